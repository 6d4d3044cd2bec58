/*
 * Keeps a tree of records behind a flat list: rows are top-level items carrying only a record id,
 * while parent and child links live in m_records. Expand makes rows from child records, and
 * Collapse removes the rows but leaves the records. A double click opens one shared line edit over
 * a cell; Enter or loss of focus leads to CommitEdit, which formats, validates and stores the
 * text, while Escape or a scroll leads to CancelEdit. The delegate and the mouse handler compute
 * the expand box from the same measures, so the two must change together.
 */
#include "ui/common/controls/CVQEditListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Ravlin5 {

namespace {

// Column 0 of an item holds its record's id under this role; 0 stands for no record.
constexpr int kRecordRole = Qt::UserRole + 1;

// Shared by all lists, so an id from one list finds nothing in another. Counting starts at 1
// because a parent of 0 means top level.
std::atomic<std::int32_t> g_nextRecordId{1};

}  // namespace

CItemData::CItemData() : id(g_nextRecordId.fetch_add(1)) {}

// Column 0 indented by nesting level, with the expand box of a row that has
// children; dotted grid lines after every cell.
class CEditListDelegate : public QStyledItemDelegate {
public:
    explicit CEditListDelegate(CVQEditListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        QRect text = option.rect.adjusted(2, 0, -2, 0);
        if (index.column() == 0) {
            const int row = index.row();
            // With an indent step of 12, a row at level 2 starts its box or text 24 pixels further
            // right than a top-level row.
            text.setLeft(text.left() + m_list->NestingLevel(row) * m_list->IndentStep());
            const CItemData* record = m_list->Record(row);
            if (record != nullptr && !record->children.empty()) {
                const int side = m_list->ExpandBoxSide();
                const QRect box(text.left(), option.rect.center().y() - side / 2, side, side);
                painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
                painter->drawRect(box);
                painter->setPen(Qt::black);
                const QPoint c = box.center();
                painter->drawLine(box.left() + 2, c.y(), box.right() - 2, c.y());
                // The horizontal stroke alone reads as a minus for an open row; the vertical one
                // turns it into a plus for a closed row.
                if (!record->expanded) painter->drawLine(c.x(), box.top() + 2, c.x(), box.bottom() - 2);
                text.setLeft(box.right() + 2);
            }
        }
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->setFont(option.font);
        const QString shown = option.fontMetrics.elidedText(cell.text, Qt::ElideRight, std::max(0, text.width()));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
        QPen dotted(Qt::black, 0, Qt::DotLine);
        painter->setPen(dotted);
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }

private:
    CVQEditListCtrl* m_list;
};

// The edit field is a child of the viewport, so the rectangles from GetCellRect, which are in
// viewport coordinates, serve directly as its geometry.
CVQEditListCtrl::CVQEditListCtrl(QWidget* parent) : QTreeWidget(parent), m_edit(new QLineEdit(viewport()))
{
    setObjectName(QStringLiteral("EditList"));
    // Qt's own branch marks and expanding stay off, because Qt sees no child items here; the
    // delegate draws the box and mousePressEvent reacts to it.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's built-in cell editors would bypass locks, formats and the validator, so m_edit is the
    // editor in use.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CEditListDelegate(this));
    // A new QTreeWidget already has one column; without this the first InsertColumn would leave an
    // extra one behind it.
    setColumnCount(0);
    // Measured once from the font at construction, unlike ExpandBoxSide, which measures at each
    // call.
    m_indent = 3 * fontMetrics().horizontalAdvance(QLatin1Char(' '));
    m_edit->setObjectName(QStringLiteral("EditField"));
    m_edit->setFrame(false);
    m_edit->hide();
    m_edit->installEventFilter(this);
    // A scroll ends the edit unsaved, as the cell moves away under it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { CancelEdit(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { CancelEdit(); });
}

CVQEditListCtrl::~CVQEditListCtrl() = default;

void CVQEditListCtrl::InsertColumn(int column, const QString& title, int width)
{
    QStringList titles;
    for (int i = 0; i < columnCount(); ++i) titles << headerItem()->text(i);
    // A position past the end appends: with two columns, 9 becomes 2.
    column = std::clamp(column, 0, static_cast<int>(titles.size()));
    titles.insert(column, title);
    setColumnCount(static_cast<int>(titles.size()));
    setHeaderLabels(titles);
    setColumnWidth(column, width);
}

// The caller owns the new item until it is inserted in the list. The item copies the id and text
// but keeps no pointer to the record, so either can be deleted without the other.
QTreeWidgetItem* CVQEditListCtrl::MakeItem(const QString& text, CItemData* record)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kRecordRole, record != nullptr ? record->id : 0);
    return item;
}

int CVQEditListCtrl::InsertRow(int index, const QString& text)
{
    // The text needs a column 0 to show in, so a list without columns gets an untitled one.
    if (columnCount() == 0) InsertColumn(0, QString(), 100);
    auto record = std::make_unique<CItemData>();
    record->text = text;
    // The index counts shown rows, open children included, and is clamped, so the returned index
    // can differ from the one passed in.
    index = std::clamp(index, 0, topLevelItemCount());
    insertTopLevelItem(index, MakeItem(text, record.get()));
    m_records[record->id] = std::move(record);
    return index;
}

// Makes only a record; its row is made later by Expand. Gives the new id, or 0 for an unknown
// parent.
std::int32_t CVQEditListCtrl::AddChild(std::int32_t parentId, const QString& text)
{
    CItemData* parent = RecordById(parentId);
    if (parent == nullptr) return 0;
    auto record = std::make_unique<CItemData>();
    record->text = text;
    record->parent = parentId;
    const std::int32_t id = record->id;
    parent->children.push_back(id);
    m_records[id] = std::move(record);
    // The first child gives the parent an expand box, so its row is painted again.
    if (const int row = RowOf(parentId); row >= 0) update(model()->index(row, 0));
    return id;
}

CItemData* CVQEditListCtrl::Record(int row) const
{
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    return item != nullptr ? RecordById(item->data(0, kRecordRole).toInt()) : nullptr;
}

CItemData* CVQEditListCtrl::RecordById(std::int32_t id) const
{
    const auto found = m_records.find(id);
    return found == m_records.end() ? nullptr : found->second.get();
}

// Scans the shown rows, so a record whose row is not shown gives -1. It reads the id from the item
// and not from m_records, which lets DeleteRow still find a row after its record is erased.
int CVQEditListCtrl::RowOf(std::int32_t id) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, kRecordRole).toInt() == id) return i;
    return -1;
}

// Counts the ancestors that have a row: a child of a top-level row gives 1, a grandchild 2.
// Painting column 0 calls this, and each step scans the rows.
int CVQEditListCtrl::NestingLevel(int row) const
{
    int level = 0;
    const CItemData* record = Record(row);
    while (record != nullptr && record->parent != 0 && RowOf(record->parent) >= 0) {
        ++level;
        record = RecordById(record->parent);
    }
    return level;
}

QString CVQEditListCtrl::CellText(int row, int column) const
{
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    return item != nullptr ? item->text(column) : QString();
}

void CVQEditListCtrl::DeleteRecordTree(std::int32_t id)
{
    CItemData* record = RecordById(id);
    if (record == nullptr) return;
    // Unlinking from the parent is also what ends the loop below: each recursive call removes
    // itself from the children list it was taken from.
    if (CItemData* parent = RecordById(record->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    }
    // Collapsing comes first, while the child records still exist, because Collapse finds the
    // child rows through them.
    if (record->expanded) (void)Collapse(id);
    while (!record->children.empty()) DeleteRecordTree(record->children.front());
    m_records.erase(id);
}

bool CVQEditListCtrl::DeleteRow(int row)
{
    QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (item == nullptr) return false;
    if (row == m_editRow) CancelEdit();
    const std::int32_t id = item->data(0, kRecordRole).toInt();
    DeleteRecordTree(id);
    // The row itself may have moved while its children went.
    const int at = RowOf(id) >= 0 ? RowOf(id) : indexOfTopLevelItem(item);
    delete takeTopLevelItem(at >= 0 ? at : row);
    return true;
}

void CVQEditListCtrl::DeleteAllRows()
{
    CancelEdit();
    // Clearing frees only the items; the records, including those of children without a row, are
    // dropped separately. Column locks and formats stay.
    clear();
    m_records.clear();
}

void CVQEditListCtrl::SetItemUserData(int row, std::uint32_t value)
{
    if (CItemData* record = Record(row)) record->userData = value;
}

std::uint32_t CVQEditListCtrl::GetItemUserData(int row) const
{
    const CItemData* record = Record(row);
    return record != nullptr ? record->userData : 0;
}

bool CVQEditListCtrl::GetCellRect(int row, int column, QRect* rect) const
{
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    if (item == nullptr || rect == nullptr || column < 0 || column >= columnCount()) return false;
    const QRect bounds = visualItemRect(item);
    if (bounds.isEmpty()) return false;
    // The viewport position already accounts for horizontal scrolling. The rectangle is one pixel
    // short on the right and at the bottom, so the edit field leaves the dotted grid lines
    // visible.
    const int left = header()->sectionViewportPosition(column);
    *rect = QRect(left, bounds.top(), columnWidth(column) - 1, bounds.height() - 1);
    return true;
}

int CVQEditListCtrl::ExpandBoxSide() const
{
    // The side is always even: a space 3 pixels wide gives 5, rounded up to 6, and one of 4 gives
    // 6 directly.
    int side = fontMetrics().horizontalAdvance(QLatin1Char(' ')) + 2;
    if (side % 2 != 0) ++side;
    return side;
}

// Rows are built anew from the child records, which hold only the first column's text.
// OnItemExpanded runs once they exist, so an override can fill the other columns.
int CVQEditListCtrl::Expand(std::int32_t id)
{
    const int row = RowOf(id);
    if (row < 0) return 0;
    CItemData* record = RecordById(id);
    if (record == nullptr || record->children.empty()) return 1;
    if (record->expanded) return 1;
    record->expanded = true;
    // Each child goes directly below the parent: in the end they show in
    // the reverse of the list's order.
    for (const std::int32_t child : record->children)
        if (CItemData* c = RecordById(child); c != nullptr && RowOf(child) < 0)
            insertTopLevelItem(row + 1, MakeItem(c->text, c));
    update(model()->index(row, 0));
    OnItemExpanded(id);
    return 1;
}

// Works depth first: a child closes its own open children before its row goes, so no grandchild
// row is left behind. OnItemCollapsing runs while the rows are still there.
int CVQEditListCtrl::Collapse(std::int32_t id)
{
    const int row = RowOf(id);
    if (row < 0) return 0;
    CItemData* record = RecordById(id);
    if (record == nullptr || record->children.empty() || !record->expanded) return 1;
    OnItemCollapsing(id);
    record->expanded = false;
    for (const std::int32_t child : record->children) {
        if (RowOf(child) < 0) continue;
        (void)Collapse(child);
        const int at = RowOf(child);
        if (at == m_editRow) CancelEdit();
        if (at >= 0) delete takeTopLevelItem(at);
    }
    if (const int now = RowOf(id); now >= 0) update(model()->index(now, 0));
    return 1;
}

HRESULT CVQEditListCtrl::SetColumnFormat(int column, int bit, bool on)
{
    if (bit < 0 || bit > 2) return E_INVALIDARG;
    // A column without an entry gets one with all bits off. The argument is a bit number, not a
    // mask: kFormatNumeric, 1, sets the value 2.
    unsigned& format = m_formats[column];
    if (on)
        format |= 1u << bit;
    else
        format &= ~(1u << bit);
    return S_OK;
}

// The integer bit counts only together with the numeric bit. Text that does not start with a
// number becomes 0, and whatever follows the number is dropped: "12.7 kg" gives "12" as an integer
// and "12.7" otherwise.
QString CVQEditListCtrl::Formatted(int column, const QString& text) const
{
    const auto found = m_formats.find(column);
    const unsigned format = found == m_formats.end() ? 0 : found->second;
    if ((format & (1u << kFormatNumeric)) == 0) return text;
    const std::string plain = text.trimmed().toStdString();
    char out[64];
    if ((format & (1u << kFormatInteger)) != 0) {
        std::snprintf(out, sizeof out, "%d", static_cast<int>(std::strtol(plain.c_str(), nullptr, 10)));
        return QString::fromLatin1(out);
    }
    // As many decimals are printed as digits were typed after the point, so "3.50" stays "3.50"
    // instead of shrinking to "3.5".
    int decimals = 0;
    if (const std::size_t dot = plain.find('.'); dot != std::string::npos)
        while (dot + 1 + static_cast<std::size_t>(decimals) < plain.size() &&
               std::isdigit(static_cast<unsigned char>(plain[dot + 1 + static_cast<std::size_t>(decimals)])))
            ++decimals;
    const float value = std::strtof(plain.c_str(), nullptr);
    std::snprintf(out, sizeof out, "%.*f", decimals, static_cast<double>(value));
    return QString::fromLatin1(out);
}

void CVQEditListCtrl::BeginEdit(int row, int column)
{
    if (m_locked.count(column) != 0) return;
    QRect cell;
    if (!GetCellRect(row, column, &cell)) return;
    if (m_editing) CancelEdit();
    m_editRow = row;
    m_editColumn = column;
    const QString text = CellText(row, column);
    // The row is deselected so that its highlight does not surround the edit field.
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setSelected(false);
    m_edit->setGeometry(cell);
    m_edit->setText(text);
    m_edit->selectAll();
    // Set before the field gets the focus, as eventFilter commits on a loss of focus only while
    // this is true.
    m_editing = true;
    m_edit->show();
    m_edit->setFocus();
}

bool CVQEditListCtrl::IsEditing() const { return m_editing && m_edit->isVisible(); }

int CVQEditListCtrl::CommitEdit()
{
    if (m_editRow < 0 || m_editColumn < 0 || topLevelItem(m_editRow) == nullptr) return -1;
    const int row = m_editRow, column = m_editColumn;
    const QString typed = m_edit->text();
    // Cleared before the field is hidden, because hiding a focused field sends FocusOut, which
    // would otherwise commit a second time.
    m_editing = false;
    m_edit->clear();
    m_editRow = m_editColumn = -1;
    m_edit->hide();
    // The typed text is tested before formatting, since Formatted turns an empty text in a numeric
    // column into "0".
    if (typed.isEmpty()) {
        // An empty first column deletes the row; elsewhere nothing changes.
        if (column == 0) (void)DeleteRow(row);
        setFocus();
        return 0;
    }
    const QString text = Formatted(column, typed);
    // The validator sees the formatted text. On refusal the cell keeps its old text and the row is
    // selected; the result is still 0.
    if (validator && !validator(text)) {
        topLevelItem(row)->setSelected(true);
    } else {
        topLevelItem(row)->setText(column, text);
        if (column == 0) {
            // The record needs the new text too, because Expand rebuilds child rows from it.
            if (CItemData* record = Record(row)) record->text = text;
        } else if (cellCommitted) {
            cellCommitted(row, column);
        }
    }
    setFocus();
    return 0;
}

void CVQEditListCtrl::CancelEdit()
{
    // Scrolling calls this at any time, so having no edit open is a normal case.
    if (!m_editing && m_editRow < 0) return;
    const int row = m_editRow, column = m_editColumn;
    m_editing = false;
    m_edit->clear();
    m_editRow = m_editColumn = -1;
    m_edit->hide();
    // A row added by a double click and left empty goes again.
    if (column == 0 && row >= 0 && topLevelItem(row) != nullptr && CellText(row, 0).isEmpty()) (void)DeleteRow(row);
}

bool CVQEditListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                (void)CommitEdit();
                // The key stops here; otherwise the line edit would pass it on to its parents,
                // where a dialog could take it as its default button.
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                CancelEdit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            (void)CommitEdit();
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void CVQEditListCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if ((gestures & kDeleteKeyDeletes) == 0) {
        QApplication::beep();
        return;
    }
    for (;;) {
        // The selection is read again after each deletion, because DeleteRow also removes open
        // child rows, and pointers to those from an earlier list would dangle.
        const QList<QTreeWidgetItem*> selected = selectedItems();
        if (selected.isEmpty()) break;
        // A deletion that fails must end the loop, as the same row would stay selected and come up
        // forever.
        if (!DeleteRow(indexOfTopLevelItem(selected.front()))) break;
    }
}

void CVQEditListCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && event->button() == Qt::LeftButton) {
        const CItemData* record = Record(index.row());
        // Same start as in the delegate: at level 1 with a step of 12 and column 0 at 0, the box
        // begins at x = 14. Only x is compared, so the full row height reacts.
        const int indent = NestingLevel(index.row()) * m_indent + header()->sectionViewportPosition(0) + 2;
        if (record != nullptr && !record->children.empty() && at.x() >= indent &&
            at.x() <= indent + ExpandBoxSide()) {
            if (record->expanded)
                (void)Collapse(record->id);
            else
                (void)Expand(record->id);
            // The base class is skipped, so a click on the box leaves the selection alone.
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

void CVQEditListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid()) {
        BeginEdit(index.row(), index.column());
        return;
    }
    if ((gestures & kDoubleClickBelowAdds) == 0) {
        QApplication::beep();
        return;
    }
    // The row starts out empty and is edited at once; ending the edit without text removes it
    // again. An override of InsertRow may refuse with -1.
    const int row = InsertRow(topLevelItemCount(), QString());
    if (row >= 0) BeginEdit(row, 0);
}

}  // namespace Ravlin5
