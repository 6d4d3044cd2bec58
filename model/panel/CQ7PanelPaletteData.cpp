// The palettes as item trees: a palette member ("paletteData" with its 256
// colours), a single colour entry, the panel member's palette list, and the
// readers of each, including the conversion of an older project's colour
// file into the active palette.
//
// Trees read here come from project files and the clipboard: a value that
// cannot be read refuses the whole palette, indexes outside 0..255 are
// skipped, and member names are taken as plain names only.
#include "model/panel/CQ7Panel.h"

#include "model/command/CommandHelpers.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IPanelArchiveHost.h"
#include "platform/file/FilePaths.h"

#include <memory>
#include <new>

namespace {

constexpr const char* kSource = "Q7PanelSerialization";

void TraceValueError(int line)
{
    TraceText("ERROR: Error retrieving value from DataModelItem\n", TracePlace{kSource, line});
}

// Adds a child with the id and value; throws std::bad_alloc.
void AddValue(CQ7DataModelItem& parent, std::int32_t id, VARIANT value)
{
    auto child = std::make_unique<CQ7DataModelItem>(id, &value);
    if (parent.AddChild(child.get()) != S_OK) throw std::bad_alloc();
    child.release();
}

// One "color" element of an entry; throws std::bad_alloc.
std::unique_ptr<CQ7DataModelItem> MakeColor(const __SQ7PaletteEntry& entry, std::int32_t index)
{
    std::string text;
    if (FormatColorText(entry.color, &text) != S_OK) throw std::bad_alloc();
    VARIANT value = VARIANT::Bstr(std::move(text));
    auto color = std::make_unique<CQ7DataModelItem>(kPropPaletteColor, &value);
    AddValue(*color, kPropPaletteIndex, VARIANT::I4(index));
    AddValue(*color, kPropPaletteName, VARIANT::Bstr(entry.name));
    return color;
}

void Adopt(CQ7DataModelItem& parent, std::unique_ptr<CQ7DataModelItem> child)
{
    if (parent.AddChild(child.get()) != S_OK) throw std::bad_alloc();
    child.release();
}

bool ReadText(const CQ7DataModelItem& item, std::string* out)
{
    if (item.Value().vt() != VT_BSTR) return false;
    *out = item.Value().bstrVal();
    return true;
}

bool ReadInt(const CQ7DataModelItem& item, std::int32_t* out)
{
    std::int64_t v = 0;
    if (!item.Value().GetInteger(v) || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

HRESULT CQ7Panel::WritePaletteData(std::int32_t number, CQ7DataModelItem* item) const
{
    const CQ7Palette* palette = m_palettes.Find(number);
    if (!item || !palette) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    // The element is built whole and added last: a tree with colours left
    // out would be saved as if it were the palette.
    try {
        auto data = std::make_unique<CQ7DataModelItem>(kPropPalettePalette);
        AddValue(*data, kPropPaletteListName, VARIANT::Bstr(palette->Name()));
        for (std::int32_t n = 0; n < CQ7Palette::kEntryCount; ++n) Adopt(*data, MakeColor(palette->Entry(n), n));
        item->SetPropertyID(kPropPanelPanel);
        Adopt(*item, std::move(data));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Panel::WritePaletteColor(std::int32_t number, std::int32_t entry, CQ7DataModelItem* item) const
{
    const CQ7Palette* palette = m_palettes.Find(number);
    if (!item || !palette || entry < 0 || entry >= CQ7Palette::kEntryCount) return E_INVALIDARG;
    try {
        auto data = std::make_unique<CQ7DataModelItem>(kPropPalettePalette);
        Adopt(*data, MakeColor(palette->Entry(entry), entry));
        item->SetPropertyID(kPropPanelPanel);
        Adopt(*item, std::move(data));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Panel::FillPalette(CQ7Palette& palette, CQ7DataModelItem* data, std::string* readName) const
{
    for (std::int32_t n = 0; n < data->ChildCount(); ++n) {
        const CQ7DataModelItem* child = data->ChildAt(n);
        if (child->PropertyId() == kPropPaletteListName) {
            if (!ReadText(*child, readName)) {
                TraceValueError(__LINE__);
                return E_INVALIDARG;
            }
            continue;
        }
        if (child->PropertyId() != kPropPaletteColor) continue;
        std::string text;
        if (!ReadText(*child, &text)) {
            TraceValueError(__LINE__);
            return E_INVALIDARG;
        }
        std::int32_t index = -1;
        std::string name;
        for (std::int32_t k = 0; k < child->ChildCount(); ++k) {
            const CQ7DataModelItem* field = child->ChildAt(k);
            if (field->PropertyId() == kPropPaletteIndex && !ReadInt(*field, &index)) index = -1;
            if (field->PropertyId() == kPropPaletteName && !ReadText(*field, &name)) name.clear();
        }
        if (index < 0 || index >= CQ7Palette::kEntryCount) continue;
        __SQ7PaletteEntry& entry = palette.Entry(index);
        entry.name = name;
        std::uint32_t color = entry.color;
        ParseColorText(text, m_id, palette.Number(), &color);
        entry.color = color;
    }
    return S_OK;
}

HRESULT CQ7Panel::ReadPaletteData(CQ7DataModelItem* root, std::int32_t* number, const std::string& name)
{
    if (!root || !number) return E_INVALIDARG;
    CommandHelpers::CCommandScope none(*this, nullptr);
    CQ7DataModelItem* data = root->ChildAt(0);
    if (!data || data->PropertyId() != kPropPalettePalette) return data ? S_OK : E_INVALIDARG;
    try {
        // The palette is filled before it takes its slot: a damaged tree
        // leaves the panel as it was.
        std::int32_t n = *number;
        std::unique_ptr<CQ7Palette> palette;
        HRESULT hr = MakePalette(&n, name, false, &palette);
        if (hr != S_OK) return hr;
        std::string readName;
        hr = FillPalette(*palette, data, &readName);
        if (hr != S_OK) return hr;
        // The name read is made unique among the other palettes; one the
        // name rules refuse leaves the palette its first name.
        if (!readName.empty() && readName != palette->Name())
            palette->SetName(VARIANT::Bstr(m_palettes.UniqueName(readName, n)), VARIANT_FALSE);
        const bool active = n == ActivePalette();
        std::string activeName = active ? palette->Name() : std::string();
        InstallPalette(std::move(palette));
        if (active) NoteActivePalette(n, std::move(activeName));
        *number = n;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CQ7Panel::ReadPaletteColor(CQ7DataModelItem* root, std::int32_t number, std::int32_t entry)
{
    CQ7Palette* palette = m_palettes.Find(number);
    if (!root || !palette || entry < 0 || entry >= CQ7Palette::kEntryCount) return E_INVALIDARG;
    const CQ7DataModelItem* data = root->ChildAt(0);
    const CQ7DataModelItem* color = data ? data->ChildAt(0) : nullptr;
    std::string text;
    if (root->PropertyId() != kPropPanelPanel || !data || data->PropertyId() != kPropPalettePalette || !color ||
        color->PropertyId() != kPropPaletteColor || !ReadText(*color, &text))
        return E_INVALIDARG;
    try {
        std::string name;
        for (std::int32_t k = 0; k < color->ChildCount(); ++k) {
            const CQ7DataModelItem* field = color->ChildAt(k);
            std::string read;
            if (field->PropertyId() == kPropPaletteName && ReadText(*field, &read)) name = read;
        }
        __SQ7PaletteEntry& target = palette->Entry(entry);
        std::uint32_t value = target.color;
        ParseColorText(text, m_id, number, &value);
        target.name = name;
        target.color = value;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7Panel::ReadPaletteMember(const std::string& member, std::int32_t number, const std::string& name)
{
    if (!IsPlainName(member)) {
        TraceText("ERROR: A palette member name that is not a plain name was skipped\n", TracePlace{kSource, __LINE__});
        return E_INVALIDARG;
    }
    IPanelArchiveHost* host = GetPanelArchiveHost();
    if (!host || m_archiveHandle < 0) return E_FAIL;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = host->ReadMemberTree(m_archiveHandle, member, &tree);
    if (hr != S_OK || !tree) return FAILED(hr) ? hr : E_FAIL;
    return ReadPaletteData(tree.get(), &number, name);
}

HRESULT CQ7Panel::ReadPaletteList(CQ7DataModelItem* item)
{
    if (!item || item->PropertyId() != kPropPaletteListPaletteList) return E_INVALIDARG;
    // The palette the new panel was made with stands aside while the list
    // is read, so that its name never keeps a palette of the project out.
    const std::int32_t active = ActivePalette();
    std::unique_ptr<CQ7Palette> initial = m_palettes.Take(active);
    HRESULT result = S_OK;
    bool activeRead = false;
    for (std::int32_t n = 0; n < item->ChildCount(); ++n) {
        const CQ7DataModelItem* entry = item->ChildAt(n);
        if (entry->PropertyId() != kPropPaletteListEntry) continue;
        std::string name;
        std::string file;
        std::int32_t id = 0;
        for (std::int32_t k = 0; k < entry->ChildCount(); ++k) {
            const CQ7DataModelItem* field = entry->ChildAt(k);
            if (field->PropertyId() == kPropPaletteListName) ReadText(*field, &name);
            if (field->PropertyId() == kPropPaletteListId) ReadInt(*field, &id);
            if (field->PropertyId() == kPropPaletteListFile) ReadText(*field, &file);
        }
        if (name.empty() || id <= 0 || file.empty()) continue;
        result = ReadPaletteMember(file, id, name);
        if (result != S_OK) continue;
        try {
            m_palettes.MemberList().push_back(file);
        } catch (const std::bad_alloc&) {
            result = E_OUTOFMEMORY;
        }
        if (id == active) activeRead = true;
    }
    if (initial && !activeRead) {
        if (m_palettes.Count() == 0) {
            // Nothing was read: the panel keeps its first palette.
            m_palettes.Place(std::move(initial));
        } else {
            try {
                m_removedFiles.push_back(initial->FileName());
            } catch (const std::bad_alloc&) {
            }
        }
    }
    return result;
}

void CQ7Panel::ConvertColorFile(const std::string& colorFile)
{
    // The member is queued for removal only once its colours live in a
    // palette: a member that cannot be read stays in the project.
    if (ReadPaletteMember(colorFile, ActivePalette(), std::string()) != S_OK) return;
    NameDefaultColors(ActivePalette());
    for (const std::string& removed : m_removedFiles)
        if (removed == colorFile) return;
    try {
        m_removedFiles.push_back(colorFile);
    } catch (const std::bad_alloc&) {
    }
}

HRESULT CQ7Panel::NameDefaultColors(std::int32_t number)
{
    CQ7Palette* palette = m_palettes.Find(number);
    if (!palette) return E_INVALIDARG;
    try {
        for (const CQ7Palette::DefaultColor& row : CQ7Palette::DefaultColors()) {
            __SQ7PaletteEntry& entry = palette->Entry(row.index);
            if (entry.color == row.color && entry.name.empty()) entry.name = row.name;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
