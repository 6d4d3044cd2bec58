/*
 * Answers the resource windows' small questions from the managers, with a fallback where a pointer
 * is null or a call fails, and builds paths that stay inside a resource folder.
 */
#include "ui/resources/CResourceServices.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/QXDMUtil.h"
#include "platform/file/FilePaths.h"

#include <sys/stat.h>
#include "ui/viewctl/IUiPrompt.h"

int CResourceServices::Message(const std::string& text, unsigned style, const std::string& caption) const
{
    if (prompt != nullptr) return prompt->ShowMessage(text, style, caption);
    return ShowUserMessage(text, style);
}

std::string CResourceServices::PanelText(std::int32_t panelId, std::int32_t propertyId) const
{
    if (docManager == nullptr || panelId < 1) return {};
    VARIANT value;
    // The type is tested as well as the result, so a property that is no string also gives empty
    // text.
    if (docManager->GetProperty(propertyId, &value, panelId, 0, 0, 0, -1, 0) != S_OK || value.vt() != VT_BSTR)
        return {};
    return value.bstrVal();
}

bool CResourceServices::EditsLocked(std::int32_t panelId) const
{
    if (docManager == nullptr || panelId < 1) return false;
    VARIANT_BOOL locked = VARIANT_FALSE;
    // A failed query counts as unlocked, like a null manager or a panel id below 1.
    return docManager->GetLockEdits(panelId, &locked) == S_OK && locked == VARIANT_TRUE;
}

bool ResourcePathIn(const std::string& folder, const std::string& name, std::string* out)
{
    // A plain name, and with links resolved still inside the folder: an
    // entry of the folder that is no link is inside it as it stands.
    if (folder.empty() || !IsPlainName(name) || out == nullptr) return false;
    const std::string path = folder.back() == '/' ? folder + name : folder + "/" + name;
    struct stat info {};
    // lstat looks at the entry itself, where stat would follow a link and hide it. Links and names
    // not found go on to MakeConfinedPath.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        *out = path;
        return true;
    }
    return MakeConfinedPath(folder, name, out) == S_OK;
}
