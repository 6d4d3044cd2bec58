/*
 * Turns a loaded panel into one report text, either handed back whole or streamed into a temporary
 * file that then replaces the target. Both roads go through Build, so the two outputs have the
 * same bytes. Build writes the heading, lets ReportSections append the resource sections, has
 * CReportCodeLines gather three code lists in one walk over the panel, and ends with the maps. The
 * form chosen at the start decides the escaping and layout throughout.
 */
#include "reports/CProgrammersReport.h"

#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/CFileException.h"
#include "reports/CReportCodeLines.h"
#include "reports/CReportForm.h"
#include "reports/ReportSections.h"

#include <initializer_list>
#include <vector>

HRESULT CProgrammersReport::Write(CQ7Panel& panel, const std::string& path, std::int32_t form)
{
    // Checked before the file is opened, so an unknown form touches nothing on disk.
    if (form != FormText && form != FormCommaSeparated && form != FormWebPage) return E_INVALIDARG;
    CAtomicFile file;
    // The result 1 is not negative, so callers must compare with S_OK to notice this failure.
    if (!file.Open(path)) return 1;
    // Build expects the pages to be loaded already. Loading comes after the open, so a target that
    // cannot be opened costs no loading.
    panel.DemandLoadPages();
    try {
        // The code lines go from their lists to the file as they are, without
        // a copy of the whole report in memory.
        std::string text;
        Build(panel, form, &text, &file.File());
        // Build has already written everything up to the last code list. What remains here is the
        // end of that section, the maps and the closing text, and it must be written before the
        // commit.
        file.File().Write(text.data(), text.size());
        file.Commit();
    } catch (const CFileException&) {
        file.Discard();
        return 1;
    }
    return S_OK;
}

namespace {
// Room kept for the sections after the code sections.
constexpr std::size_t kRoomForMaps = 64 * 1024;

// The web page's style sheet: each rule's selector and declarations.
struct SStyleRule {
    const char* selector;
    // The list only refers to its strings' array. That array lives as long as the static table
    // because the table is brace-initialized directly; a list copied from a temporary would
    // dangle.
    std::initializer_list<const char*> declarations;
};

// Within a rule every declaration but the last carries its own ";". One added at the end needs a
// ";" put on the line before it, or the browser would read the two as one.
const SStyleRule kStyleRules[] = {
    {"BODY",
     {"BACKGROUND-COLOR: #ffffff;", "COLOR: #000000;", "FONT-FAMILY: verdana, arial, helvetica, sans-serif;",
      "FONT-SIZE: 10pt;", "FONT-STYLE: normal;", "FONT-WEIGHT: normal"}},
    {".Header1",
     {"BACKGROUND-COLOR: #ffffff;", "COLOR: #000000;", "FONT-FAMILY: verdana, arial, helvetica, sans-serif;",
      "FONT-SIZE: 14pt;", "FONT-STYLE: normal;", "FONT-WEIGHT: bold"}},
    {".Header2",
     {"BACKGROUND-COLOR: #ffffff;", "COLOR: #000000;", "FONT-FAMILY: verdana, arial, helvetica, sans-serif;",
      "FONT-SIZE: 12pt;", "FONT-STYLE: normal;", "FONT-WEIGHT: normal"}},
    {".NoData",
     {"BACKGROUND-COLOR: #ffffff;", "COLOR: #000000;", "FONT-FAMILY: verdana, arial, helvetica, sans-serif;",
      "FONT-SIZE: 12pt;", "FONT-STYLE: normal;", "FONT-WEIGHT: bold"}},
    {".SectionHeader",
     {"BACKGROUND-COLOR: #ffffff;", "COLOR: #000000;", "FONT-FAMILY: verdana, arial, helvetica, sans-serif;",
      "FONT-SIZE: 12pt;", "FONT-STYLE: normal;", "FONT-WEIGHT: bold;", "TEXT-DECORATION: underline"}},
    {".TableFieldTitle",
     {"FONT-WEIGHT: bold;", "FONT-SIZE: 14px;", "COLOR: black;", "FONT-FAMILY: Verdana, Arial, 'Arial Black', Tahoma;",
      "HEIGHT: 16pt;", "BACKGROUND-COLOR: #E0E0E0"}},
    {"TR",
     {"FONT-WEIGHT: normal;", "FONT-SIZE: 12px;", "COLOR: black;", "FONT-FAMILY: Verdana, Arial, 'Arial Black', Tahoma;",
      "HEIGHT: 14px"}},
    {".TR_Highlight",
     {"FONT-WEIGHT: normal;", "FONT-SIZE: 12px;", "COLOR: black;", "FONT-FAMILY: Verdana, Arial, 'Arial Black', Tahoma;",
      "HEIGHT: 14px;", "BACKGROUND-COLOR: #CCFFCC"}},
    {".TD_SectionTitle",
     {"FONT-WEIGHT: normal;", "FONT-SIZE: 12px;", "COLOR: black;", "FONT-FAMILY: Verdana, Arial, 'Arial Black', Tahoma;",
      "HEIGHT: 14px;", "BACKGROUND-COLOR: #CCFFFF"}},
    {"A.Hover:hover", {"COLOR: #ff0000;", "FONT-SIZE: 10pt;", "FONT-WEIGHT: bold;", "TEXT-DECORATION: none"}},
    {"HR", {"COLOR: black;", "BORDER-BOTTOM: gray groove;", "HEIGHT: 3px"}},
};

std::string StyleSheet()
{
    std::string out = "\t<style>\r\n\t\t<!--\r\n\t\t/* Style Definitions */\r\n";
    for (const SStyleRule& rule : kStyleRules) {
        // The HR rule, for example, becomes "HR", "{", its three declarations and "}", each on its
        // own line.
        out += std::string("\t\t") + rule.selector + "\r\n\t\t{\r\n";
        for (const char* declaration : rule.declarations) out += std::string("\t\t\t") + declaration + "\r\n";
        out += "\t\t}\r\n";
    }
    out += "\t\t-->\r\n\t</style>\r\n\r\n";
    return out;
}
}  // namespace

// Without a file Build keeps the whole report in the text. Unlike Write, this neither loads pages
// nor checks the form.
std::string CProgrammersReport::Compose(CQ7Panel& panel, std::int32_t formKind) const
{
    std::string out;
    Build(panel, formKind, &out, nullptr);
    return out;
}

// The text must not be null; the file may be. A CFileException raised here passes up to Write,
// which drops the temporary file.
void CProgrammersReport::Build(CQ7Panel& panel, std::int32_t formKind, std::string* text, CFile* file) const
{
    const CReportForm form(formKind);
    std::string& out = *text;
    VARIANT job;
    // A job name that is missing or not a string gives an empty name, and the report is still
    // made.
    const std::string jobName = panel.GetJobName(&job) == S_OK && job.vt() == VT_BSTR ? job.bstrVal() : std::string();
    const std::string& revision = panel.FileRevisionText();
    const std::tm now = m_clock();
    if (form.IsHtml()) {
        // Escaped once for both the title and the heading; within this branch it hides the VARIANT
        // of the same name.
        const std::string job = CReportForm::Html(jobName);
        out += "<HTML>\r\n\r\n<HEAD>\r\n";
        out += "\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n";
        out += "\t<TITLE>Ravlin5 Programmer's Report - Panel: " + job + "</TITLE>\r\n\r\n";
        out += StyleSheet();
        out += "</HEAD>\r\n\r\n<BODY>\r\n\r\n";
        out += "\t<SPAN CLASS=\"Header1\">Ravlin5 Programmer's Report - Panel: " + job + "</SPAN><BR>\r\n\r\n";
        if (!revision.empty())
            out += "\t<SPAN CLASS=\"Header1\">Version: " + CReportForm::Html(revision) + "</SPAN><BR>\r\n\r\n";
        out += "\t<SPAN CLASS=\"Header2\">" + ReportLongDate(now) + "</SPAN><BR><BR><BR>\r\n\r\n";
        out += ReportSections::TopicList();
        out += "\r\n\t<BR>\r\n\r\n\t<!--Report starts here-->\r\n\r\n\t<HR>\r\n\r\n";
    } else if (form.IsCsv()) {
        out += CReportForm::Quoted(jobName) + "\r\n";
        if (!revision.empty()) out += "\t" + CReportForm::Quoted("Version: " + revision) + "\r\n";
        out += "Report Time Stamp: " + ReportTimeStamp(now) + "\r\n\r\n";
    } else {
        out += "Ravlin5 Programmer's Report - Panel: " + jobName + "\r\n";
        if (!revision.empty()) out += "Version: " + revision + "\r\n";
        out += "Report Time Stamp: " + ReportTimeStamp(now) + "\r\n\r\n";
    }

    ReportSections::AppendFonts(panel, &out, form);
    ReportSections::AppendImages(panel, &out, form);
    ReportSections::AppendDynamicImages(panel, &out, form);
    ReportSections::AppendSounds(panel, &out, form);
    ReportSections::AppendDynamicData(panel, &out, form);
    CQ7PPF panelType;
    const bool known = ReportSections::FindOwnPanelType(panel, &panelType);
    // A null type tells the section that no panel type was found.
    ReportSections::AppendSensorsAndIR(panel, known ? &panelType : nullptr, &out, form);
    CReportCodeLines codes(form);
    // All three lists are filled before the first code section, since each section's head is told
    // whether its list has lines.
    codes.Collect(panel);
    // The order must match the section numbers 0 to 2 used below. The pointers refer into codes,
    // which must outlive the loop.
    const std::string* lists[] = {&codes.FunctionCodesText(), &codes.CommandsText(), &codes.StringsText()};
    if (!file) {
        // The code lines are most of a large report: room for them and the
        // map sections at once, rather than growing the text step by step.
        std::size_t size = out.size() + kRoomForMaps;
        // With 2,000 bytes so far and lists of 300,000, 50,000 and 10,000, the room is 2,000 +
        // 65,536 + 360,000 = 427,536 bytes.
        for (const std::string* lines : lists) size += lines->size();
        out.reserve(size);
    }
    for (std::int32_t section = 0; section < 3; ++section) {
        const std::string& lines = *lists[section];
        ReportSections::AppendCodeSectionHead(section, !lines.empty(), &out, form);
        if (file) {
            // The pending text goes out before the lines to keep the report in order. In the
            // second round it holds the first section's tail and the second's head; clearing it
            // keeps them from being written twice.
            file->Write(out.data(), out.size());
            out.clear();
            file->Write(lines.data(), lines.size());
        } else {
            out += lines;
        }
        ReportSections::AppendCodeSectionTail(&out, form);
    }
    ReportSections::AppendSubPageSets(panel, &out, form);
    ReportSections::AppendSubPageViewButtons(panel, &out, form);
    ReportSections::AppendListViewButtons(panel, &out, form);
    ReportSections::AppendDropGroups(panel, &out, form);
    ReportSections::AppendDraggableButtons(panel, &out, form);
    ReportSections::AppendDropTargetButtons(panel, &out, form);

    if (form.IsHtml())
        out += "\t<B>End of report</B>\r\n\r\n\t<!-- Report ends here -->\r\n\r\n</BODY>\r\n\r\n</HTML>\r\n\r\n";
    else
        out += "End of report";
}
