// Drives the font-catalogue fuzz entry over damaged fonts without libFuzzer,
// so that every test run reads broken TrueType files and collections: bytes
// changed in the table directory and the name, OS/2 and head tables, table
// offsets and lengths pointing past the end, files cut short, collections
// claiming huge face counts or offsets outside the file.
#include "fuzz/FontCatalogueFuzz.cpp"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Get32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The directory entries (tag, offset field, length field) of the face whose
// offset table starts at base.
struct Entry {
    std::uint32_t tag;
    std::size_t field;  // of the offset; the length follows
};
std::vector<Entry> Directory(const Bytes& b, std::size_t base)
{
    std::vector<Entry> entries;
    if (base + 12 > b.size()) return entries;
    const std::size_t count = (std::size_t(b[base + 4]) << 8) | b[base + 5];
    for (std::size_t i = 0; i < count && base + 12 + 16 * (i + 1) <= b.size(); ++i)
        entries.push_back({Get32(b, base + 12 + 16 * i), base + 12 + 16 * i + 8});
    return entries;
}

// A one-face collection of the font: its table offsets moved by the header.
Bytes Collection(const Bytes& font)
{
    Bytes ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
    ttc.insert(ttc.end(), font.begin(), font.end());
    for (const Entry& e : Directory(ttc, 16)) Set32(ttc, e.field, Get32(ttc, e.field) + 16);
    return ttc;
}

constexpr std::uint32_t kTags[] = {0x6E616D65 /* name */, 0x4F532F32 /* OS/2 */, 0x68656164 /* head */};

Bytes Mutate(const Bytes& seed, bool collection, std::mt19937& random)
{
    Bytes s = seed;
    const std::size_t base = collection ? 16 : 0;
    const int steps = 1 + static_cast<int>(random() % 4);
    static const std::uint32_t kOdd[] = {0, 1, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0, 0x10000};
    for (int step = 0; step < steps && s.size() > 32; ++step) {
        const std::vector<Entry> entries = Directory(s, base);
        switch (random() % 7) {
        case 0:  // a byte of the header or directory
            s[random() % std::min<std::size_t>(s.size(), base + 12 + 16 * entries.size())] = static_cast<std::uint8_t>(random());
            break;
        case 1:  // cut short, often inside the tables the reader takes
            s.resize(random() % 2 ? random() % 4096 : random() % s.size());
            break;
        case 2:  // a table's offset or length made odd
            if (!entries.empty())
                Set32(s, entries[random() % entries.size()].field + 4 * (random() % 2), kOdd[random() % std::size(kOdd)]);
            break;
        case 3: {  // bytes of the name, OS/2 or head table
            for (const Entry& e : entries) {
                if (e.tag != kTags[random() % std::size(kTags)]) continue;
                const std::uint32_t at = Get32(s, e.field), length = Get32(s, e.field + 4);
                if (at >= s.size() || length == 0) break;
                for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) {
                    const std::size_t i = at + random() % std::min<std::size_t>(length, 64);
                    if (i < s.size()) s[i] = static_cast<std::uint8_t>(random());
                }
                break;
            }
            break;
        }
        case 4:  // the name table's count or string offset
            for (const Entry& e : entries) {
                if (e.tag != kTags[0]) continue;
                const std::uint32_t at = Get32(s, e.field);
                if (at + 6 <= s.size()) {
                    const std::size_t field = at + 2 + 2 * (random() % 2);
                    s[field] = static_cast<std::uint8_t>(random());
                    s[field + 1] = static_cast<std::uint8_t>(random());
                }
            }
            break;
        case 5:  // the table count
            if (base + 6 <= s.size()) s[base + 4 + random() % 2] = static_cast<std::uint8_t>(random());
            break;
        default:  // a collection's face count or first offset
            if (collection) Set32(s, 8 + 4 * (random() % 2), kOdd[random() % std::size(kOdd)]);
            break;
        }
    }
    return s;
}

int RunEntry(const Bytes& input) { return FontCatalogueFuzz::RunInput(input.data(), input.size()); }

TEST(FontCatalogueFuzzDriveTest, DamagedFontsAndCollectionsAreReadSoundly)
{
    const Bytes sans = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const Bytes mono = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    ASSERT_GT(sans.size(), 1000u);
    ASSERT_GT(mono.size(), 1000u);
    const std::vector<std::pair<Bytes, bool>> seeds = {{sans, false}, {mono, false}, {Collection(mono), true}};
    // The seeds themselves read whole: one face each.
    for (const auto& [seed, collection] : seeds) {
        ASSERT_EQ(RunEntry(seed), 0);
        CSystemFontInfoList catalogue;
        ASSERT_EQ(ReadFontFileInfo(&catalogue, FontCatalogueFuzz::Input().Path()), 1);
        EXPECT_EQ(catalogue.size(), 1u);
    }
    EXPECT_EQ(RunEntry({}), 0);
    EXPECT_EQ(RunEntry({'t', 't', 'c', 'f'}), 0);

    std::mt19937 random(20261219u);
    RavlinTestSupport::FuzzMutantKeeper keeper("font-catalogue");
    for (int round = 0; round < 300; ++round) {
        const auto& [seed, collection] = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const Bytes input = Mutate(seed, collection, random);
        keeper.Keep(static_cast<std::size_t>(round), input.data(), input.size());
        ASSERT_EQ(RunEntry(input), 0) << "round " << round;
    }
}

}  // namespace
