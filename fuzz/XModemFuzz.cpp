// Fuzz entry of the XModem state machine. The first input byte chooses the
// side: even, the receiver takes the rest as the sender's bytes; odd, the
// machine sends a file (its size from the second and third bytes) and takes
// the rest as the receiver's answers. The bytes arrive in chunks whose
// sizes come from the input too.
//
// The entry returns nonzero when what the machine did breaks the protocol:
// data delivered in pieces other than 128 bytes or more than arrived, a
// control byte other than ACK, NAK, CAN, EOT or 'C', more than 99 NAKs in a
// row, a frame that is not 133 bytes with the right complement and CRC, or
// blocks that do not follow each other.
//
// The communication tests drive RunInput over the seeds and mutations of
// them, without libFuzzer; LLVMFuzzerTestOneInput exists only in the
// libFuzzer build.
#include "comm/CXModemStateMachine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace XModemFuzz {

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

class CChecker : public CommLink::CXModemEventsHandler {
public:
    explicit CChecker(std::size_t fileSize) : m_fileSize(fileSize) {}

    void OnXModemResponse(std::uint8_t byte) override
    {
        if (byte != 0x06 && byte != 0x15 && byte != 0x18 && byte != 0x04 && byte != 0x43) bad = true;
        m_naks = byte == 0x15 ? m_naks + 1 : 0;
        if (m_naks > 99) bad = true;
    }
    void OnXModemData(const std::uint8_t*, std::uint32_t length) override
    {
        if (length != 128) bad = true;
        delivered += length;
    }
    void OnXModemComplete() override { ++completes; }
    bool OnXModemReadBlock(std::uint8_t, std::uint8_t* buffer, std::uint32_t length, std::uint32_t& read) override
    {
        read = static_cast<std::uint32_t>(m_fileSize - m_readAt < length ? m_fileSize - m_readAt : length);
        for (std::uint32_t i = 0; i < read; ++i) buffer[i] = static_cast<std::uint8_t>(m_readAt + i);
        m_readAt += read;
        return read == length;
    }
    void OnXModemSendBlock(const std::uint8_t* bytes, std::uint32_t length) override
    {
        if (length != 133 || bytes[0] != 0x01 || bytes[2] != static_cast<std::uint8_t>(255 - bytes[1])) {
            bad = true;
            return;
        }
        const std::uint16_t crc = CommLink::CXModemStateMachine::Crc16(bytes + 3, 128);
        if (bytes[131] != (crc >> 8) || bytes[132] != (crc & 0xFF)) bad = true;
        // The same block again (a NAK) or the next one.
        if (m_haveBlock && bytes[1] != m_lastBlock && bytes[1] != static_cast<std::uint8_t>(m_lastBlock + 1))
            bad = true;
        m_haveBlock = true;
        m_lastBlock = bytes[1];
    }

    bool bad = false;
    std::size_t delivered = 0;
    int completes = 0;

private:
    std::size_t m_fileSize;
    std::size_t m_readAt = 0;
    int m_naks = 0;
    bool m_haveBlock = false;
    std::uint8_t m_lastBlock = 0;
};

inline int RunInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > (1u << 20)) return 0;
    const bool sending = (data[0] & 1) != 0;
    const std::size_t fileSize = static_cast<std::size_t>((data[1] << 8) | data[2]);
    CChecker checker(sending ? fileSize : 0);
    CommLink::CXModemStateMachine machine;
    machine.SetEvents(&checker);
    machine.SetPause([](int) {});
    machine.SetEOTsToEnd((data[0] & 2) ? 2 : 3);
    if (sending) machine.Send();
    std::size_t at = 3;
    std::size_t chunk = 1 + (data[0] >> 2);
    while (at < size) {
        const std::size_t count = size - at < chunk ? size - at : chunk;
        machine.Receive(data + at, static_cast<std::uint32_t>(count));
        at += count;
        chunk = 1 + (data[at - 1] % 200);
    }
    if (!sending && checker.delivered > size) checker.bad = true;
    return checker.bad ? 1 : 0;
}

inline Bytes Frame(std::uint8_t block, std::uint8_t fill)
{
    Bytes frame = {0x01, block, static_cast<std::uint8_t>(255 - block)};
    frame.insert(frame.end(), 128, fill);
    const std::uint16_t crc = CommLink::CXModemStateMachine::Crc16(frame.data() + 3, 128);
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc));
    return frame;
}

// A good receive of three blocks, one resent and one damaged block, a sync
// error, a cancel, and sends answered with ACK, NAK and CAN.
inline std::vector<Seed> Seeds()
{
    std::vector<Seed> seeds;
    Bytes good = {0x20, 0, 0};
    for (std::uint8_t n = 1; n <= 3; ++n) {
        const Bytes f = Frame(n, static_cast<std::uint8_t>(0x30 + n));
        good.insert(good.end(), f.begin(), f.end());
    }
    good.insert(good.end(), {0x04, 0x04, 0x04});
    seeds.emplace_back("receive_three", good);
    Bytes resent = {0x06, 0, 0};
    for (std::uint8_t n : {1, 1, 2}) {
        Bytes f = Frame(n, n);
        resent.insert(resent.end(), f.begin(), f.end());
    }
    Bytes damaged = Frame(3, 3);
    damaged[100] ^= 0x40;
    resent.insert(resent.end(), damaged.begin(), damaged.end());
    resent.insert(resent.end(), {0x04, 0x04});
    seeds.emplace_back("receive_resent_damaged", resent);
    Bytes sync = {0x00, 0, 0};
    for (std::uint8_t n : {1, 3}) {
        const Bytes f = Frame(n, 0x55);
        sync.insert(sync.end(), f.begin(), f.end());
    }
    sync.push_back(0x18);
    seeds.emplace_back("receive_sync_error", sync);
    seeds.emplace_back("send_300", Bytes{0x01, 0x01, 0x2C, 0x43, 0x15, 0x06, 0x06, 0x15, 0x06, 0x15, 0x06});
    seeds.emplace_back("send_256_cancel", Bytes{0x05, 0x01, 0x00, 0x43, 0x06, 0x18, 0x06});
    return seeds;
}

}  // namespace XModemFuzz

#ifdef RVL_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (XModemFuzz::RunInput(data, size) != 0) std::abort();
    return 0;
}
#endif
