/*
 * Exercises the archive class CFSFile and checks its results in two ways: through its own calls,
 * and through RawArchive, which takes the bytes of the file on disk apart independently. The
 * layout being checked is a 12-byte header followed by blocks of 526 bytes, each with a 14-byte
 * block header and 512 bytes of payload. Block 0 holds a bitmap of used blocks, and a member has
 * one directory block plus a chain of data blocks. A test usually fills an archive, closes it so
 * that the changes are on disk, and then inspects the raw file. Contents come from a seeded
 * generator, so the expected bytes can be produced again at any point.
 */
#include "storage/CFSFile.h"

#include "RawArchive.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RawArchiveLayout;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

// Creates a missing file but keeps the contents of an existing one. The tests that close an
// archive and open it again for writing depend on modeNoTruncate.
constexpr unsigned kReadWrite = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive;
constexpr unsigned kRead = CFile::modeRead | CFile::shareDenyNone;

// Makes repeatable bytes from a linear congruential generator in wrapping 32-bit arithmetic. The
// same size and seed give the same string again, and a shorter string is a prefix of a longer one
// with the same seed.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string s(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte because the low bits of such a generator repeat after very short
        // periods.
        c = static_cast<char>(x >> 24);
    }
    return s;
}

bool Add(CFSFile& f, const std::string& name, const std::string& data)
{
    return f.AddData(name, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

// Returns a marker for a member that cannot be read, so that an absent member differs from an
// empty one, which gives an empty string. No test may store the marker itself as content.
std::string Read(CFSFile& f, const std::string& name)
{
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t length = 0;
    if (!f.ReadData(name, bytes, length)) return "<absent>";
    return std::string(reinterpret_cast<const char*>(bytes.get()), length);
}

// Copies the names out at once, because List only hands back pointers to entries and a later
// change to the archive could leave them stale.
std::vector<std::string> Names(const CFSFile& f, const std::string& pattern)
{
    std::vector<const FSFileEntry*> entries;
    f.List(pattern, entries);
    std::vector<std::string> names;
    for (const FSFileEntry* e : entries) names.emplace_back(e->name);
    return names;
}

}  // namespace

TEST(ArchiveContainerTest, NewArchiveIsHeaderAndBlockZero)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("new.zu5");
    {
        // The scope ends before the file is read, so the destructor has closed the archive by
        // then.
        CFSFile f;
        ASSERT_TRUE(f.Open(path, kReadWrite));
    }
    const std::vector<std::uint8_t> b = ReadAll(path);
    // One header and one block: 12 + 526 = 538.
    ASSERT_EQ(b.size(), 538u);
    const std::uint8_t magic[8] = {0x00, 0x46, 0x53, 0x46, 0x49, 0x4C, 0x45, 0x00};
    EXPECT_EQ(std::memcmp(b.data(), magic, 8), 0);
    // Offset 12 + 14 = 26 is the first payload byte of block 0. Its value 1 is the bit for block 0
    // itself, the only block in use.
    for (std::size_t i = 8; i < b.size(); ++i) EXPECT_EQ(b[i], i == 12 + 14 ? 1 : 0) << "byte " << i;
}

TEST(ArchiveContainerTest, MemberLayoutIsByteExact)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("one.zu5");
    // 1000 bytes need two data blocks, 512 + 488, as the lengths further down confirm.
    const std::string data = Pattern(1000, 1);
    // Taken before the archive is written, as a lower bound for the created time.
    const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(path, kReadWrite));
        ASSERT_TRUE(Add(f, "Page1.XMA", data));
    }
    RawArchive raw(path);
    // Four blocks: bitmap, directory and two for data, so 12 + 526 * 4 = 2116 bytes.
    ASSERT_EQ(raw.bytes.size(), 12 + 526 * 4u);
    EXPECT_EQ(raw.Check(), "");
    EXPECT_EQ(raw.FirstDirectory(), 1u);
    // Block 0: the bitmap, blocks 0 to 3 in use, hint at byte 0.
    EXPECT_EQ(raw.bytes[raw.Payload(0)], 0x0F);
    EXPECT_EQ(raw.Length(0), 0);
    // Block 1: the directory block, then the two data blocks.
    const std::vector<Member> members = raw.Members();
    ASSERT_EQ(members.size(), 1u);
    const Member& m = members[0];
    EXPECT_EQ(m.name, "Page1.XMA");
    EXPECT_EQ(m.directoryBlock, 1u);
    EXPECT_EQ(m.first, 2u);
    EXPECT_EQ(m.count, 2u);
    EXPECT_EQ(m.size, 1000u);
    EXPECT_EQ(m.attributes, 0u);
    EXPECT_GE(m.created, before);
    // A new member gets one time for both fields; they part only when it is replaced.
    EXPECT_EQ(m.created, m.modified);
    EXPECT_EQ(raw.Next(2), 3u);
    EXPECT_EQ(raw.Previous(3), 2u);
    // Block number 0 ends a chain. It can serve as the end mark because block 0 is the bitmap and
    // never holds data.
    EXPECT_EQ(raw.Next(3), 0u);
    EXPECT_EQ(raw.Length(2), 512);
    EXPECT_EQ(raw.Length(3), 488);
    EXPECT_EQ(raw.Content(m), data);

    CFSFile f;
    ASSERT_TRUE(f.Open(path, kRead));
    EXPECT_EQ(Read(f, "page1.xma"), data) << "names compare without regard to case";
}

// One bitmap payload has 512 * 8 = 4096 bits, so it covers blocks 0 to 4095, and block 4096 has to
// be a bitmap itself. A member's chain must step over it.
TEST(ArchiveContainerTest, SecondBitmapBlockAfter4096Blocks)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("big.zu5");
    // 4200 data blocks: block 0 bitmap, 1 directory, 2..4095 data, 4096 the
    // second bitmap, then the rest of the data from 4097 on.
    const std::string big = Pattern(4200 * 512 - 100, 2);
    const std::string small = Pattern(700, 3);
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(path, kReadWrite));
        ASSERT_TRUE(Add(f, "big.bin", big));
        ASSERT_TRUE(Add(f, "small.bin", small));
    }
    RawArchive raw(path);
    EXPECT_EQ(raw.Check(), "");
    EXPECT_EQ(raw.Next(0), 4096u);
    EXPECT_EQ(raw.Number(4096), 4096u);
    EXPECT_EQ(raw.Previous(4096), 0u);
    EXPECT_EQ(raw.Length(0), 512) << "the first bitmap is full";
    // The second bitmap's lowest bit stands for block 4096, so it marks itself as used, as block 0
    // does.
    EXPECT_EQ(raw.bytes[raw.Payload(4096)] & 1, 1);
    const std::vector<Member> members = raw.Members();
    ASSERT_EQ(members.size(), 2u);
    const std::vector<std::uint32_t> chain = raw.Chain(members[0]);
    ASSERT_EQ(chain.size(), 4200u);
    // Data starts at block 2, so index 4093 is block 4095, the last one before the bitmap. The
    // next index has to jump to 4097.
    EXPECT_EQ(chain[4093], 4095u);
    EXPECT_EQ(chain[4094], 4097u);
    EXPECT_EQ(raw.Content(members[0]), big);
    // Blocks 2 to 4095 hold 4094 of the data blocks, and the other 106 take 4097 to 4202. The next
    // free block, 4203, becomes the directory block of the small member.
    EXPECT_EQ(members[1].directoryBlock, 4097u + 4200 - 4094);
    EXPECT_EQ(raw.Content(members[1]), small);

    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    EXPECT_EQ(Read(f, "BIG.BIN"), big);
    // Removing the big member drops the second bitmap and shrinks the file.
    ASSERT_TRUE(f.Delete("big.bin"));
    f.Compact();
    f.Close();
    RawArchive after(path);
    EXPECT_EQ(after.Check(), "");
    EXPECT_EQ(after.Next(0), 0u);
    ASSERT_EQ(after.Members().size(), 1u);
    EXPECT_EQ(after.Content(after.Members()[0]), small);
    // What remains is one bitmap, one directory block and two data blocks for 700 bytes.
    EXPECT_EQ(after.bytes.size(), 12 + 526 * (1 + 1 + 2u));
}

TEST(ArchiveContainerTest, ListingOrderAndWildcards)
{
    ScopedTempFolder tmp;
    CFSFile f;
    ASSERT_TRUE(f.Open(tmp.File("w.zu5"), kReadWrite));
    // Each member's content is its own name, so a later read shows which member was returned.
    for (const char* name : {"page1.xma", "Zeta.png", "page1.xma.bak", "alpha.xma", "README", "b.png"})
        ASSERT_TRUE(Add(f, name, name));
    // The order ignores case and does not depend on the order of adding: README sorts between
    // page1.xma.bak and Zeta.png.
    EXPECT_EQ(Names(f, ""), (std::vector<std::string>{"alpha.xma", "b.png", "page1.xma", "page1.xma.bak", "README",
                                                       "Zeta.png"}));
    struct Row {
        const char* pattern;
        std::vector<std::string> names;
    };
    // A pattern has to match the whole name, so *.xma leaves out page1.xma.bak, and *.* needs a
    // real dot, which leaves out README. The question mark stands for one character.
    const std::vector<Row> rows = {
        {"*.xma", {"alpha.xma", "page1.xma"}},
        {"*.*", {"alpha.xma", "b.png", "page1.xma", "page1.xma.bak", "Zeta.png"}},
        {"*.PNG", {"b.png", "Zeta.png"}},
        {"?.png", {"b.png"}},
        {"page?.xma", {"page1.xma"}},
        {"*", {"alpha.xma", "b.png", "page1.xma", "page1.xma.bak", "README", "Zeta.png"}},
        {"readme", {"README"}},
        {"none", {}},
        {"*.gif", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(Names(f, row.pattern), row.names);
    }
    EXPECT_FALSE(f.Delete("none")) << "an exact name that is absent";
    EXPECT_TRUE(f.Delete("*.gif")) << "a wildcard that matches nothing";
    EXPECT_TRUE(f.Delete("*.xma"));
    EXPECT_EQ(Names(f, "*.xma"), std::vector<std::string>{});
    EXPECT_EQ(Read(f, "page1.xma.bak"), "page1.xma.bak");
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t length = 0;
    EXPECT_FALSE(f.ReadData("*.bak", bytes, length)) << "ReadData takes no wildcards";
}

TEST(ArchiveContainerTest, ReplacingKeepsCreatedAndAppendsDirectoryBlock)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("r.zu5");
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    ASSERT_TRUE(Add(f, "a.xma", Pattern(3000, 4)));
    ASSERT_TRUE(Add(f, "b.xma", "bee"));
    // The file is edited directly below, so the archive must be closed first; the same object is
    // opened again afterwards.
    f.Close();
    // Make the stored created time recognisable.
    std::vector<std::uint8_t> b = ReadAll(path);
    // Block 1 is the directory block of a.xma, the first member added. Past the 14-byte block
    // header, the created time sits at offset 260 and the attributes at 268.
    PutU32(b, BlockAt(1) + 14 + 260, 12345);
    PutU32(b, BlockAt(1) + 14 + 268, 0x20);
    WriteAll(path, b);

    ASSERT_TRUE(f.Open(path, kReadWrite));
    const std::string replacement = Pattern(600, 5);
    ASSERT_TRUE(Add(f, "A.XMA", replacement));
    f.Close();
    RawArchive raw(path);
    EXPECT_EQ(raw.Check(), "");
    const std::vector<Member> members = raw.Members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "b.xma");
    EXPECT_EQ(members[1].name, "A.XMA") << "the replacement keeps the case it was added in, at the end of the chain";
    EXPECT_EQ(members[1].created, 12345u);
    EXPECT_EQ(members[1].attributes, 0x20u);
    // The modified time is taken anew, while created and attributes are carried over from the
    // replaced entry.
    EXPECT_GT(members[1].modified, 12345u);
    EXPECT_EQ(raw.Content(members[1]), replacement);
    // The old member's seven blocks were freed and can be compacted away.
    ASSERT_TRUE(f.Open(path, kReadWrite));
    f.Compact();
    f.Close();
    RawArchive compacted(path);
    EXPECT_EQ(compacted.Check(), "");
    // Six blocks remain: the bitmap, two directory blocks, one data block for the three bytes of
    // b.xma and two for the 600 bytes of the replacement.
    EXPECT_EQ(compacted.bytes.size(), 12 + 526 * (1 + 2 + 1 + 2u));
    ASSERT_TRUE(f.Open(path, kRead));
    EXPECT_EQ(Read(f, "a.xma"), replacement);
    EXPECT_EQ(Read(f, "b.xma"), "bee");
}

TEST(ArchiveContainerTest, FailedReplacementKeepsTheOldMember)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("full.zu5");
    const std::string original = Pattern(5000, 6);
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    ASSERT_TRUE(Add(f, "page.xma", original));
    // Outside a batch an Add is already on disk when it returns, so the size can be measured while
    // the archive is open.
    const std::uint64_t size = ReadAll(path).size();

    // Let the file grow by a few blocks only: writing the replacement fails.
    struct sigaction ignore {};
    struct sigaction previous {};
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with an error instead.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Leaves room for three more blocks, while 200000 bytes need 391. Only the soft limit is
    // lowered, so it can be raised again afterwards without privileges.
    limited.rlim_cur = size + 526 * 3;
    setrlimit(RLIMIT_FSIZE, &limited);
    int cause = -1;
    try {
        Add(f, "PAGE.xma", Pattern(200000, 7));
    } catch (const CFileException& e) {
        cause = e.m_cause;
    }
    // The limit holds for the whole process, so it is lifted before the checks and the later
    // writes.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(cause, CFileException::diskFull);

    EXPECT_EQ(Read(f, "page.xma"), original);
    EXPECT_EQ(Names(f, ""), std::vector<std::string>{"page.xma"});
    // The same open archive must still accept a member after the failure, and the raw check then
    // shows that the file is consistent.
    ASSERT_TRUE(Add(f, "other.xma", "x"));
    f.Close();
    RawArchive raw(path);
    EXPECT_EQ(raw.Check(), "");
    ASSERT_EQ(raw.Members().size(), 2u);
    EXPECT_EQ(raw.Content(raw.Members()[0]), original);
}

TEST(ArchiveContainerTest, MemberNamesArePlainFileNames)
{
    ScopedTempFolder tmp;
    CFSFile f;
    ASSERT_TRUE(f.Open(tmp.File("n.zu5"), kReadWrite));
    // 259 characters is the longest name accepted; 260 is the first one refused.
    EXPECT_TRUE(Add(f, std::string(259, 'n'), "ok"));
    EXPECT_FALSE(Add(f, std::string(260, 'n'), "too long")) << "refused, never shortened";
    EXPECT_EQ(Names(f, ""), std::vector<std::string>{std::string(259, 'n')});
    // Folders are cut off the way the program always did it ...
    EXPECT_TRUE(Add(f, "C:\\images\\logo.png", "logo"));
    EXPECT_EQ(Read(f, "logo.png"), "logo");
    // ... and what is left must be a plain name.
    for (const std::string& bad : {std::string(""), std::string(".."), std::string("x\\.."), std::string("."),
                                   std::string("a\x01"), std::string("a*"), std::string("q?"), std::string("C:x"),
                                   std::string("dir/"), std::string("a\0b", 3)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Add(f, bad, "x"));
    }
    EXPECT_FALSE(f.AddData("empty", nullptr, 0));
    // An empty path is refused with false, whereas a path to a missing file throws, as the next
    // test shows.
    EXPECT_FALSE(f.AddFile("", false));
}

TEST(ArchiveContainerTest, AddFileTakesTimesAndHonoursOnlyIfNewer)
{
    ScopedTempFolder tmp;
    const std::string source = tmp.File("logo.png");
    ASSERT_TRUE(WriteTextFile(source, Pattern(1500, 8)));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(source, status));
    // A fixed time in the past makes the comparison with the member's stored time independent of
    // the clock.
    status.m_mtime = 1500000000;
    CFile::SetStatus(source, status);
    const std::string empty = tmp.File("empty.txt");
    ASSERT_TRUE(WriteTextFile(empty, ""));

    const std::string path = tmp.File("f.zu5");
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    ASSERT_TRUE(f.AddFile(source, false));
    ASSERT_TRUE(f.AddFile(empty, false));
    ASSERT_TRUE(WriteTextFile(source, "changed"));
    CFile::SetStatus(source, status);  // same modification time as the member
    // Returns true although nothing is added: leaving an up-to-date member alone counts as
    // success.
    EXPECT_TRUE(f.AddFile(source, true));
    EXPECT_EQ(Read(f, "logo.png"), Pattern(1500, 8)) << "not newer: left alone";
    // Ten seconds later than the member's time, so the same call now replaces it. The raw check at
    // the end expects 1500000010.
    status.m_mtime += 10;
    CFile::SetStatus(source, status);
    EXPECT_TRUE(f.AddFile(source, true));
    EXPECT_EQ(Read(f, "logo.png"), "changed");
    // An empty string, not the marker from Read, so the empty file did become a member.
    EXPECT_EQ(Read(f, "empty.txt"), "");
    try {
        f.AddFile(tmp.File("missing.png"), false);
        ADD_FAILURE() << "a missing source must throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
    f.Close();
    RawArchive raw(path);
    EXPECT_EQ(raw.Check(), "");
    for (const Member& m : raw.Members()) {
        if (m.name == "empty.txt") {
            // An empty member has a directory block but no data blocks, so its first block is 0,
            // the end mark of a chain. Its time is not checked because this test never sets it.
            EXPECT_EQ(m.first, 0u);
            EXPECT_EQ(m.count, 0u);
            EXPECT_EQ(m.size, 0u);
        } else {
            EXPECT_EQ(m.modified, 1500000010u);
        }
    }
}

TEST(ArchiveContainerTest, ExtractWritesOnlyInsideTheFolder)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("x.zu5");
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    ASSERT_TRUE(Add(f, "page1.xma", "one"));
    // 3 MiB fills 6144 data blocks, so this member also runs across the bitmap at block 4096.
    ASSERT_TRUE(Add(f, "page2.xma", Pattern(3 << 20, 9)));
    ASSERT_TRUE(Add(f, "logo.png", "png"));
    const std::string out = tmp.File("out/deeper");
    // A link planted at an output name is replaced, not written through.
    ASSERT_TRUE(CreateFolderPath(out));
    // The target does not exist yet, so writing through the link would create it; the check below
    // that it is still missing rules that out.
    ASSERT_EQ(::symlink(tmp.File("victim").c_str(), (out + "/page1.xma").c_str()), 0);
    ASSERT_TRUE(f.Extract("*.xma", out));
    EXPECT_EQ(ReadTextFile(out + "/page1.xma"), "one");
    EXPECT_EQ(ReadTextFile(out + "/page2.xma"), Pattern(3 << 20, 9));
    EXPECT_FALSE(RavlinTestSupport::FileExists(tmp.File("victim")));
    EXPECT_FALSE(RavlinTestSupport::FileExists(out + "/logo.png"));
    struct stat st {};
    // lstat looks at the name itself, where stat would follow a link and could not show that it
    // was replaced.
    ASSERT_EQ(::lstat((out + "/page1.xma").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::vector<const FSFileEntry*> entries;
    f.List("page1.xma", entries);
    ASSERT_EQ(entries.size(), 1u);
    // Extracted files get the member's modified time, not the time of extraction.
    EXPECT_EQ(st.st_mtime, static_cast<time_t>(entries[0]->modified));
    // The same rule as in Delete: a wildcard without matches succeeds, an exact name that is
    // absent fails.
    EXPECT_TRUE(f.Extract("*.gif", out));
    EXPECT_FALSE(f.Extract("none.gif", out));
    // A file where a folder should be cannot be made into one.
    ASSERT_TRUE(WriteTextFile(tmp.File("plain"), "x"));
    try {
        f.Extract("logo.png", tmp.File("plain/sub"));
        ADD_FAILURE() << "expected a failure";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::genericException);
        EXPECT_EQ(e.m_lOsError, CFileException::kOsErrorCannotMake);
    }
}

TEST(ArchiveContainerTest, BatchHoldsTheCommitBack)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("b.zu5");
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    f.BeginBatch();
    // Batches nest by depth, and only the EndBatch that matches the outermost BeginBatch commits.
    f.BeginBatch();
    ASSERT_TRUE(Add(f, "a.xma", "a"));
    ASSERT_TRUE(Add(f, "b.xma", "b"));
    // The open archive already sees its own uncommitted members, while the file on disk, read
    // next, still has no directory.
    EXPECT_EQ(Read(f, "b.xma"), "b");
    f.EndBatch();
    EXPECT_EQ(RawArchive(path).FirstDirectory(), 0u) << "nothing committed inside the batch";
    f.EndBatch();
    f.EndBatch();  // at depth 0: nothing
    EXPECT_EQ(RawArchive(path).Check(), "");
    EXPECT_EQ(RawArchive(path).Members().size(), 2u);
    // Close commits what an open batch holds back.
    f.BeginBatch();
    ASSERT_TRUE(f.Delete("*"));
    f.Close();
    // No Compact is called here, so the commit alone has cut the free blocks off the end of the
    // file.
    EXPECT_EQ(ReadAll(path).size(), 538u) << "deleting every member leaves header and block 0";
}

TEST(ArchiveContainerTest, CompactionKeepsEveryMember)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("c.zu5");
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    std::vector<std::string> contents;
    for (unsigned i = 0; i < 12; ++i) {
        // Sizes run from 100 to 18800 bytes, so the holes left by the deletions differ in length.
        contents.push_back(Pattern(100 + i * 1700, 20 + i));
        ASSERT_TRUE(Add(f, "m" + std::to_string(i) + ".bin", contents.back()));
    }
    for (unsigned i : {0u, 3u, 4u, 9u}) ASSERT_TRUE(f.Delete("m" + std::to_string(i) + ".bin"));
    ASSERT_TRUE(Add(f, "m3.bin", contents[3]));  // into the holes
    f.Compact();
    f.Close();
    RawArchive raw(path);
    EXPECT_EQ(raw.Check(), "");
    std::size_t used = 0;
    for (std::uint32_t n = 0; n < raw.Blocks(); ++n) used += raw.Used(n);
    // The file has as many blocks as the bitmap marks used, so none in between can be free.
    EXPECT_EQ(raw.bytes.size(), 12 + 526 * used) << "no free block is left below the end";
    ASSERT_TRUE(f.Open(path, kRead));
    for (unsigned i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Member 3 was deleted as well but added again, so only these three are missing.
        const bool gone = i == 0 || i == 4 || i == 9;
        EXPECT_EQ(Read(f, "m" + std::to_string(i) + ".bin"), gone ? "<absent>" : contents[i]);
    }
}

// Compacting in place writes, over the file itself, the bytes of the
// compaction written beside it: with holes low in the file, with a member
// replaced by a longer one at the end, across a second bitmap block, and
// with nothing to move.
TEST(ArchiveContainerTest, CompactionInPlaceWritesTheFileCompactionBesideWrites)
{
    struct Case {
        const char* name;
        std::function<void(CFSFile&)> fill;
    };
    const std::vector<Case> cases = {
        {"holes",
         [](CFSFile& f) {
             // A failed ASSERT returns from the lambda only; the test itself goes on with the
             // comparison.
             for (unsigned i = 0; i < 12; ++i) ASSERT_TRUE(Add(f, "m" + std::to_string(i) + ".bin", Pattern(100 + i * 1700, i)));
             for (unsigned i : {0u, 3u, 4u, 9u}) ASSERT_TRUE(f.Delete("m" + std::to_string(i) + ".bin"));
             ASSERT_TRUE(Add(f, "m3.bin", Pattern(2500, 30)));
         }},
        {"replaced at the end",
         [](CFSFile& f) {
             for (unsigned i = 0; i < 6; ++i) ASSERT_TRUE(Add(f, "p" + std::to_string(i) + ".xma", Pattern(3000, i)));
             // Each replacement needs seven data blocks where the old member had six, so it does
             // not fit exactly into the space its predecessor frees.
             for (unsigned i = 0; i < 6; ++i) ASSERT_TRUE(Add(f, "p" + std::to_string(i) + ".xma", Pattern(3400, 10 + i)));
         }},
        {"second bitmap",
         [](CFSFile& f) {
             ASSERT_TRUE(Add(f, "a.bin", Pattern(1000 * 512, 1)));
             ASSERT_TRUE(Add(f, "b.bin", Pattern(4000 * 512 - 100, 2)));
             ASSERT_TRUE(Add(f, "c.bin", Pattern(200 * 512 + 7, 3)));
             // Frees 1001 blocks near the start, one for the directory and 1000 for data. The 4205
             // blocks that remain still need a second bitmap, which has to stay at block 4096
             // while the data around it moves.
             ASSERT_TRUE(f.Delete("a.bin"));
         }},
        {"nothing to move", [](CFSFile& f) { ASSERT_TRUE(Add(f, "only.bin", Pattern(5000, 4))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempFolder tmp;
        const std::string beside = tmp.File("beside.zu5");
        const std::string inPlace = tmp.File("in-place.zu5");
        {
            CFSFile f;
            ASSERT_TRUE(f.Open(beside, kReadWrite));
            c.fill(f);
            f.Close();
        }
        // Copied rather than filled a second time, because members added later could carry other
        // times and the two files would then differ for that reason alone.
        ASSERT_TRUE(WriteTextFile(inPlace, ReadTextFile(beside)));
        CFSFile f;
        ASSERT_TRUE(f.Open(beside, kReadWrite));
        f.Compact();
        f.Close();
        // In a batch, as a save compacts its copy before the batch's commit.
        ASSERT_TRUE(f.Open(inPlace, kReadWrite));
        f.BeginBatch();
        f.CompactInPlace();
        f.EndBatch();
        f.Close();
        EXPECT_EQ(RawArchive(inPlace).Check(), "");
        // Compared as a bool, so a mismatch does not print megabytes of binary data.
        EXPECT_TRUE(ReadTextFile(inPlace) == ReadTextFile(beside));
    }
}

TEST(ArchiveContainerTest, CompactionAcrossASecondBitmapKeepsEveryMember)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("c.zu5");
    CFSFile f;
    ASSERT_TRUE(f.Open(path, kReadWrite));
    const std::string a = Pattern(1000 * 512, 1);
    const std::string b = Pattern(4000 * 512 - 100, 2);  // runs past block 4096
    // One full run of 200 blocks plus 7 bytes, so 201 data blocks with the last one nearly empty.
    const std::string c = Pattern(200 * 512 + 7, 3);
    ASSERT_TRUE(Add(f, "a.bin", a));
    ASSERT_TRUE(Add(f, "b.bin", b));
    ASSERT_TRUE(Add(f, "c.bin", c));
    ASSERT_TRUE(f.Delete("a.bin"));
    f.Compact();
    f.Close();
    RawArchive raw(path);
    ASSERT_EQ(raw.Check(), "");
    // Two bitmap blocks, two directory blocks, 4000 + 201 data blocks:
    // nothing free below the end, block 4096 still the bitmap.
    EXPECT_EQ(raw.Next(0), 4096u);
    // 4205 blocks in total, more than the 4096 that one bitmap covers, so the second one cannot be
    // dropped here as it is when a big member is removed.
    EXPECT_EQ(raw.Blocks(), 2u + 2 + 4000 + 201);
    const std::vector<Member> members = raw.Members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(raw.Content(members[0]), b);
    EXPECT_EQ(raw.Content(members[1]), c);
    ASSERT_TRUE(f.Open(path, kRead));
    EXPECT_EQ(Read(f, "b.bin"), b);
    EXPECT_EQ(Read(f, "c.bin"), c);
}
