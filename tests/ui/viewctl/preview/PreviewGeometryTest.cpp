// The preview's arithmetic: the shown size per zoom mode, the bars of a
// scaled frame, the frame level of multi-state bar graphs (one active state
// included), the pointer's level and state, the touch map's hit rules, the
// animation's step period and the periodic timer.
#include "ui/viewctl/preview/CPreviewGeometry.h"
#include "ui/viewctl/preview/CPreviewTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(PreviewGeometryTest, ImageSizeFollowsTheZoomModeAndNeverReachesZero)
{
    struct Row {
        std::int32_t mode, percent;
        CPreviewSize client, button, expected;
    };
    const std::vector<Row> rows = {
        // Auto: a button that fits keeps its size; a larger one shrinks into
        // the room inside the 16-pixel margins, keeping its aspect.
        {0, 10, {300, 200}, {100, 60}, {100, 60}},
        {0, 10, {232, 400}, {400, 100}, {200, 50}},
        {0, 10, {500, 132}, {200, 400}, {50, 100}},
        // Fixed and custom percentages truncate.
        {1, 10, {300, 200}, {101, 61}, {25, 15}},
        {3, 10, {300, 200}, {100, 60}, {75, 45}},
        {5, 10, {300, 200}, {100, 60}, {10, 6}},
        {5, 10, {300, 200}, {5, 5}, {1, 1}},
        {5, 33, {300, 200}, {2, 300}, {1, 99}},
        // No button: nothing to show.
        {4, 10, {300, 200}, {0, 0}, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mode << " " << r.button.width << "x" << r.button.height);
        EXPECT_EQ(CPreviewGeometry::ImageSize(r.mode, r.percent, r.client, r.button), r.expected);
    }
}

TEST(PreviewGeometryTest, BarsAppearOnlyWhenTheAspectsDifferInHundredths)
{
    // Same ratio in hundredths: no bars.
    CPreviewBars b = CPreviewGeometry::Bars({50, 30}, {100, 60}, 8);
    EXPECT_TRUE(b.scaled);
    EXPECT_EQ(b.barX, 0);
    EXPECT_EQ(b.barY, 0);
    // A narrower target: bars above and below.
    b = CPreviewGeometry::Bars({50, 50}, {100, 50}, 8);
    EXPECT_DOUBLE_EQ(b.barY, (50 - 50 / 2.0) * 0.5);
    EXPECT_EQ(b.squareSize, 16);  // truncate(0.5 + 8 * 100 / 50)
    // A wider one: bars left and right.
    b = CPreviewGeometry::Bars({60, 20}, {100, 50}, 8);
    EXPECT_DOUBLE_EQ(b.barX, (60 - 20 * 2.0) * 0.5);
    EXPECT_EQ(b.squareSize, 20);  // truncate(0.5 + 8 * 50 / 20)
    // A target that holds the button: pasted unscaled.
    EXPECT_FALSE(CPreviewGeometry::Bars({100, 60}, {100, 60}, 8).scaled);
}

TEST(PreviewGeometryTest, FrameLevelsOfMultiStateBarGraphsWithOneActiveStateUseTheRestLevel)
{
    EXPECT_EQ(CPreviewGeometry::FrameLevel(0, 100, 1, 5), 0);
    EXPECT_EQ(CPreviewGeometry::FrameLevel(0, 100, 3, 5), 50);
    EXPECT_EQ(CPreviewGeometry::FrameLevel(0, 100, 5, 5), 100);
    EXPECT_EQ(CPreviewGeometry::FrameLevel(0, 255, 2, 4), 85);
    // One active state (and none): no division by zero, the middle.
    EXPECT_EQ(CPreviewGeometry::FrameLevel(0, 100, 1, 1), 50);
    EXPECT_EQ(CPreviewGeometry::FrameLevel(10, 20, 1, 0), 15);
}

TEST(PreviewGeometryTest, LevelAndStateFromThePointer)
{
    CPreviewTrack t;
    t.buttonWidth = 100;
    t.buttonHeight = 50;
    t.rect = {0, 0, 100, 50};
    t.borderLeft = 5;
    t.borderTop = 5;
    t.sliderWidth = 10;   // inset 5 + 5 = 10 left and right
    t.sliderHeight = 10;  // 5 + 5 = 10 top and bottom
    t.low = 0;
    t.high = 100;
    t.direction = 1;
    EXPECT_EQ(CPreviewGeometry::LevelFromPoint(t, 5, 20), 0);
    EXPECT_EQ(CPreviewGeometry::LevelFromPoint(t, 50, 20), 50);
    EXPECT_EQ(CPreviewGeometry::LevelFromPoint(t, 90, 20), 100);
    t.direction = 0;
    EXPECT_EQ(CPreviewGeometry::LevelFromPoint(t, 50, 45), 0);
    EXPECT_EQ(CPreviewGeometry::LevelFromPoint(t, 50, 25), 50);
    EXPECT_EQ(CPreviewGeometry::LevelFromPoint(t, 50, 2), 100);
    t.direction = 2;
    EXPECT_EQ(CPreviewGeometry::LevelFromPoint(t, 50, 25), 0);

    // States over the whole rectangle; never below 1.
    CPreviewTouchMap none;
    t.direction = 1;
    EXPECT_EQ(CPreviewGeometry::StateFromPoint(t, none, 10, 0, 0, 10), 1);
    EXPECT_EQ(CPreviewGeometry::StateFromPoint(t, none, 10, 0, 50, 10), 5);
    EXPECT_EQ(CPreviewGeometry::StateFromPoint(t, none, 10, 0, 200, 10), 10);
}

TEST(PreviewGeometryTest, TheTouchMapIsHitOnlyInsideItsCentredRectangleWhereTheMaskIsSet)
{
    // A 4 x 2 map centred in an 8 x 4 button shown at 1:1.
    CPreviewTouchMap map;
    map.width = 4;
    map.height = 2;
    map.offsetX = 2;
    map.offsetY = 1;
    map.colour.assign(8 * 3, 0);
    map.mask.assign(8, 255);
    // Rows bottom-up: the top row of the map is its second stored row.
    for (int x = 0; x < 4; ++x) map.colour[(4 + x) * 3 + 2] = static_cast<std::uint8_t>(100 + x);
    for (int x = 0; x < 4; ++x) map.colour[x * 3 + 2] = static_cast<std::uint8_t>(200 + x);
    map.mask[4 + 3] = 127;  // a miss
    CPreviewTrack t;
    t.buttonWidth = 8;
    t.buttonHeight = 4;
    t.rect = {0, 0, 8, 4};
    t.direction = 2;
    EXPECT_EQ(CPreviewGeometry::TouchMapValueAt(map, t, 2, 1), 100);
    EXPECT_EQ(CPreviewGeometry::TouchMapValueAt(map, t, 3, 2), 201);
    EXPECT_EQ(CPreviewGeometry::TouchMapValueAt(map, t, 5, 1), -1);  // mask 127
    EXPECT_EQ(CPreviewGeometry::TouchMapValueAt(map, t, 1, 1), -1);  // outside the map
    EXPECT_EQ(CPreviewGeometry::TouchMapValueAt(map, t, 9, 1), -1);  // outside the button
    // A miss keeps the displayed state; a hit scales the value to the states.
    EXPECT_EQ(CPreviewGeometry::StateFromPoint(t, map, 10, 7, 1, 1), 7);
    EXPECT_EQ(CPreviewGeometry::StateFromPoint(t, map, 10, 0, 1, 1), 1);
    EXPECT_EQ(CPreviewGeometry::StateFromPoint(t, map, 10, 7, 3, 2), 8);  // 201 / 255 * 10
}

TEST(PreviewGeometryTest, StepPeriodAndAdvance)
{
    EXPECT_EQ(CPreviewGeometry::StepPeriod(10, 11, 1), 100u);
    EXPECT_EQ(CPreviewGeometry::StepPeriod(1, 101, 5), 5u);  // never below the timer's minimum
    EXPECT_EQ(CPreviewGeometry::StepPeriod(10, 1, 1), 0u);   // one active state: no animation
    EXPECT_EQ(CPreviewGeometry::Advance(10, 11, 10, 0), 0);
    EXPECT_EQ(CPreviewGeometry::Advance(10, 11, 10, 100), 1);
    EXPECT_EQ(CPreviewGeometry::Advance(10, 11, 10, 450), 4);
}

TEST(PreviewTimerTest, TicksPeriodicallyAndStopsAtOnceAlsoFromItsOwnCallback)
{
    std::atomic<int> ticks{0};
    CPreviewTimer timer;
    timer.Start(5, [&] { ++ticks; });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    timer.Stop();
    const int seen = ticks;
    EXPECT_GE(seen, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ticks, seen);
    EXPECT_FALSE(timer.IsRunning());

    std::atomic<int> own{0};
    timer.Start(2, [&] {
        if (++own == 3) timer.Stop();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(own, 3);
}

}  // namespace
