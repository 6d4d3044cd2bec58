/*
 * Works out a drop-down's frame from plain numbers and supplies the screen rectangle it is laid
 * out in. LayOutDropDown settles the row count and the side first, because the count decides
 * whether a scroll bar widens the frame, and only then the left and right edges. DropDownDesktop
 * and SetDropDownDesktop share one static rectangle, which wins over the real screen while it is
 * not empty.
 */
#include "ui/properties/rows/DropDownLayout.h"

#include <algorithm>

CDropDownLayout LayOutDropDown(const CDropDownRequest& r)
{
    CDropDownLayout out;
    const int itemHeight = std::max(r.itemHeight, 1);
    const int rowBottom = r.row.top() + r.row.height();
    const int desktopBottom = r.desktop.top() + r.desktop.height();
    const int desktopRight = r.desktop.left() + r.desktop.width();
    int left = r.nameRight + 1;
    int right = r.row.left() + r.row.width();
    // Everything but the rows: the borders, the band and the frame's own 2 pixels.
    const int chrome = 2 * r.border + r.band + 2;

    int rows = std::max(r.count, 1);
    if (r.maxVisibleRows >= 1 && r.maxVisibleRows < rows) rows = r.maxVisibleRows;
    const int belowTop = rowBottom - 1;
    const int fitBelow = std::max((desktopBottom - belowTop - 2 * r.border - r.band) / itemHeight, 0);
    // Above, the frame ends one pixel inside the row's top edge.
    const int aboveBottom = r.row.top() + 1;
    const int fitAbove = std::max((aboveBottom - r.desktop.top() - chrome) / itemHeight, 0);
    // A row at top 700, 20 high, on a 768 high screen with 16 pixel items and a border of 1 leaves
    // (768 - 719 - 2) / 16 = 2 rows below and 43 above. Five wanted rows therefore open upward, 84
    // high, from 617.
    if (fitBelow < rows && fitAbove > fitBelow) {
        out.upward = true;
        rows = std::min(rows, fitAbove);
    }
    else {
        rows = std::min(rows, fitBelow);
    }

    int width = r.contentWidth;
    if (rows < r.count) {
        width += r.scrollBarWidth;
        out.scrolls = true;
    }
    // Never wider than the screen.
    const bool screenWide = width > r.desktop.width() - 2;
    if (screenWide) width = std::max(r.desktop.width() - 2, 1);
    // With left 151, right 300 and a width of 200 the frame lacks 51 pixels, so left moves to 100.
    // Right moves instead only when the left side is too narrow and the right has more room.
    if (right - left < width) {
        const int growth = width - (right - left);
        const int roomLeft = left - r.desktop.left();
        const int roomRight = desktopRight - right;
        if (roomLeft < growth && roomLeft < roomRight) right = left + width;
        else left = right - width;
    }
    // A frame as wide as the screen stays on it.
    if (screenWide && right + 2 > desktopRight) {
        const int shift = std::min(right + 2 - desktopRight, left - r.desktop.left());
        if (shift > 0) {
            left -= shift;
            right -= shift;
        }
    }
    const int frameWidth = (right - left) + 2;
    const int height = rows * itemHeight + chrome;
    const int top = out.upward ? aboveBottom - height : belowTop;
    out.frame = QRect(left, top, frameWidth, height);
    out.rows = rows;
    return out;
}

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QRect& DesktopOverride()
{
    static QRect desktop;
    return desktop;
}
}  // namespace

QRect DropDownDesktop(const QWidget* near)
{
    if (!DesktopOverride().isEmpty()) return DesktopOverride();
    QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void SetDropDownDesktop(const QRect& desktop) { DesktopOverride() = desktop; }
