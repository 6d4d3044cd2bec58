// Item trees: deep copy and search on trees of 5,000 and 50,000 items. Both
// walk every item once, so the time per item should stay flat as the tree
// grows (the complexity report fits O(N)).
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A tree shaped like a page: containers with eight children each, filled
// breadth-first; every leaf carries a number or a text value.
std::unique_ptr<CQ7DataModelItem> MakeTree(std::int64_t count)
{
    auto root = std::make_unique<CQ7DataModelItem>(0x201);
    std::vector<CQ7DataModelItem*> level = {root.get()};
    std::int64_t made = 1;
    std::size_t next = 0;
    while (made < count) {
        CQ7DataModelItem* parent = level[next++];
        for (int k = 0; k < 8 && made < count; ++k, ++made) {
            CQ7DataModelItem* child = nullptr;
            if (k % 3 == 0) {
                VARIANT v = VARIANT::I4(static_cast<std::int32_t>(made));
                child = new CQ7DataModelItem(0x30a, &v);  // coerced to I2
            } else if (k % 3 == 1) {
                VARIANT v = VARIANT::Bstr("Button text");
                child = new CQ7DataModelItem(0x307, &v);
            } else {
                child = new CQ7DataModelItem(0x301);
            }
            parent->AddChild(child);
            level.push_back(child);
        }
    }
    return root;
}

void PerItem(benchmark::State& state, std::int64_t items)
{
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_ItemTreeDeepCopy(benchmark::State& state)
{
    const auto tree = MakeTree(state.range(0));
    for (auto _ : state) {
        CQ7DataModelItem copy(*tree);
        benchmark::DoNotOptimize(copy.ChildCount());
    }
    PerItem(state, state.range(0));
}

// An id no item has: the search walks the whole tree.
void BM_ItemTreeFindAbsent(benchmark::State& state)
{
    const auto tree = MakeTree(state.range(0));
    for (auto _ : state) {
        CQ7DataModelItem* found = nullptr;
        benchmark::DoNotOptimize(CQ7DataModelItem::FindItem(tree.get(), 0x999, &found));
    }
    PerItem(state, state.range(0));
}

}  // namespace

BENCHMARK(BM_ItemTreeDeepCopy)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ItemTreeFindAbsent)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    return 0;
}
