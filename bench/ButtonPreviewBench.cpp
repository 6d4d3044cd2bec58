// The button preview and the positioning view, offscreen in the program:
//  - a 256-state button of 400 x 300: loading it into the preview until the
//    worker has every frame in the cache, against loading the same button
//    into a CFGButton and drawing each state into a surface and copying its
//    pixels out in a loop (interleaved rounds; goal: at most 1.2 times);
//  - the positioning view of a button that fills a 1920 x 1080 page (its
//    view three times that, 5760 x 3240): one redraw after a drag, against
//    QPainter filling a QImage of the view's size and drawing a picture of
//    the button's size into it (goal: at most 1.5 times); and the peak
//    memory of each, every side measured in a process of its own.
// Before Qt: the panel's id tables have a member Qt's keywords would take.
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "bench/BenchMemory.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGSurface.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"
#include "ui/viewctl/positioning/CPositioningMgr.h"
#include "ui/viewctl/positioning/CPositioningView.h"
#include "ui/viewctl/preview/CButtonPreviewCtrl.h"
#include "ui/viewctl/preview/IButtonPreviewHost.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kStates = 256, kWidth = 400, kHeight = 300, kRounds = 7;
constexpr std::int16_t kPageWidth = 1920, kPageHeight = 1080;

CBenchProgram* g_program = nullptr;
std::int32_t g_panel = 0, g_page = 0, g_button = 0;

CViewController* Views() { return g_program->App().GetViewController(); }

bool Run(CQ8Command&& command)
{
    command.SetUndoable(VARIANT_FALSE);
    return Views()->ProcessCommand(&command, CViewController::kModeNormal) == S_OK;
}

std::int32_t MakeButton(std::int16_t type, std::int16_t width, std::int16_t height, int states)
{
    CQ8Command create(CA_Create, CT_Button, VARIANT(), VARIANT(), g_panel, g_page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (Views()->ProcessCommand(&create, CViewController::kModeNormal) != S_OK) return 0;
    const std::int32_t b = create.ButtonID();
    const auto set = [&](std::int32_t property, const VARIANT& value) {
        return Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), value, g_panel, g_page, b, 0, 0, 0, 0, 0,
                              0, 0, 0, 0));
    };
    if (!set(kPropButtonType, VARIANT::I2(type)) || !set(kPropButtonWidth, VARIANT::I2(width)) ||
        !set(kPropButtonHeight, VARIANT::I2(height)))
        return 0;
    std::unique_ptr<CQ8Command> root;
    for (int s = 3; s <= states; ++s) {
        auto c = std::make_unique<CQ8Command>(CA_Create, CT_State, VARIANT::I4(kPropStateNumber), VARIANT::I4(0),
                                              g_panel, g_page, b, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (!root) root = std::move(c);
        else root->AddSubCommand(std::move(c));
    }
    if (root && !Run(std::move(*root))) return 0;
    for (int s = 1; s <= states; ++s)
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateText), VARIANT::Bstr("State " + std::to_string(s)),
                       g_panel, g_page, b, s, 0, 0, 0, 0, 0, 0, 0, 0));
    return b;
}

// A window of 800 x 600 whose delayed start fires at once: the figure is
// the rendering, not the wait.
class BenchHost : public IButtonPreviewHost {
public:
    void PostPreviewMessage(std::uint32_t, std::int32_t) override {}
    void RequestRepaint() override {}
    void SetStartTimer(std::int32_t) override { startWanted = true; }
    void KillStartTimer() override {}
    void GetClientSize(std::int32_t* w, std::int32_t* h) const override
    {
        *w = 800;
        *h = 600;
    }
    void SetScrollExtent(std::int32_t, std::int32_t) override {}
    bool startWanted = false;
};

// The pane's control lives as long as its window and previews one button
// after another; between two rounds it shows the page, as when the designer
// clicks beside the button and back on it.
std::unique_ptr<BenchHost> g_host;
std::unique_ptr<CButtonPreviewCtrl> g_preview;

std::unique_ptr<CButtonPreviewCtrl> MakePreview(BenchHost* host)
{
    CRavlin5& app = g_program->App();
    CButtonPreviewCtrl::Services services;
    services.docManager = app.GetDocManager();
    services.pageViews = app.GetPageViewController();
    services.borderCache = app.GetBorderCache();
    services.runTimers = false;
    auto preview = std::make_unique<CButtonPreviewCtrl>(services, host);
    preview->SetZoom(4, 100);
    return preview;
}

double LoadAllFrames(CButtonPreviewCtrl& preview, BenchHost& host)
{
    if (preview.LoadButton(g_panel, g_page, 0) != S_FALSE) std::abort();
    host.startWanted = false;
    // Processor time of the whole process: the worker's rendering, the
    // cache and the hand-over, not the time the low-priority worker waits
    // for a processor on a shared machine.
    const auto start = CBenchProcessClock::now();
    if (preview.LoadButton(g_panel, g_page, g_button) != S_OK) std::abort();
    if (host.startWanted) preview.OnStartTimer();
    while (preview.FramesRendered() < kStates) QThread::usleep(500);
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

double ThroughThePreview() { return LoadAllFrames(*g_preview, *g_host); }

// The first button a new pane shows: its frame memory is fresh.
double ThroughANewPreview()
{
    BenchHost host;
    std::unique_ptr<CButtonPreviewCtrl> preview = MakePreview(&host);
    return LoadAllFrames(*preview, host);
}

double DrawnDirectly()
{
    CRavlin5& app = g_program->App();
    const auto start = CBenchProcessClock::now();
    CQ7DocManager& dm = *app.GetDocManager();
    CFGButton renderer(g_panel, g_page, g_button, nullptr);
    renderer.SetPanelAccess(app.GetPageViewController()->GetPanelAccess(g_panel));
    renderer.SetBorderCache(app.GetBorderCache());
    auto tree = CPageViewLoader::WriteButtonData(dm, g_panel, g_page, g_button);
    for (int s = 1; s <= kStates; ++s) {
        HRESULT hr = S_OK;
        tree->AddChild(CPageViewLoader::WriteState(dm, g_panel, g_page, g_button, s, &hr).release());
    }
    renderer.LoadFromDataModel(tree.get());
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    kit.SetDepth(24);
    const std::int32_t handle = kit.AllocSurface(kWidth, kHeight);
    kit.SelectSurface(handle);
    CFGSurface* surface = kit.GetSurface(handle);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int s = 1; s <= kStates; ++s) {
        for (int y = 0; y < kHeight; ++y) std::memset(surface->PixelAt(0, y), 0xFF, kWidth * 3);
        renderer.SetDisplayState(s);
        renderer.DrawAt(CFGRect::FromSize(0, 0, kWidth, kHeight), 0);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(frame.data() + static_cast<std::size_t>(y) * kWidth * 3, surface->PixelAt(0, y), kWidth * 3);
        benchmark::DoNotOptimize(frame.data());
    }
    kit.ReleaseSelection();
    kit.FreeSurface(handle);
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

// The positioning view with its drag and its peer's picture.
struct PositioningCase {
    std::unique_ptr<CPositioningMgr> manager;
    std::unique_ptr<CPositioningView> view;
    QImage buttonPicture;
    int dx = 1;
};
PositioningCase g_pageView;

double RedrawAfterDrag(PositioningCase& c)
{
    const auto start = CBenchProcessClock::now();
    const CPositioningView::Frame* text = c.view->FindFrame(CPositioningView::kText);
    c.view->MoveByUser(CPositioningView::kText, text->left + c.dx, text->top);
    c.dx = -c.dx;
    const std::vector<std::uint8_t>& pixels = c.view->Render();
    benchmark::DoNotOptimize(pixels.data());
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

// The page colour over the whole surface, then the button's picture.
void FillAndBlit(QImage& surface, const PositioningCase& c)
{
    QPainter p(&surface);
    p.fillRect(surface.rect(), QColor(0xDD, 0xDD, 0xDD));
    p.drawImage(c.view->OriginX(), c.view->OriginY(), c.buttonPicture);
    p.end();
    benchmark::DoNotOptimize(surface.constBits());
}

double QPainterFillAndBlit(const PositioningCase& c)
{
    const auto start = CBenchProcessClock::now();
    QImage surface(c.view->ViewWidth(), c.view->ViewHeight(), QImage::Format_RGB888);
    FillAndBlit(surface, c);
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

// The same with a surface kept from one redraw to the next, as the view
// keeps its pixels (shown beside the goal's figure).
double QPainterFillAndBlitKept(const PositioningCase& c)
{
    static QImage surface;
    if (surface.width() != c.view->ViewWidth() || surface.height() != c.view->ViewHeight())
        surface = QImage(c.view->ViewWidth(), c.view->ViewHeight(), QImage::Format_RGB888);
    const auto start = CBenchProcessClock::now();
    FillAndBlit(surface, c);
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - start).count();
}

// Opens the positioning view on the selected target's first state.
bool OpenPositioning(const CTargID& target, PositioningCase* c)
{
    Views()->SetSelectionSource(0);
    Views()->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {target}, 0, 0);
    CRavlin5& app = g_program->App();
    CPositioningMgr::Services services{Views(), app.GetDocManager(), app.GetPageViewController(), nullptr};
    c->manager = std::make_unique<CPositioningMgr>(services, 1);
    if (c->manager->GetStateCount() < 1) return false;
    CPositioningView::Services view{app.GetDocManager(), c->manager->PanelAccess(), app.GetBorderCache(),
                                    c->manager->ProjectFolder()};
    c->view = std::make_unique<CPositioningView>(view, nullptr);
    if (c->view->LoadContent(c->manager->GetState(0)) != S_OK ||
        c->view->FindFrame(CPositioningView::kText) == nullptr)
        return false;
    c->view->Render();
    c->buttonPicture = QImage(c->view->ViewWidth() / 3, c->view->ViewHeight() / 3, QImage::Format_RGB888);
    c->buttonPicture.fill(QColor(0x20, 0x40, 0x60));
    return true;
}

// The panel type the bench opens has no 1920 x 1080 entry: the page's own
// size (and its file entry's) is set in the model.
bool MakeFullPage()
{
    IDocumentPanel* document = nullptr;
    g_program->App().GetDocManager()->FindPanel(g_panel, &document);
    auto* panel = dynamic_cast<CQ7Panel*>(document);
    CQ7Page* page = nullptr;
    CPageFileList* entry = nullptr;
    if (panel == nullptr || panel->GetPage(g_page, &page) != S_OK || page == nullptr ||
        panel->GetPageFileEntry(g_page, &entry) != S_OK || entry == nullptr)
        return false;
    for (CQ7DMBase* sized : {static_cast<CQ7DMBase*>(page), static_cast<CQ7DMBase*>(entry)}) {
        sized->SetBoundWidth(kPageWidth);
        sized->SetBoundHeight(kPageHeight);
        sized->SetWidth(VARIANT::I2(kPageWidth));
        sized->SetHeight(VARIANT::I2(kPageHeight));
    }
    return true;
}

std::int32_t g_fullButton = 0;

bool Prepare()
{
    g_panel = Views()->GetOpenPanelIDs().front();
    g_page = Views()->GetIndicated(0).PageID();
    if (!MakeFullPage()) return false;
    g_button = MakeButton(1, kWidth, kHeight, kStates);
    if (g_button == 0) return false;
    // A button over the whole page, with a text to drag.
    g_fullButton = MakeButton(1, kPageWidth, kPageHeight, 1);
    if (g_fullButton == 0) return false;
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateText), VARIANT::Bstr("Lobby"), g_panel, g_page,
                   g_fullButton, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    return true;
}

bool OpenFullPageButton() { return OpenPositioning(CTargID(g_panel, g_page, g_fullButton), &g_pageView); }

// Peak memory, each side alone in a process of its own: the program's
// start, the scene, then the side (its peak in kilobytes above what the
// process holds before it).
int MeasureMemory(const std::string& side)
{
    ResetPeak();
    const long before = StatusKilobytes("VmRSS");
    if (side == "view") {
        const bool opened = OpenFullPageButton();
        if (opened) RedrawAfterDrag(g_pageView);
        g_pageView = PositioningCase();
        if (!opened) return 1;
    } else {
        // The peer's picture of the button and its surface.
        QImage picture(kPageWidth, kPageHeight, QImage::Format_RGB888);
        picture.fill(QColor(0x20, 0x40, 0x60));
        QImage surface(3 * kPageWidth, 3 * kPageHeight, QImage::Format_RGB888);
        QPainter p(&surface);
        p.fillRect(surface.rect(), QColor(0xDD, 0xDD, 0xDD));
        p.drawImage(kPageWidth, kPageHeight, picture);
        p.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
    std::printf("%ld\n", StatusKilobytes("VmHWM") - before);
    return 0;
}

long MemoryOf(const char* self, const char* side)
{
    const std::string command = std::string("'") + self + "' --positioning-memory=" + side + " 2>/dev/null";
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) return -1;
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, child) != nullptr) std::sscanf(line, "%ld", &kb);
    return ::pclose(child) == 0 ? kb : -1;
}

void BM_PreviewAllFrames(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(ThroughThePreview() / 1000.0);
}
BENCHMARK(BM_PreviewAllFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    CBenchProgram program("Preview");
    if (!program.Started()) return 1;
    g_program = &program;
    if (!Prepare()) {
        std::fprintf(stderr, "the buttons could not be made\n");
        return 1;
    }
    for (int a = 1; a < argc; ++a)
        if (std::strncmp(argv[a], "--positioning-memory=", 21) == 0) return MeasureMemory(argv[a] + 21);
    if (!OpenFullPageButton()) {
        std::fprintf(stderr, "the positioning view could not be opened\n");
        return 1;
    }
    g_host = std::make_unique<BenchHost>();
    g_preview = MakePreview(g_host.get());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds preview;
    const std::size_t worker = preview.AddSide("preview, all 256 frames", ThroughThePreview);
    const std::size_t direct = preview.AddSide("CFGButton loop, 256 states", DrawnDirectly);
    const std::size_t fresh = preview.AddSide("new preview's first button, all 256 frames", ThroughANewPreview);
    preview.Run(kRounds);
    preview.PrintSide(worker, "ms");
    preview.PrintSide(direct, "ms");
    preview.PrintSide(fresh, "ms");
    preview.PrintRatioAtMost(worker, direct, 1.2);
    std::printf("(a new preview's first button, fresh frame memory: ratio %.2f)\n",
                preview.Ratio(fresh, direct).median);

    CBenchRounds positioning;
    const std::size_t redraw =
        positioning.AddSide("positioning redraw after a drag", [] { return RedrawAfterDrag(g_pageView); });
    const std::size_t painter =
        positioning.AddSide("QPainter fill and blit", [] { return QPainterFillAndBlit(g_pageView); });
    const std::size_t kept = positioning.AddSide("QPainter fill and blit, surface kept",
                                                 [] { return QPainterFillAndBlitKept(g_pageView); });
    positioning.Run(kRounds);
    positioning.PrintSide(redraw, "ms");
    positioning.PrintSide(painter, "ms");
    positioning.PrintSide(kept, "ms");
    std::printf("positioning view %d x %d of a %d x %d button\n", g_pageView.view->ViewWidth(),
                g_pageView.view->ViewHeight(), kPageWidth, kPageHeight);
    positioning.PrintRatioAtMost(redraw, painter, 1.5);
    std::printf("(against QPainter with its surface kept: ratio %.2f)\n", positioning.Ratio(redraw, kept).median);
    std::fflush(stdout);
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) > 0) {
        const long viewKb = MemoryOf(self, "view"), painterKb = MemoryOf(self, "painter");
        std::printf("peak memory: positioning view %.1f MB, QPainter fill and blit %.1f MB: ratio %.2f (goal <= 1.5): %s\n",
                    viewKb / 1024.0, painterKb / 1024.0, painterKb > 0 ? double(viewKb) / painterKb : 0.0,
                    viewKb > 0 && painterKb > 0 && viewKb <= 1.5 * painterKb ? "met" : "missed");
    }
    g_pageView = PositioningCase();
    g_preview.reset();
    g_host.reset();
    return 0;
}
