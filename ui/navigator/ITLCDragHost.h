// What the drop source of a thumbnail list asks of its list: the cursor
// feedback while the drop effect changes.
#pragma once

class ITLCDragHost {
public:
    virtual ~ITLCDragHost() = default;
    // True when the list set the cursor itself.
    virtual bool GiveDragFeedback(int dropEffect) = 0;
};
