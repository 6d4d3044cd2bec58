// What the main window does when the system around it changes: a new screen
// mode (the panes follow it; a palette display of 256 colours or fewer is
// warned about), fonts installed or removed while the program runs (seen
// when the window becomes active again: the installed-font catalogue and
// the drawing toolbar's font box are rebuilt), and the notice that a
// project's fonts were replaced.
#include "app/CMainFrame.h"

#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/FontNotifications.h"
#include "platform/fonts/FontConfiguration.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr const char* kLowColourDepthText =
    "Ravlin5 requires display to be set to greater than 256 colors.\n"
    "Please restore the color depth to prevent drawing issues.";
constexpr const char* kFontsReplacedText =
    "Ravlin5 has enocuntered one or more instances of a font that is no longer supported. \n"
    "These instances have been replaced with an appropriate replacement font. \n"
    "Please see the ReadMe.txt for more information. ";

}  // namespace

void CMainFrame::InstallSystemChangeWatch()
{
    const auto watch = [this](QScreen* screen) {
        if (screen == nullptr) return;
        const auto changed = [this, screen] { OnDisplayChange(screen->depth()); };
        connect(screen, &QScreen::geometryChanged, this, changed);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        OnDisplayChange(screen->depth());
    });
    // A project load that installed fonts for this program, or replaced
    // retired ones, tells the frame once it has read them.
    SetFontSetChangedNotification([this] { QMetaObject::invokeMethod(this, [this] { OnFontChange(); }, Qt::QueuedConnection); });
    SetFontsReplacedNotification(
        [this] { QMetaObject::invokeMethod(this, [this] { OnFontsReplacedMessage(); }, Qt::QueuedConnection); });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
        if (screen != nullptr) OnDisplayChange(screen->depth());
    });
}

void CMainFrame::UninstallSystemChangeWatch()
{
    SetFontSetChangedNotification({});
    SetFontsReplacedNotification({});
}

void CMainFrame::OnDisplayChange(int bitsPerPixel)
{
    for (std::uint32_t id : {ID_VIEW_WORKSPACE, ID_VIEW_PROPERTIES, ID_VIEW_STATE_MANAGER, ID_VIEW_TRANSFER_STATUS,
                             ID_VIEW_BUTTON_PREVIEW, ID_VIEW_MAGNIFIER}) {
        QDockWidget* pane = Pane(id);
        if (pane == nullptr || pane->widget() == nullptr) continue;
        pane->widget()->updateGeometry();
        pane->widget()->update();
    }
    if (bitsPerPixel > 8) return;
    if (IUiPrompt* prompt = m_application.UiPrompt())
        prompt->ShowMessage(kLowColourDepthText, MB_ICONWARNING, {});
    else
        ShowUserMessage(kLowColourDepthText, MB_ICONWARNING);
}

bool CMainFrame::CheckInstalledFonts()
{
    if (!RefreshProgramFontConfiguration()) return false;
    OnFontChange();
    return true;
}

void CMainFrame::OnFontChange()
{
    CQ7DocManager* dm = m_application.GetDocManager();
    if (dm == nullptr) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dm->BuildSystemFontCatalogue();
    SetFontCatalogue(&dm->SystemFonts());
    QApplication::restoreOverrideCursor();
}

long CMainFrame::OnFontsReplacedMessage()
{
    if (IUiPrompt* prompt = m_application.UiPrompt())
        prompt->ShowMessage(kFontsReplacedText, MB_ICONINFORMATION, {});
    else
        ShowUserMessage(kFontsReplacedText, MB_ICONINFORMATION);
    return 1;
}
