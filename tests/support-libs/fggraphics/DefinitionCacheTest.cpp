/*
 * Checks how border, cursor and slider definitions are read into caches by name and how their PNG
 * files become pixel buffers. A fake source hands a cache copies of fake definitions; the test
 * then fetches one by name, loads it and compares its buffers with values worked out from the
 * pixels it wrote to a scratch folder. LoadDefinitions has to come before the lookup, and Load
 * before the pixel buffers are read. Buffers hold their rows bottom-up and colours blue first,
 * while the PNG data in the tests is listed from the top row down and red first.
 */
#include "support-libs/fggraphics/CBorderCache.h"
#include "support-libs/fggraphics/CFGCursorCache.h"
#include "support-libs/fggraphics/CFGSliderCache.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/FGUtility.h"

#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ImageFileFixtures;

namespace {

// A model definition as the document manager hands it out.
class FakeDefinition : public CFGModelDefinition {
public:
    FakeDefinition(VARIANT name, std::vector<std::string> files, std::vector<int> insets = {})
        : m_name(std::move(name)), m_files(std::move(files)), m_insets(std::move(insets))
    {
    }
    HRESULT GetName(VARIANT* out) const override
    {
        // Thrown before out is written, so the caller meets an exception here instead of a result
        // code.
        if (m_throw)
            throw std::runtime_error("broken");
        *out = m_name;
        // The name is filled in even when this result is a failure code, so a test can pair a name
        // with a failure.
        return m_nameResult;
    }
    HRESULT GetTextInset(ETextInset side, VARIANT* out) const override
    {
        // The answer 1 is not a failure code under FAILED; it leaves out untouched. A definition
        // built without insets gives it for all sides, one built with {1, 2, 3, 4} answers sides 0
        // to 3.
        if (static_cast<std::size_t>(side) >= m_insets.size())
            return 1;
        *out = VARIANT::I4(m_insets[static_cast<std::size_t>(side)]);
        return S_OK;
    }
    HRESULT GetPieceFile(std::int32_t index, VARIANT* out) const override
    {
        // A definition with an empty file list refuses index 0 as well.
        if (index < 0 || static_cast<std::size_t>(index) >= m_files.size())
            return E_INVALIDARG;
        *out = VARIANT::Bstr(m_files[static_cast<std::size_t>(index)]);
        return S_OK;
    }
    // Public, like m_throw, so that a test can change it on a definition already in the source's
    // list; the next load sees the new value because Copy clones the whole object.
    HRESULT m_nameResult = S_OK;
    bool m_throw = false;

private:
    VARIANT m_name;
    std::vector<std::string> m_files;
    std::vector<int> m_insets;
};

// The document manager's definition tables.
class FakeSource : public CFGDefinitionSource {
public:
    HRESULT GetBorderDefs(DefinitionList& out) override { return Copy(borders, out); }
    HRESULT GetCursorDefs(DefinitionList& out) override { return Copy(cursors, out); }
    HRESULT GetSliderDefs(DefinitionList& out) override { return Copy(sliders, out); }

    // These stay with the source and are cloned on each request, so one source can serve several
    // loads and be changed between them.
    std::vector<FakeDefinition> borders, cursors, sliders;
    // Shared by the three lists: a failure code set here makes each Get call fail.
    HRESULT listResult = S_OK;

private:
    // The caller owns the clones through their unique_ptrs. The list is emptied before the failure
    // check, so a failed request leaves no old entries behind.
    HRESULT Copy(const std::vector<FakeDefinition>& from, DefinitionList& out)
    {
        out.clear();
        if (FAILED(listResult))
            return listResult;
        for (const FakeDefinition& d : from)
            out.push_back(std::make_unique<FakeDefinition>(d));
        return S_OK;
    }
};

// Image and alpha file alternate: an image sits at an even index and its alpha file right after
// it. The left piece is 10 and 11, the right piece 14 and 15.
const char* const kBorderSuffixes[16] = {"_tl.png", "_tl_alpha.png", "_tr.png", "_tr_alpha.png",
                                         "_bl.png", "_bl_alpha.png", "_br.png", "_br_alpha.png",
                                         "_t.png",  "_t_alpha.png",  "_l.png",  "_l_alpha.png",
                                         "_b.png",  "_b_alpha.png",  "_r.png",  "_r_alpha.png"};

// Builds paths and writes nothing, so a test makes a file "missing" by not calling WritePng for
// its path. The suffixes array must hold at least count entries.
std::vector<std::string> Files(const ScratchFolder& folder, const std::string& base, const char* const* suffixes,
                               int count)
{
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
        files.push_back(folder.File(base + suffixes[i]));
    return files;
}

}  // namespace

// The two definitions named "Frame" differ in files and insets, so "a.png" and 1, 2, 3, 4 prove
// that the second neither replaced nor altered the first. Load is not called, so these files need
// not exist.
TEST(DefinitionCacheTest, KeepsTheFirstOfANameAndComparesWithCase)
{
    FakeSource source;
    source.borders.emplace_back(VARIANT::Bstr("Frame"), std::vector<std::string>(16, "a.png"),
                                std::vector<int>{1, 2, 3, 4});
    source.borders.emplace_back(VARIANT::Bstr("Frame"), std::vector<std::string>(16, "b.png"),
                                std::vector<int>{9, 9, 9, 9});
    // The name is a number instead of text. Such a definition is dropped while the load as a whole
    // still returns S_OK.
    source.borders.emplace_back(VARIANT::I4(5), std::vector<std::string>(16, "c.png"));
    source.borders.emplace_back(VARIANT::Bstr("Broken"), std::vector<std::string>{});
    source.borders.back().m_throw = true;
    // Placed after the throwing definition: the count of 2, "Frame" and this one, shows that an
    // exception ends neither the load nor the reading of later entries. Having no files does not
    // drop it either.
    source.borders.emplace_back(VARIANT::Bstr("Last"), std::vector<std::string>{});

    CBorderCache cache;
    EXPECT_EQ(cache.LoadDefinitions(nullptr), E_INVALIDARG);
    ASSERT_EQ(cache.LoadDefinitions(&source), S_OK);
    EXPECT_EQ(cache.GetCount(), 2u);  // the unnamed and the throwing one are dropped
    CBorderDef* border = nullptr;
    ASSERT_EQ(cache.GetBorder("Frame", &border), S_OK);
    EXPECT_EQ(border->GetFileName(0), "a.png");
    CBorderDef::Insets insets;
    ASSERT_EQ(border->GetTextInsets(&insets), S_OK);
    EXPECT_EQ(std::vector<int>({insets.left, insets.top, insets.right, insets.bottom}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(border->GetTextInsets(nullptr), E_INVALIDARG);
    // The pointer still holds "Frame" from the lookup above, so the null check after this line
    // shows that a failed lookup clears it.
    EXPECT_EQ(cache.GetBorder("frame", &border), E_INVALIDARG);
    EXPECT_EQ(border, nullptr);

    // A name that does not come as text leaves its trace.
    FakeSource unnamed;
    unnamed.sliders.emplace_back(VARIANT::I4(3), std::vector<std::string>{});
    CFGSliderCache sliders;
    EXPECT_EQ(sliders.LoadDefinitions(&unnamed), S_OK);
    EXPECT_STREQ(LastTraceText(), "ERROR: Getting Slidername from Sliderdef\n");
    // A failure code from GetName ends the load and is passed on, unlike a name of the wrong type,
    // which is traced and skipped.
    unnamed.sliders.back().m_nameResult = E_FAIL;
    EXPECT_EQ(sliders.LoadDefinitions(&unnamed), E_FAIL);
    // The definition still answers E_FAIL, but the list request fails first, so its code is the
    // one returned.
    unnamed.listResult = E_POINTER;
    EXPECT_EQ(sliders.LoadDefinitions(&unnamed), E_POINTER);
    // A non-null marker that is never dereferenced. If GetSlider left the pointer alone on
    // failure, the null check would catch it.
    CFGSliderDef* slider = reinterpret_cast<CFGSliderDef*>(0x1);
    EXPECT_EQ(sliders.GetSlider("x", &slider), E_INVALIDARG);
    EXPECT_EQ(slider, nullptr);
}

// The pieces cover the file combinations: both files, alpha file alone, image without alpha
// channel, files of different sizes, and no files at all. An absent file is no error: Load still
// returns S_OK.
TEST(DefinitionCacheTest, LoadsBorderPiecesAndMakesUpMissingOnes)
{
    ScratchFolder folder;
    const std::vector<std::string> files = Files(folder, "b", kBorderSuffixes, 16);
    // Top-left: image with alpha channel (3 × 2) and a grey alpha file.
    ASSERT_TRUE(WritePng(files[0], 3, 2, 4, {10, 20, 30, 255, 0, 0, 0, 0, 1, 1, 1, 9, 4, 5, 6, 100, 7, 8, 9, 50, 1, 2, 3, 4}));
    // Two channels, grey then alpha. The top row is white, black, white with alphas 255, 128, 0;
    // the bottom row is black, black, white with alphas 0, 10, 255. Grey feeds the cut-out mask,
    // alpha the transparency buffer.
    ASSERT_TRUE(WritePng(files[1], 3, 2, 2, {255, 255, 0, 128, 255, 0, 0, 0, 0, 10, 255, 255}));
    // Top: only the alpha file (4 × 1).
    ASSERT_TRUE(WritePng(files[9], 4, 1, 1, {255, 0, 255, 0}));
    // Left: image without alpha channel, alpha file of the same size.
    ASSERT_TRUE(WritePng(files[10], 1, 2, 3, {50, 60, 70, 80, 90, 100}));
    ASSERT_TRUE(WritePng(files[11], 1, 2, 1, {255, 255}));
    // Right: image and alpha file of different sizes.
    ASSERT_TRUE(WritePng(files[14], 2, 2, 3, std::vector<std::uint8_t>(12, 40)));
    ASSERT_TRUE(WritePng(files[15], 3, 3, 1, std::vector<std::uint8_t>(9, 255)));

    FakeSource source;
    source.borders.emplace_back(VARIANT::Bstr("B"), files);
    CBorderCache cache;
    ASSERT_EQ(cache.LoadDefinitions(&source), S_OK);
    CBorderDef* border = nullptr;
    ASSERT_EQ(cache.GetBorder("B", &border), S_OK);
    // LoadDefinitions takes in names and paths; the pixels wait for Load.
    EXPECT_FALSE(border->IsLoaded());
    ASSERT_EQ(border->Load(), S_OK);
    EXPECT_TRUE(border->IsLoaded());

    unsigned char* buffer = nullptr;
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(border->GetPiece(CBorderDef::TopLeft, EFGPieceBuffer::Colour, &buffer, &w, &h), S_OK);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(buffer[0], 6);  // bottom row first: (4, 5, 6) stored blue first
    ASSERT_EQ(border->GetPiece(CBorderDef::TopLeft, EFGPieceBuffer::TintMask, &buffer, &w, &h), S_OK);
    // The tint mask is the image's own alpha channel, one byte a pixel: bottom row 100, 50, 4,
    // then top row 255, 0, 9.
    EXPECT_EQ(std::vector<int>(buffer, buffer + 6), std::vector<int>({100, 50, 4, 255, 0, 9}));
    ASSERT_EQ(border->GetPiece(CBorderDef::TopLeft, EFGPieceBuffer::CutOutMask, &buffer, &w, &h), S_OK);
    // One bit a pixel, leftmost pixel in the highest bit, white as 1: 001 becomes 0x20. The next
    // row starts at the next byte, so rows are not padded to four bytes.
    EXPECT_EQ(buffer[0], 0x20);  // bottom row: black, black, white
    EXPECT_EQ(buffer[1], 0xA0);  // top row: white, black, white
    ASSERT_EQ(border->GetPiece(CBorderDef::TopLeft, EFGPieceBuffer::Transparency, &buffer, &w, &h), S_OK);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 6), std::vector<int>({0, 10, 255, 255, 128, 0}));

    // Top: black colour and zero tint mask of the alpha file's size.
    ASSERT_EQ(border->GetPiece(CBorderDef::Top, EFGPieceBuffer::Colour, &buffer, &w, &h), S_OK);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 12), std::vector<int>(12, 0));
    ASSERT_EQ(border->GetPiece(CBorderDef::Top, EFGPieceBuffer::TintMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 4), std::vector<int>(4, 0));
    ASSERT_EQ(border->GetPiece(CBorderDef::Top, EFGPieceBuffer::CutOutMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(buffer[0], 0xA0);
    ASSERT_EQ(border->GetPiece(CBorderDef::Top, EFGPieceBuffer::Transparency, &buffer, &w, &h), S_OK);
    // GetPiece returns S_OK even so, which means a caller must test the pointer and not just the
    // result.
    EXPECT_EQ(buffer, nullptr);  // grey alpha file without an alpha channel

    // Left: its own colours, a zero tint mask (drawn in the border colour).
    ASSERT_EQ(border->GetPiece(CBorderDef::Left, EFGPieceBuffer::TintMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 2), std::vector<int>(2, 0));
    ASSERT_EQ(border->GetPiece(CBorderDef::Left, EFGPieceBuffer::Colour, &buffer, &w, &h), S_OK);
    // Blue of the bottom pixel (80, 90, 100).
    EXPECT_EQ(buffer[0], 100);

    // Right: sizes differ (2 × 2 and 3 × 3): every buffer cut to the common 2 × 2.
    ASSERT_EQ(border->GetPiece(CBorderDef::Right, EFGPieceBuffer::CutOutMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    // Two white pixels give 11000000, or 0xC0. Bits kept from the 3 wide alpha file would give
    // 0xE0.
    EXPECT_EQ(std::vector<int>(buffer, buffer + 2), std::vector<int>(2, 0xC0));

    // Bottom and bottom-right: both files missing, no buffers.
    for (CBorderDef::EPiece piece : {CBorderDef::Bottom, CBorderDef::BottomRight}) {
        SCOPED_TRACE(piece);
        for (EFGPieceBuffer kind : {EFGPieceBuffer::Colour, EFGPieceBuffer::TintMask, EFGPieceBuffer::CutOutMask,
                                    EFGPieceBuffer::Transparency}) {
            // Reset on each pass, so that a null left by the pass before cannot satisfy the check.
            buffer = reinterpret_cast<unsigned char*>(0x1);
            ASSERT_EQ(border->GetPiece(piece, kind, &buffer, &w, &h), S_OK);
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(w, 0);
            EXPECT_EQ(h, 0);
        }
    }
    // An index that is no piece is an error, whereas a piece without files succeeds with null
    // buffers and size 0.
    EXPECT_EQ(border->GetPiece(CBorderDef::PieceCount, EFGPieceBuffer::Colour, &buffer, &w, &h), E_INVALIDARG);
}

// Sliders and cursors follow the same rules as borders: no alpha channel gives a zero tint mask,
// an alpha file alone gives black colour, and no files give null buffers.
TEST(DefinitionCacheTest, LoadsSliderAndCursorPieces)
{
    ScratchFolder folder;
    const char* const sliderSuffixes[12] = {"_h.png", "_h_alpha.png", "_v.png", "_v_alpha.png",
                                            "_t.png", "_t_alpha.png", "_l.png", "_l_alpha.png",
                                            "_b.png", "_b_alpha.png", "_r.png", "_r_alpha.png"};
    const std::vector<std::string> files = Files(folder, "s", sliderSuffixes, 12);
    // 5 × 3 pixels of 4 bytes, all 77, so the alpha channel and with it the tint mask are 77 too.
    ASSERT_TRUE(WritePng(files[0], 5, 3, 4, std::vector<std::uint8_t>(60, 77)));  // h with alpha
    ASSERT_TRUE(WritePng(files[1], 5, 3, 1, std::vector<std::uint8_t>(15, 255)));
    ASSERT_TRUE(WritePng(files[2], 2, 6, 3, std::vector<std::uint8_t>(36, 88)));  // v without alpha
    ASSERT_TRUE(WritePng(files[3], 2, 6, 1, std::vector<std::uint8_t>(12, 255)));
    ASSERT_TRUE(WritePng(files[6], 4, 4, 3, std::vector<std::uint8_t>(48, 99)));  // l (model index 3)
    ASSERT_TRUE(WritePng(files[7], 4, 4, 1, std::vector<std::uint8_t>(16, 0)));

    FakeSource source;
    source.sliders.emplace_back(VARIANT::Bstr("Knob"), files);
    CFGSliderCache sliders;
    ASSERT_EQ(sliders.LoadDefinitions(&source), S_OK);
    CFGSliderDef* slider = nullptr;
    ASSERT_EQ(sliders.GetSlider("Knob", &slider), S_OK);
    // Starts at 7 so that the zeros expected before Load must have been written by GetHSize, which
    // also returns the array it was given.
    std::int32_t size[2] = {7, 7};
    EXPECT_EQ(slider->GetHSize(size), size);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
    EXPECT_EQ(slider->GetAlphaFile(CFGSliderDef::L), files[7]);
    ASSERT_EQ(slider->Load(), S_OK);
    slider->GetHSize(size);
    EXPECT_EQ(std::vector<int>(size, size + 2), std::vector<int>({5, 3}));
    slider->GetVSize(size);
    EXPECT_EQ(std::vector<int>(size, size + 2), std::vector<int>({2, 6}));
    unsigned char* buffer = nullptr;
    std::int32_t w = 0, h = 0;
    // V's image has three channels, so its 2 × 6 tint bytes are zero although the alpha file is
    // white.
    ASSERT_EQ(slider->GetPiece(CFGSliderDef::V, EFGPieceBuffer::TintMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 12), std::vector<int>(12, 0));
    ASSERT_EQ(slider->GetPiece(CFGSliderDef::H, EFGPieceBuffer::TintMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(buffer[0], 77);
    ASSERT_EQ(slider->GetPiece(CFGSliderDef::L, EFGPieceBuffer::Colour, &buffer, &w, &h), S_OK);
    EXPECT_EQ(buffer[0], 99);
    ASSERT_EQ(slider->GetPiece(CFGSliderDef::B, EFGPieceBuffer::Colour, &buffer, &w, &h), S_OK);
    EXPECT_EQ(buffer, nullptr);

    // Cursor with only its alpha file: black colour, zero tint mask, alpha file's size.
    ASSERT_TRUE(WritePng(folder.File("c_alpha.png"), 3, 3, 1, std::vector<std::uint8_t>(9, 255)));
    // The path c.png is never written. The slider left in the same source does not matter, as each
    // cache asks for its own list.
    source.cursors.emplace_back(VARIANT::Bstr("Dot"),
                                std::vector<std::string>{folder.File("c.png"), folder.File("c_alpha.png")});
    CFGCursorCache cursors;
    ASSERT_EQ(cursors.LoadDefinitions(&source), S_OK);
    CFGCursorDef* cursor = nullptr;
    ASSERT_EQ(cursors.GetCursor("Dot", &cursor), S_OK);
    ASSERT_EQ(cursor->Load(), S_OK);
    ASSERT_EQ(cursor->GetBuffer(EFGPieceBuffer::Colour, &buffer, &w, &h), S_OK);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
    // 3 × 3 × 3 bytes: colour rows follow each other without padding.
    EXPECT_EQ(std::vector<int>(buffer, buffer + 27), std::vector<int>(27, 0));
    ASSERT_EQ(cursor->GetBuffer(EFGPieceBuffer::TintMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 9), std::vector<int>(9, 0));
    ASSERT_EQ(cursor->GetBuffer(EFGPieceBuffer::CutOutMask, &buffer, &w, &h), S_OK);
    EXPECT_EQ(buffer[0], 0xE0);
}

// Pixel values encode their position, so a wrong row, column or stride shows up as a wrong number
// instead of passing by chance.
TEST(DefinitionCacheTest, CutsPiecesWhoseFilesDifferInSizeToTheCommonPart)
{
    // Image pixel (x, y), y from the top: red 10x + 1, green 10y + 1, blue 7,
    // alpha channel 20x + y + 1. Alpha file: white where x + y is even, its
    // own alpha channel 30x + y + 5.
    struct Row {
        const char* what;
        int imageWidth, imageHeight, imageChannels;  // 3 or 4
        int alphaWidth, alphaHeight, alphaChannels;  // 1 or 2
    };
    const std::vector<Row> rows = {
        {"alpha file larger", 2, 2, 4, 3, 3, 2},
        {"alpha file smaller", 5, 4, 4, 3, 2, 2},
        {"alpha file wider, image taller, no tint channel", 2, 5, 3, 6, 3, 1},
        {"two mask bytes cut to one", 11, 2, 4, 3, 7, 1},
        {"image narrower than one mask byte of the alpha file", 3, 3, 4, 12, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new folder for each row, because they all use the same two file names.
        ScratchFolder folder;
        std::vector<std::uint8_t> image, alphaFile;
        for (int y = 0; y < row.imageHeight; ++y)
            for (int x = 0; x < row.imageWidth; ++x) {
                image.insert(image.end(), {static_cast<std::uint8_t>(10 * x + 1), static_cast<std::uint8_t>(10 * y + 1), 7});
                if (row.imageChannels == 4)
                    image.push_back(static_cast<std::uint8_t>(20 * x + y + 1));
            }
        for (int y = 0; y < row.alphaHeight; ++y)
            for (int x = 0; x < row.alphaWidth; ++x) {
                alphaFile.push_back((x + y) % 2 == 0 ? 255 : 0);
                // In the 12 wide file this wraps from x = 9 on (275 is stored as 19), but the
                // common width there is 3, so the compared values stay at 66 or below.
                if (row.alphaChannels == 2)
                    alphaFile.push_back(static_cast<std::uint8_t>(30 * x + y + 5));
            }
        ASSERT_TRUE(WritePng(folder.File("p.png"), row.imageWidth, row.imageHeight, row.imageChannels, image));
        ASSERT_TRUE(WritePng(folder.File("p_alpha.png"), row.alphaWidth, row.alphaHeight, row.alphaChannels, alphaFile));

        FakeSource source;
        source.cursors.emplace_back(VARIANT::Bstr("P"),
                                    std::vector<std::string>{folder.File("p.png"), folder.File("p_alpha.png")});
        CFGCursorCache cursors;
        ASSERT_EQ(cursors.LoadDefinitions(&source), S_OK);
        CFGCursorDef* cursor = nullptr;
        ASSERT_EQ(cursors.GetCursor("P", &cursor), S_OK);
        ASSERT_EQ(cursor->Load(), S_OK);

        // For a 5 × 4 image and a 3 × 2 alpha file this gives 3 × 2. Width and height are taken
        // separately, so each may come from a different file.
        const int W = std::min(row.imageWidth, row.alphaWidth);
        const int H = std::min(row.imageHeight, row.alphaHeight);
        unsigned char* colour = nullptr;
        unsigned char* tint = nullptr;
        unsigned char* cut = nullptr;
        unsigned char* transparency = nullptr;
        std::int32_t w = 0, h = 0;
        ASSERT_EQ(cursor->GetBuffer(EFGPieceBuffer::Colour, &colour, &w, &h), S_OK);
        EXPECT_EQ(w, W);
        EXPECT_EQ(h, H);
        // Results and sizes go unchecked for these three; the pointers start as null, so the
        // checks below catch a call that delivered nothing.
        cursor->GetBuffer(EFGPieceBuffer::TintMask, &tint, &w, &h);
        cursor->GetBuffer(EFGPieceBuffer::CutOutMask, &cut, &w, &h);
        cursor->GetBuffer(EFGPieceBuffer::Transparency, &transparency, &w, &h);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(tint, nullptr);
        ASSERT_NE(cut, nullptr);
        ASSERT_EQ(transparency != nullptr, row.alphaChannels == 2);

        // The top-left W × H of both files, rows bottom-up.
        const int rowBytes = (W + 7) / 8;
        for (int r = 0; r < H; ++r) {
            // The cut keeps the top rows although the buffers start at the bottom. With the 4 high
            // image cut to H = 2, buffer row 0 must be file row 1; flipping before cutting would
            // give row 3.
            const int y = H - 1 - r;
            for (int x = 0; x < W; ++x) {
                SCOPED_TRACE(::testing::Message() << "x " << x << " y " << y);
                const unsigned char* c = colour + 3 * (r * W + x);
                EXPECT_EQ(std::vector<int>(c, c + 3), std::vector<int>({7, 10 * y + 1, 10 * x + 1}));
                EXPECT_EQ(tint[r * W + x], row.imageChannels == 4 ? 20 * x + y + 1 : 0);
                // For x = 2 the shift is 5, which picks the third bit from the left.
                EXPECT_EQ((cut[r * rowBytes + x / 8] >> (7 - x % 8)) & 1, (x + y) % 2 == 0 ? 1 : 0);
                if (transparency) {
                    EXPECT_EQ(transparency[r * W + x], 30 * x + y + 5);
                }
            }
            // Bits beyond the width must be 0: for W = 3 these are bits 3 to 7 of the row's byte,
            // where a wider alpha file would otherwise leave its own pixels.
            for (int x = W; x < 8 * rowBytes; ++x)
                EXPECT_EQ((cut[r * rowBytes + x / 8] >> (7 - x % 8)) & 1, 0) << "bit past the width " << x;
        }

        // Drawing the piece at its size reads inside every buffer.
        std::vector<unsigned char> dest(3 * static_cast<std::size_t>(W * H), 50), destAlpha(static_cast<std::size_t>(W * H), 255);
        // The three drawing results are not compared; the calls just have to run with buffers of
        // exactly W × H. Transparency is null for the one-channel alpha files, so both ways of
        // blending are used.
        TintBlendImage(colour, transparency, tint, W, H, dest.data(), destAlpha.data(), W, H, 0x00336699, 0, 0);
        CutOutByMask(cut, W, H, destAlpha.data(), W, H, 0, 0);
        ScaleAlphaByChannel(tint, W, H, 3, destAlpha.data(), W, H, 0, 0);
    }
}
