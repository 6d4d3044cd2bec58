// The panel's two event maps: every launch action (kind 3) and page-flip
// action (kind 5) of the project that names another object, indexed by
// holder, button, event and item id, so that the actions naming a page can
// be found without reading every page. Each map is made on its first entry
// and stays, also when it becomes empty.
#pragma once

#include "model/panel/CQ8EventMap.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7PanelEventMaps {
public:
    using Map = std::map<CQ8EventMapKey, std::unique_ptr<CQ8EventMap>>;

    // 0 and the map of the kind; when it is absent it is made with create
    // (E_OUTOFMEMORY when that fails), else 1. E_INVALIDARG for a null out
    // or another kind.
    HRESULT GetEventMap(std::int32_t kind, Map** out, bool create);
    const Map* EventMap(std::int32_t kind) const;
    // Files the entry, replacing one of an equal key; E_INVALIDARG for null.
    HRESULT AddEventMapEntry(std::int32_t kind, std::unique_ptr<CQ8EventMap> entry);
    // E_INVALIDARG for an event index outside 0..21 or a negative item id.
    HRESULT AddLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                               std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId);
    HRESULT AddPageFlipActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                 std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId);
    // Every entry of one event of one holder and button: 0 when one or more
    // went, 1 when none matched or the map is absent, E_INVALIDARG for
    // another kind.
    HRESULT RemoveEventEntries(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                               std::int32_t eventIndex);
    // The entry of one action: 0 when it went, else 1.
    HRESULT RemoveEventMapEntry(std::int32_t kind, const CQ8EventMapKey& key);
    // 0 when at least one went, 1 when none matched or the map is absent.
    HRESULT RemoveButtonEventMaps(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId);
    // 0 also when none matched, 1 when the map is absent.
    HRESULT RemoveHolderEventMaps(std::int32_t kind, std::int32_t holderId);
    // 0 when the entry names the object (letter case ignored), else 1;
    // E_INVALIDARG for null, another kind or an entry of the other class.
    static HRESULT EventMapEntryTargets(std::int32_t kind, const CQ8EventMap* entry, const std::string* name);
    bool HasPageFlipMap() const { return m_pageFlips && !m_pageFlips->empty(); }
    bool HasEntries(std::int32_t kind) const;
    // 1 when the pointer is null, else the entries and the map go: 0.
    static HRESULT DestroyEventMap(std::unique_ptr<Map>* map);
    HRESULT DestroyEventMap(std::int32_t kind);
    // A rebuild's emptying of a map: its entries go, but the map keeps their
    // nodes for the entries filed next (see AddEventMapEntry) until
    // FinishRefill, which also drops a map that stayed empty, as
    // DestroyEventMap leaves none.
    void BeginRefill(std::int32_t kind);
    void FinishRefill(std::int32_t kind);

    CQ8EventMap* Find(std::int32_t kind, const CQ8EventMapKey& key) const;
    // The keys of the entries the test accepts, in map order; a copy, so
    // that the caller may change the map while it walks them.
    std::vector<CQ8EventMapKey> Keys(std::int32_t kind,
                                     const std::function<bool(const CQ8EventMap&)>& accept) const;

private:
    std::unique_ptr<Map>* Slot(std::int32_t kind);
    const std::unique_ptr<Map>* Slot(std::int32_t kind) const;

    std::vector<Map::node_type> m_spare;
    std::unique_ptr<Map> m_launches;
    std::unique_ptr<Map> m_pageFlips;
};
