// Button and state commands on a real panel and page, run end to end through
// the document manager: the panel's button services reach the page's
// buttons and states, each command's item tree is compared before, after its
// undo and after its redo, and the setters that file panel maps keep them in
// step through undo and redo.
#include "model/docmanager/CQ7DocManager.h"

#include "tests/model/command/TestUndoModel.h"
#include "PanelExecuteFixture.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTargets.h"
#include "model/command/CommandTypes.h"
#include "model/hosts/IUndoTargetAccess.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "tests/model/resources/TreeFiles.h"
#include "support/MemoryClipboard.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace PanelTest;
using UndoTest::CTestTransport;
using UndoTest::TextToTree;
using UndoTest::TreeToText;
using RavlinTestSupport::MemoryClipboard;

namespace {


// The tree text of the test transport, parsed back as well: the snapshots of
// undo records and the clipboard texts make the round trip.
class CRoundTripTransport : public CTestTransport {
public:
    // Bad arguments give E_INVALIDARG, while text that does not parse leaves a null tree and gives
    // E_FAIL. The tree is assigned in both outcomes of the parse, so a caller's earlier tree does
    // not survive a failed one.
    HRESULT ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t) override
    {
        if (!text || !tree || text->vt() != VT_BSTR) return E_INVALIDARG;
        *tree = TextToTree(text->bstrVal());
        return *tree ? S_OK : E_FAIL;
    }
};

// Wraps state numbers as a zero-based VT_I4 array; the move command below uses one for the states
// to move and another for their destination.
VARIANT Numbers(const std::vector<std::int32_t>& numbers)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) array->At(i) = VARIANT::I4(numbers[i]);
    return VARIANT::Array(std::move(*array));
}

// Drives commands through the manager on one panel with one main page. The helpers build commands
// aimed at that page, make labelled buttons and turn a button or a page's own state into text, so
// a test can compare whole trees before and after Undo and Redo instead of checking single values.
class ButtonServicesExecuteTest : public PanelExecuteFixture {
protected:
    ButtonServicesExecuteTest()
    {
        // The panel is opened first because the main page is added to it. The transport is a
        // member and so is fully built before this body runs.
        OpenPanel(&transport);
        AddMainPage();
        const std::string folder = tmp.File("clip"), version = "5.0";
        EXPECT_EQ(S_OK, RegisterModelClipboardFormats(&folder, &version));
    }
    // The registration is made by a free function and outlasts the fixture unless it is reset
    // here, which would let one test's formats reach the next.
    ~ButtonServicesExecuteTest() override { ResetModelClipboardFormats(); }

    // Fills in the panel and main page ids for the caller. Ids left at 0 mean that the command
    // names no button or state, which the resolver takes as aiming at the page's own state in the
    // case of a state command. Commands for a popup page have to clear the page id afterwards.
    std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT(), std::int32_t buttonId = 0,
                                        std::int32_t stateId = 0)
    {
        return MakeCommand(type, action, panelId, pageId, buttonId, stateId, propertyId, value);
    }

    // Undo and redo run as recorded panel commands here.
    HRESULT Step(std::int32_t action)
    {
        // Names only the panel: which record is undone or redone depends on what ran last, so a
        // test must not run another recorded command between its own command and this step.
        auto c = MakeCommand(CT_Panel, action, panelId);
        return manager.Execute(c.get());
    }
    HRESULT Undo() { return Step(CA_Undo); }
    HRESULT Redo() { return Step(CA_Redo); }

    // A button made through Execute, multi-state (type 1) with its two states
    // when asked for, each state labelled with its number (text X offset).
    std::int32_t MakeButton(bool multiState)
    {
        auto create = Command(CT_Button, CA_Create);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        // The id is known only after Execute, which writes it into the command.
        const std::int32_t id = create->ButtonID();
        if (multiState) {
            // Property 0x304 is the button type. Setting it to 1 allows more than two states,
            // which the tests that create a third state depend on.
            auto type = Command(CT_Button, CA_SetValue, 0x304, VARIANT::I2(1), id);
            EXPECT_EQ(S_OK, manager.Execute(type.get()));
        }
        // Runs for both kinds of button, as a general button has two states as well. The labels
        // then equal the state numbers, so a list such as {2, 3} later shows that state 1 went and
        // the others moved up.
        for (std::int32_t n = 1; n <= 2; ++n) Label(id, n, n);
        return id;
    }
    // The text X offset serves as a marker that travels with a state when its number changes. The
    // value goes through an int16, so labels have to stay within that range.
    void Label(std::int32_t buttonId, std::int32_t stateNumber, std::int32_t label)
    {
        auto set = Command(CT_State, CA_SetValue, kPropStateTextXOffset, VARIANT::I2(static_cast<std::int16_t>(label)),
                           buttonId, stateNumber);
        EXPECT_EQ(S_OK, manager.Execute(set.get()));
        // Execute can return S_OK although the step itself was refused; the outcome of the step is
        // kept in the command, so both are checked. The reserved channel test below shows the two
        // differing.
        EXPECT_EQ(0, Result(*set));
    }
    // The button's item tree with its states as the project stores it (the
    // values that differ from their defaults), as text.
    std::string ButtonTree(std::int32_t id)
    {
        CQ7Button* b = Button(id);
        // A removed button gives a fixed text in place of a null access, so a comparison against
        // an earlier tree fails with a readable message.
        if (!b) return "<none>";
        CQ7DataModelItem item(kPropButtonButton);
        EXPECT_EQ(S_OK, b->WriteButtonData(&item, 2, 1, -1, 0, 0));
        return TreeToText(item);
    }
    // Undo brings back the tree before the command, redo the tree after it.
    void UndoAndRedo(const std::string& before, const std::string& after, const std::function<std::string()>& tree)
    {
        // Needs the command under test to be the last one recorded, and leaves it redone. The
        // ASSERT macros return only from this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(before, tree());
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(after, tree());
    }
    // A loaded popup page with its list entry.
    void AddPopup(const std::string& name, std::int32_t* popupId, CQ7PopupPage** popup)
    {
        *popupId = AddPopupEntry(*panel, name);
        // The raw pointer is taken before AddPopupPage, which gets the address of the owning
        // pointer; afterwards that pointer can no longer be relied on to reach the page.
        auto made = std::make_unique<CQ7PopupPage>(panel);
        made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        *popup = made.get();
        ASSERT_EQ(S_OK, panel->AddPopupPage(&made, *popupId));
    }
    // Copies the button's state and replaces the popup page's own state
    // with it through Execute.
    void ReplacePopupState(std::int32_t buttonId, std::int32_t stateNumber, std::int32_t popupId)
    {
        auto copy = Command(CT_State, CA_Copy, kPropStateState, VARIANT(), buttonId, stateNumber);
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));
        auto replace = Command(CT_State, CA_Replace, kPropStateState, VARIANT());
        // The command was built with the main page's id. It is cleared so that the popup page is
        // the only holder named, and with no button or state id the popup's own state becomes the
        // target.
        replace->SetPageID(0);
        replace->SetPopupPageID(popupId);
        ASSERT_EQ(S_OK, manager.Execute(replace.get()));
        EXPECT_EQ(0, Result(*replace));
    }
    std::string OwnStateTree()
    {
        // The same kind of text as the button's tree, but for the state that belongs to the main
        // page itself, so undo can be compared in the same way.
        CQ7DataModelItem item(kPropStateState);
        EXPECT_EQ(S_OK, Page()->GetOwnState()->WriteStateData(&item, 2));
        return TreeToText(item);
    }

    CRoundTripTransport transport;
    MemoryClipboard clipboard;
};

}  // namespace

TEST_F(ButtonServicesExecuteTest, PanelServicesReachPagesButtonsAndStates)
{
    // Expects one services object to be shared: the page, the page's own state, a button made
    // later and the state on that button must all point back to this same address, not to an equal
    // copy.
    IQ7ButtonPanel* services = panel->ButtonServices();
    ASSERT_NE(nullptr, services);
    EXPECT_EQ(panel, services->GetPanelObject());
    EXPECT_EQ(panelId, services->GetPanelID());
    EXPECT_EQ(services, Page()->ButtonPanel());
    EXPECT_EQ(services, Page()->GetOwnState()->Panel());
    EXPECT_NE(nullptr, GetUndoTargetAccess());

    const std::int32_t id = MakeButton(false);
    ASSERT_NE(nullptr, Button(id));
    EXPECT_EQ(services, Button(id)->GetPanel());
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, Button(id)->GetState(1, &state));
    EXPECT_EQ(services, state->Panel());

    // A page made without the panel takes the services when it is added.
    const std::int32_t otherId = AddPageEntry(*panel, "Other");
    // Built without a panel, so it has no services until AddPage supplies them. The raw pointer is
    // kept because the owning pointer is handed to the panel.
    auto loose = std::make_unique<CQ7Page>();
    loose->SetName(VARIANT::Bstr("Other"), VARIANT_FALSE);
    CQ7Page* raw = loose.get();
    ASSERT_EQ(S_OK, panel->AddPage(&loose, otherId));
    EXPECT_EQ(services, raw->ButtonPanel());
}

TEST_F(ButtonServicesExecuteTest, StateCommandsUndoAndRedoToTheSameTrees)
{
    // Each row builds its command only after the button exists, as the button's id is not known
    // when the table is made. The labels after the command show which states remain, in which
    // order, and which one a new state was copied from.
    struct Row {
        const char* name;
        std::function<std::unique_ptr<CQ8Command>(std::int32_t button)> make;
        std::vector<std::int32_t> labelsAfter;
    };
    // A state created without a source takes over the label of the last one, giving 1, 2, 3, 3. To
    // create from a chosen state, the value holds the source in its high word and the place in its
    // low word: (1 << 16) | 2 copies state 1 to place 2 and gives 1, 1, 2, 3.
    const std::vector<Row> rows = {
        {"create after the last state", [&](std::int32_t b) { return Command(CT_State, CA_Create, kPropStateState, VARIANT(), b); },
         {1, 2, 3, 3}},
        {"create a copy of state 1 at 2",
         [&](std::int32_t b) { return Command(CT_State, CA_Create, kPropStateNumber, VARIANT::I4((1 << 16) | 2), b); },
         {1, 1, 2, 3}},
        {"remove state 2", [&](std::int32_t b) { return Command(CT_State, CA_Destroy, kPropStateState, VARIANT(), b, 2); },
         {1, 3}},
        {"cut state 1", [&](std::int32_t b) { return Command(CT_State, CA_Cut, kPropStateState, VARIANT(), b, 1); },
         {2, 3}},
        {"set a state property",
         [&](std::int32_t b) { return Command(CT_State, CA_SetValue, kPropStateTextXOffset, VARIANT::I2(9), b, 3); },
         {1, 2, 9}},
        {"move state 1 to the end",
         [&](std::int32_t b) {
             // The command's value holds the states to move and the value list holds the place to
             // put them before. With three states, place 4 is just past the last, so moving state
             // 1 there gives 2, 3, 1.
             auto c = Command(CT_State, CA_Move, kPropStateNumber, Numbers({1}), b);
             c->SetValueList(Numbers({4}));
             return c;
         },
         {2, 3, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh button for each row, so the effect of one command does not alter the starting
        // labels of the next.
        const std::int32_t id = MakeButton(true);
        auto third = Command(CT_State, CA_Create, kPropStateState, VARIANT(), id);
        ASSERT_EQ(S_OK, manager.Execute(third.get()));
        // The created state arrives with a copied label and needs its own, otherwise it could not
        // be told apart from state 2.
        Label(id, 3, 3);
        ASSERT_EQ((std::vector<std::int32_t>{1, 2, 3}), Labels(id));

        const std::string before = ButtonTree(id);
        auto command = row.make(id);
        ASSERT_EQ(S_OK, manager.Execute(command.get()));
        EXPECT_EQ(0, Result(*command));
        EXPECT_EQ(row.labelsAfter, Labels(id));
        const std::string after = ButtonTree(id);
        // Without this check a command that did nothing would pass the undo and redo comparisons,
        // because both trees would be equal.
        EXPECT_NE(before, after);

        ASSERT_NO_FATAL_FAILURE(UndoAndRedo(before, after, [&] { return ButtonTree(id); }));
        // The helper ends with the command redone. One more undo shows that the redo left a record
        // that can itself be undone.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(before, ButtonTree(id));
    }
}

TEST_F(ButtonServicesExecuteTest, CopyThenPasteAndInsertStatesUndoAndRedo)
{
    // A paste over state 1 replaces it; an insert at 1 puts the copy before it.
    struct Row {
        std::int32_t action;
        std::vector<std::int32_t> labelsAfter;
    };
    // State 2 is the one copied in both passes. From labels 1, 2, the paste at place 1 gives 2, 2
    // with the count unchanged, and the insert at place 1 gives 2, 1, 2.
    for (const Row& row : {Row{CA_Paste, {2, 2}}, Row{CA_Insert, {2, 1, 2}}}) {
        SCOPED_TRACE(row.action);
        const std::int32_t id = MakeButton(true);
        auto copy = Command(CT_State, CA_Copy, kPropStateState, VARIANT(), id, 2);
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));
        EXPECT_EQ(0, Result(*copy));
        const std::string before = ButtonTree(id);
        // The place goes in the value as a state number, and the command carries no state id. Undo
        // afterwards has to take back this step and leave the button as it was after the copy.
        auto paste = Command(CT_State, row.action, kPropStateNumber, VARIANT::I4(1), id);
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));
        EXPECT_EQ(row.labelsAfter, Labels(id));
        const std::string after = ButtonTree(id);
        ASSERT_NO_FATAL_FAILURE(UndoAndRedo(before, after, [&] { return ButtonTree(id); }));
    }
}

// Checks only the lookup that precedes a command; none of these commands is executed, so state 2
// is still there for the later cases although several of them are destroy commands.
TEST_F(ButtonServicesExecuteTest, StateTargetsResolveOnTheButtonAndOnThePage)
{
    const std::int32_t id = MakeButton(true);
    CQ7State* second = nullptr;
    ASSERT_EQ(S_OK, Button(id)->GetState(2, &second));

    // By number on the button; a stale pointer is dropped.
    auto byNumber = Command(CT_State, CA_Destroy, kPropStateState, VARIANT(), id, 2);
    CommandTargets targets;
    EXPECT_EQ(S_OK, manager.ResolveCommandTargets(byNumber.get(), &targets));
    EXPECT_EQ(second, targets.state);
    // A state that never belonged to the button. A carried pointer is not ignored in favour of the
    // number: although state 2 exists, the result is S_FALSE with no state, so the command cannot
    // hit a state the caller did not mean.
    CQ7State stray;
    auto stale = Command(CT_State, CA_Destroy, kPropStateState, VARIANT(), id, 2);
    stale->SetState(&stray);
    EXPECT_EQ(S_FALSE, manager.ResolveCommandTargets(stale.get(), &targets));
    EXPECT_EQ(nullptr, targets.state);
    auto missing = Command(CT_State, CA_Destroy, kPropStateState, VARIANT(), id, 7);
    EXPECT_EQ(S_FALSE, manager.ResolveCommandTargets(missing.get(), &targets));
    // A state of a button that is gone is not taken for the page's own.
    auto gone = Command(CT_State, CA_SetValue, kPropStateFillColor, VARIANT::Bstr("#10203040"), 77, 1);
    // Button id 77 is named but does not exist. If the lookup fell back to the page here, a
    // command meant for a lost button would recolour the page itself.
    EXPECT_NE(S_OK, manager.ResolveCommandTargets(gone.get(), &targets));
    EXPECT_EQ(nullptr, targets.state);

    // Without a button a state step aims at the page's own state.
    auto own = Command(CT_State, CA_SetValue, kPropStateFillColor, VARIANT::Bstr("#10203040"));
    EXPECT_EQ(S_OK, manager.ResolveCommandTargets(own.get(), &targets));
    EXPECT_EQ(Page()->GetOwnState(), targets.state);

    // A step that names only its page takes the previous step's button and
    // the state on it.
    manager.SetCommand(byNumber.get());
    // Carries a panel and a page but no button or state id, so what it resolves to can only come
    // from the command set on the manager just before.
    auto follow = std::make_unique<CQ8Command>();
    follow->SetType(CT_PreviousButtonState);
    follow->SetAction(CA_SetValue);
    follow->SetPanelID(panelId);
    follow->SetPageID(pageId);
    VARIANT v = VARIANT::I2(4);
    follow->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropStateTextXOffset, &v));
    EXPECT_EQ(S_OK, manager.ResolveCommandTargets(follow.get(), &targets));
    // The lookup also rewrites the type: the "previous button state" form becomes a plain state
    // command once its button and state are known.
    EXPECT_EQ(CT_State, targets.type);
    EXPECT_EQ(Button(id), targets.button);
    EXPECT_EQ(second, targets.state);
    // The command is a local of this test and is destroyed before the fixture's manager, so it is
    // detached first.
    manager.SetCommand(nullptr);
}

TEST_F(ButtonServicesExecuteTest, OwnStateSetUndoesAndRedoes)
{
    // The page's own state named by the page alone, and by the command the
    // page generates for it (state pointer, state number 0).
    for (bool generated : {false, true}) {
        SCOPED_TRACE(generated ? "generated" : "by ids");
        // The two passes share one page, and the first leaves its colour in place after the redo.
        // Using the same colour twice would make the second command change nothing and fail the
        // comparison of the trees.
        const std::string colour = generated ? "#101010FF" : "#202020FF";
        std::unique_ptr<CQ8Command> set;
        if (generated) {
            CQ8Command* raw = nullptr;
            ASSERT_EQ(S_OK, Page()->CreateStateSetCommand(kPropStateFillColor, VARIANT::Bstr(colour),
                                                          Page()->GetOwnState(), &raw));
            // The page hands back a raw pointer that the caller has to own, so it goes straight
            // into the unique pointer.
            set.reset(raw);
            // Set here because the pass goes on to undo the command, which needs a recorded step.
            set->SetUndoable(VARIANT_TRUE);
        } else {
            set = Command(CT_State, CA_SetValue, kPropStateFillColor, VARIANT::Bstr(colour));
        }
        const std::string before = OwnStateTree();
        ASSERT_EQ(S_OK, manager.Execute(set.get()));
        EXPECT_EQ(0, Result(*set));
        const std::string after = OwnStateTree();
        EXPECT_NE(before, after);
        ASSERT_NO_FATAL_FAILURE(UndoAndRedo(before, after, [&] { return OwnStateTree(); }));
    }
}

TEST_F(ButtonServicesExecuteTest, ButtonCreateAndDestroyUndoAndRedo)
{
    // Made with two labelled states, so that undoing the destroy has to bring back the states and
    // their values, not only an empty button.
    const std::int32_t id = MakeButton(true);
    const std::string made = ButtonTree(id);
    auto destroy = Command(CT_Button, CA_Destroy, 0, VARIANT(), id);
    ASSERT_EQ(S_OK, manager.Execute(destroy.get()));
    EXPECT_EQ(nullptr, Button(id));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(made, ButtonTree(id));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(nullptr, Button(id));

    // The redo of a creation replays the snapshot of the new button.
    auto create = Command(CT_Button, CA_Create);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    const std::int32_t again = create->ButtonID();
    const std::string created = ButtonTree(again);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(nullptr, Button(again));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(created, ButtonTree(again));
}

// A new button's two states carry the new-button text colours of the
// preferences as written: white on the off state, black on the on state
// (both opaque).
TEST_F(ButtonServicesExecuteTest, NewButtonWritesTheTextColourOfBothStates)
{
    auto create = Command(CT_Button, CA_Create);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    CQ7Button* b = Button(create->ButtonID());
    ASSERT_NE(b, nullptr);
    // Reads the written tree and not the live states, because the writer leaves out values equal
    // to their defaults: the point is that both colours are really written.
    CQ7DataModelItem item(kPropButtonButton);
    ASSERT_EQ(S_OK, b->WriteButtonData(&item, 2, 1, -1, 0, 0));
    std::map<std::int64_t, std::string> colours;  // state number -> text colour
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) {
        const CQ7DataModelItem* state = item.ChildAt(i);
        if (state->PropertyId() != kPropStateState) continue;
        std::int64_t number = -1;
        std::string colour = "<none>";
        for (std::int32_t j = 0; j < state->ChildCount(); ++j) {
            const CQ7DataModelItem* field = state->ChildAt(j);
            if (field->PropertyId() == kPropStateNumber) field->Value().GetInteger(number);
            if (field->PropertyId() == 0x410 && field->Value().vt() == VT_BSTR) colour = field->Value().bstrVal();
        }
        colours[number] = colour;
    }
    // The whole map is compared, so an extra state fails as well as a missing one. The colours are
    // compared as text in lower case, with the opacity in the last two digits.
    EXPECT_EQ(colours, (std::map<std::int64_t, std::string>{{1, "#ffffffff"}, {2, "#000000ff"}}));
}

TEST_F(ButtonServicesExecuteTest, SettersKeepThePanelMapsInStepThroughUndo)
{
    auto& maps = panel->ButtonServiceObject()->ButtonMaps();
    // Gives the code filed for the button in one of the panel's code maps, or -1 when no record is
    // found.
    auto codeOf = [&](std::int32_t kind, std::int32_t button) {
        std::int32_t port = 0, code = 0;
        return panel->FindCodeMap(kind, pageId, button, &port, &code) == S_OK ? code : -1;
    };
    // Counts the records of this page and button. A count shows a duplicate record after a redo,
    // where a plain yes or no would not.
    auto dropTargets = [&](std::int32_t button) {
        std::vector<CQ8ButtonDropTargetMap> list;
        maps.GetDropTargetMaps(&list);
        std::int32_t n = 0;
        for (const auto& r : list) n += r.pageId == pageId && r.buttonId == button;
        return n;
    };
    // Gives the set id of the first record for the button, or 0 when there is none; a set id of 0
    // is refused when filing, so the two cannot be confused.
    auto subPageSet = [&](std::int32_t button) {
        std::vector<CQ7SubPageViewButtonMap> list;
        maps.GetSubPageViewButtonMaps(&list);
        for (const auto& r : list)
            if (r.pageId == pageId && r.buttonId == button) return r.setId;
        return 0;
    };
    // The column "filed" reads the map that the property should have changed, and "expected" is in
    // the units of that reader: the code itself, the number of drop target records, or the set id.
    // The drop target row therefore sets 2 but expects 1.
    struct Row {
        const char* name;
        std::int32_t propertyId;
        VARIANT value;
        std::function<std::int32_t(std::int32_t)> filed;
        std::int32_t expected;
    };
    const std::vector<Row> rows = {
        {"channel code", 0x32d, VARIANT::I4(12), [&](std::int32_t b) { return codeOf(CQ7Panel::CodeMapChannel, b); }, 12},
        {"address code", 0x32b, VARIANT::I4(7), [&](std::int32_t b) { return codeOf(CQ7Panel::CodeMapAddress, b); }, 7},
        {"level code", 0x331, VARIANT::I4(3), [&](std::int32_t b) { return codeOf(CQ7Panel::CodeMapLevel, b); }, 3},
        {"drop target", 0x310, VARIANT::I2(2), dropTargets, 1},
        {"sub-page set", 0x357, VARIANT::I4(4), subPageSet, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::int32_t id = MakeButton(false);
        // The reading of an untouched button is taken from the map and not written into the table,
        // as it differs between readers: -1 for a code without a record, 0 for the other two.
        const std::int32_t unfiled = row.filed(id);
        auto set = Command(CT_Button, CA_SetValue, row.propertyId, row.value, id);
        ASSERT_EQ(S_OK, manager.Execute(set.get()));
        ASSERT_EQ(0, Result(*set));
        EXPECT_EQ(row.expected, row.filed(id));
        // The property and the map have to go back together. A map left behind by undo would still
        // report the code for a button that no longer has it.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(unfiled, row.filed(id));
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(row.expected, row.filed(id));
        // Removing the button takes its records with it.
        auto destroy = Command(CT_Button, CA_Destroy, 0, VARIANT(), id);
        ASSERT_EQ(S_OK, manager.Execute(destroy.get()));
        if (row.propertyId != 0x357) {
            EXPECT_EQ(unfiled, row.filed(id));
        }
    }
}

// Works on the map object alone, without a panel. Here S_FALSE mostly means that there was nothing
// to list or remove, and E_INVALIDARG that an id of 0 was passed.
TEST(PanelButtonMaps, RecordsFileRemoveAndRefuseBadIds)
{
    CQ7PanelButtonMaps maps;
    std::vector<CQ8ButtonDropTargetMap> targets;
    EXPECT_EQ(S_FALSE, maps.GetDropTargetMaps(&targets));
    EXPECT_EQ(E_INVALIDARG, maps.AddButtonDropTargetMap(0, 1, "P", "B"));
    EXPECT_EQ(E_INVALIDARG, maps.AddSubPageViewButtonMap(0, 1, 1));
    EXPECT_EQ(E_INVALIDARG, maps.AddButtonDropGroupMap(1, "G", 1, "P", 0, "B"));
    ASSERT_EQ(S_OK, maps.AddButtonDropTargetMap(1, 2, "P", "Knob"));
    // The same record again is accepted and kept twice; the later counts depend on this duplicate.
    ASSERT_EQ(S_OK, maps.AddButtonDropTargetMap(1, 2, "P", "Knob"));
    ASSERT_EQ(S_OK, maps.AddButtonDropTargetMap(3, 1, "Q", "Other"));
    // The old name is matched without regard to case: "KNOB" finds both "Knob" records of page 1,
    // button 2. The call returns S_FALSE even so, and the count of "Dial" below is what proves the
    // renaming.
    EXPECT_EQ(S_FALSE, maps.RenameButtonInDropTargetMap("KNOB", "Dial", 1, 2));
    ASSERT_EQ(S_OK, maps.GetDropTargetMaps(&targets));
    ASSERT_EQ(3u, targets.size());
    std::int32_t dials = 0;
    for (const auto& r : targets) dials += r.buttonName == "Dial";
    EXPECT_EQ(2, dials);
    // The first record of a page and button goes; a holder's all go.
    EXPECT_EQ(S_OK, maps.RemoveButtonDropTargetMap(1, 2));
    // The vector still holds three records from the earlier call. A size of 2 shows both that one
    // of the two equal records went and that the list is refilled, not appended to.
    maps.GetDropTargetMaps(&targets);
    EXPECT_EQ(2u, targets.size());
    // Takes the remaining record of page 1. A second call finds nothing and gives S_FALSE, and so
    // does the removal by page and button, while the record of page 3 is not concerned.
    EXPECT_EQ(S_OK, maps.RemoveHolderDropTargetMaps(1));
    EXPECT_EQ(S_FALSE, maps.RemoveHolderDropTargetMaps(1));
    EXPECT_EQ(S_FALSE, maps.RemoveButtonDropTargetMap(1, 2));
    ASSERT_EQ(S_OK, maps.AddSubPageViewButtonMap(5, 1, 1));
    EXPECT_TRUE(maps.HasSubPageViewButtonMaps());
    // The record is removed by page and button; the set id 5 it was filed with is not needed.
    EXPECT_EQ(S_OK, maps.RemoveSubPageViewButtonMap(1, 1));
    EXPECT_FALSE(maps.HasSubPageViewButtonMaps());
}

// The rows run in sequence on one button and build on each other: the number of entries goes 0, 1,
// 2, 1, 0. This works because the undo and redo helper ends with the command redone, so the rows
// cannot be reordered freely.
TEST_F(ButtonServicesExecuteTest, BitmapEntryCommandsUndoAndRedo)
{
    const std::int32_t id = MakeButton(false);
    auto entries = [&]() {
        CQ7State* s = nullptr;
        // A count of -1 cannot match a row, so a missing state shows as a failure and not as an
        // empty list.
        return Button(id)->GetState(1, &s) == S_OK ? s->BitmapEntryCount() : -1;
    };
    struct Row {
        const char* name;
        std::int32_t action;
        std::int32_t index;
        std::int32_t entriesAfter;
    };
    const std::vector<Row> rows = {
        {"create a named entry", CA_Create, 0, 1},
        {"create a second entry", CA_Create, 0, 2},
        {"destroy entry 1", CA_Destroy, 1, 1},
        {"destroy every entry", CA_Destroy, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = ButtonTree(id);
        auto c = Command(CT_BitmapEntry, row.action, 0x501, VARIANT::Bstr(row.name), id, 1);
        // For a destroy, the index picks the entry counting from 1, and 0 clears the whole list.
        // The create rows pass 0 and each add one entry.
        c->SetItemIndex(row.index);
        ASSERT_EQ(S_OK, manager.Execute(c.get()));
        EXPECT_EQ(row.entriesAfter, entries());
        const std::string after = ButtonTree(id);
        EXPECT_NE(before, after);
        ASSERT_NO_FATAL_FAILURE(UndoAndRedo(before, after, [&] { return ButtonTree(id); }));
    }
}

// Removing dynamic images that a state shows clears its entries, each
// clearing moving the entries after it up. Undo makes them again in their
// order both when one image goes by itself and when several go as the steps
// of one command (whose undo runs its steps backwards); Redo clears them again.
TEST_F(ButtonServicesExecuteTest, UndoingTheRemovalOfShownDynamicImagesKeepsTheEntryOrder)
{
    // Maps each image name to the id its creation gave. The removals below name the image by id,
    // while the entries of a state name it by text.
    std::map<std::string, std::int32_t> images;
    for (const char* name : {"Cam", "Door"}) {
        auto c = MakeCommand(CT_DynamicImage, CA_Create, panelId, 0, 0, 0, kPropDynamicName, VARIANT::Bstr(name));
        ASSERT_EQ(S_OK, manager.Execute(c.get()));
        ASSERT_EQ(0, Result(*c));
        c->GetDynamicResourceID(&images[name]);
    }
    const std::int32_t id = MakeButton(false);
    // The literals are split because a hex escape takes in as many hex digits as follow: the C of
    // "Cam" and the D of "Door" would otherwise become part of the escape.
    const std::string cam = "\x04" "Cam", door = "\x04" "Door";
    // The two images alternate, so each removal takes entries out from between others. Entries put
    // back at the wrong places, such as both "Cam" entries at the end, would give a different
    // list.
    const std::vector<std::string> shown = {cam, door, cam, door};
    for (const std::string& name : shown) {
        auto c = Command(CT_BitmapEntry, CA_Create, 0x501, VARIANT::Bstr(name), id, 1);
        ASSERT_EQ(S_OK, manager.Execute(c.get()));
    }
    auto entries = [&] {
        std::vector<std::string> names;
        CQ7State* s = nullptr;
        if (Button(id)->GetState(1, &s) != S_OK) return names;
        // Entries are counted from 1, up to and including the count.
        for (std::int32_t i = 1; i <= s->BitmapEntryCount(); ++i) {
            std::string name;
            s->GetBitmapEntryName(i, &name);
            names.push_back(name);
        }
        return names;
    };
    ASSERT_EQ(shown, entries());
    struct Row {
        const char* name;
        std::vector<std::string> removed;
        std::vector<std::string> left;
    };
    const std::vector<Row> rows = {
        {"one image", {"Cam"}, {door, door}},
        {"two images as the steps of one command", {"Cam", "Door"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CQ8Command> remove;
        for (const std::string& name : row.removed) {
            auto step = MakeCommand(CT_DynamicImage, CA_Destroy, panelId);
            // The second row uses the same ids as the first, so undoing the first removal has to
            // bring the image back under its old id.
            step->SetDynamicResourceID(images[name]);
            // The first removal becomes the command itself and the next is attached to it as a
            // sub-command, so one Execute runs both and one Undo has to reverse both.
            if (!remove)
                remove = std::move(step);
            else
                ASSERT_EQ(S_OK, remove->AddSubCommand(std::move(step)));
        }
        ASSERT_EQ(S_OK, manager.Execute(remove.get()));
        EXPECT_EQ(row.left, entries());
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(shown, entries());
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(row.left, entries());
        // Puts the four entries back for the next row, which shares this button. It also undoes a
        // removal that was itself redone.
        ASSERT_EQ(S_OK, Undo());
        ASSERT_EQ(shown, entries());
    }
}

TEST_F(ButtonServicesExecuteTest, StateReplaceOnThePageOwnStateUndoesAndRedoes)
{
    const std::int32_t id = MakeButton(false);
    // The colour is set on state 2 and has an opacity of 0D. State 2 is then copied, so the colour
    // found on the page later can only have come through the clipboard.
    auto fill = Command(CT_State, CA_SetValue, kPropStateFillColor, VARIANT::Bstr("#0A0B0C0D"), id, 2);
    ASSERT_EQ(S_OK, manager.Execute(fill.get()));
    auto copy = Command(CT_State, CA_Copy, kPropStateState, VARIANT(), id, 2);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));

    const std::string before = OwnStateTree();
    // Names neither button nor state, so the copied state replaces the main page's own one.
    auto replace = Command(CT_State, CA_Replace, kPropStateState, VARIANT());
    ASSERT_EQ(S_OK, manager.Execute(replace.get()));
    EXPECT_EQ(0, Result(*replace));
    VARIANT colour;
    Page()->GetOwnState()->GetProperty(kPropStateFillColor, &colour, 0);
    // A page's own state keeps its colours opaque.
    EXPECT_EQ(VARIANT::Bstr("#0A0B0CFF"), colour);
    const std::string after = OwnStateTree();
    EXPECT_NE(before, after);
    ASSERT_NO_FATAL_FAILURE(UndoAndRedo(before, after, [&] { return OwnStateTree(); }));
}

// A popup page's own state replaced with a copied button state keeps its
// border without a pasted border colour; a popup's background may stay
// translucent: the pasted colours stand, the pasted border colour over the
// old one.
TEST_F(ButtonServicesExecuteTest, StateReplaceOnAPopupPageKeepsItsBorderOrThePastedColours)
{
    using Colours = std::vector<std::pair<std::int32_t, std::string>>;
    // The copied colours are set on state 1 of a new button, and the expected ones are read from
    // the popup's own state after the replace. Each row uses its own popup page, so no colour
    // carries over from the row before.
    struct Row {
        const char* popupName;
        Colours copied;    // set on the button state before the copy
        Colours expected;  // the popup page's own state afterwards
    };
    const std::vector<Row> rows = {
        {"Menu", {{kPropStateBorderColor, ""}}, {{kPropStateBorderColor, "#FF0000FF"}}},
        {"Menu 2",
         {{kPropStateFillColor, "#0A0B0C0D"}, {kPropStateBorderColor, "#00FF00FF"}},
         {{kPropStateFillColor, "#0A0B0C0D"}, {kPropStateBorderColor, "#00FF00FF"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.popupName);
        std::int32_t popupId = 0;
        CQ7PopupPage* popup = nullptr;
        ASSERT_NO_FATAL_FAILURE(AddPopup(row.popupName, &popupId, &popup));
        EXPECT_EQ(panel->ButtonServices(), popup->ButtonPanel());
        // Set directly on the state and not by a command. It gives the popup a known red border,
        // against which a kept border and a replaced one can be told apart.
        ASSERT_EQ(S_OK, popup->GetOwnState()->SetProperty(kPropStateBorderColor, VARIANT::Bstr("#FF0000FF")));
        const std::int32_t id = MakeButton(false);
        for (const auto& [propertyId, colour] : row.copied) {
            auto set = Command(CT_State, CA_SetValue, propertyId, VARIANT::Bstr(colour), id, 1);
            ASSERT_EQ(S_OK, manager.Execute(set.get()));
        }
        ASSERT_NO_FATAL_FAILURE(ReplacePopupState(id, 1, popupId));
        for (const auto& [propertyId, colour] : row.expected) {
            VARIANT value;
            popup->GetOwnState()->GetProperty(propertyId, &value, 0);
            EXPECT_EQ(VARIANT::Bstr(colour), value);
        }
    }
}

TEST_F(ButtonServicesExecuteTest, ApplicationParametersRunThroughExecuteAndUndoRestoresThem)
{
    std::int32_t popupId = 0;
    CQ7PopupPage* popup = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddPopup("Browser", &popupId, &popup));
    // Aims a command at the popup page: the main page's id that the builder filled in is cleared,
    // and the popup's id takes its place.
    auto appCommand = [&](std::int32_t action, std::int32_t propertyId, const VARIANT& value) {
        auto c = Command(CT_AppWindow, action, propertyId, value);
        c->SetPageID(0);
        c->SetPopupPageID(popupId);
        return c;
    };
    auto add = appCommand(CA_Create, 0x227, VARIANT::Bstr("volume"));
    ASSERT_EQ(S_OK, manager.Execute(add.get()));
    ASSERT_EQ(1u, popup->AppParameters().size());

    // Without a property or a value, the destroy empties the parameter list instead of taking one
    // parameter out.
    auto clear = appCommand(CA_Destroy, 0, VARIANT());
    ASSERT_EQ(S_OK, manager.Execute(clear.get()));
    EXPECT_TRUE(popup->AppParameters().empty());
    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(1u, popup->AppParameters().size());
    // Checks the name as well as the count, since a restored but blank parameter would also give a
    // size of 1.
    EXPECT_EQ("volume", popup->AppParameters()[0]->name);
    ASSERT_EQ(S_OK, Redo());
    EXPECT_TRUE(popup->AppParameters().empty());

    // Without a popup page there is nothing to take the parameters.
    auto orphan = appCommand(CA_Create, 0x227, VARIANT::Bstr("mute"));
    // Now both the page id and the popup id are 0. Here Execute itself fails, unlike a refused
    // value, which is reported only in the command's result.
    orphan->SetPopupPageID(0);
    EXPECT_NE(S_OK, manager.Execute(orphan.get()));
}

TEST_F(ButtonServicesExecuteTest, ButtonCutCopyAndPasteUndoAndRedo)
{
    const std::int32_t id = MakeButton(true);
    const std::string made = ButtonTree(id);

    // A cut has to be undoable like a destroy, with the button coming back under its old id and
    // with the same tree.
    auto cut = Command(CT_Button, CA_Cut, 0, VARIANT(), id);
    ASSERT_EQ(S_OK, manager.Execute(cut.get()));
    EXPECT_EQ(nullptr, Button(id));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(made, ButtonTree(id));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(nullptr, Button(id));
    // Brings the button back once more, because the copy that follows needs it.
    ASSERT_EQ(S_OK, Undo());

    auto copy = Command(CT_Button, CA_Copy, 0, VARIANT(), id);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    // Names no button: the pasted one is an addition beside the original. The count of 2 shows
    // that it was added, and the unchanged tree after the undo shows that the original was not
    // touched.
    auto paste = Command(CT_Button, CA_Paste);
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    EXPECT_EQ(2, Page()->ButtonCount());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(1, Page()->ButtonCount());
    EXPECT_EQ(made, ButtonTree(id));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(2, Page()->ButtonCount());
}

TEST_F(ButtonServicesExecuteTest, ReservedChannelsOfThePanelTypeAreRefusedAndOthersFiled)
{
    // Stands in for the system files, giving trees by file name. It is a local object, so it is
    // detached from the manager at the end, before it goes out of scope.
    TreeFiles files;
    files.matchEnd = true;
    // The list of reserved channels, with one entry: code 100 on port 1.
    files.files["reserved.xml"] = Node(kPropPanelTypePpfIncludes, {Node(kPropPanelTypeReservedChannels, {Node(kPropPanelTypeReservedCodeEntry, {
        Long(kPropPanelTypeReservedId, 1), Long(kPropPanelTypeReservedPort, 1), Long(kPropPanelTypeCode, 100), Text(kPropPanelTypeCodeText, "Panel off")})})});
    // Ties the panel type to that list in two steps: the type "Reserving Panel" names the group
    // "Touch", and the include entry of that group names the file reserved.xml.
    files.files["PPF.xml"] = Node(kPropPanelTypePpfDatabase, {
        Node(kPropPanelTypePpfIncludes, {Node(kPropPanelTypeReservedCodeGroupInclude, {Text(kPropPanelTypeSystemCodeGroupName, "Touch"), Text(kPropPanelTypeSystemCodeGroupFile, "reserved.xml")})}),
        Node(kPropPanelTypePanelEntry, {Text(kPropPanelTypePanelType, "Reserving Panel"), Text(kPropPanelTypeReservedCodeGroup, "Touch")}),
    });
    manager.SetSystemFileHost(&files);
    // Read before the type is set, because this file is what defines "Reserving Panel" and its
    // reserved channels.
    ASSERT_EQ(S_OK, manager.ReadPanelProductFiles(VARIANT::Bstr("PPF.xml")));
    ASSERT_EQ(S_OK, panel->SetPanelType(VARIANT::Bstr("Reserving Panel")));
    VARIANT check;
    panel->GetCheckReservedChannels(&check);
    // The channel check has to be on, otherwise the refusal of code 100 below would not be tested.
    ASSERT_EQ(VARIANT::Bool(true), check);

    const std::int32_t id = MakeButton(false);
    auto codeOf = [&]() {
        std::int32_t port = 0, code = 0;
        return panel->FindCodeMap(CQ7Panel::CodeMapChannel, pageId, id, &port, &code) == S_OK ? code : -1;
    };
    constexpr HRESULT kReservedOnPort = MakeHResult(0xF000085Au);
    auto reserved = Command(CT_Button, CA_SetValue, 0x32d, VARIANT::I4(100), id);
    // The refusal does not make Execute fail. It is found in the command's result, and the code
    // map must still have no record for the button.
    ASSERT_EQ(S_OK, manager.Execute(reserved.get()));
    EXPECT_EQ(kReservedOnPort, Result(*reserved));
    EXPECT_EQ(-1, codeOf());

    // The next code after the reserved one, so the refusal is shown to cover code 100 alone and
    // not the codes beside it. The code map must follow this one through undo and redo.
    auto free = Command(CT_Button, CA_SetValue, 0x32d, VARIANT::I4(101), id);
    ASSERT_EQ(S_OK, manager.Execute(free.get()));
    EXPECT_EQ(0, Result(*free));
    EXPECT_EQ(101, codeOf());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(-1, codeOf());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(101, codeOf());
    // The host is a local and the manager belongs to the fixture, which outlives it.
    manager.SetSystemFileHost(nullptr);
}

TEST_F(ButtonServicesExecuteTest, TypeChangeDropsStatesAndOneUndoBringsThemBack)
{
    const std::int32_t id = MakeButton(true);
    // A new state starts with a copied label, so each gets its own before the next is created; the
    // list 1 to 5 then identifies the states.
    for (std::int32_t n = 3; n <= 5; ++n) {
        auto create = Command(CT_State, CA_Create, kPropStateState, VARIANT(), id);
        ASSERT_EQ(S_OK, manager.Execute(create.get()));
        Label(id, n, n);
    }
    ASSERT_EQ((std::vector<std::int32_t>{1, 2, 3, 4, 5}), Labels(id));
    const std::string before = ButtonTree(id);
    // Type 0 keeps only the first two states. The one command therefore destroys states 3, 4 and 5
    // besides setting the type, and a single undo has to reverse all of it.
    auto general = Command(CT_Button, CA_SetValue, 0x304, VARIANT::I2(0), id);
    ASSERT_EQ(S_OK, manager.Execute(general.get()));
    EXPECT_EQ(0, Result(*general));
    EXPECT_EQ((std::vector<std::int32_t>{1, 2}), Labels(id));
    const std::string after = ButtonTree(id);
    ASSERT_NO_FATAL_FAILURE(UndoAndRedo(before, after, [&] { return ButtonTree(id); }));
}

// The states a type does not have are destroyed from the last one down; the
// undo brings each back at its own number with its own text and colours, for
// one button and for several changed as the steps of one command (as the
// properties pane sends them), through Undo, Redo and Undo again.
TEST_F(ButtonServicesExecuteTest, UndoingATypeChangeBringsTheDroppedStatesBackInTheirPlaces)
{
    // Gives a button with five states that differ in label, text and two colours, so a state
    // restored at the wrong number or with a neighbour's values changes the tree.
    const auto makeButton = [&] {
        const std::int32_t id = MakeButton(true);
        for (std::int32_t n = 3; n <= 5; ++n) {
            auto create = Command(CT_State, CA_Create, kPropStateState, VARIANT(), id);
            EXPECT_EQ(S_OK, manager.Execute(create.get()));
            Label(id, n, n);
        }
        for (std::int32_t n = 1; n <= 5; ++n) {
            // One character made from the state number, which works for 1 to 9. State 3 gets the
            // text "state 3", the fill colour #10203043 and the text colour #50607083.
            const std::string digit(1, static_cast<char>('0' + n));
            for (const auto& [property, value] :
                 {std::pair{kPropStateText, "state " + digit}, std::pair{kPropStateFillColor, "#1020304" + digit},
                  std::pair{kPropStateTextColor, "#5060708" + digit}}) {
                auto set = Command(CT_State, CA_SetValue, property, VARIANT::Bstr(value), id, n);
                EXPECT_EQ(S_OK, manager.Execute(set.get()));
                EXPECT_EQ(0, Result(*set));
            }
        }
        EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4, 5}), Labels(id));
        return id;
    };
    struct Row {
        const char* what;
        std::int32_t buttons;
        std::int16_t type;
    };
    // A list view also takes its defaults, among them the "Single Line" border style.
    const Row rows[] = {{"one button to general", 1, 0},
                        {"two buttons to general as the steps of one command", 2, 0},
                        {"one button to list view", 1, 9},
                        {"two buttons to list view as the steps of one command", 2, 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < row.buttons; ++i) ids.push_back(makeButton());
        // One text for each button. The state count is added because the tree holds only values
        // that differ from their defaults, so the count states directly how many states there are.
        const auto trees = [&] {
            std::vector<std::string> all;
            for (std::int32_t id : ids) all.push_back(ButtonTree(id) + "\n" + std::to_string(Button(id)->StateCount()));
            return all;
        };
        const std::vector<std::string> before = trees();
        std::vector<std::string> styles;
        // The border style is noted separately: the change to a list view sets it as a side
        // effect, and undo has to put this value back too.
        for (std::int32_t id : ids) styles.push_back(Button(id)->GetBorderStyleText());
        std::unique_ptr<CQ8Command> change;
        for (std::int32_t id : ids) {
            auto step = Command(CT_Button, CA_SetValue, 0x304, VARIANT::I2(row.type), id);
            // The first button's step carries the others as sub-commands, so with two buttons a
            // single Undo has to restore the states of both.
            if (!change)
                change = std::move(step);
            else
                ASSERT_EQ(S_OK, change->AddSubCommand(std::move(step)));
        }
        ASSERT_EQ(S_OK, manager.Execute(change.get()));
        for (std::int32_t id : ids) EXPECT_EQ((std::vector<std::int32_t>{1, 2}), Labels(id));
        if (row.type == 9)
            for (std::int32_t id : ids) EXPECT_EQ("Single Line", Button(id)->GetBorderStyleText());
        const std::vector<std::string> after = trees();
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(before, trees());
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(styles[i], Button(ids[i])->GetBorderStyleText());
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(after, trees());
        // The second undo works on what the redo did, and not on the first run of the command, so
        // the states dropped by the redo must have been recorded as well.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(before, trees());
        for (std::int32_t id : ids) EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4, 5}), Labels(id));
    }
}

TEST_F(ButtonServicesExecuteTest, StateCountRunsItsCreatesAndDestroysAsOneUndoStep)
{
    const std::int32_t id = MakeButton(true);
    // Starts from two states. The first pass goes from 2 to 5 by creating three; it ends redone,
    // so the second goes from 5 to 3 by destroying two. Together they cover both directions.
    for (std::int16_t count : {5, 3}) {
        SCOPED_TRACE(count);
        const std::string before = ButtonTree(id);
        const std::int32_t countBefore = Button(id)->StateCount();
        // Property 0x316 is the wanted number of states; the creates or destroys that reach it are
        // worked out while the command runs.
        auto set = Command(CT_Button, CA_SetValue, 0x316, VARIANT::I2(count), id);
        ASSERT_EQ(S_OK, manager.Execute(set.get()));
        EXPECT_EQ(count, Button(id)->StateCount());
        const std::string after = ButtonTree(id);
        // A single undo has to bring back the old count, however many states were created or
        // destroyed.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(countBefore, Button(id)->StateCount());
        EXPECT_EQ(before, ButtonTree(id));
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(after, ButtonTree(id));
    }
}

TEST_F(ButtonServicesExecuteTest, AStateDestroyedEarlierIsNotTakenFromAStalePointer)
{
    const std::int32_t id = MakeButton(true);
    // Kept on purpose beyond the destroy, to be carried by a later command as an out-of-date
    // pointer.
    CQ7State* second = nullptr;
    ASSERT_EQ(S_OK, Button(id)->GetState(2, &second));
    auto destroy = Command(CT_State, CA_Destroy, kPropStateState, VARIANT(), id, 2);
    ASSERT_EQ(S_OK, manager.Execute(destroy.get()));
    ASSERT_EQ(0, Result(*destroy));
    CQ7State* gone = nullptr;
    ASSERT_NE(S_OK, Button(id)->GetState(2, &gone));

    // A step still carrying the destroyed state (only compared, never read).
    auto stale = Command(CT_State, CA_Copy, kPropStateState, VARIANT(), id, 2);
    stale->SetState(second);
    CommandTargets targets;
    // Neither the pointer nor the number 2 leads to a state now, and the lookup must say so with
    // S_FALSE and a null state.
    EXPECT_EQ(S_FALSE, manager.ResolveCommandTargets(stale.get(), &targets));
    EXPECT_EQ(nullptr, targets.state);

    // A live state carried with a wrong number is found by its slot and the
    // step takes its number.
    CQ7State* first = nullptr;
    ASSERT_EQ(S_OK, Button(id)->GetState(1, &first));
    // Number 5 does not exist on the button, but the pointer is a live state of it. The pointer
    // decides, and the command's number is corrected from 5 to 1, so later steps that use the
    // number agree with the pointer.
    auto renumbered = Command(CT_State, CA_Copy, kPropStateState, VARIANT(), id, 5);
    renumbered->SetState(first);
    EXPECT_EQ(S_OK, manager.ResolveCommandTargets(renumbered.get(), &targets));
    EXPECT_EQ(first, targets.state);
    EXPECT_EQ(1, renumbered->StateID());
}

TEST_F(ButtonServicesExecuteTest, TextOffsetsFollowTheScaleFixupOfTheirHolder)
{
    const std::int32_t id = MakeButton(false);
    const std::int32_t other = MakeButton(false);
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, Button(id)->GetState(1, &state));
    CQ7State* otherState = nullptr;
    ASSERT_EQ(S_OK, Button(other)->GetState(1, &otherState));
    IQ7ButtonPanel* services = panel->ButtonServices();
    // A value that no scaling here produces, so an output left untouched can be recognised.
    std::int32_t out = -99;

    // No running command.
    EXPECT_EQ(E_INVALIDARG, services->ScaleTextOffset(10, state, kPropStateTextXOffset, &out));

    CQ8Command paste;
    paste.SetUndoable(VARIANT_TRUE);
    // The panel now has a running command, so the same call no longer counts as an invalid
    // argument; with no fix-up filed it gives S_FALSE.
    panel->SetCommand(&paste);
    EXPECT_EQ(S_FALSE, services->ScaleTextOffset(10, state, kPropStateTextXOffset, &out));  // no fix-up yet
    // The button's readers filed 800x600 -> 1024x768 (same aspect: uniform 0),
    // the page's own state 1.5 uniformly.
    paste.Fixups().Add(std::make_unique<CScaledDynSetupObjectFixup>(3, id, 1.28f, 1.5f, 0.0f));
    // The three factors are horizontal, vertical and uniform. A uniform factor of 0 leaves the
    // first two in use, while a value other than 0 replaces both, which is why this entry's 2.0
    // factors must not show in a result.
    paste.Fixups().Add(std::make_unique<CScaledDynSetupObjectFixup>(1, pageId, 2.0f, 2.0f, 1.5f));
    struct Row {
        const char* what;
        CQ7State* state;
        std::int32_t offset, propertyId;
        HRESULT result;
        std::int32_t value;
    };
    // Property 0x41e uses the horizontal factor and 0x41f the vertical one. For the button, 10 *
    // 1.28 = 12.8 gives 13 and 3 * 1.5 = 4.5 gives 4. For the page's own state, 7 * 1.5 = 10.5
    // gives 10, where the 2.0 factor would have given 14.
    const std::vector<Row> rows = {
        {"horizontal factor", state, 10, 0x41e, S_OK, 13},     // 12.8
        {"vertical factor", state, 3, 0x41f, S_OK, 4},         // 4.5: an exact half goes down
        {"vertical whole", state, 4, 0x41f, S_OK, 6},
        {"negative offset", state, -10, 0x41e, S_OK, -13},     // -12.8
        {"uniform factor wins", Page()->GetOwnState(), 7, 0x41f, S_OK, 10},  // 10.5
        {"another button has no fix-up", otherState, 10, 0x41e, S_FALSE, -99},
        {"another property", state, 10, 0x41c, E_INVALIDARG, -99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        out = -99;
        EXPECT_EQ(row.result, services->ScaleTextOffset(row.offset, row.state, row.propertyId, &out));
        // Unless the call returns S_OK, the output must stay at -99, so a caller can keep its
        // unscaled offset.
        EXPECT_EQ(row.result == S_OK ? row.value : -99, out);
    }
    // A replay (not undoable) is no paste.
    paste.SetUndoable(VARIANT_FALSE);
    // The button's fix-up is still filed and the offset is one that was scaled before. Only the
    // undoable flag has changed, so it alone turns scaling off.
    EXPECT_EQ(S_FALSE, services->ScaleTextOffset(10, state, kPropStateTextXOffset, &out));
    // The command is a local, so the panel must let go of it before the test ends.
    panel->SetCommand(nullptr);
}

TEST_F(ButtonServicesExecuteTest, DynamicResourceOfThePreviousStepIsNotTakenUnchecked)
{
    // A previous step whose resource pointer no lookup ever confirmed (it is
    // only compared, never read).
    int unrelated = 0;
    CQ8Command previous;
    previous.SetType(CT_DynamicImage);
    previous.SetDynamicResourceID(3);
    // Points at a plain int, not at a resource, so any use beyond comparing the address would be
    // wrong.
    previous.SetDynamicResource(reinterpret_cast<CQ7DynamicResource*>(&unrelated));
    manager.SetCommand(&previous);
    // Names no resource of its own, so the lookup turns to the previous command for one.
    auto step = Command(CT_DynamicImage, CA_SetValue, kPropStateFillColor, VARIANT::Bstr("#000000FF"));
    CommandTargets targets;
    // The id and the pointer are treated differently: the id 3 is taken over into the step, but
    // since no resource with that id is found, the pointer is not passed on and the result is
    // S_FALSE.
    EXPECT_EQ(S_FALSE, manager.ResolveCommandTargets(step.get(), &targets));
    EXPECT_EQ(nullptr, targets.dynamicResource);
    std::int32_t id = 0;
    step->GetDynamicResourceID(&id);
    EXPECT_EQ(3, id);
    // The previous command lives on this test's stack, so the manager must not keep it.
    manager.SetCommand(nullptr);
}
