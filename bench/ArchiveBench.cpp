// Archive container throughput against plain files: 2,000 members of 100 KB
// are written into a new archive and read back, and the same bytes are
// written and read as 2,000 plain files in the same folder. Reports MB/s of
// each side and the archive/plain ratios (goals: write >= 50 %, read >= 70 %).
#include "storage/CFSFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 2000;
constexpr std::size_t kMemberSize = 100 * 1024;
constexpr double kMegabyte = 1024.0 * 1024.0;

struct Sides {
    double archiveWrite = 0;
    double archiveRead = 0;
    double plainWrite = 0;
    double plainRead = 0;
};
Sides g_last;

std::string MakeFolder()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/rvl-bench-XXXXXX";
    std::vector<char> templ(base.begin(), base.end());
    templ.push_back('\0');
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    return templ.data();
}

std::vector<std::uint8_t> Content(int i)
{
    std::vector<std::uint8_t> bytes(kMemberSize);
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 7;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ArchiveVersusPlainFiles(benchmark::State& state)
{
    const std::string folder = MakeFolder();
    std::vector<std::vector<std::uint8_t>> contents;
    for (int i = 0; i < kMembers; ++i) contents.push_back(Content(i));
    const double megabytes = kMembers * static_cast<double>(kMemberSize) / kMegabyte;
    Sides sum;
    std::size_t checksum = 0;
    for (auto _ : state) {
        const std::string archivePath = folder + "/bench.zu5";
        std::filesystem::remove(archivePath);
        for (int i = 0; i < kMembers; ++i) std::filesystem::remove(folder + "/member" + std::to_string(i) + ".bin");

        // Archive: one update for the whole save, as a project save does.
        auto t = std::chrono::steady_clock::now();
        {
            CFSFile archive;
            if (!archive.Open(archivePath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive)) {
                state.SkipWithError("cannot create the archive");
                return;
            }
            archive.BeginBatch();
            for (int i = 0; i < kMembers; ++i)
                archive.AddData("member" + std::to_string(i) + ".bin", contents[i].data(), contents[i].size());
            archive.EndBatch();
            archive.Close();
        }
        const double archiveWrite = Seconds(t);

        t = std::chrono::steady_clock::now();
        {
            CFSFile archive;
            if (!archive.Open(archivePath, CFile::modeRead | CFile::shareDenyWrite)) {
                state.SkipWithError("cannot open the archive");
                return;
            }
            std::vector<const FSFileEntry*> entries;
            archive.List("", entries);
            std::vector<std::string> names;
            for (const FSFileEntry* e : entries) names.emplace_back(e->name);
            for (const std::string& name : names) {
                std::unique_ptr<std::uint8_t[]> bytes;
                std::uint32_t length = 0;
                archive.ReadData(name, bytes, length);
                checksum += length + (length ? bytes[length / 2] : 0);
            }
        }
        const double archiveRead = Seconds(t);

        // Plain files: the same bytes, one file a member, in the same folder.
        t = std::chrono::steady_clock::now();
        for (int i = 0; i < kMembers; ++i) {
            CFile file;
            file.Open(folder + "/member" + std::to_string(i) + ".bin", CFile::modeCreate | CFile::modeWrite);
            file.Write(contents[i].data(), contents[i].size());
            file.Close();
        }
        const double plainWrite = Seconds(t);

        t = std::chrono::steady_clock::now();
        for (int i = 0; i < kMembers; ++i) {
            CFile file;
            file.Open(folder + "/member" + std::to_string(i) + ".bin", CFile::modeRead);
            const std::size_t length = static_cast<std::size_t>(file.GetLength());
            std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(length);
            file.Read(bytes.get(), length);
            checksum += length + (length ? bytes[length / 2] : 0);
        }
        const double plainRead = Seconds(t);

        sum.archiveWrite += megabytes / archiveWrite;
        sum.archiveRead += megabytes / archiveRead;
        sum.plainWrite += megabytes / plainWrite;
        sum.plainRead += megabytes / plainRead;
    }
    benchmark::DoNotOptimize(checksum);
    const double n = static_cast<double>(state.iterations());
    g_last = {sum.archiveWrite / n, sum.archiveRead / n, sum.plainWrite / n, sum.plainRead / n};
    state.counters["archive_write_MBps"] = g_last.archiveWrite;
    state.counters["plain_write_MBps"] = g_last.plainWrite;
    state.counters["archive_read_MBps"] = g_last.archiveRead;
    state.counters["plain_read_MBps"] = g_last.plainRead;
    state.counters["write_ratio"] = g_last.archiveWrite / g_last.plainWrite;
    state.counters["read_ratio"] = g_last.archiveRead / g_last.plainRead;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_ArchiveVersusPlainFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("archive write %.1f MB/s, plain write %.1f MB/s: ratio %.0f %% (goal >= 50 %%)\n", g_last.archiveWrite,
                g_last.plainWrite, 100.0 * g_last.archiveWrite / g_last.plainWrite);
    std::printf("archive read %.1f MB/s, plain read %.1f MB/s: ratio %.0f %% (goal >= 70 %%)\n", g_last.archiveRead,
                g_last.plainRead, 100.0 * g_last.archiveRead / g_last.plainRead);
    return 0;
}
