/*
 * Shows a colour with opacity and lets the user change it, as a swatch, a strip or a palette grid;
 * the remaining types go back to the base control. The base's paintEvent calls DrawForm, which
 * chooses the drawing by type, and its mouse events arrive at HandlePress and HandleMove. A
 * palette choice by mouse or key sets m_selected, TakeEntry copies the entry into the base's RGB
 * and into m_opacity, and the parent is told after that, so its slots read the new values. Drawing
 * and hit testing share GridGeometry and kBarInset and must keep doing so to agree.
 */
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"

#include "platform/Trace.h"
#include "ui/properties/colour/CColorSpace.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSquare = 12;
// The marker reaches 4 pixels to either side of its point, so an inset of 5 keeps it whole inside
// the control at both ends.
constexpr int kBarInset = 5;
constexpr int kGridSide = 16;
constexpr int kMaxEntries = kGridSide * kGridSide;

std::uint32_t Rgb(const QColor& c) { return c.rgb() & 0xFFFFFFu; }
QColor Colour(std::uint32_t rgb) { return QColor::fromRgb(0xFF000000u | rgb); }

// A rectangle filled with the background colour and hatched (diagonally)
// with the hatch colour; where both are equal it comes out solid.
void HatchRect(QPainter& painter, const QRect& r, std::uint32_t hatch, std::uint32_t background)
{
    painter.fillRect(r, Colour(background));
    if (hatch != background) painter.fillRect(r, QBrush(Colour(hatch), Qt::FDiagPattern));
}

}  // namespace

CAlphaColorPickerCtrl::CAlphaColorPickerCtrl(QWidget* parent) : CColorPickerCtrl(parent) {}

void CAlphaColorPickerCtrl::SetOpacity(int opacity)
{
    m_opacity = std::clamp(opacity, 0, 255) / 255.0;
    update();
}

void CAlphaColorPickerCtrl::SetOriginalOpacity(int opacity)
{
    m_originalOpacity = std::clamp(opacity, 0, 255) / 255.0;
    update();
}

void CAlphaColorPickerCtrl::SetOpacityFraction(double opacity) { m_opacity = std::clamp(opacity, 0.0, 1.0); }

void CAlphaColorPickerCtrl::SetOpacityBarHeight(int pixels)
{
    // The cap uses the height at the time of the call and a later resize does not renew it, so
    // size the control first: at height 40 a request of 50 gives 30.
    m_stripHeight = std::min(pixels, height() * 3 / 4);
    update();
}

void CAlphaColorPickerCtrl::SetPaletteColors(const std::vector<std::uint32_t>& colours)
{
    if (colours.empty()) return;
    // m_selected stays and may lie beyond a shorter list; TakeEntry and the grid drawing check it.
    m_entries = colours;
    update();
}

void CAlphaColorPickerCtrl::GetPaletteColors(std::vector<std::uint32_t>* out) const
{
    if (out) *out = m_entries;
}

// With 300 entries this gives 256. TakeEntry and SetPaletteColor check against the whole list
// instead and also accept 256 to 299.
int CAlphaColorPickerCtrl::EntryCount() const { return std::min(static_cast<int>(m_entries.size()), kMaxEntries); }

void CAlphaColorPickerCtrl::TakeEntry(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    const std::uint32_t entry = m_entries[static_cast<std::size_t>(index)];
    SetRGB(entry & 0xFFFFFFu);
    // With alpha in use 0x80FF0000 becomes red at 128 / 255, about 0.502; otherwise the alpha byte
    // is ignored and the colour is opaque.
    SetOpacityFraction(m_useAlpha ? CColorSpace::Alpha(entry) / 255.0 : 1.0);
}

void CAlphaColorPickerCtrl::SelectPaletteIndex(int index)
{
    // Sends no notification, unlike a click, so a slot of colorChanged may call this without
    // setting off another round.
    m_selected = index;
    TakeEntry(index);
    update();
}

int CAlphaColorPickerCtrl::SetPaletteColor(int index, std::uint32_t argb)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return 0;
    std::uint32_t& entry = m_entries[static_cast<std::size_t>(index)];
    if (entry == argb) return 1;
    entry = argb;
    update();
    // The changed entry becomes the current colour even when another is selected, and m_selected
    // does not move. This comes before NotifyParent because directly connected slots run inside
    // that call.
    TakeEntry(index);
    NotifyParent();
    return 1;
}

double CAlphaColorPickerCtrl::OpacityFromX(int x) const
{
    const int left = kBarInset, right = width() - kBarInset;
    // A bar of 10 pixels or less has no usable width to read an opacity from.
    if (right <= left) return m_opacity;
    return static_cast<double>(std::clamp(x, left, right) - left) / (right - left);
}

int CAlphaColorPickerCtrl::XFromOpacity(double opacity) const
{
    const int left = kBarInset, right = width() - kBarInset;
    if (right <= left) return right;
    // Measured back from the right end, so 1.0 lands exactly on it. At width 110 the strip runs
    // from 5 to 105 and an opacity of 0.5 gives 105 - 50 = 55, the reverse of OpacityFromX.
    return right - static_cast<int>(std::trunc((right - left) * (1.0 - opacity)));
}

QPoint CAlphaColorPickerCtrl::GetOpacityMarkerPos() const
{
    if (GetType() != OPACITY) return QPoint(0, 0);
    return QPoint(XFromOpacity(m_opacity), m_stripHeight + 6);
}

QRect CAlphaColorPickerCtrl::MarkerRect() const
{
    const QPoint p = GetOpacityMarkerPos();
    return QRect(p.x() - 4, p.y() - 4, 9, 9);
}

void CAlphaColorPickerCtrl::DrawForm(QPainter& painter, const QRect& client)
{
    switch (GetType()) {
    case CURRENT_COLOR: DrawSwatch(painter, client); break;
    case OPACITY: DrawOpacityBar(painter, client); break;
    case PALETTE: DrawPaletteGrid(painter, client); break;
    default: CColorPickerCtrl::DrawForm(painter, client); break;
    }
}

void CAlphaColorPickerCtrl::DrawSwatch(QPainter& painter, const QRect& client)
{
    const std::uint32_t window = Rgb(palette().color(QPalette::Base));
    const std::uint32_t face = Rgb(palette().color(QPalette::Button));
    const int w = client.width(), h = client.height();
    // Starts the board outside the edge so that the cut squares match on both sides: w = 100
    // leaves 4, so startX is -(8 / 2) = -4 and nine squares cover 108 pixels.
    const int startX = w % kSquare != 0 ? -((kSquare - w % kSquare) / 2) : 0;
    const int startY = h % kSquare != 0 ? -((kSquare - h % kSquare) / 2) : 0;
    const QRect halves[2] = {QRect(client.left(), client.top(), w, h / 2),
                             QRect(client.left(), client.top() + h / 2, w, h - h / 2)};
    const std::uint32_t colours[2] = {GetRGB(), GetOriginalColor()};
    const double opacities[2] = {m_opacity, m_originalOpacity};
    for (int half = 0; half < 2; ++half) {
        const int alpha = static_cast<int>(opacities[half] * 255.0 + 0.5);
        // Both board colours are mixed with the half's colour beforehand; the closer alpha is to
        // 255, the less they differ, and at 255 the board is gone.
        const std::uint32_t background = CColorSpace::Blend(colours[half], window, alpha);
        const std::uint32_t squares = CColorSpace::Blend(colours[half], face, alpha);
        painter.fillRect(halves[half], Colour(background));
        painter.save();
        // A row of squares may straddle the split; the clip confines it to this half, and the
        // other pass draws the rest in its own colour.
        painter.setClipRect(halves[half]);
        // One board over both halves: rows alternate between starting on a
        // square and starting on a gap.
        for (int row = 0, y = client.top() + startY; y < client.bottom() + 1; ++row, y += kSquare) {
            if (y + kSquare <= halves[half].top() || y > halves[half].bottom()) continue;
            for (int column = row % 2, x = client.left() + startX + column * kSquare; x < client.right() + 1;
                 x += 2 * kSquare)
                painter.fillRect(QRect(x, y, kSquare, kSquare), Colour(squares));
        }
        painter.restore();
    }
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}

void CAlphaColorPickerCtrl::DrawOpacityBar(QPainter& painter, const QRect& client)
{
    const std::uint32_t hatch = Rgb(palette().color(QPalette::Dark));
    const std::uint32_t face = Rgb(palette().color(QPalette::Button));
    const int left = kBarInset, right = client.width() - kBarInset;
    for (int x = left; x < right; ++x) {
        const double t = OpacityFromX(x);
        const int alpha = static_cast<int>(std::trunc(t * 255.0));
        // A pattern brush is aligned to the painter's brush origin, not to the rectangle, so the
        // diagonals run on across these one pixel wide columns.
        HatchRect(painter, QRect(x, client.top(), 1, m_stripHeight), CColorSpace::Blend(GetRGB(), hatch, alpha),
                  CColorSpace::Blend(GetRGB(), face, alpha));
    }
    DrawCursor(painter, client);
}

void CAlphaColorPickerCtrl::DrawCursor(QPainter& painter, const QRect& client)
{
    // DrawCursor is virtual, so the base's picker and luminance drawing also arrive here; unless
    // passed on they would lose their cursor.
    if (GetType() != OPACITY) {
        CColorPickerCtrl::DrawCursor(painter, client);
        return;
    }
    if (!isEnabled()) return;
    const QRect marker = MarkerRect();
    QPolygon triangle;
    triangle << QPoint(marker.left(), marker.bottom()) << QPoint(marker.center().x(), marker.top())
             << QPoint(marker.right(), marker.bottom());
    painter.save();
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1));
    painter.setBrush(hasFocus() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Dark));
    painter.drawPolygon(triangle);
    painter.restore();
}

// Splits the space inside a one pixel border into 16 by 16 equal cells and halves the rest as
// margins: width 200 leaves 198, so cells are 12 wide and the margin is 3. Below 18 pixels the
// cell size is 0, which a caller must check before dividing by it.
CAlphaColorPickerCtrl::SGrid CAlphaColorPickerCtrl::GridGeometry() const
{
    SGrid g;
    g.inner = rect().adjusted(1, 1, -1, -1);
    const int w = std::max(0, g.inner.width()), h = std::max(0, g.inner.height());
    g.cellWidth = w / kGridSide;
    g.cellHeight = h / kGridSide;
    g.marginLeft = (w % kGridSide) / 2;
    g.marginTop = (h % kGridSide) / 2;
    return g;
}

QRect CAlphaColorPickerCtrl::CellRect(int index) const
{
    const SGrid g = GridGeometry();
    const int column = index % kGridSide, row = index / kGridSide;
    return QRect(g.inner.left() + g.marginLeft + column * g.cellWidth, g.inner.top() + g.marginTop + row * g.cellHeight,
                 g.cellWidth, g.cellHeight);
}

void CAlphaColorPickerCtrl::DrawPaletteGrid(QPainter& painter, const QRect&)
{
    const SGrid g = GridGeometry();
    const std::uint32_t hatch = Rgb(palette().color(QPalette::Dark));
    const QColor face = palette().color(QPalette::Button);
    const int n = EntryCount();
    if (g.cellWidth > 0 && g.cellHeight > 0) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t entry = m_entries[static_cast<std::size_t>(i)];
            const int alpha = m_useAlpha ? CColorSpace::Alpha(entry) : 255;
            const QRect cell = CellRect(i).adjusted(1, 1, -1, -1);
            HatchRect(painter, cell, CColorSpace::Blend(entry, hatch, alpha), CColorSpace::Blend(entry, 0xFFFFFF, alpha));
            painter.setPen(face);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        if (m_selected >= 0 && m_selected < n) {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(CellRect(m_selected).adjusted(0, 0, -1, -1));
        }
    }
    const QRect area = g.inner.adjusted(g.marginLeft, g.marginTop, -g.marginLeft, -g.marginTop);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
}

void CAlphaColorPickerCtrl::HandlePress(const QPoint& point)
{
    if (GetType() != PALETTE) return;
    const SGrid g = GridGeometry();
    const int n = EntryCount();
    // A grid too small for cells, or without entries, selects nothing.
    if (g.cellWidth <= 0 || g.cellHeight <= 0 || n == 0) return;
    // The margins give a column or row beyond the last cell: held to the grid
    // and to the entries.
    const int column = std::clamp((point.x() - g.inner.left() - g.marginLeft) / g.cellWidth, 0, kGridSide - 1);
    const int row = std::clamp((point.y() - g.inner.top() - g.marginTop) / g.cellHeight, 0, kGridSide - 1);
    // At width 200, x = 30 gives column (30 - 1 - 3) / 12 = 2. With 20 entries a press on column 2
    // of row 5 means 82 and selects 19, the last one.
    m_selected = std::min(column + kGridSide * row, n - 1);
    TakeEntry(m_selected);
    repaint();
    NotifyParent();
    const std::uint32_t entry = m_entries[static_cast<std::size_t>(m_selected)];
    TraceMessage("R:%d,G:%d,B:%d,A:%d\n", CColorSpace::Red(entry), CColorSpace::Green(entry), CColorSpace::Blue(entry),
                 CColorSpace::Alpha(entry));
}

void CAlphaColorPickerCtrl::HandleMove(const QPoint& point)
{
    if (GetType() == OPACITY) {
        const QRect before = MarkerRect().adjusted(-1, -1, 1, 1);
        SetOpacityFraction(OpacityFromX(point.x()));
        update(before);
        update(MarkerRect().adjusted(-1, -1, 1, 1));
        update();
        // The slots run before repaint, so what they change here shows in the same drawing, and
        // repaint does not wait for the event loop, which keeps the marker with the mouse.
        NotifyParent();
        repaint();
        return;
    }
    // HandlePress has already chosen and notified; the move sent after a press must not do it
    // again.
    if (GetType() == PALETTE) return;
    if (GetType() == CURRENT_COLOR) {
        NotifyParent();
        return;
    }
    CColorPickerCtrl::HandleMove(point);
}

void CAlphaColorPickerCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (GetType() == OPACITY && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const double before = m_opacity;
        SetOpacityFraction(m_opacity + (key == Qt::Key_Left ? -0.05 : 0.05));
        if (m_opacity != before) {
            update();
            NotifyParent();
        }
        return;
    }
    if (GetType() == PALETTE && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        const int last = std::max(0, EntryCount() - 1);
        // An index above 15 has a row above it, one below 240 a row below. With 20 entries Down
        // goes from 2 to 18 but stays at 5, as 21 is past the last, 19; Left goes from 16 to 15,
        // the end of the row above.
        if (key == Qt::Key_Left && m_selected > 0) --m_selected;
        if (key == Qt::Key_Up && m_selected > 15) m_selected -= 16;
        // Forward moves stay within the entries a short palette has.
        if (key == Qt::Key_Right && m_selected < 255 && m_selected + 1 <= last) ++m_selected;
        if (key == Qt::Key_Down && m_selected < 240 && m_selected + 16 <= last) m_selected += 16;
        // Runs even when the selection stayed, so a key at the edge brings back the entry's colour
        // and opacity.
        TakeEntry(m_selected);
        update();
        NotifyParent();
        return;
    }
    CColorPickerCtrl::keyPressEvent(event);
}
