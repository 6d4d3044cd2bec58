// Theme icons looked up ahead: each name is looked up once, on a worker
// thread, and handed out (after the worker is waited for) as the icon the
// lookup made; a name not looked up ahead is not handed out.
#include "ui/shell/CThemeIconsAhead.h"

#include "ui/shell/CDeferredIconEngine.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

// An icon that draws in the colour; its pixmap is made when it is drawn
// (on the main thread), not when the icon is made.
QIcon ColourIcon(Qt::GlobalColor colour)
{
    return CDeferredIconEngine::Deferred([colour] {
        QPixmap pixmap(8, 8);
        pixmap.fill(colour);
        return QIcon(pixmap);
    });
}

QColor Drawn(const QIcon& icon) { return icon.pixmap(QSize(8, 8)).toImage().pixelColor(4, 4); }

TEST(ThemeIconsAhead, LooksEachNameUpOnceOnAWorkerAndHandsTheIconOut)
{
    CThemeIconsAhead& ahead = CThemeIconsAhead::Instance();
    std::mutex mutex;
    std::map<QString, int> lookups;
    bool onCaller = false;
    const std::thread::id caller = std::this_thread::get_id();
    const auto lookup = [&](const QString& name) {
        std::lock_guard<std::mutex> lock(mutex);
        ++lookups[name];
        onCaller = onCaller || std::this_thread::get_id() == caller;
        return name == QLatin1String("ahead-red") ? ColourIcon(Qt::red) : ColourIcon(Qt::blue);
    };
    ahead.Start({QStringLiteral("ahead-red"), QStringLiteral("ahead-blue"), QStringLiteral("ahead-red")}, lookup);

    QIcon red, blue, other;
    ASSERT_TRUE(ahead.Take(QStringLiteral("ahead-red"), &red));
    ASSERT_TRUE(ahead.Take(QStringLiteral("ahead-blue"), &blue));
    EXPECT_FALSE(ahead.Take(QStringLiteral("ahead-never"), &other));
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(Drawn(red), QColor(Qt::red));
    EXPECT_EQ(Drawn(blue), QColor(Qt::blue));
    EXPECT_FALSE(onCaller);
    EXPECT_EQ(lookups, (std::map<QString, int>{{QStringLiteral("ahead-red"), 1}, {QStringLiteral("ahead-blue"), 1}}));

    // A later start looks up only the names not looked up before; the icons
    // stay to be taken again.
    ahead.Start({QStringLiteral("ahead-red"), QStringLiteral("ahead-green")}, lookup);
    ahead.Wait();
    EXPECT_EQ(lookups[QStringLiteral("ahead-red")], 1);
    EXPECT_EQ(lookups[QStringLiteral("ahead-green")], 1);
    QIcon again;
    ASSERT_TRUE(ahead.Take(QStringLiteral("ahead-red"), &again));
    EXPECT_EQ(Drawn(again), QColor(Qt::red));
}

TEST(ThemeIconsAhead, RunsTheFollowingWorkOnTheWorkerAfterTheLookupsAndWaitsForIt)
{
    CThemeIconsAhead& ahead = CThemeIconsAhead::Instance();
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    int lookups = 0;
    int lookupsBeforeWork = -1;
    bool workOnCaller = true;
    const auto lookup = [&](const QString&) {
        std::lock_guard<std::mutex> lock(mutex);
        ++lookups;
        return ColourIcon(Qt::green);
    };
    const auto work = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> lock(mutex);
        lookupsBeforeWork = lookups;
        workOnCaller = std::this_thread::get_id() == caller;
    };
    ahead.Start({QStringLiteral("then-one"), QStringLiteral("then-two")}, lookup, QSize(), work);
    QIcon icon;
    ASSERT_TRUE(ahead.Take(QStringLiteral("then-one"), &icon));
    // Take has waited for the work too.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(lookupsBeforeWork, 2);
    EXPECT_FALSE(workOnCaller);
}

TEST(ThemeIconsAhead, ReadsThePictureFileAtTheSizeOnTheWorkerAndDrawsWhatTheFileHolds)
{
    // A theme of its own with the icon at two sizes, each file of its own
    // colour; the worker asks for the larger one.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString theme = folder.filePath(QStringLiteral("ahead-theme"));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/24x24/actions")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=ahead-theme\nDirectories=16x16/actions,24x24/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n\n[24x24/actions]\nSize=24\nType=Fixed\n");
    index.close();
    const auto writePicture = [&](int side, QRgb colour) {
        QImage picture(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) picture.setPixel(x, y, (x + y) % 3 == 0 ? colour : qRgba(10, 20, 30, 128));
        const QString file = theme + QStringLiteral("/%1x%1/actions/ahead-picture.png").arg(side);
        EXPECT_TRUE(picture.save(file));
        return file;
    };
    writePicture(16, qRgb(0, 0, 255));
    const QString large = writePicture(24, qRgb(255, 0, 0));
    QImage expected(large);
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const QStringList paths = QIcon::themeSearchPaths();
    const QString name = QIcon::themeName();
    QIcon::setThemeSearchPaths({folder.path()});
    QIcon::setThemeName(QStringLiteral("ahead-theme"));
    CThemeIconsAhead& ahead = CThemeIconsAhead::Instance();
    ahead.Start({QStringLiteral("ahead-picture")}, [](const QString& n) { return QIcon::fromTheme(n); },
                QSize(24, 24));
    QIcon icon;
    ASSERT_TRUE(ahead.Take(QStringLiteral("ahead-picture"), &icon));
    // The file was read on the worker: gone now, its picture is drawn all
    // the same, and the disabled one is the style's of it.
    ASSERT_TRUE(QFile::remove(large));
    const QImage drawn = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(drawn, expected);
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    const QImage disabled = QApplication::style()
                                ->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(expected), &option)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              disabled);
    QIcon::setThemeName(name);
    QIcon::setThemeSearchPaths(paths);
}

}  // namespace
