// The panel's project-wide settings that commands, the project reader and
// the document manager's stamps set: texts, numbers and flags with their
// checks, the job name with its name rules, and the generated file name.
#include "model/panel/CQ7Panel.h"

#include "model/hosts/IQ7PanelDocHost.h"
#include "model/core/TextCompare.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/QXDMUtil.h"

#include <array>

namespace {

constexpr HRESULT kNameUsedByPage = MakeHResult(0xF000080Bu);
constexpr HRESULT kNameUsedByPopupPage = MakeHResult(0xF000080Cu);
constexpr HRESULT kNameIsPanelName = MakeHResult(0xF000080Du);
constexpr HRESULT kNameTooLong = MakeHResult(0xF000086Au);
constexpr std::size_t kMaxJobNameLength = 59;
constexpr std::size_t kMaxPasswordLength = 20;

}  // namespace

HRESULT CQ7Panel::SetTextField(std::string& field, const VARIANT& value, std::size_t maxLength)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& text = value.bstrVal();
    if (text.size() > maxLength) return S_FALSE;
    if (TextCompare::EqualsNoCase(text, field)) return S_OK;
    const VARIANT old = VARIANT::Bstr(field);
    RecordUndo(&old);
    field = text;
    return S_OK;
}

HRESULT CQ7Panel::SetIntegerField(std::int32_t& field, const VARIANT& value, VARTYPE type, std::int32_t low,
                                  std::int32_t high)
{
    if (value.vt() != type) return S_FALSE;
    const std::int32_t number = type == VT_I2 ? value.iVal() : value.lVal();
    if (number < low || number > high) return S_FALSE;
    if (number == field) return S_OK;
    const VARIANT old = VARIANT::I4(field);
    RecordUndo(&old);
    field = number;
    return S_OK;
}

HRESULT CQ7Panel::SetBoolField(VARIANT_BOOL& field, const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    const VARIANT_BOOL flag = value.boolVal() ? VARIANT_TRUE : VARIANT_FALSE;
    if (flag == field) return S_OK;
    const VARIANT old = VARIANT::I2(field);
    RecordUndo(&old);
    field = flag;
    return S_OK;
}

void CQ7Panel::RegenerateIfOn()
{
    if (m_generatedFilenames == VARIANT_TRUE) GenerateFileName();
}

void CQ7Panel::UpdateRevisionChanged()
{
    m_revisionChanged = TextCompare::EqualsNoCase(m_fileRevision, m_savedFileRevision) ? VARIANT_FALSE : VARIANT_TRUE;
}

HRESULT CQ7Panel::SetDesignVersion(const VARIANT& value) { return SetTextField(m_designVersion, value); }

HRESULT CQ7Panel::SetFileRevision(const VARIANT& value)
{
    HRESULT hr = SetTextField(m_fileRevision, value);
    if (hr != S_OK) return hr;
    RegenerateIfOn();
    UpdateRevisionChanged();
    return S_OK;
}

HRESULT CQ7Panel::SetUserProfile(const VARIANT& value) { return SetTextField(m_userProfile, value); }

HRESULT CQ7Panel::SetDealerId(const VARIANT& value)
{
    HRESULT hr = SetTextField(m_dealerId, value);
    if (hr == S_OK) RegenerateIfOn();
    return hr;
}

HRESULT CQ7Panel::SetSalesOrder(const VARIANT& value)
{
    HRESULT hr = SetTextField(m_salesOrder, value);
    if (hr == S_OK) RegenerateIfOn();
    return hr;
}

HRESULT CQ7Panel::SetPurchaseOrder(const VARIANT& value) { return SetTextField(m_purchaseOrder, value); }
HRESULT CQ7Panel::SetJobComment(const VARIANT& value) { return SetTextField(m_jobComment, value); }

HRESULT CQ7Panel::SetDesignerId(const VARIANT& value)
{
    HRESULT hr = SetTextField(m_designerId, value);
    if (hr == S_OK) RegenerateIfOn();
    return hr;
}

HRESULT CQ7Panel::SetCreationDate(const VARIANT& value) { return SetTextField(m_creationDate, value); }
HRESULT CQ7Panel::SetRevisionDate(const VARIANT& value) { return SetTextField(m_revisionDate, value); }
HRESULT CQ7Panel::SetLastSaveDate(const VARIANT& value) { return SetTextField(m_lastSaveDate, value); }
HRESULT CQ7Panel::SetFileName(const VARIANT& value) { return SetTextField(m_fileName, value); }
HRESULT CQ7Panel::SetPowerUpPage(const VARIANT& value) { return SetTextField(m_powerUpPage, value); }
HRESULT CQ7Panel::SetStartupString(const VARIANT& value) { return SetTextField(m_startupString, value); }
HRESULT CQ7Panel::SetWakeupString(const VARIANT& value) { return SetTextField(m_wakeupString, value); }
HRESULT CQ7Panel::SetSleepString(const VARIANT& value) { return SetTextField(m_sleepString, value); }
HRESULT CQ7Panel::SetStandbyString(const VARIANT& value) { return SetTextField(m_standbyString, value); }
HRESULT CQ7Panel::SetShutdownString(const VARIANT& value) { return SetTextField(m_shutdownString, value); }

HRESULT CQ7Panel::SetScreenDescription(const VARIANT& value)
{
    return SetTextField(m_screenDescription, value, std::string::npos);
}

HRESULT CQ7Panel::SetPassword(const VARIANT& value) { return SetTextField(m_password, value, kMaxPasswordLength); }

HRESULT CQ7Panel::SetIdlePage(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const bool none = TextCompare::EqualsNoCase(value.bstrVal(), "<none>");
    const VARIANT text = none ? VARIANT::Bstr(std::string()) : value;
    const bool wasEmpty = m_idlePage.empty();
    HRESULT hr = SetTextField(m_idlePage, text);
    if (hr != S_OK) return hr;
    if (wasEmpty && !m_idlePage.empty()) AddFeatureUse(FeatureInactivityPageFlip, 1);
    if (!wasEmpty && m_idlePage.empty()) RemoveFeatureUse(FeatureInactivityPageFlip, 1);
    return S_OK;
}

HRESULT CQ7Panel::SetProjectDirectory(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    return SetProjectFolder(value.bstrVal());
}

HRESULT CQ7Panel::SetProjectFolder(const std::string& folder)
{
    if (folder.size() > 259) return S_FALSE;
    std::string text = folder;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\\\") == 0) text.pop_back();
    m_projectFolder = text;
    return S_OK;
}

HRESULT CQ7Panel::CheckNameInUse(const std::string& name) const
{
    const std::string lower = TextCompare::ToLower(name);
    if (m_idLists.PageNameIndex().count(lower)) return kNameUsedByPage;
    if (m_idLists.PopupNameIndex().count(lower)) return kNameUsedByPopupPage;
    if (name == m_name) return kNameIsPanelName;
    return S_OK;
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
    if (hr == S_OK) RegenerateIfOn();
    return hr;
}

HRESULT CQ7Panel::SetProtection(const VARIANT& value) { return SetIntegerField(m_protection, value, VT_I2, 0, 2); }
HRESULT CQ7Panel::SetPortCount(const VARIANT& value) { return SetIntegerField(m_portCount, value, VT_I4, 0, 32767); }

HRESULT CQ7Panel::SetChannelCount(const VARIANT& value)
{
    return SetIntegerField(m_channelCount, value, VT_I4, 0, 32767);
}

HRESULT CQ7Panel::SetAddressCount(const VARIANT& value)
{
    return SetIntegerField(m_addressCount, value, VT_I4, 0, 32767);
}

HRESULT CQ7Panel::SetLevelCount(const VARIANT& value)
{
    return SetIntegerField(m_levelCount, value, VT_I4, 0, 32767);
}

HRESULT CQ7Panel::SetFeedbackBlinkRate(const VARIANT& value)
{
    return SetIntegerField(m_feedbackBlinkRate, value, VT_I2, 0, 32767);
}

HRESULT CQ7Panel::SetIdleTimeout(const VARIANT& value)
{
    return SetIntegerField(m_idleTimeout, value, VT_I2, 0, 32767);
}

HRESULT CQ7Panel::SetScreenRefresh(const VARIANT& value)
{
    return SetIntegerField(m_screenRefresh, value, VT_I2, 0, 32767);
}

HRESULT CQ7Panel::SetScreenRotate(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    const std::int32_t angle = value.iVal();
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return S_FALSE;
    return SetIntegerField(m_screenRotate, value, VT_I2, 0, 270);
}

HRESULT CQ7Panel::SetBrightness(const VARIANT& value)
{
    return SetIntegerField(m_brightness, value, VT_I2, 0, 32767);
}

HRESULT CQ7Panel::SetMarqueeSpeed(const VARIANT& value) { return SetIntegerField(m_marqueeSpeed, value, VT_I2, 1, 8); }

HRESULT CQ7Panel::SetPageTracking(const VARIANT& value) { return SetBoolField(m_pageTracking, value); }
HRESULT CQ7Panel::SetCursor(const VARIANT& value) { return SetBoolField(m_cursor, value); }
HRESULT CQ7Panel::SetLockEdits(const VARIANT& value) { return SetBoolField(m_lockEdits, value); }
HRESULT CQ7Panel::SetSpecifyPortCount(const VARIANT& value) { return SetBoolField(m_specifyPortCount, value); }
HRESULT CQ7Panel::SetSpecifyChanCount(const VARIANT& value) { return SetBoolField(m_specifyChanCount, value); }
HRESULT CQ7Panel::SetSetupPagesProject(const VARIANT& value) { return SetBoolField(m_setupPagesProject, value); }

HRESULT CQ7Panel::SetGeneratedFilenames(const VARIANT& value)
{
    HRESULT hr = SetBoolField(m_generatedFilenames, value);
    if (hr != S_OK) return hr;
    if (m_generatedFilenames == VARIANT_TRUE)
        GenerateFileName();
    else
        m_fileName = m_name.empty() ? std::string() : m_name + ".ZU5";
    return S_OK;
}

HRESULT CQ7Panel::SetBuildNumberValue(std::int32_t value)
{
    if (value < 0) return S_FALSE;
    m_buildNumber = static_cast<std::int16_t>(value);
    return S_OK;
}

HRESULT CQ7Panel::SetBuildNumberModValue(std::int32_t value)
{
    if (value < 0) return S_FALSE;
    m_buildNumberMod = static_cast<std::int16_t>(value);
    return S_OK;
}

HRESULT CQ7Panel::SetSourceFileName(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > 259) return S_FALSE;
    if (!TextCompare::EqualsNoCase(value.bstrVal(), m_sourceFileName)) m_sourceFileName = value.bstrVal();
    return S_OK;
}

HRESULT CQ7Panel::SetSavedFileRevision(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > 259) return S_FALSE;
    m_savedFileRevision = value.bstrVal();
    UpdateRevisionChanged();
    return S_OK;
}

HRESULT CQ7Panel::SetRevisionChanged(std::int32_t value)
{
    m_revisionChanged = (value & 0xFFFF) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CQ7Panel::SetFormatVersion(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    m_formatVersion = value.iVal();
    return S_OK;
}

namespace {

HRESULT GiveText(const std::string& text, VARIANT* out)
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bstr(text);
    return S_OK;
}

HRESULT GiveI2(std::int32_t value, VARIANT* out)
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::I2(static_cast<std::int16_t>(value));
    return S_OK;
}

HRESULT GiveI4(std::int32_t value, VARIANT* out)
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::I4(value);
    return S_OK;
}

}  // namespace

HRESULT CQ7Panel::GetFormatVersion(VARIANT* out) const { return GiveI2(m_formatVersion, out); }
HRESULT CQ7Panel::GetJobName(VARIANT* out) const { return GiveText(m_name, out); }
HRESULT CQ7Panel::GetJobComment(VARIANT* out) const { return GiveText(m_jobComment, out); }
HRESULT CQ7Panel::GetBrightness(VARIANT* out) const { return GiveI2(m_brightness, out); }
HRESULT CQ7Panel::GetProtection(VARIANT* out) const { return GiveI2(m_protection, out); }

HRESULT CQ7Panel::GetLockEdits(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_lockEdits == VARIANT_TRUE);
    return S_OK;
}
HRESULT CQ7Panel::GetFileNameValue(VARIANT* out) const { return GiveText(m_fileName, out); }
HRESULT CQ7Panel::GetCreationDate(VARIANT* out) const { return GiveText(m_creationDate, out); }
HRESULT CQ7Panel::GetRevisionDate(VARIANT* out) const { return GiveText(m_revisionDate, out); }
HRESULT CQ7Panel::GetUniqueID(VARIANT* out) const { return GiveText(m_uniqueID, out); }
HRESULT CQ7Panel::GetColorFile(VARIANT* out) const { return GiveText(m_colorFile, out); }
HRESULT CQ7Panel::GetActivePalette(VARIANT* out) const { return GiveI4(m_activePalette, out); }
HRESULT CQ7Panel::GetGraphicsVersion(VARIANT* out) const { return GiveI2(m_graphicsVersion, out); }
HRESULT CQ7Panel::GetQ8appsVersion(VARIANT* out) const { return GiveI2(m_q8appsVersion, out); }
HRESULT CQ7Panel::GetPanelType(VARIANT* out) const { return GiveText(m_panelType, out); }
HRESULT CQ7Panel::GetScreenWidth(VARIANT* out) const { return GiveI2(m_width, out); }
HRESULT CQ7Panel::GetScreenHeight(VARIANT* out) const { return GiveI2(m_height, out); }

HRESULT CQ7Panel::GetSetupPagesProject(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    *out = VARIANT::Bool(m_setupPagesProject == VARIANT_TRUE);
    return S_OK;
}

HRESULT CQ7Panel::GetPowerUpPopup(VARIANT* out) const
{
    if (!out) return S_FALSE;
    out->Clear();
    std::unique_ptr<SAFEARRAY> array =
        SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(m_powerUpPopups.size()));
    if (!array) return E_OUTOFMEMORY;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_powerUpPopups.size()); ++i) {
        if (FAILED(array->PutElement(&i, VARIANT::Bstr(m_powerUpPopups[static_cast<std::size_t>(i)]))))
            return E_OUTOFMEMORY;
    }
    *out = VARIANT::Array(std::move(*array));
    return S_OK;
}

HRESULT CQ7Panel::SetPowerUpPopupPages(const VARIANT& value)
{
    if (value.vt() != (VT_ARRAY | VT_BSTR) || !value.parray()) return S_FALSE;
    const SAFEARRAY& array = *value.parray();
    if (!m_powerUpPopups.empty()) RemoveFeatureUse(FeaturePowerUpPopups, 1);
    VARIANT old;
    if (GetPowerUpPopup(&old) == S_OK) RecordUndo(&old);
    m_powerUpPopups.clear();
    std::int32_t low = 0;
    array.GetLBound(1, &low);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(array.ElementCount()); ++i) {
        const std::int32_t index = low + i;
        VARIANT element;
        if (array.GetElement(&index, &element) == S_OK && element.vt() == VT_BSTR)
            m_powerUpPopups.push_back(element.bstrVal());
    }
    if (!m_powerUpPopups.empty()) AddFeatureUse(FeaturePowerUpPopups, 1);
    return S_OK;
}

// ---- Panel type and the values that follow it ----

HRESULT CQ7Panel::LookUpPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const
{
    if (!m_docManager) return S_FALSE;
    return m_docManager->FindPanelType(name, out, partial);
}

HRESULT CQ7Panel::SetPanelType(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > 259) return S_FALSE;
    std::string name = value.bstrVal();
    CQ7PPF record;
    if (LookUpPanelType(&name, &record, VARIANT_TRUE) != S_OK) return S_FALSE;
    if (TextCompare::EqualsNoCase(name, m_panelType)) return S_OK;
    const VARIANT old = VARIANT::Bstr(m_panelType);
    RecordUndo(&old);
    m_panelType = name;
    m_noSound = record.IsAudioDisabled() ? VARIANT_TRUE : VARIANT_FALSE;
    m_subPageView = record.HasSubPageView() ? VARIANT_TRUE : VARIANT_FALSE;
    // The entries of the former type stay; those of the new type are added.
    ReadReservedCodeGroups(m_panelType);
    return S_OK;
}

namespace {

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

HRESULT CQ7Panel::SetScreenWidth(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    std::vector<CQ7Resolutions> resolutions;
    HRESULT hr = CopyResolutions(m_docManager, m_panelType, &resolutions);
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
    HRESULT hr = CopyResolutions(m_docManager, m_panelType, &resolutions);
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
    HRESULT hr = CopyResolutions(m_docManager, m_panelType, &resolutions);
    if (hr != S_OK) return hr;
    for (const CQ7Resolutions& resolution : resolutions) {
        if (resolution.Height() != m_height || resolution.Width() != m_width) continue;
        // A key names its own entry (none: no file); without a key the
        // default entry serves.
        std::pair<std::string, std::string> entry;
        const std::string key = m_extButtonsKey.empty() ? std::string(CQ7Resolutions::kDefaultKey) : m_extButtonsKey;
        if (resolution.FindExternalButtons(key, &entry) == S_OK) *out = entry.second;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7Panel::SetColorChoice(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& text = value.bstrVal();
    if (text.empty() || TextCompare::EqualsNoCase(text, m_colorChoice)) return S_OK;
    // A part of a name finds the panel type as the panel-type setter does.
    std::string name = m_panelType;
    CQ7PPF record;
    if (LookUpPanelType(&name, &record, VARIANT_TRUE) != S_OK) return S_OK;
    m_panelType = name;
    std::vector<tagCOLORENTRY> colors;
    if (record.GetColorEntries(&colors) != S_OK || colors.empty()) return S_OK;
    for (const tagCOLORENTRY& color : colors) {
        if (!TextCompare::EqualsNoCase(color.name, text)) continue;
        const VARIANT old = VARIANT::Bstr(m_colorChoice);
        RecordUndo(&old);
        m_colorChoice = text;
        break;
    }
    return S_OK;
}

HRESULT CQ7Panel::SetFileVersion(const VARIANT& value) { return SetTextField(m_fileVersion, value); }

// ---- Plain values: stored as given, never recorded ----

HRESULT CQ7Panel::SetPlainText(std::string& field, const VARIANT& value, std::size_t maxLength)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > maxLength) return S_FALSE;
    field = value.bstrVal();
    return S_OK;
}

HRESULT CQ7Panel::SetPlainI2(std::int16_t& field, const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    field = value.iVal();
    return S_OK;
}

HRESULT CQ7Panel::SetMapFile(const VARIANT& value) { return SetPlainText(m_mapFile, value); }
HRESULT CQ7Panel::SetFontFile(const VARIANT& value) { return SetPlainText(m_fontFile, value); }
HRESULT CQ7Panel::SetThemeFile(const VARIANT& value) { return SetPlainText(m_themeFile, value); }
HRESULT CQ7Panel::SetExternalButtonFile(const VARIANT& value) { return SetPlainText(m_externalButtonFile, value); }
HRESULT CQ7Panel::SetAppFile(const VARIANT& value) { return SetPlainText(m_appFile, value); }
HRESULT CQ7Panel::SetExtButtonsKey(const VARIANT& value) { return SetPlainText(m_extButtonsKey, value); }
HRESULT CQ7Panel::SetUniqueID(const VARIANT& value) { return SetPlainText(m_uniqueID, value); }
HRESULT CQ7Panel::SetAppCreated(const VARIANT& value) { return SetPlainText(m_appCreated, value, std::string::npos); }
HRESULT CQ7Panel::SetAppModified(const VARIANT& value) { return SetPlainText(m_appModified, value, std::string::npos); }
HRESULT CQ7Panel::SetBuildNumber(const VARIANT& value) { return SetPlainI2(m_buildNumber, value); }
HRESULT CQ7Panel::SetBuildNumberMod(const VARIANT& value) { return SetPlainI2(m_buildNumberMod, value); }
HRESULT CQ7Panel::SetBuildStatusMod(const VARIANT& value) { return SetPlainI2(m_buildStatusMod, value); }

HRESULT CQ7Panel::SetGraphicsVersion(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    m_graphicsVersion = value.iVal();
    return S_OK;
}

HRESULT CQ7Panel::SetQ8appsVersion(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    m_q8appsVersion = value.iVal();
    return S_OK;
}

HRESULT CQ7Panel::SetNoSoundFlag(const VARIANT& value) { return SetBoolField(m_noSound, value); }
HRESULT CQ7Panel::SetSubPageViewFlag(const VARIANT& value) { return SetBoolField(m_subPageView, value); }

HRESULT CQ7Panel::GetSubPageViewFlag(VARIANT_BOOL* out) const
{
    if (!out) return S_FALSE;
    *out = m_subPageView;
    return S_OK;
}

HRESULT CQ7Panel::GetSourceFileName(VARIANT* out) const { return GiveText(m_sourceFileName, out); }

HRESULT CQ7Panel::GetPopupGroupCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_popupGroups.Count();
    return S_OK;
}

HRESULT CQ7Panel::GetSubPageSetCount(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_subPageSetCount;
    return S_OK;
}
