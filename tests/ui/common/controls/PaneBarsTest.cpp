// The toolbar for panes sends its commands to its owner and asks it for
// their states; the output pane makes its three lists when asked.
#include "ui/common/controls/CControlBarToolBar.h"
#include "ui/common/controls/COutputBar.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Ravlin5::CControlBarToolBar;

// Both a widget and an owner, so the same type can be handed to the bar as its owner or stand in
// as its parent. It records the commands it receives.
struct Owner : QWidget, CControlBarToolBar::IOwner {
    void OnToolBarCommand(std::uint32_t command) override { ran.push_back(command); }
    // A command is enabled when it is a key of the map; the value stored with it is not looked at.
    void QueryToolBarCommand(std::uint32_t command, bool* enabled, bool* checked) override
    {
        *enabled = enabledCommands.count(command) != 0;
        *checked = command == checkedCommand;
    }
    std::vector<std::uint32_t> ran;
    std::map<std::uint32_t, bool> enabledCommands;
    std::uint32_t checkedCommand = 0;
};

TEST(PaneBarsTest, TheToolbarRoutesCommandsAndStatesToItsOwnerOrItsParent)
{
    Owner owner;
    Owner parent;
    for (CControlBarToolBar::IOwner* given : {static_cast<CControlBarToolBar::IOwner*>(&owner),
                                              static_cast<CControlBarToolBar::IOwner*>(nullptr)}) {
        // In the first round the bar gets an owner and must use it although the parent could
        // answer too. In the second the owner is null and the parent takes its place.
        Owner& target = given != nullptr ? owner : parent;
        CControlBarToolBar bar(given, &parent);
        EXPECT_FALSE(bar.isMovable());
        QAction* first = bar.AddCommand(10, QStringLiteral("First"), true);
        bar.addSeparator();
        QAction* second = bar.AddCommand(11, QStringLiteral("Second"));
        EXPECT_EQ(bar.CommandAction(11), second);
        target.enabledCommands = {{10, true}};
        target.checkedCommand = 10;
        // The bar asks its target for the states during this call. Command 10 comes back enabled
        // and checked, 11 is not in the map and is disabled.
        bar.UpdateCommands();
        EXPECT_TRUE(first->isEnabled());
        EXPECT_TRUE(first->isChecked());
        EXPECT_FALSE(second->isEnabled());
        first->trigger();
        EXPECT_EQ(target.ran, std::vector<std::uint32_t>{10});
        target.ran.clear();
    }
}

TEST(PaneBarsTest, TheOutputPaneMakesThreeTabbedListsOnlyWhenAsked)
{
    Ravlin5::COutputBar pane;
    EXPECT_FALSE(pane.IsCreated());
    // Before Create there are no lists, and asking for one gives null.
    EXPECT_EQ(pane.List(0), nullptr);
    ASSERT_TRUE(pane.Create());
    ASSERT_NE(pane.Tabs(), nullptr);
    ASSERT_EQ(pane.Tabs()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pane.Tabs()->tabText(i), QStringLiteral("Output %1").arg(i + 1));
        // List(i) is the widget on tab i, so a list and its tab can be found by the same index.
        EXPECT_EQ(pane.Tabs()->widget(i), pane.List(i));
    }
    // The valid indexes are 0 to 2; the next one gives null.
    EXPECT_EQ(pane.List(3), nullptr);
}

}  // namespace
