// The colour dialog with a panel: three pages, a palette index text opens
// the palette page on its entry, the nearest entry on switching, the grid
// and the details list with its sorting, the settings kept across a
// restart, the palette editor's notices, and a panel closed meanwhile.
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedTempFolder.h"
#include "support/panels/CBatchPanel.h"
#include "ui/common/CAppProfile.h"
#include "ui/common/controls/CMenuButton.h"
#include "ui/common/controls/CRVLPropertySheetCtrl.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CColorSpace.h"
#include "ui/properties/colour/CPaletteColorPage.h"
#include "ui/properties/colour/CPaletteListCtrl.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/colour/ChooseColor.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using Ravlin5::CPaletteColorPage;
using Ravlin5::CQ8ColorDialog;
using RavlinTestSupport::CBatchPanel;
using RavlinTestSupport::RecordingPrompt;
using RavlinTestSupport::ScopedTempFolder;

namespace {

// Supplies a panel with a known palette. The prompt and the batch are fixture members, so they
// outlive the dialogs that the tests hold as locals.
class PaletteColorPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The remaining steps reach into the batch's manager and panel, so setup stops here if the
        // batch was not built.
        ASSERT_TRUE(batch.Built());
        SetPaletteColorSource(&batch.Manager().GetPaletteColors());
        CQ7Palette* p = nullptr;
        // The pointer refers to the panel's own palette and is not released by the tests. Writing
        // through it changes the model that the dialog reads.
        ASSERT_EQ(batch.Panel()->GetPalette(batch.Panel()->ActivePalette(), &p), S_OK);
        palette = p;
        active = batch.Panel()->ActivePalette();
    }
    // The source is global and points into the batch's manager, which is destroyed with the
    // fixture after this call. Leaving it set would hand a dangling pointer to the next test.
    void TearDown() override { SetPaletteColorSource(nullptr); }

    // Passes the panel id and its manager, which is what gives the dialog its third page. Chooser
    // index 1 is therefore the palette page here.
    std::unique_ptr<CQ8ColorDialog> Open(const std::string& text, bool opacity = true)
    {
        auto dialog = std::make_unique<CQ8ColorDialog>(VARIANT::Bstr(text), batch.panelId, opacity, nullptr,
                                                       &batch.Manager());
        dialog->show();
        return dialog;
    }
    // Takes a zero-based index, as index texts and the grid do. The page's entry numbers and
    // RowOrder() count from one.
    std::uint32_t Entry(int index) const { return palette->Entry(index).color; }

    RecordingPrompt prompt;
    CBatchPanel batch;
    CQ7Palette* palette = nullptr;
    std::int32_t active = 0;
};

}  // namespace

TEST_F(PaletteColorPageTest, AnIndexTextOpensItsEntryAndOkGivesTheIndexBack)
{
    auto dialog = Open("5");
    ASSERT_EQ(dialog->Chooser()->count(), 3);
    EXPECT_EQ(dialog->Chooser()->itemText(1).toStdString(), "Palette Index");
    EXPECT_EQ(dialog->GetActivePaletteNumber(), active);
    CPaletteColorPage* page = dialog->PalettePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog->GetSheet()->GetActivePage(), page);
    // Text "5" is the sixth entry: the page and its field show 6, the grid has index 5 selected,
    // and OK gives "5" back.
    EXPECT_EQ(page->GetEntryNumber(), 6);
    EXPECT_EQ(page->IndexEdit()->text().toStdString(), "6");
    EXPECT_EQ(page->Grid()->GetSelectedPaletteIndex(), 5);
    EXPECT_EQ(dialog->GetSwatch()->GetRGB(), Entry(5) & 0xFFFFFFu);
    EXPECT_FALSE(page->EditButton()->isEnabled()) << "no palette editor registered";
    dialog->OkButton()->click();
    EXPECT_EQ(dialog->GetColorString(), "5");

    // The name of the selected entry; a transparent entry keeps its alpha
    // with opacity, and is opaque without.
    auto named = Open("1");
    EXPECT_EQ(named->PalettePage()->NameEdit()->text().toStdString(), CBatchPanel::kEntries[0].name);
    // The constant is a zero-based index and the field expects the entry number, hence the + 1.
    named->PalettePage()->IndexEdit()->setText(QString::number(CBatchPanel::kTransparentEntry + 1));
    EXPECT_EQ(named->PalettePage()->NameEdit()->text().toStdString(), "Clear");
    EXPECT_DOUBLE_EQ(named->GetSwatch()->GetOpacity(), 0.0);
    auto opaque = Open(std::to_string(CBatchPanel::kTransparentEntry), false);
    EXPECT_DOUBLE_EQ(opaque->GetSwatch()->GetOpacity(), 1.0);
    opaque->OkButton()->click();
    // The index text is the same with or without opacity; only the colour value is forced to alpha
    // FF.
    EXPECT_EQ(opaque->GetColorString(), std::to_string(CBatchPanel::kTransparentEntry));
    EXPECT_EQ(opaque->GetColorValue() >> 24, 0xFFu);
}

TEST_F(PaletteColorPageTest, TheIndexFieldRefusesNumbersOutsideItsRange)
{
    auto dialog = Open("2");
    CPaletteColorPage* page = dialog->PalettePage();
    // The numbers just outside the range 1 to 256 on either side.
    for (const char* typed : {"0", "257"}) {
        SCOPED_TRACE(typed);
        // Cleared on each pass, so that exactly one message can be expected for each text.
        prompt.messages.clear();
        page->IndexEdit()->setText(QString::fromLatin1(typed));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, CPaletteColorPage::kIndexRangeText);
        // Text "2" opened entry 3, and a refused number leaves that entry selected.
        EXPECT_EQ(page->GetEntryNumber(), 3);
    }
    page->IndexEdit()->setText("256");
    // The largest entry number is accepted and maps to index 255.
    EXPECT_EQ(page->Grid()->GetSelectedPaletteIndex(), 255);
    dialog->OkButton()->click();
    EXPECT_EQ(dialog->GetColorString(), "255");
}

TEST_F(PaletteColorPageTest, SwitchingToThePalettePageSelectsTheNearestEntry)
{
    // Sea, nudged: its entry is the nearest by red, green and blue.
    const std::uint32_t sea = CBatchPanel::kEntries[1].argb;
    char text[16];
    // Red goes up by one and blue down by one, a squared distance of 2 from Sea. The opacity 40 is
    // there to show that it does not influence the match.
    std::snprintf(text, sizeof text, "#%02X%02X%02X40", CColorSpace::Red(sea) + 1, CColorSpace::Green(sea),
                  CColorSpace::Blue(sea) - 1);
    auto dialog = Open(text);
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < 256; ++i) colours.push_back(Entry(i));
    // The same nudge on the packed value: 0x010000 raises red and the -1 lowers blue. It works
    // only while Sea's red is below FF and its blue above 0, as otherwise a carry would reach the
    // neighbouring byte.
    const int nearest = CColorSpace::NearestByRgb(colours.data(), 256, 0xFF000000u | (sea + 0x010000 - 1));
    // Confirms the premise first: if another entry of the palette were nearer, the checks below
    // would mean nothing.
    ASSERT_EQ(nearest, CBatchPanel::kEntries[1].index);
    dialog->Chooser()->setCurrentIndex(1);
    EXPECT_EQ(dialog->PalettePage()->GetEntryNumber(), nearest + 1);
    // Back to the named page and the RGBA page the colour stays Sea's.
    dialog->Chooser()->setCurrentIndex(0);
    // The colour is now the entry's own, alpha included, so neither the nudge nor the opacity 40
    // survives the switch.
    EXPECT_EQ(dialog->GetColorValue(), sea);
    dialog->Chooser()->setCurrentIndex(1);
    dialog->OkButton()->click();
    EXPECT_EQ(dialog->GetColorString(), std::to_string(nearest));
}

TEST_F(PaletteColorPageTest, TheDetailsListSortsByNameAndColourAndReverses)
{
    auto dialog = Open("0");
    CPaletteColorPage* page = dialog->PalettePage();
    CPaletteListCtrl* list = page->List();
    // The View menu switches to the details.
    bool answered = false;
    // The menu runs its own event loop and holds up the click below until it closes. The answer
    // must therefore be queued beforehand, and it runs once the popup is open.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        answered = true;
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(page->ViewButton(), Qt::LeftButton);
    // The callback returns early when no popup is found, so this shows that the menu really
    // appeared and was answered.
    EXPECT_TRUE(answered);
    EXPECT_EQ(page->GetViewStyle(), CPaletteColorPage::kViewDetails);
    EXPECT_TRUE(page->ViewMenu()->actions().at(1)->isChecked());
    EXPECT_FALSE(page->ViewMenu()->actions().at(0)->isChecked());
    ASSERT_EQ(list->topLevelItemCount(), 256);
    EXPECT_EQ(list->RowOrder().front(), 1);
    EXPECT_EQ(list->RowOrder().back(), 256);

    // Choosing a row is choosing the entry.
    list->setCurrentItem(list->topLevelItem(CBatchPanel::kEntries[2].index));
    EXPECT_EQ(page->GetEntryNumber(), CBatchPanel::kEntries[2].index + 1);
    EXPECT_EQ(page->Grid()->GetSelectedPaletteIndex(), CBatchPanel::kEntries[2].index);
    EXPECT_EQ(dialog->GetSwatch()->GetRGB(), CBatchPanel::kEntries[2].argb & 0xFFFFFFu);

    // By name: the names from A to Z, then the unnamed entries by number.
    std::vector<std::pair<std::string, int>> named;
    std::vector<int> unnamed;
    for (int i = 0; i < 256; ++i) {
        if (palette->Entry(i).name.empty())
            unnamed.push_back(i + 1);
        else
            named.emplace_back(palette->Entry(i).name, i + 1);
    }
    // Pairs compare by name and then by number, so entries with the same name stay in rising
    // order.
    std::sort(named.begin(), named.end());
    std::vector<int> expected;
    for (const auto& n : named) expected.push_back(n.second);
    expected.insert(expected.end(), unnamed.begin(), unnamed.end());
    // For names, ascending = false gives A to Z with the unnamed entries last, and true gives the
    // exact reverse. The flag is not what its name suggests for this column.
    list->Sort(CPaletteListCtrl::kName, false);
    EXPECT_EQ(list->RowOrder(), expected);
    std::reverse(expected.begin(), expected.end());
    // A click on the header of the column already sorted by turns the direction round.
    list->header()->sectionClicked(CPaletteListCtrl::kName);
    EXPECT_TRUE(list->IsSortAscending());
    EXPECT_EQ(list->RowOrder(), expected);

    // By colour, ascending: hue, then saturation, lightness and alpha rise.
    list->header()->sectionClicked(CPaletteListCtrl::kColor);
    EXPECT_EQ(list->GetSortColumn(), CPaletteListCtrl::kColor);
    ASSERT_TRUE(list->IsSortAscending());
    // Works on the rounded field values from 0 to 255 and not on the exact doubles, so colours
    // that differ by less than a step count as equal. Vectors compare element by element, which
    // gives hue, saturation, lightness and alpha their order of weight.
    auto keys = [&](int n) {
        const std::uint32_t v = Entry(n - 1);
        double h, s, l;
        CColorSpace::RGBtoHSL(v, &h, &s, &l);
        return std::vector<int>{CColorSpace::UnitToField(h), CColorSpace::UnitToField(s), CColorSpace::UnitToField(l),
                                static_cast<int>(v >> 24)};
    };
    const std::vector<int> byColour = list->RowOrder();
    for (std::size_t i = 1; i < byColour.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(keys(byColour[i - 1]), keys(byColour[i]));
        // Equal colours fall back to the entry numbers, larger first in this direction.
        if (keys(byColour[i - 1]) == keys(byColour[i])) EXPECT_GT(byColour[i - 1], byColour[i]);
    }
    // The second click reverses the whole order, equal colours included, so those now run from the
    // smaller number to the larger.
    list->header()->sectionClicked(CPaletteListCtrl::kColor);
    std::vector<int> reversed = byColour;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(list->RowOrder(), reversed);
}

TEST_F(PaletteColorPageTest, ViewAndSortComeBackAfterARestart)
{
    ScopedTempFolder folder;
    const std::string file = folder.File("settings");
    {
        // The inner block plays the first run of the program: its store is gone before the second
        // one opens the same file, so the values can only come from that file.
        CSettingsStore store(file);
        CAppProfile::Register(&store, "ORV Corp.", "Ravlin5");
        auto dialog = Open("0");
        EXPECT_EQ(dialog->PalettePage()->GetViewStyle(), CPaletteColorPage::kViewGrid);
        EXPECT_EQ(dialog->PalettePage()->List()->GetSortColumn(), 0);
        EXPECT_FALSE(dialog->PalettePage()->List()->IsSortAscending());
        dialog->PalettePage()->SetViewStyle(CPaletteColorPage::kViewDetails);
        dialog->PalettePage()->List()->Sort(CPaletteListCtrl::kColor, true);
        // The dialog goes before the profile is unregistered, so that its settings still have a
        // store to go to. The profile in turn is unregistered before the store it points at is
        // destroyed.
        dialog.reset();
        CAppProfile::Unregister();
    }
    CSettingsStore store(file);
    CAppProfile::Register(&store, "ORV Corp.", "Ravlin5");
    const std::string key = CAppProfile::SectionKey(CPaletteColorPage::kSettingsSection);
    EXPECT_EQ(key, "Software\\ORV Corp.\\Ravlin5\\ColorChooser");
    std::uint32_t v = 0;
    EXPECT_EQ(store.GetDword(SettingsHive::CurrentUser, key, CPaletteColorPage::kViewStyleValue, &v), S_OK);
    // The details view is stored as 2.
    EXPECT_EQ(v, 2u);
    auto dialog = Open("0");
    EXPECT_EQ(dialog->PalettePage()->GetViewStyle(), CPaletteColorPage::kViewDetails);
    EXPECT_EQ(dialog->PalettePage()->List()->GetSortColumn(), CPaletteListCtrl::kColor);
    EXPECT_TRUE(dialog->PalettePage()->List()->IsSortAscending());
    // Closed before the bad value is written, so that nothing this dialog saves can replace it.
    dialog.reset();
    // A sort column outside 0..2 counts as 0.
    ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, key, CPaletteColorPage::kSortColumnValue, 7), S_OK);
    dialog = Open("0");
    EXPECT_EQ(dialog->PalettePage()->List()->GetSortColumn(), 0);
    dialog.reset();
    CAppProfile::Unregister();
}

TEST_F(PaletteColorPageTest, TheEditorsNoticesReloadOnlyTheActivePalette)
{
    auto dialog = Open("3");
    CPaletteColorPage* page = dialog->PalettePage();
    // Changes the model behind the dialog's back. The grid works on its own copy of the colours,
    // so the change stays unseen until a notice is accepted. Index 20 is entry number 21 in the
    // notices.
    palette->Entry(20).color = 0x7F0A0B0Cu;
    palette->Entry(20).name = "Renamed";
    dialog->OnPaletteEntryChanged(21, active + 1);  // another palette
    std::vector<std::uint32_t> grid;
    page->Grid()->GetPaletteColors(&grid);
    EXPECT_NE(grid[20], 0x7F0A0B0Cu);
    dialog->OnPaletteEntryChanged(0, active);  // no entry number
    // Entry numbers run from 1 to 256, so 0 and 257 are ignored even though the palette is the
    // active one.
    dialog->OnPaletteEntryChanged(257, active);
    page->Grid()->GetPaletteColors(&grid);
    EXPECT_NE(grid[20], 0x7F0A0B0Cu);
    dialog->OnPaletteEntryChanged(21, active);
    page->Grid()->GetPaletteColors(&grid);
    EXPECT_EQ(grid[20], 0x7F0A0B0Cu);
    std::string name;
    std::uint32_t value = 0;
    // The accepted notice also selects the changed entry in the list: the dialog was opened on
    // entry 4 and now stands on 21.
    EXPECT_EQ(page->List()->GetSelectedEntry(&name, &value), 21);
    EXPECT_EQ(name, "Renamed");
    EXPECT_EQ(value, 0x7F0A0B0Cu);
    // The active palette changed: reloaded from the model.
    palette->Entry(30).color = 0xFF010203u;
    // 0 is not the active palette, so this notice must not cause a reload.
    dialog->OnActivePaletteChanged(0);
    page->Grid()->GetPaletteColors(&grid);
    EXPECT_NE(grid[30], 0xFF010203u);
    dialog->OnActivePaletteChanged(active);
    page->Grid()->GetPaletteColors(&grid);
    EXPECT_EQ(grid[30], 0xFF010203u);
}

TEST_F(PaletteColorPageTest, APanelClosedWhileTheDialogIsOpenHandsOutNothing)
{
    std::string chosen = "untouched";
    bool ran = false;
    // ChooseColorText runs the dialog modally and returns only when it closes. The steps are
    // queued first and run inside its event loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CQ8ColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        ran = true;
        // Closes the panel through the manager's command path while the dialog still refers to it
        // by id.
        CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), batch.panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        batch.Manager().Execute(&close);
        // The page reloads nothing from the closed panel.
        EXPECT_NE(dialog->PalettePage()->LoadPalette(), S_OK);
        dialog->OkButton()->click();
    });
    // OK was pressed, yet the call reports false and does not write to the output text, because
    // the panel it belonged to is gone.
    EXPECT_FALSE(Ravlin5::ChooseColorText(nullptr, "4", batch.panelId, true, &chosen, &batch.Manager()));
    EXPECT_TRUE(ran);
    EXPECT_EQ(chosen, "untouched");
}
