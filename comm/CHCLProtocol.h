// The controller-protocol framing. A transport hands every chunk it
// receives to OnReceivedData; the object cuts complete packets out of the
// stream, drops garbage before a packet start (2, or 4 for a secure
// wrapper) and packets that claim 2048 bytes or more, tests the checksum,
// opens secure wrappers with the session cipher, and offers every good
// packet to the data handlers in registration order. Failures reach the
// error handlers as (kind, code, text).
//
// Secure wrapper (protocol byte 4), around an inner packet of m bytes:
//   0 4, 1 length m + 10 (16-bit), 3 sender's system, 5 sender's device
//   (16-bit), 7 1 = enciphered, 8 4, 9 the per-packet value (4 bytes),
//   13 the inner packet, 13 + m the sum of bytes 0 to 12 + m.
//
// Every packet is taken off the receive buffer before it is dispatched, and
// the buffer is emptied when the transport reports an error or a close and
// when a new link starts (ClearReceiveBuffer): no packet is dispatched
// twice, nor a packet of an old link on a new one. Between chunks the
// buffer holds at most one incomplete packet.
#pragma once

#include "comm/CARC4.h"
#include "comm/CProtocolBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace CommLink {

class CHCLProtocol : public CProtocolBase {
public:
    // A packet whose length field gives this total or more is no packet.
    static constexpr std::uint32_t kPacketSizeLimit = 2048;
    // The wrapper around an inner packet adds this many bytes.
    static constexpr std::uint32_t kWrapperOverhead = 14;

    CHCLProtocol();
    // Shuts down, then frees the receive buffer.
    ~CHCLProtocol() override;

    void OnReceivedData(const std::uint8_t* bytes, std::uint32_t length) override;
    // A code other than 0 reaches the error handlers as kind 2. In every case
    // the transport counts as closed: a receive loop and a dispatch stop after
    // the current handler, and the buffered bytes are dropped.
    void OnTransportError(std::int32_t code) override;

    // Offers one packet to every data handler, in order; stops after a
    // handler when the transport closed meanwhile.
    void DispatchHCLPMessage(const std::uint8_t* packet, std::uint32_t size);

    // Under the receive mutex, keys a new session cipher with the MD5 digest
    // of the 4 challenge bytes (as received), the user and the password. 0
    // when user or password is missing or no digest could be made (the
    // cipher stays), else 1; also 1 when the receive mutex was not obtained
    // (the cipher stays as it was).
    int SetEncryptionKey(const char* user, const char* password, const std::uint8_t challenge[4]);
    // Runs the session cipher over the bytes in place with the 4-byte
    // per-packet value; 0 (bytes untouched) without a session cipher.
    // Enciphers an outgoing wrapper's inner packet as well.
    int DecryptPacket(std::uint8_t* bytes, std::uint32_t length, const std::uint8_t value[4]);
    bool HasEncryptionKey() const;
    // Deletes the session cipher; 0 only when that failed.
    int Shutdown();

    // Drops the buffered bytes: the protocol is used on a new link.
    void ClearReceiveBuffer();
    std::uint32_t GetBufferedByteCount();

    // True when the last byte of the packet (at its length field + 3) is the
    // sum of all bytes before it. The caller has the whole packet.
    static bool VerifyChecksum(const std::uint8_t* packet);

private:
    // Judges, opens and dispatches one framed packet of total bytes. A
    // wrapper is opened in place, so it must be in the object's own buffer.
    void HandlePacket(std::uint8_t* packet, std::uint32_t total);
    void HandleReadOnlyPacket(const std::uint8_t* packet, std::uint32_t total);
    void DispatchGuarded(const std::uint8_t* packet, std::uint32_t size);
    void RejectPacket();
    // Drops bytes from the buffer's front until a packet start.
    void SyncBuffer();
    void TraceIncomplete(std::uint32_t buffered, std::uint32_t chunkLength);
    std::shared_ptr<CARC4> Cipher() const;

    std::vector<std::uint8_t> m_buffer;  // bytes not yet consumed
    std::vector<std::uint8_t> m_packet;  // the packet being handled
    std::atomic<bool> m_transportClosed{false};
    std::atomic<bool> m_dropBuffer{false};
    mutable std::mutex m_cipherLock;
    std::shared_ptr<CARC4> m_cipher;
};

}  // namespace CommLink
