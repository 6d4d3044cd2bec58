// The Edit and Page menu commands and the command-state rules, offscreen
// through the real frame, view controller and document manager: cut, copy,
// paste and delete of buttons and pages with undo, rename, and the states
// the menus show for each selection.
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "ui/common/preferences/CPreferences.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <deque>

namespace {

using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kCopy = 57634, kCut = 57635, kPaste = 57637, kDelete = 32836, kRename = 32827;
constexpr std::uint32_t kUndo = 57643, kRedo = 57644, kSelectionTool = 32829, kButtonDraw = 32830;
constexpr const char* kCutPage = "You are about to cut a page, are you sure?";
constexpr const char* kDeletePopups = "You are about to delete multiple popup pages, are you sure?";

// The scripted prompt, which also answers the name dialogs in turn.
class NamingPrompt : public AppTest::ScriptedPrompt {
public:
    bool AskEditName(const std::string& caption, const std::string& oldName, const std::string& proposal,
                     std::string* name) override
    {
        asked.push_back({caption, oldName, proposal});
        if (names.empty()) return false;
        *name = names.front();
        names.pop_front();
        return true;
    }
    struct Asked {
        std::string caption, oldName, proposal;
    };
    std::vector<Asked> asked;
    std::deque<std::string> names;
};

// The requests the frame hands on, as the observers get them.
class HintRecorder : public CViewControllerObserver {
public:
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t, std::int32_t) override
    {
        if (hint == VC_HINT_HIDE_POPUPS && targets != nullptr) hidden.push_back(*targets);
    }
    std::vector<std::vector<CTargID>> hidden;
};

class EditCommandsTest : public ::testing::Test {
protected:
    EditCommandsTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panel = vc->GetOpenPanelIDs().front();
        prompt.messages.clear();
    }
    ~EditCommandsTest() override { app->ExitInstance(); }

    std::int32_t Int(std::int32_t property, std::int32_t page = 0)
    {
        VARIANT v;
        if (dm->GetProperty(property, &v, panel, page, 0, 0, -1, 0) != S_OK) return -1;
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    std::int32_t Pages() { return Int(315); }
    std::int32_t Buttons(std::int32_t page) { return Int(542, page); }
    std::string PageName(std::int32_t page)
    {
        VARIANT v;
        dm->GetProperty(517, &v, panel, page, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    std::int32_t Create(std::int32_t type, std::int32_t holder, const VARIANT& property, const VARIANT& value)
    {
        CQ8Command c(CA_Create, type, property, value, panel, holder, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        return type == CT_Button ? c.ButtonID() : type == CT_Page ? c.PageID() : c.PopupPageID();
    }
    std::int32_t CreateButton(std::int32_t page) { return Create(CT_Button, page, VARIANT(), VARIANT()); }
    std::int32_t CreatePage(const std::string& name, std::int32_t type = CT_Page)
    {
        return Create(type, 0, VARIANT::I4(517), VARIANT::Bstr(name));
    }
    std::int32_t FirstPage() { return vc->GetIndicated(0).PageID(); }
    void SelectButtons(std::int32_t page, const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        vc->SetSingleSelection(CTargID(panel, page, buttons.front()));
        for (std::size_t i = 1; i < buttons.size(); ++i) vc->AppendSelection(CTargID(panel, page, buttons[i]));
    }
    void SelectPage(std::int32_t page)
    {
        vc->SetSelectionSource(0);
        vc->SetSingleSelection(CTargID(panel, page, 0));
    }
    bool Enabled(std::uint32_t id)
    {
        frame->UpdateCommandStates();
        return frame->Command(id)->isEnabled();
    }
    // The draw tool the Draw drop-down of the Selection/Drawing Tools toolbar shows.
    std::uint32_t DrawDropDownTool()
    {
        std::uint32_t shown = 0;
        for (QAction* a : frame->ToolBar("Selection/Drawing Tools")->actions()) {
            const std::uint32_t id = a->data().toUInt();
            if (id == kButtonDraw || id == 33063u || id == 33065u) {
                EXPECT_EQ(shown, 0u) << "one draw tool at a time";
                shown = id;
            }
        }
        return shown;
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    NamingPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panel = 0;
};

TEST_F(EditCommandsTest, ButtonsAreCopiedPastedCutAndDeletedEachAsOneUndoStep)
{
    const std::int32_t page = FirstPage();
    ASSERT_GT(page, 0);
    const std::int32_t a = CreateButton(page), b = CreateButton(page), c = CreateButton(page);
    ASSERT_EQ(Buttons(page), 3);
    SelectButtons(page, {a, b});
    for (std::uint32_t id : {kCopy, kCut, kDelete}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(kRename)) << "rename belongs to the project tree";

    EXPECT_TRUE(frame->RunCommand(kCopy));
    EXPECT_EQ(CRavlin5::GetClipboardPasteKind(), 4);
    EXPECT_EQ(Buttons(page), 3) << "copy changes nothing";
    ASSERT_TRUE(Enabled(kPaste));
    EXPECT_TRUE(frame->RunCommand(kPaste));
    EXPECT_EQ(Buttons(page), 5);
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
    // The undo item names the last command and undoes the whole paste.
    ASSERT_TRUE(Enabled(kUndo));
    EXPECT_NE(frame->Command(kUndo)->text(), QStringLiteral("&Undo"));
    EXPECT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Buttons(page), 3);
    EXPECT_TRUE(Enabled(kRedo));

    SelectButtons(page, {b, c});
    EXPECT_TRUE(frame->RunCommand(kCut));
    EXPECT_EQ(Buttons(page), 1);
    EXPECT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Buttons(page), 3);

    SelectButtons(page, {a, b, c});
    EXPECT_TRUE(frame->RunCommand(kDelete));
    EXPECT_EQ(Buttons(page), 0);
    EXPECT_TRUE(prompt.messages.empty()) << "buttons go without a question";
    EXPECT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Buttons(page), 3);
}

TEST_F(EditCommandsTest, PasteTypedRightAfterCopyInThePageWindowPastes)
{
    const std::int32_t page = FirstPage();
    const std::int32_t a = CreateButton(page);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CDesignViewWidget* view = nullptr;
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
        for (QWidget* child : w->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<CDesignViewWidget*>(child)) view = found;
    ASSERT_NE(view, nullptr);
    view->setFocus();
    SelectButtons(page, {a});
    QApplication::clipboard()->clear();
    frame->UpdateCommandStates();
    ASSERT_FALSE(frame->Command(kPaste)->isEnabled()) << "nothing copied yet";
    // Ctrl+C then Ctrl+V at once, quicker than the idle update of the
    // command states: the paste must not find itself still disabled.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Buttons(page), 2);
}

namespace {

// Counts the queued calls the main frame receives.
class QueuedCallCounter : public QObject {
public:
    int calls = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall) ++calls;
        return false;
    }
};

}  // namespace

TEST_F(EditCommandsTest, ABurstOfCommandsQueuesOneUpdateOfTheCommandStates)
{
    const std::int32_t page = FirstPage();
    SelectButtons(page, {CreateButton(page)});
    QCoreApplication::processEvents();
    QueuedCallCounter counter;
    frame->installEventFilter(&counter);
    const auto queuedAfter = [&](int commands) {
        for (int i = 0; i < commands; ++i) EXPECT_TRUE(frame->RunCommand(kCopy));
        counter.calls = 0;
        QCoreApplication::processEvents();
        return counter.calls;
    };
    // The first copy brings the clipboard's own queued notices too.
    queuedAfter(1);
    const int afterOne = queuedAfter(1);
    EXPECT_GE(afterOne, 1) << "a command is followed by an update";
    EXPECT_EQ(queuedAfter(20), afterOne) << "twenty commands in a row share it";
    frame->removeEventFilter(&counter);
    EXPECT_TRUE(frame->Command(kPaste)->isEnabled()) << "the update ran after the copies";
}

TEST_F(EditCommandsTest, PagesAskBeforeTheyAreCutOrDeletedAndTheLastPageStays)
{
    const std::int32_t first = FirstPage();
    SelectPage(first);
    EXPECT_TRUE(Enabled(kCopy)) << "the indicated page itself can be copied";
    EXPECT_FALSE(Enabled(kCut)) << "the only page";
    EXPECT_FALSE(Enabled(kDelete)) << "the only page";

    const std::int32_t second = CreatePage("Hall");
    ASSERT_EQ(Pages(), 2);
    SelectPage(second);
    EXPECT_TRUE(Enabled(kCut));
    EXPECT_TRUE(Enabled(kDelete));
    // Cancel builds nothing: no page goes and the undo item stays as it was.
    const QString undoText = (frame->UpdateCommandStates(), frame->Command(kUndo)->text());
    prompt.answers = {IDCANCEL};
    EXPECT_TRUE(frame->RunCommand(kCut));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, kCutPage);
    EXPECT_EQ(prompt.messages[0].style, static_cast<unsigned>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_EQ(Pages(), 2);
    EXPECT_EQ((frame->UpdateCommandStates(), frame->Command(kUndo)->text()), undoText);

    prompt.answers = {IDOK};
    EXPECT_TRUE(frame->RunCommand(kCut));
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(CRavlin5::GetClipboardPasteKind(), 2);
    EXPECT_TRUE(frame->RunCommand(kUndo));
    ASSERT_EQ(Pages(), 2);
    EXPECT_EQ(PageName(second), "Hall");

    SelectPage(second);
    prompt.answers = {IDOK};
    EXPECT_TRUE(frame->RunCommand(kDelete));
    EXPECT_EQ(Pages(), 1);
    EXPECT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Pages(), 2);
}

TEST_F(EditCommandsTest, ButtonsPasteIntoTheOnePopupPageIndicatedOnThePage)
{
    const std::int32_t page = FirstPage();
    const std::int32_t popup = CreatePage("Menu", CT_PopupPage);
    ASSERT_GE(popup, 502);
    const std::int32_t button = CreateButton(page);
    SelectButtons(page, {button});
    ASSERT_TRUE(frame->RunCommand(kCopy));
    ASSERT_EQ(CRavlin5::GetClipboardPasteKind(), 4);
    const std::int32_t before = Buttons(popup);
    // The popup page shown on the page, indicated there.
    CTargID shown(panel, 0, 0);
    shown.SetPageID(page, 3);
    shown.SetItemID(popup);
    (void)shown.SetLevel(5);
    vc->SetSelectionSource(0);
    vc->SetSingleSelection(shown);
    ASSERT_TRUE(Enabled(kPaste));
    EXPECT_TRUE(frame->RunCommand(kPaste));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    EXPECT_EQ(Buttons(popup), before + 1);
    EXPECT_EQ(Buttons(page), 1);
}

TEST_F(EditCommandsTest, APastedPageWhoseNameIsTakenGetsTheNameTheUserGives)
{
    // Copies are named by the user.
    app->GetPreferences()->SetDefaultNamesOnCopies(false);
    const std::int32_t first = FirstPage();
    SelectPage(first);
    const std::string original = PageName(first);
    ASSERT_TRUE(frame->RunCommand(kCopy));
    ASSERT_EQ(CRavlin5::GetClipboardPasteKind(), 2);
    ASSERT_TRUE(Enabled(kPaste));
    // Cancel in the name dialog leaves the project as it was.
    EXPECT_TRUE(frame->RunCommand(kPaste));
    ASSERT_EQ(Pages(), 1);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_FALSE(prompt.asked[0].proposal.empty()) << "the model proposes a name";
    // A taken name is reported and asked again; a free one is used.
    prompt.names = {original, "Lobby Copy"};
    EXPECT_TRUE(frame->RunCommand(kPaste));
    EXPECT_EQ(prompt.asked.size(), 3u);
    EXPECT_EQ(prompt.messages.size(), 1u);
    ASSERT_EQ(Pages(), 2);
    bool found = false;
    for (std::int32_t id = 1; id <= 500 && !found; ++id) found = id != first && PageName(id) == "Lobby Copy";
    EXPECT_TRUE(found);
    EXPECT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(Pages(), 1);
}

TEST_F(EditCommandsTest, RenameTakesANewNameAndIgnoresACaseOnlyChange)
{
    const std::int32_t page = FirstPage();
    const std::string name = PageName(page);
    ASSERT_FALSE(name.empty());
    vc->SetSingleSelection(CTargID(panel, page, 0));
    vc->SetSelectionSource(1);
    vc->SetNodeKind(3);
    ASSERT_TRUE(Enabled(kRename));

    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const QString undoText = (frame->UpdateCommandStates(), frame->Command(kUndo)->text());
    prompt.names = {upper};
    EXPECT_TRUE(frame->RunCommand(kRename));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].oldName, name);
    EXPECT_EQ(PageName(page), name) << "a change of letter case is no rename";
    EXPECT_EQ((frame->UpdateCommandStates(), frame->Command(kUndo)->text()), undoText) << "no command ran";

    prompt.names = {"Entrance"};
    EXPECT_TRUE(frame->RunCommand(kRename));
    EXPECT_EQ(PageName(page), "Entrance");
    EXPECT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(PageName(page), name);
}

TEST_F(EditCommandsTest, DeletingPopupPagesAsksOnceAndHidingDropsDuplicates)
{
    const std::int32_t page = FirstPage();
    const std::int32_t p1 = CreatePage("Menu", CT_PopupPage), p2 = CreatePage("Volume", CT_PopupPage);
    ASSERT_GE(p1, 502);
    ASSERT_GE(p2, 502);
    HintRecorder recorder;
    vc->Attach(&recorder);
    // Hide: tree-chosen popup pages, one of them twice, on the page being edited.
    vc->SetSingleSelection(CTargID(panel, page, 0));
    vc->SetSelectionSource(1);
    vc->AppendIndicated(CTargID(panel, p1, 0));
    vc->AppendIndicated(CTargID(panel, p1, 0));
    vc->AppendIndicated(CTargID(panel, p2, 0));
    EXPECT_TRUE(frame->RunCommand(33075));
    // Hide All: one target for everything on the page.
    vc->SetSelectionSource(0);
    EXPECT_TRUE(frame->RunCommand(33076));
    vc->Detach(&recorder);
    ASSERT_EQ(recorder.hidden.size(), 2u);
    ASSERT_EQ(recorder.hidden[0].size(), 2u);
    EXPECT_EQ(recorder.hidden[0][0].ItemID(), p1);
    EXPECT_EQ(recorder.hidden[0][1].ItemID(), p2);
    EXPECT_EQ(recorder.hidden[0][0].Level(), 5);
    ASSERT_EQ(recorder.hidden[1].size(), 1u);
    EXPECT_EQ(recorder.hidden[1][0].ItemID(), 0);

    // Two indicated popup pages: the plural question, one undo step.
    vc->SetSelectionSource(1);
    vc->SetSingleSelection(CTargID(panel, p1, 0));
    vc->AppendIndicated(CTargID(panel, p2, 0));
    prompt.answers = {IDOK};
    EXPECT_TRUE(frame->RunCommand(kDelete));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, kDeletePopups);
    std::int32_t type = 0;
    EXPECT_NE(dm->GetPopupType(panel, p1, &type), S_OK);
    EXPECT_NE(dm->GetPopupType(panel, p2, &type), S_OK);
    EXPECT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(dm->GetPopupType(panel, p1, &type), S_OK);
    EXPECT_EQ(dm->GetPopupType(panel, p2, &type), S_OK);
}

TEST_F(EditCommandsTest, ToolsAndEditCommandsFollowTheSelection)
{
    const std::int32_t first = FirstPage();
    // Nothing indicated: the edit commands are off and Undo has its own text.
    vc->ClearSelection();
    for (std::uint32_t id : {kCopy, kCut, kDelete, kPaste, kRename, kUndo, kSelectionTool, kButtonDraw})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(frame->Command(kUndo)->text(), QStringLiteral("&Undo"));
    // A page of the open project selected: the tools work and are checked by mode.
    SelectPage(first);
    EXPECT_TRUE(Enabled(kSelectionTool));
    EXPECT_TRUE(frame->Command(kSelectionTool)->isChecked());
    ASSERT_TRUE(Enabled(kButtonDraw));
    EXPECT_TRUE(frame->RunCommand(kButtonDraw));
    EXPECT_EQ(vc->GetEditMode(), 0);
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(kButtonDraw)->isChecked());
    EXPECT_FALSE(frame->Command(kSelectionTool)->isChecked());
    // The popup draw tool only draws on pages.
    ASSERT_TRUE(Enabled(33063));
    EXPECT_TRUE(frame->RunCommand(33063));
    EXPECT_EQ(vc->GetEditMode(), 1);
    EXPECT_EQ(DrawDropDownTool(), 33063u);
    const std::int32_t popup = CreatePage("Menu", CT_PopupPage);
    SelectPage(popup);
    EXPECT_FALSE(Enabled(33063));
    // On a popup page popup drawing becomes button drawing, which the Draw
    // drop-down then shows.
    EXPECT_EQ(vc->GetEditMode(), 0);
    EXPECT_EQ(DrawDropDownTool(), kButtonDraw);
    // A locked panel: nothing that edits it.
    SelectPage(first);
    CQ8Command lock(CA_SetValue, CT_Panel, VARIANT::I4(0x148), VARIANT::Bool(true), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0);
    ASSERT_EQ(vc->ProcessCommand(&lock, CViewController::kModeNormal), S_OK);
    VARIANT_BOOL locked = VARIANT_FALSE;
    ASSERT_EQ(dm->GetLockEdits(panel, &locked), S_OK);
    ASSERT_NE(locked, VARIANT_FALSE);
    for (std::uint32_t id : {kCut, kDelete, kButtonDraw, 32823u}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kCopy));
}

}  // namespace

namespace {

TEST_F(EditCommandsTest, PastedButtonsKeepTheirPlaceBecomeTheSelectionAndNameTheirUndoStep)
{
    const std::int32_t page = FirstPage();
    const std::int32_t a = CreateButton(page), b = CreateButton(page);
    const auto place = [&](std::int32_t button) {
        VARIANT left, top;
        dm->GetProperty(778, &left, panel, page, button, 0, -1, 0);
        dm->GetProperty(779, &top, panel, page, button, 0, -1, 0);
        return std::make_pair(left.iVal(), top.iVal());
    };
    struct Row {
        std::vector<std::int32_t> copied;
        const char* undoName;
    };
    for (const Row& row : {Row{{a}, "Button Paste"}, Row{{a, b}, "Multi-Button Paste"}}) {
        SCOPED_TRACE(row.undoName);
        SelectButtons(page, row.copied);
        ASSERT_TRUE(frame->RunCommand(kCopy));
        const std::int32_t before = Buttons(page);
        ASSERT_TRUE(frame->RunCommand(kPaste));
        ASSERT_EQ(Buttons(page), before + static_cast<std::int32_t>(row.copied.size()));
        // The pasted buttons are the selection, each where its original is.
        const std::vector<CTargID> selection = vc->GetSelection();
        ASSERT_EQ(selection.size(), row.copied.size());
        for (std::size_t i = 0; i < selection.size(); ++i) {
            EXPECT_EQ(selection[i].PanelID(), panel);
            EXPECT_EQ(selection[i].PageID(), page);
            EXPECT_NE(selection[i].ButtonID(), row.copied[i]);
            EXPECT_EQ(place(selection[i].ButtonID()), place(row.copied[i]));
        }
        // The undo list names the paste, and so does the redo list after it.
        std::vector<std::string> names;
        dm->GetUndoDescriptions(panel, &names, 25);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), row.undoName);
        EXPECT_TRUE(frame->RunCommand(kUndo));
        names.clear();
        dm->GetRedoDescriptions(panel, &names, 25);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), row.undoName);
        EXPECT_EQ(Buttons(page), before);
    }
}

TEST_F(EditCommandsTest, NoUndoStepOfTheEditCommandsIsNamelessOnTheList)
{
    const std::int32_t page = FirstPage();
    const std::int32_t a = CreateButton(page);
    CreatePage("Hall");
    SelectButtons(page, {a});
    for (std::uint32_t id : {kCopy, kPaste, kPaste, kCut, kPaste, kDelete}) {
        SelectButtons(page, {a});
        frame->RunCommand(id);
    }
    SelectPage(page);
    frame->RunCommand(kCopy);
    frame->RunCommand(kPaste);
    std::vector<std::string> names;
    dm->GetUndoDescriptions(panel, &names, 25);
    ASSERT_GE(names.size(), 5u);
    for (const std::string& name : names) EXPECT_FALSE(name.empty()) << ::testing::PrintToString(names);
    for (std::size_t i = 0; i < names.size(); ++i) frame->RunCommand(kUndo);
    names.clear();
    dm->GetRedoDescriptions(panel, &names, 25);
    ASSERT_GE(names.size(), 5u);
    for (const std::string& name : names) EXPECT_FALSE(name.empty()) << ::testing::PrintToString(names);
}

}  // namespace
