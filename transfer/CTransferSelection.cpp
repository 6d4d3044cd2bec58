#include "transfer/CTransferSelection.h"

#include "transfer/CTransferFiles.h"

namespace {

inline unsigned char LowerByte(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + 32) : b;
}

std::size_t CountEntries(const CTransferFileList& list)
{
    std::size_t count = list.size();
    for (const auto& entry : list) count += CountEntries(entry->m_children);
    return count;
}

}  // namespace

std::size_t SNoCaseHash::operator()(std::string_view text) const noexcept
{
    std::size_t hash = 1469598103934665603ull;
    for (char c : text) hash = (hash ^ LowerByte(c)) * 1099511628211ull;
    return hash;
}

bool SNoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerByte(a[i]) != LowerByte(b[i])) return false;
    return true;
}

CTransferTreeIndex::CTransferTreeIndex(CTransferFileList& tree)
{
    m_entries.reserve(CountEntries(tree));
    Add(tree);
}

void CTransferTreeIndex::Add(CTransferFileList& list)
{
    for (auto& entry : list) {
        m_entries.emplace(entry->m_name, entry.get());
        Add(entry->m_children);
    }
}

CTransferFileEntry* CTransferTreeIndex::Find(std::string_view path) const
{
    const auto found = m_entries.find(path);
    return found == m_entries.end() ? nullptr : found->second;
}

void CTransferSelection::SelectSmartChanges(CTransferFileList& local, CTransferFileList& remote,
                                            CTransferFileList& tree, const std::string& root,
                                            STransferSelection& out)
{
    const CTransferTreeIndex listed(tree);
    // The first remote entry of each name; entries of one name are chained
    // in manifest order, and a match moves the head to the next one.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::unordered_map<std::string_view, std::size_t, SNoCaseHash, SNoCaseEqual> first;
    first.reserve(remote.size());
    std::vector<std::size_t> next(remote.size(), kNone);
    for (std::size_t i = remote.size(); i-- > 0;) {
        const auto [at, added] = first.try_emplace(remote[i]->m_name, i);
        if (!added) {
            next[i] = at->second;
            at->second = i;
        }
    }
    std::vector<bool> dropped(remote.size(), false);
    out.sends.reserve(local.size());
    for (auto& file : local) {
        const auto found = first.find(file->m_name);
        if (found == first.end() || found->second == kNone) {
            out.sends.push_back(file.get());
            continue;
        }
        const std::size_t index = found->second;
        const CTransferFileEntry& r = *remote[index];
        const CTransferFileEntry* onPanel = listed.Find(CTransferFiles::RemotePathFor(root, r.m_name));
        const bool unchanged = onPanel && r.m_size == file->m_size && r.m_timeHigh == file->m_timeHigh &&
                               r.m_timeLow == file->m_timeLow && onPanel->m_size == file->m_size;
        // Gone from the panel (nothing to remove) or unchanged: the entry is
        // done with. Otherwise the file goes again and the entry stays.
        if (!onPanel || unchanged) {
            dropped[index] = true;
            found->second = next[index];
        }
        if (!unchanged) out.sends.push_back(file.get());
    }
    if (CTransferFileEntry* manifest = listed.Find(CTransferFiles::RemotePathFor(root, CTransferFiles::kManifestName)))
        out.removals.push_back(manifest);
    CTransferFileList kept;
    for (std::size_t i = 0; i < remote.size(); ++i) {
        if (dropped[i]) continue;
        CTransferFileEntry* onPanel = listed.Find(CTransferFiles::RemotePathFor(root, remote[i]->m_name));
        if (onPanel && !onPanel->m_directory &&
            !CTransferFiles::SameText(remote[i]->m_name, CTransferFiles::kManifestName))
            out.removals.push_back(onPanel);
        kept.push_back(std::move(remote[i]));
    }
    remote = std::move(kept);
}
