/*
 * Fills the pixel buffers of one piece in two steps and keeps them at one common size. LoadImage
 * brings colour and tint mask; LoadAlpha then brings cut-out mask and transparency, reconciles the
 * sizes and fills gaps. The order matters, because LoadImage starts by freeing all four buffers.
 * After LoadAlpha the piece either has a colour buffer, a tint mask and a positive size, or it is
 * empty again.
 */
#include "support-libs/fggraphics/CFGDefinitionPart.h"

#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>

CFGDefinitionPart::~CFGDefinitionPart()
{
    Free();
}

void CFGDefinitionPart::Free() noexcept
{
    FreeImageBuffer(&m_colour);
    FreeImageBuffer(&m_tintMask);
    FreeImageBuffer(&m_cutOutMask);
    FreeImageBuffer(&m_transparency);
    m_width = m_height = 0;
}

void CFGDefinitionPart::LoadImage(const std::string& imageFile)
{
    Free();
    int width = 0;
    int height = 0;
    // A success code without a colour buffer counts as a failure too; Free then also releases a
    // tint mask that may have been filled.
    if (FAILED(LoadImageFileToBuffer(imageFile, &m_colour, &m_tintMask, &width, &height)) || m_colour == nullptr) {
        Free();
        return;
    }
    m_width = width;
    m_height = height;
}

namespace {

// Replaces *buffer by its top-left width × height region (rows counted from the
// picture's top, as the files are drawn). A failed copy leaves null.
void CropBuffer(unsigned char** buffer, int bufferWidth, int bufferHeight, int width, int height,
                int bitsPerPixel)
{
    if (*buffer == nullptr || (bufferWidth == width && bufferHeight == height))
        return;
    unsigned char* region = nullptr;
    CopyImageRect(&region, *buffer, 0, 0, bufferWidth, bufferHeight, width, height, bitsPerPixel);
    FreeImageBuffer(buffer);
    *buffer = region;
}

}  // namespace

void CFGDefinitionPart::LoadAlpha(const std::string& alphaFile)
{
    FreeImageBuffer(&m_cutOutMask);
    FreeImageBuffer(&m_transparency);
    int alphaWidth = 0;
    int alphaHeight = 0;
    if (FAILED(LoadMaskFileToBuffer(alphaFile, &m_cutOutMask, &m_transparency, &alphaWidth, &alphaHeight))) {
        FreeImageBuffer(&m_cutOutMask);
        FreeImageBuffer(&m_transparency);
        alphaWidth = alphaHeight = 0;
    }
    const bool alphaGiven = m_cutOutMask != nullptr;
    if (m_colour != nullptr && alphaGiven && (alphaWidth != m_width || alphaHeight != m_height)) {
        // Image and alpha file disagree in size: every buffer of the piece is
        // cut to the region both cover, so that drawing at the piece's size
        // reads inside each of them.
        const int width = std::min(m_width, alphaWidth);
        // An image of 40 × 30 with an alpha file of 32 × 36 gives 32 × 30, which is smaller than
        // either file.
        const int height = std::min(m_height, alphaHeight);
        CropBuffer(&m_colour, m_width, m_height, width, height, 24);
        CropBuffer(&m_tintMask, m_width, m_height, width, height, 8);
        CropBuffer(&m_cutOutMask, alphaWidth, alphaHeight, width, height, 1);
        CropBuffer(&m_transparency, alphaWidth, alphaHeight, width, height, 8);
        // Only these two are required after the cut. A tint mask that is null here is made anew
        // from zeros below, and transparency may stay null.
        if (m_colour == nullptr || m_cutOutMask == nullptr) {
            Free();
            return;
        }
        // Both pairs are set together, so that a tint mask allocated below gets the cut size and
        // not the alpha file's.
        m_width = alphaWidth = width;
        m_height = alphaHeight = height;
    }
    if (m_colour == nullptr) {
        AllocImageBuffer(&m_colour, alphaWidth, alphaHeight, 24, 0);
        m_width = alphaWidth;
        m_height = alphaHeight;
    }
    if (m_tintMask == nullptr) {
        AllocImageBuffer(&m_tintMask, alphaWidth, alphaHeight, 8, 0);
        m_width = alphaWidth;
        m_height = alphaHeight;
    }
    if (m_width <= 0 || m_height <= 0 || m_colour == nullptr || m_tintMask == nullptr)
        Free();
}

HRESULT CFGDefinitionPart::GetBuffer(EFGPieceBuffer kind, unsigned char** buffer, std::int32_t* width,
                                      std::int32_t* height) const
{
    // The pointer handed out still belongs to the piece, so a caller must not free it or use it
    // after the next LoadImage, LoadAlpha or Free. Null out-parameters are skipped.
    if (buffer) {
        switch (kind) {
        case EFGPieceBuffer::Colour: *buffer = m_colour; break;
        case EFGPieceBuffer::TintMask: *buffer = m_tintMask; break;
        case EFGPieceBuffer::CutOutMask: *buffer = m_cutOutMask; break;
        case EFGPieceBuffer::Transparency: *buffer = m_transparency; break;
        default: *buffer = nullptr; break;
        }
    }
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    return S_OK;
}
