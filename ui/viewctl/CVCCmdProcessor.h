// The hint queue of one command execution: hint codes in the order of their
// first arrival (each held once), and per code the items added for it in
// arrival order. The view controller fills one while it post-processes a
// command and delivers it when the command is done.
#pragma once

#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class CQ8Command;

class CVCCmdProcessor {
public:
    // Option bits. The view controller sets 1, 2 and 4 on every processor
    // and 16 while ApplyToAll is on; bit 1 says that the next selection made
    // during post-processing replaces the selection.
    static constexpr std::uint32_t kOptionReplaceSelection = 1;
    static constexpr std::uint32_t kOption2 = 2;
    static constexpr std::uint32_t kOption4 = 4;
    static constexpr std::uint32_t kOption8 = 8;
    static constexpr std::uint32_t kOptionApplyToAll = 16;

    enum ItemKind : std::int32_t { kTarget = 1, kTargetListMember = 2, kObject = 3 };

    struct Item {
        std::int32_t kind = 0;
        const CQ8Command* command = nullptr;  // kind 3; borrowed
        std::int32_t filterIndex = 0;         // kind 3
        CTargID target;                       // kinds 1 and 2
        std::int32_t first = 0;
        std::int32_t second = 0;
    };
    using ItemVector = std::vector<Item>;

    explicit CVCCmdProcessor(std::uint32_t options) : m_options(options) {}

    bool AddTargetHint(std::int32_t hint, const CTargID& target, std::int32_t first, std::int32_t second,
                       bool replace);
    // One member item per target, in list order; false for a null or empty list.
    bool AddTargetListHint(std::int32_t hint, const std::vector<CTargID>* targets, std::int32_t first,
                           std::int32_t second, bool replace);
    bool AddObjectHint(std::int32_t hint, const CQ8Command* command, std::int32_t filterIndex,
                       std::int32_t first, std::int32_t second, bool replace);

    // Bits 1, 2, 4, 8, 16 are set or cleared; bit value 0 with on clears
    // every bit (with off it changes nothing); other values are refused.
    bool SetOption(std::uint32_t bit, bool on);
    bool IsOptionSet(std::uint32_t bit) const { return (m_options & bit) != 0; }
    std::uint32_t Options() const { return m_options; }

    // Removes and returns the oldest queued code; 0 when the queue is empty.
    std::int32_t PopHint();
    // The code's items, or null.
    const ItemVector* FindItems(std::int32_t hint) const;
    void Clear();

    // The queued codes, oldest first (for tests and traces).
    const std::deque<std::int32_t>& Queue() const { return m_queue; }

private:
    bool Add(std::int32_t hint, Item item, bool replace);

    std::deque<std::int32_t> m_queue;
    std::map<std::int32_t, ItemVector> m_items;
    std::uint32_t m_options;
};
