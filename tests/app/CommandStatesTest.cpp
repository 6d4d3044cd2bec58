// The command-state rules as a pure evaluation: a snapshot in, the state
// of each command out, for the clipboard, page and tool commands.
#include "app/CCommandStates.h"

#include <gtest/gtest.h>

namespace {

// The evaluation returns a map keyed by command id. The tests read it with at(), which throws for
// a missing key, so a command left out of the result fails the test instead of passing for
// disabled.
constexpr std::uint32_t kCopy = 57634, kCut = 57635, kPaste = 57637, kDelete = 32836;

// A page of an open, unlocked two-page panel indicated in the design view.
CCommandSnapshot PageSnapshot()
{
    // Fields not set here keep the snapshot's own defaults; the tests then change just the fields
    // they are about.
    CCommandSnapshot s;
    s.hasViewController = true;
    s.panelCount = 1;
    s.panelId = 1;
    s.pageCount = 2;
    s.popupCount = 0;
    s.openPages = true;
    s.selectionPanelId = 1;
    s.selectionPageId = 1;
    s.summary.panelId = 1;
    s.summary.pageId = 1;
    // The counts are copied at this point, so a later change to s.summary in a test does not reach
    // s.counts, which still names panel 1 and page 1.
    s.counts = s.summary;
    s.indicatedCount = 1;
    return s;
}

TEST(CommandStatesTest, ClipboardCommandsFollowTheIndicatedMix)
{
    struct Row {
        const char* what;
        std::int32_t page, pageButtons, popupItems, popupButtons, popupPages, appWindows, externalButtons, pageCount;
        std::uint32_t flags;
        bool copy, cut, del;
    };
    // The rows are best read in pairs. One page of two can be cut and deleted, while the only page
    // can just be copied. Two buttons of one popup can be copied, cut and deleted, but two buttons
    // spread over two popups can only be deleted. In the last two rows a flag bit makes the
    // difference: 0x40000 turns all three commands off for a button, 0x20000 turns off copying
    // alone.
    const std::vector<Row> rows = {
        {"the page itself", 1, 0, 0, 0, 0, 0, 0, 2, 0, true, true, true},
        {"the only page", 1, 0, 0, 0, 0, 0, 0, 1, 0, true, false, false},
        {"page buttons", 1, 3, 0, 0, 0, 0, 0, 1, 0, true, true, true},
        {"page buttons and a popup item", 1, 2, 1, 0, 0, 0, 0, 1, 0, false, false, false},
        {"buttons of one popup", 1, 0, 0, 2, 1, 0, 0, 1, 0, true, true, true},
        {"buttons of two popups", 1, 0, 0, 2, 2, 0, 0, 1, 0, false, false, true},
        {"one popup item", 1, 0, 1, 0, 0, 0, 0, 1, 0, true, true, true},
        {"two popup items", 1, 0, 2, 0, 0, 0, 0, 1, 0, false, false, true},
        {"a popup item and a window", 1, 0, 1, 0, 0, 1, 0, 1, 0, false, false, false},
        {"an external button", 1, 1, 0, 0, 0, 0, 1, 1, 0, false, false, false},
        {"the external-button page", 1002, 0, 0, 0, 0, 0, 0, 2, 0, false, false, false},
        {"a popup page itself", 502, 0, 0, 0, 0, 0, 0, 1, 0, true, true, true},
        {"a high-channel button", 1, 1, 0, 0, 0, 0, 0, 1, 0x40000, false, false, false},
        {"a list-box button", 1, 1, 0, 0, 0, 0, 0, 1, 0x20000, false, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh snapshot per row keeps the lock set at the end of the previous row out of this
        // one.
        CCommandSnapshot s = PageSnapshot();
        s.summary.pageId = r.page;
        s.summary.pageButtons = r.pageButtons;
        s.summary.popupItems = r.popupItems;
        s.summary.popupButtons = r.popupButtons;
        s.summary.popupPages = r.popupPages;
        s.summary.appWindows = r.appWindows;
        s.summary.externalButtons = r.externalButtons;
        s.summary.kindFlags = r.flags;
        s.pageCount = r.pageCount;
        const auto states = EvaluateCommandStates(s);
        EXPECT_EQ(states.at(kCopy).enabled, r.copy);
        EXPECT_EQ(states.at(kCut).enabled, r.cut);
        EXPECT_EQ(states.at(kDelete).enabled, r.del);
        // A locked panel allows copying only.
        s.summaryPanelLocked = true;
        // Only the lock has changed since the first evaluation, so the copy column must hold again
        // as it stands, while cut and delete are off even for rows that allowed them.
        const auto locked = EvaluateCommandStates(s);
        EXPECT_EQ(locked.at(kCopy).enabled, r.copy);
        EXPECT_FALSE(locked.at(kCut).enabled);
        EXPECT_FALSE(locked.at(kDelete).enabled);
    }
}

TEST(CommandStatesTest, PasteFollowsTheClipboardKindAndWhereItGoes)
{
    // By the row labels, source 0 is the design view, 1 a node and 2 the function map. With source
    // 1, nodeKind 2, 3 and 4 are a panel, a page and a popup node. The clipboard kinds are 2 for a
    // page, 3 for a popup page, 4 for buttons, 13 for an image, 16 for a palette and 0 for
    // nothing.
    struct Row {
        const char* what;
        std::int32_t source, nodeKind, page, kind;
        bool enabled;
    };
    const std::vector<Row> rows = {
        {"a page into the design view", 0, 0, 1, 2, true},
        {"a page onto the external-button page", 0, 0, 1002, 2, false},
        {"buttons onto a page", 0, 0, 1, 4, true},
        {"buttons onto the external-button page", 0, 0, 1002, 4, false},
        {"a palette", 0, 0, 1, 16, true},
        {"an image", 0, 0, 1, 13, false},
        {"nothing", 0, 0, 1, 0, false},
        {"a page on the panel node", 1, 2, 0, 2, true},
        {"buttons on the panel node", 1, 2, 0, 4, false},
        {"buttons on a page node", 1, 3, 1, 4, true},
        {"a popup page on a page node", 1, 3, 1, 3, false},
        {"a popup page on a popup node", 1, 4, 502, 3, true},
        {"anything in the function map", 2, 0, 1, 4, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CCommandSnapshot s = PageSnapshot();
        s.selectionSource = r.source;
        s.nodeKind = r.nodeKind;
        s.summary.pageId = r.page;
        s.pasteKind = r.kind;
        EXPECT_EQ(EvaluateCommandStates(s).at(kPaste).enabled, r.enabled);
        // The same snapshot with just the lock added: rows that could paste lose the command, the
        // others stay off.
        s.summaryPanelLocked = true;
        EXPECT_FALSE(EvaluateCommandStates(s).at(kPaste).enabled);
    }
}

TEST(CommandStatesTest, UndoCaptionsAndThePanelLimit)
{
    CCommandSnapshot s = PageSnapshot();
    auto states = EvaluateCommandStates(s);
    EXPECT_FALSE(states.at(57643).enabled);
    EXPECT_EQ(states.at(57643).text, std::string("&Undo"));
    s.undoName = "Move Button";
    states = EvaluateCommandStates(s);
    EXPECT_TRUE(states.at(57643).enabled);
    EXPECT_EQ(states.at(57643).text, std::string("&Move Button"));
    // The limit is 50 panels: with 49 there is room for one more, with 50 both commands go off.
    for (const auto& [count, enabled] : std::vector<std::pair<std::int32_t, bool>>{{49, true}, {50, false}}) {
        s.panelCount = count;
        states = EvaluateCommandStates(s);
        EXPECT_EQ(states.at(57600).enabled, enabled) << count;
        EXPECT_EQ(states.at(57601).enabled, enabled) << count;
    }
    // An unreadable count leaves New and Open as they are.
    s.panelCount = -1;
    // count() is used because the map then has no entry for the command at all, which at() would
    // answer with an exception.
    EXPECT_EQ(EvaluateCommandStates(s).count(57600), 0u);
}

TEST(CommandStatesTest, PopupDrawingAndHidingDependOnThePage)
{
    CCommandSnapshot s = PageSnapshot();
    EXPECT_TRUE(EvaluateCommandStates(s).at(33063).enabled);
    s.selectionPageId = 502;
    EXPECT_FALSE(EvaluateCommandStates(s).at(33063).enabled) << "no popup drawn on a popup page";
    // An application window's own page: no button drawing, list boxes still.
    s.selectionPagePopupType = 3;
    auto states = EvaluateCommandStates(s);
    EXPECT_FALSE(states.at(32830).enabled);
    EXPECT_TRUE(states.at(33065).enabled);

    // Start over, or page 502 and its popup type would still be in the snapshot for the hiding
    // checks.
    s = PageSnapshot();
    s.summary.popupItems = 2;
    states = EvaluateCommandStates(s);
    EXPECT_TRUE(states.at(33075).enabled);
    EXPECT_FALSE(states.at(33200).enabled);
    s.summary.popupItems = 0;
    s.summary.appWindows = 1;
    states = EvaluateCommandStates(s);
    EXPECT_FALSE(states.at(33075).enabled);
    EXPECT_TRUE(states.at(33200).enabled);
    // The window is still indicated, so the changed source alone turns the command off.
    s.selectionSource = 2;
    EXPECT_FALSE(EvaluateCommandStates(s).at(33200).enabled);
}

}  // namespace
