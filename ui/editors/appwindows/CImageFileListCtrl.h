// A thumbnail list of image-file thumbnails whose pixels are made by two
// worker threads, so that a list of many images opens at once: the priority
// worker renders, in request order, the thumbnails a paint found without
// pixels; the optional background worker renders every thumbnail in list
// order (at the lowest priority). A thumbnail rendered for a paint is
// repainted through a queued call on the window's thread. Cancelling waits
// until each worker has answered or has ended, so no worker touches a
// thumbnail while the list deletes it.
#pragma once

#include "ui/navigator/CThumbListCtrl.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CImageFileThumbnail;

class CImageFileListCtrl : public CThumbListCtrl {
    Q_OBJECT
public:
    explicit CImageFileListCtrl(bool backgroundRendering, QWidget* parent = nullptr);
    // Cancels and ends both workers before the thumbnails go.
    ~CImageFileListCtrl() override;

    // Adds an image-file thumbnail (the list owns it).
    bool AddImageThumbnail(CImageFileThumbnail* thumb, bool redraw = true);
    // With background rendering: renders every thumbnail of the list as it is now.
    void StartBackgroundRendering();
    // Stops both workers' passes and waits until each has answered or ended.
    void CancelRendering();
    // From the window's thread: queues the thumbnail for the priority worker.
    void QueueThumbnail(CImageFileThumbnail* thumb);
    void DeleteAllThumbnails(bool redraw = true) override;

    // From a worker: the thumbnail's cell is repainted on the window's thread.
    void PostRedrawItem(CImageFileThumbnail* thumb);
    // Thumbnails rendered so far (both workers), and repaints handed over.
    int GetRenderCount() const;
    int GetRedrawCount() const { return m_redraws; }
    bool IsBackgroundRenderingEnabled() const { return m_background; }

signals:
    // A rendered thumbnail's cell was invalidated.
    void ThumbnailRedrawn(CThumbnailBase* thumb);

private:
    void PriorityWorker();
    void BackgroundWorker();
    void StopWorkers();
    bool Render(CImageFileThumbnail* thumb);

    const bool m_background;
    mutable std::mutex m_mutex;  // the queue, the pass list and every flag below
    std::condition_variable m_changed;
    std::deque<CImageFileThumbnail*> m_queue;
    std::vector<CImageFileThumbnail*> m_pass;  // the background pass's thumbnails
    bool m_stop = false;
    bool m_priorityCancel = false, m_backgroundCancel = false;
    bool m_priorityEnded = false, m_backgroundEnded = false;
    bool m_backgroundStart = false;
    int m_renders = 0;
    QSize m_cell;  // the cell size the workers scale to
    int m_redraws = 0;
    std::thread m_priorityThread;
    std::thread m_backgroundThread;
};
