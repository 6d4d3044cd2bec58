// The further command-state rule groups: the layout tools, the button
// display, the state manager, the panel tools and transfer; commands whose
// editor or subsystem is missing are disabled by the same rules.
#include "app/CCommandStates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Buttons on the first page of an open, unlocked panel, in the design view.
CCommandSnapshot ButtonsSnapshot(std::int32_t pageButtons)
{
    // The baseline for the tests below, which change single fields of it. A field that a test does
    // not set keeps the value given here.
    CCommandSnapshot s;
    s.hasViewController = true;
    s.panelCount = 1;
    s.panelId = 1;
    s.pageCount = 2;
    s.openPages = true;
    s.selectionPanelId = 1;
    s.selectionPageId = 1;
    s.summary.panelId = 1;
    s.summary.pageId = 1;
    s.summary.pageButtons = pageButtons;
    // counts is a copy taken at this point, so a later change to summary alone does not reach it.
    s.counts = s.summary;
    s.indicatedCount = static_cast<std::size_t>(pageButtons);
    // Level 6 stands for a button and 3 for a page, as the rows of the order test name them.
    // ButtonsSnapshot(2) gives two indicated items at level 6; ButtonsSnapshot(0) gives none at
    // level 3.
    s.firstIndicatedLevel = pageButtons > 0 ? 6 : 3;
    s.firstSelectedLevel = s.firstIndicatedLevel;
    s.firstIndicatedPageId = 1;
    // The page holds more buttons than the tests select through pageButtons, at most three, so it
    // has others to be ordered against.
    s.firstIndicatedButtonCount = 5;
    return s;
}

CCommandSnapshot::Services AllServices()
{
    CCommandSnapshot::Services sv;
    // The flags are set through a list of pointers, so a flag added to Services stays at its
    // default here until it is added to the list too.
    for (bool* b : {&sv.printing, &sv.resourceManager, &sv.projectProperties, &sv.import, &sv.panelTypeConversion,
                    &sv.transferDialogs, &sv.find, &sv.preferences, &sv.palettes, &sv.drawingBar,
                    &sv.displayStateDialog, &sv.buttonPreview, &sv.stateList, &sv.arrangeTools, &sv.alignmentDialog,
                    &sv.positioning, &sv.copyImage, &sv.pageExport, &sv.subPageSetEditor, &sv.dropGroupEditor,
                    &sv.dynamicImageRefresh, &sv.verifications, &sv.report, &sv.propertyPainter, &sv.pasteControls,
                    &sv.powerAssign, &sv.userToolbars, &sv.magnifier, &sv.customisation, &sv.help, &sv.updateProgram})
        *b = true;
    return sv;
}

constexpr std::uint32_t kAlignLeft = 32893, kCentreHorizontal = 32973, kEqualHorizontal = 32902,
                        kIncreaseHorizontal = 32903, kSameWidth = 32899, kSizeToImage = 32986, kAlignDialog = 33150,
                        kBringToFront = 32889, kShiftUp = 32891, kSendBehind = 33129;

TEST(CommandStateGroupsTest, LayoutCountsDecideTheArrangeTools)
{
    struct Row {
        const char* what;
        // These counts go into the summary unchanged. popupPages tells how many popups the
        // popupButtons are spread over, which decides whether they share a parent.
        std::int32_t pageButtons, popupItems, popupButtons, popupPages, appWindows, externalButtons;
        std::uint32_t flags;
        bool align, centre, equal, increase, sameSize, sizeToImage, sendBehind;
    };
    // Read the rows against each other for the limits. Centring takes one button, aligning and
    // increasing the space take two, equal spacing takes three, and sending behind takes exactly
    // two, so it is off again at three. Items on different parents, such as three buttons of two
    // popups, can still be sized but not aligned. An application window counts as a second item
    // for aligning and sizing, but rules out size to image and send behind.
    const std::vector<Row> rows = {
        {"one button", 1, 0, 0, 0, 0, 0, 0, false, true, false, false, false, true, false},
        {"two buttons", 2, 0, 0, 0, 0, 0, 0, true, true, false, true, true, true, true},
        {"three buttons", 3, 0, 0, 0, 0, 0, 0, true, true, true, true, true, true, false},
        {"page and popup buttons", 1, 0, 1, 1, 0, 0, 0, false, false, false, false, true, true, false},
        {"buttons of two popups", 0, 0, 3, 2, 0, 0, 0, false, false, false, false, true, true, false},
        {"two buttons of one popup", 0, 0, 2, 1, 0, 0, 0, true, true, false, true, true, true, true},
        {"a button and a window", 1, 0, 0, 0, 1, 0, 0, true, true, false, true, true, false, false},
        {"with an external button", 3, 0, 0, 0, 0, 1, 0, false, false, false, false, false, false, false},
        {"a high-channel button", 3, 0, 0, 0, 0, 0, 0x40000, false, false, false, false, false, false, false},
        {"a list-box button", 3, 0, 0, 0, 0, 0, 0x10000, true, true, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // For the rows with popup buttons only, this gives an indicated count of 0 and level 3,
        // and sizing is still expected to be enabled: these rules go by the summary's counts.
        CCommandSnapshot s = ButtonsSnapshot(r.pageButtons);
        s.summary.popupItems = r.popupItems;
        s.summary.popupButtons = r.popupButtons;
        s.summary.popupPages = r.popupPages;
        s.summary.appWindows = r.appWindows;
        s.summary.externalButtons = r.externalButtons;
        s.summary.kindFlags = r.flags;
        // With each service present, a disabled command can only come from the row's counts or
        // flags.
        s.services = AllServices();
        auto states = EvaluateCommandStates(s);
        EXPECT_EQ(states.at(kAlignLeft).enabled, r.align);
        EXPECT_EQ(states.at(kCentreHorizontal).enabled, r.centre);
        EXPECT_EQ(states.at(kEqualHorizontal).enabled, r.equal);
        EXPECT_EQ(states.at(kIncreaseHorizontal).enabled, r.increase);
        EXPECT_EQ(states.at(kSameWidth).enabled, r.sameSize);
        EXPECT_EQ(states.at(kSizeToImage).enabled, r.sizeToImage);
        EXPECT_EQ(states.at(kSendBehind).enabled, r.sendBehind);
        // The same selection elsewhere than the design view, on a locked
        // panel, or without the arrange tools: nothing to arrange.
        for (int variant = 0; variant < 3; ++variant) {
            // Every variant starts from a fresh copy of s, so just one condition differs from the
            // state checked above. For "two buttons", align left is enabled in s and must be off
            // in all three variants.
            CCommandSnapshot v = s;
            if (variant == 0) v.selectionSource = 1;
            if (variant == 1) v.summaryPanelLocked = true;
            if (variant == 2) v.services.arrangeTools = false;
            states = EvaluateCommandStates(v);
            EXPECT_FALSE(states.at(kAlignLeft).enabled) << variant;
            EXPECT_FALSE(states.at(kSizeToImage).enabled) << variant;
            EXPECT_FALSE(states.at(kSendBehind).enabled) << variant;
        }
    }
    // The alignment dialog needs two items without windows, from any view.
    CCommandSnapshot s = ButtonsSnapshot(2);
    s.services = AllServices();
    // The same source value switched the arrange tools off in variant 0 above; the dialog's
    // command does not depend on it.
    s.selectionSource = 1;
    EXPECT_TRUE(EvaluateCommandStates(s).at(kAlignDialog).enabled);
    // Only the summary drops to one button, while counts and indicatedCount still say two, so the
    // rule must be reading the summary.
    s.summary.pageButtons = 1;
    EXPECT_FALSE(EvaluateCommandStates(s).at(kAlignDialog).enabled);
}

TEST(CommandStateGroupsTest, OrderToolsNeedAButtonOfAPageHoldingMore)
{
    struct Row {
        const char* what;
        std::int32_t level, buttonCount;
        std::size_t indicated;
        bool front, shift;
    };
    // Bringing to front needs a button on a page that holds more than the indicated ones: two of
    // five passes, one of one does not. Shifting by one step also needs a single indicated button.
    // A count of -1 means it could not be read, and both commands are then off.
    const std::vector<Row> rows = {
        {"one of five buttons", 6, 5, 1, true, true},
        {"two of five buttons", 6, 5, 2, true, false},
        {"the only button", 6, 1, 1, false, false},
        {"an unreadable count", 6, -1, 1, false, false},
        {"the page", 3, 5, 1, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CCommandSnapshot s = ButtonsSnapshot(1);
        s.services = AllServices();
        // These fields are set after the baseline, whose summary keeps one page button in every
        // row, so the results follow the indicated fields alone.
        s.firstIndicatedLevel = r.level;
        s.firstIndicatedButtonCount = r.buttonCount;
        s.indicatedCount = r.indicated;
        const auto states = EvaluateCommandStates(s);
        EXPECT_EQ(states.at(kBringToFront).enabled, r.front);
        EXPECT_EQ(states.at(kShiftUp).enabled, r.shift);
    }
}

TEST(CommandStateGroupsTest, DisplayStateStepsFollowTheDisplayStateList)
{
    struct Row {
        const char* what;
        std::int32_t level;
        bool present;
        std::int32_t count, current;
        bool combo, next, previous;
    };
    // The current entry counts from zero. Next needs current + 1 below the count and previous
    // needs current above 0: entry 0 of 2 allows only next, entry 1 of 2 only previous, entry 2 of
    // 4 both. With -1 neither step is possible, though the list itself stays enabled. When the
    // toolbar has no list, count and current are ignored and a selected button is enough.
    const std::vector<Row> rows = {
        {"no list on the toolbar", 6, false, 0, -1, true, true, true},
        {"first of two", 6, true, 2, 0, true, true, false},
        {"last of two", 6, true, 2, 1, true, false, true},
        {"middle of four", 6, true, 4, 2, true, true, true},
        {"no current entry", 6, true, 4, -1, true, false, false},
        {"a single state", 6, true, 1, 0, false, false, false},
        {"a page selected", 3, true, 4, 1, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CCommandSnapshot s = ButtonsSnapshot(1);
        // Only the selected level changes; the indicated level stays 6, so the page row shows that
        // this rule reads the selected one. No services are set, so the list and its steps need
        // none.
        s.firstSelectedLevel = r.level;
        s.displayComboPresent = r.present;
        s.displayComboCount = r.count;
        s.displayComboCurrent = r.current;
        const auto states = EvaluateCommandStates(s);
        EXPECT_EQ(states.at(33051).enabled, r.combo);
        EXPECT_EQ(states.at(33050).enabled, r.next);
        EXPECT_EQ(states.at(33049).enabled, r.previous);
        // The choose dialog is not built here.
        EXPECT_FALSE(states.at(33055).enabled);
    }
}

TEST(CommandStateGroupsTest, CommandsOfMissingPartsAreDisabledByTheirRules)
{
    // Each row: the command and the snapshot change that its rule needs
    // beside its part; with the part it is enabled, without it disabled.
    struct Row {
        std::uint32_t id;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // with a capture would not convert.
        void (*prepare)(CCommandSnapshot&);
    };
    const auto none = [](CCommandSnapshot&) {};
    const std::vector<Row> rows = {
        {32997, none},  // print
        {32998, none},  // print preview
        {32933, none},  // resource manager
        {32863, none},  // project properties
        {32932, none},  // import
        {32958, none},  // save as another panel type
        {32953, none},  // send to panel
        {57636, none},  // find
        {33043, none},  // find and replace
        {32854, none},  // preferences
        {33148, none},  // palettes
        {33046, none},  // copy the page image
        {33047, none},  // export page images
        {33005, [](CCommandSnapshot& s) { s.panelTypeFlag = true; }},
        {33054, none},  // drop-target groups
        {33100, [](CCommandSnapshot& s) { s.dynamicImageCount = 1; }},
        {32988, none},  // verify event actions
        {33153, none},  // verify function maps
        {33001, none},  // the report
        {33070, none},  // property painter
        {32990, none},  // paste controls
        {32982, none},  // power assign
        {32858, [](CCommandSnapshot& s) { s.stateManagerVisible = true; }},
        {32860, none},  // animation wizard
        {32962, [](CCommandSnapshot& s) { s.buttonPreviewVisible = true; }},
        {32996, none},  // positioning
        {33079, [](CCommandSnapshot& s) { s.transferManager = true; }},
        {32770, none},  // customisation
        {32851, none},  // help contents
        {33135, none},  // the update program
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        CCommandSnapshot s = ButtonsSnapshot(1);
        r.prepare(s);
        // The services are set after prepare, so a row's change cannot touch them, and the two
        // evaluations differ in the services alone.
        s.services = AllServices();
        EXPECT_TRUE(EvaluateCommandStates(s).at(r.id).enabled);
        // A default-constructed Services has the parts switched off, which is what turns each
        // command in the table off again.
        s.services = CCommandSnapshot::Services();
        EXPECT_FALSE(EvaluateCommandStates(s).at(r.id).enabled);
    }
    // The errors report has its window: enabled until that window is open.
    CCommandSnapshot s = ButtonsSnapshot(1);
    // Enabled although no services were set: this command depends on its window being closed, not
    // on a part being present.
    EXPECT_TRUE(EvaluateCommandStates(s).at(32992).enabled);
    s.resultsWindowOpen = true;
    EXPECT_FALSE(EvaluateCommandStates(s).at(32992).enabled);
}

TEST(CommandStateGroupsTest, DisconnectNamesTheOpenConnection)
{
    // Nothing is selected in this snapshot, so the transfer commands must not depend on a
    // selection.
    CCommandSnapshot s = ButtonsSnapshot(0);
    s.services = AllServices();
    s.transferManager = true;
    auto states = EvaluateCommandStates(s);
    EXPECT_TRUE(states.at(33079).enabled);
    EXPECT_FALSE(states.at(33080).enabled);
    // With no connection open the command is disabled but still has a caption, which falls back to
    // the name Master.
    EXPECT_EQ(states.at(33080).text, std::string("&Disconnect from Master"));
    s.transferOpen = true;
    s.connectionName = "Lobby";
    states = EvaluateCommandStates(s);
    // Opening the connection swaps the two commands: 33079 goes off as 33080 comes on, and the
    // caption takes the connection's name, here Lobby.
    EXPECT_FALSE(states.at(33079).enabled);
    EXPECT_TRUE(states.at(33080).enabled);
    EXPECT_EQ(states.at(33080).text, std::string("&Disconnect from Lobby"));
    // A minimised frame keeps the caption.
    s.minimised = true;
    // The text is optional: no value means that no caption is given, which differs from an empty
    // caption that would clear the entry.
    EXPECT_FALSE(EvaluateCommandStates(s).at(33080).text.has_value());
}

}  // namespace
