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

// The page id alone tells which container is meant, so the numeric ranges must stay apart: ids
// from kFirstHolderID name external-button holders, ids below that but from kFirstPopupPageID name
// popup pages, and lower positive ids name ordinary pages. The methods below test the holder range
// first, because a holder id would also pass the popup test.
constexpr std::int32_t kLastPageID = 501;
constexpr std::int32_t kFirstPopupPageID = CQ7Panel::kFirstPopupPageID;
constexpr std::int32_t kLastPopupPageID = CQ7Panel::kLastPopupPageID;
constexpr std::int32_t kFirstHolderID = CQ7Panel::kExternalControlsOffset;

// ---- The ids each object kind answers -------------------------------------

// A state's own properties (the state getters) and 0x418, the number of its
// bitmap entries.
bool IsStateProperty(std::int32_t id)
{
    // The tests in this group compare inclusive ranges, so they depend on the numeric order of the
    // ids in PropertyIds.h. A new id placed inside a range is accepted here at once, and the
    // object's getter must then be ready for it.
    return (id >= kPropStateDrawOrder && id <= kPropStateFillGradientColors) ||
           (id >= kPropStateGradientRadius && id <= kPropStateBitmapEntryCount) ||
           (id >= kPropStateFont && id <= kPropStateSecondaryFontSize) ||
           (id >= kPropStateSound && id <= kPropStateStretchSetupImages);
}

// The properties of the state's bitmap entry at the bitmap index.
bool IsBitmapEntryProperty(std::int32_t id)
{
    return id == kPropBitmapBitmap || (id >= kPropBitmapJustification && id <= kPropBitmapYOffset);
}

// Gate in front of the button's own getter. An id it refuses leaves the result empty, and that
// lets CQ7DocManager::GetProperty go on to the page and the panel around the button.
bool IsButtonProperty(std::int32_t id)
{
    return id == kPropButtonId || id == kPropButtonType ||
           (id >= kPropButtonOverrideGlobalSettings && id <= kPropButtonThemeStyle) ||
           (id >= kPropButtonStateCount && id <= kPropButtonAutoRepeat) ||
           (id >= kPropButtonDisabled && id <= kPropButtonCompression) ||
           (id >= kPropButtonVideoSource && id <= kPropButtonChannelCode) ||
           (id >= kPropButtonLevelControlType && id <= kPropButtonMaxTextLength) ||
           (id >= kPropButtonColumnSortOrder && id <= kPropButtonEnableAnchoring) ||
           (id >= kPropButtonListviewComponents && id <= kPropButtonDynamicDataMapping);
}

// Used for popup pages only. An ordinary page has no such gate, because the switch in AnswerPage
// does the filtering itself.
bool IsPopupPageProperty(std::int32_t id)
{
    return id == kPropPageId || id == kPropPagePopupType || id == kPropPageName ||
           (id >= kPropPageLeft && id <= kPropPageResetPosOnShow) ||
           (id >= kPropPageGroup && id <= kPropPageAppWindowId);
}

// Gate for the last object in memory that is asked before the page lists and the palette. An id
// accepted here and answered by the panel hides whatever those two would have said.
bool IsPanelProperty(std::int32_t id)
{
    return (id >= kPropPanelId && id <= kPropPanelDirty) || (id >= kPropPanelProtection && id <= kPropPanelMapFile) ||
           (id >= kPropPanelFontFile && id <= kPropPanelThemeFile) ||
           (id >= kPropPanelExternalButtonFile && id <= kPropPanelAppsFile) ||
           (id >= kPropPanelDesignerVersion && id <= kPropPanelBrightness) ||
           (id >= kPropPanelItemCount13B && id <= kPropPanelSubPageCount) ||
           (id >= kPropPanelItemCount145 && id <= kPropPanelLockEdits) ||
           (id >= kPropPanelLightSensorLevelPort && id <= kPropPanelActivePalette) ||
           (id >= kPropPanelColorChoice && id <= kPropPanelVoIPCommandPort) ||
           id == kPropPanelExternalButtonsValidation ||
           (id >= kPropMapResourceLocation && id <= kPropMapResourceEditLocation);
}

// ---- The answers of each object kind (mode 0, the current value) -----------

void AnswerState(const CQ7State& state, std::int32_t id, std::int32_t bitmapIndex, VARIANT* out)
{
    // An id that is neither a state property nor a bitmap-entry property returns with the value
    // untouched. The caller reads that emptiness as "not answered" and asks the next object
    // outward.
    if (IsStateProperty(id)) {
        // The count lies inside the last id of a range IsStateProperty accepts, so it has to be
        // picked out before the general state getter is called. It is handed out as a 16-bit
        // number.
        if (id == kPropStateBitmapEntryCount) {
            *out = VARIANT::I2(static_cast<std::int16_t>(state.BitmapEntryCount()));
            return;
        }
        state.GetProperty(id, out, 0);
        return;
    }
    if (!IsBitmapEntryProperty(id)) return;
    // The entry getters differ from the state getter in taking the bitmap index, which is passed
    // on as the caller gave it.
    switch (id) {
    case kPropBitmapBitmap: state.GetBitmapEntryFileName(bitmapIndex, out, 0); break;
    case kPropBitmapJustification: state.GetBitmapEntryJustification(bitmapIndex, out, 0); break;
    case kPropBitmapXOffset: state.GetBitmapEntryOffsetX(bitmapIndex, out, 0); break;
    case kPropBitmapYOffset: state.GetBitmapEntryOffsetY(bitmapIndex, out, 0); break;
    default: break;
    }
}

// Answers for an ordinary page; popup pages go through GetPopupProperty instead. The id and the
// button count are wrapped here as 32-bit numbers, while the others are written by the page's
// getters in the type those choose.
void AnswerPage(const CQ7Page& page, std::int32_t id, VARIANT* out)
{
    switch (id) {
    case kPropPageId: *out = VARIANT::I4(page.ID()); break;
    case kPropPagePopupType: page.GetPopupType(out, 0); break;
    case kPropPageName: page.GetName(out, 0); break;
    case kPropPageLeft: page.GetLeft(out, 0); break;
    case kPropPageTop: page.GetTop(out, 0); break;
    case kPropPageWidth: page.GetWidth(out, 0); break;
    case kPropPageHeight: page.GetHeight(out, 0); break;
    case kPropPageAddressPort: page.GetAddressPort(out, 0); break;
    case kPropPageAddressCode: page.GetAddress(out, 0); break;
    case kPropPageChannelPort: page.GetChannelPort(out, 0); break;
    case kPropPageChannelCode: page.GetChannel(out, 0); break;
    case kPropPageButtonCount: *out = VARIANT::I4(page.ButtonCount()); break;
    default: break;
    }
}

// Must name the same ids as the two switches in AnswerFromPageLists. An id added only there is not
// asked for, and one added only here comes back as S_FALSE with no value.
bool IsPageListProperty(std::int32_t id)
{
    return id == kPropPagePopupType || id == kPropPageName || id == kPropPageWidth || id == kPropPageHeight ||
           id == kPropPagePopupName;
}

// The answers of the page lists for a page that is not in memory: the
// entry lookup's result.
HRESULT AnswerFromPageLists(const CQ7Panel& panel, std::int32_t pageId, std::int32_t id, VARIANT* out)
{
    // Chooses the list to search: from kFirstPopupPageID upward the popup list, below it the page
    // list.
    const bool popup = pageId >= kFirstPopupPageID;
    CPageFileList* entry = nullptr;
    HRESULT hr = S_FALSE;
    // The first switch only finds the entry and the second reads it, so the lookup's result stays
    // available as the return value. The popup-name id searches the popup list whatever the page
    // id is, whereas the other four follow the range of the id.
    switch (id) {
    case kPropPagePopupType:
    case kPropPageName:
    case kPropPageWidth:
    case kPropPageHeight:
        hr = popup ? panel.GetPopupPageFileEntry(pageId, &entry) : panel.GetPageFileEntry(pageId, &entry);
        break;
    case kPropPagePopupName: hr = panel.GetPopupPageFileEntry(pageId, &entry); break;
    default: return S_FALSE;
    }
    // A failed lookup returns its own code with the value still empty. A lookup that reports S_OK
    // but gives no entry returns S_OK, also with an empty value.
    if (hr != S_OK || !entry) return hr;
    switch (id) {
    case kPropPagePopupType: entry->GetPopupType(out, 0); break;
    case kPropPageName:
    case kPropPagePopupName: *out = VARIANT::Bstr(entry->EntryName()); break;
    case kPropPageWidth: entry->GetWidth(out, 0); break;
    case kPropPageHeight: entry->GetHeight(out, 0); break;
    default: break;
    }
    return hr;
}

// Succeeds for whatever stat can reach, so a directory counts as well as a file. An empty path is
// refused without touching the disk.
bool PathExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// A VT_ARRAY | VT_I4 vector of the ids; E_OUTOFMEMORY when it cannot be made.
HRESULT MakeIdArray(const std::vector<std::int32_t>& ids, VARIANT* out)
{
    // The vector has lower bound 0 and one element per id, in the order given. With no ids it is
    // asked for with length 0, which a caller sees as an array and not as an empty VARIANT.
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
    // The entry stores the result of the cast next to the document, so lookups need no
    // dynamic_cast. A document that is not a CQ7Panel is filed too, with a null panel, and
    // LookupPanel answers S_FALSE for it.
    if (!panel) return;
    // The first filed panel of an id keeps it, as the list walk would find it.
    m_panelIndex.try_emplace(panel->GetPanelID(), OpenPanelEntry{panel, dynamic_cast<CQ7Panel*>(panel)});
}

// Const because lookups that only read may need it, so the index is a cache beside m_panels, which
// stays the owner. Filing in list order with try_emplace keeps the first panel when two report the
// same id.
void CQ7DocManager::RebuildPanelIndex() const
{
    ClearPanelIndex();
    for (const auto& panel : m_panels) {
        IDocumentPanel* document = panel.get();
        m_panelIndex.try_emplace(document->GetPanelID(), OpenPanelEntry{document, dynamic_cast<CQ7Panel*>(document)});
    }
}

// Finds an open panel in three steps: the entry used last, the index, then FindPanel. On failure
// *out is not written, so callers start with a null pointer and test the result before using it.
HRESULT CQ7DocManager::LookupPanel(std::int32_t panelId, CQ7Panel** out) const
{
    // The document is asked for its id again because a panel can be renumbered while it is filed
    // under the old one. If a panel filed under 3 now reports 7, a request for 3 fails this test
    // and the one after the index search, and ends in FindPanel.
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
        // Search again instead of using the old iterator, since the rebuild replaced the entries
        // it pointed at.
        found = m_panelIndex.find(panelId);
        if (found == m_panelIndex.end()) return S_FALSE;
    }
    if (!found->second.panel) return S_FALSE;
    // This is a pointer into m_panelIndex, not a copy. Code that removes entries from the index
    // must also drop m_lastPanel, or the next lookup reads a dead entry.
    m_lastPanel = &*found;
    *out = found->second.panel;
    return S_OK;
}

namespace {

// A palette's answers: an entry's colour as text and as a number and its
// name, the palette's name and member file.
void AnswerPalette(const CQ7Palette& palette, std::int32_t entryIndex, std::int32_t propertyId, VARIANT* out)
{
    // Two names are easily confused here: kPropPaletteName gives the name of the chosen entry,
    // while kPropPaletteListName gives the name of the palette itself.
    const __SQ7PaletteEntry& entry = palette.Entry(entryIndex);
    switch (propertyId) {
    case kPropPaletteColor: {
        std::string text;
        // When the colour cannot be formatted the value stays empty, and the getter's own result
        // does not tell of it.
        if (FormatColorText(entry.color, &text) == S_OK) *out = VARIANT::Bstr(std::move(text));
        break;
    }
    // The bits are kept but the number is signed, so a colour of 0xFF000000 reads back as
    // -16777216.
    case kPropPaletteColorValue: *out = VARIANT::I4(static_cast<std::int32_t>(entry.color)); break;
    case kPropPaletteName: *out = VARIANT::Bstr(entry.name); break;
    case kPropPaletteListName: *out = VARIANT::Bstr(palette.Name()); break;
    case kPropPaletteListFile: palette.GetFileName(out, 0); break;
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
    // Remains the result when panelId is 0 or less, since no lookup then runs. Such a call still
    // clears the output.
    HRESULT hr = E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    CQ7Button* button = nullptr;
    CQ7State* state = nullptr;
    // Set only by a failed page or popup lookup, not by a missing button or state, because the
    // page lists can stand in for a page but not for something on it.
    bool pageMissing = false;  // the page or popup page lookup failed
    CQ7Palette* palette = nullptr;
    std::int32_t paletteEntry = 0;

    // Resolution, outermost first; the first level that fails ends it.
    if (panelId > 0) {
        hr = LookupPanel(panelId, &panel);
        if (hr != S_OK) panel = nullptr;
        bool resolving = hr == S_OK;
        // A negative key means that no palette is wanted. Key 0 is a real request, namely entry 0
        // of the active palette.
        if (resolving && paletteKey >= 0) {
            // The palette is the number in bits 8-15, or the active palette
            // for 0; its entry the index in bits 0-7. A number outside 1..255
            // or an empty palette slot fails.
            std::int32_t number = (paletteKey >> 8) & 0xFF;
            // For example, key 0x0203 means palette 2 and entry 3, while key 0x0005 means the
            // active palette and entry 5.
            if (number == 0) number = panel->ActivePalette();
            palette = panel->Palettes().Find(number);
            paletteEntry = paletteKey & 0xFF;
            if (!palette) {
                // A missing palette also stops the search for the page, so page, button and state
                // stay null. The panel was already found and may still supply a value, returned
                // together with this error.
                hr = E_INVALIDARG;
                resolving = false;
            }
        }
        if (resolving && pageId > 0) {
            // A holder id without a button id gives E_INVALIDARG. pageMissing stays false on this
            // path, so the page lists are not consulted for holders.
            if (pageId >= kFirstHolderID) {
                // External buttons; their states are not resolved.
                hr = buttonId > 0 ? panel->GetExternalButton(pageId, buttonId, &button) : E_INVALIDARG;
                if (hr != S_OK) button = nullptr;
            } else {
                // The popup or page is kept in its own variable as well as in holder: the button
                // search needs only the common base, but the answers below differ by kind.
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
                        // A button that is not found leaves its error in hr while the page stays
                        // resolved. A page property asked for with a wrong button id can therefore
                        // return a value along with a failure code.
                        hr = holder->GetButton(buttonId, &button);
                        if (hr != S_OK) button = nullptr;
                        if (hr == S_OK && button && stateNumber > 0) {
                            hr = button->GetState(stateNumber, &state);
                            if (hr != S_OK) state = nullptr;
                        }
                    } else if (stateNumber > 0) {
                        // Without a button, a positive state number selects the page's own state.
                        // The number serves only as a switch here, so 1 and 5 give the same
                        // object.
                        state = holder->GetOwnState();
                    }
                }
            }
        }
    }

    // Clearing must come before the first answer: emptiness is the sign that nobody has answered
    // yet, and an old value left by the caller would end the search at once.
    out->Clear();

    // The resolved objects answer from the most specific outward; the first
    // value ends the search.
    if (state) {
        AnswerState(*state, propertyId, bitmapIndex, out);
        if (!out->IsEmpty()) return hr;
    }
    // The value and hr are independent from here on. hr tells how the lookup went, and the
    // VARIANT's type tells whether something answered.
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
    // The palette is asked last, when neither the objects nor the page lists took the request.
    if (palette) AnswerPalette(*palette, paletteEntry, propertyId, out);
    // When the objects were found but none knows the id, this returns S_OK with an empty value, so
    // callers have to test the type as well as the result.
    return hr;
}

// ---- Defaults of new objects ------------------------------------------------

HRESULT CQ7DocManager::GetDefaultPropertyValue(std::int32_t propertyId, VARIANT* value, std::int32_t panelId) const
{
    if (!value) return E_INVALIDARG;
    // The groups differ in the VARIANT type they produce, and the type matters as much as the
    // number: GetPopupType, for one, accepts only VT_I2 from the getter. Moving an id to another
    // group changes what callers receive.
    switch (propertyId) {
    // Texts.
    case kPropPanelJobName: *value = VARIANT::Bstr("Default Panel"); return S_OK;
    // Built by the shared formatter from the codes 1 to 5, so the default follows the same text
    // form as other draw orders.
    case kPropStateDrawOrder: {
        const std::vector<std::int32_t> codes = {1, 2, 3, 4, 5};
        std::string text;
        FormatDrawOrderText(&codes, &text);
        *value = VARIANT::Bstr(text);
        return S_OK;
    }
    case kPropTableName: *value = VARIANT::Bstr("New Table"); return S_OK;
    case kPropButtonDropGroup:
    case kPropButtonColumnDisplayOrder:
    case kPropButtonDynamicDataSource:
    case kPropButtonDynamicDataMapping:
    case kPropTableColumnName:
    case kPropTableColumn:
    case 0x2814: *value = VARIANT::Bstr(""); return S_OK;
    // Names made free among the pages of the panel, or of the first open
    // panel when that one is not open.
    case kPropPageName:
    case kPropPagePopupName: {
        std::string name = propertyId == kPropPageName ? "Page" : "Popup Page";
        // For popup pages value is also an input: a non-empty string in it becomes the base name
        // in place of "Popup Page". It is copied into name before value is overwritten. For
        // ordinary pages the incoming value is ignored.
        if (propertyId == kPropPagePopupName && value->vt() == VT_BSTR && !value->bstrVal().empty()) name = value->bstrVal();
        CQ7Panel* panel = nullptr;
        if (LookupPanel(panelId, &panel) != S_OK) {
            panel = nullptr;
            for (const auto& open : m_panels) {
                // The cast gives null for a document of another kind, so after the loop panel is
                // either the first open CQ7Panel or null when there is none.
                panel = dynamic_cast<CQ7Panel*>(open.get());
                if (panel) break;
            }
        }
        if (panel) {
            // Edits the name in place, so the text stored below is the one the panel settled on.
            panel->MakeUniqueName(&name, 0);
        } else {
            // With no panel to compare against, the suffix is fixed: "Page" becomes "Page (1)",
            // and a suggested popup name "Menu" becomes "Menu (1)".
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, " (%ld)", 1L);
            name += suffix;
        }
        *value = VARIANT::Bstr(name);
        return S_OK;
    }
    // Booleans.
    case kPropPanelSpecifyPortCount:
    case kPropPanelSpecifyChannelCount:
    case kPropPanelIsSetupPagesProject:
    case kPropButtonRangeInverted:
    case kPropButtonDisableTouchScrolling:
    case kPropButtonFilterEnabled:
    case kPropButtonAlphabetScrollbar:
    case kPropButtonExpandable: *value = VARIANT::Bool(false); return S_OK;
    case kPropButtonEnableAnchoring: *value = VARIANT::Bool(true); return S_OK;
    // 16-bit numbers.
    case kPropButtonOverrideGlobalSettings:
    case kPropButtonAbovePopups:
    case kPropButtonDragDropType:
    case kPropButtonTouchStyle:
    case kPropButtonDisabled:
    case kPropButtonHidden:
    case kPropButtonLevelControlType:
    case kPropButtonLevelControlRepeatTime:
    case kPropButtonItemHeight:
    case kPropButtonListviewItemLayout:
    case kPropButtonPrimaryPartition:
    case kPropButtonSecondaryPartition:
    case kPropButtonFilterHeight:
    case kPropStateScaleSetupImages:
    case kPropStateStretchSetupImages:
    case kPropTableUseDefaultPort:
    case kPropTableUseNextChannel:
    case kPropTableBackfillChannels: *value = VARIANT::I2(0); return S_OK;
    case kPropPanelMarqueeSpeed:
    case kPropButtonListviewColumns: *value = VARIANT::I2(1); return S_OK;
    case kPropButtonInputFunctionality:
    case kPropButtonOutputFunctionality: *value = VARIANT::I2(-1); return S_OK;
    // 32-bit numbers.
    case kPropPageLeft:
    case kPropPageTop:
    case kPropButtonZOrder:
    case kPropButtonThemeStyle:
    case kPropButtonShapeStyle:
    case kPropButtonDepricated31B:
    case kPropButtonDepricated31C:
    case kPropButtonFeedback:
    case kPropButtonAddressCode:
    case kPropButtonChannelCode:
    case kPropButtonLevelCode:
    case kPropButtonLevelAux:
    case kPropButtonLevelControlValue:
    case kPropButtonLevelFunction:
    case kPropButtonRangeLow:
    case kPropButtonListSelectable:
    case kPropButtonListRow:
    case kPropButtonListColumn:
    case kPropButtonListRowHeight:
    case kPropButtonListPreferredRowHeight:
    case kPropButtonListColumnPadding:
    case kPropButtonListRowPadding:
    case kPropButtonListviewComponents:
    case kPropTableAddress:
    case kPropTableNumberOfColumnsInTable:
    case kPropTableColumnType:
    case kPropTableSelectType:
    case kPropTableRowStatus: *value = VARIANT::I4(0); return S_OK;
    case kPropButtonAddressPort:
    case kPropButtonChannelPort:
    case kPropButtonLevelPort:
    case kPropTablePort:
    case kPropTableColumnNumber:
    case kPropTableDefaultPort:
    case kPropTableMinimumChannel: *value = VARIANT::I4(1); return S_OK;
    case kPropButtonMaxActiveState: *value = VARIANT::I4(2); return S_OK;
    case kPropButtonLeft:
    case kPropButtonTop: *value = VARIANT::I4(4); return S_OK;
    case kPropButtonWidth:
    case kPropButtonHeight: *value = VARIANT::I4(100); return S_OK;
    case kPropButtonRangeHigh: *value = VARIANT::I4(255); return S_OK;
    case kPropButtonRangeDragIncrement: *value = VARIANT::I4(256); return S_OK;
    case kPropPageWidth: *value = VARIANT::I4(320); return S_OK;
    case kPropPageHeight: *value = VARIANT::I4(240); return S_OK;
    // No default is known for this id. value keeps what the caller passed in, so S_FALSE must be
    // checked before it is used.
    default: return S_FALSE;
    }
}

// ---- Queries built on the getter --------------------------------------------

HRESULT CQ7DocManager::GetPopupType(std::int32_t panelId, std::int32_t pageId, std::int32_t* out) const
{
    VARIANT type;
    // The palette key is -1 and not 0, because 0 would ask for the active palette and a panel
    // without one would then fail before its page was looked up.
    const HRESULT hr = GetProperty(kPropPagePopupType, &type, panelId, pageId, 0, 0, -1, 0);
    // Written only for a 16-bit answer. Otherwise *out keeps the caller's number, even when the
    // result is S_OK.
    if (type.vt() == VT_I2 && out) *out = type.iVal();
    return hr;
}

bool CQ7DocManager::IsAppWindow(std::int32_t panelId, std::int32_t pageId) const
{
    // Ordinary pages are ruled out by their id alone, which saves the lookup.
    if (pageId < kFirstPopupPageID) return false;
    VARIANT type;
    // The result is ignored on purpose of the test below: an empty or differently typed value
    // already yields false. A popup page that is not in memory can still be answered from the page
    // lists.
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
    // Both checks are needed, since the getter can return S_OK with an empty value, and GetInteger
    // then has no number to give. A failure in one of the three reads makes the whole answer
    // false.
    if (GetProperty(kPropButtonType, &value, panelId, pageId, buttonId, 0, -1, 0) != S_OK || !value.GetInteger(type))
        return false;
    if (GetProperty(kPropButtonChannelPort, &value, panelId, pageId, buttonId, 0, -1, 0) != S_OK || !value.GetInteger(port))
        return false;
    if (GetProperty(kPropButtonChannelCode, &value, panelId, pageId, buttonId, 0, -1, 0) != S_OK || !value.GetInteger(code))
        return false;
    // The two limits differ: the port must be above 1000 while the code may equal 1000. Type 0
    // with port 1001 and code 1000 gives true, but port 1000 gives false whatever the code.
    return type == 0 && port > 1000 && code >= 1000;
}

HRESULT CQ7DocManager::GetButtonIdArray(std::int32_t panelId, std::int32_t pageId, VARIANT* out) const
{
    if (!out) return S_FALSE;
    // Cleared before the lookups, so a failure leaves an empty value and not the list of an
    // earlier call.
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
        // A successful lookup without a map is reported as S_FALSE, so that S_OK is not returned
        // for a holder that gave no list.
        if (hr != S_OK || !map) return hr == S_OK ? S_FALSE : hr;
        std::list<CQ7ExternalButtonObj> entries;
        hr = map->GetButtonList(entries);
        if (hr != S_OK) return hr;
        ids.reserve(entries.size());
        // An entry without a button contributes 0 and is not skipped, which keeps the array as
        // long as the map's list.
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
    // A page without buttons leaves the value empty instead of building an array of length 0. Only
    // the result differs: S_OK for a popup page, S_FALSE for an ordinary one. Callers must test
    // the type before reading an array.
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
    // The output is optional here, so a call with null still tells through its result whether the
    // panel was found.
    if (out) *out = panel->HasExternalButtons() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7DocManager::IsUnsavedPanel(std::int32_t panelId, VARIANT_BOOL* out) const
{
    CQ7Panel* panel = nullptr;
    // Lookup failures of different kinds are folded into E_INVALIDARG, which keeps S_FALSE free to
    // mean "already saved".
    if (LookupPanel(panelId, &panel) != S_OK || !out) return E_INVALIDARG;
    // The result mirrors the flag: a saved panel gives VARIANT_FALSE with S_FALSE, an unsaved one
    // VARIANT_TRUE with S_OK. Only the value 1 counts as saved.
    if (panel->GetSavedOnceFlag() == 1) {
        *out = VARIANT_FALSE;
        return S_FALSE;
    }
    *out = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQ7DocManager::GetPanelIdOfFile(const VARIANT& path, VARIANT* out) const
{
    // path and out must be different objects, because out is set to 0 before path is read. That
    // early 0 is also what a caller finds when a later step fails.
    if (!out || path.vt() != VT_BSTR) return E_INVALIDARG;
    *out = VARIANT::I4(0);
    // The file has to exist on disk, even if a panel with that file name is open.
    if (!PathExists(path.bstrVal())) return E_INVALIDARG;
    IDocumentPanel* panel = nullptr;
    const HRESULT hr = FindPanelByFileName(path, &panel);
    if (hr != S_OK) return hr;
    if (!panel) return E_POINTER;
    *out = VARIANT::I4(panel->GetPanelID());
    return S_OK;
}

// Reports the separate counter m_openPanelCount and not the size of m_panels, so the two have to
// be kept in step wherever panels are added or removed.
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
    // The ids decide how deep the writer goes: the first of page, button and state that is 0 or
    // less ends the descent, and the object reached so far writes itself into item. A page's own
    // state is the exception, reached by a state number without a button.
    if (!item || panelId <= 0) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    // A whole panel: the tree of its panel information member.
    if (pageId <= 0) return panel->WritePanelInfo(item, 0);

    CQ7Button* button = nullptr;
    if (pageId >= kFirstHolderID) {
        // External buttons are written whole, so a state number is refused here even when no
        // button is named.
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
        // holder is set for both kinds of page, while popup is set only for popup pages. The popup
        // test therefore has to come before the ordinary page writer.
        if (stateNumber > 0) return holder->GetOwnState()->WriteStateData(item, 0);
        if (popup) return popup->WritePopupPageData(item, 0, 0, 0, 0, 0);
        return holder->WritePageData(item, 0, 0, 0, 0, 0, 0);
    }
    hr = holder->GetButton(buttonId, &button);
    if (hr != S_OK) return hr;
    if (stateNumber <= 0) return button->WriteButtonData(item, 0, 1, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE);
    // Buttons of types 4, 6, 7 and 8 have only state 1.
    const std::int32_t type = button->GetTypeValue();
    // Tested before GetState, so a button of type 6 asked for state 2 returns S_FALSE with nothing
    // written, while state 1 goes on to the writer.
    if ((type == 4 || type == 6 || type == 7 || type == 8) && stateNumber != 1) return S_FALSE;
    CQ7State* state = nullptr;
    hr = button->GetState(stateNumber, &state);
    if (hr != S_OK) return hr;
    return state->WriteStateData(item, 0);
}

namespace {

// The button of a page or popup page, as WriteObjectData finds it.
HRESULT FindPageButton(const CQ7Panel& panel, std::int32_t pageId, std::int32_t buttonId, CQ7Button** out)
{
    // External-button holders are not supported by this search and give E_NOTIMPL, as do page or
    // button ids of 0 or less. GetWrittenValue and WritesStatesByNumber pass that code on to their
    // callers.
    if (pageId <= 0 || pageId >= kFirstHolderID || buttonId <= 0) return E_NOTIMPL;
    CQ7Page* holder = nullptr;
    HRESULT hr = S_OK;
    if (pageId >= kFirstPopupPageID) {
        CQ7PopupPage* popup = nullptr;
        hr = panel.GetPopupPage(pageId, &popup);
        holder = popup;
    } else {
        hr = panel.GetPage(pageId, &holder);
    }
    if (hr != S_OK) return hr;
    return holder->GetButton(buttonId, out);
}

}  // namespace

// Unlike GetProperty, this asks exactly one object, the state when stateNumber is positive and
// otherwise the button, with no search outward. If a lookup fails, out keeps its earlier content.
HRESULT CQ7DocManager::GetWrittenValue(std::int32_t propertyId, VARIANT* out, std::int32_t panelId,
                                       std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber) const
{
    if (!out || panelId <= 0) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    CQ7Button* button = nullptr;
    hr = FindPageButton(*panel, pageId, buttonId, &button);
    if (hr != S_OK) return hr;
    if (stateNumber <= 0) return button->GetWrittenValue(propertyId, out);
    CQ7State* state = nullptr;
    hr = button->GetState(stateNumber, &state);
    if (hr != S_OK) return hr;
    return state->GetWrittenValue(propertyId, out);
}

// Type 12 gives VARIANT_FALSE without the button being asked. For other types the button decides
// from the given count of states. out is written only once the button has been found.
HRESULT CQ7DocManager::WritesStatesByNumber(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                            std::int32_t count, VARIANT_BOOL* out) const
{
    if (!out || panelId <= 0) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    CQ7Button* button = nullptr;
    hr = FindPageButton(*panel, pageId, buttonId, &button);
    if (hr != S_OK) return hr;
    *out = button->GetTypeValue() != 12 && button->WritesStatesByNumber(count) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7DocManager::GetAppWindowParameters(CQ7DataModelItem* item, std::int32_t panelId, std::int32_t pageId) const
{
    if (!item || panelId <= 0) return E_INVALIDARG;
    // An ordinary page is not an error: the call returns S_OK and adds nothing. The same holds for
    // a popup page of another type further down, so S_OK does not prove that item gained a child.
    if (pageId <= kLastPageID) return S_OK;
    CQ7Panel* panel = nullptr;
    HRESULT hr = LookupPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    CQ7PopupPage* popup = nullptr;
    hr = pageId <= kLastPopupPageID ? panel->GetPopupPage(pageId, &popup) : E_INVALIDARG;
    if (hr != S_OK) return hr;
    if (popup->PopupType() != CQ7Page::kPopupTypeAppWindow) return S_OK;
    // The child is filled completely before it is attached. If writing the parameters fails, the
    // unique_ptr frees it and item is left as it was.
    auto parameters = std::make_unique<CQ7DataModelItem>(kPropPageAppParameters);
    hr = popup->WriteAppParams(parameters.get());
    if (hr != S_OK) return hr;
    // Ownership passes only when AddChild succeeds, so release has to follow the check. Releasing
    // earlier would leak the child on failure, and not releasing at all would delete it twice.
    hr = item->AddChild(parameters.get());
    if (hr == S_OK) parameters.release();  // the item owns it now
    return hr;
}

// ---- Project-file header records --------------------------------------------

HRESULT CQ7DocManager::StoreProjectFileInfo(const std::string& path, const CQ7ProjectFileInfo& record)
{
    if (!PathExists(path)) return E_INVALIDARG;
    try {
        // Work is done on a copy, so the caller's record stays unchanged. The stored record does
        // not keep text3: for number1 equal to 1 or 2 it goes into passwordDigest, otherwise its
        // characters are overwritten first, because clear() alone does not wipe the memory.
        CQ7ProjectFileInfo kept = record;
        if (record.number1 == 1 || record.number1 == 2)
            CPasswordDigest::Make(kept.text3, &kept.passwordDigest);
        else if (!kept.text3.empty())
            OPENSSL_cleanse(kept.text3.data(), kept.text3.size());
        kept.text3.clear();
        // The lower-case path is the key, so spellings that differ only in case share one record
        // and a second store replaces the first. Fetch and update have to fold the path in the
        // same way.
        m_projectFileInfo.insert_or_assign(TextCompare::ToLower(path), kept);
    } catch (...) {
        // Exceptions from copying, digesting or inserting are turned into a result code here, so
        // none leaves through the HRESULT interface.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7DocManager::FetchProjectFileInfo(const std::string& path, CQ7ProjectFileInfo* out, VARIANT_BOOL remove)
{
    if (path.empty() || !out) return E_INVALIDARG;
    try {
        // Only the stored key counts; the disk is not checked as it is when storing, so a record
        // can still be fetched after its file is gone.
        const auto found = m_projectFileInfo.find(TextCompare::ToLower(path));
        if (found == m_projectFileInfo.end()) return S_FALSE;
        *out = found->second;
        // Erased only after the copy to out, because found refers to the element being removed.
        // With remove set, a second fetch of the same path gives S_FALSE.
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
        // Only these two numbers change. number1 and the digest made from it when the record was
        // stored stay as they are.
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
    // VARIANT_TRUE is -1, so the flag is compared with VARIANT_FALSE to get a plain bool that can
    // be matched against the panel's setting.
    const bool enabled = on != VARIANT_FALSE;
    HRESULT hr = S_FALSE;
    // Every open panel, whatever its id (ids are not dense once a panel closed).
    for (const auto& open : m_panels) {
        auto* panel = dynamic_cast<CQ7Panel*>(open.get());
        // Panels that already have the wanted setting are skipped, which spares their history from
        // the reset below.
        if (!panel || panel->UndoHistory().IsUndoEnabled() == enabled) continue;
        // Switching in either direction drops the recorded history, so steps recorded under the
        // old setting are not mixed with later ones.
        panel->UndoHistory().ResetUndoHistory();
        panel->UndoHistory().SetUndoEnabledFlag(on);
        hr = S_OK;
    }
    // S_OK means that at least one panel changed; S_FALSE means none did, also when no panel is
    // open.
    return hr;
}

HRESULT CQ7DocManager::SetNoRedo(VARIANT_BOOL on)
{
    const bool noRedo = on != VARIANT_FALSE;
    HRESULT hr = S_FALSE;
    for (const auto& open : m_panels) {
        auto* panel = dynamic_cast<CQ7Panel*>(open.get());
        // The same rule as for undo: only a panel whose setting really changes loses its history.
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
    // The position in the table is the code, from 0 for "Success" to 11 for "Undefined error". A
    // text inserted in the middle would shift the codes after it, so new ones belong at the end.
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
    // The limit is computed from the table and grows with it. With twelve texts, code 4 gives
    // "Invalid panel identifier", while 12 and -1 give E_INVALIDARG, with out still set to a
    // string value.
    if (code < 0 || code >= static_cast<std::int32_t>(sizeof kTexts / sizeof kTexts[0])) {
        *out = VARIANT::Bstr("");
        return E_INVALIDARG;
    }
    *out = VARIANT::Bstr(kTexts[code]);
    return S_OK;
}
