// The main frame's results windows and the errors-and-warnings report.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "model/core/CUserPrompt.h"
#include "ui/shell/CStatusReportDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QAction>
#include <QScreen>
#include <QTreeWidget>

namespace {


// Adds the lines of an array of texts to the list, each at its index.
void AddLines(QTreeWidget* list, const VARIANT& lines)
{
    CStatusReportDlg::PrepareList(list);
    if (lines.vt() != (VT_ARRAY | VT_BSTR) || lines.parray() == nullptr) return;
    const SAFEARRAY& array = *lines.parray();
    for (std::size_t i = 0; i < array.ElementCount(); ++i)
        CStatusReportDlg::AddReportLine(list, static_cast<int>(i), array.At(i).bstrVal());
}

}  // namespace

void CMainFrame::SetEventActionReportSource(EventActionReportSource source)
{
    m_reportSource = std::move(source);
    if (m_reportSource) {
        Handle(ID_ERRORS_REPORT, [this] {
            CViewController* vc = m_application.GetViewController();
            ShowErrorsReport(vc != nullptr ? vc->GetIndicated(0).PanelID() : 0);
        });
    } else {
        m_handlers.erase(ID_ERRORS_REPORT);
    }
    UpdateResultsCommands();
}

void CMainFrame::UpdateResultsCommands()
{
    struct Row {
        std::uint32_t command;
        EResultsSlot slot;
    };
    static const Row kRows[] = {{ID_PASTE_CONTROLS, EResultsSlot::PasteControls},
                                {ID_POWER_ASSIGN, EResultsSlot::PowerAssign},
                                {ID_ERRORS_REPORT, EResultsSlot::Results},
                                {ID_FILE_SAVE_AS_DIFFERENT_PANEL_TYPE, EResultsSlot::Results}};
    for (const Row& row : kRows)
        if (QAction* action = Command(row.command))
            action->setEnabled(m_handlers.count(row.command) != 0 && !m_resultsSlots.IsOccupied(row.slot));
}

void CMainFrame::ShowErrorsReport(std::int32_t panelId)
{
    if (panelId <= 0) return;
    if (QWidget* open = m_resultsSlots.Get(EResultsSlot::Results)) {
        const auto* report = qobject_cast<CStatusReportDlg*>(open);
        if (report != nullptr && report->PanelId() == panelId) return;
        m_resultsSlots.Empty(EResultsSlot::Results);
    }
    VARIANT errors;
    VARIANT warnings;
    const HRESULT hr = m_reportSource ? m_reportSource(panelId, &errors, &warnings) : S_FALSE;
    if (hr != S_OK) {
        const std::string text = "No errors or warnings exist for this panel.";
        if (IUiPrompt* prompt = m_application.UiPrompt())
            prompt->ShowMessage(text, MB_OK | MB_ICONINFORMATION, {});
        else
            ShowUserMessage(text, MB_OK | MB_ICONINFORMATION);
        return;
    }
    QWidget* window = m_resultsSlots.Fill(
        EResultsSlot::Results,
        [&]() -> QWidget* {
            auto* report = new CStatusReportDlg(this);
            report->SetPanelId(panelId);
            AddLines(report->ErrorsList(), errors);
            AddLines(report->WarningsList(), warnings);
            connect(report, &CStatusReportDlg::Closed, this,
                    [this] { OnResultsWindowClosed(CResultsSlots::CloseMessage(EResultsSlot::Results)); },
                    Qt::QueuedConnection);
            // Centred over the frame.
            report->adjustSize();
            report->move(frameGeometry().center() - report->rect().center());
            return report;
        },
        "Errors Report");
    (void)window;
}

long CMainFrame::OnShowErrorsReportMessage(std::intptr_t, std::intptr_t panelId)
{
    ShowErrorsReport(static_cast<std::int32_t>(panelId));
    return 1;
}

long CMainFrame::OnResultsWindowClosed(std::uint32_t message)
{
    EResultsSlot slot;
    if (!CResultsSlots::SlotForCloseMessage(message, &slot)) return 0;
    m_resultsSlots.Empty(slot);
    return (message == 1524 || message == 1525) ? 1 : 0;
}
