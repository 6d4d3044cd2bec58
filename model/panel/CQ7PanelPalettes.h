// The panel's palettes: 255 owning slots (palette n in slot n - 1), the
// member names of the palettes read from the project, and an index of the
// palette names folded to lower case, so that unique and generated names are
// found without walking every palette for every candidate. The panel's
// palette methods forward here; names change only through Rename so the
// index stays true.
#pragma once

#include "model/panel/CQ7Palette.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CQ7PanelPalettes {
public:
    static constexpr std::int32_t kSlotCount = 255;

    CQ7PanelPalettes() = default;
    CQ7PanelPalettes(const CQ7PanelPalettes&) = delete;
    CQ7PanelPalettes& operator=(const CQ7PanelPalettes&) = delete;

    // The palette of number 1..255; null for another number or an empty slot.
    CQ7Palette* Find(std::int32_t number) const;
    std::int32_t Count() const { return m_count; }
    // The lowest number with an empty slot; 0 when all are taken.
    std::int32_t FirstFreeNumber() const;
    // The numbers of the palettes in ascending order.
    std::vector<std::int32_t> Numbers() const;

    // Whether a palette other than number except has the name, letter case
    // ignored (NameTaken) or exactly (NameTakenExactly).
    bool NameTaken(const std::string& name, std::int32_t except) const;
    bool NameTakenExactly(const std::string& name, std::int32_t except) const;
    // base when no other palette has it (letter case ignored), else the
    // first free "%s (%d)" from 2 on. May throw std::bad_alloc.
    std::string UniqueName(const std::string& base, std::int32_t except);

    // Puts the palette into the slot of its number and gives back the one
    // that sat there (null when none). May throw std::bad_alloc.
    std::unique_ptr<CQ7Palette> Place(std::unique_ptr<CQ7Palette> palette);
    // Takes the palette of that number out of its slot (null when none).
    std::unique_ptr<CQ7Palette> Take(std::int32_t number);
    // Sets the name through the base name setter; its result.
    HRESULT Rename(CQ7Palette& palette, const std::string& name);
    // Every palette goes.
    void Clear();

    // Member names of the palettes read from the project.
    std::vector<std::string>& MemberList() { return m_memberList; }
    const std::vector<std::string>& MemberList() const { return m_memberList; }

private:
    void Index(const std::string& name, std::int32_t delta);

    std::array<std::unique_ptr<CQ7Palette>, kSlotCount> m_slots{};
    std::int32_t m_count = 0;
    // Lower-cased name to the number of palettes that have it.
    std::unordered_map<std::string, std::int32_t> m_names;
    // Lower-cased base name to the suffix from which the next free generated
    // name is sought; dropped whenever a name leaves the index.
    std::unordered_map<std::string, std::int32_t> m_suffixFrom;
    std::vector<std::string> m_memberList;
};
