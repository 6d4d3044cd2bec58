// The colour row over the batch project: the values it takes and refuses
// against the panel's active palette, the text it shows, the swatch blended
// over the row's background (hatched when translucent), the colour dialog
// it opens on its value or the preferences' default, and Delete.
// The model before Qt: its names clash with Qt's keyword macros.
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"

#include "RowsTestSupport.h"

#include "model/core/PropertyIds.h"
#include "support/panels/CBatchPanel.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/grid/SystemColours.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"

#include <gtest/gtest.h>

using namespace RowsTest;
using RavlinTestSupport::CBatchPanel;

namespace {

// The caller owns the returned row until it wraps it in a unique_ptr or inserts it into a grid.
// Only a negative panelId is replaced by the project's panel, so 0 passes through and makes a row
// of no panel. The result of SetValue is dropped, so a caller that tests a refusal passes a null
// value and sets it itself.
CQ8ColorPropertyItem* MakeRow(CBatchPanel& project, const char* value, bool opacity,
                              std::uint32_t property = kPropStateFillColor, std::int32_t panelId = -1)
{
    auto* row = new CQ8ColorPropertyItem("colour", panelId < 0 ? project.panelId : panelId, property, &project.Manager());
    row->SetOpacityFlag(opacity);
    if (value) {
        VARIANT v = VARIANT::Bstr(value);
        row->SetValue(v, false, false);
    }
    return row;
}

// Palette entry texts are resolved through the project's palettes, as the
// program's start-up arranges.
class CPaletteScope {
public:
    // The source is one pointer shared by the whole program. A scope has to be declared after its
    // project, so that it is destroyed first and the pointer is cleared while the palettes still
    // exist.
    explicit CPaletteScope(CBatchPanel& project) { SetPaletteColorSource(&project.Manager().GetPaletteColors()); }
    ~CPaletteScope() { SetPaletteColorSource(nullptr); }
};

}  // namespace

TEST(ColorRow, ValuesAreCheckedAndShownReadably)
{
    CBatchPanel project;
    CPaletteScope palettes(project);
    ASSERT_TRUE(project.Built());
    struct Case {
        const char* value;
        bool opacity;
        bool taken;
        const char* shown;
    };
    // Entry texts count from 0 but are shown counting from 1, so "3" reads "Index 4". Without
    // opacity the alpha digits are left out of the shown text, and "Red" gives #BF0000 instead of
    // #BF0000FF.
    const std::vector<Case> cases = {
        {"#FF000080", false, true, "#FF0000"},
        {"#FF000080", true, true, "#FF000080"},
        {"#12AB34", true, true, "#12AB34"},
        {"3", true, true, "Index 4 (Sky)"},
        {"1", false, true, "Index 2 (Crimson)"},
        {"Red", true, true, "Red (#BF0000FF)"},
        {"Red", false, true, "Red (#BF0000)"},
        {"transparent", true, true, "transparent"},
        {"Transparent", false, true, "Transparent (#633563)"},
        {"#12345", true, false, ""},
        {"#GG0000", true, false, ""},
        {"NoSuchColour", true, false, ""},
        {"256", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + std::string(c.opacity ? " with opacity" : " without"));
        std::unique_ptr<CQ8ColorPropertyItem> row(MakeRow(project, nullptr, c.opacity));
        VARIANT v = VARIANT::Bstr(c.value);
        EXPECT_EQ(row->SetValue(v, false, false), c.taken);
        // The shown text is made from the stored value, which may be longer than what is shown.
        // After a refusal the row must still be VT_EMPTY, so a bad text leaves no trace.
        if (c.taken) EXPECT_EQ(row->ShownText(row->GetValue().bstrVal()), c.shown);
        else EXPECT_EQ(row->GetValue().vt(), VT_EMPTY);
    }
    // An unnamed entry shows its colour; a row of no panel refuses entries.
    CQ7Palette* palette = nullptr;
    ASSERT_EQ(project.Panel()->GetPalette(project.Panel()->ActivePalette(), &palette), S_OK);
    // This changes the project's own palette, so it has to happen before the row is asked for its
    // text. The case table above needs the names intact.
    palette->Entry(7).name.clear();
    std::unique_ptr<CQ8ColorPropertyItem> row(MakeRow(project, "7", true));
    std::uint32_t argb = 0;
    // The expected colour is parsed and formatted from the palette instead of being written out,
    // so the check holds whatever colour entry 7 has.
    ASSERT_EQ(ParseColorText("7", project.panelId, 0, &argb), S_OK);
    std::string text;
    FormatColorText(argb, &text);
    EXPECT_EQ(row->ShownText("7"), "Index 8 (" + text + ")");
    // Panel id 0 leaves no palette to look in, so "3", which was taken above, is refused here.
    std::unique_ptr<CQ8ColorPropertyItem> loose(MakeRow(project, nullptr, true, kPropStateFillColor, 0));
    VARIANT entry = VARIANT::Bstr("3");
    EXPECT_FALSE(loose->SetValue(entry, false, false));
    // ARGB numbers of every alpha become colour texts.
    for (std::uint32_t alpha : {0u, 1u, 0x80u, 0xFFu}) {
        // The number is ARGB while the text puts alpha last: alpha 0x80 gives 0x80123456, a
        // negative value once cast to a signed 32-bit number, and the text "#12345680". Alpha 0
        // and 1 check that small alphas keep both digits.
        VARIANT number = VARIANT::I4(static_cast<std::int32_t>(alpha << 24 | 0x123456u));
        ASSERT_TRUE(loose->SetValue(number, false, false));
        char want[16];
        std::snprintf(want, sizeof want, "#123456%02X", alpha);
        EXPECT_EQ(loose->GetValue().bstrVal(), want);
        EXPECT_EQ(loose->GetColor(), alpha << 24 | 0x123456u);
    }
    // The number type matters, not just the value: a 16-bit integer is refused where a 32-bit one
    // was taken.
    VARIANT other = VARIANT::I2(3);
    EXPECT_FALSE(loose->SetValue(other, false, false));
}

TEST(ColorRow, TheSwatchIsTheColourBlendedOverTheRowAndHatchedWhenTranslucent)
{
    CBatchPanel project;
    CPaletteScope palettes(project);
    CGridWindow w;
    // Both rows hold the same half-transparent red and differ only in the opacity flag. The order
    // of insertion makes this one row 0 and the other row 1 for the pixel probes.
    auto* solid = MakeRow(project, "#FF000080", false);
    auto* seeThrough = MakeRow(project, "#FF000080", true);
    w.grid->InsertPropertyItem(solid);
    w.grid->InsertPropertyItem(seeThrough);
    w.Show();
    const QImage image = Grab(*w.grid);
    const QColor back = Sys(w.grid->GetColour(CPropertyListCtrl::kValueColours));
    auto swatchPixels = [&](int row) {
        // The probe stays a few pixels inside the swatch on each side, so edge pixels do not count
        // as a wrong colour. The solid row's swatch width serves for both rows.
        const QRect cell = w.grid->GetValueCell(row);
        std::vector<QColor> inside;
        for (int x = cell.left() + 2; x < cell.left() + solid->GetSwatchWidth() - 2; ++x)
            for (int y = cell.top() + 5; y < cell.bottom() - 4; ++y) inside.push_back(Pixel(image, x, y));
        return inside;
    };
    // Without the opacity flag the alpha of 0x80 is ignored, so the pixels must be full red with
    // nothing of the background in them.
    for (const QColor& c : swatchPixels(0)) ASSERT_EQ(c, QColor(255, 0, 0));
    // Half of red over the background, and hatch lines of half red over the
    // button shadow colour.
    const QColor fill(CQ8ColorPropertyItem::Blend(0x80, 255, back.red()), CQ8ColorPropertyItem::Blend(0x80, 0, back.green()),
                      CQ8ColorPropertyItem::Blend(0x80, 0, back.blue()));
    const QColor shadow = Sys(GetSysColor(COLOR_BTNSHADOW));
    const QColor hatch(CQ8ColorPropertyItem::Blend(0x80, 255, shadow.red()), CQ8ColorPropertyItem::Blend(0x80, 0, shadow.green()),
                       CQ8ColorPropertyItem::Blend(0x80, 0, shadow.blue()));
    int fills = 0, hatches = 0, others = 0;
    // The nested conditional yields one of the three counters itself, which the ++ then raises, so
    // each pixel is counted once. Fill and hatch have loose lower limits, but a single pixel of a
    // third colour fails the test.
    for (const QColor& c : swatchPixels(1)) (c == fill ? fills : c == hatch ? hatches : others)++;
    EXPECT_GT(fills, 20);
    EXPECT_GT(hatches, 5);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(seeThrough->GetValueTextOffset(), seeThrough->GetSwatchWidth() + 4);
    EXPECT_EQ(seeThrough->GetToolTipText(), "#FF000080");
    EXPECT_FALSE(seeThrough->IsValueTruncated());
    // A shortened text marks the row for its tool tip.
    EXPECT_TRUE(solid->IsValueTruncated());
    // The blend must scale by 255, not 256: 128 * 255 / 255 is 128 and 1 * 255 / 255 is 1, where a
    // truncating division by 256 would give 127 and 0.
    EXPECT_EQ(CQ8ColorPropertyItem::Blend(0x80, 255, 0), 128);
    EXPECT_EQ(CQ8ColorPropertyItem::Blend(1, 255, 0), 1);
}

TEST(ColorRow, KeysAndTheButtonOpenTheDialogOnTheValueOrTheDefault)
{
    CBatchPanel project;
    CPaletteScope palettes(project);
    CGridWindow w;
    auto* fill = MakeRow(project, nullptr, true, kPropStateFillColor);
    auto* effect = MakeRow(project, nullptr, true, kPropStateTextEffectColor);
    auto* border = MakeRow(project, "#10203040", false, kPropStateBorderColor);
    w.grid->InsertPropertyItem(fill);
    w.grid->InsertPropertyItem(effect);
    w.grid->InsertPropertyItem(border);
    w.Show();
    EXPECT_EQ(fill->DefaultColorText(), "#0000dfff");
    EXPECT_EQ(effect->DefaultColorText(), "");
    struct Step {
        CQ8ColorPropertyItem* row;
        Qt::Key key;
        std::string startsOn;
        bool accept;
        std::string after;
    };
    // An accepted dialog stores its colour in upper case, even when that is only the default it
    // started on. A rejected one leaves the row as it was, so the effect row stays empty. The
    // border row starts with its alpha digits although it does not allow opacity.
    const std::vector<Step> steps = {
        {fill, Qt::Key_Space, "#0000dfff", true, "#0000DFFF"},
        {border, Qt::Key_Return, "#10203040", false, "#10203040"},
        // No default: the dialog starts on its own colour.
        {effect, Qt::Key_Return, "#808080ff", false, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.startsOn);
        w.grid->SelectPropertyItem(s.row);
        w.grid->setFocus();
        std::string seen;
        // The handler has to be set before the key is sent, because the dialog is opened and
        // closed while Key runs. It may therefore capture locals by reference, and seen is ready
        // for the check right after.
        WhenModal(w.grid, [&](QWidget* modal) {
            auto* dialog = dynamic_cast<Ravlin5::CQ8ColorDialog*>(modal);
            if (dialog) seen = dialog->GetColorString();
            s.accept ? static_cast<QDialog*>(modal)->accept() : static_cast<QDialog*>(modal)->reject();
        });
        Key(w.grid, s.key);
        EXPECT_EQ(seen, s.startsOn);
        // A row that never got a value holds VT_EMPTY, so the type is checked before the text is
        // read.
        EXPECT_EQ(s.row->GetValue().vt() == VT_BSTR ? s.row->GetValue().bstrVal() : "", s.after);
    }
    // The button opens it too.
    bool opened = false;
    WhenModal(w.grid, [&](QWidget* modal) {
        opened = true;
        // Rejecting keeps the border row at "#10203040", which the Delete check below relies on.
        static_cast<QDialog*>(modal)->reject();
    });
    border->OnButtonClicked(CQ8ColorPropertyItem::kButtonId);
    EXPECT_TRUE(opened);
    // Delete clears only where opacity is allowed.
    w.grid->calls.clear();
    w.grid->SelectPropertyItem(border);
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(border->GetValue().bstrVal(), "#10203040");
    w.grid->SelectPropertyItem(fill);
    Key(w.grid, Qt::Key_Delete);
    EXPECT_EQ(fill->GetValue().bstrVal(), "#00000000");
    // The call list was cleared before both key presses, so the single call belongs to the fill
    // row. The refused Delete on the border row must not report a change.
    EXPECT_EQ(w.grid->Calls("OnValueChanged").size(), 1u);
}
