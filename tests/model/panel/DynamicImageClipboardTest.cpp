// Copy, cut, paste and import of dynamic images through Execute with their
// undo and redo; the copy names of pasted and imported images; definition
// files beside copied buttons; and damaged or hostile clipboard data and
// files, which must add nothing and never leave their folder.
#include "PanelExecuteFixture.h"
#include "model/resources/PastedResources.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/TestUndoModel.h"
#include "model/core/PropertyIds.h"
#include "model/panel/DynamicResourceFiles.h"
#include "model/resources/QXDMUtil.h"
#include "support/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::MemoryClipboard;

namespace {

// Prefix that turns a plain image name into a marked one. The image collection, button states,
// clipboard entries and WriteDynamicImageFile take the marked name, while Image() and Images()
// work with the plain one, so mixing the two makes a lookup miss.
const std::string kMark(1, '\x04');

// Builds a VT_I4 vector with lower bound 0, in the order given. An empty input gives an array
// without elements, which is a different case from a command that carries no value at all.
VARIANT IdList(const std::vector<std::int32_t>& ids)
{
    auto array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) array->At(i) = VARIANT::I4(ids[i]);
    return VARIANT::Array(std::move(*array));
}

// The same shape as IdList with strings. It carries the file paths of an import and also serves as
// a list of the wrong element type for a paste.
VARIANT NameList(const std::vector<std::string>& names)
{
    auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) array->At(i) = VARIANT::Bstr(names[i]);
    return VARIANT::Array(std::move(*array));
}

// Answers an empty vector for a null pointer or a value that holds no array. Each element is read
// as a string without looking at the array's type, so use it on string lists only.
std::vector<std::string> Texts(const VARIANT* list)
{
    std::vector<std::string> out;
    if (!list || !list->parray()) return out;
    for (std::size_t i = 0; i < list->parray()->ElementCount(); ++i) out.push_back(list->parray()->At(i).bstrVal());
    return out;
}

class DynamicImageClipboardTest : public PanelExecuteFixture {
protected:
    // The clipboard formats belong to the process and not to the fixture, so whatever an earlier
    // test registered is dropped before this test registers its own. The members are constructed
    // before this body runs, so transport exists when OpenPanel receives its address.
    DynamicImageClipboardTest()
    {
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        ResetModelClipboardFormats();
        RegisterModelClipboardFormats(&folder, &version);
        OpenPanel(&transport);
    }
    // Runs before the members and the base fixture are destroyed, so the formats are gone before
    // the clipboard and the panel are.
    ~DynamicImageClipboardTest() override { ResetModelClipboardFormats(); }

    // Builds a dynamic image command without running it. The id stays 0 where no single image is
    // addressed: a create reports its id afterwards, and copy and cut name their images in the
    // value list.
    std::unique_ptr<CQ8Command> Command(std::int32_t action, std::int32_t id = 0, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT())
    {
        auto c = MakeCommand(CT_DynamicImage, action, panelId, 0, 0, 0, propertyId, value);
        c->SetDynamicResourceID(id);
        return c;
    }
    // Folds two answers into one: the manager's own result if it is not S_OK, otherwise the result
    // stored in the command. S_OK from here therefore means that both succeeded.
    HRESULT Run(CQ8Command* c)
    {
        const HRESULT hr = manager.Execute(c);
        return hr == S_OK ? Result(*c) : hr;
    }
    // An image made through Execute with its host; its id.
    std::int32_t Create(const std::string& name, const std::string& host = "cam.local")
    {
        // The name travels as the value of the create command, and the new id is read back from
        // the command once it has run.
        auto c = Command(CA_Create, 0, kPropDynamicName, VARIANT::Bstr(name));
        EXPECT_EQ(S_OK, Run(c.get()));
        std::int32_t id = 0;
        c->GetDynamicResourceID(&id);
        // The host needs a second command, so one call of Create runs two commands through the
        // manager.
        auto set = Command(CA_SetValue, id, kPropDynamicHost, VARIANT::Bstr(host));
        EXPECT_EQ(S_OK, Run(set.get()));
        return id;
    }
    // Finds an image by its unmarked name, or answers null. Tests also change the image through
    // this pointer; such a change bypasses Execute and so adds no undo entry between the commands
    // under test.
    CQ7DynamicImage* Image(const std::string& name)
    {
        CQ7DynamicImage* image = nullptr;
        panel->FindDynamicImage(name, &image);
        return image;
    }
    // The images as name@host#id, in list order.
    std::vector<std::string> Images()
    {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < panel->DynamicImages().Count(); ++i) {
            const CQ7DynamicImage* image = panel->DynamicImages().At(i);
            out.push_back(image->ResourceName() + "@" + image->Host() + "#" + std::to_string(image->ID()));
        }
        return out;
    }
    std::uint32_t Format(std::int32_t kind) { return static_cast<std::uint32_t>(GetModelClipboardFormat(kind)); }
    // Pastes with a command that carries no value list and is destroyed on return. Tests that look
    // at the pasted ids have to build the command themselves.
    HRESULT Paste()
    {
        auto paste = Command(CA_Paste);
        return Run(paste.get());
    }

    UndoTest::CTestTransport transport;
    // Stands in for the system clipboard. Tests read its blocks, plant their own data, check that
    // it was closed again and can make it refuse to open.
    MemoryClipboard clipboard;
};

}  // namespace

TEST_F(DynamicImageClipboardTest, CopiedImagesPasteUnderCopyNamesWithUndoAndRedo)
{
    const std::int32_t cam = Create("Cam", "cam.local");
    const std::int32_t door = Create("Door", "door.local");
    auto copy = Command(CA_Copy);
    // No image has the id 99. The copy still succeeds and carries just the two that exist, as the
    // paste below shows by adding two images.
    copy->SetValueList(IdList({cam, door, 99}));
    ASSERT_EQ(S_OK, Run(copy.get()));
    // The copy has to close the clipboard again once its text is on it.
    EXPECT_FALSE(clipboard.IsOpen());
    ASSERT_FALSE(clipboard.TextOf(Format(MCF_DynamicImage)).empty());

    // Both names are taken: the first paste adds Copy of, the second Copy
    // (2) of, each under new ids; the ids land in the command's value list.
    auto first = Command(CA_Paste);
    ASSERT_EQ(S_OK, Run(first.get()));
    const std::vector<std::string> once {"Cam@cam.local#1", "Door@door.local#2", "Copy of Cam@cam.local#3",
                                         "Copy of Door@door.local#4"};
    EXPECT_EQ(once, Images());
    ASSERT_NE(nullptr, first->ValueList());
    ASSERT_EQ(VT_ARRAY | VT_I4, first->ValueList()->vt());
    // The ids follow the order of the copied images: 3 is the copy of Cam, 4 the copy of Door.
    EXPECT_EQ(3, first->ValueList()->parray()->At(0).lVal());
    EXPECT_EQ(4, first->ValueList()->parray()->At(1).lVal());
    // A pasted image must also be known to the image collection, where it is found by its marked
    // name.
    EXPECT_NE(nullptr, panel->ImageCollection()->FindImage(kMark + "Copy of Cam"));
    ASSERT_EQ(S_OK, Paste());
    EXPECT_NE(nullptr, Image("Copy (2) of Cam"));
    EXPECT_NE(nullptr, Image("Copy (2) of Door"));

    // Each paste is one undo entry; redo brings the same images back.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(once, Images());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string> {"Cam@cam.local#1", "Door@door.local#2"}), Images());
    ASSERT_EQ(S_OK, Redo());
    // The compared strings contain the ids, so this also shows that redo restores the images as 3
    // and 4 and does not number them anew.
    EXPECT_EQ(once, Images());
}

TEST_F(DynamicImageClipboardTest, MultiImageCutIsOneUndoEntry)
{
    const std::int32_t cam = Create("Cam", "cam.local");
    const std::int32_t door = Create("Door", "door.local");
    const std::int32_t gate = Create("Gate", "gate.local");
    auto cut = Command(CA_Cut);
    // Cuts the first and the third image and leaves the middle one, so that the order after the
    // undo shows where the restored images go.
    cut->SetValueList(IdList({cam, gate}));
    ASSERT_EQ(S_OK, Run(cut.get()));
    EXPECT_EQ((std::vector<std::string> {"Door@door.local#2"}), Images());

    // One undo pastes both back with their ids and values.
    ASSERT_EQ(S_OK, Undo());
    // The restored images are appended and do not return to their old places: the list was Cam,
    // Door, Gate and is now Door, Cam, Gate. The ids 1 and 3 are kept.
    EXPECT_EQ((std::vector<std::string> {"Door@door.local#2", "Cam@cam.local#1", "Gate@gate.local#3"}), Images());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string> {"Door@door.local#2"}), Images());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(3, panel->DynamicImages().Count());
    (void)door;

    // The cut's text pastes the images under their own names and ids once
    // they are free again.
    auto again = Command(CA_Cut);
    again->SetValueList(IdList({cam}));
    ASSERT_EQ(S_OK, Run(again.get()));
    EXPECT_EQ(nullptr, Image("Cam"));
    ASSERT_EQ(S_OK, Paste());
    ASSERT_NE(nullptr, Image("Cam"));
    // With the name and the id both free, the paste keeps the id from the clipboard. Pasting
    // beside the original, as in the copy test, gives a new id instead.
    EXPECT_EQ(cam, Image("Cam")->ID());
}

TEST_F(DynamicImageClipboardTest, PastedIdsLandInWhateverValueListThePasteCarries)
{
    const std::int32_t cam = Create("Cam", "cam.local");
    const std::int32_t door = Create("Door", "door.local");
    auto copy = Command(CA_Copy);
    copy->SetValueList(IdList({cam, door}));
    ASSERT_EQ(S_OK, Run(copy.get()));

    // Each image's id goes to its place in the tree: a list too short for
    // it grows and keeps what it held, a single id is replaced, any other
    // value gives way to a list of the images.
    auto withBound = [](std::int32_t lower, const std::vector<std::int32_t>& ids) {
        auto array = SafeArrayCreateVector(VT_I4, lower, static_cast<std::uint32_t>(ids.size()));
        for (std::size_t i = 0; i < ids.size(); ++i) array->At(i) = VARIANT::I4(ids[i]);
        return VARIANT::Array(std::move(*array));
    };
    // BothThenRest expects an array that starts with the two new ids, followed by the row's rest.
    // LastAlone expects a plain VT_I4: each pasted image replaces the single value, so the second
    // one's id remains.
    enum Expect { BothThenRest, LastAlone };
    struct Row {
        const char* what;
        VARIANT held;
        Expect expect;
        std::int32_t lower;
        std::vector<std::int32_t> rest;  // what stays behind the pasted ids
    };
    // In the row {7, 8, 9} the new ids overwrite positions 0 and 1 and the 9 stays, giving three
    // elements. In the row that holds {7} with bound 1 the list grows to two elements and its
    // bound is still 1.
    const std::vector<Row> rows {
        {"no value", VARIANT(), BothThenRest, 0, {}},
        {"a list of one, too short", IdList({7}), BothThenRest, 0, {}},
        {"an empty list", IdList({}), BothThenRest, 0, {}},
        {"a longer list keeps its tail", IdList({7, 8, 9}), BothThenRest, 0, {9}},
        {"a short list from 1 keeps its bound", withBound(1, {7}), BothThenRest, 1, {}},
        {"a single id", VARIANT::I4(7), LastAlone, 0, {}},
        {"a list of names", NameList({"x"}), BothThenRest, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto paste = Command(CA_Paste);
        paste->SetValueList(row.held);
        ASSERT_EQ(S_OK, Run(paste.get()));
        ASSERT_NE(nullptr, Image("Copy of Cam"));
        ASSERT_NE(nullptr, Image("Copy of Door"));
        // The ids are read from the panel by name, so a row does not depend on which ids the rows
        // before it used.
        const std::int32_t first = Image("Copy of Cam")->ID();
        const std::int32_t second = Image("Copy of Door")->ID();
        const VARIANT* list = paste->ValueList();
        ASSERT_NE(nullptr, list);
        if (row.expect == LastAlone) {
            ASSERT_EQ(VT_I4, list->vt());
            EXPECT_EQ(second, list->lVal());
        } else {
            ASSERT_EQ(VT_ARRAY | VT_I4, list->vt());
            // Starts at a value that no row expects, so a bound that was not filled in makes the
            // comparison fail.
            std::int32_t lower = -1;
            list->parray()->GetLBound(1, &lower);
            EXPECT_EQ(row.lower, lower);
            std::vector<std::int32_t> expected {first, second};
            expected.insert(expected.end(), row.rest.begin(), row.rest.end());
            std::vector<std::int32_t> got;
            for (std::size_t i = 0; i < list->parray()->ElementCount(); ++i) got.push_back(list->parray()->At(i).lVal());
            EXPECT_EQ(expected, got);
        }
        // The undo takes exactly the pasted images away again.
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(nullptr, Image("Copy of Cam"));
        // Being back at two images also frees the copy names. Without that the next row would get
        // Copy (2) of Cam and its lookup of Copy of Cam would no longer find this row's paste.
        EXPECT_EQ(2, panel->DynamicImages().Count());
    }
}

TEST_F(DynamicImageClipboardTest, APasteThatSkipsAnUnnamedImageStillUndoesAndRedoesTheOthers)
{
    const std::int32_t cam = Create("Cam", "cam.local");
    const std::int32_t door = Create("Door", "door.local");
    auto copy = Command(CA_Copy);
    copy->SetValueList(IdList({cam, door}));
    ASSERT_EQ(S_OK, Run(copy.get()));
    // Another writer's list whose first image has lost its name.
    std::unique_ptr<CQ7DataModelItem> tree = UndoTest::TextToTree(clipboard.TextOf(Format(MCF_DynamicImage)));
    ASSERT_NE(nullptr, tree);
    CQ7DataModelItem* list = DynamicResourceFiles::ResourceList(tree.get());
    ASSERT_NE(nullptr, list);
    // Two images were copied, yet the list has three children: the images follow a first child
    // that is not one of them. That is why Cam is taken from index 1.
    ASSERT_EQ(3, list->ChildCount());
    CQ7DataModelItem* name = list->ChildAt(1)->FindChild(kPropDynamicName);
    ASSERT_NE(nullptr, name);
    VARIANT blank = VARIANT::Bstr("");
    name->SetValue(&blank);
    // The edited tree goes back on the clipboard as text closed by one NUL character.
    clipboard.Plant(Format(MCF_DynamicImage), UndoTest::TreeToText(*tree) + std::string(1, '\0'));

    auto paste = Command(CA_Paste);
    // The result is deliberately left unchecked; what counts here is which images arrive and how
    // they undo.
    manager.Execute(paste.get());
    // The skipped image uses up no id, so the copy of Door gets 3.
    const std::vector<std::string> pasted {"Cam@cam.local#1", "Door@door.local#2", "Copy of Door@door.local#3"};
    EXPECT_EQ(pasted, Images());
    // The undo has to go by the images that were really added and not by the entries of the
    // clipboard list, which holds one more.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string> {"Cam@cam.local#1", "Door@door.local#2"}), Images());
    EXPECT_EQ(S_OK, Redo());
    EXPECT_EQ(pasted, Images());
}

TEST_F(DynamicImageClipboardTest, CopyNamesFollowTheCopyRulesWithinTheNameLimit)
{
    // Exactly as long as the limit allows, so any copy prefix forces a cut.
    const std::string long127(127, 'n');
    struct Row {
        const char* what;
        std::vector<std::string> existing;
        std::string name;
        std::string expected;
    };
    // "Copy of " takes 8 characters and leaves room for 119 of the 127 n's; "Copy (2) of " takes
    // 12 and leaves 115. In the last row the name is free but has 126 + 2 + 1 = 129 characters:
    // cut to 127 it ends in one blank, which is dropped, leaving 126.
    const std::vector<Row> rows {
        {"free name", {"Cam"}, "Door", "Door"},
        {"taken, letter case ignored", {"cam"}, "Cam", "Copy of Cam"},
        {"first copy taken", {"Cam", "copy of cam"}, "Cam", "Copy (2) of Cam"},
        {"second copy taken", {"Cam", "Copy of Cam", "Copy (2) of Cam"}, "Cam", "Copy (3) of Cam"},
        {"long name cut to 127", {long127}, long127, ("Copy of " + long127).substr(0, 127)},
        {"cut candidate taken too", {long127, ("Copy of " + long127).substr(0, 127)}, long127,
         ("Copy (2) of " + long127).substr(0, 127)},
        {"trailing blanks of a cut go", {"x"}, std::string(126, 'a') + "  b", std::string(126, 'a')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from an empty list, so only its own existing names can collide.
        panel->DynamicImages().Clear();
        for (const std::string& name : row.existing) {
            auto image = std::make_unique<CQ7DynamicImage>();
            ASSERT_EQ(S_OK, image->SetNameText(name));
            ASSERT_EQ(S_OK, panel->AddDynamicImage(&image, 0));
        }
        std::string name = row.name;
        // The string is both input and output: it goes in as the wanted name and comes back as the
        // free one.
        panel->MakeCopyNameDynamicImage(&name);
        EXPECT_EQ(row.expected, name);
        EXPECT_LE(name.size(), 127u);
    }
}

TEST_F(DynamicImageClipboardTest, ImportReusesAnEqualImageAndCopyNamesADifferentOne)
{
    Create("Cam", "cam.local");
    Create("Door", "door.local");
    const std::string folder = tmp.Path() + "/export";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(S_OK, panel->WriteDynamicImageFile(kMark + "Cam", folder));
    ASSERT_EQ(S_OK, panel->WriteDynamicImageFile(kMark + "Door", folder));
    // A marked name that no image has is answered with S_FALSE, not with an error code.
    EXPECT_EQ(S_FALSE, panel->WriteDynamicImageFile(kMark + "Nothing", folder));
    // The door of the file now differs from the project's door; a third
    // image exists only in the file.
    Image("Door")->SetHost(VARIANT::Bstr("other.local"));
    // Cam is renamed just long enough to write Yard.xmi and then gets its name back. The file
    // therefore holds an image with Cam's host under a name the project does not have.
    ASSERT_EQ(S_OK, Image("Cam")->SetNameText("Yard"));
    ASSERT_EQ(S_OK, panel->WriteDynamicImageFile(kMark + "Yard", folder));
    ASSERT_EQ(S_OK, Image("Yard")->SetNameText("Cam"));
    std::ofstream(folder + "/broken.xmi") << "(not a tree";

    auto import = Command(CA_Import);
    import->SetValueList(NameList({folder + "/Cam.xmi", folder + "/Door.xmi", folder + "/Yard.xmi",
                                   folder + "/broken.xmi", folder + "/missing.xmi"}));
    // Two of the five files cannot be read, so the result is not S_OK, yet the three readable ones
    // are still handled.
    EXPECT_NE(S_OK, Run(import.get()));
    // Cam equals its file and is reused without a new entry. Door differs in its host, door.local
    // against other.local, and comes in as a copy with id 3. Yard is new and keeps its name with
    // id 4.
    EXPECT_EQ((std::vector<std::string> {"Cam@cam.local#1", "Door@other.local#2", "Copy of Door@door.local#3",
                                         "Yard@cam.local#4"}),
              Images());
    // Each readable element names the image as the project knows it.
    const std::vector<std::string> elements = Texts(import->ValueList());
    // The list keeps one element per file, so results stay at the position of their path. Nothing
    // is asserted about the elements of the two unreadable files.
    ASSERT_EQ(5u, elements.size());
    EXPECT_EQ(kMark + "Cam", elements[0]);
    EXPECT_EQ(kMark + "Copy of Door", elements[1]);
    EXPECT_EQ(kMark + "Yard", elements[2]);
    EXPECT_NE(nullptr, panel->ImageCollection()->FindImage(kMark + "Yard"));

    // Although the import did not answer S_OK, it left an undo entry, and that single entry
    // removes both added images.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::string> {"Cam@cam.local#1", "Door@other.local#2"}), Images());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string> {"Cam@cam.local#1", "Door@other.local#2", "Copy of Door@door.local#3",
                                         "Yard@cam.local#4"}),
              Images());
}

TEST_F(DynamicImageClipboardTest, DefinitionFilesTravelWithCopiedButtons)
{
    AddMainPage();
    Create("Cam", "cam.local");
    auto create = MakeCommand(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    CQ7Button* button = Button(create->ButtonID());
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, button->GetState(1, &state));
    // Gives the state Cam as its mask image, by the marked name; this reference is what makes the
    // button copy take the image along.
    ASSERT_EQ(S_OK, state->SetProperty(0x407, VARIANT::Bstr(kMark + "Cam")));

    ASSERT_EQ(S_OK, panel->CopyButton(button, VARIANT_TRUE, nullptr, VARIANT_FALSE));
    std::string head;
    std::vector<std::string> entries;
    ASSERT_EQ(S_OK, ParseClipboardStringList(clipboard.blocks[Format(MCF_ImageInternal)], &head, &entries));
    // The first copied state's mask image: copy id 257, kind 1.
    EXPECT_EQ((std::vector<std::string> {"<0257><0001><0000>" + kMark + "Cam"}), entries);
    // The definition file lies in the internal clipboard folder under the unmarked name, while the
    // clipboard entry carries the marked one.
    EXPECT_TRUE(std::filesystem::is_regular_file(manager.GetInternalClipboardFolder() + "/Cam.xmi"));

    // The same image: nothing is added and the name stays.
    CPastedResources pasted;
    EXPECT_EQ(S_OK, panel->PasteImages(VARIANT_FALSE, &pasted));
    EXPECT_EQ(1, panel->DynamicImages().Count());
    EXPECT_TRUE(pasted.Renamed().empty());
    // Another image of the name: the pasted one comes in as Copy of Cam and
    // the paste's references are pointed at it.
    Image("Cam")->SetHost(VARIANT::Bstr("elsewhere"));
    EXPECT_EQ(S_OK, panel->PasteImages(VARIANT_FALSE, &pasted));
    ASSERT_NE(nullptr, Image("Copy of Cam"));
    EXPECT_EQ("cam.local", Image("Copy of Cam")->Host());
    // Renames are keyed by the marked old name in lower case, and the value is the marked new name
    // with its letter case kept.
    EXPECT_EQ(kMark + "Copy of Cam", pasted.Renamed()[LowerResourceKey(kMark + "Cam")]);
}

TEST_F(DynamicImageClipboardTest, TaggedEntriesOfOtherWritersBringTheirDynamicImages)
{
    Create("Cam", "cam.local");
    const std::string internal = manager.GetInternalClipboardFolder();
    // Puts the definition file where the paste looks for it. A row that brings nothing is then
    // turned down because of its entry and not for want of a file.
    ASSERT_EQ(S_OK, panel->WriteDynamicImageFile(kMark + "Cam", internal));
    // The project's Cam differs from the one on the clipboard.
    Image("Cam")->SetHost(VARIANT::Bstr("elsewhere"));

    // Entries may carry the object number, the reference kind and a third
    // field ahead of the marked name; a tag cut short or not of digits,
    // a tag alone and file entries bring no dynamic image.
    struct Row {
        const char* what;
        std::string entry;
        bool brings;
    };
    // The one row that brings an image must stay last: it leaves Copy of Cam in the panel, and the
    // rows before it expect a count of 1.
    const std::vector<Row> rows {
        {"a letter in the tag", "<05x3><0000><0000>" + kMark + "Cam", false},
        {"a tag of two fields", "<0513><0000>" + kMark + "Cam", false},
        {"a tag without its last bracket", "<0513><0000><0000" + kMark + "Cam", false},
        {"a tag alone", "<0513><0000><0000>", false},
        {"a tag and the mark alone", "<0513><0000><0000>" + kMark, false},
        {"a tagged file entry", "<0513><0001><0000>Cam", false},
        {"a whole tag", "<0513><0000><0000>" + kMark + "Cam", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string block;
        ASSERT_EQ(S_OK, MakeClipboardStringList("other", {row.entry}, &block));
        clipboard.Plant(Format(MCF_ImageInternal), block);
        // Fresh for each row, so a rename recorded by one row cannot show up in another.
        CPastedResources pasted;
        panel->PasteImages(VARIANT_FALSE, &pasted);
        if (!row.brings) {
            EXPECT_EQ(1, panel->DynamicImages().Count());
            EXPECT_TRUE(pasted.Renamed().empty());
            continue;
        }
        ASSERT_NE(nullptr, Image("Copy of Cam"));
        EXPECT_EQ("cam.local", Image("Copy of Cam")->Host());
        // Comparing the whole map shows that exactly one rename was recorded.
        EXPECT_EQ((std::map<std::string, std::string> {{LowerResourceKey(kMark + "Cam"), kMark + "Copy of Cam"}}),
                  pasted.Renamed());
    }
}

TEST_F(DynamicImageClipboardTest, HostileNamesFilesAndTextsAddNothing)
{
    Create("Cam");
    const std::string internal = manager.GetInternalClipboardFolder();
    ASSERT_FALSE(internal.empty());
    // A definition that names a path outside the folder is never read, a
    // damaged one and one above the size limit are skipped.
    std::ofstream(tmp.Path() + "/outside.xmi") << "()";
    std::ofstream(internal + "/Damaged.xmi") << "(((";
    {
        // The inner scope closes the stream, so the full size is on disk before the paste looks at
        // it. The file is one byte above the limit.
        std::ofstream big(internal + "/Big.xmi");
        big << std::string(DynamicResourceFiles::kMaxDefinitionFileSize + 1, ' ');
    }
    std::string block;
    // Two names with path parts, a damaged file, an oversized file, a file that does not exist and
    // the mark without a name. All go in one block, so one bad entry after another has to be
    // passed over.
    ASSERT_EQ(S_OK, MakeClipboardStringList("other", {kMark + "../outside", kMark + "sub/x", kMark + "Damaged",
                                                      kMark + "Big", kMark + "Missing", kMark},
                                            &block));
    clipboard.Plant(Format(MCF_ImageInternal), block);
    CPastedResources pasted;
    panel->PasteImages(VARIANT_FALSE, &pasted);
    EXPECT_EQ(1, panel->DynamicImages().Count());
    EXPECT_TRUE(pasted.Renamed().empty());
    EXPECT_FALSE(clipboard.IsOpen());

    // An image whose name is not a plain file name gets no file anywhere.
    ASSERT_EQ(S_OK, Image("Cam")->SetNameText("../../evil"));
    EXPECT_EQ(E_ACCESSDENIED, panel->WriteDynamicImageFile(kMark + "../../evil", internal));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() + "/evil.xmi"));

    // Clipboard texts that are no image lists give failures, never images.
    for (const std::string& text : {std::string("(garbage"), std::string("()"), UndoTest::TreeToText(CQ7DataModelItem(0x101))}) {
        SCOPED_TRACE(text);
        clipboard.Plant(Format(MCF_DynamicImage), text + std::string(1, '\0'));
        EXPECT_NE(S_OK, Paste());
        EXPECT_EQ(1, panel->DynamicImages().Count());
    }
    // Without the format the paste answers 1.
    clipboard.blocks.clear();
    EXPECT_EQ(S_FALSE, Paste());
}

TEST_F(DynamicImageClipboardTest, ButtonPasteBringsItsDynamicImageInOneUndoEntry)
{
    AddMainPage();
    Create("Cam", "cam.local");
    auto create = MakeCommand(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    const std::int32_t buttonId = create->ButtonID();
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, Button(buttonId)->GetState(1, &state));
    ASSERT_EQ(S_OK, state->SetProperty(0x407, VARIANT::Bstr(kMark + "Cam")));
    auto copy = MakeCommand(CT_Button, CA_Copy, panelId, pageId, buttonId);
    ASSERT_EQ(S_OK, Run(copy.get()));
    // The project's Cam must differ from the copied one; if they were equal, the paste would reuse
    // it and bring no image.
    Image("Cam")->SetHost(VARIANT::Bstr("elsewhere"));

    auto paste = MakeCommand(CT_Button, CA_Paste, panelId, pageId);
    ASSERT_EQ(S_OK, Run(paste.get()));
    ASSERT_NE(nullptr, Image("Copy of Cam"));
    EXPECT_EQ("cam.local", Image("Copy of Cam")->Host());
    ASSERT_EQ(2u, Page()->Buttons().size());
    // The pasted button's mask is the image it brought.
    ASSERT_EQ(S_OK, Page()->Buttons().back()->GetState(1, &state));
    std::string mask;
    state->GetMaskImageName(&mask);
    EXPECT_EQ(kMark + "Copy of Cam", mask);

    // One undo takes the button and the image it brought; redo brings both.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(1u, Page()->Buttons().size());
    EXPECT_EQ(nullptr, Image("Copy of Cam"));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(2u, Page()->Buttons().size());
    ASSERT_NE(nullptr, Image("Copy of Cam"));
    EXPECT_EQ("cam.local", Image("Copy of Cam")->Host());
}

TEST_F(DynamicImageClipboardTest, AClipboardThatCannotBeOpenedStopsCopyCutAndPaste)
{
    const std::int32_t cam = Create("Cam");
    // Set only after the image exists, so the refusal meets just the clipboard actions below.
    clipboard.refuseOpen = true;
    for (std::int32_t action : {CA_Copy, CA_Cut}) {
        SCOPED_TRACE(action);
        auto c = Command(action);
        c->SetValueList(IdList({cam}));
        EXPECT_EQ(MakeHResult(0xF0000803u), Run(c.get()));
        // No memento means there is nothing to undo. For the cut, the image must also still be
        // there, since it never reached the clipboard.
        EXPECT_EQ(nullptr, c->Memento());
        EXPECT_NE(nullptr, Image("Cam"));
    }
    // Paste reports a clipboard it cannot open with S_FALSE, the same answer as for a missing
    // format, while copy and cut give an error code.
    EXPECT_EQ(S_FALSE, Paste());
    EXPECT_EQ(1, panel->DynamicImages().Count());
    // Without an id list there is nothing to copy.
    clipboard.refuseOpen = false;
    auto bare = Command(CA_Copy);
    EXPECT_EQ(S_FALSE, Run(bare.get()));
}
