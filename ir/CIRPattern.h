// One infrared timing pattern: 16-bit times with a carrier frequency and
// repeat information, and its compressed form (a table of at most 16 unique
// times and one 4-bit table index per time).
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

namespace IR {

class CIRPattern {
public:
    // Flag bits of a compressed stream.
    static constexpr std::uint8_t kCompressedFlag = 0x80;
    static constexpr std::uint8_t kOddCountFlag = 0x01;
    // The most unique times a compressed stream can index.
    static constexpr std::uint32_t kMaxUniqueTimes = 16;

    using TimeList = std::pmr::vector<std::uint16_t>;

    CIRPattern() = default;
    // The times kept in the memory given (the code set a conversion builds
    // keeps all of its patterns in one arena). A copy keeps its times on the
    // heap, whatever the source's memory.
    explicit CIRPattern(std::pmr::memory_resource* memory) : m_times(memory) {}
    CIRPattern(const CIRPattern&) = default;
    CIRPattern& operator=(const CIRPattern&) = default;
    CIRPattern(CIRPattern&&) noexcept = default;
    CIRPattern& operator=(CIRPattern&&) = default;
    virtual ~CIRPattern() = default;

    std::uint16_t GetRepeatStart() const { return m_repeatStart; }
    void SetRepeatStart(std::uint16_t value) { m_repeatStart = value; }
    std::uint16_t GetRepeatEnd() const { return m_repeatEnd; }
    void SetRepeatEnd(std::uint16_t value) { m_repeatEnd = value; }
    std::uint16_t GetCarrierFrequency() const { return m_carrierFrequency; }
    void SetCarrierFrequency(std::uint16_t value) { m_carrierFrequency = value; }
    std::uint16_t GetRepeatCount() const { return m_repeatCount; }
    void SetRepeatCount(std::uint16_t value) { m_repeatCount = value; }

    // The first of the times as one block, or null when there are none.
    const std::uint16_t* GetTimes() const { return m_times.empty() ? nullptr : m_times.data(); }
    const TimeList& Times() const { return m_times; }
    std::uint32_t GetTimeCount() const { return static_cast<std::uint32_t>(m_times.size()); }
    // 2 bytes per time.
    std::uint32_t GetByteSize() const { return 2u * GetTimeCount(); }

    // Replaces the times by the little-endian 16-bit values in the buffer:
    // (byteCount mod 65,536) / 2 of them; an odd last byte is ignored.
    void SetTimes(const void* bytes, std::uint32_t byteCount);
    void SetTimeValues(const std::vector<std::uint16_t>& times) { m_times.assign(times.begin(), times.end()); }

    // All four fields 0, no times.
    void Clear()
    {
        m_repeatStart = 0;
        m_repeatEnd = 0;
        m_carrierFrequency = 0;
        m_repeatCount = 0;
        m_times.clear();
    }

    // The compressed stream: K, the K unique times high byte first, then the
    // index nibbles two per byte. False (output empty, flags 0) when the
    // times hold more than 16 unique values.
    bool Compress(std::vector<std::uint8_t>& output, std::uint8_t* flags = nullptr) const;
    // Replaces the times by the table entries the index bytes name; the
    // flags 0x81 leave out the low nibble of the last byte. False, with the
    // times unchanged, without a table, without index bytes, or when an
    // index has no table entry.
    bool Decompress(const std::vector<std::uint16_t>& uniqueTimes, std::uint8_t flags,
                    const std::vector<std::uint8_t>& indexBytes)
    {
        return Decompress(uniqueTimes, flags, indexBytes.data(), indexBytes.size());
    }
    // The same over count index bytes in place.
    bool Decompress(const std::vector<std::uint16_t>& uniqueTimes, std::uint8_t flags,
                    const std::uint8_t* indexBytes, std::size_t count)
    {
        return Decompress(uniqueTimes.data(), uniqueTimes.size(), flags, indexBytes, count);
    }
    // The same over a table of `entries` unique times (only the first 16 of
    // which an index can name).
    bool Decompress(const std::uint16_t* uniqueTimes, std::size_t entries, std::uint8_t flags,
                    const std::uint8_t* indexBytes, std::size_t count);

    // Whether compressed flags say the last index byte holds one time only.
    static constexpr bool IsOddStream(std::uint8_t flags) { return flags == (kCompressedFlag | kOddCountFlag); }

    // The number of times count index bytes stand for under the flags.
    static std::size_t DecodedCount(std::uint8_t flags, std::size_t count)
    {
        return 2 * count - (IsOddStream(flags) ? 1 : 0);
    }
    // The times the count index bytes (count > 0) name, as 16-bit values in
    // machine order from out on (which need not be aligned); false, with out
    // partly written, when an index has no table entry.
    static bool DecodeTimes(const std::uint16_t* uniqueTimes, std::size_t entries, std::uint8_t flags,
                            const std::uint8_t* indexBytes, std::size_t count, void* out);

    // The position of the value among the first n table entries, or 0xFFFF.
    static std::uint16_t FindTimeIndex(std::uint16_t value, const std::uint16_t* table, std::uint32_t n)
    {
        if (!table) return 0xFFFF;
        for (std::uint32_t i = 0; i < n; ++i)
            if (table[i] == value) return static_cast<std::uint16_t>(i);
        return 0xFFFF;
    }

private:
    std::uint16_t m_repeatStart = 0;
    std::uint16_t m_repeatEnd = 0;
    std::uint16_t m_carrierFrequency = 0;
    std::uint16_t m_repeatCount = 0;
    TimeList m_times;
};

}  // namespace IR
