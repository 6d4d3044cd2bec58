// The writer of the panel information member "prj.xma": the panel's own
// properties in ascending id order, the page and popup-page lists, the IR
// port list and the lists that close the member. Every element that cannot
// be made fails the whole write, so that a member with missing entries is
// never counted as written.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"

#include <memory>
#include <new>
#include <string>

namespace {

constexpr std::int32_t kRootId = 0x101;
constexpr std::int32_t kPageListId = 0x139;
constexpr std::int32_t kPageListTypeId = 0x13a;
constexpr std::int32_t kPageEntryId = 0x13e;
constexpr std::int32_t kEntryNameId = 0x13f;
constexpr std::int32_t kEntryPageIdId = 0x140;
constexpr std::int32_t kEntryFileId = 0x141;
constexpr std::int32_t kEntryGroupId = 0x142;
constexpr std::int32_t kEntryIsValidId = 0x143;
constexpr std::int32_t kEntryPopupTypeId = 0x144;
constexpr std::int32_t kIrPortListId = 0x16c;
constexpr std::int32_t kIrPortEntryId = 0x3001;
constexpr std::int32_t kIrPortEntryNumberId = 0x3002;
constexpr std::int32_t kIrPortEntryPortId = 0x3003;
constexpr std::int32_t kFirstUserIrNumber = 3;
constexpr std::int32_t kFeatureListId = 0x2501;
constexpr std::int32_t kFeatureId = 0x2502;
constexpr std::int32_t kFeatureIdId = 0x2503;
constexpr std::int32_t kFeatureCountId = 0x2504;
constexpr std::int32_t kPaletteListId = 0x6501;
constexpr std::int32_t kPaletteEntryId = 0x6502;
constexpr std::int32_t kPaletteNameId = 0x6503;
constexpr std::int32_t kPaletteNumberId = 0x6504;
constexpr std::int32_t kPaletteFileId = 0x6505;

// The ids that are written straight from the panel's property getter, in
// ascending order; the ids between them that need more than that are
// handled by the writer itself (see WritePanelInfo).
bool IsPlainProperty(std::int32_t id)
{
    if (id >= 0x105 && id <= 0x109) return true;
    if (id >= 0x10b && id <= 0x10c) return true;
    if (id >= 0x10f && id <= 0x11e && id != 0x111) return true;
    if (id >= 0x121 && id <= 0x126) return true;
    if (id >= 0x128 && id <= 0x138) return true;
    if (id >= 0x14c && id <= 0x157) return true;
    if (id >= 0x15a && id <= 0x162) return true;
    if (id >= 0x166 && id <= 0x16b) return true;
    return false;
}

// A new item with the id (and the value, when given).
HRESULT MakeItem(std::int32_t id, VARIANT* value, std::unique_ptr<CQ7DataModelItem>* out)
{
    try {
        *out = value ? std::make_unique<CQ7DataModelItem>(id, value) : std::make_unique<CQ7DataModelItem>(id);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Hands the child to the parent; on failure the child is deleted.
HRESULT Adopt(CQ7DataModelItem* parent, std::unique_ptr<CQ7DataModelItem> child)
{
    HRESULT hr = E_OUTOFMEMORY;
    try {
        hr = parent->AddChild(child.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(hr)) return hr;
    child.release();
    return S_OK;
}

HRESULT AddValue(CQ7DataModelItem* parent, std::int32_t id, VARIANT value)
{
    std::unique_ptr<CQ7DataModelItem> item;
    HRESULT hr = MakeItem(id, &value, &item);
    if (hr != S_OK) return hr;
    return Adopt(parent, std::move(item));
}

// The last component of a path, separators of both kinds taken.
std::string LastComponent(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// loaded: the page object is in memory, so the save writes it under the
// entry's file; a page not loaded stays in the member it was read from.
HRESULT WriteEntry(CQ7DataModelItem* list, CPageFileList& entry, bool popup, std::int32_t stored, bool loaded)
{
    std::unique_ptr<CQ7DataModelItem> item;
    HRESULT hr = MakeItem(kPageEntryId, nullptr, &item);
    if (hr != S_OK) return hr;
    if (stored == 1) entry.SetInArchive(-1);
    std::string group;
    entry.GetGroup(&group);
    VARIANT popupType;
    if (popup) entry.GetPopupType(&popupType, 0);
    struct Field {
        std::int32_t id;
        VARIANT value;
        bool popupOnly;
    };
    const Field fields[] = {
        {kEntryNameId, VARIANT::Bstr(entry.EntryName()), false},
        {kEntryPageIdId, VARIANT::I4(entry.EntryPageID()), false},
        {kEntryFileId, VARIANT::Bstr(loaded ? entry.EntryFile() : entry.MemberToRead()), false},
        {kEntryGroupId, VARIANT::Bstr(group), true},
        {kEntryIsValidId, VARIANT::I2(-1), false},
        {kEntryPopupTypeId, popupType, true},
    };
    for (const Field& field : fields) {
        if (field.popupOnly && !popup) continue;
        hr = AddValue(item.get(), field.id, field.value);
        if (hr != S_OK) return hr;
    }
    return Adopt(list, std::move(item));
}

}  // namespace

HRESULT CQ7Panel::WritePageLists(CQ7DataModelItem* root, std::int32_t stored)
{
    // A project whose pages are all popup pages still lists them: without
    // the list the project could not be opened again.
    for (const bool popup : {false, true}) {
        IdTable<CPageFileList>& table = popup ? m_idLists.PopupList() : m_idLists.PageList();
        if (table.count <= 0) continue;
        std::unique_ptr<CQ7DataModelItem> list;
        HRESULT hr = MakeItem(kPageListId, nullptr, &list);
        if (hr == S_OK) hr = AddValue(list.get(), kPageListTypeId, VARIANT::Bstr(popup ? "subpage" : "page"));
        for (std::int32_t slot = 1; hr == S_OK && slot <= table.capacity; ++slot) {
            CPageFileList* entry = table.slots[slot].get();
            std::int16_t valid = 0;
            if (!entry || entry->GetIsValid(&valid) != S_OK || valid == 0) continue;
            bool loaded = entry->StoredFile().empty();
            if (!loaded) {
                CQ7Page* page = nullptr;
                CQ7PopupPage* popupPage = nullptr;
                const VARIANT name = VARIANT::Bstr(entry->EntryName());
                loaded = popup ? FindPopupPageByName(name, &popupPage) == S_OK : FindPageByName(name, &page) == S_OK;
            }
            hr = WriteEntry(list.get(), *entry, popup, stored, loaded);
        }
        if (hr == S_OK) hr = Adopt(root, std::move(list));
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

HRESULT CQ7Panel::WriteIRPortList(CQ7DataModelItem* root) const
{
    std::unique_ptr<CQ7DataModelItem> list;
    for (const auto& [number, port] : UserIRPorts()) {
        if (number < kFirstUserIrNumber || port < 1) continue;
        HRESULT hr = list ? S_OK : MakeItem(kIrPortListId, nullptr, &list);
        std::unique_ptr<CQ7DataModelItem> entry;
        if (hr == S_OK) hr = MakeItem(kIrPortEntryId, nullptr, &entry);
        if (hr == S_OK) hr = AddValue(entry.get(), kIrPortEntryNumberId, VARIANT::I2(static_cast<std::int16_t>(number)));
        if (hr == S_OK) hr = AddValue(entry.get(), kIrPortEntryPortId, VARIANT::I4(port));
        if (hr == S_OK) hr = Adopt(list.get(), std::move(entry));
        if (hr != S_OK) return hr;
    }
    return list ? Adopt(root, std::move(list)) : S_OK;
}

HRESULT CQ7Panel::WriteFeatureList(CQ7DataModelItem* parent) const
{
    if (!parent) return E_INVALIDARG;
    if (m_featureUse.empty()) return S_OK;
    std::unique_ptr<CQ7DataModelItem> list;
    HRESULT hr = MakeItem(kFeatureListId, nullptr, &list);
    for (auto it = m_featureUse.begin(); hr == S_OK && it != m_featureUse.end(); ++it) {
        if (it->second <= 0) continue;
        std::unique_ptr<CQ7DataModelItem> feature;
        hr = MakeItem(kFeatureId, nullptr, &feature);
        if (hr == S_OK) hr = AddValue(feature.get(), kFeatureIdId, VARIANT::I4(it->first));
        if (hr == S_OK) hr = AddValue(feature.get(), kFeatureCountId, VARIANT::I4(it->second));
        if (hr == S_OK) hr = Adopt(list.get(), std::move(feature));
    }
    if (hr == S_OK) hr = Adopt(parent, std::move(list));
    return hr;
}

HRESULT CQ7Panel::WritePaletteList(CQ7DataModelItem* parent) const
{
    if (!parent) return E_INVALIDARG;
    // The list is always there, so that a reader never takes the project
    // for one of the older single-colour-file form. Each palette in slot
    // order with its name, member file and number.
    std::unique_ptr<CQ7DataModelItem> list;
    HRESULT hr = MakeItem(kPaletteListId, nullptr, &list);
    for (std::int32_t number = 1; hr == S_OK && number <= CQ7PanelPalettes::kSlotCount; ++number) {
        const CQ7Palette* palette = m_palettes.Find(number);
        if (!palette) continue;
        std::unique_ptr<CQ7DataModelItem> entry;
        VARIANT file;
        VARIANT id;
        palette->GetFileName(&file, 0);
        palette->GetNumber(&id, 0);
        hr = MakeItem(kPaletteEntryId, nullptr, &entry);
        if (hr == S_OK) hr = AddValue(entry.get(), kPaletteNameId, VARIANT::Bstr(palette->Name()));
        if (hr == S_OK) hr = AddValue(entry.get(), kPaletteFileId, file);
        if (hr == S_OK) hr = AddValue(entry.get(), kPaletteNumberId, id);
        if (hr == S_OK) hr = Adopt(list.get(), std::move(entry));
    }
    if (hr == S_OK) hr = Adopt(parent, std::move(list));
    return hr;
}

HRESULT CQ7Panel::WritePanelInfo(CQ7DataModelItem* root, std::int32_t stored)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    // A text or list that cannot be copied fails the write like an item
    // that cannot be made.
    try {
        return WritePanelInfoItems(root, stored);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CQ7Panel::WritePanelInfoItems(CQ7DataModelItem* root, std::int32_t stored)
{
    HRESULT hr = root->SetPropertyID(kRootId);
    if (FAILED(hr)) return hr;
    // The protection password (0x106) goes out as the panel holds it; the
    // XML transport passes its text through the value cipher. That cipher is
    // obfuscation that other tools rely on, not protection: the password is
    // never traced, logged or shown here.
    for (std::int32_t id = 0x102; hr == S_OK && id <= 0x16f; ++id) {
        VARIANT value;
        if (IsPlainProperty(id)) {
            GetPanelProperty(id, &value);
            hr = AddValue(root, id, value);
            continue;
        }
        switch (id) {
        case 0x104: GetFormatVersion(&value); hr = AddValue(root, id, value); break;
        case 0x10a: hr = AddValue(root, id, VARIANT::Bstr(m_colorFile)); break;
        case 0x111: hr = AddValue(root, id, VARIANT::Bstr(m_settings.FileVersion())); break;
        case 0x11f: hr = AddValue(root, id, VARIANT::Bstr(LastComponent(m_settings.FileName()))); break;
        case 0x127:
            for (std::size_t n = 0; hr == S_OK && n < m_settings.PowerUpPopups().size(); ++n)
                hr = AddValue(root, id, VARIANT::Bstr(m_settings.PowerUpPopups()[n]));
            break;
        case 0x139: hr = WritePageLists(root, stored); break;
        // Travels in item trees only: the name dictionary has no element for it.
        case 0x147: hr = AddValue(root, id, VARIANT::I2(m_settings.GeneratedFilenames() ? -1 : 0)); break;
        case 0x158:
        case 0x159: GetUserIRPort(id == 0x158 ? 1 : 2, &value); hr = AddValue(root, id, value); break;
        case 0x16c: hr = WriteIRPortList(root); break;
        default: break;
        }
    }
    // Sub-page sets, drop groups, dynamic images and dynamic-data sources
    // join the member here with their objects.
    if (hr == S_OK) hr = m_subPageSets.WriteData(root);
    if (hr == S_OK) {
        std::vector<const CQ7DynamicImage*> images;
        for (std::int32_t i = 0; i < m_dynamicImages.Count(); ++i) images.push_back(m_dynamicImages.At(i));
        hr = WriteDynamicImageList(images, root);
    }
    // No data sources: an empty list, nothing written.
    if (hr == S_OK) {
        hr = WriteDynamicDataList(m_dynamicData.List(), root);
        if (hr == S_FALSE) hr = S_OK;
    }
    if (hr == S_OK) hr = WriteFeatureList(root);
    if (hr == S_OK) hr = WritePaletteList(root);
    return hr;
}
