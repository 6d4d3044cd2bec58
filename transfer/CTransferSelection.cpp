#include "transfer/CTransferSelection.h"

#include "transfer/CTransferFiles.h"

#include <cstring>

namespace {

std::size_t CountEntries(const CTransferFileList& list)
{
    std::size_t count = list.size();
    for (const auto& entry : list) count += CountEntries(entry->m_children);
    return count;
}

}  // namespace

namespace {

std::string_view Leaf(std::string_view path)
{
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

CTransferTreeIndex::CTransferTreeIndex(CTransferFileList& tree)
{
    const std::size_t count = CountEntries(tree);
    std::size_t size = 16;
    while (size < count + count / 2) size *= 2;
    m_slots.resize(size);
    Add(tree);
}

void CTransferTreeIndex::Add(CTransferFileList& list)
{
    const std::size_t mask = m_slots.size() - 1;
    for (auto& entry : list) {
        // Entries of one last component follow each other in the order
        // added, so the first of two equal paths is met first.
        const std::size_t hash = SNoCaseHash()(Leaf(entry->m_name));
        std::size_t at = hash & mask;
        while (m_slots[at].entry) at = (at + 1) & mask;
        m_slots[at] = SSlot{entry.get(), static_cast<std::uint32_t>(hash)};
        Add(entry->m_children);
    }
}

CTransferFileEntry* CTransferTreeIndex::Find(std::string_view path) const
{
    const std::string_view leaf = Leaf(path);
    return Find(path.substr(0, path.size() - leaf.size()), std::string_view(), leaf, SNoCaseHash()(leaf));
}

CTransferFileEntry* CTransferTreeIndex::Find(std::string_view a, std::string_view b, std::string_view c,
                                             std::size_t leafHash) const
{
    const std::size_t mask = m_slots.size() - 1;
    const auto hash = static_cast<std::uint32_t>(leafHash);
    const std::size_t length = a.size() + b.size() + c.size();
    const SNoCaseEqual same;
    for (std::size_t at = leafHash & mask; m_slots[at].entry; at = (at + 1) & mask) {
        const SSlot& slot = m_slots[at];
        if (slot.hash != hash) continue;
        const std::string_view name = slot.entry->m_name;
        if (name.size() == length && same(name.substr(0, a.size()), a) && same(name.substr(a.size(), b.size()), b) &&
            same(name.substr(a.size() + b.size()), c))
            return slot.entry;
    }
    return nullptr;
}

void CTransferSelection::SelectSmartChanges(CTransferFileList& local, CTransferFileList& remote,
                                            CTransferFileList& tree, const std::string& root,
                                            STransferSelection& out)
{
    const CTransferTreeIndex listed(tree);
    // The first remote entry of each name; entries of one name are chained
    // in manifest order, and a match moves the head to the next one.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    CNoCaseIndex<std::size_t> first(remote.size());
    std::vector<std::size_t> next(remote.size(), kNone);
    // The remote entry's place on the panel: the root, its folder and the
    // name itself (the name's own hash serves the panel's index too).
    std::string path;  // for names that hold a path of their own
    const auto onPanelOf = [&](const std::string& name, std::size_t hash) -> CTransferFileEntry* {
        const char* folder = CTransferFiles::RemoteFolderFor(name);
        if (folder && (root.empty() || root.back() == '/')) return listed.Find(root, folder, name, hash);
        CTransferFiles::RemotePathFor(root, name, path);
        return listed.Find(path);
    };
    for (std::size_t i = remote.size(); i-- > 0;) {
        auto& slot = first.Slot(remote[i]->m_name);
        if (slot.used) {
            next[i] = slot.value;
            slot.value = i;
        } else {
            slot.name = remote[i]->m_name;
            slot.value = i;
            slot.used = true;
        }
    }
    std::vector<bool> dropped(remote.size(), false);
    out.sends.reserve(local.size());
    for (auto& file : local) {
        const std::size_t hash = SNoCaseHash()(file->m_name);
        auto& found = first.Slot(file->m_name, hash);
        if (!found.used || found.value == kNone) {
            out.sends.push_back(file.get());
            continue;
        }
        const std::size_t index = found.value;
        const CTransferFileEntry& r = *remote[index];
        // Equal names, letter case aside: the same hash.
        const CTransferFileEntry* onPanel = onPanelOf(r.m_name, hash);
        const bool unchanged = onPanel && r.m_size == file->m_size && r.m_timeHigh == file->m_timeHigh &&
                               r.m_timeLow == file->m_timeLow && onPanel->m_size == file->m_size;
        // Gone from the panel (nothing to remove) or unchanged: the entry is
        // done with. Otherwise the file goes again and the entry stays.
        if (!onPanel || unchanged) {
            dropped[index] = true;
            found.value = next[index];
        }
        if (!unchanged) out.sends.push_back(file.get());
    }
    if (CTransferFileEntry* manifest = listed.Find(CTransferFiles::RemotePathFor(root, CTransferFiles::kManifestName)))
        out.removals.push_back(manifest);
    CTransferFileList kept;
    for (std::size_t i = 0; i < remote.size(); ++i) {
        if (dropped[i]) continue;
        CTransferFileEntry* onPanel = onPanelOf(remote[i]->m_name, SNoCaseHash()(remote[i]->m_name));
        if (onPanel && !onPanel->m_directory &&
            !CTransferFiles::SameText(remote[i]->m_name, CTransferFiles::kManifestName))
            out.removals.push_back(onPanel);
        kept.push_back(std::move(remote[i]));
    }
    remote = std::move(kept);
}
