// The design view's drop target on a real project: the effect decided over
// the item under the cursor, the outline that follows it, and the commands a
// drop runs (states replacing a state, property rows set through their
// related ids), offscreen.
#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDVDropTarget.h"
#include "ui/viewctl/CDragItemInfo.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"

#include <QMdiArea>
#include <gtest/gtest.h>

#include <map>

namespace {

using AppTest::ScriptedPrompt;
using RavlinTestSupport::ScopedTempFolder;

// The data of a drag, by format.
class DragData : public IDragData {
public:
    // Packs the items the way a drag source would and stores them under the format. The length is
    // passed on explicitly because the block is binary and may contain zero bytes.
    void Put(std::uint32_t format, const CDragItemInfo& items)
    {
        std::size_t length = 0;
        auto block = items.Pack(&length);
        blocks[format].assign(reinterpret_cast<const char*>(block.get()), length);
    }
    bool HasFormat(std::uint32_t format) const override { return blocks.count(format) != 0; }
    // A missing format returns false and leaves the caller's string untouched.
    bool GetBlock(std::uint32_t format, std::string* block) const override
    {
        const auto found = blocks.find(format);
        if (found == blocks.end()) return false;
        *block = found->second;
        return true;
    }
    std::map<std::uint32_t, std::string> blocks;
};

constexpr std::int32_t kFill = 0x40a;
constexpr std::int32_t kButtonWidth = 0x30c;

// Each test starts the program on a new project with two buttons on its page. State 1 of the page
// is filled with #204060 and state 1 of the first button with #C03010, so a fill that moved from
// one to the other can be recognised.
class DesignViewDropTest : public ::testing::Test {
protected:
    DesignViewDropTest() : store(folder.File("settings")) {}
    ~DesignViewDropTest() override
    {
        // The program is shut down here, before the members go. The settings store and the prompt
        // it was given are declared ahead of it and therefore outlive it.
        if (app) app->ExitInstance();
    }
    void SetUp() override
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        // The scripted prompt needs its answer before the command runs, because OnFileNew asks for
        // the job name while it executes.
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        vc = app->GetViewController();
        dm = app->GetDocManager();
        auto* frame = dynamic_cast<CChildFrame*>(app->GetMainFrame()->MdiArea()->activeSubWindow());
        ASSERT_NE(frame, nullptr);
        view = frame->GetDesignView();
        panelId = view->GetPanelId();
        pageId = view->GetPageId();
        // Two buttons drawn with the button tool: (10, 20) 40 x 30 and (100, 20) 60 x 30.
        view->OnDrawButtonRect(CFGRect(10, 20, 49, 49));
        // The rectangle passed in includes its right and bottom edges: 159 - 100 + 1 = 60 wide and
        // 49 - 20 + 1 = 30 high.
        view->OnDrawButtonRect(CFGRect(100, 20, 159, 49));
        buttons = vc->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId));
        ASSERT_EQ(buttons.size(), 2u);
        // Button 0 addresses the page itself, so this fill belongs to the page's state 1.
        ASSERT_EQ(Set(CT_State, kFill, VARIANT::Bstr("#204060"), 0, 1), S_OK);
        ASSERT_EQ(Set(CT_State, kFill, VARIANT::Bstr("#C03010"), buttons[0], 1), S_OK);
    }
    // Sets one property through the command path of the view controller, as an edit in the program
    // would, rather than writing to the model directly.
    HRESULT Set(std::int32_t type, std::int32_t property, const VARIANT& value, std::int32_t button, std::int32_t state)
    {
        // A panel property belongs to no page, so the page id is 0 for CT_Panel; the other types
        // are addressed on the current page.
        CQ8Command command(CA_SetValue, type, VARIANT::I4(property), value, panelId, type == CT_Panel ? 0 : pageId,
                           button, state, 0, 0, 0, 0, 0, 0, 0, 0);
        return vc->ProcessCommand(&command, CViewController::kModeNormal);
    }
    // Gives an empty string when the property holds no text, so a failed read shows up as a
    // mismatch in the comparison.
    std::string Text(std::int32_t property, std::int32_t button, std::int32_t state)
    {
        VARIANT v;
        dm->GetProperty(property, &v, panelId, pageId, button, state, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    std::int64_t Number(std::int32_t property, std::int32_t button)
    {
        VARIANT v;
        std::int64_t n = -1;
        // When the read fails the result stays -1, which no width or state count in these tests
        // can match.
        if (dm->GetProperty(property, &v, panelId, pageId, button, 0, -1, 0) == S_OK) v.GetInteger(n);
        return n;
    }
    // A client point of a page point.
    POINT At(std::int32_t x, std::int32_t y) const
    {
        const POINT p = view->PointToView(POINT{x, y});
        return POINT{p.x, p.y};
    }
    // Builds the address a dragged item carries. For a state the tag is 0; for a property row the
    // tag is the id of the property and the state is 0.
    CTargID Owner(std::int32_t button, std::int32_t state, std::int32_t tag) const
    {
        CTargID t(panelId, pageId, button);
        t.SetStateID(state);
        t.SetExtraTag(tag);
        return t;
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    CDesignView* view = nullptr;
    std::int32_t panelId = 0, pageId = 0;
    std::vector<std::int32_t> buttons;
};

TEST_F(DesignViewDropTest, StatesDraggedOverTheBackgroundReplaceThePageState)
{
    CDragItemInfo states;
    states.targets.push_back(Owner(buttons[0], 1, 0));
    DragData data;
    data.Put(static_cast<std::uint32_t>(GetModelClipboardFormat(7)), states);
    CDVDropTarget& target = view->DropTarget();
    // Entering only takes in the payload and still answers "none"; the effect is decided by the
    // first OnDragOver that follows. The point (200, 150) lies outside both buttons, so the page
    // is the target.
    EXPECT_EQ(target.OnDragEnter(&data, 0, At(200, 150)), CDVDropTarget::kEffectNone);
    EXPECT_TRUE(target.HasStatePayload());
    EXPECT_EQ(target.OnDragOver(&data, 0, At(200, 150)), CDVDropTarget::kEffectCopy);
    EXPECT_EQ(target.OnDropEx(&data, CDVDropTarget::kEffectCopy, CDVDropTarget::kEffectCopy, At(200, 150)),
              CDVDropTarget::kEffectCopy);
    // The page's own state 1 took the dragged state's fill.
    EXPECT_EQ(Text(kFill, 0, 1).rfind("#C03010", 0), 0u) << Text(kFill, 0, 1);
    // The drop also ends the drag: the payload is released, so nothing of it is left for the next
    // one.
    EXPECT_FALSE(target.HasStatePayload());
}

TEST_F(DesignViewDropTest, ALockedPanelRefusesEveryDragButTheOutlineFollows)
{
    // The lock has to be set before the drag enters, since EditsLocked is checked right after
    // OnDragEnter.
    ASSERT_EQ(Set(CT_Panel, 0x148, VARIANT::Bool(true), 0, 0), S_OK);
    CDragItemInfo states;
    states.targets.push_back(Owner(buttons[0], 1, 0));
    DragData data;
    data.Put(static_cast<std::uint32_t>(GetModelClipboardFormat(7)), states);
    CDVDropTarget& target = view->DropTarget();
    // The point (120, 30) lies inside the second button, which spans 100 to 159 across and 20 to
    // 49 down.
    target.OnDragEnter(&data, 0, At(120, 30));
    EXPECT_TRUE(target.EditsLocked());
    EXPECT_EQ(target.OnDragOver(&data, 0, At(120, 30)), CDVDropTarget::kEffectNone);
    // The second button's rectangle in the view, two pixels wider all round.
    const CFGRect inView = view->OffsetToView(CFGRect(100, 20, 160, 50));
    // The expected rectangle ends one past the last pixel, at 160 and 50, where the drawing call
    // took the inclusive 159 and 49.
    const RECT& outline = target.FeedbackRect();
    EXPECT_EQ(outline.left, inView.left - 2);
    EXPECT_EQ(outline.top, inView.top - 2);
    EXPECT_EQ(outline.right, inView.right + 2);
    EXPECT_EQ(outline.bottom, inView.bottom + 2);
    target.OnDragLeave();
    // Leaving resets the rectangle; a right edge of 0 is how these tests recognise that no outline
    // is shown.
    EXPECT_EQ(target.FeedbackRect().right, 0);
}

TEST_F(DesignViewDropTest, PagesOfAnotherPanelAndNotDraggableRowsAreRefused)
{
    CDVDropTarget& target = view->DropTarget();
    {
        CDragItemInfo pages;
        // Any panel id other than the view's own will do here. The pages are turned down on
        // entering, so HasPagePayload is already false before the first OnDragOver.
        CTargID other(panelId + 7, 1, 0);
        pages.targets.push_back(other);
        DragData data;
        data.Put(CDVDropTarget::kPageFormat, pages);
        target.OnDragEnter(&data, 0, At(200, 150));
        EXPECT_FALSE(target.HasPagePayload());
        EXPECT_EQ(target.OnDragOver(&data, 0, At(200, 150)), CDVDropTarget::kEffectNone);
        EXPECT_EQ(target.FeedbackRect().right, 0);  // nothing drawn
        target.OnDragLeave();
    }
    {
        CDragItemInfo rows;
        rows.targets.push_back(Owner(buttons[1], 0, 783));  // "Z-Order"
        DragData data;
        data.Put(static_cast<std::uint32_t>(GetModelClipboardFormat(8)), rows);
        target.OnDragEnter(&data, 0, At(20, 30));
        // Tried over the first button and over the background, so the refusal comes from the row
        // itself and not from the place under the cursor.
        for (const POINT p : {At(20, 30), At(200, 150)}) EXPECT_EQ(target.OnDragOver(&data, 0, p), CDVDropTarget::kEffectNone);
        target.OnDragLeave();
    }
}

TEST_F(DesignViewDropTest, PropertyRowsDroppedOnAButtonSetItsProperties)
{
    // The buttons start with different widths, 40 and 60. Without that the drop could do nothing
    // and the check for 60 would still pass.
    ASSERT_EQ(Number(kButtonWidth, buttons[1]), 60);
    CDragItemInfo rows;
    rows.targets.push_back(Owner(buttons[1], 0, kButtonWidth));
    DragData data;
    data.Put(static_cast<std::uint32_t>(GetModelClipboardFormat(8)), rows);
    CDVDropTarget& target = view->DropTarget();
    target.OnDragEnter(&data, 0, At(20, 30));
    ASSERT_EQ(target.OnDragOver(&data, 0, At(20, 30)), CDVDropTarget::kEffectCopy);
    EXPECT_EQ(target.OnDropEx(&data, CDVDropTarget::kEffectCopy, CDVDropTarget::kEffectCopy, At(20, 30)),
              CDVDropTarget::kEffectCopy);
    EXPECT_EQ(Number(kButtonWidth, buttons[0]), 60);
    // The rendered button followed the command.
    EXPECT_EQ(view->FindButton(buttons[0])->Width(), 60);
}

TEST_F(DesignViewDropTest, DisplayStatesStepWithinTheButtonsStates)
{
    const std::int64_t states = Number(0x316, buttons[0]);
    // Stepping forward and back needs at least two states to show anything.
    ASSERT_GE(states, 2);
    FGItemRecord item;
    item.buttonId = buttons[0];
    const std::vector<CTargID> targets = {view->TargetOfItem(item)};
    CFGButton* button = view->FindButton(buttons[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->DisplayedState(), 1);
    // The loop takes one step more than there are states to step to. With 2 states, n runs over 2
    // and 3: the first step shows state 2, the second leaves it there, as min(3, 2) is 2. The
    // extra step still returns S_OK.
    for (std::int64_t n = 2; n <= states + 1; ++n) {
        // Past the last state the display stays where it is.
        EXPECT_EQ(view->ChangeDisplayState(targets, 206, 0), S_OK);
        EXPECT_EQ(button->DisplayedState(), std::min<std::int64_t>(n, states));
    }
    // The results tell the commands apart: 206 steps forward, 205 steps back by one, and 204 goes
    // to state 1 from wherever the display is.
    EXPECT_EQ(view->ChangeDisplayState(targets, 205, 0), S_OK);
    EXPECT_EQ(button->DisplayedState(), states - 1);
    EXPECT_EQ(view->ChangeDisplayState(targets, 204, 0), S_OK);
    EXPECT_EQ(button->DisplayedState(), 1);
    // Unlike the steps above, asking for a particular state can fail: 0 and 257 are refused, and
    // so is the state already shown. The last call depends on command 204 having left the display
    // at state 1.
    EXPECT_EQ(view->SetDisplayState(0, buttons[0], 0), E_INVALIDARG);
    EXPECT_EQ(view->SetDisplayState(0, buttons[0], 257), E_INVALIDARG);
    EXPECT_EQ(view->SetDisplayState(0, buttons[0], 1), E_INVALIDARG);  // shown already
}

}  // namespace
