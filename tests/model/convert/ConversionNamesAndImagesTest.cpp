// The name and image steps of a panel conversion: names longer than the
// limit become "<start>~n" with a warnings record for each rename that ran;
// images are resampled by the factors into their own files, and a file that
// cannot be resampled is kept with its record and named in the errors list.
#include "../panel/StoredPagesFixture.h"
#include "model/convert/CConversionImageResizer.h"
#include "model/convert/CConversionNameLimits.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "platform/imaging/CImagingLibrary.h"
#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace PanelTest;

namespace {

class ConversionStepsTest : public StoredPagesFixture {
protected:
    std::string Resource(const std::string& name) const { return panel->ResourceFolder() + "/" + name; }
    // A PNG file of the size in the resource folder and its record.
    void AddImage(const std::string& name, int width, int height)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3));
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
        ASSERT_TRUE(ImageFileFixtures::WritePng(Resource(name), width, height, 3, pixels));
        panel->ImageCollection()->InsertImage(CQ7Image(name, width, height, 1, 24, panel));
    }
    void AddRecordOnly(const std::string& name) { panel->ImageCollection()->InsertImage(CQ7Image(name, 10, 10, 1, 24, panel)); }
    const CQ7Image* Record(const std::string& name) { return panel->ImageCollection()->FindImage(name); }
    std::vector<std::string> Warnings() { return panel->ResultLists().Warnings(); }
    std::vector<std::string> Errors() { return panel->ResultLists().Errors(); }
};

}  // namespace

TEST_F(ConversionStepsTest, ImagesAreResampledByTheFactorsAndReadBack)
{
    ASSERT_FALSE(panel->ResourceFolder().empty());
    struct Row {
        const char* name;
        int width, height;
        float sx, sy;
        int newWidth, newHeight;
    };
    const Row rows[] = {
        {"a.png", 400, 300, 0.75f, 0.75f, 300, 225},  // through 600x450 first
        {"b.png", 400, 300, 0.4f, 0.4f, 160, 120},
        {"c.png", 100, 100, 1.6f, 1.6f, 160, 160},
    };
    for (const Row& r : rows) AddImage(r.name, r.width, r.height);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        panel->ResultLists().Clear();
        // One image at a time: the others are put back to their size by factor 1.
        CConversionImageResizer resizer(*panel);
        std::vector<CQ7Image> all = panel->ImageCollection()->GetImageList();
        for (const CQ7Image& image : all)
            if (image.FileName() != r.name) panel->ImageCollection()->SetImageExcluded(image.FileName(), VARIANT_TRUE, nullptr);
        EXPECT_EQ(resizer.ResizeImages(r.sx, r.sy, 0, 1), 1);
        for (const CQ7Image& image : all) panel->ImageCollection()->ReviveImage(image.FileName());
        CImageFileInfo info;
        ASSERT_EQ(CImagingLibrary::GetFileInfo(Resource(r.name), info), S_OK);
        EXPECT_EQ(info.width, r.newWidth);
        EXPECT_EQ(info.height, r.newHeight);
        const CQ7Image* record = Record(r.name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Width(), r.newWidth);
        EXPECT_EQ(record->Height(), r.newHeight);
        EXPECT_EQ(record->FileSize(), info.fileSize);
        EXPECT_EQ(record->IsChanged(), VARIANT_TRUE);  // the next save writes it again
        EXPECT_TRUE(Errors().empty());
    }
    // Factors of 1 change nothing.
    CConversionImageResizer resizer(*panel);
    EXPECT_EQ(resizer.ResizeImages(1.0f, 1.0f, 0, 1), 0);
}

TEST_F(ConversionStepsTest, ImagesThatCannotBeResampledKeepFileAndRecord)
{
    AddImage("good.png", 40, 40);
    // A damaged file, a missing file and a name that leads out of the folder.
    {
        std::ofstream(Resource("damaged.png"), std::ios::binary) << "\x89PNG not really";
    }
    panel->ImageCollection()->InsertImage(CQ7Image("damaged.png", 40, 40, 15, 24, panel));
    AddRecordOnly("missing.png");
    AddRecordOnly("../outside.png");
    const std::string outside = panel->ResourceFolder() + "/../outside.png";
    ASSERT_TRUE(ImageFileFixtures::WritePng(outside, 40, 40, 3, std::vector<std::uint8_t>(40 * 40 * 3, 9)));
    const std::vector<std::uint8_t> outsideBefore = ImageFileFixtures::ReadBytes(outside);
    const std::vector<std::uint8_t> damagedBefore = ImageFileFixtures::ReadBytes(Resource("damaged.png"));

    CConversionImageResizer resizer(*panel);
    EXPECT_EQ(resizer.ResizeImages(0.5f, 0.5f, 0, 1), 1);
    CImageFileInfo info;
    ASSERT_EQ(CImagingLibrary::GetFileInfo(Resource("good.png"), info), S_OK);
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(ImageFileFixtures::ReadBytes(Resource("damaged.png")), damagedBefore);
    EXPECT_EQ(ImageFileFixtures::ReadBytes(outside), outsideBefore);
    for (const char* name : {"damaged.png", "missing.png", "../outside.png"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(Record(name), nullptr);
        EXPECT_EQ(Record(name)->Width(), name == std::string("damaged.png") ? 40 : 10);
        EXPECT_EQ(Record(name)->IsChanged(), VARIANT_FALSE);
    }
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    for (const char* name : {"damaged.png", "missing.png", "../outside.png"})
        EXPECT_NE(std::find(errors.begin(), errors.end(), CConversionImageResizer::FailureRecord(name)), errors.end())
            << name;
}

TEST_F(ConversionStepsTest, LongNamesAreShortenedAndRecordedOnlyWhenRenamed)
{
    const std::int32_t living = LoadedPage("Living Room");
    const std::int32_t taken = LoadedPage("Living~1");
    LoadedPage("Kitchen8");  // exactly the limit: left alone
    AddImage("background.png", 8, 8);
    AddImage("exactly8.png", 8, 8);
    CConversionNameLimits limits(*panel, manager, nullptr);
    EXPECT_EQ(limits.MakeShortPageName("Living Room", 8), "Living~2");
    EXPECT_EQ(limits.MakeShortResourceFileName("background.png", 8), "backgr~1.png");

    EXPECT_EQ(limits.EnforceNameLimits(0), S_FALSE);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_GE(limits.EnforceNameLimits(8), 0);
    EXPECT_EQ(PageOf(living)->Name(), "Living~2");
    EXPECT_EQ(PageOf(taken)->Name(), "Living~1");
    EXPECT_NE(Record("backgr~1.png"), nullptr);
    EXPECT_FALSE(ImageFileFixtures::ReadBytes(Resource("backgr~1.png")).empty());  // the file went along
    EXPECT_EQ(Record("background.png"), nullptr);
    EXPECT_NE(Record("exactly8.png"), nullptr);
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{std::to_string(living) + ",0,0,Living Room,0,0,0, Truncated page name due to enforced limits.",
                                        "0,0,0,background.png,0,0,0, Truncated image name due to enforced limits."}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConversionStepsTest, NoShortNameLeftRenamesNothingAndSaysSo)
{
    AddImage("aaaaaaaaaaaa.png", 4, 4);
    AddImage("zzzzzzzzzzzz.png", 4, 4);
    // Every short name of the second is taken by a file in the folder.
    for (int n = 1; n <= 99; ++n) {
        const std::string suffix = "~" + std::to_string(n);
        std::ofstream(Resource("zzzzzzzz").substr(0, Resource("").size() + 8 - suffix.size()) + suffix + ".png") << "x";
    }
    panel->ResultLists().Clear();
    CConversionNameLimits limits(*panel, manager, nullptr);
    EXPECT_LT(limits.EnforceNameLimits(8), 0);
    // The first image's rename was found but not run: no record claims it.
    EXPECT_NE(Record("aaaaaaaaaaaa.png"), nullptr);
    EXPECT_NE(Record("zzzzzzzzzzzz.png"), nullptr);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{"0,0,0,zzzzzzzzzzzz.png,0,0,0, Error when attemping to modify image name."});
}
