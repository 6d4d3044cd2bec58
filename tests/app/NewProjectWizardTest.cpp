// File > New through the real main window and the new-project wizard: the
// steps, the job-name and page-name checks with their messages, the
// remembered choices, and the project made with its first page, page
// defaults and identification properties.
#include "ModalScript.h"
#include "ProjectDialogsTestSupport.h"
#include "model/core/PropertyIds.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/dialogs/CAddPageDlg.h"
#include "ui/dialogs/CProjectInitPage.h"
#include "ui/dialogs/CProjectWizard.h"
#include "ui/shell/CChildFrame.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

using AppTest::Child;
using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

constexpr std::uint32_t kFileNew = 57600;
// Where the wizard's choices live in the settings store. One test reads them back after Finish,
// another plants values here before a wizard is constructed.
constexpr const char* kNewProjectKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\New Project";

// Googletest builds a new fixture object for each test, so the temporary folder, settings store
// and prompt start afresh and remembered choices cannot leak from one test to the next. A test
// calls Start before anything else, because app, frame, dm and vc are null until then.
class NewProjectWizardTest : public ::testing::Test {
protected:
    NewProjectWizardTest() : store(folder.File("settings")), support(folder.File("support")) {}
    // Runs before the members are destroyed, so the program shuts down while its settings store,
    // prompt and folder still exist. The check covers a test that ended before Start made the
    // program.
    ~NewProjectWizardTest() override
    {
        if (app) app->ExitInstance();
    }
    // With scripted true, messages land in prompt.messages, where a test can compare their text.
    // With false the program keeps its own prompt. The script is set before InitInstance, so it is
    // already in place during start-up. The ASSERT leaves only this function, in which case frame,
    // dm and vc stay null.
    void Start(bool scripted)
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        if (scripted) app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        dm = app->GetDocManager();
        vc = app->GetViewController();
    }
    // A value that is not a string reads as empty text, so a property that is missing or of
    // another type fails the comparison with the expected text instead of being read through the
    // wrong member.
    std::string PanelText(std::int32_t id, std::int32_t panel)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, 0, 0, 0, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    // click() does nothing on a disabled button, so without the check a test would carry on as if
    // the step had been taken. The click is handled before this returns, so the wizard's page or
    // result can be read straight afterwards.
    static void Click(CProjectWizard& wizard, QWizard::WizardButton which)
    {
        QAbstractButton* button = wizard.button(which);
        ASSERT_TRUE(button->isEnabled()) << which;
        button->click();
    }
    // Picks the type by the product name shown in the list. findText gives -1 for an unknown name,
    // and setting that index would clear the selection, so the test stops here first.
    static void ChooseType(CProjectWizard& wizard, const char* product)
    {
        auto* types = Child<QComboBox>(wizard, "panelType");
        const int index = types->findText(QString::fromLatin1(product));
        ASSERT_GE(index, 0) << product;
        types->setCurrentIndex(index);
    }

    // The order of these members matters. They are constructed from top to bottom, and store and
    // support take their paths from folder. They are destroyed from bottom to top, so app goes
    // before the prompt and store it was given, and the folder goes last.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::FixtureSupportFiles support;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CQ7DocManager* dm = nullptr;
    CViewController* vc = nullptr;
};

TEST_F(NewProjectWizardTest, FileNewMakesTheProjectWithItsFirstPageAndIdentification)
{
    // The program's own prompt stays in place, so a refusal would appear as a real message box.
    Start(false);
    app->GetPreferences()->SetAddPageBackgroundColor("#123456ff");
    // Any message box would be a refusal: record it and close it.
    std::vector<std::string> boxes;
    // A modal box runs its own event loop, and the code that opened it waits until it closes. The
    // timer still fires inside that loop, so an unexpected box is recorded and dismissed instead
    // of hanging the test. While the wizard itself is the active modal widget the cast gives null
    // and nothing is touched.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text().toStdString());
            box->reject();
        }
    });
    watch.start(50);
    // The command does not return while the wizard is up, so the steps are handed over as a
    // callback. An ASSERT that fails inside it leaves only the callback, not the test.
    const bool ran = AppTest::WithModal<CProjectWizard>([&] { ASSERT_TRUE(frame->RunCommand(kFileNew)); },
                                                       [&](CProjectWizard& wizard) {
        EXPECT_EQ(wizard.windowTitle(), "New Project Wizard");
        EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled()) << "no job name yet";
        EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
        Child<QLineEdit>(wizard, "jobName")->setText("Lobby");
        EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isEnabled());
        ChooseType(wizard, "AL-1");
        auto* sizes = Child<QComboBox>(wizard, "resolution");
        ASSERT_EQ(sizes->count(), 2);
        EXPECT_TRUE(sizes->isEnabled());
        EXPECT_EQ(sizes->currentText(), "800 x 480");
        // The first resolution's options, the default row selected.
        auto* options = Child<QListWidget>(wizard, "externalButtons");
        ASSERT_EQ(options->count(), 2);
        EXPECT_EQ(options->currentItem()->text(), "Default Keys");
        // The second resolution, 1024 x 600, has no key options, so the list is refilled with a
        // single placeholder and disabled. The same choice is seen again below as the project's
        // screen width of 1024 and as the remembered 1024 and 600.
        sizes->setCurrentIndex(1);
        ASSERT_EQ(options->count(), 1);
        EXPECT_EQ(options->item(0)->text(), "<none>");
        EXPECT_FALSE(options->isEnabled());
        // This switch brings step 2 into the path. Without it, Next on step 1 leads directly to
        // the final step. It also ends up as the generated-filenames property of the project.
        Child<QCheckBox>(wizard, "useSgfn")->setChecked(true);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), CProjectWizard::kStep2);
        Child<QLineEdit>(wizard, "dealerId")->setText("D-7");
        Child<QPlainTextEdit>(wizard, "jobComment")->setPlainText("first\nsecond");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), CProjectWizard::kFinal);
        auto* page = Child<QLineEdit>(*wizard.FinalStep(), "pageName");
        EXPECT_EQ(page->text(), "Page");
        page->setText("Main");
        Click(wizard, QWizard::FinishButton);
    });
    ASSERT_TRUE(ran);
    for (const std::string& b : boxes) ADD_FAILURE() << b;

    ASSERT_EQ(vc->GetOpenPanelIDs().size(), 1u);
    const std::int32_t panel = vc->GetOpenPanelIDs().front();
    EXPECT_EQ(PanelText(kPropPanelJobName, panel), "Lobby");
    // The wizard lists the product name "AL-1", while the project and the settings store hold the
    // type name "Alpha".
    EXPECT_EQ(PanelText(kPropPanelPanelType, panel), "Alpha");
    EXPECT_EQ(PanelText(kPropPanelDealerId, panel), "D-7");
    EXPECT_EQ(PanelText(kPropPanelJobComment, panel), "first\nsecond");
    VARIANT generated, width;
    dm->GetProperty(kPropPanelGeneratedFilenames, &generated, panel, 0, 0, 0, -1, 0);
    EXPECT_EQ(generated.vt(), VT_BOOL);
    // VARIANT_TRUE is -1, not 1, so the value is compared with VARIANT_FALSE.
    EXPECT_NE(generated.boolVal(), VARIANT_FALSE);
    dm->GetProperty(kPropPanelScreenWidth, &width, panel, 0, 0, 0, -1, 0);
    EXPECT_EQ(width.iVal(), 1024);
    // The set-up of a new project leaves nothing to undo.
    EXPECT_TRUE(vc->IsUndoStackEmpty(panel));
    // The first page is open, named from the form, coloured by the page defaults.
    auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->GetTitle().find("Main"), std::string::npos) << child->GetTitle();
    const std::int32_t pageId = vc->GetIndicated(0).PageID();
    VARIANT fill;
    dm->GetProperty(kPropStateFillColor, &fill, panel, pageId, 0, 1, -1, 0);
    EXPECT_EQ(QString::fromStdString(fill.bstrVal()).toLower(), "#123456ff");
    EXPECT_EQ(app->GetPreferences()->GetDefaultPageBackgroundColor(), "#123456ff");
    // The choices are remembered as typed values.
    std::string type;
    // The zeros differ from all three expected numbers, so a value that was not read cannot pass
    // for a remembered one.
    std::uint32_t x = 0, y = 0, sgfn = 0;
    EXPECT_EQ(store.GetText(SettingsHive::CurrentUser, kNewProjectKey, "PanelType", &type), S_OK);
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, kNewProjectKey, "PanelResX", &x), S_OK);
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, kNewProjectKey, "PanelResY", &y), S_OK);
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, kNewProjectKey, "UseSGFN", &sgfn), S_OK);
    EXPECT_EQ(type, "Alpha");
    EXPECT_EQ(x, 1024u);
    EXPECT_EQ(y, 600u);
    EXPECT_EQ(sgfn, 1u);
}

TEST_F(NewProjectWizardTest, JobNamesAreCheckedOnNextAndOnEveryFinish)
{
    Start(true);
    struct Row {
        const char* job;
        bool finish;        // Finish on step 1, else Next
        std::uint32_t text;  // the message's string id, 0 for none
        bool accepted;
    };
    // Finish on step 1 skips the final step, so the first page keeps its default name "Page". That
    // is why the job "Page" is refused here with 362. The job "page" passes, although the final
    // step compares the two names without regard to case.
    const std::vector<Row> rows = {
        {"CON", false, 380, false},   {"CON", true, 380, false},     // reserved names on every road
        {"__Lobby", true, 390, false}, {"__Lobby", false, 390, false}, // leading double underscore
        {"a.b", true, 364, false},    {" Lobby", false, 366, false},
        {"a\tb", false, 364, false},   // control characters too
        {"Page", true, 362, false},   // the first page's name, same case
        {"page", true, 0, true},      // other case passes on step 1
        {"Lobby", false, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.job) + (r.finish ? " finish" : " next"));
        prompt.messages.clear();
        CProjectWizard wizard(app->ProjectDialogServices());
        // A QWizard has no current page until it is shown, and currentId() is then -1. The test
        // for "not 0" below would take that for an accepted Next.
        wizard.show();
        Child<QLineEdit>(wizard, "jobName")->setText(QString::fromLatin1(r.job));
        Click(wizard, r.finish ? QWizard::FinishButton : QWizard::NextButton);
        // Finish is accepted when the dialog closes with Accepted, and Next when the wizard has
        // left its first page, whose id is 0.
        const bool accepted = r.finish ? wizard.result() == QDialog::Accepted : wizard.currentId() != 0;
        EXPECT_EQ(accepted, r.accepted);
        if (r.text == 0) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, GetUserMessageText(r.text));
        }
    }
    // The edit takes 59 characters and no more.
    CProjectWizard wizard(app->ProjectDialogServices());
    // The widgets exist once the wizard is constructed, so this check needs no show(). setText
    // cuts the 70 letters to the edit's maximum length.
    auto* job = Child<QLineEdit>(wizard, "jobName");
    job->setText(QString(70, QLatin1Char('j')));
    EXPECT_EQ(job->text().size(), 59);
}

TEST_F(NewProjectWizardTest, TheFinalStepChecksThePageNameAgainstTheJobAndTheDeviceLimit)
{
    Start(true);
    struct Row {
        const char* type;
        const char* page;
        std::string message;
        bool accepted;
    };
    // The limit depends on the panel type: AL-1 refuses the nine letters of "Ninechars" and takes
    // the eight characters of "Eight123", while BA-0 takes the nine as well.
    const std::vector<Row> rows = {
        {"AL-1", "Ninechars", GetErrorMessageText(static_cast<HRESULT>(0xF0000863u)), false},
        {"AL-1", "Eight123", "", true},
        {"BA-0", "Ninechars", "", true},
        {"BA-0", "LOBBY", GetUserMessageText(362), false},  // the job name in other case
        {"BA-0", "", "One or more characters required.", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + r.page);
        prompt.messages.clear();
        CProjectWizard wizard(app->ProjectDialogServices());
        wizard.show();
        Child<QLineEdit>(wizard, "jobName")->setText("Lobby");
        ChooseType(wizard, r.type);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), CProjectWizard::kFinal) << "no step 2 without system-generated names";
        Child<QLineEdit>(*wizard.FinalStep(), "pageName")->setText(QString::fromLatin1(r.page));
        if (std::string(r.page).empty()) {
            EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
            // With an empty name Finish is disabled and cannot be clicked, so the final step's
            // check is called directly to get its refusal and message.
            EXPECT_TRUE(wizard.FinalStep()->OnWizardFinish() == false);
        } else {
            Click(wizard, QWizard::FinishButton);
            // A refused Finish leaves the wizard open, and the result of a dialog that has not
            // been closed is not Accepted.
            EXPECT_EQ(wizard.result() == QDialog::Accepted, r.accepted);
        }
        if (r.message.empty()) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_EQ(prompt.messages.back().text, r.message);
        }
    }
    // Back from the final step returns to step 1 when step 2 was skipped.
    CProjectWizard wizard(app->ProjectDialogServices());
    wizard.show();
    Child<QLineEdit>(wizard, "jobName")->setText("Lobby");
    Click(wizard, QWizard::NextButton);
    Click(wizard, QWizard::BackButton);
    EXPECT_EQ(wizard.currentId(), CProjectWizard::kStep1);
}

TEST_F(NewProjectWizardTest, ThePageNameIsComparedWithTheJobNameByItsCharacters)
{
    Start(true);
    struct Row {
        const char* job;
        const char* page;
        bool accepted;
    };
    // Accented letters differ from each other and match their other case.
    const Row rows[] = {
        {"Café", "Cafè", true},
        {"Café", "CAFÉ", false},
        {"Größe", "Grösse", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.job) + " " + r.page);
        prompt.messages.clear();
        CProjectWizard wizard(app->ProjectDialogServices());
        wizard.show();
        // The literals are UTF-8, where "é" takes two bytes. Read as Latin-1, "Café" would become
        // five characters and the comparison would no longer be about accented letters.
        Child<QLineEdit>(wizard, "jobName")->setText(QString::fromUtf8(r.job));
        ChooseType(wizard, "BA-0");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), CProjectWizard::kFinal);
        Child<QLineEdit>(*wizard.FinalStep(), "pageName")->setText(QString::fromUtf8(r.page));
        Click(wizard, QWizard::FinishButton);
        EXPECT_EQ(wizard.result() == QDialog::Accepted, r.accepted);
        if (r.accepted) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_EQ(prompt.messages.back().text, GetUserMessageText(362));
        }
    }
}

TEST_F(NewProjectWizardTest, RememberedChoicesOfTheWrongTypeReadAsTheDefaults)
{
    Start(true);
    struct Row {
        std::function<void()> write;
        const char* product;
        const char* resolution;
    };
    // Removes the whole key before each row, so a resolution written by one row cannot influence
    // the next.
    const auto clear = [&] { store.DeleteKey(SettingsHive::CurrentUser, kNewProjectKey); };
    // A stored type name matches in any case, so "alpha" selects AL-1. In the third row the type
    // is a number and the width is text; both are ignored, and the height of 600 alone does not
    // select 1024 x 600, so AL-1 opens at 800 x 480. The last row names a type that is not in the
    // list, which gives the same defaults.
    const std::vector<Row> rows = {
        {[&] {
             store.SetText(SettingsHive::CurrentUser, kNewProjectKey, "PanelType", "alpha");
             store.SetDword(SettingsHive::CurrentUser, kNewProjectKey, "PanelResX", 1024);
             store.SetDword(SettingsHive::CurrentUser, kNewProjectKey, "PanelResY", 600);
         },
         "AL-1", "1024 x 600"},
        {[&] {
             store.SetText(SettingsHive::CurrentUser, kNewProjectKey, "PanelType", "bare");
         },
         "BA-0", "640 x 480"},
        {[&] {
             store.SetDword(SettingsHive::CurrentUser, kNewProjectKey, "PanelType", 7);
             store.SetText(SettingsHive::CurrentUser, kNewProjectKey, "PanelResX", "1024");
             store.SetDword(SettingsHive::CurrentUser, kNewProjectKey, "PanelResY", 600);
         },
         "AL-1", "800 x 480"},
        {[&] { store.SetText(SettingsHive::CurrentUser, kNewProjectKey, "PanelType", "Gone"); }, "AL-1", "800 x 480"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.product);
        clear();
        r.write();
        // The remembered values are read during construction, so they have to be written before
        // this line. The wizard is never shown here.
        CProjectWizard wizard(app->ProjectDialogServices());
        EXPECT_EQ(Child<QComboBox>(wizard, "panelType")->currentText(), r.product);
        EXPECT_EQ(Child<QComboBox>(wizard, "resolution")->currentText(), r.resolution);
    }
    // The "Use SGFN" preference, not the remembered switch, sets the box.
    for (bool preference : {false, true}) {
        // The remembered switch is set to the opposite of the preference, so the box can match
        // only if it follows the preference.
        store.SetDword(SettingsHive::CurrentUser, kNewProjectKey, "UseSGFN", preference ? 0 : 1);
        app->GetPreferences()->SetUseSGFN(preference);
        CProjectWizard wizard(app->ProjectDialogServices());
        EXPECT_EQ(Child<QCheckBox>(wizard, "useSgfn")->isChecked(), preference);
    }
}

TEST_F(NewProjectWizardTest, ATypeWithoutResolutionsOrPictureStillOpensAndSaysWhatIsMissing)
{
    Start(true);
    CProjectWizard wizard(app->ProjectDialogServices());
    // EM-0 has neither resolutions nor a picture. Choosing it must leave the wizard usable, with
    // the empty lists disabled and the gaps explained in its labels.
    ChooseType(wizard, "EM-0");
    EXPECT_EQ(Child<QComboBox>(wizard, "resolution")->count(), 0);
    EXPECT_FALSE(Child<QComboBox>(wizard, "resolution")->isEnabled());
    EXPECT_TRUE(Child<QLabel>(wizard, "description")->text().contains("no resolutions"));
    EXPECT_EQ(Child<QLabel>(wizard, "picture")->text(), "No picture of this panel type is available.");
    EXPECT_FALSE(Child<QListWidget>(wizard, "externalButtons")->isEnabled());
}

}  // namespace
