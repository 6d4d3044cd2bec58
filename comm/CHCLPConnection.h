// The link between the program and a controller (the master). Over it the
// program is one more device of the control system: it opens a TCP/IP or
// serial transport, asks the master for a device number, announces itself
// with its device information, answers pings and information requests,
// acknowledges every packet that asks for it, answers an authentication
// challenge and, when the master demands it, enciphers every packet it
// sends. Its timer (a public member) watches the link on the main thread
// and relays events to the listeners.
//
// Typical use (main thread):
//   CHCLPConnection connection("192.168.1.2", 1319, description);
//   connection.AddEventsListener(&listener);
//   connection.AddDataHandler(&handler);     // served once the master accepts
//   if (connection.Open()) connection.SendMsg(&message);
//   ...
//   connection.Close();
//   connection.RemoveEventsListener(&listener);
#pragma once

#include "comm/CConnectionBase.h"
#include "comm/CHCLPConfigDataHandler.h"
#include "comm/CHCLPConnectDataHandler.h"
#include "comm/CHCLPConnectionEvents.h"
#include "comm/CHCLPConnectionTimer.h"
#include "comm/CHCLPSecurityDataHandler.h"
#include "comm/SHCLPDeviceDescription.h"
#include "platform/threading/CEvent.h"
#include "platform/threading/CMutex.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CommLink {

class CHCLProtocol;

class CHCLPConnection : public CConnectionBase, public CDataHandlerBase, public CHCLPConnectionEvents {
public:
    // The longest user name and password (bytes): their Base64 forms fill
    // at most 512 bytes with the terminator.
    static constexpr std::size_t kCredentialLimit = 381;
    static constexpr std::uint16_t kUnassignedDevice = 32001;
    static constexpr int kDefaultTCPPort = 1319;

    // TCP/IP (transport type 1).
    CHCLPConnection(const std::string& host, int tcpPort, const SHCLPDeviceDescription& description);
    // Serial line (type 2): zero-based port number (0 is COM1), handshake,
    // baud-rate, parity, data-bits and stop-bits indexes.
    CHCLPConnection(int comPort, int handshake, int baudRate, int parity, int dataBits, int stopBits,
                    const SHCLPDeviceDescription& description);
    // Type 4: no transport, Open always fails.
    CHCLPConnection(const std::string& extraText, int comPort, int handshake, int baudRate, int parity,
                    int dataBits, int stopBits, const SHCLPDeviceDescription& description, int extraNumber);
    // Stops the timer and wipes the credentials. The owner closes the
    // connection and removes its listeners first.
    ~CHCLPConnection() override;

    bool Open() override;
    bool Close() override;
    bool SendMsg(CMsgBase* message) override;
    bool Send(const std::uint8_t* bytes, std::uint32_t length) override;

    // The present device and system numbers (32001 and 0 until the master
    // assigned a number).
    void GetDeviceAddress(std::uint16_t* device, std::uint16_t* system) const;
    // The account for the master's challenge. False (nothing stored) for a
    // text longer than kCredentialLimit. Without credentials the connection
    // answers no challenge.
    bool SetCredentials(const std::string& user, const std::string& password);
    void AddEventsListener(CHCLPConnectionEvents* listener);
    void RemoveEventsListener(CHCLPConnectionEvents* listener);
    void SetAckTracking(bool on) { m_timer.SetAckTracking(on); }
    bool SendDeviceInfo(const SHCLPDeviceDescription& description, bool awaitAck);

    void SetPingBeforeConnect(bool on) { m_pingBeforeConnect = on; }
    // Waits of Open (milliseconds) and whether Open waits at all.
    void SetDynamicAddressWait(unsigned long ms, bool wait) { m_dynamicWaitMs = ms; m_waitForDynamic = wait; }
    void SetOnlineWait(unsigned long ms, bool wait) { m_onlineWaitMs = ms; m_waitForOnline = wait; }
    std::time_t GetLastReceive() const { return m_lastReceive; }
    std::time_t GetLastPingRequest() const { return m_lastPingRequest; }
    bool IsEncryptionRequired() const { return m_encryptionRequired; }

    // The watch over the link; the owner sets its limits and flags.
    CHCLPConnectionTimer m_timer;

protected:
    std::unique_ptr<CProtocolBase> AllocProtocol() override;
    void RegisterDataHandlers(CProtocolBase* protocol) override;
    bool OnBeforeOpen(CTransportBase* transport, CProtocolBase* protocol) override;

    virtual void OnRequestDeviceInfo(CHCLPRequestDeviceInfoMsg* message);
    virtual void OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message);
    virtual void OnRequestPing(CHCLPRequestingPingMsg* message);
    virtual void OnBlinkResponse(CHCLPBlinkResponseMsg* message);
    virtual void OnNAK(CHCLPNakResponseMsg* message);
    virtual void OnAckReceived(CHCLPAckResponseMsg* message);
    virtual void OnDynamicDeviceAddressResponseMsg(CHCLPDynamicDeviceResponseMsg* message);
    virtual void OnAuthenticationChallenge(CHCLPAuthenticationChallengeMsg* message);
    virtual void OnAuthenticationResult(CHCLPAuthenticationResultMsg* message);
    virtual void OnAuthenticationChallengeJITC(CHCLPAuthenticationChallengeJITCMsg* message);

    // The time-stamp handler: every packet offered counts as received.
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;

    // The relay of the timer's events to the listeners.
    void OnOnline() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnBlinkTimeOut() override;
    void OnMsgAckTimeOut(std::uint16_t sequenceId) override;
    void OnAuthenticated() override;
    void OnAuthenticationFailed() override;
    void OnEncryptionNotSupported() override;
    void OnInsufficientRights() override;

    bool LockEventsCallbackList();
    void UnlockEventsCallbackList();
    bool LockSecurityData();
    void UnlockSecurityData();

private:
    class CHCLPConnectDataHandlerAdapter : public CHCLPConnectDataHandler {
    public:
        CHCLPConnection* m_connection = nullptr;
        void OnBlinkResponse(CHCLPBlinkResponseMsg* message) override;
        void OnRequestingPing(CHCLPRequestingPingMsg* message) override;
        void OnNakResponse(CHCLPNakResponseMsg* message) override;
        void OnAckResponse(CHCLPAckResponseMsg* message) override;
        void OnDynamicDeviceResponse(CHCLPDynamicDeviceResponseMsg* message) override;
    };
    class CHCLPConfigDataHandlerAdapter : public CHCLPConfigDataHandler {
    public:
        CHCLPConnection* m_connection = nullptr;
        void OnRequestDeviceInfo(CHCLPRequestDeviceInfoMsg* message) override;
        void OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message) override;
    };
    class CHCLPSecurityDataHandlerAdapter : public CHCLPSecurityDataHandler {
    public:
        CHCLPConnection* m_connection = nullptr;
        void OnAuthenticationChallenge(CHCLPAuthenticationChallengeMsg* message) override;
        void OnAuthenticationResult(CHCLPAuthenticationResultMsg* message) override;
        void OnAuthenticationChallengeJITC(CHCLPAuthenticationChallengeJITCMsg* message) override;
    };
    class CHCLPAutoAckDataHandler : public CDataHandlerBase {
    public:
        CHCLPConnection* m_connection = nullptr;
        void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void* context) override;
    };

    void Init(const SHCLPDeviceDescription& description);
    // 2 for TCP/IP links, 19 for serial ones, 0 for any other.
    int AddressType() const;
    bool FailOpen(bool timerStarted);
    // Answers a challenge with the MD5 or the SHA-256 digest of the exchange.
    void AnswerChallenge(const std::uint8_t challenge[4], bool sha256);
    template <class Call>
    void Relay(Call call, bool stopTimer);
    CHCLProtocol* Protocol() const;
    void WipeCredentials();

    SHCLPDeviceDescription m_description;
    std::atomic<std::uint16_t> m_device{kUnassignedDevice};
    std::atomic<std::uint16_t> m_port{0};
    std::atomic<std::uint16_t> m_system{0};
    Threading::CEvent m_onlineEvent;
    Threading::CEvent m_dynamicEvent;
    std::atomic<bool> m_eventsMade{false};
    unsigned long m_onlineWaitMs = 10000;
    std::atomic<bool> m_waitForOnline{true};
    unsigned long m_dynamicWaitMs = 10000;
    bool m_waitForDynamic = true;
    std::string m_host;
    int m_tcpPort = kDefaultTCPPort;
    bool m_pingBeforeConnect = true;
    int m_serial[6] = {0, 0, 15, 0, 3, 0};
    std::string m_extraText;
    int m_extraNumber = 0;
    std::atomic<std::time_t> m_lastPingRequest{0};
    std::atomic<std::time_t> m_lastReceive{0};
    std::atomic<std::uint16_t> m_pendingDeviceInfoId{0};
    std::vector<CHCLPConnectionEvents*> m_listeners;
    CHCLPConnectDataHandlerAdapter m_connectAdapter;
    CHCLPConfigDataHandlerAdapter m_configAdapter;
    CHCLPSecurityDataHandlerAdapter m_securityAdapter;
    CHCLPAutoAckDataHandler m_autoAck;
    std::mutex m_mutexMaking;
    Threading::CMutex m_eventsMutex;
    bool m_eventsMutexMade = false;
    Threading::CMutex m_securityMutex;
    bool m_securityMutexMade = false;
    // Zero-terminated; wiped with the connection.
    char m_user[kCredentialLimit + 1] = {};
    char m_password[kCredentialLimit + 1] = {};
    bool m_hasCredentials = false;
    std::uint8_t m_challenge[4] = {};
    std::atomic<bool> m_encryptionRequired{false};
};

}  // namespace CommLink
