/*
 * Gives the project dialogs one access point to messages, panel properties, panel types and
 * preferences. The pointers it holds may be null, and the lookups then answer with an empty value,
 * 0 or false, so callers need no null tests of their own. Property reads go through PanelProperty,
 * and the free functions at the end turn the resulting VARIANT into a plain flag, number or text.
 */
#include "ui/dialogs/CProjectDialogServices.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

int CProjectDialogServices::Message(const std::string& text, unsigned style) const
{
    if (prompt != nullptr) return prompt->ShowMessage(text, style, {});
    return ShowUserMessage(text, style);
}

void CProjectDialogServices::ErrorMessage(HRESULT code) const
{
    Message(GetErrorMessageText(code), MB_OK | MB_ICONWARNING);
}

// 0 stands for no panel; PanelProperty rejects it along with negative ids.
std::int32_t CProjectDialogServices::CurrentPanelId() const
{
    if (viewController == nullptr) return 0;
    return viewController->GetIndicated(0).PanelID();
}

VARIANT CProjectDialogServices::PanelProperty(std::int32_t propertyId, std::int32_t panelId) const
{
    VARIANT value;
    if (docManager == nullptr || panelId <= 0) return value;
    // Any result other than S_OK, S_FALSE included, counts as no value. A fresh VARIANT is
    // returned so that nothing the failed call may have written gets out.
    if (docManager->GetProperty(propertyId, &value, panelId, 0, 0, 0, -1, 0) != S_OK) return VARIANT();
    return value;
}

std::string CProjectDialogServices::PanelText(std::int32_t propertyId, std::int32_t panelId) const
{
    return VariantText(PanelProperty(propertyId, panelId));
}

bool CProjectDialogServices::FindPanelType(const std::string& name, CQ7PPF* out) const
{
    if (docManager == nullptr || name.empty()) return false;
    // FindPanelType takes a pointer to a modifiable string, so it gets a copy and the caller's
    // name stays as it was.
    std::string text = name;
    return docManager->FindPanelType(&text, out, VARIANT_FALSE) == S_OK;
}

bool CProjectDialogServices::FindProjectPanelType(std::int32_t panelId, CQ7PPF* out) const
{
    return FindPanelType(PanelText(kPropPanelPanelType, panelId), out);
}

std::string CProjectDialogServices::DataFolder() const
{
    std::string folder = preferences != nullptr ? preferences->GetSupportFilesPath() : std::string();
    // "/data" becomes "/data/", ready for a file name to be appended. An empty path stays empty,
    // since a lone "/" would point at the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool CProjectDialogServices::SetupPageDesigner() const
{
    return preferences != nullptr && preferences->GetSetupPageDesigner();
}

// On false, *out is left untouched, so callers must test the result or preset the flag.
bool PanelTypeFlag(const CQ7PPF& type, std::int32_t propertyId, bool* out)
{
    VARIANT value;
    if (type.GetProperty(propertyId, &value, 0) != S_OK || value.vt() != VT_BOOL) return false;
    *out = value.boolVal() != VARIANT_FALSE;
    return true;
}

std::int32_t VariantNumber(const VARIANT& value, std::int32_t fallback)
{
    switch (value.vt()) {
    case VT_I2: return value.iVal();
    case VT_I4: return value.lVal();
    // VARIANT_TRUE is -1, so a boolean is mapped to 1 or 0 instead of being widened.
    case VT_BOOL: return value.boolVal() != VARIANT_FALSE ? 1 : 0;
    // Text is not parsed: a VT_BSTR holding "5" also gives the fallback.
    default: return fallback;
    }
}

std::string VariantText(const VARIANT& value)
{
    return value.vt() == VT_BSTR ? value.bstrVal() : std::string();
}
