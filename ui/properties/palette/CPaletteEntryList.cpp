/*
 * Lists palette entries as rows that can be sorted by number, name or colour, and reports which
 * entry is left and which is picked. Each row keeps its entry number, ARGB value and raw name in
 * column 0, and sorting, swatch painting and lookups all read them there. m_rows holds the rows in
 * entry order, so an entry is found directly however the list is sorted. Fill must run before rows
 * can be updated or selected, and changes made through the class's own methods emit nothing.
 */
#include "ui/properties/palette/CPaletteEntryList.h"

#include "platform/TextCodec.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace {

// All three are stored on column 0, whichever column shows or sorts by them.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// Hue, saturation and lightness each scaled to 0..255, then alpha.
std::array<int, 4> HslaKey(std::uint32_t argb)
{
    const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double l = (high + low) / 2;
    double h = 0, s = 0;
    // Greys have no hue and stay at 0 for hue and saturation; the test also avoids dividing by
    // zero.
    if (high > low) {
        const double d = high - low;
        s = l > 0.5 ? d / (2 - high - low) : d / (high + low);
        if (high == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (high == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        // The hue was counted in sixths of the circle. Opaque pure green has h = 2, so 2 / 6
        // scales to 85 and the whole key is {85, 255, 128, 255}.
        h /= 6;
    }
    const auto scale = [](double x) { return std::min(255, static_cast<int>(x * 255 + 0.5)); };
    return {scale(h), scale(s), scale(l), static_cast<int>(argb >> 24)};
}

// Gives -1, 0 or 1; when one name is the start of the other, the shorter comes first. The casts
// are needed because tolower is undefined for negative char values, which bytes above 127 can be.
int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])),
                  y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The order of two rows as the list compares them (negative: a first when
// ascending). The plain order puts the higher entry number first, so the
// list's usual descending order shows 1 to 256.
int CompareRows(int a, int b, const std::string& nameA, const std::string& nameB, std::uint32_t valueA,
    std::uint32_t valueB, int column)
{
    if (a == b) return 0;
    // Also settles ties in the other columns, so two different entries never compare equal.
    const int plain = a < b ? 1 : -1;
    if (column == 1) {
        // Reversed like the plain order, so descending shows A to Z. Named rows count as higher
        // than unnamed ones and therefore stand above them in that order.
        if (!nameA.empty() && !nameB.empty()) {
            const int c = CompareIgnoringCase(nameA, nameB);
            return c != 0 ? -c : plain;
        }
        if (!nameA.empty()) return 1;
        if (!nameB.empty()) return -1;
        return plain;
    }
    if (column == 2) {
        const auto x = HslaKey(valueA), y = HslaKey(valueB);
        // Not reversed: ascending goes by hue, then saturation, lightness and alpha, as the arrays
        // compare element by element.
        if (x != y) return x < y ? -1 : 1;
    }
    return plain;
}

std::string NameOf(const QTreeWidgetItem& row) { return row.data(0, kNameRole).toByteArray().toStdString(); }

class EntryRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Replaces Qt's comparison by cell text, under which "10" would come before "2".
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        return CompareRows(data(0, kEntryRole).toInt(), other.data(0, kEntryRole).toInt(), NameOf(*this), NameOf(other),
                   data(0, kValueRole).toUInt(), other.data(0, kValueRole).toUInt(), column)
            < 0;
    }
};

// The "Color" column: a framed swatch blended over the cell by its alpha.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base draws the cell and its selection first, so a translucent swatch lets them show
        // through.
        QStyledItemDelegate::paint(painter, option, index);
        const std::uint32_t argb = index.siblingAtColumn(0).data(kValueRole).toUInt();
        const QRect box = option.rect.adjusted(2, 2, -2, -2);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setBrush(QColor(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)));
        painter->drawRect(box);
        painter->restore();
    }
};

}  // namespace

CPaletteEntryList::CPaletteEntryList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("PaletteList"));
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Color")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegateForColumn(2, new SwatchDelegate(this));
    header()->resizeSection(0, 35);
    header()->resizeSection(1, 150);
    setSortingEnabled(true);
    sortByColumn(0, Qt::DescendingOrder);
    // The entry left is reported before the one picked, so an owner can finish with the old entry
    // first. Either may be missing, as when nothing was current before.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before != nullptr) emit EntryLeft(before->data(0, kEntryRole).toInt());
        if (now != nullptr) emit EntryPicked(now->data(0, kEntryRole).toInt());
    });
}

void CPaletteEntryList::Fill(const std::vector<std::pair<std::string, std::uint32_t>>& entries)
{
    const QSignalBlocker quiet(this);
    setUpdatesEnabled(false);
    // With sorting on, rows could move while they are being added and filled; turning it on again
    // below sorts once by the column and order in force.
    setSortingEnabled(false);
    // Deletes the rows, so the pointers in m_rows must go with them. The current row is lost too,
    // without a signal, and the caller has to select again.
    clear();
    m_rows.clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* row = new EntryRow;
        row->setData(0, kEntryRole, static_cast<int>(i + 1));
        row->setText(0, QString::number(i + 1));
        rows.push_back(row);
        m_rows.push_back(row);
    }
    // The tree takes ownership of the rows here; m_rows only refers to them.
    addTopLevelItems(rows);
    for (std::size_t i = 0; i < entries.size(); ++i)
        UpdateRow(static_cast<int>(i + 1), entries[i].second, entries[i].first);
    setSortingEnabled(true);
    setUpdatesEnabled(true);
}

QTreeWidgetItem* CPaletteEntryList::RowOf(int entry) const
{
    return entry >= 1 && entry <= static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(entry - 1)]
                                                                  : nullptr;
}

void CPaletteEntryList::UpdateRow(int entry, std::uint32_t argb, const std::string& name)
{
    QTreeWidgetItem* row = RowOf(entry);
    if (row == nullptr) return;
    const QSignalBlocker quiet(this);
    const QByteArray stored = QByteArray::fromStdString(name);
    // An unset value reads as 0, so without the validity test a new row with colour 0 would never
    // get its value stored. The name below has the same case with an empty string.
    if (row->data(0, kValueRole).toUInt() != argb || !row->data(0, kValueRole).isValid())
        row->setData(0, kValueRole, argb);
    if (row->data(0, kNameRole).toByteArray() != stored || !row->data(0, kNameRole).isValid()) {
        // The bytes are kept as given for comparing and returning; only the visible text is
        // converted.
        row->setData(0, kNameRole, stored);
        row->setText(1, QString::fromStdString(TextCodec::Cp1252ToUtf8(name)));
    }
}

bool CPaletteEntryList::SelectRow(int entry, bool scroll)
{
    QTreeWidgetItem* row = RowOf(entry);
    if (row == nullptr) return false;
    // A row already current and selected is left as it is, and is not scrolled to either.
    if (currentItem() == row && row->isSelected()) return true;
    const QSignalBlocker quiet(this);
    setCurrentItem(row);
    if (scroll) scrollToItem(row);
    return true;
}

int CPaletteEntryList::GetSelectedEntry(std::string* name, std::uint32_t* argb) const
{
    const QTreeWidgetItem* row = currentItem();
    // With nothing selected the result is -1 and the two outputs are not touched.
    if (row == nullptr || !row->isSelected()) return -1;
    if (name != nullptr) *name = NameOf(*row);
    if (argb != nullptr) *argb = row->data(0, kValueRole).toUInt();
    return row->data(0, kEntryRole).toInt();
}

int CPaletteEntryList::EntryAt(int row) const
{
    // Counts rows as displayed, so the answer depends on the sorting: in the starting order row 0
    // is entry 1, and after an ascending sort by number it is the last entry.
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->data(0, kEntryRole).toInt() : -1;
}

void CPaletteEntryList::Sort(int column, bool ascending)
{
    // An unknown column falls back to the entry number.
    sortByColumn(column < 0 || column > 2 ? 0 : column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
