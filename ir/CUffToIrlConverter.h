// Turns a UFF file holding an IR code set into an IRL file. The IRL file is
// written only once the whole UFF file has parsed and the code set has been
// laid out completely, so a failed conversion leaves no IRL file behind.
#pragma once

#include "ir/CHandControl.h"
#include "ir/CIRFunction.h"
#include "ir/CIRPattern.h"
#include "ir/CUffDataHandler.h"
#include "ir/CUffReader.h"
#include "ir/IRUffLayout.h"

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace IR {

class CUffToIrlConverter final : public UFFTools::CUffDataHandler {
public:
    CUffToIrlConverter() : UFFTools::CUffDataHandler(true) {}

    // Reads the UFF file with the byte-order mode given and writes the IRL file.
    bool Convert(const std::string& uffPath, const std::string& irlPath, int byteOrder = 0);
    // The same over a UFF image in memory, giving the IRL image.
    bool ConvertMemory(const void* uff, std::uint32_t size, std::vector<std::uint8_t>& irl, int byteOrder = 0);

    // The code set the last parse built.
    const CHandControl& GetHandControl() const { return m_build->set; }

    bool OnAppSectionStart(std::uint16_t applicationId, std::uint16_t sectionId) override;
    bool OnAppSectionEnd(std::uint16_t applicationId, std::uint16_t sectionId) override;
    bool OnString(std::uint16_t id, const std::string& value) override;
    bool OnWideString(std::uint16_t id, const std::u16string& value) override;
    bool OnUInt16Array(std::uint16_t id, const std::vector<std::uint16_t>& value) override;
    bool OnByteArray(std::uint16_t id, const std::vector<std::uint8_t>& value) override;
    // A byte array where it stands in the file's bytes: the reader's parse
    // hands byte arrays over so, without a copy.
    bool OnByteArrayInPlace(std::uint16_t id, const std::uint8_t* bytes, std::uint32_t size);
    // A 16-bit array where it stands in the file's bytes, each value
    // byte-reversed when reversed is true.
    bool OnUInt16ArrayInPlace(std::uint16_t id, const std::uint8_t* bytes, std::uint32_t size, bool reversed);
    // A 16-bit string where it stands in the file's bytes, each character
    // byte-reversed when reversed is true.
    bool OnWideStringInPlace(std::uint16_t id, const std::uint8_t* bytes, std::uint32_t size, bool reversed);
    // The two kinds of section that make up most of a code set, defined here
    // so that the parse takes them in line.
    bool OnUInt16(std::uint16_t id, std::uint16_t value) override
    {
        switch (id) {
        case kCarrierFrequencyId:  // also kFunctionNumberId
            if (m_inPattern)
                m_build->pattern.SetCarrierFrequency(value);
            else
                m_build->function.SetNumber(value);
            return true;
        case kRepeatStartId:  // kFunctionSizeId outside a pattern, not needed
            if (m_inPattern) m_build->pattern.SetRepeatStart(value);
            return true;
        case kRepeatEndId:
            m_build->pattern.SetRepeatEnd(value);
            return true;
        case kPreviousSerialId:
        case kSerialId:
        case kPatternSizeId:
        case kFunctionOneId:
            return true;
        default:
            return false;
        }
    }
    bool OnByte(std::uint16_t id, std::uint8_t value) override
    {
        switch (id) {
        case kCompressionFlagsId:
            m_flags = value;
            return true;
        case kRepeatCountId:
            m_build->pattern.SetRepeatCount(value);
            return true;
        case kLastPatternIndexId:
        case kUniqueCountId:
            return true;
        default:
            return false;
        }
    }
    void OnEndOfFile() override {}

private:
    // Parses the opened reader and lays out the IRL image.
    bool ParseToImage(int byteOrder, std::vector<std::uint8_t>& irl);

    // The code set being built with the function and the pattern being
    // read, all in one arena: the thousands of small blocks a code set is
    // made of (its map's nodes, the pattern lists, the times, the names) are
    // carved from a few large ones and go with them at once. A code-set
    // section starts a new one, sized from the file.
    struct SBuild {
        explicit SBuild(std::size_t arenaBytes)
            : arena(arenaBytes), set(&arena), function(&arena), pattern(&arena)
        {
        }
        std::pmr::monotonic_buffer_resource arena;
        CHandControl set;
        CIRFunction function;
        CIRPattern pattern;
    };
    // A new, empty code set in a new arena.
    void StartCodeSet();
    // The text of a string section given to the code set or the function,
    // as its id names.
    bool TakeText(std::uint16_t id, std::string_view text);

    UFFTools::CUffReader m_reader;
    std::optional<SBuild> m_build{std::in_place, 4096};
    CIRFunction* m_added = nullptr;  // the function last added, which its patterns follow
    // The unique-time table in machine order: the first 16 entries (all an
    // index can name) and how many the file gave.
    std::uint16_t m_uniqueTimes[CIRPattern::kMaxUniqueTimes] = {};
    std::uint32_t m_uniqueCount = 0;
    std::string m_text;  // a wide text narrowed, its room reused
    std::uint8_t m_flags = 0;
    bool m_inFunction = false;
    bool m_inPattern = false;
};

}  // namespace IR
