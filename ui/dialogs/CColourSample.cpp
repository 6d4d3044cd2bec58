/*
 * Turns colour texts into QColor values and paints them in two small widgets, one a framed swatch
 * and one a line of sample text. The setters store their values and call update(), so painting
 * happens later from the stored copies.
 */
#include "ui/dialogs/CColourSample.h"

#include "model/core/PropertyDictionary.h"
#include "ui/properties/colour/ChooseColor.h"

#include <QPainter>


QColor ColourOfText(const std::string& text, std::int32_t panelId)
{
    std::uint32_t argb = 0;
    // A non-zero result means the text did not parse.
    if (ParseColorText(text, panelId, 0, &argb) != 0) return QColor(Qt::black);
    // For example, 0xFF3366CC gives red 0x33, green 0x66 and blue 0xCC.
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

bool PickColourText(QWidget* parent, bool withAlpha, std::int32_t panelId, std::string* text)
{
    std::string chosen;
    // On cancel the caller's text is left untouched.
    if (!Ravlin5::ChooseColorText(parent, *text, panelId, withAlpha, &chosen)) return false;
    *text = chosen;
    return true;
}

CColourSwatch::CColourSwatch(QWidget* parent) : QWidget(parent) { setMinimumSize(24, 16); }

void CColourSwatch::SetColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void CColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_colour);
    // A one-pixel outline extends one pixel past the rectangle's size, so without this adjustment
    // the right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

CTextSample::CTextSample(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 40); }

void CTextSample::SetSample(const QColor& background, const QColor& text, const QFont& font)
{
    m_background = background;
    m_text = text;
    m_font = font;
    update();
}

void CTextSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(inner, m_background);
    painter.setFont(m_font);
    painter.setPen(m_text);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(kSampleText));
}

QFont SampleFont(const QString& face, std::int32_t points, const QWidget* widget)
{
    QFont font(face);
    // Adding 36, half of 72, rounds to nearest: 11 points at 96 dpi is 1092 / 72, giving 15
    // pixels.
    const int dpi = widget != nullptr ? widget->logicalDpiY() : 96;
    // Rounded as MulDiv rounds.
    const int pixels = static_cast<int>((static_cast<long long>(points) * dpi + 36) / 72);
    // Qt needs a pixel size above zero.
    font.setPixelSize(pixels > 0 ? pixels : 1);
    return font;
}
