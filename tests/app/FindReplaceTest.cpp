// Edit > Find... (Ctrl+F) and Edit > Find & Replace... (Ctrl+Shift+F)
// through the real main window: criteria ticked in the grid, the small
// window's Find Next, Select All, Replace and Replace All, the checks of the
// modal dialogs, and the small window closing with its project.
#include "ProgramFixture.h"
#include "ModalScript.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7BorderFamily.h"
#include "model/resources/CQ7EffectDef.h"
#include "model/resources/CQ7EffectFamily.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7PopupEffectDef.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/CDropGroupPropertyItem.h"
#include "ui/properties/rows/CDynDataSourcePropertyItem.h"
#include "ui/properties/rows/CListViewComponentsDlg.h"
#include "ui/properties/rows/CListViewComponentsPropertyItem.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"
#include "ui/properties/rows/CSubPageSetPropertyItem.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/CTreePropertyItem.h"
#include "ui/tools/search/CFindDialog.h"
#include "ui/tools/search/CMiniFindDialog.h"
#include "ui/tools/search/CMiniReplaceDialog.h"
#include "ui/tools/search/CReplaceDialog.h"
#include "ui/tools/search/CSearchListCtrl.h"
#include "ui/tools/search/SearchGridRules.h"
#include "ui/editors/actions/CActionSinglePropertyItem.h"
#include "ui/tools/searchcore/CSearchEngine.h"
#include "ui/tools/searchcore/SearchValueCompare.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Ids of Edit > Find... and, on the next line, Edit > Find & Replace... They serve both to run the
// commands and to look up their menu actions.
constexpr std::uint32_t kFind = 57636;
constexpr std::uint32_t kFindReplace = 33043;

// Most tests take one route: RunCommand opens a modal dialog, WithModal runs a script in it, and
// the script ticks grid rows and clicks buttons by object name. The search then goes on in a small
// window that the frame keeps in a results slot, so the slot tells whether that window is open.
// Questions and messages pass through the scripted prompt, whose answers are queued before the
// step that asks. The remaining tests build a CSearchListCtrl directly and examine its rows
// without a dialog.
class FindReplaceTest : public AppTest::ProgramFixture<> {
protected:
    FindReplaceTest()
    {
        Start();
    }

    // All buttons get the same top and size, so they differ in position only by left. With a width
    // of 60 and callers that step by 80 or 100, neighbours do not overlap.
    std::int32_t CreateButton(std::int16_t left, const char* name)
    {
        const std::int32_t button = ProgramFixture::CreateButton();
        SetButton(button, kPropButtonLeft, VARIANT::I2(left));
        SetButton(button, kPropButtonTop, VARIANT::I2(20));
        SetButton(button, kPropButtonWidth, VARIANT::I2(60));
        SetButton(button, kPropButtonHeight, VARIANT::I2(40));
        SetButton(button, kPropButtonName, VARIANT::Bstr(name));
        return button;
    }
    void SetFill(std::int32_t button, std::int32_t state, const char* colour)
    {
        SetState(button, state, kPropStateFillColor, VARIANT::Bstr(colour));
    }
    std::string Fill(std::int32_t button, std::int32_t state)
    {
        VARIANT v;
        dm->GetProperty(kPropStateFillColor, &v, panelId, pageId, button, state, -1, 0);
        // A value that is not a string comes back as empty text, so a missing fill fails the
        // comparison instead of being read as a string.
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // Gives a row its value and then ticks it. Both are needed: a ticked row without a value adds
    // no criterion. A failed ASSERT leaves only this helper, and the calling test goes on.
    static void Tick(CSearchListCtrl& grid, std::int32_t id, VARIANT value)
    {
        CPropertyItemBase* row = grid.FindRow(id);
        ASSERT_NE(row, nullptr) << id;
        ASSERT_TRUE(row->SetValue(value, true, true));
        grid.SetCheck(row, 1);
    }
    std::vector<std::int32_t> SelectedButtons() const
    {
        // The selected items of the selection's page.
        std::vector<std::int32_t> out;
        // Items with a button id of 0 or less are not buttons and are skipped. Sorting makes the
        // result independent of the order in which the buttons were selected.
        for (const CVCPageItem* item : vc->GetSelectedItems())
            if (item->buttonId > 0) out.push_back(item->buttonId);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Looks through all messages kept so far and not just the last one. A test that expects the
    // same text several times has to clear the list in between.
    bool Has(const std::string& text) const
    {
        return std::any_of(prompt.messages.begin(), prompt.messages.end(),
                           [&](const AppTest::ScriptedPrompt::Message& m) { return m.text == text; });
    }
    void Settle()
    {
        QApplication::processEvents();
        // Deferred deletes are sent by hand because processEvents does not deliver them in every
        // case. Without this a closed window could still be alive when its slot is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

};

}  // namespace

// The state right after start: a project is open and no search has been run, so both commands must
// be on offer.
TEST_F(FindReplaceTest, TheApplicationMakesTheEngineAndTheEditMenuOffersBothCommands)
{
    ASSERT_NE(app->GetSearchEngine(), nullptr);
    QAction* find = frame->Command(kFind);
    QAction* replace = frame->Command(kFindReplace);
    ASSERT_NE(find, nullptr);
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(find->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    EXPECT_EQ(replace->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    // Refreshes the actions, so that the enabled flags read next belong to the open project.
    frame->UpdateCommandStates();
    EXPECT_TRUE(find->isEnabled());
    EXPECT_TRUE(replace->isEnabled());
}

// Two matches with a button of another name between them. The dialog finds the first, the small
// window's Find Next passes over "Other" to the third button, and one more step comes round to the
// start and raises the question.
TEST_F(FindReplaceTest, FindNextStepsThroughMatchesAndAsksAtTheEndOfTheCycle)
{
    const std::int32_t a = CreateButton(20, "Match");
    CreateButton(120, "Other");
    const std::int32_t c = CreateButton(220, "Match");
    const bool ran = AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("CurrentPage"))->isChecked());
        Tick(*dialog.Grid(), kPropButtonName, VARIANT::Bstr("Match"));
        dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    });
    ASSERT_TRUE(ran);
    // The modal dialog has closed by now; the search goes on in the small window, which is fetched
    // from its slot.
    auto* mini = qobject_cast<CMiniFindDialog*>(frame->ResultsSlots().Get(EResultsSlot::Find));
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->windowTitle().startsWith(QStringLiteral("Find In Page: Lobby - ")));
    EXPECT_EQ(SelectedButtons(), std::vector<std::int32_t>{a});
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Command(kFind)->isEnabled()) << "one small find window at a time";

    mini->findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    EXPECT_EQ(SelectedButtons(), std::vector<std::int32_t>{c});
    // Back at the first match: the question; Cancel closes the window.
    prompt.answers.push_back(IDCANCEL);
    mini->findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    EXPECT_TRUE(Has(CMiniFindDialog::kCompleted));
    // Lets the window finish closing before its slot is read.
    Settle();
    EXPECT_FALSE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find));
}

// One dialog session covers three cases. Entire Panel disables Select All, a click without any
// ticked row is refused with the dialog still open, and the same click with a ticked name selects
// both matches and ends the search.
TEST_F(FindReplaceTest, EmptyCriteriaAreRefusedAndSelectAllSelectsTheMatchingButtons)
{
    const std::int32_t a = CreateButton(20, "Match");
    CreateButton(120, "Other");
    const std::int32_t c = CreateButton(220, "Match");
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        auto* selectAll = dialog.findChild<QPushButton*>(QStringLiteral("SelectAll"));
        dialog.findChild<QRadioButton*>(QStringLiteral("EntirePanel"))->click();
        EXPECT_FALSE(selectAll->isEnabled());
        dialog.findChild<QRadioButton*>(QStringLiteral("CurrentPage"))->click();
        EXPECT_TRUE(selectAll->isEnabled());
        selectAll->click();
        EXPECT_TRUE(Has(CFindDialog::kEmptyCriteria));
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        Tick(*dialog.Grid(), kPropButtonName, VARIANT::Bstr("Match"));
        selectAll->click();
    });
    Settle();
    EXPECT_EQ(SelectedButtons(), (std::vector<std::int32_t>{a, c}));
    EXPECT_FALSE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find)) << "Select All closes the small window";
}

// A search without a match must leave a message and no small window behind.
TEST_F(FindReplaceTest, NothingMatchingSaysSo)
{
    CreateButton(20, "Other");
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        Tick(*dialog.Grid(), kPropButtonName, VARIANT::Bstr("Nowhere"));
        dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    });
    Settle();
    EXPECT_TRUE(Has(CMiniFindDialog::kNoMatch));
    EXPECT_FALSE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find));
}

// Both buttons are red in state 1 and blue in state 2, so one state of each matches. The test
// follows the replace through the refusal of equal values, the count, the untouched blue states
// and the undo.
TEST_F(FindReplaceTest, ReplaceAllIsOneUndoStepAndReportsTheCount)
{
    const std::int32_t a = CreateButton(20, "A");
    const std::int32_t b = CreateButton(120, "B");
    for (std::int32_t id : {a, b}) {
        SetFill(id, 1, "Red");
        SetFill(id, 2, "Blue");
    }
    AppTest::WithModal<CReplaceDialog>([&] { frame->RunCommand(kFindReplace); }, [&](CReplaceDialog& dialog) {
        // A replace value equal to its criterion alone is refused.
        Tick(*dialog.CriteriaGrid(), kPropStateFillColor, VARIANT::Bstr("Red"));
        // Red is to be replaced by red, which would change nothing. The click must give the
        // message and keep the dialog open.
        Tick(*dialog.ValuesGrid(), kPropStateFillColor, VARIANT::Bstr("Red"));
        auto* all = dialog.findChild<QPushButton*>(QStringLiteral("ReplaceAll"));
        all->click();
        EXPECT_TRUE(Has(CReplaceDialog::kAllEqual));
        EXPECT_TRUE(dialog.isVisible());
        // Ticking the same row again overwrites the refused value, so the next click has a real
        // change to make.
        Tick(*dialog.ValuesGrid(), kPropStateFillColor, VARIANT::Bstr("Green"));
        all->click();
    });
    Settle();
    EXPECT_TRUE(Has("Replaced properties for 2 items."));
    for (std::int32_t id : {a, b}) {
        EXPECT_EQ(Fill(id, 1), "Green");
        EXPECT_EQ(Fill(id, 2), "Blue");
    }
    std::vector<std::string> names;
    // Asks for no more than five names; the newest step comes first, and it is the one the undo
    // below takes back.
    dm->GetUndoNames(panelId, &names, 5);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), CSearchEngine::kReplaceCommandName);
    frame->RunCommand(57643);  // Edit > Undo
    // One undo must turn both buttons red again, which shows that the two changes were a single
    // step.
    for (std::int32_t id : {a, b}) EXPECT_EQ(Fill(id, 1), "Red");
}

// The button matches through its red state 1 only. Replace must write green there and leave the
// blue state 2 alone, although both states belong to the matched button.
TEST_F(FindReplaceTest, ReplaceChangesOnlyTheStatesOfTheCurrentMatchThatMatched)
{
    const std::int32_t button = CreateButton(20, "A");
    SetFill(button, 1, "Red");
    SetFill(button, 2, "Blue");
    AppTest::WithModal<CReplaceDialog>([&] { frame->RunCommand(kFindReplace); }, [&](CReplaceDialog& dialog) {
        Tick(*dialog.CriteriaGrid(), kPropStateFillColor, VARIANT::Bstr("Red"));
        Tick(*dialog.ValuesGrid(), kPropStateFillColor, VARIANT::Bstr("Green"));
        // Find Next makes the button the current match and opens the small replace window, where
        // the replacing itself is done.
        dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    });
    auto* mini = qobject_cast<CMiniReplaceDialog*>(frame->ResultsSlots().Get(EResultsSlot::FindReplace));
    ASSERT_NE(mini, nullptr);
    ASSERT_EQ(SelectedButtons(), std::vector<std::int32_t>{button});
    prompt.answers.push_back(IDCANCEL);  // the search comes back to the same button
    mini->findChild<QPushButton*>(QStringLiteral("Replace"))->click();
    // Read back from the model, where only the matching state may have changed.
    EXPECT_EQ(Fill(button, 1), "Green");
    EXPECT_EQ(Fill(button, 2), "Blue") << "the state that failed the criteria keeps its fill";
}

// Two buttons match, so the search is still under way and its window is open when the project
// closes.
TEST_F(FindReplaceTest, ClosingTheProjectClosesTheSmallWindow)
{
    CreateButton(20, "Match");
    CreateButton(120, "Match");
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        Tick(*dialog.Grid(), kPropButtonName, VARIANT::Bstr("Match"));
        dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    });
    ASSERT_TRUE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find));
    prompt.answers.push_back(IDNO);  // do not save
    frame->RunCommand(57602);        // File > Close
    Settle();
    EXPECT_FALSE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find));
}

// Builds the grids directly, without a dialog, and compares the modes: which rows each has, what
// the port list starts with, how criteria go in and out, and how the summary treats a criterion it
// has no row for.
TEST_F(FindReplaceTest, TheGridsRowsFollowTheirModeAndCriteriaGoInAndOutAgain)
{
    // The three grids are made alike except for the mode, so any difference in their rows comes
    // from the mode.
    auto make = [&](int mode) {
        auto grid = std::make_unique<CSearchListCtrl>(dm, mode, panelId, false);
        grid->Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
        return grid;
    };
    auto criteria = make(CSearchListCtrl::kCriteria);
    auto values = make(CSearchListCtrl::kReplaceValues);
    struct Case {
        const char* what;
        std::int32_t id;
        bool inCriteria, inValues;
    };
    // FindRow gives null for an id without a row, and each id is tried in both grids. The page's
    // Left, for example, is missing because the button's Left row serves pages as well.
    const Case cases[] = {
        {"Z-Order is listed but not dragged", kPropButtonZOrder, true, false},
        {"Border Name only for criteria", kPropStateBorderName, true, false},
        {"one Left row for pages and buttons", kPropButtonLeft, true, true},
        {"the page's Left has none of its own", kPropPageLeft, false, false},
        {"a page's Name never", kPropPageName, false, false},
        {"the bitmap entry rows in place of Bitmaps", kPropBitmapBitmap, true, true},
        {"no Bitmaps row", kPropStateBitmaps, false, false},
        {"action rows", kPropActionCommand, true, true},
        {"the buttons' channel port shares the page's row", kPropButtonChannelPort, false, false},
        {"no custom action row", kPropActionCustom, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(criteria->FindRow(c.id) != nullptr, c.inCriteria);
        EXPECT_EQ(values->FindRow(c.id) != nullptr, c.inValues);
    }
    for (int i = 0; i < CSearchListCtrl::kCategoryCount; ++i) {
        ASSERT_NE(criteria->Category(i), nullptr);
        // The categories have to come in the order of the name table, since other tests reach them
        // by index.
        EXPECT_EQ(criteria->Category(i)->GetName(), CSearchListCtrl::kCategoryNames[i]);
    }
    // The port lists start with the panel's setup port. The page's channel
    // port comes first (General) and serves the buttons' too.
    VARIANT setup;
    // The port is read from the model, so the test holds for any setup port; a port of 1 would
    // give the entry "1 - setup port".
    dm->GetProperty(kPropPanelSetupPort, &setup, panelId, 0, 0, 0, -1, 0);
    std::int64_t port = 0;
    // Takes the number as a 64-bit integer, whatever integer type the model stored; port stays 0
    // if that fails.
    setup.GetInteger(port);
    auto* ports = dynamic_cast<CListPropertyItem*>(criteria->FindRow(kPropPageChannelPort));
    ASSERT_NE(ports, nullptr);
    ASSERT_GE(ports->GetEntryCount(), 1u);
    EXPECT_EQ(ports->GetEntry(0)->text, std::to_string(port) + " - setup port");

    // In and out again; a property without a row is skipped, a checked
    // text row left empty adds nothing.
    CQ7DataModelItem tree(kPropCollection);
    // Three criteria go in and two come out, because the page's name has no row. The description
    // ticked further down has no text and adds nothing either.
    const std::pair<std::int32_t, VARIANT> entries[] = {{kPropButtonName, VARIANT::Bstr("Volume")},
                                                       {kPropPageName, VARIANT::Bstr("Main")},
                                                       {kPropButtonLeft, VARIANT::I2(10)}};
    for (const auto& [id, value] : entries) {
        // The item's constructor takes a pointer to a VARIANT that is not const, so it gets a copy
        // of the table's value.
        VARIANT v = value;
        tree.AddChild(new CQ7DataModelItem(id, &v));
    }
    criteria->SetCriteria(&tree);
    criteria->SetCheck(criteria->FindRow(kPropButtonDescription), 1);
    std::unique_ptr<CQ7DataModelItem> out;
    ASSERT_EQ(criteria->GetCriteria(&out), S_OK);
    // Two is the number of criteria with both a tick and a value: the name and the left position.
    ASSERT_EQ(out->ChildCount(), 2);
    EXPECT_EQ(out->ChildAt(0)->PropertyId(), kPropButtonName) << "grid order: ascending button ids";
    EXPECT_EQ(out->ChildAt(0)->Value().bstrVal(), "Volume");
    EXPECT_EQ(out->ChildAt(1)->PropertyId(), kPropButtonLeft);
    EXPECT_EQ(out->ChildAt(1)->Value().iVal(), 10);

    // The summary shows one read-only row per criterion and stops at one
    // without a row.
    auto summary = make(CSearchListCtrl::kSummary);
    EXPECT_EQ(summary->ShowCriteria(out.get()), S_OK);
    EXPECT_EQ(summary->GetPropertyItemCount(), 2);
    EXPECT_TRUE(summary->GetPropertyItem(0)->IsReadOnly());
    // The tree holds the button name, the page name and the left position. The name gets a row,
    // the page name has none and ends the call with E_FAIL, so one row is left. It also shows that
    // the rows of the earlier call are cleared first.
    EXPECT_EQ(summary->ShowCriteria(&tree), E_FAIL);
    EXPECT_EQ(summary->GetPropertyItemCount(), 1);
}

// Three pages exist: the one being searched, another one and a spare. Destroying the other page
// must not touch the small window, while destroying the searched page must close it.
TEST_F(FindReplaceTest, RemovingTheScopePageClosesTheSmallWindowAndAnotherPageLeavesItOpen)
{
    CQ8Command other(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Other"), panelId, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0, 0);
    Run(std::move(other));
    const std::int32_t otherId = other.PageID();
    // A page that stays: the last page of a project cannot go.
    CQ8Command spare(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Spare"), panelId, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0, 0);
    Run(std::move(spare));
    CreateButton(20, "Match");
    CreateButton(120, "Match");
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        Tick(*dialog.Grid(), kPropButtonName, VARIANT::Bstr("Match"));
        dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    });
    ASSERT_TRUE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find));
    // Confirms that the engine's scope is the fixture's page, which the two removals below depend
    // on.
    ASSERT_EQ(app->GetSearchEngine()->GetPageId(), pageId);
    // Sends the removal through the controller as a command, so that the search hears of it in the
    // same way as of any other change to the project.
    auto destroy = [&](std::int32_t page) {
        auto c = CCommandBuilder(CA_Destroy, CT_Page).Panel(panelId).Page(page).Make();
        return vc->ProcessCommand(c.get(), CViewController::kModeNormal);
    };
    // The unrelated page goes first, while the window is still open to prove that it stays.
    ASSERT_EQ(destroy(otherId), S_OK);
    Settle();
    EXPECT_TRUE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find)) << "another page went";
    ASSERT_EQ(destroy(pageId), S_OK);
    Settle();
    EXPECT_FALSE(frame->ResultsSlots().IsOccupied(EResultsSlot::Find)) << "the scope page went";
}

// Opens the dialog twice. The first session expands States and searches by name; the second must
// find that category expanded and the name ticked with its value.
TEST_F(FindReplaceTest, TheFindDialogKeepsItsExpandedCategoriesAndTheLastCriteria)
{
    CreateButton(20, "Match");
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        CSearchListCtrl& grid = *dialog.Grid();
        // States has to start collapsed, or finding it expanded in the second session would prove
        // nothing.
        EXPECT_FALSE(grid.Category(CSearchListCtrl::kStates)->IsExpanded());
        grid.Expand(grid.Category(CSearchListCtrl::kStates));
        Tick(grid, kPropButtonName, VARIANT::Bstr("Match"));
        dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    });
    Settle();
    // The small window may still hold the slot, and Find is disabled while it does. Cancel frees
    // the slot so that the dialog can be opened a second time.
    if (QWidget* mini = frame->ResultsSlots().Get(EResultsSlot::Find))
        mini->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
    Settle();
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        CSearchListCtrl& grid = *dialog.Grid();
        EXPECT_TRUE(grid.Category(CSearchListCtrl::kStates)->IsExpanded());
        // General was never expanded, so it must come back collapsed. This rules out a dialog that
        // simply opens everything.
        EXPECT_FALSE(grid.Category(CSearchListCtrl::kGeneral)->IsExpanded());
        CPropertyItemBase* name = grid.FindRow(kPropButtonName);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetCheck(), 1) << "the last criteria are offered again";
        EXPECT_EQ(name->GetValue().bstrVal(), "Match");
    });
}

// The family rows are trees whose members are chosen in different ways: borders by name, text
// effects by number. After checking that each member can be found, the test ticks one of each and
// reads them back as criteria.
TEST_F(FindReplaceTest, BorderStyleAndTextEffectAreTreesOfTheirFamiliesAndTheDataSourceItsOwnRow)
{
    CSearchListCtrl grid(dm, CSearchListCtrl::kCriteria, panelId, false);
    grid.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    std::vector<CQ7BorderFamily> borders;
    ASSERT_EQ(dm->GetBorderFamilies(&borders), S_OK);
    ASSERT_FALSE(borders.empty());
    std::vector<CQ7EffectFamily> effects;
    dm->GetEffectFamilies(&effects);

    auto* style = dynamic_cast<CTreePropertyItem*>(grid.FindRow(kPropButtonBorderStyle));
    ASSERT_NE(style, nullptr);
    // The entry for no border is held as an empty string.
    EXPECT_NE(style->FindNode(VARIANT::Bstr("")), nullptr) << "none";
    // Every member of every family can be chosen by its name.
    for (const CQ7BorderFamily& family : borders)
        for (const std::string& member : family.Members())
            EXPECT_NE(style->FindNode(VARIANT::Bstr(member)), nullptr) << member;

    auto* effect = dynamic_cast<CTreePropertyItem*>(grid.FindRow(kPropStateTextEffect));
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->FindNode(VARIANT::I2(0)), nullptr) << "none";
    // An effect is chosen by its number (a 16-bit one, as the states hold
    // it) and comes back out as a criterion.
    VARIANT number = VARIANT::I2(0);
    for (const CQ7EffectFamily& family : effects) {
        std::vector<std::string> members;
        family.GetMembers(&members);
        for (const std::string& member : members) {
            const CQ7EffectDef* def = nullptr;
            // A member name without an effect definition has no number to look up and is passed
            // over.
            if (dm->FindEffectDef(member, &def) != S_OK || def == nullptr) continue;
            VARIANT n;
            ASSERT_EQ(def->GetNumber(&n, 0), S_OK);
            // The tree holds its numbers as 16-bit values, so the definition's number is converted
            // to that type before the lookup.
            ASSERT_EQ(VariantChangeType(&n, &n, 0, VT_I2), S_OK);
            EXPECT_NE(effect->FindNode(n), nullptr) << member;
            // Keeps the last number found, so that the tick below uses an effect that exists. If
            // no effect was found it stays 0, the entry for none.
            number = n;
        }
    }
    Tick(grid, kPropStateTextEffect, number);
    // Guards against a first family without members; the ASSERT that follows then stops the test
    // before an empty name is ticked.
    const std::string borderName = borders.front().Members().empty() ? "" : borders.front().Members().front();
    ASSERT_FALSE(borderName.empty());
    Tick(grid, kPropButtonBorderStyle, VARIANT::Bstr(borderName));
    std::unique_ptr<CQ7DataModelItem> out;
    ASSERT_EQ(grid.GetCriteria(&out), S_OK);
    ASSERT_EQ(out->ChildCount(), 2);
    // The effect was ticked first, yet the border style comes out first: the criteria follow the
    // order of the rows and not the order of the ticks.
    EXPECT_EQ(out->ChildAt(0)->PropertyId(), kPropButtonBorderStyle);
    EXPECT_EQ(out->ChildAt(0)->Value().bstrVal(), borderName);
    EXPECT_EQ(out->ChildAt(1)->PropertyId(), kPropStateTextEffect);
    // The type must survive as well as the number, because the states hold 16-bit effect numbers.
    EXPECT_EQ(out->ChildAt(1)->Value().vt(), VT_I2);
    EXPECT_EQ(out->ChildAt(1)->Value().iVal(), number.iVal());

    EXPECT_NE(dynamic_cast<CDynDataSourcePropertyItem*>(grid.FindRow(kPropButtonDynamicDataSource)), nullptr);
}

// An action is one criterion with parts of its own: the command text is the value and the port is
// a child item. The test sends such an action in, reads it back whole and then shows it in a
// summary.
TEST_F(FindReplaceTest, AnActionRowHoldsTheWholeActionAndGivesItBackAsACriterion)
{
    CSearchListCtrl grid(dm, CSearchListCtrl::kCriteria, panelId, false);
    grid.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    auto* row = dynamic_cast<CActionSinglePropertyItem*>(grid.FindRow(kPropActionCommand));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(SearchGridRules::HasCriteria(grid)) << "a ticked row without an action is no criterion";
    // The tick alone must not count, as the row holds no action yet.
    grid.SetCheck(row, 1);
    EXPECT_FALSE(SearchGridRules::HasCriteria(grid));

    CQ7DataModelItem tree(kPropCollection);
    VARIANT text = VARIANT::Bstr("PLAY");
    auto* action = new CQ7DataModelItem(kPropActionCommand, &text);
    VARIANT port = VARIANT::I4(3);
    // The port belongs to the action and so goes in as its child, not as a second criterion beside
    // it.
    action->AddChild(new CQ7DataModelItem(kPropActionPort, &port));
    tree.AddChild(action);
    ASSERT_EQ(grid.SetCriteria(&tree), S_OK);
    // SetCriteria ticks the row by itself; the tick set by hand above is not what makes the
    // criterion count.
    EXPECT_EQ(row->GetCheck(), 1);
    EXPECT_TRUE(SearchGridRules::HasCriteria(grid));
    std::unique_ptr<CQ7DataModelItem> out;
    ASSERT_EQ(grid.GetCriteria(&out), S_OK);
    ASSERT_EQ(out->ChildCount(), 1);
    const CQ7DataModelItem* back = out->ChildAt(0);
    EXPECT_EQ(back->PropertyId(), kPropActionCommand);
    EXPECT_EQ(back->Value().bstrVal(), "PLAY");
    bool portFound = false;
    // The port is looked for by its id, because the action may come back with other children and
    // in another order.
    for (std::int32_t i = 0; i < back->ChildCount(); ++i)
        if (back->ChildAt(i)->PropertyId() == kPropActionPort) {
            portFound = true;
            EXPECT_EQ(back->ChildAt(i)->Value().lVal(), 3);
        }
    EXPECT_TRUE(portFound);

    // The summary shows the action read-only.
    CSearchListCtrl summary(dm, CSearchListCtrl::kSummary, panelId, false);
    summary.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    ASSERT_EQ(summary.ShowCriteria(out.get()), S_OK);
    ASSERT_EQ(summary.GetPropertyItemCount(), 1);
    EXPECT_TRUE(summary.GetPropertyItem(0)->IsReadOnly());
    // Only part of the text is checked, as the row may show more of the action than its command.
    EXPECT_NE(summary.GetPropertyItem(0)->GetValueText().find("PLAY"), std::string::npos);
}

// Effect names carry the placeholder "%FT", which the show row has to fill with "From" and the
// hide row with "To". A name such as "Slide %FT Top" would read "Slide From Top" in one list and
// "Slide To Top" in the other.
TEST_F(FindReplaceTest, ThePopupEffectRowsListTheEffectsFromOrToTheirPlace)
{
    CSearchListCtrl grid(dm, CSearchListCtrl::kCriteria, panelId, false);
    grid.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    std::vector<CQ7PopupEffectDef> defs;
    ASSERT_EQ(dm->GetPopupEffectDefs(&defs), S_OK);
    for (const auto& [id, word] : {std::pair<std::int32_t, std::string>{kPropPageShowEffect, "From"},
                                   std::pair<std::int32_t, std::string>{kPropPageHideEffect, "To"}}) {
        SCOPED_TRACE(word);
        auto* row = dynamic_cast<CListPropertyItem*>(grid.FindRow(id));
        ASSERT_NE(row, nullptr);
        // One entry more than there are effects: "none" sits at index 0 with the value 0, so the
        // effect at index i is entry i + 1.
        ASSERT_EQ(row->GetEntryCount(), defs.size() + 1);
        EXPECT_EQ(row->GetEntry(0)->text, "none");
        EXPECT_EQ(row->GetEntry(0)->value.iVal(), 0);
        for (std::size_t i = 0; i < defs.size(); ++i) {
            VARIANT name, number;
            defs[i].GetName(&name, 0);
            defs[i].GetNumber(&number, 0);
            // The definition's number is brought to 16 bits, the type in which the list holds its
            // values.
            ASSERT_EQ(VariantChangeType(&number, &number, 0, VT_I2), S_OK);
            const CListPropertyItem::ListEntry* entry = row->GetEntry(i + 1);
            EXPECT_EQ(entry->value.vt(), VT_I2);
            EXPECT_EQ(entry->value.iVal(), number.iVal());
            std::string expected = name.vt() == VT_BSTR ? name.bstrVal() : std::string();
            // Replaces every placeholder, as a name may hold more than one. The next search starts
            // where the last one was filled in, and since neither word contains "%FT" the loop
            // ends.
            for (std::size_t at = expected.find("%FT"); at != std::string::npos; at = expected.find("%FT", at))
                expected.replace(at, 3, word);
            EXPECT_EQ(entry->text, expected);
            EXPECT_EQ(entry->text.find("%FT"), std::string::npos);
        }
    }
}

// Works out the expected list from the panel type's own data, so the test fits a type with video
// as well as one without.
TEST_F(FindReplaceTest, VideoFillOffersThePanelTypesInputs)
{
    CSearchListCtrl grid(dm, CSearchListCtrl::kCriteria, panelId, false);
    grid.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    VARIANT typeName;
    ASSERT_EQ(dm->GetProperty(kPropPanelPanelType, &typeName, panelId, 0, 0, 0, -1, 0), S_OK);
    std::string text = typeName.bstrVal();
    CQ7PPF ppf;
    ASSERT_EQ(dm->FindPanelType(&text, &ppf, VARIANT_FALSE), S_OK);
    std::vector<std::string> inputs;
    ppf.GetVideoInputNames(&inputs);
    VARIANT wireless, streaming;
    std::int64_t wirelessCount = 0;
    // The count stays 0 when the panel type gives no answer, which then means no wireless inputs.
    if (ppf.GetWirelessVideoInputCount(&wireless, 0) == S_OK) wireless.GetInteger(wirelessCount);
    const bool stream = ppf.GetStreamingVideoCapable(&streaming, 0) == S_OK && streaming.vt() == VT_BOOL &&
                        streaming.boolVal() != VARIANT_FALSE;
    auto* row = dynamic_cast<CListPropertyItem*>(grid.FindRow(kPropStateVideoFill));
    // Without inputs, wireless inputs or streaming the row must be missing altogether, and there
    // is no list left to check.
    if (inputs.empty() && wirelessCount <= 0 && !stream) {
        EXPECT_EQ(grid.FindRow(kPropStateVideoFill), nullptr) << "a panel type without video has no row";
        return;
    }
    ASSERT_NE(row, nullptr);
    // none, the inputs numbered from 1, the wireless inputs after them,
    // streaming video where the type streams, and DVQ-HST.
    const std::size_t expected = 1 + inputs.size() + static_cast<std::size_t>(wirelessCount) + (stream ? 1 : 0) + 1;
    // A type with two inputs, one wireless input and streaming would need 1 + 2 + 1 + 1 + 1 = 6
    // entries.
    ASSERT_EQ(row->GetEntryCount(), expected);
    EXPECT_EQ(row->GetEntry(0)->text, "none");
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(row->GetEntry(i + 1)->text, inputs[i]);
        // Value and index agree because "none" takes index 0: the first input is entry 1 with the
        // value 1.
        EXPECT_EQ(row->GetEntry(i + 1)->value.iVal(), static_cast<std::int16_t>(i + 1));
    }
    EXPECT_EQ(row->GetEntry(expected - 1)->text, "DVQ-HST");
}

// Runs one scenario for three kinds of row: find a button by the value, refuse an equal
// replacement, show both values in the small window and replace. Each round makes two buttons, one
// with the criterion and one with another value that has to stay as it is.
TEST_F(FindReplaceTest, DropGroupSubPageSetAndComponentsRowsFindAndReplaceByTheirValues)
{
    // Two groups, and below two sub-page sets, are needed so that the second button of a round can
    // hold a valid value that does not match.
    Run(CQ8Command(CA_Create, CT_DropGroup, VARIANT::I4(kPropDropGroupName), VARIANT::Bstr("Pads"), panelId, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0));
    Run(CQ8Command(CA_Create, CT_DropGroup, VARIANT::I4(kPropDropGroupName), VARIANT::Bstr("Keys"), panelId, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0, 0));
    std::int32_t sets[2] = {};
    const char* setNames[2] = {"Tiles", "Strips"};
    for (int i = 0; i < 2; ++i) {
        CQ8Command make(CA_Create, CT_SubPageSet, VARIANT::I4(kPropSubPageSetName), VARIANT::Bstr(setNames[i]),
                        panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&make, CViewController::kModeNormal), S_OK);
        // The new set's id comes back in the command. The table below needs the real ids, as the
        // row's value is the id and not the name.
        make.GetSubPageSetID(&sets[i]);
        ASSERT_GT(sets[i], 0);
    }
    using Dlg = Ravlin5::CListViewComponentsDlg;
    // The components are flags joined into one number, so each choice in the dialog is one mask.
    const std::int32_t imageAndText = Dlg::kImage | Dlg::kPrimaryText;
    const std::int32_t twoLines = Dlg::kPrimaryText | Dlg::kSecondaryText;
    struct Case {
        const char* what;
        std::int32_t id;
        std::int16_t type, dragDrop;
        VARIANT criterion, other, replacement;
        std::string criterionText, replacementText;
    };
    // The first button of a round gets the criterion and the second gets the other value. The two
    // texts are what the rows must show: the drop group's empty replacement, for example, reads
    // "none".
    const Case cases[] = {
        {"drop group", kPropButtonDropGroup, 0, 1, VARIANT::Bstr("Pads"), VARIANT::Bstr("Keys"), VARIANT::Bstr(""),
         "Pads", "none"},
        {"sub-page set", kPropButtonSubPageSet, 11, 0, VARIANT::I4(sets[0]), VARIANT::I4(sets[1]), VARIANT::I4(sets[1]),
         "Tiles", "Strips"},
        {"listview components", kPropButtonListviewComponents, 9, 0, VARIANT::I4(imageAndText), VARIANT::I4(twoLines),
         VARIANT::I4(Dlg::kImage), "single-line text w/ image", "image only"},
    };
    std::int16_t left = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has searches all messages, so without this the refusal from an earlier round would
        // satisfy the check in the next one.
        prompt.messages.clear();
        std::int32_t buttons[2] = {};
        for (int i = 0; i < 2; ++i) {
            buttons[i] = CreateButton(left, "B");
            // Never set back between rounds, so the buttons of one round do not lie on those of
            // the round before.
            left += 80;
            // The type, and for the drop group the drag type, is set before the value, because the
            // value belongs to that kind of button.
            SetButton(buttons[i], kPropButtonType, VARIANT::I2(c.type));
            if (c.dragDrop != 0) SetButton(buttons[i], kPropButtonDragDropType, VARIANT::I2(c.dragDrop));
            SetButton(buttons[i], c.id, i == 0 ? c.criterion : c.other);
        }
        AppTest::WithModal<CReplaceDialog>([&] { frame->RunCommand(kFindReplace); }, [&](CReplaceDialog& dialog) {
            for (CSearchListCtrl* grid : {dialog.CriteriaGrid(), dialog.ValuesGrid()}) {
                CPropertyItemBase* row = grid->FindRow(c.id);
                // Each id must get the row class of its own kind, in both grids, so that the value
                // is shown and edited here as it is in the Properties pane.
                const bool kind = c.id == kPropButtonDropGroup ? dynamic_cast<Ravlin5::CDropGroupPropertyItem*>(row) != nullptr
                                  : c.id == kPropButtonSubPageSet
                                      ? dynamic_cast<Ravlin5::CSubPageSetPropertyItem*>(row) != nullptr
                                      : dynamic_cast<Ravlin5::CListViewComponentsPropertyItem*>(row) != nullptr;
                EXPECT_TRUE(kind) << "the Properties pane's row";
                // The last case's criteria are offered again: start afresh.
                for (const auto& [id, other] : grid->CategoryRows()) grid->SetCheck(other, 0);
            }
            Tick(*dialog.CriteriaGrid(), c.id, c.criterion);
            EXPECT_EQ(dialog.CriteriaGrid()->FindRow(c.id)->GetValueText(), c.criterionText);
            // The same value on both sides is refused.
            Tick(*dialog.ValuesGrid(), c.id, c.criterion);
            auto* all = dialog.findChild<QPushButton*>(QStringLiteral("ReplaceAll"));
            all->click();
            EXPECT_TRUE(Has(CReplaceDialog::kAllEqual));
            EXPECT_TRUE(dialog.isVisible());
            // Takes the place of the equal value refused just above, so the search can start.
            Tick(*dialog.ValuesGrid(), c.id, c.replacement);
            // Find Next is used here because Replace All in this dialog would finish the job
            // before the small window could be examined.
            dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
        });
        auto* mini = qobject_cast<CMiniReplaceDialog*>(frame->ResultsSlots().Get(EResultsSlot::FindReplace));
        ASSERT_NE(mini, nullptr);
        EXPECT_EQ(SelectedButtons(), std::vector<std::int32_t>{buttons[0]});
        // Both summaries show the values in the rows' own words.
        const QList<CSearchListCtrl*> summaries = mini->findChildren<CSearchListCtrl*>();
        ASSERT_EQ(summaries.size(), 2);
        std::vector<std::string> shown;
        for (CSearchListCtrl* summary : summaries) {
            ASSERT_EQ(summary->GetPropertyItemCount(), 1);
            shown.push_back(summary->GetPropertyItem(0)->GetValueText());
        }
        // Which of the two summaries is found first is not relied on, so both lists are sorted
        // before they are compared.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected = {c.criterionText, c.replacementText};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        mini->findChild<QPushButton*>(QStringLiteral("ReplaceAll"))->click();
        Settle();
        // Only the first button of this round matches. The buttons of earlier rounds have other
        // values for this property and must not be counted.
        EXPECT_TRUE(Has("Replaced properties for 1 items."));
        for (int i = 0; i < 2; ++i) {
            VARIANT v;
            dm->GetProperty(c.id, &v, panelId, pageId, buttons[i], 0, -1, 0);
            // For the drop group the first button goes from "Pads" to the empty name, while the
            // second keeps "Keys".
            const VARIANT& want = i == 0 ? c.replacement : c.other;
            EXPECT_TRUE(SearchValues::Equal(v, want)) << "button " << i;
        }
    }
}

// Each button uses a port and a code that no other button here has, so a number found in a list
// can be traced to the button and the kind of code it came from.
TEST_F(FindReplaceTest, ThePortAndCodeListsOfferWhatTheCodeMapsUse)
{
    const std::int32_t channel = CreateButton(20, "Channel");
    SetButton(channel, kPropButtonChannelPort, VARIANT::I4(5));
    SetButton(channel, kPropButtonChannelCode, VARIANT::I4(12));
    const std::int32_t address = CreateButton(120, "Address");
    SetButton(address, kPropButtonAddressPort, VARIANT::I4(7));
    SetButton(address, kPropButtonAddressCode, VARIANT::I4(3));
    const std::int32_t level = CreateButton(220, "Level");
    SetButton(level, kPropButtonLevelPort, VARIANT::I4(9));
    SetButton(level, kPropButtonLevelCode, VARIANT::I4(44));
    VARIANT setup;
    dm->GetProperty(kPropPanelSetupPort, &setup, panelId, 0, 0, 0, -1, 0);
    std::int64_t setupPort = 0;
    setup.GetInteger(setupPort);
    const std::string setupText = std::to_string(setupPort) + " - setup port";
    auto texts = [](CPropertyItemBase* row) {
        std::vector<std::string> out;
        auto* list = dynamic_cast<CListPropertyItem*>(row);
        // A missing row, or one that is not a list, gives no entries; the check for an empty
        // result further down catches both.
        if (list == nullptr) return out;
        for (std::size_t i = 0; i < list->GetEntryCount(); ++i) out.push_back(list->GetEntry(i)->text);
        return out;
    };
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        CSearchListCtrl& grid = *dialog.Grid();
        struct Row {
            const char* what;
            std::int32_t id;
            std::vector<std::string> entries;
        };
        // The channel and address lists are looked up by the page's ids, because those rows serve
        // the buttons too. The level lists have button ids. Port lists begin with the setup port
        // and code lists with "none".
        const Row rows[] = {
            {"channel port", kPropPageChannelPort, {setupText, "5"}},
            {"channel code", kPropPageChannelCode, {"none", "12"}},
            {"address port", kPropPageAddressPort, {setupText, "7"}},
            {"address code", kPropPageAddressCode, {"none", "3"}},
            {"level port", kPropButtonLevelPort, {setupText, "9"}},
            {"level code", kPropButtonLevelCode, {"none", "44"}},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what);
            std::vector<std::string> entries = texts(grid.FindRow(r.id));
            // The panel's own system codes may sit on the setup port too.
            std::vector<std::string> wanted = r.entries;
            // Checks only that the wanted entries are present, since the lists may hold others.
            for (const std::string& w : wanted)
                EXPECT_NE(std::find(entries.begin(), entries.end(), w), entries.end()) << w;
            ASSERT_FALSE(entries.empty());
            EXPECT_EQ(entries.front(), r.entries.front());
        }
        // A code picked from its list finds the button that uses it.
        Tick(grid, kPropPageChannelCode, VARIANT::I4(12));
        dialog.findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
    });
    auto* mini = qobject_cast<CMiniFindDialog*>(frame->ResultsSlots().Get(EResultsSlot::Find));
    ASSERT_NE(mini, nullptr);
    // Code 12 belongs to the first button only, so the value picked from the list must lead to
    // that button and no other.
    EXPECT_EQ(SelectedButtons(), std::vector<std::int32_t>{channel});
    ASSERT_EQ(mini->Summary()->GetPropertyItemCount(), 1);
    EXPECT_EQ(mini->Summary()->GetPropertyItem(0)->GetValueText(), "12");
}

// Checks which class of row each property gets in the criteria grid and in the grid of replace
// values. The font is the one checked here that differs between them.
TEST_F(FindReplaceTest, ResourceTextFontAndBorderNameRowsAreTheirOwnKinds)
{
    CSearchListCtrl criteria(dm, CSearchListCtrl::kCriteria, panelId, false);
    criteria.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    CSearchListCtrl values(dm, CSearchListCtrl::kReplaceValues, panelId, false);
    values.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1443);
    auto resource = [](CPropertyItemBase* row) { return dynamic_cast<CResourcePropertyItem*>(row); };
    struct Case {
        const char* what;
        std::int32_t id;
        bool sound;
    };
    // Sound is the one resource of the four that must report itself as a sound; the others are
    // images.
    const Case resources[] = {{"touch map", kPropButtonTouchMap, false},
                              {"tintmask image", kPropStateTintmaskImage, false},
                              {"sound", kPropStateSound, true},
                              {"bitmap entry", kPropBitmapBitmap, false}};
    for (const Case& c : resources) {
        SCOPED_TRACE(c.what);
        for (CSearchListCtrl* grid : {&criteria, &values}) {
            CResourcePropertyItem* row = resource(grid->FindRow(c.id));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->IsSound(), c.sound);
            // The row has to carry the id of the panel it was made for, not merely be of the right
            // class.
            EXPECT_EQ(row->GetPanelId(), panelId);
        }
    }
    for (CSearchListCtrl* grid : {&criteria, &values})
        EXPECT_NE(dynamic_cast<CStateTextPropertyItem*>(grid->FindRow(kPropStateText)), nullptr);
    // A font searched for is one of the panel's; a new font any font.
    EXPECT_EQ(dynamic_cast<CQ8FontPropertyItem*>(criteria.FindRow(kPropStateFont)), nullptr);
    EXPECT_NE(dynamic_cast<CListPropertyItem*>(criteria.FindRow(kPropStateFont)), nullptr);
    EXPECT_NE(dynamic_cast<CQ8FontPropertyItem*>(values.FindRow(kPropStateFont)), nullptr);
    // The last argument marks a summary of replace values. It is the only difference from the
    // plain summary further down, and it makes the font row the one for any font.
    CSearchListCtrl valuesSummary(dm, CSearchListCtrl::kSummary, panelId, true);
    // The row is handed over as a raw pointer and never put into the grid, so the test owns it and
    // frees it.
    const std::unique_ptr<CPropertyItemBase> newFont(valuesSummary.CreatePropertyRow(kPropStateFont));
    EXPECT_NE(dynamic_cast<CQ8FontPropertyItem*>(newFont.get()), nullptr);

    // Border Name: "none", then the border definitions by name.
    std::vector<CQ7BorderDef> defs;
    ASSERT_EQ(dm->GetBorderDefs(&defs), S_OK);
    auto* borders = dynamic_cast<CListPropertyItem*>(criteria.FindRow(kPropStateBorderName));
    ASSERT_NE(borders, nullptr);
    ASSERT_GE(borders->GetEntryCount(), 1u);
    EXPECT_EQ(borders->GetEntry(0)->text, "none");
    // The value behind "none" is an empty string, not the word itself.
    EXPECT_EQ(borders->GetEntry(0)->value.bstrVal(), "");
    for (const CQ7BorderDef& def : defs) {
        VARIANT name = VARIANT::Bstr(def.DefinitionName());
        // The list has to accept every definition's name as a value; a name without an entry would
        // be refused here.
        EXPECT_TRUE(borders->SetValue(name, false, false)) << def.DefinitionName();
    }
    auto* layout = dynamic_cast<CListPropertyItem*>(criteria.FindRow(kPropButtonListviewItemLayout));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetMaxVisibleRows(), 6);

    // A resource and a text criterion go out and come back into a summary.
    Tick(criteria, kPropStateText, VARIANT::Bstr("Hello"));
    Tick(criteria, kPropStateSound, VARIANT::Bstr("chime.wav"));
    std::unique_ptr<CQ7DataModelItem> out;
    ASSERT_EQ(criteria.GetCriteria(&out), S_OK);
    ASSERT_EQ(out->ChildCount(), 2);
    CSearchListCtrl summary(dm, CSearchListCtrl::kSummary, panelId, false);
    summary.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    // The criteria leave one grid and enter another, so the text and the sound must survive as
    // values and also get rows of the same classes again.
    ASSERT_EQ(summary.ShowCriteria(out.get()), S_OK);
    ASSERT_EQ(summary.GetPropertyItemCount(), 2);
    EXPECT_EQ(summary.GetPropertyItem(0)->GetValueText(), "Hello");
    EXPECT_NE(dynamic_cast<CStateTextPropertyItem*>(summary.GetPropertyItem(0)), nullptr);
    EXPECT_EQ(summary.GetPropertyItem(1)->GetValueText(), "chime.wav");
    EXPECT_NE(resource(summary.GetPropertyItem(1)), nullptr);
}

// The two state texts differ only in the case of the first letter. Select All would take both if
// case were ignored, so a single selected button proves the comparison exact.
TEST_F(FindReplaceTest, AStateTextCriterionFindsTheButtonThroughTheFindDialog)
{
    const std::int32_t a = CreateButton(20, "A");
    const std::int32_t b = CreateButton(120, "B");
    SetState(a, 1, kPropStateText, VARIANT::Bstr("Hello"));
    SetState(b, 1, kPropStateText, VARIANT::Bstr("hello"));
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        Tick(*dialog.Grid(), kPropStateText, VARIANT::Bstr("Hello"));
        dialog.findChild<QPushButton*>(QStringLiteral("SelectAll"))->click();
    });
    Settle();
    EXPECT_EQ(SelectedButtons(), std::vector<std::int32_t>{a}) << "text compares case-sensitively";
}

// Both dialogs share one help window, so each has to bring up its own topic. The main window's
// help id must be the same after the key press as before it.
TEST_F(FindReplaceTest, F1InEitherDialogShowsItsOwnHelpTopic)
{
    const std::uint32_t before = frame->GetContextHelpId();
    auto shown = [&] {
        auto* help = qobject_cast<CHelpWindow*>(frame->HelpWindow());
        // Topic 0 stands for no visible help, so one comparison covers a missing window, a hidden
        // one and a wrong topic.
        return help != nullptr && help->isVisible() ? help->ShownTopic() : 0u;
    };
    auto press = [&](QDialog& dialog, std::uint32_t topic) {
        // Tried first, while no help is showing: a topic opened by the modified key would be seen
        // at once.
        QTest::keyClick(&dialog, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_EQ(shown(), 0u) << "not with a modifier";
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_EQ(shown(), topic);
        EXPECT_EQ(frame->GetContextHelpId(), before) << "the main window's own id comes back";
        // Hidden again so that the second dialog also starts with no help showing, as the check
        // with the modifier key expects.
        if (QWidget* help = frame->HelpWindow()) help->hide();
    };
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); },
                                    [&](CFindDialog& dialog) { press(dialog, CFindDialog::kHelpContext); });
    AppTest::WithModal<CReplaceDialog>([&] { frame->RunCommand(kFindReplace); },
                                       [&](CReplaceDialog& dialog) { press(dialog, CReplaceDialog::kHelpContext); });
}

// A summary has no category headings to check, so the colour is what tells the groups apart. One
// row of each kind is shown and its name and value cells are compared with the expected colour.
TEST_F(FindReplaceTest, SummaryRowsTakeTheColoursOfStatesProgrammingOrGeneral)
{
    // A COLORREF holds blue, green and red from the high byte to the low one, so 0xF2E9E8 means
    // red E8, green E9 and blue F2.
    constexpr COLORREF general = 0xDFEAE4, programming = 0xEAEAE4, states = 0xF2E9E8;
    struct Case {
        const char* what;
        std::int32_t id;
        VARIANT value;
        COLORREF colour;
    };
    // Bitmap entries and actions have no colour of their own and take the general one, although
    // neither is a general property.
    const Case cases[] = {
        {"button name", kPropButtonName, VARIANT::Bstr("A"), general},
        {"level code", kPropButtonLevelCode, VARIANT::I4(0), programming},
        {"fill colour", kPropStateFillColor, VARIANT::Bstr("Red"), states},
        {"bitmap entry", kPropBitmapXOffset, VARIANT::I2(3), general},
        {"action", kPropActionCommand, VARIANT::Bstr("PLAY"), general},
    };
    CQ7DataModelItem tree(kPropCollection);
    for (const Case& c : cases) {
        VARIANT v = c.value;
        tree.AddChild(new CQ7DataModelItem(c.id, &v));
    }
    CSearchListCtrl summary(dm, CSearchListCtrl::kSummary, panelId, false);
    summary.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    ASSERT_EQ(summary.ShowCriteria(&tree), S_OK);
    // Row i is compared with case i below. That only works if every criterion got a row, so the
    // count is checked first.
    ASSERT_EQ(summary.GetPropertyItemCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < summary.GetPropertyItemCount(); ++i) {
        SCOPED_TRACE(cases[i].what);
        CPropertyItemBase* row = summary.GetPropertyItem(i);
        EXPECT_EQ(row->GetColourOverride(CPropertyItemBase::NameNormal, false), cases[i].colour);
        EXPECT_EQ(row->GetColourOverride(CPropertyItemBase::ValueNormal, false), cases[i].colour);
    }
}

// Ticking a criterion must bring the matching replace row level with it, so that the pair can be
// read across both grids. The test compares the distance of each row from the top of its own grid.
TEST_F(FindReplaceTest, TickingACriterionShowsTheSameReplaceRowAtTheSameHeight)
{
    AppTest::WithModal<CReplaceDialog>([&] { frame->RunCommand(kFindReplace); }, [&](CReplaceDialog& dialog) {
        CSearchListCtrl& criteria = *dialog.CriteriaGrid();
        CSearchListCtrl& values = *dialog.ValuesGrid();
        // Both categories are opened so that the rows take up places in their grids; the positions
        // compared below depend on that.
        for (CSearchListCtrl* grid : {&criteria, &values}) grid->Expand(grid->Category(CSearchListCtrl::kStates));
        // Border Name has no replace row, so the fill colour sits one row
        // higher there.
        CPropertyItemBase* mine = criteria.FindRow(kPropStateFillColor);
        CPropertyItemBase* other = values.FindRow(kPropStateFillColor);
        ASSERT_NE(mine, nullptr);
        ASSERT_NE(other, nullptr);
        // The two positions must differ. If they were equal, simply giving both grids the same top
        // row would pass the test.
        ASSERT_LT(other->GetRow(), mine->GetRow());
        // Going to the last row and then back to the fill colour scrolls the criteria grid, so
        // that its top row is no longer 0.
        criteria.SelectRow(criteria.GetRowCount() - 1, true);
        criteria.SelectPropertyItem(mine, true);
        // Taken before the tick, so the expected distance is the one the user saw at that moment.
        const int top = criteria.GetTopRow();
        ASSERT_GT(top, 0) << "the grid is scrolled";
        Tick(criteria, kPropStateFillColor, VARIANT::Bstr("Red"));
        EXPECT_EQ(values.GetCurrentItem(), other);
        // If the criterion were row 40 with row 35 at the top, its distance would be 5; a replace
        // row at 39 would then need row 34 at the top.
        EXPECT_EQ(other->GetRow() - values.GetTopRow(), mine->GetRow() - top);
    });
}

// Tells two ways of leaving something out: the cropping, pass-through and streaming rows exist but
// are hidden, while Video Fill has no row at all. A criterion for the latter must be skipped
// without harm to the one after it.
TEST_F(FindReplaceTest, APanelTypeWithoutVideoHidesTheVideoRowsAndSkipsAVideoFillCriterion)
{
    // The installed panel type has no video inputs and no streaming.
    VARIANT typeName;
    ASSERT_EQ(dm->GetProperty(kPropPanelPanelType, &typeName, panelId, 0, 0, 0, -1, 0), S_OK);
    std::string text = typeName.bstrVal();
    CQ7PPF ppf;
    ASSERT_EQ(dm->FindPanelType(&text, &ppf, VARIANT_FALSE), S_OK);
    std::vector<std::string> inputs;
    ppf.GetVideoInputNames(&inputs);
    VARIANT streaming;
    // The rest holds only for a panel type without video, so this is asserted before any row is
    // looked at.
    ASSERT_TRUE(inputs.empty());
    ASSERT_FALSE(ppf.GetStreamingVideoCapable(&streaming, 0) == S_OK && streaming.vt() == VT_BOOL &&
                 streaming.boolVal() != VARIANT_FALSE);
    CSearchListCtrl grid(dm, CSearchListCtrl::kCriteria, panelId, false);
    grid.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    for (std::int32_t id : {kPropStateVideoCropping, kPropStateVideoTouchPassThru, kPropStateStreamingSource}) {
        SCOPED_TRACE(id);
        ASSERT_NE(grid.FindRow(id), nullptr);
        EXPECT_TRUE(grid.FindRow(id)->IsHidden());
    }
    // A counter-check: a row of the same category that the panel type does support must stay
    // visible.
    ASSERT_NE(grid.FindRow(kPropStateSound), nullptr);
    EXPECT_FALSE(grid.FindRow(kPropStateSound)->IsHidden()) << "the panel type plays sounds";
    EXPECT_EQ(grid.FindRow(kPropStateVideoFill), nullptr);

    CQ7DataModelItem tree(kPropCollection);
    const std::pair<std::int32_t, VARIANT> entries[] = {{kPropStateVideoFill, VARIANT::I2(1)},
                                                       {kPropButtonName, VARIANT::Bstr("Camera")}};
    for (const auto& [id, value] : entries) {
        VARIANT v = value;
        tree.AddChild(new CQ7DataModelItem(id, &v));
    }
    grid.SetCriteria(&tree);
    std::unique_ptr<CQ7DataModelItem> out;
    ASSERT_EQ(grid.GetCriteria(&out), S_OK);
    // Two criteria went in. Only the name has a row to land in, so one comes out.
    ASSERT_EQ(out->ChildCount(), 1);
    EXPECT_EQ(out->ChildAt(0)->PropertyId(), kPropButtonName);
}

// Two demands on one summary: a password must not be readable in its row, while any other text
// must come through unchanged, however long it is and whatever bytes it holds.
TEST_F(FindReplaceTest, SummariesMaskAPasswordAndShowLongOrOddTextAsItIs)
{
    // Makes a text of 10004 bytes, the last four of which are control characters or lie outside
    // ASCII.
    const std::string odd = std::string(10000, 'x') + "\x01\x7f\xe9\xff";
    CQ7DataModelItem tree(kPropCollection);
    const std::pair<std::int32_t, VARIANT> entries[] = {{kPropButtonPassword, VARIANT::Bstr("s3cret")},
                                                       {kPropButtonName, VARIANT::Bstr(odd)}};
    for (const auto& [id, value] : entries) {
        VARIANT v = value;
        tree.AddChild(new CQ7DataModelItem(id, &v));
    }
    CSearchListCtrl summary(dm, CSearchListCtrl::kSummary, panelId, false);
    summary.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    ASSERT_EQ(summary.ShowCriteria(&tree), S_OK);
    ASSERT_EQ(summary.GetPropertyItemCount(), 2);
    // Paints at once, so the long text and the odd bytes also go through the drawing code and not
    // only through the row's getters.
    summary.repaint();
    EXPECT_EQ(summary.GetPropertyItem(0)->GetValueText().find("s3cret"), std::string::npos);
    EXPECT_EQ(summary.GetPropertyItem(1)->GetValueText(), odd);
}

// Three buttons match by colour, but only the outer two are selected. The middle one must keep its
// fill, which shows that the scope is the selection and not the stretch between its ends.
TEST_F(FindReplaceTest, ASelectionOfButtonsIsTheReplaceScopeAndOnlyReplaceAllLeads)
{
    const std::int32_t a = CreateButton(20, "A");
    const std::int32_t b = CreateButton(120, "B");
    const std::int32_t c = CreateButton(220, "C");
    for (std::int32_t id : {a, b, c}) SetFill(id, 1, "Red");
    vc->SetSelectionSource(0);
    // Selects both buttons in one request by giving a target for each on the same page.
    vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {CTargID(panelId, pageId, a), CTargID(panelId, pageId, c)}, 0, 0);
    ASSERT_EQ(vc->GetSelection().size(), 2u);
    AppTest::WithModal<CReplaceDialog>([&] { frame->RunCommand(kFindReplace); }, [&](CReplaceDialog& dialog) {
        auto* selected = dialog.findChild<QRadioButton*>(QStringLiteral("SelectedButtons"));
        auto* findNext = dialog.findChild<QPushButton*>(QStringLiteral("FindNext"));
        auto* all = dialog.findChild<QPushButton*>(QStringLiteral("ReplaceAll"));
        EXPECT_TRUE(selected->isEnabled());
        EXPECT_TRUE(selected->isChecked()) << "the selection is offered first";
        // With selected buttons as the scope there is no stepping, so Find Next is off and Replace
        // All becomes the default button.
        EXPECT_FALSE(findNext->isEnabled());
        EXPECT_TRUE(all->isDefault());
        // Changing the scope must hand the default back to Find Next. The next click returns to
        // the selection, which the replace below depends on.
        dialog.findChild<QRadioButton*>(QStringLiteral("CurrentPage"))->click();
        EXPECT_TRUE(findNext->isEnabled());
        EXPECT_TRUE(findNext->isDefault());
        selected->click();
        Tick(*dialog.CriteriaGrid(), kPropStateFillColor, VARIANT::Bstr("Red"));
        Tick(*dialog.ValuesGrid(), kPropStateFillColor, VARIANT::Bstr("Green"));
        all->click();
    });
    Settle();
    // The count covers the two selected buttons only, although three on the page have the colour.
    EXPECT_TRUE(Has("Replaced properties for 2 items."));
    EXPECT_EQ(Fill(a, 1), "Green");
    EXPECT_EQ(Fill(b, 1), "Red") << "outside the selection";
    EXPECT_EQ(Fill(c, 1), "Green");
}

// Feeds the grid values that do not fit, one kind per case, with a sound one at the end. No bad
// case may stop the ones after it from being loaded.
TEST_F(FindReplaceTest, DamagedCriteriaAreSkippedOrRefusedRowByRow)
{
    CSearchListCtrl grid(dm, CSearchListCtrl::kCriteria, panelId, false);
    grid.Create(0x0A | WS_VISIBLE, QRect(0, 0, 300, 300), nullptr, 1439);
    struct Case {
        const char* what;
        std::int32_t id;
        VARIANT value;
        // Whether the row ends up ticked, which is not the same as giving a criterion: the text
        // put into Left ticks its row but adds nothing.
        bool checked;
    };
    // A value the item cannot hold as its property's type leaves it empty:
    // its row is ticked but adds nothing.
    const Case cases[] = {
        {"an id no property has", 0x7FFF, VARIANT::I4(1), false},
        {"a drop group the panel lacks", kPropButtonDropGroup, VARIANT::Bstr("Nowhere"), false},
        {"a sub-page set the panel lacks", kPropButtonSubPageSet, VARIANT::I4(99), false},
        {"text where a number belongs", kPropButtonLeft, VARIANT::Bstr("left"), true},
        {"an action without its text", kPropActionCommand, VARIANT::Bstr(""), false},
        {"a name", kPropButtonName, VARIANT::Bstr("Kept"), true},
    };
    CQ7DataModelItem tree(kPropCollection);
    for (const Case& c : cases) {
        VARIANT v = c.value;
        auto* item = new CQ7DataModelItem(c.id, &v);
        // A stray child under a plain criterion.
        VARIANT stray = VARIANT::I4(3);
        // Every case gets this extra child, so the loader also has to cope with parts that do not
        // belong to the property.
        item->AddChild(new CQ7DataModelItem(kPropActionPort, &stray));
        tree.AddChild(item);
    }
    // The result 1 is S_FALSE, a success code. The call went through, but not every value was
    // taken.
    EXPECT_EQ(grid.SetCriteria(&tree), 1) << "some values were refused";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An id without any row is right only if the case expects no tick, which the else branch
        // checks.
        if (CPropertyItemBase* row = grid.FindRow(c.id)) EXPECT_EQ(row->GetCheck() == 1, c.checked);
        else EXPECT_FALSE(c.checked);
    }
    std::unique_ptr<CQ7DataModelItem> out;
    ASSERT_EQ(grid.GetCriteria(&out), S_OK);
    // Two rows are ticked, Left and Name, but Left holds no usable value, so the name is all that
    // comes out.
    ASSERT_EQ(out->ChildCount(), 1);
    EXPECT_EQ(out->ChildAt(0)->Value().bstrVal(), "Kept");
}

// The value is set in the row's own dialog and not by Tick, so the whole path is covered from the
// edited mask to the selected button.
TEST_F(FindReplaceTest, TheComponentsChosenInTheirOwnDialogFindTheListviewButton)
{
    using Dlg = Ravlin5::CListViewComponentsDlg;
    const std::int32_t a = CreateButton(20, "A");
    const std::int32_t b = CreateButton(120, "B");
    SetButton(a, kPropButtonType, VARIANT::I2(9));
    SetButton(b, kPropButtonType, VARIANT::I2(9));
    SetButton(a, kPropButtonListviewComponents, VARIANT::I4(Dlg::kPrimaryText | Dlg::kSecondaryText));
    SetButton(b, kPropButtonListviewComponents, VARIANT::I4(Dlg::kPrimaryText | Dlg::kImage));
    AppTest::WithModal<CFindDialog>([&] { frame->RunCommand(kFind); }, [&](CFindDialog& dialog) {
        auto* row = dynamic_cast<Ravlin5::CListViewComponentsPropertyItem*>(
            dialog.Grid()->FindRow(kPropButtonListviewComponents));
        ASSERT_NE(row, nullptr);
        // The row is ticked by hand here, because Tick would also have given it a value.
        dialog.Grid()->SetCheck(row, 1);
        // A second modal dialog inside the script of the first. Its script runs while Edit waits
        // for it to close, and the return value tells whether the dialog came up at all.
        const bool edited = AppTest::WithModal<Dlg>([&] { row->Edit(); }, [&](Dlg& components) {
            // The chosen mask is the one given to the second button. The first has the same
            // primary text but a second line in place of the image, so a search that compared only
            // part of the mask would select both.
            components.SetMask(Dlg::kPrimaryText | Dlg::kImage);
            components.accept();
        });
        ASSERT_TRUE(edited);
        EXPECT_EQ(row->GetValueText(), "single-line text w/ image");
        dialog.findChild<QPushButton*>(QStringLiteral("SelectAll"))->click();
    });
    Settle();
    EXPECT_EQ(SelectedButtons(), std::vector<std::int32_t>{b});
}
