// Archive container throughput against plain files: 2,000 members of 100 KB
// are written into a new archive and read back, and the same bytes are
// written and read as 2,000 plain files in the same folder. Reports MB/s of
// each side and the archive/plain ratios (goals: write >= 50 %, read >= 95 %)
// from interleaved rounds. Writes are timed on the wall clock (the disk
// takes part); reads, which the page cache serves, on the thread's CPU time
// (user and system), so that a loaded machine does not decide the figure.
#include "BenchRounds.h"
#include "storage/CFSFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 2000;
constexpr std::size_t kMemberSize = 100 * 1024;
constexpr double kMegabyte = 1024.0 * 1024.0;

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

double ThreadSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The four sides on one folder and one set of contents. Each write makes its
// files anew; each read reads what the last write of its kind left.
struct Sides {
    Sides() : folder(MakeFolder()), archivePath(folder + "/bench.zu5")
    {
        for (int i = 0; i < kMembers; ++i) contents.push_back(Content(i));
    }
    ~Sides()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string PlainPath(int i) const { return folder + "/member" + std::to_string(i) + ".bin"; }

    // Archive: one update for the whole save, as a project save does.
    double ArchiveWrite()
    {
        std::filesystem::remove(archivePath);
        const auto t = std::chrono::steady_clock::now();
        CFSFile archive;
        if (!archive.Open(archivePath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive))
            std::abort();
        archive.BeginBatch();
        for (int i = 0; i < kMembers; ++i)
            archive.AddData("member" + std::to_string(i) + ".bin", contents[i].data(), contents[i].size());
        archive.EndBatch();
        archive.Close();
        return Seconds(t);
    }
    double ArchiveRead()
    {
        const double t = ThreadSeconds();
        CFSFile archive;
        if (!archive.Open(archivePath, CFile::modeRead | CFile::shareDenyWrite)) std::abort();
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
        return ThreadSeconds() - t;
    }
    // Plain files: the same bytes, one file a member, in the same folder.
    double PlainWrite()
    {
        for (int i = 0; i < kMembers; ++i) std::filesystem::remove(PlainPath(i));
        const auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < kMembers; ++i) {
            CFile file;
            file.Open(PlainPath(i), CFile::modeCreate | CFile::modeWrite);
            file.Write(contents[i].data(), contents[i].size());
            file.Close();
        }
        return Seconds(t);
    }
    double PlainRead()
    {
        const double t = ThreadSeconds();
        for (int i = 0; i < kMembers; ++i) {
            CFile file;
            file.Open(PlainPath(i), CFile::modeRead);
            const std::size_t length = static_cast<std::size_t>(file.GetLength());
            std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(length);
            file.Read(bytes.get(), length);
            checksum += length + (length ? bytes[length / 2] : 0);
        }
        return ThreadSeconds() - t;
    }

    std::string folder;
    std::string archivePath;
    std::vector<std::vector<std::uint8_t>> contents;
    std::size_t checksum = 0;
};

constexpr double Megabytes() { return kMembers * static_cast<double>(kMemberSize) / kMegabyte; }

void BM_ArchiveVersusPlainFiles(benchmark::State& state)
{
    Sides sides;
    double aw = 0, ar = 0, pw = 0, pr = 0;
    for (auto _ : state) {
        aw += sides.ArchiveWrite();
        ar += sides.ArchiveRead();
        pw += sides.PlainWrite();
        pr += sides.PlainRead();
    }
    benchmark::DoNotOptimize(sides.checksum);
    const double n = static_cast<double>(state.iterations());
    state.counters["archive_write_MBps"] = Megabytes() * n / aw;
    state.counters["plain_write_MBps"] = Megabytes() * n / pw;
    state.counters["archive_read_MBps"] = Megabytes() * n / ar;
    state.counters["plain_read_MBps"] = Megabytes() * n / pr;
}
BENCHMARK(BM_ArchiveVersusPlainFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Sides sides;
    CBenchRounds rounds;
    const std::size_t aw = rounds.AddSide("archive write", [&] { return sides.ArchiveWrite(); });
    const std::size_t ar = rounds.AddSide("archive read", [&] { return sides.ArchiveRead(); });
    const std::size_t pw = rounds.AddSide("plain write", [&] { return sides.PlainWrite(); });
    const std::size_t pr = rounds.AddSide("plain read", [&] { return sides.PlainRead(); });
    rounds.Run(7);
    benchmark::DoNotOptimize(sides.checksum);
    std::printf("\n%d members of %zu KB, MB/s from the median time of %zu interleaved rounds (reads on CPU time):\n",
                kMembers,
                kMemberSize / 1024, rounds.Rounds());
    for (std::size_t side : {aw, ar, pw, pr})
        std::printf("  %-14s %8.1f MB/s\n", rounds.Name(side).c_str(), Megabytes() / rounds.Of(side).median);
    rounds.PrintShareAtLeast(aw, pw, 50.0);
    rounds.PrintShareAtLeast(ar, pr, 95.0);
    return 0;
}
