/*
 * Lays out the address block that opens the data of addressed messages, and cuts texts out of
 * received data.
 */
#include "comm/CHCLPAddressedMsg.h"

namespace CommLink {

void CHCLPAddressedMsg::CreateAddressed(std::uint16_t messageId, std::uint16_t flags, std::uint16_t toDevice,
                                        std::uint16_t toPort, std::uint16_t toSystem, std::uint16_t fromDevice,
                                        std::uint16_t fromPort, std::uint16_t fromSystem, std::uint32_t dataLength)
{
    std::uint8_t* packet = nullptr;
    CreateNewMessage(messageId, flags, toDevice, toPort, toSystem, fromDevice, fromPort, fromSystem,
                     CheckedDataLength(dataLength), &packet);
    // These six bytes are part of dataLength, so a message's own fields start at offset 6. Prep()
    // is not called here and is left to the caller.
    PutDataWord(0, toDevice);
    PutDataWord(2, toPort);
    PutDataWord(4, toSystem);
}

std::string CHCLPAddressedMsg::DataText(std::uint32_t offset, std::uint32_t count, const char* className) const
{
    const std::uint32_t size = GetMsgDataLength();
    // Comparing with size - offset avoids an overflow: for size 10, offset 8 and count 0xFFFFFFFF,
    // offset + count would wrap to 7 and pass, while 10 - 8 = 2 refuses it.
    if (offset > size || count > size - offset)
        throw CommLinkException(std::string(className) + " - text runs past the packet!\n");
    const auto* data = reinterpret_cast<const char*>(GetMsgData());
    return std::string(data + offset, count);
}

}  // namespace CommLink
