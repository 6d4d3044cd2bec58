/*
 * Keeps the properties of one button state as checked fields and hands them back as VARIANTs.
 * Values enter through LoadFromDataModel or, later, SetProperty; both pass them to ApplyRule,
 * which checks type and range by property id and leaves the field alone when it refuses. Colours
 * are held twice, as given and as resolved numbers, so that RefreshColors can resolve them again.
 * The state also owns the gradient picture DrawGradient leaves with it, so changing an input of
 * that picture has to drop it. Bitmap entries form a separate list addressed from 1.
 */
#include "support-libs/fggraphics/CFGButtonState.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "platform/Trace.h"
#include "support-libs/fggraphics/FGUtility.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kTraceFile = "FGButtonState";

void Trace(int line, const char* text)
{
    TraceMessage("%s(%i) : ", kTraceFile, line);
    // The text goes through "%s" as an argument, so a percent sign in it is printed and not read
    // as a format.
    TraceMessage("%s", text);
}

// The value as text: a BSTR as it is, anything else converted.
bool ValueText(const VARIANT& value, std::string* out)
{
    // A string is copied directly; other types go through VariantChangeType. On failure the target
    // keeps its old value, which callers rely on because they pass the member itself.
    if (value.vt() == VT_BSTR) {
        *out = value.bstrVal();
        return true;
    }
    VARIANT text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt() != VT_BSTR)
        return false;
    *out = text.bstrVal();
    return true;
}

// The value's 16-bit integer (sign-extended), whatever its integral type.
bool Value16(const VARIANT& value, std::int32_t* out)
{
    // The low 16 bits are reinterpreted, not range-checked: 65535 becomes -1 and 40000 becomes
    // -25536. A value that is no integer leaves the target untouched.
    std::int64_t v = 0;
    if (!value.GetInteger(v))
        return false;
    *out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
    return true;
}

// Accepts VT_I2 alone, without conversion, and both bounds are inclusive. With the bounds -32768
// and 32767 the range test passes every 16-bit value, so just the type is checked.
bool I2InRange(const VARIANT& value, std::int32_t low, std::int32_t high, std::int32_t* out)
{
    if (value.vt() != VT_I2)
        return false;
    const std::int32_t v = value.iVal();
    if (v < low || v > high)
        return false;
    *out = v;
    return true;
}

// T is the field's own integer type. Zero is accepted, so the stored value lies in 0..32767; a
// negative or differently typed value leaves the field as it was.
template <class T>
bool I2AtLeastZero(const VARIANT& value, T* out)
{
    if (value.vt() != VT_I2 || value.iVal() < 0)
        return false;
    *out = static_cast<T>(value.iVal());
    return true;
}

// The limit is inclusive and counts the string's bytes, not its characters. Callers pass npos
// where any length will do. Text that is too long is refused whole, not cut.
bool ShortText(const VARIANT& value, std::size_t limit, std::string* out)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > limit)
        return false;
    *out = value.bstrVal();
    return true;
}

// The number is stored as it comes, and true is -1 in a VARIANT_BOOL, so readers must test the
// field against 0 and not compare it with 1.
template <class T>
bool Bool16(const VARIANT& value, T* out)
{
    if (value.vt() != VT_BOOL)
        return false;
    *out = static_cast<T>(value.boolVal());
    return true;
}

}  // namespace

CFGButtonState::CFGButtonState(std::int32_t panelId) : m_panelId(panelId)
{
    char order[16];
    // Five two-digit hex numbers give "0102030405", the draw order in force until a property
    // replaces it. Ten characters and the terminator fit the buffer of 16.
    std::snprintf(order, sizeof order, "%02x%02x%02x%02x%02x", 1, 2, 3, 4, 5);
    m_drawOrder = order;
    // A raw 0 as VT_I4 is a value ApplyColour takes for the border and fill slots but refuses for
    // the other three. RefreshColors on a fresh state therefore resolves the first two and leaves
    // the text, effect and layout colours alone.
    for (auto& raw : m_rawColours)
        raw = VARIANT::I4(0);
}

CFGButtonState::~CFGButtonState() { DropCachedFill(); }

// Resolves a value to a number and stores both forms. Text is accepted for every slot, VT_I4 for
// border and fill, VT_I2 for the border alone. A refused value changes neither form; text the
// parser cannot read is still accepted and gives colour 0.
bool CFGButtonState::ApplyColour(EColour slot, const VARIANT& value)
{
    std::uint32_t colour = 0;
    bool fromText = false;
    if (value.vt() == VT_BSTR) {
        if (value.bstrVal().size() > kMaxColourText)
            return false;
        // Any result other than S_OK counts as unread, even another success code. The flag matters
        // again below, where the fill's alpha is decided.
        fromText = ParseColorText(value.bstrVal(), m_panelId, 0, &colour) == S_OK;
        if (!fromText)
            colour = 0;  // the parser gives 0 for what it cannot read
    } else if ((slot == RawBorder || slot == RawFill) && value.vt() == VT_I4) {
        colour = static_cast<std::uint32_t>(value.lVal());
        fromText = true;
    } else if (slot == RawBorder && value.vt() == VT_I2) {
        // The 16-bit value is sign-extended before it becomes unsigned: -1 gives 0xFFFFFFFF, and 5
        // gives 0x00000005 with an alpha of 0.
        colour = static_cast<std::uint32_t>(static_cast<std::int32_t>(value.iVal()));
        fromText = true;
    } else {
        return false;
    }
    // The value is kept as it was given, so that RefreshColors can resolve the same text again. It
    // is stored after the type checks, so a refused value cannot replace a good one.
    m_rawColours[slot] = value;
    switch (slot) {
    case RawBorder:
        m_borderColor = colour;
        break;
    case RawFill:
        // Unless m_translucentFill is set, a readable fill colour is made opaque: 0x80112233
        // becomes 0xFF112233. Unreadable text is left out of this and stays 0; forcing its alpha
        // would turn it into solid black.
        if (fromText && m_translucentFill == 0 && (colour >> 24) != 0xFF)
            colour |= 0xFF000000u;
        m_fillColor = colour;
        break;
    case RawText:
        m_textColor = colour;
        break;
    case RawTextEffect:
        m_textEffectColor = colour;
        break;
    case RawLayout:
        m_layoutColor = colour;
        break;
    default:
        break;
    }
    return true;
}

// Maps a property id to its check and its field. False means the id has no rule here or the value
// was refused, and the field then keeps its old value. The loading flag matters for two ids: the
// draw order must then be a string, and the text justification must be a VT_I2 in 0..9. Outside
// loading the first is converted to text and the second takes the low 16 bits of any integer.
bool CFGButtonState::ApplyRule(std::int32_t id, const VARIANT& value, bool loading)
{
    switch (id) {
    case kPropStateDrawOrder:
        if (loading) {
            if (value.vt() != VT_BSTR)
                return false;
            m_drawOrder = value.bstrVal();
            return true;
        }
        return ValueText(value, &m_drawOrder);
    case kPropStateBorderName:
        return ValueText(value, &m_borderName);
    case kPropStateTintmaskImage:
        return ShortText(value, kMaxColourText, &m_tintmaskImage);
    case kPropStateBorderColor:
        return ApplyColour(RawBorder, value);
    case kPropStateFillType:
        return I2InRange(value, 0, 10, &m_fillType);
    case kPropStateFillColor:
        return ApplyColour(RawFill, value);
    case kPropStateFillGradientColors: {
        // An array replaces the whole list, while a single string further down appends to it. An
        // empty array thus empties the list, and ComputeGradientColours then falls back to black
        // and white.
        if (value.vt() == (VT_ARRAY | VT_BSTR) && value.parray() != nullptr) {
            const SAFEARRAY* array = value.parray();
            m_gradientColors.clear();
            // The limit applies to the elements looked at, not to those kept. With a limit of ten,
            // an array of twelve whose third text is empty yields nine colours; the last two
            // elements do not move up.
            const std::size_t count = std::min(array->ElementCount(), kMaxGradientColors);
            for (std::size_t i = 0; i < count; ++i) {
                const VARIANT& element = array->At(i);
                if (element.vt() == VT_BSTR && !element.bstrVal().empty()
                    && element.bstrVal().size() <= kMaxColourText)
                    m_gradientColors.push_back(element.bstrVal());
            }
            return true;
        }
        if (value.vt() == VT_BSTR) {
            if (value.bstrVal().empty() || m_gradientColors.size() >= kMaxGradientColors)
                return false;
            // A longer text than kMaxColourText gets in this way, since just emptiness and the
            // list's size are checked. ComputeGradientColours treats such a text as colour 0.
            m_gradientColors.push_back(value.bstrVal());
            return true;
        }
        return false;
    }
    case kPropStateGradientRadius:
        return I2AtLeastZero(value, &m_gradientRadius);
    case kPropStateGradientCenterX:
        return I2InRange(value, 0, 100, &m_gradientCenterX);
    case kPropStateGradientCenterY:
        return I2InRange(value, 0, 100, &m_gradientCenterY);
    case kPropStateTextColor:
        return value.vt() == VT_BSTR && ApplyColour(RawText, value);
    case kPropStateTextEffectColor:
        return value.vt() == VT_BSTR && ApplyColour(RawTextEffect, value);
    case kPropStateSubPageLayoutColor:
        return value.vt() == VT_BSTR && ApplyColour(RawLayout, value);
    case kPropStateOverallOpacity:
        if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 255)
            return false;
        m_overallOpacity = value.iVal();
        return true;
    case kPropStateVideoFill:
        return I2AtLeastZero(value, &m_videoFill);
    case kPropStateFont:
        return ShortText(value, std::string::npos, &m_font);
    case kPropStateFontSize:
        return I2AtLeastZero(value, &m_fontSize);
    case kPropStateText:
        return ShortText(value, kMaxText, &m_text);
    case kPropStateTextJustification:
        if (loading)
            return I2InRange(value, 0, 9, &m_textJustification);
        return Value16(value, &m_textJustification);
    case kPropStateTextXOffset:
        return I2InRange(value, -32768, 32767, &m_textOffsetX);
    case kPropStateTextYOffset:
        return I2InRange(value, -32768, 32767, &m_textOffsetY);
    case kPropStateTextEffect:
        return I2AtLeastZero(value, &m_textEffect);
    case kPropStateWordWrap:
        return Bool16(value, &m_wordWrap);
    case kPropStateSecondaryFont:
        return ShortText(value, std::string::npos, &m_secondaryFont);
    case kPropStateSecondaryFontSize:
        return I2AtLeastZero(value, &m_secondaryFontSize);
    case kPropStateMarqueeDirection:
        return I2InRange(value, 0, 5, &m_marqueeDirection);
    case kPropStateMarqueeRepeat:
        return Bool16(value, &m_marqueeRepeat);
    case kPropStateScaleSetupImages:
        return I2InRange(value, -32768, 32767, &m_scaleSetupImages);
    case kPropStateStretchSetupImages:
        return I2InRange(value, -32768, 32767, &m_stretchSetupImages);
    default:
        return false;
    }
}

// DrawGradient reuses the kept picture when its size matches and compares nothing else. The fill
// type, gradient colours, radius and centre that it reads must therefore stay in this list, or a
// change to them would not show until the size changed.
bool CFGButtonState::DropsCachedFill(std::int32_t id)
{
    switch (id) {
    case kPropStateTintmaskImage:
    case kPropStateFillType:
    case kPropStateFillColor:
    case kPropStateFillGradientColors:
    case kPropStateGradientRadius:
    case kPropStateGradientCenterX:
    case kPropStateGradientCenterY:
    case kPropStateTextColor:
    case kPropStateTextEffectColor:
    case kPropStateOverallOpacity:
    case kPropStateVideoFill:
    case kPropStateFontSize:
    case kPropStateTextJustification:
    case kPropStateSecondaryFontSize:
        return true;
    default:
        return false;
    }
}

HRESULT CFGButtonState::LoadFromDataModel(CQ7DataModelItem* item)
{
    // The bitmap list and the kept picture go before the item is checked, so a null item still
    // empties them. Other fields are not reset: a property the item lacks keeps its previous
    // value.
    m_bitmaps.clear();
    DropCachedFill();
    if (item == nullptr)
        return E_INVALIDARG;
    HRESULT last = S_OK;
    try {
        item->ResetChildIterator();
        CQ7DataModelItem* child = item->GetNextChild();
        // The state number is looked for in the first child alone. The loop below starts with the
        // second child whatever the first one was.
        if (child != nullptr && child->PropertyId() == kPropStateNumber) {
            VARIANT value;
            last = child->GetValue(&value);
            if (FAILED(last))
                Trace(__LINE__, "ERROR: Error retrieving value from DataModelItem\n");
            std::int64_t number = 0;
            if (!value.IsEmpty() && value.GetInteger(number)) {
                m_number = static_cast<std::int32_t>(number);
            } else {
                // A missing number ends the load just when reading it failed. An empty or
                // non-numeric value is traced, m_number stays as it was and the remaining children
                // are still applied.
                Trace(__LINE__, "ERROR: No State Number on a state tag\n");
                if (FAILED(last))
                    return last;
            }
        }
        for (child = child ? item->GetNextChild() : nullptr; child != nullptr; child = item->GetNextChild()) {
            VARIANT value;
            last = child->GetValue(&value);
            // An empty value is passed on as an empty string, so a text property such as the
            // border name can be cleared. Rules that want VT_I2 or VT_BOOL refuse the string and
            // keep their field.
            if (SUCCEEDED(last) && value.IsEmpty())
                value = VARIANT::Bstr(std::string());
            const std::int32_t id = child->PropertyId();
            if (id != kPropStateBitmaps) {
                // The result is dropped on purpose of the loop's flow: a refused value leaves its
                // field as it was, and the remaining children still load.
                ApplyRule(id, value, true);
                continue;
            }
            BitmapEntry entry;
            // One bitmaps child makes one entry, its own children being the fields. Parts may come
            // in any order; a missing one leaves the entry's default, and a child without parts
            // still adds an entry, which keeps the numbering from 1 in step with the children.
            for (std::int32_t i = 0; i < child->ChildCount(); ++i) {
                const CQ7DataModelItem* part = child->ChildAt(i);
                if (part == nullptr)
                    continue;
                VARIANT partValue;
                last = part->GetValue(&partValue);
                switch (part->PropertyId()) {
                case kPropBitmapBitmap:
                    ValueText(partValue, &entry.fileName);
                    break;
                case kPropBitmapJustification:
                    Value16(partValue, &entry.justification);
                    break;
                case kPropBitmapXOffset:
                    Value16(partValue, &entry.offsetX);
                    break;
                case kPropBitmapYOffset:
                    Value16(partValue, &entry.offsetY);
                    break;
                default:
                    break;
                }
            }
            m_bitmaps.push_back(std::move(entry));
        }
    } catch (...) {
        // Loading ends with the last read's result.
    }
    return last;
}

// Changes one property after loading. S_OK comes back whatever happens, including for ids outside
// the range and refused values, so the result tells a caller nothing about success. Bitmap entries
// are changed through SetBitmapEntryProperty instead.
HRESULT CFGButtonState::SetProperty(std::int32_t propertyId, const VARIANT& value, std::int32_t* changed)
{
    try {
        if (propertyId < kPropStateDrawOrder || propertyId > kPropStateStretchSetupImages ||
            propertyId == kPropStateBitmaps)
            return S_OK;
        // Ids between the rules (0x40C, 0x415..0x418, 0x424, 0x425) belong to
        // properties the renderer does not keep.
        switch (propertyId) {
        case kPropStateGradientColor:
        case kPropStateVideoCropping:
        case kPropStateVideoTouchPassThru:
        case kPropStateStreamingSource:
        case kPropStateBitmapEntryCount:
        case kPropStateCopyId:
        case kPropStateSound:
            return S_OK;
        default:
            break;
        }
        ApplyRule(propertyId, value, false);
        // The flag is set once the id gets this far, even if ApplyRule refused the value. It is
        // not cleared on the other paths, so the caller must set it to 0 first and can then gather
        // several calls in one flag.
        if (changed)
            *changed = 1;
        if (DropsCachedFill(propertyId))
            DropCachedFill();
    } catch (...) {
    }
    return S_OK;
}

// Operation 0 changes a field of entry index, 1 appends an entry and 2 removes one. Indexes count
// from 1. A request that does not fit changes nothing and still returns S_OK; just the changed
// flag shows that something was done.
HRESULT CFGButtonState::SetBitmapEntryProperty(std::int32_t index, std::int32_t operation, std::int32_t propertyId,
                                               const VARIANT& value, std::int32_t* changed)
{
    bool done = false;
    switch (operation) {
    case 0: {
        if (index < 1 || index > static_cast<std::int32_t>(m_bitmaps.size()))
            break;
        BitmapEntry& entry = m_bitmaps[static_cast<std::size_t>(index - 1)];
        if (propertyId == kPropBitmapBitmap && value.vt() == VT_BSTR) {
            entry.fileName = value.bstrVal();
            done = true;
        } else if (value.vt() == VT_I2) {
            // Picks the field by property id; null stands for an id that is no numeric field, and
            // the value is then ignored. Numbers must be VT_I2 here, while loading takes any
            // integer through Value16.
            std::int32_t* field = propertyId == kPropBitmapJustification ? &entry.justification
                : propertyId == kPropBitmapXOffset                      ? &entry.offsetX
                : propertyId == kPropBitmapYOffset                      ? &entry.offsetY
                                                                       : nullptr;
            if (field) {
                *field = value.iVal();
                done = true;
            }
        }
        break;
    }
    case 1:
        // The index is ignored and the new entry goes to the end. It can be created by its file
        // name alone; justification and offsets are set afterwards with operation 0.
        if (propertyId == kPropBitmapBitmap && value.vt() == VT_BSTR) {
            BitmapEntry entry;
            entry.fileName = value.bstrVal();
            m_bitmaps.push_back(std::move(entry));
            done = true;
        }
        break;
    case 2:
        // An index of 0 or below removes every entry. One past the end removes nothing, and after
        // a removal the later entries move down by one.
        if (index <= 0) {
            m_bitmaps.clear();
            done = true;
        } else if (index <= static_cast<std::int32_t>(m_bitmaps.size())) {
            m_bitmaps.erase(m_bitmaps.begin() + (index - 1));
            done = true;
        }
        break;
    default:
        break;
    }
    if (done && changed)
        *changed = 1;
    return S_OK;
}

HRESULT CFGButtonState::RefreshColors()
{
    // ApplyColour writes its argument back into m_rawColours, so the loop reads from a copy and no
    // value is assigned from itself.
    const std::array<VARIANT, RawCount> raw = m_rawColours;
    for (std::int32_t slot = 0; slot < RawCount; ++slot)
        ApplyColour(static_cast<EColour>(slot), raw[static_cast<std::size_t>(slot)]);
    return S_OK;
}

HRESULT CFGButtonState::GetCachedFill(unsigned char** colour, unsigned char** alpha, std::int32_t* width,
                                      std::int32_t* height) const
{
    if (colour == nullptr || alpha == nullptr)
        return E_INVALIDARG;
    // Both pointers must come in as null. One that is not is set to null and the call fails, so a
    // caller's own buffer must be released before calling, or its address is lost. The second
    // pointer is not looked at when the first fails.
    if (*colour != nullptr) {
        *colour = nullptr;
        return E_FAIL;
    }
    if (*alpha != nullptr) {
        *alpha = nullptr;
        return E_FAIL;
    }
    *colour = m_cachedColour;
    *alpha = m_cachedAlpha;
    // S_OK also covers a state with no picture: the pointers are then null and the sizes 0, so
    // callers must test the pointers. The buffers still belong to the state and are valid until
    // DropCachedFill runs.
    if (width)
        *width = m_cachedWidth;
    if (height)
        *height = m_cachedHeight;
    return S_OK;
}

HRESULT CFGButtonState::SetCachedFill(unsigned char* colour, unsigned char* alpha, std::int32_t width,
                                      std::int32_t height)
{
    // The state takes over both buffers and frees them later, so the caller must not free them.
    // The old pair is freed first; passing the pair already held would store pointers to freed
    // memory.
    DropCachedFill();
    m_cachedColour = colour;
    m_cachedAlpha = alpha;
    m_cachedWidth = width;
    m_cachedHeight = height;
    return S_OK;
}

void CFGButtonState::DropCachedFill() noexcept
{
    FreeImageBuffer(&m_cachedColour);
    FreeImageBuffer(&m_cachedAlpha);
    // With the sizes at 0 the cache cannot match a request, as DrawGradient turns away sizes below
    // 1.
    m_cachedWidth = m_cachedHeight = 0;
}

// Colours come back as resolved numbers, not as the text they were set from; opaque black,
// 0xFF000000, reads as -16777216. The result's type is not always one SetProperty accepts: the
// text offsets are returned as VT_I4 but must be set as VT_I2, and the text, effect and layout
// colours must be set as strings.
HRESULT CFGButtonState::GetPropertyValue(std::int32_t id, VARIANT* out) const
{
    if (out == nullptr)
        return E_INVALIDARG;
    const auto i2 = [](std::int32_t v) { return VARIANT::I2(static_cast<std::int16_t>(v)); };
    const auto i4 = [](std::uint32_t v) { return VARIANT::I4(static_cast<std::int32_t>(v)); };
    switch (id) {
    case kPropStateDrawOrder: *out = VARIANT::Bstr(m_drawOrder); break;
    case kPropStateBorderName: *out = VARIANT::Bstr(m_borderName); break;
    case kPropStateTintmaskImage: *out = VARIANT::Bstr(m_tintmaskImage); break;
    case kPropStateBorderColor: *out = i4(m_borderColor); break;
    case kPropStateFillType: *out = i2(m_fillType); break;
    case kPropStateFillColor: *out = i4(m_fillColor); break;
    case kPropStateFillGradientColors: return GetGradientColors(out);
    case kPropStateGradientRadius: *out = i2(m_gradientRadius); break;
    case kPropStateGradientCenterX: *out = i2(m_gradientCenterX); break;
    case kPropStateGradientCenterY: *out = i2(m_gradientCenterY); break;
    case kPropStateTextColor: *out = i4(m_textColor); break;
    case kPropStateTextEffectColor: *out = i4(m_textEffectColor); break;
    case kPropStateSubPageLayoutColor: *out = i4(m_layoutColor); break;
    case kPropStateOverallOpacity: *out = i2(m_overallOpacity); break;
    case kPropStateVideoFill: *out = i2(m_videoFill); break;
    case kPropStateFont: *out = VARIANT::Bstr(m_font); break;
    case kPropStateFontSize: *out = i2(m_fontSize); break;
    case kPropStateText: *out = VARIANT::Bstr(m_text); break;
    case kPropStateTextJustification: *out = i2(m_textJustification); break;
    case kPropStateTextXOffset: *out = VARIANT::I4(m_textOffsetX); break;
    case kPropStateTextYOffset: *out = VARIANT::I4(m_textOffsetY); break;
    case kPropStateTextEffect: *out = i2(m_textEffect); break;
    case kPropStateWordWrap: *out = VARIANT::Bool(m_wordWrap != 0); break;
    case kPropStateSecondaryFont: *out = VARIANT::Bstr(m_secondaryFont); break;
    case kPropStateSecondaryFontSize: *out = i2(m_secondaryFontSize); break;
    case kPropStateMarqueeDirection: *out = i2(m_marqueeDirection); break;
    case kPropStateMarqueeRepeat: *out = VARIANT::Bool(m_marqueeRepeat != 0); break;
    case kPropStateScaleSetupImages: *out = i2(m_scaleSetupImages); break;
    case kPropStateStretchSetupImages: *out = i2(m_stretchSetupImages); break;
    default: return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CFGButtonState::GetGradientColors(VARIANT* out) const
{
    // A null target gives S_FALSE here, which SUCCEEDED lets through. GetPropertyValue has already
    // refused null with E_INVALIDARG, so this concerns direct callers.
    if (out == nullptr)
        return S_FALSE;
    try {
        auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(m_gradientColors.size()));
        if (!array)
            return E_OUTOFMEMORY;
        for (std::size_t i = 0; i < m_gradientColors.size(); ++i)
            array->At(i) = VARIANT::Bstr(m_gradientColors[i]);
        *out = VARIANT::Array(std::move(*array));
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// The index counts from 1, and null means there is no such entry. The pointer goes into the
// vector, so it holds until entries are added, removed or cleared.
const CFGButtonState::BitmapEntry* CFGButtonState::Entry(std::int32_t index) const
{
    if (index < 1 || index > static_cast<std::int32_t>(m_bitmaps.size()))
        return nullptr;
    return &m_bitmaps[static_cast<std::size_t>(index - 1)];
}

HRESULT CFGButtonState::GetBitmapFileName(std::int32_t index, VARIANT* out) const
{
    const BitmapEntry* entry = Entry(index);
    if (entry == nullptr || out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::Bstr(entry->fileName);
    return S_OK;
}

HRESULT CFGButtonState::GetBitmapJustification(std::int32_t index, VARIANT* out) const
{
    const BitmapEntry* entry = Entry(index);
    if (entry == nullptr || out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::I2(static_cast<std::int16_t>(entry->justification));
    return S_OK;
}

HRESULT CFGButtonState::GetBitmapOffsetX(std::int32_t index, VARIANT* out) const
{
    const BitmapEntry* entry = Entry(index);
    if (entry == nullptr || out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::I4(entry->offsetX);
    return S_OK;
}

HRESULT CFGButtonState::GetBitmapOffsetY(std::int32_t index, VARIANT* out) const
{
    const BitmapEntry* entry = Entry(index);
    if (entry == nullptr || out == nullptr)
        return E_INVALIDARG;
    *out = VARIANT::I4(entry->offsetY);
    return S_OK;
}

// Takes over the text, the font and its size. Colour, justification, offsets and the secondary
// font remain this state's own.
void CFGButtonState::CopyTextFrom(const CFGButtonState& other)
{
    m_text = other.m_text;
    m_font = other.m_font;
    m_fontSize = other.m_fontSize;
}

void CFGButtonState::NormaliseForTextInput()
{
    m_textJustification = 1;
    m_bitmaps.clear();
    m_videoFill = 0;
}

void CFGButtonState::CopyFrameFrom(const CFGButtonState& other)
{
    m_borderName = other.m_borderName;
    m_borderColor = other.m_borderColor;
    // The raw border colour goes along with the resolved one; otherwise the next RefreshColors
    // would bring back this state's former border.
    m_rawColours[RawBorder] = other.m_rawColours[RawBorder];
    // The comparison must come before the assignment below, after which the two values would be
    // equal and the kept picture would stay.
    if (m_overallOpacity != other.m_overallOpacity)
        DropCachedFill();
    m_overallOpacity = other.m_overallOpacity;
}
