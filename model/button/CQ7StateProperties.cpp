// The state's property getters and validating setters.
#include "model/button/CQ7State.h"
#include "model/core/PropertyIds.h"

#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"

using TextCompare::EqualsNoCase;
using TextCompare::ToLowerCp1252;
#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/hosts/IQ7StateOwner.h"
#include "model/resources/CQ7PPF.h"

#include <cctype>

namespace {

// The limit is exclusive: the setters test with >=, so 259 characters is the longest text they
// take.
constexpr std::size_t kMaxNameLength = 260;  // resource names and colours are shorter

// Mode 1 answers the default, mode 2 answers the value only when it differs from the default, and
// other modes answer the current value. With def 50, a value of 50 in mode 2 returns S_OK and a
// cleared variant, while 60 gives VT_I2 60. In mode 2 the caller has to look at the variant type,
// because S_OK alone does not say that a value was written.
HRESULT GiveI2(VARIANT* out, std::int32_t mode, std::int32_t value, std::int32_t def)
{
    if (!out) return S_FALSE;
    // Clearing comes before the mode is looked at, so that a value left out in mode 2 does not
    // leave the caller's earlier content behind.
    out->Clear();
    if (mode == 1)
        *out = VARIANT::I2(static_cast<std::int16_t>(def));
    else if (mode != 2 || value != def)
        *out = VARIANT::I2(static_cast<std::int16_t>(value));
    return S_OK;
}

// Same mode rules as GiveI2 with a fixed default of false, so mode 2 writes something only for
// VARIANT_TRUE. Stored values other than VARIANT_TRUE are reported as false.
HRESULT GiveBool(VARIANT* out, std::int32_t mode, VARIANT_BOOL value)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bool(false);
    else if (mode != 2 || value == VARIANT_TRUE)
        *out = VARIANT::Bool(value == VARIANT_TRUE);
    return S_OK;
}

// Same mode rules with the empty string as default. Mode 1 writes an empty VT_BSTR, whereas mode 2
// with an empty value leaves the variant cleared, so the two results differ in type.
HRESULT GiveText(VARIANT* out, std::int32_t mode, const std::string& value)
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bstr("");
    else if (mode != 2 || !value.empty())
        *out = VARIANT::Bstr(value);
    return S_OK;
}

// Takes no mode, so the border and colour getters built on it write the current text even when the
// caller asks for the default or for changed values only.
HRESULT GiveCurrentText(VARIANT* out, const std::string& value)
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bstr(value);
    return S_OK;
}

// "#RRGGBBAA" keeps its colour and takes alpha FF; any other "#..." text gets
// FF appended.
std::string NormaliseOpaque(const std::string& text)
{
    // Text that is empty or lacks the leading '#' passes through untouched. For the rest,
    // "#11223344" has 9 characters and becomes "#112233FF", and "#112233" becomes "#112233FF" too.
    if (text.empty() || text[0] != '#') return text;
    if (text.size() == 9) return text.substr(0, 7) + "FF";
    return text + "FF";
}

}  // namespace

// Setters call this before they overwrite the field, because the value they pass is built from the
// field's present content. They do not look at the result, so the new value is stored whatever
// RecordUndo returns.
HRESULT CQ7State::RecordOld(const VARIANT& old)
{
    return RecordUndo(&old);
}

// ---- Getters ----

HRESULT CQ7State::GetNumber(VARIANT* out, std::int32_t) const
{
    if (!out) return S_FALSE;
    *out = VARIANT::I4(m_number);
    return S_OK;
}

// Follows the mode rules of GiveText, but the default is the member m_defaultDrawOrder rather than
// an empty string, so the comparison is written out here. SetDrawOrder uses the same member to
// decide whether the feature is in use.
HRESULT CQ7State::GetDrawOrder(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bstr(m_defaultDrawOrder);
    else if (mode != 2 || m_drawOrder != m_defaultDrawOrder)
        *out = VARIANT::Bstr(m_drawOrder);
    return S_OK;
}

// The mode is ignored here and in the colour getters below; the mask image getter does honour it.
HRESULT CQ7State::GetBorder(VARIANT* out, std::int32_t) const { return GiveCurrentText(out, m_border); }
HRESULT CQ7State::GetMaskImage(VARIANT* out, std::int32_t mode) const { return GiveText(out, mode, m_maskImage); }
HRESULT CQ7State::GetColorBorder(VARIANT* out, std::int32_t) const { return GiveCurrentText(out, m_colorBorder); }
HRESULT CQ7State::GetFillType(VARIANT* out, std::int32_t mode) const { return GiveI2(out, mode, m_fillType, 0); }
HRESULT CQ7State::GetColorFill(VARIANT* out, std::int32_t) const { return GiveCurrentText(out, m_colorFill); }

// The result type depends on the mode: mode 1 gives an empty VT_BSTR, the others give a VT_BSTR
// array. An empty list in mode 2 still yields an array with no elements, so nothing is left out as
// it is for the scalar properties.
HRESULT CQ7State::GetGradientColors(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    out->Clear();
    if (mode == 1) {
        *out = VARIANT::Bstr("");
        return S_OK;
    }
    // The lower bound is 0, so an element's array index equals its position in m_gradientColors.
    auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(m_gradientColors.size()));
    // The caller's variant has already been cleared when this failure is returned.
    if (!array) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < m_gradientColors.size(); ++i) {
        const std::int32_t index = static_cast<std::int32_t>(i);
        array->PutElement(&index, VARIANT::Bstr(m_gradientColors[i]));
    }
    *out = VARIANT::Array(std::move(*array));
    return S_OK;
}

// The last argument is the default for this property. It is both the answer in mode 1 and the
// value that mode 2 leaves out, so changing it changes which states report a radius at all.
HRESULT CQ7State::GetGradientRadius(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_gradientRadius, 15);
}
HRESULT CQ7State::GetGradientCenterX(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_gradientCenterX, 50);
}
HRESULT CQ7State::GetGradientCenterY(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_gradientCenterY, 50);
}
HRESULT CQ7State::GetColorText(VARIANT* out, std::int32_t) const { return GiveCurrentText(out, m_colorText); }
HRESULT CQ7State::GetEffectTextColor(VARIANT* out, std::int32_t) const
{
    return GiveCurrentText(out, m_effectTextColor);
}
HRESULT CQ7State::GetColorLayout(VARIANT* out, std::int32_t) const { return GiveCurrentText(out, m_colorLayout); }
HRESULT CQ7State::GetOverallOpacity(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_overallOpacity, 255);
}
HRESULT CQ7State::GetVideoGraphicsFill(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_videoGraphicsFill, 0);
}
HRESULT CQ7State::GetVideoCrop(VARIANT* out, std::int32_t mode) const { return GiveI2(out, mode, m_videoCrop, 0); }
HRESULT CQ7State::GetVideoPassthru(VARIANT* out, std::int32_t mode) const
{
    return GiveBool(out, mode, m_videoPassthru);
}
HRESULT CQ7State::GetStreamingSource(VARIANT* out, std::int32_t mode) const
{
    return GiveText(out, mode, m_streamingSource);
}
HRESULT CQ7State::GetFontFile(VARIANT* out, std::int32_t mode) const { return GiveText(out, mode, m_fontFile); }
HRESULT CQ7State::GetFontSize(VARIANT* out, std::int32_t mode) const
{
    // Mode 2 is turned into 0, so the size is written even when it equals 12. Mode 1 still answers
    // 12. The secondary font size works the same way.
    return GiveI2(out, mode == 2 ? 0 : mode, m_fontSize, 12);
}
HRESULT CQ7State::GetText(VARIANT* out, std::int32_t mode) const { return GiveText(out, mode, m_text); }
HRESULT CQ7State::GetJustifyText(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_justifyText, 5);
}
HRESULT CQ7State::GetOffsetTextX(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_offsetTextX, 0);
}
HRESULT CQ7State::GetOffsetTextY(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_offsetTextY, 0);
}
HRESULT CQ7State::GetEffectText(VARIANT* out, std::int32_t mode) const { return GiveI2(out, mode, m_effectText, 0); }
HRESULT CQ7State::GetWordWrap(VARIANT* out, std::int32_t mode) const { return GiveBool(out, mode, m_wordWrap); }
HRESULT CQ7State::GetAltFontFile(VARIANT* out, std::int32_t mode) const
{
    return GiveText(out, mode, m_altFontFile);
}
HRESULT CQ7State::GetAltFontSize(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode == 2 ? 0 : mode, m_altFontSize, 12);
}
// The mode has no effect: the id is written as VT_I4 in each case, as GetNumber does with the
// state number.
HRESULT CQ7State::GetCopyID(VARIANT* out, std::int32_t) const
{
    if (!out) return S_FALSE;
    *out = VARIANT::I4(m_copyId);
    return S_OK;
}
HRESULT CQ7State::GetSound(VARIANT* out, std::int32_t mode) const { return GiveText(out, mode, m_sound); }
HRESULT CQ7State::GetMarqueeDirection(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_marqueeDirection, 0);
}
HRESULT CQ7State::GetMarqueeRepeat(VARIANT* out, std::int32_t mode) const
{
    // The flag is reported as a VT_I2, -1 for true and 0 for false. With 0 as the default, mode 2
    // writes it only when the repeat is on.
    return GiveI2(out, mode, m_marqueeRepeat == VARIANT_TRUE ? -1 : 0, 0);
}
HRESULT CQ7State::GetScaleSetupImages(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_scaleSetupImages, 0);
}
HRESULT CQ7State::GetStretchImage(VARIANT* out, std::int32_t mode) const
{
    return GiveI2(out, mode, m_stretchImage, 0);
}

// Bitmap entries are numbered from 1, so index 1 reads m_bitmaps[0]. These four getters are not
// reached through GetProperty, which has no index to pass on.
HRESULT CQ7State::GetBitmapEntryFileName(std::int32_t index, VARIANT* out, std::int32_t mode) const
{
    // An index outside 1 to BitmapEntryCount() returns S_FALSE and leaves the caller's variant as
    // it was, not cleared.
    if (!out || index < 1 || index > BitmapEntryCount()) return S_FALSE;
    return GiveText(out, mode, m_bitmaps[static_cast<std::size_t>(index - 1)]->fileName);
}
HRESULT CQ7State::GetBitmapEntryJustification(std::int32_t index, VARIANT* out, std::int32_t mode) const
{
    if (!out || index < 1 || index > BitmapEntryCount()) return S_FALSE;
    // An entry's default justification is 5, the same default that GetJustifyText uses for the
    // text.
    return GiveI2(out, mode, m_bitmaps[static_cast<std::size_t>(index - 1)]->justification, 5);
}
HRESULT CQ7State::GetBitmapEntryOffsetX(std::int32_t index, VARIANT* out, std::int32_t mode) const
{
    if (!out || index < 1 || index > BitmapEntryCount()) return S_FALSE;
    return GiveI2(out, mode, m_bitmaps[static_cast<std::size_t>(index - 1)]->offsetX, 0);
}
HRESULT CQ7State::GetBitmapEntryOffsetY(std::int32_t index, VARIANT* out, std::int32_t mode) const
{
    if (!out || index < 1 || index > BitmapEntryCount()) return S_FALSE;
    return GiveI2(out, mode, m_bitmaps[static_cast<std::size_t>(index - 1)]->offsetY, 0);
}

// Maps a property id to its getter and hands the mode on unchanged. Whether the mode matters is
// decided by each getter. A new readable property needs a case here, and one in SetProperty if it
// can also be written.
HRESULT CQ7State::GetProperty(std::int32_t id, VARIANT* out, std::int32_t mode) const
{
    switch (id) {
    case kPropStateNumber: return GetNumber(out, mode);
    case kPropStateDrawOrder: return GetDrawOrder(out, mode);
    case kPropStateBorderName: return GetBorder(out, mode);
    case kPropStateTintmaskImage: return GetMaskImage(out, mode);
    case kPropStateBorderColor: return GetColorBorder(out, mode);
    case kPropStateFillType: return GetFillType(out, mode);
    case kPropStateFillColor: return GetColorFill(out, mode);
    case kPropStateFillGradientColors: return GetGradientColors(out, mode);
    case kPropStateGradientRadius: return GetGradientRadius(out, mode);
    case kPropStateGradientCenterX: return GetGradientCenterX(out, mode);
    case kPropStateGradientCenterY: return GetGradientCenterY(out, mode);
    case kPropStateTextColor: return GetColorText(out, mode);
    case kPropStateTextEffectColor: return GetEffectTextColor(out, mode);
    case kPropStateSubPageLayoutColor: return GetColorLayout(out, mode);
    case kPropStateOverallOpacity: return GetOverallOpacity(out, mode);
    case kPropStateVideoFill: return GetVideoGraphicsFill(out, mode);
    case kPropStateVideoCropping: return GetVideoCrop(out, mode);
    case kPropStateVideoTouchPassThru: return GetVideoPassthru(out, mode);
    case kPropStateStreamingSource: return GetStreamingSource(out, mode);
    case kPropStateFont: return GetFontFile(out, mode);
    case kPropStateFontSize: return GetFontSize(out, mode);
    case kPropStateText: return GetText(out, mode);
    case kPropStateTextJustification: return GetJustifyText(out, mode);
    case kPropStateTextXOffset: return GetOffsetTextX(out, mode);
    case kPropStateTextYOffset: return GetOffsetTextY(out, mode);
    case kPropStateTextEffect: return GetEffectText(out, mode);
    case kPropStateWordWrap: return GetWordWrap(out, mode);
    case kPropStateSecondaryFont: return GetAltFontFile(out, mode);
    case kPropStateSecondaryFontSize: return GetAltFontSize(out, mode);
    case kPropStateCopyId: return GetCopyID(out, mode);
    case kPropStateSound: return GetSound(out, mode);
    case kPropStateMarqueeDirection: return GetMarqueeDirection(out, mode);
    case kPropStateMarqueeRepeat: return GetMarqueeRepeat(out, mode);
    case kPropStateScaleSetupImages: return GetScaleSetupImages(out, mode);
    case kPropStateStretchSetupImages: return GetStretchImage(out, mode);
    // An unknown id leaves the output untouched.
    default: return S_FALSE;
    }
}

// ---- Setters ----

HRESULT CQ7State::SetI2(const VARIANT& value, std::int32_t* field, std::int32_t low, std::int32_t high)
{
    // The type must match exactly: a VT_I4 holding a valid number is refused, not converted. The
    // setters below share this order of steps: check the type, check the value, return early when
    // nothing changes, record the old value, store the new one.
    if (value.vt() != VT_I2) return S_FALSE;
    const std::int32_t v = value.iVal();
    // Both bounds are included. With the 0 to 10 range of SetFillType, 10 is stored, while 11
    // returns S_FALSE and keeps the old value.
    if (v < low || v > high) return S_FALSE;
    // Setting the present value again counts as success but records no undo step, so S_OK does not
    // prove that the field changed.
    if (v == *field) return S_OK;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(*field)));
    *field = v;
    return S_OK;
}

// Stores just VARIANT_TRUE or VARIANT_FALSE. Other raw values, such as 1, become VARIANT_FALSE,
// which keeps the direct comparisons with VARIANT_TRUE elsewhere in the class dependable.
HRESULT CQ7State::SetBool(const VARIANT& value, VARIANT_BOOL* field)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    const VARIANT_BOOL v = value.boolVal() == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE;
    if (v == *field) return S_OK;
    RecordOld(VARIANT::Bool(*field == VARIANT_TRUE));
    *field = v;
    return S_OK;
}

HRESULT CQ7State::SetShortText(const VARIANT& value, std::string* field)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& v = value.bstrVal();
    if (v.size() >= kMaxNameLength) return S_FALSE;
    // Case is ignored, so text that differs only in case is taken as unchanged: setting "Logo.png"
    // over "logo.png" returns S_OK and keeps the old spelling. The border, image, sound and
    // streaming source setters apply the same rule.
    if (EqualsNoCase(v, *field)) return S_OK;
    RecordOld(VARIANT::Bstr(*field));
    *field = v;
    return S_OK;
}

// Shared by the colour setters; the overload with a single argument handles the text colour alone.
// With normalise set, the stored colour is made opaque, otherwise it is kept as given, alpha
// included.
HRESULT CQ7State::SetColorText(const VARIANT& value, std::string* field, bool normalise)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    std::string v = value.bstrVal();
    if (v.size() >= kMaxNameLength) return S_FALSE;
    // Done before the comparison, so that a colour differing only in its alpha counts as
    // unchanged. "#11223344" set over "#112233FF" becomes "#112233FF" and records nothing.
    if (normalise) v = NormaliseOpaque(v);
    if (EqualsNoCase(v, *field)) return S_OK;
    RecordOld(VARIANT::Bstr(*field));
    *field = v;
    return S_OK;
}

// Text that cannot be used as a draw order is dropped with S_OK; only a wrong variant type returns
// S_FALSE. A caller that must know whether the order was taken has to read it back.
HRESULT CQ7State::SetDrawOrder(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& v = value.bstrVal();
    if (v == m_drawOrder) return S_OK;
    std::vector<std::int32_t> codes;
    // The text must be exactly ten characters long and parse into five codes, each of which is
    // then checked to lie between 1 and 5.
    if (v.size() != 10 || ParseDrawOrderText(v, &codes) != S_OK || codes.size() != 5) return S_OK;
    for (std::int32_t code : codes)
        if (code < 1 || code > 5) return S_OK;
    // Has to be worked out before m_drawOrder is overwritten, since it says whether the old order
    // was already counted. Going from the default to another order adds one use, going between two
    // other orders changes nothing, and going back to the default removes the use.
    const bool counted = CountsFeatures() && m_drawOrder != m_defaultDrawOrder;
    RecordOld(VARIANT::Bstr(m_drawOrder));
    m_drawOrder = v;
    if (CountsFeatures()) {
        const bool differs = m_drawOrder != m_defaultDrawOrder;
        // Keep one use while the draw order differs from the default.
        if (differs && !counted) m_panel->AddFeatureCount(kFeatureStateDrawOrder, 1);
        if (!differs && counted) m_panel->RemoveFeatureCount(kFeatureStateDrawOrder, 1);
    }
    return S_OK;
}

// A page state has no settable border, so it is refused like a wrong type. For the others, this
// setter also keeps the tint mask feature count right, because a mask counts as used only while
// the border is empty.
HRESULT CQ7State::SetBorder(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || IsPageState()) return S_FALSE;
    const std::string& v = value.bstrVal();
    if (v.size() >= kMaxNameLength) return S_FALSE;
    // The name is checked only when the button has a border style and the panel can list that
    // style's borders. If the lookup fails, the name is accepted unchecked. An empty name skips
    // the check, so a border can be removed whatever the style is.
    if (!v.empty() && m_button && !m_button->GetBorderStyleText().empty() && m_panel) {
        std::vector<std::string> names;
        if (m_panel->GetBorderStyleDefs(m_button->GetBorderStyleText(), &names) == S_OK) {
            bool found = false;
            for (const auto& name : names) found = found || EqualsNoCase(name, v);
            if (!found) return S_FALSE;
        }
    }
    if (EqualsNoCase(v, m_border)) return S_OK;
    // The old state is tested before the border changes and the new state after it. Going from no
    // border to a named one with a mask set removes a use, and going back to no border adds it
    // again. Changing one named border for another touches the count in neither place.
    const bool tint = m_panel && m_button && m_border.empty() && !m_maskImage.empty();
    if (tint && CountsFeatures()) m_panel->RemoveFeatureCount(kFeatureStateTintmask, 1);
    RecordOld(VARIANT::Bstr(m_border));
    m_border = v;
    if (m_panel && m_button && m_border.empty() && !m_maskImage.empty() && CountsFeatures())
        m_panel->AddFeatureCount(kFeatureStateTintmask, 1);
    return S_OK;
}

// The noUndo flag leaves out the undo record and skipCheck leaves out the test that the image is
// in the project. SetProperty passes both as false.
HRESULT CQ7State::SetMaskImage(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL skipCheck)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    std::string v = value.bstrVal();
    // During a paste that does not retain image references, the incoming name is replaced by an
    // empty one. The call then clears the mask instead of failing on an image the project may not
    // hold.
    if (m_panel && m_panel->GetPastingMark() == VARIANT_TRUE &&
        m_panel->GetPasteControl(PasteControl::RetainImageReferences) != VARIANT_TRUE)
        v.clear();
    // This comes before the project check, so setting the present image again succeeds even if the
    // project no longer contains it.
    if (EqualsNoCase(v, m_maskImage)) return S_OK;
    if (v.size() >= kMaxNameLength) return S_FALSE;
    // Without a panel there is no project to ask, so a non-empty name is refused unless skipCheck
    // is set. An empty name passes, which lets the mask be cleared.
    if (!v.empty() && skipCheck != VARIANT_TRUE && (!m_panel || m_panel->IsImageInProject(v) != VARIANT_TRUE))
        return S_FALSE;
    // Taken before the assignment for the same reason as in SetDrawOrder. Replacing one mask image
    // by another leaves the count alone; only a move between an empty and a non-empty mask can
    // change it.
    const bool counted = CountsFeatures() && m_border.empty() && !m_maskImage.empty();
    if (noUndo != VARIANT_TRUE) RecordOld(VARIANT::Bstr(m_maskImage));
    m_maskImage = v;
    if (m_panel && m_button && CountsFeatures()) {
        const bool uses = m_button->GetTypeValue() != 5 && m_border.empty() && !m_maskImage.empty();
        if (uses && !counted) m_panel->AddFeatureCount(kFeatureStateTintmask, 1);
        if (m_maskImage.empty() && counted) m_panel->RemoveFeatureCount(kFeatureStateTintmask, 1);
    }
    return S_OK;
}

// Border colours are stored opaque: "#RRGGBB" gains FF, and an alpha other than FF is replaced.
HRESULT CQ7State::SetColorBorder(const VARIANT& value)
{
    if (IsPageState()) return S_FALSE;
    return SetColorText(value, &m_colorBorder, true);
}

HRESULT CQ7State::SetFillType(const VARIANT& value) { return SetI2(value, &m_fillType, 0, 10); }

HRESULT CQ7State::SetColorFill(const VARIANT& value)
{
    // The value -1 stands for a state without a button and matches neither type tested below. Page
    // states and buttons of type 6 or 8 get an opaque fill; other buttons keep the alpha they are
    // given.
    const std::int32_t type = m_button ? m_button->GetTypeValue() : -1;
    return SetColorText(value, &m_colorFill, IsPageState() || type == 6 || type == 8);
}

// The variant type selects the operation: an array of strings replaces the whole list, a single
// string adds one colour at the end.
HRESULT CQ7State::SetGradientColors(const VARIANT& value)
{
    if (value.vt() == (VT_ARRAY | VT_BSTR)) {
        const SAFEARRAY* array = value.parray();
        // A null or empty array is accepted but leaves the present list as it is.
        if (!array || array->ElementCount() == 0) return S_OK;
        // The old list is copied into a variant only when an undoable command is running, which
        // avoids building an array that would not be kept.
        CQ8Command* command = GetCommand();
        if (command && command->IsUndoable()) {
            VARIANT old;
            GetGradientColors(&old, 0);
            RecordOld(old);
        }
        m_gradientColors.clear();
        // Elements that are not strings, are empty or are too long are skipped and do not count
        // towards the limit. An array of "#FF0000FF", "" and "#0000FFFF" therefore gives a list of
        // two colours. Once kMaxGradientColors are stored, the rest is ignored.
        for (std::size_t i = 0; i < array->ElementCount() && m_gradientColors.size() < kMaxGradientColors; ++i) {
            const VARIANT& element = array->At(i);
            if (element.vt() != VT_BSTR) continue;
            const std::string& text = element.bstrVal();
            if (text.empty() || text.size() >= kMaxNameLength) continue;
            m_gradientColors.push_back(text);
        }
        return S_OK;
    }
    if (value.vt() == VT_BSTR) {
        if (value.bstrVal().empty()) return S_OK;
        // A full list refuses one more colour with S_FALSE, unlike the array form above, which
        // cuts the surplus and still returns S_OK.
        if (m_gradientColors.size() >= kMaxGradientColors) return S_FALSE;
        m_gradientColors.push_back(value.bstrVal());
        return S_OK;
    }
    return S_FALSE;
}

// The upper bound is the largest VT_I2 value, so in effect only negative radii are refused. The
// centre positions are limited to 0 to 100.
HRESULT CQ7State::SetGradientRadius(const VARIANT& value) { return SetI2(value, &m_gradientRadius, 0, 32767); }
HRESULT CQ7State::SetGradientCenterX(const VARIANT& value) { return SetI2(value, &m_gradientCenterX, 0, 100); }
HRESULT CQ7State::SetGradientCenterY(const VARIANT& value) { return SetI2(value, &m_gradientCenterY, 0, 100); }
HRESULT CQ7State::SetColorText(const VARIANT& value) { return SetColorText(value, &m_colorText, false); }
HRESULT CQ7State::SetEffectTextColor(const VARIANT& value) { return SetColorText(value, &m_effectTextColor, false); }
HRESULT CQ7State::SetColorLayout(const VARIANT& value) { return SetColorText(value, &m_colorLayout, false); }

HRESULT CQ7State::SetOverallOpacity(const VARIANT& value)
{
    if (IsPageState()) return S_FALSE;
    return SetI2(value, &m_overallOpacity, 0, 255);
}

// Adjusts the request to what the panel type offers instead of refusing it. This needs a panel and
// a found panel type record; without a panel the result is S_FALSE, and a failed lookup returns
// its own code.
HRESULT CQ7State::SetVideoGraphicsFill(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0) return S_FALSE;
    std::int32_t v = value.iVal();
    if (!m_panel) return S_FALSE;
    VARIANT typeName;
    m_panel->GetPanelType(&typeName);
    CQ7PPF record;
    HRESULT hr = m_panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), &record);
    if (hr != S_OK) return hr;
    VARIANT streaming, inputs, wireless;
    record.GetStreamingVideoCapable(&streaming, 0);
    record.GetVideoInputs(&inputs, 0);
    record.GetWirelessVideoInputCount(&wireless, 0);
    std::int64_t in = 0, wl = 0;
    inputs.GetInteger(in);
    wireless.GetInteger(wl);
    const bool canStream = streaming.vt() == VT_BOOL && streaming.boolVal() == VARIANT_TRUE;
    // The value 100 selects streaming and falls back to 0 when the panel type cannot stream. The
    // value 101 is kept without a check. Others are cut to the number of wired plus wireless
    // inputs: with 2 and 1, a request for 7 is stored as 3, and 3 stays 3.
    if (v == 100) {
        if (!canStream) v = 0;
    } else if (v != 101 && v > in + wl) {
        v = static_cast<std::int32_t>(in + wl);
    }
    // Compared after the adjustment, so a request that is cut down to the present value records no
    // undo step and does not touch the streaming source.
    if (v == m_videoGraphicsFill) return S_OK;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(m_videoGraphicsFill)));
    m_videoGraphicsFill = v;
    if (v != 100 && !m_streamingSource.empty()) {
        // Only streaming video uses the source: it goes through a command of
        // the state's owner, the page or popup page for their own state.
        if (m_button)
            m_button->SetGeneratedStateCommand(kPropStateStreamingSource, VARIANT::Bstr(""), GetCommand(), this);
        else if (m_owner)
            m_owner->RunGeneratedStateCommand(kPropStateStreamingSource, VARIANT::Bstr(""), GetCommand(), this);
    }
    return S_OK;
}

HRESULT CQ7State::SetVideoCrop(const VARIANT& value) { return SetI2(value, &m_videoCrop, 0, 140); }
HRESULT CQ7State::SetVideoPassthru(const VARIANT& value) { return SetBool(value, &m_videoPassthru); }

// The last flag has no name because it is not used: the source is free text and is not looked up
// in the project.
HRESULT CQ7State::SetStreamingSource(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& v = value.bstrVal();
    if (v.size() >= kMaxNameLength) return S_FALSE;
    if (EqualsNoCase(v, m_streamingSource)) return S_OK;
    if (noUndo != VARIANT_TRUE) RecordOld(VARIANT::Bstr(m_streamingSource));
    m_streamingSource = v;
    return S_OK;
}

// Both font properties go through here, so that the font references follow the stored names.
HRESULT CQ7State::SetFontName(const VARIANT& value, std::string* field)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    // Font names are stored in lower case, so the same font written with different capitals ends
    // up as one name for the reference calls below.
    const std::string v = TextCompare::ToLower(value.bstrVal());
    if (EqualsNoCase(v, *field)) return S_OK;
    RecordOld(VARIANT::Bstr(*field));
    // The reference to the old font is dropped while the field still holds its name, and the new
    // one is added after the field is overwritten. Moving the assignment to either side of both
    // calls would release or add the wrong font.
    RemoveFontRef(*field);
    *field = v;
    AddFontRef(*field);
    return S_OK;
}

// Accepts VT_I4 as well as VT_I2, unlike SetI2.
HRESULT CQ7State::SetFontSizeValue(const VARIANT& value, std::int32_t* field)
{
    std::int32_t v = 0;
    if (value.vt() == VT_I2)
        v = value.iVal();
    else if (value.vt() == VT_I4)
        v = value.lVal();
    else
        return S_FALSE;
    if (v == *field) return S_OK;
    RecordOld(VARIANT::I2(static_cast<std::int16_t>(*field)));
    *field = v;
    return S_OK;
}

HRESULT CQ7State::SetFontFile(const VARIANT& value) { return SetFontName(value, &m_fontFile); }
HRESULT CQ7State::SetAltFontFile(const VARIANT& value) { return SetFontName(value, &m_altFontFile); }
HRESULT CQ7State::SetFontSize(const VARIANT& value) { return SetFontSizeValue(value, &m_fontSize); }
HRESULT CQ7State::SetAltFontSize(const VARIANT& value) { return SetFontSizeValue(value, &m_altFontSize); }

HRESULT CQ7State::SetText(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& v = value.bstrVal();
    // An exact comparison, because a change of capitals in the displayed text is a real change and
    // has to be stored.
    if (v == m_text) return S_OK;
    if (v.size() > kMaxTextLength) return S_FALSE;
    RecordOld(VARIANT::Bstr(m_text));
    m_text = v;
    // While its element is read the button takes its name from the element.
    if (m_number == 1 && m_button && m_button->TestFlagBit(CQ7Button::kLockID) == 0 &&
        m_button->TestFlagBit(CQ7Button::kReadingMark) == 0) {
        // The text of state 1 also names the button: its first 128 characters are used, with line
        // feeds turned into spaces, so "Lights", a line feed and "Off" gives "Lights Off". The
        // other states do not affect the name.
        std::string name = m_text.substr(0, 128);
        for (char& c : name)
            if (c == '\n') c = ' ';
        // Clearing the text keeps the button's last name. The rename is issued as a generated
        // button command that is given the current command, not written to the button directly.
        if (!name.empty()) m_button->SetGeneratedButtonCommand(kPropButtonName, VARIANT::Bstr(name), GetCommand());
    }
    return S_OK;
}

HRESULT CQ7State::SetJustifyText(const VARIANT& value) { return SetI2(value, &m_justifyText, 0, 9); }
// The bounds span the whole VT_I2 range, so for the offsets and the text effect SetI2 can refuse
// only a wrong type.
HRESULT CQ7State::SetOffsetTextX(const VARIANT& value) { return SetI2(value, &m_offsetTextX, -32768, 32767); }
HRESULT CQ7State::SetOffsetTextY(const VARIANT& value) { return SetI2(value, &m_offsetTextY, -32768, 32767); }
HRESULT CQ7State::SetEffectText(const VARIANT& value) { return SetI2(value, &m_effectText, -32768, 32767); }

// Word wrap and a marquee exclude each other: switching wrap on issues a generated command that
// sets the marquee direction to 0. States without a button are left alone.
HRESULT CQ7State::SetWordWrap(const VARIANT& value)
{
    const HRESULT hr = SetBool(value, &m_wordWrap);
    if (hr == S_OK && m_wordWrap == VARIANT_TRUE && m_button && m_marqueeDirection != 0)
        m_button->SetGeneratedStateCommand(kPropStateMarqueeDirection, VARIANT::I2(0), GetCommand(), this);
    return hr;
}

// The counterpart of SetWordWrap. Each side reacts only when its own property is switched on, so
// the generated "off" value does not set off another command in return.
HRESULT CQ7State::SetMarqueeDirection(const VARIANT& value)
{
    const HRESULT hr = SetI2(value, &m_marqueeDirection, 0, 5);
    if (hr == S_OK && m_marqueeDirection != 0 && m_button && m_wordWrap == VARIANT_TRUE)
        m_button->SetGeneratedStateCommand(kPropStateWordWrap, VARIANT::Bool(false), GetCommand(), this);
    return hr;
}

HRESULT CQ7State::SetMarqueeRepeat(const VARIANT& value) { return SetBool(value, &m_marqueeRepeat); }

// Stored without an undo record and without a case in SetProperty, so the copy id can be read by
// property id but is written only through this method.
HRESULT CQ7State::SetCopyID(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    m_copyId = value.lVal();
    return S_OK;
}

HRESULT CQ7State::SetSound(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL skipCheck)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& v = value.bstrVal();
    if (EqualsNoCase(v, m_sound)) return S_OK;
    if (v.size() >= kMaxNameLength) return S_FALSE;
    // Like images, a non-empty sound must be in the project unless skipCheck is set, and it cannot
    // be confirmed without a panel.
    if (!v.empty() && skipCheck != VARIANT_TRUE && (!m_panel || m_panel->IsSoundInProject(v) != VARIANT_TRUE))
        return S_FALSE;
    // With the panel's no-sound flag set, the call reports success but keeps the old sound. As the
    // test comes after the checks, a sound missing from the project is still refused with S_FALSE.
    if (m_panel && m_panel->GetNoSoundFlag() == VARIANT_TRUE) return S_OK;
    if (noUndo != VARIANT_TRUE) RecordOld(VARIANT::Bstr(m_sound));
    m_sound = v;
    return S_OK;
}

namespace {

// A non-zero setup-image value needs a setup-pages project whose panel type
// has dynamic setup pages.
bool SetupImagesAllowed(IQ7ButtonPanel* panel)
{
    // Each step that fails, and each answer that is not a VT_BOOL holding VARIANT_TRUE, counts as
    // not allowed.
    if (!panel) return false;
    VARIANT project;
    if (panel->GetSetupPagesProject(&project) != S_OK || project.vt() != VT_BOOL ||
        project.boolVal() != VARIANT_TRUE)
        return false;
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    CQ7PPF record;
    if (panel->FindPanelType(typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string(), &record) != S_OK)
        return false;
    VARIANT dynamic;
    record.GetHasDynamicSetupPages(&dynamic, 0);
    return dynamic.vt() == VT_BOOL && dynamic.boolVal() == VARIANT_TRUE;
}

}  // namespace

HRESULT CQ7State::SetScaleSetupImages(const VARIANT& value)
{
    // Checked before the project test so that a bad value fails in any project. Without setup
    // image support, 150 returns S_FALSE, while 50 returns S_OK and is not stored.
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 100) return S_FALSE;
    // Zero skips this test, so the setting can be reset even in a project that does not allow
    // setup images.
    if (value.iVal() != 0 && !SetupImagesAllowed(m_panel)) return S_OK;
    return SetI2(value, &m_scaleSetupImages, 0, 100);
}

// Follows the same rules as SetScaleSetupImages, with values from 0 to 3.
HRESULT CQ7State::SetStretchImage(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > 3) return S_FALSE;
    if (value.iVal() != 0 && !SetupImagesAllowed(m_panel)) return S_OK;
    return SetI2(value, &m_stretchImage, 0, 3);
}

// Follows the checks of SetMaskImage for one entry, including the emptied name during a paste, but
// an empty name here also removes the entry itself.
HRESULT CQ7State::SetBitmapEntryFileName(std::int32_t index, const VARIANT& value, VARIANT_BOOL noUndo,
                                         VARIANT_BOOL skipCheck)
{
    if (value.vt() != VT_BSTR || index < 1 || index > BitmapEntryCount()) return S_FALSE;
    CQ7BitmapEntry& entry = *m_bitmaps[static_cast<std::size_t>(index - 1)];
    std::string v = value.bstrVal();
    if (m_panel && m_panel->GetPastingMark() == VARIANT_TRUE &&
        m_panel->GetPasteControl(PasteControl::RetainImageReferences) != VARIANT_TRUE)
        v.clear();
    if (EqualsNoCase(v, entry.fileName)) return S_OK;
    if (v.size() >= kMaxNameLength) return S_FALSE;
    if (!v.empty() && skipCheck != VARIANT_TRUE && (!m_panel || m_panel->IsImageInProject(v) != VARIANT_TRUE))
        return S_FALSE;
    if (noUndo != VARIANT_TRUE) RecordOld(VARIANT::Bstr(entry.fileName));
    entry.fileName = v;
    // The entries behind the removed one move down: after clearing index 2 of three, the former
    // entry 3 answers to index 2. A caller clearing several entries should go from the highest
    // index to the lowest. The reference named entry is no longer valid after this line.
    if (v.empty()) m_bitmaps.erase(m_bitmaps.begin() + (index - 1));
    return S_OK;
}

// The index is checked before the value is looked at, and the field is then handled by SetI2 like
// a plain member. Entries take 0 to 10, one more than the 0 to 9 allowed for the text
// justification.
HRESULT CQ7State::SetBitmapEntryJustification(std::int32_t index, const VARIANT& value)
{
    if (index < 1 || index > BitmapEntryCount()) return S_FALSE;
    return SetI2(value, &m_bitmaps[static_cast<std::size_t>(index - 1)]->justification, 0, 10);
}
HRESULT CQ7State::SetBitmapEntryOffsetX(std::int32_t index, const VARIANT& value)
{
    if (index < 1 || index > BitmapEntryCount()) return S_FALSE;
    return SetI2(value, &m_bitmaps[static_cast<std::size_t>(index - 1)]->offsetX, -32768, 32767);
}
HRESULT CQ7State::SetBitmapEntryOffsetY(std::int32_t index, const VARIANT& value)
{
    if (index < 1 || index > BitmapEntryCount()) return S_FALSE;
    return SetI2(value, &m_bitmaps[static_cast<std::size_t>(index - 1)]->offsetY, -32768, 32767);
}

// Maps a property id to its setter. The state number and the copy id have no case, so trying to
// write them returns S_FALSE although GetProperty can read them. Bitmap entries need an index and
// are set through their own methods.
HRESULT CQ7State::SetProperty(std::int32_t id, const VARIANT& v)
{
    switch (id) {
    case kPropStateDrawOrder: return SetDrawOrder(v);
    case kPropStateBorderName: return SetBorder(v);
    // The two false flags mean that a change made by property id records undo and must name an
    // image in the project. Callers that need to bypass either have to call the setter directly;
    // the sound case works the same way.
    case kPropStateTintmaskImage: return SetMaskImage(v, VARIANT_FALSE, VARIANT_FALSE);
    case kPropStateBorderColor: return SetColorBorder(v);
    case kPropStateFillType: return SetFillType(v);
    case kPropStateFillColor: return SetColorFill(v);
    case kPropStateFillGradientColors: return SetGradientColors(v);
    case kPropStateGradientRadius: return SetGradientRadius(v);
    case kPropStateGradientCenterX: return SetGradientCenterX(v);
    case kPropStateGradientCenterY: return SetGradientCenterY(v);
    case kPropStateTextColor: return SetColorText(v);
    case kPropStateTextEffectColor: return SetEffectTextColor(v);
    case kPropStateSubPageLayoutColor: return SetColorLayout(v);
    case kPropStateOverallOpacity: return SetOverallOpacity(v);
    case kPropStateVideoFill: return SetVideoGraphicsFill(v);
    case kPropStateVideoCropping: return SetVideoCrop(v);
    case kPropStateVideoTouchPassThru: return SetVideoPassthru(v);
    case kPropStateStreamingSource: return SetStreamingSource(v, VARIANT_FALSE, VARIANT_FALSE);
    case kPropStateFont: return SetFontFile(v);
    case kPropStateFontSize: return SetFontSize(v);
    case kPropStateText: return SetText(v);
    case kPropStateTextJustification: return SetJustifyText(v);
    case kPropStateTextXOffset: return SetOffsetTextX(v);
    case kPropStateTextYOffset: return SetOffsetTextY(v);
    case kPropStateTextEffect: return SetEffectText(v);
    case kPropStateWordWrap: return SetWordWrap(v);
    case kPropStateSecondaryFont: return SetAltFontFile(v);
    case kPropStateSecondaryFontSize: return SetAltFontSize(v);
    case kPropStateSound: return SetSound(v, VARIANT_FALSE, VARIANT_FALSE);
    case kPropStateMarqueeDirection: return SetMarqueeDirection(v);
    case kPropStateMarqueeRepeat: return SetMarqueeRepeat(v);
    case kPropStateScaleSetupImages: return SetScaleSetupImages(v);
    case kPropStateStretchSetupImages: return SetStretchImage(v);
    default: return S_FALSE;
    }
}
