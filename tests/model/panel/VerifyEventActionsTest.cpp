// The event-action verification of a whole project, its result lists as
// arrays of texts, and the rebuild of the maps derived from the objects.
#include "StoredPagesFixture.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelButtonMaps.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PanelEventMaps.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQXCodeMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PanelTest;

namespace {

// Anything but an array of texts, or a null array, gives an empty list, so a wrong result shows up
// as a failed comparison against the expected texts and not as a bad access.
std::vector<std::string> Lines(const VARIANT& v)
{
    std::vector<std::string> lines;
    if (v.vt() != (VT_ARRAY | VT_BSTR) || !v.parray()) return lines;
    for (std::size_t i = 0; i < v.parray()->ElementCount(); ++i) lines.push_back(v.parray()->At(i).bstrVal());
    return lines;
}

// Adds popup pages, held in memory with their buttons, to the stored-pages fixture, which brings
// the manager, the panel and the page helpers that the tests below share.
class VerifyEventActionsTest : public StoredPagesFixture {
protected:
    // The list entry comes first because its id is the one the popup page is then added under. The
    // type is set on the page only when it differs from 1, the default of AddPopupEntry as well.
    std::int32_t LoadedPopup(const std::string& name, std::int32_t type = 1)
    {
        const std::int32_t id = AddPopupEntry(*panel, name, type);
        auto made = std::make_unique<CQ7PopupPage>(panel);
        made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        if (type != 1) EXPECT_EQ(made->SetPopupType(VARIANT::I2(static_cast<std::int16_t>(type))), S_OK);
        EXPECT_EQ(S_OK, panel->AddPopupPage(&made, id));
        return id;
    }
    // The popup page must already be loaded under popupId, since the pointer is used without a
    // check. The returned pointer is a plain one for further setup; the owning pointer goes to
    // AddButton.
    CQ7Button* AddPopupButton(std::int32_t popupId, std::int32_t buttonId)
    {
        CQ7PopupPage* popup = nullptr;
        panel->GetPopupPage(popupId, &popup);
        auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
        CQ7Button* raw = b.get();
        EXPECT_EQ(popup->AddButton(&b, buttonId, CQ7Page::kAddLoad), S_OK);
        return raw;
    }
    std::vector<std::string> Warnings() { return panel->ResultLists().Warnings(); }
};

}  // namespace

// Four holders each yield exactly one record, in the order pages first, popup page last. Besides
// the records themselves, the test pins down that a new run starts from empty lists and does not
// add to the old ones.
TEST_F(VerifyEventActionsTest, RecordsFollowTheWalkOrderAndRepeat)
{
    // The creation order matters: expected lists the holders in this same order.
    const std::int32_t broken = LoadedPage("Broken");
    const std::int32_t good = LoadedPage("Good");
    const std::int32_t stored = LoadedPage("Stored");
    const std::int32_t popup = LoadedPopup("Menu");
    // A page whose own flip names a deleted page: one record, its buttons unseen.
    AddAction(PageOf(broken)->GetActionContainer(), 0, 5, 1, "Gone");
    AddAction(AddButton(broken, 1)->GetActionContainer(), 2, 5, 1, "Gone");
    // A button with a valid flip, then one with an invalid flip at (12, 40).
    AddAction(AddButton(good, 1)->GetActionContainer(), 2, 5, 1, "Broken");
    // This is the only button with a position, so 12 and 40 must turn up in its record, while the
    // others show 0,0.
    CQ7Button* bad = AddButton(good, 3);
    bad->SetLeft(VARIANT::I2(12));
    bad->SetTop(VARIANT::I2(40));
    AddAction(bad->GetActionContainer(), 2, 5, 3, "Nowhere");
    // A page only in the project store: loaded for the check.
    AddAction(AddButton(stored, 2)->GetActionContainer(), 2, 3, 1, "Menu");  // a standard popup: no window
    Store(stored);
    // A popup page's own container takes no part; its buttons do.
    AddAction(AddPopupButton(popup, 4)->GetActionContainer(), 2, 5, 3, "__anything");  // valid
    AddAction(AddPopupButton(popup, 5)->GetActionContainer(), 2, 5, 3, "Good");       // a page, not a popup
    // An entry left by some earlier step; the run has to remove it, which the check on Errors() in
    // the loop confirms.
    panel->ResultLists().AddError("1,0,0,Old,0,0,0, from a conversion");

    // The fields begin with holder id, button id, 0 and holder name, followed by left, top, 1 and
    // the message. Button id 0 in the first record means that the page's own action was at fault.
    // Good's valid button 1 and Menu's valid button 4 have no record.
    const std::vector<std::string> expected = {
        std::to_string(broken) + ",0,0,Broken,0,0,1,Invalid Action(s) Located.",
        std::to_string(good) + ",3,0,Good,12,40,1,Invalid Page Flip Located.",
        std::to_string(stored) + ",2,0,Stored,0,0,1,Invalid Page Flip Located.",
        std::to_string(popup) + ",5,0,Menu,0,0,1,Invalid Action(s) Located.",
    };
    // The second round would show eight records if the warnings were not cleared at the start of a
    // run.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // The 1 says that something invalid was found and is no count: four records still give 1.
        EXPECT_EQ(manager.VerifyEventActions(panelId), 1);
        EXPECT_EQ(Warnings(), expected);
        EXPECT_TRUE(panel->ResultLists().Errors().empty());
    }
    // An unknown panel runs nothing.
    EXPECT_EQ(manager.VerifyEventActions(panelId + 50), S_FALSE);
}

// The counterpart to the test above: with valid targets the result is 0 and the warning list stays
// empty.
TEST_F(VerifyEventActionsTest, ValidProjectsAndEmptyProjectsGiveNoRecord)
{
    const std::int32_t page = LoadedPage("Home");
    AddAction(AddButton(page, 1)->GetActionContainer(), 2, 5, 1, "home");  // letter case ignored
    // The type decides here. The launcher's action has the same numbers 2, 3, 1 as the one aimed
    // at Menu in the test above, but Menu was of type 1 and gave a record, while App is of type 3
    // and gives none.
    LoadedPopup("App", 3);
    CQ7Button* launcher = AddButton(page, 2);
    AddAction(launcher->GetActionContainer(), 2, 3, 1, "App");
    EXPECT_EQ(panel->VerifyEventActions(), 0);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});

    // Without any page or popup page the progress has no step to divide by.
    CQ7Panel empty(nullptr);
    EXPECT_EQ(empty.VerifyEventActions(), 0);
}

// Three external buttons carry the same invalid action, so the map they sit in and their override
// setting alone decide who gets a record.
TEST_F(VerifyEventActionsTest, ExternalButtonsOfPageMapsCountOnlyWhenTheyOverride)
{
    // The property is set only for an overriding button; the others keep whatever a new button
    // starts with. The plain pointer is released from its owner because the map's AddButton is
    // called with one.
    auto button = [&](std::int32_t id, bool override) {
        auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
        b->CQ7DMBase::SetID(id);
        if (override) b->SetProperty(kPropButtonOverrideGlobalSettings, VARIANT::Bool(true));
        return b.release();
    };
    // Holder id 0 stands for the global map, and 7 for a page's map. Both the id and the map's
    // name return in the records below.
    auto globalMap = std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 0, "Template");
    CQ7Button* global = button(1, false);
    ASSERT_EQ(globalMap->AddButton(global), S_OK);
    auto pageMap = std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 7, "Page Seven");
    // Shares id 1 with the global button but does not override it, so its own action must be
    // passed over.
    CQ7Button* follows = button(1, false);
    CQ7Button* overrides = button(2, true);
    ASSERT_EQ(pageMap->AddButton(follows), S_OK);
    ASSERT_EQ(pageMap->AddButton(overrides), S_OK);
    ASSERT_EQ(panel->AddExternalButtonMap(std::move(globalMap)), S_OK);
    ASSERT_EQ(panel->AddExternalButtonMap(std::move(pageMap)), S_OK);
    for (CQ7Button* b : {global, follows, overrides}) {
        // Stops the test here if a button has no container, before AddAction is given a null
        // pointer.
        ASSERT_NE(b->GetActionContainer(), nullptr);
        AddAction(b->GetActionContainer(), 2, 5, 1, "Nowhere");
    }
    EXPECT_EQ(panel->VerifyEventActions(), 1);
    // A record starting "7,1" would mean that the button without the override had been checked.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"0,1,0,Template,0,0,1,Invalid Action Located.",
                                                    "7,2,0,Page Seven,0,0,1,Invalid Action Located."}));
}

// Each list is delivered on its own: a filled one becomes an array of texts, an empty one leaves
// the caller's value alone, and S_FALSE is returned only when both are empty.
TEST_F(VerifyEventActionsTest, ResultListsAsArraysOfTexts)
{
    struct Row {
        const char* what;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
        HRESULT result;
    };
    // The comma and the space after the hex escapes also end them; a hex digit in that place would
    // be read as part of the escape.
    const std::string high = "1,0,0,Caf\xE9,0,0,0,\x80 ok";  // bytes above 127 travel unchanged
    const Row rows[] = {
        {"both empty", {}, {}, S_FALSE},
        {"warnings only", {}, {"1,0,0,A,0,0,1,w"}, S_OK},
        {"errors only", {high, "2,0,0,B,0,0,0,e"}, {}, S_OK},
        {"both", {"e"}, {"w1", "w2"}, S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The lists live on the panel and would carry over from row to row.
        panel->ResultLists().Clear();
        for (const std::string& e : row.errors) panel->ResultLists().AddError(e);
        for (const std::string& w : row.warnings) panel->ResultLists().AddWarning(w);
        // Two different marker values, so that mixed-up outputs would be noticed as well.
        VARIANT errors = VARIANT::I4(99);  // untouched when its list is empty
        VARIANT warnings = VARIANT::I4(98);
        EXPECT_EQ(manager.GetResultLists(panelId, &errors, &warnings), row.result);
        if (row.errors.empty()) EXPECT_EQ(errors.lVal(), 99);
        else EXPECT_EQ(Lines(errors), row.errors);
        if (row.warnings.empty()) EXPECT_EQ(warnings.lVal(), 98);
        else EXPECT_EQ(Lines(warnings), row.warnings);
    }
    VARIANT one;
    // Both outputs are required: a null in either place is refused even though the other is
    // usable.
    EXPECT_EQ(panel->GetResultLists(&one, nullptr), E_INVALIDARG);
    EXPECT_EQ(panel->GetResultLists(nullptr, &one), E_INVALIDARG);
}

namespace {

// Writes the five code-map lists as one text so that two states compare with a single ==. Port 1,
// code 15 on button 1 of page 4 reads "1:15@4/1 ". The bar after each list keeps the kinds apart,
// so an entry that moves from channel to address changes the text. Order within a list counts too.
std::string CodeMapText(CQ7DocManager& manager, std::int32_t panelId)
{
    std::string s;
    using Getter = HRESULT (CQ7DocManager::*)(std::int32_t, std::vector<CQXCodeMap>*) const;
    const Getter getters[] = {&CQ7DocManager::GetChannelCodeMaps, &CQ7DocManager::GetAddressCodeMaps,
                              &CQ7DocManager::GetLevelCodeMaps, &CQ7DocManager::GetStringCodeMaps,
                              &CQ7DocManager::GetCommandCodeMaps};
    for (Getter get : getters) {
        // A fresh list per getter, so no entries leak into the next section. The getter's result
        // is not looked at, and a list left empty simply writes nothing before its bar.
        std::vector<CQXCodeMap> list;
        (manager.*get)(panelId, &list);
        for (const CQXCodeMap& m : list)
            s += std::to_string(m.Port()) + ":" + std::to_string(m.Code()) + "@" + std::to_string(m.PageId()) + "/" +
                 std::to_string(m.ButtonId()) + " ";
        s += "| ";
    }
    return s;
}

// Does the same for the event maps of kinds 3 and 5, as "kind:holder/button/event/item=target ".
// The filter accepts every entry, and Find is given only keys that Keys has just returned for the
// same kind, hence no null check.
std::string EventMapText(const CQ7PanelEventMaps& maps)
{
    std::string s;
    for (std::int32_t kind : {3, 5})
        for (const CQ8EventMapKey& k : maps.Keys(kind, [](const CQ8EventMap&) { return true; }))
            s += std::to_string(kind) + ":" + std::to_string(k.holderId) + "/" + std::to_string(k.buttonId) + "/" +
                 std::to_string(k.eventIndex) + "/" + std::to_string(k.itemId) + "=" +
                 maps.Find(kind, k)->Target() + " ";
    return s;
}

}  // namespace

// Takes the maps as the edits left them, rebuilds them from the objects and expects the same
// texts. A difference means that the edits and the rebuild disagree on what belongs in the maps.
TEST_F(VerifyEventActionsTest, RebuildingTheMapsGivesWhatTheEditsFiled)
{
    const std::int32_t second = LoadedPage("Second");
    const std::int32_t popup = LoadedPopup("Menu");
    // Button id 1 exists on three holders, so entries can be told apart only if the holder id is
    // kept correctly.
    AddPopupButton(popup, 1);
    AddButton(pageId, 1);
    AddButton(pageId, 2);
    AddButton(second, 1);
    // Many edits through commands: codes of every kind on several holders.
    struct Edit {
        std::int32_t page;
        std::int32_t button;
        std::int32_t property;
        std::int32_t value;
    };
    // The rows run in order and build on each other. Button 1 of the first page gets port 1 and
    // code 11, then code 15, so "1:15" must remain and ":11@" must be gone.
    const Edit edits[] = {
        {pageId, 1, kPropButtonChannelPort, 1}, {pageId, 1, kPropButtonChannelCode, 11},
        {pageId, 2, kPropButtonChannelPort, 2}, {pageId, 2, kPropButtonChannelCode, 12},
        {pageId, 2, kPropButtonAddressPort, 1}, {pageId, 2, kPropButtonAddressCode, 5},
        {second, 1, kPropButtonLevelPort, 1},   {second, 1, kPropButtonLevelCode, 3},
        {popup, 1, kPropButtonChannelPort, 3},  {popup, 1, kPropButtonChannelCode, 40},
        {pageId, 1, kPropButtonChannelCode, 15},  // a change replaces the entry
        {second, 1, kPropButtonChannelCode, 0},   // code 0: no entry whatever the port
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(std::to_string(e.page) + "/" + std::to_string(e.button) + " " + std::to_string(e.property));
        // A popup page is addressed through its own id on the command, with the page id left at 0.
        const std::int32_t page = e.page == popup ? 0 : e.page;
        auto command = MakeCommand(CT_Button, CA_SetValue, panelId, page, e.button, 0, e.property, VARIANT::I4(e.value));
        if (e.page == popup) command->SetPopupPageID(popup);
        ASSERT_EQ(Execute(std::move(command)), S_OK);
    }
    // These two actions fill the event maps, one from a button and one from a page's own
    // container, so that the comparison has something to compare.
    AddAction(Button(1)->GetActionContainer(), 2, 5, 1, "Second");
    AddAction(PageOf(second)->GetActionContainer(), 0, 5, 3, "Menu");
    // A reserved code of the panel itself is not derived from an object.
    ASSERT_EQ(panel->AddCodeMap(9, 99, 0, 0, CQ7Panel::CodeMapChannel, "", "", 0, 1), S_OK);

    const std::string codes = CodeMapText(manager, panelId);
    const std::string events = EventMapText(panel->EventMaps());
    // These checks come before the rebuild because two empty texts would also be equal.
    ASSERT_NE(codes.find("1:15@" + std::to_string(pageId) + "/1"), std::string::npos);
    ASSERT_NE(codes.find("3:40@" + std::to_string(popup) + "/1"), std::string::npos);
    ASSERT_NE(codes.find("9:99@0/0"), std::string::npos);
    EXPECT_EQ(codes.find(":11@"), std::string::npos);
    ASSERT_NE(events.find("=Second"), std::string::npos);

    // Resets the modified state, so that the flag tested below can be put down to the rebuild.
    panel->MarkSaved();
    ASSERT_EQ(manager.RebuildFunctionMaps(panelId), S_OK);
    EXPECT_EQ(CodeMapText(manager, panelId), codes);
    EXPECT_EQ(EventMapText(panel->EventMaps()), events);
    EXPECT_EQ(panel->GetModifiedFlag(), VARIANT_TRUE);
    EXPECT_EQ(manager.RebuildFontReferences(panelId), S_OK);
    EXPECT_EQ(manager.RebuildFunctionMaps(panelId + 50), S_FALSE);
}

// ResolveReference has to put the addressed page or popup page on the command, reading the page
// from the store when it is not in memory. Command types that do not concern a page's contents get
// S_FALSE.
TEST_F(VerifyEventActionsTest, CommandsOnWhatAPageHoldsLoadThePageFirst)
{
    const std::int32_t stored = LoadedPage("Stored");
    AddButton(stored, 1);
    Store(stored);
    const std::int32_t popup = LoadedPopup("Menu");
    struct Row {
        std::int32_t type;
        bool popupTarget;
        HRESULT expected;
    };
    const Row rows[] = {{CT_Button, false, S_OK},      {CT_State, false, S_OK},      {CT_EventAction, false, S_OK},
                        {CT_BitmapEntry, true, S_OK},   {CT_MultiButton, true, S_OK}, {CT_Panel, false, S_FALSE},
                        {CT_Palette, false, S_FALSE}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        // An earlier row has loaded the page again; storing it once more makes each row that
        // targets it start with the page out of memory.
        if (!r.popupTarget && PageOf(stored) != nullptr) Store(stored);
        CQ8Command command;
        command.SetType(r.type);
        if (r.popupTarget)
            command.SetPopupPageID(popup);
        else
            command.SetPageID(stored);
        EXPECT_EQ(panel->ResolveReference(&command), r.expected);
        // Rows that expect S_FALSE have no holder to look at.
        if (r.expected != S_OK) continue;
        if (r.popupTarget) {
            CQ7PopupPage* held = nullptr;
            command.GetPopupPage(&held);
            // The popup page was in memory all along, so this covers finding it and not loading
            // it.
            EXPECT_NE(held, nullptr);
        } else {
            CQ7Page* held = nullptr;
            command.GetPage(&held);
            ASSERT_NE(held, nullptr);
            // The same pointer, not just an equal page: the command must refer to the object the
            // panel itself holds, or edits would go to a stray copy.
            EXPECT_EQ(held, PageOf(stored));  // read from the project store
        }
    }
    // An external-button holder is no page.
    CQ8Command external;
    // CT_Button resolved for an ordinary page above, so the S_FALSE here is due to the id alone.
    external.SetType(CT_Button);
    external.SetPageID(1002);
    EXPECT_EQ(panel->ResolveReference(&external), S_FALSE);
}

// Two buttons with equal drag settings differ only in their holder, and after a rebuild only the
// one on the ordinary page may be listed.
TEST_F(VerifyEventActionsTest, RebuiltDropMapsLeaveOutDraggablesOnPopupPages)
{
    // The group is created before any button names it.
    auto group = MakeCommand(CT_DropGroup, CA_Create, panelId, 0, 0, 0, kPropDropGroupName, VARIANT::Bstr("Pads"));
    ASSERT_EQ(Execute(std::move(group)), S_OK);
    const std::int32_t popup = LoadedPopup("Menu");
    for (CQ7Button* button : {AddButton(pageId, 1), AddPopupButton(popup, 1)}) {
        ASSERT_EQ(button->SetProperty(kPropButtonDragDropType, VARIANT::I2(1)), S_OK);
        ASSERT_EQ(button->SetProperty(kPropButtonDropGroup, VARIANT::Bstr("Pads")), S_OK);
    }
    // A button of type 2 on the same ordinary page; the count of one below also shows that it
    // stays out of the list.
    CQ7Button* target = AddButton(pageId, 2);
    ASSERT_EQ(target->SetProperty(kPropButtonDragDropType, VARIANT::I2(2)), S_OK);
    ASSERT_EQ(panel->RebuildFunctionMaps(), S_OK);
    std::vector<CQ8ButtonDropGroupMap> draggables;
    ASSERT_EQ(panel->ButtonServiceObject()->ButtonMaps().GetDropGroupMaps(&draggables), S_OK);
    // Must hold before front() is called, which is undefined on an empty vector.
    ASSERT_EQ(draggables.size(), 1u);
    // Both candidates have button id 1, so the page id is what tells them apart.
    EXPECT_EQ(draggables.front().pageId, pageId);
}
