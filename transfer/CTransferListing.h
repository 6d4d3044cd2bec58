// The assembly of a device's directory listing into a tree, level by level:
// the listing of the first folder, then of every sub-folder it reported, in
// the order they were reported. The device answers each request with a
// header (block size and free blocks, taken from the first level) and one
// entry per item, numbered 1 to the count; both 0 is an empty folder.
//
// What the device reports is bounded before it is taken: entries must come
// in order (a repeated one is dropped, a gap is an error), a listing holds
// at most kMaxEntries entries and kMaxLevels folder levels, a name at most
// kMaxNameLength bytes, and every name must lie below the folder being
// listed, in plain components. Folders named ".", ".." or "__system" are
// skipped. Entries arrive on the connection's reader thread; one lock
// guards the assembly.
#pragma once

#include "transfer/CTransferFileEntry.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct STransferListingRoot {
    std::string name;
    std::uint32_t blockSize = 0;
    std::uint32_t second = 0;
    std::uint32_t freeBlocks = 0;
    CTransferFileList entries;
    void Clear()
    {
        name.clear();
        blockSize = second = freeBlocks = 0;
        entries.clear();
    }
};

class CTransferListing {
public:
    enum EResult { kIgnored, kTaken, kLevelComplete, kFailed };
    static constexpr int kMaxLevels = 64;
    static constexpr std::size_t kMaxEntries = 100000;
    static constexpr std::size_t kMaxNameLength = 259;

    // Starts a listing of the folder into the root (emptied first).
    void Start(const std::string& path, STransferListingRoot& root);
    // The folder to request next; the level then waits for its entries.
    std::string BeginLevel();
    // A directory header (the data of file-transfer message 257, file type 0).
    EResult OnHeader(const std::uint8_t* data);
    // A directory entry (message 258): kTaken, kLevelComplete after the last
    // entry of a level, kFailed once (Error() says why), kIgnored for
    // answers that do not belong. *listedName: the name of an entry taken.
    EResult OnEntry(const std::uint8_t* data, std::string* listedName = nullptr);
    // After a complete level: true when another level waits.
    bool NextLevel();
    std::string Error() const;
    // Ends the listing; later answers are ignored.
    void Finish();
    bool IsActive() const;
    std::size_t EntryCount() const;

private:
    struct SLevel {
        std::string path;
        CTransferFileList* list;
        int depth;
    };
    EResult Fail(const std::string& text);

    mutable std::mutex m_mutex;
    STransferListingRoot* m_root = nullptr;
    std::vector<SLevel> m_levels;
    std::size_t m_index = 0;
    int m_expected = -1;  // the entry number taken last; -1: the level waits for no entry
    std::size_t m_entries = 0;
    std::string m_error;
};
