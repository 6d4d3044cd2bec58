/*
 * A thumbnail list that renders its images on worker threads: one serves thumbnails queued by
 * request, and an optional one walks through the whole list at idle priority. Both wait on one
 * condition variable, and m_mutex guards the queue, the pass, the cell size and the flags they
 * share with the list's thread. CancelRendering raises the cancel flags and waits until each
 * worker has answered or ended. Results come back through PostRedrawItem, which moves the redraw
 * to the list's own thread.
 */
#include "ui/editors/appwindows/CImageFileListCtrl.h"

#include "platform/Trace.h"
#include "ui/editors/appwindows/CImageFileThumbnail.h"

#include <QMetaObject>
#include <QPointer>

#include <pthread.h>
#include <sched.h>

CImageFileListCtrl::CImageFileListCtrl(bool backgroundRendering, QWidget* parent)
    : CThumbListCtrl(parent), m_background(backgroundRendering)
{
    // Workers read the size from this copy under the lock instead of asking the widget from
    // another thread; it has to be set before the threads start.
    m_cell = GetThumbnailSize();
    m_priorityThread = std::thread([this] { PriorityWorker(); });
    if (m_background) {
        m_backgroundThread = std::thread([this] { BackgroundWorker(); });
        // The lowest priority the scheduler gives a normal thread.
        sched_param param{};
        pthread_setschedparam(m_backgroundThread.native_handle(), SCHED_IDLE, &param);
    }
}

CImageFileListCtrl::~CImageFileListCtrl()
{
    // The order matters: rendering is cancelled while the workers can still answer, then they are
    // joined, then the thumbnails go. The second cancel inside DeleteAllThumbnails does not block,
    // because the workers have marked themselves ended.
    CancelRendering();
    StopWorkers();
    DeleteAllThumbnails(false);
}

void CImageFileListCtrl::StopWorkers()
{
    {
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_backgroundThread.joinable()) m_backgroundThread.join();
    if (m_priorityThread.joinable()) m_priorityThread.join();
}

bool CImageFileListCtrl::AddImageThumbnail(CImageFileThumbnail* thumb, bool redraw)
{
    if (!thumb) return false;
    thumb->SetOwner(this);
    return AddThumbnail(thumb, redraw);
}

void CImageFileListCtrl::StartBackgroundRendering()
{
    if (!m_background) return;
    // Collected before taking the lock, so the workers are not held up while the list is walked. A
    // parent is directly followed by its children.
    std::vector<CImageFileThumbnail*> pass;
    for (int i = 0; i < GetTopLevelCount(); ++i) {
        auto* thumb = dynamic_cast<CImageFileThumbnail*>(GetTopLevelThumbnail(i));
        if (!thumb) continue;
        pass.push_back(thumb);
        for (int c = 0; c < thumb->GetChildCount(); ++c) {
            auto* child = dynamic_cast<CImageFileThumbnail*>(thumb->GetChild(c));
            if (!child) break;
            pass.push_back(child);
        }
    }
    {
        std::lock_guard guard(m_mutex);
        m_cell = GetThumbnailSize();
        m_pass = std::move(pass);
        m_backgroundStart = true;
    }
    m_changed.notify_all();
}

void CImageFileListCtrl::QueueThumbnail(CImageFileThumbnail* thumb)
{
    {
        std::lock_guard guard(m_mutex);
        m_cell = GetThumbnailSize();
        // The same thumbnail may be queued twice; the worker skips it the second time once it has
        // its image.
        m_queue.push_back(thumb);
    }
    m_changed.notify_all();
}

// Blocks until a render in progress is finished, since workers look at the flags only between
// thumbnails. It must not be called from a worker, which would wait for its own answer.
void CImageFileListCtrl::CancelRendering()
{
    std::unique_lock lock(m_mutex);
    m_priorityCancel = true;
    if (m_background) m_backgroundCancel = true;
    m_changed.notify_all();
    // Each worker clears its flag when it has stopped its pass; one that has
    // ended answers by having ended.
    m_changed.wait(lock, [this] {
        return (!m_priorityCancel || m_priorityEnded) && (!m_backgroundCancel || m_backgroundEnded);
    });
    // A worker that has ended never clears its flag, so it is done here.
    m_priorityCancel = m_backgroundCancel = false;
    m_queue.clear();
    m_pass.clear();
    m_backgroundStart = false;
}

void CImageFileListCtrl::DeleteAllThumbnails(bool redraw)
{
    // The queue and the pass hold plain pointers, so they are emptied before the base class
    // deletes the thumbnails.
    CancelRendering();
    CThumbListCtrl::DeleteAllThumbnails(redraw);
}

bool CImageFileListCtrl::Render(CImageFileThumbnail* thumb)
{
    QSize cell;
    {
        // The lock covers only the copy and the counter; rendering runs without it so that
        // queueing stays quick. The count includes renders that fail.
        std::lock_guard guard(m_mutex);
        cell = m_cell;
        ++m_renders;
    }
    return thumb->RenderThumbnail(cell.width(), cell.height());
}

int CImageFileListCtrl::GetRenderCount() const
{
    std::lock_guard guard(m_mutex);
    return m_renders;
}

void CImageFileListCtrl::PriorityWorker()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_priorityCancel || !m_queue.empty(); });
        if (m_stop) break;
        if (m_priorityCancel) {
            m_priorityCancel = false;  // the answer: the pass has stopped
            m_changed.notify_all();
            continue;
        }
        CImageFileThumbnail* thumb = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        // Thumbnails are deleted only after a cancel has been answered, and
        // the answer comes from this thread: the thumbnail lives.
        if (thumb->IsRequested() && !thumb->HasThumbnail()) Render(thumb);
        lock.lock();
    }
    // Lets a later CancelRendering return although nobody is left to answer it.
    m_priorityEnded = true;
    m_changed.notify_all();
}

void CImageFileListCtrl::BackgroundWorker()
{
    std::unique_lock lock(m_mutex);
    std::size_t next = 0;
    for (;;) {
        // m_backgroundStart stays set during a pass, so this wait falls through and each round
        // renders one thumbnail, with stop and cancel checked in between.
        m_changed.wait(lock, [this] { return m_stop || m_backgroundCancel || m_backgroundStart; });
        if (m_stop) break;
        if (m_backgroundCancel) {
            m_backgroundCancel = false;
            // Without this the cancelled pass would start again from the first thumbnail.
            m_backgroundStart = false;
            next = 0;
            m_changed.notify_all();
            continue;
        }
        if (next >= m_pass.size()) {
            m_backgroundStart = false;
            next = 0;
            continue;
        }
        CImageFileThumbnail* thumb = m_pass[next++];
        lock.unlock();
        if (!thumb->HasThumbnail() && thumb->IsImageLoadingEnabled()) Render(thumb);
        lock.lock();
    }
    m_backgroundEnded = true;
    m_changed.notify_all();
}

void CImageFileListCtrl::PostRedrawItem(CImageFileThumbnail* thumb)
{
    // The list may be gone by the time the queued call runs; the QPointer is then null.
    QPointer<CImageFileListCtrl> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, thumb] {
            if (!self) return;
            // Only a thumbnail still in the list (a deleted one is never looked at).
            for (int i = 0; i < self->GetItemCount(); ++i) {
                // The pointer is only compared until it is found in the list, as the thumbnail may
                // have been deleted since the call was posted.
                if (self->GetThumbnail(i) != thumb) continue;
                self->InvalidateThumbnail(thumb);
                ++self->m_redraws;
                emit self->ThumbnailRedrawn(thumb);
                return;
            }
        },
        Qt::QueuedConnection);
}
