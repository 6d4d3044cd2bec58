/*
 * Checks a dynamic image from its setters to the file it keeps on disk. Values go in through
 * property setters or the constructor, travel through an item tree and back, and are turned into
 * addresses with their tokens expanded. The later tests store fetched bytes as a working file and
 * delete it again inside a temporary folder. A host double supplies folders and panel size and
 * records the moves of image records. Token values are shared by the whole class, so the token
 * test resets them before and after its changes.
 */
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/IQ7DynamicResourceHost.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Serves folders and panel size from public members, which a test can set directly, and records
// each move as "old>new" in the order of the calls instead of carrying it out.
class DynamicHostDouble : public IQ7DynamicResourceHost {
public:
    HRESULT GetImageFolder(std::string* out) const override { return Give(imageFolder, out); }
    HRESULT GetThumbnailFolder(std::string* out) const override { return Give(thumbFolder, out); }
    void GetPanelSize(std::int32_t* w, std::int32_t* h) const override
    {
        *w = width;
        *h = height;
    }
    HRESULT MoveDynamicImageRecord(const std::string& oldName, const std::string& newName) override
    {
        moves.push_back(oldName + ">" + newName);
        return S_OK;
    }
    // Shared by both folder getters. A null target is an error, while an empty folder name is
    // still handed out with S_OK.
    static HRESULT Give(const std::string& text, std::string* out)
    {
        if (!out) return E_INVALIDARG;
        *out = text;
        return S_OK;
    }

    std::string imageFolder;
    std::string thumbFolder;
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::vector<std::string> moves;
};

VARIANT Text(const std::string& s) { return VARIANT::Bstr(s); }

}  // namespace

TEST(DynamicResourceTest, SettersCheckTypesLimitsAndUnchangedValues)
{
    struct Row {
        std::int32_t id;
        VARIANT value;
        HRESULT expected;
        std::string stored;  // the getter's text afterwards, for texts
    };
    // The rows run in order on one image, so each builds on the values set before it. The host
    // compares without regard to case, but a name that differs only in case is stored. Names end
    // at 127 characters and paths at 259, counted after the outer slashes are cut: the accepted
    // path has 261 characters with them. A refused value leaves the stored one alone. Numbers need
    // their exact variant type, so the protocol takes VT_I2 and not VT_I4.
    const std::vector<Row> rows = {
        {kPropDynamicHost, Text("/server:8080/"), S_OK, "server:8080"},
        {kPropDynamicHost, Text("SERVER:8080"), S_FALSE, "server:8080"},
        {kPropDynamicName, Text(std::string(127, 'n')), S_OK, std::string(127, 'n')},
        {kPropDynamicName, Text(std::string(128, 'm')), E_INVALIDARG, std::string(127, 'n')},
        {kPropDynamicName, Text(std::string(127, 'N')), S_OK, std::string(127, 'N')},
        {kPropDynamicPath, Text("\\" + std::string(259, 'p') + "/"), S_OK, std::string(259, 'p')},
        {kPropDynamicPath, Text(std::string(260, 'q')), E_INVALIDARG, std::string(259, 'p')},
        {kPropDynamicFile, Text(std::string(260, 'f')), E_INVALIDARG, ""},
        {kPropDynamicUser, Text(std::string(128, 'u')), E_INVALIDARG, ""},
        {kPropDynamicPassword, VARIANT::I4(3), E_INVALIDARG, ""},
        {kPropDynamicProtocol, VARIANT::I4(1), E_INVALIDARG, ""},
        {kPropDynamicProtocol, VARIANT::I2(1), S_OK, ""},
        {kPropDynamicProtocol, VARIANT::I2(1), S_FALSE, ""},
        {kPropDynamicPreserve, VARIANT::I2(1), E_INVALIDARG, ""},
        {kPropDynamicFetchNewest, VARIANT::Bool(true), S_OK, ""},
        {kPropDynamicWorkingFile, Text("x.png"), S_FALSE, ""},
    };
    CQ7DynamicImage image;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(image.SetPropertyValue(row.id, row.value), row.expected);
        // Goes by the type passed in and not by the property, so the password row with its VT_I4
        // is left out along with the numbers.
        if (row.value.vt() == VT_BSTR && row.id != kPropDynamicWorkingFile) {
            VARIANT out;
            ASSERT_EQ(image.GetPropertyValue(row.id, &out, 0), S_OK);
            EXPECT_EQ(out.bstrVal(), row.stored);
        }
    }
    EXPECT_EQ(image.Protocol(), 1);
    EXPECT_TRUE(image.Newest());
    // The name getter has to refuse a null target.
    EXPECT_EQ(image.GetName(nullptr, 0), E_INVALIDARG);
}

TEST(DynamicResourceTest, NameSetterMovesTheImageRecordButPanelNamingDoesNot)
{
    DynamicHostDouble host;
    CQ7DynamicImage image(&host);
    ASSERT_EQ(image.SetName(Text("Cam")), S_OK);
    // Here a change of case alone counts as unchanged, although setting the name as a property,
    // tested above, stores it.
    EXPECT_EQ(image.SetNameText("CAM"), S_FALSE);
    EXPECT_EQ(image.SetNameText("Cam 2"), S_OK);
    EXPECT_EQ(image.SetNameText(std::string(128, 'x')), E_INVALIDARG);
    // Only SetName reported a move, from the empty first name to "Cam". The change to "Cam 2"
    // through SetNameText is absent from the record.
    EXPECT_EQ(host.moves, std::vector<std::string>{">Cam"});
    EXPECT_EQ(image.ResourceName(), "Cam 2");
}

TEST(DynamicResourceTest, ItemTreeRoundTripsAndDefaultsWriteOnlyTheProtocol)
{
    // Apart from the host pointer no argument is empty, zero or false, so a field lost on the way
    // shows up in the comparison below.
    CQ7DynamicImage source("Cam", 1, "me", "secret", "Host:21", "pics/day", "cam_$DV.jpg", 30, true, true, nullptr);
    source.SetID(7);
    CQ7DataModelItem tree;
    ASSERT_EQ(source.WriteData(&tree, 2), S_OK);
    EXPECT_EQ(tree.PropertyId(), kPropPanelPanel);
    ASSERT_EQ(tree.ChildCount(), 1);
    const CQ7DataModelItem* list = tree.ChildAt(0);
    ASSERT_EQ(list->ChildCount(), 2);
    EXPECT_EQ(list->ChildAt(0)->PropertyId(), kPropDynamicType);
    // Type 0 marks a list of images; a reader takes nothing from a list marked otherwise.
    EXPECT_EQ(list->ChildAt(0)->Value().iVal(), 0);
    // The id is not part of the project's tree.
    EXPECT_EQ(list->ChildAt(1)->FindChild(kPropDynamicResourceId), nullptr);

    CQ7DynamicImage read;
    ASSERT_EQ(read.ReadData(&tree), S_OK);
    // The comparison leaves the id out: the source has 7 and the image read has 0, yet they are
    // equal.
    EXPECT_TRUE(read == source);
    EXPECT_EQ(read.ID(), 0);
    EXPECT_EQ(read.Password(), "secret");

    CQ7DataModelItem snapshot;
    // Unlike the tree of WriteData, a snapshot carries the id, so 7 comes back.
    ASSERT_EQ(source.WriteSnapshot(&snapshot), S_OK);
    CQ7DynamicImage restored;
    restored.ReadData(&snapshot);
    EXPECT_EQ(restored.ID(), 7);

    CQ7DataModelItem defaults;
    ASSERT_EQ(CQ7DynamicImage().WriteData(&defaults, 2), S_OK);
    const CQ7DataModelItem* resource = defaults.ChildAt(0)->ChildAt(1);
    // The protocol is written even when it is 0; the other fields are left out at their defaults.
    ASSERT_EQ(resource->ChildCount(), 1);
    EXPECT_EQ(resource->ChildAt(0)->PropertyId(), kPropDynamicProtocol);
    EXPECT_EQ(resource->ChildAt(0)->Value().iVal(), 0);
}

TEST(DynamicResourceTest, ListsOfSoundsOrWithoutTypeReadNothing)
{
    CQ7DynamicImage source("Cam", 0, "", "", "h", "", "f.png", 0, false, false, nullptr);
    // Pass 0 marks the list as one of sounds, pass 1 takes its type item away. The resource below
    // it stays intact both times, so only the type can keep it from being read.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        CQ7DataModelItem tree;
        ASSERT_EQ(source.WriteData(&tree, 2), S_OK);
        CQ7DataModelItem* list = tree.ChildAt(0);
        CQ7DataModelItem* type = list->ChildAt(0);
        if (variant == 0) {
            VARIANT sounds = VARIANT::I2(1);
            type->SetValue(&sounds);
        } else {
            list->RemoveChild(type, true);
        }
        CQ7DynamicImage read;
        read.ReadData(&tree);
        // Judged by the fields, which must still be empty, and not by the result of ReadData.
        EXPECT_EQ(read.ResourceName(), "");
        EXPECT_EQ(read.Host(), "");
    }
}

TEST(DynamicResourceTest, UrlsAndTokens)
{
    struct Row {
        std::int32_t protocol;
        const char* user;
        const char* password;
        const char* path;
        bool withPassword;
        const char* expected;
    };
    // A password without a user is dropped. Without the password flag the user stays in the
    // address and only the password is left out. Protocol 5 comes out as ftp.
    const std::vector<Row> rows = {
        {0, "", "pw", "", true, "http://host/f.jpg"},
        {1, "me", "", "a/b", true, "ftp://me@host/a/b/f.jpg"},
        {1, "me", "pw", "a", true, "ftp://me:pw@host/a/f.jpg"},
        {0, "me", "pw", "", false, "http://me@host/f.jpg"},
        {5, "", "", "", false, "ftp://host/f.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        CQ7DynamicImage image("n", row.protocol, row.user, row.password, "host", row.path, "f.jpg", 0, false, false,
                              nullptr);
        EXPECT_EQ(image.GetUrl(row.withPassword), row.expected);
    }

    DynamicHostDouble host;
    CQ7DynamicImage image(&host);
    CQ7DynamicResource::ResetReplacementValues();
    // $DV comes from the shared table, $PX and $PY from the host's panel size of 800 by 600.
    EXPECT_EQ(image.ExpandTokens("cam_$DV_$PX.jpg"), "cam_1010_800.jpg");
    // Tokens are matched with their case, so "$dv" is plain text and stays.
    EXPECT_EQ(image.ExpandTokens("$IP/$PY/$BX/$dv"), "192.168.1.100/600/100/$dv");
    CQ7DynamicResource::SetDynamicImageDefault(3, VARIANT());
    // A token with an empty value vanishes. Its name ends after two letters, so the b that follows
    // is kept.
    EXPECT_EQ(image.ExpandTokens("a$HNb"), "ab");
    // Filled beforehand, so that an empty result shows the getter has overwritten it; index 6 has
    // no start-up value.
    VARIANT out = VARIANT::I4(9);
    CQ7DynamicResource::GetDynamicImageDefault(6, &out);
    EXPECT_TRUE(out.IsEmpty());
    CQ7DynamicResource::ResetReplacementValues();
    EXPECT_EQ(image.ExpandTokens("$HN"), "MyPanel");
    EXPECT_STREQ(CQ7DynamicResource::TokenDescription(17), "Level Code");
}

TEST(DynamicResourceTest, DeleteCacheFileRemovesCopyAndThumbnailInsideTheirFolders)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    DynamicHostDouble host;
    host.imageFolder = tmp.File("images");
    host.thumbFolder = tmp.File("thumbs");
    std::filesystem::create_directories(host.imageFolder);
    std::filesystem::create_directories(host.thumbFolder);
    auto touch = [](const std::string& path) { std::ofstream(path) << "x"; };
    touch(host.imageFolder + "/dyn1A.jpg");
    // The thumbnail is named after the working file with its dot turned into an underscore and
    // ".png" added, so dyn1A.jpg has dyn1A_jpg.png.
    touch(host.thumbFolder + "/dyn1A_jpg.png");
    // Lies one level above the image folder, exactly where "../outside.png" would lead from there.
    touch(tmp.File("outside.png"));

    CQ7DynamicImage image(&host);
    EXPECT_EQ(image.DeleteCacheFile(), S_OK);  // nothing fetched: nothing to do
    image.SetFetchResult("dyn1A.jpg", 1234, 40, 30);
    EXPECT_EQ(image.DeleteCacheFile(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(host.imageFolder + "/dyn1A.jpg"));
    EXPECT_FALSE(std::filesystem::exists(host.thumbFolder + "/dyn1A_jpg.png"));
    EXPECT_EQ(image.WorkingFile(), "");
    EXPECT_EQ(image.FetchedSize(), 0);
    EXPECT_EQ(image.ImageWidth(), 0);

    // A working file read from a project must never reach outside the folder.
    image.SetFetchResult("../outside.png", 1, 1, 1);
    image.DeleteCacheFile();
    EXPECT_TRUE(std::filesystem::exists(tmp.File("outside.png")));
    // The name is dropped although its file was left alone, so it is not tried again.
    EXPECT_EQ(image.WorkingFile(), "");
}

TEST(DynamicResourceTest, FetchedBodiesAreStoredOnlyWhenTheyAreAcceptedImages)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    // Writes a grey image of the wanted size and returns the file's bytes, which stand in for a
    // fetched body. The cast to size_t comes first, so the product with three bytes per pixel is
    // not computed in int.
    auto fileBytes = [&](const std::string& name, int w, int h, bool jpeg) {
        const std::string path = tmp.File(name);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3, 0x80);
        EXPECT_TRUE(jpeg ? ImageFileFixtures::WriteJpeg(path, w, h, 3, pixels)
                         : ImageFileFixtures::WritePng(path, w, h, 3, pixels));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Row {
        const char* what;
        std::string body;
        HRESULT expected;
        const char* extension;
        std::int32_t width;
    };
    // A width of 2048 is accepted and 2049 is not, with a code of its own, since that body is a
    // proper image. Twelve bytes of a PNG hold its signature and the length of the first block, so
    // a right beginning alone must not pass. The bodies carry no file name, so the extension has
    // to come from their content.
    const std::vector<Row> rows = {
        {"png", fileBytes("a.png", 40, 30, false), S_OK, ".png", 40},
        {"jpeg", fileBytes("b.jpg", 2048, 2, true), S_OK, ".jpg", 2048},
        {"too wide", fileBytes("c.png", 2049, 1, false), CQ7DynamicImage::kImageTooLarge, "", 0},
        {"html page", "<html>no image</html>", CQ7DynamicImage::kNotAnImage, "", 0},
        {"truncated png", fileBytes("d.png", 8, 8, false).substr(0, 12), CQ7DynamicImage::kNotAnImage, "", 0},
        {"empty body", "", CQ7DynamicImage::kNotAnImage, "", 0},
    };
    DynamicHostDouble host;
    host.imageFolder = tmp.File("images");
    std::filesystem::create_directories(host.imageFolder);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CQ7DynamicImage image(&host);
        EXPECT_EQ(image.StoreFetchedImage(row.body), row.expected);
        std::vector<std::string> files;
        // The folder serves all rows and must be empty when one begins. After a refused body it
        // must hold no file, not even a partly written one.
        for (const auto& entry : std::filesystem::directory_iterator(host.imageFolder))
            files.push_back(entry.path().filename().string());
        if (row.expected != S_OK) {
            EXPECT_TRUE(files.empty());
            EXPECT_EQ(image.WorkingFile(), "");
            continue;
        }
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], image.WorkingFile());
        // Searching backwards from position 0 can only match at the start, so this checks the
        // prefix.
        EXPECT_EQ(image.WorkingFile().rfind("dyn", 0), 0u);
        EXPECT_TRUE(image.WorkingFile().ends_with(row.extension));
        EXPECT_EQ(image.ImageWidth(), row.width);
        EXPECT_EQ(image.FetchedSize(), static_cast<std::int32_t>(row.body.size()));
        // A new fetch replaces the copy; dropping it leaves the folder empty.
        EXPECT_EQ(image.StoreFetchedImage(row.body), S_OK);
        // This deletes the file the image names now. A copy left over from the first store would
        // remain and fail the check below.
        image.DeleteCacheFile();
        EXPECT_TRUE(std::filesystem::is_empty(host.imageFolder));
    }
}
