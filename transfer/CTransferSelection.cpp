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
    // The lower-cased bytes hashed as the standard library hashes texts;
    // names are short, so they are lowered on the stack.
    char lowered[512];
    if (text.size() > sizeof lowered) {
        std::size_t hash = 1469598103934665603ull;
        for (char c : text) hash = (hash ^ LowerByte(c)) * 1099511628211ull;
        return hash;
    }
    for (std::size_t i = 0; i < text.size(); ++i) lowered[i] = static_cast<char>(LowerByte(text[i]));
    return std::hash<std::string_view>()(std::string_view(lowered, text.size()));
}

bool SNoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerByte(a[i]) != LowerByte(b[i])) return false;
    return true;
}

CTransferTreeIndex::CTransferTreeIndex(CTransferFileList& tree) : m_entries(CountEntries(tree))
{
    Add(tree);
}

void CTransferTreeIndex::Add(CTransferFileList& list)
{
    for (auto& entry : list) {
        m_entries.Add(entry->m_name, entry.get());
        Add(entry->m_children);
    }
}

CTransferFileEntry* CTransferTreeIndex::Find(std::string_view path) const
{
    const auto* slot = m_entries.Find(path);
    return slot ? slot->value : nullptr;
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
        auto& found = first.Slot(file->m_name);
        if (!found.used || found.value == kNone) {
            out.sends.push_back(file.get());
            continue;
        }
        const std::size_t index = found.value;
        const CTransferFileEntry& r = *remote[index];
        const CTransferFileEntry* onPanel = listed.Find(CTransferFiles::RemotePathFor(root, r.m_name));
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
        CTransferFileEntry* onPanel = listed.Find(CTransferFiles::RemotePathFor(root, remote[i]->m_name));
        if (onPanel && !onPanel->m_directory &&
            !CTransferFiles::SameText(remote[i]->m_name, CTransferFiles::kManifestName))
            out.removals.push_back(onPanel);
        kept.push_back(std::move(remote[i]));
    }
    remote = std::move(kept);
}
