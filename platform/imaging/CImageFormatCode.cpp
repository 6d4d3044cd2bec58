/*
 * Maps stored format numbers to the enum and back through plain switches. The two directions are
 * not inverses: 21 reads as Jpeg but is written back as 10, and Gif becomes 0, which reads as
 * Unknown.
 */
#include "platform/imaging/CImageFormatCode.h"

EImageFileFormat CImageFormatCode::ToFormat(std::int32_t code) noexcept
{
    switch (code) {
    case 75:
        return EImageFileFormat::Png;
    case 10:
    case 21:
    case 23:
    case 98:
    case 101:
        return EImageFileFormat::Jpeg;
    case 6:
    case 84:
        return EImageFileFormat::Bmp;
    default:
        return EImageFileFormat::Unknown;
    }
}

std::int32_t CImageFormatCode::ToCode(EImageFileFormat format) noexcept
{
    switch (format) {
    case EImageFileFormat::Png:
        return 75;
    case EImageFileFormat::Jpeg:
        return 10;
    case EImageFileFormat::Bmp:
        return 6;
    default:
        return 0;
    }
}

const char* CImageFormatCode::Extension(EImageFileFormat format) noexcept
{
    switch (format) {
    case EImageFileFormat::Png:
        return ".png";
    case EImageFileFormat::Jpeg:
        return ".jpg";
    case EImageFileFormat::Gif:
        return ".gif";
    case EImageFileFormat::Bmp:
        return ".bmp";
    default:
        // An empty string, not null, so the result can be appended without a test.
        return "";
    }
}
