// The Anchor Position row of a sub-page view button: a fixed drop-down
// list whose entries the dictionary names in pairs ("left/top",
// "middle/center", "right/bottom"); a horizontal button shows the part
// before the "/", a vertical one the part after it. The entries are
// rebuilt from the button's Orientation when the target is set and
// whenever the list asks after the orientation changed.
#pragma once

#include "model/core/PropertyDictionary.h"
#include "ui/properties/rows/CListPropertyItem.h"

#include <cstdint>

class CQ7DocManager;

namespace Ravlin5 {

class CWeightingPropertyItem : public CListPropertyItem {
public:
    CWeightingPropertyItem(const std::string& name, int style, VARTYPE type, std::uint32_t propertyId);
    ~CWeightingPropertyItem() override;

    // The document manager the orientation is read from (the process's
    // until one is given).
    void SetDocManager(const CQ7DocManager* manager) { m_docManager = manager; }
    // E_POINTER without a document manager; E_INVALIDARG for an id of 0
    // or less or no descriptor; otherwise the result of RebuildEntries.
    HRESULT SetTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                      const PROPERTYDESCRIPTOR* descriptor);
    // Reads the orientation and makes the entries anew; on E_INVALIDARG
    // (an orientation other than 0 or 1) the old entries stay.
    HRESULT RebuildEntries();
    // E_INVALIDARG above 1 (or below 0), S_FALSE when unchanged, else S_OK.
    HRESULT SetOrientation(std::int32_t orientation);
    std::int32_t GetOrientation() const { return m_orientation; }

private:
    const CQ7DocManager* Manager() const;

    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_orientation = 0;
    const PROPERTYDESCRIPTOR* m_descriptor = nullptr;
    const CQ7DocManager* m_docManager = nullptr;
};

}  // namespace Ravlin5
