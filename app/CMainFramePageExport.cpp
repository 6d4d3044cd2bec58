// The main frame's page pictures: Page > Copy Image to Clipboard (33046)
// and Panel > Export Page Images... (33047).
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include "app/CRavlin5.h"
#include "model/core/CUserPrompt.h"
#include "ui/dialogs/CPageExportDialog.h"
#include "ui/pageexport/CPageExport.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>

// Handles the two page picture commands. Copying renders the indicated page and puts it on the
// clipboard at once, whereas exporting gathers the application's services and leaves the work to a
// modal dialog.
void CMainFrame::InstallPageImageCommands()
{
    Handle(ID_PAGE_COPY_IMAGE_TO_CLIPBOARD, [this] { OnCopyImageToClipboard(); });
    Handle(ID_PANEL_EXPORT_PAGE_IMAGES, [this] { OnExportPageImages(); });
}

void CMainFrame::OnCopyImageToClipboard()
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return;
    const CTargID target = vc->GetIndicated(0);
    const std::int32_t panelId = target.PanelID(), pageId = target.PageID();
    // Pages 1 to 1001 pass; 1002, the external buttons' page in the panel type conversion, is
    // refused without a message.
    if (panelId <= 0 || pageId < 1 || pageId > 1001) return;
    HRESULT result = S_OK;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CPageExport exporter(m_application.GetDocManager(), m_application.GetPageViewController(),
                             m_application.GetBorderCache());
        result = exporter.Render(panelId, pageId, true, true, m_application.ShowFunctionCodes(), 100);
        // The copy needs a finished picture, so it runs only after S_OK. Any other result, even a
        // success code such as S_FALSE, skips it and is reported below.
        if (result == S_OK) result = exporter.CopyToClipboard();
        // Restored before the message box, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
    }
    if (result != S_OK)
        ShowResultsMessage("Error copying Page image to the clipboard:\n\n" + GetErrorMessageText(result),
                           MB_OK | MB_ICONERROR);
}

void CMainFrame::OnExportPageImages()
{
    // Export works on the active panel, not on the indicated target the copy uses.
    const std::int32_t panelId = ActivePanelId();
    if (panelId <= 0) return;
    CPageExportDialog::Services services;
    services.docManager = m_application.GetDocManager();
    services.pageViews = m_application.GetPageViewController();
    services.borders = m_application.GetBorderCache();
    services.prompt = m_application.UiPrompt();
    services.settings = &m_application.Settings();
    services.settingsKey = std::string(CRavlin5::kUserKey) + "\\Settings\\Page Export";
    // The callback is set only if the frame has one. It holds its own copy, and the cast requires
    // the returned numbers to match the EAnswer values.
    if (m_pageExportOverwrite)
        services.askOverwrite = [ask = m_pageExportOverwrite](const std::string& file) {
            return static_cast<CPageExportJob::EAnswer>(ask(file));
        };
    CPageExportDialog dialog(panelId, std::move(services), this);
    dialog.exec();
}
