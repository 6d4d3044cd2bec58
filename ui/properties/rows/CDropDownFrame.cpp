/*
 * Paints and tracks the shared popup and its button, and reports to the row through callbacks. A
 * hide runs hideEvent, which calls onClosed unless HideQuietly caused it, so a row closing its own
 * popup gets no call back. Neither widget takes the focus by click or tab.
 */
#include "ui/properties/rows/CDropDownFrame.h"

#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/grid/SystemColours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CDropDownFrame::CDropDownFrame() : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PropertyDropDown"));
    // A click outside closes the drop-down and goes no further, as a
    // combo box's list does.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::NoFocus);
}

void CDropDownFrame::HideQuietly()
{
    if (isHidden()) return;
    // hide() delivers hideEvent before it returns, so the flag needs to be set only around this
    // call.
    m_quiet = true;
    hide();
    m_quiet = false;
}

void CDropDownFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
    // The shadow: the light colour, then the shadow colour one pixel up and left.
    const QRect area = rect().adjusted(3, 2, 0, 0);
    p.fillRect(area, ToQColor(GetSysColor(COLOR_3DLIGHT)));
    p.fillRect(area.translated(-1, -1), ToQColor(GetSysColor(COLOR_BTNSHADOW)));
}

void CDropDownFrame::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (!m_quiet && onClosed) onClosed();
}

void CDropDownFrame::keyPressEvent(QKeyEvent* event)
{
    // A key that onKey declines goes to Qt's default, where Escape closes a popup and so leads to
    // onClosed.
    if (onKey && onKey(event)) return;
    QFrame::keyPressEvent(event);
}

CListButton::CListButton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void CListButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(GetSysColor(m_hot ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE)));
    p.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(ToQColor(GetSysColor(COLOR_BTNTEXT)));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, m_caption);
}

void CListButton::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (inside && !m_hot) {
        m_hot = true;
        m_captured = true;
        // The popup holds the mouse already.
        update();
    }
    else if (!inside && m_hot) {
        m_hot = false;
        m_captured = false;
        update();
    }
}

// The base class is not called, so the button never goes down and emits no clicked signal;
// onRelease is the only notice.
void CListButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void CListButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    m_hot = false;
    m_captured = false;
    update();
    // The callback comes last, after the hot state is reset, because it may close the popup this
    // button sits in.
    if (rect().contains(event->position().toPoint()) && onRelease) onRelease();
}

void CListButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
}

void CListButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (m_hot) {
        m_hot = false;
        m_captured = false;
        update();
    }
}
