// The Events list's look at the panel's undo history, with which a commit
// that failed for some objects is taken back before it runs again.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/editors/actions/CEventsPropListCtrl.h"
#include "ui/viewctl/CViewController.h"

CEventsPropListCtrl::HistoryMark CEventsPropListCtrl::MarkHistory() const
{
    HistoryMark mark;
    CQ7Panel* panel = nullptr;
    if (m_services.docManager == nullptr || m_services.docManager->FindPanelObject(m_panelId, &panel) != S_OK ||
        panel == nullptr)
        return mark;
    const CQ7UndoHistory& history = panel->UndoHistory();
    mark.index = history.GetCurrentIndex();
    mark.count = history.GetRecordCount();
    mark.record = history.RecordAt(mark.index);
    return mark;
}

bool CEventsPropListCtrl::UndoOwnCommand()
{
    if (m_services.viewController == nullptr || m_panelId <= 0) return false;
    CQ8Command undo(CA_Undo, CT_Panel, VARIANT(), VARIANT(), m_panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return m_services.viewController->ProcessCommand(&undo, CViewController::kModeUndo) == S_OK;
}
