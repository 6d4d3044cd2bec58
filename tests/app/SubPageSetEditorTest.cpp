// "Edit Sub-Page Sets" in the running program: opened by its menu command
// for the selected panel, the name dialog's refusals, the set's slot size
// following its first sub-page, moves, removes, the editor's own undo and
// redo, the rename and the slot size on leaving their edits, the editor's
// help, and the editor closing with its project.
#include "ProgramFixture.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/common/controls/CPopupPageListCtrl.h"
#include "ui/common/dialogs/CVQListCtrlEx.h"
#include "ui/editors/subpagesets/CSubPageSetAddDlg.h"
#include "ui/editors/subpagesets/CSubPageSetEdit.h"
#include "ui/editors/subpagesets/CSubPageSetEditDlg.h"
#include "ui/editors/subpagesets/CSubPageSetItemList.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/rows/CSubPageSetPropertyItem.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using Ravlin5::CSubPageSetEditDlg;

// Drives the sub-page set editor through its widgets, found by object name, in a program that the
// constructor starts. A test first makes its popup pages by command and then calls Open, which
// runs the menu command and returns the editor. Press, Create and SelectRow act on the dialog as a
// user would. Rows and Size read what the dialog shows, while SetValue and UndoType read the data
// model, so a test can check that both agree. The helpers share the fixture's frame, view
// controller, data model and panel id.
class SubPageSetEditorTest : public AppTest::ProgramFixture<> {
protected:
    SubPageSetEditorTest() { Start(); }

    // Makes a page with one create command, takes its id from that same command once it has been
    // processed, and then sets type, width and height with three more commands. The newest undo
    // step afterwards is therefore a popup page command and no set command.
    std::int32_t Popup(const char* name, std::int16_t popupType, std::int16_t width, std::int16_t height)
    {
        CQ8Command c(CA_Create, CT_PopupPage, VARIANT::I4(kPropPagePopupName), VARIANT::Bstr(name), panelId, 0, 0, 0,
                     0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        const std::int32_t id = c.PopupPageID();
        // The first entry has to name std::pair, because the element type of the list is deduced
        // from it; the other two braced entries take that type.
        for (const auto& [property, value] : {std::pair{kPropPagePopupType, popupType}, {kPropPageWidth, width},
                                              {kPropPageHeight, height}})
            Run(CQ8Command(CA_SetValue, CT_PopupPage, VARIANT::I4(property), VARIANT::I2(value), panelId, id, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0));
        return id;
    }
    // Uses EXPECT because an ASSERT cannot return from a function with a result. The pointer can
    // thus be null after a failure, and callers assert it before use.
    CSubPageSetEditDlg* Open()
    {
        SelectButtons({});
        EXPECT_TRUE(frame->RunCommand(ID_PANEL_EDIT_SUB_PAGE_SETS));
        auto* editor = frame->findChild<CSubPageSetEditDlg*>(QStringLiteral("SubPageSetEditDlg"));
        EXPECT_NE(editor, nullptr);
        // The editor found by its object name has to be the one the main window itself keeps track
        // of.
        EXPECT_EQ(editor, frame->SubPageSetEditor());
        return editor;
    }
    // The search covers nested children too. A wrong name is recorded as a failure and gives null,
    // so the names used here must match the object names of the dialog.
    template <class W>
    W* Child(QObject* parent, const char* name)
    {
        auto* w = parent->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Checks the enabled state first, since click() does nothing on a disabled button and the test
    // would fail later for a less obvious reason. The ASSERT leaves this helper, not the calling
    // test.
    void Press(CSubPageSetEditDlg* e, const char* name)
    {
        auto* b = Child<QPushButton>(e, name);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    bool Enabled(CSubPageSetEditDlg* e, const char* name) { return Child<QPushButton>(e, name)->isEnabled(); }
    // Gives the first column from top to bottom, so comparisons check the order of the rows as
    // well as their content.
    static std::vector<std::string> Rows(QTreeWidget* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) rows.push_back(list->topLevelItem(i)->text(0).toStdString());
        return rows;
    }
    // Types a name into the open name dialog and presses OK; the dialog's
    // message line afterwards (empty when it is gone).
    std::string Create(CSubPageSetEditDlg* e, const std::string& name)
    {
        Ravlin5::CSubPageSetAddDlg* dialog = e->NameDialog();
        // New has to be pressed before this is called. The text returned here matches no expected
        // message, so a forgotten step shows up in the comparison.
        if (dialog == nullptr) return "no dialog";
        EXPECT_TRUE(dialog->isVisible());
        dialog->Edit()->setText(QString::fromStdString(name));
        dialog->OkButton()->click();
        // A changed or null NameDialog means the name was accepted. The message is read only while
        // the same dialog is still the current one, so a finished dialog is not touched.
        if (e->NameDialog() != dialog) return "";
        return dialog->GetMessage();
    }
    std::int32_t SetValue(std::int32_t setId, std::int32_t property)
    {
        VARIANT v;
        dm->GetSubPageSetProperty(panelId, setId, property, &v);
        // Starts at -1, a value no check in these tests expects, so it cannot be mistaken for the
        // 0 of an empty set.
        std::int64_t n = -1;
        v.GetInteger(n);
        return static_cast<std::int32_t>(n);
    }
    // Joins the texts of the two boxes as shown, for example "200x100", so one comparison covers
    // both.
    std::string Size(CSubPageSetEditDlg* e)
    {
        return Child<QLineEdit>(e, "SlotWidth")->text().toStdString() + "x" +
               Child<QLineEdit>(e, "SlotHeight")->text().toStdString();
    }
    // Clears first so that this row ends up as the sole selected one, and makes it both current
    // and selected. The row must exist, as topLevelItem gives null outside the list.
    void SelectRow(QTreeWidget* list, int row)
    {
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    }
    // Gives the type of the command that the panel would undo next, which is what the editor's
    // Undo button depends on.
    std::int32_t UndoType()
    {
        std::int32_t type = -1;
        dm->GetUndoCommandType(&type, panelId);
        return type;
    }
};

}  // namespace

// One long run in which each stage starts from the lists and undo steps left by the one before, so
// the stages cannot be reordered. Alpha is 200 x 100 and Beta 300 x 150: the different sizes show
// which page the set took its size from.
TEST_F(SubPageSetEditorTest, CreateAddMoveRemoveAndUndoThroughTheEditor)
{
    const std::int32_t alpha = Popup("Alpha", 2, 200, 100);
    Popup("Beta", 2, 300, 150);
    // Type 1 in place of 2 keeps this page out of the available list.
    Popup("Plain", 1, 50, 50);
    CSubPageSetEditDlg* e = Open();
    ASSERT_NE(e, nullptr);
    auto* sets = Child<Ravlin5::CVQListCtrlEx>(e, "SetList");
    auto* available = Child<Ravlin5::CPopupPageListCtrl>(e, "AvailableList");
    auto* pages = Child<Ravlin5::CSubPageSetItemList>(e, "SubPageList");
    EXPECT_EQ(Rows(available), (std::vector<std::string>{"Alpha", "Beta"})) << "only sub-pages are offered";
    // The second column shows the width, here the 200 given to Alpha.
    EXPECT_EQ(available->topLevelItem(0)->text(1).toStdString(), "200");
    EXPECT_TRUE(Rows(sets).empty());
    EXPECT_FALSE(Enabled(e, "Delete"));
    EXPECT_FALSE(Enabled(e, "Add"));

    // The name dialog refuses blanks and keeps running; a name makes one set.
    Press(e, "New");
    EXPECT_FALSE(Enabled(e, "New")) << "one name dialog at a time";
    EXPECT_EQ(Create(e, "   "), GetUserMessageText(61384));
    EXPECT_TRUE(Rows(sets).empty());
    EXPECT_EQ(Create(e, "Strip"), "");
    EXPECT_EQ(e->NameDialog(), nullptr) << "the created set ends the dialog";
    EXPECT_EQ(Rows(sets), std::vector<std::string>{"Strip"});
    EXPECT_TRUE(Enabled(e, "New"));
    EXPECT_TRUE(Enabled(e, "Undo"));
    EXPECT_EQ(UndoType(), CT_SubPageSet);
    // The new set is selected without a click, and its id is kept to read the model later.
    const std::int32_t strip = e->SelectedSet();
    ASSERT_GT(strip, 0);
    EXPECT_EQ(Size(e), "0x0");

    // A used name in another letter case is refused before any command.
    Press(e, "New");
    EXPECT_EQ(Create(e, "STRIP"), GetUserMessageText(61214));
    EXPECT_EQ(Rows(sets), std::vector<std::string>{"Strip"});
    // The refused name leaves the dialog open, so it has to be rejected by hand before New is
    // enabled again.
    e->NameDialog()->reject();
    EXPECT_EQ(e->NameDialog(), nullptr);
    EXPECT_TRUE(Enabled(e, "New"));

    // The first sub-page gives the set its size and leaves the available list.
    SelectRow(available, 0);
    Press(e, "Add");
    EXPECT_EQ(Rows(pages), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(Rows(available), std::vector<std::string>{"Beta"});
    EXPECT_EQ(Size(e), "200x100");
    EXPECT_EQ(SetValue(strip, kPropSubPageSetWidth), 200);
    // Row 0 is Beta now, because Alpha left the available list when it was added.
    SelectRow(available, 0);
    Press(e, "Add");
    EXPECT_EQ(Rows(pages), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(SetValue(strip, kPropSubPageSetWidth), 200) << "a later page leaves the size";
    EXPECT_TRUE(Rows(available).empty());

    // Beta moved up becomes the first page: the set takes its size.
    SelectRow(pages, 1);
    EXPECT_TRUE(Enabled(e, "MoveUp"));
    // Beta is at row 1 of two, the last place, so it can move up but not down.
    EXPECT_FALSE(Enabled(e, "MoveDown"));
    Press(e, "MoveUp");
    EXPECT_EQ(Rows(pages), (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_EQ(Size(e), "300x150");
    EXPECT_EQ(pages->GetFirstSelectedItem(), 0) << "the moved page stays selected";

    // The editor's undo takes the move back in one step, size and order.
    Press(e, "Undo");
    EXPECT_EQ(Rows(pages), (std::vector<std::string>{"Alpha", "Beta"}));
    // The move had changed the size from 200x100 to 300x150. One press restores both order and
    // size, so the two changes must form a single undo step.
    EXPECT_EQ(Size(e), "200x100");
    EXPECT_TRUE(Enabled(e, "Redo"));
    Press(e, "Redo");
    EXPECT_EQ(Rows(pages), (std::vector<std::string>{"Beta", "Alpha"}));

    // Removing the last page brings the size back to 0 x 0.
    SelectRow(pages, 0);
    // After the redo the first row is Beta, so this removal takes the page that gave the set its
    // size and leaves Alpha.
    Press(e, "Remove");
    EXPECT_EQ(Rows(pages), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(Rows(available), std::vector<std::string>{"Beta"}) << "a removed page is offered again";
    SelectRow(pages, 0);
    Press(e, "Remove");
    EXPECT_TRUE(Rows(pages).empty());
    EXPECT_EQ(Size(e), "0x0");
    EXPECT_EQ(SetValue(strip, kPropSubPageSetWidth), 0);
    (void)alpha;

    // Undo of the create through the main window: the set leaves the list
    // through the hint; the editor then has no set to act on.
    Press(e, "Delete");
    // The set is deleted and restored here with the editor's own Delete and Undo buttons. With no
    // set left to select, the buttons that need one go off.
    EXPECT_TRUE(Rows(sets).empty());
    EXPECT_FALSE(Enabled(e, "Delete"));
    EXPECT_FALSE(Enabled(e, "Add"));
    Press(e, "Undo");
    EXPECT_EQ(Rows(sets), std::vector<std::string>{"Strip"}) << "the deleted set comes back";
}

// Undo in the editor depends on what the newest command of the panel is: off after a popup page
// command, on after a set command, and off again once a button is created on top.
TEST_F(SubPageSetEditorTest, UndoOnlyForSetCommandsAndLockEditsDisablesChanges)
{
    Popup("Alpha", 2, 200, 100);
    CSubPageSetEditDlg* e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(Enabled(e, "Undo")) << "the last command made a popup page";
    Press(e, "New");
    Create(e, "Strip");
    EXPECT_TRUE(Enabled(e, "Undo"));
    // Another kind of command on top: the editor's Undo goes off.
    CreateButton();
    // Brings the button states up to date by a direct call before they are read.
    e->RefreshButtons();
    EXPECT_FALSE(Enabled(e, "Undo"));

    Run(CQ8Command(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelLockEdits), VARIANT::Bool(true), panelId, 0, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0));
    // The lock is set while the editor is open, so the editor is closed and opened again to see
    // how it starts on a locked panel.
    e->OnClose();
    QApplication::processEvents();
    e = Open();
    ASSERT_NE(e, nullptr);
    // The set Strip still exists, so an empty set list is not the reason that Delete is off.
    EXPECT_FALSE(Enabled(e, "Delete"));
    EXPECT_FALSE(Enabled(e, "Add"));
    EXPECT_FALSE(Child<QLineEdit>(e, "SetName")->isEnabled());
}

// Covers both ways of committing a name: a direct call of Commit for the refused names, and loss
// of focus for the accepted one.
TEST_F(SubPageSetEditorTest, NameEditCommitsOnLeavingAndRefusesUsedNames)
{
    CSubPageSetEditDlg* e = Open();
    ASSERT_NE(e, nullptr);
    for (const char* name : {"One", "Two"}) {
        // A created set ends the name dialog, so New is pressed again for the second name.
        Press(e, "New");
        ASSERT_EQ(Create(e, name), "");
    }
    auto* sets = Child<Ravlin5::CVQListCtrlEx>(e, "SetList");
    auto* edit = Child<Ravlin5::CSubPageSetEdit>(e, "SetName");
    SelectRow(sets, 0);
    ASSERT_EQ(sets->Text(0), "One");
    const std::int32_t one = e->SelectedSet();

    // Its own name in other letters counts as used, as does the other's.
    for (const char* refused : {"ONE", "two"}) {
        // Emptied on each pass, so the count of one below belongs to this refusal alone.
        prompt.messages.clear();
        // The focus events are sent by hand, so the edit goes through its focus handling without
        // the window having to be active.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        edit->setText(QString::fromLatin1(refused));
        EXPECT_EQ(edit->Commit(), S_FALSE);
        ASSERT_EQ(prompt.messages.size(), 1u) << refused;
        EXPECT_EQ(prompt.messages.front().text, GetUserMessageText(61214));
        // After the refusal the edit shows the stored name again instead of the typed one.
        EXPECT_EQ(edit->text().toStdString(), "One");
    }
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(edit, &in);
    edit->setText(QStringLiteral("Uno"));
    QFocusEvent out(QEvent::FocusOut);  // leaving the edit commits
    QApplication::sendEvent(edit, &out);
    VARIANT name;
    dm->GetSubPageSetProperty(panelId, one, kPropSubPageSetName, &name);
    EXPECT_EQ(name.bstrVal(), "Uno");
    EXPECT_EQ(Rows(sets), (std::vector<std::string>{"Two", "Uno"}));
    // The rename moved the set from row 0 to row 1. Comparing ids shows that the selection
    // followed the set and did not stay on the row.
    EXPECT_EQ(e->SelectedSet(), one);
}

// Builds the set and its item with plain commands, without the editor, so the size is still to be
// corrected when the editor opens and selects the set.
TEST_F(SubPageSetEditorTest, SelectingASetCorrectsItsSizeOnceWithoutAnUndoStep)
{
    const std::int32_t alpha = Popup("Alpha", 2, 200, 100);
    CQ8Command create(CA_Create, CT_SubPageSet, VARIANT::I4(kPropSubPageSetName), VARIANT::Bstr("Strip"), panelId, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
    std::int32_t setId = 0;
    create.GetSubPageSetID(&setId);
    ASSERT_GT(setId, 0);
    CQ8Command add(CA_Create, CT_SubPageSet, VARIANT::I4(kPropSubPageSetItem), VARIANT(), panelId, 0, 0, 0, 0, 0, 0,
                   setId, 0, 0, 0, 0);
    VARIANT page = VARIANT::I4(alpha);
    // The page to add travels as a child of the command's data item, while the id of the set is an
    // argument of the command itself.
    add.DataItem()->AddChild(new CQ7DataModelItem(kPropSubPageSetItemPageId, &page));
    ASSERT_EQ(vc->ProcessCommand(&add, CViewController::kModeNormal), S_OK);
    std::vector<std::string> undo;
    dm->GetUndoNames(panelId, &undo, 100);
    // Counted after the last command and before the editor opens, so a difference later can come
    // only from opening it.
    const std::size_t steps = undo.size();

    CSubPageSetEditDlg* e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Size(e), "200x100");
    // The model is checked as well as the boxes: the corrected size is stored, not merely shown.
    EXPECT_EQ(SetValue(setId, kPropSubPageSetHeight), 100);
    undo.clear();
    dm->GetUndoNames(panelId, &undo, 100);
    EXPECT_EQ(undo.size(), steps) << "the correction is no undo step";
}

TEST_F(SubPageSetEditorTest, ClosingTheProjectClosesTheEditorAndReopeningReplacesIt)
{
    CSubPageSetEditDlg* first = Open();
    ASSERT_NE(first, nullptr);
    CSubPageSetEditDlg* second = Open();
    EXPECT_NE(second, nullptr);
    // Counts the editors instead of comparing the two pointers, because a new dialog may be given
    // the address of a destroyed one.
    EXPECT_EQ(frame->findChildren<CSubPageSetEditDlg*>().size(), 1) << "the open editor is closed first";
    ASSERT_TRUE(frame->RunCommand(ID_FILE_CLOSE));
    // Lets pending events run before checking that the editor is gone.
    QApplication::processEvents();
    EXPECT_EQ(frame->SubPageSetEditor(), nullptr);
    EXPECT_TRUE(frame->findChildren<CSubPageSetEditDlg*>().isEmpty());
}

TEST_F(SubPageSetEditorTest, TheSubPageSetRowListsNoneAndTheSetsAndFollowsTheEditor)
{
    frame->show();
    const std::int32_t button = CreateButton();
    SetButton(button, kPropButtonType, VARIANT::I2(11));
    CSubPageSetEditDlg* e = Open();
    ASSERT_NE(e, nullptr);
    // Made in an order that is not alphabetical, so the check below can tell sorting by id from
    // sorting by name.
    for (const char* name : {"Wide", "Narrow"}) {
        Press(e, "New");
        ASSERT_EQ(Create(e, name), "");
    }
    SelectButtons({button});
    QApplication::processEvents();
    CGeneralPropListCtrl* general = frame->PropertiesBar()->GeneralList();
    auto* row = dynamic_cast<Ravlin5::CSubPageSetPropertyItem*>(general->FindRow(kPropButtonSubPageSet));
    ASSERT_NE(row, nullptr);
    // Captures row by reference, so after row is looked up again further down the same lambda
    // reads the new one.
    const auto entries = [&] {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < row->GetEntryCount(); ++i) texts.push_back(row->GetEntry(i)->text);
        return texts;
    };
    EXPECT_EQ(entries(), (std::vector<std::string>{"none", "Wide", "Narrow"})) << "in the order of their ids";
    EXPECT_EQ(row->GetValueText(), "none");

    // Choosing a set runs the pane's command: the button shows its id.
    ASSERT_TRUE(row->SelectEntry(row->GetEntry(2), true, true));
    QApplication::processEvents();
    VARIANT shown;
    dm->GetProperty(kPropButtonSubPageSet, &shown, panelId, pageId, button, 0, -1, 0);
    // Entry 0 is "none", so entry 2 is Narrow, the second set made, and its id is 2.
    EXPECT_EQ(shown.lVal(), 2);

    // A set made in the editor joins the row while the button stays selected.
    Press(e, "New");
    ASSERT_EQ(Create(e, "Third"), "");
    // Looked up again because the list may have built new rows when the set was added; the earlier
    // pointer is not relied on.
    row = dynamic_cast<Ravlin5::CSubPageSetPropertyItem*>(general->FindRow(kPropButtonSubPageSet));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(entries(), (std::vector<std::string>{"none", "Wide", "Narrow", "Third"}));
    EXPECT_EQ(row->GetValueText(), "Narrow");
}

// The set has no pages here, so its size comes from the boxes alone and starts at 0x0.
TEST_F(SubPageSetEditorTest, SlotSizeBoxesCommitAChangedSizeAsOneUndoStepAndRefuseNoNumbers)
{
    CSubPageSetEditDlg* e = Open();
    ASSERT_NE(e, nullptr);
    Press(e, "New");
    ASSERT_EQ(Create(e, "Strip"), "");
    const std::int32_t strip = e->SelectedSet();
    ASSERT_GT(strip, 0);
    auto* width = Child<Ravlin5::CSubPageSetEdit>(e, "SlotWidth");
    auto* height = Child<Ravlin5::CSubPageSetEdit>(e, "SlotHeight");
    ASSERT_TRUE(width->isEnabled() && !width->isReadOnly());
    // Goes through the steps of a user: enter the box, replace its text, leave it. The commit
    // happens on the last event.
    const auto type = [](Ravlin5::CSubPageSetEdit* edit, const char* text) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        edit->setText(QString::fromLatin1(text));
        QFocusEvent out(QEvent::FocusOut);  // leaving the box commits
        QApplication::sendEvent(edit, &out);
    };
    type(width, "320");
    EXPECT_EQ(SetValue(strip, kPropSubPageSetWidth), 320);
    EXPECT_EQ(UndoType(), CT_SubPageSet);
    EXPECT_TRUE(Enabled(e, "Undo"));
    // Blanks around the number are accepted, and the box then shows plain 48.
    type(height, " 48 ");
    EXPECT_EQ(SetValue(strip, kPropSubPageSetHeight), 48);
    EXPECT_EQ(Size(e), "320x48");

    // Not a size: nothing runs and the stored size comes back.
    std::vector<std::string> undo;
    dm->GetUndoNames(panelId, &undo, 100);
    const std::size_t steps = undo.size();
    // Nothing, letters, a negative number and one that is too large are refused. The last entry
    // equals the stored 48 and must not make a command either.
    for (const char* refused : {"", "abc", "-5", "99999", "48"}) {
        SCOPED_TRACE(refused);
        type(height, refused);
        EXPECT_EQ(SetValue(strip, kPropSubPageSetHeight), 48);
        EXPECT_EQ(height->text().toStdString(), "48");
    }
    undo.clear();
    dm->GetUndoNames(panelId, &undo, 100);
    EXPECT_EQ(undo.size(), steps) << "an unchanged size is no command";

    // Each change is one step of the editor's undo; the boxes follow the hints.
    Press(e, "Undo");
    // Undo runs from the newest change back: first the height goes from 48 to 0, then the width
    // from 320 to 0. The single redo brings back the width alone, which gives 320x0.
    EXPECT_EQ(SetValue(strip, kPropSubPageSetHeight), 0);
    EXPECT_EQ(Size(e), "320x0");
    Press(e, "Undo");
    EXPECT_EQ(Size(e), "0x0");
    EXPECT_EQ(SetValue(strip, kPropSubPageSetWidth), 0);
    Press(e, "Redo");
    EXPECT_EQ(Size(e), "320x0");
}

TEST_F(SubPageSetEditorTest, F1ShowsTheEditorsHelpThroughTheMainWindow)
{
    frame->show();
    CSubPageSetEditDlg* e = Open();
    ASSERT_NE(e, nullptr);
    // The Shift case comes first, while no help window exists yet, so the null check means
    // something.
    QTest::keyClick(e, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(frame->HelpWindow(), nullptr) << "not with Shift";
    // The key goes to the list inside the editor and not to the editor itself, so help has to work
    // while a child has the focus.
    QTest::keyClick(Child<QTreeWidget>(e, "SetList"), Qt::Key_F1);
    auto* help = qobject_cast<CHelpWindow*>(frame->HelpWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->ShownTopic(), 37u);
    EXPECT_EQ(frame->GetContextHelpId(), 0u) << "the main window's own id is back";
}
