// The page view's property-update entry points, state reloads, colour
// refreshes and selection marks: each passes a change on to its render object
// and queues what must be redrawn.
#include "model/core/PropertyIds.h"
#include "support-libs/fggraphics/CFGView.h"

#include "platform/Trace.h"

namespace {

constexpr const char* kTraceFile = "FGView";

// Writes the file and line prefix first, then the message. The text goes through "%s", so a
// percent sign in it is printed and not read as a format.
void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    TraceMessage("%s", text);
}

// The state properties a page or popup page passes on to its own state.
bool IsPageStateProperty(std::int32_t id)
{
    // Membership is tested by id ranges, so it relies on the numeric order of the property ids. An
    // id added inside one of these ranges is forwarded to the state without any change here.
    return id == kPropStateState || (id >= kPropStateNumber && id <= kPropStateFillGradientColors) ||
           (id >= kPropStateGradientRadius && id <= kPropStateVideoFill) ||
           (id >= kPropStateFont && id <= kPropStateWordWrap) ||
           (id >= kPropStateSound && id <= kPropStateStretchSetupImages);
}

// Returns a copy, so a rectangle taken before an update still holds the old position after the
// object has moved.
CFGRect Bounds(const CFGButton& b)
{
    CFGRect r;
    b.GetBoundingRect(&r);
    return r;
}

bool Same(const CFGRect& a, const CFGRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Stores the page's own fields, forwards state properties to m_pageButton, and redraws the whole
// view if asked to. The redraw flag is only ever raised to 1 by this code, so a caller that passes
// needsRedraw should start it at 0. A value that is not an integer leaves the id and address
// fields as they were, and ids outside the handled groups return S_OK with no effect.
HRESULT CFGView::UpdatePageProperty(std::int32_t propertyId, const VARIANT& value, std::int32_t* needsRedraw)
{
    std::int32_t local = 0;
    // Falling back to a local lets the rest of the method write and test the flag without null
    // checks; the answer is then simply not reported.
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    HRESULT result = S_OK;
    try {
        std::int64_t number = 0;
        if (propertyId == kPropPageId) {
            if (value.GetInteger(number))
                m_pageId = static_cast<std::int32_t>(number);
        } else if (propertyId == kPropPageWidth || propertyId == kPropPageHeight || propertyId == kPropPageWindowType) {
            *redraw = 1;
        } else if (propertyId >= kPropPageAddressPort && propertyId <= kPropPageChannelCode) {
            // Indexed by the distance from kPropPageAddressPort, so the array must keep the order
            // of the ids: distance 0 is m_addressPort and distance 3 is m_channelCode.
            std::int32_t* fields[] = {&m_addressPort, &m_addressCode, &m_channelPort, &m_channelCode};
            if (value.GetInteger(number))
                *fields[propertyId - kPropPageAddressPort] = static_cast<std::int32_t>(number);
            // The same distance is added to the button's first address id, which needs both id
            // groups to run in the same order.
            m_pageButton->SetProperty(kPropButtonAddressPort + (propertyId - kPropPageAddressPort), &value, redraw);
        } else if (IsPageStateProperty(propertyId)) {
            // The page button's own look is held in state number 1, which is why the page methods
            // pass a fixed 1.
            result = m_pageButton->SetStateProperty(1, propertyId, value, redraw);
        }
    } catch (...) {
        Trace(__LINE__, "FGView: ERROR: Could not update the page property\n");
        return E_FAIL;
    }
    if (*redraw == 1) {
        // Width, height and window type are not read from the value above; they only request the
        // redraw. A size change also drops the cached state data, and does so before the view is
        // invalidated.
        if (propertyId == kPropPageWidth || propertyId == kPropPageHeight)
            m_pageButton->DropStateCaches();
        InvalidateAll();
    }
    return result;
}

HRESULT CFGView::UpdatePageStateProperty(std::int32_t entryIndex, std::int32_t operation, std::int32_t propertyId,
                                         const VARIANT& value, std::int32_t* needsRedraw)
{
    std::int32_t local = 0;
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    const HRESULT result = m_pageButton->SetStatePropertyAt(1, entryIndex, operation, propertyId, value, redraw);
    if (*redraw == 1)
        InvalidateAll();
    return result;
}

HRESULT CFGView::UpdateButtonProperty(std::int32_t buttonId, std::int32_t propertyId, const VARIANT& value,
                                      std::int32_t* needsRedraw)
{
    CFGButton* button = FindButton(buttonId);
    if (button == nullptr)
        return E_INVALIDARG;
    std::int32_t local = 0;
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    // Must be read before SetProperty, which may move or resize the button. If left goes from 10
    // to 50, both the old and new rectangles are queued, so the vacated area is repainted too; if
    // the bounds stay equal, one is enough.
    const CFGRect before = Bounds(*button);
    const HRESULT result = button->SetProperty(propertyId, &value, redraw);
    if (*redraw == 1) {
        TraceMessage("%s(%i) : ", kTraceFile, __LINE__);
        TraceMessage("UpdateButtonProperty ID = %d\n", static_cast<std::int16_t>(buttonId));
        const CFGRect after = Bounds(*button);
        QueueInvalidRect(after);
        if (!Same(before, after))
            QueueInvalidRect(before);
    }
    return result;
}

HRESULT CFGView::UpdateButtonStateProperty(std::int32_t buttonId, std::int32_t stateNumber, std::int32_t propertyId,
                                           const VARIANT& value, std::int32_t* needsRedraw)
{
    CFGButton* button = FindButton(buttonId);
    if (button == nullptr)
        return E_INVALIDARG;
    std::int32_t local = 0;
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    const HRESULT result = button->SetStateProperty(stateNumber, propertyId, value, redraw);
    // No earlier rectangle is kept for a state change; only the bounds as they stand after the
    // update are queued.
    if (*redraw == 1)
        QueueInvalidRect(Bounds(*button));
    return result;
}

HRESULT CFGView::UpdateButtonStatePropertyAt(std::int32_t buttonId, std::int32_t stateNumber, std::int32_t entryIndex,
                                             std::int32_t operation, std::int32_t propertyId, const VARIANT& value,
                                             std::int32_t* needsRedraw)
{
    CFGButton* button = FindButton(buttonId);
    if (button == nullptr)
        return E_INVALIDARG;
    std::int32_t local = 0;
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    const HRESULT result = button->SetStatePropertyAt(stateNumber, entryIndex, operation, propertyId, value, redraw);
    if (*redraw == 1)
        QueueInvalidRect(Bounds(*button));
    return result;
}

// Works only on a popup that is currently shown; for others it returns E_INVALIDARG and changes
// nothing. Position and size are written straight to the popup's edges, and the rest goes through
// its setters. Values of the wrong type or out of range are skipped while the result stays S_OK.
HRESULT CFGView::UpdatePopupPageProperty(std::int32_t popupId, std::int32_t propertyId, const VARIANT& value,
                                         std::int32_t* needsRedraw)
{
    CFGPopupPage* popup = FindShownPopupPage(popupId);
    if (popup == nullptr)
        return E_INVALIDARG;
    std::int32_t local = 0;
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    const CFGRect before = Bounds(*popup);
    HRESULT result = S_OK;
    try {
        std::int64_t number = 0;
        const bool hasNumber = value.GetInteger(number);
        // Keeps the low 16 bits as a signed number, so a position sent as 65535 becomes -1. Popups
        // can therefore sit at negative coordinates.
        const auto n16 = [&] { return static_cast<std::int32_t>(static_cast<std::int16_t>(number)); };
        switch (propertyId) {
        case kPropPageLeft:
            if (hasNumber) {
                // The edge distance is saved before left changes, so the popup moves without
                // resizing: left 10 and right 109 give 99, and a new left of 50 gives right 149.
                const std::int32_t w = popup->right - popup->left;
                popup->left = n16();
                popup->right = popup->left + w;
                *redraw = 1;
            }
            break;
        case kPropPageTop:
            if (hasNumber) {
                const std::int32_t h = popup->bottom - popup->top;
                popup->top = n16();
                popup->bottom = popup->top + h;
                *redraw = 1;
            }
            break;
        case kPropPageWidth:
        case kPropPageHeight:
            // Accepts 1 up to kMaxPageSide; anything else leaves the size alone and requests no
            // redraw. The right and bottom edges are inclusive, hence the minus 1: left 10 with
            // width 100 ends at 109.
            if (hasNumber && number > 0 && number <= kMaxPageSide) {
                if (propertyId == kPropPageWidth)
                    popup->right = popup->left + static_cast<std::int32_t>(number) - 1;
                else
                    popup->bottom = popup->top + static_cast<std::int32_t>(number) - 1;
                // Called after the edge has been moved, so that Width() and Height() are read from
                // the updated popup.
                popup->SetSize(popup->Width(), popup->Height());
                *redraw = 1;
                // The cached fill was made for the earlier size. A popup may have no current
                // state, so the pointer is checked.
                if (CFGButtonState* state = popup->GetCurrentState())
                    state->DropCachedFill();
            }
            break;
        case kPropPageId:
            if (hasNumber)
                popup->SetPopupId(static_cast<std::int32_t>(number));
            break;
        case kPropPageName:
            if (value.vt() == VT_BSTR) {
                // A new name can change what IsAppWindow() answers, so it is compared before and
                // after; a rename that does not alter it needs no redraw.
                const std::int32_t wasAppWindow = popup->IsAppWindow();
                popup->SetName(value.bstrVal());
                if (popup->IsAppWindow() != wasAppWindow)
                    *redraw = 1;
            }
            break;
        case kPropPageModal:
            if (value.vt() == VT_BOOL || hasNumber) {
                const std::int32_t wasAppWindow = popup->IsAppWindow();
                // A VT_BOOL true is stored as -1, so the test is against zero and not for 1. Any
                // other type uses the integer read above, where every nonzero number means modal.
                popup->SetModal(value.vt() == VT_BOOL ? value.boolVal() != 0 : number != 0);
                if (popup->IsAppWindow() != wasAppWindow)
                    *redraw = 1;
            }
            break;
        case kPropPageWindowType:
            if (hasNumber)
                popup->SetAppWindowType(static_cast<std::int16_t>(number));
            *redraw = 1;
            break;
        default:
            if (propertyId >= kPropPageAddressPort && propertyId <= kPropPageChannelCode) {
                // The popup's own redraw answer is discarded here; an address change asks for a
                // repaint only while m_showButtonInfo is on.
                std::int32_t ignored = 0;
                popup->SetProperty(kPropButtonAddressPort + (propertyId - kPropPageAddressPort), &value, &ignored);
                if (m_showButtonInfo)
                    *redraw = 1;
            } else if (IsPageStateProperty(propertyId)) {
                result = popup->SetStateProperty(1, propertyId, value, redraw);
            }
            break;
        }
    } catch (...) {
        Trace(__LINE__, "FGView: ERROR: Could not update the page property\n");
        return E_FAIL;
    }
    if (*redraw == 1) {
        const CFGRect after = Bounds(*popup);
        QueueInvalidRect(after);
        if (!Same(before, after))
            QueueInvalidRect(before);
    }
    return result;
}

HRESULT CFGView::UpdatePopupPageStateProperty(std::int32_t popupId, std::int32_t entryIndex, std::int32_t operation,
                                              std::int32_t propertyId, const VARIANT& value,
                                              std::int32_t* needsRedraw)
{
    CFGPopupPage* popup = FindShownPopupPage(popupId);
    if (popup == nullptr)
        return E_INVALIDARG;
    std::int32_t local = 0;
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    const CFGRect before = Bounds(*popup);
    const HRESULT result = popup->SetStatePropertyAt(1, entryIndex, operation, propertyId, value, redraw);
    if (*redraw == 1) {
        const CFGRect after = Bounds(*popup);
        QueueInvalidRect(after);
        if (!Same(before, after))
            QueueInvalidRect(before);
    }
    return result;
}

HRESULT CFGView::UpdatePopupButtonProperty(std::int32_t ownerId, std::int32_t buttonId, std::int32_t propertyId,
                                           const VARIANT& value, std::int32_t* needsRedraw)
{
    std::int32_t local = 0;
    std::int32_t* redraw = needsRedraw != nullptr ? needsRedraw : &local;
    // Owner ids below 1002 name popup pages; from 1002 up the button is looked up in m_external.
    // SetSelectionFlags splits at the same value, so the two must change together.
    if (ownerId < 1002) {
        CFGPopupPage* popup = FindShownPopupPage(ownerId);
        if (popup == nullptr)
            return E_INVALIDARG;
        CFGRect before, after;
        // The popup looks the button up by id, so it is also asked for the rectangle, once before
        // and once after the change.
        popup->GetButtonRect(buttonId, &before);
        const HRESULT result = popup->SetButtonProperty(buttonId, propertyId, &value, redraw);
        if (*redraw == 1) {
            popup->GetButtonRect(buttonId, &after);
            QueueInvalidRect(after);
            if (!Same(before, after))
                QueueInvalidRect(before);
        }
        return result;
    }
    if (buttonId <= 0 || !m_external)
        return E_INVALIDARG;
    CFGButton* button = m_external->FindButton(buttonId);
    if (button == nullptr)
        return E_INVALIDARG;
    const CFGRect before = Bounds(*button);
    const HRESULT result = button->SetProperty(propertyId, &value, redraw);
    // The property is applied even while the external page is hidden; only the queueing is
    // skipped, as there is nothing on screen to repaint.
    if (*redraw == 1 && m_externalShown) {
        const CFGRect after = Bounds(*button);
        QueueInvalidRect(after);
        if (!Same(before, after))
            QueueInvalidRect(before);
    }
    return result;
}

HRESULT CFGView::UpdatePopupButtonStateProperty(std::int32_t popupId, std::int32_t buttonId, std::int32_t stateNumber,
                                                std::int32_t propertyId, const VARIANT& value,
                                                std::int32_t* needsRedraw)
{
    CFGPopupPage* popup = FindShownPopupPage(popupId);
    if (popup == nullptr)
        return E_INVALIDARG;
    std::int32_t local = 0;
    const HRESULT result = popup->SetButtonStateProperty(buttonId, stateNumber, propertyId, value,
                                                         needsRedraw != nullptr ? needsRedraw : &local);
    // The whole popup is queued whatever the redraw flag or result says, unless its bounds are
    // empty. The flag is only passed back to the caller.
    const CFGRect bounds = Bounds(*popup);
    if (!bounds.IsEmpty())
        QueueInvalidRect(bounds);
    return result;
}

HRESULT CFGView::UpdatePopupButtonStatePropertyAt(std::int32_t popupId, std::int32_t buttonId,
                                                  std::int32_t stateNumber, std::int32_t entryIndex,
                                                  std::int32_t operation, std::int32_t propertyId,
                                                  const VARIANT& value, std::int32_t* needsRedraw)
{
    CFGPopupPage* popup = FindShownPopupPage(popupId);
    if (popup == nullptr)
        return E_INVALIDARG;
    std::int32_t local = 0;
    const HRESULT result = popup->SetButtonStatePropertyAt(buttonId, stateNumber, entryIndex, operation, propertyId,
                                                           value, needsRedraw != nullptr ? needsRedraw : &local);
    const CFGRect bounds = Bounds(*popup);
    if (!bounds.IsEmpty())
        QueueInvalidRect(bounds);
    return result;
}

HRESULT CFGView::ReloadPageState(CQ7DataModelItem* stateItem)
{
    // The new state is loaded first; only a successful load replaces the
    // displayed one, so a failed load leaves the page with its state.
    HRESULT result = S_OK;
    if (stateItem == nullptr) {
        // A null item is refused, yet the view is still invalidated below. With no current state
        // on the page button nothing is loaded and S_OK is returned.
        result = E_INVALIDARG;
    } else if (m_pageButton->GetCurrentState() != nullptr) {
        result = m_pageButton->ReloadState(stateItem);
        if (SUCCEEDED(result)) {
            // The state is fetched again because the reload has replaced the one tested above.
            if (CFGButtonState* state = m_pageButton->GetCurrentState())
                PrepareState(*state);
            m_pageButton->SetDisplayState(1);
            m_pageButton->SetDirty(1);
        }
    }
    InvalidateAll();
    return result;
}

HRESULT CFGView::RefreshColours()
{
    for (const auto& b : m_buttons)
        b->RefreshColours();
    m_pageButton->RefreshColours();
    // Each popup in the list is refreshed without testing whether it is shown, and its buttons are
    // refreshed by separate calls.
    for (const auto& p : m_popups) {
        p->RefreshColours();
        for (CFGButton* b : p->Buttons())
            b->RefreshColours();
    }
    InvalidateAll();
    return S_OK;
}

// Finds the item in three ways: owner 1002 and up means a button in m_external, 1 to 1001 a popup
// or one of its buttons, and 0 or less a button of the page itself. For a popup owner, a button id
// of 0 or less selects the popup.
HRESULT CFGView::SetSelectionFlags(std::int32_t ownerId, std::int32_t buttonId, std::uint32_t flags)
{
    if (ownerId <= 0 && buttonId <= 0)
        return E_INVALIDARG;
    CFGButton* item = nullptr;
    std::int32_t dx = 0, dy = 0;
    if (ownerId >= 1002) {
        item = buttonId > 0 && m_external ? m_external->FindButton(buttonId) : nullptr;
    } else if (ownerId >= 1) {
        CFGPopupPage* popup = FindShownPopupPage(ownerId);
        if (popup != nullptr && buttonId <= 0) {
            item = popup;
        } else if (popup != nullptr) {
            item = popup->FindButton(buttonId);
            // A popup's button needs the popup's origin added before it is queued: popup left 100
            // and button left 20 give 120. The popup itself keeps an offset of 0.
            dx = popup->left;
            dy = popup->top;
        }
    } else {
        item = FindButton(buttonId);
    }
    if (item == nullptr)
        return E_INVALIDARG;
    const std::uint32_t o = item->GetSelectionFlags();
    // Only the low three bits count, so 9 is taken as 1.
    const std::uint32_t n = flags & 7u;
    const auto queue = [&] {
        CFGRect r = Bounds(*item);
        QueueInvalidRect(CFGRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy));
    };
    if (n == o)
        return S_OK;
    // Turning on bit 2 or 4 stores the flags first, so the bounds are measured with the new mark
    // set. This branch wins when one bit goes on and the other off, as from 2 to 4.
    if (((n & 2u) && !(o & 2u)) || ((n & 4u) && !(o & 4u))) {
        item->SetSelectionFlags(n);
        queue();
    } else if ((!(n & 2u) && (o & 2u)) || (!(n & 4u) && (o & 4u))) {
        // When a mark is only removed, the order is reversed: the area is measured and queued
        // while the old flags are still in place.
        queue();
        item->SetSelectionFlags(n);
    } else {
        // Only bit 1 differs here, for example 2 to 3, so the flags are stored and nothing is
        // queued.
        item->SetSelectionFlags(n);
    }
    return S_OK;
}
