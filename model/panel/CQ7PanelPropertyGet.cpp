// The panel's answer to the document manager's generic property get: one
// switch over the panel's own property ids (identity, counts, built-in
// devices, palette, working folders) that copies the current value in the
// property's own type; the settings answer the other ids. Ids neither knows
// leave the VARIANT empty so that the caller can offer them to the next
// object.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

namespace {

void PutText(const std::string& text, VARIANT* out) { *out = VARIANT::Bstr(text); }
void PutI2(std::int32_t value, VARIANT* out) { *out = VARIANT::I2(static_cast<std::int16_t>(value)); }
void PutI4(std::int32_t value, VARIANT* out) { *out = VARIANT::I4(value); }

}  // namespace

HRESULT CQ7Panel::GetPanelProperty(std::int32_t propertyId, VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    std::int32_t count = 0;
    std::string folder;
    switch (propertyId) {
    // Identity and state.
    case kPropPanelId: PutI4(m_id, out); break;
    case kPropPanelDirty: PutI2(IsDirty() ? VARIANT_TRUE : VARIANT_FALSE, out); break;
    case kPropPanelJobName: PutText(m_name, out); break;
    // Screen size.
    case kPropPanelScreenWidth: GetWidth(out, 0); break;
    case kPropPanelScreenHeight: GetHeight(out, 0); break;
    // Counts.
    case kPropPanelItemCount13B: GetPageCount(&count); PutI4(count, out); break;
    case kPropPanelItemCount13C: GetPopupPageCount(&count); PutI4(count, out); break;
    case kPropPanelSubPageCount: GetSubPageCount(&count); PutI4(count, out); break;
    case kPropPanelItemCount145: PutI4(m_popupGroups.Count(), out); break;
    case kPropPanelSubPageSetCount: PutI4(m_subPageSets.Count(), out); break;
    // Built-in devices.
    case kPropPanelLightSensorLevelPort: PutI4(m_devices.LightSensorLevelPort(), out); break;
    case kPropPanelLightSensorLevelCode: PutI4(m_devices.LightSensorLevelCode(), out); break;
    case kPropPanelLightSensorChannelPort: PutI4(m_devices.LightSensorChannelPort(), out); break;
    case kPropPanelLightSensorChannelCode: PutI4(m_devices.LightSensorChannelCode(), out); break;
    case kPropPanelMotionSensorChannelPort: PutI4(m_devices.MotionSensorChannelPort(), out); break;
    case kPropPanelMotionSensorChannelCode: PutI4(m_devices.MotionSensorChannelCode(), out); break;
    case kPropPanelBatteryLevelPort: PutI4(m_devices.BatteryLevelPort(), out); break;
    case kPropPanelBatteryLevelCode: PutI4(m_devices.BatteryLevelCode(), out); break;
    case kPropPanelOrv38KHzIrEmitterPort: PutI4(m_devices.IrPortORV38Emit(), out); break;
    case kPropPanelOrv455KHzIrEmitterPort: PutI4(m_devices.IrPortORV455Emit(), out); break;
    case kPropPanelOrv38KHzIrReceiverPort: PutI4(m_devices.IrPortORV38Recv(), out); break;
    case kPropPanelOrv455KHzIrReceiverPort: PutI4(m_devices.IrPortORV455Recv(), out); break;
    case kPropPanelUserIrEmitter1Port158:
    case kPropPanelUserIrEmitter1Port159: {
        PutI4(m_devices.UserIRPort(propertyId == kPropPanelUserIrEmitter1Port158 ? 1 : 2), out);
        break;
    }
    case kPropPanelCradleChannelPort: PutI4(m_devices.CradleChannelPort(), out); break;
    case kPropPanelCradleChannelCode: PutI4(m_devices.CradleChannelCode(), out); break;
    // Active palette and the VoIP command port.
    case kPropPanelActivePalette: PutI4(m_activePalette, out); break;
    case kPropPanelVoIPCommandPort: PutI4(m_devices.VoipCommandPort(), out); break;
    // Working folders.
    case kPropMapResourceLocation: GetImageFolder(&folder); PutText(folder, out); break;
    case kPropMapThumbnailLocation: GetThumbnailFolder(&folder); PutText(folder, out); break;
    case kPropMapResourceEditLocation: GetEditFolder(&folder); PutText(folder, out); break;
    // The settings answer the rest.
    default: return m_settings.GetProperty(propertyId, out);
    }
    return S_OK;
}
