// Theme icons looked up ahead: each name is looked up once, on a worker
// thread, and handed out (after the worker is waited for) as the icon the
// lookup made; a name not looked up ahead is not handed out.
#include "ui/shell/CThemeIconsAhead.h"

#include "ui/shell/CDeferredIconEngine.h"

#include <QColor>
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
    ahead.Start({QStringLiteral("then-one"), QStringLiteral("then-two")}, lookup, work);
    QIcon icon;
    ASSERT_TRUE(ahead.Take(QStringLiteral("then-one"), &icon));
    // Take has waited for the work too.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(lookupsBeforeWork, 2);
    EXPECT_FALSE(workOnCaller);
}

}  // namespace
