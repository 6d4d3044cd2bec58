/*
 * Checks the helper functions for paths, folders, file times and versions, name rules, text
 * clean-up, Windows versions, IPv4 addresses and integer lists in a SAFEARRAY. Most tests run a
 * table of rows, then single cases for null pointers and limits. Outputs are often preset to a
 * marker such as 9, so that a failed call which writes anyway is noticed. Disk tests work mainly
 * in a temporary folder. Message boxes go to a RecordingPrompt, which stands in for the user while
 * it is in scope, keeps each message and plays back prepared answers.
 */
#include "model/core/CPathParts.h"
#include "model/core/ModelUtilities.h"

#include "support/RecordingPrompt.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <sys/time.h>

using namespace RavlinTestSupport;

namespace {

// True only for an existing folder. stat follows symbolic links, so a link to a folder counts; a
// missing path gives false just as a plain file does.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The two helpers differ only on empty text, which AppendBackslash leaves empty and
// EnsureTrailingBackslash turns into a slash. Despite their names both add a forward slash, and a
// closing backslash already there is accepted and kept.
TEST(ModelUtilities, TrailingSeparators)
{
    struct Row {
        std::string in, appended, ensured;
    };
    for (const Row& row : std::vector<Row>{{"", "", "/"},
                                           {"/tmp/x", "/tmp/x/", "/tmp/x/"},
                                           {"/tmp/x/", "/tmp/x/", "/tmp/x/"},
                                           {"C:\\Q8\\", "C:\\Q8\\", "C:\\Q8\\"}}) {
        SCOPED_TRACE(row.in);
        std::string a = row.in;
        AppendBackslash(a);
        EXPECT_EQ(a, row.appended);
        std::string e = row.in;
        EnsureTrailingBackslash(e);
        EXPECT_EQ(e, row.ensured);
    }
}

TEST(ModelUtilities, PathParts)
{
    struct Row {
        const char* path;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
        const char* server;
    };
    // Either separator is read, but the directory comes back with forward slashes. A leading
    // double separator marks a server, whose name is left out of the directory. The extension
    // starts at the last dot, so archive.tar.gz splits into archive.tar and .gz, and .profile is
    // all extension with no name.
    const std::vector<Row> rows = {
        {"\\\\srv\\share\\dir\\file.txt", "", "/share/dir/", "file", ".txt", "srv"},
        {"//srv/share/dir/file.txt", "", "/share/dir/", "file", ".txt", "srv"},
        {"C:/Projects/My Panel.TP4", "C:", "/Projects/", "My Panel", ".TP4", ""},
        {"C:\\Projects\\archive.tar.gz", "C:", "/Projects/", "archive.tar", ".gz", ""},
        {"/home/u/folder/", "", "/home/u/folder/", "", "", ""},
        {"name", "", "", "name", "", ""},
        {".profile", "", "", "", ".profile", ""},
        {"//srv", "", "", "", "", "srv"},
        {"//srv/", "", "/", "", "", "srv"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        CPathParts parts(row.path);
        EXPECT_EQ(parts.GetDrive(), row.drive);
        EXPECT_EQ(parts.GetDirectory(), row.directory);
        EXPECT_EQ(parts.GetFileName(), row.name);
        EXPECT_EQ(parts.GetExtension(), row.extension);
        EXPECT_EQ(parts.GetServerName(), row.server);
        // The folder is drive plus directory without the server, so //srv/share/dir/file.txt gives
        // /share/dir/.
        EXPECT_EQ(parts.GetFolder(), std::string(row.drive) + row.directory);
    }
    CPathParts empty;
    // Split answers 0 for a null path and 1 once it has a path to split.
    EXPECT_EQ(empty.Split(nullptr), 0);
    EXPECT_EQ(empty.Split("/a/b"), 1);
    // The path is cut at 259 characters.
    std::string longPath = "/" + std::string(300, 'a');
    EXPECT_EQ(CPathParts(longPath.c_str()).GetFullPath().size(), 259u);

    std::string folder, name, ext, nameExt;
    SplitPath("/data/pages/page1.xml", &folder, &name, &ext, &nameExt);
    EXPECT_EQ(folder, "/data/pages/");
    EXPECT_EQ(name, "page1");
    EXPECT_EQ(ext, ".xml");
    EXPECT_EQ(nameExt, "page1.xml");
    // Each output may be null when the caller does not want that part.
    SplitPath("/x/y.z", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetFolderOfPath(nullptr), "");
    EXPECT_EQ(GetFolderOfPath("/a/b/"), "/a/b/");
    EXPECT_EQ(GetFolderOfPath("/a/b/c.txt"), "/a/b/");
    std::string module = GetModuleFolder();
    // The folder depends on where the test program was built, so only its presence and closing
    // separator can be checked.
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module.back(), '/');
}

TEST(ModelUtilities, CreateDirectoryPath)
{
    ScopedTempFolder tmp;
    // None of the three levels exists yet, so the missing parents have to be created along the
    // way.
    EXPECT_TRUE(CreateDirectoryPath(tmp.File("a/b/c")));
    EXPECT_TRUE(IsFolder(tmp.File("a/b/c")));
    EXPECT_TRUE(CreateDirectoryPath(tmp.File("a/b/c/")));  // exists already
    EXPECT_TRUE(CreateDirectoryPath(tmp.Path() + "\\d\\e"));  // either separator
    EXPECT_TRUE(IsFolder(tmp.File("d/e")));
    // A plain file in the way blocks a folder below it and also a folder of its own name: a path
    // that exists counts as success only if it is a folder.
    ASSERT_TRUE(WriteTextFile(tmp.File("file"), "x"));
    EXPECT_FALSE(CreateDirectoryPath(tmp.File("file/sub")));
    EXPECT_FALSE(CreateDirectoryPath(tmp.File("file")));
    EXPECT_FALSE(CreateDirectoryPath("/" + std::string(260, 'x')));
    EXPECT_FALSE(CreateDirectoryPath(""));
    // A relative path never creates its first component.
    EXPECT_FALSE(CreateDirectoryPath("rvl-no-such-first-component-7f3a/sub"));
    // The refusal must also leave nothing behind in the current directory.
    EXPECT_FALSE(IsFolder("rvl-no-such-first-component-7f3a"));
}

TEST(ModelUtilities, PromptCreateDirectory)
{
    ScopedTempFolder tmp;
    RecordingPrompt prompt;
    // A folder that exists already is accepted without a question.
    EXPECT_TRUE(PromptCreateDirectory(tmp.Path()));
    EXPECT_TRUE(prompt.messages.empty());

    prompt.answers = {IDNO};
    EXPECT_FALSE(PromptCreateDirectory(tmp.File("new")));
    EXPECT_FALSE(IsFolder(tmp.File("new")));
    // Saying no ends the matter: the question is the only message, with no failure notice after
    // it.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Directory path specified does not exist for:\n\n" + tmp.File("new") +
                                           "\n\nDo you wish to create the directory?");
    EXPECT_EQ(prompt.messages[0].style, MB_YESNO | MB_ICONQUESTION);

    prompt.answers = {IDYES};
    // The earlier no left the parent missing too, so this yes has to create both levels.
    EXPECT_TRUE(PromptCreateDirectory(tmp.File("new/deeper")));
    EXPECT_TRUE(IsFolder(tmp.File("new/deeper")));

    ASSERT_TRUE(WriteTextFile(tmp.File("file"), "x"));
    // Starts the list afresh, so that index 0 is the question and index 1 the failure notice that
    // follows when creation fails.
    prompt.messages.clear();
    prompt.answers = {IDYES};
    EXPECT_FALSE(PromptCreateDirectory(tmp.File("file/sub")));
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].text, "Failure to create the specified directory.\n\n" + tmp.File("file/sub"));
    EXPECT_EQ(prompt.messages[1].style, MB_OK);
}

TEST(ModelUtilities, FileTimes)
{
    ScopedTempFolder tmp;
    ASSERT_TRUE(WriteTextFile(tmp.File("Image.PNG"), "x"));
    // 2001-09-09 01:46:40 UTC is 1e9 seconds after 1970; in 100 ns units
    // since 1601 that is 116444736000000000 + 1e16.
    timeval times[2] = {{1000000000, 0}, {1000000000, 500000}};
    // utimes takes the access time first and the modification time second. Here they differ by
    // half a second, which is 5000000 units of 100 ns, so a result taken from the access time
    // would not match.
    ASSERT_EQ(::utimes(tmp.File("Image.PNG").c_str(), times), 0);
    const std::uint64_t expected = 116444736000000000ull + 10000000000000000ull + 5000000ull;
    std::uint64_t t = 0;
    EXPECT_TRUE(GetFileFindData(tmp.File("Image.PNG").c_str(), &t));
    EXPECT_EQ(t, expected);
    // Cleared so that the value from the call before cannot pass for a result of the pattern
    // search.
    t = 0;
    EXPECT_TRUE(GetFileFindData(tmp.File("*.png").c_str(), &t));  // pattern, letter case ignored
    EXPECT_EQ(t, expected);
    // A marker that the three failing calls below must leave alone.
    t = 7;
    EXPECT_FALSE(GetFileFindData(tmp.File("missing").c_str(), &t));
    EXPECT_FALSE(GetFileFindData(tmp.File("*.gif").c_str(), &t));
    EXPECT_FALSE(GetFileFindData(nullptr, &t));
    EXPECT_EQ(t, 7u);
}

TEST(ModelUtilities, FileVersionFromAVersionResource)
{
    // A minimal program file: the "MZ" mark, some bytes, then a version
    // block with its key and the fixed file information 5.1.300.7.
    std::string data = "MZ";
    data += std::string(30, '\0');
    // The block starts at offset 32 of the file, a multiple of 4, so padding counted from the
    // block and from the file comes out the same.
    std::string block;
    // The explicit length of 6 keeps the zero bytes, which would otherwise end the string early.
    block += std::string("\x5c\x01\x34\x00\x00\x00", 6);  // length, value length, type
    // The key is stored as UTF-16, low byte first, so each letter is followed by a zero. Header,
    // key and its closing zero make 6 + 30 + 2 = 38 bytes, padded to 40.
    for (char c : std::string("VS_VERSION_INFO")) {
        block += c;
        block += '\0';
    }
    block += std::string(2, '\0');              // the key's zero
    while (block.size() % 4) block += '\0';     // padding to the value
    // Writes a number as four bytes, lowest first, whatever the byte order of the machine running
    // the test.
    auto le32 = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // The version is packed two numbers to a word, the first in the high half: 5 and 1 in one
    // word, 300 and 7 in the next.
    block += le32(0xFEEF04BDu) + le32(0x00010000u) + le32((5u << 16) | 1u) + le32((300u << 16) | 7u);
    // Fills the fixed information up to 16 + 36 = 52 bytes, the 0x34 given as value length in the
    // header.
    block += std::string(36, '\0');
    data += block;
    ScopedTempFolder tmp;
    ASSERT_TRUE(WriteTextFile(tmp.File("prog.exe"), data));
    std::uint16_t parts[4] = {};
    EXPECT_EQ(GetFileVersionText(tmp.File("prog.exe"), parts), "5.1.300.7");
    EXPECT_EQ(parts[0], 5);
    EXPECT_EQ(parts[1], 1);
    EXPECT_EQ(parts[2], 300);
    EXPECT_EQ(parts[3], 7);

    // No version information: empty text, numbers untouched.
    ASSERT_TRUE(WriteTextFile(tmp.File("plain.exe"), "MZ" + std::string(100, 'x')));
    std::uint16_t untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(GetFileVersionText(tmp.File("plain.exe"), untouched), "");
    EXPECT_EQ(untouched[0], 9);
    // Cut off inside the fixed information.
    ASSERT_TRUE(WriteTextFile(tmp.File("cut.exe"), data.substr(0, data.size() - 40)));
    // Dropping 40 bytes leaves 12 of the 52, so the word with 5 and 1 is still there but the one
    // with 300 and 7 is gone. No partial version may come out. The null pointer shows that the
    // numbers are optional.
    EXPECT_EQ(GetFileVersionText(tmp.File("cut.exe"), nullptr), "");
    EXPECT_EQ(GetFileVersionText("", nullptr), "");
    EXPECT_EQ(GetFileVersionText(tmp.File("missing"), nullptr), "");
}

TEST(ModelUtilities, ValidateNameText)
{
    struct Row {
        std::string name;
        bool ok;
        std::string message;  // the one message shown when refused
    };
    const std::string kind = "project path and filename";
    // The device appears in capitals whatever was typed, so aux is reported as AUX.
    const auto reserved = [&](const std::string& device) {
        return device + " is a reserved device name and cannot be used for a " + kind +
               ".\n\nPlease enter a valid " + kind + ".";
    };
    const std::string invalid = "The " + kind + " has invalid characters.\n\nPlease enter a valid " + kind + ".";
    // Device names are matched without regard to letter case, after the folder and extension are
    // taken off: both com3.txt and C:\x\com3 are refused. LPT10 is reserved while COM11 and COM0
    // pass. Backslash and colon are allowed because whole paths are checked, but a forward slash
    // is an invalid character here. Bytes above 0x7F, as in the last row, pass.
    const std::vector<Row> rows = {
        {"com3.txt", false, reserved("COM3")},
        {"C:\\x\\com3", false, reserved("COM3")},
        {"LPT10", false, reserved("LPT10")},
        {"aux", false, reserved("AUX")},
        {"Nul.tp4", false, reserved("NUL")},
        {"COM11", true, ""},
        {"COM0", true, ""},
        {"C:\\Projects\\Panel.TP4", true, ""},
        {"a*b", false, invalid},
        {"a/b", false, invalid},
        {"what?", false, invalid},
        {"say \"x\"", false, invalid},
        {"a<b>c", false, invalid},
        {"a|b", false, invalid},
        {"caf\xe9", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new prompt per row starts with no messages, so the count below belongs to this name
        // alone.
        RecordingPrompt prompt;
        EXPECT_EQ(ValidateNameText(row.name, kind), row.ok);
        if (row.ok) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, row.message);
            EXPECT_EQ(prompt.messages[0].style, MB_OK);
        }
    }
    // Without a prompt the check still answers.
    EXPECT_FALSE(ValidateNameText("prn", kind));
}

TEST(ModelUtilities, StripControlCharacters)
{
    struct Row {
        std::string in;
        std::int32_t keep;
        std::string out;
        bool unchanged;
    };
    // Bytes below 0x20 are removed, while 0x7F and above stay. A keep value of 1 spares carriage
    // return and line feed but still drops the tab. The row with an inner zero gives its length of
    // 4 so that the zero becomes part of the text.
    const std::vector<Row> rows = {
        {"a\tb\rc\nd", 0, "abcd", false},
        {"a\tb\rc\nd", 1, "ab\rc\nd", false},
        {"plain \x7f\x80\xff text", 0, "plain \x7f\x80\xff text", true},
        {std::string("a\0b\x1f", 4), 1, "ab", false},
        {"", 0, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        std::string text = row.in;
        // The result is true when nothing was removed, not when something was.
        EXPECT_EQ(StripControlCharacters(text, row.keep), row.unchanged);
        EXPECT_EQ(text, row.out);
    }
}

TEST(ModelUtilities, WindowsVersionTable)
{
    struct Row {
        std::uint32_t platform, major, minor, build;
        const char* name;
        std::int32_t code;
    };
    // Windows 95 releases are told apart by build: 950 is the plain one, 951 and 1080 are both
    // SP1, 1081 is OSR2, and 949 is unknown. A version without an entry, such as 10.0, gives the
    // unknown name and code 0.
    const std::vector<Row> rows = {
        {1, 4, 0, 950, "Windows 95", 1},           {1, 4, 0, 951, "Windows 95 SP1", 2},
        {1, 4, 0, 1080, "Windows 95 SP1", 2},      {1, 4, 0, 1081, "Windows 95 OSR2", 3},
        {1, 4, 0, 0x04000000u | 950, "Windows 95", 1},  // only the low 16 bits count
        {1, 4, 0, 949, "unknown Windows version", 0},   {1, 4, 10, 1998, "Windows 98", 4},
        {1, 4, 10, 2182, "Windows 98 SP1", 5},     {1, 4, 10, 2183, "Windows 98 SE", 6},
        {1, 4, 90, 3000, "Windows ME", 7},         {2, 3, 51, 0, "Windows NT 3.51", 101},
        {2, 4, 0, 0, "Windows NT 4", 102},         {2, 5, 0, 0, "Windows 2000", 103},
        {2, 5, 1, 0, "Windows XP", 104},           {2, 6, 0, 0, "Windows Vista", 105},
        {2, 6, 1, 0, "Windows 7", 106},            {2, 6, 2, 0, "Windows 8", 107},
        {2, 6, 3, 0, "Windows 8.1", 108},          {2, 10, 0, 0, "unknown Windows version", 0},
        {3, 7, 0, 0, "Windows CE", 201},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string name;
        // Not a code of the table, so the 0 for an unknown version has to be written by the call.
        std::int32_t code = -5;
        LookupWindowsVersion(row.platform, row.major, row.minor, row.build, &name, &code);
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(code, row.code);
    }
    std::string name;
    // The code pointer is required: without it the call answers 0.
    EXPECT_EQ(GetWindowsVersionName(&name, nullptr), 0);
    std::int32_t code = 0;
    EXPECT_EQ(GetWindowsVersionName(&name, &code), 1);
    EXPECT_EQ(code, kVersionCodePosix);
    EXPECT_FALSE(name.empty());
}

TEST(ModelUtilities, DottedAddresses)
{
    const std::uint8_t bytes[4] = {192, 168, 0, 255};
    std::string text = "keep";
    // A null source is refused before the text is touched.
    EXPECT_EQ(IPv4BytesToText(nullptr, &text), 0);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(IPv4BytesToText(bytes, &text), 1);
    EXPECT_EQ(text, "192.168.0.255");

    struct Row {
        const char* text;
        std::int32_t result;
        std::uint8_t bytes[4];
    };
    // A text that is not four parts of 0 to 255 is refused and leaves the
    // bytes untouched.
    const std::vector<Row> rows = {
        {"10.0.0.44", 1, {10, 0, 0, 44}},
        {"0.0.0.0", 1, {0, 0, 0, 0}},
        {"255.255.255.255", 1, {255, 255, 255, 255}},
        {"192.168.001.010", 1, {192, 168, 1, 10}},
        {"1.2.3.300", 0, {9, 9, 9, 9}},
        {"1.2.256.4", 0, {9, 9, 9, 9}},
        {"1.2.3.0255", 0, {9, 9, 9, 9}},
        {"1.2.3", 0, {9, 9, 9, 9}},
        {"1.2.3.4.5", 0, {9, 9, 9, 9}},
        {"a.b.c.d", 0, {9, 9, 9, 9}},
        {"1..3.4", 0, {9, 9, 9, 9}},
        {"1.2.3.", 0, {9, 9, 9, 9}},
        {"12x.3.4.5", 0, {9, 9, 9, 9}},
        {"1.2.3.4junk", 0, {9, 9, 9, 9}},
        {" 1.2.3.4", 0, {9, 9, 9, 9}},
        {"-1.2.3.4", 0, {9, 9, 9, 9}},
        {"99999999999999999999.1.2.3", 0, {9, 9, 9, 9}},
        {"", 0, {9, 9, 9, 9}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::uint8_t out[4] = {9, 9, 9, 9};
        EXPECT_EQ(TextToIPv4Bytes(row.text, out), row.result);
        // Printed through int because a std::uint8_t would come out as a character.
        EXPECT_EQ(std::memcmp(out, row.bytes, 4), 0)
            << int(out[0]) << "." << int(out[1]) << "." << int(out[2]) << "." << int(out[3]);
    }
    EXPECT_EQ(TextToIPv4Bytes("1.2.3.4", nullptr), 0);
}

TEST(ModelUtilities, ListsAndSafeArrays)
{
    // The first list sets the number of columns. It has 3 values, so c is filled up with zeros to
    // 8, 0, 0.
    CIntList a = {1, 2, 3};
    CIntList b = {4, 5, 6, 7};  // longer than the first list: the last one is dropped
    CIntList c = {8};
    VARIANT v;
    // VARIANT_TRUE asks for a new array; the calls further down with 0 need one that is already
    // there.
    ASSERT_EQ(ListsToSafeArray(&v, VARIANT_TRUE, &a, &b, &c), S_OK);
    ASSERT_EQ(v.vt(), VT_ARRAY | VT_I4);
    const SAFEARRAY* array = v.parray();
    ASSERT_EQ(array->Dims(), 2u);
    // Dimension 0 counts the lists and dimension 1 the values in each. Both are 3, so the bounds
    // cannot reveal a mix-up, but the elements can: at(1, 0) must be 4, where swapped indexes
    // would give 2.
    EXPECT_EQ(array->Bounds()[0].cElements, 3u);
    EXPECT_EQ(array->Bounds()[1].cElements, 3u);
    auto at = [&](std::int32_t i, std::int32_t k) {
        std::int32_t index[2] = {i, k};
        VARIANT e;
        EXPECT_EQ(array->GetElement(index, &e), S_OK);
        return e.lVal();
    };
    EXPECT_EQ(at(0, 2), 3);
    EXPECT_EQ(at(1, 0), 4);
    EXPECT_EQ(at(1, 2), 6);
    EXPECT_EQ(at(2, 0), 8);
    EXPECT_EQ(at(2, 1), 0);

    CIntList ra = {100};  // not emptied first
    CIntList rb, rc;
    // Values are appended to what the lists hold, so the caller has to empty them if only the
    // array's content is wanted.
    ASSERT_EQ(SafeArrayToLists(v, &ra, &rb, &rc), S_OK);
    EXPECT_EQ(ra, (CIntList{100, 1, 2, 3}));
    EXPECT_EQ(rb, (CIntList{4, 5, 6}));
    EXPECT_EQ(rc, (CIntList{8, 0, 0}));

    // Refill an existing array; a null list ends the lists in use.
    CIntList x = {9, 9, 9}, y = {8, 8, 8}, z = {7, 7, 7};
    // The list a after the null is not counted; otherwise there would be four lists for three
    // rows. Reading through at also relies on the array being refilled in place, because at still
    // uses the pointer fetched before this call.
    ASSERT_EQ(ListsToSafeArray(&v, 0, &x, &y, &z, nullptr, &a), S_OK);
    EXPECT_EQ(at(2, 2), 7);
    EXPECT_EQ(ListsToSafeArray(&v, 0, &x, &y), E_INVALIDARG);  // two lists, three rows
    VARIANT empty;
    // Without the create flag an empty VARIANT offers no array to fill. Below, a null first list
    // means no lists at all.
    EXPECT_EQ(ListsToSafeArray(&empty, 0, &x), E_INVALIDARG);
    EXPECT_EQ(ListsToSafeArray(&empty, VARIANT_TRUE, nullptr), E_INVALIDARG);
    EXPECT_EQ(ListsToSafeArray(nullptr, VARIANT_TRUE, &x), E_INVALIDARG);

    // One list and an array of two rows.
    CIntList one;
    VARIANT two;
    CIntList p = {1}, q = {2};
    ASSERT_EQ(ListsToSafeArray(&two, VARIANT_TRUE, &p, &q), S_OK);
    // The number of lists has to equal the number of rows. Both refusals come before any value is
    // appended, so one is still empty at the end.
    EXPECT_EQ(SafeArrayToLists(two, &one), E_INVALIDARG);
    EXPECT_EQ(SafeArrayToLists(VARIANT::I4(1), &one), E_INVALIDARG);
    EXPECT_TRUE(one.empty());
}

// Types 0 to 12 give 1 shifted left by the type, so 5 gives 32. Anything outside that range gives
// 0, a mask with no bit set, and 13 does not become 8192.
TEST(ModelUtilities, ButtonTypeBit)
{
    EXPECT_EQ(ButtonTypeBit(0), 1u);
    EXPECT_EQ(ButtonTypeBit(5), 32u);
    EXPECT_EQ(ButtonTypeBit(12), 4096u);
    EXPECT_EQ(ButtonTypeBit(13), 0u);
    EXPECT_EQ(ButtonTypeBit(-1), 0u);
}
