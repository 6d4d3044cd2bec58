// The small find window's place beside a match on a 1000 x 800 desktop, for
// a window of 200 x 100 (the match grows by 10 on each side).
#include "ui/tools/searchcore/MatchPlacement.h"

#include <gtest/gtest.h>

TEST(MatchPlacementTest, BesideTheMatchOnTheFirstSideThatFitsElseTheLeastOverflow)
{
    const RECT desktop{0, 0, 1000, 800};
    struct Case {
        const char* what;
        RECT match;
        POINT expected;
    };
    const Case cases[] = {
        // Grown: 0..110 x 290..410; right fits at x 110, centred y 290 + (410-100-290)/2.
        {"near the left edge: right of it", {10, 300, 100, 400}, {110, 300}},
        // Grown: 890..1000; right overflows, left fits at 890 - 200.
        {"near the right edge: left of it", {900, 300, 990, 400}, {690, 300}},
        // Grown: -10..1010 x 10..110: neither side fits; below fits at y 110,
        // x centred -10 + (1010 - 200 + 10)/2 = 400.
        {"as wide as the screen: below", {0, 20, 1000, 100}, {400, 110}},
        {"as wide, at the bottom: above", {0, 700, 1000, 790}, {400, 590}},
        // Whole screen, grown -10..1010 x -10..810: every side overflows,
        // right by 210 and left by 210 (right wins), below by 110 and above
        // by 110 (below wins); vertical overflow is smaller: below at y 810,
        // clamped to 700; x centred 400.
        {"the whole screen: least overflow, clamped", {0, 0, 1000, 800}, {400, 700}},
        // Grown 90..860 x -10..810: right overflows by 60, left by 110,
        // below and above by 110: right, y centred 350, x clamped to 800.
        {"tall: the smaller horizontal overflow", {100, 0, 850, 800}, {800, 350}},
        // Grown -10..1010 x -5..815: above overflows least (105 against
        // 115) but starts above the screen: the window stays where it is.
        {"above a match that starts off the screen: stays", {0, 5, 1000, 805}, {300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT p = MatchPlacement::Place(desktop, c.match, 200, 100, POINT{300, 300});
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}
