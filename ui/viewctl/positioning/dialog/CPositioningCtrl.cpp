#include "ui/viewctl/positioning/dialog/CPositioningCtrl.h"

#include "ui/viewctl/positioning/CPositioningState.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

CPositioningCtrl::CPositioningCtrl(const CPositioningView::Services& services, CPositioningState* state,
                                   QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_view(services, [this](CPositioningView::Report r, const CPositioningView::EditRecord& record,
                              const std::vector<std::int32_t>&) { emit report(static_cast<int>(r), record); })
{
    setObjectName(QStringLiteral("PositioningCtrl"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

HRESULT CPositioningCtrl::Load()
{
    const HRESULT hr = m_state != nullptr ? m_view.LoadContent(m_state) : E_INVALIDARG;
    resize(sizeHint());
    Refresh();
    return hr;
}

QSize CPositioningCtrl::sizeHint() const { return QSize(std::max(m_view.ViewWidth(), 1), std::max(m_view.ViewHeight(), 1)); }

void CPositioningCtrl::Refresh()
{
    // The picture reads the view's own pixels (kept by the view until its
    // next redraw), in the surface's byte order: nothing is copied or
    // converted on the way to the window.
    const std::vector<std::uint8_t>& pixels = m_view.Render();
    if (pixels.empty()) {
        m_picture = QImage();
    } else {
        m_picture = QImage(pixels.data(), m_view.ViewWidth(), m_view.ViewHeight(), m_view.ViewWidth() * 3,
                           QImage::Format_BGR888);
    }
    update();
}

void CPositioningCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    p.drawImage(0, 0, m_picture);
    const std::uint32_t o = m_state != nullptr ? m_state->OutlineColour() : 0xFF000000u;
    const QColor outline((o >> 16) & 0xFF, (o >> 8) & 0xFF, o & 0xFF);
    for (std::int32_t id : m_view.DrawingOrder()) {
        const CPositioningView::Frame* f = m_view.FindFrame(id);
        QRect r(f->left, f->top, f->width, f->height);
        if (f->id == m_drag) r.translate(m_dragNow - m_dragStart);
        p.setPen(QPen(outline, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (f->selected) {
            // Handles at the corners and the middles of the sides.
            for (const QPoint& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(),
                                    QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                                    QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())})
                p.fillRect(QRect(c.x() - 2, c.y() - 2, 5, 5), outline);
        }
    }
}

void CPositioningCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const std::int32_t id = m_view.HitTest(at.x(), at.y());
    const bool add = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (id > 1) {
        const CPositioningView::Frame* f = m_view.FindFrame(id);
        if (!f->selected || add) m_view.SelectItems({id}, add);
        m_drag = id;
        m_dragStart = m_dragNow = at;
        m_frameStart = QPoint(f->left, f->top);
    } else if (id == 1 || !add) {
        m_view.ClearSelection();
    }
    update();
}

void CPositioningCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_view.PointerAt(at.x(), at.y());
    if (m_drag != 0) {
        m_dragNow = at;
        update();
    }
}

void CPositioningCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == 0) return;
    const QPoint delta = event->position().toPoint() - m_dragStart;
    const std::int32_t id = m_drag;
    m_drag = 0;
    if (delta != QPoint(0, 0)) m_view.MoveByUser(id, m_frameStart.x() + delta.x(), m_frameStart.y() + delta.y());
    Refresh();
}

void CPositioningCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    auto* area = qobject_cast<QScrollArea*>(parentWidget() != nullptr ? parentWidget()->parentWidget() : nullptr);
    QScrollBar* h = area != nullptr ? area->horizontalScrollBar() : nullptr;
    QScrollBar* v = area != nullptr ? area->verticalScrollBar() : nullptr;
    const auto scroll = [](QScrollBar* bar, QAbstractSlider::SliderAction action) {
        if (bar != nullptr) bar->triggerAction(action);
    };
    struct Arrow {
        int key;
        std::int32_t direction;
        bool horizontal;
        QAbstractSlider::SliderAction line, page;
    };
    static const Arrow kArrows[] = {
        {Qt::Key_Left, 4, true, QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_Up, 1, false, QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_Right, 2, true, QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Down, 3, false, QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd},
    };
    for (const Arrow& a : kArrows)
        if (event->key() == a.key) {
            QScrollBar* bar = a.horizontal ? h : v;
            if (ctrl) scroll(bar, a.page);
            else if (shift) scroll(bar, a.line);
            else Nudge(a.direction, 1);
            return;
        }
    switch (event->key()) {
    case Qt::Key_PageUp: scroll(v, ctrl ? QAbstractSlider::SliderToMinimum : QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: scroll(v, ctrl ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_Home:
        scroll(h, QAbstractSlider::SliderToMinimum);
        if (ctrl) scroll(v, QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        scroll(h, QAbstractSlider::SliderToMaximum);
        if (ctrl) scroll(v, QAbstractSlider::SliderToMaximum);
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void CPositioningCtrl::Nudge(std::int32_t direction, std::int32_t step)
{
    const std::vector<std::int32_t> ids = GetSelectedItems();
    if (ids.empty()) return;
    m_view.Nudge(direction, step, ids);
    Refresh();
}

void CPositioningCtrl::ApplyJustification(std::int32_t anchor)
{
    const std::vector<std::int32_t> ids = GetSelectedItems();
    if (ids.empty()) return;
    m_view.ApplyJustification(anchor, ids);
    Refresh();
}

void CPositioningCtrl::BringToFront()
{
    const std::vector<std::int32_t> ids = GetSelectedItems();
    if (ids.size() == 1 && m_view.BringToFront(ids.front())) update();
}

void CPositioningCtrl::SendToBack()
{
    const std::vector<std::int32_t> ids = GetSelectedItems();
    if (ids.size() == 1 && m_view.SendToBack(ids.front())) update();
}

void CPositioningCtrl::SelectItem(std::int32_t kind, std::int32_t entry)
{
    if (kind == CPositioningView::kText) m_view.SelectItems({CPositioningView::kText}, false);
    else if (kind == CPositioningView::kBitmap) m_view.SelectItems({CPositioningView::BitmapId(entry)}, false);
    update();
}
