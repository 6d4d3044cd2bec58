/*
 * Files and finds a panel's launch and page-flip entries in two ordered maps, one for each kind,
 * both made on demand. The removals by holder, button or event rely on the key order of holder,
 * button, event, item: entries that share the leading parts lie side by side and go as one range
 * between two bounds. A kind other than these two has no slot and is turned down. A rebuild calls
 * BeginRefill, files its entries again and ends with FinishRefill; in between, the emptied nodes
 * are used again.
 */
#include "model/panel/CQ7PanelEventMaps.h"

#include "model/core/TextCompare.h"

#include <climits>
#include <new>

namespace {

constexpr std::int32_t kLastEventIndex = 21;

bool ValidKind(std::int32_t kind) { return kind == CQ8EventMap::kLaunch || kind == CQ8EventMap::kPageFlip; }

// Removes the entries of [first, last) that the test accepts; whether any went.
template <class Test>
bool EraseRange(CQ7PanelEventMaps::Map& map, CQ7PanelEventMaps::Map::iterator first,
                CQ7PanelEventMaps::Map::iterator last, Test accept)
{
    bool any = false;
    while (first != last) {
        if (accept(*first->second)) {
            // erase hands back the iterator after the removed entry; stepping on from the erased
            // one would be undefined.
            first = map.erase(first);
            any = true;
        } else {
            ++first;
        }
    }
    return any;
}

}  // namespace

std::unique_ptr<CQ7PanelEventMaps::Map>* CQ7PanelEventMaps::Slot(std::int32_t kind)
{
    return kind == CQ8EventMap::kLaunch ? &m_launches : kind == CQ8EventMap::kPageFlip ? &m_pageFlips : nullptr;
}

const std::unique_ptr<CQ7PanelEventMaps::Map>* CQ7PanelEventMaps::Slot(std::int32_t kind) const
{
    // The other overload only picks an address and changes nothing, so casting const away here
    // alters no state.
    return const_cast<CQ7PanelEventMaps*>(this)->Slot(kind);
}

HRESULT CQ7PanelEventMaps::GetEventMap(std::int32_t kind, Map** out, bool create)
{
    std::unique_ptr<Map>* slot = Slot(kind);
    if (!out || !slot) return E_INVALIDARG;
    if (!*slot) {
        // *out is left as it was on this path, so the caller must test the result before using the
        // pointer.
        if (!create) return S_FALSE;
        slot->reset(new (std::nothrow) Map());
        if (!*slot) return E_OUTOFMEMORY;
    }
    *out = slot->get();
    return S_OK;
}

const CQ7PanelEventMaps::Map* CQ7PanelEventMaps::EventMap(std::int32_t kind) const
{
    const std::unique_ptr<Map>* slot = Slot(kind);
    return slot ? slot->get() : nullptr;
}

bool CQ7PanelEventMaps::HasEntries(std::int32_t kind) const
{
    // A map that has lost its last entry still exists, so a non-null pointer alone says nothing
    // about its content.
    const Map* map = EventMap(kind);
    return map && !map->empty();
}

HRESULT CQ7PanelEventMaps::AddEventMapEntry(std::int32_t kind, std::unique_ptr<CQ8EventMap> entry)
{
    if (!entry) return E_INVALIDARG;
    Map* map = nullptr;
    const HRESULT hr = GetEventMap(kind, &map, true);
    if (hr != S_OK) return hr;
    try {
        // An entry of an equal key makes way for the new one. Walks file
        // their entries in key order, so a key above all goes to the end
        // without a search.
        const CQ8EventMapKey key = entry->Key();
        // With holder 2 in the last key, an entry of holder 3 is appended here; one of holder 1,
        // or one with a key equal to the last, goes through operator[] below, which inserts or
        // replaces.
        if (map->empty() || map->rbegin()->first < key) {
            if (!m_spare.empty()) {
                // A node's key may be written only while the node is outside a map, so key and
                // entry are both set before it is inserted. Using it again saves allocating a new
                // node.
                Map::node_type node = std::move(m_spare.back());
                m_spare.pop_back();
                node.key() = key;
                node.mapped() = std::move(entry);
                map->insert(map->end(), std::move(node));
                // The next spare node is fetched while the caller walks on.
                if (!m_spare.empty()) __builtin_prefetch(&m_spare.back().key(), 1);
            } else {
                map->emplace_hint(map->end(), key, std::move(entry));
            }
        } else {
            (*map)[key] = std::move(entry);
        }
    } catch (const std::bad_alloc&) {
        // The entry is lost on this path. A map that GetEventMap has just made for it stays,
        // empty.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ7PanelEventMaps::AddLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                              std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId)
{
    // The cast turns a negative index into a large unsigned value, so one comparison rejects both
    // ends: -1 becomes 4294967295, which is above 21.
    if (static_cast<std::uint32_t>(eventIndex) > kLastEventIndex || itemId < 0) return E_INVALIDARG;
    std::unique_ptr<CQ8EventMap> entry(new (std::nothrow)
                                           CQXLaunchActionMap(code, target, holderId, buttonId, eventIndex, itemId));
    if (!entry) return E_OUTOFMEMORY;
    return AddEventMapEntry(CQ8EventMap::kLaunch, std::move(entry));
}

HRESULT CQ7PanelEventMaps::AddPageFlipActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                                std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId)
{
    if (static_cast<std::uint32_t>(eventIndex) > kLastEventIndex || itemId < 0) return E_INVALIDARG;
    std::unique_ptr<CQ8EventMap> entry(new (std::nothrow)
                                           CQXPageFipActionMap(code, target, holderId, buttonId, eventIndex, itemId));
    if (!entry) return E_OUTOFMEMORY;
    return AddEventMapEntry(CQ8EventMap::kPageFlip, std::move(entry));
}

HRESULT CQ7PanelEventMaps::RemoveEventEntries(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                              std::int32_t eventIndex)
{
    std::unique_ptr<Map>* slot = Slot(kind);
    if (!slot) return E_INVALIDARG;
    if (!*slot) return S_FALSE;
    Map& map = **slot;
    // The least and greatest item ids bracket the event's entries: for holder 2, button 5, event 0
    // the range starts at the first key not below {2, 5, 0, INT_MIN} and stops before the first
    // key above {2, 5, 0, INT_MAX}.
    const auto first = map.lower_bound({holderId, buttonId, eventIndex, INT_MIN});
    const auto last = map.upper_bound({holderId, buttonId, eventIndex, INT_MAX});
    return EraseRange(map, first, last, [](const CQ8EventMap&) { return true; }) ? S_OK : S_FALSE;
}

HRESULT CQ7PanelEventMaps::RemoveEventMapEntry(std::int32_t kind, const CQ8EventMapKey& key)
{
    std::unique_ptr<Map>* slot = Slot(kind);
    if (!slot) return E_INVALIDARG;
    if (!*slot) return S_FALSE;
    return (*slot)->erase(key) > 0 ? S_OK : S_FALSE;
}

HRESULT CQ7PanelEventMaps::RemoveButtonEventMaps(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId)
{
    std::unique_ptr<Map>* slot = Slot(kind);
    if (!slot) return E_INVALIDARG;
    if (!*slot) return S_FALSE;
    Map& map = **slot;
    // Event and item both run over their full range here, so the button's entries go whatever
    // their event.
    const auto first = map.lower_bound({holderId, buttonId, INT_MIN, INT_MIN});
    const auto last = map.upper_bound({holderId, buttonId, INT_MAX, INT_MAX});
    return EraseRange(map, first, last, [](const CQ8EventMap&) { return true; }) ? S_OK : S_FALSE;
}

HRESULT CQ7PanelEventMaps::RemoveHolderEventMaps(std::int32_t kind, std::int32_t holderId)
{
    std::unique_ptr<Map>* slot = Slot(kind);
    if (!slot) return E_INVALIDARG;
    if (!*slot) return S_FALSE;
    Map& map = **slot;
    const auto first = map.lower_bound({holderId, INT_MIN, INT_MIN, INT_MIN});
    const auto last = map.upper_bound({holderId, INT_MAX, INT_MAX, INT_MAX});
    EraseRange(map, first, last, [](const CQ8EventMap&) { return true; });
    return S_OK;
}

HRESULT CQ7PanelEventMaps::EventMapEntryTargets(std::int32_t kind, const CQ8EventMap* entry, const std::string* name)
{
    if (!entry || !name || !ValidKind(kind)) return E_INVALIDARG;
    if (kind == CQ8EventMap::kLaunch) {
        // The cast catches an entry that does not fit the kind: a page-flip entry passed as a
        // launch one ends here, before its code could be read as a launch code.
        if (!dynamic_cast<const CQXLaunchActionMap*>(entry)) return E_INVALIDARG;
        const std::int32_t code = entry->ActionCode();
        return (code == 1 || code == 2) && TextCompare::EqualsNoCase(entry->Target(), *name) ? S_OK : S_FALSE;
    }
    if (!dynamic_cast<const CQXPageFipActionMap*>(entry)) return E_INVALIDARG;
    // The code is tested first, so an equal text under a code that PageFlipNamesPage turns down
    // still gives S_FALSE.
    return PageFlipNamesPage(entry->ActionCode()) && TextCompare::EqualsNoCase(entry->Target(), *name) ? S_OK
                                                                                                       : S_FALSE;
}

HRESULT CQ7PanelEventMaps::DestroyEventMap(std::unique_ptr<Map>* map)
{
    if (!map || !*map) return S_FALSE;
    map->reset();
    return S_OK;
}

void CQ7PanelEventMaps::BeginRefill(std::int32_t kind)
{
    std::unique_ptr<Map>* slot = Slot(kind);
    if (!slot || !*slot) return;
    Map& map = **slot;
    // Room is made before a node leaves the map, so the push_back calls in the loop need not
    // reallocate, and a failed reservation leaves the map untouched.
    m_spare.reserve(m_spare.size() + map.size());
    while (!map.empty()) {
        // extract unlinks the node without freeing it. The entry itself is deleted right after, so
        // pointers taken from Find are dead from here on while the node waits in m_spare.
        Map::node_type node = map.extract(map.begin());
        node.mapped().reset();
        m_spare.push_back(std::move(node));
    }
}

void CQ7PanelEventMaps::FinishRefill(std::int32_t kind)
{
    // m_spare serves both kinds. Ending one refill while the other kind is still being filled
    // drops its spare nodes too, and the entries filed after that allocate new ones.
    m_spare.clear();
    std::unique_ptr<Map>* slot = Slot(kind);
    if (slot && *slot && (*slot)->empty()) slot->reset();
}

HRESULT CQ7PanelEventMaps::DestroyEventMap(std::int32_t kind)
{
    std::unique_ptr<Map>* slot = Slot(kind);
    return slot ? DestroyEventMap(slot) : E_INVALIDARG;
}

CQ8EventMap* CQ7PanelEventMaps::Find(std::int32_t kind, const CQ8EventMapKey& key) const
{
    const Map* map = EventMap(kind);
    if (!map) return nullptr;
    const auto it = map->find(key);
    // The map keeps ownership; removing this entry or filing another under the same key deletes
    // it.
    return it == map->end() ? nullptr : it->second.get();
}

std::vector<CQ8EventMapKey> CQ7PanelEventMaps::Keys(std::int32_t kind,
                                                    const std::function<bool(const CQ8EventMap&)>& accept) const
{
    std::vector<CQ8EventMapKey> keys;
    const Map* map = EventMap(kind);
    if (!map) return keys;
    // The test runs in the middle of the walk, so it must not add or remove entries of this kind;
    // such changes wait until the key list is returned.
    for (const auto& [key, entry] : *map)
        if (accept(*entry)) keys.push_back(key);
    return keys;
}
