/*
 * Joins one connection, one sender and one receiver, and passes what they report to a single event
 * sink. Incoming bytes go to the sender while it is busy, else to the receiver while that is busy,
 * else they are searched for a memory answer. A receive runs from speed detection and opening
 * pass-through to the receiver's completion, where pass-through is closed and the learned
 * functions are saved. The connection must stay alive until ClearConnection has returned.
 */
#include "ir/COmbusIR.h"

#include "comm/CWriter.h"
#include "comm/LegacyPause.h"
#include "comm/clTrace.h"
#include "ir/CLearnedFunctionParser.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFileException.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace IR {

namespace {

// Gathers the IRL image, which is then saved in one piece.
class CByteWriter : public CommLink::CWriter {
public:
    // Appends and reports the full size as written; the written pointer may be null.
    bool Write(const void* data, std::uint32_t size, std::uint32_t* written) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        if (written) *written = size;
        return true;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace

// The connection holds a plain pointer to this object as data handler, so it must be removed
// before the object goes.
COmbusIR::~COmbusIR() { ClearConnection(); }

// The old connection is fully released first, which ends an exchange still running on it. Null
// therefore just detaches.
void COmbusIR::SetConnection(CommLink::COmbusConnection* connection)
{
    ClearConnection();
    m_connection = connection;
    if (!connection) return;
    connection->AddDataHandler(this);
    m_sender.SetConnection(connection);
    m_receiver.SetConnection(connection);
}

CommLink::COmbusConnection* COmbusIR::ClearConnection()
{
    CommLink::COmbusConnection* former = m_connection;
    if (!former) return nullptr;
    // A send under way would keep using the connection after its owner let
    // it go: it is cancelled first.
    if (!m_sender.IsIdle()) m_sender.Cancel();
    m_sender.ClearConnection();
    // This ends a running receive, and its failure event comes back to OnReceiveFailed, which uses
    // m_connection to switch pass-through off. That is why m_connection is set to null only
    // further down.
    m_receiver.ClearConnection();
    former->RemoveDataHandler(this);
    m_connection = nullptr;
    return former;
}

bool COmbusIR::SendIR(const std::string& path, std::uint16_t device, bool usePassThru)
{
    if (!m_sender.IsIdle()) {
        // The send under way goes on.
        clTrace("Cannot send IR! Something is still sending?\n");
        return false;
    }
    // The sink and the pass-through choice are set only once the sender is known to be idle, so a
    // refused call does not alter the send under way.
    m_sender.SetEvents(this);
    m_sender.SetUsePassThru(usePassThru);
    return m_sender.SendIR(path, device);
}

void COmbusIR::CancelSend() { m_sender.Cancel(); }

void COmbusIR::CancelReceive() { m_receiver.Cancel(); }

bool COmbusIR::ReceiveIR(std::uint16_t device, const std::string& path)
{
    if (!m_sender.IsIdle() || !m_receiver.IsIdle()) {
        // One exchange with the device at a time: the one under way goes on.
        clTrace("Cannot receive IR! Something is still sending or receiving?\n");
        return false;
    }
    // The speed must be settled before pass-through can be requested. Each failure here is
    // reported as an error event as well as by the false result.
    if (!m_connection || !m_connection->AutoBaud()) {
        if (m_events) m_events->OnIRError("Failed on AutoBaud!\n");
        return false;
    }
    if (!m_connection->EnablePassThru(device, true)) {
        if (m_events) m_events->OnIRError("Failed to enable passthru!\n");
        return false;
    }
    // Path and device are stored before the start, because the end of the receive needs both and a
    // start command that cannot be sent fails while StartReceive is still running.
    m_receiveFile = path;
    m_receiveDevice = device;
    if (m_receiver.Subscribe(this) >= 0) m_receiver.StartReceive();
    return true;
}

bool COmbusIR::ActuateIRChannel(std::uint16_t device, std::uint16_t channel, bool on)
{
    if (!m_connection) return false;
    m_connection->AutoBaud();
    // The longest text, "OFF[65535,65535]" with its CR, is 17 characters plus the terminator, so
    // it fits in 20.
    char text[20];
    const int length = std::snprintf(text, sizeof text, on ? "ON[%u,%u]\r" : "OFF[%u,%u]\r",
                                     static_cast<unsigned>(device), static_cast<unsigned>(channel));
    // snprintf returns the length without the terminator, so the zero byte is not sent: "ON[1,3]"
    // and CR go out as 8 bytes.
    return m_connection->Send(reinterpret_cast<const std::uint8_t*>(text),
                              static_cast<std::uint32_t>(std::min<int>(length, sizeof text - 1)));
}

bool COmbusIR::RequestAvailableMemory(std::uint16_t device)
{
    // An earlier query is dropped first, so that its late answer is not reported under the new
    // device number.
    m_memoryRequestPending = false;
    m_memoryDevice = device;
    if (!m_connection || !m_connection->AutoBaud()) return false;
    if (!m_connection->EnablePassThru(device, true)) return false;
    CommLink::LegacyPause(kMemoryPause);
    const std::uint8_t query[] = {0xAF, 0xE0, 0x13, 0x00, 0x00, 0x00};
    const bool sent = m_connection->Send(query, sizeof query);
    // The flag is set before the second pause, since the answer may arrive on another thread
    // during it and is ignored while the flag is off. Pass-through stays open for the answer;
    // OnHandleData closes it.
    if (sent) m_memoryRequestPending = true;
    CommLink::LegacyPause(kMemoryPause);
    return sent;
}

void COmbusIR::OnHandleData(const std::uint8_t* bytes, std::uint32_t length, void* extra)
{
    if (!m_sender.IsIdle()) {
        clTrace("Dispatching data to CSendIRSM::OnHandleData() length %d \n", static_cast<int>(length));
        m_sender.OnHandleData(bytes, length, extra);
        return;
    }
    if (!m_receiver.IsIdle()) {
        clTrace("Dispatching data to CReceiveIRSM::OnHandleData() length %d \n", static_cast<int>(length));
        m_receiver.OnHandleData(bytes, length, extra);
        return;
    }
    if (!m_memoryRequestPending || !bytes) return;
    const std::uint8_t* end = bytes + length;
    // The marker may stand anywhere in the block; bytes before it are skipped, and a block without
    // it leaves the query pending.
    const std::uint8_t* marker = std::find(bytes, end, 0xB8);
    if (marker == end) return;
    // The first answer ends the query.
    if (!m_memoryRequestPending.exchange(false)) return;
    const std::uint16_t device = m_memoryDevice;
    if (m_connection) m_connection->EnablePassThru(device, false);
    // The value is read only when both bytes follow the marker in this block: B8 12 34 (hex) gives
    // 0x12 * 256 + 0x34 = 4660.
    if (end - marker >= 3 && m_events)
        m_events->OnIRAvailableMemory(device, static_cast<std::uint16_t>(marker[1] * 256 + marker[2]));
    m_memoryDevice = 0;
}

// ---- send events --------------------------------------------------------------------

void COmbusIR::OnSendFailed(const char* text)
{
    if (m_events) m_events->OnIRError(text);
}

void COmbusIR::OnSendProgress(const char* text, std::uint16_t done, std::uint16_t total)
{
    if (m_events) m_events->OnIRProgress(text, done, total);
}

void COmbusIR::OnSendComplete()
{
    if (m_events) m_events->OnIRComplete();
}

// ---- receive events -------------------------------------------------------------------

void COmbusIR::OnReceiveFailed(const char* text)
{
    // Pass-through is closed before the sink hears of the failure. The other way round, it would
    // be closed under a new exchange that the sink started from its event. Unsubscribing only
    // silences this object until the next ReceiveIR subscribes it again.
    m_receiver.Unsubscribe(this);
    if (m_connection) m_connection->EnablePassThru(m_receiveDevice, false);
    if (m_events) m_events->OnIRError(text);
    clTrace("Receive IR Failed! %s \n", text);
}

void COmbusIR::OnReceiveStatus(const char* text, std::int32_t bytes, std::int32_t function)
{
    if (m_events) m_events->OnIRProgress(text, bytes, function);
    // The number -1 means that no function is being read at the moment, so the byte count is
    // traced instead.
    if (function == -1)
        clTrace("COmbusIR: Receive IR status - %s  bytes: %d \n", text, static_cast<int>(bytes));
    else
        clTrace("COmbusIR: Receive IR status - %s \n", text);
}

void COmbusIR::OnReceiveComplete()
{
    m_receiver.Unsubscribe(this);
    if (m_connection) m_connection->EnablePassThru(m_receiveDevice, false);
    // The file is written before the completion event, so the sink can open it from there. When no
    // function was learned, a file already at the path is left alone.
    if (m_receiver.GetResult() == 0 && m_receiver.GetFunctionCount() > 0) WriteReceivedCodeSet();
    if (m_events) m_events->OnIRComplete();
    clTrace("Receive IR Succeeded!\n");
}

void COmbusIR::WriteReceivedCodeSet()
{
    std::vector<const CIRFunctionData*> functions;
    // These pointers are borrowed: the receiver keeps the functions and drops them when the next
    // receive starts.
    for (std::size_t i = 0; i < m_receiver.GetFunctionCount(); ++i) functions.push_back(m_receiver.GetFunction(i));
    CHandControl codeSet;
    if (!CLearnedFunctionParser::BuildCodeSet(functions, codeSet)) {
        clTrace("The received IR functions do not make a code set; %s is not written\n", m_receiveFile.c_str());
        return;
    }
    // The whole image is built in memory first, so an encoding failure ends here without touching
    // the target file.
    CByteWriter image;
    if (!codeSet.Write(image)) {
        clTrace("Encountered exception writing to file %s", m_receiveFile.c_str());
        return;
    }
    // The file is replaced in one step: a failed save leaves the one before.
    try {
        CAtomicFile file;
        if (!file.Open(m_receiveFile)) {
            clTrace("Encountered exception writing to file %s", m_receiveFile.c_str());
            return;
        }
        file.File().Write(image.Bytes().data(), image.Bytes().size());
        file.Commit();
    } catch (const CFileException&) {
        clTrace("Encountered exception writing to file %s", m_receiveFile.c_str());
    }
}

}  // namespace IR
