// The drop side of a thumbnail list: while a drag is over the list it
// scrolls near the edges, highlights the thumbnail under the mouse, hides
// and shows the drag image, and hands the drop first to the thumbnail under
// the point, then to the list's hooks. Points are the list's client
// coordinates; it reaches the list only through ITLCDropHost.
#pragma once

#include "ui/navigator/ITLCDropHost.h"

#include <QPoint>

#include <cstdint>

class QMimeData;
class QObject;

class CTLCDropTarget {
public:
    explicit CTLCDropTarget(ITLCDropHost& list) : m_list(list) {}

    // The source is the drag's source object (none for a drag from another
    // process). Each answers the drop effect; OnDropEx answers -1 when the
    // plain drop is to follow.
    int OnDragEnter(const QMimeData* data, const QObject* source, std::uint32_t keyState, const QPoint& point);
    int OnDragOver(const QMimeData* data, std::uint32_t keyState, const QPoint& point);
    void OnDragLeave();
    int OnDropEx(const QMimeData* data, int defaultEffect, int allowedEffects, const QPoint& point);
    bool OnDrop(const QMimeData* data, int effect, const QPoint& point);

    bool IsDragImagePresent() const { return m_imagePresent; }
    bool IsDragImageShown() const { return m_imageShown; }
    QPoint GetDragImagePoint() const { return m_imagePoint; }
    bool IsOwnDrag() const { return m_ownDrag; }

private:
    void HideImage();
    void LeaveProcessing();

    ITLCDropHost& m_list;
    bool m_imagePresent = false;
    bool m_imageShown = false;
    bool m_ownDrag = false;
    QPoint m_imagePoint;
};
