// The colour dialog offscreen, driven without exec through its controls:
// the colour texts it takes and the page each opens, what OK hands out on
// each page, the colour carried between pages, the RGBA page's fields, hex
// field and screen grab, and the named page.
#include "model/core/PropertyDictionary.h"
#include "support/RecordingPrompt.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/controls/CRVLPropertySheetCtrl.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CColorSpace.h"
#include "ui/properties/colour/CGrabColorButton.h"
#include "ui/properties/colour/CNameColorPage.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/colour/CRGBAColorPage.h"
#include "ui/properties/colour/CRGBAHexEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using Ravlin5::CBaseColorDlg;
using Ravlin5::CNameColorPage;
using Ravlin5::CQ8ColorDialog;
using Ravlin5::CRGBAColorPage;
using RavlinTestSupport::RecordingPrompt;

namespace {

// Looks a value up by exact spelling, unlike the dialog, which takes "rEd" for "Red". A name that
// is not in the table gives 0, so callers must spell it as the table does.
std::uint32_t NamedValue(const char* name)
{
    for (const NAMEDCOLOR& c : NamedColors())
        if (std::string(c.name) == name) return c.value;
    return 0;
}

// The first opaque named colour nearest by red, green and blue.
int NearestNamed(std::uint32_t argb, bool withTransparent)
{
    // Stays -1 when no entry qualifies. Callers use the result as an index, so they rely on the
    // table holding at least one eligible colour.
    int best = -1;
    long bestDistance = 0;
    const std::vector<NAMEDCOLOR>& table = NamedColors();
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        const std::uint32_t v = table[static_cast<std::size_t>(i)].value;
        // Entries whose top byte is not FF take part only when withTransparent is set, which
        // matches a dialog opened with opacity.
        if (!withTransparent && (v >> 24) != 0xFF) continue;
        // The channels are widened to signed long before subtracting, because the difference of
        // two unsigned values would wrap below zero. The shift binds tighter than the mask, so v
        // >> 16 & 0xFF is the red byte. Alpha plays no part in the distance.
        const long dr = long(v >> 16 & 0xFF) - long(argb >> 16 & 0xFF), dg = long(v >> 8 & 0xFF) - long(argb >> 8 & 0xFF),
                   db = long(v & 0xFF) - long(argb & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        // The first eligible entry is taken whatever its distance. After that the strict
        // comparison keeps the lower index when two entries are equally near.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Holds a shown dialog together with the prompt that collects its messages. The prompt is declared
// first, so it exists before the dialog is built and is destroyed after it; swapping the two
// members would break that.
struct Shown {
    RecordingPrompt prompt;
    std::unique_ptr<CQ8ColorDialog> dialog;
    Shown(const VARIANT& colour, bool opacity)
    {
        // The 0 stands where the palette tests pass a panel id. Without a panel the dialog has no
        // palette page, so chooser index 1 is the named page in these tests.
        dialog = std::make_unique<CQ8ColorDialog>(colour, 0, opacity);
        dialog->show();
    }
    CRGBAColorPage& Rgba() { return *dialog->RGBAPage(); }
    QLineEdit* Field(CRGBAColorPage::Field f) { return Rgba().FieldEdit(f); }
    void Choose(int index) { dialog->Chooser()->setCurrentIndex(index); }
    // Returns the colour text whether or not the click closed the dialog. A test that expects OK
    // to be refused clicks the button itself and looks at isVisible().
    std::string Ok()
    {
        dialog->OkButton()->click();
        return dialog->GetColorString();
    }
};

}  // namespace

TEST(ColorDialogTest, SetColorTakesNumbersTextsAndNothingAndRefusesTheRest)
{
    // One input with the state expected after SetColor. The page counts 0 for RGBA, 1 for palette
    // and 2 for named, which is not the chooser's numbering when the palette page is absent.
    struct Row {
        const char* label;
        VARIANT colour;
        HRESULT result;
        int page;
        // One-based entry number, compared only for rows that land on page 1. A 0 there leaves the
        // entry unchecked, as for the overlong run of digits.
        int entry;
        std::string text;
        std::uint32_t value;
    };
    // Refused inputs must leave this default text and its value 0xFF808080 in place, even where
    // they still change the page to show.
    const std::string grey = CBaseColorDlg::kDefaultColor;
    // Texts put the alpha last, values put it first: "#FF000080" becomes 0x80FF0000, and the
    // number 0x11223344 reads back as "#22334411". Six digits get alpha FF. An index text counts
    // from zero and the entry from one, so "12" selects entry 13 although the call fails for want
    // of a panel.
    const std::vector<Row> rows = {
        {"eight digits", VARIANT::Bstr("#FF000080"), S_OK, 0, 1, "#FF000080", 0x80FF0000u},
        {"six digits", VARIANT::Bstr("#12ab34"), S_OK, 0, 1, "#12ab34", 0xFF12AB34u},
        {"a number", VARIANT::I4(static_cast<std::int32_t>(0x11223344)), S_OK, 0, 1, "#22334411", 0x11223344u},
        {"a name", VARIANT::Bstr("rEd"), S_OK, 2, 1, "rEd", NamedValue("Red")},
        {"an index without a panel", VARIANT::Bstr("12"), E_INVALIDARG, 1, 13, grey, 0xFF808080u},
        {"empty text", VARIANT::Bstr(""), E_INVALIDARG, 1, 1, grey, 0xFF808080u},
        {"#", VARIANT::Bstr("#"), E_INVALIDARG, 0, 1, grey, 0xFF808080u},
        {"seven digits", VARIANT::Bstr("#1234567"), E_INVALIDARG, 0, 1, grey, 0xFF808080u},
        {"not hex", VARIANT::Bstr("#GGGGGG"), E_INVALIDARG, 0, 1, grey, 0xFF808080u},
        {"a blank first", VARIANT::Bstr(" red"), S_FALSE, 1, 1, grey, 0xFF808080u},
        {"a sign", VARIANT::Bstr("-1"), S_FALSE, 1, 1, grey, 0xFF808080u},
        {"1 MiB of letters", VARIANT::Bstr(std::string(1 << 20, 'a')), S_FALSE, 2, 1, grey, 0xFF808080u},
        {"1 MiB of digits", VARIANT::Bstr(std::string(1 << 20, '9')), E_INVALIDARG, 1, 0, grey, 0xFF808080u},
        {"a double", VARIANT::R8(1.0), E_INVALIDARG, 0, 1, grey, 0xFF808080u},
        {"a switch", VARIANT::Bool(true), E_INVALIDARG, 0, 1, grey, 0xFF808080u},
        {"nothing", VARIANT(), S_OK, 0, 1, grey, 0xFF808080u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A fresh dialog for each row, so a refused value is compared with the default and not
        // with what an earlier row left behind.
        CBaseColorDlg dialog(0, true, nullptr);
        EXPECT_EQ(dialog.GetColorString(), grey);
        EXPECT_EQ(dialog.SetColor(row.colour), row.result);
        EXPECT_EQ(dialog.GetPageToShow(), row.page);
        // The entry number is looked at only where the text was taken for an index or for the
        // palette page.
        if (row.page == 1 && row.entry > 0) EXPECT_EQ(dialog.GetEntryNumber(), row.entry);
        EXPECT_EQ(dialog.GetColorString(), row.text);
        EXPECT_EQ(dialog.GetColorValue(), row.value);
    }
}

TEST(ColorDialogTest, WithoutAPanelTwoPagesAndAnIndexOpensTheNamedPageNearMidGrey)
{
    // The index is refused without a panel, so the colour stays at the default 0xFF808080. The
    // dialog then opens on the named page with the entry nearest to that grey.
    Shown s(VARIANT::Bstr("12"), true);
    QComboBox* chooser = s.dialog->Chooser();
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->itemText(0).toStdString(), "RGB Color");
    EXPECT_EQ(chooser->itemText(1).toStdString(), "Color Name");
    EXPECT_EQ(s.dialog->PalettePage(), nullptr);
    EXPECT_EQ(s.dialog->GetSheet()->GetActivePage(), s.dialog->NamePage());
    EXPECT_EQ(chooser->currentIndex(), 1);
    // The dialog was opened with opacity, so the expected search has to include the entries that
    // are not opaque.
    EXPECT_EQ(s.dialog->NamePage()->GetSelectedIndex(), NearestNamed(0xFF808080u, true));
    // A name text without a panel opens the named page too.
    Shown named(VARIANT::Bstr("RED"), false);
    EXPECT_EQ(named.dialog->GetSheet()->GetActivePage(), named.dialog->NamePage());
    EXPECT_EQ(named.dialog->NamePage()->GetSelectedIndex(), 2);
    // OK hands out the spelling of the table, not the "RED" that was passed in.
    EXPECT_EQ(named.Ok(), "Red");
}

TEST(ColorDialogTest, OkHandsOutTheColourWithOrWithoutItsOpacity)
{
    // The last two digits are the opacity: 0x80 is 128, so the swatch expects 128 / 255.
    Shown on(VARIANT::Bstr("#FF000080"), true);
    EXPECT_EQ(on.dialog->GetSheet()->GetActivePage(), on.dialog->RGBAPage());
    EXPECT_EQ(on.Rgba().Value(CRGBAColorPage::kRed), 255);
    EXPECT_EQ(on.Rgba().Value(CRGBAColorPage::kOpacity), 128);
    EXPECT_EQ(on.Rgba().HexEdit()->text().toStdString(), "FF000080");
    EXPECT_TRUE(on.Rgba().OpacityBar()->isEnabled());
    // The swatch: New and Current both start on the colour.
    EXPECT_EQ(on.dialog->GetSwatch()->GetRGB(), 0xFF0000u);
    EXPECT_DOUBLE_EQ(on.dialog->GetSwatch()->GetOriginalOpacity(), 128 / 255.0);
    EXPECT_EQ(on.Ok(), "#FF000080");
    EXPECT_FALSE(on.dialog->isVisible());

    // The same text without opacity: the alpha 80 is dropped on the way in and the colour is
    // treated as opaque. The hex field shrinks to six digits, yet the text handed out keeps eight
    // and ends in FF.
    Shown off(VARIANT::Bstr("#FF000080"), false);
    EXPECT_FALSE(off.Rgba().OpacityBar()->isEnabled());
    EXPECT_FALSE(off.Field(CRGBAColorPage::kOpacity)->isEnabled());
    EXPECT_FALSE(off.Rgba().OpacityLabel()->isEnabled());
    EXPECT_EQ(off.Rgba().HexEdit()->text().toStdString(), "FF0000");
    EXPECT_DOUBLE_EQ(off.dialog->GetSwatch()->GetOpacity(), 1.0);
    EXPECT_EQ(off.Ok(), "#FF0000FF");
    EXPECT_EQ(off.dialog->GetColorValue(), 0xFFFF0000u);
    // Without opacity "Transparent" is not listed.
    EXPECT_EQ(off.dialog->NamePage()->ListedCount(), 88);
    // The first dialog was closed by OK but still exists, so its page can be asked. The one extra
    // row is "Transparent".
    EXPECT_EQ(on.dialog->NamePage()->ListedCount(), 89);
}

TEST(ColorDialogTest, SwitchingPagesCarriesTheNearestColourOverAndBack)
{
    Shown s(VARIANT::Bstr("#F00505FF"), true);
    // The expected entry is worked out from the table instead of being written down, so the test
    // does not depend on which named colour lies closest to F00505.
    const int nearest = NearestNamed(0xFFF00505u, true);
    s.Choose(1);
    EXPECT_EQ(s.dialog->GetSheet()->GetActivePage(), s.dialog->NamePage());
    EXPECT_EQ(s.dialog->NamePage()->GetSelectedIndex(), nearest);
    const std::uint32_t value = NamedColors()[static_cast<std::size_t>(nearest)].value;
    // The swatch's GetRGB leaves out the alpha, so the top byte of the table value is masked off.
    EXPECT_EQ(s.dialog->GetSwatch()->GetRGB(), value & 0xFFFFFFu);
    // Back on the RGBA page the named colour is shown.
    s.Choose(0);
    // The switch is lossy: the page shows the named colour it came back with, not the F00505 the
    // dialog was opened on.
    EXPECT_EQ(s.Rgba().Value(CRGBAColorPage::kRed), CColorSpace::Red(value));
    EXPECT_EQ(s.Rgba().Value(CRGBAColorPage::kGreen), CColorSpace::Green(value));
    std::string text;
    FormatColorText(value, &text);
    // The answer follows the active page. The RGBA page gives the formatted colour text here,
    // while the named page below gives a name.
    EXPECT_EQ(s.Ok(), text);

    // A colour chosen on the named page comes back as its name.
    Shown n(VARIANT::Bstr("#000000FF"), true);
    n.Choose(1);
    QTreeWidget* list = n.dialog->NamePage()->List();
    // The list starts in table order, so row 0 is entry 0 of NamedColors().
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(n.dialog->GetSwatch()->GetRGB(), NamedColors()[0].value & 0xFFFFFFu);
    EXPECT_EQ(n.Ok(), NamedColors()[0].name);
}

TEST(ColorDialogTest, TheNamedPageMatchesNamesWithoutCaseAndOnlyListedOnes)
{
    Shown on(VARIANT::Bstr("#000000FF"), true);
    CNameColorPage* page = on.dialog->NamePage();
    on.Choose(1);
    page->SelectByName("TRANSPARENT");
    // Index 88 is the last of the 89 rows. That is why a dialog without opacity can leave this
    // entry out and keep the numbering of the other 88.
    EXPECT_EQ(page->GetSelectedIndex(), 88);
    EXPECT_DOUBLE_EQ(on.dialog->GetSwatch()->GetOpacity(), 0.0);
    EXPECT_EQ(on.Ok(), "Transparent");
    // None of these names a listed colour. "#FF0000" is a good colour text for SetColor, but
    // SelectByName matches names only.
    for (const char* ignored : {"", "#FF0000", "5red", "NoSuchColour"}) {
        SCOPED_TRACE(ignored);
        // White is chosen again on each pass, so every ignored text is tested against a known
        // selection.
        page->SelectByName("white");
        const int before = page->GetSelectedIndex();
        page->SelectByName(ignored);
        EXPECT_EQ(page->GetSelectedIndex(), before);
    }
    Shown off(VARIANT::Bstr("#000000FF"), false);
    off.Choose(1);
    // A listed name goes first, so that the refused "Transparent" has a selection it must leave
    // alone.
    off.dialog->NamePage()->SelectByName("black");
    const int black = off.dialog->NamePage()->GetSelectedIndex();
    off.dialog->NamePage()->SelectByName("Transparent");
    EXPECT_EQ(off.dialog->NamePage()->GetSelectedIndex(), black) << "not listed, not chosen";
}

TEST(ColorDialogTest, TheHexFieldTakesHexDigitsOnlyAndIsPutRightWhenLeft)
{
    Shown on(VARIANT::Bstr("#000000FF"), true);
    on.Choose(0);
    CRGBAHexEdit* hex = on.Rgba().HexEdit();
    // Qt gives keyboard focus only within the active window. Without this the field would not gain
    // focus, nor lose it later, and the correction on leaving would not run.
    QApplication::setActiveWindow(on.dialog.get());
    hex->setFocus();
    hex->clear();
    // A lower case digit is taken and shown in upper case.
    QTest::keyClicks(hex, "f");
    EXPECT_EQ(hex->text().toStdString(), "F");
    // 0000000F: black with opacity 15.
    EXPECT_EQ(on.Rgba().Value(CRGBAColorPage::kOpacity), 15);
    EXPECT_EQ(on.Rgba().Value(CRGBAColorPage::kBlue), 0);
    EXPECT_DOUBLE_EQ(on.dialog->GetSwatch()->GetOpacity(), 15 / 255.0);
    QTest::keyClicks(hex, "G 1234567");  // G and the blank refused; then seven digits, the last one over 8
    EXPECT_EQ(hex->text().toStdString(), "F1234567");
    // F1234567 already fills the eight places, so a ninth digit is refused and the text stays as
    // it is.
    QTest::keyClicks(hex, "9");
    EXPECT_EQ(hex->text().toStdString(), "F1234567");
    // The eight digits are read in pairs as red, green, blue and opacity: F1, 23, 45, 67.
    EXPECT_EQ(on.Rgba().Value(CRGBAColorPage::kRed), 0xF1);
    EXPECT_EQ(on.Rgba().Value(CRGBAColorPage::kOpacity), 0x67);
    // Pasted texts: letters past F empty the field, which then reads zeros;
    // 20 digits keep their last 8.
    for (const auto& [pasted, left] : std::vector<std::pair<const char*, const char*>>{
             {"12Z4", "00000000"}, {"12345678901234567890", "34567890"}, {"ab c", "00000000"}, {"7", "00000007"}}) {
        SCOPED_TRACE(pasted);
        // The field needs the focus before the text is set, since it is the move to the red field
        // that counts as leaving it.
        hex->setFocus();
        // setText does not pass through the key handling, so it can bring in letters and lengths
        // that typing would refuse, as a paste does.
        hex->setText(QString::fromLatin1(pasted));
        // Moving the focus away triggers the correction. Short texts are filled with zeros from
        // the left, so "7" becomes 00000007.
        on.Field(CRGBAColorPage::kRed)->setFocus();
        EXPECT_EQ(hex->text().toStdString(), left);
    }
    // Left over from the last row: 00000007 is black with opacity 7.
    EXPECT_EQ(on.Rgba().Value(CRGBAColorPage::kOpacity), 7);

    Shown off(VARIANT::Bstr("#000000FF"), false);
    CRGBAHexEdit* six = off.Rgba().HexEdit();
    six->setFocus();
    six->clear();
    QTest::keyClicks(six, "F");
    // 00000F: blue 15, opaque.
    EXPECT_EQ(off.Rgba().Value(CRGBAColorPage::kBlue), 15);
    EXPECT_EQ(off.Rgba().Value(CRGBAColorPage::kOpacity), 255);
    // Only six places exist without opacity. After the F there is room for 12345, and the 6 is
    // refused.
    QTest::keyClicks(six, "123456");
    EXPECT_EQ(six->text().toStdString(), "F12345");
    EXPECT_EQ(off.Ok(), "#F12345FF");
}

TEST(ColorDialogTest, FieldsOutOfRangeAreToldAndCorrected)
{
    // A typed text, the text the field is left with, and the number of prompts that a single
    // setText raises.
    struct Row {
        CRGBAColorPage::Field field;
        const char* typed;
        const char* left;
        std::size_t messages;
    };
    // Digits are cut from the end until the number fits: 300 becomes 30, and 2600 passes 260
    // before it fits as 26. A negative number becomes 0. The prompt count depends on the field:
    // -300 raises one prompt in saturation and three in hue. 255 is the upper bound and passes
    // silently.
    const Row rows[] = {
        {CRGBAColorPage::kRed, "300", "30", 1},     {CRGBAColorPage::kRed, "2600", "26", 1},
        {CRGBAColorPage::kSat, "-300", "0", 1},     {CRGBAColorPage::kHue, "-300", "0", 3},
        {CRGBAColorPage::kOpacity, "256", "25", 1}, {CRGBAColorPage::kBlue, "255", "255", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // A new dialog and a new prompt for each row keep the message counts from adding up.
        Shown s(VARIANT::Bstr("#10203040"), true);
        s.Field(row.field)->setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(s.Field(row.field)->text().toStdString(), row.left);
        ASSERT_EQ(s.prompt.messages.size(), row.messages);
        for (const auto& m : s.prompt.messages) {
            EXPECT_EQ(m.text, "You must enter a value in the range 0 to 255.");
            // The style also carries other flags, so the icon bits are masked out before
            // comparing.
            EXPECT_EQ(m.style & MB_ICONMASK, MB_ICONERROR);
        }
    }
    // A hue of 255 reads as (255 + 0.5) / 255, held at 1: the hue of red
    // again. With saturation 255 (1) and brightness 128 ((128 + 0.5) / 255):
    // m2 = 1, m1 = 2 * 128.5 / 255 - 1, so green and blue come out at
    // trunc(m1 * 255 + 0.5) = 2.
    Shown hue(VARIANT::Bstr("#FF0000FF"), true);
    // Typing a hue rebuilds the colour from the three rounded HSL fields and not from the exact
    // colour. Pure red has lightness 0.5, but its field shows 128 and reads back as 128.5 / 255,
    // so the result is FF0202.
    hue.Field(CRGBAColorPage::kHue)->setText("255");
    EXPECT_EQ(hue.Rgba().Value(CRGBAColorPage::kRed), 255);
    EXPECT_EQ(hue.Rgba().Value(CRGBAColorPage::kGreen), 2);
    EXPECT_EQ(hue.Rgba().Value(CRGBAColorPage::kBlue), 2);
    // Twelve digits are no integer: nothing changes, OK keeps the dialog open.
    Shown big(VARIANT::Bstr("#10203040"), true);
    big.Field(CRGBAColorPage::kGreen)->setText("123456789012");
    // A text that is no integer is not reported while it is typed. The message comes only when OK
    // is pressed, unlike a number out of range, which is reported at once.
    EXPECT_TRUE(big.prompt.messages.empty());
    EXPECT_EQ(big.Rgba().Value(CRGBAColorPage::kRed), 0x10);
    big.dialog->OkButton()->click();
    EXPECT_TRUE(big.dialog->isVisible());
    ASSERT_EQ(big.prompt.messages.size(), 1u);
    EXPECT_EQ(big.prompt.messages[0].text, CRGBAColorPage::kNotIntegerText);
    // The refused OK leaves the colour text as it was given at the start.
    EXPECT_EQ(big.dialog->GetColorString(), "#10203040");
    // A typed field updates the others and the swatch.
    big.Field(CRGBAColorPage::kGreen)->setText("+32");
    EXPECT_EQ(big.Rgba().HexEdit()->text().toStdString(), "10203040");
    big.Field(CRGBAColorPage::kBlue)->setText("255");
    EXPECT_EQ(big.dialog->GetSwatch()->GetRGB(), 0x1020FFu);
    // Only the blue byte differs from the opening text; the opacity 40 passes through unchanged.
    EXPECT_EQ(big.Ok(), "#1020FF40");
}

TEST(ColorDialogTest, ThePickerAndTheBarsFeedTheFieldsAndTheSwatch)
{
    Shown s(VARIANT::Bstr("#808080FF"), true);
    CRGBAColorPage& page = s.Rgba();
    page.Brightness()->SetHLS(0.0, 0.5, 1.0, false);
    // The picker field: hue from the left, full saturation at the top.
    const QSize field = page.Picker()->size();
    // The last column gives hue 1, which is 255 in the field. The click is one pixel below the top
    // edge, so saturation falls just short of 1: a picker 101 pixels high gives 0.99, or 252.
    QTest::mouseClick(page.Picker(), Qt::LeftButton, {}, QPoint(field.width() - 1, 1));
    EXPECT_EQ(page.Value(CRGBAColorPage::kHue), 255);
    EXPECT_EQ(page.Value(CRGBAColorPage::kSat), CColorSpace::UnitToField(1.0 - 1.0 / (field.height() - 1)));
    // Brightness near the top: nearly white.
    const int barHeight = page.Brightness()->height();
    QTest::mouseClick(page.Brightness(), Qt::LeftButton, {}, QPoint(2, 1));
    // The bar runs from 1 at the top to 0 at its last pixel, and the click is one pixel down.
    const double l = 1.0 - 1.0 / (barHeight - 1);
    EXPECT_EQ(page.Value(CRGBAColorPage::kBright), CColorSpace::UnitToField(l));
    // Built from the picker's own unrounded hue and saturation. The rounded field values could
    // give a colour that differs by a step.
    const std::uint32_t rgb = CColorSpace::HLStoRGB_ONE(page.Picker()->GetHue(), l, page.Picker()->GetSaturation());
    EXPECT_EQ(page.Value(CRGBAColorPage::kRed), CColorSpace::Red(rgb));
    EXPECT_EQ(page.Value(CRGBAColorPage::kBlue), CColorSpace::Blue(rgb));
    // A plain bound beside the computed value: the conversion is used on both sides of the checks
    // above, so this one shows on its own that the colour is nearly white.
    EXPECT_GE(page.Value(CRGBAColorPage::kBlue), 240);
    // The opacity bar's left end: transparent.
    QTest::mouseClick(page.OpacityBar(), Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(page.Value(CRGBAColorPage::kOpacity), 0);
    EXPECT_DOUBLE_EQ(s.dialog->GetSwatch()->GetOpacity(), 0.0);
    // The trailing 00 is the opacity. Red, green and blue are kept in the text even though the
    // colour is now fully transparent.
    const QString hex = QString::asprintf("%02X%02X%02X00", CColorSpace::Red(rgb), CColorSpace::Green(rgb), CColorSpace::Blue(rgb));
    EXPECT_EQ(page.HexEdit()->text(), hex);
    EXPECT_EQ(s.Ok(), "#" + hex.toStdString());
}

TEST(ColorDialogTest, AColourGivenBeforeThePageIsSetUpShowsWhenItIs)
{
    // A name opens the named page, so the RGBA page has not been set up yet and holds its colour
    // as pending.
    Shown s(VARIANT::Bstr("Blue"), true);
    CRGBAColorPage& page = s.Rgba();
    EXPECT_FALSE(page.IsInitialised());
    EXPECT_TRUE(page.HasPendingColor());
    // Replaces the pending colour. EnsureInitialised then fills the controls from it and clears
    // the pending state, so only the later of the two colours is seen.
    page.SetColor(0x80102030u);
    page.EnsureInitialised();
    EXPECT_FALSE(page.HasPendingColor());
    EXPECT_EQ(page.Value(CRGBAColorPage::kRed), 0x10);
    EXPECT_EQ(page.Value(CRGBAColorPage::kOpacity), 0x80);
    EXPECT_EQ(page.HexEdit()->text().toStdString(), "10203080");
}

TEST(ColorDialogTest, GrabbingSendsAColourPerMoveAndEnterClosesWithTheLast)
{
    Shown s(VARIANT::Bstr("#000000FF"), true);
    CGrabColorButton* grab = s.Rgba().GrabButton();
    // Offscreen no pixel can be read from the screen: the button says why.
    EXPECT_FALSE(grab->isEnabled());
    EXPECT_EQ(grab->toolTip().toStdString(), CGrabColorButton::kUnsupportedTip);
    int reads = 0;
    grab->SetPixelSource([&reads](const QPoint& global) -> std::optional<std::uint32_t> {
        ++reads;
        return static_cast<std::uint32_t>((global.x() & 0xFF) << 16 | 0x0000AA);
    });
    // Giving the button a source enables it; a grab cannot be started by mouse before that.
    ASSERT_TRUE(grab->isEnabled());
    QApplication::setActiveWindow(s.dialog.get());
    QTest::mouseClick(grab, Qt::LeftButton);
    ASSERT_TRUE(grab->IsGrabbing());
    ASSERT_TRUE(grab->isChecked());
    // Moves without the button held pick nothing.
    QTest::mouseMove(grab, QPoint(-30, 5));
    EXPECT_EQ(reads, 0);
    // The press outside the button reads once by itself, and the three moves that follow bring the
    // count to 4.
    QTest::mousePress(grab, Qt::LeftButton, {}, QPoint(-40, 5));
    EXPECT_EQ(reads, 1);
    for (const int x : {-35, -25, -20}) QTest::mouseMove(grab, QPoint(x, 5));
    EXPECT_EQ(reads, 4);
    // Over the button itself nothing is read.
    QTest::mouseMove(grab, QPoint(2, 2));
    EXPECT_EQ(reads, 4);
    // The last read is taken at x = -10, so that position must decide the colour after the
    // release.
    QTest::mouseMove(grab, QPoint(-10, 5));
    QTest::mouseRelease(grab, Qt::LeftButton, {}, QPoint(-10, 5));
    EXPECT_TRUE(grab->IsGrabbing()) << "the grab goes on after the release";
    // Repeats the calculation of the source, because the button's place on the screen is not known
    // beforehand.
    const int x = grab->mapToGlobal(QPoint(-10, 5)).x() & 0xFF;
    EXPECT_EQ(s.Rgba().Value(CRGBAColorPage::kRed), x);
    EXPECT_EQ(s.Rgba().Value(CRGBAColorPage::kBlue), 0xAA);
    QTest::keyClick(grab, Qt::Key_Return);
    EXPECT_FALSE(grab->IsGrabbing());
    EXPECT_FALSE(grab->isChecked());
    // Lets queued events run before the dialog's visibility and result are examined.
    QApplication::processEvents();
    EXPECT_FALSE(s.dialog->isVisible());
    EXPECT_EQ(s.dialog->result(), QDialog::Accepted);
    char expected[16];
    // The source returns values with a zero top byte, yet the text ends in FF: the grab does not
    // make the colour transparent.
    std::snprintf(expected, sizeof expected, "#%02X00AAFF", x);
    EXPECT_EQ(s.dialog->GetColorString(), expected);

    // Esc ends a grab and leaves the dialog open.
    Shown e(VARIANT::Bstr("#000000FF"), true);
    CGrabColorButton* other = e.Rgba().GrabButton();
    other->SetPixelSource([](const QPoint&) { return std::optional<std::uint32_t>(0x123456); });
    // Starts the grab directly, without the click that the first half of the test goes through.
    other->StartGrab(&e.Rgba());
    EXPECT_TRUE(other->IsGrabbing());
    QTest::keyClick(other, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(other->IsGrabbing());
    EXPECT_TRUE(e.dialog->isVisible());
}

namespace {

// Stores each command together with the help id in force at the moment it was sent, so a test can
// see an id that is set only for the duration of the call.
class CRecordingHelpHost : public IContextHelpHost {
public:
    std::uint32_t GetContextHelpId() const override { return id; }
    void SetContextHelpId(std::uint32_t value) override { id = value; }
    void SendCommand(std::uint32_t command) override { sent.emplace_back(command, id); }
    // Any value other than the dialog's help id would do here. The test checks that this one is
    // back at the end.
    std::uint32_t id = 7;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
};

}  // namespace

TEST(ColorDialogTest, F1OnAnyPageAsksForTheDialogsHelp)
{
    CRecordingHelpHost host;
    // The host is shared by all of CContextHelp and points at a local variable, so it has to be
    // reset before the test returns.
    CContextHelp::SetHost(&host);
    Shown s(VARIANT::Bstr("#102030FF"), true);
    QApplication::setActiveWindow(s.dialog.get());
    // The casts give both elements one type, which the braced list needs to be deduced.
    for (QWidget* target : {static_cast<QWidget*>(s.Field(CRGBAColorPage::kRed)), static_cast<QWidget*>(s.dialog->Chooser())}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
    }
    s.Choose(1);
    s.dialog->NamePage()->List()->setFocus();
    QTest::keyClick(s.dialog->NamePage()->List(), Qt::Key_F1);
    CContextHelp::SetHost(nullptr);
    const std::pair<std::uint32_t, std::uint32_t> help{CContextHelp::kHelpCommand, CQ8ColorDialog::kHelpId};
    // One entry for each F1: the red field, the chooser and the named list. Each carries the
    // dialog's help id and not the host's 7.
    EXPECT_EQ(host.sent, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{help, help, help}));
    // The id the host had before is put back after the help calls.
    EXPECT_EQ(host.id, 7u);
}
