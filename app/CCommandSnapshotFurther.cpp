// The parts of the command-state snapshot that the further rule groups
// read: what the program has built, the display-state list, the panes and
// results windows, and the transfer manager.
#include "app/CButtonDisplayBar.h"
#include "app/CCommandStates.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "transfer/CTransferManager.h"
#include "ui/common/controls/CMagnifier.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"
#include "ui/viewctl/CViewController.h"

#include <QComboBox>
#include <QDockWidget>
#include <QToolBar>

void CMainFrame::TakeFurtherSnapshot(CCommandSnapshot* s) const
{
    CCommandSnapshot::Services& sv = s->services;
    // The parts that exist as objects; the editors and dialogs of the
    // other services are not part of this program yet.
    sv.printing = m_application.GetPrinting() != nullptr;
    sv.find = m_application.GetSearchEngine() != nullptr;
    sv.preferences = m_application.GetPreferences() != nullptr;
    sv.propertyPainter = m_application.GetPropertyClipboard() != nullptr;
    sv.propertiesGrabbed = sv.propertyPainter && m_application.GetPropertyClipboard()->IsEmpty() == S_OK;
    sv.pasteControls = true;
    sv.displayStateDialog = true;
    sv.projectProperties = true;
    sv.palettes = true;
    sv.buttonPreview = m_buttonPreview != nullptr;
    // The state commands without a handler of the frame stay disabled.
    sv.stateList = m_stateBrowser != nullptr;
    sv.positioning = true;
    sv.resourceManager = true;
    sv.import = true;
    if (const Ravlin5::CMagnifier* magnifier = Magnifier()) {
        sv.magnifier = true;
        s->magnifierFactor = magnifier->Control()->Factor();
    }
    sv.arrangeTools = true;
    sv.alignmentDialog = true;
    sv.powerAssign = true;
    sv.verifications = true;
    sv.panelTypeConversion = true;
    sv.copyImage = true;
    sv.pageExport = true;
    sv.report = m_application.GetDocManager() != nullptr && m_application.GetDocManager()->ReportWriter() != nullptr;
    sv.help = true;
    sv.customisation = true;
    sv.userToolbars = true;
    for (int i = 0; i < kUserToolBarCount; ++i)
        if (const QToolBar* bar = UserToolBar(i)) {
            s->userToolbarsPresent |= static_cast<std::uint16_t>(1u << i);
            if (!bar->isHidden()) s->userToolbarsVisible |= static_cast<std::uint16_t>(1u << i);
        }
    s->layoutSuspended = m_layoutSuspended;
    sv.subPageSetEditor = true;
    sv.dropGroupEditor = true;
    sv.drawingBar = m_drawingBar != nullptr;
    if (const QToolBar* bar = ToolBar("Drawing tools")) s->showDrawingToolbar = bar->isVisible();
    s->minimised = isMinimized();

    CViewController* vc = m_application.GetViewController();
    CQ7DocManager* dm = m_application.GetDocManager();
    if (vc != nullptr) {
        const CTargID first = vc->GetIndicated(0);
        s->firstIndicatedLevel = first.Level();
        s->firstIndicatedPageId = first.PageID();
        // Read only for the order tools, which need the arrange commands.
        if (sv.arrangeTools && dm != nullptr && first.Level() == 6) {
            const std::int32_t page = first.ItemID() > 0 ? first.ItemID() : first.PageID();
            VARIANT v;
            if (dm->GetProperty(kPropPageButtonCount, &v, first.PanelID(), page, 0, 0, -1, 0) == S_OK)
                s->firstIndicatedButtonCount = v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
        }
        const CViewController::Targets& selection = vc->GetSelection();
        s->firstSelectedLevel = selection.empty() ? 0 : selection.front().Level();
    }
    if (m_buttonDisplayBar != nullptr && m_buttonDisplayBar->Combo() != nullptr) {
        const QComboBox* combo = m_buttonDisplayBar->Combo();
        s->displayComboPresent = true;
        s->displayComboCount = combo->count();
        s->displayComboCurrent = combo->currentIndex();
    }
    const auto visible = [this](std::uint32_t id) {
        const QDockWidget* pane = Pane(id);
        return pane != nullptr && pane->isVisible();
    };
    s->stateManagerVisible = visible(ID_VIEW_STATE_MANAGER);
    s->buttonPreviewVisible = visible(ID_VIEW_BUTTON_PREVIEW);
    s->transferStatusVisible = visible(ID_VIEW_TRANSFER_STATUS);
    s->resultsWindowOpen = m_resultsSlots.IsOccupied(EResultsSlot::Results);
    s->pasteControlsWindowOpen = m_resultsSlots.IsOccupied(EResultsSlot::PasteControls);
    s->powerAssignWindowOpen = m_resultsSlots.IsOccupied(EResultsSlot::PowerAssign);
    s->findWindowOpen =
        m_resultsSlots.IsOccupied(EResultsSlot::Find) || m_resultsSlots.IsOccupied(EResultsSlot::FindReplace);
    TakeTransferSnapshot(s);
}
