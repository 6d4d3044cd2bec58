// Every road by which a file from outside is opened (the command line,
// File > Open, the recent files, a dropped file, a path handed over by a
// second copy of the program) shows the same message for the same bad file:
// the result code's message, the file and the reason. Nothing else changes:
// the project already open stays open, the recent entry stays (a file that
// is gone excepted) and the file's bytes are as they were.
#include "AppTestSupport.h"
#include "ArchiveMembers.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "platform/settings/CSettingsStore.h"
#include "support/RuntimeFolder.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CVQInstanceManager.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::RuntimeFolder;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

// Run through the frame, so File > Open is tested as a menu command; the chooser set beforehand
// supplies the path in place of a file dialog.
constexpr std::uint32_t kFileOpen = 57601;
// Expected only for the path that does not exist. The six other bad files share kInvalid and are
// told apart by their reason line.
constexpr const char* kNotFound =
    "Unable to open the panel file.\n\nThe panel file was not found in the specified folder.";
constexpr const char* kInvalid =
    "Invalid panel file.\n\nPlease send this file to Technical Support for possible correction.";

// Joins the parts into the full text of the message and adds the closing full stop, so a reason is
// passed without one. For example, the path /t/a.zu5 with the reason "the file does not exist"
// ends in "File: /t/a.zu5", a line break and "Reason: the file does not exist.".
std::string Expected(const char* message, const std::string& path, const std::string& reason)
{
    return std::string(message) + "\n\nFile: " + path + "\nReason: " + reason + ".";
}

// The SHA-256 of a file's bytes; empty when it cannot be read as a file.
std::string Sha256(const std::string& path)
{
    struct stat st {};
    // The type is checked before the open because opening a FIFO that has no writer would block. A
    // missing path, a folder and a FIFO therefore all give the empty string.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
    // The digest is returned as 32 raw bytes, not as hex text. An empty regular file still has a
    // digest, so it differs from the empty result for a path that is no regular file.
    return std::string(reinterpret_cast<const char*>(digest), size);
}

// One bad file with the complete message expected for it, whichever road opens it.
struct BadFile {
    const char* what;
    std::string path;
    std::string message;
};

// Prepares the seven bad files for each test. Start brings up the program with one project, and
// Check runs a single road and compares the state afterwards with what Start and the constructor
// recorded. The entries of files and hashes belong together by index.
class OpenRoadsTest : public ::testing::Test {
protected:
    // The checks here are EXPECT ones because a fatal ASSERT returns from the function, which a
    // constructor does not allow.
    OpenRoadsTest() : store(folder.File("settings"))
    {
        const std::string missing = folder.File("missing.zu5");
        const std::string dir = folder.File("folder.zu5");
        const std::string fifo = folder.File("pipe.zu5");
        const std::string text = folder.File("notes.txt");
        const std::string garbage = folder.File("garbage.zu5");
        const std::string damaged = folder.File("damaged.zu5");
        const std::string headless = folder.File("headless.zu5");
        EXPECT_EQ(mkdir(dir.c_str(), 0700), 0);
        // Nothing ever writes to this FIFO. A road that opened it for reading before looking at
        // its type would hang instead of reporting.
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        EXPECT_TRUE(WriteTextFile(text, "some notes"));
        // The extension is right, so only the content can give the file away.
        EXPECT_TRUE(WriteTextFile(garbage, std::string(4096, 'x')));
        // The text of prj.xma stops inside a closing tag while map.xma is whole, so the reason has
        // to name prj.xma.
        AppTest::WriteMembers(damaged, {{"prj.xma", "<panel><jobName>Lobby</job"}, {"map.xma", "<map/>"}});
        AppTest::WriteMembers(headless, {{"map.xma", "<map/>"}});
        files = {
            {"a missing file", missing, Expected(kNotFound, missing, "the file does not exist")},
            {"a folder", dir, Expected(kInvalid, dir, "the path does not name a regular file")},
            {"a FIFO", fifo, Expected(kInvalid, fifo, "the path does not name a regular file")},
            {"another extension", text, Expected(kInvalid, text, "the file is not a project file (.zu5)")},
            {"not an archive", garbage, Expected(kInvalid, garbage, "the file is not a project archive")},
            {"a damaged header member", damaged, Expected(kInvalid, damaged, "the member prj.xma is damaged")},
            {"no header member", headless, Expected(kInvalid, headless, "the archive has no member prj.xma")},
        };
        // Runs after every file has been made, in the order of files, so that hashes[i] belongs to
        // files[i].
        for (const BadFile& f : files) hashes.push_back(Sha256(f.path));
    }
    ~OpenRoadsTest() override
    {
        // The pointer stays null in a test that never calls Start. Shutting down here happens
        // while the prompt and the store handed to the program still exist.
        if (app) app->ExitInstance();
    }

    // Starts the program with a project of its own open.
    void Start(const std::vector<std::string>& arguments = {"ravlin5"}, CVQInstanceManager* instances = nullptr)
    {
        app = std::make_unique<CRavlin5>(store, instances);
        // Attached before InitInstance so that a message raised during start-up already reaches
        // the scripted prompt.
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance(arguments));
        frame = app->GetMainFrame();
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        // Recorded once the new project is open; Check compares against this list after each road.
        open = app->GetViewController()->GetOpenPanelIDs();
    }
    // One road: the message it shows, and that nothing else changed.
    void Check(const BadFile& file, std::size_t index, const std::function<void()>& road)
    {
        SCOPED_TRACE(file.what);
        // Messages of the road before are dropped, so the count below belongs to this road alone.
        prompt.messages.clear();
        // The road must not return before its message can have arrived. Roads that answer later,
        // such as the drop, wait inside their own function.
        road();
        // Fatal, because the next lines read the first message.
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, file.message);
        // Only the icon bits of the style are compared; the buttons are left open.
        EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(app->GetViewController()->GetOpenPanelIDs(), open);
        // For the missing file, the folder and the FIFO both sides are empty, so the check also
        // fails if a road puts a regular file with content in their place.
        EXPECT_EQ(Sha256(file.path), hashes[index]);
    }

    // Members are built in this order and destroyed in reverse: the store needs the folder's path,
    // and the program has to go before the prompt and the store it uses.
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    std::vector<std::int32_t> open;
    std::vector<BadFile> files;
    std::vector<std::string> hashes;
};

TEST_F(OpenRoadsTest, TheCommandLineReportsABadFileInTheRunningWindow)
{
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].what);
        prompt.messages.clear();
        // The path is an argument of InitInstance, so each file needs a program object of its own.
        // The fixture's app stays unused here.
        CRavlin5 started(store, nullptr);
        started.SetUiPrompt(&prompt);
        // Start-up goes on: the window is up and says what is wrong.
        ASSERT_TRUE(started.InitInstance({"ravlin5", files[i].path}));
        ASSERT_NE(started.GetMainFrame(), nullptr);
        EXPECT_TRUE(started.GetMainFrame()->isVisible());
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, files[i].message);
        EXPECT_EQ(started.GetViewController()->GetPanelCount(), 0);
        EXPECT_EQ(Sha256(files[i].path), hashes[i]);
        started.ExitInstance();
    }
}

TEST_F(OpenRoadsTest, FileOpenRecentFilesAndDropReportTheSameMessage)
{
    Start();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const BadFile& f = files[i];
        // Captures f by reference. That holds because f names an element of files and the chooser
        // is replaced at the start of the next pass.
        app->SetOpenFileChooser([&] { return f.path; });
        Check(f, i, [&] { EXPECT_TRUE(frame->RunCommand(kFileOpen)); });

        app->AddToRecentFiles(f.path);
        // Relies on the entry added just before being the first in the list, the one
        // ID_FILE_MRU_FILE1 opens.
        Check(f, i, [&] { app->OnOpenRecentFile(ID_FILE_MRU_FILE1); });
        // Only a file that is gone leaves the list.
        const std::vector<std::string>& recent = app->GetRecentFiles();
        const bool listed = !recent.empty() && recent.front() == f.path;
        // Index 0 is the missing file. For i = 0 the path must be gone from the front, for i = 3
        // (notes.txt) it must still be there.
        EXPECT_EQ(listed, i != 0);

        Check(f, i, [&] {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(f.path))});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(frame, &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(frame, &drop);
            // Lets the event loop run for up to ten seconds, since the message may come after the
            // drop event has returned. The result can be ignored: Check counts the messages. The
            // mime data lives until the wait is over.
            QTest::qWaitFor([&] { return !prompt.messages.empty(); }, 10000);
        });
    }
}

TEST_F(OpenRoadsTest, AProjectWhosePageMemberCannotBeReadOpensAndNamesTheMember)
{
    Start();
    CViewController* vc = app->GetViewController();
    const std::int32_t panel = open.front();
    CQ8Command page(CA_Create, CT_Page, VARIANT::I4(517), VARIANT::Bstr("Hall"), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0);
    ASSERT_EQ(vc->ProcessCommand(&page, CViewController::kModeNormal), S_OK);
    std::string path = folder.File("hall.zu5");
    ASSERT_TRUE(frame->SaveToPath(&path, panel));
    // The project is closed before its archive is changed, so the later open has to read the file
    // again.
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);
    // The member that holds the page Hall loses its end.
    AppTest::MemberTexts members = AppTest::ReadMembers(path);
    std::string member;
    for (const auto& [name, text] : members)
        if (name != "prj.xma" && name != "map.xma" && text.find(">Hall<") != std::string::npos) member = name;
    // Guards the next line: with an empty name, members[member] would add a new entry instead of
    // cutting an existing one.
    ASSERT_FALSE(member.empty());
    // Keeps the first half, so a member of 1000 bytes is left with 500 and ends in the middle of
    // its text.
    members[member] = members[member].substr(0, members[member].size() / 2);
    AppTest::WriteMembers(path, members);

    prompt.messages.clear();
    EXPECT_TRUE(app->OpenProjectFromShell(path));
    // The first project was closed above, so the one panel counted is the reopened one.
    EXPECT_EQ(vc->GetPanelCount(), 1) << "the project opens without the page";
    ASSERT_EQ(prompt.messages.size(), 1u);
    const std::string& text = prompt.messages[0].text;
    const std::string expected = "Invalid or missing page in panel file encountered.\n\nPlease send this file to "
                                 "Technical Support for possible correction.\n\nFile: " +
                                 path + "\nReason: the member " + member + " (page Hall) cannot be read: ";
    // Only the beginning is compared, because the text after the colon is the reason given for the
    // member itself.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_GT(text.size(), expected.size() + 2) << "the member's own reason follows";

    // A save keeps the damaged member as it stood and says so.
    const std::vector<std::int32_t> reopened = vc->GetOpenPanelIDs();
    ASSERT_FALSE(reopened.empty());
    prompt.messages.clear();
    // SaveToPath takes a pointer to the path, so it gets a copy that can be compared with the
    // original afterwards.
    std::string again = path;
    ASSERT_TRUE(frame->SaveToPath(&again, reopened.back()));
    EXPECT_EQ(again, path);
    ASSERT_EQ(prompt.messages.size(), 1u);
    const std::string saved = "The panel file was saved. The parts of it that could not be read were kept as they "
                              "were, unchanged.\n\nFile: " +
                              path + "\nReason: the member " + member + " (page Hall) cannot be read: ";
    EXPECT_EQ(prompt.messages[0].text.substr(0, saved.size()), saved);
    CQ8Command closeAgain(CA_Close, CT_Panel, VARIANT(), VARIANT(), reopened.back(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&closeAgain, CViewController::kModeNormal), S_OK);
    const AppTest::MemberTexts after = AppTest::ReadMembers(path);
    ASSERT_EQ(after.count(member), 1u);
    // Compared with the halved text, not with the member as first saved: the save must neither
    // repair nor drop it.
    EXPECT_EQ(after.at(member), members.at(member)) << "the damaged member keeps its bytes";
}

#ifdef RVL_PROGRAM
TEST_F(OpenRoadsTest, APathHandedOverByASecondCopyIsReportedInTheRunningWindow)
{
    RuntimeFolder runtime;
    CVQInstanceManager instances;
    Start({"ravlin5"}, &instances);
    // The second copy can hand its path over only if this one is listening.
    ASSERT_TRUE(instances.IsListening());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both copies have to use the same runtime folder to find each other, while the settings file
    // below is separate so that the second copy does not touch this test's store.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.Path()));
    env.insert(QStringLiteral("RAVLIN5_SETTINGS_FILE"), QString::fromStdString(folder.File("second-settings")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // In an AddressSanitizer build a leak reported at exit would change the exit code that is
    // checked below.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    for (std::size_t i = 0; i < files.size(); ++i) {
        Check(files[i], i, [&] {
            QProcess second;
            second.setProcessEnvironment(env);
            second.start(QStringLiteral(RVL_PROGRAM), {QString::fromStdString(files[i].path)});
            // This copy answers the second one from its event loop.
            EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
            EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
            QTest::qWaitFor([&] { return !prompt.messages.empty(); }, 10000);
        });
    }
}
#endif

}  // namespace
