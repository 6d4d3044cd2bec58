// The XML transport on a 5 MB member: parse (text to item tree) and format
// (item tree to text), each against Xerces parsing the same text into a DOM
// alone. Prints the ratios after the runs, from interleaved rounds.
#include "BenchRounds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "storage/xml/CXmlTransport.h"

#include <benchmark/benchmark.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr std::size_t kMemberBytes = 5u * 1024u * 1024u;

void Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT value)
{
    parent->AddChild(new CQ7DataModelItem(id, &value));
}

// Pages of buttons with two states each, the bulk of a project member,
// grown until the text reaches the wanted size.
std::unique_ptr<CQ7DataModelItem> MakeMember(CXmlTransport& transport, std::string* text)
{
    auto root = std::make_unique<CQ7DataModelItem>(0x101);
    int buttonId = 1;
    for (;;) {
        auto* page = new CQ7DataModelItem(0x201);
        root->AddChild(page);
        Add(page, 0x204, VARIANT::I2(0));
        Add(page, 0x202, VARIANT::I4(root->ChildCount()));
        Add(page, 0x205, VARIANT::Bstr("Page " + std::to_string(root->ChildCount())));
        for (int b = 0; b < 400; ++b, ++buttonId) {
            auto* button = new CQ7DataModelItem(0x301);
            page->AddChild(button);
            Add(button, 0x304, VARIANT::I2(static_cast<std::int16_t>(b % 3)));
            Add(button, 0x302, VARIANT::I4(buttonId));
            Add(button, 0x307, VARIANT::Bstr("Button \xE9" + std::to_string(b)));
            Add(button, 0x30A, VARIANT::I2(static_cast<std::int16_t>(b % 800)));
            Add(button, 0x30B, VARIANT::I2(static_cast<std::int16_t>(b / 2)));
            Add(button, 0x30C, VARIANT::I2(120));
            Add(button, 0x30D, VARIANT::I2(40));
            Add(button, 0x31D, VARIANT::Bool(b % 7 == 0));
            Add(button, 0x32C, VARIANT::I2(1));
            Add(button, 0x32D, VARIANT::I2(static_cast<std::int16_t>(b + 1)));
            for (int s = 1; s <= 2; ++s) {
                auto* state = new CQ7DataModelItem(0x401);
                button->AddChild(state);
                Add(state, 0x404, VARIANT::I4(s));
                Add(state, 0x406, VARIANT::Bstr("Single Line"));
                Add(state, 0x40A, VARIANT::Bstr("#336699FF"));
                Add(state, 0x410, VARIANT::Bstr("#FFFFFFFF"));
                Add(state, 0x41A, VARIANT::Bstr("arial.ttf"));
                Add(state, 0x41C, VARIANT::Bstr(s == 1 ? "Off" : "On"));
            }
        }
        VARIANT out;
        transport.FormatText(&out, root.get(), nullptr);
        if (out.bstrVal().size() >= kMemberBytes) {
            *text = out.bstrVal();
            return root;
        }
    }
}

struct Fixture {
    Fixture()
    {
        InitializePropertyDictionary();
        tree = MakeMember(transport, &text);
    }
    CXmlTransport transport;
    std::string text;
    std::unique_ptr<CQ7DataModelItem> tree;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// One run of each side; each returns its milliseconds.
template <typename F>
double Milliseconds(F&& f)
{
    const auto start = CBenchThreadClock::now();
    f();
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - start).count();
}

void XercesParseAlone(Fixture& f)
{
    XercesDOMParser parser;
    parser.setDoNamespaces(false);
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(f.text.data()), f.text.size(), "bench");
    parser.parse(source);
    benchmark::DoNotOptimize(parser.getDocument());
}

void TransportParse(Fixture& f, const VARIANT& text)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    f.transport.ParseText(text, &tree, nullptr);
    benchmark::DoNotOptimize(tree.get());
}

void TransportFormat(Fixture& f)
{
    VARIANT text;
    f.transport.FormatText(&text, f.tree.get(), nullptr);
    benchmark::DoNotOptimize(text.bstrVal().data());
}

void BM_XercesParseAlone(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) XercesParseAlone(f);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}
BENCHMARK(BM_XercesParseAlone)->Unit(benchmark::kMillisecond);

void BM_TransportParse(benchmark::State& state)
{
    Fixture& f = Shared();
    const VARIANT text = VARIANT::Bstr(f.text);
    for (auto _ : state) TransportParse(f, text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}
BENCHMARK(BM_TransportParse)->Unit(benchmark::kMillisecond);

void BM_TransportFormat(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) TransportFormat(f);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}
BENCHMARK(BM_TransportFormat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = Shared();
    const VARIANT text = VARIANT::Bstr(f.text);
    CBenchRounds rounds;
    const std::size_t xerces =
        rounds.AddSide("Xerces parse alone", [&] { return Milliseconds([&] { XercesParseAlone(f); }); });
    const std::size_t parse =
        rounds.AddSide("transport parse", [&] { return Milliseconds([&] { TransportParse(f, text); }); });
    const std::size_t format =
        rounds.AddSide("transport format", [&] { return Milliseconds([&] { TransportFormat(f); }); });
    rounds.Run(9);
    std::printf("\nmember size: %zu bytes; median ms of %zu interleaved rounds:\n", f.text.size(), rounds.Rounds());
    for (std::size_t side : {xerces, parse, format}) rounds.PrintSide(side, "ms");
    rounds.PrintRatio(parse, xerces, "(goal <= 2.0)");
    rounds.PrintRatio(format, xerces);
    return 0;
}
