// The panel's project-wide settings: the texts, numbers and flags that
// commands, the project reader and the document manager's stamps set (job
// information, version stamps, support files, panel type choices, power-up
// and idle behaviour, screen values, code counts), with their checks and
// their answers by property id. A setter that changes a value records the
// old one for undo through the host; plain setters store without undo.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CQ7PPF;

// What the settings need of the panel that holds them.
class IQ7PanelSettingsHost {
public:
    // Records the value a property had before the set that runs now.
    virtual void RecordSettingChange(const VARIANT& oldValue) = 0;
    // The job name, one part of the generated file name.
    virtual const std::string& SettingsJobName() const = 0;
    // A firmware feature came into use (delta above 0) or went out of use.
    virtual void CountSettingFeature(std::int32_t feature, std::int32_t delta) = 0;
    // The panel type of the database that the name (a part of it with
    // partial -1) names; the name becomes the database's form. 0 or 1.
    virtual HRESULT FindSettingsPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const = 0;
    // Files the reserved codes of the panel type in the code maps.
    virtual void FileReservedCodes(const std::string& panelType) = 0;

protected:
    ~IQ7PanelSettingsHost() = default;
};

class CQ7PanelSettings {
public:
    static constexpr std::int16_t kCurrentFormatVersion = 28;
    // The firmware features a setting counts.
    static constexpr std::int32_t kFeatureInactivityPageFlip = 1;
    static constexpr std::int32_t kFeaturePowerUpPopups = 5;
    static constexpr std::size_t kMaxTextLength = 259;

    // The highest port and codes of each kind the project uses (or the
    // designer fixed).
    struct CodeCounts {
        std::int32_t address = 0;
        std::int32_t port = 0;
        std::int32_t channel = 0;
        std::int32_t level = 0;
    };

    explicit CQ7PanelSettings(IQ7PanelSettingsHost& host) : m_host(host) {}
    CQ7PanelSettings(const CQ7PanelSettings&) = delete;
    CQ7PanelSettings& operator=(const CQ7PanelSettings&) = delete;

    // ---- By property id ----
    // The current value of a setting in the property's own type: 0 and the
    // value; S_FALSE for a null out; 0 and VT_EMPTY for an id the settings
    // do not hold; E_OUTOFMEMORY when the power-up list cannot be copied.
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out) const;
    // True when a property set of the id is a setting's; returnsRefusal
    // (when given) tells whether the setter's refusal is also the set
    // command's result.
    bool Sets(std::int32_t propertyId, bool* returnsRefusal = nullptr) const;
    // Runs the setter of the id; S_FALSE for an id the settings do not set.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    // ---- Rules ----
    // Rebuilds the file name from dealer id, job name, sales order, file
    // revision and designer id; never recorded.
    void GenerateFileName();
    // Fills an empty unique id with the panel id, " - " and the creation date.
    void SetDefaultUniqueID(std::int32_t panelId);
    // Renames the power-up popup entries equal (letter case ignored) to the old name.
    void RenamePowerUpPopup(const std::string& oldName, const std::string& newName);
    // The generated file name follows a change of one of its parts.
    void RegenerateIfOn();

    // ---- Recorded setters ----
    // Texts: a BSTR of fewer than 260 characters, else 1; a text that
    // differs only in letter case is not taken.
    HRESULT SetDesignVersion(const VARIANT& value);
    HRESULT SetFileRevision(const VARIANT& value);
    HRESULT SetUserProfile(const VARIANT& value);
    HRESULT SetDealerId(const VARIANT& value);
    HRESULT SetSalesOrder(const VARIANT& value);
    HRESULT SetPurchaseOrder(const VARIANT& value);
    HRESULT SetJobComment(const VARIANT& value);
    HRESULT SetDesignerId(const VARIANT& value);
    HRESULT SetCreationDate(const VARIANT& value);
    HRESULT SetRevisionDate(const VARIANT& value);
    HRESULT SetLastSaveDate(const VARIANT& value);
    HRESULT SetFileName(const VARIANT& value);
    HRESULT SetPowerUpPage(const VARIANT& value);
    HRESULT SetStartupString(const VARIANT& value);
    HRESULT SetWakeupString(const VARIANT& value);
    HRESULT SetSleepString(const VARIANT& value);
    HRESULT SetStandbyString(const VARIANT& value);
    HRESULT SetShutdownString(const VARIANT& value);
    HRESULT SetFileVersion(const VARIANT& value);
    // Any length.
    HRESULT SetScreenDescription(const VARIANT& value);
    // At most 20 characters.
    HRESULT SetPassword(const VARIANT& value);
    // "<none>" (letter case ignored) clears it; feature 1 counts a panel
    // with an idle page.
    HRESULT SetIdlePage(const VARIANT& value);
    // A BSTR below 260 characters; a trailing double backslash loses one; plain.
    HRESULT SetProjectDirectory(const VARIANT& value);
    HRESULT SetProjectFolder(const std::string& folder);
    // A SAFEARRAY of BSTR (else 1): the list becomes its elements; the old
    // list is recorded; feature 5 counts a panel with power-up popups.
    HRESULT SetPowerUpPopupPages(const VARIANT& value);
    HRESULT GetPowerUpPopup(VARIANT* out) const;
    // Integers: exactly the property's type, in range, else 1.
    HRESULT SetProtection(const VARIANT& value);
    HRESULT SetPortCount(const VARIANT& value);
    HRESULT SetChannelCount(const VARIANT& value);
    HRESULT SetAddressCount(const VARIANT& value);
    HRESULT SetLevelCount(const VARIANT& value);
    HRESULT SetFeedbackBlinkRate(const VARIANT& value);
    HRESULT SetIdleTimeout(const VARIANT& value);
    HRESULT SetScreenRefresh(const VARIANT& value);
    // 0, 90, 180 or 270.
    HRESULT SetScreenRotate(const VARIANT& value);
    HRESULT SetBrightness(const VARIANT& value);
    HRESULT SetMarqueeSpeed(const VARIANT& value);
    // The setup port's range check and record; the code-map checks are the
    // panel's.
    HRESULT StoreSetupPort(const VARIANT& value);
    // Flags: VT_BOOL only, else 1.
    HRESULT SetPageTracking(const VARIANT& value);
    HRESULT SetCursor(const VARIANT& value);
    HRESULT SetLockEdits(const VARIANT& value);
    HRESULT SetSpecifyPortCount(const VARIANT& value);
    HRESULT SetSpecifyChanCount(const VARIANT& value);
    HRESULT SetSetupPagesProject(const VARIANT& value);
    HRESULT SetNoSoundFlag(const VARIANT& value);
    HRESULT SetSubPageViewFlag(const VARIANT& value);
    // On: the file name is generated; off: the job name with ".ZU5".
    HRESULT SetGeneratedFilenames(const VARIANT& value);
    // A panel type of the database (a part of a name allowed), stored in the
    // database's form with its no-sound and sub-page-view flags; its
    // reserved codes are filed. 1 when no type matches.
    HRESULT SetPanelType(const VARIANT& value);
    // Taken when one of the panel type's colour selections has the name
    // (letter case ignored). Always 0 for a BSTR.
    HRESULT SetColorChoice(const VARIANT& value);

    // ---- Plain setters (no comparison, no undo) ----
    HRESULT SetMapFile(const VARIANT& value);
    HRESULT SetFontFile(const VARIANT& value);
    HRESULT SetThemeFile(const VARIANT& value);
    HRESULT SetExternalButtonFile(const VARIANT& value);
    HRESULT SetAppFile(const VARIANT& value);
    HRESULT SetExtButtonsKey(const VARIANT& value);
    HRESULT SetUniqueID(const VARIANT& value);
    HRESULT SetGraphicsVersion(const VARIANT& value);
    HRESULT SetQ8appsVersion(const VARIANT& value);
    HRESULT SetAppCreated(const VARIANT& value);
    HRESULT SetAppModified(const VARIANT& value);
    HRESULT SetBuildNumber(const VARIANT& value);
    HRESULT SetBuildNumberMod(const VARIANT& value);
    HRESULT SetBuildStatusMod(const VARIANT& value);
    HRESULT SetFormatVersion(const VARIANT& value);
    HRESULT SetBuildNumberValue(std::int32_t value);
    HRESULT SetBuildNumberModValue(std::int32_t value);
    HRESULT SetSourceFileName(const VARIANT& value);
    HRESULT SetSavedFileRevision(const VARIANT& value);
    HRESULT SetRevisionChanged(std::int32_t value);
    void SetAppCreatedText(const std::string& text) { m_appCreated = text; }
    void SetAppModifiedText(const std::string& text) { m_appModified = text; }
    void SetBuildStatusModValue(std::int16_t value) { m_buildStatusMod = value; }
    void SetExternalButtonsValidation(std::int32_t result) { m_externalButtonsValidation = result; }
    // The installed versions a new panel starts with.
    void StoreInstalledVersions(std::int32_t graphicsVersion, std::int32_t appsVersion);

    // ---- Getters: 1 for a null out, else 0 and the value in its type ----
    HRESULT GetFormatVersion(VARIANT* out) const;
    HRESULT GetJobComment(VARIANT* out) const;
    HRESULT GetBrightness(VARIANT* out) const;
    HRESULT GetProtection(VARIANT* out) const;
    HRESULT GetLockEdits(VARIANT* out) const;
    HRESULT GetFileNameValue(VARIANT* out) const;
    HRESULT GetCreationDate(VARIANT* out) const;
    HRESULT GetRevisionDate(VARIANT* out) const;
    HRESULT GetUniqueID(VARIANT* out) const;
    HRESULT GetGraphicsVersion(VARIANT* out) const;
    HRESULT GetQ8appsVersion(VARIANT* out) const;
    HRESULT GetPanelType(VARIANT* out) const;
    HRESULT GetSetupPagesProject(VARIANT* out) const;
    HRESULT GetSetupPort(VARIANT* out) const;
    HRESULT GetPassword(VARIANT* out) const;
    HRESULT GetMapFile(VARIANT* out) const;
    HRESULT GetFontFile(VARIANT* out) const;
    HRESULT GetThemeFile(VARIANT* out) const;
    HRESULT GetExternalButtonFile(VARIANT* out) const;
    HRESULT GetAppFile(VARIANT* out) const;
    HRESULT GetFileVersion(VARIANT* out) const;
    HRESULT GetDesignVersion(VARIANT* out) const;
    HRESULT GetFileRevision(VARIANT* out) const;
    HRESULT GetUserProfile(VARIANT* out) const;
    HRESULT GetDealerId(VARIANT* out) const;
    HRESULT GetSalesOrder(VARIANT* out) const;
    HRESULT GetPurchaseOrder(VARIANT* out) const;
    HRESULT GetDesignerId(VARIANT* out) const;
    HRESULT GetLastSaveDate(VARIANT* out) const;
    HRESULT GetProjectDirectory(VARIANT* out) const;
    HRESULT GetPortCount(VARIANT* out) const;
    HRESULT GetAddressCount(VARIANT* out) const;
    HRESULT GetChannelCount(VARIANT* out) const;
    HRESULT GetLevelCount(VARIANT* out) const;
    HRESULT GetPowerUpPage(VARIANT* out) const;
    HRESULT GetFeedbackBlinkRate(VARIANT* out) const;
    HRESULT GetStartupString(VARIANT* out) const;
    HRESULT GetWakeupString(VARIANT* out) const;
    HRESULT GetSleepString(VARIANT* out) const;
    HRESULT GetStandbyString(VARIANT* out) const;
    HRESULT GetShutdownString(VARIANT* out) const;
    HRESULT GetIdlePage(VARIANT* out) const;
    HRESULT GetIdleTimeout(VARIANT* out) const;
    HRESULT GetExtButtonsKey(VARIANT* out) const;
    HRESULT GetScreenRefresh(VARIANT* out) const;
    HRESULT GetScreenRotate(VARIANT* out) const;
    HRESULT GetScreenDescription(VARIANT* out) const;
    HRESULT GetPageTracking(VARIANT* out) const;
    HRESULT GetCursor(VARIANT* out) const;
    HRESULT GetGeneratedFilenames(VARIANT* out) const;
    HRESULT GetAppCreated(VARIANT* out) const;
    HRESULT GetBuildNumber(VARIANT* out) const;
    HRESULT GetAppModified(VARIANT* out) const;
    HRESULT GetBuildNumberMod(VARIANT* out) const;
    HRESULT GetBuildStatusMod(VARIANT* out) const;
    HRESULT GetColorChoice(VARIANT* out) const;
    HRESULT GetSpecifyPortCount(VARIANT* out) const;
    HRESULT GetSpecifyChanCount(VARIANT* out) const;
    HRESULT GetMarqueeSpeed(VARIANT* out) const;
    HRESULT GetExternalButtonsValidation(VARIANT* out) const;
    HRESULT GetSourceFileName(VARIANT* out) const;
    HRESULT GetSubPageViewFlag(VARIANT_BOOL* out) const;

    // ---- Values ----
    const std::string& FileName() const { return m_fileName; }
    const std::string& UniqueID() const { return m_uniqueID; }
    const std::string& CreationDate() const { return m_creationDate; }
    const std::string& PowerUpPage() const { return m_powerUpPage; }
    const std::string& IdlePage() const { return m_idlePage; }
    const std::string& FileRevision() const { return m_fileRevision; }
    const std::string& SavedFileRevision() const { return m_savedFileRevision; }
    const std::string& LastSaveDate() const { return m_lastSaveDate; }
    const std::string& RevisionDate() const { return m_revisionDate; }
    const std::string& AppCreated() const { return m_appCreated; }
    const std::string& AppModified() const { return m_appModified; }
    const std::string& ExtButtonsKey() const { return m_extButtonsKey; }
    const std::string& ColorChoice() const { return m_colorChoice; }
    const std::string& PanelType() const { return m_panelType; }
    const std::string& ProjectFolder() const { return m_projectFolder; }
    const std::string& FileVersion() const { return m_fileVersion; }
    std::int16_t BuildNumber() const { return m_buildNumber; }
    std::int16_t BuildNumberMod() const { return m_buildNumberMod; }
    std::int16_t BuildStatusMod() const { return m_buildStatusMod; }
    std::int16_t FormatVersion() const { return m_formatVersion; }
    std::int32_t GraphicsVersion() const { return m_graphicsVersion; }
    std::int32_t Q8appsVersion() const { return m_q8appsVersion; }
    std::int32_t SetupPort() const { return m_setupPort; }
    CodeCounts& Counts() { return m_counts; }
    const CodeCounts& Counts() const { return m_counts; }
    VARIANT_BOOL SpecifyPortCount() const { return m_specifyPortCount; }
    VARIANT_BOOL SpecifyChanCount() const { return m_specifyChanCount; }
    VARIANT_BOOL LockEdits() const { return m_lockEdits; }
    VARIANT_BOOL NoSound() const { return m_noSound; }
    VARIANT_BOOL RevisionChanged() const { return m_revisionChanged; }
    VARIANT_BOOL GeneratedFilenames() const { return m_generatedFilenames; }
    std::vector<std::string>& PowerUpPopups() { return m_powerUpPopups; }
    const std::vector<std::string>& PowerUpPopups() const { return m_powerUpPopups; }

private:
    HRESULT SetTextField(std::string& field, const VARIANT& value, std::size_t maxLength = kMaxTextLength);
    HRESULT SetIntegerField(std::int32_t& field, const VARIANT& value, VARTYPE type, std::int32_t low,
                            std::int32_t high);
    HRESULT SetBoolField(VARIANT_BOOL& field, const VARIANT& value);
    static HRESULT SetPlainText(std::string& field, const VARIANT& value, std::size_t maxLength = kMaxTextLength);
    static HRESULT SetPlainI2(std::int16_t& field, const VARIANT& value);
    void UpdateRevisionChanged();

    IQ7PanelSettingsHost& m_host;

    // Support files and panel type choices.
    std::string m_mapFile;
    std::string m_fontFile;
    std::string m_themeFile;
    std::string m_externalButtonFile;
    std::string m_appFile;
    std::string m_extButtonsKey;
    std::string m_colorChoice;
    std::int32_t m_externalButtonsValidation = 0;

    // Panel behaviour, versions and code counts.
    std::int32_t m_protection = 0;
    std::string m_password;
    std::int32_t m_brightness = 128;
    std::int32_t m_feedbackBlinkRate = 5;
    std::int32_t m_idleTimeout = 0;
    std::int32_t m_screenRefresh = 60;
    std::int32_t m_screenRotate = 0;
    std::int32_t m_graphicsVersion = 1;
    std::int32_t m_q8appsVersion = 12;
    std::int16_t m_formatVersion = kCurrentFormatVersion;
    std::string m_appCreated;
    std::int16_t m_buildNumber = 0;
    std::string m_appModified;
    std::int16_t m_buildNumberMod = 0;
    std::int16_t m_buildStatusMod = 4;
    CodeCounts m_counts;
    std::int32_t m_setupPort = 0;
    VARIANT_BOOL m_cursor = VARIANT_FALSE;
    VARIANT_BOOL m_pageTracking = VARIANT_FALSE;
    VARIANT_BOOL m_noSound = VARIANT_FALSE;
    VARIANT_BOOL m_subPageView = VARIANT_FALSE;
    VARIANT_BOOL m_lockEdits = VARIANT_FALSE;
    VARIANT_BOOL m_specifyPortCount = VARIANT_FALSE;
    VARIANT_BOOL m_specifyChanCount = VARIANT_FALSE;
    VARIANT_BOOL m_setupPagesProject = VARIANT_FALSE;
    std::int32_t m_marqueeSpeed = 1;

    // Job information.
    std::string m_creationDate;
    std::string m_lastSaveDate;
    std::string m_revisionDate;
    std::string m_dealerId;
    std::string m_designerId;
    std::string m_designVersion;
    std::string m_fileRevision;
    std::string m_userProfile = "default";
    std::string m_fileVersion;
    std::string m_jobComment;
    std::string m_fileName;
    std::string m_panelType;
    std::string m_powerUpPage;
    std::vector<std::string> m_powerUpPopups;
    std::string m_projectFolder;
    std::string m_purchaseOrder;
    std::string m_salesOrder;
    std::string m_sleepString;
    std::string m_idlePage;
    std::string m_startupString;
    std::string m_wakeupString;
    std::string m_standbyString;
    std::string m_shutdownString;
    std::string m_screenDescription;
    std::string m_uniqueID;
    std::string m_savedFileRevision;
    VARIANT_BOOL m_revisionChanged = VARIANT_FALSE;
    VARIANT_BOOL m_generatedFilenames = VARIANT_FALSE;
    std::string m_sourceFileName;
};
