// The Transfer menu through the running program, offscreen: a controller on
// loopback TCP with three virtual panels, a saved connection, Send to
// Panel (the connect dialog first), the send dialog queueing one job per
// chosen panel, the Transfer Status pane following the queue to Complete,
// and Receive from Panel into a project file that opens.
#include "ProgramFixture.h"
#include "ModalScript.h"
#include "../transfer/CLoopbackMaster.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CTransferManager.h"
#include "ui/common/controls/CVQDockingControlBar.h"
#include "ui/transfer/CConnectionSettingsDialog.h"
#include "ui/transfer/CTransferConnectDialog.h"
#include "ui/transfer/CTransferDialog.h"
#include "ui/transfer/CTransferStatus.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// Every regular file under a folder, by relative path, with its bytes.
std::map<std::string, std::string> TreeOf(const std::string& root)
{
    // Keys are relative to the root, so the maps of two panels' folders can be compared with ==:
    // equal means the same paths holding the same bytes. A root that does not exist sets the error
    // and gives an empty map, just as an empty folder does.
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Folders themselves leave no entry, so an empty subfolder does not show in a comparison.
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        files[std::filesystem::relative(it->path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Keeps the Qt event loop turning until the condition holds or the time is up. The link, the queue
// and the posted messages all make progress through that loop, so a plain sleep would stall them.
// A condition that is constantly false turns this into a fixed wait with events still handled.
bool SpinUntil(const std::function<bool()>& done, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked once more after the loop, so one that came true in the last slice
    // still counts. It must therefore bear repeated calls without side effects.
    return done();
}

// Runs the script on the first modal dialog of that type to show within
// the time (polling the event loop); false when none showed.
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> script, bool* ran, int milliseconds = 20000)
{
    // Both objects live on the heap because this function returns before any dialog is up. The
    // ticks come later, from inside the dialog's own event loop. For the same reason the flag, and
    // whatever the script captures by reference, must outlive the poll.
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A modal window of another type casts to null and the polling goes on, so a script can be
        // set up while a different dialog is still open.
        if (dialog == nullptr && clock->elapsed() < milliseconds) return;
        // The timer is stopped before the script runs. A script may spin the event loop or open
        // further dialogs, and a timer still running would then start the same script a second
        // time.
        poll->stop();
        // The timer is in the middle of its own signal here, so its deletion is left to the event
        // loop. The clock can go at once, as no further tick reads it.
        poll->deleteLater();
        delete clock;
        // When the time runs out the flag is left untouched, so callers start it as false and
        // check it afterwards.
        if (dialog == nullptr) return;
        *ran = true;
        script(*dialog);
    });
    poll->start(20);
}

// Runs the program against a loopback master with three panels behind it. A test calls Start
// first, which fills in the manager and the saved connection but does not connect; each test
// brings the link up in its own way.
class TransferMenuTest : public AppTest::ProgramFixture<> {
protected:
    TransferMenuTest()
    {
        for (auto* panel : {&first, &second, &third}) master.AddPanel(panel);
    }
    // The program goes before the virtual panels and their master.
    ~TransferMenuTest() override { Stop(); }
    void Start()
    {
        // The qualified name is needed: this Start hides the base one, and an unqualified call
        // would look up this function again.
        AppTest::ProgramFixture<>::Start(false);
        ASSERT_NE(frame, nullptr);
        manager = app->GetTransferManager();
        ASSERT_NE(manager, nullptr);
        // The manager's time is the member now, which stands still until a test moves it. Waits
        // measured on that clock do not pass by spinning the event loop. The lambda holds this, so
        // the program has to stop before the member goes.
        manager->SetClock([this] { return now; });
        // This job name is what the tests later expect in the dialog titles, the project column
        // and the Redo text.
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        pageId = vc->GetIndicated(0).PageID();
        // The panels report a device type of the project's panel type.
        VARIANT type;
        // The property gives the panel type's name, FindPanelType fills the CQ7PPF for that name,
        // and the first of its device ids becomes what every virtual panel reports.
        ASSERT_EQ(dm->GetProperty(kPropPanelPanelType, &type, panelId, 0, 0, 0, -1, 0), S_OK);
        std::string name = type.bstrVal();
        CQ7PPF ppf;
        ASSERT_EQ(dm->FindPanelType(&name, &ppf, VARIANT_FALSE), S_OK);
        std::vector<std::int32_t> ids;
        ASSERT_TRUE(SUCCEEDED(ppf.GetDeviceIds(&ids)));
        // The first id is taken below, and front() on an empty vector is undefined.
        ASSERT_FALSE(ids.empty());
        for (auto* panel : {&first, &second, &third})
            master.SetDeviceInfo(panel, static_cast<std::uint16_t>(ids.front()), "v5.01.10");
        SConnectionSettings settings;
        settings.host = "127.0.0.1";
        // The port is asked of the master instead of being fixed here, so the saved connection
        // leads to wherever this master listens.
        settings.port = master.Port();
        settings.ping = 0;
        connection = manager->AddConnection("Lobby Master", settings);
        // The first connection added gets id 1. Zero is kept for "none": FindConnection gives it
        // for an unknown name.
        ASSERT_EQ(connection, 1);
    }
    // Reads the statuses afresh at each call, so it can serve as a condition for SpinUntil. The
    // ids come back in the order the manager lists them.
    std::vector<std::int32_t> JobsIn(std::int32_t status) const
    {
        std::vector<std::int32_t> ids;
        // The job is dereferenced without a null check, which relies on the id having been listed
        // in this same call. An id kept from earlier can give null once its job is cleared.
        for (std::int32_t id : manager->GetTransferIds())
            if (manager->GetTransfer(id)->status == status) ids.push_back(id);
        return ids;
    }
    // Picks the rows of the panels in the send or receive dialog.
    static void Choose(CTransferDialog& dialog, const std::vector<std::uint16_t>& devices)
    {
        QTreeWidget* list = dialog.DeviceList();
        // Clearing first makes the result exactly the given devices, whatever the dialog had
        // preselected.
        list->clearSelection();
        // Column 1 holds the device number as decimal text, so 10002 matches the row reading
        // "10002". A number with no row is passed over silently; callers notice it by the number
        // of jobs.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            for (std::uint16_t d : devices)
                if (list->topLevelItem(i)->text(1) == QString::number(d)) list->topLevelItem(i)->setSelected(true);
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // master goes before the panels it points to, and the panels before the folders they were
    // given.
    ScopedTempFolder firstRoot, secondRoot, thirdRoot;
    // Device number, system and root folder. The first two appear in the program's texts as
    // [10002:1], and the panel's name there reads "Panel 10002".
    CVirtualPanel first{10002, 1, firstRoot.Path()};
    CVirtualPanel second{10003, 1, secondRoot.Path()};
    CVirtualPanel third{10004, 1, thirdRoot.Path()};
    CLoopbackMaster master;
    CTransferManager* manager = nullptr;
    std::int32_t connection = 0;
    std::int64_t now = 1000;
};

}  // namespace

// Walks one session from start to end, each part building on the state the previous one left:
// connect and send, redo, receive, disconnect. The queue is emptied between the parts so that
// counts of jobs start from zero.
TEST_F(TransferMenuTest, SendsTheOpenProjectToTwoPanelsAndReceivesOneBackIntoAFileThatOpens)
{
    Start();
    // The enabled flags and texts of the commands are read only after this call, here and after
    // later changes, so that they reflect the present state of connection and queue.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(ID_TRANSFER_CONNECT)->isEnabled());
    EXPECT_FALSE(frame->Command(ID_TRANSFER_DISCONNECT)->isEnabled());
    EXPECT_FALSE(frame->Command(ID_TRANSFER_REDO_LAST_TRANSFER)->isEnabled());

    // Send to Panel without a connection: the connect dialog comes first.
    bool connectRan = false, sendRan = false;
    int rows = -1;
    // The script has to be in place before the command is triggered: the trigger returns only when
    // the dialogs are done, which is why the flags can be checked right after it without waiting.
    WhenModal<CTransferConnectDialog>(
        [&](CTransferConnectDialog& dialog) {
            EXPECT_EQ(dialog.List()->currentText(), QStringLiteral("Lobby Master"));
            // Set up from within the first script, as the send dialog follows once the connection
            // is made. Its poll ignores the connect dialog, which is of another type, until that
            // one has closed.
            WhenModal<CTransferDialog>(
                [&](CTransferDialog& send) {
                    rows = send.DeviceList()->topLevelItemCount();
                    EXPECT_EQ(send.windowTitle(), QStringLiteral("Send to Panel - Lobby"));
                    // The third panel is left out on purpose of the check below that its folder
                    // stays empty.
                    Choose(send, {10002, 10003});
                    // The jobs stay listed when complete.
                    send.findChild<QCheckBox*>(QStringLiteral("1519"))->setChecked(false);
                    send.OnTransfer();
                },
                &sendRan);
            dialog.OnConnect();
        },
        &connectRan);
    frame->Command(ID_TRANSFER_SEND_TO_PANEL)->trigger();
    ASSERT_TRUE(connectRan);
    ASSERT_TRUE(sendRan);
    EXPECT_EQ(rows, 3);
    ASSERT_EQ(manager->ConnectedConnectionId(), connection);
    // The connection is remembered for the next connect dialog.
    std::string last;
    EXPECT_EQ(store.GetText(SettingsHive::CurrentUser, CTransferManager::kSettingsKey, "Last Connection", &last), S_OK);
    EXPECT_EQ(last, "Lobby Master");

    // Two jobs sharing one folder; the pane shows itself and follows them.
    ASSERT_EQ(manager->GetTransferIds().size(), 2u);
    // A copy of the path, because the job is cleared from the queue later while the path is still
    // needed to check the folder and to compare with the redo's.
    const std::string shared = manager->GetTransfer(manager->GetTransferIds()[0])->path;
    EXPECT_EQ(manager->GetTransfer(manager->GetTransferIds()[1])->path, shared);
    EXPECT_TRUE(frame->Pane(ID_VIEW_TRANSFER_STATUS)->isVisible());
    CTransferStatusListCtrl* list = frame->TransferStatus()->List();
    EXPECT_EQ(list->Model().rowCount(), 2);
    // Both jobs must reach Complete. If they do not within the time, the last message the prompt
    // received is printed as the likeliest clue.
    ASSERT_TRUE(SpinUntil([&] { return JobsIn(STransferJob::kComplete).size() == 2; }))
        << (prompt.messages.empty() ? std::string() : prompt.messages.back().text);
    for (std::int32_t id : manager->GetTransferIds()) EXPECT_EQ(list->StatusText(id), QStringLiteral("Complete"));
    EXPECT_EQ(list->Model().Rows()[0].device, QStringLiteral("[10002:1] Panel 10002"));
    EXPECT_EQ(list->Model().Rows()[0].project, QStringLiteral("Lobby"));
    // Both panels hold the same transfer files, the manifest among them;
    // the shared folder went with the last job.
    const auto sent = TreeOf(firstRoot.Path() + "/ORVPanel");
    EXPECT_TRUE(sent.count("manifest.xma"));
    EXPECT_GT(sent.size(), 1u);
    // Equal maps mean the second panel got every file of the first with the same bytes, and no
    // extra ones.
    EXPECT_EQ(TreeOf(secondRoot.Path() + "/ORVPanel"), sent);
    EXPECT_TRUE(TreeOf(thirdRoot.Path()).empty());
    // Two signs of the same clean-up: the manager counts no more users of the folder, and the
    // folder is gone from the disk.
    EXPECT_EQ(manager->FolderReferences(shared), 0u);
    EXPECT_NE(::access(shared.c_str(), F_OK), 0);

    // Redo names the last send; Disconnect names the connection.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(ID_TRANSFER_REDO_LAST_TRANSFER)->isEnabled());
    // Two jobs were queued, for 10002 and then 10003, and the text names the later one. The
    // ampersand marks the menu's shortcut letter.
    EXPECT_EQ(frame->Command(ID_TRANSFER_REDO_LAST_TRANSFER)->text(), QStringLiteral("S&end Lobby to [10003:1] Panel 10003"));
    EXPECT_EQ(frame->Command(ID_TRANSFER_DISCONNECT)->text(), QStringLiteral("&Disconnect from Lobby Master"));
    EXPECT_FALSE(frame->Command(ID_TRANSFER_CONNECT)->isEnabled());

    // Clear All Completed empties the pane.
    frame->Pane(ID_VIEW_TRANSFER_STATUS)->show();
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Command(ID_TRANSFER_CLEAR_ALL_COMPLETED_TRANSFERS)->isEnabled());
    frame->Command(ID_TRANSFER_CLEAR_ALL_COMPLETED_TRANSFERS)->trigger();
    EXPECT_EQ(list->Model().rowCount(), 0);
    EXPECT_TRUE(manager->GetTransferIds().empty());

    // Redo makes new transfer files and sends them again once the gap
    // between two sends to one device has passed; it stays off while the
    // repeat runs.
    now += 20;
    frame->UpdateCommandStates();
    frame->Command(ID_TRANSFER_REDO_LAST_TRANSFER)->trigger();
    // Just one job: the redo repeats the last one, for 10003, and not the whole send to two
    // panels.
    ASSERT_EQ(manager->GetTransferIds().size(), 1u);
    const std::int32_t redo = manager->GetTransferIds()[0];
    EXPECT_EQ(manager->GetTransfer(redo)->device, 10003);
    EXPECT_NE(manager->GetTransfer(redo)->path, shared);
    EXPECT_NE(manager->GetTransfer(redo)->flags & STransferJob::kSmart, 0);
    // The active state has to be caught while it lasts, since the disabled Redo is checked during
    // the transfer and not after it.
    ASSERT_TRUE(SpinUntil([&] { return manager->GetTransfer(redo)->status == STransferJob::kActive; }));
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Command(ID_TRANSFER_REDO_LAST_TRANSFER)->isEnabled());
    ASSERT_TRUE(SpinUntil([&] { return manager->GetTransfer(redo)->status == STransferJob::kComplete; }));
    // Only the number of files is compared, so files made anew may differ in their bytes from the
    // first send.
    EXPECT_EQ(TreeOf(secondRoot.Path() + "/ORVPanel").size(), sent.size());
    // Leaves the queue empty, so that the receive job below is the only one in it.
    frame->Command(ID_TRANSFER_CLEAR_ALL_COMPLETED_TRANSFERS)->trigger();

    // Receive from the first panel into a file that opens.
    const std::string received = folder.File("received.ZU5");
    app->SetSaveFileChooser([&](const std::string&) { return received; });
    bool receiveRan = false;
    WhenModal<CTransferDialog>(
        [&](CTransferDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Receive from Panel"));
            Choose(dialog, {10002});
            dialog.OnTransfer();
        },
        &receiveRan);
    // Taken before the command runs; the received project shows as a rise in this count once it
    // has been opened.
    const std::size_t panelsBefore = app->GetViewController()->GetOpenPanelIDs().size();
    frame->Command(ID_TRANSFER_RECEIVE_FROM_PANEL)->trigger();
    ASSERT_TRUE(receiveRan);
    ASSERT_EQ(manager->GetTransferIds().size(), 1u);
    const std::int32_t receive = manager->GetTransferIds()[0];
    // Opened and, with the default flags, cleared from the queue.
    ASSERT_TRUE(SpinUntil([&] { return app->GetViewController()->GetOpenPanelIDs().size() > panelsBefore; }))
        << (prompt.messages.empty() ? std::string() : prompt.messages.back().text);
    EXPECT_EQ(::access(received.c_str(), F_OK), 0);
    EXPECT_EQ(manager->GetTransfer(receive), nullptr);

    // Disconnect with an empty queue asks nothing.
    prompt.messages.clear();
    frame->Command(ID_TRANSFER_DISCONNECT)->trigger();
    EXPECT_FALSE(manager->IsConnectedOrConnecting());
    EXPECT_TRUE(prompt.messages.empty());
}

// Works through the dialogs by their own methods: OnNew runs the settings dialog to its end before
// it returns, so the saved list can be checked on the next line.
TEST_F(TransferMenuTest, TheConnectDialogKeepsTheSavedConnectionsAndRefusesBadSettings)
{
    Start();
    bool ran = false;
    WhenModal<CTransferConnectDialog>(
        [&](CTransferConnectDialog& dialog) {
            // A new connection whose entries fail in the checks' order.
            bool settingsRan = false;
            WhenModal<CConnectionSettingsDialog>(
                [&](CConnectionSettingsDialog& settings) {
                    // The edit fields are found by object name, which for these controls is a
                    // number written as text.
                    auto* name = settings.findChild<QLineEdit*>(QStringLiteral("1491"));
                    auto* host = settings.findChild<QLineEdit*>(QStringLiteral("1493"));
                    struct Row {
                        const char* name;
                        const char* host;
                        const char* text;
                    };
                    // Each row breaks one rule: an empty name, a name already taken, a host with a
                    // space in it. The second shows that names are compared without regard to
                    // case, "lobby master" clashing with the saved "Lobby Master", while the
                    // message quotes the name as typed.
                    const Row rows[] = {
                        {"", "10.0.0.1", "Connection name cannot be empty."},
                        {"lobby master", "10.0.0.1", "The name 'lobby master' is already in use by another connection."},
                        {"Office", "10.0 .0.1", "IP Address/DNS Name cannot be empty or contain spaces."},
                    };
                    for (const Row& row : rows) {
                        SCOPED_TRACE(row.text);
                        prompt.messages.clear();
                        name->setText(QString::fromLatin1(row.name));
                        host->setText(QString::fromLatin1(row.host));
                        // A refused accept shows one message and leaves the dialog open, so the
                        // next row can go on with the same fields.
                        settings.accept();
                        ASSERT_EQ(prompt.messages.size(), 1u);
                        EXPECT_EQ(prompt.messages[0].text, row.text);
                        EXPECT_TRUE(settings.isVisible());
                    }
                    // The name still reads "Office" from the last row, so a valid host is all that
                    // is missing and this accept closes the dialog.
                    host->setText(QStringLiteral("10.0.0.1"));
                    settings.accept();
                },
                &settingsRan);
            dialog.OnNew();
            EXPECT_TRUE(settingsRan);
            // The saved "Lobby Master" plus the new "Office", which is also made current. The
            // delete below acts on the current entry.
            EXPECT_EQ(dialog.List()->count(), 2);
            EXPECT_EQ(dialog.List()->currentText(), QStringLiteral("Office"));
            // Delete asks first.
            prompt.answers = {IDOK};
            dialog.OnDelete();
            EXPECT_EQ(dialog.List()->count(), 1);
            dialog.reject();
        },
        &ran);
    frame->Command(ID_TRANSFER_CONNECT)->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(manager->FindConnection("Office"), 0);
    EXPECT_FALSE(manager->IsConnectedOrConnecting());
}

// Two parts: a connect attempt that runs into the dialog's time limit, then messages held back
// while the main window is minimised.
TEST_F(TransferMenuTest, AConnectionThatNeverComesOnlineTimesOutAndErrorsWaitWhileMinimised)
{
    Start();
    // A controller that takes the link and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The zeroed port asks the system to pick a free one, which getsockname reads back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    SConnectionSettings settings;
    settings.host = "127.0.0.1";
    // The socket address holds the port in network byte order, the settings in the host's.
    settings.port = ntohs(address.sin_port);
    settings.ping = 0;
    const std::int32_t silent = manager->AddConnection("Silent", settings);
    ASSERT_NE(silent, 0);

    bool ran = false;
    WhenModal<CTransferConnectDialog>(
        [&](CTransferConnectDialog& dialog) {
            dialog.List()->setCurrentIndex(dialog.List()->findText(QStringLiteral("Silent")));
            // 400 ms is far below the 5000 ms of the wait that follows, so the timeout message has
            // ample time to arrive.
            dialog.SetTimeout(std::chrono::milliseconds(400));
            prompt.messages.clear();
            dialog.OnConnect();
            EXPECT_TRUE(SpinUntil([&] { return !prompt.messages.empty(); }, 5000));
            ASSERT_FALSE(prompt.messages.empty());
            EXPECT_EQ(prompt.messages[0].text, "Timed-out attempting to establish connection.");
            // After the timeout the attempt is given up and the list is usable again, so another
            // connection can be chosen in the same dialog.
            EXPECT_FALSE(manager->IsConnectedOrConnecting());
            EXPECT_TRUE(dialog.List()->isEnabled());
            dialog.reject();
        },
        &ran);
    frame->Command(ID_TRANSFER_CONNECT)->trigger();
    ::close(listener);
    ASSERT_TRUE(ran);

    // Errors and a lost connection posted while minimised wait, each with
    // its own text, until the window is restored.
    frame->showMinimized();
    ASSERT_TRUE(SpinUntil([&] { return frame->isMinimized(); }, 2000));
    const std::size_t before = frame->PendingMessageCount();
    CTransferStatusListCtrl* list = frame->TransferStatus()->List();
    // The handlers are called directly, with no transfer behind them. A connection id of 0 names
    // no connection, so the second text lacks the "on connection" part.
    list->OnTransferError(connection, 0, "Get Device List", "first");
    list->OnTransferError(0, 0, "Pre-Transfer Setup", "second");
    list->OnConnectionLost(connection);
    // The count is compared with the one taken before, which shows that all three were held and
    // none replaced another.
    ASSERT_TRUE(SpinUntil([&] { return frame->PendingMessageCount() == before + 3; }, 2000));
    prompt.messages.clear();
    frame->showNormal();
    // The activations are called by hand, one for each held message, so the result does not depend
    // on the window system sending them. The messages then appear in the order they were posted.
    for (int i = 0; i < 3; ++i) {
        frame->OnActivate();
    }
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.messages[0].text, "Error performing action Get Device List on connection Lobby Master:\n\nfirst");
    EXPECT_EQ(prompt.messages[1].text, "Error performing action Pre-Transfer Setup:\n\nsecond");
    EXPECT_EQ(prompt.messages[2].text, "Connection to Lobby Master lost.");
}

TEST_F(TransferMenuTest, TheSendDialogReadsFirmwareVersionsAndShowsEmptyListsAndStandby)
{
    Start();
    struct Row {
        const char* version;
        bool parsed;
        int major, minor, build;
    };
    // The leading v is optional and three numbers are required: "v5.01.123" gives 5, 1 and 123,
    // the minor's leading zero dropping out, while "v2.1" fails for want of a build number.
    const Row rows[] = {
        {"v5.01.123", true, 5, 1, 123}, {"5.1.0", true, 5, 1, 0}, {"v2.1", false, 0, 0, 0},
        {"", false, 0, 0, 0},           {"beta", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        // Started at -1, a value no row expects, so a part that the parser left unset would show.
        int major = -1, minor = -1, build = -1;
        EXPECT_EQ(CTransferDialog::ParseFirmwareVersion(row.version, &major, &minor, &build), row.parsed);
        if (!row.parsed) continue;
        EXPECT_EQ(major, row.major);
        EXPECT_EQ(minor, row.minor);
        EXPECT_EQ(build, row.build);
    }
    CTransferDialogServices services;
    services.manager = manager;
    services.docManager = app->GetDocManager();
    services.prompt = &prompt;
    // True makes it the send dialog, false the receive dialog. It is driven by its methods and not
    // run modally, so nothing blocks the test.
    CTransferDialog dialog(services, true, frame);
    SOnlineDevice device;
    device.device = 10002;
    device.system = 1;
    device.name = "Lobby\x01Panel";
    device.version = "v2.1";
    // CheckFirmware returns the text to show, or an empty string when the version is readable. The
    // control character in the device's name appears as a space in that text.
    EXPECT_EQ(dialog.CheckFirmware(device),
              "Unable to determine the firmware version of device [10002:1] Lobby Panel; v2.1 was reported, but is "
              "invalid.\n\nThe transfer cannot be performed.");
    device.version = "v5.01.10";
    EXPECT_EQ(dialog.CheckFirmware(device), "");

    // Without a connection no device is listed: the text shows and Send is off.
    ASSERT_TRUE(dialog.PrepareSendPanel(panelId));
    EXPECT_EQ(dialog.DeviceList()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.TransferButton()->isEnabled());
    EXPECT_EQ(dialog.TransferButton()->text(), QStringLiteral("Send"));

    // Connected, a panel in standby is listed with its marker and can be chosen.
    ASSERT_EQ(manager->Connect(connection), S_OK);
    // Connect returns before the panels are known; they come online one by one through the event
    // loop.
    ASSERT_TRUE(SpinUntil([&] { return manager->GetOnlineDevices().size() == 3; }));
    dialog.SetFilter(2);
    ASSERT_EQ(dialog.DeviceList()->topLevelItemCount(), 3);
    // A copy, so the changed flags reach only the dialog through the two calls below and the
    // manager's own device stays as it was.
    SOnlineDevice sleeping = *manager->GetOnlineDevices().front();
    sleeping.stateFlags = STransferJob::kStandByState;
    dialog.OnDeviceOffline(connection, sleeping);
    dialog.OnDeviceOnline(connection, sleeping);
    // Going offline and online replaces the row, so the count stays at three, and the device is
    // found at the top again, not at the end.
    ASSERT_EQ(dialog.DeviceList()->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.DeviceList()->topLevelItem(0)->text(2), QStringLiteral("Panel 10002  [*STANDBY MODE*]"));
    dialog.DeviceList()->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(dialog.TransferButton()->isEnabled());
    manager->Disconnect();
}

// Needs no running program: the device events are handed straight to a receive dialog whose
// manager has no connection.
TEST(TransferDialogRows, DeviceTextsShowPrintableCharactersBoundedAndWindows1252AsItReads)
{
    CTransferManager manager(nullptr, nullptr, nullptr);
    CTransferDialogServices services;
    services.manager = &manager;
    CTransferDialog dialog(services, false);
    dialog.PrepareReceive();
    dialog.SetFilter(0);
    struct Row {
        std::string name;
        QString shown;
    };
    // Control characters (0x01, 0x7F, tab) each become one space. Texts end at 64 characters, so
    // 70 x's lose six. Single bytes are read as Windows-1252, 0xE9 as é and 0x80 as the euro sign.
    // The limit counts characters and not encoded bytes: 63 y's leave room for one é, and the
    // second is cut.
    const std::vector<Row> rows = {
        {"Lobby Panel", QStringLiteral("Lobby Panel")},
        {"Lobby\x01Pa\x7Fnel\t", QStringLiteral("Lobby Pa nel ")},
        {std::string(70, 'x'), QString(64, QLatin1Char('x'))},
        {"Caf\xE9 \x80 5", QStringLiteral("Caf\u00E9 \u20AC 5")},
        {std::string(63, 'y') + "\xE9\xE9", QString(63, QLatin1Char('y')) + QStringLiteral("\u00E9")},
        {"", QString()},
    };
    std::uint16_t device = 10002;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SOnlineDevice online;
        online.system = 1;
        // A new, higher number for each row gives a separate device, whose item is then expected
        // last in the list.
        online.device = device++;
        online.name = r.name;
        online.version = r.name;
        dialog.OnDeviceOnline(1, online);
        QTreeWidgetItem* item = dialog.DeviceList()->topLevelItem(dialog.DeviceList()->topLevelItemCount() - 1);
        ASSERT_NE(item, nullptr);
        // Name and version were given the same bytes, so both columns have to follow the same
        // rules.
        EXPECT_EQ(item->text(2), r.shown);
        EXPECT_EQ(item->text(3), r.shown);
    }
}

TEST_F(TransferMenuTest, ClosingWithAnOpenConnectionDisconnectsFirstAndThenCloses)
{
    Start();
    ASSERT_EQ(manager->Connect(connection), S_OK);
    ASSERT_TRUE(SpinUntil([&] { return manager->ConnectedConnectionId() == connection; }));
    // The new project is unmodified: no save question.
    prompt.messages.clear();
    // The first close is turned down because a connection is open: it disconnects, and the window
    // closes later from the event loop, hence the wait for it to vanish.
    EXPECT_FALSE(frame->close());
    EXPECT_FALSE(manager->IsConnectedOrConnecting());
    EXPECT_TRUE(SpinUntil([&] { return !frame->isVisible(); }, 5000));
    // The streamed text is evaluated only when the check fails, and so only when there is a first
    // message to read.
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;
}

// The panel count is taken three times, before, during and after the dialog, to show that the
// file's project is open just as long as the dialog needs it.
TEST_F(TransferMenuTest, SendFileOpensTheFileForTheSendDialogAndClosesItAgain)
{
    Start();
    std::string path = folder.File("Lobby.ZU5");
    ASSERT_TRUE(frame->SaveToPath(&path, panelId));
    // The file is sent from outside: its project is not open.
    ASSERT_TRUE(frame->OnFileClose());
    ASSERT_EQ(manager->Connect(connection), S_OK);
    ASSERT_TRUE(SpinUntil([&] { return manager->GetOnlineDevices().size() == 3; }));
    CQ7DocManager* dm = app->GetDocManager();
    std::int32_t before = 0;
    // Counted with the project already closed, so the one panel more seen inside the dialog can
    // only come from the chosen file.
    ASSERT_EQ(dm->GetPanelCount(&before), S_OK);
    app->SetOpenFileChooser([&] { return path; });
    bool ran = false;
    std::int32_t during = 0;
    WhenModal<CTransferDialog>(
        [&](CTransferDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Send to Panel - Lobby"));
            EXPECT_EQ(dialog.DeviceList()->topLevelItemCount(), 3);
            // Read inside the script, because by the time the command returns the file has been
            // closed again.
            dm->GetPanelCount(&during);
            dialog.reject();
        },
        &ran);
    prompt.messages.clear();
    frame->Command(ID_TRANSFER_SEND_FILE_TO_PANEL)->trigger();
    ASSERT_TRUE(ran) << (prompt.messages.empty() ? std::string() : prompt.messages[0].text);
    EXPECT_EQ(during, before + 1);
    std::int32_t after = 0;
    ASSERT_EQ(dm->GetPanelCount(&after), S_OK);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(manager->GetTransferIds().empty());
    manager->Disconnect();
}

TEST_F(TransferMenuTest, AConnectionToAPortWhereNothingListensShowsOneClearMessage)
{
    Start();
    // A loopback port that was free a moment ago: the connect is refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    SConnectionSettings settings;
    settings.host = "127.0.0.1";
    settings.port = ntohs(address.sin_port);
    settings.ping = 0;
    ASSERT_NE(manager->AddConnection("Nobody", settings), 0);

    bool ran = false;
    WhenModal<CTransferConnectDialog>(
        [&](CTransferConnectDialog& dialog) {
            dialog.List()->setCurrentIndex(dialog.List()->findText(QStringLiteral("Nobody")));
            // Longer than the one-second wait below, so the message counted there comes from the
            // refused connect and not from the time limit.
            dialog.SetTimeout(std::chrono::milliseconds(5000));
            prompt.messages.clear();
            dialog.OnConnect();
            // The posted error of the failed open has its turn in the loop.
            SpinUntil([] { return false; }, 1000);
            EXPECT_FALSE(manager->IsConnectedOrConnecting());
            EXPECT_TRUE(dialog.List()->isEnabled());
            dialog.reject();
        },
        &ran);
    frame->Command(ID_TRANSFER_CONNECT)->trigger();
    ASSERT_TRUE(ran);
    // The same again after the dialog has closed, for anything still in the event queue.
    SpinUntil([] { return false; }, 300);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Failed to Connect.\n\nPlease check your Connection Properties.");
    EXPECT_EQ(prompt.messages[0].style, static_cast<unsigned>(MB_OK | MB_ICONERROR));

    // An error of a connection that has a text still reaches the user.
    prompt.messages.clear();
    // No link is open at this point; the message finds the connection's name by its saved id. It
    // is shown from the event loop, hence the wait.
    frame->TransferStatus()->List()->OnTransferError(connection, 0, "Get Device List", "no answer");
    ASSERT_TRUE(SpinUntil([&] { return !prompt.messages.empty(); }, 2000));
    EXPECT_EQ(prompt.messages[0].text,
              "Error performing action Get Device List on connection Lobby Master:\n\nno answer");

    // Only the connecting state's error goes unshown: an empty-text error of
    // any other state, or of a connection no longer known, still reaches the
    // user, as does the connecting state's error when it has a text.
    const struct {
        std::int32_t connection;
        const char* state;
        const char* message;
        const char* shown;
    } rows[] = {
        {connection, "Get Device List", "", "Error performing action Get Device List on connection Lobby Master:\n\n"},
        {connection, "Disconnecting", "", "Error performing action Disconnecting on connection Lobby Master:\n\n"},
        {99, "Pre-Transfer Setup", "", "Error performing action Pre-Transfer Setup:\n\n"},
        {connection, "Connecting", "refused", "Error performing action Connecting on connection Lobby Master:\n\nrefused"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.state) + " / " + row.message);
        prompt.messages.clear();
        frame->TransferStatus()->List()->OnTransferError(row.connection, 0, row.state, row.message);
        ASSERT_TRUE(SpinUntil([&] { return !prompt.messages.empty(); }, 2000));
        // The first message ends the wait above at once; this extra time would let a duplicate be
        // counted.
        SpinUntil([] { return false; }, 100);
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, row.shown);
    }
}

// The Transfer Status list is made when the manager first has news for
// it, before that news, which it takes: the queued job is listed and the
// pane shows itself.
TEST_F(TransferMenuTest, TheStatusListIsMadeByTheManagersFirstNewsAndTakesIt)
{
    // The base Start is called directly, so there is no project and no saved connection, and the
    // manager keeps its own clock.
    AppTest::ProgramFixture<>::Start(false);
    manager = app->GetTransferManager();
    ASSERT_NE(manager, nullptr);
    auto* pane = qobject_cast<Ravlin5::CVQDockingControlBar*>(frame->Pane(ID_VIEW_TRANSFER_STATUS));
    ASSERT_NE(pane, nullptr);
    // The pane must still be without its list here. Nothing above may call TransferStatus() on the
    // frame, because that call makes the list itself.
    ASSERT_TRUE(pane->HasContentToMake()) << "the frame was painted before the test";
    EXPECT_FALSE(pane->isVisible());
    STransferJob job;
    job.name = "Lobby";
    job.kind = STransferJob::kReceiveProject;
    job.path = folder.File("Received.ZU5");
    job.flags = STransferJob::kClearWhenDone;
    const std::int32_t id = manager->AddTransfer(job);
    ASSERT_NE(id, 0);
    // Checked straight after AddTransfer, with no turn of the event loop: the news is delivered
    // within that call. The check comes before TransferStatus() below, which would make the list
    // by itself.
    EXPECT_FALSE(pane->HasContentToMake());
    EXPECT_TRUE(pane->isVisible());
    CTransferStatusListCtrl* list = frame->TransferStatus()->List();
    // Exactly one row: the news that caused the list to be made is neither lost nor entered twice.
    ASSERT_EQ(list->Model().rowCount(), 1);
    EXPECT_EQ(list->Model().Rows()[0].job, id);
    EXPECT_EQ(pane->widget(), frame->TransferStatus());
    // Later news goes to the list once.
    manager->CancelAllPending();
    SpinUntil([&] { return !manager->HasPendingTransfers(); }, 5000);
    // The cancelled job may stay listed or be cleared, both are accepted; two rows would mean the
    // news arrived twice.
    EXPECT_LE(list->Model().rowCount(), 1);
}

// A Transfer Status pane whose list is made when the pane is first shown
// is laid out and drawn as one whose list was made with the frame.
TEST(TransferStatusPaneTest, MadeWhenFirstShownItLooksAsOneMadeWithTheFrame)
{
    // What is compared between the two runs: the placement of pane and content, the column widths
    // and the drawn pixels.
    struct Shown {
        QRect pane, content;
        std::vector<int> widths;
        QImage picture;
    };
    // Runs a whole program per call, with a settings folder of its own, so no placement saved by
    // one run can influence the other. It returns a value, which rules out the ASSERT macros
    // inside, hence the EXPECTs and the null check.
    const auto show = [](bool madeFirst) {
        Shown shown;
        ScopedTempFolder folder;
        CSettingsStore store(folder.File("settings"));
        ScriptedPrompt prompt;
        // Declared after the store and the prompt it uses, so it is destroyed before them.
        CRavlin5 app(store, nullptr);
        app.SetUiPrompt(&prompt);
        EXPECT_TRUE(app.InitInstance({"ravlin5"}));
        CMainFrame* frame = app.GetMainFrame();
        auto* pane = qobject_cast<Ravlin5::CVQDockingControlBar*>(frame->Pane(ID_VIEW_TRANSFER_STATUS));
        EXPECT_NE(pane, nullptr);
        if (pane != nullptr) {
            EXPECT_TRUE(pane->HasContentToMake());
            // Asking for the status makes the list while the pane is still hidden; in the other
            // run the list is first made by the command below.
            if (madeFirst) EXPECT_NE(frame->TransferStatus(), nullptr);
            EXPECT_EQ(pane->HasContentToMake(), !madeFirst);
            frame->Command(ID_VIEW_TRANSFER_STATUS)->trigger();
            EXPECT_FALSE(pane->HasContentToMake());
            SpinUntil([&] { return pane->isVisible() && frame->TransferStatus()->List()->isVisible(); }, 5000);
            // A few more rounds let pending layout and paint events finish before the geometry and
            // the picture are taken.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            shown.pane = pane->geometry();
            shown.content = pane->widget()->geometry();
            for (int i = 0; i < 4; ++i) shown.widths.push_back(frame->TransferStatus()->List()->columnWidth(i));
            shown.picture = pane->grab().toImage();
        }
        app.ExitInstance();
        return shown;
    };
    const Shown first = show(true);
    const Shown later = show(false);
    // Two null images, or two empty rectangles, would compare as equal, so the first run is
    // checked for real content before the comparison.
    ASSERT_FALSE(first.picture.isNull());
    EXPECT_FALSE(first.pane.isEmpty());
    EXPECT_EQ(later.pane, first.pane);
    EXPECT_EQ(later.content, first.content);
    EXPECT_EQ(later.widths, first.widths);
    EXPECT_TRUE(later.picture == first.picture);
}

// A pane that was shown when the program ended is shown again at the next
// start with its list, made as the saved placement shows it.
TEST(TransferStatusPaneTest, ShownAtTheLastEndItIsShownWithItsListAtTheNextStart)
{
    ScopedTempFolder folder;
    // One store for both turns is what carries the placement over; the program and the prompt are
    // new each time.
    CSettingsStore store(folder.File("settings"));
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "the next start" : "the first start");
        ScriptedPrompt prompt;
        CRavlin5 app(store, nullptr);
        app.SetUiPrompt(&prompt);
        ASSERT_TRUE(app.InitInstance({"ravlin5"}));
        CMainFrame* frame = app.GetMainFrame();
        auto* pane = qobject_cast<Ravlin5::CVQDockingControlBar*>(frame->Pane(ID_VIEW_TRANSFER_STATUS));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->isVisible(), shownBefore);
        // This has to precede the call of TransferStatus() below, which would make the list and
        // hide whether the start had made it.
        EXPECT_EQ(pane->HasContentToMake(), !shownBefore);
        if (!shownBefore) frame->Command(ID_VIEW_TRANSFER_STATUS)->trigger();
        EXPECT_EQ(pane->widget(), frame->TransferStatus());
        EXPECT_TRUE(frame->TransferStatus()->List()->isVisible());
        // Closed as File > Exit closes it: the placement is saved.
        EXPECT_TRUE(frame->close());
        app.ExitInstance();
    }
}
