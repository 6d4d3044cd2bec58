// The "Listview Components" row of a listview button in the running
// program: the mask in words, "Edit Listview Components" behind the row
// (secondary text only with a primary one, nothing ticked refused, its help)
// and the pane's command for the chosen mask.
#include "ProgramFixture.h"
// after the panel header (its "slots" member)
#include "ModalScript.h"
#include "model/core/PropertyIds.h"
#include "ui/common/dialogs/CHelpWindow.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/rows/CListViewComponentsDlg.h"
#include "ui/properties/rows/CListViewComponentsPropertyItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace {

using Ravlin5::CListViewComponentsDlg;
using Ravlin5::CListViewComponentsPropertyItem;

class ListViewComponentsTest : public AppTest::ProgramFixture<> {
protected:
    ListViewComponentsTest() { Start(); }
    std::int32_t Mask(std::int32_t button)
    {
        VARIANT v;
        dm->GetProperty(kPropButtonListviewComponents, &v, panelId, pageId, button, 0, -1, 0);
        return v.vt() == VT_I4 ? v.lVal() : -1;
    }
};

}  // namespace

TEST(ListViewComponentsText, TheMaskInWords)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "image only"},          {2, "single-line text"}, {3, "single-line text w/ image"},
        {6, "two-line text"},       {7, "two-line text w/ image"}, {5, "two-line text w/ image"},
        {4, "two-line text"},       {0, ""},
    };
    for (const auto& [mask, text] : cases) {
        SCOPED_TRACE(mask);
        EXPECT_EQ(CListViewComponentsPropertyItem::TextOf(mask), text);
    }
}

TEST_F(ListViewComponentsTest, TheDialogEditsTheMaskAndThePaneRunsItsCommand)
{
    frame->show();
    const std::int32_t button = CreateButton();
    SetButton(button, kPropButtonType, VARIANT::I2(9));
    SetButton(button, kPropButtonListviewComponents, VARIANT::I4(6));
    SelectButtons({button});
    QApplication::processEvents();
    CGeneralPropListCtrl* general = frame->PropertiesBar()->GeneralList();
    auto* row = dynamic_cast<CListViewComponentsPropertyItem*>(general->FindRow(kPropButtonListviewComponents));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetValueText(), "two-line text");

    // Primary off clears and disables Secondary; nothing ticked is refused.
    const bool ran = AppTest::WithModal<CListViewComponentsDlg>([&] { row->Edit(); }, [&](CListViewComponentsDlg& d) {
        auto* primary = AppTest::Child<QCheckBox>(d, "PrimaryText");
        auto* secondary = AppTest::Child<QCheckBox>(d, "SecondaryText");
        auto* image = AppTest::Child<QCheckBox>(d, "Image");
        ASSERT_TRUE(primary && secondary && image);
        // F1: the dialog's own help through the main window.
        QTest::keyClick(&d, Qt::Key_F1);
        auto* help = qobject_cast<CHelpWindow*>(frame->HelpWindow());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->ShownTopic(), 160u);
        EXPECT_TRUE(primary->isChecked());
        EXPECT_TRUE(secondary->isChecked());
        EXPECT_FALSE(image->isChecked());
        primary->click();
        EXPECT_FALSE(secondary->isChecked());
        EXPECT_FALSE(secondary->isEnabled());
        d.accept();
        EXPECT_TRUE(d.isVisible()) << "nothing ticked: the dialog stays";
        primary->click();
        EXPECT_TRUE(secondary->isEnabled());
        EXPECT_FALSE(secondary->isChecked());
        primary->click();
        image->click();
        d.accept();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(ran);
    QApplication::processEvents();
    EXPECT_EQ(Mask(button), 1);
    row = dynamic_cast<CListViewComponentsPropertyItem*>(general->FindRow(kPropButtonListviewComponents));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetValueText(), "image only");
}
