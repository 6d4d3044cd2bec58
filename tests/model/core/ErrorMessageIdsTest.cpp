/*
 * Checks the table that turns a result code into a message number, one row per code. Codes without
 * an entry, 0 among them, must give the general number 400; two codes may share one message, as
 * with 365.
 */
#include "model/core/ErrorMessageIds.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ErrorMessageIdsTest, CodesMapToTheirMessages)
{
    struct Row {
        std::uint32_t code;
        std::uint32_t id;
    };
    const std::vector<Row> rows = {
        {1, 403},           {0x8007000Eu, 401}, {0x80070057u, 402}, {0x80070005u, 61294},
        {0xF0000800u, 300}, {0xF0000805u, 305}, {0xF0000814u, 365}, {0xF0000841u, 365},
        {0xF0000843u, 393}, {0xF000084Fu, 32816}, {0xF000086Au, 61384}, {0xF0000870u, 1008},
        {0xF000086Fu, 1007}, {0xF0000802u, 302}, {0xF000081Cu, 399}, {0xF0000828u, 378},
        {0xF000082Fu, 61411}, {0xF0000842u, 392}, {0x102, 61364}, {0x200, 111}, {0xF0001003u, 733},
        // No message of their own.
        {0, 400}, {0xF000081Du, 400}, {0xF0000871u, 400}, {0xF0001004u, 400}, {0x80004005u, 400}, {0xFFFFFFFFu, 400},
    };
    for (const auto& r : rows) {
        // Traces show the code in decimal, so 0x80070005 appears as 2147942405.
        SCOPED_TRACE(r.code);
        EXPECT_EQ(GetErrorMessageId(static_cast<HRESULT>(r.code)), r.id);
    }
}
