#include "ui/common/controls/COutputBar.h"

#include <QListWidget>
#include <QTabWidget>

namespace Ravlin5 {

COutputBar::COutputBar(QWidget* parent) : CVQDockingControlBar(QStringLiteral("Output"), parent)
{
    setObjectName(QStringLiteral("OutputBar"));
}

bool COutputBar::Create()
{
    if (m_tabs != nullptr) return true;
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);  // the flat style
    for (int i = 0; i < kLists; ++i) {
        auto* list = new QListWidget(m_tabs);
        list->setObjectName(QStringLiteral("Output%1").arg(i + 1));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setResizeMode(QListView::Adjust);  // arranged again as the pane is sized
        m_tabs->addTab(list, QStringLiteral("Output %1").arg(i + 1));
        m_lists[i] = list;
    }
    // The tab window fills the pane as it is sized.
    setWidget(m_tabs);
    return true;
}

QListWidget* COutputBar::List(int index) const
{
    return index >= 0 && index < kLists ? m_lists[index] : nullptr;
}

}  // namespace Ravlin5
