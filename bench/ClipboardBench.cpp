// Copy and paste of 500 buttons (2 states each) through the document
// manager: one composite copy of all buttons of a page onto an in-memory
// clipboard as XML text (the storage layer's transport), then one paste of
// that text onto an empty page, with its undo record. The run prints the
// time per button of each side.
#include "BenchDocManager.h"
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
    // Pastes the clipboard onto page 2 and takes the buttons off again.
    HRESULT PasteAll()
    {
        auto paste = MakeCommand(CT_Button, CA_Paste, panelId, 2, 0);
        const HRESULT hr = manager->Execute(paste.get());
        CQ7Page* page = nullptr;
        panel->GetPage(2, &page);
        pasted = page ? page->ButtonCount() : 0;
        if (page)
            for (CQ7Button* b : page->Buttons()) {
                std::int32_t removed = 0;
                page->RemoveButton(b, &removed);
            }
        return hr;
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
    for (auto _ : state) benchmark::DoNotOptimize(g_fixture->PasteAll());
    state.counters["per_button"] = benchmark::Counter(
        kButtons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pasted"] = g_fixture->pasted;
}
BENCHMARK(BM_Paste500Buttons)->Unit(benchmark::kMillisecond);

template <typename F>
double PerButtonMicroseconds(F&& run, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) run();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / (static_cast<double>(rounds) * kButtons);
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
        const double copy = PerButtonMicroseconds([&] { fixture.CopyAll(); }, 5);
        const double paste = PerButtonMicroseconds([&] { fixture.PasteAll(); }, 5);
        std::printf("copy per button: %.2f us, paste per button: %.2f us (%d of %d pasted)\n", copy, paste,
                    fixture.pasted, kButtons);
        g_fixture = nullptr;
        benchmark::Shutdown();
    }
    ResetModelClipboardFormats();
    TerminatePropertyDictionary();
    return 0;
}
