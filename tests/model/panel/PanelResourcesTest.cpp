// The panel's image and sound records, the resource commands on the command
// road, and the project actions that work on them: opening under a new name,
// saving (the code recount), the backup copy and the editing-link question
// of undo and redo.
#include "model/docmanager/CQ7DocManager.h"

#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ResourceFile.h"
#include "model/resources/Q7ResourceCommands.h"
#include "platform/filewatch/FileWatch.h"
#include "platform/threading/CDeliveryQueue.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace PanelTest;
using RavlinTestSupport::FileExists;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

// The panel id is 0 for actions that run before there is a panel, such as create and open. Those
// tests read the new id back from the command's PanelID() after Execute.
std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t panelId)
{
    return MakeCommand(type, action, panelId);
}

// Ownership of the command passes in and back out, so a call can wrap Command(...) in one
// expression. The path travels as the data item of the given property id; the open and save tests
// both use 0x11f.
std::unique_ptr<CQ8Command> WithPath(std::unique_ptr<CQ8Command> c, std::int32_t propertyId, const std::string& path)
{
    VARIANT v = VARIANT::Bstr(path);
    c->SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &v));
    return c;
}

// A prompt double that gives the same answer to every question and logs each one. The two vectors
// grow together, so texts[i] and styles[i] belong to the same message box.
class CAnsweringPrompt : public CUserPrompt {
public:
    explicit CAnsweringPrompt(int answer) : m_answer(answer) { SetUserPrompt(this); }
    // This clears the global prompt and does not restore an earlier one. Two of these objects must
    // not overlap in lifetime: when the inner one ended, the outer one would no longer be asked.
    ~CAnsweringPrompt() override { SetUserPrompt(nullptr); }
    int ShowMessageBox(const std::string& text, unsigned style) override
    {
        texts.push_back(text);
        styles.push_back(style);
        return m_answer;
    }
    std::vector<std::string> texts;
    std::vector<unsigned> styles;

private:
    int m_answer;
};

class PanelResourcesTest : public ::testing::Test {
protected:
    // Undo must be on, with redo allowed and room for 100 steps, because later tests count undo
    // records and compare history indexes.
    PanelResourcesTest()
    {
        storage.manager = &manager;
        manager.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager.GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager.GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    }

    // Creates the panel through the command road, as the program's own commands do: the command
    // goes in with id 0 and the lookup uses the id it carries afterwards. The result is null when
    // the lookup or the cast fails, so check it before use. The pointer is borrowed; no test
    // deletes it.
    CQ7Panel* Create()
    {
        auto c = Command(CT_Panel, CA_Create, 0);
        EXPECT_EQ(S_OK, manager.Execute(c.get()));
        IDocumentPanel* p = nullptr;
        if (manager.FindPanel(c->PanelID(), &p) != S_OK) return nullptr;
        return dynamic_cast<CQ7Panel*>(p);
    }

    // An image (sound) record with its file in the panel's resource folder.
    static void AddImage(CQ7Panel& panel, const std::string& name)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only in a function returning void. The test would then go on without the record.
        ASSERT_TRUE(WriteTextFile(panel.ResourceFolder() + "/" + name, "image bytes"));
        panel.ImageCollection()->InsertImage(CQ7Image(name, 10, 10, 11, 24, &panel));
    }
    static void AddSound(CQ7Panel& panel, const std::string& name)
    {
        // The undo test reads exactly this text back to prove that the file itself was restored,
        // not just its record.
        ASSERT_TRUE(WriteTextFile(panel.ResourceFolder() + "/" + name, "sound bytes"));
        panel.SoundCollection()->InsertSound(CQ7Sound(name, 11, &panel));
    }

    // The order of these members matters. The store's path comes from tmp and the manager is built
    // on the store, so each must be declared before its user. Destruction runs backwards: storage,
    // which holds a pointer to the manager, goes first and the temporary folder last.
    ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager manager{store};
    CTestProjectStorage storage;
};

}  // namespace

TEST_F(PanelResourcesTest, PanelServesItsResourceCollections)
{
    CQ7Panel* panel = Create();
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, panel->ImageCollection());
    ASSERT_NE(nullptr, panel->SoundCollection());
    // From here the panel is used through the interface its resource records see, so the test
    // covers the overrides and not only the panel's own getters.
    IQ7ResourceHost& host = *panel;
    EXPECT_EQ(panel->GetPanelID(), host.GetResourcePanelID());
    std::string folder;
    ASSERT_EQ(S_OK, host.GetImageFolder(&folder));
    EXPECT_EQ(panel->ResourceFolder(), folder);
    ASSERT_EQ(S_OK, host.GetThumbnailFolder(&folder));
    EXPECT_EQ(panel->ThumbnailFolder(), folder);

    // Pages and popup pages are found only while they are in memory.
    const std::int32_t loaded = AddPageEntry(*panel, "Main");
    // This entry is never resolved below. It exists in the project but its page is not loaded, so
    // GetReferencePage must answer null for it.
    const std::int32_t unloaded = AddPageEntry(*panel, "Other");
    const std::int32_t popup = AddPopupEntry(*panel, "Menu");
    // ResolveReference is what brings the two pages into memory. The probe has to carry the
    // matching type and id field: a popup goes in through SetPopupPageID, a page through
    // SetPageID.
    for (std::int32_t id : {loaded, popup}) {
        CQ8Command probe;
        probe.SetType(id == popup ? CT_PopupPage : CT_Page);
        if (id == popup)
            probe.SetPopupPageID(id);
        else
            probe.SetPageID(id);
        ASSERT_EQ(S_OK, panel->ResolveReference(&probe));
    }
    ASSERT_NE(nullptr, host.GetReferencePage(loaded));
    EXPECT_EQ("Main", host.GetReferencePage(loaded)->Name());
    EXPECT_EQ(nullptr, host.GetReferencePage(unloaded));
    ASSERT_NE(nullptr, host.GetReferencePage(popup));
    EXPECT_EQ("Menu", host.GetReferencePage(popup)->Name());
    EXPECT_EQ(nullptr, host.GetReferencePage(1002));

    // The removed-resource list compares exactly.
    host.AddRemovedResource("beep.wav");
    // The failed removal must leave the entry in place, otherwise the exact removal on the next
    // line could not answer S_OK.
    EXPECT_EQ(S_FALSE, host.RemoveRemovedResource("BEEP.wav"));
    EXPECT_EQ(S_OK, host.RemoveRemovedResource("beep.wav"));
    EXPECT_TRUE(panel->RemovedFileList().empty());

    // Generated commands go to the document manager's queue.
    ASSERT_EQ(S_OK, host.QueueCommand(std::make_unique<CQ8Command>()));
    CQ8Command* queued = nullptr;
    EXPECT_EQ(S_OK, manager.GetQueuedCommands(&queued));
    manager.ClearQueuedCommands();

    // No panel type: no file-name limit.
    std::int32_t limit = 0;
    EXPECT_EQ(S_FALSE, host.GetFilenameLimit(&limit));
}

TEST_F(PanelResourcesTest, ImageAndSoundCommandsReachTheCollections)
{
    CQ7Panel* panel = Create();
    ASSERT_NE(nullptr, panel);
    AddImage(*panel, "logo.png");
    AddSound(*panel, "beep.wav");
    // The record was filed as "logo.png", so this lookup ignores letter case, unlike the
    // removed-resource list.
    ASSERT_EQ(VARIANT_TRUE, panel->IsImageInProject("LOGO.png"));

    auto remove = Command(CT_Image, CA_Destroy, panel->GetPanelID());
    // The names to delete travel as a string array in the value list, not as a data item.
    remove->SetValueList(MakeBstrArray({"logo.png"}));
    EXPECT_EQ(S_OK, manager.Execute(remove.get()));
    EXPECT_EQ(VARIANT_FALSE, panel->IsImageInProject("logo.png"));
    EXPECT_FALSE(FileExists(panel->ResourceFolder() + "/logo.png"));
    // One delete command gives one undo record. The sound's delete below raises the count to 2,
    // and the undo then takes back that newest one.
    EXPECT_EQ(1, panel->UndoHistory().GetRecordCount());

    // A deleted sound comes back with its file on undo.
    auto removeSound = Command(CT_Sound, CA_Destroy, panel->GetPanelID());
    removeSound->SetValueList(MakeBstrArray({"beep.wav"}));
    EXPECT_EQ(S_OK, manager.Execute(removeSound.get()));
    EXPECT_EQ(VARIANT_FALSE, panel->IsSoundInProject("beep.wav"));
    EXPECT_EQ(2, panel->UndoHistory().GetRecordCount());
    auto undo = Command(CT_Panel, CA_Undo, panel->GetPanelID());
    EXPECT_EQ(S_OK, manager.Execute(undo.get()));
    EXPECT_EQ(VARIANT_TRUE, panel->IsSoundInProject("beep.wav"));
    EXPECT_EQ("sound bytes", ReadTextFile(panel->ResourceFolder() + "/beep.wav"));

    // Actions the records do not support answer 1 in the command; actions
    // that are not record actions are refused without a stored result.
    struct Row {
        // Both kinds of row return S_FALSE from Execute, so the stored result is the only thing
        // that tells them apart: 1 for an unsupported record action, 0 for one that is no record
        // action.
        std::int32_t type;
        std::int32_t action;
        std::int32_t stored;
    } rows[] = {
        {CT_Image, CA_Insert, 1}, {CT_Sound, CA_Save, 1}, {CT_Image, CA_Move, 1},
        {CT_Image, CA_Align, 0},  {CT_Sound, CA_Order, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << "/" << row.action);
        auto c = Command(row.type, row.action, panel->GetPanelID());
        EXPECT_EQ(S_FALSE, manager.Execute(c.get()));
        EXPECT_EQ(row.stored, Result(*c));
    }
}

TEST_F(PanelResourcesTest, OpenRenamedMarksEveryRecordChanged)
{
    storage.archiveHandle = 4;
    // The hook fills the opened panel before Execute returns, so the records are there when the
    // open action marks them changed. It needs no capture because AddImage and AddSound are
    // static.
    storage.afterRead = [](CQ7Panel* opened) {
        AddImage(*opened, "a.png");
        AddImage(*opened, "b.jpg");
        AddSound(*opened, "c.wav");
    };
    auto open = WithPath(Command(CT_Panel, CA_OpenRenamed, 0), 0x11f, tmp.File("Old.ZU4"));
    ASSERT_EQ(S_OK, manager.Execute(open.get()));
    IDocumentPanel* found = nullptr;
    ASSERT_EQ(S_OK, manager.FindPanel(open->PanelID(), &found));
    auto* panel = dynamic_cast<CQ7Panel*>(found);
    ASSERT_NE(nullptr, panel);
    // Opening under a new name also moves the project to the current extension: "Old.ZU4" becomes
    // "Old.ZU5". The panel keeps no archive handle, although the storage was given 4.
    EXPECT_EQ("Old.ZU5", panel->FileNameText());
    EXPECT_EQ(-1, panel->ArchiveHandle());
    for (const auto& [key, image] : panel->ImageCollection()->Images()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(VARIANT_TRUE, image.IsChanged());
    }
    // The loop above would pass without checking anything if the collection were empty, so the
    // count is needed as well.
    EXPECT_EQ(2u, panel->ImageCollection()->Images().size());
    ASSERT_EQ(1u, panel->SoundCollection()->Sounds().size());
    EXPECT_EQ(VARIANT_TRUE, panel->SoundCollection()->Sounds().begin()->second.IsChanged());
}

TEST_F(PanelResourcesTest, SaveRecountsTheCodes)
{
    // Without code maps the port count comes from the device ports alone
    // (the VoIP command port is 1); counts the designer fixed stay.
    struct Row {
        bool specifyPorts;
        bool specifyChannels;
        std::int32_t ports;
        std::int32_t channels;
    } rows[] = {{false, false, 1, 0}, {true, false, 9, 0}, {false, true, 1, 7}, {true, true, 9, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.specifyPorts << row.specifyChannels);
        CQ7Panel* panel = Create();
        ASSERT_NE(nullptr, panel);
        // Every row starts from 9 ports and 7 channels, so a recount shows as a change. In row
        // {true, false} the 9 ports stay, while the 7 channels fall to 0 because no code uses one.
        ASSERT_EQ(S_OK, panel->SetPortCount(VARIANT::I4(9)));
        ASSERT_EQ(S_OK, panel->SetChannelCount(VARIANT::I4(7)));
        panel->SetSpecifyPortCount(VARIANT::Bool(row.specifyPorts));
        panel->SetSpecifyChanCount(VARIANT::Bool(row.specifyChannels));
        auto save = WithPath(Command(CT_Panel, CA_Save, panel->GetPanelID()), 0x11f, tmp.File("p.ZU5"));
        ASSERT_EQ(S_OK, manager.Execute(save.get()));
        EXPECT_EQ(row.ports, panel->PortCount());
        EXPECT_EQ(row.channels, panel->ChannelCount());
        EXPECT_EQ(0, panel->AddressCount());
        EXPECT_EQ(0, panel->LevelCount());
    }
}

TEST_F(PanelResourcesTest, BackupLetsGoOfTheOpenArchive)
{
    const std::string backup = tmp.File("backup");
    ASSERT_EQ(0, ::mkdir(backup.c_str(), 0700));
    manager.GetPreferences().SetBackupDirectory(VARIANT::Bstr(backup));
    // 5 stands for a panel with an open archive, -1 for one without.
    for (std::int32_t handle : {5, -1}) {
        SCOPED_TRACE(handle);
        // The storage double outlives each pass. Without this the suspend and reopen of handle 5
        // would still be listed when the -1 pass expects no events.
        storage.events.clear();
        CQ7Panel* panel = Create();
        ASSERT_NE(nullptr, panel);
        panel->SetProjectFolder(tmp.Path() + "/");
        panel->SetFileName(VARIANT::Bstr("job.ZU5"));
        // The text differs per pass, "project 5" and then "project -1". The second pass overwrites
        // the first backup, and a stale copy would fail the comparison.
        ASSERT_TRUE(WriteTextFile(tmp.File("job.ZU5"), "project " + std::to_string(handle)));
        panel->SetArchiveHandle(handle);
        auto c = Command(CT_Panel, CA_Backup, panel->GetPanelID());
        EXPECT_EQ(S_OK, manager.Execute(c.get()));
        EXPECT_EQ("project " + std::to_string(handle), ReadTextFile(backup + "/job.ZU5"));
        if (handle == -1)
            EXPECT_TRUE(storage.events.empty());
        else
            EXPECT_EQ((std::vector<std::string>{"suspend 5", "reopen 5"}), storage.events);
    }
}

TEST_F(PanelResourcesTest, UndoAsksBeforeBreakingAnEditingLink)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        // Made anew in each pass, so texts holds only this pass's question and the count of 1
        // below is exact.
        CAnsweringPrompt prompt(answer);
        CQ7Panel* panel = Create();
        ASSERT_NE(nullptr, panel);
        const std::int32_t id = panel->GetPanelID();
        // A recorded edit of an image: undone by a replace of that image.
        auto edit = Command(CT_Image, CA_Edit, id);
        // The history entry is built by hand instead of running a real edit. Both sides name
        // logo.png in the second value list, which is how the undo can be matched to the linked
        // file.
        auto memento = std::make_unique<CQXMemento>();
        for (bool undoSide : {true, false}) {
            auto stored = Command(CT_Image, CA_Edit, id);
            stored->SetUndoable(VARIANT_FALSE);
            stored->SetSecondValueList(VARIANT::Bstr("logo.png"));
            if (undoSide)
                memento->SetUndoCommand(std::move(stored));
            else
                memento->SetRedoCommand(std::move(stored));
        }
        edit->SetMemento(std::move(memento));
        ASSERT_EQ(S_OK, panel->PushUndo(edit.get()));
        // The link is keyed by the full path in the resource folder, and its last part must be the
        // name stored in the memento. An empty record is enough, since the question depends on the
        // entry being there.
        const std::string linked = panel->ResourceFolder() + "/logo.png";
        panel->AddResourceFile(linked, CQ7ResourceFile());

        auto undo = Command(CT_Panel, CA_Undo, id);
        const HRESULT hr = manager.Execute(undo.get());
        ASSERT_EQ(1u, prompt.texts.size());
        EXPECT_EQ("The current command will break the editing link.\n\nDo you wish to continue?", prompt.texts[0]);
        EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, prompt.styles[0]);
        // After No, nothing has moved: the link stays and the current index is still one past the
        // saved one, where PushUndo left it. After Yes the link is gone and the index is back at
        // the saved position.
        if (answer == IDNO) {
            EXPECT_EQ(S_FALSE, hr);
            EXPECT_TRUE(panel->HasResourceFile(linked));
            EXPECT_EQ(panel->UndoHistory().GetSavedIndex() + 1, panel->UndoHistory().GetCurrentIndex());
        } else {
            EXPECT_FALSE(panel->HasResourceFile(linked));
            EXPECT_EQ(panel->UndoHistory().GetSavedIndex(), panel->UndoHistory().GetCurrentIndex());
        }
    }
    // Without a link nobody is asked.
    CAnsweringPrompt prompt(IDNO);
    // The prompt above would answer No, so an unexpected question would show up both in texts and
    // as a refused undo.
    CQ7Panel* panel = Create();
    auto setComment = Command(CT_Panel, CA_SetValue, panel->GetPanelID());
    VARIANT text = VARIANT::Bstr("note");
    setComment->SetDataItem(std::make_unique<CQ7DataModelItem>(0x11a, &text));
    ASSERT_EQ(S_OK, manager.Execute(setComment.get()));
    auto undo = Command(CT_Panel, CA_Undo, panel->GetPanelID());
    EXPECT_EQ(S_OK, manager.Execute(undo.get()));
    EXPECT_TRUE(prompt.texts.empty());
}

namespace {

// AddFileWatch wants a receiver, but these tests look only at which watches exist, so notices are
// dropped.
struct CNoticeSink : GenUtility::IFileWatchReceiver {
    void OnFileWatchNotice(std::uint32_t, const std::string&) override {}
};

// The unsigned watch id is stored as a signed 32-bit value. Lookups by watch id must use the same
// cast to match.
CQ7ResourceFile WatchedRecord(std::uint32_t watchId, const std::string& name)
{
    CQ7ResourceFile record;
    record.SetName(VARIANT::Bstr(name));
    record.SetWatchId(VARIANT::I4(static_cast<std::int32_t>(watchId)));
    return record;
}

}  // namespace

TEST_F(PanelResourcesTest, ResourceFileTable)
{
    CQ7Panel* panel = Create();
    ASSERT_NE(nullptr, panel);
    // On an empty table the lookups answer false or 0 instead of failing.
    EXPECT_FALSE(panel->IsResourceWatchId(1));
    CQ7ResourceFile found;
    EXPECT_EQ(0, panel->FindResourceFileByWatchId(1, &found));
    EXPECT_FALSE(panel->GetResourceFile("/r/a.png", &found));

    // Real watches on edited copies, each folder alone.
    CDeliveryQueue queue;
    auto sink = std::make_shared<CNoticeSink>();
    // FindWatchedPathIndex is asked by folder below, so two files sharing one folder could not be
    // told apart. The folders edit-a.png and edit-A.png also need a file system that distinguishes
    // letter case, or the second mkdir fails.
    std::vector<std::string> folders;
    std::vector<std::uint32_t> ids;
    for (const char* name : {"a.png", "second.png", "A.png"}) {
        folders.push_back(tmp.File(std::string("edit-") + name) + "/");
        ASSERT_EQ(0, ::mkdir(folders.back().c_str(), 0700));
        WriteTextFile(folders.back() + name, "copy");
        ids.push_back(GenUtility::AddFileWatch(folders.back() + name, sink, &queue));
        ASSERT_NE(0u, ids.back());
    }
    panel->AddResourceFile("/r/a.png", WatchedRecord(ids[0], "a.png"));
    panel->AddResourceFile("/r/a.png", WatchedRecord(ids[1], "second.png"));  // the first record stays
    panel->AddResourceFile("/r/A.png", WatchedRecord(ids[2], "A.png"));       // letter case makes another entry
    EXPECT_TRUE(panel->IsResourceWatchId(static_cast<std::int32_t>(ids[0])));
    // The rejected record leaves no trace: its watch id is unknown to the panel, although the
    // watch itself is still running.
    EXPECT_FALSE(panel->IsResourceWatchId(static_cast<std::int32_t>(ids[1])));
    ASSERT_TRUE(panel->GetResourceFile("/r/a.png", &found));
    EXPECT_EQ("a.png", found.Name());
    EXPECT_EQ(1, panel->FindResourceFileByWatchId(static_cast<std::int32_t>(ids[2]), &found));
    EXPECT_EQ("A.png", found.Name());

    // A new window reaches every record; a negative one none.
    panel->SetResourceNotifyWindow(7);
    // Both records must still hold 7 after this call, so a negative window is ignored and does not
    // clear the earlier one.
    panel->SetResourceNotifyWindow(-1);
    for (const char* file : {"/r/a.png", "/r/A.png"}) {
        ASSERT_TRUE(panel->GetResourceFile(file, &found));
        EXPECT_EQ(7, found.NotifyWindow());
    }

    // Stopping the watches keeps the records.
    panel->StopResourceFileWatches();
    // The lookup takes the folder with its trailing slash, just as it was put together when the
    // watch was added; -1 means not watched.
    EXPECT_EQ(-1, GenUtility::FindWatchedPathIndex(folders[0]));
    EXPECT_EQ(-1, GenUtility::FindWatchedPathIndex(folders[2]));
    EXPECT_NE(-1, GenUtility::FindWatchedPathIndex(folders[1]));  // never filed
    EXPECT_TRUE(panel->HasResourceFile("/r/a.png"));
    // The result is the number of records removed, so a second removal of the same path gives 0
    // and is harmless.
    EXPECT_EQ(1, panel->RemoveResourceFile("/r/a.png"));
    EXPECT_EQ(0, panel->RemoveResourceFile("/r/a.png"));
    EXPECT_EQ(1, panel->RemoveResourceFile("/r/A.png"));
    EXPECT_FALSE(panel->HasResourceFile("/r/A.png"));
    // The panel never took over this watch, so the test must end it itself. Otherwise it would
    // stay registered with a queue that ends with this function.
    GenUtility::RemoveFileWatch(ids[1]);
}

TEST_F(PanelResourcesTest, RemovingARecordEndsItsWatch)
{
    CQ7Panel* panel = Create();
    ASSERT_NE(nullptr, panel);
    CDeliveryQueue queue;
    auto sink = std::make_shared<CNoticeSink>();
    const std::string folder = tmp.File("edit-one") + "/";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    WriteTextFile(folder + "logo.png", "copy");
    const std::uint32_t id = GenUtility::AddFileWatch(folder + "logo.png", sink, &queue);
    ASSERT_NE(0u, id);
    panel->AddResourceFile("/r/logo.png", WatchedRecord(id, "logo.png"));
    // Nothing else in this test stops the watch, so the -1 below can only come from the removal.
    EXPECT_EQ(1, panel->RemoveResourceFile("/r/logo.png"));
    EXPECT_EQ(-1, GenUtility::FindWatchedPathIndex(folder));
}

TEST_F(PanelResourcesTest, SystemPagesNeedThePanelTypesResolution)
{
    // A panel whose type the database does not know has no system-pages
    // template: nothing is read.
    CQ7Panel* panel = Create();
    ASSERT_NE(nullptr, panel);
    auto c = Command(CT_Panel, CA_OpenSystemPages, panel->GetPanelID());
    EXPECT_EQ(S_FALSE, manager.Execute(c.get()));
    EXPECT_EQ(1, Result(*c));
    // The read count shows that the refusal comes before any storage access.
    EXPECT_EQ(0, storage.panelReads);
    // Without a panel the action does nothing either.
    auto none = Command(CT_Panel, CA_OpenSystemPages, 77);
    // No panel has the id 77. Only success is ruled out here; the exact failure code is left open.
    EXPECT_NE(S_OK, manager.Execute(none.get()));
    EXPECT_EQ(0, storage.panelReads);
}

TEST_F(PanelResourcesTest, ReleasingTheWorkingFilesDropsTheRecords)
{
    CQ7Panel* panel = Create();
    ASSERT_NE(nullptr, panel);
    AddImage(*panel, "a.png");
    // This must be a copy taken before the release, because ResourceFolder() is empty afterwards
    // and the deleted folder could not be checked.
    const std::string folder = panel->ResourceFolder();
    panel->ReleaseWorkingFiles();
    EXPECT_EQ(nullptr, panel->ImageCollection());
    EXPECT_EQ(nullptr, panel->SoundCollection());
    // The query has to cope with the collection being gone and answers false.
    EXPECT_EQ(VARIANT_FALSE, panel->IsImageInProject("a.png"));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_TRUE(panel->ResourceFolder().empty());
}
