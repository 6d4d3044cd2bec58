// One of a panel's code maps: its entries sorted by port, then code, then
// holder id, then button id; an entry equal in all four goes after the ones
// already there. Besides the sorted entries the map keeps an index by holder
// and button and, per port, the runs of codes in use, so that filing,
// removing and the free-code search stay logarithmic however many codes a
// project uses.
#pragma once

#include "model/resources/CQXCodeMap.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

class CQ7CodeMapList {
public:
    // Map order: port, code, holder id, button id, then filing order.
    struct Key {
        std::int32_t port = 0;
        std::int32_t code = 0;
        std::int32_t holderId = 0;
        std::int32_t buttonId = 0;
        std::uint64_t sequence = 0;
        bool operator<(const Key& other) const
        {
            if (port != other.port) return port < other.port;
            if (code != other.code) return code < other.code;
            if (holderId != other.holderId) return holderId < other.holderId;
            if (buttonId != other.buttonId) return buttonId < other.buttonId;
            return sequence < other.sequence;
        }
    };
    // An entry and its place in map order. The entries live in the map's
    // store: their addresses stay while filed.
    struct Entry {
        Key first;
        CQXCodeMap second;
    };
    // The entries in map order, held as sorted runs of at most kRunLength
    // entries: an entry above all others is appended to the last run, one
    // elsewhere goes into its run (found by halving), which splits in two
    // when full. Iterators stay good until the next change but through the
    // Erase that returns the next one.
    class Entries {
    public:
        static constexpr std::size_t kRunLength = 256;
        template <bool Const>
        class Iterator {
        public:
            using iterator_category = std::bidirectional_iterator_tag;
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            using pointer = std::conditional_t<Const, const Entry*, Entry*>;
            using reference = std::conditional_t<Const, const Entry&, Entry&>;
            Iterator() = default;
            Iterator(const Entries* owner, std::size_t run, std::size_t at) : m_owner(owner), m_run(run), m_at(at) {}
            operator Iterator<true>() const
                requires(!Const)
            {
                return {m_owner, m_run, m_at};
            }
            reference operator*() const { return *m_owner->m_runs[m_run][m_at]; }
            pointer operator->() const { return m_owner->m_runs[m_run][m_at]; }
            Iterator& operator++()
            {
                if (++m_at == m_owner->m_runs[m_run].size()) {
                    ++m_run;
                    m_at = 0;
                }
                return *this;
            }
            Iterator operator++(int)
            {
                Iterator was = *this;
                ++*this;
                return was;
            }
            Iterator& operator--()
            {
                if (m_at == 0) {
                    --m_run;
                    m_at = m_owner->m_runs[m_run].size();
                }
                --m_at;
                return *this;
            }
            Iterator operator--(int)
            {
                Iterator was = *this;
                --*this;
                return was;
            }
            bool operator==(const Iterator& other) const { return m_run == other.m_run && m_at == other.m_at; }
            std::size_t Run() const { return m_run; }
            std::size_t At() const { return m_at; }

        private:
            const Entries* m_owner = nullptr;
            std::size_t m_run = 0;
            std::size_t m_at = 0;
        };
        using iterator = Iterator<false>;
        using const_iterator = Iterator<true>;
        using reverse_iterator = std::reverse_iterator<iterator>;
        using const_reverse_iterator = std::reverse_iterator<const_iterator>;

        iterator begin() { return {this, 0, 0}; }
        iterator end() { return {this, m_runs.size(), 0}; }
        const_iterator begin() const { return {this, 0, 0}; }
        const_iterator end() const { return {this, m_runs.size(), 0}; }
        reverse_iterator rbegin() { return reverse_iterator(end()); }
        reverse_iterator rend() { return reverse_iterator(begin()); }
        const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
        const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
        bool empty() const { return m_size == 0; }
        std::size_t size() const { return m_size; }

    private:
        friend class CQ7CodeMapList;
        // The first entry not below the key.
        iterator LowerBound(const Key& key) const;
        // The entry's place (end() when it is not filed).
        iterator Find(const Entry* entry) const;
        // Files the entry in key order; std::bad_alloc leaves the entries as
        // they were.
        iterator Insert(Entry* entry)
        {
            // Above every entry, with room in the last run: the usual filing
            // of codes given out in ascending order.
            if (!m_runs.empty() && m_runs.back().size() < kRunLength && m_lastKeys.back() < entry->first) {
                m_runs.back().push_back(entry);
                m_lastKeys.back() = entry->first;
                ++m_size;
                return {this, m_runs.size() - 1, m_runs.back().size() - 1};
            }
            return InsertElsewhere(entry);
        }
        // Insert for the entries the last run cannot take.
        iterator InsertElsewhere(Entry* entry);
        // Takes the entry out; the next one.
        iterator Erase(iterator it);
        // Takes every entry out (their store stays).
        void Clear()
        {
            m_runs.clear();
            m_lastKeys.clear();
            m_size = 0;
        }
        // Takes the runs made elsewhere (sorted, none empty, each below the
        // next) of that many entries.
        void Assign(std::vector<std::vector<Entry*>> runs, std::size_t size);
        // Each run is sorted, not empty, and below the next one.
        std::vector<std::vector<Entry*>> m_runs;
        // Each run's last key, side by side: the run of a key is found
        // without reading the entries.
        std::vector<Key> m_lastKeys;
        std::size_t m_size = 0;
        // The run an entry was last found in: the next one looked for most
        // likely stands there too (a button's entries, an undo's).
        mutable std::size_t m_lastRun = 0;
    };

    CQ7CodeMapList() = default;
    CQ7CodeMapList(const CQ7CodeMapList&) = delete;
    CQ7CodeMapList& operator=(const CQ7CodeMapList&) = delete;

    // Files the entry in map order and returns it; std::bad_alloc leaves the
    // map as it was.
    CQXCodeMap* Insert(std::unique_ptr<CQXCodeMap> entry);
    // Between these, the entries filed are held back and placed in map order
    // in one pass when anything reads the map (or at the end): a rebuild
    // that files every button's codes anew walks the map once instead of
    // once per entry. What every reader sees is the same as without.
    void BeginBatch();
    void EndBatch();
    // Files the code entry (no event) as the only one of its holder and
    // button: the same as deleting every entry of the button and inserting
    // it, but the store of the button's last entry (or one a deletion left)
    // holds it, and an entry above all others is appended, so that codes
    // given out in ascending order are filed in constant time. Outside a
    // batch only (CanRefile); std::bad_alloc leaves the button without
    // entries.
    bool CanRefile() const { return !m_batching && m_pending.empty(); }
    CQXCodeMap* Refile(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                       const std::string& holderName, const std::string& buttonName, VARIANT_BOOL auxiliary);
    // One button's code entry to file anew (Refile, with no auxiliary
    // flag); the names are not copied before the filing.
    struct Refiling {
        std::int32_t port = 0;
        std::int32_t code = 0;
        std::int32_t holderId = 0;
        std::int32_t buttonId = 0;
        const std::string* holderName = nullptr;
        const std::string* buttonName = nullptr;
    };
    // Refile for each row in turn, the rows of one holder found by button
    // id in the holder's index, looked up once. A row
    // without memory for its entry leaves its button without entries and
    // the rows after it are filed still; the number of such rows.
    std::size_t RefileRows(const Refiling* rows, std::size_t count);
    // Deletes every entry of each row's holder and button, in map order, as
    // Erase would one by one (the rows' codes and names are not read), the
    // rows of one holder found by button id; outside a batch only
    // (CanRefile). The number deleted.
    std::size_t EraseButtonEntries(const Refiling* rows, std::size_t count);
    // Deletes the entry (same pointer); false when the map does not hold it.
    bool Erase(const CQXCodeMap* entry);
    Entries::iterator Erase(Entries::iterator it);
    // Deletes every entry the test picks in one walk and files the index and
    // the codes in use again from what stays; the number deleted.
    std::size_t EraseIf(const std::function<bool(const CQXCodeMap&)>& picks);
    // Deletes every entry of a page, popup page or button (holder id above
    // 0). Within a batch the map then knows that such a button has entries
    // only when filed since, and answers the others without a look-up.
    std::size_t EraseObjectEntries();

    bool Empty() const
    {
        Settle();
        return m_entries.empty();
    }
    std::size_t Size() const
    {
        Settle();
        return m_entries.size();
    }
    const Entries& All() const
    {
        Settle();
        return m_entries;
    }
    Entries& All()
    {
        Settle();
        return m_entries;
    }

    // The entries of a holder and button in map order.
    std::vector<CQXCodeMap*> EntriesOf(std::int32_t holderId, std::int32_t buttonId) const;
    // The entries of a holder (any button) in map order; walks the map.
    std::vector<CQXCodeMap*> EntriesOfHolder(std::int32_t holderId) const;
    // The entries with that port and code in map order.
    std::vector<CQXCodeMap*> EntriesAt(std::int32_t port, std::int32_t code) const;

    // True when an entry stands on the port.
    bool HasPort(std::int32_t port) const
    {
        Settle();
        return m_ports.count(port) != 0;
    }
    // The first code from the candidate on that is not in use on the port.
    std::int32_t FirstUnusedFrom(std::int32_t port, std::int32_t candidate) const;
    // The first code above the given one that is in use on the port; the
    // highest int when none.
    std::int32_t FirstUsedAbove(std::int32_t port, std::int32_t code) const;
    // The first run of at least length free codes on the port from the
    // code on, as searches for a free code and the next one in use would
    // find the runs one after the other: its first code and its last one
    // (at most the limit). False when the port has no code in use, or when
    // the free codes reach past the limit first.
    bool FirstFreeRun(std::int32_t port, std::int32_t from, std::int64_t length, std::int32_t limit,
                      std::int32_t* first, std::int32_t* last) const;
    // The highest port of an entry below the limit, 0 when none.
    std::int32_t HighestPortBelow(std::int32_t limit) const;
    // The highest code of the entries whose port is below the limit; with
    // nextCode, an entry whose next-code flag is -1 counts as its code + 1.
    // 0 when none.
    std::int32_t HighestCodeBelowPort(std::int32_t limit, bool nextCode) const;

    void Clear();

private:
    struct PortCodes {
        // Runs of consecutive codes in use: first code -> last code.
        std::map<std::int32_t, std::int32_t> runs;
    };
    // The entries of one holder's button in map order, by holder and button
    // (a button whose entries were all removed keeps an empty list).
    // A button's entries in map order. Most buttons have one: it is held in
    // the list itself, beside the store the button kept, so that filing it
    // reads and writes no other memory; two or more stand in the vector
    // (which keeps its room when they go).
    class PlacedEntries {
    public:
        bool empty() const { return size() == 0; }
        std::size_t size() const { return m_more.empty() ? (m_one ? 1 : 0) : m_more.size(); }
        Entry* const* begin() const { return m_more.empty() ? &m_one : m_more.data(); }
        Entry* const* end() const { return begin() + size(); }
        Entry* front() const { return *begin(); }
        // Files the entry at that place (at most size()); std::bad_alloc
        // leaves the list as it was.
        void Insert(std::size_t at, Entry* entry)
        {
            if (empty()) {
                m_one = entry;
                return;
            }
            if (m_more.empty()) {
                m_more.reserve(2);
                m_more.push_back(m_one);
            }
            m_more.insert(m_more.begin() + static_cast<std::ptrdiff_t>(at), entry);
            m_one = nullptr;
        }
        void push_back(Entry* entry) { Insert(size(), entry); }
        // Files the entry as the only one of a list without any.
        void SetOnly(Entry* entry) { m_one = entry; }
        // Takes out the entry at that place (below size()).
        void Erase(std::size_t at)
        {
            if (m_more.empty()) {
                m_one = nullptr;
                return;
            }
            m_more.erase(m_more.begin() + static_cast<std::ptrdiff_t>(at));
            if (m_more.size() == 1) {
                m_one = m_more.front();
                m_more.clear();
            }
        }
        void clear()
        {
            m_one = nullptr;
            m_more.clear();
        }

    private:
        // The only entry (null when none or more than one).
        Entry* m_one = nullptr;
        std::vector<Entry*> m_more;
    };
    struct ButtonEntries {
        // Outside a batch, the store of the button's last entry to go: the
        // button's next filing takes it (its names most likely the same).
        Entry* kept = nullptr;
        PlacedEntries placed;
    };
    // The buttons of one holder: those with an id below kDenseIds by their
    // id, the others by hash (a null pointer names no button).
    static constexpr std::int32_t kDenseIds = 2048;
    struct HolderIndex {
        std::vector<ButtonEntries*> byId;
        std::unordered_map<std::int32_t, ButtonEntries*> others;
    };
    static std::uint64_t IndexKeyOf(std::int32_t holderId, std::int32_t buttonId)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(holderId)) << 32) |
               static_cast<std::uint32_t>(buttonId);
    }

    // A button's index list (made when absent): the last one asked for is
    // kept at hand, since filing asks for one button several times in a
    // row. The index never drops a button's list, but Clear, so the pointer
    // stays good until then.
    ButtonEntries* FindIndex(std::uint64_t key) const;
    // The holder's buttons (the last holder asked for kept at hand); null
    // when none was indexed.
    HolderIndex* FindHolder(std::int32_t holderId) const;
    // The list of a holder's button; null when none.
    static ButtonEntries* ListIn(const HolderIndex& holder, std::int32_t buttonId)
    {
        if (buttonId >= 0 && buttonId < kDenseIds)
            return static_cast<std::size_t>(buttonId) < holder.byId.size() ? holder.byId[buttonId] : nullptr;
        const auto it = holder.others.find(buttonId);
        return it != holder.others.end() ? it->second : nullptr;
    }
    // The holder of a run of rows, looked up once for the run (it stays
    // where it is; its lists are read anew for each row). Forget() when a
    // filing may have indexed the holder.
    struct RunHolder {
        std::int32_t id = 0;
        const HolderIndex* holder = nullptr;
        bool found = false;
        void Forget() { found = false; }
    };
    // The list of the row's button through the run's holder; null when none.
    ButtonEntries* ListOf(RunHolder& run, const Refiling& row) const
    {
        if (!run.found || row.holderId != run.id) {
            run.id = row.holderId;
            run.holder = FindHolder(run.id);
            run.found = true;
        }
        return run.holder ? ListIn(*run.holder, row.buttonId) : nullptr;
    }
    // RefileRows for the leading rows (kAppendedBlock at most) whose
    // entries are appended to the last run: each row's button indexed
    // without entries and with the store it kept, the rows in map order
    // above every entry, as many as the last run has room for (full set
    // when it has none). The number of rows taken; those without memory
    // for their entry are counted in failed.
    static constexpr std::size_t kAppendedBlock = 64;
    std::size_t RefileAppended(const Refiling* rows, std::size_t count, std::size_t* failed, bool* full);
    // RefileRows one row after the other.
    std::size_t RefileRowsInTurn(const Refiling* rows, std::size_t count);
    // Refile with the button's index list found (null: none yet).
    CQXCodeMap* RefileIn(ButtonEntries* list, std::int32_t port, std::int32_t code, std::int32_t holderId,
                         std::int32_t buttonId, const std::string& holderName, const std::string& buttonName,
                         VARIANT_BOOL auxiliary);
    ButtonEntries& IndexOf(std::uint64_t key);
    // Whether another entry than it stands on its port and code (its
    // neighbours in map order tell).
    bool CodeSharedWith(Entries::const_iterator it) const;
    // Counts the code in use; a code in use already stays as it is.
    void AddUse(std::int32_t port, std::int32_t code)
    {
        if (m_lastRunValid && m_lastPortNumber == port) {
            // Within the run grown last: in use already.
            if (m_lastRun->first <= code && code <= m_lastRun->second) return;
            // Just above it, and no run starts just above the code (the
            // last run, which codes handed out in ascending order grow,
            // has none after it).
            if (code > std::numeric_limits<std::int32_t>::min() && code < std::numeric_limits<std::int32_t>::max() &&
                m_lastRun->second == code - 1 && (m_lastRunIsLast || std::next(m_lastRun)->first != code + 1)) {
                m_lastRun->second = code;
                return;
            }
        }
        AddUseLookedUp(port, code);
    }
    // AddUse with the runs looked up.
    void AddUseLookedUp(std::int32_t port, std::int32_t code);
    void RememberRun(std::int32_t port, PortCodes& codes, std::map<std::int32_t, std::int32_t>::iterator run)
    {
        m_lastPortNumber = port;
        m_lastRun = run;
        m_lastRunIsLast = std::next(run) == codes.runs.end();
        m_lastRunValid = true;
    }
    void RemoveUse(std::int32_t port, std::int32_t code);
    // Files the entry in its button's list (looked up when not given).
    void AddToIndex(Entry* entry, ButtonEntries* list = nullptr);
    // Within a batch, one bit per hash of holder and button for every entry
    // filed: a clear bit says the button has no held-back entry (and, once
    // the object entries are gone, no entry at all).
    static std::size_t FiledBitOf(std::uint64_t key)
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kFiledBitsLog2));
    }
    bool MayBeFiledInBatch(std::uint64_t key) const
    {
        const std::size_t bit = FiledBitOf(key);
        return (m_filedInBatch[bit / 64] >> (bit % 64)) & 1u;
    }
    // Whether the button may have held-back entries, which a reader of its
    // entries needs placed first.
    bool MayHavePending(std::uint64_t key) const { return !m_pending.empty() && MayBeFiledInBatch(key); }
    // Whether all held-back entries of the button stand at the end of the
    // held-back ones, filed one after the other (a page read files each
    // button and at once files it again under its name): they are then
    // read and deleted there, without the batch being placed.
    bool InCleanRun(std::uint64_t key) const { return m_runClean && m_runKey == key && !m_pending.empty(); }
    // Asks for an entry's memory ahead of its use.
    static void PrefetchEntry(const Entry* entry)
    {
        const char* at = reinterpret_cast<const char*>(entry);
        for (std::size_t offset = 0; offset < sizeof(Entry); offset += 64) __builtin_prefetch(at + offset, 1);
    }
    // Places the held-back entries (see BeginBatch).
    void Settle() const
    {
        if (!m_pending.empty()) const_cast<CQ7CodeMapList*>(this)->PlacePending();
    }
    void PlacePending();
    // Files a made entry: the map, the index, the codes in use; on
    // std::bad_alloc the entry's store is given back and the map is as it
    // was.
    Entry* Place(Entry* entry, ButtonEntries* list = nullptr);
    // The button's list it left (null when it was not indexed).
    ButtonEntries* RemoveFromIndex(const Entry* entry);
    // Store for the button's next entry: the one it kept, else a free one,
    // else a new one (std::bad_alloc when none can be made).
    Entry* TakeEntry(ButtonEntries* list);
    // Gives an entry's store back for the entries filed next.
    void FreeEntry(Entry* entry) noexcept;
    // Deletes a placed entry: the index, the codes in use, the store (kept
    // for its button when it was the button's last one); the next one.
    Entries::iterator EraseAt(Entries::iterator it);

    // The port and run of codes in use that AddUse grew last (while
    // m_lastRunValid): a code just above it joins it without a look-up.
    // Every other change of the runs forgets it.
    std::int32_t m_lastPortNumber = 0;
    std::map<std::int32_t, std::int32_t>::iterator m_lastRun;
    bool m_lastRunIsLast = false;  // no run after it on its port
    bool m_lastRunValid = false;
    Entries m_entries;
    // The entries' store (addresses stay); those not in use wait in m_free.
    std::deque<Entry> m_store;
    std::vector<Entry*> m_free;
    // Every indexed button's list (their addresses stay), found through the
    // holders' indexes.
    std::deque<ButtonEntries> m_buttons;
    std::unordered_map<std::int32_t, HolderIndex> m_holders;
    mutable std::uint64_t m_lastIndexKey = 0;
    mutable ButtonEntries* m_lastIndex = nullptr;
    mutable std::int32_t m_lastHolderId = 0;
    mutable HolderIndex* m_lastHolder = nullptr;
    std::map<std::int32_t, PortCodes> m_ports;
    std::uint64_t m_sequence = 0;
    bool m_batching = false;
    static constexpr unsigned kFiledBitsLog2 = 18;
    std::vector<std::uint64_t> m_filedInBatch;
    // Within a batch: no entry with a holder id above 0 stands in the map
    // but those filed in the batch.
    bool m_objectsGone = false;
    // Held-back entries (already made, so their addresses stay; a null one
    // is one deleted before it was placed); the filed marks above note their
    // buttons.
    struct Pending {
        Key key;
        Entry* node = nullptr;
        // The button's index list, looked up when the batch is placed.
        ButtonEntries* list = nullptr;
    };
    std::vector<Pending> m_pending;
    // The button filed last in the batch and where its run of held-back
    // entries begins; clean when it had none held back before the run.
    std::uint64_t m_runKey = 0;
    std::size_t m_runStart = 0;
    bool m_runClean = false;
};
