#include "app/CAppWindowCommands.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "platform/Trace.h"
#include "support-libs/q8apps/CAppCatalogueUpdate.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "ui/editors/appwindows/CAddApplicationDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QProgressDialog>

#include <atomic>
#include <memory>
#include <thread>

void CAppWindowCommands::RegisterHandlers()
{
    m_frame.Handle(ID_PANEL_ADD_APPLICATION_WINDOW, [this] { AddApplicationWindow(); });
    m_frame.Handle(ID_HELP_APPLICATION_WINDOWS_UPDATE, [this] { UpdateCatalogue(); });
}

int CAppWindowCommands::AddApplicationWindow()
{
    int result = -1;
    for (;;) {
        const CProjectDialogServices services = m_application.ProjectDialogServices();
        if (services.viewController == nullptr || services.CurrentPanelId() <= 0) {
            TraceMessage("ERROR: Add Application Window needs a view controller and a current panel\n");
            return -1;
        }
        bool update = false;
        {
            CAddApplicationDlg dialog(services, CAppMarketPlaceProvider::From(GetAppCatalogueProvider()), &m_frame,
                                      true);
            result = dialog.exec();
            update = dialog.IsUpdateRequested();
        }
        if (update) UpdateCatalogue();
        if (result != CAddApplicationDlg::kUpdateRequested) return result;
    }
}

HRESULT CAppWindowCommands::RunUpdate()
{
    CQ7DocManager* dm = m_application.GetDocManager();
    if (dm == nullptr) return E_UNEXPECTED;
    VARIANT server, folder;
    dm->GetPreferences().GetAppsServer(&server);
    dm->GetPreferences().GetSupportFilesPath(&folder);
    CAppCatalogueUpdate::Settings settings;
    settings.server = server.bstrVal();
    settings.supportFolder = folder.bstrVal();
    auto update = std::make_shared<CAppCatalogueUpdate>(settings);

    QProgressDialog progress(QObject::tr("Updating Application Windows..."), QObject::tr("Cancel"), 0, 0, &m_frame);
    progress.setObjectName(QStringLiteral("catalogueUpdateProgress"));
    progress.setWindowTitle(QObject::tr("Application Windows Update"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QPointer<QProgressDialog> guard(&progress);
    update->SetProgress([guard](int done, int total, const std::string& what) {
        const QString text = QString::fromStdString(TextCodec::Cp1252ToUtf8(what));
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, done, total, text] {
                if (!guard) return;
                guard->setMaximum(total);
                guard->setValue(done);
                if (!text.isEmpty()) guard->setLabelText(QObject::tr("Fetching %1").arg(text));
            },
            Qt::QueuedConnection);
    });
    QObject::connect(&progress, &QProgressDialog::canceled, [update] { update->Cancel(); });

    QEventLoop loop;
    std::atomic<HRESULT> result{E_FAIL};
    std::thread worker([&loop, &result, update] {
        result = update->Run();
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    progress.show();
    loop.exec();
    worker.join();
    return result;
}

HRESULT CAppWindowCommands::UpdateCatalogue()
{
    const HRESULT hr = RunUpdate();
    const CProjectDialogServices services = m_application.ProjectDialogServices();
    if (hr == E_ABORT) return hr;
    if (hr == S_OK) {
        if (CQ7DocManager* dm = m_application.GetDocManager()) dm->ReloadAppCatalogue();
        services.Message(kUpdatedText, MB_OK | MB_ICONINFORMATION);
    } else if (hr == CAppCatalogueUpdate::kNoUpdate) {
        services.Message(GetUserMessageText(111), MB_OK | MB_ICONINFORMATION);
    } else {
        services.Message(GetErrorMessageText(hr), MB_OK | MB_ICONERROR);
    }
    return hr;
}
