// The transfer manager over the transfer client and virtual panels behind
// a fake master: connecting through a saved connection, jobs strictly in
// order with the send gap, offline targets, transfer errors, the cancel
// and remove rules and the generated folders' counts.
#include "TransferFixture.h"
#include "comm/CHCLPDeviceInfoResponseMsg.h"
#include "platform/threading/CMainDispatcher.h"
#include "transfer/CMemorySecretStore.h"
#include "transfer/CTransferManager.h"

#include <sys/stat.h>

using namespace TransferTest;

namespace {

// Keeps what the manager reports in plain lists without a lock, because the tests read them on the
// main thread. The progress test checks that its notices arrive on that thread as well.
class RecordingManagerObserver : public CTransferManagerObserver {
public:
    void OnConnected(std::int32_t c, std::uint16_t, std::uint16_t, bool, bool) override
    {
        events.push_back("connected " + std::to_string(c));
    }
    void OnDisconnected(std::int32_t c) override { events.push_back("disconnected " + std::to_string(c)); }
    void OnConnectionLost(std::int32_t c) override { events.push_back("lost " + std::to_string(c)); }
    void OnDeviceListComplete(std::int32_t) override { listComplete = true; }
    void OnDeviceOnline(std::int32_t, const SOnlineDevice& device) override
    {
        devices.push_back("online " + std::to_string(device.device));
    }
    void OnDeviceOffline(std::int32_t, const SOnlineDevice& device) override
    {
        devices.push_back("offline " + std::to_string(device.device));
    }
    void OnTransferStatusChanged(std::int32_t job, std::int32_t status) override
    {
        statuses.push_back({job, status});
    }
    void OnTransferError(std::int32_t, std::int32_t job, const std::string& state, const std::string& text) override
    {
        errors.push_back(std::to_string(job) + "|" + state + "|" + text);
    }
    void OnTransferComplete(std::int32_t, std::int32_t job) override
    {
        completed.push_back(job);
        // Keeps the newest figures at the moment of completion, so a test can tell whether the
        // final notice came before the end or after it. Without any progress a default record
        // stands in.
        progressAtEnd.push_back(progress.empty() ? SProgress{} : progress.back());
    }
    void OnTransferFileProgress(std::int32_t job, const std::string&, const std::string&, int filesDone,
                                int filesTotal, std::uint32_t done, std::uint32_t total) override
    {
        progress.push_back({job, filesDone, filesTotal, done, total,
                            Threading::CMainDispatcher::Main().IsDispatcherThread()});
    }
    struct SProgress {
        std::int32_t job = 0;
        int filesDone = 0, filesTotal = 0;
        std::uint32_t done = 0, total = 0;
        bool onMain = false;
    };
    std::vector<SProgress> progress;
    std::vector<SProgress> progressAtEnd;
    std::vector<std::string> events;
    // Arrivals and departures outside the device list.
    std::vector<std::string> devices;
    std::vector<std::pair<std::int32_t, std::int32_t>> statuses;
    std::vector<std::string> errors;
    std::vector<std::int32_t> completed;
    bool listComplete = false;
};

// lstat does not follow links, so a link counts as existing even when its target is gone.
bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

class TransferManagerTest : public TransferFixture {
protected:
    // The manager reads the time from m_now, which stays put unless a test changes it, so waiting
    // does not depend on how fast the machine is. A constructor cannot use the ASSERT macros,
    // since they return a value-less return, hence EXPECT.
    TransferManagerTest()
    {
        m_manager.SetClock([this] { return m_now; });
        m_manager.AddObserver(&m_seen);
        EXPECT_EQ(m_manager.Init(&m_client), S_OK);
        SConnectionSettings settings;
        settings.host = "127.0.0.1";
        m_connection = m_manager.AddConnection("Lobby", settings);
    }
    // m_seen is declared after m_manager and is destroyed before it, so the manager must drop the
    // pointer first.
    ~TransferManagerTest() override { m_manager.RemoveObserver(&m_seen); }

    // The connection is only pending when Connect returns. It counts as connected after pumping
    // has brought the device list, which holds both virtual panels.
    void Connect()
    {
        ASSERT_EQ(m_manager.Connect(m_connection), S_OK);
        EXPECT_EQ(m_manager.PendingConnectionId(), m_connection);
        ASSERT_TRUE(Pump([this] { return m_seen.listComplete; }));
        EXPECT_EQ(m_manager.ConnectedConnectionId(), m_connection);
        ASSERT_EQ(m_manager.GetOnlineDevices().size(), 2u);
    }
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return m_manager.Window().PumpUntil(done, limit);
    }
    // For a send the path is the folder with the files; for a receive it is the file to write.
    STransferJob Job(std::int32_t kind, std::uint16_t device, const std::string& path)
    {
        STransferJob job;
        job.kind = kind;
        job.device = device;
        job.system = kPanelSystem;
        job.deviceName = "Panel " + std::to_string(device);
        job.name = "Lobby";
        job.path = path;
        job.flags = STransferJob::kCompress;
        return job;
    }
    // The job must still be in the list, as the pointer is used unchecked. Ended accepts an id
    // that has been removed and answers false.
    std::int32_t Status(std::int32_t id) const { return m_manager.GetTransfer(id)->status; }
    bool Ended(std::int32_t id) const
    {
        const STransferJob* job = m_manager.GetTransfer(id);
        return job && job->IsFinished();
    }
    // A generated transfer folder holding the project's files.
    std::string Folder()
    {
        const std::string folder = CTransferManager::MakeTransferFolderName();
        // The generated name ends in a slash, so names are appended directly. MakeProject has to
        // run first, or the folder stays empty.
        for (const auto& [name, bytes] : TreeOf(m_project.Path())) WriteFile(folder + name, bytes);
        return folder;
    }

    // Declared before m_manager, which gets its address, so the store outlives the manager.
    CMemorySecretStore m_secrets;
    CTransferManager m_manager{nullptr, &m_secrets, nullptr};
    RecordingManagerObserver m_seen;
    std::int32_t m_connection = 0;
    std::int64_t m_now = 1000;
};

// The controller's report of a device coming (device id not 0) or going.
Bytes DeviceInfo(std::uint16_t device, std::uint16_t deviceId)
{
    CommLink::CHCLPDeviceInfoResponseMsg message(device, 1, 1, 1, deviceId, 0, "v", "New", "ORV", 3, 0, 0, 0, "", 0, 0,
                                                 10001, 0, 1);
    // The packet belongs to the local message, so its bytes are copied out before it goes.
    return Bytes(message.GetPacket(), message.GetPacket() + message.GetPacketLength());
}

const std::map<std::string, std::string> kProject = {
    {"page1.xml", "<?xml version=\"1.0\"?><page/>"},
    {"data.bin", std::string(3000, 'd')},
};

}  // namespace

// Three jobs share one generated folder, and each holds a reference to it. Two sends to different
// devices run one after the other; the third repeats the second's device and has to wait for the
// gap. The folder must last until the final reference is given up.
TEST_F(TransferManagerTest, SendsInOrderWithOneSharedFolderAndTheGapBetweenSendsToOneDevice)
{
    Connect();
    MakeProject(kProject);
    const std::string folder = Folder();
    EXPECT_EQ(folder.find(m_temp.Path()), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    // The folder is open to its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::int32_t first = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice, folder));
    const std::int32_t second = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice + 5, folder));
    const std::int32_t third = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice + 5, folder));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(m_manager.FolderReferences(folder), 3u);
    EXPECT_TRUE(m_manager.HasPendingTransfers());
    EXPECT_TRUE(m_manager.HasQueuedTransfers());

    ASSERT_TRUE(Pump([&] { return Ended(second); }));
    EXPECT_EQ(Status(first), STransferJob::kComplete);
    EXPECT_EQ(Status(second), STransferJob::kComplete) << (m_seen.errors.empty() ? "" : m_seen.errors[0]);
    // The third goes to the device the second has just been sent to: it waits.
    ASSERT_TRUE(Pump([&] { return Status(third) == STransferJob::kWaiting; }));
    // Two of the three references went with the finished jobs; the waiting job still needs the
    // files.
    EXPECT_EQ(m_manager.FolderReferences(folder), 1u);
    EXPECT_TRUE(Exists(folder));
    // Jobs ran strictly in order.
    std::vector<std::int32_t> activeOrder;
    // The third job reached waiting but was never active, so the list holds just the first two.
    for (const auto& [job, status] : m_seen.statuses)
        if (status == STransferJob::kActive) activeOrder.push_back(job);
    EXPECT_EQ(activeOrder, (std::vector<std::int32_t>{first, second}));

    // Cancelling the waiting job gives up its turn and releases the folder.
    EXPECT_EQ(m_manager.CancelTransfer(third), 1);
    EXPECT_EQ(Status(third), STransferJob::kCanceled);
    EXPECT_EQ(m_manager.FolderReferences(folder), 0u);
    // Giving up the last reference also deletes the folder from the disk.
    EXPECT_FALSE(Exists(folder));
    EXPECT_FALSE(m_manager.HasPendingTransfers());
    // Both panels store into the same device folder, so one tree shows the result of both sends.
    // ExpectedPanel is built from the project's own files, so the manifest is taken out before
    // comparing.
    auto sent = PanelFiles();
    EXPECT_EQ(sent.erase("manifest.xma"), 1u);
    EXPECT_EQ(sent, ExpectedPanel());

    // The last job is the cancelled one; its repeat would generate new files.
    ASSERT_NE(m_manager.GetLastTransfer(), nullptr);
    // The folder went with the job, so the remembered copy has an empty path and the kSmart flag
    // in its place.
    EXPECT_EQ(m_manager.GetLastTransfer()->path, "");
    EXPECT_NE(m_manager.GetLastTransfer()->flags & STransferJob::kSmart, 0);
}

TEST_F(TransferManagerTest, ProgressReachesTheObserversOnTheMainThreadAndTheLastFiguresBeforeTheEnd)
{
    Connect();
    // Several blocks per file: many notices from the reader thread.
    MakeProject({{"page1.xml", std::string(9000, 'p')}, {"data.bin", std::string(15000, 'd')}});
    const std::int32_t job = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice, Folder()));
    ASSERT_TRUE(Pump([&] { return Ended(job); }));
    ASSERT_EQ(Status(job), STransferJob::kComplete) << (m_seen.errors.empty() ? "" : m_seen.errors[0]);
    ASSERT_FALSE(m_seen.progress.empty());
    for (const auto& p : m_seen.progress) {
        // The notices start on another thread and must have been handed over before an observer
        // sees them.
        EXPECT_TRUE(p.onMain);
        EXPECT_EQ(p.job, job);
    }
    // The figures never go back within one file, and the last ones told
    // before the end are the last file's, complete.
    for (std::size_t i = 1; i < m_seen.progress.size(); ++i) {
        const auto& a = m_seen.progress[i - 1];
        const auto& b = m_seen.progress[i];
        EXPECT_GE(b.filesDone, a.filesDone);
        // The byte figures are compared only while the file count and the total stay the same,
        // because the next file starts its own count. A total of 0 says nothing and is passed
        // over.
        if (b.filesDone == a.filesDone && b.total == a.total && a.total != 0) EXPECT_GE(b.done, a.done);
    }
    // One completion leaves one snapshot. If the last notice came after the end, the snapshot
    // would hold older figures and the checks below would fail.
    ASSERT_EQ(m_seen.progressAtEnd.size(), 1u);
    const auto& last = m_seen.progressAtEnd[0];
    EXPECT_EQ(last.filesDone, last.filesTotal);
    EXPECT_EQ(last.done, last.total);
}

// Device 4242 is not in the device list, so its job fails before anything is sent and the
// connection stays usable. Each job gets a folder of its own, so the failed job's folder can be
// checked separately.
TEST_F(TransferManagerTest, AnOfflineTargetEndsInErrorAndTheNextJobStarts)
{
    Connect();
    MakeProject(kProject);
    STransferJob offline = Job(STransferJob::kSendProject, 4242, Folder());
    offline.deviceName = "Gone";
    const std::int32_t bad = m_manager.AddTransfer(offline);
    const std::int32_t good = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice, Folder()));
    // Jobs run in order, so once the second has ended the first has too.
    ASSERT_TRUE(Pump([&] { return Ended(good); }));
    EXPECT_EQ(Status(bad), STransferJob::kError);
    EXPECT_EQ(Status(good), STransferJob::kComplete);
    ASSERT_EQ(m_seen.errors.size(), 1u);
    // The text names the device with its number and system, as in "Gone [4242:1]".
    EXPECT_EQ(m_seen.errors[0], std::to_string(bad) + "|Pre-Transfer Setup|Device Gone [4242:1] is not online.");
    // Both folders are gone with their jobs.
    EXPECT_EQ(m_manager.FolderReferences(offline.path), 0u);
    EXPECT_FALSE(Exists(offline.path));
}

// Goes through the rules with one active and one pending job. RemoveTransfer answers 0 when it
// refuses. CancelTransfer answers 1 even where it changes nothing, as for the active job or the
// unknown id 999, so the status has to be checked as well.
TEST_F(TransferManagerTest, CancelAndRemoveFollowTheirRules)
{
    Connect();
    MakeProject(kProject);
    const std::int32_t active = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice, Folder()));
    const std::int32_t pending = m_manager.AddTransfer(Job(STransferJob::kReceiveProject, kPanelDevice + 5,
                                                          m_project.File("received.ZU5")));
    // A job is not active straight after it is added; the queue moves only while the window is
    // pumped.
    ASSERT_TRUE(Pump([&] { return Status(active) == STransferJob::kActive; }));
    // Neither the active nor a pending job is removed; the active one is
    // not cancelled.
    EXPECT_EQ(m_manager.RemoveTransfer(active), 0);
    EXPECT_EQ(m_manager.RemoveTransfer(pending), 0);
    EXPECT_EQ(m_manager.CancelTransfer(active), 1);
    EXPECT_EQ(Status(active), STransferJob::kActive);
    EXPECT_EQ(m_manager.CancelTransfer(pending), 1);
    EXPECT_EQ(Status(pending), STransferJob::kCanceled);
    EXPECT_EQ(m_manager.CancelTransfer(999), 1);
    // A finished job before the current one goes; the current stays current.
    EXPECT_EQ(m_manager.RemoveTransfer(pending), 1);
    // Removing an entry must not disturb the running job, which goes on to complete below.
    EXPECT_EQ(m_manager.GetTransferIds(), (std::vector<std::int32_t>{active}));
    ASSERT_TRUE(Pump([&] { return Ended(active); }));
    EXPECT_EQ(Status(active), STransferJob::kComplete);
    m_manager.RemoveFinishedTransfers();
    EXPECT_TRUE(m_manager.GetTransferIds().empty());
    EXPECT_FALSE(m_manager.HasPendingTransfers());
}

TEST_F(TransferManagerTest, EndingsOutsideATransferLeaveTheQueueAlone)
{
    Connect();
    MakeProject(kProject);
    const std::string folder = Folder();
    // Offline: the job ends in error and no job is active afterwards.
    const std::int32_t id = m_manager.AddTransfer(Job(STransferJob::kSendProject, 4242, folder));
    ASSERT_TRUE(Pump([&] { return Ended(id); }));
    const auto before = m_seen.statuses.size();
    // The messages go straight to the handler while no job is active. Were they applied to the
    // last job, its error status would turn into another ending and the observer would hear of it.
    m_manager.OnWindowMessage(STransferWindowMessage(CTransferManager::kMsgComplete));
    m_manager.OnWindowMessage(STransferWindowMessage(CTransferManager::kMsgAborted));
    EXPECT_EQ(Status(id), STransferJob::kError);
    EXPECT_EQ(m_seen.statuses.size(), before);
    EXPECT_TRUE(m_seen.completed.empty());
}

// The fault is set on the first job's panel only. The second job's panel would accept its files,
// so its cancellation can come only from the first job's failure. This differs from an offline
// target, after which the queue goes on.
TEST_F(TransferManagerTest, ATransferErrorDisconnectsAndCancelsTheRest)
{
    Connect();
    MakeProject(kProject);
    SVirtualPanelFaults faults;
    faults.nakFileType = 4;
    faults.nakFunction = 3;
    faults.nakCode = 6;
    m_panel.SetFaults(faults);
    const std::int32_t failing = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice, Folder()));
    const std::int32_t after = m_manager.AddTransfer(Job(STransferJob::kSendProject, kPanelDevice + 5, Folder()));
    // The second job is waited for because it is cancelled as a consequence of the first one's
    // error.
    ASSERT_TRUE(Pump([&] { return Ended(after); }));
    EXPECT_EQ(Status(failing), STransferJob::kError);
    EXPECT_EQ(Status(after), STransferJob::kCanceled);
    ASSERT_FALSE(m_seen.errors.empty());
    EXPECT_EQ(m_seen.errors.back(), std::to_string(failing) +
                                        "|Transfer Local Panel Files|Transfer Aborted - Write Error, transfer aborted.");
    // The connection is closed and the device list emptied, so nothing is left for a later job to
    // run on.
    EXPECT_FALSE(m_manager.IsConnectedOrConnecting());
    EXPECT_TRUE(m_manager.GetOnlineDevices().empty());
    // A changed or deleted connection while connected is refused; not now.
    EXPECT_TRUE(m_manager.DeleteConnection(m_connection));
}

// While connected, changing, deleting and connecting again are each refused in their own way: 0,
// false and E_FAIL.
TEST_F(TransferManagerTest, TheConnectedConnectionCannotBeChangedOrDeleted)
{
    Connect();
    SConnectionSettings settings;
    settings.host = "10.1.1.1";
    EXPECT_EQ(m_manager.ModifyConnection(m_connection, "Other", settings), 0);
    EXPECT_FALSE(m_manager.DeleteConnection(m_connection));
    EXPECT_EQ(m_manager.GetConnectionName(), "Lobby");
    EXPECT_EQ(m_manager.Connect(m_connection), E_FAIL);
    // Disconnect answers 0 when it closed a connection and 1 when there was none to close, as the
    // second call shows.
    EXPECT_EQ(m_manager.Disconnect(), 0);
    EXPECT_FALSE(m_manager.IsConnectedOrConnecting());
    EXPECT_EQ(m_seen.events.back(), "disconnected " + std::to_string(m_connection));
    EXPECT_EQ(m_manager.Disconnect(), 1);
    // An id that no connection has is told apart from a refusal by its own error code.
    EXPECT_EQ(m_manager.Connect(77), E_INVALIDARG);
}

TEST_F(TransferManagerTest, ALateArrivalAndAnInTimeDepartureComeInOrderAndTheDeviceIsGone)
{
    Connect();
    // The main thread is away while the device comes: its arrival is posted.
    m_controller->Link().Inject(DeviceInfo(10020, 300));
    // Nothing is pumped up to here, so the observer must not have heard of the arrival yet.
    m_controller->Link().Drain();
    EXPECT_TRUE(m_seen.devices.empty());
    // Its departure the main thread takes in time.
    m_controller->Link().Inject(DeviceInfo(10020, 0));
    // Both notices come out of one pump. A departure that overtook the waiting arrival would
    // reverse them and leave the device listed although it has gone.
    ASSERT_TRUE(Pump([this] { return m_seen.devices.size() == 2; }));
    EXPECT_EQ(m_seen.devices, (std::vector<std::string>{"online 10020", "offline 10020"}));
    // Only the two panels remain, both in the manager's list and in the client's.
    EXPECT_EQ(m_manager.GetOnlineDevices().size(), 2u);
    EXPECT_EQ(m_client.GetDevices().size(), 2u);
}

// The job asks the device to wake and stays pending, though it is already the manager's active
// job. Only an update from that same device may start it.
TEST_F(TransferManagerTest, AJobForADeviceInStandbyWakesItAndStartsWhenItIsAwake)
{
    Connect();
    MakeProject(kProject);
    STransferJob job = Job(STransferJob::kSendProject, kPanelDevice, Folder());
    job.stateFlags = job.deviceState = STransferJob::kStandByState;
    const std::int32_t id = m_manager.AddTransfer(job);
    ASSERT_TRUE(Pump([&] { return m_controller->GoToStandBys() == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(Status(id), STransferJob::kPending);
    EXPECT_EQ(m_manager.ActiveJobId(), id);
    EXPECT_TRUE(m_manager.HasPendingTransfers());
    // An update of another device changes nothing of the job.
    m_controller->SendStandBy(kPanelDevice + 5, kPanelSystem, 2);
    // The condition is never true, so this pumps for the full 300 milliseconds and gives a wrong
    // start time to show itself.
    Pump([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(Status(id), STransferJob::kPending);
    EXPECT_EQ(m_manager.GetTransfer(id)->deviceState, STransferJob::kStandByState);
    // The device wakes: the job starts at once.
    m_controller->SendStandBy(kPanelDevice, kPanelSystem, 2);
    ASSERT_TRUE(Pump([&] { return Ended(id); }));
    EXPECT_EQ(Status(id), STransferJob::kComplete);
    // Still one request: neither the other device's update nor the start of the job sent a second.
    EXPECT_EQ(m_controller->GoToStandBys(), 1);
}

// Connects with a password that is not saved. A declined prompt ends the attempt, and a typed
// password is used and kept in the secret store, while the connection's settings keep an empty
// one.
TEST_F(TransferManagerTest, APasswordNotKeptIsAskedForAtConnectAndKeptInMemoryOnly)
{
    SConnectionSettings settings;
    settings.host = "127.0.0.1";
    settings.authentication = 1;
    settings.user = "designer";
    const std::int32_t secure = m_manager.AddConnection("Secure", settings);
    ASSERT_NE(secure, 0);
    EXPECT_EQ(m_manager.GetPassword(secure), "");
    std::vector<std::string> asked;
    // Returning false stands for a user who declines, and Connect reports that as E_ABORT without
    // starting a connection.
    m_manager.SetPasswordPrompt([&](const std::string& name, std::string*) {
        asked.push_back(name);
        return false;
    });
    EXPECT_EQ(m_manager.Connect(secure), E_ABORT);
    EXPECT_EQ(asked, (std::vector<std::string>{"Secure"}));
    EXPECT_FALSE(m_manager.IsConnectedOrConnecting());
    m_manager.SetPasswordPrompt([&](const std::string& name, std::string* password) {
        asked.push_back(name);
        *password = "typed-secret";
        return true;
    });
    EXPECT_EQ(m_manager.Connect(secure), S_OK);
    EXPECT_EQ(m_manager.GetPassword(secure), "typed-secret");
    EXPECT_EQ(m_manager.GetConnection(secure)->settings.password, "");
    // Kept for the session: not asked again.
    m_manager.Disconnect();
    EXPECT_EQ(m_manager.Connect(secure), S_OK);
    // Two questions in all: the declined one and the answered one. The reconnect found the
    // password in the store.
    EXPECT_EQ(asked.size(), 2u);
    m_manager.Disconnect();
    // Deleting the connection forgets the password.
    EXPECT_TRUE(m_manager.DeleteConnection(secure));
    // The store files the password under the connection's name, so the entry has to go with the
    // connection.
    EXPECT_FALSE(m_secrets.Lookup("Secure", nullptr));
}
