/*
 * Shows action entries as table rows, paints them by kind and writes the in-place editors'
 * contents back into them. Each row keeps a bare pointer to its entry in the column 0 item;
 * EntryAt reads it back, and painting, swapping and committing all go through it. The cell texts
 * are copies, so a change to an entry shows up after UpdateRow. The entries belong to the caller
 * and must outlive the rows that point to them. Init has to run before rows are added, since it
 * creates the two columns.
 */
#include "ui/editors/actions/CActionListCtrl.h"

#include "ui/editors/actions/ActionText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cstdlib>

namespace Ravlin5 {

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;

struct KindColours {
    QColor background1, text1, background0, text0;
};

// The table is indexed by kind, so its order must follow the kind numbers 0 to 5. Anything outside
// falls back to row 0, black on white: kind 7 is drawn like kind 0.
const KindColours& ColoursOf(int kind)
{
    static const KindColours table[] = {
        {QColor(255, 255, 255), Qt::black, QColor(255, 255, 255), Qt::black},
        {QColor(0, 197, 205), Qt::white, QColor(127, 255, 212), Qt::black},
        {QColor(67, 205, 128), Qt::white, QColor(193, 255, 193), Qt::black},
        {QColor(238, 99, 99), Qt::white, QColor(255, 193, 193), Qt::black},
        {QColor(132, 112, 255), Qt::white, QColor(185, 211, 238), Qt::black},
        {QColor(79, 148, 205), Qt::white, QColor(191, 239, 255), Qt::black},
    };
    return table[kind >= 0 && kind <= 5 ? kind : 0];
}

// Draws a row in its kind's colours; the description column shows the
// entry's description inset by 2 pixels (right-aligned for right-to-left
// text).
class CActionRowDelegate : public QStyledItemDelegate {
public:
    explicit CActionRowDelegate(CActionListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CActionListEntry* entry = m_list->EntryAt(index.row());
        const int kind = entry != nullptr ? entry->GetKind() : 0;
        const bool scheme = m_list->GetColourScheme();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // Selection colours win over the kind's colours, so a selected row looks the same in both
        // schemes.
        painter->fillRect(option.rect, selected ? option.palette.highlight().color()
                                                : CActionListCtrl::Background(kind, scheme));
        painter->setPen(selected ? option.palette.highlightedText().color() : CActionListCtrl::TextColour(kind, scheme));
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool rtl = text.isRightToLeft();
        // The elided width matches the inset of 2 pixels on both sides: a cell 100 pixels wide
        // leaves 96 for the text.
        painter->drawText(option.rect.adjusted(2, 0, -2, 0),
                          Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, option.rect.width() - 4));
    }

private:
    CActionListCtrl* m_list;
};

}  // namespace

CActionListCtrl::CActionListCtrl(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("ActionList"));
    setProperty("controlId", kControlId);
}

QColor CActionListCtrl::Background(int kind, bool scheme)
{
    return scheme ? ColoursOf(kind).background1 : ColoursOf(kind).background0;
}

QColor CActionListCtrl::TextColour(int kind, bool scheme)
{
    return scheme ? ColoursOf(kind).text1 : ColoursOf(kind).text0;
}

// Both editors are borrowed and may be null; the commit methods then do nothing.
void CActionListCtrl::Init(QLineEdit* valueEditor, QComboBox* portEditor, bool colourScheme)
{
    m_valueEditor = valueEditor;
    m_portEditor = portEditor;
    m_colourScheme = colourScheme;
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Action"), QStringLiteral("Description")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // Multiplying before dividing keeps the integer result: a width of 400 gives 120, while 30 /
    // 100 on its own would be 0. The width is taken once, and later resizing goes to the stretched
    // last column.
    setColumnWidth(0, width() * 30 / 100);
    // A view does not own its delegate; the list frees this one as its QObject parent.
    setItemDelegate(new CActionRowDelegate(this));
}

// Returns null for a row out of range, without a column 0 item or without a stored entry, so
// callers can pass unchecked row numbers such as -1.
CActionListEntry* CActionListCtrl::EntryAt(int row) const
{
    const QTableWidgetItem* it = row >= 0 && row < rowCount() ? item(row, 0) : nullptr;
    return it != nullptr ? static_cast<CActionListEntry*>(it->data(kEntryRole).value<void*>()) : nullptr;
}

int CActionListCtrl::GetRowKind(int row) const
{
    const CActionListEntry* entry = EntryAt(row);
    return entry != nullptr ? entry->GetKind() : 0;
}

void CActionListCtrl::UpdateRow(int row)
{
    CActionListEntry* entry = EntryAt(row);
    if (entry == nullptr) return;
    std::string description;
    // Launch and page-flip rows show their kind in column 0 already.
    const bool decorated = entry->GetKind() != 3 && entry->GetKind() != 5;
    entry->GetDescription(&description, decorated);
    item(row, 0)->setText(ToQt(entry->GetKindText()));
    if (item(row, 1) == nullptr) setItem(row, 1, new QTableWidgetItem);
    item(row, 1)->setText(ToQt(description));
}

// Row -1 appends; other rows must exist, or -1 comes back. The pointer has to be stored before
// UpdateRow, which finds the entry through it.
int CActionListCtrl::SetRowEntry(int row, CActionListEntry* entry)
{
    if (row == -1) {
        row = rowCount();
        insertRow(row);
    }
    if (row < 0 || row >= rowCount()) return -1;
    if (item(row, 0) == nullptr) setItem(row, 0, new QTableWidgetItem);
    item(row, 0)->setData(kEntryRole, QVariant::fromValue(static_cast<void*>(entry)));
    UpdateRow(row);
    return row;
}

int CActionListCtrl::AddEntry(CActionListEntry* entry) { return entry == nullptr ? -1 : SetRowEntry(-1, entry); }

// Rebuilds all rows from the list. Null entries are skipped, so row numbers match list indices as
// long as the list holds none. Returns 1 once filled.
HRESULT CActionListCtrl::FillRows(const CActionEntryList* entries)
{
    if (entries == nullptr) return E_INVALIDARG;
    setRowCount(0);
    for (const auto& entry : *entries)
        if (entry) AddEntry(entry.get());
    return 1;
}

// Exchanges the entry pointers of two rows and refreshes their texts; the order of the caller's
// own entry list is not touched. With three rows, row 2 has no next one and the result is 1. The
// selection follows the moved entry when asked.
HRESULT CActionListCtrl::SwapRowWithNext(int row, bool select)
{
    if (row < 0 || row + 1 >= rowCount()) return 1;
    CActionListEntry* a = EntryAt(row);
    CActionListEntry* b = EntryAt(row + 1);
    if (a == nullptr || b == nullptr) return E_FAIL;
    SetRowEntry(row, b);
    SetRowEntry(row + 1, a);
    if (select) selectRow(row + 1);
    return S_OK;
}

HRESULT CActionListCtrl::SwapRowWithPrevious(int row, bool select)
{
    if (row <= 0 || row >= rowCount()) return 1;
    CActionListEntry* a = EntryAt(row);
    CActionListEntry* b = EntryAt(row - 1);
    if (a == nullptr || b == nullptr) return E_FAIL;
    SetRowEntry(row, b);
    SetRowEntry(row - 1, a);
    if (select) selectRow(row - 1);
    return S_OK;
}

void CActionListCtrl::ToggleColourScheme()
{
    m_colourScheme = !m_colourScheme;
    // Colours are looked up while painting and not stored in the items, so a repaint is enough.
    viewport()->update();
}

void CActionListCtrl::CommitValueEditor(int row)
{
    CActionListEntry* entry = EntryAt(row);
    if (entry == nullptr || m_valueEditor == nullptr) return;
    const QString text = m_valueEditor->text();
    if (text.isEmpty()) return;
    entry->SetValueText(FromQt(text));
    UpdateRow(row);
}

void CActionListCtrl::CommitPortEditor(int row)
{
    CActionListEntry* entry = EntryAt(row);
    if (entry == nullptr || m_portEditor == nullptr) return;
    const int index = m_portEditor->currentIndex();
    const QString typed = m_portEditor->currentText();
    // An editable combo box can keep its current index while other text is typed, so the item's
    // data counts only if its text still matches. Typing 17 over a chosen item takes the else
    // branch and sets port 17; text that does not start with a number gives 0.
    if (index >= 0 && m_portEditor->itemText(index) == typed)
        entry->SetPort(m_portEditor->itemData(index).toInt());
    else
        entry->SetPort(static_cast<std::int32_t>(std::atol(typed.toLatin1().constData())));
    UpdateRow(row);
}

void CActionListCtrl::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    const QList<QTableWidgetItem*> selected = selectedItems();
    const int first = selected.isEmpty() ? -1 : selected.front()->row();
    // Sent after the base class has painted. A receiver that makes this list repaint each time
    // would cause an endless series of paints.
    emit Painted(selectionModel() != nullptr ? static_cast<int>(selectionModel()->selectedRows().size()) : 0, first);
}

}  // namespace Ravlin5
