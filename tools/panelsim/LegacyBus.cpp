/*
 * Carries bytes to simulated devices by two routes: a serial line with a small text command
 * language, and packets from the master. On the line, TakeLine collects commands until PASS
 * selects a device, then hands over raw bytes until the leave sequence. The master's route keeps
 * its own set of opened devices, independent of the line's state. Both routes find devices in
 * m_peers and set the peer's output just before feeding it, so answers return by the route last
 * used.
 */
#include "LegacyBus.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <cstring>

namespace PanelSim {

const char kLegacyUsage[] =
    "  --legacy                the pseudo-terminal is a legacy controller with its IR device (needs --serial)\n"
    "  --legacy-device N       the legacy IR device's number (default 70)\n"
    "  --legacy-free N         its free bytes (default 32768)\n"
    "  --legacy-functions N    generated functions it holds for learning (numbers 1 to N)\n"
    "  --legacy-rate N         the legacy line takes N bits per second both ways (default: no limit)\n"
    "  legacy faults: --legacy-split  --legacy-badsum N  --legacy-nak-block N  --legacy-silent-after N\n"
    "          --legacy-busy  --legacy-no-compression  --legacy-learn-stop-after N  --legacy-bad-checksum-answer\n";

// Returns false and leaves i alone when the option is unknown, so the caller can try it elsewhere.
bool ParseLegacyOption(int argc, char** argv, int& i, SLegacyOptions& options)
{
    const std::string arg = argv[i];
    // Steps i onto the value and reads it, hexadecimal included. At the end of the arguments it
    // gives 0 and does not move i.
    auto number = [&]() -> long {
        if (i + 1 >= argc) return 0;
        return std::strtol(argv[++i], nullptr, 0);
    };
    SLegacyFaults& f = options.faults;
    if (arg == "--legacy") options.legacyLine = true;
    else if (arg == "--legacy-device") options.device = static_cast<std::uint16_t>(number());
    else if (arg == "--legacy-free") options.freeBytes = static_cast<std::uint32_t>(number());
    else if (arg == "--legacy-functions") options.functions = static_cast<int>(number());
    else if (arg == "--legacy-rate") options.lineRate = static_cast<unsigned>(number());
    else if (arg == "--legacy-split") f.split = true;
    else if (arg == "--legacy-badsum") f.badSums = static_cast<int>(number());
    else if (arg == "--legacy-nak-block") f.nakBlock = static_cast<int>(number());
    else if (arg == "--legacy-silent-after") f.silentAfter = number();
    else if (arg == "--legacy-busy") f.busy = true;
    else if (arg == "--legacy-no-compression") f.noCompression = true;
    else if (arg == "--legacy-learn-stop-after") f.learnStopAfter = static_cast<int>(number());
    else if (arg == "--legacy-bad-checksum-answer") f.wrongChecksumAnswer = true;
    else return false;
    return true;
}

CLegacyBus::CLegacyBus(const SLegacyOptions& options)
    : m_options(options), m_device(std::make_unique<CLegacyIRDevice>(options.device, options.faults, options.freeBytes))
{
    // Function numbers are one byte, so the loop ends at 255 even if more are asked for.
    for (int n = 1; n <= options.functions && n < 256; ++n) m_device->AddGeneratedFunction(static_cast<std::uint8_t>(n));
    // The map holds plain pointers; this device is owned by m_device and is entered under its
    // number like any added peer.
    m_peers[m_device->Number()] = m_device.get();
}

CLegacyBusPeer* CLegacyBus::Peer(std::uint16_t number) const
{
    const auto found = m_peers.find(number);
    return found == m_peers.end() ? nullptr : found->second;
}

// Blocks the calling thread for ten bits a byte: 960 bytes at a rate of 9600 take 1000000
// microseconds, one second.
void CLegacyBus::Pace(std::size_t bytes) const
{
    if (m_options.lineRate == 0) return;
    std::this_thread::sleep_for(std::chrono::microseconds(bytes * 10 * 1000000 / m_options.lineRate));
}

// The wait sits here and not in TakeLine, because TakeLine calls itself for the rest of a chunk
// and would charge those bytes twice.
void CLegacyBus::FeedLine(const std::uint8_t* bytes, std::size_t length)
{
    Pace(length);
    TakeLine(bytes, length);
}

// Handles a chunk in one of two modes: passed whole to the selected device, or read byte by byte
// as controller text.
void CLegacyBus::TakeLine(const std::uint8_t* bytes, std::size_t length)
{
    if (m_linePassThru && m_linePeer) {
        // Set again for each chunk, since the master's route may have pointed the same peer at its
        // own reply in between. Answers are paced like incoming bytes.
        m_linePeer->SetOutput([this](const Bytes& answer) {
            Pace(answer.size());
            if (m_lineOutput) m_lineOutput(answer);
        });
        // The device gets the leave bytes too, and must have them before AtCommandBoundary is
        // asked. The same four bytes inside a command's data therefore do not end the
        // pass-through.
        m_linePeer->Feed(bytes, length);
        m_tail.insert(m_tail.end(), bytes, bytes + length);
        // Keeping the last four bytes across calls finds a leave sequence split over two chunks,
        // such as "++" in one and both escapes in the next.
        if (m_tail.size() > 4) m_tail.erase(m_tail.begin(), m_tail.end() - 4);
        static const std::uint8_t kLeave[] = {0x2B, 0x2B, 0x1B, 0x1B};
        if (m_tail.size() == 4 && std::memcmp(m_tail.data(), kLeave, 4) == 0 && m_linePeer->AtCommandBoundary()) {
            m_linePassThru = false;
            m_tail.clear();
            LogLegacy("legacy-pass-leave");
        }
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == 0x1B) {
            // An escape ends any text: the leave sequence's "++" is no command.
            ++m_escapes;
            m_lineText.clear();
            continue;
        }
        if (byte == '\r' || byte == '\n') {
            // An empty line is no command. It ends a run of escapes, and three or more of them
            // count as auto-baud. The line feed after a carriage return also ends up here.
            if (m_lineText.empty()) {
                if (m_escapes >= 3) LogLegacy("legacy-autobaud");
                m_escapes = 0;
                continue;
            }
            // The text is copied and cleared before the command runs, so the buffer is empty when
            // the line returns from pass-through.
            const std::string line = m_lineText;
            m_lineText.clear();
            OnLineText(line);
            if (m_linePassThru) {
                // The rest of the chunk already belongs to the device.
                if (i + 1 < length) TakeLine(bytes + i + 1, length - i - 1);
                return;
            }
            continue;
        }
        // Text beyond 64 characters is dropped until the line ends, which bounds the buffer.
        if (m_lineText.size() < 64) m_lineText.push_back(static_cast<char>(byte));
    }
}

// Acts on one complete line. "PASS 70" selects device 70 if the bus has it, and an unknown number
// leaves the line in command mode. Channel commands such as "ON[1,5]" are only logged, as is other
// text.
void CLegacyBus::OnLineText(const std::string& line)
{
    unsigned a = 0, b = 0;
    if (line.rfind("PASS ", 0) == 0) {
        const unsigned device = static_cast<unsigned>(std::strtoul(line.c_str() + 5, nullptr, 10));
        if (CLegacyBusPeer* peer = Peer(static_cast<std::uint16_t>(device))) {
            m_linePeer = peer;
            m_linePassThru = true;
            m_tail.clear();
            LogLegacy("legacy-pass %u", device);
        } else {
            LogLegacy("legacy-pass-unknown %u", device);
        }
    } else if (std::sscanf(line.c_str(), "ON[%u,%u]", &a, &b) == 2 && line.rfind("ON[", 0) == 0) {
        LogLegacy("legacy-channel %u %u on", a, b);
    } else if (std::sscanf(line.c_str(), "OFF[%u,%u]", &a, &b) == 2) {
        LogLegacy("legacy-channel %u %u off", a, b);
    } else {
        LogLegacy("legacy-line %s", line.c_str());
    }
}

// Needs nine bytes: the target is in the first two and the on/off flag in byte 8. Unknown targets
// are never entered in the set.
void CLegacyBus::OnMasterPassThru(const SPacket& packet)
{
    if (packet.data.size() < 9) return;
    const std::uint16_t target = Get16(packet.data.data());
    const bool on = packet.data[8] != 0;
    if (!Peer(target)) {
        LogLegacy("master-pass-unknown %u", target);
        return;
    }
    if (on)
        m_masterPassThru.insert(target);
    else
        m_masterPassThru.erase(target);
    LogLegacy("master-pass %u %s", target, on ? "on" : "off");
}

// The payload begins at byte 9, after its count in bytes 7 and 8. False means that nothing reached
// a device: the packet was short, the target unknown or its pass-through not open.
bool CLegacyBus::OnMasterString(const SPacket& packet, std::function<void(const Bytes& answer)> reply)
{
    if (packet.data.size() < 9) return false;
    const std::uint16_t target = Get16(packet.data.data());
    CLegacyBusPeer* peer = Peer(target);
    if (!peer || !m_masterPassThru.count(target)) return false;
    // The count is limited to what arrived: a packet of 20 bytes that states 100 passes on 11.
    const std::size_t count = std::min<std::size_t>(Get16(packet.data.data() + 7), packet.data.size() - 9);
    LogLegacy("master-string %u bytes=%zu", target, count);
    peer->SetOutput(std::move(reply));
    peer->Feed(packet.data.data() + 9, count);
    return true;
}

// Has the same layout and conditions as OnMasterString, but hands the payload over as one text to
// OnCommand instead of feeding it to the byte stream.
bool CLegacyBus::OnMasterCommand(const SPacket& packet, std::function<void(const Bytes& answer)> reply)
{
    if (packet.data.size() < 9) return false;
    const std::uint16_t target = Get16(packet.data.data());
    CLegacyBusPeer* peer = Peer(target);
    if (!peer || !m_masterPassThru.count(target)) return false;
    const std::size_t count = std::min<std::size_t>(Get16(packet.data.data() + 7), packet.data.size() - 9);
    const std::string text(packet.data.begin() + 9, packet.data.begin() + 9 + static_cast<std::ptrdiff_t>(count));
    LogLegacy("master-command %u bytes=%zu", target, count);
    peer->SetOutput(std::move(reply));
    peer->OnCommand(text);
    return true;
}

}  // namespace PanelSim
