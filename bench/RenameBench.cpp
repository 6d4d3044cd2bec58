// Renames through the document manager's Execute, undoable, on a panel with
// 200 pages and 200 popup pages in memory: a page named by the power-up
// page, the idle page and 100 page flips; a popup page named by 100 page
// flips and a popup group; a popup page moved between two groups. Each side
// runs 400 renames back and forth and gives the microseconds per rename, in
// interleaved rounds; a description set on the same page is the yardstick
// (the command road without the rename's upkeep), and the run prints each
// rename's ratio to it.
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/button/CQ7Button.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "BenchDocManager.h"
#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 200, kPopups = 200, kFlips = 100, kRenames = 400, kRounds = 9;

struct Scene {
    CBenchDocManager dm;
    CQ7Panel* panel = nullptr;
    std::int32_t panelId = 0;
    std::int32_t page = 0;   // the page renamed
    std::int32_t popup = 0;  // the popup page renamed and moved

    Scene()
    {
        dm.manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        dm.manager->GetPreferences().SetUndoStackSize(VARIANT::I4(10));
        panel = dm.CreatePanel(&panelId);
        for (int p = 1; p <= kPages; ++p) {
            CQ8Command create(CA_Create, CT_Page, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            dm.manager->Execute(&create);
            if (p == kPages / 2) page = create.PageID();
        }
        for (int p = 1; p <= kPopups; ++p) {
            CQ8Command create(CA_Create, CT_PopupPage, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              0);
            dm.manager->Execute(&create);
            if (p == kPopups / 2) popup = create.PopupPageID();
        }
        Run(CT_Page, page, kPropPageName, "Target");
        Run(CT_PopupPage, popup, kPropPageName, "Sheet");
        Run(CT_PopupPage, popup, kPropPageGroup, "North");
        panel->SetPowerUpPage(VARIANT::Bstr("Target"));
        panel->SetIdlePage(VARIANT::Bstr("Target"));
        // Page flips on the first page's buttons name the page and the popup page.
        CQ7Page* holder = nullptr;
        panel->GetPage(1, &holder);
        for (std::int32_t b = 1; holder && b <= kFlips; ++b) {
            auto made = std::make_unique<CQ7Button>(panel->ButtonServices());
            CQ7Button* button = made.get();
            if (holder->AddButton(&made, b, CQ7Page::kAddLoad) != S_OK) continue;
            Q8DataModel::CQ8ActionContainer* actions = button->GetActionContainer();
            Q8DataModel::CQ8ActionList* list = nullptr;
            actions->GetActionList(2, &list);
            for (const char* target : {"Target", "Sheet"}) {
                std::unique_ptr<Q8DataModel::CQ8Action> action;
                Q8DataModel::CreateActionOfType(5, &action);
                action->SetProperty(kPropActionPageFlip, VARIANT::Bstr(target));
                action->SetProperty(kPropActionAction, VARIANT::I2(target[0] == 'T' ? 1 : 3));
                Q8DataModel::CQ8Action* raw = action.get();
                std::int32_t item = -1;
                list->AddAction(std::move(action), &item, false);
                actions->RegisterActionTarget(raw, 2);
            }
        }
    }
    ~Scene()
    {
        std::int32_t status = 0;
        dm.manager->RemovePanel(panel, &status);
    }

    // A set of the page's or popup page's property (the id is the page's or
    // popup page's); the command's result.
    HRESULT Run(std::int32_t type, std::int32_t id, std::int32_t property, const std::string& value)
    {
        CQ8Command command(CA_SetValue, type, VARIANT::I4(property), VARIANT::Bstr(value), panelId, id, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0);
        command.SetUndoable(VARIANT_TRUE);
        dm.manager->Execute(&command);
        std::int32_t result = 0;
        command.GetResult(&result);
        return result;
    }

    // kRenames sets of the property, back and forth between two values; the
    // microseconds per set, or -1 when one was refused.
    double Alternate(std::int32_t type, std::int32_t property, const char* a, const char* b)
    {
        const std::int32_t id = type == CT_Page ? page : popup;
        bool refused = false;
        const auto start = CBenchThreadClock::now();
        for (int n = 0; n < kRenames; ++n) {
            const HRESULT hr = Run(type, id, property, n % 2 ? a : b);
            if (hr != S_OK && !refused) std::fprintf(stderr, "set of %#x to %s: %#x\n", property, n % 2 ? a : b, hr);
            refused |= hr != S_OK;
        }
        const auto stop = CBenchThreadClock::now();
        return refused ? -1.0 : std::chrono::duration<double, std::micro>(stop - start).count() / kRenames;
    }
};

Scene* g_scene = nullptr;

double PageRename() { return g_scene->Alternate(CT_Page, kPropPageName, "Target", "Goal"); }
double PopupRename() { return g_scene->Alternate(CT_PopupPage, kPropPageName, "Sheet", "Leaf"); }
double GroupMove() { return g_scene->Alternate(CT_PopupPage, kPropPageGroup, "North", "South"); }
double DescriptionSet() { return g_scene->Alternate(CT_Page, kPropPageDescription, "one", "two"); }

void BM_PageRename(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PageRename());
}
void BM_PopupPageRename(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PopupRename());
}
void BM_PopupGroupMove(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(GroupMove());
}
BENCHMARK(BM_PageRename)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PopupPageRename)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PopupGroupMove)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    Scene scene;
    g_scene = &scene;
    for (auto side : {PageRename, PopupRename, GroupMove, DescriptionSet})
        if (side() < 0) {
            std::fprintf(stderr, "a rename was refused\n");
            return 1;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds rounds;
    const std::size_t page = rounds.AddSide("page rename", PageRename);
    const std::size_t popup = rounds.AddSide("popup page rename", PopupRename);
    const std::size_t group = rounds.AddSide("popup page group move", GroupMove);
    const std::size_t description = rounds.AddSide("page description set", DescriptionSet);
    rounds.Run(kRounds);
    std::printf("Renames on %d pages and %d popup pages, per rename, medians of %d rounds:\n", kPages, kPopups,
                kRounds);
    for (std::size_t side : {page, popup, group, description}) rounds.PrintSide(side, "us");
    for (std::size_t side : {page, popup, group}) rounds.PrintRatio(side, description, "(yardstick: the command road)");
    return 0;
}
