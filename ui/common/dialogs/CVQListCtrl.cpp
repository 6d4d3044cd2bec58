#include "ui/common/dialogs/CVQListCtrl.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

namespace Ravlin5 {

CVQListCtrl::CVQListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The stretched column has the width its owner gives it.
    header()->setStretchLastSection(false);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { AdjustStretchedColumn(); },
            Qt::QueuedConnection);
}

void CVQListCtrl::SetStretchedColumn(int column, int fullWidth)
{
    m_column = column;
    m_fullWidth = fullWidth;
    m_adjusted = false;
    setColumnWidth(m_column, m_fullWidth);
    AdjustStretchedColumn();
}

void CVQListCtrl::AdjustStretchedColumn()
{
    if (m_fullWidth <= 0 || m_column < 0 || m_column >= columnCount()) return;
    const bool bar = verticalScrollBar()->maximum() > verticalScrollBar()->minimum() &&
                     verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    if (bar && !m_adjusted) {
        const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        setColumnWidth(m_column, std::max(m_fullWidth - barWidth, 0));
        m_adjusted = true;
    } else if (!bar && m_adjusted) {
        setColumnWidth(m_column, m_fullWidth);
        m_adjusted = false;
    }
}

void CVQListCtrl::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    AdjustStretchedColumn();
}

void CVQListCtrl::updateGeometries()
{
    QTreeWidget::updateGeometries();
    AdjustStretchedColumn();
}

}  // namespace Ravlin5
