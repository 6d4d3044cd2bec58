// The drop side of a grid: what a drag does while it is over the grid (the
// scroll bands, the hover that expands a collapsed row, the highlighted
// row, the drag image) and where a drop goes: first the row under the
// point, then the grid's hooks.
#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

class CPropertyListCtrl;
class QMimeData;
class QObject;

class CPLCDropTarget {
public:
    explicit CPLCDropTarget(CPropertyListCtrl& grid) : m_grid(grid) {}

    // The four steps of a drag over the grid, with points in the grid's
    // client coordinates. The source is the drag's source object (none for
    // a drag from another process). Each answers the drop effect.
    int OnDragEnter(const QMimeData* data, const QObject* source, std::uint32_t keyState, const QPoint& point);
    int OnDragOver(const QMimeData* data, std::uint32_t keyState, const QPoint& point);
    void OnDragLeave();
    int OnDrop(const QMimeData* data, int effect, int allowedEffects, const QPoint& point);

    // Whether the current drag came from a grid of this process.
    bool IsOwnDrag() const { return m_ownDrag; }
    std::uint32_t GetDragImageMarker() const { return m_imageMarker; }
    bool IsDragImageEntered() const { return m_imageEntered; }
    bool IsDragImageShown() const { return m_imageShown; }
    QPoint GetDragImagePoint() const { return m_imagePoint; }
    bool IsScrollTimerRunning() const { return m_scrollTimer; }

    // Hides the drag image while the grid scrolls and shows it again after.
    void HideDragImage();
    void ShowDragImage();

private:
    void MoveDragImage(const QPoint& point);
    QRect ImageRect() const;

    std::uint32_t m_imageMarker = 0;
    bool m_imageEntered = false;
    bool m_scrollTimer = false;
    CPropertyListCtrl& m_grid;
    bool m_ownDrag = false;
    bool m_imageShown = false;
    QPoint m_imagePoint;
    QPoint m_lastPoint{-1, -1};
};
