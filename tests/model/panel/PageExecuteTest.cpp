// Button commands on a page, run end to end through the document manager
// with their undo and redo.
#include "model/docmanager/CQ7DocManager.h"

#include "PanelExecuteFixture.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"

#include <gtest/gtest.h>

using namespace PanelTest;

namespace {

std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t panelId,
                                    std::int32_t pageId = 0, std::int32_t buttonId = 0,
                                    std::int32_t propertyId = 0, const VARIANT& value = VARIANT())
{
    return MakeCommand(type, action, panelId, pageId, buttonId, 0, propertyId, value);
}

// The manager runs these without a text transport.
class PageExecuteTest : public PanelExecuteFixture {
protected:
    PageExecuteTest()
    {
        OpenPanel(nullptr);
        AddMainPage();
    }
};

}  // namespace

TEST_F(PageExecuteTest, CreateSetValueAndDestroyWithUndo)
{
    auto create = Command(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    ASSERT_EQ(1, Page()->ButtonCount());
    const std::int32_t buttonId = create->ButtonID();
    EXPECT_EQ(1, buttonId);

    auto move = Command(CT_Button, CA_SetValue, panelId, pageId, buttonId, 0x30A, VARIANT::I2(40));
    ASSERT_EQ(S_OK, manager.Execute(move.get()));
    CQ7Button* b = nullptr;
    ASSERT_EQ(S_OK, Page()->GetButton(buttonId, &b));
    EXPECT_EQ(40, b->Left());

    // Undo puts the button back where it was; redo moves it again.
    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(S_OK, Page()->GetButton(buttonId, &b));
    EXPECT_EQ(0, b->Left());
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(40, b->Left());

    // Undoing the move and the creation leaves the page empty.
    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(0, Page()->ButtonCount());
}

TEST_F(PageExecuteTest, DestroyThroughExecute)
{
    auto create = Command(CT_Button, CA_Create, panelId, pageId);
    ASSERT_EQ(S_OK, manager.Execute(create.get()));
    auto destroy = Command(CT_Button, CA_Destroy, panelId, pageId, create->ButtonID());
    ASSERT_EQ(S_OK, manager.Execute(destroy.get()));
    EXPECT_EQ(0, Page()->ButtonCount());
    // A button command without a page is refused by the panel.
    auto orphan = Command(CT_Button, CA_Create, panelId, 0);
    EXPECT_NE(S_OK, manager.Execute(orphan.get()));
}
