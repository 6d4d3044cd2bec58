/*
 * Loads one image file into buffers that the object owns and frees. Load drops the old pixels
 * before reading, and a failure after that leaves the image empty and unloaded. Pointers from
 * GetPixels therefore last only until the next Load or the object's end.
 */
#include "support-libs/fggraphics/CImageDef.h"

#include "support-libs/fggraphics/FGUtility.h"

#include <atomic>

CImageDef::CImageDef(const std::string& fileName) : m_fileName(fileName) {}

CImageDef::~CImageDef()
{
    FreeBuffers();
}

void CImageDef::FreeBuffers() noexcept
{
    FreeImageBuffer(&m_colour);
    FreeImageBuffer(&m_alpha);
    m_width = m_height = 0;
    m_loaded = 0;
}

HRESULT CImageDef::Load()
{
    if (m_fileName.empty())
        return E_FAIL;
    FreeBuffers();
    int width = 0;
    int height = 0;
    const HRESULT hr = LoadImageFileToBuffer(m_fileName, &m_colour, &m_alpha, &width, &height);
    if (FAILED(hr)) {
        FreeBuffers();
        return hr;
    }
    if (m_colour == nullptr) {
        FreeBuffers();
        return E_FAIL;
    }
    m_width = width;
    m_height = height;
    m_loaded = 1;
    // Shared by all images and atomic, so loads on different threads cannot draw the same number.
    // The first is 1, which leaves 0 for an image never loaded.
    static std::atomic<std::uint64_t> loads{0};
    m_loadSerial = ++loads;
    return S_OK;
}

std::int32_t CImageDef::GetByteSize() const noexcept
{
    if (!m_loaded)
        return 0;
    // 100 × 50 pixels count as 20,000 bytes with alpha and 15,000 without.
    return m_width * m_height * (m_alpha ? 4 : 3);
}

HRESULT CImageDef::GetPixels(unsigned char** colour, unsigned char** alpha, std::int32_t* width,
                             std::int32_t* height)
{
    if (colour == nullptr || alpha == nullptr)
        return E_INVALIDARG;
    if (!m_loaded) {
        const HRESULT hr = Load();
        if (FAILED(hr))
            return hr;
    }
    *colour = m_colour;
    *alpha = m_alpha;
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    return S_OK;
}
