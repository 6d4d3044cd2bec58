/*
 * Keeps settings in plain fields and passes them in and out as VARIANTs. Construction fills the
 * support-files fields from the machine-wide values, or from the folder beside the program when
 * those name no folder. The one-line accessors at the end each tie a field to a Give or Take
 * helper; the helpers hold the type and range checks, so changing a rule there changes it for
 * every field that uses that helper. GetTempPath differs from the other getters: it works out its
 * answer on each call and may create a folder while doing so.
 */
#include "model/core/CQ7DMPreferences.h"

#include "model/core/ModelUtilities.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"

#include <sys/stat.h>

namespace {

// Follows symbolic links, so a link to a folder counts as a folder. An empty path and a failed
// stat, for instance on a missing entry, both give false.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

constexpr std::size_t kMaxText = 260;  // texts must be shorter than this

// A text value of the registry under the rules of the support-files key:
// REG_SZ or REG_EXPAND_SZ, at most 260 bytes, empty or ending with a zero
// byte. Anything else counts as absent.
bool ReadRegistryText(const CSettingsStore& store, const char* key, const char* name, std::string* out)
{
    CSettingValue value;
    // Exactly S_OK is required; any other result, even another success code, counts as absent.
    if (store.QueryValue(SettingsHive::LocalMachine, key, name, &value) != S_OK) return false;
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return false;
    // With the final zero counted, 260 bytes leave at most 259 bytes of text.
    if (value.data.size() > CQ7DMPreferences::kMaxRegistryText) return false;
    // The empty test must come first, because back() on an empty container is undefined.
    if (!value.data.empty() && value.data.back() != 0) return false;
    return value.GetText(out);
}

}  // namespace

// Delegates, so both ways of construction run the same initialisation.
CQ7DMPreferences::CQ7DMPreferences() : CQ7DMPreferences(CSettingsStore::Instance()) {}

// The temporary folder is the one field without a default in the class, so it is set here. The
// other fields already hold their defaults when the body runs, and the registry values only
// replace what they can.
CQ7DMPreferences::CQ7DMPreferences(const CSettingsStore& store)
    : m_tempFolder(CWorkFolder::DefaultParent() + "/")
{
    ReadSupportFilesValues(store);
}

// The installed values go first and the shipped folder only fills a gap. A version or catalogue
// host read from the registry stays in place even when the folder then comes from beside the
// program.
void CQ7DMPreferences::ReadSupportFilesValues(const CSettingsStore& store)
{
    ReadInstalledSupportFiles(store);
    // Without an installation of its own the program uses the support files
    // it ships beside itself.
    if (!m_supportFilesFolder.empty()) return;
    const std::string shipped = ShippedSupportFilesFolder();
    // When the shipped folder does not exist either, both path fields stay empty, so an empty text
    // tells callers that there are no support files.
    if (!IsFolder(shipped)) return;
    m_supportFilesFolder = shipped;
    m_supportFilesPath = shipped;
}

// Builds the path text only, ending in "SupportFiles/"; whether the folder exists is for the
// caller to test, as ReadSupportFilesValues does.
std::string CQ7DMPreferences::ShippedSupportFilesFolder()
{
    const std::string program = GetModuleFolder();
    // With no program folder to start from, the appended name would point somewhere unrelated, so
    // the result is empty instead.
    if (program.empty()) return std::string();
    std::string folder = program;
    AppendBackslash(folder);
    return folder + kShippedSupportFilesFolder + "/";
}

void CQ7DMPreferences::ReadInstalledSupportFiles(const CSettingsStore& store)
{
    // A missing main key ends the read here, so the version under the install subkey is not looked
    // up either.
    if (!store.KeyExists(SettingsHive::LocalMachine, kSupportFilesKey)) return;
    std::string text;
    // Each value is read on its own: one that is absent or malformed leaves its field as it was
    // and does not stop the others.
    if (ReadRegistryText(store, kSupportFilesKey, "AppsServer", &text)) m_appsServer = text;
    // A "Path" that is present but empty names no folder: both copies stay empty.
    if (ReadRegistryText(store, kSupportFilesKey, "Path", &text) && !text.empty()) {
        // The separator is added before both copies are made, so the two fields hold the same text
        // and file names can be appended directly.
        AppendBackslash(text);
        m_supportFilesFolder = text;
        m_supportFilesPath = text;
    }
    if (ReadRegistryText(store, kSupportFilesInstallKey, "UpdateVersion", &text)) m_supportFilesVersion = text;
}

// The result is 0 even when neither folder could be made; callers must test the text for being
// empty. A folder stored by SetTempDirectory takes effect at the next call, since nothing is
// cached in this object.
HRESULT CQ7DMPreferences::GetTempPath(VARIANT* out) const
{
    if (!out) return 1;
    out->Clear();
    std::string path;
    CWorkFolder& chosen = CWorkFolder::ForParent(m_tempFolder);
    // Path is read only after Create gave S_OK, so a folder that could not be made is never handed
    // out.
    if (chosen.Create() == S_OK) {
        path = chosen.Path();
    } else {
        // An empty parent asks for the system's temporary folder, which covers a chosen folder
        // that is gone or not writable.
        CWorkFolder& fallback = CWorkFolder::ForParent(std::string());
        if (fallback.Create() == S_OK) path = fallback.Path();
    }
    *out = VARIANT::Bstr(path);
    return 0;
}

HRESULT CQ7DMPreferences::GetPageFillColor(VARIANT* out) const { return GiveText(m_pageBackgroundColor, out); }

// The 1 for a null out is not negative, so the FAILED macro does not catch it; callers have to
// compare the result with 0. GiveBool and GiveInt answer the same way.
HRESULT CQ7DMPreferences::GiveText(const std::string& field, VARIANT* out)
{
    if (!out) return 1;
    out->Clear();
    *out = VARIANT::Bstr(field);
    return 0;
}

// Any nonzero field is given as true, so the result does not depend on the field holding exactly
// -1.
HRESULT CQ7DMPreferences::GiveBool(VARIANT_BOOL field, VARIANT* out)
{
    if (!out) return 1;
    out->Clear();
    *out = VARIANT::Bool(field != 0);
    return 0;
}

HRESULT CQ7DMPreferences::GiveInt(std::int32_t field, VARIANT* out)
{
    if (!out) return 1;
    out->Clear();
    *out = VARIANT::I4(field);
    return 0;
}

// The value is the setter's own by-value parameter, passed on by reference, and it is cleared
// whether the text was stored or refused. A text of 259 characters is stored and one of 260
// refused, not cut; an empty text is accepted.
HRESULT CQ7DMPreferences::TakeText(std::string& field, VARIANT& value)
{
    HRESULT hr = 1;
    // The type is tested first, because bstrVal has a meaning only for a VT_BSTR.
    if (value.vt() == VT_BSTR && value.bstrVal().size() < kMaxText) {
        field = value.bstrVal();
        hr = 0;
    }
    // Must follow the assignment above, which still reads the text out of the value.
    value.Clear();
    return hr;
}

// Nothing is converted from other types: a VT_I4 holding 1 is refused and the field keeps its
// value. A VT_BOOL holding 1 is stored as VARIANT_TRUE, which is -1.
HRESULT CQ7DMPreferences::TakeFlag(VARIANT_BOOL& field, VARIANT& value)
{
    HRESULT hr = 1;
    if (value.vt() == VT_BOOL) {
        field = value.boolVal() ? VARIANT_TRUE : VARIANT_FALSE;
        hr = 0;
    }
    value.Clear();
    return hr;
}

// Out-of-range sizes are refused, not clamped: with 10 stored, setting 0 or 200 returns 1 and
// leaves 10.
HRESULT CQ7DMPreferences::TakeSize(std::int32_t& field, VARIANT& value)
{
    HRESULT hr = 1;
    if (value.vt() == VT_I4 && value.lVal() >= 1 && value.lVal() <= 199) {
        field = value.lVal();
        hr = 0;
    }
    value.Clear();
    return hr;
}

// As unsigned, -1 becomes 4294967295 and fails the one comparison that also checks the upper
// limit; 0 and 10000 both pass.
HRESULT CQ7DMPreferences::TakeCount(std::int32_t& field, VARIANT& value)
{
    HRESULT hr = 1;
    // Compared unsigned, so a negative count is refused.
    if (value.vt() == VT_I4 && static_cast<std::uint32_t>(value.lVal()) <= 10000u) {
        field = value.lVal();
        hr = 0;
    }
    value.Clear();
    return hr;
}

// One line per field.
HRESULT CQ7DMPreferences::GetSystemFilesPath(VARIANT* out) const { return GiveText(m_supportFilesFolder, out); }
HRESULT CQ7DMPreferences::GetSupportFilesVersion(VARIANT* out) const { return GiveText(m_supportFilesVersion, out); }
HRESULT CQ7DMPreferences::GetSupportFilesPath(VARIANT* out) const { return GiveText(m_supportFilesPath, out); }
HRESULT CQ7DMPreferences::GetBackupDirectory(VARIANT* out) const { return GiveText(m_backupFolder, out); }
HRESULT CQ7DMPreferences::SetBackupDirectory(VARIANT value) { return TakeText(m_backupFolder, value); }
// Only stores the text. No folder is checked or made until GetTempPath is called, so a bad path is
// not reported here.
HRESULT CQ7DMPreferences::SetTempDirectory(VARIANT value) { return TakeText(m_tempFolder, value); }
HRESULT CQ7DMPreferences::GetPaintFolder(VARIANT* out) const { return GiveText(m_paintFolder, out); }
HRESULT CQ7DMPreferences::SetPaintFolder(VARIANT value) { return TakeText(m_paintFolder, value); }
HRESULT CQ7DMPreferences::SetClipboardFolder(VARIANT value) { return TakeText(m_clipboardFolder, value); }
HRESULT CQ7DMPreferences::GetDefaultNamesOnCopies(VARIANT* out) const { return GiveBool(m_defaultNamesOnCopies, out); }
HRESULT CQ7DMPreferences::SetDefaultNamesOnCopies(VARIANT value) { return TakeFlag(m_defaultNamesOnCopies, value); }
HRESULT CQ7DMPreferences::GetUndoEnabled(VARIANT* out) const { return GiveBool(m_undoEnabled, out); }
HRESULT CQ7DMPreferences::SetUndoEnabled(VARIANT value) { return TakeFlag(m_undoEnabled, value); }
HRESULT CQ7DMPreferences::GetNoRedo(VARIANT* out) const { return GiveBool(m_noRedo, out); }
HRESULT CQ7DMPreferences::SetNoRedo(VARIANT value) { return TakeFlag(m_noRedo, value); }
HRESULT CQ7DMPreferences::GetUndoStackSize(VARIANT* out) const { return GiveInt(m_undoStackSize, out); }
HRESULT CQ7DMPreferences::SetUndoStackSize(VARIANT value) { return TakeCount(m_undoStackSize, value); }
// Read back through GetPageFillColor, whose name differs from this setter's.
HRESULT CQ7DMPreferences::SetPageBackgroundColor(VARIANT value) { return TakeText(m_pageBackgroundColor, value); }
HRESULT CQ7DMPreferences::GetPageTextColor(VARIANT* out) const { return GiveText(m_pageTextColor, out); }
// Colour texts are checked for type and length only; a text that is no colour is stored all the
// same.
HRESULT CQ7DMPreferences::SetPageTextColor(VARIANT value) { return TakeText(m_pageTextColor, value); }
HRESULT CQ7DMPreferences::GetPageFontName(VARIANT* out) const { return GiveText(m_pageFont, out); }
HRESULT CQ7DMPreferences::SetPageFont(VARIANT value) { return TakeText(m_pageFont, value); }
HRESULT CQ7DMPreferences::GetPageFontSize(VARIANT* out) const { return GiveInt(m_pageFontSize, out); }
HRESULT CQ7DMPreferences::SetPageFontSize(VARIANT value) { return TakeSize(m_pageFontSize, value); }
HRESULT CQ7DMPreferences::GetPopupBorder(VARIANT* out) const { return GiveText(m_popupBorder, out); }
HRESULT CQ7DMPreferences::SetPopupBorder(VARIANT value) { return TakeText(m_popupBorder, value); }
HRESULT CQ7DMPreferences::GetPopupBorderColor(VARIANT* out) const { return GiveText(m_popupBorderColor, out); }
HRESULT CQ7DMPreferences::SetPopupBorderColor(VARIANT value) { return TakeText(m_popupBorderColor, value); }
HRESULT CQ7DMPreferences::GetPopupBackgroundColor(VARIANT* out) const { return GiveText(m_popupBackgroundColor, out); }
HRESULT CQ7DMPreferences::SetPopupBackgroundColor(VARIANT value) { return TakeText(m_popupBackgroundColor, value); }
HRESULT CQ7DMPreferences::GetPopupTextColor(VARIANT* out) const { return GiveText(m_popupTextColor, out); }
HRESULT CQ7DMPreferences::SetPopupTextColor(VARIANT value) { return TakeText(m_popupTextColor, value); }
HRESULT CQ7DMPreferences::GetPopupFontName(VARIANT* out) const { return GiveText(m_popupFont, out); }
HRESULT CQ7DMPreferences::SetPopupFont(VARIANT value) { return TakeText(m_popupFont, value); }
HRESULT CQ7DMPreferences::GetPopupFontSize(VARIANT* out) const { return GiveInt(m_popupFontSize, out); }
HRESULT CQ7DMPreferences::SetPopupFontSize(VARIANT value) { return TakeSize(m_popupFontSize, value); }
HRESULT CQ7DMPreferences::GetNewButtonType(VARIANT* out) const { return GiveText(m_buttonType, out); }
HRESULT CQ7DMPreferences::SetButtonType(VARIANT value) { return TakeText(m_buttonType, value); }
HRESULT CQ7DMPreferences::GetNewButtonBorderStyle(VARIANT* out) const { return GiveText(m_buttonBorderStyle, out); }
HRESULT CQ7DMPreferences::SetButtonBorderStyle(VARIANT value) { return TakeText(m_buttonBorderStyle, value); }
// The partner of SetButtonBorderColor, despite the different name; GetOnStateColor pairs with
// SetButtonBorderColorOn in the same way.
HRESULT CQ7DMPreferences::GetOffStateColor(VARIANT* out) const { return GiveText(m_buttonBorderColor, out); }
HRESULT CQ7DMPreferences::SetButtonBorderColor(VARIANT value) { return TakeText(m_buttonBorderColor, value); }
HRESULT CQ7DMPreferences::GetButtonFillColor(VARIANT* out) const { return GiveText(m_buttonFillColor, out); }
HRESULT CQ7DMPreferences::SetButtonFillColor(VARIANT value) { return TakeText(m_buttonFillColor, value); }
HRESULT CQ7DMPreferences::GetButtonTextColor(VARIANT* out) const { return GiveText(m_buttonTextColor, out); }
HRESULT CQ7DMPreferences::SetButtonTextColor(VARIANT value) { return TakeText(m_buttonTextColor, value); }
HRESULT CQ7DMPreferences::GetButtonFontOff(VARIANT* out) const { return GiveText(m_buttonFontOff, out); }
HRESULT CQ7DMPreferences::SetButtonFontOff(VARIANT value) { return TakeText(m_buttonFontOff, value); }
HRESULT CQ7DMPreferences::GetButtonFontSizeOff(VARIANT* out) const { return GiveInt(m_buttonFontSizeOff, out); }
HRESULT CQ7DMPreferences::SetButtonFontSizeOff(VARIANT value) { return TakeSize(m_buttonFontSizeOff, value); }
HRESULT CQ7DMPreferences::GetOnStateColor(VARIANT* out) const { return GiveText(m_buttonBorderColorOn, out); }
// The on state has fields of its own, so changing an off-state value leaves its on-state
// counterpart alone.
HRESULT CQ7DMPreferences::SetButtonBorderColorOn(VARIANT value) { return TakeText(m_buttonBorderColorOn, value); }
HRESULT CQ7DMPreferences::GetButtonFillColorOn(VARIANT* out) const { return GiveText(m_buttonFillColorOn, out); }
HRESULT CQ7DMPreferences::SetButtonFillColorOn(VARIANT value) { return TakeText(m_buttonFillColorOn, value); }
HRESULT CQ7DMPreferences::GetButtonTextColorOn(VARIANT* out) const { return GiveText(m_buttonTextColorOn, out); }
HRESULT CQ7DMPreferences::SetButtonTextColorOn(VARIANT value) { return TakeText(m_buttonTextColorOn, value); }
HRESULT CQ7DMPreferences::GetButtonFontOn(VARIANT* out) const { return GiveText(m_buttonFontOn, out); }
HRESULT CQ7DMPreferences::SetButtonFontOn(VARIANT value) { return TakeText(m_buttonFontOn, value); }
HRESULT CQ7DMPreferences::GetButtonFontSizeOn(VARIANT* out) const { return GiveInt(m_buttonFontSizeOn, out); }
HRESULT CQ7DMPreferences::SetButtonFontSizeOn(VARIANT value) { return TakeSize(m_buttonFontSizeOn, value); }
HRESULT CQ7DMPreferences::GetListviewFontName(VARIANT* out) const { return GiveText(m_listviewFont, out); }
HRESULT CQ7DMPreferences::SetListviewFontName(VARIANT value) { return TakeText(m_listviewFont, value); }
HRESULT CQ7DMPreferences::GetListviewFontSize(VARIANT* out) const { return GiveInt(m_listviewFontSize, out); }
HRESULT CQ7DMPreferences::SetListviewFontSize(VARIANT value) { return TakeSize(m_listviewFontSize, value); }
HRESULT CQ7DMPreferences::GetListviewSecondaryFontName(VARIANT* out) const { return GiveText(m_listviewSecondaryFont, out); }
// Independent of the main list-view font: setting one does not change the other.
HRESULT CQ7DMPreferences::SetListviewSecondaryFontName(VARIANT value) { return TakeText(m_listviewSecondaryFont, value); }
HRESULT CQ7DMPreferences::GetListviewSecondaryFontSize(VARIANT* out) const { return GiveInt(m_listviewSecondaryFontSize, out); }
HRESULT CQ7DMPreferences::SetListviewSecondaryFontSize(VARIANT value) { return TakeSize(m_listviewSecondaryFontSize, value); }
HRESULT CQ7DMPreferences::GetSubPageLayoutColor(VARIANT* out) const { return GiveText(m_subPageLayoutColor, out); }
HRESULT CQ7DMPreferences::SetSubPageLayoutColor(VARIANT value) { return TakeText(m_subPageLayoutColor, value); }
HRESULT CQ7DMPreferences::GetSetupPageDesigner(VARIANT* out) const { return GiveBool(m_setupPageDesigner, out); }
HRESULT CQ7DMPreferences::SetSetupPageDesigner(VARIANT value) { return TakeFlag(m_setupPageDesigner, value); }
HRESULT CQ7DMPreferences::GetAllowAllSAPT(VARIANT* out) const { return GiveBool(m_allowAllSAPT, out); }
HRESULT CQ7DMPreferences::SetAllowAllSAPT(VARIANT value) { return TakeFlag(m_allowAllSAPT, value); }
// Gives the built-in host unless construction read another from the registry.
HRESULT CQ7DMPreferences::GetAppsServer(VARIANT* out) const { return GiveText(m_appsServer, out); }
