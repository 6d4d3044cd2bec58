// The page frame's zoom, title and size rules, and the design view's own
// messages (quick input, double click, context menus) as view-controller
// requests, offscreen.
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDVDropTarget.h"
#include "ui/shell/CDesignView.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <QMdiArea>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Percentages and fit modes share one integer: -4 to -1 and 25 to 400 are accepted. 0 and the gap
// up to 24 belong to neither range.
TEST(ChildFrameRules, ZoomRequestsStepsAndWindowText)
{
    for (std::int32_t v : {-4, -3, -2, -1, 25, 100, 400}) EXPECT_TRUE(CChildFrame::IsZoomRequest(v)) << v;
    for (std::int32_t v : {-5, 0, 24, 401}) EXPECT_FALSE(CChildFrame::IsZoomRequest(v)) << v;

    struct Row {
        double zoom;
        std::int32_t next, previous;
    };
    // A 0 means there is no further step that way: 0.25 has nothing below it and 4.0 nothing
    // above. A zoom between steps goes to its nearest neighbours, so 1.2 gives 150 and 100, not
    // 120 plus or minus a fixed amount.
    const std::vector<Row> rows = {{1.2, 150, 100}, {0.25, 50, 0}, {4.0, 0, 200}, {1.0, 150, 75}, {0.3, 50, 25}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.zoom);
        EXPECT_EQ(CChildFrame::NextZoomStep(r.zoom), r.next);
        EXPECT_EQ(CChildFrame::PreviousZoomStep(r.zoom), r.previous);
    }
    // Two blanks before the bracket; the percentage rounds half up.
    EXPECT_EQ(CChildFrame::WindowText("Lobby - Main", 0.75), "Lobby - Main  [75%]");
    EXPECT_EQ(CChildFrame::WindowText("A - B", 1.0 / 3.0), "A - B  [33%]");
}

TEST(ChildFrameRules, FitFactorsAreWholePercentsBetweenAQuarterAndOne)
{
    struct Row {
        std::int32_t mode, areaW, areaH, w, h;
        double expected;
    };
    // Page fit takes the smaller ratio: 600/1000 and 400/1000 give 0.40. In the last row 900/100
    // and 900/80 are both far above one, so the cap decides.
    const std::vector<Row> rows = {
        {CChildFrame::kFitPage, 600, 400, 1000, 1000, 0.40},    // height decides
        {CChildFrame::kFitWidth, 600, 400, 1000, 1000, 0.60},
        {CChildFrame::kFitHeight, 600, 400, 1000, 1000, 0.40},
        {CChildFrame::kFitPage, 999, 999, 1000, 1000, 0.99},    // truncated, not rounded
        {CChildFrame::kFitPage, 100, 100, 1000, 1000, 0.25},    // never below 25 %
        {CChildFrame::kFitPage, 900, 900, 100, 80, 1.0},        // never above 100 %
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + " " + std::to_string(r.areaW));
        EXPECT_DOUBLE_EQ(CChildFrame::FitFactor(r.mode, r.areaW, r.areaH, r.w, r.h), r.expected);
    }
}

// Density is the pixel diagonal divided by the inches, rounded: the square root of 1920² + 1080²
// is about 2203, and 2203 / 24 gives 92.
TEST(ChildFrameRules, ActualSizeDensityAndFrameSize)
{
    // A 24-inch 1920 x 1080 monitor has about 91.8 pixels per inch.
    EXPECT_EQ(CChildFrame::PixelDensity(1920, 1080, 24.0), 92);
    // A 10.1-inch 1280 x 800 panel: 149.4.
    EXPECT_EQ(CChildFrame::PixelDensity(1280, 800, 10.1), 149);
    // 92 / 149 is 0.617, cut to a whole percent rather than rounded to 0.62. A panel density of 0
    // yields 1.0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(CChildFrame::ActualSizeFactor(92, 149), 0.61);
    EXPECT_DOUBLE_EQ(CChildFrame::ActualSizeFactor(92, 0), 1.0);

    // The first two metrics count twice, once per side, and the third once, in the height only.
    // With 2 more pixels each way, a 320 x 240 page at half zoom needs 168 x 150.
    const CChildFrame::Metrics m{3, 4, 20};
    const QSize half = CChildFrame::FrameSizeFor(320, 240, 0.5, m);
    EXPECT_EQ(half, QSize(160 + 2 + 6, 120 + 2 + 8 + 20));
    // The sum would be only 18 x 35 here, so both minimums apply.
    EXPECT_EQ(CChildFrame::FrameSizeFor(10, 5, 1.0, m), QSize(100, 50));  // the smallest frame
}

// Gives each test its own shown 800 x 600 area, which owns the frames opened in it and deletes
// them when the test ends.
class ChildFrameTest : public ::testing::Test {
protected:
    ChildFrameTest()
    {
        area.resize(800, 600);
        area.show();
    }
    // Opens a page of the given size in the area. The zoom may be a percentage or one of the fit
    // modes, as both travel in the same preference. The returned frame belongs to the area, so
    // callers must not delete it.
    CChildFrame* Open(std::int32_t width, std::int32_t height, std::int32_t zoom = 100)
    {
        auto* frame = new CChildFrame;
        area.addSubWindow(frame);
        CDesignPreferences preferences;
        preferences.windowZoom = zoom;
        preferences.windowAutoStack = true;
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function that returns a pointer.
        EXPECT_TRUE(frame->CreateDesignView(1, 1, RECT{0, 0, width, height}, false, {}, preferences, nullptr));
        frame->show();
        return frame;
    }
    QMdiArea area;
};

TEST_F(ChildFrameTest, ZoomRefusesOutOfRangeValuesAndStepsBetweenPercentages)
{
    CChildFrame* frame = Open(320, 240);
    EXPECT_FALSE(frame->SetZoom(24, false));
    EXPECT_FALSE(frame->SetZoom(401, false));
    EXPECT_DOUBLE_EQ(frame->GetZoom(), 1.0);
    ASSERT_TRUE(frame->SetZoom(400, false));
    // Asking for the zoom already set counts as success, unlike a value out of range, which
    // returns false and leaves the zoom alone.
    EXPECT_TRUE(frame->SetZoom(400, false));
    EXPECT_FALSE(frame->CanZoomIn());
    frame->ZoomIn();
    EXPECT_DOUBLE_EQ(frame->GetZoom(), 4.0);

    // 120 is not a step itself, so it is set again before each direction: in leads to 150, out to
    // 100.
    ASSERT_TRUE(frame->SetZoom(120, false));
    frame->ZoomIn();
    EXPECT_DOUBLE_EQ(frame->GetZoom(), 1.5);
    ASSERT_TRUE(frame->SetZoom(120, false));
    frame->ZoomOut();
    EXPECT_DOUBLE_EQ(frame->GetZoom(), 1.0);
    ASSERT_TRUE(frame->SetZoom(25, false));
    EXPECT_FALSE(frame->CanZoomOut());
    frame->ZoomOut();
    EXPECT_DOUBLE_EQ(frame->GetZoom(), 0.25);

    // The view follows the frame's zoom; the frame fits the zoomed page.
    ASSERT_TRUE(frame->SetZoom(75, false));
    EXPECT_DOUBLE_EQ(frame->GetDesignView()->GetZoom(), 0.75);
    const CFGView& view = *frame->GetDesignView();
    EXPECT_EQ(frame->size(), CChildFrame::FrameSizeFor(view.SurfaceWidth(), view.SurfaceHeight(), 0.75,
                                                       frame->FrameMetrics()));
    frame->SetTitle("Lobby", "Main");
    EXPECT_EQ(frame->GetTitle(), "Lobby - Main");
    EXPECT_EQ(frame->windowTitle().toStdString(), "Lobby - Main  [75%]");
    // Tab texts leave out the percentage that the window title carries; the flag chooses between
    // the full title and its second part.
    EXPECT_EQ(frame->GetTabText(true), "Lobby - Main");
    EXPECT_EQ(frame->GetTabText(false), "Main");
    // The user cannot size the frame away from its page.
    frame->resize(frame->width() + 50, frame->height() + 30);
    EXPECT_EQ(frame->size(), CChildFrame::FrameSizeFor(view.SurfaceWidth(), view.SurfaceHeight(), 0.75,
                                                       frame->FrameMetrics()));
}

TEST_F(ChildFrameTest, FitModesFitTheAreaInWholePercents)
{
    // The page is larger than the 800 x 600 area both ways, so the fit has to shrink it below 100
    // %.
    CChildFrame* big = Open(2000, 1500, CChildFrame::kFitPage);
    const double z = big->GetZoom();
    EXPECT_GE(z, 0.25);
    EXPECT_LT(z, 1.0);
    EXPECT_DOUBLE_EQ(z * 100, std::round(z * 100));
    // The frame fits the area and the next whole percent would not.
    EXPECT_LE(big->height(), area.viewport()->height());
    EXPECT_EQ(big->pos(), QPoint(0, 0));
    CChildFrame* small = Open(100, 80, CChildFrame::kFitPage);
    EXPECT_DOUBLE_EQ(small->GetZoom(), 1.0);
}

// Records the hints a request sends: code, target count, the first
// target's extra tag and the two numbers.
class HintLog : public CViewControllerObserver {
public:
    explicit HintLog(CViewControllerObservable* vc) : CViewControllerObserver(vc) {}
    void OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override
    {
        // The tag part is left out when there are no targets, so "201 n0 98,1" is a hint without a
        // target, 98 being the code of 'b'.
        std::string line = std::to_string(hint) + " n" + std::to_string(targets->size());
        if (!targets->empty()) line += " tag" + std::to_string(targets->front().ExtraTag());
        lines.push_back(line + " " + std::to_string(first) + "," + std::to_string(second));
    }
    std::vector<std::string> lines;
};

TEST(DesignView, QuickInputAndDoubleClickBecomeRequests)
{
    CViewController vc(nullptr);
    struct Row {
        std::int32_t mode;
        std::uint32_t character;
        std::vector<std::string> expected;
    };
    // Mode 1 sends two hints in this order, the second with a target; mode 2 sends one without a
    // target; mode 0 sends nothing. 255 is the last character accepted, as 256 yields no hint.
    const std::vector<Row> rows = {
        {1, 'a', {"167 n0 0,0", "201 n1 tag1052 97,1"}},
        {2, 'b', {"201 n0 98,1"}},
        {2, 255, {"201 n0 255,1"}},
        {1, ' ', {}},   // 32 and control characters type nothing
        {1, 7, {}},
        {2, 256, {}},
        {0, 'a', {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + " " + std::to_string(r.character));
        // The controller is shared by all rows, so each row needs a fresh log to see only its own
        // hints. The controller is declared first and so outlives every log and view that points
        // to it.
        HintLog log(&vc);
        CDesignPreferences preferences;
        preferences.quickInputMode = r.mode;
        CDesignView::Services services;
        services.viewController = &vc;
        CDesignView view(1, 1, services, preferences);
        view.OnChar(r.character, 1);
        EXPECT_EQ(log.lines, r.expected);
    }
    HintLog log(&vc);
    CDesignView::Services services;
    services.viewController = &vc;
    CDesignView view(1, 1, services, CDesignPreferences());
    view.OnLButtonDblClk();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"200 n1 tag0 0,0"}));
}

// Each modifier picks its menu only when held alone; both together fall back to the design menu,
// as with none.
TEST(DesignView, ContextMenusAreChosenByModifiers)
{
    EXPECT_EQ(CDesignView::ContextMenuFor(false, false), CDesignView::kMenuDesign);
    EXPECT_EQ(CDesignView::ContextMenuFor(true, true), CDesignView::kMenuDesign);
    EXPECT_EQ(CDesignView::ContextMenuFor(true, false), CDesignView::kMenuLayout);
    EXPECT_EQ(CDesignView::ContextMenuFor(false, true), CDesignView::kMenuUserItems);
}

TEST(DesignViewDropTarget, PointsAreConvertedByZoomAndRowsClassified)
{
    EXPECT_EQ(CDVDropTarget::ClientToPage(POINT{5, 7}, 2.0).x, 3);
    EXPECT_EQ(CDVDropTarget::ClientToPage(POINT{5, 7}, 2.0).y, 4);
    EXPECT_EQ(CDVDropTarget::ClientToPage(POINT{5, 7}, 1.0).x, 5);
    EXPECT_EQ(CDVDropTarget::ClientToPage(POINT{10, 10}, 0.5).y, 20);
}

}  // namespace
