// The list's layout: cell size, rows and columns, the content extent, the
// cell geometry and the hit test.
#include "ui/navigator/CThumbListCtrl.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

// A side given as -1 is derived from the other one through aspect, which is width over height: cy
// 100 with aspect 1.5 gives cx 150. With both sides given, aspect may be -1. A refused call
// returns before any member is written, so the previous size stays in force.
bool CThumbListCtrl::SetThumbnailSize(int cx, int cy, double aspect)
{
    // Written as !(aspect > 0.0) rather than aspect <= 0.0 so that a NaN is refused too.
    if ((cx != -1 && cx <= 0) || (cy != -1 && cy <= 0) || (aspect != -1.0 && !(aspect > 0.0))) return false;
    if (cx == -1 && cy == -1) {
        // Both sides may stay open in the two single-line modes alone, because there RecalcLayout
        // can fit the cell to the viewport and get the other side from m_aspect.
        if (aspect == -1.0 || (m_viewMode != TLCV_SINGLECOLUMN && m_viewMode != TLCV_SINGLEROW)) return false;
        m_request = QSize(-1, -1);
        m_aspect = aspect;
        RecalcLayout();
        return true;
    }
    if (cx == -1) {
        if (aspect == -1.0) return false;
        cx = static_cast<int>(cy * aspect);
    } else if (cy == -1) {
        if (aspect == -1.0) return false;
        cy = static_cast<int>(cx / aspect);
    }
    // The limits are tested after the missing side is derived, and the conversion truncates: cy 1
    // with aspect 0.5 gives cx 0, which the last two tests refuse even when the minimum is 0.
    if (cx < m_minSize.width() || cy < m_minSize.height() || cx > m_maxSize.width() || cy > m_maxSize.height() ||
        cx <= 0 || cy <= 0)
        return false;
    m_request = QSize(cx, cy);
    // The ratio is taken again from the whole pixels, so it replaces the one passed in: cy 101
    // with aspect 1.5 gives cx 151 and a stored ratio of about 1.495.
    m_aspect = static_cast<double>(cx) / cy;
    RecalcLayout();
    return true;
}

bool CThumbListCtrl::SetMinThumbnailSize(int cx, int cy)
{
    if (cx < 0 || cy < 0) return false;
    // The minimum may not rise above a requested side. A side of -1 has no fixed value to conflict
    // with; RecalcLayout clamps it to the limits instead.
    if ((m_request.width() != -1 && cx > m_request.width()) || (m_request.height() != -1 && cy > m_request.height()))
        return false;
    m_minSize = QSize(cx, cy);
    RecalcLayout();
    return true;
}

bool CThumbListCtrl::SetMaxThumbnailSize(int cx, int cy)
{
    // Unlike the minimum, which may be 0, a maximum must leave room for at least one pixel.
    if (cx <= 0 || cy <= 0) return false;
    if ((m_request.width() != -1 && cx < m_request.width()) || (m_request.height() != -1 && cy < m_request.height()))
        return false;
    m_maxSize = QSize(cx, cy);
    RecalcLayout();
    return true;
}

// The height a label adds below the frame. Extent, cell pitch, cell rectangle and hit test take it
// from here, so they stay in step when labels are switched off.
int CThumbListCtrl::GetLabelArea() const
{
    return (m_listStyle & TLCS_NOLABELS) ? 0 : m_labelHeight + m_metrics.labelGap;
}

// One pass of the mode's computation for n thumbnails and the client size;
// cut is taken off the available length (the scroll-bar correction).
void CThumbListCtrl::LayoutMode(int n, QSize client, int cut)
{
    const TLCMetrics& m = m_metrics;
    const int frame = m.frameWidth;
    const int labelArea = GetLabelArea();
    const int W = client.width();
    const int H = client.height();
    const QSize cell = m_cell;
    switch (m_viewMode) {
    case TLCV_ROWS: {
        const int A = W - 2 * m.horizontalMargin - cut;
        // One spacing is added to the available width because k cells have k - 1 gaps. With A 480,
        // spacing 10, frame 2 and cell width 96 this is 490 / 110 = 4 columns. The clamp keeps one
        // column in a window narrower than a cell, and it needs n >= 1 to have a valid range.
        m_columns = std::clamp((A + m.horizontalSpacing) / std::max(1, m.horizontalSpacing + 2 * frame + cell.width()), 1, n);
        // Rounds up, so a partly filled last row counts: 10 thumbnails in 4 columns make 3 rows.
        m_rows = n / m_columns + (n % m_columns ? 1 : 0);
        break;
    }
    case TLCV_COLUMNS: {
        const int A = H - 2 * m.verticalMargin - cut;
        m_rows = std::clamp((A + m.verticalSpacing) / std::max(1, m.verticalSpacing + 2 * frame + cell.height() + labelArea), 1, n);
        m_columns = n / m_rows + (n % m_rows ? 1 : 0);
        break;
    }
    case TLCV_SINGLECOLUMN:
        m_rows = n;
        m_columns = 1;
        break;
    default:
        m_rows = 1;
        m_columns = n;
        break;
    }
    (void)W;
    (void)H;
    // Computed in 64 bits because a long single row or column can pass the range of int; the
    // result is capped before it goes into the QSize.
    const long long width = static_cast<long long>(m_columns) * (cell.width() + 2 * frame) +
                            static_cast<long long>(m_columns - 1) * m.horizontalSpacing + 2 * m.horizontalMargin;
    const long long height = static_cast<long long>(m_rows) * (cell.height() + 2 * frame + labelArea) +
                             static_cast<long long>(m_rows - 1) * m.verticalSpacing + 2 * m.verticalMargin;
    m_extent = QSize(static_cast<int>(std::min<long long>(width, 0x7FFFFFFF)),
                     static_cast<int>(std::min<long long>(height, 0x7FFFFFFF)));
}

// Derives cell size, grid and extent from the request, the font and the viewport, then passes on
// what changed. Setting the scroll sizes can show or hide a scroll bar and so lead back into this
// method; the nested call just asks for another pass.
QSize CThumbListCtrl::RecalcLayout()
{
    if (m_inLayout) {
        // A scroll bar came or went while laying out: once more after.
        m_layoutAgain = true;
        return m_extent;
    }
    m_inLayout = true;
    // Limits the loop to three passes, so a scroll bar that appears and disappears in turn cannot
    // keep it running.
    int passes = 0;
    do {
        m_layoutAgain = false;
        const QSize oldCell = m_cell;
        const QSize oldExtent = m_extent;
        const QSize client = viewport()->size();
        const QFontMetrics metrics(font());
        // Text lines plus 4 pixels of padding: a font height of 13 without leading and two label
        // lines give 30. DrawThumbnail takes the same 4 off again to find the height of one line.
        m_labelHeight = (metrics.height() + std::max(0, metrics.leading())) * m_labelLines + 4;
        const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const int n = GetItemCount();
        const TLCMetrics& m = m_metrics;
        // Zero rows and columns mark a list without layout; GetImageRectAt, HitTest and
        // VisibleRange test for them before they divide.
        if (client.isEmpty()) {
            m_columns = m_rows = 0;
            m_cell = QSize(0, 0);
            m_extent = QSize(0, 0);
        } else {
            m_cell = m_request;
            if (m_viewMode == TLCV_SINGLECOLUMN && m_request.width() == -1) {
                // A scroll bar that is not showing yet is reserved in advance, so the cell keeps
                // its width when the bar appears. A showing bar is already missing from the
                // viewport width. Client 200, margin 10, frame 2 and bar 16 leave 160.
                const int A = client.width() - 2 * (m.horizontalMargin + m.frameWidth) - (HasVertScrollBar() ? 0 : barWidth);
                const int w = A > m_maxSize.width() ? m_maxSize.width() : std::max(A, m_minSize.width());
                int h = static_cast<int>(A / m_aspect);
                if (h > m_maxSize.height()) h = m_maxSize.height();
                else if (h < m_minSize.height()) h = m_minSize.height();
                m_cell = QSize(w, h);
            } else if (m_viewMode == TLCV_SINGLEROW && m_request.height() == -1) {
                // The same for the height, less the label area, since the label lies under the
                // image and shares the row's height.
                const int A = client.height() - 2 * (m.verticalMargin + m.frameWidth) - (HasHorzScrollBar() ? 0 : barWidth) -
                              GetLabelArea();
                const int h = A > m_maxSize.height() ? m_maxSize.height() : std::max(A, m_minSize.height());
                int w = static_cast<int>(A * m_aspect);
                w = std::clamp(w, m_minSize.width(), m_maxSize.width());
                m_cell = QSize(w, h);
            }
            if (n >= 1) {
                LayoutMode(n, client, 0);
                // The first pass assumes no scroll bar. If the content then overflows and no bar
                // is showing, the bar about to appear will take space across the list, so the
                // columns (or rows) are counted again with its width taken off.
                if (m_viewMode == TLCV_ROWS && m_extent.height() > client.height() && !HasVertScrollBar())
                    LayoutMode(n, client, barWidth);
                else if (m_viewMode == TLCV_COLUMNS && m_extent.width() > client.width() && !HasHorzScrollBar())
                    LayoutMode(n, client, barWidth);
            } else {
                // An empty list is exactly as large as the viewport, which leaves nothing to
                // scroll.
                m_extent = client;
            }
        }
        if (m_cell != oldCell) OnThumbnailSizeChanged(oldCell.width(), oldCell.height());
        if (m_extent != oldExtent) {
            const int frame2 = 2 * m.frameWidth;
            const int labelArea = GetLabelArea();
            // One scroll line is a full cell pitch. A page is the viewport less one line, so part
            // of the previous view stays visible after paging.
            const QSize line(m_cell.width() + m.horizontalSpacing + frame2,
                             m_cell.height() + m.verticalSpacing + frame2 + labelArea);
            const QSize page(client.width() - line.width(), client.height() - line.height());
            // Tips are registered by rectangle, and a new extent can move the cells. The old ones
            // are dropped here; painting registers them again at the new places.
            for (CThumbnailBase* thumb : m_display) RemoveTips(thumb);
            OnExtentChanged(oldExtent.width(), oldExtent.height());
            SetScrollSizes(kMapText, m_extent, page, line);
            const int alignment = m_viewMode == TLCV_SINGLECOLUMN ? 1 : (m_viewMode == TLCV_SINGLEROW ? 3 : 0);
            if (alignment != GetContentAlignment()) SetContentAlignment(alignment);
            RedrawAll();
        }
        // A one-time request, carried out after the scroll sizes are set so that the position is
        // applied to the new extent.
        if (m_scrollToOrigin) {
            m_scrollToOrigin = false;
            ScrollToPosition(QPoint(0, 0), kRefTopLeft);
        }
    } while (m_layoutAgain && ++passes < 3);
    m_inLayout = false;
    return m_extent;
}

// RecalcLayout redraws just when the extent changed, so the redraw here covers a resize that
// leaves it as it was.
void CThumbListCtrl::OnSizeChanged()
{
    RecalcLayout();
    OnScrollWndSize();
    RedrawAll();
}

// The image area in content coordinates, without frame and label; a null rectangle for an index
// out of range or a list without layout. In row mode with 4 columns, index 5 is column 1, row 1;
// with margin 10, frame 2 and pitch 110 its left edge is 10 + 2 + 110 = 122.
QRect CThumbListCtrl::GetImageRectAt(int index) const
{
    if (index < 0 || index >= GetItemCount() || m_columns <= 0 || m_rows <= 0) return QRect();
    int c = 0;
    int r = 0;
    switch (m_viewMode) {
    case TLCV_ROWS: c = index % m_columns; r = index / m_columns; break;
    case TLCV_COLUMNS: c = index / m_rows; r = index % m_rows; break;
    case TLCV_SINGLECOLUMN: r = index; break;
    default: c = index; break;
    }
    const TLCMetrics& m = m_metrics;
    const int pitchX = m_cell.width() + 2 * m.frameWidth + m.horizontalSpacing;
    const int pitchY = m_cell.height() + 2 * m.frameWidth + GetLabelArea() + m.verticalSpacing;
    return QRect(m.horizontalMargin + m.frameWidth + c * pitchX, m.verticalMargin + m.frameWidth + r * pitchY,
                 m_cell.width(), m_cell.height());
}

QRect CThumbListCtrl::CellRectOf(const QRect& image) const
{
    const int f = m_metrics.frameWidth;
    return image.adjusted(-f, -f, f, f + GetLabelArea());
}

QRect CThumbListCtrl::CellRectAt(int index) const { return CellRectOf(GetImageRectAt(index)); }

// Takes client coordinates and inverts the arithmetic of GetImageRectAt, so both must use the same
// pitch. The part is set to TLCHT_FRAME first and keeps that value when no thumbnail is hit.
CThumbnailBase* CThumbListCtrl::HitTest(int x, int y, int* part) const
{
    if (part) *part = TLCHT_FRAME;
    const int n = GetItemCount();
    if (n == 0 || m_columns <= 0 || m_rows <= 0) return nullptr;
    const QPoint p = ClientToContent(QPoint(x, y));
    const TLCMetrics& m = m_metrics;
    const int pitchX = m_cell.width() + 2 * m.frameWidth + m.horizontalSpacing;
    const int pitchY = m_cell.height() + 2 * m.frameWidth + GetLabelArea() + m.verticalSpacing;
    // Points inside the margin leave here because integer division rounds toward zero: -5 / 110 is
    // 0 and would count as the first column.
    if (pitchX <= 0 || pitchY <= 0 || p.x() < m.horizontalMargin || p.y() < m.verticalMargin) return nullptr;
    const int c = (p.x() - m.horizontalMargin) / pitchX;
    const int r = (p.y() - m.verticalMargin) / pitchY;
    long long index = -1;
    switch (m_viewMode) {
    // A point right of the last column must be refused, or it would wrap into the next row: with 4
    // columns, c 4 in row 0 would give index 4.
    case TLCV_ROWS: index = c < m_columns ? static_cast<long long>(r) * m_columns + c : -1; break;
    case TLCV_COLUMNS: index = r < m_rows ? static_cast<long long>(c) * m_rows + r : -1; break;
    case TLCV_SINGLECOLUMN: index = c == 0 ? r : -1; break;
    default: index = r == 0 ? c : -1; break;
    }
    if (index < 0 || index >= n) return nullptr;
    const QRect image = GetImageRectAt(static_cast<int>(index));
    // The pitch includes the spacing, so the point may still lie in the gap between two cells,
    // which belongs to no thumbnail.
    if (!CellRectOf(image).contains(p)) return nullptr;
    CThumbnailBase* thumb = m_display[static_cast<std::size_t>(index)];
    if (part) {
        // The image rectangle is computed here, while those of label and group button are the ones
        // DrawThumbnail stored when it last painted the cell.
        if (image.contains(p)) *part = TLCHT_IMAGE;
        else if (thumb->m_labelRect.contains(p)) *part = TLCHT_LABEL;
        else if (thumb->m_groupButtonRect.contains(p)) *part = TLCHT_GROUPBUTTON;
    }
    return thumb;
}
