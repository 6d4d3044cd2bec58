// Button commands on a page, run end to end through the document manager
// with their undo and redo.
#include "model/CQ7DocManager.h"

#include "TestProjectStorage.h"
#include "model/CQ7DataModelItem.h"
#include "model/CommandTypes.h"
#include "model/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

using namespace PanelTest;
using RavlinTestSupport::ScopedTempFolder;

namespace {

std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t panelId,
                                    std::int32_t pageId = 0, std::int32_t buttonId = 0,
                                    std::int32_t propertyId = 0, const VARIANT& value = VARIANT())
{
    auto c = std::make_unique<CQ8Command>();
    c->SetType(type);
    c->SetAction(action);
    c->SetPanelID(panelId);
    c->SetPageID(pageId);
    c->SetButtonID(buttonId);
    if (propertyId) {
        VARIANT v(value);
        c->SetDataItem(new CQ7DataModelItem(propertyId, &v));
    }
    c->SetUndoable(VARIANT_TRUE);
    return c;
}

class PageExecuteTest : public ::testing::Test {
protected:
    PageExecuteTest()
    {
        storage.manager = &manager;
        manager.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager.GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager.GetPreferences().SetUndoStackSize(VARIANT::I4(100));
        auto c = Command(CT_Panel, CA_Create, 0);
        EXPECT_EQ(S_OK, manager.Execute(c.get()));
        panelId = c->PanelID();
        IDocumentPanel* p = nullptr;
        manager.FindPanel(panelId, &p);
        panel = dynamic_cast<CQ7Panel*>(p);
        pageId = AddPageEntry(*panel, "Main");
        auto page = std::make_unique<CQ7Page>(panel);
        page->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        EXPECT_EQ(S_OK, panel->AddPage(&page, pageId));
    }

    CQ7Page* Page()
    {
        CQ7Page* page = nullptr;
        panel->GetPage(pageId, &page);
        return page;
    }
    HRESULT Step(std::int32_t action)
    {
        auto c = Command(CT_Panel, action, panelId);
        c->SetUndoable(VARIANT_FALSE);
        return manager.Execute(c.get());
    }
    HRESULT Undo() { return Step(CA_Undo); }
    HRESULT Redo() { return Step(CA_Redo); }

    ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager manager{store};
    CTestProjectStorage storage;
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    CQ7Panel* panel = nullptr;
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
