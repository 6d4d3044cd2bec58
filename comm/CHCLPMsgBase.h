// Base of the controller-protocol messages: owns one packet (SHCLPMessage.h).
//
// A message built here fills a new zeroed packet in host order and ends its
// constructor with PrepMessageToTransmit, which turns the packet into network
// order through the class's HCLPConvert and writes the checksum; it then
// holds the packet as it goes on the wire. A message made from a received
// packet holds a copy converted to host order by its class's conversion, so
// that its accessors read host-order values.
//
// Every packet built takes the next value of one process-wide 16-bit
// sequence counter: the first packet of the process carries 1, and after
// 65535 comes 0.
//
// Building and parsing throw CommLinkException. A received packet is refused
// when its length field claims more bytes than were received, and each class
// refuses a packet whose data is too short for the fields it reads.
#pragma once

#include "comm/CMsgBase.h"
#include "comm/SHCLPMessage.h"
#include "platform/threading/CommLinkException.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace CommLink {

class CHCLPMsgBase : public CMsgBase {
public:
    // A message without a packet. fields: the data fields the class's
    // conversion turns besides the header (a static list of the class).
    explicit CHCLPMsgBase(std::uint16_t messageId, std::span<const SHCLPConvertField> fields = {});
    // A copy of a received packet (network order) of size bytes, not
    // converted yet: the length field gives its size, which must lie within
    // size and hold at least the header and the checksum.
    CHCLPMsgBase(const std::uint8_t* packet, std::uint32_t size, std::uint16_t messageId,
                 std::span<const SHCLPConvertField> fields = {});
    ~CHCLPMsgBase() override;
    CHCLPMsgBase(const CHCLPMsgBase&) = delete;
    CHCLPMsgBase& operator=(const CHCLPMsgBase&) = delete;

    std::uint8_t* GetPacket() const override { return m_packet; }
    std::uint32_t GetPacketLength() const override { return m_packetLength; }
    // Converts header and the class's data fields in place: the header and
    // the fields the class gave the base (none: the header only).
    virtual void HCLPConvert(std::uint8_t* packet, int direction);

    std::uint16_t GetMessageId() const { return m_messageId; }
    // The word at offset 18 as stored: network order in a built message,
    // host order in a received one; 0 without a packet. Set writes the value
    // as given and, when asked, the checksum again.
    std::uint16_t GetSequenceId() const;
    void SetSequenceId(std::uint16_t value, bool rewriteChecksum);
    // The flags word (offset 3) as stored: host order while a packet is being
    // built; 0 without a packet.
    std::uint16_t GetFlags() const;
    void SetFlags(std::uint16_t value);
    // Bit 0x0010 of a packet in network order; the checksum is not written
    // again, so a builder sets the bit before PrepMessageToTransmit.
    void SetAckRequired();
    void ClearAckRequired();
    bool IsAckRequired() const;
    // Releases the packet.
    void FreePacket();

    // The data bytes (packet offset 22) and their number; null and 0 without
    // a packet.
    const std::uint8_t* GetMsgData() const;
    std::uint32_t GetMsgDataLength() const;

    // Converts the ten 16-bit header fields (not bytes 0 and 17), then each
    // listed data field. Throws "Bad ptr arg passed to HCLPConvertMsg!" for a
    // null packet and "Unknown conversion type!" for another direction.
    static void HCLPConvertMsg(std::uint8_t* packet, int direction, std::span<const SHCLPConvertField> fields = {});
    // Converts the listed data fields only (the direction is checked as above).
    static void HCLPConvertFields(std::uint8_t* packet, int direction, std::span<const SHCLPConvertField> fields);
    // Stores the sum of the bytes before the checksum in the checksum byte of
    // a packet in network order.
    static void WriteChecksum(std::uint8_t* packet);
    // The next value of the process-wide sequence counter.
    static std::uint16_t NextSequenceId();

protected:
    // Takes the next sequence id and makes the packet (HCLPCreateMessage).
    // Addresses come as device, port, system; the packet stores them as
    // system, device, port.
    void CreateNewMessage(std::uint16_t messageId, std::uint16_t flags, std::uint16_t destDevice,
                          std::uint16_t destPort, std::uint16_t destSystem, std::uint16_t sourceDevice,
                          std::uint16_t sourcePort, std::uint16_t sourceSystem, std::uint16_t dataLength,
                          std::uint8_t** packet)
    {
        HCLPCreateMessage(NextSequenceId(), messageId, flags, destDevice, destPort, destSystem, sourceDevice,
                          sourcePort, sourceSystem, dataLength, packet);
    }
    // Makes a zeroed packet of dataLength + 24 bytes with its header in host
    // order and owns it; *packet receives it.
    void HCLPCreateMessage(std::uint16_t sequenceId, std::uint16_t messageId, std::uint16_t flags,
                           std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                           std::uint16_t sourceDevice, std::uint16_t sourcePort, std::uint16_t sourceSystem,
                           std::uint16_t dataLength, std::uint8_t** packet);
    // A data length computed from texts or blocks, refused when the length
    // field would not hold it.
    static std::uint16_t CheckedDataLength(std::uint32_t length);
    // HCLPConvert to network order, checksum, packet length.
    void PrepMessageToTransmit(std::uint8_t* packet, std::uint32_t* packetLength);
    // The end of every building constructor.
    void Prep() { PrepMessageToTransmit(m_packet, &m_packetLength); }

    std::uint8_t* Data() { return m_packet ? m_packet + SHCLPMessage::kData : nullptr; }
    // Host-order writes into the data of a packet being built.
    void PutDataByte(std::uint32_t offset, std::uint8_t value) { m_packet[SHCLPMessage::kData + offset] = value; }
    void PutDataWord(std::uint32_t offset, std::uint16_t value)
    {
        WriteHost16(m_packet + SHCLPMessage::kData + offset, value);
    }
    void PutDataLong(std::uint32_t offset, std::uint32_t value)
    {
        WriteHost32(m_packet + SHCLPMessage::kData + offset, value);
    }
    void PutDataBytes(std::uint32_t offset, const void* bytes, std::uint32_t count);
    // Converts a received packet to host order: the header and the class's fields.
    void ConvertReceived() { HCLPConvertMsg(m_packet, HCLP_NET_TO_HOST, m_fields); }
    // Refuses a received packet with fewer than bytes data bytes.
    void RequireData(std::uint32_t bytes, const char* className) const;

    // The host-order reads of a received message's data (bounds are the
    // class's, checked by RequireData).
    std::uint8_t DataByte(std::uint32_t offset) const { return m_packet[SHCLPMessage::kData + offset]; }
    std::uint16_t DataWord(std::uint32_t offset) const { return ReadHost16(m_packet + SHCLPMessage::kData + offset); }
    std::uint32_t DataLong(std::uint32_t offset) const { return ReadHost32(m_packet + SHCLPMessage::kData + offset); }
    // A header field in host order; 0 without a packet.
    std::uint16_t HeaderWord(std::size_t offset) const { return m_packet ? ReadHost16(m_packet + offset) : 0; }

private:
    std::uint8_t* Allocate(std::uint32_t size);

    // Packets of the size of most messages live in the object itself.
    static constexpr std::uint32_t kInlineSize = 48;

    std::uint8_t* m_packet = nullptr;
    std::uint32_t m_packetLength = 0;
    std::uint16_t m_messageId;
    std::span<const SHCLPConvertField> m_fields;
    std::unique_ptr<std::uint8_t[]> m_heap;
    alignas(8) std::uint8_t m_inline[kInlineSize];
};

// A zero-terminated text inside a received message's data (size bytes): the
// text from offset up to its zero byte, which must lie within the data;
// next receives the offset after the zero byte. A text that would start at
// the end of the data is absent: empty, and next is offset. False for a
// text without its zero byte.
bool ReadDataText(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset, std::string* text,
                  std::uint32_t* next);

// Up to maxTexts texts from offset: the first always, each further one only
// while the one before it was followed by a non-empty text (the first empty
// text ends the list and is not kept). False when a text runs past the data.
bool ReadTextList(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset, int maxTexts,
                  std::vector<std::string>* texts);

}  // namespace CommLink
