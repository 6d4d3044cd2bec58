/*
 * Exercises CSettingsStore, a store of typed values under backslash-separated keys in two hives,
 * through files in temporary folders. Several tests change one store and then open a second one on
 * the same path, so the checks see what reached the file and not what memory holds. Outside a
 * batch a setter saves before it returns, so its result also reports a failed save; an open batch
 * holds the write back. The failure tests compare the file's bytes and the folder's listing with
 * the state before the fault. Environment, signal handling, file-size limit and the process-wide
 * store outlive a single test, so tests that change them put them back.
 */
#include "platform/settings/CSettingsStore.h"

#include "platform/file/CFileFaults.h"

#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace RavlinTestSupport;

namespace {

const std::string kSettingsKey = "Software\\ORV Corp.\\Ravlin5\\Settings";
const std::string kPasteKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Paste Controls";
const std::string kSupportKey = "Software\\ORV Corp.\\Q8SupportFiles";

// Lists a folder so that a test can compare it with the exact set of names it expects; a left-over
// temporary file shows up as an extra entry. The names are sorted because readdir promises no
// order. A folder that cannot be opened gives an empty list, the same as an empty folder, so a
// comparison with {"settings"} fails in both cases.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for the scope and restores the old state.
class ScopedEnv {
public:
    // A null value removes the variable for the scope instead of setting it.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old text is copied before setenv runs, because the pointer from getenv need not stay
        // valid after the environment changes.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty m_old means the variable was not set at all, which differs from being set to an
        // empty text, so it is removed again.
        if (m_old) ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace

TEST(SettingsStore, TypedValuesSurviveAReopen)
{
    ScopedTempFolder tmp;
    // The file lies two folders down, so the mode of its folder can be checked below as well as
    // that of the file itself.
    const std::string file = tmp.File("cfg/ravlin5/settings");
    struct Row {
        SettingsHive hive;
        std::string key;
        std::string name;
        CSettingValue value;
    };
    CSettingValue unterminated;
    unterminated.type = REG_SZ;
    unterminated.data = {'a', 'b'};  // text without its zero byte stays exactly as given
    CSettingValue multi;
    multi.type = REG_MULTI_SZ;
    // Two texts, "a" and "b", each with its own zero byte, then one more zero that closes the
    // list: five bytes that must come back without being cut at the first zero.
    multi.data = {'a', 0, 'b', 0, 0};
    const std::vector<Row> rows = {
        {SettingsHive::CurrentUser, kPasteKey, "Settings", CSettingValue::Dword(0xFFFFFFFFu)},
        {SettingsHive::CurrentUser, kSettingsKey, "Zero", CSettingValue::Dword(0)},
        {SettingsHive::CurrentUser, kSettingsKey, "Big", CSettingValue::Qword(0x0123456789ABCDEFull)},
        {SettingsHive::LocalMachine, kSupportKey, "Path", CSettingValue::Text("C:\\Q8 \"Support\"\\")},
        {SettingsHive::LocalMachine, kSupportKey, "AppsServer", CSettingValue::Text("%HOST%", REG_EXPAND_SZ)},
        {SettingsHive::CurrentUser, kSettingsKey, "Caf\xe9 \x80", CSettingValue::Text("\xe9t\xe9\t\n")},
        {SettingsHive::CurrentUser, kSettingsKey, "", CSettingValue::Text("")},
        {SettingsHive::CurrentUser, kSettingsKey, "Placement", CSettingValue::Binary({0, 1, 0xFF, 0x22, 0x5C})},
        {SettingsHive::CurrentUser, kSettingsKey, "Empty binary", CSettingValue::Binary({})},
        {SettingsHive::CurrentUser, kSettingsKey, "Unterminated", unterminated},
        {SettingsHive::CurrentUser, kSettingsKey, "Multi", multi},
    };
    {
        // The inner block destroys this store before the next one opens, so the reads below depend
        // on the file alone.
        CSettingsStore store(file);
        EXPECT_EQ(store.LoadResult(), S_OK);  // no file yet: empty, no error
        for (const Row& row : rows) ASSERT_EQ(store.SetValue(row.hive, row.key, row.name, row.value), S_OK);
    }
    CSettingsStore again(file);
    ASSERT_EQ(again.LoadResult(), S_OK) << again.LoadError();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so a value left from the row before cannot satisfy the
        // comparison.
        CSettingValue read;
        ASSERT_EQ(again.QueryValue(row.hive, row.key, row.name, &read), S_OK);
        EXPECT_EQ(read, row.value);
    }
    // The hives are apart: the machine-wide value is not a user value.
    CSettingValue none;
    EXPECT_EQ(again.QueryValue(SettingsHive::CurrentUser, kSupportKey, "Path", &none), E_FILE_NOT_FOUND);

    // The file is private to the user and its folders were made private.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also carries. The folder below needs 0700 and
    // not 0600, since entering a folder takes the execute bit.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(tmp.File("cfg/ravlin5").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // No temporary file stays behind.
    EXPECT_EQ(FolderEntries(tmp.File("cfg/ravlin5")), std::vector<std::string>{"settings"});
}

TEST(SettingsStore, TypedReadsCheckTheType)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, kSettingsKey, "Text", "abc"), S_OK);
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kSettingsKey, "Number", 7), S_OK);
    // Both variables start with marker values: a read refused for its type must leave the caller's
    // variable as it was.
    std::uint32_t n = 99;
    std::string text = "keep";
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, kSettingsKey, "Text", &n), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(n, 99u);
    EXPECT_EQ(store.GetText(SettingsHive::CurrentUser, kSettingsKey, "Number", &text), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, kSettingsKey, "Missing", &n), E_FILE_NOT_FOUND);
    // The lower-case name finds "Number", and n goes from 99 to 7, so a successful read does write
    // to the variable that the refused ones left alone.
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, kSettingsKey, "number", &n), S_OK);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(store.GetText(SettingsHive::CurrentUser, kSettingsKey, "TEXT", &text), S_OK);
    EXPECT_EQ(text, "abc");
}

TEST(SettingsStore, KeysAreCaseInsensitiveAndDeleteTheirSubtree)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    const auto hkcu = SettingsHive::CurrentUser;
    // One call makes the whole chain of parents, and it fixes the spelling "Settings" that the
    // listings below expect.
    ASSERT_EQ(store.CreateKey(hkcu, "Software\\ORV Corp.\\Ravlin5\\Settings\\User Preferences"), S_OK);
    // Only "Paste Controls" is new here. The other parts match existing keys in spite of their
    // letter case, so no second "settings" may appear beside the first.
    ASSERT_EQ(store.SetDword(hkcu, "software\\orv corp.\\RAVLIN5\\settings\\Paste Controls", "Settings", 1), S_OK);
    // This sibling begins with the same text as "Settings". A deletion that compared paths as
    // plain text, without regard to where a part ends, would take it along.
    ASSERT_EQ(store.SetDword(hkcu, "Software\\ORV Corp.\\Ravlin5\\Settings Extra", "X", 1), S_OK);
    ASSERT_EQ(store.SetDword(hkcu, "Software\\ORV Corp.\\Ravlin5\\Settings\\A\\B\\C", "Deep", 1), S_OK);

    EXPECT_TRUE(store.KeyExists(hkcu, "SOFTWARE\\orv corp."));  // made on the way
    EXPECT_TRUE(store.KeyExists(hkcu, "\\Software\\\\ORV Corp.\\"));  // empty parts ignored
    // An empty path stands for the root of the hive, which exists without being created.
    EXPECT_TRUE(store.KeyExists(hkcu, ""));
    std::vector<std::string> subs;
    // Only direct children are listed, so A appears but neither B nor C. The names come in sorted
    // order: "User Preferences" was made first and "A" last, yet the list runs the other way.
    ASSERT_EQ(store.EnumSubKeys(hkcu, kSettingsKey, &subs), S_OK);
    // The first spelling of a key is kept.
    EXPECT_EQ(subs, (std::vector<std::string>{"A", "Paste Controls", "User Preferences"}));
    // The same vector is passed again without being cleared; the exact comparison shows that the
    // call replaces its old content.
    ASSERT_EQ(store.EnumSubKeys(hkcu, "Software\\ORV Corp.\\Ravlin5", &subs), S_OK);
    EXPECT_EQ(subs, (std::vector<std::string>{"Settings", "Settings Extra"}));

    EXPECT_EQ(store.DeleteKey(hkcu, "software\\orv corp.\\ravlin5\\SETTINGS"), S_OK);
    EXPECT_FALSE(store.KeyExists(hkcu, kPasteKey));
    EXPECT_FALSE(store.KeyExists(hkcu, kSettingsKey + "\\A\\B\\C"));
    EXPECT_TRUE(store.KeyExists(hkcu, "Software\\ORV Corp.\\Ravlin5\\Settings Extra"));
    // The key is already gone, so a second deletion is an error and not a silent success.
    EXPECT_EQ(store.DeleteKey(hkcu, kSettingsKey), E_FILE_NOT_FOUND);
    // The root of a hive cannot be deleted, and the refusal has its own code, apart from that for
    // a missing key.
    EXPECT_EQ(store.DeleteKey(hkcu, ""), E_ACCESSDENIED);

    // The deletion reached the file.
    CSettingsStore again(tmp.File("settings"));
    EXPECT_FALSE(again.KeyExists(hkcu, kSettingsKey));
    EXPECT_TRUE(again.KeyExists(hkcu, "Software\\ORV Corp.\\Ravlin5\\Settings Extra"));
}

TEST(SettingsStore, ValuesEnumerateInOrderAndDelete)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    const auto hkcu = SettingsHive::CurrentUser;
    // These names are deliberately not in alphabetical order: a sorted listing would start with
    // BottomRight and fail the check below. Values keep the order in which they were first set,
    // unlike subkeys.
    for (const char* name : {"TopLeft", "BottomRight", "Settings"}) ASSERT_EQ(store.SetDword(hkcu, kPasteKey, name, 1), S_OK);
    ASSERT_EQ(store.SetDword(hkcu, kPasteKey, "topleft", 2), S_OK);  // same value, new data
    std::vector<std::string> names;
    ASSERT_EQ(store.EnumValues(hkcu, kPasteKey, &names), S_OK);
    // Still three names. Setting "topleft" replaced the data in place, so the entry keeps its
    // first spelling and its first position.
    EXPECT_EQ(names, (std::vector<std::string>{"TopLeft", "BottomRight", "Settings"}));
    EXPECT_EQ(store.DeleteValue(hkcu, kPasteKey, "BOTTOMRIGHT"), S_OK);
    EXPECT_EQ(store.DeleteValue(hkcu, kPasteKey, "BottomRight"), E_FILE_NOT_FOUND);
    EXPECT_EQ(store.DeleteValue(hkcu, "No\\Such\\Key", "x"), E_FILE_NOT_FOUND);
    EXPECT_EQ(store.EnumValues(hkcu, "No\\Such\\Key", &names), E_FILE_NOT_FOUND);
}

TEST(SettingsStore, RefusesOversizedNamesAndData)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    const auto hkcu = SettingsHive::CurrentUser;
    // One part of a path may have 255 characters; the pair of calls checks both sides of that
    // limit.
    EXPECT_EQ(store.SetDword(hkcu, std::string(256, 'k'), "x", 1), E_INVALIDARG);
    EXPECT_EQ(store.SetDword(hkcu, std::string(255, 'k'), "x", 1), S_OK);
    EXPECT_EQ(store.SetDword(hkcu, kSettingsKey, std::string(16384, 'n'), 1), E_INVALIDARG);
    // The length 3 is given because a std::string built from the literal alone would end at the
    // zero byte and hold just "a", a valid name.
    EXPECT_EQ(store.SetDword(hkcu, kSettingsKey, std::string("a\0b", 3), 1), E_INVALIDARG);
    // One byte more than 1 MiB of data.
    EXPECT_EQ(store.SetValue(hkcu, kSettingsKey, "big", CSettingValue::Binary(std::vector<std::uint8_t>(1024 * 1024 + 1))),
              E_INVALIDARG);
    EXPECT_EQ(store.CreateKey(hkcu, std::string("a\0b", 3)), E_INVALIDARG);

    // Depth and whole-path length: the last path that fits, then one more.
    auto nested = [](std::size_t levels, const std::string& name) {
        std::string path;
        // The separator goes before each name but the first, so three levels of "d" give d\d\d.
        for (std::size_t i = 0; i < levels; ++i) path += (i ? "\\" : "") + name;
        return path;
    };
    EXPECT_EQ(store.CreateKey(hkcu, nested(kSettingsMaxKeyDepth, "d")), S_OK);
    EXPECT_EQ(store.CreateKey(hkcu, nested(kSettingsMaxKeyDepth + 1, "d")), E_INVALIDARG);
    EXPECT_EQ(store.SetDword(hkcu, nested(kSettingsMaxKeyDepth + 1, "d"), "x", 1), E_INVALIDARG);
    EXPECT_FALSE(store.KeyExists(hkcu, nested(kSettingsMaxKeyDepth + 1, "d")));
    auto pathOfLength = [](std::size_t length) {
        std::string path;
        // Builds a path of exactly the wanted length from names of at most 200 characters, below
        // the 255 allowed for one name, so that the total length is what gets tested. A length of
        // 450 grows as 200, then 401, then 450, since each later round also adds a separator.
        while (path.size() < length) {
            if (!path.empty()) path += '\\';
            path += std::string(std::min<std::size_t>(200, length - path.size()), 'q');
        }
        return path;
    };
    EXPECT_EQ(store.CreateKey(hkcu, pathOfLength(kSettingsMaxKeyPathLength)), S_OK);
    const std::string tooLong = pathOfLength(kSettingsMaxKeyPathLength + 1);
    // Makes sure that the path is over the limit by exactly one character, otherwise the refusal
    // below would say nothing about where the limit lies.
    ASSERT_EQ(tooLong.size(), kSettingsMaxKeyPathLength + 1);
    EXPECT_EQ(store.CreateKey(hkcu, tooLong), E_INVALIDARG);
    std::vector<std::string> subs;
    // A listing refuses such a path as invalid too, and does not report it as a key that was not
    // found.
    EXPECT_EQ(store.EnumSubKeys(hkcu, tooLong, &subs), E_INVALIDARG);
}

TEST(SettingsStore, ManyValuesInOneKeyKeepTheirOrderAndNames)
{
    // Thousands of values in one key, written and read back, then some
    // deleted: each name still finds its own value.
    ScopedTempFolder tmp;
    const auto hkcu = SettingsHive::CurrentUser;
    // An even number, so that deleting every second value leaves exactly half.
    constexpr std::uint32_t kCount = 5000;
    {
        CSettingsStore store(tmp.File("settings"));
        // Without the batch each of the 5,000 calls would rewrite the whole file.
        CSettingsBatch batch(store);
        for (std::uint32_t i = 0; i < kCount; ++i)
            ASSERT_EQ(store.SetDword(hkcu, kSettingsKey, "Value " + std::to_string(i), i), S_OK);
        // Ended by an explicit call because the one save happens here and its result has to be
        // checked.
        ASSERT_EQ(batch.End(), S_OK);
    }
    CSettingsStore store(tmp.File("settings"));
    ASSERT_EQ(store.LoadResult(), S_OK) << store.LoadError();
    // Declared after the store and so destroyed before it. The checks that follow read the state
    // in memory while this batch is open.
    CSettingsBatch batch(store);
    for (std::uint32_t i = 0; i < kCount; i += 2)
        ASSERT_EQ(store.DeleteValue(hkcu, kSettingsKey, "VALUE " + std::to_string(i)), S_OK);
    std::vector<std::string> names;
    ASSERT_EQ(store.EnumValues(hkcu, kSettingsKey, &names), S_OK);
    ASSERT_EQ(names.size(), kCount / 2);
    // The odd numbers remain, in their old order: value 1 is at index 0, value 3 at index 1 and
    // value 4999 at index 2499, which is i / 2 in whole numbers.
    for (std::uint32_t i = 1; i < kCount; i += 2) {
        std::uint32_t v = 0;
        EXPECT_EQ(names[i / 2], "Value " + std::to_string(i));
        ASSERT_EQ(store.GetDword(hkcu, kSettingsKey, "value " + std::to_string(i), &v), S_OK);
        EXPECT_EQ(v, i);
        // The even neighbour was deleted. A lookup table left out of step by the deletions would
        // find some other value's data here instead of nothing.
        EXPECT_EQ(store.GetDword(hkcu, kSettingsKey, "Value " + std::to_string(i - 1), &v), E_FILE_NOT_FOUND);
    }
    // A value set again after the deletions goes to the end.
    ASSERT_EQ(store.SetDword(hkcu, kSettingsKey, "Value 0", 7), S_OK);
    ASSERT_EQ(store.EnumValues(hkcu, kSettingsKey, &names), S_OK);
    EXPECT_EQ(names.back(), "Value 0");
}

TEST(SettingsStore, DamagedFileIsReportedStartsEmptyAndIsKeptAside)
{
    const std::string header = "RAVLIN5-SETTINGS 1\n";
    // The smallest complete file: the header line, a key line with hive and quoted path, a value
    // line that belongs to the key above it, and an end line with the number of keys and of
    // values.
    const std::string good = header + "key HKCU \"A\"\nvalue \"v\" dword 00000001\nend 1 1\n";
    // 2,000 nested levels in 4 KB; one path just over the length limit; and
    // many distinct paths of the greatest depth whose parents the file
    // leaves out (each line makes 31 parents of up to 1,500 characters).
    std::string deepPath;
    // Four backslashes in the source are two in the file, which the file's escaping reads as a
    // single separator.
    for (int i = 0; i < 2000; ++i) deepPath += "a\\\\";
    std::string longPath;  // nine names of 255 characters: 2,303 once joined
    for (int i = 0; i < 9; ++i) longPath += (i ? "\\\\" : "") + std::string(255, 'x');
    std::string impliedParents = header;
    for (int line = 0; line < 200; ++line) {
        // Each path starts with its own line number, so no two lines share a parent. Each path by
        // itself keeps to the limits; it is the sum of the parents, 200 lines with 31 each or
        // 6,200 keys, that the load has to refuse.
        impliedParents += "key HKCU \"" + std::to_string(line);
        for (std::size_t level = 1; level < kSettingsMaxKeyDepth; ++level) impliedParents += "\\\\" + std::string(47, 'i');
        impliedParents += "\"\n";
    }
    // The counts are right, so the end line cannot be the cause of the refusal. It counts the keys
    // that have a line of their own: the row "parents left out" further down ends with 2 although
    // its first path implies three more keys.
    impliedParents += "end 200 0\n";
    struct Row {
        const char* what;
        std::string content;
    };
    // Rows with a malformed key or value still carry an end line whose counts fit, so that the
    // named damage is what gets them refused. The row cut off mid line loses its last five
    // characters, which leaves "end" without its counts. The duplicates differ only in letter
    // case, because names are compared without it. The binary row gives its length because its
    // text begins with a zero byte.
    const std::vector<Row> rows = {
        {"empty file", ""},
        {"foreign file", "[HKEY_CURRENT_USER\\Software]\n"},
        {"binary junk", std::string("\x00\xff\x13\n", 4)},
        {"cut off mid line", good.substr(0, good.size() - 5)},
        {"no end line", header + "key HKCU \"A\"\nvalue \"v\" dword 00000001\n"},
        {"counts do not match", header + "key HKCU \"A\"\nvalue \"v\" dword 00000001\nend 1 2\n"},
        {"value before any key", header + "value \"v\" dword 00000001\nend 0 1\n"},
        {"short dword", header + "key HKCU \"A\"\nvalue \"v\" dword 0001\nend 1 1\n"},
        {"odd hex digits", header + "key HKCU \"A\"\nvalue \"v\" binary hex:abc\nend 1 1\n"},
        {"bad escape", header + "key HKCU \"A\\q\"\nend 1 0\n"},
        {"open quote", header + "key HKCU \"A\nend 1 0\n"},
        {"unknown hive", header + "key HKCR \"A\"\nend 1 0\n"},
        {"duplicate value", header + "key HKCU \"A\"\nvalue \"v\" dword 00000001\nvalue \"V\" dword 00000002\nend 1 2\n"},
        {"duplicate key", header + "key HKCU \"A\"\nkey HKCU \"a\"\nend 2 0\n"},
        {"text after end", good + "key HKCU \"B\"\n"},
        {"zero byte in text", header + "key HKCU \"A\"\nvalue \"v\" sz \"a\\x00b\"\nend 1 1\n"},
        {"type number too big", header + "key HKCU \"A\"\nvalue \"v\" type 99999999999 hex:00\nend 1 1\n"},
        {"key nested too deep", header + "key HKCU \"" + deepPath + "\"\nend 1 0\n"},
        {"key path too long", header + "key HKCU \"" + longPath + "\"\nend 1 0\n"},
        {"keys imply too many parents", impliedParents},
        // Blank lines only, so no end line.
        {"one blank after the header", header + " \n"},
        {"blanks and a carriage return", header + "   \r\n"},
        {"a lone carriage return", header + "\r\n"},
        {"one blank, cut off", header + " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new folder for each row, so the copy kept aside for one row cannot be mistaken for
        // that of another.
        ScopedTempFolder tmp;
        const std::string file = tmp.File("settings");
        ASSERT_TRUE(WriteTextFile(file, row.content));
        CSettingsStore store(file);
        EXPECT_EQ(store.LoadResult(), E_SETTINGS_CORRUPT);
        // The message has to name the file, so that the user can find it.
        EXPECT_NE(store.LoadError().find(file), std::string::npos) << store.LoadError();
        // Many rows hold a readable key "A" ahead of the damage. None of it may be taken over: a
        // file is loaded whole or not at all.
        EXPECT_FALSE(store.KeyExists(SettingsHive::CurrentUser, "A"));
        // The first save keeps the damaged file for the user, untouched.
        ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, "B", "w", 2), S_OK);
        EXPECT_EQ(ReadTextFile(file + ".damaged"), row.content);
        // One save is enough to leave the damaged state: the new file under the old name loads
        // without an error.
        CSettingsStore again(file);
        EXPECT_EQ(again.LoadResult(), S_OK) << again.LoadError();
        std::uint32_t w = 0;
        EXPECT_EQ(again.GetDword(SettingsHive::CurrentUser, "B", "w", &w), S_OK);
        EXPECT_EQ(w, 2u);
    }
    // The well-formed text loads, with CR-LF line ends too; blank lines
    // (blanks, blanks and a carriage return, a lone carriage return) are
    // skipped wherever they stand.
    const std::vector<Row> readable = {
        {"well-formed", good},
        {"CR-LF line ends", header.substr(0, header.size() - 1) +
                                "\r\nkey HKCU \"A\"\r\nvalue \"v\" dword 00000001\r\nend 1 1\r\n"},
        {"one blank line", header + " \nkey HKCU \"A\"\nvalue \"v\" dword 00000001\nend 1 1\n"},
        {"blanks and CR", header + "key HKCU \"A\"\n  \r\nvalue \"v\" dword 00000001\nend 1 1\n"},
        {"lone CR", header + "key HKCU \"A\"\nvalue \"v\" dword 00000001\n\r\nend 1 1\n"},
        {"blank after end", good + "    \n\r\n"},
        {"a lone tab", header + "\t\nkey HKCU \"A\"\nvalue \"v\" dword 00000001\nend 1 1\n"},
        {"tabs, blanks and CR", header + "key HKCU \"A\"\n \t \r\nvalue \"v\" dword 00000001\nend 1 1\n\t\n"},
        {"tabs between the words", header + "key\tHKCU\t\"A\"\nvalue \"v\"\tdword\t00000001\t\nend 1 1\n"},
        {"parents left out", header + "key HKCU \"Software\\\\ORV Corp.\\\\Ravlin5\\\\Settings\"\n"
                                      "key HKCU \"A\"\nvalue \"v\" dword 00000001\nend 2 1\n"},
    };
    // Each of these texts holds the dword 1 as "v" under key "A", so one check serves all rows
    // whatever their line ends, blanks and tabs.
    for (const Row& row : readable) {
        SCOPED_TRACE(row.what);
        const std::string& text = row.content;
        ScopedTempFolder tmp;
        ASSERT_TRUE(WriteTextFile(tmp.File("settings"), text));
        CSettingsStore store(tmp.File("settings"));
        EXPECT_EQ(store.LoadResult(), S_OK) << store.LoadError();
        std::uint32_t v = 0;
        EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, "A", "v", &v), S_OK);
        EXPECT_EQ(v, 1u);
    }
}

TEST(SettingsStore, FailedSaveKeepsThePreviousFile)
{
    ScopedTempFolder tmp;
    const std::string file = tmp.File("settings");
    CSettingsStore store(file);
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kPasteKey, "Settings", 0x3FF), S_OK);
    // Taken after a successful save; these are the bytes that must survive the failing one.
    const std::string before = ReadTextFile(file);

    // Let the write of the new file fail half-way: the file-size limit makes
    // write() fail with EFBIG once the temporary file reaches it.
    struct sigaction ignore {};
    struct sigaction old {};
    // By default SIGXFSZ ends the process. It has to be ignored before the limit is lowered, so
    // that write() returns an error instead.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit oldLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // The new file repeats the old content and adds 4,096 characters, so it cannot fit into 16
    // more bytes. Only the soft limit is lowered; the hard limit stays, which lets an unprivileged
    // process raise the soft one again.
    small.rlim_cur = before.size() + 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is lifted. The limit covers every
    // regular file the process writes, including a test log, and an ASSERT that returned early
    // here would leave it in force for later tests.
    HRESULT hr = store.SetText(SettingsHive::CurrentUser, kSettingsKey, "Long", std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    ::sigaction(SIGXFSZ, &old, nullptr);

    // A negative HRESULT means failure; the test does not depend on which code it is.
    EXPECT_LT(hr, 0);
    EXPECT_EQ(ReadTextFile(file), before);
    EXPECT_EQ(FolderEntries(tmp.Path()), std::vector<std::string>{"settings"});  // temporary file removed
    // The change stays in memory and a later save persists it.
    EXPECT_EQ(store.Save(), S_OK);
    CSettingsStore again(file);
    std::string text;
    EXPECT_EQ(again.GetText(SettingsHive::CurrentUser, kSettingsKey, "Long", &text), S_OK);
    EXPECT_EQ(text.size(), 4096u);
}

// Each write, flush and rename of a save failed in turn: the save reports the
// failure, the previous file stays whole and no temporary file is left.
TEST(SettingsStore, EveryFailingFileCallKeepsThePreviousFile)
{
    ScopedTempFolder tmp;
    const std::string file = tmp.File("settings");
    CSettingsStore store(file);
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kPasteKey, "Settings", 0x3FF), S_OK);
    const std::string before = ReadTextFile(file);
    // Each save gets a number not used before, so the file shows which attempt it comes from. With
    // two calls of a kind in the first round, the probe stores 1 and the failing attempts try 2
    // and 3; next is then 4, and the later save must hold 3, which is next - 1.
    std::uint32_t next = 1;
    for (const CFileFaults::Kind kind : {CFileFaults::write, CFileFaults::flush, CFileFaults::rename}) {
        // Armed with 0 no call fails, as the successful save shows; this pass only counts how many
        // calls of the kind one save makes.
        CFileFaults::Arm(kind, 0);
        ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kSettingsKey, "Count", next++), S_OK);
        const std::uint64_t calls = CFileFaults::Calls(kind);
        CFileFaults::Disarm();
        // With a count of 0 the loop below would not run and the test would pass without having
        // tested anything.
        ASSERT_GT(calls, 0u);
        // Puts 0 into the file, a number that next never has, so any failed attempt that still
        // reached the file would change its bytes. A dword is written with a fixed eight digits,
        // so the attempts write as much as the counted save did.
        ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kSettingsKey, "Count", 0), S_OK);
        const std::string saved = ReadTextFile(file);
        for (std::uint64_t n = 1; n <= calls; ++n) {
            SCOPED_TRACE(std::to_string(kind) + " call " + std::to_string(n));
            CFileFaults::Arm(kind, n);
            const HRESULT hr = store.SetDword(SettingsHive::CurrentUser, kSettingsKey, "Count", next++);
            // Read before disarming, and checked below to prove that the save got as far as call
            // n; a fault that never fired would test nothing.
            const bool fired = CFileFaults::Fired();
            // Disarmed before the checks, so that file access of their own cannot run into the
            // fault.
            CFileFaults::Disarm();
            EXPECT_TRUE(fired);
            EXPECT_LT(hr, 0);
            EXPECT_EQ(ReadTextFile(file), saved);
            EXPECT_EQ(FolderEntries(tmp.Path()), std::vector<std::string>{"settings"});
        }
        // The change stays in memory and the next save persists it.
        EXPECT_EQ(store.Save(), S_OK);
        CSettingsStore again(file);
        std::uint32_t value = 0;
        EXPECT_EQ(again.GetDword(SettingsHive::CurrentUser, kSettingsKey, "Count", &value), S_OK);
        EXPECT_EQ(value, next - 1);
    }
    // The file did change over the rounds, so the equal contents seen after each failure are not
    // those of a file that no save ever touched.
    EXPECT_NE(ReadTextFile(file), before);
}

TEST(SettingsStore, SaveIntoAFolderThatCannotBeMadeFails)
{
    ScopedTempFolder tmp;
    // A plain file stands where the folder would have to be. This fails for every user, whereas a
    // folder without write permission would not stop root.
    ASSERT_TRUE(WriteTextFile(tmp.File("plain"), "x"));
    CSettingsStore store(tmp.File("plain/settings"));
    // The change itself is valid; what the setter reports here is the failed save.
    EXPECT_LT(store.SetDword(SettingsHive::CurrentUser, "A", "v", 1), 0);
    EXPECT_EQ(ReadTextFile(tmp.File("plain")), "x");
}

TEST(SettingsStore, BatchWritesOnceAtTheEnd)
{
    ScopedTempFolder tmp;
    const std::string file = tmp.File("settings");
    CSettingsStore store(file);
    {
        CSettingsBatch batch(store);
        for (std::uint32_t i = 0; i < 20; ++i)
            ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, kSettingsKey + "\\User Preferences",
                                     "Value " + std::to_string(i), i),
                      S_OK);
        {
            CSettingsBatch inner(store);  // nested batches end with the outer one
        }
        // Checked after the inner batch has gone out of scope: its end must not write while the
        // outer one is open.
        EXPECT_FALSE(FileExists(file));
        EXPECT_EQ(batch.End(), S_OK);
    }
    CSettingsStore again(file);
    std::vector<std::string> names;
    ASSERT_EQ(again.EnumValues(SettingsHive::CurrentUser, kSettingsKey + "\\User Preferences", &names), S_OK);
    EXPECT_EQ(names.size(), 20u);
}

TEST(SettingsStore, ReloadDropsUnsavedChanges)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    // Saved at once, as no batch is open yet, so the file holds 1.
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, "A", "v", 1), S_OK);
    // Keeps the next change out of the file: memory then holds 2 while the file still holds 1, and
    // Reload has to bring back the 1.
    store.BeginBatch();
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, "A", "v", 2), S_OK);
    ASSERT_EQ(store.Reload(), S_OK);
    std::uint32_t v = 0;
    ASSERT_EQ(store.GetDword(SettingsHive::CurrentUser, "A", "v", &v), S_OK);
    EXPECT_EQ(v, 1u);
    // Reload does not end the batch, so the call that matches BeginBatch is still made, and it
    // succeeds with nothing left to save.
    EXPECT_EQ(store.EndBatch(), S_OK);
}

TEST(SettingsStore, DefaultFilePathFollowsTheEnvironment)
{
    // Cleared for the whole test, because this variable wins over the others and a value from the
    // developer's own session would decide every result.
    ScopedEnv file("RAVLIN5_SETTINGS_FILE", nullptr);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg/home");
        EXPECT_EQ(CSettingsStore::DefaultFilePath(), "/cfg/home/ravlin5/settings");
    }
    {
        // A relative path in XDG_CONFIG_HOME is passed over, as if the variable were not set, and
        // the folder comes from HOME.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/designer");
        EXPECT_EQ(CSettingsStore::DefaultFilePath(), "/home/designer/.config/ravlin5/settings");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/designer");
        EXPECT_EQ(CSettingsStore::DefaultFilePath(), "/home/designer/.config/ravlin5/settings");
        // Set while HOME is still usable, which shows that it takes precedence. The two objects
        // for this variable nest: this one goes back to unset, and the outer one then restores the
        // value from before the test.
        ScopedEnv own("RAVLIN5_SETTINGS_FILE", "/tmp/x/settings");
        EXPECT_EQ(CSettingsStore::DefaultFilePath(), "/tmp/x/settings");
    }
}

TEST(SettingsStore, ProcessStoreCanBePointedElsewhere)
{
    ScopedTempFolder tmp;
    CSettingsStore& store = CSettingsStore::Instance();
    // Held as a copy of its own, since Open below changes the path of the same store.
    const std::string previous = store.FilePath();
    ASSERT_EQ(store.Open(tmp.File("settings")), S_OK);
    // From here on only EXPECT is used: an ASSERT that returned early would skip the last line and
    // leave the process-wide store pointed into this test's temporary folder.
    EXPECT_EQ(store.SetDword(SettingsHive::CurrentUser, kPasteKey, "Settings", 5), S_OK);
    EXPECT_TRUE(FileExists(tmp.File("settings")));
    // The result is not checked, since the state of that earlier file is not part of this test.
    store.Open(previous);
}
