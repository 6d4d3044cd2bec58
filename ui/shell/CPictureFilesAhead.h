// Picture files decoded ahead on a worker thread while the main thread
// builds the window: the files Qt's icon loader reads for the theme icons
// the toolbars draw at their first paint. QPixmap::load looks a file's
// pixmap up in the pixmap cache before it decodes the file, under a key of
// the file's path, modification time and size; the main thread puts each
// decoded picture there under that key, so that the load finds it instead
// of decoding the file. The pixmap put is the one the load would make: the
// image QImageReader reads of the file, made a pixmap. The key is taken
// before the file is decoded, so that a file whose modification time (in
// whole seconds) or size differs from the key's when it is loaded is missed
// (and decoded by the load) rather than given the old picture; a file
// rewritten within the same second at the same size is not told apart and
// draws the picture decoded before, as a pixmap the load itself has put in
// the cache would be drawn. The key is written as Qt writes it; were Qt
// to write it otherwise, every load would miss and decode its file as
// before (a test checks the key).
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <vector>

class CPictureFilesAhead {
public:
    // The process's one store.
    static CPictureFilesAhead& Instance();
    CPictureFilesAhead(const CPictureFilesAhead&) = delete;
    CPictureFilesAhead& operator=(const CPictureFilesAhead&) = delete;

    // Decodes the files (on any thread) and keeps their pictures under the
    // name, in place of any kept there before; a file that is missing or
    // decodes to nothing is left out.
    void Read(const QString& name, const QStringList& files);
    // On the main thread of a QGuiApplication: puts the pictures kept under
    // the name in the pixmap cache, where QPixmap::load finds them, and
    // forgets them; a key the cache holds already keeps its pixmap. Gives
    // how many were put (none on another thread).
    int Put(const QString& name);
    // Forgets every picture not put.
    void Clear();

    // The key QPixmap::load looks the file's pixmap up by; empty when the
    // file does not exist.
    static QString LoadKey(const QString& file);
    // The PNG files of the theme's pictures of each icon at the size, in
    // the search paths' order: "<path>/<theme>/<size>x<size>/<context>/
    // <icon>.png" in each path that holds the theme. Qt's icon loader reads one of them for a picture of that size
    // when the theme has it there. An icon without one is left out.
    static std::map<QString, QStringList> ThemeFiles(const QStringList& searchPaths, const QString& theme,
                                                     const QStringList& icons, int size);

private:
    CPictureFilesAhead() = default;

    struct Picture {
        QString key;
        QImage image;
    };
    std::mutex m_mutex;
    std::map<QString, std::vector<Picture>> m_pictures;  // by name, not put yet
};
