// The Transfer menu of the main window and the Transfer Status pane:
// connect and disconnect, send the current project or a chosen file,
// receive a panel's project, repeat the last transfer, cancel and clear
// jobs. The frame follows the transfer manager: the status bar shows the
// link, the pane shows itself when a job is queued (and may hide when the
// queue empties), errors reach the user as posted messages, and a close
// that waited for the disconnection goes on.
#include "app/CCommandStates.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "transfer/CTransferManager.h"
#include "ui/common/NativePathText.h"
#include "ui/common/controls/CVQDockingControlBar.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/transfer/CTransferConnectDialog.h"
#include "ui/transfer/CTransferDialog.h"
#include "ui/transfer/CTransferStatus.h"
#include "ui/transfer/TransferUiText.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QApplication>
#include <QDockWidget>
#include <QInputDialog>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

// Keeps the status bar in step with the manager's link and carries on a close that was held back
// until the disconnection. InstallTransferCommands makes it and registers it;
// UninstallTransferCommands takes it off the manager again. It holds a plain reference to the
// frame, so it must not be told anything once the frame is gone.
class CMainFrame::TransferFollower : public CTransferManagerObserver {
public:
    explicit TransferFollower(CMainFrame& frame) : m_frame(frame) {}
    void OnConnected(std::int32_t, std::uint16_t, std::uint16_t, bool, bool) override { ShowLink(); }
    void OnConnectionLost(std::int32_t) override { ShowLink(); }
    void OnDisconnected(std::int32_t) override
    {
        // Told before the manager forgets the connection: the link is gone.
        m_frame.statusBar()->showMessage(TransferUi::ToQt("Not connected"));
        // A close that waited for the disconnection goes on from the loop.
        if (m_frame.m_closeAfterDisconnect) QTimer::singleShot(0, &m_frame, [frame = &m_frame] { frame->close(); });
    }

private:
    // Reads the state afresh from the manager instead of using the arguments of the notification,
    // so one routine serves both a new link and a lost one. A lost link that the manager is trying
    // to restore therefore reads as connecting.
    void ShowLink()
    {
        CTransferManager* manager = m_frame.m_application.GetTransferManager();
        if (!manager) return;
        std::string text = "Not connected";
        // Tested before IsConnectedOrConnecting, which also holds for a finished connection and
        // would otherwise report it as still connecting.
        if (manager->ConnectedConnectionId() != 0)
            text = "Connected to " + manager->GetConnectionName();
        else if (manager->IsConnectedOrConnecting())
            text = "Connecting to " + manager->GetConnectionName();
        // The status bar never shows more than the connection's name.
        m_frame.statusBar()->showMessage(TransferUi::ToQt(text));
    }
    CMainFrame& m_frame;
};

// The Transfer Status list's place among the transfer manager's observers
// until the list is made: the first news made the list, is passed on to it,
// and the list follows the manager itself from then on.
class CMainFrame::TransferStatusLatch : public CTransferManagerObserver {
public:
    // Registered by DeferTransferStatus. Each override below passes its arguments on unchanged
    // through List(), and the call to List() is what builds the real list, so whichever
    // notification arrives first is not lost.
    explicit TransferStatusLatch(CMainFrame& frame) : m_frame(frame) {}
    void OnConnectionAdded(std::int32_t connection) override { List().OnConnectionAdded(connection); }
    void OnConnectionChanged(std::int32_t connection) override { List().OnConnectionChanged(connection); }
    void OnConnectionDeleted(std::int32_t connection) override { List().OnConnectionDeleted(connection); }
    void OnConnected(std::int32_t connection, std::uint16_t device, std::uint16_t system, bool authenticated,
                     bool encrypted) override
    {
        List().OnConnected(connection, device, system, authenticated, encrypted);
    }
    void OnConnectionLost(std::int32_t connection) override { List().OnConnectionLost(connection); }
    void OnDisconnected(std::int32_t connection) override { List().OnDisconnected(connection); }
    void OnDeviceOnline(std::int32_t connection, const SOnlineDevice& device) override
    {
        List().OnDeviceOnline(connection, device);
    }
    void OnDeviceOffline(std::int32_t connection, const SOnlineDevice& device) override
    {
        List().OnDeviceOffline(connection, device);
    }
    void OnDeviceUpdate(std::int32_t connection, const SOnlineDevice& device) override
    {
        List().OnDeviceUpdate(connection, device);
    }
    void OnDeviceListComplete(std::int32_t connection) override { List().OnDeviceListComplete(connection); }
    void OnConnectionError(std::int32_t connection) override { List().OnConnectionError(connection); }
    void OnStateEntered(std::int32_t connection, const std::string& state) override
    {
        List().OnStateEntered(connection, state);
    }
    void OnStateLeft(std::int32_t connection, const std::string& state, int ok) override
    {
        List().OnStateLeft(connection, state, ok);
    }
    bool OnConfirmContinue(std::int32_t connection, std::int32_t job, const std::string& state,
                           const std::string& question) override
    {
        // The answer goes back to the manager, so this question too is put by the real list even
        // when it is the very first news.
        return List().OnConfirmContinue(connection, job, state, question);
    }
    void OnTransferError(std::int32_t connection, std::int32_t job, const std::string& state,
                         const std::string& message) override
    {
        List().OnTransferError(connection, job, state, message);
    }
    void OnTransferAdded(std::int32_t job) override { List().OnTransferAdded(job); }
    void OnTransferRemoved(std::int32_t job) override { List().OnTransferRemoved(job); }
    void OnTransferFileProgress(std::int32_t job, const std::string& file, const std::string& status, int filesDone,
                                int filesTotal, std::uint32_t done, std::uint32_t total) override
    {
        List().OnTransferFileProgress(job, file, status, filesDone, filesTotal, done, total);
    }
    void OnTransferStatusChanged(std::int32_t job, std::int32_t status) override
    {
        List().OnTransferStatusChanged(job, status);
    }
    void OnTransferComplete(std::int32_t connection, std::int32_t job) override
    {
        List().OnTransferComplete(connection, job);
    }
    void OnTransferAborted(std::int32_t connection, std::int32_t job) override
    {
        List().OnTransferAborted(connection, job);
    }

private:
    // Made here, the list takes the latch's place (the manager tells an
    // observer added while it tells the others only of later news).
    CTransferManagerObserver& List() { return *m_frame.TransferStatus()->List(); }
    // List() dereferences what TransferStatus() returns. That holds because the latch is
    // registered only when there is a transfer manager, and with a manager CreateTransferStatus
    // does make the list.
    CMainFrame& m_frame;
};

// Shows a message from the event loop instead of inside the caller, so a notification that reports
// an error returns before any box opens. The frame is the timer's context object, so a message
// still waiting when the frame is destroyed is dropped.
void CMainFrame::PostTransferMessage(const std::string& text, unsigned style)
{
    // Each message is its own copy; a minimised window keeps it until it is
    // restored.
    QTimer::singleShot(0, this, [this, text, style] {
        // Tested when the timer fires, not when the message was posted: a window minimised in
        // between still has its message kept.
        if (isMinimized()) {
            AddPendingMessage(text, style);
            return;
        }
        TransferUi::Ask(m_application.UiPrompt(), text, style);
    });
}

// Gives the pane an empty widget for now and arranges for the real list to be made later. Without
// a transfer manager the empty widget stays and neither latch nor content maker is set up.
void CMainFrame::DeferTransferStatus(Ravlin5::CVQDockingControlBar* pane)
{
    CTransferManager* manager = m_application.GetTransferManager();
    pane->setWidget(new QWidget(pane));
    if (!manager) return;
    // The list is made when the pane is first shown, when the manager first
    // has news (the latch stands in the list's place among its observers
    // until then), when it is asked for, or after the first paint at the
    // latest: the first window does not show it.
    m_transferStatusLatch = std::make_shared<TransferStatusLatch>(*this);
    manager->AddObserver(m_transferStatusLatch.get());
    pane->SetContentMaker([this](QDockWidget* dock) {
        // The latch leaves before the list is made, otherwise both would stand among the observers
        // and the list would get news twice. The shared pointer is deliberately not reset here:
        // this may run from inside one of the latch's own methods, which still needs the object
        // when it returns.
        if (CTransferManager* m = m_application.GetTransferManager(); m && m_transferStatusLatch)
            m->RemoveObserver(m_transferStatusLatch.get());
        QWidget* content = CreateTransferStatus(dock);
        content->setMinimumSize(0, 0);
        return content;
    });
    // Goes through MakeTransferStatus like every other request for the list, so it makes no
    // difference which of them comes first.
    CallAfterFirstPaint([this] { MakeTransferStatus(); });
}

void CMainFrame::MakeTransferStatus()
{
    if (auto* pane = qobject_cast<Ravlin5::CVQDockingControlBar*>(Pane(ID_VIEW_TRANSFER_STATUS))) pane->MakeContent();
}

// Makes the list if need be and returns it. The result is null when there is no transfer manager,
// so command handlers test it. Code that must not build the list as a side effect reads
// m_transferStatus directly, as TakeTransferSnapshot does.
CTransferStatus* CMainFrame::TransferStatus()
{
    MakeTransferStatus();
    return m_transferStatus;
}

// Called by the pane's content maker. Sets m_transferStatus, which is what TransferStatus() hands
// out, and ties the pane's visibility to the list's signals. Errors from the list go through
// PostTransferMessage, so they appear after the list's own handling has returned.
QWidget* CMainFrame::CreateTransferStatus(QDockWidget* pane)
{
    CTransferManager* manager = m_application.GetTransferManager();
    if (!manager) return new QWidget(pane);
    m_transferStatus = new CTransferStatus(*manager, &m_application.Settings(), m_application.UiPrompt(),
                                           [this](const std::string& text, unsigned style) {
                                               PostTransferMessage(text, style);
                                           },
                                           pane);
    m_transferStatus->SetMenuBuilder([this](const QPoint& at) {
        auto* menu = new QMenu(this);
        // popup() returns at once while the menu is still open, so the menu cannot live on the
        // stack; it deletes itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // A zero stands for a separator. An id without a registered action is left out of the
        // menu.
        const std::uint32_t entries[] = {ID_TRANSFER_CONNECT,         ID_TRANSFER_DISCONNECT,
                                         0,                           ID_TRANSFER_SEND_TO_PANEL,
                                         ID_TRANSFER_RECEIVE_FROM_PANEL, ID_TRANSFER_REDO_LAST_TRANSFER,
                                         0,                           ID_TRANSFER_CANCEL_TRANSFER,
                                         ID_TRANSFER_CANCEL_ALL_PENDING, 0,
                                         ID_TRANSFER_CLEAR_TRANSFER,  ID_TRANSFER_CLEAR_ALL_COMPLETED_TRANSFERS,
                                         0,                           ID_TRANSFER_CLOSE_STATUS_WHEN_EMPTY};
        // Brings the shared actions up to date before the menu shows them, since the enabled
        // states depend on the list and the link at this moment.
        UpdateCommandStates();
        for (std::uint32_t id : entries) {
            if (id == 0) {
                menu->addSeparator();
                continue;
            }
            if (QAction* action = Command(id)) menu->addAction(action);
        }
        menu->popup(at);
    });
    CTransferStatusListCtrl* list = m_transferStatus->List();
    connect(list, &CTransferStatusListCtrl::jobAdded, this, [pane] { pane->show(); });
    connect(list, &CTransferStatusListCtrl::queueEmptied, this, [this, pane] {
        // The preference is read each time the queue empties, so a change made from the menu
        // counts for transfers already running.
        const CPreferences* preferences = m_application.GetPreferences();
        if (preferences && preferences->GetCloseTransferStatus()) pane->hide();
    });
    return m_transferStatus;
}

// Registers the follower, gives the manager its three callbacks into the frame and binds the menu
// commands. Without a manager it returns early, so none of the transfer commands gets a handler.
// The handlers ask the application for the manager again when they run instead of keeping the
// pointer from here.
void CMainFrame::InstallTransferCommands()
{
    CTransferManager* manager = m_application.GetTransferManager();
    if (!manager) return;
    m_transferFollower = std::make_shared<TransferFollower>(*this);
    manager->AddObserver(m_transferFollower.get());
    // Unlike PostTransferMessage this asks at once, within the manager's call.
    manager->SetMessageSink([this](const std::string& text, unsigned style) {
        TransferUi::Ask(m_application.UiPrompt(), text, style);
    });
    manager->SetProjectOpener([this](const std::string& path) {
        const HRESULT result = OpenProjectFile(path);
        // A result of 1 is S_FALSE, which FAILED does not catch because it is not negative; here
        // it counts as not opened. The message is posted, so the manager's call is not held up by
        // a box.
        if (FAILED(result) || result == 1) PostTransferMessage("The received project could not be opened:\n" + NativePathToCp1252(path), MB_ICONERROR);
        m_application.AddToRecentFiles(path);
    });
    manager->SetPasswordPrompt([this](const std::string& connection, std::string* password) {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("Connect"),
            TransferUi::ToQt("Password for the connection " + connection + ":"), QLineEdit::Password, {}, &ok);
        // On cancel the caller's string is left untouched, and false tells a cancelled prompt from
        // an empty password that was confirmed.
        if (!ok) return false;
        *password = TransferUi::FromQt(text);
        return true;
    });

    Handle(ID_TRANSFER_CONNECT, [this] { ShowConnectDialog(); });
    Handle(ID_TRANSFER_DISCONNECT, [this] { OnTransferDisconnect(); });
    // CurrentPanel() is evaluated when the command runs, so the project current at that time is
    // sent.
    Handle(ID_TRANSFER_SEND_TO_PANEL, [this] { OnTransferSend(CurrentPanel()); });
    Handle(ID_TRANSFER_SEND_FILE_TO_PANEL, [this] { OnTransferSendFile(); });
    Handle(ID_TRANSFER_RECEIVE_FROM_PANEL, [this] { OnTransferReceive(); });
    Handle(ID_TRANSFER_REDO_LAST_TRANSFER, [this] {
        if (CTransferManager* m = m_application.GetTransferManager()) m->RedoLastTransfer();
    });
    for (std::uint32_t id : {ID_TRANSFER_CANCEL_TRANSFER, ID_TRANSFER_CLEAR_TRANSFER,
                             ID_TRANSFER_CLEAR_ALL_COMPLETED_TRANSFERS})
        Handle(id, [this, id] {
            // Cancel and clear are carried out by the list itself under the same command id.
            // Asking for it here makes the list if it does not exist yet.
            if (CTransferStatus* status = TransferStatus()) status->List()->OnCommand(id);
        });
    Handle(ID_TRANSFER_CANCEL_ALL_PENDING, [this] {
        if (CTransferManager* m = m_application.GetTransferManager()) m->CancelAllPending();
    });
    Handle(ID_TRANSFER_CLOSE_STATUS_WHEN_EMPTY, [this] {
        if (CPreferences* preferences = m_application.GetPreferences())
            preferences->SetCloseTransferStatus(!preferences->GetCloseTransferStatus());
    });
}

// Undoes what InstallTransferCommands and DeferTransferStatus registered. The callbacks capture
// the frame, so they have to be emptied before the frame goes, or the manager would call into a
// destroyed window.
void CMainFrame::UninstallTransferCommands()
{
    CTransferManager* manager = m_application.GetTransferManager();
    if (!manager) return;
    if (m_transferFollower) manager->RemoveObserver(m_transferFollower.get());
    if (m_transferStatusLatch) manager->RemoveObserver(m_transferStatusLatch.get());
    manager->SetMessageSink({});
    manager->SetProjectOpener({});
    manager->SetPasswordPrompt({});
}

bool CMainFrame::ShowConnectDialog()
{
    CTransferManager* manager = m_application.GetTransferManager();
    if (!manager) return false;
    CTransferConnectDialog dialog(*manager, &m_application.Settings(), m_application.UiPrompt(), this);
    return dialog.exec() == QDialog::Accepted;
}

// True when a connection stands, either already or because the user made one in the dialog. A
// connection that is still being set up has no connected id yet, so the dialog opens for it as
// well.
bool CMainFrame::EnsureTransferConnection()
{
    CTransferManager* manager = m_application.GetTransferManager();
    if (!manager) return false;
    if (manager->ConnectedConnectionId() != 0) return true;
    return ShowConnectDialog();
}

// Asks first when transfers would be lost; any answer other than OK leaves the link and the jobs
// as they are. The status bar text is not set here but by the follower when the manager reports
// the disconnection.
void CMainFrame::OnTransferDisconnect()
{
    CTransferManager* manager = m_application.GetTransferManager();
    if (!manager) return;
    if (manager->HasPendingTransfers()) {
        const std::string text = "There are active and/or pending transfers for the connection to " +
                                 manager->GetConnectionName() + ".\nDisconnecting will cancel these; continue?";
        if (TransferUi::Ask(m_application.UiPrompt(), text, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    manager->Disconnect();
    QApplication::restoreOverrideCursor();
}

// Gathers what the send and receive dialogs need from the application. The manager and document
// manager may be null in it. The file chooser returns an empty string when the user cancels.
CTransferDialogServices CMainFrame::TransferDialogServices()
{
    CTransferDialogServices services;
    services.manager = m_application.GetTransferManager();
    services.docManager = m_application.GetDocManager();
    services.settings = &m_application.Settings();
    services.prompt = m_application.UiPrompt();
    if (const CPreferences* preferences = m_application.GetPreferences())
        services.setupPageDesigner = preferences->GetSetupPageDesigner();
    services.chooseReceiveFile = [this](const std::string& caption) {
        std::string path;
        if (!m_application.PromptForProjectFileName(&path, caption, false, false)) return std::string();
        return path;
    };
    return services;
}

void CMainFrame::OnTransferSend(std::int32_t panelId)
{
    // The panel is checked first, so with no project open the user is not asked to connect for
    // nothing.
    if (panelId <= 0 || !EnsureTransferConnection()) return;
    CTransferDialog dialog(TransferDialogServices(), true, this);
    dialog.RunSendPanel(panelId);
}

void CMainFrame::OnTransferReceive()
{
    if (!EnsureTransferConnection()) return;
    CTransferDialog dialog(TransferDialogServices(), false, this);
    dialog.RunReceive();
}

// Sends a project that is not open in the program: connects, asks for the file, opens it as a
// panel, runs the send dialog on that panel and closes the panel again. The connection comes
// first, so a user who cancels connecting is not asked for a file.
void CMainFrame::OnTransferSendFile()
{
    if (!EnsureTransferConnection()) return;
    std::string path;
    if (!m_application.PromptForProjectFileName(&path, "Send File to Panel", true, true)) return;
    CQ7DocManager* dm = m_application.GetDocManager();
    if (!dm) return;
    // The file is opened as a panel for the send, and closed again afterwards.
    CQ8Command open;
    open.SetType(CT_Panel);
    open.SetAction(CA_Open);
    // Neither this opening nor the closing below may enter the undo history, since they are only a
    // means to the transfer.
    open.SetUndoable(VARIANT_FALSE);
    VARIANT value = VARIANT::Bstr(path);
    open.SetDataItem(std::make_unique<CQ7DataModelItem>(kPropPanelFileName, &value));
    HRESULT result = S_OK;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = dm->Execute(&open);
        QApplication::restoreOverrideCursor();
    }
    std::int32_t own = 0;
    open.GetResult(&own);
    // Two results are merged: whether the command was executed, and what the command itself
    // reports. If Execute returns S_OK but the command's own result is 1, result becomes 1 and the
    // test below refuses the file. A failure of Execute is kept and not overwritten.
    if (result == S_OK) result = static_cast<HRESULT>(own);
    const std::int32_t panelId = open.PanelID();
    if (FAILED(result) || result == 1 || panelId <= 0) {
        TransferUi::Ask(m_application.UiPrompt(), "Unable to open the file to transfer:\n" + NativePathToCp1252(path),
                        MB_OK | MB_ICONERROR);
        return;
    }
    {
        // The inner block destroys the dialog before the panel it worked on is closed.
        CTransferDialog dialog(TransferDialogServices(), true, this);
        dialog.RunSendPanel(panelId);
    }
    CQ8Command close;
    close.SetType(CT_Panel);
    close.SetAction(CA_Close);
    close.SetPanelID(panelId);
    close.SetUndoable(VARIANT_FALSE);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Reached whatever the outcome of the dialog, so a cancelled send does not leave the panel
    // open.
    dm->Execute(&close);
    QApplication::restoreOverrideCursor();
}

// Fills in the transfer part of the snapshot from which command states are worked out. It changes
// nothing in the frame. Without a manager it just notes that the transfer dialogs are not
// available.
void CMainFrame::TakeTransferSnapshot(CCommandSnapshot* s) const
{
    CTransferManager* manager = m_application.GetTransferManager();
    s->services.transferDialogs = manager != nullptr;
    if (!manager) return;
    s->transferManager = true;
    s->transferOpen = manager->IsConnectedOrConnecting();
    // A close waiting for the disconnection counts as closing too, even if the manager is not yet
    // disconnecting.
    s->transferClosing = manager->IsDisconnecting() || m_closeAfterDisconnect;
    if (s->transferOpen) s->connectionName = manager->GetConnectionName();
    s->pendingTransfersAfterCurrent = manager->HasQueuedTransfers();
    if (const CPreferences* preferences = m_application.GetPreferences())
        s->closeTransferStatusWhenEmpty = preferences->GetCloseTransferStatus();
    // Reads the member and does not call TransferStatus(), so updating command states does not
    // force the list into being. Until the list exists these three flags keep the values the
    // snapshot came with.
    if (m_transferStatus) {
        const CTransferStatusListCtrl* list = m_transferStatus->List();
        s->transferCancelEnabled = list->IsCommandEnabled(ID_TRANSFER_CANCEL_TRANSFER);
        s->transferClearEnabled = list->IsCommandEnabled(ID_TRANSFER_CLEAR_TRANSFER);
        s->transferClearAllEnabled = list->IsCommandEnabled(ID_TRANSFER_CLEAR_ALL_COMPLETED_TRANSFERS);
    }
    const STransferJob* last = manager->GetLastTransfer();
    // Redo is offered for a job of the connection that stands now, and not while that same job is
    // still running. A job id of 0 is never taken for the active job. On return the redo text
    // stays as it was.
    if (!last || last->connectionId != manager->ConnectedConnectionId() || manager->ConnectedConnectionId() == 0 ||
        (last->jobId != 0 && last->jobId == manager->ActiveJobId()))
        return;
    if (last->kind == STransferJob::kReceiveProject) {
        // The ampersand marks the menu's shortcut letter. A project named Line on device 2, system
        // 1 gives "R&eceive Line from [2:1]" followed by the device name.
        s->redoTransferText = TransferUi::Format("R&eceive %s from [%d:%d] %s", last->name.c_str(), last->device,
                                                 last->system, last->deviceName.c_str());
        return;
    }
    CQ7DocManager* dm = m_application.GetDocManager();
    VARIANT job;
    // The job name itself is not used; reading it tests whether the panel that was sent is still
    // there. A received project needs no such test, because it comes from the device.
    if (!dm || dm->GetProperty(kPropPanelJobName, &job, last->panelId, 0, 0, 0, -1, 0) != S_OK) return;
    s->redoTransferText = TransferUi::Format("S&end %s to [%d:%d] %s", last->name.c_str(), last->device,
                                             last->system, last->deviceName.c_str());
}
