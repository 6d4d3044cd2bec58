// Every write path of the archive container looped under injected failures:
// the Nth write, flush, rename or allocation of an add, replace, delete or
// compaction fails. Afterwards the archive must check clean with the
// independent reader and every member must hold its old or its new content;
// the operation must not report success; and the archive must still take
// the same operation once the fault is gone.
#include "storage/CFSFile.h"

#include "RawArchive.h"
#include "platform/file/CFileFaults.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <dirent.h>
#include <functional>
#include <map>
#include <new>
#include <optional>

using namespace RawArchiveLayout;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

constexpr unsigned kReadWrite = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive;

std::string Pattern(std::size_t size, unsigned seed)
{
    std::string s(size, '\0');
    std::uint32_t x = seed * 2654435761u + 7;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

bool Add(CFSFile& f, const std::string& name, const std::string& data)
{
    return f.AddData(name, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

// What a member may hold after the operation: its old content, its new one
// (nullopt: absent).
struct Allowed {
    std::optional<std::string> before;
    std::optional<std::string> after;
};

// Member contents by name; names compare without letter case (a replacement
// keeps the case it was added in).
std::map<std::string, std::string> Contents(const RawArchive& raw)
{
    std::map<std::string, std::string> out;
    for (const Member& m : raw.Members()) {
        std::string key = m.name;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out[key] = raw.Content(m);
    }
    return out;
}

std::size_t EntriesIn(const std::string& folder)
{
    std::size_t n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        closedir(d);
    }
    return n;
}

class ArchiveFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_tmp.File("a.zu5");
        m_source = m_tmp.File("in");
        CFSFile f;
        ASSERT_TRUE(f.Open(m_path, kReadWrite));
        // Members of one to a few dozen blocks and one of several hundred
        // (more than one write run), with holes left by deletes so that
        // compaction has blocks to move.
        for (unsigned i = 0; i < 8; ++i) {
            m_members["m" + std::to_string(i) + ".bin"] = Pattern(i == 6 ? 200000 : 300 + i * 2900, i);
            ASSERT_TRUE(Add(f, "m" + std::to_string(i) + ".bin", m_members["m" + std::to_string(i) + ".bin"]));
        }
        for (const char* gone : {"m1.bin", "m4.bin"}) {
            ASSERT_TRUE(f.Delete(gone));
            m_members.erase(gone);
        }
        f.Close();
        m_base = ReadAll(m_path);
        ASSERT_EQ(RawArchive(m_base).Check(), "");
        ASSERT_EQ(Contents(RawArchive(m_base)), m_members);
    }
    void TearDown() override { CFileFaults::Disarm(); }

    struct Operation {
        const char* name;
        std::function<bool(CFSFile&)> run;
        std::map<std::string, Allowed> changes;  // members not named keep their content
    };

    std::vector<Operation> Operations()
    {
        const std::string added = Pattern(9000, 40);
        const std::string replacement = Pattern(700, 41);
        const std::string fromFile = Pattern(170000, 42);
        EXPECT_TRUE(WriteTextFile(m_source, fromFile));
        return {
            {"add", [added](CFSFile& f) { return Add(f, "new.bin", added); }, {{"new.bin", {std::nullopt, added}}}},
            {"replace", [replacement](CFSFile& f) { return Add(f, "M2.BIN", replacement); },
             {{"m2.bin", {m_members.at("m2.bin"), replacement}}}},
            {"add from a file", [this](CFSFile& f) { return f.AddFile(m_source, false); },
             {{"in", {std::nullopt, fromFile}}}},
            {"delete", [](CFSFile& f) { return f.Delete("m3.bin"); }, {{"m3.bin", {m_members.at("m3.bin"), std::nullopt}}}},
            {"delete by pattern", [](CFSFile& f) { return f.Delete("m*.bin"); },
             [&] {
                 std::map<std::string, Allowed> all;
                 for (const auto& [name, content] : m_members) all[name] = {content, std::nullopt};
                 return all;
             }()},
            {"compact", [](CFSFile& f) { f.Compact(); return true; }, {}},
        };
    }

    // The rule every member is held to once the archive is closed.
    void ExpectOldOrNew(const Operation& op, bool requireNew)
    {
        const RawArchive raw(m_path);
        ASSERT_EQ(raw.Check(), "");
        std::map<std::string, std::string> found = Contents(raw);
        std::map<std::string, Allowed> rules;
        for (const auto& [name, content] : m_members) rules[name] = {content, content};
        for (const auto& [name, allowed] : op.changes) rules[name] = allowed;
        for (const auto& [name, allowed] : rules) {
            SCOPED_TRACE(name);
            const auto it = found.find(name);
            const std::optional<std::string> now =
                it == found.end() ? std::nullopt : std::optional<std::string>(it->second);
            if (requireNew)
                EXPECT_TRUE(now == allowed.after);
            else
                EXPECT_TRUE(now == allowed.before || now == allowed.after);
            if (it != found.end()) found.erase(it);
        }
        EXPECT_TRUE(found.empty()) << "a member appeared that no one added: " << found.begin()->first;
        // Nothing is left behind beside the archive (the source file stays).
        EXPECT_EQ(EntriesIn(m_tmp.Path()), 2u);
    }

    ScopedTempFolder m_tmp;
    std::string m_path;
    std::string m_source;
    std::vector<std::uint8_t> m_base;
    std::map<std::string, std::string> m_members;
};

const std::pair<CFileFaults::Kind, const char*> kKinds[] = {
    {CFileFaults::write, "write"},
    {CFileFaults::flush, "flush"},
    {CFileFaults::rename, "rename"},
    {CFileFaults::allocation, "allocation"},
};

}  // namespace

TEST_F(ArchiveFaultTest, EveryFailureLeavesOldOrNewContent)
{
    std::size_t injected = 0;
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        for (const auto& [kind, kindName] : kKinds) {
            SCOPED_TRACE(kindName);
            // A clean run counts the calls the operation makes.
            WriteAll(m_path, m_base);
            std::uint64_t calls = 0;
            {
                CFSFile f;
                ASSERT_TRUE(f.Open(m_path, kReadWrite));
                CFileFaults::Arm(kind, 0);
                ASSERT_TRUE(op.run(f));
                calls = CFileFaults::Calls(kind);
                CFileFaults::Disarm();
                f.Close();
                ExpectOldOrNew(op, true);
            }
            for (std::uint64_t n = 1; n <= calls; ++n) {
                SCOPED_TRACE("failing call " + std::to_string(n) + " of " + std::to_string(calls));
                WriteAll(m_path, m_base);
                CFSFile f;
                ASSERT_TRUE(f.Open(m_path, kReadWrite));
                CFileFaults::Arm(kind, n);
                bool reported = false;
                try {
                    reported = op.run(f);
                } catch (const CFileException&) {
                } catch (const std::bad_alloc&) {
                }
                const bool fired = CFileFaults::Fired();
                CFileFaults::Disarm();
                ASSERT_TRUE(fired);
                ++injected;
                EXPECT_FALSE(reported) << "the failure was reported as success";
                f.Close();
                ExpectOldOrNew(op, false);
                // With the fault gone the archive takes the operation (a
                // delete may find its member gone already).
                ASSERT_TRUE(f.Open(m_path, kReadWrite));
                op.run(f);
                f.Close();
                ExpectOldOrNew(op, true);
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(injected, 20u);
}

// Compaction writes its result beside the archive and renames it over it:
// whatever fails, and even when the program stops right there (no close),
// the file on disk is the old one, byte for byte.
TEST_F(ArchiveFaultTest, CompactionNeverChangesTheFileUntilItIsDone)
{
    for (const auto& [kind, kindName] : kKinds) {
        SCOPED_TRACE(kindName);
        WriteAll(m_path, m_base);
        std::uint64_t calls = 0;
        {
            CFSFile f;
            ASSERT_TRUE(f.Open(m_path, kReadWrite));
            CFileFaults::Arm(kind, 0);
            f.Compact();
            calls = CFileFaults::Calls(kind);
            CFileFaults::Disarm();
            f.Close();
        }
        ASSERT_GT(calls, 0u);
        const std::vector<std::uint8_t> compacted = ReadAll(m_path);
        ASSERT_LT(compacted.size(), m_base.size());
        EXPECT_EQ(Contents(RawArchive(compacted)), m_members);
        for (std::uint64_t n = 1; n <= calls; ++n) {
            SCOPED_TRACE("failing call " + std::to_string(n));
            WriteAll(m_path, m_base);
            CFSFile f;
            ASSERT_TRUE(f.Open(m_path, kReadWrite));
            CFileFaults::Arm(kind, n);
            EXPECT_ANY_THROW(f.Compact());
            CFileFaults::Disarm();
            f.Abort();
            EXPECT_TRUE(ReadAll(m_path) == m_base);
            EXPECT_EQ(EntriesIn(m_tmp.Path()), 1u) << "the compacted copy is removed";
            // The object was left as it was: it compacts again to the same file.
            ASSERT_TRUE(f.Open(m_path, kReadWrite));
            f.Compact();
            f.Close();
            EXPECT_TRUE(ReadAll(m_path) == compacted);
        }
    }
}

// Compacting in place changes the file as it goes: a failure throws and
// closes the archive without a commit, so that nothing more is written to a
// file that is no longer whole (its owner discards it); without a failure
// it gives the bytes of the compaction written beside.
TEST_F(ArchiveFaultTest, FailedCompactionInPlaceClosesTheArchive)
{
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(m_path, kReadWrite));
        f.Compact();
        f.Close();
    }
    const std::vector<std::uint8_t> compacted = ReadAll(m_path);
    WriteAll(m_path, m_base);
    std::uint64_t calls = 0;
    {
        CFSFile f;
        ASSERT_TRUE(f.Open(m_path, kReadWrite));
        CFileFaults::Arm(CFileFaults::write, 0);
        f.CompactInPlace();
        calls = CFileFaults::Calls(CFileFaults::write);
        CFileFaults::Disarm();
        f.Close();
    }
    ASSERT_GT(calls, 0u);
    EXPECT_TRUE(ReadAll(m_path) == compacted);
    for (std::uint64_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n));
        WriteAll(m_path, m_base);
        CFSFile f;
        ASSERT_TRUE(f.Open(m_path, kReadWrite));
        CFileFaults::Arm(CFileFaults::write, n);
        EXPECT_ANY_THROW(f.CompactInPlace());
        CFileFaults::Disarm();
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(EntriesIn(m_tmp.Path()), 1u) << "nothing is made beside the file";
    }
}

// After a compaction the archive goes on working on the new file.
TEST_F(ArchiveFaultTest, CompactedArchiveStaysOpenForMoreWork)
{
    CFSFile f;
    ASSERT_TRUE(f.Open(m_path, kReadWrite));
    f.Compact();
    ASSERT_TRUE(Add(f, "late.bin", Pattern(5000, 9)));
    ASSERT_TRUE(f.Delete("m0.bin"));
    // Another open is still refused: the share lock moved to the new file.
    CFSFile other;
    CFileException error;
    EXPECT_FALSE(other.Open(m_path, kReadWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    f.Close();
    const RawArchive raw(m_path);
    ASSERT_EQ(raw.Check(), "");
    std::map<std::string, std::string> expected = m_members;
    expected.erase("m0.bin");
    expected["late.bin"] = Pattern(5000, 9);
    EXPECT_EQ(Contents(raw), expected);
}
