/*
 * Acts as the hub between connected clients: it learns which device numbers live on which
 * connection, routes packets between them and tells every introduced device when another goes
 * online or offline. Connection threads enter through GotData and ConnectionClosed, and a timer
 * thread sends blinks and pings. All of them work on m_connections and m_given under the window
 * lock m_window, which the On... handlers expect to be held already. The timer thread's stop flag
 * has a separate lock, m_timerLock. Start must succeed before packets are handled, and Stop ends
 * the timer thread before the connection threads.
 */
#include "comm/CVHMWnd.h"

#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPBlinkResponseMsg.h"
#include "comm/CHCLPCompletionCodeResponseMsg.h"
#include "comm/CHCLPDeviceInfoEOTMsg.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPDynamicDeviceResponseMsg.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CHCLPPingResponseMsg.h"
#include "comm/CHCLPReqDevicesOnlineEOTMsg.h"
#include "comm/CHCLPRequestDeviceInfoMsg.h"
#include "comm/CHCLPRequestingPingMsg.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"

#include <cstring>
#include <exception>

namespace VHM {

using namespace CommLink;

namespace {

constexpr std::uint16_t kRequestDeviceInfo = 0x0017;
constexpr std::uint16_t kDeviceInfo = 0x0097;
constexpr std::uint16_t kRequestDevicesOnline = 0x0103;
constexpr std::uint16_t kUpdateNotificationList = 0x0107;
constexpr std::uint16_t kPingResponse = 0x0581;
constexpr std::uint16_t kRequestDynamicDevice = 0x0583;
// First number handed out to clients that ask for one. Numbers run from 32001 to 65535, so one
// Start can give out 33,535 of them.
constexpr std::uint16_t kFirstDynamicDevice = 32001;

// The LED state of the blink alternates on every tick, process-wide.
std::atomic<int> g_ledState{0};

// Whole seconds of the steady clock, not the time of day. Only differences between two readings
// mean anything, and setting the system time does not disturb device ages.
std::int64_t SystemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CVHMWnd::CVHMWnd(SVHMSettings settings) : m_settings(settings), m_clock(SystemSeconds) {}

CVHMWnd::~CVHMWnd()
{
    Stop();
}

// Takes the window lock, so it must not be called from a handler that already holds it; the mutex
// is not recursive.
void CVHMWnd::SetClock(std::function<std::int64_t()> clock)
{
    std::lock_guard<std::timed_mutex> lock(m_window);
    m_clock = std::move(clock);
}

// Tries in slices of 5 ms so that a thread told to stop can give up. The flag is looked at only
// after a failed try, so a free lock is taken even when abandon is set. With a null pointer it
// waits as long as it takes. On true the caller must unlock m_window itself.
bool CVHMWnd::LockWindow(const std::atomic<bool>* abandon)
{
    while (!m_window.try_lock_for(std::chrono::milliseconds(5)))
        if (abandon && abandon->load()) return false;
    return true;
}

int CVHMWnd::Start(std::uint16_t systemNumber, const std::string& adapterAddress, const std::string& adapterMask)
{
    return Start(systemNumber, adapterAddress, adapterMask, adapterAddress, adapterMask);
}

int CVHMWnd::Start(std::uint16_t systemNumber, const std::string& adapterAddress, const std::string& adapterMask,
                   const std::string& broadcastAddress, const std::string& broadcastMask)
{
    KillTimers();
    if (m_listen) return 0;
    (void)adapterMask;
    {
        std::lock_guard<std::timed_mutex> lock(m_window);
        // System numbers start at 1, since 0 in a packet's destination means any system; a given 0
        // therefore becomes 1.
        m_system = systemNumber > 1 ? systemNumber : 1;
        m_connections.clear();
        m_given.clear();
        m_usbAddress = broadcastAddress;
        m_usbMask = broadcastMask;
        // The USB broadcast needs both address and mask. If one is empty both are cleared, and
        // OnBlinkTimer then skips that broadcast.
        if (m_usbAddress.empty() || m_usbMask.empty()) m_usbAddress.clear(), m_usbMask.clear();
        m_nextDynamic = kFirstDynamicDevice;
        m_pingRunning = false;
        m_stopping = false;
    }
    SListenSettings listen;
    listen.port = m_settings.port;
    listen.maxConnections = m_settings.maxConnections;
    listen.packetPause = m_settings.packetPause;
    // With an empty adapter address the server listens on loopback only; otherwise on both.
    if (!adapterAddress.empty()) listen.addresses.push_back(adapterAddress);
    listen.addresses.push_back("127.0.0.1");
    auto thread = std::make_unique<CListenThread>(listen, this);
    if (!thread->Start()) {
        clTrace("CVHMWnd::Failed to start listener!\n");
        return 0;
    }
    m_listen = std::move(thread);
    {
        std::lock_guard<std::mutex> lock(m_timerLock);
        // KillTimers left this flag set, and the new timer thread would end at once if it were not
        // reset before the thread starts.
        m_timersStop = false;
    }
    try {
        m_timerThread = std::thread([this] { TimerThread(); });
    } catch (...) {
        clTrace("CVHMWnd::Failed to create blink timer!\n");
        // Creating a std::thread can throw. The listener is already running then, so Stop takes it
        // down again and a failed Start leaves nothing listening.
        Stop();
        return 0;
    }
    return 1;
}

// Do not call this with the window lock held: the timer thread may be waiting for that lock
// without a way to give up, and the join would never return.
void CVHMWnd::KillTimers()
{
    {
        // Set under the lock the timer thread waits with, so the change cannot slip in between its
        // test of the flag and its sleep and leave the wake-up unnoticed.
        std::lock_guard<std::mutex> lock(m_timerLock);
        m_timersStop = true;
    }
    m_timerWake.notify_all();
    // A thread cannot join itself, so a call from the timer thread only sets the flag.
    if (m_timerThread.joinable() && m_timerThread.get_id() != std::this_thread::get_id()) m_timerThread.join();
}

// Returns 0 when nothing is listening, so the destructor may call it after an explicit Stop. The
// timers go first, because their handlers use m_listen and it is about to be destroyed.
int CVHMWnd::Stop()
{
    KillTimers();
    if (!m_listen) return 0;
    {
        std::lock_guard<std::timed_mutex> lock(m_window);
        for (const auto& [id, info] : m_connections) {
            clTrace("CVHMWnd::Stop()-Closing Connection %d\n", id);
        }
        m_connections.clear();
        m_given.clear();
        // Makes OnVHMGotData and OnConnectionClosed return early, so connections that end during
        // the shutdown cause no offline notices.
        m_stopping = true;
    }
    // Closing the listener stops and joins every connection thread; they give
    // up waiting for the window lock once told to stop, so it is not held here.
    const int result = m_listen->Stop();
    m_listen.reset();
    return result;
}

bool CVHMWnd::IsListening() const
{
    return m_listen && m_listen->IsRunning();
}

std::uint16_t CVHMWnd::GetPort() const
{
    return m_listen ? m_listen->GetPort() : 0;
}

// Sleeps until the nearer of the two deadlines or until KillTimers wakes it. With a blink every 1
// s and a ping every 5 s, for example, it wakes about once a second and does both jobs when both
// are due.
void CVHMWnd::TimerThread()
{
    using Clock = std::chrono::steady_clock;
    auto nextBlink = Clock::now() + m_settings.blinkInterval;
    auto nextPing = Clock::now() + m_settings.pingInterval;
    std::unique_lock<std::mutex> lock(m_timerLock);
    while (!m_timersStop) {
        const auto next = std::min(nextBlink, nextPing);
        if (m_timerWake.wait_until(lock, next, [this] { return m_timersStop; })) break;
        const auto now = Clock::now();
        // Released during the work so that KillTimers can set the flag without waiting for the
        // sends. It is taken again before the loop tests the flag.
        lock.unlock();
        if (now >= nextBlink) {
            // Counted from now and not from the old deadline, so a late tick is not followed by a
            // burst to catch up.
            nextBlink = now + m_settings.blinkInterval;
            if (LockWindow(nullptr)) {
                OnBlinkTimer();
                m_window.unlock();
            }
        }
        if (now >= nextPing) {
            nextPing = now + m_settings.pingInterval;
            if (LockWindow(nullptr)) {
                // Pings start only after OnDeviceInfo has accepted a first device.
                if (m_pingRunning) OnPingTimer();
                m_window.unlock();
            }
        }
        lock.lock();
    }
}

// Entry point for a received packet. False means only that the wait for the lock was abandoned; a
// packet that was ignored or failed in its handler still gives true.
bool CVHMWnd::GotData(std::uint32_t wParam, const std::uint8_t* packet, const std::atomic<bool>& abandon)
{
    if (!LockWindow(&abandon)) return false;
    try {
        OnVHMGotData(wParam, packet);
    } catch (const std::exception& error) {
        clTrace("CVHMWnd::OnVHMGotData()-%s\n", error.what());
    }
    m_window.unlock();
    return true;
}

void CVHMWnd::ConnectionClosed(std::uint16_t connectionId, const std::atomic<bool>& abandon)
{
    if (!LockWindow(&abandon)) return;
    OnConnectionClosed(connectionId);
    m_window.unlock();
}

void CVHMWnd::OnConnectionClosed(std::uint16_t connectionId)
{
    if (m_stopping) return;
    const auto it = m_connections.find(connectionId);
    if (it != m_connections.end()) {
        std::vector<std::uint16_t> devices;
        for (auto& [number, device] : it->second.devices) devices.push_back(number);
        for (std::uint16_t number : devices) {
            auto& device = it->second.devices[number];
            // Devices that were neither online nor pending go without a notice, as others were not
            // counting on them.
            const bool wasOnline = device.online || device.pending;
            device.online = false;
            device.pending = false;
            clTrace("CVHMWnd::Connection %d closed - Device %d is OFFLINE\n", connectionId, number);
            // Must come before the erase below: NotifyDeviceStatus looks up the device's record in
            // m_connections.
            if (wasOnline) NotifyDeviceStatus(number, false);
        }
        m_connections.erase(it);
    }
    // Outside the test above because a connection may have been given a number without ever
    // introducing a device.
    m_given.erase(connectionId);
}

// A number belongs to a connection if the server gave it out there or a device introduced itself
// there with it. Either is enough, so a client may use its dynamic number before it sends device
// info.
bool CVHMWnd::Owns(std::uint16_t connection, std::uint16_t device) const
{
    const auto given = m_given.find(connection);
    if (given != m_given.end() && given->second.count(device)) return true;
    const auto it = m_connections.find(connection);
    return it != m_connections.end() && it->second.devices.count(device) != 0;
}

// The counterpart of Owns for all other connections. OnDeviceInfo and OnPingResponse use it to
// keep a number with the connection that had it first.
bool CVHMWnd::ClaimedElsewhere(std::uint16_t connection, std::uint16_t device) const
{
    for (const auto& [id, numbers] : m_given)
        if (id != connection && numbers.count(device)) return true;
    for (const auto& [id, info] : m_connections)
        if (id != connection && info.devices.count(device)) return true;
    return false;
}

int CVHMWnd::OnVHMGotData(std::uint32_t wParam, const std::uint8_t* packet)
{
    // The low half of wParam is the connection and the high half the byte count: 0x00400003 is 64
    // bytes from connection 3.
    const std::uint16_t connection = static_cast<std::uint16_t>(wParam & 0xFFFF);
    const std::uint32_t length = wParam >> 16;
    // The fixed header fields are read without further checks below, so shorter packets have to be
    // turned away here.
    if (!packet || length < SHCLPMessage::kMinimumSize) return 0;
    // The handed length is what was received; the packet must fit in it.
    if (HCLPPacketSize(packet) > length) return 0;
    const std::uint16_t flags = ReadBE16(packet + SHCLPMessage::kFlags);
    const std::uint16_t toSystem = ReadBE16(packet + SHCLPMessage::kDestSystem);
    const std::uint16_t toDevice = ReadBE16(packet + SHCLPMessage::kDestDevice);
    const std::uint16_t fromDevice = ReadBE16(packet + SHCLPMessage::kSourceDevice);
    const std::uint16_t sequence = ReadBE16(packet + SHCLPMessage::kSequenceId);
    const std::uint16_t messageId = ReadBE16(packet + SHCLPMessage::kMessageId);
    if (!m_listen || m_stopping) return 0;

    if (flags & SHCLPMessage::kFlagAckRequired) {
        // Sent before the destination is looked at, so packets that are then ignored or dropped
        // are acknowledged too. The sequence number is echoed for the sender to match.
        const CHCLPAckResponseMsg ack(0, 1, m_system, sequence);
        if (!m_listen->Send(connection, &ack))
            clTrace("CVHMWnd::OnVHMGotData()-Failed to send ACK resonse to connection %d\n", connection);
    }
    // Destination system 0 is accepted by any system.
    if (toSystem != m_system && toSystem != 0) {
        clTrace("CVHMWnd::OnVHMGotData()-Received & ignored HCLP msg %x for system %d!\n", messageId, toSystem);
        return 0;
    }
    // A nonzero destination device means the packet is for another client; device 0 is the server
    // itself, handled by the switch below.
    if (toDevice != 0) {
        // Route only for a device number this connection was given or that
        // introduced itself on it: a client cannot speak for another panel.
        if (!Owns(connection, fromDevice)) {
            clTrace("CVHMWnd::OnVHMGotData()-Dropped msg %x from device %d not on connection %d\n", messageId,
                    fromDevice, connection);
            return 0;
        }
        std::uint16_t target = 0;
        bool found = false;
        for (const auto& [id, info] : m_connections)
            if (info.devices.count(toDevice)) {
                target = id;
                found = true;
                break;
            }
        // A destination that has not introduced itself drops the packet without an answer to the
        // sender.
        if (!found) return 0;
        // The length test covers the two 16-bit fields read next, which lie beyond the minimum
        // header.
        if (messageId == CHCLPFileTransferMsg::kMessageId && length >= SHCLPMessage::kData + 4) {
            const std::uint16_t fileType = ReadBE16(packet + SHCLPMessage::kData);
            const std::uint16_t function = ReadBE16(packet + SHCLPMessage::kData + 2);
            if (fileType != 0) {
                // Functions 4, 5 and 7 turn the periodic blink on for both ends of the transfer;
                // any other function turns it off for the receiving connection only. OnBlinkTimer
                // sends to a connection only while its flag is set.
                if (function == 4 || function == 5 || function == 7) {
                    m_connections[target].blinkFlag = 1;
                    const auto sender = m_connections.find(connection);
                    if (sender != m_connections.end()) sender->second.blinkFlag = 1;
                } else {
                    m_connections[target].blinkFlag = 0;
                }
            }
        }
        // Forwards the packet's own size, so surplus bytes after it in the received block are not
        // passed on.
        m_listen->Send(target, packet, HCLPPacketSize(packet));
        return 0;
    }
    const std::uint32_t size = HCLPPacketSize(packet);
    try {
        switch (messageId) {
        case kRequestDeviceInfo: OnRequestDeviceInfo(connection, packet, size); break;
        case kDeviceInfo: OnDeviceInfo(connection, packet, size); break;
        case kRequestDevicesOnline: OnRequestDevicesOnline(connection, packet); break;
        case kUpdateNotificationList: OnUpdateNotificationList(connection, fromDevice); break;
        case kPingResponse: OnPingResponse(connection, packet, size); break;
        case kRequestDynamicDevice: OnRequestDynamicDeviceAddress(connection); break;
        default: break;
        }
    } catch (const CommLinkException& error) {
        clTrace("CVHMWnd::OnVHMGotData()-%s\n", error.what());
    }
    return 0;
}

// Records a device on the connection that introduces it. Each accepted message adds one record, so
// a device can hold several, and OnRequestDevicesOnline and OnRequestDeviceInfo replay all of
// them.
void CVHMWnd::OnDeviceInfo(std::uint16_t connection, const std::uint8_t* packet, std::uint32_t size)
{
    const CHCLPDeviceInfoResponseMsg message(packet, size);
    SHCLPDeviceInfo info;
    message.GetDeviceInfo(&info);
    clTrace("\nCVHMWnd::OnDeviceInfo()-Received Device Info on Connection %d\n", connection);
    clTrace("CVHMWnd::>> Device......: %d\n", info.device);
    clTrace("CVHMWnd::>> System......: %d\n", info.system);
    clTrace("CVHMWnd::>> DeviceID....: %d\n", info.deviceId);
    clTrace("CVHMWnd::>> Version.....: %s\n", info.version.c_str());
    clTrace("CVHMWnd::>> Manufacturer: %s\n", info.manufacturer.c_str());
    // A number given to, or introduced on, another connection stays theirs.
    if (info.device == 0 || ClaimedElsewhere(connection, info.device)) {
        clTrace("CVHMWnd::OnDeviceInfo()-Refused device %d on connection %d: claimed elsewhere\n", info.device,
                connection);
        return;
    }
    auto& entry = m_connections[connection];
    auto found = entry.devices.find(info.device);
    if (found == entry.devices.end()) {
        CDeviceInfo device;
        // The age starts at the introduction, so a new device is not measured against an unset
        // time.
        device.lastSeen = Now();
        found = entry.devices.emplace(info.device, device).first;
    }
    found->second.records.push_back(info);
    m_pingRunning = true;
}

void CVHMWnd::OnPingResponse(std::uint16_t connection, const std::uint8_t* packet, std::uint32_t size)
{
    const CHCLPPingResponseMsg message(packet, size);
    const std::uint16_t device = message.GetDevice();
    clTrace("CVHMWnd::OnPingResponse()-Received ping response on connection %d from device %d\n", connection,
            device);
    const auto it = m_connections.find(connection);
    if (it == m_connections.end()) return;
    // Refuses a number only if another connection has it. A number nobody has claimed is accepted,
    // and the line below then creates an entry without records, for which NotifyDeviceStatus sends
    // nothing.
    if (!Owns(connection, device) && ClaimedElsewhere(connection, device)) return;
    auto& entry = it->second.devices[device];
    entry.lastSeen = Now();
    // Further answers only refresh lastSeen; the notice goes out once, on the change to online.
    if (entry.online) return;
    entry.online = true;
    entry.pending = false;
    clTrace("CVHMWnd::OnPingResponse()-Connection %d - Device %d is ONLINE\n", connection, device);
    NotifyDeviceStatus(device, true);
}

// Rebuilds a device info message from a stored record, readdressed to the given receiver. Without
// withDeviceId the device ID is sent as 0, which is how NotifyDeviceStatus marks a device as
// offline.
std::unique_ptr<CHCLPMsgBase> CVHMWnd::InfoMessage(const SHCLPDeviceInfo& r, bool withDeviceId, std::uint16_t toDevice,
                                                   std::uint16_t toPort, std::uint16_t toSystem) const
{
    return std::make_unique<CHCLPDeviceInfoResponseMsg>(
        r.device, 1, m_system, r.manufacturerId, withDeviceId ? r.deviceId : 0, r.firmwareId, r.version,
        r.deviceIdText, r.manufacturer, r.extAddressType, r.flags, r.objectId, r.parentId, r.serialNumber, 0, 1,
        toDevice, toPort, toSystem);
}

// Answers in a fixed order: the server's own entry as device 0, one message per stored record of
// every connection, then the end marker. The requester's source fields become the destination of
// each reply.
void CVHMWnd::OnRequestDevicesOnline(std::uint16_t connection, const std::uint8_t* packet)
{
    const std::uint16_t toDevice = ReadBE16(packet + SHCLPMessage::kSourceDevice);
    const std::uint16_t toPort = ReadBE16(packet + SHCLPMessage::kSourcePort);
    const std::uint16_t toSystem = ReadBE16(packet + SHCLPMessage::kSourceSystem);
    clTrace("CVHMWnd::Sending VHM master device info to connection %d...\n", connection);
    const CHCLPDeviceInfoResponseMsg master(0, 1, m_system, 0, 0, 0, "VHM Version 1.2", "VHM", "ORV Corp.", 1, 0, 0,
                                            0, "001", 0, 1, toDevice, toPort, toSystem);
    if (!m_listen->Send(connection, &master))
        clTrace("CVHMWnd::Failed to send master device info to connection %d\n", connection);
    for (const auto& [id, info] : m_connections)
        for (const auto& [number, device] : info.devices)
            for (const SHCLPDeviceInfo& record : device.records) {
                clTrace("CVHMWnd::Sending device info RESPONSE for device %d on connection %d to connection %d...\n",
                        number, id, connection);
                const auto message = InfoMessage(record, true, toDevice, toPort, toSystem);
                if (!m_listen->Send(connection, message.get())) {
                    clTrace("CVHMWnd::Failed to send device info to connection %d\n", connection);
                    // Leaves only the records of this device; the remaining devices and the end
                    // marker are still tried.
                    break;
                }
            }
    clTrace("CVHMWnd::Sending device info REQUEST EOT to connection %d...\n", connection);
    const CHCLPReqDevicesOnlineEOTMsg end(toDevice, toPort, toSystem);
    if (!m_listen->Send(connection, &end))
        clTrace("CVHMWnd::Failed to send device info eot to connection %d\n", connection);
}

// Replays the records of one device to the requester. The end marker follows even if the device is
// unknown, so the requester need not wait for a record; a request for another system gets no reply
// at all.
void CVHMWnd::OnRequestDeviceInfo(std::uint16_t connection, const std::uint8_t* packet, std::uint32_t size)
{
    const CHCLPRequestDeviceInfoMsg request(packet, size);
    if (request.GetSystem() != m_system && request.GetSystem() != 0) return;
    const std::uint16_t toDevice = ReadBE16(packet + SHCLPMessage::kSourceDevice);
    const std::uint16_t toPort = ReadBE16(packet + SHCLPMessage::kSourcePort);
    const std::uint16_t toSystem = ReadBE16(packet + SHCLPMessage::kSourceSystem);
    for (const auto& [id, info] : m_connections) {
        const auto found = info.devices.find(request.GetDevice());
        if (found == info.devices.end()) continue;
        for (const SHCLPDeviceInfo& record : found->second.records) {
            clTrace("CVHMWnd::Sending device info REQUEST for device %d on connection %d to connection %d...\n",
                    found->first, id, connection);
            const auto message = InfoMessage(record, true, toDevice, toPort, toSystem);
            m_listen->Send(connection, message.get());
        }
        // ClaimedElsewhere keeps a number on one connection, so the search can end at the first
        // match.
        break;
    }
    clTrace("CVHMWnd::Sending device info EOT to connection %d...\n", connection);
    const CHCLPDeviceInfoEOTMsg end(0, m_system, toDevice, toPort, toSystem);
    m_listen->Send(connection, &end);
}

// Gives each number once per Start and does not reuse those of closed connections. After 65535 the
// 16-bit counter wraps to 0, and from then on every request is refused.
void CVHMWnd::OnRequestDynamicDeviceAddress(std::uint16_t connection)
{
    const std::uint16_t number = m_nextDynamic;
    m_nextDynamic = static_cast<std::uint16_t>(m_nextDynamic + 1);
    if (number == 0) {
        m_nextDynamic = 0;  // wrapped: never give numbers twice
        clTrace("CVHMWnd::No free dynamic device numbers!?!\n");
        return;
    }
    // Recorded before the reply is sent, so the connection owns the number by the time the client
    // can use it.
    m_given[connection].insert(number);
    clTrace("CVHMWnd::OnRequestDynamicDeviceAddress()-Sending dynamic device response msg to connection %d!\n",
            connection);
    const CHCLPDynamicDeviceResponseMsg response(number, m_system);
    if (!m_listen->Send(connection, &response))
        clTrace("CVHMWnd::Failed to send dynamic device response msg to connection %d\n", connection);
}

void CVHMWnd::OnUpdateNotificationList(std::uint16_t connection, std::uint16_t device)
{
    const auto it = m_connections.find(connection);
    if (it == m_connections.end()) return;
    clTrace("CVHMWnd::Received Notification Flags from device %d\n", device);
    // Only a device that has introduced itself on this connection gets the completion answer.
    if (!it->second.devices.count(device)) return;
    const CHCLPCompletionCodeResponseMsg answer(kUpdateNotificationList, 1, device, 1, m_system);
    m_listen->Send(connection, &answer);
}

// Sends the device's info to every introduced device on every connection, with the device ID for
// online and 0 for offline. The device must still be in m_connections, so callers erase it only
// afterwards.
void CVHMWnd::NotifyDeviceStatus(std::uint16_t deviceNumber, bool online)
{
    const SHCLPDeviceInfo* record = nullptr;
    for (const auto& [id, info] : m_connections) {
        const auto found = info.devices.find(deviceNumber);
        if (found == info.devices.end()) continue;
        for (const SHCLPDeviceInfo& r : found->second.records)
            if (r.objectId == 0) {
                record = &r;
                break;
            }
        break;
    }
    if (!record || !m_listen) return;
    const SHCLPDeviceInfo copy = *record;
    for (const auto& [id, info] : m_connections)
        for (const auto& [number, device] : info.devices) {
            clTrace("CVHMWnd::Notifying that device %d is %s", deviceNumber, online ? "ONLINE\n" : "OFFLINE\n");
            // Addressed by device number, so a connection that carries two devices gets two
            // messages, one for each.
            const auto message = InfoMessage(copy, online, number, 1, m_system);
            m_listen->Send(id, message.get());
        }
}

// Removes a connection that failed a send. It erases from m_connections, so a caller looping over
// that map must not continue its loop afterwards. Needs the window lock and a listener.
void CVHMWnd::DropConnection(std::uint16_t connection, const char* reason)
{
    const auto it = m_connections.find(connection);
    if (it != m_connections.end()) {
        std::vector<std::uint16_t> gone;
        for (auto& [number, device] : it->second.devices) {
            device.online = false;
            device.pending = false;
            clTrace("CVHMWnd::OnTimer()-Connection %d - Device %d is OFFLINE\n", connection, number);
            gone.push_back(number);
        }
        // All devices are marked offline before the first notice, and the notices go out while
        // their records still exist.
        for (std::uint16_t number : gone) NotifyDeviceStatus(number, false);
    }
    clTrace("%s %d\n", reason, connection);
    m_listen->CloseConnection(connection);
    m_connections.erase(connection);
    m_given.erase(connection);
}

void CVHMWnd::OnBlinkTimer()
{
    if (!m_listen) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char dateText[32] = {};
    asctime_r(&local, dateText);
    // fetch_xor returns the value before the flip, so successive ticks send 0, 1, 0 and so on.
    const int led = g_ledState.fetch_xor(1);
    const auto blink = [&](int mark) {
        // std::tm counts months from 0 and years from 1900, so tm_mon 4 and tm_year 125 go out as
        // 5 and 2025.
        return CHCLPBlinkResponseMsg(50, static_cast<std::uint8_t>(led), static_cast<std::uint8_t>(local.tm_mon + 1),
                                     static_cast<std::uint8_t>(local.tm_mday),
                                     static_cast<std::uint16_t>(local.tm_year + 1900),
                                     static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
                                     static_cast<std::uint8_t>(local.tm_sec), static_cast<std::uint8_t>(local.tm_wday),
                                     0, dateText, 0, 1, m_system, mark);
    };
    const CHCLPBlinkResponseMsg first = blink(0);
    const CHCLPBlinkResponseMsg second = blink(1);
    if (m_settings.broadcastAllHosts) {
        clTrace("CVHMWnd::OnTimer()-Broadcasting blink on subnets...\n");
        m_listen->Broadcast(&first, "", "");
    }
    if (!m_usbAddress.empty() && !m_usbMask.empty()) {
        clTrace("CVHMWnd::OnTimer()-Broadcasting blink on USB...\n");
        m_listen->Broadcast(&second, m_usbAddress, m_usbMask);
    }
    // Failed connections are collected first and dropped after the loop, since DropConnection
    // erases from the map being walked.
    std::vector<std::uint16_t> dead;
    for (const auto& [id, info] : m_connections) {
        if (!info.blinkFlag) continue;
        clTrace("CVHMWnd::OnTimer()-Sending blink on connection %d...\n", id);
        if (!m_listen->Send(id, &first)) {
            clTrace("CVHMWnd::Failed to broadcast blink on connection %d!\n", id);
            dead.push_back(id);
        }
    }
    for (std::uint16_t id : dead) DropConnection(id, "CVHMWnd::OnTimer()-Removing Connection");
}

// Ages each device by the time since its last ping answer or its introduction, and decides between
// leaving it alone, pinging it and declaring it offline.
void CVHMWnd::OnPingTimer()
{
    if (!m_listen) return;
    const std::int64_t now = Now();
    std::vector<std::uint16_t> offline;
    for (auto& [id, info] : m_connections)
        for (auto& [number, device] : info.devices) {
            if (!device.online && !device.pending) continue;
            const std::int64_t age = now - device.lastSeen;
            // Tested before pingAge, so pingAge must be the smaller for any ping to go out. With
            // 10 and 30, for example, an age of 12 sends a ping on every ping tick until an answer
            // comes, and 30 marks the device offline.
            if (age >= m_settings.offlineAge) {
                clTrace("CVHMWnd::OnTimer()-PingRequest-Connection %d - Device %d is OFFLINE\n", id, number);
                device.online = false;
                device.pending = false;
                // Notices wait until the loop is done, or until just before a failed connection is
                // dropped while the records are still there.
                offline.push_back(number);
            } else if (age >= m_settings.pingAge) {
                clTrace("CVHMWnd::OnTimer()-PingRequest-Sending ping request to device %d on connection %d...\n",
                        number, id);
                const CHCLPRequestingPingMsg ping(number, m_system);
                if (!m_listen->Send(id, &ping)) {
                    clTrace("CVHMWnd::OnTimer()-PingRequest-Failed to send ping request on connection %d!\n", id);
                    for (std::uint16_t n : offline) NotifyDeviceStatus(n, false);
                    DropConnection(id, "CVHMWnd::Removing Connection -PING TIMEOUT");
                    // DropConnection has erased the entry both loops stand on, so they cannot go
                    // on. The remaining devices are looked at on the next ping tick.
                    return;
                }
            }
        }
    for (std::uint16_t number : offline) NotifyDeviceStatus(number, false);
}

std::size_t CVHMWnd::ConnectionCount()
{
    return m_listen ? m_listen->ConnectionCount() : 0;
}

// This and the two queries below take the window lock, so call them from outside the handlers. An
// unknown device counts as offline.
bool CVHMWnd::IsDeviceOnline(std::uint16_t device)
{
    std::lock_guard<std::timed_mutex> lock(m_window);
    for (const auto& [id, info] : m_connections) {
        const auto found = info.devices.find(device);
        if (found != info.devices.end()) return found->second.online;
    }
    return false;
}

std::uint16_t CVHMWnd::ConnectionOfDevice(std::uint16_t device)
{
    std::lock_guard<std::timed_mutex> lock(m_window);
    for (const auto& [id, info] : m_connections)
        if (info.devices.count(device)) return id;
    // Zero means that no connection has introduced this device; a number merely given out and not
    // yet introduced also ends here.
    return 0;
}

std::uint32_t CVHMWnd::BlinkFlag(std::uint16_t connectionId)
{
    std::lock_guard<std::timed_mutex> lock(m_window);
    const auto it = m_connections.find(connectionId);
    return it == m_connections.end() ? 0 : it->second.blinkFlag;
}

}  // namespace VHM
