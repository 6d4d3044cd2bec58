// Cut, copy and paste of buttons, states, pages and popup pages through the
// in-memory clipboard, run end to end through the document manager with
// their undo and redo; the composite cut that must not lose objects when it
// fails part-way; and clipboard blocks that another program could have left.
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include "tests/model/command/TestUndoModel.h"
#include "PanelExecuteFixture.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/resources/PastedResources.h"
#include "model/clipboard/Clipboard.h"
#include "model/command/CommandTypes.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7Image.h"
#include "support/ImageFileFixtures.h"
#include "support/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::MemoryClipboard;
using UndoTest::CTestTransport;
using UndoTest::TextToTree;

namespace {

constexpr HRESULT kPageFullSingle = MakeHResult(0xF0000841u);

// The test transport, failing every format call from the nth on when asked.
class CFailingTransport : public CTestTransport {
public:
    HRESULT FormatText(std::int32_t format, VARIANT* text, CQ7DataModelItem* tree, std::int32_t options) override
    {
        if (failFrom > 0 && calls + 1 >= failFrom) {
            ++calls;
            return E_FAIL;
        }
        return CTestTransport::FormatText(format, text, tree, options);
    }
    int failFrom = 0;
};

class PanelClipboardTest : public PanelExecuteFixture {
protected:
    PanelClipboardTest()
    {
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        ResetModelClipboardFormats();
        RegisterModelClipboardFormats(&folder, &version);
        OpenPanel(&transport);
        AddMainPage();
    }
    ~PanelClipboardTest() override { ResetModelClipboardFormats(); }

    std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t buttonId = 0,
                                        std::int32_t stateId = 0, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT())
    {
        return MakeCommand(type, action, panelId, pageId, buttonId, stateId, propertyId, value);
    }
    // One composite command: the first id is the root, the others follow.
    std::unique_ptr<CQ8Command> Composite(std::int32_t type, std::int32_t action, const std::vector<std::int32_t>& ids,
                                          bool states = false, std::int32_t buttonId = 0)
    {
        std::unique_ptr<CQ8Command> root;
        for (std::int32_t id : ids) {
            auto c = states ? Command(type, action, buttonId, id) : Command(type, action, id);
            if (!root)
                root = std::move(c);
            else
                root->AddSubCommand(std::move(c));
        }
        return root;
    }
    // A paste command for the panel's page or popup-page paste.
    std::unique_ptr<CQ8Command> PasteCommand(std::int32_t type)
    {
        auto paste = Command(type, CA_Paste);
        paste->SetPageID(0);
        return paste;
    }
    // Runs the panel's paste of the clipboard's page (popup page, by the
    // command's type) under the command.
    HRESULT PastePage(CQ8Command& paste)
    {
        panel->SetCommand(&paste);
        const HRESULT hr = paste.Type() == CT_PopupPage
                               ? panel->PastePopupPage(nullptr, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE)
                               : panel->PastePage(nullptr, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE);
        panel->SetCommand(nullptr);
        return hr;
    }
    // A button made through Execute and named; multi-state (type 1) with
    // states labelled 1..n when asked for.
    std::int32_t MakeButton(const std::string& name, std::int32_t states = 0)
    {
        auto create = Command(CT_Button, CA_Create);
        EXPECT_EQ(S_OK, manager.Execute(create.get()));
        const std::int32_t id = create->ButtonID();
        Button(id)->SetName(VARIANT::Bstr(name));
        if (states > 0) {
            auto type = Command(CT_Button, CA_SetValue, id, 0, kPropButtonType, VARIANT::I2(1));
            EXPECT_EQ(S_OK, manager.Execute(type.get()));
            for (std::int32_t n = 3; n <= states; ++n)
                EXPECT_EQ(S_OK, Button(id)->SetStateAt(n, new CQ7State(Page()->ButtonPanel()), 1));
            for (std::int32_t n = 1; n <= states; ++n) {
                CQ7State* s = nullptr;
                if (Button(id)->GetState(n, &s) == S_OK && s)
                    s->SetProperty(kPropStateTextXOffset, VARIANT::I2(static_cast<std::int16_t>(n)));
            }
        }
        return id;
    }
    // The page's buttons as id:name, in id order.
    std::vector<std::string> PageButtons()
    {
        std::vector<std::string> out;
        for (CQ7Button* b : Page()->Buttons()) out.push_back(std::to_string(b->ID()) + ":" + b->Name());
        return out;
    }
    std::uint32_t Format(std::int32_t kind) { return static_cast<std::uint32_t>(GetModelClipboardFormat(kind)); }
    // The names of the button items of a clipboard text, in tree order.
    static std::vector<std::string> ButtonNamesIn(const std::string& text)
    {
        std::vector<std::string> names;
        auto tree = TextToTree(text);
        if (!tree) return names;
        const CQ7DataModelItem* page = tree->ChildAt(0);
        for (std::int32_t i = 0; page && i < page->ChildCount(); ++i) {
            const CQ7DataModelItem* b = page->ChildAt(i);
            if (b->PropertyId() != 0x301) continue;
            for (std::int32_t j = 0; j < b->ChildCount(); ++j)
                if (b->ChildAt(j)->PropertyId() == kPropButtonName) names.push_back(b->ChildAt(j)->Value().bstrVal());
        }
        return names;
    }
    // Puts text on the clipboard as another program would.
    void PlantText(std::int32_t kind, const std::string& block) { clipboard.Plant(Format(kind), block); }

    CFailingTransport transport;
    MemoryClipboard clipboard;
};

}  // namespace

// ---- Buttons ---------------------------------------------------------------

TEST_F(PanelClipboardTest, MultiButtonCopyWritesZOrderAndPastesWithUndoAndRedo)
{
    // Three buttons stacked 5, 2, 9 are written in the order 2, 5, 9.
    const std::vector<std::pair<std::string, std::int32_t>> made {{"Five", 5}, {"Two", 2}, {"Nine", 9}};
    std::vector<std::int32_t> ids;
    for (const auto& [name, z] : made) {
        ids.push_back(MakeButton(name));
        Button(ids.back())->SetProperty(kPropButtonZOrder, VARIANT::I4(z));
    }
    auto copy = Composite(CT_Button, CA_Copy, ids);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    const std::string text = clipboard.TextOf(Format(MCF_Button));
    EXPECT_EQ((std::vector<std::string>{"Two", "Five", "Nine"}), ButtonNamesIn(text));
    for (std::int32_t id : ids) EXPECT_NE(nullptr, Button(id));

    // The paste adds all three; undo takes them off, redo brings them back
    // under the same ids.
    auto paste = Command(CT_Button, CA_Paste);
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    EXPECT_EQ(0, Result(*paste));
    const std::vector<std::string> after = PageButtons();
    ASSERT_EQ(6u, after.size());
    // One undo command takes each pasted button off; the redo command's
    // text holds exactly the three pasted buttons.
    CQ8Command* undo = nullptr;
    ASSERT_EQ(S_OK, panel->PeekUndoCommand(&undo));
    std::int32_t destroys = undo->Action() == CA_Destroy;
    undo->ResetSubCommandIterator();
    while (CQ8Command* sub = undo->NextSubCommand()) destroys += sub->Action() == CA_Destroy;
    undo->ResetSubCommandIterator();
    EXPECT_EQ(3, destroys);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(3u, PageButtons().size());
    CQ8Command* redo = nullptr;
    ASSERT_EQ(S_OK, panel->PeekRedoCommand(&redo));
    EXPECT_EQ((std::vector<std::string>{"Two", "Five", "Nine"}), ButtonNamesIn(redo->Text()));
    EXPECT_EQ("Multi-Button Paste", redo->Name());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(after, PageButtons());
}

TEST_F(PanelClipboardTest, MultiButtonCutRemovesAllAndUndoRestoresTheSameIds)
{
    const std::int32_t a = MakeButton("A");
    const std::int32_t b = MakeButton("B");
    const std::int32_t c = MakeButton("C");
    const std::vector<std::string> before = PageButtons();
    auto cut = Composite(CT_Button, CA_Cut, {a, c});
    ASSERT_EQ(S_OK, manager.Execute(cut.get()));
    EXPECT_EQ((std::vector<std::string>{std::to_string(b) + ":B"}), PageButtons());
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), ButtonNamesIn(clipboard.TextOf(Format(MCF_Button))));
    CQ8Command* undo = nullptr;
    ASSERT_EQ(S_OK, panel->PeekUndoCommand(&undo));
    EXPECT_EQ("Multi-Button Cut", undo->Name());

    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(before, PageButtons());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::string>{std::to_string(b) + ":B"}), PageButtons());
}

TEST_F(PanelClipboardTest, LockedPanelRefusesCutsButCopiesButtons)
{
    const std::int32_t a = MakeButton("A", 2);
    const std::int32_t b = MakeButton("B");
    ASSERT_EQ(S_OK, panel->SetLockEdits(VARIANT::Bool(true)));
    auto cut = Composite(CT_Button, CA_Cut, {a, b});
    EXPECT_EQ(S_FALSE, manager.Execute(cut.get()));
    EXPECT_EQ(2u, PageButtons().size());
    auto copy = Composite(CT_Button, CA_Copy, {a, b});
    EXPECT_EQ(S_OK, manager.Execute(copy.get()));
    EXPECT_EQ(2u, ButtonNamesIn(clipboard.TextOf(Format(MCF_Button))).size());
    // States of a locked panel are not even copied.
    auto states = Composite(CT_State, CA_Copy, {1, 2}, true, a);
    EXPECT_EQ(S_FALSE, manager.Execute(states.get()));
}

TEST_F(PanelClipboardTest, FailedMultiButtonCutRemovesNothing)
{
    // Every button is written; the text of the trees then cannot be made
    // (the first or the second format call fails): nothing may be lost.
    for (int failFrom : {1, 2}) {
        SCOPED_TRACE(failFrom);
        for (CQ7Button* b : Page()->Buttons()) {
            std::int32_t removed = 0;
            Page()->RemoveButton(b, &removed);
        }
        const std::int32_t a = MakeButton("A");
        const std::int32_t b = MakeButton("B");
        const std::int32_t c = MakeButton("C");
        const std::vector<std::string> before = PageButtons();
        CQ8Command* undoBefore = nullptr;
        panel->PeekUndoCommand(&undoBefore);
        transport.calls = 0;
        transport.failFrom = failFrom;
        auto cut = Composite(CT_Button, CA_Cut, {a, b, c});
        EXPECT_NE(S_OK, manager.Execute(cut.get()));
        transport.failFrom = 0;
        EXPECT_EQ(before, PageButtons());
        CQ8Command* undoAfter = nullptr;
        panel->PeekUndoCommand(&undoAfter);
        EXPECT_EQ(undoBefore, undoAfter);
    }
}

TEST_F(PanelClipboardTest, MultiButtonCutNamingAButtonTwiceTakesItOnce)
{
    // The second step finds its button gone, as a cut one step after the
    // other would: the button is written and removed once.
    const std::int32_t a = MakeButton("A");
    const std::int32_t b = MakeButton("B");
    const std::vector<std::string> before = PageButtons();
    auto cut = Composite(CT_Button, CA_Cut, {a, b, a});
    ASSERT_EQ(S_OK, manager.Execute(cut.get()));
    EXPECT_TRUE(PageButtons().empty());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), ButtonNamesIn(clipboard.TextOf(Format(MCF_Button))));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(before, PageButtons());
}

TEST_F(PanelClipboardTest, SingleButtonCopyPasteTakesAFreeIdAndRedoKeepsIt)
{
    const std::int32_t a = MakeButton("A");
    auto copy = Command(CT_Button, CA_Copy, a);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    EXPECT_EQ("Button Copy", copy->Name());
    EXPECT_FALSE(clipboard.TextOf(Format(MCF_Button)).empty());
    EXPECT_EQ(0, clipboard.TextOf(Format(MCF_Panel)).size());

    auto paste = Command(CT_Button, CA_Paste);
    ASSERT_EQ(S_OK, manager.Execute(paste.get()));
    const std::vector<std::string> after = PageButtons();
    ASSERT_EQ(2u, after.size());
    EXPECT_NE(a, paste->ButtonID());
    EXPECT_EQ(std::to_string(paste->ButtonID()) + ":A", after[1]);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(1u, PageButtons().size());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(after, PageButtons());

    // A single cut puts the button on the clipboard and undo brings it back.
    auto cut = Command(CT_Button, CA_Cut, a);
    ASSERT_EQ(S_OK, manager.Execute(cut.get()));
    EXPECT_EQ(nullptr, Button(a));
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(after, PageButtons());
}

TEST_F(PanelClipboardTest, SingleButtonPasteOntoAFullPageChangesNothing)
{
    const std::int32_t a = MakeButton("A");
    auto copy = Command(CT_Button, CA_Copy, a);
    ASSERT_EQ(S_OK, manager.Execute(copy.get()));
    // The copy carries an image whose name the project has (it would arrive
    // as "Copy of ...") and a sound the project lacks.
    const std::string folder = panel->ResourceFolder() + "/";
    ASSERT_TRUE(ImageFileFixtures::WritePng(folder + "logo.png", 2, 2, 1, std::vector<std::uint8_t>(4, 0x10)));
    panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 2, 2, 20, 8, panel));
    const std::string internal = manager.GetInternalClipboardFolder() + "/";
    ASSERT_TRUE(ImageFileFixtures::WritePng(internal + "logo.png", 3, 3, 1, std::vector<std::uint8_t>(9, 0x90)));
    std::ofstream(internal + "beep.wav", std::ios::binary) << "RIFF-theirs";
    for (const auto& [kind, name] : {std::pair {MCF_ImageInternal, "logo.png"}, std::pair {MCF_SoundInternal, "beep.wav"}}) {
        std::string block;
        ASSERT_EQ(S_OK, MakeClipboardStringList("elsewhere", {name}, &block));
        clipboard.Plant(Format(kind), block);
    }
    for (std::int32_t i = Page()->ButtonCount(); i < CQ7Page::kMaxButtons; ++i) {
        auto b = std::make_unique<CQ7Button>(Page()->ButtonPanel());
        ASSERT_EQ(S_OK, Page()->AddButton(&b, 0, CQ7Page::kAddLoad));
    }
    auto paste = Command(CT_Button, CA_Paste);
    EXPECT_EQ(kPageFullSingle, manager.Execute(paste.get()));
    EXPECT_EQ(kPageFullSingle, Result(*paste));
    EXPECT_EQ(CQ7Page::kMaxButtons, Page()->ButtonCount());
    // The files the paste brought are gone again; the project's own stays.
    auto exists = [](const std::string& path) { return std::ifstream(path).good(); };
    EXPECT_NE(VARIANT_TRUE, panel->IsImageInProject("Copy of logo.png"));
    EXPECT_NE(VARIANT_TRUE, panel->IsSoundInProject("beep.wav"));
    EXPECT_FALSE(exists(folder + "Copy of logo.png"));
    EXPECT_FALSE(exists(folder + "beep.wav"));
    EXPECT_TRUE(exists(folder + "logo.png"));
}

// ---- States ----------------------------------------------------------------

TEST_F(PanelClipboardTest, MultiStateCutStoresTheOriginalNumbersAndKeepsTheOthers)
{
    const std::int32_t a = MakeButton("A", 6);
    ASSERT_EQ((std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}), Labels(a));
    // States 2 and 5, the second given as numbered after the first's removal.
    auto cut = Composite(CT_State, CA_Cut, {2, 4}, true, a);
    ASSERT_EQ(S_OK, manager.Execute(cut.get()));
    EXPECT_EQ((std::vector<std::int32_t>{1, 3, 4, 6}), Labels(a));
    CQ8Command* undo = nullptr;
    ASSERT_EQ(S_OK, panel->PeekUndoCommand(&undo));
    CQ8Command* insert = undo;
    EXPECT_EQ(CA_Insert, insert->Action());
    ASSERT_NE(nullptr, insert->DataItem());
    const VARIANT& numbers = insert->DataItem()->Value();
    ASSERT_EQ(VT_ARRAY | VT_I4, numbers.vt());
    ASSERT_EQ(2u, numbers.parray()->ElementCount());
    EXPECT_EQ(2, numbers.parray()->At(0).lVal());
    EXPECT_EQ(5, numbers.parray()->At(1).lVal());
    // The clipboard holds both states.
    auto tree = TextToTree(clipboard.TextOf(Format(MCF_State)));
    ASSERT_NE(nullptr, tree);
    const CQ7DataModelItem* button = tree->ChildAt(0)->ChildAt(1);
    std::int32_t stateItems = 0;
    for (std::int32_t i = 0; i < button->ChildCount(); ++i) stateItems += button->ChildAt(i)->PropertyId() == 0x401;
    EXPECT_EQ(2, stateItems);

    // Undo inserts both states back where they were; redo cuts them again.
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}), Labels(a));
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ((std::vector<std::int32_t>{1, 3, 4, 6}), Labels(a));
}

TEST_F(PanelClipboardTest, MultiStateCutStepsNameTheStatesAsNumberedAfterTheEarlierRemovals)
{
    // Each step's number counts the states that are left after the steps
    // before it, in whatever order the steps come.
    struct Row {
        const char* what;
        std::vector<std::int32_t> given;
        std::vector<std::int32_t> left;
    };
    const std::vector<Row> rows {
        {"descending", {5, 2}, {1, 3, 4, 6}},
        {"a lower state after a higher one", {3, 2}, {1, 4, 5, 6}},
        {"the same number twice", {3, 3}, {1, 2, 5, 6}},
        {"first state three times", {1, 1, 1}, {4, 5, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::int32_t a = MakeButton("A", 6);
        auto cut = Composite(CT_State, CA_Cut, row.given, true, a);
        ASSERT_EQ(S_OK, manager.Execute(cut.get()));
        EXPECT_EQ(row.left, Labels(a));
    }
}

TEST_F(PanelClipboardTest, FailedMultiStateCutOnTheNthStepRemovesNothing)
{
    // The third step names a state of a general button: cuts are for
    // multi-state buttons only, and the states of the first two steps stay.
    const std::int32_t a = MakeButton("A", 4);
    const std::int32_t plain = MakeButton("Plain");
    // The steps are numbered as a cut one after the other removes them:
    // states 1 and 2 of A, then state 2 of the plain button (whose numbers
    // the removals from A leave alone).
    auto cut = Composite(CT_State, CA_Cut, {1, 1}, true, a);
    cut->AddSubCommand(Command(CT_State, CA_Cut, plain, 2));
    CQ8Command* undoBefore = nullptr;
    panel->PeekUndoCommand(&undoBefore);
    EXPECT_EQ(E_FAIL, manager.Execute(cut.get()));
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4}), Labels(a));
    EXPECT_EQ(2, Button(plain)->StateCount());
    CQ8Command* undoAfter = nullptr;
    panel->PeekUndoCommand(&undoAfter);
    EXPECT_EQ(undoBefore, undoAfter);
}

TEST_F(PanelClipboardTest, PageStatePasteMakesItsColoursOpaque)
{
    const std::int32_t a = MakeButton("A");
    CQ7State* source = nullptr;
    ASSERT_EQ(S_OK, Button(a)->GetState(1, &source));
    ASSERT_EQ(S_OK, source->SetProperty(kPropStateFillColor, VARIANT::Bstr("#10203040")));
    ASSERT_EQ(S_OK, panel->CopyState(source, VARIANT_TRUE, nullptr, VARIANT_FALSE));
    const std::string text = clipboard.TextOf(Format(MCF_State));
    ASSERT_FALSE(text.empty());

    auto replace = Command(CT_State, CA_Replace, 0, 0, 0x404, VARIANT::I4(1));
    Page()->SetCommand(replace.get());
    EXPECT_EQ(S_OK, Page()->PasteStates(text, VARIANT_FALSE));
    Page()->SetCommand(nullptr);
    VARIANT fill;
    Page()->GetOwnState()->GetProperty(kPropStateFillColor, &fill, 0);
    EXPECT_EQ("#102030FF", fill.bstrVal());
    ASSERT_NE(nullptr, replace->Memento());
    EXPECT_NE(nullptr, replace->Memento()->UndoCommand());
}

// ---- Pages and popup pages ----------------------------------------------------

TEST_F(PanelClipboardTest, PageCopyPasteNamesTheCopyAndKeepsItsButtons)
{
    MakeButton("A");
    MakeButton("B");
    ASSERT_EQ(S_OK, panel->CopyPage(Page(), VARIANT_TRUE, VARIANT_FALSE));
    EXPECT_EQ(panel->UniqueIDText(), clipboard.TextOf(Format(MCF_Panel)));
    EXPECT_FALSE(clipboard.TextOf(Format(MCF_Page)).empty());
    for (CQ7Button* b : Page()->Buttons()) EXPECT_EQ(0, b->GetCopyIDValue());

    // With default names on copies: Main - Copy, then Main - Copy (2).
    for (const char* expected : {"Main - Copy", "Main - Copy (2)"}) {
        SCOPED_TRACE(expected);
        auto paste = PasteCommand(CT_Page);
        ASSERT_EQ(S_OK, PastePage(*paste));
        CQ7Page* added = nullptr;
        paste->GetPage(&added);
        ASSERT_NE(nullptr, added);
        EXPECT_EQ(expected, added->Name());
        EXPECT_EQ(2, added->ButtonCount());
        EXPECT_FALSE(paste->Text().empty());  // the redo text
    }
}

TEST_F(PanelClipboardTest, PagePasteWithoutDefaultNamesSuggestsOne)
{
    ASSERT_EQ(S_OK, panel->CopyPage(Page(), VARIANT_TRUE, VARIANT_FALSE));
    manager.GetPreferences().SetDefaultNamesOnCopies(VARIANT::Bool(false));
    std::int32_t pagesBefore = 0;
    panel->GetPageCount(&pagesBefore);
    auto paste = PasteCommand(CT_Page);
    panel->SetCommand(paste.get());
    EXPECT_EQ(MakeHResult(0xF0000811u), panel->PastePage(nullptr, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE));
    std::int32_t pagesAfter = 0;
    panel->GetPageCount(&pagesAfter);
    EXPECT_EQ(pagesBefore, pagesAfter);
    ASSERT_NE(nullptr, paste->DataItem());
    EXPECT_EQ(0x205, paste->DataItem()->PropertyId());
    EXPECT_EQ("Main - Copy", paste->DataItem()->Value().bstrVal());
    // Run again with the suggested name: the page is added under it.
    EXPECT_EQ(S_OK, panel->PastePage(nullptr, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE));
    CQ7Page* added = nullptr;
    paste->GetPage(&added);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("Main - Copy", added->Name());
    // A wanted name with a leading blank stops the paste.
    manager.GetPreferences().SetDefaultNamesOnCopies(VARIANT::Bool(true));
    VARIANT blank = VARIANT::Bstr(" Lobby");
        paste->SetDataItem(std::make_unique<CQ7DataModelItem>(0x205, &blank));
    EXPECT_EQ(MakeHResult(0xF0000815u), panel->PastePage(nullptr, VARIANT_TRUE, VARIANT_FALSE, VARIANT_FALSE));
    panel->SetCommand(nullptr);
}

TEST_F(PanelClipboardTest, RefusedPagePasteTakesBackTheFilesItStored)
{
    // The copy brings an image whose name the project has (it arrives as
    // "Copy of ...") and a sound the project lacks.
    auto popup = std::make_unique<CQ7PopupPage>(panel);
    popup->SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE);
    const std::int32_t popupId = AddPopupEntry(*panel, "Menu", 1);
    ASSERT_EQ(S_OK, panel->AddPopupPage(&popup, popupId));
    CQ7PopupPage* menu = nullptr;
    ASSERT_EQ(S_OK, panel->GetPopupPage(popupId, &menu));
    struct Row {
        const char* what;
        std::int32_t type;
        std::string image, sound;
        HRESULT nameTaken;
    };
    const std::vector<Row> rows {
        {"page", CT_Page, "logo.png", "beep.wav", MakeHResult(0xF0000811u)},
        {"popup page", CT_PopupPage, "icon.png", "ding.wav", MakeHResult(0xF0000812u)},
    };
    const std::string folder = panel->ResourceFolder() + "/";
    auto exists = [](const std::string& path) { return std::ifstream(path).good(); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(ImageFileFixtures::WritePng(folder + row.image, 2, 2, 1, std::vector<std::uint8_t>(4, 0x10)));
        panel->ImageCollection()->InsertImage(CQ7Image(row.image, 2, 2, 20, 8, panel));
        ASSERT_EQ(S_OK, row.type == CT_Page ? panel->CopyPage(Page(), VARIANT_TRUE, VARIANT_FALSE)
                                            : panel->CopyPopupPage(menu, VARIANT_TRUE, VARIANT_FALSE));
        const std::string internal = manager.GetInternalClipboardFolder() + "/";
        // Another size: another file.
        ASSERT_TRUE(ImageFileFixtures::WritePng(internal + row.image, 3, 3, 1, std::vector<std::uint8_t>(9, 0x90)));
        std::ofstream(internal + row.sound, std::ios::binary) << "RIFF-theirs";
        for (const auto& [kind, name] : {std::pair {MCF_ImageInternal, row.image}, std::pair {MCF_SoundInternal, row.sound}}) {
            std::string block;
            ASSERT_EQ(S_OK, MakeClipboardStringList("elsewhere", {name}, &block));
            clipboard.Plant(Format(kind), block);
        }
        const std::string copyOf = "Copy of " + row.image;

        // The name is taken and default names are off: nothing stays.
        manager.GetPreferences().SetDefaultNamesOnCopies(VARIANT::Bool(false));
        auto paste = PasteCommand(row.type);
        EXPECT_EQ(row.nameTaken, manager.Execute(paste.get()));
        EXPECT_NE(VARIANT_TRUE, panel->IsImageInProject(copyOf));
        EXPECT_NE(VARIANT_TRUE, panel->IsSoundInProject(row.sound));
        EXPECT_FALSE(exists(folder + copyOf));
        EXPECT_FALSE(exists(folder + row.sound));
        EXPECT_TRUE(exists(folder + row.image));

        // Run again under the suggested name: the files arrive as on a first
        // paste, under the names it would have given them, and its undo
        // takes them away once.
        EXPECT_EQ(S_OK, manager.Execute(paste.get()));
        EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject(copyOf));
        EXPECT_EQ(VARIANT_TRUE, panel->IsSoundInProject(row.sound));
        EXPECT_FALSE(exists(folder + "Copy (2) of " + row.image));
        ASSERT_EQ(S_OK, Undo());
        EXPECT_NE(VARIANT_TRUE, panel->IsImageInProject(copyOf));
        EXPECT_NE(VARIANT_TRUE, panel->IsSoundInProject(row.sound));
        EXPECT_FALSE(exists(folder + copyOf));
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject(copyOf));
        EXPECT_TRUE(exists(folder + copyOf));
        manager.GetPreferences().SetDefaultNamesOnCopies(VARIANT::Bool(true));
    }
}

TEST_F(PanelClipboardTest, PastedPageExternalButtonsTakeItsNameOrGoWithIt)
{
    // The panel type has external buttons; Main has its own map.
    ASSERT_EQ(S_OK, panel->AddExternalButtonMap(
                        std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 0, "Template")));
    ASSERT_EQ(S_OK, panel->CopyExternalButtonTemplate(pageId, "Main"));
    ASSERT_EQ(S_OK, panel->CopyPage(Page(), VARIANT_TRUE, VARIANT_FALSE));

    // A paste that stops on the name leaves no map behind for the id the
    // page would have had.
    std::int32_t freeId = 0;
    panel->GetNextFreePageID(&freeId);
    manager.GetPreferences().SetDefaultNamesOnCopies(VARIANT::Bool(false));
    auto refused = PasteCommand(CT_Page);
    EXPECT_EQ(MakeHResult(0xF0000811u), PastePage(*refused));
    EXPECT_FALSE(panel->HasExternalButtonMap(freeId));

    // The pasted page's map carries the name the page was given.
    manager.GetPreferences().SetDefaultNamesOnCopies(VARIANT::Bool(true));
    auto paste = PasteCommand(CT_Page);
    ASSERT_EQ(S_OK, PastePage(*paste));
    CQ7Page* added = nullptr;
    paste->GetPage(&added);
    ASSERT_NE(nullptr, added);
    CQ7ExternalButtonMap* map = nullptr;
    ASSERT_EQ(S_OK, panel->GetExternalButtonMap(added->ID(), &map));
    ASSERT_NE(nullptr, map);
    EXPECT_EQ("Main - Copy", map->GetName());
    ASSERT_EQ(S_OK, panel->GetExternalButtonMap(pageId, &map));
    EXPECT_EQ("Main", map->GetName());
}

TEST_F(PanelClipboardTest, PastedSetupPageNameLosesOneUnderscore)
{
    Page()->CQ7DMBase::SetName(VARIANT::Bstr("__Setup"), VARIANT_FALSE);
    ASSERT_EQ(S_OK, panel->CopyPage(Page(), VARIANT_TRUE, VARIANT_FALSE));
    auto paste = PasteCommand(CT_Page);
    ASSERT_EQ(S_OK, PastePage(*paste));
    CQ7Page* added = nullptr;
    paste->GetPage(&added);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("_Setup", added->Name());
    EXPECT_EQ("_Setup.xml", added->FileName());
}

TEST_F(PanelClipboardTest, APastedPageNamedWithControlCharactersIsNamedWithoutThem)
{
    // The name names the page's member of the project file, which cannot
    // hold a control character: the project could no longer be saved.
    auto popup = std::make_unique<CQ7PopupPage>(panel);
    popup->SetName(VARIANT::Bstr("Me\r\nnu\x7f"), VARIANT_FALSE);
    const std::int32_t popupId = AddPopupEntry(*panel, "Me\r\nnu\x7f", 1);
    ASSERT_EQ(S_OK, panel->AddPopupPage(&popup, popupId));
    CQ7PopupPage* source = nullptr;
    ASSERT_EQ(S_OK, panel->GetPopupPage(popupId, &source));
    ASSERT_EQ(S_OK, panel->CopyPopupPage(source, VARIANT_TRUE, VARIANT_FALSE));
    auto pastePopup = PasteCommand(CT_PopupPage);
    ASSERT_EQ(S_OK, PastePage(*pastePopup));
    CQ7PopupPage* addedPopup = nullptr;
    pastePopup->GetPopupPage(&addedPopup);
    ASSERT_NE(nullptr, addedPopup);
    EXPECT_EQ("Menu", addedPopup->Name());
    EXPECT_EQ("Menu.xml", addedPopup->FileName());

    struct Row {
        const char* name;
        const char* pasted;
    };
    // Without them a name is named as any other pasted name ("__" at its
    // start loses one "_").
    const Row rows[] = {{"Ha\tll", "Hall"}, {"\x01\x02", "Page"}, {"\t__Setup", "_Setup"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pasted);
        Page()->CQ7DMBase::SetName(VARIANT::Bstr(r.name), VARIANT_FALSE);
        ASSERT_EQ(S_OK, panel->CopyPage(Page(), VARIANT_TRUE, VARIANT_FALSE));
        auto paste = PasteCommand(CT_Page);
        ASSERT_EQ(S_OK, PastePage(*paste));
        CQ7Page* added = nullptr;
        paste->GetPage(&added);
        ASSERT_NE(nullptr, added);
        EXPECT_EQ(r.pasted, added->Name());
        EXPECT_EQ(std::string(r.pasted) + ".xml", added->FileName());
    }
    // Nor is a name the paste command asks for taken with one.
    Page()->CQ7DMBase::SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
    ASSERT_EQ(S_OK, panel->CopyPage(Page(), VARIANT_TRUE, VARIANT_FALSE));
    auto paste = PasteCommand(CT_Page);
    VARIANT wanted = VARIANT::Bstr("Lob\tby");
    paste->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPageName, &wanted));
    ASSERT_EQ(S_OK, PastePage(*paste));
    CQ7Page* added = nullptr;
    paste->GetPage(&added);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("Main - Copy", added->Name());
}

TEST_F(PanelClipboardTest, PopupPageCopyPasteRoundTrip)
{
    auto popup = std::make_unique<CQ7PopupPage>(panel);
    popup->SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE);
    const std::int32_t popupId = AddPopupEntry(*panel, "Menu", 1);
    ASSERT_EQ(S_OK, panel->AddPopupPage(&popup, popupId));
    CQ7PopupPage* source = nullptr;
    ASSERT_EQ(S_OK, panel->GetPopupPage(popupId, &source));
    ASSERT_EQ(S_OK, panel->CopyPopupPage(source, VARIANT_TRUE, VARIANT_FALSE));
    EXPECT_FALSE(clipboard.TextOf(Format(MCF_PopupPage)).empty());
    auto paste = PasteCommand(CT_PopupPage);
    ASSERT_EQ(S_OK, PastePage(*paste));
    CQ7PopupPage* added = nullptr;
    paste->GetPopupPage(&added);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("Menu - Copy", added->Name());
    EXPECT_NE(popupId, added->ID());
}

TEST_F(PanelClipboardTest, CopyForUndoLeavesTheClipboardAlone)
{
    const std::int32_t a = MakeButton("A");
    PlantText(MCF_Button, std::string("other\0", 6));
    auto holder = Command(CT_Button, CA_Copy, a);
    ASSERT_EQ(S_OK, panel->CopyButton(Button(a), VARIANT_FALSE, holder.get(), VARIANT_FALSE));
    EXPECT_EQ("other", clipboard.TextOf(Format(MCF_Button)));
    auto tree = TextToTree(holder->Text());
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(0x101, tree->PropertyId());
}

// ---- Clipboard blocks from elsewhere --------------------------------------------

TEST_F(PanelClipboardTest, HostileClipboardBlocksPasteNothing)
{
    MakeButton("A");
    struct Row {
        const char* what;
        std::string block;
        HRESULT expected;
    };
    // The page tag's value is read as a text (the items take the type of
    // their property), so this is a single-button tree without its button.
    const std::string numberInPageTag = "(257 0 -(513 0 -(515 3 7)))";
    const std::vector<Row> rows {
        {"no terminating zero", "(257 0 -)", S_FALSE},
        {"empty text", std::string(1, '\0'), S_FALSE},
        {"not a tree", std::string("<<garbage>>\0", 12), E_FAIL},
        {"zero byte early", std::string("\0(257 0 -)", 10), S_FALSE},
        {"number in the page tag", numberInPageTag + std::string(1, '\0'), E_INVALIDARG},
        {"no page item", std::string("(257 0 -)\0", 10), E_INVALIDARG},
    };
    const std::vector<std::string> before = PageButtons();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlantText(MCF_Button, row.block);
        auto paste = Command(CT_Button, CA_Paste);
        manager.Execute(paste.get());
        EXPECT_EQ(row.expected, Result(*paste));
        EXPECT_EQ(before, PageButtons());
        EXPECT_FALSE(clipboard.IsOpen());
    }
}

TEST_F(PanelClipboardTest, ResourceListEntriesStayInsideTheClipboardFolder)
{
    // Entries that name paths are refused; nothing is added to the project.
    std::string block;
    ASSERT_EQ(S_OK, MakeClipboardStringList("other", {"../evil.png", "/etc/passwd", "sub/x.png", ".."}, &block));
    clipboard.Plant(Format(MCF_ImageInternal), block);
    clipboard.Plant(Format(MCF_SoundInternal), block);
    // An unterminated list entry is skipped as well.
    clipboard.Plant(Format(MCF_ImageInternal), block + "tail.png");
    CPastedResources pasted;
    panel->PasteImages(VARIANT_FALSE, &pasted);
    panel->PasteSounds(&pasted);
    for (const char* name : {"../evil.png", "evil.png", "passwd", "x.png", "tail.png"})
        EXPECT_NE(VARIANT_TRUE, panel->IsImageInProject(name)) << name;
    EXPECT_NE(VARIANT_TRUE, panel->IsSoundInProject("evil.png"));
    EXPECT_FALSE(clipboard.IsOpen());
}

TEST_F(PanelClipboardTest, ImagesTravelWithACopyIntoAnotherPanel)
{
    ASSERT_FALSE(manager.GetInternalClipboardFolder().empty());
    ASSERT_FALSE(panel->ResourceFolder().empty());
    // Only pictures that decode are taken from the clipboard.
    std::vector<std::uint8_t> pixels(4, 0x40);
    ASSERT_TRUE(ImageFileFixtures::WritePng(panel->ResourceFolder() + "/logo.png", 2, 2, 1, pixels));
    const std::vector<std::uint8_t> bytes = ImageFileFixtures::ReadBytes(panel->ResourceFolder() + "/logo.png");
    const std::string picture(bytes.begin(), bytes.end());
    panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 2, 2, 20, 8, panel));
    ASSERT_EQ(VARIANT_TRUE, panel->IsImageInProject("logo.png"));
    const std::int32_t a = MakeButton("A");
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, Button(a)->GetState(1, &state));
    ASSERT_EQ(S_OK, state->SetProperty(0x407, VARIANT::Bstr("logo.png")));

    ASSERT_EQ(S_OK, panel->CopyButton(Button(a), VARIANT_TRUE, nullptr, VARIANT_FALSE));
    std::string head;
    std::vector<std::string> entries;
    ASSERT_EQ(S_OK, ParseClipboardStringList(clipboard.blocks[Format(MCF_ImageInternal)], &head, &entries));
    EXPECT_EQ(panel->UniqueIDText(), head);
    // The internal folder, a backslash and the key of the first copied
    // state's mask image (copy id 257, kind 1).
    EXPECT_EQ((std::vector<std::string>{manager.GetInternalClipboardFolder() + "\\<0257><0001><0000>logo.png"}), entries);
    EXPECT_EQ(0, Button(a)->GetCopyIDValue());

    auto create = Command(CT_Panel, CA_Create);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    IDocumentPanel* found = nullptr;
    ASSERT_EQ(S_OK, manager.FindPanel(create->PanelID(), &found));
    auto* other = dynamic_cast<CQ7Panel*>(found);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(VARIANT_TRUE, other->IsImageInProject("logo.png"));
    CPastedResources pasted;
    EXPECT_EQ(S_OK, other->PasteImages(VARIANT_FALSE, &pasted));
    EXPECT_EQ(VARIANT_TRUE, other->IsImageInProject("logo.png"));
    std::ifstream file(other->ResourceFolder() + "/logo.png", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(picture, content);
}

TEST_F(PanelClipboardTest, PastedButtonShowsTheImageItCameWithWhenTheNameIsTaken)
{
    // Both projects have a logo.png; the copied button's is another file.
    auto writeLogo = [](CQ7Panel* target, int side) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side));
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 11);
        ASSERT_TRUE(ImageFileFixtures::WritePng(target->ResourceFolder() + "/logo.png", side, side, 1, pixels));
        target->ImageCollection()->InsertImage(CQ7Image("logo.png", side, side, 100, 8, target));
    };
    writeLogo(panel, 3);
    const std::int32_t a = MakeButton("A");
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, Button(a)->GetState(1, &state));
    ASSERT_EQ(S_OK, state->SetProperty(0x407, VARIANT::Bstr("logo.png")));
    ASSERT_EQ(S_OK, panel->CopyButton(Button(a), VARIANT_TRUE, nullptr, VARIANT_FALSE));
    const std::vector<std::uint8_t> copied = ImageFileFixtures::ReadBytes(panel->ResourceFolder() + "/logo.png");

    struct Row {
        const char* what;
        bool overwrite;
        const char* shown;  // the pasted state's mask image
    };
    for (const Row& row : {Row {"a copy beside the project's", false, "Copy of logo.png"},
                           Row {"the project's overwritten", true, "logo.png"}}) {
        SCOPED_TRACE(row.what);
        manager.SetOverwriteImageNames(row.overwrite ? VARIANT_TRUE : VARIANT_FALSE);
        auto create = Command(CT_Panel, CA_Create);
        ASSERT_EQ(S_OK, manager.Execute(create.get()));
        IDocumentPanel* found = nullptr;
        ASSERT_EQ(S_OK, manager.FindPanel(create->PanelID(), &found));
        auto* other = dynamic_cast<CQ7Panel*>(found);
        ASSERT_NE(nullptr, other);
        writeLogo(other, 5);
        const std::vector<std::uint8_t> own = ImageFileFixtures::ReadBytes(other->ResourceFolder() + "/logo.png");
        const std::int32_t otherPage = AddPageEntry(*other, "Main");
        auto page = std::make_unique<CQ7Page>(other);
        page->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        ASSERT_EQ(S_OK, other->AddPage(&page, otherPage));

        auto paste = MakeCommand(CT_Button, CA_Paste, other->GetPanelID(), otherPage);
        ASSERT_EQ(S_OK, manager.Execute(paste.get()));
        CQ7Page* target = nullptr;
        ASSERT_EQ(S_OK, other->GetPage(otherPage, &target));
        CQ7Button* pasted = nullptr;
        ASSERT_EQ(S_OK, target->GetButton(paste->ButtonID(), &pasted));
        CQ7State* pastedState = nullptr;
        ASSERT_EQ(S_OK, pasted->GetState(1, &pastedState));
        std::string mask;
        pastedState->GetMaskImageName(&mask);
        EXPECT_EQ(row.shown, mask);
        EXPECT_EQ(copied, ImageFileFixtures::ReadBytes(other->ResourceFolder() + "/" + row.shown));
        EXPECT_EQ(row.overwrite, ImageFileFixtures::ReadBytes(other->ResourceFolder() + "/logo.png") == copied);
        // Undo takes the button off and gives the project its own file back.
        auto undo = MakeCommand(CT_Panel, CA_Undo, other->GetPanelID());
        undo->SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(S_OK, manager.Execute(undo.get()));
        EXPECT_EQ(own, ImageFileFixtures::ReadBytes(other->ResourceFolder() + "/logo.png"));
    }
    manager.SetOverwriteImageNames(VARIANT_FALSE);
}
