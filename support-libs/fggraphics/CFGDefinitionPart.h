// One piece of a border, slider or cursor: a colour buffer and tint mask from
// its image file, a cut-out mask (one bit per pixel) and transparency from its
// alpha file, and the pixel size all four share. Buffers are FGUtility
// buffers, owned by the piece.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

enum class EFGPieceBuffer : std::int32_t {
    Colour = 0,
    TintMask = 1,
    CutOutMask = 2,
    Transparency = 3,
};

class CFGDefinitionPart {
public:
    CFGDefinitionPart() = default;
    ~CFGDefinitionPart();
    CFGDefinitionPart(const CFGDefinitionPart&) = delete;
    CFGDefinitionPart& operator=(const CFGDefinitionPart&) = delete;

    // Loads the image file: colour buffer and tint mask, size = the image's,
    // or 0 × 0 when it cannot be loaded.
    void LoadImage(const std::string& imageFile);

    // Loads the alpha file (cut-out mask and transparency) and makes up what
    // the image did not give: a black colour buffer and a zero tint mask of
    // the alpha file's size, the piece then taking that size. When the alpha
    // file and the image differ in size, all four buffers are cut to the
    // top-left region both cover and the piece takes that size, so that drawing
    // never reads past a buffer.
    void LoadAlpha(const std::string& alphaFile);

    void Free() noexcept;

    // Hands out one buffer without copying, and the piece's size. Always 0.
    HRESULT GetBuffer(EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width, std::int32_t* height) const;
    std::int32_t Width() const noexcept { return m_width; }
    std::int32_t Height() const noexcept { return m_height; }

private:
    unsigned char* m_colour = nullptr;
    unsigned char* m_tintMask = nullptr;
    unsigned char* m_cutOutMask = nullptr;
    unsigned char* m_transparency = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
