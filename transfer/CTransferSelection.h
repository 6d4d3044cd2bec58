// The choice of what a smart send moves: each file of the local manifest is
// sent unless the panel's manifest names it (first entry of that name,
// letter case aside) with the same size and times and the panel lists it at
// its remote path with that size. Panel manifest entries matched by an
// unchanged file are dropped; the panel's own manifest and every remaining
// panel manifest entry that the panel lists become removals. Entries the
// panel no longer lists are neither removed nor counted.
//
// Names are matched through hash indexes built once, keyed by the entries'
// own names without copies, so a selection over thousands of files costs
// about one look-up per file.
#pragma once

#include "transfer/CTransferFileEntry.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Hashing and comparison of names with ASCII letter case aside.
struct SNoCaseHash {
    std::size_t operator()(std::string_view text) const noexcept;
};
struct SNoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// Names (views into texts that outlive the index) to values, letter case
// aside, in one open-addressed table: the first value added for a name stays.
template <class Value>
class CNoCaseIndex {
public:
    explicit CNoCaseIndex(std::size_t count)
    {
        std::size_t size = 16;
        while (size < count + count / 2) size *= 2;
        m_slots.resize(size);
    }
    // The slot of the name: its value, or a free slot to Add into.
    struct SSlot {
        std::string_view name;
        Value value{};
        bool used = false;
        std::size_t hash = 0;
    };
    SSlot& Slot(std::string_view name)
    {
        const std::size_t mask = m_slots.size() - 1;
        const std::size_t hash = SNoCaseHash()(name);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            SSlot& slot = m_slots[at];
            if (!slot.used) {
                slot.hash = hash;  // kept for the Add that may follow
                return slot;
            }
            if (slot.hash == hash && SNoCaseEqual()(slot.name, name)) return slot;
        }
    }
    const SSlot* Find(std::string_view name) const
    {
        const SSlot& slot = const_cast<CNoCaseIndex*>(this)->Slot(name);
        return slot.used ? &slot : nullptr;
    }
    // False when the name was there already (its value stays).
    bool Add(std::string_view name, Value value)
    {
        SSlot& slot = Slot(name);
        if (slot.used) return false;
        slot.name = name;
        slot.value = value;
        slot.used = true;
        return true;
    }

private:
    std::vector<SSlot> m_slots;
};

// The entries of a listed tree by path, letter case aside; the first one
// depth first in listing order where two share a path. The tree must
// outlive the index.
class CTransferTreeIndex {
public:
    explicit CTransferTreeIndex(CTransferFileList& tree);
    CTransferFileEntry* Find(std::string_view path) const;

private:
    void Add(CTransferFileList& list);
    CNoCaseIndex<CTransferFileEntry*> m_entries;
};

struct STransferSelection {
    std::vector<CTransferFileEntry*> sends;
    std::vector<CTransferFileEntry*> removals;
};

class CTransferSelection {
public:
    // remote loses the entries of unchanged files. root: the remote root
    // ("ORVPanel/") under which names are placed on the panel.
    static void SelectSmartChanges(CTransferFileList& local, CTransferFileList& remote, CTransferFileList& tree,
                                   const std::string& root, STransferSelection& out);
};
