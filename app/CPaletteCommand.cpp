// Panel > Edit Palettes...: the palette editor for the panel of the
// current selection, over the main window.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "ui/properties/palette/CPaletteDialog.h"
#include "ui/viewctl/CViewController.h"

void CMainFrame::ShowPaletteEditor()
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr || m_application.GetDocManager() == nullptr) return;
    const std::int32_t panelId = vc->GetSelectionSummary(false).panelId;
    if (panelId < 1) return;
    CPaletteEditorServices services;
    services.docManager = m_application.GetDocManager();
    services.viewController = vc;
    services.prompt = m_application.UiPrompt();
    services.pasteKind = [] { return CRavlin5::GetClipboardPasteKind(); };
    CPaletteDialog editor(panelId, services, this);
    (void)editor.DoModal();
    OnUpdateFrameTitle();
    UpdateCommandStates();
}
