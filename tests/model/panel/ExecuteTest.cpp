/*
 * Sends commands through the document manager and checks what they do to panels, undo history,
 * queued commands and working folders. A command has two answers: the value Execute returns, and
 * the one kept in the command, which Result reads. Most tests create a panel by command, take its
 * id from that command and use the id both for later commands and to look the panel up. Undo and
 * redo are commands as well, sent to the panel by id. The test storage takes the place of project
 * files and counts reads, so tests can tell whether a file would have been opened.
 */
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTargets.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace PanelTest;
using RavlinTestSupport::ScopedTempFolder;

namespace {

// An edit refused by the lock both returns kLocked and stores it. kAlreadyOpen is only stored,
// while Execute returns S_OK.
constexpr HRESULT kLocked = MakeHResult(0xF0000843u);
constexpr HRESULT kAlreadyOpen = MakeHResult(0xF0000829u);

// For commands aimed at a panel as a whole: the ids between the panel and the property are passed
// as 0.
std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t panelId,
                                    std::int32_t propertyId = 0, const VARIANT& value = VARIANT())
{
    return MakeCommand(type, action, panelId, 0, 0, 0, propertyId, value);
}

std::unique_ptr<CQ8Command> SetValue(std::int32_t panelId, std::int32_t propertyId, const VARIANT& value)
{
    return Command(CT_Panel, CA_SetValue, panelId, propertyId, value);
}

// The order of the members matters. The settings lie inside the temporary folder and the manager
// is built on the settings store; since destruction runs backwards, the manager goes before the
// store and the folder goes last.
class ExecuteTest : public ::testing::Test {
protected:
    // The undo tests depend on these preferences: undo is on, redo is kept, and the stack of 100
    // is larger than any history built here.
    ExecuteTest()
    {
        storage.manager = &manager;
        manager.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager.GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager.GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    }

    // Creates a panel through Execute; its id.
    std::int32_t Create(const std::string& jobName = "")
    {
        auto c = jobName.empty() ? Command(CT_Panel, CA_Create, 0)
                                 : Command(CT_Panel, CA_Create, 0, kPropPanelJobName, VARIANT::Bstr(jobName));
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. Execute
        // writes the new panel's id into the command, which is where the return value comes from.
        EXPECT_EQ(S_OK, manager.Execute(c.get()));
        return c->PanelID();
    }

    // Gives nullptr for an unknown id and for a panel of another class. The pointer is borrowed
    // and must not be used once the panel has been closed.
    CQ7Panel* Panel(std::int32_t id)
    {
        IDocumentPanel* p = nullptr;
        if (manager.FindPanel(id, &p) != S_OK) return nullptr;
        return dynamic_cast<CQ7Panel*>(p);
    }

    ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager manager{store};
    CTestProjectStorage storage;
};

}  // namespace

TEST_F(ExecuteTest, CreateGivesANewPanelWithItsDefaults)
{
    auto c = Command(CT_Panel, CA_Create, 0);
    ASSERT_EQ(S_OK, manager.Execute(c.get()));
    CQ7Panel* panel = Panel(c->PanelID());
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(640, panel->Width());
    EXPECT_EQ(480, panel->Height());
    VARIANT v;
    panel->GetColorFile(&v);
    EXPECT_EQ("Palette 1", v.bstrVal());
    // "Www Mmm dd hh:mm:ss yyyy", no new-line.
    const std::string& date = panel->CreationDateText();
    // The 24 characters are 3 for the day, 3 for the month, 2 for the date, 8 for the time, 4 for
    // the year and 4 spaces. The time starts at index 11, which puts its colons at 13 and 16.
    ASSERT_EQ(24u, date.size());
    EXPECT_EQ(':', date[13]);
    EXPECT_EQ(':', date[16]);
    EXPECT_EQ(date, panel->RevisionDateText());
    EXPECT_EQ(std::to_string(panel->GetPanelID()) + " - " + date, panel->UniqueIDText());
    // The command now carries the job name.
    ASSERT_NE(nullptr, c->DataItem());
    // The command was sent without a property, so this data item was added by Execute; it tells
    // the caller which name the manager chose.
    EXPECT_EQ(kPropPanelJobName, c->DataItem()->PropertyId());
    EXPECT_EQ(panel->Name(), c->DataItem()->Value().bstrVal());
    // The working folders exist.
    struct stat st {};
    EXPECT_EQ(0, ::stat(panel->ResourceFolder().c_str(), &st));
    EXPECT_EQ(0, ::stat(panel->ThumbnailFolder().c_str(), &st));
    EXPECT_EQ(0, ::stat(panel->EditFolder().c_str(), &st));

    auto named = Command(CT_Panel, CA_Create, 0, kPropPanelJobName, VARIANT::Bstr("Lobby"));
    ASSERT_EQ(S_OK, manager.Execute(named.get()));
    CQ7Panel* lobby = Panel(named->PanelID());
    ASSERT_NE(nullptr, lobby);
    EXPECT_EQ("Lobby", lobby->Name());
    EXPECT_EQ("Lobby.ZU5", lobby->FileNameText());
    EXPECT_NE(panel->GetPanelID(), lobby->GetPanelID());
}

TEST_F(ExecuteTest, FiftyPanelLimit)
{
    for (int i = 0; i < CQ7DocManager::kMaxPanels; ++i) ASSERT_GT(Create(), 0);
    auto c = Command(CT_Panel, CA_Create, 0);
    // A full manager answers S_FALSE, which is not a failure code, so callers have to compare with
    // S_OK. The open below is turned away before the project is read, hence the zero reads.
    EXPECT_EQ(S_FALSE, manager.Execute(c.get()));
    EXPECT_EQ(CQ7DocManager::kMaxPanels, manager.GetPanelCount());
    auto open = Command(CT_Panel, CA_Open, 0, 0x11f, VARIANT::Bstr("/x/y.ZU5"));
    EXPECT_EQ(S_FALSE, manager.Execute(open.get()));
    EXPECT_EQ(0, storage.panelReads);
}

TEST_F(ExecuteTest, OpenReadsTheProjectAndAnswersAlreadyOpen)
{
    const std::string path = tmp.File("Show.ZU5");
    auto open = Command(CT_Panel, CA_Open, 0, 0x11f, VARIANT::Bstr(path));
    ASSERT_EQ(S_OK, manager.Execute(open.get()));
    EXPECT_EQ(S_OK, Result(*open));
    const std::int32_t id = open->PanelID();
    ASSERT_NE(nullptr, Panel(id));
    EXPECT_EQ(VARIANT_TRUE, Panel(id)->GetHasFile());

    // The second open of the same path hands back the id of the panel that is already there,
    // without another read or another panel.
    auto again = Command(CT_Panel, CA_Open, 0, 0x11f, VARIANT::Bstr(path));
    EXPECT_EQ(S_OK, manager.Execute(again.get()));
    EXPECT_EQ(kAlreadyOpen, Result(*again));
    EXPECT_EQ(id, again->PanelID());
    EXPECT_EQ(1, storage.panelReads);
    EXPECT_EQ(1, manager.GetPanelCount());
}

TEST_F(ExecuteTest, OpenedFormatIsEvaluated)
{
    // Format 27 still opens and only leaves 0x101 in the command. Format 29 makes Execute itself
    // fail, gives no id and leaves the count at 1.
    storage.formatVersion = 27;
    auto older = Command(CT_Panel, CA_Open, 0, 0x11f, VARIANT::Bstr(tmp.File("old.ZU5")));
    EXPECT_EQ(S_OK, manager.Execute(older.get()));
    EXPECT_EQ(0x101, Result(*older));
    EXPECT_EQ(1, manager.GetPanelCount());

    storage.formatVersion = 29;
    auto newer = Command(CT_Panel, CA_Open, 0, 0x11f, VARIANT::Bstr(tmp.File("new.ZU5")));
    EXPECT_EQ(MakeHResult(0xF0000848u), manager.Execute(newer.get()));
    EXPECT_EQ(0, newer->PanelID());
    EXPECT_EQ(1, manager.GetPanelCount());
}

TEST_F(ExecuteTest, PanelSetIsUndoneAndRedone)
{
    const std::int32_t id = Create("First");
    CQ7Panel* panel = Panel(id);
    auto set = SetValue(id, kPropPanelJobName, VARIANT::Bstr("Second"));
    ASSERT_EQ(S_OK, manager.Execute(set.get()));
    EXPECT_EQ(S_OK, Result(*set));
    EXPECT_EQ("Second", panel->Name());
    EXPECT_TRUE(panel->IsDirty());
    std::string text;
    panel->UndoHistory().GetUndoText(&text);
    EXPECT_NE(std::string::npos, text.find("Panel Set Job Name")) << text;

    // The undo command goes in with only the panel's id. It comes back rewritten as the set that
    // was carried out, with the restored value "First".
    auto undo = Command(CT_Panel, CA_Undo, id);
    EXPECT_EQ(S_OK, manager.Execute(undo.get()));
    EXPECT_EQ("First", panel->Name());
    // The returned command describes what was done.
    EXPECT_EQ(CA_SetValue, undo->Action());
    ASSERT_NE(nullptr, undo->DataItem());
    EXPECT_EQ("First", undo->DataItem()->Value().bstrVal());

    auto redo = Command(CT_Panel, CA_Redo, id);
    EXPECT_EQ(S_OK, manager.Execute(redo.get()));
    // After set, undo and redo there is still one record, so neither undo nor redo adds one of its
    // own.
    EXPECT_EQ("Second", panel->Name());
    // Undo records only while undoable: two records, not four.
    EXPECT_EQ(1, panel->UndoHistory().GetRecordCount());
}

TEST_F(ExecuteTest, PanelSetResults)
{
    const std::int32_t id = Create("Job");
    CQ7Panel* panel = Panel(id);
    // Puts a page named "Main" on the page list, so that the job name "MAIN" collides with it in
    // spite of the letter case.
    auto page = std::make_unique<CPageFileList>();
    page->SetName(VARIANT::Bstr("Main"));
    panel->AddPageFileEntry(&page, 0);

    struct Row {
        std::int32_t property;
        VARIANT value;
        HRESULT returned;
        HRESULT stored;
    };
    // Most refusals appear only in the stored result: the name "MAIN" returns S_OK and keeps an
    // error code. "Job" is refused because the panel already has that name, and "COM1" is a
    // reserved device name on Windows. Brightness -1 stores S_FALSE behind a returned S_OK, while
    // protection 7 gives S_FALSE in both places.
    const std::vector<Row> rows = {
        {kPropPanelJobName, VARIANT::Bstr("MAIN"), S_OK, MakeHResult(0xF000080Bu)},
        {kPropPanelJobName, VARIANT::Bstr("Job"), S_OK, MakeHResult(0xF000080Du)},
        {kPropPanelJobName, VARIANT::Bstr("COM1"), S_OK, MakeHResult(0xF0000831u)},
        {0x7777, VARIANT::I4(1), S_OK, S_FALSE},
        {kPropPanelBrightness, VARIANT::I2(-1), S_OK, S_FALSE},
        {kPropPanelBrightness, VARIANT::I2(10), S_OK, S_OK},
        // A refused value of these setters is reported, not swallowed.
        {kPropPanelProtection, VARIANT::I2(7), S_FALSE, S_FALSE},
        {kPropPanelProtection, VARIANT::I2(2), S_OK, S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.property);
        auto c = SetValue(id, row.property, row.value);
        EXPECT_EQ(row.returned, manager.Execute(c.get()));
        EXPECT_EQ(row.stored, Result(*c));
    }
    EXPECT_EQ("Job", panel->Name());
}

TEST_F(ExecuteTest, LockedPanelRefusesEdits)
{
    const std::int32_t id = Create("Job");
    auto lock = SetValue(id, kPropPanelLockEdits, VARIANT::Bool(true));
    ASSERT_EQ(S_OK, manager.Execute(lock.get()));
    auto edit = SetValue(id, kPropPanelJobComment, VARIANT::Bstr("x"));
    EXPECT_EQ(kLocked, manager.Execute(edit.get()));
    EXPECT_EQ(kLocked, Result(*edit));
    // Built while the panel is locked but executed only at the end, after the unlock.
    auto close = Command(CT_Panel, CA_Close, id);
    // Copies and the lock itself pass.
    CQ8Command copy;
    copy.SetType(CT_Page);
    copy.SetAction(CA_Copy);
    copy.SetPanelID(id);
    CommandTargets targets;
    // Only the lock is ruled out here. The copy names no page, so the answer need not be S_OK.
    EXPECT_NE(kLocked, manager.ResolveCommandTargets(&copy, &targets));
    CQ8Command destroy;
    destroy.SetType(CT_Button);
    destroy.SetAction(CA_Destroy);
    destroy.SetPanelID(id);
    // The destroy names neither page nor button and still gets kLocked, so the lock decides before
    // missing targets do.
    EXPECT_EQ(kLocked, manager.ResolveCommandTargets(&destroy, &targets));
    auto unlock = SetValue(id, kPropPanelLockEdits, VARIANT::Bool(false));
    EXPECT_EQ(S_OK, manager.Execute(unlock.get()));
    // The same command object that was refused above now succeeds; a refusal does not use a
    // command up.
    EXPECT_EQ(S_OK, manager.Execute(edit.get()));
    EXPECT_EQ(S_OK, manager.Execute(close.get()));
    EXPECT_EQ(0, manager.GetPanelCount());
}

TEST_F(ExecuteTest, TargetResolutionChecksIds)
{
    const std::int32_t id = Create();
    CQ7Panel* panel = Panel(id);
    AddPageEntry(*panel, "Three", 3);

    // A page id is resolved from the page list, reading the page on demand.
    CQ8Command page;
    page.SetType(CT_Page);
    page.SetAction(CA_Copy);
    page.SetPanelID(id);
    page.SetPageID(3);
    CommandTargets targets;
    EXPECT_EQ(S_OK, manager.ResolveCommandTargets(&page, &targets));
    ASSERT_NE(nullptr, targets.page);
    EXPECT_EQ(3, targets.page->ID());
    // Only a list entry was added for page 3, so the resolution had to fetch the page from
    // storage, once.
    EXPECT_EQ(1, storage.pageReads);

    // An id the project lacks resolves to nothing.
    page.SetPage(nullptr);
    // With the page pointer cleared, id 9 alone decides. The targets object still holds page 3
    // from the call before, so the null check below also shows that old results are overwritten.
    page.SetPageID(9);
    EXPECT_EQ(S_FALSE, manager.ResolveCommandTargets(&page, &targets));
    EXPECT_EQ(nullptr, targets.page);

    // A panel pointer that is not open any more is dropped with its id.
    CQ7Panel stray(nullptr);
    CQ8Command stale;
    stale.SetType(CT_Page);
    stale.SetAction(CA_Copy);
    stale.SetPanel(&stray);
    stale.SetPanelID(id);
    EXPECT_EQ(S_FALSE, manager.ResolveCommandTargets(&stale, &targets));
    EXPECT_EQ(0, stale.PanelID());
    EXPECT_EQ(nullptr, targets.panel);

    // External-button steps return without validation.
    CQ8Command external;
    external.SetType(CT_Button);
    external.SetAction(CA_SetValue);
    external.SetPanelID(id);
    // The panel has no page 1003 on its list, yet the answer is S_OK, where id 9 gave S_FALSE for
    // a page command.
    external.SetPageID(1003);
    EXPECT_EQ(S_OK, manager.ResolveCommandTargets(&external, &targets));
}

TEST_F(ExecuteTest, CompositeStepRules)
{
    const std::int32_t id = Create("Job");
    CQ7Panel* panel = Panel(id);
    // The root is a step itself and runs first, so its comment "one" is in place before the
    // sub-commands start.
    auto root = SetValue(id, kPropPanelJobComment, VARIANT::Bstr("one"));
    // A refusal (1) does not stop the composite.
    root->AddSubCommand(SetValue(id, kPropPanelProtection, VARIANT::I2(9)));
    // A third level is skipped.
    auto inner = SetValue(id, kPropPanelJobComment, VARIANT::Bstr("inner"));
    inner->AddSubCommand(SetValue(id, kPropPanelJobComment, VARIANT::Bstr("deep")));
    root->AddSubCommand(std::move(inner));
    // Queued commands are never dispatched.
    auto queued = SetValue(id, kPropPanelJobComment, VARIANT::Bstr("queued"));
    queued->SetQueuedMark(VARIANT_TRUE);
    root->AddSubCommand(std::move(queued));
    root->AddSubCommand(SetValue(id, kPropPanelBrightness, VARIANT::I2(7)));
    // A failure stops it: the lock goes on, the next edit is refused, the
    // one after it never runs.
    root->AddSubCommand(SetValue(id, kPropPanelLockEdits, VARIANT::Bool(true)));
    root->AddSubCommand(SetValue(id, kPropPanelJobComment, VARIANT::Bstr("refused")));
    auto never = SetValue(id, kPropPanelLockEdits, VARIANT::Bool(false));
    // Ownership moves into the root on the next line. The raw pointer stays valid as long as the
    // root lives and is used to look at the step afterwards.
    CQ8Command* neverRaw = never.get();
    root->AddSubCommand(std::move(never));

    // The failure of the step is returned for the whole composite. Earlier steps are not rolled
    // back: the lock is on and the brightness is 7.
    EXPECT_EQ(kLocked, manager.Execute(root.get()));
    EXPECT_EQ(VARIANT_TRUE, panel->GetLockEditsFlag());
    // S_OK would also fit a step that ran. That this one did not run shows in the line above,
    // since it would have lifted the lock.
    EXPECT_EQ(S_OK, Result(*neverRaw));
    VARIANT v;
    panel->GetJobComment(&v);
    // Still the value of the root, so none of "inner", "deep", "queued" and "refused" took effect.
    // The sub-command with a child of its own was passed over together with that child.
    EXPECT_EQ("one", v.bstrVal());
    panel->GetBrightness(&v);
    EXPECT_EQ(7, v.iVal());
    EXPECT_EQ(1, panel->UndoHistory().GetRecordCount());

    // A locked panel refuses undo as well; the lock itself can be lifted.
    auto undo = Command(CT_Panel, CA_Undo, id);
    EXPECT_EQ(kLocked, manager.Execute(undo.get()));
    auto unlock = SetValue(id, kPropPanelLockEdits, VARIANT::Bool(false));
    ASSERT_EQ(S_OK, manager.Execute(unlock.get()));
    // Undo takes back the newest record, which is the unlock and not the composite, so the panel
    // ends up locked again.
    auto undoAll = Command(CT_Panel, CA_Undo, id);
    ASSERT_EQ(S_OK, manager.Execute(undoAll.get()));  // lifts the unlock again
    EXPECT_EQ(VARIANT_TRUE, panel->GetLockEditsFlag());
}

TEST_F(ExecuteTest, CompositeUndoRevertsEveryStep)
{
    const std::int32_t id = Create("Job");
    CQ7Panel* panel = Panel(id);
    auto root = SetValue(id, kPropPanelJobComment, VARIANT::Bstr("one"));
    root->AddSubCommand(SetValue(id, kPropPanelBrightness, VARIANT::I2(7)));
    root->AddSubCommand(SetValue(id, kPropPanelJobName, VARIANT::Bstr("Renamed")));
    ASSERT_EQ(S_OK, manager.Execute(root.get()));
    EXPECT_EQ("Renamed", panel->Name());
    // The root and its two sub-commands share one record, so a single undo and a single redo cover
    // all three steps.
    ASSERT_EQ(1, panel->UndoHistory().GetRecordCount());
    auto undo = Command(CT_Panel, CA_Undo, id);
    EXPECT_EQ(S_OK, manager.Execute(undo.get()));
    EXPECT_EQ("Job", panel->Name());
    auto redo = Command(CT_Panel, CA_Redo, id);
    EXPECT_EQ(S_OK, manager.Execute(redo.get()));
    EXPECT_EQ("Renamed", panel->Name());
}

TEST_F(ExecuteTest, PowerUpPopupsAreSetAndUndone)
{
    const std::int32_t id = Create("Job");
    CQ7Panel* panel = Panel(id);
    // Lower bound 0 and two elements. PutElement takes the index by address, which is why a
    // variable is used for it.
    auto array = SafeArrayCreateVector(VT_BSTR, 0, 2);
    std::int32_t i = 0;
    array->PutElement(&i, VARIANT::Bstr("Welcome"));
    i = 1;
    array->PutElement(&i, VARIANT::Bstr("Menu"));
    auto set = SetValue(id, 0x127, VARIANT::Array(std::move(*array)));
    ASSERT_EQ(S_OK, manager.Execute(set.get()));
    EXPECT_EQ(S_OK, Result(*set));
    EXPECT_EQ((std::vector<std::string>{"Welcome", "Menu"}), panel->PowerUpPopupList());
    // The count is 1 although two popups are listed; it counts the use of the feature and not the
    // names.
    EXPECT_EQ(1, panel->GetFeatureUseCount(CQ7Panel::FeaturePowerUpPopups));
    // Finds "Menu" in spite of the letter case. The call goes straight to the panel and not
    // through a command, so the set is still the newest step when undo runs.
    panel->RenamePowerUpPopup("MENU", "Main Menu");
    EXPECT_EQ("Main Menu", panel->PowerUpPopupList()[1]);

    auto undo = Command(CT_Panel, CA_Undo, id);
    EXPECT_EQ(S_OK, manager.Execute(undo.get()));
    EXPECT_TRUE(panel->PowerUpPopupList().empty());
    EXPECT_EQ(0, panel->GetFeatureUseCount(CQ7Panel::FeaturePowerUpPopups));
}

TEST_F(ExecuteTest, QueuedCommandsAreAppended)
{
    auto command = Command(CT_Panel, CA_Create, 0);
    EXPECT_EQ(E_INVALIDARG, manager.QueueCommand(nullptr));
    // No panel exists yet, so id 1 belongs to nothing. That does no harm, because queued commands
    // are only attached and not carried out.
    manager.QueueCommand(SetValue(1, kPropPanelJobComment, VARIANT::Bstr("a")));
    manager.QueueCommand(SetValue(1, kPropPanelJobComment, VARIANT::Bstr("b")));
    CQ8Command* head = nullptr;
    EXPECT_EQ(S_OK, manager.GetQueuedCommands(&head));
    // The create takes the two queued commands along as its sub-commands, and the queue is empty
    // afterwards, which is the S_FALSE on the next line.
    ASSERT_EQ(S_OK, manager.Execute(command.get()));
    EXPECT_EQ(S_FALSE, manager.GetQueuedCommands(&head));
    EXPECT_TRUE(command->IsComposite());
    EXPECT_EQ(2, command->SubCommandCount());
    // NextSubCommand moves a position kept in the command itself, so it is reset before each walk.
    command->ResetSubCommandIterator();
    while (CQ8Command* sub = command->NextSubCommand()) EXPECT_TRUE(sub->IsQueued());
}

TEST_F(ExecuteTest, QueuedCommandsHandedOverAsTheirCopiesWouldBe)
{
    // The head, a plain command and one with a sub-command of its own.
    auto queue = [&] {
        manager.QueueCommand(SetValue(1, kPropPanelJobComment, VARIANT::Bstr("a")));
        manager.QueueCommand(SetValue(1, kPropPanelJobComment, VARIANT::Bstr("b")));
        auto composite = SetValue(1, kPropPanelJobComment, VARIANT::Bstr("c"));
        composite->AddSubCommand(SetValue(1, kPropPanelJobComment, VARIANT::Bstr("d")));
        manager.QueueCommand(std::move(composite));
    };
    // Lists the direct sub-commands by value with their marks, then tells whether the command
    // itself is composite. Equal strings mean that both ways of taking the queue over gave the
    // same result.
    auto describe = [](CQ8Command& c) {
        std::string s;
        c.ResetSubCommandIterator();
        while (CQ8Command* sub = c.NextSubCommand())
            s += sub->DataItem()->Value().bstrVal() + (sub->IsQueued() ? " queued" : "") +
                 (sub->IsComposite() ? " composite" : "") + "; ";
        return s + (c.IsComposite() ? "composite" : "");
    };
    CQ8Command copied;
    queue();
    ASSERT_EQ(S_OK, manager.AppendQueuedCommands(&copied));
    // Appending copies the commands and leaves the queue filled, so it is emptied before the
    // second round. Handing over empties the queue itself.
    manager.ClearQueuedCommands();
    CQ8Command handed;
    queue();
    ASSERT_EQ(S_OK, manager.HandOverQueuedCommands(&handed));
    CQ8Command* head = nullptr;
    EXPECT_EQ(S_FALSE, manager.GetQueuedCommands(&head));
    // "c" appears without the composite mark, so its sub-command "d" is not carried over by either
    // way.
    EXPECT_EQ("a queued; b queued; c queued; composite", describe(copied));
    EXPECT_EQ(describe(copied), describe(handed));
    // An empty queue is S_OK here, whereas GetQueuedCommands answers S_FALSE for it.
    EXPECT_EQ(S_OK, manager.HandOverQueuedCommands(&handed));  // nothing queued
    EXPECT_EQ(E_INVALIDARG, manager.HandOverQueuedCommands(nullptr));
}

TEST_F(ExecuteTest, DeleteFolderStaysInsideTheWorkingFolder)
{
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    ASSERT_EQ(S_OK, work.Create());
    const std::string inside = work.Path() + "transfer-test";
    ASSERT_EQ(0, ::mkdir(inside.c_str(), 0700));
    std::ofstream(inside + "/member.xma") << "x";
    const std::string outside = tmp.File("keep");
    ASSERT_EQ(0, ::mkdir(outside.c_str(), 0700));
    std::ofstream(outside + "/precious") << "x";
    // The link lies inside the working folder but leads out of it, so a check of the path's
    // beginning alone would let it pass.
    const std::string link = work.Path() + "link-out";
    ASSERT_EQ(0, ::symlink(outside.c_str(), link.c_str()));

    struct Row {
        std::string path;
        HRESULT result;
    };
    // The one folder that may go stands last, because the row before it needs the folder to exist:
    // its two ".." lead from there to the parent of the working folder. The working folder itself
    // is refused too.
    const std::vector<Row> rows = {
        {outside, S_FALSE}, {link, S_FALSE}, {"/", S_FALSE}, {"", S_FALSE},
        {work.Path(), S_FALSE}, {inside + "/../../", S_FALSE}, {inside, S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        auto c = Command(CT_Panel, CA_DeleteFolder, 0, 0x11f, VARIANT::Bstr(row.path));
        EXPECT_EQ(row.result, manager.Execute(c.get()));
    }
    struct stat st {};
    // The file behind the link is still there, so neither the direct path nor the link reached it.
    EXPECT_EQ(0, ::stat((outside + "/precious").c_str(), &st));
    EXPECT_NE(0, ::stat(inside.c_str(), &st));
    ::unlink(link.c_str());
}

TEST_F(ExecuteTest, WorkingFoldersAreEmptiedAndRemoved)
{
    const std::int32_t id = Create();
    CQ7Panel* panel = Panel(id);
    // Kept as a copy, since the last check needs the path after the close, when the panel can no
    // longer be asked.
    const std::string resource = panel->ResourceFolder();
    EXPECT_NE(std::string::npos, resource.find("RVL5" + std::to_string(id) + "Res"));
    EXPECT_EQ(resource + "/_THUMB", panel->ThumbnailFolder());
    EXPECT_EQ(resource + "/_EDIT", panel->EditFolder());
    std::ofstream(resource + "/left.png") << "x";
    std::ofstream(resource + "/ab") << "x";
    // Run on folders that already exist, this call clears out "left.png" but keeps the file "ab".
    // That file is removed by hand before the close, which is expected to take the folder away.
    panel->CreateWorkingFolders();
    struct stat st {};
    EXPECT_NE(0, ::stat((resource + "/left.png").c_str(), &st));
    EXPECT_EQ(0, ::stat((resource + "/ab").c_str(), &st));
    ::unlink((resource + "/ab").c_str());

    auto close = Command(CT_Panel, CA_Close, id);
    EXPECT_EQ(S_OK, manager.Execute(close.get()));
    EXPECT_NE(0, ::stat(resource.c_str(), &st));
}

TEST_F(ExecuteTest, MoveFileReplacingNeverLosesTheDestination)
{
    // MoveFileReplacing is called directly on a panel made without a manager, so no command and no
    // open project is involved.
    CQ7Panel panel(nullptr);
    const std::string source = tmp.File("new.png");
    const std::string destination = tmp.File("old.png");
    std::ofstream(destination) << "old";
    // A missing source leaves the destination as it was.
    EXPECT_EQ(E_FAIL, panel.MoveFileReplacing(source, destination));
    EXPECT_EQ("old", RavlinTestSupport::ReadTextFile(destination));
    std::ofstream(source) << "new";
    EXPECT_EQ(S_OK, panel.MoveFileReplacing(source, destination));
    EXPECT_EQ("new", RavlinTestSupport::ReadTextFile(destination));
    EXPECT_FALSE(RavlinTestSupport::FileExists(source));
}
