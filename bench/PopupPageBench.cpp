// A popup page of 200 buttons drawn through CFGPopupPage::Draw against the
// same 200 buttons drawn one by one onto the page surface, interleaved in
// one run (goal: at most 1.1 times). The buttons have solid and gradient
// fills (gradients cached after the first drawing); the popup page covers
// the 1920 x 1080 surface.
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGPopupPage.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CPanelAccess.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The grid fills the surface exactly, gaps included: 20 columns at a pitch of 90 + 6 = 96 make
// 1920, and 10 rows at 100 + 8 = 108 make 1080. A larger button or gap would push the last column
// or row over the edge and change the work being measured.
constexpr int kWidth = 1920, kHeight = 1080, kColumns = 20, kRows = 10, kButtonW = 90, kButtonH = 100;

// The value is the function's own copy, so its address stays good for the constructor call. The
// new item goes to the parent by raw pointer and is not freed here.
void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

// Builds the tree of one button with a single state. Colour and fill type follow from the id, so
// equal ids give equal buttons on both sides: id 22 gets "#996633" because it is even, and fill
// type 22 % 3 = 1. The caller takes over the returned item.
CQ7DataModelItem* ButtonItem(int id, int l, int t)
{
    auto* button = new CQ7DataModelItem(0x301);
    Add(*button, 0x304, VARIANT::I2(0));
    Add(*button, 0x302, VARIANT::I4(id));
    Add(*button, 0x30A, VARIANT::I2(static_cast<std::int16_t>(l)));
    Add(*button, 0x30B, VARIANT::I2(static_cast<std::int16_t>(t)));
    Add(*button, 0x30C, VARIANT::I2(kButtonW));
    Add(*button, 0x30D, VARIANT::I2(kButtonH));
    auto* state = new CQ7DataModelItem(0x401);
    Add(*state, kPropStateNumber, VARIANT::I4(1));
    Add(*state, kPropStateFillColor, VARIANT::Bstr(id % 2 ? "#336699" : "#996633"));
    Add(*state, kPropStateFillType, VARIANT::I2(static_cast<std::int16_t>(id % 3)));
    button->AddChild(state);
    return button;
}

// Results leave the benchmark through these globals, since main prints its table after the library
// has finished.
double g_popup = 0, g_page = 0;
CBenchRounds::Spread g_sideA, g_sideB, g_ratio;

void BM_PopupPage(benchmark::State& state)
{
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const std::int32_t surface = kit.AllocSurface(kWidth, kHeight);
    kit.SelectSurface(surface);
    // Declared before the buttons and the popup page that are given its address, so it is
    // destroyed after them.
    CPanelAccess access(nullptr, 1);

    CQ7DataModelItem root(0x200);
    auto* element = new CQ7DataModelItem(0x201);
    auto* popupState = new CQ7DataModelItem(0x401);
    Add(*popupState, kPropStateNumber, VARIANT::I4(1));
    Add(*popupState, kPropStateFillColor, VARIANT::Bstr("#202020"));
    element->AddChild(popupState);
    std::vector<std::unique_ptr<CFGButton>> page;
    for (int i = 0; i < kColumns * kRows; ++i) {
        // Index 21 is column 1 of row 1, which puts its button at left 96, top 108.
        const int l = (i % kColumns) * (kButtonW + 6), t = (i / kColumns) * (kButtonH + 8);
        element->AddChild(ButtonItem(i + 1, l, t));
        // The page's copy of the button comes from a tree of its own, which is freed at the end of
        // this pass, while the popup page's copy stays under the root.
        std::unique_ptr<CQ7DataModelItem> item(ButtonItem(i + 1, l, t));
        auto button = std::make_unique<CFGButton>(1, 1, nullptr);
        button->LoadFromDataModel(item.get());
        button->SetPanelAccess(&access);
        button->SetPageLimits(kWidth, kHeight);
        button->SetDisplayState(1);
        page.push_back(std::move(button));
    }
    root.AddChild(element);
    CFGPopupPage popup(1, 1, 502, nullptr);
    popup.SetPanelAccess(&access);
    popup.SetRect(CFGRect::FromSize(0, 0, kWidth, kHeight));
    popup.LoadFromDataModel(&root);
    popup.SetDisplayState(1);
    // The buttons inside the popup page are put in state 1 as the page's were, the one state that
    // ButtonItem gives them.
    for (CFGButton* b : popup.Buttons()) b->SetDisplayState(1);
    // The page side draws the same background first.
    CFGButton background(1, 1, nullptr);
    *static_cast<CFGRect*>(&background) = CFGRect::FromSize(0, 0, kWidth, kHeight);
    // Same colour and size as the popup page's own fill, so each side paints one full background
    // and 200 buttons. The property is set first because the state is moved into the button
    // afterwards.
    auto backgroundState = std::make_unique<CFGButtonState>(1);
    std::int32_t changed = 0;
    backgroundState->SetProperty(kPropStateFillColor, VARIANT::Bstr("#202020"), &changed);
    background.AddState(std::move(backgroundState), 1);
    background.SetDisplayState(1);
    background.SetPanelAccess(&access);
    background.SetPageLimits(kWidth, kHeight);

    using Clock = std::chrono::steady_clock;
    double popupSeconds = 0, pageSeconds = 0;
    // Each iteration draws both sides, so the time the library reports is their sum; the two
    // counters tell them apart. t1 closes the first span and opens the second.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        popup.Draw(0);
        const auto t1 = Clock::now();
        background.Draw(0);
        for (auto& b : page) b->Draw(0);
        const auto t2 = Clock::now();
        popupSeconds += std::chrono::duration<double>(t1 - t0).count();
        pageSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    g_popup = popupSeconds / static_cast<double>(state.iterations());
    g_page = pageSeconds / static_cast<double>(state.iterations());
    state.counters["popup_ms"] = g_popup * 1e3;
    state.counters["page_ms"] = g_page * 1e3;
    // Both sides again in interleaved rounds, for the ratio and its spread.
    CBenchRounds rounds;
    // By now the loop above has drawn every button at least once, so the rounds do not include the
    // first drawing, which fills the gradient cache.
    const std::size_t a = rounds.AddSide("CFGPopupPage::Draw", [&] {
        const auto t0 = CBenchThreadClock::now();
        popup.Draw(0);
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count();
    });
    const std::size_t b = rounds.AddSide("the buttons on the page", [&] {
        const auto t0 = CBenchThreadClock::now();
        background.Draw(0);
        for (auto& b : page) b->Draw(0);
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count();
    });
    // The table heading in main names 9 rounds as fixed text, so change both together.
    rounds.Run(9);
    g_sideA = rounds.Of(a);
    g_sideB = rounds.Of(b);
    g_ratio = rounds.Ratio(a, b);
    kit.ReleaseSelection();
    kit.FreeSurface(surface);
}

}  // namespace

// To reach the minimum time the library may call the function several times with growing iteration
// counts. Each call repeats the set-up and the rounds, and the globals keep the values of the last
// one.
BENCHMARK(BM_PopupPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Item values are typed through the property dictionary, as at start-up.
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    // The median stays 0 when a filter on the command line leaves the benchmark out, and then no
    // table is printed.
    if (g_ratio.median > 0) {
        std::printf("\n200 buttons, 1920 x 1080; median ms of 9 interleaved rounds (low..high)\n");
        std::printf("  %-28s %8.3f ms (%.3f..%.3f)\n", "CFGPopupPage::Draw", g_sideA.median, g_sideA.low, g_sideA.high);
        std::printf("  %-28s %8.3f ms (%.3f..%.3f)\n", "the buttons on the page", g_sideB.median, g_sideB.low, g_sideB.high);
        std::printf("  ratio %.2f (%.2f..%.2f), goal <= 1.10: %s\n", g_ratio.median, g_ratio.low, g_ratio.high,
                    g_ratio.median <= 1.10 ? "met" : "MISSED");
    }
    return 0;
}
