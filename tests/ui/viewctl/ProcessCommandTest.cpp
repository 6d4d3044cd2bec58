/*
 * Runs commands and requests through the view controller and checks what its observers are told,
 * in which order, and in what state the controller is left. The fixture starts from one panel, one
 * page, three buttons and an empty log. ProcessCommand has a command carried out, post-processes
 * it and delivers the queued hints code by code to the observers, whose lines land in one shared
 * log. A side command held by the manager is taken along in the same call and must be gone
 * afterwards, also after an error. The command mode must read 2 again once the outermost call has
 * returned.
 */
#include "ViewControllerFixture.h"
#include "model/panel/CQ7Page.h"
#include "platform/Trace.h"
#include "ui/viewctl/ViewHints.h"

#include <memory>

using namespace ViewTest;
using PanelTest::MakeCommand;

namespace {

constexpr std::int32_t kLeft = 778;

class ProcessCommandTest : public ViewControllerFixture {
protected:
    void SetUp() override
    {
        panelId = CreatePanel();
        pageId = CreatePage(panelId, "Main");
        for (int i = 0; i < 3; ++i) buttons.push_back(CreateButton(panelId, pageId));
        ClearLog();
    }
    // Only builds the command. The caller owns it and either keeps it alive while ProcessCommand
    // runs or gives it to a composite as a step.
    std::unique_ptr<CQ8Command> Move(std::int32_t button, std::int16_t left)
    {
        return std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(kLeft), VARIANT::I2(left), panelId,
                                            pageId, button, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    // Must match TargetText in RecordingObserver.h: button 3 on page 2 of panel 1 reads
    // "6/1/2/0/3", where the 0 is the item id.
    std::string Button(std::int32_t button) const
    {
        return "6/" + std::to_string(panelId) + "/" + std::to_string(pageId) + "/0/" + std::to_string(button);
    }

    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    std::vector<std::int32_t> buttons;
};

// Throws from every message box, as a failing window would.
class ThrowingPrompt : public CUserPrompt {
public:
    // Installs itself on construction and puts the earlier prompt back on destruction, so the
    // replacement lasts for one scope, also when an assertion leaves the test early.
    ThrowingPrompt() : m_previous(GetUserPrompt()) { SetUserPrompt(this); }
    ~ThrowingPrompt() override { SetUserPrompt(m_previous); }
    int ShowMessageBox(const std::string&, unsigned) override { throw std::runtime_error("window failed"); }

private:
    CUserPrompt* m_previous;
};

}  // namespace

TEST_F(ProcessCommandTest, CreatingAPanelQueuesItsOpenHint)
{
    const std::int32_t second = CreatePanel();
    EXPECT_TRUE(vc.IsPanelOpen(second));
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_OPEN_PANEL}));
    EXPECT_EQ(vc.GetPanelIconIndex(panelId), 21);
    EXPECT_EQ(vc.GetPanelIconIndex(second), 23);
    EXPECT_EQ(vc.GetCommandMode(), 2);
}

TEST_F(ProcessCommandTest, CompositeFillsOneProcessorAndDeliversCodeByCode)
{
    RecordingObserver topOnly(&vc, &log, "top");
    topOnly.SetFilter(1, false);
    auto composite = Move(buttons[0], 10);
    composite->AddSubCommand(Move(buttons[1], 20));
    composite->AddSubCommand(Move(buttons[2], 30));
    auto type = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(772), VARIANT::I2(1), panelId,
                                             pageId, buttons[2], 0, 0, 0, 0, 0, 0, 0, 0, 0);
    composite->AddSubCommand(std::move(type));
    // Each of the four commands adds its own target and object to the same processor, which makes
    // eight lines for 155; the 772 step gives one more line for 174, nine in all.
    ASSERT_EQ(vc.ProcessCommand(composite.get(), 2), S_OK);
    const std::vector<std::string> expected = {
        // 155 first: single targets and objects as they came, the top-level
        // command with filter index 0 and the steps with 1.
        Button(buttons[0]), "O", Button(buttons[1]), "O", Button(buttons[2]), "O", Button(buttons[2]), "O",
        // Then 174, first queued by the last step.
        Button(buttons[2]),
    };
    std::vector<std::string> all, top;
    for (const std::string& line : log) {
        if (line.rfind("top: ", 0) == 0) top.push_back(line.substr(5));
        else all.push_back(line);
    }
    ASSERT_EQ(all.size(), expected.size()) << testing::PrintToString(log);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const std::int32_t code = i + 1 == expected.size() ? VC_HINT_BUTTON_TYPE_CHANGE : VC_HINT_SETVALUE;
        if (expected[i] == "O") EXPECT_EQ(all[i], std::to_string(code) + " O 3/0");
        else EXPECT_EQ(all[i], std::to_string(code) + " T " + expected[i]);
    }
    // The observer that cleared filter bit 1 sees the composite once.
    std::size_t objects = 0;
    // Steps carry filter index 1, so of the four object hints for 155 only that of the top-level
    // command passes.
    for (const std::string& line : top) objects += line.find(" O ") != std::string::npos;
    EXPECT_EQ(objects, 1u);
}

TEST_F(ProcessCommandTest, ResultOneGivesNoHintsButTheSideCommandIsDelivered)
{
    auto side = std::make_unique<CQ8Command>(CA_SetValue, CT_Palette, VARIANT::I4(1), VARIANT::I4(0), panelId, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0);
    manager.SetSideCommand(std::move(side));
    // The panel refuses an action the page does not take: result 1.
    auto refused = MakeCommand(CT_Page, CA_DeleteFolder, panelId, pageId);
    EXPECT_EQ(vc.ProcessCommand(refused.get(), 2), S_FALSE);
    // A set-value on CT_Palette sends 155 at once, so the one code in the log comes from the side
    // command, not from the refused one.
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_SETVALUE}));
    CQ8Command* left = nullptr;
    EXPECT_EQ(manager.GetSideCommand(&left), S_FALSE);
    EXPECT_EQ(left, nullptr);
}

TEST_F(ProcessCommandTest, CommandRunFromASideCommandHintLeavesTheSideCommandAlone)
{
    // The side command's set-value goes out at once; the first observer runs
    // another command from inside that delivery. The side command must stay
    // alive for the second observer and must not be post-processed again.
    manager.SetSideCommand(std::make_unique<CQ8Command>(CA_SetValue, CT_Palette, VARIANT::I4(1), VARIANT::I4(0),
                                                        panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    RecordingObserver second(&vc, &log, "second");
    bool ran = false;
    observer.hook = [&](std::int32_t code) {
        // The nested move raises 155 as well, so without ran the hook would start one command
        // after another without end. The flag is set before the nested call for the same reason.
        if (code != VC_HINT_SETVALUE || ran) return;
        ran = true;
        auto nested = Move(buttons[0], 4);
        vc.ProcessCommand(nested.get(), 2);
    };
    auto move = Move(buttons[1], 6);
    ASSERT_EQ(vc.ProcessCommand(move.get(), 2), S_OK);
    std::size_t sideHints = 0;
    // 5/0 is the palette set-value, while the moves are logged as 3/0. A count of 0 would mean
    // that the second observer missed the side command, 2 that it was post-processed again.
    for (const std::string& line : log) sideHints += line == "second: 155 O 5/0";
    EXPECT_EQ(sideHints, 1u) << testing::PrintToString(log);
    CQ8Command* left = nullptr;
    EXPECT_EQ(manager.GetSideCommand(&left), S_FALSE);
}

TEST_F(ProcessCommandTest, NullCommand)
{
    manager.SetSideCommand(std::make_unique<CQ8Command>());
    // The side command is taken from the manager even though there is no main command, and no hint
    // is sent for it, so it is not left waiting for the next call.
    EXPECT_EQ(vc.ProcessCommand(nullptr, 2), E_INVALIDARG);
    CQ8Command* left = nullptr;
    EXPECT_EQ(manager.GetSideCommand(&left), S_FALSE);
    EXPECT_TRUE(log.empty());
}

TEST_F(ProcessCommandTest, ThrowingDocumentManagerGivesFailAndReleasesTheSideCommand)
{
    const std::string path = ProjectFile("Throws.ZU5");
    storage.afterRead = [](CQ7Panel*) { throw std::runtime_error("read failed"); };
    ThrowingPrompt failing;  // the manager's own report of the failure throws too
    manager.SetSideCommand(std::make_unique<CQ8Command>());
    auto open = MakeCommand(CT_Panel, CA_Open, 0, 0, 0, 0, 287, VARIANT::Bstr(path));
    EXPECT_EQ(vc.ProcessCommand(open.get(), 0), E_FAIL);
    // The open was started in mode 0, so reading 2 here shows that the mode is set back on the
    // exception path too.
    EXPECT_EQ(vc.GetCommandMode(), 2);
    CQ8Command* left = nullptr;
    EXPECT_EQ(manager.GetSideCommand(&left), S_FALSE);
    EXPECT_TRUE(log.empty());
}

TEST_F(ProcessCommandTest, ThrowingPostProcessingIsCaughtAtTheBoundary)
{
    const std::string path = ProjectFile("Protected.ZU5");
    CQ7ProjectFileInfo record;
    record.number1 = 1;
    record.text3 = "pw";
    ASSERT_EQ(manager.StoreProjectFileInfo(path, record), S_OK);
    prompt.throwOnProtected = true;
    manager.SetSideCommand(std::make_unique<CQ8Command>());
    // Hides the fixture's panelId. Open fills it in although it returns E_FAIL, which is what lets
    // the test ask below whether that panel is still known.
    std::int32_t panelId = 0;
    EXPECT_EQ(Open(path, &panelId), E_FAIL) << testing::PrintToString(log) << prompt.questions.size();
    EXPECT_EQ(vc.GetCommandMode(), 2);
    CQ8Command* left = nullptr;
    EXPECT_EQ(manager.GetSideCommand(&left), S_FALSE);
    // The protected project whose dialog failed is not left open without its password.
    ASSERT_GT(panelId, 0);
    EXPECT_FALSE(vc.IsPanelOpen(panelId));
    IDocumentPanel* document = nullptr;
    EXPECT_NE(manager.FindPanel(panelId, &document), S_OK);
}

TEST_F(ProcessCommandTest, ThrowingObserverDoesNotStopTheOthers)
{
    observer.throws = true;
    RecordingObserver second(&vc, &log, "second");
    auto move = Move(buttons[0], 5);
    EXPECT_EQ(vc.ProcessCommand(move.get(), 2), S_OK);
    // One move gives two hints with the same code, the target and then the object. The first
    // observer throws on both, yet the second receives them and the result of the command stays
    // S_OK.
    EXPECT_EQ(second.codes, (std::vector<std::int32_t>{VC_HINT_SETVALUE, VC_HINT_SETVALUE}));
}

TEST_F(ProcessCommandTest, NestedCallsLeaveModeTwo)
{
    std::vector<std::int32_t> modes;
    observer.hook = [&](std::int32_t code) {
        modes.push_back(vc.GetCommandMode());
        // The nested call's own hints come back into this hook; by then modes holds more than one
        // entry, so they are recorded but start nothing further.
        if (code != VC_HINT_SETVALUE || modes.size() > 1) return;
        auto nested = Move(buttons[1], 7);
        vc.ProcessCommand(nested.get(), 2);
        modes.push_back(vc.GetCommandMode());
    };
    // An undo runs in mode 0: its post-processing sees 0 until a nested call ends.
    auto move = Move(buttons[0], 9);
    ASSERT_EQ(vc.ProcessCommand(move.get(), 2), S_OK);
    ClearLog();
    modes.clear();
    // A step count of 0 still runs one undo. Emptying modes just before lets the hook start its
    // nested call again, this time from inside that undo.
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 0, 0), S_OK);
    ASSERT_GE(modes.size(), 2u);
    // modes[0] was recorded before the nested call, modes[1] during or after it: the nested call
    // leaves 2 behind, not the 0 it found.
    EXPECT_EQ(modes[0], 0);
    EXPECT_EQ(modes[1], 2);
    EXPECT_EQ(vc.GetCommandMode(), 2);
}

TEST_F(ProcessCommandTest, LowMemoryIsWarnedOnce)
{
    freeMemory = 1000;
    for (int i = 0; i < 3; ++i) {
        auto move = Move(buttons[0], static_cast<std::int16_t>(i));
        vc.ProcessCommand(move.get(), 2);
    }
    ASSERT_EQ(userPrompt.messages.size(), 1u);
    EXPECT_EQ(userPrompt.messages[0].text, CLowMemoryWarning::kMessage);
}

TEST_F(ProcessCommandTest, UndoStepsRunAsCommands)
{
    for (std::int16_t left : {11, 12, 13}) {
        auto move = Move(buttons[0], left);
        ASSERT_EQ(vc.ProcessCommand(move.get(), 2), S_OK);
    }
    std::string name;
    EXPECT_EQ(manager.GetUndoName(&name, panelId), S_OK);
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(manager.IsUndoEmpty(panelId));
    std::vector<std::string> descriptions = {"kept"};
    // Appends to the vector and stops at the given limit: "kept" plus 2 of the 3 undo steps makes
    // 3 entries.
    manager.GetUndoDescriptions(panelId, &descriptions, 2);
    EXPECT_EQ(descriptions.size(), 3u);
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 3, 0), S_OK);
    EXPECT_TRUE(manager.IsUndoEmpty(panelId));
    EXPECT_FALSE(manager.IsRedoEmpty(panelId));
    // A fourth undo finds nothing and fails; the request reports the last step.
    EXPECT_NE(vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 1, 0), S_OK);
    // The failed undo above must leave the redo steps in place, or these two redos would fail.
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_REDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 2, 0), S_OK);
    EXPECT_FALSE(manager.IsUndoEmpty(panelId));
    // No panel: traced and 1.
    EXPECT_EQ(vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(0, 0, 0)}, 1, 0), S_FALSE);
}

TEST_F(ProcessCommandTest, UndoStepsStopOnceNothingIsLeftToUndo)
{
    for (std::int16_t left : {21, 22}) {
        auto move = Move(buttons[0], left);
        ASSERT_EQ(vc.ProcessCommand(move.get(), 2), S_OK);
    }
    // A step count far beyond the history: two undos run, the third finds
    // nothing and fails, and no further command is built.
    memoryReads = 0;
    EXPECT_NE(vc.ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 1000, 0), S_OK);
    EXPECT_TRUE(manager.IsUndoEmpty(panelId));
    // The reads of free memory serve as a count of commands: two undos that work and one that
    // fails, far from the 1000 asked for.
    EXPECT_EQ(memoryReads, 3u);
    memoryReads = 0;
    EXPECT_NE(vc.ProcessRequest(VC_HINT_REDO_LAST_COMMAND, {CTargID(panelId, 0, 0)}, 1000, 0), S_OK);
    EXPECT_TRUE(manager.IsRedoEmpty(panelId));
    EXPECT_EQ(memoryReads, 3u);
}

TEST_F(ProcessCommandTest, AllPagesClosingListsOpenPages)
{
    vc.NotifyAllPagesClosing();
    EXPECT_TRUE(log.empty());
    auto open = MakeCommand(CT_Page, CA_Open, panelId, pageId, 0, 0, 517, VARIANT::Bstr("Main"));
    open->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(vc.ProcessCommand(open.get(), 2), S_OK) << LastTraceText() << " page " << pageId;
    ClearLog();
    vc.NotifyAllPagesClosing();
    EXPECT_EQ(log, (std::vector<std::string>{"152 L 1: 3/" + std::to_string(panelId) + "/" + std::to_string(pageId) +
                                             "/0/0"}));
}

TEST_F(ProcessCommandTest, NameTables)
{
    EXPECT_EQ(vc.GetHintName(133), "VC_HINT_EDITFOCUS_CHANGE");
    // A number without an entry gives an empty string, not an error. The action and type names
    // checked below begin with a blank, the hint name does not.
    EXPECT_EQ(vc.GetHintName(161), "");
    EXPECT_EQ(vc.GetActionName(1), " CA_Create");
    EXPECT_EQ(vc.GetActionName(9), "");
    EXPECT_EQ(vc.GetTypeName(1), " CT_Page");
    EXPECT_EQ(vc.GetTypeName(8), "");
    ASSERT_NE(vc.Subscribers(162), nullptr);
    // A hint without a subscriber list gives null, so callers have to test the pointer.
    EXPECT_EQ(vc.Subscribers(155), nullptr);
}

TEST_F(ProcessCommandTest, DispatchMergesEachCodesTargetLists)
{
    CVCCmdProcessor processor(1 | 2 | 4);
    CQ8Command command(CA_SetValue, CT_Panel, VARIANT::I4(279), VARIANT::Bstr("x"), panelId, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0);
    const std::vector<CTargID> first = {CTargID(panelId, pageId, 1)};
    const std::vector<CTargID> second = {CTargID(panelId, pageId, 2), CTargID(panelId, pageId, 3)};
    processor.AddTargetListHint(VC_HINT_EDITFOCUS_CHANGE, &first, 0, 0, false);
    processor.AddTargetHint(VC_HINT_SELECTION_CHANGE, CTargID(panelId, pageId, 0), 0, 0, false);
    processor.AddObjectHint(VC_HINT_EDITFOCUS_CHANGE, &command, 0, 0, 0, false);
    processor.AddTargetListHint(VC_HINT_EDITFOCUS_CHANGE, &second, 5, 6, false);
    vc.DispatchHints(&processor);
    // Code 133 was queued first, so all its items go before 132. Its two lists are joined into one
    // hint of three targets. That hint follows the object, though the first list was added before
    // it, and carries 5,6 from the second list rather than 0,0 from the first.
    EXPECT_EQ(log, (std::vector<std::string>{"133 O 0/0", "133 L 3: " + Button(1) + " " + Button(2) + " " + Button(3) +
                                                              " 5,6",
                                             "132 T 3/" + std::to_string(panelId) + "/" + std::to_string(pageId) +
                                                 "/0/0"}));
    // Delivery has emptied the queue; 0 stands for no more codes.
    EXPECT_EQ(processor.PopHint(), 0);
    vc.DispatchHints(nullptr);
}
