// Fuzz target for the text drawers: the input is read as drawing settings
// followed by UTF-16 code units (lone surrogates, bidi controls, line ends
// and all), drawn and measured through the paragraph drawer and the
// glyph-run drawer in DejaVu Sans onto a small surface. Nothing may crash,
// hang or write outside the surface.
//
// Input: byte 0 justification flags, byte 1 the glyph-run code and switches
// (bit 4 wrap, bit 5 single line, bit 6 the absolute position off the
// surface), byte 2 the font size, bytes 3 and 4 the rectangle's width and
// height, then the text, two bytes a unit (little-endian).
//
// TextFuzzOneInput is also driven by the fggraphics tests without
// libFuzzer; LLVMFuzzerTestOneInput exists only in the libFuzzer build.
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfText.h"
#include "support-libs/fggraphics/GfTextOrig.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSurfaceWidth = 64;
constexpr int kSurfaceHeight = 48;

}  // namespace

// Answers the number of lines the paragraph drawer measured (for the tests).
extern "C" int TextFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) return 0;
    // A cache of its own each time: its numbers, and the glyphs filed
    // under them, go with it.
    FGGraphics::CGfFontCache cache;
    GfFontEngine* engine = GfFontEngine::getInstance();
    if (!engine) return 0;

    const std::int32_t flags = data[0];
    const std::int32_t code = data[1] & 0x0F;
    const bool wrap = (data[1] & 0x10) != 0, single = (data[1] & 0x20) != 0, far = (data[1] & 0x40) != 0;
    const std::int32_t fontSize = 1 + data[2] % 40;
    const CFGRect rect{-2, 3, -2 + data[3] - 1, 3 + data[4] - 1};
    std::u16string text;
    for (std::size_t i = 5; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    const CFGPoint position = far ? CFGPoint{-100000, 70000} : CFGPoint{data[3] % 20 - 5, data[4] % 20 - 5};

    std::vector<std::uint8_t> colour(kSurfaceWidth * kSurfaceHeight * 3, 0), alpha(kSurfaceWidth * kSurfaceHeight, 255);
    const GfTextTarget target{colour.data(), alpha.data(), kSurfaceWidth, kSurfaceHeight};

    int lines = 0;
    GfFont* font = nullptr;
    if (cache.GetFont(FontTest::kDejaVuSans, fontSize, &font) == S_OK && font) {
        GfText paragraph;
        paragraph.setFont(font, static_cast<std::uint8_t>(data[1] >> 4));
        paragraph.setTextColor(0xFFFFFFFF, 255);
        paragraph.setEffectColor(0xFFFF0000, 255);
        paragraph.setTarget(target);
        paragraph.draw(rect, flags, position.x, position.y, wrap, text, &position);
        CFGRect out{0, 0, -1, -1};
        lines = paragraph.measure(rect, text, wrap, &out);
        std::u16string line;
        paragraph.getLine(rect, text, wrap, data[0] % 4, line);
    }

    static const FontTest::FakeEffectDefinition glow(9, 2, 2, 3, 3, true, {64, 128, 64, 128, 255, 128, 64, 128, 64});
    GfTextOrig run;
    run.face = engine->openFace("DejaVu Sans", FontTest::kDejaVuSans, 0);
    run.sizeMetrics = run.face ? engine->getSizeMetrics(run.face, fontSize) : nullptr;
    run.textColour = 0xFFFFFFFF;
    run.effectColour = single ? 0xFF00FF00 : 0;
    run.effectDefinition = &glow;
    run.target = target;
    CFGRect bounds;
    run.draw(rect, code, position, wrap, text, single, &bounds, &position);
    run.measure(rect, text, wrap, single, &bounds);
    return lines;
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TextFuzzOneInput(data, size);
    return 0;
}
#endif
