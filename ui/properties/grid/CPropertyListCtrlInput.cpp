// What the mouse and the keys do on the grid: selection, expansion, check
// boxes, the start of in-place edits, the splitter between the name and
// value columns, scrolling, tool tips and the context menu.
#include "ui/properties/grid/CPropertyListCtrl.h"

#include "platform/TextCodec.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Plain texts go into the tool tip as they are, not as markup; a text of a
// megabyte is cut.
QString PlainTipText(const std::string& text)
{
    constexpr std::size_t kLongestTip = 4096;
    // Cutting before the conversion cannot split a character, as each is one byte in code page
    // 1252. Escaping comes last, so no escape sequence is cut either: a text of 5000 characters
    // shows its first 4096 and an ellipsis.
    QString s = QString::fromStdString(TextCodec::Cp1252ToUtf8(text.substr(0, kLongestTip)));
    if (text.size() > kLongestTip) s += QChar(0x2026);
    return s.toHtmlEscaped();
}

}  // namespace

// Turns Qt's buttons and modifiers into the MK_ flags the drag hooks expect; left button with Ctrl
// gives MK_LBUTTON | MK_CONTROL.
std::uint32_t CPropertyListCtrl::KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    std::uint32_t state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) state |= MK_ALT;
    return state;
}

// Gives a tip only where the name or value was drawn cut off, placed right under the cell. With an
// empty result globalPos is left untouched.
QString CPropertyListCtrl::GetToolTipAt(const QPoint& point, QPoint* globalPos) const
{
    int part = kPartNone, row = -1;
    CPropertyItemBase* item = HitTestItem(point, &part, &row);
    if (!item) return QString();
    QString body;
    QPoint corner;
    if (part == kPartName && item->m_nameTruncated) {
        body = PlainTipText(item->GetName());
        // The tags are added after the escaping, which would otherwise turn them into visible
        // text.
        if (item->m_bold) body = QStringLiteral("<b>") + body + QStringLiteral("</b>");
        const QRect cell = GetNameCell(row);
        corner = QPoint(cell.left(), cell.top() + cell.height());
    }
    else if ((part == kPartValue || part == kPartButton) && item->m_kind == CPropertyItemBase::kPropertyRow &&
             item->m_valueTruncated) {
        // A row's own tool tip is markup of its own making.
        const std::string own = item->GetToolTipText();
        body = own.empty() ? PlainTipText(item->GetValueText())
                           : QString::fromStdString(TextCodec::Cp1252ToUtf8(own));
        const QRect cell = GetValueCell(row);
        // The offset lines the tip up with the start of the value's text instead of the cell's
        // edge.
        corner = QPoint(cell.left() + item->m_valueTextOffset, cell.top() + cell.height());
    }
    else {
        return QString();
    }
    if (globalPos) *globalPos = viewport()->mapToGlobal(corner);
    const QFontInfo info(font());
    // Family and body go in through one arg call, which fills both places in a single pass. With a
    // call for each, a value containing %1 or the like could be taken for a place to fill.
    return QStringLiteral("<html><head><style>body {font-size: %1px; color:black; font-family:%2}</style></head>"
                          "<body>%3</body></html>")
        .arg(info.pixelSize())
        .arg(info.family().toHtmlEscaped(), body);
}

// Once a drag of the splitter has begun every point counts, so the pointer may leave the line.
// Otherwise one pixel to either side is enough: columns of 20 and 100 put the line at 120 and
// accept 119 to 121, down to the last row.
bool CPropertyListCtrl::IsOverSplitter(const QPoint& point) const
{
    if (!(m_options & kRememberSplitter)) return false;
    if (m_splitterDragging) return true;
    const int boundary = m_columns[0] + m_columns[1];
    return std::abs(point.x() - boundary) <= 1 && point.y() >= 0 && point.y() <= m_rowsBottom;
}

void CPropertyListCtrl::ToggleCheck(CPropertyItemBase* item)
{
    std::int32_t state = item->m_check == 0 ? 1 : 0;
    const CPropertyItemBase::CWatch watch = item->Watch();
    // Ending the edit can delete the row or take it out of this grid, so both are tested before
    // the check is set.
    EndEdit(true);
    if (!watch.Alive() || item->m_owner != this) return;
    // A partly checked parent becomes checked.
    if (state == 0 && std::any_of(item->m_children.begin(), item->m_children.end(),
                                  [item](const auto& c) { return c->m_check != item->m_check; }))
        state = 1;
    // A checked parent (1) whose children are 1 and 1 goes to 0; with children 1 and 0 one
    // differs, and it is set to 1.
    SetCheck(item, state, true);
}

// Tab is dealt with here because QWidget::event uses it to move the focus before keyPressEvent
// would see it. The current row is offered each key press first and can keep it by returning true.
bool CPropertyListCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (CPropertyItemBase* item = m_currentItem)
            if (item->PreTranslateMessage(event)) return true;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !(m_windowStyle & WS_TABSTOP)) {
            // Tab moves from row to row and wraps round; a grid that is a
            // tab stop of its dialog leaves Tab to the dialog.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (GetRowCount() > 0) {
                EndEdit(true);
                // Counted again, since ending the edit may have added or removed rows.
                const int n = GetRowCount();
                if (n > 0) {
                    const int current = m_currentRow;
                    // With 5 rows, Tab goes from 4 to 0 and Shift+Tab from 0 to 4. Without a
                    // current row (-1), Tab takes 0 and Shift+Tab takes 4.
                    const int next = back ? (current <= 0 ? n - 1 : current - 1) : (current < 0 || current >= n - 1 ? 0 : current + 1);
                    SelectRow(next, true, false);
                }
            }
            // Taken even when there are no rows, so Tab does not move the focus out of such a
            // grid.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CPropertyListCtrl::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // The current row sees mouse and wheel events before the grid's own handlers, which the
        // base class calls further down only if the row returns false.
        if (CPropertyItemBase* item = m_currentItem)
            if (item->PreTranslateMessage(event)) return true;
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        QPoint where;
        const QString text = GetToolTipAt(help->pos(), &where);
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        }
        else {
            QToolTip::showText(where, text, viewport());
        }
        // Handled in both cases, so the base class does not look for a tip of its own.
        return true;
    }
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Acts at once on check boxes, expand boxes and new selections, but puts off the toggle of a
// click-to-expand row and the start of an edit until the release. A drag can begin in between, and
// StartDrag then cancels what was put off.
void CPropertyListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    // Tested before the rows, because the splitter lies over their cells.
    if (event->button() == Qt::LeftButton && IsOverSplitter(point)) {
        m_splitterDragging = true;
        m_mouseCaptured = true;
        return;
    }
    // Each press on the rows starts without a pending action, so nothing is left from a press
    // whose release never came.
    m_releaseAction = ReleaseAction::None;
    int part = kPartNone, row = -1;
    CPropertyItemBase* item = HitTestItem(point, &part, &row);
    if (event->button() != Qt::LeftButton) {
        // The list's own handling: the row under the mouse is selected.
        if (item) MoveSelection(row);
    }
    else if (!item) {
        EndEdit(true);
        SetControlSelection(-1);
    }
    else if (part == kPartCheckBox) {
        const CPropertyItemBase::CWatch watch = item->Watch();
        ToggleCheck(item);
        // The check may have moved or removed rows, so the item's present row is taken and not the
        // one from the hit test.
        if (watch.Alive() && ShownHere(item)) MoveSelection(item->m_row);
    }
    else if (part == kPartExpand) {
        if (CanExpandItem(item) && GetExpandBoxRect(row).contains(point)) {
            const CPropertyItemBase::CWatch watch = item->Watch();
            // If the edit cannot be ended, the row stays as it is.
            if (EndEdit(true) && watch.Alive()) ToggleExpand(item, true);
        }
    }
    else if (CanExpandItem(item) && item->m_expandOnClick) {
        if (item != m_currentItem) SelectPropertyItem(item, true, false);
        m_mouseCaptured = true;
        m_releaseAction = ReleaseAction::Toggle;
    }
    else if (item == m_currentItem && (part == kPartValue || part == kPartButton)) {
        // The edit begins when the button comes up.
        m_mouseCaptured = true;
        m_releaseAction = ReleaseAction::Edit;
    }
    else {
        // A click on another row only selects it; an edit needs a further click on the value of
        // the row that is then current.
        if (MoveSelection(row)) EnsureVisible(row);
    }
    // Kept for any button, as mouseMoveEvent measures from here and starts drags with the left or
    // the right one.
    m_pressPoint = point;
    m_buttonPressed = true;
}

void CPropertyListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_splitterDragging) {
        m_splitterDragging = false;
        m_mouseCaptured = false;
        // Moving only marks the position as changed; it is written once, when the button comes up.
        if (m_splitterDirty) WriteSplitterPosition();
        return;
    }
    // The press state is copied and cleared before anything is carried out, so code run by the
    // toggle or the edit finds no press still pending.
    const ReleaseAction action = m_releaseAction;
    m_releaseAction = ReleaseAction::None;
    const bool captured = m_mouseCaptured;
    m_mouseCaptured = false;
    m_buttonPressed = false;
    // Only a press the grid kept for itself acts on the release; the list
    // handled the others when they went down.
    if (event->button() != Qt::LeftButton || !captured || action == ReleaseAction::None) return;
    // The mouse may have moved since the press, so the row and part under it are looked up again.
    int part = kPartNone, row = -1;
    CPropertyItemBase* item = HitTestItem(point, &part, &row);
    if (!item || part == kPartExpand) return;
    if (CanExpandItem(item) && item->m_expandOnClick) ToggleExpand(item, true);
    else if (item == m_currentItem && (part == kPartValue || part == kPartButton)) BeginItemEdit(item);
}

// Qt sends this event in place of the second press. Nothing is captured here, so the release that
// follows does nothing more.
void CPropertyListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (IsOverSplitter(point)) {
        // Back to halves.
        if (m_savedSplitter != 0) {
            m_savedSplitter = 0;
            WriteSplitterPosition();
            // Runs once this event is over, and not at all if the grid has been destroyed by then.
            QMetaObject::invokeMethod(this, [this] { RecalcColumns(); }, Qt::QueuedConnection);
        }
        return;
    }
    int part = kPartNone, row = -1;
    CPropertyItemBase* item = HitTestItem(point, &part, &row);
    if (!item) return;
    // A row with a check box toggles it on a double click on its name; other rows get character
    // 13, just as with the Enter key.
    if ((part == kPartName || part == kPartCheckBox) && item->m_checkBox) ToggleCheck(item);
    else if (part == kPartName || part == kPartValue || part == kPartButton) SendCharToItem(item, 13);
    else if (part == kPartExpand && CanExpandItem(item) && GetExpandBoxRect(row).contains(point))
        ToggleExpand(item, true);
}

void CPropertyListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_splitterDragging) {
        const int client = viewport()->width();
        // The splitter stops short of either end.
        if (point.x() > m_columns[0] + kSplitterMargin && point.x() < client - kSplitterMargin) {
            CRedrawLock lock(*this);
            // The three columns always fill the view: with a width of 300, a first column of 20
            // and the mouse at 120, the name gets 100 and the value 180.
            SetColumnWidths(point.x() - m_columns[0], client - point.x());
            m_savedSplitter = point.x() - m_columns[0];
            m_splitterDirty = true;
            viewport()->update();
            RepositionEditor();
        }
        return;
    }
    if (IsOverSplitter(point)) viewport()->setCursor(Qt::SizeHorCursor);
    else viewport()->unsetCursor();
    if ((m_options & kDraggableRows) && m_currentItem && m_buttonPressed &&
        (event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        // Measured from the press and not from the last move, so slow movement adds up; reaching
        // the threshold on one axis is enough.
        const QPoint moved = point - m_pressPoint;
        if (std::abs(moved.x()) >= kDragThreshold || std::abs(moved.y()) >= kDragThreshold) {
            StartDrag();
            // The drag has run to its end by now and may have changed the rows, so nothing more is
            // done with this event.
            return;
        }
    }
    // EnsureVisible can scroll other rows under a mouse at rest. Comparing the point keeps a
    // further event at the same place from selecting the row that came there, and so on.
    if ((m_options & kSelectionFollowsMouse) && hasFocus() && point != m_lastMousePoint) {
        m_lastMousePoint = point;
        int part = kPartNone, row = -1;
        if (HitTestItem(point, &part, &row) && MoveSelection(row)) EnsureVisible(row);
    }
}

void CPropertyListCtrl::wheelEvent(QWheelEvent* event)
{
    EndEdit(true);
    QAbstractScrollArea::wheelEvent(event);
    // Puts an editor that EndEdit left open back over its row.
    RepositionEditor();
}

// The vertical scroll bar counts rows, and dy is the old value less the new one: going from 10 to
// 12 gives -2, which at a row height of 18 moves the pixels up by 36.
void CPropertyListCtrl::scrollContentsBy(int, int dy)
{
    if (dy == 0) return;
    EndEdit(true);
    // Remembered before hiding, so that only an image that was shown comes back. It must be hidden
    // while the pixels move, or a copy of it would travel with the rows.
    const bool imageShown = m_dropTarget.IsDragImageShown();
    if (imageShown) m_dropTarget.HideDragImage();
    // The rows that stay in view keep their pixels, moved by whole rows;
    // only the rows scrolled in are drawn. A jump of a page or more, a drag
    // image over the rows or a locked redraw draws the whole view anew.
    const int pixels = dy * m_rowHeight;
    if (!imageShown && m_redrawLocks == 0 && m_rowHeight > 0 && viewport()->updatesEnabled() &&
        std::abs(pixels) < viewport()->height())
        viewport()->scroll(0, pixels);
    else
        viewport()->update();
    // Scrolling the viewport also shifts its child widgets, so the editor is placed anew.
    RepositionEditor();
    if (imageShown) m_dropTarget.ShowDragImage();
}

void CPropertyListCtrl::resizeEvent(QResizeEvent* event)
{
    EndEdit(true);
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    // The columns follow once this event is over, when the viewport has the width that the updated
    // scroll bars leave it.
    QMetaObject::invokeMethod(this, [this] { RecalcColumns(); }, Qt::QueuedConnection);
}

void CPropertyListCtrl::hideEvent(QHideEvent* event)
{
    // No edit should stay open in a grid that can no longer be seen.
    EndEdit(true);
    QAbstractScrollArea::hideEvent(event);
}

void CPropertyListCtrl::UpdateFontMetrics()
{
    // A row is the font's height, its external leading and 4 pixels high.
    const QFontMetrics metrics(font());
    // A height of 15 with a leading of 1 gives rows of 20. Some fonts report a negative leading,
    // which counts as 0 so that it cannot squeeze the rows.
    m_rowHeight = metrics.height() + std::max(0, metrics.leading()) + 4;
    m_boldFont = font();
    m_boldFont.setWeight(QFont::Bold);
    // How many rows fit depends on the new row height, so the scroll bars follow it.
    UpdateScrollBars();
    viewport()->update();
}

void CPropertyListCtrl::changeEvent(QEvent* event)
{
    // font() already returns the new font when this event arrives.
    if (event->type() == QEvent::FontChange) UpdateFontMetrics();
    QAbstractScrollArea::changeEvent(event);
}

void CPropertyListCtrl::keyPressEvent(QKeyEvent* event)
{
    CPropertyItemBase* item = m_currentItem;
    const int n = GetRowCount();
    // Stays -1 for keys that do not move the selection; those reach the base class at the end, as
    // do Left and Right when there is nothing to collapse or expand.
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (item) SendCharToItem(item, 13);
        event->accept();
        return;
    case Qt::Key_Left:
        if (item && item->m_expanded && item->m_hasVisibleChildren) {
            Collapse(item, false);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Right:
        if (item && !item->m_expanded && CanExpandItem(item)) {
            Expand(item, true);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (item) OnDeleteKey(item);
        event->accept();
        return;
    // The list's own moves of the selection.
    case Qt::Key_Up: target = m_currentRow < 0 ? 0 : std::max(m_currentRow - 1, 0); break;
    // In an empty grid this gives 0, which the range test below rejects because n is 0.
    case Qt::Key_Down: target = m_currentRow < 0 ? 0 : std::min(m_currentRow + 1, n - 1); break;
    // A page is one row less than the view, so one row stays in sight: with 10 visible, row 25
    // goes to 16 and row 3 stops at 0.
    case Qt::Key_PageUp: target = std::max((m_currentRow < 0 ? 0 : m_currentRow) - (VisibleRowCount() - 1), 0); break;
    case Qt::Key_PageDown:
        // With 10 visible and 30 rows, row 25 would go to 34 and stops at 29.
        target = std::min((m_currentRow < 0 ? 0 : m_currentRow) + (VisibleRowCount() - 1), n - 1);
        break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = n - 1; break;
    case Qt::Key_Escape:
    case Qt::Key_F1:
        // Left to the window the grid is in (a dialog's cancel, its help).
        event->ignore();
        return;
    default: {
        const QString text = event->text();
        unsigned char character = 0;
        // Only the first character of the text counts, and only if code page 1252 has it. Control
        // characters are left out except 8, the backspace, which the row gets like a typed
        // character.
        if (item && !text.isEmpty() && TextCodec::CodePointToCp1252(text.toUcs4().value(0), character) &&
            (character >= 32 || character == 8)) {
            SendCharToItem(item, character);
            event->accept();
            return;
        }
        break;
    }
    }
    if (target >= 0 && target < n) {
        // The key is taken even if the selection does not change, so the base class does not
        // scroll on top of it.
        if (MoveSelection(target)) EnsureVisible(target);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CPropertyListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = event->pos();
    int part = kPartNone, row = -1;
    CPropertyItemBase* item = HitTestItem(point, &part, &row);
    if (item) {
        const CPropertyItemBase::CWatch watch = item->Watch();
        if (item->OnContextMenu(point.x(), point.y())) return;
        // The row's hook may have deleted the row and still returned false; the grid's hook then
        // gets null, as it does for a click outside the rows.
        if (!watch.Alive()) item = nullptr;
    }
    OnContextMenu(item, point.x(), point.y());
}
