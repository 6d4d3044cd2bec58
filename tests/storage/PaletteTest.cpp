// The panel's palettes with the XML transport: the default colours index by
// index, the naming and numbering rules of creation, renaming and removal,
// palette files byte by byte (read back with the test's own RIFF reader),
// damaged and hostile palette files, every palette and entry command through
// Execute with undo and redo, copy and paste through the memory clipboard,
// and palette-index colours resolved through the active or a named palette.
#include "PanelInfoFixture.h"

#include "model/clipboard/ModelClipboardFormats.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Palette.h"
#include "platform/file/CFileFaults.h"
#include "support/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace PanelInfo;

namespace {

// The refusals the tests look for: kNameTaken when a creation or rename meets a name in use,
// kFileNotFound for a missing import file and also for an export into a folder that does not
// exist, kInvalidFile for contents the import cannot accept.
constexpr HRESULT kNameTaken = MakeHResult(0xF0000845u);
constexpr HRESULT kFileNotFound = MakeHResult(0xF0000807u);
constexpr HRESULT kInvalidFile = MakeHResult(0xF0000800u);

// The default colours as the table of shades and hues gives them.
std::vector<std::pair<std::string, std::uint32_t>> ExpectedDefaults()
{
    // Every slot starts as an empty name with colour 0. The hues fill 0 to 71 and the second table
    // 72 to 87 and 255, so 88 to 254 keep this blank value and are compared as blank.
    std::vector<std::pair<std::string, std::uint32_t>> entries(256, {"", 0u});
    // The third shade has no prefix, so the plain hue name belongs to the third colour of a row:
    // "Red" is index 2 with 0xFFBF0000.
    const char* shades[] = {"VeryLight", "Light", "", "Medium", "Dark", "VeryDark"};
    // The Dark steps of Aqua and Blue end in 80 where the other hues have 7F, so the rows cannot
    // be replaced by one computed scale.
    const std::pair<const char*, std::array<std::uint32_t, 6>> hues[] = {
        {"Red", {0xFF0000, 0xDF0000, 0xBF0000, 0x9F0000, 0x7F0000, 0x5F0000}},
        {"Orange", {0xFF8000, 0xDF7000, 0xBF6000, 0x9F5000, 0x7F4000, 0x5F3000}},
        {"Yellow", {0xFFFF00, 0xDFDF00, 0xBFBF00, 0x9F9F00, 0x7F7F00, 0x5F5F00}},
        {"Lime", {0x80FF00, 0x70DF00, 0x60BF00, 0x509F00, 0x407F00, 0x305F00}},
        {"Green", {0x00FF00, 0x00DF00, 0x00BF00, 0x009F00, 0x007F00, 0x005F00}},
        {"Mint", {0x00FF80, 0x00DF70, 0x00BF60, 0x009F50, 0x007F40, 0x005F30}},
        {"Cyan", {0x00FFFF, 0x00DFDF, 0x00BFBF, 0x009F9F, 0x007F7F, 0x005F5F}},
        {"Aqua", {0x0080FF, 0x0070DF, 0x0060BF, 0x00509F, 0x004080, 0x00305F}},
        {"Blue", {0x0000FF, 0x0000DF, 0x0000BF, 0x00009F, 0x000080, 0x00005F}},
        {"Purple", {0x8000FF, 0x7000DF, 0x6000BF, 0x50009F, 0x40007F, 0x30005F}},
        {"Magenta", {0xFF00FF, 0xDF00DF, 0xBF00BF, 0x9F009F, 0x7F007F, 0x5F005F}},
        {"Pink", {0xFF0080, 0xDF0070, 0xBF0060, 0x9F0050, 0x7F0040, 0x5F0030}},
    };
    // Six shades of a hue lie side by side. Hue 1 with shade 3 gives index 6 * 1 + 3 = 9,
    // "MediumOrange", 0xFF9F5000; the OR adds the opaque alpha that the table leaves out.
    for (int hue = 0; hue < 12; ++hue)
        for (int shade = 0; shade < 6; ++shade)
            entries[static_cast<std::size_t>(6 * hue + shade)] = {std::string(shades[shade]) + hues[hue].first,
                                                                  0xFF000000u | hues[hue].second[shade]};
    // The greys do not follow their index order (Grey2 sits at 84, Grey3 at 74), so each row names
    // its index. Transparent has alpha 0 but a colour other than 0, which tells it apart from a
    // blank entry.
    const std::tuple<int, const char*, std::uint32_t> others[] = {
        {72, "White", 0xFFFFFFFF},  {73, "Grey1", 0xFFEEEEEE},  {84, "Grey2", 0xFFDDDDDD},
        {74, "Grey3", 0xFFCCCCCC},  {78, "Grey4", 0xFFBBBBBB},  {75, "Grey5", 0xFFAAAAAA},
        {79, "Grey6", 0xFF999999},  {76, "Grey7", 0xFF888888},  {80, "Grey8", 0xFF777777},
        {77, "Grey9", 0xFF666666},  {81, "Grey10", 0xFF555555}, {85, "Grey11", 0xFF444444},
        {82, "Grey12", 0xFF333333}, {83, "Grey13", 0xFF222222}, {86, "Grey14", 0xFF111111},
        {87, "Black", 0xFF000000},  {255, "Transparent", 0x00633563},
    };
    for (const auto& [index, name, color] : others) entries[static_cast<std::size_t>(index)] = {name, color};
    return entries;
}

// A file that cannot be opened reads as an empty string, so callers compare contents or size to
// notice it. Binary mode keeps the bytes unchanged.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes are on hand for the
// import that follows.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Reads a little-endian number by starting at its last byte and shifting: 10 04 00 00 gives 0x410
// = 1040. It does not check the length, so the caller must have checked the size of the string
// first.
std::uint32_t Le(const std::string& b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and set all
    // the higher bits of the result.
    for (int n = size - 1; n >= 0; --n) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(n)]);
    return v;
}

// A RIFF palette made by the test, with the header sizes given.
std::string Riff(std::uint32_t riffSize, std::uint32_t dataSize, std::uint16_t count,
                 const std::vector<std::uint32_t>& rgbf)
{
    // Appends the lowest byte first, the reverse of what Le reads.
    auto u32 = [](std::uint32_t v) {
        std::string s;
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>(v >> (8 * k)));
        return s;
    };
    // Both sizes and the count are written as given and never derived from the entries, so a row
    // can make the header contradict the contents. The header takes 24 bytes, with four more for
    // each entry.
    std::string s = "RIFF" + u32(riffSize) + "PAL data" + u32(dataSize);
    // The braces build the string from single characters. A plain literal would end at its first
    // zero byte and lose the version 0x0300.
    s += std::string{'\x00', '\x03', static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)};
    // An entry's lowest byte comes first in the file and is the red one: 0x00102030 is stored as
    // 30 20 10 00, red 0x30, with flags 0.
    for (std::uint32_t e : rgbf) s += u32(e);
    return s;
}

class PaletteTest : public PanelInfoFixture {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can use panel without
    // checking it for null.
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        manager->SetTransport(&controller);
        EnableUndo();
        panel = NewPanel();
        ASSERT_NE(panel, nullptr);
        const std::string folder = tmp.Path();
        const std::string version = "1.0";
        // The registered formats live outside the fixture object. They are cleared before
        // registration and again in TearDown, so no test starts with those of another.
        ResetModelClipboardFormats();
        ASSERT_EQ(S_OK, RegisterModelClipboardFormats(&folder, &version));
    }
    void TearDown() override
    {
        ResetModelClipboardFormats();
        PanelInfoFixture::TearDown();
    }

    // The palette's member text; empty when it has none.
    std::string Tree(std::int32_t number)
    {
        CQ7DataModelItem root;
        // Any result but S_OK counts as no palette. That lets the undo test compare a slot before
        // its palette exists: the tree is "" before the creation and must be "" again after the
        // undo.
        if (panel->WritePaletteData(number, &root) != S_OK) return std::string();
        return Text(&root);
    }

    // A command on the panel's palette code, run through Execute; its result.
    std::int32_t Run(std::int32_t type, std::int32_t action, std::int32_t code, std::int32_t propertyId = 0,
                     const VARIANT& value = VARIANT(), const std::string& text = std::string())
    {
        CQ8Command c;
        c.SetType(type);
        c.SetAction(action);
        c.SetPanelID(panel->GetPanelID());
        // The code holds the palette number above the low byte and the entry index in it: 0x205 is
        // entry 5 of palette 2, and 0x100 | 72 is entry 72 of palette 1.
        c.SetPaletteCode(code);
        // Property id 0 stands for a command without a data item, as copy, paste and remove use
        // it. The value is copied first because the item takes a pointer to a VARIANT that is not
        // const.
        if (propertyId) {
            VARIANT v(value);
            c.SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &v));
        }
        // With no text set, a paste takes its tree from the clipboard; with text it uses that
        // tree. The tests use both ways.
        if (!text.empty()) c.SetText(VARIANT::Bstr(text));
        c.SetUndoable(VARIANT_TRUE);
        manager->Execute(&c);
        std::int32_t result = 0;
        // The outcome is read from the command itself, as the return value of Execute is not
        // looked at.
        c.GetResult(&result);
        return result;
    }
    HRESULT Step(std::int32_t action) { return PanelStep(panel, action); }
    std::int32_t Records() const { return panel->UndoHistory().GetRecordCount(); }
    std::vector<std::int32_t> Ids()
    {
        std::vector<std::int32_t> ids;
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(S_OK, panel->GetPaletteIDs(&ids));
        return ids;
    }
    std::string Name(std::int32_t number)
    {
        CQ7Palette* p = nullptr;
        return panel->GetPalette(number, &p) == S_OK ? p->Name() : std::string("<none>");
    }
    std::string Path(const std::string& name) { return tmp.File(name); }

    CQ7Panel* panel = nullptr;
    // Each test has its own instance, so copied data and the refuse flags, one of which is still
    // set when a test ends, do not reach the next test.
    RavlinTestSupport::MemoryClipboard clipboard;
};

TEST_F(PaletteTest, ANewPanelHasPaletteOneWithEveryDefaultColourAtItsIndex)
{
    EXPECT_EQ(Ids(), std::vector<std::int32_t>{1});
    EXPECT_EQ(panel->ActivePalette(), 1);
    VARIANT colorFile;
    panel->GetColorFile(&colorFile);
    EXPECT_EQ(colorFile, VARIANT::Bstr("Palette 1"));
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    // Number 0 asks for the active palette, here palette 1.
    ASSERT_EQ(S_OK, panel->GetPaletteEntries(0, &entries));
    const auto expected = ExpectedDefaults();
    // An ASSERT, because the loop below indexes up to 255 and would read past a shorter list.
    ASSERT_EQ(entries.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i], expected[i]);
    }

    // Member names are made once, from the number, with three digits.
    const std::pair<std::int32_t, const char*> members[] = {{1, "pal_001.xma"}, {12, "pal_012.xma"},
                                                            {255, "pal_255.xma"}};
    for (const auto& [number, member] : members) {
        SCOPED_TRACE(number);
        CQ7Palette palette(number, false, panel);
        // The id is set to a different number on purpose: palette 1 gets id 2 and must still
        // answer pal_001.xma.
        palette.SetID(number + 1);
        VARIANT v;
        ASSERT_EQ(S_OK, palette.GetFileName(&v, 0));
        EXPECT_EQ(v, VARIANT::Bstr(member));
        // With 1 as the second argument the getters still return S_OK but give a neutral value: 0
        // here, and an empty text from GetFileName further down.
        ASSERT_EQ(S_OK, palette.GetNumber(&v, 1));
        EXPECT_EQ(v, VARIANT::I4(0));
        // A palette constructed with false has blank entries, unlike the first palette of a panel
        // with its default colours.
        EXPECT_EQ(palette.Entry(0).name, "");
        EXPECT_EQ(palette.Entry(255).color, 0u);
    }
    CQ7Palette palette(7, false, panel);
    EXPECT_EQ(palette.GetNumber(nullptr, 0), E_INVALIDARG);
    VARIANT empty;
    ASSERT_EQ(S_OK, palette.GetFileName(&empty, 1));
    EXPECT_EQ(empty, VARIANT::Bstr(""));
}

TEST_F(PaletteTest, CreationRenamingAndRemovalFollowTheNameAndSlotRules)
{
    std::int32_t number = 0;
    EXPECT_EQ(panel->DeletePalette(1), S_FALSE) << "the only palette stays";
    // The number goes in and out: 0 asks for the first free slot and comes back as the slot
    // chosen. It must be set to 0 again before the next call, since any other value asks for that
    // very slot.
    ASSERT_EQ(S_OK, panel->CreatePalette(&number, "", false));
    EXPECT_EQ(number, 2);
    number = 0;
    ASSERT_EQ(S_OK, panel->CreatePalette(&number, "", false));
    EXPECT_EQ(number, 3);
    EXPECT_EQ(Name(2), "Unnamed");
    // Generated names start without a suffix and count from 2, so the second unnamed palette is
    // "(2)".
    EXPECT_EQ(Name(3), "Unnamed (2)");

    struct Row {
        const char* what;
        std::function<HRESULT()> call;
        HRESULT expected;
    };
    // The calls run in the loop, in this order, on one panel. Creation ignores case when it
    // compares names, while renaming does not, so "palette 1" is refused for a new palette but
    // accepted as the new name of palette 2.
    const std::vector<Row> rows = {
        {"create under a name taken in another case", [&] { std::int32_t n = 0; return panel->CreatePalette(&n, "palette 1", false); }, kNameTaken},
        {"create at 256", [&] { std::int32_t n = 256; return panel->CreatePalette(&n, "X", false); }, S_FALSE},
        {"rename compares exactly", [&] { return panel->RenamePalette(2, "palette 1"); }, S_OK},
        {"rename to a name taken exactly", [&] { return panel->RenamePalette(3, "Palette 1"); }, kNameTaken},
        {"rename to the same name", [&] { return panel->RenamePalette(3, "Unnamed (2)"); }, S_OK},
        {"rename to an empty name", [&] { return panel->RenamePalette(3, ""); }, E_INVALIDARG},
        {"rename an empty slot", [&] { return panel->RenamePalette(9, "Nine"); }, E_INVALIDARG},
        {"remove an empty slot", [&] { return panel->DeletePalette(9); }, E_INVALIDARG},
        {"remove number 0", [&] { return panel->DeletePalette(0); }, E_INVALIDARG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.call(), row.expected);
    }
    EXPECT_EQ(Name(2), "palette 1");

    // A palette made since the project was read leaves its member for the
    // next save to remove; the freed generated name is found again.
    ASSERT_EQ(S_OK, panel->RenamePalette(2, "Unnamed"));
    // This frees slot 2 and the name "Unnamed" while palette 3 keeps "Unnamed (2)". The next
    // creation must therefore take the gap in both, not go on to slot 4 or to "Unnamed (3)".
    ASSERT_EQ(S_OK, panel->DeletePalette(2));
    EXPECT_EQ(panel->RemovedFileList(), std::vector<std::string>{"pal_002.xma"});
    number = 0;
    ASSERT_EQ(S_OK, panel->CreatePalette(&number, "", false));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(Name(2), "Unnamed");

    // With every slot taken a creation without number is refused and
    // replaces nothing.
    for (std::int32_t n = 4; n <= 255; ++n) {
        // A copy is passed because the call may write to its number, which must not disturb the
        // loop counter.
        std::int32_t k = n;
        ASSERT_EQ(S_OK, panel->CreatePalette(&k, "", false)) << n;
    }
    // Slots 2 to 255 hold 254 unnamed palettes. The first has no suffix, so slot n carries n - 1:
    // slot 3 is "(2)" and slot 255 is "(254)".
    EXPECT_EQ(Name(255), "Unnamed (254)");
    const std::string last = Tree(255);
    number = 0;
    EXPECT_EQ(panel->CreatePalette(&number, "Extra", false), S_FALSE);
    EXPECT_EQ(Tree(255), last);
    EXPECT_EQ(Ids().size(), 255u);
}

TEST_F(PaletteTest, ExportWritesTheRiffLayoutAndImportGivesTheColoursBack)
{
    const std::string file = Path("exported.pal");
    ASSERT_EQ(S_OK, panel->ExportPalette(1, file));
    const std::string b = ReadFile(file);
    // 24 bytes of header and 256 entries of 4 bytes make 1048. The fixed offsets below rely on
    // this check.
    ASSERT_EQ(b.size(), 1048u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 1048 - 8 = 1040. The data size at 16
    // counts version, count and entries: 2 + 2 + 1024 = 1028.
    EXPECT_EQ(Le(b, 4, 4), 1040u);
    EXPECT_EQ(b.substr(8, 8), "PAL data");
    EXPECT_EQ(Le(b, 16, 4), 1028u);
    EXPECT_EQ(Le(b, 20, 2), 0x0300u);
    EXPECT_EQ(Le(b, 22, 2), 256u);
    const auto expected = ExpectedDefaults();
    for (std::size_t i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t c = expected[i].second;
        // Entry 5, 0xFF5F0000, starts at 24 + 20 = 44 and must read 5F 00 00 00.
        const std::size_t at = 24 + 4 * i;
        EXPECT_EQ(static_cast<unsigned char>(b[at]), (c >> 16) & 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(b[at + 1]), (c >> 8) & 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(b[at + 2]), c & 0xFF);
        // The flags byte carries the transparency: 255 for the transparent
        // entry, 0 for opaque colours and for the empty (alpha 0) ones 255.
        EXPECT_EQ(static_cast<unsigned char>(b[at + 3]), 255 - (c >> 24));
    }

    // With no name given, the import uses the file name without its extension. The second import
    // of the same file meets that name and gets the suffix.
    for (const char* wanted : {"exported", "exported (2)"}) {
        SCOPED_TRACE(wanted);
        std::int32_t number = 0;
        ASSERT_EQ(S_OK, panel->ImportPalette(file, &number, ""));
        EXPECT_EQ(Name(number), wanted);
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        ASSERT_EQ(S_OK, panel->GetPaletteEntries(number, &entries));
        for (std::size_t i = 0; i < 256; ++i) {
            // The file holds colours only, so the entry names are lost. Alpha survives through the
            // flags byte: Transparent is written with 255 and comes back as 0x00633563.
            EXPECT_EQ(entries[i].first, "") << i;
            EXPECT_EQ(entries[i].second, expected[i].second) << i;
        }
    }

    WriteFile(Path("three.txt"), "JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 128 0\r\n1 2 3\r\n");
    std::int32_t number = 0;
    ASSERT_EQ(S_OK, panel->ImportPalette(Path("three.txt"), &number, ""));
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    ASSERT_EQ(S_OK, panel->GetPaletteEntries(number, &entries));
    EXPECT_EQ(Name(number), "three");
    // The text format has no transparency, so the listed colours become opaque. Entries beyond the
    // count stay 0, as the check of entry 3 shows.
    EXPECT_EQ(entries[0].second, 0xFFFF0000u);
    EXPECT_EQ(entries[1].second, 0xFF008000u);
    EXPECT_EQ(entries[2].second, 0xFF010203u);
    EXPECT_EQ(entries[3].second, 0u);
}

TEST_F(PaletteTest, BadPaletteFilesAreRefusedAndLeaveEverySlotAsItWas)
{
    const std::vector<std::uint32_t> opaque(256, 0x00102030u);
    const std::string header = "A\r\nB\r\n";
    struct Row {
        const char* what;
        std::string bytes;
        HRESULT expected;
    };
    // Each RIFF row spoils one thing in a layout that is otherwise right. The cut at 600 bytes
    // leaves (600 - 24) / 4 = 144 of 256 entries, and 300 entries would need 4 + 1200 = 1204 bytes
    // where the chunk declares 1028.
    const std::vector<Row> rows = {
        {"zero-length file", "", kInvalidFile},
        {"RIFF cut inside the header", Riff(1040, 1028, 256, {}).substr(0, 20), kInvalidFile},
        {"RIFF cut inside the entries", Riff(1040, 1028, 256, opaque).substr(0, 600), kInvalidFile},
        {"RIFF size larger than the file", Riff(2000, 1028, 256, opaque), kInvalidFile},
        {"data chunk larger than the file", Riff(1040, 5000, 256, opaque), kInvalidFile},
        {"more entries than the chunk holds", Riff(1040, 1028, 300, opaque), kInvalidFile},
        {"text without a count line", header, kInvalidFile},
        {"negative count", header + "-3\r\n1 2 3\r\n", kInvalidFile},
        {"count that is no number", header + "three\r\n1 2 3\r\n", kInvalidFile},
        {"colour above 255", header + "1\r\n256 0 0\r\n", kInvalidFile},
        {"colour with two blanks", header + "1\r\n1  2 3\r\n", kInvalidFile},
        {"over-long line", header + "1\r\n" + std::string(300, '1') + "\r\n", kInvalidFile},
        {"random bytes", std::string("\x13\xF7\x00\x9A\xFF\x01\x02", 7), kInvalidFile},
        {"far too large", std::string(70 * 1024, '\n'), kInvalidFile},
    };
    const std::string before = Tree(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFile(Path("bad.pal"), row.bytes);
        std::int32_t number = 1;  // the slot of palette 1 must stay untouched
        EXPECT_EQ(panel->ImportPalette(Path("bad.pal"), &number, ""), row.expected);
        // The same file is tried again with number 0, which would take a new slot on success. The
        // id list below shows that a refused import leaves no half-made palette behind.
        number = 0;
        EXPECT_EQ(panel->ImportPalette(Path("bad.pal"), &number, ""), row.expected);
        EXPECT_EQ(Ids(), std::vector<std::int32_t>{1});
        EXPECT_EQ(Tree(1), before);
    }
    std::int32_t number = 0;
    EXPECT_EQ(panel->ImportPalette(Path("missing.pal"), &number, ""), kFileNotFound);
    EXPECT_EQ(Ids(), std::vector<std::int32_t>{1});

    // A count above the lines present reads the lines there are.
    WriteFile(Path("short.txt"), header + "200\r\n9 9 9\r\n");
    // This import succeeds with "A" and "B" as its first two lines, so their wording is not
    // checked and the text rows above fail for the reason each one names.
    ASSERT_EQ(S_OK, panel->ImportPalette(Path("short.txt"), &number, ""));
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    ASSERT_EQ(S_OK, panel->GetPaletteEntries(number, &entries));
    EXPECT_EQ(entries[0].second, 0xFF090909u);
    EXPECT_EQ(entries[1].second, 0u);
}

TEST_F(PaletteTest, AFailedExportLeavesThePreviousFileAndMakesNoFolder)
{
    const std::string file = Path("keep.pal");
    WriteFile(file, "previous");
    // The old text must survive a failure at each of these stages, so an export that wrote
    // straight into the target would not pass.
    for (const CFileFaults::Kind kind : {CFileFaults::write, CFileFaults::flush, CFileFaults::rename}) {
        SCOPED_TRACE(kind);
        CFileFaults::Arm(kind, 1);
        EXPECT_NE(panel->ExportPalette(1, file), S_OK);
        // Disarmed before the file is read back, so that no fault stays armed for the steps that
        // follow.
        CFileFaults::Disarm();
        EXPECT_EQ(ReadFile(file), "previous");
    }
    EXPECT_EQ(panel->ExportPalette(1, Path("no/such/folder.pal")), kFileNotFound);
    struct stat st {};
    // Looks at the topmost missing folder, since an export that created the path would have to
    // make this one first.
    EXPECT_NE(::stat(Path("no").c_str(), &st), 0);
    EXPECT_EQ(panel->ExportPalette(1, ""), E_INVALIDARG);
    EXPECT_EQ(panel->ExportPalette(2, file), E_INVALIDARG);
}

TEST_F(PaletteTest, EveryPaletteCommandUndoesAndRedoesToTheSameTrees)
{
    // Each row runs once and is undone and redone; the trees of the
    // palettes it touches must match before, after undo and after redo.
    const std::string file = Path("cmd.pal");
    ASSERT_EQ(S_OK, panel->ExportPalette(1, file));
    struct Row {
        const char* undoName;
        std::function<std::int32_t()> run;
        std::vector<std::int32_t> palettes;
    };
    // The rows form one script and their order matters, as each starts from what the redo of the
    // row before left. Create makes palette 2, Import makes 3, Remove deletes 3 and Paste fills it
    // again from palette 2, by then named "Warm".
    const std::vector<Row> rows = {
        {"Palette Create", [&] { return Run(CT_Palette, CA_Create, 0); }, {2}},
        {"Palette Set Name", [&] { return Run(CT_Palette, CA_SetValue, 0x200, kPropPaletteListName, VARIANT::Bstr("Warm")); }, {2}},
        {"Palette Entry Set Color", [&] { return Run(CT_PaletteEntry, CA_SetValue, 0x205, kPropPaletteColor, VARIANT::Bstr("#10203040")); }, {2}},
        {"Palette Entry Set Color Value", [&] { return Run(CT_PaletteEntry, CA_SetValue, 0x206, kPropPaletteColorValue, VARIANT::I4(0x7F112233)); }, {2}},
        {"Palette Entry Set Name", [&] { return Run(CT_PaletteEntry, CA_SetValue, 0x206, kPropPaletteName, VARIANT::Bstr("Sky")); }, {2}},
        {"Palette Import", [&] { return Run(CT_Palette, CA_Open, 0, 0x6503, VARIANT::Bstr(file)); }, {3}},
        {"Palette Remove", [&] { return Run(CT_Palette, CA_Destroy, 0x300); }, {3}},
        {"Palette Paste", [&] { return Run(CT_Palette, CA_Paste, 0, 0, VARIANT(), Tree(2)); }, {3}},
        {"Palette Entry Paste", [&] {
             // Takes entry 0 of palette 1, VeryLightRed, and pastes it over entry 6 of palette 2,
             // replacing "Sky". The check for unchanged values further down relies on this name.
             CQ7DataModelItem root;
             EXPECT_EQ(S_OK, panel->WritePaletteColor(1, 0, &root));
             return Run(CT_PaletteEntry, CA_Paste, 0x206, 0, VARIANT(), Text(&root));
         }, {2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.undoName);
        std::vector<std::string> before;
        for (std::int32_t n : row.palettes) before.push_back(Tree(n));
        const std::int32_t records = Records();
        ASSERT_EQ(row.run(), S_OK);
        EXPECT_EQ(Records(), records + 1);
        std::vector<std::string> names;
        panel->UndoHistory().GetUndoNames(&names, 1);
        EXPECT_EQ(names, std::vector<std::string>{row.undoName});
        std::vector<std::string> after;
        for (std::int32_t n : row.palettes) after.push_back(Tree(n));
        // Without this check a command that did nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(after, before);
        ASSERT_EQ(S_OK, Step(CA_Undo));
        for (std::size_t k = 0; k < row.palettes.size(); ++k) EXPECT_EQ(Tree(row.palettes[k]), before[k]);
        // The redo also leaves the change in place for the next row to build on.
        ASSERT_EQ(S_OK, Step(CA_Redo));
        for (std::size_t k = 0; k < row.palettes.size(); ++k) EXPECT_EQ(Tree(row.palettes[k]), after[k]);
    }
    EXPECT_EQ(Name(3), "Warm (2)");
    EXPECT_EQ(Name(2), "Warm");

    // Values equal to the current ones change nothing and record nothing.
    const std::int32_t records = Records();
    EXPECT_EQ(Run(CT_Palette, CA_SetValue, 0x200, kPropPaletteListName, VARIANT::Bstr("Warm")), S_OK);
    EXPECT_EQ(Run(CT_PaletteEntry, CA_SetValue, 0x205, kPropPaletteColor, VARIANT::Bstr("#10203040")), S_OK);
    EXPECT_EQ(Run(CT_PaletteEntry, CA_SetValue, 0x206, kPropPaletteName, VARIANT::Bstr("VeryLightRed")), S_OK);
    EXPECT_EQ(Records(), records);

    // Refusals: the active palette, another palette's name, a wrong id, an
    // empty paste.
    EXPECT_EQ(Run(CT_Palette, CA_Destroy, 0x100), E_INVALIDARG);
    EXPECT_EQ(Run(CT_Palette, CA_SetValue, 0x300, kPropPaletteListName, VARIANT::Bstr("Warm")), kNameTaken);
    EXPECT_EQ(Run(CT_PaletteEntry, CA_SetValue, 0x300, 0x706, VARIANT::Bstr("x")), S_FALSE);
    // No text is given and nothing was copied in this test, so there is no tree to paste.
    EXPECT_EQ(Run(CT_Palette, CA_Paste, 0), E_FAIL);
    EXPECT_EQ(Records(), records);

    // An export writes the file and records nothing.
    EXPECT_EQ(Run(CT_Palette, CA_Save, 0x200, 0x6503, VARIANT::Bstr(Path("warm.pal"))), S_OK);
    EXPECT_EQ(ReadFile(Path("warm.pal")).size(), 1048u);
    EXPECT_EQ(Records(), records);
}

TEST_F(PaletteTest, CopyAndPasteGoThroughTheClipboardAndRefuseDamagedTrees)
{
    ASSERT_EQ(Run(CT_Palette, CA_Copy, 0x100), S_OK);
    EXPECT_EQ(clipboard.TextOf(static_cast<std::uint32_t>(GetModelClipboardFormat(MCF_Palette))), Tree(1));
    ASSERT_EQ(Run(CT_Palette, CA_Paste, 0), S_OK);
    EXPECT_EQ(Name(2), "Palette 1 (2)");
    std::string pasted = Tree(2);
    const std::size_t at = pasted.find("Palette 1 (2)");
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of "Palette 1 (2)". Once the name is put back, the whole tree must equal
    // the original, entries included.
    EXPECT_EQ(pasted.replace(at, 13, "Palette 1"), Tree(1)) << "the same colours and names";

    ASSERT_EQ(Run(CT_PaletteEntry, CA_Copy, 0x100 | 72), S_OK);
    ASSERT_EQ(Run(CT_PaletteEntry, CA_Paste, 0x200 | 3), S_OK);
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    ASSERT_EQ(S_OK, panel->GetPaletteEntries(2, &entries));
    EXPECT_EQ(entries[3], std::make_pair(std::string("White"), 0xFFFFFFFFu));

    // Damaged trees: no change, no new palette.
    const std::string before = Tree(2);
    const std::vector<std::string> damaged = {
        "<root><paletteData name=\"X\"><color index=\"1\">",
        "not xml at all",
        "<root><other/></root>",
    };
    // The three trees fail in different ways: one breaks off inside an element, one is not markup,
    // and one is well formed but has no palette data.
    for (const std::string& t : damaged) {
        SCOPED_TRACE(t);
        std::int32_t number = 0;
        // The result of this call is not checked; the id list and the tree of palette 2 below show
        // whether anything changed.
        panel->PastePalette(t, &number, "");
        EXPECT_NE(panel->PastePaletteEntry(t, 2, 4), S_OK);
        EXPECT_EQ(Ids(), (std::vector<std::int32_t>{1, 2}));
        EXPECT_EQ(Tree(2), before);
    }
    // A number above 255 is E_INVALIDARG for a paste, while CreatePalette answers 256 with
    // S_FALSE.
    std::int32_t number = 300;
    EXPECT_EQ(panel->PastePalette(Tree(1), &number, ""), E_INVALIDARG);

    // A clipboard that cannot be opened or refuses the data fails the copy.
    clipboard.refuseData = true;
    EXPECT_EQ(Run(CT_Palette, CA_Copy, 0x100), E_FAIL);
    clipboard.refuseData = false;
    // When the clipboard cannot be opened, paste fails as well as copy, since a paste without text
    // has to read from it.
    clipboard.refuseOpen = true;
    EXPECT_EQ(Run(CT_PaletteEntry, CA_Copy, 0x100), E_FAIL);
    EXPECT_EQ(Run(CT_Palette, CA_Paste, 0), E_FAIL);
}

TEST_F(PaletteTest, PaletteIndexColoursResolveThroughTheActiveOrANamedPalette)
{
    std::int32_t number = 2;
    ASSERT_EQ(S_OK, panel->CreatePalette(&number, "Second", false));
    CQ7Palette* second = nullptr;
    ASSERT_EQ(S_OK, panel->GetPalette(2, &second));
    // Entry gives a reference, so this writes straight into the palette without a command and
    // leaves no undo record.
    second->Entry(5) = {"Sea", 0xFF112233u};
    const std::int32_t id = panel->GetPanelID();

    struct Row {
        std::int32_t propertyId;
        std::int32_t key;
        HRESULT result;
        VARIANT value;
    };
    // The key is built like the palette code in Run, and a high part of 0 means the active
    // palette: 0x0105 and 0x0005 both give VeryDarkRed. As text the alpha comes last, so
    // 0xFF112233 reads "#112233FF". Slot 9 is empty, and its row expects the output to stay
    // untouched.
    const std::vector<Row> rows = {
        {kPropPaletteColorValue, 0x0105, S_OK, VARIANT::I4(static_cast<std::int32_t>(0xFF5F0000u))},
        {kPropPaletteColorValue, 0x0005, S_OK, VARIANT::I4(static_cast<std::int32_t>(0xFF5F0000u))},
        {kPropPaletteColorValue, 0x0205, S_OK, VARIANT::I4(static_cast<std::int32_t>(0xFF112233u))},
        {kPropPaletteColor, 0x0205, S_OK, VARIANT::Bstr("#112233FF")},
        {kPropPaletteName, 0x0205, S_OK, VARIANT::Bstr("Sea")},
        {kPropPaletteListName, 0x0200, S_OK, VARIANT::Bstr("Second")},
        {0x6505, 0x0200, S_OK, VARIANT::Bstr("pal_002.xma")},
        {kPropPaletteColorValue, 0x0905, E_INVALIDARG, VARIANT()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        VARIANT out;
        EXPECT_EQ(manager->GetProperty(row.propertyId, &out, id, 0, 0, 0, row.key, 0), row.result);
        EXPECT_EQ(out, row.value);
    }

    // The colour parser asks the document manager, which the program's
    // start-up registers with it (the source unregisters itself when it goes).
    std::uint32_t color = 0;
    // Until a source is registered, a palette index cannot be resolved and the parser answers
    // E_UNEXPECTED.
    EXPECT_EQ(ParseColorText("5", id, 0, &color), E_UNEXPECTED);
    SetPaletteColorSource(&manager->GetPaletteColors());
    ASSERT_EQ(S_OK, ParseColorText("5", id, 0, &color));
    EXPECT_EQ(color, 0xFF5F0000u);
    // The third argument names the palette: 2 reads the entry set above, while 0 follows the
    // active one.
    ASSERT_EQ(S_OK, ParseColorText("5", id, 2, &color));
    EXPECT_EQ(color, 0xFF112233u);
    EXPECT_EQ(ParseColorText("5", id, 9, &color), E_INVALIDARG);

    // The active palette: an occupied slot only; the colour file follows.
    EXPECT_EQ(Run(CT_Panel, CA_SetValue, 0, kPropPanelActivePalette, VARIANT::I4(9)), S_FALSE);
    ASSERT_EQ(Run(CT_Panel, CA_SetValue, 0, kPropPanelActivePalette, VARIANT::I4(2)), S_OK);
    // The same text and arguments gave VeryDarkRed before. The index is looked up at the time of
    // the call, so a change of active palette changes the colour it stands for.
    ASSERT_EQ(S_OK, ParseColorText("5", id, 0, &color));
    EXPECT_EQ(color, 0xFF112233u);
    VARIANT colorFile;
    panel->GetColorFile(&colorFile);
    EXPECT_EQ(colorFile, VARIANT::Bstr("Second"));
    ASSERT_EQ(S_OK, Step(CA_Undo));
    EXPECT_EQ(panel->ActivePalette(), 1);
}

}  // namespace
