/*
 * Turns a button's stored properties and the wizard's choices into derived numbers, a text summary
 * and one composite command. Start has to succeed first, because the placement and state
 * arithmetic rest on the page size, old rectangle and state count it reads. The public fields then
 * carry the choices, and Summary and BuildCommand both work from them under largely the same
 * conditions, so a change to a condition in one needs its match in the other. A null sequence
 * counts as an animation of zero frames and zero size.
 */
#include "ui/statewizard/CStateWizardData.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>

namespace {

// Formats in two passes: the first measures with a null buffer, the second writes. The measuring
// pass uses a copy because vsnprintf consumes its va_list. For a length of 12 the string grows to
// 13 to hold the terminator, then shrinks to 12. A formatting error or an empty result gives an
// empty string.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

// Reads one property as a 32-bit number and writes *out only on S_OK. A success code other than
// S_OK becomes E_FAIL, so that a read without a value cannot reach Start's caller as kWrongType,
// which is S_FALSE.
HRESULT ReadNumber(const CQ7DocManager& documents, std::int32_t property, std::int32_t panel, std::int32_t holder,
                   std::int32_t button, std::int32_t* out)
{
    VARIANT value;
    const HRESULT hr = documents.GetProperty(property, &value, panel, holder, button, 0, -1, 0);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    std::int64_t n = 0;
    if (!value.GetInteger(n)) return E_FAIL;
    *out = static_cast<std::int32_t>(n);
    return S_OK;
}

}  // namespace

// Each read runs only while the one before gave S_OK, so the first failure's code is returned. The
// type is tested before the rectangle is read: on kWrongType or a failure, oldRect, newRect and
// the custom size keep their earlier values, while fields already read are overwritten.
HRESULT CStateWizardData::Start(const CQ7DocManager& documents)
{
    HRESULT hr = ReadNumber(documents, kPropPageWidth, panelId, holderId, 0, &pageWidth);
    if (hr == S_OK) hr = ReadNumber(documents, kPropPageHeight, panelId, holderId, 0, &pageHeight);
    if (hr == S_OK) hr = ReadNumber(documents, kPropButtonType, panelId, holderId, buttonId, &buttonType);
    if (hr != S_OK) return hr;
    if (buttonType != 0 && buttonType != 1 && buttonType != 3) return kWrongType;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    hr = ReadNumber(documents, kPropButtonLeft, panelId, holderId, buttonId, &left);
    if (hr == S_OK) hr = ReadNumber(documents, kPropButtonTop, panelId, holderId, buttonId, &top);
    if (hr == S_OK) hr = ReadNumber(documents, kPropButtonWidth, panelId, holderId, buttonId, &width);
    if (hr == S_OK) hr = ReadNumber(documents, kPropButtonHeight, panelId, holderId, buttonId, &height);
    if (hr == S_OK) hr = ReadNumber(documents, kPropButtonStateCount, panelId, holderId, buttonId, &stateCount);
    if (hr != S_OK) return hr;
    // Right and bottom lie one past the button: left 10 and width 50 give right 60. Starting
    // newRect equal to oldRect means no move or resize is reported or built until the rectangle is
    // changed.
    oldRect = {left, top, left + width, top + height};
    newRect = oldRect;
    customWidth = width;
    customHeight = height;
    return S_OK;
}

// Overwrites the appearance choices on each call, so earlier border and fill choices do not
// survive it. A tintmask keeps the fill and is forced to centre-middle; a bitmap clears the fill
// and leaves justification as it was.
void CStateWizardData::ChooseKind(std::int32_t kind)
{
    animationKind = kind;
    keepBorder = 0;
    keepFill = kind == kKindTintmask ? 1 : 0;
    if (kind == kKindTintmask) justification = kJustifyCenterMiddle;
}

std::int32_t CStateWizardData::FrameCount() const
{
    return sequence != nullptr ? static_cast<std::int32_t>(sequence->frames.size()) : 0;
}

std::int32_t CStateWizardData::FirstFrameWidth() const
{
    return FrameCount() > 0 ? sequence->frames.front()->width : 0;
}

std::int32_t CStateWizardData::FirstFrameHeight() const
{
    return FrameCount() > 0 ? sequence->frames.front()->height : 0;
}

// Uses the width and height arguments only for the custom mode; the other modes replace them with
// the animation's or first frame's size. Works from oldRect rather than newRect, so repeated calls
// do not add up their shifts.
SWizardRect CStateWizardData::PlaceButton(std::int32_t mode, std::int32_t width, std::int32_t height,
                                          bool* moved) const
{
    if (mode == kSizeAnimation) {
        width = AnimationWidth();
        height = AnimationHeight();
    } else if (mode == kSizeFirstFrame) {
        width = FirstFrameWidth();
        height = FirstFrameHeight();
    }
    SWizardRect rect{oldRect.left, oldRect.top, oldRect.left + width, oldRect.top + height};
    if (rect.right > pageWidth) {
        // Shifts left by the overhang, but not past the page's left edge. On a page 800 wide, left
        // 700 and width 200 give right 900, a shift of 100 and left 600. With left 50 and width
        // 900 the shift stops at 50, and the button still sticks out on the right. A negative left
        // is not moved.
        const std::int32_t shift = std::min(rect.right - pageWidth, std::max(rect.left, 0));
        rect.left -= shift;
        rect.right -= shift;
    }
    if (rect.bottom > pageHeight) {
        const std::int32_t shift = std::min(rect.bottom - pageHeight, std::max(rect.top, 0));
        rect.top -= shift;
        rect.bottom -= shift;
    }
    if (moved != nullptr) *moved = rect.left != oldRect.left || rect.top != oldRect.top;
    return rect;
}

// The offsets count only for absolute justification: an animation 100 wide at x 10 needs a button
// 110 wide. An exact fit is not clipped.
bool CStateWizardData::IsClipped(const SWizardRect& rect, std::int32_t justify, std::int32_t x, std::int32_t y) const
{
    std::int32_t right = AnimationWidth(), bottom = AnimationHeight();
    if (justify == kJustifyAbsolute) {
        right += x;
        bottom += y;
    }
    return rect.Width() < right || rect.Height() < bottom;
}

// One past the last state is allowed, so the animation can be appended without a gap: 4 states
// allow 5. At 256 states the limit stays 256.
std::int32_t CStateWizardData::LargestBeginningState() const { return std::min(stateCount + 1, kMaxStates); }

std::int32_t CStateWizardData::ClampBeginning(std::int32_t typed) const
{
    return std::max(1, std::min(typed, LargestBeginningState()));
}

// The last state the animation reaches, capped at 256, less the present count. With 4 states, 10
// frames and begin 3 it ends at state 12, so 8 are added. With 10 states, 3 frames and begin 2 it
// ends at 4, and the result of -6 means six states follow it.
std::int32_t CStateWizardData::StatesToAdd(std::int32_t begin) const
{
    return std::min(FrameCount() + begin - 1, kMaxStates) - stateCount;
}

// For 20 frames beginning at state 250 the last would be state 269, so 13 are dropped.
std::int32_t CStateWizardData::DroppedFrames(std::int32_t begin) const
{
    return std::max(0, FrameCount() + begin - 1 - kMaxStates);
}

std::string CStateWizardData::Summary() const
{
    const std::int32_t added = StatesToAdd(beginningState);
    std::string text = "The following actions will be taken:\r\n\r\n";
    if (added > 0 && buttonType == 0) text += "    - The button type will be changed to multi-state general\r\n";
    if (added > 0)
        text += Format("    - There will be %d states added as a duplicate of state %d\r\n", added, stateToDuplicate);
    if (added < 0 && removeExtraStates != 0) text += Format("    - There will be %d states removed from the end\r\n", -added);
    if (newRect.left != oldRect.left || newRect.top != oldRect.top)
        text += Format("    - The button will be repositioned to (%d, %d)\r\n", newRect.left, newRect.top);
    if (newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height())
        text += Format("    - The button will be resized to %d x %d\r\n", newRect.Width(), newRect.Height());
    if (animationKind == kKindBitmap) {
        if (justification == kJustifyAbsolute) {
            text += Format("    - The frames of the animation will be positioned at (%d, %d)\r\n", xOffset, yOffset);
        } else {
            // The position's wording comes from the property's enumeration table; a failed lookup
            // leaves the name empty instead of failing the summary.
            const PROPERTYENUMENTRY* entry = nullptr;
            const char* name = FindPropertyEnumEntry(kPropBitmapJustification, justification, &entry) == S_OK &&
                                       entry != nullptr && entry->name != nullptr
                                   ? entry->name
                                   : "";
            text += Format("    - The frames of the animation will be positioned %s\r\n", name);
        }
    }
    if (keepBorder == 0) text += "    - The button border style will be set to 'none'\r\n";
    if (keepFill == 0) text += "    - The button fill color will be set to 'Transparent'\r\n";
    text += Format("    - Beginning at state %d, a %d frame %s animation will be applied:\r\n\r\n", beginningState,
                   FrameCount(), animationKind == kKindTintmask ? "Tintmask image" : "bitmap");
    // Runs through every frame, even past state 256, so that dropped frames are listed by file
    // name too.
    std::int32_t state = beginningState;
    for (std::int32_t i = 0; i < FrameCount(); ++i, ++state) {
        const std::string& name = sequence->frames[static_cast<std::size_t>(i)]->fileName;
        text += state <= kMaxStates ? Format("\t- State %d: %s\r\n", state, name.c_str())
                                    : Format("\t- DROPPED: %s\r\n", name.c_str());
    }
    return text;
}

// Clears *out before doing anything else and fills it only at the very end, so a failure leaves
// the caller with no half-built command.
HRESULT CStateWizardData::BuildCommand(std::unique_ptr<CQ8Command>* out) const
{
    if (out == nullptr) return E_POINTER;
    out->reset();
    std::unique_ptr<CQ8Command> root;
    HRESULT failure = S_OK;
    // The first step becomes the root and later ones its subcommands, so the order of the add
    // calls fixes the order of the steps. After a failure further calls do nothing, which lets the
    // code below add steps without checking each one.
    const auto add = [&](std::int32_t action, std::int32_t type, std::int32_t property, const VARIANT& value,
                         std::int32_t state, std::int32_t entry) {
        if (failure != S_OK) return;
        std::unique_ptr<CQ8Command> step(new (std::nothrow) CQ8Command(
            action, type, VARIANT::I4(property), value, panelId, holderId, buttonId, state, 0, 0, 0, 0, entry, 0, 0, 0));
        if (!step) {
            failure = E_OUTOFMEMORY;
        } else if (!root) {
            root = std::move(step);
        } else if (const HRESULT hr = root->AddSubCommand(std::move(step)); hr != S_OK) {
            failure = FAILED(hr) ? hr : E_FAIL;
        }
    };
    const std::int32_t added = StatesToAdd(beginningState);
    if (keepBorder == 0) add(CA_SetValue, CT_Button, kPropButtonBorderStyle, VARIANT::Bstr(""), 0, 0);
    if (added > 0 && buttonType == 0) add(CA_SetValue, CT_Button, kPropButtonType, VARIANT::I2(1), 0, 0);
    for (std::int32_t i = 1; i <= added; ++i) {
        // Packs the state to copy into the high 16 bits and the new state's number into the low
        // 16. Copying state 2 into the first state added after 4 gives 0x00020005. These steps go
        // in ahead of the ones that set values on the new states.
        const std::uint32_t packed = (static_cast<std::uint32_t>(stateToDuplicate & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>((stateCount + i) & 0xFFFF);
        add(CA_Create, CT_State, kPropStateNumber, VARIANT::I4(static_cast<std::int32_t>(packed)), 0, 0);
    }
    if (added < 0 && removeExtraStates != 0)
        for (std::int32_t n = stateCount; n >= stateCount + added + 1; --n) add(CA_Destroy, CT_State, 0, VARIANT(), n, 0);
    if (newRect.left != oldRect.left) add(CA_SetValue, CT_Button, kPropButtonLeft, VARIANT::I2(static_cast<std::int16_t>(newRect.left)), 0, 0);
    if (newRect.top != oldRect.top) add(CA_SetValue, CT_Button, kPropButtonTop, VARIANT::I2(static_cast<std::int16_t>(newRect.top)), 0, 0);
    if (newRect.Width() != oldRect.Width())
        add(CA_SetValue, CT_Button, kPropButtonWidth, VARIANT::I2(static_cast<std::int16_t>(newRect.Width())), 0, 0);
    if (newRect.Height() != oldRect.Height())
        add(CA_SetValue, CT_Button, kPropButtonHeight, VARIANT::I2(static_cast<std::int16_t>(newRect.Height())), 0, 0);
    const auto borderAndFill = [&](std::int32_t s) {
        if (keepBorder == 0) add(CA_SetValue, CT_State, kPropStateBorderName, VARIANT::Bstr(""), s, 0);
        if (keepFill == 0) {
            add(CA_SetValue, CT_State, kPropStateFillColor, VARIANT::Bstr("#00000000"), s, 0);
            add(CA_SetValue, CT_State, kPropStateFillType, VARIANT::I2(0), s, 0);
        }
    };
    std::int32_t s = beginningState;
    // Stops at state 256, so dropped frames get no steps.
    for (std::int32_t i = 0; i < FrameCount() && s <= kMaxStates; ++i, ++s) {
        const VARIANT name = VARIANT::Bstr(sequence->frames[static_cast<std::size_t>(i)]->fileName);
        if (animationKind == kKindTintmask) {
            add(CA_SetValue, CT_State, kPropStateTintmaskImage, name, s, 0);
            borderAndFill(s);
            continue;
        }
        // A bitmap replaces the state's existing entries: the destroy step comes before the create
        // step, and the justification and offsets then address entry 1.
        add(CA_Destroy, CT_BitmapEntry, 0, VARIANT(), s, 0);
        add(CA_Create, CT_BitmapEntry, kPropBitmapBitmap, name, s, 0);
        borderAndFill(s);
        add(CA_SetValue, CT_BitmapEntry, kPropBitmapJustification, VARIANT::I2(static_cast<std::int16_t>(justification)), s, 1);
        if (justification == kJustifyAbsolute) {
            add(CA_SetValue, CT_BitmapEntry, kPropBitmapXOffset, VARIANT::I2(static_cast<std::int16_t>(xOffset)), s, 1);
            add(CA_SetValue, CT_BitmapEntry, kPropBitmapYOffset, VARIANT::I2(static_cast<std::int16_t>(yOffset)), s, 1);
        }
    }
    if (failure != S_OK) return failure;
    // Without any step there is no root to hand out, which counts as a failure.
    if (!root) return E_FAIL;
    root->SetNameIfEmpty(kCommandName);
    *out = std::move(root);
    return S_OK;
}
