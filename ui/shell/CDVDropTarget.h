// The drop target of a design view. What other windows of the running
// program drag over a page view (pages and popup pages of the project tree,
// states of a state list, property rows of a property list) is unpacked when
// the drag enters; while it moves the item under the cursor is found, the
// effect decided and the item outlined; a drop copies the dragged states or
// property values onto the item as one undoable command, or shows the
// dropped popup pages on the page. The window system hands over the drag's
// data through IDragData.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <memory>
#include <string>

class CDesignView;
class CDragItemInfo;
class CFGButton;
class CFGPopupPage;
class CQ7DocManager;
class CQ8Command;
class CViewController;

// The data of a drag, by clipboard format number.
class IDragData {
public:
    virtual ~IDragData() = default;
    virtual bool HasFormat(std::uint32_t format) const = 0;
    // false when the format is not offered or cannot be read.
    virtual bool GetBlock(std::uint32_t format, std::string* block) const = 0;
};

class CDVDropTarget {
public:
    static constexpr std::int32_t kEffectNone = 0;
    static constexpr std::int32_t kEffectCopy = 1;
    static constexpr std::int32_t kEffectLink = 4;
    // Pages and popup pages of the project tree travel under these plain
    // numbers (not registered).
    static constexpr std::uint32_t kPageFormat = 9;
    static constexpr std::uint32_t kPopupPageFormat = 10;
    static constexpr const char* kStateDragImage = "TLCDragImage";
    static constexpr const char* kPropertyDragImage = "PLCDragImage";
    // The right mouse button in a key state.
    static constexpr std::uint32_t kRightButton = 0x0002;

    // What lies under the cursor.
    enum class EHit { PopupButton, PopupPage, PageButton, Background };

    CDVDropTarget(CQ7DocManager* docManager, CViewController* viewController);
    ~CDVDropTarget();
    CDVDropTarget(const CDVDropTarget&) = delete;
    CDVDropTarget& operator=(const CDVDropTarget&) = delete;

    void SetView(CDesignView* view) noexcept { m_view = view; }

    // Points are in the view's client coordinates.
    std::int32_t OnDragEnter(const IDragData* data, std::uint32_t keyState, POINT point);
    std::int32_t OnDragOver(const IDragData* data, std::uint32_t keyState, POINT point);
    // The effect performed, or -1 without a view.
    std::int32_t OnDropEx(const IDragData* data, std::int32_t proposed, std::int32_t allowed, POINT point);
    void OnDragLeave();

    HRESULT ShowDroppedPopupPages(CDragItemInfo* popupItems);
    HRESULT DropStates(CDragItemInfo* stateItems, CFGPopupPage* popup, CFGButton* button);
    HRESULT DropProperties(CDragItemInfo* propertyItems, CFGPopupPage* popup, CFGButton* button);
    HRESULT GetDraggedStatesText(CDragItemInfo* stateItems, std::string* text);

    // The drag's state, for the window and tests.
    const RECT& FeedbackRect() const noexcept { return m_feedback; }
    bool EditsLocked() const noexcept { return m_editsLocked; }
    std::int32_t DragImage() const noexcept { return m_dragImage; }
    bool HasPagePayload() const noexcept { return m_pages; }
    bool HasPopupPayload() const noexcept { return m_popups; }
    bool HasStatePayload() const noexcept { return m_states; }
    bool HasPropertyPayload() const noexcept { return m_properties; }

    // Page units of a client point at the zoom (one half added before truncating).
    static POINT ClientToPage(POINT client, double zoom);
    // The property flags of one dragged row's property id: page, button and
    // state property; false for all when the dictionary lists it as not draggable.
    static void ClassifyProperty(std::int32_t propertyId, bool* page, bool* button, bool* state);

private:
    EHit HitItem(POINT client, CFGButton** button, CFGPopupPage** popup, CFGRect* pageRect) const;
    std::int32_t DecideEffect(EHit hit, CFGButton* button, CFGPopupPage* popup) const;
    void DrawFeedback(const RECT& rect);
    std::unique_ptr<CDragItemInfo> Unpack(const IDragData& data, std::uint32_t format) const;
    HRESULT AddBitmapCopy(std::unique_ptr<CQ8Command>* root, const CTargID& source, std::int32_t holder,
                          std::int32_t button, std::int32_t stateCount) const;

    CDesignView* m_view = nullptr;
    CQ7DocManager* m_docManager;
    CViewController* m_viewController;
    std::int32_t m_dragImage = 0;
    bool m_editsLocked = false;
    bool m_pages = false;
    bool m_popups = false;
    bool m_states = false;
    bool m_properties = false;
    bool m_pageProperties = false;
    bool m_buttonProperties = false;
    bool m_stateProperties = false;
    std::uint32_t m_keyState = 0;
    std::unique_ptr<CDragItemInfo> m_pageItems, m_popupItems, m_stateItems, m_propertyItems;
    RECT m_feedback{0, 0, 0, 0};
};
