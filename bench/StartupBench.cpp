// Start-up of the model: the property and XML dictionaries, then a document
// manager that reads its settings and loads the system files of a realistic
// installation (a system graphics file with a few hundred borders and a
// panel-type database of 99 types), parsed by the storage layer's XML
// transport. The load is run at several border counts: its time should grow
// with the size of the files read and nothing else.
#include "bench/StartupSystemFiles.h"
#include "bench/BenchRounds.h"
#include "support-libs/fggraphics/CFGFontCatalogue.h"
#include "support-libs/fggraphics/FGInstalledFonts.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/XmlDataDictionary.h"
#include "platform/settings/CSettingsStore.h"
#include "model/core/PropertyIds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value item, its value coerced to the property's type as the reader
// expects it.
void Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT value)
{
    CoercePropertyValue(id, &value);
    parent->AddChild(new CQ7DataModelItem(id, &value));
}

CQ7DataModelItem* AddNode(CQ7DataModelItem* parent, std::int32_t id)
{
    auto* node = new CQ7DataModelItem(id);
    parent->AddChild(node);
    return node;
}

std::string Name(const char* prefix, int n) { return prefix + std::to_string(n); }

// Borders with their implicit styles, one explicit style for every two
// borders, families of twenty styles, full cursor and slider tables and
// forty effects.
std::unique_ptr<CQ7DataModelItem> MakeDrawDefinitions(int borders)
{
    auto root = std::make_unique<CQ7DataModelItem>(0x101);
    CQ7DataModelItem* borderData = AddNode(root.get(), 0x901);
    for (int f = 0; f < (borders / 2 + 19) / 20; ++f) {
        CQ7DataModelItem* family = AddNode(borderData, 0x1101);
        Add(family, 0x1102, VARIANT::Bstr(Name("Family ", f)));
        for (int m = f * 20; m < (f + 1) * 20 && m < borders / 2; ++m) Add(family, 0x1103, VARIANT::Bstr(Name("Style ", m)));
    }
    for (int b = 0; b < borders; ++b) {
        CQ7DataModelItem* border = AddNode(borderData, 0x902);
        Add(border, 0x903, VARIANT::Bstr(Name("Border ", b)));
        Add(border, 0x904, VARIANT::Bstr(Name("border_", b)));
        for (std::int32_t id = 0x90e; id <= 0x911; ++id) Add(border, id, VARIANT::I4(b % 9));
        Add(border, 0x918, VARIANT::I4(40 + b % 30));
        Add(border, 0x919, VARIANT::I4(120 + b % 50));
    }
    for (int s = 0; s < borders / 2; ++s) {
        CQ7DataModelItem* style = AddNode(borderData, 0x1001);
        Add(style, 0x1002, VARIANT::Bstr(Name("Style ", s)));
        Add(style, 0x1003, VARIANT::Bstr(Name("Border ", 2 * s)));
        Add(style, 0x1004, VARIANT::Bstr(Name("Border ", 2 * s + 1)));
        Add(style, 0x1005, VARIANT::Bstr(Name("Border ", 2 * s)));
        Add(style, 0x1006, VARIANT::Bstr(Name("Border ", 2 * s + 1)));
    }
    CQ7DataModelItem* cursors = AddNode(root.get(), 0x1201);
    for (int c = 1; c <= 19; ++c) {
        CQ7DataModelItem* cursor = AddNode(cursors, 0x1202);
        Add(cursor, 0x1203, VARIANT::Bstr(Name("Cursor ", c)));
        Add(cursor, 0x1205, VARIANT::I4(c));
    }
    CQ7DataModelItem* sliders = AddNode(root.get(), 0x1401);
    for (int s = 1; s <= 19; ++s) {
        CQ7DataModelItem* slider = AddNode(sliders, 0x1402);
        Add(slider, 0x1403, VARIANT::Bstr(Name("Slider ", s)));
        Add(slider, 0x1404, VARIANT::Bstr(Name("slider_", s)));
    }
    CQ7DataModelItem* effects = AddNode(root.get(), 0x1901);
    for (int e = 1; e <= 40; ++e) {
        CQ7DataModelItem* effect = AddNode(effects, 0x1902);
        Add(effect, 0x1903, VARIANT::Bstr(Name("Effect ", e)));
        Add(effect, 0x1904, VARIANT::I4(e));
    }
    return root;
}

// 99 panel types, each with its properties, flags, device ids, three
// resolutions and a few system codes.
std::unique_ptr<CQ7DataModelItem> MakePanelTypes()
{
    auto root = std::make_unique<CQ7DataModelItem>(kPropPanelTypePpfDatabase);
    for (int t = 1; t <= 99; ++t) {
        CQ7DataModelItem* entry = AddNode(root.get(), kPropPanelTypePanelEntry);
        Add(entry, kPropPanelTypePanelType, VARIANT::Bstr(Name("MVP-", 8000 + t)));
        Add(entry, kPropPanelTypePanelProductName, VARIANT::Bstr(Name("Modero ", t)));
        Add(entry, kPropPanelTypeDescription160B, VARIANT::Bstr(Name("A touch panel of the series ", t % 7)));
        Add(entry, kPropPanelTypeDeviceId, VARIANT::I4(0x100 + t));
        Add(entry, kPropPanelTypeDeviceClass, VARIANT::I4(1 + t % 3));
        Add(entry, kPropPanelTypeScreenSize, VARIANT::I4(7 + t % 10));
        Add(entry, kPropPanelTypeUserIrCount, VARIANT::I4(t % 4));
        for (std::int32_t flag = 0x1614; flag <= 0x161e; ++flag) Add(entry, flag, VARIANT::Bool((t + flag) % 2 == 0));
        CQ7DataModelItem* ids = AddNode(entry, kPropPanelTypeDeviceIdList);
        Add(ids, kPropPanelTypeDeviceIdEntry, VARIANT::I4(0x1000 + 2 * t));
        Add(ids, kPropPanelTypeDeviceIdEntry, VARIANT::I4(0x1001 + 2 * t));
        CQ7DataModelItem* resolutions = AddNode(entry, kPropPanelTypeResolutions);
        for (int r = 0; r < 3; ++r) {
            CQ7DataModelItem* resolution = AddNode(resolutions, kPropPanelTypeResolution);
            Add(resolution, kPropPanelTypeWidth, VARIANT::I4(640 * (r + 1)));
            Add(resolution, kPropPanelTypeHeight, VARIANT::I4(480 * (r + 1)));
        }
        CQ7DataModelItem* channels = AddNode(entry, kPropPanelTypeSystemChannels);
        for (int c = 0; c < 6; ++c) {
            CQ7DataModelItem* code = AddNode(channels, kPropPanelTypeCodeEntry);
            Add(code, kPropPanelTypeCode, VARIANT::I4(250 + c));
            Add(code, kPropPanelTypeCodeText, VARIANT::Bstr(Name("System channel ", c)));
        }
    }
    return root;
}

long FileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

class NullCatalogue : public IAppCatalogueProvider {
public:
    HRESULT LoadCatalogue(const VARIANT&) override { return S_OK; }
};

// One installation per border count, made on first use and kept for the run.
struct Installation {
    std::string support;
    std::unique_ptr<CSettingsStore> store;
    long bytes = 0;
};

std::string g_root;

Installation& InstallationFor(int borders)
{
    static std::map<int, Installation> installations;
    auto found = installations.find(borders);
    if (found != installations.end()) return found->second;
    Installation& installation = installations[borders];
    installation.support = g_root + "/support-" + std::to_string(borders) + "/";
    for (const std::string& folder : {installation.support, installation.support + "__system",
                                      installation.support + "__system/graphics", installation.support + "PPFs"})
        ::mkdir(folder.c_str(), 0700);
    CStartupSystemFiles writer;
    const std::string draw = installation.support + "__system/graphics/draw.xma";
    const std::string ppf = installation.support + "PPFs/PPF.xml";
    if (writer.Controller().Write(kFormatKindXml, draw, MakeDrawDefinitions(borders).get(), nullptr) != S_OK ||
        writer.Controller().Write(kFormatKindXml, ppf, MakePanelTypes().get(), nullptr) != S_OK) {
        std::fprintf(stderr, "could not write the system files\n");
        std::exit(1);
    }
    installation.bytes = FileSize(draw) + FileSize(ppf);
    installation.store = std::make_unique<CSettingsStore>(installation.support + "settings");
    installation.store->SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path",
                                installation.support);
    return installation;
}

// Building the property dictionary and the XML data dictionary from their
// tables: the program's own references are dropped first, so that each
// round builds both from nothing.
void BM_Dictionaries(benchmark::State& state)
{
    CXmlDataDictionaryTerminate();
    TerminatePropertyDictionary();
    for (auto _ : state) {
        InitializePropertyDictionary();
        CXmlDataDictionaryInitialize();
        state.PauseTiming();
        CXmlDataDictionaryTerminate();
        TerminatePropertyDictionary();
        state.ResumeTiming();
    }
    InitializePropertyDictionary();
    CXmlDataDictionaryInitialize();
}
BENCHMARK(BM_Dictionaries)->Unit(benchmark::kMicrosecond);

// Document manager construction (settings, preferences, clipboard folders)
// and the loading of both system files and the catalogue.
void BM_ModelStartup(benchmark::State& state)
{
    const int borders = static_cast<int>(state.range(0));
    Installation& installation = InstallationFor(borders);
    SetAppCatalogueProviderFactory([] { return std::make_unique<NullCatalogue>(); });
    CStartupSystemFiles files;
    std::size_t definitions = 0;
    std::int32_t panelTypes = 0;
    for (auto _ : state) {
        auto dm = std::make_unique<CQ7DocManager>(*installation.store);
        dm->SetSystemFileHost(&files);
        if (dm->LoadSystemFiles() != S_OK) {
            state.SkipWithError("the system files did not load");
            break;
        }
        definitions = dm->GetDrawDefinitions().BorderDefCount();
        dm->GetPanelTypeCount(&panelTypes);
        benchmark::DoNotOptimize(dm.get());
        dm.reset();  // drops the catalogue with it
    }
    SetAppCatalogueProviderFactory(nullptr);
    state.SetComplexityN(installation.bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * installation.bytes);
    state.counters["borders"] = static_cast<double>(definitions);
    state.counters["panelTypes"] = panelTypes;
    state.counters["fileKB"] = static_cast<double>(installation.bytes) / 1024.0;
}
BENCHMARK(BM_ModelStartup)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The installed fonts a document manager takes at start-up: arg 0 the names
// fontconfig gives (the listing the start-up used before), arg 1 the files
// fontconfig lists read by the catalogue's own reader (the start-up now).
std::size_t InstalledFontsByNames(const CSettingsStore& store)
{
    CQ7DocManager dm(store);
    CFGFontCatalogue catalogue;
    if (catalogue.LoadInstalledFonts() == S_OK) dm.AddSystemFonts(catalogue.Records());
    return dm.SystemFontCount();
}

std::size_t InstalledFontsByReader(const CSettingsStore& store)
{
    CQ7DocManager dm(store);
    AddInstalledFontsToDocManager(&dm);
    return dm.SystemFontCount();
}

void BM_InstalledFonts(benchmark::State& state)
{
    const Installation& installation = InstallationFor(100);
    std::size_t fonts = 0;
    for (auto _ : state)
        fonts = state.range(0) == 0 ? InstalledFontsByNames(*installation.store)
                                    : InstalledFontsByReader(*installation.store);
    state.counters["fonts"] = static_cast<double>(fonts);
}
BENCHMARK(BM_InstalledFonts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Milliseconds of one start-up step (the wall clock: both read files).
template <typename Step>
double Milliseconds(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(step());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    char folder[] = "/tmp/rvl-startup-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    g_root = folder;
    InitializePropertyDictionary();
    CXmlDataDictionaryInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    {
        // The installed fonts of a start-up, both ways, interleaved, and a
        // model start-up of 300 borders for scale.
        const Installation& installation = InstallationFor(300);
        SetAppCatalogueProviderFactory([] { return std::make_unique<NullCatalogue>(); });
        CStartupSystemFiles files;
        CBenchRounds rounds;
        const std::size_t names = rounds.AddSide("fonts by fontconfig names",
                                                 [&] { return Milliseconds([&] { return InstalledFontsByNames(*installation.store); }); });
        const std::size_t reader = rounds.AddSide("fonts by catalogue reader",
                                                  [&] { return Milliseconds([&] { return InstalledFontsByReader(*installation.store); }); });
        const std::size_t model = rounds.AddSide("model start-up, 300 borders", [&] {
            return Milliseconds([&] {
                CQ7DocManager dm(*installation.store);
                dm.SetSystemFileHost(&files);
                return dm.LoadSystemFiles();
            });
        });
        rounds.Run(9);
        std::printf("\ninstalled fonts at start-up, median ms of %zu interleaved rounds:\n", rounds.Rounds());
        for (std::size_t side : {names, reader, model}) rounds.PrintSide(side, "ms");
        rounds.PrintRatio(reader, names);
        rounds.PrintRatio(reader, model);
        SetAppCatalogueProviderFactory(nullptr);
    }
    CXmlDataDictionaryTerminate();
    std::error_code error;
    std::filesystem::remove_all(g_root, error);
    return 0;
}
