/*
 * Holds a maker function and runs it when a call first needs the real icon. Painting, measuring
 * and adding pictures go through Icon(), which fills a block that clones share, so one making
 * serves them together.
 */
#include "ui/shell/CDeferredIconEngine.h"

#include <utility>

CDeferredIconEngine::CDeferredIconEngine(Maker maker, bool notNull) : m_made(std::make_shared<Made>())
{
    m_made->maker = std::move(maker);
    m_made->notNull = notNull;
}

QIcon CDeferredIconEngine::Deferred(Maker maker, bool notNull)
{
    return QIcon(new CDeferredIconEngine(std::move(maker), notNull));
}

QIcon& CDeferredIconEngine::Icon()
{
    // The flag is set before the maker runs, so a maker that gives a null icon is not tried again.
    // Clearing the maker afterwards frees whatever it captured.
    if (!m_made->made) {
        m_made->made = true;
        if (m_made->maker) m_made->icon = m_made->maker();
        m_made->maker = nullptr;
    }
    return m_made->icon;
}

void CDeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize CDeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().actualSize(size, mode, state);
}

QPixmap CDeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().pixmap(size, mode, state);
}

QPixmap CDeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return Icon().pixmap(size, scale, mode, state);
}

void CDeferredIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
{
    Icon().addPixmap(pixmap, mode, state);
}

void CDeferredIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    Icon().addFile(fileName, size, mode, state);
}

QList<QSize> CDeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Icon().availableSizes(mode, state);
}

QString CDeferredIconEngine::iconName() { return Icon().name(); }

// Before the making, a notNull promise answers false at no cost; without it the icon must be made
// to know. Once made, the icon itself answers.
bool CDeferredIconEngine::isNull() { return m_made->made || !m_made->notNull ? Icon().isNull() : false; }

QString CDeferredIconEngine::key() const { return QStringLiteral("CDeferredIconEngine"); }

// The copy shares the Made block, so whichever copy is needed first makes the icon for the others.
QIconEngine* CDeferredIconEngine::clone() const { return new CDeferredIconEngine(*this); }
