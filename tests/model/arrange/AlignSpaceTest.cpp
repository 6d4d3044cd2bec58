// Alignment and spacing requests run through the document manager on a real
// page: the new positions follow the rules of each mode, failures change
// nothing, a request that changes nothing leaves no undo step, and undo and
// redo restore in one step.
#include "ArrangeFixture.h"
#include "model/arrange/ArrangeResults.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

using namespace ArrangeTest;
using namespace ArrangeResults;

namespace {

// Align and spacing requests alike go out under this one family here; the action and the mode tell
// them apart.
constexpr std::int32_t kAlign = kPropToolAssistButtonToolAssist1701;

// Each test gets a new fixture, and so a page of its own, but the rows looped over within one test
// share that page and its undo history. A request names its buttons by id in selection order, Run
// answers its result code, and Geometry then reads the position back from the button itself.
class AlignSpaceTest : public ArrangeFixture {};

// The first id of the request is the reference and must stay where it is. Right edges meet at 100
// + 31 - 10 = 121, centres at 100 + 15 - 5 = 110, where each half is cut to a whole number before
// the subtraction.
TEST_F(AlignSpaceTest, AlignModesMoveTheOthersToTheReference)
{
    // Reference at 100,50 of 31 x 21; the other at 0,0 of 10 x 10.
    struct Row {
        std::int32_t action, mode;
        std::int16_t left, top;  // expected of the second button
        const char* name;
    };
    const std::vector<Row> rows = {
        {CA_Align, 3, 100, 0, "Align Left"},
        {CA_Align, 4, 0, 50, "Align Top"},
        {CA_Align, 5, 100 + 31 - 10, 0, "Align Right"},
        {CA_Align, 6, 0, 50 + 21 - 10, "Align Bottom"},
        {CA_Align, 7, 100 + 31 / 2 - 10 / 2, 0, "Align Horizontal Center"},
        {CA_Align, 8, 0, 50 + 21 / 2 - 10 / 2, "Align Vertical Center"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The buttons of earlier rows stay on the page, so each row works with the ids of its own
        // fresh pair.
        const std::int32_t ref = AddButton({100, 50, 31, 21});
        const std::int32_t other = AddButton({0, 0, 10, 10});
        auto c = Request(row.action, kAlign, row.mode, {ref, other});
        EXPECT_EQ(S_OK, Run(c.get()));
        EXPECT_EQ(row.left, Geometry(other).l);
        EXPECT_EQ(row.top, Geometry(other).t);
        EXPECT_EQ(100, Geometry(ref).l);
        EXPECT_EQ(std::string("Undo ") + row.name, UndoText());
        // The result lists hold the moved button and its new position.
        std::vector<std::int32_t> ids, positions;
        // The two lists differ in element type: ids are read as VT_I4, positions as VT_I2. The
        // reference did not move and is not listed.
        ASSERT_TRUE(ArrangeLists::Read(c->ValueList(), VT_I4, &ids));
        ASSERT_TRUE(ArrangeLists::Read(c->SecondValueList(), VT_I2, &positions));
        EXPECT_EQ(std::vector<std::int32_t>{other}, ids);
        // In this table the odd modes (3, 5, 7) change the left and the even ones (4, 6, 8) the
        // top, so the parity picks the coordinate the list must hold.
        EXPECT_EQ((row.mode % 2 ? row.left : row.top), positions.at(0));
        ASSERT_EQ(S_OK, Undo());
        EXPECT_EQ(0, Geometry(other).l);
        EXPECT_EQ(0, Geometry(other).t);
        ASSERT_EQ(S_OK, Redo());
        EXPECT_EQ(row.left, Geometry(other).l);
        EXPECT_EQ(row.top, Geometry(other).t);
    }
}

TEST_F(AlignSpaceTest, AlignLeftOffThePageChangesNothing)
{
    const std::int16_t W = Page()->Width();
    const std::int32_t ref = AddButton({static_cast<std::int16_t>(W - 20), 0, 20, 10});
    const std::int32_t wide = AddButton({0, 20, 40, 10});
    const std::int32_t narrow = AddButton({0, 40, 10, 10});
    // At the reference's left of W - 20 the narrow button would end at W - 10 and fit, the wide
    // one at W + 20 and not. The narrow one stands before the wide one in the request, so a move
    // made before every button is checked would show as a changed left.
    auto c = Request(CA_Align, kAlign, 3, {ref, narrow, wide});
    EXPECT_EQ(kOffPage, Run(c.get()));
    EXPECT_EQ(0, Geometry(narrow).l);
    EXPECT_EQ(0, Geometry(wide).l);
    EXPECT_EQ("", UndoText());
}

TEST_F(AlignSpaceTest, CentringAGroupWiderThanThePageFailsWhole)
{
    const std::int16_t W = Page()->Width();
    const std::int32_t a = AddButton({0, 0, 10, 10});
    const std::int32_t b = AddButton({static_cast<std::int16_t>(W - 10), 20, 10, 10});
    // A group that spans the page is centred already.
    auto same = Request(CA_Align, kAlign, 9, {a, b});
    EXPECT_EQ(kAlignUnchanged, Run(same.get()));
    // A group from 0 to W + 30: the offset -15 would put the first button
    // at Left -15, which its setter refuses; nothing may move.
    const std::int32_t c = AddButton({static_cast<std::int16_t>(W - 40), 40, 40, 10});
    // The bound is raised before the move because the button then reaches W + 30, past the page
    // width that AddButton gave it as its bound.
    Button(c)->SetBoundWidth(W + 100);
    Button(c)->SetLeft(VARIANT::I2(static_cast<std::int16_t>(W - 10)));
    auto centre = Request(CA_Align, kAlign, 9, {a, c});
    EXPECT_EQ(kOffPage, Run(centre.get()));
    EXPECT_EQ(0, Geometry(a).l);
    EXPECT_EQ(W - 10, Geometry(c).l);
}

TEST_F(AlignSpaceTest, CentreHorizontallyMovesTheGroupByTheOffset)
{
    const std::int16_t W = Page()->Width();
    const std::int32_t a = AddButton({10, 0, 10, 10});
    const std::int32_t b = AddButton({40, 20, 10, 10});
    auto c = Request(CA_Align, kAlign, 9, {a, b});
    EXPECT_EQ(S_OK, Run(c.get()));
    // The group runs from 10 to 50, so its centre is 30 and the offset W / 2 - 30. On a page 800
    // wide that would be 370, giving lefts of 380 and 410: the gap of 20 between the buttons
    // stays.
    const std::int32_t offset = W / 2 - (10 + (50 - 10) / 2);
    EXPECT_EQ(10 + offset, Geometry(a).l);
    EXPECT_EQ(40 + offset, Geometry(b).l);
    EXPECT_EQ("Undo Horizontal Page Center", UndoText());
}

TEST_F(AlignSpaceTest, AlignedAlreadyLeavesNoUndoStep)
{
    const std::int32_t a = AddButton({10, 0, 10, 10});
    const std::int32_t b = AddButton({10, 20, 10, 10});
    auto c = Request(CA_Align, kAlign, 3, {a, b});
    // A valid request with nothing to move has a result code of its own, apart from the S_FALSE
    // that malformed requests get.
    EXPECT_EQ(kAlignUnchanged, Run(c.get()));
    EXPECT_EQ("", UndoText());
}

TEST_F(AlignSpaceTest, BadRequestsChangeNothing)
{
    const std::int32_t a = AddButton({10, 0, 10, 10});
    // The lefts differ on purpose: an align left that went through by mistake would move this
    // button from 50 to 10.
    const std::int32_t b = AddButton({50, 20, 10, 10});
    struct Row {
        const char* what;
        std::int32_t action, mode;
        std::vector<std::int32_t> ids;
        VARIANT second;
    };
    const std::vector<Row> rows = {
        {"unknown mode", CA_Align, 11, {a, b}, VARIANT()},
        {"spacing mode on align", CA_Align, 14, {a, b}, VARIANT()},
        {"too few items", CA_Align, 3, {a}, VARIANT()},
        {"level spacing needs three", CA_Spacing, 14, {a, b}, VARIANT()},
        {"restore without a second list", CA_Align, 1, {a, b}, VARIANT()},
        {"second list of the wrong type", CA_Align, 3, {a, b}, ArrangeLists::Make(VT_I4, {1, 2})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto c = Request(row.action, kAlign, row.mode, row.ids);
        // An empty second value marks a row that sends no second list at all.
        if (!row.second.IsEmpty()) c->SetSecondValueList(row.second);
        EXPECT_EQ(S_FALSE, Run(c.get()));
        EXPECT_EQ(10, Geometry(a).l);
        EXPECT_EQ(50, Geometry(b).l);
    }
    auto wrongList = Request(CA_Align, kAlign, 3, {a, b});
    wrongList->SetValueList(ArrangeLists::Make(VT_I2, {a, b}));
    EXPECT_EQ(S_FALSE, Run(wrongList.get()));
    EXPECT_EQ("", UndoText());
}

// Spacing starts from the leftmost button, not from the first one selected: in the level row the
// button at 0 is selected second and still stays put. There the gap of 10 puts the middle one at
// 20 and the last at 40, one left of where it was, which takes up the remainder of 21 - 20.
// Increase adds 1 to the second left and 2 to the third.
TEST_F(AlignSpaceTest, SpacingModes)
{
    struct Row {
        const char* what;
        std::int32_t mode;
        std::vector<Rect> buttons;  // given in selection order (not position order)
        std::vector<std::int16_t> lefts;  // expected, in the same order
    };
    const std::vector<Row> rows = {
        // G = 41 - 10 - 0 = 31, less the middle's 10 = 21; gap 21 / 2 = 10.
        {"level", 14, {{41, 0, 10, 10}, {0, 0, 10, 10}, {15, 0, 10, 10}}, {41 - (21 - 10 * 2), 0, 10 + 10}},
        // The last lies left of the anchor's right edge: G = 0.
        {"level packed", 14, {{0, 0, 30, 10}, {20, 0, 10, 10}, {25, 0, 10, 10}}, {0, 30, 25}},
        {"remove", 12, {{0, 0, 10, 10}, {50, 0, 20, 10}, {100, 0, 5, 10}}, {0, 10, 30}},
        {"increase", 16, {{0, 0, 10, 10}, {50, 0, 20, 10}, {100, 0, 5, 10}}, {0, 51, 102}},
        // The second would pass the anchor and stops there; the step grows only
        // for an item that did not stop.
        {"decrease", 18, {{10, 0, 10, 10}, {11, 0, 20, 10}, {100, 0, 5, 10}}, {10, 10, 98}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::int32_t> ids;
        for (const Rect& r : row.buttons) ids.push_back(AddButton(r));
        auto c = Request(CA_Spacing, kAlign, row.mode, ids);
        EXPECT_EQ(S_OK, Run(c.get()));
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(row.lefts[i], Geometry(ids[i]).l) << i;
        ASSERT_EQ(S_OK, Undo());
        for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(row.buttons[i].l, Geometry(ids[i]).l) << i;
        // Emptying the page lets the next row start with its own buttons alone; the undo check has
        // to come before it, while the buttons still exist.
        RemoveAll();
    }
}

TEST_F(AlignSpaceTest, VerticalSpacingUsesTopsAndTheResultLeavesTheAnchorOut)
{
    const std::int32_t a = AddButton({0, 0, 10, 10});
    const std::int32_t b = AddButton({0, 30, 10, 20});
    const std::int32_t c = AddButton({0, 90, 10, 5});
    // The topmost button is the anchor although it is selected second. The next one moves up to 10
    // and the last to 10 + 20 = 30, and the result lists them in order down the page, not in
    // selection order.
    auto r = Request(CA_Spacing, kAlign, 11, {c, a, b});
    EXPECT_EQ(S_OK, Run(r.get()));
    EXPECT_EQ(0, Geometry(a).t);
    EXPECT_EQ(10, Geometry(b).t);
    EXPECT_EQ(30, Geometry(c).t);
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(ArrangeLists::Read(r->ValueList(), VT_I4, &ids));
    EXPECT_EQ((std::vector<std::int32_t>{b, c}), ids);
    EXPECT_EQ("Undo Remove Vertical Spacing", UndoText());
}

}  // namespace
