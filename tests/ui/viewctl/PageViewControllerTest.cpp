// The page view controller on real page views: opening, the limit of open
// views, the commands built from what the user draws, moves and resizes, and
// executed commands applied to the views in place with one redraw per view.
#include "PageViewFixture.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7DynamicResource.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>
#include <functional>
#include <tuple>

using namespace ViewTest;

namespace {

// Records the property id and value of every set-value the view controller
// announces, in order (top-level and sub-commands).
class SetValueRecorder : public CViewControllerObserver {
public:
    explicit SetValueRecorder(CViewControllerObservable* vc) : CViewControllerObserver(vc) {}
    // Turns each announced set-value into one text, so 778 set to 15 becomes "778=15". The number
    // starts at 0, which is what is recorded for a value that yields no integer.
    void OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command* command, std::int32_t,
                      std::int32_t) override
    {
        // Other hints are skipped, and so are commands without a data item, which is dereferenced
        // below.
        if (hint != VC_HINT_SETVALUE || !command->DataItem()) return;
        VARIANT v;
        command->DataItem()->GetValue(&v);
        std::int64_t n = 0;
        v.GetInteger(n);
        steps.push_back(std::to_string(command->DataItem()->PropertyId()) + "=" + std::to_string(n));
    }
    std::vector<std::string> steps;
};

// Tests start with one panel that has one page. Two helpers are easily confused: Set changes the
// model without the open views following, while SetValue merely builds a command, which takes
// effect in a view once it goes through vc.ProcessCommand or is handed to pvc.OnHintObject.
class PageViewControllerTest : public PageViewFixture {
protected:
    void SetUp() override
    {
        panelId = CreatePanel();
        pageId = CreatePage(panelId, "Main");
    }
    // A holder of 0 addresses the panel itself, and a button of 0 the page or popup page. A failed
    // read gives -1, so comparing two Read results would also match when both fail.
    std::int64_t Read(std::int32_t property, std::int32_t holder, std::int32_t button = 0)
    {
        VARIANT v;
        std::int64_t n = -1;
        if (manager.GetProperty(property, &v, panelId, holder, button, 0, -1, 0) == S_OK) v.GetInteger(n);
        return n;
    }
    // A button of the holder at (left, top) with that size.
    std::int32_t PlacedButton(std::int32_t holder, std::int16_t l, std::int16_t t, std::int16_t w, std::int16_t h)
    {
        // The button has to exist before it can be placed, because the position is written under
        // the id that creation returned.
        const std::int32_t id = CreateButton(panelId, holder);
        Place(panelId, holder, id, l, t, w, h);
        return id;
    }
    // This writes to the settings store and tells nobody. Some settings are looked up when they
    // are needed, such as the one for keeping the tool; open views take over display settings
    // after VC_HINT_DISPLAY_SETTINGS_CHANGE.
    void SetPreference(const char* name, std::uint32_t value)
    {
        ASSERT_EQ(store.SetDword(SettingsHive::CurrentUser, CViewPreferences::kKey, name, value), S_OK);
    }
    // Shows the popup page on the page's view through the view controller.
    void ShowPopup(std::int32_t popup, std::int32_t page)
    {
        // The popup page travels as the target and the page that shows it as the last argument, so
        // the same popup page can be shown on several pages by repeated calls.
        EXPECT_EQ(vc.ProcessRequest(VC_HINT_SHOW_POPUPS, {CTargID(panelId, popup, 0)}, panelId, page), S_OK);
    }
    // The union of the client rectangles the view repainted.
    static CFGRect Repainted(const FakeDesignView& view)
    {
        CFGRect all;
        // Builds one bounding box, so gaps between separately repainted areas count as covered.
        // Tests therefore use it both ways: it must contain the changed items, and it must not
        // grow far beyond them.
        for (const RECT& r : view.invalidated) {
            const CFGRect one(r);
            CFGRect u;
            // The first rectangle is taken as it is, which keeps the coordinates of the empty
            // start value out of the union.
            if (all.IsEmpty()) u = one;
            else u.Union(all, one);
            all = u;
        }
        return all;
    }
    // Equal edges count as covered, so a rectangle covers itself.
    static bool Covers(const CFGRect& outer, const CFGRect& inner)
    {
        return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
               outer.bottom >= inner.bottom;
    }
    // A page rectangle as the view's client sees it (the margins are 5).
    static CFGRect Client(const CFGRect& r) { return CFGRect(r.left + 5, r.top + 5, r.right + 5, r.bottom + 5); }

    std::int32_t panelId = 0, pageId = 0;
};

}  // namespace

TEST_F(PageViewControllerTest, OpeningLoadsThePageAndStatesOneAndTwoOfEachButton)
{
    const std::int32_t plain = PlacedButton(pageId, 10, 20, 30, 40);
    const std::int32_t multi = PlacedButton(pageId, 100, 60, 50, 20);
    Set(CT_Button, panelId, pageId, multi, 772, VARIANT::I2(1));
    // Two created states bring the button from two to four, as the read of 790 confirms. That
    // leaves states 3 and 4 in the model for the check that opening does not load them.
    for (int n = 0; n < 2; ++n) {
        auto more = PanelTest::MakeCommand(CT_State, CA_Create, panelId, pageId, multi, 0, 0x401);
        more->SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(manager.Execute(more.get()), S_OK);
    }
    ASSERT_EQ(Read(790, pageId, multi), 4);

    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(frames.requests.size(), 1u);
    const CPageFrameRequest& request = frames.requests.front();
    VARIANT job;
    ASSERT_EQ(manager.GetProperty(279, &job, panelId, 0, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(request.frameTitle, job.bstrVal());
    EXPECT_EQ(request.pageName, "Main");
    EXPECT_EQ(request.pageRect.right, Read(522, pageId));
    EXPECT_EQ(request.pageRect.bottom, Read(523, pageId));
    EXPECT_EQ(pvc.GetView(panelId, pageId), &view->PageView());
    EXPECT_EQ(frames.active, view);
    EXPECT_EQ(view->controller, &pvc);

    struct Row {
        std::int32_t id;
        CFGRect rect;
        std::int32_t states;
    };
    // Right and bottom are inclusive: left 10 with width 30 ends at 39, and top 20 with height 40
    // ends at 59.
    const Row rows[] = {{plain, CFGRect(10, 20, 39, 59), 2}, {multi, CFGRect(100, 60, 149, 79), 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        CFGButton* b = view->PageView().FindButton(row.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Rect(*b).left, row.rect.left);
        EXPECT_EQ(Rect(*b).bottom, row.rect.bottom);
        CFGButtonState* state = nullptr;
        // The object itself is not examined; S_OK says that the state is loaded, and S_FALSE below
        // that it is not.
        EXPECT_EQ(b->GetState(1, &state), S_OK);
        EXPECT_EQ(b->GetState(2, &state), S_OK);
        // Later states load only when shown.
        EXPECT_EQ(b->GetState(3, &state), S_FALSE);
        EXPECT_EQ(b->DisplayedState(), 1);
    }
}

TEST_F(PageViewControllerTest, TheSixteenthViewClosesTheOneActivatedLongestAgo)
{
    std::vector<std::int32_t> pages{pageId};
    // Seventeen pages are needed: fifteen to fill the limit and two more that each push one view
    // out.
    for (int i = 1; i < 17; ++i) pages.push_back(CreatePage(panelId, "P" + std::to_string(i)));
    for (int i = 0; i < 15; ++i) ASSERT_NE(OpenView(panelId, pages[i]), nullptr);
    EXPECT_TRUE(frames.destroyed.empty());
    // Activating the oldest makes it the newest: the next oldest goes.
    pvc.ActivatePageView(panelId, pages[0]);
    // After pages 0 to 14 were opened and page 0 was activated again, the order from oldest to
    // newest is 1, 2, ... 14, 0. Opening page 15 thus closes page 1, and opening page 16 closes
    // page 2.
    ASSERT_NE(OpenView(panelId, pages[15]), nullptr);
    EXPECT_EQ(frames.destroyed, std::vector<std::int32_t>{pages[1]});
    ASSERT_NE(OpenView(panelId, pages[16]), nullptr);
    EXPECT_EQ(frames.destroyed, (std::vector<std::int32_t>{pages[1], pages[2]}));
    EXPECT_EQ(pvc.ViewCount(), CPageViewController::kMaxOpenViews);
    EXPECT_NE(pvc.GetView(panelId, pages[0]), nullptr);
    EXPECT_EQ(pvc.GetView(panelId, pages[1]), nullptr);
    // A view closed by the limit must also be reported as closed by the view controller, or the
    // page would still count as open there.
    EXPECT_FALSE(vc.IsPageOpen(CPageViewController::PageTarget(panelId, pages[1])));
    // Opening an open page again only activates it.
    EXPECT_EQ(OpenView(panelId, pages[0]), frames.Find(pages[0]));
    // Fifteen opens plus two more made seventeen frame requests. Opening page 0 again returned the
    // existing frame and added none.
    EXPECT_EQ(frames.requests.size(), 17u);
}

TEST_F(PageViewControllerTest, MovesAndResizesBecomeOneNamedCommandThatGrowsByPositionFirst)
{
    const std::int32_t button = PlacedButton(pageId, 10, 20, 30, 40);
    const std::int32_t other = PlacedButton(pageId, 200, 200, 10, 10);
    const std::int32_t popup = CreatePopupPage(panelId, "Menu");
    for (auto [property, value] : {std::pair{520, 50}, {521, 60}, {522, 100}, {523, 80}})
        Set(CT_PopupPage, panelId, popup, 0, property, VARIANT::I2(static_cast<std::int16_t>(value)));
    ASSERT_NE(OpenView(panelId, pageId), nullptr);

    // An owner of 0 means a button on the page itself. A record with button id 0 means that the
    // popup page named as owner is the item being moved.
    const auto item = [](std::int32_t owner, std::int32_t id, std::int32_t l, std::int32_t t, std::int32_t w,
                         std::int32_t h) { return FGItemRecord{owner, id, 0, CFGRect::FromSize(l, t, w, h)}; };
    struct Row {
        const char* what;
        std::vector<FGItemRecord> items;
        std::int32_t kind;
        std::string name;  // empty: no command
        std::vector<std::string> steps;
    };
    // Rows depend on their order, as each starts where the one before ended. "dragged" leaves top
    // 25 and height 40; growing to top 15 and height 50 writes the position first, passing through
    // 15..54. Shrinking to top 22 and height 30 writes the size first, passing through 15..44.
    // Either way the rectangle in between does not reach past the old and new ones. Values that
    // stay the same give no step, so the second button of "two buttons" has only 778=201.
    const std::vector<Row> rows = {
        {"dragged", {item(0, button, 15, 25, 30, 40)}, 5, "Button Move", {"779=25", "778=15"}},
        {"grown up and left", {item(0, button, 5, 15, 40, 50)}, 6, "Button Resize",
         {"779=15", "781=50", "778=5", "780=40"}},
        {"shrunk down and right", {item(0, button, 12, 22, 20, 30)}, 6, "Button Resize",
         {"781=30", "779=22", "780=20", "778=12"}},
        {"two buttons", {item(0, button, 13, 23, 20, 30), item(0, other, 201, 200, 10, 10)}, 5,
         "Multi-Button Move", {"779=23", "778=13", "778=201"}},
        {"popup page grown", {item(popup, 0, 50, 60, 120, 80)}, 7, "Popup Page Change", {"522=120"}},
        {"button and popup page", {item(0, button, 14, 23, 20, 30), item(popup, 0, 52, 60, 120, 80)}, 5,
         "Multi-Item Move", {"778=14", "520=52"}},
        {"where they are", {item(0, button, 14, 23, 20, 30), item(popup, 0, 52, 60, 120, 80)}, 5, "", {}},
    };
    SetValueRecorder recorder(&vc);
    std::vector<std::string> undo;
    // Building the items may already have left undo entries, so the rows count from this baseline.
    manager.GetUndoDescriptions(panelId, &undo, 100);
    auto undoSteps = static_cast<std::int32_t>(undo.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        recorder.steps.clear();
        pvc.MoveResizeItems(panelId, pageId, row.items, row.kind);
        EXPECT_EQ(recorder.steps, row.steps);
        undo.clear();
        manager.GetUndoDescriptions(panelId, &undo, 100);
        // A named row adds one undo entry however many set-values it holds. The last row moves
        // nothing and must add none.
        if (!row.name.empty()) ++undoSteps;
        EXPECT_EQ(static_cast<std::int32_t>(undo.size()), undoSteps);
        std::string name;
        if (!row.name.empty()) {
            ASSERT_EQ(vc.GetUndoName(panelId, &name), S_OK);
            EXPECT_EQ(name, "Undo " + row.name);
        }
        for (const FGItemRecord& it : row.items) {
            // Left, top, width and height have consecutive ids, starting at 520 for a popup page
            // and at 778 for a button, so base + 2 is the width in both cases.
            const bool isPopup = it.buttonId < 1;
            const std::int32_t holder = isPopup ? it.ownerId : pageId;
            const std::int32_t base = isPopup ? 520 : 778;
            EXPECT_EQ(Read(base, holder, it.buttonId), it.rect.left);
            EXPECT_EQ(Read(base + 1, holder, it.buttonId), it.rect.top);
            // The item's edges are inclusive, hence the + 1: left 15 and right 44 make a width of
            // 30.
            EXPECT_EQ(Read(base + 2, holder, it.buttonId), it.rect.right - it.rect.left + 1);
            EXPECT_EQ(Read(base + 3, holder, it.buttonId), it.rect.bottom - it.rect.top + 1);
        }
    }
    // The view follows the last move.
    CFGButton* rendered = pvc.GetView(panelId, pageId)->FindButton(button);
    ASSERT_NE(rendered, nullptr);
    // The model was checked in the loop; this checks the copy in the view, which last moved to
    // (14, 23) in the row "button and popup page".
    EXPECT_EQ(Rect(*rendered).left, 14);
    EXPECT_EQ(Rect(*rendered).top, 23);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PageViewControllerTest, DrawingAButtonMakesItAndKeepsTheToolOnlyWhenAsked)
{
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    for (const bool retain : {false, true}) {
        SCOPED_TRACE(retain);
        SetPreference(CViewPreferences::kRetainTool, retain ? 1 : 0);
        // The mode is set again in each round because the first one, without retaining, falls back
        // to mode 2 after drawing.
        vc.SetEditMode(7);
        const std::int32_t id =
            pvc.CreateButtonFromRect(CPageViewController::PageTarget(panelId, pageId), RECT{30, 40, 90, 65});
        ASSERT_GT(id, 0);
        EXPECT_EQ(Read(778, pageId, id), 30);
        EXPECT_EQ(Read(779, pageId, id), 40);
        // The drawn RECT excludes its right and bottom edges: 90 - 30 gives a width of 60 and 65 -
        // 40 a height of 25. In the view, whose edges are inclusive, the same button ends at 89.
        EXPECT_EQ(Read(780, pageId, id), 60);
        EXPECT_EQ(Read(781, pageId, id), 25);
        EXPECT_EQ(vc.GetEditMode(), retain ? 7 : 2);
        CFGButton* rendered = view->PageView().FindButton(id);
        ASSERT_NE(rendered, nullptr);
        EXPECT_EQ(Rect(*rendered).right, 89);
    }
    // An application window takes no buttons: only a beep.
    const std::int32_t app = CreatePopupPage(panelId, "App");
    Set(CT_PopupPage, panelId, app, 0, 516, VARIANT::I2(3));
    EXPECT_EQ(pvc.CreateButtonFromRect(CPageViewController::PageTarget(panelId, app), RECT{0, 0, 10, 10}), 0);
    // The count runs over the whole test, so a value of 1 also shows that the two successful
    // drawings did not beep.
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(Read(542, app), 0);
}

TEST_F(PageViewControllerTest, ACompositeOfSetValuesUpdatesTheViewInPlaceAndRedrawsItOnce)
{
    const std::int32_t a = PlacedButton(pageId, 10, 10, 20, 20);
    const std::int32_t b = PlacedButton(pageId, 100, 10, 20, 20);
    const std::int32_t c = PlacedButton(pageId, 10, 100, 20, 20);
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // Opening the view may have counted updates and repaints, so the counters are cleared to
    // measure the command alone.
    frames.ResetCounts();

    // The root is a set-value of its own as well as the parent of the other two, so all three have
    // to reach the view, not just the sub-commands.
    auto root = SetValue(CT_Button, panelId, pageId, a, 778, VARIANT::I2(40));
    root->AddSubCommand(SetValue(CT_Button, panelId, pageId, b, 779, VARIANT::I2(50)));
    root->AddSubCommand(SetValue(CT_Button, panelId, pageId, c, 780, VARIANT::I2(60)));
    ASSERT_EQ(vc.ProcessCommand(root.get(), 2), S_OK);

    // Three buttons changed, but the view is updated once after the whole tree and not once per
    // command.
    EXPECT_EQ(view->updates, 1);
    // Each row follows from one property: left 40 with width 20 ends at 59, top 50 with height 20
    // ends at 69, and width 60 from left 10 ends at 69.
    const struct {
        std::int32_t id;
        CFGRect before, after;
    } rows[] = {{a, CFGRect(10, 10, 29, 29), CFGRect(40, 10, 59, 29)},
                {b, CFGRect(100, 10, 119, 29), CFGRect(100, 50, 119, 69)},
                {c, CFGRect(10, 100, 29, 119), CFGRect(10, 100, 69, 119)}};
    const CFGRect repainted = Repainted(*view);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        CFGButton* rendered = view->PageView().FindButton(row.id);
        ASSERT_NE(rendered, nullptr);
        const CFGRect now = Rect(*rendered);
        EXPECT_TRUE(now.left == row.after.left && now.top == row.after.top && now.right == row.after.right &&
                    now.bottom == row.after.bottom);
        // The old place has to be repainted too, or the button's former image would stay on the
        // screen. Both rectangles are shifted by the margins, since the repaints are in client
        // coordinates.
        EXPECT_TRUE(Covers(repainted, Client(row.before)));
        EXPECT_TRUE(Covers(repainted, Client(row.after)));
    }
    // The repaint stays near what changed: buttons at most (10..119, 10..119).
    EXPECT_TRUE(Covers(Client(CFGRect(10 - 5, 10 - 5, 119 + 5, 119 + 5)), repainted));
}

TEST_F(PageViewControllerTest, APopupPageShownOnTwoPagesUpdatesBothViews)
{
    const std::int32_t second = CreatePage(panelId, "Second");
    const std::int32_t popup = CreatePopupPage(panelId, "Menu");
    for (auto [property, value] : {std::pair{520, 40}, {521, 40}, {522, 200}, {523, 150}})
        Set(CT_PopupPage, panelId, popup, 0, property, VARIANT::I2(static_cast<std::int16_t>(value)));
    const std::int32_t onPopup = PlacedButton(popup, 10, 10, 30, 30);
    FakeDesignView* one = OpenView(panelId, pageId);
    FakeDesignView* two = OpenView(panelId, second);
    ASSERT_TRUE(one && two);
    ShowPopup(popup, pageId);
    ShowPopup(popup, second);
    ASSERT_TRUE(one->PageView().IsPopupPageShown(popup) && two->PageView().IsPopupPageShown(popup));
    frames.ResetCounts();

    // The command names the popup page as holder and mentions no page. The controller has to find
    // the views that show it by itself.
    auto move = SetValue(CT_Button, panelId, popup, onPopup, 778, VARIANT::I2(70));
    ASSERT_EQ(vc.ProcessCommand(move.get(), 2), S_OK);
    for (FakeDesignView* view : {one, two}) {
        SCOPED_TRACE(view->PageID());
        // Each view has its own rendered copy of the popup page, so a move that reached one copy
        // would leave the other at 10.
        CFGButton* rendered = view->PageView().FindShownPopupPage(popup)->FindButton(onPopup);
        ASSERT_NE(rendered, nullptr);
        EXPECT_EQ(rendered->left, 70);
        EXPECT_EQ(view->updates, 1);
    }
}

TEST_F(PageViewControllerTest, CommandsThatDidNothingOrFailedLeaveTheViewsAlone)
{
    const std::int32_t button = PlacedButton(pageId, 10, 10, 20, 20);
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // The model moved, but the commands report 1 or a failure: the view
    // shows what it showed.
    Set(CT_Button, panelId, pageId, button, 778, VARIANT::I2(90));
    // S_FALSE passes a success test such as SUCCEEDED, yet it reports that nothing was done, so it
    // must be treated like the failure here.
    for (const HRESULT result : {S_FALSE, E_FAIL}) {
        SCOPED_TRACE(result);
        frames.ResetCounts();
        auto command = SetValue(CT_Button, panelId, pageId, button, 778, VARIANT::I2(90));
        command->SetResult(result);
        // The hint goes straight to the page view controller. Nothing is executed, so the result
        // set by hand is what it gets to see.
        pvc.OnHintObject(&vc, VC_HINT_SETVALUE, command.get(), 0, 0);
        EXPECT_EQ(view->updates, 0);
        // The model already says 90. A view still at 10 proves that the command was ignored rather
        // than applied from either source.
        EXPECT_EQ(view->PageView().FindButton(button)->left, 10);
    }
    // A command naming a button or page the view does not have changes nothing.
    for (const auto& [holder, id] : {std::pair{pageId, 999}, {pageId + 40, button}}) {
        // The pairs cover a known page with an unknown button and an unknown page with a known
        // button. Both a change and a removal are tried, and neither may touch the real button,
        // which is looked up at the end.
        auto command = SetValue(CT_Button, panelId, holder, id, 778, VARIANT::I2(5));
        pvc.OnHintObject(&vc, VC_HINT_SETVALUE, command.get(), 0, 0);
        auto removal = PanelTest::MakeCommand(CT_Button, CA_Destroy, panelId, holder, id);
        pvc.OnHintObject(&vc, 0, removal.get(), 0, 0);
    }
    EXPECT_EQ(view->updates, 0);
    EXPECT_NE(view->PageView().FindButton(button), nullptr);
}

TEST_F(PageViewControllerTest, RemovingPagesClosesTheirViewsAndHidesRemovedPopupPages)
{
    const std::int32_t other = CreatePage(panelId, "Other");
    const std::int32_t third = CreatePage(panelId, "Third");
    const std::int32_t popup = CreatePopupPage(panelId, "Menu");
    FakeDesignView* main = OpenView(panelId, pageId);
    FakeDesignView* alsoShowing = OpenView(panelId, third);
    ASSERT_NE(OpenView(panelId, other), nullptr);
    // The popup page gets a view of its own besides being shown on two pages. Its removal
    // therefore has two effects to check: one view closes, and two views hide it.
    ASSERT_NE(OpenView(panelId, popup), nullptr);
    ShowPopup(popup, pageId);
    ShowPopup(popup, third);
    ASSERT_TRUE(main->PageView().IsPopupPageShown(popup) && alsoShowing->PageView().IsPopupPageShown(popup));

    auto removePopup = PanelTest::MakeCommand(CT_PopupPage, CA_Destroy, panelId);
    // The popup page's id is set in its own field after the command was made with just the panel.
    removePopup->SetPopupPageID(popup);
    ASSERT_EQ(vc.ProcessCommand(removePopup.get(), 2), S_OK);
    EXPECT_FALSE(main->PageView().IsPopupPageShown(popup));
    EXPECT_FALSE(alsoShowing->PageView().IsPopupPageShown(popup));
    EXPECT_EQ(pvc.GetView(panelId, popup), nullptr);

    auto removePage = PanelTest::MakeCommand(CT_Page, CA_Destroy, panelId, other);
    ASSERT_EQ(vc.ProcessCommand(removePage.get(), 2), S_OK);
    // The list follows the order of the commands: first the popup page's own view, then the view
    // of the removed page. The views of the two pages that merely showed the popup page are not in
    // it.
    EXPECT_EQ(frames.destroyed, (std::vector<std::int32_t>{popup, other}));
    EXPECT_EQ(pvc.GetView(panelId, pageId), &main->PageView());
}

TEST_F(PageViewControllerTest, RenamesRetitleAndSizeChangesResizeTheFrames)
{
    const std::int32_t other = CreatePage(panelId, "Other");
    FakeDesignView* main = OpenView(panelId, pageId);
    FakeDesignView* second = OpenView(panelId, other);
    ASSERT_TRUE(main && second);

    auto renamePage = SetValue(CT_Page, panelId, other, 0, 517, VARIANT::Bstr("Lobby"));
    ASSERT_EQ(vc.ProcessCommand(renamePage.get(), 2), S_OK);
    // The title joins the panel's name and the page's, so renaming the panel must reach both
    // frames, whereas renaming a page concerns one. The second title also shows that the page's
    // earlier new name is kept.
    auto renamePanel = SetValue(CT_Panel, panelId, 0, 0, 279, VARIANT::Bstr("Hotel"));
    ASSERT_EQ(vc.ProcessCommand(renamePanel.get(), 2), S_OK);
    EXPECT_EQ(main->title, "Hotel - Main");
    EXPECT_EQ(second->title, "Hotel - Lobby");

    // A popup page's view follows the popup page's size.
    const std::int32_t popup = CreatePopupPage(panelId, "Menu");
    FakeDesignView* own = OpenView(panelId, popup);
    ASSERT_NE(own, nullptr);
    // The width is changed alone, so the expected frame size takes its height from the model.
    auto widen = SetValue(CT_PopupPage, panelId, popup, 0, 522, VARIANT::I2(300));
    ASSERT_EQ(vc.ProcessCommand(widen.get(), 2), S_OK);
    ASSERT_EQ(Read(522, popup), 300);
    EXPECT_EQ(own->frameSize, "300x" + std::to_string(Read(523, popup)));
    EXPECT_EQ(own->PageView().GetPageWidth(), 300);
}

TEST_F(PageViewControllerTest, DeletingTheShownLastStateShowsTheNewLastState)
{
    const std::int32_t button = PlacedButton(pageId, 10, 10, 40, 20);
    Set(CT_Button, panelId, pageId, button, 772, VARIANT::I2(1));
    // One created state gives the button three, so that state 3 can be shown first and then
    // deleted.
    auto more = PanelTest::MakeCommand(CT_State, CA_Create, panelId, pageId, button, 0, 0x401);
    more->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(manager.Execute(more.get()), S_OK);
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // Show state 3, as the display-state request would.
    CFGButton* rendered = view->PageView().FindButton(button);
    HRESULT written = S_OK;
    // Opening a view loads states 1 and 2, so state 3 is written out of the model and loaded here
    // by hand.
    auto third = CPageViewLoader::WriteState(manager, panelId, pageId, button, 3, &written);
    ASSERT_TRUE(third);
    auto state = std::make_unique<CFGButtonState>(panelId);
    ASSERT_EQ(state->LoadFromDataModel(third.get()), S_OK);
    // The button takes over the state object. It has to be filed under its number before
    // SetDisplayState can show that number.
    rendered->AddState(std::move(state), 3);
    rendered->SetDisplayState(3);

    auto cut = PanelTest::MakeCommand(CT_State, CA_Destroy, panelId, pageId, button, 3);
    ASSERT_EQ(vc.ProcessCommand(cut.get(), 2), S_OK);
    ASSERT_EQ(Read(790, pageId, button), 2);
    // Showing 3 when two states are left would point at nothing, so the display steps back to 2,
    // the highest remaining number.
    EXPECT_EQ(rendered->DisplayedState(), 2);
    CFGButtonState* shown = nullptr;
    EXPECT_EQ(rendered->GetState(2, &shown), S_OK);
}

TEST_F(PageViewControllerTest, AnArrangeRequestIsAppliedAsOneSetValuePerButtonWithOneRedraw)
{
    const std::int32_t a = PlacedButton(pageId, 10, 10, 20, 20);
    const std::int32_t b = PlacedButton(pageId, 50, 30, 20, 20);
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // The arrange tools' expansion of an align-left request: one set-value
    // per button that moves (already executed, as the tools run them).
    pvc.SetArrangeExpander([&](std::int32_t hint, const CQ8Command&, std::vector<std::unique_ptr<CQ8Command>>* out) {
        EXPECT_EQ(hint, VC_HINT_MOVE_ITEMS);
        // The expander changes the model itself and then hands out a command describing the
        // change. The controller has to apply that command to the view without executing it again.
        Set(CT_Button, panelId, pageId, b, 778, VARIANT::I2(10));
        out->push_back(SetValue(CT_Button, panelId, pageId, b, 778, VARIANT::I2(10)));
    });
    frames.ResetCounts();
    auto request = PanelTest::MakeCommand(CT_Page, CA_SetValue, panelId, pageId);
    pvc.OnHintObject(&vc, VC_HINT_MOVE_ITEMS, request.get(), 0, 0);
    EXPECT_EQ(view->PageView().FindButton(b)->left, 10);
    // Button a already stood at 10, the left edge of the alignment, so no command was made for it.
    EXPECT_EQ(view->PageView().FindButton(a)->left, 10);
    EXPECT_EQ(view->updates, 1);
}

TEST_F(PageViewControllerTest, FlushOnSaveReleasesOnlyPagesNeitherOpenNorShown)
{
    std::int32_t opened = 0;
    std::vector<std::int32_t> pages, popups;
    // The callback runs while the project is being read and adds entries for pages whose contents
    // are not loaded. It must be set before Open, and the two id lists are empty until then.
    storage.afterRead = [&](CQ7Panel* panel) {
        for (const char* name : {"A", "B", "C"}) pages.push_back(PanelTest::AddPageEntry(*panel, name));
        for (const char* name : {"P", "Q"}) popups.push_back(PanelTest::AddPopupEntry(*panel, name));
    };
    ASSERT_EQ(Open(ProjectFile("flush.rvl"), &opened), S_OK);
    // Helpers such as ShowPopup use the fixture's panelId, so it is pointed at the opened project
    // instead of the panel from SetUp.
    panelId = opened;
    IDocumentPanel* document = nullptr;
    ASSERT_EQ(manager.FindPanel(opened, &document), S_OK);
    auto* panel = dynamic_cast<CQ7Panel*>(document);
    ASSERT_NE(panel, nullptr);
    // A has a view showing P; B and Q are loaded but not shown.
    const std::tuple<std::int32_t, std::int32_t, const char*> loads[] = {
        {CT_Page, pages[1], "B"}, {CT_PopupPage, popups[0], "P"}, {CT_PopupPage, popups[1], "Q"}};
    for (const auto& [type, id, name] : loads) {
        auto load = PanelTest::MakeCommand(type, CA_Open, opened, 0, 0, 0, 517, VARIANT::Bstr(name));
        // Pages and popup pages keep their ids in different fields of the command, so the type
        // decides which one is filled.
        if (type == CT_Page) load->SetPageID(id);
        else load->SetPopupPageID(id);
        load->SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(manager.Execute(load.get()), S_OK);
    }
    ASSERT_NE(OpenView(opened, pages[0], "A"), nullptr);
    ShowPopup(popups[0], pages[0]);
    // Tells whether the contents are in memory. The id's range decides which lookup to use, and
    // both S_OK and a pointer are required.
    const auto loaded = [&](std::int32_t id) {
        if (CTargID::IsPopupPageId(id)) {
            CQ7PopupPage* p = nullptr;
            return panel->GetPopupPage(id, &p) == S_OK && p;
        }
        CQ7Page* p = nullptr;
        return panel->GetPage(id, &p) == S_OK && p;
    };
    for (std::int32_t id : {pages[0], pages[1], popups[0], popups[1]}) ASSERT_TRUE(loaded(id)) << id;

    // The round without flushing has to come first. It releases nothing, so the second round still
    // finds B and Q loaded and can show that they go.
    for (const bool flush : {false, true}) {
        SCOPED_TRACE(flush);
        SetPreference(CViewPreferences::kFlushPagesOnSave, flush ? 1 : 0);
        auto saved = PanelTest::MakeCommand(CT_Panel, CA_Save, opened);
        // Only the hint of a finished save is sent; the project itself is not written here.
        pvc.OnHintObject(&vc, VC_HINT_SAVE_PANEL, saved.get(), 0, 0);
        EXPECT_TRUE(loaded(pages[0]));
        // P has no view of its own, but page A shows it, and releasing it would take away contents
        // that an open view still uses.
        EXPECT_TRUE(loaded(popups[0]));
        EXPECT_EQ(loaded(pages[1]), !flush);
        EXPECT_EQ(loaded(popups[1]), !flush);
    }
    // Neither loading nor releasing pages may appear as a step that the user could undo.
    EXPECT_TRUE(manager.IsUndoEmpty(opened));
}

TEST_F(PageViewControllerTest, AViewOfExternalControlsIsTitledSoAndSizedToTheScreen)
{
    // The set of external buttons that belongs to a page has its own holder id, the page's id
    // added to a fixed base.
    const std::int32_t holder = CTargID::kExternalButtonsBase + pageId;
    IDesignView* view = pvc.OpenPageView(CPageViewController::PageTarget(panelId, holder), false);
    ASSERT_NE(view, nullptr);
    const CPageFrameRequest& request = frames.requests.back();
    EXPECT_EQ(request.pageName, "External Controls");
    // The size comes from properties of the panel, hence holder 0, and not from the page that the
    // set belongs to.
    EXPECT_EQ(request.pageRect.right, Read(305, 0));
    EXPECT_EQ(request.pageRect.bottom, Read(306, 0));
    // A page whose size cannot be read (there is no page 77) opens nothing.
    const std::size_t asked = frames.requests.size();
    EXPECT_EQ(pvc.OpenPageView(CPageViewController::PageTarget(panelId, 77), false), nullptr);
    // The size is read before a frame is asked for, so an unreadable page leaves the number of
    // requests unchanged.
    EXPECT_EQ(frames.requests.size(), asked);
    // No frame, no view; nothing registered.
    frames.refuse = true;
    EXPECT_EQ(pvc.OpenPageView(CPageViewController::PageTarget(panelId, pageId), false), nullptr);
    // The page must not be registered when its frame was refused, or a later open would find a
    // view that does not exist.
    EXPECT_EQ(pvc.GetView(panelId, pageId), nullptr);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PageViewControllerTest, ShowingPagesActivatesOpenViewsOpensTheOthersAndKeepsTheFirstRegistration)
{
    const std::int32_t other = CreatePage(panelId, "Other");
    FakeDesignView* main = OpenView(panelId, pageId);
    ASSERT_NE(main, nullptr);
    FakeDesignView* second = OpenView(panelId, other);
    ASSERT_NE(second, nullptr);
    // Closing the view first gives the list below one page that is open and one that is not.
    CloseViewOf(other);
    ASSERT_EQ(pvc.GetView(panelId, other), nullptr);
    ASSERT_EQ(frames.active, nullptr);

    const std::size_t asked = frames.requests.size();
    const std::vector<CTargID> pages = {CPageViewController::PageTarget(panelId, pageId),
                                        CPageViewController::PageTarget(panelId, other)};
    pvc.OnHintTargets(&vc, VC_HINT_SHOW_PAGE, &pages, 0, 0);
    // One new request for two targets: the page that was still open is activated in place, and the
    // closed one gets a new frame.
    EXPECT_EQ(frames.requests.size(), asked + 1);
    ASSERT_NE(pvc.GetView(panelId, other), nullptr);
    EXPECT_EQ(pvc.ViewCount(), 2u);

    // A second view of a page is not recorded; the first stays.
    CPageFrameRequest request = frames.requests.front();
    // This view lives on the stack and ends with the test. Registration must refuse it, as the
    // page already has a view, and the pointer recorded for the page must stay the first one.
    FakeDesignView stray(frames, manager, request);
    EXPECT_FALSE(pvc.RegisterView(panelId, pageId, &stray));
    EXPECT_EQ(pvc.GetView(panelId, pageId), &main->PageView());
}

TEST_F(PageViewControllerTest, SelectionShowsInTheViewAndTheFocusedViewIndicatesWhatIsSelected)
{
    const std::int32_t a = PlacedButton(pageId, 10, 10, 20, 20);
    const std::int32_t b = PlacedButton(pageId, 60, 10, 20, 20);
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    const CTargID page = CPageViewController::PageTarget(panelId, pageId);
    // Starts from the page's target, so panel and page are filled in already, and narrows it to
    // one button.
    const auto button = [&](std::int32_t id) {
        CTargID t = page;
        t.SetLevel(CTargID::kLevelButton);
        t.SetButtonID(id);
        return t;
    };
    const auto selected = [&](std::int32_t id) {
        const std::uint32_t flags = view->PageView().GetSelectionFlags(0, id);
        EXPECT_NE(flags, 0u);
        // Bit 1 and the bits 2 and 4 must exclude each other: 1 means not selected, 2 counts as
        // selected, and 3 would fail this check.
        EXPECT_EQ((flags & 1u) == 0, (flags & 6u) != 0);
        return (flags & 2u) != 0;
    };
    // Focusing the view makes the view controller take over what is indicated, so the list is read
    // after that call. With nothing selected it holds the page itself.
    const auto indicated = [&] {
        pvc.OnViewFocused(panelId, pageId);
        std::vector<std::string> out;
        for (const CTargID& t : vc.GetIndicatedList()) out.push_back(TargetText(t));
        return out;
    };
    EXPECT_EQ(indicated(), std::vector<std::string>{TargetText(page)});

    struct Row {
        const char* what;
        std::function<void()> act;
        bool a, b;
    };
    // The rows are steps of one sequence: "add b" keeps a because its second argument is true, and
    // "deselect a" expects b to remain from the step before.
    const std::vector<Row> rows = {
        {"select a", [&] { pvc.OnItemsSelected({button(a)}, false); }, true, false},
        {"add b", [&] { pvc.OnItemsSelected({button(b)}, true); }, true, true},
        {"deselect a", [&] { pvc.OnItemsDeselected({button(a)}); }, false, true},
        {"clear", [&] { pvc.OnSelectionCleared(panelId, pageId); }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        EXPECT_EQ(selected(a), row.a);
        EXPECT_EQ(selected(b), row.b);
    }
    // Both selected items, in the view's order.
    pvc.OnItemsSelected({button(a), button(b)}, false);
    std::vector<std::string> both = indicated();
    // Both lists are sorted because the order in which the view reports its items is not part of
    // what is tested.
    std::sort(both.begin(), both.end());
    std::vector<std::string> expected{TargetText(button(a)), TargetText(button(b))};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(both, expected);
}

TEST_F(PageViewControllerTest, DrawingAPopupPageShowsAndSelectsItOnThePage)
{
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // Turned off explicitly, so that the return from mode 5 to mode 2 at the end does not rest on
    // a default.
    SetPreference(CViewPreferences::kRetainTool, 0);
    vc.SetEditMode(5);
    pvc.CreatePopupPageFromRect(CPageViewController::PageTarget(panelId, pageId), RECT{20, 30, 220, 130});
    const std::vector<std::int32_t> shown = view->PageView().GetShownPopupPageIDs();
    ASSERT_EQ(shown.size(), 1u);
    const std::int32_t popup = shown.front();
    // The RECT from (20, 30) to (220, 130) excludes its far edges, which gives position 20 and 30,
    // width 200 and height 100.
    const std::pair<std::int32_t, std::int64_t> expected[] = {{516, 1}, {520, 20}, {521, 30}, {522, 200}, {523, 100}};
    for (const auto& [property, value] : expected) EXPECT_EQ(Read(property, popup), value) << property;
    ASSERT_EQ(vc.GetSelection().size(), 1u);
    // The popup page is selected as a holder, by its own id, and not as an item on the page it was
    // drawn on.
    EXPECT_EQ(vc.GetSelection().front().Level(), CTargID::kLevelHolder);
    EXPECT_EQ(vc.GetSelection().front().ItemID(), popup);
    EXPECT_EQ(vc.GetEditMode(), 2);
}

TEST_F(PageViewControllerTest, ChangedDisplaySettingsRedrawOnlyTheViewsTheyChange)
{
    FakeDesignView* page = OpenView(panelId, pageId);
    const std::int32_t popup = CreatePopupPage(panelId, "Menu");
    FakeDesignView* own = OpenView(panelId, popup);
    ASSERT_TRUE(page && own);
    struct Row {
        const char* name;
        std::uint32_t value;
        bool pageRedrawn, popupRedrawn;
    };
    // The settings add up from row to row, which the last two checks use. Snapping affects later
    // dragging but not the picture, so those rows expect no redraw; the checkerboard concerns the
    // popup page's own view alone.
    const Row rows[] = {
        {"Grid Visible", 1, true, true},
        {"Grid Snap Tolerance", 3, false, false},
        {"Grid Size", 16, true, true},
        {"Snap To Grid", 1, false, false},
        {"Gutter Color", 0x0000FF, true, true},
        {"Checkerboard Size", 20, false, true},
        {"Show function codes", 1, true, true},
        {"Grid Style", 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetPreference(row.name, row.value);
        frames.ResetCounts();
        // Writing the setting changes nothing on the screen. This request makes the controller
        // read the settings again and compare them with what each view has.
        vc.ProcessRequest(VC_HINT_DISPLAY_SETTINGS_CHANGE, {}, 0, 0);
        EXPECT_EQ(page->updates > 0, row.pageRedrawn);
        EXPECT_EQ(own->updates > 0, row.popupRedrawn);
    }
    // COLORREF red is the view's 0xFF0000.
    EXPECT_EQ(page->PageView().GetSurroundColour(), 0xFF0000u);
    EXPECT_EQ(page->PageView().GetShowButtonInfo(), 1);
}

TEST_F(PageViewControllerTest, ReloadingAPageTakesTheModelAndKeepsTheSelection)
{
    const std::int32_t a = PlacedButton(pageId, 10, 10, 20, 20);
    const std::int32_t popup = CreatePopupPage(panelId, "Menu");
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    ShowPopup(popup, pageId);
    CTargID selected = CPageViewController::PageTarget(panelId, pageId);
    selected.SetLevel(CTargID::kLevelButton);
    selected.SetButtonID(a);
    pvc.OnItemsSelected({selected}, false);
    // Checked beforehand, since otherwise the same check after the reload would prove nothing
    // about keeping the selection.
    ASSERT_NE(view->PageView().GetSelectionFlags(0, a) & 2u, 0u);
    // The model changes behind the view's back.
    Set(CT_Button, panelId, pageId, a, 778, VARIANT::I2(70));
    ASSERT_EQ(view->PageView().FindButton(a)->left, 10);

    // The selection and the shown popup pages belong to the view and are not stored in the page,
    // so a reload has to carry them over while it replaces the buttons.
    EXPECT_EQ(pvc.ReloadPage(*view, panelId, pageId), S_OK);
    EXPECT_EQ(view->PageView().FindButton(a)->left, 70);
    EXPECT_NE(view->PageView().GetSelectionFlags(0, a) & 2u, 0u);
    EXPECT_TRUE(view->PageView().IsPopupPageShown(popup));
}

TEST_F(PageViewControllerTest, PagesWithMoreThanFiftyButtonsShowTheLoadingProgress)
{
    const std::int32_t second = CreatePage(panelId, "Second");
    struct Row {
        std::int32_t page;
        int buttons;
        int progressRuns;
    };
    // The two rows sit on either side of the limit: 50 buttons load without the progress window,
    // and 51 are the first number to show it.
    const Row rows[] = {{pageId, 50, 0}, {second, 51, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.buttons);
        // Steps of 10 with a width of 8 keep the buttons apart, and the largest position, 500,
        // fits the 16-bit argument.
        for (int i = 0; i < row.buttons; ++i) PlacedButton(row.page, static_cast<std::int16_t>(i * 10), 0, 8, 8);
        prompt.progressRuns = 0;
        FakeDesignView* view = OpenView(panelId, row.page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(prompt.progressRuns, row.progressRuns);
        // The window must be gone once loading is over, in the round that showed it as well.
        EXPECT_EQ(prompt.progressShown, 0);
        EXPECT_EQ(static_cast<int>(view->PageView().PageButtons().size()), row.buttons);
    }
}

TEST_F(PageViewControllerTest, AnExternalButtonEditUpdatesTheViewOfItsPage)
{
    IDocumentPanel* document = nullptr;
    ASSERT_EQ(manager.FindPanel(panelId, &document), S_OK);
    auto* panel = dynamic_cast<CQ7Panel*>(document);
    ASSERT_NE(panel, nullptr);
    auto map = std::make_unique<CQ7ExternalButtonMap>(panel->ButtonServices(), 0, "Template");
    auto button = std::make_unique<CQ7Button>(panel->ButtonServices());
    ASSERT_EQ(button->ChangeType(VARIANT::I2(12)), S_OK);
    // The qualified name calls the base class's SetID directly and passes by any version that
    // CQ7Button may have.
    button->CQ7DMBase::SetID(1);
    ASSERT_EQ(map->AddButton(button.get()), S_OK);
    // The map owns the button once AddButton has succeeded, so the unique_ptr lets go without
    // deleting it. Releasing after the check means that a failed call still frees the button.
    button.release();
    ASSERT_EQ(panel->AddExternalButtonMap(std::move(map)), S_OK);
    const std::int32_t holder = CTargID::kExternalButtonsBase + pageId;
    // The page gets its own copy of the template under its external holder id. The edit below
    // names that copy, not the template.
    ASSERT_EQ(panel->CopyExternalButtonTemplate(holder, "Main"), S_OK);

    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // The frame gives its design view the set drawn around the page.
    const auto add = [](CQ7DataModelItem& parent, std::int32_t id, VARIANT v) {
        parent.AddChild(new CQ7DataModelItem(id, &v));
    };
    auto item = std::make_unique<CQ7DataModelItem>(0x201);
    for (const auto& [property, value] : {std::pair{0x208, 20}, {0x209, 20}, {0x20A, 700}, {0x20B, 540}})
        add(*item, property, VARIANT::I2(static_cast<std::int16_t>(value)));
    auto* rendered = new CQ7DataModelItem(0x301);
    // The child is attached before it is filled, so the raw pointer is used further while the
    // parent holds the item.
    item->AddChild(rendered);
    for (const auto& [property, value] : {std::pair{0x304, 12}, {0x30A, 5}, {0x30B, 5}, {0x30C, 10}, {0x30D, 10}})
        add(*rendered, property, VARIANT::I2(static_cast<std::int16_t>(value)));
    add(*rendered, 0x302, VARIANT::I4(1));
    auto set = std::make_unique<CFGExternalButtons>(panelId, holder, &view->PageView());
    ASSERT_EQ(set->LoadFromDataModel(item.get()), S_OK);
    // From here on the set is reached through the view and no longer through the local pointer.
    ASSERT_EQ(view->PageView().SetExternalButtons(set), 1);
    ASSERT_EQ(view->PageView().ShowExternalButtons(1), 1);
    CFGButton* shown = view->PageView().GetExternalButtons()->FindButton(1);
    ASSERT_NE(shown, nullptr);
    const std::int32_t before = shown->left;
    frames.ResetCounts();

    // An executed edit of the page's copy of the external button.
    auto move = SetValue(CT_Button, panelId, holder, 1, 778, VARIANT::I2(9));
    // The command's holder is the external id, while the view is registered under the page's own
    // id. The controller has to get from one to the other to find the view.
    pvc.OnHintObject(&vc, VC_HINT_SETVALUE, move.get(), 0, 0);
    // The button is looked up anew, because the update may have replaced its object, and it is
    // compared for a change rather than for an exact position.
    EXPECT_NE(view->PageView().GetExternalButtons()->FindButton(1)->left, before);
    EXPECT_EQ(view->updates, 1);
}

TEST_F(PageViewControllerTest, SubCommandsAreAppliedWithTheHintOfTheirTypeAndAction)
{
    struct Row {
        std::int32_t type, action, hint;
    };
    // The same action leads to different hints depending on the type: CA_Create gives 118 for a
    // popup page, 177 for a state and 120 for a bitmap entry. Some pairs give 0 although a related
    // type has a hint, as action 28 does for a popup page while a page gets 188.
    const Row rows[] = {
        {CT_Panel, CA_SetValue, 155}, {CT_Panel, CA_Open, 100}, {CT_Panel, 15, 100},     {CT_Panel, CA_Save, 102},
        {CT_Panel, CA_Close, 101},    {CT_Page, CA_Paste, 117}, {15, CA_Cut, 122},      {CT_Page, 28, 188},
        {CT_PopupPage, CA_Create, 118}, {16, CA_Destroy, 123},  {CT_PopupPage, 28, 0},  {CT_PopupPage, 33, 209},
        {CT_Button, CA_Paste, 116},   {13, CA_Cut, 173},        {17, CA_SetValue, 155}, {CT_State, CA_Create, 177},
        {18, CA_Destroy, 135},        {CT_State, 21, 0},        {CT_State, CA_Edit, 138}, {CT_State, CA_Insert, 136},
        {CT_Palette, CA_Open, 180},   {CT_BitmapEntry, CA_Create, 120}, {8, CA_Create, 189}, {8, CA_Replace, 138},
        {9, CA_Create, 190},          {9, CA_Replace, 0},       {10, CA_Close, 208},    {CT_PaletteEntry, CA_SetValue, 0},
        {11, CA_SetValue, 0},         {12, CA_Open, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.action));
        // The mapping is a static function of type and action, so no view has to be open for this
        // test.
        EXPECT_EQ(CPageViewController::DeriveHint(row.type, row.action), row.hint);
    }
}

TEST_F(PageViewControllerTest, StateEditsReloadTheButtonOnlyWhenTheyCanChangeWhatIsShown)
{
    const std::int32_t multi = PlacedButton(pageId, 10, 10, 40, 20);
    const std::int32_t bar = PlacedButton(pageId, 100, 10, 40, 20);
    // The two buttons differ in property 772, since the rows below expect an edit of state 2 to
    // count for a bar graph but not for the multi-state button, which shows state 3.
    Set(CT_Button, panelId, pageId, multi, 772, VARIANT::I2(1));
    Set(CT_Button, panelId, pageId, bar, 772, VARIANT::I2(2));
    for (int n = 0; n < 2; ++n) {
        auto more = PanelTest::MakeCommand(CT_State, CA_Create, panelId, pageId, multi, 0, 0x401);
        more->SetUndoable(VARIANT_FALSE);
        ASSERT_EQ(manager.Execute(more.get()), S_OK);
    }
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // The multi-state button shows its state 3.
    CFGButton* shownMulti = view->PageView().FindButton(multi);
    HRESULT written = S_OK;
    auto third = CPageViewLoader::WriteState(manager, panelId, pageId, multi, 3, &written);
    ASSERT_TRUE(third);
    auto state = std::make_unique<CFGButtonState>(panelId);
    ASSERT_EQ(state->LoadFromDataModel(third.get()), S_OK);
    shownMulti->AddState(std::move(state), 3);
    shownMulti->SetDisplayState(3);
    // A reload files a fresh state object under the number shown.
    const auto shownState = [&](std::int32_t id) {
        CFGButton* b = view->PageView().FindButton(id);
        CFGButtonState* s = nullptr;
        b->GetState(b->DisplayedState(), &s);
        // The pointer serves as identity: it stays the same while the button is left alone and
        // changes when a reload files a new state object.
        return s;
    };
    // Packs state numbers into a zero-based array variant, the form in which a move command
    // carries its source and target lists.
    const auto numbers = [](std::vector<std::int32_t> list) {
        auto array = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) array->At(i) = VARIANT::I4(list[i]);
        return VARIANT::Array(std::move(*array));
    };
    struct Row {
        const char* what;
        std::int32_t hint, button, action, state;
        VARIANT value, from, to;
        bool reloads;
    };
    // All rows for the multi-state button are judged against the shown state 3. A state created at
    // 4 lies behind it, while one created at 2 pushes it along. A move from 1 to 2 stays in front
    // of it; a move from 4 to 2 passes over it.
    const std::vector<Row> rows = {
        {"state added after the shown one", 177, multi, CA_Create, 4, {}, {}, {}, false},
        {"state added before it", 177, multi, CA_Create, 2, {}, {}, {}, true},
        {"state inserted at it", 136, multi, CA_Insert, 3, {}, {}, {}, true},
        {"states moved elsewhere", 139, multi, 21, 0, {}, numbers({1}), numbers({2}), false},
        {"states moved across it", 139, multi, 21, 0, {}, numbers({4, 1}), numbers({2, 2}), true},
        {"another state replaced", 138, multi, CA_Replace, 0, VARIANT::I4(1), {}, {}, false},
        {"the shown state edited", 138, multi, CA_Edit, 0, VARIANT::I4(3), {}, {}, true},
        {"state 2 of a bar graph", 138, bar, CA_Edit, 0, VARIANT::I4(2), {}, {}, true},
        {"state 2 of another type", 138, multi, CA_Edit, 0, VARIANT::I4(2), {}, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken anew for each row, because an earlier row may have reloaded the button and
        // replaced the object.
        CFGButtonState* before = shownState(row.button);
        // The state number goes in as a property value for edits and replacements. Rows with an
        // empty value send property 0 and rely on the state argument or on the two lists.
        auto edit = PanelTest::MakeCommand(CT_State, row.action, panelId, pageId, row.button, row.state,
                                           row.value.IsEmpty() ? 0 : kPropStateNumber, row.value);
        if (!row.from.IsEmpty()) edit->SetValueList(row.from);
        if (!row.to.IsEmpty()) edit->SetSecondValueList(row.to);
        pvc.OnHintObject(&vc, row.hint, edit.get(), 0, 0);
        EXPECT_EQ(shownState(row.button) != before, row.reloads);
    }
}

TEST_F(PageViewControllerTest, AColourOfTheActiveOrFirstPaletteRedrawsEveryViewOfThePanel)
{
    const std::int32_t other = CreatePage(panelId, "Other");
    FakeDesignView* one = OpenView(panelId, pageId);
    FakeDesignView* two = OpenView(panelId, other);
    ASSERT_TRUE(one && two);
    const std::int64_t active = Read(354, 0);
    struct Row {
        std::int64_t palette;
        bool redrawn;
    };
    // Palette 0 is the first one and active + 1 is neither first nor active, so a colour of it
    // cannot be seen in the views and must redraw none.
    const Row rows[] = {{0, true}, {active, true}, {active + 1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.palette);
        frames.ResetCounts();
        // Palette and colour index share one number: the palette sits above the low eight bits, so
        // colour 5 of palette 2 would be 2 * 256 + 5 = 517.
        auto colour = std::make_unique<CQ8Command>(CA_SetValue, CT_PaletteEntry, VARIANT::I4(1795),
                                                   VARIANT::I4(0x112233), panelId, 0, 0, 0,
                                                   static_cast<std::int32_t>(row.palette << 8 | 5), 0, 0, 0, 0, 0,
                                                   0, 0);
        pvc.OnHintObject(&vc, VC_HINT_SETVALUE, colour.get(), 0, 0);
        EXPECT_EQ(one->repaints > 0, row.redrawn);
        EXPECT_EQ(two->repaints > 0, row.redrawn);
    }
}

TEST_F(PageViewControllerTest, ChangedExternalButtonTemplatesRebuildTheViewsOfThePanel)
{
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    // The view has a set from before; the panel has no templates any more.
    auto item = std::make_unique<CQ7DataModelItem>(0x201);
    for (const auto& [property, value] : {std::pair{0x208, 0}, {0x209, 0}, {0x20A, 700}, {0x20B, 540}}) {
        VARIANT v = VARIANT::I2(static_cast<std::int16_t>(value));
        item->AddChild(new CQ7DataModelItem(property, &v));
    }
    // The set is made by hand and given to the view, since the panel itself has no templates from
    // which opening could have built one.
    auto set = std::make_unique<CFGExternalButtons>(panelId, CTargID::kExternalButtonsBase + pageId, &view->PageView());
    ASSERT_EQ(set->LoadFromDataModel(item.get()), S_OK);
    ASSERT_EQ(view->PageView().SetExternalButtons(set), 1);
    // The new name goes into the model without an announcement. The title at the end can therefore
    // be right only if the rebuild reads the name again.
    Set(CT_Panel, panelId, 0, 0, 279, VARIANT::Bstr("Renamed"));

    auto processed = PanelTest::MakeCommand(CT_Panel, CA_SetValue, panelId);
    pvc.OnHintObject(&vc, VC_HINT_PANEL_CODES_PROCESSED, processed.get(), 0, 0);
    // With no template left, the old set must be dropped rather than kept or replaced by an empty
    // one, and the frame returns to the plain size of the page.
    EXPECT_EQ(view->PageView().GetExternalButtons(), nullptr);
    EXPECT_EQ(view->frameSize, std::to_string(Read(522, pageId)) + "x" + std::to_string(Read(523, pageId)));
    EXPECT_EQ(view->title, "Renamed - Main");
}

TEST_F(PageViewControllerTest, UpdateRequestsReloadThePagesOwnStateInTheViewsTheyName)
{
    const std::int32_t other = CreatePage(panelId, "Other");
    FakeDesignView* one = OpenView(panelId, pageId);
    FakeDesignView* two = OpenView(panelId, other);
    ASSERT_TRUE(one && two);
    // The page's background is a button with states too. A reload puts a new state object there,
    // so comparing pointers shows whether it happened.
    const auto ownState = [](FakeDesignView* view) { return view->PageView().GetPageButton()->GetCurrentState(); };
    struct Row {
        const char* what;
        std::int32_t hint;
        CTargID target;
        bool first, second;
    };
    // The rows test how a target is matched: a page's id reaches that page's view, a panel's id
    // reaches both views, and the id of another panel reaches none.
    const Row rows[] = {
        {"one page", VC_HINT_UPDATE_PAGE, CPageViewController::PageTarget(panelId, other), false, true},
        {"the panel", VC_HINT_UPDATE_PANEL, CTargID(panelId, 0, 0), true, true},
        {"another panel", VC_HINT_UPDATE_PANEL, CTargID(panelId + 1, 0, 0), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CFGButtonState* before[] = {ownState(one), ownState(two)};
        // Two null pointers would compare as equal and look like a view that was left alone, so
        // both states must exist first.
        ASSERT_TRUE(before[0] && before[1]);
        const std::vector<CTargID> targets{row.target};
        pvc.OnHintTargets(&vc, row.hint, &targets, 0, 0);
        EXPECT_EQ(ownState(one) != before[0], row.first);
        EXPECT_EQ(ownState(two) != before[1], row.second);
    }
}

TEST_F(PageViewControllerTest, AButtonsZOrderSortsAndItsCursorBringsItsColourOnPageAndPopupPage)
{
    const std::int32_t popup = CreatePopupPage(panelId, "Menu");
    for (auto [property, value] : {std::pair{520, 40}, {521, 40}, {522, 200}, {523, 150}})
        Set(CT_PopupPage, panelId, popup, 0, property, VARIANT::I2(static_cast<std::int16_t>(value)));
    struct Holder {
        const char* what;
        std::int32_t id;
        std::int32_t first = 0, second = 0;
    };
    Holder holders[] = {{"page", pageId}, {"popup page", popup}};
    for (Holder& h : holders) {
        h.first = PlacedButton(h.id, 10, 10, 30, 30);
        h.second = PlacedButton(h.id, 60, 10, 30, 30);
    }
    FakeDesignView* view = OpenView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    ShowPopup(popup, pageId);
    CFGView& fg = view->PageView();
    // Lists the button ids in drawing order, taking them from the page or from the popup page as
    // this view shows it.
    const auto drawn = [&](const Holder& h) {
        const std::vector<CFGButton*> buttons =
            h.id == pageId ? fg.PageButtons() : fg.FindShownPopupPage(h.id)->Buttons();
        std::vector<std::int32_t> ids;
        for (const CFGButton* b : buttons) ids.push_back(b->GetButtonId());
        return ids;
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        const std::vector<std::int32_t> before = drawn(h);
        ASSERT_EQ(before.size(), 2u);
        // The button drawn first goes to the other end of the order.
        const std::int32_t moved = before.front();
        const std::int32_t other = before.back();
        const std::int64_t otherZ = Read(kPropButtonZOrder, h.id, other);
        const std::int64_t movedZ = Read(kPropButtonZOrder, h.id, moved);
        ASSERT_NE(otherZ, movedZ);
        // Picks a value just past the other button, on the far side: with moved at 1 and other at
        // 2 it is 3, and with moved at 2 and other at 1 it is 0. The test thus works whichever way
        // the order runs.
        const std::int64_t beyond = movedZ < otherZ ? otherZ + 1 : otherZ - 1;
        auto reorder = SetValue(CT_Button, panelId, h.id, moved, kPropButtonZOrder,
                                VARIANT::I4(static_cast<std::int32_t>(beyond)));
        ASSERT_EQ(vc.ProcessCommand(reorder.get(), 2), S_OK);
        ASSERT_EQ(Read(kPropButtonZOrder, h.id, moved), beyond);
        // Changing the number is not enough; the view must sort its buttons again, on the page as
        // well as on the shown popup page.
        EXPECT_EQ(drawn(h), (std::vector<std::int32_t>{other, moved}));

        // The colour stored with the button comes along with a new cursor.
        Set(CT_Button, panelId, h.id, h.second, kPropButtonCursorColor, VARIANT::Bstr("Grey10"));
        // The colour was put into the model without the view being told, and this command names
        // just the cursor. The rendered button can have the new colour only if the controller
        // reads it along with the name.
        auto cursor = SetValue(CT_Button, panelId, h.id, h.second, kPropButtonCursorName, VARIANT::Bstr("Arrow"));
        ASSERT_EQ(vc.ProcessCommand(cursor.get(), 2), S_OK);
        CFGButton* rendered =
            h.id == pageId ? fg.FindButton(h.second) : fg.FindShownPopupPage(h.id)->FindButton(h.second);
        ASSERT_NE(rendered, nullptr);
        EXPECT_EQ(rendered->CursorName(), "Arrow");
        EXPECT_EQ(rendered->CursorColour(), 0xFF555555u);
    }
}

// A dynamic image's fetch ends on its own, after the command that started
// it: every view of its panel is drawn again then, whatever the outcome; the
// end of a data source's fetch draws nothing; a closed panel is forgotten.
TEST_F(PageViewControllerTest, TheEndOfADynamicImageFetchRedrawsTheViewsOfItsPanel)
{
    const std::int32_t other = CreatePage(panelId, "Other");
    FakeDesignView* one = OpenView(panelId, pageId);
    FakeDesignView* two = OpenView(panelId, other);
    ASSERT_TRUE(one && two);
    CQ7Panel* panel = nullptr;
    ASSERT_EQ(manager.FindPanelObject(panelId, &panel), S_OK);
    const auto ownState = [](FakeDesignView* view) { return view->PageView().GetPageButton()->GetCurrentState(); };
    struct Row {
        const char* what;
        std::int16_t listType;
        HRESULT result;
        bool redrawn;
    };
    // The failed image redraws like the stored one, so the result code plays no part; the list
    // type decides. The cast is there because the constant is too large for a signed 32-bit value
    // and braces do not allow narrowing.
    const Row rows[] = {
        {"an image stored", CQ7DynamicResource::kListImages, S_OK, true},
        {"an image that failed", CQ7DynamicResource::kListImages, static_cast<HRESULT>(0xF0000844), true},
        {"a data source", CQ7DynamicResource::kListDataSources, E_NOTIMPL, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CFGButtonState* before[] = {ownState(one), ownState(two)};
        // Reports the end of a fetch on the panel's own host. No command runs and no hint is sent
        // by the test, so a redraw must come from the controller watching the panel.
        panel->DynamicImages().FetchHost().ReportResourceFetched(row.listType, 1, row.result);
        EXPECT_EQ(ownState(one) != before[0], row.redrawn);
        EXPECT_EQ(ownState(two) != before[1], row.redrawn);
    }

    // Closed through the view controller: the panel and its observers go.
    auto close = PanelTest::MakeCommand(CT_Panel, CA_Close, panelId);
    // Closing leaves no undo step. After this the pointer in panel must not be used, and the
    // lookup below merely reuses the variable.
    close->SetUndoable(VARIANT_FALSE);
    EXPECT_EQ(vc.ProcessCommand(close.get(), 2), S_OK);
    EXPECT_NE(manager.FindPanelObject(panelId, &panel), S_OK);
}
