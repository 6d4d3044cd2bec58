// The XML transport on 200 page members (about 2.5 MB) written by the model:
// parse (text to item tree, freed) against libxml2's xmlReadMemory of the
// same bytes into its own tree (freed), and format (item tree to text)
// against libxml2's xmlDocDumpMemory of that tree. Both sides of each pair
// run in the same interleaved rounds (BenchRounds.h); the run prints the
// ratios, their goals and whether they are met.
#include "BenchRounds.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CQ7Page.h"
#include "storage/xml/CXmlTransport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 200;

// A page of buttons of the common kinds, three states each, with names,
// texts, colours, fonts, bitmaps and sizes set away from the defaults.
std::unique_ptr<CQ7Page> MakePage(int number)
{
    // Every setter call below that names CQ7DMBase runs the base's own version: a qualified call
    // skips any override in CQ7Page.
    auto page = std::make_unique<CQ7Page>();
    page->SetID(number);
    page->CQ7DMBase::SetName(VARIANT::Bstr("Page " + std::to_string(number)), VARIANT_FALSE);
    page->CQ7DMBase::SetWidth(VARIANT::I2(800));
    page->CQ7DMBase::SetHeight(VARIANT::I2(480));
    // Gives 15 to 22 buttons: page 7 gets 15 + 7 = 22, page 8 drops back to 15. The 200 pages run
    // through this cycle 25 times, 3700 buttons in all.
    const int buttons = 15 + number % 8;
    for (std::int32_t id = 1; id <= buttons; ++id) {
        auto b = std::make_unique<CQ7Button>();
        for (std::int32_t n = 1; n <= 3; ++n) {
            // The state is a raw pointer until SetStateAt accepts it. Only a refusal leaves it to
            // this loop, which deletes it and goes on to the next number; after S_OK it must not
            // be deleted here.
            auto* s = new CQ7State();
            s->SetOwnerButton(b.get());
            if (b->SetStateAt(n, s, 2) != S_OK) {
                delete s;
                continue;
            }
            // The text carries a byte above 0x7F and angle brackets, and the button name below an
            // ampersand. XML cannot hold < and & raw in text, so the members also exercise
            // escaping, not just plain copying.
            s->SetText(VARIANT::Bstr("State " + std::to_string(n) + " of caf\xE9 <" + std::to_string(id) + ">"));
            s->SetColorFill(VARIANT::Bstr(n == 1 ? "#336699FF" : "#993366FF"));
            s->SetFontSize(VARIANT::I2(static_cast<std::int16_t>(10 + n)));
        }
        b->SetProperty(0x307, VARIANT::Bstr("Button " + std::to_string(id) + " & more"));
        b->SetProperty(0x309, VARIANT::Bstr("described " + std::to_string(id)));
        // Ids end at 22, so these two values reach at most 12 * 22 = 264 and 8 * 22 = 176, and the
        // remainders leave them unchanged. Button 5 gets 60 and 40.
        b->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(12 * id % 700)));
        b->SetProperty(0x30b, VARIANT::I2(static_cast<std::int16_t>(8 * id % 400)));
        b->SetProperty(0x30c, VARIANT::I2(120));
        b->SetProperty(0x30d, VARIANT::I2(40));
        b->SetProperty(0x32b, VARIANT::I4(id));
        b->SetProperty(0x32d, VARIANT::I4(id + 100));
        // Passing the address of the unique_ptr lets the page take the button out of it; whatever
        // is still in b is freed at the end of this pass.
        page->AddButton(&b, id, CQ7Page::kAddLoad);
    }
    return page;
}

// Holds each page in three forms under the same index: formatted text, item tree and libxml2
// document. All of them are built before any timing, so a reading side starts from finished text
// and a writing side from a finished tree.
struct Fixture {
    Fixture()
    {
        // Both initialisations come before the first page is made and the first document is
        // parsed.
        InitializePropertyDictionary();
        xmlInitParser();
        for (int p = 1; p <= kMembers; ++p) {
            auto page = MakePage(p);
            auto root = std::make_unique<CQ7DataModelItem>();
            page->WritePageData(root.get(), 2, 1, 1, 0, 0, 0);
            VARIANT text;
            transport.FormatText(&text, root.get(), nullptr);
            bytes += text.bstrVal().size();
            texts.push_back(VARIANT::Bstr(text.bstrVal()));
            trees.push_back(std::move(root));
            // Refers to the copy kept in texts, not to the local VARIANT. The reference is used up
            // before the next push_back, which may move the elements.
            const std::string& t = texts.back().bstrVal();
            documents.push_back(xmlReadMemory(t.data(), static_cast<int>(t.size()), "member", nullptr, 0));
        }
    }
    ~Fixture()
    {
        // The documents are plain C allocations, which the vector would not free by itself.
        for (xmlDocPtr d : documents) xmlFreeDoc(d);
    }
    CXmlTransport transport;
    std::vector<VARIANT> texts;
    std::vector<std::unique_ptr<CQ7DataModelItem>> trees;
    std::vector<xmlDocPtr> documents;
    std::size_t bytes = 0;
};

Fixture& Shared()
{
    // Built on the first call and shared from then on, so the registered benchmarks and the rounds
    // in main work on the same data. Run calls this before its loop, which keeps the building out
    // of the measured time.
    static Fixture fixture;
    return fixture;
}

template <typename F>
double Milliseconds(F&& f)
{
    const auto start = CBenchThreadClock::now();
    f();
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

void LibxmlRead(Fixture& f)
{
    for (const VARIANT& text : f.texts) {
        const std::string& t = text.bstrVal();
        xmlDocPtr d = xmlReadMemory(t.data(), static_cast<int>(t.size()), "member", nullptr, 0);
        benchmark::DoNotOptimize(d);
        // Freeing belongs to the measured work, since the unique_ptr in TransportRead also
        // destroys its tree within each pass.
        xmlFreeDoc(d);
    }
}

void LibxmlWrite(Fixture& f)
{
    for (xmlDocPtr d : f.documents) {
        // xmlDocDumpMemory allocates the output itself and the caller must release it with
        // xmlFree. Its counterpart is the local VARIANT in TransportWrite, destroyed in each pass.
        xmlChar* out = nullptr;
        int size = 0;
        xmlDocDumpMemory(d, &out, &size);
        benchmark::DoNotOptimize(out);
        xmlFree(out);
    }
}

void TransportRead(Fixture& f)
{
    for (const VARIANT& text : f.texts) {
        std::unique_ptr<CQ7DataModelItem> tree;
        f.transport.ParseText(text, &tree, nullptr);
        benchmark::DoNotOptimize(tree.get());
    }
}

void TransportWrite(Fixture& f)
{
    for (const auto& tree : f.trees) {
        VARIANT text;
        f.transport.FormatText(&text, tree.get(), nullptr);
        benchmark::DoNotOptimize(text.bstrVal().data());
    }
}

// Taking the side as a template argument yields a separate plain function for each one, which is
// what BENCHMARK registers.
template <void (*Side)(Fixture&)>
void Run(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) Side(f);
    // Both directions count the size of the transport's text, so the throughputs share one base
    // even where libxml2 writes a different number of bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(Run<LibxmlRead>)->Name("BM_LibxmlReadMemory")->Unit(benchmark::kMillisecond);
BENCHMARK(Run<TransportRead>)->Name("BM_TransportParse")->Unit(benchmark::kMillisecond);
BENCHMARK(Run<LibxmlWrite>)->Name("BM_LibxmlDocDumpMemory")->Unit(benchmark::kMillisecond);
BENCHMARK(Run<TransportWrite>)->Name("BM_TransportFormat")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = Shared();
    CBenchRounds rounds;
    // The returned values identify the sides when printing and comparing below. The lambdas hold f
    // by reference, and it outlives them as a static.
    const std::size_t libxmlRead = rounds.AddSide("libxml2 xmlReadMemory", [&] { return Milliseconds([&] { LibxmlRead(f); }); });
    const std::size_t read = rounds.AddSide("transport parse", [&] { return Milliseconds([&] { TransportRead(f); }); });
    const std::size_t libxmlWrite =
        rounds.AddSide("libxml2 xmlDocDumpMemory", [&] { return Milliseconds([&] { LibxmlWrite(f); }); });
    const std::size_t write = rounds.AddSide("transport format", [&] { return Milliseconds([&] { TransportWrite(f); }); });
    rounds.Run(15);
    std::printf("\n%d page members, %zu bytes; median ms of %zu interleaved rounds:\n", kMembers, f.bytes,
                rounds.Rounds());
    for (std::size_t side : {libxmlRead, read, libxmlWrite, write}) rounds.PrintSide(side, "ms");
    // The transport's side comes first and libxml2's second: 30 ms against 20 ms is a ratio of
    // 1.5, just at the limit.
    rounds.PrintRatioAtMost(read, libxmlRead, 1.5);
    rounds.PrintRatioAtMost(write, libxmlWrite, 1.5);
    // The exit code does not depend on the ratios; a missed goal shows only in the printed text.
    return 0;
}
