// The "Button Preview" pane of the main frame and its commands: the Button
// menu's "Preview" items and the pane's context menu while the preview holds
// the command focus.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/preview/pane/CButtonPreview.h"
#include "ui/viewctl/preview/pane/CButtonPreviewWnd.h"
#include "ui/viewctl/preview/pane/CPreviewSoundPlayer.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QPalette>

// The frame owns the sound player and the services carry only a raw pointer to it, so the player
// is made before the services are filled and must last as long as the pane uses it. The pane gets
// its managers as plain pointers read once, here.
QWidget* CMainFrame::CreateButtonPreviewBar(QDockWidget* pane)
{
    m_previewSound = std::make_unique<CPreviewSoundPlayer>();
    CButtonPreviewCtrl::Services services;
    services.viewController = m_application.GetViewController();
    services.docManager = m_application.GetDocManager();
    services.pageViews = m_application.GetPageViewController();
    services.borderCache = m_application.GetBorderCache();
    services.settings = &m_application.Settings();
    services.settingsKey = std::string(CRavlin5::kUserKey) + "\\Button Preview";
    services.sound = m_previewSound.get();
    // QRgb holds alpha in its top byte. The mask drops it, so opaque white 0xFFFFFFFF becomes
    // 0x00FFFFFF.
    services.windowColour = QApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFFu;
    // Preferences are looked up on each call. Without them the three outputs stay untouched, so
    // the caller must set defaults first.
    services.checkerboard = [this](std::int32_t* size, std::uint32_t* first, std::uint32_t* second) {
        if (const CPreferences* preferences = m_application.GetPreferences())
            preferences->GetCheckerboard(size, first, second);
    };
    m_buttonPreview = new CButtonPreview(services, pane);
    return m_buttonPreview;
}

// Each preview handler tests m_buttonPreview when the command runs, not when it is installed, so
// the commands may be installed before the pane exists and do nothing until then.
void CMainFrame::InstallPreviewCommands()
{
    Handle(ID_BUTTON_PREVIEW_ENABLE_DISABLE, [this] {
        if (m_buttonPreview != nullptr) m_buttonPreview->ToggleEnabled();
    });
    Handle(ID_BUTTON_PREVIEW_SOUND_ON_OFF, [this] {
        if (m_buttonPreview != nullptr) m_buttonPreview->ToggleSound();
    });
    Handle(ID_BUTTON_PREVIEW_PUSH, [this] {
        if (m_buttonPreview != nullptr) m_buttonPreview->TogglePush();
    });
    Handle(ID_IMAGE_TEXT_POSITIONING, [this] { OnImageTextPositioning(); });
}
