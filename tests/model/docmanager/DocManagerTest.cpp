/*
 * Runs the document manager against settings stores, folders and symbolic links in temporary
 * directories, and checks the result codes and the state left behind. Fake panels, notification
 * targets, file hosts and catalogue providers stand at its edges and record what reaches them,
 * partly in vectors and counters that the test owns. One fixture gives each test its own settings
 * store and builds managers on it; a stored value is written before the manager that should see it
 * is made. The cipher key, the catalogue provider factory and the process store are global, so
 * tests that change them reset them before they end.
 */
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CNotificationTarget.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/core/XmlDataDictionary.h"
#include "model/resources/IQ7SystemFileHost.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace RavlinTestSupport;

namespace {

// A panel that knows its id and project file, and tells when it is deleted.
class FakePanel : public IDocumentPanel {
public:
    // The counter behind deletions is borrowed, so it must outlive the panel; with a null pointer
    // the deletion goes uncounted.
    FakePanel(std::string folder = "", std::string file = "", int* deletions = nullptr)
        : m_folder(std::move(folder)), m_file(std::move(file)), m_deletions(deletions)
    {
    }
    ~FakePanel() override
    {
        if (m_deletions) ++*m_deletions;
    }
    std::int32_t GetPanelID() const override { return m_id; }
    // Accepts a 32-bit integer variant and nothing else; on a wrong type the id keeps its old
    // value.
    HRESULT SetPanelID(const VARIANT& id) override
    {
        if (id.vt() != VT_I4) return E_INVALIDARG;
        m_id = id.lVal();
        return S_OK;
    }
    HRESULT GetProjectFolder(std::string* out) const override
    {
        *out = m_folder;
        return S_OK;
    }
    HRESULT GetFileName(std::string* out) const override
    {
        *out = m_file;
        return S_OK;
    }
    HRESULT GetPanelType(VARIANT* out) const override
    {
        *out = VARIANT::Bstr("");
        return S_OK;
    }

private:
    std::int32_t m_id = 0;
    std::string m_folder;
    std::string m_file;
    int* m_deletions;
};

// Keeps a copy of each notification and can be told to throw, which shows whether one failing
// target stops the others. The log is shared between targets so that the order of delivery can be
// compared.
class RecordingTarget : public CNotificationTarget {
public:
    explicit RecordingTarget(std::vector<std::string>* log = nullptr, std::string name = "", bool throws = false)
        : m_log(log), m_name(std::move(name)), m_throws(throws)
    {
    }
    std::int32_t Notify(ModelNotification* n) override
    {
        // Stored by value because the tests read it after the notifying call has returned.
        // Recording comes before the throw below, so a failing target still proves that it was
        // reached.
        received.push_back(*n);
        if (m_log) m_log->push_back(m_name);
        if (m_throws) throw std::runtime_error("target failed");
        return 0;
    }
    void SetRegistered(std::int32_t registered) override
    {
        // The base class takes the flag first, so a throwing target has its registration updated
        // before the exception leaves.
        CNotificationTarget::SetRegistered(registered);
        if (m_throws) throw std::runtime_error("target failed");
    }
    std::vector<ModelNotification> received;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_throws;
};

class DocManagerTest : public ::testing::Test {
protected:
    // Must stay above m_store: members are built in this order and the store's path comes from
    // this folder. Destruction runs the other way, so the store goes before its folder does.
    ScopedTempFolder m_tmp;
    CSettingsStore m_store{m_tmp.File("settings")};

    std::unique_ptr<CQ7DocManager> Make() { return std::make_unique<CQ7DocManager>(m_store); }
};

// Adds a fresh panel and returns the id it was given, or -1 when the manager refuses it. A forced
// id of 0 lets the manager choose.
std::int32_t Add(CQ7DocManager& dm, std::int32_t forced = 0, int* deletions = nullptr)
{
    std::unique_ptr<IDocumentPanel> panel = std::make_unique<FakePanel>("", "", deletions);
    // AddPanel takes the owning pointer by reference and may empty it, so the plain pointer is
    // taken beforehand. It is read only after S_OK, when the manager owns the panel and keeps it
    // alive.
    IDocumentPanel* raw = panel.get();
    if (dm.AddPanel(panel, forced) != S_OK) return -1;
    return raw->GetPanelID();
}

}  // namespace

TEST_F(DocManagerTest, PasteControlsFromTheStoredMask)
{
    using DM = CQ7DocManager;
    // VARIANT_BOOL true is -1, so these are seven controls on and three off, at indexes 5, 7 and
    // 9.
    const std::vector<VARIANT_BOOL> defaults = {-1, -1, -1, -1, -1, 0, -1, 0, -1, 0};
    struct Row {
        const char* what;
        std::optional<CSettingValue> stored;
        std::vector<VARIANT_BOOL> expected;  // in field order
    };
    // Bit order and field order differ: 0x10 switches on index 5, while 0x200 switches on index 3.
    // Only a DWORD counts as a mask; values of another type leave the defaults in force, even
    // where their content looks like zero.
    const std::vector<Row> rows = {
        {"no value", std::nullopt, defaults},
        {"zero", CSettingValue::Dword(0), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"only 0x10", CSettingValue::Dword(0x10), {0, 0, 0, 0, 0, -1, 0, 0, 0, 0}},
        {"only 0x200", CSettingValue::Dword(0x200), {0, 0, 0, -1, 0, 0, 0, 0, 0, 0}},
        {"0x60 carries nothing", CSettingValue::Dword(0x60), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"all", CSettingValue::Dword(0xFFFFFFFFu), {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"text is ignored", CSettingValue::Text("0"), defaults},
        {"binary is ignored", CSettingValue::Binary({0, 0, 0, 0}), defaults},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears what the previous row stored; otherwise the "no value" case would depend on the
        // order of the rows.
        m_store.DeleteKey(SettingsHive::CurrentUser, DM::kPasteControlsKey);
        if (row.stored) {
            ASSERT_EQ(m_store.SetValue(SettingsHive::CurrentUser, DM::kPasteControlsKey, DM::kPasteControlsValue,
                                       *row.stored),
                      S_OK);
        }
        auto dm = Make();
        // The enumerator's number is the index into the expected list, so a new control needs an
        // entry at the same place in each row.
        for (int i = 0; i < DM::PasteControlCount; ++i)
            EXPECT_EQ(dm->GetPasteControl(static_cast<DM::PasteControl>(i)), row.expected[i]) << i;
    }
    // The default mask as the dialog would store it: every bit but the
    // three overwrite bits and the two unused ones.
    m_store.DeleteKey(SettingsHive::CurrentUser, DM::kPasteControlsKey);
    auto dm = Make();
    // The bits add up to 0x68F. Switching image name overwriting on adds 0x10 and switching
    // address code retention off drops 0x1, which gives the 0x69E expected after the two setters.
    EXPECT_EQ(dm->GetPasteControlBits(), 0x1u | 0x2u | 0x4u | 0x8u | 0x80u | 0x200u | 0x400u);
    dm->SetOverwriteImageNames(1);  // any nonzero value is true
    dm->SetRetainAddressCodes(0);
    EXPECT_EQ(dm->GetPasteControl(DM::OverwriteImageNames), VARIANT_TRUE);
    EXPECT_EQ(dm->GetPasteControlBits(), 0x2u | 0x4u | 0x8u | 0x10u | 0x80u | 0x200u | 0x400u);
}

TEST_F(DocManagerTest, PanelIdsAreNeverGivenTwice)
{
    auto dm = Make();
    IDocumentPanel* found = nullptr;
    EXPECT_EQ(dm->FindPanel(1, &found), 1);  // no panel open: 1, not an error
    // A missing out pointer is an argument error, unlike an unknown id, which is an ordinary
    // result of 1.
    EXPECT_EQ(dm->FindPanel(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(Add(*dm), 1);
    EXPECT_EQ(Add(*dm), 2);
    EXPECT_EQ(Add(*dm), 3);
    ASSERT_EQ(dm->FindPanel(2, &found), S_OK);
    std::int32_t status = 0;
    EXPECT_EQ(dm->RemovePanel(found, &status), S_OK);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dm->GetPanelCount(), 2);
    // Three panels were added before this one, so the new id is 4 although 2 has just become free.
    // Reusing 2 would let an old id lead to a different panel.
    EXPECT_EQ(Add(*dm), 4);
    EXPECT_EQ(dm->FindPanel(2, &found), 1);

    // A panel that is not open: nothing deleted.
    FakePanel stranger;
    // An id that no open panel has, so the removal cannot match by number either.
    stranger.SetPanelID(VARIANT::I4(77));
    // Reset so that the -100 below can only come from this call. On a successful removal the
    // status was 1.
    status = 0;
    EXPECT_EQ(dm->RemovePanel(&stranger, &status), 1);
    EXPECT_EQ(status, -100);
    EXPECT_EQ(dm->GetPanelCount(), 3);
    EXPECT_EQ(dm->RemovePanel(nullptr, &status), E_INVALIDARG);
    EXPECT_EQ(dm->RemovePanel(&stranger, nullptr), E_INVALIDARG);

    // Forced ids: a free one is taken, one in use is refused and the panel deleted.
    EXPECT_EQ(Add(*dm, 20), 20);
    // Five panels have been added by now, with ids 1 to 4 and 20, so the sixth gets 6. The forced
    // 20 used up a step of the counter without moving it to 21.
    EXPECT_EQ(Add(*dm), 6);  // the counter counts added panels, not ids
    int deletions = 0;
    std::unique_ptr<IDocumentPanel> clash = std::make_unique<FakePanel>("", "", &deletions);
    // Id 3 is still open. The manager takes the panel even when it refuses it: the caller's
    // pointer comes back null and the panel is deleted exactly once, so a caller must not touch it
    // after the call.
    EXPECT_EQ(dm->AddPanel(clash, 3), 1);
    EXPECT_EQ(clash, nullptr);
    EXPECT_EQ(deletions, 1);
    std::unique_ptr<IDocumentPanel> none;
    EXPECT_EQ(dm->AddPanel(none, 0), E_INVALIDARG);
    EXPECT_EQ(dm->AssignPanelId(nullptr, 0), E_INVALIDARG);
}

TEST_F(DocManagerTest, AtMostFiftyPanels)
{
    auto dm = Make();
    int deletions = 0;
    // All panels share one counter, which is still 0 when the limit is reached. The ids run from 1
    // to 50 because nothing is forced or removed.
    for (int i = 0; i < CQ7DocManager::kMaxPanels; ++i) ASSERT_EQ(Add(*dm, 0, &deletions), i + 1);
    std::unique_ptr<IDocumentPanel> extra = std::make_unique<FakePanel>("", "", &deletions);
    EXPECT_EQ(dm->AddPanel(extra, 0), 1);
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(dm->GetPanelCount(), 50);
    // Deleted by hand so the count can be checked: 50 owned panels plus the refused one make 51.
    // It also has to happen before deletions goes out of scope, since that variable was declared
    // after dm and would otherwise be gone first.
    dm.reset();  // the document manager deletes what it owns
    EXPECT_EQ(deletions, 51);
}

// Looks panels up by path in two ways: a path that exists on disk is matched by the file it leads
// to, one that does not is matched by its text. The setup needs a file system that tells upper and
// lower case apart, as both spellings of the lobby project must exist side by side.
TEST_F(DocManagerTest, FindPanelByFileNameTakesTheSameFileOnly)
{
    // Two projects whose names differ in letter case only are two files here.
    ScopedTempFolder projects;
    const std::string folder = projects.Path() + "/";
    ASSERT_EQ(::mkdir((folder + "sub").c_str(), 0700), 0);
    ASSERT_TRUE(WriteTextFile(folder + "Lobby.TP4", "a"));
    ASSERT_TRUE(WriteTextFile(folder + "lobby.tp4", "b"));
    ASSERT_EQ(::symlink((folder + "Lobby.TP4").c_str(), (folder + "link.TP4").c_str()), 0);

    auto dm = Make();
    std::unique_ptr<IDocumentPanel> a = std::make_unique<FakePanel>(folder, "Lobby.TP4");
    // Ids follow the order of adding, so Lobby.TP4 is 1 and Kitchen.TP4 is 2 in the rows below.
    std::unique_ptr<IDocumentPanel> b = std::make_unique<FakePanel>(folder, "Kitchen.TP4");  // not on disk
    ASSERT_EQ(dm->AddPanel(a, 0), S_OK);
    ASSERT_EQ(dm->AddPanel(b, 0), S_OK);
    struct Row {
        std::string path;
        HRESULT result;
        std::int32_t id;
    };
    // The "./Kitchen.TP4" row shows that the text is tidied before it is compared, since there is
    // no file to resolve. Case and extension still have to agree: "kitchen.tp4" and "Kitchen" find
    // nothing.
    const std::vector<Row> rows = {
        {folder + "Lobby.TP4", S_OK, 1},
        {folder + "sub/../Lobby.TP4", S_OK, 1},  // the same file spelt otherwise
        {folder + "link.TP4", S_OK, 1},          // the same file through a link
        {folder + "lobby.tp4", 1, 0},            // another file: not the open project
        {folder + "LOBBY.TP4", 1, 0},            // no such file
        {folder + "Kitchen.TP4", S_OK, 2},       // not saved yet: the text itself
        {folder + "./Kitchen.TP4", S_OK, 2},
        {folder + "kitchen.tp4", 1, 0},
        {folder + "Kitchen", 1, 0},
        {"", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        IDocumentPanel* found = nullptr;
        EXPECT_EQ(dm->FindPanelByFileName(VARIANT::Bstr(row.path), &found), row.result);
        // The pointer is tested as well, so a failed lookup is reported by the check above instead
        // of crashing the whole run.
        if (row.result == S_OK && found) {
            EXPECT_EQ(found->GetPanelID(), row.id);
        }
    }
    IDocumentPanel* found = nullptr;
    // A name that is not a string is refused as a bad argument rather than treated as not found.
    EXPECT_EQ(dm->FindPanelByFileName(VARIANT::I4(1), &found), E_INVALIDARG);
    EXPECT_EQ(dm->FindPanelByFileName(VARIANT::Bstr("x"), nullptr), E_INVALIDARG);
}

TEST_F(DocManagerTest, ClipboardFoldersArePrivate)
{
    auto dm = Make();
    const std::string clip = dm->GetClipboardFolder();
    ASSERT_FALSE(clip.empty());
    VARIANT temp;
    dm->GetPreferences().GetTempPath(&temp);
    // The temp path already ends in a slash, which is why the folder name is appended directly.
    EXPECT_EQ(clip, temp.bstrVal() + "RVL5Clipboard");
    EXPECT_EQ(dm->GetInternalClipboardFolder(), clip + "/Internal");
    VARIANT paint;
    dm->GetPreferences().GetPaintFolder(&paint);
    EXPECT_EQ(paint.bstrVal(), clip + "/Paint");
    for (const std::string& folder : {clip, clip + "/Internal", clip + "/Paint"})
        EXPECT_EQ(CheckPrivateFolder(folder), S_OK) << folder;
    // A second document manager finds the folders there and takes them.
    auto again = Make();
    EXPECT_EQ(again->GetClipboardFolder(), clip);
}

// A symbolic link standing where the clipboard folder belongs makes the creation fail, although
// the link leads to a real directory. Following it would put clipboard files in a place the
// manager did not create.
TEST_F(DocManagerTest, ClipboardFolderPlantedAsLinkIsRefused)
{
    auto dm = Make();
    ScopedTempFolder parent;
    ScopedTempFolder elsewhere;
    ASSERT_EQ(dm->GetPreferences().SetTempDirectory(VARIANT::Bstr(parent.Path())), 0);
    VARIANT temp;
    // Read again after the directory was changed, because the link has to sit in the path the
    // manager will use next. That folder already exists by now, or the symlink call would fail.
    dm->GetPreferences().GetTempPath(&temp);
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (temp.bstrVal() + "RVL5Clipboard").c_str()), 0);
    EXPECT_EQ(dm->CreateClipboardFolders(), E_FAIL);
    // Clears the work folder made under parent, which the changed temp directory brought into
    // being.
    CWorkFolder::ForParent(parent.Path()).Remove();
}

// Each row blocks one of the two subfolders with a plain file. The result must be E_FAIL whichever
// is blocked, so neither the first nor the last creation alone may decide it.
TEST_F(DocManagerTest, AMissingClipboardSubFolderIsAFailure)
{
    auto dm = Make();
    ScopedTempFolder parent;
    ASSERT_EQ(dm->GetPreferences().SetTempDirectory(VARIANT::Bstr(parent.Path())), 0);
    VARIANT temp;
    dm->GetPreferences().GetTempPath(&temp);
    const std::string clip = temp.bstrVal() + "RVL5Clipboard";
    // Made in advance with owner-only rights, so there is a place for the blocking file before the
    // manager creates anything.
    ASSERT_EQ(::mkdir(clip.c_str(), 0700), 0);
    struct Row {
        const char* blocked;  // a plain file where this folder belongs
        bool internalMade, paintMade;
    };
    const std::vector<Row> rows = {{"Internal", false, true}, {"Paint", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.blocked);
        // The last round may have left a folder or a plain file under either name. Both calls are
        // tried and their results ignored, as only one of them can apply.
        for (const char* sub : {"/Internal", "/Paint"}) {
            ::rmdir((clip + sub).c_str());
            ::unlink((clip + sub).c_str());
        }
        ASSERT_TRUE(WriteTextFile(clip + "/" + row.blocked, "not a folder"));
        // The other folder is made, but its success does not hide the failure.
        EXPECT_EQ(dm->CreateClipboardFolders(), E_FAIL);
        EXPECT_EQ(CheckPrivateFolder(clip + "/Internal") == S_OK, row.internalMade);
        EXPECT_EQ(CheckPrivateFolder(clip + "/Paint") == S_OK, row.paintMade);
    }
    ::unlink((clip + "/Paint").c_str());
    // With the blocking file gone the same manager succeeds, so an earlier failure is not
    // remembered.
    EXPECT_EQ(dm->CreateClipboardFolders(), S_OK);
    EXPECT_EQ(dm->GetInternalClipboardFolder(), clip + "/Internal");
    CWorkFolder::ForParent(parent.Path()).Remove();
}

TEST_F(DocManagerTest, ClearClipboardFilesByKind)
{
    auto dm = Make();
    ScopedTempFolder parent;
    ASSERT_EQ(dm->GetPreferences().SetTempDirectory(VARIANT::Bstr(parent.Path())), 0);
    ASSERT_EQ(dm->CreateClipboardFolders(), S_OK);
    const std::string clip = dm->GetClipboardFolder();
    ScopedTempFolder outside;
    ASSERT_TRUE(WriteTextFile(outside.File("victim.png"), "keep"));
    // The content written to each file is its own name; the checks look at presence alone.
    const std::vector<std::string> files = {"a.jpg", "b.PNG", "c.xmi", "d.wav", "e.mp3", "f.txt"};
    struct Row {
        std::int32_t kind;
        VARIANT_BOOL internal;
        std::vector<std::string> left;
    };
    const std::vector<Row> rows = {
        {CT_Sound, 0, {"a.jpg", "b.PNG", "c.xmi", "f.txt"}},
        {CT_Image, 0, {"d.wav", "e.mp3", "f.txt"}},
        {CT_Page, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Written anew for each row, since the previous one deleted some of them. The same names
        // go into Internal to show that clearing one folder does not reach into the next.
        for (const std::string& f : files) {
            ASSERT_TRUE(WriteTextFile(clip + "/" + f, f));
            ASSERT_TRUE(WriteTextFile(clip + "/Internal/" + f, f));
        }
        ::unlink((clip + "/link.png").c_str());
        // The old link is removed first because symlink fails on a name that exists, and the sound
        // row has no reason to delete a .png.
        ASSERT_EQ(::symlink(outside.File("victim.png").c_str(), (clip + "/link.png").c_str()), 0);
        dm->ClearClipboardFiles(row.kind, row.internal);
        for (const std::string& f : files) {
            bool stays = std::find(row.left.begin(), row.left.end(), f) != row.left.end();
            EXPECT_EQ(FileExists(clip + "/" + f), stays) << f;
            EXPECT_TRUE(FileExists(clip + "/Internal/" + f)) << f;  // another folder
        }
        // The link matches the image and page kinds, yet the file it points to must keep its
        // content: clearing may affect the link but not its target.
        EXPECT_EQ(ReadTextFile(outside.File("victim.png")), "keep");
        // The subfolders stay even for the page kind, which empties the folder of files.
        EXPECT_TRUE(FileExists(clip + "/Internal"));
        EXPECT_TRUE(FileExists(clip + "/Paint"));
    }
    // The internal flag turns the same call on the Internal folder, where the files of the last
    // row are still complete.
    dm->ClearClipboardFiles(CT_Sound, VARIANT_TRUE);
    EXPECT_FALSE(FileExists(clip + "/Internal/d.wav"));
    EXPECT_TRUE(FileExists(clip + "/Internal/a.jpg"));
    CWorkFolder::ForParent(parent.Path()).Remove();
}

TEST_F(DocManagerTest, DeleteFolderTree)
{
    ScopedTempFolder tmp;
    ASSERT_EQ(::mkdir(tmp.File("t").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(tmp.File("t/sub").c_str(), 0700), 0);
    ASSERT_TRUE(WriteTextFile(tmp.File("t/sub/x.png"), "x"));
    CQ7DocManager::DeleteFolderTree("");
    // The trailing slash must not matter, and the tree has a nested folder with a file in it, so
    // the contents have to go before the folders.
    CQ7DocManager::DeleteFolderTree(tmp.File("t/"));
    EXPECT_FALSE(FileExists(tmp.File("t")));
    CQ7DocManager::DeleteFolderTree(tmp.File("t"));  // gone already: nothing happens
}

// The lists keep duplicates: each adding needs its own removal, and a target listed twice is told
// twice. A null target or one that is not listed gives 1.
TEST_F(DocManagerTest, TargetLists)
{
    auto dm = Make();
    RecordingTarget a;
    RecordingTarget b;
    EXPECT_EQ(dm->AddProgressTarget(nullptr), 1);
    EXPECT_EQ(dm->RemoveProgressTarget(nullptr), 1);
    EXPECT_EQ(dm->RemoveProgressTarget(&a), 1);
    EXPECT_EQ(dm->AddProgressTarget(&a), S_OK);
    EXPECT_EQ(dm->AddProgressTarget(&a), S_OK);
    EXPECT_EQ(dm->AddSoundChangeTarget(&b), S_OK);
    dm->NotifyProgress(1, 2, 3, 4, "Loading");
    EXPECT_EQ(a.received.size(), 2u);  // listed twice
    EXPECT_EQ(dm->RemoveProgressTarget(&a), S_OK);
    dm->NotifyProgress(1, 2, 3, 4, "Loading");
    // Two deliveries from the first call and one from the second make three, so a removal drops
    // one entry and not all that match.
    EXPECT_EQ(a.received.size(), 3u);  // still listed once
    EXPECT_EQ(dm->RemoveProgressTarget(&a), S_OK);
    EXPECT_EQ(dm->RemoveProgressTarget(&a), 1);
    EXPECT_EQ(dm->RemoveSoundChangeTarget(&a), 1);  // the lists are apart
    EXPECT_TRUE(b.received.empty());
    // Both targets are off the lists before the test ends. They were declared after dm and are
    // destroyed first, and the manager still calls the targets it holds when it ends.
    EXPECT_EQ(dm->RemoveSoundChangeTarget(&b), S_OK);
}

TEST_F(DocManagerTest, NotifyProgressAndSoundChange)
{
    auto dm = Make();
    std::vector<std::string> log;
    RecordingTarget first(&log, "first", true);  // throws: the next one is told all the same
    RecordingTarget second(&log, "second");
    EXPECT_EQ(dm->NotifyProgress(1, 2, 3, 4, "nobody listens"), S_OK);
    dm->AddProgressTarget(&first);
    dm->AddProgressTarget(&second);
    // A range of -1 means there is no measure: the position passed with it is dropped and the
    // target gets 50 of 100. Here that turns 99 of -1 into 50 of 100 for both bars.
    EXPECT_EQ(dm->NotifyProgress(99, -1, 99, -1, "Processing Page -> Main"), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(second.received.size(), 1u);
    // Refers into the vector, so it must not be used after the next notification, which may move
    // the elements.
    const ModelNotification& n = second.received[0];
    EXPECT_EQ(n.firstPosition, 50);
    EXPECT_EQ(n.firstRange, 100);
    EXPECT_EQ(n.secondPosition, 50);
    EXPECT_EQ(n.secondRange, 100);
    EXPECT_EQ(n.text, "Processing Page -> Main");
    EXPECT_EQ(n.spare, "");

    // Ordinary ranges go through unchanged, in the order position, range, position, range.
    EXPECT_EQ(dm->NotifyProgress(10, 20, 30, 40, "step"), S_OK);
    ASSERT_EQ(second.received.size(), 2u);
    EXPECT_EQ(second.received[1].firstPosition, 10);
    EXPECT_EQ(second.received[1].firstRange, 20);
    EXPECT_EQ(second.received[1].secondPosition, 30);
    EXPECT_EQ(second.received[1].secondRange, 40);

    EXPECT_EQ(dm->NotifyProgress(1, 2, 3, 4, ""), 1);
    // Still two: a call answered with 1 reached nobody.
    EXPECT_EQ(second.received.size(), 2u);

    RecordingTarget sound;
    dm->AddSoundChangeTarget(&sound);
    EXPECT_EQ(dm->NotifySoundChange(""), S_OK);  // an empty name is sent as it is
    ASSERT_EQ(sound.received.size(), 1u);
    EXPECT_EQ(sound.received[0].text, "");
    EXPECT_EQ(sound.received[0].firstRange, 0);
    // Needed because these targets are destroyed before dm, whose ending would otherwise call into
    // them.
    dm->RemoveProgressTarget(&first);
    dm->RemoveProgressTarget(&second);
    dm->RemoveSoundChangeTarget(&sound);
}

// When the manager ends it clears the registered flag of the targets in both lists. The throwing
// target comes first in its list, so the checks fail if its exception cuts the clean-up short.
TEST_F(DocManagerTest, EndingClearsTheTargetsFlags)
{
    RecordingTarget throwing(nullptr, "", true);
    RecordingTarget progress;
    RecordingTarget sound;
    // Set by hand so that a 0 afterwards is a visible change. The throwing target is left out
    // because its setter would throw here.
    progress.SetRegistered(1);
    sound.SetRegistered(1);
    {
        auto dm = Make();
        dm->AddProgressTarget(&throwing);
        dm->AddProgressTarget(&progress);
        dm->AddSoundChangeTarget(&sound);
    }
    EXPECT_EQ(progress.IsRegistered(), 0);
    EXPECT_EQ(sound.IsRegistered(), 0);
}

TEST_F(DocManagerTest, SupportFilesPathAndApplicationInfo)
{
    ASSERT_EQ(m_store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", "/opt/q8"), S_OK);
    auto dm = Make();
    std::string path;
    EXPECT_EQ(dm->GetSupportFilesPath(nullptr), E_INVALIDARG);
    EXPECT_EQ(dm->GetSupportFilesPath(&path), S_OK);
    // The stored path has no slash at the end; the getter adds one so that callers can append
    // names directly.
    EXPECT_EQ(path, "/opt/q8/");
    dm->SetApplicationInfo("Ravlin5", 1234, 4);
    EXPECT_EQ(dm->GetApplicationName(), "Ravlin5");
    EXPECT_EQ(dm->GetBuildNumber(), 1234);
    EXPECT_EQ(dm->GetBuildType(), 4);
    EXPECT_EQ(dm->GetNestedExecution(), VARIANT_FALSE);
    dm->SetNestedExecution(1);
    // Any nonzero input is turned into VARIANT_TRUE, so 1 goes in and -1 comes out.
    EXPECT_EQ(dm->GetNestedExecution(), VARIANT_TRUE);
}

TEST_F(DocManagerTest, OneInstancePerProcess)
{
    CSettingsStore& store = CSettingsStore::Instance();
    // The process store is shared with the other tests, so its path is kept and opened again at
    // the end.
    const std::string previous = store.FilePath();
    ASSERT_EQ(store.Open(m_tmp.File("process-settings")), S_OK);
    // A mask of 0 switches everything off. Address code retention is on by default, so reading it
    // as false proves that this value was used.
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, CQ7DocManager::kPasteControlsKey,
                             CQ7DocManager::kPasteControlsValue, 0),
              S_OK);
    CQ7DocManager* dm = CQ7DocManager::GetInstance();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(CQ7DocManager::GetInstance(), dm);
    EXPECT_EQ(dm->GetPasteControl(CQ7DocManager::RetainAddressCodes), VARIANT_FALSE);  // read from the process store
    // Ends the shared instance before the store goes back to its former file.
    CQ7DocManager::DeleteInstance();
    store.Open(previous);
}

namespace {

// Hands out empty trees (or a failure) and records what was asked.
class FakeSystemFileHost : public IQ7SystemFileHost {
public:
    HRESULT OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out) override
    {
        opened.push_back(path);
        if (path.find(failOn.empty() ? "\x01" : failOn) != std::string::npos) return E_FILE_NOT_FOUND;
        // For a path that parses into nothing, out stays untouched while the result is still S_OK,
        // so the loader has to check the tree as well as the code.
        if (path.find(emptyOn.empty() ? "\x01" : emptyOn) == std::string::npos)
            *out = std::make_unique<CQ7DataModelItem>(1);
        return S_OK;
    }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    std::string failOn;   // paths holding this fail to open
    std::string emptyOn;  // paths holding this parse into nothing
    std::vector<std::string> opened;
    std::vector<std::string> warnings;
};

// Writes to a list owned by the test, so loads are counted across providers even after one of them
// has been replaced or dropped.
class CountingProvider : public IAppCatalogueProvider {
public:
    explicit CountingProvider(std::vector<std::string>* loads, HRESULT result) : m_loads(loads), m_result(result) {}
    HRESULT LoadCatalogue(const VARIANT& folder) override
    {
        m_loads->push_back(folder.bstrVal());
        return m_result;
    }

private:
    std::vector<std::string>* m_loads;
    HRESULT m_result;
};

}  // namespace

TEST_F(DocManagerTest, SystemFilesLoadInOrderAndStopAtAFailure)
{
    ASSERT_EQ(m_store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", "/opt/q8"), S_OK);
    std::vector<std::string> loads;
    HRESULT catalogueResult = S_OK;
    // The factory is global and captures locals by reference, so it has to be cleared before this
    // test returns.
    SetAppCatalogueProviderFactory([&] { return std::make_unique<CountingProvider>(&loads, catalogueResult); });
    struct Row {
        const char* what;
        std::string failOn, emptyOn;
        HRESULT result;
        std::vector<std::string> opened;
        std::size_t warnings;
        std::size_t catalogueLoads;
    };
    const std::string draw = "/opt/q8/__system/graphics/draw.xma";
    const std::string ppf = "/opt/q8/PPFs/PPF.xml";
    // The order is draw file, panel types, catalogue, and the first failure ends it. A missing or
    // empty draw file also warns the user; a missing panel types file returns its error without a
    // warning. An empty draw file needs a code of its own, as the host reported success.
    const std::vector<Row> rows = {
        {"all read", "", "", S_OK, {draw, ppf}, 0, 1},
        {"draw file missing", "draw.xma", "", E_FILE_NOT_FOUND, {draw}, 1, 0},
        {"draw file empty", "", "draw.xma", MakeHResult(0xF0000800u), {draw}, 1, 0},
        {"panel types missing", "PPF.xml", "", E_FILE_NOT_FOUND, {draw, ppf}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        loads.clear();
        // Declared before dm so that it outlives the manager, which holds a pointer to it.
        FakeSystemFileHost host;
        host.failOn = row.failOn;
        host.emptyOn = row.emptyOn;
        auto dm = Make();
        EXPECT_EQ(dm->LoadSystemFiles(), E_UNEXPECTED);  // nobody to read files yet
        dm->SetSystemFileHost(&host);
        EXPECT_EQ(dm->LoadSystemFiles(), row.result);
        EXPECT_EQ(host.opened, row.opened);
        EXPECT_EQ(host.warnings.size(), row.warnings);
        EXPECT_EQ(loads.size(), row.catalogueLoads);
        if (!loads.empty()) {
            EXPECT_EQ(loads[0], "/opt/q8/");
        }
    }
    SetAppCatalogueProviderFactory(nullptr);
}

// A read that finds a provider does nothing and returns S_OK, even if that provider's own load
// failed. Only a reload makes a new one and loads again.
TEST_F(DocManagerTest, CatalogueLoadsOncePerProcessUnlessReloaded)
{
    std::vector<std::string> loads;
    int made = 0;
    SetAppCatalogueProviderFactory([&] {
        ++made;
        return std::make_unique<CountingProvider>(&loads, E_FAIL);
    });
    auto dm = Make();
    EXPECT_EQ(ReadAppCatalogue(VARIANT::Bstr("/a/")), E_FAIL);  // the provider is kept all the same
    EXPECT_NE(GetAppCatalogueProvider(), nullptr);
    EXPECT_EQ(GetAppParameterFlags(), (std::vector<std::int32_t>{0, 1, 2, 4, 8, 16, 32}));
    // The S_OK does not come from the provider, which answers E_FAIL on each load; the list
    // staying at one entry shows it was not asked.
    EXPECT_EQ(ReadAppCatalogue(VARIANT::Bstr("/a/")), S_OK);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(dm->ReloadAppCatalogue(), E_FAIL);
    EXPECT_EQ(loads.size(), 2u);
    // One provider from the first read and one from the reload.
    EXPECT_EQ(made, 2);
    dm.reset();  // the document manager's end drops the provider
    EXPECT_EQ(GetAppCatalogueProvider(), nullptr);
    SetAppCatalogueProviderFactory(nullptr);
    // With neither a provider nor a factory to make one, the read gives 1.
    EXPECT_EQ(ReadAppCatalogue(VARIANT::Bstr("/a/")), 1);
}

// The key in use changes only when the setting is text of the right length. An absent value gives
// 1, while a wrong length or type gives E_INVALIDARG; in both cases the key stays as it was.
TEST_F(DocManagerTest, ValueCipherKeyFromTheSettings)
{
    struct Row {
        const char* what;
        std::optional<CSettingValue> stored;
        HRESULT result;
        std::string key;  // in use afterwards
    };
    const std::vector<Row> rows = {
        {"absent", std::nullopt, 1, kDefaultXmlValueCipherKey},
        {"eight characters", CSettingValue::Text("Secr3t!!"), S_OK, "Secr3t!!"},
        {"too short", CSettingValue::Text("short"), E_INVALIDARG, kDefaultXmlValueCipherKey},
        {"a number", CSettingValue::Dword(8), E_INVALIDARG, kDefaultXmlValueCipherKey},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The key is global to the process, so without this reset the row after the accepted one
        // would start with that key and its check for the default would fail.
        SetXmlValueCipherKey(kDefaultXmlValueCipherKey);
        m_store.DeleteValue(SettingsHive::CurrentUser, kXmlValueCipherKeySettingsKey, kXmlValueCipherKeyValue);
        if (row.stored) {
            ASSERT_EQ(m_store.SetValue(SettingsHive::CurrentUser, kXmlValueCipherKeySettingsKey,
                                       kXmlValueCipherKeyValue, *row.stored),
                      S_OK);
        }
        EXPECT_EQ(LoadXmlValueCipherKey(m_store), row.result);
        EXPECT_EQ(GetXmlValueCipherKey(), row.key);
    }
    // The model takes the setting when it starts.
    SetXmlValueCipherKey(kDefaultXmlValueCipherKey);
    ASSERT_EQ(m_store.SetText(SettingsHive::CurrentUser, kXmlValueCipherKeySettingsKey, kXmlValueCipherKeyValue,
                              "Secr3t!!"),
              S_OK);
    // Building the manager is enough to load the key; LoadXmlValueCipherKey is not called here.
    auto dm = Make();
    EXPECT_EQ(GetXmlValueCipherKey(), "Secr3t!!");
    // Puts the default back for tests that run later in the same process.
    SetXmlValueCipherKey(kDefaultXmlValueCipherKey);
}
