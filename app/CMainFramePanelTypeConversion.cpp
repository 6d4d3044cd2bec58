// File > Save As Different Panel Type: the dialog for the current panel and
// the conversion command its request asks for. The command saves the
// converted project under the new name; the view controller's completion
// hint closes the dialog and brings the results window; a failure goes
// back to the dialog, which stays open.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/convert/CConversionRequest.h"
#include "model/core/ModelTrace.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/controls/CPickerContext.h"
#include "ui/common/dialogs/CSaveAsPanelTypeDlg.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QPointer>

namespace {

// The external buttons' own page, whose design views close before a conversion.
constexpr std::int32_t kExternalButtonsPage = 1002;

}  // namespace

void CMainFrame::InstallPanelTypeConversion()
{
    Handle(ID_FILE_SAVE_AS_DIFFERENT_PANEL_TYPE, [this] { OnSaveAsDifferentPanelType(); });
}

void CMainFrame::OnSaveAsDifferentPanelType()
{
    CViewController* vc = m_application.GetViewController();
    const std::int32_t panelId = vc != nullptr ? vc->GetIndicated(0).PanelID() : 0;
    if (panelId <= 0) {
        // Seven percent signs on each side, each one doubled for the format.
        TraceMessage("%%%%%%%%%%%%%% Save As Panel Type: Invalid panelid: %d %%%%%%%%%%%%%%\n", panelId);
        return;
    }
    const CProjectDialogServices services = m_application.ProjectDialogServices();
    CPickerContext context;
    context.docManager = m_application.GetDocManager();
    context.supportFilesPath = [services] { return services.DataFolder(); };
    if (services.preferences != nullptr) context.setupPageDesigner = [services] { return services.SetupPageDesigner(); };
    CSaveAsPanelTypeDlg dialog(panelId, context, vc, this);
    dialog.promptForFileName = [this](std::string* path) {
        return m_application.PromptForProjectFileName(path, "Save As", false, false);
    };
    // The request is read once Save has returned.
    connect(&dialog, &CSaveAsPanelTypeDlg::SaveRequested, this,
            [this](CSaveAsPanelTypeDlg* d) { RunPanelTypeConversion(d); }, Qt::QueuedConnection);
    dialog.exec();
    OnUpdateFrameTitle();
}

void CMainFrame::RunPanelTypeConversion(CSaveAsPanelTypeDlg* dialog)
{
    CViewController* vc = m_application.GetViewController();
    if (dialog == nullptr || vc == nullptr) return;
    const CSaveAsPanelTypeDlg::Request request = dialog->GetRequest();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Function codes are not shown over a project whose codes change.
    if (CPreferences* preferences = m_application.GetPreferences(); preferences && preferences->GetShowFunctionCodes()) {
        preferences->SetShowFunctionCodes(false);
        vc->ProcessRequest(VC_HINT_DISPLAY_SETTINGS_CHANGE, CViewController::Targets(), 0, 0);
    }
    vc->ProcessRequest(VC_HINT_CLOSE_PAGE, {CTargID(request.panelId, kExternalButtonsPage, 0)}, 0, 0);

    CConversionRequest chain;
    chain.fileName = request.path;
    chain.panelType = request.panelType;
    chain.extButtonsKey = request.extButtonsKey;
    chain.screenHeight = static_cast<std::int16_t>(request.height);
    chain.screenWidth = static_cast<std::int16_t>(request.width);
    chain.screenDescription = request.screenDescription;
    chain.save = true;
    chain.options = request.options;
    CQ8Command command;
    command.SetType(CT_Panel);
    command.SetAction(CA_Convert);
    command.SetPanelID(request.panelId);
    command.SetUndoable(VARIANT_FALSE);
    command.SetDataItem(chain.MakeChain());

    QPointer<CSaveAsPanelTypeDlg> alive(dialog);
    const HRESULT hr = vc->ProcessCommand(&command, CViewController::kModeNormal);
    QApplication::restoreOverrideCursor();
    if (hr != S_OK) {
        std::int32_t result = 0;
        const HRESULT failure = command.GetResult(&result) == S_OK && result != 0 ? result : hr;
        QMetaObject::invokeMethod(
            this, [alive, failure] { if (alive) alive->OnConversionFailed(failure); }, Qt::QueuedConnection);
        return;
    }
    m_application.AddToRecentFiles(request.path);
}
