// Page views for the benchmarks of the view controller and the page view
// controller: design views without a window (the page view and nothing
// else), the frames that make them, and a panel with one page of 500
// buttons in a 25 x 20 grid (the default 640 x 480 screen), opened through
// both controllers.
#pragma once

#include "BenchDocManager.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/IPageFrameFactory.h"
#include "ui/render/CRenderServices.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Lets both view controllers run on a real model without windows. CBenchPageScene fills a panel
// with buttons by commands; Open then sends an open command to the view controller, and the page
// view controller, which was given CBenchFrames as its frame factory, is asked for the resulting
// view. CBenchFrames owns each design view it makes until that view asks to be destroyed. The
// scene's members depend on one another by reference and pointer, so their order of declaration
// matters.
class CBenchFrames;

// A design view without a window: the page view and nothing else.
class CBenchDesignView : public IDesignView {
public:
    CBenchDesignView(CBenchFrames& frames, const CQ7DocManager& documents, const CPageFrameRequest& r)
        : m_frames(frames), m_documents(documents), m_view(r.panelId, r.pageId), m_request(r)
    {
    }
    // Kept apart from the constructor so that failure can be reported; CreateChildFrame then drops
    // the view and returns null.
    bool Create() { return m_view.Create(m_request.pageRect, 1.0) != 0; }
    CFGView& PageView() override { return m_view; }
    std::int32_t PanelID() const override { return m_request.panelId; }
    std::int32_t PageID() const override { return m_request.pageId; }
    void SetPageViewController(CPageViewController* c) override { m_controller = c; }
    void SetClosing() override { m_closing = true; }
    bool IsClosing() const override { return m_closing; }
    bool IsWindowEnabled() const override { return true; }
    void RepaintWindow() override {}
    void SetFrameTitle(const std::string&, const std::string&) override {}
    void SetFramePageSize(std::int32_t, std::int32_t) override {}
    void ActivateFrame() override {}
    void DestroyFrame() override;
    HRESULT ShowPopupPage(const CTargID& popup, const RECT& rect) override
    {
        return CPageViewLoader::ShowPopupPage(m_documents, m_view, popup, rect);
    }
    HRESULT ReloadButton(std::int32_t holder, std::int32_t button) override
    {
        return CPageViewLoader::ReloadButton(m_documents, m_view, holder, button);
    }
    HRESULT ChangeDisplayState(const std::vector<CTargID>&, std::int32_t, std::int32_t) override { return S_OK; }

private:
    CBenchFrames& m_frames;
    const CQ7DocManager& m_documents;
    CFGView m_view;
    // A copy, so the view does not depend on the caller's request staying alive.
    CPageFrameRequest m_request;
    CPageViewController* m_controller = nullptr;
    bool m_closing = false;
    friend class CBenchFrames;
};

class CBenchFrames : public IPageFrameFactory {
public:
    explicit CBenchFrames(const CQ7DocManager& documents) : m_documents(documents) {}
    IDesignView* CreateChildFrame(const CPageFrameRequest& request) override
    {
        auto view = std::make_unique<CBenchDesignView>(*this, m_documents, request);
        if (!view->Create()) return nullptr;
        CBenchDesignView* raw = view.get();
        // The view's own address is the key, taken before the move, so Destroy can find the owner
        // from a bare pointer.
        m_frames.emplace(raw, std::move(view));
        return raw;
    }
    IDesignView* GetActiveDesignView() const override { return nullptr; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void Destroy(CBenchDesignView* view)
    {
        // Unregistering comes before the erase: the ids are read from the view, and the controller
        // should not keep an entry for a view that is gone.
        if (view->m_controller) view->m_controller->UnregisterView(view->PanelID(), view->PageID());
        m_frames.erase(view);
    }

private:
    const CQ7DocManager& m_documents;
    std::map<CBenchDesignView*, std::unique_ptr<CBenchDesignView>> m_frames;
};

// Defined here because it needs the complete CBenchFrames. The call deletes this object, so
// nothing may touch the view after it.
inline void CBenchDesignView::DestroyFrame() { m_frames.Destroy(this); }

// A panel with one page of 500 buttons and both controllers over it; Open()
// opens the page's view. The renderer's services are set up for the scene's
// lifetime, as the program's start-up sets them up.
class CBenchPageScene {
public:
    // The 25 columns take 25 x 25 = 625 and the 20 rows 20 x 24 = 480, which fits a 640 x 480
    // page. The last button, i = 499, is in column 24, row 19, at 604, 460, and ends at 623, 478.
    static constexpr int kButtons = 500, kColumns = 25, kCellW = 25, kCellH = 24;

    // Members are initialised in the order of their declaration, so the frames and the caches
    // exist by the time Services collects their addresses for pvc.
    CBenchPageScene() : vc(&m), frames(m), pvc(&vc, Services(frames, caches))
    {
        m.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        m.GetPreferences().SetUndoStackSize(VARIANT::I4(20));
        CQ8Command created(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        vc.ProcessCommand(&created, CViewController::kModeNormal);
        panel = created.PanelID();
        // The page and the buttons go straight to the manager and not through the view controller,
        // which is used above for the panel alone.
        CQ8Command page(CA_Create, CT_Page, VARIANT::I4(517), VARIANT::Bstr("Main"), panel, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0);
        page.SetUndoable(VARIANT_FALSE);
        m.Execute(&page);
        pageId = page.PageID();
        VARIANT width, height;
        m.GetProperty(522, &width, panel, pageId, 0, 0, -1, 0);
        m.GetProperty(523, &height, panel, pageId, 0, 0, -1, 0);
        // Uses the size the model reports for the page and not a fixed one; the values are read as
        // 16-bit integers.
        pageRect = RECT{0, 0, width.iVal(), height.iVal()};
        for (int i = 0; i < kButtons; ++i) {
            CQ8Command b(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            b.SetUndoable(VARIANT_FALSE);
            m.Execute(&b);
            ids.push_back(b.ButtonID());
            // Button i = 26 is in column 1, row 1, and so at 29, 28. The size of 19 x 18 leaves a
            // gap of 6 to each neighbour.
            Set(CT_Button, b.ButtonID(), 778, (i % kColumns) * kCellW + 4);
            Set(CT_Button, b.ButtonID(), 779, (i / kColumns) * kCellH + 4);
            Set(CT_Button, b.ButtonID(), 780, kCellW - 6);
            Set(CT_Button, b.ButtonID(), 781, kCellH - 6);
        }
    }
    CBenchPageScene(const CBenchPageScene&) = delete;
    CBenchPageScene& operator=(const CBenchPageScene&) = delete;

    // A property of the page (button 0) or of one of its buttons, set in
    // the model alone.
    void Set(std::int32_t type, std::int32_t button, std::int32_t property, std::int32_t value)
    {
        // The value is narrowed to 16 bits, so keep it within -32768 to 32767. The result of the
        // command is not reported.
        CQ8Command c(CA_SetValue, type, VARIANT::I4(property), VARIANT::I2(static_cast<std::int16_t>(value)), panel,
                     pageId, button, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        c.SetUndoable(VARIANT_FALSE);
        m.Execute(&c);
    }
    // Opens the page's view through both controllers; its page view, null
    // when none opened.
    CFGView* Open()
    {
        CQ8Command c(CA_Open, CT_Page, VARIANT::I4(517), VARIANT::Bstr("Main"), panel, pageId, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0);
        c.SetUndoable(VARIANT_FALSE);
        vc.ProcessCommand(&c, CViewController::kModeNormal);
        // The view belongs to its design view in frames; do not delete it, and do not use it after
        // that frame is destroyed.
        return pvc.GetView(panel, pageId);
    }

    CBenchDocManager bench;
    // Bound to the manager that bench owns, so bench has to stay the first member. Destruction
    // runs in reverse: pvc goes before the frames, and the renderer's services before the caches
    // and the manager.
    CQ7DocManager& m = *bench.manager;
    CBorderCache borders;
    CFGCursorCache cursors;
    CFGSliderCache sliders;
    CRenderServices::Caches caches{&borders, &cursors, &sliders};
    CRenderServices render{&m, caches};
    CViewController vc;
    CBenchFrames frames;
    CPageViewController pvc;
    std::int32_t panel = 0;
    std::int32_t pageId = 0;
    RECT pageRect{};
    std::vector<std::int32_t> ids;

private:
    // Static because it runs while the scene is still being constructed; it works from its
    // arguments alone.
    static CPageViewController::Services Services(CBenchFrames& frames, const CRenderServices::Caches& caches)
    {
        CPageViewController::Services services;
        services.frames = &frames;
        services.borderCache = caches.borders;
        services.cursorCache = caches.cursors;
        services.sliderCache = caches.sliders;
        return services;
    }
};
