// The map member "map.xma" of a panel with 200 pages of 50 buttons, each
// button with a channel, an address and a level code, and 100 images each
// used by 50 buttons: the map written into its tree and formatted as XML,
// and the text parsed and read into a panel, as the project save and load
// do. Each side is timed against the XML transport alone on the same tree
// or text in the same run (formatting the written tree, parsing the text),
// in interleaved rounds. A save with every image marked pending reports how
// often image files went into the archive.
#include "BenchRounds.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Panel.h"
#include "platform/workdir/CWorkFolder.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"
#include "storage/xml/CXmlTransport.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// These sizes give 200 x 50 = 10,000 buttons and 100 x 50 = 5,000 image uses. Fill divides by
// kImages * kUsesPerImage / kPages, here 25 uses a page, so that quotient must stay above zero and
// without a remainder if the sizes are changed.
constexpr std::int32_t kPages = 200;
constexpr std::int32_t kButtons = 50;
constexpr std::int32_t kImages = 100;
constexpr std::int32_t kUsesPerImage = 50;

// The page list, the code maps and the image uses take their page names from here, so that an
// entry names a page the panel lists.
std::string PageName(std::int32_t page) { return "Page " + std::to_string(page); }
// One name serves as the PNG's file name in the resource folder and as the name of the image
// record. Source and reading panels must build it alike, or the uses in the XML would name images
// the reading panel does not hold.
std::string ImageName(std::int32_t image) { return "image" + std::to_string(image) + ".png"; }

// The real archive host, counting the files stored.
class CountingHost : public CPanelArchiveHost {
public:
    using CPanelArchiveHost::CPanelArchiveHost;
    HRESULT ImportFile(const std::string& path, std::int32_t key, const std::string& member,
                       bool refreshIfNewer) override
    {
        // Counted before the call is passed on, so a store that fails counts as well.
        ++stores;
        return CPanelArchiveHost::ImportFile(path, key, member, refreshIfNewer);
    }
    int stores = 0;
};

bool WritePng(const std::string& path, int shade)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses an image whose version field is not set, so this has to follow the memset
    // that clears the structure.
    image.version = PNG_IMAGE_VERSION;
    image.width = 8;
    image.height = 8;
    image.format = PNG_FORMAT_GRAY;
    // 8 x 8 pixels of one grey byte each make the 64 bytes. The row stride of 0 in the write call
    // lets libpng take the stride from the width.
    const std::vector<std::uint8_t> pixels(64, static_cast<std::uint8_t>(shade));
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// A panel listing the pages, with working folders.
std::unique_ptr<CQ7Panel> ListedPanel(std::int32_t id)
{
    auto panel = std::make_unique<CQ7Panel>(nullptr);
    panel->SetPanelID(VARIANT::I4(id));
    panel->CreateWorkingFolders();
    for (std::int32_t page = 1; page <= kPages; ++page) {
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr(PageName(page)));
        entry->SetFile(VARIANT::Bstr(PageName(page) + ".xml"));
        // Page ids run from 1 to 200 and are the same numbers that Fill gives as the page of each
        // code and image use.
        entry->SetPageID(page);
        panel->AddPageFileEntry(&entry, page);
    }
    return panel;
}

// Every button's codes and the images' users; the image files lie in the
// resource folder.
void Fill(CQ7Panel& panel)
{
    for (std::int32_t page = 1; page <= kPages; ++page)
        for (std::int32_t button = 1; button <= kButtons; ++button) {
            // Numbers the buttons through the whole panel from 1 to 10,000: button 7 of page 3
            // gets 2 * 50 + 7 = 107.
            const std::int32_t n = (page - 1) * kButtons + button;
            const std::string name = "Button " + std::to_string(button);
            // Quotient and remainder give each button a pair of its own: n = 3999 gives 1 and
            // 4000, n = 4000 gives 2 and 1, n = 10,000 gives 3 and 2001. The level codes below do
            // the same in steps of 600, so that n = 10,000 gives 17 and 401.
            panel.AddChannelCodeMap(1 + n / 4000, 1 + n % 4000, page, button, PageName(page), name);
            panel.AddAddressCodeMap(1 + n / 4000, 1 + n % 4000, page, button, PageName(page), name);
            panel.AddLevelCodeMap(1 + n / 600, 1 + n % 600, page, button, PageName(page), name, VARIANT_FALSE);
        }
    CQ7ColImageMap& images = *panel.ImageCollection();
    for (std::int32_t image = 0; image < kImages; ++image) {
        WritePng(panel.ResourceFolder() + "/" + ImageName(image), image);
        // The record goes in before its uses, since AddImageReference below finds the image by
        // name.
        images.InsertImage(CQ7Image(ImageName(image), 8, 8, 100, 8, &panel));
        for (std::int32_t use = 0; use < kUsesPerImage; ++use) {
            const std::int32_t n = image * kUsesPerImage + use;
            // With 25 uses a page, image 0 (n = 0 to 49) lies on pages 1 and 2, and the last use,
            // n = 4999, on page 200. Odd pages use buttons 1 to 25 and even pages buttons 26 to
            // 50, so no button is used twice.
            const std::int32_t page = 1 + n / (kImages * kUsesPerImage / kPages);
            const std::int32_t button = 1 + n % kButtons;
            images.AddImageReference(ImageName(image), 0, page, button, 1, PageName(page),
                                     "Button " + std::to_string(button), 1);
        }
    }
}

double Ms(CBenchThreadClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchThreadClock::now() - since).count();
}

// BM_MapMember leaves its results here for main, which prints them after the benchmark library has
// finished its own output.
struct Figures {
    CBenchRounds::Spread write, format, read, parse, writeRatio, readRatio;
    int stores = 0;
    std::size_t references = 0;
    std::size_t bytes = 0;
    std::size_t readCodes = 0;
    std::size_t readUses = 0;
};
Figures g_figures;

void BM_MapMember(benchmark::State& state)
{
    CTransportController controller;
    CountingHost host(controller);
    SetPanelArchiveHost(&host);
    CXmlTransport transport;
    auto source = ListedPanel(1);
    Fill(*source);
    // The total of uses to hold the store count against: storing a file for each use would come
    // near 5,000 stores, storing it once for each image near 100.
    for (const auto& [key, image] : source->ImageCollection()->Images()) g_figures.references += image.MapEntries().size();

    // One save into an archive with every image pending: the files stored.
    CWorkFolder& work = CWorkFolder::ForParent(std::string());
    if (work.Create() != S_OK) {
        state.SkipWithError("no working folder");
        return;
    }
    // mkdtemp replaces the six X in place, so the name has to end with them and lie in a writable
    // buffer.
    std::string folder = work.Path() + "mapbench-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string archive = folder + "/bench.zu5";
    source->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, false);
    source->MarkAllImagesChanged();
    {
        CQ7DataModelItem root;
        source->WriteMapData(&root, 36, VARIANT_TRUE, 100, 100);
        controller.DoWrite(source->ArchiveHandle(), "map.xma", &root, nullptr);
    }
    // Taken before the timed writes below, so that the figure covers this one save.
    g_figures.stores = host.stores;
    source->CloseArchive();

    CQ7DataModelItem written;
    source->WriteMapData(&written, 36, VARIANT_FALSE, 100, 100);
    std::string text;
    {
        // FormatText takes its item by a pointer it may write through. Formatting a copy keeps the
        // written tree as it is for the "format alone" side.
        CQ7DataModelItem copy(written);
        VARIANT v;
        transport.FormatText(&v, &copy, nullptr);
        text = v.bstrVal();
    }
    g_figures.bytes = text.size();

    // The reading panels hold the image records (as after the first read of
    // a project), so that each read files every code and image use.
    auto readingPanel = [&] {
        // Each image is given the panel's address. It stays valid when the panel is returned,
        // because moving the unique_ptr does not move the panel.
        auto panel = ListedPanel(2);
        for (std::int32_t image = 0; image < kImages; ++image)
            panel->ImageCollection()->InsertImage(CQ7Image(ImageName(image), 8, 8, 100, 8, panel.get()));
        return panel;
    };

    CBenchRounds rounds;
    const std::size_t write = rounds.AddSide("WriteMapData + format", [&] {
        const auto t0 = CBenchThreadClock::now();
        CQ7DataModelItem root;
        source->WriteMapData(&root, 36, VARIANT_FALSE, 100, 100);
        VARIANT v;
        transport.FormatText(&v, &root, nullptr);
        benchmark::DoNotOptimize(v.bstrVal().size());
        // The time is read before root and v are destroyed, so taking the tree down is not part of
        // it. The same holds for the other sides.
        return Ms(t0);
    });
    const std::size_t format = rounds.AddSide("format alone", [&] {
        // Copied before the clock starts, since the copy is no part of formatting.
        CQ7DataModelItem copy(written);
        const auto t0 = CBenchThreadClock::now();
        VARIANT v;
        transport.FormatText(&v, &copy, nullptr);
        benchmark::DoNotOptimize(v.bstrVal().size());
        return Ms(t0);
    });
    const std::size_t read = rounds.AddSide("parse + ReadMapData", [&] {
        // Building the panel and its image records stays outside the time, which leaves the
        // parsing and the filing.
        auto panel = readingPanel();
        const auto t0 = CBenchThreadClock::now();
        std::unique_ptr<CQ7DataModelItem> tree;
        transport.ParseText(VARIANT::Bstr(text), &tree, nullptr);
        panel->ReadMapData(tree.get(), 0, 100, 0, 100, VARIANT_FALSE);
        const double ms = Ms(t0);
        benchmark::DoNotOptimize(panel->CodeMapList(CQ7Panel::CodeMapChannel));
        return ms;
    });
    const std::size_t parse = rounds.AddSide("parse alone", [&] {
        const auto t0 = CBenchThreadClock::now();
        std::unique_ptr<CQ7DataModelItem> tree;
        // The text is turned into a VARIANT within the time here and on the read side alike, so
        // that cost stands on both sides of the ratio.
        transport.ParseText(VARIANT::Bstr(text), &tree, nullptr);
        benchmark::DoNotOptimize(tree->ChildCount());
        return Ms(t0);
    });
    for (auto _ : state) rounds.Run(9);
    // What one read files, so that the read side is seen to do the work.
    {
        auto panel = readingPanel();
        std::unique_ptr<CQ7DataModelItem> tree;
        transport.ParseText(VARIANT::Bstr(text), &tree, nullptr);
        panel->ReadMapData(tree.get(), 0, 100, 0, 100, VARIANT_FALSE);
        // The source was filled with 3 x 10,000 codes and 5,000 uses, the figures to compare these
        // sums with. A missing list adds nothing.
        for (const std::int32_t kind : {CQ7Panel::CodeMapChannel, CQ7Panel::CodeMapAddress, CQ7Panel::CodeMapLevel})
            if (const CQ7CodeMapList* list = panel->CodeMapList(kind)) g_figures.readCodes += list->Size();
        for (const auto& [key, image] : panel->ImageCollection()->Images())
            g_figures.readUses += image.MapEntries().size();
    }
    g_figures.write = rounds.Of(write);
    g_figures.format = rounds.Of(format);
    g_figures.read = rounds.Of(read);
    g_figures.parse = rounds.Of(parse);
    g_figures.writeRatio = rounds.Ratio(write, format);
    g_figures.readRatio = rounds.Ratio(read, parse);
    SetPanelArchiveHost(nullptr);
    ::unlink(archive.c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

// One iteration is enough because the nine rounds within it are the repetition. It also matters
// for the sums in g_figures, which are added to and not reset.
BENCHMARK(BM_MapMember)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Item values are typed through the property dictionary, as at start-up.
    InitializePropertyDictionary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    const Figures& f = g_figures;
    // No write time means the benchmark was filtered out or skipped, so there is nothing to print.
    if (f.write.median <= 0) return 0;
    std::printf("\nmap member: %d pages x %d buttons (3 codes each), %d images x %d uses; %zu bytes of XML\n", kPages,
                kButtons, kImages, kUsesPerImage, f.bytes);
    std::printf("median ms of 9 interleaved rounds, thread time (low..high)\n");
    auto side = [](const char* name, const CBenchRounds::Spread& s) {
        std::printf("  %-28s %9.2f ms (%.2f..%.2f)\n", name, s.median, s.low, s.high);
    };
    side("WriteMapData + format", f.write);
    side("format alone", f.format);
    side("parse + ReadMapData", f.read);
    side("parse alone", f.parse);
    // The median alone decides: 30 ms against 20 ms for formatting gives 1.50 and still meets the
    // goal. A missed goal is printed but does not change the exit code.
    std::printf("  write ratio %.2f (%.2f..%.2f), goal <= 1.5: %s\n", f.writeRatio.median, f.writeRatio.low,
                f.writeRatio.high, f.writeRatio.median <= 1.5 ? "met" : "MISSED");
    std::printf("  read ratio %.2f (%.2f..%.2f), goal <= 1.5: %s\n", f.readRatio.median, f.readRatio.low,
                f.readRatio.high, f.readRatio.median <= 1.5 ? "met" : "MISSED");
    std::printf("  one read filed %zu code entries and %zu image uses\n", f.readCodes, f.readUses);
    std::printf("  image files stored by one save with every image pending: %d (for %d images, %zu references)\n",
                f.stores, kImages, f.references);
    return 0;
}
