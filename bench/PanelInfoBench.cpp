// The panel information member "prj.xma": a panel with 500 pages and 500
// popup pages written into its tree and formatted as XML, and the text
// parsed and read into a fresh panel, as the project save and load do. Each
// side is timed against the XML transport alone on the same tree or text in
// the same run (formatting the written tree, parsing the text), and the
// cost per list entry at 1,000 entries against 100 entries.
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Panel.h"
#include "storage/xml/CXmlTransport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <functional>

namespace {

// A panel with `each` pages and `each` popup pages listed.
std::unique_ptr<CQ7Panel> SourcePanel(std::int32_t each)
{
    auto panel = std::make_unique<CQ7Panel>(nullptr);
    for (const bool popup : {false, true}) {
        for (std::int32_t n = 1; n <= each; ++n) {
            auto entry = std::make_unique<CPageFileList>();
            const std::string name = (popup ? "Popup " : "Page ") + std::to_string(n);
            entry->SetName(VARIANT::Bstr(name));
            entry->SetFile(VARIANT::Bstr(name + ".xml"));
            if (popup) {
                entry->SetGroup(VARIANT::Bstr("group " + std::to_string(n % 10)));
                entry->SetPopupType(VARIANT::I2(1));
            }
            const std::int32_t id = popup ? CQ7Panel::kFirstPopupPageID + n - 1 : n;
            if (popup)
                panel->AddPopupPageFileEntry(&entry, id);
            else
                panel->AddPageFileEntry(&entry, id);
        }
    }
    for (std::int32_t n = 3; n < 40; ++n) panel->SetIrPortUser1(n, VARIANT::I4(n % 90 + 1));
    for (std::int32_t f = 1; f <= 11; ++f) panel->AddFeatureUse(f, f);
    return panel;
}

CXmlTransport& Transport()
{
    static CXmlTransport transport;
    return transport;
}

std::string Format(CQ7DataModelItem* tree)
{
    VARIANT text;
    Transport().FormatText(&text, tree, nullptr);
    return text.bstrVal();
}

void WriteOnce(CQ7Panel& panel)
{
    CQ7DataModelItem root;
    panel.WritePanelInfo(&root, 0);
    benchmark::DoNotOptimize(Format(&root).size());
}

void FormatOnce(const CQ7DataModelItem& written)
{
    CQ7DataModelItem copy(written);
    benchmark::DoNotOptimize(Format(&copy).size());
}

void CopyOnce(const CQ7DataModelItem& written)
{
    CQ7DataModelItem copy(written);
    benchmark::DoNotOptimize(copy.ChildCount());
}

void ReadTreeOnce(const CQ7DataModelItem& tree)
{
    CQ7Panel panel(nullptr);
    panel.ReadPanelInfo(const_cast<CQ7DataModelItem*>(&tree), 0, 100, 0, 100);
    benchmark::DoNotOptimize(panel.PageListCapacity());
}

void ReadOnce(const std::string& text)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    Transport().ParseText(VARIANT::Bstr(text), &tree, nullptr);
    CQ7Panel panel(nullptr);
    panel.ReadPanelInfo(tree.get(), 0, 100, 0, 100);
    benchmark::DoNotOptimize(panel.PageListCapacity());
}

void ParseOnce(const std::string& text)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    Transport().ParseText(VARIANT::Bstr(text), &tree, nullptr);
    benchmark::DoNotOptimize(tree->ChildCount());
}

struct Member {
    std::unique_ptr<CQ7Panel> panel;
    CQ7DataModelItem written;
    std::string text;
    explicit Member(std::int32_t each) : panel(SourcePanel(each))
    {
        panel->WritePanelInfo(&written, 0);
        CQ7DataModelItem copy(written);
        text = Format(&copy);
    }
};

void BM_WritePanelInfo(benchmark::State& state)
{
    Member m(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) WriteOnce(*m.panel);
}
BENCHMARK(BM_WritePanelInfo)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_FormatAlone(benchmark::State& state)
{
    Member m(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) FormatOnce(m.written);
}
BENCHMARK(BM_FormatAlone)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ReadPanelInfo(benchmark::State& state)
{
    Member m(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) ReadOnce(m.text);
}
BENCHMARK(BM_ReadPanelInfo)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ParseAlone(benchmark::State& state)
{
    Member m(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) ParseOnce(m.text);
}
BENCHMARK(BM_ParseAlone)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Each side's time per call over several timed runs, taken in turns so that
// other work on the machine weighs on both sides alike: the best of the runs,
// and the median and spread of the ratio of each run of one side to the run
// of the other side next to it.
struct InTurns {
    double bestA = 0;
    double bestB = 0;
    double medianRatio = 0;
    double lowRatio = 0;
    double highRatio = 0;
};

template <typename A, typename B>
InTurns TimeInTurns(int rounds, A&& a, B&& b)
{
    constexpr int kRepeats = 11;
    a();
    b();
    InTurns out;
    std::vector<double> ratios;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        double each[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < rounds; ++i) side == 0 ? a() : b();
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            each[side] = spent.count() / rounds;
        }
        if (repeat == 0 || each[0] < out.bestA) out.bestA = each[0];
        if (repeat == 0 || each[1] < out.bestB) out.bestB = each[1];
        if (each[1] > 0) ratios.push_back(each[0] / each[1]);
    }
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        out.medianRatio = ratios[ratios.size() / 2];
        out.lowRatio = ratios.front();
        out.highRatio = ratios.back();
    }
    return out;
}

void BestOfInTurns(int rounds, const std::function<void()>& a, const std::function<void()>& b, double* bestA,
                   double* bestB, InTurns* all = nullptr)
{
    const InTurns t = TimeInTurns(rounds, a, b);
    *bestA = t.bestA;
    *bestB = t.bestB;
    if (all) *all = t;
}

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Member small(50);
    Member large(500);
    double write = 0, format = 0, read = 0, parse = 0;
    InTurns writeTurns;
    InTurns readTurns;
    BestOfInTurns(5, [&] { WriteOnce(*large.panel); }, [&] { FormatOnce(large.written); }, &write, &format,
                  &writeTurns);
    BestOfInTurns(5, [&] { ReadOnce(large.text); }, [&] { ParseOnce(large.text); }, &read, &parse, &readTurns);
    // Formatting changes the tree it is given, so each format takes a fresh
    // copy; the copy's own time is taken off the transport's side.
    double copy = 0, unused = 0;
    BestOfInTurns(5, [&] { CopyOnce(large.written); }, [] {}, &copy, &unused);
    format -= copy;
    std::printf("1,000 entries: write+format %.0f us, format alone %.0f us (copy %.0f us taken off), ratio %.2f "
                "(goal 1.50)\n",
                write * 1e6, format * 1e6, copy * 1e6, write / format);
    std::printf("1,000 entries: parse+read %.0f us, parse alone %.0f us, ratio %.2f (goal 1.50)\n", read * 1e6,
                parse * 1e6, read / parse);
    // The copy is not taken off in the runs' own ratios of the write side.
    std::printf("interleaved runs: write+format / copy+format median %.2f (%.2f to %.2f); parse+read / parse "
                "median %.2f (%.2f to %.2f)\n",
                writeTurns.medianRatio, writeTurns.lowRatio, writeTurns.highRatio, readTurns.medianRatio,
                readTurns.lowRatio, readTurns.highRatio);
    std::unique_ptr<CQ7DataModelItem> parsed;
    Transport().ParseText(VARIANT::Bstr(large.text), &parsed, nullptr);
    double readTree = 0;
    BestOfInTurns(5, [&] { ReadTreeOnce(*parsed); }, [] {}, &readTree, &unused);
    std::printf("1,000 entries: the panel's read of the parsed tree alone (panel made and released) %.0f us\n",
                readTree * 1e6);
    double write100 = 0, write1000 = 0, read100 = 0, read1000 = 0;
    BestOfInTurns(20, [&] { WriteOnce(*small.panel); }, [&] { WriteOnce(*large.panel); }, &write100, &write1000);
    BestOfInTurns(20, [&] { ReadOnce(small.text); }, [&] { ReadOnce(large.text); }, &read100, &read1000);
    std::printf("write per entry: %.2f us at 100, %.2f us at 1,000, ratio %.2f (goal 1.30)\n", write100 / 100 * 1e6,
                write1000 / 1000 * 1e6, (write1000 / 1000) / (write100 / 100));
    std::printf("read per entry: %.2f us at 100, %.2f us at 1,000, ratio %.2f (goal 1.30)\n", read100 / 100 * 1e6,
                read1000 / 1000 * 1e6, (read1000 / 1000) / (read100 / 100));
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    return 0;
}
