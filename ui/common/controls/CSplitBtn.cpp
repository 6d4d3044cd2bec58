/*
 * A push button whose right-hand strip opens a menu, while the rest acts as an ordinary button.
 * Menu items carry a command number as action data; DropMenu runs the menu, stores the chosen
 * number in m_chosen and then emits clicked. The mouse and key handlers reach it through
 * DropFromDropPart, which holds m_dropPressed while the menu is open. That flag also steers the
 * painting: the strip looks sunken and the focus frame is left out.
 */
#include "ui/common/controls/CSplitBtn.h"

#include "ui/common/controls/CMenuButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

CSplitBtn::CSplitBtn(QWidget* parent) : QPushButton(parent), m_menu(new QMenu(this)) {}

CSplitBtn::~CSplitBtn() = default;

QAction* CSplitBtn::FindCommand(int command) const
{
    // Separators are skipped because AddMenuItem stores a command number on them too. The first
    // match wins.
    for (QAction* a : m_menu->actions())
        if (!a->isSeparator() && a->data().toInt() == command) return a;
    return nullptr;
}

// With kByPosition the number is an index that counts separators; without it, it is a command
// number.
QAction* CSplitBtn::ItemOf(int item, unsigned flags) const
{
    if ((flags & kByPosition) == 0) return FindCommand(item);
    const QList<QAction*> actions = m_menu->actions();
    return item >= 0 && item < actions.size() ? actions[item] : nullptr;
}

int CSplitBtn::AddMenuItem(int command, const QString& text, unsigned flags)
{
    QAction* action = (flags & kSeparator) != 0 ? m_menu->addSeparator() : m_menu->addAction(text);
    action->setData(command);
    // Either flag disables the item; a QAction knows no difference between grayed and disabled.
    action->setEnabled((flags & (kGrayed | kDisabled)) == 0);
    if ((flags & kChecked) != 0) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    m_menuUsed |= 1;
    return 1;
}

int CSplitBtn::EnableMenuItem(int command, const QString&, unsigned flags)
{
    QAction* action = ItemOf(command, flags);
    int result = -1;
    if (action != nullptr) {
        // The previous state has to be read before it is changed, as it is the return value; -1
        // means no such item.
        result = action->isEnabled() ? static_cast<int>(kEnabled) : static_cast<int>(kGrayed);
        action->setEnabled((flags & (kGrayed | kDisabled)) == 0);
    }
    m_menuUsed |= result;
    return result;
}

int CSplitBtn::RemoveMenuItem(int item, const QString&, unsigned flags)
{
    QAction* action = ItemOf(item, flags);
    if (action == nullptr) return 0;
    m_menu->removeAction(action);
    // removeAction only takes the action off the menu and does not free it.
    delete action;
    m_menuUsed |= 1;
    return 1;
}

int CSplitBtn::CheckMenuItem(int command, unsigned flags)
{
    QAction* action = ItemOf(command, flags);
    if (action == nullptr) return -1;
    const int previous = action->isChecked() ? static_cast<int>(kChecked) : 0;
    // An action shows and reports a check mark only while it is checkable, so this is set even
    // when the mark is being removed.
    action->setCheckable(true);
    action->setChecked((flags & kChecked) != 0);
    return previous;
}

int CSplitBtn::SetDefaultMenuItem(int item, bool byPosition)
{
    QAction* action = ItemOf(item, byPosition ? kByPosition : 0);
    if (action == nullptr) return 0;
    m_menu->setDefaultAction(action);
    return 1;
}

bool CSplitBtn::HitTestDropPart(const QPoint& point) const
{
    if (m_menuUsed == 0) return false;
    const QRect r = rect();
    // QRect::right() is the last pixel inside, hence the + 1. On a button 100 wide it is 99, and a
    // strip of 20 would start at 80.
    const QRect drop(r.right() - kDropWidth + 1, r.top(), kDropWidth, r.height());
    return drop.contains(point);
}

// Opens the menu and returns only when it has closed. The m_showing check stops a second menu from
// being opened by events that arrive meanwhile.
void CSplitBtn::DropMenu()
{
    if (m_menu == nullptr || m_showing) return;
    const QRect r = rect();
    QPoint at = m_upward ? r.topRight() : m_rightAlign ? r.bottomRight() : r.bottomLeft();
    // The menu is placed by its top left corner, so opening upward means moving up by its full
    // height: a menu 60 high starts 60 pixels above the button. Right alignment applies only to a
    // menu opening downward.
    if (m_upward) at.ry() -= m_menu->sizeHint().height();
    if (!m_upward && m_rightAlign) at.rx() -= m_menu->sizeHint().width();
    if (m_pressedLook) setDown(true);
    m_showing = true;
    m_chosen = 0;
    repaint();
    QAction* action = m_menu->exec(mapToGlobal(at));
    // Closing the menu without a choice gives 0. Command 0 therefore cannot be told from no choice
    // and emits no signal.
    m_chosen = action != nullptr ? action->data().toInt() : 0;
    m_showing = false;
    setDown(false);
    repaint();
    // Comes last, when m_chosen is set and m_showing is cleared, so a handler can read the choice
    // and may even open the menu again.
    if (m_chosen != 0) emit clicked(false);
}

void CSplitBtn::DropFromDropPart()
{
    m_dropPressed = true;
    setFocus(Qt::MouseFocusReason);
    update();
    DropMenu();
    // DropMenu blocks until the menu closes, so the flag covers the whole time it is open unless a
    // key, a press or a loss of focus clears it earlier.
    m_dropPressed = false;
    update();
}

bool CSplitBtn::DrawsFocus() const
{
    if (!isEnabled() || !hasFocus()) return false;
    return !m_dropPressed;
}

QSize CSplitBtn::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // Leaves room for the arrow beside what the plain button needs.
    size.rwidth() += CMenuButton::kArrowWidth;
    return size;
}

QSize CSplitBtn::SizeToContent(bool calculateOnly)
{
    const QSize size = sizeHint();
    if (!calculateOnly) resize(size);
    return size;
}

void CSplitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Keeps the style from drawing its own focus frame around the whole button; DrawFocus draws
    // one that leaves out the strip.
    option.state &= ~QStyle::State_HasFocus;
    const QRect item = rect();
    // Background and border over the whole face, the label left of the arrow.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QStyleOptionButton label = option;
    label.rect = item.adjusted(0, 0, -(CMenuButton::kArrowWidth + 10), 0);
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    const bool bare = text().isEmpty() && icon().isNull();
    // Without text and icon the arrow gets the whole face. Otherwise its area starts one pixel
    // right of the label and ends at the button's edge.
    const QRect arrowArea = bare ? item : QRect(label.rect.right() + 1, item.top(), item.right() - label.rect.right(), item.height());
    const QColor arrowColour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    CMenuButton::PaintArrow(painter, arrowArea, m_upward ? CMenuButton::Arrow::Up : CMenuButton::Arrow::Down, arrowColour);
    DrawSplit(painter, item);
    DrawFocus(painter, item);
}

void CSplitBtn::DrawSplit(QPainter& painter, const QRect& item)
{
    const QRect inset = item.adjusted(2, 2, -2, -2);
    // The line moves one pixel to the right while the button is down. A dark line with a light one
    // beside it looks like a groove.
    const int x = inset.right() + 1 - kDropWidth + (isDown() ? 1 : 0);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(x, inset.top(), x, inset.bottom());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(x + 1, inset.top(), x + 1, inset.bottom());
    // Shadow at the top and left with light at the bottom and right makes the strip look pressed
    // in.
    if (m_dropPressed && isEnabled()) {
        const QRect drop = QRect(x, inset.top(), kDropWidth, inset.height()).adjusted(-1, -1, 1, 1);
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(drop.topLeft(), drop.topRight());
        painter.drawLine(drop.topLeft(), drop.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(drop.bottomLeft(), drop.bottomRight());
        painter.drawLine(drop.topRight(), drop.bottomRight());
    }
}

void CSplitBtn::DrawFocus(QPainter& painter, const QRect& item)
{
    if (!DrawsFocus()) return;
    QRect r = m_focusInset ? item.adjusted(1, 1, -1, -1) : item;
    // The right side also gives up the strip. On a 100 by 30 button with m_focusInset, the frame
    // runs from 5 to 94 - kDropWidth across and from 5 to 24 down.
    r = r.adjusted(4, 4, -4 - kDropWidth, -4);
    if (isDown() && !m_dropPressed) r.translate(1, 1);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = r;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void CSplitBtn::keyPressEvent(QKeyEvent* event)
{
    if (m_dropPressed) {
        m_dropPressed = false;
        update();
    }
    // Once the menu is in use, Space opens it instead of clicking the button. Returning here keeps
    // the base class from handling the key as well.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Down) && m_menuUsed != 0) {
        DropFromDropPart();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CSplitBtn::focusOutEvent(QFocusEvent* event)
{
    if (m_dropPressed) {
        m_dropPressed = false;
        update();
    }
    QPushButton::focusOutEvent(event);
}

void CSplitBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A left press while the strip is held only releases it and is used up, so it neither
        // reopens the menu nor clicks the button.
        if (m_dropPressed) {
            m_dropPressed = false;
            update();
            return;
        }
        if (HitTestDropPart(event->position().toPoint())) {
            DropFromDropPart();
            return;
        }
    }
    QPushButton::mousePressEvent(event);
}

void CSplitBtn::mouseReleaseEvent(QMouseEvent* event)
{
    // While the menu is open the button may be set down by DropMenu, and the base class could take
    // this release as the end of a click and emit clicked.
    if (m_showing) {
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}
