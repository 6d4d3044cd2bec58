/*
 * Keeps a content size in logical units, turns it into pixels at the current zoom and lets two Qt
 * scroll bars hold the scroll position in those pixels. SetScrollSizes and SetZoomLevel recompute
 * the pixel sizes and call UpdateScrollBars, which decides on the bars and their ranges. Bar
 * actions go through OnBarAction to OnScroll and on to OnScrollBy, where wheel and programmatic
 * moves arrive too. A changed bar value makes Qt call scrollContentsBy, which shifts the picture
 * and gathers the uncovered strip until UpdateWindow paints it. The bars stay off until
 * SetScrollSizes has set a mapping mode.
 */
#include "ui/navigator/CTLCOXScrollWnd.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QRubberBand>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

// Entry i belongs to menu command kZoomFirstCommand + i, so order and count must match the command
// ids and the loop in BuildZoomMenu.
const int kZoomSteps[] = {10, 25, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

// Multiplies in 64 bits, so the product cannot overflow: MulDiv(50, 3, 120) is 1.25, rounded to 1.
// A zero divisor answers -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    // Rounded half away from zero, as the system's MulDiv.
    const long long q = (p >= 0) == (c > 0) ? (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c)
                                            : -((std::llabs(p) + std::llabs(c) / 2) / std::llabs(c));
    return static_cast<int>(q);
}

int Clamp(long long v, int low, int high) { return static_cast<int>(std::max<long long>(low, std::min<long long>(v, high))); }

}  // namespace

CTLCOXScrollWnd::CTLCOXScrollWnd(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // actionTriggered comes before the bar takes its new value, which lets OnBarAction put the
    // slider back and route the move through OnScroll.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnBarAction(Qt::Vertical, action); });
}

CTLCOXScrollWnd::~CTLCOXScrollWnd() = default;

// Negative sizes count by their magnitude, and fractions are cut off: 333 at 50 % gives 166.
QSize CTLCOXScrollWnd::ToPixels(QSize logical) const
{
    return QSize(static_cast<int>(static_cast<long long>(std::abs(logical.width())) * m_zoom / 100),
                 static_cast<int>(static_cast<long long>(std::abs(logical.height())) * m_zoom / 100));
}

void CTLCOXScrollWnd::SetScrollSizes(int mapMode, QSize total, QSize page, QSize line)
{
    const int oldMode = m_mapMode;
    m_mapMode = mapMode;
    m_totalLogical = total;
    m_pageLogical = page;
    m_lineLogical = line;
    m_totalPixels = ToPixels(total);
    m_pageStep = ToPixels(page);
    m_lineStep = ToPixels(line);
    // A step of 0, whether given so or shrunk to it by the zoom, falls back to a tenth: a total of
    // 2000 gives a page of 200 and a line of 20. The page is settled first because the line is
    // taken from it.
    if (m_pageStep.width() == 0) m_pageStep.setWidth(m_totalPixels.width() / 10);
    if (m_pageStep.height() == 0) m_pageStep.setHeight(m_totalPixels.height() / 10);
    if (m_lineStep.width() == 0) m_lineStep.setWidth(m_pageStep.width() / 10);
    if (m_lineStep.height() == 0) m_lineStep.setHeight(m_pageStep.height() / 10);
    UpdateScrollBars();
    if (oldMode != mapMode) viewport()->update();
}

void CTLCOXScrollWnd::SetContentAlignment(int alignment)
{
    m_alignment = alignment;
    viewport()->repaint();
}

QRect CTLCOXScrollWnd::GetClientRect() const { return QRect(QPoint(0, 0), viewport()->size()); }

QPoint CTLCOXScrollWnd::GetScrollLimit() const
{
    return QPoint(horizontalScrollBar()->maximum(), verticalScrollBar()->maximum());
}

// Adds the offset of the reference point in pixels before undoing the zoom. With a bar value of
// 300, a client 200 wide, the centre reference and 200 % zoom, x is (300 + 100) * 100 / 200 = 200.
QPoint CTLCOXScrollWnd::GetScrollPosition(int reference) const
{
    if (reference == 0) reference = m_reference;
    QPoint p(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QSize client = viewport()->size();
    if (reference == kRefBottomLeft) p.ry() += client.height();
    if (reference == kRefCentre) p += QPoint(client.width() / 2, client.height() / 2);
    return QPoint(static_cast<int>(static_cast<long long>(p.x()) * 100 / m_zoom),
                  static_cast<int>(static_cast<long long>(p.y()) * 100 / m_zoom));
}

void CTLCOXScrollWnd::ScrollToPosition(QPoint position, int reference)
{
    if (reference == 0) reference = m_reference;
    long long x = static_cast<long long>(position.x()) * m_zoom / 100;
    long long y = static_cast<long long>(position.y()) * m_zoom / 100;
    const QSize client = viewport()->size();
    if (reference == kRefBottomLeft) y -= client.height();
    if (reference == kRefCentre) {
        x -= client.width() / 2;
        y -= client.height() / 2;
    }
    const QPoint limit = GetScrollLimit();
    const QPoint now(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Going through the virtual OnScrollBy lets a subclass see programmatic moves as it sees the
    // user's.
    OnScrollBy(QSize(Clamp(x, 0, limit.x()) - now.x(), Clamp(y, 0, limit.y()) - now.y()), true);
}

// The alignments 0 to 8 form a 3 by 3 grid read row by row, and other values stay top left. An
// axis is moved only where the client is larger than the content: 300 wide in a client of 400 with
// alignment 4 gives x = 50.
QPoint CTLCOXScrollWnd::GetAlignmentOffset() const
{
    const QSize client = viewport()->size();
    const int freeX = client.width() - m_totalPixels.width();
    const int freeY = client.height() - m_totalPixels.height();
    int x = 0;
    int y = 0;
    if (freeX > 0) {
        if (m_alignment == 1 || m_alignment == 4 || m_alignment == 7) x = freeX / 2;
        if (m_alignment == 2 || m_alignment == 5 || m_alignment == 8) x = freeX;
    }
    if (freeY > 0) {
        if (m_alignment == 3 || m_alignment == 4 || m_alignment == 5) y = freeY / 2;
        if (m_alignment == 6 || m_alignment == 7 || m_alignment == 8) y = freeY;
    }
    return QPoint(x, y);
}

QPoint CTLCOXScrollWnd::GetViewportOrigin() const
{
    return GetAlignmentOffset() - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

int CTLCOXScrollWnd::SetZoomLevel(int percent, int reference)
{
    const int old = m_zoom;
    percent = std::clamp(percent, 10, 1000);
    if (percent == old) return old;
    // Has to be read before m_zoom changes, as GetScrollPosition divides by it. With the centre
    // over 400 at 100 % and a client 200 wide, zooming to 200 % then scrolls to 800 - 100 = 700.
    const QPoint keep = GetScrollPosition(reference);
    m_zoom = percent;
    m_totalPixels = ToPixels(m_totalLogical);
    m_pageStep = ToPixels(m_pageLogical);
    m_lineStep = ToPixels(m_lineLogical);
    if (m_pageStep.width() == 0) m_pageStep.setWidth(m_totalPixels.width() / 10);
    if (m_pageStep.height() == 0) m_pageStep.setHeight(m_totalPixels.height() / 10);
    if (m_lineStep.width() == 0) m_lineStep.setWidth(m_pageStep.width() / 10);
    if (m_lineStep.height() == 0) m_lineStep.setHeight(m_pageStep.height() / 10);
    // The new ranges must be in place before the scroll, since ScrollToPosition clamps to them and
    // would cut the position to the old limit.
    UpdateScrollBars();
    ScrollToPosition(keep, reference);
    viewport()->update();
    return old;
}

// Takes the smaller ratio so that both axes fit: content of 800 by 400 in a client of 400 by 300
// gives 50 and 75, so 50 %. Content that would need less than 10 % still overflows. An empty total
// is left alone, as it would divide by zero.
void CTLCOXScrollWnd::ZoomToWindow()
{
    if (m_totalLogical.width() <= 0 || m_totalLogical.height() <= 0) return;
    const QSize client = viewport()->size();
    const double byHeight = std::min(1000.0, 100.0 * client.height() / m_totalLogical.height());
    const double byWidth = std::min(1000.0, 100.0 * client.width() / m_totalLogical.width());
    SetZoomLevel(std::max(10, static_cast<int>(std::min(byHeight, byWidth))));
}

void CTLCOXScrollWnd::SetAlwaysFitWindow(bool on)
{
    m_alwaysFit = on;
    if (on) ZoomToWindow();
}

void CTLCOXScrollWnd::SetSmoothScrollSteps(int line, int page, int delayMs)
{
    // At least one step, since SmoothScroll divides by the count.
    m_smoothLineSteps = std::max(1, line);
    m_smoothPageSteps = std::max(1, page);
    m_smoothDelay = std::max(0, delayMs);
}

void CTLCOXScrollWnd::UpdateScrollBars()
{
    // Switching a policy can resize the viewport, and its resize event leads back here through
    // OnScrollWndSize. The guard drops that inner call and the outer one completes the ranges.
    if (m_updateGuard || m_mapMode == kMapNone) return;
    m_updateGuard = true;
    const QRect inner = contentsRect();
    const QSize full = inner.size();
    if (full.isEmpty()) {
        m_hBar = m_vBar = false;
    } else {
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        bool needH = m_totalPixels.width() > full.width();
        bool needV = m_totalPixels.height() > full.height();
        // A bar takes room from the other axis, so one can make the other necessary. In an area of
        // 400 by 300 with bars 16 thick, content of 390 by 500 needs the vertical bar, which
        // leaves 384 columns, so the horizontal bar comes too.
        if (needV && !needH) needH = m_totalPixels.width() > full.width() - extent;
        if (needH && !needV) needV = m_totalPixels.height() > full.height() - extent;
        m_hBar = needH;
        m_vBar = needV;
    }
    setHorizontalScrollBarPolicy(m_hBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(m_vBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Without the bars just switched on (the policies count them).
    const QSize client = maximumViewportSize();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, m_hBar ? std::max(0, m_totalPixels.width() - client.width()) : 0);
    v->setRange(0, m_vBar ? std::max(0, m_totalPixels.height() - client.height()) : 0);
    // The bars only need positive steps here; the distance actually moved comes from m_lineStep
    // and m_pageStep in OnScroll.
    h->setPageStep(std::max(1, m_pageStep.width()));
    v->setPageStep(std::max(1, m_pageStep.height()));
    h->setSingleStep(std::max(1, m_lineStep.width()));
    v->setSingleStep(std::max(1, m_lineStep.height()));
    m_updateGuard = false;
}

void CTLCOXScrollWnd::FillOutsideRect(QPainter& painter, const QBrush& brush)
{
    const QRect content(GetViewportOrigin(), m_totalPixels);
    QRegion outside(GetClientRect());
    outside -= QRegion(content);
    for (const QRect& r : outside) painter.fillRect(r, brush);
}

void CTLCOXScrollWnd::OnBarAction(Qt::Orientation orientation, int action)
{
    if (m_inBarAction) return;
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code = kNoScroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // Qt has already moved the slider but not the value. The target is saved and the slider put
    // back, so that the bar ends where OnScroll leaves it; otherwise Qt would apply its own
    // position after this handler returns.
    const int track = bar->sliderPosition();  // the full 32-bit track position
    bar->setSliderPosition(bar->value());     // the scroll below moves the bar
    // The low byte holds the horizontal code and the next byte the vertical one: a vertical page
    // down becomes 0x03FF.
    const int packed = orientation == Qt::Horizontal ? (code | (kNoScroll << 8)) : (kNoScroll | (code << 8));
    m_inBarAction = true;
    OnScroll(packed, track, true);
    m_inBarAction = false;
}

// Turns the codes into target positions and passes the difference to OnScrollBy, which clamps it,
// so SB_BOTTOM can simply aim at INT_MAX. The position counts only for the two thumb codes.
bool CTLCOXScrollWnd::OnScroll(int code, int position, bool doScroll)
{
    const int hCode = code & 0xFF;
    const int vCode = (code >> 8) & 0xFF;
    const bool page = hCode == SB_PAGEUP || hCode == SB_PAGEDOWN || vCode == SB_PAGEUP || vCode == SB_PAGEDOWN;
    // m_inSmoothScroll keeps the call that SmoothScroll makes back to here on the plain path, or
    // the two would call each other without end.
    if (m_smooth && !m_inSmoothScroll && page) return SmoothScroll(code, position, doScroll);
    auto target = [position](int c, int now, int line, int pageStep) -> long long {
        switch (c) {
        case SB_LINEUP: return static_cast<long long>(now) - line;
        case SB_LINEDOWN: return static_cast<long long>(now) + line;
        case SB_PAGEUP: return static_cast<long long>(now) - pageStep;
        case SB_PAGEDOWN: return static_cast<long long>(now) + pageStep;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return position;
        case SB_TOP: return 0;
        case SB_BOTTOM: return INT_MAX;
        default: return now;
        }
    };
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    const long long nx = target(hCode, x, m_lineStep.width(), m_pageStep.width());
    const long long ny = target(vCode, y, m_lineStep.height(), m_pageStep.height());
    const QSize by(Clamp(nx - x, INT_MIN / 2, INT_MAX / 2), Clamp(ny - y, INT_MIN / 2, INT_MAX / 2));
    const bool moved = OnScrollBy(by, doScroll);
    if (moved && doScroll) UpdateWindow();
    return moved;
}

// An axis without a bar keeps its place. False means that nothing moved, which callers use to skip
// painting and SmoothScroll to end its loop. With doScroll false it only answers whether a move is
// possible.
bool CTLCOXScrollWnd::OnScrollBy(QSize by, bool doScroll)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int x = h->value();
    const int y = v->value();
    const QPoint limit = GetScrollLimit();
    const int nx = m_hBar ? Clamp(static_cast<long long>(x) + by.width(), 0, limit.x()) : x;
    const int ny = m_vBar ? Clamp(static_cast<long long>(y) + by.height(), 0, limit.y()) : y;
    if (nx == x && ny == y) return false;
    if (doScroll) {
        h->setValue(nx);
        v->setValue(ny);
    }
    return true;
}

bool CTLCOXScrollWnd::SmoothScroll(int code, int position, bool doScroll)
{
    if (m_inSmoothScroll) return true;
    const int hCode = code & 0xFF;
    const int vCode = (code >> 8) & 0xFF;
    auto stepOf = [](int c, int line, int page) {
        if (c == SB_LINEUP) return -line;
        if (c == SB_LINEDOWN) return line;
        if (c == SB_PAGEUP) return -page;
        if (c == SB_PAGEDOWN) return page;
        return 0;
    };
    const bool isPage = hCode == SB_PAGEUP || hCode == SB_PAGEDOWN || vCode == SB_PAGEUP || vCode == SB_PAGEDOWN;
    const int steps = isPage ? m_smoothPageSteps : m_smoothLineSteps;
    const int dx = stepOf(hCode, m_lineStep.width(), m_pageStep.width());
    const int dy = stepOf(vCode, m_lineStep.height(), m_pageStep.height());
    // No line or page distance, as with a thumb or end code: OnScroll makes it one jump, with the
    // flag set so that it does not come back.
    if (dx == 0 && dy == 0) {
        m_inSmoothScroll = true;
        const bool moved = OnScroll(code, position, doScroll);
        m_inSmoothScroll = false;
        return moved;
    }
    m_inSmoothScroll = true;
    QElapsedTimer since;
    since.start();
    int doneX = 0;
    int doneY = 0;
    bool any = false;
    for (int i = 0; i < steps; ++i) {
        // The division drops a remainder, which the call after the loop makes up: 125 pixels in 12
        // steps are 12 times 10, then 5. A distance below the step count gives steps of 0, so the
        // loop ends at once and the whole distance is moved at the end.
        const int px = dx / steps;
        const int py = dy / steps;
        // Time spent painting the last step counts towards the delay, so slow painting shortens
        // the sleep.
        const qint64 wait = m_smoothDelay - since.elapsed();
        if (i > 0 && wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
        since.restart();
        if (!OnScrollBy(QSize(px, py), doScroll)) break;
        UpdateWindow();
        doneX += px;
        doneY += py;
        any = true;
    }
    if (OnScrollBy(QSize(dx - doneX, dy - doneY), doScroll)) {
        UpdateWindow();
        any = true;
    }
    m_inSmoothScroll = false;
    return any;
}

void CTLCOXScrollWnd::scrollContentsBy(int dx, int dy)
{
    // The content moves; only the strip it uncovers is painted again.
    viewport()->scroll(dx, dy);
    // Scrolling down by 30 gives dy = -30: in a view 200 high the shifted picture covers rows 0 to
    // 169, and rows 170 to 199 become due.
    const QRect all = GetClientRect();
    m_exposed += QRegion(all) - QRegion(all.translated(dx, dy));
}

void CTLCOXScrollWnd::UpdateWindow()
{
    // repaint works at once, unlike update, so each step of a smooth scroll is seen.
    if (isVisible() && !m_exposed.isEmpty()) viewport()->repaint(m_exposed);
    m_exposed = QRegion();
}

void CTLCOXScrollWnd::OnScrollWndSize()
{
    // The fit comes first because it may change the content size the bars depend on. The bars
    // still need their update, as SetZoomLevel returns early when the zoom stays the same.
    if (m_alwaysFit) ZoomToWindow();
    if (m_mapMode != kMapNone) UpdateScrollBars();
}

void CTLCOXScrollWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    OnScrollWndSize();
}

void CTLCOXScrollWnd::wheelEvent(QWheelEvent* event)
{
    // Accepted first, so that the event does not travel on to a parent even when nothing scrolls
    // here, as with Ctrl or Shift held.
    event->accept();
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return;
    const bool vertical = m_vBar;
    if (!vertical && !m_hBar) return;
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0) return;
    static const int lines = QApplication::wheelScrollLines();
    // One notch is 120, positive when turned away from the user, so with 3 lines a notch gives -3:
    // three line steps up.
    const int distance = MulDiv(-delta, lines, 120);
    const QSize page = m_pageStep;
    int pixels = 0;
    if (lines == -1 || distance == -1) {
        pixels = (vertical ? page.height() : page.width()) * (delta > 0 ? -1 : 1);
    } else {
        pixels = distance * (vertical ? m_lineStep.height() : m_lineStep.width());
        const int limit = vertical ? page.height() : page.width();
        if (pixels > limit) pixels = limit;
    }
    if (OnScrollBy(vertical ? QSize(0, pixels) : QSize(pixels, 0), true)) UpdateWindow();
}

QMenu* CTLCOXScrollWnd::BuildZoomMenu()
{
    auto* menu = new QMenu(this);
    QMenu* zoom = menu->addMenu(QStringLiteral("Zoom"));
    for (int i = 0; i < 13; ++i) {
        QAction* a = zoom->addAction(QStringLiteral("%1%").arg(kZoomSteps[i]));
        a->setData(kZoomFirstCommand + i);
        a->setCheckable(true);
        a->setChecked(m_zoom == kZoomSteps[i]);
    }
    zoom->setEnabled(!m_alwaysFit);
    QAction* content = menu->addAction(QStringLiteral("Zoom to content"));
    content->setData(kZoomToContentCommand);
    content->setEnabled(!m_alwaysFit);
    if (m_zoom != 100 && !m_alwaysFit) menu->addAction(QStringLiteral("100%"))->setData(kZoom100Command);
    menu->addSeparator();
    QAction* fit = menu->addAction(QStringLiteral("Always fit window"));
    fit->setData(kAlwaysFitCommand);
    fit->setCheckable(true);
    fit->setChecked(m_alwaysFit);
    QAction* track = menu->addAction(QStringLiteral("Use track zoom"));
    track->setData(kTrackZoomCommand);
    track->setCheckable(true);
    track->setChecked(m_trackZoom);
    QAction* smooth = menu->addAction(QStringLiteral("Smooth scrolling"));
    smooth->setData(kSmoothScrollCommand);
    smooth->setCheckable(true);
    smooth->setChecked(m_smooth);
    return menu;
}

void CTLCOXScrollWnd::OnZoomCommand(int id)
{
    // kZoom100Command needs no branch of its own: 1104 falls in this range and picks entry 3,
    // which is 100.
    if (id >= kZoomFirstCommand && id <= kZoomLastCommand) SetZoomLevel(kZoomSteps[id - kZoomFirstCommand]);
    else if (id == kZoomToContentCommand) ZoomToWindow();
    else if (id == kAlwaysFitCommand) SetAlwaysFitWindow(!m_alwaysFit);
    else if (id == kTrackZoomCommand) m_trackZoom = !m_trackZoom;
    else if (id == kSmoothScrollCommand) m_smooth = !m_smooth;
}

void CTLCOXScrollWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_contextMenu) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    // This window is the menu's parent, so without the owner here each click would leave one more
    // menu alive until the window goes.
    std::unique_ptr<QMenu> menu(BuildZoomMenu());
    if (!CanShowContextMenu(menu.get(), event->globalPos())) return;
    if (QAction* chosen = menu->exec(event->globalPos())) OnZoomCommand(chosen->data().toInt());
}

void CTLCOXScrollWnd::mousePressEvent(QMouseEvent* event)
{
    if (!TrackZoomPress(event)) QAbstractScrollArea::mousePressEvent(event);
}

void CTLCOXScrollWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!TrackZoomMove(event)) QAbstractScrollArea::mouseMoveEvent(event);
}

void CTLCOXScrollWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (!TrackZoomRelease(event)) QAbstractScrollArea::mouseReleaseEvent(event);
}

bool CTLCOXScrollWnd::TrackZoomPress(QMouseEvent* event)
{
    // Answering false sends the event on to the base class. The band is made at first use and
    // kept; from then on its visibility is what tells the move and release handlers that a track
    // is running.
    if (!m_trackZoom || m_alwaysFit || event->button() != Qt::LeftButton) return false;
    m_bandOrigin = event->position().toPoint();
    if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_band->setGeometry(QRect(m_bandOrigin, QSize()));
    m_band->show();
    return true;
}

bool CTLCOXScrollWnd::TrackZoomMove(QMouseEvent* event)
{
    if (!m_band || !m_band->isVisible()) return false;
    m_band->setGeometry(QRect(m_bandOrigin, event->position().toPoint()).normalized());
    return true;
}

bool CTLCOXScrollWnd::TrackZoomRelease(QMouseEvent* event)
{
    if (!m_band || !m_band->isVisible()) return false;
    m_band->hide();
    const QRect content = GetClientRect().intersected(QRect(GetViewportOrigin(), m_totalPixels));
    const QRect band = QRect(m_bandOrigin, event->position().toPoint()).normalized().intersected(content);
    // A band of 7 pixels or less on a side is taken as a click: handled, but without a zoom.
    if (band.isEmpty() || band.width() <= 7 || band.height() <= 7) return true;
    const QSize client = viewport()->size();
    const int old = m_zoom;
    const QPoint oldPosition = GetScrollPosition(kRefTopLeft);
    // Enlarges the band until its tighter axis fills the client: at 100 %, a band of 200 by 100 in
    // a client of 800 by 600 gives min(400, 600) = 400. SetZoomLevel caps the result at 1000.
    const int zoom = std::min(old * client.width() / band.width(), old * client.height() / band.height());
    SetZoomLevel(zoom, kRefTopLeft);
    const QPoint bandOffset = band.topLeft() - GetAlignmentOffset();
    ScrollToPosition(oldPosition + QPoint(bandOffset.x() * 100 / old, bandOffset.y() * 100 / old), kRefTopLeft);
    return true;
}
