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
#include <type_traits>
#include <utility>
#include <vector>

namespace IR {

// Room for bytes that are always written before they are read: growing a
// vector with it leaves the new bytes as they are instead of zeroing them.
template <typename T>
struct SUnfilledAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = SUnfilledAllocator<U>;
    };
    SUnfilledAllocator() = default;
    template <typename U>
    SUnfilledAllocator(const SUnfilledAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... TArgs>
    void construct(U* at, TArgs&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<TArgs>(args)...);
    }
};

class CUffToIrlConverter final : public UFFTools::CUffDataHandler {
public:
    CUffToIrlConverter() : UFFTools::CUffDataHandler(true) {}

    // Reads the UFF file with the byte-order mode given and writes the IRL file.
    bool Convert(const std::string& uffPath, const std::string& irlPath, int byteOrder = 0);
    // The same over a UFF image in memory, giving the IRL image.
    bool ConvertMemory(const void* uff, std::uint32_t size, std::vector<std::uint8_t>& irl, int byteOrder = 0);

    // The code set the last parse built (the functions laid out straight
    // into its image are given to it on the first asking).
    const CHandControl& GetHandControl()
    {
        TakeLaidOut();
        return m_build->set;
    }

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
    // A function or pattern section laid out as this program's own writer
    // lays it out, read as a whole where it stands, and each one so laid
    // out behind it: their fields at their fixed places go to the
    // operations below, in the order a parse of the sections gives them.
    // The bytes taken (0 when the section begun is laid out otherwise: the
    // reader then parses it section by section); ok false when an operation
    // refuses.
    std::uint32_t TakeSectionInPlace(std::uint16_t applicationId, std::uint16_t sectionId, const std::uint8_t* at,
                                     std::uint32_t left, bool& ok);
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
    // Parses the opened reader and lays out the IRL image: its first
    // m_imageSize bytes of m_image (0 when the parse failed; a layout that
    // fails keeps the bytes up to the function it stopped at).
    bool ParseToImage(int byteOrder);

    // The code set being built with the function and the pattern being
    // read, all in one arena: the thousands of small blocks a code set is
    // made of (its map's nodes, the pattern lists, the times, the names) are
    // carved from a few large ones and go with them at once. A code-set
    // section starts a new one.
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

    // Where the fields of a function or pattern section laid out as the
    // writer lays it out stand, from behind its start.
    struct SFunctionSection {
        const std::uint8_t* at = nullptr;
        const std::uint8_t* name = nullptr;
        std::uint32_t nameBytes = 0;
        const std::uint8_t* tail = nullptr;  // the number and what follows
        std::uint32_t size = 0;              // up to and with its end
    };
    struct SPatternSection {
        const std::uint8_t* at = nullptr;
        bool compressed = false;
        const std::uint8_t* table = nullptr;  // the unique times
        std::uint32_t tableBytes = 0;
        const std::uint8_t* data = nullptr;  // the index bytes or the raw times
        std::uint32_t bytes = 0;
        std::uint32_t size = 0;
    };
    static bool MatchFunction(const std::uint8_t* at, std::uint32_t left, SFunctionSection& section);
    static bool MatchPattern(const std::uint8_t* at, std::uint32_t left, SPatternSection& section);
    // The section's fields given to the operations, up to and with its end.
    bool TakeFunction(std::uint16_t applicationId, const SFunctionSection& section);
    bool TakePattern(std::uint16_t applicationId, const SPatternSection& section);

    // While the functions come in ascending channel order, each followed by
    // its patterns (as files hold them), their records go straight into the
    // image and the code set holds none of them: the image is laid out in
    // the one pass over the file, with no function or pattern kept. Anything
    // else (a channel again or lower, a function without patterns before the
    // next, a pattern for an earlier function or too long for the record's
    // count) first gives the code set the functions laid out so far, and the
    // rest of the parse builds the set.
    struct SLaidOut {
        std::uint16_t channel = 0;
        std::uint32_t nameAt = 0;  // its name in m_names
        std::uint32_t nameSize = 0;
        std::size_t firstRecord = 0;  // its first record in m_image
        std::size_t patterns = 0;
    };
    // Room for the image's header, written once the texts are known: the
    // three text fields and the length of a description, which a converted
    // code set does not have.
    static constexpr std::size_t kHeaderRoom = CHandControl::kManufacturerSize + CHandControl::kNameSize +
                                               CHandControl::kModelSize + 2;
    // The most times a laid-out record holds: its count field reads back
    // whole, and twice it fits a byte count below 65,536.
    static constexpr std::uint32_t kMaxLaidOutTimes = 32767;
    // An empty image with the header's room.
    void StartImage();
    // The function just read laid out behind the last; false when it cannot be.
    bool LayOutFunction(std::uint16_t number);
    // The pattern just read as a record of the last function laid out;
    // false when it cannot be.
    bool LayOutPattern();
    // Whether a pattern of the given times for the given function can be a
    // record of the last function laid out.
    bool CanLayOutPattern(std::uint16_t number, std::size_t times) const
    {
        return !m_laidOut.empty() && m_laidOut.back().channel == number && times <= kMaxLaidOutTimes;
    }
    // The last function's pattern count written into each of its records.
    void CloseLaidOut();
    // The header in front of the records; the image's size set.
    void FinishImage();
    // The functions laid out so far given to the code set, from their
    // records and names; the rest of the parse builds the set.
    void TakeLaidOut();
    // The text of a string section given to the code set or the function,
    // as its id names.
    bool TakeText(std::uint16_t id, std::string_view text);

    UFFTools::CUffReader m_reader;
    // The first block of an arena: while the functions are laid out
    // straight into the image it holds the function and the pattern being
    // read; a code set built grows it.
    static constexpr std::size_t kMinArenaBytes = 4096;
    std::optional<SBuild> m_build{std::in_place, kMinArenaBytes};
    CIRFunction* m_added = nullptr;  // the function last added, which its patterns follow
    // The unique-time table in machine order: the first 16 entries (all an
    // index can name) and how many the file gave.
    std::uint16_t m_uniqueTimes[CIRPattern::kMaxUniqueTimes] = {};
    std::uint32_t m_uniqueCount = 0;
    std::string m_text;  // a wide text narrowed, its room reused
    std::uint8_t m_flags = 0;
    // The IRL image, or its records laid out so far.
    std::vector<std::uint8_t, SUnfilledAllocator<std::uint8_t>> m_image;
    std::size_t m_imageSize = 0;
    std::vector<SLaidOut> m_laidOut;
    std::string m_names;
    char m_nameField[CIRFunction::kNameFieldSize] = {};  // the last function's, as its records hold it
    bool m_layingOut = false;
    bool m_inFunction = false;
    bool m_inPattern = false;
};

}  // namespace IR
