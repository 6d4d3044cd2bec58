/*
 * Simulates IR devices that report their memory, take a file in blocks and send it back.
 * Command-line options fill the shared device map, the memory figures and the folder; after that
 * HandleIRDevicePacket turns each file-transfer packet into at most one reply. Transfers are
 * driven by the other side: every request or acknowledgement brings the next step, with the
 * progress kept per device in g_devices. A received file stays in memory until its end message
 * writes it to disk, and each send reads it from disk again.
 */
#include "IRDevice.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace PanelSim {

namespace {

constexpr std::uint16_t kFileTransfer = 0x0204;
constexpr std::uint16_t kIRDeviceId = 0x0130;
constexpr std::uint16_t kBlockSize = 512;

// Transfer state of one device. The two directions have separate buffers; sent is the offset of
// the next outgoing block, and sending tells whether an acknowledgement should bring another one.
struct SIRDevice {
    Bytes incoming;
    Bytes outgoing;
    std::size_t sent = 0;
    bool sending = false;
};

// The keys decide which numbers are IR devices, while the memory figures and folder below are
// common to all of them.
std::map<std::uint16_t, SIRDevice> g_devices;
std::uint32_t g_total = 65536, g_used = 0;
std::string g_folder = ".";

// Writes the high half first: 65536 goes out as the words 1 and 0.
void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value >> 16));
    Put16(out, static_cast<std::uint16_t>(value));
}

std::string FilePath(std::uint16_t device) { return g_folder + "/ir" + std::to_string(device) + ".uff"; }

// Starts an answer to the packet's sender with file type 1 and the function number. Callers append
// the function's own fields after these four bytes.
SPacket Reply(const SPacket& to, std::uint16_t device, std::uint16_t system, std::uint16_t function)
{
    SPacket reply;
    reply.flags = kFlagBuilt | kFlagAckRequired;
    reply.from = {system, device, 1};
    reply.to = to.from;
    reply.message = kFileTransfer;
    Put16(reply.data, 1);
    Put16(reply.data, function);
    return reply;
}

// Returns the next block, or function 4 once everything has gone out. A file of 1200 bytes goes as
// blocks of 512, 512 and 176, and the fourth call sends the end message and clears sending.
SPacket NextBlock(const SPacket& packet, std::uint16_t device, std::uint16_t system, SIRDevice& ir)
{
    if (ir.sent >= ir.outgoing.size()) {
        ir.sending = false;
        return Reply(packet, device, system, 4);
    }
    const std::size_t count = std::min<std::size_t>(kBlockSize, ir.outgoing.size() - ir.sent);
    SPacket block = Reply(packet, device, system, 3);
    Put16(block.data, static_cast<std::uint16_t>(count));
    block.data.insert(block.data.end(), ir.outgoing.begin() + static_cast<std::ptrdiff_t>(ir.sent),
                      ir.outgoing.begin() + static_cast<std::ptrdiff_t>(ir.sent + count));
    ir.sent += count;
    return block;
}

}  // namespace

bool ParseIRDeviceOption(const std::string& option, const char* (*next)(void*), void* context)
{
    if (option == "--ir-device") {
        // Indexing alone creates the entry, which is what makes the number an IR device; repeating
        // the option changes nothing.
        g_devices[static_cast<std::uint16_t>(std::atoi(next(context)))];
        return true;
    }
    if (option == "--ir-memory") {
        const std::string value = next(context);
        // strtoul stops at the colon, so "65536:1024" gives a total of 65536 and 1024 used.
        // Without a colon the used count goes back to 0. Base 0 also accepts hexadecimal.
        g_total = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
        const std::size_t colon = value.find(':');
        g_used = colon == std::string::npos ? 0 : static_cast<std::uint32_t>(std::strtoul(value.c_str() + colon + 1, nullptr, 0));
        return true;
    }
    if (option == "--ir-folder") {
        g_folder = next(context);
        return true;
    }
    return false;
}

bool IsIRDevice(std::uint16_t device) { return g_devices.count(device) > 0; }

Bytes IRDeviceInfoData(std::uint16_t device, std::uint16_t system)
{
    Bytes data;
    Put16(data, device);
    Put16(data, system);
    Put16(data, 0);      // flags
    data.push_back(0);   // object id
    data.push_back(0);   // parent id
    Put16(data, 0);      // manufacturer id
    Put16(data, kIRDeviceId);
    data.insert(data.end(), 16, 0);  // serial number
    Put16(data, 0);      // firmware id
    for (const char* text : {"panelsim 1.0", "IR device", "ORV Corp."}) {
        data.insert(data.end(), text, text + std::char_traits<char>::length(text));
        data.push_back(0);
    }
    data.push_back(3);
    data.push_back(0);
    return data;
}

std::vector<SPacket> HandleIRDevicePacket(const SPacket& packet, std::uint16_t system)
{
    std::vector<SPacket> out;
    const std::uint16_t device = packet.to.device;
    // Four bytes are needed for the type and function read below. The device check comes before
    // g_devices is indexed, which would otherwise create an entry for a foreign number.
    if (packet.message != kFileTransfer || !IsIRDevice(device) || packet.data.size() < 4) return out;
    SIRDevice& ir = g_devices[device];
    const std::uint16_t type = Get16(packet.data.data());
    const std::uint16_t function = Get16(packet.data.data() + 2);
    const std::uint8_t* fixed = packet.data.data() + 4;
    const std::size_t fixedSize = packet.data.size() - 4;
    if (type != 1) return out;
    switch (function) {
    case 256: {
        SPacket report = Reply(packet, device, system, 257);
        Put32(report.data, g_total);
        Put32(report.data, g_used);
        out.push_back(report);
        break;
    }
    // A new incoming file drops what an earlier, unfinished transfer left behind. The answer
    // states the block size and accepts the file.
    case 258: {
        ir.incoming.clear();
        SPacket accept = Reply(packet, device, system, 259);
        Put16(accept.data, kBlockSize);
        Put32(accept.data, 20000);
        out.push_back(accept);
        break;
    }
    case 3: {
        if (fixedSize < 2) break;
        const std::uint16_t count = Get16(fixed);
        // The stated count must fit in the bytes that arrived: with a count of 512, fixedSize has
        // to be at least 514. A short block is neither stored nor acknowledged.
        if (fixedSize < 2u + count) break;
        ir.incoming.insert(ir.incoming.end(), fixed + 2, fixed + 2 + count);
        out.push_back(Reply(packet, device, system, 2));
        break;
    }
    // The end message replaces the stored file with the collected bytes, then acknowledges with
    // function 5.
    case 4: {
        std::ofstream file(FilePath(device), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(ir.incoming.data()), static_cast<std::streamsize>(ir.incoming.size()));
        std::printf("ir-stored %u bytes=%zu\n", device, ir.incoming.size());
        std::fflush(stdout);
        out.push_back(Reply(packet, device, system, 5));
        break;
    }
    // A file that cannot be opened reads as empty: the announced size is 0, and the next request
    // gets the end message at once.
    case 260: {
        std::ifstream file(FilePath(device), std::ios::binary);
        ir.outgoing.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        ir.sent = 0;
        ir.sending = true;
        SPacket announce = Reply(packet, device, system, 261);
        Put32(announce.data, static_cast<std::uint32_t>(ir.outgoing.size()));
        Put32(announce.data, 20000);
        out.push_back(announce);
        break;
    }
    // The request to start and the acknowledgement of a block both bring the next block. Without a
    // transfer under way they are ignored, so a late acknowledgement starts nothing.
    case 262:
    case 2:
        if (ir.sending) out.push_back(NextBlock(packet, device, system, ir));
        break;
    case 5:
    case 1: ir.sending = false; break;
    default: break;
    }
    return out;
}

}  // namespace PanelSim
