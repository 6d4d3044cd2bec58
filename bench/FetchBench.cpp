// Resource fetches over loopback: a 4 MB PNG through the fetcher (worker,
// multi handle, delivery queue drained as the user-interface loop does)
// against a bare libcurl easy transfer of the same address (one easy handle
// made once and reused, as a client of libcurl keeps it; goal: at most 1.3
// times); and the
// user-interface loop's delivery-queue round trip while 8 fetches stall on
// a silent server, against the same round trip with nothing running (goal:
// at most 1.2 times). Both ratios come from interleaved rounds of the same
// run and are printed with whether their goal is met.
#include "BenchRounds.h"
#include "platform/fetch/CResourceFetcher.h"
#include "platform/threading/CDeliveryQueue.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "tests/platform/fetch/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A noisy RGB image compresses little: about 4 MB of PNG.
std::string MakePng()
{
    RavlinTestSupport::ScopedTempFolder tmp;
    const int side = 1160;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 3);
    std::mt19937 random(7);
    for (auto& p : pixels) p = static_cast<std::uint8_t>(random());
    ImageFileFixtures::WritePng(tmp.File("big.png"), side, side, 3, pixels);
    std::ifstream in(tmp.File("big.png"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Setup {
    Setup() : png(MakePng())
    {
        server.Script("/big.png", {LoopbackHttpServer::Response(200, "image/png", png)});
        server.Script("/stall", {"", true});
        url = server.Url("/big.png");
    }
    std::string png;
    LoopbackHttpServer server;
    std::string url;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

// One fetch through the fetcher; milliseconds from start to the completion
// having run on the draining thread.
double OurFetch(CDeliveryQueue& queue, CResourceFetcher& fetcher)
{
    SFetchRequest request;
    request.url = TheSetup().url;
    request.maxBytes = 16u << 20;
    std::optional<std::size_t> size;
    const auto start = Clock::now();
    fetcher.Start(request, [&](std::uint64_t, SFetchResult r) { size = r.body.size(); });
    while (!size) {
        queue.WaitForPending(std::chrono::milliseconds(100));
        queue.RunPending();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (*size != TheSetup().png.size()) std::fprintf(stderr, "short fetch\n");
    return ms;
}

size_t Append(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The bare side's easy handle, made and set up once (after the global
// initialisation) and reused by every transfer, with its connection cache.
CURL* BareHandle()
{
    static CURL* const easy = [] {
        CURL* made = curl_easy_init();
        curl_easy_setopt(made, CURLOPT_URL, TheSetup().url.c_str());
        curl_easy_setopt(made, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(made, CURLOPT_NOSIGNAL, 1L);
        return made;
    }();
    return easy;
}

double BareCurl()
{
    std::string body;
    CURL* easy = BareHandle();
    const auto start = Clock::now();
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(easy);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (body.size() != TheSetup().png.size()) std::fprintf(stderr, "short transfer\n");
    return ms;
}

// The median microseconds from a worker posting a call to the draining
// thread running it, over a series of posts.
double RoundTrip(CDeliveryQueue& queue, int pings)
{
    std::mutex mutex;
    std::condition_variable ran;
    std::vector<double> latencies;
    int done = 0;
    std::thread pinger([&] {
        for (int i = 0; i < pings; ++i) {
            const auto posted = Clock::now();
            queue.Post([&, posted] {
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - posted).count();
                std::lock_guard guard(mutex);
                latencies.push_back(us);
                ++done;
                ran.notify_one();
            });
            std::unique_lock lock(mutex);
            ran.wait(lock, [&] { return done > i; });
        }
    });
    for (;;) {
        {
            std::lock_guard guard(mutex);
            if (done == pings) break;
        }
        queue.WaitForPending(std::chrono::milliseconds(50));
        queue.RunPending();
    }
    pinger.join();
    std::sort(latencies.begin(), latencies.end());
    return latencies[latencies.size() / 2];
}

void BM_OurFetch(benchmark::State& state)
{
    CDeliveryQueue queue;
    CResourceFetcher fetcher(queue);
    for (auto _ : state) benchmark::DoNotOptimize(OurFetch(queue, fetcher));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheSetup().png.size()));
}
BENCHMARK(BM_OurFetch)->Unit(benchmark::kMillisecond);

void BM_BareCurl(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(BareCurl());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TheSetup().png.size()));
}
BENCHMARK(BM_BareCurl)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    TheSetup();  // the image and the server, outside every measure
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CDeliveryQueue queue;
    CResourceFetcher fetcher(queue);
    std::printf("\nFetch of a %.1f MB PNG over loopback, median wall ms of interleaved rounds:\n",
                TheSetup().png.size() / 1e6);
    CBenchRounds fetches;
    const std::size_t ours = fetches.AddSide("fetcher and delivery queue", [&] { return OurFetch(queue, fetcher); });
    const std::size_t bare = fetches.AddSide("bare libcurl easy transfer", [] { return BareCurl(); });
    fetches.Run(21);
    fetches.PrintSide(ours, "ms");
    fetches.PrintSide(bare, "ms");
    fetches.PrintRatioAtMost(ours, bare, 1.3);

    // The stalled side keeps 8 fetches waiting on the silent server while
    // it measures; they are cancelled after each round.
    std::printf("\nDelivery-queue round trip, median microseconds of 200 posts per round:\n");
    CBenchRounds loop;
    const std::size_t stalled = loop.AddSide("8 stalled fetches", [&] {
        std::vector<std::uint64_t> ids;
        for (int i = 0; i < 8; ++i) {
            SFetchRequest request;
            request.url = TheSetup().server.Url("/stall");
            ids.push_back(fetcher.Start(request, [](std::uint64_t, SFetchResult) {}));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const double us = RoundTrip(queue, 200);
        for (std::uint64_t id : ids) fetcher.Cancel(id);
        return us;
    });
    const std::size_t idle = loop.AddSide("idle", [&] { return RoundTrip(queue, 200); });
    loop.Run(21);
    loop.PrintSide(stalled, "us");
    loop.PrintSide(idle, "us");
    loop.PrintRatioAtMost(stalled, idle, 1.2);
    curl_easy_cleanup(BareHandle());
    return 0;
}
