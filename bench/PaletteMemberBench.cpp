// Palette members: a panel with all 255 palettes (65,280 named colours)
// written into their member trees and formatted as XML, and the texts parsed
// and read into a fresh panel, as the project save and load do; against the
// XML transport alone on the same trees and texts (formatting the written
// trees, parsing the texts), in interleaved rounds of the same run. And the
// palette commands: 255 palettes created with generated names through
// Execute, then all undone and all redone, per operation against the same
// on 25 palettes (a name search that grew with the palettes would show).
// And a palette copied and pasted through the (in-memory) clipboard against
// formatting and parsing the same tree with the transport alone.
#include "BenchDocManager.h"
#include "BenchRounds.h"

#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"
#include "storage/CTransportController.h"
#include "storage/xml/CXmlTransport.h"
#include "tests/support/MemoryClipboard.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 9;

// Built on the first call and then kept for the whole run. That first call comes from Members,
// before any round starts, so building the transport is not part of a measurement.
CXmlTransport& Transport()
{
    static CXmlTransport transport;
    return transport;
}

// Returns the text as a std::string. The measured side and the transport-alone side both go
// through here, so the cost of the string falls on both and does not shift the ratio.
std::string Format(CQ7DataModelItem* tree)
{
    VARIANT text;
    Transport().FormatText(&text, tree, nullptr);
    return text.bstrVal();
}

// The caller owns the tree. The benchmarks here pass in only texts that Format produced from
// written palettes.
std::unique_ptr<CQ7DataModelItem> Parse(const std::string& text)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    Transport().ParseText(VARIANT::Bstr(text), &tree, nullptr);
    return tree;
}

std::unique_ptr<CQ7Panel> SourcePanel()
{
    auto panel = std::make_unique<CQ7Panel>(nullptr);
    for (std::int32_t n = 1; n <= CQ7PanelPalettes::kSlotCount; ++n) {
        // CreatePalette takes the number by pointer, so it gets a copy and the loop counter stays
        // out of its reach.
        std::int32_t number = n;
        panel->CreatePalette(&number, "Palette " + std::to_string(n), true);
        CQ7Palette* palette = nullptr;
        panel->GetPalette(n, &palette);
        // Each entry of the panel gets its own opaque colour. Palette 2, entry 3 gives 2 * 65537 +
        // 3 = 131077 = 0x020005, so 0xFF020005. The largest sum, for palette 255 and entry 255, is
        // 0xFF01FE, which stays within 24 bits and leaves the alpha byte at 0xFF.
        for (std::int32_t i = 0; i < CQ7Palette::kEntryCount; ++i)
            palette->Entry(i) = {"Colour " + std::to_string(i), 0xFF000000u | static_cast<std::uint32_t>(n * 65537 + i)};
    }
    return panel;
}

// The fixed input of the member rounds. The panel is filled by its initializer before the
// constructor body writes it out. Index k of trees and of texts belongs to palette k + 1, and
// ReadAll counts on that order.
struct Members {
    std::unique_ptr<CQ7Panel> panel = SourcePanel();
    std::vector<std::unique_ptr<CQ7DataModelItem>> trees;
    std::vector<std::string> texts;
    Members()
    {
        for (std::int32_t n = 1; n <= CQ7PanelPalettes::kSlotCount; ++n) {
            auto tree = std::make_unique<CQ7DataModelItem>();
            panel->WritePaletteData(n, tree.get());
            texts.push_back(Format(tree.get()));
            trees.push_back(std::move(tree));
        }
    }
};

// The save side: every palette written into its tree and formatted.
std::size_t WriteAll(const CQ7Panel& panel)
{
    // The sum gives the work a result that Millis can hand to DoNotOptimize.
    std::size_t bytes = 0;
    for (std::int32_t n = 1; n <= CQ7PanelPalettes::kSlotCount; ++n) {
        // A new tree for each palette, so making and freeing it counts as part of the save.
        CQ7DataModelItem root;
        panel.WritePaletteData(n, &root);
        bytes += Format(&root).size();
    }
    return bytes;
}

// The load side: every text parsed and read into a fresh panel.
std::int32_t ReadAll(const std::vector<std::string>& texts)
{
    // The panel is made and destroyed inside the timed call, so both are part of the load side.
    CQ7Panel panel(nullptr);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::unique_ptr<CQ7DataModelItem> tree = Parse(texts[k]);
        // Palette numbers start at 1 and the texts at index 0, so texts[0] is read as palette 1.
        std::int32_t number = static_cast<std::int32_t>(k + 1);
        panel.ReadPaletteData(tree.get(), &number, "Palette " + std::to_string(number));
    }
    return panel.Palettes().Count();
}

// The transport alone: the same trees formatted and the same texts parsed.
std::size_t FormatAll(const std::vector<std::unique_ptr<CQ7DataModelItem>>& trees)
{
    std::size_t bytes = 0;
    for (const auto& tree : trees) bytes += Format(tree.get()).size();
    return bytes;
}

std::int32_t ParseAll(const std::vector<std::string>& texts)
{
    std::int32_t children = 0;
    // Each parsed tree is a temporary freed at the end of its statement, so freeing is timed here
    // just as it is in ReadAll.
    for (const std::string& text : texts) children += Parse(text)->ChildCount();
    return children;
}

// Runs f once and returns its time in milliseconds on the thread clock, so work done on another
// thread would not show. f must return a value, because that value is what keeps the work from
// being optimized away.
template <typename F>
double Millis(F&& f)
{
    const auto t0 = CBenchThreadClock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count();
}

CBenchRounds g_rounds;
std::size_t g_write = 0, g_format = 0, g_read = 0, g_parse = 0, g_both = 0, g_alone = 0;

void BM_PaletteMembers(benchmark::State& state)
{
    // Built outside the loop and captured by reference in the sides below. g_rounds outlives it,
    // so after this function returns the rounds may be printed but not run again.
    Members m;
    for (auto _ : state) {
        // Starts from an empty set, so a repeated run does not add its sides to those of the run
        // before.
        g_rounds = CBenchRounds();
        g_write = g_rounds.AddSide("write 255 palettes", [&] { return Millis([&] { return WriteAll(*m.panel); }); });
        g_format = g_rounds.AddSide("format the trees alone", [&] { return Millis([&] { return FormatAll(m.trees); }); });
        g_read = g_rounds.AddSide("read 255 palettes", [&] { return Millis([&] { return ReadAll(m.texts); }); });
        g_parse = g_rounds.AddSide("parse the texts alone", [&] { return Millis([&] { return ParseAll(m.texts); }); });
        // Save and load are timed together as a side of their own, because the goal is set on the
        // sum. If writing took 36 ms against 20 and reading 44 against 40, writing alone would be
        // at 1.8, but the sum is 80 / 60 = 1.33 and meets the goal.
        g_both = g_rounds.AddSide("write and read", [&] {
            return Millis([&] { return WriteAll(*m.panel); }) + Millis([&] { return ReadAll(m.texts); });
        });
        g_alone = g_rounds.AddSide("transport alone", [&] {
            return Millis([&] { return FormatAll(m.trees); }) + Millis([&] { return ParseAll(m.texts); });
        });
        g_rounds.Run(kRounds);
    }
}
// One iteration is enough, as the rounds inside do the repeating. The framework's own time spans
// all sides and rounds together; the figures to read are those main prints.
BENCHMARK(BM_PaletteMembers)->Unit(benchmark::kMillisecond)->Iterations(1);

// Creates count palettes through Execute, undoes and redoes them all (the
// timed part), then undoes them again so the next run starts alike; the
// time per operation.
double CreateUndoRedo(CBenchDocManager& bench, std::int32_t panelId, std::int32_t count)
{
    CQ8Command step;
    const auto run = [&](std::int32_t type, std::int32_t action, bool undoable) {
        // Starts from a blank command, so nothing Execute left in the last one carries over.
        step = CQ8Command();
        step.SetType(type);
        step.SetAction(action);
        step.SetPanelID(panelId);
        step.SetUndoable(undoable ? VARIANT_TRUE : VARIANT_FALSE);
        bench.manager->Execute(&step);
    };
    const auto t0 = CBenchThreadClock::now();
    for (std::int32_t n = 0; n < count; ++n) run(CT_Palette, CA_Create, true);
    for (std::int32_t n = 0; n < count; ++n) run(CT_Panel, CA_Undo, false);
    for (std::int32_t n = 0; n < count; ++n) run(CT_Panel, CA_Redo, false);
    // Taken before the last undo loop, which therefore stays untimed. With count 25 there are 75
    // timed operations, so 1.5 ms gives 1000 * 1.5 / 75 = 20 us each.
    const double ms = std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - t0).count();
    for (std::int32_t n = 0; n < count; ++n) run(CT_Panel, CA_Undo, false);
    return 1000.0 * ms / (3.0 * count);
}

CBenchRounds g_commands;
std::size_t g_many = 0, g_few = 0;

void BM_PaletteCommands(benchmark::State& state)
{
    // Each side has its own document manager and panel, so the undo steps of one never mix with
    // those of the other.
    struct Side {
        CBenchDocManager bench;
        std::int32_t panelId = 0;
        Side()
        {
            bench.manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
            bench.manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
            // Must stay above the largest count used below, 254, so that every creation can still
            // be undone.
            bench.manager->GetPreferences().SetUndoStackSize(VARIANT::I4(1000));
            bench.CreatePanel(&panelId);
        }
    };
    Side many, few;
    for (auto _ : state) {
        g_commands = CBenchRounds();
        g_many = g_commands.AddSide("254 palettes, per operation", [&] { return CreateUndoRedo(many.bench, many.panelId, 254); });
        g_few = g_commands.AddSide("25 palettes, per operation", [&] { return CreateUndoRedo(few.bench, few.panelId, 25); });
        g_commands.Run(kRounds);
    }
}
BENCHMARK(BM_PaletteCommands)->Unit(benchmark::kMillisecond)->Iterations(1);

CBenchRounds g_clipboard;
std::size_t g_copyPaste = 0, g_transport = 0;

void BM_PaletteClipboard(benchmark::State& state)
{
    RavlinTestSupport::MemoryClipboard clipboard;
    const std::string folder = "/tmp";
    const std::string version = "1.0";
    // Both strings are passed by address and stay in scope until the formats are reset at the end.
    // Keep that order, and do not return early in between.
    RegisterModelClipboardFormats(&folder, &version);
    CTransportController controller;
    CQ7Panel panel(nullptr);
    // The controller is declared before the panel, so it is destroyed after the panel that was
    // given its address.
    panel.SetTransport(&controller);
    CQ7Palette* palette = nullptr;
    panel.GetPalette(1, &palette);
    for (std::int32_t i = 0; i < CQ7Palette::kEntryCount; ++i) palette->Entry(i).name = "Colour " + std::to_string(i);
    CQ7DataModelItem tree;
    // Written after the names are set, so the transport side handles the same content that is
    // copied.
    panel.WritePaletteData(1, &tree);
    constexpr int kCopies = 50;
    for (auto _ : state) {
        g_clipboard = CBenchRounds();
        g_copyPaste = g_clipboard.AddSide("copy and paste a palette", [&] {
            return Millis([&] {
                std::int32_t count = 0;
                for (int k = 0; k < kCopies; ++k) {
                    panel.CopyPalette(1);
                    std::string text;
                    ClipboardTrees::ReadClipboardText(MCF_Palette, &text);
                    std::int32_t number = 0;
                    panel.PastePalette(text, &number, std::string());
                    count += panel.Palettes().Count();
                    // Removes the palette just pasted, under the number PastePalette reported.
                    // Nine rounds of 50 copies make 450 pastes, more than the 255 slots could
                    // hold, and each copy should meet the same panel.
                    panel.DeletePalette(number);
                }
                return count;
            }) / kCopies;
        });
        g_transport = g_clipboard.AddSide("format and parse the tree", [&] {
            return Millis([&] {
                std::int32_t count = 0;
                for (int k = 0; k < kCopies; ++k) {
                    std::string text;
                    ClipboardTrees::FormatTree(&controller, &tree, &text);
                    std::unique_ptr<CQ7DataModelItem> back;
                    ClipboardTrees::ParseTree(&controller, text, &back);
                    count += back->ChildCount();
                }
                return count;
            }) / kCopies;
        });
        g_clipboard.Run(kRounds);
    }
    ResetModelClipboardFormats();
}
BENCHMARK(BM_PaletteClipboard)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks, and its counterpart comes after the last report.
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A section is printed only if its rounds ran, so a benchmark left out by a filter prints
    // nothing here.
    if (g_rounds.Rounds() > 0) {
        std::printf("\n255 palettes, 65,280 colours; median ms of %d interleaved rounds (low..high)\n", kRounds);
        for (std::size_t side : {g_write, g_format, g_read, g_parse, g_both, g_alone}) g_rounds.PrintSide(side, "ms");
        g_rounds.PrintRatio(g_write, g_format);
        g_rounds.PrintRatio(g_read, g_parse);
        const CBenchRounds::Spread r = g_rounds.Ratio(g_both, g_alone);
        // The verdict changes only the printed text; a missed goal still ends with exit code 0. A
        // median of exactly 1.5 counts as met.
        g_rounds.PrintRatio(g_both, g_alone, r.median <= 1.5 ? "goal <= 1.5: met" : "goal <= 1.5: MISSED");
    }
    if (g_commands.Rounds() > 0) {
        std::printf("\nPalette create, undo and redo; median us per operation of %d interleaved rounds\n", kRounds);
        g_commands.PrintSide(g_many, "us");
        g_commands.PrintSide(g_few, "us");
        // Both sides are already per operation, so a constant cost gives a ratio near 1. A cost
        // fully proportional to the number of palettes would push it towards 254 / 25, about 10.
        const CBenchRounds::Spread r = g_commands.Ratio(g_many, g_few);
        g_commands.PrintRatio(g_many, g_few, r.median <= 1.5 ? "goal <= 1.5: met" : "goal <= 1.5: MISSED");
    }
    if (g_clipboard.Rounds() > 0) {
        std::printf("\nPalette copy and paste; median ms per copy of %d interleaved rounds\n", kRounds);
        g_clipboard.PrintSide(g_copyPaste, "ms");
        g_clipboard.PrintSide(g_transport, "ms");
        const CBenchRounds::Spread r = g_clipboard.Ratio(g_copyPaste, g_transport);
        g_clipboard.PrintRatio(g_copyPaste, g_transport, r.median <= 1.5 ? "goal <= 1.5: met" : "goal <= 1.5: MISSED");
    }
    TerminatePropertyDictionary();
    return 0;
}
