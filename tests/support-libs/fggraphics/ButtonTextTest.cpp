// The button's text layer (font resolution, bar graph codes, text region,
// marquee steps), the info labels and the selection handles.
#include "ButtonDrawSupport.h"
#include "FontTestSupport.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/IFGFontCatalogue.h"
#include "support-libs/fggraphics/CQ7TextRenderer.h"
#include "support-libs/fggraphics/IFGButtonView.h"

#include <cstring>
#include <set>

using namespace ButtonDrawSupport;

namespace {

using S = CFGButtonState;

VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }
VARIANT I4(int v) { return VARIANT::I4(v); }
VARIANT Text(const std::string& t) { return VARIANT::Bstr(t); }

// A catalogue over real font files that records its look-ups.
class FakeCatalogue : public IFGFontCatalogue {
public:
    // Two fonts with known files. The second answers to the name "Arial" while its file is called
    // something else, so it is found by full name or by its real file name, but not as a file
    // named "Arial".
    FakeCatalogue()
    {
        CSystemFontInfo sans;
        sans.family = sans.fullName = "DejaVu Sans";
        sans.fileName = "DejaVuSans.ttf";
        sans.path = FontTest::kDejaVuSans;
        records.push_back(sans);
        CSystemFontInfo liberation;
        liberation.family = liberation.fullName = "Arial";
        liberation.fileName = "LiberationSans-Regular.ttf";
        liberation.path = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
        records.push_back(liberation);
    }
    const CSystemFontInfo* FindFontByFileName(const std::string& name) override
    {
        // Each look-up is noted before the search, so failed ones appear in the list as well. The
        // prefix tells the three kinds of look-up apart.
        calls.push_back("file:" + name);
        // The match is exact and case-sensitive. The returned pointer leads into records, so
        // records must not grow while someone still holds it.
        for (const auto& r : records)
            if (r.fileName == name) return &r;
        return nullptr;
    }
    const CSystemFontInfo* FindFontByFullName(const std::string& name) override
    {
        calls.push_back("full:" + name);
        return FindSystemFont(records, name);
    }
    HRESULT FindPanelFontFile(std::int32_t, const std::string& name, std::string* file) override
    {
        calls.push_back("panel:" + name);
        const auto it = panelFonts.find(name);
        // An unknown name is S_FALSE rather than an error, and the output string is left as it
        // was.
        if (it == panelFonts.end()) return S_FALSE;
        *file = it->second;
        return S_OK;
    }
    CSystemFontInfoList records;
    // Maps a font name to a file name, not to a path. The caller still has to look that file up in
    // the catalogue.
    std::map<std::string, std::string> panelFonts;
    std::vector<std::string> calls;
};

// A view that keeps a text rendering kind.
class KindView : public IFGButtonView {
public:
    // The kind selects the way text is drawn: the tests use 0, which keeps a margin of 4 pixels,
    // and 1, which does not.
    explicit KindView(int k) : kind(k) {}
    // Page and view differ by a plain shift, and ViewToPage undoes it exactly. With dx and dy at 0
    // the two systems coincide.
    POINT PageToView(POINT p) const override { return POINT{p.x + dx, p.y + dy}; }
    POINT ViewToPage(POINT p) const override { return POINT{p.x - dx, p.y - dy}; }
    std::int32_t GetShownPageId() const override { return 1; }
    CFGButton* GetPageButton() const override { return nullptr; }
    CFGButton* FindPopupPage(std::int32_t) const override { return nullptr; }
    bool GetTextRenderingType(std::int32_t* out) const override
    {
        *out = kind;
        return true;
    }
    int kind;
    int dx = 0, dy = 0;
};

class ButtonTextTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // The catalogue is installed as a global pointer to a member of this fixture, after the
        // base has set up.
        SetRenderFontCatalogue(&m_catalogue);
    }
    void TearDown() override
    {
        // The global pointer is cleared while the member is still alive. Releasing the font cache
        // as well keeps fonts loaded in one test from being reused in the next, where a catalogue
        // look-up might then be skipped.
        SetRenderFontCatalogue(nullptr);
        FGGraphics::CGfFontCache::releaseInstance();
        DrawFixture::TearDown();
    }
    struct Buffers {
        std::vector<unsigned char> colour, alpha;
        // Three colour bytes and one alpha byte per pixel. The colour starts at 0x55, so a stray
        // write of black or white shows up in a comparison.
        Buffers(int w, int h) : colour(static_cast<std::size_t>(w * h * 3), 0x55), alpha(static_cast<std::size_t>(w * h), 0) {}
        bool operator==(const Buffers& o) const { return colour == o.colour && alpha == o.alpha; }
        // Judges by alpha alone: text that was drawn leaves some alpha above 0. Colour bytes are
        // not examined.
        bool Untouched() const
        {
            for (unsigned char a : alpha)
                if (a != 0) return false;
            return true;
        }
    };
    // A state with a text in DejaVu Sans 14, black text colour.
    CFGButtonState* TextState(CFGButton& b, const std::string& text, int justification, bool wrap = false)
    {
        // The state is filed under number 1. Its font is given as a file name, so it is found at
        // the first look-up, without asking the panel list.
        return AddState(b, 1,
                        {{kPropStateFont, Text("DejaVuSans.ttf")}, {kPropStateFontSize, I2(14)}, {kPropStateText, Text(text)},
                         {kPropStateTextJustification, I2(justification)}, {kPropStateTextColor, Text("#204060")},
                         {kPropStateWordWrap, VARIANT::Bool(wrap)}});
    }
    // What the text renderer draws by itself for a region.
    Buffers Direct(int kind, CFGButtonState* state, const CFGRect& region, int justification, int w, int h,
                   const std::u16string& text)
    {
        // Serves as the reference picture. It calls the renderer with a font path and an already
        // computed region, so neither the catalogue nor the button's region logic takes part. If
        // both pictures agree, the button passed the right values on.
        Buffers out(w, h);
        FGGraphics::CQ7TextRenderer r;
        // Font, colours and target are set only after Init, which receives the state whose
        // properties are to be used.
        EXPECT_EQ(r.Init(kind, state), S_OK);
        r.SetFont("DejaVu Sans", FontTest::kDejaVuSans, 14, nullptr);
        r.SetColors();
        r.SetTarget(out.colour.data(), out.alpha.data(), w, h);
        r.DrawText(region, justification, CFGPoint{}, false, text, false, nullptr);
        return out;
    }
    FakeCatalogue m_catalogue;
};

}  // namespace

// Codes are a dollar sign and a capital letter. $V is the level, $L and $H the ends of the range,
// $R its span, $A the distance from the low end and $P that distance in percent.
TEST_F(ButtonTextTest, BarGraphCodesAreReplacedInPlace)
{
    struct Row {
        int type;
        int low, high, level, state;
        std::string text, expected;
    };
    // For 20 to 120 at level 45, $A is 45 - 20 = 25, $R is 100 and $P is 25. Percent is rounded: 2
    // of 3 gives 67. $$ yields one dollar and uses up both signs, so $$V becomes $V and is not
    // expanded again. Lower-case letters, unknown codes and a trailing dollar stay as they are,
    // and $S is replaced only on type 3.
    const std::vector<Row> rows = {
        {2, 0, 200, 50, 1, "$V of $H ($P%)", "50 of 200 (25%)"},
        {2, 0, 200, 50, 1, "$$V", "$V"},
        {2, 0, 200, 50, 1, "$x", "$x"},
        {2, 0, 200, 50, 1, "a$", "a$"},
        {2, 0, 200, 50, 1, "$v$h$p", "$v$h$p"},
        {2, 20, 120, 45, 1, "$A|$L|$R|$V|$H", "25|20|100|45|120"},
        {2, -50, 50, -50, 1, "$A $V $P", "0 -50 0"},
        {2, 0, 3, 2, 1, "$P", "67"},
        {2, 0, 200, 50, 1, "$S", "$S"},
        {3, 0, 200, 50, 3, "state $S", "state 3"},
        {3, 0, 200, 50, 3, "$$$", "$$"},
        {2, 0, 200, 50, 1, "$H$", "200$"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        auto button = MakeButton(0, 0, 40, 20, row.type);
        std::int32_t redraw = 0;
        const VARIANT low = I4(row.low), high = I4(row.high);
        button->SetProperty(0x336, &low, &redraw);
        button->SetProperty(0x337, &high, &redraw);
        // The level is set after both ends of the range, since a level outside the current range
        // is refused.
        ASSERT_EQ(button->SetLevel(row.level, row.level), S_OK);
        // Only the last state is shown, so on the type 3 rows $S has to read 3 although states 1
        // and 2 exist too.
        for (int n = 1; n <= row.state; ++n)
            AddState(*button, n, {}, n == row.state);
        EXPECT_EQ(button->ExpandLevelCodes(row.text), row.expected);
    }
}

TEST_F(ButtonTextTest, TextRegionPerKindAndInsets)
{
    struct Row {
        int justification, kind;
        CBorderDef::Insets insets;
        CFGRect expected;
    };
    const FGSize size{60, 30};
    // The insets are left, top, right, bottom. For kind 1 they alone shrink the 60 x 30 area:
    // right is 59 - 5 = 54 and bottom 29 - 6 = 23. Kind 0 takes 4 more from each side, giving 7,
    // 6, 50, 19. Justification 0 means absolute placement and gets the whole button, whatever the
    // insets.
    const std::vector<Row> rows = {
        {5, 0, {0, 0, 0, 0}, CFGRect(4, 4, 55, 25)},
        {5, 1, {0, 0, 0, 0}, CFGRect(0, 0, 59, 29)},
        {1, 1, {3, 2, 5, 6}, CFGRect(3, 2, 54, 23)},
        {9, 0, {3, 2, 5, 6}, CFGRect(7, 6, 50, 19)},
        {0, 0, {3, 2, 5, 6}, CFGRect(0, 0, 59, 29)},
        {0, 1, {3, 2, 5, 6}, CFGRect(0, 0, 59, 29)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.justification << " kind " << row.kind);
        const CFGRect r = CFGButton::TextRegion(row.justification, row.kind, row.insets, size);
        EXPECT_EQ(r.left, row.expected.left);
        EXPECT_EQ(r.top, row.expected.top);
        EXPECT_EQ(r.right, row.expected.right);
        EXPECT_EQ(r.bottom, row.expected.bottom);
    }
}

TEST_F(ButtonTextTest, TextIsDrawnInTheRegionOfItsKind)
{
    const int w = 60, h = 30;
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        KindView view(kind);
        auto button = MakeButton(0, 0, w, h, 0, 1, 1, &view);
        CFGButtonState* state = TextState(*button, "Hi", 1);
        Buffers drawn(w, h);
        button->DrawText(state, drawn.colour.data(), drawn.alpha.data(), FGSize{w, h});
        const CFGRect expected = kind == 0 ? CFGRect(4, 4, w - 5, h - 5) : CFGRect(0, 0, w - 1, h - 1);
        // The region belonging to the opposite kind. The last check demands a different picture
        // for it; without that, equal pictures would not show which region was used.
        const CFGRect other = kind == 0 ? CFGRect(0, 0, w - 1, h - 1) : CFGRect(4, 4, w - 5, h - 5);
        EXPECT_FALSE(drawn.Untouched());
        EXPECT_TRUE(drawn == Direct(kind, state, expected, 1, w, h, u"Hi"));
        EXPECT_FALSE(drawn == Direct(kind, state, other, 1, w, h, u"Hi"));
    }
}

TEST_F(ButtonTextTest, FontIsResolvedByFileThenThroughThePanelList)
{
    struct Row {
        std::string font;
        std::vector<std::string> calls;
        bool drawn;
    };
    m_catalogue.panelFonts["My Sans"] = "DejaVuSans.ttf";
    m_catalogue.panelFonts["Gone"] = "Missing.ttf";
    // The state's font is first tried as a file name, then as a name in the panel's list, and the
    // file found there is looked up once more. "Gone" stops at that point: its file is unknown,
    // and there is no further fallback, so nothing is drawn.
    const std::vector<Row> rows = {
        {"DejaVuSans.ttf", {"file:DejaVuSans.ttf"}, true},
        {"My Sans", {"file:My Sans", "panel:My Sans", "file:DejaVuSans.ttf"}, true},
        {"Gone", {"file:Gone", "panel:Gone", "file:Missing.ttf"}, false},
        {"Nowhere.ttf", {"file:Nowhere.ttf", "panel:Nowhere.ttf"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.font);
        // Clearing the list makes it hold the look-ups of one drawing only. The comparison covers
        // order and number, so an extra or repeated look-up fails as well.
        m_catalogue.calls.clear();
        auto button = MakeButton(0, 0, 40, 20);
        CFGButtonState* state = TextState(*button, "Hi", 5);
        std::int32_t changed = 0;
        state->SetProperty(kPropStateFont, Text(row.font), &changed);
        Buffers b(40, 20);
        button->DrawText(state, b.colour.data(), b.alpha.data(), FGSize{40, 20});
        EXPECT_EQ(m_catalogue.calls, row.calls);
        EXPECT_EQ(!b.Untouched(), row.drawn);
    }
    // Without a catalogue there is no font at all.
    SetRenderFontCatalogue(nullptr);
    auto button = MakeButton(0, 0, 40, 20);
    CFGButtonState* state = TextState(*button, "Hi", 5);
    Buffers b(40, 20);
    button->DrawText(state, b.colour.data(), b.alpha.data(), FGSize{40, 20});
    EXPECT_TRUE(b.Untouched());
}

TEST_F(ButtonTextTest, NothingIsDrawnForEmptyTextsAndTooSmallRegions)
{
    // Eight pixels of width less a margin of 4 on each side leave columns 4 to 3, an empty region.
    // It is reported in the trace rather than drawn.
    auto button = MakeButton(0, 0, 8, 20);
    CFGButtonState* state = TextState(*button, "Hi", 5);
    Buffers b(8, 20);
    button->DrawText(state, b.colour.data(), b.alpha.data(), FGSize{8, 20});
    EXPECT_TRUE(b.Untouched());
    EXPECT_NE(std::strstr(LastTraceText(), "invalid text region"), nullptr);

    auto bar = MakeButton(0, 0, 40, 20, 2);
    CFGButtonState* empty = TextState(*bar, "", 5);
    Buffers e(40, 20);
    bar->DrawText(empty, e.colour.data(), e.alpha.data(), FGSize{40, 20});
    EXPECT_TRUE(e.Untouched());
    // Missing buffers do nothing.
    bar->DrawText(empty, nullptr, e.alpha.data(), FGSize{40, 20});
    bar->DrawText(nullptr, e.colour.data(), e.alpha.data(), FGSize{40, 20});
}

TEST_F(ButtonTextTest, MarqueeOffsetsPerTick)
{
    // Region 20 x 10 at the origin; a text of 6 x 4 at (7, 3); step 5.
    const CFGRect region(0, 0, 19, 9);
    struct Row {
        int direction;
        bool repeat;
        int width;
        CFGPoint home;
        std::vector<int> offsets;  // x offsets (directions 1-3) or y offsets (4, 5), one per tick
        std::vector<int> finished;
    };
    // Whether the text has left is judged by the offset of the previous tick. Moving left, -15
    // puts it at x = -8 to -3, out of sight, yet this offset is still reported; the next tick ends
    // at 0, or re-enters at 20 - 7 = 13, just right of the region. Moving right, it re-enters at
    // -(7 + 6) = -13. Vertically the same rule uses the height: 10 - 3 = 7 and -(3 + 4) = -7.
    const std::vector<Row> rows = {
        {1, false, 6, {7, 3}, {-5, -10, -15, 0, 0}, {0, 0, 0, 1, 1}},
        {1, true, 6, {7, 3}, {-5, -10, -15, 13, 8}, {0, 0, 0, 0, 0}},
        {2, false, 6, {7, 3}, {5, 10, 15, 0, 0}, {0, 0, 0, 1, 1}},
        {2, true, 6, {7, 3}, {5, 10, 15, -13, -8}, {0, 0, 0, 0, 0}},
        {4, false, 6, {7, 3}, {-5, -10, 0, 0, 0}, {0, 0, 1, 1, 1}},
        {4, true, 6, {7, 3}, {-5, -10, 7, 2, -3}, {0, 0, 0, 0, 0}},
        {5, false, 6, {7, 3}, {5, 10, 0, 0, 0}, {0, 0, 1, 1, 1}},
        {5, true, 6, {7, 3}, {5, 10, -7, -2, 3}, {0, 0, 0, 0, 0}},
        // Ping-pong with a text that fits: left until its left edge reaches
        // the region's, right until its right edge reaches the region's.
        {3, false, 6, {7, 3}, {-5, -10, -5, 0, 5, 0, 0}, {0, 0, 0, 0, 0, 1, 1}},
        {3, true, 6, {7, 3}, {-5, -10, -5, 0, 5, 10, 5}, {0, 0, 0, 0, 0, 0, 0}},
        // A text wider than the region turns at the opposite edges.
        {3, false, 30, {0, 3}, {-5, -10, -15, -10, -5, 0, 0}, {0, 0, 0, 0, 0, 1, 1}},
        {3, true, 30, {0, 3}, {-5, -10, -15, -10, -5, 0, -5}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "direction " << row.direction << " repeat " << row.repeat << " width "
                                          << row.width);
        // One state object is carried through all ticks of a row, since each step starts from the
        // offset the previous one left.
        CFGButton::MarqueeState m;
        m.offsetX = 0;
        m.offsetY = 0;
        // The cross offset is always put back to 0.
        if (row.direction <= 3) m.offsetY = 9; else m.offsetX = 9;
        for (std::size_t tick = 0; tick < row.offsets.size(); ++tick) {
            SCOPED_TRACE(tick);
            CFGButton::AdvanceMarquee(row.direction, row.repeat, 5, region, row.home, row.width, 4, &m);
            const int along = row.direction <= 3 ? m.offsetX : m.offsetY;
            const int across = row.direction <= 3 ? m.offsetY : m.offsetX;
            EXPECT_EQ(along, row.offsets[tick]);
            EXPECT_EQ(across, 0);
            // Once set, the finished flag stays at 1 and the offset at 0, so further ticks of an
            // ended marquee change nothing.
            EXPECT_EQ(m.finished, row.finished[tick]);
        }
    }
    // Other directions leave the offsets alone.
    for (const int direction : {0, 6, -1}) {
        CFGButton::MarqueeState m;
        m.offsetX = 3;
        m.offsetY = 4;
        CFGButton::AdvanceMarquee(direction, true, 5, region, CFGPoint{7, 3}, 6, 4, &m);
        EXPECT_EQ(m.offsetX, 3);
        EXPECT_EQ(m.offsetY, 4);
    }
}

TEST_F(ButtonTextTest, JustifiedPositionsPlaceTheTextLikeBitmaps)
{
    const CFGRect region(10, 20, 59, 49);  // 50 x 30
    struct Row {
        int justification;
        CFGPoint expected;
    };
    // Codes 1 to 9 run row by row from the top left. Centred, the 10 x 4 text starts at 10 + (50 -
    // 10) / 2 = 30 and 20 + (30 - 4) / 2 = 33; flush right and bottom give 50 and 46. Code 0
    // returns the given point as it is, without adding the region's origin.
    const std::vector<Row> rows = {
        {0, {3, -2}},   {1, {10, 20}}, {2, {30, 20}}, {3, {50, 20}}, {4, {10, 33}},
        {5, {30, 33}}, {6, {50, 33}}, {7, {10, 46}}, {8, {30, 46}}, {9, {50, 46}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.justification);
        const CFGPoint p = CFGButton::JustifiedPosition(row.justification, region, 10, 4, CFGPoint{3, -2});
        EXPECT_EQ(p.x, row.expected.x);
        EXPECT_EQ(p.y, row.expected.y);
    }
}

TEST_F(ButtonTextTest, ALeftMarqueeWithoutRepeatEndsAtHome)
{
    const int w = 60, h = 30;
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        KindView view(kind);
        auto button = MakeButton(0, 0, w, h, 0, 1, 1, &view);
        // The paragraph drawer moves only an absolutely placed text.
        CFGButtonState* state = TextState(*button, "Hi", kind == 0 ? 5 : 0);
        std::int32_t changed = 0;
        state->SetProperty(kPropStateTextXOffset, I2(20), &changed);
        state->SetProperty(kPropStateTextYOffset, I2(8), &changed);
        // Drawn before a marquee direction is set. It is the reference for both later comparisons:
        // a moved frame must differ from it, a finished one must match it.
        Buffers still(w, h);
        button->DrawText(state, still.colour.data(), still.alpha.data(), FGSize{w, h});

        state->SetProperty(kPropStateMarqueeDirection, I2(1), &changed);
        button->StartMarquee(4);
        std::vector<int> offsets;
        Buffers moved(w, h);
        // The limit of 40 keeps a marquee that never ends from hanging the test. It leaves ample
        // room: at 4 pixels a step, 15 steps already cover the full width of 60.
        for (int tick = 0; tick < 40 && button->Marquee().finished == 0; ++tick) {
            Buffers frame(w, h);
            button->DrawText(state, frame.colour.data(), frame.alpha.data(), FGSize{w, h});
            // Read after the drawing, because DrawText itself advances the marquee. The offset is
            // therefore the one the frame was drawn with, and the first entry is -4, not 0.
            offsets.push_back(button->Marquee().offsetX);
            if (tick == 1) moved = frame;
        }
        ASSERT_EQ(button->Marquee().finished, 1);
        EXPECT_EQ(button->Marquee().offsetX, 0);
        // The first step moves 4 pixels left, one step per drawing.
        ASSERT_GE(offsets.size(), 3u);
        EXPECT_EQ(offsets[0], -4);
        EXPECT_EQ(offsets[1], -8);
        EXPECT_FALSE(moved == still);
        // Finished: drawn at home as without a marquee.
        Buffers home(w, h);
        button->DrawText(state, home.colour.data(), home.alpha.data(), FGSize{w, h});
        EXPECT_TRUE(home == still);

        // A repeating one re-enters from the right edge of the region.
        state->SetProperty(kPropStateMarqueeRepeat, VARIANT::Bool(true), &changed);
        // The previous run left the finished flag set, so the marquee has to be started again for
        // the text to move.
        button->StartMarquee(4);
        int previous = 0;
        bool reentered = false;
        for (int tick = 0; tick < 40 && !reentered; ++tick) {
            Buffers frame(w, h);
            button->DrawText(state, frame.colour.data(), frame.alpha.data(), FGSize{w, h});
            // While the text moves left the offset falls with each drawing. The first rise can
            // only be the jump to the right edge.
            reentered = button->Marquee().offsetX > previous;
            previous = button->Marquee().offsetX;
        }
        EXPECT_TRUE(reentered);
        EXPECT_EQ(button->Marquee().finished, 0);
    }
}

TEST_F(ButtonTextTest, InfoLabelTexts)
{
    struct Row {
        std::string name;
        int type;
        int states, shown;
        std::vector<std::pair<int, VARIANT>> properties;
        std::vector<std::string> labels;
    };
    // The four labels are, in order, state, level, channel and address. A general button shows Off
    // for state 1 and On for state 2, multi-state types show the number. The level label joins
    // 0x330 and 0x331 with a colon; on a general button it appears only once 0x32F is set, and
    // with 0x330 unset it starts with 0. A joystick adds the following code: 5 gives 5&6.
    const std::vector<Row> rows = {
        {"general off", 0, 2, 1, {}, {"Off", "", "", ""}},
        {"general on", 0, 2, 2, {}, {"On", "", "", ""}},
        {"multi-state", 1, 3, 3, {}, {"3", "", "", ""}},
        {"bar graph", 2, 1, 1, {{0x330, I4(2)}, {0x331, I4(9)}}, {"", "2:9", "", ""}},
        {"multi-state bar graph", 3, 2, 2, {}, {"2", "", "", ""}},
        {"joystick", 4, 1, 1, {{0x330, I4(1)}, {0x331, I4(5)}}, {"", "1:5&6", "", ""}},
        {"level without control", 0, 2, 1, {{0x331, I4(7)}}, {"Off", "", "", ""}},
        {"level with control", 0, 2, 1, {{0x32F, I2(1)}, {0x331, I4(7)}}, {"Off", "0:7", "", ""}},
        {"channel", 0, 2, 1, {{0x32C, I4(1)}, {0x32D, I4(12)}}, {"Off", "", "1:12", ""}},
        {"address", 12, 1, 1, {{0x32A, I4(3)}, {0x32B, I4(4)}}, {"", "", "", "3:4"}},
        {"video", 8, 1, 1, {}, {"", "", "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto button = MakeButton(0, 0, 40, 20, row.type);
        std::int32_t redraw = 0;
        for (const auto& [id, value] : row.properties)
            EXPECT_EQ(button->SetProperty(id, &value, &redraw), S_OK) << id;
        for (int n = 1; n <= row.states; ++n)
            AddState(*button, n, {}, n == row.shown);
        EXPECT_EQ(button->InfoLabels(), row.labels);
    }
    // A page's own picture has no state label.
    auto page = MakeButton(0, 0, 40, 20, 0, 0);
    AddState(*page, 1, {});
    EXPECT_EQ(page->InfoLabels()[0], "");
}

namespace {

// The pixels of a surface area.
std::multiset<std::uint32_t> Colours(CFGSurface* s, int l, int t, int r, int b)
{
    // A multiset keeps one entry per pixel, so count tells how often a colour occurs. All four
    // bounds are inclusive.
    std::multiset<std::uint32_t> out;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) out.insert(s->GetPixel(x, y));
    return out;
}

}  // namespace

TEST_F(ButtonTextTest, InfoLabelsSitInTheirCornersInTheirColours)
{
    // The labels ask for "Arial", which the catalogue answers with its
    // metric-compatible Liberation Sans file.
    // A wide button: each label in its own corner.
    auto button = MakeButton(10, 10, 120, 60);
    std::int32_t redraw = 0;
    // 0x32F is given as a 16-bit value and the others as 32-bit ones, as in the label table above.
    // The labels should read 2:33, 1:12 and 4:56.
    const VARIANT lc = I2(1), lp = I4(2), lcode = I4(33), cp = I4(1), cc = I4(12), ap = I4(4), ac = I4(56);
    button->SetProperty(0x32F, &lc, &redraw);
    button->SetProperty(0x330, &lp, &redraw);
    button->SetProperty(0x331, &lcode, &redraw);
    button->SetProperty(0x32C, &cp, &redraw);
    button->SetProperty(0x32D, &cc, &redraw);
    button->SetProperty(0x32A, &ap, &redraw);
    button->SetProperty(0x32B, &ac, &redraw);
    // The grey fill serves as background: it matches neither the box colour nor a label colour
    // that has a channel at 0. State 2 is filed but not shown, so the state label reads Off.
    AddState(*button, 1, {{kPropStateFillColor, Text("#808080")}});
    AddState(*button, 2, {}, false);
    ASSERT_EQ(button->Draw(1), S_OK);
    CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(m_handle);
    const std::uint32_t box = CFGSurfaceKit::MakeColor(1, 1, 1), grey = CFGSurfaceKit::MakeColor(0x80, 0x80, 0x80);
    // The text colour's channels (1 where the label colour has 240, 0 where 0).
    struct Corner {
        const char* name;
        int x, y;  // the corner pixel of the button
        int r, g, b;
        int dx, dy;  // towards the button's inside
    };
    // The button covers 10 to 129 by 10 to 69, so these are its four outermost pixels. dx and dy
    // point inwards, which lets one formula build the search area for each corner.
    const std::vector<Corner> corners = {
        {"state top right", 129, 10, 1, 1, 1, -1, 1},
        {"level bottom left", 10, 69, 1, 0, 1, 1, -1},
        {"channel top left", 10, 10, 1, 1, 0, 1, 1},
        {"address bottom right", 129, 69, 0, 1, 1, -1, -1},
    };
    // A text pixel of a colour: its text-colour channels equal and bright,
    // the others 0 (the box behind the text is black).
    const auto textOf = [](const Corner& c, std::uint32_t p, int least) {
        const int v[3] = {int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)};
        const int on[3] = {c.r, c.g, c.b};
        int level = -1;
        for (int k = 0; k < 3; ++k) {
            if (!on[k] && v[k] != 0) return false;
            if (on[k] && level >= 0 && v[k] != level) return false;
            if (on[k]) level = v[k];
        }
        return level >= least;
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(surface->GetPixel(c.x, c.y), box);
        // The label lies within 30 x 15 pixels of its corner.
        const int x2 = c.x + c.dx * 30, y2 = c.y + c.dy * 15;
        // The inward end can lie left of or above the corner, so the ends are sorted first.
        // Colours would return an empty set for reversed bounds.
        const auto area = Colours(surface, std::min(c.x, x2), std::min(c.y, y2), std::max(c.x, x2), std::max(c.y, y2));
        int brightest = 0;
        for (const std::uint32_t p : area)
            if (p != grey && textOf(c, p, 0)) brightest = std::max(brightest, int(std::max({p >> 16, (p >> 8) & 0xFF, p & 0xFF})));
        // Thin strokes may not reach the full 240 after smoothing, hence the tolerance downwards.
        // Nothing may be brighter than the label colour.
        EXPECT_GE(brightest, 200);
        EXPECT_LE(brightest, 240);
        EXPECT_GT(area.count(grey), 0u);
        for (const Corner& other : corners) {
            // The state label is skipped as a foreign colour: with all three channels on, it would
            // match the box and the grey fill.
            if (&other == &c || (other.r && other.g && other.b)) continue;
            // The lower limit of 0x20 ignores near-black pixels. Pure black has all channels equal
            // to 0 and would otherwise match every label.
            for (const std::uint32_t p : area) EXPECT_FALSE(textOf(other, p, 0x20)) << other.name << " " << p;
        }
    }
    // The middle of the button is the fill.
    EXPECT_EQ(surface->GetPixel(70, 40), grey);
}

TEST_F(ButtonTextTest, LaterLabelsCoverEarlierOnes)
{
    // Level (bottom left) and channel (top left) on a button as high as one
    // label: the channel label, drawn later, covers the narrower level label.
    auto button = MakeButton(10, 10, 60, 10);
    std::int32_t redraw = 0;
    const VARIANT lc = I2(1), lcode = I4(7), cp = I4(1), cc = I4(12);
    button->SetProperty(0x32F, &lc, &redraw);
    button->SetProperty(0x331, &lcode, &redraw);
    button->SetProperty(0x32C, &cp, &redraw);
    button->SetProperty(0x32D, &cc, &redraw);
    AddState(*button, 1, {{kPropStateFillColor, Text("#808080")}});
    AddState(*button, 2, {}, false);
    ASSERT_EQ(button->Draw(1), S_OK);
    CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(m_handle);
    const auto area = Colours(surface, 10, 10, 69, 19);
    // Full-strength pixels are counted in the level colour and in the channel colour. Drawing the
    // two labels in the opposite order would leave level pixels visible.
    EXPECT_EQ(area.count(CFGSurfaceKit::MakeColor(240, 0, 240)), 0u);
    EXPECT_GT(area.count(CFGSurfaceKit::MakeColor(240, 240, 0)), 0u);
}

TEST_F(ButtonTextTest, SelectionHandlesPerFlag)
{
    const std::uint32_t white = 0xFFFFFF, black = 0, red = 0xFF0000, bg = CFGSurfaceKit::MakeColor(10, 20, 30);
    struct Row {
        std::uint32_t flags;
        bool drawn;
        std::uint32_t inner;
    };
    // Handles appear when bit 1 is clear and bit 2 or 4 is set. Bit 4 decides the inner colour
    // even if bit 2 is set as well: 6 is red, while 7 draws nothing because of bit 1.
    const std::vector<Row> rows = {
        {0, false, 0}, {1, false, 0}, {2, true, black}, {3, false, 0},
        {4, true, red}, {5, false, 0}, {6, true, red}, {7, false, 0},
    };
    // Button (40, 30)-(79, 59) on a view shifted by (3, 2).
    KindView view(0);
    view.dx = 3;
    view.dy = 2;
    const int l = 43, t = 32, r = 82, b = 61;
    // These are the left and top ends of the middle squares, two pixels before the centre: 43 + 19
    // - 2 = 60 and 32 + 14 - 2 = 44.
    const int mx = l + (r - l) / 2 - 2, my = t + (b - t) / 2 - 2;
    // Top-left corner of each 5 x 5 square.
    const std::vector<std::pair<int, int>> squares = {
        {l - 5, t - 5}, {r + 1, t - 5}, {l - 5, b + 1}, {mx, t - 5},
        {r + 1, b + 1}, {r + 1, my},    {mx, b + 1},    {l - 5, my},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        // Each row needs a fresh background, or handles from the row before would still be there
        // when none are expected.
        Clear();
        auto button = MakeButton(40, 30, 40, 30, 0, 1, 1, &view);
        button->SetSelectionFlags(row.flags);
        button->DrawSelection();
        for (const auto& [x, y] : squares) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            for (int dy = 0; dy < 5; ++dy)
                for (int dx = 0; dx < 5; ++dx) {
                    // Each handle is a white frame, one pixel wide, around a 3 x 3 core in the
                    // colour of the row.
                    const bool inside = dx >= 1 && dx <= 3 && dy >= 1 && dy <= 3;
                    const std::uint32_t want = !row.drawn ? bg : inside ? row.inner : white;
                    const Rgb expected{int(want >> 16), int((want >> 8) & 0xFF), int(want & 0xFF)};
                    ASSERT_EQ(Pixel(x + dx, y + dy), expected) << dx << "," << dy;
                }
        }
        if (row.drawn) {
            // The handles match the hit test.
            for (const auto& [x, y] : squares) EXPECT_NE(button->HitTestHandles(POINT{x + 2, y + 2}), 0);
        }
        const Rgb background{10, 20, 30};
        // A point inside the button must keep the background, as DrawSelection paints the handles
        // but not the button itself.
        EXPECT_EQ(Pixel(l + 10, t + 10), background);
    }
}
