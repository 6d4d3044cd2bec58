/*
 * Keeps two shared line editors, plain and password, and turns their key and focus events into
 * calls on the row they serve. Serve binds a row, and the handlers reach it through Served, which
 * yields null once the row is gone. Typed characters are put to the row's rule before QLineEdit
 * sees them. Enter and Escape move the focus to the grid; the focus loss then ends the edit, with
 * m_commitOnFocusLoss deciding between commit and discard.
 */
#include "ui/properties/rows/CTextPropertyEdit.h"

#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/NumberTyping.h"
#include "ui/properties/rows/RowText.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// A QPointer turns null when its widget is deleted along with the parent, so the slot can be
// tested and filled again.
QPointer<CTextPropertyEdit>& TextSlot()
{
    static QPointer<CTextPropertyEdit> editor;
    return editor;
}

QPointer<CTextPropertyEdit>& PasswordSlot()
{
    static QPointer<CTextPropertyEdit> editor;
    return editor;
}

}  // namespace

CTextPropertyEdit::CTextPropertyEdit(bool password) : QLineEdit(nullptr)
{
    setObjectName(password ? QStringLiteral("PasswordPropertyEdit") : QStringLiteral("TextPropertyEdit"));
    setProperty(kControlIdProperty, kControlId);
    setFrame(false);
    if (password) setEchoMode(QLineEdit::Password);
    // The validator is a child of the editor and lives as long as it does, also while a text row
    // has it detached.
    m_validator = new CNumberValidator(this);
    hide();
}

// The editors live in the grid that last edited; when that grid goes, so do
// they, and the next edit makes them again.
CTextPropertyEdit* CTextPropertyEdit::TextEditor(bool create)
{
    QPointer<CTextPropertyEdit>& slot = TextSlot();
    if (!slot && create) slot = new CTextPropertyEdit(false);
    return slot.data();
}

CTextPropertyEdit* CTextPropertyEdit::PasswordEditor(bool create)
{
    QPointer<CTextPropertyEdit>& slot = PasswordSlot();
    if (!slot && create) slot = new CTextPropertyEdit(true);
    return slot.data();
}

void CTextPropertyEdit::Serve(CTextPropertyItem* item)
{
    m_item = item;
    m_watch = item ? item->Watch() : CPropertyItemBase::CWatch();
    // Arms the commit for the new row, so an Escape from an earlier edit does not discard this
    // one.
    if (item) m_commitOnFocusLoss = true;
}

// m_item may point to a destroyed row; the watch is asked first, so the stale pointer is not
// handed out.
CTextPropertyItem* CTextPropertyEdit::Served() const { return m_watch.Alive() ? m_item : nullptr; }

void CTextPropertyEdit::ReturnFocusToGrid()
{
    CTextPropertyItem* item = Served();
    CPropertyListCtrl* grid = item ? item->GetOwner() : nullptr;
    // setFocus normally runs focusOutEvent before it returns. EndEdit there unbinds the row, so
    // Served no longer equals item and the call below is skipped.
    if (grid) grid->setFocus(Qt::OtherFocusReason);
    // Without a focus change (the window is not active) the edit ends here.
    if (item && Served() == item && !isHidden()) item->EndEdit(m_commitOnFocusLoss);
}

bool CTextPropertyEdit::event(QEvent* event)
{
    // Enter, Escape, Delete and the Ctrl keys belong to the editor, before
    // any shortcut of the pane or dialog around it.
    if (event->type() == QEvent::ShortcutOverride && Served()) {
        // Accepting a ShortcutOverride makes Qt send the key on as an ordinary key press instead
        // of firing a shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Delete: event->accept(); return true;
        default:
            if (key->modifiers() & Qt::ControlModifier) {
                event->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void CTextPropertyEdit::keyPressEvent(QKeyEvent* event)
{
    CTextPropertyItem* item = Served();
    if (!item) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (item->GetMode() == CTextPropertyItem::kMultiLine && (event->modifiers() & Qt::ControlModifier)) {
            // Ctrl+Enter: a line feed at the selection.
            if (!item->AcceptsTypedCharacter(RowText(text()), selectionStart() < 0 ? cursorPosition() : selectionStart(),
                                             selectionStart() < 0 ? cursorPosition() : selectionEnd(), '\n'))
                return;
            // insert replaces the selection, which is the same range the row was just asked about.
            insert(QStringLiteral("\n"));
            event->accept();
            return;
        }
        event->accept();
        ReturnFocusToGrid();
        return;
    case Qt::Key_Escape:
        // Must be cleared before the focus moves, because focusOutEvent reads it.
        m_commitOnFocusLoss = false;
        event->accept();
        ReturnFocusToGrid();
        return;
    default: break;
    }
    // Keys without text, such as the arrows, and Ctrl or Alt combinations skip the row's rule and
    // go straight to QLineEdit.
    const QString typed = event->text();
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const char32_t code = typed.toUcs4().value(0);
        if (code >= 32 && code != 127) {
            unsigned char character = 0;
            // A character with no place in code page 1252, such as a Greek letter, is swallowed.
            if (!TextCodec::CodePointToCp1252(code, character)) {
                event->accept();
                return;
            }
            const int start = hasSelectedText() ? selectionStart() : cursorPosition();
            const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
            if (!item->AcceptsTypedCharacter(RowText(text()), start, end, character)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CTextPropertyEdit::focusInEvent(QFocusEvent* event)
{
    m_commitOnFocusLoss = true;
    QLineEdit::focusInEvent(event);
}

void CTextPropertyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or popup of the editor's own keeps the edit open.
    if (event->reason() == Qt::PopupFocusReason) return;
    CTextPropertyItem* item = Served();
    // IsEnding blocks a second end while the first still runs, for instance when a password's
    // confirmation dialog takes the focus during the commit.
    if (item && !item->IsEnding() && !isHidden()) item->EndEdit(m_commitOnFocusLoss);
}
