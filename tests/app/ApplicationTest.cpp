// The application object: the order in which managers come and go, the
// start-up's failure cases and its settings rules.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "ui/shell/CIconCachingStyle.h"
#include "app/ProjectFileNames.h"
#include "model/clipboard/Clipboard.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/SystemFontCatalogue.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"
#include "support/MemoryClipboard.h"
#include "support/ScopedTempFolder.h"
#include "storage/CTransportController.h"
#include "transfer/CHaldenTransport.h"
#include "transfer/CTransferManager.h"
#include "ui/shell/CPictureFilesAhead.h"
#include "ui/viewctl/CViewController.h"

#include <QImage>
#include <QPixmapCache>
#include <QTest>
#include <QApplication>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

// A transfer manager that refuses to start.
class FailingTransferManager : public CTransferManager {
public:
    // The base class gets no collaborators, which does no harm because Init refuses before it
    // would need them.
    FailingTransferManager() : CTransferManager(nullptr, nullptr, nullptr) {}
    HRESULT Init(CHaldenTransport*) override { return E_FAIL; }
};

// The managers in the order the application makes them and in the order
// it deletes them, as its start-up and shutdown rules list them; the
// program does not have all of them yet, and those it lacks are skipped.
const std::vector<std::string> kCreationRule = {
    "DocManager",      "Preferences",       "TransportController", "ViewController", "NavController",
    "StatusController", "BorderCache",      "CursorCache",         "SliderCache",    "ImageCache",
    "PageViewController", "TransferManager", "Printing",           "SearchEngine",   "PropertyClipboard"};
// Not the creation order reversed: DocManager is made first but deleted eighth, and Preferences is
// made second and deleted last but one. Both lists need the same names, so a new manager goes into
// each.
const std::vector<std::string> kDeletionRule = {
    "PageViewController", "StatusController", "NavController", "SearchEngine", "PropertyClipboard",
    "ViewController",     "TransferManager",  "DocManager",    "TransportController", "BorderCache",
    "CursorCache",        "SliderCache",      "ImageCache",    "Preferences",  "Printing"};

// Keeps the rule's order and drops the names that are not present: a rule A, B, C with C and A
// present gives A, C. A present name that the rule lacks is dropped too, so comparing the result
// with the recorded list exposes it.
std::vector<std::string> Only(const std::vector<std::string>& rule, const std::vector<std::string>& present)
{
    std::vector<std::string> out;
    for (const std::string& name : rule)
        if (std::find(present.begin(), present.end(), name) != present.end()) out.push_back(name);
    return out;
}

// Filled by the lifecycle hook, each list in the order of the calls.
struct Recorded {
    std::vector<std::string> created, deleted;
};

// Gives each test its own settings file and a prompt that answers by itself, so no message box can
// block the run.
class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() : store(folder.File("settings")) {}
    // Declared before the store, since members are made in this order and the store's file lies in
    // the folder. It is also destroyed after the store.
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
};

TEST_F(ApplicationTest, ManagersComeAndGoInTheRuleOrder)
{
    Recorded r;
    // The hook belongs to the class, not to an object, so it can be set before the application
    // exists and sees every manager from the first.
    CRavlin5::SetLifecycleHook([&](const std::string& name, bool created) {
        (created ? r.created : r.deleted).push_back(name);
    });
    {
        // The inner block ends the application while the hook is still set, so a deletion made by
        // the destructor would be recorded too and upset the comparison.
        CRavlin5 app(store, nullptr);
        // Accessors give null before the managers exist.
        EXPECT_EQ(app.GetDocManager(), nullptr);
        EXPECT_EQ(app.GetViewController(), nullptr);
        EXPECT_EQ(app.GetTransferManager(), nullptr);
        // The managers can be made without InitInstance, so neither frame nor start-up takes part
        // in this test.
        app.CreateManagers();
        EXPECT_NE(app.GetDocManager(), nullptr);
        EXPECT_NE(app.GetViewController(), nullptr);
        EXPECT_NE(app.GetTransferManager(), nullptr);
        EXPECT_NE(app.GetPageViewController(), nullptr);
        EXPECT_NE(app.GetNavController(), nullptr);
        EXPECT_NE(app.GetStatusController(), nullptr);
        EXPECT_NE(app.GetPrinting(), nullptr);
        app.DeleteManagers();
        EXPECT_EQ(app.GetNavController(), nullptr);
        EXPECT_EQ(app.GetDocManager(), nullptr);
        EXPECT_EQ(app.GetViewController(), nullptr);
        app.DeleteManagers();  // twice: nothing left to delete
    }
    // The hook holds a reference to r and would outlive it, so it is taken out before the test
    // returns.
    CRavlin5::SetLifecycleHook({});
    ASSERT_FALSE(r.created.empty());
    EXPECT_EQ(r.created, Only(kCreationRule, r.created));
    // The filter uses what was created, not what was deleted, so a manager that was never deleted
    // makes the two lists differ.
    EXPECT_EQ(r.deleted, Only(kDeletionRule, r.created));
    // Each one made is deleted once.
    std::vector<std::string> a = r.created, b = r.deleted;
    // Creation and deletion orders differ, so copies are sorted before they are compared. A
    // manager deleted twice would make the lengths unequal.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

// Whether the steps come in the rule's order (others may lie between them).
bool InOrder(const std::vector<std::string>& recorded, const std::vector<std::string>& rule)
{
    auto at = recorded.begin();
    for (const std::string& step : rule) {
        // The search goes on from the last match and never back. With A, X, B recorded, the rule
        // A, B holds, but B, A fails because nothing is left after B.
        at = std::find(at, recorded.end(), step);
        if (at == recorded.end()) return false;
        // Steps past the match, so a step that the rule names twice must also be recorded twice.
        ++at;
    }
    return true;
}

TEST_F(ApplicationTest, StartUpAndShutdownRunTheirStepsInTheRuleOrder)
{
    // The application's start-up and shutdown rules, step by step.
    const std::vector<std::string> startup = {
        "ReadProgramVersion",  "ParseCommandLine",    "HandOverToRunningInstance", "StartModelLibrary",
        "StartCommLayer",      "LoadSettings",        "CreateManagers",            "MakeDocManager",
        "MakeTransportRegistry", "LoadDefinitions",   "MakeViewController",        "MakeCaches",
        "MakePageViewController", "MakeTransferManager", "StartRenderServices",    "LoadRecentFiles",
        "ReadInstallLocation", "CheckVersionUpgrade", "CreateMainFrame",           "ConsumeFirstRun",
        "ShowMainWindow",      "AttachMainFrame",     "RestoreWorkspace",          "OpenCommandLineProject",    "StartTransferManager",
        "FinishStartup"};
    const std::vector<std::string> shutdown = {"CloseMainFrame",        "DeleteManagers",      "StopCommLayer",
                                               "ReleaseRenderServices", "ReleaseWindowServices",
                                               "ReleaseModelLibrary",   "DeleteTemporaryFiles"};
    std::vector<std::string> steps;
    // Like the lifecycle hook this one is shared by all application objects, so it serves both
    // applications below.
    CRavlin5::SetStepHook([&](const std::string& step) { steps.push_back(step); });
    {
        CRavlin5 app(store, nullptr);
        app.SetUiPrompt(&prompt);
        ASSERT_TRUE(app.InitInstance({"ravlin5"}));
        EXPECT_TRUE(InOrder(steps, startup)) << ::testing::PrintToString(steps);
        // Start-up's steps are dropped, so that the shutdown order is judged by the shutdown's own
        // steps.
        steps.clear();
        app.ExitInstance();
        EXPECT_TRUE(InOrder(steps, shutdown)) << ::testing::PrintToString(steps);
    }
    // A step that fails ends start-up there; the shutdown runs all the same.
    steps.clear();
    {
        CRavlin5 app(store, nullptr);
        app.SetUiPrompt(&prompt);
        // The factory must be in place before InitInstance, which makes the manager and then
        // starts it.
        app.SetTransferManagerFactory([] { return std::make_unique<FailingTransferManager>(); });
        EXPECT_FALSE(app.InitInstance({"ravlin5"}));
        ASSERT_FALSE(steps.empty());
        // The last recorded step is the failing one, so FinishStartup was not reached.
        EXPECT_EQ(steps.back(), "StartTransferManager");
        steps.clear();
        app.ExitInstance();
        EXPECT_TRUE(InOrder(steps, shutdown)) << ::testing::PrintToString(steps);
    }
    // The hook refers to the local list of steps, so it must not stay set after the test.
    CRavlin5::SetStepHook({});
}

TEST_F(ApplicationTest, AFailingTransferManagerEndsStartUpWithItsMessage)
{
    CRavlin5 app(store, nullptr);
    app.SetUiPrompt(&prompt);
    app.SetTransferManagerFactory([] { return std::make_unique<FailingTransferManager>(); });
    EXPECT_FALSE(app.InitInstance({"ravlin5"}));
    // Exactly one message: the failure is reported once, not again by the steps that give up after
    // it.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CRavlin5::kTransferFailedText);
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONERROR);
    // The exit code tells a failed start from a normal end.
    EXPECT_NE(app.StartupExitCode(), 0);
    app.ExitInstance();
    // ExitInstance also clears up after a start that broke off, so the managers already made are
    // gone.
    EXPECT_EQ(app.GetDocManager(), nullptr);
}

TEST_F(ApplicationTest, TheTransferManagerNeedsTheTransferClient)
{
    // The real manager, without a client, refuses in the same way as the failing one above. The
    // application part below shows that a normal start supplies the client.
    CTransferManager manager(nullptr, nullptr, nullptr);
    EXPECT_EQ(manager.Init(nullptr), E_FAIL);
    CRavlin5 app(store, nullptr);
    app.SetUiPrompt(&prompt);
    ASSERT_TRUE(app.InitInstance({"ravlin5"}));
    ASSERT_NE(app.GetTransferManager(), nullptr);
    EXPECT_TRUE(app.GetTransferManager()->IsInitialised());
    // Starting the manager opens no connection and queues nothing.
    EXPECT_FALSE(app.GetTransferManager()->HasPendingTransfers());
    EXPECT_FALSE(app.GetTransferManager()->IsConnectedOrConnecting());
    app.ExitInstance();
}

TEST_F(ApplicationTest, StartsAndStopsWithItsFrame)
{
    CRavlin5 app(store, nullptr);
    app.SetUiPrompt(&prompt);
    // The "-log" option must be accepted without a message.
    ASSERT_TRUE(app.InitInstance({"ravlin5", "-log"}));
    EXPECT_TRUE(prompt.messages.empty());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    EXPECT_NE(app.GetViewController(), nullptr);
    // The installed fonts, read while the frame was made, are in the
    // document manager's catalogue once start-up ends.
    CSystemFontInfoList installed;
    // The test scans the fonts itself and looks each one up by its full name, so it works with
    // whatever fonts the machine has.
    ScanSystemFonts(&installed, std::string());
    ASSERT_NE(app.GetDocManager(), nullptr);
    for (const CSystemFontInfo& font : installed) {
        SCOPED_TRACE(font.path);
        EXPECT_NE(app.GetDocManager()->FindSystemFontByName(font.fullName), nullptr);
    }
    // The controller transport hands out the transfer client.
    ASSERT_NE(app.GetTransportController(), nullptr);
    CHaldenTransport* client = app.GetTransportController()->GetHaldenTransport();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetState(), 0);
    // The second call returns the same pointer: the client is kept and handed out, not made anew.
    EXPECT_EQ(app.GetTransportController()->GetHaldenTransport(), client);
    // The model's program texts are set while the program runs.
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    EXPECT_EQ(app.GetViewController(), nullptr);
}

TEST_F(ApplicationTest, InstallPathCases)
{
    // One case: the values put under the install key, then the expected result and the two
    // expected outputs. The outputs are compared for failing cases too.
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values;
        bool ok;
        std::string folder, exe;
    };
    // InstallPath needs ExePath beside it to succeed, though the folder is still handed back
    // without it. Path stands in for both: the program's name is added to it with exactly one
    // backslash, so "D:\Apps" and "D:\Apps\" lead to the same program path.
    const std::vector<Row> rows = {
        {"install path and exe path", {{"InstallPath", "C:\\R5"}, {"ExePath", "C:\\R5\\Ravlin5.exe"}}, true, "C:\\R5",
         "C:\\R5\\Ravlin5.exe"},
        {"install path without exe path", {{"InstallPath", "C:\\R5"}}, false, "C:\\R5", ""},
        {"only the fallback path", {{"Path", "D:\\Apps"}}, true, "D:\\Apps", "D:\\Apps\\Ravlin5.exe"},
        {"fallback path ending with a backslash", {{"Path", "D:\\Apps\\"}}, true, "D:\\Apps\\", "D:\\Apps\\Ravlin5.exe"},
        {"empty install path", {{"InstallPath", ""}, {"ExePath", "x"}}, false, "", "x"},
        {"no values", {}, false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new store for each row, so values from one case cannot leak into the next. The key is
        // created even for the row without values.
        CSettingsStore s("");
        s.CreateKey(SettingsHive::LocalMachine, CRavlin5::kInstallKey);
        for (const auto& [name, value] : row.values)
            s.SetValue(SettingsHive::LocalMachine, CRavlin5::kInstallKey, name, CSettingValue::Text(value));
        // Filled with a wrong text beforehand, so a call that leaves an output untouched is
        // caught, also when it returns false.
        std::string installFolder = "stale", exe = "stale";
        EXPECT_EQ(CRavlin5::ReadInstallPath(s, &installFolder, &exe), row.ok);
        EXPECT_EQ(installFolder, row.folder);
        EXPECT_EQ(exe, row.exe);
    }
    // Unlike the row without values, this store lacks the install key itself.
    CSettingsStore none("");
    std::string f, e;
    EXPECT_FALSE(CRavlin5::ReadInstallPath(none, &f, &e));
}

TEST_F(ApplicationTest, AVersionChangeCleansTheToolbarKeysOnce)
{
    const std::string settings = std::string(CRavlin5::kUserKey) + "\\Settings";
    const std::string painter = settings + "\\Property Painter";
    const std::string workspace = std::string(CRavlin5::kUserKey) + "\\WorkspaceState";
    // Lays out keys and values that the clean-up must delete next to near misses that it must
    // keep. It is called again later to put back what was deleted.
    auto fill = [&](CSettingsStore& s) {
        s.CreateKey(SettingsHive::CurrentUser, settings + "\\BCGToolBar-59392");
        s.CreateKey(SettingsHive::CurrentUser, settings + "\\BCGKeyboard-0");
        s.CreateKey(SettingsHive::CurrentUser, settings + "\\BCGToolBarNested\\Inner");  // has keys: stays
        s.CreateKey(SettingsHive::CurrentUser, settings + "\\BCGToolbarLowerCase");    // other case: stays
        s.CreateKey(SettingsHive::CurrentUser, settings + "\\Paste Controls");
        s.SetValue(SettingsHive::CurrentUser, painter, "LastSetData", CSettingValue::Dword(1));
        s.SetValue(SettingsHive::CurrentUser, painter, "LastSetName", CSettingValue::Text("n"));
        s.SetValue(SettingsHive::CurrentUser, painter, "Other", CSettingValue::Dword(2));
        s.SetValue(SettingsHive::CurrentUser, workspace, "Workspace", CSettingValue::Dword(3));
    };
    auto exists = [](CSettingsStore& s, const std::string& key) { return s.KeyExists(SettingsHive::CurrentUser, key); };
    // Asks only whether the value exists; its type and contents do not matter here.
    auto has = [](CSettingsStore& s, const std::string& key, const char* name) {
        CSettingValue v;
        return s.QueryValue(SettingsHive::CurrentUser, key, name, &v) == S_OK;
    };

    CSettingsStore s("");
    fill(s);
    // With no version stored, any version counts as a change, so the first call already cleans.
    CRavlin5::CheckVersionUpgrade(s, "5.0.0.0");  // no version yet: a change
    EXPECT_FALSE(exists(s, settings + "\\BCGToolBar-59392"));
    EXPECT_FALSE(exists(s, settings + "\\BCGKeyboard-0"));
    // The name begins like a toolbar key, but a key with a key below it is left alone.
    EXPECT_TRUE(exists(s, settings + "\\BCGToolBarNested"));
    EXPECT_TRUE(exists(s, settings + "\\BCGToolbarLowerCase"));
    EXPECT_TRUE(exists(s, settings + "\\Paste Controls"));
    EXPECT_FALSE(has(s, painter, "LastSetData"));
    EXPECT_FALSE(has(s, painter, "LastSetName"));
    // Named values are deleted one by one, so others in the same key survive.
    EXPECT_TRUE(has(s, painter, "Other"));
    EXPECT_FALSE(has(s, workspace, "Workspace"));
    std::string version;
    // The clean-up also stores the new version; the next call compares with it.
    EXPECT_EQ(s.GetText(SettingsHive::CurrentUser, std::string(CRavlin5::kUserKey) + "\\Version", "CurrentVersion",
                        &version),
              S_OK);
    EXPECT_EQ(version, "5.0.0.0");

    // The same version again deletes nothing.
    fill(s);
    // Equal to the stored version, so the refilled keys must survive. Without the refill there
    // would be nothing whose survival could be checked.
    CRavlin5::CheckVersionUpgrade(s, "5.0.0.0");
    EXPECT_TRUE(exists(s, settings + "\\BCGToolBar-59392"));
    EXPECT_TRUE(has(s, workspace, "Workspace"));
    // Another version cleans again.
    CRavlin5::CheckVersionUpgrade(s, "5.0.1.0");
    EXPECT_FALSE(exists(s, settings + "\\BCGToolBar-59392"));
}

TEST_F(ApplicationTest, StartupSettingsCanBeSavedAfterTheFirstPaint)
{
    // The start-up's changes (here the first run's flag) reach the file only
    // once the frame has been painted, and then without a further change.
    const auto savedFirstRun = [this] {
        // A second store on the same file sees what has reached the disk, not what the
        // application's store still holds in memory.
        CSettingsStore reread(folder.File("settings"));
        // Starts as 1, so the flag counts as saved only if a 0 was really read.
        std::uint32_t value = 1;
        return reread.GetDword(SettingsHive::CurrentUser, std::string(CRavlin5::kUserKey) + "\\Settings", "FirstRun",
                               &value) == S_OK &&
               value == 0;
    };
    CRavlin5 app(store, nullptr);
    app.SetUiPrompt(&prompt);
    // Has to be asked for before InitInstance, which makes the changes in question.
    app.SaveStartupSettingsAfterFirstPaint(true);
    ASSERT_TRUE(app.InitInstance({"ravlin5"}));
    EXPECT_FALSE(savedFirstRun());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    app.GetMainFrame()->repaint();
    // The save comes from the event loop some time after the paint, so the file is polled every 10
    // ms, for about two seconds at most. The loop ends as soon as the flag is there.
    for (int i = 0; i < 200 && !savedFirstRun(); ++i) QTest::qWait(10);
    EXPECT_TRUE(savedFirstRun());
    app.ExitInstance();
}

TEST_F(ApplicationTest, TheMainWindowsPartsAreAnimatedAgainAfterTheFirstPaint)
{
    // Under the program's style the frame's parts are set at once until
    // its first paint, and animated again after it, and after a frame that
    // was never painted; docks keep their own animation option throughout.
    const QString before = QApplication::style()->name();
    // setStyle() passes ownership to the application, so the pointer is not deleted here and stays
    // valid until another style is set.
    auto* caching = new CIconCachingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setStyle(caching);
    // Both ways out are tried: the first paint turns the animation on again, or else the shutdown
    // has to do it.
    for (const bool painted : {true, false}) {
        SCOPED_TRACE(painted ? "painted" : "never painted");
        {
            CRavlin5 app(store, nullptr);
            app.SetUiPrompt(&prompt);
            ASSERT_TRUE(app.InitInstance({"ravlin5"}));
            ASSERT_NE(app.GetMainFrame(), nullptr);
            // Start-up is over, but without a paint the parts must still be set at once.
            EXPECT_FALSE(caching->MainWindowPartsAnimated());
            // The frame's own dock option is noted here and compared later, since it must not move
            // along with the style's switch.
            const bool docksAnimated = app.GetMainFrame()->isAnimated();
            if (painted) {
                app.GetMainFrame()->repaint();
                // The switch happens in the event loop after the paint, so it is waited for, up to
                // about two seconds.
                for (int i = 0; i < 200 && !caching->MainWindowPartsAnimated(); ++i) QTest::qWait(10);
                EXPECT_TRUE(caching->MainWindowPartsAnimated());
            }
            EXPECT_EQ(app.GetMainFrame()->isAnimated(), docksAnimated);
            app.ExitInstance();
        }
        // For the frame that was never painted, only the shutdown can have turned this on again.
        EXPECT_TRUE(caching->MainWindowPartsAnimated());
    }
    // Puts back the style noted at the start for the later tests. This deletes the caching style,
    // so its pointer must not be used afterwards.
    QApplication::setStyle(QStyleFactory::create(before));
}

TEST_F(ApplicationTest, PicturesDecodedAheadAndNotPutAreLetGoOnceStartUpIsDone)
{
    // A picture left in the store by the start-up (its icon not made at the
    // first paint) is let go after the first paint, and at the end of a
    // start-up that was never painted.
    const std::string file = folder.File("left.png");
    // A small, half transparent picture, written to a real file because the store reads from
    // files.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 128));
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
    const QString name = QStringLiteral("picture-left-ahead");
    for (const bool painted : {true, false}) {
        SCOPED_TRACE(painted ? "painted" : "never painted");
        // Clears what the round before may have left under the same name.
        QPixmapCache::clear();
        CRavlin5 app(store, nullptr);
        app.SetUiPrompt(&prompt);
        ASSERT_TRUE(app.InitInstance({"ravlin5"}));
        ASSERT_NE(app.GetMainFrame(), nullptr);
        // Read after InitInstance and not put, so it stands for a picture that start-up decoded
        // and nobody used.
        CPictureFilesAhead::Instance().Read(name, {QString::fromStdString(file)});
        if (painted) {
            // Asked for after the start-up's own work after the first paint.
            int put = -1;
            // Registered after the start-up's own calls, so by then the store should have been
            // emptied. The -1 means that the call has not run yet, which keeps it apart from the
            // expected 0.
            app.GetMainFrame()->CallAfterFirstPaint([&] { put = CPictureFilesAhead::Instance().Put(name); });
            app.GetMainFrame()->repaint();
            for (int i = 0; i < 200 && put < 0; ++i) QTest::qWait(10);
            EXPECT_EQ(put, 0);
        }
        // Without a paint the shutdown is what lets the picture go; the check after it covers both
        // rounds.
        app.ExitInstance();
        EXPECT_EQ(CPictureFilesAhead::Instance().Put(name), 0);
    }
    QPixmapCache::clear();
}

TEST_F(ApplicationTest, StartUpRemovesTheWorkingFoldersOfEndedCopies)
{
    // The working folders live in $TMPDIR: one left by a copy that ended
    // (its owner file unlocked) and one of a copy that runs (locked).
    ScopedTempFolder parent;
    // The text is copied before setenv, which may make the pointer from getenv invalid. After that
    // the pointer serves only to tell whether the variable was set.
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string savedTemp = oldTemp != nullptr ? oldTemp : "";
    ::setenv("TMPDIR", parent.Path().c_str(), 1);
    const std::string left = parent.File("ravlin5-Gone01");
    ASSERT_EQ(::mkdir(left.c_str(), 0700), 0);
    // mkdir's mode is cut down by the umask, so chmod sets the exact rights.
    ASSERT_EQ(::chmod(left.c_str(), 0700), 0);
    // The file names an owner but nobody holds a lock on it, and that marks the copy as ended.
    ASSERT_TRUE(WriteTextFile(left + "/" + CWorkFolder::kOwnerFile, "12345\n"));
    ASSERT_TRUE(WriteTextFile(left + "/clip.bin", "x"));
    // Stands for a copy that still runs: the folder object keeps its lock, so it must outlive the
    // application below.
    CWorkFolder running(parent.Path());
    ASSERT_EQ(running.Create(), S_OK);
    {
        CRavlin5 app(store, nullptr);
        app.SetUiPrompt(&prompt);
        ASSERT_TRUE(app.InitInstance({"ravlin5"}));
        app.ExitInstance();
    }
    // The folder is gone together with the file that was left in it, not just its owner file.
    EXPECT_FALSE(RavlinTestSupport::FileExists(left));
    EXPECT_TRUE(RavlinTestSupport::FileExists(running.Path() + CWorkFolder::kOwnerFile));
    // An unset variable and an empty one are different things, so a variable that was not set
    // before is removed again.
    if (oldTemp != nullptr)
        ::setenv("TMPDIR", savedTemp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(ApplicationTest, FirstRunIsReadOnce)
{
    CSettingsStore s(folder.File("first-run"));
    // The first call answers true and uses the flag up in the store, so the later calls answer
    // false.
    EXPECT_TRUE(CRavlin5::ConsumeFirstRun(s));
    EXPECT_FALSE(CRavlin5::ConsumeFirstRun(s));
    EXPECT_FALSE(CRavlin5::ConsumeFirstRun(s));
}

TEST(ProjectFileNames, SaveDialogNameRules)
{
    // Exactly as long as the limit constant, which is already too long; the row with substr(1) is
    // one character shorter.
    const std::string tooLong(kProjectFileNameLimit, 'n');
    struct Row {
        std::string path;
        bool open;
        bool accepted;
        const char* start;
    };
    // Without the .zu5 ending, a name at the limit gets the length message and one a character
    // shorter the general one. With the ending, the same long name is accepted.
    const std::vector<Row> rows = {
        {"/p/job.zu5", false, true, ""},
        {"/p/.zu5", false, false, "Invalid file name."},
        {"/p/job", false, false, "Invalid file name."},
        {"/p/" + tooLong, false, false, "Panel file names are limited to 63 characters."},
        {"/p/" + tooLong.substr(1), false, false, "Invalid file name."},
        {"/p/" + tooLong + ".zu5", false, true, ""},
        {"/p/.zu5", true, true, ""},  // open dialogs check nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string message = CheckProjectFileName(row.path, row.open);
        EXPECT_EQ(message.empty(), row.accepted);
        // rfind() with position 0 can match only at the very beginning, so this tests how the
        // message starts and leaves the rest open.
        EXPECT_EQ(message.rfind(row.start, 0), 0u);
    }
}

TEST(ClipboardPasteKind, FirstDecidingFormatElseTheNotedOnes)
{
    RavlinTestSupport::MemoryClipboard clipboard;
    struct Row {
        std::vector<const char*> formats;
        std::int32_t kind;
    };
    // Q7Page decides the kind even though Q7Image comes before it, giving 2. Q7DataModelItem alone
    // gives 11, but Q7Image or Q7Sound beside it turns that into 13 or 14. An unknown format
    // counts like an empty clipboard, 0.
    const std::vector<Row> rows = {
        {{}, 0},
        {{"Q7Image", "Q7Page"}, 2},
        {{"Q7Image", "Q7DataModelItem"}, 13},
        {{"Q7Sound", "Q7DataModelItem"}, 14},
        {{"Q7DataModelItem"}, 11},
        {{"Q7SubPageSet"}, 22},
        {{"Q7Button", "Q7Image"}, 4},
        {{"SomethingElse"}, 0},
    };
    for (const Row& row : rows) {
        // Each row opens, empties, fills and closes the clipboard, so formats of the row before
        // cannot affect the answer.
        ASSERT_EQ(clipboard.Open(), S_OK);
        clipboard.Empty();
        // The length is given because the text contains a zero byte, at which a plain C string
        // would end.
        for (const char* f : row.formats) clipboard.SetData(RegisterClipboardFormatA(f), std::string("x\0", 2));
        clipboard.Close();
        EXPECT_EQ(CRavlin5::GetClipboardPasteKind(), row.kind) << row.formats.size();
    }
}

}  // namespace

namespace {

TEST(ApplicationSettings, ADamagedSettingsFileGivesAMessageAndTheProgramStarts)
{
    ScopedTempFolder folder;
    // The length of 24 covers the whole text with its control bytes and the final 0xFF, none of
    // which belongs in a settings file.
    ASSERT_TRUE(WriteTextFile(folder.File("settings"), std::string("\x01\x02 not a settings file \xFF", 24)));
    CSettingsStore store(folder.File("settings"));
    // The store meets the damage when it is made and remembers the result, so the failure is known
    // before the application exists.
    ASSERT_TRUE(FAILED(store.LoadResult()));
    ScriptedPrompt prompt;
    CRavlin5 app(store, nullptr);
    app.SetUiPrompt(&prompt);
    // Damaged settings are no reason to stop: start-up must succeed and report them on the way.
    ASSERT_TRUE(app.InitInstance({"ravlin5"}));
    ASSERT_EQ(prompt.messages.size(), 1u);
    // Looks for a part of the message, so the words around it, such as a path, are left open.
    EXPECT_NE(prompt.messages[0].text.find("could not be read"), std::string::npos);
    EXPECT_NE(app.GetMainFrame(), nullptr);
    app.ExitInstance();
}

}  // namespace
