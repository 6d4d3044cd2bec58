// The button's property table and its getters.
#include "model/button/CQ7ButtonFields.h"

#include "model/button/CQ7State.h"

#include <array>
#include <limits>

namespace {

constexpr std::int32_t kAny = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kShort = 259;  // texts shorter than 260
constexpr std::int32_t kLong = 4095;

using B = CQ7Button;

}  // namespace

#define INT(id, vt, field, def, rule, lo, hi, undo, eq) \
    {id, vt, Q7Held::Int, &B::field, nullptr, 0, def, Q7GetRule::rule, lo, hi, Q7Undo::undo, eq}
#define TXT(id, field, rule, len, undo, eq) \
    {id, VT_BSTR, Q7Held::Text, nullptr, &B::field, 0, 0, Q7GetRule::rule, 0, len, Q7Undo::undo, eq}
#define BIT(id, bit, def, rule, undo) \
    {id, VT_BOOL, Q7Held::Bit, nullptr, nullptr, bit, def, Q7GetRule::rule, 0, 0, Q7Undo::undo, 0}

const Q7ButtonPropertyRow* CQ7Button::Fields::Find(std::int32_t id)
{
    static const Q7ButtonPropertyRow rows[] = {
        {0x302, VT_I4, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        INT(0x303, VT_I4, m_copyId, 0, Current, kAny, kMax, Never, 2),
        INT(0x304, VT_I2, m_type, 0, Modes, 0, 12, Special, 1),
        INT(0x305, VT_I2, m_class, 0, Modes, 0, 20, WhenDifferent, 0),
        BIT(0x306, kOverride, 0, Modes, WhenDifferent),
        {0x307, VT_BSTR, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        BIT(0x308, kLockID, 0, Modes, Always),
        TXT(0x309, m_description, Modes, kLong, WhenDifferent, 0),
        {0x30a, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        {0x30b, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        {0x30c, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        {0x30d, VT_I2, Q7Held::Base, nullptr, nullptr, 0, 0, Q7GetRule::Modes, 0, 0, Q7Undo::Special, 0},
        BIT(0x30e, kAbovePopups, 0, Modes, Special),
        INT(0x30f, VT_I4, m_zOrder, 0, Modes, 0, kMax, WhenDifferent, 0),
        INT(0x310, VT_I2, m_dragType, 0, Modes, 0, 2, Special, 1),
        TXT(0x311, m_dropGroup, Modes, kLong, Special, 1),
        INT(0x312, VT_I2, m_touchStyle, 0, Modes, 0, 2, Special, 1),
        TXT(0x313, m_borderStyle, Current, kShort, Special, 0),
        INT(0x314, VT_I4, m_themeStyle, 0, Modes, 0, 32767, Always, 0),
        INT(0x315, VT_I4, m_shapeStyle, 0, Modes, 0, kMax, WhenDifferent, 0),
        {0x316, VT_I2, Q7Held::Derived, nullptr, nullptr, 0, 2, Q7GetRule::Modes, 0, 256, Q7Undo::Special, 0},
        INT(0x317, VT_I2, m_rangeStateMax, 0, Modes, 0, 256, WhenDifferent, 0),
        INT(0x318, VT_I2, m_animTimeUp, 2, Modes, 0, kMax, WhenDifferent, 0),
        INT(0x319, VT_I2, m_animTimeDown, 2, Modes, 0, kMax, WhenDifferent, 0),
        BIT(0x31a, kAutoRepeat, 0, Modes, Always),
        BIT(0x31d, kDisabled, 0, Modes, Always),
        BIT(0x31e, kHidden, 0, Modes, Always),
        TXT(0x31f, m_host, Modes, kShort, WhenDifferent, 0),
        INT(0x320, VT_I4, m_remotePort, 5900, Modes, kAny, kMax, Special, 0),
        TXT(0x321, m_user, Modes, kShort, WhenDifferent, 0),
        TXT(0x322, m_password, Modes, kShort, WhenDifferent, 0),
        INT(0x323, VT_I2, m_colorDepth, 16, ColorDepth, 8, 24, WhenDifferent, 0),
        BIT(0x324, kCompression, 0, Modes, WhenDifferent),
        BIT(0x325, kScaleToFit, 0, Modes, WhenDifferent),
        TXT(0x326, m_videoSource, Modes, kShort, WhenDifferent, 0),
        INT(0x327, VT_I2, m_feedback, 1, Modes, 0, 5, Always, 0),
        INT(0x328, VT_I2, m_direction, 0, Modes, 0, 2, Special, 0),
        TXT(0x329, m_touchMap, Modes, kShort, Special, 0),
        INT(0x32a, VT_I4, m_addressPort, 1, Modes, 0, 100, Special, 0),
        INT(0x32b, VT_I4, m_address, 0, Modes, 0, 4000, Special, 0),
        INT(0x32c, VT_I4, m_channelPort, 1, Modes, 0, 100, Special, 0),
        INT(0x32d, VT_I4, m_channel, 0, Modes, 0, 4000, Special, 0),
        INT(0x32e, VT_I2, m_rangeType, 0, Modes, 0, 7, Never, 2),
        INT(0x32f, VT_I2, m_levelValueType, 0, Modes, 0, 2, Special, 0),
        INT(0x330, VT_I4, m_levelPort, 1, Modes, 0, 100, Special, 0),
        INT(0x331, VT_I4, m_level, 0, Modes, 0, 600, Special, 0),
        INT(0x332, VT_I4, m_levelAux, 0, Modes, kAny, kMax, Special, 0),
        INT(0x333, VT_I4, m_levelValue, 0, Modes, kAny, kMax, WhenDifferent, 0),
        INT(0x334, VT_I2, m_repeatInterval, 0, Modes, 0, kMax, WhenDifferent, 0),
        INT(0x335, VT_I2, m_levelFunction, 0, Modes, 0, 4, Always, 0),
        INT(0x336, VT_I4, m_rangeLow, 0, Current, kAny, kMax, Special, 0),
        INT(0x337, VT_I4, m_rangeHigh, 0, Current, kAny, kMax, Special, 0),
        INT(0x338, VT_I4, m_rangeIncrement, 0, Current, 1, kMax, WhenDifferent, 0),
        BIT(0x339, kRangeInvert, 0, Modes, Always),
        BIT(0x33a, kJoystickInvert, 0, Modes, Always),
        INT(0x33b, VT_I2, m_levelTimeUp, 2, Modes, 0, kMax, WhenDifferent, 0),
        INT(0x33c, VT_I2, m_levelTimeDown, 2, Modes, 0, kMax, WhenDifferent, 0),
        TXT(0x33d, m_cursor, Modes, kShort, Always, 0),
        TXT(0x33e, m_cursorImage, Modes, kShort, Always, 0),
        TXT(0x33f, m_cursorColor, Modes, kShort, Always, 0),
        TXT(0x340, m_slider, Modes, kShort, Always, 0),
        TXT(0x341, m_sliderImage, Modes, kShort, Always, 0),
        TXT(0x342, m_sliderColor, Modes, kShort, Always, 0),
        INT(0x343, VT_I2, m_inputType, 1, Modes, 1, 4, Always, 0),
        TXT(0x344, m_passwordChar, Modes, kShort, Special, 0),
        INT(0x345, VT_I2, m_displayType, 0, Modes, 0, 1, Always, 0),
        INT(0x346, VT_I2, m_maxTextLength, 0, Modes, 0, 2000, WhenDifferent, 1),
        TXT(0x348, m_listBoxSortOrder, Modes, kShort, Never, 0),
        TXT(0x349, m_listBoxFilterColumn, Modes, kShort, Never, 0),
        INT(0x34a, VT_I4, m_listBoxSelectable, 0, I2DefaultI4, kAny, kMax, Special, 0),
        TXT(0x34b, m_listBoxFilterData, Modes, kShort, Always, 0),
        INT(0x34c, VT_I2, m_listTableRow, 0, Modes, 0, kMax, Always, 0),
        INT(0x34d, VT_I2, m_listTableColumn, 0, Modes, 0, kMax, Never, 0),
        INT(0x34e, VT_I2, m_listBoxRowHeight, 0, Modes, 0, kMax, Always, 0),
        INT(0x34f, VT_I2, m_listBoxPrefRowHeight, 0, Modes, 0, kMax, Always, 0),
        INT(0x350, VT_I2, m_listBoxColumnPadding, 0, Modes, 0, kMax, Always, 0),
        INT(0x351, VT_I2, m_listBoxRowPadding, 0, Modes, 0, kMax, Always, 0),
        TXT(0x352, m_inputMask, Modes, kLong, Always, 0),
        BIT(0x353, kAllowInput, 0, Modes, WhenDifferent),
        BIT(0x354, kAllowOutput, 0, Modes, WhenDifferent),
        BIT(0x355, kHasFlyoutText, 0, Modes, WhenDifferent),
        TXT(0x356, m_flyoutText, Modes, kLong, Always, 0),
        INT(0x357, VT_I4, m_subPageSet, 0, Modes, kAny, kMax, Special, 0),
        INT(0x358, VT_I2, m_orientation, 0, Modes, 0, 1, Always, 0),
        INT(0x359, VT_I2, m_spacing, 0, Modes, 0, 100, Always, 0),
        INT(0x35a, VT_I2, m_anchorPos, 1, Modes, 0, 2, Always, 0),
        BIT(0x35b, kWrapSubPages, 0, Modes, WhenDifferent),
        BIT(0x35c, kShowPages, -1, DefaultTrue, WhenDifferent),
        BIT(0x35d, kDynReorder, 0, Modes, WhenDifferent),
        BIT(0x35e, kResetOnShow, 0, Modes, WhenDifferent),
        BIT(0x35f, kSpScrollBar, 0, Modes, WhenDifferent),
        INT(0x360, VT_I2, m_spScrollBarOffset, 0, Modes, 0, 2048, WhenDifferent, 1),
        BIT(0x361, kSpDisableTouchScroll, 0, Modes, WhenDifferent),
        BIT(0x362, kSpDisableDocking, -1, DefaultTrue, WhenDifferent),
        INT(0x363, VT_I2, m_lvItemType, 0, None, 0, 6, Special, 0),
        INT(0x364, VT_I4, m_lvComponents, 0, I2DefaultI4, kAny, kMax, Always, 0),
        INT(0x365, VT_I2, m_lvItemHeight, 0, Modes, kAny, kMax, Special, 0),
        INT(0x366, VT_I2, m_lvGridColumns, 1, Modes, kAny, kMax, Special, 0),
        INT(0x367, VT_I2, m_lvItemLayout, 0, Modes, kAny, kMax, Always, 0),
        INT(0x368, VT_I2, m_lvHorzPct, 0, Modes, kAny, kMax, Special, 0),
        INT(0x369, VT_I2, m_lvVertPct, 0, Modes, kAny, kMax, Special, 0),
        BIT(0x36a, kLvSearch, 0, Modes, WhenDifferent),
        INT(0x36b, VT_I2, m_lvSearchHeight, 0, Modes, kAny, kMax, Special, 0),
        BIT(0x36c, kLvAlphaScroll, 0, Modes, WhenDifferent),
        BIT(0x36d, kLvExpandable, 0, Modes, WhenDifferent),
        TXT(0x36e, m_lvDynDataSource, Trimmed, kShort, Special, 0),
        TXT(0x36f, m_lvDynDataMapping, Trimmed, kLong, Special, 0),
    };
    // Every id lies in 0x300..0x36f: one slot per id, filled once, so the
    // getters and setters find their row without walking the table.
    constexpr std::int32_t kFirstId = 0x300;
    constexpr std::int32_t kIdCount = 0x70;
    static const std::array<const Q7ButtonPropertyRow*, kIdCount> byId = [] {
        std::array<const Q7ButtonPropertyRow*, kIdCount> slots{};
        for (const auto& row : rows)
            if (row.id >= kFirstId && row.id < kFirstId + kIdCount && !slots[row.id - kFirstId])
                slots[row.id - kFirstId] = &row;
        return slots;
    }();
    if (id < kFirstId || id >= kFirstId + kIdCount) return nullptr;
    return byId[static_cast<std::size_t>(id - kFirstId)];
}

#undef INT
#undef TXT
#undef BIT

namespace {

VARIANT MakeNumber(VARTYPE vt, std::int32_t v)
{
    return vt == VT_I2 ? VARIANT::I2(static_cast<std::int16_t>(v)) : VARIANT::I4(v);
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

HRESULT CQ7Button::GetProperty(std::int32_t id, VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    out->Clear();
    switch (id) {
    case 0x302: return GetButtonID(out, mode);
    case 0x307: return GetName(out, mode);
    case 0x30a: return CQ7DMBase::GetLeft(out, mode);
    case 0x30b: return CQ7DMBase::GetTop(out, mode);
    case 0x30c: return CQ7DMBase::GetWidth(out, mode);
    case 0x30d: return CQ7DMBase::GetHeight(out, mode);
    case 0x316: {
        if (mode == 1) {
            *out = VARIANT::I2(2);
            return S_OK;
        }
        if (mode == 2 && m_stateCount == 2) return S_OK;
        const bool single = m_type == 4 || m_type == 6 || m_type == 7 || m_type == 8 || m_type == 11;
        *out = VARIANT::I2(static_cast<std::int16_t>(single ? 1 : m_stateCount));
        return S_OK;
    }
    default: break;
    }
    const Q7ButtonPropertyRow* row = Fields::Find(id);
    if (!row || row->getRule == Q7GetRule::None) return S_FALSE;
    switch (row->held) {
    case Q7Held::Int: {
        const std::int32_t v = this->*(row->intField);
        switch (row->getRule) {
        case Q7GetRule::Current: *out = MakeNumber(row->vt, v); break;
        case Q7GetRule::ColorDepth: *out = MakeNumber(row->vt, mode == 1 ? row->defaultValue : v); break;
        case Q7GetRule::I2DefaultI4:
            if (mode == 1)
                *out = VARIANT::I2(0);
            else if (mode != 2 || v != 0)
                *out = VARIANT::I4(v);
            break;
        default:
            if (mode == 1)
                *out = MakeNumber(row->vt, row->defaultValue);
            else if (mode != 2 || v != row->defaultValue)
                *out = MakeNumber(row->vt, v);
            break;
        }
        return S_OK;
    }
    case Q7Held::Text: {
        std::string v = this->*(row->textField);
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
        const bool def = row->defaultValue != 0;
        if (mode == 1)
            *out = VARIANT::Bool(def);
        else if (mode != 2 || set != def)
            *out = VARIANT::Bool(set);
        return S_OK;
    }
    default: return S_FALSE;
    }
}

HRESULT CQ7Button::GetButtonID(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::I4(0);
    else if (mode != 2 || m_id != 0)
        *out = VARIANT::I4(m_id);
    return S_OK;
}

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

HRESULT CQ7Button::GetNameText(std::string* out) const
{
    if (!out) return S_FALSE;
    *out = m_name;
    return S_OK;
}

#define Q7_DEFINE_GETTER(name, id) \
    HRESULT CQ7Button::Get##name(VARIANT* out, std::int32_t mode) const { return GetProperty(id, out, mode); }
Q7_BUTTON_PROPERTIES(Q7_DEFINE_GETTER)
#undef Q7_DEFINE_GETTER
