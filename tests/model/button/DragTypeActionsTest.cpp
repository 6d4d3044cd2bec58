// A change of a button's drag/drop type empties the drag and drop events
// that the new kind cannot raise, inside the command of the change.
#include "../actions/ActionTestDoubles.h"
#include "FakeButtonPanel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/button/CQ7Button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A button panel whose buttons reach an action panel double.
class ActionButtonPanel : public FakeButtonPanel {
public:
    Q8DataModel::IQ8ActionPanel* GetActionPanel() override { return &actions; }
    ActionTest::FakePanel actions;
};

// The number of actions of events 17..21 (drag start, drag cancel, drop
// enter, drop exit, drop).
std::string DragDropCounts(const CQ7Button& button)
{
    std::string s;
    for (std::int32_t index = 17; index <= 21; ++index) {
        Q8DataModel::CQ8ActionList* list = nullptr;
        button.GetActionContainer()->GetActionList(index, &list);
        s += std::to_string(list ? list->GetCount() : -1);
    }
    return s;
}

void Fill(CQ7Button& button)
{
    for (std::int32_t index = 17; index <= 21; ++index) {
        Q8DataModel::CQ8ActionList* list = nullptr;
        ASSERT_EQ(button.GetActionContainer()->GetActionList(index, &list), S_OK);
        if (list->GetCount() > 0) continue;
        std::unique_ptr<Q8DataModel::CQ8Action> a;
        Q8DataModel::CreateActionOfType(1, &a);
        std::int32_t id = -1;
        ASSERT_EQ(list->AddAction(std::move(a), &id, false), S_OK);
    }
}

}  // namespace

TEST(DragTypeActions, NewKindEmptiesTheEventsItCannotRaise)
{
    ActionButtonPanel panel;
    CQ7Button button(&panel);
    Fill(button);
    auto change = [&button](std::int16_t kind) {
        CQ8Command command(CA_SetValue, CT_Button, VARIANT::I4(0x310), VARIANT::I2(kind), 7, 4, 1, 0, 0, 0, 0, 0, 0,
                           0, 0, 0);
        button.SetCommand(&command);
        const HRESULT hr = button.SetProperty(0x310, VARIANT::I2(kind));
        button.SetCommand(nullptr);
        return hr;
    };
    ASSERT_EQ(change(1), S_OK);  // draggable: no drop events
    EXPECT_EQ(DragDropCounts(button), "11000");
    EXPECT_EQ(panel.actions.queued.size(), 3u);
    Fill(button);
    ASSERT_EQ(change(2), S_OK);  // drop target: no drag events
    EXPECT_EQ(DragDropCounts(button), "00111");
    Fill(button);
    ASSERT_EQ(change(0), S_OK);  // none: neither
    EXPECT_EQ(DragDropCounts(button), "00000");
    // Each cleared event ran as a generated command of the change.
    EXPECT_EQ(panel.actions.queued.size(), 3u + 2u + 5u);
    for (const auto& c : panel.actions.queued) EXPECT_EQ(c->Action(), CA_Destroy);

    // Without a command of the change (a reader, a replay by hand) nothing
    // is emptied.
    Fill(button);
    ASSERT_EQ(button.SetProperty(0x310, VARIANT::I2(1)), S_OK);
    EXPECT_EQ(DragDropCounts(button), "11111");
}
