/*
 * Builds and checks file transfer messages and turns their multi-byte fields between host and
 * network order, driven by tables. Layout maps a pair of file type and function to the size of its
 * fixed part and the list of fields to turn. The building constructor takes the size through
 * FixedPartSize, while the receiving constructor and HCLPConvert ask Layout directly. Building,
 * the length check on receipt and the conversion thus rest on the same rows, and a changed row
 * changes all three.
 */
#include "comm/CHCLPFileTransferMsg.h"

#include <cstring>
#include <span>

namespace CommLink {

namespace {

using Fields = std::span<const SHCLPConvertField>;

constexpr const char* kFunctionError = "Unknown FileTransfer Function!\n";
constexpr const char* kFileTypeError = "Unknown FileTransfer FileType!\n";

// Offsets count from the data start: the function data begins at 4.
constexpr SHCLPConvertField kCodes[] = {{SHCLPConvertField::UInt16, 0}, {SHCLPConvertField::UInt16, 2}};
constexpr SHCLPConvertField kWord[] = {{SHCLPConvertField::UInt16, 4}};
constexpr SHCLPConvertField kTwoLongs[] = {{SHCLPConvertField::UInt32, 4}, {SHCLPConvertField::UInt32, 8}};
// Two higher than kTwoLongs, because type 2 puts two single bytes first: a field at byte 2 of the
// function data has data offset 4 + 2 = 6.
constexpr SHCLPConvertField kTwoLongsAfterBytes[] = {{SHCLPConvertField::UInt32, 6}, {SHCLPConvertField::UInt32, 10}};
constexpr SHCLPConvertField kWordLong[] = {{SHCLPConvertField::UInt16, 4}, {SHCLPConvertField::UInt32, 6}};
constexpr SHCLPConvertField kWordLongAfterBytes[] = {{SHCLPConvertField::UInt16, 6}, {SHCLPConvertField::UInt32, 8}};
constexpr SHCLPConvertField kLong[] = {{SHCLPConvertField::UInt32, 4}};
constexpr SHCLPConvertField kDirHeader[] = {{SHCLPConvertField::UInt32, 4},
                                            {SHCLPConvertField::UInt32, 8},
                                            {SHCLPConvertField::UInt32, 12},
                                            {SHCLPConvertField::UInt32, 16}};
// Bytes 16 and 17 are left unturned: the 32-bit field at 12 ends before 16 and the next field
// starts at 18.
constexpr SHCLPConvertField kDirEntry[] = {{SHCLPConvertField::UInt32, 4},
                                           {SHCLPConvertField::UInt16, 8},
                                           {SHCLPConvertField::UInt16, 10},
                                           {SHCLPConvertField::UInt32, 12},
                                           {SHCLPConvertField::UInt16, 18}};

// One (file type, function) pair: the fixed part's size and the fields its
// conversion turns. A type error only refuses the building of the pair; a
// received one is converted like its neighbours.
struct SLayout {
    std::uint32_t size;
    Fields fields;
    bool buildable = true;
};

// Functions 1 to 7: the same layout for every file type that has them.
SLayout CommonLayout(std::uint16_t function)
{
    switch (function) {
    case 1: return {2, kWord};
    case 2: return {0, {}};
    case 3: return {2, kWord};
    case 4:
    case 5: return {0, {}};
    case 6: return {2, kWord};
    case 7: return {0, {}};
    default: throw CommLinkException(kFunctionError);
    }
}

SLayout DirectoryLayout(std::uint16_t function)
{
    switch (function) {
    case 1: return {2, kWord};
    case 2: return {0, {}};
    case 256: return {262, kWord};
    // The four 32-bit fields take 16 of the 276 bytes, which leaves 260 for a name field that
    // needs no turning.
    case 257: return {276, kDirHeader};
    case 258: return {279, kDirEntry};
    case 259:
    case 260:
    case 261: return {260, {}};
    default: throw CommLinkException(kFunctionError);
    }
}

// Functions 256 to 262 of file types 1 to 6.
SLayout TransferLayout(std::uint16_t fileType, std::uint16_t function)
{
    if (fileType == 1) {
        switch (function) {
        case 256: return {0, {}};
        case 257:
        case 258: return {8, kTwoLongs};
        case 259: return {6, kWordLong};
        case 260: return {2, kWord};
        case 261: return {8, kTwoLongs};
        // Layout lets only 256 to 262 through, so the default stands for 262 alone here and in the
        // last switch. If that range grew, new functions would silently take these rows.
        default: return {4, kLong};  // 262
        }
    }
    if (fileType == 2) {
        // The two extra bytes are never turned.
        switch (function) {
        case 256: return {2, {}};
        case 257:
        case 258: return {10, kTwoLongsAfterBytes};
        case 259: return {8, kWordLongAfterBytes};
        default: return {0, {}};  // 260 to 262
        }
    }
    // Types 3 to 6: named files. The requested block size of a file request
    // travels low byte first and is not turned.
    switch (function) {
    case 256: return {0, {}};
    case 257: return {8, kTwoLongs, fileType != 6};
    // Two 32-bit fields and a 260-byte name: 8 + 260 = 268.
    case 258: return {268, kTwoLongs};
    case 259: return {6, kWordLong};
    case 260: return {262, {}};
    case 261: return {8, kTwoLongs, fileType != 5};
    default: return {4, kLong};  // 262
    }
}

// The order of the tests decides which error is thrown. Functions 1 to 7 are accepted even for a
// type above 6, while type 9 is refused for its function with 300 and for its file type with 256.
// Type 0 has its own table and never reaches the later tests.
SLayout Layout(std::uint16_t fileType, std::uint16_t function)
{
    if (fileType == 0) return DirectoryLayout(function);
    if (function >= 1 && function <= 7) return CommonLayout(function);
    if (function < 256 || function > 262) throw CommLinkException(kFunctionError);
    if (fileType > 6) throw CommLinkException(kFileTypeError);
    return TransferLayout(fileType, function);
}

}  // namespace

std::uint32_t CHCLPFileTransferMsg::FixedPartSize(std::uint16_t fileType, std::uint16_t function)
{
    const SLayout layout = Layout(fileType, function);
    if (!layout.buildable) throw CommLinkException(kFileTypeError);
    return layout.size;
}

CHCLPFileTransferMsg::CHCLPFileTransferMsg(std::uint16_t destDevice, std::uint16_t destPort, std::uint16_t destSystem,
                                           std::uint16_t sourceDevice, std::uint16_t sourcePort,
                                           std::uint16_t sourceSystem, std::uint16_t fileType, std::uint16_t function,
                                           const std::uint8_t* fixed, const std::uint8_t* trailing,
                                           std::uint16_t trailingLength)
    : CHCLPMsgBase(kMessageId)
{
    // Looked up first, so a pair that cannot be built throws before CreateNewMessage is called.
    const std::uint32_t size = FixedPartSize(fileType, function);
    // A null trailing pointer counts as no bytes, whatever its length says. The sum below is taken
    // in 32 bits, so 4 + 2 + 65535 = 65541 reaches CheckedDataLength without wrapping.
    const std::uint32_t extra = trailing ? trailingLength : 0;
    std::uint8_t* packet = nullptr;
    CreateNewMessage(kMessageId, 0, destDevice, destPort, destSystem, sourceDevice, sourcePort, sourceSystem,
                     CheckedDataLength(kFunctionDataAt + size + extra), &packet);
    PutDataWord(0, fileType);
    PutDataWord(2, function);
    PutDataBytes(kFunctionDataAt, fixed, size);
    PutDataBytes(kFunctionDataAt + size, trailing, extra);
    SetFlags(static_cast<std::uint16_t>(GetFlags() | SHCLPMessage::kFlagAckRequired));
    Prep();
}

// The codes and the block count are read in network order, so the conversion has to come last.
CHCLPFileTransferMsg::CHCLPFileTransferMsg(const std::uint8_t* packet, std::uint32_t size)
    : CHCLPMsgBase(packet, size, kMessageId)
{
    RequireData(kFunctionDataAt, "CHCLPFileTransferMsg");
    const std::uint8_t* data = GetMsgData();
    const std::uint16_t fileType = ReadBE16(data);
    const std::uint16_t function = ReadBE16(data + 2);
    const SLayout layout = Layout(fileType, function);
    // Has to precede the conversion, which is given no length and turns fields at the table's
    // offsets. A data block with a count of 100 needs 4 + 2 + 100 = 106 data bytes in all.
    RequireData(kFunctionDataAt + layout.size, "CHCLPFileTransferMsg");
    // A data block's count may not claim more bytes than arrived.
    if (function == 3 && fileType != 0) RequireData(kFunctionDataAt + 2 + ReadBE16(data + 4), "CHCLPFileTransferMsg");
    HCLPConvert(GetPacket(), HCLP_NET_TO_HOST);
}

void CHCLPFileTransferMsg::HCLPConvert(std::uint8_t* packet, int direction)
{
    // The codes are turned before they are read, so the direction tells their order afterwards:
    // host order after HCLP_NET_TO_HOST, network order otherwise. Read the wrong way on a
    // little-endian host, function 3 would appear as 768 and Layout would throw.
    HCLPConvertMsg(packet, direction, kCodes);
    const std::uint8_t* data = packet + SHCLPMessage::kData;
    const bool host = direction == HCLP_NET_TO_HOST;
    const std::uint16_t fileType = host ? ReadHost16(data) : ReadBE16(data);
    const std::uint16_t function = host ? ReadHost16(data + 2) : ReadBE16(data + 2);
    HCLPConvertFields(packet, direction, Layout(fileType, function).fields);
}

std::string CHCLPFileTransferMsg::NameField(const std::uint8_t* field)
{
    if (!field) return std::string();
    const char* text = reinterpret_cast<const char*>(field);
    // The limit matters for a name that fills its field without a zero byte: it ends at 260 bytes
    // instead of running into what follows.
    return std::string(text, ::strnlen(text, kNameSize));
}

}  // namespace CommLink
