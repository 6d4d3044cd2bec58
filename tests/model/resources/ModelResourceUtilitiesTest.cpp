// The resource naming functions: unique and shortened names, reserved names,
// template tags, file comparison, rounding and names kept inside their folder.
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::FileExists;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::WriteTextFile;

TEST(ResourceUtilities, MakeUniqueFileNamePrefixesCopyOf)
{
    // Each test works on real files in its own temporary folder, because the naming functions
    // decide by what exists on disk.
    ScopedTempFolder folder;
    std::string path = folder.File("a.png");
    ASSERT_EQ(MakeUniqueFileName(path), S_OK);
    EXPECT_EQ(path, folder.File("a.png"));  // free: unchanged

    // The call rewrites path in place, but as the first call left it unchanged it still names
    // a.png here. With both a.png and "Copy of a.png" present the search goes past the plain
    // prefix, and the first number it tries is 2, not 1.
    ASSERT_TRUE(WriteTextFile(folder.File("a.png"), "x"));
    ASSERT_TRUE(WriteTextFile(folder.File("Copy of a.png"), "x"));
    ASSERT_EQ(MakeUniqueFileName(path), S_OK);
    EXPECT_EQ(path, folder.File("Copy (2) of a.png"));
}

TEST(ResourceUtilities, MakeUniqueFileNameShortensOnlyTheName)
{
    ScopedTempFolder folder;
    // A path of exactly 260 characters: every "Copy of" candidate is longer.
    const std::size_t room = kMaxResourcePath - (folder.Path().size() + 1) - 4;
    // The 1 stands for the slash and the 4 for ".png". With a folder path of 20 characters, room
    // is 260 - 21 - 4 = 235, and 20 + 1 + 235 + 4 gives 260 again.
    const std::string original = folder.File(std::string(room, 'n') + ".png");
    ASSERT_EQ(original.size(), kMaxResourcePath);
    ASSERT_TRUE(WriteTextFile(original, "x"));
    std::string path = original;
    ASSERT_EQ(MakeUniqueFileName(path), S_OK);
    EXPECT_LE(path.size(), kMaxResourcePath);
    EXPECT_EQ(path.substr(path.size() - 4), ".png");  // the extension survives
    // The 9 is the length of "/Copy of " with its slash. The folder part must come through whole,
    // so the characters given up for the prefix come out of the run of n.
    EXPECT_EQ(path.substr(0, folder.Path().size() + 9), folder.Path() + "/Copy of ");

    // The shortened candidate taken too: the next number follows.
    ASSERT_TRUE(WriteTextFile(path, "x"));
    // The search starts again from the original name, since path now holds the copy's name.
    std::string second = original;
    ASSERT_EQ(MakeUniqueFileName(second), S_OK);
    // "/Copy (2) of " has 13 characters, four more than the unnumbered prefix, so the name must
    // give up more characters to stay within the limit.
    EXPECT_EQ(second.substr(0, folder.Path().size() + 13), folder.Path() + "/Copy (2) of ");
    EXPECT_LE(second.size(), kMaxResourcePath);

    // Names differing only in letter case count as taken.
    ASSERT_TRUE(WriteTextFile(folder.File("Logo.PNG"), "x"));
    // On a case-sensitive file system nothing exists under logo.png itself, so the clash with
    // Logo.PNG has to come from the function's own comparison. The result keeps the spelling that
    // was asked for.
    std::string upper = folder.File("logo.png");
    ASSERT_EQ(MakeUniqueFileName(upper), S_OK);
    EXPECT_EQ(upper, folder.File("Copy of logo.png"));
}

TEST(ResourceUtilities, ShortenFileNameUsesTildeNumbers)
{
    ScopedTempFolder folder;
    std::string name = "background";
    // The limit of 8 covers the stem with its tilde and number but not the extension: six letters
    // of "background" plus "~1" make 8.
    EXPECT_EQ(ShortenFileName(folder.Path(), ".png", &name, 8), S_OK);
    EXPECT_EQ(name, "backgr~1");
    // Taking ~1 to ~9 forces a two-digit number. The suffix then needs three characters, so the
    // stem drops to five letters and "backg~10" still has 8.
    for (int n = 1; n <= 9; ++n)
        ASSERT_TRUE(WriteTextFile(folder.File("backgr~" + std::to_string(n) + ".png"), "x"));
    name = "background";
    EXPECT_EQ(ShortenFileName(folder.Path(), ".png", &name, 8), S_OK);
    EXPECT_EQ(name, "backg~10");
    name = "short";
    // "short" has five characters and already fits into 8, which is reported as 1 and not as S_OK.
    // Callers that test for S_OK alone would take this for a failure.
    EXPECT_EQ(ShortenFileName(folder.Path(), ".png", &name, 8), 1);
    EXPECT_EQ(ShortenFileName(folder.Path(), ".png", &name, 0), E_INVALIDARG);
    EXPECT_EQ(ShortenFileName("", ".png", &name, 8), E_INVALIDARG);
}

TEST(ResourceUtilities, ValidateResourceFileName)
{
    // The two flags are separate: leading turns on the checks of the first characters, and
    // allowUnderscores lifts the underscore check again while the blank check has its own result
    // code.
    struct Row {
        const char* name;
        VARIANT_BOOL leading;
        VARIANT_BOOL allowUnderscores;
        HRESULT expected;
    };
    const std::vector<Row> rows = {
        {"COM0", VARIANT_FALSE, VARIANT_FALSE, S_OK},
        {"LPT", VARIANT_FALSE, VARIANT_FALSE, S_OK},
        {"com1", VARIANT_FALSE, VARIANT_FALSE, RC_ReservedDeviceName},
        {"Lpt9", VARIANT_FALSE, VARIANT_FALSE, RC_ReservedDeviceName},
        {"nul", VARIANT_FALSE, VARIANT_FALSE, RC_ReservedDeviceName},
        {"CON.png", VARIANT_FALSE, VARIANT_FALSE, S_OK},
        {" page", VARIANT_FALSE, VARIANT_FALSE, S_OK},
        {" page", VARIANT_TRUE, VARIANT_FALSE, RC_NameStartsWithBlank},
        {"__page", VARIANT_FALSE, VARIANT_FALSE, S_OK},
        {"__page", VARIANT_TRUE, VARIANT_FALSE, RC_NameStartsWithUnderscores},
        {"__page", VARIANT_TRUE, VARIANT_TRUE, S_OK},
        {"ab", VARIANT_FALSE, VARIANT_FALSE, S_OK},
    };
    // The rows show that a device name counts when it is the whole name, in any letter case:
    // "com1" is refused, while "CON.png" passes because of its extension. The digit matters too,
    // as "COM0" and "LPT" without a digit are accepted.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidateResourceFileName(row.name, row.leading, row.allowUnderscores), row.expected);
    }
}

TEST(ResourceUtilities, ParseBracketedNameTag)
{
    struct Row {
        std::int32_t mode;
        const char* name;
        bool result;
        std::int32_t kind;
        const char* tag;
        const char* value;
        const char* rest;
    };
    // Mode 1 leaves a tag it does not know whole, so "[foo#3]x" gives kind 0 and tag "foo#3" with
    // rest unwritten. Mode 2 splits the same text at the # into "foo" and "3" with kind 33.
    // Without a # the value repeats the text after the bracket, and nested brackets are matched in
    // pairs, so "[a[b]c]d" yields "a[b]c".
    const std::vector<Row> rows = {
        {1, "[mode#Main]Home", true, 1, "mode", "Main", "Home"},
        {1, "[title]Welcome", true, 14, "title", "Welcome", "Welcome"},
        {2, "[a[b]c]d", true, 33, "a[b]c", "d", "d"},
        {2, "[abc", false, 0, "", "", "untouched"},
        {2, "[foo#3]x", true, 33, "foo", "3", "x"},
        {1, "[foo#3]x", true, 0, "foo#3", "", "untouched"},
        {1, "[buttons]x", true, 0, "buttons", "", "untouched"},
        {2, "[Buttons]x", true, 10, "Buttons", "x", "x"},
        {1, "[logicalinfobtn]", true, 29, "logicalinfobtn", "", ""},
        {0, "[mode#Main]Home", false, 0, "", "", "untouched"},
        {1, "plain", false, 0, "", "", "untouched"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The start values differ from what the function writes, so a row can tell a cleared
        // output from an untouched one: a failed parse sets kind to 0 and empties tag and value,
        // but leaves rest alone.
        std::int32_t kind = -5;
        std::string tag = "t", value = "v", rest = "untouched";
        EXPECT_EQ(ParseBracketedNameTag(row.mode, row.name, &kind, &tag, &value, &rest), row.result);
        // For mode 0 the return value is all that is checked; the other columns of that row are
        // not compared.
        if (row.mode == 0)
            continue;
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(tag, row.tag);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(rest, row.rest);
    }
}

TEST(ResourceUtilities, IsSameFileComparesNameAndSize)
{
    ScopedTempFolder one, two;
    ASSERT_TRUE(WriteTextFile(one.File("Logo.png"), "12345"));
    ASSERT_TRUE(WriteTextFile(two.File("logo.PNG"), "abcde"));
    // The contents differ but both have five bytes, and the names differ in letter case alone.
    // That is enough for a match, so a true result does not prove equal contents, and the folders
    // play no part.
    EXPECT_EQ(IsSameFile(one.File("Logo.png"), two.File("logo.PNG")), VARIANT_TRUE);
    // One more byte changes the size while the name stays, which isolates the size comparison.
    ASSERT_TRUE(WriteTextFile(two.File("logo.PNG"), "abcdef"));
    EXPECT_EQ(IsSameFile(one.File("Logo.png"), two.File("logo.PNG")), VARIANT_FALSE);
    EXPECT_EQ(IsSameFile(one.File("Logo.png"), two.File("missing.png")), VARIANT_FALSE);
}

TEST(ResourceUtilities, RoundToIntFollowsItsRule)
{
    // Fractions above one half go up; the truncation is toward zero, so
    // negative values never round away from zero.
    const std::vector<std::pair<float, std::int32_t>> rows = {
        {2.5f, 2}, {2.51f, 3}, {-1.7f, -1}, {-0.6f, 0}, {0.5f, 0}, {0.0f, 0}, {1e12f, 2147483647}, {-1e12f, -2147483647 - 1},
    };
    // 2.5 stays at 2 because a fraction of exactly one half is not above it, while 2.51 goes to 3.
    // The last two rows lie outside the 32-bit range and must stop at its ends, since a plain cast
    // of such a float is undefined in C++.
    for (const auto& [value, expected] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RoundToInt(value), expected);
    }
}

TEST(ResourceUtilities, MakeResolutionCopyNameLandsInThePrivateFolder)
{
    std::string path = "/somewhere/else/a.png";
    ASSERT_EQ(MakeResolutionCopyName(&path, 800, 600, VARIANT_FALSE), S_OK);
    // "/a (800x600).png" has 16 characters, so this checks the whole file name along with the
    // slash before it. The size goes between stem and extension.
    EXPECT_EQ(path.substr(path.size() - 16), "/a (800x600).png");
    EXPECT_EQ(path.find("/somewhere"), std::string::npos);
    EXPECT_EQ(MakeResolutionCopyName(nullptr, 1, 1, VARIANT_FALSE), E_INVALIDARG);
}

TEST(ResourceUtilities, NamesStayInsideTheirFolder)
{
    ScopedTempFolder folder, outside;
    // The name link.png has no separators or dots that lead out of the folder, so it can be
    // refused only by looking at what stands on disk under it.
    ASSERT_EQ(::symlink(outside.File("x.png").c_str(), folder.File("link.png").c_str()), 0);
    std::string out;
    for (const char* bad : {"../x.png", "a/b.png", "a\\b.png", "..", "", "bad\x01name.png", "link.png"}) {
        SCOPED_TRACE(bad);
        // The link's target exists on each pass, so the refusal of link.png does not depend on a
        // dangling link.
        ASSERT_TRUE(WriteTextFile(outside.File("x.png"), "x"));
        EXPECT_EQ(MakeConfinedPath(folder.Path(), bad, &out), E_ACCESSDENIED);
    }
    EXPECT_EQ(MakeConfinedPath(folder.Path(), "ok.png", &out), S_OK);
    EXPECT_EQ(out, folder.File("ok.png"));

    std::string temporary;
    ASSERT_EQ(CreateResourceTempFile(folder.Path(), &temporary), S_OK);
    // The temporary name is generated, so just its fixed ends are checked: "xma" directly after
    // the slash and ".tmp" at the end.
    EXPECT_EQ(temporary.substr(folder.Path().size(), 4), "/xma");
    EXPECT_EQ(temporary.substr(temporary.size() - 4), ".tmp");
}

TEST(ResourceUtilities, CopiesToNewNamesAndOverExistingOnes)
{
    ScopedTempFolder folder;
    ASSERT_TRUE(WriteTextFile(folder.File("source.png"), "picture"));
    ASSERT_TRUE(WriteTextFile(folder.File("Taken.png"), "old"));

    // A new name gets the bytes; an existing one, also in another letter case,
    // is kept and the copy fails.
    EXPECT_EQ(CopyResourceFile(folder.File("source.png"), folder.File("new.png"), true), S_OK);
    EXPECT_EQ(ReadTextFile(folder.File("new.png")), "picture");
    EXPECT_EQ(CopyResourceFile(folder.File("source.png"), folder.File("taken.PNG"), true), E_FAIL);
    // Failing is not enough: on a case-sensitive file system a second file could have been created
    // next to Taken.png under the other spelling.
    EXPECT_FALSE(FileExists(folder.File("taken.PNG")));
    EXPECT_EQ(ReadTextFile(folder.File("Taken.png")), "old");

    // A free name given by the unique-name search is created exclusively: a
    // file or a link standing under it makes the copy fail and is untouched.
    EXPECT_EQ(CopyResourceFileToFreeName(folder.File("source.png"), folder.File("free.png")), S_OK);
    EXPECT_EQ(ReadTextFile(folder.File("free.png")), "picture");
    EXPECT_EQ(CopyResourceFileToFreeName(folder.File("source.png"), folder.File("Taken.png")), E_FAIL);
    EXPECT_EQ(ReadTextFile(folder.File("Taken.png")), "old");
    // The link points to a file that does not exist. Writing through it would create outside.png,
    // which the check after the copy would notice.
    ASSERT_EQ(::symlink(folder.File("outside.png").c_str(), folder.File("link.png").c_str()), 0);
    EXPECT_EQ(CopyResourceFileToFreeName(folder.File("source.png"), folder.File("link.png")), E_FAIL);
    EXPECT_FALSE(FileExists(folder.File("outside.png")));

    // Replacing: the target takes the new bytes whole.
    EXPECT_EQ(CopyResourceFile(folder.File("source.png"), folder.File("Taken.png"), false), S_OK);
    EXPECT_EQ(ReadTextFile(folder.File("Taken.png")), "picture");

    // A source that is no plain file copies nothing and leaves no file behind.
    EXPECT_EQ(CopyResourceFile(folder.Path(), folder.File("dir.png"), true), E_FAIL);
    // In replacing mode the source has to be found unusable before the target is given up,
    // otherwise Taken.png would lose the bytes it got just above.
    EXPECT_EQ(CopyResourceFile(folder.Path(), folder.File("Taken.png"), false), E_FAIL);
    EXPECT_FALSE(FileExists(folder.File("dir.png")));
    EXPECT_EQ(ReadTextFile(folder.File("Taken.png")), "picture");
}
