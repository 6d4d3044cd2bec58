// Code sets: the IRL header's fixed fields, function order, sizes, channel
// shifts, and reading cut and whole files.
#include "IRTestSupport.h"

#include "comm/CMemReader.h"
#include "comm/CMemWriter.h"
#include "ir/CHandControl.h"

#include <gtest/gtest.h>

using IRTest::Bytes;
using IRTest::MakePattern;

namespace {

// Collects whatever a code set writes in a growing vector. It has no capacity and reports success
// for each call, so the test that needs failing writes uses a CMemWriter over a fixed buffer
// instead.
class BytesWriter : public CommLink::CWriter {
public:
    bool Write(const void* data, std::uint32_t size, std::uint32_t* written) override
    {
        const auto* in = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), in, in + size);
        if (written) *written = size;
        return true;
    }
    Bytes bytes;
};

Bytes WriteIrl(const IR::CHandControl& set)
{
    BytesWriter w;
    // This expectation does not stop the test: after a failed write the caller still gets the
    // bytes collected up to that point.
    EXPECT_TRUE(set.Write(w));
    return w.bytes;
}

// False covers both a reader that refuses the bytes and a set that cannot be read from them, so a
// test that must tell the two apart looks at the trace.
bool ReadIrl(const Bytes& bytes, IR::CHandControl& set, bool headerOnly = false)
{
    CommLink::CMemReader r;
    if (!r.Attach(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) return false;
    return set.Read(r, headerOnly);
}

// Builds a function with one pattern and sets no number on it. The number comes from AddFunction,
// which Channels() relies on when it compares number and key.
IR::CIRFunction Function(const std::string& name, std::vector<std::uint16_t> times)
{
    IR::CIRFunction f;
    f.SetName(name);
    f.AddPattern(MakePattern(std::move(times)));
    return f;
}

std::vector<std::uint16_t> Channels(const IR::CHandControl& set)
{
    std::vector<std::uint16_t> out;
    for (const auto& [channel, function] : set) {
        // The map's key and the number kept inside the function must agree after reads and shifts
        // alike, so each listing checks the pair.
        EXPECT_EQ(function.GetNumber(), channel);
        out.push_back(channel);
    }
    return out;
}

}  // namespace

TEST(HandControl, HeaderFieldsAreCutOrPadded)
{
    IR::CHandControl set;
    // Forty characters go into a 31-byte field: the last nine are dropped, and no terminator is
    // kept inside the field.
    set.SetManufacturer(std::string(40, 'M'));
    set.SetName("TV");
    set.SetModel("X1");
    const Bytes b = WriteIrl(set);
    ASSERT_EQ(b.size(), 75u);  // empty description: its length and nothing more
    EXPECT_EQ(std::string(b.begin(), b.begin() + 31), std::string(31, 'M'));
    EXPECT_EQ(std::string(b.begin() + 31, b.begin() + 52), std::string("TV") + std::string(19, '\0'));
    EXPECT_EQ(std::string(b.begin() + 52, b.begin() + 73), std::string("X1") + std::string(19, '\0'));
    // Bytes 73 and 74 hold the description's 16-bit length, zero here. The header is thus 31 + 21
    // + 21 + 2 = 75 bytes.
    EXPECT_EQ(b[73], 0);
    EXPECT_EQ(b[74], 0);
}

TEST(HandControl, WritesFunctionsInAscendingChannelOrderAndReadsThemBack)
{
    IR::CHandControl set;
    set.SetManufacturer("ACME");
    set.SetDescription("Living room");
    // The higher channel is added first, so the ascending order in the file must come from the set
    // and not from the order of the calls.
    set.AddFunction(30, Function("Mute", {7, 8}));
    set.AddFunction(2, Function("Power", {1, 2, 3}));
    const Bytes b = WriteIrl(set);
    // After the header and the 11 characters of "Living room", a record with one pattern takes 35
    // bytes plus two for each time: 21 for the name, 2 for the number, 2 for the length and 10 for
    // the pattern's fixed fields. Three times give 41 bytes, two give 39.
    ASSERT_EQ(b.size(), 75u + 11 + (35 + 6) + (35 + 4));
    EXPECT_EQ(b[75 + 11 + 21], 2);  // the first record is channel 2's
    IR::CHandControl back;
    IRTest::ScopedTrace trace;
    ASSERT_TRUE(ReadIrl(b, back));
    EXPECT_EQ(Channels(back), (std::vector<std::uint16_t>{2, 30}));
    // A fixed field comes back with its padding, 4 + 27 = 31 characters. The description carries
    // its own length and so comes back exact.
    EXPECT_EQ(back.GetManufacturer(), std::string("ACME") + std::string(27, '\0'));
    EXPECT_EQ(back.GetDescription(), "Living room");
    EXPECT_EQ(IRTest::TimesOf(back.FindFunction(30)->Patterns()[0]), (std::vector<std::uint16_t>{7, 8}));
    EXPECT_EQ(WriteIrl(back), b);  // IRL -> IRL keeps the bytes
    EXPECT_FALSE(trace.Holds("Did not read any functions"));
}

TEST(HandControl, ReadingEndsAndCuts)
{
    IR::CHandControl set;
    set.SetDescription("abc");
    set.AddFunction(1, Function("A", {1}));
    set.AddFunction(2, Function("B", {2, 2}));
    const Bytes whole = WriteIrl(set);
    // The description ends at byte 78. Function 1 then takes 37 bytes and function 2 takes 39, so
    // the whole file has 154.
    const std::size_t header = 75 + 3;
    struct Row {
        std::size_t length;
        bool result;
        std::size_t functions;
        const char* trace;
    };
    // The first five lengths end inside a header field; 30, for example, is one byte short of the
    // manufacturer. Where the file ends exactly between records, at 78 or 115, the read succeeds.
    // At 135 it stops 20 bytes into a 21-byte name, and at 153 half of the last time is missing,
    // so both fail.
    const std::vector<Row> rows = {
        {30, false, 0, "Not enough bytes to read manufacturer!\n"},
        {40, false, 0, "Not enough bytes to read handcontrol name\n"},
        {60, false, 0, "Not enough bytes to read model name\n"},
        {74, false, 0, "Not enough bytes to read description length\n"},
        {76, false, 0, "Not enough bytes to read description\n"},
        {header, true, 0, "Did not read any functions\n"},  // ends right after the description
        {header + 37, true, 1, nullptr},
        {header + 37 + 20, false, 1, "Not enough bytes for function name!\n"},  // cut inside a record
        {whole.size() - 1, false, 1, "Not enough bytes for pattern!\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        IRTest::ScopedTrace trace;
        IR::CHandControl back;
        EXPECT_EQ(ReadIrl(Bytes(whole.begin(), whole.begin() + row.length), back), row.result);
        // A failed read keeps the functions completed before the cut: the last two rows return
        // false and still hold function 1.
        EXPECT_EQ(back.Functions().size(), row.functions);
        if (row.trace) {
            EXPECT_TRUE(trace.Holds(row.trace));
        }
    }
}

TEST(HandControl, HeaderOnlyReadStopsAfterTheDescription)
{
    IR::CHandControl set;
    set.SetDescription("12345");
    set.AddFunction(4, Function("A", {1}));
    const Bytes b = WriteIrl(set);
    CommLink::CMemReader r;
    ASSERT_TRUE(r.Attach(b.data(), static_cast<std::uint32_t>(b.size())));
    IR::CHandControl back;
    // This function shows that a header-only read leaves the functions already in the set alone,
    // neither clearing them nor adding channel 4 from the file.
    back.AddFunction(9, Function("Kept", {5}));
    ASSERT_TRUE(back.Read(r, true));
    std::uint32_t position = 0;
    ASSERT_TRUE(r.GetPosition(&position));
    EXPECT_EQ(position, 75u + 5);
    EXPECT_EQ(Channels(back), std::vector<std::uint16_t>{9});
}

TEST(HandControl, LaterFunctionWithTheSameNumberReplacesTheEarlier)
{
    IR::CHandControl one, two;
    one.AddFunction(5, Function("First", {1}));
    two.AddFunction(5, Function("Second", {2, 3}));
    Bytes b = WriteIrl(one);
    const Bytes second = WriteIrl(two);
    // With an empty description the records start at byte 75, so leaving out the second header
    // gives one file with two records for channel 5.
    b.insert(b.end(), second.begin() + 75, second.end());
    IR::CHandControl back;
    ASSERT_TRUE(ReadIrl(b, back));
    ASSERT_EQ(back.Functions().size(), 1u);
    EXPECT_EQ(back.FindFunction(5)->GetName().substr(0, 6), "Second");
    // One pattern, not two: the later record replaces the earlier function and does not add its
    // patterns to it.
    EXPECT_EQ(back.FindFunction(5)->GetPatternCount(), 1u);
    EXPECT_EQ(IRTest::TimesOf(back.FindFunction(5)->Patterns()[0]), (std::vector<std::uint16_t>{2, 3}));
}

TEST(HandControl, FunctionWithoutPatternsCannotBeWritten)
{
    IRTest::ScopedTrace trace;
    IR::CHandControl set;
    IR::CIRFunction empty;
    set.AddFunction(12, empty);
    BytesWriter w;
    EXPECT_FALSE(set.Write(w));
    EXPECT_TRUE(trace.Holds("Failed to write function at channel 12\n"));
}

TEST(HandControl, WriteFailuresTraceTheirField)
{
    IR::CHandControl set;
    set.SetDescription("desc");
    set.AddFunction(3, Function("A", {1}));
    // Each capacity ends inside the field named by its text. The description ends at 79 and the
    // function name at 100, so 101 leaves one byte of the two-byte number; 115 leaves one byte of
    // the single time.
    const std::vector<std::pair<std::uint32_t, const char*>> rows = {
        {10, "Failed to write manufacturer!\n"},      {40, "Failed to write handcontrol name\n"},
        {60, "Failed to write model name\n"},         {74, "Failed to write description length\n"},
        {77, "Failed to write description\n"},        {90, "Failed to write function name!\n"},
        // The record's fields follow its 21-byte name from offset 79 + 21.
        {101, "Failed to write function number!\n"},  {103, "Failed to write function length!\n"},
        {105, "Failed to write repeat start!\n"},     {107, "Failed to write repeat end!\n"},
        {109, "Not enough bytes for carrier freq!\n"}, {111, "Not enough bytes for repeat count!\n"},
        {113, "Failed to write pattern count!\n"},    {115, "Failed to write pattern!\n"},
    };
    for (const auto& [capacity, text] : rows) {
        SCOPED_TRACE(text);
        IRTest::ScopedTrace trace;
        Bytes buffer(capacity);
        CommLink::CMemWriter w;
        ASSERT_TRUE(w.Attach(buffer.data(), capacity));
        EXPECT_FALSE(set.Write(w));
        EXPECT_TRUE(trace.Holds(text));
        // Inside a function the channel is named too; what fitted stays.
        EXPECT_EQ(trace.Holds("Failed to write function at channel 3\n"), capacity >= 79);
        // The part of the field that still fitted has been written, so the position stands at the
        // very end of the buffer.
        EXPECT_EQ(w.GetPosition(), capacity);
    }
}

TEST(HandControl, DataSizes)
{
    IR::CHandControl set;
    set.AddFunction(1, Function("A", {100, 200, 100, 300, 200, 100, 300}));
    set.AddFunction(2, Function("B", {5, 5}));
    std::uint32_t size = 0;
    ASSERT_TRUE(set.GetFunctionsDataSize(true, size));
    // Function A has three different values in seven times. Packed, that is a count byte, 6 bytes
    // of values and 4 bytes of index nibbles, 11 in place of 14; with 3 + 10 bytes in front it
    // makes 24.
    EXPECT_EQ(size, 24u + (2 + 1 + 10 + 4));
    ASSERT_TRUE(set.GetFunctionsDataSize(false, size));
    // Without compression A takes 4 + 10 + 14 = 28 bytes. B's times take 4 bytes either way, so B
    // grows by just the one byte in front.
    EXPECT_EQ(size, 28u + (4 + 10 + 4));
    IR::CHandControl read;
    ASSERT_TRUE(ReadIrl(WriteIrl(set), read));
    ASSERT_TRUE(read.GetIRDataSize(true, size));
    // The header texts now count 31 + 21 + 21 = 73 bytes. The function names were padded too, yet
    // 24 and 17 stay the same, so names are not part of a function's size.
    EXPECT_EQ(size, 24u + 17 + 73);  // the texts as read fill their fields
}

TEST(HandControl, ChannelShifts)
{
    auto make = [](std::vector<std::uint16_t> channels) {
        IR::CHandControl set;
        for (std::uint16_t c : channels) set.AddFunction(c, Function("F" + std::to_string(c), {c}));
        return set;
    };
    IR::CHandControl a = make({5, 255});
    // Channel 255 would become 256, which needs the second argument to be true. The refusal must
    // come before anything moves.
    EXPECT_FALSE(a.ShiftChannelsUp(10, false));
    EXPECT_EQ(Channels(a), (std::vector<std::uint16_t>{5, 255}));
    EXPECT_TRUE(a.ShiftChannelsUp(10, true));
    EXPECT_EQ(Channels(a), (std::vector<std::uint16_t>{5, 256}));

    IR::CHandControl b = make({5, 10});
    EXPECT_TRUE(b.ShiftChannelsUp(10, false));
    EXPECT_EQ(Channels(b), (std::vector<std::uint16_t>{5, 11}));

    IR::CHandControl top = make({65535});
    EXPECT_FALSE(top.ShiftChannelsUp(1, true));  // no channel above 65,535
    EXPECT_EQ(Channels(top), std::vector<std::uint16_t>{65535});

    IR::CHandControl c = make({3, 4, 5, 6});
    // Channel 5 moves onto 4 and replaces the function there, then 6 moves to 5. Four functions
    // become three, and the names show which one survived.
    EXPECT_TRUE(c.ShiftChannelsDown(5, false));
    EXPECT_EQ(Channels(c), (std::vector<std::uint16_t>{3, 4, 5}));
    EXPECT_EQ(c.FindFunction(4)->GetName(), "F5");
    EXPECT_EQ(c.FindFunction(5)->GetName(), "F6");

    IR::CHandControl d = make({1, 2});
    // Moving 1 to 0 is refused unless the second argument is true, and a refused shift leaves
    // channel 2 in place as well.
    EXPECT_FALSE(d.ShiftChannelsDown(1, false));
    EXPECT_EQ(Channels(d), (std::vector<std::uint16_t>{1, 2}));
    EXPECT_TRUE(d.ShiftChannelsDown(1, true));
    EXPECT_EQ(Channels(d), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_FALSE(d.ShiftChannelsDown(0, true));  // nothing below channel 0
    EXPECT_EQ(Channels(d), (std::vector<std::uint16_t>{0, 1}));

    IR::CHandControl none;
    EXPECT_TRUE(none.ShiftChannelsUp(0, false));
    EXPECT_TRUE(none.ShiftChannelsDown(0, false));
}

TEST(HandControl, AddFindAndClear)
{
    IR::CHandControl set;
    set.SetName("N");
    set.AddFunction(7, Function("A", {1}));
    IR::CIRFunction renamed;
    renamed.SetName("B");
    set.AddFunction(7, renamed);  // no patterns: the stored ones stay
    ASSERT_NE(set.FindFunction(7), nullptr);
    EXPECT_EQ(set.FindFunction(7)->GetName(), "B");
    EXPECT_EQ(set.FindFunction(7)->GetPatternCount(), 1u);
    EXPECT_EQ(set.FindFunction(8), nullptr);
    set.Clear();
    EXPECT_TRUE(set.Functions().empty());
    // Clear empties the header texts along with the functions.
    EXPECT_EQ(set.GetName(), "");
}

TEST(HandControl, GeneratedCodeSetsKeepTheirBytes)
{
    IRTest::CodeSetGenerator generator(20261227);
    for (int i = 0; i < 20; ++i) {
        // The sets grow from 1 to 58 functions. The generator's texts already fill their fields,
        // so padding adds nothing that could differ on the second write.
        const IR::CHandControl set = generator.Make(1 + i * 3);
        const Bytes b = WriteIrl(set);
        IR::CHandControl back;
        ASSERT_TRUE(ReadIrl(b, back));
        EXPECT_EQ(back.Functions().size(), set.Functions().size());
        EXPECT_EQ(WriteIrl(back), b);
    }
}
