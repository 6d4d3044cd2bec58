// Undo and redo open the page they touched and select the touched buttons
// when the preferences ask for it.
#include "ViewControllerFixture.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>

using namespace ViewTest;

namespace {

// The page stays open after SetUp, so a test that wants undo to reopen it has to close its view
// first.
class UndoFollowTest : public ViewControllerFixture {
protected:
    void SetUp() override
    {
        panelId = CreatePanel();
        pageId = CreatePage(panelId, "Main");
        for (int i = 0; i < 3; ++i) CreateButton(panelId, pageId);
        auto open = PanelTest::MakeCommand(CT_Page, CA_Open, panelId, pageId, 0, 0, 517, VARIANT::Bstr("Main"));
        open->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(vc.ProcessCommand(open.get(), 2), S_OK);
        ClearLog();
    }
    // Writes both switches straight into the settings store. The controller already exists at this
    // point, so undo has to see values stored after its construction.
    void Prefer(bool showPages, bool selectButtons)
    {
        store.SetDword(SettingsHive::CurrentUser, CViewPreferences::kKey, CViewPreferences::kShowAffectedPages,
                       showPages ? 1 : 0);
        store.SetDword(SettingsHive::CurrentUser, CViewPreferences::kKey, CViewPreferences::kUndoSelectionChange,
                       selectButtons ? 1 : 0);
    }
    // Only builds the command. The caller runs it, or puts it into another one as a sub-command.
    std::unique_ptr<CQ8Command> Destroy(std::int32_t button)
    {
        return std::make_unique<CQ8Command>(CA_Destroy, CT_Button, VARIANT(), VARIANT(), panelId, pageId, button, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0);
    }
    std::int32_t Count(std::int32_t code) const
    {
        return static_cast<std::int32_t>(std::count(observer.codes.begin(), observer.codes.end(), code));
    }
    std::size_t ItemCount() const { return vc.GetPageItems(CTargID(panelId, pageId, 0), true, true).size(); }
    HRESULT Undo() { return vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 1, 0); }

    std::int32_t panelId = 0, pageId = 0;
};

}  // namespace

TEST_F(UndoFollowTest, CompositeDestroyAndItsUndo)
{
    Prefer(true, true);
    auto destroy = Destroy(1);
    // As a sub-command the second deletion belongs to the same undo step, so a single Undo()
    // brings back both buttons.
    destroy->AddSubCommand(Destroy(2));
    ASSERT_EQ(vc.ProcessCommand(destroy.get(), 2), S_OK);
    EXPECT_EQ(Count(VC_HINT_REMOVE_BUTTON), 2);
    // One of the three buttons is left in the page's record.
    EXPECT_EQ(ItemCount(), 1u);

    // With the page's view closed, the undo opens the page again and selects
    // both restored buttons, the first replacing the selection.
    vc.OnPageViewClosed(panelId, pageId);
    ClearLog();
    ASSERT_EQ(Undo(), S_OK);
    EXPECT_EQ(Count(VC_HINT_SHOW_PAGE), 1);
    EXPECT_EQ(Count(VC_HINT_ADD_BUTTON), 2);
    EXPECT_TRUE(vc.IsPageOpen(CTargID(panelId, pageId, 0)));
    // The reopened page holds each of its three buttons once.
    EXPECT_EQ(ItemCount(), 3u);
    EXPECT_EQ(vc.GetSelectedItemCount(), 2);
    std::vector<std::int32_t> selected;
    for (const CTargID& t : vc.GetSelection()) selected.push_back(t.ButtonID());
    // The order in which undo selects the restored buttons is not part of the expectation.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(vc.GetCommandMode(), 2);
}

// The preferences govern only what the views follow, not the undo itself. The button is still
// restored and announced with one add hint, while the page stays closed.
TEST_F(UndoFollowTest, PreferencesOff)
{
    Prefer(false, false);
    auto destroy = Destroy(3);
    ASSERT_EQ(vc.ProcessCommand(destroy.get(), 2), S_OK);
    vc.OnPageViewClosed(panelId, pageId);
    ClearLog();
    ASSERT_EQ(Undo(), S_OK);
    EXPECT_EQ(Count(VC_HINT_SHOW_PAGE), 0);
    EXPECT_EQ(Count(VC_HINT_ADD_BUTTON), 1);
    EXPECT_FALSE(vc.IsPageOpen(CTargID(panelId, pageId, 0)));
}

TEST_F(UndoFollowTest, UndoOfAButtonMoveSelectsIt)
{
    Prefer(true, true);
    CQ8Command move(CA_SetValue, CT_Button, VARIANT::I4(778), VARIANT::I2(44), panelId, pageId, 2, 0, 0, 0, 0, 0, 0,
                    0, 0, 0);
    ASSERT_EQ(vc.ProcessCommand(&move, 2), S_OK);
    // Selecting button 1 in between makes sure that button 2 can be selected at the end only
    // through the undo. The selection request adds no undo step, so the move is still the last
    // command.
    vc.ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {CTargID(panelId, pageId, 1)}, 0, 0);
    ASSERT_EQ(Undo(), S_OK);
    // The undone button replaces the selection instead of joining it, so button 1 is no longer
    // selected.
    ASSERT_EQ(vc.GetSelection().size(), 1u);
    EXPECT_EQ(vc.GetSelection()[0].ButtonID(), 2);
}
