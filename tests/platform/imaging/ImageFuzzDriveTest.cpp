// Drives the imaging fuzz target's entry function over a few thousand
// mutations of small valid files without libFuzzer, so that every test run
// exercises it (the entry aborts on a broken invariant; the sanitizers catch
// reads past a buffer). Also: files cut short are refused in every format.
#include "platform/imaging/CImagingLibrary.h"
#include "platform/imaging/ImagingResultCodes.h"

#include "support/ImageFileFixtures.h"

#include "fuzz/ImageFuzz.cpp"
#include "support/FuzzMutantKeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace ImageFileFixtures;

namespace {

// A small deterministic generator (the runs must be repeatable).
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : m_state(seed) {}

    std::uint32_t Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : Next() % n; }

    // One to four of: flip a bit, set a byte to a boundary value, cut the
    // tail, duplicate a stretch, drop a stretch.
    std::vector<std::uint8_t> Mutate(const std::vector<std::uint8_t>& good)
    {
        static const std::uint8_t kBoundary[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
        std::vector<std::uint8_t> bytes = good;
        const int steps = 1 + static_cast<int>(Below(4));
        for (int step = 0; step < steps && !bytes.empty(); ++step) {
            const std::size_t at = Below(bytes.size());
            switch (Below(5)) {
            case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << Below(8)); break;
            case 1: bytes[at] = kBoundary[Below(sizeof kBoundary)]; break;
            case 2: bytes.resize(at); break;
            case 3: {
                const std::size_t length = std::min<std::size_t>(1 + Below(16), bytes.size() - at);
                const std::vector<std::uint8_t> stretch(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                        bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(Below(bytes.size())), stretch.begin(),
                             stretch.end());
                break;
            }
            default: {
                const std::size_t length = std::min<std::size_t>(1 + Below(16), bytes.size() - at);
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                break;
            }
            }
        }
        return bytes;
    }

private:
    std::uint64_t m_state;
};

std::vector<std::uint8_t> Gradient(int width, int height, int channels)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 37 + i / 5);
    return pixels;
}

// Small valid files of every format the imaging layer reads.
std::vector<std::vector<std::uint8_t>> Seeds(const ScratchFolder& folder)
{
    std::vector<std::vector<std::uint8_t>> seeds;
    EXPECT_TRUE(WritePng(folder.File("rgba.png"), 7, 5, 4, Gradient(7, 5, 4)));
    seeds.push_back(ReadBytes(folder.File("rgba.png")));
    EXPECT_TRUE(WritePng(folder.File("grey.png"), 9, 3, 1, Gradient(9, 3, 1)));
    seeds.push_back(ReadBytes(folder.File("grey.png")));
    EXPECT_TRUE(WriteJpeg(folder.File("c.jpg"), 16, 9, 3, Gradient(16, 9, 3)));
    seeds.push_back(ReadBytes(folder.File("c.jpg")));
    EXPECT_TRUE(WriteJpeg(folder.File("g.jpg"), 8, 8, 1, Gradient(8, 8, 1)));
    seeds.push_back(ReadBytes(folder.File("g.jpg")));
    std::vector<std::uint8_t> indices(6 * 4);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(i % 4);
    EXPECT_TRUE(WriteGif(folder.File("i.gif"), 6, 4, indices, {{1, 2, 3}, {40, 50, 60}, {200, 0, 9}, {9, 9, 9}}));
    seeds.push_back(ReadBytes(folder.File("i.gif")));
    // The bitmap format through the program's own writer.
    CImageBitmap bitmap;
    EXPECT_EQ(CImagingLibrary::LoadFile(folder.File("rgba.png"), bitmap), S_OK);
    CImagingLibrary::ConvertTo24(bitmap);
    std::vector<std::uint8_t> bmp;
    EXPECT_EQ(CImagingLibrary::Encode(bitmap, EImageFileFormat::Bmp, 0, bmp), S_OK);
    seeds.push_back(bmp);
    return seeds;
}

}  // namespace

TEST(ImageFuzzDriveTest, RunsTheFuzzEntryOverMutatedFiles)
{
    ASSERT_EQ(CImagingLibrary::LoadLibraries(0), S_OK);
    ScratchFolder folder;
    const std::vector<std::vector<std::uint8_t>> seeds = Seeds(folder);
    ASSERT_EQ(seeds.size(), 6u);
    Mutator mutator(20261218);
    int accepted = 0;
    RavlinTestSupport::FuzzMutantKeeper keeper("image");
    std::size_t index = 0;
    for (const std::vector<std::uint8_t>& seed : seeds) {
        ASSERT_FALSE(seed.empty());
        EXPECT_EQ(LLVMFuzzerTestOneInput(seed.data(), seed.size()), 0);
        for (int round = 0; round < 1000; ++round) {
            const std::vector<std::uint8_t> bytes = mutator.Mutate(seed);
            // A copy of exactly the mutated length, so that the sanitizer sees
            // any read past its end.
            std::vector<std::uint8_t> exact(bytes);
            keeper.Keep(index++, exact.data(), exact.size());
            EXPECT_EQ(LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size()), 0);
            CImageBitmap bitmap;
            if (SUCCEEDED(CImagingLibrary::LoadMemory(exact.data(), exact.size(), bitmap)))
                ++accepted;
        }
    }
    EXPECT_GT(accepted, 0);  // some mutations leave a readable file
}

TEST(ImageFuzzDriveTest, RefusesFilesCutShortInEveryFormat)
{
    ASSERT_EQ(CImagingLibrary::LoadLibraries(0), S_OK);
    ScratchFolder folder;
    const std::vector<std::vector<std::uint8_t>> seeds = Seeds(folder);
    const char* const names[] = {"png rgba", "png grey", "jpeg colour", "jpeg grey", "gif", "bmp"};
    for (std::size_t s = 0; s < seeds.size(); ++s) {
        const std::vector<std::uint8_t>& good = seeds[s];
        CImageBitmap whole;
        ASSERT_EQ(CImagingLibrary::LoadMemory(good.data(), good.size(), whole), S_OK) << names[s];
        // Cut inside the pixel data (13 bytes short of the end is inside the
        // last data of every format here, the final PNG chunk being 12 bytes).
        for (std::size_t keep : {good.size() * 3 / 4, good.size() * 2 / 3, good.size() / 2, good.size() - 13}) {
            SCOPED_TRACE(std::string(names[s]) + " cut to " + std::to_string(keep));
            const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
            CImageBitmap bitmap;
            const HRESULT hr = CImagingLibrary::LoadMemory(cut.data(), cut.size(), bitmap);
            EXPECT_TRUE(FAILED(hr));
            EXPECT_TRUE(bitmap.IsEmpty());
        }
    }
    // A JPEG whose entropy-coded data ends early is damaged, not grey-filled.
    ASSERT_TRUE(WriteJpeg(folder.File("big.jpg"), 64, 64, 3, Gradient(64, 64, 3)));
    const std::vector<std::uint8_t> jpeg = ReadBytes(folder.File("big.jpg"));
    const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() - 40));
    CImageBitmap bitmap;
    EXPECT_EQ(CImagingLibrary::LoadMemory(cut.data(), cut.size(), bitmap), E_IMG_CORRUPT);
    EXPECT_TRUE(bitmap.IsEmpty());
}
