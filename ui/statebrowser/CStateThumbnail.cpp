/*
 * Keeps and paints the picture of one button state. Draw works on a copy of the stored picture;
 * when there is none it sets the requested flag, queues the thumbnail in the list and paints
 * nothing. RenderIfRequested later gets the picture from the list and clears the flag, so a
 * following Draw can blit it. One mutex guards picture, size and flag; the state number and the
 * max active state lie outside it.
 */
#include "ui/statebrowser/CStateThumbnail.h"

#include "ui/statebrowser/CStateListCtrl.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>

CStateThumbnail::CStateThumbnail(CStateListCtrl& list, std::int32_t state) : m_list(list), m_state(state) {}

std::string CStateThumbnail::GetCaption() const
{
    const std::int32_t type = m_list.ButtonType();
    // Types 1 and 3 number their states. For other types states 1 and 2 read "Off" and "On", and
    // state 3 still becomes "State 3".
    if (type != 1 && type != 3) {
        if (m_state == 1) return "Off";
        if (m_state == 2) return "On";
    }
    char text[32];
    std::snprintf(text, sizeof text, "State %ld", static_cast<long>(m_state));
    return text;
}

void CStateThumbnail::SetPictureSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // An unchanged size keeps the picture. After a real change nothing is queued here; the next
    // Draw finds no picture and asks for one.
    if (m_size == QSize(width, height)) return;
    m_picture = QImage();
    m_size = QSize(width, height);
}

QSize CStateThumbnail::GetPictureSize() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_size;
}

void CStateThumbnail::SetMaxActiveState(std::int32_t n)
{
    // Repaints only when the hatching flips: for state 5, going from 3 to 4 changes nothing, going
    // from 4 to 5 removes it.
    const bool wasAbove = m_state > m_maxActiveState;
    m_maxActiveState = n;
    if (wasAbove != (m_state > n)) m_list.InvalidateThumbnail(this);
}

void CStateThumbnail::RequestRender()
{
    {
        // The flag is set before queueing, so a worker that takes the thumbnail at once finds it.
        // The lock is released before the list is called.
        std::lock_guard<std::mutex> lock(m_lock);
        m_requested = true;
    }
    m_list.QueueRender(this);
}

void CStateThumbnail::DiscardPicture()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_picture = QImage();
}

bool CStateThumbnail::HasPicture() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_picture.isNull();
}

bool CStateThumbnail::IsRenderRequested() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requested;
}

QImage CStateThumbnail::Picture() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_picture;
}

bool CStateThumbnail::RenderIfRequested()
{
    // Held across RenderState, so Picture() waits until rendering ends. The mutex is not
    // recursive: RenderState must not call this thumbnail's locking methods on the same thread.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_requested || !m_picture.isNull() || m_size.width() <= 0 || m_size.height() <= 0) return false;
    QImage picture = m_list.RenderState(m_state, m_size);
    // A failed render leaves the request set, so a later call tries again.
    if (picture.isNull()) return false;
    m_picture = std::move(picture);
    m_requested = false;
    return true;
}

void CStateThumbnail::Draw(QPainter& painter, const QRect& image)
{
    const QImage picture = Picture();
    if (picture.isNull()) {
        RequestRender();
        return;
    }
    if (image.size() == picture.size()) {
        painter.drawImage(image.topLeft(), picture);
        return;
    }
    // Fitted into the rectangle, centred along the longer side.
    QRect target = image;
    const double boxRatio = static_cast<double>(image.width()) / std::max(image.height(), 1);
    const double ratio = static_cast<double>(picture.width()) / std::max(picture.height(), 1);
    // A 50x50 picture in a 200x100 box has ratio 1 against 2: it is drawn 100 wide, 50 pixels in
    // from the left.
    if (boxRatio > ratio) {
        const int w = static_cast<int>(image.height() * ratio + 0.5);
        target = QRect(image.left() + (image.width() - w) / 2, image.top(), w, image.height());
    } else if (boxRatio < ratio) {
        const int h = static_cast<int>(image.width() / ratio + 0.5);
        target = QRect(image.left(), image.top() + (image.height() - h) / 2, image.width(), h);
    }
    painter.drawImage(target, picture);
}

bool CStateThumbnail::DrawLabel(QPainter& painter, const QRect& label)
{
    const QColor back = painter.background().color();
    const int mean = (back.red() + back.green() + back.blue()) / 3;
    // Dark backgrounds get a lighter line, others a darker one: a mean of 240 gives channels 64
    // lower.
    const int step = mean < 96 ? 64 : -64;
    const auto channel = [step](int c) { return std::clamp(c + step, 0, 255); };
    const QColor line(channel(back.red()), channel(back.green()), channel(back.blue()));
    painter.save();
    painter.setPen(QPen(line, 1));
    painter.setBrush(back);
    // A one-pixel pen draws one pixel beyond the rectangle's size, hence the reduction by one.
    painter.drawRect(label.adjusted(0, 0, -1, -1));
    if (m_state > m_maxActiveState) {
        // Two families of 45-degree lines 8 pixels apart, cut to the label.
        painter.setClipRect(label);
        const int height = label.height();
        // Starts about one height left of the label so that lines entering through its left edge
        // are drawn too. bottom() + 1 is top + height, which makes the slope exactly 45 degrees.
        for (int x = label.left() - height + 4; x < label.right() + 1; x += 8)
            painter.drawLine(x, label.top(), x + height, label.bottom() + 1);
        for (int x = label.left() - height + 12; x < label.right() + 1 + height; x += 8)
            painter.drawLine(x - height, label.bottom(), x, label.top() - 1);
    }
    painter.restore();
    return false;
}
