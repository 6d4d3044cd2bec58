/*
 * Builds the pane from two trees that receive the same services, and so work with one navigator
 * and view controller. The trees are children of the tab widget, which deletes them with the pane.
 */
#include "ui/navigator/tree/CWorkspaceBar.h"

#include "ui/common/CContextHelp.h"
#include "ui/navigator/tree/CChannelMapTree.h"
#include "ui/navigator/tree/CPageTreeCtrl.h"

#include <QTabWidget>
#include <QVBoxLayout>

CWorkspaceBar::CWorkspaceBar(const CProjectTreeCtrl::Services& services, QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("Workspace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    m_pages = new CPageTreeCtrl(services, m_tabs);
    m_maps = new CChannelMapTree(services, m_tabs);
    m_tabs->addTab(m_pages, QStringLiteral("Pages"));
    m_tabs->addTab(m_maps, QStringLiteral("Function Maps"));
    // F1 over the pane and its trees asks for the pane's help topic.
    new CContextHelp(this, kHelpId);
}

// Repaints by scheduling updates, so painting happens later in the event loop; the tree on the
// hidden tab is left out.
void CWorkspaceBar::Repaint()
{
    update();
    m_tabs->update();
    if (QWidget* current = m_tabs->currentWidget()) current->update();
}
