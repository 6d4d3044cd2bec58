#include "model/panel/CQ7CodeMapList.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <limits>

namespace {

constexpr std::int32_t kMinId = std::numeric_limits<std::int32_t>::min();

CQ7CodeMapList::Key LowestKey(std::int32_t port, std::int32_t code)
{
    return {port, code, kMinId, kMinId, 0};
}

}  // namespace

CQXCodeMap* CQ7CodeMapList::Insert(std::unique_ptr<CQXCodeMap> entry)
{
    if (!entry) return nullptr;
    const Key key{entry->Port(), entry->Code(), entry->PageId(), entry->ButtonId(), ++m_sequence};
    // The node is made in a map of its own (or a batch's spare one is taken)
    // and moved over: its address stays.
    Entries::node_type node;
    if (!m_spare.empty()) {
        node = std::move(m_spare.back());
        m_spare.pop_back();
        node.key() = key;
        node.mapped() = std::move(*entry);
        // The spare nodes lie all over the heap: the next one is fetched
        // while the caller works on its next button.
        if (!m_spare.empty()) PrefetchNode(m_spare.back());
    } else {
        Entries made;
        node = made.extract(made.emplace(key, std::move(*entry)).first);
    }
    if (m_batching) {
        CQXCodeMap* held = &node.mapped();
        const std::uint64_t indexKey = IndexKeyOf(key.holderId, key.buttonId);
        if (!(m_runClean && m_runKey == indexKey)) {
            m_runKey = indexKey;
            m_runStart = m_pending.size();
            m_runClean = !MayBeFiledInBatch(indexKey);
        }
        m_pending.push_back({key, std::move(node), nullptr});
        const std::size_t bit = FiledBitOf(indexKey);
        m_filedInBatch[bit / 64] |= std::uint64_t{1} << (bit % 64);
        return held;
    }
    Settle();
    return &Place(m_entries.end(), std::move(node))->second;
}

CQXCodeMap* CQ7CodeMapList::Refile(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                   std::int32_t buttonId, const std::string& holderName,
                                   const std::string& buttonName, VARIANT_BOOL auxiliary)
{
    return RefileIn(FindIndex(IndexKeyOf(holderId, buttonId)), port, code, holderId, buttonId, holderName,
                    buttonName, auxiliary);
}

std::size_t CQ7CodeMapList::RefileRows(const Refiling* rows, std::size_t count)
{
    std::size_t failed = 0;
    // The rows of one holder find their buttons' lists by id in the holder's
    // index, looked up once for the run (it stays where it is; its list of
    // ids is read anew for each row, since a filing may grow it).
    std::int32_t holderId = 0;
    const HolderIndex* holder = nullptr;
    bool holderFound = false;
    const auto listOf = [&](const Refiling& row) -> ButtonEntries* {
        if (!holderFound || row.holderId != holderId) {
            holderId = row.holderId;
            holder = FindHolder(holderId);
            holderFound = true;
        }
        if (!holder) return nullptr;
        if (row.buttonId >= 0 && row.buttonId < kDenseIds)
            return static_cast<std::size_t>(row.buttonId) < holder->byId.size() ? holder->byId[row.buttonId]
                                                                                 : nullptr;
        return FindIndex(IndexKeyOf(row.holderId, row.buttonId));
    };
    // The node the row a few rows on takes is fetched while this one is
    // filed.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            if (const ButtonEntries* next = listOf(rows[i + kAhead]); next && !next->kept.empty())
                __builtin_prefetch(&next->kept.key(), 1);
        const Refiling& row = rows[i];
        ButtonEntries* list = listOf(row);
        if (list && list->placed.empty() && (!list->kept.empty() || !m_spare.empty())) {
            // The usual row (its button has no entry, as after an undo): the
            // node the button kept (or a spare one) holds the entry, which is
            // the button's only one. RefileIn's road, without the cases it
            // does not need.
            Entries::node_type node = TakeNode(list);
            node.key() = Key{row.port, row.code, row.holderId, row.buttonId, ++m_sequence};
            node.mapped().SetCodeEntry(row.port, row.code, row.holderId, row.buttonId, *row.holderName,
                                       *row.buttonName, VARIANT_FALSE);
            const Entries::const_iterator hint =
                m_refiledValid && m_refiled != std::prev(m_entries.end()) ? std::next(m_refiled) : m_entries.end();
            m_refiledValid = false;
            const Entries::iterator placed = m_entries.insert(hint, std::move(node));
            try {
                list->placed.push_back(placed);
                AddUse(row.port, row.code);
            } catch (const std::bad_alloc&) {
                // Out of memory half-way: the entry does not stay half filed.
                list->placed.clear();
                m_entries.erase(placed);
                ++failed;
                continue;
            }
            m_refiled = placed;
            m_refiledValid = true;
            continue;
        }
        // The filing may index the holder, which the run then looks up anew.
        holderFound = false;
        try {
            RefileIn(list, row.port, row.code, row.holderId, row.buttonId, *row.holderName, *row.buttonName,
                     VARIANT_FALSE);
        } catch (const std::bad_alloc&) {
            ++failed;
        }
    }
    return failed;
}

CQ7CodeMapList::Entries::node_type CQ7CodeMapList::TakeNode(ButtonEntries* list)
{
    if (list && !list->kept.empty()) {
        --m_keptNodes;
        return std::move(list->kept);
    }
    if (m_spare.empty()) return {};
    Entries::node_type node = std::move(m_spare.back());
    m_spare.pop_back();
    // The next button most likely takes the next spare node.
    if (!m_spare.empty()) PrefetchNode(m_spare.back());
    return node;
}

CQXCodeMap* CQ7CodeMapList::RefileIn(ButtonEntries* list, std::int32_t port, std::int32_t code,
                                     std::int32_t holderId, std::int32_t buttonId, const std::string& holderName,
                                     const std::string& buttonName, VARIANT_BOOL auxiliary)
{
    Entries::node_type node;
    if (list && !list->placed.empty()) {
        // All but the button's last entry go; the last one's node is used again.
        while (list->placed.size() > 1) Erase(list->placed.front());
        const Entries::iterator it = list->placed.front();
        if (!CodeSharedWith(it)) RemoveUse(it->first.port, it->first.code);
        list->placed.clear();
        if (m_refiledValid && m_refiled == it) m_refiledValid = false;
        node = m_entries.extract(it);
    } else {
        node = TakeNode(list);
        if (node.empty()) {
            Entries made;
            node = made.extract(made.emplace(Key{}, CQXCodeMap()).first);
        }
    }
    node.key() = Key{port, code, holderId, buttonId, ++m_sequence};
    // In place: the node's names keep their room.
    node.mapped().SetCodeEntry(port, code, holderId, buttonId, holderName, buttonName, auxiliary);
    // Just after the entry filed last, when that is where it belongs (the
    // map checks the hint and looks the place up otherwise). The last
    // entry's successor is the end, asked first: the tree would climb from
    // the rightmost leaf to the root to find it.
    const Entries::const_iterator hint =
        m_refiledValid && m_refiled != std::prev(m_entries.end()) ? std::next(m_refiled) : m_entries.end();
    m_refiledValid = false;
    m_refiled = Place(hint, std::move(node), list);
    m_refiledValid = true;
    return &m_refiled->second;
}

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::Place(Entries::const_iterator hint, Entries::node_type node,
                                                         ButtonEntries* list)
{
    const auto placed = m_entries.insert(hint, std::move(node));
    try {
        AddToIndex(placed, list);
        AddUse(placed->first.port, placed->first.code);
    } catch (...) {
        // Out of memory half-way: the entry does not stay half filed.
        RemoveFromIndex(placed);
        m_entries.erase(placed);
        throw;
    }
    return placed;
}

void CQ7CodeMapList::PlacePending()
{
    std::vector<Pending>& pending = m_pending;
    m_runClean = false;
    // Entries deleted before they were placed leave nothing to place.
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const Pending& p) { return p.node.empty(); }),
                  pending.end());
    // The buttons' index lists are looked up in filing order, in which they
    // were made and lie near each other; map order jumps between them.
    try {
        for (Pending& p : pending) p.list = &IndexOf(IndexKeyOf(p.key.holderId, p.key.buttonId));
    } catch (const std::bad_alloc&) {
        // Those not found are looked up as they are placed.
    }
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.key < b.key; });
    // In map order each entry goes just before the one after the last placed.
    // The nodes and lists a few entries ahead are fetched meanwhile.
    constexpr std::size_t kAhead = 8;
    Entries::const_iterator hint = m_entries.end();
    for (std::size_t n = 0; n < pending.size(); ++n) {
        if (n + kAhead < pending.size()) {
            Pending& ahead = pending[n + kAhead];
            __builtin_prefetch(&ahead.node.key(), 1);
            __builtin_prefetch(ahead.list, 1);
        }
        if (n + kAhead / 2 < pending.size() && pending[n + kAhead / 2].list)
            __builtin_prefetch(pending[n + kAhead / 2].list->placed.data(), 1);
        Pending& p = pending[n];
        try {
            hint = std::next(Place(hint, std::move(p.node), p.list));
        } catch (const std::bad_alloc&) {
            // The entry is dropped, as a failed filing would be.
            hint = m_entries.end();
        }
    }
    pending.clear();
}

void CQ7CodeMapList::BeginBatch()
{
    m_batching = true;
    m_runClean = false;
    m_filedInBatch.assign(std::size_t{1} << (kFiledBitsLog2 - 6), 0);
    m_objectsGone = m_entries.empty() && m_pending.empty();
}

void CQ7CodeMapList::EndBatch()
{
    Settle();
    m_batching = false;
    m_objectsGone = false;
    m_spare.clear();
    m_filedInBatch = {};
}

std::size_t CQ7CodeMapList::EraseObjectEntries()
{
    const std::size_t removed = EraseIf([](const CQXCodeMap& entry) { return entry.PageId() > 0; });
    if (m_batching) {
        // The entries filed next take the nodes these leave.
        m_pending.reserve(m_pending.size() + removed);
        if (!m_spare.empty()) PrefetchNode(m_spare.back());
        // What was filed in the batch so far went with the rest.
        std::fill(m_filedInBatch.begin(), m_filedInBatch.end(), 0);
        m_objectsGone = true;
    }
    return removed;
}

CQ7CodeMapList::HolderIndex* CQ7CodeMapList::FindHolder(std::int32_t holderId) const
{
    if (m_lastHolder && m_lastHolderId == holderId) return m_lastHolder;
    const auto found = m_holders.find(holderId);
    if (found == m_holders.end()) return nullptr;
    // The holders' nodes stay where they are until Clear.
    m_lastHolderId = holderId;
    m_lastHolder = const_cast<HolderIndex*>(&found->second);
    return m_lastHolder;
}

CQ7CodeMapList::ButtonEntries* CQ7CodeMapList::FindIndex(std::uint64_t key) const
{
    if (m_lastIndex && m_lastIndexKey == key) return m_lastIndex;
    const HolderIndex* holder = FindHolder(static_cast<std::int32_t>(key >> 32));
    if (!holder) return nullptr;
    const std::int32_t buttonId = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
    ButtonEntries* found = nullptr;
    if (buttonId >= 0 && buttonId < kDenseIds) {
        if (static_cast<std::size_t>(buttonId) < holder->byId.size()) found = holder->byId[buttonId];
    } else if (const auto it = holder->others.find(buttonId); it != holder->others.end()) {
        found = it->second;
    }
    if (!found) return nullptr;
    m_lastIndexKey = key;
    m_lastIndex = found;
    return found;
}

CQ7CodeMapList::ButtonEntries& CQ7CodeMapList::IndexOf(std::uint64_t key)
{
    if (ButtonEntries* found = FindIndex(key)) return *found;
    // Each step that allocates leaves the index as good as before should
    // it fail: a holder without buttons or a slot without a list names none.
    const std::int32_t holderId = static_cast<std::int32_t>(key >> 32);
    HolderIndex* holder = FindHolder(holderId);
    if (!holder) {
        holder = &m_holders[holderId];
        m_lastHolderId = holderId;
        m_lastHolder = holder;
    }
    const std::int32_t buttonId = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
    ButtonEntries** slot = nullptr;
    if (buttonId >= 0 && buttonId < kDenseIds) {
        if (static_cast<std::size_t>(buttonId) >= holder->byId.size())
            holder->byId.resize(static_cast<std::size_t>(buttonId) + 1, nullptr);
        slot = &holder->byId[buttonId];
    } else {
        slot = &holder->others[buttonId];
    }
    m_buttons.emplace_back();
    *slot = &m_buttons.back();
    m_lastIndexKey = key;
    m_lastIndex = *slot;
    return **slot;
}

void CQ7CodeMapList::AddToIndex(Entries::iterator it, ButtonEntries* entries)
{
    // Within a button the entries stand in map order.
    std::vector<Entries::iterator>& list =
        (entries ? *entries : IndexOf(IndexKeyOf(it->first.holderId, it->first.buttonId))).placed;
    auto at = list.end();
    while (at != list.begin() && it->first < (*std::prev(at))->first) --at;
    list.insert(at, it);
}

CQ7CodeMapList::ButtonEntries* CQ7CodeMapList::RemoveFromIndex(Entries::iterator it)
{
    ButtonEntries* found = FindIndex(IndexKeyOf(it->first.holderId, it->first.buttonId));
    if (!found) return nullptr;
    std::vector<Entries::iterator>& list = found->placed;
    for (auto at = list.begin(); at != list.end(); ++at) {
        if (*at == it) {
            list.erase(at);
            break;
        }
    }
    // An emptied list stays for the button's next entry: a button whose
    // code is set again is filed without a new index node.
    return found;
}

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::Erase(Entries::iterator it)
{
    // A placed entry goes without placing the held-back ones first: a code
    // it shared with one of them only is counted in use again when that one
    // is placed, before anything reads the codes in use.
    ButtonEntries* list = RemoveFromIndex(it);
    if (!CodeSharedWith(it)) RemoveUse(it->first.port, it->first.code);
    if (m_refiledValid && m_refiled == it) m_refiledValid = false;
    if (m_batching) return m_entries.erase(it);
    const auto next = std::next(it);
    if (list && list->placed.empty() && list->kept.empty() && m_keptNodes < kSpareKept) {
        // The button's last entry: its node waits for the button's next one.
        list->kept = m_entries.extract(it);
        ++m_keptNodes;
        return next;
    }
    if (m_spare.size() >= kSpareKept) return m_entries.erase(it);
    try {
        m_spare.push_back(m_entries.extract(it));
    } catch (const std::bad_alloc&) {
        // The node handle went with the failed push: the entry is deleted.
    }
    return next;
}

std::size_t CQ7CodeMapList::EraseIf(const std::function<bool(const CQXCodeMap&)>& picks)
{
    Settle();
    m_refiledValid = false;
    m_lastRunValid = false;
    std::size_t removed = 0;
    if (m_batching) m_spare.reserve(m_spare.size() + m_entries.size());
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (picks(it->second)) {
            if (m_batching) {
                const auto next = std::next(it);
                m_spare.push_back(m_entries.extract(it));
                it = next;
            } else {
                it = m_entries.erase(it);
            }
            ++removed;
        } else {
            ++it;
        }
    }
    if (removed == 0) return 0;
    // The index keeps its buttons (and their lists' room) for the filing
    // that usually follows.
    for (ButtonEntries& list : m_buttons) list.placed.clear();
    m_ports.clear();
    const Key* previous = nullptr;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // Map order: each button's list comes out in map order too.
        IndexOf(IndexKeyOf(it->first.holderId, it->first.buttonId)).placed.push_back(it);
        if (!previous || previous->port != it->first.port || previous->code != it->first.code)
            AddUse(it->first.port, it->first.code);
        previous = &it->first;
    }
    return removed;
}

bool CQ7CodeMapList::Erase(const CQXCodeMap* entry)
{
    if (!entry) return false;
    const std::uint64_t key = IndexKeyOf(entry->PageId(), entry->ButtonId());
    if (InCleanRun(key)) {
        // A held-back entry of the run leaves the batch where it stands.
        for (std::size_t at = m_runStart; at < m_pending.size(); ++at) {
            Entries::node_type& node = m_pending[at].node;
            if (node.empty() || &node.mapped() != entry) continue;
            m_spare.push_back(std::move(node));
            if (at + 1 == m_pending.size()) m_pending.pop_back();
            return true;
        }
    } else if (MayHavePending(key)) {
        // Held-back entries are placed (and indexed) first.
        Settle();
    }
    ButtonEntries* found = FindIndex(key);
    if (!found) return false;
    for (const Entries::iterator it : found->placed) {
        if (&it->second == entry) {
            Erase(it);
            return true;
        }
    }
    return false;
}

std::vector<CQXCodeMap*> CQ7CodeMapList::EntriesOf(std::int32_t holderId, std::int32_t buttonId) const
{
    std::vector<CQXCodeMap*> found;
    const std::uint64_t key = IndexKeyOf(holderId, buttonId);
    // A rebuild asks for every button's entries before filing it anew.
    if (m_batching && m_objectsGone && holderId > 0 && !MayBeFiledInBatch(key)) return found;
    if (InCleanRun(key)) {
        // The button's held-back entries join its placed ones in map order.
        std::vector<std::pair<const Key*, CQXCodeMap*>> all;
        if (const ButtonEntries* list = FindIndex(key))
            for (const Entries::iterator it : list->placed) all.emplace_back(&it->first, &it->second);
        for (std::size_t at = m_runStart; at < m_pending.size(); ++at)
            if (!m_pending[at].node.empty()) all.emplace_back(&m_pending[at].key, &m_pending[at].node.mapped());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
        found.reserve(all.size());
        for (const auto& [at, entry] : all) found.push_back(entry);
        return found;
    }
    // Only a button with held-back entries needs them placed (and indexed)
    // first.
    if (MayHavePending(key)) Settle();
    const ButtonEntries* list = FindIndex(key);
    if (!list) return found;
    found.reserve(list->placed.size());
    for (const Entries::iterator it : list->placed) found.push_back(&it->second);
    return found;
}

std::vector<CQXCodeMap*> CQ7CodeMapList::EntriesOfHolder(std::int32_t holderId) const
{
    Settle();
    std::vector<CQXCodeMap*> found;
    for (const auto& [key, entry] : m_entries)
        if (key.holderId == holderId) found.push_back(const_cast<CQXCodeMap*>(&entry));
    return found;
}

std::vector<CQXCodeMap*> CQ7CodeMapList::EntriesAt(std::int32_t port, std::int32_t code) const
{
    Settle();
    std::vector<CQXCodeMap*> found;
    for (auto it = m_entries.lower_bound(LowestKey(port, code));
         it != m_entries.end() && it->first.port == port && it->first.code == code; ++it)
        found.push_back(const_cast<CQXCodeMap*>(&it->second));
    return found;
}

std::int32_t CQ7CodeMapList::FirstUnusedFrom(std::int32_t port, std::int32_t candidate) const
{
    Settle();
    const auto portIt = m_ports.find(port);
    if (portIt == m_ports.end()) return candidate;
    const auto& runs = portIt->second.runs;
    auto run = runs.upper_bound(candidate);
    if (run == runs.begin()) return candidate;
    --run;
    if (run->second < candidate) return candidate;
    return run->second == std::numeric_limits<std::int32_t>::max() ? run->second : run->second + 1;
}

std::int32_t CQ7CodeMapList::FirstUsedAbove(std::int32_t port, std::int32_t code) const
{
    Settle();
    const auto portIt = m_ports.find(port);
    if (portIt == m_ports.end()) return std::numeric_limits<std::int32_t>::max();
    const auto& runs = portIt->second.runs;
    const auto run = runs.upper_bound(code);
    // Within a run the next code is in use too.
    if (run != runs.begin() && std::prev(run)->second > code) return code + 1;
    return run == runs.end() ? std::numeric_limits<std::int32_t>::max() : run->first;
}

std::int32_t CQ7CodeMapList::HighestPortBelow(std::int32_t limit) const
{
    Settle();
    auto it = m_ports.lower_bound(limit);
    if (it == m_ports.begin()) return 0;
    --it;
    return it->first;
}

std::int32_t CQ7CodeMapList::HighestCodeBelowPort(std::int32_t limit, bool nextCode) const
{
    Settle();
    std::int32_t highest = 0;
    for (auto it = m_ports.begin(); it != m_ports.end() && it->first < limit; ++it) {
        const auto& runs = it->second.runs;
        if (runs.empty()) continue;
        std::int32_t code = runs.rbegin()->second;
        if (nextCode && code < std::numeric_limits<std::int32_t>::max()) {
            for (const CQXCodeMap* entry : EntriesAt(it->first, code)) {
                if (entry->Auxiliary() == VARIANT_TRUE) {
                    ++code;
                    break;
                }
            }
        }
        if (code > highest) highest = code;
    }
    return highest;
}

void CQ7CodeMapList::Clear()
{
    m_pending.clear();
    m_runClean = false;
    m_refiledValid = false;
    m_lastRunValid = false;
    m_spare.clear();
    m_entries.clear();
    m_holders.clear();
    m_buttons.clear();
    m_keptNodes = 0;
    m_lastIndex = nullptr;
    m_lastHolder = nullptr;
    m_ports.clear();
}

bool CQ7CodeMapList::CodeSharedWith(Entries::iterator it) const
{
    const Key& key = it->first;
    if (it != m_entries.begin()) {
        const Key& before = std::prev(it)->first;
        if (before.port == key.port && before.code == key.code) return true;
    }
    // The last entry has none after it (asked first: its successor is found
    // only by climbing to the root).
    if (it == std::prev(m_entries.end())) return false;
    const auto after = std::next(it);
    return after->first.port == key.port && after->first.code == key.code;
}

void CQ7CodeMapList::AddUseLookedUp(std::int32_t port, std::int32_t code)
{
    m_lastRunValid = false;
    PortCodes& codes = m_ports[port];
    auto& runs = codes.runs;
    // A code in use already (another entry stands on it) changes nothing.
    auto next = runs.upper_bound(code);
    if (next != runs.begin() && std::prev(next)->second >= code) {
        RememberRun(port, codes, std::prev(next));
        return;
    }
    // A code coming into use joins the runs that end just below it and
    // start just above it (no run starts at the code: next is the first
    // above it).
    const bool joinsAbove =
        code < std::numeric_limits<std::int32_t>::max() && next != runs.end() && next->first == code + 1;
    if (next != runs.begin()) {
        const auto below = std::prev(next);
        if (below->second == code - 1) {
            if (joinsAbove) {
                below->second = next->second;
                runs.erase(next);
            } else {
                below->second = code;
            }
            RememberRun(port, codes, below);
            return;
        }
    }
    if (joinsAbove) {
        // The run above starts one lower: its node is moved to the new
        // start, so nothing is allocated once a run has been taken apart.
        auto node = runs.extract(next++);
        node.key() = code;
        RememberRun(port, codes, runs.insert(next, std::move(node)));
        return;
    }
    try {
        RememberRun(port, codes, runs.emplace_hint(next, code, code));
    } catch (...) {
        // A port with no code in use is not kept.
        if (runs.empty()) m_ports.erase(port);
        throw;
    }
}

void CQ7CodeMapList::RemoveUse(std::int32_t port, std::int32_t code)
{
    m_lastRunValid = false;
    const auto portIt = m_ports.find(port);
    if (portIt == m_ports.end()) return;
    PortCodes& codes = portIt->second;
    // A code going out of use splits its run in two.
    auto run = codes.runs.upper_bound(code);
    if (run != codes.runs.begin()) {
        --run;
        const std::int32_t first = run->first;
        const std::int32_t last = run->second;
        if (first <= code && code <= last) {
            // The upper part is made first: should that fail, the run is
            // still whole.
            if (code < last) codes.runs.emplace_hint(std::next(run), code + 1, last);
            if (first < code) run->second = code - 1;
            else codes.runs.erase(run);
        }
    }
    if (codes.runs.empty()) m_ports.erase(portIt);
}
