// The list view's sample: synthetic child items, the parts and the drawing.
#include "ButtonDrawSupport.h"

#include "model/CQ7DataModelItem.h"
#include "support-libs/fggraphics/CFGListViewChild.h"

using namespace ButtonDrawSupport;
using namespace FGGraphics;

namespace {

using S = CFGButtonState;

VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

class ListViewDrawTest : public DrawFixture {
protected:
    std::unique_ptr<CFGButton> ListView(int l, int t, int w, int h, int itemHeight, int columns, int components,
                                        bool filter, int filterHeight)
    {
        auto button = MakeButton(l, t, w, h, CFGButton::TypeListView);
        std::int32_t redraw = 0;
        const VARIANT ih = I2(itemHeight), c = I2(columns), comp = VARIANT::I4(components), f = VARIANT::Bool(filter),
                      fh = I2(filterHeight);
        EXPECT_EQ(button->SetProperty(0x365, &ih, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x366, &c, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x364, &comp, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x36A, &f, &redraw), S_OK);
        EXPECT_EQ(button->SetProperty(0x36B, &fh, &redraw), S_OK);
        return button;
    }
};

std::vector<std::int32_t> Ids(const CQ7DataModelItem& item)
{
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) ids.push_back(item.ChildAt(i)->PropertyId());
    return ids;
}

}  // namespace

TEST_F(ListViewDrawTest, SyntheticItemsCopyTheListState)
{
    auto list = ListView(0, 0, 100, 60, 20, 1, 7, false, 0);
    CFGButtonState* state =
        AddState(*list, 1,
                 {{S::PropFillColor, VARIANT::Bstr("#102030")}, {S::PropTextColor, VARIANT::Bstr("#A0B0C0D0")},
                  {S::PropFont, VARIANT::Bstr("DejaVuSans.ttf")}, {S::PropFontSize, I2(11)},
                  {S::PropSecondaryFont, VARIANT::Bstr("DejaVuSerif.ttf")}, {S::PropSecondaryFontSize, I2(9)},
                  {S::PropOverallOpacity, I2(200)}});
    auto item = BuildListItemData(3, CFGRect(5, 6, 44, 25), *state, 5, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->PropertyId(), 769);
    EXPECT_EQ(Ids(*item), (std::vector<std::int32_t>{0x304, 0x30B, 0x30A, 0x30D, 0x30C, 1025}));
    EXPECT_EQ(item->ChildAt(3)->Value().iVal(), 20);  // height
    EXPECT_EQ(item->ChildAt(4)->Value().iVal(), 40);  // width
    const CQ7DataModelItem* s = item->FindChild(1025);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Ids(*s), (std::vector<std::int32_t>{S::PropNumber, S::PropBorderName, S::PropBorderColor, S::PropFillType,
                                                  S::PropFillColor, S::PropOverallOpacity, S::PropFont, S::PropFontSize,
                                                  S::PropTextColor, S::PropText, S::PropTextEffect,
                                                  S::PropTextEffectColor}));
    EXPECT_EQ(s->FindChild(S::PropText)->Value().bstrVal(), "Primary Text 5");
    EXPECT_EQ(s->FindChild(S::PropFont)->Value().bstrVal(), "DejaVuSans.ttf");
    EXPECT_EQ(s->FindChild(S::PropFillColor)->Value().bstrVal(), "Transparent");
    EXPECT_EQ(s->FindChild(S::PropTextColor)->Value().bstrVal(), "#A0B0C0D0");
    EXPECT_EQ(s->FindChild(S::PropOverallOpacity)->Value().iVal(), 255);

    auto second = BuildListItemData(4, CFGRect(5, 6, 44, 25), *state, 5, 1);
    EXPECT_EQ(second->FindChild(1025)->FindChild(S::PropFont)->Value().bstrVal(), "DejaVuSerif.ttf");
    EXPECT_EQ(second->FindChild(1025)->FindChild(S::PropText)->Value().bstrVal(), "Secondary Text");
    auto row = BuildListItemData(1, CFGRect(5, 6, 44, 25), *state, 5, 1);
    EXPECT_EQ(row->FindChild(1025)->FindChild(S::PropFillColor)->Value().bstrVal(), "#102030FF");
    EXPECT_EQ(row->FindChild(1025)->FindChild(S::PropOverallOpacity)->Value().iVal(), 200);
    auto image = BuildListItemData(2, CFGRect(5, 6, 44, 25), *state, 3, 1);
    const CQ7DataModelItem* bitmaps = image->FindChild(1025)->FindChild(1049);
    ASSERT_NE(bitmaps, nullptr);
    EXPECT_EQ(bitmaps->FindChild(S::PropBitmapFileName)->Value().bstrVal(), "__defListImg.png");
    EXPECT_EQ(bitmaps->FindChild(S::PropBitmapJustification)->Value().iVal(), 10);
    EXPECT_EQ(image->FindChild(1025)->FindChild(S::PropFillColor)->Value().bstrVal(), "#C67171ff");
    EXPECT_EQ(BuildListItemData(9, CFGRect(5, 6, 44, 25), *state, 3, 1), nullptr);

    auto search = BuildSearchItemData(3, CFGRect(0, 0, 99, 19), *state);
    EXPECT_EQ(search->FindChild(1025)->FindChild(S::PropText)->Value().bstrVal(), "Search");
    EXPECT_EQ(search->FindChild(1025)->FindChild(S::PropTextJustification)->Value().iVal(), 4);
    auto mask = BuildSearchItemData(2, CFGRect(0, 0, 19, 19), *state);
    EXPECT_EQ(mask->FindChild(1025)->FindChild(S::PropTintmaskImage)->Value().bstrVal(), "__defFindMask.png");
}

TEST_F(ListViewDrawTest, ItemChildrenAndTheirStates)
{
    auto list = ListView(0, 0, 100, 60, 20, 1, 7, false, 0);
    CFGButtonState* state = AddState(*list, 1, {{S::PropBorderName, VARIANT::Bstr("Frame")}});
    for (const auto& [columns, border] : std::vector<std::pair<int, std::string>>{{1, "Frame"}, {2, ""}}) {
        SCOPED_TRACE(columns);
        CFGListViewItem item(nullptr, list.get(), "", m_access.get(), &m_borders, 7, 30, 0, 1, columns, 3);
        ASSERT_EQ(item.Build(1, 1, state, CFGRect(1, 41, 99, 61)), S_OK);
        std::vector<std::int32_t> ids;
        for (const auto& [id, child] : item.Children()) ids.push_back(id);
        EXPECT_EQ(ids, (std::vector<std::int32_t>{31, 32, 33, 34}));
        CFGButtonState* row = nullptr;
        ASSERT_EQ(item.Children().at(31)->GetState(1, &row), S_OK);
        EXPECT_EQ(row->BorderName(), border);
        CFGButtonState* image = nullptr;
        ASSERT_EQ(item.Children().at(32)->GetState(1, &image), S_OK);
        EXPECT_EQ(image->FillColor(), 0xFFC67171u);
    }
    CFGListViewItem none(nullptr, list.get(), "", m_access.get(), &m_borders, 7, 30, 0, 1, 1, 0);
    EXPECT_EQ(none.Build(1, 1, state, CFGRect(1, 1, 99, 21)), E_INVALIDARG);
    EXPECT_EQ(none.DrawChildren(), S_FALSE);
    CFGListViewItem noAccess(nullptr, list.get(), "", nullptr, &m_borders, 7, 30, 0, 1, 1, 1);
    EXPECT_EQ(noAccess.Build(1, 1, state, CFGRect(1, 1, 99, 21)), E_INVALIDARG);

    // The overlay carries the list view's address codes.
    std::int32_t redraw = 0;
    const VARIANT port = VARIANT::I4(2), code = VARIANT::I4(31);
    list->SetProperty(0x32A, &port, &redraw);
    list->SetProperty(0x32B, &code, &redraw);
    CFGListViewOverlay overlay(nullptr, list.get(), "", m_access.get(), &m_borders);
    ASSERT_EQ(overlay.Build(1, 1, state, CFGRect(0, 0, 99, 59)), S_OK);
    EXPECT_EQ(overlay.Children().at(1)->InfoLabels()[3], "2:31");
}

TEST_F(ListViewDrawTest, RowsInStatesOneAndTwoClippedToTheList)
{
    auto list = ListView(10, 10, 100, 50, 20, 1, 2, false, 0);
    AddState(*list, 1, {{S::PropFillColor, VARIANT::Bstr("#204060")}}, false);
    AddState(*list, 2, {{S::PropFillColor, VARIANT::Bstr("#608040")}}, false);
    ASSERT_EQ(list->Draw(0), S_OK);
    const Rgb one{0x20, 0x40, 0x60}, two{0x60, 0x80, 0x40};
    // Items 1 (1,1)-(99,21), 2 (1,21)-(99,41), 3 (1,41)-(99,61) in list coordinates.
    EXPECT_EQ(Pixel(10 + 50, 10 + 10), one);
    EXPECT_EQ(Pixel(10 + 50, 10 + 30), two);
    EXPECT_EQ(Pixel(10 + 50, 10 + 45), one);
    EXPECT_EQ(Pixel(10 + 50, 10 + 52), kBackground);  // item 3 cut at the list's bottom
    EXPECT_EQ(Pixel(10, 10), one);                    // the background
    EXPECT_EQ(list->DisplayedState(), 1);
    // The clip is restored.
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    CFGSurfaceKit::Instance().GetClip(&minX, &maxX, &minY, &maxY);
    EXPECT_EQ(maxX, kSurfaceWidth - 1);
    EXPECT_EQ(maxY, kSurfaceHeight - 1);

    // No room for a row below the search box: only the background.
    Clear();
    auto filtered = ListView(10, 10, 100, 25, 20, 1, 2, true, 30);
    AddState(*filtered, 1, {{S::PropFillColor, VARIANT::Bstr("#204060")}}, false);
    AddState(*filtered, 2, {{S::PropFillColor, VARIANT::Bstr("#608040")}}, false);
    EXPECT_EQ(filtered->Draw(0), E_FAIL);
    EXPECT_EQ(Pixel(60, 20), one);

    auto missing = ListView(10, 10, 100, 25, 20, 1, 2, false, 0);
    AddState(*missing, 1, {});
    EXPECT_EQ(missing->DrawListView(0), E_FAIL);
}
