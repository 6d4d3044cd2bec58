// The Selection/Drawing Tools toolbar: the selection tool, the Draw
// drop-down that shows the draw tool chosen last (its menu offers all
// three), the grab and paint tools and the grid switches.
#include "app/CMainFrame.h"
#include "app/MenuCommandIds.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

void CMainFrame::InstallDrawToolButtons()
{
    QToolBar* bar = ToolBar("Selection/Drawing Tools");
    if (bar == nullptr) return;
    auto* menu = new QMenu(bar);
    menu->setObjectName(QString::fromLatin1(kDrawToolsMenu));
    for (const std::uint32_t id : {ID_EDIT_BUTTON_DRAW_TOOL, ID_EDIT_POPUP_DRAW_TOOL, ID_EDIT_LIST_BOX_DRAW_TOOL})
        if (QAction* a = Command(id)) menu->addAction(a);
    if (QAction* a = Command(ID_EDIT_SELECTION_TOOL)) bar->addAction(a);
    if (QAction* a = Command(ID_EDIT_BUTTON_DRAW_TOOL)) {
        bar->addAction(a);
        AttachDrawToolsMenu(a);
    }
    for (const std::uint32_t id : {ID_EDIT_GRAB_PROPERTIES_TOOL, ID_EDIT_PAINT_PROPERTIES_TOOL})
        if (QAction* a = Command(id)) bar->addAction(a);
    bar->addSeparator();
    for (const std::uint32_t id : {ID_EDIT_SHOW_GRID, ID_EDIT_SNAP_TO_GRID})
        if (QAction* a = Command(id)) bar->addAction(a);
}

void CMainFrame::AttachDrawToolsMenu(QAction* shown)
{
    QToolBar* bar = ToolBar("Selection/Drawing Tools");
    if (bar == nullptr || shown == nullptr) return;
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(shown));
    if (button == nullptr) return;
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(bar->findChild<QMenu*>(QString::fromLatin1(kDrawToolsMenu)));
}
