#include "reports/CProgrammersReport.h"

#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFileException.h"
#include "reports/ReportSections.h"

#include <vector>

HRESULT CProgrammersReport::Write(CQ7Panel& panel, const std::string& path, std::int32_t form)
{
    if (form == FormCommaSeparated || form == FormWebPage) return E_NOTIMPL;
    if (form != FormText) return E_INVALIDARG;
    CAtomicFile file;
    if (!file.Open(path)) return 1;
    panel.DemandLoadPages();
    const std::string text = ComposeText(panel);
    try {
        file.File().Write(text.data(), text.size());
        file.Commit();
    } catch (const CFileException&) {
        file.Discard();
        return 1;
    }
    return S_OK;
}

std::string CProgrammersReport::ComposeText(CQ7Panel& panel) const
{
    std::string out;
    VARIANT job;
    const std::string jobName = panel.GetJobName(&job) == S_OK && job.vt() == VT_BSTR ? job.bstrVal() : std::string();
    out += "Ravlin5 Programmer's Report - Panel: " + jobName + "\r\n";
    if (!panel.FileRevisionText().empty()) out += "Version: " + panel.FileRevisionText() + "\r\n";
    out += "Report Time Stamp: " + ReportTimeStamp(m_clock()) + "\r\n\r\n";

    ReportSections::AppendFonts(panel, &out);
    ReportSections::AppendImages(panel, &out);
    ReportSections::AppendDynamicImages(panel, &out);
    ReportSections::AppendSounds(panel, &out);
    ReportSections::AppendDynamicData(panel, &out);
    CQ7PPF panelType;
    const bool known = ReportSections::FindOwnPanelType(panel, &panelType);
    ReportSections::AppendSensorsAndIR(panel, known ? &panelType : nullptr, &out);
    ReportSections::AppendSubPageSets(panel, &out);
    ReportSections::AppendSubPageViewButtons(panel, &out);
    ReportSections::AppendListViewButtons(panel, &out);
    ReportSections::AppendDropGroups(panel, &out);
    ReportSections::AppendDraggableButtons(panel, &out);
    ReportSections::AppendDropTargetButtons(panel, &out);

    out += "End of report";
    return out;
}
