// Property-set commands with undo recording, then undo of all and redo of
// all, with histories of 10,000 and of 100,000 commands. The time per command
// must not grow with the length of a history: the run prints the ratio of
// the per-command times, once for one history of each length and once with
// the same number of records held in memory in both cases (ten histories of
// 10,000 beside one of 100,000), and fails when the second exceeds 1.3.
#include "BenchRounds.h"
#include "model/command/CQ7DMBase.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CQ7UndoHistory.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/PropertyIds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kPanelId = 1;
constexpr std::int32_t kPageId = 1;
constexpr std::int32_t kObjectCount = 64;

class CBenchObject : public CQ7DMBase {
public:
    explicit CBenchObject(std::int32_t id) : CQ7DMBase(Q7ObjectClass::Button) { m_id = id; m_width = 100; }
    HRESULT Set(std::int32_t propertyId, const VARIANT& v)
    {
        return propertyId == kPropButtonLeft ? SetLeft(v) : SetWidth(v);
    }
};

// The page and panel around the objects: lookups by id for the history, and
// the execution of a command through the objects' setters.
class CBenchPage : public IUndoHistoryOwner, public IUndoPreferences {
public:
    explicit CBenchPage(std::int32_t levelLimit) : m_limit(levelLimit), history(this, this)
    {
        for (std::int32_t i = 1; i <= kObjectCount; ++i) objects.push_back(std::make_unique<CBenchObject>(i));
    }

    CBenchObject* Find(std::int32_t id) const
    {
        return id >= 1 && id <= kObjectCount ? objects[static_cast<std::size_t>(id - 1)].get() : nullptr;
    }

    HRESULT Execute(CQ8Command* c)
    {
        CBenchObject* obj = Find(c->ButtonID());
        if (!obj || !c->DataItem()) return E_INVALIDARG;
        obj->SetCommand(c);
        HRESULT hr = obj->Set(c->DataItem()->PropertyId(), c->DataItem()->Value());
        obj->SetCommand(nullptr);
        if (c->Memento()) history.PushUndo(c);
        return hr;
    }

    void SetModifiedFlag() override {}
    HRESULT FindOpenPanel(std::int32_t id, CQ7Panel** out) override
    {
        *out = reinterpret_cast<CQ7Panel*>(this);
        return id == kPanelId ? S_OK : S_FALSE;
    }
    HRESULT FindPage(CQ7Panel*, std::int32_t id, CQ7Page** out) override
    {
        *out = reinterpret_cast<CQ7Page*>(this);
        return id == kPageId ? S_OK : S_FALSE;
    }
    HRESULT FindPopupPage(CQ7Panel*, std::int32_t, CQ7PopupPage**) override { return S_FALSE; }
    HRESULT FindButtonOnPage(CQ7Page*, std::int32_t id, CQ7Button** out) override
    {
        *out = reinterpret_cast<CQ7Button*>(Find(id));
        return *out ? S_OK : S_FALSE;
    }
    HRESULT FindButtonOnPopupPage(CQ7PopupPage*, std::int32_t, CQ7Button**) override { return S_FALSE; }

    VARIANT_BOOL GetUndoEnabled() const override { return VARIANT_TRUE; }
    VARIANT_BOOL GetNoRedo() const override { return VARIANT_FALSE; }
    // The benchmark keeps every record so that undo and redo run the whole
    // length; the user's setting would cap it lower.
    std::int32_t GetUndoStackSize() const override { return m_limit; }

    std::int32_t m_limit;
    std::vector<std::unique_ptr<CBenchObject>> objects;
    CQ7UndoHistory history;
};

// One cycle: property-set commands with undo recording spread over the
// given number of pages (each its own panel with its own history, command i
// going to page i % pages), then undo of all and redo of all, page by page
// in turn. Answers the time per command in nanoseconds; closing the pages
// afterwards is not part of it.
double RunCycle(std::int32_t pages, std::int32_t perPage, bool* failed)
{
    std::vector<std::unique_ptr<CBenchPage>> open;
    for (std::int32_t p = 0; p < pages; ++p) open.push_back(std::make_unique<CBenchPage>(perPage));
    const std::int32_t count = pages * perPage;
    const auto start = CBenchThreadClock::now();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t n = i / pages;
        const std::int32_t property = (n & 1) ? kPropButtonWidth : kPropButtonLeft;
        const auto value = static_cast<std::int16_t>(20 + (n % 1000));
        CQ8Command command(CA_SetValue, CT_Button, VARIANT::I4(property), VARIANT::I2(value), kPanelId, kPageId,
                           1 + (n % kObjectCount), 0, 0, 0, 0, 0, 0, 0, 0, 0);
        command.SetName(property == kPropButtonLeft ? "Button Set Left" : "Button Set Width");
        open[static_cast<std::size_t>(i % pages)]->Execute(&command);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        CBenchPage& page = *open[static_cast<std::size_t>(i % pages)];
        CQ8Command* undo = nullptr;
        if (page.history.PopUndoCommand(&undo) == S_OK)
            page.Execute(undo);
        else
            *failed = true;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        CBenchPage& page = *open[static_cast<std::size_t>(i % pages)];
        CQ8Command* redo = nullptr;
        if (page.history.PopRedoCommand(&redo) == S_OK)
            page.Execute(redo);
        else
            *failed = true;
    }
    for (const auto& page : open) benchmark::DoNotOptimize(page->history.GetCurrentIndex());
    const auto end = CBenchThreadClock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / count;
}

constexpr std::int32_t kSmall = 10000;
constexpr std::int32_t kLarge = 100000;

// Histories of 10,000 and of 100,000 commands, measured in turn in every
// iteration so that both see the same load of the machine; each keeps its
// best time per command.
//
// Plain: one history of 10,000 against one of 100,000. The small one's
// records (about 13 MB) stay in the processor's cache, the large one's do not,
// so this ratio also shows the cache.
void BM_CommandUndoRedo(benchmark::State& state)
{
    double small = 1e300, large = 1e300;
    bool failed = false;
    for (auto _ : state) {
        for (int i = 0; i < kLarge / kSmall; ++i) small = std::min(small, RunCycle(1, kSmall, &failed));
        large = std::min(large, RunCycle(1, kLarge, &failed));
    }
    if (failed) state.SkipWithError("a stored command could not be taken out of the history");
    state.counters["ns_per_command_10k"] = small;
    state.counters["ns_per_command_100k"] = large;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_CommandUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(5);

// Same memory: ten panels with histories of 10,000 side by side against one
// of 100,000, so both hold 100,000 records and only the length of a history
// differs. Work that grows with the length of a history shows here.
void BM_CommandUndoRedoSameMemory(benchmark::State& state)
{
    double small = 1e300, large = 1e300;
    bool failed = false;
    for (auto _ : state) {
        small = std::min(small, RunCycle(kLarge / kSmall, kSmall, &failed));
        large = std::min(large, RunCycle(1, kLarge, &failed));
    }
    if (failed) state.SkipWithError("a stored command could not be taken out of the history");
    state.counters["ns_per_command_10k"] = small;
    state.counters["ns_per_command_100k"] = large;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_CommandUndoRedoSameMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Keep freed memory in the process between iterations, as a running
    // program's heap is: otherwise every iteration of the large case pays for
    // the system handing 100 MB of fresh pages back in.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool failed = false;
    CBenchRounds rounds;
    const std::size_t small = rounds.AddSide("one history of 10,000", [&] { return RunCycle(1, kSmall, &failed); });
    const std::size_t tenSmall =
        rounds.AddSide("ten histories of 10,000", [&] { return RunCycle(kLarge / kSmall, kSmall, &failed); });
    const std::size_t large = rounds.AddSide("one history of 100,000", [&] { return RunCycle(1, kLarge, &failed); });
    rounds.Run(9);
    std::printf("\nns per command, median of %zu interleaved rounds:\n", rounds.Rounds());
    for (std::size_t side : {small, tenSmall, large}) rounds.PrintSide(side, "ns");
    std::printf("one history each:\n");
    rounds.PrintRatioAtMost(large, small, 1.3);
    std::printf("same memory:\n");
    rounds.PrintRatioAtMost(large, tenSmall, 1.3);
    if (failed) std::printf("a stored command could not be taken out of the history\n");
    TerminatePropertyDictionary();
    return failed || rounds.Ratio(large, tenSmall).median > 1.3 ? 1 : 0;
}
