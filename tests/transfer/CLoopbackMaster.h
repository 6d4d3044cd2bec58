// A controller on loopback TCP for end-to-end transfer tests: it hands the
// connecting program device 10001 on system 1, acknowledges every packet
// that asks for it, answers the device-list request with its virtual
// panels, and passes file-transfer messages to the panel they are addressed
// to. The answers to each packet can be held back by a fixed delay. A panel fault that
// closes the link closes the socket.
#pragma once

#include "../comm/panel/CVirtualPanel.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLoopbackMaster {
public:
    // Serial: the master speaks on a pseudo-terminal (SerialPath) instead.
    explicit CLoopbackMaster(bool serial = false);
    ~CLoopbackMaster();

    void AddPanel(CVirtualPanel* panel);
    // The device type and firmware text a panel reports (300 and "v2.1" unless set).
    void SetDeviceInfo(CVirtualPanel* panel, std::uint16_t deviceId, const std::string& version);
    int Port() const { return m_port; }
    const std::string& SerialPath() const { return m_serialPath; }
    void SetDelay(std::chrono::microseconds delay) { m_delayUs = delay.count(); }
    // Closes the present client's socket.
    void Drop();
    int Connections() const { return m_connections; }

private:
    void Run();
    void Serve(int fd);
    std::vector<Bytes> Answer(const std::uint8_t* packet, std::uint32_t length);

    struct SInfo {
        std::uint16_t deviceId = 300;
        std::string version = "v2.1";
    };
    std::map<const CVirtualPanel*, SInfo> m_info;
    bool m_serial = false;
    int m_pty = -1;
    std::string m_serialPath;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_client{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_delayUs{0};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<CVirtualPanel*> m_panels;
    std::thread m_thread;
};
