// Panel > Add Page... and Add Popup Page... through the real main window:
// the forms, the page defaults they carry (restored whole after a failed
// attempt), the font-size fallback, the popup page's geometry checks
// against the screen and the one undoable create with its sub-commands.
#include "ModalScript.h"
#include "ProjectDialogsTestSupport.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7BorderDef.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/CContextHelp.h"
#include "ui/dialogs/CAddPageContainerDlg.h"
#include "ui/dialogs/CAddPageDlg.h"
#include "ui/dialogs/CAddPopupPageDlg.h"
#include "ui/dialogs/CPanelPropertySheet.h"
#include "ui/dialogs/CProjectWizard.h"
#include "ui/shell/CChildFrame.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>

namespace {

using AppTest::Child;
using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// These ids go to CMainFrame::RunCommand, so the tests enter through the main window's command
// handling instead of building the dialogs themselves.
constexpr std::uint32_t kAddPage = 32823;
constexpr std::uint32_t kAddPopupPage = 32825;
constexpr std::uint32_t kUndo = 57643;

// Each test runs against its own application with one new project, "Lobby", already open. The
// fatal checks in SetUp keep a test body from running on a half-built application.
class AddPageDialogsTest : public ::testing::Test {
protected:
    AddPageDialogsTest() : store(folder.File("settings")), support(folder.File("support")) {}
    // ExitInstance runs in the destructor body, while the settings store, the support files and
    // the prompt still exist. It also runs when SetUp stopped at a failed check. The null test
    // covers a fixture whose application was not created.
    ~AddPageDialogsTest() override
    {
        if (app) app->ExitInstance();
    }
    void SetUp() override
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // The scripted prompt goes in before InitInstance, so messages raised during start-up are
        // already recorded by it.
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        dm = app->GetDocManager();
        vc = app->GetViewController();
        preferences = app->GetPreferences();
        // The job name is the scripted answer for the new project, so it has to be in place before
        // OnFileNew runs.
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panel = vc->GetOpenPanelIDs().front();
        // The popup tests rely on this panel type: they expect its 800 x 480 screen and its
        // support for sub-pages.
        ASSERT_EQ(Text(kPropPanelPanelType, 0), "Alpha");
    }
    // Reads a text property through the document manager. The result code is not looked at: a
    // variant that holds no string comes back as an empty string. Page 0 is used for properties of
    // the panel itself.
    std::string Text(std::int32_t id, std::int32_t page)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, page, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // Accepts both integer widths, because a property may be delivered as VT_I2 or VT_I4. Anything
    // else gives -1, which keeps a missing value apart from a real 0.
    std::int32_t Number(std::int32_t id, std::int32_t page)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, page, 0, 0, -1, 0);
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    // The id starts at 0 and the tests read 0 as "no page of this name", so the same helper proves
    // both that a page was made and that it is gone.
    std::int32_t PopupNamed(const std::string& name)
    {
        std::int32_t id = 0;
        dm->FindPageIdByName(panel, VARIANT::Bstr(name), &id);
        return id;
    }
    // The first callable opens the dialog and the script then works on it. A script may return
    // with the dialog still open, as after a refusal. A failed fatal check inside a script leaves
    // that script only, not the whole test.
    void AddPage(const std::function<void(CAddPageContainerDlg&)>& script)
    {
        ASSERT_TRUE(AppTest::WithModal<CAddPageContainerDlg>([&] { frame->RunCommand(kAddPage); }, script));
    }
    void AddPopupPage(const std::function<void(CAddPopupPageDlg&)>& script)
    {
        ASSERT_TRUE(AppTest::WithModal<CAddPopupPageDlg>([&] { frame->RunCommand(kAddPopupPage); }, script));
    }
    // QLineEdit::setText emits textChanged but neither textEdited nor editingFinished, so the
    // dialogs see the new value without any sign that the user left the box. The function returns
    // void because ASSERT_NE needs that.
    static void SetText(QObject& dialog, const char* name, const QString& text)
    {
        auto* edit = Child<QLineEdit>(dialog, name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
    // click() runs the connected slots before it returns, so a script can check the outcome on its
    // next line. On a disabled button it does nothing, so the name box must be filled first.
    static void Ok(QObject& dialog) { Child<QPushButton>(dialog, "ok")->click(); }

    // Declaration order matters here. The folder must exist before the store and support files
    // take paths inside it, and the application, declared after all of them, is destroyed before
    // the objects it was given.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::FixtureSupportFiles support;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    // These pointers are borrowed from the application and are filled in after InitInstance. They
    // must not be used once app is gone.
    CMainFrame* frame = nullptr;
    CQ7DocManager* dm = nullptr;
    CViewController* vc = nullptr;
    CPreferences* preferences = nullptr;
    // Id of the panel that Text, Number and PopupNamed read from. A test that closes and reopens
    // the project has to refresh it.
    std::int32_t panel = 0;
};

TEST_F(AddPageDialogsTest, AddPageMakesOneUndoablePageAndTheNextStartsFromTheLastChoices)
{
    // Only the Add Page colour is set here. After a successful OK the same value must appear both
    // on the new page and as the default page colour, which the checks below follow.
    preferences->SetAddPageBackgroundColor("#204060ff");
    AddPage([&](CAddPageContainerDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Add Page");
        auto* name = Child<QLineEdit>(dialog, "pageName");
        EXPECT_FALSE(name->text().isEmpty()) << "a free name is proposed";
        name->setText(QString(140, QLatin1Char('n')));
        EXPECT_EQ(name->text().size(), 128) << "the box takes 128 characters";
        name->clear();
        EXPECT_FALSE(Child<QPushButton>(dialog, "ok")->isEnabled());
        name->setText("Foyer");
        // setEditText does not emit editingFinished, so the 20 has to reach the new defaults
        // without that signal.
        Child<QComboBox>(dialog, "fontSize")->setEditText("20");
        Ok(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    // A successful create must raise no message. Reporting each one as a failure puts its text
    // into the test output.
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->GetTitle().find("Foyer"), std::string::npos) << child->GetTitle();
    // The new page is the indicated one by now, so its id can be taken from the view controller
    // without a search by name.
    const std::int32_t foyer = vc->GetIndicated(0).PageID();
    VARIANT fill;
    // The fill colour belongs to a state, so this read passes 1 where the page properties pass 0.
    // The comparison below ignores the case of the hex digits.
    dm->GetProperty(kPropStateFillColor, &fill, panel, foyer, 0, 1, -1, 0);
    EXPECT_EQ(QString::fromStdString(fill.bstrVal()).toLower(), "#204060ff");
    EXPECT_EQ(preferences->GetDefaultPageFontSize(), 20);
    EXPECT_EQ(preferences->GetDefaultPageBackgroundColor(), "#204060ff");

    // The next run opens with the size chosen last.
    AddPage([&](CAddPageContainerDlg& dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "fontSize")->currentText(), "20");
    });
    // One undo step takes the page away again.
    ASSERT_TRUE(frame->RunCommand(kUndo));
    std::int32_t gone = 0;
    dm->FindPageIdByName(panel, VARIANT::Bstr("Foyer"), &gone);
    EXPECT_EQ(gone, 0);
}

TEST_F(AddPageDialogsTest, AFailedAddPageRestoresEveryPageDefault)
{
    // The four colours all differ, so a restore that mixed up the Add Page values with the default
    // page values, or background with text, would show.
    preferences->SetAddPageBackgroundColor("#aaaaaaff");
    preferences->SetDefaultPageBackgroundColor("#bbbbbbff");
    preferences->SetAddPageTextColor("#111111ff");
    preferences->SetDefaultPageTextColor("#222222ff");
    preferences->SetDefaultPageFontSize(12);
    const std::string existing = Text(kPropPageName, vc->GetIndicated(0).PageID());
    // An empty name would disable OK, and the click below would then test nothing.
    ASSERT_FALSE(existing.empty());
    AddPage([&](CAddPageContainerDlg& dialog) {
        const QString proposed = Child<QLineEdit>(dialog, "pageName")->text();
        SetText(dialog, "pageName", QString::fromStdString(existing));
        // The 30 differs from the stored 12, so a default that was changed by the attempt and not
        // put back would fail the last check.
        Child<QComboBox>(dialog, "fontSize")->setEditText("30");
        Ok(dialog);
        EXPECT_TRUE(dialog.isVisible()) << "a refused name keeps the dialog open";
        EXPECT_EQ(Child<QLineEdit>(dialog, "pageName")->text(), proposed) << "back to the proposed name";
    });
    ASSERT_EQ(prompt.messages.size(), 1u);
    // The style also carries button bits. The mask leaves just the icon for the comparison.
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(preferences->GetAddPageBackgroundColor(), "#aaaaaaff");
    EXPECT_EQ(preferences->GetDefaultPageBackgroundColor(), "#bbbbbbff");
    EXPECT_EQ(preferences->GetAddPageTextColor(), "#111111ff");
    EXPECT_EQ(preferences->GetDefaultPageTextColor(), "#222222ff");
    EXPECT_EQ(preferences->GetDefaultPageFontSize(), 12);
}

TEST_F(AddPageDialogsTest, ANamePastedWithATabOrLineBreakIsRefusedAndTheProjectStillSaves)
{
    // The name becomes the page's member of the project file, which cannot
    // hold a control character: a page so named would make every save fail.
    const std::string invalid =
        "An invalid character or characters were detected in the name.\n\nPlease reenter a name without any of the "
        "following characters...\n\n(Pipe | ), (period . ), (colon : ), (asterisk * ),\n(question mark ? ), (less "
        "than sign < ), (greater than sign > ),\n(forward slash / ), (backward slash \\ ), (double quote \")\nor "
        "Unicode characters.";
    // The three samples cover a tab, the delete character just above printable ASCII, and a low
    // control code.
    for (const char* pasted : {"Ha\tll", "Hall\x7f", "Hall\x01"}) {
        SCOPED_TRACE(pasted);
        // Cleared in each round, so that the count of one below belongs to this name alone.
        prompt.messages.clear();
        AddPage([&](CAddPageContainerDlg& dialog) {
            auto* name = Child<QLineEdit>(dialog, "pageName");
            name->clear();
            QApplication::clipboard()->setText(QString::fromLatin1(pasted));
            name->paste();
            // Confirms that the box really kept the control character. Had it been dropped on
            // pasting, OK would be judging an ordinary name.
            ASSERT_EQ(name->text(), QString::fromLatin1(pasted));
            Ok(dialog);
            EXPECT_TRUE(dialog.isVisible()) << "a refused name keeps the dialog open";
        });
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, invalid);
        std::int32_t made = 0;
        // The model is asked as well, since an open dialog alone does not prove that no page was
        // made.
        dm->FindPageIdByName(panel, VARIANT::Bstr(pasted), &made);
        EXPECT_EQ(made, 0);
    }
    AddPopupPage([&](CAddPopupPageDlg& dialog) {
        SetText(dialog, "popupName", QStringLiteral("Me\nnu"));
        Ok(dialog);
        EXPECT_TRUE(dialog.isVisible());
    });
    std::int32_t popup = 0;
    dm->FindPageIdByName(panel, VARIANT::Bstr("Me\nnu"), &popup);
    EXPECT_EQ(popup, 0);
    // A rename is held to the same rule.
    CQ8Command rename(CA_SetValue, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Lob\tby"), panel,
                      vc->GetIndicated(0).PageID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    vc->ProcessCommand(&rename, CViewController::kModeNormal);
    std::int32_t result = 0;
    rename.GetResult(&result);
    // The status has its top bit set and is therefore negative as a signed 32-bit value. The cast
    // lets it be compared with the hexadecimal constant.
    EXPECT_EQ(static_cast<std::uint32_t>(result), 0xF0000813u);

    prompt.messages.clear();
    const std::string path = folder.File("Lobby.ZU5");
    app->SetSaveFileChooser([&](const std::string&) { return path; });
    // This is the real proof for the whole test: after all the refused names, the project still
    // writes without a message.
    EXPECT_TRUE(frame->SavePanel({}, panel, true));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
}

TEST_F(AddPageDialogsTest, AnInvalidFontSizeFallsBackToTheStoredDefault)
{
    // One case: the default in the preferences, the text typed, and the size expected in use
    // afterwards.
    struct Row {
        std::int32_t stored;
        const char* typed;
        std::int32_t used;
    };
    // A typed "0" with 12 stored gives 12, and "abc" with 10 stored gives 10. With 0 stored the
    // default is no usable size either, so "-3" ends at 14.
    for (const Row& r : std::vector<Row>{{12, "0", 12}, {0, "-3", 14}, {10, "abc", 10}}) {
        SCOPED_TRACE(r.typed);
        prompt.messages.clear();
        // The default is set before the dialog is built, so the dialog starts from this row's
        // value.
        preferences->SetDefaultPageFontSize(r.stored);
        CAddPageContainerDlg dialog(app->ProjectDialogServices());
        auto* size = Child<QComboBox>(dialog, "fontSize");
        size->setEditText(QString::fromLatin1(r.typed));
        // setEditText does not emit this signal, so it is sent by hand to trigger the check that
        // leaving the box would cause.
        emit size->lineEdit()->editingFinished();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, "The value is not a valid font size.");
        EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONERROR);
        EXPECT_EQ(size->currentText().toInt(), r.used);
        // The value held by the form is compared as well as the text shown, so the two cannot
        // drift apart.
        EXPECT_EQ(dialog.Form()->FontSize(), r.used);
    }
}

TEST_F(AddPageDialogsTest, PopupGeometryIsCheckedAgainstTheScreen)
{
    // The limits in the rows follow from this screen and the 15 pixel minimum: 800 - 15 = 785 for
    // left and 480 - 15 = 465 for top.
    ASSERT_EQ(Number(kPropPanelScreenWidth, 0), 800);
    ASSERT_EQ(Number(kPropPanelScreenHeight, 0), 480);
    struct Row {
        bool subPage;
        int left, top, width, height;
        std::string message;  // empty: made
        const char* focused;
    };
    // Left 785 with width 15 ends exactly at 800 and is accepted, while 786 is refused. The row
    // with top 466 and height 14 breaks two rules and expects the message about top, which fixes
    // the order of the checks. The sums are 0 + 400 + 100 = 500 against 480, and 750 + 100 = 850
    // against 800.
    const std::vector<Row> rows = {
        {false, 786, 0, 100, 100, "Left value given is too large.\nMust be less than 785.", "left"},
        {false, 785, 0, 15, 100, "", nullptr},
        {false, 0, 466, 100, 14, "Top value given is too large.\nMust be less than 465.", "top"},
        {false, 0, 0, 14, 100, "Popup page must be at least 15 pixels in width.", "width"},
        {false, 0, 0, 100, 14, "Popup page must be at least 15 pixels in height.", "height"},
        {false, 0, 400, 100, 100,
         "Popup page's height and top values total 500 pixels.\nThis does not fit on the given panel, max 480 pixels.",
         "height"},
        {false, 750, 0, 100, 100,
         "Popup page's width and left values total 850 pixels.\nThis does not fit on the given panel, max 800 pixels.",
         "width"},
        {true, 700, 400, 100, 100, "", nullptr},  // a sub-page ignores left and top
    };
    int made = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
                     std::to_string(r.height));
        prompt.messages.clear();
        std::string name;
        AddPopupPage([&](CAddPopupPageDlg& dialog) {
            auto* subPage = Child<QRadioButton>(dialog, "subPage");
            ASSERT_TRUE(subPage->isEnabled()) << "the panel type has sub-page views";
            if (r.subPage) subPage->setChecked(true);
            // The name is read after the type is chosen, because choosing a sub-page changes the
            // proposed name to one starting with "Sub-page".
            name = Child<QLineEdit>(dialog, "popupName")->text().toStdString();
            if (r.subPage) {
                EXPECT_EQ(name.rfind("Sub-page", 0), 0u) << name;
            }
            SetText(dialog, "left", QString::number(r.left));
            SetText(dialog, "top", QString::number(r.top));
            SetText(dialog, "width", QString::number(r.width));
            SetText(dialog, "height", QString::number(r.height));
            Ok(dialog);
            EXPECT_EQ(dialog.isVisible(), !r.message.empty());
            if (r.focused != nullptr) {
                // focusWidget() gives the dialog's own focus child, which does not depend on the
                // window being active on the desktop.
                EXPECT_EQ(dialog.focusWidget(), Child<QLineEdit>(dialog, r.focused));
            }
        });
        if (r.message.empty()) {
            for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
            ++made;
            const std::int32_t popup = PopupNamed(name);
            // An unknown name gives 0 and fails here too, so the property checks below run on a
            // page that exists.
            ASSERT_GE(popup, 502) << name;
            EXPECT_EQ(Number(kPropPageWidth, popup), r.width);
            EXPECT_EQ(Number(kPropPageHeight, popup), r.height);
            // The model stores 2 for a sub-page and 1 for a standard popup page.
            EXPECT_EQ(Number(kPropPagePopupType, popup), r.subPage ? 2 : 1);
            if (!r.subPage) {
                EXPECT_EQ(Number(kPropPageLeft, popup), r.left);
            }
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, r.message);
            EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, 0u) << "no icon";
        }
    }
    EXPECT_EQ(made, 2);
    // The values typed last are the next defaults.
    EXPECT_EQ(preferences->GetPopupPageType(), 2);
    EXPECT_EQ(preferences->GetPopupPageWidth(), 100);
}

TEST_F(AddPageDialogsTest, APopupPageIsOneUndoableCreateWithItsGroupAndAModelRefusalClearsTheName)
{
    std::string name;
    AddPopupPage([&](CAddPopupPageDlg& dialog) {
        name = Child<QLineEdit>(dialog, "popupName")->text().toStdString();
        Child<QComboBox>(dialog, "popupGroup")->setEditText("Menus");
        auto* border = Child<QComboBox>(dialog, "border");
        // "none" holds index 0, so a named border has a higher index.
        EXPECT_EQ(border->itemText(0), "none");
        SetText(dialog, "left", "10");
        SetText(dialog, "top", "20");
        SetText(dialog, "width", "200");
        SetText(dialog, "height", "100");
        Ok(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    const std::int32_t popup = PopupNamed(name);
    ASSERT_GE(popup, 502);
    // The group, position and size are read back from the model to show that the sub-commands ran
    // along with the create.
    EXPECT_EQ(Text(kPropPageGroup, popup), "Menus");
    EXPECT_EQ(Number(kPropPageTop, popup), 20);
    // The new popup page is open.
    EXPECT_EQ(vc->GetIndicated(0).PageID(), popup);

    // The same name again: the model refuses it, the box is emptied.
    AddPopupPage([&](CAddPopupPageDlg& dialog) {
        // The name has legal characters, so it passes the form and is refused as a duplicate.
        // Unlike Add Page, which puts the proposed name back, this dialog empties the box, and
        // that in turn disables OK.
        SetText(dialog, "popupName", QString::fromStdString(name));
        Ok(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(Child<QLineEdit>(dialog, "popupName")->text().isEmpty());
        EXPECT_FALSE(Child<QPushButton>(dialog, "ok")->isEnabled());
    });
    // The first run was expected to leave no message, so this one comes from the refused
    // duplicate.
    EXPECT_EQ(prompt.messages.size(), 1u);

    // One undo takes the popup page away with its settings.
    ASSERT_TRUE(frame->RunCommand(kUndo));
    EXPECT_EQ(PopupNamed(name), 0);
}

TEST_F(AddPageDialogsTest, APanelTypeWithoutSubPageViewsOffersOnlyStandardPopups)
{
    CViewController::PanelDescription bare;
    bare.jobName = "Shed";
    bare.firstPageName = "Main";
    bare.panelTypeName = "Bare";
    bare.screenWidth = 640;
    bare.screenHeight = 480;
    // The popup command below works on this new panel, although the fixture's panel member still
    // names the first one. That does no harm here, as the test looks only at the dialog.
    ASSERT_EQ(vc->CreatePanel(bare), S_OK);
    AddPopupPage([&](CAddPopupPageDlg& dialog) {
        EXPECT_FALSE(Child<QRadioButton>(dialog, "subPage")->isEnabled());
        // With one kind left there is nothing to choose, so even the standard button is disabled,
        // though it stays checked.
        EXPECT_FALSE(Child<QRadioButton>(dialog, "standard")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>(dialog, "standard")->isChecked());
        EXPECT_FALSE(dialog.IsSubPage());
    });
}

// F1 in each dialog sends the main window the Help command with the
// dialog's own help number for that moment.
class RecordingHelpHost : public IContextHelpHost {
public:
    std::uint32_t GetContextHelpId() const override { return id; }
    void SetContextHelpId(std::uint32_t value) override { id = value; }
    void SendCommand(std::uint32_t command) override { sent.emplace_back(command, id); }
    // A starting value that differs from every help number expected below, so the final check can
    // tell whether it was put back.
    std::uint32_t id = 7;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
};

TEST_F(AddPageDialogsTest, F1AsksForTheDialogsOwnHelp)
{
    RecordingHelpHost host;
    // The host is a local object, so the previous one is remembered and set again before this one
    // goes out of scope.
    IContextHelpHost* before = CContextHelp::Host();
    CContextHelp::SetHost(&host);
    // The key goes to an edit box inside the dialog, as it would from a user typing there, so F1
    // has to work while a child has the focus.
    const auto press = [](QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::keyClick(widget, Qt::Key_F1);
    };
    AddPage([&](CAddPageContainerDlg& dialog) { press(Child<QLineEdit>(dialog, "pageName")); });
    AddPopupPage([&](CAddPopupPageDlg& dialog) { press(Child<QLineEdit>(dialog, "width")); });
    ASSERT_TRUE(AppTest::WithModal<Ravlin5::CPanelPropertySheet>([&] { frame->RunCommand(32863); },
                                                                [&](Ravlin5::CPanelPropertySheet& sheet) {
                                                                    press(Child<QLineEdit>(sheet, "jobName"));
                                                                    // Changing the tab must change the help number too:
                                                                    // the two presses in this sheet expect 68 and then
                                                                    // 65.
                                                                    sheet.Tabs()->setCurrentIndex(1);
                                                                    press(Child<QLineEdit>(sheet, "sleepString"));
                                                                }));
    {
        CProjectWizard wizard(app->ProjectDialogServices());
        wizard.show();
        press(Child<QLineEdit>(wizard, "jobName"));
        Child<QLineEdit>(wizard, "jobName")->setText("Tower");
        wizard.button(QWizard::NextButton)->click();
        press(Child<QLineEdit>(*wizard.FinalStep(), "pageName"));
    }
    CContextHelp::SetHost(before);
    // In order of the presses: Add Page, Add Popup Page, the two tabs of the property sheet, then
    // the first and final steps of the wizard.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {
        {57670, 1}, {57670, 2}, {57670, 68}, {57670, 65}, {57670, 181}, {57670, 54}};
    EXPECT_EQ(host.sent, want);
    EXPECT_EQ(host.id, 7u) << "the main window's own id is back";
}

TEST_F(AddPageDialogsTest, ANewPopupPageTakesTheDefaultBorderByTheNameItsDefinitionHas)
{
    // The stored default spells the border the other way round; the border
    // definitions name it "Single Line".
    ASSERT_EQ(preferences->GetDefaultPopupBorder(), "Line Single");
    const CQ7BorderDef* definition = nullptr;
    ASSERT_EQ(dm->FindBorderDef("Single Line", &definition), S_OK);
    std::string name;
    AddPopupPage([&](CAddPopupPageDlg& dialog) {
        name = Child<QLineEdit>(dialog, "popupName")->text().toStdString();
        EXPECT_EQ(Child<QComboBox>(dialog, "border")->currentText(), "Single Line") << "the dialog shows the border";
        Ok(dialog);
    });
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    const std::int32_t popup = PopupNamed(name);
    ASSERT_GE(popup, 502);
    // Reads the border of state 1. It uses the fixture's current panel id on each call, so it
    // still works after reopen has replaced that id.
    const auto border = [&](std::int32_t page) {
        VARIANT v;
        dm->GetProperty(kPropStateBorderName, &v, panel, page, 0, 1, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string("(none)");
    };
    // Saves, closes and opens the project again, with the popup page open.
    std::string path = folder.File("old.ZU5");
    const auto reopen = [&] {
        // The path is passed by address and the same variable is used for opening, so the file
        // opened is the one SaveToPath leaves named there.
        ASSERT_TRUE(frame->SaveToPath(&path, panel));
        CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);
        ASSERT_EQ(frame->RequestOpenProjectFile(path), S_OK);
        // The panel id is fetched again after opening, since the earlier one belonged to the
        // closed panel.
        panel = vc->GetOpenPanelIDs().front();
        // The popup page keeps its id in the project.
        ASSERT_EQ(Text(kPropPageName, popup), name);
        CQ8Command open(CA_Open, CT_PopupPage, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), panel, popup, 0, 0,
                        0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&open, CViewController::kModeNormal), S_OK);
    };
    EXPECT_EQ(border(popup), "Single Line");
    EXPECT_EQ(preferences->GetDefaultPopupBorder(), "Line Single") << "the untouched default is stored as it was";
    // An OK the dialog refuses stores the defaults too: the untouched border
    // is still stored as it was, and another border chosen is stored.
    const auto refused = [&](const char* chosen) {
        AddPopupPage([&](CAddPopupPageDlg& dialog) {
            auto* combo = Child<QComboBox>(dialog, "border");
            EXPECT_EQ(combo->currentText(), "Single Line");
            if (chosen) {
                const int index = combo->findText(QString::fromLatin1(chosen));
                // findText gives -1 for a missing entry and 0 is "none", so both are ruled out.
                ASSERT_GT(index, 0) << chosen;
                combo->setCurrentIndex(index);
                // setCurrentIndex does not emit activated, which Qt reserves for a choice by the
                // user, so the signal is sent by hand.
                emit combo->activated(index);
            }
            prompt.messages.clear();
            SetText(dialog, "width", "1");
            Ok(dialog);
            EXPECT_EQ(prompt.messages.size(), 1u) << "the width is refused";
            // The refused dialog is still open and has to be closed here. Cancelling must not undo
            // the defaults stored by the OK.
            dialog.reject();
        });
    };
    // The untouched case must come first, because choosing "Double Line" replaces the stored
    // default for good.
    refused(nullptr);
    EXPECT_EQ(preferences->GetDefaultPopupBorder(), "Line Single");
    refused("Double Line");
    EXPECT_EQ(preferences->GetDefaultPopupBorder(), "Double Line");

    // A project saved with the other spelling reads as the definitions' name.
    CQ8Command old(CA_SetValue, CT_State, VARIANT::I4(kPropStateBorderName), VARIANT::Bstr("Line Single"), panel,
                   popup, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&old, CViewController::kModeNormal), S_OK);
    // Setting the value keeps the spelling as given. The change to "Single Line" therefore happens
    // on the way through the file, which reopen then shows.
    ASSERT_EQ(border(popup), "Line Single");
    reopen();
    EXPECT_EQ(border(popup), "Single Line");
    // Other names read as they were saved.
    CQ8Command other(CA_SetValue, CT_State, VARIANT::I4(kPropStateBorderName), VARIANT::Bstr("Double Line"), panel,
                     popup, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&other, CViewController::kModeNormal), S_OK);
    reopen();
    // Guards against a load that turns every border into "Single Line".
    EXPECT_EQ(border(popup), "Double Line");
}

}  // namespace

