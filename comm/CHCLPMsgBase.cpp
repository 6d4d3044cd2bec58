#include "comm/CHCLPMsgBase.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <new>

namespace CommLink {

namespace {

std::atomic<std::uint16_t> g_sequence{0};

// The header's 16-bit fields; bytes 0 (protocol) and 17 (hop count) are single bytes.
constexpr std::size_t kHeaderWords[] = {
    SHCLPMessage::kLength,     SHCLPMessage::kFlags,        SHCLPMessage::kDestSystem,   SHCLPMessage::kDestDevice,
    SHCLPMessage::kDestPort,   SHCLPMessage::kSourceSystem, SHCLPMessage::kSourceDevice, SHCLPMessage::kSourcePort,
    SHCLPMessage::kSequenceId, SHCLPMessage::kMessageId};

inline std::uint16_t Swap16(std::uint16_t v) { return static_cast<std::uint16_t>((v << 8) | (v >> 8)); }

inline void SwapWord(std::uint8_t* p)
{
    // Network order is big-endian: on a big-endian host nothing turns.
    if constexpr (std::endian::native == std::endian::little) WriteHost16(p, Swap16(ReadHost16(p)));
}

inline void SwapLong(std::uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) WriteHost32(p, __builtin_bswap32(ReadHost32(p)));
}

void CheckDirection(int direction)
{
    if (direction != HCLP_NET_TO_HOST && direction != HCLP_HOST_TO_NET)
        throw CommLinkException("Unknown conversion type!");
}

}  // namespace

CHCLPMsgBase::CHCLPMsgBase(std::uint16_t messageId, std::span<const SHCLPConvertField> fields)
    : m_messageId(messageId), m_fields(fields)
{
}

CHCLPMsgBase::CHCLPMsgBase(const std::uint8_t* packet, std::uint32_t size, std::uint16_t messageId,
                           std::span<const SHCLPConvertField> fields)
    : m_messageId(messageId), m_fields(fields)
{
    if (!packet) throw CommLinkException("Bad ptr arg passed to CHCLPMsgBase!");
    if (size < SHCLPMessage::kMinimumSize)
        throw CommLinkException("HCLP msg length does not match the packet received!");
    const std::uint32_t total = HCLPPacketSize(packet);
    if (total < SHCLPMessage::kMinimumSize || total > size)
        throw CommLinkException("HCLP msg length does not match the packet received!");
    std::uint8_t* copy = nullptr;
    try {
        copy = Allocate(total);
    } catch (const std::bad_alloc&) {
        throw CommLinkException("Failed to allocate memory for HCLP msg");
    }
    std::memcpy(copy, packet, total);
    m_packetLength = total;
}

CHCLPMsgBase::~CHCLPMsgBase() = default;

std::uint8_t* CHCLPMsgBase::Allocate(std::uint32_t size)
{
    FreePacket();
    if (size <= kInlineSize) {
        m_packet = m_inline;
    } else {
        m_heap.reset(new std::uint8_t[size]);
        m_packet = m_heap.get();
    }
    return m_packet;
}

void CHCLPMsgBase::FreePacket()
{
    m_heap.reset();
    m_packet = nullptr;
    m_packetLength = 0;
}

void CHCLPMsgBase::HCLPConvert(std::uint8_t* packet, int direction) { HCLPConvertMsg(packet, direction, m_fields); }

std::uint16_t CHCLPMsgBase::NextSequenceId()
{
    return static_cast<std::uint16_t>(g_sequence.fetch_add(1, std::memory_order_relaxed) + 1);
}

void CHCLPMsgBase::HCLPCreateMessage(std::uint16_t sequenceId, std::uint16_t messageId, std::uint16_t flags,
                                     std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                                     std::uint16_t sourceDevice, std::uint16_t sourcePort, std::uint16_t sourceSystem,
                                     std::uint16_t dataLength, std::uint8_t** packet)
{
    if (!packet) throw CommLinkException("Bad ptr argument passed to HCLPCreateMessage!");
    *packet = nullptr;
    // The length field would not hold more.
    CheckedDataLength(dataLength);
    const std::uint32_t size = dataLength + SHCLPMessage::kMinimumSize + 1;  // one spare byte
    std::uint8_t* p = nullptr;
    try {
        p = Allocate(size);
    } catch (const std::bad_alloc&) {
        throw CommLinkException("Failed to allocate memory for SHCLPMessage!");
    }
    if (!p) throw CommLinkException("Allocated memory is the wrong size!");
    // A constant size lets the compiler clear the object's own buffer in place.
    if (p == m_inline)
        std::memset(m_inline, 0, sizeof m_inline);
    else
        std::memset(p, 0, size);
    p[SHCLPMessage::kProtocol] = SHCLPMessage::kPlainProtocol;
    WriteHost16(p + SHCLPMessage::kLength, static_cast<std::uint16_t>(dataLength + SHCLPMessage::kLengthOverhead));
    WriteHost16(p + SHCLPMessage::kFlags, static_cast<std::uint16_t>(flags | SHCLPMessage::kFlagBuiltHere));
    WriteHost16(p + SHCLPMessage::kDestSystem, destSystem);
    WriteHost16(p + SHCLPMessage::kDestDevice, destDevice);
    WriteHost16(p + SHCLPMessage::kDestPort, destPort);
    WriteHost16(p + SHCLPMessage::kSourceSystem, sourceSystem);
    WriteHost16(p + SHCLPMessage::kSourceDevice, sourceDevice);
    WriteHost16(p + SHCLPMessage::kSourcePort, sourcePort);
    p[SHCLPMessage::kHopCount] = SHCLPMessage::kHopCountValue;
    WriteHost16(p + SHCLPMessage::kSequenceId, sequenceId);
    WriteHost16(p + SHCLPMessage::kMessageId, messageId);
    m_packetLength = 0;
    *packet = p;
}

void CHCLPMsgBase::HCLPConvertMsg(std::uint8_t* packet, int direction, std::span<const SHCLPConvertField> fields)
{
    if (!packet) throw CommLinkException("Bad ptr arg passed to HCLPConvertMsg!");
    CheckDirection(direction);
    for (const std::size_t offset : kHeaderWords) SwapWord(packet + offset);
    if (!fields.empty()) HCLPConvertFields(packet, direction, fields);
}

void CHCLPMsgBase::HCLPConvertFields(std::uint8_t* packet, int direction, std::span<const SHCLPConvertField> fields)
{
    if (!packet) throw CommLinkException("Bad ptr arg passed to HCLPConvertMsg!");
    CheckDirection(direction);
    // Both directions turn the same bytes round.
    for (const SHCLPConvertField& field : fields) {
        std::uint8_t* at = packet + SHCLPMessage::kData + field.offset;
        switch (field.kind) {
        case SHCLPConvertField::UInt16:
        case SHCLPConvertField::Int16: SwapWord(at); break;
        case SHCLPConvertField::UInt32:
        case SHCLPConvertField::Int32: SwapLong(at); break;
        default: break;
        }
    }
}

void CHCLPMsgBase::WriteChecksum(std::uint8_t* packet)
{
    if (!packet) return;
    const std::uint32_t total = HCLPPacketSize(packet);
    packet[total - 1] = HCLPByteSum(packet, total - 1);
}

std::uint16_t CHCLPMsgBase::CheckedDataLength(std::uint32_t length)
{
    if (length > 0xFFFF - SHCLPMessage::kLengthOverhead) throw CommLinkException("HCLP msg data is too long!");
    return static_cast<std::uint16_t>(length);
}

void CHCLPMsgBase::PrepMessageToTransmit(std::uint8_t* packet, std::uint32_t* packetLength)
{
    if (!packet || !packetLength) throw CommLinkException("Bad ptr arg passed to PrepMessageToTransmit!");
    HCLPConvert(packet, HCLP_HOST_TO_NET);
    WriteChecksum(packet);
    *packetLength = HCLPPacketSize(packet);
}

std::uint16_t CHCLPMsgBase::GetSequenceId() const { return HeaderWord(SHCLPMessage::kSequenceId); }

void CHCLPMsgBase::SetSequenceId(std::uint16_t value, bool rewriteChecksum)
{
    if (!m_packet) return;
    WriteHost16(m_packet + SHCLPMessage::kSequenceId, value);
    if (rewriteChecksum) WriteChecksum(m_packet);
}

std::uint16_t CHCLPMsgBase::GetFlags() const { return HeaderWord(SHCLPMessage::kFlags); }

void CHCLPMsgBase::SetFlags(std::uint16_t value)
{
    if (m_packet) WriteHost16(m_packet + SHCLPMessage::kFlags, value);
}

// In network order the low byte of the flags word is byte 4.
void CHCLPMsgBase::SetAckRequired()
{
    if (m_packet) m_packet[SHCLPMessage::kFlags + 1] |= SHCLPMessage::kFlagAckRequired;
}

void CHCLPMsgBase::ClearAckRequired()
{
    if (m_packet) m_packet[SHCLPMessage::kFlags + 1] &= static_cast<std::uint8_t>(~SHCLPMessage::kFlagAckRequired);
}

bool CHCLPMsgBase::IsAckRequired() const
{
    return m_packet && (m_packet[SHCLPMessage::kFlags + 1] & SHCLPMessage::kFlagAckRequired) != 0;
}

const std::uint8_t* CHCLPMsgBase::GetMsgData() const { return m_packet ? m_packet + SHCLPMessage::kData : nullptr; }

std::uint32_t CHCLPMsgBase::GetMsgDataLength() const
{
    return m_packetLength >= SHCLPMessage::kMinimumSize ? m_packetLength - SHCLPMessage::kMinimumSize : 0;
}

void CHCLPMsgBase::RequireData(std::uint32_t bytes, const char* className) const
{
    if (GetMsgDataLength() < bytes) {
        CommLinkException e;
        e.Format("%s - packet too short for its data!\n", className);
        throw e;
    }
}

void CHCLPMsgBase::PutDataBytes(std::uint32_t offset, const void* bytes, std::uint32_t count)
{
    if (bytes && count > 0) std::memcpy(m_packet + SHCLPMessage::kData + offset, bytes, count);
}

bool ReadDataText(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset, std::string* text,
                  std::uint32_t* next)
{
    if (offset >= size) {
        if (text) text->clear();
        if (next) *next = offset;
        return true;
    }
    if (!data) return false;
    const void* zero = std::memchr(data + offset, 0, size - offset);
    if (!zero) return false;
    const auto end = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - data);
    if (text) text->assign(reinterpret_cast<const char*>(data + offset), end - offset);
    if (next) *next = end + 1;
    return true;
}

bool ReadTextList(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset, int maxTexts,
                  std::vector<std::string>* texts)
{
    std::vector<std::string> read;
    std::string text;
    for (int i = 0; i < maxTexts; ++i) {
        if (!ReadDataText(data, size, offset, &text, &offset)) return false;
        if (i > 0 && text.empty()) break;
        read.push_back(text);
        if (offset >= size) break;
    }
    if (texts) *texts = std::move(read);
    return true;
}

}  // namespace CommLink
