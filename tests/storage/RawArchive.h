// An independent reader of the archive container's file layout, written from
// the layout rules alone (it shares no code with the container), so that
// tests can check what the container writes byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace RawArchiveLayout {

constexpr std::size_t kHeader = 12;
// A block is a 14-byte header followed by 512 payload bytes. The header holds the block's number
// at offset 0, the previous link at 4, the next link at 8 and a 16-bit length at 12.
constexpr std::size_t kBlock = 526;
constexpr std::size_t kPayload = 512;

// A file that cannot be opened gives an empty vector, which Check then reports as "length".
inline std::vector<std::uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Little-endian. The top byte is widened to unsigned before its shift, because a value of 0x80
    // or more shifted by 24 as a promoted int would reach the sign bit. An offset past the end
    // throws std::out_of_range through at().
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
inline std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v)
{
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
// Block 0 starts right after the file header at 12, block 1 at 538, block 2 at 1064.
inline std::size_t BlockAt(std::uint32_t n) { return kHeader + kBlock * n; }

// One decoded directory entry. directoryBlock is the block the entry was found in, not a field
// stored in the entry itself.
struct Member {
    std::string name;
    std::uint32_t directoryBlock = 0;
    std::uint32_t created = 0, modified = 0, attributes = 0, first = 0, count = 0, size = 0;
};

class RawArchive {
public:
    explicit RawArchive(const std::string& path) : bytes(ReadAll(path)) {}
    explicit RawArchive(std::vector<std::uint8_t> b) : bytes(std::move(b)) {}

    // The size test keeps the unsigned subtraction from wrapping on a short file. An incomplete
    // last block is not counted.
    std::size_t Blocks() const { return bytes.size() < kHeader ? 0 : (bytes.size() - kHeader) / kBlock; }
    std::uint32_t Number(std::uint32_t n) const { return U32(bytes, BlockAt(n)); }
    std::uint32_t Previous(std::uint32_t n) const { return U32(bytes, BlockAt(n) + 4); }
    std::uint32_t Next(std::uint32_t n) const { return U32(bytes, BlockAt(n) + 8); }
    std::uint16_t Length(std::uint32_t n) const { return U16(bytes, BlockAt(n) + 12); }
    std::size_t Payload(std::uint32_t n) const { return BlockAt(n) + 14; }
    // 0 means that there are no members; block 0 is the bitmap, so it can serve as the end mark in
    // the links.
    std::uint32_t FirstDirectory() const { return U32(bytes, 8); }

    bool Used(std::uint32_t n) const
    {
        // One bitmap payload has 512 * 8 = 4096 bits and sits in the first block of the group it
        // describes. For n = 5000 the bitmap is block 4096, the byte is 625 % 512 = 113 and the
        // bit is 0.
        const std::uint32_t bitmap = (n / 4096) * 4096;
        return (bytes.at(Payload(bitmap) + (n / 8) % 512) >> (n % 8)) & 1;
    }

    std::vector<Member> Members() const
    {
        std::vector<Member> out;
        std::set<std::uint32_t> seen;
        for (std::uint32_t n = FirstDirectory(); n != 0; n = Next(n)) {
            if (!seen.insert(n).second) throw std::runtime_error("directory cycle");
            // An entry is 284 bytes: 260 of name and six 32-bit fields. This test must come before
            // the name pointer is taken, since operator[] does not check its index.
            const std::size_t p = Payload(n);
            // A directory entry is read only where the file holds all of it;
            // its name field need not end in a NUL.
            if (p + 284 > bytes.size()) throw std::runtime_error("directory entry past the end");
            const char* name = reinterpret_cast<const char*>(&bytes[p]);
            Member m;
            m.directoryBlock = n;
            m.name = std::string(name, strnlen(name, 260));
            m.created = U32(bytes, p + 260);
            m.modified = U32(bytes, p + 264);
            m.attributes = U32(bytes, p + 268);
            m.first = U32(bytes, p + 272);
            m.count = U32(bytes, p + 276);
            m.size = U32(bytes, p + 280);
            out.push_back(m);
        }
        return out;
    }

    std::vector<std::uint32_t> Chain(const Member& m) const
    {
        std::vector<std::uint32_t> chain;
        // A chain without repeats cannot be longer than the number of blocks in the file, so
        // passing that count proves a cycle. A member whose first block is 0 gives an empty chain.
        for (std::uint32_t n = m.first; n != 0; n = Next(n)) {
            chain.push_back(n);
            if (chain.size() > Blocks()) throw std::runtime_error("data cycle");
        }
        return chain;
    }

    std::string Content(const Member& m) const
    {
        std::string out;
        // Each block gives as many bytes as its own length field says; the size in the directory
        // entry is not consulted here.
        for (const std::uint32_t n : Chain(m))
            out.append(reinterpret_cast<const char*>(&bytes.at(Payload(n))), Length(n));
        return out;
    }

    // Every rule of the layout that can be checked from the bytes alone.
    // Returns an empty text when all hold, else the first broken rule.
    std::string Check() const
    {
        if (bytes.size() < kHeader + kBlock || (bytes.size() - kHeader) % kBlock != 0) return "length";
        if (U32(bytes, 0) != 0x46534600u || U32(bytes, 4) != 0x00454C49u) return "magic";
        std::set<std::uint32_t> inUse;
        std::uint32_t expected = 0;
        // Bitmap blocks must come as 0, 4096, 8192 and so on. Since the expected number rises on
        // every pass, a link back to an earlier bitmap fails the first test instead of looping.
        for (std::uint32_t n = 0;; n = Next(n)) {
            if (n != expected) return "bitmap chain order";
            if (Number(n) != n) return "bitmap number";
            if (!Used(n)) return "bitmap marks itself";
            // In a bitmap block the length field is a hint: that many leading bytes of the map are
            // full. It may be lower than the real count, but no byte it covers may have a clear
            // bit.
            const std::uint16_t hint = Length(n);
            if (hint > 512) return "bitmap hint";
            for (std::size_t i = 0; i < hint; ++i)
                if (bytes.at(Payload(n) + i) != 0xFF) return "bitmap hint passes a clear bit";
            inUse.insert(n);
            if (Previous(n) != (n == 0 ? 0 : n - 4096)) return "bitmap previous";
            expected = n + 4096;
            if (Next(n) == 0) break;
        }
        std::uint32_t previous = 0;
        // Members follows the whole directory chain before the first entry is checked, so a
        // directory cycle leaves Check as an exception rather than as a returned text.
        for (const Member& m : Members()) {
            const std::uint32_t d = m.directoryBlock;
            if (Number(d) != d || Length(d) != 0 || Previous(d) != previous) return "directory block " + m.name;
            for (std::size_t i = 284; i < 512; ++i)
                if (bytes.at(Payload(d) + i) != 0) return "directory tail " + m.name;
            // inUse gathers bitmap, directory and data blocks alike, so a failed insert means that
            // the block already has an owner.
            if (!inUse.insert(d).second) return "directory block shared";
            previous = d;
            const std::vector<std::uint32_t> chain = Chain(m);
            // The count is the size rounded up to whole blocks: 0 bytes need 0 blocks, 512 need 1
            // and 513 need 2.
            if (chain.size() != m.count || m.count != (m.size + 511) / 512) return "count " + m.name;
            std::uint32_t prev = 0;
            // Summed in 64 bits, so that the total cannot wrap round to match a 32-bit size.
            std::uint64_t total = 0;
            for (std::size_t i = 0; i < chain.size(); ++i) {
                const std::uint32_t n = chain[i];
                if (Number(n) != n || Previous(n) != prev) return "data links " + m.name;
                if (i + 1 < chain.size() && Length(n) != 512) return "data length " + m.name;
                if (!inUse.insert(n).second) return "data block shared " + m.name;
                total += Length(n);
                prev = n;
            }
            if (total != m.size) return "size " + m.name;
        }
        // Compares both ways: a set bit without an owner fails just as an owned block with a clear
        // bit does.
        for (std::uint32_t n = 0; n < Blocks(); ++n)
            if (Used(n) != (inUse.count(n) != 0)) return "bitmap bit " + std::to_string(n);
        // Nothing lies past the highest block in use.
        if (!inUse.empty() && *inUse.rbegin() + 1 != Blocks()) return "trailing blocks";
        return std::string();
    }

    // The accessors decode from these bytes on every call and cache nothing, so a change made here
    // shows in the next call.
    std::vector<std::uint8_t> bytes;
};

// An independent writer of the same layout: the members, in the order
// given, each a directory block followed by its data blocks, block 0 the
// bitmap; times are fixed so that the bytes depend on the members alone.
inline std::vector<std::uint8_t> WriteArchive(const std::vector<std::pair<std::string, std::string>>& members)
{
    // Starts at 1 for the bitmap. Members of 600 and 0 bytes give 1 + (1 + 2) + (1 + 0) = 5
    // blocks.
    std::uint32_t blocks = 1;
    for (const auto& [name, bytes] : members) blocks += 1 + static_cast<std::uint32_t>((bytes.size() + 511) / 512);
    if (blocks > 4096) throw std::runtime_error("one bitmap block only");
    // Zero-filled, so name padding, attributes, directory tails and the unused end of a last data
    // block need no write of their own.
    std::vector<std::uint8_t> b(kHeader + kBlock * blocks, 0);
    PutU32(b, 0, 0x46534600u);
    PutU32(b, 4, 0x00454C49u);
    const auto link = [&](std::uint32_t n, std::uint32_t previous, std::uint32_t next, std::uint16_t length) {
        PutU32(b, BlockAt(n), n);
        PutU32(b, BlockAt(n) + 4, previous);
        PutU32(b, BlockAt(n) + 8, next);
        PutU16(b, BlockAt(n) + 12, length);
    };
    for (std::uint32_t n = 0; n < blocks; ++n) b.at(BlockAt(0) + 14 + n / 8) |= static_cast<std::uint8_t>(1u << (n % 8));
    // Blocks are handed out without gaps, so the full leading bytes number blocks / 8: 20 blocks
    // fill 2 bytes and leave 4 bits in the third.
    link(0, 0, 0, static_cast<std::uint16_t>(blocks / 8));
    std::uint32_t next = 1;
    std::uint32_t previousDirectory = 0;
    for (std::size_t m = 0; m < members.size(); ++m) {
        const auto& [name, bytes] = members[m];
        // Leaves at least one zero byte at the end of the 260-byte name field.
        if (name.size() > 259) throw std::runtime_error("name too long");
        const std::uint32_t directory = next++;
        const auto count = static_cast<std::uint32_t>((bytes.size() + 511) / 512);
        // The next directory block follows this member's data, so its number is known before that
        // data is laid out: directory 1 with 2 data blocks links to 4.
        const std::uint32_t nextDirectory = m + 1 < members.size() ? directory + 1 + count : 0;
        link(directory, previousDirectory, nextDirectory, 0);
        // Directory blocks start at 1, so 0 here marks the first member. With no members the
        // header field stays 0.
        if (previousDirectory == 0) PutU32(b, 8, directory);
        const std::size_t entry = BlockAt(directory) + 14;
        std::copy(name.begin(), name.end(), b.begin() + static_cast<std::ptrdiff_t>(entry));
        PutU32(b, entry + 260, 1700000000u);
        PutU32(b, entry + 264, 1700000000u);
        // next already points to the block after the directory, where the data begins; an empty
        // member stores 0 instead.
        PutU32(b, entry + 272, count ? next : 0);
        PutU32(b, entry + 276, count);
        PutU32(b, entry + 280, static_cast<std::uint32_t>(bytes.size()));
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t n = next++;
            const std::size_t from = 512u * i;
            const std::size_t length = std::min<std::size_t>(512, bytes.size() - from);
            // Data blocks are adjacent, so their links are n - 1 and n + 1, with 0 at both ends;
            // the first does not link back to its directory block. For 600 bytes the lengths are
            // 512 and 88.
            link(n, i == 0 ? 0 : n - 1, i + 1 < count ? n + 1 : 0, static_cast<std::uint16_t>(length));
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      bytes.begin() + static_cast<std::ptrdiff_t>(from + length),
                      b.begin() + static_cast<std::ptrdiff_t>(BlockAt(n) + 14));
        }
        previousDirectory = directory;
    }
    return b;
}

}  // namespace RawArchiveLayout
