// The project archive: a block container file holding named members.
//
// Layout (little-endian): a 12-byte header (8-byte magic, first directory
// block), then blocks of 526 bytes (number, previous, next, length word, 512
// payload bytes). Bitmap blocks every 4096 blocks record which blocks are in
// use, one directory block per member names it and points to its data chain.
#pragma once

#include "platform/file/CFile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

constexpr std::uint32_t kFSHeaderSize = 12;
constexpr std::uint32_t kFSBlockSize = 526;
constexpr std::uint32_t kFSBlockHeaderSize = 14;
constexpr std::uint32_t kFSPayloadSize = 512;
constexpr std::uint32_t kFSBlocksPerBitmap = 4096;
constexpr std::uint32_t kFSCacheBlocks = 4096;
constexpr std::uint32_t kFSNameSize = 260;          // with the terminating zero
constexpr std::uint32_t kFSMaxNameLength = kFSNameSize - 1;
constexpr std::uint32_t kFSEntrySize = 284;          // used part of a directory payload
constexpr std::size_t kFSCopyBufferSize = 2u << 20;  // files are copied in 2 MiB pieces
constexpr std::uint32_t kFSMagic0 = 0x46534600u;
constexpr std::uint32_t kFSMagic1 = 0x00454C49u;

struct FSFileHeader {
    std::uint32_t magic[2] = {kFSMagic0, kFSMagic1};
    std::uint32_t firstDirectory = 0;
};

// One block as it lies in the file.
struct FSFileBlock {
    std::uint32_t number = 0;
    std::uint32_t previous = 0;
    std::uint32_t next = 0;
    std::uint16_t length = 0;
    std::uint8_t payload[kFSPayloadSize] = {};
};

// The payload of a directory block.
struct FSFileEntry {
    char name[kFSNameSize] = {};
    std::uint32_t created = 0;
    std::uint32_t modified = 0;
    std::uint32_t attributes = 0;
    std::uint32_t firstBlock = 0;
    std::uint32_t blockCount = 0;
    std::uint32_t size = 0;
};

// A member whose data chain cannot be followed: its name and why. Such a
// member is refused (reading it fails) but kept as it stands, and the blocks
// its chain reaches are never handed out again.
struct FSMemberDamage {
    std::string name;
    std::string reason;
};

class CFSFile : public CFile {
public:
    CFSFile();
    ~CFSFile() override;

    bool Open(const std::string& path, unsigned flags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;

    bool AddFile(const std::string& sourcePath, bool onlyIfNewer);
    bool AddData(const std::string& memberName, const std::uint8_t* bytes, std::size_t length);
    // The member's bytes in a new buffer; an empty member gives no buffer and
    // length 0. False when not found, for a wildcard name or a missing name.
    bool ReadData(const std::string& memberName, std::unique_ptr<std::uint8_t[]>& bytes, std::uint32_t& length);
    bool Extract(const std::string& pattern, const std::string& folder);
    bool Delete(const std::string& pattern);
    void List(const std::string& pattern, std::vector<const FSFileEntry*>& entries) const;
    // Moves the highest blocks in use into the lowest free ones and cuts the
    // file after the last block in use. The compacted archive is written
    // beside the file and renamed over it (the archive stays open on it), so
    // the file on disk is the old one until it is whole; a failure throws and
    // changes nothing. Whatever a batch holds back is written with it.
    void Compact();
    // The same compaction, for an archive that is a private copy which a
    // failure discards (a save's temporary file): the compacted blocks are
    // written over the file itself, the same bytes Compact gives, and left
    // for the next commit's flush. A failure throws and closes the archive
    // without a commit: the file is no longer whole.
    void CompactInPlace();
    void BeginBatch();
    void EndBatch();

    // A member name is a plain file name: 1 to 259 bytes, no folder
    // separators, wildcards, control characters or drive prefix, and not
    // "." or "..". Names from files and callers are held to this.
    static bool IsValidMemberName(const std::string& name);
    static std::string NormalizeName(const std::string& name);
    static bool MatchName(const std::string& pattern, const std::string& name);
    static bool MatchWildcard(const std::string& pattern, const std::string& name);
    static std::string LowerName(const std::string& name);

    std::uint32_t GetBatchDepth() const { return m_batchDepth; }

    // Every member whose data chain is damaged (it loops, leaves the file,
    // runs into another member or into the archive's own blocks, or
    // disagrees with the stored size), in listing order. An archive opened
    // for writing is checked when it is opened; one opened for reading when
    // this is first asked.
    std::vector<FSMemberDamage> DamagedMembers();
    // The reason the member is refused; empty for a sound member or one
    // that is not there.
    std::string MemberDamage(const std::string& name);
    // Blocks in use by a member's chain that the stored allocation bitmap
    // gave as free; the bitmap is mended in memory (and written with the
    // next commit) so that they are not handed out.
    std::uint32_t RepairedBlocks() const { return m_repairedBlocks; }

private:
    struct BitmapBlock {
        FSFileBlock block;  // length word: first byte that may hold a clear bit
        bool dirty = false;
    };
    struct DirectoryBlock {
        std::uint32_t number = 0;
        std::uint32_t previous = 0;
        std::uint32_t next = 0;
        FSFileEntry entry;
        bool dirty = false;
    };
    // Hands out the member's bytes piece by piece: returns a pointer to the
    // next piece and its size (a multiple of the payload size except the last).
    using Source = std::function<const std::uint8_t*(std::size_t& got)>;

    bool IsWritable() const;
    void RequireWritable() const;
    void ResetState() noexcept;
    std::uint64_t TotalBlocks() const;
    bool IsBitmapNumber(std::uint32_t n) const;

    // useReadCache: through the read-ahead window, which a miss refills with
    // up to readAhead blocks from n on (a chain's remaining blocks, so that
    // walking one member does not read megabytes past it).
    bool ReadBlock(std::uint32_t n, FSFileBlock& out, bool useReadCache, bool checkChain,
                   std::uint32_t readAhead = kFSCacheBlocks);
    void WriteBlock(const FSFileBlock& block);
    // Data blocks go out a run of consecutive blocks with one system call.
    void WriteDataBlocks(const std::uint32_t* numbers, std::size_t index, std::size_t count,
                         const std::uint8_t* bytes, std::size_t size, std::size_t total);
    // Reads a member's chain into dest (entry.size bytes), a run of
    // consecutive blocks with one system call.
    void ReadChainInto(const FSFileEntry& entry, std::uint8_t* dest);
    void EnsureReadCache(std::uint32_t blocks);
    void WriteRaw(std::uint32_t first, const std::uint8_t* bytes, std::uint32_t count);
    std::vector<std::uint32_t> AllocateBlocks(std::uint32_t count);
    void FreeBlock(std::uint32_t n);
    // Frees a block of a sound chain being deleted or replaced, unless a
    // refused chain reaches it too.
    void FreeDataBlock(std::uint32_t n);
    void MarkBlockUsed(std::uint32_t n);
    void AdvanceHint(BitmapBlock& bitmap);
    void Commit();
    void TrimFile();
    // Drops the bitmap blocks at the end that mark nothing but themselves;
    // gives the highest block still in use (0 when none).
    static std::uint64_t TrimBitmaps(std::vector<BitmapBlock>& bitmaps) noexcept;
    // Which blocks move where (the highest in use into the lowest free
    // ones); false when none does. Throws for a file whose moved blocks do
    // not read back sound.
    bool PlanCompaction(std::vector<std::uint32_t>& sources, std::vector<std::uint32_t>& targets);
    // Writes the compacted archive beside the file and renames it over it,
    // or (inPlace) over the file's own blocks.
    void WriteCompactedFile(const std::vector<std::uint32_t>& sources, const std::vector<std::uint32_t>& targets,
                            bool inPlace);
    void WriteDirtyBlocks();
    DirectoryBlock* FindEntry(const std::string& name) const;
    void LinkDirectoryBlock(std::unique_ptr<DirectoryBlock> block);
    void UnlinkDirectoryBlock(DirectoryBlock* block);
    // The blocks of a member's data chain in order; throws the invalid-file
    // cause for a chain that is cyclic, leaves the file, runs into a bitmap or
    // directory block, or disagrees with the stored size and count.
    std::vector<std::uint32_t> CollectChain(const FSFileEntry& entry);
    bool EntryBoundsHold(const FSFileEntry& entry) const;
    void CheckEntryBounds(const FSFileEntry& entry) const;
    // Follows every member's chain from the block headers, refuses the
    // members whose chains are damaged and, with repair, marks in the bitmap
    // every block a chain reaches.
    void CheckChains(bool repair);
    // Appends the bitmap blocks a file longer than the bitmap chain covers
    // must have (a bitmap link lost to damage).
    void CoverFileWithBitmaps();
    bool IsRefused(const std::string& name) const;
    void WriteMember(const std::string& name, std::uint64_t length, const Source& source,
                     std::uint32_t created, std::uint32_t modified, std::uint32_t attributes);
    void ExtractMember(const FSFileEntry& entry, const std::string& folder, std::vector<std::uint8_t>& buffer);

    void Raise() { ++m_batchDepth; }
    void LowerAndCommit();

    unsigned m_openFlags = 0;
    FSFileHeader m_header;
    bool m_headerDirty = false;
    std::vector<BitmapBlock> m_bitmaps;
    bool m_bitmapDirty = false;
    std::unordered_map<std::uint32_t, std::unique_ptr<DirectoryBlock>> m_directoryByNumber;
    std::map<std::string, DirectoryBlock*> m_directoryByName;
    std::uint32_t m_lastDirectory = 0;
    std::uint64_t m_fileLength = 0;

    // The read-ahead window grows to its 4096 blocks only as far as the file needs.
    std::unique_ptr<std::uint8_t[]> m_readCache;
    std::uint32_t m_readCapacity = 0;
    std::uint32_t m_readFirst = 0;
    std::uint32_t m_readCount = 0;
    std::unique_ptr<std::uint8_t[]> m_writeBuffer;
    // The span of member data written since the disk was last asked to take it.
    std::uint64_t m_writeBackFrom = 0;
    std::uint64_t m_writeBackTo = 0;

    std::uint32_t m_batchDepth = 0;
    bool m_commitAllowed = true;

    // Lower-cased member name -> why its chain is refused.
    std::map<std::string, std::string> m_refused;
    // Every block a refused chain reaches.
    std::unordered_set<std::uint32_t> m_damagedBlocks;
    bool m_chainsChecked = false;
    std::uint32_t m_repairedBlocks = 0;
};

// Creates every missing folder of a path ('/' separated); false when a part
// exists as something other than a folder or cannot be made.
bool CreateFolderPath(const std::string& path);
