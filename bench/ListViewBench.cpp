// A full-screen list view (1920 x 1080, item height 20, 4 columns, filter on,
// primary texts) drawn through CFGButton::DrawListView, against drawing the
// same rows and texts as plain buttons made once beforehand, interleaved in
// one run (goal: at most 1.3 times): the list keeps the parts it built while
// nothing they came from changes, so a redrawing costs little more than the
// plain buttons.
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "BenchTextScene.h"
#include "support-libs/fggraphics/CFGListViewChild.h"
#include "support-libs/fggraphics/CFGListViewLayout.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CGfFontCache.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "tests/support-libs/fggraphics/FontTestSupport.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// BM_ListView writes these and main prints them once the run is over. The library may call the
// benchmark function several times with growing iteration counts, and each call overwrites the
// results of the one before.
double g_list = 0, g_plain = 0;
CBenchRounds::Spread g_sideA, g_sideB, g_ratio;
std::size_t g_buttons = 0;

// Times both sides twice. The state loop gives the averages shown as counters; nine interleaved
// rounds after it give the medians and the ratio that main prints. The setup and the rounds lie
// outside the state loop, so the library does not count them as benchmark time.
void BM_ListView(benchmark::State& state)
{
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const std::int32_t surface = kit.AllocSurface(kWidth, kHeight);
    kit.SelectSurface(surface);
    CPanelAccess access(nullptr, 1);
    const bench::CDejaVuSansFonts fonts;

    CFGButton list(1, 1, 1, nullptr);
    *static_cast<CFGRect*>(&list) = CFGRect::FromSize(0, 0, kWidth, kHeight);
    std::int32_t redraw = 0;
    // Item height 20, 4 columns, 2 components, filter on and filter height 30 are repeated as
    // plain numbers in the LayoutListItems and LayoutItemComponents calls below. Change them
    // together, or the two sides draw different rows.
    const VARIANT type = VARIANT::I2(CFGButton::TypeListView), height = VARIANT::I2(20), columns = VARIANT::I2(4),
                  components = VARIANT::I4(2), filter = VARIANT::Bool(true), filterHeight = VARIANT::I2(30);
    list.SetProperty(0x304, &type, &redraw);
    list.SetProperty(0x365, &height, &redraw);
    list.SetProperty(0x366, &columns, &redraw);
    list.SetProperty(0x364, &components, &redraw);
    list.SetProperty(0x36A, &filter, &redraw);
    list.SetProperty(0x36B, &filterHeight, &redraw);
    list.SetPanelAccess(&access);
    list.SetPageLimits(kWidth, kHeight);
    // The two states differ only in fill colour. State 1 is also the one the plain buttons are
    // built from.
    for (int n = 1; n <= 2; ++n) {
        auto s = std::make_unique<CFGButtonState>(1);
        std::int32_t changed = 0;
        s->SetProperty(kPropStateFillColor, VARIANT::Bstr(n == 1 ? "#203040" : "#304050"), &changed);
        s->SetProperty(kPropStateFont, VARIANT::Bstr("DejaVuSans.ttf"), &changed);
        s->SetProperty(kPropStateFontSize, VARIANT::I2(10), &changed);
        s->SetProperty(kPropStateTextColor, VARIANT::Bstr("#FFFFFF"), &changed);
        list.AddState(std::move(s), n);
    }
    // Has to be set before the plain buttons are made, as each BuildListItemData call dereferences
    // it.
    CFGButtonState* first = nullptr;
    list.GetState(1, &first);

    // The plain side: the same rows and texts as buttons made once.
    std::vector<std::unique_ptr<CFGButton>> plain;
    std::map<std::int32_t, CFGRect> items;
    CFGButton::LayoutListItems(20, 4, true, 30, list, &items);
    for (const auto& [number, rect] : items) {
        // Layout entries numbered below 1 get no plain button.
        if (number < 1) continue;
        std::map<std::int32_t, CFGRect> parts;
        FGGraphics::LayoutItemComponents(rect, 2, 0, 0, 0, &parts);
        // The whole item rectangle goes in first as kind 1, so an item's own button is drawn
        // before the buttons of its parts and does not paint over them.
        std::vector<std::pair<std::int32_t, CFGRect>> kinds = {{1, rect}};
        for (const auto& p : parts) kinds.push_back(p);
        for (const auto& [kind, r] : kinds) {
            auto item = FGGraphics::BuildListItemData(kind, r, *first, number, 4);
            // The id joins item number and kind: item 12, kind 3 gives 123. Ids stay distinct as
            // long as kinds are below 10.
            auto button = std::make_unique<CFGButton>(1, 1, number * 10 + kind, nullptr);
            button->SetPanelAccess(&access);
            button->SetPageLimits(kWidth, kHeight);
            button->LoadFromDataModel(item.get());
            button->SetDisplayState(1);
            plain.push_back(std::move(button));
        }
    }
    g_buttons = plain.size();

    using Clock = std::chrono::steady_clock;
    double listSeconds = 0, plainSeconds = 0;
    // Nothing has drawn the list before this loop, so the first iteration also pays for building
    // its parts. The rounds further down start with those parts already there.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        list.Draw(0);
        const auto t1 = Clock::now();
        // The list's own button belongs to the plain side too, drawn first so that the item
        // buttons land on top of it. The reading t1 ends one side and starts the other, so no time
        // falls between them.
        list.DrawButton(0);
        for (auto& b : plain) b->DrawButton(0);
        const auto t2 = Clock::now();
        listSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Seconds per iteration; the counters multiply by 1e3, so 0.004 s shows as 4 ms.
    g_list = listSeconds / static_cast<double>(state.iterations());
    g_plain = plainSeconds / static_cast<double>(state.iterations());
    state.counters["list_ms"] = g_list * 1e3;
    state.counters["plain_ms"] = g_plain * 1e3;
    // Both sides again in interleaved rounds, for the ratio and its spread.
    CBenchRounds rounds;
    // The lambdas hold references to locals of this function, so the rounds have to run before it
    // returns. The returned index is what Of and Ratio take to find the side again.
    const std::size_t a = rounds.AddSide("CFGButton::DrawListView", [&] {
        const auto t0 = CBenchThreadClock::now();
        list.Draw(0);
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count();
    });
    const std::size_t b = rounds.AddSide("plain buttons", [&] {
        const auto t0 = CBenchThreadClock::now();
        list.DrawButton(0);
        for (auto& b : plain) b->DrawButton(0);
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count();
    });
    rounds.Run(9);
    g_sideA = rounds.Of(a);
    g_sideB = rounds.Of(b);
    // List time over plain time, so a value above 1 means the list is slower.
    g_ratio = rounds.Ratio(a, b);
    // The selection is given up before the surface it refers to is freed.
    kit.ReleaseSelection();
    kit.FreeSurface(surface);
}

}  // namespace

BENCHMARK(BM_ListView)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Item values are typed through the property dictionary, as at start-up.
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the arguments it knows by now; anything left over ends the program
    // with 1 before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    // Comes after the run, when the buttons and the font object local to BM_ListView are already
    // destroyed.
    FGGraphics::CGfFontCache::releaseInstance();
    // The median is still 0 when a filter on the command line kept BM_ListView from running; the
    // summary is then left out.
    if (g_ratio.median > 0) {
        std::printf("\nlist view 1920 x 1080, item height 20, 4 columns, filter on; median ms of 9 interleaved rounds (low..high)\n");
        std::printf("  %-28s %8.3f ms (%.3f..%.3f)\n", "CFGButton::DrawListView", g_sideA.median, g_sideA.low, g_sideA.high);
        std::printf("  %-28s %8.3f ms (%.3f..%.3f)\n", "plain buttons", g_sideB.median, g_sideB.low, g_sideB.high);
        // The verdict uses the unrounded median: 1.304 prints as 1.30 and still counts as MISSED.
        // The exit code does not depend on it.
        std::printf("  ratio %.2f (%.2f..%.2f), goal <= 1.30: %s\n", g_ratio.median, g_ratio.low, g_ratio.high,
                    g_ratio.median <= 1.30 ? "met" : "MISSED");
    }
    return 0;
}
