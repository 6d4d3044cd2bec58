/*
 * Gives the whole test run one Qt application and one private folder. The environment registers
 * itself during static initialisation, so GoogleTest calls SetUp before the first test and
 * TearDown after the last. The settings and folder variables are set before the application is
 * made, and TestRoot() is empty until SetUp has run.
 */
#include "AppTestSupport.h"

#include "platform/workdir/CWorkFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace AppTest {

namespace {

std::string g_root;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/rvl-apptest-XXXXXX";
        g_root = mkdtemp(pattern);
        // Nothing of the run touches the user's own settings.
        setenv("RAVLIN5_SETTINGS_FILE", (g_root + "/settings").c_str(), 1);
        // Nor its state folder (the communication trace of "-log").
        setenv("XDG_STATE_HOME", (g_root + "/state").c_str(), 1);
        // Nor its data and documents folders (the preferences' default folders).
        setenv("XDG_DATA_HOME", (g_root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
        ::mkdir((g_root + "/config").c_str(), 0700);
        ::mkdir((g_root + "/documents").c_str(), 0700);
        std::ofstream(g_root + "/config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << g_root << "/documents\"\n";
        // The 0 keeps a platform that is already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they must outlive it.
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Ravlin5"));
    }
    void TearDown() override
    {
        // The application goes before the folder it may still use.
        m_application.reset();
        RemoveFolderTree(g_root);
    }

private:
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

const std::string& TestRoot() { return g_root; }

}  // namespace AppTest
