#include "ir/CIRPattern.h"

#include "comm/clTrace.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace IR {

void CIRPattern::SetTimes(const void* bytes, std::uint32_t byteCount)
{
    m_times.clear();
    const std::uint32_t count = (byteCount % 65536u) / 2u;
    if (!bytes) return;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    if constexpr (std::endian::native == std::endian::little) {
        // Little-endian in memory as in the buffer.
        m_times.resize(count);
        if (count > 0) std::memcpy(m_times.data(), in, 2u * count);
    } else {
        m_times.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            m_times.push_back(static_cast<std::uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    }
}

bool CIRPattern::Compress(std::vector<std::uint8_t>& output, std::uint8_t* flags) const
{
    output.clear();
    if (flags) *flags = 0;

    // One pass: the unique times are collected in order of first appearance
    // while the index nibbles go out behind room kept for the largest table;
    // a seventeenth unique time ends the compression.
    constexpr std::size_t kTableRoom = 1 + 2 * kMaxUniqueTimes;
    std::uint16_t table[kMaxUniqueTimes];
    std::uint32_t kept = 0;
    const std::size_t count = m_times.size();
    output.resize(kTableRoom + (count + 1) / 2);
    std::uint8_t* nibbles = output.data() + kTableRoom;
    const std::uint16_t* times = m_times.data();
    // The table index of a time, the time filed as a new one when it is not
    // there; false for a seventeenth unique time.
    const auto indexOf = [&](std::uint16_t time, std::uint32_t& index) {
        index = 0;
        while (index < kept && table[index] != time) ++index;
        if (index < kept) return true;
        if (kept == kMaxUniqueTimes) return false;
        table[kept++] = time;
        return true;
    };
    std::uint8_t outFlags = kCompressedFlag;
    std::size_t i = 0;
    for (; i + 1 < count; i += 2) {
        std::uint32_t high = 0, low = 0;
        if (!indexOf(times[i], high) || !indexOf(times[i + 1], low)) {
            output.clear();
            return false;
        }
        *nibbles++ = static_cast<std::uint8_t>((high << 4) | low);
    }
    if (i < count) {
        // The odd last time has a byte of its own, its low nibble unused.
        std::uint32_t high = 0;
        if (!indexOf(times[i], high)) {
            output.clear();
            return false;
        }
        *nibbles = static_cast<std::uint8_t>(high << 4);
        outFlags |= kOddCountFlag;
    }
    output[0] = static_cast<std::uint8_t>(kept);
    for (std::uint32_t i = 0; i < kept; ++i) {
        output[1 + 2 * i] = static_cast<std::uint8_t>(table[i] >> 8);
        output[2 + 2 * i] = static_cast<std::uint8_t>(table[i] & 0xFF);
    }
    const std::size_t tableEnd = 1 + 2 * kept;
    output.erase(output.begin() + static_cast<std::ptrdiff_t>(tableEnd),
                 output.begin() + static_cast<std::ptrdiff_t>(kTableRoom));
    if (flags) *flags = outFlags;
    return true;
}

bool CIRPattern::DecodeTimes(const std::uint16_t* uniqueTimes, std::size_t entries, std::uint8_t flags,
                             const std::uint8_t* indexBytes, std::size_t count, void* out)
{
    const bool odd = IsOddStream(flags);
    // The table widened to 32 bits, a nibble past its end naming a value no
    // 16-bit time has: one pass both looks the times up and finds such a
    // nibble, which means a damaged stream.
    constexpr std::uint32_t kNoTime = 0x10000;
    std::uint32_t table[kMaxUniqueTimes];
    const std::size_t known = entries < kMaxUniqueTimes ? entries : kMaxUniqueTimes;
    for (std::size_t i = 0; i < kMaxUniqueTimes; ++i) table[i] = kNoTime;
    for (std::size_t i = 0; i < known; ++i) table[i] = uniqueTimes[i];
    auto* to = static_cast<std::uint8_t*>(out);
    const auto put = [&to](std::uint32_t time) {
        const auto value = static_cast<std::uint16_t>(time);
        std::memcpy(to, &value, 2);
        to += 2;
    };
    // Two times per byte; the low nibble of an odd stream's last byte names
    // none.
    const std::uint8_t* in = indexBytes;
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t high = table[in[i] >> 4];
        const std::uint32_t low = table[in[i] & 0x0F];
        seen |= high | low;
        put(high);
        put(low);
    }
    const std::uint32_t last = table[in[count - 1] >> 4];
    seen |= last;
    put(last);
    if (!odd) {
        const std::uint32_t low = table[in[count - 1] & 0x0F];
        seen |= low;
        put(low);
    }
    return (seen & kNoTime) == 0;
}

bool CIRPattern::Decompress(const std::uint16_t* uniqueTimes, std::size_t entries, std::uint8_t flags,
                            const std::uint8_t* indexBytes, std::size_t count)
{
    if (!uniqueTimes || entries == 0) {
        clTrace("No unique times specified. Cannot decompress!\n");
        return false;
    }
    if (!indexBytes || count == 0) {
        clTrace("No compressed bytes specified. Cannot decompress!\n");
        return false;
    }
    const bool odd = IsOddStream(flags);
    // A pattern without times (as every pattern a file is read into starts)
    // takes them straight into its own room, emptied again on a failure; one
    // with times keeps them until all the new ones are there.
    const std::size_t total = DecodedCount(flags, count);
    const bool inPlace = m_times.empty();
    TimeList decoded(m_times.get_allocator());
    TimeList& times = inPlace ? m_times : decoded;
    times.resize(total);
    const std::uint8_t* in = indexBytes;
    if (!DecodeTimes(uniqueTimes, entries, flags, indexBytes, count, times.data())) {
        if (inPlace) m_times.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const bool lastOfOdd = odd && i + 1 == count;
            if ((in[i] >> 4) >= entries || (!lastOfOdd && (in[i] & 0x0F) >= entries)) {
                clTrace("Index byte %zu names no unique time (%zu known). Cannot decompress!\n", i, entries);
                break;
            }
        }
        return false;
    }
    if (!inPlace) m_times = std::move(decoded);
    return true;
}

}  // namespace IR
