#include "ui/shell/CPictureFilesAhead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QThread>

#include <cstdint>
#include <utility>

namespace {

// A value's bytes in memory order, each as its low hex digit and then its
// high one: how QPixmap::load writes the numbers of its cache key.
template <typename T>
void AppendHex(QString* text, T value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        text->append(QLatin1Char(kDigits[bytes[i] & 0xf]));
        text->append(QLatin1Char(kDigits[(bytes[i] >> 4) & 0xf]));
    }
}

// QPixmap's pixel type of an ordinary (not a bitmap) pixmap.
constexpr unsigned kPixmapType = 0;

}  // namespace

CPictureFilesAhead& CPictureFilesAhead::Instance()
{
    static CPictureFilesAhead store;
    return store;
}

QString CPictureFilesAhead::LoadKey(const QString& file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists()) return {};
    QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath();
    AppendHex(&key, static_cast<unsigned>(info.lastModified().toSecsSinceEpoch()));
    AppendHex(&key, static_cast<std::uint64_t>(info.size()));
    AppendHex(&key, kPixmapType);
    return key;
}

std::map<QString, QStringList> CPictureFilesAhead::ThemeFiles(const QStringList& searchPaths, const QString& theme,
                                                              const QStringList& icons, int size)
{
    std::map<QString, QStringList> files;
    if (theme.isEmpty() || icons.isEmpty() || size <= 0) return files;
    const QString sizeFolder = QStringLiteral("%1x%1").arg(size);
    const QString suffix = QStringLiteral(".png");
    for (const QString& path : searchPaths) {
        const QDir themeFolder(path + QLatin1Char('/') + theme);
        if (!themeFolder.exists(QStringLiteral("index.theme"))) continue;
        const QDir folder(themeFolder.filePath(sizeFolder));
        for (const QString& context : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QString pictures = folder.filePath(context) + QLatin1Char('/');
            for (const QString& icon : icons) {
                const QString file = pictures + icon + suffix;
                if (!QFileInfo::exists(file)) continue;
                QStringList& found = files[icon];
                if (!found.contains(file)) found.append(file);
            }
        }
    }
    return files;
}

void CPictureFilesAhead::Read(const QString& name, const QStringList& files)
{
    std::vector<Picture> pictures;
    for (const QString& file : files) {
        // The key first: a file changed while it is decoded gets another.
        Picture picture{LoadKey(file), {}};
        if (picture.key.isEmpty()) continue;
        // As QPixmap::load reads the file (any format, default options).
        picture.image = QImageReader(file).read();
        if (!picture.image.isNull()) pictures.push_back(std::move(picture));
    }
    // A later read of the name replaces the pictures an earlier one left.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pictures.empty())
        m_pictures.erase(name);
    else
        m_pictures[name] = std::move(pictures);
}

int CPictureFilesAhead::Put(const QString& name)
{
    // The pixmap cache and pixmaps made for the screen are the main thread's
    // of an application with a window system.
    const auto* application = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr || QThread::currentThread() != application->thread()) return 0;
    std::vector<Picture> pictures;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_pictures.find(name);
        if (found == m_pictures.end()) return 0;
        pictures = std::move(found->second);
        m_pictures.erase(found);
    }
    int put = 0;
    for (Picture& picture : pictures) {
        // A pixmap the cache holds already (loaded by an earlier window, or
        // put by an earlier start) stays: the icons drawn of it keep theirs.
        QPixmap kept;
        if (QPixmapCache::find(picture.key, &kept)) continue;
        // A pixmap that could not be made would be found and draw nothing:
        // the load decodes the file instead.
        QPixmap pixmap = QPixmap::fromImage(std::move(picture.image));
        if (pixmap.isNull()) continue;
        if (QPixmapCache::insert(picture.key, pixmap)) ++put;
    }
    return put;
}

void CPictureFilesAhead::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures.clear();
}
