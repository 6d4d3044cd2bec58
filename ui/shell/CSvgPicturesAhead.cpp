#include "ui/shell/CSvgPicturesAhead.h"

#include "ui/shell/CSvgFileIconEngine.h"

#include "platform/threading/WorkerCpu.h"

#include <QFile>
#include <QSvgRenderer>

#include <exception>
#include <iterator>
#include <utility>
#include <vector>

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
    // The pictures with text first: a font loaded here holds the font
    // database, which the main thread's texts wait for, and the sooner it
    // is loaded the less the main thread (building the window) waits. Their
    // fonts are loaded for this thread as they are for the main thread, and
    // draw alike.
    std::vector<std::pair<QString, QByteArray>> ordered, rest;
    for (const QString& file : files) {
        QFile in(file);
        QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        (bytes.contains("<text") ? ordered : rest).emplace_back(file, std::move(bytes));
    }
    ordered.insert(ordered.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    for (const auto& [file, bytes] : ordered) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_claimed.count(file) != 0 || m_pictures.count(file) != 0) continue;
        }
        QImage picture;
        {
            QSvgRenderer renderer(bytes);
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
