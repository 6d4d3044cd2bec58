#include "app/CAppWindowCommands.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/Trace.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "ui/editors/appwindows/CAddApplicationDlg.h"
#include "ui/viewctl/CViewController.h"

void CAppWindowCommands::RegisterHandlers()
{
    m_frame.Handle(ID_PANEL_ADD_APPLICATION_WINDOW, [this] { AddApplicationWindow(); });
}

int CAppWindowCommands::AddApplicationWindow()
{
    const CProjectDialogServices services = m_application.ProjectDialogServices();
    if (services.viewController == nullptr || services.CurrentPanelId() <= 0) {
        TraceMessage("ERROR: Add Application Window needs a view controller and a current panel\n");
        return -1;
    }
    CAddApplicationDlg dialog(services, CAppMarketPlaceProvider::From(GetAppCatalogueProvider()), &m_frame);
    return dialog.exec();
}
