#include "transfer/CTransferSelection.h"

#include "transfer/CTransferFiles.h"

#include <deque>

CTransferTreeIndex::CTransferTreeIndex(CTransferFileList& tree)
{
    Add(tree);
}

void CTransferTreeIndex::Add(CTransferFileList& list)
{
    for (auto& entry : list) {
        m_entries.emplace(CTransferFiles::Lower(entry->m_name), entry.get());
        Add(entry->m_children);
    }
}

CTransferFileEntry* CTransferTreeIndex::Find(const std::string& path) const
{
    const auto found = m_entries.find(CTransferFiles::Lower(path));
    return found == m_entries.end() ? nullptr : found->second;
}

void CTransferSelection::SelectSmartChanges(CTransferFileList& local, CTransferFileList& remote,
                                            CTransferFileList& tree, const std::string& root,
                                            STransferSelection& out)
{
    const CTransferTreeIndex listed(tree);
    // The remote entries of each name, in manifest order; the first one
    // still there is the match.
    std::unordered_map<std::string, std::deque<std::size_t>> byName;
    for (std::size_t i = 0; i < remote.size(); ++i) byName[CTransferFiles::Lower(remote[i]->m_name)].push_back(i);
    std::vector<bool> dropped(remote.size(), false);
    for (auto& file : local) {
        const auto found = byName.find(CTransferFiles::Lower(file->m_name));
        if (found == byName.end() || found->second.empty()) {
            out.sends.push_back(file.get());
            continue;
        }
        const std::size_t index = found->second.front();
        const CTransferFileEntry& r = *remote[index];
        const CTransferFileEntry* onPanel = listed.Find(CTransferFiles::RemotePathFor(root, r.m_name));
        if (!onPanel) {
            // Gone from the panel: nothing to remove.
            dropped[index] = true;
            found->second.pop_front();
            out.sends.push_back(file.get());
            continue;
        }
        if (r.m_size == file->m_size && r.m_timeHigh == file->m_timeHigh && r.m_timeLow == file->m_timeLow &&
            onPanel->m_size == file->m_size) {
            dropped[index] = true;
            found->second.pop_front();
            continue;
        }
        out.sends.push_back(file.get());
    }
    if (CTransferFileEntry* manifest = listed.Find(CTransferFiles::RemotePathFor(root, CTransferFiles::kManifestName)))
        out.removals.push_back(manifest);
    CTransferFileList kept;
    for (std::size_t i = 0; i < remote.size(); ++i) {
        if (dropped[i]) continue;
        CTransferFileEntry* onPanel = listed.Find(CTransferFiles::RemotePathFor(root, remote[i]->m_name));
        if (onPanel && !onPanel->m_directory && !CTransferFiles::SameText(remote[i]->m_name, CTransferFiles::kManifestName))
            out.removals.push_back(onPanel);
        kept.push_back(std::move(remote[i]));
    }
    remote = std::move(kept);
}
