/*
 * Checks state switching through a subclass that records the codes it is handed, and LZW
 * compression and expansion through real files in a temporary folder. Expected streams are packed
 * by hand from 12-bit codes, so the two LZW classes are held to a fixed layout and not only to
 * each other. Compression leaves compress.lzw beside its input, and the round trips expand that
 * file before the next one overwrites it.
 */
#include "comm/CLzwCompressor.h"
#include "comm/CLzwExpander.h"
#include "comm/CStateMachine.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

using namespace CommLink;
using Bytes = std::vector<std::uint8_t>;

namespace {

class RecordingMachine : public CStateMachine {
public:
    RecordingMachine()
    {
        // States are requested by index but reported by code: indexes 0 to 3 carry 10 to 13, so
        // ChangeState(1) records 11.
        for (std::uint8_t i = 0; i < 4; ++i) AddState(static_cast<std::uint8_t>(10 + i));
    }
    std::vector<int> entered;
    bool requestTwice = false;

protected:
    void OnState(std::uint8_t code) override
    {
        entered.push_back(code);
        if (requestTwice && code == 10) {
            requestTwice = false;
            // Both requests are made inside OnState, before the machine acts on either; 3 replaces
            // 2, so code 12 is never entered.
            SetNextState(2);
            SetNextState(3);
        }
    }
};

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The stream-buffer iterator skips no white space, and a file that cannot be opened gives an
    // empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// 12-bit codes packed big-endian, the last group padded with zero bits.
Bytes PackCodes(const std::vector<unsigned>& codes)
{
    Bytes out;
    std::uint32_t bits = 0;
    int count = 0;
    for (unsigned code : codes) {
        // At most 4 bits are pending here, so older bits shifted out at the top have already been
        // written. 65 and 66 (041 and 042 hexadecimal) become the bytes 04 10 42.
        bits = (bits << 12) | code;
        count += 12;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits >> (count - 8)));
            count -= 8;
        }
    }
    return out;
}

}  // namespace

TEST(StateMachine, NoChangeCallsNothingAndTheLastRequestWins)
{
    RecordingMachine machine;
    machine.ChangeState(1);
    machine.ChangeState(CStateMachine::kNoChange);
    EXPECT_EQ(machine.entered, (std::vector<int>{11}));
    EXPECT_EQ(machine.GetState(), 1);

    machine.requestTwice = true;
    machine.ChangeState(0);
    EXPECT_EQ(machine.entered, (std::vector<int>{11, 10, 13}));
    EXPECT_EQ(machine.GetState(), 3);
}

TEST(Lzw, CompressesAbabaToTheKnownCodes)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const std::string input = folder.File("in.txt");
    // A and B go out as 65 and 66 while AB becomes 256 and BA 257; then AB goes out as 256,
    // defining ABA as 258, which covers the rest.
    WriteBytes(input, Bytes{'A', 'B', 'A', 'B', 'A', 'B', 'A'});
    CLzwCompressor compressor(folder.Path(), "in.txt");
    ASSERT_EQ(compressor.Result(), 0);
    EXPECT_FALSE(RavlinTestSupport::FileExists(input));  // the input goes
    // 65, 66, 256, 258, 4095, 0, and the last half byte of padding pushed out.
    Bytes expected = PackCodes({65, 66, 256, 258, 4095, 0});
    EXPECT_EQ(ReadBytes(folder.File("compress.lzw")), expected);
}

TEST(Lzw, RoundTripsAndAddsLineFeedsAfterCarriageReturns)
{
    RavlinTestSupport::ScopedTempFolder folder;
    std::mt19937 random(7);
    struct Row {
        const char* name;
        Bytes input;
    };
    Bytes text;
    for (int i = 0; i < 60000; ++i) text.push_back(static_cast<std::uint8_t>("abcdefgh \n"[random() % 10]));
    Bytes noise;
    for (int i = 0; i < 20000; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(random());
        // A carriage return would come back with a line feed added and break the comparison with
        // the input.
        noise.push_back(b == 13 ? 14 : b);
    }
    const std::vector<Row> rows = {{"one byte", {'x'}}, {"repetitive text", text}, {"noise", noise}, {"empty", {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(folder.File("data"), row.input);
        ASSERT_EQ(CLzwCompressor().Compress(folder.File("data")), 0);
        ASSERT_EQ(CLzwExpander().Expand(folder.File("compress.lzw"), folder.File("out")), 0);
        EXPECT_EQ(ReadBytes(folder.File("out")), row.input);
    }

    WriteBytes(folder.File("data"), Bytes{13, 10});
    ASSERT_EQ(CLzwCompressor().Compress(folder.File("data")), 0);
    ASSERT_EQ(CLzwExpander().Expand(folder.File("compress.lzw"), folder.File("out")), 0);
    // The line feed is added even where one already follows.
    EXPECT_EQ(ReadBytes(folder.File("out")), (Bytes{13, 10, 10}));
}

TEST(Lzw, StopsAtTheEndOfAnInputWithoutTheEndCodeAndReportsMissingFiles)
{
    RavlinTestSupport::ScopedTempFolder folder;
    // 258 is used before the expander has finished defining it, so this also covers that special
    // case of LZW.
    WriteBytes(folder.File("cut.lzw"), PackCodes({65, 66, 256, 258}));
    ASSERT_EQ(CLzwExpander().Expand(folder.File("cut.lzw"), folder.File("out")), 0);
    EXPECT_EQ(ReadBytes(folder.File("out")), (Bytes{'A', 'B', 'A', 'B', 'A', 'B', 'A'}));
    EXPECT_EQ(CLzwExpander().Expand(folder.File("missing"), folder.File("out")), 2);
    EXPECT_EQ(CLzwCompressor().Compress(folder.File("missing")), 2);
}
