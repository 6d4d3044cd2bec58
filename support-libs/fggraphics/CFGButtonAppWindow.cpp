// The window frame a popup page hosting an application window is drawn in.
#include "model/core/PropertyIds.h"
#include "support-libs/fggraphics/CFGButton.h"

#include "support-libs/fggraphics/CFGButtonParts.h"
#include "support-libs/fggraphics/CFGDocManager.h"
#include "support-libs/fggraphics/CImageDef.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "support-libs/fggraphics/FGUtility.h"
#include "support-libs/fggraphics/IFGAppCatalogue.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Not owned: nothing here deletes the catalogue, so it has to outlive every drawing that has
// loaded the pointer. While it is null, hosting popup pages get no frame at all.
std::atomic<IFGAppCatalogue*> g_appCatalogue{nullptr};

constexpr std::int32_t kPopupTypeApplicationWindow = 3;
// Positions are worked out in 64 bits and narrowed to int only in Put, so this bound is what keeps
// that narrowing from losing bits.
constexpr std::int64_t kMaxCoordinate = std::int64_t{1} << 30;

bool InRange(std::int64_t v) { return v > -kMaxCoordinate && v < kMaxCoordinate; }

// Composites a picture at (x, y) (rows from the bottom) when any of it can
// reach the destination.
void Put(unsigned char* c, unsigned char* a, std::int32_t w, std::int32_t h, unsigned char* colour,
         unsigned char* alpha, FGSize size, std::int64_t x, std::int64_t y)
{
    // A picture that only touches the border counts as outside: 10 wide at x = -10 ends at 0 and
    // is dropped, while at x = -9 one column is still blended.
    if (c == nullptr || w < 1 || h < 1 || !InRange(x) || !InRange(y) || x >= size.width || y >= size.height
        || x + w <= 0 || y + h <= 0)
        return;
    BlendImage(c, a, w, h, colour, alpha, size.width, size.height, static_cast<int>(x), static_cast<int>(y), 1);
}

}  // namespace

void SetRenderAppCatalogue(IFGAppCatalogue* catalogue) { g_appCatalogue.store(catalogue); }
IFGAppCatalogue* GetRenderAppCatalogue() { return g_appCatalogue.load(); }

// The outputs are independent of each other: one whose property can't be read, or has another
// type, keeps the caller's value and the result is still true. Callers should therefore initialise
// them.
bool CFGButton::GetAppWindowInfo(std::int32_t* windowType, std::string* name, std::string* windowId) const
{
    // Only a popup page's own picture can host one.
    if (m_buttonId != 0 || m_pageId < 502)
        return false;
    CFGDocManager* docs = GetRenderDocManager();
    if (docs == nullptr)
        return false;
    // Only S_OK counts as read; another success code such as S_FALSE is treated as no value.
    const auto read = [&](std::int32_t id, VARIANT* out) {
        return docs->GetProperty(id, out, m_panelId, m_pageId, 0, 0, 0, 0) == S_OK;
    };
    VARIANT value;
    std::int64_t number = 0;
    if (!read(kPropPagePopupType, &value) || !value.GetInteger(number) || number != kPopupTypeApplicationWindow)
        return false;
    if (windowType != nullptr && read(kPropPageWindowType, &value) && value.GetInteger(number))
        *windowType = static_cast<std::int32_t>(number);
    if (name != nullptr && read(kPropPageName, &value) && value.vt() == VT_BSTR)
        *name = value.bstrVal();
    if (windowId != nullptr && read(kPropPageAppWindowId, &value) && value.vt() == VT_BSTR)
        *windowId = value.bstrVal();
    return true;
}

// Painting order matters: icon first, then edges, then decorations, each blended over what is
// already there. A missing icon skips only the icon.
void CFGButton::DrawAppWindowFrame(FGSize size, unsigned char* colour, unsigned char* alpha)
{
    if (colour == nullptr || alpha == nullptr || size.width < 1 || size.height < 1)
        return;
    std::int32_t windowType = 0;
    std::string name, windowId;
    if (!GetAppWindowInfo(&windowType, &name, &windowId))
        return;
    IFGAppCatalogue* catalogue = GetRenderAppCatalogue();
    // A null catalogue also gives a null frame, so the return below is what lets the icon code use
    // the catalogue unchecked.
    const FGAppWindowFrame* frame = catalogue ? catalogue->GetWindowFrame(windowType) : nullptr;
    if (frame == nullptr)
        return;
    const std::int64_t W = size.width, H = size.height, e = frame->edgeWidth, t = frame->freeEdgeWidth;
    const std::int32_t kind = frame->type;

    // The application's icon, centred inside the edges.
    std::string iconFile;
    if (m_panelAccess != nullptr && !windowId.empty() && catalogue->GetIconImage(windowId, &iconFile)) {
        CImageDef* icon = nullptr;
        const std::string path = m_panelAccess->GetAppImagePath(iconFile);
        unsigned char *c = nullptr, *a = nullptr;
        std::int32_t w = 0, h = 0;
        if (!path.empty() && m_panelAccess->GetImage(path, &icon) == S_OK && icon != nullptr
            && SUCCEEDED(icon->GetPixels(&c, &a, &w, &h))) {
            // Centres in the area the edges leave free, with y counted from the bottom. With W
            // 200, e 4 and w 32, x is 96 - 16 + 4 = 84.
            std::int64_t x = (W - 2 * e) / 2 - w / 2 + e;
            std::int64_t y = (H - t - e) / 2 - h / 2 + t;
            // Here the t-wide edge is at a side, so x starts after e for kind 3 and after t for
            // kind 4. With W 200, t 20, e 4 and w 32 that gives 76 or 92.
            if (kind == 3 || kind == 4) {
                x = (W - t - e) / 2 - w / 2 + (kind == 3 ? e : t);
                y = (H - 2 * e) / 2 - h / 2 + e;
            } else if (kind == 6) {
                y = (H - t - e) / 2 - h / 2 + e;
            }
            Put(c, a, w, h, colour, alpha, size, x, y);
        }
    }

    // The edges: right, left, top, bottom.
    struct Strip {
        std::int64_t x, y, w, h;
    };
    // One side at most takes the wide t: right for 3, left for 4, top for 6, bottom for 5 and
    // anything up to 2. Other types get e all round.
    const std::int64_t right = windowType == 3 ? t : e, leftWidth = windowType == 4 ? t : e;
    const std::int64_t topHeight = windowType == 6 ? t : e;
    const std::int64_t bottomHeight = (windowType <= 2 || windowType == 5) ? t : e;
    const Strip strips[4] = {
        {W - right, 0, right, H}, {0, 0, leftWidth, H}, {0, H - topHeight, W, topHeight}, {0, 0, W, bottomHeight}};
    for (const Strip& s : strips) {
        // An edge wider than the picture is cut to it, and its negative start is raised to 0
        // below: W 10 with a right edge of 20 fills columns 0 to 9. A zero-width edge is skipped.
        const std::int64_t w = std::min(s.w, W), h = std::min(s.h, H);
        FGButtonParts::Picture strip;
        if (w < 1 || h < 1 || !strip.Allocate(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 0x101010, 254))
            continue;
        Put(strip.colour, strip.alpha, strip.width, strip.height, colour, alpha, size, std::max<std::int64_t>(s.x, 0),
            std::max<std::int64_t>(s.y, 0));
    }
    DrawAppWindowDecorations(*frame, size, colour, alpha);
}

void CFGButton::DrawAppWindowDecorations(const FGAppWindowFrame& frame, FGSize size, unsigned char* colour,
                                         unsigned char* alpha)
{
    if (m_panelAccess == nullptr || colour == nullptr || alpha == nullptr)
        return;
    const std::int64_t W = size.width, H = size.height, t = frame.freeEdgeWidth;
    // Used only by placement 4: these two frames centre along the height, all others along the
    // width.
    const bool centredVertically = frame.name == "DockLeftFixedNonmove" || frame.name == "DockRightFixedNonmove";
    for (const FGAppWindowDecoration& entry : frame.decorations) {
        const std::string path = m_panelAccess->GetAppImagePath(entry.imageFile);
        CImageDef* image = nullptr;
        unsigned char *c = nullptr, *a = nullptr;
        std::int32_t w = 0, h = 0;
        if (path.empty() || m_panelAccess->GetImage(path, &image) != S_OK || image == nullptr
            || FAILED(image->GetPixels(&c, &a, &w, &h)) || c == nullptr)
            continue;
        // An index of 0 or less counts as the first position, so the formulas below never step
        // backwards from it.
        const std::int64_t b = entry.offset, f = entry.repeatIndex > 0 ? entry.repeatIndex : 1;
        std::int64_t x = 0, y = 0;
        // Sets the coordinate across the edge; the placement switch then normally sets the one
        // along it. For type 3, W 200, t 20 and b 5 give x = 185.
        switch (frame.type) {
        case 3: x = W + b - t; break;
        case 4: x = b; break;
        case 6: y = H + b - t; break;
        default: y = b; break;
        }
        switch (entry.placement) {
        // Repeats are spaced by b: with b 5 and w 20, indices 1, 2 and 3 land at x = 5, 30 and 55.
        // Placement 1 mirrors this from the right, 2 counts down from the top and 3 up from the
        // bottom.
        case 0: x = b + (f - 1) * (b + w); break;
        case 1: x = W - f * (b + w); break;
        case 2: y = H - f * (b + h); break;
        case 3: y = b + (b + h) * (f - 1); break;
        case 4:
            if (centredVertically)
                y = H / 2 - h / 2;
            else
                x = W / 2 - w / 2;
            break;
        default: break;
        }
        Put(c, a, w, h, colour, alpha, size, x, y);
    }
}
