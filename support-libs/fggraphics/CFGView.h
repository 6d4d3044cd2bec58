// The page view: one page, popup page or external-control set drawn as the
// panel draws it, into a main surface of the surface kit that the window
// shows, over a background surface that caches the page's own picture.
// Changes queue rectangles of the page; working off the queue redraws only
// those rectangles, back to front. The view also finds what lies under the
// mouse, runs the editing gestures and reports their outcome through hook
// operations that editing views override. It talks to its window through
// IFGViewHost only.
#pragma once

#include "model/resources/CQ7Resolutions.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGExternalButtons.h"
#include "support-libs/fggraphics/CFGPopupPage.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "support-libs/fggraphics/IFGButtonView.h"
#include "support-libs/fggraphics/IFGViewHost.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// These four types appear in this header only behind pointers, so forward declarations are enough
// and files that include the view do not pull in their headers.
class CBorderCache;
class CFGDevice;
class CPanelAccess;
class CQ7DataModelItem;

// One selected, hit or tracked item.
struct FGItemRecord {
    // Owner 0 stands for the page itself: SetPageButtonSelectionFlags passes 0 here to reach a
    // page button.
    std::int32_t ownerId = 0;
    std::int32_t buttonId = 0;
    std::int32_t key = 0;
    CFGRect rect;
};

class CFGView : public IFGButtonView {
public:
    // Page sides the view accepts: the range every panel type's resolution
    // lies in (a larger screen size cannot come from a valid panel type, and
    // popup pages are never larger than their screen); and the largest frame
    // picture side. Larger sizes from a file are refused before any surface
    // is allocated.
    static constexpr std::int32_t kMinPageSide = 1;
    static constexpr std::int32_t kMaxPageSide = CQ7Resolutions::kMaxExtent;
    // A full square of 16384 by 16384 is 2^28 pixels, so a pixel count within this cap still fits
    // a 32-bit signed integer.
    static constexpr std::int32_t kMaxFrameSide = 16384;
    static constexpr std::int32_t kTrackingTimerId = 42;
    static constexpr std::int32_t kTrackingPeriod = 10;
    static constexpr std::int32_t kMaxQueued = 99;
    // Bit 30 is the highest bit below the sign bit, so setting it keeps a non-negative order
    // positive and lifts it above orders smaller than 2^30. Order 5 becomes 0x40000005, which is
    // 1073741829, and compares greater than a plain 6.
    static constexpr std::int32_t kUpperLayerBit = 0x40000000;
    // Tracking modes.
    enum ETracking : std::int32_t {
        // The values run from 0 to 7 in this order, so TrackMove is 5. m_trackingMode holds them
        // as a plain integer and starts at 0, which is TrackNone; keep TrackNone first or that
        // default changes its meaning.
        TrackNone = 0, TrackDrawButton, TrackDrawPopup, TrackRubberBand, TrackPress, TrackMove, TrackResize,
        TrackPropertyTool,
    };
    // Keys of OnKeyDown and OnKeyUp.
    enum EKey : std::int32_t { KeyOther = 0, KeyEscape, KeyLeft, KeyRight, KeyUp, KeyDown, KeyControl, KeyAlt, KeyShift };

    CFGView(std::int32_t panelId, std::int32_t pageId);
    // The override shows that the base destructor is virtual, so deleting a view through an
    // IFGButtonView pointer also releases what this class owns.
    ~CFGView() override;
    // A copy would share surface numbers with its source, and its button map and hover pointer
    // would refer to the source's buttons. Declaring the copy operations deleted also keeps the
    // compiler from supplying move operations, so a view stays at one address.
    CFGView(const CFGView&) = delete;
    CFGView& operator=(const CFGView&) = delete;

    // ---- wiring ----
    void SetHost(IFGViewHost* host) noexcept { m_host = host; }
    // Null until SetHost is called. The view borrows the host and does not own it, so the host has
    // to outlive its use here or be replaced through SetHost.
    IFGViewHost* GetHost() const noexcept { return m_host; }
    void SetBorderCache(CBorderCache* cache);
    void SetPanelAccess(CPanelAccess* access);
    void SetProjectFolder(const std::string& folder);
    // Only stores the flag. It queues no rectangle, so a picture already drawn stays as it is
    // until something else causes a redraw.
    HRESULT SetShowButtonInfo(std::int32_t flag) noexcept { m_showButtonInfo = flag; return S_OK; }
    std::int32_t GetShowButtonInfo() const noexcept { return m_showButtonInfo; }
    // The value is taken without a range check and the result is S_OK whatever is passed. A
    // gesture already running keeps its tracking mode, because that lives in m_trackingMode.
    HRESULT SetToolMode(std::int32_t mode) noexcept { m_toolMode = mode; return S_OK; }
    HRESULT GetToolMode(std::int32_t* out) const noexcept;
    HRESULT SetReadOnly(std::int32_t flag) noexcept { m_readOnly = flag; return S_OK; }
    // The mask drops the top byte and keeps the lower 24 bits: 0xFF102030 is stored as 0x00102030,
    // and GetSurroundColour returns that masked value, not the one passed in.
    HRESULT SetSurroundColour(std::uint32_t colour) noexcept { m_surroundColour = colour & 0x00FFFFFFu; return S_OK; }
    std::uint32_t GetSurroundColour() const noexcept { return m_surroundColour; }
    HRESULT SetTextType(std::int32_t value) noexcept;
    // This setter and the three after it differ only in the field they hand to StoreCode, and each
    // returns StoreCode's result, so a change to the conversion reaches the four of them together.
    HRESULT SetAddressPort(const VARIANT& v) { return StoreCode(v, &m_addressPort); }
    HRESULT SetAddress(const VARIANT& v) { return StoreCode(v, &m_addressCode); }
    HRESULT SetChannelPort(const VARIANT& v) { return StoreCode(v, &m_channelPort); }
    HRESULT SetChannel(const VARIANT& v) { return StoreCode(v, &m_channelCode); }
    double GetZoom() const noexcept { return m_zoom; }
    std::int32_t GetPageWidth() const noexcept { return m_pageWidth; }
    std::int32_t GetPageHeight() const noexcept { return m_pageHeight; }
    std::int32_t GetPageId() const noexcept { return m_pageId; }
    // The rectangle type serves here as a carrier for four thicknesses, not for corners. The
    // defaults give 5, 5, 5, 5, which says nothing about a position or an extent.
    CFGRect GetMargins() const noexcept { return CFGRect(m_marginLeft, m_marginTop, m_marginRight, m_marginBottom); }
    // The surface extent W x H (page plus margins).
    std::int32_t SurfaceWidth() const noexcept;
    // With the default margins a page 480 high needs 5 + 480 + 5 = 490 rows.
    std::int32_t SurfaceHeight() const noexcept;
    // This is -1 as long as no surface has been allocated, and the getter passes that on
    // unchecked.
    std::int32_t MainSurface() const noexcept { return m_mainSurface; }
    std::int32_t BackgroundSurface() const noexcept { return m_backgroundSurface; }
    std::int32_t IsPainted() const noexcept { return m_painted; }
    std::int32_t Zoomed(std::int32_t v) const noexcept;

    // ---- coordinates ----
    CFGRect OffsetToView(const CFGRect& r) const noexcept;
    RECT OffsetToView(const RECT& r) const noexcept;
    CFGRect OffsetToPage(const CFGRect& r) const noexcept;
    RECT OffsetToPage(const RECT& r) const noexcept;
    // Adds the left and top margins only; zoom plays no part. With margins of 5, page point (10,
    // 20) becomes (15, 25).
    POINT PointToView(POINT p) const noexcept { return POINT{p.x + m_marginLeft, p.y + m_marginTop}; }
    // The exact inverse of PointToView. A point inside the margin comes out negative, for example
    // (2, 3) becomes (-3, -2) with margins of 5, so callers must be ready for coordinates below 0.
    POINT PointToPage(POINT p) const noexcept { return POINT{p.x - m_marginLeft, p.y - m_marginTop}; }

    // ---- IFGButtonView ----
    POINT PageToView(POINT point) const override { return PointToView(point); }
    POINT ViewToPage(POINT point) const override { return PointToPage(point); }
    std::int32_t GetShownPageId() const override { return m_pageId; }
    // The view keeps ownership; the pointer is null while no page button is held.
    CFGButton* GetPageButton() const override { return m_pageButton.get(); }
    // Finds popup pages only while they are shown. The result is handed back as a button, which
    // works because CFGPopupPage derives from CFGButton.
    CFGButton* FindPopupPage(std::int32_t popupPageId) const override { return FindShownPopupPage(popupPageId); }
    bool GetTextRenderingType(std::int32_t* kind) const override;

    // ---- window and size ----
    // 1 when the window and its surfaces were made; 0 for a zoom of 0 or
    // less, a page size outside the accepted range, a frame past the cap or
    // surfaces that cannot be allocated.
    virtual std::int32_t Create(const RECT& pageRect, double zoom);
    // 0; E_INVALIDARG for a size outside the range (the old surfaces stay),
    // E_OUTOFMEMORY when the surfaces cannot be allocated.
    HRESULT SetPageSize(std::int32_t width, std::int32_t height);
    // 0; E_INVALIDARG for a zoom of 0 or less (or not a number).
    HRESULT SetZoom(double zoom);

    // ---- page and buttons ----
    HRESULT LoadPage(CQ7DataModelItem* item);
    HRESULT AddButton(CQ7DataModelItem* item, std::int32_t buttonId, std::uint32_t selectionFlags);
    // The pointer is taken by value, so the caller gives the button up whatever the result is.
    // SetExternalButtons differs: it takes a reference and can hand a refused object back.
    HRESULT AddLoadedButton(std::unique_ptr<CFGButton> button);
    HRESULT RemoveButton(std::int32_t buttonId, CFGRect* out);
    // Since the two overloads differ only in the pointer type of 'out', a bare nullptr is
    // ambiguous and does not compile; the caller has to pass a typed pointer.
    HRESULT RemoveButton(std::int32_t buttonId, RECT* out);
    // The result is borrowed. The view's list holds the button through a shared_ptr, so do not
    // keep the raw pointer past the button's removal.
    CFGButton* FindButton(std::int32_t buttonId) const;
    CFGButton* FindButtonAnywhere(std::int32_t ownerId, std::int32_t buttonId) const;
    CFGButton* FindSubPageViewButton(std::int32_t ownerId, std::int32_t subPageSet) const;
    HRESULT GetButtonRectInclusive(std::int32_t buttonId, CFGRect* out) const;
    HRESULT GetButtonRect(std::int32_t buttonId, RECT* out) const;
    HRESULT GetItemRectInclusive(std::int32_t ownerId, std::int32_t buttonId, CFGRect* out) const;
    HRESULT GetItemRect(std::int32_t ownerId, std::int32_t buttonId, RECT* out) const;
    std::uint32_t GetSelectionFlags(std::int32_t ownerId, std::int32_t buttonId) const;
    // The page buttons from the front (topmost) to the back.
    std::vector<CFGButton*> PageButtons() const;
    void SortButtons();

    // ---- background and grid ----
    std::int32_t SetGrid(std::int32_t visible, std::int32_t style, std::int32_t spacing, std::int32_t snapDistance,
                         std::uint32_t colour);
    std::int32_t SetCheckerboard(std::int32_t square, std::uint32_t colour1, std::uint32_t colour2);
    // Changes snapping alone; whether the grid is drawn is held separately in m_gridVisible and
    // set through SetGrid.
    void SetSnapToGrid(std::int32_t flag) noexcept { m_snapToGrid = flag; }
    void DrawMargins();
    HRESULT DrawBackground();
    void DrawGrid(const CFGRect& surfaceRect);

    // ---- queue and redraw ----
    void QueueInvalidRect(const CFGRect& pageRect);
    std::int32_t HasQueuedRects() const noexcept { return m_queue.empty() ? 0 : 1; }
    // This is the live queue, not a snapshot. Queueing or working off rectangles changes it, so do
    // not hold iterators across such calls.
    const std::deque<CFGRect>& QueuedRects() const noexcept { return m_queue; }
    void ProcessInvalidQueue();
    HRESULT RedrawRect(const CFGRect& pageRect);
    void InvalidateAll();
    HRESULT RedrawAll();
    static HRESULT EnableUpdates(CFGView& view, std::int32_t enable);
    // Forwards to the static form with this view, so both spellings act alike.
    HRESULT EnableUpdates(std::int32_t enable) { return EnableUpdates(*this, enable); }
    // Takes no view, so the count it reports belongs to the class as a whole and not to one view.
    static std::int32_t UpdateLockCount() noexcept;
    // Copies the surface to the window's device: 1:1 at zoom 1.0, else
    // stretched to the zoomed size.
    void OnPaint(CFGDevice* device);
    void BlitSurface(CFGDevice* device, const CFGRect& dest);

    // ---- popup pages and external buttons ----
    HRESULT ShowPopupPage(std::int32_t popupId, CQ7DataModelItem* item, const CFGRect& rect);
    HRESULT ShowPopupPage(std::int32_t popupId, CQ7DataModelItem* item, const RECT& rect);
    HRESULT HidePopupPage(std::int32_t popupId);
    HRESULT HideAllPopupPages();
    std::int32_t IsPopupPageShown(std::int32_t popupId) const;
    CFGPopupPage* FindShownPopupPage(std::int32_t popupId) const;
    std::vector<std::int32_t> GetShownPopupPageIDs() const;
    HRESULT InvalidatePopupPage(std::int32_t popupId);
    HRESULT AddPopupPageButton(std::int32_t popupId, CQ7DataModelItem* item, std::int32_t buttonId,
                               std::uint32_t selectionFlags);
    HRESULT RemovePopupPageButton(std::int32_t popupId, std::int32_t buttonId, CFGRect* out);
    void DrawPopupLayer(const CFGRect& surfaceRect, bool applicationWindows);
    // Takes ownership unless refused (0); the refused object goes back
    // through 'external'.
    std::int32_t SetExternalButtons(std::unique_ptr<CFGExternalButtons>& external);
    std::int32_t ShowExternalButtons(std::int32_t show);
    // Lends the object without giving up ownership; null when no external set is held. Having a
    // set and showing it are separate, so ask AreExternalButtonsShown for the second.
    CFGExternalButtons* GetExternalButtons() const noexcept { return m_external.get(); }
    std::int32_t AreExternalButtonsShown() const noexcept { return m_externalShown; }

    // ---- property updates (slots 90-99) ----
    virtual HRESULT UpdatePageProperty(std::int32_t propertyId, const VARIANT& value, std::int32_t* needsRedraw);
    virtual HRESULT UpdatePageStateProperty(std::int32_t entryIndex, std::int32_t operation, std::int32_t propertyId,
                                            const VARIANT& value, std::int32_t* needsRedraw);
    virtual HRESULT UpdateButtonProperty(std::int32_t buttonId, std::int32_t propertyId, const VARIANT& value,
                                         std::int32_t* needsRedraw);
    virtual HRESULT UpdateButtonStateProperty(std::int32_t buttonId, std::int32_t stateNumber,
                                              std::int32_t propertyId, const VARIANT& value,
                                              std::int32_t* needsRedraw);
    virtual HRESULT UpdateButtonStatePropertyAt(std::int32_t buttonId, std::int32_t stateNumber,
                                                std::int32_t entryIndex, std::int32_t operation,
                                                std::int32_t propertyId, const VARIANT& value,
                                                std::int32_t* needsRedraw);
    virtual HRESULT UpdatePopupPageProperty(std::int32_t popupId, std::int32_t propertyId, const VARIANT& value,
                                            std::int32_t* needsRedraw);
    virtual HRESULT UpdatePopupPageStateProperty(std::int32_t popupId, std::int32_t entryIndex,
                                                 std::int32_t operation, std::int32_t propertyId,
                                                 const VARIANT& value, std::int32_t* needsRedraw);
    virtual HRESULT UpdatePopupButtonProperty(std::int32_t ownerId, std::int32_t buttonId, std::int32_t propertyId,
                                              const VARIANT& value, std::int32_t* needsRedraw);
    virtual HRESULT UpdatePopupButtonStateProperty(std::int32_t popupId, std::int32_t buttonId,
                                                   std::int32_t stateNumber, std::int32_t propertyId,
                                                   const VARIANT& value, std::int32_t* needsRedraw);
    virtual HRESULT UpdatePopupButtonStatePropertyAt(std::int32_t popupId, std::int32_t buttonId,
                                                     std::int32_t stateNumber, std::int32_t entryIndex,
                                                     std::int32_t operation, std::int32_t propertyId,
                                                     const VARIANT& value, std::int32_t* needsRedraw);
    HRESULT ReloadPageState(CQ7DataModelItem* stateItem);
    HRESULT RefreshColours();
    HRESULT SetSelectionFlags(std::int32_t ownerId, std::int32_t buttonId, std::uint32_t flags);
    HRESULT SetPageButtonSelectionFlags(std::int32_t buttonId, std::uint32_t flags)
    {
        // Owner 0 selects the page's own buttons, so this is the general operation with the owner
        // fixed.
        return SetSelectionFlags(0, buttonId, flags);
    }

    // ---- hit testing, cursors, selection ----
    std::int32_t HitTest(std::int32_t x, std::int32_t y, bool pageButtons, bool popupPages, bool popupButtons,
                         bool externalButtons, CFGButton** button, CFGPopupPage** popup, std::int32_t* code);
    HRESULT GetSelectedItems(std::vector<FGItemRecord>* out) const;
    // A borrowed pointer, null while nothing is hovered.
    CFGButton* HoveredItem() const noexcept { return m_hovered; }

    // ---- editing hooks (slots 100-116) ----
    virtual void OnGestureEnd() {}
    // The hooks with empty bodies let a plain view run without overriding them; the casts to void
    // only keep the compiler from warning about unused parameters.
    virtual void OnMousePosition(std::int32_t x, std::int32_t y) { (void)x, (void)y; }
    virtual void OnHoverItem(const FGItemRecord& item) { (void)item; }
    // By default the rectangle is dropped, so drawing one creates no button unless a derived view
    // overrides this and does so.
    virtual void OnDrawButtonRect(const CFGRect& rect) { (void)rect; }
    virtual void OnDrawPopupRect(const CFGRect& rect) { (void)rect; }
    virtual void OnDrawPopupButtonRect(std::int32_t popupId, const CFGRect& rect) { (void)popupId, (void)rect; }
    // The default answer of 1 accepts each item offered. A derived view narrows what can be picked
    // by returning 0 for the items it does not want.
    virtual std::int32_t AcceptItem(const FGItemRecord& item) { (void)item; return 1; }
    virtual void OnSelectionChanged(const std::vector<FGItemRecord>& items, std::int32_t add) { (void)items, (void)add; }
    virtual void OnDeselectItems(const std::vector<FGItemRecord>& items) { (void)items; }
    virtual void OnItemsMoved(const std::vector<FGItemRecord>& items, std::int32_t kind) { (void)items, (void)kind; }
    virtual void OnPropertyTool(const FGItemRecord& item, std::int32_t toolMode) { (void)item, (void)toolMode; }
    // The mouse in client coordinates.
    virtual POINT GetMousePos() const;
    virtual void DrawFocusRect(const RECT* surfaceRect);
    virtual void DrawItemOutline(const CFGRect& surfaceRect);
    virtual void SetViewCursor(CFGButton* item, std::int32_t code);

    // ---- window messages ----
    void OnMouseMove(POINT client);
    // Neither button message carries a position, unlike OnMouseMove. GetMousePos is the
    // overridable source for the current one.
    void OnLButtonDown();
    void OnLButtonUp();
    void OnTimer(std::int32_t timerId);
    // The key is an EKey value, not a platform key code: the left arrow is 2 here. The window has
    // to translate before it calls, and passes KeyOther for keys without an entry.
    void OnKeyDown(std::int32_t key, std::int32_t repeat);
    void OnKeyUp(std::int32_t key);
    // On Windows, keys pressed while Alt is down, and Alt itself, arrive as system key messages,
    // which is why they have their own pair of entry points.
    void OnSysKeyDown(std::int32_t key);
    void OnSysKeyUp(std::int32_t key);

    // ---- gesture machine ----
    void BeginTracking();
    void TrackStep(POINT point);
    void EndTracking();
    void CollectTrackedItems(std::int32_t handle);
    // Being const, it cannot alter m_trackedItems; the computed rectangles go to 'out' and the
    // collected records keep theirs.
    void ComputeTrackedRects(std::vector<FGItemRecord>* out, bool includeExternal, bool resize) const;
    void DrawMoveFeedback(bool resize);
    void SnapToGrid(CFGRect* rect, bool l, bool t, bool r, bool b) const;
    // Despite the name it adjusts the rectangle passed in. It is const, so m_dragDelta stays as it
    // was and the caller has to work out any new delta from the changed rectangle.
    void SnapMoveDelta(CFGRect* rect) const;
    std::int32_t IsTracking() const noexcept { return m_tracking; }
    std::int32_t TrackingMode() const noexcept { return m_trackingMode; }
    // Before the first gesture this is (-9999, -9999), not (0, 0), so check IsTracking before
    // treating it as a movement.
    POINT DragDelta() const noexcept { return m_dragDelta; }
    const std::vector<FGItemRecord>& TrackedItems() const noexcept { return m_trackedItems; }

private:
    struct Holder;
    // Writing through a pointer to the field lets one conversion serve the port and code setters;
    // being static, it can reach no other part of the view.
    static HRESULT StoreCode(const VARIANT& v, std::int32_t* field);
    static std::int32_t ZOrderOf(const CFGButton& button);
    // Tests the single layer bit and ignores the rest of the order: 0x40000003 is upper, 3 is not.
    // Orders are expected to be non-negative, since a negative number such as -1 has this bit set
    // as well.
    static bool IsUpper(const CFGButton& button) { return (ZOrderOf(button) & kUpperLayerBit) != 0; }
    // The result is 64 bits wide because a product of two 32-bit sides can overflow: 65536 by
    // 65536 is already 2^32.
    static std::int64_t Area(const CFGRect& r);
    static bool MergeFits(const CFGRect& q, const CFGRect& r);
    // Takes 64-bit values so that a size computed in wider arithmetic is checked before it is
    // narrowed. Cut to 32 bits first, 2^32 + 100 would turn into 100 and look acceptable.
    static bool ValidPageSize(std::int64_t width, std::int64_t height);
    // Const for the view but not for the button: view settings flow into the button, never back.
    void Prepare(CFGButton& button) const;
    bool AllocateSurfaces(std::int32_t w, std::int32_t h);
    // Returned by value, so the rectangle stays valid however m_queue changes while it is being
    // drawn.
    CFGRect TakeNextRect();
    CFGRect ZoomRect(const CFGRect& surfaceRect) const;
    void FillSurfaceWithPageColour();
    void PrintLoading(std::int32_t x, std::int32_t y);
    void ApplyMarginsFromExternal();
    std::int32_t ExternalOwnerId() const noexcept;
    FGItemRecord RecordOf(CFGButton* button, CFGPopupPage* popup) const;
    void SetCursorByName(const std::string& name);
    void SetCursorKind(IFGViewHost::ECursor kind);
    // Asks the host anew on each call instead of caching the state, so a key pressed or released
    // in mid-gesture counts at the next step. Without a host the modifiers read as not pressed;
    // Ctrl and Alt work the same way.
    bool Shift() const { return m_host && (m_host->Modifiers() & IFGViewHost::ModShift) != 0; }
    bool Ctrl() const { return m_host && (m_host->Modifiers() & IFGViewHost::ModCtrl) != 0; }
    bool Alt() const { return m_host && (m_host->Modifiers() & IFGViewHost::ModAlt) != 0; }
    // The window shows the surface stretched by the zoom, while PointToPage only takes off
    // margins. A mouse position therefore has to pass through here first: at zoom 2.0, surface
    // column 15 is shown from column 30 on.
    POINT ClientToSurface(POINT p) const;
    CFGRect TrackedUnion() const;
    CFGRect TrackedRectOnPage(const FGItemRecord& item) const;
    // Records carry ids and a rectangle but no pointer, so the button has to be found again from
    // its record.
    CFGButton* TrackedButton(const FGItemRecord& item, std::int32_t* limitW, std::int32_t* limitH) const;
    std::int32_t SnapEdge(std::int32_t v, bool lowerEdge, bool horizontal, bool* snapped) const;
    void EndRectangleGesture(std::int32_t minimum);
    void EndRubberBand();
    void KeyboardGesture(std::int32_t key, std::int32_t repeat);
    void MouseMoveHandling(POINT client);

    IFGViewHost* m_host = nullptr;
    std::int32_t m_dragThreshold = 4;
    std::int32_t m_pageWidth = 0;
    std::int32_t m_pageHeight = 0;
    // This and m_pageId have no default value, so a constructor must set both.
    std::int32_t m_panelId;
    std::int32_t m_pageId;
    std::int32_t m_channelPort = 0, m_channelCode = 0, m_addressPort = 0, m_addressCode = 0;
    std::int32_t m_trackingMode = 0;
    std::int32_t m_trackingHandle = 0;
    std::int32_t m_textType = 0;
    std::unique_ptr<CFGExternalButtons> m_external;
    // Borrowed, like m_panelAccess: a raw pointer that may be null and that the view's members do
    // not release.
    CBorderCache* m_borderCache = nullptr;
    std::string m_projectFolder;
    CPanelAccess* m_panelAccess = nullptr;
    std::int32_t m_mainSurface = -1;
    std::int32_t m_backgroundSurface = -1;
    std::int32_t m_frameWidth = 1;
    double m_zoom = 1.0;
    std::int32_t m_gridVisible = 0;
    std::int32_t m_snapToGrid = 0;
    std::int32_t m_gridStyle = 1;
    std::uint32_t m_gridColour = 0x808080u;
    std::int32_t m_gridSpacing = 8;
    std::int32_t m_snapDistance = 8;
    std::int32_t m_checkerSquare = 12;
    std::uint32_t m_checkerColour1 = 0xFFFFFFu;
    std::uint32_t m_checkerColour2 = 0xF0F0F0u;
    std::int32_t m_tracking = 0;
    std::int32_t m_showButtonInfo = 0;
    std::int32_t m_externalShown = 0;
    std::int32_t m_painted = 0;
    std::int32_t m_readOnly = 0;
    std::int32_t m_timerId = 0;
    std::uint32_t m_surroundColour = 0;
    std::unique_ptr<CFGButton> m_pageButton;
    std::int32_t m_toolMode = 2;
    std::list<std::shared_ptr<CFGButton>> m_buttons;
    std::list<std::shared_ptr<CFGPopupPage>> m_popups;
    // An index of raw pointers beside the owning lists. It keeps no button alive and holds one
    // entry per id, so whoever takes a button out of its list must drop the entry too, or a lookup
    // returns a dangling pointer.
    std::map<std::int32_t, CFGButton*> m_buttonMap;
    // Also a raw pointer without ownership; it has to be cleared or replaced when the button it
    // names goes away.
    CFGButton* m_hovered = nullptr;
    CFGPopupPage* m_drawingTarget = nullptr;
    POINT m_dragStart{-9999, -9999};
    POINT m_dragDelta{-9999, -9999};
    POINT m_lastPolled{-9999, -9999};
    RECT m_feedback{-1, -1, -1, -1};
    CFGRect m_confine;
    std::int32_t m_moved = 0;
    std::int32_t m_selectionChanged = 0;
    // PointToView and the surface extent both depend on these. Changing them shifts the page
    // within the surface at once, so surfaces made for the old extent no longer fit until they are
    // allocated again.
    std::int32_t m_marginLeft = 5, m_marginTop = 5, m_marginRight = 5, m_marginBottom = 5;
    // Entries are in page coordinates, as QueueInvalidRect takes them, so the margins have to be
    // added before drawing into a surface.
    std::deque<CFGRect> m_queue;
    std::vector<FGItemRecord> m_trackedItems;
    std::int32_t m_created = 0;
    std::string m_cursor;
    // The state filed for a page or popup page clears the translucent-fill
    // flag only for pages.
    void PrepareState(CFGButtonState& state) const;
};
