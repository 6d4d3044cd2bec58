// The Property Painter's grid: the grabbed properties by category
// ("General", "Programming", "Events", one category per state), read-only,
// each row with a check box whose mark is written into the grabbed tree
// (the item's second value), where the paint reads it. Rows that cannot
// matter given the other grabbed values are hidden and left unticked. A
// state property is always ticked in every state or in none.
#pragma once

#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CPropertyCategory;
class CQ7DataModelItem;
class CQ7DocManager;

class CPainterListCtrl : public CPropertyListCtrl {
    Q_OBJECT
public:
    static constexpr const char* kEmptyText =
        "The Property Painter is empty.\n\nUse either the Grab Properties Tool or the Grab Selected button to "
        "populate.";

    CPainterListCtrl(CQ7DocManager* docManager, QWidget* parent = nullptr);

    // Refills the list from a grabbed tree; E_INVALIDARG for a tree of
    // another shape or a source without a panel.
    HRESULT Populate(CQ7DataModelItem* tree, const CTargID& source, bool checkable);
    void ResetContent() override;
    // The row of a property (state 0 outside the states), or its related
    // property's; null when none.
    CPropertyItemBase* FindRow(std::int32_t propertyId, std::int32_t state) const;
    // The distinct ids of the ticked rows, ascending.
    void GetCheckedPropertyIds(std::vector<std::int32_t>* out) const;
    // Sets a row's mark (a category passes it on to its rows).
    void SetItemChecked(CPropertyItemBase* item, bool checked);
    std::int32_t StateCount() const { return m_stateCount; }
    CPropertyCategory* Category(const std::string& title) const;

    // Told after a mark changed by the user or a set (not while a state
    // mark is passed on to the other states): the id and the new mark.
    std::function<void(std::int32_t propertyId, bool ticked)> onPropertyChecked;
    // Whether the user designs setup pages (the preference); without it a
    // setup-pages panel shows no setup-image rows.
    std::function<bool()> setupPagesEnabled;

protected:
    void OnCheckChanged(CPropertyItemBase* item, std::int32_t state) override;

private:
    CPropertyItemBase* CreatePropertyRow(CQ7DataModelItem* item, std::int32_t state, bool checkable);
    void HideInapplicableRows();
    void HideRow(std::int32_t propertyId, std::int32_t state);
    CQ7DataModelItem* ItemOf(std::int32_t propertyId, std::int32_t state) const;
    static std::uint32_t Key(std::int32_t state, std::int32_t id)
    {
        return (static_cast<std::uint32_t>(state) << 16) | static_cast<std::uint32_t>(id & 0xFFFF);
    }

    CQ7DocManager* m_docManager;
    CQ7DataModelItem* m_tree = nullptr;
    CTargID m_source;
    std::int32_t m_stateCount = 0;
    bool m_pageGrabbed = false;
    bool m_setupPagesPanel = false;
    std::map<std::uint32_t, CPropertyItemBase*> m_rows;
    std::map<CPropertyItemBase*, CQ7DataModelItem*> m_items;
    std::vector<CPropertyCategory*> m_categories;
    bool m_propagating = false;
};
