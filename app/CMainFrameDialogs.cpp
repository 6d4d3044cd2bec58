// The main frame's shared dialogs: the status window of its open, save and
// backup roads, the Paste Controls tool window and the choice of a display
// state for the selected buttons.
#include "app/CMainFrameStatusWindow.h"

#include "app/CRavlin5.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/dialogs/CChooseStateDialog.h"
#include "ui/common/dialogs/CDialogHost.h"
#include "ui/common/dialogs/CPasteControlsDlg.h"
#include "ui/common/dialogs/CQ8StatusDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

namespace {

constexpr std::uint32_t kPasteControls = 32990;
constexpr std::uint32_t kChooseDisplayState = 33055;

}  // namespace

CMainFrame::StatusWindowScope::StatusWindowScope(CMainFrame& frame) : m_frame(frame)
{
    CResultsSlots& held = m_frame.m_resultsSlots;
    // A window left from an earlier call goes first.
    held.Empty(EResultsSlot::OpenStatus);
    auto* window = new CQ8StatusDlg(m_frame.m_application.GetDocManager(), &m_frame);
    m_window = window;
    held.Put(EResultsSlot::OpenStatus, window);
    window->ShowCentred();
}

CMainFrame::StatusWindowScope::~StatusWindowScope()
{
    // The final notification may have emptied the slot already (the window
    // then goes from the event loop).
    CResultsSlots& held = m_frame.m_resultsSlots;
    if (m_window.isNull() || held.Get(EResultsSlot::OpenStatus) != m_window.data()) return;
    held.Put(EResultsSlot::OpenStatus, nullptr);
    delete m_window.data();
}

void CMainFrame::InstallDialogCommands()
{
    Handle(kPasteControls, [this] { ShowPasteControlsResults(); });
    Handle(kChooseDisplayState, [this] { OnChooseDisplayState(); });
}

void CMainFrame::ShowPasteControlsResults()
{
    m_resultsSlots.Fill(
        EResultsSlot::PasteControls,
        [this]() -> QWidget* {
            return new CPasteControlsDlg(true, m_application.GetDocManager(), &m_application.Settings(), this);
        },
        "Paste Controls");
}

void CMainFrame::OnChooseDisplayState()
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return;
    CChooseStateDialog dialog(vc, m_application.GetPageViewController(), m_application.GetDocManager(), this);
    if (dialog.exec() != 1) return;
    const CViewController::Targets selection = vc->GetSelection();
    (void)vc->ProcessRequest(VC_HINT_SET_DISPLAY_STATE, selection, dialog.GetState(), 0);
}
