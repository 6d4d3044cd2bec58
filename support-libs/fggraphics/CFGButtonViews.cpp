// The placeholder layers of the button types whose content only the panel
// fills at run time: the slots of a sub-page view and the item layout of a
// list view.
#include "support-libs/fggraphics/CFGButton.h"

#include "support-libs/fggraphics/CFGListViewChild.h"
#include "support-libs/fggraphics/CFGListViewLayout.h"
#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "support-libs/fggraphics/CPanelAccess.h"
#include "support-libs/fggraphics/CSubPageLayout.h"

#include <algorithm>
#include <array>

namespace {

using S = CFGButtonState;

// The state values the list view's synthetic items copy.
constexpr std::array<std::int32_t, 16> kSampledStateValues = {
    kPropStateBorderName,    kPropStateBorderColor,     kPropStateFillType,         kPropStateFillColor,
    kPropStateOverallOpacity, kPropStateGradientRadius, kPropStateGradientCenterX,  kPropStateGradientCenterY,
    kPropStateFillGradientColors, kPropStateFont,           kPropStateFontSize,         kPropStateSecondaryFont,
    kPropStateSecondaryFontSize, kPropStateTextColor,   kPropStateTextEffect,       kPropStateTextEffectColor,
};

void SampleState(const CFGButtonState& state, std::vector<VARIANT>* out)
{
    for (const std::int32_t id : kSampledStateValues) {
        VARIANT value;
        const HRESULT hr =
            id == kPropStateFillGradientColors ? state.GetGradientColors(&value) : state.GetPropertyValue(id, &value);
        if (hr != S_OK)
            value.Clear();
        out->push_back(std::move(value));
    }
}

std::int32_t Clamp32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

}  // namespace

// What the built parts came from, and the parts.
struct CFGButton::ListViewSample {
    struct Key {
        std::array<std::int32_t, 4> rect{};
        std::array<std::int32_t, 11> settings{};
        const void* ownerView = nullptr;
        const void* panelAccess = nullptr;
        const void* borderCache = nullptr;
        const void* first = nullptr;
        const void* second = nullptr;
        std::string projectFolder;
        std::vector<VARIANT> values;
        bool operator==(const Key& o) const
        {
            return rect == o.rect && settings == o.settings && ownerView == o.ownerView && panelAccess == o.panelAccess
                   && borderCache == o.borderCache && first == o.first && second == o.second
                   && projectFolder == o.projectFolder && values == o.values;
        }
    };
    Key key;
    std::unique_ptr<FGGraphics::CFGListViewSearch> search;
    std::vector<std::unique_ptr<FGGraphics::CFGListViewItem>> items;
};

HRESULT CFGButton::DrawSubPageView(CFGButtonState* state, unsigned char* colour, unsigned char* alpha, FGSize size)
{
    if (state == nullptr || colour == nullptr || alpha == nullptr)
        return E_INVALIDARG;
    if (m_type != TypeSubPageView || m_panelAccess == nullptr)
        return E_FAIL;
    m_borderInsets = CFGRect();
    const CBorderDef::Insets insets = BorderInsetsOf(state);
    m_borderInsets = CFGRect(insets.left, insets.top, insets.right, insets.bottom);
    if (m_subPageSet <= 0)
        return S_FALSE;
    std::int32_t itemWidth = 0, itemHeight = 0;
    const HRESULT sized = m_panelAccess->GetSubPageSetSize(m_subPageSet, &itemWidth, &itemHeight);
    if (sized == E_INVALIDARG || sized == S_FALSE)
        return S_FALSE;
    if (FAILED(sized))
        return sized;
    std::int32_t count = 0;
    if (FAILED(m_panelAccess->GetSubPageSetItemCount(m_subPageSet, &count)))
        count = 0;
    const POINT lt{insets.left, insets.top}, rb{insets.right, insets.bottom};
    FGGraphics::CSubPageLayout layout(this);
    if (itemWidth >= 1 && itemHeight >= 1 && count >= 1) {
        const HRESULT laid = layout.Layout(size.width, size.height, lt, rb, itemWidth, itemHeight, count);
        if (laid != S_OK)
            return laid;
        layout.DrawSlots(colour, alpha, size, TintForm(state->LayoutColor()), FGGraphics::CSubPageLayout::PatternDots);
    }
    if (m_scrollbar != 0)
        layout.DrawScrollIndicator(colour, alpha, size.width, size.height, lt, rb, size,
                                   0xC0C0C0u);
    return S_OK;
}

HRESULT CFGButton::LayoutListItems(std::int32_t itemHeight, std::int32_t columns, bool filterEnabled,
                                   std::int32_t filterHeight, const CFGRect& rect,
                                   std::map<std::int32_t, CFGRect>* out, const CFGRect* clip)
{
    if (out == nullptr || itemHeight <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
        return E_INVALIDARG;
    out->clear();
    const std::int64_t width = std::int64_t{rect.right} - rect.left + 1;
    // At least one pixel per column, whatever the column count.
    const std::int64_t columnWidth = columns >= 1 ? std::max<std::int64_t>(1, width / columns) : width;
    const auto meets = [clip](std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
        return clip == nullptr || (l <= clip->right && r >= clip->left && t <= clip->bottom && b >= clip->top);
    };
    std::int64_t top = rect.top;
    const std::int64_t left = rect.left, right = rect.right, bottom = rect.bottom;
    const bool search = filterEnabled && filterHeight > 0;
    if (search) {
        if (meets(left, top, right, top + filterHeight))
            out->emplace(0, CFGRect(rect.left, rect.top, rect.right, Clamp32(top + filterHeight)));
        top += filterHeight;
    }
    if (bottom - top + 1 >= itemHeight) {
        const std::int64_t perRow = columns >= 2 ? columns : 1;
        const std::int64_t x0 = left + 1;
        std::int64_t rowTop = top + 1;
        for (std::int64_t row = 0;; ++row) {
            const std::int64_t rowBottom = rowTop + itemHeight;
            const std::int64_t firstNumber = row * perRow + 1;
            if (firstNumber > INT32_MAX || (clip != nullptr && rowTop > clip->bottom))
                break;
            if (meets(left, rowTop, right, rowBottom)) {
                if (perRow == 1) {
                    out->emplace(static_cast<std::int32_t>(firstNumber),
                                 CFGRect(Clamp32(x0), Clamp32(rowTop), rect.right, Clamp32(rowBottom)));
                } else {
                    // Only the columns that can meet the clip are visited.
                    const std::int64_t pitch = columnWidth + 1;
                    std::int64_t first = 0, last = perRow - 1;
                    if (clip != nullptr) {
                        first = std::max<std::int64_t>(0, (std::int64_t{clip->left} - columnWidth - x0 + pitch - 1) / pitch);
                        last = std::min<std::int64_t>(last, (std::int64_t{clip->right} - x0) / pitch);
                    }
                    for (std::int64_t c = first; c <= last; ++c) {
                        const std::int64_t x = x0 + c * pitch;
                        const std::int64_t number = firstNumber + c;
                        if (number > INT32_MAX || !meets(x, rowTop, x + columnWidth, rowBottom))
                            continue;
                        out->emplace(static_cast<std::int32_t>(number), CFGRect(Clamp32(x), Clamp32(rowTop),
                                                                               Clamp32(x + columnWidth),
                                                                               Clamp32(rowBottom)));
                    }
                }
            }
            if (rowBottom >= bottom)
                break;
            rowTop = rowBottom;
        }
    }
    if (out->empty() || (search && out->size() == 1 && out->count(0) == 1))
        return E_FAIL;
    return S_OK;
}

HRESULT CFGButton::DrawListView(std::int32_t showInfo)
{
    CFGButtonState* first = nullptr;
    CFGButtonState* second = nullptr;
    if (m_type != TypeListView || GetState(1, &first) != S_OK || GetState(2, &second) != S_OK || first == nullptr
        || second == nullptr)
        return E_FAIL;
    // The sample's second row shows state 2 with state 1's frame and text colour.
    std::int32_t changed = 0;
    VARIANT value;
    if (first->GetBorderName(&value) == S_OK)
        second->SetProperty(kPropStateBorderName, value, &changed);
    if (first->GetBorderColor(&value) == S_OK)
        second->SetProperty(kPropStateBorderColor, value, &changed);
    if (first->GetOverallOpacity(&value) == S_OK)
        second->SetProperty(kPropStateOverallOpacity, value, &changed);
    second->SetProperty(kPropStateTextColor,
                        VARIANT::Bstr(FGGraphics::ColorValueToText(first->TextColor())), &changed);
    m_borderInsets = CFGRect();
    const CBorderDef::Insets insets = BorderInsetsOf(first);
    m_borderInsets = CFGRect(insets.left, insets.top, insets.right, insets.bottom);
    SetDisplayState(1);
    DrawButton(0);

    // Only the items that meet the widened clip are built and drawn.
    const CFGRect own(left, top, right, bottom);
    const CFGRect widened(Clamp32(std::int64_t{left} - 4), top, Clamp32(std::int64_t{right} + 4), bottom);
    std::map<std::int32_t, CFGRect> items;
    const HRESULT laid = LayoutListItems(m_itemHeight, m_columns, m_filterEnabled != 0, m_filterHeight, own, &items,
                                         &widened);
    if (FAILED(laid))
        return laid;

    CFGSurfaceKit& kit = CFGSurfaceKit::Instance();
    std::int32_t minX = 0, maxX = -1, minY = 0, maxY = -1;
    kit.GetClip(&minX, &maxX, &minY, &maxY);
    const CFGRect view = ToViewRect(own);
    const std::int32_t clipLeft = std::max(minX, Clamp32(std::int64_t{view.left} - 4));
    const std::int32_t clipRight = std::min(maxX, Clamp32(std::int64_t{view.right} + 4));
    kit.SetClip(clipLeft, clipRight, std::max(minY, view.top), std::min(maxY, view.bottom));

    // The parts built for an earlier drawing are drawn again while nothing
    // they were built from has changed.
    ListViewSample::Key key;
    key.rect = {left, top, right, bottom};
    key.settings = {m_panelId,        m_pageId,  m_listViewComponents, m_primaryPartition, m_secondaryPartition,
                    m_itemLayout,     m_columns, m_itemHeight,         m_filterEnabled,    m_filterHeight,
                    m_type};
    key.ownerView = m_ownerView;
    key.panelAccess = m_panelAccess;
    key.borderCache = m_borderCache;
    key.first = first;
    key.second = second;
    key.projectFolder = m_projectFolder;
    key.values.reserve(2 * kSampledStateValues.size());
    SampleState(*first, &key.values);
    SampleState(*second, &key.values);

    HRESULT result = S_OK;
    const auto run = [&](FGGraphics::CFGListViewChild& part, CFGButtonState* state, const CFGRect& rect) {
        HRESULT hr = part.Build(m_panelId, m_pageId, state, rect);
        if (SUCCEEDED(hr))
            hr = part.DrawChildren();
        return hr;
    };
    if (m_listViewSample != nullptr && m_listViewSample->key == key) {
        if (m_listViewSample->search != nullptr)
            m_listViewSample->search->DrawChildren();
        for (const auto& item : m_listViewSample->items) {
            const HRESULT hr = item->DrawChildren();
            if (hr < 0) {
                result = hr;
                break;
            }
        }
    } else {
        m_listViewSample.reset();
        auto sample = std::make_shared<ListViewSample>();
        const auto found = items.find(0);
        if (m_filterEnabled != 0 && m_filterHeight > 0 && found != items.end()) {
            auto search = std::make_unique<FGGraphics::CFGListViewSearch>(m_ownerView, this, m_projectFolder,
                                                                          m_panelAccess, m_borderCache);
            if (SUCCEEDED(run(*search, first, found->second)))
                sample->search = std::move(search);
        }
        for (const auto& [number, rect] : items) {
            if (number < 1)
                continue;
            auto item = std::make_unique<FGGraphics::CFGListViewItem>(
                m_ownerView, this, m_projectFolder, m_panelAccess, m_borderCache, m_listViewComponents,
                m_primaryPartition, m_secondaryPartition, m_itemLayout, m_columns, number);
            const HRESULT hr = run(*item, number == 2 ? second : first, rect);
            if (hr < 0) {
                result = hr;
                break;
            }
            sample->items.push_back(std::move(item));
        }
        // Only a complete sample is kept.
        if (result >= 0) {
            sample->key = std::move(key);
            m_listViewSample = std::move(sample);
        }
    }
    if (showInfo && result >= 0) {
        FGGraphics::CFGListViewOverlay overlay(m_ownerView, this, m_projectFolder, m_panelAccess, m_borderCache);
        result = run(overlay, first, own);
    }
    kit.SetClip(minX, maxX, minY, maxY);
    return result;
}
