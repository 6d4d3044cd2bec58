// The single controller of all page editing windows. It keeps the open page
// views (one per open page or popup page) and the renderer's resource
// resolver of every open panel, opens, activates and closes the views, turns
// what the user does in a design view into view-controller requests and
// undoable commands run through CViewController::ProcessCommand, and brings
// every affected view up to date after each executed command, redrawing
// only what changed.
//
// Design views call the hook operations below (ActivatePageView to
// OnViewFocused, UnregisterView) with their panel id and page id; they are
// reached back through IDesignView, and their frames are made through
// IPageFrameFactory. No window system is included here.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/viewctl/CDynamicImageWatch.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/viewctl/IPageViews.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBorderCache;
class CFGCursorCache;
class CFGSliderCache;
class CImageCache;
class CPanelAccess;
class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class CVCActiveViewList;
class CViewController;
class IDesignView;
class IPageFrameFactory;
class IUiPrompt;
class IViewHost;
class IViewPreferences;

class CPageViewController : public CViewControllerObserver, public IPageViews {
public:
    // At most this many page views stay open; activating one more closes the
    // one activated longest ago.
    static constexpr std::size_t kMaxOpenViews = 15;
    // Pages with more buttons than this show the loading progress.
    static constexpr std::size_t kProgressThreshold = 50;
    // Tracking kinds of MoveResizeItems.
    static constexpr std::int32_t kTrackMove = 5;
    static constexpr std::int32_t kTrackResize = 6;

    // What the controller reaches besides the view controller; any may be
    // null (then: no frames open, default preferences, no messages, no beep,
    // resolvers without caches).
    struct Services {
        IPageFrameFactory* frames = nullptr;
        IViewPreferences* preferences = nullptr;
        IUiPrompt* prompt = nullptr;
        IViewHost* host = nullptr;
        // The application's caches and its installation folder; the
        // resolvers read the model through the renderer's process-wide
        // document manager.
        CBorderCache* borderCache = nullptr;
        CFGCursorCache* cursorCache = nullptr;
        CFGSliderCache* sliderCache = nullptr;
        CImageCache* imageCache = nullptr;
        std::string installFolder;
        // Expands an arrange request (hints 186 to 188 and 199) into one
        // set-value command per changed item, appended to the list; none: the
        // requests change nothing here.
        std::function<void(std::int32_t hint, const CQ8Command& request,
                           std::vector<std::unique_ptr<CQ8Command>>* commands)>
            expandArrange;
    };
    using ArrangeExpander = decltype(Services::expandArrange);

    // Attaches itself to the view controller (when given) and hears only the
    // hints of top-level commands; it walks their sub-commands itself.
    CPageViewController(CViewController* viewController, Services services);
    ~CPageViewController() override;
    CPageViewController(const CPageViewController&) = delete;
    CPageViewController& operator=(const CPageViewController&) = delete;

    // ---- queries ----
    CFGView* GetView(std::int32_t panelId, std::int32_t pageId) const;
    CFGView* GetViewOfTarget(const CTargID& target) const;
    IDesignView* GetDesignView(std::int32_t panelId, std::int32_t pageId) const;
    // The number of active-view entries of the panel; out gets the view of
    // each entry, oldest activation first, null where an entry has none.
    std::int32_t GetViewsOfPanel(std::int32_t panelId, std::vector<CFGView*>* out) const;
    CFGView* GetActiveViewOfPanel(std::int32_t panelId) const;
    CPanelAccess* GetPanelAccess(std::int32_t panelId) const;
    std::size_t ViewCount() const { return m_views.size(); }
    // The arrange tools register their expansion when they start.
    void SetArrangeExpander(ArrangeExpander expander) { m_services.expandArrange = std::move(expander); }

    // ---- view lifecycle ----
    // Opens a view of the page-level target: the frame is made, the page and
    // its buttons loaded, the view registered and activated. Null when the
    // page cannot be read or no frame could be made (no message then).
    IDesignView* OpenPageView(const CTargID& page, bool showExternalButtons);
    IDesignView* CreateChildFrame(std::int32_t panelId, std::int32_t pageId, const std::string& frameTitle,
                                  const std::string& pageName, const RECT& pageRect, bool showExternalButtons);
    // True when the view was recorded (a page id above 0 and no view there yet).
    bool RegisterView(std::int32_t panelId, std::int32_t pageId, IDesignView* view);
    // From the design view's window destruction.
    void UnregisterView(std::int32_t panelId, std::int32_t pageId);
    void ActivatePageView(std::int32_t panelId, std::int32_t pageId);
    void ActivateFrame(IDesignView* view);
    // Marks the view closing and destroys its frame.
    void CloseViewFrame(IDesignView* view);
    void RetitlePanelFrames(std::int32_t panelId);

    // ---- design-view input ----
    void OnMousePosition(std::int32_t panelId, std::int32_t pageId, std::int32_t x, std::int32_t y);
    void OnMouseOverItem(std::int32_t panelId, std::int32_t holderId, std::int32_t buttonId);
    void OnSelectionCleared(std::int32_t panelId, std::int32_t pageId);
    void OnItemsSelected(const std::vector<CTargID>& targets, bool add);
    void OnItemsDeselected(const std::vector<CTargID>& targets);
    void OnViewFocused(std::int32_t panelId, std::int32_t pageId);
    // The rectangle has exclusive right and bottom. The new button's id, 0
    // when none was made.
    std::int32_t CreateButtonFromRect(const CTargID& target, const RECT& rect);
    void CreatePopupPageFromRect(const CTargID& target, const RECT& rect);
    // Items with inclusive rectangles in page coordinates; kind 5 moved, 6
    // resized, others changed.
    void MoveResizeItems(std::int32_t panelId, std::int32_t pageId, const std::vector<FGItemRecord>& items,
                         std::int32_t kind);
    // The name MoveResizeItems gives its command.
    static std::string MoveResizeCommandName(const std::vector<FGItemRecord>& items, std::int32_t kind);

    // ---- command building ----
    // Appends a set-value command when the stored value differs from the new
    // one (the first built becomes the root). 0 when nothing needed
    // building or it was added; the read's failure; E_FAIL when no command
    // could be made.
    HRESULT AddButtonSetValue(std::unique_ptr<CQ8Command>* root, std::int32_t propertyId, const VARIANT& value,
                              std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId);
    HRESULT AddPopupPageSetValue(std::unique_ptr<CQ8Command>* root, std::int32_t propertyId, const VARIANT& value,
                                 std::int32_t panelId, std::int32_t popupPageId);
    // Whether two values differ: two nulls are equal, different types differ.
    static bool VariantsDiffer(const VARIANT& a, const VARIANT& b);

    // ---- reloading ----
    HRESULT ReloadButtonStates(IDesignView& view, std::int32_t panelId, std::int32_t holderId,
                               std::int32_t buttonId, bool popupMode);
    HRESULT ReloadButton(IDesignView& view, std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId);
    HRESULT ReloadPage(IDesignView& view, std::int32_t panelId, std::int32_t pageId);
    void AddButtonToView(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId, bool* added, RECT* rect);
    void AddButtonToPopupInView(IDesignView& view, std::int32_t panelId, std::int32_t popupPageId,
                                std::int32_t buttonId, bool* added, RECT* rect);
    void RemoveButtonFromView(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId);
    static void AccumulateDirtyRect(const CTargID& target, const RECT& rect, std::map<CTargID, RECT>* map);

    // ---- hints ----
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;
    // Applies one executed command to one view (or to none); the changed
    // flag and rectangle (exclusive right and bottom) describe what it did.
    void ApplyCommandToView(IDesignView* view, std::int32_t hint, const CQ8Command* command, bool* changed,
                            RECT* changedRect, bool popupMode, bool externalMode,
                            std::vector<std::unique_ptr<CQ8Command>>* extraCommands);
    // The hint a sub-command is applied with, from its type and action; 0
    // when it has none.
    static std::int32_t DeriveHint(std::int32_t type, std::int32_t action);

    // ---- IPageViews ----
    bool HasView(const CTargID& page) const override;
    bool IsPopupPageShown(const CTargID& page, std::int32_t popupPageId) const override;
    void ShowExternalButtons(const CTargID& page, std::int32_t value) override;
    HRESULT SetDisplayState(const std::vector<CTargID>& targets, std::int32_t request, std::int32_t state) override;
    std::vector<ViewState> GetViewsOfPanel(std::int32_t panelId) const override;

    // The page-level target of (panel, page): kind and level 4 for popup
    // page ids, 3 otherwise.
    static CTargID PageTarget(std::int32_t panelId, std::int32_t pageId);
    // The items selected in the view as targets: level 6 for buttons, 5 for
    // popup pages on the page.
    static std::vector<CTargID> SelectedTargets(std::int32_t panelId, std::int32_t pageId, const CFGView& view);

private:
    // The handlers of ApplyCommandToView reach the views and services.
    friend class CPageViewApplyTable;

    CQ7DocManager* DocManager() const;
    IDesignView* DesignViewOfTarget(const CTargID& target) const;
    std::vector<IDesignView*> DesignViewsOfPanel(std::int32_t panelId) const;
    bool ReadProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                      std::int32_t buttonId = 0, std::int32_t state = 0) const;
    bool ReadInteger(std::int32_t propertyId, std::int64_t* out, std::int32_t panelId, std::int32_t pageId,
                     std::int32_t buttonId = 0, std::int32_t state = 0) const;
    std::string ReadText(std::int32_t propertyId, std::int32_t panelId, std::int32_t pageId) const;
    void Request(std::int32_t hint, const std::vector<CTargID>& targets, std::int32_t first = 0,
                 std::int32_t second = 0);
    void WarnFailure(HRESULT result) const;
    bool RetainTool() const;
    bool ShowFunctionCodes() const;
    void LoadButtons(IDesignView& view, std::int32_t panelId, std::int32_t pageId);
    void RedrawWhole(IDesignView& view);
    bool IsRegistered(const IDesignView* view) const;
    // The view's queued redraws run at the end of the walk in progress (at
    // once outside one).
    void MarkTouched(IDesignView& view);
    void RefreshPanelColours(std::int32_t panelId);
    void RedrawSubPageViews(std::int32_t panelId, std::int32_t setId);
    void DropImagesOfCommand(const CQ8Command& command);
    void RebuildViewsAfterExternalChange(std::int32_t panelId);
    void ReleaseUnshownPages(std::int32_t panelId);
    void UpdateDisplayFlags(const std::vector<CTargID>* targets);
    void ShowPopupsOnPage(const std::vector<CTargID>& targets, std::int32_t first, std::int32_t second);
    void HidePopupsOnPage(const std::vector<CTargID>& targets);
    void ApplyDisplaySettings();
    void ApplyStateEdit(IDesignView* view, const CQ8Command& command, bool popupMode);
    void ApplyPageSizeChange(IDesignView& view, std::int32_t panelId, std::int32_t pageId);

    CViewController* m_viewController;
    Services m_services;
    std::map<CTargID, IDesignView*> m_views;
    std::map<std::int32_t, std::unique_ptr<CPanelAccess>> m_panelAccess;
    std::unique_ptr<CVCActiveViewList> m_activeViews;
    // The open panels' dynamic-image fetches: when one ends, every view of
    // its panel is drawn again.
    CDynamicImageWatch m_fetchWatch;
    // The touched-view map of the walk in progress; null outside one.
    std::map<CTargID, RECT>* m_touched = nullptr;
};
