// Nothing of a communication test touches the user's own settings (the
// serial port map lives there): the settings file is one of the run's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class SettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/rvl-commtest-XXXXXX";
        if (const char* root = mkdtemp(pattern)) {
            m_root = root;
            setenv("RAVLIN5_SETTINGS_FILE", (m_root + "/settings").c_str(), 1);
        }
    }
    void TearDown() override
    {
        if (m_root.empty()) return;
        unlink((m_root + "/settings").c_str());
        rmdir(m_root.c_str());
    }

private:
    std::string m_root;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

}  // namespace
