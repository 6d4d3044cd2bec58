/*
 * Checks the file classes against real files in a temporary folder that each test makes for
 * itself. CFile is driven through opening, transfers, flushing, share modes and status, with
 * failures read from the CFileException they fill or throw. CFileFaults counts the flushes that
 * reach the disk and makes one fail on demand. CAtomicFile writes to a temporary file beside the
 * target and changes the target on Commit; without a commit the temporary file goes away, and what
 * killed processes leave is removed by a separate call.
 */
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/CFileFaults.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <sys/stat.h>

using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

// Names that begin with a dot count too, so a temporary file left beside the target shows. A
// folder that cannot be opened counts as 0.
std::size_t CountEntries(const std::string& folder)
{
    std::size_t n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        closedir(d);
    }
    return n;
}

}  // namespace

TEST(FileTest, ReadWriteSeekLengthAndPositionedTransfers)
{
    ScopedTempFolder tmp;
    CFile f;
    ASSERT_TRUE(f.Open(tmp.File("a.bin"), CFile::modeCreate | CFile::modeReadWrite));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    // Asks for 16 bytes at offset 6 of 11 and gets the 5 that are left; the zeroed buffer ends the
    // string.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "world");
    f.WriteAt(20, "x", 1);
    EXPECT_EQ(f.GetLength(), 21u);
    EXPECT_EQ(f.ReadAt(0, buf, 5), 5u);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(f.ReadAt(100, buf, 5), 0u);
    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
    EXPECT_EQ(f.GetFileName(), "a.bin");
    f.Flush();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadTextFile(tmp.File("a.bin")), "hello");

    // Create without no-truncate empties the file; with it the content stays.
    ASSERT_TRUE(f.Open(tmp.File("a.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 5u);
    f.Close();
    ASSERT_TRUE(f.Open(tmp.File("a.bin"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 0u);
}

// A flush asks the disk to take the file only when something was written
// through the file since its last flush that succeeded: after a write, a
// positioned write or a change of length, after opening or taking over a
// descriptor, and after a flush that failed.
TEST(FileTest, FlushAsksTheDiskOnlyForWhatWasWrittenSince)
{
    ScopedTempFolder tmp;
    struct Step {
        const char* name;
        std::function<void(CFile&)> run;
        bool flushes;
    };
    // The steps share one open file and their order counts, as each starts from what the flush
    // before it left. The last field tells whether the flush after the step must reach the disk.
    const std::vector<Step> steps = {
        {"opened", [](CFile&) {}, true},
        {"flushed already", [](CFile&) {}, false},
        {"write", [](CFile& f) { f.Write("abc", 3); }, true},
        {"read only", [](CFile& f) { char c; f.ReadAt(0, &c, 1); }, false},
        {"positioned write", [](CFile& f) { f.WriteAt(10, "x", 1); }, true},
        {"length", [](CFile& f) { f.SetLength(4); }, true},
        {"failed flush",
         [](CFile& f) {
             f.Write("d", 1);
             // Makes the next flush fail, so the byte written above stays unflushed and the flush
             // after this step must ask the disk again.
             CFileFaults::Arm(CFileFaults::flush, 1);
             EXPECT_ANY_THROW(f.Flush());
             CFileFaults::Disarm();
         },
         true},
        {"taken over", [&](CFile& f) { f.Attach(f.Detach(), tmp.File("f.bin"), CFile::modeReadWrite); }, true},
    };
    CFile f;
    ASSERT_TRUE(f.Open(tmp.File("f.bin"), CFile::modeCreate | CFile::modeReadWrite));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run(f);
        // With 0 no flush fails and the calls are only counted.
        CFileFaults::Arm(CFileFaults::flush, 0);
        f.Flush();
        EXPECT_EQ(step.flushes ? 1u : 0u, CFileFaults::Calls(CFileFaults::flush));
        CFileFaults::Disarm();
    }
    f.Close();
    // After "abc" the file position is 3. The positioned write at 10 and the cut to 4 bytes do not
    // move it, so "d" lands at offset 3 and becomes the fourth byte.
    EXPECT_EQ(ReadTextFile(tmp.File("f.bin")), std::string("abcd", 4));
}

TEST(FileTest, FailuresCarryTheirCause)
{
    ScopedTempFolder tmp;
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(tmp.File("missing"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, tmp.File("missing"));
    // Create makes the file but not the folders on the way, so this too is a file not found.
    EXPECT_FALSE(f.Open(tmp.File("no/such/folder/x"), CFile::modeCreate | CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open(tmp.Path(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);

    ASSERT_TRUE(WriteTextFile(tmp.File("r.txt"), "abc"));
    ASSERT_TRUE(f.Open(tmp.File("r.txt"), CFile::modeRead));
    try {
        f.Write("x", 1);
        FAIL() << "writing a file opened for reading must throw";
    } catch (const CFileException& ex) {
        EXPECT_EQ(ex.m_cause, CFileException::accessDenied);
    }
    // ENOMEM is reported as the generic cause with the not-enough-memory error.
    try {
        CFileException::ThrowOsError(ENOMEM, "x");
    } catch (const CFileException& ex) {
        EXPECT_EQ(ex.m_cause, CFileException::genericException);
        EXPECT_EQ(ex.m_lOsError, CFileException::kOsErrorNotEnoughMemory);
    }
}

TEST(FileTest, ShareModesKeepOtherOpensOut)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("s.bin");
    ASSERT_TRUE(WriteTextFile(path, "data"));
    struct Row {
        unsigned first;
        unsigned second;
        bool secondOpens;
    };
    // The share rule works both ways: the second open is refused when the first forbids its
    // access, as in the third row, and also when it demands more exclusion than the first leaves
    // room for, as in the fourth, where the first denied nothing.
    const std::vector<Row> rows = {
        {CFile::modeReadWrite | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
        {CFile::modeRead | CFile::shareDenyWrite, CFile::modeReadWrite | CFile::shareDenyWrite, false},
        {CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareExclusive, false},
        {CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.first << " then " << row.second);
        // Local to the round, so that the file is closed again before the next row opens it.
        CFile a;
        CFile b;
        CFileException e;
        ASSERT_TRUE(a.Open(path, row.first));
        EXPECT_EQ(b.Open(path, row.second, &e), row.secondOpens);
        if (!row.secondOpens) {
            EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        }
    }
    // A denied open with create must not have truncated the file.
    CFile a;
    CFile b;
    ASSERT_TRUE(a.Open(path, CFile::modeReadWrite | CFile::shareExclusive));
    EXPECT_FALSE(b.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
    // The 4 bytes of "data" are still there, so the share check must come before the truncation.
    EXPECT_EQ(a.GetLength(), 4u);
}

TEST(FileTest, StatusTimesAndReadOnlyAttribute)
{
    ScopedTempFolder tmp;
    const std::string path = tmp.File("t.txt");
    ASSERT_TRUE(WriteTextFile(path, "abc"));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_FALSE(status.m_attribute & CFile::readOnly);
    status.m_mtime = 1000000000;
    status.m_atime = 0;
    // Added to the attributes read above, so that the others are written back as they were.
    status.m_attribute |= CFile::readOnly;
    CFile::SetStatus(path, status);
    CFileStatus after;
    ASSERT_TRUE(CFile::GetStatus(path, after));
    EXPECT_EQ(after.m_mtime, 1000000000);
    EXPECT_TRUE(after.m_attribute & CFile::readOnly);
    EXPECT_FALSE(CFile::GetStatus(tmp.File("none"), after));
}

TEST(AtomicFileTest, TargetChangesOnlyOnCommit)
{
    ScopedTempFolder tmp;
    const std::string target = tmp.File("project.zu5");
    ASSERT_TRUE(WriteTextFile(target, "old"));
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open(target));
        // A backward search from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(file.TempPath().rfind(tmp.Path() + "/", 0), 0u) << "the temporary file lies in the target's folder";
        file.File().Write("new content", 11);
        EXPECT_EQ(ReadTextFile(target), "old");
        // Not committed: the temporary file goes, the target stays.
    }
    EXPECT_EQ(ReadTextFile(target), "old");
    // The one entry is the target itself: no temporary file is left.
    EXPECT_EQ(CountEntries(tmp.Path()), 1u);

    CAtomicFile file;
    ASSERT_TRUE(file.Open(target));
    file.File().Write("new content", 11);
    file.Commit();
    EXPECT_EQ(ReadTextFile(target), "new content");
    EXPECT_EQ(CountEntries(tmp.Path()), 1u);

    EXPECT_TRUE(SaveFileAtomically(tmp.File("other.txt"), "xyz", 3));
    EXPECT_EQ(ReadTextFile(tmp.File("other.txt")), "xyz");
    CFileException e;
    EXPECT_FALSE(SaveFileAtomically(tmp.File("missing/x.txt"), "xyz", 3, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

TEST(AtomicFileTest, TemporariesOfKilledSavesAreRemovedOnlyWhenTheirProcessIsGone)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    const std::string target = tmp.File("project.ZU5");
    // A save killed half way leaves its temporary file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CAtomicFile file;
        // _exit skips the test program's exit handlers, which belong to the parent. An exit with 1
        // or 2 is not a signal, so the parent's check below fails.
        if (!file.Open(target)) ::_exit(1);
        // The kill that follows runs no destructor, so the temporary file stays behind.
        file.File().Write("half", 4);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    // The child must be reaped first: until then its process id still exists as a zombie.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto names = [&] {
        std::vector<std::string> out;
        DIR* dir = ::opendir(tmp.Path().c_str());
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                out.push_back(e->d_name);
        ::closedir(dir);
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(names().size(), 1u);
    const std::string killed = names()[0];
    // A save running now (this process), another target's leftover and a
    // file of another name pattern.
    CAtomicFile running;
    ASSERT_TRUE(running.Open(target));
    // Built in the form of a temporary file's name with the dead child's id, for example
    // .other.ZU5.~rvl1234.abcdef. Its process is gone, so only the other target's name keeps it
    // from being removed.
    const std::string other = "." + std::string("other.ZU5") + ".~rvl" + std::to_string(child) + ".abcdef";
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(tmp.File(other), "x"));
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(tmp.File(".project.ZU5.keep"), "x"));

    // Only the killed save's file counts: the running save has a live process, and the other two
    // files are not temporaries of this target.
    EXPECT_EQ(CAtomicFile::RemoveStaleTemporaries(target), 1u);
    std::vector<std::string> left = names();
    EXPECT_EQ(std::count(left.begin(), left.end(), killed), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), other), 1);
    EXPECT_EQ(std::count(left.begin(), left.end(), ".project.ZU5.keep"), 1);
    EXPECT_EQ(left.size(), 3u);  // the running save's file stays

    // At start every target of the folder is looked at.
    RemoveInterruptedSaves({target, tmp.File("again.ZU5")});
    // The list given does not name other.ZU5, yet its leftover goes because it lies in the same
    // folder. The running save's file and the .keep file are the two that stay.
    left = names();
    EXPECT_EQ(std::count(left.begin(), left.end(), other), 0);
    EXPECT_EQ(left.size(), 2u);
    running.Discard();
}
