// The panel's answer to the document manager's generic property get: one
// switch over the panel's own property ids (identity, counts, built-in
// devices, palette, working folders) that copies the current value in the
// property's own type; the settings answer the other ids. Ids neither knows
// leave the VARIANT empty so that the caller can offer them to the next
// object.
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
    case 0x102: PutI4(m_id, out); break;
    case 0x103: PutI2(IsDirty() ? VARIANT_TRUE : VARIANT_FALSE, out); break;
    case 0x117: PutText(m_name, out); break;
    // Screen size.
    case 0x131: GetWidth(out, 0); break;
    case 0x132: GetHeight(out, 0); break;
    // Counts.
    case 0x13b: GetPageCount(&count); PutI4(count, out); break;
    case 0x13c: GetPopupPageCount(&count); PutI4(count, out); break;
    case 0x13d: GetSubPageCount(&count); PutI4(count, out); break;
    case 0x145: PutI4(m_popupGroups.Count(), out); break;
    case 0x146: PutI4(m_subPageSets.Count(), out); break;
    // Built-in devices.
    case 0x14c: PutI4(m_devices.LightSensorLevelPort(), out); break;
    case 0x14d: PutI4(m_devices.LightSensorLevelCode(), out); break;
    case 0x14e: PutI4(m_devices.LightSensorChannelPort(), out); break;
    case 0x14f: PutI4(m_devices.LightSensorChannelCode(), out); break;
    case 0x150: PutI4(m_devices.MotionSensorChannelPort(), out); break;
    case 0x151: PutI4(m_devices.MotionSensorChannelCode(), out); break;
    case 0x152: PutI4(m_devices.BatteryLevelPort(), out); break;
    case 0x153: PutI4(m_devices.BatteryLevelCode(), out); break;
    case 0x154: PutI4(m_devices.IrPortORV38Emit(), out); break;
    case 0x155: PutI4(m_devices.IrPortORV455Emit(), out); break;
    case 0x156: PutI4(m_devices.IrPortORV38Recv(), out); break;
    case 0x157: PutI4(m_devices.IrPortORV455Recv(), out); break;
    case 0x158:
    case 0x159: {
        PutI4(m_devices.UserIRPort(propertyId == 0x158 ? 1 : 2), out);
        break;
    }
    case 0x15a: PutI4(m_devices.CradleChannelPort(), out); break;
    case 0x15b: PutI4(m_devices.CradleChannelCode(), out); break;
    // Active palette and the VoIP command port.
    case 0x162: PutI4(m_activePalette, out); break;
    case 0x16b: PutI4(m_devices.VoipCommandPort(), out); break;
    // Working folders.
    case 0x808: GetImageFolder(&folder); PutText(folder, out); break;
    case 0x809: GetThumbnailFolder(&folder); PutText(folder, out); break;
    case 0x80a: GetEditFolder(&folder); PutText(folder, out); break;
    // The settings answer the rest.
    default: return m_settings.GetProperty(propertyId, out);
    }
    return S_OK;
}
