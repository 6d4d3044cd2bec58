// The page view's surfaces and geometry, its button collection, the
// background, checkerboard and grid, the invalidation queue and redraw order,
// the update lock, popup pages, external buttons and the property updates.
#include "PageViewSupport.h"

#include <algorithm>

using namespace PageViewSupport;

namespace {

// Scales a length the way the window does: adding 0.5 and cutting off the fraction rounds halves
// up, so 210 at 0.25 is 52.5 and becomes 53. That holds for lengths of zero or more only, because
// the cast cuts toward zero. Zoom 1.0 skips the floating-point step.
std::int32_t Z(std::int32_t v, double zoom) { return zoom == 1.0 ? v : static_cast<std::int32_t>(v * zoom + 0.5); }

// The order is part of the result: PageButtons runs from the front button to the back one, so
// comparing these lists checks stacking as well as membership.
std::vector<std::int32_t> Ids(const CFGView& view)
{
    std::vector<std::int32_t> ids;
    for (CFGButton* b : view.PageButtons())
        ids.push_back(b->GetButtonId());
    return ids;
}

bool SameRect(const CFGRect& a, const CFGRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Right and bottom are the last pixels inside the rectangle, hence the + 1: (0, 0, 9, 9) has area
// 100. Widening to 64 bits before the subtraction keeps large coordinates from overflowing.
std::int64_t Area(const CFGRect& r) { return (std::int64_t{r.right} - r.left + 1) * (std::int64_t{r.bottom} - r.top + 1); }

// Adds nothing to ViewFixture; it gives these tests their own suite name, and the unnamed
// namespace keeps the class local to this source file.
class PageViewTest : public ViewFixture {};

}  // namespace

TEST_F(PageViewTest, SurfaceAndWindowSizesFollowMarginsAndZoom)
{
    struct Row {
        int width, height;
        double zoom;
    };
    for (const Row& row : std::vector<Row>{{800, 480, 1.0}, {800, 480, 0.5}, {100, 40, 1.5}, {1920, 1080, 0.25}}) {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height << " @" << row.zoom);
        MakeView(5, row.width, row.height, row.zoom);
        // The first and last 5 are the margins, so a page 800 wide gives 810. The surface behind
        // the view is one pixel larger still in each direction, 811 here, which is why the last
        // addressable page coordinate is the page size plus 5.
        const int w = 5 + row.width + 5, h = 5 + row.height + 5;
        EXPECT_EQ(view->SurfaceWidth(), w);
        EXPECT_EQ(view->SurfaceHeight(), h);
        // The 2 extra pixels are added after the zoom and so do not scale with it: 810 * 0.5 is
        // 405, plus 2 is 407.
        EXPECT_EQ(host.window.x, Z(w, row.zoom) + 2);
        EXPECT_EQ(host.window.y, Z(h, row.zoom) + 2);
        CFGSurface* surface = CFGSurfaceKit::Instance().GetSurface(view->MainSurface());
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->Width(), w + 1);
        EXPECT_EQ(surface->Height(), h + 1);
    }
    // The known answer: 800 x 480 at 0.5 gives a window of 407 x 247.
    MakeView(5, 800, 480, 0.5);
    EXPECT_EQ(host.window.x, 407);
    EXPECT_EQ(host.window.y, 247);
}

TEST_F(PageViewTest, BadSizesAndZoomsAreRefusedAndKeepTheSurfaces)
{
    MakeView(5, 200, 100);
    // The handle is kept to show that a refused size leaves the surface in place instead of
    // replacing it with another one.
    const std::int32_t main = view->MainSurface();
    EXPECT_EQ(view->SetZoom(0.0), E_INVALIDARG);
    EXPECT_EQ(view->SetZoom(-1.0), E_INVALIDARG);
    EXPECT_EQ(view->GetZoom(), 1.0);
    // The pairs cover zero and negative sides, sides one past the limit of 2048, and values so
    // large that adding the margins to INT32_MAX would overflow 32 bits. Each must be refused
    // before the stored size or the surface changes.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 100}, {100, 0}, {-5, 10}, {2049, 10},
                                                        {10, 2049}, {10, 1 << 30}, {INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        EXPECT_EQ(view->SetPageSize(w, h), E_INVALIDARG);
        EXPECT_EQ(view->MainSurface(), main);
        EXPECT_EQ(view->GetPageWidth(), 200);
        EXPECT_EQ(view->GetPageHeight(), 100);
    }
    // The largest resolution a panel type can have is taken.
    ASSERT_EQ(view->SetPageSize(2048, 2048), S_OK);
    EXPECT_EQ(view->GetPageWidth(), 2048);
    // A view that was never created reports its failure from Create as 0 and not as an HRESULT,
    // and its surface handle stays at -1.
    RecordingView other(1, 5);
    EXPECT_EQ(other.Create(RECT{0, 0, 100, 100}, 0.0), 0);
    EXPECT_EQ(other.Create(RECT{0, 0, 100000, 100}, 1.0), 0);
    EXPECT_EQ(other.MainSurface(), -1);
    // The frame never gets smaller than 100 x 50.
    ASSERT_EQ(view->SetPageSize(10, 10), S_OK);
    EXPECT_EQ(host.frame.x, 100);
    EXPECT_EQ(host.frame.y, 50);
    ASSERT_EQ(view->SetPageSize(300, 200), S_OK);
    // The frame is the page with both margins plus a fixed surplus: 310 + 6 = 316 wide and 210 +
    // 26 = 236 high. By the same sum a 10 x 10 page would get 26 x 46, so both minimums above
    // apply.
    EXPECT_EQ(host.frame.x, 310 + 2 * 2 + 2);
    EXPECT_EQ(host.frame.y, 210 + 2 * 2 + 20 + 2);
}

TEST_F(PageViewTest, LoadPageFilesButtonsFrontToBackAndAddButtonKeepsZOrder)
{
    MakeView(5, 200, 100);
    auto page = Wrapped({StateItem("#112233"), ButtonItem(1, 0, 0, 10, 10, "#FF0000"),
                         ButtonItem(2, 5, 5, 10, 10, "#00FF00"), ButtonItem(3, 10, 10, 10, 10, "#0000FF")});
    ASSERT_EQ(view->LoadPage(page.get()), S_OK);
    // Items later in the page lie in front of earlier ones, so the list is the reverse of the
    // order in the data.
    EXPECT_EQ(Ids(*view), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(view->FindButton(2)->GetButtonId(), 2);
    EXPECT_EQ(view->FindButtonAnywhere(0, 2), nullptr);  // page buttons are found with FindButton
    // A page item repeating an id keeps the first button of that id.
    RecordingView& twice = MakeView(5, 200, 100);
    auto repeated = Wrapped({ButtonItem(4, 0, 0, 10, 10, "#FF0000"), ButtonItem(4, 50, 50, 10, 10, "#00FF00")});
    twice.LoadPage(repeated.get());
    EXPECT_EQ(Ids(twice), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(twice.FindButton(4)->left, 0);
    // A grid spacing or checker square of 0 or less keeps the old one.
    twice.SetGrid(1, 0, 0, 8, 0);
    twice.SetGrid(1, 0, -8, 8, 0);
    twice.RedrawAll();

    // z-order insertion: 5, 3, 1 then a new 3 goes between 5 and the old 3.
    RecordingView& v = MakeView(5, 200, 100);
    // The last argument is the z-order, and higher values go nearer the front. These three arrive
    // in rising order, so each one is inserted before the others.
    AddButton(11, 0, 0, 5, 5, "#FF0000", 1);
    AddButton(12, 0, 0, 5, 5, "#FF0000", 3);
    AddButton(13, 0, 0, 5, 5, "#FF0000", 5);
    EXPECT_EQ(Ids(v), (std::vector<std::int32_t>{13, 12, 11}));
    AddButton(14, 0, 0, 5, 5, "#FF0000", 3);
    EXPECT_EQ(Ids(v), (std::vector<std::int32_t>{13, 14, 12, 11}));
    // A z-order of 0 does not mean lowest: the button goes to the very front, ahead of the one
    // with 5.
    AddButton(15, 0, 0, 5, 5, "#FF0000", 0);
    EXPECT_EQ(Ids(v).front(), 15);
    // A repeated id is refused and the list keeps one button per id.
    auto again = std::unique_ptr<CQ7DataModelItem>(ButtonItem(12, 0, 0, 5, 5, "#00FF00", 2));
    EXPECT_EQ(v.AddButton(again.get(), 12, 1), E_FAIL);
    EXPECT_EQ(Ids(v).size(), 5u);

    // Removing: unknown ids queue nothing; a known one queues its rectangle.
    v.ProcessInvalidQueue();
    CFGRect out;
    EXPECT_EQ(v.RemoveButton(99, &out), E_INVALIDARG);
    EXPECT_EQ(v.HasQueuedRects(), 0);
    EXPECT_EQ(v.RemoveButton(12, &out), S_OK);
    // The rectangle handed back is in page coordinates, without the margin, and ends at 4 because
    // a width of 5 covers the pixels 0 to 4.
    EXPECT_TRUE(SameRect(out, CFGRect(0, 0, 4, 4)));
    ASSERT_EQ(v.QueuedRects().size(), 1u);
    EXPECT_EQ(v.FindButton(12), nullptr);
    EXPECT_EQ(v.SetTextType(2), S_FALSE);
    EXPECT_EQ(v.SetTextType(1), S_OK);
}

TEST_F(PageViewTest, QueueMergesByTheNineEighthsRule)
{
    MakeView(5, 200, 100);
    const CFGRect q(0, 0, 9, 9);
    // Gap rows between two 10 x 10 rectangles: the union's area against
    // S + S / 8 with S = 200 decides.
    for (int gap = 0; gap <= 4; ++gap) {
        SCOPED_TRACE(gap);
        const CFGRect r(0, 10 + gap, 9, 19 + gap);
        const std::int64_t s = Area(q) + Area(r);
        const bool merges = 10 * (20 + gap) <= s + s / 8;
        // The pair from the previous gap must be gone, or it would merge with the new pair or
        // raise the count.
        view->ProcessInvalidQueue();
        view->QueueInvalidRect(q);
        view->QueueInvalidRect(r);
        ASSERT_EQ(view->QueuedRects().size(), merges ? 1u : 2u);
        if (merges) {
            EXPECT_TRUE(SameRect(view->QueuedRects().front(), CFGRect(0, 0, 9, 19 + gap)));
        }
    }
    // The known answers: side by side they merge; far apart they do not.
    view->ProcessInvalidQueue();
    view->QueueInvalidRect(CFGRect(0, 0, 9, 9));
    view->QueueInvalidRect(CFGRect(10, 0, 19, 9));
    ASSERT_EQ(view->QueuedRects().size(), 1u);
    // The union with the merged (0, 0, 19, 9) would be 60 x 60 = 3600 against a limit of 300 + 37,
    // so it stays separate.
    view->QueueInvalidRect(CFGRect(50, 50, 59, 59));
    EXPECT_EQ(view->QueuedRects().size(), 2u);
}

TEST_F(PageViewTest, QueueCollapsesAtOneHundredAndClipsAtTheEdges)
{
    MakeView(5, 400, 400);
    view->ProcessInvalidQueue();
    // The 2 x 2 rectangles lie 40 pixels apart, so a union of two neighbours is 42 x 2 = 84
    // against a limit of 8 + 1. None of them merge, and the count reaches 99 exactly.
    for (int i = 0; i < 99; ++i)
        view->QueueInvalidRect(CFGRect::FromSize((i % 10) * 40, (i / 10) * 40, 2, 2));
    EXPECT_EQ(view->QueuedRects().size(), 99u);
    // The hundredth entry makes the queue give up the single rectangles for one covering the page.
    // Its corner is 400, the page size itself, and not 399, where the union of the queued
    // rectangles would end.
    view->QueueInvalidRect(CFGRect::FromSize(399, 399, 1, 1));
    ASSERT_EQ(view->QueuedRects().size(), 1u);
    EXPECT_TRUE(SameRect(view->QueuedRects().front(), CFGRect(0, 0, 400, 400)));

    // A rectangle reaching past the surface keeps its inside part; one wholly
    // outside is refused.
    view->ProcessInvalidQueue();
    view->QueueInvalidRect(CFGRect(380, 380, 420, 430));
    ASSERT_EQ(view->QueuedRects().size(), 1u);
    // In page coordinates the surface reaches from -5 to 405: 400 for the page, plus the margin of
    // 5. The two rectangles refused below end before -5 or begin after 405.
    EXPECT_TRUE(SameRect(view->QueuedRects().front(), CFGRect(380, 380, 405, 405)));
    view->ProcessInvalidQueue();
    view->QueueInvalidRect(CFGRect(-50, -50, -10, -10));
    view->QueueInvalidRect(CFGRect(500, 0, 600, 10));
    EXPECT_EQ(view->HasQueuedRects(), 0);
    // Reversed corners are taken the right way round.
    view->QueueInvalidRect(CFGRect(20, 20, 10, 10));
    ASSERT_EQ(view->QueuedRects().size(), 1u);
    EXPECT_TRUE(SameRect(view->QueuedRects().front(), CFGRect(10, 10, 20, 20)));
}

TEST_F(PageViewTest, CompactionMergesWhatQueueingCouldNot)
{
    MakeView(5, 200, 100);
    view->ProcessInvalidQueue();
    // Only the window invalidations made by the compacted redraw may be counted, so earlier ones
    // are dropped first.
    host.invalidated.clear();
    view->QueueInvalidRect(CFGRect(0, 0, 9, 9));
    view->QueueInvalidRect(CFGRect(20, 0, 29, 9));  // union 300 > 225: separate
    // The union with the first is 200 against a limit of 225. Queueing stops there: the grown
    // rectangle is not compared again with the second, so two entries remain until the queue is
    // processed.
    view->QueueInvalidRect(CFGRect(10, 0, 19, 9));  // joins the first
    ASSERT_EQ(view->QueuedRects().size(), 2u);
    view->ProcessInvalidQueue();
    // (0..19) and (20..29): union 300 <= 300 + 37, so one redraw.
    ASSERT_EQ(host.invalidated.size(), 1u);
    // The window rectangle includes the margin and its right edge is exclusive: page columns 0 to
    // 29 are surface columns 5 to 34, so right is 35.
    EXPECT_EQ(host.invalidated[0].left, 5);
    EXPECT_EQ(host.invalidated[0].right, 35);
    // RedrawRect refuses a rectangle whose left equals its right, even though inclusive corners
    // would make it one column wide. The narrowest redraw it takes therefore spans x to x + 1.
    EXPECT_EQ(view->RedrawRect(CFGRect(10, 10, 10, 50)), E_INVALIDARG);
}

TEST_F(PageViewTest, AThinRedrawAtASmallZoomInvalidatesEveryWindowPixelThatShowsIt)
{
    // A window pixel shows the surface pixel nearest its centre; the
    // rectangle handed to the window must hold every pixel that shows a
    // redrawn one, however thin the redraw.
    for (const double zoom : {0.25, 0.3, 0.5, 0.75, 1.5}) {
        MakeView(5, 200, 100, zoom);
        view->ProcessInvalidQueue();
        // Both widths are 64-bit so that the product in the pixel mapping below is computed
        // without overflow. The zoomed width leaves out the 2 extra window pixels, which show no
        // surface column.
        const std::int64_t w = view->SurfaceWidth(), zoomedW = Z(view->SurfaceWidth(), zoom);
        for (std::int32_t x = 0; x < 40; ++x)
            for (std::int32_t extra : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " x " << x << " +" << extra);
                host.invalidated.clear();
                ASSERT_EQ(view->RedrawRect(CFGRect(x, 10, x + extra, 11)), S_OK);
                ASSERT_EQ(host.invalidated.size(), 1u);
                const RECT r = host.invalidated[0];
                for (std::int64_t dx = 0; dx < zoomedW; ++dx) {
                    // This is the centre of window pixel dx, (dx + 0.5) * w / zoomedW, in whole
                    // numbers. At zoom 0.25, w is 210 and zoomedW is 53, so pixels 0, 1 and 2 show
                    // surface columns 1, 5 and 9. A redraw of page columns 0 to 1 covers surface
                    // columns 5 and 6, so pixel 1 must lie inside the invalidated rectangle.
                    // Columns 7 and 8 are shown by no pixel, and then nothing is compared.
                    const std::int64_t sx = ((2 * dx + 1) * w) / (2 * zoomedW);
                    if (sx < x + 5 || sx > x + extra + 5) continue;
                    // Left is inclusive and right exclusive, hence the different comparisons.
                    EXPECT_LE(r.left, dx);
                    EXPECT_GT(r.right, dx);
                }
            }
    }
}

TEST_F(PageViewTest, UpdateLockProcessesOnTheLastEnable)
{
    MakeView(5, 200, 100);
    view->ProcessInvalidQueue();
    // The count is read without a view object, so it is not tied to one view. A count left above
    // zero by another test would keep the last enable below from processing the queue, so it is
    // checked first.
    ASSERT_EQ(CFGView::UpdateLockCount(), 0);
    view->EnableUpdates(0);
    view->EnableUpdates(0);
    view->QueueInvalidRect(CFGRect(0, 0, 9, 9));
    // Locks nest: this call lowers the count from 2 to 1 and must leave the queue alone. Only the
    // call that brings it to 0 processes it.
    view->EnableUpdates(1);
    EXPECT_EQ(view->HasQueuedRects(), 1);
    view->EnableUpdates(1);
    EXPECT_EQ(view->HasQueuedRects(), 0);
    view->QueueInvalidRect(CFGRect(0, 0, 9, 9));
    // An enable without a matching disable does nothing: the rectangle stays queued, and the count
    // stays at 0 instead of going negative, which would cancel a later disable.
    view->EnableUpdates(1);
    EXPECT_EQ(view->HasQueuedRects(), 1);
    EXPECT_EQ(CFGView::UpdateLockCount(), 0);
}

TEST_F(PageViewTest, RedrawDrawsTheLayersInOrder)
{
    MakeView(5, 200, 100);
    // The surround colour is written with red in the high byte, as the margin probe shows, whereas
    // SetGrid takes a COLORREF with red in the low byte.
    view->SetSurroundColour(0x123456);
    auto page = Wrapped({StateItem("#202020")});
    ASSERT_EQ(view->LoadPage(page.get()), S_OK);
    AddButton(1, 10, 10, 60, 60, "#FF0000", 5);                    // lower layer
    // The layer bit is combined with the z-order in the same argument. Both buttons have z-order
    // 5, so the bit alone lifts this one above the lower popup.
    AddButton(2, 20, 20, 60, 60, "#0000FF", 5 | CFGView::kUpperLayerBit);  // above popups
    auto lower = Wrapped({StateItem("#00FF00")});
    ASSERT_EQ(view->ShowPopupPage(600, lower.get(), CFGRect::FromSize(15, 15, 80, 20)), S_OK);
    // The value 3 under 0x204 makes this popup an application window. The VARIANT is static
    // because its address leaves the lambda and must stay valid while the item is built.
    auto app = Wrapped({new CQ7DataModelItem(0x204, [] { static VARIANT v = VARIANT::I2(3); return &v; }()),
                        StateItem("#FFFF00")});
    ASSERT_EQ(view->ShowPopupPage(700, app.get(), CFGRect::FromSize(60, 60, 30, 30)), S_OK);
    ASSERT_EQ(view->RedrawAll(), S_OK);
    struct Probe {
        int x, y;
        std::uint32_t colour;
        const char* what;
    };
    // An application window is drawn on white in the renderer's fill form.
    const std::uint32_t white = CFGButton::FillForm(0xFFFFFFFFu) & 0x00FFFFFFu;
    // Every point lies where the named layer covers the ones below it, in page coordinates plus
    // the margin of 5. Page point 12 is in the lower button only, 16 also in the popup that starts
    // at 15, 25 also in the upper button that starts at 20, and 70 is past the lower button but
    // inside both the upper button and the application window.
    const std::vector<Probe> probes = {
        {2, 2, Rgb(0x12, 0x34, 0x56), "margin"},
        {5 + 150, 5 + 80, Rgb(0x20, 0x20, 0x20), "page"},
        {5 + 12, 5 + 12, Rgb(255, 0, 0), "lower button"},
        {5 + 16, 5 + 16, Rgb(0, 255, 0), "lower popup over the lower button"},
        {5 + 25, 5 + 25, Rgb(0, 0, 255), "upper button over the popup"},
        {5 + 70, 5 + 70, white, "application window over the upper button"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(Main(p.x, p.y), p.colour);
    }
    SaveOnFailure("RedrawDrawsTheLayersInOrder");
}

TEST_F(PageViewTest, BackgroundIsRebuiltOnlyWhenThePageButtonIsDirty)
{
    MakeView(5, 100, 60);
    auto page = Wrapped({StateItem("#405060")});
    ASSERT_EQ(view->LoadPage(page.get()), S_OK);
    ASSERT_EQ(view->RedrawAll(), S_OK);
    EXPECT_EQ(Main(50, 30), Rgb(0x40, 0x50, 0x60));
    EXPECT_EQ(view->GetPageButton()->IsDirty(), 0);
    // Paint the background surface by hand: a plain redraw copies from it,
    // a full invalidation rebuilds it.
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // The surface kit is one shared object with one current surface, so the selection is saved and
    // put back before the view draws again. Otherwise later drawing could land on the background
    // surface.
    const std::int32_t kept = kit.CurrentSurface();
    kit.SelectSurface(view->BackgroundSurface());
    kit.SetColor(Rgb(1, 2, 3));
    kit.FillSurface();
    kit.SelectSurface(kept);
    // The queued page area 0 to 20 is surface 5 to 25. The probe at 10 therefore shows the
    // hand-painted colour, while the one at 50 keeps what was drawn before, which also shows that
    // only the queued part is copied.
    view->QueueInvalidRect(CFGRect(0, 0, 20, 20));
    view->ProcessInvalidQueue();
    EXPECT_EQ(Main(10, 10), Rgb(1, 2, 3));
    EXPECT_EQ(Main(50, 50), Rgb(0x40, 0x50, 0x60));
    view->RedrawAll();
    EXPECT_EQ(Main(10, 10), Rgb(0x40, 0x50, 0x60));
}

TEST_F(PageViewTest, PopupPagesLieOnACheckerboard)
{
    // The view has id 600 here; at the end a view with id 5 gets 0 from SetCheckerboard, so the
    // pattern depends on the kind of page.
    MakeView(600, 100, 40);
    const std::uint32_t c1 = 0x00FFFFFF, c2 = 0x00808080;  // COLORREF white and grey
    EXPECT_EQ(view->SetCheckerboard(12, c1, c2), 1);
    view->RedrawAll();
    // Squares of colour 2 as the rows run: row r starts at 5 + (r odd ? 12 : 0)
    // and steps by 24; rows at 5, 17, 29, 41 (the last cut to the surface).
    const auto expected = [](int x, int y) {
        if (y < 5 || x < 5)
            return false;
        const int row = (y - 5) / 12;
        const int start = 5 + (row % 2 == 1 ? 12 : 0);
        return x >= start && (x - start) % 24 < 12;
    };
    for (int y = 5; y < 45; y += 3)
        for (int x = 5; x < 105; x += 2) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            // The page's own state (none loaded) leaves the checkerboard.
            EXPECT_EQ(Main(x, y), expected(x, y) ? Rgb(0x80, 0x80, 0x80) : Rgb(255, 255, 255));
        }
    // The known answer: first-row squares start at 5, 29, 53, 77, 101.
    for (int x : {5, 29, 53, 77, 101})
        EXPECT_TRUE(expected(x, 5));
    MakeView(5, 100, 40);
    EXPECT_EQ(view->SetCheckerboard(10, 1, 2), 0);
    SaveOnFailure("PopupPagesLieOnACheckerboard");
}

TEST_F(PageViewTest, GridStylesLightTheirPixels)
{
    MakeView(5, 40, 30);
    auto page = Wrapped({StateItem("#000000")});
    ASSERT_EQ(view->LoadPage(page.get()), S_OK);
    // The return value tells whether the visible picture changed: 1 for a new look, 0 when only
    // the snap distance differs or the grid is hidden.
    EXPECT_EQ(view->SetGrid(1, 0, 8, 8, 0x0000FF), 1);  // COLORREF red
    EXPECT_EQ(view->SetGrid(1, 0, 8, 4, 0x0000FF), 0);  // only the snap distance
    const std::uint32_t red = Rgb(255, 0, 0);
    struct Row {
        int style;
        const char* name;
    };
    for (const Row& row : std::vector<Row>{{0, "solid"}, {1, "dotted"}, {2, "dots"}}) {
        SCOPED_TRACE(row.name);
        view->SetGrid(1, row.style, 8, 8, 0x0000FF);
        view->RedrawAll();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Lines lie on page multiples of 8, counted from the page corner and not from the
                // surface. Dotted lines light every second pixel along their length: (8, 4) is lit
                // and (8, 3) is dark, as is (3, 8).
                const bool onV = x % 8 == 0, onH = y % 8 == 0;
                bool lit = false;
                if (row.style == 0)
                    lit = onV || onH;
                else if (row.style == 1)
                    lit = (onV && y % 2 == 0) || (onH && x % 2 == 0);
                else
                    lit = onV && onH;
                SCOPED_TRACE(::testing::Message() << x << "," << y);
                // Comparing the two truths catches missing grid pixels as well as extra ones, and
                // the assertion ends the test at the first wrong pixel.
                ASSERT_EQ(Main(x + 5, y + 5) == red, lit);
            }
    }
    EXPECT_EQ(view->SetGrid(0, 2, 8, 8, 0x0000FF), 1);
    EXPECT_EQ(view->SetGrid(0, 1, 16, 8, 0x00FF00), 0);  // hidden: no redraw
    SaveOnFailure("GridStylesLightTheirPixels");
}

TEST_F(PageViewTest, PaintAndBlitCopyTheSurface)
{
    MakeView(5, 40, 20);
    auto page = Wrapped({StateItem("#336699")});
    ASSERT_EQ(view->LoadPage(page.get()), S_OK);
    AddButton(1, 0, 0, 20, 20, "#FF0000");
    view->RedrawAll();
    PageSnapshot::MemoryDevice page1(40, 20);
    // The blit leaves the margins out: device pixel (0, 0) is the corner of the page and of the
    // red button.
    view->BlitSurface(&page1, CFGRect(0, 0, 39, 19));
    EXPECT_EQ(view->IsPainted(), 1);
    EXPECT_EQ(page1.At(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(page1.At(19, 19), Rgb(255, 0, 0));
    EXPECT_EQ(page1.At(20, 0), Rgb(0x33, 0x66, 0x99));
    PageSnapshot::MemoryDevice half(20, 10);
    // The page is scaled to the target rectangle, here by half. The button's 20 pixels shrink to
    // 10, so x = 5 is red and x = 15, which stands for page column 30, shows the page colour.
    view->BlitSurface(&half, CFGRect(0, 0, 19, 9));
    EXPECT_EQ(half.At(5, 5), Rgb(255, 0, 0));
    EXPECT_EQ(half.At(15, 5), Rgb(0x33, 0x66, 0x99));
    PageSnapshot::MemoryDevice window(50, 30);
    // Painting the window keeps the margins, so the button starts at (5, 5) and not at the corner.
    view->OnPaint(&window);
    EXPECT_EQ(window.At(5, 5), Rgb(255, 0, 0));
    EXPECT_EQ(window.At(0, 0), 0u);
    if (HasFailure())
        PageSnapshot::WriteDevice(page1, PageSnapshot::SnapshotPath("PaintAndBlitCopyTheSurface"));
}

TEST_F(PageViewTest, PopupPagesShowHideAndLookUp)
{
    MakeView(5, 200, 100);
    auto item = Wrapped({StateItem("#00FF00")});
    // An id of 0 asks whether any popup page is shown at all.
    EXPECT_EQ(view->IsPopupPageShown(0), 0);
    EXPECT_EQ(view->HideAllPopupPages(), E_FAIL);
    EXPECT_EQ(view->HasQueuedRects(), 0);
    view->ProcessInvalidQueue();
    view->ShowPopupPage(600, item.get(), CFGRect::FromSize(10, 10, 50, 30));
    view->ShowPopupPage(700, item.get(), CFGRect::FromSize(20, 20, 50, 30));
    // Showing a page again does not add a second entry. It moves to the end of the list, so 600
    // now follows 700.
    view->ShowPopupPage(600, item.get(), CFGRect::FromSize(30, 30, 50, 30));
    EXPECT_EQ(view->GetShownPopupPageIDs(), (std::vector<std::int32_t>{700, 600}));
    EXPECT_NE(view->IsPopupPageShown(0), 0);
    EXPECT_NE(view->IsPopupPageShown(700), 0);
    EXPECT_EQ(view->HidePopupPage(800), E_FAIL);
    view->ProcessInvalidQueue();
    // A popup page at the page's corner reaching past the surface still gets
    // its inside part redrawn when hidden.
    view->ShowPopupPage(900, item.get(), CFGRect::FromSize(-20, -20, 40, 40));
    view->ProcessInvalidQueue();
    EXPECT_EQ(view->HidePopupPage(900), S_OK);
    ASSERT_EQ(view->QueuedRects().size(), 1u);
    // The popup covers -20 to 19. The queued rectangle ends five pixels further, at 24, and starts
    // at -5, the first surface pixel in page coordinates.
    EXPECT_TRUE(SameRect(view->QueuedRects().front(), CFGRect(-5, -5, 24, 24)));
    // Pages 700 and 600 are still shown and are hidden by this call, yet the result is E_FAIL just
    // as with nothing shown. Callers cannot tell the two cases apart by it; IsPopupPageShown can.
    EXPECT_EQ(view->HideAllPopupPages(), E_FAIL);
    EXPECT_EQ(view->IsPopupPageShown(0), 0);
}

TEST_F(PageViewTest, ExternalButtonsWidenTheMargins)
{
    // Builds a loaded set whose frame has the given size and whose page sits at left, top inside
    // it. The load is checked with EXPECT because a GoogleTest ASSERT needs a function that
    // returns void.
    const auto frameSet = [this](int w, int h, int left, int top) {
        auto set = std::make_unique<CFGExternalButtons>(1, 1002, view.get());
        auto item = std::make_unique<CQ7DataModelItem>(0x201);
        Add(*item, 0x207, VARIANT::Bstr("frame.png"));
        Add(*item, 0x208, VARIANT::I2(static_cast<std::int16_t>(left)));
        Add(*item, 0x209, VARIANT::I2(static_cast<std::int16_t>(top)));
        Add(*item, 0x20A, VARIANT::I2(static_cast<std::int16_t>(w)));
        Add(*item, 0x20B, VARIANT::I2(static_cast<std::int16_t>(h)));
        item->AddChild(ButtonItem(3, left + 10, top + 10, 20, 20, "#C08040"));
        EXPECT_EQ(set->LoadFromDataModel(item.get()), S_OK);
        return set;
    };
    MakeView(5, 800, 480);
    EXPECT_EQ(view->ShowExternalButtons(1), 0);  // no object yet
    // The frame must be able to hold the page: 479 is one row short of 480.
    auto tooSmall = frameSet(800, 479, 0, 0);
    EXPECT_EQ(view->SetExternalButtons(tooSmall), 0);
    EXPECT_NE(tooSmall, nullptr);  // the caller keeps the refused one
    auto huge = frameSet(CFGView::kMaxFrameSide + 1, 600, 0, 0);  // past the frame cap
    EXPECT_EQ(view->SetExternalButtons(huge), 0);
    auto fits = frameSet(1024, 600, 112, 60);
    // A successful SetExternalButtons takes the object out of the unique_ptr passed by reference,
    // so its address is noted beforehand.
    CFGExternalButtons* kept = fits.get();
    ASSERT_EQ(view->SetExternalButtons(fits), 1);
    EXPECT_EQ(view->GetExternalButtons(), kept);
    // While hidden, an external button's change queues nothing.
    view->ProcessInvalidQueue();
    std::int32_t redraw = 0;
    // External buttons are addressed by 1002 plus the page id 5. The id 0 names no button and is
    // refused.
    EXPECT_EQ(view->UpdatePopupButtonProperty(1007, 0, 0x30A, VARIANT::I2(40), &redraw), E_INVALIDARG);
    EXPECT_EQ(view->UpdatePopupButtonProperty(1007, 3, 0x30A, VARIANT::I2(40), &redraw), S_OK);
    EXPECT_EQ(redraw, 1);
    EXPECT_EQ(view->HasQueuedRects(), 0);
    EXPECT_EQ(view->SurfaceWidth(), 810);  // attaching keeps the margins
    ASSERT_EQ(view->ShowExternalButtons(1), 1);
    const CFGRect m = view->GetMargins();
    // The margins become the part of the frame around the page plus the usual 5: 117 on the left
    // and right, 65 above and below. With the page this gives 117 + 800 + 117 = 1034 and 65 + 480
    // + 65 = 610.
    EXPECT_EQ(m.left, 112 + 5);
    EXPECT_EQ(m.top, 60 + 5);
    EXPECT_EQ(m.right, 1024 - 800 - 112 + 5);
    EXPECT_EQ(m.bottom, 600 - 480 - 60 + 5);
    EXPECT_EQ(view->SurfaceWidth(), 1034);
    EXPECT_EQ(view->SurfaceHeight(), 610);
    EXPECT_EQ(host.window.x, 1036);
    view->ProcessInvalidQueue();
    redraw = 0;
    EXPECT_EQ(view->UpdatePopupButtonProperty(1007, 3, 0x30A, VARIANT::I2(300), &redraw), S_OK);
    EXPECT_EQ(view->QueuedRects().size(), 2u);  // new and old place, too far apart to merge
    // Escape deselects external buttons too (owner 1002 + page id).
    view->SetSelectionFlags(1007, 3, 2);
    view->OnKeyDown(CFGView::KeyEscape, 1);
    ASSERT_EQ(view->records.size(), 1u);
    EXPECT_EQ(view->records[0].ownerId, 1007);
    EXPECT_EQ(view->ShowExternalButtons(1), 1);
    ASSERT_EQ(view->ShowExternalButtons(0), 1);
    EXPECT_EQ(view->SurfaceWidth(), 810);
    std::unique_ptr<CFGExternalButtons> none;
    // Passing an empty pointer detaches and drops the current set.
    EXPECT_EQ(view->SetExternalButtons(none), 1);
    EXPECT_EQ(view->GetExternalButtons(), nullptr);
}

TEST_F(PageViewTest, TheFramePictureStartsAtTheSurfaceCorner)
{
    // A panel access whose panel-type folder is a scratch folder of the test.
    struct FrameAccess : CPanelAccess {
        // The base is constructed from the panel id with a null first argument, so the caches are
        // taken over from the fixture's access by assignment.
        FrameAccess(const CPanelAccess& base, std::string folder)
            : CPanelAccess(nullptr, base.GetPanelId()), m_folder(std::move(folder))
        {
            m_imageCache = base.m_imageCache;
            m_borderCache = base.m_borderCache;
            m_sliderCache = base.m_sliderCache;
            m_cursorCache = base.m_cursorCache;
        }
        // Every file name resolves to the scratch folder, so the "frame.png" named in the data is
        // the picture written below.
        std::string GetPPFPath(const std::string& fileName) override { return m_folder + "/" + fileName; }
        std::string m_folder;
    };
    ImageFileFixtures::ScratchFolder frames;
    // 40 x 30: the top 10 rows red, the rest blue, so the picture's orientation shows.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(y < 10 ? 255 : 0), 0,
                                         static_cast<std::uint8_t>(y < 10 ? 0 : 255), 255});
    ASSERT_TRUE(ImageFileFixtures::WritePng(frames.File("frame.png"), 40, 30, 4, pixels));
    FrameAccess access(*m_access, frames.Path());
    // The view outlives this test body: give it back the fixture's access on every way out.
    struct Restore {
        // A reference to the fixture's pointer, because MakeView runs after this object is built
        // and puts another view into it.
        std::unique_ptr<RecordingView>& view;
        CPanelAccess* access;
        // Locals are destroyed in reverse order, so this runs while the FrameAccess declared
        // before it is still alive, and the view never holds a pointer to a destroyed access.
        ~Restore()
        {
            if (view)
                view->SetPanelAccess(access);
        }
    } restore{view, m_access.get()};

    MakeView(5, 200, 100);
    view->SetPanelAccess(&access);
    auto set = std::make_unique<CFGExternalButtons>(1, 1002, view.get());
    auto item = std::make_unique<CQ7DataModelItem>(0x201);
    Add(*item, 0x207, VARIANT::Bstr("frame.png"));
    Add(*item, 0x208, VARIANT::I2(60));
    Add(*item, 0x209, VARIANT::I2(50));
    Add(*item, 0x20A, VARIANT::I2(300));
    Add(*item, 0x20B, VARIANT::I2(200));
    ASSERT_EQ(set->LoadFromDataModel(item.get()), S_OK);
    ASSERT_EQ(view->SetExternalButtons(set), 1);
    ASSERT_EQ(view->ShowExternalButtons(1), 1);
    view->InvalidateAll();
    view->ProcessInvalidQueue();
    const std::uint32_t red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
    struct Row {
        int x, y;
        bool inside;
        std::uint32_t colour;
    };
    // The 40 x 30 picture is neither stretched to the 300 x 200 frame nor placed at the page
    // corner, which is at (65, 55). It covers columns 5 to 44 and rows 5 to 34, with red down to
    // row 14. The colour of the outside rows is not read.
    for (const Row& row : std::vector<Row>{{5, 5, true, red},
                                           {44, 14, true, red},
                                           {5, 15, true, blue},
                                           {44, 34, true, blue},
                                           {4, 4, false, 0},
                                           {45, 5, false, 0},
                                           {5, 35, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << row.x << "," << row.y);
        if (row.inside) {
            EXPECT_EQ(Main(row.x, row.y), row.colour);
        } else {
            EXPECT_NE(Main(row.x, row.y), red);
            EXPECT_NE(Main(row.x, row.y), blue);
        }
    }
    SaveOnFailure("frame-picture");
}

TEST_F(PageViewTest, PropertyUpdatesQueueOldAndNewRectangles)
{
    MakeView(5, 200, 100);
    AddButton(1, 10, 10, 20, 20, "#FF0000");
    view->ProcessInvalidQueue();
    std::int32_t redraw = 0;
    EXPECT_EQ(view->UpdateButtonProperty(9, 0x30A, VARIANT::I2(50), &redraw), E_INVALIDARG);
    // Property 0x30A is the left edge. The move from 10 to 100 queues the new place first and then
    // the old one; their union of 110 x 20 = 2200 is over the limit of 900, so both stay.
    ASSERT_EQ(view->UpdateButtonProperty(1, 0x30A, VARIANT::I2(100), &redraw), S_OK);
    EXPECT_EQ(redraw, 1);
    ASSERT_EQ(view->QueuedRects().size(), 2u);
    EXPECT_TRUE(SameRect(view->QueuedRects()[0], CFGRect(100, 10, 119, 29)));
    EXPECT_TRUE(SameRect(view->QueuedRects()[1], CFGRect(10, 10, 29, 29)));
    view->ProcessInvalidQueue();
    // Cleared by hand so that the 1 left by the move cannot pass for the result of the next
    // update.
    redraw = 0;
    ASSERT_EQ(view->UpdateButtonStateProperty(1, 1, kPropStateFillColor, VARIANT::Bstr("#00FF00"), &redraw),
              S_OK);
    EXPECT_EQ(redraw, 1);
    EXPECT_EQ(view->QueuedRects().size(), 1u);
    view->ProcessInvalidQueue();
    EXPECT_EQ(Main(5 + 105, 5 + 15), Rgb(0, 255, 0));

    // Selecting queues the grown rectangle; deselecting queues it too.
    view->ProcessInvalidQueue();
    ASSERT_EQ(view->SetPageButtonSelectionFlags(1, 2), S_OK);
    ASSERT_EQ(view->QueuedRects().size(), 1u);
    // The button covers 100 to 119 and 10 to 29, and the rectangle grows by 5 on each side.
    // Deselecting has to queue the same grown area, or what selection drew outside the button
    // would stay on screen.
    EXPECT_TRUE(SameRect(view->QueuedRects()[0], CFGRect(95, 5, 124, 34)));
    view->ProcessInvalidQueue();
    ASSERT_EQ(view->SetPageButtonSelectionFlags(1, 1), S_OK);
    ASSERT_EQ(view->QueuedRects().size(), 1u);
    EXPECT_TRUE(SameRect(view->QueuedRects()[0], CFGRect(95, 5, 124, 34)));
    EXPECT_EQ(view->SetSelectionFlags(0, 0, 2), E_INVALIDARG);
    EXPECT_EQ(view->SetSelectionFlags(0, 77, 2), E_INVALIDARG);

    // Page properties: width asks for a full redraw but keeps the size;
    // 0x40C is ignored.
    view->ProcessInvalidQueue();
    redraw = 0;
    EXPECT_EQ(view->UpdatePageProperty(0x20A, VARIANT::I2(300), &redraw), S_OK);
    EXPECT_EQ(redraw, 1);
    EXPECT_EQ(view->GetPageWidth(), 200);
    EXPECT_EQ(view->QueuedRects().size(), 1u);
    view->ProcessInvalidQueue();
    redraw = 0;
    EXPECT_EQ(view->UpdatePageProperty(0x40C, VARIANT::I4(5), &redraw), S_OK);
    EXPECT_EQ(redraw, 0);
    EXPECT_EQ(view->HasQueuedRects(), 0);
}

TEST_F(PageViewTest, PopupUpdatesQueueThePopupPage)
{
    MakeView(5, 200, 100);
    auto item = Wrapped({StateItem("#00FF00"), ButtonItem(1, 2, 2, 10, 10, "#FF0000")});
    view->ShowPopupPage(600, item.get(), CFGRect::FromSize(20, 20, 50, 30));
    view->ProcessInvalidQueue();
    std::int32_t redraw = 0;
    EXPECT_EQ(view->UpdatePopupPageProperty(601, 0x208, VARIANT::I2(5), &redraw), E_INVALIDARG);
    ASSERT_EQ(view->UpdatePopupPageProperty(600, 0x208, VARIANT::I2(100), &redraw), S_OK);
    ASSERT_EQ(view->QueuedRects().size(), 2u);
    EXPECT_TRUE(SameRect(view->QueuedRects()[0], CFGRect(100, 20, 149, 49)));
    view->ProcessInvalidQueue();
    redraw = 0;
    // 0x21D matters to the picture only while button info is shown, so the same property asks for
    // a redraw only after SetShowButtonInfo(1).
    view->UpdatePopupPageProperty(600, 0x21D, VARIANT::I4(3), &redraw);
    EXPECT_EQ(redraw, 0);
    view->SetShowButtonInfo(1);
    view->UpdatePopupPageProperty(600, 0x21D, VARIANT::I4(4), &redraw);
    EXPECT_EQ(redraw, 1);
    view->SetShowButtonInfo(0);
    view->ProcessInvalidQueue();
    // A button state change queues the whole popup page even when nothing changed.
    redraw = 0;
    view->UpdatePopupButtonStateProperty(600, 1, 1, 0x40C, VARIANT::I4(0), &redraw);
    EXPECT_EQ(view->QueuedRects().size(), 1u);
}

TEST_F(PageViewTest, PopupUpdatesStoreIdNameAndModal)
{
    MakeView(5, 200, 100);
    VARIANT three = VARIANT::I2(3);
    auto app = Wrapped({new CQ7DataModelItem(0x204, &three), StateItem("#00FF00")});
    view->ShowPopupPage(600, app.get(), CFGRect::FromSize(20, 20, 50, 30));
    view->ProcessInvalidQueue();
    CFGPopupPage* popup = view->FindShownPopupPage(600);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->IsAppWindow(), 1);
    // Not reset between the name and modal updates, so the single check after them covers all
    // three calls.
    std::int32_t redraw = 0;

    // Name and modal are stored; the application-window status stays, so no redraw.
    EXPECT_EQ(view->UpdatePopupPageProperty(600, 0x205, VARIANT::Bstr("Settings"), &redraw), S_OK);
    VARIANT name;
    ASSERT_EQ(popup->GetName(&name), S_OK);
    EXPECT_EQ(name.bstrVal(), "Settings");
    EXPECT_EQ(view->UpdatePopupPageProperty(600, 0x210, VARIANT::Bool(true), &redraw), S_OK);
    EXPECT_TRUE(popup->IsModal());
    EXPECT_EQ(view->UpdatePopupPageProperty(600, 0x210, VARIANT::Bool(false), &redraw), S_OK);
    EXPECT_FALSE(popup->IsModal());
    EXPECT_EQ(redraw, 0);
    EXPECT_EQ(view->HasQueuedRects(), 0);

    // The window type of an application window; always a redraw.
    EXPECT_EQ(view->UpdatePopupPageProperty(600, 0x223, VARIANT::I2(2), &redraw), S_OK);
    EXPECT_EQ(redraw, 1);
    VARIANT type;
    ASSERT_EQ(popup->GetAppWindowType(&type), S_OK);
    EXPECT_EQ(type.iVal(), 2);
    view->ProcessInvalidQueue();

    // A new id: the view finds the popup page under it and no longer under the old one.
    redraw = 0;
    EXPECT_EQ(view->UpdatePopupPageProperty(600, 0x202, VARIANT::I4(610), &redraw), S_OK);
    EXPECT_EQ(redraw, 0);
    // The same object answers under the new id: the page is renamed in place, and pointers held to
    // it stay usable.
    EXPECT_EQ(view->FindShownPopupPage(610), popup);
    EXPECT_EQ(view->FindShownPopupPage(600), nullptr);
    EXPECT_EQ(view->UpdatePopupPageProperty(600, 0x205, VARIANT::Bstr("x"), &redraw), E_INVALIDARG);
}

TEST_F(PageViewTest, AFailedStateReloadKeepsThePageState)
{
    MakeView(5, 100, 60);
    auto page = Wrapped({StateItem("#405060")});
    ASSERT_EQ(view->LoadPage(page.get()), S_OK);
    // Comparing this pointer after the failed reload shows that the state object itself was kept,
    // not replaced by an equal one.
    CFGButtonState* before = view->GetPageButton()->GetCurrentState();
    ASSERT_NE(before, nullptr);
    // A reload that cannot load keeps the displayed state and its look.
    EXPECT_EQ(view->ReloadPageState(nullptr), E_INVALIDARG);
    EXPECT_EQ(view->GetPageButton()->GetCurrentState(), before);
    view->ProcessInvalidQueue();
    EXPECT_EQ(Main(50, 30), Rgb(0x40, 0x50, 0x60));
    std::unique_ptr<CQ7DataModelItem> good(StateItem("#010203"));
    // The successful reload queues the redraw itself; processing the queue is enough to show the
    // new colour, with no separate invalidation.
    ASSERT_EQ(view->ReloadPageState(good.get()), S_OK);
    view->ProcessInvalidQueue();
    EXPECT_EQ(Main(50, 30), Rgb(1, 2, 3));
}
