// The text renderer: the choice of drawer by kind, the calling order and its
// errors, kind 2, a missing target, the justification mapping and the alpha
// rule of each kind.
#include "TextTestSupport.h"

#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/CQ7TextRenderer.h"

#include <gtest/gtest.h>

#include <vector>

using FGGraphics::CQ7TextRenderer;
using TextTest::Face;
using TextTest::Surface;

namespace {

// Runs CQ7TextRenderer against an in-memory surface, with its colours supplied by a stub that
// answers both colour queries with the VARIANTs it was built from. A renderer goes through Init,
// SetFont, SetColors, SetTarget and DrawText in that order, and the tests check the return codes
// in and out of turn as well as the bytes drawn. Expected pixels come from a face the test opens
// itself, so the renderer is not compared with its own glyph data. Renderers get their fonts
// through the shared font cache, which is released at the end of a test once its renderers are
// gone.
class FakeState : public IGfTextColorSource {
public:
    FakeState(VARIANT text, VARIANT effect) : text(std::move(text)), effect(std::move(effect)) {}
    HRESULT GetTextColor(VARIANT* out) const override
    {
        *out = text;
        return S_OK;
    }
    HRESULT GetTextEffectColor(VARIANT* out) const override
    {
        *out = effect;
        return S_OK;
    }
    VARIANT text, effect;
};

// The green byte drawn at a fully inked pixel of an 'H' at (4, 4) + ascent.
int FullInkValue(const Surface& surface, const Face& face, int left, int top)
{
    // Scans the glyph row by row for the first pixel of coverage 255. There the blend depends on
    // the colour's alpha alone, so the byte read back shows the alpha rule without any
    // antialiasing.
    const FontTest::Coverage h = face.glyph(face.glyphOf('H'));
    for (int r = 0; r < h.rows; ++r)
        for (int c = 0; c < h.width; ++c)
            if (h.at(r, c) == 255) return surface.at(left + h.left + c, top + face.ascent() - h.top + r)[1];
    // No colour byte can be -1, so a glyph without a fully inked pixel fails the caller's
    // comparison.
    return -1;
}

}  // namespace

TEST(TextRendererTest, MapsJustificationCodesToParagraphFlags)
{
    // Codes 1 to 9 combine a high digit of 1, 4 or 2 per group of three with a low digit of 1, 4
    // or 2 inside the group, so code 7 gives 0x21 and code 9 gives 0x22. Code 0 gives no flags,
    // and codes outside 0 to 9 give the same 0x44 as code 5.
    const std::vector<std::pair<std::int32_t, std::int32_t>> rows = {
        {0, 0}, {1, 0x11}, {2, 0x14}, {3, 0x12}, {4, 0x41}, {5, 0x44}, {6, 0x42},
        {7, 0x21}, {8, 0x24}, {9, 0x22}, {12, 0x44}, {10, 0x44}, {-1, 0x44},
    };
    for (const auto& [code, flags] : rows) EXPECT_EQ(CQ7TextRenderer::MapJustification(code), flags) << code;
}

TEST(TextRendererTest, CallingOrderKindTwoAndMissingTarget)
{
    const FakeState state(VARIANT::UI4(0xFFFFFFFF), VARIANT::UI4(0));
    Surface surface(40, 30);
    {
        // Before Init every call is refused. MeasureText has no error code to return, so its
        // refusal is a count of 0.
        CQ7TextRenderer renderer;
        EXPECT_EQ(renderer.SetFont("DejaVu Sans", FontTest::kDejaVuSans, 12, nullptr), E_FAIL);
        EXPECT_EQ(renderer.SetColors(), E_FAIL);
        EXPECT_EQ(renderer.SetTarget(surface.colour.data(), surface.alpha.data(), 40, 30), E_FAIL);
        EXPECT_EQ(renderer.DrawText(CFGRect{0, 0, 39, 29}, 1, CFGPoint{}, false, u"H", false, nullptr), E_FAIL);
        EXPECT_EQ(renderer.MeasureText(CFGRect{0, 0, 39, 29}, u"H", false, false, nullptr), 0);
        // A refused Init leaves the renderer uninitialised, which is why the next Init can still
        // succeed.
        EXPECT_EQ(renderer.Init(1, nullptr), E_INVALIDARG);
        EXPECT_FALSE(renderer.initialised());
        EXPECT_EQ(renderer.Init(1, &state), S_OK);
        EXPECT_EQ(renderer.Init(0, &state), S_FALSE);  // a second Init changes nothing
        EXPECT_EQ(renderer.kind(), 1);
        EXPECT_EQ(renderer.SetFont("", "", 12, nullptr), E_INVALIDARG);  // the font cache's answer
    }
    {
        CQ7TextRenderer renderer;
        // Init accepts kind 2, yet SetFont, SetTarget and DrawText fail afterwards. SetColors
        // succeeds even though the font was refused just before it.
        EXPECT_EQ(renderer.Init(2, &state), S_OK);
        EXPECT_EQ(renderer.SetFont("DejaVu Sans", FontTest::kDejaVuSans, 12, nullptr), E_INVALIDARG);
        EXPECT_EQ(renderer.SetColors(), S_OK);
        EXPECT_EQ(renderer.SetTarget(surface.colour.data(), surface.alpha.data(), 40, 30), E_FAIL);
        EXPECT_EQ(renderer.DrawText(CFGRect{0, 0, 39, 29}, 1, CFGPoint{}, false, u"H", false, nullptr), E_FAIL);
        EXPECT_EQ(renderer.MeasureText(CFGRect{0, 0, 39, 29}, u"H", false, false, nullptr), 0);
    }
    for (std::int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        CQ7TextRenderer renderer;
        ASSERT_EQ(renderer.Init(kind, &state), S_OK);
        ASSERT_EQ(renderer.SetFont("DejaVu Sans", FontTest::kDejaVuSans, 12, nullptr), S_OK);
        ASSERT_EQ(renderer.SetColors(), S_OK);
        // A null colour plane is not an error here. It shows up later, as ready() being false and
        // DrawText failing.
        EXPECT_EQ(renderer.SetTarget(nullptr, surface.alpha.data(), 40, 30), S_OK);
        EXPECT_FALSE(renderer.ready());
        EXPECT_EQ(renderer.DrawText(CFGRect{0, 0, 39, 29}, 1, CFGPoint{}, false, u"H", false, nullptr), E_FAIL);
        EXPECT_TRUE(surface.ink().empty());
    }
    // The renderers live in the blocks above, so none is alive when the shared cache goes.
    FGGraphics::CGfFontCache::releaseInstance();
}

TEST(TextRendererTest, EachKindDrawsThroughItsDrawerWithItsAlphaRule)
{
    // A white text colour of alpha 128: kind 1 squares the alpha to 64,
    // kind 0 keeps 128.
    const FakeState state(VARIANT::I4(static_cast<std::int32_t>(0x80FFFFFFu)), VARIANT::Bstr("red"));
    // Path and size must match the SetFont call below, because the inked pixel is located with
    // this face's bearings and ascent.
    Face face(FontTest::kDejaVuSans, 20);
    struct Row {
        std::int32_t kind;
        int alpha;
        int left, top;  // where a top-left 'H' starts
    };
    // For the rectangle corner (10, 5), kind 1 starts the glyph 4 pixels further right and down,
    // at (14, 9), while kind 0 starts at the corner itself.
    const std::vector<Row> rows = {{1, 64, 10 + 4, 5 + 4}, {0, 128, 10, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Surface surface(80, 60);
        CQ7TextRenderer renderer;
        ASSERT_EQ(renderer.Init(row.kind, &state), S_OK);
        ASSERT_EQ(renderer.SetFont("DejaVu Sans", FontTest::kDejaVuSans, 20, nullptr), S_OK);
        ASSERT_EQ(renderer.SetColors(), S_OK);
        ASSERT_EQ(renderer.SetTarget(surface.colour.data(), surface.alpha.data(), 80, 60), S_OK);
        ASSERT_EQ(renderer.DrawText(CFGRect{10, 5, 69, 54}, 1, CFGPoint{}, false, u"H", false, nullptr), S_OK);
        // Full coverage over black leaves 255 x alpha >> 8: alpha 64 gives 16320 >> 8 = 63, and
        // alpha 128 gives 32640 >> 8 = 127.
        EXPECT_EQ(FullInkValue(surface, face, row.left, row.top), (255 * static_cast<int>(row.alpha / 255.0 * 255)) >> 8);

        CFGRect out;
        // The newline makes two lines, and the return value is that line count.
        EXPECT_EQ(renderer.MeasureText(CFGRect{10, 5, 69, 54}, u"H\nH", false, false, &out), 2);
        const int width = face.advance(face.glyphOf('H'));
        // The measured extent does not include the rectangle's left edge of 10, and right is the
        // last column, one less than the advance.
        EXPECT_EQ(out.right, width - 1);
        // The kinds differ by one here: with a line height of 24, kind 1 would report 47 and kind
        // 0 would report 48.
        EXPECT_EQ(out.bottom, row.kind == 1 ? 2 * face.lineHeight() - 1 : 2 * face.lineHeight());
    }
    FGGraphics::CGfFontCache::releaseInstance();
}
