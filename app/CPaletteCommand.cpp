// Panel > Edit Palettes... and the colour dialog's "Edit Palette...": the
// palette editor for one panel, over the main window or over the colour
// dialog, whose palette page then follows the editor's changes.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "ui/properties/colour/CPaletteColorPage.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/palette/CPaletteDialog.h"
#include "ui/viewctl/CViewController.h"

#include <QPointer>

void CMainFrame::ShowPaletteEditor()
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr) return;
    const std::int32_t panelId = vc->GetSelectionSummary(false).panelId;
    if (panelId < 1) return;
    RunPaletteEditor(this, panelId, 1);
    OnUpdateFrameTitle();
    UpdateCommandStates();
}

void CMainFrame::RunPaletteEditor(QWidget* parent, std::int32_t panelId, int entry)
{
    CViewController* vc = m_application.GetViewController();
    if (vc == nullptr || m_application.GetDocManager() == nullptr || panelId < 1) return;
    CPaletteEditorServices services;
    services.docManager = m_application.GetDocManager();
    services.viewController = vc;
    services.prompt = m_application.UiPrompt();
    services.pasteKind = [] { return CRavlin5::GetClipboardPasteKind(); };
    CPaletteDialog editor(panelId, services, parent != nullptr ? parent : this);
    editor.SetEntryNumber(entry);
    for (QWidget* w = parent; w != nullptr; w = w->parentWidget()) {
        if (auto* colour = qobject_cast<Ravlin5::CQ8ColorDialog*>(w)) {
            connect(
                &editor, &CPaletteDialog::PaletteEntryChanged, colour, &Ravlin5::CQ8ColorDialog::OnPaletteEntryChanged);
            connect(&editor, &CPaletteDialog::ActivePaletteChanged, colour,
                &Ravlin5::CQ8ColorDialog::OnActivePaletteChanged);
            break;
        }
    }
    (void)editor.DoModal();
}

void CMainFrame::InstallPaletteEditorOpener()
{
    // The opener of the newest main window; when that window goes, "Edit
    // Palette..." has no editor to open any more.
    static int newest = 0;
    const int mine = ++newest;
    QPointer<CMainFrame> frame(this);
    Ravlin5::CPaletteColorPage::SetPaletteEditorOpener([frame](QWidget* parent, std::int32_t panelId, int entry) {
        if (!frame.isNull()) frame->RunPaletteEditor(parent, panelId, entry);
    });
    connect(this, &QObject::destroyed, [mine] {
        if (mine == newest) Ravlin5::CPaletteColorPage::SetPaletteEditorOpener(nullptr);
    });
}
