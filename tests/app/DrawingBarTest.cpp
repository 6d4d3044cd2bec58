// The drawing-tools toolbar of the real main window: it shows and writes
// the defaults of new buttons.
#include "ProgramFixture.h"

#include "app/CDrawingBar.h"
#include "app/CQ8ColorMenuButton.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "ui/common/controls/CVQFontComboBox.h"
#include "ui/common/controls/CVQToolbarFontCombo.h"
#include "ui/common/preferences/CPreferences.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

using Ravlin5::CDrawingBar;

// Each test gets a running program with the bar and the preferences at hand. Choices made on the
// bar's controls go to the preferences at once; in the other direction ShowPreferences loads the
// stored values into the controls.
class DrawingBarTest : public AppTest::ProgramFixture<> {
protected:
    void SetUp() override
    {
        Start();
        bar = frame->DrawingBar();
        ASSERT_NE(bar, nullptr);
        prefs = app->GetPreferences();
        // The bar's controls work while a button can be drawn.
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_BUTTON_DRAW_TOOL));
        // The command states are refreshed by hand, so the check does not depend on when the event
        // loop would get to it.
        frame->UpdateCommandStates();
        ASSERT_TRUE(bar->StateAction()->isEnabled());
    }
    // Stands in for typing a size. Setting the text alone does not emit editingFinished, which Qt
    // sends on Enter or when the focus leaves, so the signal is raised here.
    void TypeSize(const QString& text)
    {
        bar->SizeBox()->setEditText(text);
        emit bar->SizeBox()->lineEdit()->editingFinished();
    }
    // Clicks a palette cell, found by its object name, for example "colour:Black".
    void Pick(Ravlin5::CQ8ColorMenuButton* button, const char* name)
    {
        auto* cell = button->ColorMenu()->findChild<QToolButton*>(QStringLiteral("colour:") + QLatin1String(name));
        ASSERT_NE(cell, nullptr) << name;
        cell->click();
    }
    QStringList Items(QComboBox* box) const
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }

    CDrawingBar* bar = nullptr;
    CPreferences* prefs = nullptr;
};

TEST_F(DrawingBarTest, TheListsOfferTheVisibleTypesAndNoneBeforeTheBorderNames)
{
    EXPECT_EQ(Items(bar->TypeList()), (QStringList{"general", "multi-state general", "bargraph",
                                                   "multi-state bargraph", "text input", "sub-page view", "listview"}));
    const QStringList borders = Items(bar->BorderList());
    ASSERT_GE(borders.size(), 2);
    EXPECT_EQ(borders.front(), "none");
    // The first entry, "none", is left out because it does not take part in the sorting.
    QStringList names = borders.mid(1);
    QStringList sorted = names;
    // The comparison is by the bytes of the UTF-8 text, not by locale: capitals come before small
    // letters, so "Zebra" would stand before "arrow".
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.toStdString() < b.toStdString();
    });
    EXPECT_EQ(names, sorted);
    // removeDuplicates returns how many entries it removed, so 0 means the names are unique. It
    // changes the list, which is why the order is compared first.
    EXPECT_EQ(names.removeDuplicates(), 0);
    // The bar sits in the window and is switched from View > Toolbars.
    QToolBar* toolbar = frame->ToolBar("Drawing tools");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->isVisible());
    // The same command switches the bar off and on again, and the preference has to follow both
    // times.
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_TOOLBARS_DRAWING_TOOLBAR));
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_FALSE(prefs->GetShowDrawingToolbar());
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_TOOLBARS_DRAWING_TOOLBAR));
    EXPECT_TRUE(prefs->GetShowDrawingToolbar());
}

TEST_F(DrawingBarTest, TheControlsAreDisabledWhileNoButtonCanBeDrawn)
{
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_SELECTION_TOOL));
    // Changing the tool is followed by a refresh here too, before the controls are looked at.
    frame->UpdateCommandStates();
    EXPECT_FALSE(bar->StateAction()->isEnabled());
    EXPECT_FALSE(bar->SizeBox()->isEnabled());
    EXPECT_FALSE(bar->FillColor()->isEnabled());
}

TEST_F(DrawingBarTest, NoneStoresAnEmptyBorderFamilyAndAnEmptyOneShowsNone)
{
    ASSERT_GE(bar->BorderList()->count(), 2);
    bar->BorderList()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is raised by hand after it.
    emit bar->BorderList()->activated(1);
    EXPECT_EQ(prefs->GetDefaultButtonBorderStyle(), bar->BorderList()->itemText(1).toStdString());
    bar->BorderList()->setCurrentIndex(0);
    emit bar->BorderList()->activated(0);
    // The word "none" is for display only and does not reach the preferences.
    EXPECT_EQ(prefs->GetDefaultButtonBorderStyle(), "");
    // Moves the list away from "none" first, so that ShowPreferences has to bring it back for the
    // check to pass.
    bar->BorderList()->setCurrentIndex(1);
    bar->ShowPreferences();
    EXPECT_EQ(bar->BorderList()->currentIndex(), 0);
}

TEST_F(DrawingBarTest, FontSizesOutsideOneTo1638PointsAreRefusedAndTheLastValidComesBack)
{
    // The rows build on each other: a refused entry must leave the value of the last accepted row.
    // So "0" and "abc" still find 12, and 1639 finds the 1638 stored just before. Reordering the
    // rows means changing the stored column.
    const struct {
        const char* typed;
        bool accepted;
        int stored;
    } cases[] = {{"12", true, 12}, {"0", false, 12},   {"abc", false, 12},  {"1", true, 1},
                 {"1638", true, 1638}, {"1639", false, 1638}, {"24", true, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared per row, so the count of one message below refers to this entry alone.
        prompt.messages.clear();
        TypeSize(QString::fromLatin1(c.typed));
        EXPECT_EQ(prefs->GetDefaultButtonFontSizeOff(), c.stored);
        if (c.accepted) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0].text, "Invalid font size");
            // The style also carries other bits, such as those for the buttons; the mask leaves
            // just the icon.
            EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONINFORMATION));
            EXPECT_EQ(bar->SizeBox()->currentText(), QString::number(c.stored));
        }
    }
}

TEST_F(DrawingBarTest, EachStateShowsItsOwnValuesWhileTypeAndBorderAreShared)
{
    // The two states get different sizes and colours, so a control that read the wrong state's
    // value would show it.
    prefs->SetDefaultButtonFontSizeOff(11);
    prefs->SetDefaultButtonFontSizeOn(28);
    prefs->SetDefaultButtonFillColor("#112233FF");
    prefs->SetDefaultButtonFillColorOn("#445566FF");
    prefs->SetDefaultButtonType("bargraph");
    bar->ShowPreferences();
    EXPECT_EQ(bar->SizeBox()->currentText(), "11");
    EXPECT_EQ(bar->FillColor()->ColorText(), "#112233FF");

    // This command flips the bar from the off state to the on state; the controls then reload
    // without another ShowPreferences call.
    ASSERT_TRUE(frame->RunCommand(ID_DRAW_BUTTON_STATE));
    EXPECT_TRUE(bar->OnState());
    EXPECT_EQ(bar->StateAction()->text(), "On State");
    EXPECT_EQ(bar->SizeBox()->currentText(), "28");
    EXPECT_EQ(bar->FillColor()->ColorText(), "#445566FF");
    EXPECT_EQ(bar->TypeList()->currentText(), "bargraph");
    // A change in the on state leaves the off state's value.
    TypeSize("30");
    // Reading both sizes shows that the entry went to the displayed state only: 28 became 30,
    // while 11 stayed.
    EXPECT_EQ(prefs->GetDefaultButtonFontSizeOn(), 30);
    EXPECT_EQ(prefs->GetDefaultButtonFontSizeOff(), 11);

    // The toolbar's own button does the same.
    bar->StateAction()->trigger();
    EXPECT_FALSE(bar->OnState());
    EXPECT_EQ(bar->StateAction()->text(), "Off State");
    EXPECT_EQ(bar->SizeBox()->currentText(), "11");
    EXPECT_EQ(bar->TypeList()->currentText(), "bargraph");
}

TEST_F(DrawingBarTest, PaletteColoursStoreOpaqueTextsAndTransparentStoresAlphaZero)
{
    // The stored text is the colour followed by its alpha, so opaque black is 000000 with FF
    // behind it.
    Pick(bar->FillColor(), "Black");
    EXPECT_EQ(prefs->GetDefaultButtonFillColor(), "#000000FF");
    Pick(bar->TextColor(), "Transparent");
    const std::string text = prefs->GetDefaultButtonTextColor();
    // A "#", six colour digits and two alpha digits make 9 characters; the alpha starts at index
    // 7. The size is asserted first because substr throws when its start lies beyond the end.
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text.substr(7), "00");
    EXPECT_TRUE(bar->TextColor()->OpacityAllowed());
    EXPECT_FALSE(bar->BorderColor()->OpacityAllowed());
    ASSERT_NE(bar->FillColor()->ColorMenu()->findChild<QAction*>(QStringLiteral("moreColors")), nullptr);

    // A button drawn now gets the defaults.
    const std::int32_t button = CreateButton();
    VARIANT fill;
    // The fill is read from state 1, which takes the colour picked while the bar showed the off
    // state.
    ASSERT_EQ(dm->GetProperty(kPropStateFillColor, &fill, panelId, pageId, button, 1, -1, 0), S_OK);
    ASSERT_EQ(fill.vt(), VT_BSTR);
    EXPECT_EQ(fill.bstrVal(), "#000000FF");
}

TEST_F(DrawingBarTest, AColourButtonsDropDownShowsThePaletteWhenOpened)
{
    // The drop-down as the button opens it, not through the test accessor.
    Ravlin5::CQ8ColorMenuButton* button = bar->BorderColor();
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    // popup() returns at once, whereas exec() would block the test until the menu closed.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(menu->isVisible());
    auto* cell = menu->findChild<QToolButton*>(QStringLiteral("colour:Black"));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("moreColors")), nullptr);
    // The hint must exceed 6 * 14 = 84 pixels: the palette has to take up room in the menu, not
    // merely exist among its children.
    EXPECT_GT(menu->sizeHint().height(), 6 * 14);
    cell->click();
    EXPECT_FALSE(menu->isVisible());
    // The mask drops the top byte, so only the colour part is compared, and black is 0 there.
    EXPECT_EQ(button->Color() & 0x00FFFFFFu, 0u);
}

}  // namespace
