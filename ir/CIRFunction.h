// One key of a remote control: its name, its number (the channel its code
// set stores it under) and its timing patterns, with the IRL records that
// hold it (one record per pattern).
#pragma once

#include "ir/CIRPattern.h"

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CommLink {
class CReader;
class CWriter;
}  // namespace CommLink

namespace IR {

struct SImage;

class CIRFunction {
public:
    // The IRL record: the name field and the fixed part before the times.
    static constexpr std::uint32_t kNameFieldSize = 21;
    static constexpr std::uint32_t kRecordHeaderSize = 35;

    using PatternList = std::pmr::vector<CIRPattern>;

    CIRFunction() = default;
    // The name and the pattern list kept in the memory given; a copy keeps
    // its own on the heap.
    explicit CIRFunction(std::pmr::memory_resource* memory) : m_name(memory), m_patterns(memory) {}
    CIRFunction(const CIRFunction&) = default;
    CIRFunction(CIRFunction&&) noexcept = default;
    // Copies the name and the number; the patterns only when the source has
    // any (a source without patterns leaves the target's as they are).
    CIRFunction& operator=(const CIRFunction& other);
    virtual ~CIRFunction() = default;

    std::uint16_t GetNumber() const { return m_number; }
    void SetNumber(std::uint16_t number) { m_number = number; }
    std::string GetName() const { return std::string(m_name); }
    // The name where it is kept, without a copy.
    std::string_view GetNameView() const { return m_name; }
    void SetName(std::string_view name) { m_name.assign(name); }

    void AddPattern(const CIRPattern& pattern) { m_patterns.push_back(pattern); }
    void AddPattern(CIRPattern&& pattern)
    {
        if (m_patterns.capacity() == 0) m_patterns.reserve(4);  // most functions hold a few
        m_patterns.push_back(std::move(pattern));
    }
    // The bytes its IRL records take.
    std::uint32_t GetRecordSize() const;
    const PatternList& Patterns() const { return m_patterns; }
    PatternList::const_iterator begin() const { return m_patterns.begin(); }
    PatternList::const_iterator end() const { return m_patterns.end(); }
    std::size_t GetPatternCount() const { return m_patterns.size(); }

    // Empty name, number 0, no patterns.
    void Clear();

    // The function's IRL records from the reader's position; false on a
    // record cut short, keeping the patterns read before it.
    bool Read(CommLink::CReader& reader);
    // One IRL record per pattern; false for a function without patterns.
    bool Write(CommLink::CWriter& writer) const;
    // The records appended to an image being laid out, each field marked
    // with the channel given; false (nothing appended) without patterns.
    bool AppendRecords(SImage& image, int channel) const;
    // The same records written into the image's room from offset `at` on,
    // which must hold GetRecordSize() bytes; the offset behind them.
    std::size_t PutRecords(SImage& image, std::size_t at, int channel) const;
    // The name as its record field holds it: cut to 20 bytes, padded with
    // zero bytes.
    static void MakeNameField(std::string_view name, char (&field)[kNameFieldSize]);
    // A record's fixed part (kRecordHeaderSize bytes) written at out, for
    // a pattern of the time count and fields given.
    static void PutRecordHeader(std::uint8_t* out, const char (&nameField)[kNameFieldSize], std::uint16_t number,
                                std::uint32_t timeCount, std::uint16_t repeatStart, std::uint16_t repeatEnd,
                                std::uint16_t carrierFrequency, std::uint16_t repeatCount, std::uint16_t patternCount);
    // One pattern's record written at out, which must hold
    // kRecordHeaderSize plus the pattern's bytes; the bytes written.
    static std::size_t PutRecord(std::uint8_t* out, const char (&nameField)[kNameFieldSize], std::uint16_t number,
                                 const CIRPattern& pattern, std::uint16_t patternCount);

    // The bytes the function occupies in an IR device, compressed patterns
    // counted as table and index bytes where they compress.
    bool GetDataSize(bool compressed, std::uint32_t& size) const;
    // 2 bytes per time over all patterns.
    std::uint32_t GetPatternBytes() const;
    // The pattern bytes plus the name's length plus 2.
    std::uint32_t GetSize() const;

private:
    std::pmr::string m_name;
    std::uint16_t m_number = 0;
    PatternList m_patterns;
};

}  // namespace IR
