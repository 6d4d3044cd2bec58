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
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Hashing and comparison of names with ASCII letter case aside, eight
// bytes at a time.
namespace NoCase {
// ASCII capitals made small (other bytes stay).
inline std::uint64_t LowerWord(std::uint64_t word)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t seven = word & ~kHigh;
    // High bit of each byte: at least 'A', then above 'Z'.
    const std::uint64_t fromA = seven + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = seven + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capital = (fromA ^ pastZ) & ~word & kHigh;
    return word | (capital >> 2);
}
inline std::uint64_t Load8(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}
// The last bytes of a text of fewer than 8 (count 1 to 7), zero-filled.
inline std::uint64_t LoadShort(const char* at, std::size_t count)
{
    std::uint64_t word = 0;
    if (count >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, at, 4);
        std::memcpy(&tail, at + count - 4, 4);
        return head | (static_cast<std::uint64_t>(tail) << ((count - 4) * 8));
    }
    word = static_cast<unsigned char>(at[0]);
    if (count > 1) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[1])) << 8;
    if (count > 2) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[2])) << 16;
    return word;
}
inline std::uint64_t Mix(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}
}  // namespace NoCase

struct SNoCaseHash {
    std::size_t operator()(std::string_view text) const noexcept
    {
        using namespace NoCase;
        const std::size_t n = text.size();
        const char* p = text.data();
        std::uint64_t hash = n * 0xFF51AFD7ED558CCDull;
        if (n < 8) {
            if (n) hash = Mix(hash, LowerWord(LoadShort(p, n)));
        } else {
            for (std::size_t at = 0; at + 8 <= n; at += 8) hash = Mix(hash, LowerWord(Load8(p + at)));
            // The last eight bytes, overlapping what went before.
            if (n % 8) hash = Mix(hash, LowerWord(Load8(p + n - 8)));
        }
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }
};
struct SNoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        using namespace NoCase;
        const std::size_t n = a.size();
        if (n != b.size()) return false;
        if (n < 8) return n == 0 || LowerWord(LoadShort(a.data(), n)) == LowerWord(LoadShort(b.data(), n));
        for (std::size_t at = 0; at + 8 <= n; at += 8)
            if (LowerWord(Load8(a.data() + at)) != LowerWord(Load8(b.data() + at))) return false;
        return LowerWord(Load8(a.data() + n - 8)) == LowerWord(Load8(b.data() + n - 8));
    }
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
        std::uint32_t hash = 0;
        bool used = false;
    };
    SSlot& Slot(std::string_view name) { return Slot(name, SNoCaseHash()(name)); }
    // The same with the name's hash (SNoCaseHash) already made.
    SSlot& Slot(std::string_view name, std::size_t full)
    {
        const std::size_t mask = m_slots.size() - 1;
        const auto hash = static_cast<std::uint32_t>(full);
        for (std::size_t at = full & mask;; at = (at + 1) & mask) {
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
// outlive the index. Entries are found by the hash of their last path
// component, so a path made of pieces is looked up without joining them.
class CTransferTreeIndex {
public:
    explicit CTransferTreeIndex(CTransferFileList& tree);
    CTransferFileEntry* Find(std::string_view path) const;
    // The entry at a + b + c, where c holds the last component and leafHash
    // is SNoCaseHash of it.
    CTransferFileEntry* Find(std::string_view a, std::string_view b, std::string_view c, std::size_t leafHash) const;

private:
    struct SSlot {
        CTransferFileEntry* entry = nullptr;
        std::uint32_t hash = 0;
    };
    void Add(CTransferFileList& list);
    std::vector<SSlot> m_slots;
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
