// Fuzz target for an opened controller connection: the input is a received
// byte stream, fed in chunks whose sizes come from the input, to a
// connection with an account (so that challenges are answered and the
// session cipher keyed) on an in-memory transport. Authentication messages,
// pings, device-info requests, acknowledgements and wrappers all reach the
// connection's own handlers; the entry returns nonzero when anything the
// connection sends is not one whole packet (plain, or a wrapper around one)
// with a right sum.
//
// HCLPConnectionFuzz::RunInput is also driven by the communication tests;
// LLVMFuzzerTestOneInput exists only in the libFuzzer build.
#include "comm/CHCLPConnection.h"
#include "comm/CHCLProtocol.h"
#include "comm/SHCLPMessage.h"
#include "tests/support/CMemoryTransport.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace HCLPConnectionFuzz {

using namespace CommLink;
using Bytes = std::vector<std::uint8_t>;

class CFuzzConnection : public CHCLPConnection {
public:
    CFuzzConnection() : CHCLPConnection("127.0.0.1", 1319, SHCLPDeviceDescription{}) {}
    std::unique_ptr<CTransportBase> AllocTransport(int) override
    {
        auto transport = std::make_unique<CMemoryTransport>();
        memory = transport.get();
        return transport;
    }
    CMemoryTransport* memory = nullptr;

protected:
    bool OnBeforeOpen(CTransportBase*, CProtocolBase*) override { return true; }
};

inline bool WholePacket(const Bytes& sent)
{
    if (sent.size() < SHCLPMessage::kMinimumSize) return false;
    if (HCLPPacketSize(sent.data()) != sent.size()) return false;
    if (HCLPByteSum(sent.data(), sent.size() - 1) != sent.back()) return false;
    if (sent[0] == SHCLPMessage::kPlainProtocol) return true;
    // A wrapper: 13 bytes of head, one whole packet (enciphered), the sum.
    return sent[0] == SHCLPMessage::kSecureProtocol && sent.size() >= 14 + SHCLPMessage::kMinimumSize &&
           sent[7] == 1 && sent[8] == 4;
}

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzConnection connection;
    connection.SetCredentials("admin", "secret");
    connection.SetDynamicAddressWait(0, false);
    connection.SetOnlineWait(0, false);
    if (!connection.Open() || !connection.memory) return 1;
    CMemoryTransport* transport = connection.memory;
    std::size_t at = 0;
    while (at < size) {
        // The first byte of each round chooses the chunk's size (1 to 256).
        const std::size_t chunk = 1u + data[at];
        ++at;
        const std::size_t length = std::min(chunk, size - at);
        transport->Feed(data + at, static_cast<std::uint32_t>(length));
        at += length;
    }
    for (const Bytes& sent : transport->Sends())
        if (!WholePacket(sent)) return 1;
    auto* protocol = static_cast<CHCLProtocol*>(connection.GetProtocol());
    if (protocol && protocol->GetBufferedByteCount() >= CHCLProtocol::kPacketSizeLimit) return 1;
    connection.Close();
    return 0;
}

// A packet from the controller (big-endian header), as the seeds need it.
inline Bytes Packet(std::uint16_t message, std::uint16_t flags, const Bytes& data, std::uint16_t sequence)
{
    Bytes p = {2, 0, 0};
    const std::uint16_t length = static_cast<std::uint16_t>(data.size() + 19);
    p[1] = static_cast<std::uint8_t>(length >> 8);
    p[2] = static_cast<std::uint8_t>(length);
    auto put = [&](std::uint16_t v) {
        p.push_back(static_cast<std::uint8_t>(v >> 8));
        p.push_back(static_cast<std::uint8_t>(v));
    };
    put(flags);
    put(0), put(0), put(0);  // to
    put(1), put(0), put(1);  // from
    p.push_back(255);
    put(sequence);
    put(message);
    p.insert(p.end(), data.begin(), data.end());
    p.push_back(HCLPByteSum(p.data(), p.size()));
    return p;
}

// Streams of what a controller says to a device: a number, pings, requests,
// challenges of both kinds and every verdict; each seed is prefixed by
// chunk-size bytes the way RunInput reads them (one chunk per packet).
inline std::vector<std::pair<std::string, Bytes>> Seeds()
{
    const Bytes challenge = {0x11, 0x22, 0x33, 0x44};
    const std::vector<std::pair<std::string, std::vector<Bytes>>> streams = {
        {"number-and-ping", {Packet(0x0503, 0x0200, {0x27, 0x11, 0, 1}, 1), Packet(0x0501, 0x0200, {0x27, 0x11, 0, 1}, 2)}},
        {"request-info-flagged", {Packet(0x0017, 0x0210, {0x27, 0x11, 0, 1}, 3), Packet(0x0001, 0x0208, {}, 4)}},
        {"md5-authenticated-encrypted",
         {Packet(0x0701, 0x0200, challenge, 5), Packet(0x0703, 0x0200, {0, 3}, 6), Packet(0x0501, 0x0200, {0, 1, 0, 1}, 7)}},
        {"sha256-failed", {Packet(0x0704, 0x0200, challenge, 8), Packet(0x0703, 0x0200, {0, 0}, 9)}},
        {"rights", {Packet(0x0701, 0x0200, challenge, 10), Packet(0x0703, 0x0200, {0, 0xC0}, 11)}},
        {"short-challenge", {Packet(0x0701, 0x0200, {1, 2}, 12), Packet(0x0703, 0x0200, {}, 13)}},
    };
    std::vector<std::pair<std::string, Bytes>> seeds;
    for (const auto& [name, packets] : streams) {
        Bytes stream;
        for (const Bytes& packet : packets) {
            stream.push_back(static_cast<std::uint8_t>(packet.size() - 1));
            stream.insert(stream.end(), packet.begin(), packet.end());
        }
        seeds.push_back({name, stream});
    }
    return seeds;
}

}  // namespace HCLPConnectionFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (HCLPConnectionFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif
