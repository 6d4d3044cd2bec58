/*
 * Plays a device that stores files under a root folder on disk and answers file-transfer packets,
 * with faults on request. Handle does the work: it filters and parses one packet, notes the
 * sender, queues an ack, applies the faults that are due, then acts on the file type and function.
 * An upload gathers in m_in and a download in m_out, so the messages of a transfer must come in
 * order, one transfer each way at a time. Answers are returned as packets for the caller to
 * deliver.
 */
#include "CVirtualPanel.h"

#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/SHCLPMessage.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CommLink;

namespace {

// An empty folder leaves the name as it is, so with an empty root the paths are relative to the
// working directory.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool ReadFile(const std::string& path, Bytes& out)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    std::uint8_t buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

}  // namespace

CVirtualPanel::CVirtualPanel(std::uint16_t device, std::uint16_t system, std::string rootFolder)
    : m_device(device), m_system(system), m_root(std::move(rootFolder))
{
}

// The counters start again with the new faults, so their thresholds count from this call, and a
// stalled panel answers again.
void CVirtualPanel::SetFaults(const SVirtualPanelFaults& faults)
{
    std::lock_guard guard(m_mutex);
    m_faults = faults;
    m_messages = 0;
    m_blocks = 0;
    m_nakDone = false;
    m_stalled = false;
}

std::vector<std::string> CVirtualPanel::Log() const
{
    std::lock_guard guard(m_mutex);
    return m_log;
}

// Addresses the answer to the m_peer fields, which Handle fills from the packet in hand; they must
// be set before this is called.
Bytes CVirtualPanel::Reply(std::uint16_t fileType, std::uint16_t function, const std::uint8_t* fixed,
                           const Bytes& trailing)
{
    CHCLPFileTransferMsg message(m_peerDevice, m_peerPort, m_peerSystem, m_device, 1, m_system, fileType, function,
                                 fixed, trailing.empty() ? nullptr : trailing.data(),
                                 static_cast<std::uint16_t>(trailing.size()));
    return Bytes(message.GetPacket(), message.GetPacket() + message.GetPacketLength());
}

// Repeats the packet's sequence id, which ties the ack to the message it answers.
Bytes CVirtualPanel::Ack(const std::uint8_t* packet)
{
    CHCLPAckResponseMsg ack(0, 1, m_system, ReadBE16(packet + SHCLPMessage::kSequenceId));
    return Bytes(ack.GetPacket(), ack.GetPacket() + ack.GetPacketLength());
}

// A refusal is function 1 with the code in the first two bytes of the fixed part.
Bytes CVirtualPanel::Nak(std::uint16_t fileType, std::uint16_t code)
{
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    WriteHost16(fixed, code);
    return Reply(fileType, 1, fixed);
}

// Maps a device path to one under the root; an empty result means refused, and callers must test
// for it before touching the disk. Only a whole part equal to ".." is refused: "a/../b" fails,
// "a..b" passes.
std::string CVirtualPanel::DiskPath(const std::string& devicePath) const
{
    if (devicePath.empty() || devicePath[0] == '/' || devicePath.find('\\') != std::string::npos) return {};
    std::size_t start = 0;
    while (start <= devicePath.size()) {
        std::size_t end = devicePath.find('/', start);
        if (end == std::string::npos) end = devicePath.size();
        const std::string part = devicePath.substr(start, end - start);
        if (part == "..") return {};
        start = end + 1;
    }
    return Join(m_root, devicePath);
}

// Drops an unfinished upload with its partial file. With no upload open it only resets the state,
// so it can be called at any point.
void CVirtualPanel::AbortIncoming()
{
    if (m_in.fd >= 0) {
        ::close(m_in.fd);
        ::unlink(m_in.part.c_str());
    }
    m_in = SIncoming{};
}

// Answers with one header (function 257), then one entry (function 258) per item, each carrying
// the total and its own number from 1: two items give 2/1 and 2/2.
void CVirtualPanel::List(const std::string& devicePath, std::vector<Bytes>& out)
{
    const std::string disk = DiskPath(devicePath);
    DIR* dir = disk.empty() ? nullptr : ::opendir(disk.c_str());
    if (!dir) {
        out.push_back(Nak(0, 5));
        return;
    }
    struct SItem {
        std::string name;
        bool folder;
        std::uint32_t size;
    };
    std::vector<SItem> items;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Partial files of uploads under way are hidden from the listing.
        if (name == "." || name == ".." || name.rfind(".part~", 0) == 0) continue;
        struct stat info {};
        // lstat describes a link itself, not its target; an item that has gone since readdir is
        // left out.
        if (::lstat(Join(disk, name).c_str(), &info) != 0) continue;
        items.push_back({name, S_ISDIR(info.st_mode), static_cast<std::uint32_t>(info.st_size)});
    }
    ::closedir(dir);
    std::uint8_t header[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    WriteHost32(header + 4, m_faults.blockSizeZero ? 0 : m_blockSize);
    WriteHost32(header + 8, 0);
    WriteHost32(header + 12, m_freeBlocks);
    std::strncpy(reinterpret_cast<char*>(header + 16), devicePath.c_str(), 259);
    out.push_back(Reply(0, 257, header));
    std::string base = devicePath;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // An empty folder still gets one entry, all zeros, whose count of 0 says there is nothing to
    // list.
    if (items.empty()) {
        std::uint8_t entry[CHCLPFileTransferMsg::kMaxFixedSize] = {};
        out.push_back(Reply(0, 258, entry));
        return;
    }
    const auto count = static_cast<std::uint16_t>(items.size());
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint8_t entry[CHCLPFileTransferMsg::kMaxFixedSize] = {};
        WriteHost32(entry, items[i].folder ? 1 : 0);
        WriteHost16(entry + 4, count);
        WriteHost16(entry + 6, static_cast<std::uint16_t>(i + 1));
        WriteHost32(entry + 8, items[i].folder ? 0 : items[i].size);
        std::strncpy(reinterpret_cast<char*>(entry + 19), Join(base, items[i].name).c_str(), 259);
        out.push_back(Reply(0, 258, entry));
    }
}

// Sends one block per call and function 4 once all bytes are out. A file of 5000 bytes at block
// size 2000 goes as 2000, 2000 and 1000, and the fourth call gives the end; an empty file gives it
// at once.
void CVirtualPanel::NextOutgoingBlock(std::vector<Bytes>& out)
{
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    if (m_out.done >= m_out.bytes.size()) {
        out.push_back(Reply(4, 4, fixed));
        return;
    }
    const std::size_t count = std::min<std::size_t>(m_out.blockSize, m_out.bytes.size() - m_out.done);
    WriteHost16(fixed, static_cast<std::uint16_t>(count));
    Bytes block(m_out.bytes.begin() + m_out.done, m_out.bytes.begin() + m_out.done + count);
    m_out.done += static_cast<std::uint32_t>(count);
    out.push_back(Reply(4, 3, fixed, block));
    // done equals count only after the first block: 2000 == 2000, then 4000 against 2000.
    if (m_faults.duplicateFirstBlock && m_out.done == count) out.push_back(out.back());
}

std::vector<Bytes> CVirtualPanel::Handle(const std::uint8_t* packet, std::size_t length)
{
    std::lock_guard guard(m_mutex);
    std::vector<Bytes> out;
    if (m_stalled || length < SHCLPMessage::kMinimumSize) return out;
    if (ReadBE16(packet + SHCLPMessage::kMessageId) != CHCLPFileTransferMsg::kMessageId) return out;
    // Only messages addressed to this panel.
    if (ReadBE16(packet + SHCLPMessage::kDestDevice) != m_device ||
        ReadBE16(packet + SHCLPMessage::kDestSystem) != m_system)
        return out;
    // With stallAfter at 3, three messages are handled and the fourth and later ones get no
    // answer, not even an ack. A negative value turns this off.
    if (m_faults.stallAfter >= 0 && m_messages >= m_faults.stallAfter) {
        m_stalled = true;
        return out;
    }
    ++m_messages;
    std::unique_ptr<CHCLPFileTransferMsg> message;
    // A packet the message class rejects gets no ack, though it has counted towards stallAfter.
    try {
        message = std::make_unique<CHCLPFileTransferMsg>(packet, static_cast<std::uint32_t>(length));
    } catch (const CommLinkException&) {
        return out;
    }
    m_peerSystem = ReadBE16(packet + SHCLPMessage::kSourceSystem);
    m_peerDevice = ReadBE16(packet + SHCLPMessage::kSourceDevice);
    m_peerPort = ReadBE16(packet + SHCLPMessage::kSourcePort);
    const std::uint16_t type = message->GetFileType();
    const std::uint16_t function = message->GetFunction();
    const std::uint8_t* data = message->GetData();
    m_log.push_back(std::to_string(type) + "/" + std::to_string(function));

    // Counts blocks in both directions: function 3 brings one in an upload, and function 2 during
    // a download answers one that was sent.
    const bool isBlock = type != 0 && (function == 3 || (function == 2 && m_out.active));
    if (isBlock) ++m_blocks;
    // Only the ack is held back; the block is still processed and its reply sent. If it comes
    // again it is block 2 and gets its ack.
    if (!(isBlock && m_faults.dropFirstBlockAck && m_blocks == 1)) out.push_back(Ack(packet));
    // The block is neither written nor has its sequence id noted, so the same block sent again is
    // taken as new.
    if (isBlock && m_blocks == m_faults.garbageAtBlock) {
        out.push_back(Bytes{0x02, 0xFF, 0x13, 0x37, 0x00, 0x01, 0x99, 0x42, 0x17});
        return out;
    }
    if (isBlock && m_blocks == m_faults.oversizedAtBlock) {
        Bytes frame(64, 0);
        frame[0] = SHCLPMessage::kPlainProtocol;
        frame[1] = 0xFF;
        frame[2] = 0xF0;
        out.push_back(frame);
        return out;
    }
    // The handler runs with m_mutex held, so it must not call back into this panel. A CPanelLink
    // is closed by the time the ack is returned, and its Inject drops it.
    if (isBlock && m_blocks == m_faults.closeAfterBlocks) {
        AbortIncoming();
        if (m_onClose) m_onClose();
        m_stalled = true;
        return out;
    }
    // Refuses the first matching message once instead of carrying it out. An upload under way is
    // dropped, while a download keeps its state.
    if (!m_nakDone && type == m_faults.nakFileType && function == m_faults.nakFunction) {
        m_nakDone = true;
        if (type != 0 && function != 1) AbortIncoming();
        out.push_back(Nak(type, m_faults.nakCode));
        return out;
    }

    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    if (type == 0) {
        // Function 256 has two bytes before the name; the others start with it.
        const std::string name = CHCLPFileTransferMsg::NameField(function == 256 ? data + 2 : data);
        const std::string disk = DiskPath(name);
        switch (function) {
        case 256: List(name, out); break;
        case 259:
            // Counts attempts, including those that fail.
            ++m_removals;
            out.push_back(!disk.empty() && ::rmdir(disk.c_str()) == 0 ? Reply(0, 2, fixed) : Nak(0, 13));
            break;
        case 260:
            ++m_removals;
            out.push_back(!disk.empty() && ::unlink(disk.c_str()) == 0 ? Reply(0, 2, fixed) : Nak(0, 14));
            break;
        case 261:
            // A refused path gets code 15, a name already there 16, any other failure 12.
            if (disk.empty())
                out.push_back(Nak(0, 15));
            else if (::mkdir(disk.c_str(), 0755) == 0)
                out.push_back(Reply(0, 2, fixed));
            else
                out.push_back(Nak(0, errno == EEXIST ? 16 : 12));
            break;
        default: break;
        }
        return out;
    }
    switch (function) {
    case 6:
        ++m_batchBegins;
        m_lastBatchCount = ReadHost16(data);
        break;
    case 7: ++m_batchEnds; break;
    case 256: {
        // Multiplied in 64 bits and capped to fit the field: 2,000,000 blocks of 4096 bytes are
        // 8,192,000,000 and are reported as 4,294,967,295.
        const std::uint64_t freeBytes = static_cast<std::uint64_t>(m_freeBlocks) * m_blockSize;
        WriteHost32(fixed, static_cast<std::uint32_t>(std::min<std::uint64_t>(freeBytes, 0xFFFFFFFFu)));
        WriteHost32(fixed + 4, 0);
        out.push_back(Reply(type, 257, fixed));
        break;
    }
    case 258: {
        // A new upload discards one left unfinished.
        AbortIncoming();
        const std::uint32_t size = ReadHost32(data);
        const std::string name = CHCLPFileTransferMsg::NameField(data + 8);
        const std::string disk = DiskPath(name);
        if (disk.empty()) {
            out.push_back(Nak(type, 15));
            break;
        }
        if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(m_freeBlocks) * m_blockSize) {
            out.push_back(Nak(type, 1));
            break;
        }
        // The partial file sits beside its target, "a/b.bin" as "a/.part~b.bin", so the rename at
        // the end stays in one folder. Without a slash, cut + 1 wraps to 0 and the folder part is
        // empty.
        const std::size_t cut = disk.find_last_of('/');
        m_in.part = disk.substr(0, cut + 1) + ".part~" + disk.substr(cut + 1);
        m_in.fd = ::open(m_in.part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (m_in.fd < 0) {
            out.push_back(Nak(type, 15));
            break;
        }
        m_in.target = disk;
        m_in.size = size;
        // The field has 16 bits: without the cap a block size of 65536 would be sent as 0.
        WriteHost16(fixed, static_cast<std::uint16_t>(m_faults.blockSizeZero ? 0 : std::min<std::uint32_t>(m_blockSize, 0xFFFF)));
        WriteHost32(fixed + 2, 20000);
        out.push_back(Reply(type, 259, fixed));
        break;
    }
    case 3: {
        const std::uint16_t count = ReadHost16(data);
        const std::uint16_t sequence = ReadBE16(packet + SHCLPMessage::kSequenceId);
        // A block sent again with its sequence id is answered, not written twice.
        if (m_in.fd >= 0 && m_in.haveLast && sequence == m_in.lastSequence) {
            out.push_back(Reply(type, 2, fixed));
            break;
        }
        m_in.haveLast = true;
        m_in.lastSequence = sequence;
        // A block with no upload open, or one written only in part, ends the upload with code 6.
        if (m_in.fd < 0 || ::write(m_in.fd, data + 2, count) != count) {
            AbortIncoming();
            out.push_back(Nak(type, 6));
            break;
        }
        m_in.done += count;
        ++m_blocksWritten;
        out.push_back(Reply(type, 2, fixed));
        break;
    }
    case 4:
        // The target appears only when the bytes written match the announced size exactly;
        // otherwise the partial file goes and any earlier target stays.
        if (m_in.fd >= 0 && m_in.done == m_in.size) {
            ::close(m_in.fd);
            ::rename(m_in.part.c_str(), m_in.target.c_str());
            m_in = SIncoming{};
            ++m_filesReceived;
            out.push_back(Reply(type, 5, fixed));
        } else {
            AbortIncoming();
            out.push_back(Nak(type, 6));
        }
        break;
    case 260: {
        // Cleared first, so that a refused request does not leave the previous download running.
        m_out = SOutgoing{};
        // Low byte first: D0 07 is 208 + 7 * 256 = 2000.
        const std::uint16_t requested = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
        const std::string disk = DiskPath(CHCLPFileTransferMsg::NameField(data + 2));
        struct stat info {};
        // The whole file is read now, so later changes on disk do not reach this download.
        if (disk.empty() || ::stat(disk.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !ReadFile(disk, m_out.bytes)) {
            out.push_back(Nak(type, 5));
            break;
        }
        m_out.path = disk;
        m_out.blockSize = requested ? requested : 2000;
        m_out.active = true;
        WriteHost32(fixed, static_cast<std::uint32_t>(m_out.bytes.size()));
        WriteHost32(fixed + 4, 20000);
        out.push_back(Reply(type, 261, fixed));
        break;
    }
    case 262:
        if (m_out.active) NextOutgoingBlock(out);
        break;
    case 2:
        if (m_out.active) NextOutgoingBlock(out);
        break;
    case 5:
        // Only the peer's function 5 counts a file as sent; function 1 ends the download
        // uncounted.
        if (m_out.active) ++m_filesSent;
        m_out = SOutgoing{};
        break;
    case 1: m_out = SOutgoing{}; break;
    default: break;
    }
    return out;
}
