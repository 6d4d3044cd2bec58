// "Image/Text Positioning...": the positioning editor for the selected
// states (the State Manager's selection) or the selected items' state 1.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "ui/viewctl/positioning/CPositioningMgr.h"
#include "ui/viewctl/positioning/dialog/CPositioningDlg.h"

void CMainFrame::OnImageTextPositioning()
{
    CPositioningMgr::Services services;
    services.viewController = m_application.GetViewController();
    services.docManager = m_application.GetDocManager();
    services.pageViews = m_application.GetPageViewController();
    services.prompt = m_application.UiPrompt();
    CPositioningMgr manager(services, 1);
    CPositioningDlg::Services dialogServices;
    dialogServices.view.docManager = m_application.GetDocManager();
    dialogServices.view.borderCache = m_application.GetBorderCache();
    CPositioningDlg dialog(&manager, dialogServices, this);
    if (dialog.exec() == QDialog::Accepted) manager.ApplyChanges();
}
