// Reads bytes and texts the controller-protocol fuzz targets are handed, so
// that a read past what a message holds meets the address sanitizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace HCLPFuzzTouch {

inline volatile std::uint32_t g_sink = 0;

inline void Touch(const void* bytes, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += p[i];
    g_sink = g_sink + sum;
}

inline void Touch(const std::string& text) { Touch(text.data(), text.size()); }

}  // namespace HCLPFuzzTouch
