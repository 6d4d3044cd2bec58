// The main frame's programmer's report commands: the file choice, the
// status window while the document manager writes the report, and the
// file opened with the desktop's viewer afterwards.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/NativePathText.h"
#include "ui/shell/CStatusReportDlg.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace {

struct SReportKind {
    std::int32_t kind;
    const char* extension;
    const char* filter;
};

// Comma-separated, plain text, web page; any other kind counts as plain text.
const SReportKind kKinds[] = {
    {1, ".CSV", "Comma Separated (*.CSV)"},
    {0, ".TXT", "Text Only (*.TXT)"},
    {2, ".HTML", "Web Page (*.HTML)"},
};

const SReportKind& KindOf(std::int32_t kind)
{
    for (const SReportKind& row : kKinds)
        if (row.kind == kind) return row;
    return kKinds[1];
}

std::string TextOf(CQ7DocManager& dm, std::int32_t propertyId, std::int32_t panelId)
{
    VARIANT v;
    if (dm.GetProperty(propertyId, &v, panelId, 0, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR) return {};
    return v.bstrVal();
}

// The project's folder, its file name without the extension, and the
// report's extension.
std::string ProposedReportFile(CQ7DocManager& dm, std::int32_t panelId, const char* extension)
{
    std::string folder = TextOf(dm, kPropPanelProjectDirectory, panelId);
    std::string name = TextOf(dm, kPropPanelFileName, panelId);
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty()) name = "Report";
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + name + extension;
}

}  // namespace

void CMainFrame::InstallReportCommands()
{
    Handle(ID_PANEL_REPORT_COMMA_SEPARATED_FORMAT, [this] { WriteProgrammersReport(1); });
    Handle(ID_PANEL_REPORT_TEXT_ONLY_FORMAT, [this] { WriteProgrammersReport(0); });
    Handle(ID_PANEL_REPORT_WEB_PAGE_FORMAT, [this] { WriteProgrammersReport(2); });
}

void CMainFrame::WriteProgrammersReport(std::int32_t kind)
{
    const std::int32_t panelId = ActivePanelId();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (panelId <= 0 || dm == nullptr) return;
    // A results window of another panel goes.
    if (const auto* report = qobject_cast<CStatusReportDlg*>(m_resultsSlots.Get(EResultsSlot::Results));
        report != nullptr && report->PanelId() != panelId)
        m_resultsSlots.Empty(EResultsSlot::Results);

    const SReportKind& form = KindOf(kind);
    std::string path = ProposedReportFile(*dm, panelId, form.extension);
    if (!m_application.PromptForSaveFile(&path, "Save As", form.filter, std::string(form.extension + 1))) return;

    HRESULT result = S_OK;
    {
        IUiPrompt* prompt = m_application.UiPrompt();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (prompt) prompt->BeginProgress("Status");
        result = dm->WriteProgrammersReport(panelId, path, form.kind);
        if (prompt) prompt->EndProgress();
        QApplication::restoreOverrideCursor();
    }
    if (result != S_OK) {
        // The previous file of that name stays as it was.
        ShowResultsMessage("The programmer's report could not be written to\n" + NativePathToCp1252(path) + ".", MB_OK | MB_ICONERROR);
        return;
    }
    // The desktop's viewer opens the file by its URL; no command line is
    // built from the path.
    ReportOpener opener = m_reportOpener ? m_reportOpener : [](const std::string& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
    };
    QTimer::singleShot(kReportOpenDelayMs, this, [opener, path] { opener(path); });
}
