// The comma-separated and web-page forms of the report: their headers,
// section frames and ends, and project texts written safely (entities in
// the page, RFC 4180 quoting and the formula guard in the comma-separated
// text). Expected texts are written out by hand.
#include "ReportProject.h"
#include "reports/CProgrammersReport.h"
#include "reports/CReportForm.h"
#include "reports/ReportSections.h"

#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQXFont.h"

#include <gtest/gtest.h>

namespace {

using ReportTest::FixedTime;
using ReportTest::ReadAll;
using ReportTest::ReportProject;

// The comma-separated body of a project with nothing in it, in report order. The three code
// sections differ from the rest: their messages have no full stop and are followed by extra blank
// lines. The last line has no line break, so an exact comparison also fixes how the file ends.
const char* const kEmptySections =
    "No fonts were utilized.\r\n\r\n"
    "No images were utilized.\r\n\r\n"
    "No dynamic images were utilized.\r\n\r\n"
    "No sounds were utilized.\r\n\r\n"
    "No dynamic data sources were utilized.\r\n\r\n"
    "No IR Ports were utilized.\r\n\r\n"
    "No Function Codes were utilized\r\n\r\n\r\n\r\n"
    "No command output strings were utilized\r\n\r\n\r\n\r\n"
    "No string outputs were utilized\r\n\r\n\r\n\r\n"
    "No Sub-Page Sets were utilized.\r\n\r\n"
    "No Sub-Page View buttons were utilized.\r\n\r\n"
    "No Listview buttons were utilized.\r\n\r\n"
    "No drop-target groups were defined.\r\n\r\n"
    "No draggable buttons are assigned.\r\n\r\n"
    "No drop-targets were utilized.\r\n\r\n"
    "End of report";

// Builds the expected heading of a web-page section. The name must match a "#name" link in the
// topic list, or that link leads nowhere; the title may differ from the link's words, as "Images"
// does from "Images in the Panel File". Starting from a std::string makes the + signs join text,
// as two plain pointers cannot be added.
std::string Anchor(const char* name, const char* title)
{
    return std::string("\t<A NAME=\"") + name + "\"></A><SPAN CLASS=\"SectionHeader\"><CENTER>" + title +
           "</CENTER></SPAN><BR>\r\n\r\n";
}

// The web-page message of an empty section. It leaves out the link back to the top, because the
// fonts section is expected without one.
std::string NoData(const char* text)
{
    return std::string("\t<SPAN CLASS=\"NoData\">") + text + "</SPAN><BR><BR>\r\n\r\n";
}

const char* const kTop = "\t<BR>\r\n\t<A HREF=\"#top\">Top</A>\r\n\t<HR>\r\n\r\n";
// In the empty page this follows the messages of the three code sections and no others, so it is
// kept apart from the link back to the top.
const char* const kCloseTable = "\t\t</TABLE>\r\n\t</DIV>\r\n\r\n";

}  // namespace

TEST(ReportForm, FieldsOfEachForm)
{
    struct Row {
        // One input text and its expected result from each of the three writers, in the order
        // Quoted, CsvField, Html.
        std::string text, quoted, csv, html;
    };
    // Quoted puts quotes around every text, even an empty one. CsvField does so just for a comma,
    // a quote or a line break, so "=SUM(A1)" gets its apostrophe but no quotes. Html replaces the
    // five characters < > & " ' and adds no apostrophe in front. The byte \xe9 passes through all
    // of them unchanged.
    const std::vector<Row> rows = {
        {"plain", "\"plain\"", "plain", "plain"},
        {"a,b", "\"a,b\"", "\"a,b\"", "a,b"},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"", "say &quot;hi&quot;"},
        {"=SUM(A1)", "\"'=SUM(A1)\"", "'=SUM(A1)", "=SUM(A1)"},
        {"+1", "\"'+1\"", "'+1", "+1"},
        {"-x", "\"'-x\"", "'-x", "-x"},
        {"@cmd", "\"'@cmd\"", "'@cmd", "@cmd"},
        {"two\r\nlines", "\"two\r\nlines\"", "\"two\r\nlines\"", "two\r\nlines"},
        {"<script>&'", "\"<script>&'\"", "<script>&'", "&lt;script&gt;&amp;&#39;"},
        {"caf\xe9", "\"caf\xe9\"", "caf\xe9", "caf\xe9"},
        {"", "\"\"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CReportForm::Quoted(row.text), row.quoted);
        EXPECT_EQ(CReportForm::CsvField(row.text), row.csv);
        EXPECT_EQ(CReportForm::Html(row.text), row.html);
        // The plain text form is the counterpart: its Value hands back each of these texts as it
        // is, quotes, formulas and markup included.
        EXPECT_EQ(CReportForm(CReportForm::Text).Value(row.text), row.text);
    }
}

TEST(ReportForms, EmptyProjectCommaSeparated)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    ASSERT_EQ(project.SetPanelText(kPropPanelJobName, "Lobby"), 0);
    const std::string path = project.File("report.csv");
    ASSERT_EQ(CProgrammersReport(FixedTime).Write(*project.panel, path, CProgrammersReport::FormCommaSeparated), S_OK);
    // The time stamp brings its own lone "\n", in the manner of ctime, and two "\r\n" pairs follow
    // it. The bytes are compared exactly, so turning that "\n" into "\r\n" would fail here. No
    // version line appears, as no file revision has been set yet.
    EXPECT_EQ(ReadAll(path), std::string("\"Lobby\"\r\nReport Time Stamp: Mon Dec 28 18:05:09 2026\n\r\n\r\n") +
                                 kEmptySections);
    ASSERT_EQ(project.SetPanelText(kPropPanelFileRevision, "2.1"), 0);
    const std::string text = CProgrammersReport(FixedTime).Compose(*project.panel, CProgrammersReport::FormCommaSeparated);
    // rfind with position 0 can match at the start alone, so this is a prefix test: 0 means the
    // text begins that way. Setting a revision adds an indented, quoted version line between the
    // job name and the time stamp.
    EXPECT_EQ(text.rfind("\"Lobby\"\r\n\t\"Version: 2.1\"\r\nReport Time Stamp: ", 0), 0u);
}

// Checks the page in two stretches: its opening, and everything from the last style rule to the
// final byte. The style rules between the two are not compared, so they can change without
// touching this test.
TEST(ReportForms, EmptyProjectWebPage)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    ASSERT_EQ(project.SetPanelText(kPropPanelJobName, "Lobby"), 0);
    const std::string path = project.File("report.html");
    ASSERT_EQ(CProgrammersReport(FixedTime).Write(*project.panel, path, CProgrammersReport::FormWebPage), S_OK);
    const std::string html = ReadAll(path);

    const std::string head = "<HTML>\r\n\r\n<HEAD>\r\n"
                             "\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                             "\t<TITLE>Ravlin5 Programmer's Report - Panel: Lobby</TITLE>\r\n\r\n"
                             "\t<style>\r\n\t\t<!--\r\n\t\t/* Style Definitions */\r\n"
                             "\t\tBODY\r\n\t\t{\r\n\t\t\tBACKGROUND-COLOR: #ffffff;\r\n\t\t\tCOLOR: #000000;\r\n"
                             "\t\t\tFONT-FAMILY: verdana, arial, helvetica, sans-serif;\r\n\t\t\tFONT-SIZE: 10pt;\r\n"
                             "\t\t\tFONT-STYLE: normal;\r\n\t\t\tFONT-WEIGHT: normal\r\n\t\t}\r\n";
    EXPECT_EQ(html.substr(0, head.size()), head);
    // Starts with the last style rule so that the search finds one definite place. The date is the
    // same fixed time as in the comma-separated form, written in words with a 12-hour clock: 18:05
    // becomes 06:05 PM.
    const std::string bodyStart =
        "\t\tHR\r\n\t\t{\r\n\t\t\tCOLOR: black;\r\n\t\t\tBORDER-BOTTOM: gray groove;\r\n\t\t\tHEIGHT: 3px\r\n\t\t}\r\n"
        "\t\t-->\r\n\t</style>\r\n\r\n"
        "</HEAD>\r\n\r\n<BODY>\r\n\r\n"
        "\t<SPAN CLASS=\"Header1\">Ravlin5 Programmer's Report - Panel: Lobby</SPAN><BR>\r\n\r\n"
        "\t<SPAN CLASS=\"Header2\">Monday, December 28, 2026 06:05 PM</SPAN><BR><BR><BR>\r\n\r\n"
        "\t<SPAN CLASS=\"SectionHeader\">Report Topics</SPAN><BR>\r\n\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#FontUtilization\">Fonts</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#ImageUtilization\">Images in the Panel File</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#DynamicImageUtilization\">Dynamic Images in the Panel File</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#SoundUtilization\">Sounds in the Panel File</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#DynDataUtilization\">Dynamic Data Sources in the Panel File</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#SensorUtilization\">Sensors in the Panel File</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#IRUtilization\">IR Port Assignments</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#FunctionCodeUtilization\">Function Codes</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#CommandStringUtilization\">Command Strings</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#StringOutputUtilization\">String Outputs</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#SubPageViewSets\">Sub-Page Sets</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#SubPageViewButtons\">Sub-Page View Buttons</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#ListviewButtons\">Listview Buttons</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#DropGroups\">Drop Target Groups</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#DraggableButtons\">Assigned Draggable Buttons</A><BR>\r\n"
        "\t&nbsp;&nbsp;&nbsp; <A HREF=\"#DropTargetButtons\">Drop-Target Buttons</A><BR>\r\n"
        "\r\n\t<BR>\r\n\r\n\t<!--Report starts here-->\r\n\r\n\t<HR>\r\n\r\n";
    // Without a panel type: the sensor anchor alone, then the IR section.
    const std::string sections =
        Anchor("FontUtilization", "Fonts") + NoData("No fonts were utilized.") +  // no link back after the fonts
        Anchor("ImageUtilization", "Images") + NoData("No images were utilized.") + kTop +
        Anchor("DynamicImageUtilization", "Dynamic Images") + NoData("No dynamic images were utilized.") + kTop +
        Anchor("SoundUtilization", "Sounds") + NoData("No sounds were utilized.") + kTop +
        Anchor("DynDataUtilization", "Dynamic Data Sources") + NoData("No dynamic data sources were utilized.") + kTop +
        Anchor("SensorUtilization", "Sensor Codes") + Anchor("IRUtilization", "IR Port Assignments") +
        NoData("No IR Ports were utilized.") + kTop + Anchor("FunctionCodeUtilization", "Function Codes") +
        NoData("No function codes were utilized.") + kCloseTable + kTop +
        Anchor("CommandStringUtilization", "Command Strings") + NoData("No command output strings were utilized.") +
        kCloseTable + kTop + Anchor("StringOutputUtilization", "String Outputs") +
        NoData("No string outputs were utilized.") + kCloseTable + kTop + Anchor("SubPageViewSets", "Sub-Page Sets") +
        NoData("No Sub-Page Sets were utilized.") + kTop + Anchor("SubPageViewButtons", "Sub-Page View Buttons") +
        NoData("No Sub-Page View buttons were utilized.") + kTop + Anchor("ListviewButtons", "Listview Buttons") +
        NoData("No Listview buttons were utilized.") + kTop + Anchor("DropGroups", "Drop-target Groups") +
        NoData("No drop-target groups were defined.") + kTop + Anchor("DraggableButtons", "Assigned Draggable Buttons") +
        NoData("No draggable buttons are assigned.") + kTop + Anchor("DropTargetButtons", "Drop-target Buttons") +
        NoData("No drop-targets were utilized.") + kTop +
        "\t<B>End of report</B>\r\n\r\n\t<!-- Report ends here -->\r\n\r\n</BODY>\r\n\r\n</HTML>\r\n\r\n";
    const std::size_t at = html.find(bodyStart);
    // This must be an ASSERT: substr with npos as its start would throw, hiding the real cause of
    // the failure.
    ASSERT_NE(at, std::string::npos);
    // Comparing to the end of the text pins the order of all the sections and lets nothing follow
    // the closing tag.
    EXPECT_EQ(html.substr(at), bodyStart + sections);
}

TEST(ReportForms, ProjectTextsAreWrittenSafelyInEveryForm)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    CQ7Panel& panel = *project.panel;
    ASSERT_EQ(project.SetPanelText(kPropPanelJobName, "Lobby & Hall"), 0);
    // The name mixes markup, both kinds of quote and an ampersand, and the file name starts with
    // "=", so one font tries both the page's entities and the formula apostrophe.
    auto font = std::make_unique<CQXFont>("<script>alert(\"x\")</script>&'", "=cmd.ttf");
    // One recorded use gives the "References:1" expected below.
    font->AddUsage(1);
    ASSERT_EQ(panel.Fonts().Register(std::move(font)), S_OK);
    // Over 10000 characters with two control bytes and a byte above 127. The name must come out
    // whole and unaltered in the text and comma-separated forms.
    const std::string longName = std::string(10000, 'n') + "\x01\x7f\xe9.png";
    // The size of 4096 bytes is what the report shows as 4.0 KB, since 4096 / 1024 = 4; 2 and 3
    // give the resolution "2 x 3".
    panel.ImageCollection()->InsertImage(CQ7Image(longName, 2, 3, 4096, 24, nullptr));

    CProgrammersReport report(FixedTime);
    const std::string plain = report.Compose(panel, CProgrammersReport::FormText);
    EXPECT_EQ(plain.rfind("Ravlin5 Programmer's Report - Panel: Lobby & Hall\r\n", 0), 0u);
    // Plain text is written as it stands, so the markup and the leading "=" are expected unchanged
    // here.
    EXPECT_NE(plain.find("<script>alert(\"x\")</script>&'\tFile:=cmd.ttf\tReferences:1\r\n"), std::string::npos);
    EXPECT_NE(plain.find(longName + "\tResolution:2 x 3\tSize:4.0 KB\r\n"), std::string::npos);

    const std::string csv = report.Compose(panel, CProgrammersReport::FormCommaSeparated);
    EXPECT_EQ(csv.rfind("\"Lobby & Hall\"\r\n", 0), 0u);
    // The two fields show the two rules apart: the name is quoted because it holds quotes but
    // starts with "<", so it gets no apostrophe, while the file name gets an apostrophe and needs
    // no quotes.
    EXPECT_NE(csv.find("Font Name,File,References\r\n\"<script>alert(\"\"x\"\")</script>&'\",'=cmd.ttf,1\r\n"),
              std::string::npos);
    // The long name stays unquoted, as it has no comma, quote or line break; control bytes do not
    // bring on quoting.
    EXPECT_NE(csv.find(longName + ",2 x 3,4.0 KB\r\n"), std::string::npos);

    const std::string html = report.Compose(panel, CProgrammersReport::FormWebPage);
    // Searching the whole page covers each place where the font name might be written, not just
    // its table row.
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("<TITLE>Ravlin5 Programmer's Report - Panel: Lobby &amp; Hall</TITLE>"), std::string::npos);
    // In the page the file name keeps its bare "=", as the apostrophe belongs to the
    // comma-separated form. The first row is highlighted, and the total below the table counts the
    // single font.
    EXPECT_NE(html.find("\t\t\t<TR CLASS=TR_Highlight>\r\n"
                        "\t\t\t\t<TD>&nbsp;&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;</TD>\r\n"
                        "\t\t\t\t<TD>&nbsp;=cmd.ttf</TD>\r\n\t\t\t\t<TD>&nbsp;1</TD>\r\n\t\t\t</TR>\r\n"
                        "\t\t</TABLE>\r\n\r\n\t\t<BR>\r\n"
                        "\t\t<SPAN CLASS=\"Header2\">Total number of fonts utilized:&nbsp;1</SPAN>\r\n\t</DIV>\r\n\r\n"),
              std::string::npos);
    // With a single image, the total equals that image's own size.
    EXPECT_NE(html.find("<CENTER>Total size of all images:&nbsp;4.0 KB</CENTER></SPAN>\r\n\t</DIV>\r\n\r\n"),
              std::string::npos);
}
