// One copy per user: the first copy's server refuses bad hand-over
// messages and paths, and a second copy of the real program hands over and
// ends.
#include "platform/instance/CHandOverMessage.h"
#include "support/RuntimeFolder.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CVQInstanceManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using RavlinTestSupport::RuntimeFolder;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

// Runs the instance manager's server inside the test process, feeds it hand-over bytes through a
// local socket, and then starts the real program twice. Send and the server share one thread, so
// the event loop has to turn inside Send before the server can answer. Raw builds frames whose
// stated length may disagree with the body, which the encoder used for good paths is not asked to
// do. The tests work in a temporary runtime folder that must outlive the managers and processes
// using it.
void Send(const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(CVQInstanceManager::SocketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes);
    socket.flush();
    // Let the server read before this end goes away.
    QElapsedTimer t;
    t.start();
    // Ends after 300 ms or as soon as the server drops the connection. processEvents lets the
    // server in this same thread accept and read; a plain sleep would starve it.
    while (t.elapsed() < 300 && socket.state() == QLocalSocket::ConnectedState) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        socket.waitForReadyRead(10);
    }
}

// Lays out four magic bytes, one kind byte, the length in four bytes with the lowest first, then
// the body. A length of 3 becomes 03 00 00 00. The length is taken as given, so a caller can make
// it lie about the body.
QByteArray Raw(std::uint8_t kind, std::uint32_t length, const QByteArray& body)
{
    QByteArray s("RVH1");
    s.append(static_cast<char>(kind));
    for (int shift = 0; shift < 32; shift += 8) s.append(static_cast<char>((length >> shift) & 0xFF));
    return s + body;
}

TEST(InstanceManager, TheSocketLivesInThePrivateRuntimeFolder)
{
    RuntimeFolder runtime;
    EXPECT_EQ(CVQInstanceManager::SocketPath().toStdString(), runtime.Folder().File("ravlin5-instance"));
    // A runtime folder open to others is not used.
    chmod(runtime.Folder().Path().c_str(), 0755);
    // The path is asked for again after the chmod, because the answer depends on the folder's mode
    // at the time of the call.
    EXPECT_NE(CVQInstanceManager::SocketPath().toStdString(), runtime.Folder().File("ravlin5-instance"));
    chmod(runtime.Folder().Path().c_str(), 0700);
}

TEST(InstanceManager, OnlyOneListens)
{
    RuntimeFolder runtime;
    CVQInstanceManager first;
    ASSERT_TRUE(first.Listen()) << first.LastError().toStdString();
    // Made while the first is still listening; the refusal depends on both being alive at once.
    CVQInstanceManager second;
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(second.IsAnotherInstanceRunning());
    struct stat st {};
    ASSERT_EQ(stat(CVQInstanceManager::SocketPath().toStdString().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask 077 keeps the group and other bits: 0600 leaves 0, while 0755 would leave 055 and
    // fail.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(InstanceManager, RefusesBadMessagesAndPassesPathsOnAsSent)
{
    RuntimeFolder runtime;
    const ScopedTempFolder& dir = runtime.Folder();
    CVQInstanceManager server;
    ASSERT_TRUE(server.Listen());
    // The spies are attached before anything is sent, since a spy records only signals emitted
    // after its creation.
    QSignalSpy opened(&server, &CVQInstanceManager::openRequested);
    QSignalSpy raised(&server, &CVQInstanceManager::raiseRequested);
    QSignalSpy refused(&server, &CVQInstanceManager::requestRefused);

    // Malformed messages are refused and open nothing.
    const std::vector<std::pair<const char*, QByteArray>> malformed = {
        {"bad magic", QByteArray("XXXX\x02\x01\x00\x00\x00" "a\0", 11)},
        {"oversized", Raw(2, kHandOverMaxPath + 1, QByteArray(64, 'a'))},
        {"more than the limit", Raw(2, 10, QByteArray(static_cast<int>(kHandOverMaxMessage) + 16, 'a'))},
        {"unterminated", Raw(2, 3, "abcd")},
        {"not UTF-8", Raw(2, 3, QByteArray("a\xE9z\0", 4))},
    };
    // In these frames the length leaves out the closing zero byte: "abcd" with length 3 has a d
    // where the zero belongs, and the row with E9 is terminated properly but breaks UTF-8.
    for (const auto& [what, bytes] : malformed) {
        SCOPED_TRACE(what);
        const int before = refused.count();
        Send(bytes);
        // The refusal often arrives while Send turns the event loop. The count is checked first
        // because wait sees only a later signal and would time out.
        EXPECT_TRUE(refused.count() > before || refused.wait(1000));
        EXPECT_EQ(opened.count(), 0);
    }
    EXPECT_EQ(raised.count(), 0);

    // A well-formed path, whatever it names, is passed on as it was sent
    // (the receiver checks it and tells the user); the window comes forward.
    const std::vector<std::string> paths = {dir.File("missing.zu5"), dir.Path(), dir.File("notes.txt"),
                                            dir.Path() + "/./job.zu5"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const int before = opened.count();
        Send(QByteArray::fromStdString(CHandOverMessage{HandOverKind::Open, path}.Encode()));
        if (opened.count() == before) opened.wait(1000);
        ASSERT_EQ(opened.count(), before + 1);
        // Compared as text, so tidying "/./" out of the last path would fail here.
        EXPECT_EQ(opened.last().at(0).toString().toStdString(), path);
    }
    // The count was 0 before this loop, so four paths must give exactly four raises.
    EXPECT_EQ(raised.count(), static_cast<int>(paths.size()));
}

#ifdef RVL_PROGRAM
// The real program twice against a temporary runtime folder.
TEST(InstanceManager, ASecondCopyHandsOverAndEnds)
{
    RuntimeFolder runtime;
    const ScopedTempFolder& dir = runtime.Folder();
    ASSERT_TRUE(WriteTextFile(dir.File("job.zu5"), "not a real project"));
    ASSERT_EQ(mkdir(dir.File("folder.zu5").c_str(), 0700), 0);
    // Opening a FIFO for reading blocks while nobody writes, so a second copy that opened it would
    // hang instead of ending.
    ASSERT_EQ(mkfifo(dir.File("pipe.zu5").c_str(), 0600), 0);
    // Both copies get this environment, so they look for the socket in the same folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir.Path()));
    env.insert(QStringLiteral("RAVLIN5_SETTINGS_FILE"), QString::fromStdString(dir.File("settings")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A leak report at exit would change the exit code that the rows compare.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(RVL_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    const std::string socket = dir.File("ravlin5-instance");
    QElapsedTimer waited;
    waited.start();
    struct stat st {};
    while (stat(socket.c_str(), &st) != 0 && waited.elapsed() < 60000) QTest::qWait(100);
    // The loop above also ends on its 60 second limit, so this tells a listening copy from a
    // timeout.
    ASSERT_EQ(stat(socket.c_str(), &st), 0) << "the first copy never listened";

    struct Row {
        const char* what;
        QStringList arguments;
        int exitCode;
    };
    const std::vector<Row> rows = {
        {"no argument: raise the first", {}, 0},
        // Every named file goes to the first copy, which tells its user
        // about those that are no project.
        {"a project file: hand it over", {QString::fromStdString(dir.File("job.zu5"))}, 0},
        {"another extension", {QString::fromStdString(dir.File("settings"))}, 0},
        {"a missing file", {QString::fromStdString(dir.File("missing.zu5"))}, 0},
        {"a folder", {QString::fromStdString(dir.File("folder.zu5"))}, 0},
        {"a FIFO", {QString::fromStdString(dir.File("pipe.zu5"))}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(RVL_PROGRAM), row.arguments);
        ASSERT_TRUE(second.waitForFinished(60000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), row.exitCode) << second.readAllStandardError().toStdString();
        // Handing over must not end the first copy, which the remaining rows still need.
        EXPECT_EQ(first.state(), QProcess::Running);
    }
    // The first copy is still running at this point; it is killed and waited for before the
    // runtime folder is removed.
    first.kill();
    first.waitForFinished(10000);
}
#endif

}  // namespace
