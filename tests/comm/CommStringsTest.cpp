// The communication layer's text helpers: wide conversions with their
// terminator, lower case, bounded formatting and private temporary files.
#include "CommTestSupport.h"

#include "comm/CommStrings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

// Settles the edge cases of the text helpers, with a trace file to see whether a conversion
// reported a failure. Wide text carries its terminator as a counted character, and a failed
// conversion gives an empty string, so only the trace tells it from empty input.
TEST(CommStrings, WideConversionsKeepTheTerminator)
{
    CommTest::ScopedTraceFile trace;
    EXPECT_EQ(CommLink::StringToWide(""), std::u16string(1, u'\0'));
    EXPECT_EQ(CommLink::StringToWide("AB\xE9"), (std::u16string{u'A', u'B', u'\u00E9', u'\0'}));
    EXPECT_EQ(CommLink::StringToWide("\x80"), (std::u16string{u'\u20AC', u'\0'}));
    EXPECT_EQ(CommLink::WideToString(u""), "");
    EXPECT_FALSE(trace.Holds("Could not convert"));
    // Conversion ends at the first terminator, so the B behind it is dropped.
    EXPECT_EQ(CommLink::WideToString(std::u16string{u'A', u'\u20AC', u'\0', u'B'}), "A\x80");
    EXPECT_EQ(CommLink::WideToString(u"A\u4E00"), "");  // no 8-bit form
    EXPECT_TRUE(trace.Holds("Could not convert wide string to string!"));
}

TEST(CommStrings, MakeLowerByByte)
{
    std::string text = "ABC xyz \xC0\xDE\xD7\x8A\x9F 09";
    CommLink::MakeLower(text);
    // 9F becomes FF, not the usual step of 20 hex, and D7, a sign without case, stays.
    EXPECT_EQ(text, "abc xyz \xE0\xFE\xD7\x9A\xFF 09");
}

TEST(CommStrings, FormatStringBounds)
{
    std::string out = "kept";
    CommLink::FormatString(out, "%s", "");
    EXPECT_EQ(out, "kept");
    // One character over the limit of 1024 leaves the target as it was; nothing is cut to fit.
    CommLink::FormatString(out, "%s", std::string(1025, 'x').c_str());
    EXPECT_EQ(out, "kept");
    CommLink::FormatString(out, "%s", std::string(1024, 'y').c_str());
    EXPECT_EQ(out, std::string(1024, 'y'));
    CommLink::FormatString(out, "%d-%s", 7, "a");
    EXPECT_EQ(out, "7-a");
}

TEST(CommStrings, TempFilesAreUniqueAndPrivate)
{
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        std::string name;
        ASSERT_TRUE(CommLink::MakeTempFileName(name));
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_NE(name.find("/MAT"), std::string::npos);
        struct stat info{};
        // The file must already exist: the call creates it, which reserves the name.
        ASSERT_EQ(::lstat(name.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u);  // nobody else can open it
        EXPECT_EQ(info.st_size, 0);
        struct stat folder{};
        ASSERT_EQ(::lstat(name.substr(0, name.rfind('/')).c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 077, 0u);
        ::unlink(name.c_str());
    }
}
