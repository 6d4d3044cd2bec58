// The drag side of a grid: runs the drag of a row and lets the grid choose
// the cursors (OnGiveFeedback) as the drop effect changes.
#pragma once

#include <QObject>

#include <functional>

class CPropertyListCtrl;
class QDrag;

class CPLCDropSource {
public:
    // What runs a drag to its end and answers the drop action. QDrag::exec
    // unless another is set; a window system without drags (offscreen)
    // takes a loop that hands the data to the drop targets itself.
    using DragLoop = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)>;

    explicit CPLCDropSource(CPropertyListCtrl& grid) : m_grid(grid) {}

    void SetDragLoop(DragLoop loop) { m_loop = std::move(loop); }

    // Runs the drag; the drop effect it ended with.
    int DoDragDrop(QDrag& drag, int allowedEffects);

private:
    CPropertyListCtrl& m_grid;
    DragLoop m_loop;
};
