// Controller connection: 100,000 ping round trips between the emulator and
// an open connection on loopback, against the same bytes between two plain
// sockets (an echo peer); the CPU an idle open connection takes over 10 s
// (its reader and its timer), against a reader that polls with a 500 µs
// select; and 1 MB through the serial transport over a pseudo-terminal at
// 115200 baud, against plain writes of the same bytes on the same line.
// Goals: 1.5x, at most 0.5 % of a core, 1.2x.
#include "bench/BenchRounds.h"
#include "comm/CHCLPConnection.h"
#include "comm/CTransportSerial.h"
#include "platform/threading/CMainDispatcher.h"
#include "tests/comm/PanelSimProcess.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <thread>
#include <vector>

namespace {

using namespace CommLink;
using Bytes = std::vector<std::uint8_t>;

constexpr int kPings = 100000;
constexpr int kIdleSeconds = 10;
constexpr std::size_t kSerialBytes = 1u << 20;
// Both sizes leave 23 bytes around the data: 4 + 23 = 27 here and 38 + 23 = 61 for the response.
// The echo peer moves the same amounts.
constexpr std::size_t kPingSize = 27;          // a ping request: 4 data bytes
constexpr std::size_t kPingResponseSize = 61;  // a ping response: 38 data bytes

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- ping round trips -------------------------------------------------------

struct SPingRig {
    // Declared before the connection, so it is constructed first, which gives the constructor
    // below a port to use, and destroyed last, after the connection to it is gone.
    CommTest::PanelSimProcess sim{{"--quiet", "--ping-ms", "0", "--blink-ms", "0"}};
    std::unique_ptr<CHCLPConnection> connection;
    int rounds = 0;
    SPingRig()
    {
        SHCLPDeviceDescription description;
        std::strcpy(description.deviceName, "bench");
        connection = std::make_unique<CHCLPConnection>("127.0.0.1", sim.Port(), description);
        connection->SetPingBeforeConnect(false);
        if (!connection->Open()) std::fprintf(stderr, "the connection did not open\n");
    }
    // Milliseconds for kPings round trips, as the emulator timed them.
    double Pass()
    {
        // The emulator's log keeps the lines of earlier passes, so passes are counted and the line
        // with this number is the one wanted. In the third pass the loop below skips two
        // "pingpong-done" lines and takes the third.
        ++rounds;
        sim.Command("pingpong " + std::to_string(kPings));
        // A pass that does not finish in time yields 0.0, as does a log without the wanted line.
        if (!sim.WaitFor("pingpong-done", {}, rounds, 600000)) return 0.0;
        const std::regex us("us=([0-9]+)");
        int seen = 0;
        for (const std::string& line : sim.Log()) {
            std::smatch match;
            // The order of the conditions matters: seen goes up just for lines that match both
            // tests. The captured figure is in microseconds, so us=2500000 becomes 2500.0 ms.
            // match points into line and has to be used inside the loop.
            if (line.rfind("pingpong-done", 0) == 0 && std::regex_search(line, match, us) && ++seen == rounds)
                return std::stod(match[1]) / 1000.0;
        }
        return 0.0;
    }
};

SPingRig& PingRig()
{
    // Built on the first call and kept until the program exits, so the benchmark and the later
    // rounds share one connection and one pass count. Starting it does not distort the first pass,
    // since the emulator does the timing.
    static SPingRig rig;
    return rig;
}

// Two loopback sockets, each served by a thread: one sends a ping's bytes
// and waits for the answer's, the other reads them and answers.
double EchoPass()
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, which lets the system choose a free one; getsockname below fetches
    // the number that connect needs.
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int a = socket(AF_INET, SOCK_STREAM, 0);
    // Connecting before accepting works on a single thread because the system completes the
    // connection from the listen queue.
    connect(a, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int b = accept(listener, nullptr, nullptr);
    int one = 1;
    // Without this the system may hold back a small message while earlier data is unacknowledged,
    // and the round trips would measure that wait.
    setsockopt(a, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(b, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A stream does not keep message boundaries: a 61-byte answer may arrive as 40 bytes and then
    // 21, so reading goes on until count is reached. End of stream or an error gives false.
    auto readAll = [](int fd, std::uint8_t* buffer, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = read(fd, buffer + done, count - done);
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    };
    std::thread device([&] {
        std::uint8_t in[kPingSize], out[kPingResponseSize] = {2};
        for (int k = 0; k < kPings; ++k) {
            if (!readAll(b, in, sizeof in)) return;
            if (write(b, out, sizeof out) != static_cast<ssize_t>(sizeof out)) return;
        }
    });
    // Just the first byte is set and the rest are zero; neither side looks at the contents, the
    // sizes are what count.
    std::uint8_t ping[kPingSize] = {2}, answer[kPingResponseSize];
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kPings; ++k) {
        if (write(a, ping, sizeof ping) != static_cast<ssize_t>(sizeof ping)) break;
        if (!readAll(a, answer, sizeof answer)) break;
    }
    // Taken before the join, so ending the thread and closing the sockets are not counted.
    const double ms = Seconds(std::chrono::steady_clock::now() - start) * 1e3;
    device.join();
    close(a);
    close(b);
    close(listener);
    return ms;
}

// ---- idle CPU ----------------------------------------------------------------

double ProcessCpuSeconds()
{
    rusage usage{};
    // Covers the user and system time of all threads of this process, so the connection's own
    // threads are included, but not the time of other processes.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Per cent of a core the process spends while an open connection idles,
// its timer ticking on the dispatcher that this thread runs.
double IdleConnectionPercent()
{
    CommTest::PanelSimProcess sim({"--quiet", "--ping-ms", "0", "--blink-ms", "0"});
    SHCLPDeviceDescription description;
    std::strcpy(description.deviceName, "bench");
    CHCLPConnection connection("127.0.0.1", sim.Port(), description);
    connection.SetPingBeforeConnect(false);
    // Overrides nothing, so the events get the base class's handling and add no work of the
    // benchmark's own.
    struct CListener : CHCLPConnectionEvents {
    } listener;
    connection.AddEventsListener(&listener);
    connection.m_timer.SetTimeoutNotify(false);
    // A negative result marks failure: main then prints "not met" and leaves out the ratio.
    if (!connection.Open()) return -1.0;
    Threading::CMainDispatcher& dispatcher = Threading::CMainDispatcher::Main();
    dispatcher.BindToCurrentThread();
    // Read after the connection is open, so the cost of opening it is not part of the idle figure.
    const double before = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(kIdleSeconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd waiting{dispatcher.WakeDescriptor(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so 0.4 ms becomes 0, which would make poll
        // return at once and the loop spin. A negative value would make poll wait without limit.
        // The lower bound of 1 prevents both, at the price of running slightly past the end, which
        // the wall time below takes into account.
        poll(&waiting, 1, static_cast<int>(std::max<long long>(1, left.count())));
        dispatcher.RunPending();
    }
    const double used = ProcessCpuSeconds() - before;
    const double wall = Seconds(std::chrono::steady_clock::now() - start);
    connection.Close();
    connection.RemoveEventsListener(&listener);
    // For example, 0.05 s of CPU over 10 s of wall time is 0.5 per cent.
    return 100.0 * used / wall;
}

// The same span with a reader that polls an idle socket every 500 µs.
double SelectReaderPercent()
{
    int pair[2];
    // Nothing is written to the other end, so each select runs into its timeout.
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    std::atomic<bool> stop{false};
    const double before = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::thread reader([&] {
        while (!stop) {
            // The set and the timeout are rebuilt in each turn because select changes both. After
            // a timeout the set is empty and, on Linux, the time left is 0, so reusing them would
            // turn the wait into a busy loop.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(pair[0], &readable);
            timeval wait{0, 500};
            if (select(pair[0] + 1, &readable, nullptr, nullptr, &wait) > 0) {
                char buffer[64];
                [[maybe_unused]] ssize_t got = read(pair[0], buffer, sizeof buffer);
            }
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    // The reader sees the flag after its current select returns, about 500 us at most. It must be
    // joined before the descriptors it uses are closed.
    stop = true;
    reader.join();
    const double used = ProcessCpuSeconds() - before;
    const double wall = Seconds(std::chrono::steady_clock::now() - start);
    close(pair[0]);
    close(pair[1]);
    return 100.0 * used / wall;
}

// ---- serial ------------------------------------------------------------------

struct SPtyPair {
    int master = -1;
    std::string slave;
    SPtyPair()
    {
        int slaveFd = -1;
        char name[128];
        termios raw{};
        // Raw mode passes the bytes through unchanged, with no echo and no newline translation, so
        // the byte count on the master matches what was written.
        cfmakeraw(&raw);
        if (openpty(&master, &slaveFd, name, &raw, nullptr) == 0) {
            slave = name;
            // Just the path is kept: the side being measured opens the slave itself. If openpty
            // fails, master stays -1 and the path stays empty.
            close(slaveFd);
        }
    }
    ~SPtyPair()
    {
        if (master >= 0) close(master);
    }
};

// Reads count bytes from the master on a thread of its own while write runs.
double TimedTransfer(int master, const std::function<void()>& writeAll)
{
    // The terminal's buffer is far smaller than 1 MB, so a writer without a concurrent reader
    // would block. The slave has to be open before this starts: on Linux, reading a master whose
    // slave is closed fails, and the loop would end at once.
    std::thread drain([&] {
        std::vector<std::uint8_t> buffer(65536);
        std::size_t total = 0;
        while (total < kSerialBytes) {
            const ssize_t got = read(master, buffer.data(), buffer.size());
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    writeAll();
    // The clock stops after the join, so the time runs until the last byte has been received, not
    // merely handed to the system.
    drain.join();
    return Seconds(std::chrono::steady_clock::now() - start) * 1e3;
}

const Bytes& SerialBlock()
{
    static const Bytes block = [] {
        Bytes b(kSerialBytes);
        // Keeps the low eight bits: i = 9 gives 279, stored as 23. As 31 is odd, all 256 byte
        // values occur before the pattern repeats.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 31);
        return b;
    }();
    return block;
}

double SerialTransportPass()
{
    SPtyPair pty;
    CTransportSerial transport;
    // Ignores the port number and answers with the pseudo-terminal's path. The lambda refers to
    // pty, which is declared before the transport and therefore outlives it.
    transport.SetPortResolver([&](int) { return pty.slave; });
    transport.SetSerialSettings(0, 0, 17, 0, 3, 0);
    if (!transport.Open()) return 0.0;
    const double ms = TimedTransfer(pty.master, [&] {
        transport.Send(SerialBlock().data(), static_cast<std::uint32_t>(SerialBlock().size()));
    });
    transport.Close();
    return ms;
}

double PlainWritesPass()
{
    SPtyPair pty;
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the process.
    const int fd = open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(fd, &settings);
    cfmakeraw(&settings);
    // Sets the same rate for form's sake: a pseudo-terminal does not pace its bytes by it. On a
    // real line at ten bits per byte, 1,048,576 bytes would take about 91 s.
    cfsetspeed(&settings, B115200);
    tcsetattr(fd, TCSANOW, &settings);
    const double ms = TimedTransfer(pty.master, [&] {
        std::size_t done = 0;
        while (done < SerialBlock().size()) {
            // A write may accept part of the block, so the next one starts at done.
            const ssize_t put = write(fd, SerialBlock().data() + done, SerialBlock().size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
    });
    close(fd);
    return ms;
}

void BM_PingRoundTrips(benchmark::State& state)
{
    // Pass answers milliseconds and the library expects seconds: 2,500 ms is passed on as 2.5.
    for (auto _ : state) state.SetIterationTime(PingRig().Pass() / 1e3);
}
// Manual time makes the library report the emulator's figure instead of its own clock. One
// iteration is enough, being 100,000 round trips already.
BENCHMARK(BM_PingRoundTrips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EchoRoundTrips(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(EchoPass() / 1e3);
}
BENCHMARK(BM_EchoRoundTrips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SerialTransport(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(SerialTransportPass() / 1e3);
}
// No iteration count is set here, so the library chooses how often to repeat the transfer.
BENCHMARK(BM_SerialTransport)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainSerialWrites(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(PlainWritesPass() / 1e3);
}
BENCHMARK(BM_PlainSerialWrites)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d ping round trips on loopback, interleaved rounds:\n", kPings);
    CBenchRounds pings;
    const std::size_t ours = pings.AddSide("emulator and connection", [] { return PingRig().Pass(); });
    const std::size_t echo = pings.AddSide("echo between plain sockets", [] { return EchoPass(); });
    // Fewer rounds than for the serial line, as each one makes 100,000 round trips on both sides.
    pings.Run(3);
    pings.PrintSide(ours, "ms");
    pings.PrintSide(echo, "ms");
    pings.PrintRatioAtMost(ours, echo, 1.5);

    std::printf("\n1 MB through a pseudo-terminal at 115200 baud:\n");
    CBenchRounds serial;
    const std::size_t transport = serial.AddSide("serial transport", [] { return SerialTransportPass(); });
    const std::size_t plain = serial.AddSide("plain writes", [] { return PlainWritesPass(); });
    serial.Run(9);
    serial.PrintSide(transport, "ms");
    serial.PrintSide(plain, "ms");
    serial.PrintRatioAtMost(transport, plain, 1.2);

    std::printf("\nCPU over %d s of an idle open connection (reader and timer):\n", kIdleSeconds);
    const double idle = IdleConnectionPercent();
    const double select = SelectReaderPercent();
    std::printf("  idle connection          %6.3f %% of a core, goal <= 0.50 %%: %s\n", idle,
                idle >= 0 && idle <= 0.5 ? "met" : "not met");
    std::printf("  500 us select reader     %6.3f %% of a core\n", select);
    // Skipped for the failure value -1 and for a measured 0, which cannot be divided by. With 3
    // per cent against 0.05 the ratio is 60.
    if (idle > 0) std::printf("  select reader / connection: ratio %.0f\n", select / idle);
    return 0;
}
