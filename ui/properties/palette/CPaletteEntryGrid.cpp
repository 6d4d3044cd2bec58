/*
 * Paints 256 colours as a square of cells and reports the cell the designer moves to. The values
 * live in m_colors, while each cell's background holds the colour already blended for display, so
 * SetPaletteColor has to keep the two in step. Cell indexes run row by row from 0, so index 35 is
 * row 2, column 3. Selection from code is silent; a change of the current cell made by the
 * designer goes out as IndexPicked.
 */
#include "ui/properties/palette/CPaletteEntryGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QSignalBlocker>

namespace {

// The colour as shown: blended over white by its alpha.
QColor Shown(std::uint32_t argb)
{
    // The 127 rounds to nearest. Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, a mid
    // grey, and alpha 0 gives white whatever the colour.
    const int a = static_cast<int>(argb >> 24);
    const auto blend = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return QColor(blend(static_cast<int>((argb >> 16) & 0xFF)), blend(static_cast<int>((argb >> 8) & 0xFF)),
        blend(static_cast<int>(argb & 0xFF)));
}

// A cell: its colour, and a frame round the current one so that the
// colour stays visible.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class is not called, as its selection highlight would cover the colour.
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        if (!(option.state & QStyle::State_Selected)) return;
        painter->save();
        // Black outside and white inside, so that one of the two stands out on light and dark
        // cells alike.
        painter->setPen(QPen(Qt::black, 2));
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->setPen(QPen(Qt::white, 1));
        painter->drawRect(option.rect.adjusted(3, 3, -4, -4));
        painter->restore();
    }
};

}  // namespace

CPaletteEntryGrid::CPaletteEntryGrid(QWidget* parent) : QTableWidget(kSide, kSide, parent), m_colors(256, 0)
{
    setObjectName(QStringLiteral("PaletteGrid"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setDefaultSectionSize(16);
    verticalHeader()->setDefaultSectionSize(16);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new CellDelegate(this));
    // Every cell needs its item, because SetPaletteColor can put a background only on an existing
    // one.
    for (int i = 0; i < kSide * kSide; ++i) setItem(i / kSide, i % kSide, new QTableWidgetItem);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (row >= 0 && column >= 0) emit IndexPicked(row * kSide + column);
    });
}

void CPaletteEntryGrid::SetColors(const std::vector<std::uint32_t>& colors)
{
    // Entries missing from a short list are set to 0, so no colour of an earlier palette remains.
    for (int i = 0; i < kSide * kSide; ++i)
        SetPaletteColor(i, i < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(i)] : 0);
}

void CPaletteEntryGrid::SetPaletteColor(int index, std::uint32_t argb)
{
    if (index < 0 || index >= kSide * kSide) return;
    QTableWidgetItem* cell = item(index / kSide, index % kSide);
    // The brush check matters at the start: m_colors begins as zeros, so a first value of 0 would
    // seem to be shown already while its cell was still unpainted.
    if (m_colors[static_cast<std::size_t>(index)] == argb && cell != nullptr
        && cell->background().style() != Qt::NoBrush)
        return;
    m_colors[static_cast<std::size_t>(index)] = argb;
    if (cell != nullptr) cell->setBackground(Shown(argb));
}

std::uint32_t CPaletteEntryGrid::GetPaletteColor(int index) const
{
    return index >= 0 && index < kSide * kSide ? m_colors[static_cast<std::size_t>(index)] : 0;
}

int CPaletteEntryGrid::GetSelectedIndex() const
{
    // With no current cell the answer is 0, the same as for the first cell.
    return currentRow() < 0 ? 0 : currentRow() * kSide + currentColumn();
}

void CPaletteEntryGrid::SelectIndex(int index)
{
    if (index < 0 || index >= kSide * kSide) return;
    // Blocks only the table's own signals, so IndexPicked is not sent while the view still moves
    // its frame.
    const QSignalBlocker quiet(this);
    setCurrentCell(index / kSide, index % kSide);
}
