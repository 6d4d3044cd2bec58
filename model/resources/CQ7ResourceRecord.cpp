#include "model/resources/CQ7ResourceRecord.h"

#include "model/resources/IQ7ResourceHost.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"
#include "platform/Trace.h"

#include <cerrno>

namespace {

std::string ExtensionOf(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string BaseOf(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

CQ7ResourceRecord::CQ7ResourceRecord(const std::string& fileName, std::int32_t fileSize, IQ7ResourceHost* panel)
    : m_fileName(fileName), m_fileSize(fileSize), m_panel(panel)
{
}

HRESULT CQ7ResourceRecord::GetFileName(VARIANT* out, std::int32_t mode) const
{
    if (!out)
        return 1;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bstr(std::string());
    else if (mode != 2 || !m_fileName.empty())
        *out = VARIANT::Bstr(m_fileName);
    return S_OK;
}

HRESULT CQ7ResourceRecord::CopyFileForRename(std::string* newName, bool allowExisting, const char* kind) const
{
    if (!newName || !m_panel)
        return E_INVALIDARG;
    std::string folder;
    if (m_panel->GetImageFolder(&folder) != S_OK)
        return E_FAIL;
    std::string name = *newName;
    const std::string oldExtension = ExtensionOf(m_fileName);
    if (!ResourceNamesEqual(ExtensionOf(name), oldExtension))
        name = BaseOf(name) + oldExtension;
    std::string oldPath, newPath;
    if (MakeConfinedPath(folder, m_fileName, &oldPath) != S_OK || MakeConfinedPath(folder, name, &newPath) != S_OK)
        return E_INVALIDARG;
    *newName = name;
    if (!ResourcePathExists(newPath)) {
        if (CopyResourceFile(oldPath, newPath, true) != S_OK) {
            TraceMessage("Unable to rename %s file. Get Last Error reports <%d> on <%s>\n", kind, errno,
                         oldPath.c_str());
            return E_FAIL;
        }
    } else if (!allowExisting) {
        return RC_NameInUse;
    }
    return S_OK;
}
