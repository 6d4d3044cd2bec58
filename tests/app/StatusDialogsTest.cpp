// The "Status" window and the "Progress..." window: the status window
// follows the document manager's progress notifications (text rewritten only
// when it changes, both bars with full 32-bit totals), and the main frame
// shows one while File > Open and Save of a project run, which the final
// notification closes.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CNotificationTarget.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CDialogHost.h"
#include "ui/common/dialogs/CProgressMajorDlg.h"
#include "ui/common/dialogs/CQ8StatusDlg.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Counts the status-closed messages that reach an object.
class CloseCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counts on delivery, not on posting, so a close still waiting in the event queue is
        // missed until the loop runs.
        if (event->type() == CDialogHost::kStatusClosed) ++count;
        // The base filter returns false, so the event goes on to the frame, which still has to
        // handle the close and destroy its window.
        return QObject::eventFilter(watched, event);
    }
};

// Looks at the frame's status window at each notification: it shows a text
// and a major total of the notifications before (the latest of them at its
// last repaint).
class StatusWatcher : public CNotificationTarget {
public:
    // The watcher keeps a reference, so the frame has to outlive it.
    explicit StatusWatcher(CMainFrame& frame) : m_frame(frame) {}
    std::int32_t Notify(ModelNotification* n) override
    {
        // The cast gives null while the frame has no status window, and such a notification adds
        // nothing but its text to the record.
        auto* status = qobject_cast<CQ8StatusDlg*>(m_frame.StatusWindow());
        if (status != nullptr) {
            ++seen;
            if (status->isVisible()) ++visible;
            // A different window starts with a fresh history holding just its initial text and
            // total. Without this, texts left from the save would pass as valid in the window of
            // the open. m_last is compared but not dereferenced, so it may point to a window
            // already destroyed.
            if (status != m_last) {
                m_texts = {CQ8StatusDlg::kInitialText};
                m_totals = {CQ8StatusDlg::kInitialTotal};
            }
            // The check comes before this notification's own text is added, so the window is held
            // to what was sent earlier. A set is needed rather than the last text, because
            // repaints are rationed: after A, B and C, the window may still show A when D arrives.
            if (m_texts.count(status->StatusText()->text().toStdString()) == 0) ++mismatches;
            if (m_totals.count(status->MajorBar()->maximum()) == 0) ++mismatches;
            m_last = status;
            m_texts.insert(n->text);
            // A negative total is recorded as 0, so it is matched by a bar whose maximum is 0.
            m_totals.insert(std::max(n->secondRange, 0));
        }
        texts.push_back(n->text);
        return 0;
    }
    // seen counts notifications that found a status window and visible those where it was also on
    // screen, so equal values mean it was never found hidden.
    int seen = 0, visible = 0, mismatches = 0;
    std::vector<std::string> texts;

private:
    CMainFrame& m_frame;
    CQ8StatusDlg* m_last = nullptr;
    std::set<std::string> m_texts;
    std::set<std::int32_t> m_totals;
};

// Members are destroyed in reverse order, so app goes first, while the prompt, the store and the
// folder it was given still exist. That order of declaration has to stay. The constructor uses
// EXPECT because ASSERT returns from its function, which a constructor does not allow.
class StatusDialogsTest : public ::testing::Test {
protected:
    StatusDialogsTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // Set before InitInstance so that the scripted answers are in place during startup too.
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
    }
    ~StatusDialogsTest() override { app->ExitInstance(); }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    // These three are borrowed from app and are not to be deleted here.
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
};

TEST_F(StatusDialogsTest, TheStatusWindowFollowsEachNotification)
{
    CQ8StatusDlg status(dm, frame);
    status.ShowCentred();
    EXPECT_EQ(status.windowTitle(), QStringLiteral("Status"));
    EXPECT_EQ(status.StatusText()->text(), QStringLiteral("Processing..."));
    EXPECT_EQ(status.IsRegistered(), 1);
    struct Case {
        const char* what;
        std::int32_t minor, minorTotal, major, majorTotal;
        std::string text;
        // What the bars show: minor value and maximum, major value and maximum.
        int minorValue, minorMax, majorValue, majorMax;
    };
    // 65536 characters, one more than a 16-bit length can hold.
    const std::string big(64 * 1024, 'x');
    // Each row keeps the major position below its total, since reaching it (100 of 100) is the
    // final notification that posts a close to the frame. In the -1 row the major position sent is
    // 3, yet both bars are expected at 50: the minor -1 overrides it.
    const std::vector<Case> cases = {
        {"start of an operation", 0, 0, 10, 100, "Opening", 0, 0, 10, 100},
        {"a total above 65535 keeps all its bits", 70000, 100000, 20, 100, "Reading", 70000, 100000, 20, 100},
        {"the largest total", INT_MAX - 1, INT_MAX, 30, 100, "Reading", INT_MAX - 1, INT_MAX, 30, 100},
        {"a negative total counts as none", 5, -7, 40, 100, "Writing", 0, 0, 40, 100},
        {"a position above its total shows full", 150, 100, 45, 100, "Writing", 100, 100, 45, 100},
        {"-1 shows both bars at half", -1, 100, 3, 100, "Half", 50, 100, 50, 100},
        {"a 64 KiB text", 1, 2, 60, 100, big, 1, 2, 60, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dm->NotifyProgress(c.minor, c.minorTotal, c.major, c.majorTotal, c.text), S_OK);
        // Shown at the next repaint, or once the event loop runs.
        QApplication::processEvents();
        EXPECT_EQ(status.StatusText()->text().toStdString(), c.text);
        EXPECT_EQ(status.MinorBar()->value(), c.minorValue);
        EXPECT_EQ(status.MinorBar()->maximum(), c.minorMax);
        EXPECT_EQ(status.MajorBar()->value(), c.majorValue);
        EXPECT_EQ(status.MajorBar()->maximum(), c.majorMax);
    }
    // The same text again is not written again; an empty text tells nobody.
    const int writes = status.TextWrites();
    // Same text as the last row but major 61 instead of 60, so the bar has to move while the write
    // count stands still.
    dm->NotifyProgress(2, 2, 61, 100, big);
    QApplication::processEvents();
    EXPECT_EQ(status.TextWrites(), writes);
    EXPECT_EQ(status.MajorBar()->value(), 61);
    // The empty text gives 1 instead of S_OK, and its major position of 70 must not reach the bar,
    // which stays at 61.
    EXPECT_EQ(dm->NotifyProgress(1, 1, 70, 100, ""), 1);
    EXPECT_EQ(status.MajorBar()->value(), 61);
    // Two notifications with one new text: a single write is expected, and the later position, 71,
    // is the one left on the bar.
    dm->NotifyProgress(1, 1, 70, 100, "Other");
    dm->NotifyProgress(1, 1, 71, 100, "Other");
    QApplication::processEvents();
    EXPECT_EQ(status.TextWrites(), writes + 1);
    EXPECT_EQ(status.StatusText()->text(), QStringLiteral("Other"));
    EXPECT_EQ(status.MajorBar()->value(), 71);
}

TEST_F(StatusDialogsTest, RepaintsAreRationedAndTwoWindowsBothFollow)
{
    CQ8StatusDlg first(dm, frame), second(dm, frame);
    first.ShowCentred();
    second.ShowCentred();
    // Notifications for a quarter of a second: a repaint about every 33 ms.
    QElapsedTimer run;
    run.start();
    int sent = 0;
    while (run.elapsed() < 250) dm->NotifyProgress(sent++ % 2000, 2000, 1, 100, "Loading buttons into view...");
    // Measured rather than taken as 250, so the upper limit below grows with the real time on a
    // slow machine.
    const qint64 took = run.elapsed();
    // Lets the last notification, which rationing may have held back, reach both windows before
    // their bars are read.
    QApplication::processEvents();
    // sent was already incremented past the last value used, hence the minus one: with 4501 sent,
    // the last position is 4500 % 2000 = 500.
    EXPECT_EQ(first.MinorBar()->value(), (sent - 1) % 2000);
    EXPECT_EQ(second.MinorBar()->value(), (sent - 1) % 2000);
    EXPECT_EQ(second.StatusText()->text(), QStringLiteral("Loading buttons into view..."));
    EXPECT_GE(first.Repaints(), 3);
    // At about 33 ms, a run of 250 ms allows 250 / 33 + 1 = 8 repaints, however many notifications
    // were sent. The extra one covers a repaint at the very start.
    EXPECT_LE(first.Repaints(), took / CQ8StatusDlg::kRepaintIntervalMs + 1) << sent << " notifications";
}

TEST_F(StatusDialogsTest, EachFinalNotificationPostsOneCloseToTheMainWindow)
{
    CloseCounter counter;
    frame->installEventFilter(&counter);
    // The frame's own status window, as its open road holds it.
    QPointer<CQ8StatusDlg> status = new CQ8StatusDlg(dm, frame);
    // The slot is where StatusWindow() finds the window, and through it the frame takes over
    // destroying it. That is why the window is made with new and watched by a QPointer, which
    // turns null on destruction.
    frame->ResultsSlots().Put(EResultsSlot::OpenStatus, status);
    status->ShowCentred();
    // 99 of 100 is not final, so no close may arrive yet.
    dm->NotifyProgress(0, 0, 99, 100, "Almost");
    QApplication::processEvents();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(frame->StatusWindow(), status.data());
    dm->NotifyProgress(0, 0, 100, 100, "Done");
    // Both final notifications go out before the event loop runs, so two closes are queued for one
    // window and the frame has to cope with the second.
    dm->NotifyProgress(0, 0, 100, 100, "Done");
    QApplication::processEvents();
    // processEvents() does not carry out deferred deletions, so they are sent explicitly;
    // otherwise the pointer could still be set below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(frame->StatusWindow(), nullptr);
    EXPECT_TRUE(status.isNull()) << "the frame destroyed its status window";
    frame->removeEventFilter(&counter);
    // A window that is gone is told nothing more.
    EXPECT_EQ(dm->NotifyProgress(0, 0, 1, 100, "After"), S_OK);
}

TEST_F(StatusDialogsTest, OpenAndSaveOfAHundredPageProjectShowTheStatusWindow)
{
    prompt.newProjectJob = "Tower";
    ASSERT_TRUE(app->OnFileNew());
    const std::int32_t panel = vc->GetOpenPanelIDs().front();
    // Starts at 2 because the new project already has one page: 99 created pages make 100.
    for (int i = 2; i <= 100; ++i) {
        CQ8Command c(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Page " + std::to_string(i)), panel,
                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
    }
    VARIANT pages;
    ASSERT_EQ(dm->GetProperty(kPropPanelItemCount13B, &pages, panel, 0, 0, 0, -1, 0), S_OK);
    // The count may come as a 16-bit or a wider integer, so the type decides which accessor is
    // read.
    ASSERT_EQ(pages.vt() == VT_I2 ? pages.iVal() : pages.lVal(), 100);

    StatusWatcher watcher(*frame);
    // Registered by address, hence the removal at the end, before the local watcher goes out of
    // scope.
    ASSERT_EQ(dm->AddProgressTarget(&watcher), S_OK);
    std::string path = folder.File("tower.ZU5");
    ASSERT_TRUE(frame->SaveToPath(&path, panel));
    EXPECT_GT(watcher.seen, 0) << "the save showed the status window";
    EXPECT_EQ(watcher.seen, watcher.visible);
    EXPECT_EQ(watcher.mismatches, 0) << "the window shows the notifications' texts and major totals";
    EXPECT_EQ(frame->StatusWindow(), nullptr) << "the window goes with the save";

    // Closed first so that the panel found after the open must come from the file.
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&close, CViewController::kModeNormal), S_OK);
    // mismatches is left running over both operations; it was expected to be 0 after the save.
    watcher.seen = watcher.visible = 0;
    watcher.texts.clear();
    ASSERT_EQ(frame->RequestOpenProjectFile(path), S_OK);
    EXPECT_GT(watcher.seen, 0) << "the open showed the status window";
    EXPECT_EQ(watcher.mismatches, 0);
    EXPECT_FALSE(watcher.texts.empty());
    EXPECT_EQ(frame->StatusWindow(), nullptr);
    // Runs whatever the open left queued, to show that no status window comes back afterwards.
    QApplication::processEvents();
    EXPECT_EQ(frame->StatusWindow(), nullptr);
    EXPECT_FALSE(vc->GetOpenPanelIDs().empty());
    dm->RemoveProgressTarget(&watcher);
}

TEST_F(StatusDialogsTest, TheProgressWindowFollowsSetProgressWithFullTotals)
{
    CProgressMajorDlg progress(frame);
    progress.ShowCentred();
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Progress..."));
    EXPECT_EQ(progress.Caption()->text(), QStringLiteral("Processing..."));
    EXPECT_EQ(progress.Bar()->maximum(), 100);
    // Unlike the status window, this one is driven directly, and the caption and bar are read back
    // without running the event loop.
    progress.SetProgress("Get Live File: logo.png...", 1, 3);
    EXPECT_EQ(progress.Caption()->text(), QStringLiteral("Get Live File: logo.png..."));
    EXPECT_EQ(progress.Bar()->maximum(), 3);
    EXPECT_EQ(progress.Bar()->value(), 1);
    // Both numbers exceed 65535; cut to 16 bits they would become 24464 and 34464.
    progress.SetProgress("Get Live File: big...", 90000, 100000);
    EXPECT_EQ(progress.Bar()->maximum(), 100000);
    EXPECT_EQ(progress.Bar()->value(), 90000);
}

}  // namespace
