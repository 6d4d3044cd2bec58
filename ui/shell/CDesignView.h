// The editing view of one page or popup page: the rendering engine's page
// view with the editing hooks answered. What the user draws, selects, moves
// and points at goes, with the view's panel and page id, to the page view
// controller; typed characters, double clicks and the display of states
// become view-controller requests and view changes. No window system here:
// the Qt window that shows the view feeds it its messages.
#pragma once

#include "support-libs/fggraphics/CFGView.h"
#include "ui/shell/CDesignPreferences.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/IDesignView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDVDropTarget;
class CPageViewController;
class CPropertyClipboard;
class CQ7DocManager;
class CViewController;
class IUiPrompt;

class CDesignView : public CFGView, public IDesignView {
public:
    // The window around the view: its child frame.
    class IFrame {
    public:
        virtual ~IFrame() = default;
        virtual void SetFrameTitle(const std::string& panelPart, const std::string& pagePart) = 0;
        virtual void SetFramePageSize(std::int32_t width, std::int32_t height) = 0;
        virtual void ActivateFrame() = 0;
        // Hides the frame and deletes it once the event loop comes back.
        virtual void DestroyFrameLater() = 0;
        virtual bool IsWindowEnabled() const = 0;
        virtual void RepaintWindow() = 0;
    };

    // The context menus: the full design-view menu, the layout menu and the
    // user-items menu.
    static constexpr std::int32_t kMenuDesign = 281;
    static constexpr std::int32_t kMenuLayout = 391;
    static constexpr std::int32_t kMenuUserItems = 393;
    static constexpr std::int32_t kQuickInputOff = 0;
    static constexpr std::int32_t kQuickInputText = 1;
    static constexpr std::int32_t kQuickInputProperty = 2;

    // The application's managers the view uses; any may be null.
    struct Services {
        CQ7DocManager* docManager = nullptr;
        CViewController* viewController = nullptr;
        CPropertyClipboard* propertyClipboard = nullptr;
        IUiPrompt* prompt = nullptr;
        // Shows the Preferences sheet on its Appearance page and gives the
        // monitor size stored afterwards (0: still none).
        std::function<std::int32_t()> askMonitorSize;
        // The preferences as they are now (none: those the view was made with).
        std::function<CDesignPreferences()> currentPreferences;
    };

    CDesignView(std::int32_t panelId, std::int32_t pageId, const Services& services,
                const CDesignPreferences& preferences);
    ~CDesignView() override;

    std::int32_t GetPanelId() const noexcept { return m_panelId; }
    CQ7DocManager* GetDocManager() const noexcept { return m_services.docManager; }
    const Services& GetServices() const noexcept { return m_services; }
    CViewController* GetViewController() const noexcept { return m_services.viewController; }
    const CDesignPreferences& Preferences() const noexcept { return m_preferences; }
    // The preferences as they are now: a change made since the view was
    // made counts at once.
    CDesignPreferences CurrentPreferences() const
    {
        return m_services.currentPreferences ? m_services.currentPreferences() : m_preferences;
    }
    CDVDropTarget& DropTarget() noexcept { return *m_dropTarget; }

    void SetFrame(IFrame* frame) noexcept { m_frame = frame; }
    void ActivateView();
    CPageViewController* GetPageViewController() const noexcept { return m_pageViewController; }

    // ---- IDesignView ----
    CFGView& PageView() override { return *this; }
    std::int32_t PanelID() const override { return m_panelId; }
    std::int32_t PageID() const override { return GetPageId(); }
    void SetPageViewController(CPageViewController* controller) override { m_pageViewController = controller; }
    void SetClosing() override { m_closing = true; }
    bool IsClosing() const override { return m_closing; }
    bool IsWindowEnabled() const override { return m_frame != nullptr && m_frame->IsWindowEnabled(); }
    void RepaintWindow() override;
    void SetFrameTitle(const std::string& panelPart, const std::string& pagePart) override;
    void SetFramePageSize(std::int32_t width, std::int32_t height) override;
    void ActivateFrame() override;
    void DestroyFrame() override;
    HRESULT ChangeDisplayState(const std::vector<CTargID>& targets, std::int32_t request, std::int32_t state) override;

    // The page-level target of the view (panel, page, button 0).
    CTargID GetPageTarget() const;
    // A design-view item as a target: a button (level 6), a popup page on
    // the page (5) or the page itself.
    CTargID TargetOfItem(const FGItemRecord& item) const;
    std::vector<CTargID> GetSelectedTargets() const;

    using CFGView::ShowPopupPage;
    // Shows the popup page of the target at the rectangle with its state 1
    // and its buttons' states 1 and 2.
    HRESULT ShowPopupPage(const CTargID& popupPage, const RECT& rect) override;
    // Reads the button again from the model (holder 0 or less: the page's).
    HRESULT ReloadButton(std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT ReloadPageButton(std::int32_t buttonId) { return ReloadButton(0, buttonId); }
    using CFGView::RemoveButton;
    HRESULT RemoveButton(std::int32_t buttonId);

    // Display states.
    HRESULT SetDisplayState(std::int32_t holderId, std::int32_t buttonId, std::int32_t state);
    HRESULT SetHolderDisplayState(std::int32_t holderId, std::int32_t state);
    HRESULT SetTargetsDisplayState(const std::vector<CTargID>& targets, std::int32_t state);
    HRESULT ResetDisplay(const std::vector<CTargID>& targets) { return SetTargetsDisplayState(targets, 1); }
    HRESULT DisplayNextState(const std::vector<CTargID>& targets) { return StepDisplayState(targets, 1); }
    HRESULT DisplayPreviousState(const std::vector<CTargID>& targets) { return StepDisplayState(targets, -1); }

    using CFGView::GetTextRenderingType;
    // The "Text Rendering Type" of the panel's panel type; E_INVALIDARG for
    // panel id 0 or less, E_FAIL when it is not a 16-bit integer.
    HRESULT GetTextRenderingType(std::int32_t panelId, std::int32_t* out) const;

    // Gives the view the panel's external-button set around the page when
    // the panel has external-button templates; shown with the switch. A set
    // that cannot be written or loaded is dropped.
    HRESULT LoadExternalButtons(bool show);

    // ---- messages of the window ----
    // A typed character c with its repeat count (quick input).
    void OnChar(std::uint32_t c, std::int32_t repeat);
    void OnLButtonDblClk();
    // After the engine's own right-button handling.
    void OnRButtonDown();
    void OnSetFocus();
    // The window is going: the controller forgets the view.
    void OnDestroy();
    // The menu shown for a right click with these modifiers.
    static std::int32_t ContextMenuFor(bool shift, bool ctrl);

    // ---- engine hooks ----
    // The view was activated by a gesture.
    void OnGestureEnd() override;
    void OnMousePosition(std::int32_t x, std::int32_t y) override;
    void OnHoverItem(const FGItemRecord& item) override;
    void OnDrawButtonRect(const CFGRect& rect) override;
    void OnDrawPopupRect(const CFGRect& rect) override;
    void OnDrawPopupButtonRect(std::int32_t popupId, const CFGRect& rect) override;
    void OnSelectionChanged(const std::vector<FGItemRecord>& items, std::int32_t add) override;
    void OnDeselectItems(const std::vector<FGItemRecord>& items) override;
    void OnItemsMoved(const std::vector<FGItemRecord>& items, std::int32_t kind) override;
    // A click with the Grab Properties Tool (mode 3) or the Paint Properties
    // Tool (mode 4) on the object under the pointer.
    void OnPropertyTool(const FGItemRecord& item, std::int32_t toolMode) override;

    // Called once the view's window is gone; the main window hears of it.
    void SetDestroyedHandler(std::function<void()> handler) { m_destroyed = std::move(handler); }

private:
    HRESULT StepDisplayState(const std::vector<CTargID>& targets, std::int32_t step);
    // The rendered button of (holder, button): on the page for holder 0 or
    // less, else on the shown popup page or among the external buttons.
    CFGButton* FindHeldButton(std::int32_t holderId, std::int32_t buttonId, CFGPopupPage** popup) const;
    HRESULT Request(std::int32_t hint, const std::vector<CTargID>& targets, std::int32_t value1, std::int32_t value2);

    std::int32_t m_panelId;
    Services m_services;
    CDesignPreferences m_preferences;
    CPageViewController* m_pageViewController = nullptr;
    bool m_closing = false;
    std::unique_ptr<CDVDropTarget> m_dropTarget;
    IFrame* m_frame = nullptr;
    std::function<void()> m_destroyed;
    bool m_destroyedOnce = false;
};
