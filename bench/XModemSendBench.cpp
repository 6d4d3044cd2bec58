// XModem send of 256 KiB to lrzsz's rx over a line held to 115,200 baud:
// two socat pseudo-terminal pairs joined by a relay that lets each byte
// through at the rate (ten bits a byte, in each direction). The peer, in
// the same run and over the same kind of line: lrzsz's sx sending the same
// file to rx. Both times run from the start until rx has the file and
// exits, so both ends (the sender's EOTs, rx's wait for a quiet line) are
// in. Goal: XModem send / sx <= 1.2.
#include "bench/BenchRounds.h"
#include "comm/CXModemStateMachine.h"
#include "tests/comm/legacy/XModemPeer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

constexpr unsigned kBaud = 115200;
constexpr std::size_t kFileSize = 256 * 1024;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes FileBytes()
{
    Bytes bytes(kFileSize);
    std::uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

// Copies bytes between two pseudo-terminal ends, each direction held to
// the line rate: a chunk goes out once the line has had the time its bytes
// take.
class PacedLine {
public:
    PacedLine(int a, int b) : m_a(a), m_b(b)
    {
        m_threads.emplace_back([this] { Pump(m_a, m_b); });
        m_threads.emplace_back([this] { Pump(m_b, m_a); });
    }
    ~PacedLine()
    {
        m_stop = true;
        for (std::thread& t : m_threads) t.join();
    }

private:
    void Pump(int from, int to)
    {
        const auto perByte = std::chrono::nanoseconds(10'000'000'000LL / kBaud);
        Clock::time_point free = Clock::now();
        std::uint8_t buffer[512];
        while (!m_stop) {
            pollfd waiting{from, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0) continue;
            const ssize_t got = ::read(from, buffer, sizeof buffer);
            if (got <= 0) continue;
            free = std::max(free, Clock::now()) + perByte * got;
            std::this_thread::sleep_until(free);
            std::size_t done = 0;
            while (done < static_cast<std::size_t>(got)) {
                const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got) - done);
                if (put > 0) done += static_cast<std::size_t>(put);
                else {
                    pollfd out{to, POLLOUT, 0};
                    ::poll(&out, 1, 10);
                }
            }
        }
    }
    int m_a, m_b;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

class Sender : public CommLink::CXModemEventsHandler {
public:
    Sender(int fd, const Bytes& file) : m_fd(fd), m_file(file) {}
    void OnXModemResponse(std::uint8_t byte) override { Write(&byte, 1); }
    bool OnXModemReadBlock(std::uint8_t, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& read) override
    {
        read = static_cast<std::uint32_t>(std::min<std::size_t>(length, m_file.size() - m_at));
        if (read > 0) std::memcpy(buffer, m_file.data() + m_at, read);
        m_at += read;
        return read == length;
    }
    void OnXModemSendBlock(const std::uint8_t* bytes, std::uint32_t length) override { Write(bytes, length); }

private:
    void Write(const std::uint8_t* bytes, std::size_t count)
    {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t put = ::write(m_fd, bytes + done, count - done);
            if (put > 0) done += static_cast<std::size_t>(put);
            else {
                pollfd out{m_fd, POLLOUT, 0};
                ::poll(&out, 1, 10);
            }
        }
    }
    int m_fd;
    const Bytes& m_file;
    std::size_t m_at = 0;
};

// One send over a fresh paced line; seconds until rx is done, negative
// when it failed.
double OneSend(bool useSx, const Bytes& file)
{
    CommTest::PtyPair senderSide, receiverSide;
    PacedLine line(senderSide.Fd(), receiverSide.Fd());
    {
        std::ofstream out(senderSide.File("send.bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    CommTest::ChildProcess rx, sx;
    const auto start = Clock::now();
    if (!rx.Start({"rx", "-c", "-b", "received.bin"}, receiverSide.PeerPath(), receiverSide.File("rx.log"),
                  receiverSide.Folder()))
        return -1;
    int status = -1;
    if (useSx) {
        if (!sx.Start({"sx", "-b", "send.bin"}, senderSide.PeerPath(), senderSide.File("sx.log"), senderSide.Folder()))
            return -1;
        status = rx.Wait(std::chrono::seconds(120));
    } else {
        const int fd = ::open(senderSide.PeerPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios mode{};
        ::tcgetattr(fd, &mode);
        ::cfmakeraw(&mode);
        ::cfsetspeed(&mode, B115200);
        ::tcsetattr(fd, TCSANOW, &mode);
        Sender events(fd, file);
        CommLink::CXModemStateMachine machine;
        machine.SetEvents(&events);
        machine.Send();
        const auto end = Clock::now() + std::chrono::seconds(120);
        while ((status = rx.Wait(std::chrono::milliseconds(0))) == -1 && Clock::now() < end) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 5) <= 0) continue;
            std::uint8_t buffer[256];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) machine.Receive(buffer, static_cast<std::uint32_t>(got));
        }
        ::close(fd);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::ifstream in(receiverSide.File("received.bin"), std::ios::binary);
    const Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (status != 0 || got.size() < file.size() || !std::equal(file.begin(), file.end(), got.begin())) return -1;
    return seconds;
}

void BM_XModemSendAgainstSx(benchmark::State& state)
{
    const Bytes file = FileBytes();
    for (auto _ : state) {
        CBenchRounds rounds;
        const std::size_t ours = rounds.AddSide("xmodem", [&] { return OneSend(false, file); });
        const std::size_t peer = rounds.AddSide("sx", [&] { return OneSend(true, file); });
        rounds.Run(static_cast<int>(state.range(0)));
        const CBenchRounds::Spread a = rounds.Of(ours), b = rounds.Of(peer), r = rounds.Ratio(ours, peer);
        state.counters["xmodem_s"] = a.median;
        state.counters["sx_s"] = b.median;
        state.counters["ratio"] = r.median;
        std::printf("XModem send of 256 KiB at 115,200 baud: %.2f s, sx %.2f s, ratio %.3f (%.3f .. %.3f), goal <= 1.2\n",
                    a.median, b.median, r.median, r.low, r.high);
    }
}
BENCHMARK(BM_XModemSendAgainstSx)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
