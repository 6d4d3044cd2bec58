// Open pages, the selection and the edit focus on a fixture page of three
// buttons with a popup page of two buttons shown on it.
#include "ViewControllerFixture.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>

using namespace ViewTest;

namespace {

// Buttons of the page and of the popup page both count from 1, so a button id alone is ambiguous
// here. The item id tells them apart: 0 for the page's own buttons and the popup page's id for
// those shown through it.
class SelectionTest : public ViewControllerFixture {
protected:
    void SetUp() override
    {
        panelId = CreatePanel();
        pageId = CreatePage(panelId, "Main");
        popupId = CreatePopupPage(panelId, "Menu");
        for (int i = 0; i < 3; ++i) buttons.push_back(CreateButton(panelId, pageId));
        for (int i = 0; i < 2; ++i) popupButtons.push_back(CreateButton(panelId, popupId));
        auto open = PanelTest::MakeCommand(CT_Page, CA_Open, panelId, pageId, 0, 0, 517, VARIANT::Bstr("Main"));
        open->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(vc.ProcessCommand(open.get(), 2), S_OK);
        ClearLog();
    }
    CTargID Page() const { return CTargID(panelId, pageId, 0); }
    CTargID Button(std::int32_t id) const { return CTargID(panelId, pageId, id); }
    // The page id names the page that shows the popup, not the popup page. The popup goes into the
    // item id, which is how the page's record finds the item.
    CTargID PopupButton(std::int32_t id) const
    {
        CTargID t(panelId, pageId, id);
        t.SetItemID(popupId);
        return t;
    }
    // The popup page as an item of the page showing it. It has button id 0, so Items() prints it
    // as the popup id followed by ":0".
    CTargID Popup() const
    {
        CTargID t(panelId, pageId, 0);
        t.SetLevel(CTargID::kLevelHolder);
        t.SetItemID(popupId);
        return t;
    }
    // The request names the popup page directly and passes the showing page in the two values.
    // Once it is shown, the tests address it through Popup() and PopupButton().
    void ShowPopup()
    {
        CTargID popup(panelId, popupId, 0);
        EXPECT_EQ(vc.ProcessRequest(VC_HINT_SHOW_POPUPS, {popup}, panelId, pageId), S_OK);
        ClearLog();
    }
    // The page record's items in order: "<holder>:<button><s if selected><f if focused>".
    std::vector<std::string> Items() const
    {
        std::vector<std::string> out;
        // The order is that of the record, where selected items stand first in the order they were
        // selected. After selecting 3, 1 and 2 with ApplyToAll off, the strings are 0:3sf, 0:1s
        // and 0:2s.
        for (CVCPageItem* item : vc.GetPageItems(Page(), true, true))
            out.push_back(std::to_string(item->holderId) + ":" + std::to_string(item->buttonId) +
                          (item->selected ? "s" : "") + (item->editFocus ? "f" : ""));
        return out;
    }
    std::string B(std::int32_t id, const char* flags = "") const { return "0:" + std::to_string(id) + flags; }
    // The result is dropped on purpose of brevity: callers judge a request by the items, the log
    // or the beeps it leaves behind.
    void Request(std::int32_t hint, const std::vector<CTargID>& targets)
    {
        vc.ProcessRequest(hint, targets, 0, 0);
    }
    // The values go to the model through the manager, not through the view controller. Property
    // 778 takes the left and 779 the top position, both as 16-bit integers.
    void SetPlace(std::int32_t button, std::int16_t left, std::int16_t top)
    {
        for (auto [property, value] : {std::pair{778, left}, std::pair{779, top}}) {
            CQ8Command c(CA_SetValue, CT_Button, VARIANT::I4(property), VARIANT::I2(value), panelId, pageId, button,
                         0, 0, 0, 0, 0, 0, 0, 0, 0);
            // A failed assertion leaves only this helper, not the test that called it.
            ASSERT_EQ(manager.Execute(&c), S_OK);
        }
    }

    std::int32_t panelId = 0, pageId = 0, popupId = 0;
    std::vector<std::int32_t> buttons, popupButtons;
};

}  // namespace

TEST_F(SelectionTest, OpeningThePageRecordsItsButtons)
{
    EXPECT_TRUE(vc.IsPageOpen(Page()));
    EXPECT_TRUE(vc.HasOpenPages());
    EXPECT_EQ(Items(), (std::vector<std::string>{B(1), B(2), B(3)}));
    // Opening it again activates it.
    auto again = PanelTest::MakeCommand(CT_Page, CA_Open, panelId, pageId, 0, 0, 517, VARIANT::Bstr("Main"));
    again->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(vc.ProcessCommand(again.get(), 2), S_OK);
    EXPECT_TRUE(std::find(Codes().begin(), Codes().end(), VC_HINT_ACTIVATE_PAGE) != Codes().end());
    // Activating an open page must not record its buttons a second time, so the count stays at 3.
    EXPECT_EQ(Items().size(), 3u);
}

TEST_F(SelectionTest, AddingKeepsSelectionOrderAndFocusesTheFirst)
{
    for (bool applyToAll : {false, true}) {
        SCOPED_TRACE(applyToAll);
        vc.SetApplyToAll(applyToAll ? 1 : 0, false);
        Request(VC_HINT_CLEAR_PAGE_SELECTION, {Page()});
        Request(VC_HINT_ADD_SELECTIONS, {Button(3), Button(1), Button(2)});
        // With ApplyToAll on, every selected item holds the edit focus. With it off, only the
        // first item of the request does, here button 3 and not the lowest id.
        const char* other = applyToAll ? "sf" : "s";
        EXPECT_EQ(Items(), (std::vector<std::string>{B(3, "sf"), B(1, other), B(2, other)}));
        ASSERT_EQ(vc.GetSelection().size(), 3u);
        EXPECT_EQ(vc.GetSelection()[0].ButtonID(), 3);
        // The indicated list follows the selection without a request of its own.
        EXPECT_EQ(vc.GetIndicatedList().size(), 3u);
    }
    // Each later add gives its first new item the focus (ApplyToAll off).
    vc.SetApplyToAll(0, false);
    Request(VC_HINT_CLEAR_PAGE_SELECTION, {Page()});
    Request(VC_HINT_ADD_SELECTIONS, {Button(2)});
    Request(VC_HINT_ADD_SELECTIONS, {Button(3)});
    // The later add takes the focus from button 2 but does not reorder it: selected items keep the
    // order in which they joined, and the unselected button 1 stands after them.
    EXPECT_EQ(Items(), (std::vector<std::string>{B(2, "s"), B(3, "sf"), B(1)}));
}

// Selections are compared regardless of order, so {2, 1} after {1, 2} counts as no change and
// moves neither the selection nor the focus.
TEST_F(SelectionTest, ChangingToTheSameItemsNotifiesNothing)
{
    Request(VC_HINT_CHANGE_SELECTIONS, {Button(1), Button(2)});
    ClearLog();
    Request(VC_HINT_CHANGE_SELECTIONS, {Button(2), Button(1)});
    EXPECT_TRUE(log.empty());
    // An empty list takes the other table: nothing.
    Request(VC_HINT_CHANGE_SELECTIONS, {});
    EXPECT_TRUE(log.empty());
    // An empty list is ignored silently, unlike a list whose targets cannot be selected, which
    // beeps.
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(SelectionTest, UnselectableRequestsBeep)
{
    // The page itself is never an item.
    Request(VC_HINT_CHANGE_SELECTIONS, {Page()});
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(vc.GetSelectedItemCount(), 0);
    // Popup buttons never join a selected popup page.
    ShowPopup();
    // The popup page itself can be selected, but only by its holder target on the showing page.
    Request(VC_HINT_CHANGE_SELECTIONS, {Popup()});
    EXPECT_EQ(vc.GetSelectedItemCount(), 1);
    Request(VC_HINT_ADD_SELECTIONS, {PopupButton(popupButtons[0])});
    // The beep counter runs on from the first half of the test, so 2 means one new beep. The
    // refused add leaves the popup page selected.
    EXPECT_EQ(host.beeps, 2);
    EXPECT_EQ(vc.GetSelectedItemCount(), 1);
}

// When the focused item is deselected, the focus goes to the next item still selected, so removing
// 1 gives 2 and removing 1 and 2 gives 3. With nothing selected behind it, the focus goes back to
// the first of the run: removing 3 gives 1, not 2.
TEST_F(SelectionTest, DeselectingMovesTheFocusWithinTheRun)
{
    struct Row {
        std::vector<std::int32_t> deselect;
        std::int32_t focused;
    };
    // The run is K=1 (focus), L=2, M=3; the last case moves the focus to M first.
    const std::vector<Row> rows = {{{1}, 2}, {{1, 2}, 3}, {{3}, 1}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        Request(VC_HINT_CHANGE_SELECTIONS, {Button(1), Button(2), Button(3)});
        // Two steps take the focus from 1 over 2 to 3, and the third must leave it there.
        if (i == 2) {
            Request(VC_HINT_NEXT_EDITFOCUS, {Page()});
            Request(VC_HINT_NEXT_EDITFOCUS, {Page()});
            Request(VC_HINT_NEXT_EDITFOCUS, {Page()});  // no wrap-around
            EXPECT_TRUE(vc.IsEditFocusOnLastItem());
        }
        std::vector<CTargID> targets;
        for (std::int32_t id : rows[i].deselect) targets.push_back(Button(id));
        Request(VC_HINT_REMOVE_SELECTIONS, targets);
        const auto focus = vc.GetEditFocusItems();
        ASSERT_EQ(focus.size(), 1u);
        EXPECT_EQ(focus[0]->buttonId, rows[i].focused);
        // Each case starts from an empty selection, so that selecting 1, 2 and 3 again puts the
        // focus back on button 1.
        Request(VC_HINT_CLEAR_PAGE_SELECTION, {Page()});
    }
    // Nothing selected: the page is the selection and the indicated target.
    ASSERT_EQ(vc.GetSelection().size(), 1u);
    EXPECT_TRUE(vc.GetSelection()[0].IsSameAs(Page()));
    ASSERT_EQ(vc.GetIndicatedList().size(), 1u);
    EXPECT_TRUE(vc.GetIndicatedList()[0].IsSameAs(Page()));
}

// Reading order goes by top first and by left within the same top. Buttons 2 and 3 share top 20
// and are ordered by left 5 and 40; button 1 at top 50 comes last, although it was selected
// before.
TEST_F(SelectionTest, SelectAllGoesInReadingOrder)
{
    SetPlace(1, 10, 50);
    SetPlace(2, 5, 20);
    SetPlace(3, 40, 20);
    Request(VC_HINT_CHANGE_SELECTIONS, {Button(1)});
    ClearLog();
    // Only with an empty list.
    Request(VC_HINT_SELECT_ALL, {Button(1)});
    EXPECT_TRUE(log.empty());
    Request(VC_HINT_SELECT_ALL, {});
    EXPECT_EQ(Items(), (std::vector<std::string>{B(2, "sf"), B(3, "s"), B(1, "s")}));
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_SELECTION_CHANGE, VC_HINT_EDITFOCUS_CHANGE}));
}

// Every receiver of an indication hears the page that was indicated, even
// when an earlier receiver indicates something else from inside the call.
TEST_F(SelectionTest, IndicatingAPageTellsEveryObserverThePage)
{
    // Starting from the panel makes the page a new indication rather than a repeated one.
    vc.SelectPanel(CTargID(panelId, 0, 0));
    // The second observer writes to the same log as the fixture's own, with its name in front of
    // each entry, so the two can be told apart.
    RecordingObserver second(&vc, &log, "second");
    ClearLog();
    // The nested call indicates two panel targets. If that list leaked into the outer
    // notification, the second observer's entry would read "L 2" instead of "L 1" with the page.
    observer.hook = [&](std::int32_t code) {
        if (code == VC_HINT_SET_INDICATED) vc.SetIndicated({CTargID(panelId, 0, 0), CTargID(panelId, 0, 0)}, 0);
    };
    vc.SelectPage(Page());
    const std::string page = "3/" + std::to_string(panelId) + "/" + std::to_string(pageId) + "/0/0";
    // The nested indication adds entries of its own to the log, so the expected one is searched
    // for and not taken from a fixed position.
    EXPECT_NE(std::find(log.begin(), log.end(), "second: 145 L 1: " + page), log.end()) << testing::PrintToString(log);
}

// A request made with the view controller's own indicated list: an
// observer that indicates something else from inside the notification does
// not change what the others are told.
TEST_F(SelectionTest, RequestWithTheIndicatedListItself)
{
    vc.SetIndicated({Button(buttons[0]), Button(buttons[1])}, 0);
    RecordingObserver second(&vc, &log, "second");
    ClearLog();
    observer.hook = [&](std::int32_t code) {
        if (code == VC_HINT_SET_INDICATED) vc.SetIndicated({Page()}, 0);
    };
    vc.ProcessRequest(VC_HINT_SET_INDICATED, vc.GetIndicatedList(), 0, 0);
    // The expected text starts each target with 6, the level of a button target, and ends it with
    // the button id.
    const std::string prefix = "6/" + std::to_string(panelId) + "/" + std::to_string(pageId) + "/0/";
    const std::string told = "second: 145 L 2: " + prefix + std::to_string(buttons[0]) + " " + prefix +
                             std::to_string(buttons[1]);
    EXPECT_NE(std::find(log.begin(), log.end(), told), log.end()) << testing::PrintToString(log);
}

TEST_F(SelectionTest, ApplyToAllIsPersistedAndGivesTheFocusBack)
{
    Request(VC_HINT_CHANGE_SELECTIONS, {Button(1), Button(2), Button(3)});
    Request(VC_HINT_NEXT_EDITFOCUS, {Page()});
    EXPECT_EQ(Items(), (std::vector<std::string>{B(1, "s"), B(2, "sf"), B(3, "s")}));
    vc.SetApplyToAll(1, true);
    EXPECT_EQ(Items(), (std::vector<std::string>{B(1, "sf"), B(2, "sf"), B(3, "sf")}));
    // While all selected items share the focus, it does not count as being on the first item, even
    // though that item has it.
    EXPECT_FALSE(vc.IsEditFocusOnFirstItem());
    std::int32_t stored = 0;
    EXPECT_TRUE(preferences.ReadApplyToAll(&stored));
    EXPECT_EQ(stored, 1);
    // Switching off brings back the single focus from before, on button 2. It does not restart at
    // the first selected item.
    vc.SetApplyToAll(0, true);
    EXPECT_EQ(Items(), (std::vector<std::string>{B(1, "s"), B(2, "sf"), B(3, "s")}));
    EXPECT_TRUE(preferences.ReadApplyToAll(&stored));
    EXPECT_EQ(stored, 0);

    // A new view controller starts from the stored switch.
    preferences.WriteApplyToAll(1);
    // The stored value was 0 after the last switch, so the 1 written just before shows that the
    // constructor reads the preference.
    CViewController second(&manager, CViewController::Services{.preferences = &preferences});
    EXPECT_TRUE(second.GetApplyToAll());
}

TEST_F(SelectionTest, ShowingAPopupAddsItsItemsAndRemovingItTakesThemAway)
{
    ShowPopup();
    // The popup page comes first as an item with button id 0, followed by its buttons.
    EXPECT_EQ(Items(), (std::vector<std::string>{B(1), B(2), B(3), std::to_string(popupId) + ":0",
                                                 std::to_string(popupId) + ":1", std::to_string(popupId) + ":2"}));
    // Showing it again replaces its items, unselected.
    Request(VC_HINT_CHANGE_SELECTIONS, {PopupButton(1)});
    ShowPopup();
    EXPECT_EQ(vc.GetSelectedItemCount(), 0);
    // Three page buttons, the popup page and its two buttons make 6; without the replacement there
    // would be 9.
    EXPECT_EQ(Items().size(), 6u);
    // A button added to the popup page joins the page showing it.
    const std::int32_t added = CreateButton(panelId, popupId);
    // The button already exists in the model, so the command is not executed. It only goes through
    // the step that follows a command, which updates the page records. It names the popup page,
    // and the controller has to find the page showing it.
    CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, popupId, added, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    CVCCmdProcessor processor(1 | 2 | 4);
    vc.PostProcessAtomicCommand(&create, 0, &processor);
    EXPECT_EQ(Items().size(), 7u);
    Request(VC_HINT_HIDE_POPUPS, {Popup()});
    // Hiding takes out the popup page together with its three buttons, so 7 items become 3 again.
    EXPECT_EQ(Items(), (std::vector<std::string>{B(1), B(2), B(3)}));
}

// The fixture's popup page does not count as another page: the deletion is refused until a second
// normal page exists. The answer follows the model at the time of the call, so the same indicated
// page becomes deletable without being indicated again.
TEST_F(SelectionTest, DeletingTheLastPageIsRefused)
{
    vc.SelectPage(Page());
    EXPECT_FALSE(vc.CanDeleteIndicated());
    CreatePage(panelId, "Second");
    EXPECT_TRUE(vc.CanDeleteIndicated());
    vc.SetIndicatedTarget(Button(1));
    EXPECT_TRUE(vc.CanDeleteIndicated());
    vc.SetIndicatedTarget(CTargID(panelId, 0, 0));
    // An indicated panel is never deletable here, however many pages it has.
    EXPECT_FALSE(vc.CanDeleteIndicated());
    // A locked panel deletes nothing.
    CQ8Command lock(CA_SetValue, CT_Panel, VARIANT::I4(328), VARIANT::Bool(true), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0);
    lock.SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(manager.Execute(&lock), S_OK);
    vc.SetIndicatedTarget(Button(1));
    // The same button could be deleted before the lock, so only the panel's lock changes the
    // answer.
    EXPECT_FALSE(vc.CanDeleteIndicated());
}

TEST_F(SelectionTest, SummaryCountsAndKindFlags)
{
    ShowPopup();
    // The summary goes by the indicated list and not by the selection, so it can count mixes that
    // cannot be selected together, such as a popup page and one of its own buttons.
    vc.SetIndicated({Button(1), Button(2), PopupButton(1), Popup(), Page()}, 0);
    const auto summary = vc.GetSelectionSummary(true);
    EXPECT_EQ(summary.panelId, panelId);
    EXPECT_EQ(summary.pageId, pageId);
    EXPECT_EQ(summary.pageButtons, 2);
    EXPECT_EQ(summary.popupButtons, 1);
    EXPECT_EQ(summary.popupPages, 1);
    EXPECT_EQ(summary.popupItems, 1);
    EXPECT_EQ(summary.externalButtons, 0);
    EXPECT_EQ(summary.appWindows, 0);
    // New buttons are general buttons on a low channel port.
    EXPECT_EQ(summary.kindFlags, 0x2u);
    // With false the kind flags stay 0 for the same targets.
    EXPECT_EQ(vc.GetSelectionSummary(false).kindFlags, 0u);
}

TEST_F(SelectionTest, ClosingAPageViewForgetsItsRecordAndKeepsItsPopups)
{
    ShowPopup();
    Request(VC_HINT_CHANGE_SELECTIONS, {Button(1)});
    ClearLog();
    vc.OnPageViewClosed(panelId, pageId);
    EXPECT_FALSE(vc.IsPageOpen(Page()));
    ASSERT_EQ(vc.GetSelection().size(), 1u);
    // The page's record is gone, so the selection falls back one step further than usual, to the
    // panel at level 2.
    EXPECT_EQ(vc.GetSelection()[0].Level(), 2);
    // The last notification reports the edit focus as an empty target, with level and ids all 0.
    EXPECT_EQ(log.back(), "133 L 1: 0/0/0/0/0");
    // Reopening shows the same popup page again.
    ClearLog();
    ASSERT_EQ(vc.OpenPage(Page(), nullptr), S_OK);
    // The list of shown popup pages outlives the page's record, so opening the page also shows the
    // popup again without a request for it.
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_SHOW_PAGE, VC_HINT_SHOW_POPUPS}));
    EXPECT_EQ(Items().size(), 6u);
}

TEST_F(SelectionTest, ExternalButtonsOfThePage)
{
    IDocumentPanel* document = nullptr;
    ASSERT_EQ(manager.FindPanel(panelId, &document), S_OK);
    auto* panel = dynamic_cast<CQ7Panel*>(document);
    ASSERT_NE(panel, nullptr);
    // The buttons first go into a template map with id 0. The page gets its own copy below, under
    // an id made of the external-button base plus the page id, and that id is also the item id of
    // its targets.
    auto map = std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 0, "Template");
    for (std::int32_t id = 1; id <= 2; ++id) {
        auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
        ASSERT_EQ(button->ChangeType(VARIANT::I2(12)), S_OK);
        button->CQ7DMBase::SetID(id);
        ASSERT_EQ(map->AddButton(button.get()), S_OK);
        // The map keeps the button from here on. Ownership is given up only after AddButton
        // succeeded, so a failed assertion still frees the button.
        button.release();
    }
    ASSERT_EQ(panel->AddExternalButtonMap(std::move(map)), S_OK);
    const std::int32_t holder = CTargID::kExternalButtonsBase + pageId;
    ASSERT_EQ(panel->CopyExternalButtonTemplate(holder, "Main"), S_OK);

    // Reopened, the page lists its external buttons after its own.
    vc.OnPageViewClosed(panelId, pageId);
    ASSERT_EQ(vc.OpenPage(Page(), nullptr), S_OK);
    const std::string h = std::to_string(holder);
    // The page was already open when the external buttons were added, and its record is filled on
    // opening. In the record they stand in front of the page's own buttons.
    EXPECT_EQ(Items(), (std::vector<std::string>{h + ":1", h + ":2", B(1), B(2), B(3)}));

    CTargID external(panelId, pageId, 2);
    external.SetItemID(holder);
    Request(VC_HINT_CHANGE_SELECTIONS, {external, Button(1)});
    EXPECT_EQ(vc.GetSelectedItemCount(), 2);
    vc.SetIndicated(vc.GetSelection(), 0);
    const auto summary = vc.GetSelectionSummary(true);
    EXPECT_EQ(summary.externalButtons, 1);
    EXPECT_EQ(summary.pageButtons, 1);

    // Hiding the external buttons deselects them.
    FakePageViews views;
    views.views.push_back({Page(), true, true});
    vc.SetPageViews(&views);
    ClearLog();
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_SHOW_EXTERNAL_BUTTONS, {Page()}, 0, 0), S_FALSE);
    // Value 0 hides them, so the selected external button drops out and only button 1 of the page
    // stays selected.
    EXPECT_EQ(vc.GetSelectedItemCount(), 1);
    EXPECT_EQ(views.externalCalls, (std::vector<std::string>{std::to_string(pageId) + "=0"}));
    EXPECT_EQ(Codes().back(), VC_HINT_SHOW_EXTERNAL_BUTTONS);
    // Opening the external-button holder of an open page asks for them again.
    ClearLog();
    ASSERT_EQ(vc.OpenPage(CTargID(panelId, holder, 0), nullptr), S_OK);
    // The view list is a local variable and the controller belongs to the fixture, so the pointer
    // must be taken back before the test ends.
    vc.SetPageViews(nullptr);
}
