// Patterns: compression into unique times and index nibbles, decompression,
// data sizes, function records and the assignment rule; learned bytes.
#include "IRTestSupport.h"

#include "comm/CMemReader.h"
#include "ir/CIRFunction.h"
#include "ir/CIRFunctionData.h"
#include "ir/CIRPattern.h"

#include <gtest/gtest.h>

using IRTest::Bytes;
using IRTest::MakePattern;

namespace {

// Pins down compression and the stored form of functions by exact bytes. A compressed stream is a
// count, the unique times in order of first appearance, high byte first, and one index nibble for
// each time, high nibble first; Decompress takes the table and the index bytes separately. These
// seven times have the table 100, 200, 300 and the indices 0 1 0 2 1 0 2, hence the index bytes 01
// 02 10 20. The function tests write records through BytesWriter and read them back, whole or cut
// short, through CMemReader.
const std::vector<std::uint16_t> kSeven = {100, 200, 100, 300, 200, 100, 300};

// A vector writer for the records.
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

}  // namespace

TEST(IRPattern, CompressesToTheTableAndNibbles)
{
    struct Row {
        std::vector<std::uint16_t> times;
        Bytes stream;
        std::uint8_t flags;
    };
    const Bytes sevenStream = {0x03, 0x00, 0x64, 0x00, 0xC8, 0x01, 0x2C, 0x01, 0x02, 0x10, 0x20};
    std::vector<std::uint16_t> eight = kSeven;
    // An eighth time of 100 has index 0 and fills the nibble that was padding, so both streams are
    // equal and only the flags tell them apart: 0x81 for an odd count, 0x80 for an even one.
    eight.push_back(100);
    const std::vector<Row> rows = {
        {kSeven, sevenStream, 0x81},
        {eight, sevenStream, 0x80},
        {{}, {0x00}, 0x80},
        {{0, 0, 5}, {0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x10}, 0x81},  // 0 is a time like any other
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.times.size());
        IR::CIRPattern p = MakePattern(row.times);
        Bytes out;
        std::uint8_t flags = 0;
        ASSERT_TRUE(p.Compress(out, &flags));
        EXPECT_EQ(out, row.stream);
        EXPECT_EQ(flags, row.flags);
        // No times give an empty table, which Decompress refuses.
        if (row.times.empty()) continue;
        std::vector<std::uint16_t> table;
        for (std::size_t i = 0; i < row.stream[0]; ++i)
            table.push_back(static_cast<std::uint16_t>(row.stream[1 + 2 * i] << 8 | row.stream[2 + 2 * i]));
        IR::CIRPattern back;
        // The index bytes start after the count and the table, at 1 + 2 * 3 = 7 for kSeven.
        ASSERT_TRUE(back.Decompress(table, flags, Bytes(out.begin() + 1 + 2 * row.stream[0], out.end())));
        EXPECT_EQ(IRTest::TimesOf(back), row.times);
    }
}

TEST(IRPattern, MoreThanSixteenUniqueTimesDoNotCompress)
{
    std::vector<std::uint16_t> sixteen, seventeen;
    // Sixteen is the limit because an index has to fit in one nibble, 0 to 15.
    for (std::uint16_t i = 0; i < 16; ++i) sixteen.push_back(i * 7);
    seventeen = sixteen;
    seventeen.push_back(999);
    // Filled beforehand to show that a refusal empties the buffer and clears the flags.
    Bytes out = {1, 2, 3};
    std::uint8_t flags = 0x55;
    EXPECT_FALSE(MakePattern(seventeen).Compress(out, &flags));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(flags, 0);
    EXPECT_TRUE(MakePattern(sixteen).Compress(out, &flags));
    EXPECT_EQ(out.size(), 1u + 32u + 8u);
}

TEST(IRPattern, DecompressRefusals)
{
    IRTest::ScopedTrace trace;
    IR::CIRPattern p = MakePattern({1, 2});
    EXPECT_FALSE(p.Decompress({}, 0x80, {0x01}));
    EXPECT_TRUE(trace.Holds("No unique times specified. Cannot decompress!\n"));
    EXPECT_FALSE(p.Decompress({5}, 0x80, {}));
    EXPECT_TRUE(trace.Holds("No compressed bytes specified. Cannot decompress!\n"));
    // An index with no table entry: refused, times kept.
    EXPECT_FALSE(p.Decompress({5, 6}, 0x80, {0x01, 0x12}));
    EXPECT_EQ(IRTest::TimesOf(p), (std::vector<std::uint16_t>{1, 2}));
    // The low nibble of an odd last byte is not an index.
    EXPECT_TRUE(p.Decompress({5, 6}, 0x81, {0x01, 0x1F}));
    EXPECT_EQ(IRTest::TimesOf(p), (std::vector<std::uint16_t>{5, 6, 6}));
    // Only 0x81 exactly leaves the low nibble out.
    EXPECT_TRUE(p.Decompress({5, 6}, 0x01, {0x10}));
    EXPECT_EQ(IRTest::TimesOf(p), (std::vector<std::uint16_t>{6, 5}));
}

TEST(IRPattern, SetTimesTakesLittleEndianValuesAndDropsAnOddByte)
{
    IR::CIRPattern p;
    const Bytes bytes = {0x34, 0x12, 0xFF, 0x00, 0x77};
    p.SetTimes(bytes.data(), 5);
    EXPECT_EQ(IRTest::TimesOf(p), (std::vector<std::uint16_t>{0x1234, 0x00FF}));
    EXPECT_EQ(p.GetByteSize(), 4u);
    // 65,538 becomes 2, so a single time is taken from the five-byte array.
    p.SetTimes(bytes.data(), 65536 + 2);  // the count is taken modulo 65,536
    EXPECT_EQ(p.GetTimeCount(), 1u);
    // The last argument bounds the search, and 0xFFFF means not found.
    EXPECT_EQ(IR::CIRPattern::FindTimeIndex(0x00FF, p.GetTimes(), 1), 0xFFFF);
    EXPECT_EQ(IR::CIRPattern::FindTimeIndex(0x1234, p.GetTimes(), 1), 0);
}

TEST(IRFunction, DataSizeCompressedAndRaw)
{
    IR::CIRFunction f;
    f.SetName("Power");
    f.AddPattern(MakePattern(kSeven));
    std::uint32_t size = 0;
    ASSERT_TRUE(f.GetDataSize(true, size));
    // Three unique times take 6 bytes and seven nibbles 4; the pattern adds 10 and the function 4,
    // which makes 24. A further pattern adds its own 10 but not the 4 again.
    EXPECT_EQ(size, 2u * 3 + 4 + 10 + 4);
    ASSERT_TRUE(f.GetDataSize(false, size));
    EXPECT_EQ(size, 14u + 10 + 4);
    std::vector<std::uint16_t> many;
    for (std::uint16_t i = 0; i < 17; ++i) many.push_back(i);
    f.AddPattern(MakePattern(many));  // does not compress: counted raw
    ASSERT_TRUE(f.GetDataSize(true, size));
    EXPECT_EQ(size, 24u + 34 + 10);
    EXPECT_EQ(f.GetPatternBytes(), 14u + 34);
    // 48 bytes of raw times, the five letters of the name and 2 more make 55.
    EXPECT_EQ(f.GetSize(), 14u + 34 + 5 + 2);
}

TEST(IRFunction, AssignmentKeepsPatternsWhenTheSourceHasNone)
{
    IR::CIRFunction target;
    target.SetName("Old");
    target.AddPattern(MakePattern({1}));
    IR::CIRFunction empty;
    empty.SetName("New");
    empty.SetNumber(9);
    // A source without patterns hands over only name and number. One with patterns replaces the
    // list instead of adding to it, as the later count of 2, not 3, shows.
    target = empty;
    EXPECT_EQ(target.GetName(), "New");
    EXPECT_EQ(target.GetNumber(), 9);
    ASSERT_EQ(target.GetPatternCount(), 1u);
    IR::CIRFunction full;
    full.AddPattern(MakePattern({2}));
    full.AddPattern(MakePattern({3}));
    target = full;
    EXPECT_EQ(target.GetPatternCount(), 2u);
    EXPECT_EQ(IRTest::TimesOf(target.Patterns()[0]), std::vector<std::uint16_t>{2});
    IR::CIRFunction& self = target;
    // An assignment that emptied the target before copying would lose both patterns here.
    target = self;
    EXPECT_EQ(target.GetPatternCount(), 2u);
}

TEST(IRFunction, RecordsLayout)
{
    IR::CIRFunction f;
    f.SetName("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters: cut to 20 and a zero
    f.SetNumber(0x0102);
    f.AddPattern(MakePattern({0x1111, 0x2222}, 38000, 1, 0xFFFF, 0x0103));
    f.AddPattern(MakePattern({0x3333}, 40000, 0, 4, 2));
    BytesWriter w;
    ASSERT_TRUE(f.Write(w));
    Bytes expected;
    // Each pattern gets a record of its own: 21 name bytes, seven 16-bit fields and the times. The
    // function's name, number and pattern count are repeated in both, so the records take 39 and
    // 37 bytes.
    auto record = [&](std::uint16_t count, std::uint16_t rs, std::uint16_t re, std::uint16_t cf, std::uint16_t rc,
                      std::vector<std::uint16_t> times) {
        const std::string name = "ABCDEFGHIJKLMNOPQRST";
        expected.insert(expected.end(), name.begin(), name.end());
        expected.push_back(0);
        for (std::uint16_t v : {std::uint16_t(0x0102), count, rs, re, cf, rc, std::uint16_t(2)})
            IRTest::PutU16(expected, v);
        for (std::uint16_t t : times) IRTest::PutU16(expected, t);
    };
    record(2, 1, 0, 38000, 0x0103, {0x1111, 0x2222});  // repeat end 0xFFFF is stored as 0
    // The repeat end is stored one higher, 4 as 5, which is how 0xFFFF wraps to 0. Reading takes
    // the one off again.
    record(1, 0, 5, 40000, 2, {0x3333});
    EXPECT_EQ(w.bytes, expected);

    CommLink::CMemReader r;
    ASSERT_TRUE(r.Attach(w.bytes.data(), static_cast<std::uint32_t>(w.bytes.size())));
    IR::CIRFunction back;
    ASSERT_TRUE(back.Read(r));
    // The name comes back with 21 characters, as the stored zero stays in the string.
    EXPECT_EQ(back.GetName(), std::string("ABCDEFGHIJKLMNOPQRST") + '\0');
    EXPECT_EQ(back.GetNumber(), 0x0102);
    ASSERT_EQ(back.GetPatternCount(), 2u);
    EXPECT_EQ(back.Patterns()[0].GetRepeatEnd(), 0xFFFF);
    EXPECT_EQ(back.Patterns()[0].GetRepeatCount(), 0x03);  // the low byte only
    EXPECT_EQ(IRTest::TimesOf(back.Patterns()[1]), std::vector<std::uint16_t>{0x3333});

    IR::CIRFunction none;
    // A record belongs to a pattern, so a function without patterns has nothing to write and
    // fails.
    EXPECT_FALSE(none.Write(w));
}

TEST(IRFunction, PatternCountDecidesTheRecordsRead)
{
    // First record's count 0 or 1: one record; 3: three, later counts ignored.
    for (std::uint16_t first : {0, 1, 3}) {
        SCOPED_TRACE(first);
        Bytes b;
        for (int i = 0; i < 3; ++i) {
            b.insert(b.end(), 21, 'n');
            // The later records claim 7 patterns although only three records exist, so a reader
            // that heeded them would run short.
            for (std::uint16_t v : {std::uint16_t(4), std::uint16_t(1), std::uint16_t(0), std::uint16_t(1),
                                    std::uint16_t(0), std::uint16_t(0), std::uint16_t(i == 0 ? first : 7)})
                IRTest::PutU16(b, v);
            IRTest::PutU16(b, static_cast<std::uint16_t>(i));
        }
        CommLink::CMemReader r;
        ASSERT_TRUE(r.Attach(b.data(), static_cast<std::uint32_t>(b.size())));
        IR::CIRFunction f;
        ASSERT_TRUE(f.Read(r));
        EXPECT_EQ(f.GetPatternCount(), first == 3 ? 3u : 1u);
    }
}

TEST(IRFunction, ShortRecordsFailWithTheFieldsText)
{
    IRTest::ScopedTrace trace;
    IR::CIRFunction whole;
    whole.SetName("K");
    whole.AddPattern(MakePattern({1, 2, 3}));
    BytesWriter w;
    ASSERT_TRUE(whole.Write(w));
    // Each length ends inside the field that its text names. The name fills bytes 0 to 20 and the
    // number 21 and 22, so 22 bytes hold half of the number. The texts all differ, so one left in
    // the trace by an earlier cut cannot pass for a later one.
    const std::vector<std::pair<std::size_t, const char*>> cuts = {
        {10, "Not enough bytes for function name!\n"},     {22, "Not enough bytes for function number!\n"},
        {24, "Not enough bytes for function length!\n"},   {26, "Not enough bytes for repeat start!\n"},
        {28, "Not enough bytes for repeat end!\n"},        {30, "Not enough bytes for carrier freq!\n"},
        {32, "Not enough bytes for repeat count!\n"},      {34, "Not enough bytes for pattern count!\n"},
        {w.bytes.size() - 1, "Not enough bytes for pattern!\n"},
    };
    for (const auto& [length, text] : cuts) {
        SCOPED_TRACE(text);
        CommLink::CMemReader r;
        ASSERT_TRUE(r.Attach(w.bytes.data(), static_cast<std::uint32_t>(length)));
        IR::CIRFunction f;
        EXPECT_FALSE(f.Read(r));
        EXPECT_TRUE(trace.Holds(text));
    }
}

TEST(IRFunctionData, PushesUpToItsCapacityAndSumsTheBytes)
{
    IR::CIRFunctionData data(4);
    EXPECT_FALSE(data.Push(1));  // no buffer yet
    ASSERT_TRUE(data.Allocate(3));
    EXPECT_FALSE(data.Allocate(3));
    EXPECT_EQ(data.GetCapacity(), 3);
    for (std::uint8_t b : {1, 2, 3}) EXPECT_TRUE(data.Push(b));
    // 1 + 2 + 3 is 6, and its 16-bit complement is 0xFFF9; the 4 given to the constructor takes no
    // part.
    EXPECT_EQ(data.GetChecksum(), 0xFFF9);
    // A full buffer refuses the byte and leaves both the sum and the length as they were.
    EXPECT_FALSE(data.Push(9));
    EXPECT_EQ(data.GetChecksum(), 0xFFF9);
    EXPECT_EQ(data.GetLength(), 3);
}
