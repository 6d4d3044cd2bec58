/*
 * Keeps the sort entries as list items and edits them in place. Changes to the rows pass through
 * the insert, move and delete methods, which repaint the stripes and then emit rowsChanged so that
 * the owner can update its buttons. An edited item arrives in OnItemChanged, which removes it
 * later if its text is gone. The m_recolouring flag separates the list's own item changes from the
 * user's.
 */
#include "platform/TextCodec.h"
#include "ui/editors/dynamicdata/CDynDataSortListCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace Ravlin5 {

CDynDataSortListCtrl::CDynDataSortListCtrl(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("List1668"));
    // Double clicks are not among the triggers, since mouseDoubleClickEvent handles them itself.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    connect(this, &QListWidget::itemChanged, this, &CDynDataSortListCtrl::OnItemChanged);
}

void CDynDataSortListCtrl::Initialise(int scheme)
{
    m_scheme = scheme != 0 ? 1 : 0;
    Recolour();
}

void CDynDataSortListCtrl::ToggleScheme()
{
    m_scheme = 1 - m_scheme;
    Recolour();
}

// Repaints the whole list, because a row's stripe depends on its position and shifts with each
// insertion, move or deletion.
void CDynDataSortListCtrl::Recolour()
{
    // Striped rows: scheme 0 light text on blue and grey, scheme 1 blue text
    // on pale blue and cyan.
    static const QColor kText[2] = {QColor(224, 255, 255), QColor(24, 116, 205)};
    static const QColor kEven[2] = {QColor(24, 116, 205), QColor(202, 225, 255)};
    static const QColor kOdd[2] = {QColor(122, 139, 139), QColor(224, 255, 255)};
    // Setting colours emits itemChanged. Without this guard OnItemChanged would take it for an
    // edit and queue rows without text for removal.
    m_recolouring = true;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* it = item(row);
        it->setForeground(kText[m_scheme]);
        it->setBackground(row % 2 == 0 ? kEven[m_scheme] : kOdd[m_scheme]);
    }
    m_recolouring = false;
    viewport()->update();
}

HRESULT CDynDataSortListCtrl::InsertRow(int index, const std::string& text, int* out, bool select)
{
    // An index out of range appends: with three rows, index 9 becomes 3.
    if (index < 0 || index > count()) index = count();
    auto* it = new QListWidgetItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
    // List items are not editable by default. The flag is set at insertion, so a later SetReadOnly
    // does not change the flags of rows already there.
    it->setFlags(it->flags() | (m_readOnly ? Qt::NoItemFlags : Qt::ItemIsEditable));
    m_recolouring = true;
    insertItem(index, it);
    m_recolouring = false;
    Recolour();
    scrollToItem(it);
    if (select) {
        setCurrentItem(it);
        it->setSelected(true);
    }
    if (out != nullptr) *out = index;
    emit rowsChanged();
    return S_OK;
}

HRESULT CDynDataSortListCtrl::GetRowText(int row, std::string* out) const
{
    if (row < 0 || row >= count() || out == nullptr) return E_INVALIDARG;
    *out = TextCodec::Utf8ToCp1252(item(row)->text().toStdString());
    return S_OK;
}

// Returns S_FALSE and emits nothing when the row is the first or does not exist.
HRESULT CDynDataSortListCtrl::MoveRowUp(int row, bool select)
{
    if (row <= 0 || row >= count()) return S_FALSE;
    QListWidgetItem* moved = takeItem(row);
    insertItem(row - 1, moved);
    Recolour();
    if (select) setCurrentRow(row - 1);
    emit rowsChanged();
    return S_OK;
}

HRESULT CDynDataSortListCtrl::MoveRowDown(int row, bool select)
{
    if (row < 0 || row >= count() - 1) return S_FALSE;
    QListWidgetItem* moved = takeItem(row);
    // Taking the item out shifts the rows behind it up by one, so row + 1 is the right place:
    // moving A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    insertItem(row + 1, moved);
    Recolour();
    if (select) setCurrentRow(row + 1);
    emit rowsChanged();
    return S_OK;
}

HRESULT CDynDataSortListCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= count()) return S_OK;
    // takeItem hands the item's ownership to the caller, so it has to be deleted here.
    delete takeItem(row);
    Recolour();
    emit rowsChanged();
    return S_OK;
}

void CDynDataSortListCtrl::EditRow(int row)
{
    if (m_readOnly || row < 0 || row >= count()) return;
    setCurrentRow(row);
    editItem(item(row));
}

void CDynDataSortListCtrl::CommitEdit()
{
    // Moving the focus ends the editor and stores its text.
    if (state() == QAbstractItemView::EditingState) {
        QWidget* editor = indexWidget(currentIndex());
        if (editor != nullptr) {
            // The text is committed before the editor closes, as closing alone would not store it.
            // NoHint keeps the view from opening another editor.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void CDynDataSortListCtrl::OnItemChanged(QListWidgetItem* changed)
{
    if (m_recolouring) return;
    // A row whose text was cleared goes.
    if (changed->text().isEmpty()) {
        const int at = row(changed);
        // The removal waits for the event loop, because the item is still in use while its change
        // is being signalled. By then the rows may differ, so range, text and editing state are
        // tested again.
        QTimer::singleShot(0, this, [this, at] {
            if (at < count() && item(at)->text().isEmpty() && state() != QAbstractItemView::EditingState)
                DeleteRow(at);
        });
    }
}

void CDynDataSortListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidgetItem* hit = itemAt(event->position().toPoint());
    if (hit != nullptr) {
        // A hit row is edited in place; EditRow itself refuses when the list is read-only.
        setCurrentItem(hit);
        EditRow(row(hit));
        return;
    }
    if (m_readOnly || !isEnabled()) return;
    int at = -1;
    InsertRow(count(), "", &at, true);
    EditRow(at);
}

void CDynDataSortListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with the keypad's plus key toggles the scheme as well as Ctrl+K.
    if ((event->modifiers() & Qt::ControlModifier) &&
        (event->key() == Qt::Key_K || (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)))) {
        ToggleScheme();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace Ravlin5
