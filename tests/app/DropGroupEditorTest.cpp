// "Drop-Target Groups" in the running program: opened by its menu command
// for the selected panel, the name dialog's refusals, adding and removing
// members (the lists change through the hints), the address cells, the
// draggable buttons naming the group, rename, delete, the editor's own undo,
// Lock Edits, the colour schemes kept in the preferences, the help and the
// "Drop Group" row.
#include "ProgramFixture.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/dialogs/CVQListCtrl.h"
#include "ui/editors/dropgroups/CDropGroupAddDlg.h"
#include "ui/editors/dropgroups/CDropGroupsDlg.h"
#include "ui/editors/dropgroups/CDropGroupsMgr.h"
#include "ui/editors/dropgroups/CDropTargetListCtrl.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/rows/CDropGroupPropertyItem.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using Ravlin5::CDropGroupsDlg;
using Ravlin5::CDropTargetListCtrl;

// The tests work the editor as a user would, through its push buttons and lists, all found by
// object name. The helpers hide the repeated steps, and the editor pointer from Open is good only
// until that editor closes.
class DropGroupEditorTest : public AppTest::ProgramFixture<> {
protected:
    // The program starts in the constructor, so the test bodies can create buttons straight away.
    DropGroupEditorTest() { Start(); }

    // Creates a named button. A dragDrop value of 2 makes it a drop target, which the available
    // list offers; 1 makes it draggable, so it appears in the draggable list once it names a
    // group.
    std::int32_t Button(const char* name, std::int16_t dragDrop)
    {
        const std::int32_t b = CreateButton();
        SetButton(b, kPropButtonName, VARIANT::Bstr(name));
        SetButton(b, kPropButtonDragDropType, VARIANT::I2(dragDrop));
        return b;
    }
    CDropGroupsDlg* Open()
    {
        // With no button selected, the command applies to the panel.
        SelectButtons({});
        EXPECT_TRUE(frame->RunCommand(ID_PANEL_EDIT_DROP_TARGET_GROUPS));
        auto* editor = frame->findChild<CDropGroupsDlg*>(QStringLiteral("DropGroupsDlg"));
        EXPECT_NE(editor, nullptr);
        // The editor is reached in two ways, as a child of the main window and through its
        // accessor, and both must give the same object.
        EXPECT_EQ(editor, frame->DropGroupEditor());
        return editor;
    }
    template <class W>
    W* Child(QObject* parent, const char* name)
    {
        auto* w = parent->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    bool Enabled(CDropGroupsDlg* e, const char* name) { return Child<QPushButton>(e, name)->isEnabled(); }
    void Press(CDropGroupsDlg* e, const char* name)
    {
        auto* b = Child<QPushButton>(e, name);
        // Clicking a disabled button does nothing in Qt. The assertion reports that here, by name,
        // rather than through a puzzling result further on.
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // Column 1 (the button) of every row.
    static std::vector<std::string> Buttons(QTreeWidget* list, int column = 1)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.push_back(list->topLevelItem(i)->text(column).toStdString());
        return rows;
    }
    // Enters a name in the open name dialog and presses OK. The result is empty when the name was
    // accepted and the message shown when it was refused. After a refusal the dialog stays open,
    // so the next call types into the same one; "no dialog" means there was none.
    std::string Name(CDropGroupsDlg* e, const std::string& name)
    {
        Ravlin5::CDropGroupAddDlg* dialog = e->NameDialog();
        if (dialog == nullptr) return "no dialog";
        dialog->Edit()->setText(QString::fromStdString(name));
        dialog->OkButton()->click();
        // Acceptance shows in the editor having let go of this dialog. The pointer is only
        // compared here; its message is read only while the dialog is still the current one.
        if (e->NameDialog() != dialog) return "";
        return dialog->GetMessage();
    }
    // A pixel near the right end of a cell, as drawn.
    static QColor Pixel(CDropTargetListCtrl* list, int row, int column)
    {
        // Pending events run first, so layout and selection changes are in place before the cell
        // is measured and drawn.
        QApplication::processEvents();
        const QRect rowRect = list->visualItemRect(list->topLevelItem(row));
        // Three pixels in from the right edge of the column, clear of short left-aligned text: a
        // column at 100 that is 80 wide is sampled at x = 177.
        const int x = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column) - 3;
        return list->viewport()->grab().toImage().pixelColor(x, rowRect.center().y());
    }
    void CtrlK(QWidget* list)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
        // Sent straight to the list, so the key arrives without the list needing the focus. That
        // matters where the colours of an unfocused selection are checked.
        QApplication::sendEvent(list, &press);
    }
    std::int32_t UndoType()
    {
        // Starts at -1, so a call that fills in nothing is not taken for a command type.
        std::int32_t type = -1;
        dm->GetUndoCommandType(&type, panelId);
        return type;
    }
};

}  // namespace

TEST_F(DropGroupEditorTest, GroupsMembersAndUndoThroughTheEditor)
{
    // Two drop targets and one draggable button. Only Pad gets an address code, which makes Bin
    // the row that shows how a missing one looks.
    const std::int32_t pad = Button("Pad", 2);
    Button("Bin", 2);
    const std::int32_t token = Button("Token", 1);
    SetButton(pad, kPropButtonAddressPort, VARIANT::I4(1));
    SetButton(pad, kPropButtonAddressCode, VARIANT::I4(12));
    CDropGroupsDlg* e = Open();
    ASSERT_NE(e, nullptr);
    auto* groups = Child<Ravlin5::CVQListCtrl>(e, "GroupList");
    auto* members = Child<CDropTargetListCtrl>(e, "MemberList");
    auto* available = Child<CDropTargetListCtrl>(e, "AvailableList");
    auto* draggable = Child<CDropTargetListCtrl>(e, "DraggableList");
    EXPECT_EQ(groups->topLevelItemCount(), 0);
    EXPECT_TRUE(Enabled(e, "NewGroup"));
    for (const char* off : {"DeleteGroup", "RenameGroup", "AddToGroup", "RemoveFromGroup"})
        EXPECT_FALSE(Enabled(e, off)) << off;
    EXPECT_EQ(available->topLevelItemCount(), 0) << "no group: nothing listed";

    Press(e, "NewGroup");
    // New stays disabled as long as the name dialog is open.
    EXPECT_FALSE(Enabled(e, "NewGroup"));
    // A name of blanks and tabs alone is refused and the dialog stays, so "Pads" on the next step
    // goes into the same dialog.
    EXPECT_EQ(Name(e, " \t "), GetUserMessageText(61384));
    EXPECT_EQ(Name(e, "Pads"), "");
    EXPECT_EQ(e->NameDialog(), nullptr);
    ASSERT_EQ(groups->topLevelItemCount(), 1);
    EXPECT_EQ(groups->topLevelItem(0)->text(0).toStdString(), "Pads");
    // The new group is an undo step of the panel, and its type is what lets the editor offer Undo.
    EXPECT_EQ(UndoType(), CT_DropGroup);
    EXPECT_TRUE(Enabled(e, "Undo"));
    Press(e, "NewGroup");
    EXPECT_EQ(Name(e, "pads"), GetUserMessageText(735)) << "a used name in any letter case";
    // Cancelling must leave no trace: no dialog and still one group.
    e->NameDialog()->reject();
    EXPECT_EQ(e->NameDialog(), nullptr);
    EXPECT_EQ(groups->topLevelItemCount(), 1);

    // The available drop targets with their address; no code: port 1, code 0.
    EXPECT_EQ(Buttons(available), (std::vector<std::string>{"Pad", "Bin"}));
    EXPECT_EQ(available->topLevelItem(0)->text(2).toStdString(), "1");
    EXPECT_EQ(available->topLevelItem(0)->text(3).toStdString(), "12");
    EXPECT_EQ(available->topLevelItem(1)->text(3).toStdString(), "0");
    // Row 1 is Bin. Its code cell is red while its port cell has the ordinary stripe, so the
    // colour marks the single cell and not the row.
    EXPECT_EQ(Pixel(available, 1, 3), QColor(205, 38, 38)) << "red without a code";
    EXPECT_EQ(Pixel(available, 1, 2), QColor(122, 139, 139)) << "an odd stripe";

    available->SelectRow(1);
    Press(e, "AddToGroup");
    EXPECT_EQ(Buttons(members), std::vector<std::string>{"Bin"});
    EXPECT_EQ(Buttons(available), std::vector<std::string>{"Pad"});
    EXPECT_EQ(members->SelectedRow(), 0) << "the added button is selected among the members";
    // No selection is made before this, because adding has already selected Bin among the members.
    Press(e, "RemoveFromGroup");
    EXPECT_TRUE(Buttons(members).empty());
    EXPECT_EQ(Buttons(available), (std::vector<std::string>{"Pad", "Bin"}));
    EXPECT_EQ(available->SelectedRow(), 1) << "and selected among the available ones again";
    // Only the removal is taken back; the earlier step that added Bin stays done.
    Press(e, "Undo");
    EXPECT_EQ(Buttons(members), std::vector<std::string>{"Bin"}) << "one undo step brings it back";

    // A draggable button naming the group shows below.
    SetButton(token, kPropButtonDropGroup, VARIANT::Bstr("Pads"));
    // The property was set from outside the editor, so the lists are updated here by a direct
    // call.
    e->OnUpdateGroupList(1 | Ravlin5::CDropGroupsMgr::kGroupSelect);
    EXPECT_EQ(Buttons(draggable), std::vector<std::string>{"Token"});

    // Rename: its own name is refused; a new one goes through the hint.
    Press(e, "RenameGroup");
    ASSERT_NE(e->NameDialog(), nullptr);
    EXPECT_EQ(e->NameDialog()->Edit()->text().toStdString(), "Pads");
    // The comparison ignores letter case here too, so "PADS" counts as the group's present name.
    // The dialog stays open and takes "Targets" next.
    EXPECT_EQ(Name(e, "PADS"), GetUserMessageText(735));
    EXPECT_EQ(Name(e, "Targets"), "");
    EXPECT_EQ(e->NameDialog(), nullptr);
    EXPECT_EQ(groups->topLevelItem(0)->text(0).toStdString(), "Targets");

    // Delete, then the undo of the delete through the hints.
    Press(e, "DeleteGroup");
    EXPECT_EQ(groups->topLevelItemCount(), 0);
    EXPECT_TRUE(Buttons(members).empty());
    // Bin is available again but there is no group to add it to, so the button is off.
    EXPECT_FALSE(Enabled(e, "AddToGroup"));
    Press(e, "Undo");
    ASSERT_EQ(groups->topLevelItemCount(), 1);
    // The group returns under its last name, "Targets" and not "Pads": the undo covers the
    // deletion and leaves the rename in place.
    EXPECT_EQ(groups->topLevelItem(0)->text(0).toStdString(), "Targets");
}

TEST_F(DropGroupEditorTest, UndoOnlyForGroupCommandsLockEditsAndClosingTheProject)
{
    Button("Pad", 2);
    CDropGroupsDlg* e = Open();
    ASSERT_NE(e, nullptr);
    Press(e, "NewGroup");
    ASSERT_EQ(Name(e, "Pads"), "");
    EXPECT_TRUE(Enabled(e, "Undo"));
    // Creating a button puts another kind of command on top of the panel's undo steps. Undo in the
    // editor goes off instead of taking back work done elsewhere, and the group step beneath it is
    // out of reach until then.
    CreateButton();
    e->RefreshButtons();
    EXPECT_FALSE(Enabled(e, "Undo")) << "the next undo step is no group command";

    // Lock Edits is a property of the panel, so the page and button ids are 0.
    Run(CQ8Command(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelLockEdits), VARIANT::Bool(true), panelId, 0, 0, 0, 0,
                   0, 0, 0, 0, 0, 0, 0));
    e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(frame->findChildren<CDropGroupsDlg*>().size(), 1) << "the open editor was closed first";
    // Even New is off, which otherwise needs no group, and so is Undo, whatever the last step was.
    for (const char* off : {"NewGroup", "DeleteGroup", "RenameGroup", "AddToGroup", "RemoveFromGroup", "Undo", "Redo"})
        EXPECT_FALSE(Enabled(e, off)) << off;

    // Closing the project has to close the editor as well, since the panel it edits goes away.
    // Both the accessor and the child search must come back empty.
    ASSERT_TRUE(frame->RunCommand(ID_FILE_CLOSE));
    QApplication::processEvents();
    EXPECT_EQ(frame->DropGroupEditor(), nullptr);
    EXPECT_TRUE(frame->findChildren<CDropGroupsDlg*>().isEmpty());
}

TEST_F(DropGroupEditorTest, TheDropGroupRowListsNoneAndTheGroups)
{
    frame->show();
    const std::int32_t token = Button("Token", 1);
    CDropGroupsDlg* e = Open();
    ASSERT_NE(e, nullptr);
    // Created in an order that is not alphabetical, so the comparison below also shows that the
    // row keeps the order of creation.
    for (const char* name : {"Pads", "Bins"}) {
        Press(e, "NewGroup");
        ASSERT_EQ(Name(e, name), "");
    }
    SelectButtons({token});
    QApplication::processEvents();
    CGeneralPropListCtrl* general = frame->PropertiesBar()->GeneralList();
    auto* row = dynamic_cast<Ravlin5::CDropGroupPropertyItem*>(general->FindRow(kPropButtonDropGroup));
    ASSERT_NE(row, nullptr);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < row->GetEntryCount(); ++i) texts.push_back(row->GetEntry(i)->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"none", "Pads", "Bins"}));
    // Index 0 is "none", 1 is "Pads" and 2 is "Bins".
    ASSERT_TRUE(row->SelectEntry(row->GetEntry(2), true, true));
    QApplication::processEvents();
    VARIANT v;
    dm->GetProperty(kPropButtonDropGroup, &v, panelId, pageId, token, 0, -1, 0);
    // The button stores the group's name as text, as read back from the model rather than from the
    // row.
    EXPECT_EQ(v.bstrVal(), "Bins");
}

TEST_F(DropGroupEditorTest, ColourSchemesComeFromThePreferencesAndCtrlKTogglesThemForTheNextOpening)
{
    CPreferences* preferences = app->GetPreferences();
    ASSERT_NE(preferences, nullptr);
    // Both switches are set explicitly, so the lists open in scheme 0 whatever the defaults are.
    preferences->SetDialogOption(CDropGroupsDlg::kMemberSchemeOption, false);
    preferences->SetDialogOption(CDropGroupsDlg::kDraggableSchemeOption, false);
    const std::int32_t pad = Button("Pad", 2);
    Button("Bin", 2);
    // Pad gets a code and Bin none, so in the available list only row 1 has a red cell.
    SetButton(pad, kPropButtonAddressCode, VARIANT::I4(12));
    CDropGroupsDlg* e = Open();
    ASSERT_NE(e, nullptr);
    Press(e, "NewGroup");
    ASSERT_EQ(Name(e, "Pads"), "");
    auto* members = Child<CDropTargetListCtrl>(e, "MemberList");
    auto* available = Child<CDropTargetListCtrl>(e, "AvailableList");
    auto* draggable = Child<CDropTargetListCtrl>(e, "DraggableList");
    ASSERT_EQ(available->topLevelItemCount(), 2);

    // Scheme 0: stripes, the red address cell, and the selected row of the
    // list without the focus in the scheme's highlight.
    available->SelectRow(0);
    // A focused list may draw its selection in another colour, so the test first makes sure that
    // this one has no focus.
    ASSERT_FALSE(available->hasFocus());
    EXPECT_EQ(Pixel(available, 0, 1), QColor(92, 172, 238)) << "unfocused selection";
    EXPECT_EQ(Pixel(available, 1, 1), QColor(122, 139, 139));
    EXPECT_EQ(Pixel(available, 1, 3), QColor(205, 38, 38));

    // Ctrl+K toggles one list; closing keeps the members' and the draggable
    // buttons' schemes as the list-colour switches 2 and 3.
    CtrlK(available);
    // From 0 to 1 for this list alone; the same three cells are sampled again and each has its
    // colour from the other scheme.
    EXPECT_EQ(available->GetScheme(), 1);
    EXPECT_EQ(Pixel(available, 0, 1), QColor(72, 118, 255)) << "unfocused selection";
    EXPECT_EQ(Pixel(available, 1, 1), QColor(224, 255, 255));
    EXPECT_EQ(Pixel(available, 1, 3), QColor(255, 106, 106));
    CtrlK(members);
    EXPECT_EQ(members->GetScheme(), 1);
    // Left untouched on purpose, so the two stored switches end up different and a mix-up between
    // them would show.
    EXPECT_EQ(draggable->GetScheme(), 0);
    // The schemes are stored as the editor closes, which is why the preferences are read only
    // after this.
    Press(e, "Close");
    QApplication::processEvents();
    EXPECT_EQ(frame->DropGroupEditor(), nullptr);
    EXPECT_EQ(preferences->GetDialogOption(CDropGroupsDlg::kMemberSchemeOption), 1);
    EXPECT_EQ(preferences->GetDialogOption(CDropGroupsDlg::kDraggableSchemeOption), 0);

    e = Open();
    ASSERT_NE(e, nullptr);
    // The lists belonged to the closed editor, so the pointers are fetched again from the new one.
    members = Child<CDropTargetListCtrl>(e, "MemberList");
    available = Child<CDropTargetListCtrl>(e, "AvailableList");
    draggable = Child<CDropTargetListCtrl>(e, "DraggableList");
    EXPECT_EQ(members->GetScheme(), 1);
    EXPECT_EQ(available->GetScheme(), 1) << "the available list follows switch 2";
    EXPECT_EQ(draggable->GetScheme(), 0);
    // Both are toggled from the values just loaded, draggable from 0 to 1 and members from 1 to 0,
    // so the stored switches must come out exactly the other way round.
    CtrlK(draggable);
    CtrlK(members);
    e->reject();  // Escape and the window's close button close it the same way
    QApplication::processEvents();
    EXPECT_EQ(preferences->GetDialogOption(CDropGroupsDlg::kMemberSchemeOption), 0);
    EXPECT_EQ(preferences->GetDialogOption(CDropGroupsDlg::kDraggableSchemeOption), 1);
}

TEST_F(DropGroupEditorTest, F1ShowsTheEditorsHelpThroughTheMainWindow)
{
    frame->show();
    CDropGroupsDlg* e = Open();
    ASSERT_NE(e, nullptr);
    // Tried before the plain key: once a help window exists, its absence could no longer show that
    // Ctrl+F1 was ignored.
    QTest::keyClick(e, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(frame->HelpWindow(), nullptr) << "not with Ctrl";
    // The key goes to a list inside the editor and not to the editor itself, so help has to open
    // from a child control as well.
    QTest::keyClick(Child<QTreeWidget>(e, "GroupList"), Qt::Key_F1);
    auto* help = qobject_cast<CHelpWindow*>(frame->HelpWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->ShownTopic(), 166u);
}
