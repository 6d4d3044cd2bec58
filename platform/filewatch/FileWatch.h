// The file watch: a process-wide service that watches single files (or
// whole folders) and tells a receiver on its own thread when one changed,
// so that a resource opened in an outside editor is taken back when the
// editor writes it. One inotify descriptor watches every folder that holds
// a watched item, and one worker thread waits on it.
//
// A notification is the message kFileWatchMessage: the watch id and an own
// copy of the item's path, handed to the receiver by a call posted to the
// receiver's delivery queue (CDeliveryQueue), so the receiver handles it on
// the thread that drains that queue. A receiver that is gone by then is not
// called. Watch ids count from 1 and are never given out twice in a
// process, so a stale id can never match a new watch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CDeliveryQueue;

namespace GenUtility {

// WM_APP + 308: (watch id, path).
constexpr std::uint32_t kFileWatchMessage = 33076;

class IFileWatchReceiver {
public:
    virtual ~IFileWatchReceiver() = default;
    virtual void OnFileWatchNotice(std::uint32_t watchId, const std::string& path) = 0;
};

// Watches a file (its full path) or a folder (a path ending with "/": every
// change of a file name or a write in it is told). The new watch id; 0 for
// an empty path, a file that does not exist or is no regular file, or no
// queue. Items on a network file system are kept but never told. The queue
// must outlive the watch.
std::uint32_t AddFileWatch(const std::string& path, std::weak_ptr<IFileWatchReceiver> receiver,
                           CDeliveryQueue* queue);
// Ends the watch; an unknown id does nothing. The folder stays watched while
// another item lies in it.
void RemoveFileWatch(std::uint32_t watchId);
// The index of the folder (ending with "/") among the watched folders, exact
// comparison; -1 when it is not watched.
int FindWatchedPathIndex(const std::string& folder);
// Ends every watch and waits for the worker to end (at shutdown and in tests).
void StopAllFileWatches();
// Whether the worker thread runs (for tests).
bool FileWatchWorkerRunning();

}  // namespace GenUtility
