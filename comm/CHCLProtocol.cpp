#include "comm/CHCLProtocol.h"

#include "comm/CMD5.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"
#include "platform/threading/CommLinkException.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

namespace CommLink {

namespace {

// Bytes before the length field can be read: protocol byte and length.
constexpr std::uint32_t kFramingHead = 4;

// Offsets of the secure wrapper.
constexpr std::size_t kWrapEnciphered = 7;
constexpr std::size_t kWrapPacketValue = 9;
constexpr std::size_t kWrapInner = 13;

inline bool IsPacketStart(std::uint8_t b)
{
    return b == SHCLPMessage::kPlainProtocol || b == SHCLPMessage::kSecureProtocol;
}

const std::uint8_t* FindPacketStart(const std::uint8_t* at, const std::uint8_t* end)
{
    while (at < end && !IsPacketStart(*at)) ++at;
    return at;
}

void TraceOversize()
{
    clTrace(" Found packet claiming to be larger than %d! Discarding as invalid!\n",
            static_cast<int>(CHCLProtocol::kPacketSizeLimit));
}

// The receive mutex for one scope, when it was obtained.
class CReceiveLock {
public:
    explicit CReceiveLock(CProtocolBase& protocol) : m_protocol(protocol), m_held(protocol.LockReceiveMutex()) {}
    ~CReceiveLock()
    {
        if (m_held) m_protocol.UnlockReceiveMutex();
    }
    CReceiveLock(const CReceiveLock&) = delete;
    CReceiveLock& operator=(const CReceiveLock&) = delete;
    bool Held() const { return m_held; }

private:
    CProtocolBase& m_protocol;
    bool m_held;
};

}  // namespace

CHCLProtocol::CHCLProtocol()
{
    // Between chunks the buffer holds one incomplete packet at most, so
    // receiving never allocates.
    m_buffer.reserve(kPacketSizeLimit);
    m_packet.reserve(kPacketSizeLimit);
}

CHCLProtocol::~CHCLProtocol() { Shutdown(); }

bool CHCLProtocol::VerifyChecksum(const std::uint8_t* packet)
{
    const std::uint32_t total = HCLPPacketSize(packet);
    return packet[total - 1] == HCLPByteSum(packet, total - 1);
}

void CHCLProtocol::OnReceivedData(const std::uint8_t* bytes, std::uint32_t length)
{
    m_transportClosed = false;
    CReceiveLock lock(*this);
    if (!lock.Held()) {
        clTrace("CHCLProtocol::OnReceivedData-Protocol Mutex Lock TimeOut! Possible Deadlock!");
        return;
    }
    // Bytes of a link that has closed meanwhile.
    if (m_dropBuffer.exchange(false)) m_buffer.clear();
    if (!bytes) length = 0;
    const std::uint8_t* in = bytes;
    const std::uint8_t* const end = bytes + length;
    try {
        while (!m_transportClosed) {
            if (!m_buffer.empty()) {
                // The buffer is the front of the stream: complete its packet
                // from the chunk.
                auto fill = [&](std::uint32_t wanted) {
                    const auto take = static_cast<std::uint32_t>(
                        std::min<std::size_t>(wanted - m_buffer.size(), static_cast<std::size_t>(end - in)));
                    m_buffer.insert(m_buffer.end(), in, in + take);
                    in += take;
                };
                if (m_buffer.size() < kFramingHead) {
                    fill(kFramingHead);
                    if (m_buffer.size() < kFramingHead) break;
                }
                const std::uint32_t total = HCLPPacketSize(m_buffer.data());
                if (total >= kPacketSizeLimit) {
                    TraceOversize();
                    m_buffer.erase(m_buffer.begin());
                    SyncBuffer();
                    continue;
                }
                if (m_buffer.size() < total) {
                    fill(total);
                    if (m_buffer.size() < total) {
                        TraceIncomplete(static_cast<std::uint32_t>(m_buffer.size()), length);
                        break;
                    }
                }
                // Off the buffer before it is dispatched.
                if (m_buffer.size() == total) {
                    m_packet.swap(m_buffer);
                    m_buffer.clear();
                } else {
                    m_packet.assign(m_buffer.begin(), m_buffer.begin() + total);
                    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + total);
                    SyncBuffer();
                }
                HandlePacket(m_packet.data(), total);
                continue;
            }
            in = FindPacketStart(in, end);
            const auto left = static_cast<std::uint32_t>(end - in);
            if (left == 0) break;
            if (left < kFramingHead) {
                m_buffer.assign(in, end);
                break;
            }
            const std::uint32_t total = HCLPPacketSize(in);
            if (total >= kPacketSizeLimit) {
                TraceOversize();
                ++in;
                continue;
            }
            if (left < total) {
                m_buffer.assign(in, end);
                TraceIncomplete(left, length);
                break;
            }
            // Off the stream before it is dispatched.
            const std::uint8_t* packet = in;
            in += total;
            HandleReadOnlyPacket(packet, total);
        }
    } catch (const std::bad_alloc&) {
        clTrace("Caught memory exception in HCLProtocol::OnReceivedData!\n");
        NotifyErrorHandlers(kErrorMemory, kCodeMemory, "");
    }
    if (m_transportClosed) {
        m_buffer.clear();
        m_dropBuffer = false;
    }
}

void CHCLProtocol::SyncBuffer()
{
    const auto start = std::find_if(m_buffer.begin(), m_buffer.end(), IsPacketStart);
    m_buffer.erase(m_buffer.begin(), start);
}

void CHCLProtocol::TraceIncomplete(std::uint32_t buffered, std::uint32_t chunkLength)
{
    if (!clIsTraceOn()) return;
    const unsigned messageId =
        buffered > SHCLPMessage::kHeaderSize ? ReadBE16(m_buffer.data() + SHCLPMessage::kMessageId) : 0;
    clTrace(" CHCLProtocol::OnReceivedData()-Not a complete message: size=%4ld dwLength=%4ld MsgID=0x%04x\n",
            static_cast<long>(buffered), static_cast<long>(chunkLength), messageId);
}

void CHCLProtocol::HandleReadOnlyPacket(const std::uint8_t* packet, std::uint32_t total)
{
    if (packet[SHCLPMessage::kProtocol] == SHCLPMessage::kPlainProtocol) {
        if (total >= SHCLPMessage::kMinimumSize && VerifyChecksum(packet)) {
            DispatchGuarded(packet, total);
        } else {
            RejectPacket();
        }
        return;
    }
    // A wrapper is opened in place: in a copy of its own.
    m_packet.assign(packet, packet + total);
    HandlePacket(m_packet.data(), total);
}

void CHCLProtocol::HandlePacket(std::uint8_t* packet, std::uint32_t total)
{
    if (packet[SHCLPMessage::kProtocol] == SHCLPMessage::kPlainProtocol) {
        HandleReadOnlyPacket(packet, total);
        return;
    }
    // Its own sum is not tested; the inner packet's is.
    if (total < kWrapperOverhead) {
        RejectPacket();
        return;
    }
    const std::uint32_t innerRoom = total - kWrapperOverhead;
    std::uint8_t* inner = packet + kWrapInner;
    if (packet[kWrapEnciphered] == 1) {
        if (const std::shared_ptr<CARC4> cipher = Cipher()) {
            cipher->Crypt(inner, innerRoom, packet + kWrapPacketValue);
        } else {
            NotifyErrorHandlers(kErrorNoKey, kCodeNoKey, "Username/Password required to decrypt packet");
        }
    } else {
        clTrace("\n *** Processing secure packet without encryption ***\n");
    }
    // The inner packet is whole: a plain packet that fits the wrapper.
    if (innerRoom >= SHCLPMessage::kMinimumSize && inner[SHCLPMessage::kProtocol] == SHCLPMessage::kPlainProtocol) {
        const std::uint32_t innerTotal = HCLPPacketSize(inner);
        if (innerTotal >= SHCLPMessage::kMinimumSize && innerTotal <= innerRoom && VerifyChecksum(inner)) {
            DispatchGuarded(inner, innerTotal);
            return;
        }
    }
    RejectPacket();
}

void CHCLProtocol::RejectPacket()
{
    clTrace("CHCLProtocol::OnReceivedData()-Recvd invalid HCLP message\n");
    NotifyErrorHandlers(kErrorInvalidPacket, kCodeInvalidPacket, "");
}

void CHCLProtocol::DispatchGuarded(const std::uint8_t* packet, std::uint32_t size)
{
    try {
        DispatchHCLPMessage(packet, size);
    } catch (const std::bad_alloc&) {
        // The packet is off the buffer already; the stream goes on.
        clTrace("Caught memory exception in HCLProtocol::OnReceivedData!\n");
        NotifyErrorHandlers(kErrorMemory, kCodeMemory, "");
    }
}

void CHCLProtocol::DispatchHCLPMessage(const std::uint8_t* packet, std::uint32_t size)
{
    const int count = GetDataHandlerCount();
    for (int i = 0; i < count; ++i) {
        if (CDataHandlerBase* handler = GetDataHandler(i)) {
            try {
                handler->OnHandleData(packet, size, nullptr);
            } catch (const CommLinkException& e) {
                clTrace("%s", e.GetMessage().c_str());
            }
        }
        if (m_transportClosed) {
            clTrace("CHCLProtocol::DispatchHCLPMessage()-Transport Closed - bailing out...\n");
            return;
        }
    }
}

void CHCLProtocol::OnTransportError(std::int32_t code)
{
    if (code != 0) NotifyErrorHandlers(kErrorTransport, code, "CHCLProtocol-Transport Error has occurred\n");
    m_transportClosed = true;
    m_dropBuffer = true;
    // Idle (or called from a handler of this thread's dispatch): drop the
    // bytes now; else the running receive drops them when it stops.
    if (TryLockReceiveMutex()) {
        if (m_dropBuffer.exchange(false)) m_buffer.clear();
        UnlockReceiveMutex();
    }
}

void CHCLProtocol::ClearReceiveBuffer()
{
    m_dropBuffer = true;
    CReceiveLock lock(*this);
    if (lock.Held() && m_dropBuffer.exchange(false)) m_buffer.clear();
}

std::uint32_t CHCLProtocol::GetBufferedByteCount()
{
    CReceiveLock lock(*this);
    if (!lock.Held()) return 0;
    if (m_dropBuffer.exchange(false)) m_buffer.clear();
    return static_cast<std::uint32_t>(m_buffer.size());
}

std::shared_ptr<CARC4> CHCLProtocol::Cipher() const
{
    std::lock_guard<std::mutex> lock(m_cipherLock);
    return m_cipher;
}

bool CHCLProtocol::HasEncryptionKey() const { return Cipher() != nullptr; }

int CHCLProtocol::SetEncryptionKey(const char* user, const char* password, const std::uint8_t challenge[4])
{
    if (!user || !password || !challenge) return 0;
    CReceiveLock lock(*this);
    if (!lock.Held()) return 1;
    std::uint8_t key[CMD5::kDigestSize];
    CMD5 md5;
    bool keyed = md5.Init() && md5.Update(challenge, 4) && md5.Update(user, std::strlen(user)) &&
                 md5.Update(password, std::strlen(password)) && md5.Final(key);
    if (keyed) {
        try {
            auto cipher = std::make_shared<CARC4>(key, sizeof key);
            std::lock_guard<std::mutex> cipherLock(m_cipherLock);
            m_cipher = std::move(cipher);
        } catch (const std::bad_alloc&) {
            keyed = false;
        }
    }
    explicit_bzero(key, sizeof key);
    if (!keyed) clTrace("CHCLProtocol::SetEncryptionKey()-Failed to make the session key!\n");
    return keyed ? 1 : 0;
}

int CHCLProtocol::DecryptPacket(std::uint8_t* bytes, std::uint32_t length, const std::uint8_t value[4])
{
    const std::shared_ptr<CARC4> cipher = Cipher();
    if (!cipher) return 0;
    cipher->Crypt(bytes, length, value);
    return 1;
}

int CHCLProtocol::Shutdown()
{
    clTrace("CHCLProtocol::Shutdown()\n");
    std::shared_ptr<CARC4> old;
    {
        std::lock_guard<std::mutex> lock(m_cipherLock);
        old = std::move(m_cipher);
    }
    return 1;
}

}  // namespace CommLink
