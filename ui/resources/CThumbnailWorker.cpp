/*
 * Turns queued keys into thumbnails on one background thread. Request queues a key and wakes Run,
 * which takes the keys in order and has Make load the cached PNG or compose the source afresh; the
 * result goes to the delivery function. The lock guards the queue, the set of known keys and the
 * settings, while the stop flag is atomic so that Compose can poll it without locking.
 */
#include "ui/resources/CThumbnailWorker.h"

#include "model/resources/QXDMUtil.h"
#include "platform/file/FilePaths.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr QRgb kWindowColour = 0xFFFFFFFFu;
constexpr QRgb kCheckerColour = 0xFFC0C0C0u;
constexpr std::int32_t kCheckerSide = 12;

// Lowest priority: the idle class where the system offers it.
void LowerThreadPriority()
{
    sched_param param {};
    // SCHED_IDLE takes no static priority but 0.
    param.sched_priority = 0;
    (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

// A plain name inside the folder, links resolved: nothing outside is read,
// written or deleted.
bool JoinInside(const std::string& folder, const std::string& name, std::string* out)
{
    if (folder.empty() || !IsPlainName(name) || out == nullptr) return false;
    return MakeConfinedPath(folder, name, out) == S_OK;
}

// A 24-bit copy of a picture of the thumbnail size, for the cache file.
bool ToBitmap(const QImage& picture, CImageBitmap* out)
{
    if (out->Create(picture.width(), picture.height(), 24) != S_OK) return false;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        std::uint8_t* to = out->Row(y);
        for (int x = 0; x < picture.width(); ++x) {
            // Blue, green, red: the order in which Compose reads the pixels back from a loaded
            // bitmap.
            to[x * 3] = static_cast<std::uint8_t>(qBlue(from[x]));
            to[x * 3 + 1] = static_cast<std::uint8_t>(qGreen(from[x]));
            to[x * 3 + 2] = static_cast<std::uint8_t>(qRed(from[x]));
        }
    }
    return true;
}

std::filesystem::file_time_type ModifiedTime(const std::string& path, bool* ok)
{
    std::error_code error;
    // The error_code form does not throw, so a missing cache file is an ordinary case here; an
    // exception escaping the worker thread would end the program.
    const auto time = std::filesystem::last_write_time(path, error);
    *ok = !error;
    return time;
}

}  // namespace

CThumbnailWorker::CThumbnailWorker(Delivery delivery) : m_delivery(std::move(delivery))
{
    // Started in the body, after all members are constructed, so Run finds the lock, the queue and
    // the flags ready.
    m_thread = std::thread([this] {
        LowerThreadPriority();
        Run();
    });
}

CThumbnailWorker::~CThumbnailWorker() { Stop(); }

void CThumbnailWorker::Configure(const std::string& resourceFolder, const std::string& thumbnailFolder,
                                 std::int32_t width, std::int32_t height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_resourceFolder = resourceFolder;
    m_thumbnailFolder = thumbnailFolder;
    m_width = std::max(1, width);
    m_height = std::max(1, height);
}

void CThumbnailWorker::Request(const std::string& key)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The set still holds a key whose picture is being made, so a request for it in that time
        // is dropped too.
        if (!m_queued.insert(key).second) return;
        m_queue.push_back(key);
    }
    m_wake.notify_one();
}

void CThumbnailWorker::ClearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A picture already in the making is not cancelled by this and is still delivered.
    m_queue.clear();
    m_queued.clear();
}

std::size_t CThumbnailWorker::PendingCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The key being worked on has left the queue and is not counted.
    return m_queue.size();
}

void CThumbnailWorker::Stop()
{
    {
        // Set under the lock: a worker between its check of the flag and its
        // wait would otherwise miss the wake-up below and never end.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    // An idle-class thread may wait long for a processor on a busy machine:
    // it gets the normal class back, so that it sees the flag soon.
    if (m_thread.joinable()) {
        sched_param param {};
        param.sched_priority = 0;
        (void)pthread_setschedparam(m_thread.native_handle(), SCHED_OTHER, &param);
    }
    m_wake.notify_all();
    // A thread cannot join itself, so the join is skipped when the delivery function calls Stop on
    // the worker thread.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

std::string CThumbnailWorker::ThumbnailFileName(const std::string& key)
{
    std::string name = key;
    // The extension stays part of the name, so logo.jpg and logo.png get separate cache files,
    // logo_jpg.png and logo_png.png.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name[dot] = '_';
    return name + ".png";
}

bool CThumbnailWorker::CachePath(const std::string& thumbnailFolder, const std::string& key, std::string* out)
{
    // The key is tested before its last dot changes: ".." would become "._.png" and no longer look
    // like a parent folder.
    return IsPlainName(key) && JoinInside(thumbnailFolder, ThumbnailFileName(key), out);
}

bool CThumbnailWorker::SourcePath(const std::string& resourceFolder, const std::string& key, std::string* out)
{
    return JoinInside(resourceFolder, key, out);
}

void CThumbnailWorker::Run()
{
    for (;;) {
        std::string key;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // The condition is checked before sleeping and after each wake-up, so a request queued
            // earlier is not missed and a spurious wake-up does no harm.
            m_wake.wait(guard, [this] { return m_stop.load() || !m_queue.empty(); });
            // Stopping wins over waiting requests, which stay undone.
            if (m_stop) return;
            key = m_queue.front();
            m_queue.pop_front();
        }
        // The request lock is not held while a picture is made.
        QImage picture = Make(key);
        if (m_stop) return;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Forgotten before delivery, so the delivery function can already request the same key
            // again.
            m_queued.erase(key);
        }
        // Called without the lock, which is not recursive: a delivery function that calls Request
        // would otherwise deadlock.
        if (m_delivery) m_delivery(key, picture);
    }
}

QImage CThumbnailWorker::Make(const std::string& key)
{
    std::string resourceFolder, thumbnailFolder;
    std::int32_t width = 0, height = 0;
    {
        // Copied together, so a Configure during the work cannot mix an old folder with a new
        // size.
        std::lock_guard<std::mutex> guard(m_lock);
        resourceFolder = m_resourceFolder;
        thumbnailFolder = m_thumbnailFolder;
        width = m_width;
        height = m_height;
    }
    std::string source, cache;
    if (!SourcePath(resourceFolder, key, &source)) return {};
    // Without a cache path the picture is still made, just not stored.
    const bool cached = CachePath(thumbnailFolder, key, &cache);
    bool sourceTimeKnown = false, cacheTimeKnown = false;
    const auto sourceTime = ModifiedTime(source, &sourceTimeKnown);
    const auto cacheTime = cached ? ModifiedTime(cache, &cacheTimeKnown) : std::filesystem::file_time_type();
    const auto loadCache = [&]() -> QImage {
        CImageBitmap stored;
        // A cache file of another size is refused, so a size changed by Configure leads to a fresh
        // picture.
        if (CImagingLibrary::LoadFile(cache, stored) != S_OK || stored.Width() != width ||
            stored.Height() != height)
            return {};
        return Compose(stored, width, height, &m_stop);
    };
    // A cache file not older than its source is taken as it is.
    if (cached && cacheTimeKnown && sourceTimeKnown && cacheTime >= sourceTime) {
        // A null picture, from a damaged cache file for instance, falls through to the source.
        QImage picture = loadCache();
        if (!picture.isNull()) return picture;
    }
    CImageBitmap image;
    if (CImagingLibrary::LoadFile(source, image) != S_OK) {
        // An unreadable source shows its last cached picture, if any.
        return cached && cacheTimeKnown ? loadCache() : QImage();
    }
    QImage picture = Compose(image, width, height, &m_stop);
    // Null also when stopped on the way, so no unfinished picture reaches the cache.
    if (picture.isNull()) return {};
    ++m_rendered;
    CImageBitmap stored;
    if (cached && ToBitmap(picture, &stored))
        (void)CImagingLibrary::SaveFile(stored, cache, EImageFileFormat::Png, 0);
    return picture;
}

QImage CThumbnailWorker::Compose(const CImageBitmap& source, std::int32_t width, std::int32_t height,
                                 const std::atomic<bool>* stop)
{
    if (source.IsEmpty() || width < 1 || height < 1) return {};
    // Conversion and resizing change the bitmap in place, so they work on a copy.
    CImageBitmap work = source;
    const bool alpha = work.BitsPerPixel() == 32;
    if (!alpha && work.BitsPerPixel() != 24 && CImagingLibrary::ConvertTo24(work) != S_OK) return {};
    // Shrunk to fit, keeping the aspect ratio; never enlarged.
    std::int32_t w = work.Width(), h = work.Height();
    if (w > width || h > height) {
        // The smaller ratio makes both sides fit: 400x200 into 100x100 gives 0.25 and so 100x50,
        // placed 25 rows down.
        const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
        // Rounded to nearest, but at least 1: 1000x2 into 100x100 scales the height to 0.2, which
        // would round to 0.
        w = std::clamp(static_cast<std::int32_t>(w * scale + 0.5), 1, width);
        h = std::clamp(static_cast<std::int32_t>(h * scale + 0.5), 1, height);
        if (CImagingLibrary::Resize(work, w, h) != S_OK) return {};
    }
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull()) return {};
    picture.fill(kWindowColour);
    const std::int32_t left = (width - w) / 2, top = (height - h) / 2;
    const std::int32_t bytes = work.BitsPerPixel() / 8;
    for (std::int32_t y = 0; y < h; ++y) {
        // Polled on each row, so Stop need not wait for the rest of the picture.
        if (stop != nullptr && stop->load()) return {};
        const std::uint8_t* from = work.Row(y);
        QRgb* to = reinterpret_cast<QRgb*>(picture.scanLine(top + y)) + left;
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint8_t* p = from + x * bytes;
            if (!alpha) {
                to[x] = qRgb(p[2], p[1], p[0]);
                continue;
            }
            // Squares are counted from the image's own corner: x 13, y 0 is grey, x 13, y 13 is
            // window colour again.
            const QRgb under = ((x / kCheckerSide) + (y / kCheckerSide)) % 2 != 0 ? kCheckerColour : kWindowColour;
            const int a = p[3];
            // Adding 127 rounds to nearest: 255 over 192 at alpha 128 gives 224, where plain
            // division would give 223.
            const auto mix = [a](int over, int back) { return (over * a + back * (255 - a) + 127) / 255; };
            to[x] = qRgb(mix(p[2], qRed(under)), mix(p[1], qGreen(under)), mix(p[0], qBlue(under)));
        }
    }
    return picture;
}
