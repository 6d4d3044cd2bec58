// Controller protocol: framing and dispatch of a 64 MB stream of file-transfer
// data blocks (2,000 bytes each) handed over in random chunks, against a bare
// loop that finds the same packet boundaries from the length field and checks
// the sums; deciphering the same stream as secure wrappers, against plain RC4
// over the same bytes in a straight loop; and building 1,000,000
// acknowledgements, against writing the same 23 bytes with memcpy and a
// checksum loop. Goals: 2x, 1.3x and 3x.
#include "bench/BenchRounds.h"
#include "comm/CARC4.h"
#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CHCLProtocol.h"
#include "comm/CMD5.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace CommLink;
using Bytes = std::vector<std::uint8_t>;
using Clock = CBenchThreadClock;

// SStreams stops adding packets once the plain stream has reached this size, so the stream ends on
// a packet boundary and runs over by less than one packet.
constexpr std::size_t kStreamBytes = 64u << 20;
// Held in 16 bits because SStreams copies its two raw bytes into the fixed part of each message.
constexpr std::uint16_t kBlock = 2000;
constexpr int kAcks = 1000000;
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "secret";
constexpr std::uint8_t kChallenge[4] = {1, 2, 3, 4};

// Derives the 16-byte key as the MD5 of challenge, user and password in that order, the strings
// without their terminating zero. SDeciphering hands the same three constants to the protocol, so
// both sides must go on using the same ones.
Bytes SessionKey()
{
    Bytes key(CMD5::kDigestSize);
    CMD5 md5;
    // The chain stops at the first step that fails. The run ends then, because figures for a
    // stream enciphered under an unfinished key would mean nothing.
    if (!(md5.Init() && md5.Update(kChallenge, 4) && md5.Update(kUser, std::strlen(kUser)) &&
          md5.Update(kPassword, std::strlen(kPassword)) && md5.Final(key.data()))) {
        std::fprintf(stderr, "no MD5 from libcrypto\n");
        std::exit(1);
    }
    return key;
}

struct SStreams {
    Bytes plain;                    // the data-block packets one after the other
    Bytes wrapped;                  // the same packets in enciphered wrappers
    std::vector<std::size_t> cuts;  // chunk sizes of the plain stream
    std::vector<std::size_t> wrappedCuts;
    std::size_t packets = 0;

    SStreams()
    {
        // The fixed seed repeats the same sequence of random numbers in each run, which keeps runs
        // comparable.
        std::mt19937 random(2026);
        const Bytes key = SessionKey();
        CARC4 cipher(key.data(), key.size());
        Bytes block(kBlock);
        std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
        std::memcpy(fixed, &kBlock, 2);
        while (plain.size() < kStreamBytes) {
            for (std::uint8_t& b : block) b = static_cast<std::uint8_t>(random());
            const CHCLPFileTransferMsg m(0, 1, 5, 10001, 1, 1, 4, 3, fixed, block.data(), kBlock);
            plain.insert(plain.end(), m.GetPacket(), m.GetPacket() + m.GetPacketLength());
            // The wrapper: header, a per-packet value, the enciphered packet, its sum.
            const std::uint32_t value = (random() % 32768) * 65536 + random() % 32768;
            // Both halves of the value are below 32768, so it is at most 0x7FFF7FFF and fits the
            // four bytes at offsets 9 to 12, most significant first. Bytes 1 and 2 get the length
            // below.
            Bytes w = {4,
                       0,
                       0,
                       0,
                       1,
                       0x27,
                       0x11,
                       1,
                       4,
                       static_cast<std::uint8_t>(value >> 24),
                       static_cast<std::uint8_t>(value >> 16),
                       static_cast<std::uint8_t>(value >> 8),
                       static_cast<std::uint8_t>(value)};
            // The length field leaves out four bytes of the wrapper. Around an inner packet of P
            // bytes the wrapper has 13 + P + 1 bytes, so the field is P + 10: for P = 100 it is
            // 110, stored as 0x00 0x6E, and the wrapper takes 124 bytes.
            const std::size_t length = m.GetPacketLength() + 10;
            w[1] = static_cast<std::uint8_t>(length >> 8);
            w[2] = static_cast<std::uint8_t>(length);
            w.insert(w.end(), m.GetPacket(), m.GetPacket() + m.GetPacketLength());
            // Only the inner packet is enciphered, in place, with the four value bytes passed
            // along. The sum comes last because it covers the finished length field and the
            // enciphered bytes.
            cipher.Crypt(w.data() + 13, m.GetPacketLength(), w.data() + 9);
            w.push_back(HCLPByteSum(w.data(), w.size()));
            wrapped.insert(wrapped.end(), w.begin(), w.end());
            ++packets;
        }
        // The binding copies each pair, so the pairs hold pointers and the sizes still land in the
        // members.
        for (auto [stream, list] : {std::pair{&plain, &cuts}, std::pair{&wrapped, &wrappedCuts}})
            for (std::size_t at = 0; at < stream->size();) {
                // A chunk has 1 to 8,192 bytes and the last one is cut to what remains, so the
                // sizes add up to the stream exactly. Chunk ends ignore packet boundaries: a
                // packet may be split over calls, and several may arrive in one.
                const std::size_t n = std::min<std::size_t>(stream->size() - at, 1 + random() % 8192);
                list->push_back(n);
                at += n;
            }
    }
};

// Builds both streams on the first call and shares them from then on. The timed functions fetch
// them before reading the clock, so the building is not measured.
SStreams& Streams()
{
    static SStreams streams;
    return streams;
}

class CCounter : public CDataHandlerBase {
public:
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*) override
    {
        ++count;
        // Touches the end of the packet that was handed over; the length must be at least 1.
        last = packet[length - 1];
    }
    std::size_t count = 0;
    std::uint8_t last = 0;
};

// Feeds a stream in its chunks; milliseconds of thread time.
double Feed(CHCLProtocol& protocol, CCounter& counter, const Bytes& stream, const std::vector<std::size_t>& cuts)
{
    counter.count = 0;
    const auto start = Clock::now();
    std::size_t at = 0;
    for (const std::size_t n : cuts) {
        protocol.OnReceivedData(stream.data() + at, static_cast<std::uint32_t>(n));
        at += n;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // A pass that lost or gained packets ends the run instead of yielding a time. The stream holds
    // whole packets, so a complete pass leaves no partial packet over and the next one can start
    // on the same protocol object.
    if (counter.count != Streams().packets) {
        std::fprintf(stderr, "dispatched %zu of %zu packets\n", counter.count, Streams().packets);
        std::exit(1);
    }
    return ms;
}

struct SFraming {
    CHCLProtocol protocol;
    CCounter counter;
    // The protocol receives the address of a member, so the object has to stay where it was built;
    // Framing() keeps it in a static.
    SFraming() { protocol.AddDataHandler(&counter); }
    double Pass() { return Feed(protocol, counter, Streams().plain, Streams().cuts); }
};

struct SDeciphering {
    CHCLProtocol protocol;
    CCounter counter;
    SDeciphering()
    {
        protocol.AddDataHandler(&counter);
        protocol.SetEncryptionKey(kUser, kPassword, kChallenge);
    }
    double Pass() { return Feed(protocol, counter, Streams().wrapped, Streams().wrappedCuts); }
};

// The bare loop: packet boundaries from the length field, each sum checked.
double BareFraming()
{
    const Bytes& s = Streams().plain;
    const auto start = Clock::now();
    std::size_t at = 0, good = 0;
    while (at + 4 <= s.size()) {
        // The field is big-endian and leaves out four bytes: the acknowledgement in MemcpyAcks has
        // 19 there and is 23 bytes long. The total is not compared with the bytes left, so the
        // loop needs a stream of whole packets.
        const std::size_t total = ((s[at + 1] << 8) | s[at + 2]) + 4;
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i + 1 < total; ++i) sum = static_cast<std::uint8_t>(sum + s[at + i]);
        good += sum == s[at + total - 1];
        at += total;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (good != Streams().packets) std::exit(1);
    return ms;
}

// Plain RC4 over the wrapped stream's bytes in one run.
double PlainRC4()
{
    // The copy is made once, before the clock starts, and leaves the shared stream untouched for
    // Deciphering(). Each call runs over the result of the call before; the bytes differ but the
    // amount of work does not.
    static Bytes scratch = Streams().wrapped;
    static const Bytes key = SessionKey();
    const auto start = Clock::now();
    std::uint8_t s[256];
    for (int k = 0; k < 256; ++k) s[k] = static_cast<std::uint8_t>(k);
    std::uint8_t j = 0;
    for (int k = 0; k < 256; ++k) {
        j = static_cast<std::uint8_t>(j + s[k] + key[k % key.size()]);
        std::swap(s[k], s[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    for (std::uint8_t& b : scratch) {
        i = static_cast<std::uint8_t>(i + 1);
        // Exchanges s[i] and s[j] through two locals. Both must be read before either is written,
        // and a + c then equals the sum of the exchanged entries without reading them again.
        const std::uint8_t a = s[i];
        j = static_cast<std::uint8_t>(j + a);
        const std::uint8_t c = s[j];
        s[i] = c;
        s[j] = a;
        b ^= s[static_cast<std::uint8_t>(a + c)];
    }
    benchmark::DoNotOptimize(scratch.data());
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double BuildAcks()
{
    const auto start = Clock::now();
    unsigned sum = 0;
    for (int n = 0; n < kAcks; ++n) {
        const CHCLPAckResponseMsg ack(10001, 1, 1, static_cast<std::uint16_t>(n));
        // Offset 22 is the last of the 23 bytes, where MemcpyAcks puts its checksum. Summing it
        // makes the result of each built message count.
        sum += ack.GetPacket()[22];
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double MemcpyAcks()
{
    static const std::uint8_t kTemplate[23] = {2, 0,    19,   2, 8, 0,    0, 0, 0, 0, 0, 0,
                                               1, 0x27, 0x11, 0, 1, 0xFF, 0, 0, 0, 1, 0};
    std::uint8_t out[24];
    const auto start = Clock::now();
    unsigned sum = 0;
    for (int n = 0; n < kAcks; ++n) {
        std::memcpy(out, kTemplate, 23);
        // Only the low 16 bits of n are stored, matching the cast in BuildAcks: n = 300 and n =
        // 65,836 both give 0x01 0x2C. For these the 22 bytes add up to 390, so the checksum is
        // 134.
        out[18] = static_cast<std::uint8_t>(n >> 8);
        out[19] = static_cast<std::uint8_t>(n);
        // Makes the compiler treat the buffer as used, so the copy has to reach memory before the
        // checksum loop reads it.
        benchmark::DoNotOptimize(out);
        std::uint8_t c = 0;
        for (int k = 0; k < 22; ++k) c = static_cast<std::uint8_t>(c + out[k]);
        out[22] = c;
        benchmark::DoNotOptimize(out);
        sum += out[22];
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

SFraming& Framing()
{
    static SFraming f;
    return f;
}

SDeciphering& Deciphering()
{
    static SDeciphering d;
    return d;
}

void BM_Framing(benchmark::State& state)
{
    // Pass() returns milliseconds, while manual time is given in seconds.
    for (auto _ : state) state.SetIterationTime(Framing().Pass() / 1e3);
}
BENCHMARK(BM_Framing)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareFraming(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(BareFraming() / 1e3);
}
BENCHMARK(BM_BareFraming)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Deciphering(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(Deciphering().Pass() / 1e3);
}
BENCHMARK(BM_Deciphering)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainRC4(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(PlainRC4() / 1e3);
}
BENCHMARK(BM_PlainRC4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BuildAcks(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(BuildAcks() / 1e3);
}
BENCHMARK(BM_BuildAcks)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MemcpyAcks(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(MemcpyAcks() / 1e3);
}
BENCHMARK(BM_MemcpyAcks)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Building the streams, if no benchmark has done so yet, happens here and not inside a round.
    std::printf("\n%zu data-block packets of %u bytes (%.1f MB), interleaved rounds:\n", Streams().packets,
                static_cast<unsigned>(kBlock), Streams().plain.size() / 1048576.0);
    CBenchRounds framing;
    const std::size_t ours = framing.AddSide("framing and dispatch", [] { return Framing().Pass(); });
    const std::size_t bare = framing.AddSide("bare length and sum loop", [] { return BareFraming(); });
    framing.Run(15);
    framing.PrintSide(ours, "ms");
    framing.PrintSide(bare, "ms");
    framing.PrintRatioAtMost(ours, bare, 2.0);

    CBenchRounds deciphering;
    const std::size_t secure = deciphering.AddSide("secure wrappers deciphered", [] { return Deciphering().Pass(); });
    const std::size_t rc4 = deciphering.AddSide("plain RC4 over the bytes", [] { return PlainRC4(); });
    deciphering.Run(9);
    deciphering.PrintSide(secure, "ms");
    deciphering.PrintSide(rc4, "ms");
    deciphering.PrintRatioAtMost(secure, rc4, 1.3);

    std::printf("\n%d acknowledgements:\n", kAcks);
    CBenchRounds acks;
    const std::size_t built = acks.AddSide("built and prepared", [] { return BuildAcks(); });
    const std::size_t copied = acks.AddSide("memcpy and checksum loop", [] { return MemcpyAcks(); });
    acks.Run(15);
    acks.PrintSide(built, "ms");
    acks.PrintSide(copied, "ms");
    acks.PrintRatioAtMost(built, copied, 3.0);
    return 0;
}
