// The copy ids of copied buttons and states: the first ones are 513 and 257,
// the kind bit tells them apart, and no count of objects makes two collide.
#include "StoredPagesFixture.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CClipboardCopyIds.h"

#include <gtest/gtest.h>

#include <set>

using namespace PanelTest;

TEST(ClipboardCopyIds, KindsStayApartWhateverTheCount)
{
    EXPECT_EQ(CClipboardCopyIds::ButtonCopyID(0), 513);
    EXPECT_EQ(CClipboardCopyIds::ButtonCopyID(1), 514);
    EXPECT_EQ(CClipboardCopyIds::StateCopyID(0), 257);
    EXPECT_EQ(CClipboardCopyIds::StateCopyID(1), 258);
    std::set<std::int32_t> seen;
    // Far more states than one button can hold (256), as a copy of many
    // buttons gives.
    for (std::int32_t i = 0; i < 5000; ++i) {
        const std::int32_t button = CClipboardCopyIds::ButtonCopyID(i);
        const std::int32_t state = CClipboardCopyIds::StateCopyID(i);
        ASSERT_TRUE(CClipboardCopyIds::IsButtonCopyID(button)) << i;
        ASSERT_FALSE(CClipboardCopyIds::IsStateCopyID(button)) << i;
        ASSERT_TRUE(CClipboardCopyIds::IsStateCopyID(state)) << i;
        ASSERT_FALSE(CClipboardCopyIds::IsButtonCopyID(state)) << i;
        ASSERT_TRUE(seen.insert(button).second) << i;
        ASSERT_TRUE(seen.insert(state).second) << i;
    }
}

class CollectCopyIdsTest : public StoredPagesFixture {};

TEST_F(CollectCopyIdsTest, CollectGivesEveryObjectItsOwnId)
{
    std::list<CQ7Button*> buttons;
    for (std::int32_t b = 1; b <= 3; ++b) buttons.push_back(AddButton(pageId, b));
    // More states than one button holds (256), as a copy of several buttons gives.
    std::vector<std::unique_ptr<CQ7State>> owned;
    std::list<CQ7State*> states;
    for (int i = 0; i < 700; ++i) {
        owned.push_back(std::make_unique<CQ7State>(panel->ButtonServices()));
        states.push_back(owned.back().get());
    }
    ASSERT_EQ(panel->CollectClipboardResources(buttons, states), S_OK);
    std::vector<std::int32_t> ids;
    for (CQ7Button* b : buttons) ids.push_back(b->GetCopyIDValue());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{513, 514, 515}));
    // The states count from 257; none takes an id of a button or of another state.
    std::set<std::int32_t> seen(ids.begin(), ids.end());
    std::int32_t first = 0;
    for (CQ7State* s : states) {
        VARIANT v;
        s->GetCopyID(&v, 0);
        if (first == 0) first = v.lVal();
        EXPECT_TRUE(CClipboardCopyIds::IsStateCopyID(v.lVal())) << v.lVal();
        EXPECT_TRUE(seen.insert(v.lVal()).second) << v.lVal();
    }
    EXPECT_EQ(first, 257);
}
