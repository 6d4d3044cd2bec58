/*
 * Runs a screen colour pick as a small state machine on top of a checkable push button.
 * StartGrab() takes the mouse and the keyboard focus, the mouse handlers keep m_held in step with
 * the left button, and Pick() turns a pointer position into a colour through the replaceable
 * m_source. StopGrab() is the single way back to the idle state and is reached from the keys and
 * from losing the focus.
 */
#include "ui/properties/colour/CGrabColorButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

std::optional<std::uint32_t> ReadScreenPixel(const QPoint& global)
{
    // No screen lies under a point in a gap between monitors; the caller then gets no colour.
    QScreen* screen = QGuiApplication::screenAt(global);
    if (screen == nullptr) return std::nullopt;
    // grabWindow(0, ...) counts from the screen's own corner: global x 2000 on a screen that
    // starts at 1920 is local x 80.
    const QPoint local = global - screen->geometry().topLeft();
    const QPixmap pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1);
    if (pixel.isNull()) return std::nullopt;
    return pixel.toImage().pixel(0, 0) & 0xFFFFFFu;
}

QIcon GrabIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(3, 3, 9, 9);
    painter.drawLine(7, 0, 7, 5);
    painter.drawLine(7, 10, 7, 15);
    painter.drawLine(0, 7, 5, 7);
    painter.drawLine(10, 7, 15, 7);
    return QIcon(pixmap);
}

}  // namespace

CGrabColorButton::CGrabColorButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setIcon(GrabIcon());
    if (ScreenGrabSupported()) {
        m_source = ReadScreenPixel;
    } else {
        setEnabled(false);
        setToolTip(QString::fromLatin1(kUnsupportedTip));
    }
}

bool CGrabColorButton::ScreenGrabSupported() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void CGrabColorButton::SetPixelSource(PixelSource source)
{
    m_source = std::move(source);
    // An empty reader disables the button, and StartGrab() refuses to start without one.
    setEnabled(static_cast<bool>(m_source));
    setToolTip(QString());
}

void CGrabColorButton::StartGrab(QWidget* target)
{
    if (m_grabbing || target == nullptr || !m_source) return;
    m_target = target;
    m_grabbing = true;
    m_held = false;
    setChecked(true);
    // The focus brings Esc and Enter here and lets focusOutEvent() end the grab.
    setFocus(Qt::OtherFocusReason);
    grabMouse();
}

void CGrabColorButton::StopGrab()
{
    // Makes repeated calls harmless, such as the one from focusOutEvent() when no grab is running.
    // The flag is cleared before the mouse is released, so a nested call returns here too.
    if (!m_grabbing) return;
    m_grabbing = false;
    m_held = false;
    m_target = nullptr;
    releaseMouse();
    setChecked(false);
}

void CGrabColorButton::Pick(const QPoint& point)
{
    // Points over the button itself are not picked, so a press on it stays an ordinary click.
    if (!m_held || rect().contains(point) || !m_source) return;
    const std::optional<std::uint32_t> pixel = m_source(mapToGlobal(point));
    if (pixel) emit colorGrabbed(0xFF000000u | (*pixel & 0xFFFFFFu));
}

void CGrabColorButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_grabbing && event->button() == Qt::LeftButton) m_held = true;
    if (rect().contains(point))
        QPushButton::mousePressEvent(event);
    else
        event->accept();
    Pick(point);
}

void CGrabColorButton::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    Pick(event->position().toPoint());
}

void CGrabColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_grabbing && event->button() == Qt::LeftButton) m_held = false;
    if (rect().contains(event->position().toPoint()))
        QPushButton::mouseReleaseEvent(event);
    else
        event->accept();
}

void CGrabColorButton::keyPressEvent(QKeyEvent* event)
{
    if (m_grabbing) {
        const int key = event->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Copied first because StopGrab() clears m_target. The QPointer turns null if the
            // target has been destroyed, and then nothing is confirmed.
            QPointer<QWidget> target = m_target;
            StopGrab();
            // Queued, so receivers run from the event loop after this key handler has returned,
            // with the grab already over.
            if (key != Qt::Key_Escape && target) QMetaObject::invokeMethod(this, &CGrabColorButton::grabConfirmed, Qt::QueuedConnection);
            event->accept();
            return;
        }
    }
    QPushButton::keyPressEvent(event);
}

void CGrabColorButton::focusOutEvent(QFocusEvent* event)
{
    StopGrab();
    QPushButton::focusOutEvent(event);
}
