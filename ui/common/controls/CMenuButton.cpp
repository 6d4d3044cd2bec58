/*
 * Opens a popup menu from a left press, Space or Down, all through DropMenu. It runs the menu to
 * its end, stores the chosen id and only then emits clicked, so a handler can read the choice with
 * GetChosenCommand.
 */
#include "ui/common/controls/CMenuButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

CMenuButton::CMenuButton(QWidget* parent) : QPushButton(parent) {}

void CMenuButton::SetOpensSideways(bool sideways)
{
    m_sideways = sideways;
    update();
}

void CMenuButton::PaintArrow(QPainter& painter, const QRect& area, Arrow arrow, const QColor& colour)
{
    const QPoint c = area.center();
    // Half of 7 is 3, so the down arrow runs from x - 3 to x + 3 and from y - 1 to y + 2 around
    // the centre.
    const int h = kArrowWidth / 2;
    QPolygon triangle;
    switch (arrow) {
    case Arrow::Down: triangle << QPoint(c.x() - h, c.y() - 1) << QPoint(c.x() + h, c.y() - 1) << QPoint(c.x(), c.y() + h - 1); break;
    case Arrow::Up: triangle << QPoint(c.x() - h, c.y() + 1) << QPoint(c.x() + h, c.y() + 1) << QPoint(c.x(), c.y() - h + 1); break;
    case Arrow::Right: triangle << QPoint(c.x() - 1, c.y() - h) << QPoint(c.x() - 1, c.y() + h) << QPoint(c.x() + h - 1, c.y()); break;
    }
    painter.save();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
    painter.restore();
}

void CMenuButton::DrawArrow(QPainter& painter)
{
    const QRect r = rect();
    // On a button 100 wide right() is 99, so the arrow area covers 86 to 92 and leaves 7 pixels
    // beside it.
    const QRect area(r.right() - kArrowWidth - 6, r.top(), kArrowWidth, r.height());
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    PaintArrow(painter, area, m_sideways ? Arrow::Right : Arrow::Down, colour);
}

void CMenuButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    DrawArrow(painter);
}

void CMenuButton::DropMenu()
{
    // exec runs its own event loop, so a further key or press can arrive here while the menu is
    // open; m_showing turns it away.
    if (m_menu == nullptr || m_showing) return;
    const QPoint at = mapToGlobal(m_sideways ? rect().topRight() : rect().bottomLeft());
    m_showing = true;
    m_chosen = 0;
    setDown(true);
    // Paints the pressed look at once, before exec blocks.
    repaint();
    QAction* action = m_menu->exec(at);
    // Dismissal gives a null action. An action whose data is missing or 0 counts as no choice too,
    // so command ids must not be 0.
    m_chosen = action != nullptr ? action->data().toInt() : 0;
    // The button may have gone while the menu was open.
    m_showing = false;
    setDown(false);
    repaint();
    if (m_chosen != 0) emit clicked(false);
}

void CMenuButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Down) {
        DropMenu();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CMenuButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The menu opens on the press, and the base class does not see it, so it starts no click
    // tracking of its own.
    DropMenu();
}

void CMenuButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The menu answers through DropMenu; a release is never a click of its own.
    event->accept();
}
