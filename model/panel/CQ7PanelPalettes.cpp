/*
 * Keeps palettes in numbered slots, where number n lives at index n - 1, and owns them. Beside the
 * slots it holds a count of palettes per lower-case name, so a name check needs no walk over all
 * slots. Place, Take and Rename keep slots, total and name counts in step; a placed palette
 * renamed directly would leave its old name counted.
 */
#include "model/panel/CQ7PanelPalettes.h"

#include "model/core/TextCompare.h"

#include <cstdio>

CQ7Palette* CQ7PanelPalettes::Find(std::int32_t number) const
{
    if (number < 1 || number > kSlotCount) return nullptr;
    return m_slots[static_cast<std::size_t>(number - 1)].get();
}

std::int32_t CQ7PanelPalettes::FirstFreeNumber() const
{
    for (std::int32_t n = 1; n <= kSlotCount; ++n)
        if (!m_slots[static_cast<std::size_t>(n - 1)]) return n;
    return 0;
}

std::vector<std::int32_t> CQ7PanelPalettes::Numbers() const
{
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = 1; n <= kSlotCount; ++n)
        if (m_slots[static_cast<std::size_t>(n - 1)]) numbers.push_back(n);
    return numbers;
}

bool CQ7PanelPalettes::NameTaken(const std::string& name, std::int32_t except) const
{
    auto it = m_names.find(TextCompare::ToLower(name));
    if (it == m_names.end()) return false;
    std::int32_t others = it->second;
    // The excepted palette is subtracted only if it bears the name itself: with two holders of
    // "sky", one of them excepted, one remains and the name is taken.
    if (const CQ7Palette* self = Find(except); self && TextCompare::EqualsNoCase(self->Name(), name)) --others;
    return others > 0;
}

bool CQ7PanelPalettes::NameTakenExactly(const std::string& name, std::int32_t except) const
{
    // The name count rules out most names before the slots are walked; 0 is no slot, so nobody is
    // excepted yet.
    if (!NameTaken(name, 0)) return false;
    for (std::int32_t n = 1; n <= kSlotCount; ++n) {
        const CQ7Palette* p = m_slots[static_cast<std::size_t>(n - 1)].get();
        if (p && n != except && p->Name() == name) return true;
    }
    return false;
}

std::string CQ7PanelPalettes::UniqueName(const std::string& base, std::int32_t except)
{
    if (!NameTaken(base, except)) return base;
    const std::string key = TextCompare::ToLower(base);
    // The hint resumes where the last search for this base ended: after "Sky (2)" is handed out,
    // the next search starts at 3.
    auto hint = m_suffixFrom.find(key);
    std::int32_t suffix = hint == m_suffixFrom.end() ? 2 : hint->second;
    std::string name;
    for (;; ++suffix) {
        name = base + " (" + std::to_string(suffix) + ")";
        if (!NameTaken(name, except)) break;
    }
    m_suffixFrom[key] = suffix + 1;
    return name;
}

void CQ7PanelPalettes::Index(const std::string& name, std::int32_t delta)
{
    const std::string key = TextCompare::ToLower(name);
    if (delta > 0) {
        m_names[key] += delta;
        return;
    }
    // A name leaves: a generated name below a kept hint may be free again.
    m_suffixFrom.clear();
    auto it = m_names.find(key);
    if (it == m_names.end()) return;
    it->second += delta;
    if (it->second <= 0) m_names.erase(it);
}

std::unique_ptr<CQ7Palette> CQ7PanelPalettes::Place(std::unique_ptr<CQ7Palette> palette)
{
    if (!palette) return nullptr;
    const std::int32_t number = palette->Number();
    if (number < 1 || number > kSlotCount) return palette;
    // Counted before the old palette leaves, so a failed insertion keeps the slot intact, and a
    // shared name goes 1, 2, 1 without being erased.
    Index(palette->Name(), 1);
    std::unique_ptr<CQ7Palette> old = Take(number);
    m_slots[static_cast<std::size_t>(number - 1)] = std::move(palette);
    ++m_count;
    return old;
}

std::unique_ptr<CQ7Palette> CQ7PanelPalettes::Take(std::int32_t number)
{
    if (!Find(number)) return nullptr;
    std::unique_ptr<CQ7Palette> palette = std::move(m_slots[static_cast<std::size_t>(number - 1)]);
    Index(palette->Name(), -1);
    --m_count;
    return palette;
}

HRESULT CQ7PanelPalettes::Rename(CQ7Palette& palette, const std::string& name)
{
    // Only palettes in a slot are counted, so renaming a loose one must not touch the index.
    const bool placed = Find(palette.Number()) == &palette;
    const std::string old = palette.Name();
    const HRESULT hr = palette.SetName(VARIANT::Bstr(name), VARIANT_FALSE);
    if (hr != S_OK || !placed || old == palette.Name()) return hr;
    Index(palette.Name(), 1);
    Index(old, -1);
    return hr;
}

void CQ7PanelPalettes::Clear()
{
    for (auto& slot : m_slots) slot.reset();
    m_count = 0;
    m_names.clear();
    m_suffixFrom.clear();
}
