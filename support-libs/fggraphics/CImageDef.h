// One decoded image file: colour buffer and, when the file has an alpha
// channel, an alpha plane (layouts of FGUtility.h). Made and owned by the
// image cache; loads its pixels on first use.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class CImageDef {
public:
    explicit CImageDef(const std::string& fileName);
    ~CImageDef();
    CImageDef(const CImageDef&) = delete;
    CImageDef& operator=(const CImageDef&) = delete;

    // E_FAIL for an empty file name or a file that cannot be loaded.
    HRESULT Load();
    bool IsLoaded() const noexcept { return m_loaded != 0; }

    // width × height × 4 with an alpha plane, × 3 without; 0 when not loaded.
    std::int32_t GetByteSize() const noexcept;

    // Hands out the buffers (still owned by the image) and the size, loading
    // first when needed. E_INVALIDARG for a null colour or alpha out pointer;
    // a load failure is returned with nothing given out.
    HRESULT GetPixels(unsigned char** colour, unsigned char** alpha, std::int32_t* width, std::int32_t* height);

    std::string GetFileName() const { return m_fileName; }

    // A number of this load of the pixels, never given to another load of
    // any image of the process: pixels kept from a drawing are still the
    // image's while both its address and this number are the same.
    std::uint64_t LoadSerial() const noexcept { return m_loadSerial; }

private:
    void FreeBuffers() noexcept;

    std::string m_fileName;
    std::int32_t m_loaded = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    unsigned char* m_colour = nullptr;
    unsigned char* m_alpha = nullptr;
    std::uint64_t m_loadSerial = 0;
};
