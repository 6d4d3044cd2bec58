// What each command type and action tells the observers after it ran: the
// hints sent at once during post-processing, and those queued for delivery
// when the command is done, in order.
#include "ViewControllerFixture.h"
#include "ui/viewctl/ViewHints.h"

using namespace ViewTest;

namespace {

// The panel comes from the base fixture's CreatePanel. The tests then call
// PostProcessAtomicCommand directly, so the commands built here are not executed: where a result
// matters it is set by hand, and only the hints are looked at.
class PostProcessTableTest : public ViewControllerFixture {
protected:
    void SetUp() override
    {
        panelId = CreatePanel();
        ClearLog();
    }
    std::int32_t panelId = 0;
};

// Blank-separated text with no blank at either end: {102} gives "102", {102, 155} gives "102 155",
// and an empty list gives "", which is how a row says that nothing was sent.
std::string Join(const std::vector<std::int32_t>& codes)
{
    std::string text;
    for (std::int32_t c : codes) text += (text.empty() ? "" : " ") + std::to_string(c);
    return text;
}

}  // namespace

TEST_F(PostProcessTableTest, HintsByTypeAndAction)
{
    struct Row {
        std::int32_t type, action;
        // With 0 the loop passes an empty VARIANT instead of VARIANT::I4(0).
        std::int32_t property;  // 0: no data item
        std::int32_t page, button;
        // Codes the observer recorded during the call. The test does not dispatch the processor,
        // so a queued hint cannot show up here.
        const char* atOnce;
        // In "155:O 176:T" code 155 was queued first with one object and 176 after it with one
        // target; "155:TO" is one code holding a target followed by an object.
        const char* queued;  // codes, each with its item kinds (T target, O object)
    };
    // Neighbouring rows often differ in one value and so pin the condition: CT_Button CA_SetValue
    // gives "155:TO" with property 778, property 772 adds "174:T", and button 0 gives nothing. Two
    // empty strings assert silence; they are not a gap in the table.
    const std::vector<Row> rows = {
        {CT_Panel, CA_SetValue, 279, 0, 0, "", "155:O"},
        {CT_Panel, CA_Save, 287, 0, 0, "102", ""},
        {CT_Panel, CA_Move, 0, 0, 0, "", ""},
        {CT_Page, CA_Create, 517, 4, 0, "117", ""},
        {CT_Page, CA_Paste, 517, 4, 0, "117", ""},
        {CT_PopupPage, CA_Create, 517, 600, 0, "118", ""},
        {CT_Page, CA_Destroy, 0, 4, 0, "122", ""},
        {CT_Page, CA_Cut, 0, 4, 0, "122", ""},
        {CT_PopupPage, CA_Destroy, 0, 600, 0, "123", ""},
        {CT_Page, CA_Order, 0, 4, 0, "", "187:O"},
        {CT_Page, CA_Size, 0, 4, 0, "", "188:O"},
        {CT_PopupPage, CA_Align, 0, 600, 0, "", "186:O"},
        {CT_Page, CA_Spacing, 0, 4, 0, "", "186:O"},
        {CT_Page, CA_PowerAssign, 0, 4, 0, "", "199:O"},
        {CT_Page, CA_PaintProperties, 0, 4, 0, "", "209:O"},
        {CT_Page, CA_SetValue, 517, 4, 0, "", "155:O"},
        {CT_PopupPage, CA_SetValue, 516, 600, 0, "", "155:O 176:T"},
        {CT_Page, CA_SetValue, 517, 0, 0, "", ""},  // page id 0: nothing
        {CT_DynSetupPage, CA_SetValue, 517, 4, 0, "", ""},
        {CT_DynSetupPopupPage, CA_SetValue, 517, 600, 0, "", ""},
        {CT_Page, CA_Move, 0, 4, 0, "", ""},
        {CT_Button, CA_SetValue, 778, 4, 0, "", ""},  // button id 0: nothing
        {CT_Button, CA_SetValue, 778, 4, 2, "", "155:TO"},
        {CT_Button, CA_SetValue, 772, 4, 2, "", "155:TO 174:T"},
        {CT_ListBox, CA_SetValue, 778, 600, 2, "", "155:TO"},
        {CT_MultiButton, CA_Destroy, 0, 4, 2, "", "173:O"},
        {CT_Button, CA_Cut, 0, 600, 2, "", "173:O"},
        {CT_Button, CA_Copy, 0, 4, 2, "", ""},
        {CT_State, CA_SetValue, 1050, 4, 2, "", "155:O"},
        {CT_State, CA_Create, 0, 4, 2, "", "177:O"},
        {CT_State, CA_Destroy, 0, 4, 2, "", "135:O"},
        {CT_MultiState, CA_Cut, 0, 4, 2, "", "135:O"},
        {CT_State, CA_Copy, 0, 4, 2, "", "134:O"},
        {CT_State, CA_Paste, 0, 4, 2, "", "137:O"},
        {CT_State, CA_MoveUp, 0, 4, 2, "", "178:O"},
        {CT_State, CA_MoveDown, 0, 4, 2, "", "179:O"},
        {CT_State, CA_Move, 0, 4, 2, "", "139:O"},
        {CT_State, CA_Replace, 0, 4, 2, "", "138:O"},
        {CT_State, CA_Edit, 0, 4, 2, "", "138:O"},
        {CT_State, CA_Insert, 0, 4, 2, "", "136:O"},
        {CT_State, CA_Open, 0, 4, 2, "", ""},  // no row: trace only
        {CT_Palette, CA_SetValue, 1, 0, 0, "155", ""},
        {CT_Palette, CA_Open, 1, 0, 0, "180", ""},
        {CT_Palette, CA_Create, 0, 0, 0, "", ""},
        {CT_PaletteEntry, CA_SetValue, 1, 0, 0, "155", ""},
        {CT_BitmapEntry, CA_SetValue, 1281, 4, 2, "", "155:O"},
        {CT_BitmapEntry, CA_Create, 1281, 4, 2, "", "120:O"},
        {CT_BitmapEntry, CA_Destroy, 0, 4, 2, "", "125:O"},
        {CT_BitmapEntry, CA_Paste, 0, 4, 2, "", ""},
        {CT_Image, CA_Create, 0, 0, 0, "", "189:O"},
        {CT_Sound, CA_Create, 0, 0, 0, "", "190:O"},
        {CT_DynamicImage, CA_Create, 0, 0, 0, "", ""},
        {CT_Image, CA_SetValue, 0, 0, 0, "", "155:O"},
        {CT_DataMapping, CA_Destroy, 0, 0, 0, "", "135:O"},
        {CT_DynamicData, CA_Cut, 0, 0, 0, "", "135:O"},
        {CT_Sound, CA_Copy, 0, 0, 0, "", "134:O"},
        {CT_DynamicData, CA_Copy, 0, 0, 0, "", ""},
        {CT_DynamicImage, CA_Paste, 0, 0, 0, "", "137:O"},
        {CT_DynamicImage, CA_Open, 0, 0, 0, "", "208:O"},
        {CT_DynamicImage, CA_Close, 0, 0, 0, "", "208:O"},
        {CT_Image, CA_Open, 0, 0, 0, "", ""},
        {CT_Image, CA_Replace, 0, 0, 0, "", "138:O"},
        {CT_Sound, CA_Edit, 0, 0, 0, "", "138:O"},
        {CT_DataMapping, CA_Replace, 0, 0, 0, "", ""},
        {CT_SubPageSet, CA_Create, 0, 0, 0, "214", ""},
        {CT_SubPageSet, CA_Paste, 0, 0, 0, "214", ""},
        {CT_SubPageSet, CA_Destroy, 0, 0, 0, "215", ""},
        {CT_SubPageSet, CA_MoveUp, 0, 0, 0, "216", ""},
        {CT_SubPageSet, CA_MoveDown, 0, 0, 0, "216", ""},
        {CT_SubPageSet, CA_SetValue, 0, 0, 0, "155", ""},
        {CT_EventAction, CA_Destroy, 0, 0, 0, "218", ""},
        {CT_EventAction, CA_SetValue, 0, 0, 0, "217", ""},
        {CT_AppWindow, CA_Create, 0, 0, 0, "217", ""},
        {CT_AppWindow, CA_Destroy, 0, 0, 0, "218", ""},
        {CT_DropGroup, CA_Create, 0, 0, 0, "219", ""},
        {CT_DropGroup, CA_Paste, 0, 0, 0, "219", ""},
        {CT_DropGroup, CA_Destroy, 0, 0, 0, "220", ""},
        {CT_DropGroup, CA_Cut, 0, 0, 0, "155", ""},
        {CT_PreviousButtonState, CA_SetValue, 0, 0, 0, "", ""},
        {99, CA_SetValue, 0, 0, 0, "", ""},
    };
    for (const Row& r : rows) {
        // A failure in the loop reports the same source line for any row, so this text tells which
        // row it was. It leaves out property and button: the three CT_Button CA_SetValue rows with
        // page 4 print the same text.
        SCOPED_TRACE(testing::Message() << "type " << r.type << " action " << r.action << " page " << r.page);
        ClearLog();
        // The constructor takes the action before the type, the reverse of the order in Row.
        CQ8Command command(r.action, r.type, r.property ? VARIANT::I4(r.property) : VARIANT(), VARIANT::I2(1),
                           panelId, r.page, r.button, 1, 0, 0, 0, 0, 0, 0, 0, 0);
        // Some hints depend on the result: the test below shows a CA_Size with S_FALSE queuing
        // nothing, so the rows are pinned to success.
        command.SetResult(S_OK);
        CVCCmdProcessor processor(1 | 2 | 4);
        EXPECT_EQ(vc.PostProcessAtomicCommand(&command, 0, &processor), S_OK);
        EXPECT_EQ(Join(Codes()), r.atOnce);
        std::string queued;
        // Queue() gives the codes in their queued order and FindItems the items of one code in
        // their stored order, so the text pins both orders.
        for (std::int32_t code : processor.Queue()) {
            queued += (queued.empty() ? "" : " ") + std::to_string(code) + ":";
            for (const auto& item : *processor.FindItems(code))
                queued += item.kind == CVCCmdProcessor::kObject ? "O" : "T";
        }
        EXPECT_EQ(queued, r.queued);
    }
}

// The second argument of PostProcessAtomicCommand ends up as the filterIndex of the queued item.
// Observers can use it to ignore the steps of a composite, as the composite test in
// ProcessCommandTest.cpp shows.
TEST_F(PostProcessTableTest, SubCommandsCarryFilterIndexOne)
{
    CQ8Command command(CA_SetValue, CT_Panel, VARIANT::I4(279), VARIANT::Bstr("Job"), panelId, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0);
    CVCCmdProcessor processor(1 | 2 | 4);
    vc.PostProcessAtomicCommand(&command, 1, &processor);
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(processor.FindItems(VC_HINT_SETVALUE), nullptr);
    EXPECT_EQ(processor.FindItems(VC_HINT_SETVALUE)->front().filterIndex, 1);
    // A resize that did not succeed tells nobody.
    CQ8Command resize(CA_Size, CT_Page, VARIANT(), VARIANT(), panelId, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    resize.SetResult(S_FALSE);
    CVCCmdProcessor second(1 | 2 | 4);
    vc.PostProcessAtomicCommand(&resize, 0, &second);
    EXPECT_TRUE(second.Queue().empty());
    // A failed reserved-code run is announced at once.
    CQ8Command codes(CA_Convert, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // One command object serves both outcomes and only its result changes, so the result alone
    // selects the hint. The processor from the resize can be used again because these checks read
    // only the observer's codes.
    codes.SetResult(MakeHResult(0xF0000800u));
    ClearLog();
    vc.PostProcessAtomicCommand(&codes, 0, &second);
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_PANEL_CODES_FAILED}));
    codes.SetResult(S_OK);
    ClearLog();
    vc.PostProcessAtomicCommand(&codes, 0, &second);
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{VC_HINT_PANEL_CODES_PROCESSED}));
}
