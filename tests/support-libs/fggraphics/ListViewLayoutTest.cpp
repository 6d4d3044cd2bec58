// The item layout of list views and the sub-page layer of sub-page views.
#include "ButtonDrawSupport.h"

#include "support-libs/fggraphics/CFGDocManager.h"

using namespace ButtonDrawSupport;

namespace {

using Items = std::map<std::int32_t, CFGRect>;

// Writes the rectangles as one string, so that a mismatch prints the whole layout. The map
// iterates in ascending item number, which makes the text independent of insertion order.
std::string Text(const Items& items)
{
    std::string out;
    for (const auto& [n, r] : items)
        out += std::to_string(n) + ":(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
               std::to_string(r.right) + "," + std::to_string(r.bottom) + ") ";
    return out;
}

}  // namespace

TEST(ListViewLayoutTest, ItemsInRowsAndColumns)
{
    // The expected layout is given in the form Text produces. An empty string means that no item
    // is expected, except for the row with many columns, which is checked separately.
    struct Row {
        const char* name;
        int itemHeight, columns;
        bool filter;
        int filterHeight;
        CFGRect rect;
        HRESULT result;
        std::string items;
    };
    // Rows share an edge: with height 20, item 1 ends at 21 and item 2 starts there. A further row
    // is added while its top lies inside the rectangle, so in the first case item 3 starts at 41
    // and runs past 49. Zero columns act as one. The filter box is item 0 and is stored even when
    // no row fits below it and the result is E_FAIL.
    const std::vector<Row> rows = {
        {"one column", 20, 1, false, 0, CFGRect(0, 0, 99, 49), S_OK, "1:(1,1)-(99,21) 2:(1,21)-(99,41) 3:(1,41)-(99,61) "},
        {"two columns", 20, 2, false, 0, CFGRect(0, 0, 99, 29), S_OK,
         "1:(1,1)-(51,21) 2:(52,1)-(102,21) 3:(1,21)-(51,41) 4:(52,21)-(102,41) "},
        {"no columns", 30, 0, false, 0, CFGRect(10, 10, 59, 39), S_OK, "1:(11,11)-(59,41) "},
        {"filter", 20, 1, true, 15, CFGRect(0, 0, 99, 49), S_OK,
         "0:(0,0)-(99,15) 1:(1,16)-(99,36) 2:(1,36)-(99,56) "},
        {"filter off", 20, 1, false, 15, CFGRect(0, 0, 99, 20), S_OK, "1:(1,1)-(99,21) "},
        {"no room after the filter", 20, 1, true, 30, CFGRect(0, 0, 99, 24), E_FAIL, "0:(0,0)-(99,30) "},
        {"too low", 60, 1, false, 0, CFGRect(0, 0, 99, 49), E_FAIL, ""},
        // More columns than pixels: one pixel per column.
        {"many columns", 10, 200, false, 0, CFGRect(0, 0, 99, 9), S_OK, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Items items;
        EXPECT_EQ(CFGButton::LayoutListItems(row.itemHeight, row.columns, row.filter, row.filterHeight, row.rect, &items),
                  row.result);
        // The full text would be 200 entries long, so only the pattern is checked: item 1 spans 1
        // to 2 and item 2 starts at 3, a step of two pixels even though 200 columns overrun the
        // 100 available.
        if (std::string(row.name) == "many columns") {
            ASSERT_EQ(items.size(), 200u);
            EXPECT_EQ(items.at(1).right - items.at(1).left, 1);
            EXPECT_EQ(items.at(2).left, 3);
            continue;
        }
        EXPECT_EQ(Text(items), row.items);
    }
    Items items;
    // Rejected input: an item height of zero or less, a rectangle whose left and right edges
    // coincide, and a null output map.
    EXPECT_EQ(CFGButton::LayoutListItems(0, 1, false, 0, CFGRect(0, 0, 99, 49), &items), E_INVALIDARG);
    EXPECT_EQ(CFGButton::LayoutListItems(-3, 1, false, 0, CFGRect(0, 0, 99, 49), &items), E_INVALIDARG);
    EXPECT_EQ(CFGButton::LayoutListItems(20, 1, false, 0, CFGRect(0, 0, 0, 49), &items), E_INVALIDARG);
    EXPECT_EQ(CFGButton::LayoutListItems(20, 1, false, 0, CFGRect(0, 0, 99, 49), nullptr), E_INVALIDARG);
}

TEST(ListViewLayoutTest, AClipKeepsOnlyTheItemsThatMeetIt)
{
    // A tall list of one-pixel items in many columns: the full layout and the
    // clipped one agree on every item that meets the clip.
    const CFGRect rect(0, 0, 1919, 1079);
    const CFGRect clip(496, 296, 604, 340);
    Items full, clipped;
    ASSERT_EQ(CFGButton::LayoutListItems(3, 64, true, 9, rect, &full), S_OK);
    // The clip is an optional last argument. Items keep the numbers they have in the full layout,
    // which is why the two maps can be compared key by key.
    ASSERT_EQ(CFGButton::LayoutListItems(3, 64, true, 9, rect, &clipped, &clip), S_OK);
    std::size_t meeting = 0;
    for (const auto& [n, r] : full) {
        // Edges are inclusive, so an item that merely touches the clip counts as meeting it.
        const bool meets = r.left <= clip.right && r.right >= clip.left && r.top <= clip.bottom && r.bottom >= clip.top;
        if (!meets) {
            EXPECT_EQ(clipped.count(n), 0u) << n;
            continue;
        }
        ++meeting;
        ASSERT_EQ(clipped.count(n), 1u) << n;
        EXPECT_EQ(clipped.at(n).left, r.left);
        EXPECT_EQ(clipped.at(n).bottom, r.bottom);
    }
    // The loop shows that no meeting item is lost; equal sizes show that the clipped map holds
    // nothing extra.
    EXPECT_EQ(clipped.size(), meeting);
    EXPECT_LT(clipped.size(), full.size() / 20);
    // The largest list a file can describe stays small once clipped.
    Items huge;
    // Without the clip this would be about 32767 × 32766, over a billion items, so the full layout
    // is not computed here. The clip covers 109 × 45 = 4905 pixels, and the bound of 20000 leaves
    // room for items that share edges.
    ASSERT_EQ(CFGButton::LayoutListItems(1, 32767, false, 0, CFGRect(0, 0, 32766, 32766), &huge, &clip), S_OK);
    EXPECT_LT(huge.size(), 20000u);
}

namespace {

// A document manager that knows sub-page set 4 (60 x 30, three pages).
class SetDocManager : public CFGDocManager {
public:
    HRESULT GetProperty(std::int32_t, VARIANT*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                        std::int32_t) override
    {
        return E_FAIL;
    }
    HRESULT GetPanelTypeProperty(std::int32_t, VARIANT*, const std::string&) override { return E_FAIL; }
    // Offers two kinds of failure on purpose: set 9 runs out of memory, while other unknown sets
    // are invalid arguments. For set 4, property 0x3104 is the width 60 and any other id answers
    // with the height 30.
    HRESULT GetSubPageSetProperty(std::int32_t, std::int32_t setId, std::int32_t propertyId, VARIANT* out) override
    {
        if (setId == 9) return E_OUTOFMEMORY;
        if (setId != 4) return E_INVALIDARG;
        *out = VARIANT::I2(propertyId == 0x3104 ? 60 : 30);
        return S_OK;
    }
    HRESULT GetSubPageSetItemCount(std::int32_t, std::int32_t setId, VARIANT* out) override
    {
        if (setId != 4) return E_INVALIDARG;
        *out = VARIANT::I2(3);
        return S_OK;
    }
    HRESULT GetDynamicImageLocalFileName(std::int32_t, const std::string&, VARIANT*) override { return E_FAIL; }
    HRESULT GetSupportFilesPath(VARIANT*) override { return E_FAIL; }
    HRESULT GetEffectDefByNumber(std::int32_t, const GfEffectDefinition**) override { return E_FAIL; }
};

// Adds nothing to DrawFixture; it gives these tests a suite name of their own.
class SubPageViewTest : public DrawFixture {};

}  // namespace

TEST_F(SubPageViewTest, SlotsAndScrollBarOnlyForKnownSets)
{
    // The manager is declared before the access object that holds its address, and both outlive
    // the buttons made in the loop.
    SetDocManager docs;
    CPanelAccess access(&docs, 1);
    struct Row {
        int set;
        bool scrollbar;
        HRESULT result;
        bool slots;
    };
    // Sets 0 and 7, which the manager rejects as invalid, become S_FALSE with nothing drawn,
    // whereas the out of memory error of set 9 is passed on to the caller.
    const std::vector<Row> rows = {
        {4, false, S_OK, true}, {4, true, S_OK, true}, {0, true, S_FALSE, false},
        {7, true, S_FALSE, false}, {9, false, E_OUTOFMEMORY, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "set " << row.set << " scroll " << row.scrollbar);
        auto button = MakeButton(0, 0, 200, 50, CFGButton::TypeSubPageView);
        button->SetPanelAccess(&access);
        std::int32_t redraw = 0;
        const VARIANT set = VARIANT::I4(row.set), bar = VARIANT::Bool(row.scrollbar), o = VARIANT::I2(1);
        button->SetProperty(0x357, &set, &redraw);
        button->SetProperty(0x35F, &bar, &redraw);
        CFGButtonState* state = AddState(*button, 1, {{kPropStateSubPageLayoutColor, VARIANT::Bstr("#FF0000")}});
        // The start value 0x55 is none of the values tested below (0, 1 and 255), so an untouched
        // pixel can't be mistaken for a drawn one.
        std::vector<unsigned char> colour(200 * 50 * 3, 0x55), alpha(200 * 50, 0);
        EXPECT_EQ(button->DrawSubPageView(state, colour.data(), alpha.data(), FGSize{200, 50}), row.result);
        // Slot 1 (the anchor) of three 60 x 30 slots: x 70..129, y 10..39;
        // its top-left border pixel is red (bytes blue, green, red).
        const std::size_t corner = (static_cast<std::size_t>(50 - 1 - 10) * 200 + 70) * 3;
        EXPECT_EQ(colour[corner + 2] == 255 && colour[corner] == 0, row.slots);
        // The horizontal scroll bar at the bottom: its frame pixel at (100, 42).
        const std::size_t bar42 = (static_cast<std::size_t>(50 - 1 - 42) * 200 + 100) * 3;
        EXPECT_EQ(colour[bar42] == 1, row.scrollbar && row.slots);
    }
    auto other = MakeButton(0, 0, 20, 20, 0);
    CFGButtonState* state = AddState(*other, 1, {});
    std::vector<unsigned char> colour(20 * 20 * 3), alpha(20 * 20);
    // A button of another type fails with E_FAIL. The null state in the next call gives
    // E_INVALIDARG on the same button, so the arguments are checked before the type.
    EXPECT_EQ(other->DrawSubPageView(state, colour.data(), alpha.data(), FGSize{20, 20}), E_FAIL);
    EXPECT_EQ(other->DrawSubPageView(nullptr, colour.data(), alpha.data(), FGSize{20, 20}), E_INVALIDARG);
}
