// Image records, their references and the panel's image collection: import,
// replace, delete and rename with their undo and redo, and the walks that
// keep the buttons and states that use an image exact.
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/ResourceResultCodes.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "platform/imaging/CImagingLibrary.h"
#include "support/ImageFileFixtures.h"
#include "support/RecordingPrompt.h"

#include "ResourceHostDouble.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using ResourceTest::ResourceHostDouble;

namespace {

// Fills the buffer with a ramp that depends only on the index, so two calls with the same size
// give identical bytes. The step 37 is odd, so 256 bytes in a row take 256 different values: index
// 0 gives 0, index 1 gives 37, index 7 gives 259 & 0xFF = 3.
std::vector<std::uint8_t> Pixels(int width, int height, int channels)
{
    // The cast on the first factor makes the whole product size_t, so it is not computed in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 37) & 0xFF);
    return pixels;
}

// Returns false when either the bitmap cannot be created or the save fails, so callers can wrap
// the whole step in one EXPECT_TRUE. At 24 bits a pixel takes three bytes, hence width * 3 bytes
// are filled in a row; x + y wraps at 256.
bool WriteBmp(const std::string& path, int width, int height)
{
    CImageBitmap bitmap;
    if (FAILED(bitmap.Create(width, height, 24)))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            bitmap.Row(y)[x] = static_cast<std::uint8_t>(x + y);
    return SUCCEEDED(CImagingLibrary::SaveFile(bitmap, path, EImageFileFormat::Bmp, 9));
}

// The result of GetFileInfo is dropped, so a file that could not be read shows up only through the
// fields a test then compares.
CImageFileInfo Info(const std::string& path)
{
    CImageFileInfo info;
    CImagingLibrary::GetFileInfo(path, info);
    return info;
}

// Uses lstat, which does not follow links, so a symbolic link counts as existing even when its
// target is gone.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The source paths travel in the value list, which the import later overwrites with the stored
// names. With png at 0 a file that needs converting is stored as JPEG instead of PNG.
std::unique_ptr<CQ8Command> ImportCommand(const std::vector<std::string>& paths, std::int32_t png = 1)
{
    auto command = std::make_unique<CQ8Command>(CA_Create, CT_Image, VARIANT::I4(0x605), VARIANT::I4(png), 1, 0, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0, 0);
    command->SetValueList(MakeBstrArray(paths));
    return command;
}

// Names stored images rather than source paths in the value list; the delete tests pass CA_Destroy
// as the action.
std::unique_ptr<CQ8Command> NamesCommand(std::int32_t action, const std::vector<std::string>& names)
{
    auto command = std::make_unique<CQ8Command>(action, CT_Image, VARIANT::I4(0), VARIANT(), 1, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0);
    command->SetValueList(MakeBstrArray(names));
    return command;
}

// Runs the stored undo (or redo) command of a command's record the way the
// undo history replays it: not undoable.
HRESULT Replay(CQ7ColImageMap& images, CQXMemento* memento, bool undo)
{
    // The memento keeps the command and only lends it here, so the same record can be replayed
    // several times. The command asked for must exist: with the no-redo preference set
    // RedoCommand() is null, and the next line dereferences it.
    CQ8Command* command = undo ? memento->UndoCommand() : memento->RedoCommand();
    command->SetUndoable(VARIANT_FALSE);
    return images.ExecuteImageCommand(command);
}

// Gives one HRESULT per path, in the order of the command's list. A result that is not an array
// gives an empty vector, so a comparison or a size check fails instead of an element being read
// that is not there.
std::vector<HRESULT> Results(const CQ8Command& command)
{
    VARIANT value;
    command.GetResultValue(&value);
    std::vector<HRESULT> out;
    if (value.IsArray())
        for (std::size_t i = 0; i < value.parray()->ElementCount(); ++i)
            out.push_back(value.parray()->At(i).lVal());
    return out;
}

}  // namespace

// A reference is identified by its kind, page id, button id and state number. In the calls of
// these tests kind 0 is a bitmap, 1 a mask and 2 a touch map; the last argument is the number of
// uses to add.
TEST(ImageRecord, ReferencesCountRepeatedUsesAndRefuseInvalidOnes)
{
    CQ7Image image("logo.png", 10, 20, 100, 32, nullptr);
    EXPECT_EQ(image.AddMapEntry(nullptr, 0, 1, 5, 1, "Main", "Btn", 1), S_OK);
    // The same four ids again raise the count of the existing entry to 2 instead of adding a
    // second entry. Removing then takes one use at a time, and the entry disappears when its count
    // reaches 0.
    EXPECT_EQ(image.AddMapEntry(nullptr, 0, 1, 5, 1, "Main", "Btn", 1), S_OK);
    ASSERT_EQ(image.MapEntries().size(), 1u);
    EXPECT_EQ(image.MapEntries().front()->Count(), 2);
    EXPECT_EQ(image.RemoveMapEntry(0, 1, 5, 1), S_OK);
    EXPECT_EQ(image.MapEntries().front()->Count(), 1);
    EXPECT_EQ(image.RemoveMapEntry(0, 1, 5, 1), S_OK);
    EXPECT_TRUE(image.MapEntries().empty());

    EXPECT_EQ(image.AddMapEntry(nullptr, 2, 1, 5, 0, "Main", "Btn", 1), S_OK);  // touch map
    // The refusal code is 1, a positive HRESULT that SUCCEEDED would accept, so the value has to
    // be compared exactly.
    EXPECT_EQ(image.AddMapEntry(nullptr, 0, 1, 5, 0, "Main", "Btn", 1), 1);      // bitmap entry needs a state
    // A page id of 0 is refused as well, even for a touch map, which may have state 0.
    EXPECT_EQ(image.AddMapEntry(nullptr, 2, 0, 5, 0, "Main", "Btn", 1), 1);
    EXPECT_EQ(image.RemoveMapEntry(2, 1, 5, 0), S_OK);
    EXPECT_TRUE(image.MapEntries().empty());

    // A working copy shares the references with the record it came from.
    image.AddMapEntry(nullptr, 1, 3, 4, 2, "P", "B", 1);
    // Copying the record copies the pointers to its entries, not the entries, so a page name set
    // through the copy is seen in the original. Code that edits a working copy therefore changes
    // the live references too.
    CQ7Image copy = image;
    copy.MapEntries().front()->SetPageName("Renamed");
    EXPECT_EQ(image.MapEntries().front()->PageName(), "Renamed");
    // Moves the mask reference of page 3, button 4 from state 2 to state 5; its other ids stay as
    // they were.
    EXPECT_EQ(image.MoveMapEntry(1, 3, 4, 2, 5, nullptr), S_OK);
    EXPECT_EQ(image.MapEntries().front()->StateNumber(), 5);
    CQ7Image::EntryCopies copies;
    EXPECT_EQ(image.GetMapEntries(&copies), S_OK);
    EXPECT_EQ(copies.size(), 1u);
}

// Empty names make AddMapEntry ask the host for the page and button with ids 3 and 7. The page and
// button must therefore be added to the host before the reference is.
TEST(ImageRecord, ReferenceNamesAreLookedUpFromTheIds)
{
    ResourceHostDouble host;
    host.AddPage(3, "Lobby");
    host.AddButton(3, 7, "Lights");
    CQ7Image image("a.png", 1, 1, 1, 24, &host);
    image.AddMapEntry(&host, 2, 3, 7, 0, "", "", 1);
    EXPECT_EQ(image.MapEntries().front()->PageName(), "Lobby");
    EXPECT_EQ(image.MapEntries().front()->ButtonName(), "Lights");
}

class ImageCollection : public ::testing::Test {
protected:
    // Must stay the first member: both collections are constructed with its address, and members
    // are built in this order and destroyed in reverse.
    ResourceHostDouble host;
    CQ7ColImageMap images{&host};
    CQ7ColSoundMap sounds{&host};
    // Collects messages meant for the user, so a test can check their text; the replace test reads
    // the last one.
    RavlinTestSupport::RecordingPrompt prompt;

    // Writes into the host's input folder, apart from the stored images, and returns the path for
    // an import. The helpers use EXPECT rather than ASSERT because a fatal assertion can only be
    // used in a function returning void.
    std::string MakePng(const std::string& name, int width, int height, int channels = 4)
    {
        const std::string path = host.Input(name);
        EXPECT_TRUE(ImageFileFixtures::WritePng(path, width, height, channels, Pixels(width, height, channels)));
        return path;
    }
    std::string MakeJpeg(const std::string& name, int width, int height)
    {
        const std::string path = host.Input(name);
        EXPECT_TRUE(ImageFileFixtures::WriteJpeg(path, width, height, 3, Pixels(width, height, 3)));
        return path;
    }
    // The indices run 0, 1, 2, 3 and repeat, so none points outside the four-colour palette given
    // below.
    std::string MakeGif(const std::string& name, int width, int height)
    {
        const std::string path = host.Input(name);
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<std::uint8_t>(i % 4);
        EXPECT_TRUE(ImageFileFixtures::WriteGif(path, width, height, indices,
                                                {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
        return path;
    }
    std::string MakeBmp(const std::string& name, int width, int height)
    {
        const std::string path = host.Input(name);
        EXPECT_TRUE(WriteBmp(path, width, height));
        return path;
    }
    // Hands the command back after running it, because the results per file, the stored names and
    // the undo record are all read from it. The HRESULT of the run itself is dropped; tests look
    // at Results() instead.
    std::unique_ptr<CQ8Command> Import(const std::vector<std::string>& paths, std::int32_t png = 1)
    {
        auto command = ImportCommand(paths, png);
        images.ExecuteImageCommand(command.get());
        return command;
    }
};

// PNG and JPEG files keep their format, while GIF and BMP files are converted, here to PNG, and
// change their extension with it. That is also why photo.jpg and photo.bmp can be imported
// together: they are stored as photo.jpg and photo.png.
TEST_F(ImageCollection, ImportStoresEachKindWithItsSizeAndDepth)
{
    struct Row {
        std::string source;
        std::string stored;
        std::int32_t width, height, depth;
        EImageFileFormat format;
    };
    const std::vector<Row> rows = {
        {MakePng("alpha.png", 40, 30, 4), "alpha.png", 40, 30, 32, EImageFileFormat::Png},
        {MakeJpeg("photo.jpg", 64, 48), "photo.jpg", 64, 48, 24, EImageFileFormat::Jpeg},
        {MakeGif("anim.gif", 16, 8), "anim.png", 16, 8, 24, EImageFileFormat::Png},
        {MakeBmp("photo.bmp", 20, 10), "photo.png", 20, 10, 24, EImageFileFormat::Png},
    };
    std::vector<std::string> paths;
    for (const Row& row : rows)
        paths.push_back(row.source);
    // All four files go through one command, so the results and the rewritten name list must keep
    // the order of the paths.
    auto command = Import(paths);
    EXPECT_EQ(Results(*command), std::vector<HRESULT>(rows.size(), S_OK));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        const CQ7Image* image = images.FindImage(row.stored);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->FileName(), row.stored);
        EXPECT_EQ(image->Width(), row.width);
        EXPECT_EQ(image->Height(), row.height);
        EXPECT_EQ(image->ColourDepth(), row.depth);
        EXPECT_EQ(image->IsChanged(), VARIANT_TRUE);
        // The record is checked against the stored file, not the source, since a converted file
        // has a different size in bytes.
        const CImageFileInfo info = Info(host.Stored(row.stored));
        EXPECT_EQ(info.format, row.format);
        EXPECT_EQ(image->FileSize(), info.fileSize);
        EXPECT_EQ(images.IsImageInProject(row.stored), VARIANT_TRUE);
    }
    // The command now names the stored files.
    std::vector<std::string> names;
    ASSERT_TRUE(GetBstrArray(command->ValueList(), &names));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha.png", "photo.jpg", "anim.png", "photo.png"}));

    // With JPEG chosen a converted file becomes JPEG data.
    Import({MakeBmp("scan.bmp", 9, 7)}, 0);
    ASSERT_NE(images.FindImage("scan.jpg"), nullptr);
    EXPECT_EQ(Info(host.Stored("scan.jpg")).format, EImageFileFormat::Jpeg);

    // A second import of the same files gets "Copy of" names.
    Import({rows[0].source, rows[3].source});
    EXPECT_NE(images.FindImage("Copy of alpha.png"), nullptr);
    // The clash is found on the name after conversion: photo.bmp would be stored as photo.png,
    // which is taken.
    EXPECT_NE(images.FindImage("Copy of photo.png"), nullptr);
}

// The longer side is brought down to 2048 and the other scaled with it, fractions dropped: 100 *
// 2048 / 5000 = 40.96 gives 40, and 1000 * 2048 / 3000 = 682.67 gives 682.
TEST_F(ImageCollection, LargeImagesAreFittedToTheLimit)
{
    struct Row {
        std::string source;
        std::string stored;
        std::int32_t width, height;
    };
    const std::vector<Row> rows = {
        {MakeJpeg("wide.jpg", 5000, 100), "wide.jpg", 2048, 40},   // stored as is: no guard
        {MakeBmp("wide.bmp", 5000, 100), "wide.png", 2048, 100},   // converted: the guard keeps the height
        {MakePng("tall.png", 1000, 3000, 3), "tall.png", 682, 2048},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        auto command = Import({row.source});
        const CQ7Image* image = images.FindImage(row.stored);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), row.width);
        EXPECT_EQ(image->Height(), row.height);
        // The stored file has to be resized as well; a record with the new size over a file with
        // the old one would pass the checks above.
        const CImageFileInfo info = Info(host.Stored(row.stored));
        EXPECT_EQ(info.width, row.width);
        EXPECT_EQ(info.height, row.height);
    }
}

// Covers the rule without any files. The guard keeps the 100 of 5000x100, yet 1000x3000 with the
// guard still has its width scaled to 682. For 30000x2 the height comes to 2 * 2048 / 30000 =
// 0.14, which would be 0 and is raised to 1. Sizes within the limit, 2048x2048 included, are left
// alone.
TEST(ImageFit, SizesFollowTheRuleAndNeverLoseASide)
{
    struct Row {
        std::int32_t w, h;
        bool guard;
        std::int32_t ew, eh;
    };
    const std::vector<Row> rows = {
        {3000, 4000, false, 1536, 2048}, {5000, 100, false, 2048, 40}, {5000, 100, true, 2048, 100},
        {1000, 3000, true, 682, 2048},   {2048, 2048, true, 2048, 2048}, {30000, 2, false, 2048, 1},
        {2, 30000, false, 1, 2048},      {100, 50, true, 100, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        std::int32_t w = 0, h = 0;
        CQ7ColImageMap::FitSize(row.w, row.h, row.guard, &w, &h);
        EXPECT_EQ(w, row.ew);
        EXPECT_EQ(h, row.eh);
    }
}

TEST_F(ImageCollection, UndoRemovesTheImportAndRedoBringsItBack)
{
    const std::string source = MakePng("logo.png", 12, 9);
    auto command = Import({source});
    ASSERT_TRUE(Exists(host.Stored("logo.png")));
    ASSERT_NE(command->Memento(), nullptr);
    // The test takes the memento over from the command and owns it from here on, as the undo
    // history would, so it can be replayed back and forth.
    std::unique_ptr<CQXMemento> memento(command->TakeMemento());
    EXPECT_EQ(memento->UndoCommand()->Name(), "Import Image(s)");

    Replay(images, memento.get(), true);
    EXPECT_FALSE(Exists(host.Stored("logo.png")));
    EXPECT_EQ(images.IsImageInProject("logo.png"), VARIANT_FALSE);
    // The host keeps a list of removed files. Undoing the import enters the name there, and the
    // redo below has to take it out again.
    EXPECT_EQ(host.removed, std::vector<std::string>{"logo.png"});

    Replay(images, memento.get(), false);
    EXPECT_TRUE(Exists(host.Stored("logo.png")));
    EXPECT_EQ(images.IsImageInProject("logo.png"), VARIANT_TRUE);
    EXPECT_EQ(images.FindImage("logo.png")->Width(), 12);
    EXPECT_TRUE(host.removed.empty());
    // Equal bytes show that a PNG within the size limit is stored as it is, not decoded and
    // encoded again.
    EXPECT_EQ(ImageFileFixtures::ReadBytes(host.Stored("logo.png")), ImageFileFixtures::ReadBytes(source));

    // And once more: the history can go back and forth.
    Replay(images, memento.get(), true);
    EXPECT_FALSE(Exists(host.Stored("logo.png")));
    Replay(images, memento.get(), false);
    EXPECT_TRUE(Exists(host.Stored("logo.png")));
}

// Deleting leaves an excluded record behind under the same name. The new import has to reuse that
// record and overwrite its old sizes; it must neither keep 10x10 nor treat the name as taken and
// store "Copy of a.png".
TEST_F(ImageCollection, ReimportAfterDeleteTakesTheNewFilesSizes)
{
    Import({MakePng("a.png", 10, 10)});
    auto del = NamesCommand(CA_Destroy, {"a.png"});
    images.ExecuteImageCommand(del.get());
    ASSERT_EQ(images.IsImageInProject("a.png"), VARIANT_FALSE);
    Import({MakePng("a.png", 20, 30, 3)});
    const CQ7Image* image = images.FindImage("a.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->IsExcluded(), VARIANT_FALSE);
    EXPECT_EQ(image->Width(), 20);
    EXPECT_EQ(image->Height(), 30);
    EXPECT_EQ(image->ColourDepth(), 24);
    EXPECT_EQ(image->FileSize(), Info(host.Stored("a.png")).fileSize);
}

TEST_F(ImageCollection, FileNameLimitShortensStoredNames)
{
    // The limit counts the name without its extension: "background" has 10 characters, and
    // "backgr~1" has exactly 8.
    host.filenameLimit = 8;
    Import({MakePng("background.png", 4, 4)});
    EXPECT_NE(images.FindImage("backgr~1.png"), nullptr);
    Import({MakeBmp("background.bmp", 4, 4)});  // a converted name is not shortened
    EXPECT_NE(images.FindImage("background.png"), nullptr);
}

// One command carries two bad files and a good one, with the good one last, so a failure that
// stopped the loop would be noticed.
TEST_F(ImageCollection, BadFilesFailAloneAndNeverCrash)
{
    const std::string good = MakePng("good.png", 4, 4);
    const std::string truncated = host.Input("broken.bmp");
    auto bytes = ImageFileFixtures::ReadBytes(MakeBmp("whole.bmp", 30, 30));
    // A third of the file still holds the header but not all the pixel rows, so the damage shows
    // only when the image is decoded.
    bytes.resize(bytes.size() / 3);
    ASSERT_TRUE(ImageFileFixtures::WriteBytes(truncated, bytes));
    const std::string garbage = host.Input("garbage.png");
    // Begins like a PNG signature but is only seven bytes long, one short of the eight a signature
    // takes.
    ASSERT_TRUE(ImageFileFixtures::WriteBytes(garbage, {0x89, 'P', 'N', 'G', 1, 2, 3}));
    auto command = Import({truncated, garbage, good});
    const auto results = Results(*command);
    // Must be an ASSERT, since the lines below index the results.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], RC_ImageUnreadable);
    EXPECT_EQ(results[1], E_FAIL);
    EXPECT_EQ(results[2], S_OK);
    EXPECT_EQ(images.FindImage("broken.png"), nullptr);
    EXPECT_EQ(images.FindImage("garbage.png"), nullptr);
    EXPECT_NE(images.FindImage("good.png"), nullptr);
}

TEST_F(ImageCollection, ReplaceWritesTheTargetsFormatFittedAndUndoRestores)
{
    Import({MakePng("logo.png", 10, 10)});
    const auto before = ImageFileFixtures::ReadBytes(host.Stored("logo.png"));
    ASSERT_TRUE(ImageFileFixtures::WriteBytes(host.Thumb("logo.png"), {1, 2, 3}));
    auto replace = std::make_unique<CQ8Command>(CA_Replace, CT_Image, VARIANT::I4(0), VARIANT(), 1, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0, 0);
    // A replace takes two single strings instead of arrays: the new file's path in the value list
    // and the stored image to overwrite in the second.
    replace->SetValueList(VARIANT::Bstr(MakeBmp("new.bmp", 3000, 40)));
    replace->SetSecondValueList(VARIANT::Bstr("logo.png"));
    EXPECT_EQ(images.ExecuteImageCommand(replace.get()), S_OK);

    const CImageFileInfo info = Info(host.Stored("logo.png"));
    EXPECT_EQ(info.format, EImageFileFormat::Png);
    EXPECT_EQ(info.width, 2048);
    // Plain scaling would give 40 * 2048 / 3000 = 27. The height stays 40 because a BMP is
    // converted on the way in, and conversion applies the guard.
    EXPECT_EQ(info.height, 40);
    const CQ7Image* image = images.FindImage("logo.png");
    EXPECT_EQ(image->Width(), 2048);
    EXPECT_EQ(image->Height(), 40);
    EXPECT_EQ(image->FileSize(), info.fileSize);
    EXPECT_EQ(image->ColourDepth(), info.bitsPerPixel);
    EXPECT_FALSE(Exists(host.Thumb("logo.png")));

    std::unique_ptr<CQXMemento> memento(replace->TakeMemento());
    Replay(images, memento.get(), true);
    // Undo must bring back the exact bytes, so the old file has to be kept as it was; encoding its
    // pixels again could give a different file.
    EXPECT_EQ(ImageFileFixtures::ReadBytes(host.Stored("logo.png")), before);
    EXPECT_EQ(images.FindImage("logo.png")->Width(), 10);
    Replay(images, memento.get(), false);
    EXPECT_EQ(Info(host.Stored("logo.png")).width, 2048);

    // A JPEG named into a PNG is re-encoded too.
    auto second = std::make_unique<CQ8Command>(CA_Edit, CT_Image, VARIANT::I4(0), VARIANT(), 1, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0);
    // CA_Edit takes the same two lists as CA_Replace and behaves alike here. The extension of the
    // target decides the format, so JPEG data does not end up under a .png name.
    second->SetValueList(VARIANT::Bstr(MakeJpeg("pic.jpg", 8, 8)));
    second->SetSecondValueList(VARIANT::Bstr("logo.png"));
    EXPECT_EQ(images.ExecuteImageCommand(second.get()), S_OK);
    EXPECT_EQ(Info(host.Stored("logo.png")).format, EImageFileFormat::Png);

    // A missing target is told to the user and changes nothing.
    auto missing = std::make_unique<CQ8Command>(CA_Edit, CT_Image, VARIANT::I4(0), VARIANT(), 1, 0, 0, 0, 0, 0, 0, 0,
                                                0, 0, 0, 0);
    missing->SetValueList(VARIANT::Bstr(MakeJpeg("x.jpg", 8, 8)));
    missing->SetSecondValueList(VARIANT::Bstr("nothere.png"));
    EXPECT_EQ(images.ExecuteImageCommand(missing.get()), E_FAIL);
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().text, "ERROR: Failed to locate target file on a replace action.");
}

// The names in the button and state differ in case on purpose: a use matches whatever its case.
// The references added below steer the walk, so they have to agree with what the host's buttons
// and states hold.
TEST_F(ImageCollection, DeleteClearsEveryUserAndUndoBringsTheFileBack)
{
    Import({MakePng("logo.png", 10, 10)});
    host.AddPage(1, "Main");
    ResourceTest::FakeButton& button = host.AddButton(1, 5, "Btn");
    button.touchMap = "LOGO.png";
    ResourceTest::FakeState& state = host.AddState(1, 5, 1);
    state.bitmaps = {"logo.png", "other.png", "Logo.PNG"};
    state.mask = "logo.png";
    host.AddPage(600, "Popup", false);  // a popup page not loaded yet
    ResourceTest::FakeButton& popupButton = host.AddButton(600, 2, "Close");
    popupButton.touchMap = "logo.png";
    images.AddImageReference("logo.png", 2, 1, 5, 0, "Main", "Btn", 1);
    // The count is 2 because two of the state's bitmaps, the first and the third, use the image.
    images.AddImageReference("logo.png", 0, 1, 5, 1, "Main", "Btn", 2);
    images.AddImageReference("logo.png", 1, 1, 5, 1, "Main", "Btn", 1);
    images.AddImageReference("logo.png", 2, 600, 2, 0, "Popup", "Close", 1);
    images.AddImageReference("logo.png", 0, 77, 1, 1, "Gone", "Gone", 1);  // its page no longer exists
    const auto content = ImageFileFixtures::ReadBytes(host.Stored("logo.png"));

    auto del = NamesCommand(CA_Destroy, {"logo.png"});
    EXPECT_EQ(images.ExecuteImageCommand(del.get()), S_OK);
    EXPECT_FALSE(Exists(host.Stored("logo.png")));
    EXPECT_EQ(button.touchMap, "");
    // Uses are blanked, not erased, so other.png keeps its place at index 1.
    EXPECT_EQ(state.bitmaps, (std::vector<std::string>{"", "other.png", ""}));
    EXPECT_EQ(state.mask, "");
    EXPECT_EQ(popupButton.touchMap, "");
    // Only pages that are not loaded are asked for: page 1 is missing here, page 600 gets loaded,
    // and page 77 is asked for although it does not exist. Its reference is then simply dropped.
    EXPECT_EQ(host.loadRequests, (std::vector<std::int32_t>{600, 77}));
    // The record outlives the delete, excluded and without references; the undo and a later import
    // of the same name build on it.
    EXPECT_TRUE(images.FindImage("logo.png")->MapEntries().empty());
    EXPECT_EQ(images.FindImage("logo.png")->IsExcluded(), VARIANT_TRUE);
    // One generated command per change, each run as the object's current command.
    EXPECT_EQ(host.queued.size(), 5u);
    for (CQ8Command* current : host.setterCommands)
        EXPECT_NE(current, nullptr);

    std::unique_ptr<CQXMemento> memento(del->TakeMemento());
    ASSERT_NE(memento, nullptr);
    // The users' old values are folded into the one undo record.
    EXPECT_EQ(memento->UndoCommand()->SubCommandCount(), 5);
    // The content waits in a temporary file of the image folder.
    std::vector<std::string> parked;
    ASSERT_TRUE(GetBstrArray(memento->UndoCommand()->ValueList(), &parked));
    ASSERT_EQ(parked.size(), 1u);
    // The parked entry is a full path inside the image folder, not a bare name, and its file name
    // starts with "xma".
    EXPECT_EQ(parked[0].substr(0, host.Stored("xma").size()), host.Stored("xma"));
    EXPECT_EQ(ImageFileFixtures::ReadBytes(parked[0]), content);
    Replay(images, memento.get(), true);
    EXPECT_EQ(ImageFileFixtures::ReadBytes(host.Stored("logo.png")), content);
    EXPECT_EQ(images.IsImageInProject("logo.png"), VARIANT_TRUE);
    EXPECT_EQ(images.FindImage("logo.png")->Width(), 10);
    Replay(images, memento.get(), false);
    EXPECT_FALSE(Exists(host.Stored("logo.png")));
}

TEST_F(ImageCollection, RenameKeepsTheExtensionAndEveryReference)
{
    Import({MakePng("Logo.PNG", 6, 6)});
    host.AddPage(1, "Main");
    ResourceTest::FakeButton& button = host.AddButton(1, 5, "Btn");
    button.touchMap = "Logo.PNG";
    ResourceTest::FakeState& state = host.AddState(1, 5, 2);
    state.bitmaps = {"logo.png", "keep.png"};
    state.mask = "Logo.PNG";
    images.AddImageReference("Logo.PNG", 2, 1, 5, 0, "Main", "Btn", 1);
    images.AddImageReference("Logo.PNG", 0, 1, 5, 2, "Main", "Btn", 1);
    images.AddImageReference("Logo.PNG", 1, 1, 5, 2, "Main", "Btn", 1);

    // The extension asked for is wrong on purpose. Only the base name is taken from it and the old
    // extension is kept in its old case, which gives banner.PNG.
    VARIANT newName = VARIANT::Bstr("banner.jpg");
    auto rename = std::make_unique<CQ8Command>(CA_SetValue, CT_Image, VARIANT::I4(0x501), newName, 1, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0, 0, 0);
    // The image to rename is in the value list; the new name is the command's value.
    rename->SetValueList(VARIANT::Bstr("Logo.PNG"));
    EXPECT_EQ(images.ExecuteImageCommand(rename.get()), S_OK);
    ASSERT_NE(images.FindImage("banner.PNG"), nullptr);
    // The map is keyed by the lower-case name, while the record, the file and the uses keep the
    // case as given.
    EXPECT_EQ(images.Images().count("banner.png"), 1u);
    EXPECT_EQ(images.FindImage("logo.png"), nullptr);
    EXPECT_TRUE(Exists(host.Stored("banner.PNG")));
    EXPECT_EQ(button.touchMap, "banner.PNG");
    EXPECT_EQ(state.bitmaps, (std::vector<std::string>{"banner.PNG", "keep.png"}));
    EXPECT_EQ(state.mask, "banner.PNG");
    for (CQ8Command* current : host.setterCommands)
        EXPECT_EQ(current, nullptr);  // retargeting records no undo of its own
    VARIANT corrected;
    // The command's own value is rewritten to the corrected name, so whoever reads it after the
    // run sees banner.PNG and not what was typed.
    rename->DataItem()->GetValue(&corrected);
    EXPECT_EQ(corrected.bstrVal(), "banner.PNG");

    // Undo renames back; redo succeeds although banner.PNG is still there.
    std::unique_ptr<CQXMemento> memento(rename->TakeMemento());
    ASSERT_NE(memento, nullptr);
    EXPECT_EQ(Replay(images, memento.get(), true), S_OK);
    EXPECT_NE(images.FindImage("Logo.PNG"), nullptr);
    EXPECT_EQ(button.touchMap, "Logo.PNG");
    EXPECT_EQ(Replay(images, memento.get(), false), S_OK);
    EXPECT_EQ(button.touchMap, "banner.PNG");

    // A user's rename onto an existing file is refused; reserved and unsafe
    // names too.
    Import({MakePng("other.png", 2, 2)});
    struct Row {
        const char* to;
        HRESULT expected;
    };
    // The first row relies on the redo above having left banner.PNG in place, and shows that the
    // clash is found regardless of case. A refused rename changes nothing, so each row can start
    // again from other.png.
    for (const Row& row : std::vector<Row>{{"banner.png", RC_NameInUse},
                                           {"con.png", RC_ReservedDeviceName},
                                           {"../escape.png", E_INVALIDARG},
                                           {"sub/dir.png", E_INVALIDARG}}) {
        SCOPED_TRACE(row.to);
        auto again = std::make_unique<CQ8Command>(CA_SetValue, CT_Image, VARIANT::I4(0x501), VARIANT::Bstr(row.to), 1,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        again->SetValueList(VARIANT::Bstr("other.png"));
        EXPECT_EQ(images.ExecuteImageCommand(again.get()), row.expected);
        EXPECT_NE(images.FindImage("other.png"), nullptr);
    }
    // The refused "../escape.png" must not have left a file above the image folder.
    EXPECT_FALSE(Exists(host.Root() + "/escape.png"));
}

// An entry changes only when both the id and the old name fit, the name compared without regard to
// case. So "MAIN" also renames "main" on page 1, while the "Main" of page 2 stays. The button
// rename follows the same rule with page id 1 and button id 6.
TEST_F(ImageCollection, ReferencesFollowPageAndButtonRenames)
{
    Import({MakePng("a.png", 2, 2), MakePng("b.png", 2, 2)});
    images.AddImageReference("a.png", 2, 1, 5, 0, "Main", "Btn", 1);
    images.AddImageReference("b.png", 0, 1, 6, 1, "main", "Other", 1);
    images.AddImageReference("b.png", 0, 2, 6, 1, "Main", "Other", 1);
    images.RenameImageReferences("MAIN", "Home", 1);
    EXPECT_EQ(images.FindImage("a.png")->MapEntries().front()->PageName(), "Home");
    EXPECT_EQ(images.FindImage("b.png")->MapEntries().front()->PageName(), "Home");
    EXPECT_EQ(images.FindImage("b.png")->MapEntries().back()->PageName(), "Main");  // another page id
    images.RenameButtonInImageReferences("other", "Renamed", 1, 6);
    EXPECT_EQ(images.FindImage("b.png")->MapEntries().front()->ButtonName(), "Renamed");
    EXPECT_EQ(images.FindImage("b.png")->MapEntries().back()->ButtonName(), "Other");
}

TEST_F(ImageCollection, ExcludedImagesAreRevivedAndDynamicRecordsMove)
{
    Import({MakePng("a.png", 2, 2)});
    // Importing sets the changed flag, so it is cleared first; otherwise the check after the
    // revival would prove nothing.
    images.SetImageChanged("a.png", VARIANT_FALSE);
    images.SetImageExcluded("A.PNG", VARIANT_TRUE, nullptr);
    EXPECT_EQ(images.IsImageInProject("a.png"), VARIANT_FALSE);
    EXPECT_EQ(images.ReviveImage("a.png"), S_OK);
    EXPECT_EQ(images.IsImageInProject("a.png"), VARIANT_TRUE);
    EXPECT_EQ(images.FindImage("a.png")->IsChanged(), VARIANT_TRUE);
    EXPECT_EQ(images.ReviveImage("none.png"), 1);
    EXPECT_EQ(images.UpdateImageInfo("", 1, 1, 1, 1, VARIANT_TRUE), E_INVALIDARG);

    host.AddPage(1, "Main");
    ResourceTest::FakeButton& button = host.AddButton(1, 5, "Btn");
    // Dynamic images are told apart from files by a leading \x04 in the name.
    // AddDynamicImageRecord and MoveDynamicImageRecord take the bare name, while lookups,
    // references and buttons use the prefixed one.
    button.touchMap = std::string("\x04") + "Weather";
    EXPECT_EQ(images.AddDynamicImageRecord("Weather", VARIANT_TRUE), S_OK);
    images.AddImageReference(std::string("\x04") + "weather", 2, 1, 5, 0, "Main", "Btn", 1);
    images.MoveDynamicImageRecord("Weather", "Radar");
    EXPECT_EQ(images.FindImage(std::string("\x04") + "Weather"), nullptr);
    EXPECT_NE(images.FindImage(std::string("\x04") + "radar"), nullptr);
    // The button gets the new name in the case that was passed in, with the prefix put back.
    EXPECT_EQ(button.touchMap, std::string("\x04") + "Radar");
}

// The paths do not point to files made by the test, so the split is made by file name alone. With
// the flag set a.png, already in the collection, leaves the main list and becomes a CA_Replace
// subcommand aimed at the stored a.png; without it a.png stays in the plain import.
TEST_F(ImageCollection, ImportCommandBuilderSetsDuplicatesAsideForReplacing)
{
    Import({MakePng("a.png", 2, 2)});
    std::unique_ptr<CQ8Command> built;
    ASSERT_EQ(BuildResourceImportCommand(images, sounds, 1, {"/x/a.png", "/x/b.png"}, CT_Image, VARIANT_TRUE, &built),
              S_OK);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Action(), CA_Create);
    std::vector<std::string> paths;
    ASSERT_TRUE(GetBstrArray(built->ValueList(), &paths));
    EXPECT_EQ(paths, std::vector<std::string>{"/x/b.png"});
    ASSERT_EQ(built->SubCommandCount(), 1);
    // NextSubCommand walks with a position kept in the command, so it is set back to the start
    // before reading.
    built->ResetSubCommandIterator();
    CQ8Command* replace = built->NextSubCommand();
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->Action(), CA_Replace);
    EXPECT_EQ(replace->SecondValueList()->bstrVal(), "a.png");

    std::unique_ptr<CQ8Command> plain;
    BuildResourceImportCommand(images, sounds, 1, {"/x/a.png"}, CT_Image, VARIANT_FALSE, &plain);
    EXPECT_EQ(plain->Action(), CA_Create);
    EXPECT_EQ(plain->SubCommandCount(), 0);
}

TEST_F(ImageCollection, ScaleImageFileRoundsTheNewSize)
{
    const std::string source = MakePng("s.png", 100, 50, 3);
    // The two sides have their own factors: 100 * 0.255 = 25.5 tests the fraction, 50 * 0.5 = 25
    // comes out even.
    EXPECT_EQ(images.ScaleImageFile(source, host.Input("t.png"), 0.255f, 0.5f), S_OK);
    const CImageFileInfo info = Info(host.Input("t.png"));
    EXPECT_EQ(info.width, 25);  // 25.5 keeps 25
    EXPECT_EQ(info.height, 25);
    EXPECT_EQ(info.format, EImageFileFormat::Png);
    // A factor of 0 is refused as a bad argument although the source is fine, while a missing
    // source with valid factors gives E_FAIL.
    EXPECT_EQ(images.ScaleImageFile(source, "", 0.0f, 1.0f), E_INVALIDARG);
    EXPECT_EQ(images.ScaleImageFile(host.Input("none.png"), "", 1.0f, 1.0f), E_FAIL);
}

TEST_F(ImageCollection, NoRedoPreferenceMakesNoRedoCommands)
{
    // Has to be set before the import, because the undo record is built while the command runs.
    host.noRedo = VARIANT_TRUE;
    auto command = Import({MakePng("a.png", 2, 2)});
    ASSERT_NE(command->Memento(), nullptr);
    EXPECT_EQ(command->Memento()->RedoCommand(), nullptr);
    CQ8Command* partner = nullptr;
    command->Memento()->UndoCommand()->GetPartnerCommand(&partner);
    EXPECT_EQ(partner, nullptr);
    std::unique_ptr<CQXMemento> memento(command->TakeMemento());
    Replay(images, memento.get(), true);  // the undo still works
    EXPECT_EQ(images.IsImageInProject("a.png"), VARIANT_FALSE);
}
