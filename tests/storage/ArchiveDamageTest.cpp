#include "storage/CFSFile.h"

#include "RawArchive.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace RawArchiveLayout;
using RavlinTestSupport::ScopedTempFolder;

namespace {

constexpr unsigned kReadWrite = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive;
constexpr unsigned kRead = CFile::modeRead | CFile::shareDenyNone;

// A sound archive: block 1 directory of "a.xma" (3 data blocks 2-4, 1200
// bytes), block 5 directory of "b.xma" (data block 6, 10 bytes).
std::vector<std::uint8_t> SoundArchive(const std::string& path)
{
    CFSFile f;
    EXPECT_TRUE(f.Open(path, kReadWrite));
    const std::string a(1200, 'a');
    const std::string b(10, 'b');
    EXPECT_TRUE(f.AddData("a.xma", reinterpret_cast<const std::uint8_t*>(a.data()), a.size()));
    EXPECT_TRUE(f.AddData("b.xma", reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    f.Close();
    return ReadAll(path);
}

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
        f.ReadData(name, bytes, length);
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return -1;
}

}  // namespace

TEST(ArchiveDamageTest, DamagedFilesAreRefusedAtOpen)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("d.zu5");
    const std::vector<std::uint8_t> sound = SoundArchive(path);
    ASSERT_EQ(RawArchive(sound).Check(), "");
    struct Row {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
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
        std::vector<std::uint8_t> b = sound;
        row.damage(b);
        WriteAll(path, b);
        CFSFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(path, kRead, &e));
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        EXPECT_EQ(e.m_lOsError, -1);
        EXPECT_EQ(e.m_strFileName, path);
        EXPECT_FALSE(f.IsOpen());
    }
}

TEST(ArchiveDamageTest, DamagedMembersAreRefusedWhenRead)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("m.zu5");
    const std::vector<std::uint8_t> sound = SoundArchive(path);
    const std::size_t a = BlockAt(1) + 14;
    struct Row {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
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
                f.Extract("a.xma", tmp.File("out"));
                ADD_FAILURE() << "extracting must fail";
            } catch (const CFileException& ex) {
                EXPECT_EQ(ex.m_cause, CFileException::invalidFile);
            }
            EXPECT_FALSE(RavlinTestSupport::FileExists(tmp.File("out/a.xma"))) << "no partial output";
        }
        // Deleting the damaged member fails and changes nothing.
        CFSFile f;
        ASSERT_TRUE(f.Open(path, kReadWrite));
        EXPECT_THROW(f.Delete("a.xma"), CFileException);
        f.Close();
        EXPECT_EQ(ReadAll(path), b);
    }
}

TEST(ArchiveDamageTest, FileCutInsideAChain)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("cut.zu5");
    std::vector<std::uint8_t> b = SoundArchive(path);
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
    ASSERT_TRUE(f.Open(path, CFile::modeReadWrite | CFile::shareExclusive));
    f.Close();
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
    f.Abort();
    EXPECT_EQ(ReadAll(path), b);
}
