// Printing a 200-page project to PDF, per sheet, against rendering the same
// pages with the page view into QImages alone (offscreen, interleaved;
// goal: at most 1.3 times): the printing path adds little to the renderer.
// The time is the one the user waits, by the wall clock: printing paints
// each sheet into the PDF on a thread of its own while the next page
// renders. The processor time of both sides is printed beside it.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"

#include "app/CPrinting.h"
#include "bench/BenchProgram.h"
#include "bench/BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "ui/pageview/CQImageDevice.h"
#include "support-libs/fggraphics/CFGSliderCache.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"

#include <QBuffer>
#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kPages = 200;
constexpr int kButtonsPerPage = 20;
constexpr int kRounds = 5;


// The program with a new project of 200 pages of 20 buttons each.
struct Scene {
    CBenchProgram program{"Printing"};
    CQ7DocManager& m = *program.App().GetDocManager();
    CViewController& vc = *program.App().GetViewController();
    CBorderCache& borders = *program.App().GetBorderCache();
    std::int32_t panel = 0;
    std::vector<std::int32_t> pages;

    void Run(CQ8Command&& c) { vc.ProcessCommand(&c, CViewController::kModeNormal); }
    void Set(std::int32_t page, std::int32_t button, std::int32_t property, std::int32_t value)
    {
        Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property), VARIANT::I2(static_cast<std::int16_t>(value)),
                       panel, page, button, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }
    Scene()
    {
        if (!program.Started()) std::abort();
        panel = vc.GetOpenPanelIDs().front();
        pages.push_back(vc.GetIndicated(0).PageID());
        for (int p = 1; p < kPages; ++p) {
            CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName),
                            VARIANT::Bstr("Page " + std::to_string(p + 1)), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            vc.ProcessCommand(&page, CViewController::kModeNormal);
            pages.push_back(page.PageID());
        }
        for (const std::int32_t page : pages)
            for (int b = 0; b < kButtonsPerPage; ++b) {
                CQ8Command button(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, page, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0);
                vc.ProcessCommand(&button, CViewController::kModeNormal);
                Set(page, button.ButtonID(), kPropButtonLeft, (b % 5) * 120 + 10);
                Set(page, button.ButtonID(), kPropButtonTop, (b / 5) * 100 + 10);
                Set(page, button.ButtonID(), kPropButtonWidth, 100);
                Set(page, button.ButtonID(), kPropButtonHeight, 80);
            }
        vc.SetSingleSelection(CTargID(panel, pages.front(), 0));
    }
};

std::unique_ptr<Scene> g_scene;
std::unique_ptr<CPrinting> g_printing;

// Each side's time per sheet by the wall clock, and by the processor
// time of the whole process (its threads together), one per pass.
struct Times {
    std::vector<double> wall, cpu;
};
Times g_print, g_render;

template <typename Work>
double Measure(Times& times, Work&& work)
{
    const auto wall = std::chrono::steady_clock::now();
    const auto cpu = CBenchProcessClock::now();
    work();
    times.cpu.push_back(std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - cpu).count() / kPages);
    times.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count() /
                         kPages);
    return times.wall.back();
}

// The job as File > Print runs it: every page renders while the sheet before
// is painted into the PDF on the job's painting thread.
double PrintAll()
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    const double t = Measure(g_print, [&] {
        if (!g_printing->Prepare() || g_printing->SheetCount() < kPages) std::abort();
        if (!g_printing->PrintSheets(writer, 1, g_printing->SheetCount(), nullptr)) std::abort();
        g_printing->EndPrinting();
    });
    return t;
}

double RenderAll()
{
    std::int64_t sum = 0;
    const double t = Measure(g_render, [&] {
        for (const std::int32_t page : g_scene->pages) {
            CFGView view(g_scene->panel, page);
            VARIANT w, h;
            g_scene->m.GetProperty(kPropPageWidth, &w, g_scene->panel, page, 0, 0, -1, 0);
            g_scene->m.GetProperty(kPropPageHeight, &h, g_scene->panel, page, 0, 0, -1, 0);
            if (view.Create(RECT{0, 0, w.iVal(), h.iVal()}, 1.0) == 0) std::abort();
            view.SetBorderCache(&g_scene->borders);
            view.SetReadOnly(1);
            auto tree = CPageViewLoader::WritePage(g_scene->m, g_scene->panel, page);
            view.LoadPage(tree.get());
            VARIANT ids;
            g_scene->m.GetButtonIdArray(g_scene->panel, page, &ids);
            for (std::size_t i = 0; ids.IsArray() && i < ids.parray()->ElementCount(); ++i) {
                VARIANT id = ids.parray()->At(i);
                if (VariantChangeType(&id, &id, 0, VT_I4) != S_OK) continue;
                auto button = CPageViewLoader::WriteButton(g_scene->m, g_scene->panel, page, id.lVal());
                if (button) view.AddButton(button.get(), id.lVal(), 1);
            }
            view.RedrawAll();
            QImage image(view.SurfaceWidth(), view.SurfaceHeight(), QImage::Format_RGB888);
            CQImageDevice device(image);
            view.OnPaint(&device);
            sum += image.pixel(1, 1);
        }
    });
    benchmark::DoNotOptimize(sum);
    return t;
}

void BM_PrintSheet(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PrintAll());
}
void BM_RenderPageIntoImage(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(RenderAll());
}
BENCHMARK(BM_PrintSheet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenderPageIntoImage)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    g_scene = std::make_unique<Scene>();
    g_printing.reset(g_scene->program.App().GetPrinting());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The passes so far were the warm-up; Run() adds one more of each side.
    g_print = {};
    g_render = {};
    CBenchRounds rounds;
    const std::size_t ours = rounds.AddSide("print to PDF, per sheet (ms)", PrintAll);
    const std::size_t peer = rounds.AddSide("page view into QImage, per page (ms)", RenderAll);
    rounds.Run(kRounds);
    std::printf("A %d-page project of %d buttons a page; medians of %d rounds, by the wall clock:\n", kPages,
                kButtonsPerPage, kRounds);
    rounds.PrintSide(ours, "ms");
    rounds.PrintSide(peer, "ms");
    rounds.PrintRatioAtMost(ours, peer, 1.3);
    // The same passes by processor time (the printing thread's work counts
    // in full here, though it runs beside the rendering), and the printing's
    // wall clock against the page view's processor time alone (which leaves
    // out any wait of the page view for a processor). Each side's first
    // figure is the pass before the rounds.
    std::vector<double> cpuRatios, strictRatios, printCpu, renderCpu;
    for (std::size_t i = 1; i < g_print.cpu.size() && i < g_render.cpu.size(); ++i) {
        cpuRatios.push_back(g_print.cpu[i] / g_render.cpu[i]);
        strictRatios.push_back(g_print.wall[i] / g_render.cpu[i]);
        printCpu.push_back(g_print.cpu[i]);
        renderCpu.push_back(g_render.cpu[i]);
    }
    const auto cpu = CBenchRounds::SpreadOf(cpuRatios), strict = CBenchRounds::SpreadOf(strictRatios);
    std::printf("  by processor time (all threads): print %.3f ms a sheet, page view %.3f ms a page, ratio %.2f "
                "(%.2f..%.2f)\n",
                CBenchRounds::SpreadOf(printCpu).median, CBenchRounds::SpreadOf(renderCpu).median, cpu.median, cpu.low,
                cpu.high);
    std::printf("  print by the wall clock / page view by its processor time: ratio %.2f (%.2f..%.2f)\n",
                strict.median, strict.low, strict.high);
    (void)g_printing.release();  // the program's own
    g_scene.reset();
    benchmark::Shutdown();
    return 0;
}
