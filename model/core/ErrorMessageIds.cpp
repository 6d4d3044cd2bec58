/*
 * Maps a result code to a string id by binary search in a table fixed at compile time. The search
 * works only on rows in ascending unsigned code order, so that order is checked while compiling.
 * Nothing is written at run time, so lookups need no lock.
 */
#include "model/core/ErrorMessageIds.h"

#include <algorithm>
#include <array>

namespace {

struct CodeMessage {
    std::uint32_t code;
    std::uint32_t messageId;
};

// Every code with a message of its own, sorted by code for the binary search
// below. 0xF0000814 and 0xF0000841 share one message.
constexpr std::array<CodeMessage, 104> kTable = {{
    {0x00000001u, 403},
    {0x00000102u, 61364},
    {0x00000200u, 111},
    {0x80070005u, 61294},
    {0x8007000Eu, 401},
    {0x80070057u, 402},
    {0xF0000800u, 300},
    {0xF0000801u, 301},
    {0xF0000802u, 302},
    {0xF0000803u, 303},
    {0xF0000804u, 304},
    {0xF0000805u, 305},
    {0xF0000806u, 306},
    {0xF0000807u, 307},
    {0xF0000808u, 308},
    {0xF0000809u, 309},
    {0xF000080Au, 310},
    {0xF000080Bu, 356},
    {0xF000080Cu, 357},
    {0xF000080Du, 358},
    {0xF000080Eu, 359},
    {0xF000080Fu, 360},
    {0xF0000810u, 361},
    {0xF0000811u, 362},
    {0xF0000812u, 363},
    {0xF0000813u, 364},
    {0xF0000814u, 365},
    {0xF0000815u, 366},
    {0xF0000816u, 367},
    {0xF0000817u, 368},
    {0xF0000818u, 369},
    {0xF0000819u, 370},
    {0xF000081Au, 61214},
    {0xF000081Bu, 61413},
    {0xF000081Cu, 399},
    {0xF0000820u, 371},
    {0xF0000823u, 390},
    {0xF0000824u, 376},
    {0xF0000825u, 377},
    {0xF0000828u, 378},
    {0xF0000829u, 379},
    {0xF000082Au, 61407},
    {0xF000082Bu, 61408},
    {0xF000082Cu, 61409},
    {0xF000082Du, 61410},
    {0xF000082Eu, 61412},
    {0xF000082Fu, 61411},
    {0xF0000830u, 61293},
    {0xF0000831u, 380},
    {0xF0000832u, 381},
    {0xF0000833u, 382},
    {0xF0000834u, 383},
    {0xF0000835u, 384},
    {0xF0000836u, 385},
    {0xF0000837u, 386},
    {0xF0000838u, 387},
    {0xF0000839u, 388},
    {0xF0000840u, 389},
    {0xF0000841u, 365},
    {0xF0000842u, 392},
    {0xF0000843u, 393},
    {0xF0000845u, 61341},
    {0xF0000846u, 61344},
    {0xF0000847u, 61345},
    {0xF0000848u, 61365},
    {0xF000084Au, 61370},
    {0xF000084Bu, 61371},
    {0xF000084Cu, 61372},
    {0xF000084Du, 33187},
    {0xF000084Eu, 33110},
    {0xF000084Fu, 32816},
    {0xF0000850u, 61362},
    {0xF0000851u, 61363},
    {0xF0000854u, 1001},
    {0xF0000855u, 1002},
    {0xF0000856u, 1003},
    {0xF0000857u, 522},
    {0xF0000858u, 61376},
    {0xF0000859u, 905},
    {0xF000085Au, 61387},
    {0xF000085Bu, 61388},
    {0xF000085Cu, 61390},
    {0xF000085Du, 61398},
    {0xF000085Eu, 61399},
    {0xF000085Fu, 349},
    {0xF0000860u, 736},
    {0xF0000861u, 734},
    {0xF0000862u, 735},
    {0xF0000863u, 61401},
    {0xF0000864u, 33164},
    {0xF0000865u, 33165},
    {0xF0000866u, 394},
    {0xF0000867u, 398},
    {0xF0000868u, 1011},
    {0xF0000869u, 1012},
    {0xF000086Au, 61384},
    {0xF000086Du, 1009},
    {0xF000086Eu, 1010},
    {0xF000086Fu, 1007},
    {0xF0000870u, 1008},
    {0xF0001000u, 112},
    {0xF0001001u, 114},
    {0xF0001002u, 113},
    {0xF0001003u, 733},
}};

// Strictly ascending, so a code entered twice fails as well as one out of place. Rows left
// unfilled by too large an array size hold code 0 at the end and break the order too, so the size
// must match the rows.
constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < kTable.size(); ++i)
        if (kTable[i - 1].code >= kTable[i].code) return false;
    return true;
}
static_assert(IsSorted(), "the code table must stay sorted");

}  // namespace

std::uint32_t GetErrorMessageId(HRESULT code)
{
    // The table is ordered by unsigned value: as a signed number 0x80070005 would be negative and
    // sort before 0x00000001.
    const auto key = static_cast<std::uint32_t>(code);
    auto it = std::lower_bound(kTable.begin(), kTable.end(), key,
                               [](const CodeMessage& row, std::uint32_t k) { return row.code < k; });
    // The search gives the first row whose code is not below the key, which need not be a match.
    // For 0x80070006 it stops at 0x8007000E, the codes differ and the result is 400; a key above
    // 0xF0001003 gives the end, which must not be read.
    if (it != kTable.end() && it->code == key) return it->messageId;
    return kUnknownErrorMessageId;
}
