// The renderer's blue-green-red rows written into a 24-bit and a 32-bit
// picture: the same colours in both, the part outside the picture left out,
// the pixels around the block untouched.
#include "ui/pageview/CQImageDevice.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(QImageDevice, WritesTheSameColoursInto24And32BitPicturesClippedToThePicture)
{
    // A block of rows with 2 bytes of padding each, placed one column left
    // of and one row below the top-left corner of a picture one column wider
    // than the block: narrow, and wide enough for the rows to be written
    // several pixels at a time with an odd number left over.
    for (const int kW : {4, 23}) {
        SCOPED_TRACE(kW);
        constexpr int kH = 3;
        const std::size_t kStride = static_cast<std::size_t>(kW) * 3 + 2;
        std::vector<std::uint8_t> rows(kStride * kH, 0xEE);
        const auto colour = [](int x, int y) {
            return qRgb((10 + 40 * x) % 256, 20 + 60 * y, (200 + 7 * x + 20 * y) % 256);
        };
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::uint8_t* p = rows.data() + y * kStride + x * 3;
                p[0] = static_cast<std::uint8_t>(qBlue(colour(x, y)));
                p[1] = static_cast<std::uint8_t>(qGreen(colour(x, y)));
                p[2] = static_cast<std::uint8_t>(qRed(colour(x, y)));
            }
        const QRgb ground = qRgb(1, 2, 3);
        for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32}) {
            SCOPED_TRACE(format);
            QImage image(kW + 1, 3, format);
            image.fill(ground);
            CQImageDevice device(image);
            device.PutPixels(-1, 1, kW, kH, rows.data(), kStride);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    SCOPED_TRACE(testing::Message() << x << "," << y);
                    // Picture (x, y) shows block (x + 1, y - 1) where that exists.
                    const int bx = x + 1, by = y - 1;
                    const bool covered = bx < kW && by >= 0 && by < kH;
                    EXPECT_EQ(image.pixel(x, y), covered ? colour(bx, by) : ground);
                }
        }
    }
}

}  // namespace
