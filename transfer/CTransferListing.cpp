/*
 * Builds a tree of entries from a device's directory listing, one folder at a time and breadth
 * first. After Start, the caller requests the path from BeginLevel, feeds the replies to OnHeader
 * and OnEntry until kLevelComplete, and repeats this while NextLevel returns true; Finish lets go
 * of the tree. m_expected holds the number of the last entry taken, or -1 while no level is open.
 * One mutex guards this state.
 */
#include "transfer/CTransferListing.h"

#include "comm/CHCLPFileTransferMsg.h"
#include "comm/SHCLPMessage.h"
#include "comm/clTrace.h"
#include "platform/file/FilePaths.h"
#include "transfer/CTransferFiles.h"

using CommLink::ReadHost16;
using CommLink::ReadHost32;

namespace {

std::string LastComponent(const std::string& path)
{
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A device path below the listed folder, in plain components.
bool IsWithin(const std::string& folder, const std::string& path)
{
    // With folder "a/b/", "a/b/c" passes, while "a/bc" fails because no slash follows the base.
    std::string base = folder;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!base.empty()) {
        if (path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0 || path[base.size()] != '/')
            return false;
    }
    const std::string rest = base.empty() ? path : path.substr(base.size() + 1);
    std::size_t start = 0;
    // Using <= also tests the empty component after a trailing slash.
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        if (!IsPlainName(rest.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

void CTransferListing::Start(const std::string& path, STransferListingRoot& root)
{
    std::lock_guard guard(m_mutex);
    root.Clear();
    // Only the address is kept, so root must stay alive until Finish.
    m_root = &root;
    m_levels.clear();
    m_levels.push_back({path, &root.entries, 0});
    m_index = 0;
    m_expected = -1;
    m_entries = 0;
    m_error.clear();
}

std::string CTransferListing::BeginLevel()
{
    std::lock_guard guard(m_mutex);
    if (!m_root || m_index >= m_levels.size()) return {};
    // Opens the level; until then OnEntry ignores whatever arrives.
    m_expected = 0;
    return m_levels[m_index].path;
}

CTransferListing::EResult CTransferListing::Fail(const std::string& text)
{
    // Called with the mutex held. The error stays until the next Start and blocks both OnEntry and
    // NextLevel.
    m_error = text;
    m_expected = -1;
    return kFailed;
}

CTransferListing::EResult CTransferListing::OnHeader(const std::uint8_t* data)
{
    std::lock_guard guard(m_mutex);
    // Accepted for the first level only, and before its first entry.
    if (!m_root || !data || m_index != 0 || m_expected != 0) return kIgnored;
    const std::string name = CommLink::CHCLPFileTransferMsg::NameField(data + 16);
    clTrace("*** OnDirectoryHeader: %s - %ld/%ld/%ld\n", name.c_str(), static_cast<long>(ReadHost32(data + 4)),
            static_cast<long>(ReadHost32(data + 8)), static_cast<long>(ReadHost32(data + 12)));
    m_root->name = name;
    m_root->blockSize = ReadHost32(data + 4);
    m_root->second = ReadHost32(data + 8);
    m_root->freeBlocks = ReadHost32(data + 12);
    return kTaken;
}

CTransferListing::EResult CTransferListing::OnEntry(const std::uint8_t* data, std::string* listedName)
{
    std::lock_guard guard(m_mutex);
    if (listedName) listedName->clear();
    if (!m_root || !data || m_index >= m_levels.size() || m_expected < 0 || !m_error.empty()) return kIgnored;
    const std::uint32_t attributes = ReadHost32(data);
    const std::uint16_t count = ReadHost16(data + 4);
    const std::uint16_t number = ReadHost16(data + 6);
    const std::uint32_t size = ReadHost32(data + 8);
    const std::string name = CommLink::CHCLPFileTransferMsg::NameField(data + 19);
    // A copy, because adding a level below can move the elements of m_levels.
    const SLevel level = m_levels[m_index];
    // Count and number both 0 report an empty folder, valid only as the first reply.
    if (count == 0 && number == 0) {
        if (m_expected != 0) return Fail("The device's directory listing arrived out of order.");
        m_expected = -1;
        return kLevelComplete;
    }
    if (number <= m_expected) return kIgnored;  // repeated
    // After entry 3, a second 3 is ignored, 4 is taken and 5 fails.
    if (number != m_expected + 1 || number > count) return Fail("The device's directory listing arrived out of order.");
    if (m_root->blockSize == 0) return Fail("Device reported a block size of 0.");
    // Skipped entries count too, so they cannot go on without limit.
    if (++m_entries > kMaxEntries) return Fail("The device listed more entries than can be transferred.");
    const bool directory = (attributes & 1) != 0;
    const std::string last = LastComponent(name);
    const bool dots = directory && (last == "." || last == "..");
    if (!dots && (name.size() > kMaxNameLength || !IsWithin(level.path, name)))
        return Fail("The device listed a path outside the folder being listed: " + name);
    m_expected = number;
    // Skipped entries still advance m_expected; otherwise the next number would look out of order.
    const bool skipped = dots || (directory && CTransferFiles::SameText(last, "__system"));
    if (!skipped) {
        if (directory && level.depth + 1 >= kMaxLevels)
            return Fail("The device listed more folder levels than can be transferred.");
        auto entry = std::make_unique<CTransferFileEntry>(name, size);
        entry->m_directory = directory ? 1 : 0;
        entry->m_blocks = CTransferFileEntry::BlocksFor(size, m_root->blockSize);
        clTrace("*** OnDirectoryEntry: %s : %s (%ld) - %d/%d %ld bytes\n", level.path.c_str(), name.c_str(),
                static_cast<long>(directory), number, count, static_cast<long>(size));
        // The pointer stays valid after the move below, since only the unique_ptr moves and not
        // the entry it owns.
        if (directory) m_levels.push_back({name, &entry->m_children, level.depth + 1});
        level.list->push_back(std::move(entry));
        if (listedName) *listedName = name;
    }
    // Closes the level, so late repeats are ignored until BeginLevel.
    if (number == count) {
        m_expected = -1;
        return kLevelComplete;
    }
    return kTaken;
}

bool CTransferListing::NextLevel()
{
    std::lock_guard guard(m_mutex);
    // False means either the end or a failure; Error tells them apart.
    if (!m_error.empty() || m_index + 1 >= m_levels.size()) return false;
    ++m_index;
    return true;
}

std::string CTransferListing::Error() const
{
    std::lock_guard guard(m_mutex);
    return m_error;
}

void CTransferListing::Finish()
{
    std::lock_guard guard(m_mutex);
    // Drops the pointers into the tree but keeps the error text and entry count readable.
    m_levels.clear();
    m_root = nullptr;
    m_expected = -1;
}

bool CTransferListing::IsActive() const
{
    std::lock_guard guard(m_mutex);
    return m_root != nullptr;
}

std::size_t CTransferListing::EntryCount() const
{
    std::lock_guard guard(m_mutex);
    return m_entries;
}
