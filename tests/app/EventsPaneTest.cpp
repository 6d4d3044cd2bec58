// The "Events " tab of the Properties pane offscreen in the real main window:
// the rows follow the selection (one button, its drag type, the page, a
// listview, several buttons merged by every field of their actions); "Edit
// Event Actions" commits one undo step that Edit > Undo and Redo take back
// and apply again; a value the model refuses changes no button, an object
// that cannot take the event is left out whole while the others change; Copy
// and Paste carry one event's actions to another button; Lock Edits makes
// the rows read-only.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/actions/Q8EventTable.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/editors/actions/CActionEventsDlg.h"
#include "ui/editors/actions/CActionEventsPropertyItem.h"
#include "ui/editors/actions/CActionListCtrl.h"
#include "ui/editors/actions/CEventsPropListCtrl.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using RavlinTestSupport::ScopedTempFolder;
using Ravlin5::CActionEntryList;
using Ravlin5::CActionEventsDlg;
using Ravlin5::CActionListEntry;
using Ravlin5::CPgFlipctionListEntry;

// The gesture rows in the order the pane lists them. The tests compare whole vectors, so a name in
// the wrong place fails just like a missing one. A plain button and the page share this list; the
// listview in the first test shows none of it.
const std::vector<std::string> kGestures = {
    "Gesture Any",         "Gesture Up",          "Gesture Down",        "Gesture Right",
    "Gesture Left",        "Gesture Dbl Tap",     "Gesture 2-Finger Up", "Gesture 2-Finger Dn",
    "Gesture 2-Finger Rt", "Gesture 2-Finger Lt"};

// The first list comes in by value, so the append works on a copy and kGestures stays as it is.
// Nested calls build a longer list from left to right.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fixture that checks each step from two sides: the rows as the pane shows them, and ModelActions,
// which reads the same event straight from the data model. Comparing both tells a stale row from a
// commit that never reached the model. The list puts its rebuild off, so every helper that changes
// a button, the selection or an event ends in Settle. A test that runs a command on the frame or
// the controller itself has to call Settle, or a helper that does, before it reads rows.
class EventsPaneTest : public AppTest::ProgramFixture<> {
protected:
    EventsPaneTest()
    {
        Start();
        // Every selected button holds the edit focus.
        vc->SetApplyToAll(1, false);
        bar = frame->PropertiesBar();
        // A constructor cannot use the fatal ASSERT macros, so a missing pane only leaves this
        // pointer null here. The first test asserts on it before it reads any row.
        events = bar != nullptr ? bar->EventsList() : nullptr;
        frame->show();
        if (bar != nullptr) bar->Tabs()->setCurrentIndex(CPropertiesBar::kTabEvents);
        QCoreApplication::processEvents();
    }

    // Hides the base helper of the same name, hence the qualified call inside. The position goes
    // through SetButton below, so the pane is already settled when the id is returned.
    std::int32_t CreateButton(std::int16_t left)
    {
        const std::int32_t id = ProgramFixture::CreateButton();
        SetButton(id, kPropButtonLeft, VARIANT::I2(left));
        return id;
    }
    // Adds a Settle to the base helper it hides. A new drag type or button type changes which rows
    // exist, and the tests read the rows right after this call.
    void SetButton(std::int32_t button, std::int32_t property, const VARIANT& value)
    {
        ProgramFixture::SetButton(button, property, value);
        Settle();
    }
    void Settle()
    {
        // Events are delivered first, so that a rebuild asked for while they are handled is still
        // run by the next line.
        QCoreApplication::processEvents();
        events->RunPostedRebuild();
    }
    // An empty vector leaves no button selected; the pane then lists the events of the page
    // itself.
    void Select(const std::vector<std::int32_t>& buttons)
    {
        SelectButtons(buttons);
        Settle();
    }
    std::vector<std::string> ShownRows() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < events->GetRowCount(); ++i) names.push_back(events->GetItemAtRow(i)->GetName());
        return names;
    }
    std::string RowText(std::int32_t eventId) const
    {
        const CActionEventsPropertyItem* row = events->FindRow(eventId);
        // A missing row gets a text of its own, so it cannot be mistaken for a row without
        // actions, which reads "[empty]".
        return row != nullptr ? row->GetValueText() : "<no row>";
    }
    // What the model holds for the button's event: one "kind:text" per action.
    std::vector<std::string> ModelActions(std::int32_t button, std::int32_t eventId) const
    {
        std::unique_ptr<CQ7DataModelItem> item;
        // The event id has to be turned into an index before the call. Button 0 asks for the
        // page's own events. An item that stays null and one without children both end as an empty
        // vector.
        dm->WriteEventData(panelId, &item, Q8DataModel::EventPropertyIdToIndex(eventId), pageId, button, 0);
        std::vector<std::string> out;
        for (std::int32_t i = 0; item && i < item->ChildCount(); ++i) {
            const CQ7DataModelItem* a = item->ChildAt(i);
            // A command PLAY for port 1 becomes the command's property id followed by ":PLAY:1". A
            // value that is not a string adds no text, but its colon stays, so the fields keep
            // their places.
            std::string text = std::to_string(a->PropertyId()) + ":" +
                               (a->Value().vt() == VT_BSTR ? a->Value().bstrVal() : std::string());
            if (const CQ7DataModelItem* port = a->FindChild(kPropActionPort))
                text += ":" + std::to_string(port->Value().lVal());
            // The "d" tells a duration from a port: a page flip without a port reads ":n/a:d15"
            // after its id. The duration is read as a 16-bit value, the port as a 32-bit one.
            if (const CQ7DataModelItem* d = a->FindChild(kPropActionPgFlipDuration))
                text += ":d" + std::to_string(d->Value().iVal());
            out.push_back(text);
        }
        return out;
    }
    // Port 1 is the default, which is why most expected rows begin with "Port 1 - " and most model
    // texts end in ":1". The caller becomes the sole owner and moves the entry into its list.
    static std::unique_ptr<CActionListEntry> Command(const std::string& text, std::int32_t port = 1)
    {
        auto e = std::make_unique<CActionListEntry>(1);
        e->SetValueText(text);
        e->SetPort(port);
        return e;
    }
    // Commits the entries to the event of the buttons, selected for it.
    int Commit(const std::vector<std::int32_t>& buttons, std::int32_t eventId, const CActionEntryList& entries)
    {
        Select(buttons);
        // Looked up only after Select has settled, because the selection decides which rows exist.
        CActionEventsPropertyItem* row = events->FindRow(eventId);
        EXPECT_NE(row, nullptr) << eventId;
        // Without a row the result is 0, the same as for a refused commit, so a caller that
        // expects 1 fails as well.
        const int result = row != nullptr ? row->SetActions(entries, true, true) : 0;
        Settle();
        return result;
    }
    // Runs the dialog of the row; the script drives it while it is open.
    void EditRow(std::int32_t eventId, const std::function<void(CActionEventsDlg&)>& script)
    {
        CActionEventsPropertyItem* row = events->FindRow(eventId);
        ASSERT_NE(row, nullptr);
        bool ran = false;
        // The timer is set before the dialog opens because EditActions does not return until the
        // dialog has closed. The script therefore runs inside the dialog's own event loop, and the
        // captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CActionEventsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            script(*dialog);
            // Closes a dialog that the script left open, or whose script stopped at a failed
            // ASSERT; otherwise EditActions would never return. The password check below counts on
            // this.
            if (dialog->isVisible()) dialog->reject();
        });
        row->EditActions();
        EXPECT_TRUE(ran);
        Settle();
    }

    CPropertiesBar* bar = nullptr;
    CEventsPropListCtrl* events = nullptr;
};

// Drag type 1 adds the two drag rows after the gestures, and type 2 puts the three drop rows in
// their place. With nothing selected the page's rows appear, and a button of type 9 loses press,
// release and gestures alike.
TEST_F(EventsPaneTest, TheRowsFollowTheSelectionTheDragTypeAndTheButtonType)
{
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(bar->Tabs()->widget(CPropertiesBar::kTabEvents), events);
    const std::int32_t button = CreateButton(10);
    Select({button});
    const std::vector<std::string> pressAndRelease = {"Button Press", "Button Release"};
    EXPECT_EQ(ShownRows(), Join(pressAndRelease, kGestures));
    EXPECT_EQ(RowText(kPropEventButtonPress), "[empty]");

    SetButton(button, kPropButtonDragDropType, VARIANT::I2(1));
    EXPECT_EQ(ShownRows(), Join(Join(pressAndRelease, kGestures), {"Drag Start", "Drag Cancel"}));
    SetButton(button, kPropButtonDragDropType, VARIANT::I2(2));
    EXPECT_EQ(ShownRows(), Join(Join(pressAndRelease, kGestures), {"Drop Enter", "Drop Exit", "Drop"}));

    Select({});
    EXPECT_EQ(ShownRows(), Join({"Show Page", "Hide Page"}, kGestures));
    // The page's own events take a commit too.
    CActionEntryList onShow;
    onShow.push_back(Command("WAKE"));
    // With no button selected the commit goes to the page, and the model is read back with button
    // id 0.
    ASSERT_EQ(Commit({}, kPropEventShowPage, onShow), 1);
    EXPECT_EQ(ModelActions(0, kPropEventShowPage),
              (std::vector<std::string>{std::to_string(kPropActionCommand) + ":WAKE:1"}));
    EXPECT_EQ(RowText(kPropEventShowPage), "Port 1 - WAKE");

    const std::int32_t listView = CreateButton(200);
    SetButton(listView, kPropButtonType, VARIANT::I2(9));
    Select({listView});
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Item Selected", "Scrollbar Begin", "Scrollbar End"}));
}

// The script adds a typed command and then a page flip. The model must hold both in that order,
// while the row names the first action only and puts "+" for the rest. One undo has to empty the
// event and one redo has to bring both actions back.
TEST_F(EventsPaneTest, EditEventActionsCommitsOneUndoStepThatUndoAndRedoFollow)
{
    const std::int32_t button = CreateButton(10);
    Select({button});
    EditRow(kPropEventButtonPress, [&](CActionEventsDlg& dialog) {
        EXPECT_TRUE(dialog.Button(1671)->isEnabled());
        EXPECT_FALSE(dialog.Button(1672)->isEnabled());  // nothing selected to delete
        dialog.OnAddAction(1);
        ASSERT_EQ(dialog.List()->rowCount(), 1);
        QLineEdit* editor = dialog.ValueEditor();
        ASSERT_TRUE(editor->isVisibleTo(&dialog));
        // Selecting everything first makes the typed text replace whatever the editor already
        // holds instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, "PLAY");
        dialog.OnAddPageFlip(8);  // "hide all popups": no target
        EXPECT_EQ(dialog.List()->rowCount(), 2);
        // Enter does not close the dialog; Ctrl+K toggles the colours.
        QTest::keyClick(dialog.List(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // The scheme is remembered because the test does not assume which of the two is set at the
        // start; only the change counts.
        const bool scheme = dialog.List()->GetColourScheme();
        QTest::keyClick(dialog.List(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_NE(dialog.List()->GetColourScheme(), scheme);
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
    });
    // The script never sets the flip's text or duration: "n/a" and 15 are what the added entry
    // brings with it.
    const std::vector<std::string> applied = {std::to_string(kPropActionCommand) + ":PLAY:1",
                                              std::to_string(kPropActionPageFlip) + ":n/a:d15"};
    EXPECT_EQ(ModelActions(button, kPropEventButtonPress), applied);
    EXPECT_EQ(RowText(kPropEventButtonPress), "Port 1 - PLAY+");

    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    Settle();
    EXPECT_TRUE(ModelActions(button, kPropEventButtonPress).empty());
    EXPECT_EQ(RowText(kPropEventButtonPress), "[empty]");
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
    Settle();
    EXPECT_EQ(ModelActions(button, kPropEventButtonPress), applied);
    EXPECT_EQ(RowText(kPropEventButtonPress), "Port 1 - PLAY+");

    // Cancel changes nothing; a password-protected flip without a password
    // keeps the dialog open with its message.
    EditRow(kPropEventButtonPress, [&](CActionEventsDlg& dialog) {
        // Clears only the list inside the dialog. After the reject the model must still hold both
        // actions.
        dialog.OnClearAll();
        EXPECT_EQ(dialog.List()->rowCount(), 0);
        dialog.reject();
    });
    EXPECT_EQ(ModelActions(button, kPropEventButtonPress), applied);
    // Emptied so that the last message read further down can only come from this dialog.
    prompt.messages.clear();
    EditRow(kPropEventButtonPress, [&](CActionEventsDlg& dialog) {
        auto flip = std::make_unique<CPgFlipctionListEntry>();
        // Flip action 12 with a page but no password is the refused case. The accept leaves the
        // dialog open, and EditRow closes it afterwards.
        flip->SetFlipAction(12);
        flip->SetValueText("Main");
        CActionEntryList one;
        one.push_back(std::move(flip));
        dialog.SetEntries(one);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(prompt.messages.empty());
        EXPECT_EQ(prompt.messages.back().text, "Password level required");
    });
    EXPECT_EQ(ModelActions(button, kPropEventButtonPress), applied);
}

// Two flips that differ in duration alone, 10 against 20, must not merge, while two equal commands
// must. The merged row is then used to give both buttons one new list.
TEST_F(EventsPaneTest, SeveralButtonsShowOnlyActionsEqualInEveryField)
{
    const std::int32_t a = CreateButton(10);
    const std::int32_t b = CreateButton(150);
    // Two animated flips to one page, one field apart: the duration.
    const auto flip = [](std::int32_t duration) {
        auto e = std::make_unique<CPgFlipctionListEntry>();
        e->SetFlipAction(10);
        e->SetValueText("n/a");
        e->SetAnimation(3);
        e->SetOrigin(1);
        e->SetDuration(duration);
        CActionEntryList list;
        list.push_back(std::move(e));
        return list;
    };
    ASSERT_EQ(Commit({a}, kPropEventButtonPress, flip(10)), 1);
    ASSERT_EQ(Commit({b}, kPropEventButtonPress, flip(20)), 1);
    CActionEntryList same;
    same.push_back(Command("PLAY"));
    ASSERT_EQ(Commit({a}, kPropEventButtonRelease, same), 1);
    ASSERT_EQ(Commit({b}, kPropEventButtonRelease, same), 1);

    Select({a, b});
    // "[empty]" here means that no action is common to both buttons; each of them does hold a flip
    // in the model.
    EXPECT_EQ(RowText(kPropEventButtonPress), "[empty]");
    EXPECT_EQ(RowText(kPropEventButtonRelease), "Port 1 - PLAY");
    // A commit from the merged row gives both buttons the same list.
    CActionEntryList both;
    both.push_back(Command("STOP"));
    both.push_back(Command("EJECT", 3));
    ASSERT_EQ(Commit({a, b}, kPropEventButtonPress, both), 1);
    const std::vector<std::string> expected = {std::to_string(kPropActionCommand) + ":STOP:1",
                                               std::to_string(kPropActionCommand) + ":EJECT:3"};
    EXPECT_EQ(ModelActions(a, kPropEventButtonPress), expected);
    EXPECT_EQ(ModelActions(b, kPropEventButtonPress), expected);
    EXPECT_EQ(RowText(kPropEventButtonPress), "Port 1 - STOP+");
    // One undo step takes it back from both.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    Settle();
    // Each button must get its own flip back, not a shared one: the two texts end in "d10" and
    // "d20" and so must differ.
    EXPECT_EQ(ModelActions(a, kPropEventButtonPress).size(), 1u);
    EXPECT_NE(ModelActions(a, kPropEventButtonPress), ModelActions(b, kPropEventButtonPress));
}

// Tells two refusals apart. A bad value stops the whole commit, which returns 0, and nothing
// changes. A button that cannot take the event is passed over, and the commit returns 1 because
// the other button did change.
TEST_F(EventsPaneTest, ARefusedValueChangesNoButtonAndARefusingButtonIsLeftOutWhole)
{
    const std::int32_t a = CreateButton(10);
    const std::int32_t b = CreateButton(150);
    CActionEntryList old;
    old.push_back(Command("OLD"));
    ASSERT_EQ(Commit({a, b}, kPropEventButtonPress, old), 1);
    const std::vector<std::string> kept = {std::to_string(kPropActionCommand) + ":OLD:1"};
    std::string undoBefore;
    // Compared with the text read after the refused commit: equal texts show that no undo step was
    // added for it.
    dm->GetUndoText(&undoBefore, panelId);

    // A port past the model's range: no button loses its actions.
    prompt.messages.clear();
    CActionEntryList refused;
    refused.push_back(Command("NEW", 101));
    EXPECT_EQ(Commit({a, b}, kPropEventButtonPress, refused), 0);
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().text, "The value entered is not valid.");
    EXPECT_EQ(ModelActions(a, kPropEventButtonPress), kept);
    EXPECT_EQ(ModelActions(b, kPropEventButtonPress), kept);
    std::string undoAfter;
    dm->GetUndoText(&undoAfter, panelId);
    EXPECT_EQ(undoAfter, undoBefore);
    // The row has to show the kept action again and not the refused one.
    EXPECT_EQ(RowText(kPropEventButtonPress), "Port 1 - OLD");

    // The model refuses the event for one of two buttons (a listview takes
    // no Button Press): the other changes whole, as one undo step.
    SetButton(b, kPropButtonType, VARIANT::I2(9));
    Select({a, b});
    // Built by hand and passed straight to CommitActions, so the commit aims at Button Press on
    // both buttons, whatever rows the pane lists for this pair.
    CActionEventsPropertyItem row("Button Press", panelId, kPropEventButtonPress);
    CActionEntryList fresh;
    fresh.push_back(Command("NEW", 2));
    prompt.messages.clear();
    EXPECT_EQ(events->CommitActions(&row, &fresh), 1);
    Settle();
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_NE(prompt.messages.back().text.find("Change applied only those where it is valid"), std::string::npos)
        << prompt.messages.back().text;
    EXPECT_EQ(ModelActions(a, kPropEventButtonPress),
              (std::vector<std::string>{std::to_string(kPropActionCommand) + ":NEW:2"}));
    // A single undo must bring back OLD, which shows that the partial change was recorded as one
    // step.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    Settle();
    EXPECT_EQ(ModelActions(a, kPropEventButtonPress), kept);
}

// The copy is taken from Button Press of one button and pasted into Gesture Up of the other, so
// neither the event nor the button may travel with the actions. The second half locks the panel
// and checks the same pane again.
TEST_F(EventsPaneTest, CopyAndPasteCarryOneEventsActionsAndLockEditsMakesRowsReadOnly)
{
    const std::int32_t a = CreateButton(10);
    const std::int32_t b = CreateButton(150);
    CActionEntryList list;
    list.push_back(Command("PLAY", 4));
    ASSERT_EQ(Commit({a}, kPropEventButtonPress, list), 1);
    Select({a});
    // Copy and Paste work on the list's current row, so a row has to be made current before each
    // of them.
    ASSERT_TRUE(events->SelectPropertyItem(events->FindRow(kPropEventButtonPress)));
    ASSERT_TRUE(events->CanCopy());
    ASSERT_TRUE(events->CopyCurrentValue());
    // Pasted on another event of another button.
    Select({b});
    ASSERT_TRUE(events->SelectPropertyItem(events->FindRow(kPropEventGestureUp)));
    ASSERT_TRUE(events->CanPaste());
    ASSERT_TRUE(events->PasteIntoCurrentRow());
    Settle();
    EXPECT_EQ(ModelActions(b, kPropEventGestureUp),
              (std::vector<std::string>{std::to_string(kPropActionCommand) + ":PLAY:4"}));

    // Lock Edits: rows read-only, Paste off, the dialog's buttons disabled.
    CQ8Command lock(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelLockEdits), VARIANT::Bool(true), panelId, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&lock, CViewController::kModeNormal), S_OK);
    // Selecting again also settles the list, so the rows checked next already follow the lock.
    Select({a});
    ASSERT_TRUE(events->IsLocked());
    CActionEventsPropertyItem* press = events->FindRow(kPropEventButtonPress);
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(press->IsReadOnly());
    // Made current first, so that a refused paste is due to the lock and not to a missing current
    // row.
    events->SelectPropertyItem(press);
    EXPECT_FALSE(events->CanPaste());
    // The dialog still opens for a locked row; it is the buttons inside it that must be disabled.
    EditRow(kPropEventButtonPress, [&](CActionEventsDlg& dialog) {
        for (int id : {1671, 1673, 1680, 1672, 1669, 1134, 1127}) EXPECT_FALSE(dialog.Button(id)->isEnabled()) << id;
        dialog.reject();
    });
}

// Covers what outlives a project: first an open dialog with unsaved edits, then a copied value
// whose source panel is gone by the time it is pasted.
TEST_F(EventsPaneTest, ClosingTheProjectClosesTheDialogAndAPasteFromItGivesTheClosedMessage)
{
    const std::int32_t a = CreateButton(10);
    CActionEntryList list;
    list.push_back(Command("PLAY"));
    ASSERT_EQ(Commit({a}, kPropEventButtonPress, list), 1);
    Select({a});
    ASSERT_TRUE(events->SelectPropertyItem(events->FindRow(kPropEventButtonPress)));
    ASSERT_TRUE(events->CopyCurrentValue());
    // Kept apart because panelId is set to the new project's panel further down.
    const std::int32_t first = panelId;

    // The project closes while its dialog is open: the dialog goes, nothing
    // is committed.
    bool closed = false;
    EditRow(kPropEventButtonPress, [&](CActionEventsDlg& dialog) {
        // Leaves an uncommitted change in the dialog at the moment the project closes.
        dialog.OnClearAll();
        CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), first, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0);
        vc->ProcessCommand(&close, CViewController::kModeNormal);
        // Recorded inside the script, before EditRow's own reject could close the dialog and make
        // the check pass for the wrong reason.
        closed = !dialog.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(vc->GetOpenPanelIDs().empty());
    EXPECT_EQ(events->GetRowCount(), 0);

    // Pasted into another project, the copy names a closed panel.
    ASSERT_TRUE(app->OnFileNew());
    // The fixture's ids still name the closed project. Both are moved to the new one before Select
    // is used again.
    panelId = vc->GetOpenPanelIDs().front();
    pageId = vc->GetIndicated(0).PageID();
    Select({});
    ASSERT_NE(events->FindRow(kPropEventShowPage), nullptr);
    ASSERT_TRUE(events->SelectPropertyItem(events->FindRow(kPropEventShowPage)));
    prompt.messages.clear();
    EXPECT_FALSE(events->PasteIntoCurrentRow());
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().text,
              "The panel the value is being pasted from has been closed.\nThe operation cannot be completed.");
}

}  // namespace
