// The caching style hands out the same standard icons as the style it wraps:
// for every kind it keeps (asked without an option, a toolbar's extension
// asked with the option of either direction, or Fusion's own title-bar
// pictures asked with an option), the pixels drawn match the
// wrapped style's own answer, also when the icon is first used after
// another icon of the kind was made, and after the icon was copied.
#include "ui/shell/CIconCachingStyle.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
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
        // Fusion's own title-bar pictures, as panes and page windows ask.
        {QStyle::SP_TitleBarCloseButton, true, Qt::LeftToRight},
        {QStyle::SP_TitleBarNormalButton, true, Qt::RightToLeft},
        {QStyle::SP_TitleBarMinButton, true, Qt::LeftToRight},
        {QStyle::SP_DockWidgetCloseButton, true, Qt::LeftToRight},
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

// A main window's toolbar panel draws as Fusion draws it: for every side of
// the window and place in a row of bars, on whole pixels, shifted by part
// of a pixel, scaled as on a high-density screen, and antialiased; the
// painter's pen, brush and hints are left as they were.
TEST(IconCachingStyle, ToolbarPanelsDrawAsTheWrappedStyleDraws)
{
    std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
    CIconCachingStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const Qt::ToolBarArea areas[] = {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                     Qt::RightToolBarArea};
    const QStyleOptionToolBar::ToolBarPosition places[] = {
        QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle, QStyleOptionToolBar::End,
        QStyleOptionToolBar::OnlyOne};
    struct Paint {
        qreal scale;
        bool antialiased;
        QPoint offset;
        QPointF shift;  // of the painter
    };
    const Paint paints[] = {{1.0, false, {0, 0}, {}},         {1.0, false, {3, 5}, {}},
                            {1.0, false, {0, 0}, {2, 1}},     {1.0, false, {0, 0}, {0.5, 0.5}},
                            {1.0, false, {2, 3}, {0.3, 0.7}}, {2.0, false, {0, 0}, {}},
                            {1.0, true, {0, 0}, {}}};
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(40, 90, 160));
    for (const Qt::ToolBarArea area : areas) {
        for (const QStyleOptionToolBar::ToolBarPosition place : places) {
            for (const Paint& paint : paints) {
                for (const QPalette& colours : {QPalette(QApplication::palette()), palette}) {
                    SCOPED_TRACE(testing::Message() << "area " << area << " place " << place << " scale "
                                                    << paint.scale << " antialiased " << paint.antialiased
                                                    << " shift " << paint.shift.x() << "," << paint.shift.y());
                    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
                    QStyleOptionToolBar option;
                    option.rect = horizontal ? QRect(paint.offset, QSize(230, 31)) : QRect(paint.offset, QSize(29, 170));
                    option.palette = colours;
                    option.toolBarArea = area;
                    option.positionOfLine = place;
                    option.state = horizontal ? QStyle::State_Horizontal : QStyle::State_None;
                    const auto draw = [&](const QStyle& with) {
                        QImage image(QSize(240, 180) * paint.scale, QImage::Format_ARGB32_Premultiplied);
                        image.setDevicePixelRatio(paint.scale);
                        image.fill(QColor(128, 20, 200));
                        QPainter painter(&image);
                        painter.setRenderHint(QPainter::Antialiasing, paint.antialiased);
                        painter.translate(paint.shift);
                        painter.setPen(QColor(10, 200, 30));
                        painter.setBrush(QColor(200, 10, 30));
                        const QPainter::RenderHints hints = painter.renderHints();
                        with.drawControl(QStyle::CE_ToolBar, &option, &painter, nullptr);
                        EXPECT_EQ(painter.pen().color(), QColor(10, 200, 30));
                        EXPECT_EQ(painter.brush().color(), QColor(200, 10, 30));
                        EXPECT_EQ(painter.renderHints(), hints);
                        painter.drawPoint(0, 0);  // the painter's own pen is left as it was
                        painter.end();
                        return image;
                    };
                    EXPECT_EQ(draw(style), draw(*reference));
                }
            }
        }
    }
}

TEST(IconCachingStyle, AMainWindowsToolbarsShowAsWithTheWrappedStyle)
{
    std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
    CIconCachingStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto shown = [](QStyle* with) {
        QMainWindow window;
        window.setStyle(with);
        window.resize(700, 500);
        for (const Qt::ToolBarArea area :
             {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
            for (int i = 0; i < 3; ++i) {
                auto* bar = new QToolBar;
                bar->setStyle(with);
                bar->addAction(QStringLiteral("One"));
                bar->addAction(QStringLiteral("Two"));
                window.addToolBar(area, bar);
                if (i == 1) window.addToolBarBreak(area);
            }
        }
        // A toolbar outside a main window (in a widget of the window's
        // centre) draws no panel.
        auto* centre = new QWidget;
        centre->setStyle(with);
        auto* loose = new QToolBar(centre);
        loose->setStyle(with);
        loose->addAction(QStringLiteral("Loose"));
        loose->move(20, 20);
        window.setCentralWidget(centre);
        window.show();
        return window.grab().toImage();
    };
    EXPECT_EQ(shown(&style), shown(reference.get()));
}

TEST(IconCachingStyle, MainWindowPartsSetAtOnceShowAsAnimatedOnesAndMakeNoAnimations)
{
    CIconCachingStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto shown = [&style](bool animated, int* animations) {
        style.SetMainWindowPartsAnimated(animated);
        QMainWindow window;
        window.setStyle(&style);
        window.resize(700, 500);
        for (const Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::LeftToolBarArea}) {
            auto* bar = new QToolBar;
            bar->setStyle(&style);
            bar->addAction(QStringLiteral("One"));
            window.addToolBar(area, bar);
        }
        for (const Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::BottomDockWidgetArea}) {
            auto* dock = new QDockWidget(QStringLiteral("Pane"));
            dock->setStyle(&style);
            auto* inside = new QLabel(QStringLiteral("Inside"));
            inside->setStyle(&style);
            dock->setWidget(inside);
            window.addDockWidget(area, dock);
        }
        auto* centre = new QLabel(QStringLiteral("Centre"));
        centre->setStyle(&style);
        window.setCentralWidget(centre);
        window.show();
        const QImage image = window.grab().toImage();
        *animations = static_cast<int>(window.findChildren<QAbstractAnimation*>().size());
        style.SetMainWindowPartsAnimated(true);
        return image;
    };
    int animated = 0;
    int atOnce = 0;
    const QImage withAnimations = shown(true, &animated);
    EXPECT_EQ(shown(false, &atOnce), withAnimations);
    EXPECT_GT(animated, 0);
    EXPECT_EQ(atOnce, 0);

    // Only a main window's own parts, and only while switched: other
    // widgets and the parts afterwards get the wrapped style's length.
    std::unique_ptr<QStyle> reference(QStyleFactory::create(QStringLiteral("Fusion")));
    const int length = reference->styleHint(QStyle::SH_Widget_Animation_Duration);
    ASSERT_GT(length, 0);
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    window.addToolBar(bar);
    QWidget loose;
    style.SetMainWindowPartsAnimated(false);
    EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, bar), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, &loose), length);
    EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, nullptr), length);
    EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animate, nullptr, bar), reference->styleHint(QStyle::SH_Widget_Animate));
    style.SetMainWindowPartsAnimated(true);
    EXPECT_EQ(style.styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, bar), length);
}

}  // namespace
