// Page members: writing a page of 100 and of 500 buttons (3 states each,
// sparse z-orders unrelated to the ids) into its item tree, and reading
// that tree into a fresh page, as the project save and load do. Every tenth
// button item of the member repeats the z-order of the one before, so that
// the duplicate repair runs while loading. The cost per button must stay
// near constant: the run prints the ratios of the per-button times at 500
// and at 100.
#include "model/core/CQ7DataModelItem.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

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

// The best of several timed runs, so that other work on the machine
// weighs on neither side of the ratio.
template <typename F>
double PerButtonSeconds(std::int32_t count, int rounds, F&& once)
{
    once();  // warm up
    double best = 0;
    for (int repeat = 0; repeat < 7; ++repeat) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) once();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        const double perButton = spent.count() / (static_cast<double>(rounds) * count);
        if (repeat == 0 || perButton < best) best = perButton;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto small = SourcePage(100);
    auto large = SourcePage(500);
    auto smallMember = MemberWithClashes(*small);
    auto largeMember = MemberWithClashes(*large);
    const double write100 = PerButtonSeconds(100, 100, [&] { WriteOnce(*small); });
    const double write500 = PerButtonSeconds(500, 20, [&] { WriteOnce(*large); });
    const double read100 = PerButtonSeconds(100, 100, [&] { ReadOnce(*smallMember); });
    const double read500 = PerButtonSeconds(500, 20, [&] { ReadOnce(*largeMember); });
    std::printf("write per button: %.3f us at 100, %.3f us at 500, ratio %.2f (limit 1.50)\n", write100 * 1e6,
                write500 * 1e6, write500 / write100);
    std::printf("read per button: %.3f us at 100, %.3f us at 500, ratio %.2f (limit 1.50)\n", read100 * 1e6,
                read500 * 1e6, read500 / read100);
    benchmark::Shutdown();
    return 0;
}
