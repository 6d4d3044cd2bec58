// The font row over a catalogue read from Debian's DejaVu and Liberation
// fonts and a three-face collection the test makes from DejaVu faces: one
// entry per file, sorted ignoring case, lower-case file names as values or
// the panel's own reference, the name drawn in its font (symbol and "ORV"
// fonts in the grid's face), and the fixed list's refusals.
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQXFont.h"
#include "model/core/PropertyIds.h"
#include "model/resources/SystemFontCatalogue.h"

#include "RowsTestSupport.h"

#include "support/panels/CBatchPanel.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace RowsTest;
using RavlinTestSupport::CBatchPanel;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

using Bytes = std::string;

// Font files store numbers with the high byte first. Each byte goes through unsigned char because
// a plain char may be signed, and a byte of 0x80 or more would then spread ones over the higher
// bits. The caller must make sure that four bytes exist at the position.
std::uint32_t Get32(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<unsigned char>(b[at + 3]);
}
// Overwrites four bytes in place, high byte first (shifts of 24, 16, 8 and 0). It does not grow
// the buffer, so the space must have been reserved before.
void Set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

// A TrueType collection of the given font files: a "ttcf" header, then each
// face's table directory and tables with their offsets moved to their new
// places.
void WriteCollection(const std::string& path, const std::vector<std::string>& faces)
{
    std::vector<Bytes> files;
    for (const std::string& f : faces) {
        std::ifstream in(f, std::ios::binary);
        files.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    Bytes out = "ttcf";
    // The length is given because the literal begins with a zero byte; without it the string would
    // come out empty.
    out += Bytes("\x00\x01\x00\x00", 4);
    // Reserves the face count at byte 8 and one offset per face from byte 12, to be filled in once
    // known. With three faces the header takes 24 bytes, so the first face starts at 24.
    out += Bytes(4 + 4 * files.size(), '\0');
    Set32(out, 8, static_cast<std::uint32_t>(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Bytes& f = files[i];
        // The table count is a 16-bit number at byte 4 of the font. It sets the directory's
        // length: 12 bytes plus 16 per table, so 172 bytes for ten tables.
        const std::size_t tables = (static_cast<unsigned char>(f[4]) << 8) | static_cast<unsigned char>(f[5]);
        const std::size_t base = out.size();
        Set32(out, 12 + 4 * i, static_cast<std::uint32_t>(base));
        Bytes directory = f.substr(0, 12 + 16 * tables);
        // Table offsets in a collection count from the start of the whole file, not of the face,
        // so the base is included.
        std::size_t at = base + directory.size();
        Bytes data;
        for (std::size_t t = 0; t < tables; ++t) {
            const std::size_t record = 12 + 16 * t;
            // Offset and length are read from the untouched source, while the new offset goes into
            // the copied directory. The length field stays as it is, since the padding added below
            // is not part of the table.
            const Bytes table = f.substr(Get32(f, record + 8), Get32(f, record + 12));
            Set32(directory, record + 8, static_cast<std::uint32_t>(at + data.size()));
            data += table;
            while (data.size() % 4) data += '\0';
        }
        out += directory + data;
    }
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns and can be read at once.
    std::ofstream(path, std::ios::binary) << out;
}

// Each test gets a fresh project, temporary folder and catalogue, so one test may register fonts
// with the panel without affecting the other.
class FontRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.Built());
        // The collection has to be on disk before the loop below reads it. The regular face is put
        // first, and its name is the one the list shows.
        WriteCollection(folder.File("mono.ttc"), {kDejaVu + "DejaVuSansMono.ttf", kDejaVu + "DejaVuSansMono-Bold.ttf",
                                                   kDejaVu + "DejaVuSansMono-Oblique.ttf"});
        // The expected result is 1 for the collection as well, although it adds three records: the
        // result does not count faces.
        for (const std::string& path : {kDejaVu + "DejaVuSans.ttf", kDejaVu + "DejaVuSerif.ttf", kLiberation,
                                        folder.File("mono.ttc")})
            ASSERT_EQ(ReadFontFileInfo(&catalogue, path), 1) << path;
        // A symbol font and one of the program's own, over real files.
        CSystemFontInfo symbol = catalogue.front();
        symbol.fullName = symbol.family = "Test Symbol";
        symbol.nameEncoding = 0;
        symbol.fileName = "symbolic.ttf";
        CSystemFontInfo own = catalogue.front();
        own.fullName = own.family = "ORV Glyphs";
        own.fileName = "orvglyphs.ttf";
        // A record whose file cannot be loaded.
        CSystemFontInfo broken = catalogue.front();
        broken.fullName = broken.family = "Broken Face";
        broken.fileName = "broken.ttf";
        // The path must be replaced too, or the copy would still point at the loadable font of the
        // first record.
        broken.path = folder.File("broken.ttf");
        std::ofstream(broken.path) << "not a font";
        catalogue.push_back(symbol);
        catalogue.push_back(own);
        catalogue.push_back(broken);
        project.Manager().AddSystemFonts(catalogue);
    }
    // The caller owns the row until a grid takes it. Without a value the row stays unset, which
    // the drawing test uses as its case of no font.
    CQ8FontPropertyItem* Row(const char* value = nullptr)
    {
        auto* row = new CQ8FontPropertyItem("Font", project.panelId, kPropStateFont, &project.Manager());
        if (value) {
            VARIANT v = VARIANT::Bstr(value);
            row->SetValue(v, false, false);
        }
        return row;
    }
    CBatchPanel project;
    RavlinTestSupport::ScopedTempFolder folder;
    CSystemFontInfoList catalogue;
};

}  // namespace

TEST_F(FontRow, EachFileGivesOneEntryByNameWithItsFileNameInLowerCase)
{
    // Makes sure the catalogue really holds three records for one file, so that the single
    // "mono.ttc" entry below shows they were merged.
    EXPECT_EQ(std::count_if(catalogue.begin(), catalogue.end(),
                            [](const CSystemFontInfo& r) { return r.fileName == "mono.ttc"; }),
              3);
    // The panel refers to DejaVu Serif by a file of its own.
    project.Panel()->Fonts().Register(std::make_unique<CQXFont>("DejaVu Serif", "MySerif.TTF"));
    // Built after the panel's font is registered, so that its entries can show the panel's
    // reference: "MySerif.TTF" appears as "myserif.ttf" in place of the catalogue's file name.
    std::unique_ptr<CQ8FontPropertyItem> row(Row());
    std::vector<std::string> texts, values;
    for (std::size_t i = 0; i < row->GetEntryCount(); ++i) {
        texts.push_back(row->GetEntry(i)->text);
        values.push_back(row->GetEntry(i)->value.bstrVal());
    }
    // Texts and values are compared in the same order, so a wrong pairing fails as well as a wrong
    // sort. The bold and oblique faces of the collection must not show up.
    const std::vector<std::string> wantTexts = {"Broken Face", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                                                "Liberation Sans", "ORV Glyphs", "Test Symbol"};
    const std::vector<std::string> wantValues = {"broken.ttf", "dejavusans.ttf", "mono.ttc", "myserif.ttf",
                                                 "liberationsans-regular.ttf", "orvglyphs.ttf", "symbolic.ttf"};
    EXPECT_EQ(texts, wantTexts);
    EXPECT_EQ(values, wantValues);
    EXPECT_EQ(row->GetMaxVisibleRows(), 12);
    EXPECT_TRUE(row->HasButton());
    // Only the list's values are taken; the empty value is.
    for (const char* refused : {"nosuch.ttf", "DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/dejavusans.ttf"}) {
        VARIANT v = VARIANT::Bstr(refused);
        EXPECT_FALSE(row->SetValue(v, false, false)) << refused;
    }
    VARIANT mono = VARIANT::Bstr("mono.ttc");
    EXPECT_TRUE(row->SetValue(mono, false, false));
    EXPECT_EQ(row->GetValueText(), "DejaVu Sans Mono");
    VARIANT empty = VARIANT::Bstr("");
    EXPECT_TRUE(row->SetValue(empty, false, false));
    EXPECT_EQ(row->GetValueText(), "");
}

TEST_F(FontRow, TheNameIsDrawnInItsOwnFontSymbolFontsInTheGrids)
{
    CGridWindow w;
    auto* mono = Row("mono.ttc");
    auto* liberation = Row("liberationsans-regular.ttf");
    auto* symbol = Row("symbolic.ttf");
    auto* own = Row("orvglyphs.ttf");
    auto* none = Row();
    auto* broken = Row("broken.ttf");
    for (CPropertyItemBase* r : std::vector<CPropertyItemBase*>{mono, liberation, symbol, own, none, broken})
        w.grid->InsertPropertyItem(r);
    // DejaVu Serif is not the font of any row here. The symbol and "ORV" records lie over another
    // file, so finding the serif family can only mean that the grid's face was used.
    w.grid->setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    w.Show();
    const QImage image = Grab(*w.grid);
    const int cell = w.grid->GetValueCell(0).height();
    QFont font;
    ASSERT_TRUE(mono->DrawnFont(w.grid->font(), cell, &font));
    EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans Mono");
    ASSERT_TRUE(liberation->DrawnFont(w.grid->font(), cell, &font));
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    for (CQ8FontPropertyItem* r : {symbol, own, broken}) {
        // The fallback still counts as success and fills in the font. Only a row without a value,
        // checked next, returns false.
        ASSERT_TRUE(r->DrawnFont(w.grid->font(), cell, &font));
        EXPECT_EQ(QFontInfo(font).family(), "DejaVu Serif");
    }
    EXPECT_FALSE(none->DrawnFont(w.grid->font(), cell, &font));
    // The drawn height is the grid font's pixel size, limited to the cell less 4 pixels: in a cell
    // of 20 a font of 12 stays at 12 and one of 30 becomes 16.
    const int height = std::min(QFontInfo(w.grid->font()).pixelSize(), cell - 4);
    EXPECT_EQ(mono->GetToolTipText(),
              "<font size=\"" + std::to_string(height) + "px\" color=\"black\" family=\"DejaVu Sans Mono\">DejaVu Sans "
              "Mono</font>");
    // The text is drawn: the cell holds text-coloured pixels.
    const QRect c = w.grid->GetValueCell(0);
    int dark = 0;
    for (int x = c.left(); x < c.right(); ++x)
        for (int y = c.top(); y < c.bottom(); ++y) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    // A tall grid font is kept inside the cell.
    ASSERT_TRUE(mono->DrawnFont(QFont(QStringLiteral("DejaVu Sans"), 60), cell, &font));
    EXPECT_EQ(font.pixelSize(), cell - 4);
    // Delete leaves the font.
    w.grid->SelectPropertyItem(mono);
    w.grid->setFocus();
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(mono->GetValue().bstrVal(), "mono.ttc");
}
