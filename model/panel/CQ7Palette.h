// One of a panel's palettes: its number (1..255, the id of the base), its
// name, the archive member it is stored in ("pal_%03d.xma" of the number,
// fixed when the palette is made) and 256 named colours. A colour holds alpha
// in its top byte, then red, green and blue.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CQ7Panel;

struct __SQ7PaletteEntry {
    std::string name;
    std::uint32_t color = 0;
};

class CQ7Palette : public CQ7DMBase {
public:
    static constexpr std::int32_t kEntryCount = 256;
    static constexpr std::int32_t kFirstNumber = 1;
    static constexpr std::int32_t kLastNumber = 255;

    // One of the colours a palette can start with.
    struct DefaultColor {
        std::int32_t index;
        const char* name;
        std::uint32_t color;
    };
    // The 89 default colours in table order (the greys' indices do not
    // follow their names; index 255 is the transparent colour).
    static const std::vector<DefaultColor>& DefaultColors();

    // A palette of that number with 256 empty entries; with defaultColors
    // the default colours fill their entries.
    CQ7Palette(std::int32_t number, bool defaultColors, CQ7Panel* owner);

    // Mode 0 the current value, 1 the default (an empty text, 0), 2 the
    // value only when it differs from the default (else the VARIANT stays
    // empty). E_INVALIDARG for a null out.
    HRESULT GetFileName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetNumber(VARIANT* out, std::int32_t mode) const;

    const std::string& FileName() const { return m_fileName; }
    std::int32_t Number() const { return m_id; }
    CQ7Panel* Owner() const { return m_owner; }

    // The entry at index 0..255 (the caller checks the index).
    __SQ7PaletteEntry& Entry(std::int32_t index) { return m_entries[static_cast<std::size_t>(index)]; }
    const __SQ7PaletteEntry& Entry(std::int32_t index) const { return m_entries[static_cast<std::size_t>(index)]; }
    const std::array<__SQ7PaletteEntry, kEntryCount>& Entries() const { return m_entries; }

    // The member name of a palette number.
    static std::string MemberName(std::int32_t number);

private:
    CQ7Panel* m_owner = nullptr;  // not owned
    std::string m_fileName;
    std::array<__SQ7PaletteEntry, kEntryCount> m_entries{};
};
