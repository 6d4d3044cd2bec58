// The virtual controller with 250 panels of the emulator on loopback (the
// panels run in a process of their own, so only the controller is measured):
// - memory per connection (RSS growth / 250) against a plain
//   thread-per-connection server holding 250 idle sockets, goal <= 1.5x;
// - all 250 connecting at once: each listed at once, online by the second
//   ping tick;
// - the CPU of all the controller's threads over 30 s idle, goal <= 1 % of a core;
// - one blink tick with 250 connections, goal <= 50 ms;
// - 100 packets of a project's data blocks routed through the controller to
//   one panel against the bound the pause after each packet sets
//   (packets x pause), goal <= 1.2x.
#include "bench/BenchRounds.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPDynamicDeviceResponseMsg.h"
#include "comm/CHCLPRequestDynamicDeviceMsg.h"
#include "comm/CVHMWnd.h"
#include "comm/SHCLPMessage.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Measures a controller running inside this process while the emulator's panels, in a child
// process, connect to it over loopback. Memory and CPU are read for this process as a whole, so
// the child's share stays out of both. A plain socket server is put through the same connections
// to give the memory baseline. Routing is measured separately, with two hand-written panel sockets
// that register with a controller of their own and pass blocks through it. After the library
// benchmarks, main repeats the memory and routing figures in interleaved rounds and takes the
// connect, idle and blink figures from one controller in between.
extern char** environ;

namespace {

using namespace CommLink;
using namespace std::chrono_literals;
using Packet = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kPanels = 250;
constexpr int kIdleSeconds = 30;
constexpr int kRoutedPackets = 100;
constexpr std::size_t kBlockSize = 1024;
// AllListed and AllOnline look for devices 32001 to 32250, so they rely on the numbers being given
// out without gaps from here.
constexpr std::uint16_t kFirstDynamic = 32001;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    // The second field of statm is the resident size in pages: 5,000 pages of 4,096 bytes give
    // 20,000 KB.
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    // RUSAGE_SELF adds up all threads of this process, user and system time, but no child process.
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <class Pred>
bool Eventually(Pred pred, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(2ms);
    }
    // One last look after the limit, so a condition that came true during the final sleep still
    // counts. It also means the predicate is evaluated at least once.
    return pred();
}

// The emulator's panels, each on its own link; they end when its input closes.
class CEmulatorPanels {
public:
    CEmulatorPanels(std::uint16_t port, int panels)
    {
        std::vector<std::string> args = {RVL_PANELSIM_PATH, "--connect", "127.0.0.1:" + std::to_string(port),
                                         "--panels", std::to_string(panels)};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay unchanged until the spawn.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int ends[2];
        // With O_CLOEXEC the child does not inherit the write end. If it did, its input would stay
        // open after the parent closes its own end, and it would not end. The copy made by dup2
        // onto standard input does not carry the flag.
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // The child's pid is set to -1 on failure so that the destructor does not wait for a
        // process that was not started.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[0]);
        m_input = ends[1];
    }
    ~CEmulatorPanels()
    {
        // Closing the input is what tells the emulator to end, so it must come before waitpid; the
        // other way round both processes would wait for each other.
        if (m_input >= 0) close(m_input);
        int status = 0;
        if (m_pid > 0) waitpid(m_pid, &status, 0);
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

VHM::SVHMSettings ControllerSettings()
{
    VHM::SVHMSettings s;
    // Port 0 leaves the choice open, so the users of these settings ask GetPort after Start.
    s.port = 0;
    s.broadcastAllHosts = false;
    return s;
}

bool AllListed(VHM::CVHMWnd& wnd)
{
    // A connection of 0 means the device is not listed; the first such number ends the search.
    for (int i = 0; i < kPanels; ++i)
        if (wnd.ConnectionOfDevice(static_cast<std::uint16_t>(kFirstDynamic + i)) == 0) return false;
    return true;
}

bool AllOnline(VHM::CVHMWnd& wnd)
{
    for (int i = 0; i < kPanels; ++i)
        if (!wnd.IsDeviceOnline(static_cast<std::uint16_t>(kFirstDynamic + i))) return false;
    return true;
}

// ---- memory per connection --------------------------------------------------

double ControllerKbPerConnection()
{
    // Hands free heap pages back to the system. Otherwise memory left from an earlier round could
    // be reused without raising the resident size, and the growth would come out too small.
    malloc_trim(0);
    // Read before the controller exists, so its fixed cost is spread over the connections too: a
    // growth of 25,000 KB counts as 100 KB for each of the 250.
    const double before = ResidentKb();
    VHM::CVHMWnd wnd(ControllerSettings());
    if (!wnd.Start(1, "127.0.0.1", "255.0.0.0")) return 0.0;
    double grown = 0.0;
    {
        CEmulatorPanels panels(wnd.GetPort(), kPanels);
        if (!Eventually([&] { return AllListed(wnd); }, 20s)) std::fprintf(stderr, "not every panel was listed\n");
        // Has to be read inside this block, while the panels are still connected; leaving the
        // block ends the emulator.
        grown = ResidentKb() - before;
    }
    // Gives the controller up to 5 s to notice the closed links before it is stopped.
    Eventually([&] { return wnd.ConnectionCount() == 0; }, 5s);
    wnd.Stop();
    return grown / kPanels;
}

// A plain server: one blocking thread per accepted socket, reading until the
// peer closes.
double PlainServerKbPerConnection()
{
    malloc_trim(0);
    const double before = ResidentKb();
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The backlog is larger than the 250 panels that connect at once.
    listen(listener, 512);
    socklen_t length = sizeof address;
    // The address was bound with port 0, so the port the system chose has to be read back for the
    // emulator.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::mutex lock;
    std::vector<std::thread> threads;
    // Counts the sockets that have received their first bytes. By then the socket's thread is
    // running and has used its buffer, so its memory shows in the measurement.
    std::atomic<int> reading{0};
    std::thread acceptor([&] {
        for (;;) {
            const int s = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (s < 0) return;
            std::lock_guard<std::mutex> guard(lock);
            // The socket is captured by value because s belongs to one turn of the loop. The
            // reference to reading stays valid because these threads are joined before the
            // function returns.
            threads.emplace_back([s, &reading] {
                std::uint8_t buffer[4096];
                bool first = true;
                while (recv(s, buffer, sizeof buffer, 0) > 0)
                    if (first) {
                        // Later reads of the same socket must not count again, or the total would
                        // pass 250 and the comparison for equality could miss it.
                        first = false;
                        ++reading;
                    }
                close(s);
            });
        }
    });
    double grown = 0.0;
    {
        CEmulatorPanels panels(ntohs(address.sin_port), kPanels);
        if (!Eventually([&] { return reading.load() == kPanels; }, 20s))
            std::fprintf(stderr, "not every socket was read\n");
        grown = ResidentKb() - before;
    }
    // On Linux this makes the blocked accept4 fail, which ends the acceptor; closing the
    // descriptor alone would not wake it.
    shutdown(listener, SHUT_RDWR);
    acceptor.join();
    close(listener);
    // Needs no lock, since the joined acceptor was the only one adding threads. The readers end
    // because the emulator's process is gone and recv returns 0.
    for (std::thread& t : threads) t.join();
    return grown / kPanels;
}

// ---- routed packets -----------------------------------------------------------

class CRawPanel {
public:
    explicit CRawPanel(std::uint16_t port)
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(m_socket, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ~CRawPanel() { close(m_socket); }
    // With MSG_NOSIGNAL, sending to a closed connection returns an error instead of ending the
    // process with SIGPIPE.
    void Send(const std::uint8_t* bytes, std::size_t size) { send(m_socket, bytes, size, MSG_NOSIGNAL); }
    void Send(const CHCLPMsgBase& message) { Send(message.GetPacket(), message.GetPacketLength()); }
    // Waits for whole packets with the message id; false at the time limit.
    bool Receive(std::uint16_t messageId, int count, Packet* last, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        int seen = 0;
        while (seen < count) {
            // The size is taken from the packet's length field, which ends at the third byte, so
            // it is read only once 3 bytes are there. A packet that is still incomplete waits in
            // m_bytes for the next read.
            while (m_bytes.size() >= 3 && m_bytes.size() >= HCLPPacketSize(m_bytes.data())) {
                const std::size_t size = HCLPPacketSize(m_bytes.data());
                // Packets with other ids are dropped, not kept for a later call.
                if (ReadBE16(m_bytes.data() + SHCLPMessage::kMessageId) == messageId) {
                    ++seen;
                    if (last) last->assign(m_bytes.begin(), m_bytes.begin() + static_cast<long>(size));
                }
                m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<long>(size));
                // Returns at once, so bytes behind the last wanted packet stay in m_bytes for the
                // next call.
                if (seen == count) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd fd{m_socket, POLLIN, 0};
            // The time left is tested first because a negative timeout would make poll wait
            // without end. A poll result of 0 is the time limit, a negative one an error.
            if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) return false;
            std::uint8_t buffer[65536];
            const ssize_t n = recv(m_socket, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            m_bytes.insert(m_bytes.end(), buffer, buffer + n);
        }
        return true;
    }
    // Asks for a number and introduces itself with it.
    std::uint16_t Register()
    {
        Send(CHCLPRequestDynamicDeviceMsg(0, 1, 0, 0, 0));
        Packet answer;
        // 0 stands for no number received within 2 s.
        if (!Receive(CHCLPDynamicDeviceResponseMsg::kMessageId, 1, &answer, 2s)) return 0;
        const CHCLPDynamicDeviceResponseMsg message(answer.data(), static_cast<std::uint32_t>(answer.size()));
        const std::uint16_t device = message.GetDevice();
        Send(CHCLPDeviceInfoResponseMsg(device, 1, 1, 1, 0x1234, 2, "1.0", "TP", "ORV Corp.", 0, 0, 0, 0, "42", 0, 0,
                                        0, 0, 0));
        return device;
    }

private:
    int m_socket = -1;
    Packet m_bytes;
};

// A file-transfer data block from one device to another, as a send makes it.
Packet DataBlock(std::uint16_t toDevice, std::uint16_t fromDevice, std::uint16_t sequence)
{
    Packet data(kBlockSize, 0x5A);
    data[0] = 0;
    data[1] = 1;
    data[2] = 0;
    data[3] = 3;  // a data block: the blink flags stay
    Packet p(SHCLPMessage::kMinimumSize + data.size());
    p[0] = SHCLPMessage::kPlainProtocol;
    // Numbers are written high byte first. This length field is the one Receive relies on to split
    // the stream into packets.
    WriteBE16(&p[1], static_cast<std::uint16_t>(data.size() + SHCLPMessage::kLengthOverhead));
    WriteBE16(&p[3], 0x0200);
    WriteBE16(&p[5], 1);
    WriteBE16(&p[7], toDevice);
    WriteBE16(&p[9], 1);
    WriteBE16(&p[11], 1);
    WriteBE16(&p[13], fromDevice);
    WriteBE16(&p[15], 1);
    p[17] = 255;
    WriteBE16(&p[18], sequence);
    // The message id that Pass waits for at the target.
    WriteBE16(&p[20], 0x0204);
    std::copy(data.begin(), data.end(), p.begin() + SHCLPMessage::kData);
    unsigned sum = 0;
    // The last byte is the checksum, so the loop stops before it. Only the low 8 bits of the sum
    // are kept: 0x1234 becomes 0x34.
    for (std::size_t i = 0; i + 1 < p.size(); ++i) sum += p[i];
    p.back() = static_cast<std::uint8_t>(sum);
    return p;
}

struct SRouteRig {
    // Declared before the panels, so it is destroyed after them and their sockets close while the
    // controller still exists.
    VHM::CVHMWnd wnd{ControllerSettings()};
    std::unique_ptr<CRawPanel> sender, target;
    std::uint16_t from = 0, to = 0;
    SRouteRig()
    {
        wnd.Start(1, "127.0.0.1", "255.0.0.0");
        sender = std::make_unique<CRawPanel>(wnd.GetPort());
        target = std::make_unique<CRawPanel>(wnd.GetPort());
        from = sender->Register();
        to = target->Register();
        // A block can be routed only when the controller knows both devices, so the rig waits up
        // to 2 s for their connections.
        Eventually([&] { return wnd.ConnectionOfDevice(to) != 0 && wnd.ConnectionOfDevice(from) != 0; }, 2s);
    }
    // Milliseconds until the panel has every block.
    double Pass()
    {
        std::vector<Packet> blocks;
        // All blocks are built before the clock starts, numbered 0 to 99, so only sending, routing
        // and receiving are timed.
        for (int i = 0; i < kRoutedPackets; ++i) blocks.push_back(DataBlock(to, from, static_cast<std::uint16_t>(i)));
        const auto start = Clock::now();
        for (const Packet& block : blocks) sender->Send(block.data(), block.size());
        if (!target->Receive(0x0204, kRoutedPackets, nullptr, 30s)) std::fprintf(stderr, "blocks went missing\n");
        return Ms(Clock::now() - start);
    }
};

SRouteRig& RouteRig()
{
    // One rig serves the library benchmark and the rounds, so starting the controller and
    // registering happen once.
    static SRouteRig rig;
    return rig;
}

double PauseBoundMs()
{
    // Calculated, not measured: with a pause of 20 ms, for example, 100 packets could not take
    // less than 2,000 ms.
    return kRoutedPackets * std::chrono::duration<double, std::milli>(ControllerSettings().packetPause).count();
}

void BM_ControllerMemory(benchmark::State& state)
{
    // The result is the counter, not the time. It is assigned rather than added up, so one
    // iteration is enough.
    for (auto _ : state) state.counters["KB/connection"] = ControllerKbPerConnection();
}
BENCHMARK(BM_ControllerMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainServerMemory(benchmark::State& state)
{
    for (auto _ : state) state.counters["KB/connection"] = PlainServerKbPerConnection();
}
BENCHMARK(BM_PlainServerMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RoutedBlocks(benchmark::State& state)
{
    // Pass returns milliseconds and the library expects seconds: 2,500 ms are reported as 2.5 s.
    // Manual time also leaves out building the rig on the first call.
    for (auto _ : state) state.SetIterationTime(RouteRig().Pass() / 1e3);
}
BENCHMARK(BM_RoutedBlocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nMemory per connection, %d emulator panels, interleaved rounds:\n", kPanels);
    CBenchRounds memory;
    const std::size_t ours = memory.AddSide("virtual controller", [] { return ControllerKbPerConnection(); });
    const std::size_t plain = memory.AddSide("thread-per-connection server", [] { return PlainServerKbPerConnection(); });
    memory.Run(3);
    memory.PrintSide(ours, "KB");
    memory.PrintSide(plain, "KB");
    memory.PrintRatioAtMost(ours, plain, 1.5);

    {
        VHM::CVHMWnd wnd(ControllerSettings());
        wnd.Start(1, "127.0.0.1", "255.0.0.0");
        // Taken before the emulator is started, so both times below include starting its process.
        const auto start = Clock::now();
        CEmulatorPanels panels(wnd.GetPort(), kPanels);
        const bool listed = Eventually([&] { return AllListed(wnd); }, 20s);
        const double listedMs = Ms(Clock::now() - start);
        const bool online = Eventually([&] { return AllOnline(wnd); }, 30s);
        const double onlineMs = Ms(Clock::now() - start);
        // Two ping intervals: 5 s each, for example, would give 10,000 ms. The verdict below
        // allows 500 ms on top of the printed goal.
        const double secondTick = 2 * std::chrono::duration<double, std::milli>(ControllerSettings().pingInterval).count();
        std::printf("\n%d panels connecting at once:\n", kPanels);
        std::printf("  all listed after %.1f ms: %s\n", listedMs, CBenchRounds::Verdict(listed));
        std::printf("  all online after %.0f ms, goal <= %.0f ms (the second ping tick): %s\n", onlineMs, secondTick,
                    CBenchRounds::Verdict(online && onlineMs <= secondTick + 500.0));

        const double cpu0 = ProcessCpuSeconds();
        const auto idle0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        // Divides by the time that really passed, since a sleep can last longer than asked. For
        // example, 0.15 s of CPU over 30 s is 0.5 %.
        const double percent = 100.0 * (ProcessCpuSeconds() - cpu0) / std::chrono::duration<double>(Clock::now() - idle0).count();
        std::printf("\nCPU of the controller's threads, %d panels idle for %d s:\n", kPanels, kIdleSeconds);
        std::printf("  %.3f %% of a core, goal <= 1.00 %%: %s\n", percent, CBenchRounds::Verdict(percent <= 1.0));

        std::vector<double> ticks;
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            // Called directly, so a tick's duration is measured without waiting for a timer.
            wnd.OnBlinkTimer();
            ticks.push_back(Ms(Clock::now() - t0));
        }
        // Sorting puts the highest tick last, and that one decides the verdict; the median printed
        // is the 11th of the 20.
        std::sort(ticks.begin(), ticks.end());
        std::printf("\nOne blink tick with %zu connections (20 ticks):\n", wnd.ConnectionCount());
        std::printf("  median %.3f ms, highest %.3f ms, goal <= 50 ms: %s\n", ticks[ticks.size() / 2], ticks.back(),
                    CBenchRounds::Verdict(ticks.back() <= 50.0));
    }

    std::printf("\n%d data blocks of %zu bytes routed to one panel, interleaved rounds:\n", kRoutedPackets, kBlockSize);
    CBenchRounds route;
    const std::size_t routed = route.AddSide("through the controller", [] { return RouteRig().Pass(); });
    // This side returns the same calculated value each round, so the ratio shows what routing
    // costs beyond the pauses: 2,000 ms would allow 2,400 ms.
    const std::size_t bound = route.AddSide("packets x pause", [] { return PauseBoundMs(); });
    route.Run(5);
    route.PrintSide(routed, "ms");
    route.PrintSide(bound, "ms");
    route.PrintRatioAtMost(routed, bound, 1.2);
    return 0;
}
