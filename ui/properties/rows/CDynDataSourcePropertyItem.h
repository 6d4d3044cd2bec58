// The button's "Dynamic Data Source" row: picks a data source through the
// program's resource selection and carries the source's list-view mapping
// as the paired "Dynamic Data Mapping" property, held by a hidden child
// row. A source without a list-view mapping is refused.
#pragma once

#include "ui/properties/rows/CResourcePropertyItem.h"

#include <cstdint>
#include <string>

class CDynDataSourcePropertyItem : public CResourcePropertyItem {
public:
    static constexpr const char* kNoMappingFormat =
        "Invalid data source.\n\nThe source \"%s\" does not have a defined %s mapping.";
    static constexpr std::int32_t kListviewMapping = 1;

    CDynDataSourcePropertyItem(const std::string& name, const VARIANT& value, std::int32_t panelId,
                               std::uint32_t propertyId, std::uint32_t pairedPropertyId,
                               CQ7DocManager* documents = nullptr);
    ~CDynDataSourcePropertyItem() override;

    // Both values at once; with validate the list is asked first and may
    // refuse (false, nothing changes).
    bool SetSourceValue(const VARIANT& source, const VARIANT& mapping, bool validate, bool redraw);
    // Only a text is taken.
    bool SetMappingValue(const VARIANT& mapping);
    const VARIANT& GetMappingValue() const { return m_mapping; }
    std::uint32_t PairedPropertyId() const { return m_pairedId; }
    // The search list shows an empty source as it is, not as "none".
    void SetInSearchList(bool on) { m_searchList = on; }

    bool Browse() override;
    void OnDelete(const QRect& valueCell) override;

private:
    void EnsureChild();

    std::uint32_t m_pairedId;
    VARIANT m_mapping = VARIANT::Bstr("");
    bool m_searchList = false;
};
