// The page view controller over the view controller fixture: real page
// views (CFGView) inside recording design views and frames, made by a
// recording frame factory; each view's window host counts repaints.
#pragma once

#include "ViewControllerFixture.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/IPageFrameFactory.h"
#include "ui/render/CRenderServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ViewTest {

// Declared ahead because the two fakes refer to each other: a view calls back into its factory,
// and the factory owns its views. The two view methods that touch the factory are defined below
// it, where its type is complete.
class FakeFrames;

// A design view: a real page view with a window host that records what the
// view asks of its window.
class FakeDesignView : public IDesignView, public IFGViewHost {
public:
    // The page view is built from the parameter, not from m_request: m_view is declared before
    // m_request, so the stored copy does not exist yet at that point.
    FakeDesignView(FakeFrames& frames, const CQ7DocManager& documents, const CPageFrameRequest& request)
        : m_frames(frames), m_documents(documents), m_view(request.panelId, request.pageId), m_request(request)
    {
        // Attached before Create runs, so whatever the view asks of its window during creation
        // already lands in this recorder.
        m_view.SetHost(this);
        // Same "panel - page" form that SetFrameTitle writes, so a test can compare the title
        // before and after a rename.
        title = request.frameTitle + " - " + request.pageName;
    }
    // Detaches the host while m_view is still alive; members are destroyed only after this body,
    // so the view no longer points at a half-destroyed host.
    ~FakeDesignView() override { m_view.SetHost(nullptr); }

    // Turns the view's nonzero result into true. On false the factory drops the view and reports
    // no frame.
    bool Create() { return m_view.Create(m_request.pageRect, 1.0) != 0; }

    // IDesignView
    CFGView& PageView() override { return m_view; }
    std::int32_t PanelID() const override { return m_request.panelId; }
    std::int32_t PageID() const override { return m_request.pageId; }
    // Kept so that FakeFrames::Destroy can unregister the view; while it is null, that step is
    // skipped.
    void SetPageViewController(CPageViewController* c) override { controller = c; }
    // Sets the flag only; the view lives on until DestroyFrame.
    void SetClosing() override { closing = true; }
    bool IsClosing() const override { return closing; }
    bool IsWindowEnabled() const override { return true; }
    void RepaintWindow() override { ++repaints; }
    void SetFrameTitle(const std::string& panelPart, const std::string& pagePart) override
    {
        title = panelPart + " - " + pagePart;
    }
    void SetFramePageSize(std::int32_t width, std::int32_t height) override
    {
        // A page 640 wide and 480 high is recorded as "640x480"; only the latest size is kept.
        frameSize = std::to_string(width) + "x" + std::to_string(height);
    }
    void ActivateFrame() override;
    void DestroyFrame() override;
    // Forwards to the real loader with this view's own document manager, so popup handling is
    // exercised rather than faked. ReloadButton does the same.
    HRESULT ShowPopupPage(const CTargID& popupPage, const RECT& rect) override
    {
        return CPageViewLoader::ShowPopupPage(m_documents, m_view, popupPage, rect);
    }
    HRESULT ReloadButton(std::int32_t holderId, std::int32_t buttonId) override
    {
        return CPageViewLoader::ReloadButton(m_documents, m_view, holderId, buttonId);
    }
    HRESULT ChangeDisplayState(const std::vector<CTargID>& targets, std::int32_t request, std::int32_t state) override
    {
        // Recorded as request/number of targets/state: request 3 on two targets with state 1 gives
        // "3/2/1". Which targets were meant is not kept.
        displayCalls.push_back(std::to_string(request) + "/" + std::to_string(targets.size()) + "/" +
                               std::to_string(state));
        return S_OK;
    }

    // IFGViewHost
    void InvalidateClientRect(const RECT& rect, bool) override { invalidated.push_back(rect); }
    void UpdateNow() override { ++updates; }
    // From here on, window effects are ignored and queries get fixed answers, so results do not
    // depend on the machine's mouse, keyboard or window metrics.
    void ResizeWindow(std::int32_t, std::int32_t) override {}
    void ResizeParentFrame(std::int32_t, std::int32_t) override {}
    bool SetNamedCursor(const std::string&) override { return true; }
    bool SetSystemCursor(ECursor) override { return true; }
    bool IsWaitCursorShowing() const override { return false; }
    POINT MousePosition() const override { return POINT{}; }
    bool IsPrimaryButtonDown() const override { return false; }
    std::uint32_t Modifiers() const override { return 0; }
    void StartTimer(std::int32_t, std::int32_t) override {}
    void StopTimer(std::int32_t) override {}
    std::int32_t EdgeWidth() const override { return 2; }
    std::int32_t EdgeHeight() const override { return 2; }
    std::int32_t CaptionHeight() const override { return 20; }
    void DrawOutline(const RECT&) override {}

    // Clears only the repaint bookkeeping; title, frameSize, displayCalls, closing and controller
    // survive.
    void ResetCounts()
    {
        updates = 0;
        repaints = 0;
        invalidated.clear();
    }

    CPageViewController* controller = nullptr;
    bool closing = false;
    int updates = 0;
    int repaints = 0;
    std::vector<RECT> invalidated;
    std::string title;
    std::string frameSize;
    std::vector<std::string> displayCalls;

private:
    FakeFrames& m_frames;
    const CQ7DocManager& m_documents;
    CFGView m_view;
    CPageFrameRequest m_request;
};

class FakeFrames : public IPageFrameFactory {
public:
    explicit FakeFrames(const CQ7DocManager& documents) : m_documents(documents) {}

    IDesignView* CreateChildFrame(const CPageFrameRequest& request) override
    {
        // Recorded before the refusal check, so refused and failed requests are listed too.
        requests.push_back(request);
        if (refuse) return nullptr;
        auto view = std::make_unique<FakeDesignView>(*this, m_documents, request);
        if (!view->Create()) return nullptr;
        // Taken before the move, which empties the local pointer. The caller gets a non-owning
        // pointer, valid until Destroy erases the entry.
        FakeDesignView* raw = view.get();
        frames.emplace(raw, std::move(view));
        return raw;
    }
    // Creating a frame does not make it active; ActivateFrame does, or a test that sets the member
    // directly.
    IDesignView* GetActiveDesignView() const override { return active; }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override {}

    // The frame closes: the view's window destruction unregisters it first.
    void Destroy(FakeDesignView* view)
    {
        if (view->controller) view->controller->UnregisterView(view->PanelID(), view->PageID());
        // Read while the view still exists, because the erase below deletes it.
        destroyed.push_back(view->PageID());
        // Without this, GetActiveDesignView would hand out a pointer to a deleted view.
        if (active == view) active = nullptr;
        frames.erase(view);
    }
    // Matches the page ID alone, not the panel, so open views need distinct page IDs for a
    // definite answer. Null when nothing matches.
    FakeDesignView* Find(std::int32_t pageId) const
    {
        for (const auto& [raw, view] : frames)
            if (view->PageID() == pageId) return raw;
        return nullptr;
    }
    void ResetCounts()
    {
        for (auto& [raw, view] : frames) view->ResetCounts();
    }

    std::vector<CPageFrameRequest> requests;
    std::vector<std::int32_t> destroyed;
    // Owns the views; the key is the same pointer as the value, which lets Destroy find the entry
    // from a raw pointer.
    std::map<FakeDesignView*, std::unique_ptr<FakeDesignView>> frames;
    FakeDesignView* active = nullptr;
    bool refuse = false;
    int waitCursors = 0;

private:
    const CQ7DocManager& m_documents;
};

inline void FakeDesignView::ActivateFrame() { m_frames.active = this; }
// Deletes this object through the factory's map, so nothing may touch the view after the call
// returns.
inline void FakeDesignView::DestroyFrame() { m_frames.Destroy(this); }

class PageViewFixture : public ViewControllerFixture {
protected:
    // Opens the page (or popup page) through the view controller, as the
    // project tree does; its view or null.
    FakeDesignView* OpenView(std::int32_t panelId, std::int32_t pageId, const std::string& pageName = {})
    {
        VARIANT name = VARIANT::Bstr(pageName);
        // With no name given, the stored one is read from the document manager: property 543 for a
        // popup page, 517 for a page. The command below carries 517 in both cases.
        if (pageName.empty())
            manager.GetProperty(CTargID::IsPopupPageId(pageId) ? 543 : 517, &name, panelId, pageId, 0, 0, -1, 0);
        auto open = PanelTest::MakeCommand(CTargID::IsPopupPageId(pageId) ? CT_PopupPage : CT_Page, CA_Open, panelId,
                                           0, 0, 0, 517, name);
        if (CTargID::IsPopupPageId(pageId)) open->SetPopupPageID(pageId);
        else open->SetPageID(pageId);
        open->SetUndoable(VARIANT_FALSE);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. After a failure the lookup still runs.
        EXPECT_EQ(vc.ProcessCommand(open.get(), 2), S_OK);
        return frames.Find(pageId);
    }
    // The view's frame closes as the user closes it.
    void CloseViewOf(std::int32_t pageId)
    {
        // Does nothing when the page has no open view.
        if (FakeDesignView* view = frames.Find(pageId)) pvc.CloseViewFrame(view);
    }
    // A property set straight through the document manager (no hints).
    void Set(std::int32_t type, std::int32_t panelId, std::int32_t holderId, std::int32_t buttonId,
             std::int32_t propertyId, const VARIANT& value, std::int32_t state = 0)
    {
        CQ8Command c(CA_SetValue, type, VARIANT::I4(propertyId), value, panelId, holderId, buttonId, state, 0, 0, 0, 0,
                     0, 0, 0, 0);
        c.SetUndoable(VARIANT_FALSE);
        // A failure here returns from Set only; the calling test, or the loop in Place, carries
        // on.
        ASSERT_EQ(manager.Execute(&c), S_OK);
    }
    // Sends four separate commands, one per property. Left 10, top 20, width 100, height 50 writes
    // 778=10, 779=20, 780=100, 781=50: a size, not the right and bottom edges that Rect reads.
    void Place(std::int32_t panelId, std::int32_t holderId, std::int32_t buttonId, std::int16_t left,
               std::int16_t top, std::int16_t width, std::int16_t height)
    {
        const std::pair<std::int32_t, std::int16_t> values[] = {{778, left}, {779, top}, {780, width}, {781, height}};
        for (const auto& [property, value] : values)
            Set(CT_Button, panelId, holderId, buttonId, property, VARIANT::I2(value));
    }
    // A set-value command as a window builds it.
    static std::unique_ptr<CQ8Command> SetValue(std::int32_t type, std::int32_t panelId, std::int32_t holderId,
                                                std::int32_t buttonId, std::int32_t propertyId, const VARIANT& value,
                                                std::int32_t state = 0)
    {
        // Takes the same arguments as Set but only builds the command: it is not executed, its
        // undoable flag is left as constructed, and the caller owns it.
        return std::make_unique<CQ8Command>(CA_SetValue, type, VARIANT::I4(propertyId), value, panelId, holderId,
                                            buttonId, state, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    static CFGRect Rect(const CFGButton& b) { return CFGRect(b.left, b.top, b.right, b.bottom); }

    // The renderer's services as the program's start-up sets them up.
    CBorderCache borders;
    CFGCursorCache cursors;
    CFGSliderCache sliders;
    // Shares the three caches with the page view controller, so they are declared before both.
    CRenderServices renderServices{&manager, CRenderServices::Caches{&borders, &cursors, &sliders}};
    FakeFrames frames{manager};
    // Runs inside pvc's initializer and hands out plain pointers to fixture members, which
    // therefore have to be declared above pvc and outlive it.
    CPageViewController::Services Services()
    {
        CPageViewController::Services s;
        s.frames = &frames;
        s.preferences = &preferences;
        s.prompt = &prompt;
        s.host = &host;
        s.borderCache = &borders;
        s.cursorCache = &cursors;
        s.sliderCache = &sliders;
        return s;
    }
    // Declared last so that it is destroyed first, while the frames and caches it points to still
    // exist. Views left open die after it, which works because their destructor does not use the
    // controller pointer.
    CPageViewController pvc{&vc, Services()};
};

}  // namespace ViewTest
