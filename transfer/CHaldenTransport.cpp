/*
 * Runs the client's controller connection as a state machine: it makes, opens and closes the link,
 * lists the devices on it, and ends or fails the step under way. Connect makes and attaches a
 * link, Open starts it, and DetachConnection takes it off again. Link callbacks may come on
 * another thread, so work that changes the state goes to the window as a message, and
 * OnWindowMessage runs it on the main thread. EnterState and LeaveState bracket a step, and a
 * failed leave also clears up timers, queued files and the work folder. A generation number and a
 * connection serial let late messages be told from current ones.
 */
#include "transfer/CHaldenTransport.h"

#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "comm/CHCLPFileTransfer.h"
#include "comm/CHCLPGoToStandByMsg.h"
#include "comm/CHCLPReqDevicesOnlineMsg.h"
#include "comm/CHCLPStandByRequestMsg.h"
#include "comm/CHCLPUpdateNotificationListMsg.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"
#include "platform/serial/SerialPortMap.h"
#include "platform/threading/CommLinkException.h"
#include "platform/workdir/CWorkFolder.h"
#include "storage/CArchiveTransport.h"
#include "storage/CFSFTransport.h"
#include "transfer/CHCLPConnectionLink.h"
#include "transfer/CTransferFiles.h"
#include "transfer/CVHMControllerThread.h"
#include "platform/settings/CSettingsStore.h"

#include <unistd.h>

#include <cstdlib>
#include <thread>

using namespace CommLink;

namespace {

// Indexed by state code, so the names must stand in the order of the codes. One name too few would
// compile and leave a null pointer at the end of the table.
constexpr const char* kStateNames[CHaldenTransport::kStateCount] = {
    "Idle",
    "Connecting",
    "Disconnecting",
    "Get Device List",
    "Get Device Properties",
    "Pre-Transfer Setup",
    "Create Remote Panel Directories",
    "Create Remote Setup Pages Directories",
    "Get System Graphics Version",
    "Get System Graphics Hierarchy",
    "Get System Pages Hierarchy",
    "Get Panel Manifest",
    "Get Panel Hierarchy",
    "Calculate Required Space",
    "Remove Remote System Files",
    "Transfer Local System Graphics Files",
    "Transfer Local System Pages Files",
    "Remove Remote Panel Files",
    "Transfer Local Panel Files",
    "Transfer Remote System Graphics Files",
    "Transfer Remote Panel Files",
    "Create Local Project Files",
};

// Connection events reach the client on the main thread: one that comes on
// another thread is posted to the window first.
enum EEventMessage {
    // These ids share the message's id field with the kMsg codes and the window's timer message,
    // so the range from 1200 up must not overlap theirs.
    kEventOnline = 1200,
    kEventConnected,
    kEventDisconnected,
    kEventAuthenticated,
    kEventAuthenticationFailed,
    kEventEncryptionNotSupported,
    kEventInsufficientRights,
};

// A device's arrival or departure is sent to the window: the reader waits
// until the main thread has told the observer, but at most this long, so
// that a main thread that waits for the reader cannot hang on it. A notice
// the main thread did not take in time (a stalled process) is posted
// instead: it comes late, in its order, but it is not lost, unless its
// connection has gone by then.
constexpr std::chrono::milliseconds kSendLimit(2000);

// A serial port index has a device behind it when the device that the port
// map names for it exists.
bool SerialDeviceExists(int index)
{
    // The index counts from 0 and the port map from COM 1: index 2 asks for COM 3. F_OK tests that
    // the device exists, not that it can be opened, so a busy port passes.
    const std::string path = SerialPortMap::DeviceForComPort(index + 1);
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

}  // namespace

CHaldenTransport::CHaldenTransport()
{
    m_window.SetHandler([this](const STransferWindowMessage& message) { OnWindowMessage(message); });
    // Defaults for two replaceable functions. With m_serialPortExists empty the mapping skips its
    // port check; with m_linkFactory empty Connect ends with E_OUTOFMEMORY.
    m_serialPortExists = SerialDeviceExists;
    m_linkFactory = CHCLPConnectionLink::Create;
}

CHaldenTransport::~CHaldenTransport()
{
    // Queued messages, the deferred step and the observer go before anything is closed, so the
    // state that DetachConnection may still leave below is reported to nobody.
    m_window.Clear();
    m_deferredStep = nullptr;
    m_observer = nullptr;
    // Closed first: no reader thread calls into the client while it goes.
    if (m_connection) m_connection->Close();
    CloseReceiveArchive(false);
    // The link is destroyed before the local controller, which may be the other end of it.
    std::unique_ptr<CControllerLink> connection = DetachConnection();
    connection.reset();
    StopLocalController();
    DeleteWorkFolder();
}

const char* CHaldenTransport::GetStateName(int code)
{
    // An unknown code gives an empty text rather than null, so the result can go straight into a
    // %s.
    return code >= 0 && code < kStateCount ? kStateNames[code] : "";
}

std::vector<SOnlineDevice> CHaldenTransport::GetDevices() const
{
    // The list is copied under the lock, so a caller can walk it while the reader thread goes on
    // adding and removing devices.
    std::lock_guard guard(m_devicesMutex);
    std::vector<SOnlineDevice> devices;
    for (const auto& [key, device] : m_devices) devices.push_back(device);
    return devices;
}

// ---------------------------------------------------------------- connection

HRESULT CHaldenTransport::MapConnectionSettings(const SConnectionSettings& settings,
                                                SControllerLinkParams& params) const
{
    // Starts from the defaults, so nothing of an earlier mapping is left in a field that the
    // chosen transport does not set.
    params = SControllerLinkParams{};
    // The three texts are cut here to 63 characters, as they end up in the fixed-size fields of
    // the device description.
    params.version = settings.clientVersion.substr(0, 63);
    params.deviceName = settings.clientName.substr(0, 63);
    params.manufacturer = settings.maker.substr(0, 63);
    if (settings.transportType == SConnectionSettings::kTransportTcp ||
        settings.transportType == SConnectionSettings::kTransportLocal) {
        // A local connection passes through here as well: by then Connect has put the loopback
        // address and the controller's port into these settings.
        if (settings.host.empty() || settings.port <= 0 || settings.port > 65535) return E_INVALIDARG;
        params.host = settings.host;
        params.port = settings.port;
        params.ping = settings.ping != 0;
        return S_OK;
    }
    // COM n is port index n - 1, for every port the dialog offers.
    if (settings.comPort <= 0) return E_INVALIDARG;
    params.serial = true;
    params.portIndex = settings.comPort - 1;
    // The check takes the zero-based index, not the COM number. A missing port is an error, unlike
    // the line settings below, which fall back to a default.
    if (m_serialPortExists && !m_serialPortExists(params.portIndex)) return E_INVALIDARG;
    const int baud = settings.baudRate;
    // The line settings are list indexes, not physical values, and one out of range becomes the
    // default instead of failing. A baudRate of 9600 is above 18 and gives index 15; dataBits 8
    // gives 3; parity 5 gives 0.
    params.baudIndex = (baud >= 0 && baud <= 18 && baud != 15) ? baud : 15;
    params.dataBitsIndex = (settings.dataBits >= 0 && settings.dataBits <= 2) ? settings.dataBits : 3;
    params.parity = (settings.parity >= 1 && settings.parity <= 4) ? settings.parity : 0;
    params.stopBits = settings.stopBits == 1 ? 1 : 0;
    params.flowControl = (settings.flowControl >= 1 && settings.flowControl <= 3) ? settings.flowControl : 0;
    return S_OK;
}

// Prepares a link without opening it; Open is a call of its own. A plain connection that is
// already attached stays in place until AttachConnection replaces it, so settings that fail the
// mapping do not cost the caller the old link. A failure from the mapping on also stops a local
// controller started in this call.
HRESULT CHaldenTransport::Connect(const SConnectionSettings* settings)
{
    if (!settings) return E_INVALIDARG;
    m_clientName = settings->clientName;
    m_maker = settings->maker;
    m_clientVersion = settings->clientVersion;
    // A link to the program's own controller goes before that controller.
    if (m_localController) {
        if (m_connection) m_connection->Close();
        std::unique_ptr<CControllerLink> old = DetachConnection();
        old.reset();
        StopLocalController();
    }
    // Works on a copy, because a local controller replaces host and port for the link while the
    // caller's settings must stay as they are.
    SConnectionSettings link = *settings;
    if (settings->transportType == SConnectionSettings::kTransportLocal) {
        const HRESULT started = StartLocalController(*settings, &link);
        if (FAILED(started)) return started;
    }
    SControllerLinkParams params;
    HRESULT result = MapConnectionSettings(link, params);
    std::unique_ptr<CControllerLink> connection;
    if (SUCCEEDED(result)) {
        try {
            if (m_linkFactory) connection = m_linkFactory(params);
            if (!connection) result = E_OUTOFMEMORY;
        } catch (const std::bad_alloc&) {
            result = E_OUTOFMEMORY;
        }
    }
    if (SUCCEEDED(result)) {
        m_secure = settings->authentication != 0;
        if (m_secure) connection->SetCredentials(settings->user, settings->password);
        result = AttachConnection(std::move(connection));
    }
    if (FAILED(result)) {
        StopLocalController();
        return result;
    }
    // AttachConnection takes a link for one that is already open and sets both flags. This one has
    // yet to be opened, so they are cleared again.
    m_connected = false;
    m_online = false;
    return S_OK;
}

HRESULT CHaldenTransport::StartLocalController(const SConnectionSettings& settings, SConnectionSettings* link)
{
    // The number is narrowed to 16 bits for Start below. Without this check 65537 would turn into
    // system 1.
    if (settings.virtualSystem < 1 || settings.virtualSystem > 65535) return E_INVALIDARG;
    CSettingsStore& store = m_settingsStore ? *m_settingsStore : CSettingsStore::Instance();
    try {
        m_localController = std::make_unique<CVHMControllerThread>(CVHMControllerThread::ReadSettings(store), &store);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The host text is the adapter the controller serves panels on.
    if (FAILED(m_localController->Start(static_cast<std::uint16_t>(settings.virtualSystem), settings.host,
                                        settings.networkMask))) {
        // A controller that did not start is dropped at once, so a non-null m_localController
        // means a started one to the other methods.
        m_localController.reset();
        return E_FAIL;
    }
    // The client reaches its own controller over loopback, at the port the controller reports
    // after its start. This is why the port is read here and not before Start.
    link->host = "127.0.0.1";
    link->port = m_localController->GetPort();
    return S_OK;
}

void CHaldenTransport::StopLocalController()
{
    // Does nothing without a controller, so the error and closing paths can call it without
    // knowing which kind of connection they had.
    if (!m_localController) return;
    m_localController->Stop();
    m_localController.reset();
}

std::uint16_t CHaldenTransport::GetLocalControllerPort() const
{
    return m_localController ? m_localController->GetPort() : 0;
}

// Puts a new link in place of the old one. A null link is refused before the old one is touched;
// after that the old one is gone, even if the rest fails. The order matters: detach, close and
// destroy the old link, move the serial on, then hook up the new one.
HRESULT CHaldenTransport::AttachConnection(std::unique_ptr<CControllerLink> connection)
{
    if (!connection) return E_INVALIDARG;
    std::unique_ptr<CControllerLink> old = DetachConnection();
    if (old) old->Close();
    // Its reader ends here, before the serial moves: nothing it still
    // posts can carry the new connection's serial.
    old.reset();
    ++m_connectionSerial;
    try {
        // The file transfer keeps working with this raw pointer after the move below, since moving
        // a unique_ptr does not move the object. If this allocation fails, the new link is
        // destroyed on return and m_connection stays null.
        m_fileTransfer = std::make_unique<CHCLPFileTransfer>(connection.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_connection = std::move(connection);
    m_connection->AddEventsListener(this);
    m_connection->AddEventsListener(m_fileTransfer.get());
    // The client is several handlers in one object, and the casts choose which one is registered.
    // DetachConnection has to use the same four casts to take the same pointers off again.
    m_connection->AddDataHandler(static_cast<CHCLPConfigDataHandler*>(this));
    m_connection->AddDataHandler(static_cast<CHCLPDiagnosticDataHandler*>(this));
    m_connection->AddDataHandler(static_cast<CHCLPFileTransferDataHandler*>(this));
    m_connection->AddDataHandler(static_cast<CHCLPConnectDataHandler*>(this));
    m_connection->ClearOpenWaits();
    m_fileTransfer->SetStatusListener(this);
    m_connected = true;
    m_online = true;
    std::uint16_t device = 0, system = 0;
    // Holds for a link that is already open; for one opened later OnOnline reads the address
    // again.
    m_connection->GetDeviceAddress(device, system);
    m_ownDevice = device;
    m_ownSystem = system;
    return S_OK;
}

// Unhooks the client from its link, resets what belonged to that link and hands the link to the
// caller, who thereby decides when it is destroyed. Without a link it still resets the state and
// returns null.
std::unique_ptr<CControllerLink> CHaldenTransport::DetachConnection()
{
    if (m_connection) {
        m_connection->RemoveEventsListener(this);
        // The file transfer is a listener of the link, so it has to be taken off before it is
        // destroyed just below.
        if (m_fileTransfer) m_connection->RemoveEventsListener(m_fileTransfer.get());
    }
    m_fileTransfer.reset();
    if (m_connection) {
        m_connection->RemoveDataHandler(static_cast<CHCLPConfigDataHandler*>(this));
        m_connection->RemoveDataHandler(static_cast<CHCLPDiagnosticDataHandler*>(this));
        m_connection->RemoveDataHandler(static_cast<CHCLPFileTransferDataHandler*>(this));
        m_connection->RemoveDataHandler(static_cast<CHCLPConnectDataHandler*>(this));
    }
    StopResponseTimer();
    m_window.KillTimer(kStandByTimer);
    m_deferredStep = nullptr;
    m_ownDevice = 0;
    m_ownSystem = 0;
    m_filesDone = m_filesTotal = 0;
    m_secure = false;
    m_connected = false;
    m_online = false;
    m_authenticated = m_encrypted = false;
    m_batchOpen = false;
    m_tempFolderFlag = false;
    m_manifestReceived = false;
    // An active state is left here without LeaveState: the observer gets a 1 and no error text. A
    // caller that wants a broken transfer reported as failed must call FailState first, as
    // CloseLostConnection does.
    if (m_state != kStateIdle) {
        clTrace("*** LeaveState: %s\n", GetStateName(m_state));
        const int state = m_state;
        m_state = kStateIdle;
        if (m_observer) m_observer->OnStateLeft(state, 1);
    }
    return std::move(m_connection);
}

// Starts the connection and returns with the Connecting state still active; OnOnline leaves it
// when the controller reports the client online. The result is S_FALSE when the link is already up
// and no step is running.
HRESULT CHaldenTransport::Open()
{
    if (!m_connection) return E_FAIL;
    if (m_connected && m_online && m_state == kStateIdle && m_connection->IsConnected()) return S_FALSE;
    EnterState(kStateConnecting);
    if (!m_connection->Open()) {
        LeaveState(false);
        StopLocalController();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CHaldenTransport::Disconnect()
{
    if (!m_connection) {
        StopLocalController();
        return S_FALSE;
    }
    StopResponseTimer();
    m_deferredStep = nullptr;
    m_window.KillTimer(kStandByTimer);
    // The batch end is a message to the device, so it has to go out while the link is still open.
    if (m_batchOpen) SendBatchEnd();
    if (m_state == kStateTransferRemotePanelFiles) CloseReceiveArchive(false);
    DeleteWorkFolder();
    // The running step must be left first, because EnterState ignores a new state while another is
    // active.
    LeaveState(true);
    EnterState(kStateDisconnecting);
    m_connection->Close();
    // Polls for the end of the connection, at most 40 times 250 ms, which makes 10 seconds. The
    // main thread is blocked for that time.
    for (int i = 0; i < 40 && m_connection && m_connection->IsConnected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::unique_ptr<CControllerLink> connection = DetachConnection();
    connection.reset();
    // The program's own controller ends with its connection.
    StopLocalController();
    // Called directly, since the client no longer listens to the link. DetachConnection has left
    // the Disconnecting state by now, so what remains is to clear the flags and tell the observer.
    OnDisconnected();
    return S_OK;
}

bool CHaldenTransport::SendMessage(CHCLPMsgBase& message)
{
    return m_connection && m_connection->SendMsg(message);
}

HRESULT CHaldenTransport::RequestDevicesOnline()
{
    {
        std::lock_guard guard(m_devicesMutex);
        // The old list goes even when there is no connection to ask for a new one, so GetDevices
        // does not show devices of an earlier link.
        m_devices.clear();
    }
    if (!m_online || !m_connection) return S_FALSE;
    try {
        CHCLPReqDevicesOnlineMsg message(m_ownDevice, 0, m_ownSystem, 0);
        // The state is entered before the request goes out. OnDeviceInfo looks at it to tell an
        // answer to this request from a device that has just arrived, and the first answer may
        // come before SendMessage returns.
        EnterState(kStateGetDeviceList);
        RestartResponseTimer();
        return SendMessage(message) ? S_OK : S_FALSE;
    } catch (const CommLinkException& e) {
        m_errorText = e.what();
        return E_FAIL;
    }
}

HRESULT CHaldenTransport::SendGoToStandBy(std::uint16_t device, std::uint16_t system)
{
    try {
        CHCLPGoToStandByMsg message(device, system, m_ownDevice, 0, m_ownSystem, 3);
        return SendMessage(message) ? S_OK : S_FALSE;
    } catch (const CommLinkException& e) {
        m_errorText = e.what();
        return E_FAIL;
    }
}

// ---------------------------------------------------------------- events

void CHaldenTransport::OnOnline()
{
    // Called on another thread, the event is posted and comes back here through OnWindowMessage,
    // this time on the main thread.
    if (!m_window.IsMainThread()) {
        m_window.Post({kEventOnline});
        return;
    }
    m_online = true;
    if (m_connection) {
        std::uint16_t device = 0, system = 0;
        m_connection->GetDeviceAddress(device, system);
        m_ownDevice = device;
        m_ownSystem = system;
    }
    try {
        CHCLPUpdateNotificationListMsg message(0, 0, 0, m_ownDevice, 0, m_ownSystem, 0x4001);
        SendMessage(message);
    } catch (const CommLinkException& e) {
        m_errorText = e.what();
        LeaveState(false);
        return;
    }
    // Ends the Connecting state that Open entered. The observer hears of the connection after
    // that, so it can start the next step from its callback.
    LeaveState(true);
    if (m_observer) m_observer->OnConnectionOnline(m_ownDevice, m_ownSystem, m_authenticated, m_encrypted);
}

void CHaldenTransport::OnConnected()
{
    m_connected = true;
}

void CHaldenTransport::OnDisconnected()
{
    if (!m_window.IsMainThread()) {
        m_window.Post({kEventDisconnected});
        return;
    }
    m_connected = false;
    m_online = false;
    m_authenticated = m_encrypted = false;
    m_ownDevice = 0;
    m_ownSystem = 0;
    m_deferredStep = nullptr;
    m_window.KillTimer(kStandByTimer);
    // A transfer the link took with it ends with a text, not as done.
    if (m_state > kStateGetDeviceProperties)
        FailState("The connection to the controller was closed during the transfer.");
    else
        LeaveState(true);
    if (m_observer) m_observer->OnConnectionClosed();
}

void CHaldenTransport::OnBlinkTimeOut()
{
    // Posted without looking at the thread. The main thread then runs OnLinkLost, which in turn
    // posts the closing of the link.
    m_window.Post({kMsgBlinkTimeOut});
}

void CHaldenTransport::OnAuthenticated()
{
    m_authenticated = true;
    // Both flags are kept for OnOnline, which passes them to the observer.
    m_encrypted = m_connection && m_connection->IsEncryptionRequired();
}

void CHaldenTransport::OnAuthenticationFailed()
{
    // This clears nothing but the deadline, so it may run on the event's thread. The state itself
    // ends when the main thread takes the kMsgError posted below.
    StopResponseTimer();
    STransferWindowMessage message{kMsgError};
    message.text = m_secure ? "The user and/or password supplied were incorrect"
                            : "Connection is secure and requires user authentication";
    m_window.Post(message);
}

void CHaldenTransport::OnEncryptionNotSupported()
{
    STransferWindowMessage message{kMsgError};
    message.text = "Connection requires an encryption type that is not currently supported";
    m_window.Post(message);
}

void CHaldenTransport::OnInsufficientRights()
{
    STransferWindowMessage message{kMsgError};
    message.text = "The user does not have suffient rights to perform the action";
    m_window.Post(message);
}

void CHaldenTransport::OnTransferError(const std::string& text)
{
    // Sends end with the front end's error; so does a receive, which would
    // otherwise wait for the response time-out.
    const int state = m_state;
    // The state is read once for the four comparisons, as the main thread may change it between
    // them. In the other states the error is ignored here.
    if (state != kStateTransferLocalSystemGraphicsFiles && state != kStateTransferLocalSystemPagesFiles &&
        state != kStateTransferLocalPanelFiles && state != kStateTransferRemotePanelFiles)
        return;
    STransferWindowMessage message{kMsgError};
    message.text = text;
    m_window.Post(message);
}

void CHaldenTransport::OnTransferProgress(const std::string& text, std::uint32_t done, std::uint32_t total)
{
    const int state = m_state;
    // In these states data coming in is the sign of life that moves the deadline. For files being
    // sent, the positive answers do the same in OnFunction2.
    if (state == kStateGetSystemGraphicsVersion || state == kStateGetPanelManifest ||
        state == kStateTransferRemotePanelFiles)
        RestartResponseTimer();
    // The observer is called on the thread the progress came on, not through the window. That is
    // why the current file's name is read under its own mutex.
    if (m_observer) m_observer->OnTransferFileProgress(CurrentFile(), text, m_filesDone, m_filesTotal, done, total);
}

void CHaldenTransport::SetCurrentFile(const std::string& text)
{
    std::lock_guard guard(m_currentFileMutex);
    m_currentFile = text;
}

std::string CHaldenTransport::CurrentFile() const
{
    std::lock_guard guard(m_currentFileMutex);
    return m_currentFile;
}

// ---------------------------------------------------------------- data handlers

void CHaldenTransport::OnDeviceInfo(CHCLPDeviceInfoResponseMsg* message)
{
    if (!message) return;
    SHCLPDeviceInfo info;
    message->GetDeviceInfo(&info);
    // The client's own entry is left out, so it does not show up as a device in its own list.
    if (info.device == m_ownDevice && info.system == m_ownSystem) return;
    SOnlineDevice record;
    record.device = info.device;
    record.system = info.system;
    record.deviceId = info.deviceId;
    record.name = info.deviceIdText;
    record.manufacturerId = info.manufacturerId;
    record.manufacturer = info.manufacturer;
    record.version = info.version;
    std::unique_lock lock(m_devicesMutex);
    const auto found = m_devices.find(record.Key());
    // While a list is being fetched, devices are only collected, and the observer gets them
    // together in OnDevicesOnlineEOT. Each answer moves the deadline, and a device that answers
    // twice keeps its first record.
    if (m_state == kStateGetDeviceList) {
        RestartResponseTimer();
        if (found == m_devices.end()) m_devices.emplace(record.Key(), record);
        return;
    }
    // Outside a listing, a device id of 0 means that the device has gone. An arrival already in
    // the list, or a departure of a device not in it, changes nothing and is not reported.
    if (record.deviceId != 0 && found == m_devices.end()) {
        m_devices.emplace(record.Key(), record);
        // Unlocked before Send, which waits for the main thread. An observer that calls GetDevices
        // from its callback needs the same mutex, and both threads would stand still until
        // kSendLimit ran out.
        lock.unlock();
        STransferWindowMessage sent{kMsgDeviceOnline};
        sent.device = record;
        sent.connection = m_connectionSerial;
        if (!m_window.Send(sent, kSendLimit)) m_window.Post(sent);
    } else if (record.deviceId == 0 && found != m_devices.end()) {
        STransferWindowMessage sent{kMsgDeviceOffline};
        // The stored record is sent, as the one just received carries device id 0. It is copied
        // before erase makes the iterator invalid.
        sent.device = found->second;
        sent.connection = m_connectionSerial;
        m_devices.erase(found);
        lock.unlock();
        if (!m_window.Send(sent, kSendLimit)) m_window.Post(sent);
    }
}

void CHaldenTransport::OnReqDevicesOnlineEOT(CHCLPReqDevicesOnlineEOTMsg*)
{
    m_window.Post({kMsgDevicesOnlineEOT});
}

void CHaldenTransport::OnFunction1(const std::uint8_t* data)
{
    STransferWindowMessage message = Answer(kMsgNegativeAnswer);
    // Without data the answer carries 0; otherwise its 16-bit code travels in wparam to
    // OnNegativeAnswer.
    message.wparam = data ? ReadHost16(data) : 0;
    m_window.Post(message);
}

void CHaldenTransport::OnFunction2()
{
    // While a file moves, a positive answer (one per data block) only
    // restarts the response timer: no need to wake the main thread for it.
    const int state = m_state;
    if (state == kStateTransferLocalSystemGraphicsFiles || state == kStateTransferLocalSystemPagesFiles ||
        state == kStateTransferLocalPanelFiles || state == kStateTransferRemotePanelFiles) {
        RestartResponseTimer();
        return;
    }
    m_window.Post(Answer(kMsgPositiveAnswer));
}

void CHaldenTransport::OnFunction4()
{
    // A panel file is handed over when the front end has completed it
    // (OnTransferComplete), not at the device's end of file.
    if (m_state == kStateTransferRemotePanelFiles) return;
    m_window.Post(Answer(kMsgFileReceived));
}

void CHaldenTransport::OnFunction5()
{
    m_window.Post(Answer(kMsgFileSent));
}

void CHaldenTransport::OnStandByRequestMsg(CHCLPStandByRequestMsg* message)
{
    if (!message) return;
    const std::uint16_t device = message->GetDevice();
    const std::uint16_t system = message->GetSystem();
    const std::uint8_t mode = message->GetMode();
    std::unique_lock lock(m_devicesMutex);
    // The key has the system in the upper and the device in the lower 16 bits: device 10001 on
    // system 1 is 65536 + 10001 = 75537. It must agree with SOnlineDevice::Key, under which the
    // records were stored.
    const auto found = m_devices.find((static_cast<std::uint32_t>(system) << 16) | device);
    if (found == m_devices.end()) return;
    SOnlineDevice& record = found->second;
    const bool isTarget = ((static_cast<std::uint32_t>(system) << 16) | device) == m_targetKey;
    STransferWindowMessage update{kMsgDeviceUpdate};
    if (mode == 1) {
        record.stateFlags = SOnlineDevice::kStandByFlags;
        clTrace("CHaldenTransport::OnStandByRequestMsg()-Device STANDBY MODE %d:%d\n", device, system);
        if (m_state > kStateGetDeviceProperties) {
            // During a transfer another device's standby is noted in its record, but neither
            // answered nor reported to the observer.
            if (!isTarget) return;
            // The main thread defers the transfer's next send; nothing here
            // waits for the device.
            m_targetInStandBy = true;
            // The lock is given up before the answer is sent, so a slow send does not hold up
            // threads that want the device list.
            lock.unlock();
            clTraceWrite("CHaldenTransport::OnStandByRequestMsg()-Device STANDBY MODE in Transfer Mode\n");
            SendGoToStandBy(device, system);
            return;
        }
    } else if (mode == 2) {
        record.stateFlags = 0;
        // Cleared before the update is posted: OnDeviceUpdateMessage looks at this flag to decide
        // whether the deferred step can go on.
        if (isTarget) m_targetInStandBy = false;
    }
    update.device = record;
    lock.unlock();
    m_window.Post(update);
}

// ---------------------------------------------------------------- window

void CHaldenTransport::OnWindowMessage(const STransferWindowMessage& message)
{
    // This first switch drops what is out of date, so the second need not check again. If an
    // answer was posted in generation 4 and the transfer then failed, m_generation is 5 and the
    // answer goes no further.
    switch (message.id) {
    case kMsgDirectoryListed:
    case kMsgFileReceived:
    case kMsgFileSent:
    case kMsgPositiveAnswer:
    case kMsgNegativeAnswer:
        // A late answer of a transfer that has ended.
        if (message.generation != m_generation) return;
        break;
    case kMsgDeviceOnline:
    case kMsgDeviceOffline:
        // Posted late by the reader of a connection that has gone since
        // (a disconnect, perhaps followed by a new connection).
        if (!m_connection || message.connection != m_connectionSerial) return;
        break;
    default: break;
    }
    switch (message.id) {
    case CTransferWindow::kTimerMessage:
        if (message.wparam == kResponseTimer)
            OnResponseTimer();
        else if (message.wparam == kStandByTimer)
            OnStandByTimeOut();
        break;
    case kEventOnline: OnOnline(); break;
    case kEventDisconnected: OnDisconnected(); break;
    case kMsgLeaveState:
        LeaveState(message.wparam != 0);
        // A non-zero lparam asks for the link to go as well. The detached link is destroyed at the
        // end of this block.
        if (message.lparam) {
            std::unique_ptr<CControllerLink> connection = DetachConnection();
        }
        break;
    case kMsgDeviceOnline:
        if (m_observer) m_observer->OnDeviceOnline(message.device);
        break;
    case kMsgDeviceOffline:
        if (m_observer) m_observer->OnDeviceOffline(message.device);
        break;
    case kMsgDevicesOnlineEOT: OnDevicesOnlineEOT(); break;
    case kMsgDirectoryListed: OnLevelListed(); break;
    case kMsgFileReceived: OnFileReceived(); break;
    case kMsgFileSent: OnFileSent(); break;
    case kMsgPositiveAnswer: OnPositiveAnswer(); break;
    case kMsgNegativeAnswer: OnNegativeAnswer(static_cast<std::uint16_t>(message.wparam)); break;
    case kMsgError:
        StopResponseTimer();
        // An error that arrives after its step has ended is dropped. Two errors posted for one
        // failure are therefore reported once: the first one leaves the state, the second finds it
        // idle.
        if (m_state == kStateIdle) break;
        m_errorText = message.text;
        LeaveState(false);
        break;
    case kMsgDirectoryEntry:
        if (m_observer) m_observer->OnTransferFileProgress(message.text, "", 0, 0, 0, 0);
        break;
    case kMsgLinkLostClose: CloseLostConnection(); break;
    case kMsgBlinkTimeOut: OnLinkLost(); break;
    case kMsgDeviceUpdate: OnDeviceUpdateMessage(message.device); break;
    default: break;
    }
}

void CHaldenTransport::OnDevicesOnlineEOT()
{
    // An end mark that comes after a time-out, or without a request, finds another state and is
    // ignored.
    if (m_state != kStateGetDeviceList) return;
    StopResponseTimer();
    // The loop runs over a copy, so the mutex is not held while the observer is called. The
    // devices are reported before OnDeviceListComplete, which tells the observer that no more of
    // this list will follow.
    if (m_observer)
        for (const SOnlineDevice& device : GetDevices()) m_observer->OnDeviceOnline(device);
    LeaveState(true);
    if (m_observer) m_observer->OnDeviceListComplete();
}

void CHaldenTransport::OnDeviceUpdateMessage(const SOnlineDevice& device)
{
    if (m_observer) m_observer->OnDeviceUpdate(device);
    // The target is awake again: the deferred step goes on.
    if (m_deferredStep && !m_targetInStandBy) {
        m_window.KillTimer(kStandByTimer);
        // Copied and cleared before the call, because a step may defer again through RunWhenAwake,
        // and clearing afterwards would lose the new one.
        const Step step = m_deferredStep;
        m_deferredStep = nullptr;
        (this->*step)();
    }
}

void CHaldenTransport::OnLinkLost()
{
    StopResponseTimer();
    m_deferredStep = nullptr;
    m_window.KillTimer(kStandByTimer);
    // With the flag cleared, a later LeaveState(false) does not try to send a batch end over the
    // lost link.
    m_batchOpen = false;
    if (m_state == kStateTransferRemotePanelFiles) CloseReceiveArchive(false);
    // Closing may wait up to 10 seconds, so it runs as a message of its own, and this call can
    // tell the observer of the loss without that delay.
    m_window.Post({kMsgLinkLostClose});
    if (m_observer) m_observer->OnConnectionLost();
    DeleteWorkFolder();
}

void CHaldenTransport::CloseLostConnection()
{
    if (m_connection) {
        m_connection->Close();
        for (int i = 0; i < 40 && m_connection->IsConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // The failure is reported before the link is detached, since DetachConnection would leave the
    // state as if it had ended well.
    if (m_state > kStateGetDeviceProperties) FailState("The connection to the controller was lost during the transfer.");
    std::unique_ptr<CControllerLink> connection = DetachConnection();
    connection.reset();
    StopLocalController();
    LeaveState(true);
}

// ---------------------------------------------------------------- states

void CHaldenTransport::EnterState(int code)
{
    // A state can be entered from Idle alone; otherwise the call is ignored without a word to the
    // caller. The step before it has to be left first.
    if (m_state != kStateIdle) return;
    clTrace("*** EnterState: %s\n", GetStateName(code));
    m_state = code;
    // The error text is cleared on entering, not on leaving, so it can still be read after a step
    // has failed.
    m_errorText.clear();
    if (m_observer) m_observer->OnStateEntered(code);
}

void CHaldenTransport::LeaveState(bool ok)
{
    const int state = m_state;
    if (state == kStateIdle) return;
    clTrace("*** LeaveState: %s\n", GetStateName(state));
    // The observer is told while the state is still set, so an EnterState made from within this
    // callback has no effect.
    if (m_observer) m_observer->OnStateLeft(state, ok ? 1 : 0);
    if (!ok) {
        // Answers of this transfer that are still queued carry the old number, and OnWindowMessage
        // drops them.
        ++m_generation;
        clTrace("*** LeaveState: %s\n", m_errorText.c_str());
        StopResponseTimer();
        m_deferredStep = nullptr;
        m_window.KillTimer(kStandByTimer);
        // The file in flight, the one waiting and the listing go no further.
        if (m_fileTransfer) {
            m_fileTransfer->DropQueuedTransfer();
            m_fileTransfer->Reset();
            m_fileTransfer->DropHeldFiles();
        }
        m_listing.Finish();
        // Sent while the link is still attached. Paths on which the link is already lost clear
        // m_batchOpen beforehand.
        if (m_batchOpen) SendBatchEnd();
        if (state == kStateTransferRemotePanelFiles || state == kStateCreateLocalProjectFiles) CloseReceiveArchive(false);
        DeleteWorkFolder();
        // Idle before the error text is passed on, so an observer that reacts to it by starting a
        // new step finds the state free.
        m_state = kStateIdle;
        if (m_observer) m_observer->OnTransferErrorText(state, m_errorText);
        if (m_connection) m_connection->SetTimeoutNotify(true);
        return;
    }
    // A step that ended well clears nothing else: generation, response timer and work folder carry
    // over to the state that follows it.
    m_state = kStateIdle;
}

void CHaldenTransport::FailState(const std::string& text)
{
    // Set before LeaveState, which logs the text and passes it to the observer.
    m_errorText = text;
    LeaveState(false);
}

// The response timer is a deadline that a restart only moves, from either
// thread, and a check on the window's timer while a deadline is set: every
// data block restarts it, so a restart costs no timer of the system.
void CHaldenTransport::RestartResponseTimer()
{
    // The time-out is in seconds, and zero or less switches it off: the deadline 0 means that none
    // is set.
    if (m_responseTimeout <= 0) {
        m_responseDeadline = 0;
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // In milliseconds of the steady clock: a time-out of 30 puts the deadline 30000 ms from now.
    // The cast comes before the multiplication, so a large time-out does not overflow an int.
    m_responseDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() +
                         static_cast<std::int64_t>(m_responseTimeout) * 1000;
    // A timer that is already running is left alone, as it compares with whatever deadline is
    // current. A time-out is therefore noticed at the first check after the deadline, not at the
    // exact moment.
    if (!m_window.HasTimer(kResponseTimer)) m_window.SetTimer(kResponseTimer, kResponseCheck);
}

void CHaldenTransport::StopResponseTimer()
{
    // The window's timer is not touched, so this can be called on either thread. The next check
    // finds the deadline 0 and ends the timer on the main thread.
    m_responseDeadline = 0;
}

void CHaldenTransport::OnResponseTimer()
{
    // Read once, since the reader thread may move the deadline between the test for 0 and the
    // comparison.
    const std::int64_t deadline = m_responseDeadline;
    if (deadline == 0) {
        m_window.KillTimer(kResponseTimer);
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    if (std::chrono::duration_cast<std::chrono::milliseconds>(now).count() >= deadline) OnResponseTimeOut();
}

void CHaldenTransport::OnResponseTimeOut()
{
    StopResponseTimer();
    if (m_state == kStateIdle) return;
    // A step deferred while the target sleeps waits for the standby limit.
    if (m_deferredStep) return;
    FailState("Timeout waiting for response from device.");
}

void CHaldenTransport::RunWhenAwake(Step step)
{
    // With the target awake the step runs at once, inside this call. Otherwise it waits for
    // OnDeviceUpdateMessage to run it or for OnStandByTimeOut to give it up.
    if (!m_targetInStandBy) {
        (this->*step)();
        return;
    }
    // There is room for one step, so a second deferred step would replace the first. The response
    // timer stops because a sleeping device is not expected to answer; the standby timer limits
    // the wait instead.
    m_deferredStep = step;
    StopResponseTimer();
    m_window.SetTimer(kStandByTimer, m_standByWait);
}

void CHaldenTransport::OnStandByTimeOut()
{
    // The window's timer is ended first, so one wait is not reported twice. If no step is waiting
    // any more, there is nothing to fail.
    m_window.KillTimer(kStandByTimer);
    if (!m_deferredStep) return;
    m_deferredStep = nullptr;
    FailState("Timeout waiting for the device to leave standby.");
}

void CHaldenTransport::CancelTransfer()
{
    // A transfer is any state after Get Device Properties, so connecting or fetching the device
    // list cannot be cancelled here. The observer sees a cancelled transfer as a failed one with
    // this text, and the clearing up is the same.
    if (m_state <= kStateGetDeviceProperties) return;
    m_errorText = "Transfer cancelled.";
    LeaveState(false);
}
