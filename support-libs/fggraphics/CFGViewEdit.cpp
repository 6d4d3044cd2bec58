// The page view's hit testing, cursors, selection lists and editing
// gestures. The view never changes an item's geometry itself; it reports
// what the gesture did through the hook operations.
#include "support-libs/fggraphics/CFGView.h"

#include "platform/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kTraceFile = "FGView";
// Marks a point or drag distance as not set. Code that reads m_dragDelta has to turn it into 0
// first, or items would jump by -9999.
constexpr std::int32_t kNone = -9999;

void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    TraceMessage("%s", text);
}

bool Selected(const CFGButton& b) { return (b.GetSelectionFlags() & CFGButton::Selected) != 0; }

// The rectangle in the coordinates of the item's owner: relative to the popup for a button on a
// popup, to the page otherwise.
CFGRect Plain(const CFGButton& b) { return CFGRect(b.left, b.top, b.right, b.bottom); }

CFGRect Moved(const CFGRect& r, std::int32_t dx, std::int32_t dy)
{
    return CFGRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

std::int32_t Round(double v) { return static_cast<std::int32_t>(v + 0.5); }

}  // namespace

// ---- hit testing ----

std::int32_t CFGView::HitTest(std::int32_t x, std::int32_t y, bool pageButtons, bool popupPages, bool popupButtons,
                              bool externalButtons, CFGButton** button, CFGPopupPage** popup, std::int32_t* code)
{
    CFGButton* localButton = nullptr;
    CFGPopupPage* localPopup = nullptr;
    std::int32_t localCode = 0;
    if (button == nullptr)
        button = &localButton;
    if (popup == nullptr)
        popup = &localPopup;
    if (code == nullptr)
        code = &localCode;
    *button = nullptr;
    *popup = nullptr;
    // On entry *code is a filter: 0 accepts a hit on any part, another value only that part. It is
    // read before the loops overwrite it, so callers must set it before each call.
    const std::int32_t wanted = *code;
    const POINT p{x, y};
    const auto candidate = [&](std::int32_t hit) { return hit != 0 && (wanted == 0 || hit == wanted); };
    // The hook can refuse items only in tool mode 2; in the other modes each hit counts.
    const auto accepted = [&](const FGItemRecord& record) { return m_toolMode != 2 || AcceptItem(record) != 0; };

    if (externalButtons && m_external && m_externalShown) {
        for (const auto& [id, b] : m_external->Buttons()) {
            const std::int32_t hit = b->HitTest(p);
            *code = hit;
            // External buttons come before the other layers, and a hit is reported as code 1
            // whichever part was touched, so no resize can start from one.
            if (candidate(hit) && accepted(RecordOf(b.get(), nullptr))) {
                *button = b.get();
                *code = 1;
                return 1;
            }
        }
    }
    const auto popupLayer = [&](bool appWindows) {
        // The last popup in the list is the topmost, so the search runs backwards. Within a popup
        // its buttons are tried before the popup itself, since they lie on top of it.
        for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it) {
            CFGPopupPage* pp = it->get();
            if ((pp->IsAppWindow() != 0) != appWindows)
                continue;
            if (popupButtons) {
                // Buttons on a popup are stored relative to it: for a popup at 100, 50 the point
                // 120, 60 is tested as 20, 10.
                const POINT rel{x - pp->left, y - pp->top};
                for (CFGButton* b : pp->Buttons()) {
                    const std::int32_t hit = b->HitTest(rel);
                    *code = hit;
                    if (candidate(hit) && accepted(RecordOf(b, pp))) {
                        *button = b;
                        *popup = pp;
                        return true;
                    }
                }
            }
            if (popupPages) {
                const std::int32_t hit = pp->HitTest(p);
                *code = hit;
                if (candidate(hit) && accepted(RecordOf(nullptr, pp))) {
                    *popup = pp;
                    return true;
                }
            }
        }
        return false;
    };
    const auto pageLayer = [&](bool upper) {
        if (!pageButtons)
            return false;
        // The first button in the list is the topmost, so the search runs forwards, the reverse of
        // RedrawRect.
        for (const auto& b : m_buttons) {
            if (IsUpper(*b) != upper)
                continue;
            const std::int32_t hit = b->HitTest(p);
            *code = hit;
            if (candidate(hit) && accepted(RecordOf(b.get(), nullptr))) {
                *button = b.get();
                return true;
            }
        }
        return false;
    };
    // The first layer with a hit ends the search: application windows, upper buttons, other
    // popups, lower buttons.
    if (popupLayer(true) || pageLayer(true) || popupLayer(false) || pageLayer(false))
        return 1;
    // On a miss both pointers are null, but *code may still hold the code of the last item tested,
    // so callers must go by the return value.
    return 0;
}

// Builds the record that the hooks receive. With both pointers null it is a default record, which
// OnHoverItem gets when nothing is under the mouse.
FGItemRecord CFGView::RecordOf(CFGButton* button, CFGPopupPage* popup) const
{
    FGItemRecord record;
    if (button != nullptr) {
        record.buttonId = button->GetButtonId();
        record.key = ZOrderOf(*button);
        // The owner is the button's own page id from 1002 up, else the popup's id, else 0 for the
        // page. TrackedButton relies on these ranges to find the item again.
        record.ownerId = button->GetPageId() >= 1002 ? button->GetPageId() : popup != nullptr ? popup->GetButtonId() : 0;
        if (button->GetPageId() >= 1002)
            record.key = 0;
        record.rect = Plain(*button);
    } else if (popup != nullptr) {
        record.ownerId = popup->GetButtonId();
        record.key = ZOrderOf(*popup);
        record.rect = Plain(*popup);
    }
    return record;
}

// Appends to the list without clearing it: page buttons first, then each popup followed by its own
// buttons, then external buttons. Rectangles of popup buttons stay relative to their popup.
HRESULT CFGView::GetSelectedItems(std::vector<FGItemRecord>* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    for (const auto& b : m_buttons)
        if (Selected(*b))
            out->push_back(FGItemRecord{0, b->GetButtonId(), ZOrderOf(*b), Plain(*b)});
    for (const auto& p : m_popups) {
        if (Selected(*p))
            out->push_back(FGItemRecord{p->GetButtonId(), 0, ZOrderOf(*p), Plain(*p)});
        for (CFGButton* b : p->Buttons())
            if (Selected(*b))
                out->push_back(FGItemRecord{p->GetButtonId(), b->GetButtonId(), ZOrderOf(*b), Plain(*b)});
    }
    if (m_external)
        for (const auto& [id, b] : m_external->Buttons())
            if (Selected(*b))
                out->push_back(FGItemRecord{ExternalOwnerId(), id, 0, Plain(*b)});
    return S_OK;
}

// ---- cursors ----

void CFGView::SetCursorByName(const std::string& name)
{
    // m_cursor remembers the last cursor set, so repeated mouse moves do not set it again. Nothing
    // changes while the wait cursor is shown.
    if (m_host == nullptr || m_cursor == name || m_host->IsWaitCursorShowing())
        return;
    // The name is remembered only after success, so a failed one is tried again next time. Only
    // MOVE_CURSOR has a system cursor to fall back on.
    if (m_host->SetNamedCursor(name))
        m_cursor = name;
    else if (name == "MOVE_CURSOR")
        SetCursorKind(IFGViewHost::ECursor::SizeAll);
}

void CFGView::SetCursorKind(IFGViewHost::ECursor kind)
{
    // The leading # keeps system cursors apart from named ones in the shared m_cursor.
    const std::string key = "#" + std::to_string(static_cast<int>(kind));
    if (m_host == nullptr || m_cursor == key || m_host->IsWaitCursorShowing())
        return;
    if (m_host->SetSystemCursor(kind))
        m_cursor = key;
}

// Code 1 is the item's body and 2 to 9 are its handles, clockwise from the top left corner. Other
// codes leave the cursor as it is.
void CFGView::SetViewCursor(CFGButton* item, std::int32_t code)
{
    using C = IFGViewHost::ECursor;
    if (m_host == nullptr)
        return;
    if (code == 1) {
        if (item != nullptr && Selected(*item))
            SetCursorByName("MOVE_CURSOR");
        else
            SetCursorKind(C::Hand);
        return;
    }
    C kind;
    switch (code) {
    // Opposite handles share a cursor: 2 and 6 are the top left and bottom right corners, 4 and 8
    // the other two, 3 and 7 the top and bottom edges, 5 and 9 the right and left edges.
    case 2: case 6: kind = C::SizeNWSE; break;
    case 4: case 8: kind = C::SizeNESW; break;
    case 3: case 7: kind = C::SizeNS; break;
    case 5: case 9: kind = C::SizeWE; break;
    default: return;
    }
    if (m_host->IsWaitCursorShowing()) {
        Trace(__LINE__, "FGView: ERROR: Could not load cursor\n");
        return;
    }
    const std::string key = "#" + std::to_string(static_cast<int>(kind));
    if (m_cursor == key)
        return;
    if (m_host->SetSystemCursor(kind))
        m_cursor = key;
    else
        Trace(__LINE__, "FGView: ERROR: Could not load cursor\n");
}

POINT CFGView::GetMousePos() const { return m_host != nullptr ? m_host->MousePosition() : POINT{}; }

// Takes surface coordinates and scales them to the window. Drawing the same rectangle a second
// time is how the tracking code takes an outline away, so both calls must pass equal values.
void CFGView::DrawFocusRect(const RECT* r)
{
    if (r == nullptr || m_host == nullptr)
        return;
    m_host->DrawOutline(RECT{Zoomed(r->left), Zoomed(r->top), Zoomed(r->right), Zoomed(r->bottom)});
}

void CFGView::DrawItemOutline(const CFGRect& r)
{
    const RECT plain = r.ToRECT();
    DrawFocusRect(&plain);
}

// Undoes the zoom for a window point: at zoom 2 the value 7 becomes 7 / 2 + 0.5 = 4, and at zoom
// 0.5 the value 10 becomes 20.
POINT CFGView::ClientToSurface(POINT p) const
{
    if (m_zoom == 1.0)
        return p;
    const auto back = [this](std::int32_t v) {
        const double d = std::clamp(v / m_zoom + 0.5, -1.0e9, 1.0e9);  // a tiny zoom must not overflow
        return static_cast<std::int32_t>(d);
    };
    return POINT{back(p.x), back(p.y)};
}

// ---- mouse and keys ----

void CFGView::MouseMoveHandling(POINT client)
{
    const POINT p = ClientToSurface(client);
    CFGButton* button = nullptr;
    CFGPopupPage* popup = nullptr;
    std::int32_t code = 0;
    const std::int32_t hit = HitTest(p.x, p.y, true, true, true, true, &button, &popup, &code);
    if (m_toolMode == 2) {
        if (hit) {
            // Same order of keys as in BeginTracking: Alt drags the selection from any place, Ctrl
            // starts a rubber band even on top of an item.
            if (Alt())
                SetCursorByName("MOVE_CURSOR");
            else if (!Ctrl())
                SetViewCursor(button != nullptr ? button : popup, code);
            else
                SetCursorKind(IFGViewHost::ECursor::Arrow);
        } else {
            SetCursorKind(IFGViewHost::ECursor::Arrow);
        }
        m_hovered = button;
    }
    OnHoverItem(hit ? RecordOf(button, popup) : FGItemRecord{});
    const POINT page = PointToPage(p);
    // An application window counts as outside the page, because BeginTracking refuses to start
    // drawing on one.
    const bool outside = page.x < 0 || page.y < 0 || page.x >= m_pageWidth || page.y >= m_pageHeight ||
                         (popup != nullptr && popup->IsAppWindow());
    if (m_toolMode == 0)
        SetCursorByName(outside ? "BUTTON_NO_DRAW" : "BUTTON_DRAW");
    else if (m_toolMode == 1)
        SetCursorByName(outside ? "POPUP_NO_DRAW" : "POPUP_DRAW");
    else if (m_toolMode == 3)
        SetCursorByName("GRAB_CURSOR");
    else if (m_toolMode == 4)
        SetCursorByName("FILL_CURSOR");
    // The position reported is kept on the page. The inner max keeps the upper bound from falling
    // below 0 for an empty page, which std::clamp does not allow.
    OnMousePosition(std::clamp(page.x, 0, std::max(m_pageWidth - 1, 0)),
                    std::clamp(page.y, 0, std::max(m_pageHeight - 1, 0)));
}

// During a gesture this only turns a press into a move and reports the position; the dragging
// itself is done by TrackStep, called from OnTimer.
void CFGView::OnMouseMove(POINT client)
{
    if (m_readOnly)
        return;
    if (!m_tracking) {
        MouseMoveHandling(client);
        return;
    }
    const POINT p = ClientToSurface(client);
    // Small shakes of the mouse during a click must not move items, so a press becomes a move only
    // after m_dragThreshold pixels on either axis.
    if (m_trackingMode == TrackPress &&
        (std::abs(p.x - m_dragStart.x) >= m_dragThreshold || std::abs(p.y - m_dragStart.y) >= m_dragThreshold ||
         m_moved)) {
        m_trackingMode = TrackMove;
        if (Alt())
            SetCursorByName("MOVE_CURSOR");
        // Taken now and not at the press, because the press may have changed the selection. Handle
        // 0 leaves the items' active handles alone.
        CollectTrackedItems(0);
    }
    m_hovered = nullptr;
    const POINT page = PointToPage(p);
    OnMousePosition(std::clamp(page.x, 0, std::max(m_pageWidth - 1, 0)),
                    std::clamp(page.y, 0, std::max(m_pageHeight - 1, 0)));
}

void CFGView::OnLButtonDown()
{
    if (!m_readOnly && !m_tracking)
        BeginTracking();
}

void CFGView::OnLButtonUp()
{
    // The timer may have noticed the release first and ended the gesture; m_tracking is then 0 and
    // nothing is done twice.
    if (!m_readOnly && m_tracking)
        EndTracking();
}

// Drives the running gesture by polling the mouse, so it goes on when no mouse messages arrive.
void CFGView::OnTimer(std::int32_t timerId)
{
    if (timerId != kTrackingTimerId || !m_tracking || m_host == nullptr)
        return;
    // Catches a release that never reached OnLButtonUp, for example one outside the window.
    if (!m_host->IsPrimaryButtonDown()) {
        EndTracking();
        return;
    }
    const POINT p = ClientToSurface(GetMousePos());
    // The first tick only records the position; steps start with the first change after it.
    if (m_lastPolled.x == kNone && m_lastPolled.y == kNone) {
        m_lastPolled = p;
        return;
    }
    if (p.x != m_lastPolled.x || p.y != m_lastPolled.y) {
        m_lastPolled = p;
        TrackStep(p);
    }
}

// A read-only view reacts to Ctrl alone. A repeat count below 1 is taken as 1 so that a key press
// moves by at least one step.
void CFGView::OnKeyDown(std::int32_t key, std::int32_t repeat)
{
    if (m_readOnly && key != KeyControl)
        return;
    KeyboardGesture(key, std::max(repeat, 1));
}

void CFGView::OnKeyUp(std::int32_t key)
{
    // The cursor depends on Ctrl, so it is worked out again at the key's release even if the mouse
    // rests.
    if (key == KeyControl && m_toolMode == 2 && !m_tracking)
        MouseMoveHandling(GetMousePos());
}

void CFGView::OnSysKeyDown(std::int32_t key)
{
    // Pressing and releasing Alt both come through here, since either one changes the cursor for
    // an item under the mouse.
    if (key == KeyAlt && !m_tracking)
        MouseMoveHandling(GetMousePos());
}

void CFGView::OnSysKeyUp(std::int32_t key) { OnSysKeyDown(key); }

// Moves, resizes or deselects the selected items by key. It fills the same tracked items and
// m_dragDelta as a mouse drag, reports the result through the hooks, and sets the delta back to
// kNone at the end.
void CFGView::KeyboardGesture(std::int32_t key, std::int32_t repeat)
{
    // One pixel per repeat, or one grid cell with Ctrl: repeat 3 at spacing 10 gives 30.
    std::int32_t step = repeat;
    if (Ctrl())
        step *= m_gridSpacing;
    if (key == KeyEscape) {
        CollectTrackedItems(0);
        std::vector<FGItemRecord> records;
        // The only call that includes external items, so Escape deselects those too.
        ComputeTrackedRects(&records, true, false);
        OnDeselectItems(records);
        m_dragDelta = POINT{kNone, kNone};
        return;
    }
    // The kind passed to OnItemsMoved: 5 for a move, 6 for a resize, as in EndTracking.
    std::int32_t kind = 5;
    if (key == KeyLeft || key == KeyRight || key == KeyUp || key == KeyDown) {
        const bool horizontal = key == KeyLeft || key == KeyRight;
        const std::int32_t sign = key == KeyLeft || key == KeyUp ? -1 : 1;
        m_dragDelta = horizontal ? POINT{sign * step, 0} : POINT{0, sign * step};
        if (Shift()) {
            // Shift makes the arrows drag the right edge (handle 5) or the bottom edge (handle 7):
            // Right widens the item by the step, Left narrows it.
            CollectTrackedItems(horizontal ? 5 : 7);
            kind = 6;
        }
    } else if (key == KeyControl) {
        if (m_toolMode == 2)
            MouseMoveHandling(GetMousePos());
        if (m_readOnly)
            return;
    } else {
        return;
    }
    // The handle codes set for a resize stay on the items; the records are
    // collected again without touching them.
    CollectTrackedItems(0);
    std::vector<FGItemRecord> records;
    ComputeTrackedRects(&records, false, Shift());
    // The hook is called only if an item is left; external items were skipped, so a selection of
    // those alone reports nothing.
    if (!records.empty())
        OnItemsMoved(records, kind);
    m_dragDelta = POINT{kNone, kNone};
}

// ---- tracked items ----

void CFGView::CollectTrackedItems(std::int32_t handle)
{
    // Starts the list afresh with a snapshot of each selected item's rectangle. Later steps work
    // from these, so the items may stay unchanged until the gesture ends. A handle from 2 to 9 is
    // also set on the items for ApplyHandleDrag; other values only collect.
    m_trackedItems.clear();
    const bool setHandle = handle >= 2 && handle <= 9;
    if (m_external)
        for (const auto& [id, b] : m_external->Buttons())
            if (Selected(*b)) {
                m_trackedItems.push_back(FGItemRecord{ExternalOwnerId(), id, 0, Plain(*b)});
                // External buttons get no active handle; the resize handle goes to popups and
                // buttons only.
                if (setHandle)
                    b->SetActiveHandle(0);
            }
    // Counts popups that are not selected as well, so a selected popup's key is its place in the
    // whole list.
    std::int32_t position = 0;
    for (const auto& p : m_popups) {
        if (Selected(*p)) {
            m_trackedItems.push_back(FGItemRecord{p->GetButtonId(), 0, position, Plain(*p)});
            if (setHandle)
                p->SetActiveHandle(handle);
        }
        for (CFGButton* b : p->Buttons())
            if (Selected(*b)) {
                m_trackedItems.push_back(FGItemRecord{p->GetButtonId(), b->GetButtonId(), ZOrderOf(*b), Plain(*b)});
                if (setHandle)
                    b->SetActiveHandle(handle);
            }
        ++position;
    }
    for (const auto& b : m_buttons)
        if (Selected(*b)) {
            m_trackedItems.push_back(FGItemRecord{0, b->GetButtonId(), ZOrderOf(*b), Plain(*b)});
            if (setHandle)
                b->SetActiveHandle(handle);
        }
}

// Finds the item behind a record and the size of the area it must stay in: the popup for a button
// on a popup, the page otherwise. Returns null when the popup is no longer shown, so callers must
// test the result.
CFGButton* CFGView::TrackedButton(const FGItemRecord& item, std::int32_t* limitW, std::int32_t* limitH) const
{
    *limitW = m_pageWidth;
    *limitH = m_pageHeight;
    if (item.ownerId <= 0)
        return FindButton(item.buttonId);
    // Owner ids from 1 to 1001 are popups, and a record without a button id means the popup
    // itself. Higher ids belong to external buttons.
    if (item.ownerId <= 1001) {
        CFGPopupPage* popup = FindShownPopupPage(item.ownerId);
        if (popup == nullptr)
            return nullptr;
        if (item.buttonId <= 0)
            return popup;
        *limitW = popup->Width();
        *limitH = popup->Height();
        return popup->FindButton(item.buttonId);
    }
    return m_external ? m_external->FindButton(item.buttonId) : nullptr;
}

// Adds the popup's corner to a popup button's rectangle, so that items with different owners can
// be compared. A popup that is not shown leaves the rectangle unmoved.
CFGRect CFGView::TrackedRectOnPage(const FGItemRecord& item) const
{
    if (item.ownerId >= 1 && item.ownerId <= 1001 && item.buttonId > 0)
        if (CFGPopupPage* popup = FindShownPopupPage(item.ownerId))
            return Moved(item.rect, popup->left, popup->top);
    return item.rect;
}

CFGRect CFGView::TrackedUnion() const
{
    CFGRect u;
    // The first rectangle is taken as it is; a union with the default one would add an area that
    // no item covers.
    bool first = true;
    for (const FGItemRecord& item : m_trackedItems) {
        if (item.ownerId >= 1002)
            continue;
        const CFGRect r = TrackedRectOnPage(item);
        if (first)
            u = r;
        else {
            CFGRect grown;
            grown.Union(u, r);
            u = grown;
        }
        first = false;
    }
    return u;
}

// Appends the rectangles the tracked items would have with the present drag distance. The items
// themselves are not changed; the caller passes the records to a hook.
void CFGView::ComputeTrackedRects(std::vector<FGItemRecord>* out, bool includeExternal, bool resize) const
{
    if (out == nullptr)
        return;
    const std::int32_t dx = m_dragDelta.x == kNone ? 0 : m_dragDelta.x;
    const std::int32_t dy = m_dragDelta.y == kNone ? 0 : m_dragDelta.y;
    for (const FGItemRecord& item : m_trackedItems) {
        if (item.ownerId >= 1002 && !includeExternal)
            continue;
        std::int32_t lw = 0, lh = 0;
        CFGButton* button = TrackedButton(item, &lw, &lh);
        if (button == nullptr)
            continue;
        CFGRect r = item.rect;
        if (resize) {
            // A resize cuts the right and bottom edges at the limit, which makes the item smaller.
            button->ApplyHandleDrag(dx, dy, &r);
            r.right = std::min(r.right, lw - 1);
            r.bottom = std::min(r.bottom, lh - 1);
        } else {
            r = Moved(r, dx, dy);
            // A move keeps the size and shifts the item back instead. With a limit of 800 a right
            // edge of 805 is moved by -6 to 799, the last column inside.
            if (r.right >= lw)
                r = Moved(r, -(r.right - lw + 1), 0);
            if (r.bottom >= lh)
                r = Moved(r, 0, -(r.bottom - lh + 1));
        }
        out->push_back(FGItemRecord{item.ownerId, item.buttonId, ZOrderOf(*button), r});
    }
}

// Outlines each tracked item at the present m_dragDelta. TrackStep calls it once with the old
// distance to erase and once with the new one to draw, so m_dragDelta must not change before the
// first of these calls.
void CFGView::DrawMoveFeedback(bool resize)
{
    const std::int32_t dx = m_dragDelta.x == kNone ? 0 : m_dragDelta.x;
    const std::int32_t dy = m_dragDelta.y == kNone ? 0 : m_dragDelta.y;
    for (const FGItemRecord& item : m_trackedItems) {
        if (item.ownerId >= 1002)
            continue;
        std::int32_t lw = 0, lh = 0;
        CFGButton* button = TrackedButton(item, &lw, &lh);
        CFGRect r = item.rect;
        if (resize && button != nullptr)
            button->ApplyHandleDrag(dx, dy, &r);
        else
            r = Moved(r, dx, dy);
        // ApplyHandleDrag and the recorded rectangle are relative to the popup, so the popup's
        // corner is added only after the drag.
        if (item.ownerId >= 1 && item.ownerId <= 1001 && item.buttonId > 0)
            if (CFGPopupPage* popup = FindShownPopupPage(item.ownerId))
                r = Moved(r, popup->left, popup->top);
        DrawItemOutline(OffsetToView(r));
    }
}

// ---- snapping ----

std::int32_t CFGView::SnapEdge(std::int32_t v, bool lowerEdge, bool horizontal, bool* snapped) const
{
    *snapped = false;
    // A spacing below 1 is taken as 1, which avoids a division by zero.
    const std::int32_t s = std::max(m_gridSpacing, 1), t = m_snapDistance;
    // L is the grid line at or below v, for negative values too: with spacing 10, 23 lies between
    // 20 and 30, and -3 between -10 and 0. Plain integer division would round -3 to 0.
    const std::int32_t L = s * (v >= 0 ? v / s : -((-v + s - 1) / s)), U = L + s;
    const std::int32_t lo = v - L, up = U - v;
    // With a snap distance of 4, 25 is 5 away from both lines and stays, while 27 is 3 away from
    // 30 and snaps.
    if (lo > t && up > t)
        return v;
    const std::int32_t limit = horizontal ? m_pageWidth : m_pageHeight;
    const std::int32_t targetLow = m_drawingTarget ? (horizontal ? m_drawingTarget->left : m_drawingTarget->top) : 0;
    const std::int32_t targetHigh = m_drawingTarget ? (horizontal ? m_drawingTarget->right : m_drawingTarget->bottom)
                                                    : 0;
    // The nearer line wins, the lower one at equal distance. It is within reach here, because
    // otherwise both distances would have failed the test above.
    if (lo <= up) {
        if (m_drawingTarget && L < targetLow)
            return v;
        *snapped = true;
        // Right and bottom edges belong to the rectangle, so they stop one pixel before the line:
        // from 20 to 49 is exactly three cells of 10.
        return lowerEdge ? L : L - 1;
    }
    // Snapping upwards must not leave the popup being drawn in; without one, the line has to lie
    // below the page size.
    const bool allowed = m_drawingTarget ? U <= targetHigh : U < limit;
    if (!allowed)
        return v;
    *snapped = true;
    return lowerEdge ? U : U - 1;
}

// Snaps only the edges whose flag is set, each by itself, so the size may change. SnapMoveDelta is
// the counterpart that keeps the size.
void CFGView::SnapToGrid(CFGRect* rect, bool l, bool t, bool r, bool b) const
{
    if (!m_snapToGrid || rect == nullptr)
        return;
    bool snapped = false;
    if (l)
        rect->left = SnapEdge(rect->left, true, true, &snapped);
    if (t)
        rect->top = SnapEdge(rect->top, true, false, &snapped);
    if (r)
        rect->right = SnapEdge(rect->right, false, true, &snapped);
    if (b)
        rect->bottom = SnapEdge(rect->bottom, false, false, &snapped);
}

void CFGView::SnapMoveDelta(CFGRect* rect) const
{
    if (!m_snapToGrid || rect == nullptr)
        return;
    // Works out one shift for both edges of an axis. If both snap, the smaller shift is used: with
    // spacing 10 and distance 3, the edges 22 and 48 ask for -2 and +1, so the rectangle moves to
    // 23..49. If neither snaps, the shift is 0.
    const auto shift = [&](std::int32_t low, std::int32_t high, bool horizontal) {
        bool a = false, b = false;
        const std::int32_t sa = SnapEdge(low, true, horizontal, &a) - low;
        const std::int32_t sb = SnapEdge(high, false, horizontal, &b) - high;
        if (a && b)
            return std::abs(sb) < std::abs(sa) ? sb : sa;
        return a ? sa : b ? sb : 0;
    };
    const std::int32_t dx = shift(rect->left, rect->right, true);
    const std::int32_t dy = shift(rect->top, rect->bottom, false);
    *rect = Moved(*rect, dx, dy);
}

// ---- the gesture machine ----

void CFGView::BeginTracking()
{
    const POINT p = ClientToSurface(GetMousePos());
    // A press beyond the surface, in the empty part of the window, starts nothing.
    if ((p.x > 0 && p.x > SurfaceWidth()) || (p.y > 0 && p.y > SurfaceHeight()))
        return;
    m_tracking = 1;
    m_timerId = kTrackingTimerId;
    // From here OnTimer calls TrackStep until EndTracking or the cancel below stops the timer.
    if (m_host)
        m_host->StartTimer(kTrackingTimerId, kTrackingPeriod);
    m_dragStart = p;
    m_lastPolled = POINT{kNone, kNone};
    m_drawingTarget = nullptr;
    CFGButton* button = nullptr;
    CFGPopupPage* popup = nullptr;
    std::int32_t code = 0;
    HitTest(p.x, p.y, true, true, true, true, &button, &popup, &code);
    const bool onAppWindow = popup != nullptr && popup->IsAppWindow();
    const POINT page = PointToPage(p);
    const bool onPage = page.x >= 0 && page.y >= 0 && page.x < m_pageWidth && page.y < m_pageHeight;
    // Undoes the start made above when the tool cannot work at this place.
    const auto cancel = [&] {
        if (m_host)
            m_host->StopTimer(kTrackingTimerId);
        m_timerId = 0;
        m_trackingMode = TrackNone;
        m_dragStart = POINT{kNone, kNone};
        m_tracking = 0;
    };
    switch (m_toolMode) {
    case 2: {
        if (Alt()) {
            m_trackingMode = TrackPress;
            // With Alt the item under the mouse does not matter: the press goes on to drag
            // whatever is selected.
            m_trackingHandle = 1;
            break;
        }
        // The code must go back to 0, because HitTest would take the previous result as a filter.
        button = nullptr, popup = nullptr, code = 0;
        const std::int32_t hit = HitTest(p.x, p.y, true, true, true, true, &button, &popup, &code);
        CFGButton* item = button != nullptr ? button : popup;
        if (Ctrl() || !hit || item == nullptr) {
            m_trackingMode = TrackRubberBand;
        } else if (code > 1) {
            m_trackingMode = TrackResize;
            m_trackingHandle = code;
            // Sets the grabbed handle on each selected popup and button, so they are resized
            // together.
            CollectTrackedItems(code);
        } else {
            m_trackingMode = TrackPress;
            m_trackingHandle = code;
            const FGItemRecord record = RecordOf(button, popup);
            // An item not yet selected is selected at the press, so that the same press can go on
            // to drag it. The flag keeps EndTracking from deselecting it again when Shift is held.
            if (!Selected(*item) && AcceptItem(record)) {
                OnSelectionChanged({record}, Shift() ? 1 : 0);
                m_selectionChanged = 1;
            }
        }
        break;
    }
    case 0:
    case 1:
        if (!onPage || onAppWindow) {
            cancel();
            return;
        }
        if (m_toolMode == 0) {
            CFGButton* b = nullptr;
            CFGPopupPage* target = nullptr;
            std::int32_t c = 0;
            // Only popup pages are searched, and only a hit on the body counts. The popup found
            // then bounds the new rectangle, which ends as a button on that popup.
            if (HitTest(p.x, p.y, false, true, false, false, &b, &target, &c) && c == 1)
                m_drawingTarget = target;
            m_trackingMode = TrackDrawButton;
        } else {
            m_trackingMode = TrackDrawPopup;
        }
        break;
    case 3:
    case 4: {
        m_trackingMode = TrackPropertyTool;
        button = nullptr, popup = nullptr, code = 0;
        HitTest(p.x, p.y, true, true, true, true, &button, &popup, &code);
        // These tools act at the press and have no drag. A button is passed only when its body was
        // hit; otherwise the popup's record is sent, or an empty one if there is none.
        OnPropertyTool(code == 1 && button != nullptr ? RecordOf(button, popup) : RecordOf(nullptr, popup),
                       m_toolMode);
        break;
    }
    default:
        cancel();
        break;
    }
}

// One step of the gesture for a new mouse position in surface coordinates. It removes the old
// outline, works out the new rectangle or distance from the start point, and draws it; the items
// keep their geometry until EndTracking.
void CFGView::TrackStep(POINT point)
{
    std::int32_t x = point.x, y = point.y;
    // A repaint since the last step has already wiped the outlines, so drawing them again would
    // show them and not erase them.
    const bool repainted = m_painted != 0;
    if (m_trackingMode == TrackDrawButton || m_trackingMode == TrackDrawPopup || m_trackingMode == TrackRubberBand) {
        // Four times -1 means that no outline has been drawn yet; EndTracking sets it back to
        // that.
        const bool hadFeedback = !(m_feedback.left == -1 && m_feedback.top == -1 && m_feedback.right == -1 &&
                                   m_feedback.bottom == -1);
        if (!hadFeedback)
            m_feedback = RECT{0, 0, 0, 0};
        if (m_trackingMode != TrackRubberBand && Shift()) {
            // Shift makes a square by stretching the shorter side, in the direction it already
            // points. From 10, 10 to 40, 20 the sides are 30 and 10, so y becomes 40.
            const std::int32_t ax = std::abs(x - m_dragStart.x), ay = std::abs(y - m_dragStart.y);
            if (ay < ax)
                y = m_dragStart.y + (y >= m_dragStart.y ? ax : -ax);
            else if (ax < ay)
                x = m_dragStart.x + (x >= m_dragStart.x ? ay : -ay);
        }
        POINT page = PointToPage(POINT{x, y});
        if (m_trackingMode == TrackDrawButton && m_drawingTarget != nullptr) {
            // Keeps the free corner inside the popup being drawn in; the branches below use the
            // whole surface for a rubber band and the page for other rectangles.
            page.x = std::clamp(page.x, m_drawingTarget->left, m_drawingTarget->left + m_drawingTarget->Width());
            page.y = std::clamp(page.y, m_drawingTarget->top, m_drawingTarget->top + m_drawingTarget->Height());
        } else if (m_trackingMode == TrackRubberBand) {
            page.x = std::clamp(page.x, -m_marginLeft, SurfaceWidth() - m_marginLeft);
            page.y = std::clamp(page.y, -m_marginTop, SurfaceHeight() - m_marginTop);
        } else {
            page.x = std::clamp(page.x, 0, m_pageWidth);
            page.y = std::clamp(page.y, 0, m_pageHeight);
        }
        const POINT q = PointToView(page);
        RECT r{std::min(m_dragStart.x, q.x), std::min(m_dragStart.y, q.y), std::max(m_dragStart.x, q.x),
               std::max(m_dragStart.y, q.y)};
        if (m_snapToGrid) {
            // Snapping works on page coordinates, since the grid starts at the page corner and not
            // at the surface's.
            CFGRect inclusive = OffsetToPage(CFGRect(r.left, r.top, r.right, r.bottom));
            SnapToGrid(&inclusive, true, true, true, true);
            const CFGRect back = OffsetToView(inclusive);
            // Back to exclusive right and bottom edges, from which EndRectangleGesture takes one
            // off again.
            r = RECT{back.left, back.top, back.right + 1, back.bottom + 1};
        }
        if (!(repainted && hadFeedback) && hadFeedback)
            DrawFocusRect(&m_feedback);
        DrawFocusRect(&r);
        m_feedback = r;
    } else if (m_trackingMode == TrackMove) {
        // The first step only prepares the drag and draws nothing. With no tracked items the
        // distance stays kNone, so later steps end here as well and nothing is reported.
        if (m_dragDelta.x == kNone && m_dragDelta.y == kNone) {
            if (!m_trackedItems.empty()) {
                m_dragDelta = POINT{0, 0};
                // The room left on each side is the smallest over the items, so the group stops
                // when its first item reaches an edge and keeps its layout.
                std::int64_t roomL = INT32_MAX, roomT = INT32_MAX, roomR = INT32_MAX, roomB = INT32_MAX;
                for (const FGItemRecord& item : m_trackedItems) {
                    if (item.ownerId >= 1002)
                        continue;
                    CFGRect r = item.rect;
                    std::int64_t l, t, rr, b;
                    CFGPopupPage* popup =
                        item.ownerId >= 1 && item.buttonId > 0 ? FindShownPopupPage(item.ownerId) : nullptr;
                    if (popup != nullptr) {
                        r = Moved(r, popup->left, popup->top);
                        l = r.left - popup->left, t = r.top - popup->top;
                        // A button on a popup may move only within that popup, so its room is
                        // measured to the popup's edges.
                        rr = popup->right - r.right, b = popup->bottom - r.bottom;
                    } else {
                        l = r.left, t = r.top;
                        // On a page 800 wide, an item from 100 to 199 has 100 to the left and 800
                        // - 199 - 1 = 600 to the right.
                        rr = std::int64_t{m_pageWidth} - r.right - 1, b = std::int64_t{m_pageHeight} - r.bottom - 1;
                    }
                    roomL = std::min(roomL, l), roomT = std::min(roomT, t);
                    roomR = std::min(roomR, rr), roomB = std::min(roomB, b);
                }
                // An item already past an edge has negative room, which is raised to 0 so that the
                // bounds stay in order for std::clamp. The upper cap keeps the sums with the start
                // point from overflowing.
                const auto clampRoom = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 1 << 20)); };
                // The mouse cannot be confined portably: the drag is clamped
                // to the area the items may move in instead.
                m_confine = CFGRect(m_dragStart.x - clampRoom(roomL), m_dragStart.y - clampRoom(roomT),
                                    m_dragStart.x + clampRoom(roomR), m_dragStart.y + clampRoom(roomB));
            }
            m_painted = 0;
            return;
        }
        x = std::clamp(x, m_confine.left, m_confine.right);
        y = std::clamp(y, m_confine.top, m_confine.bottom);
        // The old outlines are erased by drawing them again if they are still there. On the first
        // move, or after a repaint, the window is painted anew instead.
        if (m_moved && !repainted)
            DrawMoveFeedback(false);
        else if (m_host) {
            m_host->InvalidateClientRect(RECT{0, 0, INT32_MAX, INT32_MAX}, true);
            m_host->UpdateNow();
        }
        // Measured from the start point each time, so corrections from snapping do not add up from
        // step to step.
        std::int32_t dx = x - m_dragStart.x, dy = y - m_dragStart.y;
        if (m_snapToGrid) {
            // The items are snapped as one rectangle, which keeps the distances between them.
            CFGRect u = Moved(TrackedUnion(), dx, dy);
            const CFGRect before = u;
            SnapMoveDelta(&u);
            dx += u.left - before.left;
            dy += u.top - before.top;
        }
        // Shift holds the drag to its longer axis. This comes after snapping, which could
        // otherwise give the other axis a distance again.
        if (Shift()) {
            if (std::abs(dx) >= std::abs(dy))
                dy = 0;
            else
                dx = 0;
        }
        m_dragDelta = POINT{dx, dy};
        DrawMoveFeedback(false);
        m_moved = 1;
    } else if (m_trackingMode == TrackResize) {
        const std::int32_t ddx = m_dragDelta.x == kNone ? 0 : m_dragDelta.x;
        const std::int32_t ddy = m_dragDelta.y == kNone ? 0 : m_dragDelta.y;
        if (x == m_dragStart.x + ddx && y == m_dragStart.y + ddy) {
            m_painted = 0;
            return;
        }
        if (m_dragDelta.x == kNone && m_dragDelta.y == kNone) {
            m_dragDelta = POINT{0, 0};
            m_confine = CFGRect(0, 0, SurfaceWidth() - 2, SurfaceHeight() - 2);
            m_painted = 0;
            return;
        }
        x = std::clamp(x, m_confine.left, m_confine.right);
        y = std::clamp(y, m_confine.top, m_confine.bottom);
        const CFGRect u = TrackedUnion();
        // Taken from the recorded rectangles, which do not change during the gesture, so the
        // proportion stays the same at each step. A height of 0 counts as 1 to 1.
        const double ratio = u.Height() != 0 ? static_cast<double>(u.Width()) / u.Height() : 1.0;
        if (m_moved && !repainted)
            DrawMoveFeedback(true);
        std::int32_t dx = x - m_dragStart.x, dy = y - m_dragStart.y;
        const std::int32_t h = m_trackingHandle;
        if (m_snapToGrid) {
            CFGRect c = u;
            // The flags tell which edges the handle moves; 3, 5, 7 and 9 move a single edge, the
            // corners two.
            const bool l = h == 2 || h == 8 || h == 9, t = h == 2 || h == 3 || h == 4;
            const bool r = h == 4 || h == 5 || h == 6, b = h == 6 || h == 7 || h == 8;
            if (l) c.left += dx;
            if (r) c.right += dx;
            if (t) c.top += dy;
            if (b) c.bottom += dy;
            const CFGRect moved = c;
            SnapToGrid(&c, l, t, r, b);
            // The distance is corrected by what snapping added. Opposite edges are never moved
            // together, so each axis is corrected at most once.
            if (l) dx += c.left - moved.left;
            if (r) dx += c.right - moved.right;
            if (t) dy += c.top - moved.top;
            if (b) dy += c.bottom - moved.bottom;
        }
        // Shift keeps the proportions for corner handles only; the edge handles pass through
        // unchanged.
        if (Shift() && ratio > 0.0) {
            if (h == 2) {
                // The left and top edges grow the item when they move by a negative distance,
                // hence the turned signs here and for the other corners.
                const std::int32_t g = Round(-dy * ratio);
                if (-dx < g) dy = -Round(-dx / ratio); else dx = -g;
            } else if (h == 4) {
                const std::int32_t hh = Round(-dy * ratio);
                if (dx < hh) dy = -Round(dx / ratio); else dx = hh;
            } else if (h == 6) {
                // The axis that asks for less growth decides. For an item 200 by 100, a drag of
                // 30, 40 would need a width of 80, so the height is cut to 15; a drag of 90, 40
                // has its width cut to 80.
                const std::int32_t l = Round(dy * ratio);
                if (dx < l) dy = Round(dx / ratio); else dx = l;
            } else if (h == 8) {
                const std::int32_t hh = Round(dy * ratio);
                if (-dx < hh) dy = Round(-dx / ratio); else dx = -hh;
            }
        }
        m_dragDelta = POINT{dx, dy};
        DrawMoveFeedback(true);
        m_moved = 1;
    }
    // Cleared last, so that a repaint this step asked for itself is not taken for a new one at the
    // next step.
    m_painted = 0;
}

// Turns the last outline into a new button or popup rectangle and reports it through a hook. It
// needs m_feedback and m_trackingMode, which EndTracking resets only afterwards.
void CFGView::EndRectangleGesture(std::int32_t minimum)
{
    const RECT f = m_feedback;
    // Has the strip with the outline painted again, which removes it.
    if (m_host)
        m_host->InvalidateClientRect(RECT{Zoomed(f.left), Zoomed(f.top), Zoomed(f.right), Zoomed(f.bottom)}, false);
    // A click without a drag also ends here, since its outline is still four times -1 and so has
    // no size.
    if (f.right - f.left < minimum || f.bottom - f.top < minimum) {
        OnGestureEnd();
        return;
    }
    CFGRect r = OffsetToPage(CFGRect(f.left, f.top, f.right - 1, f.bottom - 1));
    const auto big = [minimum](const CFGRect& c) { return c.right - c.left + 1 >= minimum && c.bottom - c.top + 1 >= minimum; };
    if (m_trackingMode == TrackDrawButton && m_drawingTarget != nullptr && !m_drawingTarget->IsAppWindow()) {
        CFGPopupPage* target = m_drawingTarget;
        // A button on a popup is reported relative to the popup's corner.
        r = Moved(r, -target->left, -target->top);
        r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
        r.right = std::min(r.right, target->Width()), r.bottom = std::min(r.bottom, target->Height());
        OnGestureEnd();
        // Tested again because cutting the rectangle to its area may have made it too small.
        if (big(r))
            OnDrawPopupButtonRect(target->GetButtonId(), r);
        return;
    }
    r.left = std::max(r.left, 0), r.top = std::max(r.top, 0);
    r.right = std::min(r.right, m_pageWidth), r.bottom = std::min(r.bottom, m_pageHeight);
    OnGestureEnd();
    if (big(r)) {
        if (m_trackingMode == TrackDrawButton)
            OnDrawButtonRect(r);
        else
            OnDrawPopupRect(r);
    }
}

// Selects the items that lie completely inside the last outline. Merely touching it is not enough.
void CFGView::EndRubberBand()
{
    const RECT f = m_feedback;
    if (m_host) {
        m_host->InvalidateClientRect(RECT{Zoomed(f.left), Zoomed(f.top), Zoomed(f.right), Zoomed(f.bottom)}, false);
        m_host->UpdateNow();
    }
    const RECT band = OffsetToPage(f);
    CollectTrackedItems(0);
    const auto inside = [&](const CFGRect& r) {
        return r.left >= band.left && r.top >= band.top && r.right <= band.right && r.bottom <= band.bottom &&
               r.left <= band.right && r.top <= band.bottom;
    };
    std::vector<FGItemRecord> found;
    const auto consider = [&](const FGItemRecord& record, const CFGRect& onPage) {
        if (inside(onPage) && AcceptItem(record))
            found.push_back(record);
    };
    for (const auto& b : m_buttons)
        consider(FGItemRecord{0, b->GetButtonId(), ZOrderOf(*b), Plain(*b)}, Plain(*b));
    for (const auto& p : m_popups) {
        consider(FGItemRecord{p->GetButtonId(), 0, ZOrderOf(*p), Plain(*p)}, Plain(*p));
        for (CFGButton* b : p->Buttons()) {
            const CFGRect onPage = Moved(Plain(*b), p->left, p->top);
            // Unlike in the other lists, a popup button's record holds its page position here, so
            // that the sort below compares like with like.
            consider(FGItemRecord{p->GetButtonId(), b->GetButtonId(), ZOrderOf(*b), onPage}, onPage);
        }
    }
    if (m_external)
        for (const auto& [id, b] : m_external->Buttons())
            consider(FGItemRecord{ExternalOwnerId(), id, 0, Plain(*b)}, Plain(*b));
    // Sorted from top to bottom, then left to right, then by key, so the order handed to the hook
    // follows the layout and not the lists.
    std::stable_sort(found.begin(), found.end(), [](const FGItemRecord& a, const FGItemRecord& b) {
        if (a.rect.top != b.rect.top)
            return a.rect.top < b.rect.top;
        if (a.rect.left != b.rect.left)
            return a.rect.left < b.rect.left;
        return a.key < b.key;
    });
    OnGestureEnd();
    // The second argument is 1 when Shift is held. An empty band clears the selection, but with
    // Shift it is left alone.
    if (!found.empty())
        OnSelectionChanged(found, Shift() ? 1 : 0);
    else if (!Shift())
        OnSelectionChanged({}, 0);
}

// Ends the gesture and hands its result to the hooks. The timer is stopped first, so no further
// step is driven by it while the hooks run.
void CFGView::EndTracking()
{
    if (m_host && m_timerId != 0)
        m_host->StopTimer(kTrackingTimerId);
    m_timerId = 0;
    m_lastPolled = POINT{kNone, kNone};
    if (m_tracking) {
        switch (m_trackingMode) {
        case TrackDrawButton:
            // The smallest size accepted: 4 pixels each way for a button, 15 for a popup.
            EndRectangleGesture(4);
            break;
        case TrackDrawPopup:
            EndRectangleGesture(15);
            break;
        case TrackRubberBand:
            EndRubberBand();
            break;
        case TrackPress: {
            const POINT p = ClientToSurface(GetMousePos());
            CFGButton* button = nullptr;
            CFGPopupPage* popup = nullptr;
            std::int32_t code = 0;
            // The button went up without a drag. Shift on a selected item deselects it, unless
            // this same press was what selected it.
            if (HitTest(p.x, p.y, true, true, true, true, &button, &popup, &code) && !m_selectionChanged) {
                CFGButton* item = button != nullptr ? button : popup;
                if (item != nullptr && Selected(*item) && Shift())
                    OnDeselectItems({RecordOf(button, popup)});
            }
            break;
        }
        case TrackMove:
        case TrackResize:
            // Without a drawn step there is nothing to report, and the items stay as they were.
            if (m_moved) {
                std::vector<FGItemRecord> records;
                // Uses the distance of the last step, so it has to come before m_dragDelta is set
                // back to kNone.
                ComputeTrackedRects(&records, false, m_trackingMode == TrackResize);
                if (!records.empty()) {
                    if (m_host) {
                        m_host->InvalidateClientRect(RECT{0, 0, INT32_MAX, INT32_MAX}, true);
                        m_host->UpdateNow();
                    }
                    OnItemsMoved(records, m_trackingMode == TrackResize ? 6 : 5);
                }
                m_moved = 0;
            }
            if (m_trackingMode == TrackResize)
                SetCursorKind(IFGViewHost::ECursor::Arrow);
            m_dragDelta = POINT{kNone, kNone};
            break;
        default:
            break;
        }
        m_tracking = 0;
        m_feedback = RECT{-1, -1, -1, -1};
    }
    m_selectionChanged = 0;
    // Reset only now, since the cases above and EndRectangleGesture still read the mode after
    // calling the hooks.
    m_trackingMode = TrackNone;
}
