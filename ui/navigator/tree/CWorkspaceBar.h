// The content of the "Workspace" docking pane: the project tree on the
// "Pages" tab and the function-map tree on the "Function Maps" tab, tabs at
// the bottom.
#pragma once

#include "ui/navigator/tree/CProjectTreeCtrl.h"

#include <QWidget>

#include <cstdint>

class CChannelMapTree;
class CPageTreeCtrl;
class QTabWidget;

class CWorkspaceBar : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 93;

    CWorkspaceBar(const CProjectTreeCtrl::Services& services, QWidget* parent);

    QTabWidget* Tabs() const { return m_tabs; }
    CPageTreeCtrl* PageTree() const { return m_pages; }
    CChannelMapTree* MapTree() const { return m_maps; }
    // Repaints the bar, its tabs and the tree on the active tab.
    void Repaint();

private:
    QTabWidget* m_tabs;
    CPageTreeCtrl* m_pages;
    CChannelMapTree* m_maps;
};
