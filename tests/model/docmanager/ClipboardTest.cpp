#include "model/clipboard/Clipboard.h"

#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/MemoryClipboard.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace RavlinTestSupport;

namespace {

std::string Z(const char* bytes, std::size_t n) { return std::string(bytes, n); }

}  // namespace

// ---- Named formats -------------------------------------------------------

TEST(ClipboardFormatTable, NamesAreNumberedOnceIgnoringCase)
{
    const std::uint32_t first = RegisterClipboardFormatA("RavlinTest.Alpha");
    ASSERT_GE(first, kFirstNamedClipboardFormat);
    ASSERT_LE(first, kLastNamedClipboardFormat);
    EXPECT_EQ(RegisterClipboardFormatA("ravlintest.ALPHA"), first);
    const std::uint32_t second = RegisterClipboardFormatA("RavlinTest.Beta");
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);

    std::string name;
    EXPECT_EQ(GetClipboardFormatNameA(first, &name), S_OK);
    EXPECT_EQ(name, "RavlinTest.Alpha");  // the name as first registered
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, &name), S_FALSE);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(GetClipboardFormatNameA(kLastNamedClipboardFormat, &name), S_FALSE);
    EXPECT_EQ(GetClipboardFormatNameA(first, nullptr), E_INVALIDARG);

    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
    EXPECT_EQ(RegisterClipboardFormatA(std::string(256, 'n')), 0u);
    EXPECT_NE(RegisterClipboardFormatA(std::string(255, 'n')), 0u);
}

// ---- Open, empty, set, get, close ------------------------------------------

TEST(Clipboard, NothingWorksWithoutARegisteredClipboard)
{
    ASSERT_EQ(GetClipboard(), nullptr);
    const std::uint32_t format = RegisterClipboardFormatA("RavlinTest.Alpha");
    std::string text = "left over";
    EXPECT_EQ(OpenClipboard(), E_FAIL);
    EXPECT_EQ(EmptyClipboard(), E_FAIL);
    EXPECT_EQ(SetClipboardText(format, "x"), E_FAIL);
    EXPECT_EQ(GetClipboardText(format, &text), E_FAIL);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(IsClipboardFormatAvailable(format));
    EXPECT_EQ(CloseClipboard(), E_FAIL);
}

TEST(Clipboard, FormatsAccumulateUntilEmptied)
{
    MemoryClipboard clipboard;
    const std::uint32_t a = RegisterClipboardFormatA("RavlinTest.Alpha");
    const std::uint32_t b = RegisterClipboardFormatA("RavlinTest.Beta");

    // Reading and writing need the clipboard open.
    EXPECT_EQ(SetClipboardText(a, "no"), E_FAIL);
    ASSERT_EQ(OpenClipboard(), S_OK);
    EXPECT_EQ(OpenClipboard(), E_FAIL);  // one opener at a time
    ASSERT_EQ(EmptyClipboard(), S_OK);
    ASSERT_EQ(SetClipboardText(a, "first"), S_OK);
    ASSERT_EQ(CloseClipboard(), S_OK);
    EXPECT_EQ(CloseClipboard(), S_FALSE);

    // A second opening adds a format; the first stays.
    ASSERT_EQ(OpenClipboard(), S_OK);
    ASSERT_EQ(SetClipboardText(b, "second"), S_OK);
    ASSERT_EQ(SetClipboardText(a, "first again"), S_OK);  // replaces that format only
    std::string text;
    EXPECT_EQ(GetClipboardText(a, &text), S_OK);
    EXPECT_EQ(text, "first again");
    EXPECT_EQ(GetClipboardText(b, &text), S_OK);
    EXPECT_EQ(text, "second");
    EXPECT_EQ(clipboard.blocks[a], Z("first again\0", 12));  // length + 1 bytes
    ASSERT_EQ(CloseClipboard(), S_OK);
    EXPECT_TRUE(IsClipboardFormatAvailable(a));  // asked without opening
    EXPECT_TRUE(IsClipboardFormatAvailable(b));

    ASSERT_EQ(OpenClipboard(), S_OK);
    ASSERT_EQ(EmptyClipboard(), S_OK);
    EXPECT_EQ(GetClipboardText(a, &text), S_FALSE);
    ASSERT_EQ(CloseClipboard(), S_OK);
    EXPECT_FALSE(IsClipboardFormatAvailable(a));
    EXPECT_FALSE(IsClipboardFormatAvailable(0));
}

TEST(Clipboard, RefusalsAreFailures)
{
    MemoryClipboard clipboard;
    const std::uint32_t a = RegisterClipboardFormatA("RavlinTest.Alpha");
    clipboard.refuseOpen = true;
    EXPECT_EQ(OpenClipboard(), E_FAIL);
    clipboard.refuseOpen = false;
    ASSERT_EQ(OpenClipboard(), S_OK);
    clipboard.refuseData = true;
    EXPECT_EQ(SetClipboardText(a, "x"), E_FAIL);
    EXPECT_EQ(SetClipboardText(0, "x"), E_INVALIDARG);
    // A text with a zero byte could not be read back whole.
    EXPECT_EQ(SetClipboardText(a, Z("a\0b", 3)), E_INVALIDARG);
    EXPECT_EQ(CloseClipboard(), S_OK);
}

// ---- Blocks from other programs --------------------------------------------

TEST(ClipboardBlocks, TextBlocksAreReadWithinTheirSize)
{
    struct Row {
        const char* what;
        std::string block;
        HRESULT result;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"terminated", Z("abc\0", 4), S_OK, "abc"},
        {"text stops at the first zero", Z("ab\0cd\0", 6), S_OK, "ab"},
        {"empty text", Z("\0", 1), S_OK, ""},
        {"unterminated", "abc", S_FALSE, ""},
        {"empty block", "", S_FALSE, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text = "stale";
        EXPECT_EQ(ParseClipboardTextBlock(row.block, &text), row.result);
        EXPECT_EQ(text, row.text);
    }
}

TEST(ClipboardBlocks, StringListsSkipWhatCannotBeRead)
{
    struct Row {
        const char* what;
        std::string block;
        HRESULT result;
        std::string head;
        std::vector<std::string> entries;
    };
    const std::string longEntry(kMaxClipboardEntryLength + 1, 'x');
    const std::string maxEntry(kMaxClipboardEntryLength, 'y');
    const std::vector<Row> rows = {
        {"well formed", Z("id\0a\0bc\0\0", 10), S_OK, "id", {"a", "bc"}},
        {"empty head", Z("\0a\0\0", 4), S_OK, "", {"a"}},
        {"no entries", Z("id\0\0", 4), S_OK, "id", {}},
        {"no closing zero", Z("id\0a\0", 5), S_OK, "id", {"a"}},
        {"unterminated last entry", Z("id\0a\0tail", 9), S_OK, "id", {"a"}},
        {"the empty entry ends the list", Z("id\0a\0\0b\0\0", 10), S_OK, "id", {"a"}},
        {"unterminated head", "id", S_FALSE, "", {}},
        {"empty block", "", S_FALSE, "", {}},
        {"too long entry skipped", "id" + Z("\0", 1) + longEntry + Z("\0b\0\0", 4), S_OK, "id", {"b"}},
        {"longest entry kept", "id" + Z("\0", 1) + maxEntry + Z("\0\0", 2), S_OK, "id", {maxEntry}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string head = "stale";
        std::vector<std::string> entries = {"stale"};
        EXPECT_EQ(ParseClipboardStringList(row.block, &head, &entries), row.result);
        EXPECT_EQ(head, row.head);
        EXPECT_EQ(entries, row.entries);
    }
}

TEST(ClipboardBlocks, StringListEntriesAreCapped)
{
    std::string block = Z("id\0", 3);
    for (std::size_t i = 0; i < kMaxClipboardListEntries + 10; ++i) block += Z("e\0", 2);
    block.push_back('\0');
    std::string head;
    std::vector<std::string> entries;
    EXPECT_EQ(ParseClipboardStringList(block, &head, &entries), S_OK);
    EXPECT_EQ(entries.size(), kMaxClipboardListEntries);
}

TEST(ClipboardBlocks, OversizedBlocksAreNotReadOrWritten)
{
    MemoryClipboard clipboard;
    const std::uint32_t a = RegisterClipboardFormatA("RavlinTest.Alpha");
    clipboard.Plant(a, std::string(kMaxClipboardBlockSize + 1, 'a'));
    ASSERT_EQ(OpenClipboard(), S_OK);
    std::string text = "stale";
    EXPECT_EQ(GetClipboardText(a, &text), S_FALSE);
    EXPECT_TRUE(text.empty());
    std::string head;
    std::vector<std::string> entries;
    EXPECT_EQ(GetClipboardStringList(a, &head, &entries), S_FALSE);
    // The text and its zero byte would pass the limit by one.
    EXPECT_EQ(SetClipboardText(a, std::string(kMaxClipboardBlockSize, 'b')), E_OUTOFMEMORY);
    EXPECT_EQ(clipboard.blocks[a].front(), 'a');  // the planted block stays
    EXPECT_EQ(CloseClipboard(), S_OK);
}

TEST(ClipboardBlocks, StringListsRoundTrip)
{
    MemoryClipboard clipboard;
    const std::uint32_t a = RegisterClipboardFormatA("RavlinTest.Alpha");
    const std::vector<std::string> entries = {"<0001><0000><0000>red.png", "\x04" "Dyn"};
    std::string block;
    ASSERT_EQ(MakeClipboardStringList("Panel 1", entries, &block), S_OK);
    EXPECT_EQ(block, Z("Panel 1\0<0001><0000><0000>red.png\0\x04" "Dyn\0\0", 40));
    EXPECT_EQ(MakeClipboardStringList("Panel 1", {"a", ""}, &block), E_INVALIDARG);
    EXPECT_EQ(MakeClipboardStringList(Z("P\0", 2), {"a"}, &block), E_INVALIDARG);

    ASSERT_EQ(OpenClipboard(), S_OK);
    ASSERT_EQ(SetClipboardStringList(a, "Panel 1", entries), S_OK);
    std::string head;
    std::vector<std::string> back;
    EXPECT_EQ(GetClipboardStringList(a, &head, &back), S_OK);
    EXPECT_EQ(head, "Panel 1");
    EXPECT_EQ(back, entries);
    EXPECT_EQ(CloseClipboard(), S_OK);
}

// ---- Clipboard files -------------------------------------------------------

TEST(ClipboardFiles, NamesFromBlocksStayInTheClipboardFolder)
{
    ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager dm(store);
    const std::string clip = dm.GetClipboardFolder();
    const std::string internal = dm.GetInternalClipboardFolder();
    ASSERT_FALSE(clip.empty());
    ASSERT_FALSE(internal.empty());
    ScopedTempFolder elsewhere;
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (clip + "/escape.xmi").c_str()), 0);

    struct Row {
        const char* what;
        std::string entry;
        VARIANT_BOOL internal;
        HRESULT result;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"plain name", "Dyn.xmi", VARIANT_FALSE, S_OK, clip + "/Dyn.xmi"},
        {"internal folder", "Dyn.xmi", VARIANT_TRUE, S_OK, internal + "/Dyn.xmi"},
        {"folder part dropped", "C:\\Temp\\RVL5Clipboard\\red.png", VARIANT_FALSE, S_OK, clip + "/red.png"},
        {"absolute path dropped", "/etc/passwd", VARIANT_FALSE, S_OK, clip + "/passwd"},
        {"parent", "..", VARIANT_FALSE, E_ACCESSDENIED, ""},
        {"parent after a folder", "a\\..", VARIANT_FALSE, E_ACCESSDENIED, ""},
        {"trailing separator", "a/", VARIANT_FALSE, E_ACCESSDENIED, ""},
        {"empty", "", VARIANT_FALSE, E_ACCESSDENIED, ""},
        {"control character", "a\tb.xmi", VARIANT_FALSE, E_ACCESSDENIED, ""},
        {"link leading out", "escape.xmi", VARIANT_FALSE, E_ACCESSDENIED, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string path = "stale";
        EXPECT_EQ(dm.MakeClipboardFilePath(row.entry, row.internal, &path), row.result);
        EXPECT_EQ(path, row.path);
    }
    EXPECT_EQ(dm.MakeClipboardFilePath("a", VARIANT_FALSE, nullptr), E_INVALIDARG);
    ::unlink((clip + "/escape.xmi").c_str());
}
