// A protected project opened through File > Open's road with the program's
// own password prompt: the prompt names the job, then the file; a project
// locked against writing offers Read-Only, one locked against all access
// does not; a wrong password warns and keeps the prompt with the text
// selected while OK waits a growing time; the right one opens with full
// access and Cancel opens nothing.
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CProtectedPanelDialog.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

using RavlinTestSupport::ScopedTempFolder;
using Ravlin5::CProtectedPanelDialog;

// Answers modal dialogs from a timer while the call that opened them is still blocked.
// RequestOpenProjectFile returns only when its prompt is done, so a test queues its answers in
// steps beforehand, and every 20 ms the timer offers the active modal window to the front one. A
// step that returns false stays queued and is tried again at the next tick; true removes it. The
// tests get a closed, protected file from Protected, fill the queue, open the file, and then check
// what the steps noted and whether the project is open and locked.
class ProtectedProjectTest : public ::testing::Test {
protected:
    // One step of the answers: true when it dealt with the modal window.
    using Step = std::function<bool(QWidget*)>;

    ProtectedProjectTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // EXPECT and not ASSERT, since the latter returns from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        watchdog.setInterval(20);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Without a modal window no step is used up, so the queue waits until the dialog
            // appears.
            if (modal == nullptr) return;
            if (steps.empty()) {
                // Anything unexpected ends as cancelled.
                unexpected.push_back(modal->windowTitle().toStdString());
                // Rejecting the dialog lets the blocked call return; otherwise the test would
                // hang. The recorded title then fails the check on unexpected.
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                return;
            }
            // The step is removed only after it returns. One that ran an event loop inside would
            // be called a second time by the next tick, which is why Type queues its click.
            if (steps.front()(modal)) steps.pop_front();
        });
        watchdog.start();
    }
    // The timer is still running at this point, so a dialog shown during exit is cancelled as
    // well.
    ~ProtectedProjectTest() override { app->ExitInstance(); }

    // A saved, closed project protected in the mode with the password.
    std::string Protected(std::int16_t mode, const std::string& password, std::string path = {})
    {
        // The first type on offer and its first resolution are enough here; the tests depend on
        // neither.
        const std::vector<CNewProjectChoice> choices = app->GetNewProjectChoices();
        EXPECT_FALSE(choices.empty());
        CViewController::PanelDescription description;
        description.jobName = "Vault";
        description.firstPageName = "Main";
        description.panelTypeName = choices.front().panelTypeName;
        description.screenWidth = static_cast<std::int16_t>(choices.front().resolutions.front().first);
        description.screenHeight = static_cast<std::int16_t>(choices.front().resolutions.front().second);
        EXPECT_EQ(vc->CreatePanel(description), S_OK);
        const std::int32_t panel = vc->GetOpenPanelIDs().front();
        Set(panel, kPropPanelProtection, VARIANT::I2(mode));
        Set(panel, kPropPanelProtectionPassword, VARIANT::Bstr(password));
        // Mode 1 gives "vault1.ZU5", the name that the expected prompt text is built from.
        if (path.empty()) path = folder.File("vault" + std::to_string(mode) + ".ZU5");
        // The path goes in by address, so the caller gets it as it stands after the save.
        EXPECT_TRUE(frame->SaveToPath(&path, panel));
        CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);
        // OpenedLocked and the next call of this method take the first open panel, so none may be
        // left over.
        EXPECT_TRUE(vc->GetOpenPanelIDs().empty());
        return path;
    }
    void Set(std::int32_t panel, std::int32_t property, const VARIANT& value)
    {
        CQ8Command c(CA_SetValue, CT_Panel, VARIANT::I4(property), value, panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
    }
    // -1 when no project is open, else whether it is locked against edits.
    int OpenedLocked()
    {
        const std::vector<std::int32_t> open = vc->GetOpenPanelIDs();
        if (open.empty()) return -1;
        VARIANT v;
        dm->GetProperty(kPropPanelLockEdits, &v, open.front(), 0, 0, 0, -1, 0);
        // True is stored as -1 in a VARIANT_BOOL, hence the comparison with VARIANT_FALSE and not
        // with 1. A value of another type counts as not locked.
        return v.vt() == VT_BOOL && v.boolVal() != VARIANT_FALSE ? 1 : 0;
    }
    // Null for any other window, such as the warning box; steps use this to wait until the prompt
    // is in front again.
    static CProtectedPanelDialog* Prompt(QWidget* modal) { return qobject_cast<CProtectedPanelDialog*>(modal); }
    // Types the text and presses OK once OK is enabled (the answer is one
    // step ahead, so it waits for the prompt to take it).
    Step Type(const std::string& text)
    {
        // The text is captured by value because the step runs long after the argument is gone.
        return [text](QWidget* modal) {
            CProtectedPanelDialog* prompt = Prompt(modal);
            // After a wrong password OK is disabled for a while; returning false repeats this at
            // each tick until it is enabled.
            if (prompt == nullptr || !prompt->OkButton()->isEnabled()) return false;
            prompt->PasswordEdit()->setText(QString::fromStdString(text));
            // Pressed from the event loop: the warning it may show runs a
            // loop of its own, in which this timer must fire again.
            QMetaObject::invokeMethod(prompt->OkButton(), "click", Qt::QueuedConnection);
            return true;
        };
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    QTimer watchdog;
    std::deque<Step> steps;
    std::vector<std::string> unexpected;
};

TEST_F(ProtectedProjectTest, AWrongPasswordWarnsAndWaitsTheRightOneOpensWithFullAccess)
{
    struct Case {
        std::int16_t mode;
        const char* lock;
        bool readOnlyOffered;
    };
    // Both modes run in the same fixture, so each turn has to close its project before the next
    // begins.
    for (const Case& c : {Case{1, "write access", true}, Case{2, "all access", false}}) {
        SCOPED_TRACE(c.mode);
        const std::string path = Protected(c.mode, "Secret");
        std::string message;
        // Starts as the opposite of the expected value, so the check fails if the first step never
        // ran.
        bool readOnly = !c.readOnlyOffered;
        std::string selected;
        bool okWaited = false;
        int delayAfterTwo = 0;
        QElapsedTimer sinceWarning;
        qint64 waited = 0;
        // The steps capture these locals by reference. That holds because they run inside
        // RequestOpenProjectFile, before the locals go out of scope.
        steps = {
            [&](QWidget* modal) {
                CProtectedPanelDialog* prompt = Prompt(modal);
                if (prompt == nullptr) return false;
                EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Enter Access Password..."));
                message = prompt->MessageLabel()->text().toStdString();
                readOnly = prompt->ReadOnlyButton()->isEnabled();
                // Calls the step made by Type at once. If OK is not enabled yet it returns false,
                // and this whole step is repeated, which merely reads the same texts again.
                return Type("secret")(modal);  // differs in case only
            },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (box == nullptr) return false;
                EXPECT_EQ(box->text(), QStringLiteral("Password Incorrect"));
                EXPECT_EQ(box->icon(), QMessageBox::Warning);
                box->accept();
                // Started as the warning closes, so the time measured is the wait in the prompt.
                sinceWarning.start();
                return true;
            },
            [&](QWidget* modal) {
                CProtectedPanelDialog* prompt = Prompt(modal);
                if (prompt == nullptr) return false;
                selected = prompt->PasswordEdit()->selectedText().toStdString();
                // Has to be seen at the first tick after the warning, while OK is still disabled.
                // The next step proceeds only once it is enabled, so the two cannot be joined.
                okWaited = !prompt->OkButton()->isEnabled();
                return true;
            },
            [&](QWidget* modal) {
                if (Prompt(modal) == nullptr || !Prompt(modal)->OkButton()->isEnabled()) return false;
                waited = sinceWarning.elapsed();
                return Type("Secret ")(modal);  // a trailing blank is another password
            },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (box == nullptr) return false;
                box->accept();
                return true;
            },
            [&](QWidget* modal) {
                if (Prompt(modal) == nullptr) return false;
                // Read again at each tick until OK is enabled, because Type returns false until
                // then. The last reading is the one checked.
                delayAfterTwo = Prompt(modal)->NextDelayMs();
                return Type("Secret")(modal);
            },
        };
        EXPECT_EQ(frame->RequestOpenProjectFile(path), S_OK);
        EXPECT_TRUE(steps.empty()) << steps.size() << " answers left";
        EXPECT_EQ(message, std::string("Project Vault (vault") + std::to_string(c.mode) +
                               ".ZU5) has been locked against " + c.lock +
                               ".  Enter password for full access rights.");
        EXPECT_EQ(readOnly, c.readOnlyOffered);
        EXPECT_EQ(selected, "secret") << "the typed text is selected";
        EXPECT_TRUE(okWaited) << "OK waits after a wrong password";
        // The wait is half a second; 50 ms are allowed for the tolerance of the timers.
        EXPECT_GE(waited, 450);
        // The first wrong password costs 500 ms and raises the next delay to 1000; the second
        // costs 1000 and raises it to 2000.
        EXPECT_EQ(delayAfterTwo, 2000) << "half a second, then one, then two";
        EXPECT_EQ(OpenedLocked(), 0) << "full access";
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(unexpected.empty()) << unexpected.front();
        for (std::int32_t panel : vc->GetOpenPanelIDs()) {
            CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            vc->ProcessCommand(&close, CViewController::kModeNormal);
        }
    }
}

TEST_F(ProtectedProjectTest, ReadOnlyOpensLockedAndCancelOpensNothing)
{
    const std::string path = Protected(1, "Secret");
    steps = {[](QWidget* modal) {
        CProtectedPanelDialog* prompt = Prompt(modal);
        if (prompt == nullptr) return false;
        // Not the password, yet the project opens: Read-Only does not depend on the entry. A
        // warning about it would find no step left and be recorded as unexpected.
        prompt->PasswordEdit()->setText(QStringLiteral("anything"));
        prompt->ReadOnlyButton()->click();
        return true;
    }};
    EXPECT_EQ(frame->RequestOpenProjectFile(path), S_OK);
    EXPECT_EQ(OpenedLocked(), 1) << "read-only";
    const std::vector<std::int32_t> open = vc->GetOpenPanelIDs();
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), open.front(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Closed before the second attempt, or OpenedLocked would still find this panel and not give
    // -1.
    ASSERT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);

    steps = {[](QWidget* modal) {
        CProtectedPanelDialog* prompt = Prompt(modal);
        if (prompt == nullptr) return false;
        // The right password is typed and then cancelled, so the text alone must not open the
        // project.
        prompt->PasswordEdit()->setText(QStringLiteral("Secret"));
        prompt->reject();
        return true;
    }};
    // Cancelling gives 1 and not S_OK, which lets a caller tell it from an opened project.
    EXPECT_EQ(frame->RequestOpenProjectFile(path), 1);
    EXPECT_EQ(OpenedLocked(), -1);
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

TEST_F(ProtectedProjectTest, AnEmptyPasswordIsTakenOnlyFromAnEmptyEntry)
{
    const std::string path = Protected(2, "");
    // If an empty password meant no check at all, "x" would open the project without a warning and
    // the later answers would stay in the queue.
    steps = {Type("x"),
             [](QWidget* modal) {
                 auto* box = qobject_cast<QMessageBox*>(modal);
                 if (box == nullptr) return false;
                 box->accept();
                 return true;
             },
             Type("")};
    EXPECT_EQ(frame->RequestOpenProjectFile(path), S_OK);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(OpenedLocked(), 0);
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// The file name in the prompt is a native name: a project saved as
// "Küche.ZU5" under "Büro" is named as such, not as its UTF-8 bytes read as
// Windows-1252.
TEST_F(ProtectedProjectTest, ThePromptNamesANonAsciiFileByItsCharacters)
{
    const std::string office = folder.File("B\xC3\xBCro");
    // The folder must exist before Protected saves into it.
    ASSERT_EQ(::mkdir(office.c_str(), 0700), 0);
    // The literal is split because a hex escape takes all hex digits that follow: joined, the c of
    // "che" would become part of \xBC. In "Büro" the next letter is r, which is no hex digit.
    const std::string path = Protected(1, "Secret", office + "/K\xC3\xBC" "che.ZU5");
    QString message;
    steps = {[&](QWidget* modal) {
        CProtectedPanelDialog* prompt = Prompt(modal);
        if (prompt == nullptr) return false;
        message = prompt->MessageLabel()->text();
        prompt->reject();
        return true;
    }};
    EXPECT_EQ(frame->RequestOpenProjectFile(path), 1);
    EXPECT_TRUE(steps.empty());
    // The ü is one character here. Its two UTF-8 bytes read singly would give two characters, and
    // the comparison would fail.
    EXPECT_EQ(message, QStringLiteral("Project Vault (K\u00FCche.ZU5) has been locked against write access."
                                      "  Enter password for full access rights."));
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

}  // namespace
