// A paste from a panel of another screen size, end to end: buttons copied on
// an 800 by 480 set-up pages project are pasted into an ordinary 1024 by 600
// project of the same panel type. The pasted geometry follows the screens'
// factor, border styles move within their family, a Tintmask image becomes
// a rescaled copy in a new file that the state shows, and the original that
// came along goes again when nothing else shows it. Undo takes it all back;
// redo brings the scaled result back without scaling anything a second time.
#include "PanelExecuteFixture.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/TestUndoModel.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "support/ImageFileFixtures.h"
#include "support/MemoryClipboard.h"
#include "tests/model/resources/TreeFiles.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::MemoryClipboard;

namespace {


TreeNode Border(const std::string& name) { return Node(0x902, {Text(0x903, name)}); }
TreeNode Style(const std::string& name) { return Node(0x1001, {Text(0x1002, name), Text(0x1003, "Line")}); }
TreeNode Family(const std::string& name, const std::vector<std::string>& styles)
{
    std::vector<TreeNode> children = {Text(0x1102, name)};
    for (const std::string& style : styles) children.push_back(Text(0x1103, style));
    return Node(0x1101, std::move(children));
}
TreeNode Resolution(std::int32_t width, std::int32_t height)
{
    return Node(kPropPanelTypeResolution, {Long(kPropPanelTypeWidth, width), Long(kPropPanelTypeHeight, height)});
}

bool PngSize(const std::string& path, int* width, int* height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

// The first channel of a PNG's first pixel; -1 when it cannot be read.
int FirstLevel(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read && !pixels.empty() ? pixels[0] : -1;
}

// The nearest integer, an exact half going down.
std::int32_t Nearest(double value)
{
    const double whole = std::floor(value);
    return static_cast<std::int32_t>(value - whole > 0.5 ? whole + 1 : whole);
}

struct Geometry {
    std::int32_t left, top, width, height;
};

class ScaledPasteTest : public PanelExecuteFixture {
protected:
    ScaledPasteTest()
    {
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        ResetModelClipboardFormats();
        RegisterModelClipboardFormats(&folder, &version);
        files.matchEnd = true;
        files.files["graphics/draw.xma"] = Node(0x1, {Node(0x901, {
            Family("Bevels", {"Bevel 10", "Bevel 20", "Bevel 30", "Bevel 50"}),
            Family("Frames", {"Frame 20", "Frame 40"}),
            Border("Line"), Style("Bevel 10"), Style("Bevel 20"), Style("Bevel 30"), Style("Bevel 50"),
            Style("Frame 20"), Style("Frame 40"),
        })});
        files.files["PPFs/PPF.xml"] = Node(kPropPanelTypePpfDatabase, {
            Node(kPropPanelTypePanelEntry, {
                Text(kPropPanelTypePanelType, "Touch 10"), Flag(kPropPanelTypeHasDynamicSetupPages, true),
                Node(kPropPanelTypeResolutions, {Resolution(800, 480), Resolution(1024, 600)}),
            }),
        });
        manager.SetSystemFileHost(&files);
        manager.LoadSystemFiles();
        EXPECT_EQ(S_OK, manager.ReadPanelProductFiles(VARIANT::Bstr(tmp.Path() + "/PPFs/PPF.xml")));

        // The source: a set-up pages project of 800 by 480.
        OpenPanel(&transport);
        Shape(panel, 800, 480, true);
        AddMainPage();
        OpenTarget();
    }
    ~ScaledPasteTest() override { ResetModelClipboardFormats(); }

    // The target: an ordinary project of 1024 by 600 of the same type.
    void OpenTarget()
    {
        auto create = MakeCommand(CT_Panel, CA_Create);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        targetId = create->PanelID();
        IDocumentPanel* found = nullptr;
        manager.FindPanel(targetId, &found);
        target = dynamic_cast<CQ7Panel*>(found);
        Shape(target, 1024, 600, false);
        targetPageId = AddPageEntry(*target, "Main");
        auto page = std::make_unique<CQ7Page>(target);
        page->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        EXPECT_EQ(S_OK, target->AddPage(&page, targetPageId));
    }

    static void Shape(CQ7Panel* p, std::int16_t width, std::int16_t height, bool setupPages)
    {
        EXPECT_EQ(S_OK, p->SetPanelType(VARIANT::Bstr("Touch 10")));
        p->SetScreenWidth(VARIANT::I2(width));
        p->SetScreenHeight(VARIANT::I2(height));
        p->SetSetupPagesProject(VARIANT::Bool(setupPages));
    }
    // A button of the source page with its first state's border and mask.
    std::int32_t MakeButton(const Geometry& g, const std::string& border, const std::string& mask)
    {
        auto create = MakeCommand(CT_Button, CA_Create, panelId, pageId);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        CQ7Button* b = Button(create->ButtonID());
        b->SetWidth(VARIANT::I2(static_cast<std::int16_t>(g.width)));
        b->SetHeight(VARIANT::I2(static_cast<std::int16_t>(g.height)));
        b->SetLeft(VARIANT::I2(static_cast<std::int16_t>(g.left)));
        b->SetTop(VARIANT::I2(static_cast<std::int16_t>(g.top)));
        EXPECT_EQ(S_OK, b->SetBorderStyle(VARIANT::Bstr(border)));
        CQ7State* state = nullptr;
        EXPECT_EQ(S_OK, b->GetState(1, &state));
        if (!mask.empty()) {
            EXPECT_EQ(S_OK, state->SetProperty(kPropStateTintmaskImage, VARIANT::Bstr(mask)));
        }
        return b->ID();
    }
    CQ7Page* TargetPage()
    {
        CQ7Page* page = nullptr;
        target->GetPage(targetPageId, &page);
        return page;
    }
    HRESULT TargetStep(std::int32_t action)
    {
        auto step = MakeCommand(CT_Panel, action, targetId);
        step->SetUndoable(VARIANT_FALSE);
        return manager.Execute(step.get());
    }
    static std::string StateText(CQ7Button* b, std::int32_t property)
    {
        CQ7State* state = nullptr;
        VARIANT value;
        if (b->GetState(1, &state) != S_OK || state->GetProperty(property, &value, 0) != S_OK) return "?";
        return value.vt() == VT_BSTR ? value.bstrVal() : std::string();
    }

    // The Tintmask image "logo.png" of 100 by 40 in the source.
    void WriteSourceLogo()
    {
        std::vector<std::uint8_t> pixels(100 * 40 * 3, 0x80);
        ASSERT_TRUE(ImageFileFixtures::WritePng(panel->ResourceFolder() + "/logo.png", 100, 40, 3, pixels));
        panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 100, 40, 100, 24, panel));
    }
    // A button of the target page whose mask is the target's own "own.png".
    std::int32_t MakeTargetButton()
    {
        std::vector<std::uint8_t> pixels(30 * 30 * 3, 0x40);
        EXPECT_TRUE(ImageFileFixtures::WritePng(target->ResourceFolder() + "/own.png", 30, 30, 3, pixels));
        target->ImageCollection()->InsertImage(CQ7Image("own.png", 30, 30, 100, 24, target));
        auto create = MakeCommand(CT_Button, CA_Create, targetId, targetPageId);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        CQ7Button* b = nullptr;
        TargetPage()->GetButton(create->ButtonID(), &b);
        CQ7State* state = nullptr;
        EXPECT_EQ(S_OK, b->GetState(1, &state));
        EXPECT_EQ(S_OK, state->SetProperty(kPropStateTintmaskImage, VARIANT::Bstr("own.png")));
        return b->ID();
    }
    static std::string Content(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    CQ7Button* TargetButton(std::int32_t id)
    {
        CQ7Button* b = nullptr;
        TargetPage()->GetButton(id, &b);
        return b;
    }

    UndoTest::CTestTransport transport;
    MemoryClipboard clipboard;
    TreeFiles files;
    std::int32_t targetId = 0;
    std::int32_t targetPageId = 0;
    CQ7Panel* target = nullptr;
};

}  // namespace

TEST_F(ScaledPasteTest, ButtonsFromAnotherResolutionAreScaledWithTheirBordersAndMasks)
{
    // The Tintmask image of the first button, 100 by 40, in the source.
    std::vector<std::uint8_t> pixels(100 * 40 * 3, 0x80);
    ASSERT_TRUE(ImageFileFixtures::WritePng(panel->ResourceFolder() + "/logo.png", 100, 40, 3, pixels));
    panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 100, 40, 100, 24, panel));
    const Geometry first {80, 48, 160, 48};
    const Geometry second {400, 200, 80, 40};
    const std::int32_t a = MakeButton(first, "Bevel 20", "logo.png");
    const std::int32_t b = MakeButton(second, "Frame 20", "");

    auto copy = MakeCommand(CT_Button, CA_Copy, panelId, pageId, a);
    copy->AddSubCommand(MakeCommand(CT_Button, CA_Copy, panelId, pageId, b));
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));

    auto paste = MakeCommand(CT_MultiButton, CA_Paste, targetId, targetPageId);
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    ASSERT_EQ(2u, TargetPage()->Buttons().size());

    // The screens' aspect ratios differ, so one factor (the height's, which
    // keeps the buttons on the screen) scales positions and sizes.
    const double factor = std::min(1024.0 / 800.0, 600.0 / 480.0);
    std::vector<CQ7Button*> pasted = TargetPage()->Buttons();
    const std::vector<Geometry> sources {first, second};
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Nearest(sources[i].left * factor), pasted[i]->Left());
        EXPECT_EQ(Nearest(sources[i].top * factor), pasted[i]->Top());
        EXPECT_EQ(Nearest(sources[i].width * factor), pasted[i]->Width());
        EXPECT_EQ(Nearest(sources[i].height * factor), pasted[i]->Height());
    }
    // Size 20 at 1.25 is 25: one step up, and the bevel family has 30; the
    // frame family has no 30 (and 40 is too far), so that style stays.
    EXPECT_EQ("Bevel 30", pasted[0]->GetBorderStyleText());
    EXPECT_EQ("Frame 20", pasted[1]->GetBorderStyleText());

    // The mask became a copy of the pasted button's size in a file of its
    // own.
    const std::string scaled = "logo (" + std::to_string(pasted[0]->Width()) + "x" +
                               std::to_string(pasted[0]->Height()) + ").png";
    EXPECT_EQ(scaled, StateText(pasted[0], kPropStateTintmaskImage));
    EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject(scaled));
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(target->ResourceFolder() + "/" + scaled, &w, &h));
    EXPECT_EQ(pasted[0]->Width(), w);
    EXPECT_EQ(pasted[0]->Height(), h);
    // The original came in with the paste and no pasted state shows it.
    std::int32_t originals = 0;
    for (std::int32_t i = 0; i < paste->Fixups().GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        ASSERT_EQ(S_OK, paste->Fixups().GetAt(i, &fixup));
        if (const auto* original = dynamic_cast<const COrigDynSetupImageFixup*>(fixup)) {
            ++originals;
            EXPECT_EQ("logo.png", original->ImageName());
            EXPECT_EQ(0, original->RefCount());
        }
    }
    EXPECT_EQ(1, originals);
    // The source keeps its own.
    EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("logo.png"));

    // Undo takes the buttons and the scaled copy; redo brings back exactly
    // the scaled result, with no second copy.
    ASSERT_EQ(S_OK, TargetStep(CA_Undo));
    EXPECT_TRUE(TargetPage()->Buttons().empty());
    EXPECT_NE(VARIANT_TRUE, target->IsImageInProject(scaled));
    ASSERT_EQ(S_OK, TargetStep(CA_Redo));
    ASSERT_EQ(2u, TargetPage()->Buttons().size());
    pasted = TargetPage()->Buttons();
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Nearest(sources[i].width * factor), pasted[i]->Width());
        EXPECT_EQ(Nearest(sources[i].height * factor), pasted[i]->Height());
    }
    EXPECT_EQ("Bevel 30", pasted[0]->GetBorderStyleText());
    EXPECT_EQ(scaled, StateText(pasted[0], kPropStateTintmaskImage));
    EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject(scaled));
    // Exactly one scaled copy: the redo scaled nothing again.
    std::vector<CQ7Image> images;
    target->GetImageList(&images, VARIANT_FALSE);
    std::int32_t copies = 0;
    for (const CQ7Image& image : images) copies += image.FileName().rfind("logo (", 0) == 0 ? 1 : 0;
    EXPECT_EQ(1, copies);
    EXPECT_FALSE(std::filesystem::exists(target->ResourceFolder() + "/logo (200x60) (2).png"));
}

TEST_F(ScaledPasteTest, AButtonRenumberedByThePageTakesItsScaledMaskWithIt)
{
    // The page already holds a button with the pasted button's id, so the
    // pasted one is added under another id; the scaled copy must follow it
    // there and leave the page's own button alone.
    WriteSourceLogo();
    const Geometry geometry {80, 48, 160, 48};
    const std::int32_t a = MakeButton(geometry, "Bevel 20", "logo.png");
    const std::int32_t second = MakeButton({400, 200, 80, 40}, "Frame 20", "");
    const std::int32_t existing = MakeTargetButton();
    ASSERT_EQ(a, existing);
    const std::string scaled = "logo (" + std::to_string(Nearest(geometry.width * 1.25)) + "x" +
                               std::to_string(Nearest(geometry.height * 1.25)) + ").png";

    struct Row {
        const char* what;
        bool multi;
    };
    for (const Row& row : std::vector<Row> {{"one button", false}, {"several buttons", true}}) {
        SCOPED_TRACE(row.what);
        auto copy = MakeCommand(CT_Button, CA_Copy, panelId, pageId, a);
        if (row.multi) copy->AddSubCommand(MakeCommand(CT_Button, CA_Copy, panelId, pageId, second));
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));
        auto paste = MakeCommand(CT_MultiButton, CA_Paste, targetId, targetPageId);
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));
        const std::size_t count = row.multi ? 3u : 2u;
        ASSERT_EQ(count, TargetPage()->Buttons().size());

        // The pasted button with the scaled mask: the one of the source's
        // size times the factor.
        auto check = [&]() {
            EXPECT_EQ("own.png", StateText(TargetButton(existing), kPropStateTintmaskImage));
            std::int32_t withScaledMask = 0;
            for (CQ7Button* b : TargetPage()->Buttons()) {
                if (b->ID() == existing) continue;
                if (StateText(b, kPropStateTintmaskImage) == scaled) {
                    ++withScaledMask;
                    EXPECT_EQ(Nearest(geometry.width * 1.25), b->Width());
                }
            }
            EXPECT_EQ(1, withScaledMask);
            EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject(scaled));
        };
        check();
        ASSERT_EQ(S_OK, TargetStep(CA_Undo));
        ASSERT_EQ(1u, TargetPage()->Buttons().size());
        EXPECT_EQ("own.png", StateText(TargetButton(existing), kPropStateTintmaskImage));
        EXPECT_NE(VARIANT_TRUE, target->IsImageInProject(scaled));
        ASSERT_EQ(S_OK, TargetStep(CA_Redo));
        ASSERT_EQ(count, TargetPage()->Buttons().size());
        check();
        // Back to the page with its own button only for the next row.
        ASSERT_EQ(S_OK, TargetStep(CA_Undo));
    }
}

TEST_F(ScaledPasteTest, APastedPageGivenAnotherIdTakesItsScaledMasksWithIt)
{
    // The source page has the id of the target's own page, which holds a
    // button of the pasted button's id: the page comes in under a new id and
    // its button's scaled copy must follow it there.
    WriteSourceLogo();
    const Geometry geometry {80, 48, 160, 48};
    const std::int32_t a = MakeButton(geometry, "Bevel 20", "logo.png");
    const std::int32_t existing = MakeTargetButton();
    ASSERT_EQ(pageId, targetPageId);
    ASSERT_EQ(a, existing);
    const std::string scaled = "logo (" + std::to_string(Nearest(geometry.width * 1.25)) + "x" +
                               std::to_string(Nearest(geometry.height * 1.25)) + ").png";

    auto copy = MakeCommand(CT_Page, CA_Copy, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    auto paste = MakeCommand(CT_DynSetupPage, CA_Paste, targetId);
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    const std::int32_t pastedId = paste->PageID();
    ASSERT_NE(targetPageId, pastedId);
    auto pastedPage = [&]() -> CQ7Page* {
        CQ7Page* page = nullptr;
        return target->GetPage(pastedId, &page) == S_OK ? page : nullptr;
    };
    auto check = [&]() {
        EXPECT_EQ("own.png", StateText(TargetButton(existing), kPropStateTintmaskImage));
        CQ7Page* page = pastedPage();
        ASSERT_NE(nullptr, page);
        ASSERT_EQ(1u, page->Buttons().size());
        EXPECT_EQ(scaled, StateText(page->Buttons().front(), kPropStateTintmaskImage));
        EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject(scaled));
    };
    check();
    ASSERT_EQ(S_OK, TargetStep(CA_Undo));
    EXPECT_EQ(nullptr, pastedPage());
    EXPECT_EQ("own.png", StateText(TargetButton(existing), kPropStateTintmaskImage));
    EXPECT_NE(VARIANT_TRUE, target->IsImageInProject(scaled));
    // The redo gives back the page as it was pasted, scaled once.
    EXPECT_EQ(S_OK, TargetStep(CA_Redo));
    check();
    CQ7Page* page = pastedPage();
    ASSERT_NE(nullptr, page);
    ASSERT_FALSE(page->Buttons().empty());
    EXPECT_EQ(Nearest(geometry.width * 1.25), page->Buttons().front()->Width());
    EXPECT_EQ(Nearest(geometry.left * 1.25), page->Buttons().front()->Left());
}

TEST_F(ScaledPasteTest, AnOriginalOnlyScaledMasksUsedIsDeletedByThePaste)
{
    WriteSourceLogo();
    const std::vector<std::uint8_t> logo = ImageFileFixtures::ReadBytes(panel->ResourceFolder() + "/logo.png");
    // 160 by 48 scaled by 1.25 is 200 by 60: the mask takes a copy. 80 by 32
    // becomes 100 by 40, the image's own size: that mask shows the original.
    const std::int32_t scaledMask = MakeButton({80, 48, 160, 48}, "Bevel 20", "logo.png");
    const std::int32_t plainMask = MakeButton({300, 48, 80, 32}, "Bevel 20", "logo.png");
    const std::int32_t bitmap = MakeButton({300, 200, 160, 48}, "Bevel 20", "");
    auto entry = MakeCommand(CT_BitmapEntry, CA_Create, panelId, pageId, bitmap, 1, 0x501, VARIANT::Bstr("logo.png"));
    ASSERT_EQ(S_OK, manager.Execute(entry.get()));
    const std::string scaled = "logo (200x60).png";

    struct Row {
        const char* what;
        std::vector<std::int32_t> copied;
        bool originalStays;
        bool replacesOwn;  // the target has its own "logo.png" and the paste overwrites it
    };
    const std::vector<Row> rows {
        {"only a mask that took a scaled copy", {scaledMask}, false, false},
        {"another pasted mask shows it as it is", {scaledMask, plainMask}, true, false},
        {"another pasted state shows it as a bitmap", {scaledMask, bitmap}, true, false},
        {"the project's own file that the paste replaced", {scaledMask}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OpenTarget();
        manager.SetOverwriteImageNames(row.replacesOwn ? VARIANT_TRUE : VARIANT_FALSE);
        std::vector<std::uint8_t> own;
        if (row.replacesOwn) {
            const std::vector<std::uint8_t> pixels(100 * 40 * 3, 0x20);
            ASSERT_TRUE(ImageFileFixtures::WritePng(target->ResourceFolder() + "/logo.png", 100, 40, 3, pixels));
            target->ImageCollection()->InsertImage(CQ7Image("logo.png", 100, 40, 100, 24, target));
            own = ImageFileFixtures::ReadBytes(target->ResourceFolder() + "/logo.png");
        }
        auto copy = MakeCommand(CT_Button, CA_Copy, panelId, pageId, row.copied[0]);
        for (std::size_t i = 1; i < row.copied.size(); ++i)
            copy->AddSubCommand(MakeCommand(CT_Button, CA_Copy, panelId, pageId, row.copied[i]));
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));
        auto paste = MakeCommand(CT_MultiButton, CA_Paste, targetId, targetPageId);
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));
        ASSERT_EQ(row.copied.size(), TargetPage()->Buttons().size());

        auto check = [&]() {
            EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject(scaled));
            EXPECT_EQ(row.originalStays ? VARIANT_TRUE : VARIANT_FALSE, target->IsImageInProject("logo.png"));
            EXPECT_EQ(row.originalStays, std::filesystem::exists(target->ResourceFolder() + "/logo.png"));
        };
        check();
        // An original that came with the paste is gone after the undo
        // however the paste left it, and the redo gives it back first; the
        // project's own file gets its own content back.
        ASSERT_EQ(S_OK, TargetStep(CA_Undo));
        EXPECT_TRUE(TargetPage()->Buttons().empty());
        if (row.replacesOwn) {
            EXPECT_EQ(own, ImageFileFixtures::ReadBytes(target->ResourceFolder() + "/logo.png"));
        } else {
            EXPECT_NE(VARIANT_TRUE, target->IsImageInProject("logo.png"));
            EXPECT_FALSE(std::filesystem::exists(target->ResourceFolder() + "/logo.png"));
        }
        ASSERT_EQ(S_OK, TargetStep(CA_Redo));
        check();
        if (row.originalStays) {
            EXPECT_EQ(logo, ImageFileFixtures::ReadBytes(target->ResourceFolder() + "/logo.png"));
        }
    }
    manager.SetOverwriteImageNames(VARIANT_FALSE);
}

TEST_F(ScaledPasteTest, UndoOfAPasteLeavesTheProjectsFilesAsTheyWere)
{
    WriteSourceLogo();
    const std::vector<std::uint8_t> pasted = ImageFileFixtures::ReadBytes(panel->ResourceFolder() + "/logo.png");
    // The first mask takes a scaled copy; the bitmap entry keeps the
    // original in use, so the paste keeps it.
    const std::int32_t masked = MakeButton({80, 48, 160, 48}, "Bevel 20", "logo.png");
    const std::int32_t bitmap = MakeButton({300, 200, 160, 48}, "Bevel 20", "");
    auto entry = MakeCommand(CT_BitmapEntry, CA_Create, panelId, pageId, bitmap, 1, 0x501, VARIANT::Bstr("logo.png"));
    ASSERT_EQ(S_OK, manager.Execute(entry.get()));
    // The masked button also plays a sound that comes along.
    const std::string sound = "RIFF click";
    std::ofstream(panel->ResourceFolder() + "/click.wav", std::ios::binary) << sound;
    panel->SoundCollection()->InsertSound(CQ7Sound("click.wav", static_cast<std::int32_t>(sound.size()), panel));
    CQ7State* masks = nullptr;
    ASSERT_EQ(S_OK, Button(masked)->GetState(1, &masks));
    ASSERT_EQ(S_OK, masks->SetProperty(0x425, VARIANT::Bstr("click.wav")));
    // The target's own "logo.png": as large, other pixels.
    const std::vector<std::uint8_t> ownPixels(100 * 40 * 3, 0x20);

    struct Row {
        const char* what;
        bool ownLogo;    // the target has a "logo.png" of its own
        bool overwrite;  // the overwrite control
        std::string shown;
    };
    const std::vector<Row> rows {
        {"a new file", false, false, "logo.png"},
        {"a copy beside the project's file", true, false, "Copy of logo.png"},
        {"the project's file overwritten", true, true, "logo.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        manager.SetOverwriteImageNames(row.overwrite ? VARIANT_TRUE : VARIANT_FALSE);
        OpenTarget();
        const std::string folder = target->ResourceFolder();
        // The scaled copy is named after the name the original has here.
        const std::string scaled = row.shown.substr(0, row.shown.size() - 4) + " (200x60).png";
        std::vector<std::uint8_t> own;
        if (row.ownLogo) {
            ASSERT_TRUE(ImageFileFixtures::WritePng(folder + "/logo.png", 100, 40, 3, ownPixels));
            target->ImageCollection()->InsertImage(CQ7Image("logo.png", 100, 40, 100, 24, target));
            own = ImageFileFixtures::ReadBytes(folder + "/logo.png");
            ASSERT_NE(pasted, own);
        }
        auto copy = MakeCommand(CT_Button, CA_Copy, panelId, pageId, masked);
        copy->AddSubCommand(MakeCommand(CT_Button, CA_Copy, panelId, pageId, bitmap));
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));
        auto paste = MakeCommand(CT_MultiButton, CA_Paste, targetId, targetPageId);
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));

        auto pastedResult = [&]() {
            ASSERT_EQ(2u, TargetPage()->Buttons().size());
            EXPECT_EQ(scaled, StateText(TargetPage()->Buttons()[0], kPropStateTintmaskImage));
            EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject(scaled));
            EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject(row.shown));
            EXPECT_EQ(pasted, ImageFileFixtures::ReadBytes(folder + "/" + row.shown));
            // The scaled copy is made from the pasted picture.
            EXPECT_EQ(0x80, FirstLevel(folder + "/" + scaled));
            EXPECT_EQ("click.wav", StateText(TargetPage()->Buttons()[0], 0x425));
            EXPECT_EQ(VARIANT_TRUE, target->IsSoundInProject("click.wav"));
            EXPECT_EQ(sound, Content(folder + "/click.wav"));
            if (row.ownLogo && !row.overwrite) {
                EXPECT_EQ(own, ImageFileFixtures::ReadBytes(folder + "/logo.png"));
            }
        };
        pastedResult();
        ASSERT_EQ(S_OK, TargetStep(CA_Undo));
        // As before the paste: no pasted button and no file of the paste;
        // the project's own file with its own content.
        EXPECT_TRUE(TargetPage()->Buttons().empty());
        EXPECT_NE(VARIANT_TRUE, target->IsImageInProject(scaled));
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + scaled));
        EXPECT_NE(VARIANT_TRUE, target->IsSoundInProject("click.wav"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/click.wav"));
        if (row.ownLogo) {
            EXPECT_EQ(VARIANT_TRUE, target->IsImageInProject("logo.png"));
            EXPECT_EQ(own, ImageFileFixtures::ReadBytes(folder + "/logo.png"));
        }
        if (row.shown != "logo.png" || !row.ownLogo) {
            EXPECT_NE(VARIANT_TRUE, target->IsImageInProject(row.shown));
            EXPECT_FALSE(std::filesystem::exists(folder + "/" + row.shown));
        }
        ASSERT_EQ(S_OK, TargetStep(CA_Redo));
        pastedResult();
    }
    manager.SetOverwriteImageNames(VARIANT_FALSE);
}

TEST_F(ScaledPasteTest, AButtonRenumberedOnAPopupPageTakesItsScaledMaskWithIt)
{
    WriteSourceLogo();
    const Geometry geometry {80, 48, 160, 48};
    const std::int32_t a = MakeButton(geometry, "Bevel 20", "logo.png");
    const std::int32_t second = MakeButton({400, 200, 80, 40}, "Frame 20", "");
    // A popup page of the target holding a button of the pasted id.
    const std::int32_t popupId = AddPopupEntry(*target, "Popup");
    auto made = std::make_unique<CQ7PopupPage>(target);
    made->SetName(VARIANT::Bstr("Popup"), VARIANT_FALSE);
    CQ7PopupPage* popup = made.get();
    // As large as the screen, so that the pasted buttons fit as they are.
    popup->SetWidth(VARIANT::I2(1024));
    popup->SetHeight(VARIANT::I2(600));
    ASSERT_EQ(S_OK, target->AddPopupPage(&made, popupId));
    std::vector<std::uint8_t> pixels(30 * 30 * 3, 0x40);
    ASSERT_TRUE(ImageFileFixtures::WritePng(target->ResourceFolder() + "/own.png", 30, 30, 3, pixels));
    target->ImageCollection()->InsertImage(CQ7Image("own.png", 30, 30, 100, 24, target));
    auto create = MakeCommand(CT_Button, CA_Create, targetId);
    create->SetPopupPageID(popupId);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    const std::int32_t existing = create->ButtonID();
    ASSERT_EQ(a, existing);
    auto popupButton = [&](std::int32_t id) {
        CQ7Button* b = nullptr;
        popup->GetButton(id, &b);
        return b;
    };
    CQ7State* own = nullptr;
    ASSERT_EQ(S_OK, popupButton(existing)->GetState(1, &own));
    ASSERT_EQ(S_OK, own->SetProperty(kPropStateTintmaskImage, VARIANT::Bstr("own.png")));
    const std::string scaled = "logo (" + std::to_string(Nearest(geometry.width * 1.25)) + "x" +
                               std::to_string(Nearest(geometry.height * 1.25)) + ").png";

    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "several buttons" : "one button");
        auto copy = MakeCommand(CT_Button, CA_Copy, panelId, pageId, a);
        if (multi) copy->AddSubCommand(MakeCommand(CT_Button, CA_Copy, panelId, pageId, second));
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));
        auto paste = MakeCommand(CT_MultiButton, CA_Paste, targetId);
        paste->SetPopupPageID(popupId);
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));
        auto check = [&]() {
            EXPECT_EQ("own.png", StateText(popupButton(existing), kPropStateTintmaskImage));
            std::int32_t withScaledMask = 0;
            for (CQ7Button* b : popup->Buttons())
                if (b->ID() != existing && StateText(b, kPropStateTintmaskImage) == scaled) ++withScaledMask;
            EXPECT_EQ(1, withScaledMask);
        };
        check();
        ASSERT_EQ(S_OK, TargetStep(CA_Undo));
        EXPECT_EQ(1u, popup->Buttons().size());
        EXPECT_EQ("own.png", StateText(popupButton(existing), kPropStateTintmaskImage));
        ASSERT_EQ(S_OK, TargetStep(CA_Redo));
        check();
        ASSERT_EQ(S_OK, TargetStep(CA_Undo));
    }
}
