/*
 * Serves a client over a real loopback TCP socket or a pseudo terminal, playing the controller
 * with virtual panels behind it. One thread does the work: Run accepts a connection or takes the
 * serial line, Serve cuts the bytes read into packets through CHCLProtocol, and Answer builds the
 * replies, which go out together after each read. Other threads reach in through m_mutex, which
 * guards the panels and their shown information, and through Drop, which shuts the client's
 * socket. The wake pipe and m_stop end the thread.
 */
#include "CLoopbackMaster.h"

#include "comm/CDataHandlerBase.h"
#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPDynamicDeviceResponseMsg.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/CHCLPReqDevicesOnlineEOTMsg.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"
#include "comm/CHCLPRequestDynamicDeviceMsg.h"
#include "comm/CHCLProtocol.h"
#include "comm/SHCLPMessage.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace CommLink;

namespace {

constexpr std::uint16_t kClientDevice = 10001;
constexpr std::uint16_t kSystem = 1;

Bytes PacketOf(const CHCLPMsgBase& message)
{
    return Bytes(message.GetPacket(), message.GetPacket() + message.GetPacketLength());
}

// Hands every packet the protocol cuts out to the master.
class CCollector : public CDataHandlerBase {
public:
    std::vector<Bytes> packets;
    void OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*) override
    {
        packets.emplace_back(packet, packet + length);
    }
};

bool WriteAll(int fd, const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // send works on sockets alone; on the pseudo terminal it fails with ENOTSOCK and write
        // takes over.
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EAGAIN) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (n <= 0) return false;
        // A write may take part of the bytes: after 300 of 1000, the next round sends the
        // remaining 700.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CLoopbackMaster::CLoopbackMaster(bool serial) : m_serial(serial)
{
    if (m_serial) {
        m_pty = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_pty >= 0 && ::grantpt(m_pty) == 0 && ::unlockpt(m_pty) == 0) m_serialPath = ::ptsname(m_pty);
        termios raw{};
        // Raw mode turns off echo, line editing and byte translation, which would alter binary
        // packets.
        if (::tcgetattr(m_pty, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(m_pty, TCSANOW, &raw);
        }
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 4);
    socklen_t size = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    ::pipe(m_wake);
    m_thread = std::thread([this] { Run(); });
}

CLoopbackMaster::~CLoopbackMaster()
{
    m_stop = true;
    // This byte is not read back, so the pipe stays readable and wakes the poll in Serve as well
    // as the one in Run.
    const char byte = 1;
    (void)!::write(m_wake[1], &byte, 1);
    // A client's socket is read blocking: shutting it ends the read.
    Drop();
    m_thread.join();
    ::close(m_listen);
    if (m_pty >= 0) ::close(m_pty);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void CLoopbackMaster::AddPanel(CVirtualPanel* panel)
{
    std::lock_guard guard(m_mutex);
    m_panels.push_back(panel);
    panel->SetCloseHandler([this] { Drop(); });
}

void CLoopbackMaster::Drop()
{
    const int fd = m_client.load();
    // Shut down, not closed: the thread may still be reading, and Run closes the descriptor
    // itself. No lock is taken, so a panel may trigger this from Handle while Answer holds
    // m_mutex.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void CLoopbackMaster::Run()
{
    // In serial mode this loop lasts until the stop or returns, so the listening socket is open
    // but its accept loop is not entered.
    while (m_serial && !m_stop) {
        // The line stays; a program that closed its end may open it again.
        if (m_pty < 0) return;
        Serve(m_pty);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (!m_stop) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, 500) <= 0) continue;
        if (fds[1].revents) break;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++m_connections;
        // Stored before m_stop is tested, while the destructor sets m_stop before it calls Drop:
        // either this thread sees the stop or Drop sees the socket, so the blocking read cannot
        // hold up the join.
        m_client = fd;
        if (!m_stop) Serve(fd);
        m_client = -1;
        ::close(fd);
    }
}

void CLoopbackMaster::Serve(int fd)
{
    // A new protocol for each connection: half a packet left by a dropped client does not run into
    // the next one's data.
    CHCLProtocol protocol;
    CCollector collector;
    protocol.AddDataHandler(&collector);
    std::uint8_t buffer[65536];
    while (!m_stop) {
        ssize_t n;
        if (m_serial) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, 500) <= 0) continue;
            if (fds[1].revents) return;
            if (fds[0].revents & (POLLHUP | POLLERR)) return;
            n = ::read(fd, buffer, sizeof buffer);
        } else {
            // Blocking, like a plain socket peer: Drop and the destructor
            // shut the socket to end it.
            n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
        }
        if (n <= 0) return;
        protocol.OnReceivedData(buffer, static_cast<std::uint32_t>(n));
        std::vector<Bytes> packets = std::move(collector.packets);
        collector.packets.clear();
        // The answers to the packets of one read go out in one write, like a
        // controller that answers what it has read before it reads again.
        Bytes batch;
        for (const Bytes& packet : packets) {
            const std::vector<Bytes> answers = Answer(packet.data(), static_cast<std::uint32_t>(packet.size()));
            // The delay is added once per packet answered.
            const long long delay = m_delayUs;
            // With a delay of 2000 and three answered packets in one read, the batch leaves after
            // at least 6 ms.
            if (delay > 0 && !answers.empty()) std::this_thread::sleep_for(std::chrono::microseconds(delay));
            for (const Bytes& answer : answers) batch.insert(batch.end(), answer.begin(), answer.end());
        }
        if (!batch.empty() && !WriteAll(fd, batch)) return;
    }
}

std::vector<Bytes> CLoopbackMaster::Answer(const std::uint8_t* packet, std::uint32_t length)
{
    std::vector<Bytes> out;
    const std::uint16_t id = ReadBE16(packet + SHCLPMessage::kMessageId);
    const std::uint16_t flags = ReadBE16(packet + SHCLPMessage::kFlags);
    // File transfer packets are answered by the addressed panel alone; the master adds no
    // acknowledgement, and an unknown device gets silence.
    if (id == CHCLPFileTransferMsg::kMessageId) {
        const std::uint16_t device = ReadBE16(packet + SHCLPMessage::kDestDevice);
        std::lock_guard guard(m_mutex);
        for (CVirtualPanel* panel : m_panels)
            if (panel->Device() == device) return panel->Handle(packet, length);
        return out;
    }
    // An acknowledgement is not acknowledged in turn, whatever its flags say.
    if (id == CHCLPAckResponseMsg::kMessageId) return out;
    if (flags & SHCLPMessage::kFlagAckRequired) {
        CHCLPAckResponseMsg ack(0, 1, kSystem, ReadBE16(packet + SHCLPMessage::kSequenceId));
        out.push_back(PacketOf(ack));
    }
    if (id == CHCLPRequestDynamicDeviceMsg::kMessageId) {
        CHCLPDynamicDeviceResponseMsg answer(kClientDevice, kSystem);
        out.push_back(PacketOf(answer));
    } else if (id == CHCLPReqDevicesOnlineMsg::kMessageId) {
        std::lock_guard guard(m_mutex);
        for (CVirtualPanel* panel : m_panels) {
            // Panels without SetDeviceInfo show the defaults of SInfo; count and at leave the map
            // unchanged, where operator[] would add an entry.
            const SInfo shown = m_info.count(panel) ? m_info.at(panel) : SInfo();
            CHCLPDeviceInfoResponseMsg info(panel->Device(), 1, panel->System(), 1, shown.deviceId, 0, shown.version,
                                            "Panel " + std::to_string(panel->Device()), "ORV Corp.",
                                            3, 0, 0, 0, "", 0, 0, kClientDevice, 0, kSystem);
            out.push_back(PacketOf(info));
        }
        CHCLPReqDevicesOnlineEOTMsg end(kClientDevice, 0, kSystem);
        out.push_back(PacketOf(end));
    }
    return out;
}

void CLoopbackMaster::SetDeviceInfo(CVirtualPanel* panel, std::uint16_t deviceId, const std::string& version)
{
    std::lock_guard guard(m_mutex);
    // A second call for the same panel replaces the first, and the next device list shows it.
    m_info[panel] = SInfo{deviceId, version};
}
