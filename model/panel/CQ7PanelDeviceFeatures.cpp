// The ports and codes of the devices a panel model carries: the light,
// motion, battery and cradle sensors, whose codes are filed in the code maps
// like button codes, the infrared emitters and receivers, the user IR ports
// and the VoIP command port; and the reserved codes of the panel type that
// are filed as "[Reserved]" entries.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeGroup.h"

namespace {

constexpr std::int32_t kHighestDevicePort = 100;
constexpr std::int32_t kUserIrEntryNumberId = 0x3002;
constexpr std::int32_t kUserIrEntryPortId = 0x3003;
constexpr std::int16_t kReservedMark = -1;
constexpr const char* kReservedHolderName = "[Reserved]";

HRESULT GiveI4(std::int32_t value, VARIANT* out)
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::I4(value);
    return S_OK;
}

}  // namespace

// One sensor: its port and code fields, the map its code is filed in under
// page 0 and the code property's id, the code's range and the first names
// its two setters file the entry under.
struct CQ7Panel::DeviceFeature {
    std::int32_t CQ7Panel::*port;
    std::int32_t CQ7Panel::*code;
    std::int32_t codePropertyId;
    std::int32_t kind;
    std::int32_t highestCode;
    const char* portSetterName;
    const char* codeSetterName;

    // Sets the panel's port or code field to the value, recording the old
    // one for undo. The feature's entry under page 0 follows under the
    // holder name: it moves with the port, and a code of 0 only takes it out.
    HRESULT Change(CQ7Panel& panel, std::int32_t CQ7Panel::*field, std::int32_t value, const char* holderName) const;

    static const DeviceFeature kLightSensorLevel;
    static const DeviceFeature kLightSensorChannel;
    static const DeviceFeature kMotionSensor;
    static const DeviceFeature kBatteryLevel;
    static const DeviceFeature kCradle;
};

const CQ7Panel::DeviceFeature CQ7Panel::DeviceFeature::kLightSensorLevel = {
    &CQ7Panel::m_lightSensorLevelPort, &CQ7Panel::m_lightSensorLevelCode, 0x14d, CQ7Panel::CodeMapLevel,
    CQ7Panel::kHighestLevelCode, "Light Sensor", "Light Sensor"};
const CQ7Panel::DeviceFeature CQ7Panel::DeviceFeature::kLightSensorChannel = {
    &CQ7Panel::m_lightSensorChannelPort, &CQ7Panel::m_lightSensorChannelCode, 0x14f, CQ7Panel::CodeMapChannel,
    CQ7Panel::kHighestChannelCode, "Light Sensor", "Light Sensor"};
const CQ7Panel::DeviceFeature CQ7Panel::DeviceFeature::kMotionSensor = {
    &CQ7Panel::m_motionSensorChannelPort, &CQ7Panel::m_motionSensorChannelCode, 0x151, CQ7Panel::CodeMapChannel,
    CQ7Panel::kHighestChannelCode, "Motion Sensor", "Motion Sensor"};
const CQ7Panel::DeviceFeature CQ7Panel::DeviceFeature::kBatteryLevel = {
    &CQ7Panel::m_batteryLevelPort, &CQ7Panel::m_batteryLevelCode, 0x153, CQ7Panel::CodeMapLevel,
    CQ7Panel::kHighestLevelCode, "BatteryLevel", "Battery Level"};
const CQ7Panel::DeviceFeature CQ7Panel::DeviceFeature::kCradle = {
    &CQ7Panel::m_cradleChannelPort, &CQ7Panel::m_cradleChannelCode, 0x15b, CQ7Panel::CodeMapChannel,
    CQ7Panel::kHighestChannelCode, "CradleChannel", "Cradle Channel"};

// ---- Sensors ----

HRESULT CQ7Panel::DeviceFeature::Change(CQ7Panel& panel, std::int32_t CQ7Panel::*field, std::int32_t value,
                                        const char* holderName) const
{
    std::int32_t& current = panel.*field;
    if (value == current) return S_OK;
    const VARIANT old = VARIANT::I4(current);
    panel.RecordUndo(&old);
    current = value;
    panel.RemovePanelCodeMap(0, codePropertyId, kind);
    panel.AddCodeMap(panel.*port, panel.*code, 0, codePropertyId, kind, holderName, std::string(), 0, 0);
    return S_OK;
}

HRESULT CQ7Panel::SetSensorPort(const DeviceFeature& feature, const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    const std::int32_t port = value.lVal();
    // The set-up pages' port carries no device code.
    if (port < 0 || port > kHighestDevicePort || port == m_setupPort) return S_FALSE;
    return feature.Change(*this, feature.port, port, feature.portSetterName);
}

HRESULT CQ7Panel::SetSensorCode(const DeviceFeature& feature, const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    const std::int32_t code = value.lVal();
    if (code < 0 || code > feature.highestCode) return S_FALSE;
    return feature.Change(*this, feature.code, code, feature.codeSetterName);
}

HRESULT CQ7Panel::SetLightSensorLevelPort(const VARIANT& value)
{
    return SetSensorPort(DeviceFeature::kLightSensorLevel, value);
}

HRESULT CQ7Panel::SetLightSensorLevelCode(const VARIANT& value)
{
    return SetSensorCode(DeviceFeature::kLightSensorLevel, value);
}

HRESULT CQ7Panel::SetLightSensorChannelPort(const VARIANT& value)
{
    return SetSensorPort(DeviceFeature::kLightSensorChannel, value);
}

HRESULT CQ7Panel::SetLightSensorChannelCode(const VARIANT& value)
{
    return SetSensorCode(DeviceFeature::kLightSensorChannel, value);
}

HRESULT CQ7Panel::SetMotionSensorChannelPort(const VARIANT& value)
{
    return SetSensorPort(DeviceFeature::kMotionSensor, value);
}

HRESULT CQ7Panel::SetMotionSensorChannelCode(const VARIANT& value)
{
    return SetSensorCode(DeviceFeature::kMotionSensor, value);
}

HRESULT CQ7Panel::SetBatteryLevelPort(const VARIANT& value)
{
    return SetSensorPort(DeviceFeature::kBatteryLevel, value);
}

HRESULT CQ7Panel::SetBatteryLevelCode(const VARIANT& value)
{
    return SetSensorCode(DeviceFeature::kBatteryLevel, value);
}

HRESULT CQ7Panel::SetCradleChannelPort(const VARIANT& value) { return SetSensorPort(DeviceFeature::kCradle, value); }
HRESULT CQ7Panel::SetCradleChannelCode(const VARIANT& value) { return SetSensorCode(DeviceFeature::kCradle, value); }

// ---- Infrared and VoIP ports ----

HRESULT CQ7Panel::SetIrPortORV38Emit(const VARIANT& value)
{
    return SetIntegerField(m_irPortORV38Emit, value, VT_I4, 0, kHighestDevicePort);
}

HRESULT CQ7Panel::SetIrPortORV455Emit(const VARIANT& value)
{
    return SetIntegerField(m_irPortORV455Emit, value, VT_I4, 0, kHighestDevicePort);
}

HRESULT CQ7Panel::SetIrPortORV38Recv(const VARIANT& value)
{
    return SetIntegerField(m_irPortORV38Recv, value, VT_I4, 0, kHighestDevicePort);
}

HRESULT CQ7Panel::SetIrPortORV455Recv(const VARIANT& value)
{
    return SetIntegerField(m_irPortORV455Recv, value, VT_I4, 0, kHighestDevicePort);
}

HRESULT CQ7Panel::SetVoipCommandPort(const VARIANT& value)
{
    return SetIntegerField(m_voipCommandPort, value, VT_I4, 1, kHighestDevicePort);
}

HRESULT CQ7Panel::SetIrPortUser1(std::int32_t number, const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > kHighestDevicePort) return S_FALSE;
    const std::int32_t port = value.lVal();
    const auto found = m_userIrPorts.find(number);
    const std::int32_t current = found == m_userIrPorts.end() ? 0 : found->second;
    if (port == current) return S_OK;
    const VARIANT old = VARIANT::I4(current);
    RecordUndo(&old);
    m_userIrPorts[number] = port;
    return S_OK;
}

HRESULT CQ7Panel::GetUserIRPort(std::int32_t number, VARIANT* out) const
{
    const auto found = m_userIrPorts.find(number);
    return GiveI4(found == m_userIrPorts.end() ? 0 : found->second, out);
}

HRESULT CQ7Panel::SetUserIRPortEntry(const CQ7DataModelItem* item)
{
    if (!item || item->ChildCount() < 2) return E_INVALIDARG;
    const CQ7DataModelItem* numberItem = item->ChildAt(0);
    const CQ7DataModelItem* portItem = item->ChildAt(1);
    if (!numberItem || !portItem) return E_INVALIDARG;
    std::int32_t id = 0;
    HRESULT hr = numberItem->GetPropertyID(&id);
    if (FAILED(hr)) return hr;
    if (id != kUserIrEntryNumberId) return E_INVALIDARG;
    hr = portItem->GetPropertyID(&id);
    if (FAILED(hr)) return hr;
    if (id != kUserIrEntryPortId) return E_INVALIDARG;
    VARIANT number;
    hr = numberItem->GetValue(&number);
    if (FAILED(hr)) return hr;
    VARIANT port;
    hr = portItem->GetValue(&port);
    if (FAILED(hr)) return hr;
    // The number is read as a 16-bit value whatever integer type carries it.
    std::int64_t wide = 0;
    if (number.vt() == VT_I2)
        wide = number.iVal();
    else if (number.vt() == VT_I4)
        wide = number.lVal();
    else
        return E_INVALIDARG;
    return SetIrPortUser1(static_cast<std::int16_t>(wide), port);
}

// ---- Getters ----

HRESULT CQ7Panel::GetSetupPort(VARIANT* out) const { return GiveI4(m_setupPort, out); }
HRESULT CQ7Panel::GetLightSensorLevelPort(VARIANT* out) const { return GiveI4(m_lightSensorLevelPort, out); }
HRESULT CQ7Panel::GetLightSensorLevelCode(VARIANT* out) const { return GiveI4(m_lightSensorLevelCode, out); }
HRESULT CQ7Panel::GetLightSensorChannelPort(VARIANT* out) const { return GiveI4(m_lightSensorChannelPort, out); }
HRESULT CQ7Panel::GetLightSensorChannelCode(VARIANT* out) const { return GiveI4(m_lightSensorChannelCode, out); }
HRESULT CQ7Panel::GetMotionSensorChannelPort(VARIANT* out) const { return GiveI4(m_motionSensorChannelPort, out); }
HRESULT CQ7Panel::GetMotionSensorChannelCode(VARIANT* out) const { return GiveI4(m_motionSensorChannelCode, out); }
HRESULT CQ7Panel::GetBatteryLevelPort(VARIANT* out) const { return GiveI4(m_batteryLevelPort, out); }
HRESULT CQ7Panel::GetBatteryLevelCode(VARIANT* out) const { return GiveI4(m_batteryLevelCode, out); }
HRESULT CQ7Panel::GetCradleChannelPort(VARIANT* out) const { return GiveI4(m_cradleChannelPort, out); }
HRESULT CQ7Panel::GetCradleChannelCode(VARIANT* out) const { return GiveI4(m_cradleChannelCode, out); }
HRESULT CQ7Panel::GetIrPortORV38Emit(VARIANT* out) const { return GiveI4(m_irPortORV38Emit, out); }
HRESULT CQ7Panel::GetIrPortORV455Emit(VARIANT* out) const { return GiveI4(m_irPortORV455Emit, out); }
HRESULT CQ7Panel::GetIrPortORV38Recv(VARIANT* out) const { return GiveI4(m_irPortORV38Recv, out); }
HRESULT CQ7Panel::GetIrPortORV455Recv(VARIANT* out) const { return GiveI4(m_irPortORV455Recv, out); }
HRESULT CQ7Panel::GetVoipCommandPort(VARIANT* out) const { return GiveI4(m_voipCommandPort, out); }

HRESULT CQ7Panel::GetCheckReservedCodes(std::int32_t kind, VARIANT* out) const
{
    switch (kind) {
    case CodeMapChannel: return GetCheckReservedChannels(out);
    case CodeMapAddress: return GetCheckReservedAddresses(out);
    case CodeMapLevel: return GetCheckReservedLevels(out);
    default: return E_INVALIDARG;
    }
}

// ---- Reserved codes of the panel type ----

HRESULT CQ7Panel::ReadReservedCodeGroups(const std::string& panelTypeName)
{
    if (panelTypeName.empty()) return E_INVALIDARG;
    std::string name = panelTypeName;
    CQ7PPF record;
    HRESULT hr = LookUpPanelType(&name, &record, VARIANT_TRUE);
    if (hr != S_OK) return hr;
    std::vector<const CQ7ReservedCodeGroup*> groups;
    if (record.GetReservedCodeGroups(&groups) != S_OK || groups.empty()) return S_FALSE;

    using SetGetter = HRESULT (CQ7ReservedCodeGroup::*)(CQ7ReservedCodeSet*) const;
    static constexpr struct {
        std::int32_t kind;
        SetGetter getter;
    } kKinds[] = {
        {CodeMapAddress, &CQ7ReservedCodeGroup::GetReservedAddresses},
        {CodeMapChannel, &CQ7ReservedCodeGroup::GetReservedChannels},
        {CodeMapLevel, &CQ7ReservedCodeGroup::GetReservedLevels},
    };
    bool entered = false;
    for (const CQ7ReservedCodeGroup* group : groups) {
        if (!group) continue;
        bool failed = false;
        for (const auto& kind : kKinds) {
            CQ7ReservedCodeSet set;
            if ((group->*kind.getter)(&set) != S_OK) continue;
            std::vector<CQ7CodeEntryEx> entries;
            set.GetEntries(&entries);
            for (const CQ7CodeEntryEx& entry : entries) {
                if (!entry.IsValid()) continue;
                if (entry.Port() < 1 || entry.Port() > kHighestDevicePort) continue;
                const HRESULT added = AddCodeMap(entry.Port(), entry.Code(), 0, entry.ReservedId(), kind.kind,
                                                 kReservedHolderName, entry.Text(), 0, kReservedMark);
                if (added != S_OK) {
                    failed = true;
                    break;
                }
                entered = true;
            }
        }
        // A failed filing ends the walk once the group's levels are done.
        if (failed) break;
    }
    return entered ? S_OK : S_FALSE;
}
