/*
 * Draws a glyph button and keeps its own press and hover flags beside the state of
 * QAbstractButton. The mouse, focus and enable handlers change the flags and repaint; paintEvent
 * then passes the rectangle through DrawFrame, which shrinks it, to DrawContent. The events still
 * go on to the base class, which supplies isDown() and clicked(). Messages are queued, so their
 * receiver does not run inside a mouse handler.
 */
#include "ui/properties/grid/CPropertyButton.h"

#include "ui/properties/grid/SystemColours.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

// One raised or sunken line along the rectangle's edge: the first colour
// on the top and left, the second on the bottom and right.
void DrawEdge(QPainter& p, const QRect& r, COLORREF topLeft, COLORREF bottomRight)
{
    if (r.width() <= 0 || r.height() <= 0) return;
    const QColor tl = ToQColor(topLeft), br = ToQColor(bottomRight);
    // The top and left lines stop one pixel short, leaving the top right and bottom left corners
    // to the second colour: in a rectangle 10 wide the top line covers x 0 to 8 and the right line
    // x 9.
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), tl);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), tl);
    p.fillRect(QRect(r.left() + r.width() - 1, r.top(), 1, r.height()), br);
    p.fillRect(QRect(r.left(), r.top() + r.height() - 1, r.width(), 1), br);
}

}  // namespace

CPropertyButton::CPropertyButton(QWidget* parent) : QAbstractButton(parent)
{
    m_background = GetSysColor(COLOR_BTNFACE);
    // The drawing fills every pixel, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, move events would come only while a mouse button is held.
    setMouseTracking(true);
}

CPropertyButton::~CPropertyButton() { ResetImage(); }

void CPropertyButton::SetGlyph(int glyph)
{
    ResetImage();
    m_glyph = glyph;
    update();
}

void CPropertyButton::SetBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}

void CPropertyButton::ResetImage() {}

void CPropertyButton::DrawFrame(QPainter& p, QRect& rect, bool selected)
{
    // No line is drawn, but the same 2 pixels come off each side, so the glyph sits where it does
    // under the other styles.
    if (m_borderStyle == kBorderNone) {
        rect.adjust(2, 2, -2, -2);
        return;
    }
    if ((m_pressedLook && m_hover) || selected) {
        DrawEdge(p, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (m_borderStyle != kBorderFlat)
            DrawEdge(p, rect.adjusted(1, 1, -1, -1), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        rect.adjust(2, 2, -2, -2);
        // Only the left and top edges move, so the content narrows and a glyph centred in it
        // shifts by half the offset: 2 moves it 1 pixel. The dots do not move down, since they are
        // placed from the bottom edge.
        rect.setLeft(rect.left() + m_pressedDx);
        rect.setTop(rect.top() + m_pressedDy);
        return;
    }
    // When not pressed, kBorderFlat has no line until the mouse is over it and then one,
    // kBorderHover goes from one line to two, and kBorderRaised has two throughout.
    if (m_borderStyle != kBorderFlat || m_hover) {
        DrawEdge(p, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        if (m_borderStyle == kBorderRaised || (m_borderStyle == kBorderHover && m_hover))
            DrawEdge(p, rect.adjusted(1, 1, -1, -1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    rect.adjust(2, 2, -2, -2);
}

void CPropertyButton::DrawContent(QPainter& p, const QRect& content, bool /*selected*/)
{
    int gw = 0, gh = 0;
    switch (m_glyph) {
    case kGlyphDots: gw = 9; gh = 2; break;
    case kGlyphUp:
    case kGlyphDown: gw = 9; gh = 5; break;
    case kGlyphUpSmall:
    case kGlyphDownSmall: gw = 7; gh = 4; break;
    default: return;
    }
    const int x = content.left() + (content.width() - gw) / 2;
    const int y = content.top() + (content.height() - gh) / 2;
    const QColor black(0, 0, 0);
    if (m_glyph == kGlyphDots) {
        // Two pixels high, just above the content's bottom line.
        const int bottom = content.top() + content.height() - 1;
        for (int dx : {0, 4, 8}) p.fillRect(QRect(x + dx, bottom - 2, 1, 2), black);
        return;
    }
    QPolygon triangle;
    switch (m_glyph) {
    case kGlyphUp: triangle << QPoint(x, y + 4) << QPoint(x + 4, y) << QPoint(x + 8, y + 4); break;
    case kGlyphDown: triangle << QPoint(x, y + 1) << QPoint(x + 4, y + 5) << QPoint(x + 8, y + 1); break;
    case kGlyphUpSmall: triangle << QPoint(x, y + 3) << QPoint(x + 3, y) << QPoint(x + 6, y + 3); break;
    default: triangle << QPoint(x, y) << QPoint(x + 3, y + 3) << QPoint(x + 6, y); break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The outline counts towards the size: a triangle from x to x + 8 with a pen 1 wide covers 9
    // pixels, the width used for centring.
    p.setPen(QPen(black, 1));
    p.setBrush(black);
    p.drawPolygon(triangle);
    p.restore();
}

void CPropertyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, ToQColor(m_background));
    const bool selected = isDown();
    DrawFrame(p, r, selected);
    DrawContent(p, r, selected);
}

void CPropertyButton::Post(std::uint32_t message)
{
    // Delivered from the event loop, and dropped when the button is gone.
    QMetaObject::invokeMethod(
        this, [this, message] { emit ButtonMessage(message, m_controlId); }, Qt::QueuedConnection);
}

void CPropertyButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    m_pressedLook = m_leftDown = m_hover = true;
    m_captured = true;  // the press holds the mouse until the release
    Repaint();
    QAbstractButton::mousePressEvent(event);
    Post(kPressedMessage);
}

void CPropertyButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    m_pressedLook = m_leftDown = m_hover = false;
    Repaint();
    // The click goes out from here (only for a release on the button).
    QAbstractButton::mouseReleaseEvent(event);
    m_captured = false;
    // clicked() goes out during the base call above, so it reaches a directly connected receiver
    // before this queued message.
    Post(kReleasedMessage);
}

void CPropertyButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mouseDoubleClickEvent(event);
        return;
    }
    m_pressedLook = m_leftDown = m_hover = true;
    m_captured = true;
    Repaint();
    // Pushed again, so that the release after the double click clicks too.
    QAbstractButton::mousePressEvent(event);
    // Qt sends the double click in place of a second press, so the receiver gets a release and
    // then a new press, in that order.
    Post(kReleasedMessage);
    Post(kPressedMessage);
}

void CPropertyButton::TrackMouse(bool inside, bool leftHeld)
{
    m_mouseInside = false;
    // The raised border looks the same with or without hover, so nothing more is tracked unless
    // the left button is held, and m_mouseInside stays false.
    if (!leftHeld && m_borderStyle == kBorderRaised) return;
    const bool hover = m_hover, pressed = m_pressedLook;
    bool repaintNow = false;
    if (inside) {
        m_mouseInside = m_hover = true;
        // Dragging back onto the button restores the pressed look only when the press began here;
        // otherwise m_leftDown is false.
        if (leftHeld && m_leftDown) m_pressedLook = true;
        if (!leftHeld && !m_captured) {
            m_captured = true;  // hover is tracked until the mouse leaves
            repaintNow = true;
        }
    }
    else {
        // Dragging off with the left button held ends the pressed look but keeps m_hover; hover
        // ends when the mouse leaves with that button up.
        if (leftHeld) m_pressedLook = false;
        else m_hover = false;
        if (m_captured && QGuiApplication::mouseButtons() == Qt::NoButton) {
            m_captured = false;
            repaintNow = true;
        }
    }
    // Moves arrive in quick succession and Repaint draws at once, so it runs only when the look or
    // the capture has changed.
    if (repaintNow || hover != m_hover || pressed != m_pressedLook) Repaint();
}

void CPropertyButton::mouseMoveEvent(QMouseEvent* event)
{
    TrackMouse(rect().contains(event->position().toPoint()), (event->buttons() & Qt::LeftButton) != 0);
    QAbstractButton::mouseMoveEvent(event);
}

void CPropertyButton::enterEvent(QEnterEvent* event)
{
    TrackMouse(true, (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0);
    QAbstractButton::enterEvent(event);
}

void CPropertyButton::leaveEvent(QEvent* event)
{
    TrackMouse(false, (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0);
    QAbstractButton::leaveEvent(event);
}

void CPropertyButton::focusOutEvent(QFocusEvent* event)
{
    m_captured = false;
    // Losing the focus ends the press without a message; kReleasedMessage is posted only by the
    // release and double click handlers.
    m_pressedLook = m_leftDown = m_hover = m_mouseInside = false;
    Repaint();
    QAbstractButton::focusOutEvent(event);
}

void CPropertyButton::changeEvent(QEvent* event)
{
    // A disabled widget is sent no mouse events, so the release that would clear these flags might
    // not come.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_pressedLook = m_leftDown = m_hover = false;
        m_captured = false;
        update();
    }
    QAbstractButton::changeEvent(event);
}
