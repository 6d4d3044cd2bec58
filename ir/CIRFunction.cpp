#include "ir/CIRFunction.h"

#include "comm/clTrace.h"
#include "ir/IRStreamIO.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace IR {

CIRFunction& CIRFunction::operator=(const CIRFunction& other)
{
    if (this == &other) return *this;
    m_name = other.m_name;
    m_number = other.m_number;
    if (!other.m_patterns.empty()) m_patterns = other.m_patterns;
    return *this;
}

void CIRFunction::Clear()
{
    m_name.clear();
    m_number = 0;
    m_patterns.clear();
}

bool CIRFunction::Read(CommLink::CReader& reader)
{
    bool first = true;
    std::uint16_t remaining = 0;
    do {
        char name[kNameFieldSize];
        if (!ReadExact(reader, name, kNameFieldSize)) {
            clTrace("Not enough bytes for function name!\n");
            return false;
        }
        std::uint16_t number = 0, timeCount = 0, repeatStart = 0, repeatEnd = 0, carrier = 0, repeatCount = 0,
                      patternCount = 0;
        struct SField {
            std::uint16_t* value;
            const char* failure;
        };
        const SField fields[] = {
            {&number, "Not enough bytes for function number!\n"},
            {&timeCount, "Not enough bytes for function length!\n"},
            {&repeatStart, "Not enough bytes for repeat start!\n"},
            {&repeatEnd, "Not enough bytes for repeat end!\n"},
            {&carrier, "Not enough bytes for carrier freq!\n"},
            {&repeatCount, "Not enough bytes for repeat count!\n"},
            {&patternCount, "Not enough bytes for pattern count!\n"},
        };
        for (const SField& field : fields) {
            if (!ReadUInt16(reader, *field.value)) {
                clTrace("%s", field.failure);
                return false;
            }
        }
        if (first) {
            m_name.assign(name, kNameFieldSize);
            m_number = number;
            remaining = patternCount;
            first = false;
        }
        // The time count sizes the pattern: it must fit the bytes left.
        const std::uint32_t timeBytes = 2u * timeCount;
        std::uint32_t left = 0;
        if (BytesLeft(reader, left) && left < timeBytes) {
            clTrace("Not enough bytes for pattern!\n");
            return false;
        }
        std::vector<std::uint8_t> bytes(timeBytes);
        if (timeBytes > 0 && !ReadExact(reader, bytes.data(), timeBytes)) {
            clTrace("Not enough bytes for pattern!\n");
            return false;
        }
        CIRPattern pattern;
        pattern.SetRepeatStart(repeatStart);
        pattern.SetRepeatEnd(static_cast<std::uint16_t>(repeatEnd - 1));
        pattern.SetCarrierFrequency(carrier);
        pattern.SetRepeatCount(static_cast<std::uint16_t>(repeatCount & 0xFF));
        pattern.SetTimes(bytes.data(), timeBytes);
        m_patterns.push_back(std::move(pattern));
        if (remaining != 0) --remaining;
    } while (remaining != 0);
    return true;
}

std::uint32_t CIRFunction::GetRecordSize() const
{
    return static_cast<std::uint32_t>(m_patterns.size()) * (kNameFieldSize + 14) + GetPatternBytes();
}

bool CIRFunction::AppendRecords(SImage& image, int channel) const
{
    if (m_patterns.empty()) return false;
    const std::size_t at = image.bytes.size();
    image.bytes.resize(at + GetRecordSize());
    PutRecords(image, at, channel);
    return true;
}

void CIRFunction::MakeNameField(std::string_view name, char (&field)[kNameFieldSize])
{
    std::memset(field, 0, kNameFieldSize);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), kNameFieldSize - 1));
}

void CIRFunction::PutRecordHeader(std::uint8_t* out, const char (&nameField)[kNameFieldSize], std::uint16_t number,
                                  std::uint32_t timeCount, std::uint16_t repeatStart, std::uint16_t repeatEnd,
                                  std::uint16_t carrierFrequency, std::uint16_t repeatCount, std::uint16_t patternCount)
{
    std::memcpy(out, nameField, kNameFieldSize);
    std::uint8_t* at = out + kNameFieldSize;
    const auto put = [&at](std::uint16_t value) {
        at[0] = static_cast<std::uint8_t>(value & 0xFF);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at += 2;
    };
    put(number);
    put(static_cast<std::uint16_t>(timeCount));
    put(repeatStart);
    put(static_cast<std::uint16_t>(repeatEnd + 1));
    put(carrierFrequency);
    put(repeatCount);
    put(patternCount);
}

std::size_t CIRFunction::PutRecord(std::uint8_t* out, const char (&nameField)[kNameFieldSize], std::uint16_t number,
                                   const CIRPattern& pattern, std::uint16_t patternCount)
{
    PutRecordHeader(out, nameField, number, pattern.GetTimeCount(), pattern.GetRepeatStart(), pattern.GetRepeatEnd(),
                    pattern.GetCarrierFrequency(), pattern.GetRepeatCount(), patternCount);
    std::size_t at = kRecordHeaderSize;
    if (pattern.GetTimeCount() == 0) return at;
    if constexpr (std::endian::native == std::endian::little) {
        // The times are little-endian in memory as in the record.
        std::memcpy(out + at, pattern.GetTimes(), pattern.GetByteSize());
        at += pattern.GetByteSize();
    } else {
        for (const std::uint16_t time : pattern.Times()) {
            out[at] = static_cast<std::uint8_t>(time & 0xFF);
            out[at + 1] = static_cast<std::uint8_t>(time >> 8);
            at += 2;
        }
    }
    return at;
}

std::size_t CIRFunction::PutRecords(SImage& image, std::size_t at, int channel) const
{
    char name[kNameFieldSize];
    MakeNameField(m_name, name);
    const auto patternCount = static_cast<std::uint16_t>(m_patterns.size());
    // Every record straight into room made once. With marks, each field's
    // start is noted so that a short write names its field: the fields of a
    // record lie at fixed offsets from its start.
    std::uint8_t* out = image.bytes.data();
    static const char* const kFieldFailures[] = {
        "Failed to write function name!\n",   "Failed to write function number!\n",
        "Failed to write function length!\n", "Failed to write repeat start!\n",
        "Failed to write repeat end!\n",      "Not enough bytes for carrier freq!\n",
        "Not enough bytes for repeat count!\n", "Failed to write pattern count!\n",
    };
    for (const CIRPattern& pattern : m_patterns) {
        const std::size_t start = at;
        if (image.marking) {
            image.marks.push_back({static_cast<std::uint32_t>(start), kFieldFailures[0], channel});
            for (std::uint32_t field = 0; field < 7; ++field)
                image.marks.push_back(
                    {static_cast<std::uint32_t>(start + kNameFieldSize + 2 * field), kFieldFailures[1 + field], channel});
            if (pattern.GetTimeCount() != 0)
                image.marks.push_back(
                    {static_cast<std::uint32_t>(start + kRecordHeaderSize), "Failed to write pattern!\n", channel});
        }
        at += PutRecord(out + at, name, m_number, pattern, patternCount);
    }
    return at;
}

bool CIRFunction::Write(CommLink::CWriter& writer) const
{
    SImage image;
    if (!AppendRecords(image, m_number)) return false;
    std::uint32_t written = 0;
    if (WriteImage(writer, image, &written)) return true;
    SImage marked;
    marked.marking = true;
    AppendRecords(marked, m_number);
    if (const SFieldMark* failed = marked.FieldAt(written)) clTrace("%s", failed->failure);
    return false;
}

bool CIRFunction::GetDataSize(bool compressed, std::uint32_t& size) const
{
    std::uint32_t total = 0;
    std::vector<std::uint8_t> stream;
    for (const CIRPattern& pattern : m_patterns) {
        if (compressed && pattern.Compress(stream)) {
            // The table and the index bytes, without the stream's count byte.
            total += static_cast<std::uint32_t>(stream.size()) - 1;
        } else {
            total += pattern.GetByteSize();
        }
        total += 10;
    }
    size = total + 4;
    return true;
}

std::uint32_t CIRFunction::GetPatternBytes() const
{
    std::uint32_t total = 0;
    for (const CIRPattern& pattern : m_patterns) total += pattern.GetByteSize();
    return total;
}

std::uint32_t CIRFunction::GetSize() const
{
    return GetPatternBytes() + static_cast<std::uint32_t>(m_name.size()) + 2;
}

}  // namespace IR
