// A cell's text as the grid draws it: the kept line draws the pixels that
// QPainter::drawText draws for the same text, font and rectangle, the first
// time and from the kept glyphs, in either direction and on devices of
// other resolutions; the fit follows the text, the width and the font.
#include "ui/properties/grid/CCellText.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QFont Font(const char* family, int pointSize, bool bold = false, int pixelSize = 0)
{
    QFont font{QString::fromLatin1(family)};
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    else font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QImage Blank(int dotsPerInch)
{
    QImage image(240, 40, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    return image;
}

QImage Drawn(CCellText& cell, const QFont& font, const QRect& rect, int dotsPerInch, Qt::LayoutDirection direction)
{
    QImage image = Blank(dotsPerInch);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    painter.setFont(font);
    painter.setPen(QColor(20, 30, 140));
    cell.Draw(painter, rect);
    return image;
}

QImage ByQt(const QString& shown, const QFont& font, const QRect& rect, int dotsPerInch, Qt::LayoutDirection direction)
{
    QImage image = Blank(dotsPerInch);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    painter.setFont(font);
    painter.setPen(QColor(20, 30, 140));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return image;
}

}  // namespace

TEST(CellTextTest, TheKeptLineDrawsThePixelsOfQPainterDrawText)
{
    struct Case {
        const char* what;
        std::string text;
        QFont font;
        QRect rect;
    };
    const std::vector<Case> cases = {
        {"plain name", "Fill Color", QApplication::font(), QRect(4, 10, 200, 17)},
        {"bold category", "All States", Font("DejaVu Sans", 9, true), QRect(4, 10, 200, 16)},
        {"odd height, 8-bit characters", "Price \x80" "12 \x84quoted\x93 &amp; \xe9t\xe9", Font("Liberation Sans", 9),
         QRect(3, 5, 220, 15)},
        {"line breaks as spaces", "first\r\nsecond", Font("DejaVu Sans", 10), QRect(0, 0, 220, 20)},
        {"cut with an ellipsis", std::string(80, 'W'), Font("DejaVu Sans", 9), QRect(4, 10, 120, 17)},
        {"taller than its cell (clipped)", "Tall text", Font("DejaVu Sans", 0, false, 30), QRect(4, 10, 200, 14)},
        {"fractional centre", "Centre", Font("DejaVu Serif", 11), QRect(2, 3, 200, 18)},
        {"tab (drawn by Qt)", "a\tb", Font("DejaVu Sans", 9), QRect(4, 10, 200, 17)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCellText cell;
        const QString& shown = cell.Fit(c.text, c.rect.width(), c.font);
        ASSERT_FALSE(shown.isEmpty());
        for (const Qt::LayoutDirection direction : {Qt::LayoutDirectionAuto, Qt::LeftToRight, Qt::RightToLeft}) {
            for (const int dpi : {96, 96, 144, 72}) {
                SCOPED_TRACE(testing::Message() << "direction " << direction << ", " << dpi << " dpi");
                // The same object again: its kept line, laid out anew when
                // the resolution or the direction changes.
                const QImage expected = ByQt(shown, c.font, c.rect, dpi, direction);
                int ink = 0;
                for (int y = 0; y < expected.height(); ++y)
                    for (int x = 0; x < expected.width(); ++x) ink += expected.pixel(x, y) != 0xffffffffu;
                EXPECT_GT(ink, 20);
                EXPECT_TRUE(Drawn(cell, c.font, c.rect, dpi, direction) == expected);
                EXPECT_TRUE(Drawn(cell, c.font, c.rect, dpi, direction) == expected);
            }
        }
    }
}

TEST(CellTextTest, TheFitFollowsTheTextTheWidthAndTheFont)
{
    const QFont small = Font("DejaVu Sans", 9);
    const QFont large = Font("DejaVu Sans", 20);
    const std::string text = "Button Properties";
    const int full = QFontMetrics(small).horizontalAdvance(QStringLiteral("Button Properties"));
    CCellText cell;
    EXPECT_EQ(cell.Fit(text, full + 10, small), QStringLiteral("Button Properties"));
    EXPECT_FALSE(cell.IsTruncated());
    // Narrower: cut, ending in the ellipsis.
    const QString cut = cell.Fit(text, full / 2, small);
    EXPECT_TRUE(cell.IsTruncated());
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_EQ(cut, QFontMetrics(small).elidedText(QStringLiteral("Button Properties"), Qt::ElideRight, full / 2));
    // The old width in a larger font is cut too; a new text shows whole.
    cell.Fit(text, full + 10, large);
    EXPECT_TRUE(cell.IsTruncated());
    EXPECT_EQ(cell.Fit("Page", full + 10, small), QStringLiteral("Page"));
    EXPECT_FALSE(cell.IsTruncated());
    // No room: nothing shown, and a text that was there counts as cut.
    EXPECT_TRUE(cell.Fit("Page", 0, small).isEmpty());
    EXPECT_TRUE(cell.IsTruncated());
    EXPECT_TRUE(cell.Fit("", 0, small).isEmpty());
    EXPECT_FALSE(cell.IsTruncated());
    // A text beyond the longest drawn is cut before it is measured and
    // always ends in the ellipsis.
    const std::string huge(CCellText::kLongestDrawnText + 100, 'i');
    const QString shownHuge = cell.Fit(huge, 100000, small);
    EXPECT_TRUE(cell.IsTruncated());
    EXPECT_TRUE(shownHuge.endsWith(QChar(0x2026)));
    EXPECT_LE(shownHuge.size(), static_cast<qsizetype>(CCellText::kLongestDrawnText) + 1);
}
