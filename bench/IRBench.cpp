// IR code sets: converting a generated UFF code set of 1,000 functions (3
// patterns each) to IRL against reading the same file into memory and
// walking its sections with a bare loop that checks only headers and
// lengths; writing the same code set as IRL against fwrite of the same bytes
// prepared in memory; compressing 100,000 generated patterns against a
// straight loop building the same unique-time tables with a 16-entry linear
// search. Interleaved rounds; the ratios with their goals.
#include "bench/BenchRounds.h"
#include "comm/CFileWriter.h"
#include "comm/CMemWriter.h"
#include "fuzz/IRSeeds.h"
#include "ir/CHandControl.h"
#include "ir/CUffToIrlConverter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;  // the sides wait for the disk
using CpuClock = CBenchThreadClock;

// Holds the inputs of all sides: the UFF file on disk, the code set in memory, its IRL bytes and
// the loose patterns. Convert, WriteIrl and FwriteIrl all write to irlPath, which works because
// each replaces the file and none reads it.
struct SFixture {
    std::string folder;
    std::string uffPath;
    std::string irlPath;
    IR::CHandControl set;
    std::vector<std::uint8_t> irl;
    std::vector<IR::CIRPattern> patterns;

    SFixture()
    {
        std::string templ = std::filesystem::temp_directory_path().string() + "/irbench-XXXXXX";
        // mkdtemp fills in the X characters within the string itself, so the folder name can be
        // taken only after this call.
        if (!::mkdtemp(templ.data())) std::abort();
        folder = templ;
        uffPath = folder + "/set.uff";
        irlPath = folder + "/set.irl";
        IRTest::CodeSetGenerator generator(1000);
        set = generator.Make(1000, 1, 40);
        // Exactly three patterns per function.
        IR::CHandControl three;
        three.SetManufacturer(set.GetManufacturer());
        three.SetName(set.GetName());
        three.SetModel(set.GetModel());
        // Rebuilds the set with the same channels and function names but new patterns. The
        // function object is made afresh for each channel, so patterns do not pile up from one to
        // the next.
        for (const auto& [channel, function] : set) {
            IR::CIRFunction f;
            f.SetName(function.GetName());
            for (int i = 0; i < 3; ++i) f.AddPattern(generator.Pattern(40));
            three.AddFunction(channel, f);
        }
        set = three;
        const IRSeeds::Bytes uff = IRSeeds::UffImage(set);
        std::FILE* out = std::fopen(uffPath.c_str(), "wb");
        std::fwrite(uff.data(), 1, uff.size(), out);
        std::fclose(out);
        // Prepared in memory here so that FwriteIrl times the output alone.
        irl = IRSeeds::IrlImage(set);
        for (int i = 0; i < 100000; ++i) patterns.push_back(generator.Pattern(40));
    }
    ~SFixture() { std::filesystem::remove_all(folder); }
};

// Builds the fixture on first use; being a static, it removes its folder when the program ends
// normally.
SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

// A new converter is made for each call, so its construction and destruction belong to the
// conversion, though the destruction falls after the clock is read.
double Convert()
{
    const auto start = Clock::now();
    IR::CUffToIrlConverter converter;
    if (!converter.Convert(Fixture().uffPath, Fixture().irlPath, 0)) std::abort();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Serves as the floor for Convert: it reads the whole file and steps from section to section
// without looking at the contents.
double BareWalk()
{
    const auto start = Clock::now();
    std::FILE* in = std::fopen(Fixture().uffPath.c_str(), "rb");
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(Fixture().uffPath));
    if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) std::abort();
    std::fclose(in);
    // Headers and lengths only: scalars by their type's size, arrays by
    // their 32-bit length, application marks by their section id.
    std::size_t at = 0, sections = 0;
    // Indexed by section type, but read only for types 1 to 7 and 15: type 0 ends the walk and
    // types 8 to 14 carry a length of their own. A type 5 section thus takes 3 + 4 = 7 bytes.
    static const std::uint8_t sizes[16] = {0, 2, 2, 1, 2, 4, 4, 8, 0, 0, 0, 0, 0, 0, 0, 1};
    while (at + 3 <= bytes.size()) {
        const std::uint8_t type = bytes[at];
        at += 3;
        ++sections;
        if (type == 0) break;
        if (type == 254) at += 11;
        else if (type == 255) at += 2;
        else if (type >= 8 && type <= 14) {
            // The four length bytes must lie inside the buffer before they are read. The content
            // needs no such check, because a length that leads past the end just makes the loop
            // condition fail.
            if (at + 4 > bytes.size()) std::abort();
            // The length is little-endian: 0x2C 0x01 0x00 0x00 is 300, and the walk moves on by
            // 304 bytes.
            const std::uint32_t length = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
            at += 4 + length;
        } else if (type < 16) at += sizes[type];
    }
    benchmark::DoNotOptimize(sections);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double WriteIrl()
{
    const auto start = Clock::now();
    CommLink::CFileWriter file;
    // Write is reached only when Open has succeeded; either failure aborts, so no time is reported
    // for an incomplete file.
    if (!file.Open(Fixture().irlPath, CommLink::CFileWriter::GenericWrite, CommLink::CFileWriter::CreateAlways) ||
        !Fixture().set.Write(file))
        std::abort();
    file.Close();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double FwriteIrl()
{
    const auto start = Clock::now();
    std::FILE* out = std::fopen(Fixture().irlPath.c_str(), "wb");
    std::fwrite(Fixture().irl.data(), 1, Fixture().irl.size(), out);
    // Closing belongs to the timed part, because stdio may hold bytes back until then.
    std::fclose(out);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Compress()
{
    const auto start = CpuClock::now();
    // One vector serves all patterns, so memory it has gained can be used again for the next one.
    std::vector<std::uint8_t> stream;
    std::size_t total = 0;
    for (const IR::CIRPattern& p : Fixture().patterns) {
        std::uint8_t flags = 0;
        if (p.Compress(stream, &flags)) total += stream.size();
    }
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double, std::milli>(CpuClock::now() - start).count();
}

// Collects the distinct times of each pattern in order of appearance. The times 900, 450, 900,
// 1300 give the table 900, 450, 1300 and add 3 to the total.
double TableLoop()
{
    const auto start = CpuClock::now();
    std::size_t total = 0;
    for (const IR::CIRPattern& p : Fixture().patterns) {
        std::uint16_t table[16];
        std::size_t k = 0;
        bool fits = true;
        for (const std::uint16_t t : p.Times()) {
            std::size_t i = 0;
            while (i < k && table[i] != t) ++i;
            if (i == k) {
                // A seventeenth distinct time finds the table full. The pattern is given up at
                // once and adds nothing to the total, and the break leaves only the loop over its
                // times.
                if (k == 16) {
                    fits = false;
                    break;
                }
                table[k++] = t;
            }
        }
        if (fits) total += k;
        // Keeps the table writes alive; otherwise the compiler could reduce the work to counting.
        benchmark::DoNotOptimize(table);
    }
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double, std::milli>(CpuClock::now() - start).count();
}

void BM_ConvertUffToIrl(benchmark::State& state)
{
    // The sides return milliseconds and manual time is in seconds. The baselines are not
    // registered as benchmarks and run only in the rounds of main.
    for (auto _ : state) state.SetIterationTime(Convert() / 1000.0);
}
BENCHMARK(BM_ConvertUffToIrl)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteIrl(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(WriteIrl() / 1000.0);
}
BENCHMARK(BM_WriteIrl)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CompressPatterns(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(Compress() / 1000.0);
}
BENCHMARK(BM_CompressPatterns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Reading the set for this line makes sure the fixture exists before the first round is timed.
    std::printf("\nUFF code set of %zu functions, 3 patterns each (%ju bytes), interleaved rounds:\n",
                Fixture().set.Functions().size(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(Fixture().uffPath)));
    // Each comparison has its own CBenchRounds object, so its sides alternate only with each
    // other. The indexes returned by AddSide select the side when printing.
    CBenchRounds convert;
    const std::size_t ours = convert.AddSide("UFF to IRL conversion", Convert);
    const std::size_t walk = convert.AddSide("read and bare section walk", BareWalk);
    convert.Run(15);
    convert.PrintSide(ours, "ms");
    convert.PrintSide(walk, "ms");
    convert.PrintRatioAtMost(ours, walk, 3.0);

    std::printf("\nThe same code set written as IRL (%zu bytes):\n", Fixture().irl.size());
    CBenchRounds write;
    const std::size_t written = write.AddSide("IRL write", WriteIrl);
    const std::size_t fwritten = write.AddSide("fwrite of the prepared bytes", FwriteIrl);
    write.Run(15);
    write.PrintSide(written, "ms");
    write.PrintSide(fwritten, "ms");
    write.PrintRatioAtMost(written, fwritten, 2.0);

    std::printf("\n%zu generated patterns compressed:\n", Fixture().patterns.size());
    CBenchRounds compress;
    const std::size_t compressed = compress.AddSide("Compress", Compress);
    const std::size_t loop = compress.AddSide("unique-time table loop", TableLoop);
    compress.Run(15);
    compress.PrintSide(compressed, "ms");
    compress.PrintSide(loop, "ms");
    compress.PrintRatioAtMost(compressed, loop, 1.5);
    return 0;
}
