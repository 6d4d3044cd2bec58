// Pictures in the clipboard's device-independent bitmap form: a bitmap
// survives the way out and back, blocks other programs write (palette
// pictures, bit-field pictures) are read, and damaged blocks from outside
// are refused without reading past them.
#include "platform/imaging/ClipboardPicture.h"

#include "platform/imaging/CImageBitmap.h"

#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Lowest byte first, whatever the machine's own order: 0x00112233 is stored as 33 22 11 00.
void Put32(std::string& block, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::string& block, std::uint16_t v)
{
    block.push_back(static_cast<char>(v));
    block.push_back(static_cast<char>(v >> 8));
}

// An information header of 40 bytes.
std::string Header(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                   std::uint32_t colours)
{
    std::string block;
    Put32(block, 40);
    Put32(block, static_cast<std::uint32_t>(width));
    Put32(block, static_cast<std::uint32_t>(height));
    Put16(block, 1);
    Put16(block, bits);
    Put32(block, compression);
    // The image size stays 0, which the format allows for uncompressed pictures; the reader has to
    // work it out from width, height and depth.
    Put32(block, 0);
    Put32(block, 2835);
    Put32(block, 2835);
    Put32(block, colours);
    Put32(block, 0);
    return block;
}

}  // namespace

TEST(ClipboardPicture, BitmapSurvivesTheWayOutAndBack)
{
    CImageBitmap bitmap;
    ASSERT_EQ(S_OK, bitmap.Create(5, 3, 24));
    // Five pixels of three bytes make 15 bytes a row. The values run 0 to 14, 40 to 54 and 80 to
    // 94, all different, so a swapped row or byte would show.
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 15; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>(y * 40 + x);
    std::string block;
    // The block must hold at least 88 bytes: the 40-byte header and three rows of 15 bytes, each
    // padded to 16.
    ASSERT_EQ(S_OK, ClipboardPicture::MakeBlock(bitmap, &block));
    // The information header leads: its size, then width and height.
    ASSERT_GE(block.size(), 40u + 3u * 16u);
    // One byte is enough to check each field, since the low byte comes first and the values are
    // below 256.
    EXPECT_EQ(40, static_cast<std::uint8_t>(block[0]));
    EXPECT_EQ(5, static_cast<std::uint8_t>(block[4]));
    EXPECT_EQ(3, static_cast<std::uint8_t>(block[8]));
    CImageBitmap back;
    ASSERT_EQ(S_OK, ClipboardPicture::ReadBlock(block, &back));
    ASSERT_EQ(5, back.Width());
    ASSERT_EQ(3, back.Height());
    ASSERT_EQ(24, back.BitsPerPixel());
    // Compares the 15 pixel bytes only, not the padding. Row y must come back as row y, whichever
    // way up the block stores them.
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 15; ++x) EXPECT_EQ(bitmap.Row(y)[x], back.Row(y)[x]) << x << "," << y;
}

TEST(ClipboardPicture, PaletteAndBitFieldPicturesOfOtherProgramsAreRead)
{
    // Two by two, 8 bits with two colours: the table follows the header.
    std::string palette = Header(2, 2, 8, 0, 2);
    Put32(palette, 0x000000FF);  // red (blue, green, red, reserved)
    Put32(palette, 0x00FF0000);  // blue
    // Each row is two one-byte indices, 0 and 1, and two bytes of padding to reach a multiple of
    // four.
    for (int row = 0; row < 2; ++row) {
        palette.push_back(0);
        palette.push_back(1);
        palette.append(2, '\0');
    }
    // Two by one, 32 bits with the three masks after a 40-byte header.
    std::string fields = Header(2, 1, 32, 3, 0);
    Put32(fields, 0x00FF0000);
    Put32(fields, 0x0000FF00);
    Put32(fields, 0x000000FF);
    Put32(fields, 0x00112233);
    Put32(fields, 0x00445566);
    // Masks other than the usual ones are refused.
    std::string odd = Header(2, 1, 32, 3, 0);
    Put32(odd, 0x000000FF);
    Put32(odd, 0x0000FF00);
    Put32(odd, 0x00FF0000);
    // Eight bytes are a full row, so the block is long enough and the exchanged first and third
    // masks are what gets it refused.
    odd.append(8, '\x10');
    CImageBitmap refused;
    EXPECT_EQ(E_FAIL, ClipboardPicture::ReadBlock(odd, &refused));
    for (const std::string* block : {&palette, &fields}) {
        SCOPED_TRACE(block == &palette ? "palette" : "bit fields");
        CImageBitmap out;
        ASSERT_EQ(S_OK, ClipboardPicture::ReadBlock(*block, &out));
        EXPECT_EQ(2, out.Width());
    }
    // The bit-field picture's first pixel: blue 0x33, green 0x22, red 0x11.
    CImageBitmap out;
    ASSERT_EQ(S_OK, ClipboardPicture::ReadBlock(fields, &out));
    // Either 24 or 32 bits will do, as the first three bytes of a pixel are the same in both.
    ASSERT_GE(out.BitsPerPixel(), 24);
    EXPECT_EQ(0x33, out.Row(0)[0]);
    EXPECT_EQ(0x22, out.Row(0)[1]);
    EXPECT_EQ(0x11, out.Row(0)[2]);
}

TEST(ClipboardPicture, DamagedBlocksAreRefused)
{
    // Two 24-bit pixels take 6 bytes, padded to 8, so two rows make the 16 bytes added here. This
    // block is sound; most rows below damage it in one way.
    const std::string good = Header(2, 2, 24, 0, 0) + std::string(16, '\x40');
    struct Row {
        const char* what;
        std::string block;
    };
    std::string headerTooBig = good;
    // The low byte of the header size goes from 40 to 200, and the upper three are 0, so the
    // header claims 200 bytes.
    headerTooBig[0] = static_cast<char>(200);
    // An 8-bit index can reach 256 colours at most, far fewer than the 70000 claimed.
    std::string coloursTooMany = Header(2, 2, 8, 0, 70000) + std::string(64, '\0');
    // The cut at 44 leaves 4 of the 16 pixel bytes. The table of 256 colours would need 1024 bytes
    // after the header, and none follow.
    const std::vector<Row> rows {
        {"empty", std::string()},
        {"shorter than a header", good.substr(0, 11)},
        {"header larger than any", headerTooBig},
        {"header only", good.substr(0, 40)},
        {"rows cut short", good.substr(0, 44)},
        {"colour table beyond the block", Header(2, 2, 8, 0, 256)},
        {"too many colours", coloursTooMany},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CImageBitmap out;
        EXPECT_EQ(E_FAIL, ClipboardPicture::ReadBlock(row.block, &out));
        EXPECT_TRUE(out.IsEmpty());
    }
    // A missing output is told apart from a damaged block by its own code, here with a block that
    // is sound.
    EXPECT_EQ(E_INVALIDARG, ClipboardPicture::ReadBlock(good, nullptr));
}

TEST(ClipboardPicture, MutatedBlocksNeverReadPastThemselves)
{
    std::string good = Header(3, 2, 24, 0, 0);
    // Three 24-bit pixels take 9 bytes, padded to 12, so two rows need 24.
    for (int i = 0; i < 24; ++i) good.push_back(static_cast<char>(i * 9));
    RavlinTestSupport::FuzzMutantKeeper keeper("clipboard-picture");
    // The fixed start value gives the same 3000 blocks on every run, so a failure can be repeated.
    std::uint64_t state = 0x5eed;
    // Returns a number below n, taken from the upper bits because the low bits of such a generator
    // repeat quickly. Zero is handled apart, to avoid dividing by it.
    auto next = [&state](std::size_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return n == 0 ? 0 : static_cast<std::size_t>(state >> 33) % n;
    };
    for (std::size_t index = 0; index < 3000; ++index) {
        std::string block = good;
        for (int step = 0, steps = 1 + static_cast<int>(next(3)); step < steps && !block.empty(); ++step) {
            // The loop ends once the block is empty, so this is a valid index. Used as the new
            // size in the last case, it always shortens the block, possibly to nothing.
            const std::size_t at = next(block.size());
            switch (next(3)) {
            case 0: block[at] = static_cast<char>(block[at] ^ (1 << next(8))); break;
            case 1: block[at] = static_cast<char>(next(2) ? 0xFF : 0x00); break;
            default: block.resize(at); break;
            }
        }
        // Handed over before the read, so the keeper has the block even if the read crashes.
        keeper.Keep(index, block);
        CImageBitmap out;
        const HRESULT hr = ClipboardPicture::ReadBlock(block, &out);
        // Both results are fine, since a changed pixel byte still leaves a readable picture.
        // E_INVALIDARG is not, because the output is given.
        ASSERT_TRUE(hr == S_OK || hr == E_FAIL);
        if (hr == S_OK) {
            EXPECT_GT(out.Width(), 0);
        } else {
            EXPECT_TRUE(out.IsEmpty());
        }
    }
}
