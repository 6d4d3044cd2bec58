// The opacity pickers offscreen, with pixel probes of what they draw: the
// swatch over its checkerboard, the opacity bar's blend, marker and keys,
// the palette grid's cells, selection and keys with their bounds.
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CColorSpace.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::uint32_t Pixel(const CAlphaColorPickerCtrl& c, int x, int y) { return c.Buffer().pixel(x, y) & 0xFFFFFFu; }
std::uint32_t Role(const QWidget& w, QPalette::ColorRole role) { return w.palette().color(role).rgb() & 0xFFFFFFu; }
std::uint32_t Blend(std::uint32_t c, std::uint32_t bg, int a) { return CColorSpace::Blend(c, bg, a) & 0xFFFFFFu; }

// A control of the type and size, drawn once.
struct Shown {
    CAlphaColorPickerCtrl control;
    Shown(CColorPickerCtrl::Type type, int w, int h)
    {
        control.SetType(type);
        control.resize(w, h);
        control.show();
        Draw();
    }
    void Draw() { image = control.grab().toImage(); }
    QImage image;
};

}  // namespace

TEST(AlphaColorPickerTest, TheSwatchShowsBothColoursOverOneCentredCheckerboard)
{
    // 48 by 40: columns start at 0, rows at -((12 - 40 % 12) / 2) = -4.
    Shown s(CColorPickerCtrl::CURRENT_COLOR, 48, 40);
    CAlphaColorPickerCtrl& c = s.control;
    c.SetRGB(0xFF0000);
    c.SetOpacity(0);
    c.SetOriginalColor(0x0000FF);
    c.SetOriginalOpacity(255);
    s.Draw();
    const std::uint32_t window = Role(c, QPalette::Base), face = Role(c, QPalette::Button);
    // Opacity 0: the board in the window and button-face colours only. Row 0
    // (y -4..7) starts on a square, row 1 (y 8..19) on a gap.
    EXPECT_EQ(Pixel(c, 3, 3), face);
    EXPECT_EQ(Pixel(c, 15, 3), window);
    EXPECT_EQ(Pixel(c, 3, 12), window);
    EXPECT_EQ(Pixel(c, 15, 12), face);
    // Opaque lower half: the solid colour on squares and gaps alike.
    EXPECT_EQ(Pixel(c, 3, 25), 0x0000FFu);
    EXPECT_EQ(Pixel(c, 15, 25), 0x0000FFu);
    // The frame.
    EXPECT_EQ(Pixel(c, 0, 20), Role(c, QPalette::Shadow));
    // Half opacity: the blends of the colour over both.
    c.SetOpacity(128);
    s.Draw();
    EXPECT_EQ(Pixel(c, 3, 3), Blend(0xFF0000, face, 128));
    EXPECT_EQ(Pixel(c, 15, 3), Blend(0xFF0000, window, 128));
}

TEST(AlphaColorPickerTest, SettersHoldTheirRanges)
{
    CAlphaColorPickerCtrl c;
    c.SetOpacity(300);
    EXPECT_DOUBLE_EQ(c.GetOpacity(), 1.0);
    c.SetOpacity(-5);
    EXPECT_DOUBLE_EQ(c.GetOpacity(), 0.0);
    c.SetOriginalOpacity(51);
    EXPECT_DOUBLE_EQ(c.GetOriginalOpacity(), 0.2);
    c.resize(100, 40);
    c.SetOpacityBarHeight(20);
    EXPECT_EQ(c.GetOpacityBarHeight(), 20);
    c.SetOpacityBarHeight(35);  // three quarters of 40
    EXPECT_EQ(c.GetOpacityBarHeight(), 30);
    std::vector<std::uint32_t> out{1, 2};
    c.SetPaletteColors({});
    c.GetPaletteColors(&out);
    EXPECT_TRUE(out.empty());
}

TEST(AlphaColorPickerTest, TheOpacityBarFadesPerColumnAndMovesItsMarker)
{
    // Client 0..110: L = 5, R = 105, 100 pixels of usable width.
    Shown s(CColorPickerCtrl::OPACITY, 110, 30);
    CAlphaColorPickerCtrl& c = s.control;
    c.SetOpacityBarHeight(14);
    c.SetRGB(0x00FF00);
    c.SetOpacity(255);
    s.Draw();
    const std::uint32_t hatch = Role(c, QPalette::Dark), face = Role(c, QPalette::Button);
    // The column at x takes opacity trunc((x - 5) / 100 * 255).
    for (const int x : {5, 30, 55, 104}) {
        SCOPED_TRACE(x);
        const int alpha = static_cast<int>((x - 5) / 100.0 * 255.0);
        const std::uint32_t expected[2] = {Blend(0x00FF00, hatch, alpha), Blend(0x00FF00, face, alpha)};
        bool sawBoth[2] = {false, false};
        for (int y = 0; y < 14; ++y) {
            const std::uint32_t p = Pixel(c, x, y);
            EXPECT_TRUE(p == expected[0] || p == expected[1]) << std::hex << p;
            sawBoth[0] |= p == expected[0];
            sawBoth[1] |= p == expected[1];
        }
        if (expected[0] != expected[1]) EXPECT_TRUE(sawBoth[0] && sawBoth[1]) << "the hatch shows through";
    }
    EXPECT_EQ(c.GetOpacityMarkerPos(), QPoint(105, 20));
    // The marker: drawn in the button-shadow colour without the focus.
    EXPECT_EQ(Pixel(c, 105, 23), Role(c, QPalette::Dark));

    QSignalSpy changed(&c, &CColorPickerCtrl::colorChanged);
    QTest::keyClick(&c, Qt::Key_Right);  // already at 1
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClick(&c, Qt::Key_Left);
    EXPECT_NEAR(c.GetOpacity(), 0.95, 1e-9);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(c.GetOpacityMarkerPos().x(), 105 - static_cast<int>(100 * (1 - c.GetOpacity())));
    // A click at a quarter of the bar.
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_DOUBLE_EQ(c.GetOpacity(), 0.25);
    EXPECT_GE(changed.count(), 2);
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(-20, 5));
    EXPECT_DOUBLE_EQ(c.GetOpacity(), 0.0);
}

TEST(AlphaColorPickerTest, ABarWithoutUsableWidthKeepsItsOpacity)
{
    // Narrowed by 5 pixels on each side, a 5-pixel bar has no width left to
    // divide by: a click keeps the opacity and draws nothing amiss.
    for (const int width : {5, 10}) {
        SCOPED_TRACE(width);
        Shown s(CColorPickerCtrl::OPACITY, width, 30);
        CAlphaColorPickerCtrl& c = s.control;
        c.SetOpacity(128);
        QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(2, 5));
        EXPECT_DOUBLE_EQ(c.GetOpacity(), 128 / 255.0);
        EXPECT_DOUBLE_EQ(c.OpacityFromX(3), 128 / 255.0);
        s.Draw();
    }
}

TEST(AlphaColorPickerTest, TheGridDrawsItsEntriesAndMovesWithinItsBounds)
{
    // 162 by 162: inner 160, cells of 10 with no margins.
    Shown s(CColorPickerCtrl::PALETTE, 162, 162);
    CAlphaColorPickerCtrl& c = s.control;
    std::vector<std::uint32_t> entries(256, 0xFF112233u);
    entries[1] = 0x00FFFFFFu;  // transparent
    entries[2] = 0x80FF0000u;
    c.SetPaletteColors(entries);
    c.SelectPaletteIndex(0);
    s.Draw();
    const std::uint32_t hatch = Role(c, QPalette::Dark);
    // Cell 0 (x 1..10) is solid inside its frame; cell 1 (x 11..20) shows the
    // hatch over white.
    EXPECT_EQ(Pixel(c, 5, 5), 0x112233u);
    bool hatched = false, white = false;
    for (int x = 13; x < 19; ++x)
        for (int y = 3; y < 9; ++y) {
            hatched |= Pixel(c, x, y) == hatch;
            white |= Pixel(c, x, y) == 0xFFFFFFu;
        }
    EXPECT_TRUE(hatched && white);
    // The selection frame is black around the whole cell.
    EXPECT_EQ(Pixel(c, 10, 5), 0x000000u);
    EXPECT_EQ(Pixel(c, 5, 10), 0x000000u);
    EXPECT_EQ(Pixel(c, 12, 5), Role(c, QPalette::Button)) << "the next cell keeps its own frame";
    // The grid area's 3-D frame is drawn last.
    EXPECT_EQ(Pixel(c, 1, 5), Role(c, QPalette::Shadow));

    QSignalSpy changed(&c, &CColorPickerCtrl::colorChanged);
    QTest::keyClick(&c, Qt::Key_Left);  // at 0: stays, still tells
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 0);
    EXPECT_EQ(changed.count(), 1);
    c.SelectPaletteIndex(240);
    QTest::keyClick(&c, Qt::Key_Down);
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 240);
    c.SelectPaletteIndex(15);
    QTest::keyClick(&c, Qt::Key_Up);
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 15);
    QTest::keyClick(&c, Qt::Key_Down);
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 31);
    c.SelectPaletteIndex(255);
    QTest::keyClick(&c, Qt::Key_Right);
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 255);
    // A click takes the cell's entry as the current colour and opacity.
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(25, 5));
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 2);
    EXPECT_EQ(c.GetRGB(), 0xFF0000u);
    EXPECT_DOUBLE_EQ(c.GetOpacity(), 128 / 255.0);
    // Without use-alpha entries come out opaque.
    c.SetUseAlpha(false);
    c.SelectPaletteIndex(1);
    EXPECT_DOUBLE_EQ(c.GetOpacity(), 1.0);
    s.Draw();
    EXPECT_EQ(Pixel(c, 15, 5), 0xFFFFFFu);
}

TEST(AlphaColorPickerTest, AShortPaletteDrawsAndSelectsOnlyItsEntries)
{
    Shown s(CColorPickerCtrl::PALETTE, 162, 162);
    CAlphaColorPickerCtrl& c = s.control;
    c.SetPaletteColors({0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u});
    c.SelectPaletteIndex(2);
    s.Draw();
    EXPECT_EQ(Pixel(c, 25, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(c, 35, 5), Role(c, QPalette::Window)) << "no cell past the entries";
    QTest::keyClick(&c, Qt::Key_Right);
    QTest::keyClick(&c, Qt::Key_Down);
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 2);
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(155, 155));
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 2);
    // More than 256 entries: the grid shows the first 256.
    std::vector<std::uint32_t> many(300, 0xFF123456u);
    c.SetPaletteColors(many);
    c.SelectPaletteIndex(0);
    QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(160, 160));
    EXPECT_EQ(c.GetSelectedPaletteIndex(), 255);
}

TEST(AlphaColorPickerTest, SetPaletteColorTellsOnlyOfAChange)
{
    CAlphaColorPickerCtrl c;
    c.SetType(CColorPickerCtrl::PALETTE);
    c.SetPaletteColors(std::vector<std::uint32_t>(256, 0xFF000000u));
    QSignalSpy changed(&c, &CColorPickerCtrl::colorChanged);
    EXPECT_EQ(c.SetPaletteColor(256, 0xFFFFFFFFu), 0);
    EXPECT_EQ(c.SetPaletteColor(-1, 0xFFFFFFFFu), 0);
    EXPECT_EQ(c.SetPaletteColor(7, 0xFF000000u), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(c.SetPaletteColor(7, 0x40ABCDEFu), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(c.GetRGB(), 0xABCDEFu);
    EXPECT_DOUBLE_EQ(c.GetOpacity(), 0x40 / 255.0);
}
