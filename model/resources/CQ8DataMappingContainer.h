// The data mappings of one dynamic data source, in order of addition, with
// an index by mapping id and one by name (blanks trimmed, lower case). Every
// add, remove and rename keeps both indexes in step with the list.
#pragma once

#include "model/resources/CQ8DynDataMapping.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class CQ8DynamicData;

class CQ8DataMappingContainer {
public:
    explicit CQ8DataMappingContainer(CQ8DynamicData* source = nullptr);
    // Deep copies; the copies keep their ids and belong to the source of
    // the new container.
    CQ8DataMappingContainer(const CQ8DataMappingContainer& other);
    CQ8DataMappingContainer& operator=(const CQ8DataMappingContainer& other);
    ~CQ8DataMappingContainer();

    void SetSource(CQ8DynamicData* source);

    // The name index's key: blanks trimmed from both ends, lower case.
    static std::string NameKey(const std::string& name);

    // E_INVALIDARG for a null out or an id below 1; 1 when none has it.
    HRESULT FindByID(std::int32_t id, CQ8DynDataMapping** out) const;
    // E_INVALIDARG for a null out or an empty name; 1 when none has it.
    HRESULT FindByName(const std::string& name, CQ8DynDataMapping** out) const;
    // A new mapping of that name (a text) and type (above 0), with a fresh
    // id. E_INVALIDARG for bad arguments, E_FAIL when the name is taken.
    HRESULT Create(const VARIANT& name, std::int32_t type);
    // Appends the mapping and indexes it under its id and name; E_INVALIDARG
    // for null.
    HRESULT AddExisting(std::unique_ptr<CQ8DynDataMapping> mapping);
    // Deletes the mapping: 0; 1 when it is not in the container;
    // E_INVALIDARG for null.
    HRESULT Remove(CQ8DynDataMapping* mapping);
    HRESULT RemoveByID(std::int32_t id);
    HRESULT RemoveByName(const std::string& name);
    void Clear();

    std::int32_t CountOfType(std::int32_t type) const;
    // The lowest id no mapping holds.
    std::int32_t NextFreeID() const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_mappings.size()); }
    CQ8DynDataMapping* At(std::int32_t index) const;

    // Reads the mappings of a 0x2114 item (E_INVALIDARG otherwise), each
    // with a fresh id.
    HRESULT ReadList(CQ7DataModelItem* item);
    // Adds 0x2114 with every mapping in ascending id order under the
    // resource item; 1 and nothing written when there are no mappings.
    HRESULT WriteList(CQ7DataModelItem* resource, std::int32_t mode) const;

    // A mapping's name changes: 0 and the index follows; E_FAIL when
    // another mapping has the new name's key.
    HRESULT CanRename(const CQ8DynDataMapping* mapping, const std::string& newName) const;
    void Rekey(CQ8DynDataMapping* mapping, const std::string& newName);

private:
    void Index(CQ8DynDataMapping* mapping);
    void Unindex(const CQ8DynDataMapping* mapping);
    void CopyFrom(const CQ8DataMappingContainer& other);

    CQ8DynamicData* m_source = nullptr;  // not owned
    std::vector<std::unique_ptr<CQ8DynDataMapping>> m_mappings;
    std::map<std::int32_t, CQ8DynDataMapping*> m_byId;
    std::map<std::string, CQ8DynDataMapping*> m_byName;
};

namespace Q8DataModel {
using ::CQ8DataMappingContainer;
}  // namespace Q8DataModel
