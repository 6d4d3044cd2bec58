// The panel's external-button maps: the template and the page copies, their
// lookups by id and holder id, removal, the frame values, the merging of
// saved buttons and the property sets on external buttons.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/panel/CQ8EventMap.h"

#include "tests/model/command/TestUndoModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {


// Fixture that talks to a panel directly, with no document manager. Buttons are built against the
// panel's services and stay in made until a map takes them over, so each button has one owner at
// any time.
class ExternalButtonsTest : public testing::Test {
protected:
    // Returns a borrowed pointer; made keeps the button until Map moves it into a map. A button
    // that is passed to no map lives until the end of the test, as the saved one in the undo test
    // does.
    CQ7Button* Button(std::int32_t id, std::int32_t buttonClass, bool disabled = false)
    {
        auto b = std::make_unique<CQ7Button>(panel.ButtonServices());
        EXPECT_EQ(b->ChangeType(VARIANT::I2(12)), S_OK);
        // The qualified call picks the base class's SetID, even if a derived class overrides or
        // hides it.
        b->CQ7DMBase::SetID(id);
        EXPECT_EQ(b->SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(buttonClass))), S_OK);
        b->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
        EXPECT_EQ(b->SetProperty(kPropButtonDisabled, VARIANT::Bool(disabled)), S_OK);
        made.push_back(std::move(b));
        return made.back().get();
    }
    // Builds a map from buttons made earlier and moves their ownership from the fixture to the
    // map. The id may be a page's map id, 0 for the template, or a holder id such as 1002.
    std::unique_ptr<CQ7ExternalButtonMap> Map(std::int32_t id, const std::vector<CQ7Button*>& buttons)
    {
        auto map = std::make_unique<CQ7ExternalButtonMap>(panel.ButtonServices(), id, "Map " + std::to_string(id));
        for (CQ7Button* b : buttons) {
            // The release comes before AddButton so that made no longer deletes a button the map
            // now holds. The slot stays in the vector as a null pointer, which does no harm to
            // later calls of Button, because they append.
            for (auto& owned : made)
                if (owned.get() == b) owned.release();
            EXPECT_EQ(map->AddButton(b), S_OK);
        }
        return map;
    }
    // The template with buttons 1 (class 1), 2 (class 2) and 3 (class 0),
    // all enabled.
    void AddTemplate()
    {
        // An ASSERT that fails in this helper returns from the helper and not from the test, so
        // the test body goes on without a template.
        ASSERT_EQ(panel.AddExternalButtonMap(Map(0, {Button(1, 1), Button(2, 2), Button(3, 0)})),
                  S_OK);
    }
    // Accepts a map id or a holder id: Find(5, 1) and Find(1007, 1) give the same button. A failed
    // lookup is reported as a test failure and gives null, which Flag tolerates but a direct call
    // through the pointer does not.
    CQ7Button* Find(std::int32_t mapId, std::int32_t buttonId)
    {
        CQ7Button* b = nullptr;
        EXPECT_EQ(panel.GetExternalButton(mapId, buttonId, &b), S_OK);
        return b;
    }
    // Gives true when the property was read, is a boolean and is VARIANT_TRUE. A null button, a
    // failed read and another value type all give false, just as a false flag does.
    static bool Flag(const CQ7Button* b, std::int32_t propertyId)
    {
        VARIANT v;
        return b && b->GetProperty(propertyId, &v, 0) == S_OK && v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE;
    }
    // Sends one property set straight to the external-button handler, past the panel's dispatcher.
    // The holder id travels as the command's page id. The defaults make a valid button command, so
    // a refusal test changes just the argument it is about.
    HRESULT Set(std::int32_t holderId, std::int32_t buttonId, std::int32_t propertyId, const VARIANT& value,
                std::int32_t action = CA_SetValue, std::int32_t type = CT_Button, const std::string& text = "")
    {
        CQ8Command c;
        c.SetType(type);
        c.SetAction(action);
        c.SetPageID(holderId);
        c.SetButtonID(buttonId);
        VARIANT v(value);
        c.SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &v));
        // The command is marked as not undoable, so these tests look at the effect on the buttons
        // alone.
        c.SetUndoable(VARIANT_FALSE);
        // Without text the command's text is left unset; a set that switches the override on then
        // carries no saved settings to apply.
        if (!text.empty()) c.SetText(VARIANT::Bstr(text));
        return panel.ExecuteExternalButtonCommand(&c);
    }

    // Declared before made, so it is destroyed after it: leftover buttons go while the panel whose
    // services they were given still exists.
    CQ7Panel panel{nullptr};
    std::vector<std::unique_ptr<CQ7Button>> made;  // buttons not yet in a map
};

}  // namespace

// A holder id is 1002 plus the map id, so 1007 names map 5 and 1002 names the template, map 0. The
// copy is requested by holder id and then found under both forms.
TEST_F(ExternalButtonsTest, TemplateCopiesAndHolderIds)
{
    EXPECT_FALSE(panel.HasExternalButtons());
    EXPECT_EQ(panel.CopyExternalButtonTemplate(1007, "Five"), S_FALSE);  // no template
    EXPECT_FALSE(panel.HasExternalButtons());
    EXPECT_EQ(panel.AddExternalButtonMap(nullptr), S_FALSE);

    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(1007, "Five"), S_OK);
    EXPECT_TRUE(panel.HasExternalButtons());
    // Both lookups must give the same object; two maps with equal contents would not pass.
    CQ7ExternalButtonMap* byId = nullptr;
    CQ7ExternalButtonMap* byHolder = nullptr;
    ASSERT_EQ(panel.GetExternalButtonMap(5, &byId), S_OK);
    ASSERT_EQ(panel.GetExternalButtonMap(1007, &byHolder), S_OK);
    EXPECT_EQ(byId, byHolder);
    EXPECT_EQ(byId->GetName(), "Five");
    EXPECT_EQ(byId->GetHolderID(), 1007);
    CQ7ExternalButtonMap* templateMap = nullptr;
    ASSERT_EQ(panel.GetExternalButtonMap(1002, &templateMap), S_OK);
    EXPECT_EQ(templateMap->GetMapID(), 0);
    EXPECT_TRUE(panel.HasExternalButtonMap(0) && panel.HasExternalButtonMap(1002) && panel.HasExternalButtonMap(1007));
    // No copy was made for page 6, and the template does not stand in for it.
    EXPECT_FALSE(panel.HasExternalButtonMap(6));

    // The copy holds new buttons of the same ids and data, held by the copy.
    for (std::int32_t id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        CQ7Button* original = Find(0, id);
        CQ7Button* copy = Find(1007, id);
        ASSERT_TRUE(original && copy);
        EXPECT_NE(original, copy);
        // The copy is compared with its original and not with fixed values, so the check holds
        // whatever the defaults of the button type are.
        EXPECT_EQ(Flag(copy, kPropButtonDisabled), Flag(original, kPropButtonDisabled));
        EXPECT_EQ(copy->GetAddressPortNumber(), original->GetAddressPortNumber());
        EXPECT_EQ(copy->GetHolder(), byId);
    }
    CQ7Button* none = nullptr;
    // A missing button in an existing map and a missing map both answer S_FALSE.
    EXPECT_EQ(panel.GetExternalButton(5, 9, &none), S_FALSE);
    EXPECT_EQ(panel.GetExternalButton(8, 1, &none), S_FALSE);
    // The out pointer starts at a known map so that the next lines can show that a failed lookup
    // leaves it unwritten.
    CQ7ExternalButtonMap* untouched = templateMap;
    EXPECT_EQ(panel.GetExternalButtonMap(8, &untouched), S_FALSE);
    EXPECT_EQ(untouched, templateMap);

    // The template cannot be renamed, nor can a map that does not exist; a page's copy can, here
    // through its holder id.
    EXPECT_EQ(panel.SetExternalButtonMapName(0, "x"), S_FALSE);
    EXPECT_EQ(panel.SetExternalButtonMapName(8, "x"), S_FALSE);
    EXPECT_EQ(panel.SetExternalButtonMapName(1007, "Renamed"), S_OK);
    EXPECT_EQ(byId->GetName(), "Renamed");
}

// Adding does not refuse a second map with the same id, so one page can have several maps. The
// list starts as 3, 3, 4, 3; removing 1005, which is 1002 + 3, leaves 4, 3.
TEST_F(ExternalButtonsTest, RemovingThePageMaps)
{
    EXPECT_EQ(panel.RemoveExternalButtonMap(3), S_FALSE);
    EXPECT_EQ(panel.RemoveAllExternalButtonMaps(), S_FALSE);
    for (std::int32_t id : {3, 3, 4, 3}) ASSERT_EQ(panel.AddExternalButtonMap(Map(id, {Button(id * 10, 1)})), S_OK);
    // The first run of maps of page 3 goes; the later map of page 3 stays.
    EXPECT_EQ(panel.RemoveExternalButtonMap(1005), S_OK);
    CQ7ExternalButtonMap* four = nullptr;
    ASSERT_EQ(panel.GetExternalButtonMap(4, &four), S_OK);
    CQ7ExternalButtonMap* three = nullptr;
    ASSERT_EQ(panel.GetExternalButtonMap(3, &three), S_OK);
    EXPECT_EQ(panel.RemoveExternalButtonMap(4), S_OK);
    // The second removal finds no map 4 and says so with S_FALSE, while the remaining map 3 is not
    // affected.
    EXPECT_EQ(panel.RemoveExternalButtonMap(4), S_FALSE);
    EXPECT_TRUE(panel.HasExternalButtonMap(3));
    // S_OK means that something was removed; a panel with no maps answers S_FALSE, as the next
    // call shows.
    EXPECT_EQ(panel.RemoveAllExternalButtonMaps(), S_OK);
    EXPECT_FALSE(panel.HasExternalButtons());
    EXPECT_EQ(panel.RemoveAllExternalButtonMaps(), S_FALSE);
}

TEST_F(ExternalButtonsTest, FrameValues)
{
    VARIANT v;
    EXPECT_EQ(panel.GetExtButtonFrameImage(nullptr), S_FALSE);
    ASSERT_EQ(panel.GetExtButtonFrameImage(&v), S_OK);
    EXPECT_EQ(v.bstrVal(), "");
    // The longest accepted text has 259 characters. One more, or a value that is not a string, is
    // refused and leaves the stored text as it was, which the read below confirms.
    EXPECT_EQ(panel.SetExtButtonFrameImage(VARIANT::Bstr(std::string(259, 'f'))), S_OK);
    EXPECT_EQ(panel.SetExtButtonFrameImage(VARIANT::Bstr(std::string(260, 'g'))), S_FALSE);
    EXPECT_EQ(panel.SetExtButtonFrameImage(VARIANT::I2(1)), S_FALSE);
    panel.GetExtButtonFrameImage(&v);
    EXPECT_EQ(v.bstrVal(), std::string(259, 'f'));

    using Setter = HRESULT (CQ7Panel::*)(const VARIANT&);
    using Getter = HRESULT (CQ7Panel::*)(VARIANT*) const;
    // The four numeric values share one contract, so each row pairs a setter with its getter and
    // the loop runs the same checks on both.
    const struct {
        Setter set;
        Getter get;
    } rows[] = {
        {&CQ7Panel::SetExtButtonFrameLeft, &CQ7Panel::GetExtButtonFrameLeft},
        {&CQ7Panel::SetExtButtonFrameTop, &CQ7Panel::GetExtButtonFrameTop},
        {&CQ7Panel::SetExtButtonFrameWidth, &CQ7Panel::GetExtButtonFrameWidth},
        {&CQ7Panel::SetExtButtonFrameHeight, &CQ7Panel::GetExtButtonFrameHeight},
    };
    // The values run -40, 960, 1960, 2960. Each row expects 0 before its own set, so a setter that
    // wrote a later row's value would show up there.
    std::int16_t n = -40;
    for (const auto& r : rows) {
        SCOPED_TRACE(n);
        ASSERT_EQ((panel.*r.get)(&v), S_OK);
        EXPECT_EQ(v.vt(), VT_I2);
        EXPECT_EQ(v.iVal(), 0);
        EXPECT_EQ((panel.*r.set)(VARIANT::I2(n)), S_OK);  // no range check
        // The setter takes VT_I2 alone: a VT_I4 is refused even though 5 would fit, and the
        // earlier value stays.
        EXPECT_EQ((panel.*r.set)(VARIANT::I4(5)), S_FALSE);
        (panel.*r.get)(&v);
        EXPECT_EQ(v.iVal(), n);
        EXPECT_EQ((panel.*r.get)(nullptr), S_FALSE);
        n = static_cast<std::int16_t>(n + 1000);
    }
}

TEST_F(ExternalButtonsTest, MergeIntoAPageMapTakesOverridingButtonsOnly)
{
    std::vector<CQ7ExternalButtonMap*> none;
    EXPECT_EQ(panel.MergeExternalButtonMaps(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(panel.MergeExternalButtonMaps(&none, 0), S_FALSE);  // the panel has no maps
    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(5, "Five"), S_OK);
    // The destination's flag is made true first, so that the false from the saved button can be
    // seen to win.
    Find(5, 1)->SetProperty(kPropButtonInputFunctionality, VARIANT::Bool(true));

    // Saved page buttons: 1 overrides, 2 follows the template, 3 has class 0,
    // 4 has no partner.
    CQ7Button* one = Button(1, 1, true);
    one->SetProperty(kPropButtonOverrideGlobalSettings, VARIANT::Bool(true));
    one->SetProperty(kPropButtonInputFunctionality, VARIANT::Bool(false));
    // Gets no override flag, so its disabled state must not reach the copy of page 5.
    CQ7Button* two = Button(2, 2, true);
    CQ7Button* three = Button(3, 0, true);
    // The flag is set here too, which leaves class 0 as the reason why this button is skipped.
    three->SetProperty(kPropButtonOverrideGlobalSettings, VARIANT::Bool(true));
    CQ7Button* four = Button(4, 1, true);
    four->SetProperty(kPropButtonOverrideGlobalSettings, VARIANT::Bool(true));
    // The map owns the saved buttons, while sources just points to it. It stays alive to the end
    // of the test, so one can still be read after the merge.
    auto saved = Map(5, {one, two, three, four});
    std::vector<CQ7ExternalButtonMap*> sources{saved.get()};
    ASSERT_EQ(panel.MergeExternalButtonMaps(&sources, 0), S_OK);

    EXPECT_TRUE(Flag(Find(5, 1), kPropButtonDisabled));
    EXPECT_TRUE(Flag(Find(5, 1), kPropButtonOverrideGlobalSettings));
    EXPECT_FALSE(Flag(Find(5, 1), kPropButtonInputFunctionality));  // false in the source wins
    EXPECT_FALSE(Flag(one, kPropButtonInputFunctionality));        // the source keeps its own
    EXPECT_FALSE(Flag(Find(5, 2), kPropButtonDisabled));
    EXPECT_FALSE(Flag(Find(5, 3), kPropButtonDisabled));
    CQ7Button* absent = nullptr;
    // A saved button without a partner in the destination map is dropped and not added.
    EXPECT_EQ(panel.GetExternalButton(5, 4, &absent), S_FALSE);
    EXPECT_FALSE(Flag(Find(0, 1), kPropButtonDisabled));  // the template is not touched
}

TEST_F(ExternalButtonsTest, MergeIntoTheTemplateReachesFollowingCopies)
{
    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(5, "Five"), S_OK);
    ASSERT_EQ(panel.CopyExternalButtonTemplate(6, "Six"), S_OK);
    // Copy 6 takes its own settings and copy 5 does not, so one merge shows both outcomes.
    Find(6, 1)->SetProperty(kPropButtonOverrideGlobalSettings, VARIANT::Bool(true));
    Find(6, 1)->SetProperty(kPropButtonDisabled, VARIANT::Bool(false));
    // A destination flag that is false stays false.
    Find(0, 1)->SetProperty(kPropButtonInputFunctionality, VARIANT::Bool(false));

    CQ7Button* one = Button(1, 1, true);
    one->SetProperty(kPropButtonInputFunctionality, VARIANT::Bool(true));
    // The saved map carries the holder id 1002 and not 0, and still has to land in the template.
    auto saved = Map(1002, {one});
    std::vector<CQ7ExternalButtonMap*> sources{saved.get()};
    ASSERT_EQ(panel.MergeExternalButtonMaps(&sources, 0), S_OK);
    EXPECT_TRUE(Flag(Find(0, 1), kPropButtonDisabled));
    // Here the destination is false and the source true; in the page-map test it is the other way
    // round. The flag ends false in both cases.
    EXPECT_FALSE(Flag(Find(0, 1), kPropButtonInputFunctionality));
    EXPECT_TRUE(Flag(Find(5, 1), kPropButtonDisabled));
    EXPECT_FALSE(Flag(Find(6, 1), kPropButtonDisabled));
    EXPECT_TRUE(Flag(one, kPropButtonInputFunctionality));
}

TEST_F(ExternalButtonsTest, PropertySetsOnExternalButtons)
{
    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(5, "Five"), S_OK);
    ASSERT_EQ(panel.CopyExternalButtonTemplate(6, "Six"), S_OK);

    // Refusals.
    EXPECT_EQ(panel.ExecuteExternalButtonCommand(nullptr), S_FALSE);
    // 1001 lies below 1002, the lowest holder id, so it names no map.
    EXPECT_EQ(Set(1001, 1, kPropButtonDisabled, VARIANT::Bool(true)), S_FALSE);
    EXPECT_EQ(Set(1007, 0, kPropButtonDisabled, VARIANT::Bool(true)), S_FALSE);
    EXPECT_EQ(Set(1007, 1, kPropButtonDisabled, VARIANT::Bool(true), CA_Create), S_FALSE);
    EXPECT_EQ(Set(1007, 1, kPropButtonDisabled, VARIANT::Bool(true), CA_SetValue, CT_State), S_FALSE);
    // The map exists but has no button 9.
    EXPECT_EQ(Set(1007, 9, kPropButtonDisabled, VARIANT::Bool(true)), S_FALSE);
    // A page's copy that follows the template takes nothing but the flag.
    EXPECT_EQ(Set(1007, 1, kPropButtonDisabled, VARIANT::Bool(true)), S_FALSE);
    EXPECT_FALSE(Flag(Find(5, 1), kPropButtonDisabled));
    // The order matters: the override flag has to be on before the copy accepts the next set.
    ASSERT_EQ(Set(1008, 1, kPropButtonOverrideGlobalSettings, VARIANT::Bool(true)), S_OK);
    ASSERT_EQ(Set(1008, 1, kPropButtonInputFunctionality, VARIANT::Bool(false)), S_OK);

    // The template's change reaches the copies that follow it.
    ASSERT_EQ(Set(1002, 1, kPropButtonDisabled, VARIANT::Bool(true)), S_OK);
    EXPECT_TRUE(Flag(Find(0, 1), kPropButtonDisabled));
    EXPECT_TRUE(Flag(Find(5, 1), kPropButtonDisabled));
    EXPECT_FALSE(Flag(Find(6, 1), kPropButtonDisabled));

    // Following the template again replaces the copy by a fresh one.
    ASSERT_EQ(Set(1008, 1, kPropButtonOverrideGlobalSettings, VARIANT::Bool(false)), S_OK);
    // The button is looked up again because the set replaced it; a pointer taken earlier would
    // refer to the old one.
    CQ7Button* after = Find(6, 1);
    ASSERT_TRUE(after);
    EXPECT_TRUE(Flag(after, kPropButtonDisabled));
    EXPECT_FALSE(Flag(after, kPropButtonOverrideGlobalSettings));
    // The copy's own false from before does not survive; the value now equals the template's.
    EXPECT_EQ(Flag(after, kPropButtonInputFunctionality), Flag(Find(0, 1), kPropButtonInputFunctionality));
}

TEST_F(ExternalButtonsTest, FollowingTheTemplateAgainDropsTheCopysPageFlipsAndLaunches)
{
    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(5, "Five"), S_OK);
    // The copy needs its own settings before the later switch back to false can replace it.
    ASSERT_EQ(Set(1007, 1, kPropButtonOverrideGlobalSettings, VARIANT::Bool(true)), S_OK);
    Q8DataModel::CQ8ActionContainer* actions = Find(5, 1)->GetActionContainer();
    ASSERT_NE(actions, nullptr);
    Q8DataModel::CQ8ActionList* list = nullptr;
    ASSERT_EQ(actions->GetActionList(2, &list), S_OK);
    for (const auto& [type, code, target] :
         std::vector<std::tuple<std::int32_t, std::int32_t, std::string>>{{5, 0x748, "Main"}, {3, 0x74d, "Clock"}}) {
        std::unique_ptr<Q8DataModel::CQ8Action> a;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(type, &a), S_OK);
        a->SetProperty(Q8DataModel::ActionTypeToPropertyId(type), VARIANT::Bstr(target));
        a->SetProperty(code, VARIANT::I2(1));
        // The plain pointer is taken before the move, which leaves the unique_ptr empty; the
        // registration below still needs the action.
        Q8DataModel::CQ8Action* raw = a.get();
        std::int32_t item = -1;
        ASSERT_EQ(list->AddAction(std::move(a), &item, false), S_OK);
        actions->RegisterActionTarget(raw, 2);
    }
    // Counts the event map entries of one kind that belong to button 1 of holder 1007, so entries
    // of other buttons cannot affect the result.
    auto held = [&](std::int32_t kind) {
        return panel.EventMaps()
            .Keys(kind, [](const CQ8EventMap& e) { return e.HolderId() == 1007 && e.ButtonId() == 1; })
            .size();
    };
    // Both entries are proved to exist first; otherwise the zeros at the end would say nothing.
    ASSERT_EQ(held(CQ8EventMap::kPageFlip), 1u);
    ASSERT_EQ(held(CQ8EventMap::kLaunch), 1u);
    // The copy's own actions go with it when the template's button replaces it.
    ASSERT_EQ(Set(1007, 1, kPropButtonOverrideGlobalSettings, VARIANT::Bool(false)), S_OK);
    EXPECT_EQ(held(CQ8EventMap::kPageFlip), 0u);
    EXPECT_EQ(held(CQ8EventMap::kLaunch), 0u);
}

TEST_F(ExternalButtonsTest, CodeMapsNameExternalHolders)
{
    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(5, "Five"), S_OK);
    CQ7Button* key = Find(5, 2);
    ASSERT_TRUE(key);
    // Port and code are set on the button itself. The override command that follows is what files
    // them in the panel's code maps.
    key->SetProperty(0x32c, VARIANT::I4(2));  // channel port
    key->SetProperty(0x32d, VARIANT::I4(40));  // channel code
    // Taking its own settings files the copy's codes under its holder.
    ASSERT_EQ(Set(1007, 2, kPropButtonOverrideGlobalSettings, VARIANT::Bool(true)), S_OK);
    std::vector<CQXCodeMap> channels;
    ASSERT_EQ(panel.GetChannelCodeMaps(&channels), S_OK);
    // One entry is expected, although the template and the copy hold three buttons each: the one
    // for key 2 of holder 1007.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].PageId(), 1007);
    EXPECT_EQ(channels[0].ButtonId(), 2);
    EXPECT_EQ(channels[0].Code(), 40);
    EXPECT_EQ(channels[0].PageName(), "Five [External Controls]");
    EXPECT_EQ(channels[0].ButtonName(), "Key 2");
    std::string name;
    // The template's holder name is built like a page copy's, from the map's name and the same
    // suffix. 1009 would be map 7, which does not exist.
    EXPECT_EQ(panel.GetHolderName(1002, &name), S_OK);
    EXPECT_EQ(name, "Map 0 [External Controls]");
    EXPECT_EQ(panel.GetHolderName(1009, &name), S_FALSE);
}

TEST_F(ExternalButtonsTest, OverrideUndoReadsTheSavedSettings)
{
    // The undo of switching the override off carries the button's own
    // settings: root, page (its type item first), button.
    UndoTest::CTestTransport transport;
    panel.SetTransport(&transport);
    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(5, "Five"), S_OK);
    // The saved button is disabled and the template's is enabled, so a disabled copy can have got
    // that state from the text alone.
    CQ7Button* saved = Button(1, 1, true);
    CQ7DataModelItem root(0x101);
    auto* page = new CQ7DataModelItem(0x201);
    root.AddChild(page);
    VARIANT pageType = VARIANT::Bstr("page");
    page->AddChild(new CQ7DataModelItem(0x203, &pageType));
    auto* item = new CQ7DataModelItem(0x301);
    page->AddChild(item);
    ASSERT_EQ(saved->WriteButtonData(item, 0, 1, 0, 0, 0), S_OK);
    const std::string text = UndoTest::TreeToText(root);

    ASSERT_EQ(Set(1007, 1, kPropButtonOverrideGlobalSettings, VARIANT::Bool(true), CA_SetValue, CT_Button, text), S_OK);
    EXPECT_TRUE(Flag(Find(5, 1), kPropButtonDisabled));
    EXPECT_TRUE(Flag(Find(5, 1), kPropButtonOverrideGlobalSettings));
    // A text that does not parse is the answer; the flag is set all the same.
    ASSERT_EQ(Set(1007, 2, kPropButtonOverrideGlobalSettings, VARIANT::Bool(true), CA_SetValue, CT_Button, "(broken"),
              E_FAIL);
    EXPECT_TRUE(Flag(Find(5, 2), kPropButtonOverrideGlobalSettings));
    // The transport is a local that dies before the fixture's panel, so the panel must let go of
    // it first.
    panel.SetTransport(nullptr);
}

// Here the command goes through ExecuteCommand, which has to recognise 1002 in the page id as a
// holder; no page with that id exists in the panel.
TEST_F(ExternalButtonsTest, ThePanelsDispatcherHandsHolderCommandsToTheMaps)
{
    AddTemplate();
    CQ8Command c;
    c.SetType(CT_Button);
    c.SetAction(CA_SetValue);
    c.SetPageID(1002);
    c.SetButtonID(2);
    VARIANT v(VARIANT::Bool(true));
    c.SetDataItem(std::make_unique<CQ7DataModelItem>(kPropButtonDisabled, &v));
    c.SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(panel.ExecuteCommand(&c), S_OK);
    EXPECT_TRUE(Flag(Find(0, 2), kPropButtonDisabled));
}

TEST_F(ExternalButtonsTest, ClosingThePanelReleasesTheMaps)
{
    AddTemplate();
    ASSERT_EQ(panel.CopyExternalButtonTemplate(5, "Five"), S_OK);
    ASSERT_TRUE(panel.HasExternalButtons());
    panel.ReleaseContents();
    EXPECT_FALSE(panel.HasExternalButtons());
    CQ7ExternalButtonMap* map = nullptr;
    // Accepts any answer but S_OK, since all that matters is that the template is gone as well.
    EXPECT_NE(panel.GetExternalButtonMap(0, &map), S_OK);
}
