// The writer of the panel information member "prj.xma": the panel's own
// properties in ascending id order, the page and popup-page lists, the IR
// port list and the lists that close the member. Every element that cannot
// be made fails the whole write, so that a member with missing entries is
// never counted as written.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ8DropGroupContainer.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"

#include <memory>
#include <new>
#include <string>

namespace {

constexpr std::int32_t kFirstUserIrNumber = 3;

// The ids that are written straight from the panel's property getter, in
// ascending order; the ids between them that need more than that are
// handled by the writer itself (see WritePanelInfo).
bool IsPlainProperty(std::int32_t id)
{
    if (id >= kPropPanelProtection && id <= kPropPanelMapFile) return true;
    if (id >= kPropPanelFontFile && id <= kPropPanelThemeFile) return true;
    if (id >= kPropPanelExternalButtonFile && id <= kPropPanelLastSaveDate && id != kPropPanelFileFormatVersion)
        return true;
    if (id >= kPropPanelPortCount && id <= kPropPanelPowerUpPage) return true;
    if (id >= kPropPanelBlinkRate && id <= kPropPanelBrightness) return true;
    if (id >= kPropPanelLightSensorLevelPort && id <= kPropPanelOrv455KHzIrReceiverPort) return true;
    if (id >= kPropPanelCradleChannelPort && id <= kPropPanelActivePalette) return true;
    if (id >= kPropPanelColorChoice && id <= kPropPanelVoIPCommandPort) return true;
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
    HRESULT hr = MakeItem(kPropPanelPageEntry, nullptr, &item);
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
        {kPropPanelName, VARIANT::Bstr(entry.EntryName()), false},
        {kPropPanelPageId, VARIANT::I4(entry.EntryPageID()), false},
        {kPropPanelFile, VARIANT::Bstr(loaded ? entry.EntryFile() : entry.MemberToRead()), false},
        {kPropPanelPopupGroup, VARIANT::Bstr(group), true},
        {kPropPanelIsValid, VARIANT::I2(-1), false},
        {kPropPanelPopupType, popupType, true},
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
        HRESULT hr = MakeItem(kPropPanelPageList, nullptr, &list);
        if (hr == S_OK) hr = AddValue(list.get(), kPropPanelType, VARIANT::Bstr(popup ? "subpage" : "page"));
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
        HRESULT hr = list ? S_OK : MakeItem(kPropPanelUserIrEmitterPortList, nullptr, &list);
        std::unique_ptr<CQ7DataModelItem> entry;
        if (hr == S_OK) hr = MakeItem(kPropUserIrPortEntry, nullptr, &entry);
        if (hr == S_OK) hr = AddValue(entry.get(), kPropUserIrPortId, VARIANT::I2(static_cast<std::int16_t>(number)));
        if (hr == S_OK) hr = AddValue(entry.get(), kPropUserIrPortValue, VARIANT::I4(port));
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
    HRESULT hr = MakeItem(kPropFirmwareFeatureList, nullptr, &list);
    for (auto it = m_featureUse.begin(); hr == S_OK && it != m_featureUse.end(); ++it) {
        if (it->second <= 0) continue;
        std::unique_ptr<CQ7DataModelItem> feature;
        hr = MakeItem(kPropFirmwareFeature, nullptr, &feature);
        if (hr == S_OK) hr = AddValue(feature.get(), kPropFirmwareFeatureId, VARIANT::I4(it->first));
        if (hr == S_OK) hr = AddValue(feature.get(), kPropFirmwareUsageCount, VARIANT::I4(it->second));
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
    HRESULT hr = MakeItem(kPropPaletteListPaletteList, nullptr, &list);
    for (std::int32_t number = 1; hr == S_OK && number <= CQ7PanelPalettes::kSlotCount; ++number) {
        const CQ7Palette* palette = m_palettes.Find(number);
        if (!palette) continue;
        std::unique_ptr<CQ7DataModelItem> entry;
        VARIANT file;
        VARIANT id;
        palette->GetFileName(&file, 0);
        palette->GetNumber(&id, 0);
        hr = MakeItem(kPropPaletteListEntry, nullptr, &entry);
        if (hr == S_OK) hr = AddValue(entry.get(), kPropPaletteListName, VARIANT::Bstr(palette->Name()));
        if (hr == S_OK) hr = AddValue(entry.get(), kPropPaletteListFile, file);
        if (hr == S_OK) hr = AddValue(entry.get(), kPropPaletteListId, id);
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
    HRESULT hr = root->SetPropertyID(kPropPanelPanel);
    if (FAILED(hr)) return hr;
    // The protection password (0x106) goes out as the panel holds it; the
    // XML transport passes its text through the value cipher. That cipher is
    // obfuscation that other tools rely on, not protection: the password is
    // never traced, logged or shown here.
    for (std::int32_t id = kPropPanelId; hr == S_OK && id <= kPropPanelExternalButtonsValidation; ++id) {
        VARIANT value;
        if (IsPlainProperty(id)) {
            GetPanelProperty(id, &value);
            hr = AddValue(root, id, value);
            continue;
        }
        switch (id) {
        case kPropPanelProjectFormatVersion: GetFormatVersion(&value); hr = AddValue(root, id, value); break;
        case kPropPanelColorFile: hr = AddValue(root, id, VARIANT::Bstr(m_colorFile)); break;
        case kPropPanelFileFormatVersion: hr = AddValue(root, id, VARIANT::Bstr(m_settings.FileVersion())); break;
        case kPropPanelFileName: hr = AddValue(root, id, VARIANT::Bstr(LastComponent(m_settings.FileName()))); break;
        case kPropPanelPowerUpPopupPage:
            for (std::size_t n = 0; hr == S_OK && n < m_settings.PowerUpPopups().size(); ++n)
                hr = AddValue(root, id, VARIANT::Bstr(m_settings.PowerUpPopups()[n]));
            break;
        case kPropPanelPageList: hr = WritePageLists(root, stored); break;
        // Travels in item trees only: the name dictionary has no element for it.
        case kPropPanelGeneratedFilenames:
            hr = AddValue(root, id, VARIANT::I2(m_settings.GeneratedFilenames() ? -1 : 0));
            break;
        case kPropPanelUserIrEmitter1Port158:
        case kPropPanelUserIrEmitter1Port159:
            GetUserIRPort(id == kPropPanelUserIrEmitter1Port158 ? 1 : 2, &value);
            hr = AddValue(root, id, value);
            break;
        case kPropPanelUserIrEmitterPortList: hr = WriteIRPortList(root); break;
        default: break;
        }
    }
    // Sub-page sets, drop groups, dynamic images and dynamic-data sources
    // join the member here with their objects.
    if (hr == S_OK) hr = m_subPageSets.WriteData(root);
    if (hr == S_OK && m_dropGroups) hr = m_dropGroups->WriteData(root);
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
