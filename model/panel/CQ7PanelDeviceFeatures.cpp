// The device features' setters and readers: the sensor ports and codes with
// the re-filing of their code entries, the infrared, user IR and VoIP ports.
#include "model/panel/CQ7PanelDeviceFeatures.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

namespace {

// The code-map kinds the sensors file their codes in, and the codes' ranges.
constexpr std::int32_t kChannelMap = 0;
constexpr std::int32_t kLevelMap = 2;
constexpr std::int32_t kHighestChannelCode = 4000;
constexpr std::int32_t kHighestLevelCode = 600;

// Whatever the caller's VARIANT held is replaced by a VT_I4 value; a null out is answered with
// S_FALSE and nothing is written.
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
struct CQ7PanelDeviceFeatures::Sensor {
    // Pointers to members let one static record serve whichever object is being set:
    // this->*sensor.port picks the field at run time, so the two shared setters need no branch per
    // sensor.
    std::int32_t CQ7PanelDeviceFeatures::*port;
    std::int32_t CQ7PanelDeviceFeatures::*code;
    std::int32_t codePropertyId;
    std::int32_t kind;
    // This is an inclusive bound: with 600, a code of 600 is taken and 601 is refused.
    std::int32_t highestCode;
    // The name travels with each re-filing, so the entry carries the name that belongs to the
    // setter that last changed the sensor.
    const char* portSetterName;
    const char* codeSetterName;

    // The records are only declared here and defined after the struct, because Sensor is still
    // incomplete inside its own body and cannot be initialised there.
    static const Sensor kLightSensorLevel;
    static const Sensor kLightSensorChannel;
    static const Sensor kMotionSensor;
    static const Sensor kBatteryLevel;
    static const Sensor kCradle;
};

using D = CQ7PanelDeviceFeatures;

const D::Sensor D::Sensor::kLightSensorLevel = {&D::m_lightSensorLevelPort,
                                                &D::m_lightSensorLevelCode,
                                                kPropPanelLightSensorLevelCode,
                                                kLevelMap,
                                                kHighestLevelCode,
                                                "Light Sensor",
                                                "Light Sensor"};
const D::Sensor D::Sensor::kLightSensorChannel = {&D::m_lightSensorChannelPort,
                                                  &D::m_lightSensorChannelCode,
                                                  kPropPanelLightSensorChannelCode,
                                                  kChannelMap,
                                                  kHighestChannelCode,
                                                  "Light Sensor",
                                                  "Light Sensor"};
const D::Sensor D::Sensor::kMotionSensor = {&D::m_motionSensorChannelPort,
                                            &D::m_motionSensorChannelCode,
                                            kPropPanelMotionSensorChannelCode,
                                            kChannelMap,
                                            kHighestChannelCode,
                                            "Motion Sensor",
                                            "Motion Sensor"};
// The two names differ here: a port change files the entry as "BatteryLevel", a code change as
// "Battery Level".
const D::Sensor D::Sensor::kBatteryLevel = {&D::m_batteryLevelPort, &D::m_batteryLevelCode, kPropPanelBatteryLevelCode,
                                            kLevelMap, kHighestLevelCode, "BatteryLevel", "Battery Level"};
const D::Sensor D::Sensor::kCradle = {&D::m_cradleChannelPort, &D::m_cradleChannelCode, kPropPanelCradleChannelCode,
                                      kChannelMap, kHighestChannelCode, "CradleChannel", "Cradle Channel"};

// ---- Sensors ----

// Sets the port or code field to the value, recording the old one for undo.
// The sensor's entry under page 0 follows under the holder name: it moves
// with the port, and a code of 0 only takes it out.
HRESULT CQ7PanelDeviceFeatures::ChangeSensor(const Sensor& sensor, std::int32_t CQ7PanelDeviceFeatures::*field,
                                             std::int32_t value, const char* holderName)
{
    // A reference to the member, so it shows the old value up to the assignment below and the new
    // one after it.
    std::int32_t& current = this->*field;
    // Setting the value already held is a success that leaves no undo record and does not touch
    // the code map.
    if (value == current) return S_OK;
    // The old value must be recorded before the assignment, which overwrites the field it is read
    // from.
    m_host.RecordDeviceChange(VARIANT::I4(current));
    current = value;
    // Port and code are both read after the assignment, so the pair holds the new value and its
    // unchanged partner. For a motion sensor at port 1 with code 0, setting the code to 25
    // re-files kind 0 with port 1, code 25 and the name "Motion Sensor".
    m_host.RefileDeviceCode(sensor.kind, sensor.codePropertyId, this->*sensor.port, this->*sensor.code, holderName);
    return S_OK;
}

// A refused value gives S_FALSE, which SUCCEEDED counts as success, so a caller must compare with
// S_OK to learn whether the port was taken.
HRESULT CQ7PanelDeviceFeatures::SetSensorPort(const Sensor& sensor, const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    const std::int32_t port = value.lVal();
    // The set-up pages' port carries no device code.
    if (port < 0 || port > kHighestDevicePort || port == m_host.DeviceSetupPort()) return S_FALSE;
    return ChangeSensor(sensor, sensor.port, port, sensor.portSetterName);
}

HRESULT CQ7PanelDeviceFeatures::SetSensorCode(const Sensor& sensor, const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    const std::int32_t code = value.lVal();
    // 0 passes for each sensor, since it is the value that leaves a sensor without a filed entry.
    if (code < 0 || code > sensor.highestCode) return S_FALSE;
    return ChangeSensor(sensor, sensor.code, code, sensor.codeSetterName);
}

HRESULT D::SetLightSensorLevelPort(const VARIANT& value) { return SetSensorPort(Sensor::kLightSensorLevel, value); }
HRESULT D::SetLightSensorLevelCode(const VARIANT& value) { return SetSensorCode(Sensor::kLightSensorLevel, value); }
HRESULT D::SetLightSensorChannelPort(const VARIANT& value) { return SetSensorPort(Sensor::kLightSensorChannel, value); }
HRESULT D::SetLightSensorChannelCode(const VARIANT& value) { return SetSensorCode(Sensor::kLightSensorChannel, value); }
HRESULT D::SetMotionSensorChannelPort(const VARIANT& value) { return SetSensorPort(Sensor::kMotionSensor, value); }
HRESULT D::SetMotionSensorChannelCode(const VARIANT& value) { return SetSensorCode(Sensor::kMotionSensor, value); }
HRESULT D::SetBatteryLevelPort(const VARIANT& value) { return SetSensorPort(Sensor::kBatteryLevel, value); }
HRESULT D::SetBatteryLevelCode(const VARIANT& value) { return SetSensorCode(Sensor::kBatteryLevel, value); }
HRESULT D::SetCradleChannelPort(const VARIANT& value) { return SetSensorPort(Sensor::kCradle, value); }
HRESULT D::SetCradleChannelCode(const VARIANT& value) { return SetSensorCode(Sensor::kCradle, value); }

// ---- Infrared and VoIP ports ----

HRESULT CQ7PanelDeviceFeatures::SetPort(std::int32_t& field, const VARIANT& value, std::int32_t low)
{
    if (value.vt() != VT_I4) return S_FALSE;
    const std::int32_t number = value.lVal();
    // Only the lower bound differs between callers: with low 1 a port of 0 is refused, with low 0
    // it is stored. 100 is the last port taken in both cases.
    if (number < low || number > kHighestDevicePort) return S_FALSE;
    if (number == field) return S_OK;
    // These ports have no code beside them, so the host gets the undo record and no re-filing.
    m_host.RecordDeviceChange(VARIANT::I4(field));
    field = number;
    return S_OK;
}

HRESULT D::SetIrPortORV38Emit(const VARIANT& value) { return SetPort(m_irPortORV38Emit, value, 0); }
HRESULT D::SetIrPortORV455Emit(const VARIANT& value) { return SetPort(m_irPortORV455Emit, value, 0); }
HRESULT D::SetIrPortORV38Recv(const VARIANT& value) { return SetPort(m_irPortORV38Recv, value, 0); }
HRESULT D::SetIrPortORV455Recv(const VARIANT& value) { return SetPort(m_irPortORV455Recv, value, 0); }
HRESULT D::SetVoipCommandPort(const VARIANT& value) { return SetPort(m_voipCommandPort, value, 1); }

HRESULT CQ7PanelDeviceFeatures::SetIrPortUser1(std::int32_t number, const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() < 0 || value.lVal() > kHighestDevicePort) return S_FALSE;
    const std::int32_t port = value.lVal();
    // A number without an entry reads as 0, so setting 0 for it ends at the next line and adds
    // nothing. An entry that holds 5 and is set to 0 stays in the map with port 0.
    const std::int32_t current = UserIRPort(number);
    if (port == current) return S_OK;
    m_host.RecordDeviceChange(VARIANT::I4(current));
    m_userIrPorts[number] = port;
    return S_OK;
}

std::int32_t CQ7PanelDeviceFeatures::UserIRPort(std::int32_t number) const
{
    // The lookup uses find because operator[] would add an entry for each number asked about, and
    // a const map does not allow it.
    const auto found = m_userIrPorts.find(number);
    return found == m_userIrPorts.end() ? 0 : found->second;
}

HRESULT CQ7PanelDeviceFeatures::GetUserIRPort(std::int32_t number, VARIANT* out) const
{
    return GiveI4(UserIRPort(number), out);
}

// The shape of the item is checked in full before anything is stored, so an error return leaves
// the port map as it was. Failures of the item's own readers are passed on unchanged.
HRESULT CQ7PanelDeviceFeatures::SetUserIRPortEntry(const CQ7DataModelItem* item)
{
    if (!item || item->ChildCount() < 2) return E_INVALIDARG;
    const CQ7DataModelItem* numberItem = item->ChildAt(0);
    const CQ7DataModelItem* portItem = item->ChildAt(1);
    if (!numberItem || !portItem) return E_INVALIDARG;
    std::int32_t id = 0;
    HRESULT hr = numberItem->GetPropertyID(&id);
    if (FAILED(hr)) return hr;
    // id is reused for the second child, so this check has to come before the next read.
    if (id != kPropUserIrPortId) return E_INVALIDARG;
    hr = portItem->GetPropertyID(&id);
    if (FAILED(hr)) return hr;
    if (id != kPropUserIrPortValue) return E_INVALIDARG;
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
    // A number of 5 stays 5, while a VT_I4 number of 70000 becomes 4464. The port is checked by
    // the setter, which takes VT_I4 only: a port carried as VT_I2 gives S_FALSE, although a VT_I2
    // number is accepted.
    return SetIrPortUser1(static_cast<std::int16_t>(wide), port);
}
