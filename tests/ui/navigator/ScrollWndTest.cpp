// The scroll-and-zoom window on its own: steps, alignment, zoom, the zoom
// menu, track zoom and smooth scrolling.
#include "ui/navigator/CTLCOXScrollWnd.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a scroll window shown offscreen and compares its position, origin and zoom with values
// worked out in the test. The tests get their window from MakeWindow, which removes the frame,
// then sizes and shows the window before it sets the content total. Mouse input goes straight to
// the viewport as synthetic events, so the effect can be read as soon as the call returns.
// Expected values that depend on the visible area use GetClientRect rather than 200 x 200, because
// scroll bars take a part of it.
std::unique_ptr<CTLCOXScrollWnd> MakeWindow(QSize total, QSize client = QSize(200, 200))
{
    auto window = std::make_unique<CTLCOXScrollWnd>();
    window->setFrameShape(QFrame::NoFrame);
    window->resize(client);
    window->show();
    window->SetScrollSizes(CTLCOXScrollWnd::kMapText, total);
    return window;
}

// The button is the left one even for a move; held is the state after the event, so a press passes
// LeftButton and a release NoButton.
void Mouse(CTLCOXScrollWnd& w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), w.viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &event);
}

}  // namespace

TEST(ScrollWnd, ZeroStepsAreATenthOfTheTotalAndOfThePage)
{
    auto w = MakeWindow(QSize(1000, 2000));
    // A tenth of 1000 x 2000 is the page, and a tenth of that page is the line.
    EXPECT_EQ(w->GetPageStep(), QSize(100, 200));
    EXPECT_EQ(w->GetLineStep(), QSize(10, 20));
    EXPECT_TRUE(w->HasVertScrollBar());
    EXPECT_TRUE(w->HasHorzScrollBar());
    // Past both ends, so the position must be clamped to the limit.
    w->ScrollToPosition(QPoint(5000, 5000));
    EXPECT_EQ(w->GetScrollPosition(), w->GetScrollLimit());
    EXPECT_EQ(w->GetScrollLimit().y(), 2000 - w->GetClientRect().height());
}

TEST(ScrollWnd, ContentAlignmentPlacesSmallContent)
{
    auto w = MakeWindow(QSize(100, 100));
    // 200 less 100 leaves 100 pixels spare, hence 0, 50 or 100 on each axis. The column is a % 3
    // and the row a / 3: a = 5 gives {100, 50}.
    const QPoint expected[9] = {{0, 0}, {50, 0}, {100, 0}, {0, 50}, {50, 50}, {100, 50}, {0, 100}, {50, 100}, {100, 100}};
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        w->SetContentAlignment(a);
        EXPECT_EQ(w->GetViewportOrigin(), expected[a]);
    }
}

TEST(ScrollWnd, ZoomToWindowAndTheZoomMenu)
{
    auto w = MakeWindow(QSize(1000, 500));
    // Read before the zoom, while the bars still narrow the client.
    const QSize client = w->GetClientRect().size();
    // The tighter axis decides, cut to a whole number and not below 10. A client of 200 x 200
    // would give min(40, 20) = 20.
    const int fit = std::max(10, static_cast<int>(std::min(100.0 * client.height() / 500, 100.0 * client.width() / 1000)));
    w->ZoomToWindow();
    EXPECT_EQ(w->GetZoomLevel(), fit);
    EXPECT_EQ(w->GetTotalPixels(), QSize(1000 * fit / 100, 500 * fit / 100));
    std::unique_ptr<QMenu> menu(w->BuildZoomMenu());
    int hundreds = 0;
    for (QAction* a : menu->actions()) hundreds += a->data().toInt() == CTLCOXScrollWnd::kZoom100Command;
    EXPECT_EQ(hundreds, 1);  // not at 100 %
    w->OnZoomCommand(CTLCOXScrollWnd::kZoom100Command);
    EXPECT_EQ(w->GetZoomLevel(), 100);
    w->OnZoomCommand(CTLCOXScrollWnd::kAlwaysFitCommand);
    EXPECT_TRUE(w->IsAlwaysFitWindow());
    // The bars went with the first fit: the whole window now.
    const QSize whole = w->GetClientRect().size();
    EXPECT_EQ(w->GetZoomLevel(), static_cast<int>(std::min(100.0 * whole.height() / 500, 100.0 * whole.width() / 1000)));
    // Built again because the first menu shows the state from before the fit.
    menu.reset(w->BuildZoomMenu());
    EXPECT_FALSE(menu->actions().front()->isEnabled());  // the "Zoom" submenu
    w->OnZoomCommand(CTLCOXScrollWnd::kSmoothScrollCommand);
    EXPECT_TRUE(w->IsSmoothScrolling());
}

TEST(ScrollWnd, TrackZoomZoomsIntoTheBand)
{
    auto w = MakeWindow(QSize(1000, 1000));
    w->SetUseTrackZoom(true);
    Mouse(*w, QEvent::MouseButtonPress, QPoint(20, 40), Qt::LeftButton);
    Mouse(*w, QEvent::MouseMove, QPoint(120, 140), Qt::LeftButton);
    Mouse(*w, QEvent::MouseButtonRelease, QPoint(120, 140), Qt::NoButton);
    // A band of about 100 x 100 in a client of about 200 x 200: twice.
    const QSize client = w->GetClientRect().size();
    // 20 to 120 with both end pixels counted. A client of 200 would give 100 * 200 / 101 = 198.
    const int band = 101;
    EXPECT_EQ(w->GetZoomLevel(), std::min(100 * client.width() / band, 100 * client.height() / band));
    // The band's corner is the view's corner (to a pixel of the zoom).
    EXPECT_NEAR(w->GetScrollPosition().x(), 20, 1);
    EXPECT_NEAR(w->GetScrollPosition().y(), 40, 1);
    // A band of 7 pixels or less does nothing.
    const int zoom = w->GetZoomLevel();
    // 10 to 15 is 6 pixels with both ends counted.
    Mouse(*w, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    Mouse(*w, QEvent::MouseButtonRelease, QPoint(15, 15), Qt::NoButton);
    EXPECT_EQ(w->GetZoomLevel(), zoom);
}

TEST(ScrollWnd, SmoothScrollingMovesTheWholeStep)
{
    auto w = MakeWindow(QSize(1000, 5000));
    w->SetSmoothScrolling(true);
    w->SetSmoothScrollSteps(4, 12, 0);
    w->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w->GetScrollPosition().y(), w->GetPageStep().height());
    w->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w->GetScrollPosition().y(), w->GetPageStep().height() - w->GetLineStep().height());
}
