// The hand-over message between two copies of the program, and the checks
// of the project path it carries.
#include "platform/instance/CHandOverMessage.h"
#include "platform/instance/ProjectPathCheck.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

// A message built by hand: magic, kind, little-endian length, body.
std::string Raw(std::uint8_t kind, std::uint32_t length, const std::string& body)
{
    // Nothing is checked here and the length need not match the body, so tests can build messages
    // that Encode would refuse. The header takes 4 + 1 + 4 = 9 bytes, and the body must bring its
    // own closing zero.
    std::string s = "RVH1";
    s.push_back(static_cast<char>(kind));
    // Lowest byte first: a length of 5 becomes 05 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) s.push_back(static_cast<char>((length >> shift) & 0xFF));
    return s + body;
}

// Callers that want only the result leave out the target; Parse then fills a local message, so it
// gets a valid pointer either way.
HandOverParse ParseText(const std::string& bytes, CHandOverMessage* out = nullptr)
{
    CHandOverMessage ignored;
    return CHandOverMessage::Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                   out ? out : &ignored);
}

TEST(HandOverMessage, RoundTripsRaiseAndOpen)
{
    for (const CHandOverMessage& m : {CHandOverMessage{HandOverKind::Raise, ""},
                                      CHandOverMessage{HandOverKind::Open, "/home/u/Proj\xC3\xA9kt.zu5"}}) {
        const std::string bytes = m.Encode();
        // The path counts in bytes, so the accented letter adds two, and the closing zero comes on
        // top. A Raise with its empty path is therefore the header plus one byte.
        ASSERT_EQ(bytes.size(), kHandOverHeaderSize + m.path.size() + 1);
        // The total is worked out from the header's length field, so it must agree with what
        // Encode produced, closing zero included.
        EXPECT_EQ(CHandOverMessage::ExpectedSize(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  bytes.size());
        CHandOverMessage back;
        ASSERT_EQ(ParseText(bytes, &back), HandOverParse::Ok);
        EXPECT_EQ(back.kind, m.kind);
        EXPECT_EQ(back.path, m.path);
    }
}

TEST(HandOverMessage, RefusesBadMessages)
{
    const std::string longest(kHandOverMaxPath, 'a');
    struct Row {
        const char* what;
        std::string bytes;
        HandOverParse expected;
    };
    // Strings that hold a zero are given an explicit size, as the literal would otherwise end at
    // the first zero. The rows also fix the order of checks: a length over the limit gives TooLong
    // although no body follows, so a reader never waits for it. With length 5, four body bytes are
    // Incomplete, but "abc" for length 3 lacks just the closing zero and is Unterminated.
    const std::vector<Row> rows = {
        {"empty", "", HandOverParse::Incomplete},
        {"short header", std::string("RVH1\x02\x03", 6), HandOverParse::Incomplete},
        {"short body", Raw(2, 5, "/a.z"), HandOverParse::Incomplete},
        {"wrong magic", "XVH1" + Raw(2, 1, std::string("a\0", 2)).substr(4), HandOverParse::BadHeader},
        {"unknown kind", Raw(7, 1, std::string("a\0", 2)), HandOverParse::BadHeader},
        {"oversized length", Raw(2, kHandOverMaxPath + 1, ""), HandOverParse::TooLong},
        {"huge length", Raw(2, 0xFFFFFFFFu, "x"), HandOverParse::TooLong},
        {"trailing bytes", Raw(2, 2, std::string("ab\0zz", 5)), HandOverParse::BadLength},
        {"raise with a path", Raw(1, 1, std::string("a\0", 2)), HandOverParse::BadLength},
        {"open without a path", Raw(2, 0, std::string("\0", 1)), HandOverParse::BadLength},
        {"unterminated", Raw(2, 3, "abc"), HandOverParse::Unterminated},
        {"last byte not zero", Raw(2, 3, "abcd"), HandOverParse::Unterminated},
        {"zero inside", Raw(2, 3, std::string("a\0c\0", 4)), HandOverParse::EmbeddedZero},
        {"not UTF-8 (Latin-1 byte)", Raw(2, 3, std::string("a\xE9z\0", 4)), HandOverParse::NotUtf8},
        {"overlong UTF-8", Raw(2, 2, std::string("\xC0\xAF\0", 3)), HandOverParse::NotUtf8},
        {"UTF-8 surrogate", Raw(2, 3, std::string("\xED\xA0\x80\0", 4)), HandOverParse::NotUtf8},
        {"truncated UTF-8 sequence", Raw(2, 2, std::string("a\xE2\0", 3)), HandOverParse::NotUtf8},
        {"longest path", Raw(2, kHandOverMaxPath, longest + std::string(1, '\0')), HandOverParse::Ok},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ParseText(row.bytes), row.expected);
    }
}

TEST(HandOverMessage, EncodeRefusesPathsThatCannotBeSent)
{
    // An empty string is how Encode reports a refusal. The extra parentheses keep the commas
    // inside the braces from being read as separators of macro arguments.
    EXPECT_TRUE((CHandOverMessage{HandOverKind::Open, std::string(kHandOverMaxPath + 1, 'a')}.Encode().empty()));
    // Parse refuses a zero inside the path as EmbeddedZero, so Encode must not produce one.
    EXPECT_TRUE((CHandOverMessage{HandOverKind::Open, std::string("a\0b", 3)}.Encode().empty()));
}

TEST(ProjectPathCheck, AcceptsOnlyExistingRegularProjectFiles)
{
    ScopedTempFolder folder;
    ASSERT_TRUE(WriteTextFile(folder.File("job.ZU5"), "x"));
    ASSERT_TRUE(WriteTextFile(folder.File("notes.txt"), "x"));
    // The folder and the pipe carry the right extension, which leaves their file type as the only
    // ground for refusal.
    ASSERT_EQ(mkdir(folder.File("dir.zu5").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(folder.File("pipe.zu5").c_str(), 0600), 0);
    ASSERT_EQ(symlink(folder.File("job.ZU5").c_str(), folder.File("link.zu5").c_str()), 0);
    // The link's own name would pass; the check must judge the file it leads to.
    ASSERT_EQ(symlink(folder.File("notes.txt").c_str(), folder.File("disguised.zu5").c_str()), 0);
    // Expected paths are built on the resolved folder, because the temporary folder may itself be
    // reached through a link. With a null buffer realpath allocates the result, which is freed
    // once copied.
    char* real = realpath(folder.Path().c_str(), nullptr);
    const std::string base(real);
    free(real);

    struct Row {
        std::string path;
        ProjectPathCheck expected;
        std::string canonical;
    };
    // The canonical path is filled in for WrongExtension as well as for Ok, and stays empty for
    // the other results.
    const std::vector<Row> rows = {
        {folder.File("job.ZU5"), ProjectPathCheck::Ok, base + "/job.ZU5"},
        {folder.Path() + "/./sub/../job.ZU5", ProjectPathCheck::Missing, ""},  // the folder "sub" does not exist
        {folder.Path() + "/../" + base.substr(base.find_last_of('/') + 1) + "/job.ZU5", ProjectPathCheck::Ok,
         base + "/job.ZU5"},
        {folder.File("link.zu5"), ProjectPathCheck::Ok, base + "/job.ZU5"},
        {folder.File("disguised.zu5"), ProjectPathCheck::WrongExtension, base + "/notes.txt"},
        {folder.File("notes.txt"), ProjectPathCheck::WrongExtension, base + "/notes.txt"},
        {folder.File("missing.zu5"), ProjectPathCheck::Missing, ""},
        {folder.File("dir.zu5"), ProjectPathCheck::NotRegularFile, ""},
        {folder.File("pipe.zu5"), ProjectPathCheck::NotRegularFile, ""},
        {"", ProjectPathCheck::Empty, ""},
        {std::string(kHandOverMaxPath + 1, 'a'), ProjectPathCheck::TooLong, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        std::string canonical;
        EXPECT_EQ(CheckProjectPath(row.path, &canonical), row.expected);
        EXPECT_EQ(canonical, row.canonical);
    }
}

TEST(ProjectPathCheck, ExtensionIgnoresCase)
{
    for (const char* yes : {"a.zu5", "a.ZU5", "/x/b.Zu5"}) EXPECT_TRUE(HasProjectExtension(yes)) << yes;
    // A bare ".zu5" is refused because no name stands before the dot, and "a.zu5.bak" because only
    // the end of the name counts.
    for (const char* no : {".zu5x", "a.zu", "zu5", ".zu5", "a.zu5.bak"}) EXPECT_FALSE(HasProjectExtension(no)) << no;
}

}  // namespace

// The entry point has C linkage and is called directly here, as an ordinary function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The fuzz entry over every cut and every one-byte change of valid
// messages (it aborts on a broken rule, which fails the whole run), and the
// parse of each: a cut waits for more (or lacks its closing zero), a changed
// magic is a bad header, and whatever still reads encodes back to the same
// bytes.
TEST(HandOverMessage, FuzzEntrySurvivesMutations)
{
    auto entry = [](const std::string& bytes) {
        return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    int read = 0, refused = 0;
    for (const CHandOverMessage& m : {CHandOverMessage{HandOverKind::Raise, ""},
                                      CHandOverMessage{HandOverKind::Open, "/tmp/\xC3\xA9t\xC3\xA9.zu5"}}) {
        const std::string seed = m.Encode();
        ASSERT_FALSE(seed.empty());
        // Stops one short of the full size, so every cut really loses something. The Raise message
        // has 10 bytes: cuts of 0 to 8 are Incomplete, and the cut of 9 lacks only the closing
        // zero.
        for (std::size_t cut = 0; cut < seed.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(entry(seed.substr(0, cut)), 0);
            // Without its closing zero alone the path is taken as unterminated.
            EXPECT_EQ(ParseText(seed.substr(0, cut)),
                      cut + 1 == seed.size() ? HandOverParse::Unterminated : HandOverParse::Incomplete);
        }
        EXPECT_EQ(ParseText(seed), HandOverParse::Ok);
        for (std::size_t i = 0; i < seed.size(); ++i) {
            // Besides plain ASCII values, the set has a UTF-8 continuation byte (0x80), a lead
            // byte (0xC3) and a byte that UTF-8 never uses (0xFF).
            for (int value : {0x00, 0x01, 0x7F, 0x80, 0xC3, 0xFF}) {
                std::string mutated = seed;
                mutated[i] = static_cast<char>(value);
                // Writing 0x00 over the closing zero, for example, changes nothing; counting it
                // would let the unchanged message raise the read count.
                if (mutated == seed) continue;
                SCOPED_TRACE(testing::Message() << "byte " << i << " = " << value);
                EXPECT_EQ(entry(mutated), 0);
                CHandOverMessage message;
                const HandOverParse result = ParseText(mutated, &message);
                // The first four bytes are the magic, and none of the values equals one of its
                // letters.
                if (i < 4) {
                    EXPECT_EQ(result, HandOverParse::BadHeader);
                }
                if (result == HandOverParse::Ok) {
                    ++read;
                    // Changing 0xA9 to 0x80 after 0xC3 turns one accented letter into another, so
                    // the path is still valid UTF-8 and must come back byte for byte.
                    EXPECT_EQ(message.Encode(), mutated);
                } else {
                    ++refused;
                }
            }
        }
    }
    // Changes inside the path that keep it a path are read; the rest refused.
    EXPECT_GT(read, 0);
    // Both counts must be above zero, or the loop could pass with one of its two branches never
    // reached.
    EXPECT_GT(refused, 0);
}

}  // namespace
