// The normal pictures of SVG icons drawn ahead on a worker thread, at the
// size a window is about to draw them, while the main thread builds the
// window: the icon engine takes a picture from here instead of parsing and
// drawing the file itself when the window is first painted. A picture is
// handed over once; one the engine asks for before the worker has drawn it
// the engine draws itself, and the worker then leaves it out. The pictures
// are the ones the engine draws (CSvgFileIconEngine::DrawPicture).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <set>
#include <thread>

class CSvgPicturesAhead {
public:
    // The process's one store.
    static CSvgPicturesAhead& Instance();
    ~CSvgPicturesAhead();
    CSvgPicturesAhead(const CSvgPicturesAhead&) = delete;
    CSvgPicturesAhead& operator=(const CSvgPicturesAhead&) = delete;

    // Starts drawing the files' pictures at the size on a worker, after
    // whatever an earlier start left is dropped. The files (paths or
    // resource paths) must be readable from any thread. Without a thread
    // nothing is drawn ahead.
    void Start(const QStringList& files, const QSize& size);
    // Hands over the picture of the file at the size: true with the picture
    // (null when the file draws none), false when none was drawn ahead.
    bool Take(const QString& file, const QSize& size, QImage* picture);
    // Waits until the worker has drawn its pictures (they stay to be taken).
    void Wait();
    // Waits for the worker and drops the pictures not taken.
    void Finish();

private:
    CSvgPicturesAhead() = default;
    void Draw(QStringList files, QSize size);

    std::mutex m_mutex;
    std::thread m_worker;
    QSize m_size;
    std::map<QString, QImage> m_pictures;  // drawn, not taken yet
    std::set<QString> m_claimed;  // taken or asked for: not drawn (again)
};
