/*
 * Paints item cells that carry a colour value and leaves other cells to the standard delegate.
 * paint() takes both backgrounds from the option's palette and has SwatchColours() mix the two
 * tones. It then draws the fill and, where the tones differ, the hatch over it.
 */
#include "ui/properties/colour/CColorSwatchDelegate.h"

#include "ui/properties/colour/CColorSpace.h"

#include <QPainter>

CColorSwatchDelegate::CColorSwatchDelegate(Frame frame, QObject* parent) : QStyledItemDelegate(parent), m_frame(frame) {}

void CColorSwatchDelegate::SwatchColours(std::uint32_t argb, bool useAlpha, std::uint32_t background,
                                         std::uint32_t shadow, std::uint32_t* fill, std::uint32_t* hatch)
{
    // 0x80FF0000 over white gives the fill 0xFFFF7F7F; over a shadow of 0xA0A0A0 it gives the
    // hatch 0xFFD05050.
    const int alpha = useAlpha ? CColorSpace::Alpha(argb) : 255;
    *fill = CColorSpace::Blend(argb, background, alpha);
    *hatch = CColorSpace::Blend(argb, shadow, alpha);
}

void CColorSwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant data = index.data(kColorRole);
    if (!data.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const std::uint32_t argb = data.toUInt();
    const QColor cellBackground = option.palette.color(QPalette::Base);
    std::uint32_t fill = 0, hatch = 0;
    SwatchColours(argb, m_useAlpha, cellBackground.rgb() & 0xFFFFFFu, option.palette.color(QPalette::Dark).rgb() & 0xFFFFFFu,
                  &fill, &hatch);
    QRect r = option.rect;
    painter->save();
    painter->fillRect(r, cellBackground);
    if (m_frame == Frame::Black) r = r.adjusted(1, 0, 0, -1);
    // drawRect with a 1-pixel pen covers one pixel more than the rectangle's width and height, so
    // this keeps the frame inside the cell.
    const QRect swatch = r.adjusted(0, 0, -1, -1);
    painter->setPen(m_frame == Frame::Black ? QColor(Qt::black) : option.palette.color(QPalette::Text));
    painter->setBrush(QColor::fromRgb(0xFF000000u | fill));
    painter->drawRect(swatch);
    // At alpha 255 neither background shows through, so both tones are equal and the hatch is left
    // out.
    if (hatch != fill) {
        painter->setBrush(QBrush(QColor::fromRgb(0xFF000000u | hatch), Qt::FDiagPattern));
        painter->drawRect(swatch);
    }
    painter->restore();
}
