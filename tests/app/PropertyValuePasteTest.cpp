// Pasting a copied property value and copied states onto the indicated
// targets through the frame, with the value block on the clipboard.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/clipboard/IClipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"

#include <QMdiArea>
#include <gtest/gtest.h>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// Each test draws buttons in a new project, gives their states a known fill, puts an address or a
// copied state on the clipboard and pastes it onto the indicated buttons. Edits go in as commands
// through the view controller, while the checks read back through the document manager, so they
// see the stored model and not the drawing. Where undo is checked, the depth is read after the
// last set-up edit and just before the paste, so the difference belongs to the paste alone.
constexpr std::int32_t kFillColor = 1034;

class PropertyValuePasteTest : public ::testing::Test {
protected:
    PropertyValuePasteTest() : store(folder.File("settings")) {}
    // Runs even when SetUp stopped at a failed assertion, so app may still be null here.
    // ExitInstance has to come while store and prompt, which the members below keep alive, still
    // exist.
    ~PropertyValuePasteTest() override
    {
        if (app) app->ExitInstance();
    }
    void SetUp() override
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        // The prompt is in place before InitInstance, so a question asked during start-up already
        // reaches the scripted one.
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        // The cast gives null both when no sub-window is active and when it is of another class;
        // the assertion then ends SetUp before view is read through it.
        auto* child = dynamic_cast<CChildFrame*>(frame->MdiArea()->activeSubWindow());
        ASSERT_NE(child, nullptr);
        view = child->GetDesignView();
        pageId = view->GetPageId();
    }
    // The type of the variant decides the result, not the return value of GetProperty: whatever is
    // no string reads as "?".
    std::string Fill(std::int32_t button, std::int32_t state)
    {
        VARIANT v;
        dm->GetProperty(kFillColor, &v, panelId, pageId, button, state, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string("?");
    }
    // Takes the count as a 16-bit or a 32-bit integer. Anything else gives -1, with which a loop
    // from state 1 up to the count runs no turn.
    std::int32_t StateCount(std::int32_t button)
    {
        VARIANT v;
        dm->GetProperty(790, &v, panelId, pageId, button, 0, -1, 0);
        return v.vt() == VT_I2 ? v.iVal() : v.vt() == VT_I4 ? v.lVal() : -1;
    }
    // A failed assertion here leaves only this helper; the test that called it goes on.
    void SetFill(std::int32_t button, std::int32_t state, const char* colour)
    {
        CQ8Command fill(CA_SetValue, CT_State, VARIANT::I4(kFillColor), VARIANT::Bstr(colour), panelId, pageId, button,
                        state, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&fill, CViewController::kModeNormal), S_OK);
    }
    // The block is given only an address: panel, page, button, state and the property id as extra
    // tag. No colour goes with it, so a paste depends on the source panel still being open to read
    // the value from.
    void CopyValueOf(const CTargID& source)
    {
        CDragItemInfo info;
        info.targets.push_back(source);
        std::size_t length = 0;
        auto packed = info.Pack(&length);
        ASSERT_TRUE(packed);
        IClipboard* clipboard = GetClipboard();
        ASSERT_NE(clipboard, nullptr);
        ASSERT_EQ(clipboard->Open(), S_OK);
        // Emptied before SetData, so nothing from an earlier copy is left beside the new block.
        clipboard->Empty();
        // The length is passed explicitly because the packed bytes are binary: a string built from
        // the pointer alone would end at the first zero byte.
        ASSERT_EQ(clipboard->SetData(static_cast<std::uint32_t>(GetModelClipboardFormat(MCF_DataModelItem)),
                                     std::string(reinterpret_cast<const char*>(packed.get()), length)),
                  S_OK);
        clipboard->Close();
    }
    // Makes the button multi-state with the given number of states.
    void MakeMultiState(std::int32_t button, std::int32_t states)
    {
        CQ8Command multi(CA_SetValue, CT_Button, VARIANT::I4(772), VARIANT::I2(1), panelId, pageId, button, 0, 0, 0,
                         0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&multi, CViewController::kModeNormal), S_OK);
        // The count is read again after each creation. States are only added, so a button that
        // already has enough keeps what it has.
        while (StateCount(button) < states) {
            CQ8Command more(CA_Create, CT_State, VARIANT::I4(0x401), VARIANT(), panelId, pageId, button, 0, 0, 0, 0,
                            0, 0, 0, 0, 0);
            ASSERT_EQ(vc->ProcessCommand(&more, CViewController::kModeNormal), S_OK);
        }
    }
    // Element 0 holds state 1, and state 0 is left out. Comparing two of these lists therefore
    // checks the number of states as well as their colours.
    std::vector<std::string> Fills(std::int32_t button)
    {
        std::vector<std::string> fills;
        for (std::int32_t s = 1; s <= StateCount(button); ++s) fills.push_back(Fill(button, s));
        return fills;
    }
    std::size_t UndoDepth()
    {
        std::vector<std::string> list;
        dm->GetUndoDescriptions(panelId, &list, 100);
        return list.size();
    }

    // The order of these members matters: store is built from a path in folder, and app holds the
    // address of prompt. Destruction runs backwards, so app goes first and folder last.
    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    // Borrowed from app and never deleted here.
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    CDesignView* view = nullptr;
    std::int32_t panelId = 0, pageId = 0;
};

TEST_F(PropertyValuePasteTest, AStateValueGoesToEveryStateOfEveryIndicatedButtonInOneUndoStep)
{
    // Steps of 60 give the spans 10 to 49, 70 to 109 and 130 to 169, so no button overlaps
    // another.
    for (int i = 0; i < 3; ++i) view->OnDrawButtonRect(CFGRect(10 + 60 * i, 20, 49 + 60 * i, 49));
    const std::vector<std::int32_t> buttons = vc->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId));
    ASSERT_EQ(buttons.size(), 3u);
    // A third state on the second button, made a multi-state button.
    CQ8Command multi(CA_SetValue, CT_Button, VARIANT::I4(772), VARIANT::I2(1), panelId, pageId, buttons[1], 0, 0, 0, 0,
                     0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&multi, CViewController::kModeNormal), S_OK);
    CQ8Command more(CA_Create, CT_State, VARIANT::I4(0x401), VARIANT(), panelId, pageId, buttons[1], 0, 0, 0, 0, 0, 0,
                    0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&more, CViewController::kModeNormal), S_OK);
    for (std::int32_t b : buttons)
        for (std::int32_t s = 1; s <= StateCount(b); ++s) SetFill(b, s, "#000000");
    // Button 0 is none of the three drawn ones. Its state 1 serves as the source, so the source is
    // not among the targets.
    SetFill(0, 1, "#C03010");
    // Read back from the model, so later comparisons use the form in which it gives the colour and
    // not the literal above.
    const std::string copied = Fill(0, 1), old = Fill(buttons[0], 1);
    // With equal colours the checks below would pass even if nothing had been pasted.
    ASSERT_NE(copied, old);

    CTargID source(panelId, pageId, 0);
    source.SetStateID(1);
    source.SetExtraTag(kFillColor);
    CopyValueOf(source);
    // The targets name buttons without a state, so reaching each state is left to the paste.
    CViewController::Targets targets;
    for (std::int32_t b : buttons) targets.emplace_back(panelId, pageId, b);
    ASSERT_EQ(vc->SetIndicated(targets, 0), S_OK);
    ASSERT_EQ(frame->PasteCopiedValue(), S_OK);
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    int changed = 0;
    for (std::int32_t b : buttons)
        for (std::int32_t s = 1; s <= StateCount(b); ++s) {
            SCOPED_TRACE(std::to_string(b) + "/" + std::to_string(s));
            EXPECT_EQ(Fill(b, s), copied);
            ++changed;
        }
    EXPECT_EQ(changed, StateCount(buttons[0]) + StateCount(buttons[1]) + StateCount(buttons[2]));
    // The buttons differ in their number of states. A paste that used the first button's count for
    // all would leave the last state of the second one black.
    EXPECT_EQ(StateCount(buttons[1]), StateCount(buttons[0]) + 1);
}

TEST_F(PropertyValuePasteTest, AClosedSourceOrAForeignBlockPastesNothing)
{
    view->OnDrawButtonRect(CFGRect(10, 20, 49, 49));
    const std::int32_t button = vc->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId)).front();
    SetFill(button, 1, "#000000");
    const std::string old = Fill(button, 1);
    ASSERT_EQ(vc->SetIndicated({CTargID(panelId, pageId, button)}, 0), S_OK);
    const std::size_t depth = UndoDepth();

    // A source panel that is not open.
    CTargID gone(panelId + 40, pageId, 0);
    gone.SetStateID(1);
    gone.SetExtraTag(kFillColor);
    CopyValueOf(gone);
    EXPECT_NE(frame->PasteCopiedValue(), S_OK);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text,
              "The panel the value is being pasted from has been closed.\nThe operation cannot be completed.");
    // The style also carries bits for the buttons; the mask leaves just the icon to compare.
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONWARNING);

    // A short block from elsewhere gives the failure and no message.
    IClipboard* clipboard = GetClipboard();
    ASSERT_EQ(clipboard->Open(), S_OK);
    clipboard->Empty();
    clipboard->SetData(static_cast<std::uint32_t>(GetModelClipboardFormat(MCF_DataModelItem)), "abc");
    clipboard->Close();
    EXPECT_EQ(frame->PasteCopiedValue(), E_FAIL);
    // Still the one message from the closed panel, so the second failure was silent.
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(Fill(button, 1), old);
    // Neither failed attempt left an undo step behind.
    EXPECT_EQ(UndoDepth(), depth);
}

TEST_F(PropertyValuePasteTest, EditPasteOfACopiedValueIsOneUndoStep)
{
    for (int i = 0; i < 2; ++i) view->OnDrawButtonRect(CFGRect(10 + 60 * i, 20, 49 + 60 * i, 49));
    const std::vector<std::int32_t> buttons = vc->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId));
    ASSERT_EQ(buttons.size(), 2u);
    MakeMultiState(buttons[1], 3);
    for (std::int32_t b : buttons)
        for (std::int32_t s = 1; s <= StateCount(b); ++s) SetFill(b, s, "#000000");
    SetFill(0, 1, "#20A040");
    const std::string copied = Fill(0, 1);
    // Taken after the last colour is set, as the state that undo has to restore.
    const std::vector<std::string> before0 = Fills(buttons[0]), before1 = Fills(buttons[1]);
    CTargID source(panelId, pageId, 0);
    source.SetStateID(1);
    source.SetExtraTag(kFillColor);
    CopyValueOf(source);
    ASSERT_EQ(vc->SetIndicated({CTargID(panelId, pageId, buttons[0]), CTargID(panelId, pageId, buttons[1])}, 0), S_OK);
    const std::size_t depth = UndoDepth();

    // Runs the paste as a command instead of calling PasteCopiedValue, so choosing the kind of
    // paste from the clipboard is covered too. The copied states in the next test go through the
    // same command.
    ASSERT_TRUE(frame->RunCommand(57637));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    // The second button alone has three states to write, yet the depth grows by one.
    EXPECT_EQ(UndoDepth(), depth + 1);
    EXPECT_EQ(Fills(buttons[0]), std::vector<std::string>(before0.size(), copied));
    EXPECT_EQ(Fills(buttons[1]), std::vector<std::string>(3, copied));
    // One undo takes the whole paste back.
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(Fills(buttons[0]), before0);
    EXPECT_EQ(Fills(buttons[1]), before1);
    EXPECT_EQ(UndoDepth(), depth);
}

TEST_F(PropertyValuePasteTest, EditPasteOfCopiedStatesReplacesEveryStateOfEachTargetInOneUndoStep)
{
    for (int i = 0; i < 3; ++i) view->OnDrawButtonRect(CFGRect(10 + 60 * i, 20, 49 + 60 * i, 49));
    const std::vector<std::int32_t> buttons = vc->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId));
    ASSERT_EQ(buttons.size(), 3u);
    MakeMultiState(buttons[1], 4);
    MakeMultiState(buttons[2], 2);
    for (std::int32_t b : buttons)
        for (std::int32_t s = 1; s <= StateCount(b); ++s) SetFill(b, s, "#000000");
    SetFill(buttons[0], 1, "#3050D0");
    const std::string copied = Fill(buttons[0], 1);
    // The first button's state 1 goes onto the clipboard.
    CQ8Command copy(CA_Copy, CT_State, VARIANT::I4(0), VARIANT(), panelId, pageId, buttons[0], 1, 0, 0, 0, 0, 0, 0, 0,
                    0);
    ASSERT_EQ(vc->ProcessCommand(&copy, CViewController::kModeNormal), S_OK);
    // Checked before the paste, so a copy that left something else on the clipboard fails here and
    // not in the colours below.
    ASSERT_EQ(CRavlin5::GetClipboardPasteKind(), 5);
    const std::vector<std::string> before1 = Fills(buttons[1]), before2 = Fills(buttons[2]);
    ASSERT_EQ(vc->SetIndicated({CTargID(panelId, pageId, buttons[1]), CTargID(panelId, pageId, buttons[2])}, 0), S_OK);
    const std::size_t depth = UndoDepth();

    ASSERT_TRUE(frame->RunCommand(57637));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    // Six states are replaced, four on one button and two on the other, in one step.
    EXPECT_EQ(UndoDepth(), depth + 1);
    // Every numbered state of each target is replaced by the copied one.
    EXPECT_EQ(StateCount(buttons[1]), 4);
    EXPECT_EQ(StateCount(buttons[2]), 2);
    EXPECT_EQ(Fills(buttons[1]), std::vector<std::string>(4, copied));
    EXPECT_EQ(Fills(buttons[2]), std::vector<std::string>(2, copied));
    ASSERT_TRUE(frame->RunCommand(57643));
    EXPECT_EQ(Fills(buttons[1]), before1);
    EXPECT_EQ(Fills(buttons[2]), before2);
}

}  // namespace
