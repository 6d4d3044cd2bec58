// Test helper: writes a surface of the kit, or the pixels a page view put on
// a memory device, to a PNG file with the imaging layer's encoder, so that a
// failing pixel test leaves its picture for inspection.
#pragma once

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CPngCodec.h"
#include "support-libs/fggraphics/CFGDevice.h"
#include "support-libs/fggraphics/CFGSurface.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace PageSnapshot {

// A device that keeps what it receives as a 24-bit picture (blue, green, red).
class MemoryDevice : public CFGDevice {
public:
    MemoryDevice(std::int32_t width, std::int32_t height)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 3, 0)
    {
    }
    void PutPixels(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const std::uint8_t* src,
                   std::size_t stride) override
    {
        ++calls;
        for (std::int32_t row = 0; row < h; ++row)
            for (std::int32_t col = 0; col < w; ++col) {
                const std::int32_t dx = x + col, dy = y + row;
                if (dx < 0 || dy < 0 || dx >= width || dy >= height)
                    continue;
                std::memcpy(&pixels[(static_cast<std::size_t>(dy) * width + dx) * 3],
                            src + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(col) * 3, 3);
            }
    }
    // 0x00RRGGBB.
    std::uint32_t At(std::int32_t x, std::int32_t y) const
    {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
        return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
    std::int32_t width, height;
    std::vector<std::uint8_t> pixels;
    int calls = 0;
};

// Writes width x height blue-green-red pixels (top row first, rows 'stride'
// bytes apart) as a PNG file; false when it cannot.
inline bool WritePng(const std::string& path, std::int32_t width, std::int32_t height, const std::uint8_t* bgr,
                     std::size_t stride)
{
    CImageBitmap bitmap;
    if (FAILED(bitmap.Create(width, height, 24)))
        return false;
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(bitmap.Row(y), bgr + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width) * 3);
    std::vector<std::uint8_t> encoded;
    if (FAILED(CPngCodec::Encode(bitmap, encoded)))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    return static_cast<bool>(out);
}

// The folder failing tests save their pictures in (the test's working folder).
inline std::string SnapshotPath(const std::string& name)
{
    return (std::filesystem::current_path() / (name + ".png")).string();
}

inline bool WriteSurface(std::int32_t handle, const std::string& path)
{
    CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(handle);
    if (surface == nullptr)
        return false;
    return WritePng(path, surface->Width(), surface->Height(), surface->PixelAt(0, 0), surface->Stride());
}

inline bool WriteDevice(const MemoryDevice& device, const std::string& path)
{
    return WritePng(path, device.width, device.height, device.pixels.data(), static_cast<std::size_t>(device.width) * 3);
}

}  // namespace PageSnapshot
