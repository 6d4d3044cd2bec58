// The images and sounds of copied pages, popup pages and states travel on
// the clipboard under the copy ids of the objects that use them, and a paste
// points each pasted object at the name its resource got, by that key. All
// copies and pastes run as commands through the document manager, within
// one project and into another one that lacks the files or holds other
// files of the same names.
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/clipboard/ReferencedEntries.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/PastedResources.h"
#include "model/resources/QXDMUtil.h"

#include "PanelExecuteFixture.h"
#include "support/ImageFileFixtures.h"
#include "support/MemoryClipboard.h"
#include "tests/model/command/TestUndoModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::MemoryClipboard;

namespace {

// A project of the test: its panel and the id of its page "Main".
struct Project {
    // NewProject leaves this null when the panel can't be found, so callers check it before going
    // on.
    CQ7Panel* panel = nullptr;
    std::int32_t pageId = 0;
};

// One document manager and one in-memory clipboard serve all projects of a test. A copy made in
// the source panel can therefore be pasted into a second project, and the blocks between the two
// steps can be read or replaced.
class ClipboardResourceKeysTest : public PanelExecuteFixture {
protected:
    // The format registration outlives the fixture object, so it is reset before registering here
    // and again in the destructor; otherwise one test's formats would carry over into the next.
    // The transport is a member and so is already constructed when the body hands its address to
    // OpenPanel, and the page is added last because it needs the open panel.
    ClipboardResourceKeysTest()
    {
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        ResetModelClipboardFormats();
        RegisterModelClipboardFormats(&folder, &version);
        OpenPanel(&transport);
        AddMainPage();
    }
    ~ClipboardResourceKeysTest() override { ResetModelClipboardFormats(); }

    // Turns a format kind into the registered number under which the clipboard's blocks are
    // stored. It gives a useful number only after the constructor has registered the formats.
    std::uint32_t Format(std::int32_t kind) { return static_cast<std::uint32_t>(GetModelClipboardFormat(kind)); }

    // An image file of the project (side x side, its pixels from the seed)
    // with its record.
    static void AddImage(CQ7Panel* target, const std::string& name, int side, int seed)
    {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side));
        // The seed and the size together make each file's content distinct: side 3 with seed 1
        // gives 1, 8, 15 up to 57. The largest image used here, side 6 with seed 8, ends at 253,
        // so no value wraps around at 256.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(seed + i * 7);
        // A fatal failure here leaves only this helper, not the test. Callers that must stop wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ImageFileFixtures::WritePng(target->ResourceFolder() + "/" + name, side, side, 1, pixels));
        target->ImageCollection()->InsertImage(CQ7Image(name, side, side, 100, 8, target));
    }
    static void AddSound(CQ7Panel* target, const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its record is made. Binary mode keeps the byte count equal
        // to the size stored in the record.
        std::ofstream(target->ResourceFolder() + "/" + name, std::ios::binary) << bytes;
        target->SoundCollection()->InsertSound(CQ7Sound(name, static_cast<std::int32_t>(bytes.size()), target));
    }
    static std::vector<std::uint8_t> Bytes(CQ7Panel* target, const std::string& name)
    {
        return ImageFileFixtures::ReadBytes(target->ResourceFolder() + "/" + name);
    }

    // A second project with its page "Main".
    Project NewProject()
    {
        Project made;
        auto create = MakeCommand(CT_Panel, CA_Create);
        // EXPECT is used here because a function that returns a value can't contain ASSERT macros.
        // The panel's id is read from the command after it has run, since the command carries no
        // id when it is made.
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        IDocumentPanel* found = nullptr;
        EXPECT_EQ(S_OK, manager.FindPanel(create->PanelID(), &found));
        made.panel = dynamic_cast<CQ7Panel*>(found);
        if (!made.panel) return made;
        // The page's entry comes first because it yields the id under which the page itself is
        // then added.
        made.pageId = AddPageEntry(*made.panel, "Main");
        auto page = std::make_unique<CQ7Page>(made.panel);
        page->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        EXPECT_EQ(S_OK, made.panel->AddPage(&page, made.pageId));
        return made;
    }
    // A loaded popup page "Menu" of the project.
    static std::int32_t AddMenu(CQ7Panel* target)
    {
        const std::int32_t id = AddPopupEntry(*target, "Menu", 1);
        auto popup = std::make_unique<CQ7PopupPage>(target);
        popup->SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE);
        EXPECT_EQ(S_OK, target->AddPopupPage(&popup, id));
        return id;
    }
    // A button made by a command on the page (or popup page); multi-state
    // (type 1) when asked for.
    CQ7Button* MakeButton(CQ7Panel* target, std::int32_t page, std::int32_t popup, bool multi)
    {
        auto create = MakeCommand(CT_Button, CA_Create, target->GetPanelID(), page);
        // A popup id above 0 sends the command to that popup page, and callers then pass 0 as the
        // page id. Holder makes the same choice when the button is looked up afterwards.
        if (popup > 0) create->SetPopupPageID(popup);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        const std::int32_t id = create->ButtonID();
        if (multi) {
            // The type change is a second command on the button just made, so it needs the id that
            // the create command reported.
            auto type = MakeCommand(CT_Button, CA_SetValue, target->GetPanelID(), page, id, 0, kPropButtonType,
                                    VARIANT::I2(1));
            if (popup > 0) type->SetPopupPageID(popup);
            EXPECT_EQ(S_OK, manager.Execute(type.get()));
        }
        // The result is null when the button can't be found. The pointer belongs to the document,
        // not to the test, and is good only until the button is destroyed.
        return Holder(target, page, popup)->GetButton(id, &lastButton) == S_OK ? lastButton : nullptr;
    }
    // Finds a page by id, or a popup page when popup is above 0, in which case the page id is
    // ignored. Both kinds come back as CQ7Page, so the tests can handle them with the same code.
    static CQ7Page* Holder(CQ7Panel* target, std::int32_t page, std::int32_t popup)
    {
        if (popup > 0) {
            CQ7PopupPage* found = nullptr;
            target->GetPopupPage(popup, &found);
            return found;
        }
        CQ7Page* found = nullptr;
        target->GetPage(page, &found);
        return found;
    }
    // Looks a page up by name, since a test doesn't know the id a paste will give. A name that
    // isn't there gives null.
    static CQ7Page* Named(CQ7Panel* target, const std::string& name, bool popup)
    {
        if (popup) {
            CQ7PopupPage* found = nullptr;
            return target->FindPopupPageByName(VARIANT::Bstr(name), &found) == S_OK ? found : nullptr;
        }
        CQ7Page* found = nullptr;
        return target->FindPageByName(VARIANT::Bstr(name), &found) == S_OK ? found : nullptr;
    }
    static CQ7State* State(CQ7Button* button, std::int32_t number)
    {
        CQ7State* state = nullptr;
        // A null button or a missing state number gives null. State numbers start at 1, and the
        // state pointer is read only after GetState has filled it.
        return button && button->GetState(number, &state) == S_OK ? state : nullptr;
    }
    // The entries of an internal clipboard block, each without the folder
    // that stands before its key.
    std::vector<std::string> Keys(std::int32_t kind)
    {
        std::string head;
        std::vector<std::string> entries;
        ParseClipboardStringList(clipboard.blocks[Format(kind)], &head, &entries);
        // Cuts everything up to the last backslash. An entry without one stays whole, because
        // find_last_of then returns npos, and npos + 1 wraps to 0, so nothing is erased.
        for (std::string& entry : entries) entry.erase(0, entry.find_last_of('\\') + 1);
        return entries;
    }
    // Gives the source page's button A a mask image on state 1, and button
    // B a touch map and a sound on its state 2.
    void DressButtons(CQ7Button* a, CQ7Button* b)
    {
        // The mask image and the sound belong to states and the touch map belongs to the button.
        // The three uses therefore travel under both kinds of copy id.
        ASSERT_EQ(S_OK, State(a, 1)->SetProperty(kPropStateTintmaskImage, VARIANT::Bstr("logo.png")));
        ASSERT_EQ(S_OK, b->SetProperty(kPropButtonTouchMap, VARIANT::Bstr("map.png")));
        ASSERT_EQ(S_OK, State(b, 2)->SetProperty(kPropStateSound, VARIANT::Bstr("beep.wav")));
    }
    void AddSourceFiles(CQ7Panel* target)
    {
        AddImage(target, "logo.png", 3, 1);
        AddImage(target, "map.png", 4, 2);
        AddSound(target, "beep.wav", "RIFF-source");
    }
    // The target's own files of the same names, with other content.
    void AddOtherFiles(CQ7Panel* target)
    {
        // The sizes differ from those in AddSourceFiles (5 against 3, 6 against 4), so a
        // comparison of bytes can tell the target's own file from the pasted one.
        AddImage(target, "logo.png", 5, 9);
        AddImage(target, "map.png", 6, 8);
        AddSound(target, "beep.wav", "RIFF-other-content");
    }
    UndoTest::CTestTransport transport;
    MemoryClipboard clipboard;
    CQ7Button* lastButton = nullptr;
};

}  // namespace

TEST_F(ClipboardResourceKeysTest, PageCopyPutsEachUseOnTheClipboardUnderItsCopyId)
{
    AddSourceFiles(panel);
    CQ7Button* a = MakeButton(panel, pageId, 0, false);
    CQ7Button* b = MakeButton(panel, pageId, 0, false);
    ASSERT_NO_FATAL_FAILURE(DressButtons(a, b));
    // This is a second use of logo.png, by another button's state. The same file must then appear
    // twice in the image block, once under each state's id.
    ASSERT_EQ(S_OK, State(b, 1)->SetProperty(kPropStateTintmaskImage, VARIANT::Bstr("logo.png")));

    auto copy = MakeCommand(CT_Page, CA_Copy, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    // Buttons count from 513, states from 257: the page's own state first,
    // then each button's states in button order.
    const std::int32_t aStates = a->StateCount();

    // With two states on A, for example, the page's state is 257, A's are 258 and 259, and B's
    // first is 260. The count is read from A so that the test doesn't depend on how many states a
    // new button has.
    const std::int32_t bFirst = 257 + 1 + aStates;
    // The order matters in this comparison: the button's touch map stands first, then the states'
    // mask images by rising id. The second field is 2 for the touch map and 1 for a mask image.
    const std::vector<std::string> images {MakeImageKey(514, 2, "map.png"), MakeImageKey(258, 1, "logo.png"),
                                           MakeImageKey(bFirst, 1, "logo.png")};
    EXPECT_EQ(images, Keys(MCF_ImageInternal));
    // The sound sits on B's state 2, hence one above B's first state id.
    EXPECT_EQ(std::vector<std::string> {MakeSoundKey(bFirst + 1, "beep.wav")}, Keys(MCF_SoundInternal));
    // Checks the written text itself, so that a change in MakeImageKey can't alter both sides of
    // the comparison above unnoticed.
    EXPECT_EQ("<0514><0002><0000>map.png", images[0]);
    // The copy ids are gone again.
    EXPECT_EQ(0, a->GetCopyIDValue());
    EXPECT_EQ(0, State(b, 2)->GetCopyIDValue());
}

TEST_F(ClipboardResourceKeysTest, PastedPagesAndPopupPagesFollowTheirResourcesByKey)
{
    struct Row {
        const char* what;
        bool popup;
        bool otherProject;
        bool otherFiles;  // the target holds other files of the same names
        // What the pasted file names are expected to start with; it is empty where the files keep
        // their names.
        const char* prefix;
    };
    const std::vector<Row> rows {
        {"page, same project", false, false, false, ""},
        {"page, project without the files", false, true, false, ""},
        {"page, project with other files", false, true, true, "Copy of "},
        {"popup page, same project", true, false, false, ""},
        {"popup page, project with other files", true, true, true, "Copy of "},
    };
    AddSourceFiles(panel);
    const std::int32_t menuId = AddMenu(panel);
    // All rows share the source project, so what earlier rows pasted there stays. Just one page
    // row and one popup row paste into it; another of either kind would find the earlier " - Copy"
    // page by name.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::int32_t sourcePage = row.popup ? 0 : pageId;
        const std::int32_t sourcePopup = row.popup ? menuId : 0;
        CQ7Page* source = Holder(panel, sourcePage, sourcePopup);
        ASSERT_NE(nullptr, source);
        // Removes the buttons of earlier rows, so that each copy holds just the two made below.
        // Button indexes start at 1, and removing the first one each time avoids skipping any. A
        // failed command ends the test, so the loop can't run on forever.
        while (source->ButtonCount() > 0) {
            CQ7Button* first = nullptr;
            ASSERT_EQ(S_OK, source->GetButtonByIndex(1, &first));
            auto remove = MakeCommand(CT_Button, CA_Destroy, panelId, sourcePage, first->ID());
            if (row.popup) remove->SetPopupPageID(menuId);
            ASSERT_EQ(S_OK, manager.Execute(remove.get()));
        }
        CQ7Button* a = MakeButton(panel, sourcePage, sourcePopup, false);
        CQ7Button* b = MakeButton(panel, sourcePage, sourcePopup, false);
        ASSERT_NO_FATAL_FAILURE(DressButtons(a, b));
        // Pasted buttons keep their ids within the new page, which is how they are found again
        // after the paste.
        const std::int32_t aId = a->ID(), bId = b->ID();

        auto copy = MakeCommand(row.popup ? CT_PopupPage : CT_Page, CA_Copy, panelId, sourcePage);
        if (row.popup) copy->SetPopupPageID(menuId);
        ASSERT_EQ(S_OK, manager.Execute(copy.get()));

        Project target {panel, pageId};
        if (row.otherProject) target = NewProject();
        ASSERT_NE(nullptr, target.panel);
        // The clashing files must be in place before the paste, since it is then that the
        // resources get their names.
        if (row.otherFiles) ASSERT_NO_FATAL_FAILURE(AddOtherFiles(target.panel));

        auto paste = MakeCommand(row.popup ? CT_PopupPage : CT_Page, CA_Paste, target.panel->GetPanelID());
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));
        EXPECT_EQ(0, Result(*paste));
        // A taken name gets the copy suffix.
        const std::string base = row.popup ? "Menu" : "Main";
        // Both projects have a page "Main", so a pasted page gets the suffix in every row. A new
        // project has no "Menu", so the popup page keeps its name there.
        CQ7Page* pasted = Named(target.panel, row.popup && row.otherProject ? base : base + " - Copy", row.popup);
        ASSERT_NE(nullptr, pasted);
        ASSERT_NE(source, pasted);
        CQ7Button* pa = nullptr;
        CQ7Button* pb = nullptr;
        ASSERT_EQ(S_OK, pasted->GetButton(aId, &pa));
        ASSERT_EQ(S_OK, pasted->GetButton(bId, &pb));

        // With the prefix "Copy of ", the pasted button must point at "Copy of logo.png", although
        // a logo.png also exists in the target.
        const std::string logo = std::string(row.prefix) + "logo.png";
        const std::string map = std::string(row.prefix) + "map.png";
        const std::string beep = std::string(row.prefix) + "beep.wav";
        std::string name;
        State(pa, 1)->GetMaskImageName(&name);
        EXPECT_EQ(logo, name);
        EXPECT_EQ(map, pb->GetTouchMapText());
        State(pb, 2)->GetSoundName(&name);
        EXPECT_EQ(beep, name);
        // The pasted objects use the files the copy brought.
        EXPECT_EQ(Bytes(panel, "logo.png"), Bytes(target.panel, logo));
        EXPECT_EQ(Bytes(panel, "map.png"), Bytes(target.panel, map));
        // The pasted states keep no copy ids.
        EXPECT_EQ(0, State(pa, 1)->GetCopyIDValue());
        EXPECT_EQ(0, State(pb, 2)->GetCopyIDValue());
    }
}

TEST_F(ClipboardResourceKeysTest, PastedStateTakesTheNamesItsResourcesGot)
{
    AddSourceFiles(panel);
    CQ7Button* source = MakeButton(panel, pageId, 0, true);
    ASSERT_NE(nullptr, source);
    ASSERT_EQ(S_OK, State(source, 2)->SetProperty(kPropStateTintmaskImage, VARIANT::Bstr("logo.png")));
    ASSERT_EQ(S_OK, State(source, 2)->SetProperty(kPropStateSound, VARIANT::Bstr("beep.wav")));
    // Copies state 2 alone. Its copy id is still 257, because ids count the copied objects and
    // don't follow the state's number.
    auto copy = MakeCommand(CT_State, CA_Copy, panelId, pageId, source->ID(), 2, kPropStateState, VARIANT());
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    // The one copied state is 257.
    EXPECT_EQ(std::vector<std::string> {MakeImageKey(257, 1, "logo.png")}, Keys(MCF_ImageInternal));
    EXPECT_EQ(std::vector<std::string> {MakeSoundKey(257, "beep.wav")}, Keys(MCF_SoundInternal));

    Project target = NewProject();
    ASSERT_NE(nullptr, target.panel);
    ASSERT_NO_FATAL_FAILURE(AddOtherFiles(target.panel));
    CQ7Button* button = MakeButton(target.panel, target.pageId, 0, true);
    ASSERT_NE(nullptr, button);
    const std::int32_t before = button->StateCount();
    // The state to paste over is given by the value, here 1, while the command's own state
    // argument is 0.
    auto paste = MakeCommand(CT_State, CA_Paste, target.panel->GetPanelID(), target.pageId, button->ID(), 0,
                             kPropStateNumber, VARIANT::I4(1));
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    // The paste puts the copied state in place of state 1.
    EXPECT_EQ(before, button->StateCount());
    CQ7State* pasted = State(button, 1);
    ASSERT_NE(nullptr, pasted);
    std::string name;
    pasted->GetMaskImageName(&name);
    EXPECT_EQ("Copy of logo.png", name);
    pasted->GetSoundName(&name);
    EXPECT_EQ("Copy of beep.wav", name);
    // The target's own logo.png is a 5 by 5 image, so equal bytes show that the source's 3 by 3
    // file arrived under the new name.
    EXPECT_EQ(Bytes(panel, "logo.png"), Bytes(target.panel, "Copy of logo.png"));
    EXPECT_EQ(0, pasted->GetCopyIDValue());
}

TEST_F(ClipboardResourceKeysTest, ClipboardWithoutKeysStillRelinksByName)
{
    // Contents another version left: the image entries name the files only.
    AddSourceFiles(panel);
    CQ7Button* a = MakeButton(panel, pageId, 0, false);
    ASSERT_EQ(S_OK, State(a, 1)->SetProperty(kPropStateTintmaskImage, VARIANT::Bstr("logo.png")));
    const std::int32_t aId = a->ID();
    auto copy = MakeCommand(CT_Page, CA_Copy, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    std::string block;
    ASSERT_EQ(S_OK, MakeClipboardStringList(panel->UniqueIDText(), {"logo.png"}, &block));
    // Replaces just the image block and leaves the rest of the copied page in place. This must
    // come after the copy, which writes that block itself.
    clipboard.Plant(Format(MCF_ImageInternal), block);

    Project target = NewProject();
    ASSERT_NE(nullptr, target.panel);
    ASSERT_NO_FATAL_FAILURE(AddOtherFiles(target.panel));
    auto paste = MakeCommand(CT_Page, CA_Paste, target.panel->GetPanelID());
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    CQ7Page* pasted = Named(target.panel, "Main - Copy", false);
    ASSERT_NE(nullptr, pasted);
    CQ7Button* pa = nullptr;
    ASSERT_EQ(S_OK, pasted->GetButton(aId, &pa));
    std::string name;
    State(pa, 1)->GetMaskImageName(&name);
    // With no key to go by, the link is found through the old name: logo.png was stored as "Copy
    // of logo.png", and the state follows it.
    EXPECT_EQ("Copy of logo.png", name);
    EXPECT_EQ(Bytes(panel, "logo.png"), Bytes(target.panel, "Copy of logo.png"));
}

TEST_F(ClipboardResourceKeysTest, KeysReadAndWriteAsTheirFormatSays)
{
    // Each number is padded with zeros to four digits. An image key has three numbers before the
    // name and a sound key has two.
    EXPECT_EQ("<0513><0002><0000>logo.png", MakeImageKey(513, 2, "logo.png"));
    EXPECT_EQ("<0257><0000>click.wav", MakeSoundKey(257, "click.wav"));
    // Larger copy ids take more digits rather than colliding.
    EXPECT_EQ("<10497><0001><0000>a.png", MakeImageKey(10497, 1, "a.png"));
    struct Row {
        const char* key;
        // How many bracketed numbers must stand before the name: 3 for images, 2 for sounds. Just
        // the first two are handed back.
        std::size_t fields;
        bool taken;
        std::int32_t first, second;
        const char* rest;
    };
    // The refused keys each break one rule: a number of three digits, no name after the numbers, a
    // letter among the digits, a number of ten digits, a bracket left open, and no numbers at all.
    for (const Row& row : {Row {"<0513><0002><0000>logo.png", 3, true, 513, 2, "logo.png"},
                           Row {"<10497><0001><0000>a.png", 3, true, 10497, 1, "a.png"},
                           Row {"<0257><0000>beep.wav", 2, true, 257, 0, "beep.wav"},
                           Row {"<025><0000>beep.wav", 2, false, 0, 0, ""},
                           Row {"<0257><0000>", 2, false, 0, 0, ""},
                           Row {"<02a7><0000>x", 2, false, 0, 0, ""},
                           Row {"<1234567890><0000>x", 2, false, 0, 0, ""},
                           Row {"<0257><0001", 3, false, 0, 0, ""},
                           Row {"logo.png", 3, false, 0, 0, ""}}) {
        SCOPED_TRACE(row.key);
        // The outputs start with values that no row expects, so a refused key passes only if the
        // parser itself sets them to 0, 0 and an empty text.
        std::int32_t first = -1, second = -1;
        std::string rest = "x";
        EXPECT_EQ(row.taken, ParseResourceKey(row.key, row.fields, &first, &second, &rest));
        EXPECT_EQ(row.first, first);
        EXPECT_EQ(row.second, second);
        EXPECT_EQ(row.rest, rest);
    }
}

TEST(PastedResources, RenamedNamesAreKeyedAsResourceNamesCompare)
{
    // Resource names compare ignoring the case of ASCII letters only: an
    // accented capital keeps its case in the key the relink looks up, and a
    // name that differs only there is a different name.
    CPastedResources pasted;
    // The literal is split because B is also a hex digit and would otherwise be read as part of
    // the escape. The same holds for the c in the next line.
    pasted.Add(0, 0, "\xC9" "B.png", "Copy of \xC9" "B.png");
    pasted.Add(0, 0, "\xC9" "c.png", "\xE9" "c.png");
    // These two names differ only in ASCII case and so count as the same name. The entry is no
    // rename and is absent from the expected map.
    pasted.Add(0, 0, "Same.png", "SAME.png");
    pasted.Add(5, 1, "Keyed.png", "Copy of Keyed.png");
    const std::map<std::string, std::string> all = pasted.Renamed();
    EXPECT_EQ(all, (std::map<std::string, std::string>{{"\xC9" "b.png", "Copy of \xC9" "B.png"},
                                                       {"\xC9" "c.png", "\xE9" "c.png"},
                                                       {"keyed.png", "Copy of Keyed.png"}}));
    EXPECT_EQ(1u, all.count(LowerResourceKey("\xC9" "B.png")));
    // Passing true leaves out the name added under 5 and 1, which the plain call above does
    // include.
    EXPECT_EQ(0u, pasted.Renamed(true).count("keyed.png"));
}
