// The writer of the map member "map.xma": the panel's code maps, its image
// and sound records with their users, its event maps and its button maps,
// one section per
// collection in a fixed order, each section only when it has entries. While
// it walks the images and sounds it stores their files into the project,
// each file once per save however many users it has. An element that
// cannot be made fails the write, so that a map with missing entries is
// never taken for a whole one.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "platform/threading/RunSlices.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kActionIndexes = 0x829;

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
    return Adopt(section, std::make_unique<CQ7DataModelItem>(kPropMapEntry));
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
    std::int32_t list;  // the code map's kind
    const char* text;
    bool level;
    bool actions;
};

constexpr CodeSection kChannel{kPropMapChannelMap, CQ7PanelCodeMaps::CodeMapChannel, "Writing Channel Data...", false,
                               false};
constexpr CodeSection kAddress{kPropMapAddressMap, CQ7PanelCodeMaps::CodeMapAddress, "Writing Address Data...", false,
                               false};
constexpr CodeSection kLevel{kPropMapLevelMap, CQ7PanelCodeMaps::CodeMapLevel, "Writing Level Data...", true, false};
constexpr CodeSection kString{kPropMapStringMap, CQ7PanelCodeMaps::CodeMapStringOutput,
                              "Writing String Output Data...", false, true};
constexpr CodeSection kCommand{kPropMapCommandMap, CQ7PanelCodeMaps::CodeMapCommandString, "Writing Command Data...",
                               false, true};

// A code section of at least twice this many entries is made in pieces of
// at least this many, on up to four threads: the entries of a large project
// are the larger part of the save's map.
constexpr std::size_t kPieceEntries = 4096;

// One map entry of a code section, without a parent.
Item MakeCodeEntry(const CQXCodeMap& code, const CodeSection& kind)
{
    auto entry = std::make_unique<CQ7DataModelItem>(kPropMapEntry);
    CQ7DataModelItem* me = entry.get();
    // An entry has at most nine children: one list for them.
    me->ReserveChildren(9);
    AddI4(me, kPropMapPort, code.Port());
    AddI4(me, kPropMapCode, code.Code());
    if (kind.level) Add(me, kPropMapAuxillaryCode, VARIANT::Bool(code.Auxiliary() != VARIANT_FALSE));
    AddI4(me, kPropMapPageId, code.PageId());
    AddI4(me, kPropMapButtonId, code.ButtonId());
    AddText(me, kPropMapPageName, code.PageName());
    AddText(me, kPropMapButtonName, code.ButtonName());
    if (!kind.actions) return entry;
    AddI2(me, kPropMapEventType, code.EventIndex());
    if (code.ActionIndexes().empty()) return entry;
    CQ7DataModelItem* list = Adopt(me, std::make_unique<CQ7DataModelItem>(kActionIndexes));
    for (const std::int32_t index : code.ActionIndexes()) AddI4(list, kPropMapActionIndex, index);
    return entry;
}

// The entries of a code section in its order: a large one made in pieces
// side by side (each piece on a thread of its own, the first on this one).
// The codes are only read; std::bad_alloc when an entry could not be made.
std::vector<Item> MakeCodeEntries(const std::vector<const CQXCodeMap*>& codes, const CodeSection& kind)
{
    const std::size_t count = codes.size();
    std::vector<Item> entries(count);
    const unsigned threads = Threading::SliceThreads();
    const std::size_t pieces =
        count < 2 * kPieceEntries ? 1 : std::min<std::size_t>(threads, count / kPieceEntries);
    std::atomic<bool> failed{false};
    auto make = [&](std::size_t piece) noexcept {
        const std::size_t from = count * piece / pieces;
        const std::size_t to = count * (piece + 1) / pieces;
        try {
            for (std::size_t i = from; i < to && !failed.load(std::memory_order_relaxed); ++i)
                entries[i] = MakeCodeEntry(*codes[i], kind);
        } catch (...) {
            failed = true;
        }
    };
    Threading::RunSlices(pieces, make);
    if (failed) throw std::bad_alloc();
    return entries;
}

// The file of the image record that the map stores into the project, or
// empty: a record changed since its file was last stored (every record for
// a folder save), never a dynamic image.
std::string ImageFileToStore(const CQ7Image& image, bool folderSave)
{
    VARIANT value;
    image.GetFileName(&value, 0);
    if (value.vt() != VT_BSTR || value.bstrVal().empty()) return std::string();
    if (value.bstrVal().front() == CQ7ColImageMap::kDynamicImageMark) return std::string();
    return image.IsChanged() == VARIANT_TRUE || folderSave ? value.bstrVal() : std::string();
}

// The same for a sound record.
std::string SoundFileToStore(const CQ7Sound& sound, bool folderSave)
{
    VARIANT value;
    sound.GetFileName(&value, 0);
    if (value.vt() != VT_BSTR || value.bstrVal().empty()) return std::string();
    return sound.IsChanged() == VARIANT_TRUE || folderSave ? value.bstrVal() : std::string();
}

}  // namespace

HRESULT CQ7Panel::WriteMapData(CQ7DataModelItem* root, std::int32_t overallStart, VARIANT_BOOL clearFlag,
                               std::int32_t progressA, std::int32_t progressB)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    if (FAILED(root->SetPropertyID(kPropPanelPanel))) return S_FALSE;

    const bool folderSave = m_writingForTransfer != VARIANT_FALSE;
    const bool clearMarks = clearFlag != VARIANT_FALSE && !folderSave;
    std::int32_t overall = overallStart;
    auto report = [&](std::int32_t percent, const std::string& text) {
        NotifyProgress(percent, progressA, overall, progressB, text);
    };

    try {
        auto writeCodes = [&](const CodeSection& kind, bool first) {
            if (!first) overall += 2;
            const std::string text = kind.text;
            report(0, text);
            // A map that is absent or empty has no section.
            const CQ7CodeMapList* map = m_codeMaps.CodeMapList(kind.list);
            if (!map || map->Empty()) return;
            std::vector<const CQXCodeMap*> codes;
            codes.reserve(map->Size());
            for (const auto& [key, code] : map->All()) codes.push_back(&code);
            std::vector<Item> entries = MakeCodeEntries(codes, kind);
            CQ7DataModelItem* section = AddSection(root, kind.id);
            section->ReserveChildren(static_cast<std::int32_t>(entries.size()));
            StepProgress step(entries.size());
            for (Item& entry : entries) {
                Adopt(section, std::move(entry));
                report(step.Now(), text);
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
            CQ7DataModelItem* section = AddSection(root, kPropMapImageMap);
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
                    AddText(me, kPropMapImageName81A, name);
                    if (dynamic) Add(me, kPropMapIsDynamic, VARIANT::Bool(true));
                    return me;
                };
                if (image.MapEntries().empty()) {
                    head();
                } else {
                    for (const auto& entry : image.MapEntries()) {
                        CQ7DataModelItem* me = head();
                        AddI2(me, kPropMapReferenceType, entry->Kind());
                        AddI4(me, kPropMapPageId, entry->PageID());
                        AddI4(me, kPropMapButtonId, entry->ButtonID());
                        AddI4(me, kPropMapStateId, entry->StateNumber());
                        AddText(me, kPropMapPageName, entry->PageName());
                        AddText(me, kPropMapButtonName, entry->ButtonName());
                        AddI4(me, kPropMapReferenceCount, entry->Count());
                    }
                }
                if (const std::string stored = ImageFileToStore(image, folderSave); !stored.empty()) {
                    hr = AddImageFileToProject(VARIANT::Bstr(stored));
                    if (hr == S_OK && clearMarks) SetImageStorePending(stored, 0);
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
            CQ7DataModelItem* section = AddSection(root, kPropMapSoundMap);
            StepProgress step(sounds.size());
            for (const CQ7Sound& sound : sounds) {
                VARIANT value;
                sound.GetFileName(&value, 0);
                const std::string name = value.vt() == VT_BSTR ? value.bstrVal() : std::string();
                if (sound.MapEntries().empty()) {
                    AddText(AddMapEntry(section), kPropMapImageName81A, sound.FileName());
                } else {
                    for (const auto& entry : sound.MapEntries()) {
                        CQ7DataModelItem* me = AddMapEntry(section);
                        AddText(me, kPropMapImageName81A, name);
                        AddI4(me, kPropMapPageId, entry->PageID());
                        AddI4(me, kPropMapButtonId, entry->ButtonID());
                        AddI4(me, kPropMapStateId, entry->StateNumber());
                        AddText(me, kPropMapPageName, entry->PageName());
                        AddText(me, kPropMapButtonName, entry->ButtonName());
                    }
                }
                if (const std::string stored = SoundFileToStore(sound, folderSave); !stored.empty()) {
                    hr = AddImageFileToProject(VARIANT::Bstr(stored));
                    if (hr == S_OK && clearMarks) SetSoundStorePending(stored, 0);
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
            CQ7DataModelItem* section = AddSection(root, pageFlip ? kPropMapEventsPgFlipMap : kPropMapEventsLaunchMap);
            StepProgress step(events->size());
            for (const auto& [key, entry] : *events) {
                CQ7DataModelItem* me = AddMapEntry(section);
                if (pageFlip) AddI2(me, kPropMapPageFlipAction, entry->ActionCode());
                AddText(me, kPropMapPageFlipTarget, entry->Target());
                if (!pageFlip) AddI2(me, kPropMapPageFlipAction, entry->ActionCode());
                AddI4(me, kPropMapPageId, entry->HolderId());
                AddI4(me, kPropMapButtonId, entry->ButtonId());
                AddI2(me, kPropMapEventType, entry->EventIndex());
                AddI4(me, kPropMapActionIndex, entry->ItemId());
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
            kPropMapSubPageViewMap, "Writing Sib-Page View Button Data...",
            "Writing Sub-Page View button Information...",
            [](CQ7DataModelItem* me, const CQ7SubPageViewButtonMap& r) {
                AddI4(me, kPropMapPageId, r.pageId);
                AddI4(me, kPropMapButtonId, r.buttonId);
                AddI4(me, kPropMapSetId, r.setId);
            });
        overall += 2;
        writeButtonMap(
            [&] {
                std::vector<CQ8DynDataButtonMap> out;
                maps.GetDynDataButtonMaps(&out);
                return out;
            },
            kPropMapDynDataSourceMap, "Writing Dyn. Data Button Map Data...",
            "Writing Dyn. Data Button Map Information...",
            [](CQ7DataModelItem* me, const CQ8DynDataButtonMap& r) {
                AddI2(me, kPropMappingType, r.mappingType);
                AddI4(me, kPropMapPageId, r.pageId);
                AddI4(me, kPropMapButtonId, r.buttonId);
                AddText(me, kPropMapDataSourceName, r.sourceName);
                AddText(me, kPropMappingName, r.mappingName);
            });
        overall += 2;
        writeButtonMap(
            [&] {
                std::vector<CQ8ButtonDropTargetMap> out;
                maps.GetDropTargetMaps(&out);
                return out;
            },
            kPropMapDropTargetMap, "Writing Drop Button Map Data...", "Writing Drop Button Map Information...",
            [](CQ7DataModelItem* me, const CQ8ButtonDropTargetMap& r) {
                AddI4(me, kPropMapPageId, r.pageId);
                AddI4(me, kPropMapButtonId, r.buttonId);
                AddText(me, kPropMapPageName, r.pageName);
                AddText(me, kPropMapButtonName, r.buttonName);
            });
        writeButtonMap(
            [&] {
                std::vector<CQ8ButtonDropGroupMap> out;
                maps.GetDropGroupMaps(&out);
                return out;
            },
            kPropMapDropGroupMap, "Writing Drop Group Button Map Data...",
            "Writing Drop Group Button Map Information...",
            [](CQ7DataModelItem* me, const CQ8ButtonDropGroupMap& r) {
                AddI4(me, kPropMapDropGroupId, r.groupId);
                AddText(me, kPropMapDropGroupName, r.groupName);
                AddI4(me, kPropMapPageId, r.pageId);
                AddI4(me, kPropMapButtonId, r.buttonId);
                AddText(me, kPropMapPageName, r.pageName);
                AddText(me, kPropMapButtonName, r.buttonName);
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

bool CQ7Panel::MapStoresFiles() const
{
    // The records the image and sound lists hand the map writer.
    const bool folderSave = m_writingForTransfer != VARIANT_FALSE;
    if (m_images)
        for (const auto& [key, image] : m_images->Images())
            if (!image.IsExcluded() && !ImageFileToStore(image, folderSave).empty()) return true;
    if (m_sounds)
        for (const auto& [key, sound] : m_sounds->Sounds())
            if (!sound.IsExcluded() && !SoundFileToStore(sound, folderSave).empty()) return true;
    return false;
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
