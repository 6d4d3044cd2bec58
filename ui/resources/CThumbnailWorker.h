// The background worker of the owner-data list: it makes the thumbnails of
// image files at the lowest thread priority, keeps them as PNG files in the
// thumbnail folder and reuses a cached file as long as it is not older than
// its source. Finished pictures are handed to the delivery function, which
// runs on the worker thread and must pass them on to the user-interface
// thread (the list posts them); the worker never touches the list's own
// data. Stopping is cooperative: the stop flag is checked between requests
// and inside a picture's composition, and the destructor joins the thread.
#pragma once

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class CImageBitmap;

class CThumbnailWorker {
public:
    // The key, the picture (null when the file gives none) on the worker thread.
    using Delivery = std::function<void(const std::string& key, const QImage& picture)>;

    // Starts the thread.
    explicit CThumbnailWorker(Delivery delivery);
    ~CThumbnailWorker();
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;

    // The folders (the thumbnail folder empty when no cache files are kept)
    // and the picture size; requests already queued use the new values.
    void Configure(const std::string& resourceFolder, const std::string& thumbnailFolder, std::int32_t width,
                   std::int32_t height);
    // Queues a key once (a key already waiting is not queued again).
    void Request(const std::string& key);
    // Drops every waiting request.
    void ClearRequests();
    std::size_t PendingCount() const;
    // Sets the stop flag, wakes the thread and joins it; idempotent.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    // How many pictures were composed from a source file (not from the cache).
    std::int64_t RenderedCount() const { return m_rendered.load(); }

    // The cache file of a key: the key with its last "." replaced by "_",
    // and ".png" (logo.jpg gives logo_jpg.png).
    static std::string ThumbnailFileName(const std::string& key);
    // The full path of a key's cache file or source file inside its folder;
    // false for a key that is not a plain name or a folder that is empty.
    static bool CachePath(const std::string& thumbnailFolder, const std::string& key, std::string* out);
    static bool SourcePath(const std::string& resourceFolder, const std::string& key, std::string* out);
    // Composes a picture of exactly width x height: the image centred on the
    // window colour, shrunk to fit keeping its aspect ratio when larger, its
    // transparent parts over a checkerboard. Null when stop is set on the way.
    static QImage Compose(const CImageBitmap& source, std::int32_t width, std::int32_t height,
                          const std::atomic<bool>* stop);

private:
    void Run();
    QImage Make(const std::string& key);

    Delivery m_delivery;
    mutable std::mutex m_lock;  // guards everything below but the flags
    std::condition_variable m_wake;
    std::deque<std::string> m_queue;
    std::set<std::string> m_queued;
    std::string m_resourceFolder;
    std::string m_thumbnailFolder;
    std::int32_t m_width = 100;
    std::int32_t m_height = 100;
    std::atomic<bool> m_stop {false};
    std::atomic<std::int64_t> m_rendered {0};
    std::thread m_thread;
};
