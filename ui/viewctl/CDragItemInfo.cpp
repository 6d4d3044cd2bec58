/*
 * Turns a target list into one flat block of bytes and back. Pack sizes the block from the count
 * and writes the header and records through PutInt; Unpack checks count and size before it reads
 * any record through GetInt. Both walk the records with the same offsets, so a layout change must
 * be made in both.
 */
#include "ui/viewctl/CDragItemInfo.h"

#include <new>
#include <vector>

namespace {

void PutInt(std::uint8_t* at, std::int32_t value)
{
    // Shifting an unsigned value byte by byte fixes the order on any machine: 0x01020304 is stored
    // as 04 03 02 01.
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    at[2] = static_cast<std::uint8_t>(v >> 16);
    at[3] = static_cast<std::uint8_t>(v >> 24);
}

std::int32_t GetInt(const std::uint8_t* at)
{
    const std::uint32_t v = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                            (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
    return static_cast<std::int32_t>(v);
}

}  // namespace

std::unique_ptr<std::uint8_t[]> CDragItemInfo::Pack(std::size_t* length) const
{
    const std::size_t count = targets.size();
    if (count > static_cast<std::size_t>(kMaxTargets)) return nullptr;
    // Two targets give 8 + 36 x 2 = 80 bytes.
    const std::size_t bytes = kHeaderBytes + kRecordBytes * count;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[bytes]());
    if (!block) return nullptr;
    PutInt(block.get(), static_cast<std::int32_t>(count));
    PutInt(block.get() + 4, kind);
    std::uint8_t* at = block.get() + kHeaderBytes;
    for (const CTargID& target : targets) {
        std::int32_t fields[8];
        target.GetFields(fields);
        PutInt(at, 0);  // reserved
        for (int i = 0; i < 8; ++i) PutInt(at + 4 + 4 * i, fields[i]);
        at += kRecordBytes;
    }
    if (length) *length = bytes;
    return block;
}

std::int32_t CDragItemInfo::Unpack(const void* block, std::size_t size)
{
    if (!block || size < kHeaderBytes) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    const std::int32_t count = GetInt(bytes);
    // Checked before the count is converted to an unsigned size, where a negative one would become
    // huge.
    if (count < 0 || count > kMaxTargets) return 0;
    if (size != kHeaderBytes + kRecordBytes * static_cast<std::size_t>(count)) return 0;
    // Read everything first, so that a failure leaves the list as it was.
    std::list<CTargID> read;
    try {
        const std::uint8_t* at = bytes + kHeaderBytes;
        for (std::int32_t i = 0; i < count; ++i, at += kRecordBytes) {
            std::int32_t fields[8];
            for (int f = 0; f < 8; ++f) fields[f] = GetInt(at + 4 + 4 * f);
            CTargID target;
            target.SetFields(fields);
            read.push_back(target);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    kind = GetInt(bytes + 4);
    // Splicing relinks the nodes without allocating, so nothing can fail once the kind has been
    // replaced.
    targets.splice(targets.end(), read);
    return 1;
}
