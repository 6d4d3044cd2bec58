// The document manager's queries by ids: the generic property getter that
// finds an object by its panel, page, button, state, palette and bitmap ids
// and asks it for one value, the defaults of new objects' properties, the
// small queries built on them, the project-file header records and the undo
// options pushed to the open panels.
//
// The getter is the user interface's hottest path: every level is found with
// the owners' own id lookups (the panel index, the page and popup-page slot
// tables, the button slots, the state slots) and each object kind answers
// through one switch on the property id. Nothing here builds item trees or
// walks the open panels or pages.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/TextCompare.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7State.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/core/PropertyIds.h"

#include <sys/stat.h>

#include <cstdio>
#include <list>
#include <memory>
#include <vector>
#include <openssl/crypto.h>

namespace {

constexpr std::int32_t kLastPageID = 501;
constexpr std::int32_t kFirstPopupPageID = CQ7Panel::kFirstPopupPageID;
constexpr std::int32_t kLastPopupPageID = CQ7Panel::kLastPopupPageID;
constexpr std::int32_t kFirstHolderID = CQ7Panel::kExternalControlsOffset;
constexpr std::int32_t kPaletteFileId = 0x6505;

// ---- The ids each object kind answers -------------------------------------

// A state's own properties (the state getters) and 0x418, the number of its
// bitmap entries.
bool IsStateProperty(std::int32_t id)
{
    return (id >= 0x405 && id <= 0x40B) || (id >= 0x40D && id <= 0x418) || (id >= 0x41A && id <= 0x423) ||
           (id >= 0x425 && id <= 0x429);
}

// The properties of the state's bitmap entry at the bitmap index.
bool IsBitmapEntryProperty(std::int32_t id) { return id == 0x501 || (id >= 0x503 && id <= 0x505); }

bool IsButtonProperty(std::int32_t id)
{
    return id == 0x302 || id == 0x304 || (id >= 0x306 && id <= 0x314) || (id >= 0x316 && id <= 0x31A) ||
           (id >= 0x31D && id <= 0x324) || (id >= 0x326 && id <= 0x32D) || (id >= 0x32F && id <= 0x346) ||
           (id >= 0x348 && id <= 0x362) || (id >= 0x364 && id <= 0x36F);
}

bool IsPopupPageProperty(std::int32_t id)
{
    return id == 0x202 || id == 0x204 || id == 0x205 || (id >= 0x208 && id <= 0x20C) || (id >= 0x20E && id <= 0x224);
}

bool IsPanelProperty(std::int32_t id)
{
    return (id >= 0x102 && id <= 0x103) || (id >= 0x105 && id <= 0x109) || (id >= 0x10B && id <= 0x10C) ||
           (id >= 0x10F && id <= 0x110) || (id >= 0x112 && id <= 0x138) || (id >= 0x13B && id <= 0x13D) ||
           (id >= 0x145 && id <= 0x148) || (id >= 0x14C && id <= 0x162) || (id >= 0x166 && id <= 0x16B) ||
           id == 0x16F || (id >= 0x808 && id <= 0x80A);
}

// ---- The answers of each object kind (mode 0, the current value) -----------

void AnswerState(const CQ7State& state, std::int32_t id, std::int32_t bitmapIndex, VARIANT* out)
{
    if (IsStateProperty(id)) {
        if (id == 0x418) {
            *out = VARIANT::I2(static_cast<std::int16_t>(state.BitmapEntryCount()));
            return;
        }
        state.GetProperty(id, out, 0);
        return;
    }
    if (!IsBitmapEntryProperty(id)) return;
    switch (id) {
    case 0x501: state.GetBitmapEntryFileName(bitmapIndex, out, 0); break;
    case 0x503: state.GetBitmapEntryJustification(bitmapIndex, out, 0); break;
    case 0x504: state.GetBitmapEntryOffsetX(bitmapIndex, out, 0); break;
    case 0x505: state.GetBitmapEntryOffsetY(bitmapIndex, out, 0); break;
    default: break;
    }
}

void AnswerPage(const CQ7Page& page, std::int32_t id, VARIANT* out)
{
    switch (id) {
    case 0x202: *out = VARIANT::I4(page.ID()); break;
    case 0x204: page.GetPopupType(out, 0); break;
    case 0x205: page.GetName(out, 0); break;
    case 0x208: page.GetLeft(out, 0); break;
    case 0x209: page.GetTop(out, 0); break;
    case 0x20A: page.GetWidth(out, 0); break;
    case 0x20B: page.GetHeight(out, 0); break;
    case 0x21A: page.GetAddressPort(out, 0); break;
    case 0x21B: page.GetAddress(out, 0); break;
    case 0x21C: page.GetChannelPort(out, 0); break;
    case 0x21D: page.GetChannel(out, 0); break;
    case 0x21E: *out = VARIANT::I4(page.ButtonCount()); break;
    default: break;
    }
}

bool IsPageListProperty(std::int32_t id)
{
    return id == kPropPagePopupType || id == kPropPageName || id == 0x20A || id == 0x20B || id == kPropPagePopupName;
}

// The answers of the page lists for a page that is not in memory: the
// entry lookup's result.
HRESULT AnswerFromPageLists(const CQ7Panel& panel, std::int32_t pageId, std::int32_t id, VARIANT* out)
{
    const bool popup = pageId >= kFirstPopupPageID;
    CPageFileList* entry = nullptr;
    HRESULT hr = S_FALSE;
    switch (id) {
    case kPropPagePopupType:
    case kPropPageName:
    case 0x20A:
    case 0x20B:
        hr = popup ? panel.GetPopupPageFileEntry(pageId, &entry) : panel.GetPageFileEntry(pageId, &entry);
        break;
    case kPropPagePopupName: hr = panel.GetPopupPageFileEntry(pageId, &entry); break;
    default: return S_FALSE;
    }
    if (hr != S_OK || !entry) return hr;
    switch (id) {
    case kPropPagePopupType: entry->GetPopupType(out, 0); break;
    case kPropPageName:
    case kPropPagePopupName: *out = VARIANT::Bstr(entry->EntryName()); break;
    case 0x20A: entry->GetWidth(out, 0); break;
    case 0x20B: entry->GetHeight(out, 0); break;
    default: break;
    }
    return hr;
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// A VT_ARRAY | VT_I4 vector of the ids; E_OUTOFMEMORY when it cannot be made.
HRESULT MakeIdArray(const std::vector<std::int32_t>& ids, VARIANT* out)
{
    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(ids.size()));
    if (!array) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < ids.size(); ++i) array->At(i) = VARIANT::I4(ids[i]);
    *out = VARIANT::Array(std::move(*array));
    return S_OK;
}

}  // namespace

// ---- The open-panel index ---------------------------------------------------

void CQ7DocManager::IndexPanel(IDocumentPanel* panel)
{
    if (!panel) return;
    // The first filed panel of an id keeps it, as the list walk would find it.
    m_panelIndex.try_emplace(panel->GetPanelID(), OpenPanelEntry{panel, dynamic_cast<CQ7Panel*>(panel)});
}

void CQ7DocManager::RebuildPanelIndex() const
{
    ClearPanelIndex();
    for (const auto& panel : m_panels) {
        IDocumentPanel* document = panel.get();
        m_panelIndex.try_emplace(document->GetPanelID(), OpenPanelEntry{document, dynamic_cast<CQ7Panel*>(document)});
    }
}

HRESULT CQ7DocManager::LookupPanel(std::int32_t panelId, CQ7Panel** out) const
{
    if (m_lastPanel && m_lastPanel->first == panelId && m_lastPanel->second.panel &&
        m_lastPanel->second.document->GetPanelID() == panelId) {
        *out = m_lastPanel->second.panel;
        return S_OK;
    }
    auto found = m_panelIndex.find(panelId);
    if (found == m_panelIndex.end() || found->second.document->GetPanelID() != panelId) {
        IDocumentPanel* document = nullptr;
        const HRESULT hr = FindPanel(panelId, &document);  // rebuilds the index for a renumbered panel
        if (hr != S_OK) return hr;
        found = m_panelIndex.find(panelId);
        if (found == m_panelIndex.end()) return S_FALSE;
    }
    if (!found->second.panel) return S_FALSE;
    m_lastPanel = &*found;
    *out = found->second.panel;
    return S_OK;
}

namespace {

// A palette's answers: an entry's colour as text and as a number and its
// name, the palette's name and member file.
void AnswerPalette(const CQ7Palette& palette, std::int32_t entryIndex, std::int32_t propertyId, VARIANT* out)
{
    const __SQ7PaletteEntry& entry = palette.Entry(entryIndex);
    switch (propertyId) {
    case kPropPaletteColor: {
        std::string text;
        if (FormatColorText(entry.color, &text) == S_OK) *out = VARIANT::Bstr(std::move(text));
        break;
    }
    case kPropPaletteColorValue: *out = VARIANT::I4(static_cast<std::int32_t>(entry.color)); break;
    case kPropPaletteName: *out = VARIANT::Bstr(entry.name); break;
    case kPropPaletteListName: *out = VARIANT::Bstr(palette.Name()); break;
    case kPaletteFileId: palette.GetFileName(out, 0); break;
    default: break;
    }
}

}  // namespace

// ---- The generic getter -----------------------------------------------------

HRESULT CQ7DocManager::GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                                   std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteKey,
                                   std::int32_t bitmapIndex) const
{
    if (!out) return E_INVALIDARG;
    HRESULT hr = E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    CQ7Button* button = nullptr;
    CQ7State* state = nullptr;
    bool pageMissing = false;  // the page or popup page lookup failed
    CQ7Palette* palette = nullptr;
    std::int32_t paletteEntry = 0;

    // Resolution, outermost first; the first level that fails ends it.
    if (panelId > 0) {
        hr = LookupPanel(panelId, &panel);
        if (hr != S_OK) panel = nullptr;
        bool resolving = hr == S_OK;
        if (resolving && paletteKey >= 0) {
            // The palette is the number in bits 8-15, or the active palette
            // for 0; its entry the index in bits 0-7. A number outside 1..255
            // or an empty palette slot fails.
            std::int32_t number = (paletteKey >> 8) & 0xFF;
            if (number == 0) number = panel->ActivePalette();
            palette = panel->Palettes().Find(number);
            paletteEntry = paletteKey & 0xFF;
            if (!palette) {
                hr = E_INVALIDARG;
                resolving = false;
            }
        }
        if (resolving && pageId > 0) {
            if (pageId >= kFirstHolderID) {
                // External buttons; their states are not resolved.
                hr = buttonId > 0 ? panel->GetExternalButton(pageId, buttonId, &button) : E_INVALIDARG;
                if (hr != S_OK) button = nullptr;
            } else {
                CQ7Page* holder = nullptr;
                if (pageId >= kFirstPopupPageID) {
                    hr = panel->GetPopupPage(pageId, &popup);
                    if (hr != S_OK) popup = nullptr;
                    holder = popup;
                } else {
                    hr = panel->GetPage(pageId, &page);
                    if (hr != S_OK) page = nullptr;
                    holder = page;
                }
                pageMissing = hr != S_OK;
                if (hr == S_OK && holder) {
                    if (buttonId > 0) {
                        hr = holder->GetButton(buttonId, &button);
                        if (hr != S_OK) button = nullptr;
                        if (hr == S_OK && button && stateNumber > 0) {
                            hr = button->GetState(stateNumber, &state);
                            if (hr != S_OK) state = nullptr;
                        }
                    } else if (stateNumber > 0) {
                        state = holder->GetOwnState();
                    }
                }
            }
        }
    }

    out->Clear();

    // The resolved objects answer from the most specific outward; the first
    // value ends the search.
    if (state) {
        AnswerState(*state, propertyId, bitmapIndex, out);
        if (!out->IsEmpty()) return hr;
    }
    if (button) {
        if (IsButtonProperty(propertyId)) button->GetProperty(propertyId, out, 0);
        if (!out->IsEmpty()) return hr;
    }
    if (popup) {
        if (IsPopupPageProperty(propertyId)) popup->GetPopupProperty(propertyId, out, 0);
        if (!out->IsEmpty()) return hr;
    }
    if (page) {
        AnswerPage(*page, propertyId, out);
        if (!out->IsEmpty()) return hr;
    }
    if (panel) {
        if (IsPanelProperty(propertyId)) panel->GetPanelProperty(propertyId, out);
        if (!out->IsEmpty()) return hr;
        // A page or popup page that is not in memory answers from its entry
        // in the page lists, with the entry lookup's result.
        if (pageMissing && IsPageListProperty(propertyId))
            return AnswerFromPageLists(*panel, pageId, propertyId, out);
    }
    if (palette) AnswerPalette(*palette, paletteEntry, propertyId, out);
    return hr;
}

// ---- Defaults of new objects ------------------------------------------------

HRESULT CQ7DocManager::GetDefaultPropertyValue(std::int32_t propertyId, VARIANT* value, std::int32_t panelId) const
{
    if (!value) return E_INVALIDARG;
    switch (propertyId) {
    // Texts.
    case 0x117: *value = VARIANT::Bstr("Default Panel"); return S_OK;
    case 0x405: {
        const std::vector<std::int32_t> codes = {1, 2, 3, 4, 5};
        std::string text;
        FormatDrawOrderText(&codes, &text);
        *value = VARIANT::Bstr(text);
        return S_OK;
    }
    case 0x2803: *value = VARIANT::Bstr("New Table"); return S_OK;
    case 0x311:
    case 0x347:
    case 0x36E:
    case 0x36F:
    case 0x2807:
    case 0x2813:
    case 0x2814: *value = VARIANT::Bstr(""); return S_OK;
    // Names made free among the pages of the panel, or of the first open
    // panel when that one is not open.
    case kPropPageName:
    case kPropPagePopupName: {
        std::string name = propertyId == kPropPageName ? "Page" : "Popup Page";
        if (propertyId == kPropPagePopupName && value->vt() == VT_BSTR && !value->bstrVal().empty()) name = value->bstrVal();
        CQ7Panel* panel = nullptr;
        if (LookupPanel(panelId, &panel) != S_OK) {
            panel = nullptr;
            for (const auto& open : m_panels) {
                panel = dynamic_cast<CQ7Panel*>(open.get());
                if (panel) break;
            }
        }
        if (panel) {
            panel->MakeUniqueName(&name, 0);
        } else {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, " (%ld)", 1L);
            name += suffix;
        }
        *value = VARIANT::Bstr(name);
        return S_OK;
    }
    // Booleans.
    case 0x167:
    case 0x168:
    case 0x16A:
    case 0x339:
    case 0x361:
    case 0x36A:
    case 0x36C:
    case 0x36D: *value = VARIANT::Bool(false); return S_OK;
    case 0x362: *value = VARIANT::Bool(true); return S_OK;
    // 16-bit numbers.
    case 0x306:
    case 0x30E:
    case 0x310:
    case 0x312:
    case 0x31D:
    case 0x31E:
    case 0x32F:
    case 0x334:
    case 0x365:
    case 0x367:
    case 0x368:
    case 0x369:
    case 0x36B:
    case 0x428:
    case 0x429:
    case 0x280D:
    case 0x280E:
    case 0x2810: *value = VARIANT::I2(0); return S_OK;
    case 0x169:
    case 0x366: *value = VARIANT::I2(1); return S_OK;
    case 0x353:
    case 0x354: *value = VARIANT::I2(-1); return S_OK;
    // 32-bit numbers.
    case 0x208:
    case 0x209:
    case 0x30F:
    case 0x314:
    case 0x315:
    case 0x31B:
    case 0x31C:
    case 0x327:
    case 0x32B:
    case 0x32D:
    case 0x331:
    case 0x332:
    case 0x333:
    case 0x335:
    case 0x336:
    case 0x34A:
    case 0x34C:
    case 0x34D:
    case 0x34E:
    case 0x34F:
    case 0x350:
    case 0x351:
    case 0x364:
    case 0x2805:
    case 0x2806:
    case 0x2809:
    case 0x280A:
    case 0x2812: *value = VARIANT::I4(0); return S_OK;
    case 0x32A:
    case 0x32C:
    case 0x330:
    case 0x2804:
    case 0x2808:
    case 0x280C:
    case 0x280F: *value = VARIANT::I4(1); return S_OK;
    case 0x317: *value = VARIANT::I4(2); return S_OK;
    case 0x30A:
    case 0x30B: *value = VARIANT::I4(4); return S_OK;
    case 0x30C:
    case 0x30D: *value = VARIANT::I4(100); return S_OK;
    case 0x337: *value = VARIANT::I4(255); return S_OK;
    case 0x338: *value = VARIANT::I4(256); return S_OK;
    case 0x20A: *value = VARIANT::I4(320); return S_OK;
    case 0x20B: *value = VARIANT::I4(240); return S_OK;
    default: return S_FALSE;
    }
}

// ---- Queries built on the getter --------------------------------------------

HRESULT CQ7DocManager::GetPopupType(std::int32_t panelId, std::int32_t pageId, std::int32_t* out) const
{
    VARIANT type;
    const HRESULT hr = GetProperty(kPropPagePopupType, &type, panelId, pageId, 0, 0, -1, 0);
    if (type.vt() == VT_I2 && out) *out = type.iVal();
    return hr;
}

bool CQ7DocManager::IsAppWindow(std::int32_t panelId, std::int32_t pageId) const
{
    if (pageId < kFirstPopupPageID) return false;
    VARIANT type;
    GetProperty(kPropPagePopupType, &type, panelId, pageId, 0, 0, -1, 0);
    return type.vt() == VT_I2 && type.iVal() == CQ7Page::kPopupTypeAppWindow;
}

bool CQ7DocManager::IsHighChannelGeneralButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const
{
    if (buttonId <= 0) return false;
    std::int64_t type = -1;
    std::int64_t port = 0;
    std::int64_t code = 0;
    VARIANT value;
    if (GetProperty(kPropButtonType, &value, panelId, pageId, buttonId, 0, -1, 0) != S_OK || !value.GetInteger(type))
        return false;
    if (GetProperty(kPropButtonChannelPort, &value, panelId, pageId, buttonId, 0, -1, 0) != S_OK || !value.GetInteger(port))
        return false;
    if (GetProperty(kPropButtonChannelCode, &value, panelId, pageId, buttonId, 0, -1, 0) != S_OK || !value.GetInteger(code))
        return false;
    return type == 0 && port > 1000 && code >= 1000;
}

HRESULT CQ7DocManager::GetButtonIdArray(std::int32_t panelId, std::int32_t pageId, VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    if (panelId <= 0) return S_FALSE;
    CQ7Panel* panel = nullptr;
    HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    if (pageId <= 0) return E_INVALIDARG;

    std::vector<std::int32_t> ids;
    if (pageId >= kFirstHolderID) {
        if (!panel->HasExternalButtons()) return S_FALSE;
        CQ7ExternalButtonMap* map = nullptr;
        hr = panel->GetExternalButtonMap(pageId, &map);
        if (hr != S_OK || !map) return hr == S_OK ? S_FALSE : hr;
        std::list<CQ7ExternalButtonObj> entries;
        hr = map->GetButtonList(entries);
        if (hr != S_OK) return hr;
        ids.reserve(entries.size());
        for (const CQ7ExternalButtonObj& entry : entries) ids.push_back(entry.Button() ? entry.Button()->ID() : 0);
        const HRESULT made = MakeIdArray(ids, out);
        return made != S_OK ? made : hr;
    }

    CQ7Page* holder = nullptr;
    const bool popupPage = pageId >= kFirstPopupPageID;
    if (popupPage) {
        CQ7PopupPage* popup = nullptr;
        hr = panel->GetPopupPage(pageId, &popup);
        holder = popup;
    } else {
        hr = panel->GetPage(pageId, &holder);
    }
    if (hr != S_OK) return hr;
    const std::vector<CQ7Button*> buttons = holder->Buttons();
    if (buttons.empty()) return popupPage ? S_OK : S_FALSE;
    ids.reserve(buttons.size());
    for (const CQ7Button* button : buttons) ids.push_back(button->ID());
    return MakeIdArray(ids, out);
}

HRESULT CQ7DocManager::GetLockEdits(std::int32_t panelId, VARIANT_BOOL* out) const
{
    if (!out) return S_FALSE;
    CQ7Panel* panel = nullptr;
    const HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    *out = panel->GetLockEditsFlag() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7DocManager::HasExternalButtons(std::int32_t panelId, VARIANT_BOOL* out) const
{
    CQ7Panel* panel = nullptr;
    const HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    if (out) *out = panel->HasExternalButtons() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7DocManager::IsUnsavedPanel(std::int32_t panelId, VARIANT_BOOL* out) const
{
    CQ7Panel* panel = nullptr;
    if (LookupPanel(panelId, &panel) != S_OK || !out) return E_INVALIDARG;
    if (panel->GetSavedOnceFlag() == 1) {
        *out = VARIANT_FALSE;
        return S_FALSE;
    }
    *out = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7DocManager::GetPanelIdOfFile(const VARIANT& path, VARIANT* out) const
{
    if (!out || path.vt() != VT_BSTR) return E_INVALIDARG;
    *out = VARIANT::I4(0);
    if (!PathExists(path.bstrVal())) return E_INVALIDARG;
    IDocumentPanel* panel = nullptr;
    const HRESULT hr = FindPanelByFileName(path, &panel);
    if (hr != S_OK) return hr;
    if (!panel) return E_POINTER;
    *out = VARIANT::I4(panel->GetPanelID());
    return S_OK;
}

HRESULT CQ7DocManager::GetPanelCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_openPanelCount;
    return S_OK;
}

// ---- Object writers and application windows ---------------------------------

HRESULT CQ7DocManager::WriteObjectData(CQ7DataModelItem* item, std::int32_t panelId, std::int32_t pageId,
                                       std::int32_t buttonId, std::int32_t stateNumber) const
{
    if (!item || panelId <= 0) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    // A whole panel: the tree of its panel information member.
    if (pageId <= 0) return panel->WritePanelInfo(item, 0);

    CQ7Button* button = nullptr;
    if (pageId >= kFirstHolderID) {
        if (stateNumber != 0) return E_INVALIDARG;
        // The whole holder: its frame and every button of the map.
        if (buttonId <= 0) return panel->WriteExternalButtonHolder(item, pageId);
        hr = panel->GetExternalButton(pageId, buttonId, &button);
        if (hr != S_OK) return hr;
        return button->WriteButtonData(item, 0, 1, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE);
    }

    CQ7Page* holder = nullptr;
    CQ7PopupPage* popup = nullptr;
    if (pageId >= kFirstPopupPageID) {
        hr = panel->GetPopupPage(pageId, &popup);
        holder = popup;
    } else {
        hr = panel->GetPage(pageId, &holder);
    }
    if (hr != S_OK) return hr;
    if (buttonId <= 0) {
        if (stateNumber > 0) return holder->GetOwnState()->WriteStateData(item, 0);
        if (popup) return popup->WritePopupPageData(item, 0, 0, 0, 0, 0);
        return holder->WritePageData(item, 0, 0, 0, 0, 0, 0);
    }
    hr = holder->GetButton(buttonId, &button);
    if (hr != S_OK) return hr;
    if (stateNumber <= 0) return button->WriteButtonData(item, 0, 1, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE);
    // Buttons of types 4, 6, 7 and 8 have only state 1.
    const std::int32_t type = button->GetTypeValue();
    if ((type == 4 || type == 6 || type == 7 || type == 8) && stateNumber != 1) return S_FALSE;
    CQ7State* state = nullptr;
    hr = button->GetState(stateNumber, &state);
    if (hr != S_OK) return hr;
    return state->WriteStateData(item, 0);
}

HRESULT CQ7DocManager::GetAppWindowParameters(CQ7DataModelItem* item, std::int32_t panelId, std::int32_t pageId) const
{
    if (!item || panelId <= 0) return E_INVALIDARG;
    if (pageId <= kLastPageID) return S_OK;
    CQ7Panel* panel = nullptr;
    HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    CQ7PopupPage* popup = nullptr;
    hr = pageId <= kLastPopupPageID ? panel->GetPopupPage(pageId, &popup) : E_INVALIDARG;
    if (hr != S_OK) return hr;
    if (popup->PopupType() != CQ7Page::kPopupTypeAppWindow) return S_OK;
    auto parameters = std::make_unique<CQ7DataModelItem>(kPropPageAppParameters);
    hr = popup->WriteAppParams(parameters.get());
    if (hr != S_OK) return hr;
    hr = item->AddChild(parameters.get());
    if (hr == S_OK) parameters.release();  // the item owns it now
    return hr;
}

// ---- Project-file header records --------------------------------------------

HRESULT CQ7DocManager::StoreProjectFileInfo(const std::string& path, const CQ7ProjectFileInfo& record)
{
    if (!PathExists(path)) return E_INVALIDARG;
    try {
        CQ7ProjectFileInfo kept = record;
        if (record.number1 == 1 || record.number1 == 2)
            CPasswordDigest::Make(kept.text3, &kept.passwordDigest);
        else if (!kept.text3.empty())
            OPENSSL_cleanse(kept.text3.data(), kept.text3.size());
        kept.text3.clear();
        m_projectFileInfo.insert_or_assign(TextCompare::ToLower(path), kept);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7DocManager::FetchProjectFileInfo(const std::string& path, CQ7ProjectFileInfo* out, VARIANT_BOOL remove)
{
    if (path.empty() || !out) return E_INVALIDARG;
    try {
        const auto found = m_projectFileInfo.find(TextCompare::ToLower(path));
        if (found == m_projectFileInfo.end()) return S_FALSE;
        *out = found->second;
        if (remove) m_projectFileInfo.erase(found);
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT CQ7DocManager::UpdateProjectFileInfo(const std::string& path, std::int32_t second, std::int32_t third)
{
    if (path.empty()) return E_INVALIDARG;
    try {
        const auto found = m_projectFileInfo.find(TextCompare::ToLower(path));
        if (found == m_projectFileInfo.end()) return S_FALSE;
        found->second.number2 = second;
        found->second.number3 = third;
    } catch (...) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

// ---- Undo options -----------------------------------------------------------

HRESULT CQ7DocManager::SetUndoEnabled(VARIANT_BOOL on)
{
    const bool enabled = on != VARIANT_FALSE;
    HRESULT hr = S_FALSE;
    // Every open panel, whatever its id (ids are not dense once a panel closed).
    for (const auto& open : m_panels) {
        auto* panel = dynamic_cast<CQ7Panel*>(open.get());
        if (!panel || panel->UndoHistory().IsUndoEnabled() == enabled) continue;
        panel->UndoHistory().ResetUndoHistory();
        panel->UndoHistory().SetUndoEnabledFlag(on);
        hr = S_OK;
    }
    return hr;
}

HRESULT CQ7DocManager::SetNoRedo(VARIANT_BOOL on)
{
    const bool noRedo = on != VARIANT_FALSE;
    HRESULT hr = S_FALSE;
    for (const auto& open : m_panels) {
        auto* panel = dynamic_cast<CQ7Panel*>(open.get());
        if (!panel || panel->UndoHistory().IsNoRedo() == noRedo) continue;
        panel->UndoHistory().ResetUndoHistory();
        panel->UndoHistory().SetNoRedoFlag(on);
        hr = S_OK;
    }
    return hr;
}

// ---- Power-assign result texts ----------------------------------------------

HRESULT GetAssignResultText(std::int32_t code, VARIANT* out)
{
    static const char* const kTexts[] = {
        "Success",
        "Command failure",
        "Command in progress",
        "Unexpected exception",
        "Invalid panel identifier",
        "Invalid page identifier",
        "Invalid page type",
        "You must have one or more buttons selected on an active design view",
        "The button(s) you selected do not support Level code assignments",
        "Table does not contain a defined channel code column.",
        "Invalid table identifier.",
        "Undefined error",
    };
    if (!out) return E_INVALIDARG;
    if (code < 0 || code >= static_cast<std::int32_t>(sizeof kTexts / sizeof kTexts[0])) {
        *out = VARIANT::Bstr("");
        return E_INVALIDARG;
    }
    *out = VARIANT::Bstr(kTexts[code]);
    return S_OK;
}
