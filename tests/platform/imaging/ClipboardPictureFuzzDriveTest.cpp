// Drives the clipboard-picture fuzz entry over damaged blocks without
// libFuzzer, so that every test run reads broken pictures of the kinds other
// programs leave: 1, 4, 8, 24 and 32 bits, colour tables, bit-field masks,
// the longer headers; their header fields set to boundary values (sizes,
// colour counts, widths and heights up to the largest), bits flipped, blocks
// cut short or grown. The entry checks the invariants; the sanitizers catch
// reads past the block.
#include "fuzz/ClipboardPictureFuzz.cpp"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Put32(std::string& block, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::string& block, std::uint16_t v)
{
    block.push_back(static_cast<char>(v));
    block.push_back(static_cast<char>(v >> 8));
}
void Set32(std::string& block, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4 && at + static_cast<std::size_t>(i) < block.size(); ++i)
        block[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// A picture of the size and depth: its header (40 bytes, or 124 with the
// longer form), colour table or masks, and rows padded to four bytes.
std::string Block(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t headerSize = 40)
{
    const bool fields = bits == 32;
    std::string block;
    Put32(block, headerSize);
    Put32(block, static_cast<std::uint32_t>(width));
    Put32(block, static_cast<std::uint32_t>(height));
    Put16(block, 1);
    Put16(block, bits);
    Put32(block, fields ? 3 : 0);
    Put32(block, 0);
    Put32(block, 2835);
    Put32(block, 2835);
    Put32(block, bits <= 8 ? (1u << bits) : 0);
    Put32(block, 0);
    // Masks: inside the longer header, else right after the short one.
    if (fields) {
        Put32(block, 0x00FF0000);
        Put32(block, 0x0000FF00);
        Put32(block, 0x000000FF);
    }
    block.resize(headerSize + (fields && headerSize == 40 ? 12 : 0), '\0');
    for (std::uint32_t i = 0; bits <= 8 && i < (1u << bits); ++i) Put32(block, i * 0x00030507u);
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    for (std::size_t i = 0; i < stride * static_cast<std::size_t>(height < 0 ? -height : height); ++i)
        block.push_back(static_cast<char>(i * 37 + 11));
    return block;
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : m_state(seed) {}
    std::size_t Below(std::size_t n)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return n == 0 ? 0 : static_cast<std::size_t>(m_state >> 33) % n;
    }

    // One to three of: a header field set to a boundary value, a bit
    // flipped, the block cut short, a stretch repeated at the end.
    std::string Mutate(const std::string& good)
    {
        static const std::uint32_t kBoundary[] = {0,          1,          2,          3,          12,
                                                  40,         108,        124,        125,        255,
                                                  256,        257,        0x7FFF,     0x8000,     0xFFFF,
                                                  0x10000,    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE};
        // Header size, width, height, planes and bits, compression, image
        // size, colours used, colours important, the masks.
        static const std::size_t kFields[] = {0, 4, 8, 12, 14, 16, 20, 32, 36, 40, 44, 48};
        std::string block = good;
        for (std::size_t step = 0, steps = 1 + Below(3); step < steps && !block.empty(); ++step) {
            switch (Below(4)) {
            case 0: Set32(block, kFields[Below(std::size(kFields))], kBoundary[Below(std::size(kBoundary))]); break;
            case 1: {
                const std::size_t at = Below(block.size());
                block[at] = static_cast<char>(block[at] ^ (1 << Below(8)));
                break;
            }
            case 2: block.resize(Below(block.size())); break;
            default: {
                const std::size_t from = Below(block.size());
                block += block.substr(from, 1 + Below(64));
                break;
            }
            }
        }
        return block;
    }

private:
    std::uint64_t m_state;
};

}  // namespace

TEST(ClipboardPictureFuzzDrive, DamagedPicturesAreRefusedOrReadSoundly)
{
    struct Seed {
        const char* what;
        std::string block;
    };
    const std::vector<Seed> seeds {
        {"24 bits", Block(5, 3, 24)},      {"24 bits top down", Block(3, -2, 24)},
        {"8 bits", Block(3, 2, 8)},        {"4 bits", Block(7, 2, 4)},
        {"1 bit", Block(9, 3, 1)},         {"32-bit fields", Block(2, 2, 32)},
        {"32-bit fields, long header", Block(3, 1, 32, 124)}, {"24 bits, long header", Block(2, 2, 24, 124)},
    };
    RavlinTestSupport::FuzzMutantKeeper keeper("clipboard-picture-drive");
    Mutator mutator(0xC11Bu);
    std::size_t index = 0;
    std::size_t read = 0;
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.what);
        // Every seed is a picture the reader takes.
        keeper.Keep(index++, seed.block);
        ASSERT_EQ(0, ClipboardPictureFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(seed.block.data()),
                                                    seed.block.size()));
        CImageBitmap picture;
        ASSERT_EQ(S_OK, ClipboardPicture::ReadBlock(seed.block, &picture));
        for (int i = 0; i < 600; ++i) {
            const std::string block = mutator.Mutate(seed.block);
            keeper.Keep(index++, block);
            ASSERT_EQ(0, ClipboardPictureFuzz::RunInput(reinterpret_cast<const std::uint8_t*>(block.data()), block.size()))
                << "input " << index - 1;
            CImageBitmap out;
            if (ClipboardPicture::ReadBlock(block, &out) == S_OK) ++read;
        }
    }
    // The mutants were not all refused at their first bytes.
    EXPECT_GT(read, 0u);
}
