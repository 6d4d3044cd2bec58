// 10,000 mixed commands through the document manager's Execute on a panel
// whose page and popup-page id tables are filled (500 pages, 500 popup
// pages), against the same commands on a panel with 10 of each (the commands
// address pages that exist in both). The cost per command must not depend on
// the number of pages: the run prints the ratio of the two per-command times.
#include "BenchDocManager.h"
#include "BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IProjectStorage.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "tests/model/panel/TestCommands.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kCommands = 10000;
constexpr int kFewPages = 10;

// Pages come from the filled tables; nothing is read from a project.
class CNoStorage : public IProjectStorage {
public:
    HRESULT ReadPanel(const VARIANT&, CQ7Panel**, VARIANT_BOOL) override { return E_FAIL; }
    HRESULT ReadProjectData(const VARIANT&) override { return E_FAIL; }
    HRESULT WriteProject(const VARIANT&, CQ7Panel*) override { return E_FAIL; }
    HRESULT WriteProjectWithTemplate(const VARIANT&, CQ7Panel*, std::int32_t, std::int32_t) override
    {
        return E_FAIL;
    }
    HRESULT CloseArchive(CQ7Panel*) override { return S_OK; }
    HRESULT SuspendArchive(CQ7Panel*) override { return S_OK; }
    HRESULT ReopenArchive(CQ7Panel*) override { return S_OK; }
    HRESULT ReadPageMember(CQ7Panel*, const std::string&, const std::string&, std::unique_ptr<CQ7Page>*) override
    {
        return E_FAIL;
    }
    HRESULT ReadPopupPageMember(CQ7Panel*, const std::string&, const std::string&,
                                std::unique_ptr<CQ7PopupPage>*) override
    {
        return E_FAIL;
    }
};

using PanelTest::MakeCommand;

std::unique_ptr<CQ8Command> SetValue(std::int32_t panelId, std::int32_t property, const VARIANT& value)
{
    return MakeCommand(CT_Panel, CA_SetValue, panelId, 0, 0, 0, property, value);
}

void FillTables(CQ7Panel& panel, int pages)
{
    for (int i = 1; i <= pages; ++i) {
        const std::string name = "Page" + std::to_string(i);
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr(name));
        panel.AddPageFileEntry(&entry, 0);
        auto page = std::make_unique<CQ7Page>(&panel);
        page->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        panel.AddPage(&page, i);
        const std::string popupName = "Popup" + std::to_string(i);
        auto popupEntry = std::make_unique<CPageFileList>();
        popupEntry->SetName(VARIANT::Bstr(popupName));
        panel.AddPopupPageFileEntry(&popupEntry, 0);
        auto popup = std::make_unique<CQ7PopupPage>(&panel);
        popup->SetName(VARIANT::Bstr(popupName), VARIANT_FALSE);
        panel.AddPopupPage(&popup, i + CQ7Panel::kPopupSlotOffset);
    }
}

// One mixed command: property sets of several kinds (recorded for undo),
// a job-name check against the page names, page and popup-page resolution
// by id, and now and then an undo and a redo.
std::unique_ptr<CQ8Command> MixedCommand(std::int32_t panelId, int i, int pages)
{
    switch (i % 8) {
    case 0:
        return SetValue(panelId, 0x11a, VARIANT::Bstr("Comment " + std::to_string(i)));
    case 1:
        return SetValue(panelId, 0x138, VARIANT::I2(static_cast<std::int16_t>(i % 1000)));
    case 2:
        return SetValue(panelId, 0x117, VARIANT::Bstr("Job " + std::to_string(i)));
    case 3:
        return SetValue(panelId, 0x136, VARIANT::Bool(i % 16 == 3));
    case 4: {
        auto c = SetValue(panelId, 0x129, VARIANT::Bstr("start" + std::to_string(i)));
        c->SetPageID(1 + i % pages);
        return c;
    }
    case 5: {
        auto c = SetValue(panelId, 0x12a, VARIANT::Bstr("wake" + std::to_string(i)));
        c->SetPopupPageID(CQ7Panel::kFirstPopupPageID + i % pages);
        return c;
    }
    case 6:
        return MakeCommand(CT_Panel, CA_Undo, panelId);
    default:
        return MakeCommand(CT_Panel, CA_Redo, panelId);
    }
}

struct Fixture : CBenchDocManager {
    explicit Fixture(int pageCount) : pages(pageCount)
    {
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(500));
        panel = CreatePanel(&panelId);
        if (panel) FillTables(*panel, pages);
    }

    int pages;
    std::int32_t panelId = 0;
    CQ7Panel* panel = nullptr;
};

double RunCommands(Fixture& fixture)
{
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < kCommands; ++i) {
        auto c = MixedCommand(fixture.panelId, i, fixture.pages);
        benchmark::DoNotOptimize(fixture.manager->Execute(c.get()));
    }
    const auto stop = CBenchThreadClock::now();
    return std::chrono::duration<double, std::nano>(stop - start).count() / kCommands;
}

void BM_ExecuteFewPages(benchmark::State& state)
{
    CNoStorage storage;
    SetProjectStorage(&storage);
    std::unique_ptr<Fixture> fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reset();
        fixture = std::make_unique<Fixture>(kFewPages);
        state.ResumeTiming();
        RunCommands(*fixture);
    }
    fixture.reset();
    state.SetItemsProcessed(state.iterations() * kCommands);
    SetProjectStorage(nullptr);
}

void BM_ExecuteFullPanel(benchmark::State& state)
{
    CNoStorage storage;
    SetProjectStorage(&storage);
    std::unique_ptr<Fixture> fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reset();
        fixture = std::make_unique<Fixture>(CQ7Panel::kMaxPages);
        state.ResumeTiming();
        RunCommands(*fixture);
    }
    fixture.reset();
    state.SetItemsProcessed(state.iterations() * kCommands);
    SetProjectStorage(nullptr);
}

BENCHMARK(BM_ExecuteFewPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExecuteFullPanel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sides in one run, in interleaved rounds (each on a fresh fixture made
// outside the timing); the ratio should stay near 1.
void PrintRatio()
{
    CNoStorage storage;
    SetProjectStorage(&storage);
    CBenchRounds rounds;
    const std::size_t few = rounds.AddSide("10 pages + 10 popup pages", [] {
        Fixture a(kFewPages);
        return RunCommands(a);
    });
    const std::size_t full = rounds.AddSide("500 + 500", [] {
        Fixture b(CQ7Panel::kMaxPages);
        return RunCommands(b);
    });
    rounds.Run(9);
    SetProjectStorage(nullptr);
    std::printf("\nExecute, ns per command, median of %zu interleaved rounds:\n", rounds.Rounds());
    rounds.PrintSide(few, "ns");
    rounds.PrintSide(full, "ns");
    // Flat as the panel grows: at most 1.1 (the noise of a shared machine).
    rounds.PrintRatioAtMost(full, few, 1.1);
}

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio();
    TerminatePropertyDictionary();
    return 0;
}
