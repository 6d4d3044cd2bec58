// The page view controller on a page of 500 buttons, each ratio from
// interleaved rounds (BenchRounds.h):
//   - moving all 500 buttons (one composite of 500 set-values) through
//     CViewController::ProcessCommand, the open view updated in place and
//     redrawn once, against CQ7DocManager::Execute of the same composite
//     plus one full render of the page (goal <= 1.5);
//   - opening a view of the page through the view controller and the page
//     view controller, against writing the page and button items from the
//     document manager and rendering them into a page view directly
//     (goal <= 1.3).
#include "BenchDocManager.h"
#include "BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IDesignView.h"
#include "ui/viewctl/IPageFrameFactory.h"
#include "ui/render/CRenderServices.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// The buttons fill a 640 x 480 page (the default screen) in a 25 x 20 grid.
constexpr int kButtons = 500, kColumns = 25, kCellW = 25, kCellH = 24;

class BenchFrames;

// A design view without a window: the page view and nothing else.
class BenchDesignView : public IDesignView {
public:
    BenchDesignView(BenchFrames& frames, const CQ7DocManager& documents, const CPageFrameRequest& r)
        : m_frames(frames), m_documents(documents), m_view(r.panelId, r.pageId), m_request(r)
    {
    }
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
    BenchFrames& m_frames;
    const CQ7DocManager& m_documents;
    CFGView m_view;
    CPageFrameRequest m_request;
    CPageViewController* m_controller = nullptr;
    bool m_closing = false;
    friend class BenchFrames;
};

class BenchFrames : public IPageFrameFactory {
public:
    explicit BenchFrames(const CQ7DocManager& documents) : m_documents(documents) {}
    IDesignView* CreateChildFrame(const CPageFrameRequest& request) override
    {
        auto view = std::make_unique<BenchDesignView>(*this, m_documents, request);
        if (!view->Create()) return nullptr;
        BenchDesignView* raw = view.get();
        m_frames.emplace(raw, std::move(view));
        return raw;
    }
    IDesignView* GetActiveDesignView() const override { return nullptr; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void Destroy(BenchDesignView* view)
    {
        if (view->m_controller) view->m_controller->UnregisterView(view->PanelID(), view->PageID());
        m_frames.erase(view);
    }

private:
    const CQ7DocManager& m_documents;
    std::map<BenchDesignView*, std::unique_ptr<BenchDesignView>> m_frames;
};

void BenchDesignView::DestroyFrame() { m_frames.Destroy(this); }

double Millis(CBenchThreadClock::time_point t0) { return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count(); }

void Set(CQ7DocManager& m, std::int32_t type, std::int32_t panel, std::int32_t holder, std::int32_t button,
         std::int32_t property, std::int32_t value)
{
    CQ8Command c(CA_SetValue, type, VARIANT::I4(property), VARIANT::I2(static_cast<std::int16_t>(value)), panel, holder,
                 button, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    c.SetUndoable(VARIANT_FALSE);
    m.Execute(&c);
}

CBenchRounds::Spread g_move[3], g_open[3];

void BM_PageViewController(benchmark::State& state)
{
    CBenchDocManager bench;
    CQ7DocManager& m = *bench.manager;
    m.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
    m.GetPreferences().SetUndoStackSize(VARIANT::I4(20));
    // The renderer's services as the program's start-up sets them up.
    CBorderCache borders;
    CFGCursorCache cursors;
    CFGSliderCache sliders;
    CRenderServices render(&m, CRenderServices::Caches{&borders, &cursors, &sliders});
    CViewController vc(&m);
    BenchFrames frames(m);
    CPageViewController::Services services;
    services.frames = &frames;
    services.borderCache = &borders;
    services.cursorCache = &cursors;
    services.sliderCache = &sliders;
    CPageViewController pvc(&vc, services);
    CQ8Command created(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    vc.ProcessCommand(&created, CViewController::kModeNormal);
    const std::int32_t panel = created.PanelID();
    CQ8Command page(CA_Create, CT_Page, VARIANT::I4(517), VARIANT::Bstr("Main"), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0);
    page.SetUndoable(VARIANT_FALSE);
    m.Execute(&page);
    const std::int32_t pageId = page.PageID();
    VARIANT width, height;
    m.GetProperty(522, &width, panel, pageId, 0, 0, -1, 0);
    m.GetProperty(523, &height, panel, pageId, 0, 0, -1, 0);
    const RECT pageRect{0, 0, width.iVal(), height.iVal()};
    std::vector<std::int32_t> ids;
    for (int i = 0; i < kButtons; ++i) {
        CQ8Command b(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        b.SetUndoable(VARIANT_FALSE);
        m.Execute(&b);
        ids.push_back(b.ButtonID());
        Set(m, CT_Button, panel, pageId, b.ButtonID(), 778, (i % kColumns) * kCellW + 4);
        Set(m, CT_Button, panel, pageId, b.ButtonID(), 779, (i / kColumns) * kCellH + 4);
        Set(m, CT_Button, panel, pageId, b.ButtonID(), 780, kCellW - 6);
        Set(m, CT_Button, panel, pageId, b.ButtonID(), 781, kCellH - 6);
    }

    const auto open = [&] {
        CQ8Command c(CA_Open, CT_Page, VARIANT::I4(517), VARIANT::Bstr("Main"), panel, pageId, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0);
        c.SetUndoable(VARIANT_FALSE);
        vc.ProcessCommand(&c, CViewController::kModeNormal);
    };
    open();
    CFGView* view = pvc.GetView(panel, pageId);
    if (!view) {
        state.SkipWithError("no view opened");
        ResetRenderDocManager();
        return;
    }
    int flip = 0;
    const auto composite = [&] {
        const int dx = (flip++ % 2) ? 1 : 0;
        std::unique_ptr<CQ8Command> root;
        for (int i = 0; i < kButtons; ++i) {
            auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(778),
                                                  VARIANT::I2(static_cast<std::int16_t>((i % kColumns) * kCellW + 4 + dx)),
                                                  panel, pageId, ids[i], 0, 0, 0, 0, 0, 0, 0, 0, 0);
            if (!root) root = std::move(c);
            else root->AddSubCommand(std::move(c));
        }
        return root;
    };
    for (auto _ : state) {
        auto c = composite();
        vc.ProcessCommand(c.get(), CViewController::kModeNormal);
    }
    // The view follows the model: every button moved.
    for (int i = 0; i < kButtons; ++i) {
        VARIANT left;
        m.GetProperty(778, &left, panel, pageId, ids[i], 0, -1, 0);
        CFGButton* shown = view->FindButton(ids[i]);
        if (!shown || shown->left != left.iVal() || left.iVal() != (i % kColumns) * kCellW + 4 + (flip + 1) % 2) {
            state.SkipWithError("the view did not follow the moves");
            ResetRenderDocManager();
            return;
        }
    }

    CBenchRounds moves;
    const std::size_t viaController = moves.AddSide("ProcessCommand, view updated", [&] {
        auto c = composite();
        const auto t0 = CBenchThreadClock::now();
        vc.ProcessCommand(c.get(), CViewController::kModeNormal);
        return Millis(t0);
    });
    const std::size_t direct = moves.AddSide("Execute + full render", [&] {
        auto c = composite();
        const auto t0 = CBenchThreadClock::now();
        m.Execute(c.get());
        m.ReleaseSideCommand();
        view->RedrawAll();
        return Millis(t0);
    });
    moves.Run(9);
    g_move[0] = moves.Of(viaController);
    g_move[1] = moves.Of(direct);
    g_move[2] = moves.Ratio(viaController, direct);

    CBenchRounds opens;
    const std::size_t viaViews = opens.AddSide("open through the controllers", [&] {
        if (IDesignView* shown = pvc.GetDesignView(panel, pageId)) pvc.CloseViewFrame(shown);
        const auto t0 = CBenchThreadClock::now();
        open();
        return Millis(t0);
    });
    const std::size_t directOpen = opens.AddSide("write items + render", [&] {
        const auto t0 = CBenchThreadClock::now();
        CFGView fresh(panel, pageId);
        fresh.SetPanelAccess(pvc.GetPanelAccess(panel));
        fresh.Create(pageRect, 1.0);
        if (auto tree = CPageViewLoader::WritePage(m, panel, pageId)) fresh.LoadPage(tree.get());
        for (std::int32_t id : ids)
            if (auto item = CPageViewLoader::WriteButton(m, panel, pageId, id)) fresh.AddButton(item.get(), id, 1);
        fresh.RedrawAll();
        return Millis(t0);
    });
    opens.Run(9);
    g_open[0] = opens.Of(viaViews);
    g_open[1] = opens.Of(directOpen);
    g_open[2] = opens.Ratio(viaViews, directOpen);
    ResetRenderDocManager();
}

}  // namespace

BENCHMARK(BM_PageViewController)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    const auto print = [](const char* title, const CBenchRounds::Spread* s, const char* a, const char* b,
                          double goal) {
        std::printf("\n%s; median ms of 9 interleaved rounds (low..high)\n", title);
        std::printf("  %-32s %9.3f ms (%.3f..%.3f)\n", a, s[0].median, s[0].low, s[0].high);
        std::printf("  %-32s %9.3f ms (%.3f..%.3f)\n", b, s[1].median, s[1].low, s[1].high);
        std::printf("  ratio %.2f (%.2f..%.2f), goal <= %.1f: %s\n", s[2].median, s[2].low, s[2].high, goal,
                    s[2].median <= goal ? "met" : "MISSED");
    };
    if (g_move[2].median > 0)
        print("Moving 500 buttons on an open page", g_move, "ProcessCommand, view updated", "Execute + full render",
              1.5);
    if (g_open[2].median > 0)
        print("Opening a 500-button page view", g_open, "open through the controllers", "write items + render", 1.3);
    return 0;
}
