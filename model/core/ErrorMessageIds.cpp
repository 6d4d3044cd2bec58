#include "model/core/ErrorMessageIds.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct CodeMessage {
    std::uint32_t code;
    std::uint32_t messageId;
};

// Sorted by code for the binary search below.
constexpr std::array<CodeMessage, 46> kTable = {{
    {0x00000001u, 403},  // the task did not complete as requested
    {0x80070005u, 61294},  // access to the file was denied
    {0x8007000Eu, 401},  // low memory
    {0x80070057u, 402},  // an invalid argument
    {0xF0000800u, 300},  // invalid panel file
    {0xF0000801u, 301},  // duplicate page name in the file
    {0xF0000803u, 303},  // the clipboard could not be opened
    {0xF0000804u, 304},  // a page or popup page must exist
    {0xF0000805u, 305},  // the maximum number of pages or popup pages is exceeded
    {0xF0000807u, 307},  // the panel file was not found
    {0xF000080Au, 310},  // the popup group name is not unique
    {0xF000080Bu, 356},  // duplicate page name; default name used
    {0xF000080Cu, 357},  // duplicate popup page name; default name used
    {0xF000080Du, 358},  // a page or popup page name equals the panel file name
    {0xF000080Eu, 359},  // the system port is in use by an address code
    {0xF000080Fu, 360},  // ... by a channel code
    {0xF0000810u, 361},  // ... by a level code
    {0xF0000811u, 362},  // the page name duplicates an existing name
    {0xF0000812u, 363},  // the popup page name duplicates an existing name
    {0xF0000813u, 364},  // invalid characters in the name
    {0xF0000814u, 365},  // the maximum number of buttons is exceeded
    {0xF0000815u, 366},  // leading spaces in a name
    {0xF0000818u, 369},  // insufficient space on the target media
    {0xF000081Au, 61214},  // the sub-page set name is not unique
    {0xF0000823u, 390},  // leading double underscores in a name
    {0xF0000829u, 379},  // the file is already open
    {0xF0000831u, 380},  // a reserved operating-system name
    {0xF0000841u, 365},  // the maximum number of buttons is exceeded
    {0xF0000843u, 393},  // the panel file is locked against edits
    {0xF0000845u, 61341},  // the name is already used
    {0xF0000847u, 61345},  // the system pages template is already open
    {0xF0000848u, 61365},  // last modified by a newer version of the program
    {0xF000084Au, 61370},  // virtual-PC buttons are not supported on the device
    {0xF000084Bu, 61371},  // annotation buttons are not supported on the device
    {0xF000084Cu, 61372},  // text-input buttons are not supported on the device
    {0xF000084Du, 33187},  // corrupt or invalid sub-page set data
    {0xF000084Eu, 33110},  // the sub-page is already in the sub-page set
    {0xF000084Fu, 32816},  // the sub-page is assigned to sets; its type cannot change
    {0xF0000851u, 61363},  // last modified by a pre-release version
    {0xF000085Au, 61387},  // the function code is reserved on the current port
    {0xF000085Bu, 61388},  // the current function code is reserved on the new port
    {0xF0000860u, 736},  // corrupt or invalid drop-target group data
    {0xF0000861u, 734},  // the button is already in the drop-target group
    {0xF0000862u, 735},  // the drop-target group name is not unique
    {0xF0000863u, 61401},  // a name exceeds the target device's maximum length
    {0xF000086Au, 61384},  // the input string is empty or too long
}};

constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < kTable.size(); ++i)
        if (kTable[i - 1].code >= kTable[i].code) return false;
    return true;
}
static_assert(IsSorted(), "the code table must stay sorted");

constexpr std::array<CodeMessage, 2> kActionCodes = {{
    {0xF000086Fu, 1007},  // invalid or corrupt action list
    {0xF0000870u, 1008},  // invalid action
}};

}  // namespace

std::uint32_t GetErrorMessageId(HRESULT code)
{
    const auto key = static_cast<std::uint32_t>(code);
    auto it = std::lower_bound(kTable.begin(), kTable.end(), key,
                               [](const CodeMessage& row, std::uint32_t k) { return row.code < k; });
    if (it != kTable.end() && it->code == key) return it->messageId;
    for (const auto& row : kActionCodes)
        if (row.code == key) return row.messageId;
    return kUnknownErrorMessageId;
}
