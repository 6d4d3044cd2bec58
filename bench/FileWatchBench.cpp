// File watch: the time from the start of a write to a watched file until the
// receiver is called on the draining thread (the watch service's worker,
// the delivery queue and its wake-up), against a bare inotify read loop on
// the same folder that takes the time as its read returns. Each pass writes
// its own file of that folder twenty times; every write sets a new
// last-write time, so that no write is passed over for an unchanged time.
// Goal: median ours / bare <= 2.
#include "bench/BenchRounds.h"
#include "platform/filewatch/FileWatch.h"
#include "platform/threading/CDeliveryQueue.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWritesPerPass = 20;
constexpr auto kTimeout = std::chrono::seconds(5);

std::string MakeFolder()
{
    std::string templ = std::filesystem::temp_directory_path().string() + "/rvl-watchbench-XXXXXX";
    if (!::mkdtemp(templ.data())) std::exit(1);
    return templ + "/";
}

// Writes a few bytes and gives the file a last-write time of its own.
void WriteFile(const std::string& path)
{
    static std::int64_t stamp = 1'000'000'000;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::exit(1);
    const char bytes[64] = "resource";
    if (::write(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) std::exit(1);
    ++stamp;
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ::futimens(fd, times);
    ::close(fd);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Ours: the watch service and a delivery queue drained on this thread.
class WatchSide : public GenUtility::IFileWatchReceiver, public std::enable_shared_from_this<WatchSide> {
public:
    explicit WatchSide(std::string path) : m_path(std::move(path)) { WriteFile(m_path); }
    void Start()
    {
        m_id = GenUtility::AddFileWatch(m_path, weak_from_this(), &m_queue);
        if (m_id == 0) std::exit(1);
    }
    ~WatchSide() override { GenUtility::RemoveFileWatch(m_id); }

    void OnFileWatchNotice(std::uint32_t, const std::string&) override
    {
        if (!m_told) m_toldAt = Clock::now();
        m_told = true;
    }

    // Microseconds of one write until the receiver is called.
    double Once()
    {
        m_queue.RunPending();
        m_told = false;
        const auto start = Clock::now();
        WriteFile(m_path);
        const auto give_up = start + kTimeout;
        while (!m_told && Clock::now() < give_up) {
            if (m_queue.WaitForPending(std::chrono::milliseconds(100))) m_queue.RunPending();
        }
        if (!m_told) {
            std::fprintf(stderr, "no notification within %lld s\n", static_cast<long long>(kTimeout.count()));
            std::exit(1);
        }
        return std::chrono::duration<double, std::micro>(m_toldAt - start).count();
    }

    double Pass()
    {
        std::vector<double> samples;
        for (int i = 0; i < kWritesPerPass; ++i) samples.push_back(Once());
        return Median(samples);
    }

private:
    std::string m_path;
    CDeliveryQueue m_queue;
    std::uint32_t m_id = 0;
    bool m_told = false;
    Clock::time_point m_toldAt;
};

// The bare loop: its own inotify descriptor on the folder with the same
// events, a thread blocked in read, the time taken when an event names the
// side's file.
class BareSide {
public:
    BareSide(const std::string& folder, std::string name) : m_name(std::move(name)), m_path(folder + m_name)
    {
        WriteFile(m_path);
        m_inotify = ::inotify_init1(IN_CLOEXEC);
        if (m_inotify < 0 ||
            ::inotify_add_watch(m_inotify, folder.c_str(),
                                IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_ONLYDIR) < 0)
            std::exit(1);
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_reader = std::thread([this] { Read(); });
    }
    ~BareSide()
    {
        const std::uint64_t one = 1;
        if (::write(m_stop, &one, sizeof one) < 0) std::perror("eventfd");
        m_reader.join();
        ::close(m_inotify);
        ::close(m_stop);
    }

    double Once()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_armed = true;
            m_told = false;
        }
        const auto start = Clock::now();
        WriteFile(m_path);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_done.wait_for(lock, kTimeout, [this] { return m_told; })) std::exit(1);
        m_armed = false;
        return std::chrono::duration<double, std::micro>(m_toldAt - start).count();
    }

    double Pass()
    {
        std::vector<double> samples;
        for (int i = 0; i < kWritesPerPass; ++i) samples.push_back(Once());
        return Median(samples);
    }

private:
    void Read()
    {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            pollfd fds[2] = {{m_stop, POLLIN, 0}, {m_inotify, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[0].revents & POLLIN) return;
            const ssize_t n = ::read(m_inotify, buffer.data(), buffer.size());
            const auto now = Clock::now();
            for (ssize_t at = 0; n > 0 && at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->len == 0 || m_name != event->name) continue;
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_armed && !m_told) {
                    m_toldAt = now;
                    m_told = true;
                    m_done.notify_one();
                }
            }
        }
    }

    std::string m_name;
    std::string m_path;
    int m_inotify = -1;
    int m_stop = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_armed = false;
    bool m_told = false;
    Clock::time_point m_toldAt;
};

struct Sides {
    std::string folder = MakeFolder();
    std::shared_ptr<WatchSide> watch = std::make_shared<WatchSide>(folder + "watched.bin");
    BareSide bare{folder, "bare.bin"};
    Sides() { watch->Start(); }
    ~Sides()
    {
        watch.reset();
        GenUtility::StopAllFileWatches();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Sides& TheSides()
{
    static Sides sides;
    return sides;
}

void BM_WatchService(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(TheSides().watch->Once() / 1e6);
}
BENCHMARK(BM_WatchService)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareInotify(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(TheSides().bare.Once() / 1e6);
}
BENCHMARK(BM_BareInotify)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Sides& sides = TheSides();
    CBenchRounds rounds;
    const std::size_t ours = rounds.AddSide("watch service", [&] { return sides.watch->Pass(); });
    const std::size_t bare = rounds.AddSide("bare inotify loop", [&] { return sides.bare.Pass(); });
    rounds.Run(15);
    std::printf("\nwrite-to-notification latency, median of %d writes per pass, %zu interleaved rounds:\n",
                kWritesPerPass, rounds.Rounds());
    rounds.PrintSide(ours, "us");
    rounds.PrintSide(bare, "us");
    rounds.PrintRatioAtMost(ours, bare, 2);
    return 0;
}
