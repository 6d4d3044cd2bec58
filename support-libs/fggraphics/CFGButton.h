// The render-side image of one button (or of a page's or popup page's own
// picture): its rectangle, its render states by number, its level range and
// values, its codes, the type-specific settings and the design view's flags.
// Filled from the button's item tree, changed one property at a time by id,
// and drawn layer by layer into the picture buffers that are then put onto
// the current surface of the surface kit.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "support-libs/fggraphics/CBorderDef.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGRect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBorderCache;
class CSystemFontInfo;
struct FGAppWindowFrame;
class CFGDocManager;
class CPanelAccess;
class CQ7DataModelItem;
class IFGButtonView;

// The picture buffers' size in pixels.
struct FGSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The document manager the rendering engine reads fonts, popup types and
// panel properties through: stored once at start-up (1 when one is already
// stored, E_INVALIDARG for null).
HRESULT SetRenderDocManager(CFGDocManager* manager);
CFGDocManager* GetRenderDocManager();
// Forgets the stored manager (shutdown and tests).
void ResetRenderDocManager();

class CFGButton : public CFGRect {
public:
    static constexpr std::int32_t kMaxStates = 256;
    // Largest picture a button draws, in pixels (colour and alpha together
    // take 4 bytes per pixel). A button, layer or scaled image above it is
    // drawn as nothing, with a trace.
    static constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 26;

    // Button types.
    enum EType : std::int32_t {
        TypeGeneral = 0, TypeMultiStateGeneral = 1, TypeBarGraph = 2, TypeMultiStateBarGraph = 3,
        TypeJoystick = 4, TypeTextInput = 5, TypeVirtualPC = 6, TypeAnnotation = 7, TypeVideo = 8,
        TypeListView = 9, TypeListBox = 10, TypeSubPageView = 11, TypeExternal = 12,
    };
    // Selection flags.
    enum ESelection : std::uint32_t { NotSelected = 1u, Selected = 2u, SelectedRedHandles = 4u };

    CFGButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId, IFGButtonView* ownerView);
    CFGButton(std::int32_t panelId, std::int32_t pageId, IFGButtonView* ownerView);
    ~CFGButton() override;
    CFGButton(const CFGButton&) = delete;
    CFGButton& operator=(const CFGButton&) = delete;

    // ---- wiring ----
    void SetPanelAccess(CPanelAccess* access) noexcept { m_panelAccess = access; }
    void SetBorderCache(CBorderCache* cache) noexcept { m_borderCache = cache; }
    void SetProjectFolder(const std::string& folder) { m_projectFolder = folder; }
    CPanelAccess* GetPanelAccess() const noexcept { return m_panelAccess; }
    CBorderCache* GetBorderCache() const noexcept { return m_borderCache; }
    const std::string& GetProjectFolder() const noexcept { return m_projectFolder; }
    void SetPageLimits(std::int32_t width, std::int32_t height) noexcept
    {
        m_pageWidthLimit = width;
        m_pageHeightLimit = height;
    }
    void SetDrawingOffset(std::int32_t x, std::int32_t y) noexcept
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    // 0..10; E_INVALIDARG otherwise.
    HRESULT SetActiveHandle(std::int32_t code) noexcept;
    std::int32_t GetActiveHandle() const noexcept { return m_activeHandle; }
    void SetSelectionFlags(std::uint32_t flags) noexcept { m_selection = flags & 7u; }
    std::uint32_t GetSelectionFlags() const noexcept { return m_selection; }
    IFGButtonView* GetOwnerView() const noexcept { return m_ownerView; }

    virtual void SetDirty(std::int32_t flag) noexcept { m_dirty = flag; }
    virtual std::int32_t IsDirty() const noexcept { return m_dirty; }

    // ---- loading and properties ----
    HRESULT LoadFromDataModel(CQ7DataModelItem* item);
    // E_INVALIDARG for a null value, else the setter's result (0, 1 or
    // E_INVALIDARG); needsRedraw 1 also sets the dirty flag.
    virtual HRESULT SetProperty(std::int32_t propertyId, const VARIANT* value, std::int32_t* needsRedraw);
    HRESULT SetStateProperty(std::int32_t stateNumber, std::int32_t propertyId, const VARIANT& value,
                             std::int32_t* changed);
    HRESULT SetStatePropertyAt(std::int32_t stateNumber, std::int32_t entryIndex, std::int32_t operation,
                               std::int32_t propertyId, const VARIANT& value, std::int32_t* changed);
    HRESULT RefreshColours();

    // VARIANT getters: E_INVALIDARG for a null out.
    HRESULT GetType(VARIANT* out) const;
    HRESULT GetRangeHigh(VARIANT* out) const;
    HRESULT GetRangeLow(VARIANT* out) const;
    HRESULT GetLevelMin(VARIANT* out) const { return GetRangeLow(out); }
    HRESULT GetLevelMax(VARIANT* out) const { return GetRangeHigh(out); }
    HRESULT GetZOrder(VARIANT* out) const;
    HRESULT GetAddressPort(VARIANT* out) const;
    HRESULT GetAddressCode(VARIANT* out) const;
    HRESULT GetSubPageSet(VARIANT* out) const;
    HRESULT GetOrientation(VARIANT* out) const;
    HRESULT GetSpacing(VARIANT* out) const;
    HRESULT GetAnchorPosition(VARIANT* out) const;
    HRESULT GetScrollbarOffset(VARIANT* out) const;
    HRESULT GetScrollbar(VARIANT* out) const;
    std::int32_t GetButtonId() const noexcept { return m_buttonId; }
    std::int32_t GetPanelId() const noexcept { return m_panelId; }
    std::int32_t GetPageId() const noexcept { return m_pageId; }

    // Plain reads.
    std::int32_t Type() const noexcept { return m_type; }
    std::int32_t RangeLow() const noexcept { return m_rangeLow; }
    std::int32_t RangeHigh() const noexcept { return m_rangeHigh; }
    std::int32_t LevelValueA() const noexcept { return m_levelA; }
    std::int32_t LevelValueB() const noexcept { return m_levelB; }
    double LevelFractionA() const noexcept { return m_fractionA; }
    double LevelFractionB() const noexcept { return m_fractionB; }
    std::int32_t MaxActiveState() const noexcept { return m_maxActiveState; }
    std::int32_t ValueDirection() const noexcept { return m_valueDirection; }
    std::int32_t LevelFunction() const noexcept { return m_levelFunction; }
    std::int32_t ZOrder() const noexcept { return m_zOrder; }
    std::uint32_t CursorColour() const noexcept { return m_cursorColour; }
    std::uint32_t SliderColour() const noexcept { return m_sliderColour; }
    const std::string& CursorName() const noexcept { return m_cursorName; }
    const std::string& SliderName() const noexcept { return m_sliderName; }
    std::int32_t MinimumWidth() const noexcept { return m_minWidth; }
    std::int32_t MinimumHeight() const noexcept { return m_minHeight; }
    const CFGRect& BorderInsets() const noexcept { return m_borderInsets; }
    std::int32_t DisplayedState() const noexcept { return m_displayedState; }

    // ---- states ----
    CFGButtonState* GetCurrentState() const;
    // 0 and the state; 1 when none has the number; E_INVALIDARG for null.
    HRESULT GetState(std::int32_t number, CFGButtonState** out) const;
    // Files a state under number (1..256), replacing one of that number.
    HRESULT AddState(std::unique_ptr<CFGButtonState> state, std::int32_t number);
    // Moves the states from number up by one, then files the new state.
    HRESULT InsertState(std::unique_ptr<CFGButtonState> state, std::int32_t number);
    // Takes out the state whose number the item gives (deleted with the flag,
    // else handed to taken when given), then closes the gap.
    HRESULT RemoveState(CQ7DataModelItem* stateItem, std::int32_t deleteFlag, std::int32_t* removed,
                        std::unique_ptr<CFGButtonState>* taken = nullptr);
    void DropStateCaches();
    std::size_t StateCount() const noexcept { return m_states.size(); }
    HRESULT SetDisplayState(std::int32_t number);
    // Replaces the displayed state with one freshly loaded from the item,
    // filed as state 1: 0 without a displayed state; otherwise the load's
    // result. The new state is loaded first and only a successful load
    // replaces the displayed one; after a failed load the button keeps it.
    HRESULT ReloadState(CQ7DataModelItem* stateItem);
    // 1 and nothing changed when a value lies outside the range.
    HRESULT SetLevel(std::int32_t a, std::int32_t b);

    // ---- geometry ----
    HRESULT GetBoundingRect(CFGRect* out) const;
    HRESULT GetBoundingRect(RECT* out) const;
    std::int32_t HitTest(POINT viewPoint) const;
    std::int32_t HitTestHandles(POINT viewPoint) const;
    void ApplyHandleDrag(std::int32_t dx, std::int32_t dy, CFGRect* rect) const;
    CFGRect ToViewRect(const CFGRect& rect) const;
    POINT ToViewPoint(POINT point) const;
    POINT FromViewPoint(POINT point) const;
    // a before b when b's z-order is lower.
    static bool ZOrderBefore(const CFGButton& a, const CFGButton& b) noexcept { return b.m_zOrder < a.m_zOrder; }
    void StartMarquee(std::int32_t step) noexcept;

    // ---- drawing ----
    virtual HRESULT DrawAt(const CFGRect& rect, std::int32_t showInfo);
    virtual HRESULT Draw(std::int32_t showInfo);
    virtual HRESULT DrawButton(std::int32_t showInfo);
    virtual void DrawFill(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size,
                          const unsigned char* tint, FGSize tintSize, std::int32_t tintX, std::int32_t tintY,
                          std::int32_t blend);
    virtual void DrawBitmap(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size);
    // The text layer: the displayed state's text through the text renderer.
    virtual void DrawText(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size);
    virtual void DrawBorderPieces(CFGButtonState* state, unsigned char* alpha, FGSize size);
    virtual void DrawBorder(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size);
    virtual void DrawSliderCursor(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size);
    virtual void DrawSlider(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size);
    virtual void ApplyOpacity(CFGButtonState* state, unsigned char* alpha, FGSize size);
    // The design aids: labels of the displayed state and the codes, composited
    // into the picture buffers; the eight handles of a selected button, drawn
    // on the current surface.
    virtual void DrawInfoOverlay(unsigned char* colour, unsigned char* alpha, FGSize size);
    virtual void DrawSelection();
    // Sub-page and list views are drawn by their own parts of the engine;
    // here they draw nothing.
    // The sub-page slots and scroll bar of a sub-page view: E_INVALIDARG
    // without the state or a buffer, E_FAIL for another type or without a
    // panel access, 1 when there is nothing to lay out, else 0.
    virtual HRESULT DrawSubPageView(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size);
    // The sample list of a list view (search box, items, overlay) over its
    // background: E_FAIL for another type or without states 1 and 2, else
    // the layout's or the items' failure, or 0.
    virtual HRESULT DrawListView(std::int32_t showInfo);
    virtual std::int32_t GetDefaultBorderSize() const { return 4; }
    // The item rectangles of a list view over a rectangle (inclusive, page
    // coordinates): item 0 the search box when filtering, then rows of items
    // numbered in row order. Only items meeting the clip are put in the map
    // when a clip is given (their numbers stay those of the full layout).
    // E_INVALIDARG for a null map, an item height below 1 or an empty
    // rectangle; E_FAIL when no item (beyond the search box) is laid out.
    static HRESULT LayoutListItems(std::int32_t itemHeight, std::int32_t columns, bool filterEnabled,
                                   std::int32_t filterHeight, const CFGRect& rect, std::map<std::int32_t, CFGRect>* out,
                                   const CFGRect* clip = nullptr);
    // A popup page's own picture (its button id holds the popup page's id).
    virtual bool IsPopupPage() const { return false; }

    // ---- application windows ----
    // True when the button is a popup page that hosts an application window;
    // the window type, popup name and window id text are filled when asked.
    virtual bool GetAppWindowInfo(std::int32_t* windowType, std::string* name, std::string* windowId) const;
    // The window frame over a hosting popup page's picture: icon, edges and
    // decorations; nothing without a catalogue or a frame for the type.
    void DrawAppWindowFrame(FGSize size, unsigned char* colour, unsigned char* alpha);
    void DrawAppWindowDecorations(const FGAppWindowFrame& frame, FGSize size, unsigned char* colour,
                                  unsigned char* alpha);

    // ---- text ----
    // The installed font a state's Font names: by file name in the font
    // catalogue, else through the panel's font list and the catalogue once
    // more; null when neither knows it or no catalogue is registered.
    const CSystemFontInfo* ResolveFont(const CFGButtonState& state) const;
    // A bar graph text with its "$" codes replaced by the level values.
    std::string ExpandLevelCodes(const std::string& text) const;
    // The panel type's text rendering kind: the owner view's when it knows
    // one, else the panel access's; 0 when neither answers.
    std::int32_t TextRenderingKind() const;
    // The text region (inclusive, button coordinates) for a justification,
    // text rendering kind, border insets and picture size.
    static CFGRect TextRegion(std::int32_t justification, std::int32_t kind, const CBorderDef::Insets& insets,
                              FGSize size);
    // Where a text of extent ew x eh sits in the region for a justification
    // (offsets for justification 0).
    static CFGPoint JustifiedPosition(std::int32_t justification, const CFGRect& region, std::int32_t ew,
                                      std::int32_t eh, CFGPoint offsets);
    struct MarqueeState {
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
        std::int32_t forward = 1;
        std::int32_t finished = 0;
    };
    // One marquee step after a drawing: region, the text's home position and
    // its extent as one line.
    static void AdvanceMarquee(std::int32_t direction, bool repeat, std::int32_t step, const CFGRect& region,
                               CFGPoint home, std::int32_t ew, std::int32_t eh, MarqueeState* marquee);
    MarqueeState Marquee() const noexcept
    {
        return MarqueeState{m_marqueeOffsetX, m_marqueeOffsetY, m_marqueeForward, m_marqueeFinished};
    }
    // The label texts of the info overlay in drawing order (state, level,
    // channel, address); an empty text for a label that is not shown.
    std::vector<std::string> InfoLabels() const;

    // ---- gradients ----
    void DrawGradient(CFGButtonState* state, FGSize size, unsigned char* colour, unsigned char* alpha);
    // Up to ten stops split into bytes (after the black and white mapping);
    // last receives the last stop.
    struct GradientStop {
        std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    };
    void ComputeGradientColours(const CFGButtonState* state, std::vector<GradientStop>* stops,
                                GradientStop* last) const;
    // ramp size comes in as the capacity (512) and goes out as the entry count.
    static void BuildGradientRamp(const std::vector<GradientStop>& stops, std::vector<GradientStop>* ramp,
                                  std::int32_t* rampSize);
    static std::int32_t GradientIndexRadial(std::int32_t dx, std::int32_t dy, std::int32_t radius, std::int32_t n);
    static std::int32_t GradientIndexSweep(std::int32_t dx, std::int32_t dy, std::int32_t n);
    static std::int32_t GradientIndexLinear(std::int32_t fillType, std::int32_t x, std::int32_t y,
                                            std::int32_t width, std::int32_t height, std::int32_t n);
    // The same indices for a whole row of count pixels, as the fill computes
    // them: pixel x of the row has the offsets (dx0 - x, dy) from the centre,
    // or lies at (x, y) for the linear directions.
    static void GradientRowRadial(std::int32_t dx0, std::int32_t dy, std::int32_t radius, std::int32_t n,
                                  std::int32_t count, std::int32_t* index);
    static void GradientRowSweep(std::int32_t dx0, std::int32_t dy, std::int32_t n, std::int32_t count,
                                 std::int32_t* index);
    static void GradientRowLinear(std::int32_t fillType, std::int32_t y, std::int32_t width, std::int32_t height,
                                  std::int32_t n, std::int32_t* index);
    static GradientStop SplitColour(std::uint32_t colour);
    // How often the gradient pixels were computed (not copied from the cache).
    std::int32_t GradientComputeCount() const noexcept { return m_gradientComputes; }

    // Colour forms: 0xAARRGGBB to the fill form (black and white avoided) and
    // to the tint form 0x00BBGGRR.
    static std::uint32_t FillForm(std::uint32_t colour) noexcept;
    static std::uint32_t TintForm(std::uint32_t colour) noexcept;

protected:
    void SetMinimumSize(std::int32_t width, std::int32_t height) noexcept
    {
        m_minWidth = width;
        m_minHeight = height;
    }
    void SetButtonIdField(std::int32_t id) noexcept { m_buttonId = id; }
    std::int32_t PageWidthLimit() const noexcept { return m_pageWidthLimit; }
    std::int32_t PageHeightLimit() const noexcept { return m_pageHeightLimit; }
    // The border named by a state (loaded), or null.
    CBorderDef* FindBorder(const CFGButtonState* state) const;
    CBorderDef::Insets BorderInsetsOf(const CFGButtonState* state) const;
    void RecomputeLevels();
    bool IsPopupMember() const noexcept;
    void DrawBarGraph(std::int32_t showInfo);
    void NormaliseTextInputStates();

private:
    using Setter = HRESULT (CFGButton::*)(const VARIANT& value, std::int32_t* redraw);
    struct PropertyRow {
        std::int32_t id;
        Setter setter;
    };
    static const std::vector<PropertyRow>& PropertyTable();
    HRESULT ApplyPropertyById(std::int32_t id, const VARIANT& value, std::int32_t* redraw);

    HRESULT SetWindowType(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetId(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetTypeProperty(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetLeft(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetTop(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetWidthProperty(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetHeightProperty(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetAbovePopups(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetZOrderProperty(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetMaxActiveState(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetValueDirection(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetAddressPort(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetAddressCode(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetChannelPort(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetChannelCode(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetLevelControlType(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetLevelPort(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetLevelCode(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetLevelFunction(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetRangeLow(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetRangeHigh(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetCursorName(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetCursorColour(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetSliderName(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetSliderColour(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetSubPageSet(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetOrientation(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetSpacing(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetAnchorPosition(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetScrollbar(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetScrollbarOffset(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetTouchScrollingOff(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetListViewComponents(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetItemHeight(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetColumns(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetItemLayout(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetPrimaryPartition(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetSecondaryPartition(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetFilterEnabled(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetFilterHeight(const VARIANT& v, std::int32_t* redraw);
    HRESULT SetColourValue(const VARIANT& v, VARIANT* stored, std::uint32_t* resolved);
    // A setting of one button type: redraw only for that type; a value of
    // valueType within low..high is stored, anything else refused with 1.
    HRESULT SetTypeOnly(std::int32_t type, const VARIANT& v, std::int32_t* field, std::int32_t* redraw,
                        std::int32_t low, std::int32_t high, VARTYPE valueType = VT_I2);
    void RenumberDown(std::int32_t from);

    IFGButtonView* m_ownerView;
    std::int32_t m_dirty = 1;
    std::int32_t m_minWidth = 4;
    std::int32_t m_minHeight = 4;
    std::int32_t m_pageWidthLimit = 4;
    std::int32_t m_pageHeightLimit = 4;
    std::int32_t m_displayedState = -1;
    std::int32_t m_marqueeStep = 0;
    std::int32_t m_marqueeFinished = 0;
    std::int32_t m_panelId;
    std::int32_t m_pageId;
    std::int32_t m_buttonId;
    std::int32_t m_zOrder = 0;
    std::int32_t m_addressPort = 0, m_addressCode = 0, m_channelPort = 0, m_channelCode = 0;
    std::int32_t m_levelPort = 0, m_levelCode = 0;
    std::int32_t m_levelControlType = 0;
    std::uint32_t m_cursorColour = 0;
    std::uint32_t m_sliderColour = 0;
    std::int32_t m_maxActiveState = 2;
    std::int32_t m_rangeLow = 0;
    std::int32_t m_rangeHigh = 255;
    std::int32_t m_levelA = 128;
    std::int32_t m_levelB = 128;
    double m_fractionA = 0.5;
    double m_fractionB = 0.5;
    std::int16_t m_abovePopups = 0;
    std::map<std::int32_t, std::unique_ptr<CFGButtonState>> m_states;
    std::int32_t m_type = 0;
    std::int32_t m_activeHandle = 0;
    std::int32_t m_valueDirection = 0;
    std::int32_t m_levelFunction = 1;
    std::uint32_t m_selection = NotSelected;
    CBorderCache* m_borderCache = nullptr;
    CPanelAccess* m_panelAccess = nullptr;
    CFGRect m_borderInsets;
    std::int32_t m_offsetX = 0;
    std::int32_t m_offsetY = 0;
    std::int32_t m_marqueeOffsetX = 0;
    std::int32_t m_marqueeOffsetY = 0;
    std::int32_t m_marqueeForward = 1;
    std::string m_projectFolder;
    std::string m_cursorName;
    std::string m_sliderName;
    VARIANT m_cursorColourValue = VARIANT::I4(0);
    VARIANT m_sliderColourValue = VARIANT::I4(0);
    std::int32_t m_subPageSet = 0;
    std::int32_t m_orientation = 0;
    std::int32_t m_spacing = 0;
    std::int32_t m_anchorPosition = 1;
    std::int32_t m_scrollbar = 0;
    std::int32_t m_scrollbarOffset = 0;
    std::int32_t m_touchScrollingOff = 0;
    std::int32_t m_listViewComponents = 0;
    std::int32_t m_itemHeight = 0;
    std::int32_t m_columns = 1;
    std::int32_t m_itemLayout = 0;
    std::int32_t m_primaryPartition = 0;
    std::int32_t m_secondaryPartition = 0;
    std::int32_t m_filterHeight = 0;
    std::int32_t m_filterEnabled = 0;
    std::int32_t m_gradientComputes = 0;
    // The list view's built search box and items, kept between drawings
    // while everything they were built from stays the same; dropped on any
    // property change.
    struct ListViewSample;
    std::shared_ptr<ListViewSample> m_listViewSample;
};
