// Fuzz target for the font engine: the input is written to a private file
// (the engine opens faces by path), opened as a face, and a few glyphs are
// measured, rendered with and without a text effect, and kerned; then the
// font is laid out and drawn by both text drawers. Nothing
// may crash, hang or read outside a buffer; a damaged font is refused by
// openFace or yields no glyph.
//
// FontFuzzOneInput is also driven by the fggraphics tests over mutated
// fonts, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "fuzz/FuzzInputFile.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/GfFontEngine.h"
#include "support-libs/fggraphics/GfText.h"
#include "support-libs/fggraphics/GfTextOrig.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reads every byte of a glyph, so that a record claiming more than it holds
// shows up under the address sanitiser.
unsigned Touch(const GfGlyph* glyph)
{
    if (!glyph) return 0;
    unsigned sum = static_cast<unsigned>(glyph->advance);
    if (glyph->bitmap)
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(glyph->rows) * glyph->pitch; ++i) sum += glyph->bitmap[i];
    if (glyph->effectMask && glyph->effectMask->buffer)
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(glyph->effectMask->rows) * glyph->effectMask->pitch; ++i)
            sum += glyph->effectMask->buffer[i];
    return sum;
}

}  // namespace

// Answers the number of glyphs rendered with a bitmap (for the tests).
extern "C" int FontFuzzOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzInputFile input("rvl-fontfuzz", "input.ttf");
    if (!input.Write(data, size)) return 0;
    const std::string& path = input.Path();

    // A fresh engine each time: the face table keeps faces by name.
    GfFontEngine engine;
    if (!engine.isReady()) return 0;
    GfFaceRecord* face = engine.openFace("fuzz", path, 0);
    if (!face) return 0;

    // A glow of three by three pixels, cut out under the glyph.
    static const FontTest::FakeEffectDefinition glow(9, 2, 2, 3, 3, true, {64, 128, 64, 128, 255, 128, 64, 128, 64});
    std::vector<std::uint16_t> characters = {'A', 'g', ' ', 0x00E9, 0x20AC};
    if (size >= 2) characters.push_back(static_cast<std::uint16_t>(data[size - 2] << 8 | data[size - 1]));
    volatile unsigned sink = 0;
    int rendered = 0;
    for (std::int32_t fontSize : {11, 40}) {
        if (const GfSizeMetrics* metrics = engine.getSizeMetrics(face, fontSize)) sink = sink + metrics->lineHeight;
        for (std::uint16_t character : characters) {
            for (const GfEffectDefinition* effect : {static_cast<const GfEffectDefinition*>(nullptr),
                                                     static_cast<const GfEffectDefinition*>(&glow)}) {
                const GfGlyph* glyph = engine.getFaceGlyph(face, character, fontSize, effect);
                if (glyph && glyph->bitmap) ++rendered;
                sink = sink + Touch(glyph);
            }
        }
        sink = sink + static_cast<unsigned>(engine.getKerning(face, 'A', 'V', fontSize));
    }

    // The same font laid out, shaped and drawn by both text drawers: its
    // tables reach the shaper, its glyphs both drawers' blends.
    static const std::u16string text = u"Ag\u20AC \u05E9\u05DC\n\u0645\u0631\u062D V";
    std::vector<std::uint8_t> colour(48 * 32 * 3, 0), alpha(48 * 32, 255);
    const GfTextTarget target{colour.data(), alpha.data(), 48, 32};
    {
        FGGraphics::CGfFontCache cache;  // its numbers and glyphs go with it
        for (std::int32_t fontSize : {11}) {
            GfFont* font = nullptr;
            if (cache.GetFont(path, fontSize, &font) != S_OK || !font) continue;
            GfText paragraph;
            paragraph.setFont(font, 0);
            paragraph.setTextColor(0xFFFFFFFF, 255);
            paragraph.setTarget(target);
            paragraph.draw(CFGRect{0, 0, 47, 31}, 0x11, 0, 0, true, text);
            CFGRect out{0, 0, -1, -1};
            sink = sink + static_cast<unsigned>(paragraph.measure(CFGRect{0, 0, 47, 31}, text, true, &out));
        }
    }
    GfTextOrig run;
    run.engine = &engine;
    run.face = face;
    run.sizeMetrics = engine.getSizeMetrics(face, 11);
    run.textColour = 0xFFFFFFFF;
    run.effectColour = 0xFFFF0000;
    run.effectDefinition = &glow;
    run.target = target;
    run.draw(CFGRect{0, 0, 47, 31}, 5, CFGPoint{}, true, text, false, nullptr);
    return rendered;
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FontFuzzOneInput(data, size);
    return 0;
}
#endif
