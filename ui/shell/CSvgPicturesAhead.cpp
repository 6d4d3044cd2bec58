#include "ui/shell/CSvgPicturesAhead.h"

#include "ui/shell/CSvgFileIconEngine.h"

#include "platform/threading/WorkerCpu.h"

#include <QSvgRenderer>

#include <exception>
#include <utility>

CSvgPicturesAhead& CSvgPicturesAhead::Instance()
{
    static CSvgPicturesAhead store;
    return store;
}

CSvgPicturesAhead::~CSvgPicturesAhead() { Finish(); }

void CSvgPicturesAhead::Start(const QStringList& files, const QSize& size)
{
    Finish();
    if (files.isEmpty() || size.isEmpty()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_size = size;
    }
    try {
        // Off the main thread's CPU, which it would otherwise take over.
        m_worker = Threading::StartOffCreatorCpu([this, files, size] { Draw(files, size); });
    } catch (const std::exception&) {
        // Without the worker every picture is drawn when it is first needed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_size = QSize();
    }
}

void CSvgPicturesAhead::Draw(QStringList files, QSize size)
{
    for (const QString& file : files) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_claimed.count(file) != 0 || m_pictures.count(file) != 0) continue;
        }
        // A picture with text is drawn here too: its fonts are loaded for
        // this thread as they are for the main thread, and draw alike.
        QImage picture;
        {
            QSvgRenderer renderer(file);
            if (renderer.isValid()) picture = CSvgFileIconEngine::DrawPicture(renderer, size);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_claimed.count(file) == 0) m_pictures.emplace(file, std::move(picture));
    }
}

bool CSvgPicturesAhead::Take(const QString& file, const QSize& size, QImage* picture)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (size != m_size || m_size.isEmpty()) return false;
    m_claimed.insert(file);
    const auto found = m_pictures.find(file);
    if (found == m_pictures.end()) return false;
    *picture = std::move(found->second);
    m_pictures.erase(found);
    return true;
}

void CSvgPicturesAhead::Wait()
{
    if (m_worker.joinable()) m_worker.join();
}

void CSvgPicturesAhead::Finish()
{
    Wait();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures.clear();
    m_claimed.clear();
    m_size = QSize();
}
