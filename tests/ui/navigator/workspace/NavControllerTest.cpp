// The navigator controller on the real document manager and view
// controller: the notifications each command brings, the projects' items,
// the function maps kept in step with code and port edits, one owner for
// every item, and the renames of the project tree.
#include "ViewControllerFixture.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/core/PropertyIds.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/navigator/workspace/CNavControllerObserver.h"
#include "ui/navigator/workspace/CWIFolder.h"
#include "ui/navigator/workspace/CWIFunctionMap.h"
#include "ui/navigator/workspace/CWIPage.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/navigator/workspace/CWIPopupPage.h"
#include "ui/navigator/workspace/NavHints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every notification as "code/flag/kind of item2".
class NavRecorder : public CNavControllerObserver {
public:
    void OnNavNotify(CNavControllerObservable*, std::int32_t code, std::int32_t flag, CWIBase* item1,
                     CWIBase* item2) override
    {
        // Creating a page, for example, logs "117/1/2": code 117, flag 1, an item of kind 2. A
        // notification without a second item ends in "-", as in "159/1/-".
        log.push_back(std::to_string(code) + "/" + std::to_string(flag) + "/" +
                      (item2 != nullptr ? std::to_string(item2->Kind()) : std::string("-")));
        // The first item may be missing but must otherwise be a panel. The flag is never reset, so
        // one check at the end of a test covers all its notifications.
        if (item1 != nullptr && item1->Kind() != CWIBase::kPanel) badFirstItem = true;
    }
    std::vector<std::string> log;
    bool badFirstItem = false;
};

class NavControllerTest : public ViewTest::ViewControllerFixture {
protected:
    // The body runs after all members are built, so the recorder exists by the time it is
    // attached, although it is declared after the controller.
    NavControllerTest() { nav.Attach(&recorder); }

    // The unique_ptr keeps the command alive until ProcessCommand has returned.
    HRESULT Run(std::unique_ptr<CQ8Command> command) { return vc.ProcessCommand(command.get(), 2); }
    std::int32_t AddPage(std::int32_t panelId, const std::string& name, std::int32_t type = CT_Page)
    {
        auto c = CCommandBuilder(CA_Create, type).Property(kPropPageName).Value(VARIANT::Bstr(name)).Panel(panelId).Make();
        // An expectation and not an assertion, because the assertion macros cannot be used in a
        // function that returns a value. The new id is then read from the command, which receives
        // it while being processed.
        EXPECT_EQ(vc.ProcessCommand(c.get(), 2), S_OK);
        // Pages and popup pages report their ids through different members, so the type decides
        // which one is read.
        return type == CT_Page ? c->PageID() : c->PopupPageID();
    }
    std::int32_t AddButton(std::int32_t panelId, std::int32_t holder)
    {
        auto c = CCommandBuilder(CA_Create, CT_Button).Panel(panelId).Page(holder).Make();
        EXPECT_EQ(vc.ProcessCommand(c.get(), 2), S_OK);
        return c->ButtonID();
    }
    HRESULT SetButton(std::int32_t panelId, std::int32_t holder, std::int32_t button, std::int32_t property,
                      VARIANT value)
    {
        return Run(CCommandBuilder(CA_SetValue, CT_Button)
                       .Property(property)
                       .Value(std::move(value))
                       .Panel(panelId)
                       .Page(holder)
                       .Button(button)
                       .Make());
    }
    // Swapping empties the recorder as it hands the log over, so each call returns only what came
    // since the last one. Tests also call it and drop the result to discard the notifications of
    // their setup.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(recorder.log);
        return out;
    }

    CNavController nav{&vc, &manager, &prompt};
    NavRecorder recorder;
};

TEST_F(NavControllerTest, EachCommandBringsItsNotificationsInOrder)
{
    const std::int32_t panelId = CreatePanel();
    ASSERT_GT(panelId, 0);
    // Nothing here calls OpenPanel: the navigator has to open the panel by itself when the
    // document gets one.
    ASSERT_TRUE(nav.IsPanelOpen(panelId));
    CWIPanel* panel = nav.FindPanelItem(panelId);
    ASSERT_NE(panel, nullptr);
    // The last page of a project cannot be deleted: one to stay.
    AddPage(panelId, "Stays");
    const std::size_t firstPages = panel->Pages().size();
    Take();

    // The rows that add pages fill in these ids and later rows use them, so the rows depend on
    // their order and cannot run singly.
    std::int32_t pageId = 0, popupId = 0;
    struct Row {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // Each string reads code/flag/kind, and the page rows carry kind 2 where the popup rows carry
    // kind 3. A rename brings 108 alone, which is also the second notification of adding a page,
    // and both deletions end in 159 without an item.
    const std::vector<Row> rows = {
        {"add a page", [&] { pageId = AddPage(panelId, "Kitchen"); }, {"117/1/2", "108/1/2"}},
        {"rename it",
         [&] {
             Run(CCommandBuilder(CA_SetValue, CT_Page).Property(kPropPageName).Value(VARIANT::Bstr("Hall")).Panel(panelId).Page(pageId).Make());
         },
         {"108/1/2"}},
        {"add a popup page", [&] { popupId = AddPage(panelId, "Pop", CT_PopupPage); }, {"118/1/3", "107/1/3"}},
        {"regroup it",
         [&] {
             Run(CCommandBuilder(CA_SetValue, CT_PopupPage).Property(kPropPageGroup).Value(VARIANT::Bstr("Menus")).Panel(panelId).Page(popupId).Make());
         },
         {"175/1/3"}},
        {"delete the popup page",
         [&] { Run(CCommandBuilder(CA_Destroy, CT_PopupPage).Panel(panelId).Page(popupId).Make()); },
         {"123/1/3", "159/1/-"}},
        {"delete the page",
         [&] { Run(CCommandBuilder(CA_Destroy, CT_Page).Panel(panelId).Page(pageId).Make()); },
         {"122/1/2", "159/1/-"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.run();
        std::vector<std::string> got = Take();
        // Indication and edit-focus notifications come between; the table
        // is about the item notifications.
        std::erase_if(got, [](const std::string& s) { return s.rfind("160/", 0) == 0; });
        // Comparing whole vectors checks the order as well as the content.
        EXPECT_EQ(got, row.expected);
    }
    EXPECT_EQ(panel->Pages().size(), firstPages);
    EXPECT_EQ(panel->PopupPages().size(), 0u);
    EXPECT_FALSE(recorder.badFirstItem);
    // Without a tree every item stays with the panel, and those that went are gone.
    EXPECT_EQ(panel->UnplacedCount(), firstPages);
}

TEST_F(NavControllerTest, ClosingTheActivePanelActivatesTheLowestOtherOne)
{
    const std::int32_t a = CreatePanel(), b = CreatePanel(), c = CreatePanel();
    ASSERT_TRUE(a > 0 && b > 0 && c > 0);
    // Makes sure that the panel closed next is the active one, whichever became active during
    // creation.
    nav.ActivatePanel(c);
    Take();
    EXPECT_EQ(nav.ClosePanel(c), 1);
    // The closing is announced first and the change of active panel after it, the latter with flag
    // 0.
    EXPECT_EQ(Take(), (std::vector<std::string>{"101/1/-", "103/0/-"}));
    EXPECT_EQ(nav.GetActivePanelId(), a);
    // A panel that is not active goes without touching the active one.
    EXPECT_EQ(nav.ClosePanel(b), 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"101/1/-"}));
    EXPECT_EQ(nav.GetActivePanelId(), a);
    // Opening a known panel again changes nothing.
    EXPECT_FALSE(nav.OpenPanel(a));
    EXPECT_TRUE(Take().empty());
    // An edit focus in a panel the navigator does not know: 160 with nothing.
    CTargID unknown(9999, 0, 0);
    unknown.SetLevel(CTargID::kLevelPanel);
    const std::vector<CTargID> targets{unknown};
    // The hint goes straight to the observer method, because the view controller would have no
    // reason to send one for a panel that does not exist.
    nav.OnHintTargets(&vc, VC_HINT_EDITFOCUS_CHANGE, &targets, 0, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"160/1/-"}));
}

TEST_F(NavControllerTest, CodeEditsCreateUpdateAndRemoveTheirItems)
{
    const std::int32_t panelId = CreatePanel();
    const std::int32_t pageId = AddPage(panelId, "Codes");
    const std::int32_t button = AddButton(panelId, pageId);
    CWIPanel* panel = nav.FindPanelItem(panelId);
    Take();
    // Looked up again on every use, since some edits below replace the item and a pointer kept
    // from before could dangle.
    const auto channel = [&] { return panel->FindFunctionMap(CWIFunctionMap::kChannel, pageId, button); };
    ASSERT_EQ(SetButton(panelId, pageId, button, kPropButtonChannelCode, VARIANT::I4(5)), S_OK);
    // A button has no item until it gets a code. Going from 0 to 5 creates one, announced as 169
    // with kind 7.
    EXPECT_EQ(Take(), (std::vector<std::string>{"169/1/7"}));
    ASSERT_NE(channel(), nullptr);
    EXPECT_EQ(channel()->GetCode(), 5);
    // Only the start of the label is compared: the code, then the page's name. The name of the
    // button follows, and the test does not depend on it.
    EXPECT_EQ(channel()->GetLabel().rfind("Code 5 - Codes - ", 0), 0u) << channel()->GetLabel();

    ASSERT_EQ(SetButton(panelId, pageId, button, kPropButtonChannelCode, VARIANT::I4(7)), S_OK);
    // From one code to another the item is updated, announced by a single 171.
    EXPECT_EQ(Take(), (std::vector<std::string>{"171/1/7"}));
    EXPECT_EQ(channel()->GetCode(), 7);

    ASSERT_EQ(SetButton(panelId, pageId, button, kPropButtonChannelPort, VARIANT::I4(9)), S_OK);
    // A new port is not an update: the old item goes with 170 and a new one comes with 169.
    // Pointers to the item must not be kept across such an edit.
    EXPECT_EQ(Take(), (std::vector<std::string>{"170/1/7", "169/1/7"}));
    EXPECT_EQ(channel()->GetPort(), 9);

    // Undo and redo bring the same upkeep.
    ASSERT_EQ(vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 0, 0) >= 0, true);
    ASSERT_NE(channel(), nullptr);
    EXPECT_NE(channel()->GetPort(), 9);
    Take();

    // Code 0 means that the button has no code, so its item is removed and nothing takes its
    // place.
    ASSERT_EQ(SetButton(panelId, pageId, button, kPropButtonChannelCode, VARIANT::I4(0)), S_OK);
    EXPECT_EQ(Take(), (std::vector<std::string>{"170/1/7"}));
    EXPECT_EQ(channel(), nullptr);
    EXPECT_EQ(panel->GetFunctionMaps(CWIFunctionMap::kChannel).size(), 0u);
}

TEST_F(NavControllerTest, RemovingOneOfTwoItemsWithOneCodeKeepsTheOther)
{
    const std::int32_t panelId = CreatePanel();
    const std::int32_t pageId = AddPage(panelId, "Twins");
    const std::int32_t first = AddButton(panelId, pageId), second = AddButton(panelId, pageId);
    // Both buttons get the same code but different ports, so the port can later tell which of the
    // two items is left.
    ASSERT_EQ(SetButton(panelId, pageId, first, kPropButtonChannelPort, VARIANT::I4(1)), S_OK);
    ASSERT_EQ(SetButton(panelId, pageId, second, kPropButtonChannelPort, VARIANT::I4(2)), S_OK);
    ASSERT_EQ(SetButton(panelId, pageId, first, kPropButtonChannelCode, VARIANT::I4(12)), S_OK);
    ASSERT_EQ(SetButton(panelId, pageId, second, kPropButtonChannelCode, VARIANT::I4(12)), S_OK);
    CWIPanel* panel = nav.FindPanelItem(panelId);
    CWIFunctionMap* kept = panel->FindFunctionMap(CWIFunctionMap::kChannel, pageId, second);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(panel->GetFunctionMaps(CWIFunctionMap::kChannel).size(), 2u);

    // The first button's code goes: only its own item leaves the list.
    ASSERT_EQ(SetButton(panelId, pageId, first, kPropButtonChannelCode, VARIANT::I4(0)), S_OK);
    ASSERT_EQ(panel->GetFunctionMaps(CWIFunctionMap::kChannel).size(), 1u);
    // Comparing pointers shows that the second item is the same object as before, not one rebuilt
    // with equal values.
    EXPECT_EQ(panel->GetFunctionMaps(CWIFunctionMap::kChannel).front(), kept);
    EXPECT_TRUE(panel->IsListed(kept));
    EXPECT_EQ(kept->GetPort(), 2);
    // And removing again what is no longer listed changes nothing.
    EXPECT_FALSE(panel->RemoveFunctionMap(panel->FindFunctionMap(CWIFunctionMap::kChannel, pageId, first)));
}

TEST_F(NavControllerTest, ClearingFunctionMapsWithoutATreeDeletesEveryKindOnce)
{
    const std::int32_t panelId = CreatePanel();
    // The page deleted at the end must not be the last one of the project, hence this second page.
    AddPage(panelId, "Stays");
    const std::int32_t pageId = AddPage(panelId, "Many");
    for (int i = 0; i < 3; ++i) {
        const std::int32_t b = AddButton(panelId, pageId);
        ASSERT_EQ(SetButton(panelId, pageId, b, kPropButtonChannelCode, VARIANT::I4(10 + i)), S_OK);
        ASSERT_EQ(SetButton(panelId, pageId, b, kPropButtonAddressCode, VARIANT::I4(20 + i)), S_OK);
        ASSERT_EQ(SetButton(panelId, pageId, b, kPropButtonLevelCode, VARIANT::I4(30 + i)), S_OK);
    }
    CWIPanel* panel = nav.FindPanelItem(panelId);
    const std::size_t pages = panel->Pages().size();
    // Three buttons with three codes each make 9 items on top of the pages. With no tree to place
    // them in, all of them are counted as unplaced.
    ASSERT_EQ(panel->UnplacedCount(), pages + 9);
    Take();
    nav.ClearFunctionMaps(panelId);
    // Clearing is announced once for the whole panel and not once for each of the 9 items.
    EXPECT_EQ(Take(), (std::vector<std::string>{"172/0/-"}));
    // Map kinds run from 1 to 5. Those without items are included, so no list may be left behind.
    for (std::int32_t kind = 1; kind <= 5; ++kind) EXPECT_TRUE(panel->GetFunctionMaps(kind).empty());
    EXPECT_EQ(panel->UnplacedCount(), pages);
    // A rebuild reads them back from the code maps, each announced with flag 0.
    nav.RebuildFunctionMaps(panelId);
    const std::vector<std::string> rebuilt = Take();
    // The entries are counted rather than compared in order, so the sequence in which a rebuild
    // reads the maps stays open.
    EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), "169/0/7"), 3);
    EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), "169/0/8"), 3);
    EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), "169/0/9"), 3);
    EXPECT_EQ(panel->UnplacedCount(), pages + 9);
    // Deleting the page takes its items along (ASan checks nothing is left or freed twice).
    ASSERT_EQ(Run(CCommandBuilder(CA_Destroy, CT_Page).Panel(panelId).Page(pageId).Make()), S_OK);
    EXPECT_EQ(panel->GetFunctionMaps(CWIFunctionMap::kChannel).size(), 0u);
    // The page itself and its 9 items are gone, which leaves the earlier pages less one.
    EXPECT_EQ(panel->UnplacedCount(), pages - 1);
}

TEST_F(NavControllerTest, RenamesAreOneUndoableCommandAndCaseOnlyRenamesSendNothing)
{
    const std::int32_t panelId = CreatePanel();
    const std::int32_t pageId = AddPage(panelId, "Lounge");
    std::int32_t result = -1;
    // The page is called "Lounge", so this differs in case only. The call succeeds, yet no
    // notification may follow.
    const std::string same = "LOUNGE";
    Take();
    EXPECT_EQ(nav.RenamePage(panelId, pageId, CNavController::kPageKind, &same, &result), S_OK);
    EXPECT_TRUE(Take().empty());
    const std::string other = "Den";
    EXPECT_EQ(nav.RenamePage(panelId, pageId, CNavController::kPageKind, &other, &result), S_OK);
    EXPECT_EQ(result, 0);
    // Read from the navigator's own item, so this shows that the rename went through the document
    // and came back to the tree.
    EXPECT_EQ(nav.FindPanelItem(panelId)->FindPageItem(pageId)->GetName(), "Den");
    // Bad arguments.
    EXPECT_EQ(nav.RenamePage(panelId, pageId, 5, &other, &result), E_INVALIDARG);
    EXPECT_EQ(nav.RenamePage(0, pageId, CNavController::kPageKind, &other, &result), E_INVALIDARG);
    EXPECT_EQ(nav.RenameProject(panelId, nullptr, &result), E_INVALIDARG);

    // A popup group of two pages renamed: one composite, one undo step.
    const std::int32_t p1 = AddPage(panelId, "A", CT_PopupPage), p2 = AddPage(panelId, "B", CT_PopupPage);
    for (std::int32_t p : {p1, p2})
        ASSERT_EQ(Run(CCommandBuilder(CA_SetValue, CT_PopupPage).Property(kPropPageGroup).Value(VARIANT::Bstr("Old")).Panel(panelId).Page(p).Make()), S_OK);
    CWIPanel* panel = nav.FindPanelItem(panelId);
    // This folder is built by hand and has items of its own, not those of the panel. What ties
    // them to the document are the ids p1 and p2.
    CWIFolder folder("Old", nullptr, CWIFolder::kPopupGroup);
    folder.AddChild(std::make_unique<CWIPopupPage>("A", p1));
    folder.AddChild(std::make_unique<CWIPopupPage>("B", p2));
    const std::string group = "New";
    ASSERT_EQ(nav.RenamePopupGroup(panelId, &folder, &group, &result), S_OK);
    ASSERT_NE(panel->FindPopupItem(p1), nullptr);
    VARIANT v;
    // The second page is the one read, because a rename that stopped after the first would show
    // here.
    ASSERT_GE(manager.GetProperty(kPropPageGroup, &v, panelId, p2, 0, 0, -1, 0), 0);
    EXPECT_EQ(v.bstrVal(), "New");
    // One undo request must bring both pages back to "Old". Two separate commands would leave one
    // of them at "New".
    ASSERT_GE(vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 0, 0), 0);
    for (std::int32_t p : {p1, p2}) {
        ASSERT_GE(manager.GetProperty(kPropPageGroup, &v, panelId, p, 0, 0, -1, 0), 0);
        EXPECT_EQ(v.bstrVal(), "Old");
    }
    CWIFolder empty("Nothing", nullptr, CWIFolder::kPopupGroup);
    // With no pages there is nothing to rename. S_FALSE is a success code, so it has to be
    // compared exactly to tell it from S_OK.
    EXPECT_EQ(nav.RenamePopupGroup(panelId, &empty, &group, &result), S_FALSE);
}

TEST(WorkspaceItemsTest, LabelsFollowTheirForms)
{
    struct Row {
        CWIFunctionMap::Use use;
        const char* label;
    };
    // All rows share code 4 and the same names, so labels differ only through the arguments. Kinds
    // 4 and 5 get an event index, the others kNoEvent.
    const auto use = [](std::int32_t kind, std::int32_t holder, std::int32_t button, std::int16_t reserved,
                        std::int16_t two) {
        CWIFunctionMap::Use u;
        u.mapKind = kind;
        u.code = 4;
        u.holderId = holder;
        u.buttonId = button;
        u.holderName = "Main";
        u.buttonName = "Up";
        u.reserved = reserved;
        u.twoLevel = two;
        u.eventIndex = kind >= 4 ? 2 : CWIFunctionMap::kNoEvent;
        return u;
    };
    // The -1 is true as in a VARIANT_BOOL. For kind 3 it turns "Code 4" into "Code 4&5", since a
    // two-level item also uses the next code. With holder 0 and a property id for the button, the
    // button name appears only when reserved is set. Kinds 4 and 5 show no code but end in the
    // event's name, and kind 4 leaves out the button name too.
    const std::vector<Row> rows = {
        {use(1, 1, 3, 0, 0), "Code 4 - Main - Up"},
        {use(3, 1, 3, 0, -1), "Code 4&5 - Main - Up"},
        {use(3, 1, 3, 0, 0), "Code 4 - Main - Up"},
        {use(1, 0, kPropPanelLightSensorChannelCode, 0, 0), "Code 4 - Main"},
        {use(1, 0, kPropPanelLightSensorChannelCode, -1, 0), "Code 4 - Main - Up"},
        {use(4, 0, 0, 0, 0), "Main (Button Press)"},
        {use(5, 1, 3, 0, 0), "Main - Up (Button Press)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(CWIFunctionMap(row.use).GetLabel(), row.label);
    }
    CWIFunctionMap noEvent(use(1, 1, 3, 0, 0));
    // Actions belong to an event, so an item without one refuses the action: 0 is returned and the
    // list stays empty.
    EXPECT_EQ(noEvent.AddAction(1), 0);
    EXPECT_TRUE(noEvent.GetActions().empty());
    // Map kinds end at 5, so 6 is the first value beyond the range.
    EXPECT_EQ(CWIFunctionMap::KindOfMapKind(6), CWIBase::kNone);
}

TEST(WorkspaceItemsTest, PopupPagesFindTheirGroupFolderByExactName)
{
    CWIPanel panel(1);
    auto popups = std::make_unique<CWIFolder>("Popup Pages", &panel, CWIFolder::kPopupPages);
    // The plain pointer is taken before the move. It stays valid because the panel then owns the
    // folder.
    CWIFolder* folder = popups.get();
    panel.AddChild(std::move(popups));
    auto group = std::make_unique<CWIFolder>("Menus", folder, CWIFolder::kPopupGroup);
    CWIFolder* menus = group.get();
    folder->AddChild(std::move(group));
    // The four pages cover a matching group, one that differs in case, one with no such folder and
    // none at all. Only the first finds the group folder; the others fall back to the general
    // popup folder.
    CWIPopupPage grouped("A", 600), otherCase("B", 601), missing("C", 602), none("D", 603);
    grouped.SetGroup("Menus");
    otherCase.SetGroup("menus");
    missing.SetGroup("Nowhere");
    EXPECT_EQ(panel.FindFolderFor(&grouped), menus);
    EXPECT_EQ(panel.FindFolderFor(&otherCase), folder);
    EXPECT_EQ(panel.FindFolderFor(&missing), folder);
    EXPECT_EQ(panel.FindFolderFor(&none), folder);
    // A popup page inside a group folder knows its panel.
    menus->AddChild(std::make_unique<CWIPopupPage>("E", 604));
    // The page sits two folders below the panel, so its id has to be found by going up through the
    // parents. The page checked next has no parent and gives 0.
    EXPECT_EQ(static_cast<CWIPopupPage*>(menus->GetChildren().front().get())->GetPanelId(), 1);
    EXPECT_EQ(none.GetPanelId(), 0);
}

}  // namespace
