#include "ir/CIRPattern.h"

#include "comm/clTrace.h"

namespace IR {

void CIRPattern::SetTimes(const void* bytes, std::uint32_t byteCount)
{
    m_times.clear();
    const std::uint32_t count = (byteCount % 65536u) / 2u;
    if (!bytes) return;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    m_times.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        m_times.push_back(static_cast<std::uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
}

void CIRPattern::Clear()
{
    m_repeatStart = 0;
    m_repeatEnd = 0;
    m_carrierFrequency = 0;
    m_repeatCount = 0;
    m_times.clear();
}

std::uint16_t CIRPattern::FindTimeIndex(std::uint16_t value, const std::uint16_t* table, std::uint32_t n)
{
    if (!table) return 0xFFFF;
    for (std::uint32_t i = 0; i < n; ++i)
        if (table[i] == value) return static_cast<std::uint16_t>(i);
    return 0xFFFF;
}

bool CIRPattern::Compress(std::vector<std::uint8_t>& output, std::uint8_t* flags) const
{
    output.clear();
    if (flags) *flags = 0;

    // Unique times in order of first appearance; every new time counts, the
    // first 16 are kept.
    std::uint16_t table[kMaxUniqueTimes];
    std::uint32_t kept = 0;
    std::uint32_t unique = 0;
    for (const std::uint16_t time : m_times) {
        if (FindTimeIndex(time, table, kept) != 0xFFFF) continue;
        if (kept < kMaxUniqueTimes) {
            table[kept++] = time;
            ++unique;
        } else {
            ++unique;
            break;  // one more than the table holds is enough to fail
        }
    }
    if (unique > kMaxUniqueTimes) return false;

    std::uint8_t outFlags = kCompressedFlag;
    output.reserve(1 + 2 * kept + (m_times.size() + 1) / 2);
    output.push_back(static_cast<std::uint8_t>(kept));
    for (std::uint32_t i = 0; i < kept; ++i) {
        output.push_back(static_cast<std::uint8_t>(table[i] >> 8));
        output.push_back(static_cast<std::uint8_t>(table[i] & 0xFF));
    }

    constexpr std::uint16_t kNonePending = 0xF0F0;
    std::uint16_t pending = kNonePending;
    const std::size_t count = m_times.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t index = FindTimeIndex(m_times[i], table, kept);
        if (pending == kNonePending) {
            if (i + 1 == count) {
                output.push_back(static_cast<std::uint8_t>(index << 4));
                outFlags |= kOddCountFlag;
            } else {
                pending = index;
            }
        } else {
            output.push_back(static_cast<std::uint8_t>((pending << 4) + (index & 0x0F)));
            pending = kNonePending;
        }
    }
    if (flags) *flags = outFlags;
    return true;
}

bool CIRPattern::Decompress(const std::vector<std::uint16_t>& uniqueTimes, std::uint8_t flags,
                            const std::vector<std::uint8_t>& indexBytes)
{
    if (uniqueTimes.empty()) {
        clTrace("No unique times specified. Cannot decompress!\n");
        return false;
    }
    if (indexBytes.empty()) {
        clTrace("No compressed bytes specified. Cannot decompress!\n");
        return false;
    }
    const std::size_t entries = uniqueTimes.size();
    std::vector<std::uint16_t> times;
    times.reserve(indexBytes.size() * 2);
    for (std::size_t i = 0; i < indexBytes.size(); ++i) {
        const unsigned high = indexBytes[i] >> 4;
        const unsigned low = indexBytes[i] & 0x0F;
        const bool lastOfOdd = i + 1 == indexBytes.size() && flags == (kCompressedFlag | kOddCountFlag);
        // An index past the table names no time: the stream is damaged.
        if (high >= entries || (!lastOfOdd && low >= entries)) {
            clTrace("Index byte %zu names no unique time (%zu known). Cannot decompress!\n", i, entries);
            return false;
        }
        times.push_back(uniqueTimes[high]);
        if (!lastOfOdd) times.push_back(uniqueTimes[low]);
    }
    m_times = std::move(times);
    return true;
}

}  // namespace IR
