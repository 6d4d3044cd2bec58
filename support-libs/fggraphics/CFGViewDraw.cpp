// The page view's drawing: margins, the background surface, the grid, the
// invalidation queue, redraws, painting and copies to other devices.
#include "support-libs/fggraphics/CFGView.h"

#include "platform/Trace.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CImageDef.h"
#include "support-libs/fggraphics/CPanelAccess.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr const char* kTraceFile = "FGView";
// Nesting count shared by every view: EnableUpdates adds one when it is passed 0 and takes one
// away otherwise, never going below 0.
std::int32_t g_updateLock = 0;

void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    TraceMessage("%s", text);
}

// COLORREF (red in the low byte) to the kit's 0x00RRGGBB.
std::uint32_t FromColorRef(std::uint32_t c)
{
    // For example 0x00102030 holds red 0x30, green 0x20 and blue 0x10, so it becomes 0x00302010.
    return CFGSurfaceKit::MakeColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Only Intersect's return value matters here; the common rectangle it fills in is dropped.
bool Overlaps(const CFGRect& a, const CFGRect& b)
{
    CFGRect o;
    return o.Intersect(a, b);
}

// Selects a remembered surface again, or none when none was selected.
void RestoreSurface(CFGSurfaceKit& kit, std::int32_t handle)
{
    if (handle < 0)
        kit.ReleaseSelection();
    else
        kit.SelectSurface(handle);
}

}  // namespace

// Stores the grid settings and returns 1 when the change can be seen: the grid was switched on or
// off, or its style, spacing or colour changed while it is shown. A new snap distance alone
// returns 0, and nothing is queued for redrawing here.
std::int32_t CFGView::SetGrid(std::int32_t visible, std::int32_t style, std::int32_t spacing,
                              std::int32_t snapDistance, std::uint32_t colour)
{
    if (spacing <= 0)
        spacing = m_gridSpacing;  // a spacing of 0 or less would divide by zero
    const bool visibilityChanged = (visible != 0) != (m_gridVisible != 0);
    const bool looksChanged = style != m_gridStyle || spacing != m_gridSpacing || colour != m_gridColour;
    m_gridVisible = visible != 0 ? 1 : 0;
    m_gridStyle = style;
    m_gridSpacing = spacing;
    m_snapDistance = std::max(snapDistance, 0);
    m_gridColour = colour;
    return visibilityChanged || (m_gridVisible && looksChanged) ? 1 : 0;
}

// The colours are kept as COLORREF and converted only when DrawBackground paints them. Marking the
// page button dirty makes the next DrawBackground paint the stored background surface again; for
// page ids up to 501 the values are stored but 0 is returned.
std::int32_t CFGView::SetCheckerboard(std::int32_t square, std::uint32_t colour1, std::uint32_t colour2)
{
    if (square <= 0)
        square = m_checkerSquare;
    const bool changed = square != m_checkerSquare || colour1 != m_checkerColour1 || colour2 != m_checkerColour2;
    m_checkerSquare = square;
    m_checkerColour1 = colour1;
    m_checkerColour2 = colour2;
    if (changed && m_pageId > 501)
        m_pageButton->SetDirty(1);
    return changed && m_pageId > 501 ? 1 : 0;
}

// Fills the four bands round the page on the surface that is selected now. FillRect takes first
// and last x, then first and last y, both ends included: with a top margin of 10 and a page height
// of 100 the side bands cover rows 10 to 109 and the bottom band starts at row 110.
void CFGView::DrawMargins()
{
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const std::int32_t w = SurfaceWidth(), h = SurfaceHeight();
    const std::int32_t pageTop = m_marginTop, pageBottom = m_marginTop + m_pageHeight - 1;
    kit.SetColor(m_surroundColour);
    kit.FillRect(0, m_marginLeft - 1, pageTop, pageBottom);
    kit.FillRect(m_marginLeft + m_pageWidth, m_marginLeft + m_pageWidth + m_marginRight - 1, pageTop, pageBottom);
    kit.FillRect(0, w - 1, 0, m_marginTop - 1);
    kit.FillRect(0, w - 1, m_marginTop + m_pageHeight, h - 1);
}

// Must be called with the target surface selected and its clip set, because the clip read here
// limits what is copied from the background surface. The page's own picture is kept on that second
// surface and painted again only while the page button is dirty.
HRESULT CFGView::DrawBackground()
{
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // Declared outside the try block so that the handler can still log the clip.
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    try {
        DrawMargins();
        // The page button gets its state on first use. If it still has none afterwards, there is
        // nothing to draw and the call ends as a success.
        if (m_pageButton->GetCurrentState() == nullptr) {
            auto state = std::make_unique<CFGButtonState>(m_panelId);
            PrepareState(*state);
            m_pageButton->AddState(std::move(state), 1);
            m_pageButton->SetDisplayState(1);
            if (m_pageButton->GetCurrentState() == nullptr)
                return S_OK;
        }
        const std::int32_t remembered = kit.CurrentSurface();
        kit.GetClip(&minX, &maxX, &minY, &maxY);
        if (minX == maxX || minY == maxY) {
            Trace(__LINE__, "FGView: ERROR: cliping rect set to 0\n");
            return E_FAIL;
        }
        const std::int32_t w = SurfaceWidth(), h = SurfaceHeight();
        if (m_pageButton->IsDirty()) {
            kit.SelectSurface(m_backgroundSurface);
            if (m_externalShown && m_external && !m_external->FrameImage().empty() && m_panelAccess != nullptr) {
                CImageDef* image = nullptr;
                const std::string path = m_panelAccess->GetPPFPath(m_external->FrameImage());
                if (!path.empty() && SUCCEEDED(m_panelAccess->GetImage(path, &image)) && image != nullptr) {
                    unsigned char* colour = nullptr;
                    unsigned char* alpha = nullptr;
                    std::int32_t iw = 0, ih = 0;
                    if (SUCCEEDED(image->GetPixels(&colour, &alpha, &iw, &ih)) && colour != nullptr) {
                        // With row 5 as the image's top row, ih + 4 is its last row: 104 for an
                        // image 100 pixels high.
                        kit.MoveTo(5, ih + 4);
                        if (alpha != nullptr)
                            kit.DisplayImageAlpha(colour, alpha, iw, ih);
                        else
                            kit.DisplayImage(colour, iw, ih);
                    }
                }
            }
            if (m_pageId >= 502 && m_pageId <= 1001) {
                kit.SetColor(FromColorRef(m_checkerColour1));
                kit.FillSurface();
                kit.SetColor(FromColorRef(m_checkerColour2));
                const std::int32_t s = std::max(m_checkerSquare, 1);
                std::int32_t row = 0;
                for (std::int32_t y = m_marginTop; y < h; y += s, ++row) {
                    // Odd rows start one square further right, which gives the checker pattern.
                    // With a left margin of 5 and squares of 8, row 0 fills from x 5, 21, 37 and
                    // row 1 from 13, 29, 45. The last squares are cut at the surface edge.
                    for (std::int32_t x = m_marginLeft + (row % 2 == 1 ? s : 0); x < w; x += 2 * s)
                        kit.FillRect(x, std::min(w - 1, x + s - 1), y, std::min(h - 1, y + s - 1));
                }
            }
            m_pageButton->Draw(m_showButtonInfo);
            m_pageButton->SetDirty(0);
            kit.SelectSurface(remembered);
        }
        // Only the part inside the clip is copied, and the outer 5 pixels of the surface are left
        // out on each side.
        CFGRect copy;
        if (copy.Intersect(CFGRect(5, 5, w - 6, h - 6), CFGRect(minX, minY, maxX, maxY)))
            kit.CopyRegion(copy.left, copy.right, copy.top, copy.bottom, copy.left, copy.bottom, m_backgroundSurface,
                           m_mainSurface);
    } catch (...) {
        TraceMessage("%s(%i) : ", kTraceFile, __LINE__);
        TraceMessage("FGView: ERROR: Failed to draw Background: %d,%d %d,%d\n", minX, minY, maxX, maxY);
        return S_OK;
    }
    return S_OK;
}

// Takes surface coordinates but works in page coordinates, so that the lines fall on multiples of
// the spacing counted from the page corner, whatever the margins are and whichever part is
// redrawn.
void CFGView::DrawGrid(const CFGRect& surfaceRect)
{
    if (!m_gridVisible || m_gridSpacing <= 0 || m_pageWidth <= 0 || m_pageHeight <= 0)
        return;
    CFGRect r = OffsetToPage(surfaceRect);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, m_pageWidth - 1);
    r.bottom = std::min(r.bottom, m_pageHeight - 1);
    if (r.left > r.right || r.top > r.bottom)
        return;
    const std::int32_t s = m_gridSpacing;
    // First multiple at or after the low edge and last one at or before the high edge. With
    // spacing 10 and x from 23 to 57 the lines are 30, 40 and 50; from 23 to 27 the first is 30
    // and the last 20, so the loops draw nothing.
    const std::int32_t x0 = (r.left + s - 1) / s * s, y0 = (r.top + s - 1) / s * s;
    const std::int32_t xN = s * (r.right / s), yN = s * (r.bottom / s);
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    kit.SetColor(FromColorRef(m_gridColour));
    const std::int32_t ml = m_marginLeft, mt = m_marginTop;
    if (m_gridStyle == 0 || m_gridStyle == 1) {
        // The two dash patterns are each other's inverse. Picking one by the parity of the
        // starting coordinate keeps the dots in step when a later redraw starts the same line at
        // another pixel.
        const auto line = [&](std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t start) {
            kit.MoveTo(ax + ml, ay + mt);
            if (m_gridStyle == 0)
                kit.LineTo(bx + ml, by + mt);
            else
                kit.DashedLineTo(bx + ml, by + mt, start % 2 == 0 ? 0xAAAA : 0x5555);
        };
        for (std::int32_t x = x0; x <= xN; x += s)
            line(x, r.top, x, r.bottom, r.top);
        for (std::int32_t y = y0; y <= yN; y += s)
            line(r.left, y, r.right, y, r.left);
    } else if (m_gridStyle == 2) {
        // Style 2 sets a single pixel at each crossing.
        for (std::int32_t y = y0; y <= yN; y += s)
            for (std::int32_t x = x0; x <= xN; x += s)
                kit.FillRect(x + ml, x + ml, y + mt, y + mt);
    }
}

// ---- queue ----

std::int64_t CFGView::Area(const CFGRect& r)
{
    if (r.IsEmpty())
        return 0;
    // Both edges belong to the rectangle, so 0..9 by 0..4 gives 50. The product is taken in 64
    // bits because two 32-bit sides can overflow 32 bits.
    return (std::int64_t{r.right} - r.left + 1) * (std::int64_t{r.bottom} - r.top + 1);
}

// Two rectangles are worth joining when their union is at most an eighth larger than their areas
// added up. Two 10 by 10 squares (sum 200, limit 225) are joined across a gap of 2 columns (220)
// but not of 3 (230).
bool CFGView::MergeFits(const CFGRect& q, const CFGRect& r)
{
    CFGRect u;
    u.Union(q, r);
    const std::int64_t s = Area(q) + Area(r);
    return Area(u) <= s + s / 8;
}

// Accepts corners in either order. The rectangle is joined to the first queued one it fits with,
// otherwise appended; joins that become possible between older entries are left to TakeNextRect.
void CFGView::QueueInvalidRect(const CFGRect& pageRect)
{
    CFGRect r(std::min(pageRect.left, pageRect.right), std::min(pageRect.top, pageRect.bottom),
              std::max(pageRect.left, pageRect.right), std::max(pageRect.top, pageRect.bottom));
    // A rectangle reaching past the surface (a popup page or a selected item
    // at an edge) is cut to it, so that its pixels inside are redrawn; only a
    // rectangle wholly outside is refused.
    const CFGRect surface(-m_marginLeft, -m_marginTop, SurfaceWidth() - m_marginLeft, SurfaceHeight() - m_marginTop);
    CFGRect cut;
    if (!cut.Intersect(r, surface)) {
        Trace(__LINE__, "ERROR: Can not add rect to invalidation queue. Rect does not fit on page\n");
        return;
    }
    for (CFGRect& q : m_queue) {
        if (MergeFits(q, cut)) {
            CFGRect u;
            u.Union(q, cut);
            q = u;
            return;
        }
    }
    m_queue.push_back(cut);
    // A long queue is swapped for one rectangle of the page, which bounds both the number of
    // redraws and the pair search in TakeNextRect.
    if (m_queue.size() > static_cast<std::size_t>(kMaxQueued)) {
        m_queue.clear();
        m_queue.push_back(CFGRect(0, 0, m_pageWidth, m_pageHeight));
    }
}

// Joins queued pairs until no two fit, then removes and returns the front one. Each join shortens
// the queue by one, so the loop ends. An empty queue gives a default rectangle.
CFGRect CFGView::TakeNextRect()
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < m_queue.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < m_queue.size(); ++j) {
                if (!MergeFits(m_queue[i], m_queue[j]))
                    continue;
                CFGRect u;
                u.Union(m_queue[i], m_queue[j]);
                // The union replaces the later entry, and the front entry moves into the freed
                // slot before the front is popped. This removes one element without shifting the
                // middle; j is at least 1, so the union itself is never popped.
                m_queue[j] = u;
                m_queue[i] = m_queue.front();
                m_queue.pop_front();
                merged = true;
                break;
            }
        }
    }
    if (m_queue.empty())
        return CFGRect();
    const CFGRect next = m_queue.front();
    m_queue.pop_front();
    return next;
}

// Each pass takes at least one rectangle out, so the loop ends even when RedrawRect refuses one.
// The host is updated once, after the last redraw.
void CFGView::ProcessInvalidQueue()
{
    while (!m_queue.empty())
        RedrawRect(TakeNextRect());
    if (m_host)
        m_host->UpdateNow();
}

CFGRect CFGView::ZoomRect(const CFGRect& r) const
{
    // The right and bottom edges are exclusive in the window's rectangle.
    const auto after = [](std::int32_t v) { return v == INT32_MAX ? v : v + 1; };
    if (m_zoom == 1.0) return CFGRect(r.left, r.top, after(r.right), after(r.bottom));
    // Rounded outwards, with a pixel to spare on each side: a window pixel
    // shows the surface pixel nearest its centre, so a change a pixel or
    // two wide (which rounding to the nearest would make an empty
    // rectangle at a small zoom) still reaches the pixels that show it.
    const auto scaled = [this](std::int32_t v, bool up) {
        // At zoom 0.5 a change in columns 10 to 11 gives a left edge of 5 - 1 = 4 and a right edge
        // of 6 + 1 = 7. The result is limited to the 32-bit range before the cast, which is
        // undefined for larger values.
        const double x = static_cast<double>(v) * m_zoom;
        const double z = (up ? std::ceil(x) + 1.0 : std::floor(x) - 1.0);
        return z > INT32_MAX ? INT32_MAX : z < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(z);
    };
    return CFGRect(scaled(r.left, false), scaled(r.top, false), scaled(after(r.right), true),
                   scaled(after(r.bottom), true));
}

// Rebuilds one part of the main surface from the bottom up: background, external and lower
// buttons, popups, upper buttons, the other popup layer, then the grid. HitTest searches in the
// opposite direction, so a change to the order here needs the same change there.
HRESULT CFGView::RedrawRect(const CFGRect& pageRect)
{
    CFGRect rect(std::min(pageRect.left, pageRect.right), std::min(pageRect.top, pageRect.bottom),
                 std::max(pageRect.left, pageRect.right), std::max(pageRect.top, pageRect.bottom));
    if (rect.left == rect.right || rect.top == rect.bottom)
        return E_INVALIDARG;
    if (m_mainSurface < 0)
        return S_OK;
    const CFGRect r = OffsetToView(rect);
    // Grows to hold the full bounds of each item that touches r. Overlap is tested against r and
    // not against the grown area, so one item cannot pull in its neighbours.
    CFGRect u = r;
    std::vector<CFGButton*> lower, upper;
    const auto collect = [&](CFGButton* b, std::vector<CFGButton*>& into) {
        CFGRect bounds;
        b->GetBoundingRect(&bounds);
        bounds = OffsetToView(bounds);
        if (!Overlaps(bounds, r))
            return;
        into.push_back(b);
        CFGRect grown;
        grown.Union(u, bounds);
        u = grown;
    };
    if (m_external)
        for (const auto& [id, b] : m_external->Buttons())
            collect(b.get(), lower);
    // The list has its topmost button first, so it is walked backwards to draw that one last.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it)
        collect(it->get(), IsUpper(**it) ? upper : lower);

    // The kit is one shared object with a current surface and clip. The lock is held until both
    // are restored, so that no other holder of it sees them changed.
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const std::int32_t kept = kit.CurrentSurface();
    kit.SelectSurface(m_mainSurface);
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    // Drawing is limited to r although items are drawn in full; DrawBackground also reads this
    // clip to know what to copy.
    kit.SetClip(r.left, r.right, r.top, r.bottom);
    DrawBackground();
    for (CFGButton* b : lower)
        b->Draw(m_showButtonInfo);
    DrawPopupLayer(u, false);
    for (CFGButton* b : upper)
        b->Draw(m_showButtonInfo);
    DrawPopupLayer(u, true);
    DrawGrid(u);
    kit.SetClip(minX, maxX, minY, maxY);
    RestoreSurface(kit, kept);
    if (m_host) {
        const CFGRect z = ZoomRect(u);
        m_host->InvalidateClientRect(RECT{z.left, z.top, z.right, z.bottom}, true);
    }
    return S_OK;
}

// The rectangle includes the margins, hence the negative corner in page coordinates. Marking the
// page button dirty is needed as well, or the redraw would copy the old background surface again.
void CFGView::InvalidateAll()
{
    QueueInvalidRect(CFGRect(-m_marginLeft, -m_marginTop, m_pageWidth + m_marginRight, m_pageHeight + m_marginBottom));
    m_pageButton->SetDirty(1);
}

HRESULT CFGView::RedrawAll()
{
    InvalidateAll();
    ProcessInvalidQueue();
    return S_OK;
}

// Calls nest: after two calls with 0, the second enabling call drains the queue, and only that of
// the view passed to it. An enabling call without a matching earlier one does nothing.
HRESULT CFGView::EnableUpdates(CFGView& view, std::int32_t enable)
{
    if (!enable) {
        ++g_updateLock;
    } else if (g_updateLock > 0 && --g_updateLock == 0) {
        view.ProcessInvalidQueue();
    }
    return S_OK;
}

std::int32_t CFGView::UpdateLockCount() noexcept { return g_updateLock; }

void CFGView::OnPaint(CFGDevice* device)
{
    if (device == nullptr || m_mainSurface < 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const std::int32_t kept = kit.CurrentSurface();
    CFGDevice* keptDevice = kit.AttachedDevice();
    kit.SelectSurface(m_mainSurface);
    kit.AttachDevice(device);
    const std::int32_t w = SurfaceWidth(), h = SurfaceHeight();
    if (m_zoom == 1.0)
        kit.CopyToDevice(0, w - 1, 0, h - 1, 0, 0);
    else
        kit.StretchToDevice(0, w - 1, 0, h - 1, 0, Zoomed(w) - 1, 0, Zoomed(h) - 1);
    // Tells TrackStep that the window was painted over, so the outlines it drew are gone and must
    // not be drawn a second time to erase them.
    m_painted = 1;
    kit.AttachDevice(keptDevice);
    RestoreSurface(kit, kept);
}

void CFGView::BlitSurface(CFGDevice* device, const CFGRect& dest)
{
    if (device == nullptr || m_mainSurface < 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const std::int32_t kept = kit.CurrentSurface();
    CFGDevice* keptDevice = kit.AttachedDevice();
    kit.SelectSurface(m_mainSurface);
    kit.AttachDevice(device);
    // Copies the page without its margins and stretches it to dest, whose right and bottom edges
    // are passed on as they are.
    kit.StretchToDevice(m_marginLeft, m_marginLeft + m_pageWidth - 1, m_marginTop, m_marginTop + m_pageHeight - 1,
                        dest.left, dest.right, dest.top, dest.bottom);
    kit.AttachDevice(keptDevice);
    RestoreSurface(kit, kept);
    m_painted = 1;
}
