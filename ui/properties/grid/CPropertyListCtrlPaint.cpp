// The grid's drawing: each row's expand box, name, check box and value in
// the colours of the colour table (or the row's own), the grid lines, the
// text of an empty grid and the drag image of a drag over the grid.
#include "ui/properties/grid/CPLCDragData.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/SystemColours.h"

#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

const QColor kExpandBoxGrey(141, 141, 141);
const QColor kBlack(0, 0, 0);

// The frame lies wholly inside r: for a box 9 pixels high at top 0, the lower edge is on pixel row
// 8.
void Outline(QPainter& p, const QRect& r, const QColor& c)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top() + r.height() - 1, r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.left() + r.width() - 1, r.top(), 1, r.height()), c);
}

}  // namespace

// Picks a cell's colours in two steps: the row's state selects a pair, then the row's own colour
// wins over the grid's table entry for it. Both arrays keep a background directly before its text
// colour, so table and pair must change together. A highlighted row skips the other states.
void CPropertyListCtrl::CellColours(const CPropertyItemBase* item, bool valueCell, bool focused,
                                    COLORREF* background, COLORREF* text) const
{
    int table = kHighlightedColours;
    int pair = CPropertyItemBase::Highlighted;
    if (!item->m_highlighted) {
        int group = 0;
        // Group 0 is the plain look, 1 is selected with focus, 2 selected without it. A selected
        // row in an unfocused grid stays plain unless kSelectionWithoutFocus is set.
        if (item->m_selected && focused) group = 1;
        else if (item->m_selected && (m_options & kSelectionWithoutFocus)) group = 2;
        // Category rows have table colours of their own but share the name cell's overrides;
        // valueCell makes no difference to them.
        if (item->m_kind == CPropertyItemBase::kCategoryRow) {
            table = kCategoryColours + 2 * group;
            pair = CPropertyItemBase::NameNormal + group;
        }
        else if (!valueCell) {
            // Unchecked is tested before required and empty. An unchecked, selected row with focus
            // gets p = 3 + 1 = 4, so table entry kNameColours + 8 and override pair NameNormal +
            // 4.
            int p = group;
            if (item->m_check == 0) p = 3 + group;
            else if (item->IsRequired() && item->GetValueText().empty()) p = 6 + group;
            table = kNameColours + 2 * p;
            pair = CPropertyItemBase::NameNormal + p;
        }
        else {
            int p = group;
            if (item->m_check == 0) p = 3 + group;
            else if (item->m_readOnly) p = 6 + group;
            table = kValueColours + 2 * p;
            pair = CPropertyItemBase::ValueNormal + p;
        }
    }
    // Background and text fall back separately, so a row may override just one of them.
    const COLORREF ownBackground = item->m_colours[2 * pair];
    const COLORREF ownText = item->m_colours[2 * pair + 1];
    *background = ownBackground != kNoColour ? ownBackground : m_colours[table];
    *text = ownText != kNoColour ? ownText : m_colours[table + 1];
}

void CPropertyListCtrl::DrawName(QPainter& p, CPropertyItemBase* item, const QRect& cell, bool focused)
{
    COLORREF background = 0, colour = 0;
    CellColours(item, false, focused, &background, &colour);
    p.fillRect(cell, ToQColor(background));
    const int left = cell.left() + 4;
    int right = cell.left() + cell.width();
    if (item->m_checkBox) right -= 2 + 13 + 2;  // the box sits 2 pixels inside the cell
    const QFont& f = item->m_bold ? m_boldFont : font();
    // Fit comes first because IsTruncated and Draw work on the text it has fitted. The flag is
    // stored before the early return, so an empty name updates it too.
    const QString& text = item->m_drawnName.Fit(item->GetName(), right - left, f);
    item->m_nameTruncated = item->m_drawnName.IsTruncated();
    if (text.isEmpty()) return;
    p.setFont(f);
    p.setPen(ToQColor(colour));
    item->m_drawnName.Draw(p, QRect(left, cell.top(), right - left, cell.height()));
}

// Fills the whole cell, then offers it to the row; the text is fitted and drawn only if CustomDraw
// returns false. textRight limits the text alone and may lie left of the cell's edge.
void CPropertyListCtrl::DrawValue(QPainter& p, CPropertyItemBase* item, const QRect& cell, int textRight,
                                  bool focused)
{
    COLORREF background = 0, colour = 0;
    CellColours(item, true, focused, &background, &colour);
    p.fillRect(cell, ToQColor(background));
    // A row that draws its own cell finds the cell's colours in the painter.
    p.setBackground(ToQColor(background));
    p.setPen(ToQColor(colour));
    if (item->CustomDraw(p, cell)) return;
    std::string value = item->GetDisplayText();
    if (value.empty()) value = item->GetValueText();
    const int left = cell.left() + 4;
    item->m_valueTextOffset = 4;
    const QString& text = item->m_drawnValue.Fit(value, textRight - left, font());
    item->m_valueTruncated = item->m_drawnValue.IsTruncated();
    if (text.isEmpty()) return;
    p.setFont(font());
    // Set again because CustomDraw had the painter and may have changed the pen before it returned
    // false.
    p.setPen(ToQColor(colour));
    item->m_drawnValue.Draw(p, QRect(left, cell.top(), textRight - left, cell.height()));
}

// Draws one row from left to right. For a selected, editable row with a button it also posts a
// show or hide message, again at each repaint of that row.
void CPropertyListCtrl::DrawItem(QPainter& p, int row, bool focused)
{
    CPropertyItemBase* item = m_rows[static_cast<std::size_t>(row)];
    const QRect rowRect = GetRowRect(row);

    // The expand column and its box: a square with a minus, a plus while collapsed.
    p.fillRect(GetExpandCell(row), ToQColor(m_gridBackground));
    if (m_columns[0] > 0 && CanExpandItem(item)) {
        const QRect box = GetExpandBoxRect(row);
        p.fillRect(box, ToQColor(m_gridBackground));
        Outline(p, box, kExpandBoxGrey);
        // In a box 9 pixels square both bars are 5 pixels long and cross at pixel 4.
        p.fillRect(QRect(box.left() + 2, box.top() + 4, box.width() - 4, 1), kBlack);
        if (!item->m_expanded) p.fillRect(QRect(box.left() + 4, box.top() + 2, 1, box.height() - 4), kBlack);
    }

    DrawName(p, item, GetNameCell(row), focused);

    if (item->m_checkBox) {
        const QRect box = GetCheckBoxRect(row);
        const int l = box.left(), t = box.top(), r = box.left() + box.width(), b = box.top() + box.height();
        p.fillRect(box, ToQColor(GetSysColor(COLOR_WINDOW)));
        Outline(p, box, ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        const QColor light = ToQColor(GetSysColor(COLOR_3DLIGHT));
        p.fillRect(QRect(l + 1, b - 2, r - 2 - l, 1), light);
        p.fillRect(QRect(r - 2, t + 1, 1, b - 2 - t), light);
        // The tick takes the shadow colour when a direct child's check differs from the row's, or
        // the row's own is neither 0 nor 1. An unchecked row whose children match leaves tick
        // invalid, and none is drawn.
        const bool mixed = std::any_of(item->m_children.begin(), item->m_children.end(),
                                       [item](const auto& c) { return c->m_check != item->m_check; });
        QColor tick;
        if (mixed || (item->m_check != 0 && item->m_check != 1)) tick = ToQColor(GetSysColor(COLOR_BTNSHADOW));
        else if (item->m_check == 1) tick = kBlack;
        if (tick.isValid()) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(tick, 1));
            // Three strokes, each a pixel lower, make a thick tick. In a 13-pixel box at 0, 0 the
            // first runs from 3, 6 through 5, 8 to 10, 2.
            for (int d = 0; d < 3; ++d)
                p.drawPolyline(QPolygon({QPoint(l + 3, b - 7 + d), QPoint(l + 5, b - 5 + d), QPoint(r - 3, t + 2 + d)}));
            p.restore();
        }
    }

    if (item->m_kind == CPropertyItemBase::kPropertyRow) {
        const QRect cell = GetValueCell(row);
        int textRight = cell.left() + cell.width();
        // The text then stops one row height short of the row's right end: at 248 for a row 266
        // wide and 18 high.
        if (item->m_selected && focused && !item->m_readOnly && item->m_hasButton)
            textRight = rowRect.left() + rowRect.width() - rowRect.height();
        DrawValue(p, item, cell, textRight, focused);
    }

    // The button follows the focus.
    if (item->m_selected && IsEditable(item) && item->m_hasButton)
        PostButtonMessage(focused ? kShowButtonMessage : kHideButtonMessage, row, item);
}

// Draws over cells already painted, so it must run after DrawItem, whose fills would cover the
// lines. lastRow is exclusive. The lower edge of the rows, cut to the viewport, is left in
// m_rowsBottom.
void CPropertyListCtrl::DrawGridLines(QPainter& p, int firstRow, int lastRow)
{
    const QColor colour = ToQColor(m_colours[kGridLineColour]);
    const int total = m_columns[0] + m_columns[1] + m_columns[2];
    const int right = std::min(total, viewport()->width());
    const int boundary = m_columns[0] + m_columns[1];
    int bottom = 0;
    for (int row = firstRow; row < lastRow; ++row) {
        const QRect r = GetRowRect(row);
        if (m_rows[static_cast<std::size_t>(row)]->m_kind != CPropertyItemBase::kCategoryRow)
            p.fillRect(QRect(boundary, r.top(), 1, r.height()), colour);
        if (row == firstRow && r.top() > 0) p.fillRect(QRect(0, r.top() - 1, right, 1), colour);
        // Above a child row the line leaves out the expand column, so parent and children look
        // joined there.
        const bool nextIsChild = row + 1 < GetRowCount() && m_rows[static_cast<std::size_t>(row) + 1]->m_parent;
        const int from = nextIsChild ? m_columns[0] : 0;
        p.fillRect(QRect(from, r.top() + r.height() - 1, right - from, 1), colour);
        bottom = r.top() + r.height();
    }
    bottom = std::min(bottom, viewport()->height());
    if (m_columns[0] > 0) p.fillRect(QRect(m_columns[0], 0, 1, bottom), colour);
    p.fillRect(QRect(total, 0, 1, bottom), colour);
    m_rowsBottom = bottom;
}

// Centres the text in the viewport less 8 pixels on each side. Measuring and drawing share flags
// and width so that the lines wrap alike; text 40 high in an area of 200 starts 80 below its top.
void CPropertyListCtrl::DrawEmptyText(QPainter& p)
{
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    const QString text = QString::fromStdString(TextCodec::Cp1252ToUtf8(m_emptyText));
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    p.setFont(font());
    p.setPen(ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    const QRect measured = p.fontMetrics().boundingRect(area, flags, text);
    const QRect place(area.left(), area.top() + (area.height() - measured.height()) / 2, area.width(),
                      measured.height());
    p.drawText(place, flags, text);
}

// Paints from back to front: window colour, rows or empty text, grid lines, then the drag image on
// top. m_rowsBottom is -1 while there are no rows; otherwise DrawGridLines sets it.
void CPropertyListCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), ToQColor(GetSysColor(COLOR_WINDOW)));
    if (m_rows.empty()) {
        m_rowsBottom = -1;
        if (!m_emptyText.empty()) DrawEmptyText(p);
    }
    else {
        const bool focused = IsGridFocused();
        const int first = GetTopRow();
        // The extra row takes in one cut off at the lower edge; the row count caps the range.
        const int last = std::min(GetRowCount(), first + VisibleRowCount() + 1);
        for (int row = first; row < last; ++row)
            if (GetRowRect(row).intersects(event->rect())) DrawItem(p, row, focused);
        DrawGridLines(p, first, last);
    }
    // Subtracting the hot spot puts that point of the image, not its corner, on the drag position.
    if (m_dropTarget.IsDragImageShown() && CPLCDragData::HasDragImage())
        p.drawPixmap(m_dropTarget.GetDragImagePoint() - CPLCDragData::DragImageHotSpot(), CPLCDragData::DragImage());
}
