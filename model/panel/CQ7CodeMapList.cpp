#include "model/panel/CQ7CodeMapList.h"

#include <algorithm>
#include <tuple>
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

// ---- The entries in map order ----

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::Entries::LowerBound(const Key& key) const
{
    // The first run whose last entry is not below the key holds the place.
    const auto last = std::partition_point(m_lastKeys.begin(), m_lastKeys.end(),
                                           [&](const Key& k) { return k < key; });
    if (last == m_lastKeys.end()) return {this, m_runs.size(), 0};
    const std::size_t runIndex = static_cast<std::size_t>(last - m_lastKeys.begin());
    const std::vector<Entry*>& run = m_runs[runIndex];
    const auto at = std::partition_point(run.begin(), run.end(), [&](const Entry* e) { return e->first < key; });
    return {this, runIndex, static_cast<std::size_t>(at - run.begin())};
}

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::Entries::Find(const Entry* entry) const
{
    // Every key is filed once (the filing order tells equal ones apart).
    const Key& key = entry->first;
    iterator it;
    if (m_lastRun < m_runs.size() && !(key < m_runs[m_lastRun].front()->first) &&
        !(m_lastKeys[m_lastRun] < key)) {
        const std::vector<Entry*>& run = m_runs[m_lastRun];
        const auto at = std::partition_point(run.begin(), run.end(), [&](const Entry* e) { return e->first < key; });
        it = {this, m_lastRun, static_cast<std::size_t>(at - run.begin())};
    } else {
        it = LowerBound(key);
    }
    if (it.Run() < m_runs.size() && m_runs[it.Run()][it.At()] == entry) {
        m_lastRun = it.Run();
        return it;
    }
    return {this, m_runs.size(), 0};
}

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::Entries::InsertElsewhere(Entry* entry)
{
    if (m_runs.empty() || m_lastKeys.back() < entry->first) {
        // Above every entry with the last run full (or none): a new run.
        m_lastKeys.reserve(m_lastKeys.size() + 1);
        std::vector<Entry*> run;
        run.reserve(kRunLength);
        run.push_back(entry);
        m_runs.push_back(std::move(run));
        m_lastKeys.push_back(entry->first);
        ++m_size;
        return {this, m_runs.size() - 1, 0};
    }
    const iterator place = LowerBound(entry->first);
    std::size_t runIndex = place.Run();
    std::size_t at = place.At();
    std::vector<Entry*>& run = m_runs[runIndex];
    // Makes its room first: should that fail, nothing changed. The entry
    // is below the run's last one, so the last key stays.
    run.insert(run.begin() + static_cast<std::ptrdiff_t>(at), entry);
    ++m_size;
    if (run.size() > kRunLength) {
        // A full run splits in two; should that fail it stays whole, one
        // longer than the others.
        try {
            const std::size_t half = run.size() / 2;
            m_lastKeys.reserve(m_lastKeys.size() + 1);
            std::vector<Entry*> upper;
            upper.reserve(kRunLength);
            upper.assign(run.begin() + static_cast<std::ptrdiff_t>(half), run.end());
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(runIndex + 1), std::move(upper));
            std::vector<Entry*>& lower = m_runs[runIndex];
            lower.resize(half);
            m_lastKeys.insert(m_lastKeys.begin() + static_cast<std::ptrdiff_t>(runIndex), lower.back()->first);
            if (at >= half) {
                ++runIndex;
                at -= half;
            }
        } catch (const std::bad_alloc&) {
        }
    }
    return {this, runIndex, at};
}

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::Entries::Erase(iterator it)
{
    std::vector<Entry*>& run = m_runs[it.Run()];
    run.erase(run.begin() + static_cast<std::ptrdiff_t>(it.At()));
    --m_size;
    if (run.empty()) {
        m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(it.Run()));
        m_lastKeys.erase(m_lastKeys.begin() + static_cast<std::ptrdiff_t>(it.Run()));
        return {this, it.Run(), 0};
    }
    if (it.At() == run.size()) {
        m_lastKeys[it.Run()] = run.back()->first;
        return {this, it.Run() + 1, 0};
    }
    return it;
}

void CQ7CodeMapList::Entries::Assign(std::vector<std::vector<Entry*>> runs, std::size_t size)
{
    std::vector<Key> lastKeys;
    lastKeys.reserve(runs.size());
    for (const std::vector<Entry*>& run : runs) lastKeys.push_back(run.back()->first);
    m_runs = std::move(runs);
    m_lastKeys = std::move(lastKeys);
    m_size = size;
}

// ---- Filing ----

CQ7CodeMapList::Entry* CQ7CodeMapList::TakeEntry(ButtonEntries* list)
{
    if (list && list->kept) {
        Entry* kept = list->kept;
        list->kept = nullptr;
        return kept;
    }
    if (!m_free.empty()) {
        Entry* entry = m_free.back();
        m_free.pop_back();
        // The next button most likely takes the next free one.
        if (!m_free.empty()) PrefetchEntry(m_free.back());
        return entry;
    }
    m_store.emplace_back();
    return &m_store.back();
}

void CQ7CodeMapList::FreeEntry(Entry* entry) noexcept
{
    try {
        m_free.push_back(entry);
    } catch (const std::bad_alloc&) {
        // The store stays unused until Clear.
    }
}

CQXCodeMap* CQ7CodeMapList::Insert(std::unique_ptr<CQXCodeMap> entry)
{
    if (!entry) return nullptr;
    const Key key{entry->Port(), entry->Code(), entry->PageId(), entry->ButtonId(), ++m_sequence};
    Entry* made = TakeEntry(nullptr);
    made->first = key;
    made->second = std::move(*entry);
    if (m_batching) {
        const std::uint64_t indexKey = IndexKeyOf(key.holderId, key.buttonId);
        try {
            m_pending.push_back({key, made, nullptr});
        } catch (const std::bad_alloc&) {
            FreeEntry(made);
            throw;
        }
        if (!(m_runClean && m_runKey == indexKey)) {
            m_runKey = indexKey;
            m_runStart = m_pending.size() - 1;
            m_runClean = !MayBeFiledInBatch(indexKey);
        }
        const std::size_t bit = FiledBitOf(indexKey);
        m_filedInBatch[bit / 64] |= std::uint64_t{1} << (bit % 64);
        return &made->second;
    }
    Settle();
    return &Place(made)->second;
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
    std::size_t at = 0;
    while (at < count) {
        // A block of rows at a time.
        bool stopped = false;
        bool full = false;
        while (at < count && !stopped) {
            const std::size_t asked = std::min(count - at, kAppendedBlock);
            const std::size_t taken = RefileAppended(rows + at, asked, &failed, &full);
            stopped = taken < asked;
            at += taken;
        }
        if (at == count) break;
        // The last run full: the next row starts a new one, and the rows
        // after it are appended again. Any other row that cannot be
        // appended takes the long road with the rows after it.
        const std::size_t inTurn = full ? 1 : count - at;
        failed += RefileRowsInTurn(rows + at, inTurn);
        at += inTurn;
    }
    return failed;
}

std::size_t CQ7CodeMapList::RefileAppended(const Refiling* rows, std::size_t count, std::size_t* failed,
                                           bool* full)
{
    *full = false;
    if (m_entries.m_runs.empty()) return 0;
    std::vector<Entry*>& last = m_entries.m_runs.back();
    const std::size_t limit = std::min(Entries::kRunLength, last.capacity());
    const std::size_t room = limit > last.size() ? limit - last.size() : 0;
    if (room == 0) {
        *full = true;
        return 0;
    }
    const std::size_t most = std::min({count, room, kAppendedBlock});
    // The rows that qualify, their buttons' lists and the stores they kept
    // (taken at once: a button listed twice has none the second time).
    ButtonEntries* lists[kAppendedBlock];
    Entry* stores[kAppendedBlock];
    RunHolder run;
    const Key& lastKey = m_entries.m_lastKeys.back();
    std::int32_t port = lastKey.port, code = lastKey.code, holderId = lastKey.holderId, buttonId = lastKey.buttonId;
    std::size_t taken = 0;
    for (; taken < most; ++taken) {
        const Refiling& row = rows[taken];
        // Not below the entry before it: with its higher filing number it
        // goes after it.
        if (std::tie(row.port, row.code, row.holderId, row.buttonId) < std::tie(port, code, holderId, buttonId))
            break;
        ButtonEntries* const list = ListOf(run, row);
        if (!list || !list->kept || !list->placed.empty()) break;
        lists[taken] = list;
        stores[taken] = list->kept;
        // Asked for now, the block's stores arrive side by side rather than
        // each as the pass below writes it.
        PrefetchEntry(list->kept);
        list->kept = nullptr;
        port = row.port;
        code = row.code;
        holderId = row.holderId;
        buttonId = row.buttonId;
    }
    // The row after the last that fits starts a new run.
    *full = taken == room && taken < count;
    // Each row's entry is appended, as Insert appends it; its list was
    // empty and the run has the room. The filing numbers are counted in a
    // local (the entries' writes could otherwise be taken to change the
    // member).
    std::uint64_t sequence = m_sequence;
    std::size_t appended = 0;
    for (std::size_t i = 0; i < taken; ++i) {
        const Refiling& row = rows[i];
        Entry* const entry = stores[i];
        try {
            entry->first = Key{row.port, row.code, row.holderId, row.buttonId, ++sequence};
            entry->second.SetCodeEntry(row.port, row.code, row.holderId, row.buttonId, *row.holderName,
                                       *row.buttonName, VARIANT_FALSE);
            AddUse(row.port, row.code);
        } catch (const std::bad_alloc&) {
            // The button is left without entries.
            FreeEntry(entry);
            ++*failed;
            continue;
        }
        // The button's only entry; the filed ones gather at the front of
        // the stores, appended to the run at once below.
        lists[i]->placed.SetOnly(entry);
        stores[appended++] = entry;
    }
    m_sequence = sequence;
    if (appended != 0) {
        last.insert(last.end(), stores, stores + appended);
        m_entries.m_lastKeys.back() = last.back()->first;
        m_entries.m_size += appended;
    }
    return taken;
}

std::size_t CQ7CodeMapList::RefileRowsInTurn(const Refiling* rows, std::size_t count)
{
    std::size_t failed = 0;
    // The rows of one holder find their buttons' lists by id in the holder's
    // index, looked up once for the run.
    RunHolder run;
    // The store the row a few rows on takes is fetched while this one is
    // filed; the list looked up for it then is the one it is filed with,
    // unless a row between went the long road, which may index buttons
    // (the rows after it are looked up anew).
    constexpr std::size_t kAhead = 4;
    ButtonEntries* ahead[kAhead] = {};
    std::size_t lookedUpFrom = kAhead;  // rows from here on were looked up ahead
    for (std::size_t i = 0; i < count; ++i) {
        const Refiling& row = rows[i];
        // Read before the row kAhead on takes its place.
        ButtonEntries* list = i >= lookedUpFrom ? ahead[i % kAhead] : ListOf(run, row);
        if (i + kAhead < count) {
            ButtonEntries* next = ListOf(run, rows[i + kAhead]);
            ahead[i % kAhead] = next;
            if (next && next->kept) PrefetchEntry(next->kept);
        }
        if (list && list->placed.empty()) {
            // The usual row (its button has no entry, as after an undo): the
            // store the button kept (or a free one) holds the entry, which is
            // the button's only one. RefileIn's road, without the cases it
            // does not need.
            Entry* entry = nullptr;
            try {
                entry = TakeEntry(list);
                entry->first = Key{row.port, row.code, row.holderId, row.buttonId, ++m_sequence};
                entry->second.SetCodeEntry(row.port, row.code, row.holderId, row.buttonId, *row.holderName,
                                           *row.buttonName, VARIANT_FALSE);
            } catch (const std::bad_alloc&) {
                if (entry) FreeEntry(entry);
                ++failed;
                continue;
            }
            try {
                m_entries.Insert(entry);
            } catch (const std::bad_alloc&) {
                FreeEntry(entry);
                ++failed;
                continue;
            }
            try {
                list->placed.push_back(entry);
                AddUse(row.port, row.code);
            } catch (const std::bad_alloc&) {
                // Out of memory half-way: the entry does not stay half filed.
                list->placed.clear();
                m_entries.Erase(m_entries.Find(entry));
                FreeEntry(entry);
                ++failed;
            }
            continue;
        }
        // The filing may index the holder, which the run then looks up anew,
        // and the buttons of the rows looked up ahead.
        run.Forget();
        lookedUpFrom = i + kAhead + 1;
        try {
            RefileIn(list, row.port, row.code, row.holderId, row.buttonId, *row.holderName, *row.buttonName,
                     VARIANT_FALSE);
        } catch (const std::bad_alloc&) {
            ++failed;
        }
    }
    return failed;
}

CQXCodeMap* CQ7CodeMapList::RefileIn(ButtonEntries* list, std::int32_t port, std::int32_t code,
                                     std::int32_t holderId, std::int32_t buttonId, const std::string& holderName,
                                     const std::string& buttonName, VARIANT_BOOL auxiliary)
{
    Entry* entry = nullptr;
    if (list && !list->placed.empty()) {
        // All but the button's last entry go; the last one's store is used
        // again.
        while (list->placed.size() > 1) EraseAt(m_entries.Find(list->placed.front()));
        entry = list->placed.front();
        const Entries::iterator it = m_entries.Find(entry);
        if (!CodeSharedWith(it)) RemoveUse(entry->first.port, entry->first.code);
        list->placed.clear();
        m_entries.Erase(it);
    } else {
        entry = TakeEntry(list);
    }
    entry->first = Key{port, code, holderId, buttonId, ++m_sequence};
    try {
        // In place: the entry's names keep their room.
        entry->second.SetCodeEntry(port, code, holderId, buttonId, holderName, buttonName, auxiliary);
    } catch (...) {
        FreeEntry(entry);
        throw;
    }
    return &Place(entry, list)->second;
}

CQ7CodeMapList::Entry* CQ7CodeMapList::Place(Entry* entry, ButtonEntries* list)
{
    try {
        m_entries.Insert(entry);
    } catch (...) {
        FreeEntry(entry);
        throw;
    }
    try {
        AddToIndex(entry, list);
        AddUse(entry->first.port, entry->first.code);
    } catch (...) {
        // Out of memory half-way: the entry does not stay half filed.
        RemoveFromIndex(entry);
        m_entries.Erase(m_entries.Find(entry));
        FreeEntry(entry);
        throw;
    }
    return entry;
}

void CQ7CodeMapList::PlacePending()
{
    std::vector<Pending>& pending = m_pending;
    m_runClean = false;
    // Entries deleted before they were placed leave nothing to place.
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const Pending& p) { return !p.node; }),
                  pending.end());
    // The buttons' index lists are looked up in filing order, in which they
    // were made and lie near each other; map order jumps between them.
    try {
        for (Pending& p : pending) p.list = &IndexOf(IndexKeyOf(p.key.holderId, p.key.buttonId));
    } catch (const std::bad_alloc&) {
        // Those not found are looked up as they are placed.
    }
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.key < b.key; });
    // The entries and lists a few entries ahead are fetched meanwhile.
    constexpr std::size_t kAhead = 8;
    for (std::size_t n = 0; n < pending.size(); ++n) {
        if (n + kAhead < pending.size()) {
            Pending& ahead = pending[n + kAhead];
            __builtin_prefetch(ahead.node, 1);
            __builtin_prefetch(ahead.list, 1);
        }
        Pending& p = pending[n];
        try {
            Place(p.node, p.list);
        } catch (const std::bad_alloc&) {
            // The entry is dropped, as a failed filing would be.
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
    m_filedInBatch = {};
}

std::size_t CQ7CodeMapList::EraseObjectEntries()
{
    const std::size_t removed = EraseIf([](const CQXCodeMap& entry) { return entry.PageId() > 0; });
    if (m_batching) {
        // The entries filed next take the store these leave.
        m_pending.reserve(m_pending.size() + removed);
        if (!m_free.empty()) PrefetchEntry(m_free.back());
        // What was filed in the batch so far went with the rest.
        std::fill(m_filedInBatch.begin(), m_filedInBatch.end(), 0);
        m_objectsGone = true;
    }
    return removed;
}

// ---- The index ----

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
    ButtonEntries* const found = ListIn(*holder, static_cast<std::int32_t>(static_cast<std::uint32_t>(key)));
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

void CQ7CodeMapList::AddToIndex(Entry* entry, ButtonEntries* entries)
{
    // Within a button the entries stand in map order.
    PlacedEntries& list =
        (entries ? *entries : IndexOf(IndexKeyOf(entry->first.holderId, entry->first.buttonId))).placed;
    std::size_t at = list.size();
    while (at != 0 && entry->first < list.begin()[at - 1]->first) --at;
    list.Insert(at, entry);
}

CQ7CodeMapList::ButtonEntries* CQ7CodeMapList::RemoveFromIndex(const Entry* entry)
{
    ButtonEntries* found = FindIndex(IndexKeyOf(entry->first.holderId, entry->first.buttonId));
    if (!found) return nullptr;
    PlacedEntries& list = found->placed;
    const auto at = std::find(list.begin(), list.end(), entry);
    if (at != list.end()) list.Erase(static_cast<std::size_t>(at - list.begin()));
    // An emptied list stays for the button's next entry: a button whose
    // code is set again is filed without a new index node.
    return found;
}

// ---- Removal ----

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::Erase(Entries::iterator it) { return EraseAt(it); }

std::size_t CQ7CodeMapList::EraseButtonEntries(const Refiling* rows, std::size_t count)
{
    std::size_t removed = 0;
    // Deleting indexes nothing: the holder looked up for the run stays.
    RunHolder run;
    for (std::size_t i = 0; i < count; ++i) {
        ButtonEntries* const list = ListOf(run, rows[i]);
        if (!list) continue;
        // Front first, as Erase of each of EntriesOf's entries in turn: the
        // last to go is the one whose store the button keeps.
        while (!list->placed.empty()) {
            EraseAt(m_entries.Find(list->placed.front()));
            ++removed;
        }
    }
    return removed;
}

CQ7CodeMapList::Entries::iterator CQ7CodeMapList::EraseAt(Entries::iterator it)
{
    // A placed entry goes without placing the held-back ones first: a code
    // it shared with one of them only is counted in use again when that one
    // is placed, before anything reads the codes in use.
    Entry* entry = &*it;
    ButtonEntries* list = RemoveFromIndex(entry);
    if (!CodeSharedWith(it)) RemoveUse(entry->first.port, entry->first.code);
    const Entries::iterator next = m_entries.Erase(it);
    if (!m_batching && list && list->placed.empty() && !list->kept) {
        // The button's last entry: its store waits for the button's next one.
        list->kept = entry;
    } else {
        FreeEntry(entry);
    }
    return next;
}

std::size_t CQ7CodeMapList::EraseIf(const std::function<bool(const CQXCodeMap&)>& picks)
{
    Settle();
    m_lastRunValid = false;
    std::size_t removed = 0;
    // The runs are made anew from the entries that stay, in one walk.
    std::vector<std::vector<Entry*>> kept;
    std::vector<Entry*> run;
    run.reserve(Entries::kRunLength);
    std::vector<Entry*> gone;
    for (Entry& entry : m_entries) {
        if (picks(entry.second)) {
            gone.push_back(&entry);
            continue;
        }
        if (run.size() >= Entries::kRunLength) {
            kept.push_back(std::move(run));
            run = {};
            run.reserve(Entries::kRunLength);
        }
        run.push_back(&entry);
    }
    if (gone.empty()) return 0;
    if (!run.empty()) kept.push_back(std::move(run));
    removed = gone.size();
    // Room for the spare entries before any leaves the runs: a failure here
    // leaves the map as it was.
    m_free.reserve(m_free.size() + removed);
    m_entries.Assign(std::move(kept), m_entries.size() - removed);
    for (Entry* entry : gone) FreeEntry(entry);
    // The index keeps its buttons (and their lists' room) for the filing
    // that usually follows.
    for (ButtonEntries& list : m_buttons) list.placed.clear();
    m_ports.clear();
    const Key* previous = nullptr;
    for (Entry& entry : m_entries) {
        // Map order: each button's list comes out in map order too.
        IndexOf(IndexKeyOf(entry.first.holderId, entry.first.buttonId)).placed.push_back(&entry);
        if (!previous || previous->port != entry.first.port || previous->code != entry.first.code)
            AddUse(entry.first.port, entry.first.code);
        previous = &entry.first;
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
            Entry*& node = m_pending[at].node;
            if (!node || &node->second != entry) continue;
            FreeEntry(node);
            node = nullptr;
            if (at + 1 == m_pending.size()) m_pending.pop_back();
            return true;
        }
    } else if (MayHavePending(key)) {
        // Held-back entries are placed (and indexed) first.
        Settle();
    }
    ButtonEntries* found = FindIndex(key);
    if (!found) return false;
    for (Entry* placed : found->placed) {
        if (&placed->second == entry) {
            EraseAt(m_entries.Find(placed));
            return true;
        }
    }
    return false;
}

// ---- Queries ----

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
            for (Entry* placed : list->placed) all.emplace_back(&placed->first, &placed->second);
        for (std::size_t at = m_runStart; at < m_pending.size(); ++at)
            if (m_pending[at].node) all.emplace_back(&m_pending[at].key, &m_pending[at].node->second);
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
    for (Entry* placed : list->placed) found.push_back(&placed->second);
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
    for (auto it = m_entries.LowerBound(LowestKey(port, code));
         it != m_entries.end() && it->first.port == port && it->first.code == code; ++it)
        found.push_back(&it->second);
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

bool CQ7CodeMapList::FirstFreeRun(std::int32_t port, std::int32_t from, std::int64_t length, std::int32_t limit,
                                  std::int32_t* first, std::int32_t* last) const
{
    Settle();
    const auto portIt = m_ports.find(port);
    if (portIt == m_ports.end()) return false;
    const auto& runs = portIt->second.runs;
    // The first free code from the code on (FirstUnusedFrom), then the free
    // codes after each run of codes in use.
    auto run = runs.upper_bound(from);
    std::int64_t candidate = from;
    if (run != runs.begin() && std::prev(run)->second >= from) candidate = std::int64_t{std::prev(run)->second} + 1;
    while (candidate <= limit) {
        // Up to the next code in use (FirstUsedAbove).
        const std::int64_t used = run == runs.end() ? std::numeric_limits<std::int32_t>::max() : run->first;
        const std::int64_t end = std::min<std::int64_t>(limit, used - 1);
        if (end - candidate + 1 >= length) {
            *first = static_cast<std::int32_t>(candidate);
            *last = static_cast<std::int32_t>(end);
            return true;
        }
        if (used - 1 >= limit) return false;
        candidate = std::int64_t{run->second} + 1;
        ++run;
    }
    return false;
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
    m_lastRunValid = false;
    m_entries.Clear();
    m_holders.clear();
    m_buttons.clear();
    m_lastIndex = nullptr;
    m_lastHolder = nullptr;
    m_free.clear();
    m_store.clear();
    m_ports.clear();
}

bool CQ7CodeMapList::CodeSharedWith(Entries::const_iterator it) const
{
    const Key& key = it->first;
    if (it != m_entries.begin()) {
        const Key& before = std::prev(it)->first;
        if (before.port == key.port && before.code == key.code) return true;
    }
    const auto after = std::next(it);
    return after != m_entries.end() && after->first.port == key.port && after->first.code == key.code;
}

// ---- Codes in use ----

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
            if (first == code && code < last) {
                // The run's first code: its node is moved to the next one,
                // so that codes going out of use from the bottom of a run
                // (an undone power assign) allocate nothing.
                auto node = codes.runs.extract(run++);
                node.key() = code + 1;
                codes.runs.insert(run, std::move(node));
            } else {
                // The upper part is made first: should that fail, the run
                // is still whole.
                if (code < last) codes.runs.emplace_hint(std::next(run), code + 1, last);
                if (first < code) run->second = code - 1;
                else codes.runs.erase(run);
            }
        }
    }
    if (codes.runs.empty()) m_ports.erase(portIt);
}
