// A row of the search's criteria grid whose value is one action of a kind:
// its button (or Enter, Space) opens "Find Action", and the search reads the
// criterion back as an action item. Custom actions are never taken as a
// criterion from an item.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"
#include "ui/properties/grid/CPropertyItemBase.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7DataModelItem;
class CQ7DocManager;

class CActionSinglePropertyItem : public CPropertyItemBase {
public:
    CActionSinglePropertyItem(const std::string& name, std::int32_t panelId, std::int32_t actionItemId,
                              CQ7DocManager* documents = nullptr);
    ~CActionSinglePropertyItem() override;

    std::string GetValueText() const override;
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    bool CustomDraw(QPainter& painter, const QRect& valueCell) override;
    void OnButtonClicked(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;

    void EditCriterion();
    int SetEntry(const Ravlin5::CActionListEntry* entry, bool redraw);
    int SetFromItem(const CQ7DataModelItem* item, bool redraw);
    HRESULT WriteCriterion(std::unique_ptr<CQ7DataModelItem>* out) const;

    std::int32_t GetKind() const { return m_kind; }
    const Ravlin5::CActionListEntry* GetEntry() const { return m_entry.get(); }

private:
    CQ7DocManager* m_documents = nullptr;
    std::int32_t m_panelId = 0;
    std::int32_t m_kind = 0;
    std::unique_ptr<Ravlin5::CActionListEntry> m_entry;
};
