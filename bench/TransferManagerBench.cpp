// The transfer manager with the Transfer Status pane shown (offscreen), the
// transfer client and 250 virtual panels behind a loopback master:
//   queue: one small project sent to each of the 250 panels as 250 jobs of
//     the manager, against the same 250 sends made one after another by a
//     bare transfer client of its own (its own master and panels); goal
//     <= 1.2x.
//   UI loop: the mean interval of a 2 ms timer on the Qt loop while the
//     manager sends a 50 MB project (the pane's bars moving), against the
//     same timer on an idle loop; goal <= 1.2x.
// Both sides are measured in interleaved rounds, on the wall clock.
#include "bench/BenchRounds.h"
#include "platform/threading/CMainDispatcher.h"
#include "tests/transfer/CLoopbackMaster.h"
#include "transfer/CHaldenTransport.h"
#include "transfer/CMemorySecretStore.h"
#include "transfer/CTransferManager.h"
#include "transfer/CTransferManagerObserver.h"
#include "ui/transfer/CTransferStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using WallClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kPanels = 250;
constexpr int kQueueRounds = 3;
constexpr int kLoopRounds = 3;
constexpr std::uint16_t kFirstDevice = 10002;
constexpr std::uint16_t kSystem = 1;

double Seconds(WallClock::time_point start)
{
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

std::vector<std::string> g_folders;  // removed when the run ends

std::string MakeFolder(const char* name)
{
    char pattern[] = "/tmp/rvl-managerbench-XXXXXX";
    const std::string base = ::mkdtemp(pattern);
    g_folders.push_back(base);
    fs::create_directories(base + "/" + name);
    return base + "/" + name;
}

// count files of random bytes, total bytes in all.
void MakeProject(const std::string& folder, int count, std::size_t total)
{
    fs::create_directories(folder);
    std::mt19937 random(11);
    std::string bytes(total / static_cast<std::size_t>(count), '\0');
    for (int i = 0; i < count; ++i) {
        for (char& c : bytes) c = static_cast<char>(random());
        std::ofstream(folder + "/file" + std::to_string(i) + (i % 2 ? ".png" : ".bin"), std::ios::binary) << bytes;
    }
}

void CopyFiles(const std::string& from, const std::string& to)
{
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), to + "/" + entry.path().filename().string(), fs::copy_options::overwrite_existing);
}

// 250 virtual panels behind a loopback master, each with its own folder.
struct SPanels {
    std::string root = MakeFolder("panels");
    std::vector<std::unique_ptr<CVirtualPanel>> panels;
    CLoopbackMaster master;
    SPanels()
    {
        for (int i = 0; i < kPanels; ++i) {
            const std::string folder = root + "/" + std::to_string(i);
            fs::create_directories(folder);
            panels.push_back(std::make_unique<CVirtualPanel>(kFirstDevice + i, kSystem, folder));
            panels.back()->SetBlockSize(2000);
            master.AddPanel(panels.back().get());
        }
    }
    void Empty()
    {
        for (int i = 0; i < kPanels; ++i) fs::remove_all(root + "/" + std::to_string(i) + "/ORVPanel");
    }
    SConnectionSettings Settings() const
    {
        SConnectionSettings settings;
        settings.host = "127.0.0.1";
        settings.port = master.Port();
        settings.ping = 0;
        return settings;
    }
};

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    for (const std::string& folder : g_folders) fs::remove_all(folder);
    std::exit(1);
}

// Runs the Qt loop (which drains the main dispatcher) until done holds.
bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(600))
{
    const auto until = WallClock::now() + limit;
    while (!done()) {
        if (WallClock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The manager's side: its client, the pane and the jobs' ends.
struct SManagerSide : CTransferManagerObserver {
    SPanels panels;
    std::string temp = MakeFolder("temp");
    CHaldenTransport client;
    CMemorySecretStore secrets;
    CTransferManager manager{nullptr, &secrets, nullptr};
    std::unique_ptr<CTransferStatus> pane;
    std::int64_t now = 1000;
    int ended = 0;
    int failed = 0;
    bool listed = false;

    SManagerSide()
    {
        client.SetTempPath(temp);
        client.SetResponseTimeout(60);
        manager.SetClock([this] { return now; });
        manager.AddObserver(this);
        if (manager.Init(&client) != S_OK) Fail("the manager did not start");
        const std::int32_t id = manager.AddConnection("Bench", panels.Settings());
        if (manager.Connect(id) != S_OK || !RunUntil([this] { return listed; }, std::chrono::seconds(60)))
            Fail("the manager did not connect to the loopback master");
        pane = std::make_unique<CTransferStatus>(manager, nullptr, nullptr, [](const std::string&, unsigned) {});
        pane->resize(700, 300);
        pane->show();
    }
    ~SManagerSide() override
    {
        pane.reset();
        manager.RemoveObserver(this);
    }
    void OnDeviceListComplete(std::int32_t) override { listed = true; }
    void OnTransferComplete(std::int32_t, std::int32_t) override { ++ended; }
    void OnTransferError(std::int32_t, std::int32_t, const std::string&, const std::string& text) override
    {
        std::fprintf(stderr, "transfer error: %s\n", text.c_str());
        ++failed;
        ++ended;
    }
    STransferJob Job(std::uint16_t device, const std::string& folder) const
    {
        STransferJob job;
        job.kind = STransferJob::kSendProject;
        job.device = device;
        job.system = kSystem;
        job.deviceName = "Panel " + std::to_string(device);
        job.name = "Bench";
        job.path = folder;
        job.flags = STransferJob::kCompress | STransferJob::kClearWhenDone;
        return job;
    }
    // One job per device in one shared folder, as the send dialog makes them.
    double SendToAll(const std::string& project)
    {
        panels.Empty();
        now += 1000;  // past every device's send gap
        const std::string folder = CTransferManager::MakeTransferFolderName();
        CopyFiles(project, folder);
        ended = 0;
        const auto start = WallClock::now();
        for (int i = 0; i < kPanels; ++i) manager.AddTransfer(Job(kFirstDevice + i, folder));
        if (!RunUntil([this] { return ended == kPanels; })) Fail("the manager's jobs did not end");
        return Seconds(start);
    }
};

// The peer: a bare transfer client sending to each device in turn.
struct SClientSide : CHaldenTransportObserver {
    SPanels panels;
    std::string temp = MakeFolder("temp");
    CHaldenTransport client;
    std::atomic<int> ended{0};
    bool online = false;
    bool listed = false;
    int relinked = 0;

    SClientSide()
    {
        client.SetObserver(this);
        client.SetTempPath(temp);
        Link();
    }
    // Connects, goes online and takes the device list.
    void Link()
    {
        online = false;
        listed = false;
        client.SetResponseTimeout(60);
        const SConnectionSettings settings = panels.Settings();
        if (client.Connect(&settings) != S_OK || client.Open() != S_OK ||
            !RunUntil([this] { return client.IsOnline() && online; }, std::chrono::seconds(30)) ||
            client.RequestDevicesOnline() != S_OK || !RunUntil([this] { return listed; }, std::chrono::seconds(60)))
            Fail("the bare client did not connect to the loopback master");
    }
    void OnConnectionOnline(std::uint16_t, std::uint16_t, bool, bool) override { online = true; }
    void OnConnectionLost() override { ++lost; }
    void OnDeviceListComplete() override { listed = true; }
    void OnTransferComplete() override { ++ended; }
    int lost = 0;
    void OnTransferErrorText(int, const std::string& text) override
    {
        std::fprintf(stderr, "transfer error: %s\n", text.c_str());
        ++ended;
    }
    double SendToAll(const std::string& project)
    {
        panels.Empty();
        // A link the master dropped while the other side ran is made again
        // before the clock starts.
        if (!client.IsOnline()) {
            client.Disconnect();
            RunUntil([this] { return !client.IsConnected(); }, std::chrono::seconds(10));
            Link();
            ++relinked;
        }
        std::vector<SOnlineDevice> devices = client.GetDevices();
        const auto start = WallClock::now();
        for (SOnlineDevice& device : devices) {
            ended = 0;
            // The job as the manager starts it.
            client.SetResponseTimeout(30);
            client.SetCompression(true);
            client.SetSmartTransfer(false);
            client.SetUpdateSystemGraphics(false);
            // The client takes the next send once its thread is back at
            // idle, a moment after it told the end of the last one.
            HRESULT started;
            const auto until = WallClock::now() + std::chrono::seconds(10);
            while ((started = client.SendProject(&device, project, "", "ORVPanel")) == E_FAIL &&
                   WallClock::now() < until)
                QCoreApplication::processEvents();
            if (started != S_OK) {
                std::fprintf(stderr, "the bare client refused a send: 0x%08x\n", static_cast<unsigned>(started));
                Fail("");
            }
            if (!RunUntil([this] { return ended > 0; }, std::chrono::seconds(60))) Fail("a bare send did not end");
        }
        return Seconds(start);
    }
};

// The mean interval (ms) of a 2 ms timer while the loop runs until done:
// the period plus how late the loop came to it.
double TimerInterval(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    clock.start();
    timer.start(2);
    RunUntil([&] { return done() && ticks >= 50; });
    timer.stop();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / std::max(ticks, 1);
}

SManagerSide* g_manager = nullptr;
SClientSide* g_client = nullptr;
std::string g_small;
std::string g_large;

double BusyLoop()
{
    g_manager->panels.Empty();
    g_manager->now += 1000;
    const std::string folder = CTransferManager::MakeTransferFolderName();
    CopyFiles(g_large, folder);
    g_manager->ended = 0;
    g_manager->manager.AddTransfer(g_manager->Job(kFirstDevice, folder));
    return TimerInterval([] { return g_manager->ended > 0; });
}

double IdleLoop()
{
    const auto until = WallClock::now() + std::chrono::seconds(1);
    return TimerInterval([&] { return WallClock::now() > until; });
}

void BM_ManagerSendsTo250(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(g_manager->SendToAll(g_small));
}
void BM_BareClientSendsTo250(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(g_client->SendToAll(g_small));
}
void BM_TimerDuring50MBSend(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(BusyLoop());
}
void BM_TimerIdle(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(IdleLoop());
}
BENCHMARK(BM_ManagerSendsTo250)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareClientSendsTo250)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerDuring50MBSend)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    Threading::CMainDispatcher& dispatcher = Threading::CMainDispatcher::Main();
    dispatcher.BindToCurrentThread();
    // The program's loop drains the dispatcher when its wake-up descriptor fires.
    QSocketNotifier wake(dispatcher.WakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(&wake, &QSocketNotifier::activated, [] { Threading::CMainDispatcher::Main().RunPending(); });

    g_small = MakeFolder("small");
    MakeProject(g_small, 4, 16 * 1024);
    g_large = MakeFolder("large");
    MakeProject(g_large, 100, 50u * 1024 * 1024);

    struct SRemoveFolders {
        ~SRemoveFolders()
        {
            for (const std::string& folder : g_folders) fs::remove_all(folder);
        }
    } removeFolders;
    SManagerSide managerSide;
    SClientSide clientSide;
    g_manager = &managerSide;
    g_client = &clientSide;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    CBenchRounds queue;
    const std::size_t ours =
        queue.AddSide("manager: 250 jobs with the pane (s)", [] { return g_manager->SendToAll(g_small); });
    const std::size_t peer = queue.AddSide("bare client: 250 sends (s)", [] { return g_client->SendToAll(g_small); });
    queue.Run(kQueueRounds);
    std::printf("One small project (4 files, 16 KB) to each of %d panels; medians of %d rounds:\n", kPanels,
                kQueueRounds);
    queue.PrintSide(ours, "s");
    queue.PrintSide(peer, "s");
    queue.PrintRatioAtMost(ours, peer, 1.2);
    if (managerSide.failed) std::printf("  (%d manager jobs failed)\n", managerSide.failed);
    if (clientSide.relinked)
        std::printf("  (the bare client's link was made again %d times, %d lost)\n", clientSide.relinked,
                    clientSide.lost);
    std::fflush(stdout);

    CBenchRounds loop;
    const std::size_t busy = loop.AddSide("2 ms timer's interval, 50 MB send (ms)", BusyLoop);
    const std::size_t idle = loop.AddSide("2 ms timer's interval, idle loop (ms)", IdleLoop);
    loop.Run(kLoopRounds);
    std::printf("The UI loop during a 50 MB send through the manager; medians of %d rounds:\n", kLoopRounds);
    loop.PrintSide(busy, "ms");
    loop.PrintSide(idle, "ms");
    loop.PrintRatioAtMost(busy, idle, 1.2);
    std::fflush(stdout);
    benchmark::Shutdown();
    g_manager = nullptr;
    g_client = nullptr;
    return 0;
}
