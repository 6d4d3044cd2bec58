// Device info 0x0097: describes one device. Data:
//   0 device, 2 system, 4 flags word (16-bit each), 6 object id, 7 parent id,
//   8 manufacturer id, 10 device id (16-bit), 12 serial number (16 bytes,
//   zero-padded), 28 firmware id (16-bit), 30 version text, device-id text,
//   manufacturer text (each with its zero byte), then the extended address:
//   type, length and the address bytes.
// Address lengths by type: 6 zero bytes for 1, 4 and 5; 4 bytes for 2, the
// local host's IPv4 address travelling a, b, c, d; 12 zero bytes for 6; none
// for 3, 19 and (with a trace) any other type.
#pragma once

#include "comm/CHCLPMsgBase.h"
#include "comm/SHCLPDeviceInfo.h"

#include <string>

namespace CommLink {

class CHCLPDeviceInfoResponseMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0097;

    // The device described is also the packet's source. ackRequested 1 sets
    // flag 0x0010, mark 1 sets flag 0x0002.
    CHCLPDeviceInfoResponseMsg(std::uint16_t device, std::uint16_t port, std::uint16_t system,
                               std::uint16_t manufacturerId, std::uint16_t deviceId, std::uint16_t firmwareId,
                               const std::string& version, const std::string& deviceIdText,
                               const std::string& manufacturer, std::uint8_t extAddressType, std::uint16_t flags,
                               std::uint8_t objectId, std::uint8_t parentId, const std::string& serialNumber,
                               int ackRequested, int mark, std::uint16_t toDevice, std::uint16_t toPort,
                               std::uint16_t toSystem);
    // Refused when the fixed fields, the three texts (each ending within the
    // data) or the address the length byte announces do not fit the data.
    CHCLPDeviceInfoResponseMsg(const std::uint8_t* packet, std::uint32_t size);

    void HCLPConvert(std::uint8_t* packet, int direction) override;

    // Clears the record, then fills it from the message. An address length
    // above 28 is stored as 0, without address bytes.
    void GetDeviceInfo(SHCLPDeviceInfo* info) const;

private:
    // The data offset of the extended address type byte.
    std::uint32_t m_addressAt = 0;
};

}  // namespace CommLink
