// The page view's hit testing, cursors and editing gestures, driven by
// synthetic press, tick, release, key and modifier events through a
// recording host, with the hooks recorded by a subclass.
#include "PageViewSupport.h"

using namespace PageViewSupport;

namespace {

using Mod = IFGViewHost::EModifier;

std::string SystemCursor(IFGViewHost::ECursor kind) { return "#" + std::to_string(static_cast<int>(kind)); }

class PageViewEditTest : public ViewFixture {
protected:
    // Page coordinates to the client point at zoom 1.
    void MouseAt(int pageX, int pageY) { host.mouse = POINT{pageX + 5, pageY + 5}; }
    void Press(int pageX, int pageY)
    {
        MouseAt(pageX, pageY);
        host.buttonDown = true;
        view->OnLButtonDown();
        view->OnTimer(CFGView::kTrackingTimerId);  // the first tick only stores the point
    }
    void DragTo(int pageX, int pageY)
    {
        MouseAt(pageX, pageY);
        view->OnMouseMove(host.mouse);
        view->OnTimer(CFGView::kTrackingTimerId);
    }
    void Release()
    {
        host.buttonDown = false;
        view->OnLButtonUp();
    }
    // A point near a selected button's corner where its handle code is 'code'.
    POINT HandlePoint(CFGButton& b, int code)
    {
        for (int y = b.top - 6; y <= b.bottom + 6; ++y)
            for (int x = b.left - 6; x <= b.right + 6; ++x)
                if (b.HitTest(POINT{x + 5, y + 5}) == code)
                    return POINT{x, y};
        ADD_FAILURE() << "no handle " << code;
        return POINT{};
    }
};

bool SameRect(const CFGRect& a, const CFGRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(PageViewEditTest, HitTestGoesThroughTheLayers)
{
    MakeView(5, 200, 100);
    AddButton(1, 0, 0, 100, 100, "#FF0000");                             // lower
    AddButton(2, 0, 0, 60, 60, "#0000FF", 1 | CFGView::kUpperLayerBit);  // upper
    auto lower = Wrapped({StateItem("#00FF00"), ButtonItem(7, 0, 0, 10, 10, "#FFFFFF")});
    view->ShowPopupPage(600, lower.get(), CFGRect::FromSize(40, 40, 50, 50));
    VARIANT three = VARIANT::I2(3);
    auto app = Wrapped({new CQ7DataModelItem(0x204, &three), StateItem("#FFFF00")});
    view->ShowPopupPage(700, app.get(), CFGRect::FromSize(0, 0, 20, 20));
    struct Row {
        int x, y;
        int buttonId;  // 0: none
        int popupId;   // 0: none
        const char* what;
    };
    const std::vector<Row> rows = {
        {5, 5, 0, 700, "application window first"},
        {45, 45, 2, 0, "upper button before the lower popup"},
        {65, 65, 0, 600, "lower popup before lower buttons"},
        {42 + 0, 42 + 0, 2, 0, "upper button over the popup's button"},
        {85, 85, 0, 600, "popup page itself"},
        {95, 20, 1, 0, "lower button"},
        {150, 50, 0, 0, "nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CFGButton* button = nullptr;
        CFGPopupPage* popup = nullptr;
        std::int32_t code = 0;
        const std::int32_t hit = view->HitTest(row.x + 5, row.y + 5, true, true, true, true, &button, &popup, &code);
        EXPECT_EQ(hit, row.buttonId != 0 || row.popupId != 0 ? 1 : 0);
        EXPECT_EQ(button != nullptr ? button->GetButtonId() : 0, row.buttonId);
        EXPECT_EQ(popup != nullptr ? popup->GetButtonId() : 0, row.popupId);
    }
    // A popup page's own button, relative to the popup page.
    view->HidePopupPage(700);
    CFGButton* b = nullptr;
    CFGPopupPage* p = nullptr;
    std::int32_t code = 0;
    ASSERT_EQ(view->HitTest(5 + 65, 5 + 45, true, true, true, true, &b, &p, &code), 1);
    // (65, 45) lies in the popup page (40..89) but not in its button (40..49, 40..49).
    EXPECT_EQ(b, nullptr);
    ASSERT_EQ(view->HitTest(5 + 80, 5 + 85, false, true, true, false, &b, &p, &code), 1);
    EXPECT_EQ(p->GetButtonId(), 600);

    // The wanted code skips inside hits and takes only that handle.
    view->SetPageButtonSelectionFlags(1, 2);
    const POINT handle = HandlePoint(*view->FindButton(1), 5);
    code = 5;
    ASSERT_EQ(view->HitTest(handle.x + 5, handle.y + 5, true, false, false, false, &b, &p, &code), 1);
    EXPECT_EQ(b->GetButtonId(), 1);
    code = 5;
    EXPECT_EQ(view->HitTest(5 + 95, 5 + 20, true, false, false, false, &b, &p, &code), 0);

    // The hook's refusal hides an item in select mode only.
    view->refuse = {1};
    EXPECT_EQ(view->HitTest(5 + 95, 5 + 20, true, false, false, false, &b, &p, nullptr), 0);
    view->SetToolMode(3);
    EXPECT_EQ(view->HitTest(5 + 95, 5 + 20, true, false, false, false, &b, &p, nullptr), 1);
}

TEST_F(PageViewEditTest, CursorsFollowModeModifiersAndHandles)
{
    using C = IFGViewHost::ECursor;
    MakeView(5, 200, 100);
    AddButton(1, 10, 10, 40, 40, "#FF0000");
    AddButton(2, 100, 10, 40, 40, "#00FF00");
    view->SetPageButtonSelectionFlags(2, 2);
    const POINT corner = HandlePoint(*view->FindButton(2), 6);
    struct Row {
        int mode;
        std::uint32_t modifiers;
        int x, y;
        std::string cursor;
        const char* what;
    };
    const std::vector<Row> rows = {
        {2, 0, 20, 20, SystemCursor(C::Hand), "unselected button"},
        {2, 0, 110, 20, "MOVE_CURSOR", "selected button"},
        {2, Mod::ModAlt, 20, 20, "MOVE_CURSOR", "Alt over an unselected one"},
        {2, Mod::ModCtrl, 20, 20, SystemCursor(C::Arrow), "Ctrl"},
        {2, 0, corner.x, corner.y, SystemCursor(C::SizeNWSE), "bottom-right handle"},
        {2, 0, 180, 80, SystemCursor(C::Arrow), "the page"},
        {0, 0, 180, 80, "BUTTON_DRAW", "draw over the page"},
        {0, 0, 250, 80, "BUTTON_NO_DRAW", "draw outside the page"},
        {1, 0, 180, 80, "POPUP_DRAW", "popup over the page"},
        {3, 0, 20, 20, "GRAB_CURSOR", "grab"},
        {4, 0, 20, 20, "FILL_CURSOR", "paint"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Another cursor first.
        host.modifiers = 0;
        view->SetToolMode(row.mode == 3 ? 4 : 3);
        view->OnMouseMove(POINT{-100, -100});
        view->SetToolMode(row.mode);
        host.modifiers = row.modifiers;
        host.cursors.clear();
        view->OnMouseMove(POINT{row.x + 5, row.y + 5});
        ASSERT_FALSE(host.cursors.empty());
        EXPECT_EQ(host.cursors.back(), row.cursor);
    }
    // Hovering reports the item and the clamped page position.
    view->SetToolMode(2);
    host.modifiers = 0;
    view->OnMouseMove(POINT{5 + 20, 5 + 20});
    EXPECT_EQ(view->hovered.buttonId, 1);
    view->OnMouseMove(POINT{400, 400});
    EXPECT_EQ(view->position.x, 199);
    EXPECT_EQ(view->position.y, 99);
    // While the wait cursor shows, hovering changes nothing.
    host.waitCursor = true;
    host.cursors.clear();
    view->OnMouseMove(POINT{5 + 20, 5 + 20});
    EXPECT_TRUE(host.cursors.empty());
    // Without the move cursor resource the four-way system cursor stands in.
    host.waitCursor = false;
    host.moveCursorLoads = false;
    view->OnMouseMove(POINT{5 + 110, 5 + 20});
    EXPECT_EQ(host.cursors.back(), SystemCursor(C::SizeAll));
}

TEST_F(PageViewEditTest, DrawnRectanglesNeedTheirMinimumSize)
{
    MakeView(5, 200, 100);
    struct Row {
        int mode;
        int w, h;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows = {
        {0, 3, 20, {"end"}},           {0, 4, 4, {"end", "button"}},   {1, 14, 40, {"end"}},
        {1, 15, 15, {"end", "popup"}}, {0, 40, 3, {"end"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mode << ": " << row.w << "x" << row.h);
        view->SetToolMode(row.mode);
        view->calls.clear();
        Press(10, 10);
        DragTo(10 + row.w, 10 + row.h);
        Release();
        EXPECT_EQ(view->calls, row.calls);
        if (row.calls.size() == 2) {
            EXPECT_TRUE(SameRect(view->drawn, CFGRect(10, 10, 10 + row.w - 1, 10 + row.h - 1)));
        }
        EXPECT_EQ(host.timer, 0);
        EXPECT_EQ(view->IsTracking(), 0);
    }
    // Shift makes a square of the larger side.
    view->SetToolMode(0);
    host.modifiers = Mod::ModShift;
    Press(10, 10);
    DragTo(30, 15);
    Release();
    EXPECT_TRUE(SameRect(view->drawn, CFGRect(10, 10, 29, 29)));
    host.modifiers = 0;
    // A press outside the page is cancelled at once.
    view->calls.clear();
    MouseAt(-3, 10);
    view->OnLButtonDown();
    EXPECT_EQ(view->IsTracking(), 0);
    EXPECT_EQ(host.timer, 0);
    // Inside a shown popup page the new button is relative to it.
    auto popup = Wrapped({StateItem("#00FF00")});
    view->ShowPopupPage(600, popup.get(), CFGRect::FromSize(50, 20, 60, 40));
    Press(60, 30);
    DragTo(70, 40);
    Release();
    EXPECT_EQ(view->popupId, 600);
    EXPECT_TRUE(SameRect(view->drawn, CFGRect(10, 10, 19, 19)));
}

TEST_F(PageViewEditTest, RubberBandSelectsWhatLiesWhollyInsideInOrder)
{
    MakeView(5, 200, 100);
    AddButton(1, 60, 10, 10, 10, "#FF0000");
    AddButton(2, 10, 10, 10, 10, "#FF0000");
    AddButton(3, 10, 40, 10, 10, "#FF0000");
    AddButton(4, 140, 5, 30, 30, "#FF0000");  // reaches out of the band
    Press(150, 90);                          // on the page: a rubber band
    EXPECT_EQ(view->TrackingMode(), CFGView::TrackRubberBand);
    DragTo(5, 5);
    Release();
    ASSERT_EQ(view->calls, (std::vector<std::string>{"end", "select"}));
    std::vector<std::int32_t> ids;
    for (const FGItemRecord& r : view->records)
        ids.push_back(r.buttonId);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 1, 3}));  // top, then left
    EXPECT_EQ(view->addFlag, 0);
    // An empty band without Shift clears the selection.
    view->calls.clear();
    Press(150, 90);
    DragTo(140, 80);
    Release();
    EXPECT_EQ(view->calls, (std::vector<std::string>{"end", "select"}));
    EXPECT_TRUE(view->records.empty());
}

TEST_F(PageViewEditTest, PressSelectsAndMoveIsConfinedToThePage)
{
    MakeView(5, 200, 100);
    AddButton(1, 0, 20, 20, 20, "#FF0000");
    Press(10, 30);
    ASSERT_EQ(view->calls, (std::vector<std::string>{"select"}));
    Release();
    view->SetPageButtonSelectionFlags(1, 2);
    view->calls.clear();
    // Threshold: 3 pixels stay a press, 4 start a move.
    Press(10, 30);
    DragTo(13, 30);
    EXPECT_EQ(view->TrackingMode(), CFGView::TrackPress);
    DragTo(14, 30);
    EXPECT_EQ(view->TrackingMode(), CFGView::TrackMove);
    DragTo(-30, 40);  // the item touches the left edge: no room to the left
    Release();
    ASSERT_EQ(view->calls, (std::vector<std::string>{"moved"}));
    EXPECT_EQ(view->movedKind, 5);
    ASSERT_EQ(view->records.size(), 1u);
    EXPECT_TRUE(SameRect(view->records[0].rect, CFGRect(0, 30, 19, 49)));
    // Shift keeps the larger axis: (12, 5) -> (12, 0), (5, 9) -> (0, 9), (5, 5) -> (5, 0).
    host.modifiers = Mod::ModShift;
    struct Row {
        int dx, dy, ex, ey;
    };
    for (const Row& row : std::vector<Row>{{12, 5, 12, 0}, {5, 9, 0, 9}, {5, 5, 5, 0}}) {
        SCOPED_TRACE(::testing::Message() << row.dx << "," << row.dy);
        Press(10, 30);
        DragTo(10 + row.dx + 20, 30);  // past the threshold first
        DragTo(10 + row.dx, 30 + row.dy);
        EXPECT_EQ(view->DragDelta().x, row.ex);
        EXPECT_EQ(view->DragDelta().y, row.ey);
        Release();
    }
    host.modifiers = 0;
}

TEST_F(PageViewEditTest, ShiftResizeKeepsTheAspectRatio)
{
    MakeView(5, 300, 200);
    AddButton(1, 10, 10, 100, 50, "#FF0000");
    view->SetPageButtonSelectionFlags(1, 2);
    const POINT corner = HandlePoint(*view->FindButton(1), 6);
    host.modifiers = Mod::ModShift;
    Press(corner.x, corner.y);
    EXPECT_EQ(view->TrackingMode(), CFGView::TrackResize);
    DragTo(corner.x + 1, corner.y + 1);  // the first step only starts the delta
    DragTo(corner.x + 30, corner.y + 30);
    // ratio 2: l = int(30 * 2 + 0.5) = 60; dx 30 < 60, so dy = int(30 / 2 + 0.5) = 15.
    EXPECT_EQ(view->DragDelta().x, 30);
    EXPECT_EQ(view->DragDelta().y, 15);
    Release();
    ASSERT_EQ(view->calls.back(), "moved");
    EXPECT_EQ(view->movedKind, 6);
    EXPECT_TRUE(SameRect(view->records[0].rect, CFGRect(10, 10, 139, 74)));
}

TEST_F(PageViewEditTest, SnappingFollowsGridAndDistance)
{
    MakeView(5, 200, 100);
    view->SetGrid(0, 1, 8, 8, 0x808080);
    view->SetSnapToGrid(1);
    struct Row {
        int value;
        bool lowerEdge;
        int expected;
    };
    for (const Row& row : std::vector<Row>{{13, true, 16}, {11, true, 8}, {14, false, 15}, {11, false, 7}}) {
        SCOPED_TRACE(row.value);
        CFGRect r(row.value, 0, row.value, 0);
        view->SnapToGrid(&r, row.lowerEdge, false, !row.lowerEdge, false);
        EXPECT_EQ(row.lowerEdge ? r.left : r.right, row.expected);
    }
    view->SetGrid(0, 1, 8, 2, 0x808080);  // distance 2: 13 stays
    CFGRect r(13, 0, 20, 5);
    view->SnapToGrid(&r, true, false, false, false);
    EXPECT_EQ(r.left, 13);
    view->SetGrid(0, 1, 8, 8, 0x808080);
    CFGRect moved(13, 13, 20, 20);  // left 13 -> +3, right 20 -> 23 (+3): the left wins on a tie
    view->SnapMoveDelta(&moved);
    EXPECT_TRUE(SameRect(moved, CFGRect(16, 16, 23, 23)));
}

TEST_F(PageViewEditTest, KeysNudgeResizeAndDeselect)
{
    MakeView(5, 200, 100);
    AddButton(1, 10, 10, 20, 20, "#FF0000");
    AddButton(2, 50, 10, 20, 20, "#FF0000");
    view->SetPageButtonSelectionFlags(1, 2);
    host.modifiers = Mod::ModCtrl;
    view->OnKeyDown(CFGView::KeyRight, 1);
    ASSERT_EQ(view->calls.back(), "moved");
    EXPECT_EQ(view->movedKind, 5);
    ASSERT_EQ(view->records.size(), 1u);
    EXPECT_TRUE(SameRect(view->records[0].rect, CFGRect(18, 10, 37, 29)));
    host.modifiers = Mod::ModShift;
    view->OnKeyDown(CFGView::KeyDown, 1);
    EXPECT_EQ(view->movedKind, 6);
    EXPECT_TRUE(SameRect(view->records[0].rect, CFGRect(10, 10, 29, 30)));
    host.modifiers = 0;
    view->OnKeyDown(CFGView::KeyLeft, 3);
    EXPECT_TRUE(SameRect(view->records[0].rect, CFGRect(7, 10, 26, 29)));
    view->SetPageButtonSelectionFlags(2, 2);
    view->OnKeyDown(CFGView::KeyEscape, 1);
    ASSERT_EQ(view->calls.back(), "deselect");
    EXPECT_EQ(view->records.size(), 2u);
    view->SetReadOnly(1);
    view->calls.clear();
    view->OnKeyDown(CFGView::KeyRight, 1);
    EXPECT_TRUE(view->calls.empty());
}

TEST_F(PageViewEditTest, PropertyToolsReportEvenRefusedItems)
{
    MakeView(5, 200, 100);
    AddButton(1, 10, 10, 20, 20, "#FF0000");
    view->refuse = {1};
    view->SetToolMode(3);
    Press(15, 15);
    ASSERT_EQ(view->calls, (std::vector<std::string>{"tool"}));
    EXPECT_EQ(view->records[0].buttonId, 1);
    EXPECT_EQ(view->toolMode, 3);
    Release();
}

TEST_F(PageViewEditTest, OutOfOrderEventsAreHarmless)
{
    MakeView(5, 200, 100);
    AddButton(1, 10, 10, 20, 20, "#FF0000");
    view->OnLButtonUp();
    view->OnTimer(CFGView::kTrackingTimerId);
    view->OnTimer(7);
    view->OnKeyUp(CFGView::KeyControl);
    EXPECT_TRUE(view->calls.empty());
    // A release outside the window is caught by the next tick.
    view->SetToolMode(0);
    Press(10, 10);
    DragTo(40, 40);
    host.buttonDown = false;
    view->OnTimer(CFGView::kTrackingTimerId);
    EXPECT_EQ(view->IsTracking(), 0);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"end", "button"}));
    view->OnTimer(CFGView::kTrackingTimerId);
    view->OnLButtonUp();
    EXPECT_EQ(view->calls.size(), 2u);
    // A second press while tracking is ignored.
    host.buttonDown = true;
    Press(10, 10);
    const auto timerStarts = host.timer;
    view->OnLButtonDown();
    EXPECT_EQ(host.timer, timerStarts);
    Release();
    // Removing the hovered button leaves no dangling hover.
    view->SetToolMode(2);
    view->OnMouseMove(POINT{5 + 15, 5 + 15});
    EXPECT_NE(view->HoveredItem(), nullptr);
    CFGRect gone;
    view->RemoveButton(1, &gone);
    EXPECT_EQ(view->HoveredItem(), nullptr);
}
