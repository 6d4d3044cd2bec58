// Fuzz target for the font engine: the input is written to a private file
// (the engine opens faces by path), opened as a face, and a few glyphs are
// measured, rendered with and without a text effect, and kerned. Nothing
// may crash, hang or read outside a buffer; a damaged font is refused by
// openFace or yields no glyph.
//
// FontFuzzOneInput is also driven by the fggraphics tests over mutated
// fonts, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "support-libs/fggraphics/GfEffectDefinition.h"
#include "support-libs/fggraphics/GfFontEngine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string g_folder;

void RemoveFolder()
{
    std::error_code ec;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
}

// A file in a folder of our own (mkdtemp: 0700, fresh name), removed at exit.
const std::string& InputPath()
{
    static const std::string path = [] {
        std::string base = std::filesystem::temp_directory_path().string() + "/rvl-fontfuzz-XXXXXX";
        std::vector<char> templ(base.begin(), base.end());
        templ.push_back('\0');
        if (::mkdtemp(templ.data()) == nullptr) std::abort();
        g_folder = templ.data();
        std::atexit(RemoveFolder);
        return g_folder + "/input.ttf";
    }();
    return path;
}

// A glow of three by three pixels, cut out under the glyph.
class FuzzGlow : public GfEffectDefinition {
public:
    HRESULT GetNumber(VARIANT* out, long) const override { return Put(out, 9); }
    HRESULT GetStartX(VARIANT* out, long) const override { return Put(out, 2); }
    HRESULT GetStartY(VARIANT* out, long) const override { return Put(out, 2); }
    HRESULT GetWidth(VARIANT* out, long) const override { return Put(out, 3); }
    HRESULT GetHeight(VARIANT* out, long) const override { return Put(out, 3); }
    HRESULT GetIsCutout(VARIANT* out, long) const override
    {
        if (!out) return 1;
        *out = VARIANT::Bool(true);
        return S_OK;
    }
    const std::uint8_t* GetPixelMap() const override { return kMap; }

private:
    static HRESULT Put(VARIANT* out, int value)
    {
        if (!out) return 1;
        *out = VARIANT::I2(static_cast<std::int16_t>(value));
        return S_OK;
    }
    static constexpr std::uint8_t kMap[9] = {64, 128, 64, 128, 255, 128, 64, 128, 64};
};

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
    const std::string& path = InputPath();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    if (size != 0) std::fwrite(data, 1, size, out);
    std::fclose(out);

    // A fresh engine each time: the face table keeps faces by name.
    GfFontEngine engine;
    if (!engine.isReady()) return 0;
    GfFaceRecord* face = engine.openFace("fuzz", path, 0);
    if (!face) return 0;

    static const FuzzGlow glow;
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
    return rendered;
}

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FontFuzzOneInput(data, size);
    return 0;
}
#endif
