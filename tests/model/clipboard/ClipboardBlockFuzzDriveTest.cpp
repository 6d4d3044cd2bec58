// Drives the clipboard-block fuzz entry over mutated blocks without
// libFuzzer, so that every test run reads damaged text blocks, resource
// lists and referenced entries: byte changes, cuts, zero bytes taken out or
// put in, long entries and many of them. Also the referenced-entry reader's
// own cases.
#include "fuzz/ClipboardBlockFuzz.cpp"
#include "support/FuzzDrive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The length goes along with the pointer, so zero bytes inside a mutated block are read as data
// and do not end it early.
int RunEntry(const std::string& input)
{
    return ClipboardBlockFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string Seed()
{
    // Two referenced entries, one entry with a leading byte 4 and one plain name, so that the
    // mutations start from entries of different shapes.
    std::string block;
    MakeClipboardStringList("{3F2A-panel}",
                            {MakeReferencedEntry(257, 0, "Rates"), MakeReferencedEntry(258, 0, "Weather feed"),
                             std::string(1, '\x04') + "Cam", "logo.png"},
                            &block);
    return block;
}

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    std::string s = seed;
    // One to four edits, each made on the result of the one before.
    for (int step = 1 + static_cast<int>(random() % 4); step > 0; --step) {
        // An empty string gets position 0, which avoids a remainder by zero and is still a valid
        // place to insert.
        const std::size_t at = s.empty() ? 0 : random() % s.size();
        switch (random() % 7) {
        case 0:
            if (!s.empty()) s[at] = static_cast<char>(random());
            break;
        // Cuts at least one byte from a non-empty string. Position 0 empties it, which is why the
        // steps that write a byte check for that first.
        case 1: s.resize(at); break;
        case 2:
            if (!s.empty()) s[at] = '\0';
            break;
        case 3: {
            // Looks only from the position onwards. With no zero byte there, the step changes
            // nothing.
            const std::size_t zero = s.find('\0', at);
            if (zero != std::string::npos) s.erase(zero, 1);
            break;
        }
        // The lengths are the limit itself, one more and two more, so both sides of the limit are
        // met.
        case 4: s.insert(at, std::string(kMaxClipboardEntryLength + random() % 3, 'n')); break;
        case 5:
            // The count of 14 keeps the closing zero byte, which a plain literal would lose: two
            // prefixes of 6, the x and the zero. Up to 199 copies go in.
            for (int n = static_cast<int>(random() % 200); n > 0; --n) s.insert(at, std::string("<0001><0000>x\0", 14));
            break;
        default: s.insert(at, "<12a4><0000>"); break;
        }
    }
    return s;
}

}  // namespace

TEST(ClipboardBlockFuzzDriveTest, MutatedBlocksReadSoundly)
{
    ASSERT_EQ(RunEntry(""), 0);
    RavlinTestSupport::DriveFuzzEntry("clipboard-block", {Seed()}, 2000, Mutate, RunEntry);
}

TEST(ClipboardBlockFuzzDriveTest, ReferencedEntriesNeedAWellFormedPrefixAndAName)
{
    struct Row {
        std::string entry;
        bool taken;
        std::int32_t number;
        std::string name;
    };
    const std::vector<Row> rows {
        {"<0257><0000>Rates", true, 257, "Rates"},
        {"<9999><0000>x", true, 9999, "x"},
        {"<0257><0000>", false, 0, ""},
        {"<0257><000>Rates", false, 0, ""},
        {"<02a7><0000>Rates", false, 0, ""},
        {"[0257][0000]Rates", false, 0, ""},
        {"<-257><0000>Rates", false, 0, ""},
        {"Rates", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        // Neither starting value is an expected result, so a refused entry must have set the
        // number to 0 and emptied the name itself.
        std::int32_t number = -1;
        std::string name = "old";
        EXPECT_EQ(row.taken, ParseReferencedEntry(row.entry, &number, &name));
        EXPECT_EQ(row.number, number);
        EXPECT_EQ(row.name, name);
    }
    // The number is padded to four digits: 257 becomes 0257.
    EXPECT_EQ("<0257><0000>Rates", MakeReferencedEntry(257, 0, "Rates"));
    // Numbers outside four digits are held to 0..9999.
    EXPECT_EQ("<9999><0000>x", MakeReferencedEntry(123456, -4, "x"));
}
