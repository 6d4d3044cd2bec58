// File transfer 0x0204: every step of a file transfer, every directory
// operation on a device and the markers around a batch of transfers. Data:
//   22 file type (16-bit), 24 function code (16-bit), 26 the function's
//   fixed part (its size by file type and function), then, for a data block
//   (function 3) only, the block's bytes.
// Every message built carries the acknowledgement-requested flag 0x0010.
//
// Functions: 1 NAK (16-bit reason), 2 ACK, 3 data block (16-bit count, then
// the bytes), 4 end of file, 5 transfer complete, 6 start of a batch (16-bit
// count), 7 end of the batch; 256 to 262 the steps of a transfer for file
// types 1 to 6, and directory operations for file type 0 (256 listing
// request, 257 directory header, 258 entry, 259 remove folder, 260 remove
// file, 261 create folder). Names are 260-byte fields.
#pragma once

#include "comm/CHCLPMsgBase.h"

#include <string>

namespace CommLink {

class CHCLPFileTransferMsg : public CHCLPMsgBase {
public:
    static constexpr std::uint16_t kMessageId = 0x0204;
    // The function data starts at this data offset (packet offset 26).
    static constexpr std::uint32_t kFunctionDataAt = 4;
    static constexpr std::uint32_t kNameSize = 260;
    // The largest fixed part; callers pass a zero-filled buffer this large.
    static constexpr std::uint32_t kMaxFixedSize = 279;

    // Copies exactly the fixed part's size from fixed (zeros for a null
    // pointer), then the trailing bytes. Throws "Unknown FileTransfer
    // Function!\n" or "Unknown FileTransfer FileType!\n" for a pair that
    // cannot be built.
    CHCLPFileTransferMsg(std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                         std::uint16_t sourceDevice, std::uint16_t sourcePort, std::uint16_t sourceSystem,
                         std::uint16_t fileType, std::uint16_t function, const std::uint8_t* fixed,
                         const std::uint8_t* trailing, std::uint16_t trailingLength);
    // Refused when the pair is unknown or the data is shorter than its fixed
    // part (and, for a data block, than its byte count says).
    CHCLPFileTransferMsg(const std::uint8_t* packet, std::uint32_t size);

    // Header, file type and function, then the fields of the pair.
    void HCLPConvert(std::uint8_t* packet, int direction) override;

    // As stored: host order in a received message.
    std::uint16_t GetFileType() const { return GetPacket() ? DataWord(0) : 0; }
    std::uint16_t GetFunction() const { return GetPacket() ? DataWord(2) : 0; }
    // The function data (packet offset 26); null without a packet.
    const std::uint8_t* GetData() const { return GetPacket() ? GetMsgData() + kFunctionDataAt : nullptr; }

    // The fixed part's size with which a pair is built. Throws for a pair
    // that cannot be built.
    static std::uint32_t FixedPartSize(std::uint16_t fileType, std::uint16_t function);
    // A name field: its text up to the zero byte, at most 260 bytes.
    static std::string NameField(const std::uint8_t* field);
};

}  // namespace CommLink
