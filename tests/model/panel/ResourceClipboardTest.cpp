// Images and sounds through the in-memory clipboard, between two panels and
// within one: the resource manager's copy and paste of files with their
// undo, the files that travel with copied objects and the paste controls
// that decide whether they come in, replace or arrive as copies, and blocks
// another program could have left.
#include "PanelExecuteFixture.h"

#include "model/resources/PastedResources.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/Q7ResourceCommands.h"
#include "support/ImageFileFixtures.h"
#include "support/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::MemoryClipboard;

namespace {

// A paste from an empty clipboard must give exactly this code. The other refused pastes are
// checked with FAILED alone, so this constant is what tells "nothing there" from "something
// unusable".
constexpr HRESULT kNoClipboardData = MakeHResult(0xF000085Du);

// Holds two panels under one manager, so both see the same clipboard folders and the same
// in-memory clipboard. A typical test puts files into the resource folder of panel, copies or cuts
// them with Run, pastes into other or back into panel, and then compares names, records and file
// contents. Tests for files that travel with objects skip the copy: they write into the internal
// folder, plant the matching block by hand and call PasteImages or PasteSounds directly.
class ResourceClipboardTest : public PanelExecuteFixture {
protected:
    ResourceClipboardTest()
    {
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        // The format ids are state outside the fixture object, so they are cleared before
        // registration here and again in the destructor. Without that, one test's registration
        // would reach into the next. Format gives usable ids only after the registration below.
        ResetModelClipboardFormats();
        RegisterModelClipboardFormats(&folder, &version);
        OpenPanel(nullptr);
        AddMainPage();
        // The second panel is made by a command, as a user action would make it, and is then
        // looked up by the id the command carries after execution.
        auto create = MakeCommand(CT_Panel, CA_Create);
        // EXPECT rather than ASSERT, because a constructor cannot use the fatal form, which
        // returns from the function.
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        IDocumentPanel* found = nullptr;
        manager.FindPanel(create->PanelID(), &found);
        // If the lookup finds nothing, found stays null, the cast yields null and other is null
        // too.
        other = dynamic_cast<CQ7Panel*>(found);
    }
    ~ResourceClipboardTest() override { ResetModelClipboardFormats(); }

    // Asks for the id at each call instead of storing it, since ids exist only between
    // registration and reset. The cast gives the unsigned type that Plant and the block map are
    // used with.
    std::uint32_t Format(std::int32_t kind) { return static_cast<std::uint32_t>(GetModelClipboardFormat(kind)); }

    // A grey PNG (a ramp from the level) as an image of the panel; the side
    // makes the file size differ.
    static void AddImage(CQ7Panel* target, const std::string& name, int side, std::uint8_t grey = 0x80)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side), grey);
        // The sum wraps at 256. With the default level 0x80 (128), pixel 15 of a 4 by 4 image is
        // 128 + 105 = 233, while pixel 35 of a 6 by 6 image is 128 + 245 = 373, stored as 117. Two
        // images with equal side and level therefore have equal pixels, which the same.png case
        // relies on.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(grey + i * 7);
        // The file comes before the record, so a record added here has a file behind it. A failed
        // write returns from this helper alone; the calling test goes on without the image.
        ASSERT_TRUE(ImageFileFixtures::WritePng(target->ResourceFolder() + "/" + name, side, side, 1, pixels));
        target->ImageCollection()->InsertImage(CQ7Image(name, side, side, 100, 8, target));
    }
    static void AddSound(CQ7Panel* target, const std::string& name, const std::string& content)
    {
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the record is inserted. The content is plain text, not playable audio, and its
        // length serves as the recorded size.
        std::ofstream(target->ResourceFolder() + "/" + name, std::ios::binary) << content;
        target->SoundCollection()->InsertSound(CQ7Sound(name, static_cast<std::int32_t>(content.size()), target));
    }
    // An unreadable or missing file gives an empty string and no failure, so a comparison says
    // something only if one side is known to have content.
    static std::string Content(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Runs a resource command (type 8 or 9) on the panel.
    std::unique_ptr<CQ8Command> Run(CQ7Panel* target, std::int32_t type, std::int32_t action,
                                    const std::vector<std::string>& names = {})
    {
        // The panel id in the command decides which panel it acts on. Execute's own return value
        // is dropped; callers look at the outcome through Result on the returned command, and
        // after a paste they read the new names from it too.
        auto command = MakeCommand(type, action, target->GetPanelID());
        // Without names the value list stays unset, which is how the pastes are run: they take
        // their files from the clipboard block.
        if (!names.empty()) command->SetValueList(MakeBstrArray(names));
        manager.Execute(command.get());
        return command;
    }
    // Reads the command's value list back. After a paste it holds the names under which the files
    // arrived, such as "Copy of a.png", not the names that were copied.
    static std::vector<std::string> Names(const CQ8Command& command)
    {
        std::vector<std::string> names;
        GetBstrArray(command.ValueList(), &names);
        return names;
    }
    // Files copied by the resource manager and files that travel with objects lie in two separate
    // folders. A test must fill the folder that belongs to the format it plants, or the paste
    // finds no file.
    std::string ClipboardFile(const std::string& name) { return manager.GetClipboardFolder() + "/" + name; }
    std::string InternalFile(const std::string& name) { return manager.GetInternalClipboardFolder() + "/" + name; }
    // The internal image list a copy of objects leaves.
    void PlantInternal(std::int32_t kind, const std::string& head, const std::vector<std::string>& entries)
    {
        // Builds just the block. The files named by the entries must be put into the internal
        // folder separately. The head names the source project: other's own UniqueIDText makes the
        // paste count as one within the same project, any other text as one from elsewhere.
        std::string block;
        ASSERT_EQ(S_OK, MakeClipboardStringList(head, entries, &block));
        clipboard.Plant(Format(kind), block);
    }

    MemoryClipboard clipboard;
    // Found through the manager and not owned by the fixture.
    CQ7Panel* other = nullptr;
};

}  // namespace

// ---- The resource manager's files ---------------------------------------------

TEST_F(ResourceClipboardTest, CopyListsTheFilesThatCouldBeCopied)
{
    AddImage(panel, "a.png", 4);
    AddImage(panel, "b.png", 4);
    // A record without a file, placed between two good names in the request below to show that a
    // failed copy in the middle does not end the loop.
    panel->ImageCollection()->InsertImage(CQ7Image("gone.png", 4, 4, 100, 8, panel));
    auto copy = Run(panel, CT_Image, CA_Copy, {"a.png", "gone.png", "b.png"});
    EXPECT_EQ(S_OK, Result(*copy));
    std::string head;
    std::vector<std::string> entries;
    ASSERT_EQ(S_OK, ParseClipboardStringList(clipboard.blocks[Format(MCF_Image)], &head, &entries));
    // The image list begins with the id of the source panel, followed by full paths into the
    // clipboard folder in the order requested, with gone.png left out.
    EXPECT_EQ(panel->UniqueIDText(), head);
    EXPECT_EQ((std::vector<std::string> {ClipboardFile("a.png"), ClipboardFile("b.png")}), entries);
    EXPECT_EQ(Content(panel->ResourceFolder() + "/a.png"), Content(ClipboardFile("a.png")));

    auto none = Run(panel, CT_Image, CA_Copy, {"gone.png"});
    // Partial success counts as S_OK, but a copy that gets no file across at all fails.
    EXPECT_EQ(E_FAIL, Result(*none));
}

TEST_F(ResourceClipboardTest, PastedImagesArriveUnderTheirNamesOrAsCopiesAndUndo)
{
    // The sides differ (4 and 6) so that the width check after the paste shows that b.png's record
    // describes b.png.
    AddImage(panel, "a.png", 4);
    AddImage(panel, "b.png", 6);
    Run(panel, CT_Image, CA_Copy, {"a.png", "b.png"});

    auto into = Run(other, CT_Image, CA_Paste);
    EXPECT_EQ(S_OK, Result(*into));
    EXPECT_EQ((std::vector<std::string> {"a.png", "b.png"}), Names(*into));
    EXPECT_EQ(VARIANT_TRUE, other->IsImageInProject("b.png"));
    EXPECT_EQ(6, other->ImageCollection()->FindImage("b.png")->Width());

    // Within the same panel the names are taken.
    auto again = Run(panel, CT_Image, CA_Paste);
    EXPECT_EQ(S_OK, Result(*again));
    EXPECT_EQ((std::vector<std::string> {"Copy of a.png", "Copy of b.png"}), Names(*again));
    EXPECT_EQ(Content(panel->ResourceFolder() + "/a.png"), Content(panel->ResourceFolder() + "/Copy of a.png"));

    // Both images came in with one paste command, so a single undo must remove both and a single
    // redo must bring both back. The originals stay.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_NE(VARIANT_TRUE, panel->IsImageInProject("Copy of a.png"));
    EXPECT_NE(VARIANT_TRUE, panel->IsImageInProject("Copy of b.png"));
    EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("a.png"));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("Copy of a.png"));
    EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("Copy of b.png"));
}

TEST_F(ResourceClipboardTest, CutRemovesTheImagesAndUndoBringsThemBack)
{
    AddImage(panel, "a.png", 4);
    auto cut = Run(panel, CT_Image, CA_Cut, {"a.png"});
    EXPECT_EQ(S_OK, Result(*cut));
    EXPECT_NE(VARIANT_TRUE, panel->IsImageInProject("a.png"));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("a.png"));
    // The undo restores the project but leaves the clipboard as it was, so the cut image can still
    // be pasted. The name is free in other, hence no "Copy of".
    auto paste = Run(other, CT_Image, CA_Paste);
    EXPECT_EQ((std::vector<std::string> {"a.png"}), Names(*paste));
}

TEST_F(ResourceClipboardTest, CutLeavesTheFilesThatCouldNotBeCopied)
{
    // A folder in the clipboard folder under b's name: b's copy cannot be
    // made, so b must stay in the project.
    struct Row {
        const char* what;
        std::int32_t type;
        std::string a, b;
    };
    const std::vector<Row> rows {
        {"images", CT_Image, "a.png", "b.png"},
        {"sounds", CT_Sound, "a.wav", "b.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const bool image = row.type == CT_Image;
        for (const std::string& name : {row.a, row.b}) {
            if (image)
                AddImage(panel, name, 4);
            else
                AddSound(panel, name, "RIFF-" + name);
        }
        // Taken before the cut, so that the later comparison can show the file was left untouched.
        const std::string bContent = Content(panel->ResourceFolder() + "/" + row.b);
        // A folder already sits where the copied file should go, so the file cannot be created.
        // Both rows use the same clipboard folder, and the differing extensions keep them apart.
        ASSERT_EQ(0, ::mkdir(ClipboardFile(row.b).c_str(), 0700));
        auto cut = Run(panel, row.type, CA_Cut, {row.a, row.b});
        // The cut still succeeds because the first file was copied. Removal goes file by file: a
        // leaves the project, while b, which has no copy to paste back, stays.
        EXPECT_EQ(S_OK, Result(*cut));
        auto inProject = [&](const std::string& name) {
            return image ? panel->IsImageInProject(name) : panel->IsSoundInProject(name);
        };
        EXPECT_NE(VARIANT_TRUE, inProject(row.a));
        EXPECT_EQ(VARIANT_TRUE, inProject(row.b));
        EXPECT_EQ(bContent, Content(panel->ResourceFolder() + "/" + row.b));
        // Undo must bring back what was really removed and must not disturb b, which never left.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(VARIANT_TRUE, inProject(row.a));
        EXPECT_EQ(VARIANT_TRUE, inProject(row.b));
        ::rmdir(ClipboardFile(row.b).c_str());
    }
}

TEST_F(ResourceClipboardTest, APasteNeverOverwritesAFileOutsideTheRecords)
{
    // A file lies in the resource folder under the pasted name but is no
    // resource of the project: the pasted file arrives as a copy.
    struct Row {
        const char* what;
        std::int32_t type;
        bool internal;  // with copied objects, else the resource manager's list
        std::string name;
    };
    // Each row has its own file name, so neither the stray file nor the "Copy of" file of an
    // earlier row can influence the next. The rows cover both routes into a project, for images
    // and for sounds.
    const std::vector<Row> rows {
        {"image list", CT_Image, false, "a.png"},
        {"sound list", CT_Sound, false, "a.wav"},
        {"images with objects", CT_Image, true, "b.png"},
        {"sounds with objects", CT_Sound, true, "b.wav"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const bool image = row.type == CT_Image;
        const std::string stray = other->ResourceFolder() + "/" + row.name;
        // The file is written without inserting a record. A name check against the records alone
        // would call the name free and overwrite it.
        std::ofstream(stray, std::ios::binary) << "stray";
        if (image)
            AddImage(panel, row.name, 4);
        else
            AddSound(panel, row.name, "RIFF-" + row.name);
        const std::string pasted = Content(panel->ResourceFolder() + "/" + row.name);
        if (row.internal) {
            // Stands in for what a copy of objects leaves behind: the file in the internal folder
            // and a block that names it. The head "elsewhere" differs from the target's id, so the
            // same-project rule, which replaces files, does not apply.
            ASSERT_EQ(S_OK, CopyResourceFile(panel->ResourceFolder() + "/" + row.name, InternalFile(row.name), false));
            PlantInternal(image ? MCF_ImageInternal : MCF_SoundInternal, "elsewhere", {row.name});
            CPastedResources pasted;
            EXPECT_EQ(S_OK, image ? other->PasteImages(VARIANT_FALSE, &pasted) : other->PasteSounds(&pasted));
            // Renamed maps the old name to the new one, so that pasted objects can be pointed at
            // the copy.
            EXPECT_EQ((std::map<std::string, std::string> {{row.name, "Copy of " + row.name}}), pasted.Renamed());
        } else {
            Run(panel, row.type, CA_Copy, {row.name});
            auto paste = Run(other, row.type, CA_Paste);
            EXPECT_EQ(S_OK, Result(*paste));
            EXPECT_EQ(std::vector<std::string> {"Copy of " + row.name}, Names(*paste));
        }
        // Both halves matter: the stray file keeps its content, and the pasted content is found
        // under the new name.
        EXPECT_EQ("stray", Content(stray));
        EXPECT_EQ(pasted, Content(other->ResourceFolder() + "/Copy of " + row.name));
    }
}

TEST_F(ResourceClipboardTest, SoundsPastedIntoTheirOwnProjectAreNewCopies)
{
    AddSound(panel, "beep.wav", "RIFF-beep");
    AddSound(panel, "ding.wav", "RIFF-ding");
    panel->SoundCollection()->InsertSound(CQ7Sound("gone.wav", 4, panel));
    auto copy = Run(panel, CT_Sound, CA_Copy, {"beep.wav", "gone.wav", "ding.wav"});
    EXPECT_EQ(S_OK, Result(*copy));
    // The sound list has no panel id: the first text is a path already.
    std::string head;
    std::vector<std::string> entries;
    ASSERT_EQ(S_OK, ParseClipboardStringList(clipboard.blocks[Format(MCF_Sound)], &head, &entries));
    // Three names were requested and gone.wav has no file, which leaves two paths. The first is
    // parsed as the head, so entries holds just one. Code reading a sound list must treat the head
    // as a file as well.
    EXPECT_EQ(ClipboardFile("beep.wav"), head);
    EXPECT_EQ(std::vector<std::string> {ClipboardFile("ding.wav")}, entries);

    auto paste = Run(panel, CT_Sound, CA_Paste);
    EXPECT_EQ(S_OK, Result(*paste));
    EXPECT_EQ((std::vector<std::string> {"Copy of beep.wav", "Copy of ding.wav"}), Names(*paste));
    EXPECT_EQ("RIFF-beep", Content(panel->ResourceFolder() + "/Copy of beep.wav"));
    // The same block gives other names here, because the target has neither sound yet.
    auto into = Run(other, CT_Sound, CA_Paste);
    EXPECT_EQ((std::vector<std::string> {"beep.wav", "ding.wav"}), Names(*into));
    // Undo acts on panel, not on the last command overall: the later paste into other does not get
    // in the way, and it is panel's own paste that is taken back.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_NE(VARIANT_TRUE, panel->IsSoundInProject("Copy of beep.wav"));
}

TEST_F(ResourceClipboardTest, ListBlocksFromElsewhereTakeOnlyOurClipboardFiles)
{
    // Files another program could point at: one outside our folder with the
    // name of one inside, and one inside that is no picture.
    AddImage(panel, "a.png", 4);
    // This copy puts a genuine a.png into the clipboard folder. A paste that looked at the file
    // name alone would then find a match for the outside paths, too.
    Run(panel, CT_Image, CA_Copy, {"a.png"});
    const std::string outside = tmp.File("elsewhere");
    ::mkdir(outside.c_str(), 0700);
    std::vector<std::uint8_t> pixels(16, 0x10);
    ASSERT_TRUE(ImageFileFixtures::WritePng(outside + "/a.png", 4, 4, 1, pixels));
    std::ofstream(ClipboardFile("fake.png"), std::ios::binary) << "not a picture";
    struct Row {
        const char* what;
        std::string block;
    };
    // Builds a well-formed list, so that the first four rows can fail only because of the path or
    // the file it leads to. The malformed blocks are written out by hand below.
    auto list = [](const std::vector<std::string>& entries) {
        std::string block;
        MakeClipboardStringList("someone", entries, &block);
        return block;
    };
    // The climbing path starts with the clipboard folder's own text, so comparing prefixes would
    // not catch it. In the unterminated row the length 8 keeps the zero byte after the seven
    // letters of "someone"; the path that follows has no zero byte at its end. The last row has
    // none at all.
    const std::vector<Row> rows {
        {"a path outside", list({outside + "/a.png"})},
        {"a climbing path", list({manager.GetClipboardFolder() + "/../elsewhere/a.png"})},
        {"a system file", list({"/etc/passwd"})},
        {"no picture", list({ClipboardFile("fake.png")})},
        {"unterminated entry", std::string("someone\0", 8) + ClipboardFile("a.png")},
        {"no head", std::string("someone")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The copy above also left a picture block beside the list. Without clearing, a paste
        // could turn to that picture and succeed, which would hide how the list was judged.
        clipboard.blocks.clear();
        clipboard.Plant(Format(MCF_Image), row.block);
        auto paste = Run(other, CT_Image, CA_Paste);
        EXPECT_TRUE(FAILED(Result(*paste)));
        EXPECT_TRUE(other->ImageCollection()->GetImageList().empty());
        // The system clipboard is shared, and while one program holds it open others cannot use
        // it. The paste must therefore close it on its failure paths as well.
        EXPECT_FALSE(clipboard.IsOpen());
    }
    clipboard.blocks.clear();
    EXPECT_EQ(kNoClipboardData, Result(*Run(other, CT_Image, CA_Paste)));
}

// ---- Files that travel with copied objects --------------------------------------

TEST_F(ResourceClipboardTest, ReferencedImagesFollowThePasteControls)
{
    // The copy's logo.png is 4 by 4; the target project has its own.
    AddImage(panel, "logo.png", 4, 0x20);
    AddImage(panel, "same.png", 4, 0x30);
    // The reference for the replaced column: the target's own logo.png is 8 by 8, so its content
    // differs from this until a paste replaces it.
    const std::string copied = Content(panel->ResourceFolder() + "/logo.png");
    struct Row {
        const char* what;
        bool retain, overwrite, sameProject;
        std::map<std::string, std::string> renamed;
        bool replaced;      // the target's logo.png holds the copy's content
        bool copyOfAdded;   // "Copy of logo.png" joined the project
    };
    // With the retain control off nothing comes in. With it on, a taken name leads to "Copy of
    // logo.png", unless the overwrite control is on or the block comes from the same project; in
    // those two cases the target's logo.png takes the copied content and nothing is renamed.
    const std::vector<Row> rows {
        {"retain off", false, false, false, {}, false, false},
        {"taken name", true, false, false, {{"logo.png", "Copy of logo.png"}}, false, true},
        {"overwrite on", true, true, false, {}, true, false},
        {"same project", true, false, true, {}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one target, so each begins by restoring it: records cleared, both files
        // written anew and the copy from the "taken name" row deleted. Left in place, that copy
        // would push a later one to the next free name.
        other->ImageCollection()->ClearAllMapEntries();
        AddImage(other, "logo.png", 8, 0x70);
        AddImage(other, "same.png", 4, 0x30);  // the very same file
        ::unlink((other->ResourceFolder() + "/Copy of logo.png").c_str());
        other->ImageCollection()->SetImageExcluded("Copy of logo.png", VARIANT_TRUE, nullptr);
        manager.SetRetainImageReferences(row.retain ? VARIANT_TRUE : VARIANT_FALSE);
        manager.SetOverwriteImageNames(row.overwrite ? VARIANT_TRUE : VARIANT_FALSE);
        ASSERT_EQ(S_OK, CopyResourceFile(panel->ResourceFolder() + "/logo.png", InternalFile("logo.png"), false));
        ASSERT_EQ(S_OK, CopyResourceFile(panel->ResourceFolder() + "/same.png", InternalFile("same.png"), false));
        // LOGO.png repeats logo.png in other letter case. It must count as the same file, so it
        // may produce neither a second entry in the renamed map nor a "Copy (2) of logo.png".
        PlantInternal(MCF_ImageInternal, row.sameProject ? other->UniqueIDText() : "elsewhere",
                      {"logo.png", "same.png", "LOGO.png"});
        CPastedResources pasted;
        other->PasteImages(VARIANT_FALSE, &pasted);
        EXPECT_EQ(row.renamed, pasted.Renamed());
        EXPECT_EQ(row.replaced, Content(other->ResourceFolder() + "/logo.png") == copied);
        EXPECT_EQ(row.copyOfAdded, other->IsImageInProject("Copy of logo.png") == VARIANT_TRUE);
        // same.png has a taken name as well, but its bytes equal the target's file, so no copy is
        // needed in any row.
        EXPECT_NE(VARIANT_TRUE, other->IsImageInProject("Copy of same.png"));
        EXPECT_NE(VARIANT_TRUE, other->IsImageInProject("Copy (2) of logo.png"));
    }
    manager.SetRetainImageReferences(VARIANT_TRUE);
    manager.SetOverwriteImageNames(VARIANT_FALSE);
}

TEST_F(ResourceClipboardTest, ReferencedSoundWithATakenNameArrivesAsACopy)
{
    AddSound(other, "beep.wav", "RIFF-theirs");
    std::ofstream(InternalFile("beep.wav"), std::ios::binary) << "RIFF-ours, longer";
    std::ofstream(InternalFile("new.wav"), std::ios::binary) << "RIFF-new";
    // beep.wav is listed twice, as when two objects use the same sound. It must be brought in
    // once, so no "Copy (2) of beep.wav" appears.
    PlantInternal(MCF_SoundInternal, "elsewhere", {"beep.wav", "new.wav", "beep.wav"});
    CPastedResources pasted;
    EXPECT_EQ(S_OK, other->PasteSounds(&pasted));
    // new.wav was free in the target and kept its name, so it is absent from the map.
    EXPECT_EQ((std::map<std::string, std::string> {{"beep.wav", "Copy of beep.wav"}}), pasted.Renamed());
    EXPECT_EQ("RIFF-theirs", Content(other->ResourceFolder() + "/beep.wav"));
    EXPECT_EQ("RIFF-ours, longer", Content(other->ResourceFolder() + "/Copy of beep.wav"));
    EXPECT_EQ(VARIANT_TRUE, other->IsSoundInProject("new.wav"));
    EXPECT_NE(VARIANT_TRUE, other->IsSoundInProject("Copy (2) of beep.wav"));

    manager.SetRetainSoundReferences(VARIANT_FALSE);
    std::ofstream(InternalFile("later.wav"), std::ios::binary) << "RIFF-later";
    PlantInternal(MCF_SoundInternal, "elsewhere", {"later.wav"});
    // S_FALSE means that nothing was taken but nothing went wrong either, so callers must not
    // treat it as an error.
    EXPECT_EQ(S_FALSE, other->PasteSounds(&pasted));
    EXPECT_NE(VARIANT_TRUE, other->IsSoundInProject("later.wav"));
    // Switched back on so that the next refusal can come only from the panel's no-sound flag;
    // later.wav and its block are still in place.
    manager.SetRetainSoundReferences(VARIANT_TRUE);
    // A panel type without sounds takes none either.
    ASSERT_EQ(S_OK, other->SetNoSoundFlag(VARIANT::Bool(true)));
    EXPECT_EQ(S_FALSE, other->PasteSounds(&pasted));
    EXPECT_NE(VARIANT_TRUE, other->IsSoundInProject("later.wav"));
}

TEST_F(ResourceClipboardTest, ReferencedImagesThatDoNotDecodeAreSkipped)
{
    std::ofstream(InternalFile("broken.png"), std::ios::binary) << "\x89PNG but not really";
    // Three ways to be unusable: a file that starts like a PNG but does not decode, a path that
    // leaves the internal folder, and a name with no file. Each is skipped without adding a record
    // or a renamed entry.
    PlantInternal(MCF_ImageInternal, "elsewhere", {"broken.png", "../broken.png", "missing.png"});
    CPastedResources pasted;
    other->PasteImages(VARIANT_FALSE, &pasted);
    EXPECT_TRUE(pasted.Renamed().empty());
    EXPECT_TRUE(other->ImageCollection()->GetImageList().empty());
}

// ---- Pictures -------------------------------------------------------------------

namespace {

// A CF_DIB block written by hand: the 40-byte information header, then the
// rows bottom up, 24 bits per pixel, each padded to 4 bytes.
std::string DibBlock(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40,
                     std::uint32_t colours = 0)
{
    // The block is put together byte by byte, low byte first, so it depends neither on the
    // machine's byte order nor on structure padding. 2000, for example, becomes D0 07 00 00.
    std::string block;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        block.push_back(static_cast<char>(v));
        block.push_back(static_cast<char>(v >> 8));
    };
    // This is the size the header claims. What gets written is 40 bytes whatever the value, so a
    // caller can make the claim disagree with the block.
    put32(headerSize);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);  // no compression
    // Rounds a row up to a multiple of 4. A width of 3 needs 9 bytes: (9 + 3) & ~3 = 12. The 3 by
    // 2 picture thus has 24 pixel bytes and the block 64 in all.
    const std::uint32_t line = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    put32(line * static_cast<std::uint32_t>(height));
    put32(2835);
    put32(2835);
    // The number of palette entries the header claims. No palette is written, so a value other
    // than 0 announces data the block does not have.
    put32(colours);
    put32(0);
    for (std::uint32_t i = 0; i < line * static_cast<std::uint32_t>(height); ++i)
        block.push_back(static_cast<char>(i * 13));
    return block;
}

}  // namespace

TEST_F(ResourceClipboardTest, APictureFromAnotherProgramBecomesANewJpegImage)
{
    // The order matters: the first round takes the name NewImage.jpg, so the second must arrive as
    // a copy.
    for (const char* expected : {"NewImage.jpg", "Copy of NewImage.jpg"}) {
        SCOPED_TRACE(expected);
        clipboard.blocks.clear();
        clipboard.Plant(CF_DIB, DibBlock(3, 2));
        auto paste = Run(other, CT_Image, CA_Paste);
        EXPECT_EQ(S_OK, Result(*paste));
        EXPECT_EQ(std::vector<std::string> {expected}, Names(*paste));
        const std::vector<std::uint8_t> bytes = ImageFileFixtures::ReadBytes(other->ResourceFolder() + "/" + expected);
        ASSERT_GE(bytes.size(), 3u);
        // FF D8 opens a JPEG file, so this checks the stored format itself and not merely the
        // extension.
        EXPECT_EQ(0xFF, bytes[0]);
        EXPECT_EQ(0xD8, bytes[1]);
        EXPECT_EQ(3, other->ImageCollection()->FindImage(expected)->Width());
        EXPECT_EQ(2, other->ImageCollection()->FindImage(expected)->Height());
    }
    // Damaged pictures are refused: nothing more joins the project.
    std::string truncated = DibBlock(3, 2);
    // Cuts the block within its 40-byte header.
    truncated.resize(30);
    // Each block promises more than it holds: a header of 2000 bytes in a 64-byte block, 100000
    // palette entries, an incomplete header, 4 of the 24 pixel bytes, and two letters. The reader
    // has to check sizes against the block's real length before it follows them.
    for (const std::string& block : {DibBlock(3, 2, 2000), DibBlock(3, 2, 40, 100000), truncated,
                                     DibBlock(3, 2).substr(0, 44), std::string("BM")}) {
        clipboard.blocks.clear();
        clipboard.Plant(CF_DIB, block);
        EXPECT_TRUE(FAILED(Result(*Run(other, CT_Image, CA_Paste))));
    }
    // The two images of the loop above and nothing from the damaged blocks.
    EXPECT_EQ(2u, other->ImageCollection()->GetImageList().size());
}

TEST_F(ResourceClipboardTest, CopyPutsTheFirstPictureThatLoadsBesideTheList)
{
    // Comes first in the request but has no file, so the picture must be taken from the next name
    // that loads.
    panel->ImageCollection()->InsertImage(CQ7Image("gone.png", 4, 4, 100, 8, panel));
    AddImage(panel, "b.png", 6);
    Run(panel, CT_Image, CA_Copy, {"gone.png", "b.png"});
    // Another program pasting the picture gets b.png's size.
    const std::string picture = clipboard.blocks[CF_DIB];
    // The first 12 bytes hold the header size, the width at offset 4 and the height at offset 8,
    // four bytes each. For a side of 6 the low byte is enough.
    ASSERT_GE(picture.size(), 12u);
    EXPECT_EQ(6, static_cast<std::uint8_t>(picture[4]));
    EXPECT_EQ(6, static_cast<std::uint8_t>(picture[8]));
    // The files win over the picture within this program.
    auto paste = Run(other, CT_Image, CA_Paste);
    // Had the picture won, the image would have arrived as NewImage.jpg.
    EXPECT_EQ(std::vector<std::string> {"b.png"}, Names(*paste));
}

TEST_F(ResourceClipboardTest, TaggedInternalEntriesAreReadWithinTheirBounds)
{
    // A file exists for each name that appears in the entries, including the ones to be refused. A
    // missing image in the result is therefore due to how its entry was read, not to an absent
    // file.
    for (const char* name : {"logo.png", "tag.png", "bare.png", "short.png", "plain.png", "alpha.png"}) {
        std::vector<std::uint8_t> pixels(4, 0x55);
        ASSERT_TRUE(ImageFileFixtures::WritePng(InternalFile(name), 2, 2, 1, pixels));
    }
    // A tag is three fields of four digits in angle brackets, 18 characters in all, with the file
    // name after it; a folder may stand before the tag. The last entry stops after 12 characters,
    // so reading a whole tag would run past its end. The literal with \x04 is split because the D
    // of "Dynamic" would otherwise be read as part of the hex number.
    PlantInternal(MCF_ImageInternal, "elsewhere",
                  {"logo.png",
                   "C:\\Temp\\RVL5Clipboard\\Internal\\<0257><0001><0000>tag.png",
                   "<0513><0000><0000>bare.png",
                   "X:\\Internal\\<025><0001><0000>short.png",   // a field one digit short
                   "X:\\Internal\\<0257><0001><0000>",           // no name after the tag
                   "<0257><0001><0000>\x04" "Dynamic",          // a dynamic image: not a file
                   "X:\\Internal\\plain.png",                   // a folder without a tag
                   "<02a7><0001><0000>alpha.png",               // letters in the number
                   "<0257><0001>"});
    CPastedResources pasted;
    other->PasteImages(VARIANT_FALSE, &pasted);
    std::vector<std::string> names;
    for (const CQ7Image& image : other->ImageCollection()->GetImageList()) names.push_back(image.FileName());
    // Sorted so that the check does not depend on the order in which the collection returns its
    // images.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string> {"bare.png", "logo.png", "tag.png"}), names);

    for (const char* name : {"beep.wav", "bad.wav", "ding.wav"})
        std::ofstream(InternalFile(name), std::ios::binary) << "RIFF";
    // Sound entries carry another prefix: S, four digits and seven more characters, 12 in all, so
    // S0001xxxxxxxbeep.wav gives beep.wav. Letters among the digits make the entry invalid, and
    // the third entry ends after 7 characters, inside the prefix. A bare name without a folder is
    // taken as it is.
    PlantInternal(MCF_SoundInternal, "elsewhere",
                  {"X:\\Internal\\S0001xxxxxxxbeep.wav", "X:\\Internal\\Sab01xxxxxxxbad.wav", "X:\\Internal\\S0001xx",
                   "ding.wav"});
    other->PasteSounds(&pasted);
    EXPECT_EQ(VARIANT_TRUE, other->IsSoundInProject("beep.wav"));
    EXPECT_EQ(VARIANT_TRUE, other->IsSoundInProject("ding.wav"));
    EXPECT_NE(VARIANT_TRUE, other->IsSoundInProject("bad.wav"));
}
