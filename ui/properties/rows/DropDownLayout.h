// Where a row's drop-down (the list of a list row, the tree of a tree row)
// lies on the screen and how many rows it shows: under the row from the
// name column to the row's end, as many rows as there are entries up to
// the row limit and what fits on the screen, and wider (growing to the
// left, or to the right near the left edge) when the widest entry needs
// it. Where fewer rows fit below the row than above it, it opens upward,
// so that a row near the bottom of the screen still offers its entries.
#pragma once

#include <QRect>

struct CDropDownRequest {
    QRect row;            // the row, in screen coordinates
    int nameRight = 0;    // the screen x of the name cell's right edge
    QRect desktop;        // the screen's available rectangle
    int itemHeight = 16;
    int band = 0;         // the list-button band under the rows
    int count = 0;        // the entries (or nodes)
    int maxVisibleRows = 5;
    int contentWidth = 0; // the widest entry, a "0" and two borders
    int scrollBarWidth = 16;
    int border = 1;       // one border width
};

struct CDropDownLayout {
    QRect frame;
    int rows = 0;
    bool upward = false;
    bool scrolls = false;
};

CDropDownLayout LayOutDropDown(const CDropDownRequest& request);

class QWidget;

// The screen rectangle the drop-downs lie in: the available rectangle of
// the screen the widget is on, or the rectangle set here (an empty one
// goes back to the screen's).
QRect DropDownDesktop(const QWidget* near);
void SetDropDownDesktop(const QRect& desktop);
