// What one read of the watch descriptor asks the file watch to do: which
// watched folders changed, which went away, and whether the system dropped
// events because its queue was full (then every folder may have changed).
#pragma once

#include <cstddef>
#include <vector>

namespace GenUtility {

struct FileWatchEventBatch {
    std::vector<int> changed;  // watch descriptors, one per event, in the order read
    std::vector<int> gone;     // watch descriptors the system removed
    bool overflow = false;
};

// Reads the events in data (as read from an inotify descriptor); a last
// event cut short is not read.
FileWatchEventBatch ReadFileWatchEvents(const char* data, std::size_t size);

}  // namespace GenUtility
