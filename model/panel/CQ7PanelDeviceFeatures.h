// The ports and codes of the devices a panel model carries: the light,
// motion, battery and cradle sensors, whose codes are filed in the panel's
// code maps like button codes, the infrared emitters and receivers, the user
// IR ports and the VoIP command port. The setters check the value, record
// the old one for undo through the host and re-file a sensor's code entry.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <string>

class CQ7DataModelItem;

// What the device features need of the panel that holds them.
class IQ7DeviceFeatureHost {
public:
    // Records the value a property had before the set that runs now.
    virtual void RecordDeviceChange(const VARIANT& oldValue) = 0;
    // Takes the sensor's entry (holder 0, button codePropertyId) out of the
    // code map of the kind and files it again with the port and code.
    virtual void RefileDeviceCode(std::int32_t kind, std::int32_t codePropertyId, std::int32_t port,
                                  std::int32_t code, const std::string& holderName) = 0;
    // The port of the panel's set-up pages, which carries no device code.
    virtual std::int32_t DeviceSetupPort() const = 0;

protected:
    ~IQ7DeviceFeatureHost() = default;
};

class CQ7PanelDeviceFeatures {
public:
    static constexpr std::int32_t kHighestDevicePort = 100;

    explicit CQ7PanelDeviceFeatures(IQ7DeviceFeatureHost& host) : m_host(host) {}
    CQ7PanelDeviceFeatures(const CQ7PanelDeviceFeatures&) = delete;
    CQ7PanelDeviceFeatures& operator=(const CQ7PanelDeviceFeatures&) = delete;

    // Sensor ports: VT_I4 from 0 to 100 and not the setup port; sensor
    // codes: VT_I4 from 0 to 600 (levels) or 4000 (channels). Else 1.
    HRESULT SetLightSensorLevelPort(const VARIANT& value);
    HRESULT SetLightSensorLevelCode(const VARIANT& value);
    HRESULT SetLightSensorChannelPort(const VARIANT& value);
    HRESULT SetLightSensorChannelCode(const VARIANT& value);
    HRESULT SetMotionSensorChannelPort(const VARIANT& value);
    HRESULT SetMotionSensorChannelCode(const VARIANT& value);
    HRESULT SetBatteryLevelPort(const VARIANT& value);
    HRESULT SetBatteryLevelCode(const VARIANT& value);
    HRESULT SetCradleChannelPort(const VARIANT& value);
    HRESULT SetCradleChannelCode(const VARIANT& value);
    // IR ports: VT_I4 from 0 to 100; the VoIP command port from 1 to 100.
    HRESULT SetIrPortORV38Emit(const VARIANT& value);
    HRESULT SetIrPortORV455Emit(const VARIANT& value);
    HRESULT SetIrPortORV38Recv(const VARIANT& value);
    HRESULT SetIrPortORV455Recv(const VARIANT& value);
    HRESULT SetVoipCommandPort(const VARIANT& value);
    // The port of any user IR number: VT_I4 from 0 to 100; a number without
    // an entry reads as 0 and gets one on its first non-zero port.
    HRESULT SetIrPortUser1(std::int32_t number, const VARIANT& value);
    HRESULT GetUserIRPort(std::int32_t number, VARIANT* out) const;
    std::int32_t UserIRPort(std::int32_t number) const;
    const std::map<std::int32_t, std::int32_t>& UserIRPorts() const { return m_userIrPorts; }
    // An entry read from the project file: no undo, no checks beyond the reader's.
    void LoadUserIRPort(std::int32_t number, std::int32_t port) { m_userIrPorts[number] = port; }
    // An irPortEntry item: children 0x3002 (the number) and 0x3003 (the
    // port), in that order; E_INVALIDARG when they are not there.
    HRESULT SetUserIRPortEntry(const CQ7DataModelItem* item);

    std::int32_t LightSensorLevelPort() const { return m_lightSensorLevelPort; }
    std::int32_t LightSensorLevelCode() const { return m_lightSensorLevelCode; }
    std::int32_t LightSensorChannelPort() const { return m_lightSensorChannelPort; }
    std::int32_t LightSensorChannelCode() const { return m_lightSensorChannelCode; }
    std::int32_t MotionSensorChannelPort() const { return m_motionSensorChannelPort; }
    std::int32_t MotionSensorChannelCode() const { return m_motionSensorChannelCode; }
    std::int32_t BatteryLevelPort() const { return m_batteryLevelPort; }
    std::int32_t BatteryLevelCode() const { return m_batteryLevelCode; }
    std::int32_t CradleChannelPort() const { return m_cradleChannelPort; }
    std::int32_t CradleChannelCode() const { return m_cradleChannelCode; }
    std::int32_t IrPortORV38Emit() const { return m_irPortORV38Emit; }
    std::int32_t IrPortORV455Emit() const { return m_irPortORV455Emit; }
    std::int32_t IrPortORV38Recv() const { return m_irPortORV38Recv; }
    std::int32_t IrPortORV455Recv() const { return m_irPortORV455Recv; }
    std::int32_t VoipCommandPort() const { return m_voipCommandPort; }

private:
    struct Sensor;
    HRESULT SetSensorPort(const Sensor& sensor, const VARIANT& value);
    HRESULT SetSensorCode(const Sensor& sensor, const VARIANT& value);
    HRESULT ChangeSensor(const Sensor& sensor, std::int32_t CQ7PanelDeviceFeatures::*field, std::int32_t value,
                         const char* holderName);
    HRESULT SetPort(std::int32_t& field, const VARIANT& value, std::int32_t low);

    IQ7DeviceFeatureHost& m_host;
    // Each sensor code is filed in a code map under the holder page 0 and
    // its code property's id.
    std::int32_t m_lightSensorLevelPort = 1;
    std::int32_t m_lightSensorLevelCode = 0;
    std::int32_t m_lightSensorChannelPort = 1;
    std::int32_t m_lightSensorChannelCode = 0;
    std::int32_t m_motionSensorChannelPort = 1;
    std::int32_t m_motionSensorChannelCode = 0;
    std::int32_t m_batteryLevelPort = 1;
    std::int32_t m_batteryLevelCode = 0;
    std::int32_t m_cradleChannelPort = 1;
    std::int32_t m_cradleChannelCode = 0;
    // Infrared emitter and receiver ports, the user IR port map and the
    // VoIP command port: the recount takes the port count up to them.
    std::int32_t m_irPortORV38Emit = 0;
    std::int32_t m_irPortORV38Recv = 0;
    std::int32_t m_irPortORV455Emit = 0;
    std::int32_t m_irPortORV455Recv = 0;
    std::int32_t m_voipCommandPort = 1;
    std::map<std::int32_t, std::int32_t> m_userIrPorts;
};
