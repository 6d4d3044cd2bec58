// The settings' answers: one switch over the settings' property ids that
// copies the current value in the property's own type, and the getters of
// single settings. Ids the settings do not hold leave the VARIANT empty.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelSettings.h"

namespace {

// These four helpers decide the VARIANT type a reader sees. The choice is made by naming a helper
// at the call, not by the member's own type, so a helper swapped in one place changes what callers
// receive without any compile error.
void PutText(const std::string& text, VARIANT* out) { *out = VARIANT::Bstr(text); }
// The parameter is 32 bits wide so that both the 16-bit members (build numbers, format version)
// and the 32-bit ones (brightness, timeout, rotation) can pass through it. The cast keeps the low
// 16 bits, so a member given to it must stay within -32768 to 32767: 270 comes out as 270, while
// 40000 would come out as -25536.
void PutI2(std::int32_t value, VARIANT* out) { *out = VARIANT::I2(static_cast<std::int16_t>(value)); }
// Used for the setup port, the code counts and the external button validation result, which keep
// their full 32 bits.
void PutI4(std::int32_t value, VARIANT* out) { *out = VARIANT::I4(value); }
// VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE: a member holding -1, 1 or
// another nonzero value is reported as true.
void PutBool(VARIANT_BOOL value, VARIANT* out) { *out = VARIANT::Bool(value != VARIANT_FALSE); }

// Shared body of the single getters. The member comes in by reference and the helper as a
// function, so one template serves texts, numbers and flags; a 16-bit member widens to the
// helper's 32-bit parameter and narrows back without loss.
template <typename Value, typename Put>
HRESULT Give(const Value& value, Put put, VARIANT* out)
{
    // The null test has to come before Clear, which already uses the pointer. S_FALSE is 1 and
    // counts as success under the SUCCEEDED macro, so a caller that wants to notice this case must
    // compare with S_OK.
    if (!out) return S_FALSE;
    // Drops whatever the caller's VARIANT still held, so one VARIANT can be reused over several
    // getters.
    out->Clear();
    put(value, out);
    return S_OK;
}

}  // namespace

// Each case repeats the pairing of member and helper that the matching single getter uses further
// down, so a change of type must be made in both places; brightness, for example, is I2 here and
// in GetBrightness. The format version, file version, source file name and sub-page-view flag have
// a getter but no case here, so they cannot be read by id.
HRESULT CQ7PanelSettings::GetProperty(std::int32_t propertyId, VARIANT* out) const
{
    if (!out) return S_FALSE;
    // Clearing before the switch is what makes an unknown id come back empty: the default case
    // writes nothing, and without this line the caller would see the value of an earlier call.
    out->Clear();
    switch (propertyId) {
    // Project information and version stamps.
    case kPropPanelProtection: PutI2(m_protection, out); break;
    case kPropPanelProtectionPassword: PutText(m_password, out); break;
    // The two version members are 32-bit but answer as I2, as their single getters do, so they
    // rely on the range that PutI2 can carry.
    case kPropPanelGraphicsVersion: PutI2(m_graphicsVersion, out); break;
    case kPropPanelQ8AppsVersion: PutI2(m_q8appsVersion, out); break;
    case kPropPanelMapFile: PutText(m_mapFile, out); break;
    case kPropPanelFontFile: PutText(m_fontFile, out); break;
    case kPropPanelThemeFile: PutText(m_themeFile, out); break;
    case kPropPanelExternalButtonFile: PutText(m_externalButtonFile, out); break;
    case kPropPanelAppsFile: PutText(m_appFile, out); break;
    case kPropPanelDesignerVersion: PutText(m_designVersion, out); break;
    case kPropPanelPanelType: PutText(m_panelType, out); break;
    case kPropPanelFileRevision: PutText(m_fileRevision, out); break;
    case kPropPanelUserProfile: PutText(m_userProfile, out); break;
    case kPropPanelDealerId: PutText(m_dealerId, out); break;
    case kPropPanelSalesOrder: PutText(m_salesOrder, out); break;
    case kPropPanelPurchaseOrder: PutText(m_purchaseOrder, out); break;
    case kPropPanelJobComment: PutText(m_jobComment, out); break;
    case kPropPanelDesignerId: PutText(m_designerId, out); break;
    case kPropPanelCreationDate: PutText(m_creationDate, out); break;
    case kPropPanelRevisionDate: PutText(m_revisionDate, out); break;
    case kPropPanelLastSaveDate: PutText(m_lastSaveDate, out); break;
    case kPropPanelFileName: PutText(m_fileName, out); break;
    // The directory property has no member of its own name: it reads the folder text that
    // ProjectFolder() also returns.
    case kPropPanelProjectDirectory: PutText(m_projectFolder, out); break;
    // Panel set-up.
    case kPropPanelPortCount: PutI4(m_counts.port, out); break;
    case kPropPanelSetupPort: PutI4(m_setupPort, out); break;
    // The counts are read from m_counts at the moment of the call. Counts() hands out a modifiable
    // reference, so they can change without any setter having run.
    case kPropPanelAddressCount: PutI4(m_counts.address, out); break;
    case kPropPanelChannelCount: PutI4(m_counts.channel, out); break;
    case kPropPanelLevelCount: PutI4(m_counts.level, out); break;
    case kPropPanelPowerUpPage: PutText(m_powerUpPage, out); break;
    // The one case that returns by itself, because the list is built by GetPowerUpPopup, which can
    // run out of memory. Only that failure is passed on; any other result, S_FALSE included,
    // becomes S_OK, so that the return value means the same as for the other ids.
    case kPropPanelPowerUpPopupPage: return GetPowerUpPopup(out) == E_OUTOFMEMORY ? E_OUTOFMEMORY : S_OK;
    case kPropPanelBlinkRate: PutI2(m_feedbackBlinkRate, out); break;
    case kPropPanelStartupString: PutText(m_startupString, out); break;
    case kPropPanelWakeupString: PutText(m_wakeupString, out); break;
    case kPropPanelSleepString: PutText(m_sleepString, out); break;
    case kPropPanelStandByString: PutText(m_standbyString, out); break;
    case kPropPanelShutdownString: PutText(m_shutdownString, out); break;
    case kPropPanelIdlePage: PutText(m_idlePage, out); break;
    case kPropPanelIdleTimeout: PutI2(m_idleTimeout, out); break;
    case kPropPanelExternalButtonsKey: PutText(m_extButtonsKey, out); break;
    case kPropPanelRefreshRate: PutI2(m_screenRefresh, out); break;
    // The allowed rotations 0, 90, 180 and 270 all fit in 16 bits, so the narrowing loses nothing.
    case kPropPanelScreenRotation: PutI2(m_screenRotate, out); break;
    case kPropPanelScreenDescription: PutText(m_screenDescription, out); break;
    case kPropPanelPageTracking: PutBool(m_pageTracking, out); break;
    case kPropPanelCursorOn: PutBool(m_cursor, out); break;
    case kPropPanelBrightness: PutI2(m_brightness, out); break;
    case kPropPanelGeneratedFilenames: PutBool(m_generatedFilenames, out); break;
    case kPropPanelLockEdits: PutBool(m_lockEdits, out); break;
    // Stamps.
    case kPropPanelUniqueId: PutText(m_uniqueID, out); break;
    case kPropPanelCreatedWithApplication: PutText(m_appCreated, out); break;
    case kPropPanelCreatedWithBuildNumber: PutI2(m_buildNumber, out); break;
    case kPropPanelModifiedWithApplication: PutText(m_appModified, out); break;
    case kPropPanelModifiedWithBuildNumber: PutI2(m_buildNumberMod, out); break;
    // The build type property is answered from the build status member, a number that starts at 4,
    // not a flag.
    case kPropPanelModifiedWithBuildType: PutI2(m_buildStatusMod, out); break;
    case kPropPanelColorChoice: PutText(m_colorChoice, out); break;
    case kPropPanelSpecifyPortCount: PutBool(m_specifyPortCount, out); break;
    case kPropPanelSpecifyChannelCount: PutBool(m_specifyChanCount, out); break;
    case kPropPanelMarqueeSpeed: PutI2(m_marqueeSpeed, out); break;
    case kPropPanelIsSetupPagesProject: PutBool(m_setupPagesProject, out); break;
    // A result code kept as a full 32-bit number, so it goes out as I4 and not as a flag; until
    // SetExternalButtonsValidation stores another value it is 0.
    case kPropPanelExternalButtonsValidation: PutI4(m_externalButtonsValidation, out); break;
    // Nothing is written, so the VARIANT stays empty while the call still returns S_OK. A caller
    // has to look at the type to tell an unknown id from an answer, and a new setting that gets no
    // case here reads as empty without any error.
    default: break;
    }
    return S_OK;
}

// ---- Single settings ----

HRESULT CQ7PanelSettings::GetFormatVersion(VARIANT* out) const { return Give(m_formatVersion, PutI2, out); }
// These one-line getters differ only in member and helper. The null check, the clearing and the
// return value come from Give, so a change there reaches all of them.
HRESULT CQ7PanelSettings::GetJobComment(VARIANT* out) const { return Give(m_jobComment, PutText, out); }
HRESULT CQ7PanelSettings::GetBrightness(VARIANT* out) const { return Give(m_brightness, PutI2, out); }
HRESULT CQ7PanelSettings::GetProtection(VARIANT* out) const { return Give(m_protection, PutI2, out); }
HRESULT CQ7PanelSettings::GetLockEdits(VARIANT* out) const { return Give(m_lockEdits, PutBool, out); }
HRESULT CQ7PanelSettings::GetFileNameValue(VARIANT* out) const { return Give(m_fileName, PutText, out); }
HRESULT CQ7PanelSettings::GetCreationDate(VARIANT* out) const { return Give(m_creationDate, PutText, out); }
HRESULT CQ7PanelSettings::GetRevisionDate(VARIANT* out) const { return Give(m_revisionDate, PutText, out); }
HRESULT CQ7PanelSettings::GetUniqueID(VARIANT* out) const { return Give(m_uniqueID, PutText, out); }
HRESULT CQ7PanelSettings::GetGraphicsVersion(VARIANT* out) const { return Give(m_graphicsVersion, PutI2, out); }
HRESULT CQ7PanelSettings::GetQ8appsVersion(VARIANT* out) const { return Give(m_q8appsVersion, PutI2, out); }
HRESULT CQ7PanelSettings::GetPanelType(VARIANT* out) const { return Give(m_panelType, PutText, out); }
// I4 like the port count, so that the setup port and the count can be compared in the same type.
HRESULT CQ7PanelSettings::GetSetupPort(VARIANT* out) const { return Give(m_setupPort, PutI4, out); }
HRESULT CQ7PanelSettings::GetPassword(VARIANT* out) const { return Give(m_password, PutText, out); }
HRESULT CQ7PanelSettings::GetMapFile(VARIANT* out) const { return Give(m_mapFile, PutText, out); }
HRESULT CQ7PanelSettings::GetFontFile(VARIANT* out) const { return Give(m_fontFile, PutText, out); }
HRESULT CQ7PanelSettings::GetThemeFile(VARIANT* out) const { return Give(m_themeFile, PutText, out); }
HRESULT CQ7PanelSettings::GetAppFile(VARIANT* out) const { return Give(m_appFile, PutText, out); }
// File version is a separate text from design version and file revision; it is reached through
// this getter or FileVersion(), not by property id.
HRESULT CQ7PanelSettings::GetFileVersion(VARIANT* out) const { return Give(m_fileVersion, PutText, out); }
HRESULT CQ7PanelSettings::GetDesignVersion(VARIANT* out) const { return Give(m_designVersion, PutText, out); }
HRESULT CQ7PanelSettings::GetFileRevision(VARIANT* out) const { return Give(m_fileRevision, PutText, out); }
HRESULT CQ7PanelSettings::GetUserProfile(VARIANT* out) const { return Give(m_userProfile, PutText, out); }
HRESULT CQ7PanelSettings::GetDealerId(VARIANT* out) const { return Give(m_dealerId, PutText, out); }
HRESULT CQ7PanelSettings::GetSalesOrder(VARIANT* out) const { return Give(m_salesOrder, PutText, out); }
HRESULT CQ7PanelSettings::GetPurchaseOrder(VARIANT* out) const { return Give(m_purchaseOrder, PutText, out); }
HRESULT CQ7PanelSettings::GetDesignerId(VARIANT* out) const { return Give(m_designerId, PutText, out); }
HRESULT CQ7PanelSettings::GetLastSaveDate(VARIANT* out) const { return Give(m_lastSaveDate, PutText, out); }
HRESULT CQ7PanelSettings::GetProjectDirectory(VARIANT* out) const { return Give(m_projectFolder, PutText, out); }
// Reads the same m_counts entry as the by-id case, so both routes give the same number at the same
// moment.
HRESULT CQ7PanelSettings::GetPortCount(VARIANT* out) const { return Give(m_counts.port, PutI4, out); }
HRESULT CQ7PanelSettings::GetAddressCount(VARIANT* out) const { return Give(m_counts.address, PutI4, out); }
HRESULT CQ7PanelSettings::GetChannelCount(VARIANT* out) const { return Give(m_counts.channel, PutI4, out); }
HRESULT CQ7PanelSettings::GetLevelCount(VARIANT* out) const { return Give(m_counts.level, PutI4, out); }
HRESULT CQ7PanelSettings::GetPowerUpPage(VARIANT* out) const { return Give(m_powerUpPage, PutText, out); }
HRESULT CQ7PanelSettings::GetFeedbackBlinkRate(VARIANT* out) const { return Give(m_feedbackBlinkRate, PutI2, out); }
HRESULT CQ7PanelSettings::GetStartupString(VARIANT* out) const { return Give(m_startupString, PutText, out); }
HRESULT CQ7PanelSettings::GetWakeupString(VARIANT* out) const { return Give(m_wakeupString, PutText, out); }
HRESULT CQ7PanelSettings::GetSleepString(VARIANT* out) const { return Give(m_sleepString, PutText, out); }
HRESULT CQ7PanelSettings::GetStandbyString(VARIANT* out) const { return Give(m_standbyString, PutText, out); }
HRESULT CQ7PanelSettings::GetShutdownString(VARIANT* out) const { return Give(m_shutdownString, PutText, out); }
HRESULT CQ7PanelSettings::GetIdlePage(VARIANT* out) const { return Give(m_idlePage, PutText, out); }
HRESULT CQ7PanelSettings::GetIdleTimeout(VARIANT* out) const { return Give(m_idleTimeout, PutI2, out); }
HRESULT CQ7PanelSettings::GetExtButtonsKey(VARIANT* out) const { return Give(m_extButtonsKey, PutText, out); }
HRESULT CQ7PanelSettings::GetScreenRefresh(VARIANT* out) const { return Give(m_screenRefresh, PutI2, out); }
HRESULT CQ7PanelSettings::GetScreenRotate(VARIANT* out) const { return Give(m_screenRotate, PutI2, out); }
HRESULT CQ7PanelSettings::GetPageTracking(VARIANT* out) const { return Give(m_pageTracking, PutBool, out); }
HRESULT CQ7PanelSettings::GetCursor(VARIANT* out) const { return Give(m_cursor, PutBool, out); }
HRESULT CQ7PanelSettings::GetAppCreated(VARIANT* out) const { return Give(m_appCreated, PutText, out); }
HRESULT CQ7PanelSettings::GetBuildNumber(VARIANT* out) const { return Give(m_buildNumber, PutI2, out); }
HRESULT CQ7PanelSettings::GetAppModified(VARIANT* out) const { return Give(m_appModified, PutText, out); }
HRESULT CQ7PanelSettings::GetBuildNumberMod(VARIANT* out) const { return Give(m_buildNumberMod, PutI2, out); }
HRESULT CQ7PanelSettings::GetBuildStatusMod(VARIANT* out) const { return Give(m_buildStatusMod, PutI2, out); }
HRESULT CQ7PanelSettings::GetColorChoice(VARIANT* out) const { return Give(m_colorChoice, PutText, out); }
HRESULT CQ7PanelSettings::GetMarqueeSpeed(VARIANT* out) const { return Give(m_marqueeSpeed, PutI2, out); }
// Like the file version, this text has no case in GetProperty, and it is a different member from
// the one GetFileNameValue returns.
HRESULT CQ7PanelSettings::GetSourceFileName(VARIANT* out) const { return Give(m_sourceFileName, PutText, out); }

HRESULT CQ7PanelSettings::GetExternalButtonFile(VARIANT* out) const
{
    return Give(m_externalButtonFile, PutText, out);
}

HRESULT CQ7PanelSettings::GetScreenDescription(VARIANT* out) const
{
    return Give(m_screenDescription, PutText, out);
}

HRESULT CQ7PanelSettings::GetGeneratedFilenames(VARIANT* out) const
{
    // The flag goes through PutBool like the others, so the answer is a clean true or false
    // whatever nonzero value the member holds.
    return Give(m_generatedFilenames, PutBool, out);
}

HRESULT CQ7PanelSettings::GetSpecifyPortCount(VARIANT* out) const
{
    return Give(m_specifyPortCount, PutBool, out);
}

HRESULT CQ7PanelSettings::GetSpecifyChanCount(VARIANT* out) const
{
    return Give(m_specifyChanCount, PutBool, out);
}

HRESULT CQ7PanelSettings::GetSetupPagesProject(VARIANT* out) const
{
    return Give(m_setupPagesProject, PutBool, out);
}

HRESULT CQ7PanelSettings::GetExternalButtonsValidation(VARIANT* out) const
{
    return Give(m_externalButtonsValidation, PutI4, out);
}

// Unlike the other getters here it fills a plain VARIANT_BOOL, so it does not go through Give or
// PutBool and hands over the member's value exactly as stored. Callers should test it against
// VARIANT_FALSE rather than against 1.
HRESULT CQ7PanelSettings::GetSubPageViewFlag(VARIANT_BOOL* out) const
{
    // On a null pointer nothing is written and the result is the same S_FALSE that Give returns,
    // which keeps the null rule equal for all the getters here.
    if (!out) return S_FALSE;
    *out = m_subPageView;
    return S_OK;
}
