// The settings' setters and rules: texts, numbers and flags with their
// checks, the panel type with the values that follow it, the generated file
// name, and the set of a setting by property id.
#include "model/panel/CQ7PanelSettings.h"

#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/resources/CQ7PPF.h"
#include "platform/TextCodec.h"

namespace {

// The password setter refuses a longer text whole; it is not cut to this length.
constexpr std::size_t kMaxPasswordLength = 20;
// These ten characters are replaced in a generated file name. GenerateFileName passes the number
// 10 to its search, so that number has to change together with this text.
constexpr const char* kFileNameForbidden = "|.:*?<>/\\\"";
// Counts the bytes of the joined text before the conversion to UTF-8 and before the extension is
// added, so the finished name can be longer.
constexpr std::size_t kMaxGeneratedLength = 59;

using Setter = HRESULT (CQ7PanelSettings::*)(const VARIANT&);

// One row ties a property id to the member function that sets it. All these setters share one
// signature, which lets SetProperty call them through the table; a new setting needs only a new
// row.
struct SetterRow {
    std::int32_t id;
    Setter setter;
    // The setter's refusal is also the set command's result, so that the
    // caller learns that the value was not taken.
    bool returnsRefusal;
};

// The settings a panel property set reaches; the job name, the setup port,
// the screen size and the built-in devices are the panel's own.
constexpr SetterRow kSetters[] = {
    {kPropPanelProtection, &CQ7PanelSettings::SetProtection, true},
    {kPropPanelProtectionPassword, &CQ7PanelSettings::SetPassword, true},
    {kPropPanelDesignerVersion, &CQ7PanelSettings::SetDesignVersion, false},
    {kPropPanelPanelType, &CQ7PanelSettings::SetPanelType, true},
    {kPropPanelFileRevision, &CQ7PanelSettings::SetFileRevision, false},
    {kPropPanelUserProfile, &CQ7PanelSettings::SetUserProfile, false},
    {kPropPanelDealerId, &CQ7PanelSettings::SetDealerId, false},
    {kPropPanelSalesOrder, &CQ7PanelSettings::SetSalesOrder, false},
    {kPropPanelPurchaseOrder, &CQ7PanelSettings::SetPurchaseOrder, false},
    {kPropPanelJobComment, &CQ7PanelSettings::SetJobComment, false},
    {kPropPanelDesignerId, &CQ7PanelSettings::SetDesignerId, false},
    {kPropPanelRevisionDate, &CQ7PanelSettings::SetRevisionDate, false},
    {kPropPanelFileName, &CQ7PanelSettings::SetFileName, false},
    {kPropPanelProjectDirectory, &CQ7PanelSettings::SetProjectDirectory, false},
    {kPropPanelPortCount, &CQ7PanelSettings::SetPortCount, false},
    {kPropPanelChannelCount, &CQ7PanelSettings::SetChannelCount, false},
    {kPropPanelPowerUpPage, &CQ7PanelSettings::SetPowerUpPage, false},
    {kPropPanelPowerUpPopupPage, &CQ7PanelSettings::SetPowerUpPopupPages, false},
    {kPropPanelBlinkRate, &CQ7PanelSettings::SetFeedbackBlinkRate, false},
    {kPropPanelStartupString, &CQ7PanelSettings::SetStartupString, false},
    {kPropPanelWakeupString, &CQ7PanelSettings::SetWakeupString, false},
    {kPropPanelSleepString, &CQ7PanelSettings::SetSleepString, false},
    {kPropPanelStandByString, &CQ7PanelSettings::SetStandbyString, false},
    {kPropPanelShutdownString, &CQ7PanelSettings::SetShutdownString, false},
    {kPropPanelIdlePage, &CQ7PanelSettings::SetIdlePage, false},
    {kPropPanelIdleTimeout, &CQ7PanelSettings::SetIdleTimeout, false},
    {kPropPanelExternalButtonsKey, &CQ7PanelSettings::SetExtButtonsKey, true},
    {kPropPanelRefreshRate, &CQ7PanelSettings::SetScreenRefresh, false},
    {kPropPanelScreenRotation, &CQ7PanelSettings::SetScreenRotate, false},
    {kPropPanelScreenDescription, &CQ7PanelSettings::SetScreenDescription, true},
    {kPropPanelPageTracking, &CQ7PanelSettings::SetPageTracking, false},
    {kPropPanelCursorOn, &CQ7PanelSettings::SetCursor, false},
    {kPropPanelBrightness, &CQ7PanelSettings::SetBrightness, false},
    {kPropPanelGeneratedFilenames, &CQ7PanelSettings::SetGeneratedFilenames, false},
    {kPropPanelLockEdits, &CQ7PanelSettings::SetLockEdits, false},
    {kPropPanelColorChoice, &CQ7PanelSettings::SetColorChoice, true},
    {kPropPanelSpecifyPortCount, &CQ7PanelSettings::SetSpecifyPortCount, true},
    {kPropPanelSpecifyChannelCount, &CQ7PanelSettings::SetSpecifyChanCount, true},
    {kPropPanelMarqueeSpeed, &CQ7PanelSettings::SetMarqueeSpeed, false},
    {kPropPanelIsSetupPagesProject, &CQ7PanelSettings::SetSetupPagesProject, false},
};

// A plain walk through the table in which the first row with the id wins, so a second row with the
// same id would never be reached.
const SetterRow* FindSetter(std::int32_t id)
{
    for (const SetterRow& row : kSetters)
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace

// ---- By property id ----

bool CQ7PanelSettings::Sets(std::int32_t propertyId, bool* returnsRefusal) const
{
    const SetterRow* row = FindSetter(propertyId);
    // The flag is written only when the id has a row; for an unknown id the caller's variable
    // keeps its value.
    if (row && returnsRefusal) *returnsRefusal = row->returnsRefusal;
    return row != nullptr;
}

HRESULT CQ7PanelSettings::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    const SetterRow* row = FindSetter(propertyId);
    // S_FALSE stands both for an id without a row and for a value the setter refused. A caller
    // that has to tell them apart asks Sets first.
    return row ? (this->*(row->setter))(value) : S_FALSE;
}

// ---- Field setters ----

HRESULT CQ7PanelSettings::SetTextField(std::string& field, const VARIANT& value, std::size_t maxLength)
{
    // The checks come before any change, so a refused value leaves neither a changed field nor a
    // history entry.
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& text = value.bstrVal();
    if (text.size() > maxLength) return S_FALSE;
    // Texts that differ only in case count as equal. With "Lobby" stored, "LOBBY" gives S_OK, but
    // the field keeps "Lobby" and nothing is recorded.
    if (TextCompare::EqualsNoCase(text, field)) return S_OK;
    // The old value has to be recorded before the assignment, as it is gone afterwards. The number
    // and flag setters below keep the same order.
    m_host.RecordSettingChange(VARIANT::Bstr(field));
    field = text;
    return S_OK;
}

HRESULT CQ7PanelSettings::SetIntegerField(std::int32_t& field, const VARIANT& value, VARTYPE type,
                                          std::int32_t low, std::int32_t high)
{
    // The type has to match exactly: a VT_I4 value is refused for a VT_I2 setting even if the
    // number would fit. The test also makes sure that the matching accessor is used in the next
    // line.
    if (value.vt() != type) return S_FALSE;
    const std::int32_t number = type == VT_I2 ? value.iVal() : value.lVal();
    // Both bounds are allowed values. With the range 1 to 8, the numbers 1 and 8 are stored, while
    // 0 and 9 give S_FALSE and the field stays as it was.
    if (number < low || number > high) return S_FALSE;
    if (number == field) return S_OK;
    m_host.RecordSettingChange(VARIANT::I4(field));
    field = number;
    return S_OK;
}

HRESULT CQ7PanelSettings::SetBoolField(VARIANT_BOOL& field, const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    // Any value other than zero becomes VARIANT_TRUE. The comparison with the field and the tests
    // against VARIANT_TRUE elsewhere depend on there being just these two values.
    const VARIANT_BOOL flag = value.boolVal() ? VARIANT_TRUE : VARIANT_FALSE;
    if (flag == field) return S_OK;
    m_host.RecordSettingChange(VARIANT::I2(field));
    field = flag;
    return S_OK;
}

// The counterpart of SetTextField for values outside the change history: no old value is recorded,
// and the text is stored even when it differs from the old one only in case.
HRESULT CQ7PanelSettings::SetPlainText(std::string& field, const VARIANT& value, std::size_t maxLength)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > maxLength) return S_FALSE;
    field = value.bstrVal();
    return S_OK;
}

HRESULT CQ7PanelSettings::SetPlainI2(std::int16_t& field, const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    field = value.iVal();
    return S_OK;
}

// ---- Rules ----

void CQ7PanelSettings::GenerateFileName()
{
    std::string text;
    // The order of this array is the order of the parts in the file name.
    const std::string* const parts[] = {&m_dealerId, &m_host.SettingsJobName(), &m_salesOrder, &m_fileRevision,
                                        &m_designerId};
    // Empty parts are left out together with their comma. A dealer id "D1", an empty job name, the
    // sales order "77", and nothing in the last two parts give "D1,77".
    for (const std::string* part : parts) {
        if (part->empty()) continue;
        if (!text.empty()) text += ',';
        text += *part;
    }
    // The replacement runs over the joined text before the extension is added, because the dot is
    // one of the forbidden characters and the extension's own dot has to stay. Commas are not
    // replaced.
    for (char& c : text)
        if (std::char_traits<char>::find(kFileNameForbidden, 10, c)) c = '_';
    // Cutting has to come before the conversion. In code page 1252 one byte is one character, but
    // in UTF-8 a cut could split a character.
    if (text.size() > kMaxGeneratedLength) text.resize(kMaxGeneratedLength);
    // The parts are the panel's own text; the file name is a native path.
    if (!text.empty()) text = TextCodec::Cp1252ToUtf8(text) + ".ZU5";
    // With all parts empty the file name becomes empty too, without an extension. The assignment
    // is direct, so the generated name gets no history entry of its own.
    m_fileName = text;
}

void CQ7PanelSettings::SetDefaultUniqueID(std::int32_t panelId)
{
    // An id that is already there is never replaced. Otherwise panel id 12 gives "12 - " followed
    // by the creation date, so the date has to be set before this call.
    if (!m_uniqueID.empty()) return;
    m_uniqueID = std::to_string(panelId) + " - " + m_creationDate;
}

void CQ7PanelSettings::RenamePowerUpPopup(const std::string& oldName, const std::string& newName)
{
    // The walk does not stop at the first match, so every entry with the old name, in any case,
    // gets the new one. The change is not recorded here.
    for (std::string& entry : m_powerUpPopups)
        if (TextCompare::EqualsNoCase(entry, oldName)) entry = newName;
}

// Called by the setters of the values that go into the generated name. If a new part is added in
// GenerateFileName, its setter has to call this too, or the name goes out of date.
void CQ7PanelSettings::RegenerateIfOn()
{
    if (m_generatedFilenames == VARIANT_TRUE) GenerateFileName();
}

void CQ7PanelSettings::UpdateRevisionChanged()
{
    // The flag is worked out from the two revisions each time, so setting the revision back to the
    // saved one clears it again. A difference in case alone does not count as a change.
    m_revisionChanged = TextCompare::EqualsNoCase(m_fileRevision, m_savedFileRevision) ? VARIANT_FALSE : VARIANT_TRUE;
}

// ---- Texts ----

HRESULT CQ7PanelSettings::SetDesignVersion(const VARIANT& value) { return SetTextField(m_designVersion, value); }

HRESULT CQ7PanelSettings::SetFileRevision(const VARIANT& value)
{
    HRESULT hr = SetTextField(m_fileRevision, value);
    // A refused value ends here, before the file name and the changed flag are worked out again.
    // An unchanged value gives S_OK and passes through, which only repeats the same results.
    if (hr != S_OK) return hr;
    RegenerateIfOn();
    UpdateRevisionChanged();
    return S_OK;
}

HRESULT CQ7PanelSettings::SetUserProfile(const VARIANT& value) { return SetTextField(m_userProfile, value); }

HRESULT CQ7PanelSettings::SetDealerId(const VARIANT& value)
{
    // The dealer id is a part of the generated file name, so the name follows once the value is
    // accepted. The sales order and the designer id below work the same way.
    HRESULT hr = SetTextField(m_dealerId, value);
    if (hr == S_OK) RegenerateIfOn();
    return hr;
}

HRESULT CQ7PanelSettings::SetSalesOrder(const VARIANT& value)
{
    HRESULT hr = SetTextField(m_salesOrder, value);
    if (hr == S_OK) RegenerateIfOn();
    return hr;
}

HRESULT CQ7PanelSettings::SetPurchaseOrder(const VARIANT& value) { return SetTextField(m_purchaseOrder, value); }
HRESULT CQ7PanelSettings::SetJobComment(const VARIANT& value) { return SetTextField(m_jobComment, value); }

HRESULT CQ7PanelSettings::SetDesignerId(const VARIANT& value)
{
    HRESULT hr = SetTextField(m_designerId, value);
    if (hr == S_OK) RegenerateIfOn();
    return hr;
}

HRESULT CQ7PanelSettings::SetCreationDate(const VARIANT& value) { return SetTextField(m_creationDate, value); }
HRESULT CQ7PanelSettings::SetRevisionDate(const VARIANT& value) { return SetTextField(m_revisionDate, value); }
HRESULT CQ7PanelSettings::SetLastSaveDate(const VARIANT& value) { return SetTextField(m_lastSaveDate, value); }
HRESULT CQ7PanelSettings::SetFileName(const VARIANT& value) { return SetTextField(m_fileName, value); }
HRESULT CQ7PanelSettings::SetPowerUpPage(const VARIANT& value) { return SetTextField(m_powerUpPage, value); }
HRESULT CQ7PanelSettings::SetStartupString(const VARIANT& value) { return SetTextField(m_startupString, value); }
HRESULT CQ7PanelSettings::SetWakeupString(const VARIANT& value) { return SetTextField(m_wakeupString, value); }
HRESULT CQ7PanelSettings::SetSleepString(const VARIANT& value) { return SetTextField(m_sleepString, value); }
HRESULT CQ7PanelSettings::SetStandbyString(const VARIANT& value) { return SetTextField(m_standbyString, value); }
HRESULT CQ7PanelSettings::SetShutdownString(const VARIANT& value) { return SetTextField(m_shutdownString, value); }
HRESULT CQ7PanelSettings::SetFileVersion(const VARIANT& value) { return SetTextField(m_fileVersion, value); }

HRESULT CQ7PanelSettings::SetScreenDescription(const VARIANT& value)
{
    // npos is the largest possible size, so the length test can never refuse this text. The
    // creation and modification texts of the application further down use it in the same way.
    return SetTextField(m_screenDescription, value, std::string::npos);
}

HRESULT CQ7PanelSettings::SetPassword(const VARIANT& value)
{
    return SetTextField(m_password, value, kMaxPasswordLength);
}

HRESULT CQ7PanelSettings::SetIdlePage(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const bool none = TextCompare::EqualsNoCase(value.bstrVal(), "<none>");
    const VARIANT text = none ? VARIANT::Bstr(std::string()) : value;
    // Read before the set, since the feature count depends on the step between empty and not
    // empty.
    const bool wasEmpty = m_idlePage.empty();
    HRESULT hr = SetTextField(m_idlePage, text);
    if (hr != S_OK) return hr;
    if (wasEmpty && !m_idlePage.empty()) m_host.CountSettingFeature(kFeatureInactivityPageFlip, 1);
    if (!wasEmpty && m_idlePage.empty()) m_host.CountSettingFeature(kFeatureInactivityPageFlip, -1);
    return S_OK;
}

HRESULT CQ7PanelSettings::SetProjectDirectory(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    // Unlike the text settings around it, the folder is stored without a history entry.
    return SetProjectFolder(value.bstrVal());
}

HRESULT CQ7PanelSettings::SetProjectFolder(const std::string& folder)
{
    if (folder.size() > kMaxTextLength) return S_FALSE;
    std::string text = folder;
    // A folder that ends in two backslashes loses one of them. A single backslash at the end
    // stays, and so does a text of just one character.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\\\") == 0) text.pop_back();
    m_projectFolder = text;
    return S_OK;
}

// Builds a new array with lower bound 0, so the caller gets copies of the names. An empty list
// gives an array without elements and S_OK. The out value is cleared first and stays empty when
// the array cannot be built.
HRESULT CQ7PanelSettings::GetPowerUpPopup(VARIANT* out) const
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

HRESULT CQ7PanelSettings::SetPowerUpPopupPages(const VARIANT& value)
{
    // Only an array of texts is taken, and it must be present. The list is replaced as a whole and
    // not added to.
    if (value.vt() != (VT_ARRAY | VT_BSTR) || !value.parray()) return S_FALSE;
    const SAFEARRAY& array = *value.parray();
    // The feature counts once for a list with entries, however many there are. It is taken away
    // for the old list here and added again at the end if the new list has entries, so replacing
    // one filled list by another leaves the count unchanged.
    if (!m_powerUpPopups.empty()) m_host.CountSettingFeature(kFeaturePowerUpPopups, -1);
    // The old list is recorded as an array, the same form this setter accepts, and this has to
    // happen before the list is cleared.
    VARIANT old;
    if (GetPowerUpPopup(&old) == S_OK) m_host.RecordSettingChange(old);
    m_powerUpPopups.clear();
    std::int32_t low = 0;
    // The array of a caller need not start at 0. With lower bound 1 and three elements the loop
    // reads the indices 1, 2 and 3.
    array.GetLBound(1, &low);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(array.ElementCount()); ++i) {
        const std::int32_t index = low + i;
        VARIANT element;
        // Elements that cannot be read or are not texts are left out, so the stored list can be
        // shorter than the array.
        if (array.GetElement(&index, &element) == S_OK && element.vt() == VT_BSTR)
            m_powerUpPopups.push_back(element.bstrVal());
    }
    if (!m_powerUpPopups.empty()) m_host.CountSettingFeature(kFeaturePowerUpPopups, 1);
    return S_OK;
}

// ---- Numbers ----

HRESULT CQ7PanelSettings::SetProtection(const VARIANT& value)
{
    // Three levels are possible: 0, 1 and 2. Anything else is refused, and the table passes that
    // refusal on to the caller.
    return SetIntegerField(m_protection, value, VT_I2, 0, 2);
}

HRESULT CQ7PanelSettings::SetPortCount(const VARIANT& value)
{
    // This is the same count that the panel's RecountCodes works out. That recount keeps a value
    // set here only while the flag for a specified port count is on.
    return SetIntegerField(m_counts.port, value, VT_I4, 0, 32767);
}

HRESULT CQ7PanelSettings::SetChannelCount(const VARIANT& value)
{
    // Kept by a recount only while the flag for a specified channel count is on, like the port
    // count and its flag.
    return SetIntegerField(m_counts.channel, value, VT_I4, 0, 32767);
}

HRESULT CQ7PanelSettings::SetAddressCount(const VARIANT& value)
{
    // There is no flag that protects the address count: a recount sets it to 0 and works it out
    // again. The level count below is treated alike.
    return SetIntegerField(m_counts.address, value, VT_I4, 0, 32767);
}

HRESULT CQ7PanelSettings::SetLevelCount(const VARIANT& value)
{
    return SetIntegerField(m_counts.level, value, VT_I4, 0, 32767);
}

HRESULT CQ7PanelSettings::SetFeedbackBlinkRate(const VARIANT& value)
{
    return SetIntegerField(m_feedbackBlinkRate, value, VT_I2, 0, 32767);
}

HRESULT CQ7PanelSettings::SetIdleTimeout(const VARIANT& value)
{
    return SetIntegerField(m_idleTimeout, value, VT_I2, 0, 32767);
}

HRESULT CQ7PanelSettings::SetScreenRefresh(const VARIANT& value)
{
    return SetIntegerField(m_screenRefresh, value, VT_I2, 0, 32767);
}

HRESULT CQ7PanelSettings::SetScreenRotate(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    const std::int32_t angle = value.iVal();
    // The range check in SetIntegerField cannot express four single angles, so they are tested
    // first. 45 lies between 0 and 270 but is refused here.
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270) return S_FALSE;
    return SetIntegerField(m_screenRotate, value, VT_I2, 0, 270);
}

HRESULT CQ7PanelSettings::SetBrightness(const VARIANT& value)
{
    return SetIntegerField(m_brightness, value, VT_I2, 0, 32767);
}

HRESULT CQ7PanelSettings::SetMarqueeSpeed(const VARIANT& value)
{
    // The range starts at 1, so 0 is refused and cannot be used to switch the marquee off.
    return SetIntegerField(m_marqueeSpeed, value, VT_I2, 1, 8);
}

HRESULT CQ7PanelSettings::StoreSetupPort(const VARIANT& value)
{
    // Not in the setter table, since the setup port is set through the panel; this method checks
    // and stores the value.
    return SetIntegerField(m_setupPort, value, VT_I4, 0, 32767);
}

// ---- Flags ----

HRESULT CQ7PanelSettings::SetPageTracking(const VARIANT& value) { return SetBoolField(m_pageTracking, value); }
HRESULT CQ7PanelSettings::SetCursor(const VARIANT& value) { return SetBoolField(m_cursor, value); }
HRESULT CQ7PanelSettings::SetLockEdits(const VARIANT& value) { return SetBoolField(m_lockEdits, value); }
HRESULT CQ7PanelSettings::SetSpecifyPortCount(const VARIANT& value) { return SetBoolField(m_specifyPortCount, value); }
HRESULT CQ7PanelSettings::SetSpecifyChanCount(const VARIANT& value) { return SetBoolField(m_specifyChanCount, value); }
HRESULT CQ7PanelSettings::SetNoSoundFlag(const VARIANT& value) { return SetBoolField(m_noSound, value); }
HRESULT CQ7PanelSettings::SetSubPageViewFlag(const VARIANT& value) { return SetBoolField(m_subPageView, value); }

HRESULT CQ7PanelSettings::SetSetupPagesProject(const VARIANT& value)
{
    return SetBoolField(m_setupPagesProject, value);
}

HRESULT CQ7PanelSettings::SetGeneratedFilenames(const VARIANT& value)
{
    HRESULT hr = SetBoolField(m_generatedFilenames, value);
    if (hr != S_OK) return hr;
    // The file name is brought in line with the flag at once. When the flag is on, it is built
    // from all the parts.
    if (m_generatedFilenames == VARIANT_TRUE) {
        GenerateFileName();
    } else {
        const std::string& jobName = m_host.SettingsJobName();
        // With the flag off the name comes from the job name alone, converted to UTF-8 like the
        // generated one. An empty job name gives an empty file name and not a bare extension.
        m_fileName = jobName.empty() ? std::string() : TextCodec::Cp1252ToUtf8(jobName) + ".ZU5";
    }
    return S_OK;
}

// ---- Panel type and the values that follow it ----

HRESULT CQ7PanelSettings::SetPanelType(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxTextLength) return S_FALSE;
    // The lookup may replace the text with the full name of the type it found, which is why it
    // gets a copy and why the name, not the value, is compared and stored below.
    std::string name = value.bstrVal();
    CQ7PPF record;
    if (m_host.FindSettingsPanelType(&name, &record, VARIANT_TRUE) != S_OK) return S_FALSE;
    // The same type again ends here, so no history entry is made and the two flags that come from
    // the record are not set anew.
    if (TextCompare::EqualsNoCase(name, m_panelType)) return S_OK;
    m_host.RecordSettingChange(VARIANT::Bstr(m_panelType));
    m_panelType = name;
    // Both flags follow the panel type and overwrite whatever their own setters stored before.
    // They are set directly, without history entries of their own.
    m_noSound = record.IsAudioDisabled() ? VARIANT_TRUE : VARIANT_FALSE;
    m_subPageView = record.HasSubPageView() ? VARIANT_TRUE : VARIANT_FALSE;
    // The entries of the former type stay; those of the new type are added.
    m_host.FileReservedCodes(m_panelType);
    return S_OK;
}

HRESULT CQ7PanelSettings::SetColorChoice(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string& text = value.bstrVal();
    // An empty text is accepted but does not clear the choice; the stored color stays.
    if (text.empty() || TextCompare::EqualsNoCase(text, m_colorChoice)) return S_OK;
    // A part of a name finds the panel type as the panel-type setter does.
    std::string name = m_panelType;
    CQ7PPF record;
    if (m_host.FindSettingsPanelType(&name, &record, VARIANT_TRUE) != S_OK) return S_OK;
    m_panelType = name;
    std::vector<tagCOLORENTRY> colors;
    if (record.GetColorEntries(&colors) != S_OK || colors.empty()) return S_OK;
    // The new color has to be among the colors of the panel type. The names are compared without
    // regard to case, but the caller's spelling is stored. If no color matches, the choice stays
    // as it was, nothing is recorded and the result is still S_OK.
    for (const tagCOLORENTRY& color : colors) {
        if (!TextCompare::EqualsNoCase(color.name, text)) continue;
        m_host.RecordSettingChange(VARIANT::Bstr(m_colorChoice));
        m_colorChoice = text;
        break;
    }
    return S_OK;
}

// ---- Plain values: stored as given, never recorded ----

HRESULT CQ7PanelSettings::SetMapFile(const VARIANT& value) { return SetPlainText(m_mapFile, value); }
HRESULT CQ7PanelSettings::SetFontFile(const VARIANT& value) { return SetPlainText(m_fontFile, value); }
HRESULT CQ7PanelSettings::SetThemeFile(const VARIANT& value) { return SetPlainText(m_themeFile, value); }
HRESULT CQ7PanelSettings::SetAppFile(const VARIANT& value) { return SetPlainText(m_appFile, value); }
// Although this value is never recorded, its row in the table passes a refusal on, so a text that
// is too long is reported to the caller.
HRESULT CQ7PanelSettings::SetExtButtonsKey(const VARIANT& value) { return SetPlainText(m_extButtonsKey, value); }
HRESULT CQ7PanelSettings::SetUniqueID(const VARIANT& value) { return SetPlainText(m_uniqueID, value); }
HRESULT CQ7PanelSettings::SetBuildNumber(const VARIANT& value) { return SetPlainI2(m_buildNumber, value); }
HRESULT CQ7PanelSettings::SetBuildNumberMod(const VARIANT& value) { return SetPlainI2(m_buildNumberMod, value); }
HRESULT CQ7PanelSettings::SetBuildStatusMod(const VARIANT& value) { return SetPlainI2(m_buildStatusMod, value); }
HRESULT CQ7PanelSettings::SetFormatVersion(const VARIANT& value) { return SetPlainI2(m_formatVersion, value); }

HRESULT CQ7PanelSettings::SetExternalButtonFile(const VARIANT& value)
{
    return SetPlainText(m_externalButtonFile, value);
}

HRESULT CQ7PanelSettings::SetAppCreated(const VARIANT& value)
{
    return SetPlainText(m_appCreated, value, std::string::npos);
}

HRESULT CQ7PanelSettings::SetAppModified(const VARIANT& value)
{
    return SetPlainText(m_appModified, value, std::string::npos);
}

HRESULT CQ7PanelSettings::SetGraphicsVersion(const VARIANT& value)
{
    // Takes a VT_I2 value only, while StoreInstalledVersions writes the same field from a 32-bit
    // number.
    if (value.vt() != VT_I2) return S_FALSE;
    m_graphicsVersion = value.iVal();
    return S_OK;
}

HRESULT CQ7PanelSettings::SetQ8appsVersion(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    m_q8appsVersion = value.iVal();
    return S_OK;
}

void CQ7PanelSettings::StoreInstalledVersions(std::int32_t graphicsVersion, std::int32_t appsVersion)
{
    // Sets both versions together, without a type check or a result.
    m_graphicsVersion = graphicsVersion;
    m_q8appsVersion = appsVersion;
}

HRESULT CQ7PanelSettings::SetBuildNumberValue(std::int32_t value)
{
    if (value < 0) return S_FALSE;
    m_buildNumber = static_cast<std::int16_t>(value);
    return S_OK;
}

HRESULT CQ7PanelSettings::SetBuildNumberModValue(std::int32_t value)
{
    if (value < 0) return S_FALSE;
    m_buildNumberMod = static_cast<std::int16_t>(value);
    return S_OK;
}

HRESULT CQ7PanelSettings::SetSourceFileName(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxTextLength) return S_FALSE;
    // A name that differs only in case leaves the stored spelling as it is and still gives S_OK.
    if (!TextCompare::EqualsNoCase(value.bstrVal(), m_sourceFileName)) m_sourceFileName = value.bstrVal();
    return S_OK;
}

HRESULT CQ7PanelSettings::SetSavedFileRevision(const VARIANT& value)
{
    if (value.vt() != VT_BSTR || value.bstrVal().size() > kMaxTextLength) return S_FALSE;
    m_savedFileRevision = value.bstrVal();
    // The changed flag compares the current revision with the saved one, so it has to be worked
    // out again when either side changes. SetFileRevision does it for the other side.
    UpdateRevisionChanged();
    return S_OK;
}

HRESULT CQ7PanelSettings::SetRevisionChanged(std::int32_t value)
{
    // Only the low 16 bits count, the width of a VARIANT_BOOL: 1 and -1 set the flag, while
    // 0x10000 clears it. The value holds until one of the two revisions is set again.
    m_revisionChanged = (value & 0xFFFF) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
