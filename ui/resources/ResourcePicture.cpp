/*
 * Decodes an image file through the imaging layer and copies its pixels into a QImage, giving a
 * null image on failure.
 */
#include "ui/resources/ResourcePicture.h"

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

namespace ResourcePicture {

QImage Load(const std::string& path)
{
    CImageBitmap bitmap;
    if (CImagingLibrary::LoadFile(path, bitmap) != S_OK) return {};
    return FromBitmap(bitmap);
}

QImage FromBitmap(const CImageBitmap& source)
{
    if (source.IsEmpty()) return {};
    CImageBitmap bitmap = source;
    const bool alpha = bitmap.BitsPerPixel() == 32;
    // After this step a pixel takes 3 or 4 bytes, the two layouts the loop below can read.
    if (!alpha && bitmap.BitsPerPixel() != 24 && CImagingLibrary::ConvertTo24(bitmap) != S_OK) return {};
    QImage picture(bitmap.Width(), bitmap.Height(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull()) return {};
    const int bytes = bitmap.BitsPerPixel() / 8;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* from = bitmap.Row(y);
        QRgb* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint8_t* p = from + x * bytes;
            // Source bytes run blue, green, red, alpha; a 24-bit pixel gets 255, fully opaque.
            to[x] = qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
        }
    }
    return picture;
}

}  // namespace ResourcePicture
