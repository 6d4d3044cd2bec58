/*
 * Draws the parts of a list view as ordinary buttons that are made up on the fly. The builder
 * functions turn a part's kind, its rectangle and the list view's state into a data-model item,
 * AddChild loads a button from that item and files it by id, and DrawChildren later draws the
 * buttons. Each Build method decides which parts exist, where they lie and which ids they get. Ids
 * matter beyond lookup, because the children are kept in a map and drawn in ascending id order, so
 * a higher id lies on top.
 */
#include "support-libs/fggraphics/CFGListViewChild.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "support-libs/fggraphics/CFGListViewLayout.h"

#include <new>

namespace FGGraphics {

namespace {

using S = CFGButtonState;

constexpr const char* kListImage = "__defListImg.png";
constexpr const char* kFindMask = "__defFindMask.png";

// The value is a parameter by copy because the item's constructor wants an address, and the
// callers pass temporaries.
void AddItemProperty(CQ7DataModelItem& parent, std::int32_t id, VARIANT value)
{
    parent.AddChild(new CQ7DataModelItem(id, &value));
}

// Gradient colours have a getter of their own. When a getter returns anything but S_OK, the result
// is an empty VARIANT, so callers still add the property, only without a value.
VARIANT StateValue(const CFGButtonState& state, std::int32_t id)
{
    VARIANT value;
    if (id == kPropStateFillGradientColors) {
        if (state.GetGradientColors(&value) != S_OK) value.Clear();
    } else if (state.GetPropertyValue(id, &value) != S_OK) {
        value.Clear();
    }
    return value;
}

// A colour of the state as colour text.
VARIANT StateColour(const CFGButtonState& state, std::int32_t id)
{
    const VARIANT value = StateValue(state, id);
    std::int64_t number = 0;
    // Numeric colours are turned into text; colours that are text already, and empty values, pass
    // through unchanged.
    if (value.vt() != VT_BSTR && value.GetInteger(number))
        return VARIANT::Bstr(ColorValueToText(static_cast<std::uint32_t>(number)));
    return value;
}

// What distinguishes one made-up part from another. The defaults describe a part with no border
// name, a transparent fill, opacity 255, no font and no text; a builder sets only what differs.
struct Recipe {
    std::string borderName;
    bool tintmask = false;
    bool stateFill = false;
    std::string fill = "Transparent";
    std::int32_t opacity = 255;  // -1: the state's
    // Adds the state's opacity as a further property behind the one chosen by 'opacity', which
    // stays in the item.
    bool stateOpacityAfter = false;
    bool font = false, secondaryFont = false;
    std::string text;
    std::int32_t justification = -1;  // -1: not added
    bool bitmap = false;
};

// Writes the properties in a fixed order into a button with exactly one state. Border, text and
// effect colours and the text effect come from the list view's state for every recipe. Position
// and size are stored in 16 bits, so the rectangle has to lie within -32768..32767.
std::unique_ptr<CQ7DataModelItem> Build(const Recipe& r, const CFGRect& rect, const CFGButtonState& state)
{
    auto button = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
    AddItemProperty(*button, kPropButtonType, VARIANT::I2(0));
    AddItemProperty(*button, kPropButtonTop, VARIANT::I2(static_cast<std::int16_t>(rect.top)));
    AddItemProperty(*button, kPropButtonLeft, VARIANT::I2(static_cast<std::int16_t>(rect.left)));
    AddItemProperty(*button, kPropButtonHeight, VARIANT::I2(static_cast<std::int16_t>(rect.Height())));
    AddItemProperty(*button, kPropButtonWidth, VARIANT::I2(static_cast<std::int16_t>(rect.Width())));
    auto* s = new CQ7DataModelItem(kPropStateState);
    // DrawChildren selects display state 1, so this number must match it.
    AddItemProperty(*s, kPropStateNumber, VARIANT::I4(1));
    AddItemProperty(*s, kPropStateBorderName, VARIANT::Bstr(r.borderName));
    AddItemProperty(*s, kPropStateBorderColor, StateColour(state, kPropStateBorderColor));
    if (r.tintmask) {
        AddItemProperty(*s, kPropStateTintmaskImage, VARIANT::Bstr(kFindMask));
        AddItemProperty(*s, kPropStateScaleSetupImages, VARIANT::I2(1));
    }
    AddItemProperty(*s, kPropStateFillType, r.stateFill ? StateValue(state, kPropStateFillType) : VARIANT::I2(0));
    AddItemProperty(*s, kPropStateFillColor,
                    r.stateFill ? StateColour(state, kPropStateFillColor) : VARIANT::Bstr(r.fill));
    // A negative opacity means the state's own value; otherwise the recipe's number is written.
    AddItemProperty(*s, kPropStateOverallOpacity,
                    r.opacity < 0 ? StateValue(state, kPropStateOverallOpacity)
                                  : VARIANT::I2(static_cast<std::int16_t>(r.opacity)));
    if (r.stateOpacityAfter)
        AddItemProperty(*s, kPropStateOverallOpacity, StateValue(state, kPropStateOverallOpacity));
    // Gradient geometry and colours are written only together with the state's fill type, as a
    // plain fill does not need them.
    if (r.stateFill) {
        for (const std::int32_t id : {kPropStateGradientRadius, kPropStateGradientCenterX, kPropStateGradientCenterY})
            AddItemProperty(*s, id, StateValue(state, id));
        AddItemProperty(*s, kPropStateFillGradientColors, StateValue(state, kPropStateFillGradientColors));
    }
    if (r.font) {
        AddItemProperty(*s, kPropStateFont, StateValue(state, kPropStateFont));
        AddItemProperty(*s, kPropStateFontSize, StateValue(state, kPropStateFontSize));
    } else if (r.secondaryFont) {
        // The secondary font is written under the primary font's ids, so the part is an ordinary
        // text button in that font. If a recipe set both flags, the primary font would win.
        AddItemProperty(*s, kPropStateFont, StateValue(state, kPropStateSecondaryFont));
        AddItemProperty(*s, kPropStateFontSize, StateValue(state, kPropStateSecondaryFontSize));
    } else {
        AddItemProperty(*s, kPropStateFont, VARIANT::Bstr(""));
        AddItemProperty(*s, kPropStateFontSize, VARIANT::I2(0));
    }
    AddItemProperty(*s, kPropStateTextColor, StateColour(state, kPropStateTextColor));
    AddItemProperty(*s, kPropStateText, VARIANT::Bstr(r.text));
    if (r.justification >= 0)
        AddItemProperty(*s, kPropStateTextJustification, VARIANT::I2(static_cast<std::int16_t>(r.justification)));
    AddItemProperty(*s, kPropStateTextEffect, StateValue(state, kPropStateTextEffect));
    AddItemProperty(*s, kPropStateTextEffectColor, StateColour(state, kPropStateTextEffectColor));
    if (r.bitmap) {
        auto* bitmaps = new CQ7DataModelItem(kPropStateBitmaps);
        AddItemProperty(*bitmaps, kPropBitmapBitmap, VARIANT::Bstr(kListImage));
        AddItemProperty(*bitmaps, kPropBitmapJustification, VARIANT::I2(10));
        s->AddChild(bitmaps);
    }
    button->AddChild(s);
    return button;
}

}  // namespace

// Kind 1 is the background with the state's fill and opacity, 2 the image, 3 and 4 the two text
// lines. Another kind gives null, which AddChild reports as E_FAIL.
std::unique_ptr<CQ7DataModelItem> BuildListItemData(std::int32_t kind, const CFGRect& rect, const CFGButtonState& state,
                                                    std::int32_t itemNumber, std::int32_t columns)
{
    Recipe r;
    switch (kind) {
    case 1:
        r.stateFill = true;
        r.opacity = -1;
        // With two or more columns the border name stays empty, so the single items carry no
        // border.
        if (columns <= 1)
            r.borderName = state.BorderName();
        break;
    case 2:
        r.fill = ListImageFillColor(itemNumber);
        r.bitmap = true;
        break;
    case 3: {
        r.font = true;
        // Large enough for every number: 13 characters of text, at most 11 for a 32-bit integer
        // and the terminator make 25.
        char text[48];
        std::snprintf(text, sizeof text, "Primary Text %d", static_cast<int>(itemNumber));
        r.text = text;
        break;
    }
    case 4:
        r.secondaryFont = true;
        r.text = "Secondary Text";
        break;
    default:
        return nullptr;
    }
    return Build(r, rect, state);
}

// Kinds 0 to 3 are stacked in this order: a white ground, the state's fill with its border, the
// mask image and the text. Every part also gets the state's opacity behind the fixed 255. Another
// kind gives null.
std::unique_ptr<CQ7DataModelItem> BuildSearchItemData(std::int32_t kind, const CFGRect& rect, const CFGButtonState& state)
{
    Recipe r;
    r.stateOpacityAfter = true;
    r.justification = 5;
    switch (kind) {
    case 0: r.fill = "#FFFFFFff"; break;
    case 1:
        r.borderName = state.BorderName();
        r.stateFill = true;
        break;
    case 2: r.tintmask = true; break;
    case 3:
        r.secondaryFont = true;
        r.text = "Search";
        r.justification = 4;
        break;
    default: return nullptr;
    }
    return Build(r, rect, state);
}

// A part with a transparent fill and no text or border name, so it covers the list view without
// hiding it.
std::unique_ptr<CQ7DataModelItem> BuildOverlayItemData(const CFGRect& rect, const CFGButtonState& state)
{
    Recipe r;
    r.stateOpacityAfter = true;
    r.justification = 5;
    // Build puts a state item into every button it returns, which is why the lookup below is used
    // without a null test.
    auto item = Build(r, rect, state);
    // The gradient values of the state travel along.
    CQ7DataModelItem* s = item->FindChild(kPropStateState);
    for (const std::int32_t id : {kPropStateGradientRadius, kPropStateGradientCenterX, kPropStateGradientCenterY})
        AddItemProperty(*s, id, StateValue(state, id));
    return item;
}

// The list view's size is taken once, here, and serves as the page limits of every child; a later
// resize is not followed. Without a list view the limits are 0 × 0.
CFGListViewChild::CFGListViewChild(IFGButtonView* ownerView, CFGButton* listView, std::string projectFolder,
                                   CPanelAccess* access, CBorderCache* borderCache)
    : m_ownerView(ownerView), m_listView(listView), m_width(listView ? listView->Width() : 0),
      m_height(listView ? listView->Height() : 0), m_access(access), m_borderCache(borderCache),
      m_projectFolder(std::move(projectFolder))
{
}

CFGListViewChild::~CFGListViewChild() { m_children.clear(); }

// Takes over the item, which lives only until this call returns. The button gets its caches,
// limits and folder before it loads, and is filed only after a successful load, so a failure
// leaves the map as it was. An id already in use has its button replaced.
HRESULT CFGListViewChild::AddChild(std::int32_t panelId, std::int32_t pageId, std::int32_t id,
                                   std::unique_ptr<CQ7DataModelItem> item)
{
    if (!item)
        return E_FAIL;
    std::unique_ptr<CFGButton> child(new (std::nothrow) CFGButton(panelId, pageId, id, m_ownerView));
    if (!child)
        return E_OUTOFMEMORY;
    child->SetBorderCache(m_borderCache);
    child->SetPanelAccess(m_access);
    child->SetPageLimits(m_width, m_height);
    child->SetProjectFolder(m_projectFolder);
    if (m_listView != nullptr && m_ownerView == nullptr) {
        // A list view drawn outside a view draws its parts at its own offset.
        const POINT origin = m_listView->ToViewPoint(POINT{0, 0});
        child->SetDrawingOffset(origin.x, origin.y);
    }
    const HRESULT loaded = child->LoadFromDataModel(item.get());
    // Every load failure is reported as E_FAIL; the button's own code is not passed on.
    if (FAILED(loaded))
        return E_FAIL;
    m_children[id] = std::move(child);
    return S_OK;
}

// S_FALSE tells the caller that there was nothing to draw. The display state is set before each
// drawing, as the children have only state 1.
HRESULT CFGListViewChild::DrawChildren()
{
    if (m_children.empty())
        return S_FALSE;
    for (auto& [id, child] : m_children) {
        child->SetDisplayState(1);
        child->DrawButton(m_showInfo);
    }
    return S_OK;
}

CFGListViewItem::CFGListViewItem(IFGButtonView* ownerView, CFGButton* listView, std::string projectFolder,
                                 CPanelAccess* access, CBorderCache* borderCache, std::int32_t components,
                                 std::int32_t primaryPartition, std::int32_t secondaryPartition,
                                 std::int32_t itemLayout, std::int32_t columns, std::int32_t itemNumber)
    : CFGListViewChild(ownerView, listView, std::move(projectFolder), access, borderCache), m_components(components),
      m_primary(primaryPartition), m_secondary(secondaryPartition), m_layout(itemLayout), m_columns(columns),
      m_number(itemNumber)
{
}

// Adds the background first and then the laid-out parts, in order of their kind. When a part
// fails, the children added before it remain.
HRESULT CFGListViewItem::Build(std::int32_t panelId, std::int32_t pageId, CFGButtonState* state, const CFGRect& rect)
{
    if (m_access == nullptr || state == nullptr || m_number <= 0)
        return E_INVALIDARG;
    // Item 3 uses the ids from 31 on and item 4 those from 41, so neighbours stay apart for up to
    // ten children each. The product is formed in 64 bits and capped, leaving room for the
    // increments below.
    std::int32_t id = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{m_number} * 10, INT32_MAX - 8));
    HRESULT hr = AddChild(panelId, pageId, ++id, BuildListItemData(1, rect, *state, m_number, m_columns));
    if (FAILED(hr))
        return hr;
    std::map<std::int32_t, CFGRect> parts;
    // The layout's result is held back: the parts it delivered are still added, and its code is
    // returned at the end unless a child fails first.
    hr = LayoutItemComponents(rect, m_components, m_layout, m_primary, m_secondary, &parts);
    // Changes the rectangles in place, so it has to run before children are built from them.
    MirrorItemComponents(rect, m_layout, &parts);
    for (const auto& [kind, part] : parts) {
        const HRESULT child = AddChild(panelId, pageId, ++id, BuildListItemData(kind, part, *state, m_number, m_columns));
        if (FAILED(child))
            return child;
    }
    return hr;
}

HRESULT CFGListViewSearch::Build(std::int32_t panelId, std::int32_t pageId, CFGButtonState* state, const CFGRect& rect)
{
    if (m_access == nullptr || state == nullptr)
        return E_INVALIDARG;
    // Ground and filled field both cover the whole rectangle and take ids 1 and 2, below the
    // magnifier (3) and the text (4).
    for (const std::int32_t kind : {0, 1}) {
        const HRESULT hr = AddChild(panelId, pageId, kind + 1, BuildSearchItemData(kind, rect, *state));
        if (FAILED(hr))
            return hr;
    }
    const CFGRect magnifier = PlaceImageHorizontal(rect, 0, true, 0);
    CFGRect text(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
    // The text starts 6 pixels right of the magnifier instead of at the inset edge. In a field
    // from 0 to 200 with a magnifier ending at 28, it runs from 34 to 198.
    text.left = magnifier.right + 6;
    HRESULT hr = AddChild(panelId, pageId, 3, BuildSearchItemData(2, magnifier, *state));
    if (SUCCEEDED(hr))
        hr = AddChild(panelId, pageId, 4, BuildSearchItemData(3, text, *state));
    return hr;
}

CFGListViewOverlay::CFGListViewOverlay(IFGButtonView* ownerView, CFGButton* listView, std::string projectFolder,
                                       CPanelAccess* access, CBorderCache* borderCache)
    : CFGListViewChild(ownerView, listView, std::move(projectFolder), access, borderCache)
{
    // DrawChildren passes this on to DrawButton. It is assigned in the body because a base class
    // member cannot stand in this initialiser list.
    m_showInfo = 1;
}

HRESULT CFGListViewOverlay::Build(std::int32_t panelId, std::int32_t pageId, CFGButtonState* state, const CFGRect& rect)
{
    if (m_access == nullptr || state == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = AddChild(panelId, pageId, 1, BuildOverlayItemData(rect, *state));
    // Without a list view there is no address to copy, and the child stays as it was built.
    if (FAILED(hr) || m_listView == nullptr)
        return hr;
    VARIANT port, code;
    std::int32_t redraw = 0;
    // The entry exists, because AddChild has just succeeded with id 1.
    CFGButton& child = *m_children.at(1);
    // The list view's address is passed to the overlay's button, port and code each only if its
    // getter returns exactly S_OK. Nothing here reads 'redraw'; the call merely needs a place for
    // it.
    if (m_listView->GetAddressPort(&port) == S_OK)
        child.SetProperty(kPropButtonAddressPort, &port, &redraw);
    if (m_listView->GetAddressCode(&code) == S_OK)
        child.SetProperty(kPropButtonAddressCode, &code, &redraw);
    return hr;
}

}  // namespace FGGraphics
