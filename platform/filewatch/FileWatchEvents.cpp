/*
 * Sorts the raw inotify records of one buffer into a batch and keeps nothing between calls.
 */
#include "platform/filewatch/FileWatchEvents.h"

#include <sys/inotify.h>

#include <cstring>

namespace GenUtility {

FileWatchEventBatch ReadFileWatchEvents(const char* data, std::size_t size)
{
    FileWatchEventBatch batch;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
        inotify_event event {};
        // Copied out, because data need not be aligned for an inotify_event.
        std::memcpy(&event, data + at, sizeof event);
        // event.len counts the name bytes that follow the fixed part, padding included.
        const std::size_t next = at + sizeof(inotify_event) + event.len;
        if (next > size) break;
        at = next;
        if (event.mask & IN_Q_OVERFLOW) {
            batch.overflow = true;
            continue;
        }
        if (event.mask & IN_IGNORED) {
            batch.gone.push_back(event.wd);
            continue;
        }
        batch.changed.push_back(event.wd);
    }
    return batch;
}

}  // namespace GenUtility
