// Copy and paste of 500 buttons (2 states each) through the document
// manager: one composite copy of all buttons of a page onto an in-memory
// clipboard as XML text (the storage layer's transport), then one paste of
// that text onto an empty page, with its undo record (the pasted buttons
// are taken off again outside the timing). The run prints the time per
// button of each side from interleaved rounds.
#include "BenchDocManager.h"
#include "BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CTransportController.h"
#include "tests/model/panel/TestCommands.h"
#include "tests/support/MemoryClipboard.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t kButtons = 500;

using PanelTest::MakeCommand;

struct Fixture : CBenchDocManager {
    Fixture()
    {
        manager->SetTransport(&transport);
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(500));
        panel = CreatePanel(&panelId);
        for (std::int32_t id : {1, 2}) {
            auto entry = std::make_unique<CPageFileList>();
            entry->SetName(VARIANT::Bstr("Page" + std::to_string(id)));
            panel->AddPageFileEntry(&entry, id);
            auto page = std::make_unique<CQ7Page>(panel);
            page->SetName(VARIANT::Bstr("Page" + std::to_string(id)), VARIANT_FALSE);
            panel->AddPage(&page, id);
        }
        for (std::int32_t i = 0; i < kButtons; ++i) {
            auto c = MakeCommand(CT_Button, CA_Create, panelId, 1, 0);
            c->SetUndoable(VARIANT_FALSE);
            manager->Execute(c.get());
        }
    }
    // The panels go before the transport they were given.
    ~Fixture() { manager.reset(); }

    // One composite copy of every button of page 1.
    HRESULT CopyAll()
    {
        std::unique_ptr<CQ8Command> root;
        for (std::int32_t id = 1; id <= kButtons; ++id) {
            auto c = MakeCommand(CT_Button, CA_Copy, panelId, 1, id);
            if (!root)
                root = std::move(c);
            else
                root->AddSubCommand(std::move(c));
        }
        return manager->Execute(root.get());
    }
    // Pastes the clipboard onto page 2; the microseconds of the paste alone.
    double PasteAll(HRESULT* result = nullptr)
    {
        auto paste = MakeCommand(CT_Button, CA_Paste, panelId, 2, 0);
        const auto start = CBenchThreadClock::now();
        const HRESULT hr = manager->Execute(paste.get());
        const std::chrono::duration<double, std::micro> spent = CBenchThreadClock::now() - start;
        if (result) *result = hr;
        CQ7Page* page = nullptr;
        panel->GetPage(2, &page);
        pasted = page ? page->ButtonCount() : 0;
        return spent.count();
    }
    // Takes the pasted buttons off page 2 again (not part of the paste).
    void RemovePasted()
    {
        CQ7Page* page = nullptr;
        panel->GetPage(2, &page);
        if (page)
            for (CQ7Button* b : page->Buttons()) {
                std::int32_t removed = 0;
                page->RemoveButton(b, &removed);
            }
    }

    CTransportController transport;
    std::int32_t panelId = 0;
    CQ7Panel* panel = nullptr;
    std::int32_t pasted = 0;
};

Fixture* g_fixture = nullptr;

void BM_Copy500Buttons(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(g_fixture->CopyAll());
    state.counters["per_button"] = benchmark::Counter(
        kButtons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Copy500Buttons)->Unit(benchmark::kMillisecond);

void BM_Paste500Buttons(benchmark::State& state)
{
    g_fixture->CopyAll();
    for (auto _ : state) {
        HRESULT hr = S_OK;
        state.SetIterationTime(g_fixture->PasteAll(&hr) / 1e6);
        benchmark::DoNotOptimize(hr);
        g_fixture->RemovePasted();
    }
    state.counters["per_button"] = benchmark::Counter(
        kButtons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pasted"] = g_fixture->pasted;
}
BENCHMARK(BM_Paste500Buttons)->Unit(benchmark::kMillisecond)->UseManualTime();

double PerButtonMicroseconds(Fixture& fixture, bool paste)
{
    if (!paste) {
        const auto start = CBenchThreadClock::now();
        fixture.CopyAll();
        const std::chrono::duration<double, std::micro> spent = CBenchThreadClock::now() - start;
        return spent.count() / kButtons;
    }
    const double spent = fixture.PasteAll();
    fixture.RemovePasted();
    return spent / kButtons;
}

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    const std::string folder = "/tmp";
    const std::string version = "bench";
    RegisterModelClipboardFormats(&folder, &version);
    RavlinTestSupport::MemoryClipboard clipboard;
    {
        Fixture fixture;
        g_fixture = &fixture;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        // The paste needs the clipboard the copy left: copy first, then both
        // sides in rounds (each copy leaves the same text behind).
        fixture.CopyAll();
        CBenchRounds rounds;
        const std::size_t copy = rounds.AddSide("copy", [&] { return PerButtonMicroseconds(fixture, false); });
        const std::size_t paste = rounds.AddSide("paste", [&] { return PerButtonMicroseconds(fixture, true); });
        rounds.Run(9);
        std::printf("\nClipboard, us per button, median of %zu interleaved rounds (%d of %d pasted):\n",
                    rounds.Rounds(), fixture.pasted, kButtons);
        rounds.PrintSide(copy, "us");
        rounds.PrintSide(paste, "us");
        g_fixture = nullptr;
        benchmark::Shutdown();
    }
    ResetModelClipboardFormats();
    TerminatePropertyDictionary();
    return 0;
}
