/*
 * Turns the children of one data-model item into a frame description and a map of render buttons,
 * in a single pass in child order. Each button is shifted by the frame's left and top as read so
 * far, so these two have to come before the buttons among the children. The shift is undone by the
 * drawing offset, which also adds the margin.
 */
#include "support-libs/fggraphics/CFGExternalButtons.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

#include <new>

namespace {

// Leaves *out as it was when the value gives no integer. Otherwise the low 16 bits are kept as a
// signed number, so 65535 is read as -1.
bool Read16(const VARIANT& value, std::int32_t* out)
{
    std::int64_t number = 0;
    if (!value.GetInteger(number))
        return false;
    *out = static_cast<std::int16_t>(number);
    return true;
}

// Callers compute in 64 bits and pin the result here, so that extreme coordinates stop at the
// 32-bit limits instead of overflowing.
std::int32_t Clamp32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

}  // namespace

CFGExternalButtons::CFGExternalButtons(std::int32_t panelId, std::int32_t holderId, IFGButtonView* ownerView)
    : m_ownerView(ownerView), m_panelId(panelId), m_holderId(holderId)
{
}

CFGExternalButtons::~CFGExternalButtons() { m_buttons.clear(); }

// Holder 3 gives page 1005, while holder 1002 and above are used unchanged.
std::int32_t CFGExternalButtons::ButtonPageId() const noexcept
{
    return m_holderId >= kHolderBase ? m_holderId : Clamp32(std::int64_t{m_holderId} + kHolderBase);
}

CFGButton* CFGExternalButtons::FindButton(std::int32_t buttonId) const
{
    const auto found = m_buttons.find(buttonId);
    return found == m_buttons.end() ? nullptr : found->second.get();
}

HRESULT CFGExternalButtons::LoadFromDataModel(CQ7DataModelItem* item)
{
    if (item == nullptr || item->PropertyId() != kPropPagePage)
        return E_INVALIDARG;
    HRESULT last = S_OK;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        CQ7DataModelItem* child = item->ChildAt(i);
        if (child == nullptr)
            continue;
        const VARIANT& value = child->Value();
        switch (child->PropertyId()) {
        case kPropPageFrameImage:
            if (value.vt() == VT_BSTR)
                m_frameImage = value.bstrVal();
            break;
        case kPropPageLeft: Read16(value, &m_left); break;
        case kPropPageTop: Read16(value, &m_top); break;
        case kPropPageWidth: Read16(value, &m_width); break;
        case kPropPageHeight: Read16(value, &m_height); break;
        case kPropButtonButton: {
            std::unique_ptr<CFGButton> button(new (std::nothrow) CFGButton(m_panelId, ButtonPageId(), nullptr));
            if (!button)
                return E_OUTOFMEMORY;
            last = button->LoadFromDataModel(child);
            if (FAILED(last))
                return last;
            // With the frame's left at 100, a button at 130 is kept at 30 and gets a drawing
            // offset of 105, which puts it at 135: its place in the picture plus the margin of 5.
            button->left = Clamp32(std::int64_t{button->left} - m_left);
            button->right = Clamp32(std::int64_t{button->right} - m_left);
            button->top = Clamp32(std::int64_t{button->top} - m_top);
            button->bottom = Clamp32(std::int64_t{button->bottom} - m_top);
            button->SetDrawingOffset(Clamp32(std::int64_t{m_left} + kFrameMargin),
                                     Clamp32(std::int64_t{m_top} + kFrameMargin));
            const std::int32_t id = button->GetButtonId();
            // Tested before filing, because emplace would quietly keep the first button and drop
            // this one.
            if (m_buttons.count(id) != 0)
                return E_INVALIDARG;
            m_buttons.emplace(id, std::move(button));
            break;
        }
        default:
            break;
        }
    }
    return last;
}
