// A data mapping of a dynamic data source: which data field fills which part
// of a list-view row (the first and second text line and the icon) and how
// the rows are sorted. A source owns its mappings in a mapping container,
// which finds them by id and by name; the mapping editor changes them
// through commands of type 12 that reach the mapping through its source.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CQ7DataModelItem;
class CQ8Command;
class CQ8DynamicData;
class CQ8DataMappingContainer;

// How the rows of a mapping are sorted: the sort type (0 none, 1 ascending,
// 2 descending, 3 advanced), the advanced query and the field names to
// sort by (never empty texts).
class CQ8DynDataSort {
public:
    static constexpr std::int32_t kSortNone = 0;
    static constexpr std::int32_t kSortAdvanced = 3;

    // -1 and nothing added for an empty text, else the new item's index.
    std::int32_t AddSortItem(const std::string& text);
    void ClearSortItems() { m_items.clear(); }
    // A copy of the item; E_INVALIDARG for a null out or an index out of range.
    HRESULT GetSortItemAt(std::int32_t index, VARIANT* out) const;
    std::int32_t SortItemCount() const { return static_cast<std::int32_t>(m_items.size()); }
    const std::vector<std::string>& SortItems() const { return m_items; }

    std::int32_t SortType() const { return m_sortType; }
    void SetSortTypeValue(std::int32_t type) { m_sortType = type; }
    const std::string& AdvancedQuery() const { return m_query; }
    void SetAdvancedQueryValue(const std::string& query) { m_query = query; }

private:
    std::int32_t m_sortType = kSortNone;
    std::string m_query;
    std::vector<std::string> m_items;
};

class CQ8DynDataMapping : public CQ7DMBase {
public:
    static constexpr const char* kDefaultName = "unnamed";
    // Mapping types.
    static constexpr std::int32_t kTypeUndefined = 0;
    static constexpr std::int32_t kTypeListView = 1;
    // Reading an item that is not a mapping.
    static constexpr HRESULT kNotAMapping = MakeHResult(0xF000086Fu);

    CQ8DynDataMapping();
    CQ8DynDataMapping(CQ8DynamicData* source, const std::string& name);
    // Copies id, source, type, name, entries and the whole sort; the copy
    // belongs to no container.
    CQ8DynDataMapping(const CQ8DynDataMapping& other);
    CQ8DynDataMapping& operator=(const CQ8DynDataMapping& other);
    ~CQ8DynDataMapping() override;

    CQ8DynamicData* Source() const { return m_source; }
    void SetSource(CQ8DynamicData* source) { m_source = source; }
    const std::string& MappingName() const { return m_mappingName; }
    std::int32_t Type() const { return m_type; }
    const std::map<std::int32_t, std::string>& Entries() const { return m_entries; }
    const CQ8DynDataSort& Sort() const { return m_sort; }
    CQ8DynDataSort& Sort() { return m_sort; }

    // Getters with the getter modes; E_INVALIDARG for a null out (the
    // advanced query answers 1).
    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetType(VARIANT* out, std::int32_t mode) const;
    HRESULT GetSortType(VARIANT* out, std::int32_t mode) const;
    HRESULT GetAdvancedSort(VARIANT* out, std::int32_t mode) const;

    // The field name of an entry id; 1 when it has none.
    HRESULT GetMapEntry(std::int32_t entryId, VARIANT* out) const;
    // The index-th entry in ascending entry-id order; 1 without entries,
    // E_INVALIDARG for an index out of range or a null out.
    HRESULT GetMapEntryAt(std::int32_t index, std::int32_t* entryId, std::string* fieldName) const;
    // Inserts or replaces the entry; records nothing; 0.
    HRESULT SetMapEntry(std::int32_t entryId, const std::string& fieldName);

    // Setters, each recording the old value first.
    HRESULT SetType(const VARIANT& value);
    // A text (1 otherwise). In a container the name index follows the new
    // name, and a name another mapping of the container has (blanks and
    // letter case ignored) is refused with E_FAIL.
    HRESULT SetName(const VARIANT& value);
    HRESULT SetSortType(const VARIANT& value);
    HRESULT SetSortItems(const VARIANT& value);
    HRESULT SetAdvancedSort(const VARIANT& value);
    HRESULT SetIdValue(const VARIANT& value);

    // The mapping as a 0x2141 item under target; 1 for a null target.
    HRESULT WriteData(CQ7DataModelItem* target, std::int32_t mode) const;
    // root > resourceList(type 2) > resource > dataMapList > the mapping.
    HRESULT WriteSnapshot(CQ7DataModelItem* item) const;
    // Reads a 0x2141 item (0xF000086F otherwise); the last child's result.
    HRESULT ReadData(CQ7DataModelItem* item);
    // A property set of type 12; 1 for a null command or another action.
    HRESULT ExecuteCommand(CQ8Command* command);

    // The container the mapping is indexed in (set by the container).
    void SetContainer(CQ8DataMappingContainer* container) { m_container = container; }
    CQ8DataMappingContainer* Container() const { return m_container; }

private:
    HRESULT ReadEntryList(CQ7DataModelItem* list);
    HRESULT ReadSortList(CQ7DataModelItem* list);
    HRESULT SetEntryByCommand(const CQ7DataModelItem* item);

    CQ8DynamicData* m_source = nullptr;  // not owned
    std::string m_mappingName = kDefaultName;
    std::int32_t m_type = kTypeUndefined;
    std::map<std::int32_t, std::string> m_entries;
    CQ8DynDataSort m_sort;
    CQ8DataMappingContainer* m_container = nullptr;  // not owned
};

namespace Q8DataModel {
using ::CQ8DynDataMapping;
using ::CQ8DynDataSort;
}  // namespace Q8DataModel
