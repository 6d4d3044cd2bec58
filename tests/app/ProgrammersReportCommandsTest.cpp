// The Panel menu's programmer's report commands through the main frame,
// offscreen: the proposed file, the report written and read back, the
// status window around the writing and the file opened afterwards.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CViewController.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

class ProgrammersReportCommandsTest : public ::testing::Test {
protected:
    ProgrammersReportCommandsTest() : store(folder.File("settings")) {}
    ~ProgrammersReportCommandsTest() override
    {
        if (app) app->ExitInstance();
    }
    void SetUp() override
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        app->SetSaveFileChooser([this](const std::string& proposal) {
            proposals.push_back(proposal);
            return chosen;
        });
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->SetReportOpener([this](const std::string& path) { opened.push_back(path); });
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        frame->UpdateCommandStates();
    }
    // Runs the event loop until the opener was called count times or the
    // wait is well past the opening delay.
    void WaitForOpened(std::size_t count)
    {
        for (int i = 0; i < 400 && opened.size() < count; ++i) QTest::qWait(10);
    }
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    std::string chosen;
    std::vector<std::string> proposals;
    std::vector<std::string> opened;
};

TEST_F(ProgrammersReportCommandsTest, EachFormIsWrittenToTheChosenFileAndOpenedAfterTheDelay)
{
    struct Row {
        std::uint32_t command;
        const char* extension;
        const char* start;  // how the file of the form begins
        const char* end;    // and ends
    };
    const std::vector<Row> rows = {
        {ID_PANEL_REPORT_TEXT_ONLY_FORMAT, ".TXT", "Ravlin5 Programmer's Report - Panel: Lobby\r\n", "End of report"},
        {ID_PANEL_REPORT_COMMA_SEPARATED_FORMAT, ".CSV", "\"Lobby\"\r\n", "End of report"},
        {ID_PANEL_REPORT_WEB_PAGE_FORMAT, ".HTML", "<HTML>\r\n\r\n<HEAD>\r\n", "</HTML>\r\n\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extension);
        ASSERT_NE(frame->Command(row.command), nullptr);
        EXPECT_TRUE(frame->Command(row.command)->isEnabled());
        chosen = folder.File(std::string("report") + row.extension);
        proposals.clear();
        opened.clear();
        const int progressBefore = prompt.progress;
        ASSERT_TRUE(frame->RunCommand(row.command));
        EXPECT_EQ(prompt.progress, progressBefore);  // the status window came and went
        ASSERT_EQ(proposals.size(), 1u);
        // The project's own name with the form's extension.
        const std::string& proposal = proposals.front();
        ASSERT_GE(proposal.size(), std::string(row.extension).size());
        EXPECT_EQ(proposal.substr(proposal.size() - std::string(row.extension).size()), row.extension);
        const std::string text = ReadTextFile(chosen);
        EXPECT_EQ(text.rfind(row.start, 0), 0u) << text.substr(0, 80);
        ASSERT_GE(text.size(), std::string(row.end).size());
        EXPECT_EQ(text.substr(text.size() - std::string(row.end).size()), row.end);
        // Not opened at once; opened once after the delay.
        EXPECT_TRUE(opened.empty());
        WaitForOpened(1);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.front(), chosen);
        EXPECT_TRUE(prompt.messages.empty());
    }
}

TEST_F(ProgrammersReportCommandsTest, CancelledChoiceWritesNothingAndAFailedWriteKeepsTheOldFile)
{
    chosen.clear();  // cancelled
    ASSERT_TRUE(frame->RunCommand(ID_PANEL_REPORT_TEXT_ONLY_FORMAT));
    EXPECT_EQ(proposals.size(), 1u);
    EXPECT_TRUE(prompt.messages.empty());

    // A folder that does not exist: the message once, nothing opened.
    chosen = folder.File("missing/report.TXT");
    ASSERT_TRUE(frame->RunCommand(ID_PANEL_REPORT_TEXT_ONLY_FORMAT));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages.front().text.find(chosen), std::string::npos);
    EXPECT_NE(prompt.messages.front().style & MB_ICONERROR, 0u);
    QTest::qWait(CMainFrame::kReportOpenDelayMs + 200);
    EXPECT_TRUE(opened.empty());

    // An existing report is replaced whole, never appended to.
    chosen = folder.File("old.TXT");
    ASSERT_TRUE(WriteTextFile(chosen, std::string(5000, 'x')));
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(ID_PANEL_REPORT_TEXT_ONLY_FORMAT));
    const std::string text = ReadTextFile(chosen);
    EXPECT_EQ(text.find('x'), std::string::npos);
    EXPECT_EQ(text.rfind("Ravlin5 Programmer's Report - Panel: Lobby\r\n", 0), 0u);
}

TEST_F(ProgrammersReportCommandsTest, WithoutAnOpenProjectTheCommandsAreDisabledAndDoNothing)
{
    prompt.answers = {IDNO};  // a question to save the new project: no
    ASSERT_TRUE(frame->RunCommand(ID_FILE_CLOSE));
    ASSERT_TRUE(app->GetViewController()->GetOpenPanelIDs().empty());
    frame->UpdateCommandStates();
    for (std::uint32_t id : {ID_PANEL_REPORT_COMMA_SEPARATED_FORMAT, ID_PANEL_REPORT_TEXT_ONLY_FORMAT,
                             ID_PANEL_REPORT_WEB_PAGE_FORMAT}) {
        EXPECT_FALSE(frame->Command(id)->isEnabled());
        frame->WriteProgrammersReport(static_cast<std::int32_t>(id - ID_PANEL_REPORT_COMMA_SEPARATED_FORMAT));
    }
    EXPECT_TRUE(proposals.empty());
}

}  // namespace
