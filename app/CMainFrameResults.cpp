// The main frame's results windows and the errors-and-warnings report.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/viewctl/UserMessages.h"
#include "ui/shell/CSaveAsPanelTypeProgress.h"
#include "ui/shell/CStatusReportDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTreeWidget>

namespace {

// Shows the wait cursor and the "Status" progress window while it lives.
class CBusyScope {
public:
    // The prompt may be null; then only the cursor changes. The destructor undoes both steps in
    // reverse order, on an early return or an exception too.
    explicit CBusyScope(IUiPrompt* prompt) : m_prompt(prompt)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_prompt) m_prompt->BeginProgress("Status");
    }
    ~CBusyScope()
    {
        if (m_prompt) m_prompt->EndProgress();
        // Qt keeps override cursors on a stack, so each set needs exactly one restore or the wait
        // cursor stays.
        QApplication::restoreOverrideCursor();
    }
    // A copy would end the progress and restore the cursor a second time.
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    IUiPrompt* m_prompt;
};

// The type is tested before the array is touched, so a VARIANT that no source has filled simply
// counts as an empty list.
bool HasElements(const VARIANT& records)
{
    return records.vt() == (VT_ARRAY | VT_BSTR) && records.parray() != nullptr && records.parray()->ElementCount() > 0;
}

}  // namespace

// Assigns the default report source, so SetEventActionReportSource has to be called after this to
// take effect.
void CMainFrame::InstallVerificationCommands()
{
    // The panel's own result lists, unless a caller set another source.
    m_reportSource = [this](std::int32_t panelId, VARIANT* errors, VARIANT* warnings) -> HRESULT {
        CQ7DocManager* dm = m_application.GetDocManager();
        // Without a document manager the result is S_FALSE, which ShowErrorsReport treats like a
        // panel without results.
        return dm != nullptr ? dm->GetResultLists(panelId, errors, warnings) : S_FALSE;
    };
    Handle(ID_ERRORS_REPORT, [this] {
        CViewController* vc = m_application.GetViewController();
        // Panel 0 stands for no view controller, and ShowErrorsReport returns on it without a
        // message.
        ShowErrorsReport(vc != nullptr ? vc->GetIndicated(0).PanelID() : 0);
    });
    Handle(ID_PANEL_VERIFY_EVENT_ACTIONS, [this] { OnVerifyEventActions(); });
    Handle(ID_PANEL_VERIFY_FUNCTION_MAPS, [this] { OnVerifyFunctionMaps(); });
}

// Returns the user's answer from whichever way the message was shown. The application's prompt
// comes first, the plain message box is the fallback.
int CMainFrame::ShowResultsMessage(const std::string& text, unsigned style)
{
    if (IUiPrompt* prompt = m_application.UiPrompt()) return prompt->ShowMessage(text, style, {});
    return ShowUserMessage(text, style);
}

std::int32_t CMainFrame::ActivePanelId() const
{
    CViewController* vc = m_application.GetViewController();
    return vc != nullptr ? vc->GetIndicated(0).PanelID() : 0;
}

// Builds a report window for the results slot without filling or placing it; the callers add the
// rows, then call PlaceReport.
CStatusReportDlg* CMainFrame::MakeStatusReport(std::int32_t panelId)
{
    auto* report = new CStatusReportDlg(this);
    report->SetPanelId(panelId);
    report->SetNavigation(m_application.GetDocManager(), m_application.GetViewController());
    report->showMessage = [this](const std::string& text) { ShowResultsMessage(text, MB_OK | MB_ICONINFORMATION); };
    // Queued, so the slot is emptied from the event loop after the window's own closing code has
    // returned, not in the middle of it.
    connect(report, &CStatusReportDlg::Closed, this,
            [this] { OnResultsWindowClosed(CResultsSlots::CloseMessage(EResultsSlot::Results)); },
            Qt::QueuedConnection);
    return report;
}

// Call it after the lists are filled: the size is fitted first, and the centre is worked out from
// that size. With the frame's centre at (800, 500) and a report of 400 by 300, rect().center() is
// (199, 149) and the window moves to (601, 351).
void CMainFrame::PlaceReport(QWidget* report)
{
    report->adjustSize();
    report->move(frameGeometry().center() - report->rect().center());
}

void CMainFrame::OnVerifyEventActions()
{
    // The old results go before the check runs, so a failed or empty check leaves no outdated
    // window behind.
    m_resultsSlots.Empty(EResultsSlot::Results);
    const std::int32_t panelId = ActivePanelId();
    CQ7DocManager* dm = m_application.GetDocManager();
    VARIANT errors;
    VARIANT warnings;
    if (panelId > 0 && dm != nullptr) {
        HRESULT result = S_OK;
        {
            // The inner block ends the progress window and the wait cursor before any message is
            // shown.
            CBusyScope busy(m_application.UiPrompt());
            result = dm->VerifyEventActions(panelId);
        }
        // S_FALSE is not an error here; the result lists are still read and decide what is shown.
        if (result != S_OK && result != S_FALSE) {
            ShowResultsMessage(GetErrorMessageText(result), MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (m_reportSource) m_reportSource(panelId, &errors, &warnings);
    }
    if (!HasElements(warnings)) {
        ShowResultsMessage("No invalid page flips found.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The factory captures locals by reference, so it has to run before this method returns.
    m_resultsSlots.Fill(
        EResultsSlot::Results,
        [&]() -> QWidget* {
            CStatusReportDlg* report = MakeStatusReport(panelId);
            // The errors list is only prepared and gets no rows; what this check finds is shown as
            // warnings.
            report->PrepareList(report->ErrorsList());
            report->FillFrom(report->WarningsList(), warnings);
            PlaceReport(report);
            return report;
        },
        "Verify Page Flips");
}

void CMainFrame::OnVerifyFunctionMaps()
{
    const std::int32_t panelId = ActivePanelId();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (panelId <= 0 || dm == nullptr) {
        ShowResultsMessage(GetErrorMessageText(S_FALSE), MB_OK | MB_ICONINFORMATION);
        return;
    }
    HRESULT result = S_OK;
    {
        CBusyScope busy(m_application.UiPrompt());
        result = dm->RebuildFunctionMaps(panelId);
        // The font references are rebuilt only once the function maps have succeeded, so result
        // holds the first failure. Unlike the page flip check, S_FALSE also counts as a failure
        // below.
        if (result == S_OK) result = dm->RebuildFontReferences(panelId);
    }
    if (result != S_OK) {
        ShowResultsMessage(GetErrorMessageText(result), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ShowResultsMessage("Verification of Function Maps complete.", MB_OK | MB_ICONINFORMATION);
    // The navigator follows last, when the document's own maps are already rebuilt.
    if (CNavController* nav = m_application.GetNavController()) nav->RebuildFunctionMaps(panelId);
    update();
}

void CMainFrame::SetEventActionReportSource(EventActionReportSource source)
{
    m_reportSource = std::move(source);
    UpdateResultsCommands();
}

// An action is enabled only if its command has a handler and its slot is free. Two commands share
// the Results slot, so an open errors report also disables saving as a different panel type.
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
        // An open report for the same panel stays as it is and is not refilled. Any other window
        // in the slot makes room for the new one.
        if (report != nullptr && report->PanelId() == panelId) return;
        m_resultsSlots.Empty(EResultsSlot::Results);
    }
    VARIANT errors;
    VARIANT warnings;
    const HRESULT hr = m_reportSource ? m_reportSource(panelId, &errors, &warnings) : S_FALSE;
    // One non-empty list is enough to open the report; a source that returns anything but S_OK
    // counts as no results, even if it filled a list.
    if (hr != S_OK || (!HasElements(errors) && !HasElements(warnings))) {
        ShowResultsMessage("No errors or warnings exist for this panel.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_resultsSlots.Fill(
        EResultsSlot::Results,
        [&]() -> QWidget* {
            CStatusReportDlg* report = MakeStatusReport(panelId);
            report->FillFrom(report->ErrorsList(), errors);
            report->FillFrom(report->WarningsList(), warnings);
            PlaceReport(report);
            return report;
        },
        "Errors Report");
}

// Unlike ShowErrorsReport this always replaces the open results window, because each conversion
// has its own outcome to show.
void CMainFrame::ShowConversionResults(const CQ8Command* command)
{
    m_resultsSlots.Empty(EResultsSlot::Results);
    m_resultsSlots.Fill(
        EResultsSlot::Results,
        [&]() -> QWidget* {
            auto* results = new CSaveAsPanelTypeProgress(this, command);
            results->SetNavigation(m_application.GetDocManager(), m_application.GetViewController());
            results->showMessage = [this](const std::string& text) {
                ShowResultsMessage(text, MB_OK | MB_ICONINFORMATION);
            };
            connect(results, &CStatusReportDlg::Closed, this,
                    [this] { OnResultsWindowClosed(CResultsSlots::CloseMessage(EResultsSlot::Results)); },
                    Qt::QueuedConnection);
            PlaceReport(results);
            return results;
        },
        "Save As PanelType");
}

// The panel travels in the second parameter. The answer is 1 even if no report was opened.
long CMainFrame::OnShowErrorsReportMessage(std::intptr_t, std::intptr_t panelId)
{
    ShowErrorsReport(static_cast<std::int32_t>(panelId));
    return 1;
}

// Reached from the windows' close signals and directly from CloseSearchWindowsOnHint. An unknown
// message changes nothing and gives 0. Every known one empties its slot, but only 1524 and 1525
// answer 1.
long CMainFrame::OnResultsWindowClosed(std::uint32_t message)
{
    EResultsSlot slot;
    if (!CResultsSlots::SlotForCloseMessage(message, &slot)) return 0;
    m_resultsSlots.Empty(slot);
    return (message == 1524 || message == 1525) ? 1 : 0;
}
