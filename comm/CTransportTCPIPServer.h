// The TCP server transport: adapter 0 listens for one client, adapter 1
// carries the accepted connection. The link is up while adapter 1's reader
// runs.
#pragma once

#include "comm/CTransportBase.h"
#include "comm/clSocketEx.h"
#include "platform/threading/CMutex.h"

#include <memory>
#include <string>

namespace CommLink {

class CTransportTCPIPServer : public CTransportBase {
public:
    static constexpr unsigned long kLockWait = 12000;
    // Within the 16-bit length of one read, and a whole number of steps.
    static constexpr std::uint32_t kReceiveCap = 60 * 1024;

    CTransportTCPIPServer();
    ~CTransportTCPIPServer() override;

    int SetListenPort(unsigned port);
    int SendMsg(CMsgBase* message) override;
    int Send(const std::uint8_t* bytes, std::uint32_t length) override;
    int Open() override;
    int Close() override;
    bool IsLinkUp() override { return IsConnected(); }

    virtual bool IsConnected();
    virtual void OnReceive(int index, int count);
    virtual void OnClose(int index, int reason);
    virtual int OnAccept(int index, int count);

    int GetSocketError();
    const std::string& GetPeerAddress() const { return m_peerAddress; }
    // The port adapter 0 listens on (the one the system chose for port 0).
    unsigned GetListeningPort() const { return m_adapters[0]->GetLocalPort(); }

    class CHCLPSocketAdapter : public clSocketEx {
    public:
        CHCLPSocketAdapter(CTransportTCPIPServer* owner, int index) : clSocketEx(0), m_owner(owner), m_index(index) {}
        ~CHCLPSocketAdapter() override;
        void OnReceive(int count) override;
        void OnClose(int reason) override;
        void OnAccept(int count) override;
        void Forget() { m_owner = nullptr; }

    private:
        CTransportTCPIPServer* m_owner;
        int m_index;
    };

private:
    bool MakeMutexes();

    Threading::CMutex m_rcvMutex;
    Threading::CMutex m_sndMutex;
    bool m_rcvMade = false;
    bool m_sndMade = false;
    std::string m_peerAddress;
    unsigned m_listenPort = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint32_t m_capacity = 0;
    std::unique_ptr<CHCLPSocketAdapter> m_adapters[2];
};

}  // namespace CommLink
