// One row of the Events list: a copy of one event's actions as action
// entries, shown in one line; its button (or Enter, Space) opens "Edit Event
// Actions", whose result is committed through the Events list and kept only
// when the model took it.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"
#include "ui/properties/grid/CPropertyItemBase.h"

#include <cstdint>
#include <functional>
#include <string>

class CQ7DataModelItem;

class CActionEventsPropertyItem : public CPropertyItemBase {
public:
    CActionEventsPropertyItem(const std::string& name, std::int32_t panelId, std::int32_t eventId);
    ~CActionEventsPropertyItem() override;

    std::string GetValueText() const override;
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    bool CanConvert(const VARIANT& value) const override;
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;
    bool HasValue() const override;

    bool AddActionFromItem(const CQ7DataModelItem* item);
    void EditActions();
    int SetActions(const Ravlin5::CActionEntryList& entries, bool commit, bool redraw);
    bool CanPaste(const CQ7DataModelItem* item) const;
    int PasteActions(const CQ7DataModelItem* eventItem, bool commit, bool redraw);
    // Commits an empty list.
    void ClearValue();

    const Ravlin5::CActionEntryList& Entries() const { return m_entries; }
    std::int32_t GetPanelId() const { return m_panelId; }
    std::int32_t GetEventId() const { return static_cast<std::int32_t>(GetItemData()); }

private:
    std::int32_t m_panelId = 0;
    Ravlin5::CActionEntryList m_entries;
};
