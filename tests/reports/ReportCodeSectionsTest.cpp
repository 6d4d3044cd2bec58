// The report's code sections (function codes, command strings, string
// outputs) in the three forms: which buttons and actions are listed, under
// which group titles, and the line of each form. Expected texts are written
// out by hand.
#include "ReportProject.h"
#include "reports/CProgrammersReport.h"
#include "reports/CReportCodeLines.h"
#include "reports/CReportForm.h"
#include "reports/ReportSections.h"

#include "model/actions/ActionIds.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7Page.h"

#include <gtest/gtest.h>

namespace {

using ReportTest::ReportProject;
using Q8DataModel::kActionTypeCommand;
using Q8DataModel::kActionTypeString;

// Gives one event of a container an action with a text and a port. The helper returns void because
// the gtest ASSERT macros need that. A failed ASSERT leaves just this helper: a TEST body that
// called it runs on, though the test counts as failed, while a failure during SetUp keeps the test
// body from running.
void AddAction(Q8DataModel::CQ8ActionContainer* actions, std::int32_t event, std::int32_t type,
               const std::string& text, std::int32_t port)
{
    ASSERT_NE(actions, nullptr);
    Q8DataModel::CQ8ActionList* list = nullptr;
    // The list is created when the lookup fails, so a second action for the same event joins the
    // existing list. The lookup after it is needed because CreateActionList does not hand the list
    // back.
    if (actions->GetActionList(event, &list) != S_OK) ASSERT_EQ(actions->CreateActionList(event), S_OK);
    ASSERT_EQ(actions->GetActionList(event, &list), S_OK);
    std::unique_ptr<Q8DataModel::CQ8Action> action;
    ASSERT_EQ(Q8DataModel::CreateActionOfType(type, &action), S_OK);
    // The property that takes the text depends on the action type, so a command and a string
    // output go through the same helper.
    ASSERT_EQ(action->SetProperty(Q8DataModel::ActionTypeToPropertyId(type), VARIANT::Bstr(text)), S_OK);
    ASSERT_EQ(action->SetProperty(kPropActionPort, VARIANT::I4(port)), S_OK);
    std::int32_t id = -1;
    // Ownership of the action moves into the list here, so its properties have to be set before
    // this line.
    ASSERT_EQ(list->AddAction(std::move(action), &id, false), S_OK);
}

constexpr std::int32_t kShowPage = 0;
constexpr std::int32_t kButtonPress = 2;

// Page "Main" with listed and left-out buttons and actions, popup page "Pop".
class ReportCodeSectionsTest : public ::testing::Test {
protected:
    // Builds one button per listing rule. The ASSERTs also guard the tests: gtest skips the test
    // body after a fatal failure in here, so no test runs on a half-built panel.
    void SetUp() override
    {
        ASSERT_NE(project.panel, nullptr);
        const std::int32_t main = project.MakeHolder(CT_Page, "Main");
        const std::int32_t pop = project.MakeHolder(CT_PopupPage, "Pop");
        const VARIANT port1 = VARIANT::I4(1);
        // Vol is listed for its channel 1:5 alone; its level 2:3 must stay out of the expected
        // rows. The line break in the description is there to show how each form replaces it:
        // "up|down" in the text forms, "up<br>down" in the web page.
        const std::int32_t vol = project.MakeButton(
            main, {{kPropButtonName, VARIANT::Bstr("Vol")}, {kPropButtonChannelPort, port1},
                   {kPropButtonChannelCode, VARIANT::I4(5)}, {kPropButtonLevelPort, VARIANT::I4(2)},
                   {kPropButtonLevelCode, VARIANT::I4(3)},  // level control none: the level does not count
                   {kPropButtonDescription, VARIANT::Bstr("up\r\ndown")}});
        // Bar sets no level control type either, yet its level 2:7 is expected in the report. The
        // button type is what sets it apart from Vol and Quiet, so changing that value changes
        // what the row proves.
        project.MakeButton(main, {{kPropButtonName, VARIANT::Bstr("Bar")}, {kPropButtonType, VARIANT::I2(2)},
                                  {kPropButtonLevelPort, VARIANT::I4(2)}, {kPropButtonLevelCode, VARIANT::I4(7)}});
        // Ghost has a channel code and later gets a command, so being hidden is the one reason for
        // it to be missing from both lists.
        const std::int32_t ghost =
            project.MakeButton(main, {{kPropButtonName, VARIANT::Bstr("Ghost")}, {kPropButtonChannelCode, VARIANT::I4(9)},
                                      {kPropButtonHidden, VARIANT::Bool(true)}});
        // Quiet has a level code but no level control type, and nothing else that could be listed.
        // It therefore gets no row at all, whereas Vol merely loses its level part.
        project.MakeButton(main, {{kPropButtonName, VARIANT::Bstr("Quiet")}, {kPropButtonLevelCode, VARIANT::I4(4)}});
        // Here the level control type is set, so level 3:8 counts. With address 1:2 beside it, the
        // row also fixes the order of the parts: address before level.
        project.MakeButton(main, {{kPropButtonName, VARIANT::Bstr("Abs")}, {kPropButtonLevelControlType, VARIANT::I2(1)},
                                  {kPropButtonLevelPort, VARIANT::I4(3)}, {kPropButtonLevelCode, VARIANT::I4(8)},
                                  {kPropButtonAddressPort, port1}, {kPropButtonAddressCode, VARIANT::I4(2)}});
        // The popup page supplies a second group title. Mute has no actions, so "Pop" must appear
        // under the function codes and in neither output section.
        project.MakeButton(pop, {{kPropButtonName, VARIANT::Bstr("Mute")}, {kPropButtonChannelPort, port1},
                                 {kPropButtonChannelCode, VARIANT::I4(6)}});

        CQ7Page* page = nullptr;
        ASSERT_EQ(project.panel->GetPage(main, &page), S_OK);
        CQ7Button* button = nullptr;
        ASSERT_EQ(page->GetButton(vol, &button), S_OK);
        // Port 2 differs from Vol's channel port 1, so the expected "Port 2" can come from the
        // action alone and not from the button.
        AddAction(button->GetActionContainer(), kButtonPress, kActionTypeCommand, "PWR ON", 2);
        ASSERT_EQ(page->GetButton(ghost, &button), S_OK);
        AddAction(button->GetActionContainer(), kButtonPress, kActionTypeCommand, "HIDDEN", 1);
        // This action hangs on the page itself, not on a button. The rows for it carry "n/a" as
        // the button name, and as a string action it belongs to the third section.
        AddAction(page->GetActionContainer(), kShowPage, kActionTypeString, "HELLO", 1);
    }
    // Runs the collector and the section writer on the fixture's panel and returns the text of the
    // three sections. The same form goes to both, because the collected lines are already laid out
    // for one form; mixing two would put rows of one form into the frame of another.
    std::string Sections(std::int32_t form)
    {
        const CReportForm f(form);
        CReportCodeLines lines(f);
        // Collect has to run before the three lists are read below, as it is what fills them from
        // the panel.
        lines.Collect(*project.panel);
        std::string out;
        ReportSections::AppendCodeSections(lines.FunctionCodes(), lines.Commands(), lines.Strings(), &out, f);
        return out;
    }
    // gtest makes a new fixture object for each test, so each test gets its own project and
    // changes do not carry over.
    ReportProject project;
};

TEST_F(ReportCodeSectionsTest, PlainTextListsCodedButtonsAndOutputsByGroup)
{
    // Parts without a value are dropped in this form: Bar has no channel part and no description.
    // A group title appears just where the group has a row, so "Pop" is absent from the command
    // section. The string section uses the label "Command:" too.
    EXPECT_EQ(Sections(CReportForm::Text),
              "Function codes utilized:\r\n\r\n"
              "Main\r\n"
              "\tVol\tCH Port: 1, CH Code: 5\tDescr: up|down\r\n"
              "\tBar\tLV Port: 2, LV Code: 7\r\n"
              "\tAbs\tAD Port: 1, AD Code: 2\tLV Port: 3, LV Code: 8\r\n"
              "Pop\r\n"
              "\tMute\tCH Port: 1, CH Code: 6\r\n"
              "\r\n\r\n"
              "Buttons utilizing command output:\r\n\r\n"
              "Main\r\n"
              "\tVol\tButton Press\tPort 2\tCommand:PWR ON\r\n"
              "\r\n\r\n"
              "Buttons utilizing String output:\r\n\r\n"
              "Main\r\n"
              "\tn/a\tShow Page\tPort 1\tCommand:HELLO\r\n"
              "\r\n\r\n");
}

TEST_F(ReportCodeSectionsTest, CommaSeparatedHasTitleAndColumnHeaderAndQuotedFields)
{
    // Empty columns keep their commas so that values stay under their headers. Bar reads: empty
    // page, name, empty channel, empty address, then level 2:7. A missing description drops its
    // comma as well, which is why Mute ends in two commas and has five fields, while Vol has six.
    EXPECT_EQ(Sections(CReportForm::CommaSeparated),
              "Function codes utilized:\r\n\r\n"
              "Page Name,Button Name,Channel Port:Code,Address Port:Code,Level Port:Code,Description\r\n"
              "\"Main\"\r\n"
              ",\"Vol\", 1:5,,, \"up|down\"\r\n"
              ",\"Bar\",,, 2:7\r\n"
              ",\"Abs\",, 1:2, 3:8\r\n"
              "\"Pop\"\r\n"
              ",\"Mute\", 1:6,,\r\n"
              "\r\n\r\n"
              "Buttons utilizing command output:\r\n\r\n"
              "Page Name,Button Name,Event,Port Number,Command Output\r\n"
              "\"Main\"\r\n"
              ",\"Vol\",\"Button Press\",\"Port 2\",\"PWR ON\"\r\n"
              "\r\n\r\n"
              "Buttons utilizing String output:\r\n\r\n"
              "Page Name,Button Name,Event,Port Number,String Output\r\n"
              "\"Main\"\r\n"
              ",\"n/a\",\"Show Page\",\"Port 1\",\"HELLO\"\r\n"
              "\r\n\r\n");
}

// Shading starts anew under each title: Vol is highlighted, Bar plain, Abs highlighted, and Mute
// highlighted again as the first row of "Pop". If the count ran on across groups, Mute would be
// the fourth row and come out plain.
TEST_F(ReportCodeSectionsTest, WebPageRowsAreShadedFromEachGroupTitle)
{
    const std::string html = Sections(CReportForm::WebPage);
    const std::string functionCodes =
        "\t<A NAME=\"FunctionCodeUtilization\"></A><SPAN CLASS=\"SectionHeader\"><CENTER>Function Codes</CENTER>"
        "</SPAN><BR>\r\n\r\n"
        "\t<DIV ALIGN=\"CENTER\">\r\n"
        "\t\t<TABLE BORDER=\"1\" WIDTH=\"100%\" CELLSPACING=\"0\" CELLPADDING=\"0\">\r\n"
        "\t\t\t<COL WIDTH=15%>\r\n\t\t\t<COL WIDTH=15%>\r\n\t\t\t<COL WIDTH=15%>\r\n\t\t\t<COL WIDTH=15%>\r\n"
        "\t\t\t<COL WIDTH=15%>\r\n\t\t\t<COL WIDTH=*>\r\n"
        "\t\t\t<TR CLASS=TableFieldTitle>\r\n"
        "\t\t\t\t<TD>&nbsp;Page Name</TD>\r\n\t\t\t\t<TD>&nbsp;Button Name</TD>\r\n"
        "\t\t\t\t<TD>&nbsp;Channel Port:Code</TD>\r\n\t\t\t\t<TD>&nbsp;Address Port:Code</TD>\r\n"
        "\t\t\t\t<TD>&nbsp;Level Port:Code</TD>\r\n\t\t\t\t<TD>&nbsp;Description</TD>\r\n"
        "\t\t\t</TR>\r\n"
        "\r\n\t\t\t<TR>\r\n\t\t\t\t<TD COLSPAN=\"6\" CLASS=\"TD_SectionTitle\"><B>&nbsp;Main</B></TD>\r\n\t\t\t</TR>\r\n"
        "\t\t\t<TR CLASS=TR_Highlight>\r\n"
        "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;Vol</TD>\r\n\t\t\t\t<TD>&nbsp;1:5</TD>\r\n"
        "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;up<br>down</TD>\r\n"
        "\t\t\t</TR>\r\n"
        "\t\t\t<TR>\r\n"
        "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;Bar</TD>\r\n\t\t\t\t<TD>&nbsp;</TD>\r\n"
        "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;2:7</TD>\r\n\t\t\t\t<TD>&nbsp;</TD>\r\n"
        "\t\t\t</TR>\r\n"
        "\t\t\t<TR CLASS=TR_Highlight>\r\n"
        "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;Abs</TD>\r\n\t\t\t\t<TD>&nbsp;</TD>\r\n"
        "\t\t\t\t<TD>&nbsp;1:2</TD>\r\n\t\t\t\t<TD>&nbsp;3:8</TD>\r\n\t\t\t\t<TD>&nbsp;</TD>\r\n"
        "\t\t\t</TR>\r\n"
        "\r\n\t\t\t<TR>\r\n\t\t\t\t<TD COLSPAN=\"6\" CLASS=\"TD_SectionTitle\"><B>&nbsp;Pop</B></TD>\r\n\t\t\t</TR>\r\n"
        "\t\t\t<TR CLASS=TR_Highlight>\r\n"
        "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;Mute</TD>\r\n\t\t\t\t<TD>&nbsp;1:6</TD>\r\n"
        "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;</TD>\r\n"
        "\t\t\t</TR>\r\n"
        "\t\t</TABLE>\r\n\t</DIV>\r\n\r\n\t<BR>\r\n\t<A HREF=\"#top\">Top</A>\r\n\t<HR>\r\n\r\n";
    // The function codes come first in the output, so comparing the start covers that whole
    // section, from its anchor to the closing link and rule.
    EXPECT_EQ(html.substr(0, functionCodes.size()), functionCodes);
    // The title cell spans 5 columns here and 6 above, matching the number of columns of each
    // table. Shading starts with the highlighted row in this section too.
    const std::string commandRow = "\r\n\t\t\t<TR>\r\n\t\t\t\t<TD COLSPAN=\"5\" CLASS=\"TD_SectionTitle\"><B>&nbsp;Main"
                                   "</B></TD>\r\n\t\t\t</TR>\r\n"
                                   "\t\t\t<TR CLASS=TR_Highlight>\r\n"
                                   "\t\t\t\t<TD>&nbsp;</TD>\r\n\t\t\t\t<TD>&nbsp;Vol</TD>\r\n"
                                   "\t\t\t\t<TD>&nbsp;Button Press</TD>\r\n\t\t\t\t<TD>&nbsp;Port 2</TD>\r\n"
                                   "\t\t\t\t<TD>&nbsp;PWR ON</TD>\r\n\t\t\t</TR>\r\n";
    EXPECT_NE(html.find(commandRow), std::string::npos);
    // Searches the whole page, so the hidden button's command may not turn up in any of the three
    // sections.
    EXPECT_EQ(html.find("HIDDEN"), std::string::npos);
}

TEST_F(ReportCodeSectionsTest, TheWrittenFileHoldsTheComposedReportInEveryForm)
{
    // The file is written section by section; its bytes are the report's text.
    for (std::int32_t form : {CReportForm::Text, CReportForm::CommaSeparated, CReportForm::WebPage}) {
        SCOPED_TRACE(form);
        // A fixed clock is needed because the report is produced twice below, once by Write and
        // once by Compose. With the real time, the two time stamps could differ and the comparison
        // would fail now and then.
        CProgrammersReport report([] { return ReportTest::FixedTime(); });
        const std::string path = project.File("report");
        ASSERT_EQ(report.Write(*project.panel, path, form), S_OK);
        const std::string text = report.Compose(*project.panel, form);
        // Ties the full report to the other tests of this fixture: the sections they check piece
        // by piece must occur in it as one unbroken run.
        EXPECT_NE(text.find(Sections(form)), std::string::npos);
        EXPECT_EQ(ReportTest::ReadAll(path), text);
    }
}

TEST(ReportCodeSections, ExternalControlsListTheirOwnActions)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    const std::int32_t main = project.MakeHolder(CT_Page, "Main");
    // Commands the panel itself sends must not appear under an external control.
    Q8DataModel::CQ8ActionContainer* panelActions = nullptr;
    ASSERT_EQ(project.panel->GetActionContainer(0, 0, &panelActions), S_OK);
    // The lookup can succeed and still leave the pointer null, so the panel's command is added
    // only if there is a container to hold it.
    if (panelActions) AddAction(panelActions, kShowPage, kActionTypeCommand, "PANEL", 1);
    // Builds an external control without adding it to a map. It uses EXPECT rather than ASSERT
    // because the lambda returns a value, and ASSERT would need a void function.
    auto external = [&](std::int32_t id, const char* name, std::int32_t code, bool override) {
        auto button = std::make_unique<CQ7Button>(project.panel->ButtonServices());
        EXPECT_EQ(button->ChangeType(VARIANT::I2(12)), S_OK);
        // The qualified call picks the base class's SetID, whatever CQ7Button itself declares
        // under that name.
        button->CQ7DMBase::SetID(id);
        EXPECT_EQ(button->SetProperty(kPropButtonName, VARIANT::Bstr(name)), S_OK);
        EXPECT_EQ(button->SetProperty(kPropButtonChannelPort, VARIANT::I4(1)), S_OK);
        EXPECT_EQ(button->SetProperty(kPropButtonChannelCode, VARIANT::I4(code)), S_OK);
        EXPECT_EQ(button->SetProperty(kPropButtonHidden, VARIANT::Bool(true)), S_OK);  // listed all the same
        if (override) EXPECT_EQ(button->SetProperty(kPropButtonOverrideGlobalSettings, VARIANT::Bool(true)), S_OK);
        return button;
    };
    // The map made with id 0 is the one titled "Global External Controls"; the one made with the
    // page's id is titled after the page. Key A has no override flag and is still listed, so the
    // flag matters for the page's map and not for this one.
    auto global = std::make_unique<CQ7ExternalButtonMap>(project.panel->ButtonServices(), 0, "");
    auto keyA = external(1, "Key A", 20, false);
    // The action goes in while keyA still owns the button. After the release below, keyA is null
    // and could not be used to reach it.
    AddAction(keyA->GetActionContainer(), kButtonPress, kActionTypeCommand, "EXT", 3);
    // AddButton takes a raw pointer, so release gives up the unique_ptr's ownership at the call.
    // The map itself is then moved into the panel, so its buttons must be added first.
    ASSERT_EQ(global->AddButton(keyA.release()), S_OK);
    ASSERT_EQ(project.panel->AddExternalButtonMap(std::move(global)), S_OK);
    auto onPage = std::make_unique<CQ7ExternalButtonMap>(project.panel->ButtonServices(), main, "Main");
    ASSERT_EQ(onPage->AddButton(external(2, "Key B", 30, true).release()), S_OK);
    ASSERT_EQ(onPage->AddButton(external(3, "Key C", 31, false).release()), S_OK);  // no override: left out
    ASSERT_EQ(project.panel->AddExternalButtonMap(std::move(onPage)), S_OK);

    const CReportForm text(CReportForm::Text);
    CReportCodeLines lines(text);
    lines.Collect(*project.panel);
    // The whole vector is compared, so an extra row fails as well as a missing one. The page
    // "Main" has no buttons of its own, hence no plain "Main" title, and Key C's code 31 must not
    // show.
    EXPECT_EQ(lines.FunctionCodes(), (std::vector<std::string>{"Global External Controls\r\n",
                                                               "\tKey A\tCH Port: 1, CH Code: 20\r\n",
                                                               "Main External Controls\r\n",
                                                               "\tKey B\tCH Port: 1, CH Code: 30\r\n"}));
    // Key A alone has an action, so the page's external title is left out here. The exact match
    // also proves that "PANEL" was not listed.
    EXPECT_EQ(lines.Commands(), (std::vector<std::string>{"Global External Controls\r\n",
                                                          "\tKey A\tButton Press\tPort 3\tCommand:EXT\r\n"}));
    EXPECT_TRUE(lines.Strings().empty());
}

TEST(ReportCodeSections, CommaSeparatedLinesQuoteAndGuardEveryProjectText)
{
    // Names, descriptions and command texts are quoted with inner quotes
    // doubled; a text starting with = + - or @ gets an apostrophe first; a
    // description's line breaks ("\r\n", "\r", "\n") become "|", and one
    // that starts with a line break needs no apostrophe.
    struct Row {
        // The first three fields are what a button is given; the last two are the full rows
        // expected for it in the function codes and the commands.
        std::string name, description, command, codeLine, commandLine;
    };
    // 3000 quotes must come out as 6000, which would show up any fixed-size buffer or cut-off in
    // the quoting.
    const std::string quotes(3000, '"');
    const std::string doubled(6000, '"');
    // In the first row "\r", "\n" and "\r\n" each become a single "|", giving "|c|d|e". In the
    // third, the replaced break puts "|" ahead of "+1", so no apostrophe is due, while the command
    // "+x" gets one. The fourth shows that an empty description drops its column but an empty
    // command stays as "". No channel port is set, and the rows expect port 1.
    const std::vector<Row> rows = {
        {"say \"hi\"", "a \"b\"\rc\nd\r\ne", "X \"Y\"", ",\"say \"\"hi\"\"\", 1:1,,, \"a \"\"b\"\"|c|d|e\"\r\n",
         ",\"say \"\"hi\"\"\",\"Button Press\",\"Port 1\",\"X \"\"Y\"\"\"\r\n"},
        {"=SUM(A1)", "-neg", "@go", ",\"'=SUM(A1)\", 1:2,,, \"'-neg\"\r\n",
         ",\"'=SUM(A1)\",\"Button Press\",\"Port 1\",\"'@go\"\r\n"},
        {"a,b", "\r\n+1", "+x", ",\"a,b\", 1:3,,, \"|+1\"\r\n", ",\"a,b\",\"Button Press\",\"Port 1\",\"'+x\"\r\n"},
        {"caf\xe9", "", "", ",\"caf\xe9\", 1:4,,\r\n", ",\"caf\xe9\",\"Button Press\",\"Port 1\",\"\"\r\n"},
        {quotes, quotes, quotes, ",\"" + doubled + "\", 1:5,,, \"" + doubled + "\"\r\n",
         ",\"" + doubled + "\",\"Button Press\",\"Port 1\",\"" + doubled + "\"\r\n"},
    };
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    const std::int32_t main = project.MakeHolder(CT_Page, "Main");
    CQ7Page* page = nullptr;
    ASSERT_EQ(project.panel->GetPage(main, &page), S_OK);
    // Both expected lists start with the quoted page title; the loop adds one row per button in
    // the order the buttons are made, which is the order the collector must keep.
    std::vector<std::string> codes = {"\"Main\"\r\n"}, commands = {"\"Main\"\r\n"};
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const Row& row = rows[n];
        // The channel code is n + 1, so the five rows give the codes 1:1 to 1:5 written in the
        // table. A row inserted in the middle shifts the codes expected after it.
        const std::int32_t id = project.MakeButton(
            main, {{kPropButtonName, VARIANT::Bstr(row.name)},
                   {kPropButtonChannelCode, VARIANT::I4(static_cast<std::int32_t>(n + 1))},
                   {kPropButtonDescription, VARIANT::Bstr(row.description)}});
        CQ7Button* button = nullptr;
        ASSERT_EQ(page->GetButton(id, &button), S_OK);
        AddAction(button->GetActionContainer(), kButtonPress, kActionTypeCommand, row.command, 1);
        codes.push_back(row.codeLine);
        commands.push_back(row.commandLine);
    }
    const CReportForm csv(CReportForm::CommaSeparated);
    CReportCodeLines lines(csv);
    lines.Collect(*project.panel);
    EXPECT_EQ(lines.FunctionCodes(), codes);
    EXPECT_EQ(lines.Commands(), commands);
}

TEST(ReportCodeSections, EmptyListsGiveTheirEmptyTextsAndStillClose)
{
    std::string out;
    // No panel is needed, since the writer works from the three lists alone. Empty ones bring out
    // the message of each section.
    ReportSections::AppendCodeSections({}, {}, {}, &out, CReportForm(CReportForm::WebPage));
    // This is the same ending that follows a table with rows in the web-page test above, so the
    // closing part does not depend on whether a list was empty.
    const std::string trailer = "\t\t</TABLE>\r\n\t</DIV>\r\n\r\n\t<BR>\r\n\t<A HREF=\"#top\">Top</A>\r\n\t<HR>\r\n\r\n";
    EXPECT_EQ(out,
              "\t<A NAME=\"FunctionCodeUtilization\"></A><SPAN CLASS=\"SectionHeader\"><CENTER>Function Codes</CENTER>"
              "</SPAN><BR>\r\n\r\n\t<SPAN CLASS=\"NoData\">No function codes were utilized.</SPAN><BR><BR>\r\n\r\n" +
                  trailer +
                  "\t<A NAME=\"CommandStringUtilization\"></A><SPAN CLASS=\"SectionHeader\"><CENTER>Command Strings"
                  "</CENTER></SPAN><BR>\r\n\r\n\t<SPAN CLASS=\"NoData\">No command output strings were utilized."
                  "</SPAN><BR><BR>\r\n\r\n" +
                  trailer +
                  "\t<A NAME=\"StringOutputUtilization\"></A><SPAN CLASS=\"SectionHeader\"><CENTER>String Outputs"
                  "</CENTER></SPAN><BR>\r\n\r\n\t<SPAN CLASS=\"NoData\">No string outputs were utilized."
                  "</SPAN><BR><BR>\r\n\r\n" +
                  trailer);
}

}  // namespace
