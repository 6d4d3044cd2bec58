// The panel's answer to the document manager's generic property get: one
// switch over the panel's property ids that copies the current value in the
// property's own type. Ids the panel does not know leave the VARIANT empty
// so that the caller can offer them to the next object.
#include "model/panel/CQ7Panel.h"

namespace {

void PutText(const std::string& text, VARIANT* out) { *out = VARIANT::Bstr(text); }
void PutI2(std::int32_t value, VARIANT* out) { *out = VARIANT::I2(static_cast<std::int16_t>(value)); }
void PutI4(std::int32_t value, VARIANT* out) { *out = VARIANT::I4(value); }
void PutBool(VARIANT_BOOL value, VARIANT* out) { *out = VARIANT::Bool(value != VARIANT_FALSE); }

template <typename Value, typename Put>
HRESULT Give(const Value& value, Put put, VARIANT* out)
{
    if (!out) return S_FALSE;
    out->Clear();
    put(value, out);
    return S_OK;
}

}  // namespace

HRESULT CQ7Panel::GetPanelProperty(std::int32_t propertyId, VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    std::int32_t count = 0;
    std::string folder;
    switch (propertyId) {
    // Project information and version stamps.
    case 0x102: PutI4(m_id, out); break;
    case 0x103: PutI2(IsDirty() ? VARIANT_TRUE : VARIANT_FALSE, out); break;
    case 0x105: PutI2(m_protection, out); break;
    case 0x106: PutText(m_password, out); break;
    case 0x107: PutI2(m_graphicsVersion, out); break;
    case 0x108: PutI2(m_q8appsVersion, out); break;
    case 0x109: PutText(m_mapFile, out); break;
    case 0x10b: PutText(m_fontFile, out); break;
    case 0x10c: PutText(m_themeFile, out); break;
    case 0x10f: PutText(m_externalButtonFile, out); break;
    case 0x110: PutText(m_appFile, out); break;
    case 0x112: PutText(m_designVersion, out); break;
    case 0x113: PutText(m_panelType, out); break;
    case 0x114: PutText(m_fileRevision, out); break;
    case 0x115: PutText(m_userProfile, out); break;
    case 0x116: PutText(m_dealerId, out); break;
    case 0x117: PutText(m_name, out); break;
    case 0x118: PutText(m_salesOrder, out); break;
    case 0x119: PutText(m_purchaseOrder, out); break;
    case 0x11a: PutText(m_jobComment, out); break;
    case 0x11b: PutText(m_designerId, out); break;
    case 0x11c: PutText(m_creationDate, out); break;
    case 0x11d: PutText(m_revisionDate, out); break;
    case 0x11e: PutText(m_lastSaveDate, out); break;
    case 0x11f: PutText(m_fileName, out); break;
    case 0x120: PutText(m_projectFolder, out); break;
    // Panel set-up.
    case 0x121: PutI4(m_portCount, out); break;
    case 0x122: PutI4(m_setupPort, out); break;
    case 0x123: PutI4(m_addressCount, out); break;
    case 0x124: PutI4(m_channelCount, out); break;
    case 0x125: PutI4(m_levelCount, out); break;
    case 0x126: PutText(m_powerUpPage, out); break;
    case 0x127: return GetPowerUpPopup(out) == E_OUTOFMEMORY ? E_OUTOFMEMORY : S_OK;
    case 0x128: PutI2(m_feedbackBlinkRate, out); break;
    case 0x129: PutText(m_startupString, out); break;
    case 0x12a: PutText(m_wakeupString, out); break;
    case 0x12b: PutText(m_sleepString, out); break;
    case 0x12c: PutText(m_standbyString, out); break;
    case 0x12d: PutText(m_shutdownString, out); break;
    case 0x12e: PutText(m_idlePage, out); break;
    case 0x12f: PutI2(m_idleTimeout, out); break;
    case 0x130: PutText(m_extButtonsKey, out); break;
    case 0x131: GetWidth(out, 0); break;
    case 0x132: GetHeight(out, 0); break;
    case 0x133: PutI2(m_screenRefresh, out); break;
    case 0x134: PutI2(m_screenRotate, out); break;
    case 0x135: PutText(m_screenDescription, out); break;
    case 0x136: PutBool(m_pageTracking, out); break;
    case 0x137: PutBool(m_cursor, out); break;
    case 0x138: PutI2(m_brightness, out); break;
    // Counts.
    case 0x13b: GetPageCount(&count); PutI4(count, out); break;
    case 0x13c: GetPopupPageCount(&count); PutI4(count, out); break;
    case 0x13d: GetSubPageCount(&count); PutI4(count, out); break;
    case 0x145: PutI4(m_popupGroups.Count(), out); break;
    case 0x146: PutI4(m_subPageSetCount, out); break;
    case 0x147: PutBool(m_generatedFilenames, out); break;
    case 0x148: PutBool(m_lockEdits, out); break;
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
    // Stamps.
    case 0x15c: PutText(m_uniqueID, out); break;
    case 0x15d: PutText(m_appCreated, out); break;
    case 0x15e: PutI2(m_buildNumber, out); break;
    case 0x15f: PutText(m_appModified, out); break;
    case 0x160: PutI2(m_buildNumberMod, out); break;
    case 0x161: PutI2(m_buildStatusMod, out); break;
    case 0x162: PutI4(m_activePalette, out); break;
    case 0x166: PutText(m_colorChoice, out); break;
    case 0x167: PutBool(m_specifyPortCount, out); break;
    case 0x168: PutBool(m_specifyChanCount, out); break;
    case 0x169: PutI2(m_marqueeSpeed, out); break;
    case 0x16a: PutBool(m_setupPagesProject, out); break;
    case 0x16b: PutI4(m_devices.VoipCommandPort(), out); break;
    case 0x16f: PutI4(m_externalButtonsValidation, out); break;
    // Working folders.
    case 0x808: GetImageFolder(&folder); PutText(folder, out); break;
    case 0x809: GetThumbnailFolder(&folder); PutText(folder, out); break;
    case 0x80a: GetEditFolder(&folder); PutText(folder, out); break;
    default: break;
    }
    return S_OK;
}

// ---- Single properties ----

HRESULT CQ7Panel::GetPassword(VARIANT* out) const { return Give(m_password, PutText, out); }
HRESULT CQ7Panel::GetMapFile(VARIANT* out) const { return Give(m_mapFile, PutText, out); }
HRESULT CQ7Panel::GetFontFile(VARIANT* out) const { return Give(m_fontFile, PutText, out); }
HRESULT CQ7Panel::GetThemeFile(VARIANT* out) const { return Give(m_themeFile, PutText, out); }
HRESULT CQ7Panel::GetExternalButtonFile(VARIANT* out) const { return Give(m_externalButtonFile, PutText, out); }
HRESULT CQ7Panel::GetAppFile(VARIANT* out) const { return Give(m_appFile, PutText, out); }
HRESULT CQ7Panel::GetFileVersion(VARIANT* out) const { return Give(m_fileVersion, PutText, out); }
HRESULT CQ7Panel::GetDesignVersion(VARIANT* out) const { return Give(m_designVersion, PutText, out); }
HRESULT CQ7Panel::GetFileRevision(VARIANT* out) const { return Give(m_fileRevision, PutText, out); }
HRESULT CQ7Panel::GetUserProfile(VARIANT* out) const { return Give(m_userProfile, PutText, out); }
HRESULT CQ7Panel::GetDealerId(VARIANT* out) const { return Give(m_dealerId, PutText, out); }
HRESULT CQ7Panel::GetSalesOrder(VARIANT* out) const { return Give(m_salesOrder, PutText, out); }
HRESULT CQ7Panel::GetPurchaseOrder(VARIANT* out) const { return Give(m_purchaseOrder, PutText, out); }
HRESULT CQ7Panel::GetDesignerId(VARIANT* out) const { return Give(m_designerId, PutText, out); }
HRESULT CQ7Panel::GetLastSaveDate(VARIANT* out) const { return Give(m_lastSaveDate, PutText, out); }
HRESULT CQ7Panel::GetProjectDirectory(VARIANT* out) const { return Give(m_projectFolder, PutText, out); }
HRESULT CQ7Panel::GetPortCount(VARIANT* out) const { return Give(m_portCount, PutI4, out); }
HRESULT CQ7Panel::GetAddressCount(VARIANT* out) const { return Give(m_addressCount, PutI4, out); }
HRESULT CQ7Panel::GetChannelCount(VARIANT* out) const { return Give(m_channelCount, PutI4, out); }
HRESULT CQ7Panel::GetLevelCount(VARIANT* out) const { return Give(m_levelCount, PutI4, out); }
HRESULT CQ7Panel::GetPowerUpPage(VARIANT* out) const { return Give(m_powerUpPage, PutText, out); }
HRESULT CQ7Panel::GetFeedbackBlinkRate(VARIANT* out) const { return Give(m_feedbackBlinkRate, PutI2, out); }
HRESULT CQ7Panel::GetStartupString(VARIANT* out) const { return Give(m_startupString, PutText, out); }
HRESULT CQ7Panel::GetWakeupString(VARIANT* out) const { return Give(m_wakeupString, PutText, out); }
HRESULT CQ7Panel::GetSleepString(VARIANT* out) const { return Give(m_sleepString, PutText, out); }
HRESULT CQ7Panel::GetStandbyString(VARIANT* out) const { return Give(m_standbyString, PutText, out); }
HRESULT CQ7Panel::GetShutdownString(VARIANT* out) const { return Give(m_shutdownString, PutText, out); }
HRESULT CQ7Panel::GetIdlePage(VARIANT* out) const { return Give(m_idlePage, PutText, out); }
HRESULT CQ7Panel::GetIdleTimeout(VARIANT* out) const { return Give(m_idleTimeout, PutI2, out); }
HRESULT CQ7Panel::GetExtButtonsKey(VARIANT* out) const { return Give(m_extButtonsKey, PutText, out); }
HRESULT CQ7Panel::GetScreenRefresh(VARIANT* out) const { return Give(m_screenRefresh, PutI2, out); }
HRESULT CQ7Panel::GetScreenRotate(VARIANT* out) const { return Give(m_screenRotate, PutI2, out); }
HRESULT CQ7Panel::GetScreenDescription(VARIANT* out) const { return Give(m_screenDescription, PutText, out); }
HRESULT CQ7Panel::GetPageTracking(VARIANT* out) const { return Give(m_pageTracking, PutBool, out); }
HRESULT CQ7Panel::GetCursor(VARIANT* out) const { return Give(m_cursor, PutBool, out); }
HRESULT CQ7Panel::GetGeneratedFilenames(VARIANT* out) const { return Give(m_generatedFilenames, PutBool, out); }
HRESULT CQ7Panel::GetAppCreated(VARIANT* out) const { return Give(m_appCreated, PutText, out); }
HRESULT CQ7Panel::GetBuildNumber(VARIANT* out) const { return Give(m_buildNumber, PutI2, out); }
HRESULT CQ7Panel::GetAppModified(VARIANT* out) const { return Give(m_appModified, PutText, out); }
HRESULT CQ7Panel::GetBuildNumberMod(VARIANT* out) const { return Give(m_buildNumberMod, PutI2, out); }
HRESULT CQ7Panel::GetBuildStatusMod(VARIANT* out) const { return Give(m_buildStatusMod, PutI2, out); }
HRESULT CQ7Panel::GetColorChoice(VARIANT* out) const { return Give(m_colorChoice, PutText, out); }
HRESULT CQ7Panel::GetSpecifyPortCount(VARIANT* out) const { return Give(m_specifyPortCount, PutBool, out); }
HRESULT CQ7Panel::GetSpecifyChanCount(VARIANT* out) const { return Give(m_specifyChanCount, PutBool, out); }
HRESULT CQ7Panel::GetMarqueeSpeed(VARIANT* out) const { return Give(m_marqueeSpeed, PutI2, out); }

HRESULT CQ7Panel::GetExternalButtonsValidation(VARIANT* out) const
{
    return Give(m_externalButtonsValidation, PutI4, out);
}
