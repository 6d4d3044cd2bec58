// An SVG file's icon draws the pictures Qt's own SVG icon engine draws of
// the file, in every mode and at square and other sizes, and parses the file
// once for all of them.
#include "ui/shell/CSvgFileIconEngine.h"
#include "ui/shell/CSvgPicturesAhead.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

struct SvgRow {
    const char* name;
    const char* text;
};

// A square picture with strokes, a wider one with a half-transparent
// gradient (the disabled picture greys its colours and keeps its alpha), a
// taller one drawn in a view box of another size and one with text (drawn
// ahead on the worker with that thread's fonts).
const SvgRow kFiles[] = {
    {"square",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)svg"
     R"svg(<path d="M1 14L15 14" stroke="#3465a4" stroke-width="1.5" stroke-linecap="round" fill="none"/>)svg"
     R"svg(<rect x="3.5" y="4.5" width="3" height="8" fill="#d3d7cf" stroke="#2e3436" stroke-width="1"/></svg>)svg"},
    {"wide",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><defs><linearGradient id="g">)svg"
     R"svg(<stop offset="0" stop-color="#cc0000" stop-opacity="0.4"/><stop offset="1" stop-color="#73d216"/>)svg"
     R"svg(</linearGradient></defs><ellipse cx="12" cy="8" rx="11" ry="7" fill="url(#g)"/></svg>)svg"},
    {"tall",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="20" viewBox="0 0 6 10">)svg"
     R"svg(<circle cx="3" cy="5" r="2.5" fill="#f57900" fill-opacity="0.7" stroke="#204a87" stroke-width="0.5"/></svg>)svg"},
    {"text",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)svg"
     R"svg(<rect x="1.5" y="2.5" width="13" height="11" fill="#ffffff" stroke="#2e3436" stroke-width="1"/>)svg"
     R"svg(<text x="9" y="12.5" font-family="sans-serif" font-size="6" fill="#cc0000">12</text></svg>)svg"},
};

QImage Pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

TEST(SvgFileIconEngine, DrawsWhatQtsSvgIconEngineDraws)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QSize sizes[] = {{16, 16}, {22, 22}, {24, 24}, {32, 20}, {10, 30}};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    for (const SvgRow& file : kFiles) {
        const QString path = folder.filePath(QString::fromLatin1(file.name) + QStringLiteral(".svg"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.text);
        out.close();
        const QIcon qts(path);
        const QIcon ours = CSvgFileIconEngine::FromFile(path);
        ASSERT_FALSE(qts.isNull());
        EXPECT_FALSE(ours.isNull());
        for (const QSize& size : sizes) {
            for (const QIcon::Mode mode : modes) {
                SCOPED_TRACE(::testing::Message() << file.name << " " << size.width() << "x" << size.height() << " mode "
                                                  << mode);
                EXPECT_EQ(ours.actualSize(size, mode), qts.actualSize(size, mode));
                const QImage expected = Pixels(qts.pixmap(size, mode));
                EXPECT_EQ(Pixels(ours.pixmap(size, mode)), expected);
                // Drawn into a rectangle as a button draws it.
                QImage intoQts(40, 40, QImage::Format_ARGB32_Premultiplied), intoOurs = intoQts;
                intoQts.fill(Qt::white);
                intoOurs.fill(Qt::white);
                {
                    QPainter painter(&intoQts);
                    qts.paint(&painter, QRect(QPoint(3, 2), size), Qt::AlignCenter, mode);
                }
                {
                    QPainter painter(&intoOurs);
                    ours.paint(&painter, QRect(QPoint(3, 2), size), Qt::AlignCenter, mode);
                }
                EXPECT_EQ(intoOurs, intoQts);
            }
        }
    }
}

TEST(SvgFileIconEngine, AMissingOrBrokenFileGivesANullIcon)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.svg"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<svg xmlns=\"http://www.w3.org/2000/svg\"");
    out.close();
    for (const QString& path : {broken, folder.filePath(QStringLiteral("missing.svg"))}) {
        SCOPED_TRACE(path.toStdString());
        const QIcon icon = CSvgFileIconEngine::FromFile(path);
        EXPECT_TRUE(icon.isNull());
        EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
        EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize());
    }
}

// Pictures drawn ahead on the worker are the ones the engine draws itself:
// an icon of a file drawn ahead draws what Qt's engine draws in every mode,
// the picture is handed over once, and a size or file not drawn ahead (or a
// broken file) is drawn by the engine as before.
TEST(SvgFileIconEngine, PicturesDrawnAheadAreTheEnginesOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList paths;
    for (const SvgRow& file : kFiles) {
        paths.append(folder.filePath(QString::fromLatin1(file.name) + QStringLiteral(".svg")));
        QFile out(paths.back());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.text);
    }
    const QString broken = folder.filePath(QStringLiteral("broken.svg"));
    {
        QFile out(broken);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<svg xmlns=\"http://www.w3.org/2000/svg\"");
    }
    CSvgPicturesAhead& ahead = CSvgPicturesAhead::Instance();
    const QSize size(24, 24);
    ahead.Start(paths + QStringList{broken}, size);
    ahead.Wait();
    QImage picture;
    EXPECT_FALSE(ahead.Take(paths[0], QSize(16, 16), &picture));  // another size
    EXPECT_TRUE(ahead.Take(broken, size, &picture));
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(CSvgFileIconEngine::FromFile(broken).pixmap(size).isNull());
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Selected};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QIcon qts(path);
        const QIcon ours = CSvgFileIconEngine::FromFile(path);  // takes the picture drawn ahead
        for (const QIcon::Mode mode : modes) EXPECT_EQ(Pixels(ours.pixmap(size, mode)), Pixels(qts.pixmap(size, mode)));
        EXPECT_FALSE(ours.isNull());
        EXPECT_FALSE(ahead.Take(path, size, &picture));  // handed over once
        // A second icon of the file draws it itself, alike.
        EXPECT_EQ(Pixels(CSvgFileIconEngine::FromFile(path).pixmap(size)), Pixels(qts.pixmap(size)));
    }
    ahead.Finish();
    EXPECT_FALSE(ahead.Take(paths[0], size, &picture));
}

}  // namespace
