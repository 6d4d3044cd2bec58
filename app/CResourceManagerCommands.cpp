// Panel > Resource Manager... (32933) opens the Resource Manager modally on
// the project of the current selection; File > Import (32932) runs the
// import dialog for images and sounds and imports the chosen files into
// that project as one command.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "app/CResourceEditLink.h"
#include "app/MenuCommandIds.h"
#include "model/command/Q8Command.h"
#include "ui/resources/CImportDlg.h"
#include "ui/resources/CResManagerDlg.h"
#include "ui/resources/CResPropertyPage.h"
#include "ui/resources/CResourceSelectionDlg.h"
#include "ui/resources/CResourceServices.h"
#include "ui/resources/CSoundOutputGraph.h"

void CMainFrame::InstallResourceManagerCommands()
{
    Handle(ID_PANEL_RESOURCE_MANAGER, [this] { OnResourceManager(); });
    Handle(ID_FILE_IMPORT, [this] { OnFileImport(); });
    // The property rows pick their images, sounds and data sources here.
    SetResourceSelectionFactory([this](std::int32_t panelId, QWidget* parent) -> std::unique_ptr<IResourceSelection> {
        if (!m_resourceServices) m_resourceServices = std::make_unique<CResourceServices>();
        FillResourceServices();
        return std::make_unique<CResourceSelectionDlg>(*m_resourceServices, panelId, parent);
    });
}

namespace {

void FillServices(CRavlin5& application, CMainFrame& frame, CResourceServices* services)
{
    services->docManager = application.GetDocManager();
    services->viewController = application.GetViewController();
    services->preferences = application.GetPreferences();
    services->prompt = application.UiPrompt();
    services->startEdit = [&frame](std::int32_t panelId, const std::string& name, std::int32_t kind,
                                   std::int32_t notifyWindow, std::string* editPath) -> HRESULT {
        CResourceEditLink* link = frame.ResourceEdits();
        return link != nullptr ? link->StartEdit(panelId, name, kind, notifyWindow, editPath) : E_FAIL;
    };
    // The Sounds page plays on the program's sound output.
    services->makeSoundGraph = &CSoundOutputGraph::Make;
}

}  // namespace

void CMainFrame::FillResourceServices() { FillServices(m_application, *this, m_resourceServices.get()); }

void CMainFrame::OnResourceManager()
{
    if (m_resourceManager != nullptr) return;
    if (!m_resourceServices) m_resourceServices = std::make_unique<CResourceServices>();
    FillServices(m_application, *this, m_resourceServices.get());
    CResManagerDlg dialog(*m_resourceServices, CurrentPanel(), this);
    m_resourceManager = &dialog;
    dialog.exec();
    m_resourceManager = nullptr;
    OnUpdateFrameTitle();
}

void CMainFrame::OnFileImport()
{
    const std::int32_t panelId = CurrentPanel();
    if (panelId < 1) return;
    if (!m_resourceServices) m_resourceServices = std::make_unique<CResourceServices>();
    FillServices(m_application, *this, m_resourceServices.get());
    // The command is run inside; what it did shows in the views and the caption.
    const std::unique_ptr<CQ8Command> command =
        CResPropertyPage::RunImport(*m_resourceServices, this, panelId, CImportDlg::kBoth);
    OnUpdateFrameTitle();
}
