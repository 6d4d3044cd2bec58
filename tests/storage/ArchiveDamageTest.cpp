/*
 * Builds small sound archives through CFSFile, damages chosen bytes of the raw file image, writes
 * it back and checks how CFSFile reacts. The damage is written with PutU16 and PutU32 at offsets
 * inside a block: 0 the block's own number, 8 the next block, 12 a 16-bit length, 14 the start of
 * the 512-byte payload. Results are judged by RawArchive, which reads the file without CFSFile, so
 * a mistake in CFSFile cannot hide itself. Damage to the header, bitmap chain or directory must
 * stop Open, while damage to one member's data must cost that member only. An archive object is
 * closed, aborted or out of scope before the raw file is read back.
 */
#include "storage/CFSFile.h"

#include "RawArchive.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>

using namespace RawArchiveLayout;
using RavlinTestSupport::ScopedTempFolder;

namespace {

// modeCreate with modeNoTruncate creates a missing file but keeps the contents of an existing one,
// so the same flags serve to build an archive and to reopen a damaged one.
constexpr unsigned kReadWrite = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive;
constexpr unsigned kRead = CFile::modeRead | CFile::shareDenyNone;

// A sound archive: block 1 directory of "a.xma" (3 data blocks 2-4, 1200
// bytes), block 5 directory of "b.xma" (data block 6, 10 bytes).
std::vector<std::uint8_t> SoundArchive(const std::string& path)
{
    // EXPECT is used because ASSERT cannot return from a function that gives a value. The 1200
    // bytes of "a.xma" fill blocks 2 and 3 with 512 bytes each and leave 176 in block 4; the
    // tables below rely on this layout, so changing a size here moves their block numbers. Close
    // comes before ReadAll so that the image is the finished file.
    CFSFile f;
    EXPECT_TRUE(f.Open(path, kReadWrite));
    const std::string a(1200, 'a');
    const std::string b(10, 'b');
    EXPECT_TRUE(f.AddData("a.xma", reinterpret_cast<const std::uint8_t*>(a.data()), a.size()));
    EXPECT_TRUE(f.AddData("b.xma", reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    f.Close();
    return ReadAll(path);
}

// The block must be a directory block, whose payload starts with a name field of 260 bytes.
// Clearing the field first removes the tail of a longer old name and ends a shorter new one with a
// zero. A name of 260 bytes fills the field and leaves no ending zero, which one row below needs;
// the min keeps a longer one out of the fields behind it.
void SetName(std::vector<std::uint8_t>& b, std::uint32_t block, const std::string& name)
{
    std::memset(&b[BlockAt(block) + 14], 0, 260);
    std::memcpy(&b[BlockAt(block) + 14], name.data(), std::min<std::size_t>(name.size(), 260));
}

// What reading "a.xma" gives: -1 read fine, else the cause thrown.
int ReadCause(CFSFile& f, const std::string& name)
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t length = 0;
    try {
        // Only CFileException is turned into a number. Anything else, such as a bad_alloc from
        // believing a huge stored size, leaves this function and fails the test.
        f.ReadData(name, bytes, length);
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return -1;
}

}  // namespace

// Covers damage that makes the archive as a whole unusable: header, block 0, bitmap chain,
// directory chain and member names. Each of these must be found by Open itself, even for reading
// only.
TEST(ArchiveDamageTest, DamagedFilesAreRefusedAtOpen)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("d.zu5");
    const std::vector<std::uint8_t> sound = SoundArchive(path);
    // The starting image has to pass the independent check, or a refusal below could come from
    // something other than the row's damage.
    ASSERT_EQ(RawArchive(sound).Check(), "");
    struct Row {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // The header is 12 bytes, so 11 and 12 fall on either side of "header only", and 12 + 300 cuts
    // into block 0. The word at file offset 8 names the first directory block. Block 5 is the last
    // directory block, so linking it to 1 closes a loop over both members. Backslash and drive
    // names are refused on every platform, and "A.XMA" clashes with "a.xma" because names compare
    // without letter case.
    const std::vector<Row> rows = {
        {"zero length", [](auto& b) { b.clear(); }},
        {"shorter than the header", [](auto& b) { b.resize(11); }},
        {"header only", [](auto& b) { b.resize(12); }},
        {"wrong magic", [](auto& b) { b[3] = 'X'; }},
        {"block 0 cut short", [](auto& b) { b.resize(12 + 300); }},
        {"block 0 numbered wrongly", [](auto& b) { PutU32(b, BlockAt(0), 7); }},
        {"directory block numbered wrongly", [](auto& b) { PutU32(b, BlockAt(5), 9); }},
        {"first directory past the end", [](auto& b) { PutU32(b, 8, 999999); }},
        {"directory chain cycle", [](auto& b) { PutU32(b, BlockAt(5) + 8, 1); }},
        {"directory chain to itself", [](auto& b) { PutU32(b, BlockAt(1) + 8, 1); }},
        {"bitmap chain to a wrong block", [](auto& b) { PutU32(b, BlockAt(0) + 8, 5); }},
        {"bitmap chain past the end", [](auto& b) { PutU32(b, BlockAt(0) + 8, 4096); }},
        {"member name with a parent step", [](auto& b) { SetName(b, 1, "../evil"); }},
        {"member name that is absolute", [](auto& b) { SetName(b, 1, "/etc/evil"); }},
        {"member name with a folder", [](auto& b) { SetName(b, 1, "sub\\evil"); }},
        {"member name with a slash", [](auto& b) { SetName(b, 1, "sub/evil"); }},
        {"member name dot-dot", [](auto& b) { SetName(b, 1, ".."); }},
        {"member name with a drive", [](auto& b) { SetName(b, 1, "C:evil"); }},
        {"empty member name", [](auto& b) { SetName(b, 1, ""); }},
        {"member name without its end", [](auto& b) { SetName(b, 1, std::string(260, 'x')); }},
        {"two members of one name", [](auto& b) { SetName(b, 5, "A.XMA"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row damages a fresh copy, so rows do not add up.
        std::vector<std::uint8_t> b = sound;
        row.damage(b);
        WriteAll(path, b);
        CFSFile f;
        CFileException e;
        // Given an exception object, Open reports the refusal by returning false and filling it
        // in. The system error stays -1 because the contents were refused and no system call
        // failed.
        EXPECT_FALSE(f.Open(path, kRead, &e));
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        EXPECT_EQ(e.m_lOsError, -1);
        EXPECT_EQ(e.m_strFileName, path);
        EXPECT_FALSE(f.IsOpen());
    }
}

// Covers damage confined to "a.xma". A read-only Open still succeeds and the damage shows when the
// member is read, while a writable Open looks for it at once.
TEST(ArchiveDamageTest, DamagedMembersAreRefusedWhenRead)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("m.zu5");
    const std::vector<std::uint8_t> sound = SoundArchive(path);
    // Offset of the directory entry of "a.xma". Within the entry the first block is at 272, the
    // block count at 276 and the size in bytes at 280.
    const std::size_t a = BlockAt(1) + 14;
    struct Row {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Block 4 is the last and holds 176 bytes, so rows that link it onward also raise its length
    // to 512; otherwise the short length would give it away before the link did. Three blocks hold
    // 1025 to 1536 bytes, which puts 1600 above and 700 below. Some values aim at arithmetic:
    // 0x8200 is negative as a signed 16-bit number, 0xFFFFFFFF wraps when rounded up to blocks in
    // 32 bits, and 0x7FFFFFFF blocks times 512 gives exactly 0xFFFFFE00 in 32 bits, so count and
    // size seem to agree.
    const std::vector<Row> rows = {
        {"data block numbered wrongly", [](auto& b) { PutU32(b, BlockAt(3), 4); }},
        {"cycle in the data chain", [](auto& b) { PutU32(b, BlockAt(4) + 8, 2); PutU16(b, BlockAt(4) + 12, 512); }},
        {"chain to itself", [](auto& b) { PutU32(b, BlockAt(2) + 8, 2); }},
        {"chain into a directory block", [](auto& b) { PutU32(b, BlockAt(4) + 8, 5); PutU16(b, BlockAt(4) + 12, 512); }},
        {"chain that ends early", [](auto& b) { PutU32(b, BlockAt(2) + 8, 0); }},
        {"chain past the end", [](auto& b) { PutU32(b, BlockAt(4) + 8, 70000); PutU16(b, BlockAt(4) + 12, 512); }},
        {"short block inside the chain", [](auto& b) { PutU16(b, BlockAt(3) + 12, 100); }},
        {"length word above 512", [](auto& b) { PutU16(b, BlockAt(4) + 12, 0x8200); }},
        {"size of 4 GiB", [a](auto& b) { PutU32(b, a + 280, 0xFFFFFFFFu); }},
        {"size larger than the chain", [a](auto& b) { PutU32(b, a + 280, 1600); }},
        {"size smaller than the chain", [a](auto& b) { PutU32(b, a + 280, 700); }},
        {"block count beyond the file", [a](auto& b) { PutU32(b, a + 276, 0x7FFFFFFFu); PutU32(b, a + 280, 0xFFFFFE00u); }},
        {"first block missing", [a](auto& b) { PutU32(b, a + 272, 0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> b = sound;
        row.damage(b);
        WriteAll(path, b);
        {
            CFSFile f;
            CFileException e;
            ASSERT_TRUE(f.Open(path, kRead, &e)) << e.m_cause;
            EXPECT_EQ(ReadCause(f, "a.xma"), CFileException::invalidFile);
            try {
                // Extract must fail like ReadData and leave no file, since a partial one could be
                // taken for the whole member.
                f.Extract("a.xma", tmp.File("out"));
                ADD_FAILURE() << "extracting must fail";
            } catch (const CFileException& ex) {
                EXPECT_EQ(ex.m_cause, CFileException::invalidFile);
            }
            EXPECT_FALSE(RavlinTestSupport::FileExists(tmp.File("out/a.xma"))) << "no partial output";
        }
        // Opened for writing the damage is found at once and named; the
        // damaged member can be deleted, and nothing of the other changes.
        CFSFile f;
        ASSERT_TRUE(f.Open(path, kReadWrite));
        const std::vector<FSMemberDamage> damaged = f.DamagedMembers();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0].name, "a.xma");
        EXPECT_FALSE(damaged[0].reason.empty());
        EXPECT_EQ(f.MemberDamage("b.xma"), "");
        // Deleting a member whose chain cannot be believed must not free blocks of another; the
        // raw read below proves that "b.xma" still has its ten bytes.
        EXPECT_TRUE(f.Delete("a.xma"));
        f.Close();
        const RawArchive after(path);
        const std::vector<Member> members = after.Members();
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(after.Content(members[0]), std::string(10, 'b'));
    }
}

TEST(ArchiveDamageTest, FileCutInsideAChain)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("cut.zu5");
    std::vector<std::uint8_t> b = SoundArchive(path);
    // Block 6 holds the 10 bytes of "b.xma" behind its 14-byte block header, so all 24 bytes
    // survive a cut at 100. The member is refused all the same because its block is incomplete,
    // and "a.xma" in the blocks before it stays readable.
    b.resize(BlockAt(6) + 100);
    WriteAll(path, b);
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kRead));
    EXPECT_EQ(ReadCause(f, "b.xma"), CFileException::invalidFile);
    EXPECT_EQ(ReadCause(f, "a.xma"), -1);
}

TEST(ArchiveDamageTest, ZeroLengthFileBecomesAnArchiveOnlyForWriting)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("z.zu5");
    WriteAll(path, {});
    CFSFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(path, kRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    EXPECT_FALSE(f.Open(tmp.File("absent.zu5"), kRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    // Without modeCreate the file has to exist already; the empty one is turned into an archive in
    // place.
    ASSERT_TRUE(f.Open(path, CFile::modeReadWrite | CFile::shareExclusive));
    f.Close();
    // An empty archive is the 12-byte header and block 0 alone: 12 + 14 + 512 = 538.
    EXPECT_EQ(ReadAll(path).size(), 538u);
    // A read-only archive refuses changes without touching anything.
    ASSERT_TRUE(f.Open(path, kRead));
    try {
        f.AddData("a.xma", reinterpret_cast<const std::uint8_t*>("x"), 1);
        ADD_FAILURE();
    } catch (const CFileException& ex) {
        EXPECT_EQ(ex.m_cause, CFileException::accessDenied);
    }
}

TEST(ArchiveDamageTest, CompactingADamagedFileChangesNothing)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("c.zu5");
    SoundArchive(path);
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(path, kReadWrite));
        ASSERT_TRUE(f.Delete("a.xma"));  // blocks 1 to 4 are free now
    }
    // A block in use past the members whose stored number is wrong.
    std::vector<std::uint8_t> b = ReadAll(path);
    // The file now ends after block 7, which is all zeros and belongs to no member. Bitmap bits
    // count from the lowest, so 0x80 in the first payload byte marks block 7 as used, while its
    // stored number says 99.
    b.resize(BlockAt(8), 0);
    PutU32(b, BlockAt(7), 99);
    b[BlockAt(0) + 14] |= 0x80;
    WriteAll(path, b);
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    try {
        f.Compact();
        ADD_FAILURE() << "compaction must refuse the damaged block";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
    }
    // Abort leaves the archive without a commit, so the comparison shows that neither the failed
    // compaction nor giving up wrote a byte.
    f.Abort();
    EXPECT_EQ(ReadAll(path), b);
}

namespace {

// Six members of one to five blocks, the content of each telling its name.
std::map<std::string, std::string> SixMembers(const std::string& path)
{
    std::map<std::string, std::string> contents;
    CFSFile f;
    EXPECT_TRUE(f.Open(path, kReadWrite));
    for (int i = 0; i < 6; ++i) {
        const std::string name = "page" + std::to_string(i) + ".xml";
        std::string bytes;
        // Whole repeats of name and counter are added until the size is reached, so a member ends
        // a few bytes over it. For i = 1 that is just over 800 bytes or two blocks, for i = 4 just
        // over 2300 or five; the chain test below counts on both. The counter makes a swapped
        // block visible within one member.
        for (int k = 0; bytes.size() < static_cast<std::size_t>(300 + 500 * i); ++k) bytes += name + std::to_string(k);
        contents[name] = bytes;
        EXPECT_TRUE(f.AddData(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
    f.Close();
    return contents;
}

std::map<std::string, std::string> RawContents(const std::string& path)
{
    std::map<std::string, std::string> out;
    const RawArchive raw(path);
    for (const Member& m : raw.Members()) {
        try {
            // An unreadable member gets a marker in place of its content, so one broken chain does
            // not end the comparison of the others.
            out[m.name] = raw.Content(m);
        } catch (const std::exception&) {
            out[m.name] = "<unreadable>";
        }
    }
    return out;
}

}  // namespace

TEST(ArchiveDamageTest, DamagedBitmapNeverHandsOutBlocksInUse)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("bitmap.zu5");
    const std::map<std::string, std::string> contents = SixMembers(path);
    const std::vector<std::uint8_t> sound = ReadAll(path);
    // One bit per block, rounded up to whole bytes: 28 blocks give (28 + 7) / 8 = 4.
    const std::size_t used = (RawArchive(sound).Blocks() + 7) / 8;
    // Every byte of the bitmap that marks blocks in use, zeroed in turn, the
    // whole payload zeroed, and a hint that points past clear bits.
    std::vector<std::pair<std::string, std::function<void(std::vector<std::uint8_t>&)>>> rows;
    // i is captured by value because the rows run after this loop has ended.
    for (std::size_t i = 0; i < used; ++i)
        rows.emplace_back("byte " + std::to_string(i), [i](auto& b) { b[BlockAt(0) + 14 + i] = 0; });
    rows.emplace_back("whole bitmap", [](auto& b) { std::fill(b.begin() + BlockAt(0) + 14, b.begin() + BlockAt(1), 0); });
    rows.emplace_back("hint past the end", [](auto& b) { PutU16(b, BlockAt(0) + 12, 512); });
    for (const auto& [what, damage] : rows) {
        SCOPED_TRACE(what);
        std::vector<std::uint8_t> b = sound;
        damage(b);
        WriteAll(path, b);
        {
            CFSFile f;
            ASSERT_TRUE(f.Open(path, kReadWrite));
            // A wrong bitmap is no member's fault: the chains are intact, so nothing may be
            // reported as damaged.
            EXPECT_TRUE(f.DamagedMembers().empty());
            // Replace one member, add two large ones: the new blocks must
            // come from free space only.
            const std::string big(9000, 'n');
            f.BeginBatch();
            EXPECT_TRUE(f.AddData("page2.xml", reinterpret_cast<const std::uint8_t*>("changed"), 7));
            EXPECT_TRUE(f.AddData("new1.xml", reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
            EXPECT_TRUE(f.AddData("new2.xml", reinterpret_cast<const std::uint8_t*>(big.data()), 1500));
            f.EndBatch();
        }
        // Starts from the original contents, so a new block laid over an untouched page shows up
        // as a difference in that page.
        std::map<std::string, std::string> expected = contents;
        expected["page2.xml"] = "changed";
        expected["new1.xml"] = std::string(9000, 'n');
        expected["new2.xml"] = std::string(1500, 'n');
        EXPECT_EQ(RawContents(path), expected);
        EXPECT_EQ(RawArchive(path).Check(), "");
    }
}

TEST(ArchiveDamageTest, ChainsThatMeetRefuseTheMemberThatStrayed)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("meet.zu5");
    const std::map<std::string, std::string> contents = SixMembers(path);
    const std::vector<std::uint8_t> sound = ReadAll(path);
    const RawArchive raw(sound);
    std::map<std::string, Member> byName;
    for (const Member& m : raw.Members()) byName[m.name] = m;
    const Member p1 = byName["page1.xml"];  // two blocks
    const Member p4 = byName["page4.xml"];  // five blocks
    // Taken from the sound image, since the rows need the true block numbers of page4 after the
    // damage has hidden them.
    const std::vector<std::uint32_t> chain4 = raw.Chain(p4);
    struct Row {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::vector<std::string> refused;
    };
    // Each row lists the members that must be refused, in the order DamagedMembers returns them,
    // because the vectors are compared whole. A size of 1100 is too much for page1, whose two
    // blocks hold at most 1024 bytes.
    const std::vector<Row> rows = {
        // page1 jumps into the middle of page4 with a chain that still adds
        // up to its size: the block links back to page4.
        {"chain runs into another",
         [&](auto& b) { PutU32(b, BlockAt(p1.first) + 8, chain4[3]); },
         {"page1.xml"}},
        // Both entries name one chain: nothing tells which is right.
        {"two entries share a chain",
         [&](auto& b) {
             const std::size_t e = BlockAt(p1.directoryBlock) + 14;
             PutU32(b, e + 272, p4.first);
             PutU32(b, e + 276, p4.count);
             PutU32(b, e + 280, p4.size);
         },
         {"page1.xml", "page4.xml"}},
        {"chain leaves the file", [&](auto& b) { PutU32(b, BlockAt(p1.first) + 8, 900000); }, {"page1.xml"}},
        {"chain loops", [&](auto& b) { PutU32(b, BlockAt(chain4[4]) + 8, chain4[1]); PutU16(b, BlockAt(chain4[4]) + 12, 512); },
         {"page4.xml"}},
        {"chain into a directory block", [&](auto& b) { PutU32(b, BlockAt(p1.first) + 8, p4.directoryBlock); },
         {"page1.xml"}},
        {"size larger than the chain", [&](auto& b) { PutU32(b, BlockAt(p1.directoryBlock) + 14 + 280, 1100); },
         {"page1.xml"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> b = sound;
        row.damage(b);
        // The stored bitmap is lost as well: only the chains tell what is used.
        std::fill(b.begin() + BlockAt(0) + 14, b.begin() + BlockAt(1), 0);
        WriteAll(path, b);
        std::map<std::string, std::string> before;
        {
            CFSFile f;
            ASSERT_TRUE(f.Open(path, kReadWrite));
            std::vector<std::string> refused;
            for (const FSMemberDamage& d : f.DamagedMembers()) {
                refused.push_back(d.name);
                EXPECT_FALSE(d.reason.empty());
                EXPECT_EQ(ReadCause(f, d.name), CFileException::invalidFile);
            }
            EXPECT_EQ(refused, row.refused);
            // 20000 bytes need 40 blocks. With the bitmap zeroed, an allocator that believed it
            // would place them over existing members, damaged ones included.
            const std::string big(20000, 'z');
            EXPECT_TRUE(f.AddData("big.xml", reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
            EXPECT_TRUE(f.AddData("page0.xml", reinterpret_cast<const std::uint8_t*>("new"), 3));
        }
        // Every member not written keeps the bytes its chain held, the
        // damaged ones included.
        const RawArchive damaged(b);
        std::map<std::string, std::string> expected;
        for (const Member& m : damaged.Members()) {
            try {
                expected[m.name] = damaged.Content(m);
            } catch (const std::exception&) {
                expected[m.name] = "<unreadable>";
            }
        }
        expected["page0.xml"] = "new";
        expected["big.xml"] = std::string(20000, 'z');
        const RawArchive after(path);
        for (const Member& m : after.Members()) {
            std::string got;
            try {
                got = after.Content(m);
            } catch (const std::exception&) {
                got = "<unreadable>";
            }
            if (expected[m.name] != "<unreadable>") {
                // Both sides are cut to the size in the directory entry, so bytes beyond the
                // member's recorded end do not count. A member missing from the reference would be
                // compared with an empty string.
                EXPECT_EQ(got.substr(0, m.size), expected[m.name].substr(0, m.size)) << m.name;
            } else {
                EXPECT_EQ(got, "<unreadable>") << m.name;
            }
        }
        // The loop above only compares with the damaged image. This one holds every member neither
        // refused nor rewritten to its original bytes.
        for (const auto& [name, bytes] : contents) {
            if (std::find(row.refused.begin(), row.refused.end(), name) == row.refused.end() && name != "page0.xml") {
                EXPECT_EQ(RawContents(path)[name], bytes) << name;
            }
        }
    }
}
