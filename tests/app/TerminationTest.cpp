// The real program ended from outside: SIGTERM and SIGINT end it as File >
// Exit without saving does, its working folder removed; a copy killed
// outright leaves its folder, which the next copy removes when it starts.
#include "support/ScopedTempFolder.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#ifdef RVL_PROGRAM
namespace {

using RavlinTestSupport::ScopedTempFolder;

constexpr const char* kReady = "ravlin5-ready";

class TerminationTest : public ::testing::Test {
protected:
    TerminationTest()
    {
        chmod(root.Path().c_str(), 0700);
        temp = root.Path() + "/tmp";
        runtime = root.Path() + "/run";
        mkdir(temp.c_str(), 0700);
        mkdir(runtime.c_str(), 0700);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temp));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
        env.insert(QStringLiteral("RAVLIN5_SETTINGS_FILE"), QString::fromStdString(root.File("settings")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(QStringLiteral("RAVLIN5_FIRST_PAINT_MARKER"), QString::fromLatin1(kReady));
    }

    // Starts a copy and waits until its window has been painted.
    void Start(QProcess& program)
    {
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(RVL_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(30000));
        QByteArray out;
        while (!out.contains(kReady) && program.state() == QProcess::Running) {
            program.waitForReadyRead(1000);
            out += program.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains(kReady)) << program.readAllStandardError().toStdString();
    }
    // The working folders in the temporary folder.
    std::vector<std::string> WorkFolders() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(temp.c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                if (name.rfind("ravlin5-", 0) == 0) names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }
    void Signal(QProcess& program, int signal)
    {
        // A copy that never started has no process: kill(0) would signal
        // the test's own process group.
        ASSERT_GT(program.processId(), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(60000));
    }

    ScopedTempFolder root;
    std::string temp, runtime;
    QProcessEnvironment env;
};

TEST_F(TerminationTest, TermAndIntEndTheProgramAndRemoveItsWorkingFolder)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess program;
        Start(program);
        EXPECT_EQ(WorkFolders().size(), 1u);
        Signal(program, signal);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(WorkFolders().empty()) << ::testing::PrintToString(WorkFolders());
    }
}

TEST_F(TerminationTest, TheNextCopyRemovesTheFolderOfAKilledOne)
{
    QProcess killed;
    Start(killed);
    const std::vector<std::string> left = WorkFolders();
    ASSERT_EQ(left.size(), 1u);
    Signal(killed, SIGKILL);
    EXPECT_EQ(WorkFolders(), left) << "a killed copy cannot clean up";

    QProcess next;
    Start(next);
    // The next copy removes it on a worker while it starts.
    std::vector<std::string> now = WorkFolders();
    for (int i = 0; i < 500 && now.size() > 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = WorkFolders();
    }
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now.front(), left.front());
    Signal(next, SIGTERM);
    EXPECT_TRUE(WorkFolders().empty());
}

}  // namespace
#endif
