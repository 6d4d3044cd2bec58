/*
 * Adapts button states to a target panel type and reports what did not fit. ConvertButtonStates
 * goes through a button's states, and for each one ConvertStateProperties changes the values
 * before CheckBorderSize compares the old and new button size with the border's definition.
 * ClearReservedCode and ClearForeignSystemCodes work apart from that path, on the codes of a
 * button or a page. Values are read through small helpers that turn a failed getter into 0, and
 * findings are written to the panel's result lists as comma-separated records.
 */
#include "model/convert/CConversionStates.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeSet.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/resources/QXDMUtil.h"

#include <cstdio>

namespace {

std::int32_t Number(const VARIANT& v)
{
    // Any other value type counts as 0, so callers cannot tell it from a stored 0.
    if (v.vt() == VT_I2) return v.iVal();
    if (v.vt() == VT_I4) return v.lVal();
    return 0;
}

template <class Object, class Getter>
std::int32_t Read(const Object& object, Getter getter)
{
    VARIANT v;
    // Takes a pointer to a getter, so the same code serves states and border definitions.
    if ((object.*getter)(&v, kGetterModeCurrent) != S_OK) return 0;
    return Number(v);
}

VARIANT Short(std::int32_t value) { return VARIANT::I2(static_cast<std::int16_t>(value)); }
std::int32_t Scaled(std::int32_t value, float factor) { return RoundToInt(static_cast<float>(value) * factor); }

// The left or top of a border record: kept on a growing axis, scaled on a
// shrinking one, 0 on an axis that does not change.
std::int32_t RecordCoordinate(std::int32_t value, float factor)
{
    // For a left edge of 200 this gives 200 at factor 1.5, 100 at factor 0.5 and 0 at factor 1.
    if (factor > 1.0f) return value;
    if (factor < 1.0f) return Scaled(value, factor);
    return 0;
}

const char* KindWord(std::int32_t kind)
{
    // ClearReservedCode has already refused unknown kinds, so the default case stands for kLevel.
    switch (kind) {
    case CConversionStates::kChannel: return "Channel";
    case CConversionStates::kAddress: return "Address";
    default: return "Level";
    }
}

}  // namespace

std::string CConversionStates::FormatResultPrefix(const CQ7State& state, float scaleX, float scaleY)
{
    std::int32_t holderId = 0, buttonId = 0;
    std::string holderName, buttonName;
    // The button id filled in here is replaced below by the id of the state's button, or by 0 when
    // the state has none; x and y stay 0 in that case.
    state.GetHolderIdentity(&holderId, &holderName, &buttonId, &buttonName);
    std::int32_t x = 0, y = 0;
    if (const CQ7Button* button = state.Button()) {
        buttonId = button->ID();
        x = RecordCoordinate(button->Left(), scaleX);
        y = RecordCoordinate(button->Top(), scaleY);
    } else {
        buttonId = 0;
    }
    const std::int32_t number = state.GetNumber();
    char head[64];
    // The holder name is joined as a string outside the buffers, so its length does not matter;
    // three numbers with their commas fit easily in 64 characters. State 2 of button 12 at 400,100
    // in holder 3 "Main", with both factors 0.5, gives "3,12,2,Main,200,50,2".
    std::snprintf(head, sizeof head, "%d,%d,%d,", holderId, buttonId, number);
    char tail[64];
    std::snprintf(tail, sizeof tail, ",%d,%d,%d", x, y, number);
    return head + holderName + tail;
}

void CConversionStates::ConvertStateProperties(CQ7State* state, const ConversionSettings& settings,
                                               std::int16_t scaleOffsets) const
{
    if (!state) return;
    // Video fill: 100 is the streaming source, 101 the full-screen source;
    // the others are video inputs the target must have.
    const std::int32_t fill = Read(*state, &CQ7State::GetVideoGraphicsFill);
    // Streaming falls back to 0 when the target lacks it, and an input number beyond the target's
    // count becomes the highest one: with 4 sources, 6 turns into 4. The value 101 passes
    // unchanged.
    if (fill == 100) {
        if (settings.streamingVideo == 0) state->SetVideoGraphicsFill(Short(0));
    } else if (fill != 101 && fill > settings.videoSourceCount) {
        state->SetVideoGraphicsFill(Short(settings.videoSourceCount));
    }
    // The video fill above depends on the target type and not on the size, so it has to come
    // before this return.
    if (settings.scaleX == 1.0f && settings.scaleY == 1.0f) return;
    // Offsets need exactly kOn, while the font switch below accepts any value other than 0.
    if (scaleOffsets == kOn) {
        // Bitmap entries are numbered from 1. An offset that is 0 or cannot be read is not
        // written.
        for (std::int32_t i = 1; i <= state->BitmapEntryCount(); ++i) {
            VARIANT v;
            if (state->GetBitmapEntryOffsetX(i, &v, kGetterModeCurrent) == S_OK && Number(v) != 0)
                state->SetBitmapEntryOffsetX(i, Short(Scaled(Number(v), settings.scaleX)));
            if (state->GetBitmapEntryOffsetY(i, &v, kGetterModeCurrent) == S_OK && Number(v) != 0)
                state->SetBitmapEntryOffsetY(i, Short(Scaled(Number(v), settings.scaleY)));
        }
        // Only absolute text has offsets of its own; anchored text follows its anchor.
        if (Read(*state, &CQ7State::GetJustifyText) == 0) {
            const std::int32_t x = Read(*state, &CQ7State::GetOffsetTextX);
            const std::int32_t y = Read(*state, &CQ7State::GetOffsetTextY);
            if (x != 0) state->SetOffsetTextX(Short(Scaled(x, settings.scaleX)));
            if (y != 0) state->SetOffsetTextY(Short(Scaled(y, settings.scaleY)));
        }
    }
    // Fonts follow the vertical factor only.
    if (settings.scaleFonts != 0) {
        // With factors 2 across and 0.5 down, size 24 becomes 12.
        const std::int32_t size = Read(*state, &CQ7State::GetFontSize);
        state->SetFontSize(Short(Scaled(size, settings.scaleY)));
    }
}

void CConversionStates::ConvertButtonStates(CQ7Button* button, const ConversionSettings& settings,
                                            std::int32_t oldWidth, std::int32_t oldHeight, std::int32_t newWidth,
                                            std::int32_t newHeight, std::int16_t scaleOffsets) const
{
    if (!button) return;
    std::int32_t count = 0;
    if (button->GetStateCountValue(&count) != S_OK) return;
    // States are numbered from 1. One that cannot be fetched is skipped and the remaining ones are
    // still converted.
    for (std::int32_t n = 1; n <= count; ++n) {
        CQ7State* state = nullptr;
        if (button->GetState(n, &state) != S_OK || !state) continue;
        // The state is detached from any command before its setters run.
        state->SetCommand(nullptr);
        ConvertStateProperties(state, settings, scaleOffsets);
        // CheckBorderSize takes the new size before the old one, the reverse of this method's own
        // order. All four are plain integers, so the compiler would not notice a swap.
        CheckBorderSize(state, newWidth, newHeight, oldWidth, oldHeight, settings.scaleX, settings.scaleY,
                        scaleOffsets);
    }
}

void CConversionStates::CheckBorderSize(const CQ7State* state, std::int32_t newWidth, std::int32_t newHeight,
                                        std::int32_t oldWidth, std::int32_t oldHeight, float scaleX, float scaleY,
                                        std::int16_t enabled) const
{
    if (!state || enabled != kOn) return;
    VARIANT border;
    if (state->GetBorder(&border, kGetterModeCurrent) != S_OK || border.vt() != VT_BSTR ||
        border.bstrVal().empty())
        return;
    const CQ7BorderDef* def = nullptr;
    if (m_manager.FindBorderDef(border.bstrVal(), &def) != S_OK || !def) return;
    // A measure that cannot be read is 0, which switches its test off in part: sizes from 0 up
    // cannot fall below a minimum of 0, and an increment of 0 is not checked.
    const std::int32_t minW = Read(*def, &CQ7BorderDef::GetMinWidth);
    const std::int32_t minH = Read(*def, &CQ7BorderDef::GetMinHeight);
    const std::int32_t incW = Read(*def, &CQ7BorderDef::GetIncWidth);
    const std::int32_t incH = Read(*def, &CQ7BorderDef::GetIncHeight);
    const std::int32_t idealW = Read(*def, &CQ7BorderDef::GetIdealWidth);
    const std::int32_t idealH = Read(*def, &CQ7BorderDef::GetIdealHeight);

    // True when the old size lay on a whole step from the minimum and the new one does not. With
    // minimum 20 and increment 8, going from 36 to 30 gives remainders 0 and 2, so the step is
    // lost. Testing inc > 1 first also keeps a zero increment out of the remainder operation.
    auto incrementLost = [](std::int32_t inc, std::int32_t min, std::int32_t before, std::int32_t after) {
        return inc > 1 && (before - min + inc) % inc == 0 && (after - min + inc) % inc != 0;
    };
    const std::string prefix = FormatResultPrefix(*state, scaleX, scaleY) + ",";
    // The first matching case wins, so errors come before the notes on ideal size. The minimum is
    // tested when either axis shrinks: a minimum width of 60 and a new width of 50 are reported
    // even if the height grew.
    if ((scaleX < 1.0f || scaleY < 1.0f) && (newWidth < minW || newHeight < minH))
        m_panel.ResultLists().AddError(prefix + "Final size is below the minimum for this border.");
    else if (incrementLost(incW, minW, oldWidth, newWidth) || incrementLost(incH, minH, oldHeight, newHeight))
        m_panel.ResultLists().AddError(prefix +
                                       "Final size is not an even increment of this border, where it was before.");
    else if (oldWidth == idealW && oldHeight == idealH)
        m_panel.ResultLists().AddWarning(prefix + "Final size is no longer ideal for this border.");
    else if (newWidth == idealW && newHeight == idealH)
        m_panel.ResultLists().AddWarning(prefix + "Final size is ideal for this border, where it wasn't before.");
    else if ((oldWidth < minW && newWidth > minW) || (oldHeight < minH && newHeight > minH))
        m_panel.ResultLists().AddWarning(prefix + "Final size is greater than the minimum size for this border, "
                                                  "where it was less than that before.");
}

HRESULT CConversionStates::ClearReservedCode(const std::string& deviceName, const CQ7PPF* panelType,
                                             std::int32_t kind, CQ7Button* button, CQ7Page* holder) const
{
    // Giving both a button and a holder is refused like giving neither, so the code below can
    // choose by testing button alone.
    if (deviceName.empty() || !panelType || (!button && !holder) || (button && holder)) return E_INVALIDARG;
    // Levels are accepted for buttons only; the holder branches below handle just channel and
    // address.
    if (kind != kChannel && kind != kAddress && !(kind == kLevel && button)) return E_INVALIDARG;
    std::int32_t port = 0, code = 0;
    if (button) {
        port = kind == kChannel ? button->GetChannelPortNumber()
               : kind == kAddress ? button->GetAddressPortNumber()
                                  : button->GetLevelPortNumber();
        code = kind == kChannel ? button->GetChannelCode()
               : kind == kAddress ? button->GetAddressCode()
                                  : button->GetLevelCode();
    } else {
        port = kind == kChannel ? holder->ChannelPort() : holder->AddressPort();
        code = kind == kChannel ? holder->Channel() : holder->Address();
    }
    // Codes on the panel's setup port are left alone, and a code below 1 counts as none set.
    if (port == m_panel.GetSetupPortNumber() || code < 1) return S_FALSE;
    CQ7ReservedCodeSet reserved;
    const HRESULT built = kind == kChannel   ? panelType->GetReservedChannelSet(&reserved, VARIANT_TRUE)
                          : kind == kAddress ? panelType->GetReservedAddressSet(&reserved, VARIANT_TRUE)
                                             : panelType->GetReservedLevelSet(&reserved, VARIANT_TRUE);
    // If the reserved set cannot be built the code is kept, and the caller sees the same S_FALSE
    // as for a code that is not reserved.
    if (built != S_OK) return S_FALSE;
    VARIANT_BOOL isReserved = VARIANT_FALSE;
    if (reserved.IsCodeReserved(port, code, &isReserved) != S_OK || isReserved == VARIANT_FALSE) return S_FALSE;

    const VARIANT none = VARIANT::I4(0);
    // These stay 0 and empty for a button without a holder, and the record is still written.
    std::int32_t holderId = 0;
    std::string holderName;
    if (button) {
        if (kind == kChannel)
            button->SetChannel(none);
        else if (kind == kAddress)
            button->SetAddress(none);
        else
            button->SetLevel(none);
        if (IQ7ButtonHolder* owner = button->GetHolder()) {
            holderId = owner->GetHolderID();
            holderName = owner->GetHolderName();
        }
    } else {
        if (kind == kChannel)
            holder->SetChannel(none);
        else
            holder->SetAddress(none);
        holderId = holder->ID();
        holderName = holder->Name();
    }
    char head[48];
    if (button)
        std::snprintf(head, sizeof head, "%d,%d,0,", holderId, button->ID());
    else
        std::snprintf(head, sizeof head, "%d,0,0,", holderId);
    char tail[160];
    // Port and code were read before the value was cleared, so the record names the old code:
    // channel 5 on port 1 gives "Value cleared; Channel 5 is reserved on Port 1 for device " and
    // then the device name.
    std::snprintf(tail, sizeof tail, ",0,0,1,Value cleared; %s %d is reserved on Port %d for device ", KindWord(kind),
                  code, port);
    m_panel.ResultLists().AddWarning(head + holderName + tail + deviceName + ".");
    return S_OK;
}

void CConversionStates::ClearForeignSystemCodes(const CQ7PPF& panelType, CQ7Button* button, CQ7Page* holder) const
{
    const VARIANT none = VARIANT::I4(0);
    if (button) {
        // Port 0 is the system port. Any answer other than S_OK from the panel type clears the
        // code, a failed lookup included. The three codes are judged independently of one another.
        if (button->GetAddressPortNumber() == 0 && button->GetAddressCode() != 0 &&
            panelType.IsSystemAddress(button->GetAddressCode()) != S_OK)
            button->SetAddress(none);
        if (button->GetChannelPortNumber() == 0 && button->GetChannelCode() != 0 &&
            panelType.IsSystemChannel(button->GetChannelCode()) != S_OK)
            button->SetChannel(none);
        if (button->GetLevelPortNumber() == 0 && button->GetLevelCode() != 0 &&
            panelType.IsSystemLevel(button->GetLevelCode()) != S_OK)
            button->SetLevel(none);
    } else if (holder) {
        // A holder is looked at only when no button was given, and has no level to check here.
        // With both null nothing happens.
        if (holder->AddressPort() == 0 && holder->Address() != 0 && panelType.IsSystemAddress(holder->Address()) != S_OK)
            holder->SetAddress(none);
        if (holder->ChannelPort() == 0 && holder->Channel() != 0 && panelType.IsSystemChannel(holder->Channel()) != S_OK)
            holder->SetChannel(none);
    }
}
