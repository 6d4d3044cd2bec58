/*
 * Stores many named members in one archive file built from equal-sized, numbered blocks that are
 * chained by previous and next links. Open loads the bitmap blocks, which record the blocks in
 * use, and the directory blocks, one per member, into memory; member data stays in the file and is
 * reached through its chain. Adds and deletes change the in-memory copies and mark them dirty,
 * while new data is written at once. Commit then trims the file, writes the dirty blocks and the
 * header, and flushes, but only when no batch level is open. Compaction moves high blocks into low
 * gaps.
 */
#include "storage/CFSFile.h"

#include "model/core/TextCompare.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFileFaults.h"
#include "platform/file/FilePaths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unordered_set>

namespace {

// Assembles the value byte by byte, lowest byte first, so the stored form depends neither on the
// processor's byte order nor on alignment: the bytes 01 02 00 00 give 1 + 2 * 256 = 513.
inline std::uint32_t GetU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t GetU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void PutU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void PutU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A block starts with three 32-bit numbers (its own, the previous and the next) at offsets 0, 4
// and 8, then a 16-bit length at 12. WriteDataBlocks lays out the same header by hand, so a change
// here has to be made there and in DecodeBlock too.
void EncodeBlock(const FSFileBlock& b, std::uint8_t* out)
{
    PutU32(out, b.number);
    PutU32(out + 4, b.previous);
    PutU32(out + 8, b.next);
    PutU16(out + 12, b.length);
    std::memcpy(out + kFSBlockHeaderSize, b.payload, kFSPayloadSize);
}

// Checks nothing: ReadBlock compares the number and, when asked, the length and link once the
// block is decoded.
void DecodeBlock(const std::uint8_t* in, FSFileBlock& b)
{
    b.number = GetU32(in);
    b.previous = GetU32(in + 4);
    b.next = GetU32(in + 8);
    b.length = GetU16(in + 12);
    std::memcpy(b.payload, in + kFSBlockHeaderSize, kFSPayloadSize);
}

// A directory block's payload holds the name field first and then six 32-bit fields from offset
// 260 to 283. DecodeEntry reads the same offsets, so the two must change together.
void EncodeEntry(const FSFileEntry& e, std::uint8_t* payload)
{
    // Clears the whole payload first, so that the bytes after the last field are zero in the file
    // rather than whatever the buffer held.
    std::memset(payload, 0, kFSPayloadSize);
    std::memcpy(payload, e.name, kFSNameSize);
    PutU32(payload + 260, e.created);
    PutU32(payload + 264, e.modified);
    PutU32(payload + 268, e.attributes);
    PutU32(payload + 272, e.firstBlock);
    PutU32(payload + 276, e.blockCount);
    PutU32(payload + 280, e.size);
}

// Copies the name field as it stands, with or without a terminating zero; Open looks for the
// terminator before it treats the field as a string.
void DecodeEntry(const std::uint8_t* payload, FSFileEntry& e)
{
    std::memcpy(e.name, payload, kFSNameSize);
    e.created = GetU32(payload + 260);
    e.modified = GetU32(payload + 264);
    e.attributes = GetU32(payload + 268);
    e.firstBlock = GetU32(payload + 272);
    e.blockCount = GetU32(payload + 276);
    e.size = GetU32(payload + 280);
}

// The product is taken in 64 bits, as a 32-bit block number times the block size can pass 4 GiB.
// Callers rely on this when they compare the result with the file length or the length limit.
inline std::uint64_t BlockOffset(std::uint32_t n)
{
    return kFSHeaderSize + static_cast<std::uint64_t>(kFSBlockSize) * n;
}

bool HasWildcard(const std::string& s)
{
    return s.find_first_of("*?") != std::string::npos;
}

// Used by MatchWildcard to decide whether a match inside a name stands on its own between blanks.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

// Clamps instead of wrapping, since the entry keeps times in 32 unsigned bits: -5 becomes 0, and
// anything above 4294967295 becomes 4294967295.
std::uint32_t ToU32Time(std::int64_t t)
{
    if (t < 0) return 0;
    if (t > 0xFFFFFFFFll) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(t);
}

// Files past 4 GiB do not fit the format's 32-bit fields.
constexpr std::uint64_t kMaxFileLength = 0xFFFFFFFFull;

}  // namespace

CFSFile::CFSFile() = default;

// Commits pending changes through Close; an exception must not leave a destructor, so whatever is
// thrown stops here.
CFSFile::~CFSFile()
{
    try {
        Close();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Names

std::string CFSFile::LowerName(const std::string& name)
{
    // Lower-cases by code page 1252, one byte at a time, so accented letters fold as well. The
    // result is the key of the name index and of the refused members, so each lookup in either has
    // to pass through here first.
    std::string out = name;
    for (char& ch : out) ch = TextCompare::ToLowerCp1252(ch);
    return out;
}

bool CFSFile::IsValidMemberName(const std::string& name)
{
    // The plain-name rules with the name field's own length; wildcards are
    // kept out besides, as they would make the name a pattern.
    return IsPlainName(name, kFSMaxNameLength) && name.find_first_of("*?") == std::string::npos;
}

// Keeps only what follows the last slash or backslash, so "docs/a\b.txt" becomes "b.txt". A name
// that ends in a separator becomes empty.
std::string CFSFile::NormalizeName(const std::string& name)
{
    const std::size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Compares without regard to case, by lower-casing both sides first. Without a wildcard the names
// must be equal as a whole.
bool CFSFile::MatchName(const std::string& pattern, const std::string& name)
{
    const std::string p = LowerName(pattern);
    const std::string n = LowerName(name);
    if (!HasWildcard(p)) return p == n;
    return MatchWildcard(p, n);
}

// Expands the pattern, guided by the name, into one literal candidate and then looks for that
// candidate in the name. There is no backtracking: each star is settled once. "*.txt" against
// "a.b.txt" takes "a.b" for the star, up to the last dot, then adds ".txt" and matches.
bool CFSFile::MatchWildcard(const std::string& pattern, const std::string& name)
{
    std::string candidate;
    // Position in the name up to which the pattern has been consumed. Literals move it on without
    // comparing; a literal that differs shows up when the candidate is not found in the name.
    std::size_t j = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '?') {
            // Past the end of the name a question mark adds nothing, so "note?" matches "note" as
            // well as "notes".
            if (j < name.size()) candidate.push_back(name[j++]);
        } else if (c == '*') {
            const bool atEnd = i + 1 >= pattern.size();
            const char following = atEnd ? '\0' : pattern[i + 1];
            // A star that ends the pattern, or is followed by another wildcard, takes the whole
            // rest of the name, and the pattern is read no further.
            if (atEnd || following == '*' || following == '?') {
                if (j < name.size()) {
                    candidate.append(name, j, std::string::npos);
                    break;
                }
            } else {
                // A star before a literal runs to the last place that literal occurs in the name.
                // If that place is not beyond the current position the star stands for nothing:
                // "a*.txt" against "a.txt" has j = 1 and the dot at 1, and still matches.
                const std::size_t d = name.rfind(following);
                if (d != std::string::npos && d > j) {
                    candidate.append(name, j, d - j);
                    j = d;
                }
            }
        } else {
            candidate.push_back(c);
            ++j;
        }
    }
    // The candidate may lie inside the name, provided it is bounded by white space or the ends of
    // the name. "?" against "a b" gives the candidate "a", which is followed by a blank and so
    // matches; against "ab" it is followed by "b" and does not.
    const std::size_t at = name.find(candidate);
    if (at == std::string::npos) return false;
    if (at > 0 && !IsWhite(name[at - 1])) return false;
    const std::size_t after = at + candidate.size();
    if (after < name.size() && !IsWhite(name[after])) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Open and close

bool CFSFile::IsWritable() const
{
    // Reads m_openFlags, so it answers correctly only after Open has stored the flags. Open turns
    // write-only access into read and write, which is why one comparison is enough.
    return IsOpen() && (m_openFlags & kAccessMask) == modeReadWrite;
}

// Guards each operation that changes the archive, and tells a closed archive (genericException)
// from one opened for reading only (accessDenied).
void CFSFile::RequireWritable() const
{
    if (!IsOpen()) CFileException::Throw(CFileException::genericException, EBADF, m_path);
    if (!IsWritable()) CFileException::Throw(CFileException::accessDenied, EBADF, m_path);
}

// Counts whole blocks only: a partial block at the end of the file is rounded away, and a file
// shorter than its header has none.
std::uint64_t CFSFile::TotalBlocks() const
{
    return m_fileLength < kFSHeaderSize ? 0 : (m_fileLength - kFSHeaderSize) / kFSBlockSize;
}

// Depends on how many bitmaps are loaded: with one bitmap, block 0 is a bitmap block and block
// 4096 is not yet. CoverFileWithBitmaps closes that gap for every such block within the file, so
// chain checks that use this method come after it.
bool CFSFile::IsBitmapNumber(std::uint32_t n) const
{
    return n % kFSBlocksPerBitmap == 0 && n / kFSBlocksPerBitmap < m_bitmaps.size();
}

// Forgets everything known about the archive without writing any of it, and leaves the file itself
// to CFile. Changes not yet committed are lost, so Close commits before it calls this.
void CFSFile::ResetState() noexcept
{
    m_openFlags = 0;
    m_header = FSFileHeader();
    m_headerDirty = false;
    m_bitmaps.clear();
    m_bitmapDirty = false;
    m_directoryByName.clear();
    m_directoryByNumber.clear();
    m_lastDirectory = 0;
    m_fileLength = 0;
    m_readCache.reset();
    m_writeBuffer.reset();
    // An end of 0 stands for "no span waiting for write-back"; WriteDataBlocks tests for it.
    m_writeBackFrom = m_writeBackTo = 0;
    m_readCapacity = 0;
    m_readFirst = m_readCount = 0;
    m_batchDepth = 0;
    m_commitAllowed = true;
    m_refused.clear();
    m_damagedBlocks.clear();
    m_chainsChecked = false;
    m_repairedBlocks = 0;
}

// Loads and checks the archive in a fixed order: header, bitmap chain, directory chain, member
// chains, free-block hints. Damage to the bitmap chain's links or to the directory fails the open,
// while a damaged member chain only refuses that member. Failures reported as CFileException or as
// lack of memory give false and fill in error.
bool CFSFile::Open(const std::string& path, unsigned flags, CFileException* error)
{
    if (IsOpen()) Close();
    if (error) error->Clear();
    // The container reads what it writes.
    if ((flags & kAccessMask) == modeWrite) flags = (flags & ~kAccessMask) | modeReadWrite;
    try {
        m_header = FSFileHeader();
        if (!CFile::Open(path, flags, error)) {
            ResetState();
            return false;
        }
        // Stored before the test below, because IsWritable reads these flags.
        m_openFlags = flags;
        m_fileLength = CFile::GetLength();
        // An empty file opened for writing becomes a valid empty archive: the two magic numbers,
        // first directory block 0 (none), and one bitmap block whose zeroed header already says
        // number 0 with no links.
        if (m_fileLength == 0 && IsWritable()) {
            std::uint8_t image[kFSHeaderSize + kFSBlockSize] = {};
            PutU32(image, kFSMagic0);
            PutU32(image + 4, kFSMagic1);
            image[kFSHeaderSize + kFSBlockHeaderSize] = 1;  // block 0 marks itself in use
            WriteAt(0, image, sizeof image);
            m_fileLength = sizeof image;
        }
        std::uint8_t head[kFSHeaderSize];
        // A file too short to hold the header is refused in the same way as one with other magic
        // numbers.
        if (ReadAt(0, head, kFSHeaderSize) != kFSHeaderSize || GetU32(head) != kFSMagic0 ||
            GetU32(head + 4) != kFSMagic1)
            CFileException::ThrowInvalidFile(path);
        m_header.firstDirectory = GetU32(head + 8);

        const std::uint64_t total = TotalBlocks();
        // The bitmap chain: blocks 0, 4096, 8192, ... in ascending order.
        std::uint32_t n = 0;
        for (;;) {
            BitmapBlock bitmap;
            // The chain rules are not applied here, as the length word of a bitmap block holds the
            // free-block hint, not a byte count.
            if (!ReadBlock(n, bitmap.block, false, false)) CFileException::ThrowInvalidFile(path);
            bitmap.block.payload[0] |= 1;  // a bitmap block is always in use
            // The hint is used as an index into the payload, so a stored value beyond the payload
            // is cut back.
            if (bitmap.block.length > kFSPayloadSize) bitmap.block.length = kFSPayloadSize;
            const std::uint32_t next = bitmap.block.next;
            m_bitmaps.push_back(bitmap);
            if (next == 0) break;
            // A bitmap's place follows from its position in the chain: after one bitmap the next
            // link must be 4096, after two 8192. Any other value is refused, which also rules out
            // loops.
            const std::uint64_t expected = static_cast<std::uint64_t>(m_bitmaps.size()) * kFSBlocksPerBitmap;
            if (next != expected || expected >= total) CFileException::ThrowInvalidFile(path);
            n = next;
        }
        // Has to come before the directory is read, because IsBitmapNumber recognises only the
        // bitmaps loaded so far.
        CoverFileWithBitmaps();
        // The directory chain, each block at most once.
        std::uint32_t previous = 0;
        for (n = m_header.firstDirectory; n != 0;) {
            // A block already in the directory index means that the chain loops. A number beyond
            // the file is caught below, where ReadBlock returns false.
            if (IsBitmapNumber(n) || m_directoryByNumber.count(n) != 0 || m_directoryByNumber.size() >= total)
                CFileException::ThrowInvalidFile(path);
            FSFileBlock block;
            // Directory blocks are stored with length 0 even when a next link follows, so the
            // chain rules for data blocks would reject them.
            if (!ReadBlock(n, block, false, false)) CFileException::ThrowInvalidFile(path);
            auto dir = std::make_unique<DirectoryBlock>();
            dir->number = n;
            // The back link comes from the walk itself and not from the stored field, so a wrong
            // one on disk does no harm in memory.
            dir->previous = previous;
            dir->next = block.next;
            DecodeEntry(block.payload, dir->entry);
            // The name is used as a C string below; without a zero inside the field, reading it
            // would run on past the field.
            const void* end = std::memchr(dir->entry.name, 0, kFSNameSize);
            if (end == nullptr) CFileException::ThrowInvalidFile(path);
            const std::string name(dir->entry.name);
            if (!IsValidMemberName(name)) CFileException::ThrowInvalidFile(path);
            const std::string key = LowerName(name);
            // Names that differ only in case share one key, so a second one could not be reached
            // and the archive is refused.
            if (m_directoryByName.count(key) != 0) CFileException::ThrowInvalidFile(path);
            // Keep the member's directory block from being handed out again.
            const std::uint32_t j = n / kFSBlocksPerBitmap;
            if (j < m_bitmaps.size()) {
                const std::uint32_t bit = n % kFSBlocksPerBitmap;
                m_bitmaps[j].block.payload[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
            }
            // The number index owns the block and the name index only points to it, so the pointer
            // is taken before ownership moves.
            DirectoryBlock* raw = dir.get();
            m_directoryByNumber.emplace(n, std::move(dir));
            m_directoryByName.emplace(key, raw);
            previous = n;
            n = raw->next;
        }
        m_lastDirectory = previous;
        // Before anything is allocated the bitmap must know every block a
        // member uses, whatever the stored bitmap says.
        if (IsWritable()) CheckChains(true);
        // The stored hints are only hints: a damaged one would hide free
        // blocks, so they are found again from the bits.
        for (BitmapBlock& bitmap : m_bitmaps) {
            // Starts at 0 and moves up over full bytes, so the hint again names the first byte
            // that has a free bit.
            bitmap.block.length = 0;
            AdvanceHint(bitmap);
        }
    } catch (const CFileException& e) {
        // The error is copied out first; then the object goes back to its closed state, so that
        // nothing half loaded can be used or committed.
        if (error) *error = e;
        CFile::Abort();
        ResetState();
        return false;
    } catch (const std::bad_alloc&) {
        if (error) error->Set(CFileException::genericException, CFileException::kOsErrorNotEnoughMemory, path);
        CFile::Abort();
        ResetState();
        return false;
    }
    return true;
}

// May be called on a closed archive, which is only reset. A writable one is committed first, but a
// failure of that commit or of the closing is swallowed, so the caller does not learn of it here.
void CFSFile::Close()
{
    if (!IsOpen()) {
        ResetState();
        return;
    }
    if (IsWritable()) {
        // Commit does nothing while a batch is open, so an unfinished batch is ended here to let
        // its changes reach the file.
        m_batchDepth = 0;
        try {
            Commit();
        } catch (...) {
        }
    }
    ResetState();
    try {
        CFile::Close();
    } catch (...) {
    }
}

// Drops pending directory and bitmap changes: the state is cleared and no commit is made.
void CFSFile::Abort()
{
    ResetState();
    CFile::Abort();
}

// ---------------------------------------------------------------------------
// Blocks

bool CFSFile::ReadBlock(std::uint32_t n, FSFileBlock& out, bool useReadCache, bool checkChain,
                        std::uint32_t readAhead)
{
    // Returns false when the block is not wholly in the file or cannot be read in full, and throws
    // when the bytes are there but wrong. Callers turn false into their own error, except
    // CoverFileWithBitmaps, which then makes a new bitmap.
    if (m_fileLength < BlockOffset(n) + kFSBlockSize) return false;
    // The subtraction comes after the comparison so that it cannot wrap. With m_readFirst = 100
    // and m_readCount = 8, block 107 is in slot 7 and block 108 is a miss.
    const bool cached = m_readCount != 0 && n >= m_readFirst && n - m_readFirst < m_readCount;
    if (cached) {
        DecodeBlock(m_readCache.get() + static_cast<std::size_t>(n - m_readFirst) * kFSBlockSize, out);
    } else if (useReadCache) {
        // Refill the read-ahead window from the missed block on.
        const std::uint64_t available = TotalBlocks() - n;
        // readAhead says how many blocks the caller still expects to need, so a small member does
        // not cause a large read; 0 counts as 1.
        const std::uint32_t window = std::clamp<std::uint32_t>(readAhead, 1u, kFSCacheBlocks);
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(available, window));
        EnsureReadCache(count);
        // The window counts as empty until the read has succeeded; otherwise a failed read would
        // leave half-replaced bytes passing for the old blocks.
        m_readCount = 0;
        const std::size_t bytes = static_cast<std::size_t>(count) * kFSBlockSize;
        const std::size_t got = ReadAt(BlockOffset(n), m_readCache.get(), bytes);
        if (got < kFSBlockSize) return false;
        m_readFirst = n;
        // After a short read only the whole blocks that arrived are kept in the window.
        m_readCount = static_cast<std::uint32_t>(got / kFSBlockSize);
        DecodeBlock(m_readCache.get(), out);
    } else {
        std::uint8_t raw[kFSBlockSize];
        if (ReadAt(BlockOffset(n), raw, kFSBlockSize) != kFSBlockSize) return false;
        DecodeBlock(raw, out);
    }
    // Each block carries its own number, so a block that was never written or was overwritten is
    // noticed here, whatever the reason for reading it.
    if (out.number != n) CFileException::ThrowInvalidFile(m_path);
    // Only the last block of a chain may be partly filled: one with a next link must be full.
    if (checkChain && (out.length > kFSPayloadSize || (out.next != 0 && out.length != kFSPayloadSize)))
        CFileException::ThrowInvalidFile(m_path);
    return true;
}

// Blocks written while the archive is in use go out through here, with the exception of
// compaction, which writes on its own. It enforces the length limit, keeps m_fileLength current
// and updates the read window.
void CFSFile::WriteRaw(std::uint32_t first, const std::uint8_t* bytes, std::uint32_t count)
{
    const std::uint64_t offset = BlockOffset(first);
    const std::size_t size = static_cast<std::size_t>(count) * kFSBlockSize;
    // Checked before any byte is written, so a file that would grow too long is left as it was.
    if (offset + size > kMaxFileLength) CFileException::Throw(CFileException::diskFull, CFileException::kOsErrorNone, m_path);
    try {
        WriteAt(offset, bytes, size);
    } catch (const CFileException&) {
        // Some of the write may have reached the file: take its real length,
        // so that the next commit cuts off what is not in use.
        try {
            m_fileLength = CFile::GetLength();
            m_bitmapDirty = true;
        } catch (...) {
        }
        throw;
    }
    // Writing inside the file must not lower the known length, hence the maximum.
    m_fileLength = std::max<std::uint64_t>(m_fileLength, offset + size);
    // Keep the read-ahead window in step with what is now in the file.
    if (m_readCount != 0) {
        // Copies just the overlap of the write and the window. With blocks 100 to 107 in the
        // window and 104 to 111 written, lo is 104 and hi is 108, so four blocks go into slots 4
        // to 7.
        const std::uint64_t lo = std::max<std::uint64_t>(first, m_readFirst);
        const std::uint64_t hi = std::min<std::uint64_t>(static_cast<std::uint64_t>(first) + count,
                                                         static_cast<std::uint64_t>(m_readFirst) + m_readCount);
        if (lo < hi)
            std::memcpy(m_readCache.get() + (lo - m_readFirst) * kFSBlockSize, bytes + (lo - first) * kFSBlockSize,
                        (hi - lo) * kFSBlockSize);
    }
}

void CFSFile::WriteBlock(const FSFileBlock& block)
{
    std::uint8_t raw[kFSBlockSize];
    EncodeBlock(block, raw);
    WriteRaw(block.number, raw, 1);
}

namespace {
// Member data moves in runs of up to 300 blocks (about 150 KiB).
constexpr std::size_t kRunBlocks = 300;
// 8 MiB, compared with the span between the lowest and highest offset written since the last
// write-back, not with the sum of the bytes.
constexpr std::uint64_t kWriteBackBytes = 8u << 20;
}  // namespace

void CFSFile::WriteDataBlocks(const std::uint32_t* numbers, std::size_t index, std::size_t count,
                              const std::uint8_t* bytes, std::size_t size, std::size_t total)
{
    // numbers[index .. index + count) carry bytes[0 .. size); total is the
    // number of blocks of the whole chain (for the last block's next link).
    // Runs of consecutive blocks are laid out in a buffer small enough to
    // stay in the processor's cache and written with one call.
    if (!m_writeBuffer) {
        try {
            CFileFaults::CheckAllocation();
            m_writeBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(kRunBlocks * kFSBlockSize);
        } catch (const std::bad_alloc&) {
            CFileException::ThrowOutOfMemory(m_path);
        }
    }
    std::size_t b = 0;
    while (b < count) {
        // Extends the run while the numbers follow on. The blocks 5, 6, 7, 20 give one write of
        // three blocks from block 5 and one write of a single block at 20.
        std::size_t k = 1;
        while (k < kRunBlocks && b + k < count && numbers[index + b + k] == numbers[index + b + k - 1] + 1) ++k;
        for (std::size_t i = 0; i < k; ++i) {
            const std::size_t at = index + b + i;
            const std::size_t offset = (b + i) * kFSPayloadSize;
            // A full payload for each block but the last, which takes what is left. As only a
            // chain's last block may be short, every piece except a member's final one has to be a
            // whole number of payloads.
            const std::size_t used = std::min<std::size_t>(kFSPayloadSize, size - offset);
            std::uint8_t* out = m_writeBuffer.get() + i * kFSBlockSize;
            PutU32(out, numbers[at]);
            // The links use the index in the whole chain, so they also join blocks written by
            // different calls. In the chain 5, 6, 7, 20 block 7 gets next 20, block 20 gets
            // previous 7, and the ends get 0.
            PutU32(out + 4, at == 0 ? 0 : numbers[at - 1]);
            PutU32(out + 8, at + 1 < total ? numbers[at + 1] : 0);
            PutU16(out + 12, static_cast<std::uint16_t>(used));
            std::memcpy(out + kFSBlockHeaderSize, bytes + offset, used);
            // The buffer is not cleared when it is made and is reused afterwards, so without this
            // the tail of a short block would carry older bytes into the file.
            if (used < kFSPayloadSize) std::memset(out + kFSBlockHeaderSize + used, 0, kFSPayloadSize - used);
        }
        WriteRaw(numbers[index + b], m_writeBuffer.get(), static_cast<std::uint32_t>(k));
        // Large saves hand their data to the disk as they go, so that the
        // commit's flush does not wait for all of it at once.
        const std::uint64_t from = BlockOffset(numbers[index + b]);
        const std::uint64_t to = from + k * kFSBlockSize;
        if (m_writeBackTo == 0) {
            m_writeBackFrom = from;
            m_writeBackTo = to;
        } else {
            m_writeBackFrom = std::min(m_writeBackFrom, from);
            m_writeBackTo = std::max(m_writeBackTo, to);
        }
        if (m_writeBackTo - m_writeBackFrom >= kWriteBackBytes) {
            StartWriteBack(m_writeBackFrom, m_writeBackTo - m_writeBackFrom);
            m_writeBackFrom = m_writeBackTo = 0;
        }
        b += k;
    }
}

// Takes at most kFSCacheBlocks; ReadBlock clamps its request to that. With a capacity of 64, a
// request for 65 blocks gives 128.
void CFSFile::EnsureReadCache(std::uint32_t blocks)
{
    if (blocks <= m_readCapacity) return;
    // Grow in large steps so that a growing file does not reallocate often.
    const std::uint32_t capacity = std::min(kFSCacheBlocks, std::max({blocks, 2 * m_readCapacity, 64u}));
    // The old window is given up before the new one is allocated, so both are never held together
    // and a failed allocation leaves a consistent empty cache.
    m_readCount = 0;
    m_readCache.reset();
    m_readCapacity = 0;
    try {
        CFileFaults::CheckAllocation();
        m_readCache = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(capacity) * kFSBlockSize);
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    m_readCapacity = capacity;
}

// ---------------------------------------------------------------------------
// Bitmap

void CFSFile::AdvanceHint(BitmapBlock& bitmap)
{
    std::uint16_t hint = bitmap.block.length;
    while (hint < kFSPayloadSize && bitmap.block.payload[hint] == 0xFF) ++hint;
    bitmap.block.length = hint;
}

// Hands out the lowest free blocks, in ascending order, and marks them in memory only. It either
// returns all count blocks or throws with none of them left marked; a count of 0 gives an empty
// list.
std::vector<std::uint32_t> CFSFile::AllocateBlocks(std::uint32_t count)
{
    std::vector<std::uint32_t> blocks;
    try {
        CFileFaults::CheckAllocation();
        // Reserving everything first means that push_back below cannot fail after a bit has been
        // set.
        blocks.reserve(count);
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    std::size_t j = 0;
    try {
        while (blocks.size() < count) {
            while (j < m_bitmaps.size() && m_bitmaps[j].block.length >= kFSPayloadSize) ++j;
            if (j == m_bitmaps.size()) {
                const std::uint64_t number = static_cast<std::uint64_t>(m_bitmaps.size()) * kFSBlocksPerBitmap;
                // Tests the end of the block, not its start: the whole block has to fit below the
                // length limit.
                if (BlockOffset(0) + (number + 1) * kFSBlockSize > kMaxFileLength)
                    CFileException::Throw(CFileException::diskFull, CFileException::kOsErrorNone, m_path);
                // With every bitmap full, a new one is chained on at the next multiple of 4096,
                // with its own bit set. It exists only in memory until the commit writes it,
                // together with the old last bitmap, whose next link changed.
                BitmapBlock bitmap;
                bitmap.block.number = static_cast<std::uint32_t>(number);
                bitmap.block.previous = m_bitmaps.back().block.number;
                bitmap.block.payload[0] = 1;
                bitmap.dirty = true;
                m_bitmaps.back().block.next = bitmap.block.number;
                m_bitmaps.back().dirty = true;
                try {
                    CFileFaults::CheckAllocation();
                    m_bitmaps.push_back(bitmap);
                } catch (const std::bad_alloc&) {
                    CFileException::ThrowOutOfMemory(m_path);
                }
                m_bitmapDirty = true;
                // j now names the bitmap just added, so the next round allocates from it.
                continue;
            }
            BitmapBlock& bitmap = m_bitmaps[j];
            // The hint is below kFSPayloadSize here, so this byte has a clear bit and the search
            // for it ends. In bitmap 0 with hint 2 and byte 0x07, the first clear bit is 3 and the
            // block is 8 * 2 + 3 = 19.
            std::uint8_t& byte = bitmap.block.payload[bitmap.block.length];
            int bit = 0;
            while (byte & (1u << bit)) ++bit;
            const std::uint64_t number =
                static_cast<std::uint64_t>(j) * kFSBlocksPerBitmap + 8u * bitmap.block.length + static_cast<unsigned>(bit);
            if (BlockOffset(0) + (number + 1) * kFSBlockSize > kMaxFileLength)
                CFileException::Throw(CFileException::diskFull, CFileException::kOsErrorNone, m_path);
            byte = static_cast<std::uint8_t>(byte | (1u << bit));
            // If that was the last free bit of the byte the hint has to move on, as the code above
            // expects the byte it names to have room.
            AdvanceHint(bitmap);
            bitmap.dirty = true;
            m_bitmapDirty = true;
            blocks.push_back(static_cast<std::uint32_t>(number));
        }
    } catch (...) {
        // Nothing stays marked in use for a request that could not be met.
        for (const std::uint32_t n : blocks) FreeBlock(n);
        throw;
    }
    return blocks;
}

void CFSFile::FreeBlock(std::uint32_t n)
{
    const std::uint32_t j = n / kFSBlocksPerBitmap;
    const std::uint32_t bit = n % kFSBlocksPerBitmap;
    // Bit 0 stands for the bitmap block itself, which is never freed; a number beyond the bitmaps
    // is ignored.
    if (j >= m_bitmaps.size() || bit == 0) return;
    BitmapBlock& bitmap = m_bitmaps[j];
    bitmap.block.payload[bit / 8] &= static_cast<std::uint8_t>(~(1u << (bit % 8)));
    // Lowers the hint so that nothing free lies below it: with hint 10, freeing block 19 clears a
    // bit in byte 2 and the hint becomes 2.
    if (bit / 8 < bitmap.block.length) bitmap.block.length = static_cast<std::uint16_t>(bit / 8);
    bitmap.dirty = true;
    m_bitmapDirty = true;
}

// For blocks of member data. A block that a refused chain also reaches stays allocated even when a
// sound member gives it up.
void CFSFile::FreeDataBlock(std::uint32_t n)
{
    if (m_damagedBlocks.empty() || m_damagedBlocks.count(n) == 0) FreeBlock(n);
}

// The counterpart of FreeBlock; the hint is advanced because the byte may have just become full.
void CFSFile::MarkBlockUsed(std::uint32_t n)
{
    const std::uint32_t j = n / kFSBlocksPerBitmap;
    if (j >= m_bitmaps.size()) return;
    const std::uint32_t bit = n % kFSBlocksPerBitmap;
    BitmapBlock& bitmap = m_bitmaps[j];
    bitmap.block.payload[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    AdvanceHint(bitmap);
    bitmap.dirty = true;
    m_bitmapDirty = true;
}

// ---------------------------------------------------------------------------
// Commit

void CFSFile::LowerAndCommit()
{
    if (m_batchDepth > 0) --m_batchDepth;
    m_commitAllowed = m_batchDepth == 0;
    if (m_commitAllowed) Commit();
}

// Batches nest, and each one needs its own EndBatch. Until the outermost ends, directory and
// bitmap changes gather in memory.
void CFSFile::BeginBatch()
{
    ++m_batchDepth;
    m_commitAllowed = false;
}

void CFSFile::EndBatch()
{
    // An end without a beginning is ignored, and does not commit either.
    if (m_batchDepth == 0) return;
    LowerAndCommit();
}

// Each dirty mark is cleared only after its write has succeeded, so a commit that throws can be
// repeated by a later one.
void CFSFile::Commit()
{
    if (m_batchDepth != 0 || !IsWritable()) return;
    // Trimming comes first because dropping an empty bitmap changes the link of the one before it,
    // and that block must then be written below.
    if (m_bitmapDirty) TrimFile();
    WriteDirtyBlocks();
    // The header goes out after the blocks, so that it does not name a first directory block that
    // has not been written yet.
    if (m_headerDirty) {
        std::uint8_t head[kFSHeaderSize];
        PutU32(head, kFSMagic0);
        PutU32(head + 4, kFSMagic1);
        PutU32(head + 8, m_header.firstDirectory);
        WriteAt(0, head, kFSHeaderSize);
        m_headerDirty = false;
    }
    Flush();
}

// Returns the highest block in use, bitmap blocks left aside, and drops trailing bitmaps that
// cover nothing but themselves. It works on the list it is given, so compaction can run it on
// copies. With nothing in use it returns 0 and keeps bitmap 0.
std::uint64_t CFSFile::TrimBitmaps(std::vector<BitmapBlock>& bitmaps) noexcept
{
    std::uint64_t highest = 0;
    while (!bitmaps.empty()) {
        BitmapBlock& last = bitmaps.back();
        bool found = false;
        for (int byte = static_cast<int>(kFSPayloadSize) - 1; byte >= 0 && !found; --byte) {
            std::uint8_t bits = last.block.payload[byte];
            // Masks the bitmap's own bit, which is always set and would otherwise keep an empty
            // bitmap alive.
            if (byte == 0) bits &= 0xFE;
            if (bits == 0) continue;
            int bit = 7;
            while (!(bits & (1u << bit))) --bit;
            // For the bitmap at block 4096, byte 2 and bit 3 give 4096 + 16 + 3 = 4115.
            highest = static_cast<std::uint64_t>(last.block.number) + 8u * static_cast<unsigned>(byte) + static_cast<unsigned>(bit);
            found = true;
        }
        if (found) break;
        if (bitmaps.size() == 1) {
            highest = 0;
            break;
        }
        bitmaps.pop_back();
        bitmaps.back().block.next = 0;
        bitmaps.back().dirty = true;
    }
    return highest;
}

void CFSFile::TrimFile()
{
    const std::uint64_t highest = TrimBitmaps(m_bitmaps);
    // Blocks about to be cut off must not be served from the read window afterwards.
    if (m_readCount != 0 && static_cast<std::uint64_t>(m_readFirst) + m_readCount > highest + 1) m_readCount = 0;
    const std::uint64_t length = BlockOffset(0) + (highest + 1) * kFSBlockSize;
    // Only shortens. When the highest block is a new directory or bitmap block not yet written,
    // the file grows as WriteDirtyBlocks writes it.
    if (m_fileLength > length) {
        SetLength(length);
        m_fileLength = length;
    }
    m_bitmapDirty = false;
}

// Gathers neighbouring blocks into runs of at most kFSCacheBlocks and writes each with one call:
// dirty blocks 0, 1 and 7 take two writes.
void CFSFile::WriteDirtyBlocks()
{
    // Dirty blocks go out in ascending order, neighbours in one write.
    std::vector<std::uint32_t> numbers;
    for (const BitmapBlock& b : m_bitmaps)
        if (b.dirty) numbers.push_back(b.block.number);
    for (const auto& [n, d] : m_directoryByNumber)
        if (d->dirty) numbers.push_back(n);
    if (numbers.empty()) return;
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::uint8_t> run;
    std::uint32_t runFirst = 0;
    auto flushRun = [&]() {
        if (run.empty()) return;
        WriteRaw(runFirst, run.data(), static_cast<std::uint32_t>(run.size() / kFSBlockSize));
        run.clear();
    };
    for (const std::uint32_t n : numbers) {
        FSFileBlock block;
        if (IsBitmapNumber(n)) {
            block = m_bitmaps[n / kFSBlocksPerBitmap].block;
        } else {
            const DirectoryBlock& d = *m_directoryByNumber.at(n);
            block.number = d.number;
            block.previous = d.previous;
            block.next = d.next;
            // Directory blocks carry length 0. ReadChainInto counts on this to notice a data chain
            // that leads into one, so the field must not be put to other use.
            block.length = 0;
            EncodeEntry(d.entry, block.payload);
        }
        const std::size_t count = run.size() / kFSBlockSize;
        // n has to follow straight after the run's last block; otherwise the run is written and a
        // new one starts at n.
        if (!run.empty() && (n != runFirst + count || count == kFSCacheBlocks)) flushRun();
        if (run.empty()) runFirst = n;
        const std::size_t at = run.size();
        run.resize(at + kFSBlockSize);
        EncodeBlock(block, run.data() + at);
    }
    flushRun();
    // Only now are they on the disk: a write that failed leaves every block
    // dirty, so that the next commit writes them all again.
    for (const std::uint32_t n : numbers) {
        if (IsBitmapNumber(n))
            m_bitmaps[n / kFSBlocksPerBitmap].dirty = false;
        else
            m_directoryByNumber.at(n)->dirty = false;
    }
}

// ---------------------------------------------------------------------------
// Directory

CFSFile::DirectoryBlock* CFSFile::FindEntry(const std::string& name) const
{
    // Finds the name whatever its case. The pointer belongs to m_directoryByNumber and is good
    // until the block is unlinked or the directory is replaced.
    const auto it = m_directoryByName.find(LowerName(name));
    return it == m_directoryByName.end() ? nullptr : it->second;
}

// Appends the block at the end of the directory chain and takes ownership. The name must not be in
// the index any more, so WriteMember unlinks the old member first.
void CFSFile::LinkDirectoryBlock(std::unique_ptr<DirectoryBlock> block)
{
    block->previous = m_lastDirectory;
    block->next = 0;
    block->dirty = true;
    if (m_lastDirectory != 0) {
        DirectoryBlock& last = *m_directoryByNumber.at(m_lastDirectory);
        // The old tail gets a new next link and so has to be written again; with an empty
        // directory it is the header that changes.
        last.next = block->number;
        last.dirty = true;
    } else {
        m_header.firstDirectory = block->number;
        m_headerDirty = true;
    }
    m_lastDirectory = block->number;
    DirectoryBlock* raw = block.get();
    const std::string key = LowerName(raw->entry.name);
    m_directoryByNumber[raw->number] = std::move(block);
    m_directoryByName[key] = raw;
}

// Takes the block out of the chain and both indexes, frees its number and destroys it. The entry
// is gone afterwards, so callers collect the data chain and copy the name beforehand. The data
// blocks are left to the caller.
void CFSFile::UnlinkDirectoryBlock(DirectoryBlock* block)
{
    // Kept aside because erasing from m_directoryByNumber destroys the block.
    const std::uint32_t n = block->number;
    if (block->previous != 0) {
        DirectoryBlock& prev = *m_directoryByNumber.at(block->previous);
        prev.next = block->next;
        prev.dirty = true;
    } else {
        m_header.firstDirectory = block->next;
        m_headerDirty = true;
    }
    if (block->next != 0) {
        DirectoryBlock& next = *m_directoryByNumber.at(block->next);
        next.previous = block->previous;
        next.dirty = true;
    }
    if (m_lastDirectory == n) m_lastDirectory = block->previous;
    const auto it = m_directoryByName.find(LowerName(block->entry.name));
    // Removes the name only if it still leads to this block, so that another block under the same
    // key would keep its place.
    if (it != m_directoryByName.end() && it->second == block) m_directoryByName.erase(it);
    FreeBlock(n);
    m_directoryByNumber.erase(n);
}

// Size, block count and first block have to agree: all three are zero, or none is, and the size
// must need exactly that many blocks. For three blocks the size is more than two payloads and at
// most three. A stored count or size can then be used for allocation without exceeding what the
// file could hold.
bool CFSFile::EntryBoundsHold(const FSFileEntry& entry) const
{
    const std::uint64_t total = TotalBlocks();
    return !(entry.blockCount > total || entry.size > static_cast<std::uint64_t>(entry.blockCount) * kFSPayloadSize ||
             entry.size > m_fileLength || (entry.blockCount != 0) != (entry.firstBlock != 0) ||
             (entry.size == 0) != (entry.blockCount == 0) ||
             (entry.blockCount != 0 &&
              entry.size <= static_cast<std::uint64_t>(entry.blockCount - 1) * kFSPayloadSize));
}

void CFSFile::CheckEntryBounds(const FSFileEntry& entry) const
{
    if (!EntryBoundsHold(entry)) CFileException::ThrowInvalidFile(m_path);
}

// Looks only at what CheckChains has recorded, and does not start the check itself.
bool CFSFile::IsRefused(const std::string& name) const
{
    return !m_refused.empty() && m_refused.count(LowerName(name)) != 0;
}

void CFSFile::CoverFileWithBitmaps()
{
    // Block 4096 x j of a file that long is always a bitmap block: one that
    // the chain no longer reaches is taken back as it stands (what it marks
    // stays in use), or made anew when it is not recognisable.
    const std::uint64_t total = TotalBlocks();
    // For a file of 5000 blocks with only bitmap 0 in the chain, 4096 < 5000 adds block 4096, and
    // then 8192 ends the loop.
    while (static_cast<std::uint64_t>(m_bitmaps.size()) * kFSBlocksPerBitmap < total) {
        const auto number = static_cast<std::uint32_t>(m_bitmaps.size() * kFSBlocksPerBitmap);
        BitmapBlock bitmap;
        FSFileBlock stored;
        bool found = false;
        try {
            found = ReadBlock(number, stored, false, false);
        } catch (const CFileException& e) {
            // invalidFile means that the block there does not carry its own number, so it is made
            // anew; any other error is a real read failure and is passed on.
            if (e.m_cause != CFileException::invalidFile) throw;
        }
        if (found) bitmap.block = stored;
        bitmap.block.number = number;
        bitmap.block.previous = m_bitmaps.back().block.number;
        bitmap.block.next = 0;
        bitmap.block.payload[0] |= 1;
        // The hint of a recovered bitmap is reset; Open works all hints out again from the bits
        // later.
        bitmap.block.length = 0;
        bitmap.dirty = true;
        m_bitmaps.back().block.next = number;
        m_bitmaps.back().dirty = true;
        try {
            CFileFaults::CheckAllocation();
            m_bitmaps.push_back(bitmap);
        } catch (const std::bad_alloc&) {
            CFileException::ThrowOutOfMemory(m_path);
        }
        m_bitmapDirty = true;
    }
}

// Reads the header of every block once, then walks every member's chain in memory and records why
// a chain is refused. Blocks shared by two members are settled afterwards, when every chain is
// known. With repair set, blocks that chains reach but the bitmap shows as free are marked in use.
// It needs the bitmaps and directory to be complete.
void CFSFile::CheckChains(bool repair)
{
    m_chainsChecked = true;
    m_refused.clear();
    const std::uint64_t total = TotalBlocks();
    struct Head {
        std::uint32_t number = 0;
        std::uint32_t previous = 0;
        std::uint32_t next = 0;
        std::uint16_t length = 0;
    };
    struct Conflict {
        std::uint32_t block;
        std::uint32_t member;    // index + 1 of the member that reached it second
        std::uint32_t previous;  // the block before it in that member's chain
    };
    std::vector<Head> heads;
    std::vector<std::uint32_t> owner;          // index + 1 of the first member reaching the block
    std::vector<std::uint32_t> ownerPrevious;  // the block before it in that chain
    std::vector<std::uint32_t> visitor;        // index + 1 of the last member reaching it
    std::vector<std::uint8_t> window;
    std::vector<DirectoryBlock*> members;
    std::vector<std::string> reasons;
    std::vector<Conflict> conflicts;
    try {
        CFileFaults::CheckAllocation();
        heads.resize(total);
        owner.assign(total, 0);
        ownerPrevious.assign(total, 0);
        visitor.assign(total, 0);
        window.resize(static_cast<std::size_t>(std::min<std::uint64_t>(total, kFSCacheBlocks)) * kFSBlockSize);
        // Members are numbered in the order of the name index, starting from 1 in the arrays
        // above, so that 0 can mean that nobody reached the block.
        for (const auto& [key, dir] : m_directoryByName) members.push_back(dir);
        reasons.resize(members.size());
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    // The headers of every block, a window at a time.
    for (std::uint64_t first = 0; first < total; first += kFSCacheBlocks) {
        const std::uint64_t count = std::min<std::uint64_t>(kFSCacheBlocks, total - first);
        const std::size_t want = static_cast<std::size_t>(count) * kFSBlockSize;
        const std::size_t got = ReadAt(BlockOffset(static_cast<std::uint32_t>(first)), window.data(), want);
        for (std::size_t i = 0; i < got / kFSBlockSize; ++i) {
            const std::uint8_t* raw = window.data() + i * kFSBlockSize;
            Head& h = heads[first + i];
            h.number = GetU32(raw);
            h.previous = GetU32(raw + 4);
            h.next = GetU32(raw + 8);
            h.length = GetU16(raw + 12);
        }
        // A header that could not be read gets the complement of its own number, which can never
        // equal that number, so a chain through it is refused as wrongly numbered.
        for (std::size_t i = got / kFSBlockSize; i < count; ++i) heads[first + i].number = ~static_cast<std::uint32_t>(first + i);
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        const FSFileEntry& entry = members[i]->entry;
        const auto me = static_cast<std::uint32_t>(i + 1);
        std::string& reason = reasons[i];
        std::uint64_t bytes = 0;
        std::uint32_t steps = 0;
        std::uint32_t previous = 0;
        for (std::uint32_t n = entry.firstBlock; n != 0;) {
            if (n >= total) {
                reason = "its chain of blocks leaves the file";
                break;
            }
            // A data chain that enters a bitmap or directory block would have archive structures
            // read, or later freed, as member data.
            if (IsBitmapNumber(n) || m_directoryByNumber.count(n) != 0) {
                reason = "its chain of blocks runs into the archive's own blocks";
                break;
            }
            // Holds the last member to reach the block, so one array serves all walks without
            // being cleared: finding this member's own mark means a loop.
            if (visitor[n] == me) {
                reason = "its chain of blocks loops";
                break;
            }
            visitor[n] = me;
            // The first member to arrive becomes the owner; later ones are only noted as
            // conflicts, since arrival follows name order and says nothing about whose block it
            // is.
            if (owner[n] == 0) {
                owner[n] = me;
                ownerPrevious[n] = previous;
            } else {
                try {
                    conflicts.push_back({n, me, previous});
                } catch (const std::bad_alloc&) {
                    CFileException::ThrowOutOfMemory(m_path);
                }
            }
            // The chain is followed as far as its links lead, so that every
            // block it reaches is known; a wrong length or count refuses the
            // member but does not end the walk.
            const Head& h = heads[n];
            // The next link of a block with the wrong number belongs to something else, so here
            // the walk does end.
            if (h.number != n) {
                reason = "a block of its chain is numbered wrongly";
                break;
            }
            if (reason.empty() && (h.length > kFSPayloadSize || (h.next != 0 && h.length != kFSPayloadSize)))
                reason = "a block of its chain has a wrong length";
            bytes += h.length;
            ++steps;
            // Reported as soon as either total is exceeded; the opposite case, a chain that is too
            // short, can only be seen once the walk is over.
            if (reason.empty() && (steps > entry.blockCount || bytes > entry.size))
                reason = "its chain of blocks is longer than its size";
            previous = n;
            n = h.next;
        }
        if (reason.empty() && !EntryBoundsHold(entry)) reason = "its size and block count disagree";
        if (reason.empty() && (bytes != entry.size || steps != entry.blockCount))
            reason = "its chain of blocks ends before its size";
    }
    // Two chains through one block: a chain already refused on its own is
    // the one that strayed; else the one the block links back to keeps it,
    // and when the back link settles nothing both are refused.
    const std::vector<std::string> ownReasons = reasons;
    for (const Conflict& c : conflicts) {
        const bool firstDamaged = !ownReasons[owner[c.block] - 1].empty();
        const bool secondDamaged = !ownReasons[c.member - 1].empty();
        if (firstDamaged || secondDamaged) continue;
        const std::uint32_t first = owner[c.block];
        // Say A runs 5, 9 and B runs 7, 9, and 9 ends both. If block 9 names 7 as its previous
        // block, B keeps it and A is refused. If it names 3, neither fits and both are refused.
        const bool firstFits = ownerPrevious[c.block] == heads[c.block].previous;
        const bool secondFits = c.previous == heads[c.block].previous;
        auto refuse = [&](std::uint32_t who, std::uint32_t other) {
            std::string& reason = reasons[who - 1];
            if (reason.empty())
                reason = std::string("its chain of blocks runs into member \"") + members[other - 1]->entry.name + "\"";
        };
        if (!secondFits || firstFits == secondFits) refuse(c.member, first);
        if (!firstFits || firstFits == secondFits) refuse(first, c.member);
    }
    try {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!reasons[i].empty()) m_refused.emplace(LowerName(members[i]->entry.name), reasons[i]);
        // What a refused chain reaches is never freed: it may be all that is
        // left of that member, or belong to another.
        m_damagedBlocks.clear();
        // visitor remembers one member per block, so a block reached by several may show a sound
        // one here; the conflicts below supply those cases.
        for (std::uint64_t n = 1; n < total; ++n)
            if (visitor[n] != 0 && !reasons[visitor[n] - 1].empty()) m_damagedBlocks.insert(static_cast<std::uint32_t>(n));
        for (const Conflict& c : conflicts) {
            if (!reasons[c.member - 1].empty() || !reasons[owner[c.block] - 1].empty())
                m_damagedBlocks.insert(c.block);
        }
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    if (!repair) return;
    // Every block a chain reaches stays in use, sound chain or not.
    for (std::uint64_t n = 1; n < total; ++n) {
        if (owner[n] == 0) continue;
        BitmapBlock& bitmap = m_bitmaps[n / kFSBlocksPerBitmap];
        const std::uint32_t bit = static_cast<std::uint32_t>(n % kFSBlocksPerBitmap);
        std::uint8_t& byte = bitmap.block.payload[bit / 8];
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        if (byte & mask) continue;
        byte |= mask;
        bitmap.dirty = true;
        m_bitmapDirty = true;
        // Counts just the blocks that the stored bitmap had as free; the changed bitmaps are dirty
        // and go out with the next commit.
        ++m_repairedBlocks;
    }
}

// Runs the chain check on first use if Open did not, and returns each refused member with its
// reason. A closed archive gives an empty list.
std::vector<FSMemberDamage> CFSFile::DamagedMembers()
{
    std::vector<FSMemberDamage> out;
    if (!IsOpen()) return out;
    if (!m_chainsChecked) CheckChains(false);
    for (const auto& [key, dir] : m_directoryByName) {
        const auto it = m_refused.find(key);
        if (it != m_refused.end()) out.push_back({dir->entry.name, it->second});
    }
    return out;
}

std::string CFSFile::MemberDamage(const std::string& name)
{
    if (!IsOpen()) return std::string();
    if (!m_chainsChecked) CheckChains(false);
    // An empty answer means that no damage is recorded for the name, which includes a name that is
    // not in the archive.
    const auto it = m_refused.find(LowerName(NormalizeName(name)));
    return it == m_refused.end() ? std::string() : it->second;
}

// Returns the member's block numbers in chain order, so that the blocks can be freed. It reads and
// checks every block and throws on the first disagreement, so the caller never frees part of a
// chain it could not follow to the end.
std::vector<std::uint32_t> CFSFile::CollectChain(const FSFileEntry& entry)
{
    CheckEntryBounds(entry);
    std::vector<std::uint32_t> chain;
    try {
        CFileFaults::CheckAllocation();
        chain.reserve(entry.blockCount);
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    std::uint64_t bytes = 0;
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t n = entry.firstBlock; n != 0;) {
        // Stops loops in two ways: by the number of blocks and by the set of blocks seen. Stray
        // links into bitmap or directory blocks are refused too.
        if (chain.size() >= entry.blockCount || IsBitmapNumber(n) || m_directoryByNumber.count(n) != 0 ||
            !seen.insert(n).second)
            CFileException::ThrowInvalidFile(m_path);
        FSFileBlock block;
        const auto remaining = static_cast<std::uint32_t>(entry.blockCount - chain.size());
        if (!ReadBlock(n, block, true, true, remaining)) CFileException::ThrowInvalidFile(m_path);
        bytes += block.length;
        chain.push_back(n);
        n = block.next;
    }
    if (bytes != entry.size || chain.size() != entry.blockCount) CFileException::ThrowInvalidFile(m_path);
    return chain;
}

// ---------------------------------------------------------------------------
// Members

void CFSFile::WriteMember(const std::string& name, std::uint64_t length, const Source& source,
                          std::uint32_t created, std::uint32_t modified, std::uint32_t attributes)
{
    if (length > 0xFFFFFFFFull) CFileException::Throw(CFileException::diskFull, CFileException::kOsErrorNone, m_path);
    // Holds off commits while the directory and bitmap are between two states; each way out below
    // lowers the depth again.
    Raise();
    std::vector<std::uint32_t> allocated;
    try {
        DirectoryBlock* old = FindEntry(name);
        // The old member's chain is freed only once the new one is in place;
        // a damaged old chain is left allocated rather than failing the add.
        std::vector<std::uint32_t> oldChain;
        const bool oldRefused = old != nullptr && IsRefused(old->entry.name);
        if (old != nullptr && !oldRefused) {
            try {
                oldChain = CollectChain(old->entry);
            } catch (const CFileException& e) {
                if (e.m_cause != CFileException::invalidFile) throw;
                oldChain.clear();
            }
        }
        // Rounds up: one byte needs one block, a full payload still one, and one byte more needs
        // two. A length of 0 needs none, and the member is just a directory block.
        const auto count = static_cast<std::uint32_t>((length + kFSPayloadSize - 1) / kFSPayloadSize);
        // Taken while the old member still holds its blocks, so replacing a member needs room for
        // both at once.
        allocated = AllocateBlocks(1);
        auto dir = std::make_unique<DirectoryBlock>();
        dir->number = allocated.front();
        const std::vector<std::uint32_t> data = AllocateBlocks(count);
        allocated.insert(allocated.end(), data.begin(), data.end());

        // The data is in the file before the directory names it.
        std::uint64_t remaining = length;
        std::size_t index = 0;
        while (remaining > 0) {
            std::size_t got = 0;
            const std::uint8_t* piece = source(got);
            // The source gave out before the promised length; the blocks are released again and
            // the directory stays as it was.
            if (piece == nullptr || got == 0) CFileException::Throw(CFileException::endOfFile, CFileException::kOsErrorNone, m_path);
            // Anything beyond the promised length is ignored, as there are no blocks for it, for
            // instance when a source file has grown since it was measured.
            got = static_cast<std::size_t>(std::min<std::uint64_t>(got, remaining));
            const std::size_t blocks = (got + kFSPayloadSize - 1) / kFSPayloadSize;
            WriteDataBlocks(data.data(), index, blocks, piece, got, data.size());
            index += blocks;
            remaining -= got;
        }

        std::memcpy(dir->entry.name, name.data(), name.size());
        dir->entry.created = created;
        dir->entry.modified = modified;
        dir->entry.attributes = attributes;
        dir->entry.firstBlock = data.empty() ? 0 : data.front();
        dir->entry.blockCount = count;
        dir->entry.size = static_cast<std::uint32_t>(length);
        // Reserve room in the indexes so that switching over cannot fail.
        m_directoryByNumber.reserve(m_directoryByNumber.size() + 1);

        // Switch the directory over, then free the old member.
        if (old != nullptr) {
            // The refusal belonged to the old chain and would block reading the new member. It is
            // erased before the unlink, which destroys the name used here.
            if (oldRefused) m_refused.erase(LowerName(old->entry.name));
            UnlinkDirectoryBlock(old);
            for (const std::uint32_t n : oldChain) FreeDataBlock(n);
        }
        LinkDirectoryBlock(std::move(dir));
    } catch (...) {
        // Gives back every block that was allocated and lowers the depth without committing; any
        // data already written lies in free blocks that no entry names.
        for (const std::uint32_t n : allocated) FreeBlock(n);
        if (m_batchDepth > 0) --m_batchDepth;
        m_commitAllowed = m_batchDepth == 0;
        throw;
    }
    // Outside the try block: if the commit fails, the member stays in the directory in memory and
    // its blocks stay dirty for the next commit.
    LowerAndCommit();
}

// Returns false only for an unusable name. Trouble with the source file or the archive is thrown,
// and a member skipped because it is up to date gives true.
bool CFSFile::AddFile(const std::string& sourcePath, bool onlyIfNewer)
{
    if (sourcePath.empty()) return false;
    const std::string name = NormalizeName(sourcePath);
    if (!IsValidMemberName(name)) return false;
    RequireWritable();
    CFile source;
    CFileException error;
    if (!source.Open(sourcePath, modeRead | shareDenyWrite, &error)) throw error;
    CFileStatus status;
    if (!CFile::GetStatus(sourcePath, status)) CFileException::ThrowOsError(errno, sourcePath);
    const std::uint64_t length = source.GetLength();
    if (onlyIfNewer) {
        const DirectoryBlock* old = FindEntry(name);
        // An equal time counts as up to date: with 1000 stored, a source dated 1000 is skipped and
        // one dated 1001 is added.
        if (old != nullptr && static_cast<std::int64_t>(old->entry.modified) >= status.m_mtime) return true;
    }
    std::vector<std::uint8_t> buffer;
    try {
        CFileFaults::CheckAllocation();
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(length, 1), kFSCopyBufferSize)));
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    // Refills the same buffer for each piece, so a piece is good only until the next call;
    // WriteMember has written it by then.
    const Source reader = [&](std::size_t& got) -> const std::uint8_t* {
        got = source.Read(buffer.data(), buffer.size());
        return buffer.data();
    };
    WriteMember(name, length, reader, ToU32Time(status.m_ctime), ToU32Time(status.m_mtime), status.m_attribute);
    return true;
}

// Unlike AddFile, refuses empty data. When it replaces a member, the creation time and attributes
// are carried over and only the modification time is new.
bool CFSFile::AddData(const std::string& memberName, const std::uint8_t* bytes, std::size_t length)
{
    if (memberName.empty() || bytes == nullptr || length == 0) return false;
    const std::string name = NormalizeName(memberName);
    if (!IsValidMemberName(name) || length > 0xFFFFFFFFull) return false;
    RequireWritable();
    const DirectoryBlock* old = FindEntry(name);
    const std::uint32_t now = Now();
    // Copied out now, because WriteMember destroys the old entry.
    const std::uint32_t created = old != nullptr ? old->entry.created : now;
    const std::uint32_t attributes = old != nullptr ? old->entry.attributes : 0;
    bool handedOut = false;
    const Source reader = [&](std::size_t& got) -> const std::uint8_t* {
        // The whole buffer goes out as one piece; a second call would report the end of the data.
        if (handedOut) {
            got = 0;
            return nullptr;
        }
        handedOut = true;
        got = length;
        return bytes;
    };
    WriteMember(name, length, reader, created, now, attributes);
    return true;
}

void CFSFile::ReadChainInto(const FSFileEntry& entry, std::uint8_t* dest)
{
    // Every block but the last is full, so a chain that agrees with the size
    // has exactly blockCount blocks: a cycle or a detour runs past the count.
    // dest holds blockCount whole blocks. Runs of consecutive blocks are read
    // with one call straight into dest where their payloads go, and each
    // payload is moved down over the headers once its header is checked
    // (the header of the next block lies past where the payload lands); a
    // run cut short by the chain goes on where the chain goes, read over
    // what the cut left.
    const std::uint64_t total = TotalBlocks();
    std::uint64_t copied = 0;
    std::uint32_t steps = 0;
    std::uint32_t n = entry.firstBlock;
    while (n != 0) {
        // Checked before each run: the number must lie in the file, since the run limit below
        // subtracts it from the total.
        if (steps >= entry.blockCount || n >= total || IsBitmapNumber(n) || m_directoryByNumber.count(n) != 0)
            CFileException::ThrowInvalidFile(m_path);
        std::size_t k = 1;
        // Never reads more blocks than the entry has left, which keeps the read inside dest even
        // though headers are read along with payloads.
        const std::uint64_t limit = std::min<std::uint64_t>({kRunBlocks, entry.blockCount - steps, total - n});
        // A directory block inside a run is harmless: should the chain lead
        // into it, its length word (0) fails the chain rules.
        while (k < limit && (n + k) % kFSBlocksPerBitmap != 0) ++k;
        std::uint8_t* const run = dest + copied;
        const std::size_t want = k * kFSBlockSize;
        if (ReadAt(BlockOffset(n), run, want) != want) CFileException::ThrowInvalidFile(m_path);
        std::uint32_t next = 0;
        for (std::size_t i = 0; i < k; ++i) {
            const std::uint8_t* head = run + i * kFSBlockSize;
            const std::uint16_t length = GetU16(head + 12);
            next = GetU32(head + 8);
            // Applied to each block before its payload is moved, so a wrong length can neither
            // copy past the block nor exceed the member's size.
            if (GetU32(head) != n + i || length > kFSPayloadSize || (next != 0 && length != kFSPayloadSize) ||
                copied + length > entry.size)
                CFileException::ThrowInvalidFile(m_path);
            // Source and target can overlap in the same buffer, so memmove is needed.
            std::memmove(dest + copied, head + kFSBlockHeaderSize, length);
            copied += length;
            ++steps;
            // For the chain 5, 6, 9 the first read brings in 5, 6 and 7. Block 6 links to 9 and
            // not to 7, so the run stops there and the next read, from 9, starts right after the
            // payload of 6.
            if (next != n + i + 1 || i + 1 == k) break;
        }
        n = next;
    }
    if (copied != entry.size) CFileException::ThrowInvalidFile(m_path);
}

// Returns false when there is no such member, and throws when there is one but it is damaged. The
// outputs are cleared first and filled only on success. An empty member gives true with a null
// pointer and length 0, so the return value has to be tested, not the pointer.
bool CFSFile::ReadData(const std::string& memberName, std::unique_ptr<std::uint8_t[]>& bytes, std::uint32_t& length)
{
    bytes.reset();
    length = 0;
    if (!IsOpen() || memberName.empty() || HasWildcard(memberName)) return false;
    const DirectoryBlock* dir = FindEntry(NormalizeName(memberName));
    if (dir == nullptr) return false;
    const FSFileEntry& entry = dir->entry;
    if (IsRefused(entry.name)) CFileException::ThrowInvalidFile(m_path);
    CheckEntryBounds(entry);
    if (entry.size == 0) return true;
    std::unique_ptr<std::uint8_t[]> buffer;
    try {
        CFileFaults::CheckAllocation();
        // Room for the whole blocks, which are read in place.
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(entry.blockCount) *
                                                                kFSBlockSize);
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    ReadChainInto(entry, buffer.get());
    bytes = std::move(buffer);
    length = entry.size;
    return true;
}

// Hands out pointers into the directory, which adding, deleting and compaction make invalid. An
// empty pattern lists every member, and a plain name at most one.
void CFSFile::List(const std::string& pattern, std::vector<const FSFileEntry*>& entries) const
{
    entries.clear();
    if (pattern.empty()) {
        for (const auto& [key, dir] : m_directoryByName) entries.push_back(&dir->entry);
        return;
    }
    if (!HasWildcard(pattern)) {
        if (const DirectoryBlock* dir = FindEntry(pattern)) entries.push_back(&dir->entry);
        return;
    }
    for (const auto& [key, dir] : m_directoryByName)
        if (MatchName(pattern, dir->entry.name)) entries.push_back(&dir->entry);
}

// Deletes all matches under one batch level, so there is a single commit at the end. An empty
// pattern lists, and therefore deletes, every member. The result is true if something was deleted
// or the pattern has a wildcard, even without a match.
bool CFSFile::Delete(const std::string& pattern)
{
    RequireWritable();
    std::vector<const FSFileEntry*> entries;
    List(pattern, entries);
    std::vector<std::string> names;
    // The names are copied because each unlink destroys the entry that the listed pointer refers
    // to.
    for (const FSFileEntry* e : entries) names.emplace_back(e->name);
    Raise();
    bool deleted = false;
    try {
        for (const std::string& name : names) {
            DirectoryBlock* dir = FindEntry(name);
            if (dir == nullptr) continue;
            if (IsRefused(name)) {
                // A damaged member goes from the directory; the blocks its
                // chain reaches stay in use, as they may belong to another.
                m_refused.erase(LowerName(name));
                UnlinkDirectoryBlock(dir);
                deleted = true;
                continue;
            }
            // Collected before anything is freed: a chain that fails its checks throws while this
            // member is still whole. Members deleted earlier in the loop stay deleted.
            const std::vector<std::uint32_t> chain = CollectChain(dir->entry);
            for (const std::uint32_t n : chain) FreeDataBlock(n);
            UnlinkDirectoryBlock(dir);
            deleted = true;
        }
    } catch (...) {
        if (m_batchDepth > 0) --m_batchDepth;
        m_commitAllowed = m_batchDepth == 0;
        throw;
    }
    LowerAndCommit();
    return deleted || HasWildcard(pattern);
}

bool CreateFolderPath(const std::string& path)
{
    return MakeFolderPath(path, 0777) == 0;
}

// Copies the chain into a temporary file through the caller's buffer, which must hold at least one
// payload, and puts the file in place as the last step.
void CFSFile::ExtractMember(const FSFileEntry& entry, const std::string& folder, std::vector<std::uint8_t>& buffer)
{
    // Names are plain file names (checked when the archive was opened and on
    // every add), so the output stays inside the folder.
    const std::string name(entry.name);
    if (!IsValidMemberName(name)) CFileException::ThrowInvalidFile(m_path);
    const std::string base = folder.empty() ? std::string(".") : folder;
    if (!CreateFolderPath(base))
        CFileException::Throw(CFileException::genericException, CFileException::kOsErrorCannotMake, m_path);
    const std::string output = (base.back() == '/' ? base : base + "/") + name;
    CheckEntryBounds(entry);
    // Written beside the target and renamed over it: a failed extraction
    // leaves nothing behind, and a link at the target is replaced, not followed.
    CAtomicFile file;
    CFileException error;
    if (!file.Open(output, &error)) throw error;
    std::size_t used = 0;
    std::uint64_t written = 0;
    std::uint32_t steps = 0;
    FSFileBlock block;
    for (std::uint32_t n = entry.firstBlock; n != 0; n = block.next) {
        if (++steps > entry.blockCount || IsBitmapNumber(n) || m_directoryByNumber.count(n) != 0)
            CFileException::ThrowInvalidFile(m_path);
        if (!ReadBlock(n, block, true, true, entry.blockCount - steps + 1)) CFileException::ThrowInvalidFile(m_path);
        // Counts the bytes already written, those in the buffer and the new block, so an overlong
        // chain is stopped before its excess is copied.
        if (written + used + block.length > entry.size) CFileException::ThrowInvalidFile(m_path);
        // Writes the buffer out when the next payload would not fit; what remains after the loop
        // goes out separately.
        if (used + block.length > buffer.size()) {
            file.File().Write(buffer.data(), used);
            written += used;
            used = 0;
        }
        std::memcpy(buffer.data() + used, block.payload, block.length);
        used += block.length;
    }
    file.File().Write(buffer.data(), used);
    written += used;
    if (written != entry.size) CFileException::ThrowInvalidFile(m_path);
    CFileStatus status;
    status.m_ctime = entry.created;
    status.m_mtime = entry.modified;
    status.m_atime = entry.modified;
    status.m_attribute = entry.attributes & 0xFF;
    // Times and attributes are set on the temporary file, so the target already has them when it
    // appears under its final name.
    CFile::SetStatus(file.TempPath(), status);
    file.Commit();
}

// A member that fails does not stop the others; once all have been tried the last error is thrown.
// With no match, a wildcard pattern gives true and a plain name false.
bool CFSFile::Extract(const std::string& pattern, const std::string& folder)
{
    if (!IsOpen()) return false;
    std::vector<const FSFileEntry*> entries;
    List(pattern, entries);
    if (entries.empty()) return HasWildcard(pattern);
    std::vector<std::uint8_t> buffer;
    try {
        CFileFaults::CheckAllocation();
        // One buffer is shared by all the members extracted.
        buffer.resize(kFSCopyBufferSize);
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    bool failed = false;
    CFileException remembered;
    for (const FSFileEntry* entry : entries) {
        try {
            ExtractMember(*entry, folder, buffer);
        } catch (const CFileException& e) {
            remembered = e;
            failed = true;
        }
    }
    if (failed) throw remembered;
    return true;
}

// ---------------------------------------------------------------------------
// Compaction

void CFSFile::Compact()
{
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> targets;
    // Without a gap below a used block there is nothing to move, and the file is left untouched.
    if (PlanCompaction(sources, targets)) WriteCompactedFile(sources, targets, false);
}

void CFSFile::CompactInPlace()
{
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> targets;
    if (PlanCompaction(sources, targets)) WriteCompactedFile(sources, targets, true);
}

// Pairs free blocks with used ones and changes nothing. With 1, 2, 5, 7 in use and 3, 4, 6 free,
// it pairs 3 with 7 and 4 with 5, then stops as the next free block, 6, lies above the next used
// one, 2. Turned round, the sources are 5, 7 for the targets 3, 4.
bool CFSFile::PlanCompaction(std::vector<std::uint32_t>& sources, std::vector<std::uint32_t>& targets)
{
    RequireWritable();
    auto isUsed = [&](std::uint64_t n) {
        const std::uint64_t j = n / kFSBlocksPerBitmap;
        const std::uint32_t bit = static_cast<std::uint32_t>(n % kFSBlocksPerBitmap);
        return (m_bitmaps[j].block.payload[bit / 8] >> (bit % 8)) & 1u;
    };
    const std::uint64_t top = static_cast<std::uint64_t>(m_bitmaps.size()) * kFSBlocksPerBitmap;
    // Pair the lowest free blocks with the highest used ones.
    std::uint64_t f = 8u * m_bitmaps.front().block.length;
    // Signed, so that the downward search can stop at 0. Bitmap blocks are stepped over, as their
    // places are fixed.
    std::int64_t u = static_cast<std::int64_t>(top) - 1;
    auto nextFree = [&]() {
        while (f < top && isUsed(f)) ++f;
    };
    auto nextUsed = [&]() {
        while (u > 0 && (u % kFSBlocksPerBitmap == 0 || !isUsed(static_cast<std::uint64_t>(u)))) --u;
    };
    nextFree();
    nextUsed();
    while (u > 0 && f < static_cast<std::uint64_t>(u)) {
        targets.push_back(static_cast<std::uint32_t>(f));
        sources.push_back(static_cast<std::uint32_t>(u));
        ++f;
        --u;
        nextFree();
        nextUsed();
    }
    if (sources.empty()) return false;
    // The sources were gathered from the top down; reversing them gives the ascending order that
    // the binary search and the merge in WriteCompactedFile need.
    std::reverse(sources.begin(), sources.end());
    const std::uint64_t total = TotalBlocks();

    // Every data block to move must read back sound and link to data blocks
    // only, so that nothing is changed in a damaged file.
    auto isDataLink = [&](std::uint32_t n) {
        return n == 0 || (n < total && !IsBitmapNumber(n) && m_directoryByNumber.count(n) == 0);
    };
    FSFileBlock block;
    for (const std::uint32_t s : sources) {
        // Directory blocks are written anew from memory, so their bytes in the file do not matter.
        if (m_directoryByNumber.count(s) != 0) continue;
        if (!ReadBlock(s, block, true, false) || !isDataLink(block.previous) || !isDataLink(block.next) ||
            block.length > kFSPayloadSize)
            CFileException::ThrowInvalidFile(m_path);
    }
    return true;
}

void CFSFile::WriteCompactedFile(const std::vector<std::uint32_t>& sources, const std::vector<std::uint32_t>& targets,
                                 bool inPlace)
{
    // The compacted archive is built beside the file and renamed over it, so
    // that until the rename the file on disk is the old one, whole, and a
    // failure on the way leaves this object as it was too: the new state is
    // made in copies and taken over only once the new file is in place.
    // In place (`CompactInPlace`), the blocks are written over the file
    // itself; a failure closes the archive, which is then no longer whole.
    // sources[k] moves to targets[k]; both ascend, so moved blocks keep
    // their order.
    // Both lists ascend: a link is mapped by a binary search in the
    // sources, and the blocks of the new file, written in ascending order,
    // meet the targets and the directory blocks in their order.
    std::vector<const DirectoryBlock*> directoryInOrder;
    std::vector<BitmapBlock> bitmaps;
    std::unordered_map<std::uint32_t, std::unique_ptr<DirectoryBlock>> byNumber;
    std::map<std::string, DirectoryBlock*> byName;
    std::unique_ptr<std::uint8_t[]> lowWindow;
    std::unique_ptr<std::uint8_t[]> movedWindow;
    std::unique_ptr<std::uint8_t[]> out;
    try {
        CFileFaults::CheckAllocation();
        directoryInOrder.reserve(m_directoryByNumber.size());
        bitmaps = m_bitmaps;
        byNumber.reserve(m_directoryByNumber.size());
        lowWindow = std::make_unique_for_overwrite<std::uint8_t[]>(kFSCacheBlocks * kFSBlockSize);
        movedWindow = std::make_unique_for_overwrite<std::uint8_t[]>(kFSCacheBlocks * kFSBlockSize);
        out = std::make_unique_for_overwrite<std::uint8_t[]>(kFSCacheBlocks * kFSBlockSize);
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    // Gives a block's new number, or the same number if it does not move. With 5 to 3 and 7 to 4,
    // block 7 becomes 4 and block 2 stays 2. Block 0 is never a source, so an empty link stays 0.
    auto mapped = [&](std::uint32_t n) {
        const auto it = std::lower_bound(sources.begin(), sources.end(), n);
        return it == sources.end() || *it != n ? n : targets[static_cast<std::size_t>(it - sources.begin())];
    };

    // The directory, renumbered, and the bitmaps with every move made.
    try {
        for (const auto& [n, d] : m_directoryByNumber) {
            auto copy = std::make_unique<DirectoryBlock>(*d);
            copy->number = mapped(n);
            copy->previous = mapped(d->previous);
            copy->next = mapped(d->next);
            if (copy->entry.firstBlock != 0) copy->entry.firstBlock = mapped(copy->entry.firstBlock);
            // The whole new file is written below, so no copy has anything left for a later
            // commit.
            copy->dirty = false;
            byName.emplace(LowerName(copy->entry.name), copy.get());
            directoryInOrder.push_back(copy.get());
            byNumber.emplace(copy->number, std::move(copy));
        }
    } catch (const std::bad_alloc&) {
        CFileException::ThrowOutOfMemory(m_path);
    }
    auto setBit = [&](std::uint32_t n, bool used) {
        BitmapBlock& bitmap = bitmaps[n / kFSBlocksPerBitmap];
        const std::uint32_t bit = n % kFSBlocksPerBitmap;
        std::uint8_t& byte = bitmap.block.payload[bit / 8];
        byte = static_cast<std::uint8_t>(used ? byte | (1u << (bit % 8)) : byte & ~(1u << (bit % 8)));
    };
    // Bits change only in the copied bitmaps, and no block is both source and target, since one
    // was in use and the other free.
    for (std::size_t k = 0; k < sources.size(); ++k) setBit(sources[k], false);
    for (std::size_t k = 0; k < sources.size(); ++k) setBit(targets[k], true);
    const std::uint64_t highest = TrimBitmaps(bitmaps);
    for (BitmapBlock& bitmap : bitmaps) {
        bitmap.block.length = 0;
        AdvanceHint(bitmap);
        bitmap.dirty = false;
    }
    // The hash map gives no order, but the loop that writes the file steps through the directory
    // with one rising index.
    std::sort(directoryInOrder.begin(), directoryInOrder.end(),
              [](const DirectoryBlock* a, const DirectoryBlock* b) { return a->number < b->number; });
    const std::uint64_t blocks = highest + 1;
    const std::uint64_t length = BlockOffset(0) + blocks * kFSBlockSize;
    const std::uint32_t firstDirectory = mapped(m_header.firstDirectory);
    const std::uint32_t lastDirectory = mapped(m_lastDirectory);

    // Old blocks are read a window of up to 4096 blocks at a time: those
    // that stay where they are through one window, those that move down
    // through the other; the new file goes out a window at a time.
    const std::uint64_t oldTotal = TotalBlocks();
    struct Window {
        std::uint8_t* bytes;
        std::uint64_t first = 0;
        std::uint64_t count = 0;
    };
    // Written in order, the new file takes blocks alternately from low places and from high ones;
    // a single window would be read again at each change between the two.
    Window low{lowWindow.get()};
    Window moved{movedWindow.get()};
    auto oldBlock = [&](Window& w, std::uint32_t n) -> const std::uint8_t* {
        // A fresh window has count 0, so its first use always reads. Requests through one window
        // only ever rise, so it moves forward without going back.
        if (n < w.first || n >= w.first + w.count) {
            const std::uint64_t want = std::min<std::uint64_t>(kFSCacheBlocks, oldTotal - n);
            const std::size_t bytes = static_cast<std::size_t>(want) * kFSBlockSize;
            if (ReadAt(BlockOffset(n), w.bytes, bytes) != bytes) CFileException::ThrowInvalidFile(m_path);
            w.first = n;
            w.count = want;
        }
        return w.bytes + static_cast<std::size_t>(n - w.first) * kFSBlockSize;
    };

    // In place, a window of the new file goes over blocks that are read no
    // more: every block still to be written comes from its own place or
    // from a higher one, and the windows read hold the old bytes.
    CAtomicFile file;
    CFileException error;
    if (!inPlace && !file.Open(m_path, &error)) throw error;
    try {
        std::uint8_t head[kFSHeaderSize];
        PutU32(head, kFSMagic0);
        PutU32(head + 4, kFSMagic1);
        PutU32(head + 8, firstDirectory);
        if (inPlace)
            WriteAt(0, head, kFSHeaderSize);
        else
            file.File().Write(head, kFSHeaderSize);
        std::size_t pending = 0;
        std::size_t nextTarget = 0;
        std::size_t nextDirectory = 0;
        FSFileBlock block;
        for (std::uint64_t b = 0; b < blocks; ++b) {
            const auto n = static_cast<std::uint32_t>(b);
            std::uint8_t* raw = out.get() + pending * kFSBlockSize;
            while (nextTarget < targets.size() && targets[nextTarget] < n) ++nextTarget;
            // Both this index and the target index only move up, so the whole pass needs no
            // searching apart from the links.
            while (nextDirectory < directoryInOrder.size() && directoryInOrder[nextDirectory]->number < n)
                ++nextDirectory;
            const DirectoryBlock* directory =
                nextDirectory < directoryInOrder.size() && directoryInOrder[nextDirectory]->number == n
                    ? directoryInOrder[nextDirectory]
                    : nullptr;
            if (n % kFSBlocksPerBitmap == 0 && n / kFSBlocksPerBitmap < bitmaps.size()) {
                EncodeBlock(bitmaps[n / kFSBlocksPerBitmap].block, raw);
            } else if (directory != nullptr) {
                const DirectoryBlock& d = *directory;
                block = FSFileBlock();
                block.number = d.number;
                block.previous = d.previous;
                block.next = d.next;
                EncodeEntry(d.entry, block.payload);
                EncodeBlock(block, raw);
            } else {
                // A data block (or a free one) keeps its bytes; only its number
                // and its links follow the moves.
                const bool movedHere = nextTarget < targets.size() && targets[nextTarget] == n;
                const std::uint32_t source = movedHere ? sources[nextTarget] : n;
                // A block number can lie past the end of the old file; there is nothing to read
                // for it then, and it is written as zeros with its number.
                if (source < oldTotal) {
                    std::memcpy(raw, oldBlock(movedHere ? moved : low, source), kFSBlockSize);
                    PutU32(raw, n);
                    PutU32(raw + 4, mapped(GetU32(raw + 4)));
                    PutU32(raw + 8, mapped(GetU32(raw + 8)));
                } else {
                    std::memset(raw, 0, kFSBlockSize);
                    PutU32(raw, n);
                }
            }
            // Writes when the buffer is full or the last block is done; first is the number of the
            // block in slot 0.
            if (++pending == kFSCacheBlocks || b + 1 == blocks) {
                const auto first = static_cast<std::uint32_t>(b + 1 - pending);
                if (inPlace)
                    WriteAt(BlockOffset(first), out.get(), pending * kFSBlockSize);
                else
                    file.File().Write(out.get(), pending * kFSBlockSize);
                pending = 0;
            }
        }

        if (inPlace) {
            if (m_fileLength > length) SetLength(length);
        } else {
            // The archive stays open, with its share lock, on the new file.
            CFile replacement;
            // Opened before the rename, so a failure here still leaves the old file in place. The
            // create flags are removed because the file exists and must keep its contents.
            if (!replacement.Open(file.TempPath(), m_openFlags & ~(modeCreate | modeNoTruncate), &error)) throw error;
            file.Commit();
            ReplaceDescriptor(replacement.Detach());
        }
    } catch (...) {
        // In place, some blocks may be moved already: the file is not whole,
        // and nothing more is written to it.
        if (inPlace) Abort();
        throw;
    }

    // Nothing can fail from here on.
    m_bitmaps.swap(bitmaps);
    m_bitmapDirty = false;
    m_directoryByNumber.swap(byNumber);
    m_directoryByName.swap(byName);
    m_header.firstDirectory = firstDirectory;
    m_headerDirty = false;
    m_lastDirectory = lastDirectory;
    m_fileLength = length;
    // The window holds blocks under their old numbers and must not be used again.
    m_readCount = 0;
    m_writeBackFrom = m_writeBackTo = 0;
}
