/*
 * Holds the render-side state of one button: its rectangle, properties, numbered states, levels
 * and selection handles. Loading and SetProperty both reach the setters through one table sorted
 * by id, but only SetProperty turns a setter's redraw request into m_dirty. States are filed in
 * m_states under their number, and the methods that add or shift them keep the key and the state's
 * own number equal. Levels are stored twice, as values and as fractions of the range, so that they
 * can follow a change of range. Hit testing works in view coordinates for handles and in page
 * coordinates for the button body.
 */
#include "support-libs/fggraphics/CFGButton.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/IFGButtonView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kTraceFile = "FGButton";

// The text goes through as an argument of "%s" and not as the format, so a percent sign in it is
// printed as it stands.
void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    TraceMessage("%s", text);
}

// Null stands for "none registered". The pointer is only stored and handed out here; resetting it
// does not delete the manager.
std::atomic<CFGDocManager*> g_renderDocManager{nullptr};


// Accepts the two signed integer types a numeric property may come in. On any other type it
// returns false and leaves *out untouched.
bool Integer16Or32(const VARIANT& v, std::int32_t* out)
{
    if (v.vt() == VT_I2) {
        *out = v.iVal();
        return true;
    }
    if (v.vt() == VT_I4) {
        *out = v.lVal();
        return true;
    }
    return false;
}

// low + int(fraction × (high - low) + 0.5), kept inside 32 bits.
std::int32_t LevelFromFraction(double fraction, std::int32_t low, std::int32_t high)
{
    // The subtraction is done in double because the distance between two 32-bit limits may not fit
    // in 32 bits.
    const double span = static_cast<double>(high) - static_cast<double>(low);
    // Adding 0.5 before cutting off rounds to the nearest level: a fraction of 0.5 in the range 0
    // to 255 gives 127.5 + 0.5, so 128.
    const double value = static_cast<double>(low) + std::trunc(fraction * span + 0.5);
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends up here and does not reach the cast.
    if (!(value >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace

// The first registration wins: the exchange succeeds only while the pointer is null, and later
// calls get S_FALSE until ResetRenderDocManager has run. A null manager is refused, since
// exchanging null for null would report success with nothing registered.
HRESULT SetRenderDocManager(CFGDocManager* manager)
{
    if (manager == nullptr)
        return E_INVALIDARG;
    CFGDocManager* expected = nullptr;
    return g_renderDocManager.compare_exchange_strong(expected, manager) ? S_OK : S_FALSE;
}

CFGDocManager* GetRenderDocManager() { return g_renderDocManager.load(); }

void ResetRenderDocManager() { g_renderDocManager.store(nullptr); }

// The owner view may be null. ToViewPoint and FromViewPoint then fall back to the stored offsets,
// and IsPopupMember answers false.
CFGButton::CFGButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId, IFGButtonView* ownerView)
    : m_ownerView(ownerView), m_panelId(panelId), m_pageId(pageId), m_buttonId(buttonId)
{
}

// Starts with button id 0, which IsPopupMember does not accept; the id can follow later through
// SetId.
CFGButton::CFGButton(std::int32_t panelId, std::int32_t pageId, IFGButtonView* ownerView)
    : CFGButton(panelId, pageId, 0, ownerView)
{
}

CFGButton::~CFGButton() = default;

// Takes 0 to 10, which covers every result of HitTest. ApplyHandleDrag moves edges only for codes
// 2 to 9 and leaves the rectangle alone for the others.
HRESULT CFGButton::SetActiveHandle(std::int32_t code) noexcept
{
    if (code < 0 || code > 10)
        return E_INVALIDARG;
    m_activeHandle = code;
    return S_OK;
}

// ---- loading ----

HRESULT CFGButton::LoadFromDataModel(CQ7DataModelItem* item)
{
    // Until a level is set, both levels sit in the middle of whatever range the data brings.
    m_fractionA = m_fractionB = 0.5;
    if (item == nullptr)
        return E_INVALIDARG;
    HRESULT last = S_OK;
    try {
        item->ResetChildIterator();
        CQ7DataModelItem* child = item->GetNextChild();
        bool stop = false;
        // The type is looked for in the first child, because creating the states further down
        // depends on m_type.
        if (child != nullptr && child->PropertyId() == kPropButtonType) {
            VARIANT value;
            last = child->GetValue(&value);
            std::int64_t type = 0;
            if (!value.IsEmpty() && value.GetInteger(type)) {
                m_type = static_cast<std::int16_t>(type);
            } else {
                m_type = 0;
                Trace(__LINE__, "ERROR: No Button Type on a button tag\n");
                // An empty type that was read without error only leaves the button at type 0 and
                // loading goes on. A failed read ends it before the second child.
                if (FAILED(last)) {
                    Trace(__LINE__, "ERROR: Error retrieving value from DataModelItem\n");
                    stop = true;
                }
            }
        }
        for (child = (child && !stop) ? item->GetNextChild() : nullptr; child != nullptr;
             child = item->GetNextChild()) {
            VARIANT value;
            last = child->GetValue(&value);
            // An empty value is passed on as empty text: the name setters then store an empty
            // name, while setters that expect a number refuse it and keep their field.
            if (value.IsEmpty())
                value = VARIANT::Bstr(std::string());
            const std::int32_t id = child->PropertyId();
            std::int32_t number = 0;
            switch (id) {
            case kPropButtonLeft:
                if (Integer16Or32(value, &number))
                    left = static_cast<std::int16_t>(number);
                break;
            case kPropButtonTop:
                if (Integer16Or32(value, &number))
                    top = static_cast<std::int16_t>(number);
                break;
            // The far edge is inclusive, so left 10 and width 100 give right 109. It is computed
            // from left as it is at this moment, so the position has to precede the size in the
            // data. Unlike SetLeft, the case for the left edge above does not carry right along.
            case kPropButtonWidth:
                if (Integer16Or32(value, &number))
                    right = left + number - 1;
                break;
            case kPropButtonHeight:
                if (Integer16Or32(value, &number))
                    bottom = top + number - 1;
                break;
            case kPropStateState: {
                auto state = std::make_unique<CFGButtonState>(m_panelId);
                // Done before the state reads its data, and possible only because the type is
                // already known from the first child.
                if (m_type == TypeVirtualPC || m_type == TypeVideo)
                    state->SetTranslucentFill(0);
                last = state->LoadFromDataModel(child);
                if (FAILED(last)) {
                    Trace(__LINE__, "ERROR: Unable to read the button's state data\n");
                    // Leaves only the switch: the unreadable state is destroyed with its
                    // unique_ptr and the loop goes on with the next child.
                    break;
                }
                // Read into a variable first, since in a single call the pointer might be moved
                // from before GetNumber is evaluated.
                const std::int32_t stateNumber = state->GetNumber();
                AddState(std::move(state), stateNumber);
                break;
            }
            default: {
                // A refused value is not a failed read: the setter's result is not kept.
                std::int32_t ignored = 0;
                ApplyPropertyById(id, value, &ignored);
                break;
            }
            }
        }
    } catch (...) {
        // The levels are still derived below.
    }
    // Runs even after an exception or when the data holds no range, so the levels match the
    // fractions and the range in every case that got past the null check.
    RecomputeLevels();
    return last;
}

// ---- properties ----

const std::vector<CFGButton::PropertyRow>& CFGButton::PropertyTable()
{
    // The rows must stay in ascending order of id, because ApplyPropertyById searches them by
    // halving. A row in the wrong place can be missed without any error, as an id that is not
    // found counts as success.
    static const std::vector<PropertyRow> rows = {
        {kPropPageWindowType, &CFGButton::SetWindowType},
        {kPropButtonId, &CFGButton::SetId},
        {kPropButtonType, &CFGButton::SetTypeProperty},
        {kPropButtonLeft, &CFGButton::SetLeft},
        {kPropButtonTop, &CFGButton::SetTop},
        {kPropButtonWidth, &CFGButton::SetWidthProperty},
        {kPropButtonHeight, &CFGButton::SetHeightProperty},
        {kPropButtonAbovePopups, &CFGButton::SetAbovePopups},
        {kPropButtonZOrder, &CFGButton::SetZOrderProperty},
        {kPropButtonMaxActiveState, &CFGButton::SetMaxActiveState},
        {kPropButtonValueDirection, &CFGButton::SetValueDirection},
        {kPropButtonAddressPort, &CFGButton::SetAddressPort},
        {kPropButtonAddressCode, &CFGButton::SetAddressCode},
        {kPropButtonChannelPort, &CFGButton::SetChannelPort},
        {kPropButtonChannelCode, &CFGButton::SetChannelCode},
        {kPropButtonLevelControlType, &CFGButton::SetLevelControlType},
        {kPropButtonLevelPort, &CFGButton::SetLevelPort},
        {kPropButtonLevelCode, &CFGButton::SetLevelCode},
        {kPropButtonLevelFunction, &CFGButton::SetLevelFunction},
        {kPropButtonRangeLow, &CFGButton::SetRangeLow},
        {kPropButtonRangeHigh, &CFGButton::SetRangeHigh},
        {kPropButtonCursorName, &CFGButton::SetCursorName},
        {kPropButtonCursorColor, &CFGButton::SetCursorColour},
        {kPropButtonSliderName, &CFGButton::SetSliderName},
        {kPropButtonSliderColor, &CFGButton::SetSliderColour},
        {kPropButtonSubPageSet, &CFGButton::SetSubPageSet},
        {kPropButtonOrientation, &CFGButton::SetOrientation},
        {kPropButtonSpacing, &CFGButton::SetSpacing},
        {kPropButtonAnchorPosition, &CFGButton::SetAnchorPosition},
        {kPropButtonScrollBar, &CFGButton::SetScrollbar},
        {kPropButtonScrollBarOffset, &CFGButton::SetScrollbarOffset},
        {kPropButtonDisableTouchScrolling, &CFGButton::SetTouchScrollingOff},
        {kPropButtonListviewComponents, &CFGButton::SetListViewComponents},
        {kPropButtonItemHeight, &CFGButton::SetItemHeight},
        {kPropButtonListviewColumns, &CFGButton::SetColumns},
        {kPropButtonListviewItemLayout, &CFGButton::SetItemLayout},
        {kPropButtonPrimaryPartition, &CFGButton::SetPrimaryPartition},
        {kPropButtonSecondaryPartition, &CFGButton::SetSecondaryPartition},
        {kPropButtonFilterEnabled, &CFGButton::SetFilterEnabled},
        {kPropButtonFilterHeight, &CFGButton::SetFilterHeight},
    };
    return rows;
}

HRESULT CFGButton::ApplyPropertyById(std::int32_t id, const VARIANT& value, std::int32_t* redraw)
{
    const auto& rows = PropertyTable();
    const auto found = std::lower_bound(rows.begin(), rows.end(), id,
                                        [](const PropertyRow& row, std::int32_t key) { return row.id < key; });
    // lower_bound gives the first row whose id is not smaller, which may belong to another
    // property, hence the second test. An unknown id is no error and leaves *redraw as it was.
    if (found == rows.end() || found->id != id)
        return S_OK;
    return (this->*(found->setter))(value, redraw);
}

// Wraps ApplyPropertyById for changes after loading. The list view sample is dropped for any
// non-null value, even if the property is unknown or refused. needsRedraw may be null.
HRESULT CFGButton::SetProperty(std::int32_t propertyId, const VARIANT* value, std::int32_t* needsRedraw)
{
    if (value == nullptr)
        return E_INVALIDARG;
    // Has to start at 0, because the setters only ever write 1 or leave it alone.
    std::int32_t redraw = 0;
    m_listViewSample.reset();
    const HRESULT hr = ApplyPropertyById(propertyId, *value, &redraw);
    if (needsRedraw)
        *needsRedraw = redraw;
    // Looks at the flag and not at the result: many setters raise it before they check the value,
    // so a refused value can still mark the button dirty.
    if (redraw == 1)
        m_dirty = 1;
    return hr;
}

// The value is not stored; the property only asks for a redraw.
HRESULT CFGButton::SetWindowType(const VARIANT&, std::int32_t* redraw)
{
    *redraw = 1;
    return S_OK;
}

HRESULT CFGButton::SetId(const VARIANT& v, std::int32_t*)
{
    if (v.vt() != VT_I4)
        return E_INVALIDARG;
    m_buttonId = v.lVal();
    return S_OK;
}

HRESULT CFGButton::SetTypeProperty(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_I2)
        return E_INVALIDARG;
    m_type = v.iVal();
    // The states' cached fills are dropped whenever the type, the width or the height changes, so
    // that none made for the old button stays in use.
    DropStateCaches();
    return S_OK;
}

HRESULT CFGButton::SetLeft(const VARIANT& v, std::int32_t* redraw)
{
    std::int32_t x = 0;
    if (!Integer16Or32(v, &x))
        return E_INVALIDARG;
    if (x != left) {
        // Moving the button keeps its size: with left 10 and right 109, a new left of 50 gives
        // right 149. The sum is formed in 64 bits and clamped, so an extreme position cannot wrap
        // around. The state caches stay, unlike after a change of width.
        const std::int64_t width = static_cast<std::int64_t>(right) - left;
        left = x;
        right = static_cast<std::int32_t>(std::clamp<std::int64_t>(x + width, INT32_MIN, INT32_MAX));
        *redraw = 1;
    }
    return S_OK;
}

HRESULT CFGButton::SetTop(const VARIANT& v, std::int32_t* redraw)
{
    std::int32_t y = 0;
    if (!Integer16Or32(v, &y))
        return E_INVALIDARG;
    if (y != top) {
        const std::int64_t height = static_cast<std::int64_t>(bottom) - top;
        top = y;
        bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(y + height, INT32_MIN, INT32_MAX));
        *redraw = 1;
    }
    return S_OK;
}

HRESULT CFGButton::SetWidthProperty(const VARIANT& v, std::int32_t* redraw)
{
    std::int32_t w = 0;
    if (!Integer16Or32(v, &w))
        return E_INVALIDARG;
    // Right is the last column inside the button, hence the minus one. A width of 0 puts right one
    // before left.
    const std::int32_t r =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{left} + w - 1, INT32_MIN, INT32_MAX));
    if (r != right) {
        right = r;
        DropStateCaches();
        *redraw = 1;
    }
    return S_OK;
}

HRESULT CFGButton::SetHeightProperty(const VARIANT& v, std::int32_t* redraw)
{
    std::int32_t h = 0;
    if (!Integer16Or32(v, &h))
        return E_INVALIDARG;
    const std::int32_t b =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{top} + h - 1, INT32_MIN, INT32_MAX));
    // Only a real change drops the caches and asks for a redraw; setting the same height again
    // costs nothing.
    if (b != bottom) {
        bottom = b;
        DropStateCaches();
        *redraw = 1;
    }
    return S_OK;
}

HRESULT CFGButton::SetAbovePopups(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_BOOL)
        return E_INVALIDARG;
    m_abovePopups = v.boolVal();
    return S_OK;
}

HRESULT CFGButton::SetZOrderProperty(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_I4)
        return E_INVALIDARG;
    m_zOrder = v.lVal();
    return S_OK;
}

HRESULT CFGButton::SetMaxActiveState(const VARIANT& v, std::int32_t* redraw)
{
    if (m_type == TypeMultiStateBarGraph)
        *redraw = 1;
    if (v.vt() != VT_I2)
        return S_FALSE;
    m_maxActiveState = v.iVal();
    // The level of a multi-state bar graph depends on the number of active states, so the
    // displayed state is applied again to derive it anew.
    if (m_type == TypeMultiStateBarGraph)
        SetDisplayState(m_displayedState);
    return S_OK;
}

HRESULT CFGButton::SetValueDirection(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    // Only 0 and 1 are taken. Other values get S_FALSE, which FAILED does not treat as an error,
    // and the old direction stays.
    if (v.vt() != VT_I2 || v.iVal() < 0 || v.iVal() > 1)
        return S_FALSE;
    m_valueDirection = v.iVal();
    return S_OK;
}

namespace {
// Shared body of the port and code setters. A value of another type leaves the field unchanged but
// still asks for a redraw.
HRESULT StoreI4(const VARIANT& v, std::int32_t* field, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_I4)
        return E_INVALIDARG;
    *field = v.lVal();
    return S_OK;
}
}  // namespace

HRESULT CFGButton::SetAddressPort(const VARIANT& v, std::int32_t* r) { return StoreI4(v, &m_addressPort, r); }
HRESULT CFGButton::SetAddressCode(const VARIANT& v, std::int32_t* r) { return StoreI4(v, &m_addressCode, r); }
HRESULT CFGButton::SetChannelPort(const VARIANT& v, std::int32_t* r) { return StoreI4(v, &m_channelPort, r); }
HRESULT CFGButton::SetChannelCode(const VARIANT& v, std::int32_t* r) { return StoreI4(v, &m_channelCode, r); }
HRESULT CFGButton::SetLevelPort(const VARIANT& v, std::int32_t* r) { return StoreI4(v, &m_levelPort, r); }
HRESULT CFGButton::SetLevelCode(const VARIANT& v, std::int32_t* r) { return StoreI4(v, &m_levelCode, r); }

HRESULT CFGButton::SetLevelControlType(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_I2)
        return E_INVALIDARG;
    m_levelControlType = v.iVal();
    return S_OK;
}

HRESULT CFGButton::SetLevelFunction(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_I2 || v.iVal() < 0 || v.iVal() > 4)
        return S_FALSE;
    m_levelFunction = v.iVal();
    return S_OK;
}

HRESULT CFGButton::SetRangeLow(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_I4)
        return S_FALSE;
    m_rangeLow = v.lVal();
    // The fractions stay and the levels follow. With range 0 to 100 and level 25 the fraction is
    // 0.25; raising the high end to 200 moves the level to 50.
    RecomputeLevels();
    return S_OK;
}

HRESULT CFGButton::SetRangeHigh(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_I4)
        return S_FALSE;
    m_rangeHigh = v.lVal();
    RecomputeLevels();
    return S_OK;
}

HRESULT CFGButton::SetCursorName(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_BSTR)
        return S_FALSE;
    m_cursorName = v.bstrVal();
    return S_OK;
}

HRESULT CFGButton::SetSliderName(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    if (v.vt() != VT_BSTR)
        return S_FALSE;
    m_sliderName = v.bstrVal();
    return S_OK;
}

// Keeps the value as it was given beside the resolved colour, because RefreshColours needs the
// original text to resolve it again. A value that is neither usable text nor an integer gives
// S_FALSE and leaves *resolved alone.
HRESULT CFGButton::SetColourValue(const VARIANT& v, VARIANT* stored, std::uint32_t* resolved)
{
    *stored = v;
    if (v.vt() == VT_BSTR && v.bstrVal().size() <= CFGButtonState::kMaxColourText) {
        std::uint32_t colour = 0;
        // Text that cannot be resolved gives colour 0 and still counts as success; the stored text
        // gets another try at the next RefreshColours.
        if (ParseColorText(v.bstrVal(), m_panelId, 0, &colour) != S_OK)
            colour = 0;
        *resolved = colour;
        return S_OK;
    }
    if (v.vt() == VT_I4) {
        *resolved = static_cast<std::uint32_t>(v.lVal());
        return S_OK;
    }
    if (v.vt() == VT_I2) {
        *resolved = static_cast<std::uint32_t>(static_cast<std::int32_t>(v.iVal()));
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CFGButton::SetCursorColour(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    return SetColourValue(v, &m_cursorColourValue, &m_cursorColour);
}

HRESULT CFGButton::SetSliderColour(const VARIANT& v, std::int32_t* redraw)
{
    *redraw = 1;
    return SetColourValue(v, &m_sliderColourValue, &m_sliderColour);
}

// Common path for properties that are drawn by one button type only. The type decides about the
// redraw and not about storing: a value in range is kept on any button, so it is there if the type
// changes later. Both limits are inclusive.
HRESULT CFGButton::SetTypeOnly(std::int32_t type, const VARIANT& v, std::int32_t* field, std::int32_t* redraw,
                               std::int32_t low, std::int32_t high, VARTYPE valueType)
{
    if (m_type == type)
        *redraw = 1;
    if (v.vt() != valueType)
        return S_FALSE;
    const std::int32_t value = v.vt() == VT_I4 ? v.lVal() : v.iVal();
    if (value < low || value > high)
        return S_FALSE;
    *field = value;
    return S_OK;
}

HRESULT CFGButton::SetSubPageSet(const VARIANT& v, std::int32_t* r)
{
    // A 32-bit property whose limits span the whole type, so only the value's type can lead to a
    // refusal.
    return SetTypeOnly(TypeSubPageView, v, &m_subPageSet, r, INT32_MIN, INT32_MAX, VT_I4);
}
HRESULT CFGButton::SetOrientation(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeSubPageView, v, &m_orientation, r, 0, 1);
}
HRESULT CFGButton::SetSpacing(const VARIANT& v, std::int32_t* r)
{
    // Spacing runs from 0 to 100; 101 gives S_FALSE and the former spacing stays.
    return SetTypeOnly(TypeSubPageView, v, &m_spacing, r, 0, 100);
}
HRESULT CFGButton::SetAnchorPosition(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeSubPageView, v, &m_anchorPosition, r, 0, 2);
}
HRESULT CFGButton::SetScrollbarOffset(const VARIANT& v, std::int32_t* r)
{
    // These limits hold every 16-bit number, so no such value is turned away for its size.
    return SetTypeOnly(TypeSubPageView, v, &m_scrollbarOffset, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetTouchScrollingOff(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeSubPageView, v, &m_touchScrollingOff, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetScrollbar(const VARIANT& v, std::int32_t* redraw)
{
    if (m_type == TypeSubPageView)
        *redraw = 1;
    if (v.vt() != VT_BOOL)
        return E_INVALIDARG;
    // Only VARIANT_TRUE itself switches it on; any other number in the boolean stores 0.
    m_scrollbar = v.boolVal() == VARIANT_TRUE ? 1 : 0;
    return S_OK;
}
HRESULT CFGButton::SetListViewComponents(const VARIANT& v, std::int32_t* redraw)
{
    if (m_type == TypeListView)
        *redraw = 1;
    if (v.vt() != VT_I4)
        return S_FALSE;
    // A 32-bit value without limits, stored for any button type, while only a list view asks for a
    // redraw.
    m_listViewComponents = v.lVal();
    return S_OK;
}
HRESULT CFGButton::SetItemHeight(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeListView, v, &m_itemHeight, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetColumns(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeListView, v, &m_columns, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetItemLayout(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeListView, v, &m_itemLayout, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetPrimaryPartition(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeListView, v, &m_primaryPartition, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetSecondaryPartition(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeListView, v, &m_secondaryPartition, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetFilterHeight(const VARIANT& v, std::int32_t* r)
{
    return SetTypeOnly(TypeListView, v, &m_filterHeight, r, INT16_MIN, INT16_MAX);
}
HRESULT CFGButton::SetFilterEnabled(const VARIANT& v, std::int32_t* redraw)
{
    if (m_type == TypeListView)
        *redraw = 1;
    if (v.vt() != VT_BOOL)
        return E_INVALIDARG;
    m_filterEnabled = v.boolVal() == VARIANT_TRUE ? 1 : 0;
    return S_OK;
}

// A number without a state is not an error: the call returns S_OK and leaves *changed untouched,
// so the caller should set it beforehand. The state's own result is not passed on; *changed tells
// whether something happened.
HRESULT CFGButton::SetStateProperty(std::int32_t stateNumber, std::int32_t propertyId, const VARIANT& value,
                                    std::int32_t* changed)
{
    const auto found = m_states.find(stateNumber);
    if (found == m_states.end())
        return S_OK;
    std::int32_t done = 0;
    found->second->SetProperty(propertyId, value, &done);
    if (changed)
        *changed = done;
    if (done == 1)
        m_dirty = 1;
    return S_OK;
}

HRESULT CFGButton::SetStatePropertyAt(std::int32_t stateNumber, std::int32_t entryIndex, std::int32_t operation,
                                      std::int32_t propertyId, const VARIANT& value, std::int32_t* changed)
{
    const auto found = m_states.find(stateNumber);
    if (found == m_states.end())
        return S_OK;
    std::int32_t done = 0;
    // Same contract as SetStateProperty, but aimed at one bitmap entry of the state.
    found->second->SetBitmapEntryProperty(entryIndex, operation, propertyId, value, &done);
    if (changed)
        *changed = done;
    if (done == 1)
        m_dirty = 1;
    return S_OK;
}

HRESULT CFGButton::RefreshColours()
{
    m_dirty = 1;
    // Copies are needed because SetColourValue writes to the stored value while it still reads its
    // argument; passing the member itself would make both the same object.
    const VARIANT cursor = m_cursorColourValue;
    const VARIANT slider = m_sliderColourValue;
    SetColourValue(cursor, &m_cursorColourValue, &m_cursorColour);
    SetColourValue(slider, &m_sliderColourValue, &m_sliderColour);
    HRESULT last = S_OK;
    for (auto& [number, state] : m_states)
        last = state->RefreshColors();
    return last;
}

// ---- getters ----

namespace {
// Narrows to 16 bits. The setters for the fields read through it keep them within that width, so
// nothing is cut off from values set that way.
HRESULT PutI2(VARIANT* out, std::int32_t v)
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::I2(static_cast<std::int16_t>(v));
    return S_OK;
}
HRESULT PutI4(VARIANT* out, std::int32_t v)
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::I4(v);
    return S_OK;
}
}  // namespace

HRESULT CFGButton::GetType(VARIANT* out) const { return PutI2(out, m_type); }
HRESULT CFGButton::GetRangeHigh(VARIANT* out) const { return PutI4(out, m_rangeHigh); }
HRESULT CFGButton::GetRangeLow(VARIANT* out) const { return PutI4(out, m_rangeLow); }
HRESULT CFGButton::GetZOrder(VARIANT* out) const { return PutI4(out, m_zOrder); }
HRESULT CFGButton::GetAddressPort(VARIANT* out) const { return PutI4(out, m_addressPort); }
HRESULT CFGButton::GetAddressCode(VARIANT* out) const { return PutI4(out, m_addressCode); }
HRESULT CFGButton::GetSubPageSet(VARIANT* out) const { return PutI4(out, m_subPageSet); }
HRESULT CFGButton::GetOrientation(VARIANT* out) const { return PutI2(out, m_orientation); }
HRESULT CFGButton::GetSpacing(VARIANT* out) const { return PutI2(out, m_spacing); }
HRESULT CFGButton::GetAnchorPosition(VARIANT* out) const { return PutI2(out, m_anchorPosition); }
HRESULT CFGButton::GetScrollbarOffset(VARIANT* out) const { return PutI2(out, m_scrollbarOffset); }
HRESULT CFGButton::GetScrollbar(VARIANT* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::Bool(m_scrollbar != 0);
    return S_OK;
}

// ---- states ----

CFGButtonState* CFGButton::GetCurrentState() const
{
    // m_displayedState may name a number that has no state, so callers must expect null. The
    // pointer stays owned by m_states and ends with the state's removal or replacement.
    const auto found = m_states.find(m_displayedState);
    return found == m_states.end() ? nullptr : found->second.get();
}

HRESULT CFGButton::GetState(std::int32_t number, CFGButtonState** out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    const auto found = m_states.find(number);
    // *out is not written when the state is missing, so only S_OK makes it usable.
    if (found == m_states.end())
        return S_FALSE;
    *out = found->second.get();
    return S_OK;
}

// Takes ownership in every case. A number outside 1 to kMaxStates is traced and answered with
// S_OK, so the result does not tell whether the state was filed.
HRESULT CFGButton::AddState(std::unique_ptr<CFGButtonState> state, std::int32_t number)
{
    if (!state)
        return E_INVALIDARG;
    if (number < 1 || number > kMaxStates) {
        TraceMessage("%s(%i) : ", kTraceFile, __LINE__);
        TraceMessage("ERROR: Invalid State ID ->%d<-\n", number);
        return S_OK;  // the refused state goes with its owner here
    }
    state->SetNumber(number);
    // A state already filed under this number is destroyed here, and pointers to it obtained from
    // GetState or GetCurrentState become invalid.
    m_states[number] = std::move(state);
    return S_OK;
}

// Makes room by moving the states from the given number upwards by one. With states 1, 2 and 3,
// inserting at 2 turns 3 into 4 and 2 into 3 before the new one becomes 2. m_displayedState is not
// shifted along.
HRESULT CFGButton::InsertState(std::unique_ptr<CFGButtonState> state, std::int32_t number)
{
    if (!state)
        return E_INVALIDARG;
    if (number < 1 || number > kMaxStates)
        return AddState(std::move(state), number);
    // The last state has nowhere to move to: it goes, so that no state is
    // filed under a number out of range or twice.
    m_states.erase(kMaxStates);
    // Runs from the top down so that place n + 1 is already vacated; upwards, each move would
    // overwrite the next state.
    for (std::int32_t n = kMaxStates - 1; n >= number; --n) {
        auto found = m_states.find(n);
        // Gaps are kept: an unused number simply leaves the one above it unused.
        if (found == m_states.end())
            continue;
        auto moving = std::move(found->second);
        m_states.erase(found);
        moving->SetNumber(n + 1);
        m_states[n + 1] = std::move(moving);
    }
    return AddState(std::move(state), number);
}

// Counterpart of the loop in InsertState. It runs upwards, and the place just below the start must
// be free: after state 2 of 4 is removed it starts at 3, turning 3 into 2 and 4 into 3.
void CFGButton::RenumberDown(std::int32_t from)
{
    for (std::int32_t n = from; n <= kMaxStates; ++n) {
        auto found = m_states.find(n);
        if (found == m_states.end())
            continue;
        auto moving = std::move(found->second);
        m_states.erase(found);
        moving->SetNumber(n - 1);
        m_states[n - 1] = std::move(moving);
    }
}

// Finds the state by the number in its data item and closes the gap it leaves. With deleteFlag 0
// and a taken pointer, ownership passes to the caller; otherwise the state is destroyed on return.
// *removed is 1 only after a removal.
HRESULT CFGButton::RemoveState(CQ7DataModelItem* stateItem, std::int32_t deleteFlag, std::int32_t* removed,
                               std::unique_ptr<CFGButtonState>* taken)
{
    // Written before the checks, so each refusal that follows leaves -400 in *removed.
    if (removed)
        *removed = -400;
    if (stateItem == nullptr || removed == nullptr)
        return E_INVALIDARG;
    // The item must still carry the number under which the state is filed here, so this has to run
    // before the items are renumbered.
    const CQ7DataModelItem* numberItem = stateItem->FindChild(kPropStateNumber);
    std::int64_t number = 0;
    if (numberItem == nullptr || !numberItem->Value().GetInteger(number))
        return S_FALSE;
    const auto found = m_states.find(static_cast<std::int32_t>(number));
    if (found == m_states.end())
        return S_FALSE;
    // Taken out of the map before RenumberDown, which files the next state under this very number.
    std::unique_ptr<CFGButtonState> state = std::move(found->second);
    m_states.erase(found);
    if (!deleteFlag && taken)
        *taken = std::move(state);
    *removed = 1;
    RenumberDown(static_cast<std::int32_t>(number) + 1);
    return S_OK;
}

void CFGButton::DropStateCaches()
{
    for (auto& [number, state] : m_states)
        state->DropCachedFill();
}

// ---- levels ----

void CFGButton::RecomputeLevels()
{
    // Inverse of SetLevel: there the levels give the fractions, here the fractions give the levels
    // for the current range.
    m_levelA = LevelFromFraction(m_fractionA, m_rangeLow, m_rangeHigh);
    m_levelB = LevelFromFraction(m_fractionB, m_rangeLow, m_rangeHigh);
}

HRESULT CFGButton::SetLevel(std::int32_t a, std::int32_t b)
{
    // Both levels are checked before either is stored, so a refusal changes nothing. If the range
    // is reversed, no value passes.
    if (a < m_rangeLow || a > m_rangeHigh || b < m_rangeLow || b > m_rangeHigh)
        return S_FALSE;
    m_levelA = a;
    m_levelB = b;
    const double span = static_cast<double>(m_rangeHigh) - static_cast<double>(m_rangeLow);
    // An empty range has no position within it: both fractions are 0.
    m_fractionA = span > 0 ? (static_cast<double>(a) - m_rangeLow) / span : 0.0;
    // In a range of 0 to 200, level 50 is kept as 0.25, which RecomputeLevels turns back into 50.
    m_fractionB = span > 0 ? (static_cast<double>(b) - m_rangeLow) / span : 0.0;
    return S_OK;
}

HRESULT CFGButton::ReloadState(CQ7DataModelItem* stateItem)
{
    if (GetCurrentState() == nullptr)
        return S_OK;
    // The new state is read on the side first, so a failed read or an exception leaves the
    // displayed state in place.
    auto fresh = std::make_unique<CFGButtonState>(m_panelId);
    HRESULT result = E_FAIL;
    try {
        result = fresh->LoadFromDataModel(stateItem);
    } catch (...) {
        result = E_FAIL;
    }
    if (FAILED(result))
        return result;
    m_states.erase(m_displayedState);
    AddState(std::move(fresh), 1);
    if (GetCurrentState() == nullptr)
        m_displayedState = 1;
    return result;
}

HRESULT CFGButton::SetDisplayState(std::int32_t number)
{
    // Stored without asking whether such a state exists; GetCurrentState returns null if it does
    // not.
    m_displayedState = number;
    // With one active state or fewer there is no step between states.
    if (m_type != TypeMultiStateBarGraph || m_maxActiveState <= 1)
        return S_OK;
    // Numbers above the active count are treated as the last active state, which maps to the high
    // end of the range.
    const std::int64_t s = std::min(number, m_maxActiveState);
    const std::int64_t product = (static_cast<std::int64_t>(m_rangeHigh) - m_rangeLow) * (s - 1);
    // Spreads the active states evenly over the range, the first at the low end. With 5 active
    // states and a range of 0 to 100, state 2 gives 100 × 1 / 4 = 25 and state 3 gives 50. The
    // 64-bit product keeps wide ranges from overflowing.
    const double level = std::trunc(static_cast<double>(product) / (m_maxActiveState - 1) + 0.5) + m_rangeLow;
    // Converting a double that does not fit in 32 bits is undefined, so the levels are left alone
    // in that case.
    if (level < INT32_MIN || level > INT32_MAX)
        return S_OK;
    // SetLevel also renews the fractions, so a later change of range keeps the bar at the same
    // relative place.
    SetLevel(static_cast<std::int32_t>(level), static_cast<std::int32_t>(level));
    return S_OK;
}

// ---- geometry ----

HRESULT CFGButton::GetBoundingRect(CFGRect* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    CFGRect page(0, 0, m_pageWidthLimit, m_pageHeightLimit);
    // The part on the page is wanted; if Intersect reports no common area, the full uncut
    // rectangle is returned in its place.
    if (!out->Intersect(*this, page))
        *out = CFGRect(left, top, right, bottom);
    // The handles lie outside the button: at a scale of one, the squares in HitTestHandles begin 5
    // before left and end at right + 1 + 4, so 5 on each side covers them. NotSelected overrides
    // the other selection bits, as it does there.
    if ((m_selection & NotSelected) == 0 && (m_selection & (Selected | SelectedRedHandles)) != 0) {
        out->left -= 5;
        out->top -= 5;
        out->right += 5;
        out->bottom += 5;
    }
    return S_OK;
}

HRESULT CFGButton::GetBoundingRect(RECT* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    CFGRect rect;
    GetBoundingRect(&rect);
    *out = rect.ToRECT();
    return S_OK;
}

POINT CFGButton::ToViewPoint(POINT point) const
{
    // FromViewPoint must take the same branch and undo this step, or clicks would no longer match
    // the place where the button is shown.
    if (m_ownerView)
        return m_ownerView->PageToView(point);
    return POINT{point.x + m_offsetX, point.y + m_offsetY};
}

POINT CFGButton::FromViewPoint(POINT point) const
{
    if (m_ownerView)
        return m_ownerView->ViewToPage(point);
    return POINT{point.x - m_offsetX, point.y - m_offsetY};
}

CFGRect CFGButton::ToViewRect(const CFGRect& rect) const
{
    // Both corners are converted one by one, so a view that scales changes the size as well as the
    // position.
    const POINT a = ToViewPoint(POINT{rect.left, rect.top});
    const POINT b = ToViewPoint(POINT{rect.right, rect.bottom});
    return CFGRect(a.x, a.y, b.x, b.y);
}

std::int32_t CFGButton::HitTestHandles(POINT p) const
{
    if ((m_selection & NotSelected) != 0 || (m_selection & (Selected | SelectedRedHandles)) == 0)
        return 0;
    const POINT tl = ToViewPoint(POINT{left, top});
    const POINT br = ToViewPoint(POINT{right, bottom});
    // Right and bottom still belong to the button, so the outer squares start one further on. The
    // one is added in page units before the conversion, so that it is scaled with the rest.
    const POINT outer = ToViewPoint(POINT{right + 1, bottom + 1});
    const std::int32_t mx = tl.x + (br.x - tl.x) / 2;
    const std::int32_t my = tl.y + (br.y - tl.y) / 2;
    struct Square {
        // x0 and y0 are the first column and row of a square in view coordinates; the test below
        // adds 4 inclusively, so each is 5 by 5.
        std::int32_t code, x0, y0;
    };
    // Codes run clockwise from 2 at the top left to 9 at the left edge. For corners at 100 and 199
    // without an offset, the columns are 95 to 99 on the left, 147 to 151 in the middle and 200 to
    // 204 on the right. On a tiny button squares can overlap, and the earlier entry wins.
    const Square squares[] = {
        {2, tl.x - 5, tl.y - 5}, {4, outer.x, tl.y - 5}, {8, tl.x - 5, outer.y}, {3, mx - 2, tl.y - 5},
        {9, tl.x - 5, my - 2},   {5, outer.x, my - 2},   {6, outer.x, outer.y},  {7, mx - 2, outer.y},
    };
    for (const Square& s : squares)
        if (p.x >= s.x0 && p.x <= s.x0 + 4 && p.y >= s.y0 && p.y <= s.y0 + 4)
            return s.code;
    return 0;
}

// Returns 2 to 9 for a handle, 1 for the body and 0 for a miss. Handles are tested with the view
// point itself, while the body needs the point converted back to the page.
std::int32_t CFGButton::HitTest(POINT viewPoint) const
{
    const std::int32_t handle = HitTestHandles(viewPoint);
    if (handle != 0)
        return handle;
    const POINT page = FromViewPoint(viewPoint);
    return Contains(page.x, page.y) ? 1 : 0;
}

// Moves the edges that belong to m_activeHandle, with the distances in the units of the rectangle.
// A corner code moves two edges, and code 1, the body, moves none, so dragging the whole button is
// not handled here.
void CFGButton::ApplyHandleDrag(std::int32_t dx, std::int32_t dy, CFGRect* rect) const
{
    if (rect == nullptr)
        return;
    const std::int32_t code = m_activeHandle;
    const bool moveLeft = code == 2 || code == 8 || code == 9;
    const bool moveRight = code == 4 || code == 5 || code == 6;
    const bool moveTop = code == 2 || code == 3 || code == 4;
    const bool moveBottom = code == 6 || code == 7 || code == 8;
    if (!moveLeft && !moveRight && !moveTop && !moveBottom)
        return;
    // The sum is formed in 64 bits and clamped, so a huge distance stops at the limit and does not
    // wrap to the other side.
    const auto clampAdd = [](std::int32_t a, std::int32_t d) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + d, INT32_MIN, INT32_MAX));
    };
    if (moveLeft) {
        // The page edge is applied first and the minimum width second, so the minimum has the last
        // word. Only the dragged edge gives way: with right 99 and a minimum of 20, a left edge
        // dragged to 110 comes back to 80.
        rect->left = std::max(clampAdd(rect->left, dx), 0);
        if (std::int64_t{rect->right} - rect->left + 1 < m_minWidth)
            rect->left = rect->right - m_minWidth + 1;
    }
    if (moveRight) {
        // Edges are inclusive, so on a page 800 wide the last allowed column is 799.
        rect->right = std::min(clampAdd(rect->right, dx), m_pageWidthLimit - 1);
        if (std::int64_t{rect->right} - rect->left + 1 < m_minWidth)
            rect->right = rect->left + m_minWidth - 1;
    }
    if (moveTop) {
        rect->top = std::max(clampAdd(rect->top, dy), 0);
        if (std::int64_t{rect->bottom} - rect->top + 1 < m_minHeight)
            rect->top = rect->bottom - m_minHeight + 1;
    }
    if (moveBottom) {
        rect->bottom = std::min(clampAdd(rect->bottom, dy), m_pageHeightLimit - 1);
        if (std::int64_t{rect->bottom} - rect->top + 1 < m_minHeight)
            rect->bottom = rect->top + m_minHeight - 1;
    }
}

// Puts the marquee back to its start, running forward from offset 0, whatever an earlier run left
// behind.
void CFGButton::StartMarquee(std::int32_t step) noexcept
{
    m_marqueeStep = step;
    m_marqueeOffsetX = m_marqueeOffsetY = 0;
    m_marqueeFinished = 0;
    m_marqueeForward = 1;
}

bool CFGButton::IsPopupMember() const noexcept
{
    // All three conditions must hold, so a button that still has id 0 or has no owner view does
    // not count, whatever its page.
    return m_buttonId >= 1 && m_pageId >= 502 && m_ownerView != nullptr;
}
