/*
 * Runs the drop-down list, edit box and arrow button that all list rows share, one row at a time.
 * Serve records the row with a watch, and each event handler asks Served for it, so events
 * arriving after the row is gone fall back to plain Qt behaviour or do nothing. Keys reaching the
 * list or frame while the edit box is open are sent on to the box. Edits end through EndRowEdit,
 * after which the row may no longer exist, so handlers check a watch before touching it again.
 */
#include "ui/properties/rows/CListDropDown.h"

#include "platform/TextCodec.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/CDropDownFrame.h"
#include "ui/properties/rows/CInPlaceEditSession.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/RowText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The mouse position the list saw last, for the whole process.
QPoint& LastListMousePoint()
{
    // The start value lies outside the list, so the first move over it counts as a real one.
    static QPoint point(-1, -1);
    return point;
}

CPropertyListCtrl* GridOf(CListPropertyItem* item) { return item ? item->GetOwner() : nullptr; }

void FocusGrid(CListPropertyItem* item)
{
    if (CPropertyListCtrl* grid = GridOf(item)) grid->setFocus(Qt::OtherFocusReason);
}

// Alt with the row's mnemonic: the list button's action.
bool IsMnemonicKey(const QKeyEvent* key, const CListPropertyItem* item)
{
    if (!item || !(key->modifiers() & Qt::AltModifier) || item->GetMnemonic() == 0) return false;
    // With Alt held the key's text can be missing or altered, so letters are taken from the key
    // code: Alt+N gives 'a' + 13, which is 'n'. The comparison is in lower case, so the mnemonic
    // must be lower case too.
    const QString text = key->text().toLower();
    const QString fromKey = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z
                                ? QString(QChar('a' + (key->key() - Qt::Key_A)))
                                : text;
    return fromKey == QString(QChar(item->GetMnemonic()));
}

void RunListButton(CListPropertyItem* item)
{
    // Both ending the edit and the button's action can destroy the row, hence a check after each.
    // The edit is dropped, not committed, before the action runs.
    const CPropertyItemBase::CWatch watch = item->Watch();
    EndRowEdit(item, false);
    if (!watch.Alive()) return;
    item->OnListButton();
    if (watch.Alive()) FocusGrid(item);
}

// Tells which keys the control claims from the window's shortcuts. Accepting the ShortcutOverride
// event makes Qt deliver the key as a normal press, so Ctrl+C, for example, reaches the control
// and not a menu command. Delete is claimed only by the edit box, which needs it for its text.
bool OwnsKey(const QKeyEvent* key, bool withDelete)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    case Qt::Key_Delete: return withDelete;
    default: return (key->modifiers() & Qt::ControlModifier) != 0;
    }
}

}  // namespace

// ---- The list ----

CListPropertyList::CListPropertyList(QWidget* parent) : QListWidget(parent)
{
    setProperty(kControlIdProperty, CListPropertyItem::kListId);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

bool CListPropertyList::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && OwnsKey(static_cast<QKeyEvent*>(event), false)) {
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void CListPropertyList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A move event at an unchanged position is ignored, so a resting mouse does not take the
    // selection back from the arrow keys.
    if (at != LastListMousePoint()) {
        LastListMousePoint() = at;
        if (QListWidgetItem* under = itemAt(at)) setCurrentItem(under);
    }
}

void CListPropertyList::mousePressEvent(QMouseEvent* event)
{
    // Pressing only moves the selection; the choice is made on release. The base class is left
    // out, so its own press handling does not run.
    if (QListWidgetItem* under = itemAt(event->position().toPoint())) setCurrentItem(under);
    event->accept();
}

void CListPropertyList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (CListPropertyItem* item = CListDropDown::Get().Served()) item->SelectFromDropDown();
}

void CListPropertyList::keyPressEvent(QKeyEvent* event)
{
    CListDropDown& dd = CListDropDown::Get();
    CListPropertyItem* item = dd.Served();
    if (!item) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // While the row's edit box is open, the keys are typed into it.
    if (dd.EditShowing(item)) {
        // EditShowing has just proved that the box exists, so Edit(false) is not null here. The
        // row may be gone after the key is handled, so nothing follows.
        QApplication::sendEvent(dd.Edit(false), event);
        return;
    }
    if (IsMnemonicKey(event, item)) {
        RunListButton(item);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: item->SelectFromDropDown(); return;
    case Qt::Key_Escape: {
        const CPropertyItemBase::CWatch watch = item->Watch();
        EndRowEdit(item, false);
        if (watch.Alive()) FocusGrid(item);
        return;
    }
    default: QListWidget::keyPressEvent(event);
    }
}

// ---- The edit box ----

CListPropertyEdit::CListPropertyEdit(QWidget* parent) : QLineEdit(parent)
{
    setProperty(kControlIdProperty, CListPropertyItem::kEditId);
    setFrame(false);
    hide();
}

bool CListPropertyEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && CListDropDown::Get().Served() &&
        OwnsKey(static_cast<QKeyEvent*>(event), true)) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CListPropertyEdit::keyPressEvent(QKeyEvent* event)
{
    CListDropDown& dd = CListDropDown::Get();
    CListPropertyItem* item = dd.Served();
    if (!item || !dd.EditShowing(item)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const CPropertyItemBase::CWatch watch = item->Watch();
    if (IsMnemonicKey(event, item)) {
        RunListButton(item);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        CListPropertyList* list = dd.List();
        if (!list || list->count() == 0) return;
        // One step up or down, held within the list: with 5 entries, Down on row 4 stays on 4.
        // With no current row either key starts at row 0.
        int row = list->currentRow() + (event->key() == Qt::Key_Up ? -1 : 1);
        if (list->currentRow() < 0) row = 0;
        row = std::clamp(row, 0, list->count() - 1);
        list->setCurrentRow(row);
        // The row number is used as the entry index, so the list must hold the entries in the same
        // order as the row does.
        const auto* entry = item->GetEntry(static_cast<std::size_t>(row));
        VARIANT text;
        // The box gets the entry's value as text, not its display name, and keeps its old text if
        // the value cannot be converted.
        if (entry && VariantChangeType(&text, &entry->value, 0, VT_BSTR) == S_OK) setText(RowQString(text.bstrVal()));
        selectAll();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Moving the focus normally ends the edit already, through focusOutEvent. The check that
        // follows ends it here only if it is still open, so it is not ended twice.
        FocusGrid(item);
        if (watch.Alive() && dd.EditShowing(item)) EndRowEdit(item, true);
        return;
    case Qt::Key_Escape:
        // Must be set before the focus moves, since focusOutEvent ends the edit with this flag and
        // would otherwise commit the text.
        m_commit = false;
        FocusGrid(item);
        if (watch.Alive() && dd.EditShowing(item)) EndRowEdit(item, false);
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        QLineEdit::keyPressEvent(event);
        // Delete is reported with the same code as Backspace, after the box has changed its text.
        item->AutoCompleteEditText(8);
        return;
    default: break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const char32_t code = typed.toUcs4().value(0);
        // Control characters skip the checks below and go straight to the line edit.
        if (code >= 32 && code != 127) {
            unsigned char character = 0;
            // A character without a Windows-1252 code is dropped without notice.
            if (!TextCodec::CodePointToCp1252(code, character)) return;
            // The range the character will replace: with "bc" selected in "abcd" it is 1 to 3, and
            // with only a cursor at 2 it is 2 to 2. The row judges the text as it is before the
            // insertion.
            const int start = hasSelectedText() ? selectionStart() : cursorPosition();
            const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
            if (!item->AcceptsTypedCharacter(RowText(text()), start, end, character)) return;
            QLineEdit::keyPressEvent(event);
            item->AutoCompleteEditText(character);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CListPropertyEdit::focusInEvent(QFocusEvent* event)
{
    // Each time the box gains the focus, leaving it means commit again, which undoes an earlier
    // Escape.
    m_commit = true;
    QLineEdit::focusInEvent(event);
}

void CListPropertyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup opening, such as a context menu, takes the focus only for a while, so the edit goes
    // on.
    if (event->reason() == Qt::PopupFocusReason) return;
    CListDropDown& dd = CListDropDown::Get();
    CListPropertyItem* item = dd.Served();
    // While the row is already ending its edit, a focus change must not start a second end.
    if (!item || !dd.EditShowing(item) || item->InEndEdit()) return;
    // Into the drop-down the edit goes on.
    QWidget* now = QApplication::focusWidget();
    CDropDownFrame* frame = dd.Frame(false);
    if (now && (now == dd.Arrow(false) || (frame && (now == frame || frame->isAncestorOf(now))))) return;
    EndRowEdit(item, m_commit);
}

// ---- The set of windows ----

CListDropDown& CListDropDown::Get()
{
    static CListDropDown dropDown;
    return dropDown;
}

// Returns null when there is no frame yet and none is wanted. The callbacks look up the served row
// when they run, so they are set once and work for whichever row uses the frame.
CDropDownFrame* CListDropDown::Frame(bool create)
{
    if (!m_frame && create) {
        m_frame = new CDropDownFrame;
        m_list = new CListPropertyList(m_frame);
        m_button = new CListButton(m_frame);
        m_button->setProperty(kControlIdProperty, CListPropertyItem::kListButtonId);
        m_button->hide();
        m_frame->onClosed = [this] {
            if (CListPropertyItem* item = Served()) item->OnDropDownClosed();
        };
        m_frame->onKey = [this](QKeyEvent* key) {
            CListPropertyItem* item = Served();
            if (item && EditShowing(item)) {
                QApplication::sendEvent(Edit(false), key);
                return true;
            }
            return false;
        };
        m_button->onRelease = [this] {
            if (CListPropertyItem* item = Served()) RunListButton(item);
        };
        // The frame has no parent; it goes when the application does.
        static bool cleanup = false;
        if (!cleanup) {
            cleanup = true;
            // Runs while the application object is being destroyed, when widgets can still be
            // deleted; the list and button go with the frame. The static flag registers it only
            // once, and it deletes whichever frame exists then.
            qAddPostRoutine([] { delete CListDropDown::Get().m_frame.data(); });
        }
    }
    return m_frame.data();
}

CListPropertyEdit* CListDropDown::Edit(bool create)
{
    if (!m_edit && create) m_edit = new CListPropertyEdit(nullptr);
    return m_edit.data();
}

CPropertyButton* CListDropDown::Arrow(bool create)
{
    if (!m_arrow && create) {
        m_arrow = new CPropertyButton(nullptr);
        m_arrow->SetControlId(CListPropertyItem::kArrowButtonId);
        m_arrow->setProperty(kControlIdProperty, CListPropertyItem::kArrowButtonId);
        m_arrow->SetGlyph(CPropertyButton::kGlyphDown);
        m_arrow->hide();
    }
    return m_arrow.data();
}

void CListDropDown::Serve(CListPropertyItem* item)
{
    m_item = item;
    m_watch = item ? item->Watch() : CPropertyItemBase::CWatch();
}

// The pointer alone is not enough, as the row can be destroyed while it is served.
CListPropertyItem* CListDropDown::Served() const { return m_watch.Alive() ? m_item : nullptr; }

bool CListDropDown::FrameShowing() const { return m_frame && !m_frame->isHidden(); }

bool CListDropDown::EditShowing(const CListPropertyItem* item) const
{
    return m_edit && !m_edit->isHidden() && Served() == item;
}

void CListDropDown::Release(const CListPropertyItem* item)
{
    // A row that is no longer served must not hide windows another row is now using.
    if (m_item != item) return;
    // Hidden quietly, so the row being released gets no OnDropDownClosed call.
    if (m_frame) m_frame->HideQuietly();
    if (m_edit) m_edit->hide();
    if (m_arrow) m_arrow->hide();
    Serve(nullptr);
}
