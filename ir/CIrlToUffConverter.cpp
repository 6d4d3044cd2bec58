/*
 * Writes a code set as nested sections in a fixed order: signature and version, the code-set
 * section, then per function its own section followed directly by one section per pattern. A
 * single 16-bit serial counter is passed by reference through all the writers, so sections are
 * numbered in the order they are written. Conversion first loads the whole source into a hand
 * control and only then opens the output. The first write that fails ends the run with false.
 */
#include "ir/CIrlToUffConverter.h"

#include "comm/CFileReader.h"
#include "comm/CommStrings.h"
#include "comm/clTrace.h"
#include "ir/CHandControl.h"
#include "ir/CUffWriter.h"
#include "ir/IRUffLayout.h"

namespace IR {

namespace {

// The 8-bit text up to its first zero byte, widened with its terminator.
std::u16string Widen(const std::string& text) { return CommLink::StringToWide(text.substr(0, text.find('\0'))); }

// The bytes of a pattern in the file: its compressed stream (with the
// flags) when it compresses, else its raw times (flags 0).
struct SPatternData {
    // When compressed is true this holds the count K of distinct times, K two-byte times with the
    // high byte first, then the index bytes. When compressed is false neither the size nor the
    // output is taken from it.
    std::vector<std::uint8_t> stream;
    std::uint8_t flags = 0;
    bool compressed = false;
    std::uint32_t Size(const CIRPattern& pattern) const
    {
        return compressed ? static_cast<std::uint32_t>(stream.size()) : pattern.GetByteSize();
    }
};

SPatternData Prepare(const CIRPattern& pattern)
{
    SPatternData data;
    data.compressed = pattern.Compress(data.stream, &data.flags);
    // Flags 0 marks raw times, so whatever a failed Compress left in the flags must not reach the
    // file.
    if (!data.compressed) data.flags = 0;
    return data;
}

// Takes the next serial and names the one before it as its predecessor, so the patterns of a
// function form a chain that starts at the function's section. With the function at serial 2, its
// patterns get 3 and 4 with predecessors 2 and 3.
bool WritePattern(const CIRPattern& pattern, std::uint16_t& serial, UFFTools::CUffWriter& w)
{
    const SPatternData data = Prepare(pattern);
    const std::uint16_t previous = serial;
    serial = static_cast<std::uint16_t>(serial + 1);
    // The || chain writes the fields from left to right and stops at the first failure, so the
    // order of the terms is the order in the file.
    if (!w.WriteAppSectionStart(kIRApplicationId, kPatternSection) || !w.WriteUInt16(kPreviousSerialId, previous) ||
        !w.WriteUInt16(kSerialId, serial) ||
        !w.WriteUInt16(kPatternSizeId, static_cast<std::uint16_t>(data.Size(pattern) + kPatternOverhead)) ||
        !w.WriteUInt16(kCarrierFrequencyId, pattern.GetCarrierFrequency()) ||
        !w.WriteUInt16(kRepeatStartId, pattern.GetRepeatStart()) ||
        !w.WriteUInt16(kRepeatEndId, pattern.GetRepeatEnd()) || !w.WriteByte(kCompressionFlagsId, data.flags) ||
        !w.WriteByte(kRepeatCountId, static_cast<std::uint8_t>(pattern.GetRepeatCount() & 0xFF)))
        return false;
    if (data.compressed) {
        const std::uint8_t k = data.stream[0];
        // The table in machine order as it stands in the stream (high byte
        // first), which the writer's little-endian output keeps.
        std::vector<std::uint16_t> table;
        // With K = 2 the table takes stream bytes 1 to 4 and the indices start at byte 5. Bytes 12
        // 34 (hex) become the value 0x3412, which little-endian output turns back into 12 34.
        for (std::uint32_t i = 0; i < k; ++i)
            table.push_back(static_cast<std::uint16_t>(data.stream[1 + 2 * i] | (data.stream[2 + 2 * i] << 8)));
        const std::vector<std::uint8_t> indices(data.stream.begin() + 1 + 2 * k, data.stream.end());
        if (!w.WriteByte(kUniqueCountId, k) || !w.WriteUInt16Array(kTimesId, table) ||
            !w.WriteByteArray(kIndexBytesId, indices))
            return false;
    } else {
        std::vector<std::uint8_t> raw;
        raw.reserve(pattern.GetByteSize());
        // Raw times go out low byte first: 0x1234 is written as 34 12.
        for (const std::uint16_t t : pattern.Times()) {
            raw.push_back(static_cast<std::uint8_t>(t & 0xFF));
            raw.push_back(static_cast<std::uint8_t>(t >> 8));
        }
        if (!w.WriteByteArray(kTimesId, raw)) return false;
    }
    return w.WriteAppSectionEnd(kIRApplicationId, kPatternSection);
}

bool WriteFunction(const CIRFunction& function, std::uint16_t& serial, UFFTools::CUffWriter& w)
{
    // Functions share the counter with the patterns but give 0 as predecessor. After a function at
    // 2 with two patterns, the next function gets 5.
    serial = static_cast<std::uint16_t>(serial + 1);
    if (!w.WriteAppSectionStart(kIRApplicationId, kFunctionSection) || !w.WriteUInt16(kPreviousSerialId, 0) ||
        !w.WriteUInt16(kSerialId, serial)) {
        clTrace("Failed to write out UFF bytes!");
        return false;
    }
    const std::u16string name = Widen(function.GetName());
    std::uint32_t size = 0;
    // The function section comes before its patterns yet states their total size, so each pattern
    // is prepared here for its size and once more in WritePattern for its bytes. Both passes must
    // use the same overhead, or the total no longer matches the pattern sizes.
    for (const CIRPattern& pattern : function) size += Prepare(pattern).Size(pattern) + kPatternOverhead;
    size += static_cast<std::uint32_t>(name.size()) + kFunctionOverhead;
    if (!w.WriteWideString(kFunctionNameId, name) || !w.WriteUInt16(kFunctionNumberId, function.GetNumber()) ||
        !w.WriteUInt16(kFunctionSizeId, static_cast<std::uint16_t>(size)) ||
        !w.WriteByte(kLastPatternIndexId, static_cast<std::uint8_t>(function.GetPatternCount() - 1)) ||
        !w.WriteUInt16(kFunctionOneId, 1) || !w.WriteAppSectionEnd(kIRApplicationId, kFunctionSection))
        return false;
    for (const CIRPattern& pattern : function)
        if (!WritePattern(pattern, serial, w)) return false;
    return true;
}

}  // namespace

bool CIrlToUffConverter::WriteCodeSet(const CHandControl& handControl, UFFTools::CUffWriter& w)
{
    if (!w.WriteSignature() || !w.WriteVersion()) {
        clTrace("Failed to write UFF header bytes!\n");
        return false;
    }
    // The code-set section itself takes serial 1, so the first function gets 2.
    std::uint16_t serial = 1;
    if (!w.WriteAppSectionStart(kIRApplicationId, kCodeSetSection) || !w.WriteUInt16(kPreviousSerialId, 0) ||
        !w.WriteUInt16(kSerialId, serial) || !w.WriteWideString(kManufacturerId, Widen(handControl.GetManufacturer())) ||
        !w.WriteWideString(kHandControlNameId, Widen(handControl.GetName())) ||
        !w.WriteWideString(kModelId, Widen(handControl.GetModel())) ||
        !w.WriteAppSectionEnd(kIRApplicationId, kCodeSetSection)) {
        clTrace("Failed to write out UFF bytes!");
        return false;
    }
    for (const auto& entry : handControl)
        if (!WriteFunction(entry.second, serial, w)) return false;
    // The end mark is followed by a raw 16-bit zero; a failure in either makes the whole
    // conversion fail.
    return w.WriteEnd() && w.WriteRawUInt16(0);
}

bool CIrlToUffConverter::Convert(const std::string& irlPath, const std::string& uffPath)
{
    CommLink::CFileReader reader;
    if (!reader.Open(irlPath)) {
        clTrace("Failed to open source file for reading!\n");
        return false;
    }
    CHandControl handControl;
    if (!handControl.Read(reader)) {
        clTrace("Failed to read input file. Invalid IR file!?!\n");
        return false;
    }
    // Everything needed is in memory now. An unreadable or invalid source has returned before this
    // point, so it creates no output file.
    reader.Close();
    UFFTools::CUffWriter writer;
    if (!writer.Open(uffPath)) {
        clTrace("Failed to create output file for writing!\n");
        return false;
    }
    return WriteCodeSet(handControl, writer);
}

}  // namespace IR
