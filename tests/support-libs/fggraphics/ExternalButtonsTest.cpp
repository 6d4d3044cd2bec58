// The external buttons of a panel: page ids, coordinates and drawing place.
#include "ButtonDrawSupport.h"

#include "model/core/CQ7DataModelItem.h"
#include "support-libs/fggraphics/CFGExternalButtons.h"

using namespace ButtonDrawSupport;

namespace {

using S = CFGButtonState;

// Hangs a new item with the given id and value under parent. The item is built from the address of
// v, a by-value parameter, so callers can pass a temporary VARIANT. The child goes over as a bare
// pointer that is neither kept nor deleted here.
void Add(CQ7DataModelItem& parent, std::int32_t id, VARIANT v) { parent.AddChild(new CQ7DataModelItem(id, &v)); }

// The place and size are narrowed to 16 bits, so arguments must fit that range. The one state
// added, number 1 with fill #C08040, is what the drawing test selects and looks for.
CQ7DataModelItem* ButtonItem(int id, int l, int t, int w, int h)
{
    auto* button = new CQ7DataModelItem(0x301);
    Add(*button, 0x304, VARIANT::I2(0));
    Add(*button, 0x302, VARIANT::I4(id));
    Add(*button, 0x30A, VARIANT::I2(static_cast<std::int16_t>(l)));
    Add(*button, 0x30B, VARIANT::I2(static_cast<std::int16_t>(t)));
    Add(*button, 0x30C, VARIANT::I2(static_cast<std::int16_t>(w)));
    Add(*button, 0x30D, VARIANT::I2(static_cast<std::int16_t>(h)));
    auto* state = new CQ7DataModelItem(0x401);
    Add(*state, kPropStateNumber, VARIANT::I4(1));
    Add(*state, kPropStateFillColor, VARIANT::Bstr("#C08040"));
    button->AddChild(state);
    return button;
}

// The frame image and its 300 by 200 size are fixed; left and top are the frame's place, which
// loading takes off each button's coordinates.
std::unique_ptr<CQ7DataModelItem> SetItem(int left, int top, std::vector<CQ7DataModelItem*> buttons)
{
    auto set = std::make_unique<CQ7DataModelItem>(0x201);
    Add(*set, 0x207, VARIANT::Bstr("frame.png"));
    Add(*set, 0x208, VARIANT::I2(static_cast<std::int16_t>(left)));
    Add(*set, 0x209, VARIANT::I2(static_cast<std::int16_t>(top)));
    Add(*set, 0x20A, VARIANT::I2(300));
    Add(*set, 0x20B, VARIANT::I2(200));
    for (auto* b : buttons) set->AddChild(b);
    return set;
}

class ExternalButtonsTest : public DrawFixture {};

}  // namespace

TEST_F(ExternalButtonsTest, HolderIdsBelowTheBaseAreRaised)
{
    struct Row {
        int holder, page;
    };
    // Holders below 1002 have 1002 added, so 3 gives 1005 and 0 gives 1002. The last two rows hold
    // the bound itself and the id just above it, which stay unchanged.
    for (const Row& row : std::vector<Row>{{3, 1005}, {0, 1002}, {1002, 1002}, {1003, 1003}}) {
        SCOPED_TRACE(row.holder);
        CFGExternalButtons set(1, row.holder, nullptr);
        auto item = SetItem(0, 0, {ButtonItem(1, 0, 0, 10, 10)});
        ASSERT_EQ(set.LoadFromDataModel(item.get()), S_OK);
        ASSERT_NE(set.FindButton(1), nullptr);
        EXPECT_EQ(set.FindButton(1)->GetPageId(), row.page);
    }
}

TEST_F(ExternalButtonsTest, ButtonsMoveIntoPageCoordinatesAndDrawAtTheFramePlace)
{
    CFGExternalButtons set(1, 3, nullptr);
    auto item = SetItem(40, 30, {ButtonItem(7, 50, 35, 12, 8)});
    ASSERT_EQ(set.LoadFromDataModel(item.get()), S_OK);
    EXPECT_EQ(set.FrameImage(), "frame.png");
    EXPECT_EQ(set.FrameWidth(), 300);
    EXPECT_EQ(set.FrameHeight(), 200);
    CFGButton* button = set.FindButton(7);
    ASSERT_NE(button, nullptr);
    // The frame's place is subtracted: 50 - 40 = 10 and 35 - 30 = 5. Right and bottom are the last
    // pixels inside, so 10 + 12 - 1 = 21 and 5 + 8 - 1 = 12.
    EXPECT_EQ(button->left, 10);
    EXPECT_EQ(button->top, 5);
    EXPECT_EQ(button->right, 21);
    EXPECT_EQ(button->bottom, 12);
    button->SetPanelAccess(m_access.get());
    button->SetPageLimits(kSurfaceWidth, kSurfaceHeight);
    button->SetDisplayState(1);
    ASSERT_EQ(button->Draw(0), S_OK);
    const Rgb fill{0xC0, 0x80, 0x40};
    // The fill spans columns 55 to 66 and rows 40 to 47, the button's 12 by 8 pixels. Its first
    // and last pixels are probed, then neighbours just left, above and right, so a shift or a size
    // wrong by one shows.
    EXPECT_EQ(Pixel(55, 40), fill);
    EXPECT_EQ(Pixel(66, 47), fill);
    EXPECT_EQ(Pixel(54, 40), kBackground);
    EXPECT_EQ(Pixel(55, 39), kBackground);
    EXPECT_EQ(Pixel(67, 47), kBackground);
}

TEST_F(ExternalButtonsTest, RepeatedIdsAndWrongItemsAreRefused)
{
    CFGExternalButtons set(1, 3, nullptr);
    // The third button repeats id 1. The load fails there but keeps the two buttons before it, and
    // button 3, which follows the repeat, is not added.
    auto item = SetItem(0, 0, {ButtonItem(1, 0, 0, 10, 10), ButtonItem(2, 20, 0, 10, 10), ButtonItem(1, 40, 0, 10, 10),
                               ButtonItem(3, 60, 0, 10, 10)});
    EXPECT_EQ(set.LoadFromDataModel(item.get()), E_INVALIDARG);
    ASSERT_EQ(set.Buttons().size(), 2u);
    EXPECT_EQ(set.FindButton(1)->left, 0);  // the earlier one is kept
    EXPECT_EQ(set.FindButton(3), nullptr);

    CFGExternalButtons other(1, 3, nullptr);
    EXPECT_EQ(other.LoadFromDataModel(nullptr), E_INVALIDARG);
    CQ7DataModelItem wrong(0x200);
    EXPECT_EQ(other.LoadFromDataModel(&wrong), E_INVALIDARG);
    // An item with the right id but no children loads as an empty set, so neither frame values nor
    // buttons are required.
    CQ7DataModelItem empty(0x201);
    EXPECT_EQ(other.LoadFromDataModel(&empty), S_OK);
    EXPECT_TRUE(other.Buttons().empty());
}
