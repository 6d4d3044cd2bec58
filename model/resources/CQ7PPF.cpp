/*
 * Gives access to one panel-type record, by named getter or by property id. GetProperty and
 * SetProperty look an id up in the feature table first and go to their switch only when it is no
 * flag. The property setters pass the old value to RecordUndo before they change a field, while
 * the Add methods and SetIndex record nothing. Queries for system and reserved codes start from
 * the record's own entries and can go on through code groups held as plain pointers, so those
 * groups must outlive the record and its copies. Colour text is split and parsed once, when an
 * entry is added.
 */
#include "model/resources/CQ7PPF.h"

#include "model/core/TextCompare.h"
#include "model/resources/CQ7ReservedCodeGroup.h"
#include "model/resources/CQ7SysCodeGroup.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/core/PropertyIds.h"

#include <cctype>

namespace {

// These numbers pick a system code list in OwnCodes and GroupCodes. They don't match the kReserved
// kinds, where channels are 0 and addresses are 1, so the two sets must not be mixed.
constexpr std::int32_t kListAddresses = 0;
constexpr std::int32_t kListChannels = 1;
constexpr std::int32_t kListLevels = 2;

// Feature flags by property id: the bit and the default.
struct FeatureFlag {
    // The property id that GetProperty and SetProperty receive.
    std::int32_t id;
    // Position in m_features, counted from the lowest bit; it has to stay below kFeatureBitCount,
    // or SetFlag refuses it.
    std::int32_t bit;
    // Handed to ResourceGetBool next to the current state. It doesn't set the bits of a new
    // record, which start from kInitialFeatures.
    bool defaultValue;
};

// The bit numbers here must agree with those in the getter list below and in the TestBit calls of
// the class, because nothing ties them together at compile time.
constexpr FeatureFlag kFeatureFlags[] = {
    {kPropPanelTypeStreamingVideoCapable, 0, false},
    {kPropPanelTypeHasLightSensor, 1, false},
    {kPropPanelTypeHasMotionSensor, 2, false},
    {kPropPanelTypeHasBatteryLevel, 3, false},
    {kPropPanelTypeHasCradleSensor, 4, false},
    {kPropPanelTypeHasOrv38KHzIrEmitter, 5, false},
    {kPropPanelTypeHasOrv38KHzIrReceiver, 6, false},
    {kPropPanelTypeHasOrv455KHzIrEmitter, 7, false},
    {kPropPanelTypeHasOrv455KHzIrReceiver, 8, false},
    {kPropPanelTypeHasVoiceOverIp, 9, false},
    {kPropPanelTypePrivateTag, 10, false},
    {kPropPanelTypeIsAudioDisabled, 11, false},
    {kPropPanelTypeHasListBoxButtons, 12, false},
    {kPropPanelTypeHasListBoxSelection, 13, false},
    {kPropPanelTypeHasDynamicImages, 14, true},
    {kPropPanelTypeHasComputerControl, 15, true},
    {kPropPanelTypeHasScriblet, 16, true},
    {kPropPanelTypeHasTextEntryButtons, 17, true},
    {kPropPanelTypePanelPreviewEnabled, 18, true},
    {kPropPanelTypeHasDynamicSetupPages, 19, false},
    {kPropPanelTypeHasFilenameLimit, 20, false},
    {kPropPanelTypeHasExtension, 21, false},
    {kPropPanelTypeHasFlyouts, 22, false},
    {kPropPanelTypeHasPageFlipAnimations, 23, false},
    {kPropPanelTypeHasSubPageView, 24, false},
};

// Null tells GetProperty and SetProperty that the id is no feature flag, and they then try their
// switch.
const FeatureFlag* FindFeatureFlag(std::int32_t id)
{
    for (const FeatureFlag& flag : kFeatureFlags) {
        if (flag.id == id) return &flag;
    }
    return nullptr;
}

// Finds the default by bit for the named getters, so they use the same table value as GetProperty.
// A bit without a row gives false.
bool FlagDefault(std::int32_t bit)
{
    for (const FeatureFlag& flag : kFeatureFlags) {
        if (flag.bit == bit) return flag.defaultValue;
    }
    return false;
}

// Makes a separate copy, so that adding a reserved entry to one record leaves its copies alone.
// Null stays null, which GetReservedCodes takes to mean that the record has no set of its own.
std::unique_ptr<CQ7ReservedCodeSet> CloneSet(const std::unique_ptr<CQ7ReservedCodeSet>& set)
{
    return set ? std::make_unique<CQ7ReservedCodeSet>(*set) : nullptr;
}

bool IsColorSeparator(char c) { return c == '|' || c == ','; }

// Splits colour data at "|" and ",": runs of separators count as one,
// leading ones are skipped, a run of two or more at the very end gives one
// last empty token, and an empty text gives one empty token.
std::vector<std::string> SplitColorData(const std::string& text)
{
    std::vector<std::string> tokens;
    // The loop below yields nothing for an empty text, so its single empty token is made here. A
    // text of separators alone, such as "||", is not empty and gives no tokens at all.
    if (text.empty()) {
        tokens.emplace_back();
        return tokens;
    }
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n && IsColorSeparator(text[pos])) ++pos;
    while (pos < n) {
        std::size_t end = pos;
        while (end < n && !IsColorSeparator(text[end])) ++end;
        tokens.push_back(text.substr(pos, end - pos));
        // Counts the whole run of separators, so an empty field in the middle vanishes and later
        // tokens move up: "Red|255,,0|0,0,255" gives six tokens, not seven.
        std::size_t run = 0;
        while (end + run < n && IsColorSeparator(text[end + run])) ++run;
        pos = end + run;
        // "a|" ends with a run of one and gives just "a"; "a||" ends with a run of two and gives
        // "a" and an empty token.
        if (pos == n && run >= 2) tokens.emplace_back();
    }
    return tokens;
}

// Decimal reading as the C library's atoi: leading blanks and a sign, digits
// up to the first other character, none giving 0. Only the low 8 bits are
// kept, so wrapping arithmetic is enough.
std::uint32_t ColorComponent(const std::string& token)
{
    // The cast to unsigned char is needed because isspace is undefined for negative values, which
    // a plain char above 127 can have.
    std::size_t i = 0;
    while (i < token.size() && std::isspace(static_cast<unsigned char>(token[i]))) ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(token[i] - '0');
        ++i;
    }
    // Unsigned subtraction wraps, so "-1" becomes 0xFFFFFFFF here and 255 after the mask.
    if (negative) value = 0u - value;
    // Values above 255 wrap instead of being clamped: "300" gives 44.
    return value & 0xFFu;
}

// Packs three tokens with the first in the low byte: "255", "128", "0" give 0x0080FF. The caller
// must make sure that first + 2 is a valid index; AddColorEntry does so with its token count
// check.
std::uint32_t ColorFromTokens(const std::vector<std::string>& tokens, std::size_t first)
{
    return ColorComponent(tokens[first]) | (ColorComponent(tokens[first + 1]) << 8) |
           (ColorComponent(tokens[first + 2]) << 16);
}

}  // namespace

CQ7PPF::CQ7PPF() = default;

// The base is copied by its own constructor, then CopyFrom replaces the members' default values.
CQ7PPF::CQ7PPF(const CQ7PPF& other) : CQ7DMBase(other)
{
    CopyFrom(other);
}

CQ7PPF& CQ7PPF::operator=(const CQ7PPF& other)
{
    if (this != &other) {
        CQ7DMBase::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

CQ7PPF::~CQ7PPF() = default;

// Copies member by member because the unique_ptr sets rule out a generated copy. A new member has
// to be added here by hand, or copies silently keep their old or default value for it. Base state
// is left to the callers, apart from m_id.
void CQ7PPF::CopyFrom(const CQ7PPF& other)
{
    m_id = other.m_id;
    m_deviceId = other.m_deviceId;
    m_deviceIds = other.m_deviceIds;
    m_screenSize = other.m_screenSize;
    m_deviceClass = other.m_deviceClass;
    m_series = other.m_series;
    m_videoInputs = other.m_videoInputs;
    m_videoInputNames = other.m_videoInputNames;
    m_wirelessVideoInputs = other.m_wirelessVideoInputs;
    m_userIRCount = other.m_userIRCount;
    m_dynSetupWidth = other.m_dynSetupWidth;
    m_dynSetupHeight = other.m_dynSetupHeight;
    m_filenameLimit = other.m_filenameLimit;
    m_features = other.m_features;
    m_usbType = other.m_usbType;
    m_fdType = other.m_fdType;
    m_textType = other.m_textType;
    m_type = other.m_type;
    m_product = other.m_product;
    m_description = other.m_description;
    m_panelImage = other.m_panelImage;
    m_systemAddresses = other.m_systemAddresses;
    m_systemChannels = other.m_systemChannels;
    m_systemLevels = other.m_systemLevels;
    m_resolutions = other.m_resolutions;
    // Only the pointers are copied, so the copy refers to the same group objects as the source;
    // the same holds for m_reservedCodeGroups.
    m_sysCodeGroups = other.m_sysCodeGroups;
    m_colorEntries = other.m_colorEntries;
    // CloneSet gives each record a set of its own, and any set the target held before is freed by
    // the assignment.
    m_reservedAddresses = CloneSet(other.m_reservedAddresses);
    m_reservedChannels = CloneSet(other.m_reservedChannels);
    m_reservedLevels = CloneSet(other.m_reservedLevels);
    m_reservedCodeGroups = other.m_reservedCodeGroups;
}

// --- getters ---------------------------------------------------------------

HRESULT CQ7PPF::GetDeviceId(VARIANT* out, std::int32_t mode) const { return ResourceGetI4(out, mode, m_deviceId, 0); }
HRESULT CQ7PPF::GetScreenSize(VARIANT* out, std::int32_t mode) const { return ResourceGetI4(out, mode, m_screenSize, 0); }
// The last argument is a fixed number and isn't taken from the field's starting value. A change to
// an initial value in the class therefore doesn't change what is passed here.
HRESULT CQ7PPF::GetDeviceClass(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_deviceClass, 1); }
HRESULT CQ7PPF::GetSeries(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_series, 0); }
HRESULT CQ7PPF::GetVideoInputs(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_videoInputs, 0); }
HRESULT CQ7PPF::GetWirelessVideoInputCount(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetI2(out, mode, m_wirelessVideoInputs, 0);
}
HRESULT CQ7PPF::GetUserIRCount(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_userIRCount, 0); }
HRESULT CQ7PPF::GetDynamicSetupPageWidth(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetI2(out, mode, m_dynSetupWidth, 640);
}
HRESULT CQ7PPF::GetDynamicSetupPageHeight(VARIANT* out, std::int32_t mode) const
{
    return ResourceGetI2(out, mode, m_dynSetupHeight, 480);
}
HRESULT CQ7PPF::GetFilenameLimit(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_filenameLimit, 0); }
HRESULT CQ7PPF::GetUSBType(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_usbType, 1); }
HRESULT CQ7PPF::GetRIdaruzType(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_fdType, 0); }
HRESULT CQ7PPF::GetTextRenderingType(VARIANT* out, std::int32_t mode) const { return ResourceGetI2(out, mode, m_textType, 0); }
// The text getters pass no default, unlike the numeric ones.
HRESULT CQ7PPF::GetPanelType(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_type); }
HRESULT CQ7PPF::GetPanelProductName(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_product); }
HRESULT CQ7PPF::GetDescription(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_description); }
HRESULT CQ7PPF::GetPanelImageFile(VARIANT* out, std::int32_t mode) const { return ResourceGetText(out, mode, m_panelImage); }

// Shared by the named flag getters and GetProperty. TestBit returns a VARIANT_BOOL, which is
// turned into a plain bool before it is passed on.
HRESULT CQ7PPF::GetFlag(std::int32_t bit, bool defaultValue, VARIANT* out, std::int32_t mode) const
{
    return ResourceGetBool(out, mode, TestBit(bit) != VARIANT_FALSE, defaultValue);
}

// Writes one named getter for each flag. The default is looked up by bit and not repeated in the
// list, so it is changed only in kFeatureFlags.
#define RVL_PPF_FLAG_GETTER(name, bit)                                     \
    HRESULT CQ7PPF::name(VARIANT* out, std::int32_t mode) const            \
    {                                                                      \
        return GetFlag(bit, FlagDefault(bit), out, mode);                  \
    }

RVL_PPF_FLAG_GETTER(GetStreamingVideoCapable, 0)
RVL_PPF_FLAG_GETTER(GetHasLightSensor, 1)
RVL_PPF_FLAG_GETTER(GetHasMotionSensor, 2)
RVL_PPF_FLAG_GETTER(GetHasBatteryLevel, 3)
RVL_PPF_FLAG_GETTER(GetHasCradleSensor, 4)
RVL_PPF_FLAG_GETTER(GetHas38KHzIREmitter, 5)
RVL_PPF_FLAG_GETTER(GetHas38KHzIRReceiver, 6)
RVL_PPF_FLAG_GETTER(GetHas455KHzIREmitter, 7)
RVL_PPF_FLAG_GETTER(GetHas455KHzIRReceiver, 8)
RVL_PPF_FLAG_GETTER(GetHasVoiceOverIP, 9)
RVL_PPF_FLAG_GETTER(GetPrivateTag, 10)
RVL_PPF_FLAG_GETTER(GetIsAudioDisabled, 11)
RVL_PPF_FLAG_GETTER(GetHasListBoxButtons, 12)
RVL_PPF_FLAG_GETTER(GetHasListBoxSelection, 13)
RVL_PPF_FLAG_GETTER(GetHasDynamicImages, 14)
RVL_PPF_FLAG_GETTER(GetHasComputerControl, 15)
RVL_PPF_FLAG_GETTER(GetHasScriblet, 16)
RVL_PPF_FLAG_GETTER(GetHasTextEntryButtons, 17)
RVL_PPF_FLAG_GETTER(GetPanelPreviewEnabled, 18)
RVL_PPF_FLAG_GETTER(GetHasDynamicSetupPages, 19)
RVL_PPF_FLAG_GETTER(GetHasFilenameLimit, 20)
RVL_PPF_FLAG_GETTER(GetHasExtension, 21)
RVL_PPF_FLAG_GETTER(GetHasFlyouts, 22)
RVL_PPF_FLAG_GETTER(GetHasPageFlipAnimations, 23)
RVL_PPF_FLAG_GETTER(GetHasSubPageView, 24)

#undef RVL_PPF_FLAG_GETTER

HRESULT CQ7PPF::GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const
{
    // A flag id is answered here, so a new flag needs a table row but no case in the switch below.
    if (const FeatureFlag* flag = FindFeatureFlag(propertyId)) {
        return GetFlag(flag->bit, flag->defaultValue, out, mode);
    }
    switch (propertyId) {
    case kPropPanelTypePanelType: return GetPanelType(out, mode);
    case kPropPanelTypePanelProductName: return GetPanelProductName(out, mode);
    case kPropPanelTypeDescription160B: return GetDescription(out, mode);
    case kPropPanelTypeDeviceId: return GetDeviceId(out, mode);
    case kPropPanelTypeDeviceClass: return GetDeviceClass(out, mode);
    case kPropPanelTypePanelSeries: return GetSeries(out, mode);
    case kPropPanelTypeScreenSize: return GetScreenSize(out, mode);
    case kPropPanelTypePanelImageFile: return GetPanelImageFile(out, mode);
    case kPropPanelTypeVideoInputs: return GetVideoInputs(out, mode);
    case kPropPanelTypeWirelessVideoInputCount: return GetWirelessVideoInputCount(out, mode);
    case kPropPanelTypeUserIrCount: return GetUserIRCount(out, mode);
    case kPropPanelTypeUsbType: return GetUSBType(out, mode);
    case kPropPanelTypeDynamicSetupPageWidth: return GetDynamicSetupPageWidth(out, mode);
    case kPropPanelTypeDynamicSetupPageHeight: return GetDynamicSetupPageHeight(out, mode);
    case kPropPanelTypeRIdaruzType: return GetRIdaruzType(out, mode);
    case kPropPanelTypeFilenameLimit: return GetFilenameLimit(out, mode);
    case kPropPanelTypeTextRenderingType: return GetTextRenderingType(out, mode);
    default: return E_INVALIDARG;
    }
}

// --- setters ---------------------------------------------------------------

HRESULT CQ7PPF::SetShort(std::int32_t* field, const VARIANT& value)
{
    // The type must match exactly and nothing is converted: a VT_I4 value is refused even if its
    // number would fit. A refusal leaves both the field and the undo record untouched.
    if (value.vt() != VT_I2) return S_FALSE;
    // The field is 32 bits wide, but the values stored through this method come from a 16-bit
    // iVal, so the cast loses nothing of them.
    VARIANT old = VARIANT::I2(static_cast<std::int16_t>(*field));
    // Has to come before the assignment, while the old value is still known. Setting an equal
    // value is recorded too, unlike in SetFlag.
    RecordUndo(&old);
    *field = value.iVal();
    return S_OK;
}

HRESULT CQ7PPF::SetLong(std::int32_t* field, const VARIANT& value)
{
    // The 32-bit counterpart of SetShort, used for the device id and the screen size; a VT_I2
    // value is refused.
    if (value.vt() != VT_I4) return S_FALSE;
    VARIANT old = VARIANT::I4(*field);
    RecordUndo(&old);
    *field = value.lVal();
    return S_OK;
}

HRESULT CQ7PPF::SetString(std::string* field, const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    // Builds the VARIANT from the old text before the field is overwritten.
    VARIANT old = VARIANT::Bstr(*field);
    RecordUndo(&old);
    *field = value.bstrVal();
    return S_OK;
}

HRESULT CQ7PPF::SetFlag(std::int32_t bit, const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    // Keeps the shift below within the 25 flag bits; shifting a 32-bit value by 32 or more would
    // be undefined.
    if (bit < 0 || bit >= kFeatureBitCount) return E_INVALIDARG;
    const VARIANT_BOOL current = TestBit(bit);
    // Setting a flag to the state it already has succeeds without an undo step.
    if (value.boolVal() == current) return S_OK;
    VARIANT old = VARIANT::Bool(current != VARIANT_FALSE);
    RecordUndo(&old);
    if (value.boolVal() == VARIANT_TRUE) {
        m_features |= (1u << bit);
    } else {
        // The inverted mask clears this one bit and keeps the others: for bit 1, binary 0111
        // becomes 0101.
        m_features &= ~(1u << bit);
    }
    return S_OK;
}

HRESULT CQ7PPF::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    // The value type is checked by the chosen setter: flags need VT_BOOL, and the cases below need
    // VT_BSTR, VT_I4 or VT_I2, depending on the field.
    if (const FeatureFlag* flag = FindFeatureFlag(propertyId)) return SetFlag(flag->bit, value);
    switch (propertyId) {
    case kPropPanelTypePanelType: return SetString(&m_type, value);
    case kPropPanelTypePanelProductName: return SetString(&m_product, value);
    case kPropPanelTypeDescription160B: return SetString(&m_description, value);
    case kPropPanelTypePanelImageFile: return SetString(&m_panelImage, value);
    case kPropPanelTypeDeviceId: return SetLong(&m_deviceId, value);
    case kPropPanelTypeScreenSize: return SetLong(&m_screenSize, value);
    case kPropPanelTypeDeviceClass: return SetShort(&m_deviceClass, value);
    case kPropPanelTypePanelSeries: return SetShort(&m_series, value);
    case kPropPanelTypeVideoInputs: return SetShort(&m_videoInputs, value);
    case kPropPanelTypeWirelessVideoInputCount: return SetShort(&m_wirelessVideoInputs, value);
    case kPropPanelTypeUserIrCount: return SetShort(&m_userIRCount, value);
    case kPropPanelTypeUsbType: return SetShort(&m_usbType, value);
    case kPropPanelTypeDynamicSetupPageWidth: return SetShort(&m_dynSetupWidth, value);
    case kPropPanelTypeDynamicSetupPageHeight: return SetShort(&m_dynSetupHeight, value);
    case kPropPanelTypeRIdaruzType: return SetShort(&m_fdType, value);
    case kPropPanelTypeFilenameLimit: return SetShort(&m_filenameLimit, value);
    case kPropPanelTypeTextRenderingType: return SetShort(&m_textType, value);
    // An unknown id gives S_FALSE here but E_INVALIDARG in GetProperty. S_FALSE passes the FAILED
    // test, so a caller who needs to know must compare with S_OK.
    default: return S_FALSE;
    }
}

HRESULT CQ7PPF::SetIndex(std::int32_t index)
{
    // A refused index leaves m_id as it was.
    if (index > kMaxIndex) return S_FALSE;
    m_id = index;
    return S_OK;
}

// --- device ids and video inputs ---------------------------------------------

HRESULT CQ7PPF::AddDeviceId(std::int32_t id)
{
    if (id <= 0) return E_INVALIDARG;
    // The set drops duplicates: adding 5 twice gives S_OK, then S_FALSE. m_deviceId is a separate
    // field and isn't changed here.
    return m_deviceIds.insert(id).second ? S_OK : S_FALSE;
}

HRESULT CQ7PPF::GetDeviceIds(std::vector<std::int32_t>* out) const
{
    // The caller has to pass an empty vector; one with contents is refused, not overwritten as in
    // the other list getters.
    if (!out || !out->empty()) return E_INVALIDARG;
    out->assign(m_deviceIds.begin(), m_deviceIds.end());
    // S_FALSE with an empty result means that no ids were added; it is not an error.
    return m_deviceIds.empty() ? S_FALSE : S_OK;
}

HRESULT CQ7PPF::HasDeviceId(std::int32_t id, VARIANT_BOOL* out) const
{
    // Looks only at ids added through AddDeviceId, so an id stored in m_deviceId by SetProperty
    // doesn't count.
    if (!out) return E_INVALIDARG;
    *out = m_deviceIds.count(id) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7PPF::AddVideoInputName(const std::string& name)
{
    // An empty name is dropped but still reported as S_OK. The number in m_videoInputs is kept
    // separately and doesn't follow this list.
    if (!name.empty()) m_videoInputNames.push_back(name);
    return S_OK;
}

HRESULT CQ7PPF::GetVideoInputNames(std::vector<std::string>* out) const
{
    if (!out) return S_FALSE;
    *out = m_videoInputNames;
    return S_OK;
}

// --- system codes --------------------------------------------------------------

const std::vector<CQ7CodeEntry>& CQ7PPF::OwnCodes(std::int32_t list) const
{
    // Anything other than the first two list numbers ends up at the levels, so callers must pass
    // one of the kList constants.
    return list == kListAddresses ? m_systemAddresses : list == kListChannels ? m_systemChannels : m_systemLevels;
}

// The writable form of the same choice, used by the AddSystem methods; both must map the numbers
// alike.
std::vector<CQ7CodeEntry>& CQ7PPF::OwnCodes(std::int32_t list)
{
    return list == kListAddresses ? m_systemAddresses : list == kListChannels ? m_systemChannels : m_systemLevels;
}

namespace {

// Must map the list numbers exactly as OwnCodes does, or the record's addresses would be joined
// with a group's channels.
const std::vector<CQ7CodeEntry>& GroupCodes(const CQ7SysCodeGroup& group, std::int32_t list)
{
    return list == kListAddresses ? group.Addresses() : list == kListChannels ? group.Channels() : group.Levels();
}

}  // namespace

// The three Add methods append without looking for duplicates.
HRESULT CQ7PPF::AddSystemAddress(const CQ7CodeEntry& entry) { OwnCodes(kListAddresses).push_back(entry); return S_OK; }
HRESULT CQ7PPF::AddSystemChannel(const CQ7CodeEntry& entry) { OwnCodes(kListChannels).push_back(entry); return S_OK; }
HRESULT CQ7PPF::AddSystemLevel(const CQ7CodeEntry& entry) { OwnCodes(kListLevels).push_back(entry); return S_OK; }

HRESULT CQ7PPF::GetSystemCodes(std::int32_t list, std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const
{
    if (!out) return S_FALSE;
    *out = OwnCodes(list);
    // Any nonzero value includes the groups. Entries are appended in the order the groups were
    // added and duplicates stay: own codes 1, 2 and a group with 2, 3 give 1, 2, 2, 3.
    if (includeGroups) {
        for (const CQ7SysCodeGroup* group : m_sysCodeGroups) {
            // AddSystemCodeGroup stores null pointers unchecked, so each loop over the groups has
            // to skip them.
            if (!group) continue;
            const std::vector<CQ7CodeEntry>& codes = GroupCodes(*group, list);
            out->insert(out->end(), codes.begin(), codes.end());
        }
    }
    return S_OK;
}

HRESULT CQ7PPF::GetSystemAddresses(std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const
{
    return GetSystemCodes(kListAddresses, out, includeGroups);
}
HRESULT CQ7PPF::GetSystemChannels(std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const
{
    return GetSystemCodes(kListChannels, out, includeGroups);
}
HRESULT CQ7PPF::GetSystemLevels(std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const
{
    return GetSystemCodes(kListLevels, out, includeGroups);
}

// Always searches the groups as well, unlike GetSystemCodes, where the caller chooses. The search
// stops at the first match, and own entries come first.
HRESULT CQ7PPF::IsSystemCode(std::int32_t list, std::int32_t code) const
{
    for (const CQ7CodeEntry& entry : OwnCodes(list)) {
        if (entry.Code() == code) return S_OK;
    }
    for (const CQ7SysCodeGroup* group : m_sysCodeGroups) {
        if (!group) continue;
        for (const CQ7CodeEntry& entry : GroupCodes(*group, list)) {
            if (entry.Code() == code) return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PPF::IsSystemAddress(std::int32_t code) const { return IsSystemCode(kListAddresses, code); }
HRESULT CQ7PPF::IsSystemChannel(std::int32_t code) const { return IsSystemCode(kListChannels, code); }
HRESULT CQ7PPF::IsSystemLevel(std::int32_t code) const { return IsSystemCode(kListLevels, code); }

// Keeps only the pointer and never deletes it. Adding the same group twice makes its codes appear
// twice in the merged lists.
HRESULT CQ7PPF::AddSystemCodeGroup(const CQ7SysCodeGroup* group)
{
    m_sysCodeGroups.push_back(group);
    return S_OK;
}

// The same rules hold as for system groups; GetReservedCodes skips null entries.
HRESULT CQ7PPF::AddReservedCodeGroup(const CQ7ReservedCodeGroup* group)
{
    m_reservedCodeGroups.push_back(group);
    return S_OK;
}

HRESULT CQ7PPF::GetSysCodeGroups(std::vector<const CQ7SysCodeGroup*>* out) const
{
    if (!out) return S_FALSE;
    *out = m_sysCodeGroups;
    return S_OK;
}

HRESULT CQ7PPF::GetReservedCodeGroups(std::vector<const CQ7ReservedCodeGroup*>* out) const
{
    if (!out) return S_FALSE;
    *out = m_reservedCodeGroups;
    return S_OK;
}

// --- reserved codes ----------------------------------------------------------------

HRESULT CQ7PPF::AddOwnReservedEntry(std::int32_t kind, const CQ7CodeEntryEx& entry)
{
    // Points at the member's unique_ptr, not at the set, so that a missing set can be created in
    // place below.
    std::unique_ptr<CQ7ReservedCodeSet>* set = nullptr;
    switch (kind) {
    case kReservedChannels: set = &m_reservedChannels; break;
    case kReservedAddresses: set = &m_reservedAddresses; break;
    case kReservedLevels: set = &m_reservedLevels; break;
    // Leaves before anything is created, so an unknown kind changes nothing.
    default: return E_INVALIDARG;
    }
    if (!*set) *set = std::make_unique<CQ7ReservedCodeSet>();
    return (*set)->AddEntry(&entry);
}

HRESULT CQ7PPF::GetReservedCodes(std::int32_t kind, CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const
{
    if (!out) return S_FALSE;
    // Cleared before any other result is decided, so a caller who gets S_FALSE for a non-null set
    // finds it empty and without old entries.
    out->Clear();
    // A reference, because a unique_ptr can't be copied. Kinds other than channels and addresses
    // fall through to the levels, which is why GetReservedSet checks the kind first.
    const std::unique_ptr<CQ7ReservedCodeSet>& own =
        kind == kReservedChannels ? m_reservedChannels : kind == kReservedAddresses ? m_reservedAddresses : m_reservedLevels;
    HRESULT result = S_FALSE;
    if (own) {
        out->CopyFrom(*own);
        result = S_OK;
    }
    if (!includeGroups) return result;
    for (const CQ7ReservedCodeGroup* group : m_reservedCodeGroups) {
        if (!group) continue;
        // A fresh set for each group keeps one group's entries from being carried over to the
        // next.
        CQ7ReservedCodeSet groupSet;
        HRESULT hr = kind == kReservedChannels    ? group->GetReservedChannels(&groupSet)
                     : kind == kReservedAddresses ? group->GetReservedAddresses(&groupSet)
                                                  : group->GetReservedLevels(&groupSet);
        // S_FALSE counts as success for FAILED, so it needs a test of its own; such a group is
        // passed over and the next one is tried.
        if (hr == S_FALSE) continue;
        // Stops the merging but keeps what is already in the set, with the result reached so far.
        if (FAILED(hr)) break;
        std::vector<CQ7CodeEntryEx> entries;
        groupSet.GetEntries(&entries);
        for (const CQ7CodeEntryEx& entry : entries) {
            HRESULT added = out->AddEntry(&entry);
            if (FAILED(added)) return result;
            // Just one entry accepted with S_OK turns the result into S_OK. Other success codes
            // leave it alone, so a record without its own set can still end with S_FALSE.
            if (added == S_OK) result = S_OK;
        }
    }
    return result;
}

HRESULT CQ7PPF::GetReservedAddressSet(CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const
{
    return GetReservedCodes(kReservedAddresses, out, includeGroups);
}
HRESULT CQ7PPF::GetReservedChannelSet(CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const
{
    return GetReservedCodes(kReservedChannels, out, includeGroups);
}
HRESULT CQ7PPF::GetReservedLevelSet(CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const
{
    return GetReservedCodes(kReservedLevels, out, includeGroups);
}

HRESULT CQ7PPF::GetReservedSet(std::int32_t kind, CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const
{
    // The other three public getters pass a fixed kind; here it comes from the caller and must be
    // checked, and out is left untouched on refusal.
    if (kind != kReservedChannels && kind != kReservedAddresses && kind != kReservedLevels) return E_INVALIDARG;
    return GetReservedCodes(kind, out, includeGroups);
}

// --- resolutions ---------------------------------------------------------------------

HRESULT CQ7PPF::AddResolution(const CQ7Resolutions& resolution)
{
    // Appended in call order without a check for duplicates; FindResolution relies on that order
    // when a size occurs twice.
    m_resolutions.push_back(resolution);
    return S_OK;
}

HRESULT CQ7PPF::GetResolutions(std::vector<CQ7Resolutions>* out) const
{
    if (!out) return S_FALSE;
    *out = m_resolutions;
    return S_OK;
}

HRESULT CQ7PPF::FindResolution(const std::pair<std::int32_t, std::int32_t>& size, CQ7Resolutions* out) const
{
    if (!out) return E_INVALIDARG;
    for (const CQ7Resolutions& resolution : m_resolutions) {
        // Both sides must match in this order: 640 by 480 isn't found by asking for 480 by 640.
        // Without a match, out keeps its old contents.
        if (resolution.Width() == size.first && resolution.Height() == size.second) {
            *out = resolution;
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PPF::CountResolutions(std::int32_t* out, VARIANT_BOOL filter) const
{
    if (!out) return E_INVALIDARG;
    std::int32_t count = 0;
    for (const CQ7Resolutions& resolution : m_resolutions) {
        // Tests for VARIANT_TRUE itself, so any other value counts all resolutions, unlike
        // includeGroups, where any nonzero value will do.
        if (filter == VARIANT_TRUE && resolution.IsSystemOnly()) continue;
        ++count;
    }
    *out = count;
    return S_OK;
}

// --- colour entries ----------------------------------------------------------------------

HRESULT CQ7PPF::AddColorEntry(const std::string* colorData, const std::string& deviceImage,
                              const std::string& bezelImage)
{
    if (!colorData) return E_POINTER;
    std::vector<std::string> tokens = SplitColorData(*colorData);
    // Seven tokens are a name and two colours of three parts each. The check protects the indexes
    // up to 6 used below; further tokens are ignored.
    if (tokens.size() < 7) return E_INVALIDARG;
    tagCOLORENTRY entry;
    entry.name = tokens[0];
    // The first triple in the text is the second colour: "Red|255,0,0|0,0,255" gives secondColor
    // 0x0000FF from tokens 1 to 3 and firstColor 0xFF0000 from tokens 4 to 6.
    entry.secondColor = ColorFromTokens(tokens, 1);
    entry.firstColor = ColorFromTokens(tokens, 4);
    entry.deviceImage = deviceImage;
    entry.bezelImage = bezelImage;
    // Names aren't checked for duplicates; FindColorEntry returns the entry that was added first.
    m_colorEntries.push_back(entry);
    return S_OK;
}

HRESULT CQ7PPF::GetColorEntries(std::vector<tagCOLORENTRY>* out) const
{
    if (!out) return S_FALSE;
    *out = m_colorEntries;
    return S_OK;
}

HRESULT CQ7PPF::FindColorEntry(const std::string& name, tagCOLORENTRY* out) const
{
    for (const tagCOLORENTRY& entry : m_colorEntries) {
        if (TextCompare::EqualsNoCase(entry.name, name)) {
            // A null out is allowed and makes the call a plain test of whether the name exists.
            if (out) *out = entry;
            return S_OK;
        }
    }
    return S_FALSE;
}
