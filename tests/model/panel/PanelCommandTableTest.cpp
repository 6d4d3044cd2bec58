// The shape of the panel's command table: which type and action pairs the
// panel answers, and that the forwarding types answer every action.
#include "model/panel/CQ7PanelCommandTable.h"

#include "model/command/CommandTypes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>

namespace {

using Pair = std::pair<std::int32_t, std::int32_t>;

// The pairs with a handler, written out from the command rules of each
// type: the panel's property set, the record commands, the holders'
// actions, the page commands, the dynamic set-up page commands and the
// palette and palette-entry commands.
std::set<Pair> AnsweredPairs()
{
    // The panel's property set, the clean-ups of missing image and sound references and the conversion.
    std::set<Pair> pairs{{CT_Panel, CA_SetValue}, {CT_Panel, CA_RemoveImageReferences}, {CT_Panel, CA_RemoveSoundReferences},
                        {CT_Panel, CA_Convert}};
    for (std::int32_t type : {CT_Image, CT_Sound})
        for (std::int32_t action : {CA_SetValue, CA_Create, CA_Destroy, CA_Replace, CA_Edit, CA_Save, CA_Move,
                                    CA_Insert})
            pairs.insert({type, action});
    // The resource manager's clipboard of image and sound files.
    for (std::int32_t type : {CT_Image, CT_Sound})
        for (std::int32_t action : {CA_Cut, CA_Copy, CA_Paste}) pairs.insert({type, action});
    for (std::int32_t type : {CT_Button, CT_State, CT_BitmapEntry, CT_ListBox, CT_AddressedButton, CT_MultiButton,
                              CT_MultiState}) {
        for (std::int32_t action = CA_SetValue; action <= CA_Paste; ++action) pairs.insert({type, action});
        for (std::int32_t action = CA_MoveUp; action <= CA_Edit; ++action) pairs.insert({type, action});
        pairs.insert({type, CA_Save});
        pairs.insert({type, CA_Insert});
    }
    for (std::int32_t type : {CT_Page, CT_PopupPage}) {
        for (std::int32_t action = CA_SetValue; action <= CA_Paste; ++action) pairs.insert({type, action});
        for (std::int32_t action = CA_Order; action <= CA_PowerAssign; ++action) pairs.insert({type, action});
        for (std::int32_t action : {CA_Open, CA_Save, CA_Close, CA_PaintProperties}) pairs.insert({type, action});
    }
    for (std::int32_t type : {CT_DynSetupPage, CT_DynSetupPopupPage}) {
        pairs.insert({type, CA_Destroy});
        pairs.insert({type, CA_Paste});
    }
    for (std::int32_t action : {CA_SetValue, CA_Create, CA_Destroy, CA_Copy, CA_Paste, CA_Open, CA_Save})
        pairs.insert({CT_Palette, action});
    for (std::int32_t action : {CA_SetValue, CA_Copy, CA_Paste}) pairs.insert({CT_PaletteEntry, action});
    for (std::int32_t action : {CA_SetValue, CA_Open, CA_Close, CA_Create, CA_Destroy, CA_Paste})
        pairs.insert({CT_DynamicImage, action});
    for (std::int32_t action : {CA_Cut, CA_Copy, CA_Import}) pairs.insert({CT_DynamicImage, action});
    for (std::int32_t action : {CA_Cut, CA_Copy, CA_Import}) pairs.insert({CT_DynamicData, action});
    for (std::int32_t action : {CA_SetValue, CA_Open, CA_Close, CA_Create, CA_Destroy, CA_Paste})
        pairs.insert({CT_DynamicData, action});
    for (std::int32_t action : {CA_SetValue, CA_Create, CA_Destroy, CA_Paste}) pairs.insert({CT_DataMapping, action});
    return pairs;
}

TEST(PanelCommandTable, AnswersExactlyTheListedPairs)
{
    const std::set<Pair> answered = AnsweredPairs();
    for (std::int32_t type = CT_Panel; type <= CT_Last; ++type) {
        if (type == CT_AppWindow || type == CT_EventAction || type == CT_DropGroup || type == CT_SubPageSet) continue;
        for (std::int32_t action = CA_SetValue; action <= CA_Last; ++action) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " action " << action);
            EXPECT_EQ(answered.count({type, action}) == 1, CQ7PanelCommandTable::Find(type, action) != nullptr);
        }
    }
}

TEST(PanelCommandTable, ForwardingTypesAnswerEveryActionAndOthersNone)
{
    for (std::int32_t type : {CT_AppWindow, CT_EventAction, CT_DropGroup, CT_SubPageSet}) {
        const CQ7PanelCommandTable::Handler handler = CQ7PanelCommandTable::Find(type, CA_SetValue);
        ASSERT_NE(nullptr, handler);
        const std::initializer_list<std::int32_t> actions{CA_Create, CA_Last, CA_Last + 1, -1, 1000};
        for (const std::int32_t action : actions) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " action " << action);
            EXPECT_EQ(handler, CQ7PanelCommandTable::Find(type, action));
        }
    }
    // Actions outside the known range and unknown types find nothing elsewhere.
    for (const Pair& pair : {Pair{CT_Page, CA_Last + 1}, Pair{CT_Page, -1}, Pair{CT_Last + 1, CA_SetValue},
                             Pair{-1, CA_SetValue}}) {
        SCOPED_TRACE(::testing::Message() << "type " << pair.first << " action " << pair.second);
        EXPECT_EQ(nullptr, CQ7PanelCommandTable::Find(pair.first, pair.second));
    }
}

}  // namespace
