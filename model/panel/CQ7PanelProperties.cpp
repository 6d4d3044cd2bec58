// The panel's project-wide settings: the values live in CQ7PanelSettings
// and the panel's setters and getters forward to it; here stand the job name
// with its name rules, the screen size the panel type offers, and what the
// settings ask of the panel.
#include "model/panel/CQ7Panel.h"

#include "model/hosts/IQ7PanelDocHost.h"
#include "model/core/TextCompare.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/QXDMUtil.h"

namespace {

constexpr HRESULT kNameIsPanelName = MakeHResult(0xF000080Du);
constexpr HRESULT kNameTooLong = MakeHResult(0xF000086Au);
constexpr std::size_t kMaxJobNameLength = 59;

// The panel type's resolutions in database order, looked up by exact name.
HRESULT CopyResolutions(const IQ7PanelDocHost* docManager, const std::string& panelType,
                        std::vector<CQ7Resolutions>* out)
{
    if (!docManager) return S_FALSE;
    std::string name = panelType;
    CQ7PPF record;
    HRESULT hr = docManager->FindPanelType(&name, &record, VARIANT_FALSE);
    if (hr != S_OK) return hr;
    return record.GetResolutions(out);
}

}  // namespace

static_assert(CQ7PanelSettings::kFeatureInactivityPageFlip == CQ7Panel::FeatureInactivityPageFlip);
static_assert(CQ7PanelSettings::kFeaturePowerUpPopups == CQ7Panel::FeaturePowerUpPopups);

// ---- What the settings ask of the panel ----

void CQ7Panel::RecordSettingChange(const VARIANT& oldValue) { RecordUndo(&oldValue); }
const std::string& CQ7Panel::SettingsJobName() const { return m_name; }

void CQ7Panel::CountSettingFeature(std::int32_t feature, std::int32_t delta)
{
    if (delta > 0)
        AddFeatureUse(feature, delta);
    else
        RemoveFeatureUse(feature, -delta);
}

HRESULT CQ7Panel::FindSettingsPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const
{
    return LookUpPanelType(name, out, partial);
}

void CQ7Panel::FileReservedCodes(const std::string& panelType) { ReadReservedCodeGroups(panelType); }

// ---- Setters ----

HRESULT CQ7Panel::SetDesignVersion(const VARIANT& value) { return m_settings.SetDesignVersion(value); }
HRESULT CQ7Panel::SetFileRevision(const VARIANT& value) { return m_settings.SetFileRevision(value); }
HRESULT CQ7Panel::SetUserProfile(const VARIANT& value) { return m_settings.SetUserProfile(value); }
HRESULT CQ7Panel::SetDealerId(const VARIANT& value) { return m_settings.SetDealerId(value); }
HRESULT CQ7Panel::SetSalesOrder(const VARIANT& value) { return m_settings.SetSalesOrder(value); }
HRESULT CQ7Panel::SetPurchaseOrder(const VARIANT& value) { return m_settings.SetPurchaseOrder(value); }
HRESULT CQ7Panel::SetJobComment(const VARIANT& value) { return m_settings.SetJobComment(value); }
HRESULT CQ7Panel::SetDesignerId(const VARIANT& value) { return m_settings.SetDesignerId(value); }
HRESULT CQ7Panel::SetCreationDate(const VARIANT& value) { return m_settings.SetCreationDate(value); }
HRESULT CQ7Panel::SetRevisionDate(const VARIANT& value) { return m_settings.SetRevisionDate(value); }
HRESULT CQ7Panel::SetLastSaveDate(const VARIANT& value) { return m_settings.SetLastSaveDate(value); }
HRESULT CQ7Panel::SetFileName(const VARIANT& value) { return m_settings.SetFileName(value); }
HRESULT CQ7Panel::SetPowerUpPage(const VARIANT& value) { return m_settings.SetPowerUpPage(value); }
HRESULT CQ7Panel::SetStartupString(const VARIANT& value) { return m_settings.SetStartupString(value); }
HRESULT CQ7Panel::SetWakeupString(const VARIANT& value) { return m_settings.SetWakeupString(value); }
HRESULT CQ7Panel::SetSleepString(const VARIANT& value) { return m_settings.SetSleepString(value); }
HRESULT CQ7Panel::SetStandbyString(const VARIANT& value) { return m_settings.SetStandbyString(value); }
HRESULT CQ7Panel::SetShutdownString(const VARIANT& value) { return m_settings.SetShutdownString(value); }
HRESULT CQ7Panel::SetIdlePage(const VARIANT& value) { return m_settings.SetIdlePage(value); }
HRESULT CQ7Panel::SetScreenDescription(const VARIANT& value) { return m_settings.SetScreenDescription(value); }
HRESULT CQ7Panel::SetPassword(const VARIANT& value) { return m_settings.SetPassword(value); }
HRESULT CQ7Panel::SetProjectDirectory(const VARIANT& value) { return m_settings.SetProjectDirectory(value); }
HRESULT CQ7Panel::SetPowerUpPopupPages(const VARIANT& value) { return m_settings.SetPowerUpPopupPages(value); }
HRESULT CQ7Panel::SetProtection(const VARIANT& value) { return m_settings.SetProtection(value); }
HRESULT CQ7Panel::SetPortCount(const VARIANT& value) { return m_settings.SetPortCount(value); }
HRESULT CQ7Panel::SetChannelCount(const VARIANT& value) { return m_settings.SetChannelCount(value); }
HRESULT CQ7Panel::SetAddressCount(const VARIANT& value) { return m_settings.SetAddressCount(value); }
HRESULT CQ7Panel::SetLevelCount(const VARIANT& value) { return m_settings.SetLevelCount(value); }
HRESULT CQ7Panel::SetFeedbackBlinkRate(const VARIANT& value) { return m_settings.SetFeedbackBlinkRate(value); }
HRESULT CQ7Panel::SetIdleTimeout(const VARIANT& value) { return m_settings.SetIdleTimeout(value); }
HRESULT CQ7Panel::SetScreenRefresh(const VARIANT& value) { return m_settings.SetScreenRefresh(value); }
HRESULT CQ7Panel::SetScreenRotate(const VARIANT& value) { return m_settings.SetScreenRotate(value); }
HRESULT CQ7Panel::SetBrightness(const VARIANT& value) { return m_settings.SetBrightness(value); }
HRESULT CQ7Panel::SetMarqueeSpeed(const VARIANT& value) { return m_settings.SetMarqueeSpeed(value); }
HRESULT CQ7Panel::SetPageTracking(const VARIANT& value) { return m_settings.SetPageTracking(value); }
HRESULT CQ7Panel::SetCursor(const VARIANT& value) { return m_settings.SetCursor(value); }
HRESULT CQ7Panel::SetGeneratedFilenames(const VARIANT& value) { return m_settings.SetGeneratedFilenames(value); }
HRESULT CQ7Panel::SetLockEdits(const VARIANT& value) { return m_settings.SetLockEdits(value); }
HRESULT CQ7Panel::SetSpecifyPortCount(const VARIANT& value) { return m_settings.SetSpecifyPortCount(value); }
HRESULT CQ7Panel::SetSpecifyChanCount(const VARIANT& value) { return m_settings.SetSpecifyChanCount(value); }
HRESULT CQ7Panel::SetSetupPagesProject(const VARIANT& value) { return m_settings.SetSetupPagesProject(value); }
HRESULT CQ7Panel::SetSourceFileName(const VARIANT& value) { return m_settings.SetSourceFileName(value); }
HRESULT CQ7Panel::SetSavedFileRevision(const VARIANT& value) { return m_settings.SetSavedFileRevision(value); }
HRESULT CQ7Panel::SetFormatVersion(const VARIANT& value) { return m_settings.SetFormatVersion(value); }
HRESULT CQ7Panel::SetPanelType(const VARIANT& value) { return m_settings.SetPanelType(value); }
HRESULT CQ7Panel::SetColorChoice(const VARIANT& value) { return m_settings.SetColorChoice(value); }
HRESULT CQ7Panel::SetFileVersion(const VARIANT& value) { return m_settings.SetFileVersion(value); }
HRESULT CQ7Panel::SetMapFile(const VARIANT& value) { return m_settings.SetMapFile(value); }
HRESULT CQ7Panel::SetFontFile(const VARIANT& value) { return m_settings.SetFontFile(value); }
HRESULT CQ7Panel::SetThemeFile(const VARIANT& value) { return m_settings.SetThemeFile(value); }
HRESULT CQ7Panel::SetExternalButtonFile(const VARIANT& value) { return m_settings.SetExternalButtonFile(value); }
HRESULT CQ7Panel::SetAppFile(const VARIANT& value) { return m_settings.SetAppFile(value); }
HRESULT CQ7Panel::SetExtButtonsKey(const VARIANT& value) { return m_settings.SetExtButtonsKey(value); }
HRESULT CQ7Panel::SetUniqueID(const VARIANT& value) { return m_settings.SetUniqueID(value); }
HRESULT CQ7Panel::SetGraphicsVersion(const VARIANT& value) { return m_settings.SetGraphicsVersion(value); }
HRESULT CQ7Panel::SetQ8appsVersion(const VARIANT& value) { return m_settings.SetQ8appsVersion(value); }
HRESULT CQ7Panel::SetAppCreated(const VARIANT& value) { return m_settings.SetAppCreated(value); }
HRESULT CQ7Panel::SetAppModified(const VARIANT& value) { return m_settings.SetAppModified(value); }
HRESULT CQ7Panel::SetBuildNumber(const VARIANT& value) { return m_settings.SetBuildNumber(value); }
HRESULT CQ7Panel::SetBuildNumberMod(const VARIANT& value) { return m_settings.SetBuildNumberMod(value); }
HRESULT CQ7Panel::SetBuildStatusMod(const VARIANT& value) { return m_settings.SetBuildStatusMod(value); }
HRESULT CQ7Panel::SetNoSoundFlag(const VARIANT& value) { return m_settings.SetNoSoundFlag(value); }
HRESULT CQ7Panel::SetSubPageViewFlag(const VARIANT& value) { return m_settings.SetSubPageViewFlag(value); }
HRESULT CQ7Panel::SetProjectFolder(const std::string& folder) { return m_settings.SetProjectFolder(folder); }
HRESULT CQ7Panel::SetBuildNumberValue(std::int32_t value) { return m_settings.SetBuildNumberValue(value); }
HRESULT CQ7Panel::SetBuildNumberModValue(std::int32_t value) { return m_settings.SetBuildNumberModValue(value); }
HRESULT CQ7Panel::SetRevisionChanged(std::int32_t value) { return m_settings.SetRevisionChanged(value); }

// ---- Getters ----

HRESULT CQ7Panel::GetPowerUpPopup(VARIANT* out) const { return m_settings.GetPowerUpPopup(out); }
HRESULT CQ7Panel::GetFormatVersion(VARIANT* out) const { return m_settings.GetFormatVersion(out); }
HRESULT CQ7Panel::GetJobComment(VARIANT* out) const { return m_settings.GetJobComment(out); }
HRESULT CQ7Panel::GetBrightness(VARIANT* out) const { return m_settings.GetBrightness(out); }
HRESULT CQ7Panel::GetProtection(VARIANT* out) const { return m_settings.GetProtection(out); }
HRESULT CQ7Panel::GetLockEdits(VARIANT* out) const { return m_settings.GetLockEdits(out); }
HRESULT CQ7Panel::GetFileNameValue(VARIANT* out) const { return m_settings.GetFileNameValue(out); }
HRESULT CQ7Panel::GetCreationDate(VARIANT* out) const { return m_settings.GetCreationDate(out); }
HRESULT CQ7Panel::GetRevisionDate(VARIANT* out) const { return m_settings.GetRevisionDate(out); }
HRESULT CQ7Panel::GetUniqueID(VARIANT* out) const { return m_settings.GetUniqueID(out); }
HRESULT CQ7Panel::GetGraphicsVersion(VARIANT* out) const { return m_settings.GetGraphicsVersion(out); }
HRESULT CQ7Panel::GetQ8appsVersion(VARIANT* out) const { return m_settings.GetQ8appsVersion(out); }
HRESULT CQ7Panel::GetPanelType(VARIANT* out) const { return m_settings.GetPanelType(out); }
HRESULT CQ7Panel::GetSetupPagesProject(VARIANT* out) const { return m_settings.GetSetupPagesProject(out); }
HRESULT CQ7Panel::GetPassword(VARIANT* out) const { return m_settings.GetPassword(out); }
HRESULT CQ7Panel::GetMapFile(VARIANT* out) const { return m_settings.GetMapFile(out); }
HRESULT CQ7Panel::GetFontFile(VARIANT* out) const { return m_settings.GetFontFile(out); }
HRESULT CQ7Panel::GetThemeFile(VARIANT* out) const { return m_settings.GetThemeFile(out); }
HRESULT CQ7Panel::GetExternalButtonFile(VARIANT* out) const { return m_settings.GetExternalButtonFile(out); }
HRESULT CQ7Panel::GetAppFile(VARIANT* out) const { return m_settings.GetAppFile(out); }
HRESULT CQ7Panel::GetFileVersion(VARIANT* out) const { return m_settings.GetFileVersion(out); }
HRESULT CQ7Panel::GetDesignVersion(VARIANT* out) const { return m_settings.GetDesignVersion(out); }
HRESULT CQ7Panel::GetFileRevision(VARIANT* out) const { return m_settings.GetFileRevision(out); }
HRESULT CQ7Panel::GetUserProfile(VARIANT* out) const { return m_settings.GetUserProfile(out); }
HRESULT CQ7Panel::GetDealerId(VARIANT* out) const { return m_settings.GetDealerId(out); }
HRESULT CQ7Panel::GetSalesOrder(VARIANT* out) const { return m_settings.GetSalesOrder(out); }
HRESULT CQ7Panel::GetPurchaseOrder(VARIANT* out) const { return m_settings.GetPurchaseOrder(out); }
HRESULT CQ7Panel::GetDesignerId(VARIANT* out) const { return m_settings.GetDesignerId(out); }
HRESULT CQ7Panel::GetLastSaveDate(VARIANT* out) const { return m_settings.GetLastSaveDate(out); }
HRESULT CQ7Panel::GetProjectDirectory(VARIANT* out) const { return m_settings.GetProjectDirectory(out); }
HRESULT CQ7Panel::GetPortCount(VARIANT* out) const { return m_settings.GetPortCount(out); }
HRESULT CQ7Panel::GetAddressCount(VARIANT* out) const { return m_settings.GetAddressCount(out); }
HRESULT CQ7Panel::GetChannelCount(VARIANT* out) const { return m_settings.GetChannelCount(out); }
HRESULT CQ7Panel::GetLevelCount(VARIANT* out) const { return m_settings.GetLevelCount(out); }
HRESULT CQ7Panel::GetPowerUpPage(VARIANT* out) const { return m_settings.GetPowerUpPage(out); }
HRESULT CQ7Panel::GetFeedbackBlinkRate(VARIANT* out) const { return m_settings.GetFeedbackBlinkRate(out); }
HRESULT CQ7Panel::GetStartupString(VARIANT* out) const { return m_settings.GetStartupString(out); }
HRESULT CQ7Panel::GetWakeupString(VARIANT* out) const { return m_settings.GetWakeupString(out); }
HRESULT CQ7Panel::GetSleepString(VARIANT* out) const { return m_settings.GetSleepString(out); }
HRESULT CQ7Panel::GetStandbyString(VARIANT* out) const { return m_settings.GetStandbyString(out); }
HRESULT CQ7Panel::GetShutdownString(VARIANT* out) const { return m_settings.GetShutdownString(out); }
HRESULT CQ7Panel::GetIdlePage(VARIANT* out) const { return m_settings.GetIdlePage(out); }
HRESULT CQ7Panel::GetIdleTimeout(VARIANT* out) const { return m_settings.GetIdleTimeout(out); }
HRESULT CQ7Panel::GetExtButtonsKey(VARIANT* out) const { return m_settings.GetExtButtonsKey(out); }
HRESULT CQ7Panel::GetScreenRefresh(VARIANT* out) const { return m_settings.GetScreenRefresh(out); }
HRESULT CQ7Panel::GetScreenRotate(VARIANT* out) const { return m_settings.GetScreenRotate(out); }
HRESULT CQ7Panel::GetScreenDescription(VARIANT* out) const { return m_settings.GetScreenDescription(out); }
HRESULT CQ7Panel::GetPageTracking(VARIANT* out) const { return m_settings.GetPageTracking(out); }
HRESULT CQ7Panel::GetCursor(VARIANT* out) const { return m_settings.GetCursor(out); }
HRESULT CQ7Panel::GetGeneratedFilenames(VARIANT* out) const { return m_settings.GetGeneratedFilenames(out); }
HRESULT CQ7Panel::GetAppCreated(VARIANT* out) const { return m_settings.GetAppCreated(out); }
HRESULT CQ7Panel::GetBuildNumber(VARIANT* out) const { return m_settings.GetBuildNumber(out); }
HRESULT CQ7Panel::GetAppModified(VARIANT* out) const { return m_settings.GetAppModified(out); }
HRESULT CQ7Panel::GetBuildNumberMod(VARIANT* out) const { return m_settings.GetBuildNumberMod(out); }
HRESULT CQ7Panel::GetBuildStatusMod(VARIANT* out) const { return m_settings.GetBuildStatusMod(out); }
HRESULT CQ7Panel::GetColorChoice(VARIANT* out) const { return m_settings.GetColorChoice(out); }
HRESULT CQ7Panel::GetSpecifyPortCount(VARIANT* out) const { return m_settings.GetSpecifyPortCount(out); }
HRESULT CQ7Panel::GetSpecifyChanCount(VARIANT* out) const { return m_settings.GetSpecifyChanCount(out); }
HRESULT CQ7Panel::GetMarqueeSpeed(VARIANT* out) const { return m_settings.GetMarqueeSpeed(out); }
HRESULT CQ7Panel::GetExternalButtonsValidation(VARIANT* out) const
{
    return m_settings.GetExternalButtonsValidation(out);
}
HRESULT CQ7Panel::GetSourceFileName(VARIANT* out) const { return m_settings.GetSourceFileName(out); }
HRESULT CQ7Panel::GetSetupPort(VARIANT* out) const { return m_settings.GetSetupPort(out); }
HRESULT CQ7Panel::GetJobName(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bstr(m_name);
    return S_OK;
}

HRESULT CQ7Panel::GetColorFile(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bstr(m_colorFile);
    return S_OK;
}

HRESULT CQ7Panel::GetActivePalette(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::I4(m_activePalette);
    return S_OK;
}

HRESULT CQ7Panel::GetScreenWidth(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::I2(static_cast<std::int16_t>(m_width));
    return S_OK;
}

HRESULT CQ7Panel::GetScreenHeight(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::I2(static_cast<std::int16_t>(m_height));
    return S_OK;
}

HRESULT CQ7Panel::GetSubPageViewFlag(VARIANT_BOOL* out) const { return m_settings.GetSubPageViewFlag(out); }

// ---- Job name ----

HRESULT CQ7Panel::CheckNameInUse(const std::string& name) const
{
    const HRESULT listed = m_idLists.CheckListedName(name);
    if (listed != S_OK) return listed;
    return name == m_name ? kNameIsPanelName : S_OK;
}

HRESULT CQ7Panel::SetJobName(const VARIANT& value)
{
    const std::string& name = value.bstrVal();
    // No leading blank, no leading "__", no reserved device name.
    HRESULT hr = ValidateResourceFileName(name, VARIANT_TRUE, VARIANT_FALSE);
    if (hr != S_OK) return hr;
    if (name.empty()) return S_FALSE;
    if (name.size() > kMaxJobNameLength) return kNameTooLong;
    hr = SetName(value, VARIANT_FALSE);
    if (hr == S_OK) m_settings.RegenerateIfOn();
    return hr;
}

HRESULT CQ7Panel::LookUpPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const
{
    if (!m_docManager) return S_FALSE;
    return m_docManager->FindPanelType(name, out, partial);
}

HRESULT CQ7Panel::SetScreenWidth(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    std::vector<CQ7Resolutions> resolutions;
    HRESULT hr = CopyResolutions(m_docManager, m_settings.PanelType(), &resolutions);
    if (hr != S_OK) return hr;
    for (const CQ7Resolutions& resolution : resolutions) {
        if (resolution.Width() != value.iVal()) continue;
        // Recorded even when the width stays, so that undo restores the pair.
        const VARIANT old = VARIANT::I4(m_width);
        RecordUndo(&old);
        m_width = value.iVal();
        return S_OK;
    }
    return S_OK;
}

HRESULT CQ7Panel::SetScreenHeight(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    std::vector<CQ7Resolutions> resolutions;
    HRESULT hr = CopyResolutions(m_docManager, m_settings.PanelType(), &resolutions);
    if (hr != S_OK) return hr;
    for (const CQ7Resolutions& resolution : resolutions) {
        if (resolution.Height() != value.iVal() || resolution.Width() != m_width) continue;
        const VARIANT old = VARIANT::I4(m_height);
        RecordUndo(&old);
        m_height = value.iVal();
        // The external buttons of the new size come from the resolution's
        // template member (GetExternalButtonTemplateName); the setter's
        // result does not depend on their reload.
        ReloadExternalButtonTemplate();
        return S_OK;
    }
    return S_OK;
}

HRESULT CQ7Panel::GetExternalButtonTemplateName(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    std::vector<CQ7Resolutions> resolutions;
    HRESULT hr = CopyResolutions(m_docManager, m_settings.PanelType(), &resolutions);
    if (hr != S_OK) return hr;
    for (const CQ7Resolutions& resolution : resolutions) {
        if (resolution.Height() != m_height || resolution.Width() != m_width) continue;
        // A key names its own entry (none: no file); without a key the
        // default entry serves.
        std::pair<std::string, std::string> entry;
        const std::string& chosen = m_settings.ExtButtonsKey();
        const std::string key = chosen.empty() ? std::string(CQ7Resolutions::kDefaultKey) : chosen;
        if (resolution.FindExternalButtons(key, &entry) == S_OK) *out = entry.second;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7Panel::GetPopupGroupCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_popupGroups.Count();
    return S_OK;
}

HRESULT CQ7Panel::GetSubPageSetCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_subPageSets.Count();
    return S_OK;
}
