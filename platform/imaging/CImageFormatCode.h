// Image file formats as the program knows them, and the numeric format codes
// kept in stored settings and compared by older code (page export "FileFormat",
// the format check of fetched dynamic images). Callers work with
// EImageFileFormat; the stored numbers are only translated here.
#pragma once

#include <cstdint>

enum class EImageFileFormat : std::int32_t {
    Unknown = 0,
    Png,
    Jpeg,
    Gif,
    Bmp,
};

class CImageFormatCode {
public:
    // Stored codes: 75 PNG; 10, 21, 23, 98 and 101 JPEG variants; 6 and 84 BMP.
    // Any other code is Unknown.
    static EImageFileFormat ToFormat(std::int32_t code) noexcept;

    // The code stored for a format: 75 PNG, 10 JPEG, 6 BMP; 0 for formats
    // that have no stored code (GIF, Unknown).
    static std::int32_t ToCode(EImageFileFormat format) noexcept;

    // File extension written for a format (".png", ".jpg", ".gif", ".bmp";
    // empty for Unknown).
    static const char* Extension(EImageFileFormat format) noexcept;
};
