/*
 * Draws bar graph and joystick buttons on the fixture's surface and reads pixels back to check
 * where the two state fills meet, how slider pieces are tiled and where the cursor lands. BarGraph
 * builds a button whose state 1 is the off look and state 2 the on look, and the level moves the
 * split between them. Tests that need borders, sliders or cursors first append definitions to
 * m_source and then call LoadDefinitions, since the caches are filled at that call. Expected
 * splits are computed with truncating casts, so a change of rounding in the drawing shows up as a
 * shift of one pixel.
 */
#include "ButtonDrawSupport.h"

using namespace ButtonDrawSupport;
using ImageFileFixtures::WritePng;

namespace {

using S = CFGButtonState;

VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }
VARIANT Text(const std::string& t) { return VARIANT::Bstr(t); }

// These must match the fill colours #C00000 and #00C000 that BarGraph gives to states 1 and 2.
const Rgb kOff{0xC0, 0, 0}, kOn{0, 0xC0, 0};

class BarGraphTest : public DrawFixture {
protected:
    // Direction 1 splits from left to right, direction 0 from the bottom up. The border name goes
    // to state 1 alone, because drawing brings state 2 into line with it, as the shared frame test
    // checks.
    std::unique_ptr<CFGButton> BarGraph(int l, int t, int w, int h, int direction, const std::string& border = "",
                                        const std::string& slider = "")
    {
        auto button = MakeButton(l, t, w, h, CFGButton::TypeBarGraph);
        std::int32_t redraw = 0;
        const VARIANT dir = I2(direction), name = Text(slider);
        button->SetProperty(0x328, &dir, &redraw);
        if (!slider.empty())
            button->SetProperty(0x340, &name, &redraw);
        AddState(*button, 1, {{kPropStateFillColor, Text("#C00000")}, {kPropStateBorderName, Text(border)}});
        // Filed without being displayed, since AddState would otherwise switch the button to state
        // 2.
        AddState(*button, 2, {{kPropStateFillColor, Text("#00C000")}}, false);
        button->SetDisplayState(1);
        return button;
    }
    // A slider definition of six pieces; missing names give no file.
    void AddSlider(const std::string& name, const std::array<std::string, 12>& files)
    {
        // The twelve names are six pairs of an image and its alpha file, in the order h, v, t, l,
        // b, r.
        m_source.sliders.emplace_back(name, std::vector<std::string>(files.begin(), files.end()));
    }
    // An alpha file of transparency 0 everywhere: the piece draws nothing.
    std::string Invisible(const std::string& name, int w, int h)
    {
        const std::string path = m_pieces.File(name);
        EXPECT_TRUE(WritePng(path, w, h, 2, std::vector<std::uint8_t>(static_cast<std::size_t>(2 * w * h), 0)));
        return path;
    }
    // Two colours one above the other (upper half first) or side by side.
    std::string TwoTone(const std::string& name, int w, int h, bool stacked, Rgb first, Rgb second)
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Integer division places the border between the colours, so an odd size gives the
                // extra row or column to the second colour. A stacked 6 x 4 file has rows 0 and 1
                // in the first colour and rows 2 and 3 in the second.
                const Rgb& c = (stacked ? y < h / 2 : x < w / 2) ? first : second;
                p.insert(p.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b), 255});
            }
        const std::string path = m_pieces.File(name);
        EXPECT_TRUE(WritePng(path, w, h, 4, p));
        return path;
    }
};

}  // namespace

// Levels run from 0 to 255 unless a property changes the range: 51 is a fraction of 0.2, so 20 of
// the 100 columns are on. Levels 0 and 255 cover the empty and the full bar.
TEST_F(BarGraphTest, HorizontalSplitWithoutKnobOrBorder)
{
    struct Row {
        int level;  // -1: the default fraction 0.5
        int split;
    };
    for (const Row& row : std::vector<Row>{{255, 100}, {0, 0}, {-1, 50}, {51, 20}}) {
        SCOPED_TRACE(row.level);
        Clear();
        auto button = BarGraph(20, 20, 100, 10, 1);
        if (row.level >= 0) {
            ASSERT_EQ(button->SetLevel(row.level, row.level), S_OK);
        }
        // Checks the fraction before the pixels, so a failure tells a wrong level from wrong
        // drawing.
        EXPECT_EQ(row.split, static_cast<int>(100 * button->LevelFractionA()));
        button->Draw(0);
        // ASSERT stops at the first wrong column, which x names, instead of reporting up to 100
        // failures for one shifted split.
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(Pixel(20 + x, 25), x < row.split ? kOn : kOff) << x;
        EXPECT_EQ(Pixel(19, 25), kBackground);
        EXPECT_EQ(Pixel(120, 25), kBackground);
        // Drawing uses the looks of both states, yet state 1 must still be the displayed one
        // afterwards.
        EXPECT_EQ(button->DisplayedState(), 1);
    }
}

TEST_F(BarGraphTest, VerticalSplitAndRestoredClip)
{
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // This clip holds the whole button but is smaller than the surface, so a drawing that reset
    // the clip to the full surface instead of restoring it would be noticed.
    kit.SetClip(0, 150, 0, 110);
    auto button = BarGraph(10, 5, 10, 100, 0);
    button->Draw(0);
    // The upper half is off and the lower half on, as a vertical bar grows from the bottom.
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(Pixel(15, 5 + y), y < 50 ? kOff : kOn) << y;
    std::int32_t minX, maxX, minY, maxY;
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 150);
    EXPECT_EQ(maxY, 110);
    EXPECT_EQ(button->DisplayedState(), 1);
}

TEST_F(BarGraphTest, SplitLeavesRoomForKnobAndInsetsAndSharesStateOnesFrame)
{
    // All sixteen piece names are empty, so the border paints nothing and acts through its text
    // insets alone, in the order left, top, right, bottom.
    m_source.borders.emplace_back("inset", std::vector<std::string>(16), std::array<int, 4>{4, 5, 6, 7});
    m_source.borders.emplace_back("other", std::vector<std::string>(16), std::array<int, 4>{0, 0, 0, 0});
    // Knob: h piece 6 wide (horizontal), v piece 8 high (vertical); invisible.
    AddSlider("knob", {SolidPng(m_pieces, "h.png", 6, 3, 9, 9, 9), Invisible("h_alpha.png", 6, 3),
                       SolidPng(m_pieces, "v.png", 3, 8, 9, 9, 9), Invisible("v_alpha.png", 3, 8), "", "", "", "", "",
                       "", "", ""});
    LoadDefinitions();
    const int L = 4, T = 5, R = 6, B = 7;
    struct Row {
        int direction, w, h, level, knob;
    };
    for (const Row& row : std::vector<Row>{{1, 100, 12, 30, 6}, {0, 12, 90, 70, 8}}) {
        SCOPED_TRACE(row.direction);
        Clear();
        auto button = BarGraph(10, 10, row.w, row.h, row.direction, "inset", "knob");
        std::int32_t redraw = 0;
        const VARIANT high = VARIANT::I4(100);
        // Sets the top of the level range to 100, so the levels in the rows read as percentages.
        button->SetProperty(0x337, &high, &redraw);
        ASSERT_EQ(button->SetLevel(row.level, row.level), S_OK);
        CFGButtonState* on = nullptr;
        button->GetState(2, &on);
        std::int32_t changed = 0;
        // State 2 gets a border without insets and a low opacity on purpose; both must be gone
        // after drawing, or the two halves would have different frames.
        on->SetProperty(kPropStateBorderName, Text("other"), &changed);
        on->SetProperty(kPropStateOverallOpacity, I2(9), &changed);
        button->Draw(0);
        const double f = row.level / 100.0;
        if (row.direction == 1) {
            // The knob's centre travels between the insets, and the split lies under it. For 100
            // wide, level 30 and knob 6: (100 - 6 - 6 - 4) * 0.3 + 4 + 3 = 32.2, so column 31 is
            // the last one on.
            const int split = static_cast<int>((row.w - R - row.knob - L) * f + L + row.knob / 2);
            EXPECT_EQ(Pixel(10 + split - 1, 15), kOn);
            EXPECT_EQ(Pixel(10 + split, 15), kOff);
        } else {
            // The fraction is inverted because rows count downwards while the bar grows upwards.
            // For 90 high, level 70 and knob 8: 70 * 0.3 + 5 + 4 = 30, so row 30 is the first one
            // on.
            const int split = static_cast<int>((row.h - B - T - row.knob) * (1 - f) + T + row.knob / 2);
            EXPECT_EQ(Pixel(15, 10 + split - 1), kOff);
            EXPECT_EQ(Pixel(15, 10 + split), kOn);
        }
        EXPECT_EQ(on->BorderName(), "inset");
        EXPECT_EQ(on->OverallOpacity(), 255);
    }
}

TEST_F(BarGraphTest, SliderCapsTilesAndCutTileTouchingTheEndCap)
{
    const Rgb red{200, 0, 0}, green{0, 200, 0}, yellow{200, 200, 0}, blue{0, 0, 200};
    // Horizontal direction: t 6×3, h 6×4 (upper half green), b 6×3.
    // Vertical direction: l 3×6, v 4×6 (left half green), r 3×6.
    AddSlider("s", {TwoTone("h.png", 6, 4, true, green, yellow), "", TwoTone("v.png", 4, 6, false, green, yellow), "",
                    SolidPng(m_pieces, "t.png", 6, 3, 200, 0, 0), "", SolidPng(m_pieces, "l.png", 3, 6, 200, 0, 0), "",
                    SolidPng(m_pieces, "b.png", 6, 3, 0, 0, 200), "", SolidPng(m_pieces, "r.png", 3, 6, 0, 0, 200), ""});
    LoadDefinitions();

    auto upright = BarGraph(10, 10, 40, 20, 1, "", "s");
    upright->Draw(0);
    // The knob can travel 40 - 6 = 34 columns, and the default fraction 0.5 puts it at columns 17
    // to 22. The split at 17 + 3 = 20 is hidden beneath it, which is why the fills are probed at
    // columns 16 and 23.
    const int x = static_cast<int>((40 - 6) * 0.5);
    for (int y = 0; y < 20; ++y) {
        SCOPED_TRACE(y);
        Rgb want;
        if (y < 3)
            want = red;
        else if (y >= 20 - 3)
            want = blue;
        else
            want = ((y - 3) % 4) < 2 ? green : yellow;  // the cut tile (rows 15, 16) keeps its upper part
        EXPECT_EQ(Pixel(10 + x, 10 + y), want);
        EXPECT_EQ(Pixel(10 + x + 5, 10 + y), want);
    }
    EXPECT_EQ(Pixel(10 + x - 1, 15), kOn);
    EXPECT_EQ(Pixel(10 + x + 6, 15), kOff);

    Clear();
    auto lying = BarGraph(10, 10, 20, 40, 0, "", "s");
    ASSERT_EQ(lying->SetLevel(255, 255), S_OK);
    lying->Draw(0);
    // A full level puts the knob at the very top, so this is 0 and the pieces cover rows 0 to 5.
    const int y = static_cast<int>((40 - 6) * (1 - 1.0));
    for (int col = 0; col < 20; ++col) {
        SCOPED_TRACE(col);
        Rgb want;
        if (col < 3)
            want = red;
        else if (col >= 20 - 3)
            want = blue;
        else
            want = ((col - 3) % 4) < 2 ? green : yellow;  // the cut tile (columns 15, 16) keeps its left part
        EXPECT_EQ(Pixel(10 + col, 10 + y), want);
        EXPECT_EQ(Pixel(10 + col, 10 + y + 5), want);
    }
}

// Function 2 is the one value that centres the cursor; the others leave it where the level puts
// it.
TEST_F(BarGraphTest, JoystickCursorCentresOnlyForActiveCentering)
{
    m_source.borders.emplace_back("inset", std::vector<std::string>(16), std::array<int, 4>{2, 3, 0, 0});
    // Tint mask 0 everywhere: the cursor shows the Cursor Color.
    m_source.cursors.emplace_back("dot", std::vector<std::string>{SolidPng(m_pieces, "c.png", 4, 4, 9, 9, 9, 0), ""});
    LoadDefinitions();
    const Rgb tint{0xAA, 0x55, 0x00}, fill{0x11, 0x22, 0x33};
    for (int function = 0; function <= 4; ++function) {
        SCOPED_TRACE(function);
        Clear();
        auto button = MakeButton(10, 10, 20, 12, CFGButton::TypeJoystick);
        std::int32_t redraw = 0;
        const VARIANT name = Text("dot"), colour = Text("#AA5500"), level = I2(function);
        button->SetProperty(0x33D, &name, &redraw);
        button->SetProperty(0x33F, &colour, &redraw);
        button->SetProperty(0x335, &level, &redraw);
        button->SetLevel(0, 0);
        AddState(*button, 1, {{kPropStateFillColor, Text("#112233")}, {kPropStateBorderName, Text("inset")}});
        button->Draw(0);
        // Centring uses the whole button and ignores the insets: (20 - 4) / 2 = 8 and (12 - 4) / 2
        // = 4. Otherwise level 0 on both axes puts the cursor at the corner of the left and top
        // insets, (2, 3).
        const int cx = function == 2 ? (20 - 4) / 2 : 2, cy = function == 2 ? (12 - 4) / 2 : 3;
        EXPECT_EQ(Pixel(10 + cx, 10 + cy), tint);
        EXPECT_EQ(Pixel(10 + cx + 3, 10 + cy + 3), tint);
        EXPECT_EQ(Pixel(10 + cx - 1, 10 + cy), fill);
        EXPECT_EQ(Pixel(10 + cx + 4, 10 + cy + 3), fill);
    }
}

TEST_F(BarGraphTest, OversizedAndMissingPiecesStayInsideThePicture)
{
    // Border corners and edges far larger than the button, a slider without
    // middle tiles (the tiling must not stall), a cursor larger than the button.
    const std::string big = SolidPng(m_pieces, "big.png", 30, 30, 90, 90, 90);
    // Insets of 40 on each side exceed all the button sizes below, so the room left for split,
    // knob and cursor is negative in both directions.
    m_source.borders.emplace_back("huge", std::vector<std::string>{big, "", big, "", big, "", big, "", big, "", big, "",
                                                                    big, "", big, ""},
                                  std::array<int, 4>{40, 40, 40, 40});
    AddSlider("capsOnly", {"", "", "", "", SolidPng(m_pieces, "t.png", 6, 3, 200, 0, 0), "",
                           SolidPng(m_pieces, "l.png", 3, 6, 200, 0, 0), "", SolidPng(m_pieces, "b.png", 6, 3, 0, 0, 200),
                           "", SolidPng(m_pieces, "r.png", 3, 6, 0, 0, 200), ""});
    m_source.cursors.emplace_back("bigCursor", std::vector<std::string>{big, ""});
    LoadDefinitions();
    for (const int direction : {0, 1}) {
        for (const auto& size : std::vector<std::pair<int, int>>{{1, 1}, {2, 7}, {45, 3}}) {
            SCOPED_TRACE(testing::Message() << direction << " " << size.first << "x" << size.second);
            Clear();
            auto bar = BarGraph(10, 10, size.first, size.second, direction, "huge", "capsOnly");
            bar->Draw(0);
            EXPECT_EQ(Pixel(10 + size.first, 10), kBackground);
            EXPECT_EQ(Pixel(9, 10), kBackground);
            auto joystick = MakeButton(60, 60, size.first, size.second, CFGButton::TypeJoystick);
            std::int32_t redraw = 0;
            // Gives function 0 in the first round and 2 in the second, so the large cursor is
            // drawn both placed by level and centred.
            const VARIANT name = Text("bigCursor"), centre = I2(2 * direction);
            joystick->SetProperty(0x33D, &name, &redraw);
            joystick->SetProperty(0x335, &centre, &redraw);
            AddState(*joystick, 1, {{kPropStateBorderName, Text("huge")}});
            joystick->Draw(0);
            // The pixel diagonally past the lower right corner would be covered by a 30 x 30 piece
            // or cursor that was not cut at the button's bounds.
            EXPECT_EQ(Pixel(60 + size.first, 60 + size.second), kBackground);
        }
    }
}
