// The installed-font catalogue's scan of a folder of 100 and of 1,000 font
// files (copies of the DejaVu faces fontconfig lists, under names of their
// own) against FreeType opening every face of the same files and reading
// its names and its OS/2 and head tables, with the same folder listing.
// Goals: ours / FreeType <= 1.5 at both sizes, and a flat per-file cost
// (the per-file time at 1,000 files over that at 100 near 1).
#include "bench/BenchRounds.h"
#include "model/resources/SystemFontCatalogue.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The DejaVu TrueType files fontconfig lists.
std::vector<std::string> DejaVuFiles()
{
    std::vector<std::string> files;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return files;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
                FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            const std::string path = reinterpret_cast<const char*>(file);
            if (std::string(reinterpret_cast<const char*>(family)).rfind("DejaVu", 0) == 0 && path.size() > 4 &&
                ::strcasecmp(path.c_str() + path.size() - 4, ".ttf") == 0 &&
                std::find(files.begin(), files.end(), path) == files.end())
                files.push_back(path);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    std::sort(files.begin(), files.end());
    return files;
}

// A folder of count copies of the DejaVu files in turn, made once.
const std::string& FontFolder(int count)
{
    static std::map<int, std::string> folders;
    static const std::string root = [] {
        std::string templ = std::filesystem::temp_directory_path().string() + "/rvl-fontbench-XXXXXX";
        if (!::mkdtemp(templ.data())) std::exit(1);
        return templ;
    }();
    auto found = folders.find(count);
    if (found != folders.end()) return found->second;
    static const std::vector<std::string> sources = DejaVuFiles();
    if (sources.empty()) {
        std::fprintf(stderr, "fontconfig lists no DejaVu TrueType file\n");
        std::exit(1);
    }
    const std::string folder = root + "/" + std::to_string(count) + "/";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "face%04d.ttf", i);
        std::filesystem::copy_file(sources[static_cast<std::size_t>(i) % sources.size()], folder + name);
    }
    return folders[count] = folder;
}

// Ours: the catalogue's scan of the folder; the faces read.
std::size_t ScanOurs(const std::string& folder)
{
    CSystemFontInfoList catalogue;
    ScanSystemFonts(&catalogue, folder);
    return catalogue.size();
}

// FreeType: the same listing in name order, then every face opened with its
// names and the two tables read.
std::size_t ScanFreeType(FT_Library library, const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".ttf") == 0)
                files.push_back(folder + name);
        }
        ::closedir(dir);
    }
    std::sort(files.begin(), files.end());
    std::size_t faces = 0;
    for (const std::string& path : files) {
        FT_Long count = 1;
        for (FT_Long index = 0; index < count; ++index) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.c_str(), index, &face) != 0) break;
            count = face->num_faces;
            const FT_UInt names = FT_Get_Sfnt_Name_Count(face);
            std::size_t bytes = 0;
            for (FT_UInt n = 0; n < names; ++n) {
                FT_SfntName name;
                if (FT_Get_Sfnt_Name(face, n, &name) == 0) bytes += name.string_len;
            }
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
            benchmark::DoNotOptimize(bytes + (os2 ? os2->usWeightClass : 0) + (head ? head->Mac_Style : 0));
            FT_Done_Face(face);
            ++faces;
        }
    }
    return faces;
}

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) std::exit(1);
        return made;
    }();
    return library;
}

void BM_CatalogueScan(benchmark::State& state)
{
    const std::string& folder = FontFolder(static_cast<int>(state.range(0)));
    std::size_t faces = 0;
    for (auto _ : state) faces = ScanOurs(folder);
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["perFile"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_CatalogueScan)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FreeTypeNames(benchmark::State& state)
{
    const std::string& folder = FontFolder(static_cast<int>(state.range(0)));
    std::size_t faces = 0;
    for (auto _ : state) faces = ScanFreeType(Library(), folder);
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["perFile"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreeTypeNames)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Microseconds per file of one pass (processor time of this thread: the
// files are in the page cache after the first pass).
template <typename Scan>
double MicrosecondsPerFile(int count, Scan scan)
{
    const std::string& folder = FontFolder(count);
    const auto start = CBenchThreadClock::now();
    const std::size_t faces = scan(folder);
    const auto elapsed = CBenchThreadClock::now() - start;
    if (faces != static_cast<std::size_t>(count)) {
        std::fprintf(stderr, "%zu faces read of %d files\n", faces, count);
        std::exit(1);
    }
    return std::chrono::duration<double, std::micro>(elapsed).count() / count;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CBenchRounds rounds;
    const std::size_t ours100 = rounds.AddSide("catalogue scan 100", [] { return MicrosecondsPerFile(100, ScanOurs); });
    const std::size_t free100 = rounds.AddSide(
        "freetype names 100", [] { return MicrosecondsPerFile(100, [](const std::string& f) { return ScanFreeType(Library(), f); }); });
    const std::size_t ours1000 =
        rounds.AddSide("catalogue scan 1000", [] { return MicrosecondsPerFile(1000, ScanOurs); });
    const std::size_t free1000 = rounds.AddSide(
        "freetype names 1000", [] { return MicrosecondsPerFile(1000, [](const std::string& f) { return ScanFreeType(Library(), f); }); });
    rounds.Run(9);
    std::printf("\nmicroseconds per file, median of %zu interleaved rounds:\n", rounds.Rounds());
    for (std::size_t side : {ours100, free100, ours1000, free1000}) rounds.PrintSide(side, "us/file");
    rounds.PrintRatioAtMost(ours100, free100, 1.5);
    rounds.PrintRatioAtMost(ours1000, free1000, 1.5);
    // The per-file cost flat: at most 1.1 (the noise of a shared machine).
    rounds.PrintRatioAtMost(ours1000, ours100, 1.1);
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(FontFolder(100)).parent_path().parent_path(), ec);
    return 0;
}
