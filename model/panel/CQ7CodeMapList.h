// One of a panel's code maps: its entries sorted by port, then code, then
// holder id, then button id; an entry equal in all four goes after the ones
// already there. Besides the sorted entries the map keeps an index by holder
// and button and, per port, the runs of codes in use, so that filing,
// removing and the free-code search stay logarithmic however many codes a
// project uses.
#pragma once

#include "model/resources/CQXCodeMap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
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
            return std::tie(port, code, holderId, buttonId, sequence) <
                   std::tie(other.port, other.code, other.holderId, other.buttonId, other.sequence);
        }
    };
    // The entries live in the map's nodes: their addresses stay while filed.
    using Entries = std::map<Key, CQXCodeMap>;

    CQ7CodeMapList() = default;
    CQ7CodeMapList(const CQ7CodeMapList&) = delete;
    CQ7CodeMapList& operator=(const CQ7CodeMapList&) = delete;

    // Files the entry in map order and returns it; std::bad_alloc leaves the
    // map as it was.
    CQXCodeMap* Insert(std::unique_ptr<CQXCodeMap> entry);
    // Deletes the entry (same pointer); false when the map does not hold it.
    bool Erase(const CQXCodeMap* entry);
    Entries::iterator Erase(Entries::iterator it);

    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    const Entries& All() const { return m_entries; }
    Entries& All() { return m_entries; }

    // The entries of a holder and button in map order.
    std::vector<CQXCodeMap*> EntriesOf(std::int32_t holderId, std::int32_t buttonId) const;
    // The entries of a holder (any button) in map order; walks the map.
    std::vector<CQXCodeMap*> EntriesOfHolder(std::int32_t holderId) const;
    // The entries with that port and code in map order.
    std::vector<CQXCodeMap*> EntriesAt(std::int32_t port, std::int32_t code) const;

    // True when an entry stands on the port.
    bool HasPort(std::int32_t port) const { return m_ports.count(port) != 0; }
    // The first code from the candidate on that is not in use on the port.
    std::int32_t FirstUnusedFrom(std::int32_t port, std::int32_t candidate) const;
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
    using ButtonEntries = std::vector<Entries::iterator>;
    static std::uint64_t IndexKeyOf(std::int32_t holderId, std::int32_t buttonId)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(holderId)) << 32) |
               static_cast<std::uint32_t>(buttonId);
    }

    // Whether another entry than it stands on its port and code (its
    // neighbours in map order tell).
    bool CodeSharedWith(Entries::iterator it) const;
    void AddUse(std::int32_t port, std::int32_t code);
    void RemoveUse(std::int32_t port, std::int32_t code);
    void AddToIndex(Entries::iterator it);
    void RemoveFromIndex(Entries::iterator it);

    Entries m_entries;
    std::unordered_map<std::uint64_t, ButtonEntries> m_index;
    std::map<std::int32_t, PortCodes> m_ports;
    std::uint64_t m_sequence = 0;
};
