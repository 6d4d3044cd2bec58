/*
 * Checks the rectangle type and the button without drawing a pixel: levels, property table,
 * geometry, loading, state list, hit testing, dragging, z-order and colour refresh. The tests
 * build a button, feed it VARIANT values through numeric property ids and read the result back
 * through accessors, return codes and the redraw and dirty flags. Those flags stay set until
 * someone clears them, so tests zero them before the step they measure. The document manager and
 * the palette source are process-wide, so the tests that set them also reset them.
 */
#include "support-libs/fggraphics/CFGButton.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using S = CFGButtonState;

// Narrows to 16 bits. The VARIANT kind matters as much as the number: property 0x302 takes I4(9)
// but refuses I2(9) with E_INVALIDARG.
VARIANT I2(int v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

// A state that counts how many of its kind are alive.
class CountedState : public CFGButtonState {
public:
    // The base gets the same argument for each counted state, so states differ only by tag. A
    // number that TagOf reads back correctly must therefore have been assigned by the button when
    // it filed the state.
    explicit CountedState(std::int32_t tag) : CFGButtonState(1), tag(tag) { ++alive; }
    ~CountedState() override { --alive; }
    std::int32_t tag;
    static int alive;
};
// Shared by the whole process. A test that reads it sets it to 0 first, and a balance of 0 after
// the button is gone proves that each state was destroyed exactly once.
int CountedState::alive = 0;

std::unique_ptr<CFGButtonState> Counted(std::int32_t tag) { return std::make_unique<CountedState>(tag); }

// Returns the tag filed under a number, or -1 when the button has no state there. The tags in use
// are positive, so -1 is unambiguous. The downcast is valid only for buttons filled through
// Counted.
std::int32_t TagOf(const CFGButton& button, std::int32_t number)
{
    CFGButtonState* state = nullptr;
    if (button.GetState(number, &state) != S_OK)
        return -1;
    // Checks the renumbering on every look-up: after an insertion or removal a state must carry
    // the number it is now filed under. EXPECT is required here because ASSERT cannot return from
    // a function that yields a value.
    EXPECT_EQ(state->GetNumber(), number);
    return static_cast<CountedState*>(state)->tag;
}

// Builds the item RemoveState expects: the number is not a value of the 0x401 item itself but of
// its kPropStateNumber child.
std::unique_ptr<CQ7DataModelItem> NumberItem(std::int32_t number)
{
    auto item = std::make_unique<CQ7DataModelItem>(0x401);
    VARIANT n = VARIANT::I4(number);
    item->AddChild(new CQ7DataModelItem(kPropStateNumber, &n));
    return item;
}

// low + int(fraction × (high - low) + 0.5)
std::int32_t Level(double fraction, std::int32_t low, std::int32_t high)
{
    // The cast cuts towards zero, so adding 0.5 rounds the non-negative offset to the nearest
    // step. For -100 to 100 and fraction 0.25 this is -100 + int(50.5) = -50. The subtraction is
    // done in 32 bits, so the helper is unfit for the full INT32 range.
    return low + static_cast<std::int32_t>(fraction * (high - low) + 0.5);
}

}  // namespace

// CFGRect edges are inclusive, RECT's right and bottom are exclusive. Mixing them up shifts a size
// by one pixel, which is what these numbers pin down.
TEST(RenderRectTest, WidthIntersectionAndPlainForms)
{
    // By the inclusive rule this would be one pixel wide, but the all-zero rectangle counts as
    // empty. The next one spans columns 0 and 1, so its width is 2, and its single row gives
    // height 1.
    EXPECT_EQ(CFGRect(0, 0, 0, 0).Width(), 0);
    EXPECT_EQ(CFGRect(0, 0, 1, 0).Width(), 2);
    EXPECT_EQ(CFGRect(0, 0, 1, 0).Height(), 1);
    CFGRect out;
    EXPECT_FALSE(out.Intersect(CFGRect(0, 0, 9, 9), CFGRect(20, 20, 30, 30)));
    // Disjoint rectangles give an empty result in inclusive terms: with right at -1, a width of -1
    // - 0 + 1 = 0 follows.
    EXPECT_EQ(out.right, -1);
    EXPECT_EQ(out.Width(), 0);
    EXPECT_EQ(out.Height(), 0);
    EXPECT_TRUE(out.Intersect(CFGRect(0, 0, 9, 9), CFGRect(5, 3, 30, 30)));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.bottom, 9);
    const CFGRect sized = CFGRect::FromSize(10, 20, 30, 40);
    // Start plus size minus one: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59. Converting to RECT adds
    // the one again, and converting back removes it.
    EXPECT_EQ(sized.right, 39);
    EXPECT_EQ(sized.bottom, 59);
    const RECT plain = sized.ToRECT();
    EXPECT_EQ(plain.right, 40);
    const CFGRect back(plain);
    EXPECT_EQ(back.right, 39);
}

// The button keeps fractions of its range, not absolute levels. Moving either end (0x336 low,
// 0x337 high) therefore moves the level values while the fractions stay.
TEST(ButtonTest, LevelValuesFollowTheRangeAndFractions)
{
    CFGButton button(1, 1, 1, nullptr);
    EXPECT_EQ(button.LevelValueA(), 128);
    EXPECT_EQ(button.LevelValueB(), 128);
    std::int32_t redraw = 0;
    const VARIANT high = VARIANT::I4(100);
    EXPECT_EQ(button.SetProperty(0x337, &high, &redraw), S_OK);
    EXPECT_EQ(button.LevelValueA(), Level(0.5, 0, 100));
    // 300 lies outside 0 to 100. The call answers S_FALSE and leaves the old levels, instead of
    // clamping them.
    EXPECT_EQ(button.SetLevel(300, 300), S_FALSE);
    EXPECT_EQ(button.LevelValueA(), 50);
    ASSERT_EQ(button.SetLevel(25, 75), S_OK);
    EXPECT_DOUBLE_EQ(button.LevelFractionA(), 0.25);
    const VARIANT low = VARIANT::I4(-100);
    button.SetProperty(0x336, &low, &redraw);
    // A quarter and three quarters of the new 200-wide span: the 25 and 75 set above now read -50
    // and 50.
    EXPECT_EQ(button.LevelValueA(), Level(0.25, -100, 100));
    EXPECT_EQ(button.LevelValueB(), Level(0.75, -100, 100));

    // An empty range: fractions 0 and levels at the low end, never 0/0.
    const VARIANT ten = VARIANT::I4(10);
    // Low is raised before high is lowered, so the range goes from 10..100 to 10..10 and is not
    // inverted on the way.
    button.SetProperty(0x336, &ten, &redraw);
    button.SetProperty(0x337, &ten, &redraw);
    ASSERT_EQ(button.SetLevel(10, 10), S_OK);
    EXPECT_EQ(button.LevelFractionA(), 0.0);
    EXPECT_EQ(button.LevelValueA(), 10);
    const VARIANT twenty = VARIANT::I4(20);
    button.SetProperty(0x337, &twenty, &redraw);
    // Widening the range again exposes a bad stored fraction: 0 keeps the level at 10, whereas a
    // NaN from 0/0 would spread into every later level.
    EXPECT_EQ(button.LevelValueA(), 10);
    EXPECT_FALSE(std::isnan(button.LevelFractionB()));

    // Extreme ranges stay inside 32 bits.
    const VARIANT lowest = VARIANT::I4(INT32_MIN), highest = VARIANT::I4(INT32_MAX);
    button.SetProperty(0x336, &lowest, &redraw);
    button.SetProperty(0x337, &highest, &redraw);
    // The span of this range is 4294967295, too large for a signed 32-bit difference. The expected
    // value is written out because Level would overflow on it.
    EXPECT_EQ(button.LevelValueA(), INT32_MIN);
}

// On a multi-state bar graph, choosing a state also sets the level: state 1 is the bottom, the
// last active state is 255, and those between are spread evenly.
TEST(ButtonTest, MultiStateBarGraphMapsDisplayedStatesToLevels)
{
    struct Row {
        std::int32_t maxActive;
        std::int32_t shown;
        std::int32_t level;  // -1: unchanged
    };
    // Repeats the expected formula. With 4 active states, state 3 gives 255 × 2 / 3 = 170 and
    // state 2 gives 85. It must not be called with maxActive 1, where the divisor is 0; the table
    // uses -1 for those rows.
    const auto mapped = [](std::int32_t maxActive, std::int32_t shown) {
        const std::int32_t s = std::min(shown, maxActive);
        return static_cast<std::int32_t>(static_cast<double>(255 * (s - 1)) / (maxActive - 1) + 0.5);
    };
    const std::vector<Row> rows = {
        {2, 1, 0}, {2, 2, 255}, {2, 5, 255}, {4, 3, mapped(4, 3)}, {4, 2, mapped(4, 2)}, {1, 3, -1}, {0, 3, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "max " << row.maxActive << " shown " << row.shown);
        CFGButton button(1, 1, 1, nullptr);
        std::int32_t redraw = 0;
        const VARIANT type = I2(CFGButton::TypeMultiStateBarGraph), max = I2(row.maxActive);
        button.SetProperty(0x304, &type, &redraw);
        button.SetProperty(0x317, &max, &redraw);
        EXPECT_EQ(redraw, 1);
        EXPECT_EQ(button.SetDisplayState(row.shown), S_OK);
        // The number shown is kept as asked, even above the active maximum and with no state
        // filed. Only the level is clamped: state 5 of 2 reads back as 5, with level 255.
        EXPECT_EQ(button.DisplayedState(), row.shown);
        EXPECT_EQ(button.LevelValueA(), row.level < 0 ? 128 : row.level);
    }
    // Other types keep their levels.
    CFGButton general(1, 1, 1, nullptr);
    general.SetDisplayState(1);
    // State 1 would map to level 0 on a multi-state bar graph, so a value still at its initial 128
    // shows that no mapping took place.
    EXPECT_EQ(general.LevelValueA(), 128);
}

TEST(ButtonTest, PropertyTableAcceptsRefusesAndAsksForRedraw)
{
    struct Row {
        std::int32_t id;
        VARIANT value;
        std::int32_t type;
        HRESULT result;
        std::int32_t redraw;
    };
    // Result and redraw are separate answers. A refused value can still ask for a redraw (0x304
    // with an I4), and an accepted one may not (0x302, or the unknown id 0x999). Several ids also
    // depend on the button type: 0x357 asks for a redraw on type 11 but not on type 0.
    const std::vector<Row> rows = {
        {0x223, VARIANT(), 0, S_OK, 1},                {0x223, VARIANT::Bstr("x"), 0, S_OK, 1},
        {0x302, VARIANT::I4(9), 0, S_OK, 0},           {0x302, I2(9), 0, E_INVALIDARG, 0},
        {0x304, VARIANT::I4(2), 0, E_INVALIDARG, 1},   {0x30E, I2(1), 0, E_INVALIDARG, 1},
        {0x30F, VARIANT::I4(3), 0, S_OK, 1},           {0x317, VARIANT::I4(3), 0, S_FALSE, 0},
        {0x317, I2(3), 3, S_OK, 1},                    {0x328, I2(2), 0, S_FALSE, 1},
        {0x32A, I2(1), 0, E_INVALIDARG, 1},            {0x32C, VARIANT::I4(1), 0, S_OK, 1},
        {0x32F, VARIANT::I4(1), 0, E_INVALIDARG, 1},   {0x335, I2(5), 0, S_FALSE, 1},
        {0x335, I2(4), 0, S_OK, 1},                    {0x336, I2(4), 0, S_FALSE, 1},
        {0x33D, I2(4), 0, S_FALSE, 1},                 {0x33F, VARIANT::Bool(true), 0, S_FALSE, 1},
        {0x33F, VARIANT::Bstr(std::string(260, 'r')), 0, S_FALSE, 1},
        {0x357, VARIANT::I4(4), 0, S_OK, 0},           {0x357, VARIANT::I4(4), 11, S_OK, 1},
        {0x358, I2(2), 11, S_FALSE, 1},                {0x359, I2(100), 11, S_OK, 1},
        {0x35A, I2(3), 11, S_FALSE, 1},                {0x35F, I2(1), 11, E_INVALIDARG, 1},
        {0x364, VARIANT::I4(1), 9, S_OK, 1},           {0x364, VARIANT::I4(1), 0, S_OK, 0},
        {0x36A, VARIANT::Bool(true), 9, S_OK, 1},      {0x36B, VARIANT::I4(1), 9, S_FALSE, 1},
        {0x999, VARIANT::I4(1), 0, S_OK, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.id << " type " << row.type);
        CFGButton button(1, 1, 1, nullptr);
        std::int32_t redraw = 0;
        const VARIANT type = I2(row.type);
        button.SetProperty(0x304, &type, &redraw);
        // Setting the type can itself raise both flags. Clearing them here makes the values below
        // belong to the row's own call.
        button.SetDirty(0);
        redraw = 0;
        EXPECT_EQ(button.SetProperty(row.id, &row.value, &redraw), row.result);
        EXPECT_EQ(redraw, row.redraw);
        EXPECT_EQ(button.IsDirty(), row.redraw);
    }
    CFGButton button(1, 1, 1, nullptr);
    std::int32_t redraw = 0;
    EXPECT_EQ(button.SetProperty(0x302, nullptr, &redraw), E_INVALIDARG);
}

// 0x30A and 0x30B place the left and top edges, 0x30C and 0x30D give width and height. Moving the
// left edge keeps the width: 20 + 30 - 1 = 49.
TEST(ButtonTest, GeometryPropertiesMoveEdgesAndDropGradientCaches)
{
    CFGButton button(1, 1, 1, nullptr);
    std::int32_t redraw = 0;
    const VARIANT ten = I2(10), thirty = VARIANT::I4(30), twenty = I2(20);
    button.SetProperty(0x30A, &ten, &redraw);
    button.SetProperty(0x30C, &thirty, &redraw);
    EXPECT_EQ(button.right, 39);
    redraw = 0;
    button.SetProperty(0x30A, &twenty, &redraw);
    EXPECT_EQ(button.left, 20);
    EXPECT_EQ(button.right, 49);
    EXPECT_EQ(redraw, 1);
    redraw = 0;
    button.SetProperty(0x30A, &twenty, &redraw);
    EXPECT_EQ(redraw, 0);  // unchanged
    const VARIANT text = VARIANT::Bstr("5");
    EXPECT_EQ(button.SetProperty(0x30B, &text, &redraw), E_INVALIDARG);

    auto state = std::make_unique<CFGButtonState>(1);
    unsigned char* c = nullptr;
    unsigned char* a = nullptr;
    AllocImageBuffer(&c, 30, 1, 24, 0);
    AllocImageBuffer(&a, 30, 1, 8, 0);
    state->SetCachedFill(c, a, 30, 1);
    // Ownership moves to the button on the next line, so the plain pointer must be taken first. It
    // stays usable as long as the button keeps the state.
    CFGButtonState* held = state.get();
    button.AddState(std::move(state), 1);
    const VARIANT forty = I2(40);
    button.SetProperty(0x30D, &forty, &redraw);
    unsigned char* gotC = nullptr;
    unsigned char* gotA = nullptr;
    // The buffers were made for the old size, so a height change has to discard them in the states
    // too, or a later drawing would use a stale fill.
    held->GetCachedFill(&gotC, &gotA);
    EXPECT_EQ(gotA, nullptr);
}

TEST(ButtonTest, LoadsItsItemTreeWithStates)
{
    CQ7DataModelItem root(0x301);
    const auto add = [](CQ7DataModelItem& parent, std::int32_t id, VARIANT v) {
        parent.AddChild(new CQ7DataModelItem(id, &v));
    };
    // The type has to be the first child, since loading reads that position as the type. The
    // second tree below shows what happens otherwise.
    add(root, 0x304, I2(CFGButton::TypeVideo));
    add(root, 0x30A, I2(5));
    add(root, 0x30B, I2(6));
    add(root, 0x30C, I2(100));
    add(root, 0x30D, I2(50));
    add(root, 0x337, VARIANT::I4(100));
    // Numbers arrive out of order and one exceeds the limit of 256. The refused one is traced and
    // skipped while loading still returns S_OK and files the others.
    for (const std::int32_t number : {2, 300, 1}) {
        auto* state = new CQ7DataModelItem(0x401);
        add(*state, kPropStateNumber, VARIANT::I4(number));
        add(*state, kPropStateFillColor, VARIANT::Bstr("#11223344"));
        root.AddChild(state);
    }
    CFGButton button(1, 1, 7, nullptr);
    EXPECT_EQ(button.LoadFromDataModel(&root), S_OK);
    EXPECT_EQ(button.Type(), CFGButton::TypeVideo);
    EXPECT_EQ(button.left, 5);
    EXPECT_EQ(button.right, 104);
    EXPECT_EQ(button.bottom, 55);
    EXPECT_EQ(button.LevelValueA(), 50);
    EXPECT_EQ(button.StateCount(), 2u);  // 300 refused
    EXPECT_NE(std::strstr(LastTraceText(), "Invalid State ID ->300<-"), nullptr);
    CFGButtonState* state = nullptr;
    ASSERT_EQ(button.GetState(2, &state), S_OK);
    // The text ends in alpha 44, but the value has FF on top: only the red, green and blue parts
    // 11, 22, 33 survive on this type.
    EXPECT_EQ(state->FillColor(), 0xFF112233u);  // video buttons fill opaque

    // A first child that is not the type is passed over unread.
    CQ7DataModelItem second(0x301);
    add(second, 0x30A, I2(9));
    add(second, 0x30B, I2(8));
    CFGButton other(1, 1, 8, nullptr);
    other.LoadFromDataModel(&second);
    // The left value 9 sat in the type's position and was lost, so left keeps 0, while the second
    // child was read as usual.
    EXPECT_EQ(other.left, 0);
    EXPECT_EQ(other.top, 8);
}

// State numbers run from 1 to 256. Adding replaces what is filed under a number, inserting pushes
// the later states up by one, and removing closes the gap.
TEST(ButtonTest, StatesAreFiledInsertedAndRemovedWithRenumbering)
{
    CountedState::alive = 0;
    {
        CFGButton button(1, 1, 1, nullptr);
        EXPECT_EQ(button.AddState(nullptr, 1), E_INVALIDARG);
        button.AddState(Counted(10), 1);
        button.AddState(Counted(20), 2);
        button.AddState(Counted(11), 1);  // filed twice: the first goes
        EXPECT_EQ(CountedState::alive, 2);
        EXPECT_EQ(TagOf(button, 1), 11);
        // 0 and 257 are out of range. The button has taken ownership by then, so the refused
        // states must be destroyed, which the unchanged count of 2 confirms.
        button.AddState(Counted(99), 0);
        button.AddState(Counted(99), 257);
        EXPECT_EQ(CountedState::alive, 2);

        button.InsertState(Counted(30), 1);
        EXPECT_EQ(TagOf(button, 1), 30);
        EXPECT_EQ(TagOf(button, 2), 11);
        EXPECT_EQ(TagOf(button, 3), 20);

        std::int32_t removed = 0;
        auto item = NumberItem(2);
        std::unique_ptr<CFGButtonState> taken;
        // With the last argument given, the removed state is handed to the caller instead of being
        // destroyed. State 20 then moves from number 3 to 2, and 3 becomes empty.
        EXPECT_EQ(button.RemoveState(item.get(), 0, &removed, &taken), S_OK);
        EXPECT_EQ(removed, 1);
        ASSERT_TRUE(taken);
        EXPECT_EQ(static_cast<CountedState*>(taken.get())->tag, 11);
        EXPECT_EQ(TagOf(button, 2), 20);
        EXPECT_EQ(TagOf(button, 3), -1);
        auto missing = NumberItem(9);
        EXPECT_EQ(button.RemoveState(missing.get(), 1, &removed), S_FALSE);
        // The output tells the outcomes apart: 1 after a removal, -400 when no state has the
        // number.
        EXPECT_EQ(removed, -400);
        EXPECT_EQ(button.RemoveState(nullptr, 1, &removed), E_INVALIDARG);
    }
    EXPECT_EQ(CountedState::alive, 0);

    // With all 256 numbers taken, inserting drops the last state instead of
    // filing it under 257 or twice.
    {
        CFGButton button(1, 1, 1, nullptr);
        for (std::int32_t n = 1; n <= 256; ++n)
            button.AddState(Counted(n), n);
        // The old states 100 to 255 move to 101 to 256 and the old 256 is destroyed, so the count
        // stays at 256 + 1 - 1.
        button.InsertState(Counted(1000), 100);
        EXPECT_EQ(button.StateCount(), 256u);
        EXPECT_EQ(CountedState::alive, 256);
        EXPECT_EQ(TagOf(button, 100), 1000);
        EXPECT_EQ(TagOf(button, 101), 100);
        EXPECT_EQ(TagOf(button, 256), 255);
        button.InsertState(Counted(2000), 256);
        EXPECT_EQ(TagOf(button, 256), 2000);
        EXPECT_EQ(CountedState::alive, 256);
    }
    EXPECT_EQ(CountedState::alive, 0);
}

TEST(ButtonTest, StateEditsForwardAndMarkDirty)
{
    CFGButton button(1, 1, 1, nullptr);
    button.AddState(std::make_unique<CFGButtonState>(1), 3);
    button.SetDirty(0);
    std::int32_t changed = 0;
    // Editing a number with no state behind it succeeds without effect. Neither the changed output
    // nor the dirty flag may move, or the button would be redrawn for nothing.
    EXPECT_EQ(button.SetStateProperty(2, kPropStateFillType, I2(1), &changed), S_OK);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(button.IsDirty(), 0);
    EXPECT_EQ(button.SetStateProperty(3, kPropStateFillType, I2(1), &changed), S_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(button.IsDirty(), 1);
    button.SetDirty(0);
    changed = 0;
    button.SetStatePropertyAt(3, 0, 1, kPropBitmapBitmap, VARIANT::Bstr("a.png"), &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(button.IsDirty(), 1);
    // Handle codes from 0 to 10 are the accepted range; both neighbours are refused.
    EXPECT_EQ(button.SetActiveHandle(-1), E_INVALIDARG);
    EXPECT_EQ(button.SetActiveHandle(11), E_INVALIDARG);
    EXPECT_EQ(button.SetActiveHandle(10), S_OK);
}

TEST(ButtonTest, BoundingRectHitTestAndHandleDrag)
{
    CFGButton button(1, 1, 1, nullptr);
    button.left = 10;
    button.top = 20;
    button.right = 59;
    button.bottom = 49;
    button.SetPageLimits(800, 600);
    CFGRect bounds;
    // An unselected button reports its own edges. Once selected, it grows by 5 pixels on each side
    // to take in the handle squares, so 10..59 becomes 5..64.
    button.GetBoundingRect(&bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.right, 59);
    button.SetSelectionFlags(CFGButton::Selected);
    button.GetBoundingRect(&bounds);
    EXPECT_EQ(bounds.left, 5);
    EXPECT_EQ(bounds.top, 15);
    EXPECT_EQ(bounds.right, 64);
    EXPECT_EQ(bounds.bottom, 54);
    RECT plain;
    button.GetBoundingRect(&plain);
    EXPECT_EQ(plain.right, 65);
    // A button past the page keeps its own rectangle.
    button.SetPageLimits(4, 4);
    button.SetSelectionFlags(CFGButton::NotSelected);
    button.GetBoundingRect(&bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.bottom, 49);

    // Handles, with a drawing offset (view = page + (100, 200)).
    button.SetDrawingOffset(100, 200);
    button.SetSelectionFlags(CFGButton::Selected);
    const std::int32_t L = 110, T = 220, R = 159, B = 249;
    // Integer halves: mx is 110 + 24 = 134 and my is 220 + 14 = 234. The middle squares reach two
    // pixels to either side, so mx + 2 hits and mx + 3 misses.
    const std::int32_t mx = L + (R - L) / 2, my = T + (B - T) / 2;
    struct Row {
        POINT p;
        std::int32_t code;
    };
    // Corners are 2, 4, 6 and 8, the edges between them 3, 5, 7 and 9, the button itself 1, and a
    // miss 0. Squares lie just outside the button, from L - 5 to L - 1, so L - 6 misses and the
    // corner pixel L, T already belongs to the button.
    const std::vector<Row> rows = {
        {{L - 5, T - 5}, 2}, {{L - 1, T - 1}, 2}, {{R + 1, T - 3}, 4}, {{L - 3, B + 5}, 8}, {{mx, T - 1}, 3},
        {{mx + 2, T - 5}, 3}, {{L - 5, my}, 9},   {{R + 5, my + 2}, 5}, {{R + 3, B + 3}, 6}, {{mx - 2, B + 1}, 7},
        {{L, T}, 1},          {{R, B}, 1},        {{L - 6, T}, 0},     {{mx + 3, T - 1}, 0}, {{R + 6, B}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.p.x << "," << row.p.y);
        EXPECT_EQ(button.HitTest(row.p), row.code);
    }
    button.SetSelectionFlags(CFGButton::NotSelected);
    EXPECT_EQ(button.HitTest(POINT{L - 5, T - 5}), 0);

    // On a one-pixel button the squares overlap: the order 2, 4, 8, 3, 9, 5,
    // 6, 7 decides.
    CFGButton tiny(1, 1, 2, nullptr);
    tiny.left = tiny.right = 50;
    tiny.top = tiny.bottom = 60;
    tiny.SetSelectionFlags(CFGButton::SelectedRedHandles);
    // For example (51, 61) lies in the right square (rows 58 to 62) and in the bottom-right one
    // (rows 61 to 65). Code 5 is tested before 6 and wins; at row 63 only 6 is left.
    const std::vector<Row> overlaps = {
        {{49, 59}, 2}, {{51, 59}, 4}, {{49, 61}, 8}, {{50, 59}, 3}, {{49, 60}, 9}, {{51, 60}, 5}, {{51, 61}, 5}, {{51, 63}, 6},
        {{50, 61}, 7}, {{52, 62}, 5}, {{48, 58}, 2},
    };
    for (const Row& row : overlaps) {
        SCOPED_TRACE(testing::Message() << "tiny " << row.p.x << "," << row.p.y);
        EXPECT_EQ(tiny.HitTestHandles(row.p), row.code);
    }

    // Dragging stays inside the page and keeps the minimum size (4 × 4).
    button.SetPageLimits(200, 100);
    struct Drag {
        std::int32_t handle, dx, dy;
        CFGRect expected;
    };
    // Only the edges of the grabbed handle move. Pulling the right edge by -100 stops at 10 + 3 =
    // 13, the minimum width of 4, and pulling it by 500 stops at the page's last column 199. Codes
    // 0 and 10 move nothing.
    const std::vector<Drag> drags = {
        {2, -50, -50, CFGRect(0, 0, 59, 49)},   {3, 5, 5, CFGRect(10, 25, 59, 49)},
        {4, 500, 0, CFGRect(10, 20, 199, 49)},  {5, -100, 0, CFGRect(10, 20, 13, 49)},
        {6, 10, 100, CFGRect(10, 20, 69, 99)},  {7, 0, -40, CFGRect(10, 20, 59, 23)},
        {8, 60, 0, CFGRect(56, 20, 59, 49)},    {9, 3, 9, CFGRect(13, 20, 59, 49)},
        {0, 3, 3, CFGRect(10, 20, 59, 49)},     {10, 3, 3, CFGRect(10, 20, 59, 49)},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.handle);
        button.SetActiveHandle(d.handle);
        CFGRect rect(10, 20, 59, 49);
        button.ApplyHandleDrag(d.dx, d.dy, &rect);
        EXPECT_EQ(rect.left, d.expected.left);
        EXPECT_EQ(rect.top, d.expected.top);
        EXPECT_EQ(rect.right, d.expected.right);
        EXPECT_EQ(rect.bottom, d.expected.bottom);
    }
}

TEST(ButtonTest, RenderDocManagerIsStoredOnce)
{
    // The manager outlives a test, so it is reset before and after. The first one stored stays; a
    // second is answered with S_FALSE. The made-up addresses are only compared here, never
    // followed.
    ResetRenderDocManager();
    EXPECT_EQ(SetRenderDocManager(nullptr), E_INVALIDARG);
    auto* first = reinterpret_cast<CFGDocManager*>(static_cast<std::uintptr_t>(0x1000));
    auto* second = reinterpret_cast<CFGDocManager*>(static_cast<std::uintptr_t>(0x2000));
    EXPECT_EQ(SetRenderDocManager(first), S_OK);
    EXPECT_EQ(SetRenderDocManager(second), S_FALSE);
    EXPECT_EQ(GetRenderDocManager(), first);
    ResetRenderDocManager();
}

TEST(ButtonTest, ZOrderComparisonPutsHigherFirst)
{
    CFGButton low(1, 1, 1, nullptr), high(1, 1, 2, nullptr);
    std::int32_t redraw = 0;
    const VARIANT z1 = VARIANT::I4(1), z5 = VARIANT::I4(5);
    low.SetProperty(0x30F, &z1, &redraw);
    high.SetProperty(0x30F, &z5, &redraw);
    // Written as a sort order: the button with the larger 0x30F value comes first.
    EXPECT_TRUE(CFGButton::ZOrderBefore(high, low));
    EXPECT_FALSE(CFGButton::ZOrderBefore(low, high));
}

TEST(ButtonTest, RefreshColoursResolvesCursorSliderAndStateColoursAgain)
{
    // Palette entry 4 of panel 1's active palette.
    class Palette : public IPaletteColorSource {
    public:
        HRESULT GetPanelProperty(std::int32_t panelId, std::int32_t propertyId, std::int32_t, VARIANT* out) override
        {
            if (panelId != 1)
                return E_INVALIDARG;
            *out = propertyId == 354 ? VARIANT::I2(0) : VARIANT::I4(static_cast<std::int32_t>(colour));
            return S_OK;
        }
        std::uint32_t colour = 0xFF010203u;
    } palette;
    SetPaletteColorSource(&palette);
    CFGButton button(1, 1, 1, nullptr);
    std::int32_t redraw = 0;
    const VARIANT entry = VARIANT::Bstr("4"), number = I2(-3);
    button.SetProperty(0x33F, &entry, &redraw);
    // A number is taken as the colour itself, not as a palette entry: -3 widened to 32 bits is
    // 0xFFFFFFFD. It must therefore survive the refresh unchanged, while the text "4" is looked up
    // again.
    button.SetProperty(0x342, &number, &redraw);
    EXPECT_EQ(button.CursorColour(), 0xFF010203u);
    EXPECT_EQ(button.SliderColour(), 0xFFFFFFFDu);
    auto state = std::make_unique<CFGButtonState>(1);
    std::int32_t changed = 0;
    state->SetProperty(kPropStateBorderColor, VARIANT::Bstr("4"), &changed);
    CFGButtonState* held = state.get();
    button.AddState(std::move(state), 1);
    palette.colour = 0x80A0B0C0u;
    button.SetDirty(0);
    EXPECT_EQ(button.RefreshColours(), S_OK);
    EXPECT_EQ(button.IsDirty(), 1);
    EXPECT_EQ(button.CursorColour(), 0x80A0B0C0u);
    EXPECT_EQ(button.SliderColour(), 0xFFFFFFFDu);
    EXPECT_EQ(held->BorderColor(), 0x80A0B0C0u);
    // The source is a local object behind a global pointer, so the pointer has to be cleared
    // before this scope ends.
    SetPaletteColorSource(nullptr);
}
