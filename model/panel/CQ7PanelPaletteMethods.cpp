// The panel's palettes: creation with unique or generated names, removal,
// renaming, the lists of numbers and entries, the active palette, and the
// export and import of palette files.
#include "model/panel/CQ7Panel.h"

#include "model/core/ModelTrace.h"
#include "model/panel/PaletteFile.h"

#include <new>

namespace {

constexpr HRESULT kPaletteNameTaken = MakeHResult(0xF0000845u);
constexpr const char* kUnnamed = "Unnamed";

// The file's name without folder and extension.
std::string BaseName(const std::string& path)
{
    // Both slash kinds separate folders, and a dot in first place is kept: "art/Sky.v2.pal" gives
    // "Sky.v2", ".pal" stays ".pal", and a path that ends in a slash gives an empty name.
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

void CQ7Panel::InitializePalettes()
{
    // Palette 1 with the default colours is the active palette of every
    // new panel; only an allocation can fail here.
    std::int32_t number = 1;
    if (CreatePalette(&number, "Palette 1", true) != S_OK) throw std::bad_alloc();
    NoteActivePalette(1, "Palette 1");
}

// The name comes by value and is swapped in, so an allocation can only fail at the caller, before
// number and text change together. The text repeats the active palette's name, so code that
// renames or replaces that palette has to call this again.
void CQ7Panel::NoteActivePalette(std::int32_t number, std::string name) noexcept
{
    m_activePalette = number;
    m_colorFile.swap(name);
}

// Builds a palette without placing it, so a caller can fill it first and drop it on failure with
// the slots untouched. A number of zero or less asks for the first free slot; number and out are
// written only on success. A full table or a number above the slot count gives S_FALSE, which
// SUCCEEDED would accept, so callers compare with S_OK.
HRESULT CQ7Panel::MakePalette(std::int32_t* number, const std::string& name, bool defaultColors,
                              std::unique_ptr<CQ7Palette>* out)
{
    if (!number || !out) return E_INVALIDARG;
    std::int32_t n = *number;
    if (n <= 0) {
        // Every slot taken: refused rather than replacing the last palette.
        n = m_palettes.FirstFreeNumber();
        if (n == 0) return S_FALSE;
    }
    if (n > CQ7PanelPalettes::kSlotCount) return S_FALSE;
    try {
        std::string wanted = name;
        // The palette now in slot n is left out of the check, since the new one is to replace it
        // and may keep its name. Case is ignored: "sky" is refused while another slot holds "Sky".
        if (!wanted.empty() && m_palettes.NameTaken(wanted, n)) return kPaletteNameTaken;
        if (wanted.empty()) {
            // Without a name, a replacement inherits the name of the palette in its slot; for an
            // empty slot it becomes "Unnamed", or "Unnamed (2)" if that is taken.
            if (const CQ7Palette* old = m_palettes.Find(n)) wanted = old->Name();
            if (wanted.empty()) wanted = m_palettes.UniqueName(kUnnamed, n);
        }
        auto palette = std::make_unique<CQ7Palette>(n, defaultColors, this);
        const HRESULT hr = palette->SetName(VARIANT::Bstr(wanted), VARIANT_FALSE);
        if (hr != S_OK) return hr;
        *out = std::move(palette);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *number = n;
    return S_OK;
}

void CQ7Panel::InstallPalette(std::unique_ptr<CQ7Palette> palette)
{
    // Read before the move below empties the pointer; a copy that fails here leaves the slot as it
    // was.
    const std::string member = palette->FileName();
    // The palette that held the slot comes back from Place and is destroyed at once, so pointers
    // obtained earlier for this number must not be used afterwards.
    m_palettes.Place(std::move(palette));
    std::vector<std::string>& members = m_palettes.MemberList();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (*it != member) continue;
        members.erase(it);
        break;
    }
}

HRESULT CQ7Panel::CreatePalette(std::int32_t* number, const std::string& name, bool defaultColors)
{
    std::unique_ptr<CQ7Palette> palette;
    const HRESULT hr = MakePalette(number, name, defaultColors, &palette);
    if (hr != S_OK) return hr;
    try {
        InstallPalette(std::move(palette));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Panel::DeletePalette(std::int32_t number)
{
    const CQ7Palette* palette = m_palettes.Find(number);
    if (!palette) return E_INVALIDARG;
    // The last palette cannot be deleted; S_FALSE reports that nothing changed.
    if (m_palettes.Count() < 2) return S_FALSE;
    const std::vector<std::string>& members = m_palettes.MemberList();
    bool fromProject = false;
    for (const std::string& member : members) fromProject = fromProject || member == palette->FileName();
    try {
        if (!fromProject) m_removedFiles.push_back(palette->FileName());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Taken out last, because the steps above read the file name from this palette and an
    // out-of-memory return must leave it in its slot. Dropping the result destroys it.
    m_palettes.Take(number);
    return S_OK;
}

HRESULT CQ7Panel::RenamePalette(std::int32_t number, const std::string& name)
{
    CQ7Palette* palette = m_palettes.Find(number);
    if (!palette || name.empty()) return E_INVALIDARG;
    if (palette->Name() == name) return S_OK;
    // Only the same spelling in another slot is refused here, while MakePalette ignores case: with
    // "Sky" in slot 2, slot 3 gets past this check with "sky".
    if (m_palettes.NameTakenExactly(name, number)) return kPaletteNameTaken;
    HRESULT hr = S_OK;
    try {
        // The rename goes through the table instead of straight to SetName, because the table's
        // name counts have to follow.
        hr = m_palettes.Rename(*palette, name);
        // The colour-file text names the active palette.
        if (hr == S_OK && number == ActivePalette()) NoteActivePalette(number, palette->Name());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return hr;
}

HRESULT CQ7Panel::GetPaletteIDs(std::vector<std::int32_t>* out) const
{
    if (!out) return E_INVALIDARG;
    try {
        *out = m_palettes.Numbers();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Panel::GetPaletteEntries(std::int32_t number,
                                    std::vector<std::pair<std::string, std::uint32_t>>* out) const
{
    if (!out) return E_INVALIDARG;
    // Zero or a negative number stands for the active palette.
    const CQ7Palette* palette = m_palettes.Find(number <= 0 ? ActivePalette() : number);
    if (!palette) return E_INVALIDARG;
    try {
        out->clear();
        out->reserve(CQ7Palette::kEntryCount);
        for (const __SQ7PaletteEntry& entry : palette->Entries()) out->emplace_back(entry.name, entry.color);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

bool CQ7Panel::IsPaletteMember(const std::string& member) const
{
    // Numbers lists occupied slots only, so Find cannot return null here.
    for (const std::int32_t number : m_palettes.Numbers())
        if (m_palettes.Find(number)->FileName() == member) return true;
    return false;
}

// The caller borrows the pointer: the table keeps ownership, and the palette dies when its number
// is deleted or replaced. On failure out is not written.
HRESULT CQ7Panel::GetPalette(std::int32_t number, CQ7Palette** out) const
{
    if (!out) return E_INVALIDARG;
    CQ7Palette* palette = m_palettes.Find(number);
    if (!palette) return E_INVALIDARG;
    *out = palette;
    return S_OK;
}

HRESULT CQ7Panel::SetActivePalette(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    const CQ7Palette* palette = m_palettes.Find(value.lVal());
    if (!palette) return S_FALSE;
    // Choosing the active palette again succeeds without leaving an undo record.
    if (value.lVal() == ActivePalette()) return S_OK;
    try {
        const VARIANT old = VARIANT::I4(ActivePalette());
        // Copied before the undo record is made, so a failed copy leaves neither a record nor a
        // changed palette.
        std::string name = palette->Name();
        RecordUndo(&old);
        NoteActivePalette(value.lVal(), std::move(name));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Panel::ExportPalette(std::int32_t number, const std::string& path) const
{
    const CQ7Palette* palette = m_palettes.Find(number);
    if (!palette || path.empty()) return E_INVALIDARG;
    try {
        std::vector<std::uint32_t> colors;
        colors.reserve(CQ7Palette::kEntryCount);
        // Position in the list is the entry index; entry names do not reach the file.
        for (const __SQ7PaletteEntry& entry : palette->Entries()) colors.push_back(entry.color);
        return PaletteFile::WritePaletteFile(path, colors);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CQ7Panel::ImportPalette(const std::string& path, std::int32_t* number, const std::string& name)
{
    if (path.empty() || !number) return E_INVALIDARG;
    // The file is read whole before anything changes, so a file that cannot
    // be read leaves no palette behind and a given slot untouched.
    std::vector<std::uint32_t> colors;
    HRESULT hr = PaletteFile::ReadPaletteFile(path, &colors);
    if (hr != S_OK) return hr;
    // A local copy takes the chosen slot, so the caller's number changes only once the palette is
    // installed.
    std::int32_t n = *number;
    std::unique_ptr<CQ7Palette> palette;
    hr = MakePalette(&n, name, false, &palette);
    if (hr != S_OK) return hr;
    // A file with 16 colours sets entries 0 to 15 and leaves the others as the constructor made
    // them.
    for (std::size_t i = 0; i < colors.size(); ++i) {
        __SQ7PaletteEntry& entry = palette->Entry(static_cast<std::int32_t>(i));
        entry.name.clear();
        entry.color = colors[i];
    }
    try {
        // The file name wins over the requested name, which still has to pass MakePalette first.
        // "Sky.pal" becomes "Sky (2)" if another slot holds "Sky".
        const std::string base = BaseName(path);
        // A base name the name rules refuse keeps the palette's first name.
        if (!base.empty()) palette->SetName(VARIANT::Bstr(m_palettes.UniqueName(base, n)), VARIANT_FALSE);
        const bool active = n == ActivePalette();
        // Copied while the pointer still owns the palette, since InstallPalette takes it away.
        std::string name = active ? palette->Name() : std::string();
        InstallPalette(std::move(palette));
        if (active) NoteActivePalette(n, std::move(name));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *number = n;
    return S_OK;
}
