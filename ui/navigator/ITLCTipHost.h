// What the tool tips of a thumbnail list ask of the window they serve: its
// scroll position (without the centring offset), added to a mouse point
// before it is matched against the tool rectangles in content coordinates.
#pragma once

#include <QPoint>

class ITLCTipHost {
public:
    virtual ~ITLCTipHost() = default;
    virtual QPoint GetTipScrollPosition() const = 0;
};
