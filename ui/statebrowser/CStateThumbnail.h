// One state of the button shown in the state list. The thumbnail does not
// render while the list paints: it asks for a picture, and the list's worker
// renders it into the list's surface and hands it back; the thumbnail keeps
// the picture and blits it on every paint.
#pragma once

#include "ui/navigator/CThumbnailBase.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <mutex>
#include <string>

class CStateListCtrl;

class CStateThumbnail : public CThumbnailBase {
public:
    CStateThumbnail(CStateListCtrl& list, std::int32_t state);

    std::int32_t StateNumber() const { return m_state; }
    void SetStateNumber(std::int32_t state) { m_state = state; }

    std::string GetCaption() const override;
    void Draw(QPainter& painter, const QRect& image) override;
    bool DrawLabel(QPainter& painter, const QRect& label) override;

    // The size the picture is rendered at; a new size discards the picture.
    void SetPictureSize(int width, int height);
    QSize GetPictureSize() const;
    // The button's max active state; the label is hatched above it.
    void SetMaxActiveState(std::int32_t n);
    std::int32_t GetMaxActiveState() const { return m_maxActiveState; }
    // Marks the picture as wanted and queues the thumbnail in its list.
    void RequestRender();
    void DiscardPicture();
    bool HasPicture() const;
    bool IsRenderRequested() const;
    // A copy of the rendered picture (null when none).
    QImage Picture() const;

    // Worker side, with the list's data lock held: renders the picture when
    // one is wanted and none is there; true when a picture was made.
    bool RenderIfRequested();

private:
    CStateListCtrl& m_list;
    std::int32_t m_state;
    std::int32_t m_maxActiveState = 256;
    mutable std::mutex m_lock;  // picture, size, requested flag
    QImage m_picture;
    QSize m_size{0, 0};
    bool m_requested = false;
};
