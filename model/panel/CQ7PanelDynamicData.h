// The panel's dynamic data sources: an owning list in insertion order with
// ids unique within the panel (1 and up, a removed source's id free again),
// the lookups by id and name, removal, the copy names, and the reading and
// writing of the sources as a "resourceList" item tree (type 2).
#pragma once

#include "model/resources/CQ8DynamicDataList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CQ7DataModelItem;
class CQ7PanelDynamicImages;
class IQ7PanelDocHost;
class ITextTransport;

// What the dynamic data sources ask of the panel that holds them: the
// dynamic images (the sources' resource host) and a text transport.
class IQ7DynamicDataHost {
public:
    virtual CQ7PanelDynamicImages& DynamicImages() = 0;
    virtual ITextTransport* PanelTransport() const = 0;
    virtual IQ7PanelDocHost* DocManager() const = 0;

protected:
    ~IQ7DynamicDataHost() = default;
};

class CQ7PanelDynamicData {
public:
    // What the remove flag holds before the source is found.
    static constexpr std::int32_t kRemoveFlagNotFound = -402;

    explicit CQ7PanelDynamicData(IQ7DynamicDataHost& panel) : m_panel(panel) {}
    CQ7PanelDynamicData(const CQ7PanelDynamicData&) = delete;
    CQ7PanelDynamicData& operator=(const CQ7PanelDynamicData&) = delete;
    ~CQ7PanelDynamicData();

    // Gives the source an id (requested id 0 or less: the smallest free
    // one), binds it to the panel and takes it to the end of the list. On
    // failure the source is deleted and the id assignment's result returned.
    HRESULT AddDynamicData(std::unique_ptr<CQ8DynamicData>* source, std::int32_t requestedId);
    // 0 and the id stored; 1 when the requested id is carried already.
    HRESULT AssignDynamicDataID(CQ8DynamicData* source, std::int32_t requestedId) const;
    HRESULT FindDynamicData(std::int32_t id, CQ8DynamicData** out) const;
    HRESULT FindDynamicDataByName(const std::string& name, CQ8DynamicData** out) const;
    std::int32_t GetDynamicDataCount() const { return static_cast<std::int32_t>(m_list.Count()); }
    HRESULT GetDynamicDataMappingCount(std::int32_t sourceId, std::int32_t mappingType, std::int32_t* out) const;
    // Removes the source with the given one's id (its fetched copy too);
    // the flag becomes 1; 1 (flag -402) when none has the id.
    HRESULT RemoveDynamicData(const CQ8DynamicData* source, std::int32_t* flag);
    // Takes the source with the id out of the list without deleting it.
    std::unique_ptr<CQ8DynamicData> DetachDynamicData(std::int32_t id);
    bool IsDynamicDataNameInUse(const std::string& name) const;
    // A name no source carries: the name itself, else "Copy of " + name,
    // "Copy (2) of " + name ..., cut to 127 characters.
    void MakeCopyNameDynamicData(std::string* name) const;
    // The copy-name rule of dynamic images and data sources, with the test
    // whether a name is taken.
    static void MakeCopyName(std::string* name, const std::function<bool(const std::string&)>& taken);

    // The sources of a resource list (type 2) join the panel with new ids
    // in reading order.
    HRESULT ReadDynamicDataSources(CQ7DataModelItem* list);
    // The sources of the tree's first resource list go into the given list
    // with their stored ids; nothing joins the panel.
    HRESULT ReadDynamicDataList(CQ8DynamicDataList* list, CQ7DataModelItem* tree);
    // One "resourceList" (type 2) with every source of the list under the
    // parent; 1 and nothing added when the list is empty.
    static HRESULT WriteDynamicDataList(const CQ8DynamicDataList& list, CQ7DataModelItem* parent);

    const CQ8DynamicDataList& List() const { return m_list; }
    CQ8DynamicData* At(std::int32_t index) const { return m_list.At(static_cast<std::size_t>(index)); }
    // Deletes every source; their fetches stop.
    void Clear();

private:
    // A source made from the values of one "resource" item and its extra
    // data; E_OUTOFMEMORY when it cannot be made.
    HRESULT MakeSource(const CQ7DataModelItem* resource, bool withId, std::unique_ptr<CQ8DynamicData>* out) const;
    void Bind(CQ8DynamicData& source) const;

    IQ7DynamicDataHost& m_panel;
    CQ8DynamicDataList m_list;
};
