// The name dialogs: Rename with its question before breaking an outside
// editor's link (asked only for an image or sound of the panel), Name Copy,
// the name-entry base that stays open for the next name, and the main
// window's Rename (F2) and paste of a page whose name is taken, which
// reach the dialogs through the program's own prompt.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7ResourceFile.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/names/CNameCopyDlg.h"
#include "ui/common/dialogs/names/CNameEntryDlg.h"
#include "ui/common/dialogs/names/CRenameDlg.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/shell/CQtUserPrompt.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/UserMessages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Messages go to the script; the name questions to the program's own
// prompt, which shows the real dialogs.
class Prompt : public AppTest::ScriptedPrompt {
public:
    // Forwards this one question to the real prompt, which opens a dialog for NameTyping to fill
    // in. The other calls stay with the scripted base class, so messages are collected in messages
    // and answered from answers.
    bool AskEditName(
        const std::string& caption, const std::string& oldName, const std::string& proposal, std::string* name) override
    {
        return real.AskEditName(caption, oldName, proposal, name);
    }
    CQtUserPrompt real;
};

// Types the names into the Rename and Name Copy dialogs as they appear.
class NameTyping {
public:
    // Has to exist before the command that opens a dialog, because that command does not return
    // until the dialog has closed. From then on the timer polls every 5 ms.
    NameTyping()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    // One name is used for each dialog. Once they run out the next dialog is cancelled, so a name
    // that keeps being refused cannot make the test ask forever.
    std::deque<std::string> names;  // none left: Cancel
    // What the dialogs showed on opening, in order. Only Rename adds to current, as Name Copy has
    // no field for the old name.
    std::vector<std::string> captions, proposals, current;

private:
    void Poll()
    {
        // With no modal window, or one that is neither of the two dialogs, the casts below give
        // null and the tick ends without a change.
        QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QLineEdit* edit = nullptr;
        if (auto* rename = qobject_cast<CRenameDlg*>(dialog)) {
            edit = rename->NewNameEdit();
            current.push_back(rename->CurrentNameEdit()->text().toStdString());
        } else if (auto* copy = qobject_cast<CNameCopyDlg*>(dialog)) {
            edit = copy->NameEdit();
        } else {
            return;
        }
        captions.push_back(dialog->windowTitle().toStdString());
        // The proposal and its selection have to be read before setText overwrites them.
        proposals.push_back(edit->text().toStdString());
        EXPECT_EQ(dialog->focusWidget(), edit) << "the name edit has the focus";
        EXPECT_EQ(edit->selectedText(), edit->text()) << "the whole name is selected";
        if (names.empty()) {
            dialog->reject();
            return;
        }
        edit->setText(QString::fromStdString(names.front()));
        names.pop_front();
        dialog->accept();
    }
    QTimer m_timer;
};

// Starts the program with one new project open and keeps the ids of its panel and its first page
// for the tests. Messages and other questions go through the scripted prompt, while name questions
// open real dialogs.
class NameDialogsTest : public ::testing::Test {
protected:
    NameDialogsTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        // Set before OnFileNew, which takes the new project's name from the prompt.
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panel = vc->GetOpenPanelIDs().front();
        page = vc->GetIndicated(0).PageID();
        // Drops what was reported while starting and creating the project, so that the tests count
        // their own messages from zero.
        prompt.messages.clear();
    }
    ~NameDialogsTest() override { app->ExitInstance(); }

    // Gives an empty string when no name can be read for the id, which lets the paste test try ids
    // that may not belong to a page.
    std::string PageName(std::int32_t id) const
    {
        VARIANT v;
        dm->GetProperty(kPropPageName, &v, panel, id, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // The path under which an outside edit of the resource is linked.
    std::string LinkPath(const std::string& name) const
    {
        // This is the panel's resource folder as the model reports it; it hides the fixture's
        // temporary folder of the same name.
        VARIANT folder;
        dm->GetProperty(kPropMapResourceLocation, &folder, panel, 0, 0, 0, -1, 0);
        std::string path = folder.vt() == VT_BSTR ? folder.bstrVal() : std::string();
        // Adds the separator only where it is missing: /tmp/res and /tmp/res/ both lead to
        // /tmp/res/logo.png. With no location the bare name is left.
        if (!path.empty() && path.back() != '/') path += '/';
        return path + name;
    }
    // Records an image as linked without starting an editor. The record is filed under the same
    // path that it holds as its source, and that path is what the tests later look up and remove.
    void Link(const std::string& name)
    {
        CQ7ResourceFile record;
        record.SetName(VARIANT::Bstr(name));
        record.SetSourcePath(VARIANT::Bstr(LinkPath(name)));
        record.SetKind(VARIANT::I2(CQ7ResourceFile::kImage));
        ASSERT_EQ(dm->SetResourceFile(panel, LinkPath(name), record), S_OK);
        ASSERT_TRUE(dm->HasResourceFile(panel, LinkPath(name)));
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    Prompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panel = 0, page = 0;
};

TEST_F(NameDialogsTest, RenameAsksBeforeBreakingAnOutsideEditorsLinkOnlyForAResource)
{
    struct Case {
        const char* what;
        bool resource;  // the caller renames an image or sound of the panel
        const char* typed;
        std::deque<int> answers;
        bool asked, accepted, linkRemains;
    };
    // Each row gives the typed name, the scripted answers, and whether the question comes, the
    // dialog closes and the link stays. LOGO.PNG differs from logo.png only in case, so it breaks
    // no link and is not asked about. In the last row the link exists, but the dialog was not told
    // that it renames a resource.
    const std::vector<Case> cases = {
        {"resource, No keeps the dialog", true, "bay.png", {IDNO}, true, false, true},
        {"resource, Yes removes the link", true, "bay.png", {IDYES}, true, true, false},
        {"resource, letter case only", true, "LOGO.PNG", {}, false, true, true},
        {"a page or palette of that name", false, "bay.png", {}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The link is made anew for each row, since answering Yes removes it; the end of the loop
        // removes it where it stayed.
        Link("logo.png");
        prompt.messages.clear();
        prompt.answers = c.answers;
        CRenameDlg dialog(frame);
        dialog.SetCurrentName("logo.png");
        dialog.SetNewName("logo.png");
        if (c.resource) dialog.SetResource(dm, panel, &prompt);
        // Shown without exec(), so accept() runs to its end in the test itself, and the dialog
        // being visible afterwards means the new name was refused.
        dialog.show();
        EXPECT_EQ(dialog.CurrentNameEdit()->text(), QStringLiteral("logo.png"));
        EXPECT_TRUE(dialog.CurrentNameEdit()->isReadOnly());
        dialog.NewNameEdit()->setText(QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_EQ(prompt.messages.size(), c.asked ? 1u : 0u);
        if (c.asked && !prompt.messages.empty()) {
            EXPECT_EQ(prompt.messages[0].text, CRenameDlg::kBreakLinkText);
            EXPECT_EQ(prompt.messages[0].style, MB_YESNO | MB_ICONQUESTION);
        }
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // After No the dialog must still be open for another name.
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(dm->HasResourceFile(panel, LinkPath("logo.png")), c.linkRemains);
        // In the case-only row the name comes back as typed, LOGO.PNG.
        if (c.accepted) EXPECT_EQ(dialog.GetNewName(), c.typed);
        dm->RemoveResourceFile(panel, LinkPath("logo.png"));
    }
}

TEST_F(NameDialogsTest, RenameAndNameCopyTakeOnlyANameOfAtMost128Characters)
{
    CRenameDlg rename(frame);
    CNameCopyDlg copy(frame);
    rename.SetCurrentName("Lobby");
    rename.SetNewName("Lobby");
    copy.SetName("Lobby (2)");
    rename.show();
    copy.show();
    // Both dialogs go through the same checks, each with its own edit and OK button.
    const std::vector<std::pair<QLineEdit*, QPushButton*>> pairs
        = {{rename.NewNameEdit(), rename.OkButton()}, {copy.NameEdit(), copy.OkButton()}};
    for (const auto& [edit, ok] : pairs) {
        EXPECT_TRUE(ok->isEnabled());
        edit->clear();
        EXPECT_FALSE(ok->isEnabled()) << "no OK without a name";
        // Typed as keys because the limit concerns what a user can enter: of 129 letters 128
        // arrive.
        QTest::keyClicks(edit, QString(129, QLatin1Char('n')));
        EXPECT_EQ(edit->text().size(), 128) << "the 129th character cannot be typed";
        EXPECT_TRUE(ok->isEnabled());
        // Left empty on purpose, for the accept() calls below.
        edit->clear();
    }
    // An OK that still arrives with an empty name does nothing.
    rename.accept();
    copy.accept();
    EXPECT_TRUE(rename.isVisible());
    EXPECT_TRUE(copy.isVisible());
    copy.NameEdit()->setText(QStringLiteral("Caf\u00e9"));
    copy.accept();
    EXPECT_FALSE(copy.isVisible());
    // The single character U+00E9 of the edit becomes the one byte E9 in the returned name.
    EXPECT_EQ(copy.GetName(), "Caf\xe9") << "kept in Windows-1252";
}

// A name-entry dialog that refuses "bad", fails to add "full" and adds the
// rest to its list.
class ListEntryDlg : public Ravlin5::CNameEntryDlg {
public:
    // The base class runs the dialog and calls the overrides below: ResetEntry when it opens,
    // ValidateEntry and then CommitEntry on OK, CloseEntry on Escape.
    explicit ListEntryDlg(QWidget* parent) : CNameEntryDlg("Add Groups", "Group &name:", parent) { }
    std::vector<std::string> added;
    int closed = 0;

protected:
    void ResetEntry() override
    {
        CNameEntryDlg::ResetEntry();
        // Set after the base class has reset the entry, so that the pre-fill is what the user
        // finds.
        Edit()->setText(QStringLiteral("Group"));
    }
    int ValidateEntry() override
    {
        // Zero lets the name pass to CommitEntry. For "bad" the result is not zero, so the name is
        // not added, and the message set here stays on show.
        if (GetEntry() != "bad") return 0;
        SetMessage("That name is refused.");
        return 1021;
    }
    HRESULT CommitEntry() override
    {
        // A failure code is enough here; the base class puts the matching error text on the
        // message line and keeps the dialog open.
        if (GetEntry() == "full") return E_OUTOFMEMORY;
        added.push_back(GetEntry());
        return S_OK;
    }
    void CloseEntry() override
    {
        // Counts the calls, so the test can see that Escape comes through here, and just once.
        ++closed;
        done(IDCANCEL);
    }
};

TEST_F(NameDialogsTest, TheNameEntryDialogStaysOpenForTheNextNameAndShowsItsErrors)
{
    ListEntryDlg dialog(frame);
    // The text from the design is still there before the dialog is shown; showing it empties the
    // line.
    EXPECT_EQ(dialog.MessageLine()->text(), QStringLiteral("Messages go here..."));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Groups"));
    EXPECT_EQ(dialog.Label()->text(), QStringLiteral("Group &name:"));
    EXPECT_TRUE(dialog.MessageLine()->text().isEmpty());
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Group")) << "the derived dialog's pre-fill";

    dialog.Edit()->setText(QStringLiteral("Zone A"));
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.added, std::vector<std::string>{"Zone A"});
    EXPECT_TRUE(dialog.isVisible()) << "open for the next name";
    // The edit now stands at the name just added, so OK is off until another one is typed.
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // The same name in other letters: OK stays off, the message line as it was.
    dialog.SetMessage("kept");
    // Compared without regard to case, ZONE a is still Zone A, so this change neither enables OK
    // nor clears the message.
    dialog.Edit()->setText(QStringLiteral("ZONE a"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.GetMessage(), "kept");
    // Enter with OK disabled adds nothing.
    QTest::keyClick(dialog.Edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.added.size(), 1u);

    dialog.Edit()->setText(QStringLiteral("bad"));
    // A really different name clears the old message as soon as it is entered, before OK is
    // pressed.
    EXPECT_TRUE(dialog.GetMessage().empty());
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.GetMessage(), "That name is refused.");
    EXPECT_TRUE(dialog.OkButton()->isEnabled()) << "a refused name can be corrected";
    EXPECT_EQ(dialog.added.size(), 1u);

    dialog.Edit()->setText(QStringLiteral("full"));
    dialog.OkButton()->click();
    // "full" passes the validation and fails in CommitEntry, so the text is that of the error code
    // and not one set by the derived class.
    EXPECT_EQ(dialog.GetMessage(), GetErrorMessageText(E_OUTOFMEMORY));
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(dialog.Edit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.closed, 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(NameDialogsTest, F2RenamesTheChosenPageInTheRenameDialog)
{
    const std::string name = PageName(page);
    vc->SetSingleSelection(CTargID(panel, page, 0));
    vc->SetSelectionSource(1);
    vc->SetNodeKind(3);
    // The commands take their state from the selection, so they are brought up to date before
    // Rename is checked and used.
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(ID_EDIT_RENAME)->isEnabled());
    EXPECT_EQ(frame->Command(ID_EDIT_RENAME)->shortcut(), QKeySequence(Qt::Key_F2));
    NameTyping typing;
    typing.names = {"Entrance"};
    frame->show();
    frame->activateWindow();
    // Qt delivers a shortcut only to the active window, so F2 would be lost if the frame were not
    // active yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Returns after the Rename dialog has been filled in and closed by the timer, so the results
    // can be checked at once.
    QTest::keyClick(frame, Qt::Key_F2);
    ASSERT_EQ(typing.captions.size(), 1u);
    EXPECT_EQ(typing.captions[0], "Rename");
    EXPECT_EQ(typing.current[0], name);
    EXPECT_EQ(typing.proposals[0], name);
    EXPECT_EQ(PageName(page), "Entrance");
}

TEST_F(NameDialogsTest, APastedPageWhoseNameIsTakenIsNamedInNameCopyUntilTheNameIsFree)
{
    // With default names switched off, the paste has to ask for a name when the page's own is
    // taken.
    app->GetPreferences()->SetDefaultNamesOnCopies(false);
    const std::string original = PageName(page);
    vc->SetSelectionSource(0);
    vc->SetSingleSelection(CTargID(panel, page, 0));
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_COPY));
    NameTyping typing;
    // The first dialog gets the taken name, which is reported and asked for again; the second gets
    // a free one. That makes two dialogs and one message.
    typing.names = {original, "Lobby Copy"};
    EXPECT_TRUE(frame->RunCommand(ID_EDIT_PASTE));
    ASSERT_EQ(typing.captions.size(), 2u);
    EXPECT_EQ(typing.captions[0], "Name Copy");
    EXPECT_FALSE(typing.proposals[0].empty()) << "the model's proposal";
    EXPECT_EQ(typing.proposals[1], original) << "the name tried last comes back";
    EXPECT_EQ(prompt.messages.size(), 1u) << "the taken name is reported";
    bool found = false;
    // The new page's id is not known here, so the ids from 1 to 500 are tried, passing over the
    // original page, until one has the new name.
    for (std::int32_t id = 1; id <= 500 && !found; ++id) found = id != page && PageName(id) == "Lobby Copy";
    EXPECT_TRUE(found);
}

}  // namespace
