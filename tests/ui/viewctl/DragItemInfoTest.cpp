/*
 * Checks the byte block that carries a drag's kind and targets, in both directions. The block is
 * an 8-byte header, count and kind, followed by 36 bytes per target. The helpers read and write
 * the words on their own, so a mistake made alike in Pack and Unpack still shows. Damaged blocks
 * must leave the object as it was, and the last test drives the fuzz entry, included here as
 * source, with mutated blocks.
 */
#include "ui/viewctl/CDragItemInfo.h"

#include "fuzz/DragItemFuzz.cpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// An independent reader of the block layout: little-endian words.
std::int32_t Word(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Each byte is widened to unsigned before the shift, because a uint8_t promotes to int and a
    // high byte shifted by 24 could reach the sign bit. The bytes 04 03 00 00 give 0x304, which is
    // 772. The caller must see to it that four bytes exist from at.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

void PutWord(std::vector<std::uint8_t>& b, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    // Shifts the unsigned copy, lowest byte first; -1 becomes four bytes of 0xFF.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// A block written by hand: count, kind, then per record a reserved word and
// eight fields.
std::vector<std::uint8_t> Block(std::int32_t count, std::int32_t kind,
                                const std::vector<std::vector<std::int32_t>>& records)
{
    std::vector<std::uint8_t> b;
    // The count is written as given and not taken from records, so that a test can make it
    // disagree with the data.
    PutWord(b, count);
    PutWord(b, kind);
    for (const auto& r : records) {
        // A conspicuous non-zero filler: an Unpack that took the reserved word for a field, or
        // insisted on zero there, would fail the tests.
        PutWord(b, static_cast<std::int32_t>(0xDEADBEEF));
        for (std::int32_t v : r) PutWord(b, v);
    }
    return b;
}

CTargID Target(std::int32_t level, std::int32_t panel, std::int32_t page, std::int32_t kind, std::int32_t item,
               std::int32_t button, std::int32_t state, std::int32_t tag)
{
    CTargID t;
    // The same order as the eight fields of a record in the block.
    const std::int32_t f[8] = {level, panel, page, kind, item, button, state, tag};
    t.SetFields(f);
    return t;
}

}  // namespace

TEST(DragItemInfoTest, PackWritesTheLayout)
{
    CDragItemInfo info;
    info.kind = 2;
    info.targets.push_back(Target(6, 1, 10, 3, 0, 7, 0, 772));
    info.targets.push_back(Target(7, 1, 600, 4, 0, 8, 2, -1));
    info.targets.push_back(Target(5, 2, 10, 3, 1012, 0, 0, 0x7FFFFFFF));
    std::size_t length = 0;
    auto block = info.Pack(&length);
    ASSERT_TRUE(block);
    // 8 bytes of header and 3 records of 36 bytes make 116.
    ASSERT_EQ(length, 116u);
    const std::vector<std::uint8_t> bytes(block.get(), block.get() + length);
    EXPECT_EQ(Word(bytes, 0), 3);
    EXPECT_EQ(Word(bytes, 4), 2);
    std::size_t record = 0;
    for (const CTargID& t : info.targets) {
        SCOPED_TRACE(record);
        // The last 4 steps over the reserved word, whose content is not checked. Record 1 begins
        // at 8 + 36 = 44, so its fields begin at 48.
        const std::size_t at = 8 + 36 * record + 4;
        const std::int32_t expected[8] = {t.Level(),  t.PanelID(),  t.PageID(),  t.PageKind(),
                                          t.ItemID(), t.ButtonID(), t.StateID(), t.ExtraTag()};
        for (int f = 0; f < 8; ++f) EXPECT_EQ(Word(bytes, at + 4 * f), expected[f]);
        ++record;
    }

    // Without targets there is still a block, made of the header alone.
    CDragItemInfo empty;
    auto small = empty.Pack(&length);
    ASSERT_TRUE(small);
    EXPECT_EQ(length, 8u);
}

TEST(DragItemInfoTest, UnpackReadsRecordsAndAppends)
{
    const auto block = Block(2, 1, {{6, 1, 10, 3, 0, 7, 0, 772}, {7, 1, 600, 4, 3, 8, 2, 9}});
    CDragItemInfo info;
    ASSERT_EQ(info.Unpack(block.data(), block.size()), 1);
    EXPECT_EQ(info.kind, 1);
    ASSERT_EQ(info.targets.size(), 2u);
    EXPECT_TRUE(info.targets.front().IsSameAs(Target(6, 1, 10, 3, 0, 7, 0, 772)));
    EXPECT_EQ(info.targets.back().ItemID(), 3);
    EXPECT_EQ(info.targets.back().StateID(), 2);

    // A second Unpack replaces the kind but adds its targets to those present: 2 + 1 = 3, and 5
    // after the first block is read again. A caller wanting only the new targets must start from
    // an empty object.
    const auto second = Block(1, 2, {{2, 4, 0, 0, 0, 0, 0, 0}});
    ASSERT_EQ(info.Unpack(second.data(), second.size()), 1);
    EXPECT_EQ(info.kind, 2);
    EXPECT_EQ(info.targets.size(), 3u);
    ASSERT_EQ(info.Unpack(block.data(), block.size()), 1);
    EXPECT_EQ(info.targets.size(), 5u);

    // A count of 0 is valid and differs from a refusal: the result is 1 and the kind is taken
    // over.
    const auto none = Block(0, 7, {});
    CDragItemInfo fresh;
    EXPECT_EQ(fresh.Unpack(none.data(), none.size()), 1);
    EXPECT_TRUE(fresh.targets.empty());
    EXPECT_EQ(fresh.kind, 7);
}

TEST(DragItemInfoTest, DamagedBlocksAreRefusedWithoutChange)
{
    struct Row {
        const char* what;
        std::vector<std::uint8_t> block;
    };
    // Two records take 80 bytes. The copies of 79 and 81 bytes are both refused, so the length
    // must match the count exactly, not merely suffice.
    auto twoRecords = Block(2, 1, {{6, 1, 10, 3, 0, 7, 0, 0}, {6, 1, 10, 3, 0, 8, 0, 0}});
    auto shortBlock = twoRecords;
    shortBlock.resize(shortBlock.size() - 1);
    auto longBlock = twoRecords;
    longBlock.push_back(0);
    // The first row claims 3 records, 116 bytes, but has 44. In the huge one the count times 36
    // does not fit in 32 bits, so a size worked out that narrowly could wrap and seem to match.
    const std::vector<Row> rows = {
        {"count beyond the data", Block(3, 1, {{6, 1, 10, 3, 0, 7, 0, 0}})},
        {"one byte short", shortBlock},
        {"one byte over", longBlock},
        {"negative count", Block(-1, 1, {})},
        {"huge count", Block(0x7FFFFFFF, 1, {})},
        {"count above the cap", Block(CDragItemInfo::kMaxTargets + 1, 1, {})},
        {"header cut", std::vector<std::uint8_t>{1, 0, 0}},
        {"empty", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CDragItemInfo info;
        // A kind and a target set beforehand reveal a refusal that comes only after part of the
        // block was applied.
        info.kind = 5;
        info.targets.push_back(CTargID(1, 2, 3));
        EXPECT_EQ(info.Unpack(r.block.data(), r.block.size()), 0);
        EXPECT_EQ(info.kind, 5);
        EXPECT_EQ(info.targets.size(), 1u);
    }
    // Null is refused even though the length given would cover a header.
    CDragItemInfo info;
    EXPECT_EQ(info.Unpack(nullptr, 8), 0);
}

TEST(DragItemInfoTest, FuzzEntryHoldsOverMutatedBlocks)
{
    // The constant seed repeats the same inputs at each run, so a failing round, named by the
    // trace, can be run again.
    std::mt19937 random(20261219);
    std::vector<std::vector<std::uint8_t>> seeds = {
        Block(0, 0, {}),
        Block(1, 1, {{6, 1, 10, 3, 0, 7, 0, 772}}),
        Block(3, 2, {{2, 1, 0, 0, 0, 0, 0, 0}, {4, 1, 600, 4, 0, 0, 0, 0}, {7, 1, 10, 3, 1012, 9, 3, -5}}),
    };
    for (const auto& seed : seeds) ASSERT_EQ(DragItemFuzz::RunInput(seed.data(), seed.size()), 0);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> input = seeds[round % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 4) {
            case 0:
                if (!input.empty()) input[random() % input.size()] = static_cast<std::uint8_t>(random());
                break;
            case 1:
                // The new size is below the old one and may be 0. Later edits can therefore meet
                // an empty input, where the remainder by size() would divide by zero; hence the
                // checks.
                if (!input.empty()) input.resize(random() % input.size());
                break;
            case 2:
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(input.empty() ? 0 : random() % input.size()),
                             static_cast<std::uint8_t>(random()));
                break;
            default:
                // A count that matches a grown or shrunk record list.
                if (input.size() >= 8) {
                    const std::int32_t count = static_cast<std::int32_t>(random() % 5);
                    // Length and count are set together, for example 2 records and 80 bytes, so
                    // the input can pass the length check with record counts the seeds do not
                    // have. Added bytes all carry one random value.
                    input.resize(8 + 36 * static_cast<std::size_t>(count), static_cast<std::uint8_t>(random()));
                    std::memcpy(input.data(), &count, 4);
                }
                break;
            }
        }
        SCOPED_TRACE(round);
        ASSERT_EQ(DragItemFuzz::RunInput(input.data(), input.size()), 0);
    }
}
