// The virtual controller: panels and the program's own transfer client
// connect to it over TCP. It answers the device-management messages a
// controller answers, keeps the devices that introduced themselves on each
// connection, pings them, tells everybody when one goes online or offline,
// routes device-to-device packets between connections and sends the blink
// (the controller's heartbeat with the date and time) by UDP broadcast and to
// every connection.
//
// All of its tables are touched under one lock (the "window"): connection
// threads hand packets over synchronously, and the blink and ping ticks run
// on a timer thread of its own under the same lock.
#pragma once

#include "comm/CConnectionThread.h"
#include "comm/CListenThread.h"
#include "comm/SHCLPDeviceInfo.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace CommLink {
class CHCLPMsgBase;
}

namespace VHM {

struct SVHMSettings {
    std::uint16_t port = 1319;                 // 0: the system picks (tests)
    std::size_t maxConnections = 300;          // clients beyond this are refused
    bool broadcastAllHosts = true;             // the blink to 255.255.255.255
    std::chrono::milliseconds blinkInterval{5000};
    std::chrono::milliseconds pingInterval{5000};
    std::chrono::milliseconds packetPause{10}; // after every packet handed over
    int pingAge = 5;                           // seconds without an answer before a ping
    int offlineAge = 30;                       // seconds without an answer before offline
};

class CDeviceInfo {
public:
    bool online = false;
    bool pending = true;
    std::int64_t lastSeen = 0;
    std::list<CommLink::SHCLPDeviceInfo> records;
};

class CConnectionInfo {
public:
    std::map<std::uint16_t, CDeviceInfo> devices;
    std::uint32_t blinkFlag = 1;
};

class CVHMWnd : public CVHMDataSink {
public:
    explicit CVHMWnd(SVHMSettings settings = {});
    ~CVHMWnd() override;
    CVHMWnd(const CVHMWnd&) = delete;
    CVHMWnd& operator=(const CVHMWnd&) = delete;

    // Listens on the adapter's address and on loopback (for the program's own
    // client); the blink goes to the adapter's subnet.
    int Start(std::uint16_t systemNumber, const std::string& adapterAddress, const std::string& adapterMask);
    // The same with the second blink's target given apart (a USB LAN link's
    // own address and mask); both empty: no second blink.
    int Start(std::uint16_t systemNumber, const std::string& adapterAddress, const std::string& adapterMask,
              const std::string& broadcastAddress, const std::string& broadcastMask);
    int Stop();
    void KillTimers();
    bool IsListening() const;
    std::uint16_t GetPort() const;

    // The handler of a received packet (wParam: length << 16 | connection id).
    int OnVHMGotData(std::uint32_t wParam, const std::uint8_t* packet);
    void OnConnectionClosed(std::uint16_t connectionId);
    void OnBlinkTimer();
    void OnPingTimer();
    void NotifyDeviceStatus(std::uint16_t device, bool online);

    // The clock the ping ages are measured with (seconds); tests move it.
    void SetClock(std::function<std::int64_t()> clock);

    // For tests and the status of the program: the controller's tables.
    std::size_t ConnectionCount();
    bool IsDeviceOnline(std::uint16_t device);
    std::uint16_t ConnectionOfDevice(std::uint16_t device);
    std::uint32_t BlinkFlag(std::uint16_t connectionId);

    bool GotData(std::uint32_t wParam, const std::uint8_t* packet, const std::atomic<bool>& abandon) override;
    void ConnectionClosed(std::uint16_t connectionId, const std::atomic<bool>& abandon) override;

private:
    void OnDeviceInfo(std::uint16_t connection, const std::uint8_t* packet, std::uint32_t size);
    void OnRequestDynamicDeviceAddress(std::uint16_t connection);
    void OnPingResponse(std::uint16_t connection, const std::uint8_t* packet, std::uint32_t size);
    void OnRequestDevicesOnline(std::uint16_t connection, const std::uint8_t* packet);
    void OnRequestDeviceInfo(std::uint16_t connection, const std::uint8_t* packet, std::uint32_t size);
    void OnUpdateNotificationList(std::uint16_t connection, std::uint16_t device);
    bool Owns(std::uint16_t connection, std::uint16_t device) const;
    bool ClaimedElsewhere(std::uint16_t connection, std::uint16_t device) const;
    void DropConnection(std::uint16_t connection, const char* reason);
    std::unique_ptr<CommLink::CHCLPMsgBase> InfoMessage(const CommLink::SHCLPDeviceInfo& record, bool withDeviceId,
                                                        std::uint16_t toDevice, std::uint16_t toPort,
                                                        std::uint16_t toSystem) const;
    bool LockWindow(const std::atomic<bool>* abandon);
    void TimerThread();
    std::int64_t Now() const { return m_clock(); }

    SVHMSettings m_settings;
    std::timed_mutex m_window;
    std::unique_ptr<CListenThread> m_listen;
    std::map<std::uint16_t, CConnectionInfo> m_connections;
    std::map<std::uint16_t, std::set<std::uint16_t>> m_given;  // dynamic numbers given per connection
    std::uint16_t m_system = 1;
    std::uint16_t m_nextDynamic = 32001;
    std::string m_usbAddress;
    std::string m_usbMask;
    bool m_pingRunning = false;
    bool m_stopping = false;  // set under the lock: packets that still come are dropped
    std::function<std::int64_t()> m_clock;

    std::mutex m_timerLock;
    std::condition_variable m_timerWake;
    bool m_timersStop = true;
    std::thread m_timerThread;
};

}  // namespace VHM
