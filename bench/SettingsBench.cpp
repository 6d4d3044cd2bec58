// The settings store at scale: reading a file whose one key holds 10,000 and
// 100,000 values, and the same for keys nested 30 levels deep, one key a
// line. Reading must stay linear: the run prints the ratio of the per-value
// (per-key-line) times of the large file to the small one, from interleaved
// rounds.
#include "BenchRounds.h"
#include "platform/settings/CSettingsStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kKey = "Software\\ORV Corp.\\Ravlin5\\Settings";

// A settings file with `count` values of one key, as a save writes it.
std::string ManyValuesText(int count)
{
    CSettingsStore store("");
    CSettingsBatch batch(store);
    for (int i = 0; i < count; ++i)
        store.SetDword(SettingsHive::CurrentUser, kKey, "Value " + std::to_string(i), static_cast<std::uint32_t>(i));
    return store.Serialise();
}

// A settings file with `count` keys, each the last of a chain 30 levels deep
// (every key listed after its parent, as a save writes them).
std::string DeepKeysText(int count)
{
    CSettingsStore store("");
    CSettingsBatch batch(store);
    for (int i = 0; i < count; ++i) {
        std::string path = "Chain " + std::to_string(i % 100);
        for (int level = 1; level < 29; ++level) path += "\\Level " + std::to_string(level);
        path += "\\Leaf " + std::to_string(i);
        store.CreateKey(SettingsHive::CurrentUser, path);
    }
    return store.Serialise();
}

void Load(CSettingsStore& store, const std::string& text)
{
    if (store.LoadText(text) != S_OK) {
        std::fprintf(stderr, "settings text refused: %s\n", store.LoadError().c_str());
        std::exit(1);
    }
}

void BM_LoadManyValues(benchmark::State& state)
{
    const std::string text = ManyValuesText(static_cast<int>(state.range(0)));
    CSettingsStore store("");
    for (auto _ : state) Load(store, text);
    state.counters["per_value"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadManyValues)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadDeepKeys(benchmark::State& state)
{
    const std::string text = DeepKeysText(static_cast<int>(state.range(0)));
    CSettingsStore store("");
    for (auto _ : state) Load(store, text);
    state.counters["per_key"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadDeepKeys)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The number of key lines of a settings text.
int KeyLines(const std::string& text)
{
    int lines = 0;
    for (std::size_t at = text.find("\nkey "); at != std::string::npos; at = text.find("\nkey ", at + 1)) ++lines;
    return lines;
}

// Microseconds per record of reading the text into the store; the smaller
// texts are read several times, so that every side reads about as many
// records in one sample.
double LoadPerRecord(CSettingsStore& store, const std::string& text, int records)
{
    const int repeats = std::max(1, 200000 / records);
    const auto start = CBenchThreadClock::now();
    for (int i = 0; i < repeats; ++i) Load(store, text);
    const std::chrono::duration<double, std::micro> spent = CBenchThreadClock::now() - start;
    return spent.count() / (static_cast<double>(records) * repeats);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::string values10k = ManyValuesText(10000);
    const std::string values100k = ManyValuesText(100000);
    const std::string keys1k = DeepKeysText(1000);
    const std::string keys10k = DeepKeysText(10000);
    CSettingsStore store("");
    CBenchRounds rounds;
    const std::size_t small = rounds.AddSide("10,000 values", [&] { return LoadPerRecord(store, values10k, 10000); });
    const std::size_t large =
        rounds.AddSide("100,000 values", [&] { return LoadPerRecord(store, values100k, 100000); });
    const int keyLines1k = KeyLines(keys1k);
    const int keyLines10k = KeyLines(keys10k);
    const std::size_t fewKeys =
        rounds.AddSide("1,000 deep keys", [&] { return LoadPerRecord(store, keys1k, keyLines1k); });
    const std::size_t manyKeys =
        rounds.AddSide("10,000 deep keys", [&] { return LoadPerRecord(store, keys10k, keyLines10k); });
    rounds.Run(11);
    std::printf("\nus per value (per key) read, median of %zu interleaved rounds:\n", rounds.Rounds());
    for (std::size_t side : {small, large, fewKeys, manyKeys}) rounds.PrintSide(side, "us");
    rounds.PrintRatio(large, small, "(goal at most 1.50)");
    rounds.PrintRatio(manyKeys, fewKeys, "(goal at most 1.50)");
    return 0;
}
