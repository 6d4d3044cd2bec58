// The byte streams: memory and file readers and writers.
#include "comm/CFileReader.h"
#include "comm/CFileWriter.h"
#include "comm/CMemReader.h"
#include "comm/CMemWriter.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using CommLink::CFileReader;
using CommLink::CFileWriter;
using CommLink::CMemReader;
using CommLink::CMemWriter;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

// Checks memory and file streams against one calling pattern: the return value says whether a call
// succeeded, and the last pointer receives the number of bytes moved. Each test begins with an
// unattached or closed object, checks what is refused, then attaches or opens it and follows the
// position through known text. The two sides differ at the end of the data: a memory read fails
// there, a file read succeeds with a count of zero. The file tests also open readers and writers
// on one path at the same time to settle who may share it.
TEST(MemReaderTest, ReadsInPiecesThenFails)
{
    const char source[] = "0123456789";
    CMemReader reader;
    char out[8] = {};
    std::uint32_t n = 99, value = 0;
    EXPECT_FALSE(reader.Read(out, 4, &n));  // no buffer
    EXPECT_FALSE(reader.GetPosition(&value));
    EXPECT_FALSE(reader.GetSize(&value));
    EXPECT_FALSE(reader.Attach(nullptr, 10));
    EXPECT_FALSE(reader.Attach(source, 0));
    // The array has an eleventh byte, the literal's terminator; attaching ten keeps it out of what
    // is read.
    ASSERT_TRUE(reader.Attach(source, 10));
    EXPECT_FALSE(reader.Read(nullptr, 4, &n));
    std::string read;
    // Ten bytes asked for in fours come as 4, 4 and 2. The short last piece still counts as
    // success, so a caller has to use n and not the size it asked for.
    for (std::uint32_t expected : {4u, 4u, 2u}) {
        ASSERT_TRUE(reader.Read(out, 4, &n));
        EXPECT_EQ(n, expected);
        read.append(out, n);
    }
    EXPECT_EQ(read, "0123456789");
    EXPECT_FALSE(reader.Read(out, 4, &n));
    // n still held 2 from the last piece, so the zero shows that the failing Read sets the count
    // as well.
    EXPECT_EQ(n, 0u);
    ASSERT_TRUE(reader.GetPosition(&value));
    EXPECT_EQ(value, 10u);
    ASSERT_TRUE(reader.GetSize(&value));
    EXPECT_EQ(value, 10u);
    // Attaching starts again from the front; detaching forgets the buffer.
    ASSERT_TRUE(reader.Attach(source + 5, 5));
    // Eight bytes are asked for and five are left, so out keeps old bytes behind the fifth; the
    // string is therefore built from n.
    ASSERT_TRUE(reader.Read(out, 8, &n));
    EXPECT_EQ(std::string(out, n), "56789");
    reader.Detach();
    EXPECT_FALSE(reader.Read(out, 1, &n));
}

TEST(MemWriterTest, TakesWhatFits)
{
    char target[3] = {};
    CMemWriter writer;
    std::uint32_t n = 99;
    EXPECT_FALSE(writer.Write("abcde", 5, &n));  // no buffer
    EXPECT_FALSE(writer.Attach(nullptr, 3));
    EXPECT_FALSE(writer.Attach(target, 0));
    ASSERT_TRUE(writer.Attach(target, 3));
    EXPECT_FALSE(writer.Write(nullptr, 5, &n));
    // A write that only partly fits succeeds: five bytes into three places store "abc" and report
    // 3. A caller that needs all of it stored must compare n with the length.
    ASSERT_TRUE(writer.Write("abcde", 5, &n));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(target, 3), "abc");
    EXPECT_FALSE(writer.Write("f", 1, &n));  // nothing fits
    EXPECT_EQ(n, 0u);
    writer.Reset();
    // Reset lets go of the buffer and does not rewind it. After a mere rewind, one byte would fit
    // again and this write would succeed.
    EXPECT_FALSE(writer.Write("f", 1, &n));
    ASSERT_TRUE(writer.Attach(target, 3));
    ASSERT_TRUE(writer.Write("xy", 2, &n));
    // "xy" has taken two of the three places, so only the "z" of "zw" is stored and n becomes 1.
    ASSERT_TRUE(writer.Write("zw", 2, &n));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(std::string(target, 3), "xyz");
}

TEST(FileReaderTest, ReadsAnExistingFile)
{
    ScopedTempFolder folder;
    const std::string path = folder.File("data.bin");
    ASSERT_TRUE(WriteTextFile(path, "hello world"));
    CFileReader reader;
    char out[32] = {};
    std::uint32_t n = 0, value = 0;
    EXPECT_FALSE(reader.Read(out, 4, &n));  // closed
    EXPECT_FALSE(reader.GetPosition(&value));
    EXPECT_FALSE(reader.GetSize(&value));
    EXPECT_TRUE(reader.Close());  // nothing open
    EXPECT_FALSE(reader.Open(folder.File("missing.bin")));
    EXPECT_FALSE(reader.Open(folder.Path()));  // a folder
    // Opening a pipe for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so a reader that opened it the plain way would stop the test for good.
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(reader.Open(folder.File("pipe")));  // refused, without hanging
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(reader.GetSize(&value));
    EXPECT_EQ(value, 11u);
    ASSERT_TRUE(reader.Read(out, 5, &n));
    EXPECT_EQ(std::string(out, n), "hello");
    ASSERT_TRUE(reader.GetPosition(&value));
    EXPECT_EQ(value, 5u);
    // The position is 5 of 11, so a request for 32 bytes returns the remaining 6.
    ASSERT_TRUE(reader.Read(out, sizeof out, &n));
    EXPECT_EQ(std::string(out, n), " world");
    ASSERT_TRUE(reader.Read(out, sizeof out, &n));  // the end of file reads nothing
    EXPECT_EQ(n, 0u);
    struct stat st{};
    ASSERT_TRUE(reader.GetFileInformation(&st));
    EXPECT_EQ(st.st_size, 11);
    // Others may read meanwhile, but a writer that wants the file alone cannot have it.
    CFileReader second;
    EXPECT_TRUE(second.Open(path));
    CFileWriter writer;
    // Both readers are still open here, and either is enough to refuse the writer.
    EXPECT_FALSE(writer.Open(path, CFileWriter::GenericWrite, CFileWriter::OpenExisting));
    EXPECT_TRUE(reader.Close());
    EXPECT_FALSE(reader.Read(out, 1, &n));
}

TEST(FileWriterTest, DispositionsAndSharing)
{
    struct Row {
        const char* what;
        std::uint32_t disposition;
        bool exists;
        bool opens;
        std::string after;  // the file's text after writing "new"
    };
    // OpenExisting keeps the old bytes and starts at the front: "new" covers "old" and leaves "
    // text", giving "new text". CreateAlways and TruncateExisting empty the file first, so only
    // "new" remains.
    const std::vector<Row> rows = {
        {"create new, missing", CFileWriter::CreateNew, false, true, "new"},
        {"create new, existing", CFileWriter::CreateNew, true, false, "old text"},
        {"create always, existing", CFileWriter::CreateAlways, true, true, "new"},
        {"open existing, missing", CFileWriter::OpenExisting, false, false, ""},
        {"open existing, existing", CFileWriter::OpenExisting, true, true, "new text"},
        {"open always, missing", CFileWriter::OpenAlways, false, true, "new"},
        {"truncate existing, existing", CFileWriter::TruncateExisting, true, true, "new"},
        {"truncate existing, missing", CFileWriter::TruncateExisting, false, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh folder for each row keeps one row's file from deciding the next. The writer is
        // declared later and so is destroyed first, before its folder goes.
        ScopedTempFolder folder;
        const std::string path = folder.File("out.txt");
        if (row.exists) {
            ASSERT_TRUE(WriteTextFile(path, "old text"));
        }
        CFileWriter writer;
        EXPECT_EQ(writer.Open(path, CFileWriter::GenericWrite, row.disposition), row.opens);
        EXPECT_EQ(writer.IsOpen(), row.opens);
        std::uint32_t n = 0;
        EXPECT_EQ(writer.Write("new", 3, &n), row.opens);
        // The writer is still open, so the text has to be in the file without a Close or Flush.
        // Where a missing file was not created, the helper gives an empty text.
        EXPECT_EQ(ReadTextFile(path), row.after);
    }

    ScopedTempFolder folder;
    const std::string path = folder.File("log.txt");
    CFileWriter writer;
    std::uint32_t n = 0;
    EXPECT_FALSE(writer.Write("x", 1, &n));  // closed
    EXPECT_FALSE(writer.SeekToEnd());
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.Close());
    ASSERT_TRUE(WriteTextFile(path, "one;"));
    ASSERT_TRUE(writer.Open(path, CFileWriter::GenericWrite, CFileWriter::OpenAlways, 0600));
    // Without this step the four bytes of "two;" would be written from the front, over the four of
    // "one;".
    ASSERT_TRUE(writer.SeekToEnd());
    ASSERT_TRUE(writer.Write("two;", 4, &n));
    EXPECT_EQ(n, 4u);
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(ReadTextFile(path), "one;two;");
    // No sharing: neither a second writer nor a reader while it is open.
    CFileWriter second;
    // CreateAlways is the telling choice: if the file were emptied before the sharing check, the
    // refusal would come too late and the text would be lost.
    EXPECT_FALSE(second.Open(path, CFileWriter::GenericWrite, CFileWriter::CreateAlways));
    CFileReader reader;
    EXPECT_FALSE(reader.Open(path));
    EXPECT_EQ(ReadTextFile(path), "one;two;");  // the refused open emptied nothing
    ASSERT_TRUE(writer.Close());
    EXPECT_TRUE(second.Open(path, CFileWriter::GenericWrite, CFileWriter::OpenAlways));
}

}  // namespace
