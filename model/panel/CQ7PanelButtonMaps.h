// The panel's lists of the buttons that take part in drag and drop, that
// show a sub-page set or that show rows of a dynamic data source, so that
// the panel finds them without opening every page (pages are read on
// demand). The button setters file and remove the records through the
// panel's button services; the page code removes them with their buttons.
//
// Each list is made on its first record and allows more than one record
// for the same page and button; removal takes the first one.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A drop-target button (drag/drop type 2).
struct CQ8ButtonDropTargetMap {
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    std::string pageName;
    std::string buttonName;
};

// A draggable button whose drop group names an existing drop group.
struct CQ8ButtonDropGroupMap {
    std::int32_t groupId = 0;
    std::string groupName;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    std::string pageName;
    std::string buttonName;
};

// A sub-page view button and the sub-page set it shows.
struct CQ7SubPageViewButtonMap {
    std::int32_t setId = 0;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
};

// A button that shows a data source through a data mapping (kind 1: the
// list-view mapping).
struct CQ8DynDataButtonMap {
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    std::int32_t mappingType = 0;
    std::string sourceName;
    std::string mappingName;

    // Trimmed of white space at both ends: E_INVALIDARG when nothing is
    // left, 1 when it equals the present name (case counts), else stored: 0.
    HRESULT SetSourceName(const std::string& name);
};

class CQ7PanelButtonMaps {
public:
    // ---- Drop maps ----
    // E_INVALIDARG when an id is not above 0; else 0.
    HRESULT AddButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId, const std::string& pageName,
                                   const std::string& buttonName);
    HRESULT AddButtonDropGroupMap(std::int32_t groupId, const std::string& groupName, std::int32_t pageId,
                                  const std::string& pageName, std::int32_t buttonId, const std::string& buttonName);
    // The first record of that page and button goes: 0; 1 when there is none.
    HRESULT RemoveButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId);
    HRESULT RemoveButtonDropGroupMap(std::int32_t pageId, std::int32_t buttonId);
    // Every record of the page goes: 0 when one or more went, else 1.
    HRESULT RemoveHolderDropTargetMaps(std::int32_t pageId);
    HRESULT RemoveHolderDropGroupMaps(std::int32_t pageId);
    // The records of that page and button whose button name equals the old
    // one (letter case ignored) take the new name; always 1.
    HRESULT RenameButtonInDropTargetMap(const std::string& oldName, const std::string& newName, std::int32_t pageId,
                                        std::int32_t buttonId);
    HRESULT RenameButtonInDropGroupMap(const std::string& oldName, const std::string& newName, std::int32_t pageId,
                                       std::int32_t buttonId);
    // The records of the page whose page name equals the old one (letter
    // case ignored) take the new name; always 1, nothing for an empty name.
    HRESULT RenamePageInDropTargetMap(const std::string& oldName, const std::string& newName, std::int32_t pageId);
    HRESULT RenamePageInDropGroupMap(const std::string& oldName, const std::string& newName, std::int32_t pageId);
    // The drop-group records themselves (null before the first), for the
    // group renames.
    std::vector<CQ8ButtonDropGroupMap>* DropGroupRecords() { return m_dropGroups.get(); }
    // Copies in list order: 0; 1 (vector untouched) when the list is absent
    // or empty; E_INVALIDARG for null.
    HRESULT GetDropTargetMaps(std::vector<CQ8ButtonDropTargetMap>* out) const;
    HRESULT GetDropGroupMaps(std::vector<CQ8ButtonDropGroupMap>* out) const;

    // ---- Sub-page view and dynamic-data button maps ----
    // E_INVALIDARG when an id is not above 0; else 0.
    HRESULT AddSubPageViewButtonMap(std::int32_t setId, std::int32_t pageId, std::int32_t buttonId);
    HRESULT RemoveSubPageViewButtonMap(std::int32_t pageId, std::int32_t buttonId);
    bool HasSubPageViewButtonMaps() const { return m_subPageViews && !m_subPageViews->empty(); }
    HRESULT GetSubPageViewButtonMaps(std::vector<CQ7SubPageViewButtonMap>* out) const;
    // Every record and the list go: 0; 1 when there was no list.
    HRESULT DestroySubPageViewButtonMap();
    // E_INVALIDARG when an id is not above 0; else 0.
    HRESULT AddDynDataButtonMap(std::int32_t mappingType, const std::string& sourceName,
                                const std::string& mappingName, std::int32_t pageId, std::int32_t buttonId);
    HRESULT RemoveDynDataButtonMap(std::int32_t pageId, std::int32_t buttonId);
    HRESULT GetDynDataButtonMaps(std::vector<CQ8DynDataButtonMap>* out) const;
    bool HasDynDataButtonMaps() const { return m_dynData && !m_dynData->empty(); }
    // The dynamic-data records themselves (null before the first), for the
    // source renames.
    std::vector<CQ8DynDataButtonMap>* DynDataRecords() { return m_dynData.get(); }

    // Every list goes (the panel closes).
    void Clear();
    // The panel's release on close: the sub-page-view, dynamic-data,
    // drop-target and draggable-button lists in this order, each with one
    // progress call per record (index, count, the stage's position, its text).
    void Release(const std::function<void(std::int32_t, std::int32_t, std::int32_t, const char*)>& progress);

private:
    std::unique_ptr<std::vector<CQ8ButtonDropTargetMap>> m_dropTargets;
    std::unique_ptr<std::vector<CQ8ButtonDropGroupMap>> m_dropGroups;
    std::unique_ptr<std::vector<CQ7SubPageViewButtonMap>> m_subPageViews;
    std::unique_ptr<std::vector<CQ8DynDataButtonMap>> m_dynData;
};
