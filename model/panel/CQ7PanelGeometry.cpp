// The panel's conversion geometry: scaled sizes, positions and list-box
// metrics, and fitting a button into a smaller screen.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/resources/QXDMUtil.h"

#include <algorithm>

namespace {

using Getter = HRESULT (CQ7DMBase::*)(VARIANT*, std::int32_t) const;

// Reads a numeric property through a getter passed as a member pointer. A failed getter and a
// value that is neither VT_I2 nor VT_I4 both give 0, so callers cannot tell an unreadable property
// from a real zero.
std::int32_t Read(const CQ7DMBase& object, Getter getter)
{
    VARIANT value;
    if ((object.*getter)(&value, kGetterModeCurrent) != S_OK) return 0;
    return value.vt() == VT_I2 || value.vt() == VT_I4 ? (value.vt() == VT_I2 ? value.iVal() : value.lVal()) : 0;
}

// Properties are written as 16-bit values, so the value has to lie within -32768..32767.
VARIANT Short(std::int32_t value) { return VARIANT::I2(static_cast<std::int16_t>(value)); }

// For example, 10 scaled by 0.33 is 3.3 and becomes 3.
std::int32_t Scaled(std::int32_t value, float factor) { return RoundToInt(static_cast<float>(value) * factor); }

}  // namespace

// Only computes: the object keeps its size. Each out pointer may be null, and a null object leaves
// all of them untouched.
void CQ7Panel::GetScaledSize(const CQ7DMBase* object, float xFactor, float yFactor, std::int32_t* width,
                             std::int32_t* height, std::int32_t* scaledWidth, std::int32_t* scaledHeight) const
{
    if (!object) return;
    const std::int32_t w = Read(*object, &CQ7DMBase::GetWidth), h = Read(*object, &CQ7DMBase::GetHeight);
    if (width) *width = w;
    if (height) *height = h;
    if (scaledWidth) *scaledWidth = Scaled(w, xFactor);
    if (scaledHeight) *scaledHeight = Scaled(h, yFactor);
}

void CQ7Panel::ScalePosition(CQ7Button* button, float xFactor, float yFactor) const
{
    if (!button) return;
    const std::int32_t left = Read(*button, &CQ7DMBase::GetLeft), top = Read(*button, &CQ7DMBase::GetTop);
    // Zero stays zero at any factor, and it may also stand for a position Read could not get, so
    // it is not written back.
    if (left != 0) button->SetLeft(Short(Scaled(left, xFactor)));
    if (top != 0) button->SetTop(Short(Scaled(top, yFactor)));
}

void CQ7Panel::SetObjectSize(CQ7Button* button, std::int32_t width, std::int32_t height) const
{
    if (!button) return;
    button->SetWidth(Short(width));
    button->SetHeight(Short(height));
}

HRESULT CQ7Panel::ScaleListBoxMetrics(CQ7Button* button, float xFactor, float yFactor) const
{
    if (!button) return E_POINTER;
    // Other button types are left alone; 1 is the value of S_FALSE.
    if (button->GetTypeValue() != 10) return 1;
    // Heights and row padding follow the vertical factor, column padding the horizontal one.
    const struct {
        std::int32_t id;
        float factor;
    } metrics[] = {{kPropButtonListRowHeight, yFactor},
                   {kPropButtonListPreferredRowHeight, yFactor},
                   {kPropButtonListColumnPadding, xFactor},
                   {kPropButtonListRowPadding, yFactor}};
    for (const auto& metric : metrics) {
        VARIANT value;
        // A metric that cannot be read is skipped so that the rest are still scaled; the method
        // returns S_OK even if none changed.
        if (button->GetProperty(metric.id, &value, kGetterModeCurrent) != S_OK) continue;
        if (value.vt() != VT_I2 && value.vt() != VT_I4) continue;
        const std::int32_t current = (value.vt() == VT_I2 ? value.iVal() : value.lVal());
        if (current != 0) button->SetProperty(metric.id, Short(Scaled(current, metric.factor)));
    }
    return S_OK;
}

void CQ7Panel::FitObjectToScreen(const CQ7DMBase* holder, CQ7Button* button, std::int32_t screenWidth,
                                 std::int32_t screenHeight) const
{
    if (!holder || !button) return;
    const std::int32_t oldWidth = Read(*holder, &CQ7DMBase::GetWidth);
    const std::int32_t oldHeight = Read(*holder, &CQ7DMBase::GetHeight);
    // The button is touched only when the screen is smaller than the holder in at least one
    // direction.
    if (screenWidth >= oldWidth && screenHeight >= oldHeight) return;
    std::int32_t left = Read(*button, &CQ7DMBase::GetLeft), width = Read(*button, &CQ7DMBase::GetWidth);
    // Moving comes before shrinking. On a screen 800 wide, a button at 700 with width 200 moves to
    // 600 and keeps its width; one with width 900 moves to 0 and is cut to 800.
    if (left + width > screenWidth) {
        left = std::max(screenWidth - width, 0);
        button->SetLeft(Short(left));
        // Still too wide after the move means left is 0. The second test keeps a zero or negative
        // width from being written.
        if (left + width > screenWidth && screenWidth - left > 0) button->SetWidth(Short(screenWidth - left));
    }
    // The same two steps vertically, independent of the horizontal result.
    std::int32_t top = Read(*button, &CQ7DMBase::GetTop), height = Read(*button, &CQ7DMBase::GetHeight);
    if (top + height > screenHeight) {
        top = std::max(screenHeight - height, 0);
        button->SetTop(Short(top));
        if (top + height > screenHeight && screenHeight - top > 0) button->SetHeight(Short(screenHeight - top));
    }
}
