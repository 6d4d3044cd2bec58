// The list's painting: the paint pass, one cell (frame, image, label, group
// button), grid lines, the empty-list text, the drag image and the tips
// that painting refreshes.
#include "ui/navigator/CThumbListCtrl.h"

#include "platform/TextCodec.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextLayout>

#include <algorithm>

namespace {

// The longest caption drawn; a longer one is cut before it is measured.
constexpr std::size_t kLongestDrawnText = 4096;
// Characters kept of one line after WrapTipText has broken the tip.
constexpr int kLongestTipLine = 255;

// The list's texts are held as Cp1252, one byte per character, so callers may cut the std::string
// at any position before converting it.
QString ToQString(const std::string& text)
{
    return QString::fromStdString(TextCodec::Cp1252ToUtf8(text));
}

// Complements each of the three colour bytes in place; yellow (255, 255, 0) becomes blue (0, 0,
// 255). It gives the focus outline a colour that differs from the frame under it.
COLORREF Inverse(COLORREF c)
{
    return TLCRgb(255 - (c & 0xFF), 255 - ((c >> 8) & 0xFF), 255 - ((c >> 16) & 0xFF));
}

}  // namespace

// The flag lets the list paint as focused even while the widget itself does not have the keyboard
// focus.
bool CThumbListCtrl::HasListFocus() const { return hasFocus() || m_hasFocus; }

// Resolves one colour in the order group, thumbnail, list. The group is asked when the thumbnail
// opts in, and TLC_NOCOLOR at either level passes the question on. The member pointer lets one
// function serve the frame, label and hot colours.
COLORREF CThumbListCtrl::ColourOf(const CThumbnailBase* thumb, COLORREF CThumbnailBase::*field, COLORREF list) const
{
    if (thumb->m_useGroupColors && thumb->m_group && thumb->m_group->*field != TLC_NOCOLOR) return thumb->m_group->*field;
    if (thumb->*field != TLC_NOCOLOR) return thumb->*field;
    return list;
}

// Returns false for a thumbnail that is not displayed or has not been through DrawThumbnail yet,
// as its cell rectangle is still empty. One that is merely scrolled out of view returns true with
// nothing to repaint.
bool CThumbListCtrl::InvalidateThumbnail(CThumbnailBase* thumb)
{
    if (!IsDisplayed(thumb) || thumb->m_cellRect.isEmpty()) return false;
    // Computed anew from the index, since the stored m_cellRect dates from the last painting and
    // the layout may have changed after it.
    const QRect cell = CellRectAt(thumb->m_index);
    const QRect client = QRect(ContentToClient(cell.topLeft()), cell.size()).intersected(GetClientRect());
    if (client.isEmpty()) return true;
    // Collects, in client coordinates, what still has to be painted; PaintContent subtracts the
    // rectangles it handles.
    m_pending += client;
    viewport()->update(client);
    return true;
}

void CThumbListCtrl::RedrawAll()
{
    m_pending += GetClientRect();
    viewport()->update();
    // Without a redraw lock, and when visible, the list paints at once and nothing stays pending.
    // Otherwise the update requested above and the pending region remain.
    if (m_redrawLocks == 0 && isVisible()) {
        viewport()->repaint();
        m_pending = QRegion();
    }
}

// The focused thumbnail is added separately because it need not be part of the selection.
void CThumbListCtrl::InvalidateSelection()
{
    for (const auto& entry : m_selection) InvalidateThumbnail(entry.second);
    if (m_focus) InvalidateThumbnail(m_focus);
}

// Draws in content coordinates: the painter is moved by the viewport origin, and the update
// rectangle is moved the other way to match. Cells, grid and empty text can then use layout
// rectangles directly.
void CThumbListCtrl::PaintContent(QPainter& painter, const QRect& updateClient)
{
    // Both regions are kept in client coordinates, so the rectangle is subtracted before it is
    // translated.
    m_pending -= updateClient;
    m_exposed -= updateClient;
    const QPoint origin = GetViewportOrigin();
    // The visible part of the content. With an origin of (0, -300) it starts at y 300.
    const QRect client(-origin, viewport()->size());
    const QRect update = updateClient.translated(-origin);
    painter.translate(origin);
    painter.setFont(font());
    painter.fillRect(update, TLCColor(m_clrBackground));
    if (m_display.empty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        DrawEmptyText(painter, client, update);
        return;
    }
    // The cells of the rows (or columns) the update rectangle touches; the
    // others cannot intersect it.
    int first = 0;
    int last = GetItemCount() - 1;
    VisibleRange(update, &first, &last);
    for (int i = first; i <= last; ++i) {
        CThumbnailBase* thumb = m_display[static_cast<std::size_t>(i)];
        // Saving the painter around each cell keeps a pen, font or clip set for one thumbnail from
        // reaching the next.
        painter.save();
        DrawThumbnail(thumb, painter, client, update, GetImageRectAt(i));
        painter.restore();
    }
    // The grid comes after the cells because with a spacing of 0 a cell's right line falls on the
    // first pixel of its neighbour, whose background would cover it.
    if (m_listStyle & TLCS_GRIDLINES) DrawGridLines(painter, update, first, last);
}

// Turns an update rectangle into an inclusive index range of whole rows or columns. The range may
// hold cells that miss the rectangle, which DrawThumbnail sorts out. An empty list gives 0 to -1,
// so a loop over it does nothing.
void CThumbListCtrl::VisibleRange(const QRect& update, int* first, int* last) const
{
    const int n = GetItemCount();
    *first = 0;
    *last = n - 1;
    if (n == 0 || m_columns <= 0 || m_rows <= 0) return;
    const TLCMetrics& m = m_metrics;
    // The lower bound of 1 keeps the divisions below valid when cell, frame and spacing are all 0.
    const int pitchX = std::max(1, m_cell.width() + 2 * m.frameWidth + m.horizontalSpacing);
    const int pitchY = std::max(1, m_cell.height() + 2 * m.frameWidth + GetLabelArea() + m.verticalSpacing);
    // One line more on each side covers the spacing and the grid lines.
    const long long row0 = std::max(0LL, static_cast<long long>(update.top() - m.verticalMargin) / pitchY - 1);
    // With margin 10 and pitch 110, an update from y 250 to 400 gives row0 = 240 / 110 - 1 = 1 and
    // row1 = 390 / 110 + 1 = 4.
    const long long row1 = static_cast<long long>(update.top() + update.height() - m.verticalMargin) / pitchY + 1;
    const long long col0 = std::max(0LL, static_cast<long long>(update.left() - m.horizontalMargin) / pitchX - 1);
    const long long col1 = static_cast<long long>(update.left() + update.width() - m.horizontalMargin) / pitchX + 1;
    long long a = 0;
    long long b = n - 1;
    switch (m_viewMode) {
    case TLCV_ROWS:
    case TLCV_SINGLECOLUMN:
        // The single column shares this formula because its m_columns is 1. Rows 1 to 4 with 4
        // columns give the indexes 4 to 19, before they are clamped to the list.
        a = row0 * m_columns;
        b = (row1 + 1) * m_columns - 1;
        break;
    default:
        a = col0 * m_rows;
        b = (col1 + 1) * m_rows - 1;
        break;
    }
    *first = static_cast<int>(std::clamp<long long>(a, 0, n - 1));
    *last = static_cast<int>(std::clamp<long long>(b, 0, n - 1));
    // When the update lies wholly behind the last thumbnail, the clamp would still leave that one
    // in the range; putting last below first makes the range empty.
    if (a > n - 1) *last = *first - 1;
}

void CThumbListCtrl::DrawEmptyText(QPainter& painter, const QRect& client, const QRect& update)
{
    if (m_emptyText.empty()) return;
    const QString text = ToQString(m_emptyText.substr(0, kLongestDrawnText));
    const QRect inner = client.adjusted(m_metrics.horizontalMargin, m_metrics.verticalMargin, -m_metrics.horizontalMargin,
                                        -m_metrics.verticalMargin);
    const QFontMetrics metrics(painter.font());
    // Measured with the same flags as the drawing, in a box so tall that the width alone decides
    // the wrapping. The width is kept at 1 or more for a window narrower than its margins.
    const int height = metrics.boundingRect(QRect(inner.left(), 0, std::max(1, inner.width()), 1 << 20),
                                            Qt::AlignHCenter | Qt::TextWordWrap, text).height();
    // Centres the text block vertically in the visible area, so it stays in the middle of the
    // window.
    const QRect rect(inner.left(), client.top() + (client.height() - height) / 2, inner.width(), height);
    if (rect.intersects(update)) painter.drawText(rect, Qt::AlignHCenter | Qt::TextWordWrap, text);
}

// Returns true when the caption could not be shown as it is; DrawThumbnail uses this to decide
// whether the label needs a tip with the full text. The font is taken from the painter, so it must
// be set before the call.
bool CThumbListCtrl::DrawCaption(QPainter& painter, const QString& caption, const QRect& rect) const
{
    const QFontMetrics metrics(painter.font());
    // A single line is elided at its right end and centred both ways; the result differs from the
    // caption exactly when something was cut.
    if (m_labelLines <= 1) {
        const QString elided = metrics.elidedText(caption, Qt::ElideRight, rect.width());
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, elided);
        return elided != caption;
    }
    // Several lines: broken at the words when word wrap is on, else only
    // at the caption's own line breaks; the last line that fits ends with
    // an ellipsis when text is left.
    QStringList lines;
    const QStringList paragraphs = caption.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (!m_labelWordWrap) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, painter.font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(rect.width());
            // Trimming removes the space at which the line was broken, which would otherwise shift
            // the centred text.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty()) lines << QString();
    }
    // Limited both by the configured lines and by what the rectangle holds: 3 label lines in a
    // height of 30 with a font height of 13 give 2. At least one line is drawn even in a rectangle
    // that is too low.
    const int fit = std::max(1, std::min(m_labelLines, rect.height() / std::max(1, metrics.height())));
    QStringList drawn;
    bool cut = false;
    for (int i = 0; i < lines.size() && i < fit; ++i) {
        QString line = lines[i];
        const bool lastDrawn = i == fit - 1 && i < lines.size() - 1;
        if (lastDrawn) {
            line = metrics.elidedText(line + QStringLiteral(" ") + lines.mid(i + 1).join(QLatin1Char(' ')),
                                      Qt::ElideRight, rect.width());
            cut = true;
        } else {
            // A line can still be too wide here, for instance when word wrap is off.
            const QString e = metrics.elidedText(line, Qt::ElideRight, rect.width());
            if (e != line) cut = true;
            line = e;
        }
        drawn << line;
    }
    const QString joined = drawn.join(QLatin1Char('\n'));
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, joined);
    return cut || drawn.size() < lines.size();
}

// Paints one cell and records on the thumbnail the geometry that HitTest and the tips read later.
// Image and cell rectangle, row and column are stored before the update test, so they are current
// even for a cell that is not painted; the result tells whether it was.
bool CThumbListCtrl::DrawThumbnail(CThumbnailBase* thumb, QPainter& painter, const QRect& /*client*/,
                                   const QRect& update, const QRect& image)
{
    const bool focused = HasListFocus();
    const QRect cell = CellRectOf(image);
    thumb->m_cellRect = cell;
    thumb->m_imageRect = image;
    const int index = thumb->m_index;
    // Rows and columns are stored counting from 1. In column mode with 3 rows, index 5 is column
    // 2, row 3.
    if (m_viewMode == TLCV_COLUMNS || m_viewMode == TLCV_SINGLECOLUMN) {
        thumb->m_column = m_rows > 0 ? index / m_rows + 1 : 0;
        thumb->m_row = m_rows > 0 ? index % m_rows + 1 : 0;
    } else {
        thumb->m_column = m_columns > 0 ? index % m_columns + 1 : 0;
        thumb->m_row = m_columns > 0 ? index / m_columns + 1 : 0;
    }
    // A cell outside the update may still have moved since its tip was registered, so the image
    // tip is refreshed before leaving.
    if (!cell.intersects(update)) {
        RefreshImageTip(thumb);
        return false;
    }
    // Cleared before drawing so that HitTest cannot find a label or button from an earlier
    // painting when this one draws none.
    thumb->m_labelRect = QRect();
    thumb->m_groupButtonRect = QRect();
    const bool hot = (m_listStyle & TLCS_DROPHILITE) && thumb->m_hot;
    // A selection in a list without focus is shown just when the style asks for it; otherwise the
    // cell looks unselected.
    const bool showSelection = thumb->m_selected && (focused || (m_listStyle & TLCS_SHOWSELALWAYS));
    COLORREF frameColour = ColourOf(thumb, &CThumbnailBase::m_frameColor, m_clrBackground);
    // Drop highlight goes before selection. The last branch is reached without focus alone,
    // because a selected thumbnail in a focused list is taken by the one before it.
    if (hot) frameColour = ColourOf(thumb, &CThumbnailBase::m_hotBackColor, m_clrHot);
    else if (thumb->m_selected && focused) frameColour = ColourOf(thumb, &CThumbnailBase::m_frameColorSelFocused, m_clrFrameSelected);
    else if (showSelection) frameColour = ColourOf(thumb, &CThumbnailBase::m_frameColorSelUnfocused, m_clrFrameSelectedNoFocus);

    const int f = m_metrics.frameWidth;
    const QRect frame = image.adjusted(-f, -f, f, f);
    // The fill covers the image area as well, so the frame colour shows wherever the thumbnail's
    // own drawing leaves pixels free.
    painter.fillRect(frame, TLCColor(frameColour));
    // The focused cell gets a dotted outline in the inverse of its frame colour. Other cells get a
    // solid one in the frame colour itself, which merges with the fill.
    const bool focusMark = thumb == m_focus && (focused || (m_listStyle & TLCS_SHOWFOCUSALWAYS));
    QPen outline(TLCColor(focusMark ? Inverse(frameColour) : frameColour), 1, focusMark ? Qt::DotLine : Qt::SolidLine);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence the
    // reduction by 1.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    // Set before the call so that Draw can find the colour behind the image in the painter.
    painter.setBackground(TLCColor(frameColour));
    painter.save();
    thumb->Draw(painter, image);
    painter.restore();

    if (!(m_listStyle & TLCS_NOLABELS)) {
        // The label follows the same order as the frame: drop highlight, focused selection,
        // unfocused selection, plain.
        COLORREF back = ColourOf(thumb, &CThumbnailBase::m_labelBackColor, m_clrLabelBackground);
        COLORREF text = ColourOf(thumb, &CThumbnailBase::m_labelTextColor, m_clrLabelText);
        if (hot) {
            back = ColourOf(thumb, &CThumbnailBase::m_hotBackColor, m_clrHot);
            text = ColourOf(thumb, &CThumbnailBase::m_hotTextColor, m_clrHotText);
        } else if (thumb->m_selected && focused) {
            back = ColourOf(thumb, &CThumbnailBase::m_labelBackColorSelFocused, m_clrLabelBackgroundSelected);
            text = ColourOf(thumb, &CThumbnailBase::m_labelTextColorSelFocused, m_clrLabelTextSelected);
        } else if (showSelection) {
            back = ColourOf(thumb, &CThumbnailBase::m_labelBackColorSelUnfocused, m_clrLabelBackgroundSelectedNoFocus);
            text = ColourOf(thumb, &CThumbnailBase::m_labelTextColorSelUnfocused, m_clrLabelTextSelectedNoFocus);
        }
        QRect label(frame.left(), frame.top() + frame.height() + m_metrics.labelGap, frame.width(), m_labelHeight);
        painter.setBackground(TLCColor(back));
        painter.fillRect(label, TLCColor(back));
        painter.setPen(TLCColor(text));
        const int kind = thumb->m_buttonKind;
        // Any other kind means no button, and the label keeps the full width of the frame.
        if (kind >= TLC_BUTTON_EXPAND && kind <= TLC_BUTTON_COLLAPSE_LAST) {
            QRect button = label;
            // The button that closes a group at its last child sits at the right end, the others
            // at the left. The label gives up the same width, so text and button do not overlap.
            if (kind == TLC_BUTTON_COLLAPSE_LAST) {
                button.setLeft(label.left() + label.width() - kGroupButtonWidth);
                label.setWidth(label.width() - kGroupButtonWidth);
            } else {
                button.setWidth(kGroupButtonWidth);
                label.setLeft(label.left() + kGroupButtonWidth);
            }
            if (m_labelLines > 1) {
                const int bottom = button.top() + button.height();
                // With several text lines the button is one line high and sits at the bottom. A
                // label height of 30 with 2 lines gives 26 / 2 + 4 = 17 pixels.
                button.setTop(bottom - (m_labelHeight - 4) / m_labelLines - 4);
            }
            thumb->m_groupButtonRect = button;
            painter.save();
            // The thumbnail may draw its own button; false from it hands the work to the list's
            // version.
            if (!thumb->DrawGroupButton(painter, button, kind)) DrawGroupButton(painter, button, kind);
            painter.restore();
        }
        // Stored after the button's width has been taken off. HitTest asks for the label before
        // the button, so an uncut rectangle would hide the button from it.
        thumb->m_labelRect = label;
        painter.save();
        const bool drawnByThumb = thumb->DrawLabel(painter, label);
        painter.restore();
        // A thumbnail that draws its label itself gets no caption and no refresh of the label tip
        // from the list.
        if (!drawnByThumb) {
            const std::string captionText = thumb->GetCaption();
            const QString caption = ToQString(captionText.substr(0, kLongestDrawnText));
            const bool shortened = DrawCaption(painter, caption, label);
            // DrawCaption sees the text after the cut to kLongestDrawnText, so a caption beyond
            // that limit has to be counted as shortened here.
            RefreshLabelTip(thumb, label, shortened || captionText.size() > kLongestDrawnText);
        }
    }
    RefreshImageTip(thumb);
    return true;
}

void CThumbListCtrl::DrawGroupButton(QPainter& painter, const QRect& rect, int kind)
{
    const QPalette& p = palette();
    painter.fillRect(rect, p.color(QPalette::Button));
    painter.setPen(QPen(p.color(QPalette::Dark), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    int glyph = 0;
    // Kinds 1 to 3 map to glyphs 0 to 2 in a list that runs across and 3 to 5 in one that runs
    // down: kind 2 is glyph 1 or 4. This relies on the order in which BuildGlyphs stores them.
    if (kind >= 1 && kind <= 3) glyph = (m_viewMode == TLCV_COLUMNS || m_viewMode == TLCV_SINGLECOLUMN) ? kind + 2 : kind - 1;
    // Also covers an m_glyphs that has not been filled; the button is then drawn without a symbol.
    if (glyph < 0 || glyph >= static_cast<int>(m_glyphs.size())) return;
    painter.drawPixmap(inner.left() + (inner.width() - kGlyphSize) / 2, inner.top() + (inner.height() - kGlyphSize) / 2,
                       m_glyphs[static_cast<std::size_t>(glyph)]);
}

// Fills m_glyphs afresh, so it can be called repeatedly. The order is what DrawGroupButton indexes
// by and has to change together with it.
void CThumbListCtrl::BuildGlyphs()
{
    // Six glyphs: expand, collapse (first child) and collapse (last child)
    // for a list that runs across, then the same for one that runs down.
    m_glyphs.clear();
    for (int g = 0; g < 6; ++g) {
        QPixmap pixmap(kGlyphSize, kGlyphSize);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0));
        QPainterPath path;
        // The index holds both properties: glyph 4 runs down (4 >= 3) and is kind 1, a collapse at
        // the first child.
        const bool down = g >= 3;
        const int kind = g % 3;
        // Expand points on along the list; collapse points back.
        const bool forward = kind == 0;
        if (!down) {
            if (forward) { path.moveTo(3, 2); path.lineTo(9, 6); path.lineTo(3, 10); }
            else { path.moveTo(9, 2); path.lineTo(3, 6); path.lineTo(9, 10); }
        } else {
            if (forward) { path.moveTo(2, 3); path.lineTo(10, 3); path.lineTo(6, 9); }
            else { path.moveTo(2, 9); path.lineTo(10, 9); path.lineTo(6, 3); }
        }
        path.closeSubpath();
        painter.drawPath(path);
        // The last-child collapse has the same triangle as the first-child one and is told apart
        // by a one-pixel bar along the triangle's base.
        if (kind == 2) {
            if (!down) painter.fillRect(10, 2, 1, 8, QColor(0, 0, 0));
            else painter.fillRect(2, 10, 8, 1, QColor(0, 0, 0));
        }
        // The painter is ended before the pixmap is copied into the vector, so no active painter
        // is attached while it is copied.
        painter.end();
        m_glyphs.push_back(pixmap);
    }
}

// In the two grid modes a cell draws its bottom and right lines, and the first row and column add
// the top and left ones, so neighbours do not draw the same border twice. In the single-line modes
// the loop draws the lines between cells and the long borders follow at the end.
void CThumbListCtrl::DrawGridLines(QPainter& painter, const QRect& update, int first, int last)
{
    painter.setPen(QPen(TLCColor(m_clrGridLines), 1));
    const TLCMetrics& m = m_metrics;
    const int f = m.frameWidth;
    const int labelArea = GetLabelArea();
    const bool separator = !(m_listStyle & TLCS_NOLABELS) && (m_listStyle & TLCS_LABELSEPARATOR);
    const QRect client(ClientToContent(QPoint(0, 0)), viewport()->size());
    int lastBottom = 0;
    int lastRight = 0;
    int gridLeft = 0;
    int gridRight = 0;
    int gridTop = 0;
    int gridBottom = 0;
    for (int i = first; i <= last; ++i) {
        const QRect image = GetImageRectAt(i);
        const int l = image.left();
        const int t = image.top();
        const int r = image.left() + image.width();
        const int b = image.top() + image.height();
        const int left = l - f - m.horizontalSpacing / 2 - 1;
        // The line lies in the middle of the gap. An image ending at 108 with frame 2 and spacing
        // 10 has its line at 115, between the frame edges at 110 and 120.
        const int right = r + f + m.horizontalSpacing / 2;
        const int top = t - f - m.verticalSpacing / 2 - 1;
        const int bottom = b + f + labelArea + m.verticalSpacing / 2;
        if (!QRect(QPoint(left, top), QPoint(right, bottom)).intersects(update)) continue;
        // Column mode counts down the rows first, as GetImageRectAt does. The lower bound of 1
        // guards the division when there is no layout.
        const int column = m_viewMode == TLCV_COLUMNS ? i / std::max(1, m_rows) : i % std::max(1, m_columns);
        const int row = m_viewMode == TLCV_COLUMNS ? i % std::max(1, m_rows) : i / std::max(1, m_columns);
        switch (m_viewMode) {
        case TLCV_ROWS:
        case TLCV_COLUMNS: {
            // In the first column of row mode the horizontal lines start at the window's edge
            // instead of the cell's, so they cross the left margin. Column mode does the same at
            // the top with the vertical lines.
            const int hStart = (m_viewMode == TLCV_ROWS && column == 0) ? client.left() : left;
            const int vStart = (m_viewMode == TLCV_COLUMNS && row == 0) ? client.top() : top;
            painter.drawLine(hStart, bottom, right, bottom);
            painter.drawLine(right, vStart, right, bottom);
            if (row == 0) painter.drawLine(hStart, top, right, top);
            if (column == 0) painter.drawLine(left, vStart, left, bottom);
            break;
        }
        case TLCV_SINGLECOLUMN:
            painter.drawLine(left, bottom, right, bottom);
            if (i == 0) painter.drawLine(left, top, right, top);
            break;
        default:
            painter.drawLine(right, top, right, bottom);
            if (i == 0) painter.drawLine(left, top, left, bottom);
            break;
        }
        if (separator) {
            // Separates image and label with a line in the middle of the gap between them, running
            // the width of the grid cell.
            const int y = b + f + m.labelGap / 2;
            painter.drawLine(left, y, right, y);
        }
    }
    // The outer borders come from the first and the last thumbnail of the whole list, not from the
    // range painted, because that range may contain neither.
    if (GetItemCount() > 0) {
        const QRect end = GetImageRectAt(GetItemCount() - 1);
        const QRect start = GetImageRectAt(0);
        lastBottom = end.top() + end.height() + f + labelArea + m.verticalSpacing / 2;
        lastRight = end.left() + end.width() + f + m.horizontalSpacing / 2;
        gridLeft = start.left() - f - m.horizontalSpacing / 2 - 1;
        gridRight = start.left() + start.width() + f + m.horizontalSpacing / 2;
        gridTop = start.top() - f - m.verticalSpacing / 2 - 1;
        gridBottom = start.top() + start.height() + f + labelArea + m.verticalSpacing / 2;
    }
    if (m_viewMode == TLCV_SINGLECOLUMN && GetItemCount() > 0) {
        // The side borders are drawn over the update's height and stop at the last cell; an update
        // that starts below it draws none.
        const int bottom = std::min(lastBottom, update.top() + update.height());
        if (update.top() <= bottom) {
            painter.drawLine(gridLeft, update.top(), gridLeft, bottom);
            painter.drawLine(gridRight, update.top(), gridRight, bottom);
        }
    } else if (m_viewMode == TLCV_SINGLEROW && GetItemCount() > 0) {
        // The same for the single row, with the long lines above and below the cells ending at the
        // last one's right edge.
        const int right = std::min(lastRight, update.left() + update.width());
        if (update.left() <= right) {
            painter.drawLine(update.left(), gridTop, right, gridTop);
            painter.drawLine(update.left(), gridBottom, right, gridBottom);
        }
    }
}

// ---------------------------------------------------------------- tips

void CThumbListCtrl::RemoveTips(CThumbnailBase* thumb, bool image, bool label)
{
    if (!thumb) return;
    // A tip is identified by the rectangle it was registered with, so the stored one must be
    // passed on before it is cleared. An empty rectangle means that no tip is registered.
    if (image && !thumb->m_imageTipRect.isEmpty()) {
        if (m_imageTip) m_imageTip->RemoveTool(this, thumb->m_imageTipRect);
        thumb->m_imageTipRect = QRect();
    }
    if (label && !thumb->m_labelTipRect.isEmpty()) {
        if (m_labelTip) m_labelTip->RemoveTool(this, thumb->m_labelTipRect);
        thumb->m_labelTipRect = QRect();
    }
}

// Keeps a tip with the full caption on labels that were shortened and removes it once the text
// fits again.
void CThumbListCtrl::RefreshLabelTip(CThumbnailBase* thumb, const QRect& label, bool shortened)
{
    if (!m_labelTip) return;
    if (!shortened) {
        RemoveTips(thumb, false, true);
        return;
    }
    // An unchanged rectangle keeps the tip with the text it was registered with, so a new caption
    // in the same place shows up after RemoveTips has cleared the old one.
    if (label == thumb->m_labelTipRect) return;
    RemoveTips(thumb, false, true);
    QString text = ToQString(thumb->GetCaption());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    // Pads the tip with line breaks to at least the label's own number of lines: a one-line
    // caption in a list with 3 label lines gets two added.
    int lines = 1 + static_cast<int>(text.count(QLatin1Char('\n')));
    for (; lines < m_labelLines; ++lines) text += QLatin1Char('\n');
    thumb->m_labelTipRect = label;
    m_labelTip->AddTool(this, QStringLiteral("<center>") + text + QStringLiteral("</center>"), label);
}

// Normalises the line breaks, strips blank edges and breaks the text to m_tipWidth, measured in
// the list's font. Empty paragraphs inside the text are kept as blank lines.
QString CThumbListCtrl::WrapTipText(const std::string& tip) const
{
    QString text = ToQString(tip);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.startsWith(QLatin1Char('\n'))) text.remove(0, 1);
    while (!text.isEmpty() && (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\n')))) text.chop(1);
    // Broken as a multi-line edit box of the tip width breaks it.
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(paragraph, font());
        QTextOption option;
        // Breaks at words where possible and inside a word that is wider than the tip.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, m_tipWidth));
            QString part = paragraph.mid(line.textStart(), line.textLength()).left(kLongestTipLine);
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
            out << part;
        }
        layout.endLayout();
    }
    return out.join(QLatin1Char('\n'));
}

// Runs for cells as they go through DrawThumbnail, so it leaves early when the image rectangle
// still equals the registered one. It reads m_imageRect, which therefore has to be set first.
void CThumbListCtrl::RefreshImageTip(CThumbnailBase* thumb)
{
    if (!m_imageTip) return;
    const std::string tip = thumb->GetTipText();
    if (tip.empty() || thumb->m_imageRect == thumb->m_imageTipRect) return;
    // The wrapped text is stored on the thumbnail, back in Cp1252, and wrapping is skipped while
    // it is not empty. Whatever changes the tip text or its width has to empty it for the change
    // to show.
    if (thumb->m_wrappedTipText.empty()) thumb->m_wrappedTipText = TextCodec::Utf8ToCp1252(WrapTipText(tip).toStdString());
    RemoveTips(thumb, true, false);
    thumb->m_imageTipRect = thumb->m_imageRect;
    m_imageTip->AddTool(this, ToQString(thumb->m_wrappedTipText), thumb->m_imageRect);
}

// The point comes in as client coordinates and goes out as screen coordinates.
void CThumbListCtrl::GetImageTipPosition(CThumbnailBase*, QPoint* point)
{
    if (point) *point = viewport()->mapToGlobal(*point);
}

// Moves a tip about to be shown: over an image to the place GetImageTipPosition gives, over a
// label to the label's lower left corner. Over a frame, a button or empty space the point is left
// as it came.
void CThumbListCtrl::OnTipDisplay(CPPToolTip&, QPoint* screenPoint)
{
    if (!screenPoint) return;
    const QPoint client = viewport()->mapFromGlobal(*screenPoint);
    int part = TLCHT_FRAME;
    CThumbnailBase* thumb = HitTest(client.x(), client.y(), &part);
    if (!thumb) return;
    if (part == TLCHT_IMAGE) {
        QPoint p = client;
        GetImageTipPosition(thumb, &p);
        *screenPoint = p;
    } else if (part == TLCHT_LABEL) {
        const QRect& label = thumb->m_labelRect;
        *screenPoint = viewport()->mapToGlobal(ContentToClient(QPoint(label.left(), label.top() + label.height())));
    }
}

// ---------------------------------------------------------------- drag image

std::unique_ptr<QPixmap> CThumbListCtrl::CreateDragImage(const std::vector<CThumbnailBase*>& thumbs, QPoint* hotSpot)
{
    (void)hotSpot;
    // Gives no image without thumbnails or before the layout has produced a cell size, so the
    // caller must expect a null pointer.
    if (thumbs.empty() || m_cell.width() <= 0 || m_cell.height() <= 0) return nullptr;
    const int f = m_metrics.frameWidth;
    const bool labels = !(m_listStyle & TLCS_NOLABELS);
    const bool single = thumbs.size() == 1;
    // One thumbnail is shown with its label, in a pixmap as wide as the cell with its frame but
    // without the frame's top strip. Several share one image-sized pixmap without labels.
    const QSize size = single && labels ? QSize(m_cell.width() + 2 * f, m_cell.height() + f + m_metrics.labelGap + m_labelHeight)
                                        : m_cell;
    auto image = std::make_unique<QPixmap>(size);
    if (image->isNull()) return nullptr;
    // A new pixmap has undefined content, so the parts that are not drawn have to be made
    // transparent first.
    image->fill(Qt::transparent);
    QPainter painter(image.get());
    painter.setFont(font());
    const QColor back = TLCColor(m_clrBackground);
    painter.setBackground(back);
    if (single) {
        CThumbnailBase* thumb = thumbs.front();
        // Shifted right by the frame width so that the image stands centred above the label, which
        // spans the full width.
        const QRect area(f, 0, m_cell.width(), m_cell.height());
        painter.fillRect(area, back);
        painter.save();
        thumb->DrawForDragImage(painter, area);
        painter.restore();
        if (labels) {
            const QRect label(0, m_cell.height() + f + m_metrics.labelGap, size.width(),
                              size.height() - (m_cell.height() + f + m_metrics.labelGap));
            // Uses the plain label colours, whether or not the dragged thumbnail is selected.
            const COLORREF labelBack = ColourOf(thumb, &CThumbnailBase::m_labelBackColor, m_clrLabelBackground);
            const COLORREF labelText = ColourOf(thumb, &CThumbnailBase::m_labelTextColor, m_clrLabelText);
            painter.fillRect(label, TLCColor(labelBack));
            painter.setBackground(TLCColor(labelBack));
            painter.setPen(TLCColor(labelText));
            painter.save();
            const bool drawn = thumb->DrawLabel(painter, label);
            painter.restore();
            if (!drawn) (void)DrawCaption(painter, ToQString(thumb->GetCaption().substr(0, kLongestDrawnText)), label);
        }
    } else {
        const int n = static_cast<int>(thumbs.size());
        int shown[4] = {0, 1, 2, 3};
        int count = std::min(n, 4);
        // More than four thumbnails are represented by the first, the last and two spread between
        // them: 10 give the indexes 0, 3, 6 and 9, and 5 give 0, 1, 3 and 4.
        if (n > 4) {
            shown[1] = n / 3;
            shown[2] = 2 * n / 3;
            shown[3] = n - 1;
        }
        const int w = size.width();
        const int h = size.height();
        // The quarters leave a gap between them. At width 100 the left ones cover 0 to 49, column
        // 50 stays free and the right ones start at 51. With two or three thumbnails the remaining
        // quarters stay transparent.
        const QPoint origins[4] = {{0, 0}, {w - w / 2 + 1, 0}, {0, h - h / 2 + 1}, {w - w / 2 + 1, h - h / 2 + 1}};
        for (int k = 0; k < count; ++k) {
            const QRect quarter(origins[k], QSize(w / 2, h / 2));
            painter.fillRect(quarter, back);
            painter.save();
            thumbs[static_cast<std::size_t>(shown[k])]->DrawForDragImage(painter, quarter);
            painter.restore();
        }
        // Filling with a transparent colour in the normal mode would change nothing; clear mode
        // erases the middle cross, including whatever a thumbnail drew beyond its quarter there.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(QRect(w / 2, 0, 1, h), Qt::transparent);
        painter.fillRect(QRect(0, h / 2, w, 1), Qt::transparent);
    }
    painter.end();
    return image;
}
