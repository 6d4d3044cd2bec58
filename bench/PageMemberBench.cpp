// Page members: writing a page of 100 and of 500 buttons (3 states each,
// sparse z-orders unrelated to the ids) into its item tree, and reading
// that tree into a fresh page, as the project save and load do. Every tenth
// button item of the member repeats the z-order of the one before, so that
// the duplicate repair runs while loading. The cost per button must stay
// near constant: the run prints the ratios of the per-button times at 500
// and at 100, from interleaved rounds. It then prints the time and the peak
// resident memory of reading a 500-button page, and of reading 200 pages of
// 50 buttons each (a project's pages in memory) from their members.
#include "BenchMemory.h"
#include "BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CQ7Page> SourcePage(std::int32_t count)
{
    auto page = std::make_unique<CQ7Page>();
    for (std::int32_t id = 1; id <= count; ++id) {
        auto b = std::make_unique<CQ7Button>();
        for (std::int32_t n = 1; n <= 3; ++n) {
            auto* s = new CQ7State();
            s->SetOwnerButton(b.get());
            if (b->SetStateAt(n, s, 2) != S_OK) delete s;
            s->SetText(VARIANT::Bstr("State " + std::to_string(n)));
        }
        b->SetProperty(0x307, VARIANT::Bstr("Button " + std::to_string(id)));
        b->SetProperty(0x32d, VARIANT::I4(id));
        // Sparse and running against the ids.
        b->SetProperty(0x30F, VARIANT::I4(1 + ((count + 1 - id) * 7919) % 1000003));
        page->AddButton(&b, id, CQ7Page::kAddLoad);
    }
    return page;
}

std::unique_ptr<CQ7DataModelItem> Member(CQ7Page& page)
{
    auto root = std::make_unique<CQ7DataModelItem>();
    page.WritePageData(root.get(), 2, 1, 1, 0, 0, 0);
    return root;
}

// The member with every tenth button's z-order equal to the previous one's.
std::unique_ptr<CQ7DataModelItem> MemberWithClashes(CQ7Page& page)
{
    auto root = Member(page);
    CQ7DataModelItem* pageItem = root->ChildAt(0);
    VARIANT previous;
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < pageItem->ChildCount(); ++i) {
        CQ7DataModelItem* b = pageItem->ChildAt(i);
        if (b->PropertyId() != 0x301) continue;
        for (std::int32_t j = 0; j < b->ChildCount(); ++j) {
            CQ7DataModelItem* c = b->ChildAt(j);
            if (c->PropertyId() != 0x30F) continue;
            if (++n % 10 == 0 && !previous.IsEmpty()) {
                VARIANT v(previous);
                c->SetValue(&v);
            }
            previous = c->Value();
        }
    }
    return root;
}

void WriteOnce(CQ7Page& page)
{
    auto root = Member(page);
    benchmark::DoNotOptimize(root->ChildCount());
}

void ReadOnce(const CQ7DataModelItem& member)
{
    CQ7Page page;
    page.ReadPageData(&member, nullptr, 0, 0, 0, 0);
    benchmark::DoNotOptimize(page.ButtonCount());
}

void PerButton(benchmark::State& state, std::int32_t count)
{
    state.counters["per_button"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WritePageMember(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    auto page = SourcePage(count);
    for (auto _ : state) WriteOnce(*page);
    PerButton(state, count);
}
BENCHMARK(BM_WritePageMember)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ReadPageMember(benchmark::State& state)
{
    const auto count = static_cast<std::int32_t>(state.range(0));
    auto page = SourcePage(count);
    auto member = MemberWithClashes(*page);
    for (auto _ : state) ReadOnce(*member);
    PerButton(state, count);
}
BENCHMARK(BM_ReadPageMember)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// Microseconds per button of one side: enough calls of once() for 2,000
// buttons, so that both sizes do the same work per measurement.
template <typename F>
double PerButtonMicroseconds(std::int32_t count, F&& once)
{
    const int calls = 2000 / count;
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < calls; ++i) once();
    const std::chrono::duration<double, std::micro> spent = CBenchThreadClock::now() - start;
    return spent.count() / (static_cast<double>(calls) * count);
}

// Time and peak resident memory of one load: the peak is counted from the
// resident memory just before it.
template <typename Load>
void ReportLoad(const char* what, Load&& load)
{
    ResetPeak();
    const long before = StatusKilobytes("VmRSS");
    const auto start = CBenchThreadClock::now();
    auto kept = load();
    const std::chrono::duration<double, std::milli> spent = CBenchThreadClock::now() - start;
    const long peak = StatusKilobytes("VmHWM");
    const long after = StatusKilobytes("VmRSS");
    std::printf("  %-44s %8.2f ms, peak resident %+.1f MB (%.1f MB in all), held %+.1f MB\n", what, spent.count(),
                (peak - before) / 1024.0, peak / 1024.0, (after - before) / 1024.0);
    benchmark::DoNotOptimize(kept);
}

constexpr std::int32_t kProjectPages = 200;
constexpr std::int32_t kButtonsPerProjectPage = 50;

}  // namespace

int main(int argc, char** argv)
{
    // The dictionary gives every item its property's type: without it the
    // member's values do not survive into the tree.
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto small = SourcePage(100);
    auto large = SourcePage(500);
    auto smallMember = MemberWithClashes(*small);
    auto largeMember = MemberWithClashes(*large);
    // Memory first, while the heap has not yet been grown by the runs.
    std::printf("\nMemory of loads (the peak counted from the resident memory before each):\n");
    ReportLoad("500-button page read from its member", [&] {
        auto page = std::make_unique<CQ7Page>();
        page->ReadPageData(largeMember.get(), nullptr, 0, 0, 0, 0);
        return page;
    });
    {
        auto projectPage = SourcePage(kButtonsPerProjectPage);
        auto projectMember = MemberWithClashes(*projectPage);
        ReportLoad("200 pages of 50 buttons read from members", [&] {
            std::vector<std::unique_ptr<CQ7Page>> pages;
            for (std::int32_t i = 0; i < kProjectPages; ++i) {
                pages.push_back(std::make_unique<CQ7Page>());
                pages.back()->ReadPageData(projectMember.get(), nullptr, 0, 0, 0, 0);
            }
            return pages;
        });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CBenchRounds rounds;
    auto write = [](CQ7Page& page, std::int32_t count) {
        return [&page, count] { return PerButtonMicroseconds(count, [&page] { WriteOnce(page); }); };
    };
    auto read = [](const CQ7DataModelItem& member, std::int32_t count) {
        return [&member, count] { return PerButtonMicroseconds(count, [&member] { ReadOnce(member); }); };
    };
    const std::size_t write100 = rounds.AddSide("write at 100", write(*small, 100));
    const std::size_t write500 = rounds.AddSide("write at 500", write(*large, 500));
    const std::size_t read100 = rounds.AddSide("read at 100", read(*smallMember, 100));
    const std::size_t read500 = rounds.AddSide("read at 500", read(*largeMember, 500));
    rounds.Run(15);
    std::printf("\nPage members, us per button, median of %zu interleaved rounds:\n", rounds.Rounds());
    for (std::size_t side : {write100, write500, read100, read500}) rounds.PrintSide(side, "us");
    rounds.PrintRatioAtMost(write500, write100, 1.5);
    rounds.PrintRatioAtMost(read500, read100, 1.5);
    TerminatePropertyDictionary();
    return 0;
}
