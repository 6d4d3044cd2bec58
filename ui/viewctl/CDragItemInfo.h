// A list of target addresses with one kind word, carried between the lists
// and trees of the running program through the clipboard or a drag as a
// packed block: the count and the kind, then one 36-byte record per target
// (a reserved word, then the eight fields of CTargID), all 32-bit
// little-endian.
#pragma once

#include "ui/viewctl/CTargID.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

class CDragItemInfo {
public:
    static constexpr std::size_t kHeaderBytes = 8;
    static constexpr std::size_t kRecordBytes = 36;
    // The most records a block may carry; a larger count is refused as
    // damaged.
    static constexpr std::int32_t kMaxTargets = 65536;

    // Kinds the writers use.
    static constexpr std::int32_t kKindListRows = 0;
    static constexpr std::int32_t kKindProjectTree = 1;
    static constexpr std::int32_t kKindFunctionMapTree = 2;

    CDragItemInfo() = default;
    virtual ~CDragItemInfo() = default;

    // The packed block of the list; null when it cannot be allocated (or the
    // list is longer than a block may carry). The length is stored only on
    // success.
    std::unique_ptr<std::uint8_t[]> Pack(std::size_t* length) const;
    // Reads a block of size bytes and appends its targets; the block's kind
    // replaces the kind. 1 on success. A block whose size is not exactly 8 +
    // 36 x count, or whose count is negative or above kMaxTargets, is
    // refused with 0 and changes nothing; so is a failure to store the
    // targets.
    std::int32_t Unpack(const void* block, std::size_t size);

    std::list<CTargID> targets;
    std::int32_t kind = 0;
};
