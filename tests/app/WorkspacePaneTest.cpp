// The "Workspace" pane offscreen in the real main window: the Pages tree of
// a new project, pages opened by double click, renames by a slow second
// click, popup pages regrouped by a drop, foreign or damaged drops refused,
// the Function Maps tree following code edits, its renames, Delete and code
// drops, and closing a project while a label is edited.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CCommandBuilder.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/CContextHelp.h"
#include "ui/dialogs/CPanelPropertySheet.h"
#include "ui/navigator/tree/CChannelMapTree.h"
#include "ui/navigator/tree/CPageTreeCtrl.h"
#include "ui/navigator/tree/CWorkspaceBar.h"
#include "ui/navigator/workspace/CNavController.h"
#include "ui/navigator/workspace/CWIFunctionMap.h"
#include "ui/navigator/workspace/CWIPanel.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDVDropTarget.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CQtClipboard.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/CViewControllerObserver.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QDockWidget>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// The requests the trees send, by code.
class RequestRecorder : public CViewControllerObserver {
public:
    // The observer is handed to the base class with its controller, so a recorder sees nothing
    // sent before it was built. A test creates it after its setup commands and just before the
    // action under test.
    explicit RequestRecorder(CViewController* vc) : CViewControllerObserver(vc) {}
    // Records each hint code in the order sent. For a property selection it also keeps the extra
    // tag of the first target, which carries the property id; a later request of that kind
    // overwrites an earlier one.
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t, std::int32_t) override
    {
        hints.push_back(hint);
        // The null check has to come before empty(), as the targets arrive through a pointer that
        // may be null. A hint without targets is still listed, but leaves selectedProperty as it
        // was.
        if (hint == VC_HINT_SELECT_PROPERTY && targets != nullptr && !targets->empty())
            selectedProperty = targets->front().ExtraTag();
    }
    std::vector<std::int32_t> hints;
    std::int32_t selectedProperty = 0;
};

// Starts the program with its own settings folder, creates the project "Lobby" and keeps its panel
// id and first page. The tests change the project through commands, then compare the trees with
// what the document manager holds, so an error in either side shows up.
class WorkspacePaneTest : public ::testing::Test {
protected:
    // The store's path comes from the folder, so the folder must be built first. Members are built
    // in the order of their declaration, which is why folder stands above store.
    WorkspacePaneTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // The scripted prompt is put in place before InitInstance, so that it is already there for
        // startup as well as for the new project.
        app->SetUiPrompt(&prompt);
        // A constructor cannot use the ASSERT macros, because they return from the function. A
        // failed start is therefore recorded and the constructor goes on.
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        bar = frame->WorkspaceBar();
        // The job name must be set before OnFileNew asks for it. The first test looks for it again
        // at the start of the project's label.
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        // front() needs an open project, so both ids are read after OnFileNew. The page indicated
        // at that moment is the new project's first page.
        panelId = vc->GetOpenPanelIDs().front();
        firstPage = vc->GetIndicated(0).PageID();
        // Without a workspace bar both tree pointers stay null instead of the constructor
        // crashing. The first test asserts the bar itself.
        pages = bar != nullptr ? bar->PageTree() : nullptr;
        maps = bar != nullptr ? bar->MapTree() : nullptr;
    }
    // The program is shut down here, while the prompt and the settings store it was given still
    // exist, since members are destroyed after this body.
    ~WorkspacePaneTest() override { app->ExitInstance(); }

    // The command is destroyed on return, so this suits commands whose outcome is just the result
    // code. AddPage and AddButton keep their own command because they read the new id from it
    // afterwards.
    HRESULT Run(std::unique_ptr<CQ8Command> c) { return vc->ProcessCommand(c.get(), CViewController::kModeNormal); }
    // Creates a page or popup page and returns its id. An ordinary page gets its name with the
    // creation and is one undo step; a popup page needs a second command for its name and is two,
    // which tests that count their Undo calls must allow for.
    std::int32_t AddPage(const std::string& name, std::int32_t type = CT_Page)
    {
        auto c = CCommandBuilder(CA_Create, type).Property(kPropPageName).Value(VARIANT::Bstr(name)).Panel(panelId).Make();
        EXPECT_EQ(vc->ProcessCommand(c.get(), CViewController::kModeNormal), S_OK);
        // Processing fills the new id into the command, in a different field for each kind.
        // Reading the wrong one would give an id that is not the new page's.
        const std::int32_t id = type == CT_Page ? c->PageID() : c->PopupPageID();
        // A new popup page takes the default name: it is renamed after.
        if (type != CT_Page)
            EXPECT_EQ(Run(CCommandBuilder(CA_SetValue, type).Property(kPropPageName).Value(VARIANT::Bstr(name)).Panel(panelId).Page(id).Make()), S_OK);
        return id;
    }
    // The holder is the id of the page that gets the button. The button's id is known after the
    // command has run, as the command carries it back.
    std::int32_t AddButton(std::int32_t holder)
    {
        auto c = CCommandBuilder(CA_Create, CT_Button).Panel(panelId).Page(holder).Make();
        EXPECT_EQ(vc->ProcessCommand(c.get(), CViewController::kModeNormal), S_OK);
        return c->ButtonID();
    }
    // Sets an integer property, such as a port or a code. The result is returned rather than
    // checked, so that callers can stop their test with ASSERT_EQ.
    HRESULT SetButton(std::int32_t holder, std::int32_t button, std::int32_t property, std::int32_t value)
    {
        return Run(CCommandBuilder(CA_SetValue, CT_Button)
                       .Property(property)
                       .Value(VARIANT::I4(value))
                       .Panel(panelId)
                       .Page(holder)
                       .Button(button)
                       .Make());
    }
    // Puts a popup page into a group. The popup's id goes into the command's page field; the type
    // CT_PopupPage tells it from an ordinary page.
    HRESULT SetGroup(std::int32_t popup, const std::string& group)
    {
        return Run(CCommandBuilder(CA_SetValue, CT_PopupPage)
                       .Property(kPropPageGroup)
                       .Value(VARIANT::Bstr(group))
                       .Panel(panelId)
                       .Page(popup)
                       .Make());
    }
    std::string Text(const QModelIndex& i) const { return i.data().toString().toStdString(); }
    // The child of an entry with the text (invalid when none).
    static QModelIndex Child(const QModelIndex& parent, const std::string& text)
    {
        // An invalid index has no model, so the loop does not run and the result is invalid too.
        // That lets calls be nested: Child(Child(root, "Pages"), "x") is simply invalid when the
        // folder is missing.
        const QAbstractItemModel* m = parent.model();
        for (int r = 0; m != nullptr && r < m->rowCount(parent); ++r)
            if (m->index(r, 0, parent).data().toString().toStdString() == text) return m->index(r, 0, parent);
        return {};
    }
    // Gives the texts of the direct children in row order, so comparing the vector checks the
    // sorting as well. A missing parent and an empty folder both give an empty vector.
    static std::vector<std::string> Children(const QModelIndex& parent)
    {
        std::vector<std::string> out;
        const QAbstractItemModel* m = parent.model();
        for (int r = 0; m != nullptr && r < m->rowCount(parent); ++r)
            out.push_back(m->index(r, 0, parent).data().toString().toStdString());
        return out;
    }
    // The project is the top row of the tree. The index is fetched anew on each call, so it is not
    // held across changes to the model.
    QModelIndex PagesRoot() const { return pages->Model()->index(0, 0); }
    QModelIndex MapsRoot() const { return maps->Model()->index(0, 0); }
    // The entry is scrolled into view first, because visualRect is in viewport coordinates and a
    // click outside the viewport would miss it. The event goes to the viewport, which is the
    // widget that takes an item view's mouse input.
    void Click(QAbstractItemView* view, const QModelIndex& i, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        view->scrollTo(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(i).center());
    }
    // Reads the name from the document manager and not from the tree, so a test can tell a changed
    // label from a changed page. A value that is no string gives an empty name.
    std::string PageName(std::int32_t pageId) const
    {
        VARIANT v;
        dm->GetProperty(kPropPageName, &v, panelId, pageId, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // An empty string stands for a popup page in no group, and also for a property that did not
    // come back as a string.
    std::string Group(std::int32_t popupId) const
    {
        VARIANT v;
        dm->GetProperty(kPropPageGroup, &v, panelId, popupId, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // ASSERT_TRUE returns from this helper alone: a failed undo marks the test as failed, but the
    // test itself runs on.
    void Undo() { ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO)); }

    // The order of these members matters. The store is built from the folder, and the program,
    // declared after the store and the prompt, is destroyed before them.
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    CWorkspaceBar* bar = nullptr;
    CPageTreeCtrl* pages = nullptr;
    CChannelMapTree* maps = nullptr;
    std::int32_t panelId = 0, firstPage = 0;
};

TEST_F(WorkspacePaneTest, ThePaneShowsTheTwoTreesOfTheNewProject)
{
    // The rest of the test goes through this pointer, so a missing bar has to stop it here.
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(app->GetNavController(), nullptr);
    EXPECT_EQ(frame->Pane(ID_VIEW_WORKSPACE)->widget(), bar);
    ASSERT_EQ(bar->Tabs()->count(), 2);
    EXPECT_EQ(bar->Tabs()->tabText(0).toStdString(), "Pages");
    EXPECT_EQ(bar->Tabs()->tabText(1).toStdString(), "Function Maps");
    const auto* help = bar->findChild<CContextHelp*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->HelpId(), CWorkspaceBar::kHelpId);
    ASSERT_EQ(pages->Model()->rowCount(), 1);
    // rfind with position 0 matches at the very start or not at all, so this is a prefix test: the
    // label must begin with "Lobby [", and what follows is left open.
    EXPECT_EQ(Text(PagesRoot()).rfind("Lobby [", 0), 0u) << Text(PagesRoot());
    const std::vector<std::string> folders = Children(PagesRoot());
    // At least three folders must exist before back() is used below. The test fixes the last
    // folder, but for the two page folders it asks just that they are present.
    ASSERT_GE(folders.size(), 3u);
    EXPECT_NE(std::find(folders.begin(), folders.end(), "Pages"), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), "Popup Pages"), folders.end());
    EXPECT_EQ(folders.back(), "Application Windows");
    // A new project has exactly one page. Its name is read from the model, so the test does not
    // depend on the default name.
    EXPECT_EQ(Children(Child(PagesRoot(), "Pages")), (std::vector<std::string>{PageName(firstPage)}));
    EXPECT_EQ(Children(MapsRoot()), (std::vector<std::string>{"Channel Codes", "Address Codes", "Level Codes",
                                                              "String Outputs", "Command Outputs"}));
    // View > Workspace hides and shows the pane.
    QDockWidget* pane = frame->Pane(ID_VIEW_WORKSPACE);
    // A pane inside a hidden window counts as not visible, so the frame must be shown before the
    // visibility is compared.
    frame->show();
    const bool before = pane->isVisible();
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_WORKSPACE));
    // The test compares with the state found before, not with a fixed value, so it holds whether
    // the pane starts shown or hidden. The second run of the command must bring that state back.
    EXPECT_NE(pane->isVisible(), before);
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_WORKSPACE));
    EXPECT_EQ(pane->isVisible(), before);
}

TEST_F(WorkspacePaneTest, PagesStayInOrderThroughAddsRenamesDeletesAndUndo)
{
    // This index is held through all the changes below. It relies on the folder keeping its own
    // row while its children come, go and are sorted.
    const QModelIndex folderIndex = Child(PagesRoot(), "Pages");
    const std::string first = PageName(firstPage);
    const std::int32_t zeta = AddPage("zeta");
    AddPage("Alpha");
    // The first page's name is not known here, so its place cannot be written down. The three
    // names are sorted with case ignored, and the tree must show the same order.
    std::vector<std::string> expected{"Alpha", first, "zeta"};
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(Children(folderIndex), expected);
    ASSERT_EQ(Run(CCommandBuilder(CA_SetValue, CT_Page).Property(kPropPageName).Value(VARIANT::Bstr("Beta")).Panel(panelId).Page(zeta).Make()), S_OK);
    // Child gives an invalid index for a missing text, so comparing with QModelIndex() tests
    // presence. Both names are checked, since a rename must not leave the old entry beside the new
    // one.
    EXPECT_NE(Child(folderIndex, "Beta"), QModelIndex());
    EXPECT_EQ(Child(folderIndex, "zeta"), QModelIndex());
    Undo();
    EXPECT_NE(Child(folderIndex, "zeta"), QModelIndex());
    // The page still has its id after the rename was undone, so the same id can be deleted.
    // Undoing the deletion must bring the entry back under its name.
    ASSERT_EQ(Run(CCommandBuilder(CA_Destroy, CT_Page).Panel(panelId).Page(zeta).Make()), S_OK);
    EXPECT_EQ(Child(folderIndex, "zeta"), QModelIndex());
    Undo();
    EXPECT_NE(Child(folderIndex, "zeta"), QModelIndex());

    // Popup pages: a group folder comes with its first page and goes with its last.
    const QModelIndex popups = Child(PagesRoot(), "Popup Pages");
    const std::int32_t menu = AddPage("Menu", CT_PopupPage);
    // A popup page without a group stands directly in the folder; once it has one, it moves into a
    // folder named after the group.
    EXPECT_EQ(Children(popups), (std::vector<std::string>{"Menu"}));
    ASSERT_EQ(SetGroup(menu, "Dialogs"), S_OK);
    EXPECT_EQ(Children(popups), (std::vector<std::string>{"Dialogs"}));
    EXPECT_EQ(Children(Child(popups, "Dialogs")), (std::vector<std::string>{"Menu"}));
    // A group differing only in case is another group.
    const std::int32_t other = AddPage("Other", CT_PopupPage);
    ASSERT_EQ(SetGroup(other, "dialogs"), S_OK);
    // "Dialogs" with Menu and "dialogs" with Other make two entries. Were case ignored, there
    // would be one.
    EXPECT_EQ(Children(popups).size(), 2u);
    // Back over the group, the name and the creation of "Other".
    for (int i = 0; i < 3; ++i) Undo();
    EXPECT_EQ(Children(popups), (std::vector<std::string>{"Dialogs"}));
    // This fourth undo takes back Menu's own group. "Dialogs" loses its last page and disappears,
    // and Menu stands directly in the folder again.
    Undo();
    EXPECT_EQ(Children(popups), (std::vector<std::string>{"Menu"}));
}

// The project and its active page are marked (bold, the overlay) and the
// page's mark moves with the active page: the entry left is unmarked, the
// entry activated is marked, each in one change of its font and overlay
// together, and the project's entry, marked before and after, is left as it is.
TEST_F(WorkspacePaneTest, TheActivePageMarkMovesInOneChangeOfEachEntry)
{
    const auto bold = [](const QModelIndex& i) { return i.data(Qt::FontRole).value<QFont>().bold(); };
    const auto overlay = [](const QModelIndex& i) { return i.data(CPageTreeCtrl::kOverlayRole).toInt(); };
    const QModelIndex folderIndex = Child(PagesRoot(), "Pages");
    const std::string firstName = PageName(firstPage);
    EXPECT_TRUE(bold(PagesRoot()));
    EXPECT_EQ(overlay(PagesRoot()), 1);
    const std::int32_t second = AddPage("Second");
    // Showing the page's frame makes it the active page. The events are processed before the marks
    // are read, so that work left to the event loop is done by then.
    frame->ShowPageFrame(CTargID(panelId, second, 0));
    QApplication::processEvents();
    const QModelIndex secondEntry = Child(folderIndex, "Second");
    EXPECT_TRUE(bold(secondEntry));
    EXPECT_EQ(overlay(secondEntry), 1);

    // Changes by the text of the entry, with one inner list of roles for each signal. Two separate
    // signals for font and overlay would give two lists and fail the comparison with a single one.
    std::map<std::string, std::vector<QList<int>>> changes;
    // The watch starts after "Second" has been activated, so it records just the switch back to
    // the first page.
    const QMetaObject::Connection watch = QObject::connect(
        pages->Model(), &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& at, const QModelIndex&, const QList<int>& roles) {
            // The order in which the roles are reported does not matter to the test, so they are
            // sorted before they are stored.
            QList<int> sorted = roles;
            std::sort(sorted.begin(), sorted.end());
            changes[at.data().toString().toStdString()].push_back(sorted);
        });
    frame->ShowPageFrame(CTargID(panelId, firstPage, 0));
    QApplication::processEvents();
    // The slot writes to the local map, so it is disconnected as soon as the switch is over. Later
    // signals neither alter the record nor reach the map after the test has returned.
    QObject::disconnect(watch);
    const QModelIndex firstEntry = Child(folderIndex, firstName);
    EXPECT_TRUE(bold(firstEntry));
    EXPECT_EQ(overlay(firstEntry), 1);
    EXPECT_FALSE(bold(secondEntry));
    EXPECT_EQ(overlay(secondEntry), 0);
    EXPECT_TRUE(bold(PagesRoot()));
    EXPECT_EQ(overlay(PagesRoot()), 1);
    // The roles must be listed here in ascending order, as the recorded lists are sorted.
    const QList<int> both{Qt::FontRole, CPageTreeCtrl::kOverlayRole};
    EXPECT_EQ(changes["Second"], (std::vector<QList<int>>{both}));
    EXPECT_EQ(changes[firstName], (std::vector<QList<int>>{both}));
    // Looking up a text that was not recorded creates an empty list, so an entry without any
    // change passes. A project entry unmarked and marked again would show up here, though its
    // final state is the same.
    EXPECT_TRUE(changes[Text(PagesRoot())].empty());
}

// Only the project and its active page are marked, whatever adds, renames
// (which re-sort the folder) and deletes come between the activations.
TEST_F(WorkspacePaneTest, OnlyTheActivePageStaysMarkedThroughAddsRenamesAndDeletes)
{
    // The texts of every entry in the tree that is bold or carries the active overlay.
    const std::function<void(const QModelIndex&, std::set<std::string>&)> collect =
        [&](const QModelIndex& parent, std::set<std::string>& out) {
            // Goes down through all levels, calling itself for each entry. The lambda is held in a
            // std::function with a declared type because it has to name itself.
            const QAbstractItemModel* m = pages->Model();
            for (int r = 0; r < m->rowCount(parent); ++r) {
                const QModelIndex i = m->index(r, 0, parent);
                // Either mark is enough to be collected. An entry that lost its bold font but kept
                // the overlay, or the other way round, therefore still appears as wrongly marked.
                if (i.data(Qt::FontRole).value<QFont>().bold() || i.data(CPageTreeCtrl::kOverlayRole).toInt() == 1)
                    out.insert(Text(i));
                collect(i, out);
            }
        };
    // Starts at the invalid index, which is the level above the project, so the project's own
    // entry is included. The result is a set, so the order of the entries in the tree plays no
    // part.
    const auto marked = [&] {
        std::set<std::string> out;
        collect(QModelIndex(), out);
        return out;
    };
    // Activates a page and returns the set that must then be marked: the project's label and the
    // page's present name. The name is read at each call, so it is right after renames too.
    const auto activate = [&](std::int32_t page) {
        frame->ShowPageFrame(CTargID(panelId, page, 0));
        QApplication::processEvents();
        return std::set<std::string>{Text(PagesRoot()), PageName(page)};
    };
    const auto rename = [&](std::int32_t page, const std::string& name) {
        return Run(CCommandBuilder(CA_SetValue, CT_Page).Property(kPropPageName).Value(VARIANT::Bstr(name)).Panel(panelId).Page(page).Make());
    };
    const std::int32_t second = AddPage("Second");
    const std::int32_t alpha = AddPage("Alpha");
    const std::int32_t third = AddPage("Third");
    // The pages are visited out of their sorted order, with "Second" both first and last, so that
    // the mark moves up and down and returns to an entry that has lost it before.
    for (const std::int32_t page : {second, alpha, firstPage, third, second}) {
        const std::set<std::string> expected = activate(page);
        EXPECT_EQ(marked(), expected) << PageName(page);
    }
    // The active page renamed to the folder's top, then a page below it.
    std::set<std::string> expected = activate(third);
    EXPECT_EQ(marked(), expected);
    // "Aaron" sorts before "Alpha", so the active entry moves up past others. The expected set is
    // written out because no activation follows: the mark has to travel with the entry, not stay
    // at its old row.
    ASSERT_EQ(rename(third, "Aaron"), S_OK);
    expected = {Text(PagesRoot()), "Aaron"};
    EXPECT_EQ(marked(), expected);
    // Now the mark must be taken from "Aaron" at its new row. Code that remembered the old row
    // would unmark another entry and leave two pages marked.
    expected = activate(second);
    EXPECT_EQ(marked(), expected);
    // Here a page that is not active changes its place: "Alpha" becomes "Zulu" and moves from
    // above the active "Second" to below it. It is then activated at its new place.
    ASSERT_EQ(rename(alpha, "Zulu"), S_OK);
    expected = activate(alpha);
    EXPECT_EQ(marked(), expected);
    expected = activate(firstPage);
    EXPECT_EQ(marked(), expected);
    // A page deleted above the active one, then the others in turn.
    ASSERT_EQ(rename(third, "Third"), S_OK);
    expected = activate(third);
    EXPECT_EQ(marked(), expected);
    // The deleted page is not the active one, so "Third" must keep its mark without a new
    // activation. The remaining three pages are then activated in turn, to show that no mark was
    // left behind by the deletion.
    ASSERT_EQ(Run(CCommandBuilder(CA_Destroy, CT_Page).Panel(panelId).Page(firstPage).Make()), S_OK);
    expected = {Text(PagesRoot()), "Third"};
    EXPECT_EQ(marked(), expected);
    for (const std::int32_t page : {alpha, second, third}) {
        expected = activate(page);
        EXPECT_EQ(marked(), expected) << PageName(page);
    }
}

TEST_F(WorkspacePaneTest, DoubleClickOnAPageOpensItsDesignWindow)
{
    const std::int32_t second = AddPage("Second");
    // The new project already has a window, so the test counts from the number found here. The
    // double click must add exactly one.
    const int windows = frame->MdiArea()->subWindowList().size();
    const QModelIndex entry = Child(Child(PagesRoot(), "Pages"), "Second");
    ASSERT_TRUE(entry.isValid());
    frame->show();
    pages->scrollTo(entry);
    QTest::mouseDClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier, pages->visualRect(entry).center());
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windows + 1);
    // Either sign is accepted: the page is listed as open, or it is the indicated one.
    EXPECT_TRUE(vc->IsPageOpen(CTargID(panelId, second, 0)) || vc->GetIndicated(0).PageID() == second);
    EXPECT_TRUE(prompt.messages.empty());
    // Enter on an entry opens it as well (an open page is activated).
    pages->setFocus();
    pages->setCurrentIndex(entry);
    QTest::keyClick(pages, Qt::Key_Return);
    // The count is still one above the start: Enter on a page that has its window must not create
    // a second one.
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windows + 1);
}

TEST_F(WorkspacePaneTest, ASlowSecondClickEditsTheLabelAndRenamesThePage)
{
    frame->show();
    frame->activateWindow();
    // Key presses and the editor depend on focus, which a widget has only in an active window. The
    // test stops here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    pages->setFocus();
    const std::int32_t page = AddPage("Porch");
    const QModelIndex entry = Child(Child(PagesRoot(), "Pages"), "Porch");
    // The first click just makes the entry current. The second, on the entry that is already
    // current, arms the edit, but does not open it yet.
    Click(pages, entry);
    EXPECT_FALSE(pages->IsEditArmed());
    Click(pages, entry);
    EXPECT_TRUE(pages->IsEditArmed());
    // The edit opens after the double click interval, since until then the second click could
    // still belong to a double click. The extra 100 ms let the timer run out, and qWait keeps the
    // event loop turning meanwhile.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // The label's editor is a line edit created as a descendant of the tree, so finding one shows
    // that the edit has started.
    auto* editor = pages->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(pages->IsEditingLabel());
    EXPECT_EQ(editor->text().toStdString(), "Porch");
    editor->setText(QStringLiteral("Terrace"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(10);
    EXPECT_EQ(PageName(page), "Terrace");
    EXPECT_TRUE(Child(Child(PagesRoot(), "Pages"), "Terrace").isValid());
    Undo();
    // Checks the name in the model, not the label: the rename went in as a command that a single
    // undo takes back.
    EXPECT_EQ(PageName(page), "Porch");

    // Texts that are no name leave the model and the label alone.
    for (const std::string bad : {std::string(), std::string("a\tb")}) {
        const QModelIndex again = Child(Child(PagesRoot(), "Pages"), "Porch");
        pages->setCurrentIndex(again);
        // Opens the editor directly, without the two clicks and the wait, since this part is about
        // the text and not about how the edit starts.
        pages->edit(again);
        auto* line = pages->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->setText(QString::fromStdString(bad));
        QTest::keyClick(line, Qt::Key_Return);
        // Qt deletes a closed editor later, from the event loop. The wait lets that happen, so
        // that the next pass finds its own new line edit and not the old one.
        QTest::qWait(10);
        EXPECT_EQ(PageName(page), "Porch");
    }
}

TEST_F(WorkspacePaneTest, DroppedPopupPagesJoinTheGroupInOneStepAndForeignDropsAreRefused)
{
    // A and B start without a group. C is put into "Target", because a group folder exists only
    // while it holds a page and the test needs one to drop on.
    const std::int32_t a = AddPage("A", CT_PopupPage), b = AddPage("B", CT_PopupPage), c = AddPage("C", CT_PopupPage);
    ASSERT_EQ(SetGroup(c, "Target"), S_OK);
    const QModelIndex popups = Child(PagesRoot(), "Popup Pages");
    const QModelIndex target = Child(popups, "Target");
    ASSERT_TRUE(target.isValid());
    // The drag block of two popup pages, as the tree makes it.
    CDragItemInfo info;
    info.kind = CDragItemInfo::kKindProjectTree;
    // Each target names a popup page by panel, level and id. The extra tag names the property that
    // the drop is to change, here the page's group.
    for (std::int32_t id : {a, b}) {
        CTargID t;
        t.SetPanelID(panelId);
        t.SetLevel(CTargID::kLevelPopupPage);
        t.SetPageID(id, CTargID::kKindPopupPage);
        t.SetExtraTag(kPropPageGroup);
        info.targets.push_back(t);
    }
    std::size_t length = 0;
    auto packed = info.Pack(&length);
    // The length is passed along because the packed block is binary and may hold zero bytes.
    // QByteArray copies the bytes, so the block does not depend on the packed buffer.
    const QByteArray block(reinterpret_cast<const char*>(packed.get()), static_cast<qsizetype>(length));
    // The tree's own drag of one entry carries the same record under format 10.
    pages->setCurrentIndex(Child(popups, "A"));
    std::uint32_t format = 0;
    const QByteArray own = pages->DragBlock(&format);
    EXPECT_EQ(format, CPageTreeCtrl::kPopupPageFormat);
    // One entry gives one header and one record, with nothing after it.
    EXPECT_EQ(own.size(), static_cast<qsizetype>(CDragItemInfo::kHeaderBytes + CDragItemInfo::kRecordBytes));

    // Damaged blocks, ids of no popup page and another project change nothing.
    CDragItemInfo wrong = info;
    // The copy is changed, so the good block stays usable. One target names a page id the project
    // lacks, the other a panel that is not this one; the block itself remains well formed.
    wrong.targets.front().SetPageID(999, CTargID::kKindPopupPage);
    wrong.targets.back().SetPanelID(panelId + 7);
    std::size_t wrongLength = 0;
    auto wrongPacked = wrong.Pack(&wrongLength);
    // Three kinds of bad data: bytes that are no block, a good block cut short by three bytes, and
    // a whole block with wrong ids. Both groups are checked after each one, so a drop applied in
    // part would be noticed too.
    for (const QByteArray& bad : {QByteArray("garbage"), block.left(block.size() - 3),
                                  QByteArray(reinterpret_cast<const char*>(wrongPacked.get()),
                                             static_cast<qsizetype>(wrongLength))}) {
        EXPECT_FALSE(pages->DropPopupPages(bad, target));
        EXPECT_EQ(Group(a), "");
        EXPECT_EQ(Group(b), "");
    }
    // A drop whose source is not this program is ignored.
    auto* mime = new QMimeData;
    mime->setData(CProjectTreeCtrl::MimeTypeOfFormat(10), block);
    // The block and the target are the good ones used again below. What makes the difference is
    // that an event built by hand has no source widget, as with a drag from another program.
    QDropEvent drop(QPointF(pages->visualRect(target).center()), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pages->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(Group(a), "");
    // The drop event does not own its data, so the test deletes it once the event has been
    // handled.
    delete mime;

    EXPECT_TRUE(pages->DropPopupPages(block, target));
    EXPECT_EQ(Group(a), "Target");
    EXPECT_EQ(Group(b), "Target");
    // The dropped pages are sorted in among those already there: A and B come before C.
    EXPECT_EQ(Children(Child(popups, "Target")), (std::vector<std::string>{"A", "B", "C"}));
    // One undo clears both groups, which shows that the two changes were made as a single step.
    Undo();
    EXPECT_EQ(Group(a), "");
    EXPECT_EQ(Group(b), "");
    // Dropping on a page of the project clears the group.
    ASSERT_EQ(SetGroup(a, "Target"), S_OK);
    // The block names A and B, while just A is in the group at this point. B has nothing to clear,
    // and the drop still succeeds.
    EXPECT_TRUE(pages->DropPopupPages(block, Child(Child(PagesRoot(), "Pages"), PageName(firstPage))));
    EXPECT_EQ(Group(a), "");
}

// The data of a drag as the design view reads it, from the tree's drag.
class TreeDragData : public IDragData {
public:
    // Takes the block by value and moves it in, so the data lives as long as this object, whatever
    // becomes of the tree's own copy.
    TreeDragData(std::uint32_t format, QByteArray block) : m_format(format), m_block(std::move(block)) {}
    bool HasFormat(std::uint32_t format) const override { return format == m_format; }
    // The length is given to assign because the block may contain zero bytes, where a plain C
    // string would end. For another format the caller's string is left untouched.
    bool GetBlock(std::uint32_t format, std::string* block) const override
    {
        if (format != m_format) return false;
        block->assign(m_block.constData(), static_cast<std::size_t>(m_block.size()));
        return true;
    }

private:
    std::uint32_t m_format;
    QByteArray m_block;
};

TEST_F(WorkspacePaneTest, APopupPageDraggedFromTheTreeIsTakenByTheDesignView)
{
    const std::int32_t popup = AddPage("Keypad", CT_PopupPage);
    // The new project has opened its first page in a window, and that window is the active one.
    // The cast gives null for any other kind of sub window, and the test then stops.
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    CDesignView* view = child->GetDesignView();
    const QModelIndex entry = Child(Child(PagesRoot(), "Popup Pages"), "Keypad");
    ASSERT_TRUE(entry.isValid());
    pages->setCurrentIndex(entry);
    std::uint32_t format = 0;
    const QByteArray block = pages->DragBlock(&format);
    // The tree and the design view each declare the format on their own. If the two numbers
    // drifted apart, the view would no longer recognise the tree's drags.
    ASSERT_EQ(format, CDVDropTarget::kPopupPageFormat);
    // The tree's private type is the one the design view's widget reads.
    EXPECT_EQ(CProjectTreeCtrl::MimeTypeOfFormat(format).toStdString(), CQtClipboard::MimeTypeOf(format));
    const TreeDragData data(format, block);
    CDVDropTarget& target = view->DropTarget();
    // The calls follow the order of a real drag: enter, over, drop. The payload is checked right
    // after entering, and the effect answered by the move is handed on to the drop.
    target.OnDragEnter(&data, 0, POINT{5, 5});
    EXPECT_TRUE(target.HasPopupPayload());
    const std::int32_t effect = target.OnDragOver(&data, 0, POINT{5, 5});
    EXPECT_EQ(effect, CDVDropTarget::kEffectLink);
    // Both copy and link are allowed by the source, yet the result must be a link. The page is
    // then shown in the view, which the last check confirms.
    EXPECT_EQ(target.OnDropEx(&data, effect, CDVDropTarget::kEffectCopy | CDVDropTarget::kEffectLink, POINT{5, 5}),
              CDVDropTarget::kEffectLink);
    EXPECT_TRUE(view->IsPopupPageShown(popup));
}

TEST_F(WorkspacePaneTest, FunctionMapsFollowCodeEditsAndKeepTheOtherItemOfACode)
{
    const std::int32_t one = AddButton(firstPage), two = AddButton(firstPage);
    // Port 1 may hold the project's reserved codes: ports 2 and 3 here.
    ASSERT_EQ(SetButton(firstPage, one, kPropButtonChannelPort, 2), S_OK);
    // The ports are set before the codes. A button without a code is not listed, so each code
    // first appears under the port meant for it.
    ASSERT_EQ(SetButton(firstPage, two, kPropButtonChannelPort, 3), S_OK);
    ASSERT_EQ(SetButton(firstPage, one, kPropButtonChannelCode, 12), S_OK);
    ASSERT_EQ(SetButton(firstPage, two, kPropButtonChannelCode, 12), S_OK);
    const QModelIndex channels = Child(MapsRoot(), "Channel Codes");
    const std::vector<std::string> before = Children(channels);
    // Remembers whether the project lists a port 1 of its own. The expected lists are then built
    // to match, so the test holds in both cases.
    const bool reservedPort = !before.empty() && before.front() == "Port   1";
    // Completes an expected list: with the reserved port present, {"Port   3"} becomes {"Port
    // 1", "Port   3"}; otherwise it is returned as it is.
    const auto ports = [&](std::vector<std::string> shown) {
        if (reservedPort) shown.insert(shown.begin(), "Port   1");
        return shown;
    };
    EXPECT_EQ(before, ports({"Port   2", "Port   3"}));
    ASSERT_EQ(Children(Child(channels, "Port   3")).size(), 1u);
    const std::string label = Children(Child(channels, "Port   3")).front();
    // The label starts with the code and the name of the page, followed by something for the
    // button. Just the part up to that last separator is fixed here.
    EXPECT_EQ(label.rfind("Code 12 - " + PageName(firstPage) + " - ", 0), 0u) << label;

    // The first code goes: its port folder goes, the other item stays listed and shown.
    ASSERT_EQ(SetButton(firstPage, one, kPropButtonChannelCode, 0), S_OK);
    EXPECT_EQ(Children(channels), ports({"Port   3"}));
    EXPECT_EQ(Children(Child(channels, "Port   3")), (std::vector<std::string>{label}));
    CWIPanel* panel = app->GetNavController()->FindPanelItem(panelId);
    // The lookup goes by category, page and button. The cleared button must have no item left,
    // while the other button with the same code 12 keeps its own.
    ASSERT_NE(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, two), nullptr);
    EXPECT_EQ(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, one), nullptr);
    // Moving it to another port moves the entry.
    ASSERT_EQ(SetButton(firstPage, two, kPropButtonChannelPort, 7), S_OK);
    // Port 3 has lost its last code, so its folder must be gone and not stand empty beside port 7.
    EXPECT_EQ(Children(channels), ports({"Port   7"}));
    // A rebuild gives the same tree.
    app->GetNavController()->RebuildFunctionMaps(panelId);
    EXPECT_EQ(Children(channels), ports({"Port   7"}));
    // The rebuilt codes are shown as one batch once the event loop turns.
    QCoreApplication::processEvents();
    EXPECT_EQ(Children(Child(channels, "Port   7")), (std::vector<std::string>{label}));
    // Once the batch has been shown, no item may be left waiting for its place in the tree.
    EXPECT_EQ(panel->UnplacedCount(), 0u);
}

TEST_F(WorkspacePaneTest, RenamingCodesAndPortsBuildsTheirCommands)
{
    const std::int32_t b1 = AddButton(firstPage), b2 = AddButton(firstPage);
    for (std::int32_t b : {b1, b2}) ASSERT_EQ(SetButton(firstPage, b, kPropButtonChannelPort, 2), S_OK);
    ASSERT_EQ(SetButton(firstPage, b1, kPropButtonChannelCode, 5), S_OK);
    ASSERT_EQ(SetButton(firstPage, b2, kPropButtonChannelCode, 6), S_OK);
    const QModelIndex channels = Child(MapsRoot(), "Channel Codes");
    // The count includes a reserved port, if there is one. It is taken before the renames, so it
    // can be compared after the undo at the end.
    const std::size_t portCount = Children(channels).size();
    const QModelIndex port = Child(channels, "Port   2");
    ASSERT_TRUE(port.isValid());
    // One attempt at a rename: the text typed, whether a message must appear, and the code the
    // button must hold afterwards.
    struct Row {
        std::string text;
        bool message;
        std::int32_t code;
    };
    // The refused texts come first, so the code has to stay 5 until the last row. 4001 is one
    // above the limit, and the 4000 nines test a number far beyond any integer type. A negative
    // number and an empty text are refused without a message; "8" is accepted.
    const std::vector<Row> rows = {
        {"12a", true, 5}, {"-3", false, 5}, {"", false, 5}, {"4001", true, 5},
        {std::string(4000, '9'), true, 5}, {"8", false, 8},
    };
    std::vector<std::string> texts;
    for (const Row& row : rows) {
        // The trace shows at most ten characters, as one of the texts is 4000 long.
        SCOPED_TRACE(row.text.substr(0, 10));
        const std::size_t before = prompt.messages.size();
        CWIPanel* panel = app->GetNavController()->FindPanelItem(panelId);
        // The item is looked up again in each pass, so no pointer is kept across a rename.
        CWIFunctionMap* item = panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b1);
        ASSERT_NE(item, nullptr);
        maps->RenameItem(item, row.text);
        // The count is compared with the one before the rename, so an extra message would fail as
        // well as a missing one.
        EXPECT_EQ(prompt.messages.size(), before + (row.message ? 1 : 0));
        if (row.message) EXPECT_EQ(prompt.messages.back().text, "You must enter a value in the range 0 to 4000.");
        VARIANT v;
        dm->GetProperty(kPropButtonChannelCode, &v, panelId, firstPage, b1, 0, -1, 0);
        EXPECT_EQ(v.lVal(), row.code);
    }
    // The port folder renamed to 8: every code under it moves in one step.
    CWIPanel* panel = app->GetNavController()->FindPanelItem(panelId);
    CWIBase* portItem = maps->GetItemData(port);
    // Port 0 is refused, so the folder must still be there. The same item is then renamed to a
    // port that is valid.
    maps->RenameItem(portItem, "0");
    EXPECT_TRUE(Child(channels, "Port   2").isValid());
    maps->RenameItem(portItem, "8");
    EXPECT_FALSE(Child(channels, "Port   2").isValid());
    EXPECT_TRUE(Child(channels, "Port   8").isValid());
    // Both buttons are checked: renaming the folder must change the port of every code under it, 8
    // and 6 here, not just of the first.
    EXPECT_EQ(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b1)->GetPort(), 8);
    EXPECT_EQ(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b2)->GetPort(), 8);
    // A single undo brings both codes back from port 8 and restores the number of folders.
    Undo();
    EXPECT_EQ(Children(channels).size(), portCount);
    EXPECT_NE(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b2)->GetPort(), 8);
    EXPECT_NE(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b1)->GetPort(), 8);
}

TEST_F(WorkspacePaneTest, DeleteClearsTheSelectedCodesInOneStepAndDropsMoveCodesToAPort)
{
    frame->show();
    // The tree sits on the second tab, and clicks need it visible, so its tab is brought to the
    // front first.
    bar->Tabs()->setCurrentWidget(maps);
    const std::int32_t b1 = AddButton(firstPage), b2 = AddButton(firstPage), b3 = AddButton(firstPage);
    for (std::int32_t b : {b1, b2}) ASSERT_EQ(SetButton(firstPage, b, kPropButtonChannelPort, 2), S_OK);
    ASSERT_EQ(SetButton(firstPage, b1, kPropButtonChannelCode, 5), S_OK);
    ASSERT_EQ(SetButton(firstPage, b2, kPropButtonChannelCode, 6), S_OK);
    // The third button supplies the other places for the drops: an address code for a port in
    // another category, and a channel code on port 4 as the valid target.
    ASSERT_EQ(SetButton(firstPage, b3, kPropButtonAddressCode, 9), S_OK);
    ASSERT_EQ(SetButton(firstPage, b3, kPropButtonChannelPort, 4), S_OK);
    ASSERT_EQ(SetButton(firstPage, b3, kPropButtonChannelCode, 7), S_OK);
    const QModelIndex channels = Child(MapsRoot(), "Channel Codes");
    // In spite of its name, port1 is the folder "Port   2", which holds the codes 5 and 6.
    const QModelIndex port1 = Child(channels, "Port   2");
    const QModelIndex port4 = Child(channels, "Port   4");
    ASSERT_TRUE(port4.isValid());
    // The two codes of port 1 selected with Ctrl; an item of another category is not.
    maps->setFocus();
    Click(maps, maps->Model()->index(0, 0, port1));
    // Ctrl adds the second code to the selection, where a plain click would replace the first one.
    Click(maps, maps->Model()->index(1, 0, port1), Qt::ControlModifier);
    EXPECT_EQ(maps->SelectedItems().size(), 2u);
    EXPECT_EQ(vc->GetSelectionSource(), CChannelMapTree::kSourceId);

    // Codes dropped on a port of their category move there in one step;
    // on another category or as a copy nothing changes.
    std::uint32_t format = 0;
    const QByteArray block = maps->DragBlock(&format);
    EXPECT_EQ(format, 6u);
    // The first port folder under "Address Codes", which exists because of the third button's
    // address code 9.
    const QModelIndex addressPort = maps->Model()->index(0, 0, Child(MapsRoot(), "Address Codes"));
    EXPECT_FALSE(maps->DropCodes(format, block, addressPort));
    // The target is right this time, but the format is not the one the block was made for, and the
    // drop is refused.
    EXPECT_FALSE(maps->DropCodes(7, block, port4));
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first of them.
    EXPECT_FALSE(maps->DropCodes(format, QByteArray("\x01\x00\x00\x00\x02\x00\x00\x00", 8), port4));
    EXPECT_TRUE(maps->DropCodes(format, block, port4));
    CWIPanel* panel = app->GetNavController()->FindPanelItem(panelId);
    EXPECT_EQ(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b1)->GetPort(), 4);
    EXPECT_EQ(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b2)->GetPort(), 4);
    // Both codes have left port 2, so its folder is gone, and the index taken from it earlier must
    // not be used any more. After the undo the folder is looked up again.
    EXPECT_FALSE(Child(channels, "Port   2").isValid());
    Undo();
    EXPECT_TRUE(Child(channels, "Port   2").isValid());

    // Delete on the two selected codes: one composite, one undo step.
    const QModelIndex again = Child(channels, "Port   2");
    Click(maps, maps->Model()->index(0, 0, again));
    Click(maps, maps->Model()->index(1, 0, again), Qt::ControlModifier);
    ASSERT_EQ(maps->SelectedItems().size(), 2u);
    QTest::keyClick(maps, Qt::Key_Delete);
    EXPECT_EQ(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b1), nullptr);
    EXPECT_EQ(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b2), nullptr);
    // The third button's code was not selected and has to survive the Delete.
    EXPECT_NE(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b3), nullptr);
    Undo();
    EXPECT_NE(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b1), nullptr);
    EXPECT_NE(panel->FindFunctionMap(CWIFunctionMap::kChannel, firstPage, b2), nullptr);
}

TEST_F(WorkspacePaneTest, DoubleClickOnACodeOpensItsPageAndSelectsTheButtonAndProperty)
{
    frame->show();
    bar->Tabs()->setCurrentWidget(maps);
    const std::int32_t other = AddPage("Remote");
    const std::int32_t button = AddButton(other);
    ASSERT_EQ(SetButton(other, button, kPropButtonAddressCode, 3), S_OK);
    // Created after the page, the button and the code, so that the hints recorded come from the
    // double click and not from the setup.
    RequestRecorder recorder(vc);
    const QModelIndex port = maps->Model()->index(0, 0, Child(MapsRoot(), "Address Codes"));
    const QModelIndex code = maps->Model()->index(0, 0, port);
    ASSERT_TRUE(code.isValid());
    maps->scrollTo(code);
    QTest::mouseDClick(maps->viewport(), Qt::LeftButton, Qt::NoModifier, maps->visualRect(code).center());
    // Other hints may be sent along with it, so the test looks for this one anywhere in the list.
    EXPECT_NE(std::find(recorder.hints.begin(), recorder.hints.end(), VC_HINT_SELECT_PROPERTY), recorder.hints.end());
    EXPECT_EQ(recorder.selectedProperty, kPropButtonAddressCode);
    bool selected = false;
    // The selection may hold more than one target; it is enough that one of them is the button on
    // its own page. Button ids are compared together with the page id.
    for (const CTargID& t : vc->GetSelection()) selected = selected || (t.PageID() == other && t.ButtonID() == button);
    EXPECT_TRUE(selected);
}

TEST_F(WorkspacePaneTest, DoubleClickOnASensorCodeOpensTheSensorsPageOfTheProject)
{
    ASSERT_EQ(Run(CCommandBuilder(CA_SetValue, CT_Panel)
                      .Property(kPropPanelLightSensorChannelCode)
                      .Value(VARIANT::I4(5))
                      .Panel(panelId)
                      .Make()),
              S_OK);
    CWIPanel* panel = app->GetNavController()->FindPanelItem(panelId);
    // A sensor code belongs to the project and not to a button. Its item is found with page 0 and
    // the property id in the place where the button id otherwise stands.
    CWIFunctionMap* sensor = panel->FindFunctionMap(CWIFunctionMap::kChannel, 0, kPropPanelLightSensorChannelCode);
    ASSERT_NE(sensor, nullptr);
    const QModelIndex entry = maps->IndexOf(sensor);
    ASSERT_TRUE(entry.isValid());
    // Stays at -1 when no property sheet appears, so the comparison at the end fails in that case
    // too.
    int shownPage = -1;
    // The timer is set before OpenEntry because the sheet is modal and holds that call until it
    // closes. The timer fires in the sheet's own event loop, notes the page shown and rejects the
    // sheet, which lets the test go on.
    QTimer::singleShot(100, [&shownPage] {
        if (auto* sheet = qobject_cast<Ravlin5::CPanelPropertySheet*>(QApplication::activeModalWidget())) {
            shownPage = sheet->Tabs()->currentIndex();
            sheet->reject();
        }
    });
    maps->OpenEntry(entry);
    EXPECT_EQ(shownPage, Ravlin5::CPanelPropertySheet::kSensorsPageIndex);
}

TEST_F(WorkspacePaneTest, CollapseAndExpandPortsActOnTheIndicatedPanel)
{
    const std::int32_t b = AddButton(firstPage);
    ASSERT_EQ(SetButton(firstPage, b, kPropButtonChannelCode, 5), S_OK);
    // The button's port was left at its default, so the folder is taken by its row and not by a
    // number.
    const QModelIndex port = maps->Model()->index(0, 0, Child(MapsRoot(), "Channel Codes"));
    maps->setCurrentIndex(MapsRoot());
    // The two commands work on the indicated panel, so the project's entry is indicated first. The
    // command states are refreshed after that, before the commands are run.
    maps->IndicateItem(MapsRoot());
    maps->expand(port);
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_COLLAPSE_PORTS));
    EXPECT_FALSE(maps->isExpanded(port));
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_EXPAND_PORTS));
    EXPECT_TRUE(maps->isExpanded(port));
    // The context menus carry the main window's commands.
    std::unique_ptr<QMenu> menu(frame->BuildWorkspaceMenu(333));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(1)->text().toStdString(), "&Collapse Ports");
    std::unique_ptr<QMenu> pagesMenu(frame->BuildWorkspaceMenu(332));
    EXPECT_EQ(pagesMenu->actions().back()->text().toStdString(), "Close Pane&l");
}

TEST_F(WorkspacePaneTest, ClosingTheProjectDuringALabelEditLeavesNothingBehind)
{
    frame->show();
    const std::int32_t b = AddButton(firstPage);
    ASSERT_EQ(SetButton(firstPage, b, kPropButtonChannelCode, 5), S_OK);
    const QModelIndex entry = Child(Child(PagesRoot(), "Pages"), PageName(firstPage));
    pages->setCurrentIndex(entry);
    // The editor is left open on purpose, so that the project closes while the tree still has a
    // label edit under way.
    pages->edit(entry);
    ASSERT_NE(pages->findChild<QLineEdit*>(), nullptr);
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0);
    vc->ProcessCommand(&close, CViewController::kModeNormal);
    // Gives the event loop time for deletions that were put off, such as that of the editor, so
    // that a late access to the removed entry would happen within the test.
    QTest::qWait(10);
    // Both trees must be empty down to the project's own entry, and the controller must no longer
    // find the panel. The fixture then shuts the program down with no project open.
    EXPECT_EQ(pages->Model()->rowCount(), 0);
    EXPECT_EQ(maps->Model()->rowCount(), 0);
    EXPECT_EQ(app->GetNavController()->FindPanelItem(panelId), nullptr);
}

}  // namespace
