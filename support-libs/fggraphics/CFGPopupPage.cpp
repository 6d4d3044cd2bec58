/*
 * Holds the buttons of one popup page, loads them from a data model item and draws them over the
 * popup's own background. The popup is itself a button, so its state and address properties go
 * through the base class. m_buttons owns the buttons, topmost at the front, and m_index maps ids
 * to raw pointers to them, so both must change together. Button rectangles are relative to the
 * popup and are shifted by its left and top for drawing and for callers. SetRect has to run before
 * loading, because buttons take their page limits from the size it stores.
 */
#include "support-libs/fggraphics/CFGPopupPage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

constexpr const char* kTraceFile = "FGPopupPage";

void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    TraceMessage("%s", text);
}

std::int32_t Clamp32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

// The 64-bit offsets make each sum 64-bit, so an edge saturates instead of wrapping.
void Shift(CFGRect& rect, std::int64_t dx, std::int64_t dy)
{
    rect.left = Clamp32(rect.left + dx);
    rect.right = Clamp32(rect.right + dx);
    rect.top = Clamp32(rect.top + dy);
    rect.bottom = Clamp32(rect.bottom + dy);
}

}  // namespace

CFGPopupPage::CFGPopupPage(std::int32_t panelId, std::int32_t pageId, std::int32_t popupId, IFGButtonView* view)
    : CFGButton(panelId, pageId, popupId, view)
{
    SetMinimumSize(15, 15);
}

CFGPopupPage::~CFGPopupPage()
{
    // The index goes first because it holds raw pointers to buttons the list owns.
    m_index.clear();
    m_buttons.clear();
}

void CFGPopupPage::SetRect(const CFGRect& rect)
{
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
    // Read only after all four edges are set; Prepare and LoadChild hand this size to new buttons
    // as their page limits.
    m_ownWidth = Width();
    m_ownHeight = Height();
}

void CFGPopupPage::SetSize(std::int32_t width, std::int32_t height)
{
    // Reaches only the buttons already held; later ones get their limits from m_ownWidth and
    // m_ownHeight.
    for (const auto& button : m_buttons)
        button->SetPageLimits(width, height);
    m_ownWidth = Width();
    m_ownHeight = Height();
}

// Gives a button the popup's shared resources and limits. AddButton calls it before loading the
// button, while buttons read by LoadChild get the cache and panel access only afterwards, in
// AddLoadedButton.
void CFGPopupPage::Prepare(CFGButton& button) const
{
    button.SetBorderCache(GetBorderCache());
    button.SetPanelAccess(GetPanelAccess());
    button.SetPageLimits(m_ownWidth, m_ownHeight);
    button.SetProjectFolder(GetProjectFolder());
}

void CFGPopupPage::Index(std::int32_t buttonId, CFGButton* button)
{
    // A button with id 0 is still held and drawn but cannot be found by id. For a repeated id the
    // newest button wins, and the earlier one stays in the list without an index entry.
    if (buttonId != 0)
        m_index[buttonId] = button;
}

// Loads the children of the item's first child; any further children of the item are not visited.
// A failing child does not stop the loop, and the result is that of the last child. After an
// exception the result is E_FAIL, and what was loaded until then stays.
HRESULT CFGPopupPage::LoadFromDataModel(CQ7DataModelItem* item)
{
    if (item == nullptr)
        return E_INVALIDARG;
    HRESULT last = S_OK;
    try {
        item->ResetChildIterator();
        CQ7DataModelItem* element = item->GetNextChild();
        if (element == nullptr)
            return S_OK;
        // The item keeps the iteration position itself, so an earlier walk would otherwise make
        // this one start midway.
        element->ResetChildIterator();
        for (CQ7DataModelItem* child = element->GetNextChild(); child != nullptr; child = element->GetNextChild())
            last = LoadChild(child);
    } catch (...) {
        return E_FAIL;
    }
    return last;
}

// Applies one child item to the popup. The order of the items matters: window type, window id and
// the white fill depend on m_appWindow, so the popup type has to come before them.
HRESULT CFGPopupPage::LoadChild(CQ7DataModelItem* child)
{
    VARIANT value;
    HRESULT last = child->GetValue(&value);
    if (FAILED(last))
        Trace(__LINE__, "ERROR: Error retrieving value from DataModelItem\n");
    else if (value.IsEmpty())
        value = VARIANT::Bstr(std::string());
    const std::int32_t id = child->PropertyId();
    std::int64_t number = 0;
    switch (id) {
    case kPropPageId:
        if (value.GetInteger(number))
            SetButtonIdField(static_cast<std::int32_t>(number));
        break;
    case kPropPagePopupType:
        // Only ever sets the flag; another popup type leaves it as it was.
        if (value.GetInteger(number) && number == kPopupTypeApplicationWindow)
            m_appWindow = 1;
        break;
    case kPropPageName:
    case kPropPagePopupName:
        if (value.vt() == VT_BSTR)
            m_name = value.bstrVal();
        break;
    case kPropPageModal:
        // VARIANT_TRUE is -1, so the value is normalised to 0 or 1.
        if (value.vt() == VT_BOOL)
            m_modal = value.boolVal() != 0 ? 1 : 0;
        break;
    case kPropPageWindowType:
        if (m_appWindow && value.vt() == VT_I2)
            m_appWindowType = value.iVal();
        break;
    case kPropPageAppWindowId:
        if (m_appWindow && value.vt() == VT_BSTR)
            m_appWindowId = value.bstrVal();
        break;
    case kPropButtonButton: {
        std::unique_ptr<CFGButton> button;
        try {
            // The popup's own id serves as the page id of its buttons. The button's id is not
            // passed here; AddLoadedButton reads it back once the item is loaded.
            button = std::make_unique<CFGButton>(GetPanelId(), GetButtonId(), GetOwnerView());
        } catch (...) {
            Trace(__LINE__, "ERROR: Could not create new button\n");
            break;
        }
        button->SetPageLimits(m_ownWidth, m_ownHeight);
        button->SetProjectFolder(GetProjectFolder());
        last = button->LoadFromDataModel(child);
        // The second test runs only after a successful load, so a button that failed is never
        // filed and is freed at the end of this case.
        if (FAILED(last) || FAILED(last = AddLoadedButton(std::move(button))))
            Trace(__LINE__, "ERROR: Unable to read the button data\n");
        break;
    }
    case kPropStateState: {
        // The first State item creates state 1 and displays it; a later one loads into the state
        // that is then current instead of adding another.
        if (GetCurrentState() == nullptr) {
            AddState(std::make_unique<CFGButtonState>(GetPanelId()), 1);
            SetDisplayState(1);
        }
        CFGButtonState* state = GetCurrentState();
        if (state == nullptr)
            break;
        last = state->LoadFromDataModel(child);
        if (m_appWindow) {
            // An application window is drawn on opaque white whatever the item says.
            std::int32_t changed = 0;
            // Set after the load so that it overrides the item's fill; -1 is 0xFFFFFFFF, every
            // channel at 255.
            state->SetProperty(kPropStateFillColor, VARIANT::I4(-1), &changed);
        }
        break;
    }
    default:
        // Page address ids are moved to the button ids at the same offset, so the third id of the
        // page range sets the third of the button range. Both ranges must keep the same order. The
        // outcome does not affect the returned code.
        if (id >= kPropPageAddressPort && id <= kPropPageChannelCode) {
            std::int32_t redraw = 0;
            SetProperty(kPropButtonAddressPort + (id - kPropPageAddressPort), &value, &redraw);
        }
        break;
    }
    return last;
}

HRESULT CFGPopupPage::AddLoadedButton(std::unique_ptr<CFGButton> button)
{
    if (!button)
        return E_FAIL;
    Prepare(*button);
    CFGButton* raw = button.get();
    // Each loaded button goes to the front without a look at its z-order, so the last one loaded
    // is drawn on top until SortButtons is called.
    m_buttons.push_front(std::shared_ptr<CFGButton>(std::move(button)));
    Index(raw->GetButtonId(), raw);
    return S_OK;
}

// Adds a button to a popup at the place its z-order asks for. If loading fails, the error is
// returned and neither the list nor the index has changed.
HRESULT CFGPopupPage::AddButton(CQ7DataModelItem* item, std::int32_t buttonId, std::uint32_t selectionFlags)
{
    std::shared_ptr<CFGButton> button;
    try {
        button = std::make_shared<CFGButton>(GetPanelId(), GetButtonId(), buttonId, GetOwnerView());
    } catch (...) {
        return E_FAIL;
    }
    Prepare(*button);
    const HRESULT loaded = button->LoadFromDataModel(item);
    if (FAILED(loaded))
        return loaded;
    button->SetSelectionFlags(selectionFlags);
    button->SetDisplayState(1);

    VARIANT z;
    // Without a z-order of at least 1 the button goes to the front, on top of all others.
    auto at = m_buttons.begin();
    if (button->GetZOrder(&z) == S_OK && z.vt() == VT_I4 && z.lVal() >= 1) {
        const std::int32_t own = z.lVal();
        std::int32_t current = 0;
        at = m_buttons.end();
        for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
            VARIANT listed;
            if ((*it)->GetZOrder(&listed) == S_OK && listed.vt() == VT_I4)
                current = listed.lVal();
            // The list is expected highest first, and the button goes before the first entry that
            // is not above it: a new 3 in 5, 3, 1 lands before the old 3 and is drawn over it. If
            // every entry is higher it goes to the end. An entry without a z-order counts as the
            // one before it, or as 0 at the start.
            if (own >= current) {
                at = it;
                break;
            }
        }
    }
    // Taken before the move below empties the shared pointer.
    CFGButton* raw = button.get();
    m_buttons.insert(at, std::move(button));
    Index(buttonId, raw);
    return S_OK;
}

// With the popup at left 100 and top 50, a button at 10,10 to 29,29 comes out as 110,60 to 129,79.
CFGRect CFGPopupPage::ToPage(const CFGRect& rect) const
{
    CFGRect out(rect.left, rect.top, rect.right, rect.bottom);
    Shift(out, left, top);
    return out;
}

// Removes the button from index and list and, if out is given, reports the page area it covered.
HRESULT CFGPopupPage::RemoveButton(std::int32_t buttonId, CFGRect* out)
{
    const auto found = m_index.find(buttonId);
    if (found == m_index.end())
        return E_INVALIDARG;
    CFGButton* button = found->second;
    m_index.erase(found);
    const auto listed = std::find_if(m_buttons.begin(), m_buttons.end(),
                                     [button](const std::shared_ptr<CFGButton>& b) { return b.get() == button; });
    if (listed == m_buttons.end())
        return E_FAIL;
    // The bounds must be read before the erase below, which can destroy the button.
    if (out != nullptr) {
        CFGRect bounds;
        button->GetBoundingRect(&bounds);
        *out = ToPage(bounds);
    }
    m_buttons.erase(listed);
    return S_OK;
}

// The pointer is not owned by the caller and can dangle once the button is removed.
CFGButton* CFGPopupPage::FindButton(std::int32_t buttonId) const
{
    const auto found = m_index.find(buttonId);
    return found == m_index.end() ? nullptr : found->second;
}

HRESULT CFGPopupPage::GetButtonRect(std::int32_t buttonId, CFGRect* out) const
{
    CFGButton* button = FindButton(buttonId);
    // The id is checked before out, so an unknown id gives E_FAIL even with a null out. The
    // setters and RemoveButton answer an unknown id with E_INVALIDARG.
    if (button == nullptr)
        return E_FAIL;
    if (out == nullptr)
        return E_INVALIDARG;
    CFGRect bounds;
    const HRESULT result = button->GetBoundingRect(&bounds);
    *out = ToPage(bounds);
    return result;
}

HRESULT CFGPopupPage::GetButtonRect(std::int32_t buttonId, RECT* out) const
{
    CFGRect rect;
    // A null out is passed on as null so that the other overload picks the error code; the
    // caller's RECT is written only on success.
    const HRESULT result = GetButtonRect(buttonId, out ? &rect : nullptr);
    if (SUCCEEDED(result) && out != nullptr)
        *out = rect.ToRECT();
    return result;
}

HRESULT CFGPopupPage::SetButtonProperty(std::int32_t buttonId, std::int32_t propertyId, const VARIANT* value,
                                        std::int32_t* needsRedraw)
{
    CFGButton* button = FindButton(buttonId);
    // For an unknown id needsRedraw is left untouched, so callers should check the result first.
    return button == nullptr ? E_INVALIDARG : button->SetProperty(propertyId, value, needsRedraw);
}

HRESULT CFGPopupPage::SetButtonStateProperty(std::int32_t buttonId, std::int32_t stateNumber, std::int32_t propertyId,
                                             const VARIANT& value, std::int32_t* changed)
{
    CFGButton* button = FindButton(buttonId);
    return button == nullptr ? E_INVALIDARG : button->SetStateProperty(stateNumber, propertyId, value, changed);
}

HRESULT CFGPopupPage::SetButtonStatePropertyAt(std::int32_t buttonId, std::int32_t stateNumber,
                                               std::int32_t entryIndex, std::int32_t operation,
                                               std::int32_t propertyId, const VARIANT& value, std::int32_t* changed)
{
    CFGButton* button = FindButton(buttonId);
    return button == nullptr ? E_INVALIDARG
                             : button->SetStatePropertyAt(stateNumber, entryIndex, operation, propertyId, value, changed);
}

void CFGPopupPage::SortButtons()
{
    // Sorting a list relinks its nodes without moving the buttons, so the raw pointers in m_index
    // stay valid.
    m_buttons.sort([](const std::shared_ptr<CFGButton>& a, const std::shared_ptr<CFGButton>& b) {
        return CFGButton::ZOrderBefore(*a, *b);
    });
}

// A snapshot in list order, topmost first; it does not keep the buttons alive.
std::vector<CFGButton*> CFGPopupPage::Buttons() const
{
    std::vector<CFGButton*> out;
    for (const auto& button : m_buttons)
        out.push_back(button.get());
    return out;
}

HRESULT CFGPopupPage::GetName(VARIANT* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::Bstr(m_name);
    return S_OK;
}

// Succeeds for an ordinary popup too, returning whatever is stored; GetAppWindowInfo is the call
// that tells the two apart.
HRESULT CFGPopupPage::GetAppWindowID(VARIANT* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::Bstr(m_appWindowId);
    return S_OK;
}

HRESULT CFGPopupPage::GetAppWindowType(VARIANT* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::I2(m_appWindowType);
    return S_OK;
}

// Returns false and leaves the outputs alone unless this is an application window; each output may
// be null.
bool CFGPopupPage::GetAppWindowInfo(std::int32_t* windowType, std::string* name, std::string* windowId) const
{
    if (!m_appWindow)
        return false;
    if (windowType != nullptr)
        *windowType = m_appWindowType;
    if (name != nullptr)
        *name = m_name;
    if (windowId != nullptr)
        *windowId = m_appWindowId;
    return true;
}

// Draws the popup first and then its buttons from the back of the list to the front, so the front
// one ends on top. The result is that of the popup's own drawing; the buttons' results are not
// passed on.
HRESULT CFGPopupPage::Draw(std::int32_t showInfo)
{
    const HRESULT result = CFGButton::Draw(showInfo);
    const std::int64_t L = left, T = top, R = std::int64_t{right} + 1, B = std::int64_t{bottom} + 1;
    // Both limits are inclusive and R is right + 1: for a popup from 100 to 299, a button edge at
    // 300 still passes and 301 does not.
    const auto inside = [&](std::int64_t x, std::int64_t y) { return L <= x && x <= R && T <= y && y <= B; };
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
        CFGButton& button = **it;
        const CFGRect kept(button.left, button.top, button.right, button.bottom);
        const std::int64_t l = std::int64_t{kept.left} + L, t = std::int64_t{kept.top} + T;
        const std::int64_t r = std::int64_t{kept.right} + L, b = std::int64_t{kept.bottom} + T;
        // A button with either corner outside is skipped whole, not clipped.
        if (!inside(l, t) || !inside(r, b))
            continue;
        // The button draws at its own edges, so they hold page coordinates during the call.
        button.left = Clamp32(l);
        button.top = Clamp32(t);
        button.right = Clamp32(r);
        button.bottom = Clamp32(b);
        button.Draw(showInfo);
        // Without restoring the relative edges, each drawing would shift the button further.
        button.left = kept.left;
        button.top = kept.top;
        button.right = kept.right;
        button.bottom = kept.bottom;
    }
    return result;
}
