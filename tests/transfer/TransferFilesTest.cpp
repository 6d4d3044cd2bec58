/*
 * Checks the file helpers behind the transfers: mapping names to panel folders, writing and
 * parsing manifests, gzip in place, folder scans, version parsing and folder deletion. They are
 * called directly on temporary folders, with no client or panel involved. Writing a manifest ties
 * several together, since it compresses the .xml and .xma files first and then records the new
 * sizes with the file times, which reading gives back unchanged. Much of the rest pins down what
 * happens on malformed, empty, missing or linked input.
 */
#include "TransferFixture.h"
#include "transfer/CTransferFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace TransferTest;

namespace {

// Unpacks independently of the code under test, so a matching error in its compressor and
// decompressor would still show. Results have to fit in the 1 MiB buffer, which the test data of
// 100 and 5000 bytes does.
std::string Gunzip(const std::string& bytes)
{
    z_stream stream{};
    // 31 is the largest window, 15 bits, plus 16, which makes zlib expect a gzip header and not a
    // bare zlib stream.
    inflateInit2(&stream, 31);
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    // The buffer is cut to the bytes actually produced, or the comparison would include trailing
    // zeros.
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// Gives whole seconds only, which is enough for the tests that set times without a fraction.
long MTime(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return static_cast<long>(info.st_mtime);
}

}  // namespace

TEST(TransferFiles, MapsFileNamesToTheirFoldersOnThePanel)
{
    // The extension is matched without regard to case and picks the folder. Only font names are
    // lowered; "logo.PNG" and "s.WAV" keep their case. A name that already has a folder keeps it
    // and gets no "R/" prefix, and its backslashes become slashes.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Arial.TTF", "R/fonts/arial.ttf"}, {"x.TtC", "R/fonts/x.ttc"},   {"logo.PNG", "R/images/logo.PNG"},
        {"a.jpg", "R/images/a.jpg"},        {"s.WAV", "R/sounds/s.WAV"},  {"m.mp3", "R/sounds/m.mp3"},
        {"page.xml", "R/page.xml"},         {"noext", "R/noext"},         {"sub/x.png", "sub/x.png"},
        {"sub\\y.png", "sub/y.png"},        {"a.b.bin", "R/a.b.bin"},
    };
    for (const auto& [name, remote] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CTransferFiles::RemotePathFor("R/", name), remote);
    }
    // The local root is replaced by the panel's graphics folder, and again only the font name is
    // lowered.
    EXPECT_EQ(CTransferFiles::SysGraphicsRemoteName("/g/", "/g/fonts/Big.TTF"), "__system/graphics/fonts/big.ttf");
    EXPECT_EQ(CTransferFiles::SysGraphicsRemoteName("/g/", "/g/a/B.png"), "__system/graphics/a/B.png");
}

TEST(TransferFiles, WritesEachFileOnceInPatternOrderAndReadsTheManifestBack)
{
    ScopedTempFolder folder;
    const std::vector<std::string> names = {"z.bin", "b.png", "a.xml", "c.TTF", "d.mp3", "e.xma", "f.jpg", "g.wav"};
    for (const std::string& name : names) WriteFile(folder.File(name), std::string(100, 'q'));
    // A known time, to the 100 ns unit.
    struct timespec times[2] = {{1700000000, 123456700}, {1700000000, 123456700}};
    ::utimensat(AT_FDCWD, folder.File("z.bin").c_str(), times, 0);
    CTransferFileList list;
    std::uint32_t size = 0;
    ASSERT_EQ(CTransferFiles::WriteManifest(folder.Path(), list, &size), S_OK);
    std::vector<std::string> order;
    for (const auto& entry : list) order.push_back(entry->m_name);
    // The order follows the extensions, not the names or their creation order. The remaining files
    // come last, and those already taken by an earlier pattern are not listed again.
    EXPECT_EQ(order, (std::vector<std::string>{"e.xma", "a.xml", "c.TTF", "b.png", "f.jpg", "g.wav", "d.mp3", "z.bin"}));
    // .xml and .xma were compressed first and listed with their new sizes.
    EXPECT_EQ(Gunzip(ReadFile(folder.File("a.xml"))), std::string(100, 'q'));
    EXPECT_LT(list[1]->m_size, 100u);
    // File times count 100 ns units from 1601, and the first number is the distance to 1970.
    // 123456700 ns are 1234567 units, so the sum is 133444736001234567.
    const std::uint64_t expectedTime = 116444736000000000ull + 1700000000ull * 10000000ull + 1234567ull;
    EXPECT_EQ(list[7]->FileTime(), expectedTime);
    const std::string text = ReadFile(folder.File("manifest.xma"));
    EXPECT_EQ(size, text.size());
    // A line holds the size, the upper and lower 32 bits of the time, and the name, all in
    // decimal.
    EXPECT_NE(text.find("100|" + std::to_string(expectedTime >> 32) + "|" +
                        std::to_string(expectedTime & 0xFFFFFFFFu) + "|z.bin\n"),
              std::string::npos);

    CTransferFileList read;
    std::uint32_t readSize = 0;
    ASSERT_EQ(CTransferFiles::ReadManifest(folder.File("manifest.xma"), read, &readSize), S_OK);
    // Checked fatally because the loop indexes both lists by the same position.
    ASSERT_EQ(read.size(), list.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->m_name, list[i]->m_name);
        EXPECT_EQ(read[i]->m_size, list[i]->m_size);
        EXPECT_EQ(read[i]->FileTime(), list[i]->FileTime());
    }
    // A received time is set exactly as UTC.
    ASSERT_TRUE(CTransferFiles::SetFileTime(folder.File("b.png"), expectedTime));
    std::uint64_t back = 0;
    ASSERT_TRUE(CTransferFiles::FileInfo(folder.File("b.png"), nullptr, &back));
    EXPECT_EQ(back, expectedTime);
    // A missing manifest is reported with S_FALSE, so a caller can tell it from a real failure.
    EXPECT_EQ(CTransferFiles::ReadManifest(folder.File("none"), read, nullptr), S_FALSE);
}

TEST(TransferFiles, ParsesOnlyWellFormedManifestLines)
{
    CTransferFileList list;
    // Dropped are the lines with too few fields, with a size beyond 32 bits and with an empty
    // name. The last line counts even without a line end.
    CTransferFiles::ParseManifest("12|0|0|a.xml\nnot a line\n5|1|2|odd|name.png\r\n1|2|x.bin\n99999999999|0|0|big\n"
                                  "7|0|0|\n3|4|5|ok",
                                  list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->m_name, "a.xml");
    EXPECT_EQ(list[1]->m_name, "name.png");  // the text after the last "|"
    EXPECT_EQ(list[1]->m_timeHigh, 1u);
    EXPECT_EQ(list[2]->m_name, "ok");
}

TEST(TransferFiles, ManifestLineEndsAreNotPartOfTheNames)
{
    struct Row {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    };
    // Only returns at the end of a line are stripped: "y.xm\r\r" becomes "y.xm", and a name made
    // of nothing else becomes empty and is dropped. The last text has zero bytes inside, so its
    // length is given explicitly; otherwise it would end at the first one.
    const std::vector<Row> rows = {
        {"a return before the line end", "4|5|6|y.xm\r\r\n1|0|0|z.png\n", {"y.xm", "z.png"}},
        {"returns only after the last bar", "1|2|3|\r\r\n", {}},
        {"returns at the text's end", "1|2|3|a.bin\r\r\r", {"a.bin"}},
        {"a return inside the name stays", "1|2|3|a\rb.bin\r\n", {"a\rb.bin"}},
        {"the fuzzer's input",
         std::string("1|\0\0\x8c\n\0\0\0\x05\rmin\r\n4[z\xdfw`6\xa2ym|x.\x8cx.bin\r\n4|5|6|y.xm\r\r\n", 50),
         {"y.xm"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTransferFileList list;
        CTransferFiles::ParseManifest(row.text, list);
        std::vector<std::string> names;
        for (const auto& entry : list) names.push_back(entry->m_name);
        EXPECT_EQ(names, row.names);
    }
}

TEST(TransferFiles, CompressesOnlyWhenSmallerAndKeepsTimes)
{
    ScopedTempFolder folder;
    const std::string text = folder.File("page.xml");
    WriteFile(text, std::string(5000, 'a'));
    // A time 1000 seconds back makes a rewrite that takes the current time visible.
    const long before = MTime(text) - 1000;
    struct timespec times[2] = {{before, 0}, {before, 0}};
    ::utimensat(AT_FDCWD, text.c_str(), times, 0);
    EXPECT_EQ(CTransferFiles::CompressFile(text), S_OK);
    const std::string packed = ReadFile(text);
    EXPECT_EQ(Gunzip(packed), std::string(5000, 'a'));
    EXPECT_EQ(MTime(text), before);
    // Already gzip data: left alone.
    EXPECT_EQ(CTransferFiles::CompressFile(text), S_OK);
    EXPECT_EQ(ReadFile(text), packed);
    EXPECT_EQ(CTransferFiles::DecompressFile(text), S_OK);
    EXPECT_EQ(ReadFile(text), std::string(5000, 'a'));
    EXPECT_EQ(MTime(text), before);
    // Plain files read unchanged; empty and incompressible files stay.
    EXPECT_EQ(CTransferFiles::DecompressFile(text), S_OK);
    EXPECT_EQ(ReadFile(text), std::string(5000, 'a'));
    WriteFile(folder.File("empty.xml"), "");
    // With nothing to gain the result is S_FALSE, and the file stays as it was.
    EXPECT_EQ(CTransferFiles::CompressFile(folder.File("empty.xml")), S_FALSE);
    EXPECT_EQ(ReadFile(folder.File("empty.xml")), "");
    EXPECT_EQ(CTransferFiles::CompressFile(folder.File("page.xml"), false), S_OK);
    EXPECT_EQ(CTransferFiles::CompressFile(""), E_INVALIDARG);
    // A damaged gzip file is refused and kept.
    WriteFile(folder.File("cut.xml"), packed.substr(0, packed.size() / 2));
    // Half a gzip stream fails to unpack, and the file on disk must not be replaced by the part
    // that came out.
    EXPECT_EQ(CTransferFiles::DecompressFile(folder.File("cut.xml")), E_FAIL);
    EXPECT_EQ(ReadFile(folder.File("cut.xml")), packed.substr(0, packed.size() / 2));
}

TEST(TransferFiles, ScansFoldersWithTheFilterOnTheTopFolderOnlyAndTheVersionFileLast)
{
    ScopedTempFolder folder;
    ASSERT_EQ(::mkdir(folder.File("sub").c_str(), 0755), 0);
    WriteFile(folder.File("version.xma"), "<version>3</version>");
    WriteFile(folder.File("a.xml"), std::string(1500, 'x'));
    WriteFile(folder.File("skip.bin"), "x");
    WriteFile(folder.File("sub/z.bin"), std::string(10, 'x'));
    // The link's name passes the filter, so its absence from the list shows that links themselves
    // are skipped.
    ASSERT_EQ(::symlink("/etc/passwd", folder.File("link.xml").c_str()), 0);
    CTransferFileList list;
    ASSERT_EQ(CTransferFiles::ScanLocalFolder(folder.Path(), 1024, list, true), S_OK);
    std::vector<std::string> names;
    // Entries hold full local paths; the folder and its slash are cut off for the comparison.
    for (const auto& entry : list) names.push_back(entry->m_name.substr(folder.Path().size() + 1));
    // "skip.bin" falls to the filter in the top folder, while "sub/z.bin" has the same extension
    // and stays.
    EXPECT_EQ(names, (std::vector<std::string>{"a.xml", "sub/z.bin", "version.xma"}));
    // 1500 bytes need two blocks of 1024.
    EXPECT_EQ(list[0]->m_blocks, 2u);
    CTransferFileList none;
    // A block size of 0 still succeeds but yields an empty list, although the folder has files.
    EXPECT_EQ(CTransferFiles::ScanLocalFolder(folder.Path(), 0, none, false), S_OK);
    EXPECT_TRUE(none.empty());
}

TEST(TransferFiles, ReadsTheVersionFileWithoutOutsideEntities)
{
    struct Row {
        std::string text;
        HRESULT result;
        std::uint16_t version;
    };
    // Spaces around the number are accepted. 70000 does not fit in 16 bits, and the entity that
    // points to a local file is not expanded, so both fail.
    const std::vector<Row> rows = {
        {"<?xml version=\"1.0\"?><version>17</version>", S_OK, 17},
        {"<version> 42 </version>", S_OK, 42},
        {"<other>5</other>", E_FAIL, 0},
        {"<version>many</version>", E_FAIL, 0},
        {"<version>70000</version>", E_FAIL, 0},
        {"<version>", E_FAIL, 0},
        {"<!DOCTYPE v [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><version>&e;</version>", E_FAIL, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Starting from 99 shows that a failed parse sets the version to 0 instead of leaving it
        // untouched.
        std::uint16_t version = 99;
        EXPECT_EQ(CTransferFiles::ParseVersion(row.text, &version), row.result);
        EXPECT_EQ(version, row.version);
    }
}

TEST(TransferFiles, DeletesFoldersWithoutFollowingLinks)
{
    ScopedTempFolder outside;
    WriteFile(outside.File("keep.txt"), "keep");
    ScopedTempFolder folder;
    const std::string tree = folder.File("tree");
    ASSERT_EQ(::mkdir(tree.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(outside.Path().c_str(), (tree + "/link").c_str()), 0);
    WriteFile(tree + "/file", "x");
    // The trailing slash is accepted, and the link is removed as an entry of the tree without
    // entering the folder it points to.
    EXPECT_TRUE(CTransferFiles::DeleteFolder(tree + "/"));
    EXPECT_FALSE(RavlinTestSupport::FileExists(tree));
    EXPECT_EQ(ReadFile(outside.File("keep.txt")), "keep");
    EXPECT_TRUE(CTransferFiles::DeleteFolder(tree));  // gone already: deleted
}
