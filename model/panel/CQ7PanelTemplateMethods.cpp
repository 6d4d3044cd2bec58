// The template member: the project described by its designer's naming
// conventions (bracketed tags at the start of page, popup-page, image and
// button names) for the design tools that take a project as a template.
// Kind 1 writes the basic form, kind 2 the extended one with code buttons,
// skins, custom buttons and configuration records.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7ButtonPageFlip.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/TextCompare.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7PanelTemplate.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/QXDMUtil.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

namespace {

// Ids up to and including 501 are fetched with GetPage, higher ones with GetPopupPage. The same
// test decides whether external buttons are looked for, so a popup page gets none.
constexpr std::int32_t kLastPageId = 501;
// Keeps a page's external buttons apart from its own in the written holder ids: those of page 3
// are recorded under 1005. Code that turns a holder id back into a page must not be given such a
// value.
constexpr std::int32_t kExternalHolderOffset = 1002;

// Tag kinds as ParseBracketedNameTag yields them. Further kinds are accepted by number in
// CollectTemplateButtons, so this list is not complete. kTagCode is also given to untagged buttons
// that carry a port and code.
enum TagKind : std::int32_t {
    kTagDevice = 5,
    kTagDeviceButtons = 6,
    kTagButtons = 10,
    kTagInfo = 11,
    kTagItem = 12,
    kTagPalette = 16,
    kTagCode = 17,
    kTagConfig = 20,
    kTagLogicalInfo = 29,
    kTagListboxInfo = 30,
    kTagSkin = 32,
    kTagPreview = 15,
};

// One parsed name. The element groups names that belong together, and the rest is used for skin
// images only, where a leading '.' marks the preview.
struct Tagged {
    bool tagged = false;
    std::int32_t kind = 0;
    std::string tag;
    std::string element;
    std::string rest;
};

// The mode is the writer's kind (1 basic, 2 extended), not a tag kind; the tag kind comes back in
// the result.
Tagged Parse(std::int32_t mode, const std::string& name)
{
    Tagged t;
    t.tagged = ParseBracketedNameTag(mode, name, &t.kind, &t.tag, &t.element, &t.rest);
    return t;
}

// Key(5, "Living Room") gives "5:living room", so names that differ only in letter case meet in
// one entry. Map order is text order: "10:" comes before "1:", and within a kind entries run by
// lower-cased name.
std::string Key(std::int32_t kind, const std::string& name)
{
    return std::to_string(kind) + ":" + TextCompare::ToLower(name);
}

// Adds a child with a value (none for VT_EMPTY); null when it cannot be made.
CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT value = VARIANT())
{
    // The child belongs to the unique_ptr until the parent has accepted it, so a refused child is
    // freed here. The pointer returned afterwards is owned by the tree and must not be deleted by
    // the caller.
    auto child = std::make_unique<CQ7DataModelItem>(id, value.vt() == VT_EMPTY ? nullptr : &value);
    if (parent->AddChild(child.get()) != S_OK) return nullptr;
    return child.release();
}

CQ7DataModelItem* AddText(CQ7DataModelItem* parent, std::int32_t id, const std::string& text)
{
    return Add(parent, id, VARIANT::Bstr(text));
}

// A page reference with its "id" attribute.
bool AddPageRef(CQ7DataModelItem* parent, std::int32_t id, const TemplatePageRef& page)
{
    CQ7DataModelItem* item = AddText(parent, id, page.name);
    // False when either item could not be made. If only the id fails, the named item stays in the
    // tree, and the callers then give up the whole write.
    return item && Add(item, kPropTemplateElementPageId, VARIANT::I4(page.id));
}

// A port and a code count only as a pair: port 1 with code 0 is not set.
bool BothSet(std::int32_t port, std::int32_t code) { return port >= 1 && code >= 1; }

// A property that fails to read or is not text gives an empty string, so callers cannot tell it
// from an empty text.
std::string PropertyText(const CQ7Button* button, std::int32_t id)
{
    VARIANT v;
    return button->GetProperty(id, &v, 0) == S_OK && v.vt() == VT_BSTR ? v.bstrVal() : std::string();
}

// The getter's result is not looked at; the type left in the variant decides. Anything but a BSTR
// gives an empty string, so one unavailable header value does not stop the write.
std::string TextOf(HRESULT (CQ7Panel::*getter)(VARIANT*) const, const CQ7Panel& panel)
{
    VARIANT v;
    (panel.*getter)(&v);
    return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // Blank text has to leave here, since the length below needs both ends. For "  ab " the first
    // is 2 and the last 3, giving a length of 2.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Sorts page or popup-page names into elements and untagged ones. It adds to what the map already
// holds: the writer calls it for pages and then for popup pages with the same map, so that one
// element gathers both.
HRESULT CQ7Panel::CollectTemplateElements(std::int32_t kind, TemplateElementMap* elements,
                                          std::vector<TemplatePageRef>* untagged, bool popup) const
{
    if (!elements || !untagged || kind == 0) return E_INVALIDARG;
    try {
        std::vector<CPageFileList> entries;
        if (popup)
            GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
        else
            GetPageFileEntries(&entries);
        for (const CPageFileList& entry : entries) {
            const TemplatePageRef page{entry.EntryName(), entry.EntryPageID()};
            const Tagged t = Parse(kind, page.name);
            if (!t.tagged) {
                // Untagged pages become the template's base pages, whose number and buttons are
                // written separately from the elements.
                untagged->push_back(page);
                continue;
            }
            // A tagged name of another kind, or one without an element name, goes into neither the
            // map nor the untagged list, so it is not counted as a base page either.
            if (t.kind < 1 || t.kind > kTagButtons || t.element.empty()) continue;
            // Device-button pages share the entry of their device: kind 6 "TV" and kind 5 "tv"
            // both use the key "5:tv".
            const std::int32_t keyKind = t.kind == kTagDeviceButtons ? kTagDevice : t.kind;
            auto [it, made] = elements->try_emplace(Key(keyKind, t.element));
            // The first page met fixes the spelling of the element name; later ones only add their
            // reference.
            if (made) {
                it->second.kind = keyKind;
                it->second.name = t.element;
            }
            // Tested before popup, so a device-button popup page goes to buttonPages as well, not
            // to popupPages.
            if (t.kind == kTagDeviceButtons)
                it->second.buttonPages.push_back(page);
            else if (popup)
                it->second.popupPages.push_back(page);
            else
                it->second.pages.push_back(page);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Appends the records of the listed pages' buttons and external buttons without sorting or
// clearing. The element kind, 0 for base pages, only decides whether untagged buttons may count as
// code buttons. A null configs leaves out the configuration records.
HRESULT CQ7Panel::CollectTemplateButtons(std::int32_t kind, std::int32_t elementKind, std::int32_t deviceClass,
                                         std::vector<TemplateButtonRecord>* buttons,
                                         std::vector<TemplateConfigRecord>* configs,
                                         const std::vector<TemplatePageRef>* pages)
{
    // Checked before the page list is looked at, so a device class of 0 is refused even when there
    // are no pages to walk.
    if (kind == 0 || deviceClass == 0 || !buttons || !pages) return E_INVALIDARG;
    HRESULT result = S_OK;
    try {
        // A button's record under the tag kind and element name it yields.
        auto record = [&](const CQ7Button* b, std::int32_t holderId, const std::string& holderName,
                          const Tagged& t, std::int32_t tagKind, const std::string& element, std::int32_t holderLeft,
                          std::int32_t holderTop) {
            TemplateButtonRecord r;
            r.tagKind = tagKind;
            r.tag = t.tag;
            r.panelId = GetPanelID();
            r.holderId = holderId;
            r.buttonId = b->ID();
            r.elementName = element;
            r.description = PropertyText(b, kPropButtonDescription);
            r.addressPort = b->GetAddressPortNumber();
            r.addressCode = b->GetAddressCode();
            r.channelPort = b->GetChannelPortNumber();
            r.channelCode = b->GetChannelCode();
            r.levelPort = b->GetLevelPortNumber();
            r.levelCode = b->GetLevelCode();
            r.holderKey = TextCompare::ToLower(holderName);
            // The popup page's place is added so that buttons of one holder name compare on panel
            // coordinates: top 10 in a popup page at 200 sorts as 210. For pages and external
            // buttons the offset is 0.
            r.top = b->Top() + holderTop;
            r.left = b->Left() + holderLeft;
            r.zOrder = static_cast<std::int32_t>(b->GetZOrderValue());
            buttons->push_back(std::move(r));
        };
        // An untagged button counts in the extended form only, when at least one of its address,
        // channel and level pairs is complete, and not on pages of element kinds 1, 2, 3 and 10.
        // Base pages pass with kind 0.
        auto isCodeButton = [&](const CQ7Button* b) {
            return kind == 2 && elementKind != 1 && elementKind != 2 && elementKind != 3 && elementKind != kTagButtons &&
                   (BothSet(b->GetAddressPortNumber(), b->GetAddressCode()) ||
                    BothSet(b->GetChannelPortNumber(), b->GetChannelCode()) ||
                    BothSet(b->GetLevelPortNumber(), b->GetLevelCode()));
        };
        for (const TemplatePageRef& ref : *pages) {
            CQ7Page* page = nullptr;
            HRESULT fetched = S_OK;
            std::int32_t holderLeft = 0;
            std::int32_t holderTop = 0;
            if (ref.id <= kLastPageId) {
                fetched = GetPage(ref.id, &page);
            } else {
                CQ7PopupPage* popup = nullptr;
                fetched = GetPopupPage(ref.id, &popup);
                page = popup;
                // Must follow the null check, since a failed fetch may leave no popup page to ask.
                if (popup) {
                    holderLeft = popup->Left();
                    holderTop = popup->Top();
                }
            }
            if (fetched != S_OK || !page) {
                // A fetch that succeeds without a page is answered as S_FALSE, which the callers
                // treat as a failure too. The walk does not end at once: a page's external buttons
                // are still gathered before the checks below break off.
                result = fetched != S_OK ? fetched : S_FALSE;
            } else {
                // Button indices start at 1, so the last one equals the count.
                for (std::int32_t n = 1; n <= page->ButtonCount(); ++n) {
                    CQ7Button* b = nullptr;
                    if (page->GetButtonByIndex(n, &b) != S_OK || !b) continue;
                    // Name and description are parsed independently: the name decides about a
                    // button record, the description about a configuration record, and one button
                    // can yield both.
                    const Tagged name = Parse(kind, b->Name());
                    const std::string description = PropertyText(b, kPropButtonDescription);
                    const Tagged described = Parse(kind, description);
                    if (configs && described.tagged && described.kind == kTagConfig && !described.element.empty()) {
                        TemplateConfigRecord config;
                        config.panelId = GetPanelID();
                        config.holderId = ref.id;
                        config.buttonId = b->ID();
                        // The tag's element name is preferred; without one the whole button name
                        // identifies the configuration.
                        config.name = name.tagged && !name.element.empty() ? name.element : b->Name();
                        // The description's element is a comma-separated list of property names.
                        // "Name, Width" is cut at 4 into "Name" and "Width", the blank being
                        // trimmed.
                        std::size_t start = 0;
                        while (start <= described.element.size()) {
                            const std::size_t comma = described.element.find(',', start);
                            const std::string piece = Trimmed(described.element.substr(
                                start, comma == std::string::npos ? std::string::npos : comma - start));
                            // Moved on before the two continues below, which would otherwise
                            // repeat the same piece for ever. After the last piece start is size +
                            // 1, which ends the loop; start equal to size is still allowed and
                            // gives the empty piece after a trailing comma.
                            start = comma == std::string::npos ? described.element.size() + 1 : comma + 1;
                            if (piece.empty()) continue;
                            const PROPERTYDESCRIPTOR* d = nullptr;
                            std::int32_t state = 0;
                            // A name is looked up from kPropButtonButton first and only then from
                            // kPropStateState, so a name known to both is read as a button
                            // property.
                            if (FindPropertyDescriptorByName(piece.c_str(), &d, kPropButtonButton, 0x370) != S_OK ||
                                !d) {
                                d = nullptr;
                                if (FindPropertyDescriptorByName(piece.c_str(), &d, kPropStateState, 0x42a) != S_OK)
                                    d = nullptr;
                                // Properties found by the second lookup are read with state 1, the
                                // others with state 0.
                                state = 1;
                            }
                            if (!d || !m_docManager) continue;
                            VARIANT value;
                            if (m_docManager->GetProperty(d->id, &value, GetPanelID(), ref.id, b->ID(), state, -1, -1) ==
                                S_OK)
                                config.values[d->id] = value;
                        }
                        // A button for which no value could be read yields no configuration
                        // record.
                        if (!config.values.empty()) configs->push_back(std::move(config));
                    }
                    if (!name.tagged) {
                        if (isCodeButton(b))
                            record(b, ref.id, ref.name, name, kTagCode, b->Name(), holderLeft, holderTop);
                        continue;
                    }
                    const std::int32_t k = name.kind;
                    // Kinds 25 to 28 are missing here because they count on external buttons only,
                    // while kind 17 is taken in both places. Kind 20 in a name gives no record; it
                    // works through the description.
                    if ((k >= 11 && k <= 14) || (k >= 17 && k <= 19) || (k >= 21 && k <= 24) ||
                        (k >= 29 && k <= 31) || k == 33)
                        record(b, ref.id, ref.name, name, k, name.element, holderLeft, holderTop);
                }
            }
            // The page's external buttons, when the panel has any.
            if (ref.id > kLastPageId || !HasExternalButtons()) {
                // Popup pages and panels without external buttons leave here, so this path needs
                // its own stop on failure besides the one at the end of the loop.
                if (result != S_OK) break;
                continue;
            }
            CQ7ExternalButtonMap* map = nullptr;
            // Without a map the template copy is requested and the map asked for once more. This
            // is why collecting is not const. A page that still has none simply adds no external
            // buttons, and the result stays as it was.
            if (GetExternalButtonMap(ref.id, &map) != S_OK || !map) {
                CopyExternalButtonTemplate(ref.id, ref.name);
                map = nullptr;
                if (GetExternalButtonMap(ref.id, &map) != S_OK) map = nullptr;
            }
            if (map) {
                std::list<CQ7ExternalButtonObj> list;
                map->GetButtonList(list);
                for (const CQ7ExternalButtonObj& entry : list) {
                    const CQ7Button* b = entry.Button();
                    VARIANT overridden;
                    // Only external buttons whose override property reads as VARIANT_TRUE take
                    // part. One that is tagged but not overridden is skipped, as is one whose
                    // property cannot be read.
                    if (!b || b->GetProperty(kPropButtonOverrideGlobalSettings, &overridden, 0) != S_OK ||
                        overridden.vt() != VT_BOOL || overridden.boolVal() != VARIANT_TRUE)
                        continue;
                    const Tagged name = Parse(kind, b->Name());
                    // The suffix becomes part of the sort key: "Main" gives "main (ext.)", which
                    // sorts after "main", so a page's own buttons come before its external ones.
                    const std::string holder = ref.name + " (ext.)";
                    if (!name.tagged) {
                        if (isCodeButton(b))
                            record(b, ref.id + kExternalHolderOffset, holder, name, kTagCode, b->Name(), 0, 0);
                    } else if (name.kind == kTagCode || (name.kind >= 25 && name.kind <= 28)) {
                        record(b, ref.id + kExternalHolderOffset, holder, name, name.kind, name.element, 0, 0);
                    }
                }
            }
            // The first page that could not be fetched ends the walk. Records gathered up to then
            // stay in the caller's vectors.
            if (result != S_OK) break;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return result;
}

// ---------------------------------------------------------------- the member

namespace {

// The element containers in the order they are written, with the element
// kind each holds.
constexpr std::pair<std::int32_t, std::int32_t> kContainers[] = {
    {kPropTemplateModeSelectionElements, 1}, {kPropTemplateNavigationElements, 2},
    {kPropTemplateSubNavigationElements, 3}, {kPropTemplateSplashElements, 4},
    {kPropTemplateDeviceElements, 5},        {kPropTemplateFeatureElements, 7},
    {kPropTemplatePlaceholderElements, 9},   {kPropTemplateSubFeatureElements, 8},
};

// The preview is a whole image file name, while images holds only the part of each name after the
// tag.
struct SkinRecord {
    std::string name;
    std::string preview;
    std::vector<std::string> images;
};

// The basic form holds type, page id and button id. The extended one puts tag and name between the
// type and the ids and ends with the port and code pairs. The order of the calls is the order of
// the children.
bool WriteButtonRecord(CQ7DataModelItem* parent, std::int32_t kind, const TemplateButtonRecord& r)
{
    CQ7DataModelItem* item = Add(parent, kPropTemplateButtonButton);
    if (!item || !Add(item, kPropTemplateButtonType, VARIANT::I2(static_cast<std::int16_t>(r.tagKind)))) return false;
    if (kind == 2 &&
        (!AddText(item, kPropTemplateButtonTag, r.tag) || !AddText(item, kPropTemplateButtonName2404, r.elementName)))
        return false;
    // For an external button this is the page id with the offset still added.
    if (!Add(item, kPropTemplateButtonPageId, VARIANT::I4(r.holderId)) ||
        !Add(item, kPropTemplateButtonButtonId, VARIANT::I4(r.buttonId)))
        return false;
    if (kind != 2) return true;
    const std::int32_t pairs[3][4] = {
        {kPropTemplateButtonAddressPort, r.addressPort, kPropTemplateButtonAddressCode, r.addressCode},
        {kPropTemplateButtonChannelPort, r.channelPort, kPropTemplateButtonChannelCode, r.channelCode},
        {kPropTemplateButtonLevelPort, r.levelPort, kPropTemplateButtonLevelCode, r.levelCode}};
    for (const auto& p : pairs) {
        // A half-set pair is left out whole: port 1 with code 0 writes neither item, and an absent
        // pair means not set.
        if (p[1] <= 0 || p[3] <= 0) continue;
        if (!Add(item, p[0], VARIANT::I4(p[1])) || !Add(item, p[2], VARIANT::I4(p[3]))) return false;
    }
    return true;
}

bool WriteButtonRecords(CQ7DataModelItem* parent, std::int32_t kind, const std::vector<TemplateButtonRecord>& records)
{
    for (const TemplateButtonRecord& r : records)
        if (!WriteButtonRecord(parent, kind, r)) return false;
    return true;
}

}  // namespace

// Pages are searched before popup pages, so a page wins over a popup page of the same name. An
// unknown name gives id 0 and S_FALSE.
HRESULT CQ7Panel::FindTemplatePageId(const std::string& name, std::int32_t* id) const
{
    CPageFileList* entry = nullptr;
    if (FindPageFileEntry(name, &entry) == S_OK || FindPopupPageFileEntry(name, &entry) == S_OK) {
        *id = entry->EntryPageID();
        return S_OK;
    }
    *id = 0;
    return S_FALSE;
}

// Turns running out of memory anywhere in the write into a result code. Nothing is rolled back:
// after a failure the item keeps the children added so far, so the caller should discard it.
HRESULT CQ7Panel::WriteTemplateData(std::int32_t kind, CQ7DataModelItem* item)
{
    if (kind == 0 || !item) return E_INVALIDARG;
    try {
        return WriteTemplateItems(kind, item);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Gathers the elements first, then the preview and skin images, because the palette, skin and
// element entries look these up. It then writes the header, the base buttons, the custom buttons
// for kind 2 and last the element containers.
HRESULT CQ7Panel::WriteTemplateItems(std::int32_t kind, CQ7DataModelItem* item)
{
    // Add and AddText answer only null on failure, so any child that cannot be made is reported as
    // lack of memory.
    constexpr HRESULT kNoItem = E_OUTOFMEMORY;
    // Stays 0 when the panel type is empty or unknown or its class is not a VT_I2.
    // CollectTemplateButtons refuses 0, so the write then ends with E_INVALIDARG at the base
    // buttons, after the header has been added.
    std::int32_t deviceClass = 0;
    {
        std::string type = TextOf(&CQ7Panel::GetPanelType, *this);
        CQ7PPF record;
        if (!type.empty() && LookUpPanelType(&type, &record, VARIANT_FALSE) == S_OK) {
            const VARIANT dc = record.GetDeviceClassVariant();
            if (dc.vt() == VT_I2) deviceClass = dc.iVal();
        }
    }
    item->SetPropertyID(kPropTemplateTemplate);
    // Every page takes part, in memory or not.
    DemandLoadPages();
    TemplateElementMap elements;
    std::vector<TemplatePageRef> basePages;
    std::vector<TemplatePageRef> basePopups;
    HRESULT hr = CollectTemplateElements(kind, &elements, &basePages, false);
    if (hr == S_OK) hr = CollectTemplateElements(kind, &elements, &basePopups, true);
    if (hr != S_OK) return hr;

    // Preview images by element key, and the skins.
    std::string templatePreview;
    bool haveTemplatePreview = false;
    std::map<std::string, std::string> previews;
    std::map<std::string, SkinRecord> skins;
    // Without an image list both maps stay empty and the template preview is an empty text; the
    // write goes on.
    if (m_images) {
        for (const CQ7Image& image : m_images->GetImageList()) {
            const std::string& name = image.FileName();
            const Tagged t = Parse(kind, name);
            if (!t.tagged) continue;
            // The template has one preview: the first image with this tag is kept and later ones
            // are passed over.
            if (t.kind == kTagPreview) {
                if (!haveTemplatePreview) templatePreview = name;
                haveTemplatePreview = true;
                continue;
            }
            // Kind 6 needs no preview of its own, as its pages are filed under kind 5. Kind 10 is
            // left out because its elements get no entry that could show one.
            const bool previewKind = (t.kind >= 1 && t.kind <= 5) || (t.kind >= 7 && t.kind <= 9) ||
                                     t.kind == kTagPalette || t.kind == kTagSkin;
            if (!previewKind || t.element.empty()) continue;
            if (t.kind == kTagSkin) {
                auto [skin, made] = skins.try_emplace(TextCompare::ToLower(t.element));
                if (made) skin->second.name = t.element;
                // A rest of ".png" means nothing but the extension follows the tag, so this is the
                // skin's preview, the first one winning. A rest of "_on.png" is one of the skin's
                // images.
                if (!t.rest.empty() && t.rest[0] == '.') {
                    if (skin->second.preview.empty()) skin->second.preview = name;
                } else {
                    skin->second.images.push_back(t.rest);
                }
                continue;
            }
            // The first image of a key is kept. The key is built as for the elements, so the
            // lookups below match without regard to letter case.
            previews.try_emplace(Key(t.kind, t.element), name);
        }
    }

    // The header.
    if (kind == 2 && !Add(item, kPropTemplateType, VARIANT::I2(2))) return kNoItem;
    // The results of the two getters are not checked. A variant left empty still gives the item,
    // but without a value.
    VARIANT width;
    VARIANT height;
    GetScreenWidth(&width);
    GetScreenHeight(&height);
    // The chain fixes the order of the header's children and stops at the first that cannot be
    // made.
    if (!AddText(item, kPropTemplateName, TextOf(&CQ7Panel::GetJobName, *this)) ||
        !AddText(item, kPropTemplatePanelType, TextOf(&CQ7Panel::GetPanelType, *this)) ||
        !AddText(item, kPropTemplateExternalButtonsKey, TextOf(&CQ7Panel::GetExtButtonsKey, *this)) ||
        !Add(item, kPropTemplateResolutionX, width) || !Add(item, kPropTemplateResolutionY, height) ||
        !AddText(item, kPropTemplateDescription, TextOf(&CQ7Panel::GetJobComment, *this)) ||
        !AddText(item, kPropTemplateDesigner, TextOf(&CQ7Panel::GetDesignerId, *this)) ||
        !AddText(item, kPropTemplateRevision, TextOf(&CQ7Panel::GetFileRevision, *this)) ||
        !AddText(item, kPropTemplateLastModification, TextOf(&CQ7Panel::GetLastSaveDate, *this)) ||
        !AddText(item, kPropTemplatePreviewImage, templatePreview))
        return kNoItem;
    if (kind == 2 && !Add(item, kPropTemplateActivePalette, VARIANT::I4(ActivePalette()))) return kNoItem;
    {
        CQ7DataModelItem* list = Add(item, kPropTemplatePalettes);
        if (!list) return kNoItem;
        for (const std::int32_t number : m_palettes.Numbers()) {
            const CQ7Palette* palette = m_palettes.Find(number);
            if (!palette) continue;
            CQ7DataModelItem* entry = Add(list, kPropPaletteListEntry);
            if (!entry || !AddText(entry, kPropPaletteListName, palette->Name()) ||
                !Add(entry, kPropPaletteListId, VARIANT::I4(number)))
                return kNoItem;
            // An image of kind 16 tagged "night" serves the palette "Night". A palette without one
            // gets no preview item at all.
            const auto preview = previews.find(Key(kTagPalette, palette->Name()));
            if (preview != previews.end() && !AddText(entry, kPropPaletteListPreviewImage, preview->second))
                return kNoItem;
        }
    }
    // The list is written even when there are no skins. Entries come in order of their lower-cased
    // names but show the spelling met first.
    if (kind == 2) {
        CQ7DataModelItem* list = Add(item, kPropTemplateSkins);
        if (!list) return kNoItem;
        for (const auto& [key, skin] : skins) {
            CQ7DataModelItem* entry = Add(list, kPropSkinSkin);
            if (!entry || !AddText(entry, kPropSkinName, skin.name)) return kNoItem;
            if (!skin.preview.empty() && !AddText(entry, kPropSkinPreviewImage, skin.preview)) return kNoItem;
            for (const std::string& image : skin.images)
                if (!AddText(entry, kPropSkinImage, image)) return kNoItem;
        }
    }
    // Counts of untagged pages only. They are stored as 16-bit values.
    if (!Add(item, kPropTemplateBasePageCount, VARIANT::I2(static_cast<std::int16_t>(basePages.size()))) ||
        !Add(item, kPropTemplateBasePopupCount, VARIANT::I2(static_cast<std::int16_t>(basePopups.size()))))
        return kNoItem;

    // Used in turn for the base buttons, the custom buttons and each element, so it must be
    // cleared after each use or buttons would be written again under the next owner.
    std::vector<TemplateButtonRecord> records;
    // Base records are not sorted: they keep the order of the pages, then the popup pages, and
    // within each the order of the buttons.
    hr = CollectTemplateButtons(kind, 0, deviceClass, &records, nullptr, &basePages);
    if (hr == S_OK) hr = CollectTemplateButtons(kind, 0, deviceClass, &records, nullptr, &basePopups);
    if (hr != S_OK) return hr;
    CQ7DataModelItem* base = Add(item, kPropTemplateBaseButtons);
    if (!base || !WriteButtonRecords(base, kind, records)) return kNoItem;
    records.clear();

    if (kind == 2) {
        CQ7DataModelItem* custom = Add(item, kPropTemplateCustomButtons);
        if (!custom) return kNoItem;
        for (const auto& [key, element] : elements) {
            // Elements of kind 10 have no container below, so this list is the only place where
            // their buttons are written.
            if (element.kind != kTagButtons) continue;
            for (const auto* pages : {&element.pages, &element.popupPages, &element.buttonPages}) {
                hr = CollectTemplateButtons(kind, element.kind, deviceClass, &records, nullptr, pages);
                if (!WriteButtonRecords(custom, kind, records)) return kNoItem;
                records.clear();
                if (hr != S_OK) return hr;
            }
        }
    }

    // All containers are made before any element is handled, so they appear in the fixed order of
    // kContainers, and an empty one is written too.
    std::map<std::int32_t, CQ7DataModelItem*> containers;
    for (const auto& [id, elementKind] : kContainers) {
        CQ7DataModelItem* container = Add(item, id);
        if (!container) return kNoItem;
        containers[elementKind] = container;
    }

    // Not const, because the screen name, description and sub-elements are filled in from the info
    // buttons during this walk.
    for (auto& [key, element] : elements) {
        std::vector<TemplateConfigRecord> configs;
        for (const auto* pages : {&element.pages, &element.popupPages, &element.buttonPages}) {
            hr = CollectTemplateButtons(kind, element.kind, deviceClass, &records, &configs, pages);
            if (hr != S_OK) return hr;
        }
        // The order matters beyond the output: in the loop below the last info button decides the
        // element's screen name and description, while the first button of a sub-element name
        // decides that sub-element.
        std::sort(records.begin(), records.end(), CompareTemplateButtons);
        std::int32_t items = 0;
        HRESULT walk = S_OK;
        for (const TemplateButtonRecord& r : records) {
            const std::int32_t k = r.tagKind;
            // Only buttons of kind 12 are counted; the number is written for element kinds 1 to 3.
            if (k == kTagItem) ++items;
            if (k != kTagInfo && k != kTagLogicalInfo && k != kTagListboxInfo) continue;
            // An info button without a name of its own stands for the element itself, so the
            // element's name is shown.
            element.screenName = r.elementName.empty() ? element.name : r.elementName;
            element.description = r.description;
            if (k == kTagInfo) continue;
            const std::string subName = r.elementName.empty() ? element.name : r.elementName;
            // Sub-element names are compared with letter case, unlike element names: "News" and
            // "news" are two sub-elements.
            auto [sub, made] = element.subElements.try_emplace(subName);
            if (!made) continue;
            sub->second.type = k == kTagLogicalInfo ? 1 : 2;
            sub->second.name = subName;
            sub->second.description = r.description;
            CQ7Page* holder = nullptr;
            // The id can be used as it stands, because the info kinds are never recorded for
            // external buttons and so carry no offset.
            if (r.holderId <= kLastPageId) {
                GetPage(r.holderId, &holder);
            } else {
                CQ7PopupPage* popup = nullptr;
                GetPopupPage(r.holderId, &popup);
                holder = popup;
            }
            CQ7Button* button = nullptr;
            if (!holder || holder->GetButton(r.buttonId, &button) != S_OK || !button) {
                walk = E_UNEXPECTED;
                continue;
            }
            if (k == kTagLogicalInfo) {
                // A logical page's pages are the targets of the button's page flips. Slot 0 is not
                // read, and flips of other kinds than the four tested are passed over.
                for (std::int32_t slot = 1; slot < CQ7Button::kPageFlipSlots; ++slot) {
                    const CQ7ButtonPageFlip* flip = button->PageFlipAt(slot);
                    if (!flip || (flip->m_kind != 1 && flip->m_kind != 9 && flip->m_kind != 10 && flip->m_kind != 12))
                        continue;
                    std::int32_t id = 0;
                    walk = FindTemplatePageId(flip->m_target, &id);
                    // The target is listed even when no page has that name, then with id 0.
                    sub->second.pages.push_back({flip->m_target, id});
                }
            } else {
                const std::string holderName = holder->Name();
                // A list-box page has no flips to follow: the page that holds the info button is
                // itself the sub-element's page.
                sub->second.pages.push_back({holderName, r.holderId});
                walk = S_OK;
            }
        }
        if (walk != S_OK) return walk;

        const auto container = containers.find(element.kind);
        // Elements of kind 10 find no container and are passed over; their buttons already stand
        // in the custom list.
        if (container != containers.end()) {
            CQ7DataModelItem* entry = Add(container->second, kPropTemplateElementElement);
            if (!entry || !AddText(entry, kPropTemplateElementName, element.name) ||
                !AddText(entry, kPropTemplateElementScreenName, element.screenName) ||
                !AddText(entry, kPropTemplateElementDescription, element.description))
                return kNoItem;
            const auto preview = previews.find(Key(element.kind, element.name));
            if (preview != previews.end() && !AddText(entry, kPropTemplateElementPreviewImage, preview->second))
                return kNoItem;
            if (element.kind >= 1 && element.kind <= 3 &&
                !Add(entry, kPropTemplateElementItemCount, VARIANT::I2(static_cast<std::int16_t>(items))))
                return kNoItem;
            // Pages and popup pages share one property id, pages first; a reader can tell them
            // apart by the id attribute. Device-button pages follow under an id of their own.
            for (const auto* pages : {&element.pages, &element.popupPages})
                for (const TemplatePageRef& page : *pages)
                    if (!AddPageRef(entry, kPropTemplateElementPage, page)) return kNoItem;
            for (const TemplatePageRef& page : element.buttonPages)
                if (!AddPageRef(entry, kPropTemplateElementButtonsPage, page)) return kNoItem;
            for (const auto& [name, sub] : element.subElements) {
                CQ7DataModelItem* subItem = Add(entry, kPropTemplateSubElementSubElement);
                if (!subItem ||
                    !Add(subItem, kPropTemplateSubElementSubElementType,
                         VARIANT::I2(static_cast<std::int16_t>(sub.type))) ||
                    !AddText(subItem, kPropTemplateSubElementSubElementName, sub.name) ||
                    !AddText(subItem, kPropTemplateSubElementSubElementDescription, sub.description))
                    return kNoItem;
                for (const TemplatePageRef& page : sub.pages)
                    if (!AddPageRef(subItem, kPropTemplateSubElementSubElementPage, page)) return kNoItem;
            }
            // Configurations are gathered for both forms but written only in the extended one, and
            // the item is missing when the element has none.
            if (kind == 2 && !configs.empty()) {
                CQ7DataModelItem* configuration = Add(entry, kPropTemplateElementConfiguration);
                if (!configuration) return kNoItem;
                for (const TemplateConfigRecord& config : configs) {
                    CQ7DataModelItem* button = Add(configuration, kPropTemplateButtonButton);
                    if (!button || !AddText(button, kPropTemplateButtonName2404, config.name) ||
                        !Add(button, kPropTemplateButtonPageId, VARIANT::I4(config.holderId)) ||
                        !Add(button, kPropTemplateButtonButtonId, VARIANT::I4(config.buttonId)))
                        return kNoItem;
                    CQ7DataModelItem* properties = Add(button, kPropTemplateButtonProperties);
                    if (!properties) return kNoItem;
                    for (const auto& [id, value] : config.values) {
                        const PROPERTYDESCRIPTOR* d = nullptr;
                        // The name is looked up again because the record keeps only the property
                        // id. Should no descriptor be found, d stays null and the name is written
                        // empty.
                        FindPropertyDescriptor(id, &d);
                        CQ7DataModelItem* property = Add(properties, kPropTemplateButtonProperty);
                        if (!property || !AddText(property, kPropTemplateButtonName2410, d && d->name ? d->name : "") ||
                            !Add(property, kPropTemplateButtonValue, value))
                            return kNoItem;
                    }
                }
            }
            if (!WriteButtonRecords(entry, kind, records)) return kNoItem;
        }
        // Outside the container test on purpose: an element without a container has gathered
        // records too, and they would otherwise end up in the next element's entry.
        records.clear();
    }
    return S_OK;
}
