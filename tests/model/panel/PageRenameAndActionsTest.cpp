// Page commands run end to end through the document manager: renaming a
// page (the name rules refuse with their codes and change nothing; an
// accepted name carries the panel's power-up and idle page along, and one
// undo step takes all of it back), and event-action commands that reach the
// action containers of a page and of a button.
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include "PanelExecuteFixture.h"
#include "tests/model/command/TestUndoModel.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"

#include <gtest/gtest.h>

using namespace PanelTest;

namespace {


CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT v = VARIANT())
{
    auto* child = new CQ7DataModelItem(id, &v);
    EXPECT_EQ(parent->AddChild(child), S_OK);
    return child;
}

std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t panelId,
                                    std::int32_t pageId = 0, std::int32_t propertyId = 0,
                                    const VARIANT& value = VARIANT(), std::int32_t buttonId = 0)
{
    return MakeCommand(type, action, panelId, pageId, buttonId, 0, propertyId, value);
}

class PageRenameAndActionsTest : public PanelExecuteFixture {
protected:
    PageRenameAndActionsTest()
    {
        OpenPanel(&transport);
        AddMainPage();
        AddPageEntry(*panel, "Other");
        AddPopupEntry(*panel, "Menu", 1);
        EXPECT_EQ(S_OK, panel->SetPowerUpPage(VARIANT::Bstr("Main")));
        EXPECT_EQ(S_OK, panel->SetIdlePage(VARIANT::Bstr("main")));
    }

    std::string EntryName()
    {
        std::string name;
        panel->GetPageFileInfo(pageId, &name, nullptr, nullptr);
        return name;
    }
    // The page's name, its list entry, the power-up page and the idle page.
    std::string State()
    {
        return Page()->Name() + "|" + EntryName() + "|" + panel->PowerUpPageText() + "|" + panel->IdlePageText();
    }
    HRESULT Rename(const VARIANT& name, std::int32_t* stored)
    {
        auto c = Command(CT_Page, CA_SetValue, panelId, pageId, kPropPageName, name);
        const HRESULT hr = manager.Execute(c.get());
        c->GetResult(stored);
        return hr;
    }
    // Undo snapshots make the round trip through its tree texts.
    UndoTest::CTestTransport transport;
};

}  // namespace

TEST_F(PageRenameAndActionsTest, NameRulesRefuseWithTheirCodes)
{
    const std::string before = State();
    struct Row {
        const char* what;
        VARIANT name;
        std::uint32_t code;
    };
    const Row rows[] = {
        {"empty", VARIANT::Bstr(""), 0xF000086A},
        {"longer than 128", VARIANT::Bstr(std::string(129, 'p')), 0xF000086A},
        {"leading blank", VARIANT::Bstr(" Main2"), 0xF0000815},
        {"leading double underscore", VARIANT::Bstr("__Main"), 0xF0000823},
        {"reserved device name", VARIANT::Bstr("CON"), 0xF0000831},
        {"colon", VARIANT::Bstr("Ma:in"), 0xF0000813},
        {"slash", VARIANT::Bstr("Ma/in"), 0xF0000813},
        {"another page, other case", VARIANT::Bstr("OTHER"), 0xF000080B},
        {"a popup page", VARIANT::Bstr("menu"), 0xF000080B},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::int32_t stored = 0;
        Rename(r.name, &stored);
        EXPECT_EQ(static_cast<std::uint32_t>(stored), r.code);
        EXPECT_EQ(State(), before);
    }
    // 128 characters are accepted.
    std::int32_t stored = -1;
    ASSERT_EQ(S_OK, Rename(VARIANT::Bstr(std::string(128, 'p')), &stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(Page()->Name(), std::string(128, 'p'));
}

TEST_F(PageRenameAndActionsTest, OneUndoStepTakesTheNameAndItsFollowersBack)
{
    const std::string before = State();
    ASSERT_EQ(before, "Main|Main|Main|main");
    std::int32_t stored = -1;
    ASSERT_EQ(S_OK, Rename(VARIANT::Bstr("Home"), &stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(State(), "Home|Home|Home|Home");
    EXPECT_EQ(Page()->FileName(), "Home.xml");

    // A refused rename leaves no step of its own.
    Rename(VARIANT::Bstr("Other"), &stored);
    EXPECT_EQ(static_cast<std::uint32_t>(stored), 0xF000080Bu);

    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(State(), before);
    ASSERT_EQ(S_OK, Step(CA_Redo));
    EXPECT_EQ(State(), "Home|Home|Home|Home");
    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(State(), before);
    // The one step was the only one: nothing more to undo.
    EXPECT_NE(S_OK, Step(CA_Undo));
    EXPECT_EQ(State(), before);
}

TEST_F(PageRenameAndActionsTest, TheExternalButtonsOfThePageFollowItsName)
{
    auto templateMap = std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 0, "");
    ASSERT_EQ(S_OK, panel->AddExternalButtonMap(std::move(templateMap)));
    ASSERT_EQ(S_OK, panel->CopyExternalButtonTemplate(pageId, "Main"));
    CQ7ExternalButtonMap* map = nullptr;
    ASSERT_EQ(S_OK, panel->GetExternalButtonMap(pageId, &map));
    std::int32_t stored = -1;
    ASSERT_EQ(S_OK, Rename(VARIANT::Bstr("Home"), &stored));
    EXPECT_EQ(map->GetName(), "Home");
    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(map->GetName(), "Main");
}

TEST_F(PageRenameAndActionsTest, FollowersOfOtherNamesStay)
{
    ASSERT_EQ(S_OK, panel->SetIdlePage(VARIANT::Bstr("Other")));
    std::int32_t stored = -1;
    ASSERT_EQ(S_OK, Rename(VARIANT::Bstr("Home"), &stored));
    EXPECT_EQ(State(), "Home|Home|Home|Other");
    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(State(), "Main|Main|Main|Other");
}

namespace {

// The texts and ports of the actions of one event, in item-id order.
std::string Actions(Q8DataModel::CQ8ActionContainer* container, std::int32_t eventIndex)
{
    Q8DataModel::CQ8ActionList* list = nullptr;
    if (!container || container->GetActionList(eventIndex, &list) != S_OK) return "no list";
    std::string s;
    for (std::int32_t id = 0; id < 8; ++id) {
        Q8DataModel::CQ8Action* a = nullptr;
        if (list->GetAction(id, &a) != S_OK) continue;
        s += std::to_string(id) + "=" + a->GetTextValue() + ":" + std::to_string(a->GetPortValue()) + ";";
    }
    return s;
}

}  // namespace

TEST_F(PageRenameAndActionsTest, EventActionCommandsReachThePageAndItsButtons)
{
    Q8DataModel::CQ8ActionContainer* pageActions = Page()->GetActionContainer();
    ASSERT_NE(pageActions, nullptr);
    auto create = Command(CT_EventAction, CA_Create, panelId, pageId, 0x710);
    Add(create->DataItem(), 0x742, VARIANT::Bstr("PLAY"));
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    EXPECT_EQ(Actions(pageActions, 0), "0=PLAY:1;");
    auto port = Q8DataModel::CreateActionCommand(CA_SetValue, 0x710, panelId, pageId, 0, 0);
    Add(port->DataItem(), 0x747, VARIANT::I4(50));
    ASSERT_EQ(S_OK, manager.Execute(port.get()));
    EXPECT_EQ(Actions(pageActions, 0), "0=PLAY:50;");

    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(Actions(pageActions, 0), "0=PLAY:1;");
    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(Actions(pageActions, 0), "");
    ASSERT_EQ(S_OK, Step(CA_Redo));
    EXPECT_EQ(Actions(pageActions, 0), "0=PLAY:1;");
    ASSERT_EQ(S_OK, Step(CA_Redo));
    EXPECT_EQ(Actions(pageActions, 0), "0=PLAY:50;");

    // A button's press event, and a clear of it that one undo takes back.
    auto button = Command(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(button.get()));
    CQ7Button* b = nullptr;
    ASSERT_EQ(S_OK, Page()->GetButton(button->ButtonID(), &b));
    auto press = Command(CT_EventAction, CA_Create, panelId, pageId, 0x712, VARIANT(), button->ButtonID());
    Add(press->DataItem(), 0x741, VARIANT::Bstr("hello"));
    ASSERT_EQ(S_OK, manager.Execute(press.get()));
    EXPECT_EQ(Actions(b->GetActionContainer(), 2), "0=hello:1;");
    auto clear = Command(CT_EventAction, CA_Destroy, panelId, pageId, 0x712, VARIANT(), button->ButtonID());
    ASSERT_EQ(S_OK, manager.Execute(clear.get()));
    EXPECT_EQ(Actions(b->GetActionContainer(), 2), "");
    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(Actions(b->GetActionContainer(), 2), "0=hello:1;");
    EXPECT_EQ(Actions(pageActions, 0), "0=PLAY:50;");
}

TEST_F(PageRenameAndActionsTest, ARemovedButtonTakesItsActionCodesAlong)
{
    auto button = Command(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(button.get()));
    const std::int32_t id = button->ButtonID();
    auto press = Command(CT_EventAction, CA_Create, panelId, pageId, 0x712, VARIANT(), id);
    Add(press->DataItem(), 0x741, VARIANT::Bstr("hello"));
    ASSERT_EQ(S_OK, manager.Execute(press.get()));
    auto play = Command(CT_EventAction, CA_Create, panelId, pageId, 0x712, VARIANT(), id);
    Add(play->DataItem(), 0x742, VARIANT::Bstr("PLAY"));
    ASSERT_EQ(S_OK, manager.Execute(play.get()));
    // A port set files the action under its port.
    for (std::int32_t item : {0, 1}) {
        auto port = Q8DataModel::CreateActionCommand(CA_SetValue, 0x712, panelId, pageId, id, item);
        Add(port->DataItem(), 0x747, VARIANT::I4(7));
        ASSERT_EQ(S_OK, manager.Execute(port.get()));
    }
    auto entriesOf = [&](bool command) {
        std::vector<CQXCodeMap> entries;
        if (command)
            panel->GetCommandCodeMaps(&entries);
        else
            panel->GetStringCodeMaps(&entries);
        std::size_t n = 0;
        for (const CQXCodeMap& e : entries)
            if (e.PageId() == pageId && e.ButtonId() == id) ++n;
        return n;
    };
    ASSERT_EQ(entriesOf(false), 1u);
    ASSERT_EQ(entriesOf(true), 1u);

    // The entries name actions that go with the button.
    auto destroy = Command(CT_Button, CA_Destroy, panelId, pageId, 0, VARIANT(), id);
    ASSERT_EQ(S_OK, manager.Execute(destroy.get()));
    EXPECT_EQ(entriesOf(false), 0u);
    EXPECT_EQ(entriesOf(true), 0u);
    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(entriesOf(false), 1u);
    EXPECT_EQ(entriesOf(true), 1u);
}
