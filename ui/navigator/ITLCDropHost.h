// What the drop target of a thumbnail list needs of its list: the layout
// figures for the auto-scroll, the hit test, the hot thumbnail and the
// list's drop hooks. The list implements it; the drop target sees no more
// of the list than this.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class CThumbnailBase;
class QMimeData;

class ITLCDropHost {
public:
    virtual ~ITLCDropHost() = default;

    virtual std::uint32_t GetListStyle() const = 0;
    virtual int GetAutoScrollBorder() const = 0;
    virtual QSize GetLineStep() const = 0;
    virtual QRect GetClientRect() const = 0;
    virtual QPoint GetScrollPosition(int reference = 0) const = 0;
    virtual QSize GetContentExtent() const = 0;
    // Scrolls by the distance and updates the window at once.
    virtual void DropScrollBy(QSize by) = 0;
    virtual CThumbnailBase* HitTest(int x, int y, int* part = nullptr) const = 0;
    virtual CThumbnailBase* GetHotThumbnail() const = 0;
    virtual void SetHotThumbnail(CThumbnailBase* thumb) = 0;

    virtual void OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat) = 0;
    virtual int OnDragOver(CThumbnailBase* thumb, const QMimeData* data, std::uint32_t keyState, int x, int y) = 0;
    virtual void OnDragLeave() = 0;
    virtual int OnDropEx(CThumbnailBase* thumb, const QMimeData* data, int defaultEffect, int allowedEffects, int x,
                         int y) = 0;
    virtual bool OnDrop(CThumbnailBase* thumb, const QMimeData* data, int effect, int x, int y) = 0;
};
