// Picture files decoded ahead: the key is the one QPixmap::load keeps a
// file's pixmap under, the pixmap put there is the one the load makes of
// the file (every kind of PNG), a file changed after its key was taken is
// decoded anew, and a theme icon whose picture was put draws as it does
// when its picture is decoded by the load, in every mode, state and size.
#include "ui/shell/CPictureFilesAhead.h"

#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A picture with opaque, translucent and clear pixels in the format.
QImage Picture(int width, int height, QImage::Format format, QRgb tint)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int alpha = x < width / 3 ? 255 : x < 2 * width / 3 ? 96 + y * 4 : 0;
            image.setPixel(x, y, qRgba((qRed(tint) + x * 9) & 0xff, (qGreen(tint) + y * 7) & 0xff, qBlue(tint), alpha));
        }
    return image.convertToFormat(format);
}

struct Kind {
    const char* file;
    QImage::Format format;
};

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"alpha.png", QImage::Format_ARGB32},
        {"opaque.png", QImage::Format_RGB32},
        {"palette.png", QImage::Format_Indexed8},
        {"grey.png", QImage::Format_Grayscale8},
        {"deep.png", QImage::Format_RGBA64},
        {"twice@2x.png", QImage::Format_ARGB32},
    };
    return kinds;
}

// Everything of a pixmap a paint can tell apart.
void ExpectSamePixmap(const QPixmap& made, const QPixmap& loaded)
{
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(made.size(), loaded.size());
    EXPECT_EQ(made.devicePixelRatio(), loaded.devicePixelRatio());
    EXPECT_EQ(made.hasAlphaChannel(), loaded.hasAlphaChannel());
    const QImage a = made.toImage(), b = loaded.toImage();
    EXPECT_EQ(a.format(), b.format());
    EXPECT_TRUE(a == b);
}

// Reads the files on a worker thread, as the start-up does.
void ReadOnWorker(const QString& name, const QStringList& files)
{
    std::thread worker([&] { CPictureFilesAhead::Instance().Read(name, files); });
    worker.join();
}

TEST(PictureFilesAhead, LoadKeyIsTheKeyQPixmapLoadKeepsTheFilesPixmapUnder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.file);
        const QString file = folder.filePath(QString::fromLatin1(kind.file));
        ASSERT_TRUE(Picture(24, 24, kind.format, qRgb(200, 40, 10)).save(file, "PNG"));
        QPixmapCache::clear();
        QPixmap loaded;
        ASSERT_TRUE(loaded.load(file));
        QPixmap kept;
        ASSERT_TRUE(QPixmapCache::find(CPictureFilesAhead::LoadKey(file), &kept));
        EXPECT_EQ(kept.cacheKey(), loaded.cacheKey());
    }
    EXPECT_TRUE(CPictureFilesAhead::LoadKey(folder.filePath(QStringLiteral("missing.png"))).isEmpty());
    EXPECT_TRUE(CPictureFilesAhead::LoadKey(QString()).isEmpty());
}

TEST(PictureFilesAhead, TheLoadFindsThePixmapPutAndItIsTheOneItWouldMake)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    for (const Kind& kind : Kinds()) {
        files.append(folder.filePath(QString::fromLatin1(kind.file)));
        ASSERT_TRUE(Picture(24, 24, kind.format, qRgb(30, 160, 90)).save(files.back(), "PNG"));
    }
    // A file that is no picture and a missing one are left out.
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a picture");
    out.close();
    QPixmapCache::clear();
    ReadOnWorker(QStringLiteral("kinds"), files + QStringList{broken, folder.filePath(QStringLiteral("none.png"))});
    EXPECT_EQ(CPictureFilesAhead::Instance().Put(QStringLiteral("kinds")), static_cast<int>(files.size()));
    // Put once: the pictures are forgotten.
    EXPECT_EQ(CPictureFilesAhead::Instance().Put(QStringLiteral("kinds")), 0);
    EXPECT_EQ(CPictureFilesAhead::Instance().Put(QStringLiteral("never-read")), 0);

    std::vector<QPixmap> found;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QPixmap put;
        ASSERT_TRUE(QPixmapCache::find(CPictureFilesAhead::LoadKey(file), &put));
        QPixmap loaded;
        ASSERT_TRUE(loaded.load(file));
        EXPECT_EQ(loaded.cacheKey(), put.cacheKey());
        found.push_back(loaded);
    }
    QPixmapCache::clear();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[static_cast<qsizetype>(i)].toStdString());
        QPixmap decoded;
        ASSERT_TRUE(decoded.load(files[static_cast<qsizetype>(i)]));
        ExpectSamePixmap(decoded, found[i]);
    }
    QPixmap broke;
    EXPECT_FALSE(broke.load(broken));
}

TEST(PictureFilesAhead, APixmapTheCacheHoldsAlreadyStays)
{
    // Loaded by an earlier window (or put by an earlier start): the icons
    // drawn of it keep their pixmap; only the files not held are put.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString held = folder.filePath(QStringLiteral("held.png"));
    const QString fresh = folder.filePath(QStringLiteral("fresh.png"));
    ASSERT_TRUE(Picture(24, 24, QImage::Format_ARGB32, qRgb(120, 30, 200)).save(held, "PNG"));
    ASSERT_TRUE(Picture(24, 24, QImage::Format_ARGB32, qRgb(20, 130, 40)).save(fresh, "PNG"));
    QPixmapCache::clear();
    QPixmap loaded;
    ASSERT_TRUE(loaded.load(held));
    ReadOnWorker(QStringLiteral("held"), {held, fresh});
    EXPECT_EQ(CPictureFilesAhead::Instance().Put(QStringLiteral("held")), 1);
    QPixmap kept;
    ASSERT_TRUE(QPixmapCache::find(CPictureFilesAhead::LoadKey(held), &kept));
    EXPECT_EQ(kept.cacheKey(), loaded.cacheKey());
    QPixmap again;
    ASSERT_TRUE(again.load(held));
    EXPECT_EQ(again.cacheKey(), loaded.cacheKey());
    QPixmap put;
    EXPECT_TRUE(QPixmapCache::find(CPictureFilesAhead::LoadKey(fresh), &put));
    QPixmapCache::clear();
}

TEST(PictureFilesAhead, AFileChangedAfterItWasReadIsDecodedAnew)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("changing.png"));
    ASSERT_TRUE(Picture(24, 24, QImage::Format_ARGB32, qRgb(10, 10, 250)).save(file, "PNG"));
    QPixmapCache::clear();
    ReadOnWorker(QStringLiteral("changing"), {file});
    // Another picture of another size in its place before the put.
    ASSERT_TRUE(Picture(16, 16, QImage::Format_ARGB32, qRgb(250, 250, 10)).save(file, "PNG"));
    EXPECT_EQ(CPictureFilesAhead::Instance().Put(QStringLiteral("changing")), 1);
    QPixmap loaded;
    ASSERT_TRUE(loaded.load(file));
    EXPECT_EQ(loaded.size(), QSize(16, 16));
    QPixmapCache::clear();
    QPixmap decoded;
    ASSERT_TRUE(decoded.load(file));
    ExpectSamePixmap(decoded, loaded);
}

// A theme of its own in a folder, set as the theme while it lives.
class CTestTheme {
public:
    CTestTheme() : m_paths(QIcon::themeSearchPaths()), m_theme(QIcon::themeName())
    {
        m_root = m_folder.filePath(QStringLiteral("icons"));
        const QDir theme(m_root + QStringLiteral("/Picture"));
        theme.mkpath(QStringLiteral("24x24/legacy"));
        theme.mkpath(QStringLiteral("24x24/actions"));
        theme.mkpath(QStringLiteral("16x16/legacy"));
        QFile index(theme.filePath(QStringLiteral("index.theme")));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=Picture\nDirectories=16x16/legacy,24x24/actions,24x24/legacy\n\n"
                        "[16x16/legacy]\nSize=16\nType=Fixed\n\n[24x24/actions]\nSize=24\nType=Fixed\n\n"
                        "[24x24/legacy]\nSize=24\nType=Fixed\n");
        QIcon::setThemeSearchPaths({m_folder.filePath(QStringLiteral("none")), m_root});
        QIcon::setThemeName(QStringLiteral("Picture"));
    }
    ~CTestTheme()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
        QPixmapCache::clear();
    }
    QString File(const char* relative) const { return m_root + QStringLiteral("/Picture/") + QLatin1String(relative); }
    // The icon loader reads the theme's folders (and the pictures) anew.
    static void Reload() { QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()); }

private:
    QTemporaryDir m_folder;
    QString m_root;
    QStringList m_paths;
    QString m_theme;
};

// Every picture the icon gives: each mode and state at sizes of its own,
// between them and beyond them, and painted.
std::vector<QImage> Drawn(const QIcon& icon)
{
    std::vector<QImage> drawn;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        for (QIcon::State state : {QIcon::Off, QIcon::On})
            for (int size : {16, 20, 24, 32}) {
                drawn.push_back(icon.pixmap(QSize(size, size), mode, state).toImage());
                QImage painted(size + 4, size + 4, QImage::Format_ARGB32_Premultiplied);
                painted.fill(Qt::white);
                QPainter painter(&painted);
                icon.paint(&painter, QRect(2, 2, size, size), Qt::AlignCenter, mode, state);
                painter.end();
                drawn.push_back(painted);
            }
    return drawn;
}

TEST(PictureFilesAhead, AThemeIconWhosePicturesWerePutDrawsAsWhenTheLoadDecodesThem)
{
    CTestTheme theme;
    ASSERT_TRUE(Picture(24, 24, QImage::Format_ARGB32, qRgb(220, 60, 20)).save(theme.File("24x24/legacy/pic-save.png")));
    ASSERT_TRUE(Picture(16, 16, QImage::Format_ARGB32, qRgb(20, 60, 220)).save(theme.File("16x16/legacy/pic-save.png")));
    ASSERT_TRUE(Picture(24, 24, QImage::Format_Indexed8, qRgb(90, 200, 20)).save(theme.File("24x24/actions/pic-open.png")));
    ASSERT_TRUE(Picture(24, 24, QImage::Format_RGB32, qRgb(90, 20, 200)).save(theme.File("24x24/legacy/pic-open.png")));
    const QStringList names{QStringLiteral("pic-save"), QStringLiteral("pic-open"), QStringLiteral("pic-absent")};

    // Each icon's 24-pixel pictures in every search path, contexts by name.
    const auto files = CPictureFilesAhead::ThemeFiles(QIcon::themeSearchPaths(), QIcon::themeName(), names, 24);
    const std::map<QString, QStringList> expected = {
        {QStringLiteral("pic-open"), {theme.File("24x24/actions/pic-open.png"), theme.File("24x24/legacy/pic-open.png")}},
        {QStringLiteral("pic-save"), {theme.File("24x24/legacy/pic-save.png")}},
    };
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(CPictureFilesAhead::ThemeFiles(QIcon::themeSearchPaths(), QStringLiteral("Other"), names, 24).empty());
    EXPECT_TRUE(CPictureFilesAhead::ThemeFiles(QIcon::themeSearchPaths(), QIcon::themeName(), names, 48).empty());

    for (const QString& name : {QStringLiteral("pic-save"), QStringLiteral("pic-open")}) {
        SCOPED_TRACE(name.toStdString());
        QPixmapCache::clear();
        CTestTheme::Reload();
        const std::vector<QImage> decoded = Drawn(QIcon::fromTheme(name));
        QPixmapCache::clear();
        CTestTheme::Reload();
        ReadOnWorker(name, files.at(name));
        ASSERT_EQ(CPictureFilesAhead::Instance().Put(name), static_cast<int>(files.at(name).size()));
        const std::vector<QImage> put = Drawn(QIcon::fromTheme(name));
        ASSERT_EQ(decoded.size(), put.size());
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(decoded[i].format(), put[i].format());
            EXPECT_EQ(decoded[i].devicePixelRatio(), put[i].devicePixelRatio());
            EXPECT_TRUE(decoded[i] == put[i]);
        }
    }

    // The icon loader's load takes the picture put: a file replaced by one
    // of the same size and time after the put still draws the picture put.
    const QString file = theme.File("24x24/legacy/pic-hit.png");
    ASSERT_TRUE(Picture(24, 24, QImage::Format_RGB32, qRgb(250, 0, 0)).save(file, "PNG", 100));
    const QDateTime time = QFileInfo(file).lastModified();
    const qint64 bytes = QFileInfo(file).size();
    QPixmapCache::clear();
    ReadOnWorker(QStringLiteral("pic-hit"), {file});
    ASSERT_EQ(CPictureFilesAhead::Instance().Put(QStringLiteral("pic-hit")), 1);
    ASSERT_TRUE(Picture(24, 24, QImage::Format_RGB32, qRgb(0, 0, 250)).save(file, "PNG", 100));
    QFile replaced(file);
    ASSERT_TRUE(replaced.open(QIODevice::ReadWrite));
    ASSERT_TRUE(replaced.setFileTime(time, QFileDevice::FileModificationTime));
    replaced.close();
    ASSERT_EQ(QFileInfo(file).size(), bytes);
    CTestTheme::Reload();
    EXPECT_EQ(qRed(QIcon::fromTheme(QStringLiteral("pic-hit")).pixmap(QSize(24, 24)).toImage().pixel(0, 12)), 250);
    // Decoded by the load, the file's own picture.
    QPixmapCache::clear();
    CTestTheme::Reload();
    EXPECT_EQ(qBlue(QIcon::fromTheme(QStringLiteral("pic-hit")).pixmap(QSize(24, 24)).toImage().pixel(0, 12)), 250);
}

TEST(PictureFilesAhead, PutsNothingOffTheMainThreadAndClearForgets)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("kept.png"));
    ASSERT_TRUE(Picture(8, 8, QImage::Format_ARGB32, qRgb(1, 2, 3)).save(file, "PNG"));
    QPixmapCache::clear();
    ReadOnWorker(QStringLiteral("kept"), {file});
    int putOnWorker = -1;
    std::thread worker([&] { putOnWorker = CPictureFilesAhead::Instance().Put(QStringLiteral("kept")); });
    worker.join();
    EXPECT_EQ(putOnWorker, 0);
    CPictureFilesAhead::Instance().Clear();
    EXPECT_EQ(CPictureFilesAhead::Instance().Put(QStringLiteral("kept")), 0);
    QPixmap none;
    EXPECT_FALSE(QPixmapCache::find(CPictureFilesAhead::LoadKey(file), &none));
}

}  // namespace
