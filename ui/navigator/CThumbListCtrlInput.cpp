// The list's keyboard and mouse input and type-ahead search.
#include "ui/navigator/CThumbListCtrl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// In a release event Qt's buttons() no longer holds the button just let go, so OnLButtonUp sees
// only those still down.
std::uint32_t KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    std::uint32_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= TLC_MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= TLC_MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= TLC_MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= TLC_MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= TLC_MK_CONTROL;
    return flags;
}

// The key code a Qt key stands for; 0 for keys the handlers never take.
int KeyCode(int key)
{
    // Qt reports Shift+Tab as Key_Backtab. Both become TLC_VK_TAB here, and keyPressEvent puts the
    // shift back.
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return TLC_VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TLC_VK_RETURN;
    case Qt::Key_Escape: return TLC_VK_ESCAPE;
    case Qt::Key_Space: return TLC_VK_SPACE;
    case Qt::Key_PageUp: return TLC_VK_PRIOR;
    case Qt::Key_PageDown: return TLC_VK_NEXT;
    case Qt::Key_End: return TLC_VK_END;
    case Qt::Key_Home: return TLC_VK_HOME;
    case Qt::Key_Left: return TLC_VK_LEFT;
    case Qt::Key_Up: return TLC_VK_UP;
    case Qt::Key_Right: return TLC_VK_RIGHT;
    case Qt::Key_Down: return TLC_VK_DOWN;
    default: break;
    }
    // Qt's codes for these keys are the ASCII digits and capital letters, so A gives 0x41 with or
    // without Shift. Type-ahead ignores case for that reason.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    // Other printable keys come as their characters, clear of the codes of
    // the navigation keys.
    if (key > 0x28 && key <= 0x7E && !(key >= 0x2D && key <= 0x2F)) return key;
    return 0;
}

}  // namespace

void CThumbListCtrl::MessageBeep() { QApplication::beep(); }

// Takes over the timer and stops the old one before it is replaced. Null is accepted: the search
// still works, but no pause then clears the typed prefix.
void CThumbListCtrl::SetTypeAheadTimer(std::unique_ptr<CTLCTimer> timer)
{
    if (m_typeAheadTimer) m_typeAheadTimer->Kill();
    m_typeAheadTimer = std::move(timer);
}

// Ends a type-ahead once no letter has come for kTypeAheadDelay. Killing the timer makes it fire
// once per start, and the next letter begins a new prefix.
void CThumbListCtrl::OnTimer(int id)
{
    if (id != kTypeAheadTimerId) return;
    if (m_typeAheadTimer) m_typeAheadTimer->Kill();
    m_typeAhead.clear();
}

// ---------------------------------------------------------------- events

bool CThumbListCtrl::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        auto* paint = static_cast<QPaintEvent*>(event);
        QRect update = paint->rect();
        if (update.isEmpty()) update = GetClientRect();
        QPainter painter(viewport());
        painter.setClipRegion(paint->region());
        PaintContent(painter, update);
        return true;
    }
    case QEvent::Resize: {
        // The base class handles the resize first; OnSizeChanged then works from the new size.
        const bool handled = CTLCOXScrollWnd::viewportEvent(event);
        OnSizeChanged();
        return handled;
    }
    case QEvent::ToolTip: {
        // The image tip has the first chance, and the label tip is asked only if it shows nothing.
        // The event ends here either way.
        bool shown = m_imageTip && m_imageTip->RelayEvent(event);
        if (!shown && m_labelTip) shown = m_labelTip->RelayEvent(event);
        if (!shown) event->ignore();
        return true;
    }
    case QEvent::MouseMove:
        // Both tips see each move, and the event then goes on to the base class, which leads it to
        // mouseMoveEvent.
        if (m_imageTip) m_imageTip->RelayEvent(event);
        if (m_labelTip) m_labelTip->RelayEvent(event);
        break;
    default: break;
    }
    return CTLCOXScrollWnd::viewportEvent(event);
}

bool CThumbListCtrl::event(QEvent* event)
{
    // Tab stays in the list unless the list is a tab stop of its dialog.
    if (event->type() == QEvent::KeyPress) {
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so the key
        // has to be caught here.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(m_windowStyle & TLC_WS_TABSTOP)) {
            keyPressEvent(key);
            return true;
        }
    }
    return CTLCOXScrollWnd::event(event);
}

void CThumbListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int code = KeyCode(event->key());
    const bool shift = (event->modifiers() & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    bool handled = false;
    // An event left ignored travels on to the parent widget, which lets a dialog act on the Return
    // or Escape that the handlers turn down.
    if (code != 0)
        handled = (m_listStyle & TLCS_SINGLESEL) ? HandleKeySingle(code, shift, control) : HandleKey(code, shift, control);
    if (handled) event->accept();
    else event->ignore();
}

void CThumbListCtrl::focusInEvent(QFocusEvent* event)
{
    CTLCOXScrollWnd::focusInEvent(event);
    OnFocusChange(true);
}

void CThumbListCtrl::focusOutEvent(QFocusEvent* event)
{
    CTLCOXScrollWnd::focusOutEvent(event);
    OnFocusChange(false);
}

// The flag changes before the selection is invalidated, so the repaint sees the new state. While
// redraw locks are held, the immediate update is left out.
void CThumbListCtrl::OnFocusChange(bool gained)
{
    m_hasFocus = gained;
    InvalidateSelection();
    if (m_redrawLocks == 0) UpdateWindow();
}

void CThumbListCtrl::mousePressEvent(QMouseEvent* event)
{
    // Zoom tracking comes first in the press, release and move handlers. What it takes never
    // reaches the selection code.
    if (TrackZoomPress(event)) return;
    const QPoint p = event->position().toPoint();
    const std::uint32_t flags = KeyFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) OnButtonDown(p, flags, false);
    else if (event->button() == Qt::RightButton) OnButtonDown(p, flags, true);
    event->accept();
}

void CThumbListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (TrackZoomRelease(event)) return;
    const QPoint p = event->position().toPoint();
    const std::uint32_t flags = KeyFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) OnLButtonUp(p, flags);
    else if (event->button() == Qt::RightButton) OnRButtonUp(p, flags);
    event->accept();
}

void CThumbListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) OnLButtonDblClk();
    event->accept();
}

void CThumbListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (TrackZoomMove(event)) return;
    OnMouseMove(event->position().toPoint(), KeyFlags(event->buttons(), event->modifiers()));
    event->accept();
}

// ---------------------------------------------------------------- keys

CThumbnailBase* CThumbListCtrl::MoveTarget(int key, int c) const
{
    // Finds where an arrow key leads from index c. Null means there is nowhere to go, and
    // MoveToTarget and HandleKeySingle then leave the selection alone.
    const int count = GetItemCount();
    if (count == 0) return nullptr;
    // With no current item, Right and Down enter the list at its first item, while Left and Up do
    // nothing.
    if (c < 0) return (key == TLC_VK_RIGHT || key == TLC_VK_DOWN) ? GetThumbnail(0) : nullptr;
    // At least 1, because both are divisors below.
    const int columns = std::max(1, m_columns);
    const int rows = std::max(1, m_rows);
    const CThumbnailBase* current = GetThumbnail(c);
    const bool byColumns = m_viewMode == TLCV_COLUMNS || m_viewMode == TLCV_SINGLECOLUMN;
    // Rows and columns count from 1. With 4 columns filled row by row, index 5 is row 2, column 2;
    // with 3 rows filled column by column, it is row 3, column 2.
    const int currentRow = byColumns ? c % rows + 1 : c / columns + 1;
    const int currentColumn = byColumns ? c / rows + 1 : c % columns + 1;
    (void)current;
    int target = -1;
    switch (m_viewMode) {
    case TLCV_ROWS:
        // Left and Right stop at the ends of a row. With 4 columns, Left from index 4 would reach
        // 3, which is in row 1 and not row 2, so target stays -1.
        if (key == TLC_VK_LEFT && (c - 1) >= 0 && (c - 1) / columns + 1 == currentRow) target = c - 1;
        if (key == TLC_VK_RIGHT && (c + 1) / columns + 1 == currentRow) target = c + 1;
        // Up and Down keep the column by stepping a whole row: with 4 columns, index 5 leads to 1
        // or 9.
        if (key == TLC_VK_UP) target = c - columns;
        if (key == TLC_VK_DOWN) target = c + columns;
        break;
    case TLCV_COLUMNS:
        // The same rules with the axes swapped. With 3 rows, index 5 goes Left to 2 and Right to
        // 8, but Down stays put because 6 begins the next column.
        if (key == TLC_VK_LEFT) target = c - rows;
        if (key == TLC_VK_RIGHT) target = c + rows;
        if (key == TLC_VK_UP && (c - 1) >= 0 && (c - 1) / rows + 1 == currentColumn) target = c - 1;
        if (key == TLC_VK_DOWN && (c + 1) / rows + 1 == currentColumn) target = c + 1;
        break;
    case TLCV_SINGLECOLUMN:
        if (key == TLC_VK_UP) target = c - 1;
        if (key == TLC_VK_DOWN) target = c + 1;
        break;
    default:
        if (key == TLC_VK_LEFT) target = c - 1;
        if (key == TLC_VK_RIGHT) target = c + 1;
        break;
    }
    return GetThumbnail(target);
}

// Applies a move to selection, focus and anchor. Shift selects from the anchor to the target and
// leaves the anchor, so further Shift moves stretch or shrink the same range. A plain move selects
// the target alone and makes it the anchor. Control moves only the focus. Shift is tested first,
// so Shift+Control acts as Shift.
void CThumbListCtrl::MoveToTarget(CThumbnailBase* target, bool shift, bool control)
{
    if (!target) return;
    if (shift) {
        DeselectAllExcept(target, m_anchor);
        SelectRange(target, m_anchor);
        SetFocusThumbnail(target);
    } else if (!control) {
        DeselectAllExcept(target, nullptr);
        SelectThumbnail(target, true);
        SetFocusThumbnail(target);
        m_anchor = target;
    } else {
        SetFocusThumbnail(target);
    }
}

// Keys for multiple selection, moving from the focused thumbnail rather than from the selection.
// Every case leaves the switch by break, never by return, because the redraw lock taken here must
// be released after it.
bool CThumbListCtrl::HandleKey(int key, bool shift, bool control)
{
    SetRedraw(false);
    const int count = GetItemCount();
    const int last = count - 1;
    const int c = m_focusIndex;
    CThumbnailBase* target = nullptr;
    bool handled = true;
    switch (key) {
    case TLC_VK_LEFT:
    case TLC_VK_RIGHT:
    case TLC_VK_UP:
    case TLC_VK_DOWN:
        target = MoveTarget(key, c);
        MoveToTarget(target, shift, control);
        break;
    case TLC_VK_HOME:
        target = GetThumbnail(0);
        MoveToTarget(target, shift, control);
        break;
    case TLC_VK_END:
        target = GetThumbnail(last);
        MoveToTarget(target, shift, control);
        break;
    case TLC_VK_PRIOR:
    case TLC_VK_NEXT: break;
    case TLC_VK_TAB:
        // As a tab stop the list leaves Tab to the dialog; otherwise Tab walks through the
        // thumbnails.
        if (m_windowStyle & TLC_WS_TABSTOP) {
            handled = false;
            break;
        }
        if (count > 0) {
            int index = 0;
            // Wraps at both ends: with 5 items, Tab from 4 goes to 0 and Shift+Tab from 0 goes to
            // 4. Shift only sets the direction, so the move itself is made as a plain one.
            if (!m_focus) index = shift ? last : 0;
            else index = shift ? (c - 1 < 0 ? last : c - 1) : (c + 1 > last ? 0 : c + 1);
            target = GetThumbnail(index);
            MoveToTarget(target, false, false);
        }
        break;
    case TLC_VK_RETURN:
    case TLC_VK_SPACE:
        // Return is left to the dialog in this case, while Space still selects.
        if (key == TLC_VK_RETURN && (m_windowStyle & TLC_WS_TABSTOP)) {
            handled = false;
            break;
        }
        if (CThumbnailBase* focus = m_focus) {
            // Shift+Control cuts the selection down to the focused item, Shift selects from the
            // anchor to it, Control toggles it, and with neither it is added to what is already
            // selected.
            if (shift && control) {
                DeselectAllExcept(focus, nullptr);
                SelectThumbnail(focus, true);
            } else if (shift) {
                DeselectAllExcept(m_anchor, focus);
                SelectRange(m_anchor, focus);
            } else if (control) {
                SelectThumbnail(focus, !focus->IsSelected());
            } else {
                SelectThumbnail(focus, true);
            }
            // Set after SelectRange, which still needs the old anchor.
            m_anchor = focus;
            target = focus;
        }
        // Comes after the selection step, so the focused thumbnail is normally part of what is
        // activated.
        if (key == TLC_VK_RETURN) ActivateSelection();
        break;
    case TLC_VK_ESCAPE:
        if (m_windowStyle & TLC_WS_TABSTOP) handled = false;
        else DeselectAllExcept(nullptr, nullptr);
        break;
    default:
        if ((m_listStyle & TLCS_TYPEAHEAD) && key >= 0x21 && key <= 0x7E) {
            target = FindThumbnailByPrefix(key);
            MoveToTarget(target, false, false);
        } else {
            handled = false;
        }
        break;
    }
    SetRedraw(true);
    // Scrolls only after redraw is back on, and checks the target again because ActivateSelection
    // may have changed the display.
    if (target && IsDisplayed(target)) EnsureVisible(target, false);
    NotifySelectionChanged();
    return handled;
}

// Keys for single selection. The current place is the selected item, not m_focus, which this
// method does not set. Moves ignore Shift and Control, apart from Tab, which asks the application
// for the Shift state.
bool CThumbListCtrl::HandleKeySingle(int key, bool /*shift*/, bool /*control*/)
{
    SetRedraw(false);
    const int count = GetItemCount();
    const int last = count - 1;
    const int c = m_selection.empty() ? -1 : m_selection.begin()->first;
    CThumbnailBase* target = nullptr;
    bool handled = true;
    bool move = false;
    switch (key) {
    case TLC_VK_LEFT:
    case TLC_VK_RIGHT:
    case TLC_VK_UP:
    case TLC_VK_DOWN:
        target = MoveTarget(key, c);
        move = true;
        break;
    case TLC_VK_HOME:
        target = GetThumbnail(0);
        move = true;
        break;
    case TLC_VK_END:
        target = GetThumbnail(last);
        move = true;
        break;
    case TLC_VK_PRIOR:
    case TLC_VK_NEXT:
    case TLC_VK_SPACE: break;
    case TLC_VK_TAB:
        if (m_windowStyle & TLC_WS_TABSTOP) {
            handled = false;
            break;
        }
        if (count > 0) {
            const bool back = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
            const int index = c < 0 ? (back ? last : 0) : (back ? (c - 1 < 0 ? last : c - 1) : (c + 1 > last ? 0 : c + 1));
            target = GetThumbnail(index);
            move = true;
        }
        break;
    case TLC_VK_RETURN:
        if (m_windowStyle & TLC_WS_TABSTOP) handled = false;
        else ActivateSelection();
        break;
    // Unlike in HandleKey, Escape keeps the selection and is passed on.
    case TLC_VK_ESCAPE: handled = false; break;
    default:
        if ((m_listStyle & TLCS_TYPEAHEAD) && key >= 0x21 && key <= 0x7E) {
            target = FindThumbnailByPrefix(key);
            move = true;
        } else {
            handled = false;
        }
        break;
    }
    // With no target, as for Up in the first row, the old selection stays, so a failed move never
    // empties it.
    if (move && target) {
        DeselectAllExcept(target, nullptr);
        SelectThumbnail(target, true);
    }
    SetRedraw(true);
    if (target && IsDisplayed(target)) EnsureVisible(target, false);
    NotifySelectionChanged();
    return handled;
}

// Adds a letter to the typed prefix and looks once through the whole display, wrapping at the end,
// for a caption that starts with it. It changes no selection; the key handlers move to the result.
CThumbnailBase* CThumbListCtrl::FindThumbnailByPrefix(int ch)
{
    const int count = GetItemCount();
    if (count == 0) return nullptr;
    // The last selected index, or 0 with no selection.
    const int b = m_selection.empty() ? 0 : m_selection.rbegin()->first;
    if (m_typeAheadTimer) m_typeAheadTimer->Kill();
    const char letter = static_cast<char>(ch);
    // toupper is undefined for negative values, which a plain char above 0x7F can have, hence the
    // casts.
    auto same = [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    };
    int start = 0;
    // Repeating a single letter steps through its matches: B, B keeps the prefix "B" and starts
    // after the selected item. With 5 items and the last one selected, the search starts again at
    // 0.
    if (m_typeAhead.size() == 1 && same(m_typeAhead[0], letter)) {
        start = b + 1 >= count ? 0 : b + 1;
    } else {
        // The first letter also starts after the selected item, so it moves on. A later letter
        // starts at the selected item itself, so typing B, A keeps the current thumbnail if its
        // caption begins with "BA".
        if (!m_selection.empty() && m_typeAhead.empty()) start = b + 1 >= count ? 0 : b + 1;
        else start = b;
        m_typeAhead += letter;
    }
    CThumbnailBase* found = nullptr;
    for (int k = 0; k < count && !found; ++k) {
        // With 5 items and start 3 the order is 3, 4, 0, 1, 2, so the selected item is tried too,
        // if last.
        CThumbnailBase* t = m_display[static_cast<std::size_t>((start + k) % count)];
        const std::string caption = t->GetCaption();
        // Keeps caption[i] below inside the string.
        if (caption.size() < m_typeAhead.size()) continue;
        bool match = true;
        for (std::size_t i = 0; i < m_typeAhead.size() && match; ++i) match = same(caption[i], m_typeAhead[i]);
        if (match) found = t;
    }
    if (!found) MessageBeep();
    // Starts again after each letter, so the delay counts from the last one, found or not.
    if (m_typeAheadTimer) m_typeAheadTimer->Start(kTypeAheadDelay, [this] { OnTimer(kTypeAheadTimerId); });
    return found;
}

// ---------------------------------------------------------------- mouse

void CThumbListCtrl::OnButtonDown(const QPoint& point, std::uint32_t flags, bool right)
{
    // A press settles the selection only where the outcome is already clear. Otherwise
    // m_clickHandled stays false and the button-up or the start of a drag decides.
    if (right) m_rightButton = true;
    // Done before the redraw lock, since OnFocusChange paints at once only when there is none.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    m_clickHandled = false;
    int part = TLCHT_FRAME;
    CThumbnailBase* hit = HitTest(point.x(), point.y(), &part);
    SetRedraw(false);
    const bool shift = (flags & TLC_MK_SHIFT) != 0;
    const bool control = (flags & TLC_MK_CONTROL) != 0;
    const bool single = (m_listStyle & TLCS_SINGLESEL) != 0;
    const bool ensure = (m_listStyle & TLCS_ENSUREVISIBLE) != 0;
    // A group button only opens or closes its group. This branch does not set m_buttonDown, so the
    // press starts no drag. With the right button it counts as an ordinary hit.
    if (hit && part == TLCHT_GROUPBUTTON && !m_rightButton) {
        m_clickHandled = true;
        if (hit->m_buttonKind == TLC_BUTTON_EXPAND) ExpandGroup(hit, ensure, true);
        else if (hit->m_group) CollapseGroup(hit->m_group, ensure, true);
        hit = nullptr;  // gone from the display or scrolled by the group
    } else {
        // Without Control, pressing an unselected thumbnail, or empty space without Shift, clears
        // the others. Pressing one of three selected thumbnails keeps all three so that they can
        // be dragged together; OnLButtonUp cuts them down to one if no drag follows.
        if (single || (!control && ((!shift && !hit) || (hit && !hit->m_selected))))
            DeselectAllExcept(hit, (shift && !single) ? m_anchor : nullptr);
        if (!hit) {
            if (!shift) m_anchor = nullptr;
        } else if (!single && shift) {
            // Without an anchor the range starts at the focus, and without a focus only the hit is
            // selected.
            if (!m_anchor) m_anchor = m_focus;
            if (m_anchor) SelectRange(m_anchor, hit);
            else SelectThumbnail(hit, true);
            SetFocusThumbnail(hit);
            m_clickHandled = true;
        } else if (!control && !hit->m_selected) {
            SelectThumbnail(hit, true);
            SetFocusThumbnail(hit);
            m_clickHandled = true;
            if (!m_anchor) m_anchor = hit;
        }
        // OnMouseMove measures the drag distance from this point.
        m_buttonDownPoint = point;
        m_buttonDown = true;
    }
    SetRedraw(true);
    if (ensure && hit && IsDisplayed(hit)) EnsureVisible(hit, false);
    NotifySelectionChanged();
}

void CThumbListCtrl::OnLButtonUp(const QPoint& point, std::uint32_t flags)
{
    if (!m_buttonDown) return;
    m_buttonDown = false;
    // This release belongs to a double-click, which has already activated the selection.
    if (m_doubleClick) {
        m_doubleClick = false;
        return;
    }
    if (m_clickHandled) return;
    CThumbnailBase* hit = HitTest(point.x(), point.y());
    SetRedraw(false);
    // A plain release leaves at most the hit thumbnail selected; on empty space it clears
    // everything.
    if ((flags & (TLC_MK_SHIFT | TLC_MK_CONTROL | TLC_MK_RBUTTON | TLC_MK_MBUTTON)) == 0) DeselectAllExcept(hit, nullptr);
    if (hit) {
        // The toggle waits for the release because a Control drag must keep the thumbnail
        // selected. OnMouseMove sets m_clickHandled in that case, and this is not reached.
        if (flags & TLC_MK_CONTROL) SelectThumbnail(hit, !hit->m_selected);
        SetFocusThumbnail(hit);
        m_anchor = hit;
    }
    SetRedraw(true);
    if ((m_listStyle & TLCS_ENSUREVISIBLE) && hit) EnsureVisible(hit, false);
    NotifySelectionChanged();
}

void CThumbListCtrl::OnRButtonUp(const QPoint& point, std::uint32_t flags)
{
    if (!m_buttonDown) return;
    m_buttonDown = false;
    m_rightButton = false;
    if (!GetClientRect().contains(point)) return;
    CThumbnailBase* hit = HitTest(point.x(), point.y());
    // The thumbnail gets the click first. The list's own handler runs if it declines, or with a
    // null hit on empty space.
    if (!hit || !hit->OnRightClick(flags, point.x(), point.y())) OnThumbnailRightClick(hit, flags, point.x(), point.y());
}

void CThumbListCtrl::OnLButtonDblClk()
{
    // The button-up that follows ends the click and only clears this.
    m_doubleClick = true;
    // Qt sends the double-click in place of the second press, so OnButtonDown has not set this,
    // and OnLButtonUp would return before clearing m_doubleClick.
    m_buttonDown = true;
    ActivateSelection();
}

void CThumbListCtrl::OnMouseMove(const QPoint& point, std::uint32_t flags)
{
    if (!m_buttonDown || !(flags & (TLC_MK_LBUTTON | TLC_MK_RBUTTON))) return;
    const int threshold = m_metrics.dragThreshold;
    // Either axis alone is enough: with a threshold of 4, a move of (3, 3) is still a click and
    // (4, 0) is a drag.
    if (std::abs(point.x() - m_buttonDownPoint.x()) < threshold && std::abs(point.y() - m_buttonDownPoint.y()) < threshold)
        return;
    CThumbnailBase* hit = HitTest(point.x(), point.y());
    if (!hit) return;
    // Settles a press that was left open, now as a drag: Control adds the thumbnail instead of
    // toggling it, and the release will no longer reduce the selection.
    if (!m_clickHandled) {
        SetRedraw(false);
        if ((flags & TLC_MK_CONTROL) && !hit->m_selected) SelectThumbnail(hit, true);
        SetFocusThumbnail(hit);
        m_anchor = hit;
        SetRedraw(true);
        if (m_listStyle & TLCS_ENSUREVISIBLE) EnsureVisible(hit, false);
        m_clickHandled = true;
        NotifySelectionChanged();
    }
    // Must stay the last step, since the list may be destroyed while BeginDrag runs.
    // mouseMoveEvent touches only the event afterwards.
    if ((m_listStyle & TLCS_DRAGSOURCE) && !m_selection.empty()) BeginDrag();
}
