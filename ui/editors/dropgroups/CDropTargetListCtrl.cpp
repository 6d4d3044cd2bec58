/*
 * Shows the rows that the manager supplies for one kind of button list and paints them in one of
 * two colour schemes. Initialise must come first, as it sets the manager, kind and columns; Fill
 * then loads the entries and makes one row for each. A row stores the index of its entry, and
 * EntryOf uses it to lead from a row back to the data for both painting and selection. The
 * delegate asks the list for colours at each paint, so changing the scheme or the focus needs just
 * a repaint.
 */
#include "ui/editors/dropgroups/CDropTargetListCtrl.h"

#include "ui/common/dialogs/names/NameField.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace Ravlin5 {

namespace {

struct Scheme {
    QColor text, even, odd, missingText, missing, unfocusedSelection;
};
// Indexed by m_scheme, which Initialise and ToggleScheme keep at 0 or 1.
const Scheme kSchemes[2] = {
    {QColor(224, 255, 255), QColor(24, 116, 205), QColor(122, 139, 139), Qt::white, QColor(205, 38, 38),
     QColor(92, 172, 238)},
    {QColor(24, 116, 205), QColor(202, 225, 255), QColor(224, 255, 255), Qt::black, QColor(255, 106, 106),
     QColor(72, 118, 255)},
};
// Has to match the column order of the header labels and of the row texts in Fill.
constexpr int kAddressColumn = 3;

constexpr int kSelectionIndent = 4;
constexpr int kCellInset = 6;

// Draws the cells in the list's scheme: stripes, the red address cell, and
// the selected row of the unfocused list in the scheme's highlight with
// white text, aligned like its column's header.
class CDropTargetRowDelegate : public QStyledItemDelegate {
public:
    explicit CDropTargetRowDelegate(CDropTargetListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows that are unselected or in the focused list take the standard way, which picks up
        // the scheme through initStyleOption. The code below bypasses it, so an address cell
        // without a code loses its red there.
        if ((option.state & QStyle::State_Selected) == 0 || m_list->hasFocus()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QRect fill = option.rect;
        // Only the first column is indented: a cell from x 0 is filled from x 4, while the other
        // columns are filled over their full width.
        if (index.column() == 0) fill.setLeft(fill.left() + kSelectionIndent);
        // The painter is shared with the cells drawn next, so the pen and font set here must be
        // undone by restore.
        painter->save();
        painter->fillRect(fill, m_list->UnfocusedSelection());
        painter->setPen(Qt::white);
        painter->setFont(m_list->font());
        const QRect textRect = option.rect.adjusted(kCellInset, 0, -kCellInset, 0);
        // Takes only the horizontal part of the header's alignment; the vertical centring is added
        // when the text is drawn.
        const Qt::Alignment header =
            Qt::Alignment(m_list->headerItem()->textAlignment(index.column())) & Qt::AlignHorizontal_Mask;
        // A cell 100 pixels wide leaves 88 for the text after the inset on both sides; longer text
        // ends in an ellipsis.
        const QString text = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                               textRect.width());
        painter->drawText(textRect, header | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option first; called later, it could overwrite the scheme's
        // colours.
        QStyledItemDelegate::initStyleOption(option, index);
        QColor text, back;
        m_list->CellColours(index.row(), index.column(), &text, &back);
        option->backgroundBrush = back;
        option->palette.setColor(QPalette::Text, text);
    }

private:
    CDropTargetListCtrl* m_list;
};

}  // namespace

CDropTargetListCtrl::CDropTargetListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CDropTargetRowDelegate(this));
}

// A second call returns 1 and keeps the first manager, kind and scheme, whatever it is given.
HRESULT CDropTargetListCtrl::Initialise(CDropGroupsMgr* manager, std::int32_t kind, int scheme)
{
    if (m_initialised) return 1;
    if (manager == nullptr) return E_INVALIDARG;
    m_manager = manager;
    m_kind = kind;
    // Any value but 1 falls back to scheme 0, which keeps the index into kSchemes in range.
    m_scheme = scheme == 1 ? 1 : 0;
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Button"), QStringLiteral("Port"),
                     QStringLiteral("Address")});
    // The floor of 200 gives usable columns while the viewport is still narrow. A viewport of 400
    // leaves 398, shared out as 139, 139, 59 and 59.
    const int width = std::max(viewport()->width() - 2, 200);
    for (int c = 0; c < 4; ++c) {
        setColumnWidth(c, width * (c < 2 ? 35 : 15) / 100);
        headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_initialised = true;
    return S_OK;
}

HRESULT CDropTargetListCtrl::Fill(std::int32_t groupId)
{
    if (!m_initialised) return E_FAIL;
    clear();
    // GetEntries appends, so old entries would otherwise stay in front of the new ones. Pointers
    // from EntryOf end here as well.
    m_entries.clear();
    if (groupId <= 0) return 1;
    const HRESULT hr = m_manager->GetEntries(m_kind, groupId, &m_entries);
    if (FAILED(hr)) return hr;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(m_entries.size()));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const CDropTargetEntry& e = m_entries[i];
        auto* row = new QTreeWidgetItem(QStringList{NameField::ToQt(e.pageName), NameField::ToQt(e.buttonName),
                                                    QString::number(e.port), QString::number(e.code)});
        // Ties the row to its place in m_entries; EntryOf reads this number back.
        row->setData(0, Qt::UserRole, static_cast<int>(i));
        rows.push_back(row);
    }
    addTopLevelItems(rows);
    if (!rows.isEmpty()) MakeVisible(rows.back());
    return m_entries.empty() ? 1 : S_OK;
}

void CDropTargetListCtrl::CellColours(int row, int column, QColor* text, QColor* back) const
{
    const Scheme& s = kSchemes[m_scheme];
    const CDropTargetEntry* e = column == kAddressColumn ? EntryOf(row) : nullptr;
    // Just the address column looks up an entry, so the other cells and unknown rows get the
    // stripes.
    if (e != nullptr && e->code <= 0) {
        *text = s.missingText;
        *back = s.missing;
        return;
    }
    *text = s.text;
    *back = row % 2 == 0 ? s.even : s.odd;
}

QColor CDropTargetListCtrl::UnfocusedSelection() const { return kSchemes[m_scheme].unfocusedSelection; }

void CDropTargetListCtrl::ToggleScheme()
{
    m_scheme = 1 - m_scheme;
    viewport()->update();
}

// The scheme keys end here and don't reach the tree's own key handling. A plus from the main
// keyboard with Ctrl is passed on, as it lacks the keypad modifier.
void CDropTargetListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+K or Ctrl with the keypad plus key: the other colour scheme.
    if ((event->modifiers() & Qt::ControlModifier) != 0 &&
        (event->key() == Qt::Key_K || (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)))) {
        ToggleScheme();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CDropTargetListCtrl::MakeVisible(QTreeWidgetItem* item)
{
    if (isVisible()) {
        m_pendingScroll = QPersistentModelIndex();
        scrollToItem(item);
        return;
    }
    // A later request replaces an earlier one, so the last row asked for is the one scrolled to.
    // The persistent index turns invalid if its row is removed before then.
    m_pendingScroll = QPersistentModelIndex(indexFromItem(item));
}

void CDropTargetListCtrl::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // Scrolls after the base class has handled the show event; the request is then cleared so that
    // the next show doesn't scroll again.
    if (m_pendingScroll.isValid()) scrollTo(m_pendingScroll);
    m_pendingScroll = QPersistentModelIndex();
}

void CDropTargetListCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    viewport()->update();
}

void CDropTargetListCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

// Returns null for a row out of range. The pointer leads into m_entries and holds until the next
// Fill.
const CDropTargetEntry* CDropTargetListCtrl::EntryOf(int row) const
{
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (item == nullptr) return nullptr;
    const int index = item->data(0, Qt::UserRole).toInt();
    return index >= 0 && index < static_cast<int>(m_entries.size()) ? &m_entries[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

int CDropTargetListCtrl::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

// Searches from the top and returns the first match, or -1; both ids must match, as the button id
// alone isn't enough.
int CDropTargetListCtrl::RowOf(std::int32_t pageId, std::int32_t buttonId) const
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (const CDropTargetEntry* e = EntryOf(row); e && e->pageId == pageId && e->buttonId == buttonId) return row;
    return -1;
}

// A row of -1, or one past the end, just clears the selection, so the result of RowOf can be
// passed on untested.
void CDropTargetListCtrl::SelectRow(int row)
{
    clearSelection();
    if (QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr) {
        setCurrentItem(item);
        item->setSelected(true);
        MakeVisible(item);
    }
}

}  // namespace Ravlin5
