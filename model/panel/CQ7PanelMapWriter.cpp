// The writer of the map member "map.xma": the panel's code maps, its image
// and sound records with their users, its event maps and its button maps,
// one section per
// collection in a fixed order, each section only when it has entries. While
// it walks the images and sounds it stores their files into the project,
// each file once per save however many users it has. An element that
// cannot be made fails the write, so that a map with missing entries is
// never taken for a whole one.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/panel/CQ7PanelButtonServices.h"

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kRootId = 0x101;
constexpr std::int32_t kChannelSection = 0x801;
constexpr std::int32_t kAddressSection = 0x802;
constexpr std::int32_t kLevelSection = 0x803;
constexpr std::int32_t kImageSection = 0x804;
constexpr std::int32_t kStringSection = 0x806;
constexpr std::int32_t kCommandSection = 0x807;
constexpr std::int32_t kSoundSection = 0x80e;
constexpr std::int32_t kSubPageViewSection = 0x810;
constexpr std::int32_t kDynDataSection = 0x811;
constexpr std::int32_t kDropTargetSection = 0x812;
constexpr std::int32_t kDropGroupSection = 0x813;
constexpr std::int32_t kPageFlipSection = 0x824;
constexpr std::int32_t kLaunchSection = 0x825;
constexpr std::int32_t kEntry = 0x814;
constexpr std::int32_t kPort = 0x815;
constexpr std::int32_t kCode = 0x816;
constexpr std::int32_t kAuxiliary = 0x817;
constexpr std::int32_t kAction = 0x818;
constexpr std::int32_t kTarget = 0x819;
constexpr std::int32_t kFileName = 0x81a;
constexpr std::int32_t kReferenceType = 0x81b;
constexpr std::int32_t kPageId = 0x81c;
constexpr std::int32_t kButtonId = 0x81d;
constexpr std::int32_t kState = 0x81e;
constexpr std::int32_t kPageName = 0x81f;
constexpr std::int32_t kButtonName = 0x820;
constexpr std::int32_t kIsDynamic = 0x821;
constexpr std::int32_t kSetId = 0x822;
constexpr std::int32_t kReferenceCount = 0x823;
constexpr std::int32_t kEvent = 0x827;
constexpr std::int32_t kActionIndex = 0x828;
constexpr std::int32_t kActionIndexes = 0x829;
constexpr std::int32_t kMappingType = 0x82a;
constexpr std::int32_t kSourceName = 0x82b;
constexpr std::int32_t kMappingName = 0x82c;
constexpr std::int32_t kDropGroupId = 0x82d;
constexpr std::int32_t kDropGroupName = 0x82e;

using Item = std::unique_ptr<CQ7DataModelItem>;

// A new item; the value is coerced to the type the dictionary gives the id.
Item MakeItem(std::int32_t id, VARIANT value)
{
    auto item = std::make_unique<CQ7DataModelItem>(id);
    item->TakeValue(std::move(value));
    return item;
}

// Hands the child to the parent and returns it (still valid: the parent owns it).
CQ7DataModelItem* Adopt(CQ7DataModelItem* parent, Item child)
{
    if (FAILED(parent->AddChild(child.get()))) throw std::bad_alloc();
    return child.release();
}

void Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT value) { Adopt(parent, MakeItem(id, std::move(value))); }
void AddI4(CQ7DataModelItem* parent, std::int32_t id, std::int32_t value) { Add(parent, id, VARIANT::I4(value)); }
void AddI2(CQ7DataModelItem* parent, std::int32_t id, std::int32_t value)
{
    Add(parent, id, VARIANT::I2(static_cast<std::int16_t>(value)));
}
void AddText(CQ7DataModelItem* parent, std::int32_t id, const std::string& value)
{
    Add(parent, id, VARIANT::Bstr(value));
}

CQ7DataModelItem* AddSection(CQ7DataModelItem* root, std::int32_t id)
{
    return Adopt(root, std::make_unique<CQ7DataModelItem>(id));
}

CQ7DataModelItem* AddMapEntry(CQ7DataModelItem* section)
{
    return Adopt(section, std::make_unique<CQ7DataModelItem>(kEntry));
}

// The percentage within a step after each of count entries.
class StepProgress {
public:
    explicit StepProgress(std::size_t count) : m_step(count ? 100.0f / static_cast<float>(count) : 0.0f) {}
    std::int32_t Now() const { return static_cast<std::int32_t>(m_position); }
    void Advance() { m_position += m_step; }

private:
    float m_step;
    float m_position = 0.0f;
};

struct CodeSection {
    std::int32_t id;
    HRESULT (CQ7PanelCodeMaps::*copy)(std::vector<CQXCodeMap>*) const;
    const char* text;
    bool level;
    bool actions;
};

constexpr CodeSection kChannel{kChannelSection, &CQ7PanelCodeMaps::GetChannelCodeMaps, "Writing Channel Data...",
                               false, false};
constexpr CodeSection kAddress{kAddressSection, &CQ7PanelCodeMaps::GetAddressCodeMaps, "Writing Address Data...",
                               false, false};
constexpr CodeSection kLevel{kLevelSection, &CQ7PanelCodeMaps::GetLevelCodeMaps, "Writing Level Data...", true,
                             false};
constexpr CodeSection kString{kStringSection, &CQ7PanelCodeMaps::GetStringCodeMaps,
                              "Writing String Output Data...", false, true};
constexpr CodeSection kCommand{kCommandSection, &CQ7PanelCodeMaps::GetCommandCodeMaps, "Writing Command Data...",
                               false, true};

void WriteCodeEntry(CQ7DataModelItem* section, const CQXCodeMap& code, const CodeSection& kind)
{
    CQ7DataModelItem* me = AddMapEntry(section);
    AddI4(me, kPort, code.Port());
    AddI4(me, kCode, code.Code());
    if (kind.level) Add(me, kAuxiliary, VARIANT::Bool(code.Auxiliary() != VARIANT_FALSE));
    AddI4(me, kPageId, code.PageId());
    AddI4(me, kButtonId, code.ButtonId());
    AddText(me, kPageName, code.PageName());
    AddText(me, kButtonName, code.ButtonName());
    if (!kind.actions) return;
    AddI2(me, kEvent, code.EventIndex());
    if (code.ActionIndexes().empty()) return;
    CQ7DataModelItem* list = Adopt(me, std::make_unique<CQ7DataModelItem>(kActionIndexes));
    for (const std::int32_t index : code.ActionIndexes()) AddI4(list, kActionIndex, index);
}

}  // namespace

HRESULT CQ7Panel::WriteMapData(CQ7DataModelItem* root, std::int32_t overallStart, VARIANT_BOOL clearFlag,
                               std::int32_t progressA, std::int32_t progressB)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    if (FAILED(root->SetPropertyID(kRootId))) return S_FALSE;

    const bool folderSave = m_writingForTransfer != VARIANT_FALSE;
    const bool clearMarks = clearFlag != VARIANT_FALSE && !folderSave;
    std::int32_t overall = overallStart;
    auto report = [&](std::int32_t percent, const std::string& text) {
        NotifyProgress(percent, progressA, overall, progressB, text);
    };

    try {
        auto writeCodes = [&](const CodeSection& kind, bool first) {
            if (!first) overall += 2;
            report(0, kind.text);
            std::vector<CQXCodeMap> codes;
            const HRESULT copied = (m_codeMaps.*kind.copy)(&codes);
            // A map that is absent or empty has no section; a copy that ran
            // out of memory would leave the map short.
            if (copied == E_OUTOFMEMORY) throw std::bad_alloc();
            if (copied != S_OK || codes.empty()) return;
            CQ7DataModelItem* section = AddSection(root, kind.id);
            StepProgress step(codes.size());
            for (const CQXCodeMap& code : codes) {
                WriteCodeEntry(section, code, kind);
                report(step.Now(), kind.text);
                step.Advance();
            }
        };
        writeCodes(kChannel, true);
        writeCodes(kAddress, false);
        writeCodes(kLevel, false);

        // Images, then sounds: the files go into the project once per
        // record, whatever number of users the record lists.
        HRESULT hr = S_OK;
        overall += 2;
        std::vector<CQ7Image> images;
        if (GetImageList(&images, VARIANT_TRUE) == S_OK && !images.empty()) {
            CQ7DataModelItem* section = AddSection(root, kImageSection);
            StepProgress step(images.size());
            for (const CQ7Image& image : images) {
                VARIANT value;
                image.GetFileName(&value, 0);
                if (value.vt() != VT_BSTR || value.bstrVal().empty()) continue;
                const std::string& recordName = value.bstrVal();
                const bool dynamic = recordName.front() == CQ7ColImageMap::kDynamicImageMark;
                const std::string name = dynamic ? recordName.substr(1) : recordName;
                auto head = [&]() {
                    CQ7DataModelItem* me = AddMapEntry(section);
                    AddText(me, kFileName, name);
                    if (dynamic) Add(me, kIsDynamic, VARIANT::Bool(true));
                    return me;
                };
                if (image.MapEntries().empty()) {
                    head();
                } else {
                    for (const auto& entry : image.MapEntries()) {
                        CQ7DataModelItem* me = head();
                        AddI2(me, kReferenceType, entry->Kind());
                        AddI4(me, kPageId, entry->PageID());
                        AddI4(me, kButtonId, entry->ButtonID());
                        AddI4(me, kState, entry->StateNumber());
                        AddText(me, kPageName, entry->PageName());
                        AddText(me, kButtonName, entry->ButtonName());
                        AddI4(me, kReferenceCount, entry->Count());
                    }
                }
                if (!dynamic && (image.IsChanged() == VARIANT_TRUE || folderSave)) {
                    hr = AddImageFileToProject(VARIANT::Bstr(name));
                    if (hr == S_OK && clearMarks) SetImageStorePending(name, 0);
                }
                report(step.Now(), "Writing Image " + name);
                step.Advance();
                if (FAILED(hr)) return hr;
                hr = S_OK;
            }
        }

        overall += 2;
        std::vector<CQ7Sound> sounds;
        if (GetSoundList(&sounds) == S_OK && !sounds.empty()) {
            CQ7DataModelItem* section = AddSection(root, kSoundSection);
            StepProgress step(sounds.size());
            for (const CQ7Sound& sound : sounds) {
                VARIANT value;
                sound.GetFileName(&value, 0);
                const std::string name = value.vt() == VT_BSTR ? value.bstrVal() : std::string();
                if (sound.MapEntries().empty()) {
                    AddText(AddMapEntry(section), kFileName, sound.FileName());
                } else {
                    for (const auto& entry : sound.MapEntries()) {
                        CQ7DataModelItem* me = AddMapEntry(section);
                        AddText(me, kFileName, name);
                        AddI4(me, kPageId, entry->PageID());
                        AddI4(me, kButtonId, entry->ButtonID());
                        AddI4(me, kState, entry->StateNumber());
                        AddText(me, kPageName, entry->PageName());
                        AddText(me, kButtonName, entry->ButtonName());
                    }
                }
                if (!name.empty() && (sound.IsChanged() == VARIANT_TRUE || folderSave)) {
                    hr = AddImageFileToProject(VARIANT::Bstr(name));
                    if (hr == S_OK && clearMarks) SetSoundStorePending(name, 0);
                }
                report(step.Now(), "Writing Sound " + name);
                step.Advance();
                if (FAILED(hr)) return hr;
                hr = S_OK;
            }
        }

        overall += 2;
        writeCodes(kString, true);
        overall += 2;
        writeCodes(kCommand, true);
        // Page flips and launches, one step: the page flip names its action
        // kind first, the launch its target.
        overall += 2;
        report(0, "Writing PageFlip Data...");
        for (const bool pageFlip : {true, false}) {
            const CQ7PanelEventMaps::Map* events =
                m_eventMaps.EventMap(pageFlip ? CQ8EventMap::kPageFlip : CQ8EventMap::kLaunch);
            if (!events || events->empty()) continue;
            CQ7DataModelItem* section = AddSection(root, pageFlip ? kPageFlipSection : kLaunchSection);
            StepProgress step(events->size());
            for (const auto& [key, entry] : *events) {
                CQ7DataModelItem* me = AddMapEntry(section);
                if (pageFlip) AddI2(me, kAction, entry->ActionCode());
                AddText(me, kTarget, entry->Target());
                if (!pageFlip) AddI2(me, kAction, entry->ActionCode());
                AddI4(me, kPageId, entry->HolderId());
                AddI4(me, kButtonId, entry->ButtonId());
                AddI2(me, kEvent, entry->EventIndex());
                AddI4(me, kActionIndex, entry->ItemId());
                report(step.Now(), pageFlip ? "Writing Page Flip Information..." : "Writing App Window Information...");
                step.Advance();
            }
        }

        const CQ7PanelButtonMaps& maps = ButtonServiceObject()->ButtonMaps();
        // Each button-map section: its first text at its start, its second
        // per entry.
        auto writeButtonMap = [&](auto copy, std::int32_t id, const char* start, const char* each, auto fill) {
            decltype(copy()) records = copy();
            if (records.empty()) return;
            report(0, start);
            CQ7DataModelItem* section = AddSection(root, id);
            StepProgress step(records.size());
            for (const auto& record : records) {
                fill(AddMapEntry(section), record);
                report(step.Now(), each);
                step.Advance();
            }
        };
        overall += 2;
        writeButtonMap(
            [&] {
                std::vector<CQ7SubPageViewButtonMap> out;
                maps.GetSubPageViewButtonMaps(&out);
                return out;
            },
            kSubPageViewSection, "Writing Sib-Page View Button Data...", "Writing Sub-Page View button Information...",
            [](CQ7DataModelItem* me, const CQ7SubPageViewButtonMap& r) {
                AddI4(me, kPageId, r.pageId);
                AddI4(me, kButtonId, r.buttonId);
                AddI4(me, kSetId, r.setId);
            });
        overall += 2;
        writeButtonMap(
            [&] {
                std::vector<CQ8DynDataButtonMap> out;
                maps.GetDynDataButtonMaps(&out);
                return out;
            },
            kDynDataSection, "Writing Dyn. Data Button Map Data...", "Writing Dyn. Data Button Map Information...",
            [](CQ7DataModelItem* me, const CQ8DynDataButtonMap& r) {
                AddI2(me, kMappingType, r.mappingType);
                AddI4(me, kPageId, r.pageId);
                AddI4(me, kButtonId, r.buttonId);
                AddText(me, kSourceName, r.sourceName);
                AddText(me, kMappingName, r.mappingName);
            });
        overall += 2;
        writeButtonMap(
            [&] {
                std::vector<CQ8ButtonDropTargetMap> out;
                maps.GetDropTargetMaps(&out);
                return out;
            },
            kDropTargetSection, "Writing Drop Button Map Data...", "Writing Drop Button Map Information...",
            [](CQ7DataModelItem* me, const CQ8ButtonDropTargetMap& r) {
                AddI4(me, kPageId, r.pageId);
                AddI4(me, kButtonId, r.buttonId);
                AddText(me, kPageName, r.pageName);
                AddText(me, kButtonName, r.buttonName);
            });
        writeButtonMap(
            [&] {
                std::vector<CQ8ButtonDropGroupMap> out;
                maps.GetDropGroupMaps(&out);
                return out;
            },
            kDropGroupSection, "Writing Drop Group Button Map Data...", "Writing Drop Group Button Map Information...",
            [](CQ7DataModelItem* me, const CQ8ButtonDropGroupMap& r) {
                AddI4(me, kDropGroupId, r.groupId);
                AddText(me, kDropGroupName, r.groupName);
                AddI4(me, kPageId, r.pageId);
                AddI4(me, kButtonId, r.buttonId);
                AddText(me, kPageName, r.pageName);
                AddText(me, kButtonName, r.buttonName);
            });
    } catch (const std::bad_alloc&) {
        // A map with entries left out would be saved as whole: the save fails.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

bool CQ7Panel::HasMapContent() const
{
    // The sections WriteMapData writes, each only when its source has entries
    // (the five code maps are asked for their sizes, not copied).
    if (m_codeMaps.HasCodeMaps()) return true;
    std::vector<CQ7Image> images;
    if (GetImageList(&images, VARIANT_TRUE) == S_OK && !images.empty()) return true;
    std::vector<CQ7Sound> sounds;
    if (GetSoundList(&sounds) == S_OK && !sounds.empty()) return true;
    for (const auto kind : {CQ8EventMap::kPageFlip, CQ8EventMap::kLaunch}) {
        const CQ7PanelEventMaps::Map* events = m_eventMaps.EventMap(kind);
        if (events && !events->empty()) return true;
    }
    const CQ7PanelButtonMaps& maps = ButtonServiceObject()->ButtonMaps();
    std::vector<CQ7SubPageViewButtonMap> views;
    std::vector<CQ8DynDataButtonMap> dynamic;
    std::vector<CQ8ButtonDropTargetMap> targets;
    std::vector<CQ8ButtonDropGroupMap> groups;
    maps.GetSubPageViewButtonMaps(&views);
    maps.GetDynDataButtonMaps(&dynamic);
    maps.GetDropTargetMaps(&targets);
    maps.GetDropGroupMaps(&groups);
    return !views.empty() || !dynamic.empty() || !targets.empty() || !groups.empty();
}

HRESULT CQ7Panel::GetImageList(std::vector<CQ7Image>* out, VARIANT_BOOL includeDynamic) const
{
    if (!out || !m_images || m_images->Images().empty()) return S_FALSE;
    out->clear();
    for (const auto& [key, image] : m_images->Images()) {
        if (image.IsExcluded()) continue;
        const bool dynamic = !image.FileName().empty() && image.FileName().front() == CQ7ColImageMap::kDynamicImageMark;
        if (dynamic && includeDynamic == VARIANT_FALSE) continue;
        out->push_back(image);
    }
    return S_OK;
}

HRESULT CQ7Panel::GetSoundList(std::vector<CQ7Sound>* out) const
{
    if (!out || !m_sounds || m_sounds->Sounds().empty()) return S_FALSE;
    out->clear();
    for (const auto& [key, sound] : m_sounds->Sounds())
        if (!sound.IsExcluded()) out->push_back(sound);
    return S_OK;
}

HRESULT CQ7Panel::SetImageStorePending(const std::string& name, std::int16_t mark)
{
    return m_images ? m_images->SetImageChanged(name, mark ? VARIANT_TRUE : VARIANT_FALSE) : S_FALSE;
}

HRESULT CQ7Panel::SetSoundStorePending(const std::string& name, std::int16_t mark)
{
    return m_sounds ? m_sounds->SetSoundChanged(name, mark ? VARIANT_TRUE : VARIANT_FALSE) : S_FALSE;
}
