// The panel's rescaling of a paste from a panel of another size: border
// styles chosen within their family, text offsets scaled by the holder's
// factors, rescaled copies of Tintmask images added through sub-commands,
// and pasted originals that nothing uses any more deleted afterwards. A
// replay (the command not undoable) scales nothing.
#include "PanelExecuteFixture.h"
#include "model/core/PropertyIds.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/Q7ResourceCommands.h"
#include "support/ImageFileFixtures.h"
#include "tests/model/resources/TreeFiles.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

using namespace PanelTest;

namespace {


TreeNode Border(const std::string& name) { return Node(0x902, {Text(0x903, name)}); }
TreeNode Style(const std::string& name) { return Node(0x1001, {Text(0x1002, name), Text(0x1003, "Line")}); }
// A family holds just the names of its styles. The styles themselves are separate nodes, so a
// style such as "Solo 20" can exist without belonging to a family.
TreeNode Family(const std::string& name, const std::vector<std::string>& styles)
{
    std::vector<TreeNode> children = {Text(0x1102, name)};
    for (const std::string& style : styles) children.push_back(Text(0x1103, style));
    return Node(0x1101, std::move(children));
}

// Width and height of a PNG file read by libpng itself.
bool PngSize(const std::string& path, int* width, int* height)
{
    // libpng's simplified reader requires the structure to be zeroed and its version set before
    // the first call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    // Beginning a read parses the header, which is enough for the size. As the read is never
    // finished, the structure must be freed by hand.
    png_image_free(&image);
    return true;
}

// Sets up a 200 by 100 button with its state 1 on a page, and the border styles to choose from.
// Each test calls Begin to put a paste in force on the panel, calls one of the scaling methods,
// and then looks at the fixups and sub-commands that were filed on the paste.
class PasteRescalingTest : public PanelExecuteFixture {
protected:
    PasteRescalingTest()
    {
        files.matchEnd = true;
        // The families come first: a style read later learns its family.
        files.files["graphics/draw.xma"] = Node(0x1, {Node(0x901, {
            Family("Bevels", {"Bevel 10", "Bevel 20", "Bevel 30", "Bevel 50"}),
            Family("Frames", {"Frame 20", "Plain"}),
            Border("Line"), Style("Bevel 10"), Style("Bevel 20"), Style("Bevel 30"), Style("Bevel 50"),
            Style("Frame 20"), Style("Plain"), Style("Solo 20"),
        })});
        // The host must be set before the load, which reads the border definitions through it.
        manager.SetSystemFileHost(&files);
        manager.LoadSystemFiles();  // the border definitions come first; no panel types here
        OpenPanel(nullptr);
        AddMainPage();
        // The button is made by a real create command, which carries the new id back once it has
        // run.
        auto create = MakeCommand(CT_Button, CA_Create, panelId, pageId);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        buttonId = create->ButtonID();
        button = Button(buttonId);
        button->SetWidth(VARIANT::I2(200));
        button->SetHeight(VARIANT::I2(100));
        button->GetState(1, &state);
    }
    // The panel keeps a plain pointer to the paste command, and this class's members are destroyed
    // before the base fixture, so the pointer is cleared first.
    ~PasteRescalingTest() override { panel->SetCommand(nullptr); }

    // The paste command with the button's scale factors filed on it.
    void Begin(float x, float y, float uniform, bool undoable = true)
    {
        // A new command for each call, so fixups and sub-commands of an earlier table row do not
        // count towards the next.
        paste = MakeCommand(CT_Button, CA_Paste, panelId, pageId);
        paste->SetUndoable(undoable ? VARIANT_TRUE : VARIANT_FALSE);
        // The factors are filed under the button's id. Calls that pass the state find them as
        // well, through the button it belongs to. A uniform factor of 0 means that x and y apply
        // separately.
        paste->Fixups().Add(std::make_unique<CScaledDynSetupObjectFixup>(kFixupObjectButton, buttonId, x, y, uniform));
        panel->SetCommand(paste.get());
    }
    // An image of the project, written as a PNG in the resource folder.
    void AddImage(const std::string& name, int width, int height)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3), 0x80);
        // The image needs both halves: the file on disk to scale from, and the record in the
        // collection that makes it part of the project. A failed assertion here leaves this helper
        // but not the test that called it.
        ASSERT_TRUE(ImageFileFixtures::WritePng(panel->ResourceFolder() + "/" + name, width, height, 3, pixels));
        panel->ImageCollection()->InsertImage(CQ7Image(name, width, height, 100, 24, panel));
    }
    std::int32_t CountKind(std::int32_t kind)
    {
        std::int32_t n = 0;
        for (std::int32_t i = 0; i < paste->Fixups().GetCount(); ++i) {
            CQ7CmdFixup* f = nullptr;
            if (paste->Fixups().GetAt(i, &f) == S_OK && f->Kind() == kind) ++n;
        }
        return n;
    }

    TreeFiles files;
    std::unique_ptr<CQ8Command> paste;
    std::int32_t buttonId = 0;
    CQ7Button* button = nullptr;
    CQ7State* state = nullptr;
};

}  // namespace

// The number at the end of the style name is its size and is multiplied by the y factor, as x
// stays 1 here: "Bevel 20" at 1.5 asks for 30. The choice never leaves the family.
TEST_F(PasteRescalingTest, BorderStyleIsChosenWithinItsFamily)
{
    struct Row {
        const char* style;
        float y;
        HRESULT result;
        const char* chosen;
    };
    // Sizes move in steps of ten from the original, and half a step counts as a whole one. From 20
    // to 25 is half a step, giving 30; from 50 to 25 is two and a half, giving three steps down to
    // 20.
    const std::vector<Row> rows {
        {"Bevel 20", 1.5f, S_OK, "Bevel 30"},      // 30 is in the family
        {"Frame 20", 1.5f, S_FALSE, "Frame 20"},   // no size 30: kept
        {"Bevel 20", 2.0f, S_OK, "Bevel 30"},      // no 40: the next size down above 20
        {"Bevel 20", 1.25f, S_OK, "Bevel 30"},     // 25: half a step rounds up
        {"Bevel 20", 1.2f, S_OK, "Bevel 20"},      // 24: rounds back to 20
        {"Bevel 50", 0.5f, S_OK, "Bevel 20"},      // 25 going down: three steps
        {"  Bevel 10 ", 3.0f, S_OK, "Bevel 30"},   // trimmed first
        {"Plain", 1.5f, S_FALSE, "Plain"},         // no size in the name
        {"Solo 20", 1.5f, S_FALSE, "Solo 20"},     // in no family
        {"Missing 20", 1.5f, S_FALSE, "Missing 20"},
        {"Bevel 0", 1.5f, S_FALSE, "Bevel 0"},
        {"", 1.5f, S_FALSE, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.style) + " x" + std::to_string(row.y));
        Begin(1.0f, row.y, 0.0f);
        std::string out = "untouched";
        EXPECT_EQ(row.result, panel->ScaleBorderStyleName(row.style, button, &out));
        // When nothing fits, the given name is still written out, so "untouched" does not survive
        // in any row and the caller can use the result directly.
        EXPECT_EQ(row.chosen, out);
        // A fixup is filed for each S_OK, even where the chosen style is the one that came in, as
        // with "Bevel 20" at 1.2.
        EXPECT_EQ(row.result == S_OK ? 1 : 0, CountKind(kFixupScaledBorderStyle));
    }
}

TEST_F(PasteRescalingTest, SameStyleTwiceInOnePasteIsLookedUpOnce)
{
    Begin(1.0f, 1.5f, 0.0f);
    std::string out;
    ASSERT_EQ(S_OK, panel->ScaleBorderStyleName("Bevel 20", button, &out));
    // Differs from the first call in case and in holder, a state instead of the button, and still
    // gets the earlier answer without a second fixup.
    ASSERT_EQ(S_OK, panel->ScaleBorderStyleName("bevel 20", state, &out));
    EXPECT_EQ("Bevel 30", out);
    EXPECT_EQ(1, CountKind(kFixupScaledBorderStyle));
}

// The property picks the factor: 10 becomes 20 across with x = 2 and 15 down with y = 1.5. A
// uniform factor of 1.5 replaces both, so the x offset becomes 15 as well. An unknown property is
// refused and leaves the output at -1.
TEST_F(PasteRescalingTest, TextOffsetsFollowTheHolderFactors)
{
    struct Row {
        float x, y, uniform;
        std::int32_t property;
        std::int32_t value;
        HRESULT result;
        std::int32_t scaled;
    };
    const std::vector<Row> rows {
        {2.0f, 1.5f, 0.0f, kPropStateTextXOffset, 10, S_OK, 20},
        {2.0f, 1.5f, 0.0f, kPropStateTextYOffset, 10, S_OK, 15},
        {2.0f, 1.5f, 1.5f, kPropStateTextXOffset, 10, S_OK, 15},
        {2.0f, 1.5f, 1.5f, kPropStateTextYOffset, 10, S_OK, 15},
        {1.5f, 1.0f, 0.0f, kPropStateTextXOffset, 3, S_OK, 4},   // 4.5: an exact half rounds down
        {1.5f, 1.0f, 0.0f, kPropStateTextXOffset, -3, S_OK, -5},   // -4.5 goes down as well
        {2.0f, 1.5f, 0.0f, 0x41d, 10, E_INVALIDARG, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.property) + " " + std::to_string(row.value));
        Begin(row.x, row.y, row.uniform);
        std::int32_t out = -1;
        EXPECT_EQ(row.result, panel->ScaleCoordinate(row.value, state, row.property, &out));
        EXPECT_EQ(row.scaled, out);
    }
}

TEST_F(PasteRescalingTest, AReplayScalesNothing)
{
    AddImage("logo.png", 100, 50);
    Begin(2.0f, 1.5f, 0.0f, false);
    std::string name = "logo.png";
    std::string out = "untouched";
    std::int32_t value = -1;
    // Here the output is left alone, unlike a style that finds no match in a live paste, where the
    // name is handed back. Callers must check the result before using it.
    EXPECT_EQ(S_FALSE, panel->ScaleBorderStyleName("Bevel 20", button, &out));
    EXPECT_EQ(S_FALSE, panel->ScaleCoordinate(10, state, kPropStateTextXOffset, &value));
    EXPECT_EQ(S_FALSE, panel->ScaleStateImage(&name, state, 0, kPropStateTintmaskImage, &out));
    EXPECT_EQ("untouched", out);
    EXPECT_EQ(-1, value);
    EXPECT_EQ(0, paste->SubCommandCount());
    // Without any command the same holds, but an offset needs one.
    panel->SetCommand(nullptr);
    EXPECT_EQ(S_FALSE, panel->ScaleBorderStyleName("Bevel 20", button, &out));
    EXPECT_EQ(E_INVALIDARG, panel->ScaleCoordinate(10, state, kPropStateTextXOffset, &value));
}

// Kind 1 stretches the width and keeps the height of 50, kind 2 stretches the height and keeps the
// width of 100, and kinds 0 and 3 both give the button's full 200 by 100 for this image.
TEST_F(PasteRescalingTest, TintmaskImageIsScaledIntoANewFileByStretchKind)
{
    AddImage("logo.png", 100, 50);
    struct Row {
        std::int32_t stretch;
        int width, height;
    };
    // The button is 200 by 100.
    const std::vector<Row> rows {{0, 200, 100}, {1, 200, 50}, {2, 100, 100}, {3, 200, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stretch);
        Begin(2.0f, 2.0f, 0.0f);
        const std::string name = "logo.png";
        std::string out;
        ASSERT_EQ(S_OK, panel->ScaleStateImage(&name, state, row.stretch, kPropStateTintmaskImage, &out));
        // The size is part of the new name, as in "logo (200x50).png", so copies of one image at
        // different sizes do not collide.
        const std::string expected = "logo (" + std::to_string(row.width) + "x" + std::to_string(row.height) + ").png";
        EXPECT_EQ(expected, out);
        ASSERT_EQ(1, CountKind(kFixupScaledImage));
        CQ7CmdFixup* f = nullptr;
        // Leaves f on the matching fixup. The count asserted above guarantees that there is one to
        // stop at.
        for (std::int32_t i = 0; i < paste->Fixups().GetCount(); ++i)
            if (paste->Fixups().GetAt(i, &f) == S_OK && f->Kind() == kFixupScaledImage) break;
        const auto* scaled = dynamic_cast<CScaledDynSetupImageFixup*>(f);
        ASSERT_NE(nullptr, scaled);
        int w = 0, h = 0;
        // The size is read from the written file, so the check covers the pixels on disk and not
        // just the name.
        ASSERT_TRUE(PngSize(scaled->ScaledPath(), &w, &h));
        EXPECT_EQ(row.width, w);
        EXPECT_EQ(row.height, h);
        // Stays 200 for kind 2 as well, whose file is 100 wide, so this is not the width of the
        // copy.
        EXPECT_EQ(200, scaled->Width());
        EXPECT_EQ(buttonId, scaled->ButtonId());
        EXPECT_EQ(pageId, scaled->PageId());
        // The import of the copy, then the state pointed at it.
        ASSERT_EQ(2, paste->SubCommandCount());
        // Starts the iteration from the first sub-command. The order counts: the image must be in
        // the project before a state can refer to it.
        paste->ResetSubCommandIterator();
        CQ8Command* import = paste->NextSubCommand();
        CQ8Command* point = paste->NextSubCommand();
        EXPECT_EQ(CA_Create, import->Action());
        EXPECT_EQ(CT_Image, import->Type());
        EXPECT_EQ(CT_State, point->Type());
        EXPECT_EQ(buttonId, point->ButtonID());
        EXPECT_EQ(1, point->StateID());
    }
}

TEST_F(PasteRescalingTest, ScaledCopyJoinsTheProjectAndTheStateShowsIt)
{
    AddImage("logo.png", 100, 50);
    Begin(2.0f, 2.0f, 0.0f);
    const std::string name = "logo.png";
    std::string out;
    ASSERT_EQ(S_OK, panel->ScaleStateImage(&name, state, 1, kPropStateTintmaskImage, &out));
    // Scaling has merely queued its work on the paste. The command is now taken off the panel, and
    // the queued sub-commands are run one by one in their order.
    panel->SetCommand(nullptr);
    for (std::unique_ptr<CQ8Command>& sub : paste->TakeSubCommands()) {
        sub->SetUndoable(VARIANT_FALSE);
        EXPECT_EQ(S_OK, manager.Execute(sub.get()));
    }
    // The copy must arrive in three places: the project's image collection, the state's mask name,
    // and the resource folder.
    EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("logo (200x50).png"));
    std::string mask;
    state->GetMaskImageName(&mask);
    EXPECT_EQ("logo (200x50).png", mask);
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(panel->ResourceFolder() + "/logo (200x50).png", &w, &h));
    EXPECT_EQ(200, w);
    EXPECT_EQ(50, h);
}

TEST_F(PasteRescalingTest, ImagesThatNeedNoScalingAreRefused)
{
    AddImage("fits.png", 200, 100);
    AddImage("logo.png", 100, 50);
    Begin(2.0f, 2.0f, 0.0f);
    struct Row {
        const char* what;
        const char* name;
        std::int32_t property;
        HRESULT result;
        const char* out;
    };
    // S_FALSE means there is nothing to scale and E_INVALIDARG that the call itself is wrong. An
    // image that already fits gives its own name back, while the other refusals leave the output
    // as it was.
    const std::vector<Row> rows {
        {"already the button's size", "fits.png", kPropStateTintmaskImage, S_FALSE, "fits.png"},
        {"not in the project", "other.png", kPropStateTintmaskImage, S_FALSE, "untouched"},
        {"another property", "logo.png", 0x408, E_INVALIDARG, "untouched"},
        {"empty name", "  ", kPropStateTintmaskImage, E_INVALIDARG, "untouched"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = row.name;
        std::string out = "untouched";
        EXPECT_EQ(row.result, panel->ScaleStateImage(&name, state, 0, row.property, &out));
        EXPECT_EQ(row.out, out);
    }
    EXPECT_EQ(E_INVALIDARG, panel->ScaleStateImage(nullptr, state, 0, kPropStateTintmaskImage, nullptr));
    // None of the refusals may leave a sub-command behind, or the paste would import an image that
    // nobody asked for.
    EXPECT_EQ(0, paste->SubCommandCount());
}

TEST_F(PasteRescalingTest, UnusedPastedOriginalsAreDeletedAfterThePaste)
{
    AddImage("logo.png", 100, 50);
    AddImage("kept.png", 100, 50);
    AddImage("shared.png", 100, 50);
    Begin(2.0f, 2.0f, 0.0f);
    const std::string folder = panel->ResourceFolder() + "/";
    paste->Fixups().Add(std::make_unique<COrigDynSetupImageFixup>(panel, "logo.png", folder + "logo.png"));
    paste->Fixups().Add(std::make_unique<COrigDynSetupImageFixup>(panel, "kept.png", folder + "kept.png"));
    paste->Fixups().Add(std::make_unique<COrigDynSetupImageFixup>(panel, "shared.png", folder + "shared.png"));
    // A state shows kept.png unscaled.
    paste->Fixups().AdjustOrigImageRefCount("kept.png", true);
    // Each was the mask of the pasted state; another object of the project
    // also uses shared.png as a bitmap.
    for (const char* name : {"logo.png", "kept.png", "shared.png"})
        panel->ImageCollection()->AddImageReference(name, 1, pageId, buttonId, 1, "Main", "", 1);
    // A second reference, from state 2 of the button, that the pasted state does not account for.
    // It is what saves shared.png from deletion.
    panel->ImageCollection()->AddImageReference("shared.png", 0, pageId, buttonId, 2, "Main", "", 1);
    const std::string logo = "logo.png";
    std::string out;
    ASSERT_EQ(S_OK, panel->ScaleStateImage(&logo, state, 0, kPropStateTintmaskImage, &out));
    // Scaling logo.png has already queued sub-commands, so the deletion is measured against this
    // count and not against zero.
    const std::int32_t before = paste->SubCommandCount();

    EXPECT_EQ(E_POINTER, panel->DiscardUnusedOriginalImages(nullptr));
    // Returns S_FALSE although it does queue a deletion, so the result does not tell whether
    // anything was discarded.
    EXPECT_EQ(S_FALSE, panel->DiscardUnusedOriginalImages(paste.get()));
    ASSERT_EQ(before + 1, paste->SubCommandCount());
    CQ8Command* destroy = paste->LastSubCommand();
    EXPECT_EQ(CA_Destroy, destroy->Action());
    EXPECT_EQ(CT_Image, destroy->Type());
    std::vector<std::string> names;
    // One destroy command carries all the names as a string array, which is why the count rises by
    // one and the names are compared as a list.
    ASSERT_TRUE(GetBstrArray(destroy->ValueList(), &names));
    EXPECT_EQ(std::vector<std::string> {"logo.png"}, names);
}
