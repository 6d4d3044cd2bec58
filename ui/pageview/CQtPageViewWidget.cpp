#include "ui/pageview/CQtPageViewWidget.h"

#include "ui/pageview/CQImageDevice.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <cstring>

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

CQtPageViewWidget::CQtPageViewWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_view != nullptr)
            m_view->OnTimer(m_timerId);
    });
}

CQtPageViewWidget::~CQtPageViewWidget()
{
    m_timer.stop();
    if (m_view != nullptr)
        m_view->SetHost(nullptr);
}

void CQtPageViewWidget::SetView(CFGView* view)
{
    if (m_view != nullptr)
        m_view->SetHost(nullptr);
    m_view = view;
    if (m_view != nullptr) {
        m_view->SetHost(this);
        // COLORREF: red in the low byte.
        const auto colorRef = [](const QColor& c) {
            return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
                   (static_cast<std::uint32_t>(c.blue()) << 16);
        };
        m_view->SetCheckerboard(12, colorRef(palette().color(QPalette::Base)),
                                colorRef(palette().color(QPalette::Button)));
    }
    RequestPaint();
}

void CQtPageViewWidget::RequestPaint(const QRect& area)
{
    if (area.isNull())
        update();
    else
        update(area);
    m_waiting = true;
}

void CQtPageViewWidget::InvalidateClientRect(const RECT& rect, bool erase)
{
    (void)erase;
    const int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
    const int r = std::min(rect.right, width()), b = std::min(rect.bottom, height());
    if (r > l && b > t) {
        RequestPaint(QRect(l, t, r - l, b - t));
    }
    // A repaint erases the inverting outlines.
    if (!m_outlines.empty()) {
        m_outlines.clear();
        m_waiting = true;
    }
}

void CQtPageViewWidget::UpdateNow()
{
    // Before the widget's first paint nothing of it is on the screen, and
    // that paint, which comes with its window's, draws what a paint now
    // would: the request waits for it. (A paint now would paint every
    // waiting widget of the window once, and the window's first paint all
    // of them again.)
    if (!m_painted) {
        update();
        return;
    }
    // As a window's update does, it paints what waits to be painted: with
    // nothing asked for since the last paint, a paint would draw the same
    // pixels again. (The page is activated again when the application
    // becomes active, just after the first paint.)
    if (!m_waiting) return;
    repaint();
}

void CQtPageViewWidget::ResizeWindow(std::int32_t width, std::int32_t height)
{
    move(0, 0);
    resize(std::max(width, 1), std::max(height, 1));
    RequestPaint();
}

void CQtPageViewWidget::ResizeParentFrame(std::int32_t width, std::int32_t height)
{
    QWidget* frame = parentWidget();
    if (frame == nullptr)
        return;
    frame->window()->resize(std::max(width, 1), std::max(height, 1));
    frame->update();
}

// The view's named cursors, drawn once as 32 x 32 pixmaps: a cross for
// drawing (with a frame for popup pages, barred where drawing is not
// allowed), a dropper for grabbing, a drop for painting and four arrows for
// moving. An unknown name does not load.
static QCursor MakeNamedCursor(const std::string& name, bool* known)
{
    *known = true;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const auto outlined = [&p](const auto& draw) {
        p.setPen(QPen(Qt::white, 3));
        draw();
        p.setPen(QPen(Qt::black, 1));
        draw();
    };
    const bool draw = name == "BUTTON_DRAW" || name == "POPUP_DRAW";
    const bool noDraw = name == "BUTTON_NO_DRAW" || name == "POPUP_NO_DRAW";
    if (draw || noDraw) {
        outlined([&p] {
            p.drawLine(16, 4, 16, 28);
            p.drawLine(4, 16, 28, 16);
        });
        if (name.rfind("POPUP", 0) == 0)
            outlined([&p] { p.drawRect(20, 20, 9, 7); });
        if (noDraw) {
            p.setPen(QPen(Qt::red, 2));
            p.drawEllipse(QPoint(24, 8), 6, 6);
            p.drawLine(20, 4, 28, 12);
        }
        return QCursor(pixmap, 16, 16);
    }
    if (name == "GRAB_CURSOR") {
        outlined([&p] {
            p.drawLine(2, 29, 18, 13);
            p.drawEllipse(QPoint(22, 9), 6, 6);
        });
        return QCursor(pixmap, 2, 29);
    }
    if (name == "FILL_CURSOR") {
        outlined([&p] {
            p.drawRect(6, 10, 14, 14);
            p.drawLine(20, 12, 26, 26);
        });
        return QCursor(pixmap, 26, 26);
    }
    if (name == "MOVE_CURSOR") {
        outlined([&p] {
            p.drawLine(16, 2, 16, 30);
            p.drawLine(2, 16, 30, 16);
            p.drawLine(16, 2, 12, 6), p.drawLine(16, 2, 20, 6);
            p.drawLine(16, 30, 12, 26), p.drawLine(16, 30, 20, 26);
            p.drawLine(2, 16, 6, 12), p.drawLine(2, 16, 6, 20);
            p.drawLine(30, 16, 26, 12), p.drawLine(30, 16, 26, 20);
        });
        return QCursor(pixmap, 16, 16);
    }
    *known = false;
    return QCursor();
}

bool CQtPageViewWidget::SetNamedCursor(const std::string& name)
{
    bool known = false;
    const QCursor cursor = MakeNamedCursor(name, &known);
    if (!known)
        return false;
    setCursor(cursor);
    return true;
}

bool CQtPageViewWidget::SetSystemCursor(ECursor kind)
{
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,   Qt::PointingHandCursor, Qt::SizeAllCursor,
                                             Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,  Qt::SizeVerCursor,
                                             Qt::SizeHorCursor,   Qt::WaitCursor};
    const auto index = static_cast<std::size_t>(kind);
    if (index >= std::size(shapes))
        return false;
    setCursor(shapes[index]);
    return true;
}

bool CQtPageViewWidget::IsWaitCursorShowing() const
{
    const QCursor* override = QApplication::overrideCursor();
    return (override != nullptr && override->shape() == Qt::WaitCursor) || cursor().shape() == Qt::WaitCursor;
}

bool CQtPageViewWidget::IsPrimaryButtonDown() const
{
    // A release that reached another window shows only in the application's
    // button state.
    return m_primaryDown && QApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void CQtPageViewWidget::StartTimer(std::int32_t id, std::int32_t milliseconds)
{
    m_timerId = id;
    m_timer.start(milliseconds);
}

void CQtPageViewWidget::StopTimer(std::int32_t id)
{
    if (id == m_timerId)
        m_timer.stop();
}

std::int32_t CQtPageViewWidget::EdgeWidth() const { return style()->pixelMetric(QStyle::PM_DefaultFrameWidth); }
std::int32_t CQtPageViewWidget::EdgeHeight() const { return style()->pixelMetric(QStyle::PM_DefaultFrameWidth); }
std::int32_t CQtPageViewWidget::CaptionHeight() const { return style()->pixelMetric(QStyle::PM_TitleBarHeight); }

void CQtPageViewWidget::DrawOutline(const RECT& rect)
{
    // Drawing the same outline twice erases it, as an inverting one would.
    const auto found = std::find_if(m_outlines.begin(), m_outlines.end(), [&](const RECT& r) { return SameRect(r, rect); });
    if (found != m_outlines.end())
        m_outlines.erase(found);
    else
        m_outlines.push_back(rect);
    RequestPaint();
}

void CQtPageViewWidget::paintEvent(QPaintEvent*)
{
    m_painted = true;
    m_waiting = false;
    QPainter painter(this);
    if (m_view == nullptr || m_view->MainSurface() < 0) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    const int w = m_view->Zoomed(m_view->SurfaceWidth()), h = m_view->Zoomed(m_view->SurfaceHeight());
    // The client area right of and below the surface takes the surround colour.
    const QColor surround(QRgb(0xFF000000u | m_view->GetSurroundColour()));
    if (width() > w)
        painter.fillRect(QRect(w, 0, width() - w, height()), surround);
    if (height() > h)
        painter.fillRect(QRect(0, h, width(), height() - h), surround);
    // Opaque 32-bit pixels: the surface's rows are widened into them at
    // once, and the window's backing store takes them without converting.
    if (m_frame.width() != w || m_frame.height() != h)
        m_frame = QImage(w, h, QImage::Format_RGB32);
    CQImageDevice device(m_frame);
    m_view->OnPaint(&device);
    painter.drawImage(0, 0, m_frame);
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(pen);
    for (const RECT& r : m_outlines)
        painter.drawRect(QRect(r.left, r.top, std::max(r.right - r.left - 1, 0), std::max(r.bottom - r.top - 1, 0)));
}

void CQtPageViewWidget::TakeModifiers(Qt::KeyboardModifiers modifiers)
{
    m_modifiers = (modifiers.testFlag(Qt::ShiftModifier) ? ModShift : 0u) |
                  (modifiers.testFlag(Qt::ControlModifier) ? ModCtrl : 0u) |
                  (modifiers.testFlag(Qt::AltModifier) ? ModAlt : 0u);
}

void CQtPageViewWidget::mousePressEvent(QMouseEvent* event)
{
    TakeModifiers(event->modifiers());
    m_mouse = POINT{static_cast<std::int32_t>(event->position().x()), static_cast<std::int32_t>(event->position().y())};
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        m_primaryDown = true;
        if (m_view != nullptr)
            m_view->OnLButtonDown();
    }
}

void CQtPageViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    TakeModifiers(event->modifiers());
    m_mouse = POINT{static_cast<std::int32_t>(event->position().x()), static_cast<std::int32_t>(event->position().y())};
    if (event->button() == Qt::LeftButton) {
        m_primaryDown = false;
        if (m_view != nullptr)
            m_view->OnLButtonUp();
    }
}

void CQtPageViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    TakeModifiers(event->modifiers());
    m_mouse = POINT{static_cast<std::int32_t>(event->position().x()), static_cast<std::int32_t>(event->position().y())};
    if (m_view != nullptr)
        m_view->OnMouseMove(m_mouse);
}

std::int32_t CQtPageViewWidget::KeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape: return CFGView::KeyEscape;
    case Qt::Key_Left: return CFGView::KeyLeft;
    case Qt::Key_Right: return CFGView::KeyRight;
    case Qt::Key_Up: return CFGView::KeyUp;
    case Qt::Key_Down: return CFGView::KeyDown;
    case Qt::Key_Control: return CFGView::KeyControl;
    case Qt::Key_Alt: return CFGView::KeyAlt;
    case Qt::Key_Shift: return CFGView::KeyShift;
    default: return CFGView::KeyOther;
    }
}

void CQtPageViewWidget::keyPressEvent(QKeyEvent* event)
{
    TakeModifiers(event->modifiers());
    if (m_view == nullptr)
        return QWidget::keyPressEvent(event);
    const std::int32_t key = KeyOf(event->key());
    if (key == CFGView::KeyAlt)
        m_view->OnSysKeyDown(key);
    else if (key != CFGView::KeyOther)
        m_view->OnKeyDown(key, 1);
    else
        QWidget::keyPressEvent(event);
}

void CQtPageViewWidget::keyReleaseEvent(QKeyEvent* event)
{
    TakeModifiers(event->modifiers());
    if (m_view == nullptr)
        return QWidget::keyReleaseEvent(event);
    const std::int32_t key = KeyOf(event->key());
    if (key == CFGView::KeyAlt)
        m_view->OnSysKeyUp(key);
    else
        m_view->OnKeyUp(key);
}
