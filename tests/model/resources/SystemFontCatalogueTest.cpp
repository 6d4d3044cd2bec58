// The installed-font catalogue against font files built here byte by byte,
// and against FreeType reading the names and tables of real fonts.
#include "model/resources/SystemFontCatalogue.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// High byte first, as font files store their numbers. Taking 32 bits lets callers pass sizes and
// flags directly; anything above 16 bits is dropped.
void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}
// Overwrites two bytes in place without a bounds check, so the buffer must already reach past the
// second one.
void Set16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// One entry for the name table. The platform has no field because the table builder writes 3,
// Windows, for each record. The text's byte length goes into 16 bits, so it may hold at most 32767
// units.
struct NameRecord {
    std::uint16_t encoding;
    std::uint16_t language;
    std::uint16_t id;
    std::u16string text;
};

// Fills the fixed-size records and the string bytes side by side and joins them at the end,
// because each record must state where its string lies before the strings are in place.
Bytes NameTable(const std::vector<NameRecord>& records)
{
    Bytes table, strings;
    Put16(table, 0);
    Put16(table, static_cast<std::uint32_t>(records.size()));
    // Where the strings start: a 6-byte header plus 12 bytes a record, so 42 for three records.
    Put16(table, static_cast<std::uint32_t>(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        Put16(table, 3);
        Put16(table, r.encoding);
        Put16(table, r.language);
        Put16(table, r.id);
        // The length counts bytes, not characters: Test Regular has 12 units and is stored as 24.
        Put16(table, static_cast<std::uint32_t>(2 * r.text.size()));
        // Measured from the start of the strings and read before this text is appended, so the two
        // steps must keep this order.
        Put16(table, static_cast<std::uint32_t>(strings.size()));
        for (char16_t c : r.text) Put16(strings, c);
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

// An OS/2 table with just the weight class at byte 4 and the selection flags at byte 62, whose
// lowest bit means italic. The rest stays zero.
Bytes Os2(std::uint16_t weightClass, bool italic)
{
    Bytes t(78, 0);
    Set16(t, 4, weightClass);
    Set16(t, 62, italic ? 1 : 0);
    return t;
}

// A head table with just the style bits at byte 44: 1 for bold, 2 for italic, so both together
// give 3.
Bytes Head(bool bold, bool italic)
{
    Bytes t(54, 0);
    Set16(t, 44, (bold ? 1 : 0) | (italic ? 2 : 0));
    return t;
}

// The tag must have four characters, since the face builder copies exactly four and does not look
// for an end.
struct Table {
    const char* tag;
    Bytes bytes;
};

// One face (its offset table at 'base' in the file, tables after it).
Bytes Face(const std::vector<Table>& tables, std::uint32_t base)
{
    Bytes face;
    Put32(face, 0x00010000);
    Put16(face, static_cast<std::uint32_t>(tables.size()));
    Put16(face, 0);
    Put16(face, 0);
    Put16(face, 0);
    // Table offsets count from the start of the file, not of the face. A face at 16 with two
    // tables puts its first table at 16 + 12 + 32 = 60.
    std::uint32_t at = base + 12 + 16 * static_cast<std::uint32_t>(tables.size());
    for (const Table& t : tables) {
        for (int i = 0; i < 4; ++i) face.push_back(static_cast<std::uint8_t>(t.tag[i]));
        // The checksum is left at zero, so these faces suit a reader that does not verify it.
        Put32(face, 0);
        Put32(face, at);
        Put32(face, static_cast<std::uint32_t>(t.bytes.size()));
        // Advances by the bare length, without padding to four bytes. The loop below must append
        // the tables in the same order with no gaps, or the offsets written here point elsewhere.
        at += static_cast<std::uint32_t>(t.bytes.size());
    }
    for (const Table& t : tables) face.insert(face.end(), t.bytes.begin(), t.bytes.end());
    return face;
}

// The three names a face is given here in US English (1033): family (1), style (2) and full name
// (4), the last joined from the other two, as in Test Regular.
std::vector<NameRecord> EnglishNames(const std::u16string& family, const std::u16string& style,
                                     std::uint16_t encoding = 1)
{
    return {{encoding, 1033, 1, family}, {encoding, 1033, 2, style}, {encoding, 1033, 4, family + u" " + style}};
}

// Writes the claimed count as given but one offset for each face actually passed, so a test can
// make the header promise more faces than the file holds.
Bytes Collection(const std::vector<std::vector<Table>>& faces, std::uint32_t claimedCount)
{
    Bytes file;
    for (char c : std::string("ttcf")) file.push_back(static_cast<std::uint8_t>(c));
    Put32(file, 0x00010000);
    Put32(file, claimedCount);
    // The first face follows the 12-byte header and the offset list: with three faces it starts at
    // 24.
    std::uint32_t at = 12 + 4 * static_cast<std::uint32_t>(faces.size());
    std::vector<Bytes> built;
    for (const auto& tables : faces) {
        // Each face is built for its final place, because the table offsets inside it count from
        // the start of the collection.
        built.push_back(Face(tables, at));
        Put32(file, at);
        at += static_cast<std::uint32_t>(built.back().size());
    }
    for (const Bytes& b : built) file.insert(file.end(), b.begin(), b.end());
    return file;
}

class SystemFontCatalogueTest : public testing::Test {
protected:
    // The stream is a temporary, closed at the end of its statement, so the file is complete when
    // the path is returned. An existing file of that name is replaced; a folder within the name
    // must exist already.
    std::string Save(const std::string& name, const Bytes& bytes)
    {
        const std::string path = temp.File(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    RavlinTestSupport::ScopedTempFolder temp;
};

// The OS/2 table decides weight and italic whenever it is present, wherever it stands in the file.
// Without it the head bits stand in: bold becomes 700 and plain 400.
TEST_F(SystemFontCatalogueTest, WeightAndItalicFollowTheTablesInTheirOrder)
{
    struct Row {
        const char* what;
        std::vector<Table> tables;
        std::int32_t weight, italic;
    };
    const Bytes names = NameTable(EnglishNames(u"Test", u"Regular"));
    const std::vector<Row> rows = {
        {"OS/2 wins over head", {{"OS/2", Os2(600, false)}, {"head", Head(true, true)}, {"name", names}}, 600, 0},
        {"OS/2 after head still wins", {{"head", Head(true, false)}, {"OS/2", Os2(300, true)}, {"name", names}}, 300, 1},
        {"head alone, bold and italic", {{"head", Head(true, true)}, {"name", names}}, 700, 1},
        {"head alone, plain", {{"head", Head(false, false)}, {"name", names}}, 400, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSystemFontInfoList catalogue;
        // Each row overwrites the same file, and the catalogue is new each time, so one record is
        // expected on every pass.
        const std::string path = Save("face.ttf", Face(row.tables, 0));
        ASSERT_EQ(ReadFontFileInfo(&catalogue, path), 1);
        ASSERT_EQ(catalogue.size(), 1u);
        const CSystemFontInfo& r = catalogue.front();
        EXPECT_EQ(r.weight, row.weight);
        EXPECT_EQ(r.italic, row.italic);
        EXPECT_EQ(r.family, "Test");
        EXPECT_EQ(r.style, "Regular");
        EXPECT_EQ(r.fullName, "Test Regular");
        EXPECT_EQ(r.fileName, "face.ttf");
        EXPECT_EQ(r.path, path);
        EXPECT_EQ(r.fileLength, std::filesystem::file_size(path));
    }
}

TEST_F(SystemFontCatalogueTest, NamesInOtherLanguagesAndRefusedFaces)
{
    // Starts from the three English names and adds Japanese (1041) and German (1031) ones. The
    // English names fill the main fields, the others go to the localized lists, and a face without
    // English names is refused.
    std::vector<NameRecord> records = EnglishNames(u"Gothic", u"Bold");
    records.push_back({1, 1041, 4, u"\u30b4\u30b7\u30c3\u30af"});
    records.push_back({1, 1031, 1, u"Gotisch"});
    records.push_back({1, 1031, 2, u"Fett"});
    records.push_back({1, 1033, 4, u"Gothic Bold Later"});  // a later English record replaces
    records.push_back({10, 1033, 4, u"Other encoding"});     // not Windows Unicode or symbol: passed over
    CSystemFontInfoList catalogue;
    ASSERT_EQ(ReadFontFileInfo(&catalogue, Save("g.ttf", Face({{"OS/2", Os2(700, false)}, {"name", NameTable(records)}}, 0))), 1);
    const CSystemFontInfo& r = catalogue.front();
    EXPECT_EQ(r.fullName, "Gothic Bold Later");
    EXPECT_EQ(r.localizedFamilyNames, std::vector<std::string>{"Gotisch"});
    EXPECT_EQ(r.localizedStyleNames, std::vector<std::string>{"Fett"});
    ASSERT_EQ(r.localizedFullNames.size(), 1u);
    // Found by the localized name when no English full name matches.
    EXPECT_EQ(FindSystemFont(catalogue, "gothic bold later"), &r);
    // Searches by full name. An empty name must find nothing instead of matching some record by
    // accident.
    EXPECT_EQ(FindSystemFont(catalogue, r.localizedFullNames[0]), &r);
    EXPECT_EQ(FindSystemFont(catalogue, ""), nullptr);

    // Refused: Japanese names only, no OS/2 or head, a short table, a file
    // too short to say what it is.
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"japanese.ttf", Face({{"OS/2", Os2(400, false)}, {"name", NameTable({{1, 1041, 1, u"J"}, {1, 1041, 2, u"R"}, {1, 1041, 4, u"J R"}})}}, 0)},
        {"nostyle.ttf", Face({{"name", NameTable(EnglishNames(u"A", u"B"))}}, 0)},
        {"short.ttf", Face({{"OS/2", Bytes(20, 0)}, {"name", NameTable(EnglishNames(u"A", u"B"))}}, 0)},
        {"tiny.ttf", Bytes{0, 1}},
    };
    // A refused file returns 0 and adds no half-filled record to the list.
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        CSystemFontInfoList none;
        EXPECT_EQ(ReadFontFileInfo(&none, Save(name, bytes)), 0);
        EXPECT_TRUE(none.empty());
    }
    // A null list, an empty path and an absent file each end in 0 as well.
    EXPECT_EQ(ReadFontFileInfo(nullptr, temp.File("g.ttf")), 0);
    EXPECT_EQ(ReadFontFileInfo(&catalogue, ""), 0);
    EXPECT_EQ(ReadFontFileInfo(&catalogue, temp.File("absent.ttf")), 0);
}

TEST_F(SystemFontCatalogueTest, CollectionsGiveOneRecordPerFaceAndAFaceCountIsHeldToTheFile)
{
    const auto face = [](const std::u16string& style, std::uint16_t weight) {
        return std::vector<Table>{{"OS/2", Os2(weight, false)}, {"name", NameTable(EnglishNames(u"Set", style))}};
    };
    CSystemFontInfoList catalogue;
    // Here the claimed count agrees with the faces given, so the whole file reads with success.
    const std::string path = Save("set.ttc", Collection({face(u"Light", 300), face(u"Regular", 400), face(u"Bold", 700)}, 3));
    ASSERT_EQ(ReadFontFileInfo(&catalogue, path), 1);
    ASSERT_EQ(catalogue.size(), 3u);
    std::int32_t index = 0;
    for (const CSystemFontInfo& r : catalogue) {
        // Records come in the order of the collection's offset list, with the face index counting
        // from 0.
        EXPECT_EQ(r.faceIndex, index++);
        EXPECT_EQ(r.fileName, "set.ttc");
        EXPECT_EQ(r.fileLength, std::filesystem::file_size(path));
    }
    EXPECT_EQ(catalogue.back().weight, 700);
    // A count far beyond the file: nothing huge is allocated, the faces the
    // file holds are read, and the first offset that is not there fails.
    CSystemFontInfoList claimed;
    // One offset is really there. The bytes where a second would stand are the face's own version,
    // 0x00010000, which read as an offset is 65536, past the end of this small file. The call
    // fails and the first face stays.
    EXPECT_EQ(ReadFontFileInfo(&claimed, Save("claim.ttc", Collection({face(u"Regular", 400)}, 0x7FFFFFFF))), 0);
    EXPECT_EQ(claimed.size(), 1u);
    // A face that fails ends the file; faces before it stay.
    CSystemFontInfoList partial;
    // The second face has no name table, so it cannot be described.
    EXPECT_EQ(ReadFontFileInfo(&partial, Save("part.ttc", Collection({face(u"Regular", 400), {{"OS/2", Os2(400, false)}}}, 2))), 0);
    EXPECT_EQ(partial.size(), 1u);
}

TEST_F(SystemFontCatalogueTest, RecordsThatShareTheirBytesOverAndOverCannotMakeAFileCostMoreThanItsSize)
{
    // A file is read at most four times over: a sound one (its tables
    // apart, or a collection listing one face twice) is read whole, while
    // records pointing at the same bytes again and again are refused
    // before they take time and memory far beyond the file.
    const auto face = [](const std::vector<NameRecord>& names) {
        return std::vector<Table>{{"OS/2", Os2(400, false)}, {"name", NameTable(names)}};
    };
    // English names, then many localized full names that all point at one
    // long string (the table's records are rewritten to share its offset).
    const std::u16string longName(20000, u'x');
    std::vector<NameRecord> names = EnglishNames(u"Shared", u"Regular");
    names.push_back({1, 1031, 4, longName});
    Bytes table = NameTable(names);
    // Byte 42: the 6-byte header and the three English records of 12 bytes each come before it.
    const std::size_t sharedRecord = 6 + 12 * 3;  // the localized record
    const std::size_t extra = 2000;
    Bytes records(table.begin() + 6, table.begin() + static_cast<std::ptrdiff_t>(6 + 12 * names.size()));
    // Repeats the localized record with its offset unchanged. About 2000 records then claim 40000
    // bytes each, some 80 million in all, from a file of roughly 64 thousand.
    for (std::size_t i = 0; i < extra; ++i)
        records.insert(records.end(), table.begin() + static_cast<std::ptrdiff_t>(sharedRecord),
                       table.begin() + static_cast<std::ptrdiff_t>(sharedRecord + 12));
    Bytes sharing;
    Put16(sharing, 0);
    Put16(sharing, static_cast<std::uint32_t>(names.size() + extra));
    // 2004 records of 12 bytes put the strings at 24054. This field has 16 bits, so the number of
    // extra records cannot grow freely.
    Put16(sharing, static_cast<std::uint32_t>(6 + records.size()));
    sharing.insert(sharing.end(), records.begin(), records.end());
    // The strings are copied as they are: record offsets count from the start of the strings, so
    // the longer record list does not disturb them.
    sharing.insert(sharing.end(), table.begin() + static_cast<std::ptrdiff_t>(6 + 12 * names.size()), table.end());

    const std::vector<Table> small = face(EnglishNames(u"Small", u"Regular"));
    // One face listed many times over in a collection.
    const std::uint32_t listed = 5000;
    Bytes repeated;
    for (char c : std::string("ttcf")) repeated.push_back(static_cast<std::uint8_t>(c));
    Put32(repeated, 0x00010000);
    Put32(repeated, listed);
    // Each of the 5000 entries gives the same offset, 12 + 20000 = 20012, and the face below is
    // built for exactly that place.
    for (std::uint32_t i = 0; i < listed; ++i) Put32(repeated, 12 + 4 * listed);
    const Bytes single = Face(small, 12 + 4 * listed);
    repeated.insert(repeated.end(), single.begin(), single.end());

    struct Row {
        const char* what;
        const char* file;
        Bytes bytes;
        std::int32_t result;
        // An exact count where the read succeeds, an upper bound where it is refused.
        std::size_t mostFaces;
    };
    Bytes twice = repeated;
    // The face count lies in bytes 8 to 11, high byte first, so this sets it to 2. The other
    // entries remain as unread filler, which keeps the face at the offset the first two entries
    // name.
    Set16(twice, 8, 0);
    Set16(twice, 10, 2);  // the same list, its first two entries only
    const std::vector<Row> rows {
        {"one long localized name", "one.ttf", Face(face(names), 0), 1, 1},
        {"two thousand names sharing one string", "shared.ttf", Face({{"OS/2", Os2(400, false)}, {"name", sharing}}, 0), 0, 0},
        {"a face listed twice", "twice.ttc", twice, 1, 2},
        {"a face listed five thousand times", "many.ttc", repeated, 0, listed - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSystemFontInfoList catalogue;
        EXPECT_EQ(ReadFontFileInfo(&catalogue, Save(row.file, row.bytes)), row.result);
        EXPECT_LE(catalogue.size(), row.mostFaces);
        if (row.result == 1) EXPECT_EQ(catalogue.size(), row.mostFaces);
        // What is kept never outgrows what the file may be read for.
        std::size_t kept = 0;
        for (const CSystemFontInfo& r : catalogue) {
            kept += r.family.size() + r.style.size() + r.fullName.size();
            // The localized lists count too, since the shared long name would pile up there and
            // not in the English fields.
            for (const auto* list : {&r.localizedFamilyNames, &r.localizedStyleNames, &r.localizedFullNames})
                for (const std::string& text : *list) kept += text.size();
        }
        EXPECT_LE(kept, 4 * row.bytes.size());
    }
}

TEST_F(SystemFontCatalogueTest, ScanReadsEveryFileAndGoesOnPastAFailure)
{
    // The closing slash matters below, where file names are appended to this string directly.
    const std::string folder = temp.File("fonts") + "/";
    std::filesystem::create_directory(folder);
    const auto face = [](const std::u16string& family) {
        return Face({{"OS/2", Os2(400, false)}, {"name", NameTable(EnglishNames(family, u"Regular"))}}, 0);
    };
    // Saved out of order on purpose: the families are expected sorted by file name, a before b
    // before z, with the text file passed over.
    Save("fonts/b.ttf", face(u"Bee"));
    Save("fonts/a.ttf", face(u"Ay"));
    Save("fonts/z.ttc", Collection({{{"OS/2", Os2(400, false)}, {"name", NameTable(EnglishNames(u"Zed", u"Regular"))}}}, 1));
    Save("fonts/readme.txt", Bytes{1, 2, 3});
    CSystemFontInfoList catalogue;
    // A leftover record that must be gone after the scan, which shows that the scan empties the
    // list before filling it.
    catalogue.push_back(CSystemFontInfo{});
    ASSERT_EQ(ScanSystemFonts(&catalogue, folder), 1);
    std::vector<std::string> families;
    for (const CSystemFontInfo& r : catalogue) families.push_back(r.family);
    EXPECT_EQ(families, (std::vector<std::string>{"Ay", "Bee", "Zed"}));
    // Has a Japanese name and no English one, so its face is refused. The scan reports 0 and still
    // holds the three good files, three and not six because each scan starts afresh.
    Save("fonts/c.ttf", Face({{"OS/2", Os2(400, false)}, {"name", NameTable({{1, 1041, 1, u"J"}})}}, 0));
    EXPECT_EQ(ScanSystemFonts(&catalogue, folder), 0);
    EXPECT_EQ(catalogue.size(), 3u);
    // A pipe named like a font is no font: the scan neither waits on it
    // nor stops there.
    std::filesystem::remove(folder + "c.ttf");
    // Opening a pipe for reading normally blocks until a writer appears, and here none ever does,
    // so a scan that simply opened it would hang the test.
    ASSERT_EQ(0, ::mkfifo((folder + "c.ttf").c_str(), 0600));
    EXPECT_EQ(ScanSystemFonts(&catalogue, folder), 0);
    EXPECT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(ReadFontFileInfo(&catalogue, folder + "c.ttf"), 0);
    // A folder that does not exist fails too, and the records of the previous scan are cleared all
    // the same.
    EXPECT_EQ(ScanSystemFonts(&catalogue, temp.File("nothing") + "/"), 0);
    EXPECT_TRUE(catalogue.empty());
    EXPECT_EQ(ScanSystemFonts(nullptr, folder), 0);
}

// Reads the same files with FreeType as an independent witness, and expects equal names, weight
// and italic.
TEST_F(SystemFontCatalogueTest, RealFontsReadAsFreeTypeReadsThem)
{
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"}) {
        // Fonts that are not installed are passed over, so on a machine with none of them nothing
        // is compared.
        if (!std::filesystem::exists(path)) continue;
        SCOPED_TRACE(path);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path, 0, &face), 0);
        std::string english[5];
        for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
            // Keeps Windows Unicode names in US English. The limit on the name id also guards the
            // five-element array, which is indexed by it.
            if (name.platform_id != 3 || name.encoding_id != 1 || name.language_id != 1033 || name.name_id > 4) continue;
            std::string text;
            // Takes the low byte of each two-byte unit, which gives the right text for plain ASCII
            // names like these.
            for (FT_UInt k = 0; k + 1 < name.string_len; k += 2) text.push_back(static_cast<char>(name.string[k + 1]));
            english[name.name_id] = text;
        }
        // The table belongs to the face, so the comparisons must come before the face is released
        // below.
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        ASSERT_NE(os2, nullptr);
        CSystemFontInfoList catalogue;
        ASSERT_EQ(ReadFontFileInfo(&catalogue, path), 1);
        ASSERT_EQ(catalogue.size(), 1u);
        const CSystemFontInfo& r = catalogue.front();
        EXPECT_EQ(r.family, english[1]);
        EXPECT_EQ(r.style, english[2]);
        EXPECT_EQ(r.fullName, english[4]);
        EXPECT_EQ(r.weight, os2->usWeightClass);
        EXPECT_EQ(r.italic, os2->fsSelection & 1);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST_F(SystemFontCatalogueTest, DescriptionsForTheFontChooser)
{
    CSystemFontInfo record;
    record.family = "A family name that is longer than thirty-one characters";
    record.style = "Bold";
    record.fullName = record.family + " Bold";
    record.weight = 700;
    record.italic = 1;
    SystemFontEnumDescription out;
    // A stale value, there to show that the description is overwritten and not merely added to.
    out.width = 9;
    ASSERT_EQ(FillEnumLogFont(&record, 12, 96, &out), 1);
    // 12 points at 96 dots per inch are 12 x 96 / 72 = 16 pixels. The minus sign is the Windows
    // convention for character height as opposed to cell height.
    EXPECT_EQ(out.height, -16);
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(out.weight, 700);
    // Italic widens from the record's 1 to 255 in the description.
    EXPECT_EQ(out.italic, 255);
    EXPECT_EQ(out.charSet, kDefaultCharSet);
    // Cut to 31 characters, and the full name to 63: the Windows structures have room for 32 and
    // 64 with the closing zero.
    EXPECT_EQ(out.faceName, record.family.substr(0, 31));
    EXPECT_EQ(out.fullName, record.fullName.substr(0, 63));
    EXPECT_EQ(out.style, "Bold");
    record.nameEncoding = 0;  // symbol-encoded full name
    ASSERT_EQ(FillLogFont(&record, 10, 120, &out), 1);
    EXPECT_EQ(out.charSet, kSymbolCharSet);
    EXPECT_EQ(out.height, -17);  // 10 x 120 / 72 = 16.67, rounded
    EXPECT_EQ(FillLogFont(nullptr, 10, 96, &out), 0);
    EXPECT_EQ(FillLogFont(&record, 10, 96, nullptr), 0);
}

}  // namespace

// The scan without a folder takes the files a private font configuration
// lists: its ".ttf" files first, then its ".ttc" collections, each once, and
// nothing of another kind.
TEST_F(SystemFontCatalogueTest, ScanOfTheConfiguredFontsTakesTrueTypeFilesThenCollections)
{
    const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!std::filesystem::exists(sans) || !std::filesystem::exists(mono)) GTEST_SKIP() << "no DejaVu fonts";
    const std::string fonts = temp.File("configured");
    std::filesystem::create_directory(fonts);
    // Names that sort the other way round: the order comes from the kinds.
    std::filesystem::copy_file(sans, fonts + "/zz-sans.ttf");
    std::filesystem::copy_file(sans, fonts + "/zz-sans.otf");  // listed by the configuration, not ours to read
    // A one-face collection of the mono face: its table offsets moved past the header.
    std::ifstream in(mono, std::ios::binary);
    Bytes face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 16-byte collection header: the tag, version 1.0, a count of one, and 16 as the offset of
    // the face, which follows directly.
    Bytes ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
    ttc.insert(ttc.end(), face.begin(), face.end());
    // The number of tables stands 4 bytes into the face, high byte first.
    const std::size_t tables = (std::size_t(ttc[16 + 4]) << 8) | ttc[16 + 5];
    for (std::size_t i = 0; i < tables; ++i) {
        // The offset field of table record i: collection header, 12-byte face header, the records
        // before it, then 8 bytes past tag and checksum. The first one is at 36.
        const std::size_t field = 16 + 12 + 16 * i + 8;
        std::uint32_t at = (std::uint32_t(ttc[field]) << 24) | (std::uint32_t(ttc[field + 1]) << 16) |
                           (std::uint32_t(ttc[field + 2]) << 8) | ttc[field + 3];
        // The face moved back by the length of the new header, so each offset grows by 16;
        // unadjusted, the tables would be read 16 bytes too early.
        at += 16;
        for (int k = 0; k < 4; ++k) ttc[field + k] = static_cast<std::uint8_t>(at >> (24 - 8 * k));
    }
    Save("configured/aa-mono.ttc", ttc);
    // Names just this folder as a font source and keeps the cache inside the temporary folder too,
    // so the fonts installed on the machine do not enter the result.
    std::ofstream(temp.File("fonts.conf"))
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" << fonts
        << "</dir>\n  <cachedir>" << temp.File("cache") << "</cachedir>\n</fontconfig>\n";
    const char* previous = std::getenv("FONTCONFIG_FILE");
    // Copied at once, because the pointer from getenv may not survive the setenv that follows. An
    // unset variable is told apart by the null pointer, not by the empty copy.
    const std::string kept = previous ? previous : "";
    ::setenv("FONTCONFIG_FILE", temp.File("fonts.conf").c_str(), 1);

    CSystemFontInfoList catalogue;
    // The empty folder name selects the configured fonts, so the variable has to be set by now.
    const std::int32_t scanned = ScanSystemFonts(&catalogue, std::string());
    // Put back before the checks, so that later tests in this process find the environment as it
    // was, whatever the outcome here.
    if (previous)
        ::setenv("FONTCONFIG_FILE", kept.c_str(), 1);
    else
        ::unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(scanned, 1);
    std::vector<std::string> found;
    for (const CSystemFontInfo& r : catalogue) found.push_back(r.fileName + " " + r.fullName);
    // The collection comes last although its name sorts first, and the .otf copy does not appear.
    EXPECT_EQ(found, (std::vector<std::string>{"zz-sans.ttf DejaVu Sans", "aa-mono.ttc DejaVu Sans Mono"}));
}
