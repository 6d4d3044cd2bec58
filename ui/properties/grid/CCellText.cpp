/*
 * Turns 8-bit cell text into one cut line and paints it, with a cache for each step: Fit keeps the
 * cut text, Draw keeps its glyph layout. Fit has to run before Draw, which paints m_shown as it
 * stands and expects the painter to carry the font used for the fit. Fit drops the layout when the
 * shown text changes, and Draw rebuilds it when the font, resolution or direction differs.
 */
#include "ui/properties/grid/CCellText.h"

#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace {

// The width QPainter::drawText lays an unwrapped line out in.
constexpr qreal kUnwrappedWidth = 0x01000000;

}  // namespace

// The laid-out line together with the conditions it was built for, which Draw compares before
// using it again. The text is not among them, because Fit resets the line when the shown text
// changes.
struct CCellText::CLine {
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    QTextLayout layout;
    qreal width = 0;
    qreal height = 0;
    bool valid = false;

    CLine(const QString& text, const QFont& f) : font(f), layout(text, f) {}
};

CCellText::CCellText() = default;
CCellText::~CCellText() = default;

QString CCellText::Cut(const std::string& text, int width, const QFont& font, bool* truncated)
{
    const bool tooLong = text.size() > kLongestDrawnText;
    // The cut is made on the Cp1252 bytes, where one byte is one character; after the conversion
    // to UTF-8 it could split a character.
    QString s = QString::fromStdString(TextCodec::Cp1252ToUtf8(tooLong ? text.substr(0, kLongestDrawnText) : text));
    // One line: line breaks are drawn as spaces.
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (width <= 0) {
        *truncated = !s.isEmpty();
        return QString();
    }
    const QFontMetrics metrics(font);
    QString shown = metrics.elidedText(s, Qt::ElideRight, width);
    // The first 4096 characters may fit the width by themselves, and elidedText then adds no
    // ellipsis although the rest is missing. They are fitted again with the ellipsis's width set
    // aside, and it is appended by hand.
    if (tooLong && shown == s) {
        const QString ellipsis(QChar(0x2026));
        shown = metrics.elidedText(s, Qt::ElideRight, width - metrics.horizontalAdvance(ellipsis)) + ellipsis;
    }
    *truncated = tooLong || shown != s;
    return shown;
}

const QString& CCellText::Fit(const std::string& text, int width, const QFont& font)
{
    if (m_fitted && m_width == width && m_text == text && m_font == font) return m_shown;
    QString shown = Cut(text, width, font, &m_truncated);
    // A new width can still give the same shown text, and the layout then stays usable.
    if (shown != m_shown) m_line.reset();
    m_shown = std::move(shown);
    m_text = text;
    m_width = width;
    m_font = font;
    m_fitted = true;
    return m_shown;
}

void CCellText::Draw(QPainter& painter, const QRect& rect)
{
    if (m_shown.isEmpty()) return;
    const QFont& font = painter.font();
    // What the one laid-out line does not cover is left to QPainter itself:
    // right-to-left painting (the text then aligns right), drawn decorations,
    // tabs and texts of several length variants.
    const Qt::LayoutDirection direction = painter.layoutDirection();
    if (direction == Qt::RightToLeft || font.underline() || font.overline() || font.strikeOut() ||
        m_shown.contains(QLatin1Char('\t')) || m_shown.contains(QChar(0x9C))) {
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_shown);
        return;
    }
    if (painter.pen().style() == Qt::NoPen) return;
    const QPaintDevice* device = painter.device();
    const int dpiX = device != nullptr ? device->logicalDpiX() : 0;
    const int dpiY = device != nullptr ? device->logicalDpiY() : 0;
    if (!m_line || m_line->dpiX != dpiX || m_line->dpiY != dpiY || m_line->direction != direction ||
        !(m_line->font == font)) {
        // Laid out as QPainter::drawText lays out one line: the painter's
        // font and direction, left aligned, one unwrapped line at the top.
        m_line = std::make_unique<CLine>(m_shown, font);
        m_line->direction = direction;
        m_line->dpiX = dpiX;
        m_line->dpiY = dpiY;
        QTextOption option = m_line->layout.textOption();
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        m_line->layout.setTextOption(option);
        // Keeps the shaped glyphs after endLayout(), so later draws do not shape the text again.
        m_line->layout.setCacheEnabled(true);
        m_line->layout.beginLayout();
        QTextLine line = m_line->layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(kUnwrappedWidth);
            line.setPosition(QPointF(0, 0));
            m_line->width = line.naturalTextWidth();
            m_line->height = line.ascent() + line.descent();
            m_line->valid = true;
        }
        m_line->layout.endLayout();
    }
    if (!m_line->valid) return;
    const QRectF r(rect);
    const qreal top = r.y() + (r.height() - m_line->height) / 2;
    const bool clip = !r.contains(QRectF(r.x(), top, m_line->width, m_line->height));
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    m_line->layout.lineAt(0).draw(&painter, QPointF(r.x(), top));
    if (clip) painter.restore();
}
