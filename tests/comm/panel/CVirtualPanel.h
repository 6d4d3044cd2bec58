// A test double of one panel behind a controller, speaking the device side
// of the file-transfer message 0x0204 over a file tree on disk: directory
// listing, creation and removal, files sent to it and fetched from it,
// batches, the memory query and NAKs. A file sent to it lands in a hidden
// part file and is renamed into place only when it completes, so a broken
// transfer leaves no partial file and the old file stays.
//
// Handle takes one packet the program sent (network order) and returns the
// byte chunks the panel and its master answer with: the master's HCLP
// acknowledgement (for packets that ask for one) and the panel's reply.
// Scripted faults make it stall, close, send garbage or an oversized frame,
// refuse a chosen step, report block size 0 or a full device.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct SVirtualPanelFaults {
    // Stop answering anything (no ACK either) after this many file-transfer
    // messages; -1 never.
    int stallAfter = -1;
    // Ask the link to close after this many data blocks in either direction.
    int closeAfterBlocks = -1;
    // Send garbage bytes instead of the reply to this data block (1-based).
    int garbageAtBlock = -1;
    // Send one frame claiming an oversized length at this data block.
    int oversizedAtBlock = -1;
    // Answer the first message of this (file type, function) with a NAK.
    int nakFileType = -1;
    int nakFunction = -1;
    std::uint16_t nakCode = 0;
    // Report block size 0 when accepting a transfer and in listings.
    bool blockSizeZero = false;
    // Leave out the master's acknowledgement of the first data block.
    bool dropFirstBlockAck = false;
    // Send the first data block of a fetch twice (the same sequence id).
    bool duplicateFirstBlock = false;
};

class CVirtualPanel {
public:
    CVirtualPanel(std::uint16_t device, std::uint16_t system, std::string rootFolder);

    std::vector<Bytes> Handle(const std::uint8_t* packet, std::size_t length);

    std::uint16_t Device() const { return m_device; }
    std::uint16_t System() const { return m_system; }
    const std::string& Root() const { return m_root; }
    void SetBlockSize(std::uint32_t size) { m_blockSize = size; }
    void SetFreeBlocks(std::uint32_t blocks) { m_freeBlocks = blocks; }
    void SetFaults(const SVirtualPanelFaults& faults);
    // Called when a fault closes the link.
    void SetCloseHandler(std::function<void()> onClose) { m_onClose = std::move(onClose); }

    // Counters for the tests.
    int BatchBegins() const { return m_batchBegins; }
    int BatchEnds() const { return m_batchEnds; }
    int LastBatchCount() const { return m_lastBatchCount; }
    int FilesReceived() const { return m_filesReceived; }
    int FilesSent() const { return m_filesSent; }
    int DataBlocksWritten() const { return m_blocksWritten; }
    int Removals() const { return m_removals; }
    // The file-transfer messages taken, as "type/function" texts.
    std::vector<std::string> Log() const;

private:
    struct SIncoming {
        int fd = -1;
        std::string part;
        std::string target;
        std::uint32_t size = 0;
        std::uint32_t done = 0;
        bool haveLast = false;
        std::uint16_t lastSequence = 0;
    };
    struct SOutgoing {
        std::string path;
        Bytes bytes;
        std::uint32_t done = 0;
        std::uint16_t blockSize = 2000;
        bool active = false;
    };

    Bytes Reply(std::uint16_t fileType, std::uint16_t function, const std::uint8_t* fixed, const Bytes& trailing = {});
    Bytes Ack(const std::uint8_t* packet);
    Bytes Nak(std::uint16_t fileType, std::uint16_t code);
    // The disk path of a device path; empty when it leaves the root.
    std::string DiskPath(const std::string& devicePath) const;
    void List(const std::string& devicePath, std::vector<Bytes>& out);
    void NextOutgoingBlock(std::vector<Bytes>& out);
    void AbortIncoming();

    mutable std::mutex m_mutex;
    std::uint16_t m_device;
    std::uint16_t m_system;
    std::string m_root;
    std::uint32_t m_blockSize = 1024;
    std::uint32_t m_freeBlocks = 1u << 20;
    SVirtualPanelFaults m_faults;
    std::function<void()> m_onClose;
    std::uint16_t m_peerDevice = 0, m_peerPort = 0, m_peerSystem = 0;
    SIncoming m_in;
    SOutgoing m_out;
    int m_messages = 0;
    int m_blocks = 0;
    bool m_nakDone = false;
    bool m_stalled = false;
    int m_batchBegins = 0, m_batchEnds = 0, m_lastBatchCount = 0;
    int m_filesReceived = 0, m_filesSent = 0, m_blocksWritten = 0, m_removals = 0;
    std::vector<std::string> m_log;
};
