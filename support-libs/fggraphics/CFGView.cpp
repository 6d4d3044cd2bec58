// The page view's window, surfaces, page loading, button collection, popup
// pages and external buttons.
#include "support-libs/fggraphics/CFGView.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/CFGDocManager.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Keeps one page on two off-screen surfaces and owns the buttons, popup pages and external frame
// that belong to it. Create or SetPageSize allocates the surfaces, LoadPage walks a data model
// item to fill the page, and later calls add, remove or look up buttons and popups. Changes to the
// content are not drawn at once: they put bounding rectangles into an invalid queue. Drawing goes
// through the process-wide surface kit, so code here holds the render mutex and puts back the
// selected surface after using it. Positions are in page coordinates, and the margins shift them
// to surface coordinates.
constexpr const char* kTraceFile = "FGView";

// Surfaces larger than this (bytes of one surface) are never allocated.
constexpr std::int64_t kMaxSurfaceBytes = std::int64_t{1} << 30;

// Passes the text as an argument of "%s" and not as the format, so a percent sign in it is printed
// as it stands.
void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    TraceMessage("%s", text);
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

// The page itself is held as a button with id 0, so its fill, states and codes use the same code
// as the other buttons. Id 0 is also what buttons outside the id map carry.
CFGView::CFGView(std::int32_t panelId, std::int32_t pageId)
    : m_panelId(panelId), m_pageId(pageId), m_pageButton(std::make_unique<CFGButton>(panelId, pageId, 0, this))
{
    m_pageButton->SetDisplayState(1);
}

CFGView::~CFGView()
{
    // The mutex stays held to the end of the destructor, because the kit's selection and handles
    // are shared with whichever thread draws.
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // The selection is dropped before the surface is freed, otherwise the kit's current handle
    // would name a surface that is gone. Negative handles mean that no surface was allocated.
    if (m_mainSurface >= 0 && kit.CurrentSurface() == m_mainSurface)
        kit.ReleaseSelection();
    if (m_backgroundSurface >= 0 && kit.CurrentSurface() == m_backgroundSurface)
        kit.ReleaseSelection();
    if (m_mainSurface >= 0)
        kit.FreeSurface(m_mainSurface);
    if (m_backgroundSurface >= 0)
        kit.FreeSurface(m_backgroundSurface);
    // The map holds plain pointers into the button list, so it is emptied before the list that
    // owns the buttons.
    m_buttonMap.clear();
    m_external.reset();
    m_trackedItems.clear();
    m_queue.clear();
    m_buttons.clear();
    m_popups.clear();
    m_pageButton.reset();
}

// Reaches only the page button. Other buttons receive the cache in Prepare, and popup pages in
// ShowPopupPage, when they join the view.
void CFGView::SetBorderCache(CBorderCache* cache)
{
    m_borderCache = cache;
    m_pageButton->SetBorderCache(cache);
}

void CFGView::SetPanelAccess(CPanelAccess* access)
{
    m_panelAccess = access;
    m_pageButton->SetPanelAccess(access);
}

void CFGView::SetProjectFolder(const std::string& folder)
{
    m_projectFolder = folder;
    m_pageButton->SetProjectFolder(folder);
}

HRESULT CFGView::GetToolMode(std::int32_t* out) const noexcept
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = m_toolMode;
    return S_OK;
}

// Accepts 0 and 1. Another value leaves the stored type alone and answers S_FALSE, which SUCCEEDED
// still counts as success.
HRESULT CFGView::SetTextType(std::int32_t value) noexcept
{
    if (value != 0 && value != 1)
        return S_FALSE;
    m_textType = value;
    return S_OK;
}

bool CFGView::GetTextRenderingType(std::int32_t* kind) const
{
    if (kind != nullptr)
        *kind = m_textType;
    return true;
}

// Takes only a VT_I4 value. Nothing is converted, and with another type the field keeps its old
// content.
HRESULT CFGView::StoreCode(const VARIANT& v, std::int32_t* field)
{
    if (v.vt() != VT_I4)
        return E_INVALIDARG;
    *field = v.lVal();
    return S_OK;
}

// Width in unzoomed pixels. Zoom changes the window size but not the surfaces, so this is also the
// extent passed to AllocateSurfaces.
std::int32_t CFGView::SurfaceWidth() const noexcept { return m_marginLeft + m_pageWidth + m_marginRight; }
std::int32_t CFGView::SurfaceHeight() const noexcept { return m_marginTop + m_pageHeight + m_marginBottom; }

// Scales a length and rounds to the nearest integer, halves upwards: 5 at zoom 1.5 gives 7.5, plus
// 0.5 is 8, floor 8. For -5 the sum is -7, so the result is -7.
std::int32_t CFGView::Zoomed(std::int32_t v) const noexcept
{
    if (m_zoom == 1.0)
        return v;
    const double z = std::floor(static_cast<double>(v) * m_zoom + 0.5);
    // The limits are tested while the value is still a double, since converting a double outside
    // the int32 range is undefined.
    return z > INT32_MAX ? INT32_MAX : z < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(z);
}

// Page to surface coordinates: with a left margin of 5, page column 0 lies in surface column 5.
// OffsetToPage is the exact inverse. Both ignore the zoom.
CFGRect CFGView::OffsetToView(const CFGRect& r) const noexcept
{
    return CFGRect(r.left + m_marginLeft, r.top + m_marginTop, r.right + m_marginLeft, r.bottom + m_marginTop);
}
RECT CFGView::OffsetToView(const RECT& r) const noexcept
{
    return RECT{r.left + m_marginLeft, r.top + m_marginTop, r.right + m_marginLeft, r.bottom + m_marginTop};
}
CFGRect CFGView::OffsetToPage(const CFGRect& r) const noexcept
{
    return CFGRect(r.left - m_marginLeft, r.top - m_marginTop, r.right - m_marginLeft, r.bottom - m_marginTop);
}
RECT CFGView::OffsetToPage(const RECT& r) const noexcept
{
    return RECT{r.left - m_marginLeft, r.top - m_marginTop, r.right - m_marginLeft, r.bottom - m_marginTop};
}

// Both limits are inclusive. The parameters are 64 bits wide so that Create can pass the
// difference of two int32 edges without overflow.
bool CFGView::ValidPageSize(std::int64_t width, std::int64_t height)
{
    return width >= kMinPageSide && width <= kMaxPageSide && height >= kMinPageSide && height <= kMaxPageSide;
}

// Sets the margins so that the page sits in its place within the external frame, with a rim of 5
// pixels around the frame. For a frame 1000 wide with left offset 60 and a page 800 wide, the left
// margin is 65 and the right 1000 - 800 - 60 + 5 = 145. The surface is then 65 + 800 + 145 = 1010
// wide, the frame plus 10. The page size must be set before the call.
void CFGView::ApplyMarginsFromExternal()
{
    if (m_externalShown && m_external) {
        m_marginLeft = m_external->FrameLeft() + 5;
        m_marginTop = m_external->FrameTop() + 5;
        m_marginRight = m_external->FrameWidth() - m_pageWidth - m_external->FrameLeft() + 5;
        m_marginBottom = m_external->FrameHeight() - m_pageHeight - m_external->FrameTop() + 5;
    } else {
        m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = 5;
    }
}

// Allocates both surfaces for a W x H extent, each one pixel wider and
// higher; the size is checked in 64 bits first. On failure the old surfaces
// stay as they were.
bool CFGView::AllocateSurfaces(std::int32_t w, std::int32_t h)
{
    // The added 1 and the 3 bytes per pixel count for one surface: 800 x 600 needs 801 * 601 * 3 =
    // 1444203 bytes. The limit therefore applies to each surface, not to the pair.
    const std::int64_t bytes = (std::int64_t{w} + 1) * (std::int64_t{h} + 1) * 3;
    if (w <= 0 || h <= 0 || bytes > kMaxSurfaceBytes)
        return false;
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    kit.SetDepth(24);
    const std::int32_t main = kit.AllocSurface(w + 1, h + 1);
    if (main < 0)
        return false;
    // Both new surfaces must exist before an old one is given up, so for a moment up to four are
    // allocated. If the second fails, the first is freed again and the members still name the old
    // pair.
    const std::int32_t background = kit.AllocSurface(w + 1, h + 1);
    if (background < 0) {
        kit.FreeSurface(main);
        return false;
    }
    // An old surface may be the selected one. The selection is released before the handles are
    // freed, so callers that read CurrentSurface afterwards get -1 and not a freed handle.
    if (kit.CurrentSurface() == m_mainSurface || kit.CurrentSurface() == m_backgroundSurface)
        kit.ReleaseSelection();
    if (m_mainSurface >= 0)
        kit.FreeSurface(m_mainSurface);
    if (m_backgroundSurface >= 0)
        kit.FreeSurface(m_backgroundSurface);
    m_mainSurface = main;
    m_backgroundSurface = background;
    return true;
}

// Fills the currently selected surface, so the caller must select the right one first. The fill
// ignores the clip and covers the margins too. Without a current state the colour is black, and
// the mask drops the top byte of the state's colour.
void CFGView::FillSurfaceWithPageColour()
{
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const CFGButtonState* state = m_pageButton->GetCurrentState();
    kit.SetColor(state != nullptr ? (state->FillColor() & 0x00FFFFFFu) : 0u);
    kit.FillSurface();
}

// Centres the text on (x, y) of the selected surface. Justification is shared kit state, so it
// goes back to the kit's initial -1, -1. Font, colour and position stay changed.
void CFGView::PrintLoading(std::int32_t x, std::int32_t y)
{
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    kit.SelectFont();
    kit.SetColor(CFGSurfaceKit::MakeColor(255, 255, 255));
    kit.MoveTo(x, y);
    kit.SetJustify(0, 0);
    kit.PrintText("Loading...", 10);
    kit.SetJustify(-1, -1);
}

// Sets up the page for the given rectangle, whose right and bottom edges are exclusive, and
// answers 1 or 0. Sizes are checked before anything changes, and a failed allocation puts zoom,
// page size and margins back.
std::int32_t CFGView::Create(const RECT& pageRect, double zoom)
{
    const std::int64_t width = std::int64_t{pageRect.right} - pageRect.left;
    const std::int64_t height = std::int64_t{pageRect.bottom} - pageRect.top;
    // The form !(zoom > 0.0) also rejects NaN, for which a test of zoom <= 0.0 would be false.
    // Infinity needs the separate isfinite test.
    if (!(zoom > 0.0) || !std::isfinite(zoom) || !ValidPageSize(width, height))
        return 0;
    if (m_externalShown && m_external &&
        (m_external->FrameWidth() > kMaxFrameSide || m_external->FrameHeight() > kMaxFrameSide))
        return 0;
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    const double oldZoom = m_zoom;
    const std::int32_t oldW = m_pageWidth, oldH = m_pageHeight;
    m_zoom = zoom;
    m_pageWidth = static_cast<std::int32_t>(width);
    m_pageHeight = static_cast<std::int32_t>(height);
    // The margins depend on the page size just stored, and the surface size depends on the
    // margins, so these steps must keep their order.
    ApplyMarginsFromExternal();
    const std::int32_t w = SurfaceWidth(), h = SurfaceHeight();
    if (!AllocateSurfaces(w, h)) {
        m_zoom = oldZoom;
        m_pageWidth = oldW;
        m_pageHeight = oldH;
        ApplyMarginsFromExternal();
        return 0;
    }
    // The window is resized only once the surfaces exist, so a failed allocation leaves it alone.
    // The frame width counts on both sides.
    if (m_host)
        m_host->ResizeWindow(Zoomed(w) + 2 * m_frameWidth, Zoomed(h) + 2 * m_frameWidth);
    // Read after AllocateSurfaces, which drops a selection of the old surfaces. The remembered
    // handle therefore can't be one that was just freed.
    const std::int32_t kept = kit.CurrentSurface();
    kit.SelectSurface(m_mainSurface);
    *static_cast<CFGRect*>(m_pageButton.get()) = CFGRect(0, 0, m_pageWidth - 1, m_pageHeight - 1);
    m_pageButton->SetBorderCache(m_borderCache);
    m_pageButton->SetPanelAccess(m_panelAccess);
    m_pageButton->SetPageLimits(m_pageWidth, m_pageHeight);
    FillSurfaceWithPageColour();
    DrawMargins();
    PrintLoading(w / 2, h / 2);
    RestoreSurface(kit, kept);
    m_created = 1;
    return 1;
}

// Changes the page size of the view. All sizes are worked out in local variables first, so
// E_INVALIDARG and E_OUTOFMEMORY leave page size, margins and windows as they were.
HRESULT CFGView::SetPageSize(std::int32_t width, std::int32_t height)
{
    if (!ValidPageSize(width, height))
        return E_INVALIDARG;
    std::int32_t ml = 5, mt = 5, mr = 5, mb = 5;
    if (m_externalShown && m_external) {
        if (m_external->FrameWidth() > kMaxFrameSide || m_external->FrameHeight() > kMaxFrameSide)
            return E_INVALIDARG;
        ml = m_external->FrameLeft() + 5;
        mt = m_external->FrameTop() + 5;
        mr = m_external->FrameWidth() - width - m_external->FrameLeft() + 5;
        mb = m_external->FrameHeight() - height - m_external->FrameTop() + 5;
    } else {
        // Without a shown frame the current margins are kept, not reset to 5. ShowExternalButtons
        // relies on this: it sets the margins itself before calling here.
        ml = m_marginLeft, mt = m_marginTop, mr = m_marginRight, mb = m_marginBottom;
    }
    // The sums are made in 64 bits and tested before they are narrowed. The allowed 10 pixels
    // above kMaxFrameSide are the 5 pixel rim on both sides of an external frame.
    const std::int64_t w64 = std::int64_t{ml} + width + mr, h64 = std::int64_t{mt} + height + mb;
    if (w64 <= 0 || h64 <= 0 || w64 > kMaxFrameSide + 10 || h64 > kMaxFrameSide + 10)
        return E_INVALIDARG;
    const std::int32_t w = static_cast<std::int32_t>(w64), h = static_cast<std::int32_t>(h64);
    std::int32_t frameW = Zoomed(w) + 2 * m_frameWidth, frameH = Zoomed(h) + 2 * m_frameWidth;
    if (m_host) {
        frameW += 2 * m_host->EdgeWidth();
        frameH += 2 * m_host->EdgeHeight() + m_host->CaptionHeight();
    }
    // The parent frame does not shrink below 100 x 50, however small the page or the zoom. The
    // view's own window has no such minimum.
    frameW = std::max(frameW, 100);
    frameH = std::max(frameH, 50);
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    if (!AllocateSurfaces(w, h))
        return E_OUTOFMEMORY;
    m_marginLeft = ml, m_marginTop = mt, m_marginRight = mr, m_marginBottom = mb;
    if (m_host) {
        m_host->ResizeParentFrame(frameW, frameH);
        m_host->ResizeWindow(Zoomed(w) + 2 * m_frameWidth, Zoomed(h) + 2 * m_frameWidth);
    }
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    m_pageButton->SetDirty(1);
    const std::int32_t kept = kit.CurrentSurface();
    kit.SelectSurface(m_mainSurface);
    *static_cast<CFGRect*>(m_pageButton.get()) = CFGRect(0, 0, width - 1, height - 1);
    FillSurfaceWithPageColour();
    m_pageWidth = width;
    m_pageHeight = height;
    m_pageButton->SetPageLimits(width, height);
    PrintLoading(frameW / 2, frameH / 2);
    // The page limits were copied into the buttons when they were added, so a new page size has to
    // be handed to each of them again.
    for (const auto& button : m_buttons)
        button->SetPageLimits(width, height);
    RestoreSurface(kit, kept);
    InvalidateAll();
    return S_OK;
}

// Only the window follows the zoom. The surfaces hold unzoomed pixels and are neither reallocated
// nor redrawn here, so the whole client area is invalidated to show them at the new scale.
HRESULT CFGView::SetZoom(double zoom)
{
    if (!(zoom > 0.0) || !std::isfinite(zoom))
        return E_INVALIDARG;
    m_zoom = zoom;
    if (m_host) {
        m_host->ResizeWindow(Zoomed(SurfaceWidth()) + 2 * m_frameWidth, Zoomed(SurfaceHeight()) + 2 * m_frameWidth);
        m_host->InvalidateClientRect(RECT{0, 0, INT32_MAX, INT32_MAX}, true);
    }
    return S_OK;
}

// ---- page and buttons ----

std::int32_t CFGView::ZOrderOf(const CFGButton& button)
{
    VARIANT v;
    if (FAILED(button.GetZOrder(&v)) || v.vt() != VT_I4)
        return 0;
    return v.lVal();
}

// Hands the view's settings to a button about to join the page. They are copies of the present
// state, so later changes need their own update, as SetPageSize does for the limits.
void CFGView::Prepare(CFGButton& button) const
{
    button.SetBorderCache(m_borderCache);
    button.SetPanelAccess(m_panelAccess);
    button.SetPageLimits(m_pageWidth, m_pageHeight);
    button.SetProjectFolder(m_projectFolder);
}

void CFGView::PrepareState(CFGButtonState& state) const
{
    if (m_pageId < 501)
        state.SetTranslucentFill(0);
}

// Reads the page from the item's first child and applies that page's children one after another. A
// child that fails is traced and the loop goes on. The answer is the result of the last read or
// load, so an earlier failure shows only in the trace; with no children it is S_FALSE.
HRESULT CFGView::LoadPage(CQ7DataModelItem* item)
{
    if (item == nullptr)
        return E_INVALIDARG;
    HRESULT last = S_FALSE;
    try {
        item->ResetChildIterator();
        CQ7DataModelItem* page = item->GetNextChild();
        if (page == nullptr)
            return S_FALSE;
        page->ResetChildIterator();
        for (CQ7DataModelItem* child = page->GetNextChild(); child != nullptr; child = page->GetNextChild()) {
            VARIANT value;
            last = child->GetValue(&value);
            if (FAILED(last))
                Trace(__LINE__, "FGView: ERROR: Error retrieving value from DataModelItem\n");
            else if (value.IsEmpty())
                value = VARIANT::Bstr(std::string());
            const std::int32_t id = child->PropertyId();
            std::int64_t number = 0;
            // Order matters: buttons and states built after this child take the new m_pageId,
            // those read before it were built with the old one.
            if (id == kPropPageId) {
                if (value.GetInteger(number))
                    m_pageId = static_cast<std::int32_t>(number);
            } else if (id >= kPropPageAddressPort && id <= kPropPageChannelCode) {
                // Relies on the four page property ids being consecutive and in this order. The
                // same offset then picks the page button's property: offset 2 stores m_channelPort
                // and sets kPropButtonAddressPort + 2.
                std::int32_t* fields[] = {&m_addressPort, &m_addressCode, &m_channelPort, &m_channelCode};
                if (value.GetInteger(number))
                    *fields[id - kPropPageAddressPort] = static_cast<std::int32_t>(number);
                std::int32_t redraw = 0;
                m_pageButton->SetProperty(kPropButtonAddressPort + (id - kPropPageAddressPort), &value, &redraw);
            } else if (id == kPropButtonButton) {
                // Limits and folder are set here already because the button loads its data before
                // AddLoadedButton calls Prepare.
                auto button = std::make_unique<CFGButton>(m_panelId, m_pageId, this);
                button->SetPageLimits(m_pageWidth, m_pageHeight);
                button->SetProjectFolder(m_projectFolder);
                last = button->LoadFromDataModel(child);
                // AddLoadedButton runs only if the load succeeded. A button that failed to load is
                // still owned by the local pointer and is destroyed at the end of this branch.
                if (FAILED(last) || FAILED(last = AddLoadedButton(std::move(button))))
                    Trace(__LINE__, "FGView: ERROR: Unable to read the button data\n");
            } else if (id == kPropStateState) {
                CFGButtonState* state = m_pageButton->GetCurrentState();
                if (state == nullptr) {
                    auto fresh = std::make_unique<CFGButtonState>(m_panelId);
                    PrepareState(*fresh);
                    // Ownership of the new state moves to the page button, so the state is fetched
                    // again through GetCurrentState and may still be null.
                    m_pageButton->AddState(std::move(fresh), 1);
                    m_pageButton->SetDisplayState(1);
                    state = m_pageButton->GetCurrentState();
                }
                if (state != nullptr) {
                    last = state->LoadFromDataModel(child);
                    // A popup page hosting an application window shows its
                    // solid fill under the window frame.
                    CFGDocManager* docs = GetRenderDocManager();
                    VARIANT type;
                    std::int64_t popupType = 0;
                    if (docs != nullptr &&
                        SUCCEEDED(docs->GetProperty(kPropPagePopupType, &type, m_panelId, m_pageId, 0, 0, -1, 0)) &&
                        type.GetInteger(popupType) && popupType == CFGPopupPage::kPopupTypeApplicationWindow) {
                        std::int32_t changed = 0;
                        state->SetProperty(kPropStateFillColor, VARIANT::I4(-1), &changed);
                    }
                }
                m_pageButton->SetDirty(1);
            }
        }
    } catch (...) {
        return last;
    }
    return last;
}

// Takes over a button that has already read its data. It goes to the front of the list whatever
// its z-order, and SortButtons puts the list in order. Several buttons may have id 0; they are not
// entered in the map, so FindButton can't find them.
HRESULT CFGView::AddLoadedButton(std::unique_ptr<CFGButton> button)
{
    if (!button)
        return E_FAIL;
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    Prepare(*button);
    CFGButton* raw = button.get();
    const std::int32_t id = raw->GetButtonId();
    if (id != 0 && m_buttonMap.count(id) != 0) {
        // A repeated id would leave two buttons behind one map entry.
        Trace(__LINE__, "FGView: ERROR: Duplicate button id\n");
        return E_FAIL;
    }
    m_buttons.push_front(std::shared_ptr<CFGButton>(std::move(button)));
    if (id != 0)
        m_buttonMap[id] = raw;
    CFGRect bounds;
    raw->GetBoundingRect(&bounds);
    QueueInvalidRect(bounds);
    return S_OK;
}

// Builds a button from the item and inserts it at its place in the z-order. Failures return before
// the insertion, and the new button is then destroyed with its local pointer.
HRESULT CFGView::AddButton(CQ7DataModelItem* item, std::int32_t buttonId, std::uint32_t selectionFlags)
{
    if (buttonId != 0 && m_buttonMap.count(buttonId) != 0)
        return E_FAIL;
    auto button = std::make_unique<CFGButton>(m_panelId, m_pageId, buttonId, this);
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    Prepare(*button);
    const HRESULT loaded = item != nullptr ? button->LoadFromDataModel(item) : E_INVALIDARG;
    if (FAILED(loaded))
        return loaded;
    // The item may carry another id than the one asked for, and the first test covered only that
    // one. For a non-zero buttonId the loaded id is therefore tested too.
    if (button->GetButtonId() != buttonId && buttonId != 0 && m_buttonMap.count(button->GetButtonId()) != 0)
        return E_FAIL;
    button->SetSelectionFlags(selectionFlags);
    button->SetDisplayState(1);
    CFGButton* raw = button.get();
    // Without a positive z-order the button goes to the front of the list.
    auto where = m_buttons.begin();
    VARIANT zv;
    if (SUCCEEDED(raw->GetZOrder(&zv)) && zv.vt() == VT_I4 && zv.lVal() > 0) {
        const std::int32_t z = zv.lVal();
        std::int32_t h = 0;
        // The list runs from high to low z-order, and the new button goes before the first one
        // that is not higher: into 5, 3, 1 a new 3 lands before the old 3. A button without a
        // readable z-order counts with the value of its predecessor, or 0 at the start.
        for (where = m_buttons.begin(); where != m_buttons.end(); ++where) {
            VARIANT ev;
            if (SUCCEEDED((*where)->GetZOrder(&ev)) && ev.vt() == VT_I4)
                h = ev.lVal();
            if (h <= z)
                break;
        }
    }
    m_buttons.insert(where, std::shared_ptr<CFGButton>(std::move(button)));
    if (raw->GetButtonId() != 0)
        m_buttonMap[raw->GetButtonId()] = raw;
    CFGRect bounds;
    raw->GetBoundingRect(&bounds);
    QueueInvalidRect(bounds);
    return S_OK;
}

// E_INVALIDARG means the id is unknown and nothing changed. Otherwise the bounds are read while
// the button is still held by the list, then queued so that the area it covered is redrawn.
HRESULT CFGView::RemoveButton(std::int32_t buttonId, CFGRect* out)
{
    const auto found = m_buttonMap.find(buttonId);
    if (found == m_buttonMap.end())
        return E_INVALIDARG;
    CFGButton* button = found->second;
    m_buttonMap.erase(found);
    CFGRect bounds;
    button->GetBoundingRect(&bounds);
    if (out != nullptr)
        *out = bounds;
    // The hover pointer does not own its button, so it must be cleared before the list lets the
    // button go.
    if (m_hovered == button)
        m_hovered = nullptr;
    HRESULT result = E_FAIL;
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        if ((*it)->GetButtonId() == buttonId) {
            m_buttons.erase(it);
            result = S_OK;
            break;
        }
    }
    QueueInvalidRect(bounds);
    return result;
}

HRESULT CFGView::RemoveButton(std::int32_t buttonId, RECT* out)
{
    CFGRect r;
    const HRESULT result = RemoveButton(buttonId, &r);
    // With E_INVALIDARG no bounds were read and the caller's rectangle stays untouched. Other
    // failures still deliver the bounds.
    if (out != nullptr && result != E_INVALIDARG)
        *out = r.ToRECT();
    return result;
}

CFGButton* CFGView::FindButton(std::int32_t buttonId) const
{
    const auto found = m_buttonMap.find(buttonId);
    return found == m_buttonMap.end() ? nullptr : found->second;
}

// The owner id picks the place to search: above 1001 the external buttons, 1 to 1001 a shown popup
// page. For 0 and below the answer is null; the page's own buttons are reached with FindButton.
CFGButton* CFGView::FindButtonAnywhere(std::int32_t ownerId, std::int32_t buttonId) const
{
    if (ownerId > 1001)
        return m_external ? m_external->FindButton(buttonId) : nullptr;
    if (ownerId >= 1) {
        CFGPopupPage* popup = FindShownPopupPage(ownerId);
        return popup != nullptr ? popup->FindButton(buttonId) : nullptr;
    }
    return nullptr;
}

CFGButton* CFGView::FindSubPageViewButton(std::int32_t ownerId, std::int32_t subPageSet) const
{
    const auto matches = [subPageSet](const CFGButton* b) {
        VARIANT v;
        return b != nullptr && SUCCEEDED(b->GetSubPageSet(&v)) && v.vt() == VT_I4 && v.lVal() == subPageSet;
    };
    if (ownerId >= 502) {
        CFGPopupPage* popup = FindShownPopupPage(ownerId);
        if (popup == nullptr)
            return nullptr;
        std::vector<CFGButton*> buttons = popup->Buttons();
        // Sorting the local list of pointers makes the match with the lowest button id win,
        // independent of the order in which the popup keeps its buttons.
        std::sort(buttons.begin(), buttons.end(),
                  [](const CFGButton* a, const CFGButton* b) { return a->GetButtonId() < b->GetButtonId(); });
        for (CFGButton* b : buttons)
            if (matches(b))
                return b;
        return nullptr;
    }
    for (const auto& [id, b] : m_buttonMap)
        if (matches(b))
            return b;
    return nullptr;
}

HRESULT CFGView::GetButtonRectInclusive(std::int32_t buttonId, CFGRect* out) const
{
    CFGButton* button = FindButton(buttonId);
    if (button == nullptr || out == nullptr)
        return E_FAIL;
    return button->GetBoundingRect(out);
}

HRESULT CFGView::GetButtonRect(std::int32_t buttonId, RECT* out) const
{
    CFGRect r;
    const HRESULT result = GetButtonRectInclusive(buttonId, &r);
    if (SUCCEEDED(result) && out != nullptr)
        *out = r.ToRECT();
    return result;
}

// For owners below 1002, S_OK also comes back when the popup is not shown, and then 'out' is left
// unchanged. The caller should give it a defined value first.
HRESULT CFGView::GetItemRectInclusive(std::int32_t ownerId, std::int32_t buttonId, CFGRect* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    if (ownerId < 1002) {
        CFGPopupPage* popup = FindShownPopupPage(ownerId);
        if (popup == nullptr)
            return S_OK;
        return popup->GetButtonRect(buttonId, out);
    }
    if (buttonId <= 0 || !m_external)
        return E_INVALIDARG;
    CFGButton* button = m_external->FindButton(buttonId);
    if (button == nullptr)
        return E_INVALIDARG;
    return button->GetBoundingRect(out);
}

HRESULT CFGView::GetItemRect(std::int32_t ownerId, std::int32_t buttonId, RECT* out) const
{
    CFGRect r;
    const HRESULT result = GetItemRectInclusive(ownerId, buttonId, &r);
    if (SUCCEEDED(result) && out != nullptr)
        *out = r.ToRECT();
    return result;
}

// Owner 0 or below means the page, 1 to 1001 a shown popup and higher ids the external buttons. A
// popup is itself a button, so with buttonId 0 or below its own flags are answered. Whatever isn't
// found gives 0.
std::uint32_t CFGView::GetSelectionFlags(std::int32_t ownerId, std::int32_t buttonId) const
{
    const CFGButton* item = nullptr;
    if (ownerId <= 0 && buttonId <= 0)
        return 0;
    if (ownerId <= 0) {
        item = FindButton(buttonId);
    } else if (ownerId <= 1001) {
        CFGPopupPage* popup = FindShownPopupPage(ownerId);
        item = popup == nullptr ? nullptr : buttonId <= 0 ? popup : popup->FindButton(buttonId);
    } else if (buttonId > 0 && m_external) {
        item = m_external->FindButton(buttonId);
    }
    return item != nullptr ? item->GetSelectionFlags() : 0;
}

// Answers plain pointers in list order. They don't keep the buttons alive, so they must not be
// used after a button was removed.
std::vector<CFGButton*> CFGView::PageButtons() const
{
    std::vector<CFGButton*> out;
    for (const auto& b : m_buttons)
        out.push_back(b.get());
    return out;
}

// Highest z-order first, the order AddButton's search for a place relies on. The list sort is
// stable, so equal buttons keep their order, and the pointers in the map stay valid because no
// button moves in memory.
void CFGView::SortButtons()
{
    m_buttons.sort([](const std::shared_ptr<CFGButton>& a, const std::shared_ptr<CFGButton>& b) {
        return ZOrderOf(*a) > ZOrderOf(*b);
    });
}

// ---- popup pages ----

CFGPopupPage* CFGView::FindShownPopupPage(std::int32_t popupId) const
{
    for (const auto& p : m_popups)
        if (p->GetButtonId() == popupId)
            return p.get();
    return nullptr;
}

// Replaces a popup already shown under the id, loads the new one and appends it. When loading
// fails the answer is still S_OK but no popup is added, so IsPopupPageShown tells whether it is
// there. The last popup in the list is drawn last and lies on top.
HRESULT CFGView::ShowPopupPage(std::int32_t popupId, CQ7DataModelItem* item, const CFGRect& rect)
{
    if (FindShownPopupPage(popupId) != nullptr)
        HidePopupPage(popupId);
    auto popup = std::make_shared<CFGPopupPage>(m_panelId, m_pageId, popupId, this);
    popup->SetRect(rect);
    popup->SetBorderCache(m_borderCache);
    popup->SetPanelAccess(m_panelAccess);
    popup->SetProjectFolder(m_projectFolder);
    popup->SetPageLimits(m_pageWidth, m_pageHeight);
    const HRESULT loaded = item != nullptr ? popup->LoadFromDataModel(item) : E_INVALIDARG;
    if (FAILED(loaded))
        return S_OK;
    // The item may name another id; the view keeps every id once.
    if (popup->GetButtonId() != popupId && FindShownPopupPage(popup->GetButtonId()) != nullptr)
        HidePopupPage(popup->GetButtonId());
    CFGRect bounds;
    popup->GetBoundingRect(&bounds);
    QueueInvalidRect(bounds);
    m_popups.push_back(std::move(popup));
    return S_OK;
}

HRESULT CFGView::ShowPopupPage(std::int32_t popupId, CQ7DataModelItem* item, const RECT& rect)
{
    return ShowPopupPage(popupId, item, CFGRect(rect));
}

// Takes the popup off the view and queues its area for redrawing. E_FAIL means it was not shown.
HRESULT CFGView::HidePopupPage(std::int32_t popupId)
{
    for (auto it = m_popups.begin(); it != m_popups.end(); ++it) {
        if ((*it)->GetButtonId() != popupId)
            continue;
        (*it)->SetSelectionFlags(CFGButton::Selected);
        CFGRect bounds;
        (*it)->GetBoundingRect(&bounds);
        QueueInvalidRect(bounds);
        // The drawing target and the hover pointer don't own what they point to, so both are
        // cleared before the erase. The hover pointer goes in any case, since it may point to a
        // button inside the popup.
        if (m_drawingTarget == it->get())
            m_drawingTarget = nullptr;
        m_hovered = nullptr;
        m_popups.erase(it);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CFGView::HideAllPopupPages()
{
    for (const auto& p : m_popups) {
        p->SetSelectionFlags(CFGButton::Selected);
        CFGRect bounds;
        p->GetBoundingRect(&bounds);
        QueueInvalidRect(bounds);
    }
    m_popups.clear();
    m_drawingTarget = nullptr;
    m_hovered = nullptr;
    return E_FAIL;
}

// An id of 0 or below asks whether any popup is shown at all.
std::int32_t CFGView::IsPopupPageShown(std::int32_t popupId) const
{
    if (popupId <= 0)
        return m_popups.empty() ? 0 : 1;
    return FindShownPopupPage(popupId) != nullptr ? 1 : 0;
}

std::vector<std::int32_t> CFGView::GetShownPopupPageIDs() const
{
    std::vector<std::int32_t> ids;
    for (const auto& p : m_popups)
        ids.push_back(p->GetButtonId());
    return ids;
}

// Unlike the other popup calls, this one also works off the invalid queue at once. A popup that is
// not shown is no error.
HRESULT CFGView::InvalidatePopupPage(std::int32_t popupId)
{
    if (CFGPopupPage* popup = FindShownPopupPage(popupId)) {
        CFGRect bounds;
        popup->GetBoundingRect(&bounds);
        QueueInvalidRect(bounds);
        ProcessInvalidQueue();
    }
    return S_OK;
}

// Queues the whole popup, not just the new button, and does so whatever AddButton answered. An
// unknown popup gives S_OK without doing anything.
HRESULT CFGView::AddPopupPageButton(std::int32_t popupId, CQ7DataModelItem* item, std::int32_t buttonId,
                                    std::uint32_t selectionFlags)
{
    CFGPopupPage* popup = FindShownPopupPage(popupId);
    if (popup == nullptr)
        return S_OK;
    const HRESULT result = popup->AddButton(item, buttonId, selectionFlags);
    CFGRect bounds;
    popup->GetBoundingRect(&bounds);
    if (!bounds.IsEmpty())
        QueueInvalidRect(bounds);
    return result;
}

HRESULT CFGView::RemovePopupPageButton(std::int32_t popupId, std::int32_t buttonId, CFGRect* out)
{
    CFGPopupPage* popup = FindShownPopupPage(popupId);
    if (popup == nullptr)
        return S_OK;
    CFGRect r;
    const HRESULT result = popup->RemoveButton(buttonId, &r);
    // E_INVALIDARG leaves no rectangle to use. With other results the button's old area is queued
    // and handed to the caller.
    if (result != E_INVALIDARG) {
        QueueInvalidRect(r);
        if (out != nullptr)
            *out = r;
    }
    return result;
}

// Draws one of two groups, popups that are application windows or those that are not, chosen by
// the flag. Within the group, list order decides what lies on top.
void CFGView::DrawPopupLayer(const CFGRect& surfaceRect, bool applicationWindows)
{
    for (const auto& p : m_popups) {
        if ((p->IsAppWindow() != 0) != applicationWindows)
            continue;
        CFGRect bounds, overlap;
        p->GetBoundingRect(&bounds);
        // Popup bounds are page coordinates and surfaceRect is not, so the margins are added
        // before the comparison. Popups outside the rectangle are skipped.
        if (overlap.Intersect(OffsetToView(bounds), surfaceRect))
            p->Draw(m_showButtonInfo);
    }
}

// ---- external buttons ----

std::int32_t CFGView::SetExternalButtons(std::unique_ptr<CFGExternalButtons>& external)
{
    if (external && external.get() == m_external.get())
        return 1;
    if (!external) {
        // Hidden first, because ShowExternalButtons does nothing once m_external is null and the
        // margins would keep the size of the old frame.
        ShowExternalButtons(0);
        m_external.reset();
        return 1;
    }
    // The frame must hold the page at its offset: with a left offset of 60 and a page 800 wide it
    // needs at least 860. This keeps the right and bottom margins at 5 or more.
    const std::int64_t fw = external->FrameWidth(), fh = external->FrameHeight();
    if (fw < std::int64_t{m_pageWidth} + external->FrameLeft() ||
        fh < std::int64_t{m_pageHeight} + external->FrameTop() || external->FrameLeft() < 0 ||
        external->FrameTop() < 0 || fw > kMaxFrameSide || fh > kMaxFrameSide)
        return 0;
    m_hovered = nullptr;
    m_external = std::move(external);
    return 1;
}

// Page 3 gives 1005, and page ids from 1002 on share 1002. For non-negative page ids the result
// lies above 1001, the range the lookups here treat as external.
std::int32_t CFGView::ExternalOwnerId() const noexcept
{
    return m_pageId >= 1002 ? 1002 : 1002 + m_pageId;
}

// Answers 1 when the wanted state is reached or already held, 0 without external buttons or when
// the resize failed. Before Create only the flag changes, and Create works out the margins from
// it.
std::int32_t CFGView::ShowExternalButtons(std::int32_t show)
{
    if (!m_external)
        return 0;
    if ((m_externalShown != 0) == (show != 0))
        return 1;
    m_externalShown = show != 0 ? 1 : 0;
    if (m_created) {
        // The new margins must be in place before SetPageSize, which keeps the present ones when
        // no frame is shown. If it fails, margins and flag go back together, so they still fit the
        // old surfaces.
        const CFGRect kept = GetMargins();
        ApplyMarginsFromExternal();
        if (FAILED(SetPageSize(m_pageWidth, m_pageHeight))) {
            m_marginLeft = kept.left, m_marginTop = kept.top, m_marginRight = kept.right, m_marginBottom = kept.bottom;
            m_externalShown = m_externalShown ? 0 : 1;
            return 0;
        }
        ProcessInvalidQueue();
    }
    return 1;
}
