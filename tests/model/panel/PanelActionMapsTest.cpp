// The panel's side of event actions: command and string actions filed in
// its code maps and taken out again by action and by event, and the page
// and button names that the code maps and launch actions ask for.
#include "model/panel/CQ7PanelActionMaps.h"

#include "PanelExecuteFixture.h"
#include "TestProjectStorage.h"
#include "model/command/CommandTypes.h"
#include "model/actions/CQ8Action.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace PanelTest;

namespace {

std::unique_ptr<Q8DataModel::CQ8Action> Action(std::int32_t type, std::int32_t itemId)
{
    std::unique_ptr<Q8DataModel::CQ8Action> a;
    EXPECT_EQ(Q8DataModel::CreateActionOfType(type, &a), S_OK);
    a->SetItemID(itemId);
    return a;
}

std::size_t Count(const CQ7Panel& panel, bool command)
{
    std::vector<CQXCodeMap> entries;
    command ? panel.GetCommandCodeMaps(&entries) : panel.GetStringCodeMaps(&entries);
    return entries.size();
}

}  // namespace

TEST(PanelActionMaps, CodeMapsFollowTheActions)
{
    CQ7Panel panel(nullptr);
    Q8DataModel::IQ8ActionPanel* maps = panel.GetActionPanel();
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps, panel.GetActionPanel());
    EXPECT_EQ(maps->GetDocManager(), nullptr);  // no document manager holds the panel

    auto play = Action(1, 0);
    auto stop = Action(1, 1);
    auto text = Action(2, 0);
    ASSERT_EQ(maps->AddCommandCodeMap(5, 3, 0, "Main", "", 0, play.get()), S_OK);
    ASSERT_EQ(maps->AddCommandCodeMap(5, 3, 0, "Main", "", 1, stop.get()), S_OK);
    ASSERT_EQ(maps->AddStringCodeMap(7, 3, 12, "Main", "Key", 2, text.get()), S_OK);
    std::vector<CQXCodeMap> entries;
    panel.GetStringCodeMaps(&entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Port(), 7);
    EXPECT_EQ(entries[0].PageId(), 3);
    EXPECT_EQ(entries[0].ButtonId(), 12);
    EXPECT_EQ(entries[0].EventIndex(), 2);
    EXPECT_EQ(entries[0].ButtonName(), "Key");
    EXPECT_EQ(Count(panel, true), 2u);

    // One action, then a whole event, then kinds that hold no code maps.
    EXPECT_EQ(maps->RemoveCodeMapEntry(3, 0, CQ7Panel::CodeMapCommandString, 0, play.get()), S_OK);
    EXPECT_EQ(maps->RemoveCodeMapEntry(3, 0, CQ7Panel::CodeMapCommandString, 0, play.get()), S_FALSE);
    EXPECT_EQ(maps->RemoveCodeMapEntry(3, 0, CQ7Panel::CodeMapChannel, 1, stop.get()), S_FALSE);
    EXPECT_EQ(Count(panel, true), 1u);
    EXPECT_EQ(maps->RemoveEventMaps(2, 3, 12, 2), S_OK);
    EXPECT_EQ(Count(panel, false), 0u);
    EXPECT_EQ(maps->RemoveEventMaps(5, 3, 0, 1), S_FALSE);
    EXPECT_EQ(maps->RemoveEventMaps(1, 3, 0, 1), S_OK);
    EXPECT_EQ(Count(panel, true), 0u);

    // Page flips and launches go to the panel's event maps; the ranges hold.
    EXPECT_EQ(maps->AddPageFlipActionMap(1, "Main", 3, 0, 0, 0), S_OK);
    EXPECT_TRUE(panel.HasPageFlipMap());
    EXPECT_EQ(maps->RemoveEventMaps(5, 3, 0, 0), S_OK);
    EXPECT_EQ(maps->AddLaunchActionMap(1, "App", 3, 0, 22, 0), E_INVALIDARG);
    EXPECT_EQ(maps->AddPageFlipActionMap(1, "Main", 3, 0, 0, -1), E_INVALIDARG);
}

class PanelActionMapsOnManager : public PanelExecuteFixture {};

TEST_F(PanelActionMapsOnManager, NamesComeFromTheGenericGetter)
{
    // Without a document manager there is nobody to ask.
    CQ7Panel alone(nullptr);
    EXPECT_EQ(alone.GetActionPanel()->GetDocManager(), nullptr);

    OpenPanel(nullptr);
    AddMainPage();
    auto* names = panel->GetActionPanel()->GetDocManager();
    ASSERT_NE(names, nullptr);
    const std::int32_t popupId = AddPopupEntry(*panel, "Browser", 3);
    auto popup = std::make_unique<CQ7PopupPage>(panel);
    popup->SetName(VARIANT::Bstr("Browser"), VARIANT_FALSE);
    ASSERT_EQ(panel->AddPopupPage(&popup, popupId), S_OK);
    auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
    button->SetProperty(0x307, VARIANT::Bstr("Key"));
    CQ7Button* added = nullptr;
    ASSERT_EQ(Page()->AddButton(&button, 0, CT_Button, &added), S_OK);
    const std::int32_t buttonId = added->ID();

    VARIANT v;
    ASSERT_EQ(names->GetProperty(0x205, &v, panelId, pageId, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(v.bstrVal(), "Main");
    ASSERT_EQ(names->GetProperty(0x205, &v, panelId, popupId, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(v.bstrVal(), "Browser");
    ASSERT_EQ(names->GetProperty(0x307, &v, panelId, pageId, buttonId, 0, -1, 0), S_OK);
    EXPECT_EQ(v.bstrVal(), "Key");
    // Any property the objects answer, not only names.
    ASSERT_EQ(names->GetProperty(0x20a, &v, panelId, pageId, 0, 0, -1, 0), S_OK);
    EXPECT_NE(v.vt(), VT_EMPTY);
    // Objects that do not resolve, or ids nobody answers, are failures.
    EXPECT_NE(names->GetProperty(0x205, &v, panelId, 77, 0, 0, -1, 0), S_OK);
    EXPECT_NE(names->GetProperty(0x307, &v, panelId, pageId, buttonId + 1, 0, -1, 0), S_OK);
    EXPECT_NE(names->GetProperty(0x7FFF, &v, panelId, pageId, 0, 0, -1, 0), S_OK);
    EXPECT_NE(names->GetProperty(0x205, &v, panelId + 9, pageId, 0, 0, -1, 0), S_OK);  // another panel
    // The paste controls are the document manager's.
    EXPECT_EQ(names->GetPasteControl(CQ7DocManager::RetainPageFlipReferences),
              manager.GetPasteControl(CQ7DocManager::RetainPageFlipReferences));
}
