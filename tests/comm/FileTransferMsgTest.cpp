// The file-transfer message: the size of every (file type, function) cell,
// the refused cells, which fields travel turned round, and the packets of
// the layouts.
#include "CommTestSupport.h"
#include "comm/CHCLPFileTransferMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace CommLink;
using CommTest::Bytes;
using CommTest::Golden;
using CommTest::PacketOf;
using CommTest::WireSequence;

constexpr int kFunctionError = -1;
constexpr int kTypeError = -2;

// The fixed-part sizes, columns file type 0 to 6, as the layout gives them.
const std::map<int, std::vector<int>> kSizes = {
    {1, {2, 2, 2, 2, 2, 2, 2}},
    {2, {0, 0, 0, 0, 0, 0, 0}},
    {3, {kFunctionError, 2, 2, 2, 2, 2, 2}},
    {4, {kFunctionError, 0, 0, 0, 0, 0, 0}},
    {5, {kFunctionError, 0, 0, 0, 0, 0, 0}},
    {6, {kFunctionError, 2, 2, 2, 2, 2, 2}},
    {7, {kFunctionError, 0, 0, 0, 0, 0, 0}},
    {256, {262, 0, 2, 0, 0, 0, 0}},
    {257, {276, 8, 10, 8, 8, 8, kTypeError}},
    {258, {279, 8, 10, 268, 268, 268, 268}},
    {259, {260, 6, 8, 6, 6, 6, 6}},
    {260, {260, 2, 0, 262, 262, 262, 262}},
    {261, {260, 8, 0, 8, 8, kTypeError, 8}},
    {262, {kFunctionError, 4, 0, 4, 4, 4, 4}},
};

int ExpectedSize(int type, int function)
{
    if (type >= 7) {
        if (function >= 1 && function <= 7) return kSizes.at(function)[1];
        if (function >= 256 && function <= 262) return kTypeError;
        return kFunctionError;
    }
    const auto it = kSizes.find(function);
    return it == kSizes.end() ? kFunctionError : it->second[type];
}

// The fields a pair turns round: (offset in the function data, width).
using Swaps = std::vector<std::pair<int, int>>;
Swaps ExpectedSwaps(int type, int function)
{
    if (function == 1 || function == 3 || function == 6) return {{0, 2}};
    if (function == 2 || function == 4 || function == 5 || function == 7) return {};
    if (type == 0) {
        switch (function) {
        case 256: return {{0, 2}};
        case 257: return {{0, 4}, {4, 4}, {8, 4}, {12, 4}};
        case 258: return {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {14, 2}};
        default: return {};
        }
    }
    if (type == 2) {
        switch (function) {
        case 257:
        case 258: return {{2, 4}, {6, 4}};
        case 259: return {{2, 2}, {4, 4}};
        default: return {};
        }
    }
    switch (function) {
    case 257:
    case 258:
    case 261: return {{0, 4}, {4, 4}};
    case 259: return {{0, 2}, {2, 4}};
    case 260: return type == 1 ? Swaps{{0, 2}} : Swaps{};
    case 262: return {{0, 4}};
    default: return {};  // 256
    }
}

std::string ErrorOf(int type, int function)
{
    try {
        CHCLPFileTransferMsg(0, 1, 5, 10001, 1, 1, static_cast<std::uint16_t>(type),
                             static_cast<std::uint16_t>(function), nullptr, nullptr, 0);
    } catch (const CommLinkException& e) {
        return e.GetMessage();
    }
    return std::string();
}

const std::vector<int> kFunctions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 100, 255, 256, 257, 258, 259, 260, 261, 262, 263, 1000};

TEST(FileTransferMsgTest, EveryCellBuildsWithItsSizeOrIsRefused)
{
    Bytes fixed(CHCLPFileTransferMsg::kMaxFixedSize, 0xAB);  // the same after any turning
    for (int type = 0; type <= 8; ++type)
        for (int function : kFunctions) {
            SCOPED_TRACE("type " + std::to_string(type) + " function " + std::to_string(function));
            const int size = ExpectedSize(type, function);
            if (size == kFunctionError) {
                EXPECT_EQ(ErrorOf(type, function), "Unknown FileTransfer Function!\n");
                continue;
            }
            if (size == kTypeError) {
                EXPECT_EQ(ErrorOf(type, function), "Unknown FileTransfer FileType!\n");
                continue;
            }
            CHCLPFileTransferMsg m(0, 1, 5, 10001, 1, 1, static_cast<std::uint16_t>(type),
                                   static_cast<std::uint16_t>(function), fixed.data(), nullptr, 0);
            const std::uint8_t* p = m.GetPacket();
            ASSERT_EQ(m.GetPacketLength(), static_cast<std::uint32_t>(27 + size));
            EXPECT_EQ(ReadBE16(p + 1), 23 + size);
            EXPECT_EQ(ReadBE16(p + 3), 0x0210);
            EXPECT_EQ(ReadBE16(p + 20), 0x0204);
            EXPECT_EQ(ReadBE16(p + 22), type);
            EXPECT_EQ(ReadBE16(p + 24), function);
            // Exactly the fixed part's bytes, then the checksum.
            EXPECT_EQ(Bytes(p + 26, p + 26 + size), Bytes(static_cast<std::size_t>(size), 0xAB));
            EXPECT_EQ(p[26 + size], HCLPByteSum(p, 26 + static_cast<std::size_t>(size)));
        }
}

TEST(FileTransferMsgTest, TheFieldsOfEachPairTravelTurnedRound)
{
    Bytes fixed(CHCLPFileTransferMsg::kMaxFixedSize);
    for (std::size_t i = 0; i < fixed.size(); ++i) fixed[i] = static_cast<std::uint8_t>(i + 1);
    for (int type = 0; type <= 6; ++type)
        for (int function : kFunctions) {
            const int size = ExpectedSize(type, function);
            if (size <= 0) continue;
            SCOPED_TRACE("type " + std::to_string(type) + " function " + std::to_string(function));
            CHCLPFileTransferMsg m(0, 1, 5, 10001, 1, 1, static_cast<std::uint16_t>(type),
                                   static_cast<std::uint16_t>(function), fixed.data(), nullptr, 0);
            Bytes expected(fixed.begin(), fixed.begin() + size);
            for (const auto& [at, width] : ExpectedSwaps(type, function))
                for (int k = 0; k < width; ++k) expected[at + k] = fixed[at + width - 1 - k];
            const std::uint8_t* wire = m.GetPacket() + 26;
            EXPECT_EQ(Bytes(wire, wire + size), expected);
            // Received, it reads back as the builder wrote it (a block's count
            // here claims bytes the packet does not hold).
            if (function == 3) continue;
            const Bytes packet = PacketOf(m);
            const CHCLPFileTransferMsg received(packet.data(), static_cast<std::uint32_t>(packet.size()));
            EXPECT_EQ(received.GetFileType(), type);
            EXPECT_EQ(received.GetFunction(), function);
            EXPECT_EQ(Bytes(received.GetData(), received.GetData() + size), Bytes(fixed.begin(), fixed.begin() + size));
        }
    // The two cells refused when building are converted like their neighbours when received.
    for (const auto& [type, function] : {std::pair{6, 257}, std::pair{5, 261}}) {
        SCOPED_TRACE(type);
        Bytes data = {0, static_cast<std::uint8_t>(type), 0x01, static_cast<std::uint8_t>(function & 0xFF)};
        data.insert(data.end(), {1, 2, 3, 4, 5, 6, 7, 8});
        const Bytes packet = CommTest::LayPacket(0x0204, data);
        const CHCLPFileTransferMsg received(packet.data(), static_cast<std::uint32_t>(packet.size()));
        EXPECT_EQ(Bytes(received.GetData(), received.GetData() + 8), (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
    }
}

TEST(FileTransferMsgTest, PacketsOfTheLayouts)
{
    std::uint8_t request[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    const std::uint16_t blockSize = 2000;
    std::memcpy(request, &blockSize, 2);  // host order, as the state machine writes it
    std::memcpy(request + 2, "prj.xma", 7);
    std::uint8_t typeOne[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    std::memcpy(typeOne, &blockSize, 2);
    std::uint8_t query[CHCLPFileTransferMsg::kMaxFixedSize] = {9, 5};  // B, A
    std::uint8_t transfer[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    WriteHost32(transfer, 0x01020304);
    WriteHost32(transfer + 4, 20000);
    std::memcpy(transfer + 8, "a.png", 5);
    std::uint8_t folder[CHCLPFileTransferMsg::kMaxFixedSize] = {'/', 'p'};
    std::uint8_t reason[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    const std::uint16_t seven = 7;
    std::memcpy(reason, &seven, 2);
    std::uint8_t count[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    const std::uint16_t four = 4;
    std::memcpy(count, &four, 2);
    const std::uint8_t block[] = {0xDE, 0xAD, 0xBE, 0xEF};
    struct Row {
        const char* golden;
        std::uint16_t type, function;
        const std::uint8_t* fixed;
        const std::uint8_t* trailing;
        std::uint16_t trailingLength;
        std::uint16_t destDevice, destPort, destSystem, sourceDevice, sourcePort, sourceSystem;
    };
    const std::vector<Row> rows = {
        {"ft_data_block", 4, 3, count, block, 4, 0, 1, 5, 10001, 1, 1},
        {"ft_file_request_type4", 4, 260, request, nullptr, 0, 0, 1, 5, 10001, 1, 1},
        {"ft_file_request_type1", 1, 260, typeOne, nullptr, 0, 0, 1, 5, 10001, 1, 1},
        {"ft_memory_query_type2", 2, 256, query, nullptr, 0, 0, 1, 5, 10001, 1, 1},
        {"ft_transfer_request_type4", 4, 258, transfer, nullptr, 0, 0, 1, 5, 10001, 1, 1},
        {"ft_create_folder", 0, 261, folder, nullptr, 0, 0, 1, 5, 10001, 1, 1},
        {"ft_nak_reason", 4, 1, reason, nullptr, 0, 1, 1, 1, 0, 1, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.golden);
        CHCLPFileTransferMsg m(row.destDevice, row.destPort, row.destSystem, row.sourceDevice, row.sourcePort,
                               row.sourceSystem, row.type, row.function, row.fixed, row.trailing, row.trailingLength);
        EXPECT_EQ(PacketOf(m), Golden(row.golden, WireSequence(m)));
    }

    // A type-4 block of 512 bytes: data length 518, length field 537, 541 bytes.
    Bytes bytes(512);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const std::uint16_t n = 512;
    std::uint8_t fixed[CHCLPFileTransferMsg::kMaxFixedSize] = {};
    std::memcpy(fixed, &n, 2);
    CHCLPFileTransferMsg m(0, 1, 5, 10001, 1, 1, 4, 3, fixed, bytes.data(), 512);
    ASSERT_EQ(m.GetPacketLength(), 541u);
    EXPECT_EQ(ReadBE16(m.GetPacket() + 1), 537);
    EXPECT_EQ(m.GetPacket()[26], 0x02);
    EXPECT_EQ(m.GetPacket()[27], 0x00);
    EXPECT_EQ(Bytes(m.GetPacket() + 28, m.GetPacket() + 540), bytes);
    // Converted twice, only the count turns.
    Bytes twice = PacketOf(m);
    m.HCLPConvert(twice.data(), HCLP_NET_TO_HOST);
    EXPECT_EQ(ReadHost16(twice.data() + 26), 512);
    EXPECT_EQ(Bytes(twice.begin() + 28, twice.end() - 1), bytes);
    m.HCLPConvert(twice.data(), HCLP_HOST_TO_NET);
    EXPECT_EQ(twice, PacketOf(m));
    // No data area when the length field would not hold it.
    EXPECT_THROW(CHCLPFileTransferMsg(0, 1, 5, 1, 1, 1, 4, 3, fixed, bytes.data(), 65535), CommLinkException);
}

TEST(FileTransferMsgTest, AReceivedDirectoryHeaderTurnsBackToTheBytesReceived)
{
    for (const char* name : {"ft_dir_header", "ft_dir_entry"}) {
        SCOPED_TRACE(name);
        const Bytes wire = Golden(name);
        CHCLPFileTransferMsg m(wire.data(), static_cast<std::uint32_t>(wire.size()));
        EXPECT_EQ(m.GetFileType(), 0);
        const std::uint8_t* data = m.GetData();
        if (std::string(name) == "ft_dir_header") {
            EXPECT_EQ(ReadHost32(data + 4), 0x200u);
            EXPECT_EQ(ReadHost32(data + 12), 0x1000u);
            EXPECT_EQ(CHCLPFileTransferMsg::NameField(data + 16), "/");
        } else {
            EXPECT_EQ(ReadHost32(data), 1u);
            EXPECT_EQ(ReadHost16(data + 4), 2);
            EXPECT_EQ(ReadHost16(data + 6), 1);
            EXPECT_EQ(ReadHost32(data + 8), 4096u);
            EXPECT_EQ(data[12], 0x0A);  // single bytes stay
            EXPECT_EQ(CHCLPFileTransferMsg::NameField(data + 19), "pages");
        }
        Bytes back = PacketOf(m);
        m.HCLPConvert(back.data(), HCLP_HOST_TO_NET);
        EXPECT_EQ(back, wire);
    }
    // A name field without a zero byte ends at its size.
    const Bytes name(300, 'n');
    EXPECT_EQ(CHCLPFileTransferMsg::NameField(name.data()), std::string(260, 'n'));
}

TEST(FileTransferMsgTest, ReceivedPacketsShortOfTheirLayoutAreRefused)
{
    struct Row {
        const char* what;
        Bytes data;
        const char* text;  // null: any refusal
    };
    const std::vector<Row> rows = {
        {"no codes", {0, 4, 1}, nullptr},
        {"block count past the packet", {0, 4, 0, 3, 0x02, 0x00, 1, 2, 3}, nullptr},
        {"transfer request without its name",
         [] {
             Bytes d = {0, 4, 1, 2};
             d.resize(4 + 267);
             return d;
         }(),
         nullptr},
        {"directory entry cut",
         [] {
             Bytes d = {0, 0, 1, 2};
             d.resize(4 + 278);
             return d;
         }(),
         nullptr},
        {"directory data block", {0, 0, 0, 3, 0, 0}, "Unknown FileTransfer Function!\n"},
        {"type 0 go-ahead", {0, 0, 1, 6, 0, 0, 0, 0}, "Unknown FileTransfer Function!\n"},
        {"function 8", {0, 4, 0, 8}, "Unknown FileTransfer Function!\n"},
        {"type 7 query", {0, 7, 1, 0}, "Unknown FileTransfer FileType!\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Bytes packet = CommTest::LayPacket(0x0204, row.data);
        try {
            CHCLPFileTransferMsg m(packet.data(), static_cast<std::uint32_t>(packet.size()));
            ADD_FAILURE();
        } catch (const CommLinkException& e) {
            if (row.text) {
                EXPECT_EQ(e.GetMessage(), row.text);
            }
        }
    }
    // Function 1 to 7 take any file type from 1 on.
    const Bytes ack = CommTest::LayPacket(0x0204, {0, 9, 0, 2});
    EXPECT_NO_THROW(CHCLPFileTransferMsg(ack.data(), static_cast<std::uint32_t>(ack.size())));
}

}  // namespace
