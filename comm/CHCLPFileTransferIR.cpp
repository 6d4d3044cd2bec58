// The IR and pass-through operations of the file-transfer front end.
#include "comm/CHCLPFileTransfer.h"

#include "comm/CFileTransferLink.h"
#include "comm/CHCLPStringMsg.h"
#include "comm/CHCLPPassThruMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPRestartMasterMsg.h"
#include "comm/CIRFileConverter.h"
#include "comm/CommStrings.h"
#include "comm/clTrace.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace CommLink {

namespace {

// The name part of a path: what the plain-name check looks at.
std::string NamePart(const std::string& path)
{
    // With no slash the whole string is the name; a path ending in a slash gives an empty one.
    // "/irl/tv.irl" has its last slash at 4, so the result is "tv.irl".
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for a regular file only, so a directory or a device node counts as absent. The size pointer
// may be null, and the size is left untouched when the result is false.
bool FileExists(const std::string& path, std::uint32_t* size)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (size) *size = static_cast<std::uint32_t>(info.st_size);
    return true;
}

}  // namespace

// The common exit of both CommonSend forms and of SendToTarget. Returns 1 when SendMsg accepts the
// message, and 0 for no connection, a refusal or a CommLinkException from building or sending it.
// The source port is always 1.
int CHCLPFileTransfer::SendBytes(const std::uint8_t* bytes, std::uint16_t count, std::uint16_t destDevice,
                                 std::uint16_t destPort, std::uint16_t destSystem, std::uint16_t sourceDevice,
                                 std::uint16_t sourceSystem)
{
    if (!m_connection) return 0;
    try {
        CHCLPStringMsgToDevice message(destDevice, destPort, destSystem, sourceDevice, 1, sourceSystem, bytes, count);
        return m_connection->SendMsg(message) ? 1 : 0;
    } catch (const CommLinkException& e) {
        clTrace("CommonSend caught a CommLinkException %s\n", e.what());
        return 0;
    }
}

int CHCLPFileTransfer::SendToTarget(const std::uint8_t* bytes, std::uint16_t count)
{
    // From the program's own address on the connection (the front end's
    // address fields hold 0 during a legacy transfer).
    std::uint16_t ownDevice = 0, ownSystem = 0;
    // Read into locals rather than into m_ownDevice and m_ownSystem, so the values those fields
    // hold for the transfer stay as they are. With no connection both remain 0 and SendBytes
    // returns 0.
    if (m_connection) m_connection->GetDeviceAddress(ownDevice, ownSystem);
    return SendBytes(bytes, count, m_legacyDevice, m_legacyPort, m_legacySystem, ownDevice, ownSystem);
}

// Sends to port 1 of a device named by the caller, whatever the current legacy target is. A null
// text goes out as a message of zero bytes, not as a failure.
bool CHCLPFileTransfer::CommonSend(const char* text, std::uint16_t toDevice, std::uint16_t toSystem,
                                   std::uint16_t fromDevice, std::uint16_t fromSystem)
{
    const auto count = static_cast<std::uint16_t>(text ? std::strlen(text) : 0);
    return SendBytes(reinterpret_cast<const std::uint8_t*>(text), count, toDevice, 1, toSystem, fromDevice,
                     fromSystem) == 1;
}

// This form addresses the stored legacy target, so it depends on SetLegacyTarget or
// SendIRToLegacyDevice having filled in the device, port and system first.
bool CHCLPFileTransfer::CommonSend(const char* text, std::uint16_t fromDevice, std::uint16_t fromSystem)
{
    const auto count = static_cast<std::uint16_t>(text ? std::strlen(text) : 0);
    return SendBytes(reinterpret_cast<const std::uint8_t*>(text), count, m_legacyDevice, m_legacyPort,
                     m_legacySystem, fromDevice, fromSystem) == 1;
}

void CHCLPFileTransfer::ReportError(const char* text)
{
    if (m_listener) m_listener->OnTransferError(text ? text : "");
}

// Builds the message from m_ownDevice, m_ownSystem, m_port and m_legacySystem, so these must be
// set for the current transfer before the channel is opened, and must still hold when it is
// closed. Returns 1 only if the connection took the message.
int CHCLPFileTransfer::EnablePassThru(std::uint16_t device, bool on)
{
    if (!m_connection) return 0;
    try {
        CHCLPPassThruMsg message(device, m_ownDevice, 1, m_ownSystem, on, 0, m_port, m_legacySystem);
        clTrace("CHCLPFileTransfer::EnablePassThru()-Sending PassThru msg ID: %x - %s\n", message.GetSequenceId(),
                on ? "ON" : "OFF");
        return m_connection->SendMsg(message) ? 1 : 0;
    } catch (const CommLinkException& e) {
        clTrace("EnablePassThru handled exception: %s\n", e.what());
        return 0;
    }
}

// Also refreshes the stored own address, which later sends by this object use. The caller gets no
// result: a CommLinkException is traced and goes no further.
void CHCLPFileTransfer::RebootMaster(std::uint16_t destDevice, std::uint16_t destSystem, std::uint16_t restartValue)
{
    if (!m_connection) return;
    try {
        m_connection->GetDeviceAddress(m_ownDevice, m_ownSystem);
        CHCLPRestartMasterMsg message(destDevice, destSystem, m_ownDevice, 1, m_ownSystem, restartValue);
        m_connection->SendMsg(message);
    } catch (const CommLinkException&) {
        clTraceWrite("Failed to reboot the master!\n");
    }
}

int CHCLPFileTransfer::SendType2File(const std::string& localPath, const std::string& remoteName,
                                     std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                                     std::uint8_t extraA, std::uint8_t extraB)
{
    if (!ValidateSourcePath(localPath)) return 0;
    // Raised before SendFile runs, so that anything arriving while the start is still under way
    // already finds the front end busy. A start that fails takes it down again; one that succeeds
    // leaves it up for the running transfer.
    m_busy = true;
    const int started = SendFile(m_connection, localPath, remoteName, destDevice, destPort, destSystem, m_ownDevice,
                                 0, m_ownSystem, 2, extraA, extraB, 0);
    if (!started) m_busy = false;
    return started;
}

// Gives a file name for scratch use and records it in m_tempFiles for DeleteTempFiles. With a
// suffix two names are recorded, the base and the base plus suffix, because both have to be
// removed later.
bool CHCLPFileTransfer::MakeTempFile(const std::string& suffix, std::string& path)
{
    std::string base;
    if (!MakeTempFileName(base)) return false;
    m_tempFiles.push_back(base);
    if (suffix.empty()) {
        path = base;
        return true;
    }
    const std::string named = base + suffix;
    // O_EXCL makes the open fail if the name already exists, so an existing file or link is never
    // taken over. Mode 0600 keeps the content to the owning user. On failure the base name is
    // still on the list and is removed with the rest.
    const int fd = ::open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    m_tempFiles.push_back(named);
    path = named;
    return true;
}

// Takes names from the front until the list is empty. A file that is already gone, such as the one
// ConvertReceivedIRFile unlinks itself, just makes unlink fail, and the result is not used.
void CHCLPFileTransfer::DeleteTempFiles()
{
    while (!m_tempFiles.empty()) {
        ::unlink(m_tempFiles.front().c_str());
        m_tempFiles.pop_front();
    }
}

// Only passes the request on. The pass-through channel and m_busy are released in OnIRError or
// OnIRComplete, not here. Without a legacy sender it does nothing.
void CHCLPFileTransfer::CancelIR()
{
    if (m_legacyIR) m_legacyIR->CancelSend();
}

// The answering half of WaitForDeviceInfo: it runs while that method is blocked, stores the device
// class under m_irLock and wakes it. Answers that come when nobody waits are dropped.
void CHCLPFileTransfer::OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message)
{
    if (!m_waitingForDeviceInfo || !message) return;
    SHCLPDeviceInfo info;
    message->GetDeviceInfo(&info);
    // Other devices' answers are skipped and the wait goes on. An asked system of 0 matches any
    // system: for device 5 in system 0, an answer from device 5 in system 3 is taken, one from
    // device 6 is not.
    if (info.deviceId == 0 || info.device != m_irDevice || (m_irSystem != 0 && m_irSystem != info.system)) return;
    clTraceWrite("Got device info for target device! Starting transfer...\n");
    m_waitingForDeviceInfo = false;
    {
        std::lock_guard guard(m_irLock);
        // The class picks the way IR is moved: an id of 255 gives 1, the legacy pass-through way,
        // and 256 gives 2, the file-transfer way. It is set together with the event flag under the
        // lock, so the waiter never sees one without the other.
        m_deviceClass = info.deviceId >= 256 ? 2 : 1;
        m_irEventSet = true;
    }
    m_irEvent.notify_all();
}

// Asks the device what it is and blocks until OnDeviceInfo answers or kDeviceInfoWaitMs has
// passed. Returns 1 or 2 for the device class and 0 for no connection, no answer or an exception.
// It must not run on the thread that delivers OnDeviceInfo, or the answer could not arrive during
// the wait.
int CHCLPFileTransfer::WaitForDeviceInfo(std::uint16_t device, std::uint16_t port, std::uint16_t system,
                                         const std::string& path, const char* name)
{
    {
        // The flag and class of an earlier request are cleared first; otherwise the wait below
        // would end at once with the previous device's class.
        std::lock_guard guard(m_irLock);
        m_irEventSet = false;
        m_deviceClass = 0;
    }
    m_irDevice = device;
    m_irPort = port;
    m_irSystem = system;
    m_irPath = path;
    if (!m_connection) return 0;
    int result = 0;
    try {
        m_connection->GetDeviceAddress(m_ownDevice, m_ownSystem);
        CHCLPRequestDeviceInfoMsg request(m_ownDevice, 0, m_ownSystem, device, system);
        // Set before the request goes out, since OnDeviceInfo ignores answers while it is false
        // and a quick device may answer before SendMsg returns.
        m_waitingForDeviceInfo = true;
        if (m_connection->SendMsg(request)) {
            std::unique_lock lock(m_irLock);
            // The predicate covers both an answer that came before the wait began and a wakeup
            // without an answer. On a timeout it is still false and the result stays 0.
            if (m_irEvent.wait_for(lock, std::chrono::milliseconds(kDeviceInfoWaitMs), [this] { return m_irEventSet; }))
                result = m_deviceClass;
        }
    } catch (const CommLinkException& e) {
        clTrace("CHCLPFileTransfer::%s - caught CommLinkException %s\n", name, e.what());
        result = 0;
    }
    m_waitingForDeviceInfo = false;
    return result;
}

// The device's answer, not the caller, decides between the two send paths. A result of 0 covers an
// unknown device as well as a failed start.
int CHCLPFileTransfer::SendIR(const std::string& irlPath, std::uint16_t device, std::uint16_t port,
                              std::uint16_t system)
{
    const int deviceClass = WaitForDeviceInfo(device, port, system, irlPath, "SendIR");
    if (deviceClass == 1) return SendIRToLegacyDevice();
    if (deviceClass == 2) return SendIRFileToDevice();
    return 0;
}

int CHCLPFileTransfer::ReceiveIR(const std::string& localIrlPath, std::uint16_t device, std::uint16_t port,
                                 std::uint16_t system)
{
    const int deviceClass = WaitForDeviceInfo(device, port, system, localIrlPath, "ReceiveIR");
    if (deviceClass == 1) {
        ReportError("The target device is an Varro IR device. IR cannot be retrieved from Varro devices!");
        return 0;
    }
    if (deviceClass == 2) return ReceiveIRFileFromDevice();
    return 0;
}

// Converts the IRL file to a UFF copy and sends that copy, so the user's file is only read. The
// checks and the conversion come before m_busy is set, which lets each of them return without
// undoing anything.
int CHCLPFileTransfer::SendIRFileToDevice()
{
    if (!ValidateSourcePath(m_irPath)) return 0;
    if (!IsPlainName(NamePart(m_irPath))) {
        ReportError("Invalid local file name!");
        return 0;
    }
    if (!m_irConverter) {
        clTraceWrite("Could not convert irl to uff for sending!");
        return 0;
    }
    std::uint32_t dataSize = 0;
    // A size that cannot be worked out does not stop the transfer: it goes on with 0 passed to
    // SendFile as the data size.
    if (!m_irConverter->GetIRDataSize(m_irPath, dataSize)) {
        clTraceWrite("FileTransferSM: Failed to calc IR data size!\n");
        dataSize = 0;
    }
    // The converted file: a new file of its own in the private working folder.
    std::string uffPath;
    if (!MakeTempFile(".irl", uffPath)) {
        clTraceWrite("Failed to get temp file!\n");
        return 0;
    }
    bool converted = false;
    try {
        converted = m_irConverter->IrlToUff(m_irPath, uffPath);
    } catch (...) {
        converted = false;
    }
    if (!converted) {
        clTraceWrite("Could not convert irl to uff for sending!");
        return 0;
    }
    m_busy = true;
    // A target system of 0 is the own system: the device answers from it.
    const std::uint16_t system = m_irSystem != 0 ? m_irSystem : m_ownSystem;
    const int started = SendFile(m_connection, uffPath, std::string(), m_irDevice, m_irPort, system, m_ownDevice,
                                 m_port, m_ownSystem, 1, 0, 0, dataSize);
    if (!started) m_busy = false;
    return started;
}

// Only starts the transfer; the result says whether it got going, not whether the file has
// arrived. m_irPath, stored by WaitForDeviceInfo, is the local file to be written.
int CHCLPFileTransfer::ReceiveIRFileFromDevice()
{
    if (!ValidateSourcePath(m_irPath)) return 0;
    if (!IsPlainName(NamePart(m_irPath))) {
        ReportError("Invalid local file name!");
        return 0;
    }
    m_busy = true;
    // A device asked for in system 0 answered from some system, and from here on 0 stands for the
    // own one, as in SendIRFileToDevice.
    const std::uint16_t system = m_irSystem != 0 ? m_irSystem : m_ownSystem;
    const int started = ReceiveFile(m_connection, "DeveDivevir.irl", m_irPath, m_irDevice, m_irPort, system,
                                    m_ownDevice, 0, m_ownSystem, 1);
    if (!started) m_busy = false;
    return started;
}

// Replaces the received UFF file by its IRL form under the same name. A name without a dot, or a
// missing converter, is refused before anything is touched.
bool CHCLPFileTransfer::ConvertReceivedIRFile(const std::string& localPath)
{
    const std::string name = NamePart(localPath);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || !m_irConverter) return false;
    // The IRL image is made in the private working folder, then put in
    // place of the received UFF file in one rename: the file is the UFF
    // or the IRL, never neither.
    std::string irlPath;
    if (!MakeTempFile(".rtm", irlPath)) return false;
    bool done = false;
    try {
        if (m_irConverter->UffToIrl(localPath, irlPath)) {
            // The whole image is read into memory before localPath is opened for replacement, so
            // that file is not touched unless the conversion succeeded.
            std::ifstream in(irlPath, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            CAtomicFile out;
            if (out.Open(localPath)) {
                out.File().Write(bytes.data(), bytes.size());
                out.Commit();
                done = true;
            }
        }
    } catch (...) {
        clTraceWrite("Encountered unexpected exception converting UFF file to IRL!\n");
        done = false;
    }
    ::unlink(irlPath.c_str());
    return done;
}

// Sends IR through the pass-through channel with a sender made by m_legacyIRFactory. SendIR gets
// here only after WaitForDeviceInfo returned 1, which takes a connection, so m_connection is used
// without a test. A result of 1 means started; the end comes through OnIRError or OnIRComplete.
int CHCLPFileTransfer::SendIRToLegacyDevice()
{
    if (!ValidateSourcePath(m_irPath)) return 0;
    std::uint32_t size = 0;
    if (!FileExists(m_irPath, &size)) return 0;
    m_dwRequiredSize = size;
    // With this false, OnStringToDevice hands the device's bytes to m_legacyIR instead of the
    // XModem machine.
    m_legacyMode = false;
    m_legacyDevice = m_irDevice;
    m_legacyPort = m_irPort;
    m_legacySystem = m_irSystem;
    m_ownDevice = 0;
    m_port = m_irPort;
    m_busy = true;
    m_connection->SetAckTracking(false);
    if (!EnablePassThru(m_irDevice, true)) {
        m_busy = false;
        return 0;
    }
    // The sender of an earlier transfer is dropped before the factory is tested, so after a
    // failure here CancelIR and OnStringToDevice find no stale one.
    m_legacyIR.reset();
    if (!m_legacyIRFactory) {
        clTraceWrite("No legacy IR sender!\n");
        EnablePassThru(m_irDevice, false);
        m_busy = false;
        return 0;
    }
    std::uint16_t ownDevice = 0, ownSystem = 0;
    // The real own address is fetched again because m_ownDevice was set to 0 above.
    m_connection->GetDeviceAddress(ownDevice, ownSystem);
    SLegacyIRAddress address;
    address.destDevice = m_irDevice;
    address.destPort = m_irPort;
    address.destSystem = m_irSystem;
    address.sourceDevice = ownDevice;
    address.sourcePort = 1;
    address.sourceSystem = ownSystem;
    m_legacyIR = m_legacyIRFactory(*m_connection, address);
    if (m_legacyIR) {
        // Events are connected before the send starts, so that an error or progress reported from
        // within SendIR already reaches this object.
        m_legacyIR->SetEvents(this);
        if (m_legacyIR->SendIR(m_irPath, m_irDevice)) return 1;
    }
    EnablePassThru(m_irDevice, false);
    m_busy = false;
    return 0;
}

// Entry point for what the device sends back. Bytes are looked at only during a transfer, while an
// XModem end is being settled, or while a version answer is due.
void CHCLPFileTransfer::OnStringToDevice(CHCLPStringMsgToDevice* message)
{
    // After its EOTs the XModem sender still answers a receiver that took
    // them for noise (its NAK gets one more EOT).
    const bool ending = m_legacyMode && m_xmodem.GetState() == CXModemStateMachine::kEnding;
    if (!message || !(m_busy || ending || IsVersionResponsePending())) return;
    const std::vector<std::uint8_t> bytes = message->GetBytes();
    if (bytes.empty()) return;
    bool consumed = false;
    // ProcessIncoming sees the bytes first and may claim them; a claimed message must not reach
    // the transfer, where it would be read as protocol data.
    ProcessIncoming(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &consumed);
    if (consumed) return;
    if (m_legacyMode)
        m_xmodem.Receive(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    else if (m_legacyIR)
        m_legacyIR->OnHandleData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Ends the transfer: the channel is closed and m_busy cleared before the listener hears of it, so
// a listener that reacts at once finds the front end free. OnIRComplete keeps the same order.
void CHCLPFileTransfer::OnIRError(const std::string& text)
{
    EnablePassThru(m_legacyDevice, false);
    m_busy = false;
    if (m_listener) m_listener->OnTransferError(text);
}

void CHCLPFileTransfer::OnIRProgress(const std::string& text, std::uint32_t done, std::uint32_t total)
{
    if (m_listener) m_listener->OnTransferProgress(text, done, total);
}

void CHCLPFileTransfer::OnIRComplete()
{
    EnablePassThru(m_legacyDevice, false);
    m_busy = false;
    if (m_listener) m_listener->OnTransferComplete();
}

}  // namespace CommLink
