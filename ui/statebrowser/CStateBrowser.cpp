/*
 * Hosts the state list in a dock pane and keeps its layout in step with where the pane sits. Dock
 * signals lead to FollowDocking(), which picks the view mode, while resize events keep the list as
 * large as the widget and show and hide events switch its activity.
 */
#include "ui/statebrowser/CStateBrowser.h"

#include "ui/navigator/ThumbListTypes.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QResizeEvent>
#include <QStyle>

CStateBrowser::CStateBrowser(const CStateListCtrl::Services& services, QDockWidget* pane)
    : QWidget(pane), m_pane(pane), m_list(new CStateListCtrl(services, this))
{
    setObjectName(QStringLiteral("StateBrowser"));
    m_list->Create(TLCS_SHOWSELALWAYS | TLCS_SHOWFOCUSALWAYS | TLCS_ENSUREVISIBLE | TLCS_GRIDLINES |
                       TLCS_LABELSEPARATOR | TLC_WS_VISIBLE,
                   QRect(), this, 1);
    TLCMetrics metrics = m_list->GetMetrics();
    metrics.verticalSpacing = 5;
    metrics.horizontalSpacing = 7;
    m_list->SetMetrics(metrics);
    m_list->m_clrHot = 0x00FFC8C8;  // RGB(200, 200, 255)
    if (m_pane != nullptr) {
        // Both signals are needed: one reports a new dock area, the other a change between docked
        // and floating.
        connect(m_pane, &QDockWidget::dockLocationChanged, this, [this] { FollowDocking(); });
        connect(m_pane, &QDockWidget::topLevelChanged, this, [this] { FollowDocking(); });
    }
    FollowDocking();
}

void CStateBrowser::FollowDocking()
{
    // Rows also serve when there is no pane, its parent is no main window or it has no dock area.
    int mode = TLCV_ROWS;
    if (m_pane != nullptr && !m_pane->isFloating()) {
        auto* frame = qobject_cast<QMainWindow*>(m_pane->parentWidget());
        const Qt::DockWidgetArea area = frame != nullptr ? frame->dockWidgetArea(m_pane) : Qt::NoDockWidgetArea;
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) mode = TLCV_SINGLECOLUMN;
        else if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) mode = TLCV_SINGLEROW;
    }
    // Redrawing is held back so that the new mode and geometry appear together.
    m_list->SetRedraw(false);
    if (m_list->GetViewMode() != mode) m_list->SetViewMode(mode);
    m_list->setGeometry(rect());
    m_list->SetRedraw(true);
}

QSize CStateBrowser::minimumSizeHint() const
{
    const TLCMetrics m = m_list->GetMetrics();
    const int bar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const int side = CStateListCtrl::kMinThumbnailSide;
    // Margin and frame count on both sides, the scroll bar once. With margins of 4, a frame of 2,
    // a side of 48, a bar of 16 and a label of 20, this gives 12 + 48 + 16 = 76 wide and 12 + 48 +
    // 20 + 16 = 96 high.
    return {2 * (m.horizontalMargin + m.frameWidth) + side + bar,
            2 * (m.verticalMargin + m.frameWidth) + side + m_list->GetLabelArea() + bar};
}

void CStateBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_list->SetActive(true);
}

void CStateBrowser::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_list->SetActive(false);
}

void CStateBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_list->setGeometry(QRect(QPoint(0, 0), event->size()));
}
