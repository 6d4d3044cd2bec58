// The grid row of a project resource's name: an image, a sound or a dynamic
// data source, chosen in the resource selection dialog behind the row's
// button, Space or Enter. A dynamic image (its name marked with the byte
// 0x04) shows as "name (dynamic)"; the value keeps the marker. Delete clears
// the name where none is allowed.
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

#include <cstdint>
#include <string>

class CQ7DocManager;

class CResourcePropertyItem : public CPropertyItemBase {
public:
    CResourcePropertyItem(const std::string& name, const VARIANT& value, std::int32_t panelId, bool sound,
                          std::uint32_t propertyId, CQ7DocManager* documents = nullptr);
    CResourcePropertyItem(const std::string& name, std::int32_t panelId, bool sound, std::uint32_t propertyId,
                          CQ7DocManager* documents = nullptr);
    ~CResourcePropertyItem() override;

    void SetAllowNone(bool allow) { m_allowNone = allow; }
    bool GetAllowNone() const { return m_allowNone; }
    bool IsSound() const { return m_sound; }
    std::int32_t GetPanelId() const { return m_panelId; }
    // The kind of resource the row offers, from its property id.
    int ResourceKind() const;
    // Whether the panel's type allows dynamic images (true when it cannot
    // be read).
    bool PanelAllowsDynamicImages() const;

    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;
    virtual bool Browse();

protected:
    CQ7DocManager* m_documents;
    bool m_sound = false;
    bool m_allowNone = true;
    std::int32_t m_panelId = 0;
};
