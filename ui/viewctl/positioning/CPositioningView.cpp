/*
 * Shows a button or page centred in a larger view and lays movable frames over its bitmaps and
 * text. LoadContent comes first: it takes the state, builds the rendered button and sets the
 * origin and border insets that placement, hit testing and drawing rely on. An edit changes a
 * frame, is stored in the CPositioningState, is replayed onto the rendered button by ApplyToButton
 * and is then reported through the sink; the next Render shows it. Frames are in view coordinates,
 * while the state's offsets count from the button's corner, and m_ox and m_oy convert between
 * them.
 */
#include "ui/viewctl/positioning/CPositioningView.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CSystemFontInfo.h"
#include "platform/TextCodec.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGButtonState.h"
#include "support-libs/fggraphics/CFGSurface.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CQ7TextRenderer.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/positioning/CPositioningState.h"

#include <algorithm>
#include <cstring>

CPositioningView::CPositioningView(const Services& services, ReportSink sink)
    : m_services(services), m_sink(std::move(sink))
{
}

// The surface is held by number in the shared kit, so it has to be handed back explicitly.
CPositioningView::~CPositioningView() { FreeSurface(); }

void CPositioningView::Emit(Report report, const EditRecord& record, const std::vector<std::int32_t>& ids) const
{
    // The sink is optional; without one, reports are dropped and editing works as before.
    if (m_sink) m_sink(report, record, ids);
}

// Points into m_frames, so the result is good only until the frames are rebuilt.
const CPositioningView::Frame* CPositioningView::FindFrame(std::int32_t id) const
{
    for (const Frame& f : m_frames)
        if (f.id == id) return &f;
    return nullptr;
}

// The button is fixed at 1, frames start at 2, and 0 means there is no such item.
std::int32_t CPositioningView::ZOrderOf(std::int32_t id) const
{
    if (id == kButton) return 1;
    const Frame* f = FindFrame(id);
    return f != nullptr ? f->z : 0;
}

// Ids from the bottom to the top. HitTest walks this list backwards.
std::vector<std::int32_t> CPositioningView::DrawingOrder() const
{
    std::vector<const Frame*> sorted;
    for (const Frame& f : m_frames) sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Frame* a, const Frame* b) { return a->z < b->z; });
    std::vector<std::int32_t> out;
    for (const Frame* f : sorted) out.push_back(f->id);
    return out;
}

// ---- Content ----

HRESULT CPositioningView::LoadContent(CPositioningState* state)
{
    // Old content goes before anything is checked, so a failed load can't leave stale frames. The
    // state is kept by pointer, not copied: edits go straight into the caller's object, which must
    // outlive its use here.
    m_state = state;
    m_frames.clear();
    m_button.reset();
    m_pixels.clear();  // painted afresh around the (new) button
    if (state == nullptr || m_services.docManager == nullptr) return E_INVALIDARG;
    if (FAILED(state->GetButtonSize(&m_bw, &m_bh)) || FAILED(state->GetViewSize(&m_viewW, &m_viewH))) return E_FAIL;
    // Centres the button: a view 360 wide with a button 100 wide gives 180 - 50 = 130.
    m_ox = m_viewW / 2 - m_bw / 2;
    m_oy = m_viewH / 2 - m_bh / 2;

    // The rendered button (or page) with all its states, showing the edited one.
    const CQ7DocManager& dm = *m_services.docManager;
    // item only points into tree, so tree must stay alive until LoadFromDataModel has read it.
    std::unique_ptr<CQ7DataModelItem> tree;
    CQ7DataModelItem* item = nullptr;
    if (state->ButtonId() > 0) {
        m_button = std::make_unique<CFGButton>(state->PanelId(), state->PageId(), state->ButtonId(), nullptr);
        tree = CPageViewLoader::WriteButtonData(dm, state->PanelId(), state->PageId(), state->ButtonId());
        if (!tree) return E_OUTOFMEMORY;
        VARIANT count;
        // An unreadable count is taken as one state, and the loop runs over at least 1 and at most
        // 256.
        std::int64_t n = 1;
        if (dm.GetProperty(kPropButtonStateCount, &count, state->PanelId(), state->PageId(), state->ButtonId(), 0, -1,
                           0) == S_OK)
            count.GetInteger(n);
        for (std::int32_t s = 1; s <= std::clamp<std::int64_t>(n, 1, 256); ++s) {
            HRESULT hr = S_OK;
            auto st = CPageViewLoader::WriteState(dm, state->PanelId(), state->PageId(), state->ButtonId(), s, &hr);
            if (!st) return E_OUTOFMEMORY;
            tree->AddChild(st.release());
        }
        item = tree.get();
    } else {
        m_button = std::make_unique<CFGButton>(state->PanelId(), state->PageId(), nullptr);
        tree = CPageViewLoader::WritePage(dm, state->PanelId(), state->PageId());
        // A page comes wrapped as the first child of the returned tree, whereas for a button the
        // root itself is the item.
        if (!tree || tree->ChildCount() == 0) return E_OUTOFMEMORY;
        item = tree->ChildAt(0);
    }
    m_button->SetPanelAccess(m_services.panelAccess);
    m_button->SetBorderCache(m_services.borderCache);
    m_button->SetProjectFolder(m_services.folder);
    if (FAILED(m_button->LoadFromDataModel(item))) return E_FAIL;
    m_button->left = 0;
    m_button->top = 0;
    // Right and bottom are the last pixels inside: a width of 100 runs from 0 to 99.
    m_button->right = m_bw - 1;
    m_button->bottom = m_bh - 1;
    m_button->SetDisplayState(state->StateNumber());
    // Buttons of type 2 also show a level: the minimum for state 1, the maximum for any other. If
    // either limit can't be read as a number, the level is left alone.
    if (state->ButtonType() == 2) {
        VARIANT lo, hi;
        std::int64_t l = 0, h = 0;
        if (m_button->GetLevelMin(&lo) == S_OK && m_button->GetLevelMax(&hi) == S_OK && lo.GetInteger(l) &&
            hi.GetInteger(h)) {
            const auto level = static_cast<std::int32_t>(state->StateNumber() == 1 ? l : h);
            m_button->SetLevel(level, level);
        }
    }
    // The state's fill may have been altered for display by DisplayColours. It is set on the
    // rendered button only, so the document keeps its own colour.
    std::string fill;
    if (FormatColorText(state->FillColour(), &fill) == S_OK) {
        std::int32_t changed = 0;
        m_button->SetStateProperty(state->StateNumber(), kPropStateFillColor, VARIANT::Bstr(fill), &changed);
    }
    // The button was loaded from the document, so positions already edited in the state have to be
    // laid over it.
    ApplyToButton();
    // The insets must be known before the first AddFrame, because ComputeAnchor and MeasureText
    // calculate with them.
    const CFGRect& insets = m_button->BorderInsets();
    m_il = insets.left;
    m_it = insets.top;
    m_ir = insets.right;
    m_ib = insets.bottom;

    // Frames in the state's draw order: bitmaps (code 2) and text (code 4).
    std::vector<std::int32_t> codes;
    // An unreadable or empty order falls back to the plain sequence, which puts bitmaps below
    // text.
    if (ParseDrawOrderText(state->DrawOrder(), &codes) != S_OK || codes.empty()) codes = {1, 2, 3, 4, 5};
    // 1 belongs to the button. z advances only when AddFrame really added something, so the
    // numbers have no gaps: two bitmaps and a text in plain order get 2, 3 and 4.
    std::int32_t z = 2;
    for (std::int32_t code : codes) {
        if (code == 2) {
            // A bitmap with justification 10 gets no frame and so can't be selected or moved here.
            for (std::int32_t n = 1; n <= state->BitmapCount(); ++n)
                if (state->BitmapEntry(n)->justification != 10) {
                    const std::size_t before = m_frames.size();
                    AddFrame(kBitmap, n, z);
                    if (m_frames.size() > before) ++z;
                }
        } else if (code == 4 && !state->Text().empty()) {
            const std::size_t before = m_frames.size();
            AddFrame(kText, 0, z);
            if (m_frames.size() > before) ++z;
        }
    }
    return S_OK;
}

// Copies positions from the state to the rendered button, never the other way. Every setter call
// on the state has to be followed by this, or the next Render still shows the old place.
void CPositioningView::ApplyToButton()
{
    if (m_button == nullptr || m_state == nullptr) return;
    const std::int32_t s = m_state->StateNumber();
    std::int32_t changed = 0;
    const auto set = [&](std::int32_t property, std::int32_t value) {
        m_button->SetStateProperty(s, property, VARIANT::I2(static_cast<std::int16_t>(value)), &changed);
    };
    set(kPropStateTextXOffset, m_state->TextX());
    set(kPropStateTextYOffset, m_state->TextY());
    set(kPropStateTextJustification, m_state->TextJustification());
    for (std::int32_t n = 1; n <= m_state->BitmapCount(); ++n) {
        const CPositioningState::Bitmap* b = m_state->BitmapEntry(n);
        for (const auto& [property, value] : {std::pair{kPropBitmapXOffset, b->x}, std::pair{kPropBitmapYOffset, b->y},
                                              std::pair{kPropBitmapJustification, b->justification}}) {
            // The document's property takes one bitmap entry at a time, hence the entry number n
            // beside the state.
            VARIANT v = VARIANT::I2(static_cast<std::int16_t>(value));
            m_button->SetStatePropertyAt(s, n, 0, property, v, &changed);
        }
    }
}

// On false the outputs are untouched; AddFrame relies on this to keep the whole button's size as
// its fallback.
bool CPositioningView::MeasureText(std::int32_t* width, std::int32_t* height) const
{
    if (m_button == nullptr || m_state == nullptr) return false;
    const std::int32_t j = m_state->TextJustification();
    const std::int32_t x = m_state->TextX(), y = m_state->TextY();
    // Freely placed text must start before the button's last column and row. On a button 100 wide,
    // x = 98 passes and x = 99 does not.
    if (!(j != 0 || (x < m_bw - 1 && y < m_bh - 1)) || m_state->FontSize() <= 0) return false;
    CFGButtonState* st = nullptr;
    if (m_button->GetState(m_state->StateNumber(), &st) != S_OK || st == nullptr) return false;
    const CSystemFontInfo* font = m_button->ResolveFont(*st);
    if (font == nullptr) return false;
    std::int32_t w = m_bw, h = m_bh;
    if (j != 0) {
        w -= 2 * m_il;
        h -= 2 * m_it;
    } else if (m_state->WordWrap()) {
        // Wrapped text placed freely has only the room right of and below its offset: width 100
        // and x = 30 leave 69.
        w = m_bw - x - 1;
        h = m_bh - y - 1;
    }
    if (w <= 0 || h <= 0) return false;
    FGGraphics::CQ7TextRenderer renderer;
    if (renderer.Init(m_button->TextRenderingKind(), st) != S_OK) return false;
    CFGRect extent;
    // A failure while setting up the font or measuring counts as unmeasurable text and must not
    // leave this method as an exception.
    try {
        if (FAILED(renderer.SetFont(font->fullName, font->path, m_state->FontSize(), nullptr))) return false;
        renderer.MeasureText(CFGRect::FromSize(0, 0, m_bw, m_bh), TextCodec::Cp1252ToUtf16(m_state->Text()),
                             m_state->WordWrap(), false, &extent);
    } catch (...) {
        return false;
    }
    std::int32_t ew = extent.Width(), eh = extent.Height();
    if (ew <= 0 || eh <= 0) return false;
    // Only free and top left text is cut to the room worked out above; for other anchors the
    // measured size stands. With 69 available, an extent of 80 becomes 69.
    if (j == 0 || j == 1) {
        ew = std::min(ew, w);
        eh = std::min(eh, h);
    }
    *width = ew;
    *height = eh;
    return true;
}

// May add nothing: LoadContent compares the frame count before and after to find out.
void CPositioningView::AddFrame(std::int32_t kind, std::int32_t entry, std::int32_t z)
{
    std::int32_t w = m_viewW, h = m_viewH;
    if (kind == kBitmap) {
        std::int32_t bw = 0, bh = 0;
        if (FAILED(m_state->GetBitmapSize(entry, &bw, &bh))) return;
        if (bw >= w && bh >= h) return;  // as large as the view: no frame
        w = std::min(w, bw);
        h = std::min(h, bh);
    } else {
        // The button's size is the starting value, and the result of MeasureText is ignored
        // because a failure simply leaves it in place.
        w = m_bw;
        h = m_bh;
        MeasureText(&w, &h);
    }
    std::int32_t x = 0, y = 0;
    // PositionItem has already reported an item that does not fit.
    if (FAILED(PositionItem(kind, entry, w, h, &x, &y))) return;
    Frame f;
    f.id = kind == kBitmap ? BitmapId(entry) : kText;
    f.left = x;
    f.top = y;
    f.width = w;
    f.height = h;
    f.z = z;
    m_frames.push_back(f);
}

// Gives the distance to move a rectangle, not a position. Anchors 1 to 9 run row by row from top
// left to bottom right, and 10 is placed like 1. Take a button 100 wide at m_ox = 100 with insets
// of 5, and an item from 0 to 19: anchor 1 gives 105, anchor 2 gives 44 + 100 + 5 - 9 = 140.
HRESULT CPositioningView::ComputeAnchor(std::int32_t anchor, std::int32_t left, std::int32_t top, std::int32_t right,
                                        std::int32_t bottom, std::int32_t* dx, std::int32_t* dy) const
{
    if (anchor < 1 || anchor > 10) return E_FAIL;
    if (anchor == 10) anchor = 1;
    const std::int32_t spanW = m_bw - 1, spanH = m_bh - 1;
    const std::int32_t sx = spanW - m_il - m_ir, sy = spanH - m_it - m_ib;
    const std::int32_t ex = right - left, ey = bottom - top;
    switch (anchor) {
    case 1: case 4: case 7: *dx = m_ox + m_il - left; break;
    case 2: case 8: *dx = sx / 2 + m_ox + m_il - ex / 2 - left; break;
    case 5: *dx = m_il + sx / 2 + m_ox - (right + left) / 2; break;
    // Counts from the view's right edge, which works because centring leaves the same margin,
    // within a pixel, on both sides of the button. The bottom row below does likewise.
    default: *dx = m_viewW - m_ir - m_ox - right; break;
    }
    switch (anchor) {
    case 1: case 2: case 3: *dy = m_it + m_oy - top; break;
    case 4: case 6: *dy = sy / 2 + m_oy + m_it - top - ey / 2; break;
    case 5: *dy = sy / 2 + m_oy + m_it - (bottom + top) / 2; break;
    default: *dy = m_viewH - m_ib - m_oy - bottom; break;
    }
    return S_OK;
}

// Gives the item's top left corner in view coordinates. An item that would stick out of the view
// is traced, reported with kDoesNotFit and refused.
HRESULT CPositioningView::PositionItem(std::int32_t kind, std::int32_t entry, std::int32_t width,
                                       std::int32_t height, std::int32_t* x, std::int32_t* y)
{
    if (kind != kBitmap && kind != kText) return E_INVALIDARG;
    std::int32_t j = 0, ox = 0, oy = 0;
    if (kind == kText) {
        j = m_state->TextJustification();
        ox = m_state->TextX();
        oy = m_state->TextY();
    } else {
        const CPositioningState::Bitmap* b = m_state->BitmapEntry(entry);
        if (b == nullptr) return E_INVALIDARG;
        j = b->justification;
        ox = b->x;
        oy = b->y;
    }
    if (j == 0) {
        *x = ox + m_ox;
        *y = oy + m_oy;
    } else {
        // The item is measured as if it lay at 0, 0, so the distance returned is already its
        // position.
        std::int32_t dx = 0, dy = 0;
        const HRESULT hr = ComputeAnchor(j, 0, 0, width - 1, height - 1, &dx, &dy);
        if (FAILED(hr)) return hr;
        *x = dx;
        *y = dy;
    }
    // The flags add up: 2 left, 1 top, 8 right, 4 bottom. An item that ends exactly on the view's
    // edge still fits. The unsigned comparison makes a negative end count as too far as well: x =
    // -30 with width 20 sets 2 and 8.
    std::int32_t flags = 0;
    if (*x < 0) flags |= 2;
    if (*y < 0) flags |= 1;
    if (static_cast<std::uint32_t>(*x + width) > static_cast<std::uint32_t>(m_viewW)) flags |= 8;
    if (static_cast<std::uint32_t>(*y + height) > static_cast<std::uint32_t>(m_viewH)) flags |= 4;
    if (flags != 0) {
        TraceMessage("$$$$ PositionButton fail. Button((%d, %d), (%d, %d)), View is %d X %d \n", *x, *y, *x + width,
                     *y + height, m_viewW, m_viewH);
        EditRecord r;
        r.kind = kind;
        r.flags = flags;
        Emit(kDoesNotFit, r);
        return E_FAIL;
    }
    return S_OK;
}

// ---- Editing ----

void CPositioningView::Moved(Frame& frame, std::int32_t left, std::int32_t top, bool byUser)
{
    // byUser tells a free move from one that follows a new anchor. In the second case only the
    // frame moves, since the caller stores the justification and sends its own report.
    frame.left = left;
    frame.top = top;
    if (!byUser || m_state == nullptr) return;
    const std::int32_t kind = KindOf(frame.id), entry = EntryOf(frame.id);
    // A free move ends any anchoring, hence justification 0. The offsets count from the button:
    // with m_ox = 130, a frame at 150 is stored as 20.
    if (kind == kText) m_state->SetTextPosition(0, left - m_ox, top - m_oy);
    else m_state->SetBitmapPosition(entry, 0, left - m_ox, top - m_oy);
    ApplyToButton();
    EditRecord r;
    r.kind = kind;
    r.entry = entry;
    // These are view coordinates, whereas PointerAt reports positions relative to the button.
    r.y = top;
    r.x = left;
    Emit(kMoved, r);
}

// Unlike Nudge, this takes the position as given, without comparing it with the view. An unknown
// id changes nothing.
void CPositioningView::MoveByUser(std::int32_t id, std::int32_t left, std::int32_t top)
{
    for (Frame& f : m_frames)
        if (f.id == id) Moved(f, left, top, true);
}

// Moves the listed frames as one block: the step is checked against their common bounding box, so
// either all of them move or none does. Directions are 1 up, 2 right, 3 down, 4 left and 0 centre.
// The ids should be distinct, since one listed twice is moved twice.
void CPositioningView::Nudge(std::int32_t direction, std::int32_t step, const std::vector<std::int32_t>& ids)
{
    bool any = false;
    std::int32_t l = 0, t = 0, r = 0, b = 0;
    for (std::int32_t id : ids) {
        // Ids up to 1 are skipped because the button itself can't be moved.
        const Frame* f = id > 1 ? FindFrame(id) : nullptr;
        if (f == nullptr) continue;
        if (!any) {
            l = f->left, t = f->top, r = f->Right(), b = f->Bottom();
            any = true;
        } else {
            l = std::min(l, f->left), t = std::min(t, f->top), r = std::max(r, f->Right()),
            b = std::max(b, f->Bottom());
        }
    }
    if (!any) return;
    std::int32_t dx = 0, dy = 0;
    switch (direction) {
    case 1:
        if (t - step < 0) return;
        dy = -step;
        break;
    case 4:
        if (l - step < 0) return;
        dx = -step;
        break;
    case 2:
        if (static_cast<std::uint32_t>(r + step - 1) >= static_cast<std::uint32_t>(m_viewW)) return;
        dx = step;
        break;
    case 3:
        if (static_cast<std::uint32_t>(b + step - 1) >= static_cast<std::uint32_t>(m_viewH)) return;
        dy = step;
        break;
    case 0:
        // Centres the bounding box, so the frames keep their distances from each other. In a view
        // 360 wide, a box from 10 to 49 moves by 180 - 29 = 151.
        dx = m_viewW / 2 - (l + r) / 2;
        dy = m_viewH / 2 - (t + b) / 2;
        break;
    default: return;
    }
    for (std::int32_t id : ids)
        for (Frame& f : m_frames)
            if (id > 1 && f.id == id) Moved(f, f.left + dx, f.top + dy, true);
}

void CPositioningView::ApplyJustification(std::int32_t anchor, const std::vector<std::int32_t>& ids)
{
    for (std::int32_t id : ids)
        for (Frame& f : m_frames) {
            if (id <= 1 || f.id != id) continue;
            std::int32_t dx = 0, dy = 0;
            // An invalid anchor, or a frame with no distance to move, is passed over without a
            // change or a report.
            if (FAILED(ComputeAnchor(anchor, f.left, f.top, f.Right(), f.Bottom(), &dx, &dy)) || (dx == 0 && dy == 0))
                continue;
            const std::int32_t kind = KindOf(f.id), entry = EntryOf(f.id);
            if (kind == kText) m_state->SetTextJustification(anchor);
            else m_state->SetBitmapJustification(entry, anchor);
            ApplyToButton();
            // This must be false: a move by the user would store justification 0 and undo the
            // anchor just set.
            Moved(f, f.left + dx, f.top + dy, false);
            EditRecord r;
            r.kind = kind;
            r.entry = entry;
            r.justification = anchor;
            Emit(kReanchored, r);
        }
}

// Changes the frames' order in this view only, not the draw order held by the state. With A, B, C
// at 2, 3, 4, bringing A to the front gives B 2, C 3, A 4. A frame already on top counts as
// success.
bool CPositioningView::BringToFront(std::int32_t id)
{
    Frame* frame = nullptr;
    std::int32_t highest = 1;
    for (Frame& f : m_frames) {
        highest = std::max(highest, f.z);
        if (f.id == id) frame = &f;
    }
    if (frame == nullptr) return false;
    const std::int32_t old = frame->z;
    if (old == highest) return true;
    // Only the frames that stood above it move down one place; the button
    // (1) and the frames below keep theirs.
    for (Frame& f : m_frames)
        if (&f != frame && f.z > old && f.z <= highest) --f.z;
    frame->z = highest;
    return true;
}

// The mirror of BringToFront: with A, B, C at 2, 3, 4, sending C back gives C 2, A 3, B 4. The
// lowest frame's place is reused, so the button stays underneath at 1.
bool CPositioningView::SendToBack(std::int32_t id)
{
    Frame* frame = nullptr;
    std::int32_t lowest = 0;
    for (Frame& f : m_frames) {
        // 0 means no frame has been seen yet; it can't be mistaken for a real place, as frames
        // start at 2.
        lowest = lowest == 0 ? f.z : std::min(lowest, f.z);
        if (f.id == id) frame = &f;
    }
    if (frame == nullptr) return false;
    const std::int32_t old = frame->z;
    if (old == lowest) return true;
    for (Frame& f : m_frames)
        if (&f != frame && f.z >= lowest && f.z < old) ++f.z;
    frame->z = lowest;
    return true;
}

// Sends one report listing every frame that lost its selection, and none if nothing was selected.
void CPositioningView::ClearSelection()
{
    std::vector<std::int32_t> removed;
    for (Frame& f : m_frames)
        if (f.selected) {
            f.selected = false;
            removed.push_back(f.id);
        }
    if (!removed.empty()) Emit(kDeselected, EditRecord(), removed);
}

// With add false the new selection replaces the old one, so a kDeselected report may come before
// kSelected. Frames that were already selected are not reported again.
void CPositioningView::SelectItems(const std::vector<std::int32_t>& ids, bool add)
{
    if (!add) ClearSelection();
    std::vector<std::int32_t> added;
    for (std::int32_t id : ids) {
        // The button can't be selected itself; naming it clears the selection made so far, and the
        // ids after it are still handled.
        if (id == kButton) {
            ClearSelection();
            continue;
        }
        for (Frame& f : m_frames)
            if (f.id == id && !f.selected) {
                f.selected = true;
                added.push_back(id);
            }
    }
    if (!added.empty()) Emit(kSelected, EditRecord(), added);
}

std::vector<std::int32_t> CPositioningView::SelectedItems() const
{
    std::vector<std::int32_t> out;
    for (const Frame& f : m_frames)
        if (f.selected) out.push_back(f.id);
    // Sorted by id, so the result does not depend on the frames' order.
    std::sort(out.begin(), out.end());
    return out;
}

// The topmost frame wins, then the button, and 0 means neither was hit. Selection plays no part.
std::int32_t CPositioningView::HitTest(std::int32_t x, std::int32_t y) const
{
    const std::vector<std::int32_t> order = DrawingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Frame* f = FindFrame(*it);
        if (x >= f->left && x <= f->Right() && y >= f->top && y <= f->Bottom()) return f->id;
    }
    if (x >= m_ox && x < m_ox + m_bw && y >= m_oy && y < m_oy + m_bh) return kButton;
    return 0;
}

// Sends the pointer's place first, relative to the button and so negative to its left or above it.
// A second report follows only if an item lies under the pointer.
void CPositioningView::PointerAt(std::int32_t x, std::int32_t y)
{
    EditRecord r;
    r.x = x - m_ox;
    r.y = y - m_oy;
    Emit(kPointer, r);
    const std::int32_t id = HitTest(x, y);
    if (id <= 0) return;
    EditRecord over;
    over.kind = KindOf(id);
    over.entry = EntryOf(id);
    // The button has no frame, so its report goes out without a position being filled in.
    if (const Frame* f = FindFrame(id)) {
        over.y = f->top - m_oy;
        over.x = f->left - m_ox;
    }
    Emit(kOverItem, over);
}

// ---- Drawing ----

const std::vector<std::uint8_t>& CPositioningView::Render()
{
    // Returns the view's own buffer, which the next Render or LoadContent may change. Rows follow
    // each other without padding, three bytes a pixel: a 360 x 150 view has rows of 1080 bytes and
    // 162000 bytes in all.
    if (m_viewW <= 0 || m_viewH <= 0 || m_state == nullptr) {
        m_pixels.clear();
        return m_pixels;
    }
    // Blue, green, red as the surface holds them: the button's rows are
    // copied, not converted.
    const std::uint32_t page = m_state->PageColour() & 0xFFFFFFu;
    const auto triple = [page](std::uint8_t* to) {
        to[0] = static_cast<std::uint8_t>(page);
        to[1] = static_cast<std::uint8_t>(page >> 8);
        to[2] = static_cast<std::uint8_t>(page >> 16);
    };
    const std::size_t rowBytes = static_cast<std::size_t>(m_viewW) * 3;
    // Around the button the view only ever shows the page colour: it is
    // painted when the view is made (or its size or colour changes), and a
    // redraw after an edit replaces the button's own pixels only.
    if (m_pixels.size() != rowBytes * static_cast<std::size_t>(m_viewH) || page != m_pixelsPage) {
        m_pixels.assign(rowBytes * static_cast<std::size_t>(m_viewH), 0);
        // Only the first row is painted pixel by pixel; the others are copies of it.
        for (std::size_t i = 0; i < rowBytes; i += 3) triple(m_pixels.data() + i);
        for (std::int32_t y = 1; y < m_viewH; ++y)
            std::memcpy(m_pixels.data() + static_cast<std::size_t>(y) * rowBytes, m_pixels.data(), rowBytes);
        m_pixelsPage = page;
    }
    if (m_button == nullptr || m_bw <= 0 || m_bh <= 0) return m_pixels;
    // The kit is shared, including its depth, current colour and selected surface, so the lock is
    // held until the selection has been put back. The mutex is recursive, which lets FreeSurface
    // lock it again from in here.
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // The row copy below relies on three bytes a pixel, so the depth is set before a surface is
    // allocated.
    kit.SetDepth(24);
    // One surface of the button's size for the view's life.
    CFGSurface* surface = m_surface >= 0 ? kit.GetSurface(m_surface) : nullptr;
    // A button of another size needs a new surface; otherwise the old one is used again.
    if (surface == nullptr || surface->Width() != m_bw || surface->Height() != m_bh) {
        FreeSurface();
        m_surface = kit.AllocSurface(m_bw, m_bh);
        if (m_surface < 0) return m_pixels;
        surface = kit.GetSurface(m_surface);
    }
    const std::int32_t previous = kit.CurrentSurface();
    if (surface != nullptr && kit.SelectSurface(m_surface) == S_OK) {
        // The kit's colour is put back after the fill. Filling with the page colour first clears
        // the previous drawing and lets the page show wherever the button paints nothing.
        const std::uint32_t colour = kit.GetColor();
        kit.SetColor(page);
        kit.FillSurface();
        kit.SetColor(colour);
        m_button->DrawAt(CFGRect::FromSize(0, 0, m_bw, m_bh), 0);
        // The visible part of each row.
        const std::int32_t x0 = std::max(0, -m_ox), x1 = std::min(m_bw, m_viewW - m_ox);
        // Copies only what lies inside the view. With m_ox = -10, a button 100 wide and a view 80
        // wide, x0 is 10 and x1 is 90, so 80 pixels land at column 0.
        for (std::int32_t y = 0; y < m_bh && x1 > x0; ++y) {
            const std::int32_t vy = m_oy + y;
            if (vy < 0 || vy >= m_viewH) continue;
            std::memcpy(m_pixels.data() + static_cast<std::size_t>(vy) * rowBytes +
                            static_cast<std::size_t>(m_ox + x0) * 3,
                        surface->PixelAt(x0, y), static_cast<std::size_t>(x1 - x0) * 3);
        }
    }
    // Gives the kit back the surface that was selected before. If there was none, or it was this
    // view's own, the selection is released.
    if (previous >= 0 && previous != m_surface) kit.SelectSurface(previous);
    else kit.ReleaseSelection();
    return m_pixels;
}

void CPositioningView::FreeSurface()
{
    // Makes a repeated call harmless, as the number is set to -1 once the surface is gone.
    if (m_surface < 0) return;
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    // The selection has to be released first, or the kit would be left with a freed surface as its
    // current one.
    if (kit.CurrentSurface() == m_surface) kit.ReleaseSelection();
    kit.FreeSurface(m_surface);
    m_surface = -1;
}
