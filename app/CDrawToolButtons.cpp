// The Selection/Drawing Tools toolbar: the selection tool, the Draw
// drop-down that shows the draw tool chosen last (its menu offers all
// three), the grab and paint tools and the grid switches.
#include "app/CMainFrame.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr std::uint32_t kSelectionTool = 32829, kButtonDrawTool = 32830, kPopupDrawTool = 33063,
                        kListBoxDrawTool = 33065, kGrabTool = 33057, kPaintTool = 33058, kShowGrid = 33090,
                        kSnapToGrid = 33091;

}  // namespace

void CMainFrame::InstallDrawToolButtons()
{
    QToolBar* bar = ToolBar("Selection/Drawing Tools");
    if (bar == nullptr) return;
    auto* menu = new QMenu(bar);
    menu->setObjectName(QString::fromLatin1(kDrawToolsMenu));
    for (const std::uint32_t id : {kButtonDrawTool, kPopupDrawTool, kListBoxDrawTool})
        if (QAction* a = Command(id)) menu->addAction(a);
    if (QAction* a = Command(kSelectionTool)) bar->addAction(a);
    if (QAction* a = Command(kButtonDrawTool)) {
        bar->addAction(a);
        AttachDrawToolsMenu(a);
    }
    for (const std::uint32_t id : {kGrabTool, kPaintTool})
        if (QAction* a = Command(id)) bar->addAction(a);
    bar->addSeparator();
    for (const std::uint32_t id : {kShowGrid, kSnapToGrid})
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
