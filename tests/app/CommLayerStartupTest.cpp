// The communication layer through the application's start-up: the trace
// switch follows "-log" on the command line, the arguments stay as they
// were, and the trace then writes to the user's state folder.
#include "AppTestSupport.h"
#include "app/CRavlin5.h"
#include "comm/CTraceLog.h"
#include "comm/clTrace.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;

TEST(CommLayerStartupTest, TheTraceSwitchComesFromTheCommandLine)
{
    struct Row {
        std::vector<std::string> arguments;
        bool on;
    };
    const std::vector<Row> rows = {{{"ravlin5"}, false}, {{"ravlin5", "-LOG"}, true}, {{"ravlin5", "--logfile"}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        clSetTraceSwitch(false);
        ScopedTempFolder folder;
        CSettingsStore store(folder.File("settings"));
        AppTest::ScriptedPrompt prompt;
        CRavlin5 app(store, nullptr);
        app.SetUiPrompt(&prompt);
        const std::vector<std::string> arguments = row.arguments;
        ASSERT_TRUE(app.InitInstance(arguments));
        EXPECT_EQ(arguments, row.arguments);
        EXPECT_EQ(clIsTraceOn(), row.on);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    // With the switch on the trace is written in the state folder.
    CommLink::CTraceLog::Process().Redirect([] { return clTraceFilePath(); });
    EXPECT_EQ(clTraceFilePath(), AppTest::TestRoot() + "/state/ravlin5/clTrace.log");
    EXPECT_GT(clTrace("%s", "start-up traced"), 0);
    EXPECT_NE(ReadTextFile(clTraceFilePath()).find("start-up traced\r\n"), std::string::npos);
    clSetTraceSwitch(false);
}

}  // namespace
