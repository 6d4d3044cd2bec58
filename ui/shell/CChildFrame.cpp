/*
 * Keeps an MDI window as large as its zoomed page. A request, either a percentage or a negative
 * mode, goes to SetZoom, which has FactorFor turn it into a factor, sizes the frame, passes the
 * factor to the view and rewrites the caption. The static functions hold the arithmetic and touch
 * no window. While the frame resizes itself m_sizing is set, so that resizeEvent does not answer
 * its own work. Zoom requests are refused until CreateDesignView has made a view.
 */
#include "ui/shell/CChildFrame.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "support-libs/fggraphics/CBorderCache.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {


// The monitor-size question is asked once in a run.
bool g_askedForMonitorSize = false;

// Rounds to the nearest percent: 0.29 * 100 falls just short of 29 in floating point, and
// truncation would give 28.
std::int32_t Percent(double zoom) { return static_cast<std::int32_t>(std::lround(zoom * 100.0)); }

// A value that holds no integer gives 0, which ActualSize and PixelDensity treat as an unknown
// size.
std::int32_t Integer(const VARIANT& v)
{
    std::int64_t n = 0;
    return v.GetInteger(n) ? static_cast<std::int32_t>(n) : 0;
}

}  // namespace

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    // A caption, a system menu and a minimise box; no sizing border, no
    // maximise box: the frame always fits the zoomed page.
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Qt deletes the frame once a close is accepted, so a frame that can be closed has to live on
    // the heap.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only a change from inactive to active reaches the view, and the signal may come while there
    // is no view yet.
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (!before.testFlag(Qt::WindowActive) && now.testFlag(Qt::WindowActive) && m_view) m_view->ActivateView();
    });
}

CChildFrame::~CChildFrame()
{
    // The view tells its controller first; the window lets go of the view
    // before the view goes.
    if (m_view) {
        m_view->SetFrame(nullptr);
        m_view->OnDestroy();
    }
    delete m_widget;
    m_widget = nullptr;
    m_view.reset();
}

// The view is built in a local pointer and moved into m_view only after Create has succeeded. The
// later steps depend on m_view: the widget takes its raw pointer and SetZoom refuses to work
// without it.
bool CChildFrame::CreateDesignView(std::int32_t panelId, std::int32_t pageId, const RECT& pageRect,
                                   bool showExternalButtons, const CDesignView::Services& services,
                                   const CDesignPreferences& preferences, CBorderCache* borders)
{
    try {
        m_pageWidth = pageRect.right - pageRect.left;
        m_pageHeight = pageRect.bottom - pageRect.top;
        auto view = std::make_unique<CDesignView>(panelId, pageId, services, preferences);
        view->LoadExternalButtons(showExternalButtons);
        if (view->Create(pageRect, 1.0) == 0) return false;
        if (borders != nullptr) view->SetBorderCache(borders);
        m_view = std::move(view);
        m_view->SetFrame(this);
        m_widget = new CDesignViewWidget(m_view.get());
        // The gutter around the page takes the preference's colour.
        QPalette gutter = m_widget->palette();
        gutter.setColor(QPalette::Window, QColor(QRgb(0xFF000000u | CDesignPreferences::ToRgb(preferences.gutterColor))));
        m_widget->setPalette(gutter);
        setWidget(m_widget);
        setFocusProxy(m_widget);
        // The view starts at 1.0; the frame is sized for the first zoom whatever it is.
        m_zoom = 0.0;
        // A stored zoom that is no valid request, such as 10, is refused by SetZoom, and 100
        // percent takes its place.
        if (!SetZoom(preferences.windowZoom, preferences.windowAutoStack)) SetZoom(100, preferences.windowAutoStack);
        return true;
    } catch (const std::exception&) {
        // The widget was made on the raw view pointer, so it goes before the view, as in the
        // destructor.
        delete m_widget;
        m_widget = nullptr;
        m_view.reset();
        return false;
    }
}

// ---- Rules ----

bool CChildFrame::IsZoomRequest(std::int32_t value)
{
    return (value >= kActualSize && value <= kFitPage) || (value >= kMinZoom && value <= kMaxZoom);
}

double CChildFrame::FitFactor(std::int32_t mode, std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t w,
                              std::int32_t h)
{
    if (w <= 0 || h <= 0) return 1.0;
    const double byWidth = static_cast<double>(areaWidth) / w, byHeight = static_cast<double>(areaHeight) / h;
    // Any mode other than fit width and fit height takes the smaller ratio, so both sides fit.
    double z = mode == kFitWidth ? byWidth : mode == kFitHeight ? byHeight : std::min(byWidth, byHeight);
    // Truncating keeps the page inside the area where rounding up could push it out. A 1280 x 800
    // page in an area of 1000 x 700 has the ratios 0.78125 and 0.875, and fit page gives 0.78.
    z = std::trunc(z * 100.0) / 100.0;
    return std::clamp(z, 0.25, 1.0);
}

std::int32_t CChildFrame::PixelDensity(std::int32_t w, std::int32_t h, double diagonal)
{
    // The negated comparison turns away a NaN diagonal as well as zero and negative ones.
    if (w <= 0 || h <= 0 || !(diagonal > 0.0)) return 0;
    const double r = static_cast<double>(w) / h;
    // With r as width over height, the diagonal squared is t * t * (r * r + 1), so t is the height
    // in inches. A 1920 x 1080 screen of 24 inches has a t of about 11.77 and a density of 92.
    const double t = std::sqrt(diagonal * diagonal / (r * r + 1.0));
    return static_cast<std::int32_t>(std::trunc((w / (r * t) + h / t) * 0.5 + 0.5));
}

double CChildFrame::ActualSizeFactor(std::int32_t monitorDensity, std::int32_t panelDensity)
{
    if (panelDensity <= 0) return 1.0;
    // Cut to whole percent: a monitor density of 92 and a panel density of 120 give 0.76.
    return std::trunc(100.0 * monitorDensity / panelDensity) / 100.0;
}

std::int32_t CChildFrame::NextZoomStep(double zoom)
{
    const std::int32_t now = Percent(zoom);
    for (std::int32_t step : kZoomSteps)
        if (step > now) return step;
    return 0;
}

std::int32_t CChildFrame::PreviousZoomStep(double zoom)
{
    const std::int32_t now = Percent(zoom);
    std::int32_t below = 0;
    // The steps rise, so the last one that passes is the nearest below: at 78 percent the loop
    // keeps 25, 50 and then 75.
    for (std::int32_t step : kZoomSteps)
        if (step < now) below = step;
    return below;
}

std::string CChildFrame::WindowText(const std::string& title, double zoom)
{
    return title + "  [" + std::to_string(static_cast<long>(zoom * 100.0 + 0.5)) + "%]";
}

QSize CChildFrame::FrameSizeFor(std::int32_t w, std::int32_t h, double zoom, const Metrics& m)
{
    // The 2 is added once per direction, the edge once per side. An 800 x 480 page at 0.5 with the
    // default metrics needs 406 x 264; tiny pages are held to 100 x 50.
    const int width = static_cast<int>(std::trunc(w * zoom + 0.5)) + 2 + 2 * m.edgeWidth;
    const int height = static_cast<int>(std::trunc(h * zoom + 0.5)) + 2 + 2 * m.edgeHeight + m.caption;
    return QSize(std::max(width, 100), std::max(height, 50));
}

// ---- Zoom ----

CChildFrame::Metrics CChildFrame::FrameMetrics() const
{
    Metrics m;
    m.edgeWidth = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    m.edgeHeight = m.edgeWidth;
    m.caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return m;
}

QSize CChildFrame::FrameSize() const
{
    // The stored page size counts only while there is no view.
    const std::int32_t w = m_view ? m_view->SurfaceWidth() : m_pageWidth;
    const std::int32_t h = m_view ? m_view->SurfaceHeight() : m_pageHeight;
    return FrameSizeFor(w, h, m_zoom, FrameMetrics());
}

QSize CChildFrame::AvailableArea() const
{
    QMdiArea* area = mdiArea();
    if (area == nullptr) return QSize(0, 0);
    const Metrics m = FrameMetrics();
    int width = area->viewport()->width() - 2 * m.edgeWidth;
    int height = area->viewport()->height() - 2 * m.edgeHeight - m.caption;
    // A visible scroll bar has already narrowed the viewport. Taking off a hidden one too gives
    // the same area whether the bars show or not.
    if (!area->verticalScrollBar()->isVisible()) width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!area->horizontalScrollBar()->isVisible()) height -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QSize(std::max(width, 0), std::max(height, 0));
}

// Compares the pixel density of the monitor with that of the panel. Both sizes are held in tenths
// of an inch, so 104 means 10.4 inches. An unknown panel size gives 1.0; other missing values give
// the current zoom, at which SetZoom stops before any resizing.
double CChildFrame::ActualSize()
{
    const CDesignView::Services& services = m_view->GetServices();
    CQ7DocManager* dm = services.docManager;
    const std::int32_t panelId = m_view->GetPanelId();
    std::int32_t monitor = m_view->CurrentPreferences().monitorSize;
    std::int32_t panelSize = 0;
    VARIANT type, value;
    if (dm != nullptr && dm->GetProperty(kPropPanelPanelType, &type, panelId, 0, 0, 0, -1, 0) == S_OK &&
        type.vt() == VT_BSTR) {
        const std::string name = type.bstrVal();
        if (dm->GetPanelTypeProperty(kPropPanelTypeScreenSize, &value, &name) == S_OK) panelSize = Integer(value);
    }
    // Without a manager panelSize is still 0, so the code below can use dm unchecked.
    if (panelSize == 0) return 1.0;
    if (monitor == 0) {
        if (!g_askedForMonitorSize) {
            g_askedForMonitorSize = true;
            if (services.prompt != nullptr) services.prompt->ShowMessage(kMonitorSizeText, MB_OK | MB_ICONINFORMATION);
            // The size typed on the Appearance page is used at once.
            if (services.askMonitorSize) monitor = services.askMonitorSize();
        }
        // Once the question has gone unanswered, later requests in the same run keep the current
        // zoom silently.
        if (monitor == 0) return m_zoom;
    }
    VARIANT width, height;
    if (dm->GetProperty(kPropPanelScreenWidth, &width, panelId, 0, 0, 0, -1, 0) != S_OK ||
        dm->GetProperty(kPropPanelScreenHeight, &height, panelId, 0, 0, 0, -1, 0) != S_OK)
        return m_zoom;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return m_zoom;
    const QSize desktop = screen->size();
    const std::int32_t monitorDensity = PixelDensity(desktop.width(), desktop.height(), monitor / 10.0);
    const std::int32_t panelDensity = PixelDensity(Integer(width), Integer(height), panelSize / 10.0);
    const double z = ActualSizeFactor(monitorDensity, panelDensity);
    // Out of range results are refused with a message, while the fit modes are clamped.
    if (z > 4.0 || z < 0.25) {
        char text[160];
        std::snprintf(text, sizeof text, z > 4.0 ? kTooLargeText : kTooSmallText, z > 4.0 ? kMaxZoom : kMinZoom);
        if (services.prompt != nullptr) services.prompt->ShowMessage(text, MB_OK | MB_ICONWARNING);
        return m_zoom;
    }
    return z;
}

double CChildFrame::FactorFor(std::int32_t value, bool* moveToCorner)
{
    // Actual size is negative too, so it has to be tested before the fit modes.
    if (value == kActualSize) return ActualSize();
    if (value < 0) {
        *moveToCorner = true;
        const QSize area = AvailableArea();
        return FitFactor(value, area.width(), area.height(), m_view->SurfaceWidth(), m_view->SurfaceHeight());
    }
    return value / 100.0;
}

bool CChildFrame::SetZoom(std::int32_t value, bool moveToCorner)
{
    if (!m_view || !IsZoomRequest(value)) return false;
    // The request is kept even if the factor does not change, so GetZoomRequest can still tell a
    // fit mode from a plain percentage.
    m_zoomRequest = value;
    const double z = FactorFor(value, &moveToCorner);
    if (z == m_zoom) return true;
    m_zoom = z;
    // FrameSize reads m_zoom, so the new factor must be stored before the geometry is set.
    m_sizing = true;
    const QPoint place = moveToCorner ? QPoint(0, 0) : pos();
    setGeometry(QRect(place, FrameSize()));
    m_sizing = false;
    m_view->SetZoom(z);
    m_widget->resize(m_view->Zoomed(m_view->SurfaceWidth()), m_view->Zoomed(m_view->SurfaceHeight()));
    m_widget->update();
    // The title parts are the same; the call puts the new percentage into the caption.
    SetTitle(m_panelPart, m_pagePart);
    return true;
}

void CChildFrame::ZoomIn()
{
    if (const std::int32_t step = NextZoomStep(m_zoom); step != 0) SetZoom(step, false);
}

void CChildFrame::ZoomOut()
{
    if (const std::int32_t step = PreviousZoomStep(m_zoom); step != 0) SetZoom(step, false);
}

void CChildFrame::SetTitle(const std::string& panelPart, const std::string& pagePart)
{
    m_panelPart = panelPart;
    m_pagePart = pagePart;
    m_title = panelPart + " - " + pagePart;
    // The text is in code page 1252 and must become UTF-8 before QString reads it.
    setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(GetWindowText())));
}

std::string CChildFrame::GetWindowText() const { return WindowText(m_title, m_zoom); }

void CChildFrame::SetPageSize(std::int32_t width, std::int32_t height)
{
    m_pageWidth = width;
    m_pageHeight = height;
}

void CChildFrame::SetFramePageSize(std::int32_t width, std::int32_t height)
{
    SetPageSize(width, height);
    // A maximised or minimised frame only remembers the page size.
    if (isMaximized() || isMinimized()) return;
    m_sizing = true;
    resize(FrameSize());
    m_sizing = false;
}

void CChildFrame::ActivateFrame()
{
    if (QMdiArea* area = mdiArea(); area != nullptr && area->activeSubWindow() != this) area->setActiveSubWindow(this);
}

void CChildFrame::DestroyFrameLater()
{
    hide();
    // Deletion waits for the event loop, so a call still running in the frame or its view can
    // finish first.
    deleteLater();
}

void CChildFrame::RepaintWindow()
{
    if (m_widget != nullptr) m_widget->repaint();
}

void CChildFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    // A frame shown as a window keeps the size of its zoomed page; a tab or
    // a maximised frame takes what the area gives.
    if (m_sizing || isMaximized() || isMinimized() || !m_view) return;
    const QSize fit = FrameSize();
    if (event->size() != fit) {
        m_sizing = true;
        resize(fit);
        m_sizing = false;
    }
}
