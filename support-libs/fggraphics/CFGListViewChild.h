// The parts a list view's sample is drawn from: each builds ordinary child
// buttons from synthetic items that copy the list view's state and draws
// them with the button compositor. Made for one drawing. The item (a row
// with its image placeholder and texts), the search box and the overlay
// that carries the list view's codes share the base here.
#pragma once

#include "support-libs/fggraphics/CFGButton.h"

#include <map>
#include <memory>
#include <string>

class CBorderCache;
class CPanelAccess;
class CQ7DataModelItem;
class IFGButtonView;

namespace FGGraphics {

// The synthetic "Button" item of a child kind over a rectangle (inclusive,
// page coordinates) with one "State" item copied from the list view state.
std::unique_ptr<CQ7DataModelItem> BuildListItemData(std::int32_t kind, const CFGRect& rect,
                                                    const CFGButtonState& state, std::int32_t itemNumber,
                                                    std::int32_t columns);
std::unique_ptr<CQ7DataModelItem> BuildSearchItemData(std::int32_t kind, const CFGRect& rect,
                                                      const CFGButtonState& state);
std::unique_ptr<CQ7DataModelItem> BuildOverlayItemData(const CFGRect& rect, const CFGButtonState& state);

class CFGListViewChild {
public:
    CFGListViewChild(IFGButtonView* ownerView, CFGButton* listView, std::string projectFolder, CPanelAccess* access,
                     CBorderCache* borderCache);
    virtual ~CFGListViewChild();
    CFGListViewChild(const CFGListViewChild&) = delete;
    CFGListViewChild& operator=(const CFGListViewChild&) = delete;

    virtual HRESULT Build(std::int32_t panelId, std::int32_t pageId, CFGButtonState* state, const CFGRect& rect) = 0;
    // 1 without children; else each child, in id order, shows state 1 and is
    // drawn; 0.
    HRESULT DrawChildren();
    const std::map<std::int32_t, std::unique_ptr<CFGButton>>& Children() const noexcept { return m_children; }

protected:
    // Makes, loads and files a child; E_FAIL without an item.
    HRESULT AddChild(std::int32_t panelId, std::int32_t pageId, std::int32_t id, std::unique_ptr<CQ7DataModelItem> item);

    IFGButtonView* m_ownerView;
    CFGButton* m_listView;
    std::int32_t m_width;
    std::int32_t m_height;
    CPanelAccess* m_access;
    CBorderCache* m_borderCache;
    std::string m_projectFolder;
    std::int32_t m_showInfo = 0;
    std::map<std::int32_t, std::unique_ptr<CFGButton>> m_children;
};

class CFGListViewItem : public CFGListViewChild {
public:
    CFGListViewItem(IFGButtonView* ownerView, CFGButton* listView, std::string projectFolder, CPanelAccess* access,
                    CBorderCache* borderCache, std::int32_t components, std::int32_t primaryPartition,
                    std::int32_t secondaryPartition, std::int32_t itemLayout, std::int32_t columns,
                    std::int32_t itemNumber);
    HRESULT Build(std::int32_t panelId, std::int32_t pageId, CFGButtonState* state, const CFGRect& rect) override;

private:
    std::int32_t m_components, m_primary, m_secondary, m_layout, m_columns, m_number;
};

class CFGListViewSearch : public CFGListViewChild {
public:
    using CFGListViewChild::CFGListViewChild;
    HRESULT Build(std::int32_t panelId, std::int32_t pageId, CFGButtonState* state, const CFGRect& rect) override;
};

class CFGListViewOverlay : public CFGListViewChild {
public:
    CFGListViewOverlay(IFGButtonView* ownerView, CFGButton* listView, std::string projectFolder, CPanelAccess* access,
                       CBorderCache* borderCache);
    HRESULT Build(std::int32_t panelId, std::int32_t pageId, CFGButtonState* state, const CFGRect& rect) override;
};

}  // namespace FGGraphics
