// The programmer's report in its plain-text form: the header with the
// English time stamp, the resource sections with their rows, counts and
// totals, the empty texts of an empty project, and the file put in place
// whole over the previous one. Expected texts are written out by hand.
#include "reports/CProgrammersReport.h"
#include "reports/ReportSections.h"
#include "reports/ReportTime.h"
#include "ReportProject.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7SubPageSet.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQXFont.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

using namespace RavlinTestSupport;

namespace {

using ReportTest::FixedTime;
using ReportTest::ReadAll;
using ReportTest::ReportProject;

// All that follows the header for an empty project, so it also fixes the order of the sections.
// The three code and string sections close with two more line breaks than the others, and the last
// line has no line break at all.
const char* const kEmptyBody =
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

}  // namespace

TEST(ReportTime, EnglishNamesZeroPaddedWhateverTheLocale)
{
    // The layout is that of asctime, closing newline included, which makes 24 + 1 = 25 characters.
    // The day is padded with a zero, where asctime would use a space.
    EXPECT_EQ(ReportTimeStamp(FixedTime()), "Mon Dec 28 18:05:09 2026\n");
    EXPECT_EQ(ReportTimeStamp(FixedTime()).size(), 25u);
    EXPECT_EQ(ReportLongDate(FixedTime()), "Monday, December 28, 2026 06:05 PM");
    std::tm midnight = FixedTime();
    // The fields are set by hand and must agree with each other: months count from 0, and weekday
    // 6 is Saturday. Minutes and seconds stay at 05:09, so hour 0 has to come out as 00 in the
    // stamp and as 12 AM in the long date.
    midnight.tm_hour = 0;
    midnight.tm_mday = 3;
    midnight.tm_mon = 0;
    midnight.tm_wday = 6;
    EXPECT_EQ(ReportTimeStamp(midnight), "Sat Jan 03 00:05:09 2026\n");
    EXPECT_EQ(ReportLongDate(midnight), "Saturday, January 03, 2026 12:05 AM");
}

TEST(ReportSizes, KilobytesUpToOneMegabyteThenMegabytes)
{
    struct Row {
        double bytes;
        const char* text;
    };
    // The limit itself still counts as kilobytes: 1048576 / 1024 gives 1024.0 KB, and one byte
    // more switches to megabytes, where 1048577 / 1048576 rounds to 1.0.
    const Row rows[] = {{0, "0.0 KB"},       {1536, "1.5 KB"},         {1048576, "1024.0 KB"},
                        {1048577, "1.0 MB"}, {3 * 1048576.0, "3.0 MB"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(ReportSections::SizeText(row.bytes), row.text);
    }
}

TEST(ProgrammersReport, EmptyProjectGivesEveryEmptyText)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    // The ampersand must reach the plain text unchanged.
    ASSERT_EQ(project.SetPanelText(kPropPanelJobName, "Lobby & Hall"), 0);
    const std::string path = project.File("report.txt");
    // The report takes its clock as a function, so a fixed time makes the whole output comparable.
    // The stamp brings its own bare newline, which is why the expected header has "\n" before the
    // two "\r\n" pairs.
    CProgrammersReport report(FixedTime);
    ASSERT_EQ(report.Write(*project.panel, path, CProgrammersReport::FormText), S_OK);
    // No panel type known: no sensor section; no version line without a file revision.
    EXPECT_EQ(ReadAll(path), std::string("Ravlin5 Programmer's Report - Panel: Lobby & Hall\r\n"
                                         "Report Time Stamp: Mon Dec 28 18:05:09 2026\n\r\n\r\n") +
                                 kEmptyBody);
}

TEST(ProgrammersReport, VersionLineWithAFileRevision)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    ASSERT_EQ(project.SetPanelText(kPropPanelJobName, "Den"), 0);
    ASSERT_EQ(project.SetPanelText(kPropPanelFileRevision, "2.1"), 0);
    // ComposeText gives the same kind of text without writing a file. Only the start is compared,
    // since this test is about the line added between title and time stamp.
    const std::string text = CProgrammersReport(FixedTime).ComposeText(*project.panel);
    const std::string head = "Ravlin5 Programmer's Report - Panel: Den\r\nVersion: 2.1\r\n"
                             "Report Time Stamp: Mon Dec 28 18:05:09 2026\n\r\n\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
}

TEST(ProgrammersReport, ResourceRowsCountsAndTotals)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    CQ7Panel& panel = *project.panel;

    // Fonts by lower-cased full name; one without uses is left out.
    auto arial = std::make_unique<CQXFont>("Zeta Sans", "zeta.ttf");
    // The usage count must be set before Register, because the pointer is moved away there. The
    // three uses come back as "References:3".
    arial->AddUsage(3);
    // Would sort before Zeta Sans, so if it were listed it would show up as the first row and
    // raise the total to 2.
    auto unused = std::make_unique<CQXFont>("Alpha Serif", "alpha.ttf");
    ASSERT_EQ(panel.Fonts().Register(std::move(arial)), S_OK);
    ASSERT_EQ(panel.Fonts().Register(std::move(unused)), S_OK);

    // Images in key order; the dynamic image's record and an excluded one
    // are neither listed nor counted.
    CQ7ColImageMap& images = *panel.ImageCollection();
    // Inserted ahead of A.png to show that the rows follow the key and not the order of insertion.
    images.InsertImage(CQ7Image("b.png", 640, 480, 1048577, 24, nullptr));
    images.InsertImage(CQ7Image("A.png", 16, 8, 2048, 24, nullptr));
    // The control character is built separately because a hex escape takes in every hex digit that
    // follows: in "\x04cam" the letters c and a would become part of the number.
    images.InsertImage(CQ7Image(std::string(1, '\x04') + "cam", 0, 0, 999999, 0, nullptr));
    CQ7Image excluded("c.png", 1, 1, 5000000, 24, nullptr);
    // The sizes make a wrong total visible. The two listed images add up to 1048577 + 2048 =
    // 1050625 bytes, or 1.0 MB; with the dynamic image's record it would read 2.0 MB, and with
    // this one 5.8 MB.
    excluded.SetExcluded(VARIANT_TRUE);
    images.InsertImage(excluded);

    // Dynamic images: HTTP always n/a, FTP yes/no; never the password.
    auto http = std::make_unique<CQ7DynamicImage>("Cam", 0, "", "", "cam.example", "live", "now.jpg", 30, false, true,
                                                  nullptr);
    // The empty folder must not leave a double slash in the address. The user name is shown in the
    // URL, while the password beside it is dropped.
    auto ftp = std::make_unique<CQ7DynamicImage>("Door", 1, "ann", "s3cret", "10.0.0.9", "", "door.png", 5, false,
                                                 false, nullptr);
    ASSERT_EQ(panel.AddDynamicImage(&http, 0), S_OK);
    ASSERT_EQ(panel.AddDynamicImage(&ftp, 0), S_OK);

    CQ7ColSoundMap& sounds = *panel.SoundCollection();
    sounds.InsertSound(CQ7Sound("ding.wav", 512, nullptr));
    // Counted by mistake, it would raise the total from 0.5 KB to 98.2 KB.
    CQ7Sound muted("zap.wav", 100000, nullptr);
    muted.SetExcluded(VARIANT_TRUE);
    sounds.InsertSound(muted);

    // The section functions add to the end of the string they are given, so it is cleared before
    // each one to compare a single section.
    std::string out;
    ReportSections::AppendFonts(panel, &out);
    EXPECT_EQ(out, "Zeta Sans\tFile:zeta.ttf\tReferences:3\r\n"
                   "\nTotal number of fonts utilized:  1\r\n\r\n");
    out.clear();
    ReportSections::AppendImages(panel, &out);
    EXPECT_EQ(out, "A.png\tResolution:16 x 8\tSize:2.0 KB\r\n"
                   "b.png\tResolution:640 x 480\tSize:1.0 MB\r\n"
                   "\nTotal number of images utilized:  2\r\n\r\n"
                   "Total size of all images.......:  1.0 MB\r\n\r\n");
    out.clear();
    ReportSections::AppendDynamicImages(panel, &out);
    EXPECT_EQ(out, "Cam\tURL:http://cam.example/live/now.jpg\tRefresh:30\tNewest:n/a\r\n"
                   "Door\tURL:ftp://ann@10.0.0.9/door.png\tRefresh:5\tNewest:no\r\n"
                   "\nTotal number of dynamic images utilized:  2\r\n\r\n");
    out.clear();
    ReportSections::AppendSounds(panel, &out);
    EXPECT_EQ(out, "ding.wav\tSize:0.5 KB\r\n"
                   "\nTotal number of sounds utilized:  1\r\n\r\n"
                   "Total size of all sounds........:  0.5 KB\r\n\r\n");

    // The row comparison above covers one section; this search covers the complete report, in case
    // the password comes out elsewhere.
    const std::string whole = CProgrammersReport(FixedTime).ComposeText(panel);
    EXPECT_EQ(whole.find("s3cret"), std::string::npos);
}

TEST(ProgrammersReport, DynamicDataSourcesWithoutPasswords)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    // The number before the last argument selects the format text: 2 gives "CSV (Headers)" and 3,
    // used by the second source, gives "CSV".
    auto feed = std::make_unique<CQ8DynamicData>("Feed", 0, "bob", "hunter2", "data.example", "v1", "menu.csv", 60,
                                                 false, false, 2, nullptr);
    // Set on this source only, so the two rows show both values of the Reload column.
    ASSERT_EQ(feed->SetForceReload(VARIANT::Bool(true)), S_OK);
    auto plain = std::make_unique<CQ8DynamicData>("Plain", 1, "", "", "10.1.1.1", "", "x.txt", 0, false, false, 3,
                                                  nullptr);
    ASSERT_EQ(project.panel->AddDynamicData(&feed, 0), S_OK);
    ASSERT_EQ(project.panel->AddDynamicData(&plain, 0), S_OK);
    std::string out;
    ReportSections::AppendDynamicData(*project.panel, &out);
    // Without a user name the "@" is left out as well, and a refresh time of 0 is printed like any
    // other number.
    EXPECT_EQ(out, "Feed\tURL:http://bob@data.example/v1/menu.csv\tRefresh:60\tFormat:CSV (Headers)\tMapping:no"
                   "\tReload:yes\r\n"
                   "Plain\tURL:ftp://10.1.1.1/x.txt\tRefresh:0\tFormat:CSV\tMapping:no\tReload:no\r\n"
                   "\nTotal number of dynamic data sources utilized:  2\r\n\r\n");
    EXPECT_EQ(CProgrammersReport(FixedTime).ComposeText(*project.panel).find("hunter2"), std::string::npos);
}

TEST(ProgrammersReport, FontsAllUnreferencedGiveNoRowsAndCountZero)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    // A registered font without uses differs from having no fonts: the section then gives neither
    // a row nor "No fonts were utilized.", just the total of 0.
    ASSERT_EQ(project.panel->Fonts().Register(std::make_unique<CQXFont>("Idle", "idle.ttf")), S_OK);
    std::string out;
    ReportSections::AppendFonts(*project.panel, &out);
    EXPECT_EQ(out, "\nTotal number of fonts utilized:  0\r\n\r\n");
}

TEST(ProgrammersReport, ReplacesThePreviousFileAndKeepsItWhenTheFolderIsGone)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    const std::string path = project.File("old.txt");
    {
        // The block closes the stream, so the old content is on disk before the report replaces
        // it.
        std::ofstream old(path, std::ios::binary);
        old << std::string(5000, 'x');
    }
    CProgrammersReport report(FixedTime);
    ASSERT_EQ(report.Write(*project.panel, path, CProgrammersReport::FormText), S_OK);
    const std::string text = ReadAll(path);
    // "End of report" has 13 characters, so its last occurrence must end exactly where the file
    // ends.
    EXPECT_EQ(text.rfind("End of report"), text.size() - 13);
    // No text of this report contains an x, so a single one found would be left over from the old
    // file.
    EXPECT_EQ(text.find('x'), std::string::npos);

    // The result for a folder that is not there is 1, which is not negative: a caller that tests
    // only for negative values would take it for success and has to compare with S_OK.
    EXPECT_EQ(report.Write(*project.panel, project.File("missing/report.txt"), CProgrammersReport::FormText), 1);
    // A form the report does not know is refused before the file is touched, as the comparison
    // below shows.
    EXPECT_EQ(report.Write(*project.panel, path, 7), E_INVALIDARG);
    EXPECT_EQ(ReadAll(path), text);
}

TEST(ProgrammersReport, CodeSectionFrame)
{
    std::string out;
    // With no lines the title is left out too, and the empty text stands in its place.
    ReportSections::AppendLineSection("Function codes utilized:", "No Function Codes were utilized", {}, &out);
    // The code sections close even after their empty text.
    EXPECT_EQ(out, "No Function Codes were utilized\r\n\r\n\r\n\r\n");
    out.clear();
    // The lines bring their own line ends. The function adds an empty line after the title and two
    // line breaks after the last line.
    ReportSections::AppendLineSection("Function codes utilized:", "No Function Codes were utilized", {"a\r\n", "b\r\n"},
                                      &out);
    EXPECT_EQ(out, "Function codes utilized:\r\n\r\na\r\nb\r\n\r\n\r\n");
}

TEST(ProgrammersReport, DocumentManagerForwardsByPanelId)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    CQ7DocManager& manager = project.Manager();
    const std::string path = project.File("by-id.txt");
    EXPECT_EQ(manager.WriteProgrammersReport(project.panelId, path, 0), E_NOTIMPL);  // no writer yet
    CProgrammersReport report(FixedTime);
    manager.SetReportWriter(&report);
    // An unknown panel id is an argument error and must not leave a file behind, which the failing
    // stat confirms.
    EXPECT_EQ(manager.WriteProgrammersReport(project.panelId + 7, path, 0), E_INVALIDARG);
    struct stat info{};
    EXPECT_NE(::stat(path.c_str(), &info), 0);
    ASSERT_EQ(manager.WriteProgrammersReport(project.panelId, path, 0), S_OK);
    const std::string text = ReadAll(path);
    // The fixed part of the title is 37 characters long; the panel's name after it is not compared
    // here.
    EXPECT_EQ(text.substr(0, 37), "Ravlin5 Programmer's Report - Panel: ");
    EXPECT_EQ(text.substr(text.size() - 13), "End of report");
    // The manager was given the address of a local object. That object is destroyed before the
    // project, so the manager must let go of it first.
    manager.SetReportWriter(nullptr);
}

TEST(ProgrammersReport, SubPageSetsByIdWithTheirItems)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Main"), project.panelId, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(project.Manager().Execute(&page), S_OK);
    // The items below refer to the page by this number, so the test stops here if the new page
    // gets another one.
    ASSERT_EQ(page.PageID(), 1);
    CQ7PanelSubPageSets& sets = project.panel->SubPageSets();
    // The sets are created with id 2 before id 1, so listing Bare first proves the order by id.
    // Bare gets no items and is reported by its name alone.
    ASSERT_EQ(sets.CreateSubPageSet("Tiles", 2), S_OK);
    ASSERT_EQ(sets.CreateSubPageSet("Bare", 1), S_OK);
    CQ7SubPageSet* tiles = nullptr;
    ASSERT_EQ(sets.GetSubPageSet(2, &tiles), S_OK);
    // The index is passed by address and set anew before each call. The order 4, 0, 7 differs from
    // the 0, 4, 7 of the report, which therefore sorts by index.
    std::int32_t index = 4;
    ASSERT_EQ(tiles->AddItem(1, &index, true), S_OK);
    index = 0;
    ASSERT_EQ(tiles->AddItem(503, &index, true), S_OK);  // a popup page that is not there
    index = 7;
    ASSERT_EQ(tiles->AddItem(501, &index, true), S_OK);  // the last page id, not there

    std::string out;
    ReportSections::AppendSubPageSets(*project.panel, &out);
    EXPECT_EQ(out, "Sub-Page Sets:\r\n\r\n"
                   "Bare\r\n"
                   "Tiles\r\n"
                   "\tItem Index: 0\tPage Name: (undefined)\r\n"
                   "\tItem Index: 4\tPage Name: Main\r\n"
                   "\tItem Index: 7\tPage Name: (undefined)\r\n"
                   "\r\n\r\n");
}

namespace {
// Builds the button the way the program's commands do: one command creates it, then one more for
// each property sets its value. It checks with EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::int32_t MakeDropTarget(ReportProject& project, std::int32_t pageId, const std::string& name, std::int32_t code)
{
    CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), project.panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(project.Manager().Execute(&c), S_OK);
    // The command holds the new button's id only after it has been executed, and the value
    // commands below need that id.
    const std::int32_t id = c.ButtonID();
    // The drag-and-drop type 2 is what makes the button appear among the drop targets; the name
    // and the address code are what its row prints.
    const std::pair<std::int32_t, VARIANT> values[] = {{kPropButtonName, VARIANT::Bstr(name)},
                                                      {kPropButtonAddressCode, VARIANT::I4(code)},
                                                      {kPropButtonDragDropType, VARIANT::I2(2)}};
    for (const auto& [property, value] : values) {
        CQ8Command set(CA_SetValue, CT_Button, VARIANT::I4(property), value, project.panelId, pageId, id, 0, 0, 0, 0,
                       0, 0, 0, 0, 0);
        EXPECT_EQ(project.Manager().Execute(&set), S_OK);
    }
    return id;
}

// Returns the id that the create command received on execution, for use as the holder of the
// buttons.
std::int32_t MakePage(ReportProject& project, const std::string& name)
{
    CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), project.panelId, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(project.Manager().Execute(&page), S_OK);
    return page.PageID();
}
}  // namespace

TEST(ProgrammersReport, DropTargetButtonsGroupedByHolderInListOrder)
{
    ReportProject project;
    ASSERT_NE(project.panel, nullptr);
    const std::int32_t a = MakePage(project, "Alpha");
    const std::int32_t b = MakePage(project, "Beta");
    MakeDropTarget(project, a, "Bin", 11);
    MakeDropTarget(project, a, "Tray", 12);
    MakeDropTarget(project, b, "Slot", 13);
    // A holder's title is printed whenever it differs from that of the row before. The order
    // Alpha, Alpha, Beta, Alpha thus gives titles before the first, third and fourth button, and
    // the rows are not collected per page.
    MakeDropTarget(project, a, "Lid", 14);  // back on the first page: its title again
    std::string out;
    ReportSections::AppendDropTargetButtons(*project.panel, &out);
    // Address port 1 is the new button's.
    EXPECT_EQ(out, "Drop-target Buttons:\r\n\r\n"
                   "Alpha\r\n"
                   "\tButton Name: Bin\tAddress Port: 1\tAddress Code: 11\r\n"
                   "\tButton Name: Tray\tAddress Port: 1\tAddress Code: 12\r\n"
                   "Beta\r\n"
                   "\tButton Name: Slot\tAddress Port: 1\tAddress Code: 13\r\n"
                   "Alpha\r\n"
                   "\tButton Name: Lid\tAddress Port: 1\tAddress Code: 14\r\n"
                   "\r\n\r\n");
}
