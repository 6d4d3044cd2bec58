// A deferred icon is made once, when it is first drawn or asked about, and
// then draws as the icon made; copies share the one made icon. Told that its
// icon is not null, it answers that without making it (a tool button sizing
// itself asks).
#include "ui/shell/CDeferredIconEngine.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QIcon RedIcon()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    return QIcon(red);
}

TEST(DeferredIconEngine, MakesTheIconOnceWhenFirstNeeded)
{
    int made = 0;
    const QIcon icon = CDeferredIconEngine::Deferred([&made] {
        ++made;
        return RedIcon();
    });
    EXPECT_EQ(made, 0);
    const QIcon copy = icon;
    const QImage drawn = copy.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(drawn.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize(16, 16));
    EXPECT_EQ(made, 1);
}

TEST(DeferredIconEngine, AnswersWhetherItIsNull)
{
    struct Row {
        bool makesNull;
        bool toldNotNull;
        bool madeByTheAsk;
    };
    const Row rows[] = {{false, false, true}, {true, false, true}, {false, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.makesNull << row.toldNotNull);
        int made = 0;
        const QIcon icon = CDeferredIconEngine::Deferred(
            [&made, &row] {
                ++made;
                return row.makesNull ? QIcon() : RedIcon();
            },
            row.toldNotNull);
        EXPECT_EQ(icon.isNull(), row.makesNull);
        EXPECT_EQ(made, row.madeByTheAsk ? 1 : 0);
    }
}

}  // namespace
