// Helpers of the communication tests: the process trace pointed at a file
// of the test's own, handlers that record what reaches them, and packets
// laid out by the test from the packet layout.
#pragma once

#include "HCLPGoldenPackets.h"
#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPMsgBase.h"
#include "comm/CErrorHandlerBase.h"
#include "comm/CTraceLog.h"
#include "comm/LegacyPause.h"
#include "comm/SHCLPDeviceDescription.h"
#include "comm/clTrace.h"
#include "support/ScopedTempFolder.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace CommTest {

using Bytes = std::vector<std::uint8_t>;

// The process's trace writes into a file of the test while the object lives.
class ScopedTraceFile {
public:
    ScopedTraceFile()
    {
        const std::string path = m_folder.File("clTrace.log");
        CommLink::CTraceLog::Process().Redirect([path] { return path; });
        clSetTraceSwitch(true);
    }
    ~ScopedTraceFile()
    {
        clSetTraceSwitch(false);
        CommLink::CTraceLog::Process().Redirect([] { return clTraceFilePath(); });
    }
    ScopedTraceFile(const ScopedTraceFile&) = delete;
    ScopedTraceFile& operator=(const ScopedTraceFile&) = delete;

    std::string Path() const { return m_folder.File("clTrace.log"); }
    std::string Text() const { return RavlinTestSupport::ReadTextFile(Path()); }
    // The lines written after the header, without their "\r\n".
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::string text = Text();
        std::size_t at = 0;
        bool header = true;
        while (at < text.size()) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            if (!header) lines.push_back(text.substr(at, end - at));
            header = false;
            at = end + 2;
        }
        return lines;
    }
    bool Holds(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    RavlinTestSupport::ScopedTempFolder m_folder;
};

// Every packet offered, copied, with the name of the handler that saw it.
struct SOffer {
    std::string handler;
    Bytes packet;
};

class RecordingDataHandler : public CommLink::CDataHandlerBase {
public:
    RecordingDataHandler(std::string name, std::vector<SOffer>* offers) : m_name(std::move(name)), m_offers(offers) {}
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override
    {
        contexts.push_back(context);
        m_offers->push_back({m_name, Bytes(packet, packet + length)});
    }
    std::vector<void*> contexts;

private:
    std::string m_name;
    std::vector<SOffer>* m_offers;
};

struct SError {
    int kind;
    std::int32_t code;
    std::string text;
    bool operator==(const SError&) const = default;
};

class RecordingErrorHandler : public CommLink::CErrorHandlerBase {
public:
    void OnError(int kind, std::int32_t code, const char* text) override { errors.push_back({kind, code, text}); }
    std::vector<SError> errors;
};

// A plain packet from the layout: header fields in network order, the data,
// and the checksum from the rule.
inline Bytes LayPacket(std::uint16_t messageId, const Bytes& data, std::uint16_t flags = 0x0200,
                       std::uint16_t sequenceId = 7)
{
    Bytes p(22);
    p[0] = 2;
    const std::uint16_t length = static_cast<std::uint16_t>(data.size() + 19);
    p[1] = static_cast<std::uint8_t>(length >> 8);
    p[2] = static_cast<std::uint8_t>(length);
    p[3] = static_cast<std::uint8_t>(flags >> 8);
    p[4] = static_cast<std::uint8_t>(flags);
    // Destination 1/10001/1 (system, device, port), source 1/5/2.
    const std::uint8_t addresses[] = {0x00, 0x01, 0x27, 0x11, 0x00, 0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 0x02};
    for (int i = 0; i < 12; ++i) p[5 + i] = addresses[i];
    p[17] = 0xFF;
    p[18] = static_cast<std::uint8_t>(sequenceId >> 8);
    p[19] = static_cast<std::uint8_t>(sequenceId);
    p[20] = static_cast<std::uint8_t>(messageId >> 8);
    p[21] = static_cast<std::uint8_t>(messageId);
    p.insert(p.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (std::uint8_t b : p) sum = static_cast<std::uint8_t>(sum + b);
    p.push_back(sum);
    return p;
}

inline Bytes Golden(const char* name, std::uint16_t sequenceId = 1)
{
    const char* tokens = HCLPGolden::Find(name);
    return tokens ? HCLPGolden::Parse(tokens, sequenceId) : Bytes();
}

inline void AppendBytes(Bytes* to, const Bytes& from) { to->insert(to->end(), from.begin(), from.end()); }

// A message's packet, and its sequence id as it travels.
inline Bytes PacketOf(const CommLink::CHCLPMsgBase& m)
{
    return Bytes(m.GetPacket(), m.GetPacket() + m.GetPacketLength());
}
inline std::uint16_t WireSequence(const CommLink::CHCLPMsgBase& m)
{
    return CommLink::ReadBE16(m.GetPacket() + CommLink::SHCLPMessage::kSequenceId);
}

// The description the program's tests announce themselves with.
inline CommLink::SHCLPDeviceDescription TestDeviceDescription()
{
    CommLink::SHCLPDeviceDescription description;
    std::strcpy(description.version, "5.0.0");
    std::strcpy(description.deviceName, "Ravlin5");
    std::strcpy(description.manufacturer, "ORV Corp.");
    description.MfgID = 1;
    description.DeviceID = 0x0123;
    description.FirmwareID = 0x0456;
    return description;
}

// The legacy pauses take no time while the object lives.
struct QuickLegacyPauses {
    QuickLegacyPauses() { CommLink::SetLegacyPause([](unsigned) {}); }
    ~QuickLegacyPauses() { CommLink::SetLegacyPause({}); }
    QuickLegacyPauses(const QuickLegacyPauses&) = delete;
    QuickLegacyPauses& operator=(const QuickLegacyPauses&) = delete;
};

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace CommTest
