/*
 * Wraps one FreeType library handle and one face at a fixed pixel size, for measuring and drawing
 * single-line text. Open prepares both and swaps them in only when everything has worked; until
 * then the other calls do nothing or give 0. Measuring and drawing walk the decoded characters and
 * add up advances in 1/64 pixel, rounding late so that errors do not pile up.
 */
#include "support-libs/fggraphics/CFGKitFont.h"

#include "platform/TextCodec.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

FT_Library AsLibrary(void* p) { return static_cast<FT_Library>(p); }
FT_Face AsFace(void* p) { return static_cast<FT_Face>(p); }

}  // namespace

CFGKitFont::~CFGKitFont()
{
    Close();
}

void CFGKitFont::Close() noexcept
{
    // The face goes first, because FT_Done_FreeType also destroys the faces of its library and a
    // later FT_Done_Face would touch freed memory.
    if (m_face)
        FT_Done_Face(AsFace(m_face));
    if (m_library)
        FT_Done_FreeType(AsLibrary(m_library));
    m_face = nullptr;
    m_library = nullptr;
    m_ascent = m_descent = 0;
}

HRESULT CFGKitFont::Open(const std::string& fontFile, std::int32_t pixelSize)
{
    if (fontFile.empty() || pixelSize < 1 || pixelSize > 1000)
        return E_INVALIDARG;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return E_FAIL;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return E_FILE_NOT_FOUND;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return E_FAIL;
    }
    // The old face is released only now that nothing more can fail, which is why the steps above
    // work on locals.
    Close();
    m_library = library;
    m_face = face;
    // Metrics are in 1/64 pixel and rounded up: an ascender of 725 gives 12. The descender is
    // negative below the baseline, so -181 becomes 181 and gives 3.
    m_ascent = static_cast<std::int32_t>((face->size->metrics.ascender + 63) >> 6);
    m_descent = static_cast<std::int32_t>((-face->size->metrics.descender + 63) >> 6);
    return S_OK;
}

std::int32_t CFGKitFont::MeasureText(const std::string& text)
{
    if (!m_face)
        return 0;
    FT_Face face = AsFace(m_face);
    std::int64_t width = 0;
    for (char32_t c : TextCodec::Cp1252ToUtf32(text)) {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
            continue;
        width += face->glyph->advance.x;
    }
    // Rounds the sum once: three advances of 464 (7.25 pixels) make 1392 and give 22, where
    // rounding each would give 21.
    return static_cast<std::int32_t>((width + 32) >> 6);
}

void CFGKitFont::RenderText(const std::string& text, std::int32_t x, std::int32_t baseline,
                            const std::function<void(std::int32_t, std::int32_t, std::uint8_t)>& plot)
{
    if (!m_face)
        return;
    FT_Face face = AsFace(m_face);
    std::int64_t pen = static_cast<std::int64_t>(x) << 6;
    for (char32_t c : TextCodec::Cp1252ToUtf32(text)) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // A glyph with another bitmap format is not drawn but still moves the pen.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const std::int32_t left = static_cast<std::int32_t>((pen + 32) >> 6) + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline while y grows downwards: baseline 20 and
            // top 9 start at row 11.
            const std::int32_t top = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                // Rows are pitch bytes apart, which can differ from the width and can be negative,
                // hence the signed arithmetic.
                const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    if (line[col] != 0)
                        plot(left + static_cast<std::int32_t>(col), top + static_cast<std::int32_t>(row), line[col]);
                }
            }
        }
        pen += slot->advance.x;
    }
}
