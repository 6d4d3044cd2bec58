/*
 * Records watched files and folders, learns of changes through inotify and posts a call to the
 * queue of each item concerned. One service object holds everything behind one mutex: Add stores
 * an item and watches its folder, and a single worker sleeps in poll until an event or a wake-up
 * comes, then passes the changed folders from Dispatch to Notify. Items in the same folder share
 * one watch. The worker ends itself when no items are left, so Remove and StopAll empty the list
 * before they wake it, and the next Add starts a new one.
 */
#include "platform/filewatch/FileWatch.h"
#include "platform/filewatch/FileWatchEvents.h"

#include "platform/Trace.h"
#include "platform/threading/CDeliveryQueue.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace GenUtility {
namespace {

// IN_CLOSE_WRITE comes when a writer closes the file, IN_MOVED_TO when a finished copy is renamed
// over it, and IN_ATTRIB also when only its times are set. IN_ONLYDIR makes the watch fail for
// anything but a folder.
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_ATTRIB | IN_ONLYDIR;

struct WatchItem {
    std::string path;
    std::int64_t lastWrite = 0;  // nanoseconds; 0 for a folder watch
    std::weak_ptr<IFileWatchReceiver> receiver;
    CDeliveryQueue* queue = nullptr;
    bool onNetwork = false;
};

bool IsFolderPath(const std::string& path) { return !path.empty() && path.back() == '/'; }

// "/work/a.png" gives "/work/", and "/work/" gives itself. A bare "a.png" gives an empty string,
// which Add refuses.
std::string FolderOf(const std::string& path)
{
    if (IsFolderPath(path)) return path;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The last-write time of a regular file in nanoseconds; false when there is none.
bool LastWrite(const std::string& path, std::int64_t* out)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    *out = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

// inotify does not report writes made by other machines on a shared file system, so Add sets no
// watch for such folders and Notify passes over their items.
bool OnNetworkFileSystem(const std::string& folder)
{
    struct statfs info {};
    if (::statfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969ul:      // NFS
    case 0x517Bul:      // SMB
    case 0xFF534D42ul:  // CIFS
    case 0xFE534D42ul:  // SMB2
    case 0x5346414Ful:  // AFS
    case 0x73757245ul:  // Coda
    case 0x564Cul:      // NCP
    case 0x01021997ul:  // 9P
        return true;
    default:
        return false;
    }
}

// m_mutex is not recursive: IndexOf and the private helpers expect it to be held, except Work,
// which takes it itself after poll. FindIndex is the locking form of IndexOf.
class CFileWatchService {
public:
    static CFileWatchService& Instance()
    {
        // Never destroyed: a worker may still wait when the program ends.
        static CFileWatchService* const service = new CFileWatchService;
        return *service;
    }

    std::uint32_t Add(const std::string& path, std::weak_ptr<IFileWatchReceiver> receiver, CDeliveryQueue* queue)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (path.empty() || !queue || path.find('\0') != std::string::npos) return 0;
        WatchItem item;
        item.path = path;
        // The time read here is the baseline that Notify compares with.
        if (!IsFolderPath(path) && !LastWrite(path, &item.lastWrite)) return 0;
        const std::string folder = FolderOf(path);
        if (folder.empty()) return 0;
        item.onNetwork = OnNetworkFileSystem(folder);
        item.receiver = std::move(receiver);
        item.queue = queue;
        if (!OpenDescriptors()) return 0;
        const std::uint32_t id = ++m_nextId;
        m_items.emplace(id, std::move(item));
        if (IndexOf(folder) < 0 && !m_items[id].onNetwork) {
            const int wd = ::inotify_add_watch(m_inotify, folder.c_str(), kFolderEvents);
            // When the watch fails, the item is kept and its id still returned. The folder is then
            // not in m_folders, so the next Add for it tries again, and a success serves the
            // earlier item too.
            if (wd >= 0) {
                m_folders.push_back(folder);
                m_descriptors.push_back(wd);
            } else {
                RVL_TRACE_WHERE();
                TraceMessage("File watch: folder %s cannot be watched (errno %d)\n", folder.c_str(), errno);
            }
        }
        if (!m_running) StartWorker(lock);
        return id;
    }

    // Nothing here withdraws a call already posted, so a receiver may still be told of this id
    // afterwards.
    void Remove(std::uint32_t id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_items.find(id);
        if (found == m_items.end()) return;
        const std::string folder = FolderOf(found->second.path);
        m_items.erase(found);
        const bool stillNeeded = std::any_of(m_items.begin(), m_items.end(),
                                             [&](const auto& entry) { return FolderOf(entry.second.path) == folder; });
        // IndexOf gives -1 for a folder that has no watch, and DropFolder ignores that.
        if (!stillNeeded) DropFolder(IndexOf(folder));
        // The worker waits without a timeout and would not notice the empty list by itself.
        if (m_items.empty()) Wake();
    }

    int IndexOf(const std::string& folder) const
    {
        for (std::size_t k = 0; k < m_folders.size(); ++k)
            if (m_folders[k] == folder) return static_cast<int>(k);
        return -1;
    }

    int FindIndex(const std::string& folder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return IndexOf(folder);
    }

    void StopAll()
    {
        std::thread worker;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_items.clear();
            while (!m_folders.empty()) DropFolder(0);
            Wake();
            worker = std::move(m_worker);
        }
        // Joined outside the lock, because the worker needs m_mutex to see the empty list and end.
        if (worker.joinable()) worker.join();
    }

    bool Running()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_running;
    }

private:
    bool OpenDescriptors()
    {
        if (m_inotify < 0) m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_wake < 0) m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        return m_inotify >= 0 && m_wake >= 0;
    }

    void Wake()
    {
        if (m_wake < 0) return;
        const std::uint64_t one = 1;
        while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    void DropFolder(int k)
    {
        if (k < 0) return;
        ::inotify_rm_watch(m_inotify, m_descriptors[static_cast<std::size_t>(k)]);
        m_folders.erase(m_folders.begin() + k);
        m_descriptors.erase(m_descriptors.begin() + k);
    }

    void StartWorker(std::unique_lock<std::mutex>& lock)
    {
        // A worker that has just ended is joined first; it no longer needs
        // the lock.
        std::thread ended = std::move(m_worker);
        if (ended.joinable()) {
            lock.unlock();
            ended.join();
            lock.lock();
            // Another Add may have started a worker while the lock was released; assigning over a
            // joinable m_worker would terminate the program.
            if (m_running) return;
        }
        try {
            m_running = true;
            m_worker = std::thread([this] { Work(); });
        } catch (const std::system_error&) {
            m_running = false;
            RVL_TRACE_WHERE();
            TraceMessage("File watch: the worker cannot be started\n");
        }
    }

    void Work()
    {
        // The lowest priority, as the service asks; refused without a
        // report where the system does not allow it.
        sched_param param{};
        ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &param);
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_inotify, POLLIN, 0}};
            const int ready = ::poll(fds, 2, -1);
            if (ready < 0 && errno != EINTR) continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (fds[0].revents & POLLIN) {
                // Reading sets the counter back to 0; left unread, it would make the next poll
                // return at once.
                std::uint64_t count = 0;
                while (::read(m_wake, &count, sizeof count) < 0 && errno == EINTR) {
                }
            }
            // The check and the change of m_running happen under one lock. An Add therefore either
            // stores its item before the check, and this worker stays, or finds m_running false
            // and starts a new one.
            if (m_items.empty()) {
                m_running = false;
                return;
            }
            if (fds[1].revents & POLLIN) Dispatch(buffer);
        }
    }

    // Reads every waiting event; each one names a watched folder, whose items
    // are told as the service's rules say. When the system dropped events
    // (its queue was full) every folder is looked at, so that no change is
    // lost; items whose file did not change are not told.
    void Dispatch(std::vector<char>& buffer)
    {
        for (;;) {
            const ssize_t n = ::read(m_inotify, buffer.data(), buffer.size());
            if (n <= 0) return;
            const FileWatchEventBatch batch = ReadFileWatchEvents(buffer.data(), static_cast<std::size_t>(n));
            std::vector<std::string> folders;
            if (batch.overflow) {
                folders = m_folders;
            } else {
                // There is one entry per event, so a folder with three events is listed three
                // times: a folder item there gets three calls, while a file item written once gets
                // one.
                for (const int wd : batch.changed) {
                    const auto k = std::find(m_descriptors.begin(), m_descriptors.end(), wd);
                    if (k != m_descriptors.end())
                        folders.push_back(m_folders[static_cast<std::size_t>(k - m_descriptors.begin())]);
                }
            }
            for (const int wd : batch.gone) {
                // The folder itself went away: it is watched again when an
                // item there is added anew.
                const auto k = std::find(m_descriptors.begin(), m_descriptors.end(), wd);
                // DropFolder's removal of a watch also brings this event, but its entry is already
                // erased by then.
                if (k == m_descriptors.end()) continue;
                m_folders.erase(m_folders.begin() + (k - m_descriptors.begin()));
                m_descriptors.erase(k);
            }
            for (const std::string& folder : folders) Notify(folder);
        }
    }

    void Notify(const std::string& folder)
    {
        for (auto& [id, item] : m_items) {
            if (item.onNetwork || FolderOf(item.path) != folder) continue;
            if (!IsFolderPath(item.path)) {
                std::int64_t written = 0;
                // With lastWrite at 5000000000 and a file now written at 7000000000, one call is
                // posted and the new time kept; further events from that write find equal times
                // and post nothing. Any difference counts, so an older file put in its place is
                // told too. A file missing at this moment keeps its old time and is compared again
                // at the next event.
                if (!LastWrite(item.path, &written) || written == item.lastWrite) continue;
                item.lastWrite = written;
            }
            // The call gets copies, since the item may be removed before the queue runs it, and a
            // weak pointer, so that a waiting call does not keep the receiver alive.
            const std::uint32_t watchId = id;
            std::weak_ptr<IFileWatchReceiver> receiver = item.receiver;
            std::string path = item.path;
            item.queue->Post([receiver, watchId, path] {
                if (auto alive = receiver.lock()) alive->OnFileWatchNotice(watchId, path);
            });
        }
    }

    std::mutex m_mutex;
    std::map<std::uint32_t, WatchItem> m_items;
    // m_folders[k] is watched through m_descriptors[k], so both must grow and shrink together.
    std::vector<std::string> m_folders;
    std::vector<int> m_descriptors;
    std::uint32_t m_nextId = 0;
    int m_inotify = -1;
    int m_wake = -1;
    std::thread m_worker;
    bool m_running = false;
};

}  // namespace

std::uint32_t AddFileWatch(const std::string& path, std::weak_ptr<IFileWatchReceiver> receiver, CDeliveryQueue* queue)
{
    return CFileWatchService::Instance().Add(path, std::move(receiver), queue);
}

void RemoveFileWatch(std::uint32_t watchId) { CFileWatchService::Instance().Remove(watchId); }

// The index holds only for the moment: dropping an earlier folder moves the later ones down.
int FindWatchedPathIndex(const std::string& folder) { return CFileWatchService::Instance().FindIndex(folder); }

void StopAllFileWatches() { CFileWatchService::Instance().StopAll(); }

bool FileWatchWorkerRunning() { return CFileWatchService::Instance().Running(); }

}  // namespace GenUtility
