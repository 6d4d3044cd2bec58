// The drag side of a thumbnail list: runs the drag to its end and lets the
// list choose the cursor as the drop effect changes.
#pragma once

#include "ui/navigator/ITLCDragHost.h"

#include <Qt>

#include <functional>

class QDrag;

class CTLCDropSource {
public:
    // What runs a drag to its end and answers the drop action: QDrag::exec
    // unless another is set (a window system without drags, offscreen,
    // takes a loop that hands the data to the drop targets itself).
    using DragLoop = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)>;

    explicit CTLCDropSource(ITLCDragHost& list) : m_list(list) {}

    void SetDragLoop(DragLoop loop) { m_loop = std::move(loop); }
    // True when the list set the cursor (else the default cursors apply).
    bool GiveFeedback(int effect) { return m_list.GiveDragFeedback(effect); }
    // Runs the drag; the drop effect it ended with. The drag is deleted.
    int DoDragDrop(QDrag* drag, int allowedEffects);

private:
    ITLCDragHost& m_list;
    DragLoop m_loop;
};
