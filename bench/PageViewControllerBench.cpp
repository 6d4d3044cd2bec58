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
#include "BenchPageViews.h"
#include "BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/CFGButton.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Taken from the scene because the check after the loop works out each button's expected left from
// the same columns and cell width that the composite uses.
constexpr int kButtons = CBenchPageScene::kButtons, kColumns = CBenchPageScene::kColumns,
              kCellW = CBenchPageScene::kCellW;

double Millis(CBenchThreadClock::time_point t0) { return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count(); }

// Index 0 holds the controller's side, 1 the direct side and 2 their ratio. main prints a group
// when the median of its ratio is above zero, so a run that ended early or was filtered out prints
// no table.
CBenchRounds::Spread g_move[3], g_open[3];

void BM_PageViewController(benchmark::State& state)
{
    CBenchPageScene scene;
    CQ7DocManager& m = scene.m;
    CViewController& vc = scene.vc;
    CPageViewController& pvc = scene.pvc;
    const std::int32_t panel = scene.panel, pageId = scene.pageId;
    const RECT pageRect = scene.pageRect;
    const std::vector<std::int32_t>& ids = scene.ids;
    const auto open = [&] { scene.Open(); };
    CFGView* view = scene.Open();
    if (!view) {
        state.SkipWithError("no view opened");
        return;
    }
    int flip = 0;
    const auto composite = [&] {
        // flip counts the composites, whichever side asks for one, so the offsets run 0, 1, 0, 1.
        // Neither side undoes its moves; each composite after the first therefore shifts the
        // buttons by one pixel from where the last one left them and never repeats the values
        // already set.
        const int dx = (flip++ % 2) ? 1 : 0;
        std::unique_ptr<CQ8Command> root;
        for (int i = 0; i < kButtons; ++i) {
            auto c = std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(778),
                                                  VARIANT::I2(static_cast<std::int16_t>((i % kColumns) * kCellW + 4 + dx)),
                                                  panel, pageId, ids[i], 0, 0, 0, 0, 0, 0, 0, 0, 0);
            // The first set-value is itself the root, and the other 499 become its sub-commands.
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
        // Two checks in one: the view shows the model's value, and the model holds the value last
        // sent. flip already stands one past the last composite, whose offset was (flip - 1) % 2,
        // the same as (flip + 1) % 2. After three iterations flip is 3 and the expected offset 0.
        if (!shown || shown->left != left.iVal() || left.iVal() != (i % kColumns) * kCellW + 4 + (flip + 1) % 2) {
            state.SkipWithError("the view did not follow the moves");
            return;
        }
    }

    CBenchRounds moves;
    const std::size_t viaController = moves.AddSide("ProcessCommand, view updated", [&] {
        auto c = composite();
        // The clock starts after the composite is built, here and on the other side, so neither
        // figure contains the making of 500 commands.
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
        // Closing the old view happens before the clock starts and is skipped when the page has
        // none. It closes the view that the variable view points to, so the rounds that draw
        // through that pointer must come before these.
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
        // The time is taken before fresh is destroyed, so tearing the view down is not counted.
        return Millis(t0);
    });
    opens.Run(9);
    g_open[0] = opens.Of(viaViews);
    g_open[1] = opens.Of(directOpen);
    g_open[2] = opens.Ratio(viaViews, directOpen);
}

}  // namespace

// The fixed count keeps the library from calling the function repeatedly to find one, which would
// run both sets of rounds each time.
BENCHMARK(BM_PageViewController)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    // Expects three spreads in the order of g_move. The verdict uses the unrounded median: 1.304
    // against a goal of 1.3 prints as 1.30 and still counts as missed. The 9 in the heading
    // repeats the argument of both Run calls and has to change with them.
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
