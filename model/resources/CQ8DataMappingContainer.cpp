/*
 * Owns the mappings of one source and finds them by id or name. m_mappings holds the objects,
 * while m_byId and m_byName hold plain pointers into it, so an entry must leave both indexes
 * before its object is deleted. New, copied and loaded mappings all pass through AddExisting,
 * which settles the id and fills the indexes. A rename comes from the mapping itself, which asks
 * CanRename first and then calls Rekey. A search without a match gives S_FALSE, which FAILED()
 * does not catch.
 */
#include "model/resources/CQ8DataMappingContainer.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"

#include <algorithm>
#include <cctype>
#include <new>

CQ8DataMappingContainer::CQ8DataMappingContainer(CQ8DynamicData* source) : m_source(source) {}

// m_source must be set before CopyFrom runs, because the copies are given this container's source.
CQ8DataMappingContainer::CQ8DataMappingContainer(const CQ8DataMappingContainer& other) : m_source(other.m_source)
{
    CopyFrom(other);
}

// The container keeps its own source, and the copied mappings are moved over to it. The self test
// is needed because Clear would otherwise delete the very mappings to be copied.
CQ8DataMappingContainer& CQ8DataMappingContainer::operator=(const CQ8DataMappingContainer& other)
{
    if (this == &other) return *this;
    Clear();
    CopyFrom(other);
    return *this;
}

CQ8DataMappingContainer::~CQ8DataMappingContainer() { Clear(); }

void CQ8DataMappingContainer::CopyFrom(const CQ8DataMappingContainer& other)
{
    for (const auto& mapping : other.m_mappings) {
        std::unique_ptr<CQ8DynDataMapping> copy(new (std::nothrow) CQ8DynDataMapping(*mapping));
        if (!copy) return;
        copy->SetSource(m_source);
        if (AddExisting(std::move(copy)) != S_OK) return;
    }
}

void CQ8DataMappingContainer::SetSource(CQ8DynamicData* source)
{
    m_source = source;
    for (const auto& mapping : m_mappings) mapping->SetSource(source);
}

std::string CQ8DataMappingContainer::NameKey(const std::string& name)
{
    std::string key = ResourceTrim(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a signed char can hold for non-ASCII letters.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

HRESULT CQ8DataMappingContainer::FindByID(std::int32_t id, CQ8DynDataMapping** out) const
{
    if (!out || id < 1) return E_INVALIDARG;
    *out = nullptr;
    auto found = m_byId.find(id);
    if (found == m_byId.end()) return S_FALSE;
    *out = found->second;
    return S_OK;
}

HRESULT CQ8DataMappingContainer::FindByName(const std::string& name, CQ8DynDataMapping** out) const
{
    if (!out || name.empty()) return E_INVALIDARG;
    *out = nullptr;
    auto found = m_byName.find(NameKey(name));
    if (found == m_byName.end()) return S_FALSE;
    *out = found->second;
    return S_OK;
}

HRESULT CQ8DataMappingContainer::Create(const VARIANT& name, std::int32_t type)
{
    if (name.vt() != VT_BSTR || type <= 0) return E_INVALIDARG;
    CQ8DynDataMapping* existing = nullptr;
    const HRESULT hr = FindByName(name.bstrVal(), &existing);
    // An unused name comes back as S_FALSE and passes this test; only an empty name fails here.
    if (FAILED(hr)) return hr;
    if (existing) return E_FAIL;
    std::unique_ptr<CQ8DynDataMapping> mapping(new (std::nothrow) CQ8DynDataMapping(m_source, name.bstrVal()));
    if (!mapping) return E_OUTOFMEMORY;
    mapping->SetType(VARIANT::I2(static_cast<std::int16_t>(type)));
    mapping->SetID(NextFreeID());
    return AddExisting(std::move(mapping));
}

HRESULT CQ8DataMappingContainer::AddExisting(std::unique_ptr<CQ8DynDataMapping> mapping)
{
    if (!mapping) return E_INVALIDARG;
    // The id index holds one mapping per id: a mapping without an id, or
    // with one another mapping holds, gets a fresh one.
    if (mapping->ID() < 1 || m_byId.count(mapping->ID()) > 0) mapping->SetID(NextFreeID());
    try {
        // With the room reserved, push_back does not have to reallocate, so running out of memory
        // shows up here, before the mapping changes hands.
        m_mappings.reserve(m_mappings.size() + 1);
        // The plain pointer is taken first, because the unique_ptr is empty after the move.
        CQ8DynDataMapping* raw = mapping.get();
        m_mappings.push_back(std::move(mapping));
        Index(raw);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Gives the mapping its way back to this container, which SetName needs to check and update the
// name index. The id and name must be final here, as they become the keys.
void CQ8DataMappingContainer::Index(CQ8DynDataMapping* mapping)
{
    mapping->SetContainer(this);
    m_byId[mapping->ID()] = mapping;
    m_byName[NameKey(mapping->MappingName())] = mapping;
}

// Compares pointers instead of looking up keys, so it works whatever id or name the mapping now
// has and leaves entries that point to another mapping alone.
void CQ8DataMappingContainer::Unindex(const CQ8DynDataMapping* mapping)
{
    for (auto it = m_byId.begin(); it != m_byId.end();)
        it = it->second == mapping ? m_byId.erase(it) : std::next(it);
    for (auto it = m_byName.begin(); it != m_byName.end();)
        it = it->second == mapping ? m_byName.erase(it) : std::next(it);
}

// The mapping is found by its address and destroyed by the erase, so the caller's pointer is dead
// after S_OK.
HRESULT CQ8DataMappingContainer::Remove(CQ8DynDataMapping* mapping)
{
    if (!mapping) return E_INVALIDARG;
    auto it = std::find_if(m_mappings.begin(), m_mappings.end(),
                           [mapping](const auto& held) { return held.get() == mapping; });
    if (it == m_mappings.end()) return S_FALSE;
    Unindex(mapping);
    m_mappings.erase(it);
    return S_OK;
}

HRESULT CQ8DataMappingContainer::RemoveByID(std::int32_t id)
{
    // An id below 1 counts as not found here, where FindByID would report E_INVALIDARG.
    if (id < 1) return S_FALSE;
    CQ8DynDataMapping* mapping = nullptr;
    if (FindByID(id, &mapping) != S_OK) return S_FALSE;
    const HRESULT hr = Remove(mapping);
    return hr == E_INVALIDARG ? E_POINTER : hr;
}

HRESULT CQ8DataMappingContainer::RemoveByName(const std::string& name)
{
    CQ8DynDataMapping* mapping = nullptr;
    const HRESULT found = FindByName(name, &mapping);
    // Passes on E_INVALIDARG for an empty name and S_FALSE for an unknown one.
    if (found != S_OK) return found;
    const HRESULT hr = Remove(mapping);
    return hr == E_INVALIDARG ? E_POINTER : hr;
}

void CQ8DataMappingContainer::Clear()
{
    // The indexes go first, as their pointers would dangle once the list frees the mappings.
    m_byId.clear();
    m_byName.clear();
    m_mappings.clear();
}

std::int32_t CQ8DataMappingContainer::CountOfType(std::int32_t type) const
{
    return static_cast<std::int32_t>(std::count_if(m_mappings.begin(), m_mappings.end(),
                                                   [type](const auto& m) { return m->Type() == type; }));
}

std::int32_t CQ8DataMappingContainer::NextFreeID() const
{
    std::int32_t candidate = 1;
    // The map runs in ascending id order, so the first gap ends the search. With ids 1, 2 and 4
    // the candidate grows to 3, the 4 does not match, and 3 is returned.
    for (const auto& [id, mapping] : m_byId) {
        if (id < candidate) continue;
        if (id != candidate) break;
        ++candidate;
    }
    return candidate;
}

CQ8DynDataMapping* CQ8DataMappingContainer::At(std::int32_t index) const
{
    return index >= 0 && index < Count() ? m_mappings[static_cast<std::size_t>(index)].get() : nullptr;
}

HRESULT CQ8DataMappingContainer::CanRename(const CQ8DynDataMapping* mapping, const std::string& newName) const
{
    auto found = m_byName.find(NameKey(newName));
    // A mapping may meet its own key, so changing only the case, such as "Sales" to "sales", is
    // allowed.
    return found == m_byName.end() || found->second == mapping ? S_OK : E_FAIL;
}

// Expects that CanRename has agreed, since the assignment would replace another mapping's entry
// under the same key. The old entry is found by pointer, so the old name isn't needed.
void CQ8DataMappingContainer::Rekey(CQ8DynDataMapping* mapping, const std::string& newName)
{
    for (auto it = m_byName.begin(); it != m_byName.end();)
        it = it->second == mapping ? m_byName.erase(it) : std::next(it);
    m_byName[NameKey(newName)] = mapping;
}

HRESULT CQ8DataMappingContainer::ReadList(CQ7DataModelItem* item)
{
    if (!item || item->PropertyId() != kPropDynamicDynDataMappingList) return E_INVALIDARG;
    // Loaded mappings are added to those already held. Children of another kind are passed over.
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        CQ7DataModelItem* child = item->ChildAt(i);
        if (child->PropertyId() != kPropDynamicDataMapping) continue;
        // The default name stays when the item has no name child, which is how WriteData stores a
        // default name in changed mode.
        std::unique_ptr<CQ8DynDataMapping> mapping(new (std::nothrow) CQ8DynDataMapping(m_source, CQ8DynDataMapping::kDefaultName));
        if (!mapping) return E_OUTOFMEMORY;
        // A mapping that can't be read is left out and the rest still load. S_FALSE is no failure
        // here, so a partly understood mapping is kept.
        if (FAILED(mapping->ReadData(child))) continue;
        mapping->SetID(NextFreeID());
        const HRESULT hr = AddExisting(std::move(mapping));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CQ8DataMappingContainer::WriteList(CQ7DataModelItem* resource, std::int32_t mode) const
{
    if (!resource) return E_INVALIDARG;
    if (m_mappings.empty()) return S_FALSE;
    try {
        auto list = std::make_unique<CQ7DataModelItem>(kPropDynamicDynDataMappingList);
        // Walking the id index gives the ascending order. The ids themselves are not written: ids
        // 1, 3 and 7 come back as 1, 2 and 3 when read into an empty container.
        for (const auto& [id, mapping] : m_byId) {
            const HRESULT hr = mapping->WriteData(list.get(), mode);
            if (FAILED(hr)) return hr;
        }
        const HRESULT hr = resource->AddChild(list.get());
        if (FAILED(hr)) return hr;
        // The parent owns the list once AddChild has succeeded, so the unique_ptr must let go of
        // it. On the earlier returns it still frees the unattached tree.
        list.release();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
