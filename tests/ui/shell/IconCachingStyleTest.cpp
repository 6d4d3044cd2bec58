// The caching style hands out the same standard icons as the style it wraps:
// for every kind it keeps (asked without an option, or a toolbar's extension
// asked with the option of either direction), the pixels drawn match the
// wrapped style's own answer, also when the icon is first used after
// another icon of the kind was made, and after the icon was copied.
#include "ui/shell/CIconCachingStyle.h"

#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

QImage Pixels(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(IconCachingStyle, IconsDrawAsTheWrappedStyleDraws)
{
    std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
    CIconCachingStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    struct Row {
        QStyle::StandardPixmap which;
        bool withOption;
        Qt::LayoutDirection direction;
    };
    const Row rows[] = {
        {QStyle::SP_TitleBarCloseButton, false, Qt::LeftToRight},
        {QStyle::SP_TitleBarNormalButton, false, Qt::LeftToRight},
        {QStyle::SP_TitleBarMenuButton, false, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, true, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, true, Qt::RightToLeft},
        {QStyle::SP_ToolBarVerticalExtensionButton, true, Qt::LeftToRight},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.which));
        SCOPED_TRACE(static_cast<int>(row.direction));
        QStyleOption option;
        option.direction = row.direction;
        const QStyleOption* asked = row.withOption ? &option : nullptr;
        const QImage expected = Pixels(reference->standardIcon(row.which, asked));
        ASSERT_FALSE(expected.isNull());
        // Two icons handed out before either is used; the second is drawn
        // from the icon the first one made; a copy draws the same.
        const QIcon first = style.standardIcon(row.which, asked);
        const QIcon second = style.standardIcon(row.which, asked);
        EXPECT_FALSE(first.isNull());
        EXPECT_EQ(Pixels(first), expected);
        EXPECT_EQ(Pixels(second), expected);
        QIcon copy = first;
        EXPECT_EQ(Pixels(copy), expected);
        // An icon asked for once the kind is made draws the same.
        EXPECT_EQ(Pixels(style.standardIcon(row.which, asked)), expected);
    }
    // The two directions of the extension icon are told apart.
    QStyleOption leftToRight, rightToLeft;
    leftToRight.direction = Qt::LeftToRight;
    rightToLeft.direction = Qt::RightToLeft;
    EXPECT_NE(Pixels(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight)),
              Pixels(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft)));
}

TEST(IconCachingStyle, AToolbarShowsItsExtensionIconOnceItOverflows)
{
    CIconCachingStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
    QToolBar bar;
    bar.setStyle(&style);
    for (int i = 0; i < 20; ++i) bar.addAction(QStringLiteral("Action %1").arg(i));
    bar.resize(60, 30);
    bar.show();
    QToolButton* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    QStyleOption option;
    option.initFrom(extension);
    EXPECT_EQ(Pixels(extension->icon()),
              Pixels(reference->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)));
}

}  // namespace
