/*
 * Offers each drag step to the thumbnail under the point first and to the list if the thumbnail
 * declines. Declining is -1 in OnDragOver and OnDropEx, and false in OnDrop. OnDragEnter sets up
 * the drag-image state that the later calls read and change, and LeaveProcessing ends it together
 * with the highlight.
 */
#include "ui/navigator/CTLCDropTarget.h"

#include "ui/navigator/CTLCDragData.h"
#include "ui/navigator/CThumbnailBase.h"
#include "ui/navigator/ThumbListTypes.h"

#include <QMimeData>

#include <algorithm>

int CTLCDropTarget::OnDragEnter(const QMimeData* data, const QObject* source, std::uint32_t keyState,
                                const QPoint& point)
{
    m_imagePresent = false;
    m_imageShown = false;
    m_ownDrag = CTLCDragData::IsOwnData(data, source);
    QString format = QString::fromLatin1(CTLCDragData::kImageFormat);
    // The list receives the format name by pointer and may replace it, so this call comes before
    // the lookup.
    m_list.OnDragEnter(data, keyState, &format);
    if (m_ownDrag && data->hasFormat(format)) {
        m_imagePresent = CTLCDragData::UnpackImageMarker(data->data(format)) != 0;
        m_imagePoint = point;
        m_imageShown = true;
    }
    return TLC_DROPEFFECT_NONE;
}

void CTLCDropTarget::HideImage()
{
    m_imageShown = false;
}

int CTLCDropTarget::OnDragOver(const QMimeData* data, std::uint32_t keyState, const QPoint& point)
{
    // Auto-scroll near the edges.
    const QSize step = m_list.GetLineStep() / 6;
    const int border = m_list.GetAutoScrollBorder();
    const QRect client = m_list.GetClientRect();
    const QRect inner = client.adjusted(border, border, -border, -border);
    const QPoint position = m_list.GetScrollPosition();
    const QSize extent = m_list.GetContentExtent();
    int dx = 0;
    int dy = 0;
    // In a client area 200 wide with a border of 20, points right of x = 179 scroll right. With
    // content 500 wide this stops at scroll position 300.
    if (point.x() > inner.right() && position.x() < std::max(0, extent.width() - client.width())) dx = step.width();
    else if (point.x() < inner.left() && position.x() > 0) dx = -step.width();
    if (point.y() > inner.bottom() && position.y() < std::max(0, extent.height() - client.height())) dy = step.height();
    else if (point.y() < inner.top() && position.y() > 0) dy = -step.height();
    const bool scrolls = dx != 0 || dy != 0;

    CThumbnailBase* thumb = m_list.HitTest(point.x(), point.y());
    int effect = -1;
    if (thumb) effect = thumb->OnDragOver(data, keyState);
    if (effect == -1) effect = m_list.OnDragOver(thumb, data, keyState, point.x(), point.y());
    if (effect == -1) effect = TLC_DROPEFFECT_NONE;

    const bool hilite = (m_list.GetListStyle() & TLCS_DROPHILITE) != 0;
    // The image is hidden before the highlight or the scroll position changes, and is shown again
    // below unless the effect is none. The comparison with the hot thumbnail has to run before
    // SetHotThumbnail, which would make the two equal.
    if (m_imagePresent &&
        (effect == TLC_DROPEFFECT_NONE || (hilite && m_list.GetHotThumbnail() != thumb) || scrolls))
        HideImage();
    if (hilite) m_list.SetHotThumbnail(thumb);
    if (scrolls) m_list.DropScrollBy(QSize(dx, dy));
    if (m_imagePresent) {
        m_imagePoint = point;
        if (effect != TLC_DROPEFFECT_NONE) m_imageShown = true;
    }
    return effect;
}

// Shared end of a leave, a drop and a handled OnDropEx. It also tells the list that the drag has
// left, so the list gets OnDragLeave after a drop too.
void CTLCDropTarget::LeaveProcessing()
{
    if (m_imagePresent) HideImage();
    m_imagePresent = false;
    m_imageShown = false;
    m_list.OnDragLeave();
    if (m_list.GetListStyle() & TLCS_DROPHILITE) m_list.SetHotThumbnail(nullptr);
}

void CTLCDropTarget::OnDragLeave()
{
    LeaveProcessing();
    m_ownDrag = false;
}

int CTLCDropTarget::OnDropEx(const QMimeData* data, int defaultEffect, int allowedEffects, const QPoint& point)
{
    if (m_imagePresent) HideImage();
    m_imagePresent = false;
    m_imageShown = false;
    CThumbnailBase* thumb = m_list.HitTest(point.x(), point.y());
    int effect = -1;
    if (thumb) effect = thumb->OnDropEx(data, defaultEffect, allowedEffects);
    if (effect == -1) effect = m_list.OnDropEx(thumb, data, defaultEffect, allowedEffects, point.x(), point.y());
    // On -1 neither the thumbnail nor the list took the drop, so the highlight stays and the list
    // is not yet told of a leave; OnDrop or OnDragLeave does both later.
    if (effect != -1) LeaveProcessing();
    return effect;
}

bool CTLCDropTarget::OnDrop(const QMimeData* data, int effect, const QPoint& point)
{
    bool result = false;
    CThumbnailBase* thumb = m_list.HitTest(point.x(), point.y());
    // The thumbnail's return value says whether it handled the drop, while the outcome comes back
    // through result. If it declines, the list's answer replaces whatever was stored there.
    if (!thumb || !thumb->OnDrop(data, effect, &result))
        result = m_list.OnDrop(thumb, data, effect, point.x(), point.y());
    LeaveProcessing();
    m_ownDrag = false;
    return result;
}
