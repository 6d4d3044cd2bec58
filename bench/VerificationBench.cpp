// Verify Event Actions and Verify Function Maps of a project of 200 pages of
// 100 buttons with 4 states, each button with a page flip (one in ten to a
// page that does not exist), against a walk that writes every button's
// event-action container (goal: each at most 2 times the walk). All sides
// run on the same pages in memory, interleaved in rounds.
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"

#include "BenchDocManager.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times two verification passes of a generated project against a plain walk over the same buttons.
// One Scene holds the panel, its pages and the page ids; the library benchmarks and the three
// sides of the rounds all work on that single instance. The passes call the panel directly, while
// the walk goes through the stored page ids and the button ids 1 to 100. The property dictionary
// has to be initialized before the scene is built, which is why main does that first.
constexpr int kPages = 200, kButtons = 100, kStates = 4;

struct Scene {
    CBenchDocManager dm;
    CQ7Panel* panel = nullptr;
    std::int32_t panelId = 0;
    std::vector<std::int32_t> pages;

    Scene()
    {
        panel = dm.CreatePanel(&panelId);
        for (int p = 1; p <= kPages; ++p) {
            const std::string name = "P" + std::to_string(p);
            auto entry = std::make_unique<CPageFileList>(static_cast<std::int16_t>(-1));
            entry->SetName(VARIANT::Bstr(name));
            entry->SetFile(VARIANT::Bstr(name + ".xml"));
            // The raw pointer is taken before the entry is handed over by address, because the
            // call may empty the unique_ptr. The id is read through it only afterwards, and the
            // page is added under that same id.
            CPageFileList* raw = entry.get();
            panel->AddPageFileEntry(&entry, 0);
            const std::int32_t id = raw->EntryPageID();
            auto made = std::make_unique<CQ7Page>(panel);
            made->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
            CQ7Page* page = made.get();
            panel->AddPage(&made, id);
            pages.push_back(id);
            for (std::int32_t b = 1; b <= kButtons; ++b) AddButton(*page, b, p);
        }
    }
    ~Scene()
    {
        // The destructor body runs before the members are destroyed, so dm.manager still exists
        // when the panel is removed.
        std::int32_t status = 0;
        dm.manager->RemovePanel(panel, &status);
    }

    void AddButton(CQ7Page& page, std::int32_t id, int pageNumber)
    {
        auto made = std::make_unique<CQ7Button>(panel->ButtonServices());
        CQ7Button* button = made.get();
        page.AddButton(&made, id, CQ7Page::kAddLoad);
        button->SetProperty(kPropButtonChannelPort, VARIANT::I4(1));
        button->SetProperty(kPropButtonChannelCode, VARIANT::I4(id));
        for (std::int32_t s = 1; s <= kStates; ++s) {
            auto state = std::make_unique<CQ7State>(panel->ButtonServices());
            // SetStateAt gets a bare pointer, so ownership is given up only on S_OK; on any other
            // result the unique_ptr deletes the state.
            if (button->SetStateAt(s, state.get(), 1) == S_OK) state.release();
        }
        Q8DataModel::CQ8ActionList* list = nullptr;
        button->GetActionContainer()->GetActionList(2, &list);
        std::unique_ptr<Q8DataModel::CQ8Action> a;
        Q8DataModel::CreateActionOfType(5, &a);
        // Ids 10, 20 up to 100 are broken: 10 per page, 2,000 in all, the number Verify expects.
        const bool broken = id % 10 == 0;
        // A working flip goes to the following page and wraps at the end: page 1 gives P2, page
        // 200 gives 200 % 200 + 1 = P1.
        a->SetProperty(kPropActionPageFlip,
                       VARIANT::Bstr(broken ? "Gone" : "P" + std::to_string(pageNumber % kPages + 1)));
        a->SetProperty(kPropActionAction, VARIANT::I2(1));
        // Kept because the action is moved into the list before RegisterActionTarget needs it.
        Q8DataModel::CQ8Action* raw = a.get();
        std::int32_t item = -1;
        list->AddAction(std::move(a), &item, false);
        button->GetActionContainer()->RegisterActionTarget(raw, 2);
    }

    template <typename F>
    double Time(F f)
    {
        const auto start = CBenchThreadClock::now();
        f();
        return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
    }

    double Verify()
    {
        return Time([&] {
            panel->VerifyEventActions();
            // 200 * 100 / 10 = 2,000 warnings are expected. A different count is printed but does
            // not stop the run.
            if (panel->ResultLists().Warnings().size() != static_cast<std::size_t>(kPages * kButtons / 10))
                std::printf("  (%zu records)\n", panel->ResultLists().Warnings().size());
        });
    }
    // Covers the font references as well as the function maps, so it times more than
    // BM_RebuildFunctionMaps does.
    double Rebuild()
    {
        return Time([&] {
            panel->RebuildFunctionMaps();
            panel->RebuildFontReferences();
        });
    }
    double WriteContainers()
    {
        return Time([&] {
            for (const std::int32_t page : pages)
                for (std::int32_t b = 1; b <= kButtons; ++b) {
                    // A fresh holder per button, so freeing the written item belongs to the walk's
                    // time.
                    std::unique_ptr<CQ7DataModelItem> out;
                    panel->WriteActionContainerData(&out, page, b);
                    benchmark::DoNotOptimize(out.get());
                }
        });
    }
};

Scene& TheScene()
{
    // Built on the first call, thus after main has initialized the property dictionary; an object
    // at namespace scope would be built before main.
    static Scene scene;
    return scene;
}

void BM_VerifyEventActions(benchmark::State& state)
{
    for (auto _ : state) TheScene().panel->VerifyEventActions();
}
BENCHMARK(BM_VerifyEventActions)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RebuildFunctionMaps(benchmark::State& state)
{
    for (auto _ : state) TheScene().panel->RebuildFunctionMaps();
}
BENCHMARK(BM_RebuildFunctionMaps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // Fetching the scene here keeps its construction out of the rounds even when a filter skipped
    // both benchmarks.
    Scene& scene = TheScene();
    CBenchRounds rounds;
    // The 20,000 in the labels is kPages * kButtons written out by hand and has to follow a change
    // of either.
    const std::size_t verify = rounds.AddSide("Verify Event Actions (20,000 buttons)", [&] { return scene.Verify(); });
    const std::size_t rebuild = rounds.AddSide("Verify Function Maps (20,000 buttons)", [&] { return scene.Rebuild(); });
    const std::size_t walk = rounds.AddSide("write every button's event actions", [&] { return scene.WriteContainers(); });
    rounds.Run(7);
    std::printf("Verifications against the container walk:\n");
    rounds.PrintSide(verify, "ms");
    rounds.PrintSide(rebuild, "ms");
    rounds.PrintSide(walk, "ms");
    rounds.PrintRatioAtMost(verify, walk, 2.0);
    rounds.PrintRatioAtMost(rebuild, walk, 2.0);
    return 0;
}
