/*
 * Turns a file-transfer packet into at most one call of an operation chosen by function code and
 * file type. OnHandleData filters by size and message id and parses the packet; RouteFileTransfer
 * then walks a constant table to the first matching row. The parsed message is local to
 * OnHandleData, so an operation must treat its data pointer as lasting only for the call.
 */
#include "comm/CHCLPFileTransferDataHandler.h"

#include "comm/CHCLPFileTransferMsg.h"
#include "comm/HCLPDispatch.h"

namespace CommLink {

namespace {

using H = CHCLPFileTransferDataHandler;

// The largest 16-bit value, so as an upper bound it excludes no type.
constexpr std::uint16_t kAnyType = 0xFFFF;

// One routed pair: a function for the file types from low to high.
struct SFileTransferRoute {
    // Both type bounds are inclusive; equal bounds select a single type.
    std::uint16_t function;
    std::uint16_t lowType;
    std::uint16_t highType;
    void (*invoke)(H& handler, const std::uint8_t* data, std::uint16_t sequenceId);
};

// Type ranges of the same function do not overlap, so the order of rows does not change the
// result; a new row must keep that or be placed with care, as the first match wins. The lambdas
// capture nothing and so convert to plain function pointers, each dropping the arguments its
// operation does not take.
constexpr SFileTransferRoute kRoutes[] = {
    {1, 0, kAnyType, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction1(d); }},
    {2, 0, kAnyType, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction2(); }},
    {6, 1, kAnyType, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction6(d); }},
    {7, 1, kAnyType, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction7(); }},
    {4, 1, kAnyType, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction4(); }},
    {5, 1, kAnyType, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction5(); }},
    {3, 1, kAnyType, [](H& h, const std::uint8_t* d, std::uint16_t id) { h.OnFunction3(d, id); }},
    {256, 1, 1, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction256Type1(); }},
    {256, 3, 5, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction256Type3to5(); }},
    {256, 2, 2, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction256Type2(d); }},
    {257, 1, 1, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction257Type1(d); }},
    {257, 2, 2, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction257Type2(d); }},
    {257, 3, 5, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction257Type3to5(d); }},
    {258, 1, 1, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction258Type1(d); }},
    {258, 2, 2, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction258Type2(d); }},
    {258, 3, 5, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction258Type3to5(d); }},
    {259, 1, 1, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction259Type1(d); }},
    {259, 2, 2, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction259Type2(d); }},
    {259, 3, 5, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction259Type3to5(d); }},
    {260, 1, 1, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction260Type1(d); }},
    {260, 2, 2, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction260Type2(); }},
    {260, 3, 5, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction260Type3to5(d); }},
    {261, 1, 1, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction261Type1(d); }},
    {261, 2, 2, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction261Type2(); }},
    {261, 3, 5, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction261Type3to5(d); }},
    {262, 1, 1, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction262Type1(d); }},
    {262, 2, 2, [](H& h, const std::uint8_t*, std::uint16_t) { h.OnFunction262Type2(); }},
    {262, 3, 5, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnFunction262Type3to5(d); }},
    {256, 0, 0, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnDirFunction256(d); }},
    {257, 0, 0, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnDirectoryHeader(d); }},
    {258, 0, 0, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnDirectoryEntry(d); }},
    {259, 0, 0, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnDirFunction259(d); }},
    {260, 0, 0, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnDirFunction260(d); }},
    {261, 0, 0, [](H& h, const std::uint8_t* d, std::uint16_t) { h.OnDirFunction261(d); }},
};

}  // namespace

void CHCLPFileTransferDataHandler::OnHandleData(const std::uint8_t* packet, std::uint32_t length, void*)
{
    // Must come before the id is read, which would otherwise run past a short packet.
    if (!packet || length < SHCLPMessage::kMinimumSize) return;
    if (ReadBE16(packet + SHCLPMessage::kMessageId) != CHCLPFileTransferMsg::kMessageId) return;
    // The block covers the operations as well as the parsing: a CommLinkException from either is
    // traced and ends here, while other exception types pass to the caller.
    try {
        const CHCLPFileTransferMsg message(packet, length);
        RouteFileTransfer(message);
    } catch (const CommLinkException& e) {
        TraceHCLPException(e);
    }
}

void CHCLPFileTransferDataHandler::RouteFileTransfer(const CHCLPFileTransferMsg& message)
{
    const std::uint16_t function = message.GetFunction();
    const std::uint16_t fileType = message.GetFileType();
    // Function 257 with type 4 fails the rows for types 1 and 2 and matches 3 to 5, so
    // OnFunction257Type3to5 runs. A pair without a row, such as 262 with type 0 or 256 with type
    // 6, is dropped without a trace.
    for (const SFileTransferRoute& route : kRoutes) {
        if (route.function != function || fileType < route.lowType || fileType > route.highType) continue;
        route.invoke(*this, message.GetData(), message.GetSequenceId());
        return;
    }
}

}  // namespace CommLink
