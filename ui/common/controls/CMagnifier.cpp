/*
 * Enlarges the part of the desktop around the pointer into a pane. A timer repaints the visible
 * control; each paint asks the source for desktop and pointer, has ComputeLayout turn them into
 * rectangles, and lets the source draw the pixels. The source is replaceable, either the live
 * screen or a fixed image, and both take rectangles in desktop coordinates and convert them to
 * their own. The factor is read from the settings store when the control is made and written back
 * when it is destroyed.
 */
#include "ui/common/controls/CMagnifier.h"

#include "platform/settings/CSettingsStore.h"
#include "ui/common/CAppProfile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <cstdint>

namespace Ravlin5 {

namespace {

constexpr const char* kSection = "Magnifier";
constexpr const char* kFactorValue = "Factor";

// Only Qt's X11 platform plugin counts as readable; under another one Desktop is empty, Draw fails
// and Why gives the text shown instead.
bool ScreenReadable() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

QRect CScreenMagnifierSource::Desktop() const
{
    if (!ScreenReadable()) return {};
    QRect desktop;
    // This is the bounding box of all screens, so with screens of unequal size it can include
    // areas that no screen covers.
    for (const QScreen* screen : QGuiApplication::screens()) desktop = desktop.united(screen->geometry());
    return desktop;
}

QPoint CScreenMagnifierSource::Pointer() const { return QCursor::pos(); }

bool CScreenMagnifierSource::Draw(QPainter& painter, const QRect& destination, const QRect& source)
{
    if (!ScreenReadable()) return false;
    QScreen* screen = QGuiApplication::screenAt(source.center());
    // The centre can lie in such an uncovered area, where screenAt finds nothing.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    // grabWindow is given positions relative to the screen. On a screen whose left edge is at
    // 1920, desktop x 2000 becomes 80.
    const QRect onScreen = source.translated(-screen->geometry().topLeft());
    const QPixmap grab = screen->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height());
    if (grab.isNull()) return false;
    painter.drawPixmap(destination, grab);
    return true;
}

QString CScreenMagnifierSource::Why() const
{
    if (ScreenReadable()) return {};
    return QStringLiteral("This windowing system (%1) does not let programs read the screen.")
        .arg(QGuiApplication::platformName());
}

CImageMagnifierSource::CImageMagnifierSource(QImage image, QPoint desktopOrigin, QPoint pointer)
    : m_image(std::move(image)), m_origin(desktopOrigin), m_pointer(pointer)
{
}

QRect CImageMagnifierSource::Desktop() const { return m_image.isNull() ? QRect() : QRect(m_origin, m_image.size()); }

bool CImageMagnifierSource::Draw(QPainter& painter, const QRect& destination, const QRect& source)
{
    if (m_image.isNull()) return false;
    painter.drawImage(destination, m_image, source.translated(-m_origin));
    return true;
}

CMagnifierCtrl::CMagnifierCtrl(QWidget* parent, std::unique_ptr<IMagnifierSource> source)
    : QWidget(parent), m_source(source ? std::move(source) : std::make_unique<CScreenMagnifierSource>())
{
    setObjectName(QStringLiteral("MagnifierCtrl"));
    // Qt does not clear the background before a paint with this attribute, so PaintInto has to
    // cover every pixel of the pane itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (CSettingsStore* store = CAppProfile::GetStore()) {
        std::uint32_t stored = 0;
        // A stored value is taken only when it lies within the limits; otherwise the factor stays
        // at kMinFactor.
        if (store->GetDword(SettingsHive::CurrentUser, CAppProfile::SectionKey(kSection), kFactorValue, &stored) ==
                S_OK &&
            stored >= kMinFactor && stored <= kMaxFactor)
            m_factor = static_cast<int>(stored);
    }
    m_timer = startTimer(kRefreshMs);
}

CMagnifierCtrl::~CMagnifierCtrl()
{
    if (m_timer != 0) killTimer(m_timer);
    if (CSettingsStore* store = CAppProfile::GetStore())
        (void)store->SetDword(SettingsHive::CurrentUser, CAppProfile::SectionKey(kSection), kFactorValue,
                              static_cast<std::uint32_t>(m_factor));
}

bool CMagnifierCtrl::SetFactor(int factor)
{
    if (factor < kMinFactor || factor > kMaxFactor) return false;
    if (factor != m_factor) {
        m_factor = factor;
        if (isVisible()) repaint();
    }
    return true;
}

void CMagnifierCtrl::SetSource(std::unique_ptr<IMagnifierSource> source)
{
    // A null source is ignored, so m_source is never null and painting can use it unchecked.
    if (!source) return;
    m_source = std::move(source);
    if (isVisible()) update();
}

CMagnifierCtrl::Layout CMagnifierCtrl::ComputeLayout(int factor, const QRect& desktop, const QPoint& pointer,
                                                     const QRect& pane)
{
    Layout out;
    // Callers may pass any factor to this static method; the clamp also rules out a division by
    // zero.
    const int f = std::clamp(factor, kMinFactor, kMaxFactor);
    // Never more than the desktop: a pane larger than the desktop shows it whole.
    const int w = std::min(pane.width() / f, desktop.width());
    const int h = std::min(pane.height() / f, desktop.height());
    // Centres the source on the pointer, then pushes it back inside the desktop. Factor 2 and a
    // 250 by 200 pane need 125 by 100 pixels. With the pointer at (1900, 500) on a 1920 by 1080
    // desktop, x starts at 1838 and ends at 1963, 43 too far, so it moves to 1795; y stays 450. As
    // w and h never exceed the desktop, the shift cannot pass its left or top edge.
    QRect source(std::max(desktop.left(), pointer.x() - w / 2), std::max(desktop.top(), pointer.y() - h / 2), w, h);
    const int right = source.x() + w, bottom = source.y() + h;
    const int deskRight = desktop.x() + desktop.width(), deskBottom = desktop.y() + desktop.height();
    if (right > deskRight) source.translate(-(right - deskRight), 0);
    if (bottom > deskBottom) source.translate(0, -(bottom - deskBottom));
    out.source = source;
    out.destination = QRect(pane.left(), pane.top(), w * f, h * f);
    // The strips take what whole enlarged pixels leave over. At factor 3 a 250 by 200 pane shows
    // 83 by 66 pixels, filling 249 by 198, so one column and two rows remain. Edges are computed
    // as start plus size because QRect's right() and bottom() are one less.
    const int destRight = pane.left() + w * f, destBottom = pane.top() + h * f;
    const int paneRight = pane.left() + pane.width(), paneBottom = pane.top() + pane.height();
    if (destRight < paneRight) out.rightStrip = QRect(destRight, pane.top(), paneRight - destRight, pane.height());
    if (destBottom < paneBottom)
        out.bottomStrip = QRect(pane.left(), destBottom, pane.width(), paneBottom - destBottom);
    return out;
}

void CMagnifierCtrl::PaintInto(QPainter& painter, const QRect& pane)
{
    const QRect desktop = m_source->Desktop();
    if (desktop.isEmpty()) {
        painter.fillRect(pane, palette().window());
        painter.drawText(pane.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         m_source->Why());
        return;
    }
    const Layout layout = ComputeLayout(m_factor, desktop, m_source->Pointer(), pane);
    if (!layout.rightStrip.isEmpty()) painter.fillRect(layout.rightStrip, Qt::black);
    if (!layout.bottomStrip.isEmpty()) painter.fillRect(layout.bottomStrip, Qt::black);
    // A pane smaller than the factor in either direction has room for no whole pixel; the strips
    // have already filled it.
    if (layout.destination.isEmpty()) return;
    if (!m_source->Draw(painter, layout.destination, layout.source)) painter.fillRect(layout.destination, Qt::black);
}

void CMagnifierCtrl::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter painter(this);
    PaintInto(painter, rect());
}

void CMagnifierCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        QWidget::timerEvent(event);
        return;
    }
    // repaint draws at once instead of queueing an update, and a hidden pane costs no screen grab.
    if (isVisible()) repaint();
}

void CMagnifierCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_contextActions.isEmpty()) return;
    QMenu menu(QStringLiteral("Magnifier"), this);
    // The menu does not take ownership of the actions, so they outlive this local object.
    menu.addActions(m_contextActions);
    menu.exec(event->globalPos());
}

CMagnifier::CMagnifier(const QString& title, QWidget* parent)
    : CVQDockingControlBar(title, parent), m_control(new CMagnifierCtrl(this))
{
    m_control->setMinimumSize(0, 0);
    setWidget(m_control);
}

}  // namespace Ravlin5
