/*
 * Draws buttons onto a small in-memory surface and compares chosen pixels with values worked out
 * from a separate set of compositing rules. A test builds a button and its state, calls Draw and
 * reads the surface back; loops call Clear first so that one case can't leave pixels for the next.
 * Images are written as PNG files before the drawing that loads them, and borders added to the
 * definition source count only after LoadDefinitions. The expected colours are recomputed with the
 * same integer shifts the drawing is held to, so a rounding change of one step fails.
 */
#include "ButtonDrawSupport.h"
#include "CompositingRules.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/IFGButtonView.h"

#include <cstring>

using namespace ButtonDrawSupport;
using ImageFileFixtures::WritePng;

namespace {

using S = CFGButtonState;

// Narrows to 16 bits, since the numeric state properties set here are given as VT_I2 values.
VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }
VARIANT Text(const std::string& t) { return VARIANT::Bstr(t); }

// The surface pixel of a picture pixel (colour c, alpha a) put on the background.
Rgb Put(const Rgb& c, const Rgb& bg, int a)
{
    // Each channel is put on the background by itself with the same alpha, so the expected value
    // carries the rounding of CompositingRules and needs no tolerance.
    return Rgb{CompositingRules::Put(c.r, bg.r, a), CompositingRules::Put(c.g, bg.g, a),
               CompositingRules::Put(c.b, bg.b, a)};
}

// A view that shows page 1 (or a popup page) and one popup page over it.
class TestView : public IFGButtonView {
public:
    // The two conversions must stay exact inverses: a page point plus (dx, dy) is the view point,
    // and taking the same offset away leads back.
    POINT PageToView(POINT p) const override { return POINT{p.x + dx, p.y + dy}; }
    POINT ViewToPage(POINT p) const override { return POINT{p.x - dx, p.y - dy}; }
    std::int32_t GetShownPageId() const override { return shownPage; }
    CFGButton* GetPageButton() const override { return pageButton; }
    // Only id 502 can be found, and even that gives null until a test sets popup; a button on
    // another page finds no popup here.
    CFGButton* FindPopupPage(std::int32_t id) const override { return id == 502 ? popup : nullptr; }
    std::int32_t dx = 0, dy = 0, shownPage = 1;
    // Both pointers are borrowed. The tests point them at a local button, which has to live until
    // the drawing is over.
    CFGButton* pageButton = nullptr;
    CFGButton* popup = nullptr;
};

class ButtonDrawTest : public DrawFixture {};

}  // namespace

// A solid fill never reaches the surface as pure black or white: 0 becomes 1 and 255 becomes 254
// in the first two rows, while a colour between them passes unchanged.
TEST_F(ButtonDrawTest, SolidFillsAvoidBlackAndWhite)
{
    struct Row {
        std::string colour;
        Rgb expected;
    };
    const std::vector<Row> rows = {
        {"#000000", {1, 1, 1}}, {"#FFFFFF", {254, 254, 254}}, {"#102030", {0x10, 0x20, 0x30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colour);
        Clear();
        auto button = MakeButton(10, 10, 20, 10);
        AddState(*button, 1, {{kPropStateFillColor, Text(row.colour)}});
        EXPECT_EQ(button->Draw(0), S_OK);
        // Drawing has to clear the dirty mark; a button that stayed dirty would ask to be drawn
        // again.
        EXPECT_EQ(button->IsDirty(), 0);
        // The button covers columns 10 to 29 and rows 10 to 19. The two corners must be filled,
        // and the pixels one step outside at 9, 30 and 20 must still be background.
        EXPECT_EQ(Pixel(10, 10), row.expected);
        EXPECT_EQ(Pixel(29, 19), row.expected);
        EXPECT_EQ(Pixel(9, 10), kBackground);
        EXPECT_EQ(Pixel(30, 19), kBackground);
        EXPECT_EQ(Pixel(10, 20), kBackground);
    }
}

TEST_F(ButtonDrawTest, OverallOpacityScalesAlpha)
{
    // The values sit at both ends and next to them, where a special case for 0 or 255 meets the
    // general shift.
    for (const int opacity : {0, 1, 128, 254, 255}) {
        SCOPED_TRACE(opacity);
        Clear();
        auto button = MakeButton(10, 10, 8, 8);
        AddState(*button, 1, {{kPropStateFillColor, Text("#C08040")}, {kPropStateOverallOpacity, I2(opacity)}});
        button->Draw(0);
        // Opacity 255 skips the scaling, because the shift would lose a step: (255 * 255) >> 8 is
        // 254. With 128 the alpha is 127, with 254 it is 253, and with 1 it is already 0, so that
        // button is invisible too.
        const int a = opacity == 0 ? 0 : (opacity < 255 ? (255 * opacity) >> 8 : 255);
        EXPECT_EQ(Pixel(12, 12), Put(Rgb{0xC0, 0x80, 0x40}, kBackground, a));
    }
}

// A button on a popup page is dimmed twice, by its own state and by state 1 of the popup. The
// result must be the same whether the popup is the shown page or lies over another page.
TEST_F(ButtonDrawTest, PopupMembersTakeThePopupStateOneOpacity)
{
    struct Row {
        int popupOpacity, ownOpacity;
        bool shownAsPage;
    };
    for (const Row& row : std::vector<Row>{{0, 255, false}, {0, 255, true}, {128, 128, false}, {128, 255, true},
                                           {255, 128, false}}) {
        SCOPED_TRACE(testing::Message() << row.popupOpacity << " " << row.ownOpacity << " " << row.shownAsPage);
        Clear();
        TestView view;
        view.dx = 3;
        view.dy = 4;
        CFGButton popup(1, 502, 502, nullptr);
        AddState(popup, 1, {{kPropStateOverallOpacity, I2(row.popupOpacity)}});
        // The popup can be reached in two ways: as the page button when page 502 itself is shown,
        // or by a search for its id when page 1 is shown. Just one of them is set in each row.
        if (row.shownAsPage) {
            view.shownPage = 502;
            view.pageButton = &popup;
        } else {
            view.popup = &popup;
        }
        // The 502 ties the button to the popup page, and the view supplies both the popup and the
        // offset. Without the view neither the second opacity nor the shift could show.
        auto button = MakeButton(10, 10, 8, 8, 0, 3, 502, &view);
        AddState(*button, 1, {{kPropStateFillColor, Text("#C08040")}, {kPropStateOverallOpacity, I2(row.ownOpacity)}});
        button->Draw(0);
        int a = 255;
        // An opacity of 0 on either side hides the button. Otherwise the two scale one after the
        // other, rounding down each time: 128 and 128 give 127 first and then (127 * 128) >> 8 =
        // 63.
        if (row.popupOpacity == 0 || row.ownOpacity == 0)
            a = 0;
        else {
            if (row.ownOpacity < 255)
                a = (a * row.ownOpacity) >> 8;
            if (row.popupOpacity < 255)
                a = (a * row.popupOpacity) >> 8;
        }
        // The button at (10, 10) is moved by (3, 4), so its corner lies at (13, 14) and this pixel
        // is two steps inside.
        EXPECT_EQ(Pixel(13 + 2, 14 + 2), Put(Rgb{0xC0, 0x80, 0x40}, kBackground, a));
        EXPECT_EQ(Pixel(12, 13), kBackground);  // the view's offset moved the button
    }
}

// The draw order is a text of two-digit layer codes. It decides whether the fill is the ground for
// the bitmap, lies over it or is left out.
TEST_F(ButtonDrawTest, DrawOrderBlendsOrReplaces)
{
    SolidPng(m_project, "red.png", 4, 4, 200, 0, 0);
    const Rgb red{200, 0, 0};
    const int fill[3] = {0x40, 0x60, 0x80};  // as red, green, blue
    struct Row {
        std::string order;
        bool fillFirstReplaces;  // default order: the fill replaces, bitmaps over it
        bool withFill;           // false: no fill layer at all
    };
    // "0402" names no fill, so the bitmap stands on bare background. "0201" puts the fill over the
    // bitmap. The one-digit "1", the text "0106" and the empty text must give the same pixels as
    // "0102".
    for (const Row& row : std::vector<Row>{{"0402", false, false}, {"0201", false, true}, {"1", true, true},
                                           {"0106", true, true}, {"", true, true}, {"0102", true, true}}) {
        SCOPED_TRACE(row.order);
        Clear();
        auto button = MakeButton(20, 20, 20, 10);
        // The fill is half transparent (alpha 0x80, the last two digits). An opaque fill would
        // hide whether it was blended with the layer below or replaced it.
        CFGButtonState* state = AddState(*button, 1, {{kPropStateFillColor, Text("#40608080")}});
        std::int32_t changed = 0;
        // The order is set before the bitmap is added and before the only Draw, so the drawing
        // sees both.
        state->SetProperty(kPropStateDrawOrder, Text(row.order), &changed);
        AddBitmap(*state, "red.png", 5);
        button->Draw(0);
        // Bitmap at x = 10 - 2, y = 5 - 2 inside the button.
        const Rgb onBitmap = Pixel(20 + 9, 20 + 4);
        // The 4 × 4 bitmap covers columns 8 to 11 and rows 3 to 6 of the button, so (1, 1) shows
        // the picture without it.
        const Rgb offBitmap = Pixel(20 + 1, 20 + 1);
        if (!row.withFill) {
            EXPECT_EQ(onBitmap, red);
            EXPECT_EQ(offBitmap, kBackground);
        } else if (row.fillFirstReplaces) {
            EXPECT_EQ(onBitmap, red);
            EXPECT_EQ(offBitmap, Put(Rgb{fill[0], fill[1], fill[2]}, kBackground, 0x80));
        } else {
            // Blend takes the upper colour and alpha first, then the lower ones. Over the bitmap
            // the lower layer is opaque red; beside it the picture is still empty, which is colour
            // 0 with alpha 0.
            const int redArr[3] = {200, 0, 0}, zero[3] = {0, 0, 0};
            // The picture holds blue, green, red; the rule works per channel alike.
            const auto over = CompositingRules::Blend(fill, 0x80, redArr, 255);
            // The opaque red makes the blended pixel opaque as well, so it is compared directly
            // and the background has no part in it.
            EXPECT_EQ(onBitmap, (Rgb{over.channel[0], over.channel[1], over.channel[2]}));
            const auto alone = CompositingRules::Blend(fill, 0x80, zero, 0);
            // Beside the bitmap the result is still partly transparent and has to go through Put
            // with its blended alpha.
            EXPECT_EQ(offBitmap, Put(Rgb{alone.channel[0], alone.channel[1], alone.channel[2]}, kBackground, alone.alpha));
        }
    }
}

TEST_F(ButtonDrawTest, BitmapJustificationsPlaceInsideTheBorderInsets)
{
    // Sixteen empty texts make a border without pictures, which leaves the insets as its only
    // effect: 4 left, 5 top, 6 right and 7 bottom. Four different numbers show at once if two
    // sides are mixed up.
    m_source.borders.emplace_back("inset", std::vector<std::string>(16), std::array<int, 4>{4, 5, 6, 7});
    LoadDefinitions();
    SolidPng(m_project, "tile.png", 6, 4, 200, 100, 50);
    const Rgb image{200, 100, 50}, fill{0x11, 0x22, 0x33};
    const int W = 40, H = 30, w = 6, h = 4, L = 4, T = 5, R = 6, B = 7, X0 = 20, Y0 = 20;
    // The offsets differ from the left and top insets, so an image placed by offset can't be
    // mistaken for one placed by inset.
    const int offX = 3, offY = 2;
    struct Place {
        int x, y;
    };
    // The index is the justification. Entry 0 uses the offsets from the button's corner and
    // ignores the insets; 1 to 9 run through a 3 × 3 grid row by row. Edge places keep to the
    // insets, but the middle is that of the whole button: entry 5 is at (20 - 3, 15 - 2) = (17,
    // 13), entry 9 at (40 - 6 - 6, 30 - 7 - 4) = (28, 19).
    const std::vector<Place> places = {
        {offX, offY},           {L, T},                 {W / 2 - w / 2, T},         {W - R - w, T},
        {L, H / 2 - h / 2},     {W / 2 - w / 2, H / 2 - h / 2}, {W - R - w, H / 2 - h / 2},
        {L, H - B - h},         {W / 2 - w / 2, H - B - h}, {W - R - w, H - B - h},
    };
    for (int j = 0; j <= 11; ++j) {
        SCOPED_TRACE(j);
        Clear();
        auto button = MakeButton(X0, Y0, W, H);
        CFGButtonState* state = AddState(*button, 1, {{kPropStateFillColor, Text("#112233")}, {kPropStateBorderName, Text("inset")}});
        AddBitmap(*state, "tile.png", j, offX, offY);
        button->Draw(0);
        // Justification 10 stretches the 6 × 4 image over the whole button, insets included, so
        // opposite corners of the button show it and no fill is left to test.
        if (j == 10) {
            EXPECT_EQ(Pixel(X0, Y0), image);
            EXPECT_EQ(Pixel(X0 + W - 1, Y0 + H - 1), image);
            continue;
        }
        // 11 lies beyond the grid and is expected where 0 is, at the offsets.
        const Place p = j == 11 ? places[0] : places[static_cast<std::size_t>(j)];
        // Two opposite corners show the image, and the pixels just past its left, right and lower
        // edges show the fill. Together they fix both its place and its size.
        EXPECT_EQ(Pixel(X0 + p.x, Y0 + p.y), image);
        EXPECT_EQ(Pixel(X0 + p.x + w - 1, Y0 + p.y + h - 1), image);
        EXPECT_EQ(Pixel(X0 + p.x - 1, Y0 + p.y), fill);
        EXPECT_EQ(Pixel(X0 + p.x + w, Y0 + p.y + h - 1), fill);
        EXPECT_EQ(Pixel(X0 + p.x, Y0 + p.y + h), fill);
        EXPECT_EQ(button->BorderInsets().left, L);
        EXPECT_EQ(button->BorderInsets().bottom, B);
    }
}

TEST_F(ButtonDrawTest, TintmaskMasksTheFillAndIsCentred)
{
    // Red channel 255, 128, 0 (green kept above 0) and alpha 255 or 100.
    const std::vector<std::uint8_t> pixels = {
        255, 9, 9, 255, 128, 9, 9, 255, 0, 50, 50, 255, 255, 9, 9, 100,
        255, 9, 9, 255, 255, 9, 9, 255, 255, 9, 9, 255, 128, 9, 9, 100,
    };
    ASSERT_TRUE(WritePng(m_project.File("mask.png"), 4, 2, 4, pixels));
    auto button = MakeButton(10, 10, 20, 10);
    AddState(*button, 1, {{kPropStateFillColor, Text("#306090")}, {kPropStateTintmaskImage, Text("mask.png")}});
    button->Draw(0);
    const Rgb fill{0x30, 0x60, 0x90};
    // Centred with each half rounded by itself: the 4 × 2 mask starts at 10 + (10 - 2) = 18 and 10
    // + (5 - 1) = 14.
    const int x0 = 10 + (20 / 2 - 4 / 2), y0 = 10 + (10 / 2 - 2 / 2);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(testing::Message() << col << "," << row);
            const std::uint8_t* p = &pixels[static_cast<std::size_t>(4 * (row * 4 + col))];
            // A mask value of 0 clears the alpha, 254 and 255 leave it alone, and anything between
            // scales it. This limit is 254, whereas the overall opacity still scales at 254.
            const auto scale = [](int a, int m) { return m == 0 ? 0 : (m < 254 ? (a * m) >> 8 : a); };
            // A wholly black mask pixel counts as red 1, in line with the rule that keeps black
            // out of pictures. The green values above 0 keep the pixels here out of that case, so
            // red 0 really means 0.
            const int red = p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1 : p[0];
            // Red scales first and the mask's own alpha second. Red 128 gives 127, and with alpha
            // 100 that becomes (127 * 100) >> 8 = 49; red 255 with alpha 100 gives 99.
            const int a = scale(scale(255, red), p[3]);
            EXPECT_EQ(Pixel(x0 + col, y0 + row), Put(fill, kBackground, a));
        }
    // The mask acts only where it lies. The button's corner and the pixel just left of the mask
    // keep the full fill.
    EXPECT_EQ(Pixel(10, 10), fill);  // outside the tintmask the fill stays
    EXPECT_EQ(Pixel(x0 - 1, y0), fill);

    // A border wins over the tintmask.
    m_source.borders.emplace_back("inset", std::vector<std::string>(16), std::array<int, 4>{0, 0, 0, 0});
    // The new border can be found by its name only after the definitions are loaded again, so this
    // comes before the state names it.
    LoadDefinitions();
    Clear();
    CFGButtonState* state = nullptr;
    button->GetState(1, &state);
    std::int32_t changed = 0;
    state->SetProperty(kPropStateBorderName, Text("inset"), &changed);
    button->Draw(0);
    // This mask pixel has red 0 and was fully transparent in the first drawing. Seeing the fill
    // here proves that the mask is left out once the state has a border.
    EXPECT_EQ(Pixel(x0 + 2, y0), fill);
}

TEST_F(ButtonDrawTest, TintmaskScalesToFitAndStretches)
{
    // 40 × 10, red 0 everywhere: where it lies the button is transparent.
    SolidPng(m_project, "wide.png", 40, 10, 0, 50, 50);
    const Rgb fill{0x30, 0x60, 0x90};
    const int W = 20, H = 10, X0 = 30, Y0 = 30;
    struct Row {
        int scale, stretch;
    };
    // Covers scaling without stretching, with both directions, with the width alone, and no
    // scaling at all.
    for (const Row& row : std::vector<Row>{{1, 0}, {1, 3}, {1, 1}, {0, 0}}) {
        SCOPED_TRACE(testing::Message() << row.scale << " " << row.stretch);
        Clear();
        auto button = MakeButton(X0, Y0, W, H);
        AddState(*button, 1, {{kPropStateFillColor, Text("#306090")}, {kPropStateTintmaskImage, Text("wide.png")},
                              {kPropStateScaleSetupImages, I2(row.scale)}, {kPropStateStretchSetupImages, I2(row.stretch)}});
        button->Draw(0);
        int mw = 40, mh = 10;
        if (row.scale > 0) {
            const double sx = static_cast<double>(W) / 40, sy = static_cast<double>(H) / 10;
            // The smaller factor wins, so the whole mask fits. For 40 × 10 in 20 × 10 the factors
            // are 0.5 and 1, which gives 20 wide and (int)(5.0 + 0.5) = 5 high.
            if (sy > sx) {
                mh = static_cast<int>(10 * sx + 0.5);
                mw = W;
            } else {
                mw = static_cast<int>(40 * sy + 0.5);
                mh = H;
            }
            // After the fit, 1 widens the mask to the button, 2 heightens it and 3 does both.
            // Stretching only ever enlarges, hence the max. Here 1 changes nothing, since the
            // width is 20 already, while 3 raises the height from 5 to 10.
            if (row.stretch == 1 || row.stretch == 3)
                mw = std::max(mw, W);
            if (row.stretch == 2 || row.stretch == 3)
                mh = std::max(mh, H);
        }
        // A height of 5 gives 5 - 2 = 3, so rows 3 to 7 are transparent. A height of 10 gives 0
        // and clears every row, as does the unscaled mask, which is wider than the button.
        const int top = H / 2 - mh / 2;
        for (int y = 0; y < H; ++y) {
            SCOPED_TRACE(y);
            const bool covered = y >= top && y < top + mh;
            // One column is enough, because the mask is at least as wide as the button in each row
            // of the table.
            EXPECT_EQ(Pixel(X0 + 5, Y0 + y), covered ? kBackground : fill);
        }
    }
}

TEST_F(ButtonDrawTest, BorderPiecesCutOutTileAndTint)
{
    // Corners 3 × 3, horizontal edges 4 × 2, vertical edges 2 × 4, all opaque
    // solid colours; the left edge is all tint (tint mask 0). The top-left
    // corner cuts its own top-left pixel, the top edge the top-left pixel of
    // every tile.
    const std::string f = m_pieces.Path() + "/";
    SolidPng(m_pieces, "tl.png", 3, 3, 200, 0, 0);
    SolidPng(m_pieces, "tr.png", 3, 3, 0, 0, 200);
    SolidPng(m_pieces, "bl.png", 3, 3, 100, 100, 100);
    SolidPng(m_pieces, "br.png", 3, 3, 0, 200, 200);
    SolidPng(m_pieces, "t.png", 4, 2, 0, 200, 0);
    SolidPng(m_pieces, "l.png", 2, 4, 77, 77, 77, 0);
    SolidPng(m_pieces, "b.png", 4, 2, 200, 0, 200);
    SolidPng(m_pieces, "r.png", 2, 4, 200, 200, 0);
    // Each pixel is a pair: the first value 255 cuts the picture, the second is the opacity of the
    // piece. Only pixel 0 cuts, and it is transparent itself, so the hole isn't covered again.
    const auto cutCorner = [](int w, int h) {
        std::vector<std::uint8_t> p;
        for (int i = 0; i < w * h; ++i)
            p.insert(p.end(), i == 0 ? std::initializer_list<std::uint8_t>{255, 0} : std::initializer_list<std::uint8_t>{0, 255});
        return p;
    };
    ASSERT_TRUE(WritePng(f + "tl_alpha.png", 3, 3, 2, cutCorner(3, 3)));
    ASSERT_TRUE(WritePng(f + "t_alpha.png", 4, 2, 2, cutCorner(4, 2)));
    // The sixteen texts are eight pairs of picture and alpha file: the corners top left, top
    // right, bottom left, bottom right, then the edges top, left, bottom, right. An empty text
    // means the piece has no alpha file.
    m_source.borders.emplace_back(
        "frame",
        std::vector<std::string>{f + "tl.png", f + "tl_alpha.png", f + "tr.png", "", f + "bl.png", "", f + "br.png", "",
                                 f + "t.png", f + "t_alpha.png", f + "l.png", "", f + "b.png", "", f + "r.png", ""});
    LoadDefinitions();

    const int W = 20, H = 12, X0 = 30, Y0 = 30;
    auto button = MakeButton(X0, Y0, W, H);
    AddState(*button, 1, {{kPropStateFillColor, Text("#112233")}, {kPropStateBorderName, Text("frame")},
                          {kPropStateBorderColor, Text("#204060")}});
    button->Draw(0);
    EXPECT_EQ(button->MinimumWidth(), 4);
    EXPECT_EQ(button->MinimumHeight(), 4);

    const Rgb fill{0x11, 0x22, 0x33};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // The fill is the start value, so gaps between pieces are tested as well. Corners are
            // 3 wide but the side edges only 2, which leaves column 17 as fill beside the right
            // edge.
            Rgb want = fill;
            bool cut = false;
            // Pieces in drawing order; a later one covers an earlier one.
            if (x < 3 && y < 3) {
                want = {200, 0, 0};
                cut = x == 0 && y == 0;
            }
            if (x >= 3 && x < W - 3 && y < 2) {
                want = {0, 200, 0};
                // Tiles start at the corner's edge, at x = 3, 7, 11 and 15. The top edge is 14
                // pixels long, so the last tile is cut off after two columns but still brings its
                // hole.
                cut = (x - 3) % 4 == 0 && y == 0;
            }
            if (x >= W - 3 && y < 3)
                want = {0, 0, 200};
            if (x >= W - 2 && y >= 3 && y < H - 3)
                want = {200, 200, 0};
            if (x >= W - 3 && y >= H - 3)
                want = {0, 200, 200};
            if (x >= 3 && x < W - 3 && y >= H - 2)
                want = {200, 0, 200};
            if (x < 3 && y >= H - 3)
                want = {100, 100, 100};
            // The left piece is stored as grey 77 with tint mask 0, so the border colour of the
            // state must show in place of the grey.
            if (x < 2 && y >= 3 && y < H - 3)
                want = {0x20, 0x40, 0x60};
            // A cut goes through the fill too, so the surface's background shows there and not the
            // button's colour.
            EXPECT_EQ(Pixel(X0 + x, Y0 + y), cut ? kBackground : want);
        }
}

// Border pieces whose transparency is 255 throughout replace what lies
// under them; partly transparent ones blend by the rules, over a fill that
// is itself partly transparent.
TEST_F(ButtonDrawTest, OpaqueAndPartlyTransparentBorderPiecesFollowTheRules)
{
    const std::string f = m_pieces.Path() + "/";
    // Writes an alpha file with one opacity for the whole piece and a first value of 0 throughout,
    // so what the test sees comes from blending alone.
    const auto alphaFile = [&](const std::string& name, int w, int h, int a) {
        std::vector<std::uint8_t> p;
        for (int i = 0; i < w * h; ++i) p.insert(p.end(), {0, static_cast<std::uint8_t>(a)});  // no cut
        EXPECT_TRUE(WritePng(f + name, w, h, 2, p));
        return f + name;
    };
    SolidPng(m_pieces, "c.png", 3, 3, 200, 40, 0);
    SolidPng(m_pieces, "h.png", 4, 2, 0, 200, 40);
    SolidPng(m_pieces, "v.png", 2, 4, 40, 0, 200);
    const std::string corner = alphaFile("c_alpha.png", 3, 3, 128), across = alphaFile("h_alpha.png", 4, 2, 255),
                      down = alphaFile("v_alpha.png", 2, 4, 255);
    // The four corners share one half transparent piece; the edges are opaque throughout. One
    // button thus shows both ways of drawing a piece.
    m_source.borders.emplace_back(
        "frame", std::vector<std::string>{f + "c.png", corner, f + "c.png", corner, f + "c.png", corner, f + "c.png",
                                          corner, f + "h.png", across, f + "v.png", down, f + "h.png", across,
                                          f + "v.png", down});
    LoadDefinitions();

    const int W = 20, H = 12, X0 = 30, Y0 = 30;
    auto button = MakeButton(X0, Y0, W, H);
    AddState(*button, 1, {{kPropStateFillColor, Text("#11223380")}, {kPropStateBorderName, Text("frame")}});
    button->Draw(0);
    // Pictures hold their channels as blue, green, red, so the triples here are reversed against
    // the colour text, and put turns them round again for Rgb.
    const int fill[3] = {0x33, 0x22, 0x11}, fillAlpha = 0x80;  // blue, green, red
    const auto put = [&](const int bgr[3], int a) {
        return Put(Rgb{static_cast<std::uint8_t>(bgr[2]), static_cast<std::uint8_t>(bgr[1]),
                       static_cast<std::uint8_t>(bgr[0])},
                   kBackground, a);
    };
    const int cornerColour[3] = {0, 40, 200};
    // The corner lies over a fill that is partly transparent itself, so the result has an alpha of
    // its own, which put uses afterwards.
    const CompositingRules::Blended cornerOver = CompositingRules::Blend(cornerColour, 128, fill, fillAlpha);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool left = x < 3, right = x >= W - 3, top = y < 3, bottom = y >= H - 3;
            Rgb want = put(fill, fillAlpha);
            // Corners are tested first because the edge conditions below are also true inside
            // them.
            if ((left || right) && (top || bottom))
                want = put(cornerOver.channel, cornerOver.alpha);
            else if (y < 2 || y >= H - 2)
                want = {0, 200, 40};
            else if (x < 2 || x >= W - 2)
                want = {40, 0, 200};
            EXPECT_EQ(Pixel(X0 + x, Y0 + y), want);
        }
}

// Pieces that cut every pixel of themselves: under an opaque piece the
// picture shows the piece, under a partly transparent one the piece over
// the cut (transparent) picture; over a partly transparent fill, with a
// second button whose opaque pieces become partly transparent after the
// first was drawn.
TEST_F(ButtonDrawTest, CutsUnderOpaqueAndPartlyTransparentPiecesFollowTheRules)
{
    const std::string f = m_pieces.Path() + "/";
    const auto alphaFile = [&](const std::string& name, int w, int h, int a) {
        std::vector<std::uint8_t> p;
        for (int i = 0; i < w * h; ++i) p.insert(p.end(), {255, static_cast<std::uint8_t>(a)});  // all cut
        EXPECT_TRUE(WritePng(f + name, w, h, 2, p));
        return f + name;
    };
    SolidPng(m_pieces, "c.png", 3, 3, 200, 40, 0);
    SolidPng(m_pieces, "h.png", 4, 2, 0, 200, 40);
    SolidPng(m_pieces, "v.png", 2, 4, 40, 0, 200);
    const std::string corner = alphaFile("c_alpha.png", 3, 3, 128), across = alphaFile("h_alpha.png", 4, 2, 255),
                      down = alphaFile("v_alpha.png", 2, 4, 255), downPart = alphaFile("w_alpha.png", 2, 4, 128);
    const std::string cornerSolid = alphaFile("d_alpha.png", 3, 3, 255);
    // The corner and side opacities vary while the top and bottom edges stay opaque, so the three
    // borders differ only in the alpha files passed in.
    const auto frame = [&](const std::string& corners, const std::string& vertical) {
        return std::vector<std::string>{f + "c.png", corners, f + "c.png", corners, f + "c.png", corners, f + "c.png",
                                        corners, f + "h.png", across, f + "v.png", vertical, f + "h.png", across,
                                        f + "v.png", vertical};
    };
    m_source.borders.emplace_back("solid", frame(cornerSolid, down));
    m_source.borders.emplace_back("frame", frame(corner, down));
    m_source.borders.emplace_back("part", frame(corner, downPart));
    LoadDefinitions();

    const int W = 20, H = 12, X0 = 30;
    int Y0 = 5;
    const int fill[3] = {0x33, 0x22, 0x11}, fillAlpha = 0x80;  // blue, green, red
    const auto put = [&](const int bgr[3], int a) {
        return Put(Rgb{static_cast<std::uint8_t>(bgr[2]), static_cast<std::uint8_t>(bgr[1]),
                       static_cast<std::uint8_t>(bgr[0])},
                   kBackground, a);
    };
    const int cornerColour[3] = {0, 40, 200}, sideColour[3] = {200, 0, 40};
    // The cut has taken the fill's alpha down to 0 before the piece is laid on, so the lower layer
    // enters with alpha 0 and not 0x80.
    const CompositingRules::Blended overCut = CompositingRules::Blend(cornerColour, 128, fill, 0);
    const CompositingRules::Blended sideOverCut = CompositingRules::Blend(sideColour, 128, fill, 0);
    // "solid" comes back at the end, after borders with the same pictures but other alpha files.
    // It must look as it did the first time, with nothing left over from the partly transparent
    // ones.
    for (const char* border : {"solid", "frame", "part", "solid"}) {
        SCOPED_TRACE(border);
        const bool partSides = std::string(border) == "part", solid = std::string(border) == "solid";
        // The buttons start at rows 30, 55, 80 and 105 and are 12 high, so a partly transparent
        // pixel never lies on an earlier button, and Clear isn't needed.
        Y0 += 25;  // each button on background of its own
        auto button = MakeButton(X0, Y0, W, H);
        AddState(*button, 1, {{kPropStateFillColor, Text("#11223380")}, {kPropStateBorderName, Text(border)}});
        button->Draw(0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                const bool left = x < 3, right = x >= W - 3, top = y < 3, bottom = y >= H - 3;
                Rgb want = put(fill, fillAlpha);
                // Opaque corners hide their own cut and show their plain colour. Half transparent
                // ones are blended over the emptied picture and then put on the background.
                if ((left || right) && (top || bottom))
                    want = solid ? Rgb{200, 40, 0} : put(overCut.channel, overCut.alpha);
                else if (y < 2 || y >= H - 2)
                    want = {0, 200, 40};
                else if (x < 2 || x >= W - 2)
                    want = partSides ? put(sideOverCut.channel, sideOverCut.alpha) : Rgb{40, 0, 200};
                EXPECT_EQ(Pixel(X0 + x, Y0 + y), want);
            }
    }
}

// The border layer is prepared once for pictures of one border, colour and
// size; a surface that takes lent picture rows keeps what each drawing put.
TEST_F(ButtonDrawTest, BorderColourChangesAndLentRowsShowInEveryDrawing)
{
    const std::string f = m_pieces.Path() + "/";
    SolidPng(m_pieces, "c.png", 3, 3, 200, 0, 0);
    SolidPng(m_pieces, "h.png", 4, 2, 0, 200, 0);
    SolidPng(m_pieces, "v.png", 2, 4, 77, 77, 77, 0);  // all tint
    m_source.borders.emplace_back(
        "frame", std::vector<std::string>{f + "c.png", "", f + "c.png", "", f + "c.png", "", f + "c.png", "", f + "h.png",
                                          "", f + "v.png", "", f + "h.png", "", f + "v.png", ""});
    LoadDefinitions();
    CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(m_handle);
    // With this on, the surface may refer to a button's picture rows in place of copying them, so
    // a later drawing could change rows already shown.
    surface->SetTakesLentPictureRows(true);

    // Buttons as wide as the surface: their rows are whole surface rows.
    const int W = kSurfaceWidth;
    auto first = MakeButton(0, 30, W, 12);
    CFGButtonState* state = AddState(*first, 1, {{kPropStateFillColor, Text("#112233")},
                                                 {kPropStateBorderName, Text("frame")},
                                                 {kPropStateBorderColor, Text("#204060")}});
    first->Draw(0);
    // Row 35 lies in the middle of the button's rows 30 to 41. It must be lent, or the checks
    // below would only test the copying path.
    EXPECT_TRUE(surface->IsRowLent(35));
    EXPECT_EQ(Pixel(0, 35), (Rgb{0x20, 0x40, 0x60}));
    EXPECT_EQ(Pixel(W - 1, 35), (Rgb{0x20, 0x40, 0x60}));
    EXPECT_EQ(Pixel(80, 35), (Rgb{0x11, 0x22, 0x33}));
    EXPECT_EQ(Pixel(80, 30), (Rgb{0, 200, 0}));

    std::int32_t changed = 0;
    // Only the colour changes, not the border or the size. A prepared border layer reused without
    // regard to its colour would still show the old tint at both ends.
    state->SetProperty(kPropStateBorderColor, Text("#806040"), &changed);
    first->Draw(0);
    EXPECT_EQ(Pixel(0, 35), (Rgb{0x80, 0x60, 0x40}));
    EXPECT_EQ(Pixel(W - 1, 36), (Rgb{0x80, 0x60, 0x40}));

    // A second button of the size drawn next: the first one's rows are its
    // own still.
    auto second = MakeButton(0, 60, W, 12);
    // Same border and size as the first button and the colour that one had at the start, so a
    // shared layer or buffer would mix up the two.
    AddState(*second, 1, {{kPropStateFillColor, Text("#445566")}, {kPropStateBorderName, Text("frame")},
                          {kPropStateBorderColor, Text("#204060")}});
    second->Draw(0);
    // The first button's rows are no longer lent, yet the pixels below still show its own fill and
    // its second border colour; only the new button's rows are lent now.
    EXPECT_FALSE(surface->IsRowLent(35));
    EXPECT_TRUE(surface->IsRowLent(65));
    EXPECT_EQ(Pixel(80, 35), (Rgb{0x11, 0x22, 0x33}));
    EXPECT_EQ(Pixel(0, 35), (Rgb{0x80, 0x60, 0x40}));
    EXPECT_EQ(Pixel(80, 65), (Rgb{0x44, 0x55, 0x66}));
    EXPECT_EQ(Pixel(0, 65), (Rgb{0x20, 0x40, 0x60}));
    EXPECT_EQ(Pixel(80, 50), kBackground);
    // Lending ends and the lent rows are forgotten before the buttons go out of scope, so the
    // surface keeps no reference to their pictures.
    surface->SetTakesLentPictureRows(false);
    surface->ForgetLentRows();
}

TEST_F(ButtonDrawTest, VideoFillShowsColourBars)
{
    const int W = 70, H = 8, X0 = 5, Y0 = 60;
    auto button = MakeButton(X0, Y0, W, H);
    // The fill colour has alpha 0, so the bars seen here can't depend on the fill's own opacity.
    AddState(*button, 1, {{kPropStateFillColor, Text("#10203000")}, {kPropStateVideoFill, I2(1)}});
    button->Draw(0);
    const int d = W / 7;
    const std::vector<Rgb> bars = {{191, 191, 191}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                   {255, 0, 255},   {255, 0, 0},   {0, 0, 255}};
    for (int x = 0; x < W; ++x) {
        SCOPED_TRACE(x);
        // Bar 0 covers d + 1 columns, bars 1..5 d columns each, bar 6 the rest.
        int bar = 0, end = d + 1;
        while (x >= end && bar < 6) {
            ++bar;
            end += d;
        }
        for (int y = 0; y < H - H / 4; ++y)
            ASSERT_EQ(Pixel(X0 + x, Y0 + y), bars[static_cast<std::size_t>(bar)]);
        // The lowest quarter, two rows here, is a dark, light, dark strip. dark is 13 and light is
        // 12, so columns 14 to 25 are light. The strip uses 1 and 254, while the bars above do
        // contain 0 and 255.
        const int dark = 4 * d / 3, light = 5 * d / 4;
        const Rgb low = x <= dark ? Rgb{1, 1, 1} : (x <= dark + light ? Rgb{254, 254, 254} : Rgb{1, 1, 1});
        for (int y = H - H / 4; y < H; ++y)
            ASSERT_EQ(Pixel(X0 + x, Y0 + y), low);
    }
    // A video-window button (type 8) shows the bars without Video Fill.
    Clear();
    auto video = MakeButton(X0, Y0, W, H, CFGButton::TypeVideo);
    AddState(*video, 1, {{kPropStateFillColor, Text("#102030")}});
    video->Draw(0);
    EXPECT_EQ(Pixel(X0, Y0), bars[0]);
}

TEST_F(ButtonDrawTest, PictureIsCutAtTheClipLimits)
{
    const Rgb fill{0x11, 0x22, 0x33};
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // The limits are inclusive: columns 40 to 79 and rows 30 to 59. The button covers (30, 20) to
    // (59, 39), so only (40, 30) to (59, 39) may appear.
    kit.SetClip(40, 79, 30, 59);
    auto button = MakeButton(30, 20, 30, 20);
    AddState(*button, 1, {{kPropStateFillColor, Text("#112233")}});
    button->Draw(0);
    EXPECT_EQ(Pixel(35, 25), kBackground);
    EXPECT_EQ(Pixel(39, 35), kBackground);
    EXPECT_EQ(Pixel(45, 29), kBackground);
    EXPECT_EQ(Pixel(40, 30), fill);
    EXPECT_EQ(Pixel(59, 39), fill);
    // This pixel is inside the limits but past the button, so clipping must not widen what is
    // drawn.
    EXPECT_EQ(Pixel(60, 35), kBackground);

    // Partly off the surface.
    Clear();
    // Of 30 × 20 pixels starting at (-10, -5), columns 0 to 19 and rows 0 to 14 remain. Pixel (0,
    // 0) is outside the earlier clip limits, which therefore must no longer apply after Clear.
    auto off = MakeButton(-10, -5, 30, 20);
    AddState(*off, 1, {{kPropStateFillColor, Text("#112233")}});
    off->Draw(0);
    EXPECT_EQ(Pixel(0, 0), fill);
    EXPECT_EQ(Pixel(19, 14), fill);
    EXPECT_EQ(Pixel(20, 0), kBackground);
    EXPECT_EQ(Pixel(0, 15), kBackground);
}

TEST_F(ButtonDrawTest, BadRectanglesStatesAndImagesDrawWhatTheyCan)
{
    const Rgb fill{0x11, 0x22, 0x33};
    SolidPng(m_project, "dot.png", 1, 1, 200, 100, 50);
    // A reversed rectangle is drawn the right way round, then restored.
    auto reversed = MakeButton(0, 0, 1, 1);
    *static_cast<CFGRect*>(reversed.get()) = CFGRect(29, 29, 20, 20);
    AddState(*reversed, 1, {{kPropStateFillColor, Text("#112233")}});
    reversed->Draw(0);
    EXPECT_EQ(Pixel(20, 20), fill);
    EXPECT_EQ(Pixel(29, 29), fill);
    // Draw may turn the rectangle round only for its own use; the caller finds left still greater
    // than right.
    EXPECT_EQ(reversed->left, 29);

    // Nothing for the empty rectangle, a button without its state, a huge button.
    Clear();
    auto empty = MakeButton(0, 0, 1, 1);
    *static_cast<CFGRect*>(empty.get()) = CFGRect(0, 0, 0, 0);
    AddState(*empty, 1, {{kPropStateFillColor, Text("#112233")}});
    empty->Draw(0);
    EXPECT_EQ(Pixel(0, 0), kBackground);
    auto stateless = MakeButton(0, 0, 10, 10);
    stateless->Draw(0);
    EXPECT_EQ(Pixel(5, 5), kBackground);
    // 16384 × 16384 is over 268 million pixels. Draw must give up before painting and say so in
    // the trace, which tells this case from an empty button.
    auto huge = MakeButton(0, 0, 1 << 14, 1 << 14);
    AddState(*huge, 1, {{kPropStateFillColor, Text("#112233")}});
    huge->Draw(0);
    EXPECT_EQ(Pixel(5, 5), kBackground);
    EXPECT_NE(std::strstr(LastTraceText(), "too large"), nullptr);

    // Bitmaps far outside, missing files, a 1 × 1 image scaled to fit.
    auto button = MakeButton(10, 10, 20, 10);
    CFGButtonState* state = AddState(*button, 1, {{kPropStateFillColor, Text("#112233")}});
    // The first entry lands far outside the button and the next two yield no picture. None may end
    // the loop, because only the last entry makes the checks below pass.
    AddBitmap(*state, "dot.png", 0, 30000, -30000);
    AddBitmap(*state, "missing.png", 5);
    AddBitmap(*state, "../dot.png", 5);
    // Justification 10 stretches the single pixel over all 20 × 10, the smallest source a scaler
    // can get.
    AddBitmap(*state, "dot.png", 10);
    button->Draw(0);
    EXPECT_EQ(Pixel(10, 10), (Rgb{200, 100, 50}));
    EXPECT_EQ(Pixel(29, 19), (Rgb{200, 100, 50}));
}

// Drawing a text input button changes its states: the first state's text and font size go to the
// second, and settings that don't suit an input field are reset in both.
TEST_F(ButtonDrawTest, TextInputStatesAreMadeAlike)
{
    auto button = MakeButton(10, 10, 20, 10, CFGButton::TypeTextInput);
    CFGButtonState* first = AddState(*button, 1, {{kPropStateText, Text("abc")}, {kPropStateFontSize, I2(12)},
                                                  {kPropStateVideoFill, I2(1)}});
    // The second state differs in text, justification and bitmap and has no font size, so each
    // check below needs a real change.
    CFGButtonState* second = AddState(*button, 2, {{kPropStateText, Text("x")}, {kPropStateTextJustification, I2(7)}}, false);
    AddBitmap(*second, "a.png", 5);
    button->Draw(0);
    EXPECT_EQ(second->Text(), "abc");
    EXPECT_EQ(second->FontSize(), 12);
    // Neither the 7 set here nor the first state's default of 5 survives; both end at 1.
    EXPECT_EQ(second->TextJustification(), 1);
    EXPECT_EQ(first->TextJustification(), 1);
    EXPECT_TRUE(second->BitmapEntries().empty());
    EXPECT_EQ(first->VideoFill(), 0);
}
