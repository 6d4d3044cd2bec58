/*
 * Runs the device's end of a link to a master over TCP or serial. Open starts the transport, asks
 * for a device number and can wait for the answer and for the online state. Received packets reach
 * this object through small adapters, which update the address, the pending ACKs and the
 * encryption state that the send path reads. The timer reports link events to this object, which
 * relays them to its listeners. Two lazily made mutexes guard the listener list and the account
 * data.
 */
#include "comm/CHCLPConnection.h"

#include "comm/CBase64.h"
#include "comm/CHCLPAckResponseMsg.h"
#include "comm/CHCLPAuthenticationResponseJITCMsg.h"
#include "comm/CHCLPAuthenticationResponseMsg.h"
#include "comm/CHCLPPingResponseMsg.h"
#include "comm/CHCLPRequestDynamicDeviceMsg.h"
#include "comm/CHCLProtocol.h"
#include "comm/CMD5.h"
#include "comm/CSHA256.h"
#include "comm/CTransportSerial.h"
#include "comm/CTransportTCPIP.h"
#include "comm/clTrace.h"
#include "platform/threading/CClock.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace CommLink {

namespace {

// Used for both the listener list and the security data. A caller that cannot get the lock in this
// time gives up its operation instead of blocking for good.
constexpr unsigned long kListLockWait = 4000;

// strncpy writes no terminator when the source fills the count, so the last byte is set by hand. A
// text of kTextSize bytes or more is cut to kTextSize - 1. The source must not be null.
void CopyText(char* target, const char* source)
{
    std::strncpy(target, source, SHCLPDeviceDescription::kTextSize - 1);
    target[SHCLPDeviceDescription::kTextSize - 1] = 0;
}

}  // namespace

// ---- adapters -------------------------------------------------------------

void CHCLPConnection::CHCLPConnectDataHandlerAdapter::OnBlinkResponse(CHCLPBlinkResponseMsg* message)
{
    // The adapters pass the message straight on and keep nothing, since it lives only for the
    // call. The null test covers an adapter that RegisterDataHandlers has not yet tied to its
    // connection.
    if (m_connection) m_connection->OnBlinkResponse(message);
}
void CHCLPConnection::CHCLPConnectDataHandlerAdapter::OnRequestingPing(CHCLPRequestingPingMsg* message)
{
    if (m_connection) m_connection->OnRequestPing(message);
}
void CHCLPConnection::CHCLPConnectDataHandlerAdapter::OnNakResponse(CHCLPNakResponseMsg* message)
{
    if (m_connection) m_connection->OnNAK(message);
}
void CHCLPConnection::CHCLPConnectDataHandlerAdapter::OnAckResponse(CHCLPAckResponseMsg* message)
{
    if (m_connection) m_connection->OnAckReceived(message);
}
void CHCLPConnection::CHCLPConnectDataHandlerAdapter::OnDynamicDeviceResponse(CHCLPDynamicDeviceResponseMsg* message)
{
    if (m_connection) m_connection->OnDynamicDeviceAddressResponseMsg(message);
}
void CHCLPConnection::CHCLPConfigDataHandlerAdapter::OnRequestDeviceInfo(CHCLPRequestDeviceInfoMsg* message)
{
    if (m_connection) m_connection->OnRequestDeviceInfo(message);
}
void CHCLPConnection::CHCLPConfigDataHandlerAdapter::OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message)
{
    if (m_connection) m_connection->OnDeviceInfo(message);
}
void CHCLPConnection::CHCLPSecurityDataHandlerAdapter::OnAuthenticationChallenge(
    CHCLPAuthenticationChallengeMsg* message)
{
    if (m_connection) m_connection->OnAuthenticationChallenge(message);
}
void CHCLPConnection::CHCLPSecurityDataHandlerAdapter::OnAuthenticationResult(CHCLPAuthenticationResultMsg* message)
{
    if (m_connection) m_connection->OnAuthenticationResult(message);
}
void CHCLPConnection::CHCLPSecurityDataHandlerAdapter::OnAuthenticationChallengeJITC(
    CHCLPAuthenticationChallengeJITCMsg* message)
{
    if (m_connection) m_connection->OnAuthenticationChallengeJITC(message);
}

void CHCLPConnection::CHCLPAutoAckDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    // The flags and sequence number are read straight from the raw bytes below, so a packet
    // shorter than the header must stop here.
    if (!m_connection || !packet || length < SHCLPMessage::kMinimumSize) return;
    if (!(ReadBE16(packet + SHCLPMessage::kFlags) & SHCLPMessage::kFlagAckRequired)) return;
    try {
        // The ACK carries the acknowledged packet's number as it stood in
        // that packet: read in network order here, written back in network
        // order by the message.
        const std::uint16_t sequenceId = ReadBE16(packet + SHCLPMessage::kSequenceId);
        // The address is the one held at this moment, so an ACK sent after a new device number has
        // arrived carries that number. SendMsg also wraps the ACK when encryption is required.
        CHCLPAckResponseMsg ack(m_connection->m_device, m_connection->m_port, m_connection->m_system, sequenceId);
        m_connection->SendMsg(&ack);
    } catch (const CommLinkException& e) {
        clTrace("CHCLPConnection handled exception: %s\n", e.what());
    }
}

// ---- construction ---------------------------------------------------------

CHCLPConnection::CHCLPConnection(const std::string& host, int tcpPort, const SHCLPDeviceDescription& description)
    : CConnectionBase(CTransportBase::kTypeTCPIP)
{
    Init(description);
    m_host = host;
    m_tcpPort = tcpPort;
}

CHCLPConnection::CHCLPConnection(int comPort, int handshake, int baudRate, int parity, int dataBits, int stopBits,
                                 const SHCLPDeviceDescription& description)
    : CConnectionBase(CTransportBase::kTypeSerial)
{
    Init(description);
    // The order of this array is a contract with OnBeforeOpen, which passes m_serial[0] to
    // m_serial[5] to the transport by position.
    const int settings[6] = {comPort, handshake, baudRate, parity, dataBits, stopBits};
    std::copy(settings, settings + 6, m_serial);
}

CHCLPConnection::CHCLPConnection(const std::string& extraText, int comPort, int handshake, int baudRate, int parity,
                                 int dataBits, int stopBits, const SHCLPDeviceDescription& description,
                                 int extraNumber)
    : CConnectionBase(4)
{
    Init(description);
    const int settings[6] = {comPort, handshake, baudRate, parity, dataBits, stopBits};
    std::copy(settings, settings + 6, m_serial);
    m_extraText = extraText;
    m_extraNumber = extraNumber;
}

// Copies the texts into this object's own buffers, so the caller's description may go away
// afterwards. The copy is what later device info and ping answers are made from.
void CHCLPConnection::Init(const SHCLPDeviceDescription& description)
{
    CopyText(m_description.version, description.version);
    CopyText(m_description.deviceName, description.deviceName);
    CopyText(m_description.manufacturer, description.manufacturer);
    m_description.MfgID = description.MfgID;
    m_description.DeviceID = description.DeviceID;
    m_description.FirmwareID = description.FirmwareID;
}

CHCLPConnection::~CHCLPConnection()
{
    // Open gave the timer a pointer to this object as its listener, so the timer is stopped before
    // anything it could call into is taken down.
    m_timer.Stop();
    // The reader reaches this object's handlers: it must be gone before they are.
    ReleaseTransport();
    WipeCredentials();
}

// OPENSSL_cleanse is used because a plain memset of memory that is not read again may be optimized
// away. Clearing the flag as well makes AnswerChallenge refuse until a new account is set.
void CHCLPConnection::WipeCredentials()
{
    OPENSSL_cleanse(m_user, sizeof m_user);
    OPENSSL_cleanse(m_password, sizeof m_password);
    OPENSSL_cleanse(m_challenge, sizeof m_challenge);
    m_hasCredentials = false;
}

// The unchecked cast relies on AllocProtocol making a CHCLProtocol. The result is null while there
// is no protocol, so callers test it.
CHCLProtocol* CHCLPConnection::Protocol() const { return static_cast<CHCLProtocol*>(GetProtocol()); }

// Turns an allocation failure into a null result, so the exception does not reach the caller.
std::unique_ptr<CProtocolBase> CHCLPConnection::AllocProtocol()
{
    try {
        return std::make_unique<CHCLProtocol>();
    } catch (const std::bad_alloc&) {
        clTrace("Caught alloc exception in AllocProtocol\n");
        return nullptr;
    }
}

void CHCLPConnection::RegisterDataHandlers(CProtocolBase* protocol)
{
    // The back pointers are set before the handlers are added, because an adapter without one
    // silently drops its messages.
    m_connectAdapter.m_connection = this;
    m_configAdapter.m_connection = this;
    m_securityAdapter.m_connection = this;
    m_autoAck.m_connection = this;
    // The connection registers itself too, so that its own OnHandleData can note the time of
    // received data.
    protocol->AddDataHandler(static_cast<CDataHandlerBase*>(this));
    protocol->AddDataHandler(&m_autoAck);
    protocol->AddDataHandler(&m_connectAdapter);
    protocol->AddDataHandler(&m_configAdapter);
    protocol->AddDataHandler(&m_securityAdapter);
}

bool CHCLPConnection::OnBeforeOpen(CTransportBase* transport, CProtocolBase*)
{
    // Gives the transport its address or line settings before it opens. A transport of another
    // class than the type code promises is refused, as is a type code without a case here.
    switch (GetTransportTypeCode()) {
    case CTransportBase::kTypeTCPIP: {
        auto* tcp = dynamic_cast<CTransportTCPIP*>(transport);
        if (!tcp) return false;
        tcp->SetHostAddress(m_host, static_cast<unsigned>(m_tcpPort));
        tcp->SetPingBeforeConnect(m_pingBeforeConnect);
        return true;
    }
    case CTransportBase::kTypeSerial: {
        auto* serial = dynamic_cast<CTransportSerial*>(transport);
        if (!serial) return false;
        return serial->SetSerialSettings(m_serial[0], m_serial[1], m_serial[2], m_serial[3], m_serial[4],
                                         m_serial[5]) != 0;
    }
    default: return false;
    }
}

int CHCLPConnection::AddressType() const
{
    // Maps the transport type code to the address type byte sent in the messages: codes 1, 5 and 6
    // give 2, codes 2 and 3 give 19. Zero means the transport has none; Open and SendDeviceInfo
    // then fail.
    switch (GetTransportTypeCode()) {
    case 1:
    case 5:
    case 6: return 2;
    case 2:
    case 3: return 19;
    default: return 0;
    }
}

// ---- open and close ------------------------------------------------------

bool CHCLPConnection::Open()
{
    // A new link starts in plain form: the challenge and the encryption state belong to the
    // previous session, and the request below would otherwise go out wrapped under its key.
    std::memset(m_challenge, 0, sizeof m_challenge);
    m_encryptionRequired = false;
    // Bytes of an earlier link must not join the new one.
    if (Protocol()) Protocol()->ClearReceiveBuffer();
    if (!CConnectionBase::Open() || !GetTransport()) return false;

    // Also decides whether the timer runs. With no listener registered by now, or with the list
    // lock not obtained, the link opens without the timer, so listeners belong in the list before
    // Open is called.
    bool listeners = false;
    if (LockEventsCallbackList()) {
        listeners = !m_listeners.empty();
        UnlockEventsCallbackList();
    }
    if (listeners) {
        m_timer.SetConnection(this);
        m_timer.SetListener(static_cast<CHCLPConnectionEvents*>(this));
        if (GetTransportTypeCode() == 2 || GetTransportTypeCode() == 3) m_timer.SetBlinkLimit(30.0);
        // A timer that did not start needs no stopping, hence false; the later failures pass
        // listeners, which from here on means the timer is running.
        if (!m_timer.Start(1000)) return FailOpen(false);
        m_timer.SetDeviceAccepted(false);
    }
    const int addressType = AddressType();
    if (addressType == 0) return FailOpen(listeners);
    if (!m_eventsMade) {
        m_eventsMade = m_dynamicEvent.Create(nullptr, true, false, nullptr) &&
                       m_onlineEvent.Create(nullptr, true, false, nullptr);
        if (!m_eventsMade) return FailOpen(listeners);
    }
    // Must come before the request is sent. The answer arrives through the reader and may set an
    // event at once; a reset after sending could erase that signal and leave the wait to run out.
    m_dynamicEvent.Reset();
    m_onlineEvent.Reset();
    try {
        // The link has no device number yet, so the request goes out under kUnassignedDevice. The
        // answer comes back through OnDynamicDeviceAddressResponseMsg.
        CHCLPRequestDynamicDeviceMsg request(kUnassignedDevice, 0, 0, kUnassignedDevice,
                                             static_cast<std::uint8_t>(addressType));
        if (!SendMsg(&request)) return FailOpen(listeners);
    } catch (const CommLinkException& e) {
        clTrace("%s\n", e.what());
        return FailOpen(listeners);
    }
    // Both events are set by message handlers, so the thread that delivers packets must stay free
    // while this one waits. The online event follows a ping request or the ACK of the device info,
    // whichever comes first.
    if (m_waitForDynamic && !m_dynamicEvent.Wait(m_dynamicWaitMs)) return FailOpen(listeners);
    if (m_waitForOnline && !m_onlineEvent.Wait(m_onlineWaitMs)) return FailOpen(listeners);
    // The qualified call runs the base's version and not the override above, and it is reached
    // only once the requested waits have succeeded.
    CConnectionBase::RegisterDataHandlers(GetProtocol());
    return true;
}

// Common way out of Open once the transport is up. It returns false so that callers can return its
// result directly.
bool CHCLPConnection::FailOpen(bool timerStarted)
{
    if (timerStarted) m_timer.Stop();
    if (GetTransport()) GetTransport()->Close();
    // Gives the link up to 40 x 250 ms, about 10 seconds, to go down, and stops earlier once
    // IsConnected is false. Open can therefore take that much longer to report a failure.
    for (int round = 0; round < 40 && IsConnected(); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return false;
}

bool CHCLPConnection::Close() { return CConnectionBase::Close(); }

// ---- sending ---------------------------------------------------------------

bool CHCLPConnection::SendMsg(CMsgBase* message)
{
    // The size test protects the header reads below, and a message without a packet is refused in
    // the same place.
    if (!message || !message->GetPacket() || message->GetPacketLength() < SHCLPMessage::kMinimumSize) return false;
    const std::uint8_t* packet = message->GetPacket();
    // The number is entered before the packet is sent, because the ACK may be handled before Send
    // returns and would then find nothing to remove.
    if (m_timer.GetAckTracking() && (ReadBE16(packet + SHCLPMessage::kFlags) & SHCLPMessage::kFlagAckRequired))
        m_timer.AddPendingAck(ReadHost16(packet + SHCLPMessage::kSequenceId));
    return Send(packet, message->GetPacketLength());
}

// Sends the bytes as they are until encryption is required. After that the whole packet is copied
// into a wrapper: 13 bytes in front, the encrypted packet, then a checksum byte.
bool CHCLPConnection::Send(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!m_encryptionRequired) return CConnectionBase::Send(bytes, length);
    CHCLProtocol* protocol = Protocol();
    if (!protocol || !bytes) return false;
    const std::uint32_t total = length + CHCLProtocol::kWrapperOverhead;
    // The wrapper's length field has 16 bits, so a larger packet is refused instead of having its
    // length cut.
    if (total > 0xFFFF) return false;
    std::unique_ptr<std::uint8_t[]> wrapper(new (std::nothrow) std::uint8_t[total]);
    if (!wrapper) return false;
    std::uint8_t* w = wrapper.get();
    w[0] = SHCLPMessage::kSecureProtocol;
    // Counts the bytes after this field up to the checksum: 10 more wrapper bytes plus the packet.
    // A 20-byte packet gives 30, and its checksum lands at index 33.
    WriteBE16(w + 1, static_cast<std::uint16_t>(length + 10));
    WriteBE16(w + 3, m_system);
    WriteBE16(w + 5, m_device);
    w[7] = 1;
    w[8] = 4;
    // The receiver reads the per-packet value from the wrapper; it only has
    // to be unpredictable.
    if (RAND_bytes(w + 9, 4) != 1) {
        clTrace("CHCLPConnection::Send()-No random value for the packet; nothing sent.\n");
        return false;
    }
    std::memcpy(w + 13, bytes, length);
    // Transforms the copy in place, keyed with the 4 random bytes at w + 9. The caller's packet
    // stays unchanged, and a failure sends nothing.
    if (!protocol->DecryptPacket(w + 13, length, w + 9)) return false;
    // Taken after the encryption, so the sum covers the wrapper header and the encrypted bytes as
    // they go out.
    w[13 + length] = HCLPByteSum(w, 13 + length);
    const bool sent = CConnectionBase::Send(w, total);
    OPENSSL_cleanse(w, total);
    return sent;
}

// Sends the description under the current address. With awaitAck the packet's sequence number is
// remembered, and OnAckReceived takes the matching ACK as the master's acceptance of the device.
bool CHCLPConnection::SendDeviceInfo(const SHCLPDeviceDescription& description, bool awaitAck)
{
    const int addressType = AddressType();
    if (addressType == 0) return false;
    try {
        CHCLPDeviceInfoResponseMsg info(m_device, m_port, m_system, description.MfgID, description.DeviceID,
                                        description.FirmwareID, description.version, description.deviceName,
                                        description.manufacturer, static_cast<std::uint8_t>(addressType), 0, 0, 0,
                                        std::string(), awaitAck ? 1 : 0, 1, 0, 1, 0);
        m_pendingDeviceInfoId = 0;
        // Stored before sending, since the ACK can come in before SendMsg returns. Zero means that
        // no ACK is awaited.
        if (awaitAck) m_pendingDeviceInfoId = ReadBE16(info.GetPacket() + SHCLPMessage::kSequenceId);
        return SendMsg(&info);
    } catch (const CommLinkException& e) {
        clTrace("%s\n", e.what());
        return false;
    }
}

// ---- received messages ---------------------------------------------------

void CHCLPConnection::OnHandleData(const std::uint8_t*, std::uint32_t, void*)
{
    // Runs as a registered data handler, so the time is noted whatever the command is.
    m_lastReceive = Threading::CClock::CalendarSeconds();
}

void CHCLPConnection::OnRequestDeviceInfo(CHCLPRequestDeviceInfoMsg*)
{
    clTrace("CHCLPConnection::OnRequestDeviceInfo()-Master is asking Device for info...\n");
    SendDeviceInfo(m_description, false);
}

void CHCLPConnection::OnDeviceInfo(CHCLPDeviceInfoResponseMsg*) {}

void CHCLPConnection::OnRequestPing(CHCLPRequestingPingMsg*)
{
    m_lastPingRequest = Threading::CClock::CalendarSeconds();
    // A ping request counts as being online, so it can release Open even before the device info is
    // acknowledged. The event exists only after Open has made it, hence the second test.
    if (m_waitForOnline && m_eventsMade) m_onlineEvent.Set();
    const int addressType = AddressType();
    try {
        CHCLPPingResponseMsg response(m_device, m_port, m_system, m_description.MfgID, m_description.DeviceID,
                                      static_cast<std::uint8_t>(addressType));
        if (!SendMsg(&response)) clTrace(" CHCLPConnection::OnRequestPing()-FALSE return on Send-PingMessage\n");
    } catch (const CommLinkException& e) {
        clTrace("%s\n", e.what());
    }
}

void CHCLPConnection::OnBlinkResponse(CHCLPBlinkResponseMsg*)
{
    m_lastReceive = Threading::CClock::CalendarSeconds();
}

void CHCLPConnection::OnNAK(CHCLPNakResponseMsg* message)
{
    clTrace("\nCHCLPConnection::OnNAK()-----------MessageID:%5ld\n", static_cast<long>(message->GetMsgSequenceId()));
}

// Serves two separate records: the timer's list of unacknowledged packets and the single device
// info number kept by SendDeviceInfo.
void CHCLPConnection::OnAckReceived(CHCLPAckResponseMsg* message)
{
    const std::uint16_t id = message->GetMsgSequenceId();
    if (m_timer.GetAckTracking()) m_timer.RemovePendingAck(id);
    std::uint16_t pending = m_pendingDeviceInfoId;
    // The exchange succeeds only if the number is still the one compared. If 7 was acknowledged
    // but another thread has just stored 8, it fails and 8 stays awaited. It also keeps one number
    // from being accepted twice.
    if (pending != 0 && pending == id && m_pendingDeviceInfoId.compare_exchange_strong(pending, 0)) {
        m_timer.SetDeviceAccepted(true);
        if (m_waitForOnline && m_eventsMade) m_onlineEvent.Set();
    }
}

void CHCLPConnection::OnDynamicDeviceAddressResponseMsg(CHCLPDynamicDeviceResponseMsg* message)
{
    if (m_eventsMade) m_dynamicEvent.Set();
    // The new address is stored before SendDeviceInfo, which builds its message from these
    // members.
    m_device = message->GetDevice();
    m_port = 0;
    m_system = message->GetSystem();
    clTrace("CHCLPConnection::OnDynamicDeviceAddressResponseMsg()--Device:System= %d:%d\n",
            static_cast<int>(m_device), static_cast<int>(m_system));
    // Sent with an ACK required; that ACK marks the device accepted and can release the online
    // wait in Open.
    SendDeviceInfo(m_description, true);
}

// ---- authentication --------------------------------------------------------

bool CHCLPConnection::SetCredentials(const std::string& user, const std::string& password)
{
    // The limit keeps the texts within the member buffers and within the Base64 buffers of
    // AnswerChallenge. Refused input leaves the earlier account in place.
    if (user.size() > kCredentialLimit || password.size() > kCredentialLimit) return false;
    // AnswerChallenge measures both texts with strlen, so a zero byte inside one would silently
    // shorten it.
    if (user.find('\0') != std::string::npos || password.find('\0') != std::string::npos) return false;
    if (!LockSecurityData()) return false;
    // Zeroing the buffers first also ends the new text: only its characters are copied, and the
    // zeros behind them act as the terminator. Without this, a shorter password would keep the
    // tail of a longer one.
    WipeCredentials();
    std::memcpy(m_user, user.data(), user.size());
    std::memcpy(m_password, password.data(), password.size());
    // An empty user name is accepted and leaves the connection without an account, which is the
    // way to remove one.
    m_hasCredentials = !user.empty();
    UnlockSecurityData();
    return true;
}

// Makes the session key from the account and the challenge, then sends a digest of the same
// values. The security lock is held until the response has been sent, so SetCredentials cannot
// swap the account halfway through.
void CHCLPConnection::AnswerChallenge(const std::uint8_t challenge[4], bool sha256)
{
    if (!LockSecurityData()) return;
    CHCLProtocol* protocol = Protocol();
    if (!protocol) {
        UnlockSecurityData();
        return;
    }
    if (!m_hasCredentials) {
        // Only a connection the user gave an account answers a challenge.
        clTrace("CHCLPConnection - authentication challenge not answered: no account for this connection.\n");
        UnlockSecurityData();
        return;
    }
    std::memcpy(m_challenge, challenge, 4);
    // The key is set before the response goes out, so it is ready when the result asks for
    // encryption. If it cannot be set, no response is sent.
    if (protocol->SetEncryptionKey(m_user, m_password, m_challenge)) {
        // Each Base64 form fits: the texts are at most kCredentialLimit bytes.
        char user64[CBase64::EncodedLength(kCredentialLimit) + 1];
        char password64[CBase64::EncodedLength(kCredentialLimit) + 1];
        const std::size_t userLength =
            CBase64::Encode(reinterpret_cast<const std::uint8_t*>(m_user), std::strlen(m_user), user64, sizeof user64);
        const std::size_t passwordLength = CBase64::Encode(reinterpret_cast<const std::uint8_t*>(m_password),
                                                           std::strlen(m_password), password64, sizeof password64);
        // Sized for the larger of the two digests; MD5 fills the first 16 of its 32 bytes.
        std::uint8_t digest[CSHA256::kDigestSize] = {};
        bool made;
        if (sha256) {
            CSHA256 sha;
            // Hashes the challenge, then the Base64 user, then the Base64 password, with nothing
            // between them. User "ab" and password "cd" go in as "YWI=" and "Y2Q=". The MD5 branch
            // keeps the same order, and a failed step in either leaves made false.
            made = sha.Init() && sha.Update(m_challenge, 4) && sha.Update(user64, userLength) &&
                   sha.Update(password64, passwordLength) && sha.Final(digest);
        } else {
            CMD5 md5;
            made = md5.Init() && md5.Update(m_challenge, 4) && md5.Update(user64, userLength) &&
                   md5.Update(password64, passwordLength) && md5.Final(digest);
        }
        // The encoded texts are as sensitive as the account itself, since Base64 is trivially
        // reversed, so they are wiped whether or not the digest was made.
        OPENSSL_cleanse(user64, sizeof user64);
        OPENSSL_cleanse(password64, sizeof password64);
        if (made) {
            try {
                if (sha256) {
                    CHCLPAuthenticationResponseJITCMsg response(m_device, m_port, m_system, digest);
                    SendMsg(&response);
                } else {
                    CHCLPAuthenticationResponseMsg response(m_device, m_port, m_system, digest);
                    SendMsg(&response);
                }
            } catch (const CommLinkException& e) {
                clTrace("%s\n", e.what());
            }
        } else {
            clTrace("CHCLPConnection - no digest for the authentication response.\n");
        }
        OPENSSL_cleanse(digest, sizeof digest);
    }
    UnlockSecurityData();
}

void CHCLPConnection::OnAuthenticationChallenge(CHCLPAuthenticationChallengeMsg* message)
{
    std::uint8_t challenge[4];
    // This challenge type is answered with an MD5 digest; the JITC one below uses SHA-256.
    // Otherwise the two handlers are alike.
    if (message->GetChallenge(challenge)) AnswerChallenge(challenge, false);
    OPENSSL_cleanse(challenge, sizeof challenge);
}

void CHCLPConnection::OnAuthenticationChallengeJITC(CHCLPAuthenticationChallengeJITCMsg* message)
{
    std::uint8_t challenge[4];
    if (message->GetChallenge(challenge)) AnswerChallenge(challenge, true);
    OPENSSL_cleanse(challenge, sizeof challenge);
}

// Reads the result flags. Success may switch on encryption and sends the device info again; a
// failure switches encryption off. The outcome is left with the timer as a pending event, so no
// listener is called from here.
void CHCLPConnection::OnAuthenticationResult(CHCLPAuthenticationResultMsg* message)
{
    const std::uint16_t flags = message->GetResultFlags();
    if (flags & 0x0001) {
        clTrace("CHCLPConnection - Authenticated!\n");
        if (flags & 0x0002) {
            clTrace("CHCLPConnection - ARC4 Encryption required!\n");
            // Set before SendDeviceInfo below, so that with flags 0x0003 the device info is
            // already sent wrapped.
            m_encryptionRequired = true;
        }
        SendDeviceInfo(m_description, true);
        m_timer.SetPendingAuthenticationEvent(CHCLPConnectionTimer::kAuthAuthenticated);
        return;
    }
    m_encryptionRequired = false;
    // The order decides which reason is reported: flags 0x00C0 give insufficient rights and not
    // the encryption reason. With neither bit set, the account counts as not valid.
    if (flags & 0x0080) {
        clTrace("Did not authenticated due to insufficient rights, although user and password matched an account!\n");
        m_timer.SetPendingAuthenticationEvent(CHCLPConnectionTimer::kAuthInsufficientRights);
    } else if (flags & 0x0040) {
        clTrace("Did not authenticate due to encryption not supported, although user and password matched an "
                "account!\n");
        m_timer.SetPendingAuthenticationEvent(CHCLPConnectionTimer::kAuthEncryptionNotSupported);
    } else {
        clTrace("Failed Authentication due to account not valid!\n");
        m_timer.SetPendingAuthenticationEvent(CHCLPConnectionTimer::kAuthFailed);
    }
}

// ---- listeners -------------------------------------------------------------

void CHCLPConnection::GetDeviceAddress(std::uint16_t* device, std::uint16_t* system) const
{
    // Either pointer may be null when the caller wants just the other value.
    if (device) *device = m_device;
    if (system) *system = m_system;
}

void CHCLPConnection::AddEventsListener(CHCLPConnectionEvents* listener)
{
    if (!listener || !LockEventsCallbackList()) return;
    // Adding a listener twice keeps one entry, so it is told of an event once and a single removal
    // is enough. The list holds plain pointers and does not own them, so a listener has to be
    // removed before it is destroyed.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    UnlockEventsCallbackList();
}

void CHCLPConnection::RemoveEventsListener(CHCLPConnectionEvents* listener)
{
    if (!LockEventsCallbackList()) return;
    std::erase(m_listeners, listener);
    UnlockEventsCallbackList();
}

// Tells the listeners of one event, with the list lock held for the whole round. If the lock
// cannot be had, this event is not passed on.
template <class Call>
void CHCLPConnection::Relay(Call call, bool stopTimer)
{
    if (stopTimer) m_timer.Stop();
    if (!LockEventsCallbackList()) return;
    // A listener may remove itself (or another) while it is told.
    const std::vector<CHCLPConnectionEvents*> listeners = m_listeners;
    for (CHCLPConnectionEvents* listener : listeners) {
        // The copy may hold a listener removed during this round, which may no longer exist. If A
        // removes B while being told, B is still in the copy but not in m_listeners, so it is
        // skipped.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) continue;
        try {
            // An exception is caught per listener, so one that throws does not keep the rest from
            // being told or the lock from being released.
            call(listener);
        } catch (...) {
            clTrace("CHCLPConnection - a listener failed on a connection event.\n");
        }
    }
    UnlockEventsCallbackList();
}

void CHCLPConnection::OnOnline() { Relay([](CHCLPConnectionEvents* l) { l->OnOnline(); }, false); }
void CHCLPConnection::OnConnected() { Relay([](CHCLPConnectionEvents* l) { l->OnConnected(); }, false); }
// After a disconnect or a blink timeout the timer has no live link to watch, so both pass true and
// stop it before the listeners are told. The other events leave it running.
void CHCLPConnection::OnDisconnected() { Relay([](CHCLPConnectionEvents* l) { l->OnDisconnected(); }, true); }
void CHCLPConnection::OnBlinkTimeOut() { Relay([](CHCLPConnectionEvents* l) { l->OnBlinkTimeOut(); }, true); }
void CHCLPConnection::OnMsgAckTimeOut(std::uint16_t sequenceId)
{
    Relay([sequenceId](CHCLPConnectionEvents* l) { l->OnMsgAckTimeOut(sequenceId); }, false);
}
void CHCLPConnection::OnAuthenticated() { Relay([](CHCLPConnectionEvents* l) { l->OnAuthenticated(); }, false); }
void CHCLPConnection::OnAuthenticationFailed()
{
    Relay([](CHCLPConnectionEvents* l) { l->OnAuthenticationFailed(); }, false);
}
void CHCLPConnection::OnEncryptionNotSupported()
{
    Relay([](CHCLPConnectionEvents* l) { l->OnEncryptionNotSupported(); }, false);
}
void CHCLPConnection::OnInsufficientRights()
{
    Relay([](CHCLPConnectionEvents* l) { l->OnInsufficientRights(); }, false);
}

// ---- locks -----------------------------------------------------------------

bool CHCLPConnection::LockEventsCallbackList()
{
    {
        // Guards just the creation of the mutex, so two first callers cannot both make it. The
        // block ends before the wait below; otherwise a long wait would also hold up
        // LockSecurityData, which shares m_mutexMaking.
        std::lock_guard<std::mutex> making(m_mutexMaking);
        if (!m_eventsMutexMade) {
            if (!m_eventsMutex.Create(nullptr, false, nullptr)) {
                clTrace("CHCLPConnection::LockEventsCallbackList()-Failed to create mutex!\n");
                return false;
            }
            m_eventsMutexMade = true;
        }
    }
    // A false return means the lock is not held, so the caller must neither touch the list nor
    // unlock.
    if (!m_eventsMutex.Wait(kListLockWait)) {
        clTrace("CHCLPConnection::LockEventsCallbackList()-Lock timed out!\n");
        return false;
    }
    return true;
}

void CHCLPConnection::UnlockEventsCallbackList()
{
    if (!m_eventsMutex.Release()) clTrace("CHCLPConnection::UnlockEventsCallbackList()-Unlock failed!\n");
}

bool CHCLPConnection::LockSecurityData()
{
    {
        // Made on first use in the same way as the list mutex. A failed creation leaves the flag
        // false, so the next call tries again.
        std::lock_guard<std::mutex> making(m_mutexMaking);
        if (!m_securityMutexMade) {
            if (!m_securityMutex.Create(nullptr, false, nullptr)) {
                clTrace("CHCLPConnection::LockSecurityData()-Failed to create mutex!\n");
                return false;
            }
            m_securityMutexMade = true;
        }
    }
    if (!m_securityMutex.Wait(kListLockWait)) {
        clTrace("CHCLPConnection::LockSecurityData()-Lock timed out!\n");
        return false;
    }
    return true;
}

void CHCLPConnection::UnlockSecurityData()
{
    // Belongs to a LockSecurityData that returned true; AnswerChallenge therefore calls this on
    // each of its ways out after locking.
    if (!m_securityMutex.Release()) clTrace("CHCLPConnection::UnlockSecurityData()-Unlock failed!\n");
}

}  // namespace CommLink
