#include "platform/file/FilePaths.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <vector>

using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Every rule of a plain name, with the neighbours that must still pass.
TEST(FilePaths, PlainNameRules)
{
    struct Row {
        std::string name;
        bool plain;
    };
    const std::vector<Row> rows = {
        {"logo.png", true},
        {"page 1.xma", true},
        {"RVL5Clipboard", true},
        {"..x", true},  // dots inside or around a name lead nowhere without a separator
        {"a..b", true},
        {"...", true},
        {".hidden", true},
        {"ab:c", true},  // a colon makes a path only as a drive prefix
        {"1:x", true},
        {"caf\xE9.png", true},  // 8-bit text
        {std::string(255, 'n'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"/abs", false},
        {"a\\b", false},
        {"\\abs", false},
        {"C:logo.png", false},  // a drive prefix names a path of its own
        {"c:", false},
        {"x:y", false},
        {"C:\\x", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"line\n", false},
        {"\x1F", false},
        {"del\x7F", false},
        {std::string(256, 'n'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.name));
        EXPECT_EQ(IsPlainName(row.name), row.plain);
    }
    // A caller with a longer name field gives its own limit; the other rules stay.
    EXPECT_TRUE(IsPlainName(std::string(259, 'n'), 259));
    EXPECT_FALSE(IsPlainName(std::string(260, 'n'), 259));
    EXPECT_FALSE(IsPlainName("a/b", 259));
}

TEST(FilePaths, MakeFolderAndPath)
{
    ScopedTempFolder tmp;
    EXPECT_EQ(MakeFolder(tmp.File("one"), 0700), 0);
    EXPECT_TRUE(IsFolder(tmp.File("one")));
    EXPECT_EQ(MakeFolder(tmp.File("one"), 0700), 0);  // already there
    struct stat st {};
    ASSERT_EQ(::stat(tmp.File("one").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(MakeFolder(tmp.File("missing/two"), 0700), ENOENT);  // one level only

    EXPECT_EQ(MakeFolderPath(tmp.File("a/b//c"), 0700), 0);
    EXPECT_TRUE(IsFolder(tmp.File("a/b/c")));
    EXPECT_EQ(MakeFolderPath(tmp.File("a/b/c/"), 0700), 0);
    EXPECT_EQ(MakeFolderPath(tmp.File("a/d/"), 0700), 0);
    EXPECT_TRUE(IsFolder(tmp.File("a/d")));

    // A file where a folder must go fails, at the end or on the way.
    ASSERT_TRUE(WriteTextFile(tmp.File("file"), "x"));
    EXPECT_EQ(MakeFolder(tmp.File("file"), 0700), ENOTDIR);
    EXPECT_EQ(MakeFolderPath(tmp.File("file"), 0700), ENOTDIR);
    EXPECT_EQ(MakeFolderPath(tmp.File("file/sub"), 0700), ENOTDIR);
    EXPECT_FALSE(IsFolder(tmp.File("file/sub")));
    EXPECT_EQ(MakeFolderPath("", 0700), EINVAL);
    EXPECT_EQ(MakeFolder(std::string("a\0b", 3), 0700), EINVAL);
}
