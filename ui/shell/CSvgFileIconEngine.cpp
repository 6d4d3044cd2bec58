/*
 * Serves an icon's pictures from one SVG file and keeps them by width, height and mode. Both paint
 * and actualSize go through pixmap, which looks in the kept pictures, then asks for one drawn
 * ahead, and only then renders the file. The renderer is created on first need, so a file whose
 * pictures came from the worker may never be parsed here. Clones share the same record, so a
 * picture made by one serves them all.
 */
#include "ui/shell/CSvgFileIconEngine.h"

#include "ui/shell/CSvgPicturesAhead.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <utility>

// Defined here because the header only declares QSvgRenderer, and unique_ptr needs the complete
// type to delete it.
CSvgFileIconEngine::Drawn::~Drawn() = default;

CSvgFileIconEngine::CSvgFileIconEngine(QString fileName) : m_drawn(std::make_shared<Drawn>())
{
    m_drawn->fileName = std::move(fileName);
}

CSvgFileIconEngine::~CSvgFileIconEngine() = default;

QIcon CSvgFileIconEngine::FromFile(const QString& fileName) { return QIcon(new CSvgFileIconEngine(fileName)); }

QSvgRenderer& CSvgFileIconEngine::Renderer()
{
    if (!m_drawn->renderer) m_drawn->renderer = std::make_unique<QSvgRenderer>(m_drawn->fileName);
    return *m_drawn->renderer;
}

QImage CSvgFileIconEngine::DrawPicture(QSvgRenderer& renderer, const QSize& size)
{
    QSize actual = renderer.defaultSize();
    // A 100 x 50 picture asked for at 32 x 32 becomes 32 x 16.
    if (!actual.isNull()) actual.scale(size, Qt::KeepAspectRatio);
    if (actual.isEmpty()) return {};
    QImage image(actual, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is painted
    // over it.
    image.fill(0x00000000);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

QPixmap CSvgFileIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    // One file draws both states alike: the pictures are kept by size and mode.
    const auto key = std::make_tuple(size.width(), size.height(), static_cast<int>(mode));
    if (const auto found = m_drawn->pixmaps.find(key); found != m_drawn->pixmaps.end()) return found->second;
    QPixmap drawn;
    // The nested call asks for the normal mode, so the recursion ends after one step.
    if (mode != QIcon::Normal) {
        // The style makes the other modes' pictures of the normal one, which
        // is drawn once for them all.
        drawn = pixmap(size, QIcon::Normal, QIcon::Off);
        // Widget styles need a QApplication; without one the normal picture serves for the other
        // modes too.
        if (!drawn.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
            if (!generated.isNull()) drawn = generated;
        }
    } else {
        // Drawn ahead on the start-up's worker, or drawn now.
        QImage picture;
        // Take hands a picture over once, so it has to be kept in pixmaps afterwards. It can
        // succeed with a null picture when the worker could not draw the file, and the file is
        // then not tried again here.
        if (CSvgPicturesAhead::Instance().Take(m_drawn->fileName, size, &picture)) {
            m_drawn->drawnAhead = m_drawn->drawnAhead || !picture.isNull();
        } else if (QSvgRenderer& renderer = Renderer(); renderer.isValid()) {
            picture = DrawPicture(renderer, size);
        }
        if (!picture.isNull()) drawn = QPixmap::fromImage(picture);
    }
    // Null results are kept as well, so a file that cannot be drawn is not rendered again for the
    // same size and mode.
    m_drawn->pixmaps.emplace(key, drawn);
    return drawn;
}

QSize CSvgFileIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State state)
{
    // The other modes' pictures keep the normal one's size.
    const QPixmap drawn = pixmap(size, QIcon::Normal, state);
    return drawn.isNull() ? QSize() : drawn.size();
}

void CSvgFileIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    QSize size = rect.size();
    // The rectangle is in logical units: 16 x 16 on a device with ratio 2 asks for a 32 x 32
    // picture, which stays sharp.
    if (painter->device() != nullptr) size *= painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(size, mode, state));
}

// The flag is tested first, so that a file already proven by the worker is not parsed just to
// answer this.
bool CSvgFileIconEngine::isNull() { return !m_drawn->drawnAhead && !Renderer().isValid(); }

QString CSvgFileIconEngine::key() const { return QStringLiteral("CSvgFileIconEngine"); }

QIconEngine* CSvgFileIconEngine::clone() const { return new CSvgFileIconEngine(*this); }
