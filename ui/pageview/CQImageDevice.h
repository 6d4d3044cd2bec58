// A device of the rendering engine that writes its blue-green-red rows into
// a 24-bit QImage (RGB888) or a 32-bit one (RGB32), clipped to the picture.
#pragma once

#include "support-libs/fggraphics/CFGDevice.h"

#include <QImage>

class CQImageDevice : public CFGDevice {
public:
    explicit CQImageDevice(QImage& image) : m_image(image) {}
    void PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                   std::size_t stride) override;

private:
    QImage& m_image;
};
