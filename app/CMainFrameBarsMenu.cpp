// The toolbar context menu: a right click on a toolbar, on a pane's title
// or on the empty page-window area shows the toggles of the toolbars, of
// the panes and of the status bar, "Dock All Floating Windows", the page
// tabs and "Customize...". The entries are the frame's own commands, so
// their check marks and states are those of the View menu.
#include "app/CMainFrame.h"

#include "app/CViewCommands.h"
#include "app/MenuCommandIds.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

namespace {

// 0: a separator.
constexpr std::uint32_t kBarsMenu[] = {
    ID_VIEW_TOOLBAR,
    ID_VIEW_TOOLBARS_TRANSFER_TOOLBAR,
    ID_VIEW_TOOLBARS_VIEW_TOOLBAR,
    ID_VIEW_TOOLBARS_SELECTION_DRAWING_TOOLS,
    ID_VIEW_TOOLBARS_BUTTON_DISPLAY,
    ID_VIEW_TOOLBARS_ZOOM_TOOLBAR,
    ID_VIEW_TOOLBARS_DRAWING_TOOLBAR,
    ID_VIEW_TOOLBARS_ORDER_ASSIST_TOOLBAR,
    ID_VIEW_TOOLBARS_POSITION_ASSIST_TOOLBAR,
    ID_VIEW_TOOLBARS_SIZE_ASSIST_TOOLBAR,
    0,
    ID_VIEW_WORKSPACE,
    ID_VIEW_PROPERTIES,
    ID_VIEW_STATE_MANAGER,
    ID_VIEW_TRANSFER_STATUS,
    ID_VIEW_BUTTON_PREVIEW,
    ID_VIEW_MAGNIFIER,
    ID_VIEW_STATUS_BAR,
    0,
    ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS,
    ID_VIEW_MDI_PAGE_TABS,
    0,
    ID_VIEW_TOOLBARS_CUSTOMIZE,
};

}  // namespace

void CMainFrame::InstallBarsMenu()
{
    // The status bar's toggle, a command of this menu alone.
    auto* status = new QAction(QStringLiteral("&Status Bar"), this);
    status->setData(ID_VIEW_STATUS_BAR);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::triggered, this, [this] { RunCommand(ID_VIEW_STATUS_BAR); });
    m_commands[ID_VIEW_STATUS_BAR] = status;
    Handle(ID_VIEW_STATUS_BAR, [this, status] {
        statusBar()->setVisible(!statusBar()->isVisible());
        status->setChecked(statusBar()->isVisible());
    });
}

QMenu* CMainFrame::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Menu 329"));
    UpdateCommandStates();
    if (m_viewCommands != nullptr) m_viewCommands->UpdateStates();
    if (QAction* status = Command(ID_VIEW_STATUS_BAR)) status->setChecked(statusBar()->isVisible());
    for (std::uint32_t id : kBarsMenu) {
        if (id == 0) {
            menu->addSeparator();
        } else if (QAction* command = Command(id)) {
            menu->addAction(command);
        }
        // The user toolbars that exist, after the frame's own.
        if (id == ID_VIEW_TOOLBARS_SIZE_ASSIST_TOOLBAR)
            for (int i = 0; i < kUserToolBarCount; ++i)
                if (QToolBar* bar = UserToolBar(i))
                    if (QAction* toggle = Command(ID_USER_TOOLBAR_FIRST + static_cast<std::uint32_t>(i))) {
                        toggle->setText(bar->windowTitle());
                        menu->addAction(toggle);
                    }
    }
    return menu;
}

void CMainFrame::ShowBarsMenu(const QPoint& at)
{
    QMenu* menu = createPopupMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}
