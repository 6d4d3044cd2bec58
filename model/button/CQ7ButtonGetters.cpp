// The button's property table and its getters.
#include "model/button/CQ7ButtonFields.h"
#include "model/core/PropertyIds.h"

#include "model/button/CQ7State.h"

#include <array>
#include <limits>

namespace {

// As the low bound of a row, paired with kMax as the high one, this spans the whole 32-bit range,
// so such a row sets no limit of its own.
constexpr std::int32_t kAny = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kShort = 259;  // texts shorter than 260
constexpr std::int32_t kLong = 4095;

using B = CQ7Button;

}  // namespace

// A number row: the value lives in an int member reached through a pointer to member, so textField
// stays null and bit is 0. The rule and undo arguments are bare enumerator names, which the macro
// qualifies.
#define INT(id, vt, field, def, rule, lo, hi, undo, eq) \
    {id, vt, Q7Held::Int, &B::field, nullptr, 0, def, Q7GetRule::rule, lo, hi, Q7Undo::undo, eq}
// A text row has no default argument, because the getter takes the empty text as the default. The
// low bound is 0 and the high bound carries the length limit.
#define TXT(id, field, rule, len, undo, eq) \
    {id, VT_BSTR, Q7Held::Text, nullptr, &B::field, 0, 0, Q7GetRule::rule, 0, len, Q7Undo::undo, eq}
// A flag row has neither member pointer, since the value is one bit of the shared flags. The
// default is 0 or -1, and the getter reads anything other than 0 as true.
#define BIT(id, bit, def, rule, undo) \
    {id, VT_BOOL, Q7Held::Bit, nullptr, nullptr, bit, def, Q7GetRule::rule, 0, 0, Q7Undo::undo, 0}

// Looks up a row by direct index instead of a search. The table and its index are function
// statics, built once on the first call, so the returned pointer stays valid for the rest of the
// program and must not be freed.
const Q7ButtonPropertyRow* CQ7Button::Fields::Find(std::int32_t id)
{
    // The rows may stand in any order, because they are found through the index below. Rows marked
    // Base or Derived have no member pointers; GetProperty answers their ids itself before it
    // looks here, and code that follows a pointer must check held first.
    static const Q7ButtonPropertyRow rows[] = {
        {kPropButtonId, VT_I4, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        INT(kPropButtonCopyId, VT_I4, m_copyId, 0, Current, kAny, kMax, Never, 2),
        INT(kPropButtonType, VT_I2, m_type, 0, Modes, 0, 12, Special, 1),
        INT(kPropButtonClass, VT_I2, m_class, 0, Modes, 0, 20, WhenDifferent, 0),
        BIT(kPropButtonOverrideGlobalSettings, kOverride, 0, Modes, WhenDifferent),
        {kPropButtonName, VT_BSTR, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        BIT(kPropButtonLockButtonName, kLockID, 0, Modes, Always),
        TXT(kPropButtonDescription, m_description, Modes, kLong, WhenDifferent, 0),
        {kPropButtonLeft, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        {kPropButtonTop, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        {kPropButtonWidth, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        {kPropButtonHeight, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        BIT(kPropButtonAbovePopups, kAbovePopups, 0, Modes, Special),
        INT(kPropButtonZOrder, VT_I4, m_zOrder, 0, Modes, 0, kMax, WhenDifferent, 0),
        INT(kPropButtonDragDropType, VT_I2, m_dragType, 0, Modes, 0, 2, Special, 1),
        TXT(kPropButtonDropGroup, m_dropGroup, Modes, kLong, Special, 1),
        INT(kPropButtonTouchStyle, VT_I2, m_touchStyle, 0, Modes, 0, 2, Special, 1),
        TXT(kPropButtonBorderStyle, m_borderStyle, Current, kShort, Special, 0),
        INT(kPropButtonThemeStyle, VT_I4, m_themeStyle, 0, Modes, 0, 32767, Always, 0),
        INT(kPropButtonShapeStyle, VT_I4, m_shapeStyle, 0, Modes, 0, kMax, WhenDifferent, 0),
        {kPropButtonStateCount, VT_I2, Q7Held::Derived, nullptr, nullptr, 0, 2, Q7GetRule::Modes, 0, 256,
         Q7Undo::Special, 0},
        INT(kPropButtonMaxActiveState, VT_I2, m_rangeStateMax, 0, Modes, 0, 256, WhenDifferent, 0),
        INT(kPropButtonAnimateTimeUp, VT_I2, m_animTimeUp, 2, Modes, 0, kMax, WhenDifferent, 0),
        INT(kPropButtonAnimateTimeDown, VT_I2, m_animTimeDown, 2, Modes, 0, kMax, WhenDifferent, 0),
        BIT(kPropButtonAutoRepeat, kAutoRepeat, 0, Modes, Always),
        BIT(kPropButtonDisabled, kDisabled, 0, Modes, Always),
        BIT(kPropButtonHidden, kHidden, 0, Modes, Always),
        TXT(kPropButtonRemoteHost, m_host, Modes, kShort, WhenDifferent, 0),
        INT(kPropButtonRemotePort, VT_I4, m_remotePort, 5900, Modes, kAny, kMax, Special, 0),
        TXT(kPropButtonUser, m_user, Modes, kShort, WhenDifferent, 0),
        TXT(kPropButtonPassword, m_password, Modes, kShort, WhenDifferent, 0),
        INT(kPropButtonColorDepth, VT_I2, m_colorDepth, 16, ColorDepth, 8, 24, WhenDifferent, 0),
        BIT(kPropButtonCompression, kCompression, 0, Modes, WhenDifferent),
        BIT(kPropButtonScaleToFit, kScaleToFit, 0, Modes, WhenDifferent),
        TXT(kPropButtonVideoSource, m_videoSource, Modes, kShort, WhenDifferent, 0),
        INT(kPropButtonFeedback, VT_I2, m_feedback, 1, Modes, 0, 5, Always, 0),
        INT(kPropButtonValueDirection, VT_I2, m_direction, 0, Modes, 0, 2, Special, 0),
        TXT(kPropButtonTouchMap, m_touchMap, Modes, kShort, Special, 0),
        INT(kPropButtonAddressPort, VT_I4, m_addressPort, 1, Modes, 0, 100, Special, 0),
        INT(kPropButtonAddressCode, VT_I4, m_address, 0, Modes, 0, 4000, Special, 0),
        INT(kPropButtonChannelPort, VT_I4, m_channelPort, 1, Modes, 0, 100, Special, 0),
        INT(kPropButtonChannelCode, VT_I4, m_channel, 0, Modes, 0, 4000, Special, 0),
        INT(kPropButtonRangeType, VT_I2, m_rangeType, 0, Modes, 0, 7, Never, 2),
        INT(kPropButtonLevelControlType, VT_I2, m_levelValueType, 0, Modes, 0, 2, Special, 0),
        INT(kPropButtonLevelPort, VT_I4, m_levelPort, 1, Modes, 0, 100, Special, 0),
        INT(kPropButtonLevelCode, VT_I4, m_level, 0, Modes, 0, 600, Special, 0),
        INT(kPropButtonLevelAux, VT_I4, m_levelAux, 0, Modes, kAny, kMax, Special, 0),
        INT(kPropButtonLevelControlValue, VT_I4, m_levelValue, 0, Modes, kAny, kMax, WhenDifferent, 0),
        INT(kPropButtonLevelControlRepeatTime, VT_I2, m_repeatInterval, 0, Modes, 0, kMax, WhenDifferent, 0),
        INT(kPropButtonLevelFunction, VT_I2, m_levelFunction, 0, Modes, 0, 4, Always, 0),
        INT(kPropButtonRangeLow, VT_I4, m_rangeLow, 0, Current, kAny, kMax, Special, 0),
        INT(kPropButtonRangeHigh, VT_I4, m_rangeHigh, 0, Current, kAny, kMax, Special, 0),
        INT(kPropButtonRangeDragIncrement, VT_I4, m_rangeIncrement, 0, Current, 1, kMax, WhenDifferent, 0),
        BIT(kPropButtonRangeInverted, kRangeInvert, 0, Modes, Always),
        BIT(kPropButtonRangeAuxInverted, kJoystickInvert, 0, Modes, Always),
        INT(kPropButtonRangeTimeUp, VT_I2, m_levelTimeUp, 2, Modes, 0, kMax, WhenDifferent, 0),
        INT(kPropButtonRangeTimeDown, VT_I2, m_levelTimeDown, 2, Modes, 0, kMax, WhenDifferent, 0),
        TXT(kPropButtonCursorName, m_cursor, Modes, kShort, Always, 0),
        TXT(kPropButtonCursorImage, m_cursorImage, Modes, kShort, Always, 0),
        TXT(kPropButtonCursorColor, m_cursorColor, Modes, kShort, Always, 0),
        TXT(kPropButtonSliderName, m_slider, Modes, kShort, Always, 0),
        TXT(kPropButtonSliderImage, m_sliderImage, Modes, kShort, Always, 0),
        TXT(kPropButtonSliderColor, m_sliderColor, Modes, kShort, Always, 0),
        INT(kPropButtonInputType, VT_I2, m_inputType, 1, Modes, 1, 4, Always, 0),
        TXT(kPropButtonPasswordCharacter, m_passwordChar, Modes, kShort, Special, 0),
        INT(kPropButtonDisplayType, VT_I2, m_displayType, 0, Modes, 0, 1, Always, 0),
        INT(kPropButtonMaxTextLength, VT_I2, m_maxTextLength, 0, Modes, 0, 2000, WhenDifferent, 1),
        TXT(kPropButtonColumnSortOrder, m_listBoxSortOrder, Modes, kShort, Never, 0),
        TXT(kPropButtonListFilterColumn, m_listBoxFilterColumn, Modes, kShort, Never, 0),
        INT(kPropButtonListSelectable, VT_I4, m_listBoxSelectable, 0, I2DefaultI4, kAny, kMax, Special, 0),
        TXT(kPropButtonListFilterData, m_listBoxFilterData, Modes, kShort, Always, 0),
        INT(kPropButtonListRow, VT_I2, m_listTableRow, 0, Modes, 0, kMax, Always, 0),
        INT(kPropButtonListColumn, VT_I2, m_listTableColumn, 0, Modes, 0, kMax, Never, 0),
        INT(kPropButtonListRowHeight, VT_I2, m_listBoxRowHeight, 0, Modes, 0, kMax, Always, 0),
        INT(kPropButtonListPreferredRowHeight, VT_I2, m_listBoxPrefRowHeight, 0, Modes, 0, kMax, Always, 0),
        INT(kPropButtonListColumnPadding, VT_I2, m_listBoxColumnPadding, 0, Modes, 0, kMax, Always, 0),
        INT(kPropButtonListRowPadding, VT_I2, m_listBoxRowPadding, 0, Modes, 0, kMax, Always, 0),
        TXT(kPropButtonInputMask, m_inputMask, Modes, kLong, Always, 0),
        BIT(kPropButtonInputFunctionality, kAllowInput, 0, Modes, WhenDifferent),
        BIT(kPropButtonOutputFunctionality, kAllowOutput, 0, Modes, WhenDifferent),
        BIT(kPropButtonHasFlyoutText, kHasFlyoutText, 0, Modes, WhenDifferent),
        TXT(kPropButtonFlyoutText, m_flyoutText, Modes, kLong, Always, 0),
        INT(kPropButtonSubPageSet, VT_I4, m_subPageSet, 0, Modes, kAny, kMax, Special, 0),
        INT(kPropButtonOrientation, VT_I2, m_orientation, 0, Modes, 0, 1, Always, 0),
        INT(kPropButtonSpacing, VT_I2, m_spacing, 0, Modes, 0, 100, Always, 0),
        INT(kPropButtonAnchorPosition, VT_I2, m_anchorPos, 1, Modes, 0, 2, Always, 0),
        BIT(kPropButtonWrapSubPages, kWrapSubPages, 0, Modes, WhenDifferent),
        BIT(kPropButtonShowSubPages, kShowPages, -1, DefaultTrue, WhenDifferent),
        BIT(kPropButtonAllowDynamicReordering, kDynReorder, 0, Modes, WhenDifferent),
        BIT(kPropButtonResetViewOnShow, kResetOnShow, 0, Modes, WhenDifferent),
        BIT(kPropButtonScrollBar, kSpScrollBar, 0, Modes, WhenDifferent),
        INT(kPropButtonScrollBarOffset, VT_I2, m_spScrollBarOffset, 0, Modes, 0, 2048, WhenDifferent, 1),
        BIT(kPropButtonDisableTouchScrolling, kSpDisableTouchScroll, 0, Modes, WhenDifferent),
        BIT(kPropButtonEnableAnchoring, kSpDisableDocking, -1, DefaultTrue, WhenDifferent),
        INT(kPropButtonDeprecated, VT_I2, m_lvItemType, 0, None, 0, 6, Special, 0),
        INT(kPropButtonListviewComponents, VT_I4, m_lvComponents, 0, I2DefaultI4, kAny, kMax, Always, 0),
        INT(kPropButtonItemHeight, VT_I2, m_lvItemHeight, 0, Modes, kAny, kMax, Special, 0),
        INT(kPropButtonListviewColumns, VT_I2, m_lvGridColumns, 1, Modes, kAny, kMax, Special, 0),
        INT(kPropButtonListviewItemLayout, VT_I2, m_lvItemLayout, 0, Modes, kAny, kMax, Always, 0),
        INT(kPropButtonPrimaryPartition, VT_I2, m_lvHorzPct, 0, Modes, kAny, kMax, Special, 0),
        INT(kPropButtonSecondaryPartition, VT_I2, m_lvVertPct, 0, Modes, kAny, kMax, Special, 0),
        BIT(kPropButtonFilterEnabled, kLvSearch, 0, Modes, WhenDifferent),
        INT(kPropButtonFilterHeight, VT_I2, m_lvSearchHeight, 0, Modes, kAny, kMax, Special, 0),
        BIT(kPropButtonAlphabetScrollbar, kLvAlphaScroll, 0, Modes, WhenDifferent),
        BIT(kPropButtonExpandable, kLvExpandable, 0, Modes, WhenDifferent),
        TXT(kPropButtonDynamicDataSource, m_lvDynDataSource, Trimmed, kShort, Special, 0),
        TXT(kPropButtonDynamicDataMapping, m_lvDynDataMapping, Trimmed, kLong, Special, 0),
    };
    // Every id lies in 0x300..0x36f: one slot per id, filled once, so the
    // getters and setters find their row without walking the table.
    constexpr std::int32_t kFirstId = 0x300;
    // 0x300 plus 0x70 is 0x370, so the last slot belongs to 0x36f. A row with an id outside this
    // range would be skipped by the fill without any sign, and Find would return null for it;
    // widen the count when ids are added past the end.
    constexpr std::int32_t kIdCount = 0x70;
    // The slots start out null, so an id inside the range that has no row is found as null. The
    // lambda runs once, as the initializer of the static.
    static const std::array<const Q7ButtonPropertyRow*, kIdCount> byId = [] {
        std::array<const Q7ButtonPropertyRow*, kIdCount> slots{};
        // A slot that is taken is not overwritten: if two rows had the same id, the earlier one in
        // the table would win.
        for (const auto& row : rows)
            if (row.id >= kFirstId && row.id < kFirstId + kIdCount && !slots[row.id - kFirstId])
                slots[row.id - kFirstId] = &row;
        return slots;
    }();
    // Keeps the index below within the array: 0x36f gives slot 111, the last one, while 0x370 and
    // anything under 0x300 return null.
    if (id < kFirstId || id >= kFirstId + kIdCount) return nullptr;
    // May still be null for an id within the range that has no row, so callers test the result.
    return byId[static_cast<std::size_t>(id - kFirstId)];
}

#undef INT
#undef TXT
#undef BIT

namespace {

// Builds the VARIANT in the type the row names. Anything other than VT_I2 comes out as VT_I4, so a
// number row has to use one of these two types.
VARIANT MakeNumber(VARTYPE vt, std::int32_t v)
{
    return vt == VT_I2 ? VARIANT::I2(static_cast<std::int16_t>(v)) : VARIANT::I4(v);
}

// Cuts white space from both ends and leaves that inside the text alone. The argument is not
// changed, so the stored member keeps its blanks.
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    // A text of blanks alone has no first character to keep. Without this return, substr would be
    // called with npos and throw.
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(blanks);
    // Both positions are inclusive, hence the + 1: for a text of one blank, two letters and one
    // blank, first is 1 and last is 2, which gives a length of 2.
    return text.substr(first, last - first + 1);
}

}  // namespace

// The common getter behind the generated ones. Mode 1 asks for the default, mode 2 for the value
// only where it differs from the default, and any other mode for the current value. In mode 2 a
// default value gives S_OK with an empty VARIANT, so callers must look at the type as well as the
// result. S_FALSE means a null out, an unknown id or a property without a getter.
HRESULT CQ7Button::GetProperty(std::int32_t id, VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    // Cleared before any branch, because the mode 2 paths signal a default value by leaving out
    // untouched, and the S_FALSE paths below should not leave an old value behind.
    out->Clear();
    // These ids have no member pointer in the table and must be answered before the lookup. The
    // CQ7DMBase calls are qualified, so they run the base version even where the method is
    // virtual.
    switch (id) {
    case kPropButtonId: return GetButtonID(out, mode);
    case kPropButtonName: return GetName(out, mode);
    case kPropButtonLeft: return CQ7DMBase::GetLeft(out, mode);
    case kPropButtonTop: return CQ7DMBase::GetTop(out, mode);
    case kPropButtonWidth: return CQ7DMBase::GetWidth(out, mode);
    case kPropButtonHeight: return CQ7DMBase::GetHeight(out, mode);
    case kPropButtonStateCount: {
        // The same default of 2 stands in the table row of this property; change both together.
        if (mode == 1) {
            *out = VARIANT::I2(2);
            return S_OK;
        }
        if (mode == 2 && m_stateCount == 2) return S_OK;
        // For these button types the count reported is 1, whatever number of states the button
        // holds.
        const bool single = m_type == 4 || m_type == 6 || m_type == 7 || m_type == 8 || m_type == 11;
        *out = VARIANT::I2(static_cast<std::int16_t>(single ? 1 : m_stateCount));
        return S_OK;
    }
    default: break;
    }
    const Q7ButtonPropertyRow* row = Fields::Find(id);
    // The None rule belongs to kPropButtonDeprecated, which has a row for its other columns but
    // cannot be read.
    if (!row || row->getRule == Q7GetRule::None) return S_FALSE;
    switch (row->held) {
    case Q7Held::Int: {
        const std::int32_t v = this->*(row->intField);
        switch (row->getRule) {
        // The mode is ignored here: kPropButtonRangeLow, for one, gives m_rangeLow even when the
        // default is asked for.
        case Q7GetRule::Current: *out = MakeNumber(row->vt, v); break;
        // Mode 2 has no special case, so a depth equal to the default of 16 is still returned and
        // not left empty.
        case Q7GetRule::ColorDepth: *out = MakeNumber(row->vt, mode == 1 ? row->defaultValue : v); break;
        // The default and the value differ in type on purpose of the rule: mode 1 gives a VT_I2
        // zero, the other modes a VT_I4, and mode 2 leaves a zero out.
        case Q7GetRule::I2DefaultI4:
            if (mode == 1)
                *out = VARIANT::I2(0);
            else if (mode != 2 || v != 0)
                *out = VARIANT::I4(v);
            break;
        default:
            // With kPropButtonRemotePort and its default of 5900, mode 1 gives 5900 whatever is
            // stored, mode 2 leaves out empty while 5900 is stored and gives 5901 once that is
            // stored, and mode 0 gives the stored value in both cases.
            if (mode == 1)
                *out = MakeNumber(row->vt, row->defaultValue);
            else if (mode != 2 || v != row->defaultValue)
                *out = MakeNumber(row->vt, v);
            break;
        }
        return S_OK;
    }
    case Q7Held::Text: {
        // A copy, because the Trimmed rule changes it and the method is const.
        std::string v = this->*(row->textField);
        // Trimmed before the mode test, so that a text of nothing but blanks counts as empty and
        // is left out in mode 2.
        if (row->getRule == Q7GetRule::Trimmed) v = Trim(v);
        if (row->getRule == Q7GetRule::Current)
            *out = VARIANT::Bstr(v);
        else if (mode == 1)
            *out = VARIANT::Bstr("");
        else if (mode != 2 || !v.empty())
            *out = VARIANT::Bstr(v);
        return S_OK;
    }
    case Q7Held::Bit: {
        const bool set = TestFlagBit(row->bit) != 0;
        // For the rows that default to true, such as kPropButtonShowSubPages, it is the cleared
        // flag that differs: mode 2 then returns false for a cleared flag and nothing for a set
        // one.
        const bool def = row->defaultValue != 0;
        if (mode == 1)
            *out = VARIANT::Bool(def);
        else if (mode != 2 || set != def)
            *out = VARIANT::Bool(set);
        return S_OK;
    }
    // Base and Derived rows would end here, as they have nothing to read through. The first switch
    // answers all of those now in the table; a new row of these kinds needs a case there.
    default: return S_FALSE;
    }
}

// The id sits in the base and not in a button field, so it follows the mode rules by hand, with 0
// as its default.
HRESULT CQ7Button::GetButtonID(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    // Repeated here because the method can also be called directly, without GetProperty having
    // cleared the value.
    out->Clear();
    if (mode == 1)
        *out = VARIANT::I4(0);
    else if (mode != 2 || m_id != 0)
        *out = VARIANT::I4(m_id);
    return S_OK;
}

// Follows the same modes with the empty text as default, so an unnamed button yields an empty
// VARIANT in mode 2.
HRESULT CQ7Button::GetName(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bstr("");
    else if (mode != 2 || !m_name.empty())
        *out = VARIANT::Bstr(m_name);
    return S_OK;
}

// The name as a plain string, without modes: an unnamed button gives an empty text and S_OK.
HRESULT CQ7Button::GetNameText(std::string* out) const
{
    if (!out) return S_FALSE;
    *out = m_name;
    return S_OK;
}

// Each entry of Q7_BUTTON_PROPERTIES becomes one getter that forwards to GetProperty, so a new
// property needs an entry there and a row in the table. GetButtonID and GetName are written out
// above and would be defined twice if the list named them.
#define Q7_DEFINE_GETTER(name, id) \
    HRESULT CQ7Button::Get##name(VARIANT* out, std::int32_t mode) const { return GetProperty(id, out, mode); }
Q7_BUTTON_PROPERTIES(Q7_DEFINE_GETTER)
#undef Q7_DEFINE_GETTER
