/*
 * Answers a panel's lookups by passing them to the assigned caches or the document manager, and
 * builds file paths from the install folder, the support-files folder and a given name. Lookups
 * through a cache return S_OK when that cache is missing, while those through the document manager
 * fail without one, so a caller reads the two groups differently. ResolveImagePath and
 * GetAppImagePath also look at the disk; the other path builders just join strings.
 * SetInstallFolder has to run before resource paths are asked for, since they are plain
 * concatenations onto that folder.
 */
#include "support-libs/fggraphics/CPanelAccess.h"
#include "model/core/PropertyIds.h"

#include "platform/file/FilePaths.h"

#include <climits>
#include <cstdlib>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr char kSeparator = '/';
constexpr const char* kResourceFolder = "res/";
constexpr const char* kPanelTypeFolder = "PPFs/";
constexpr const char* kSystemGraphicsFolder = "__system/graphics/";
constexpr const char* kListImage = "__defListImg.png";
constexpr const char* kFindMask = "__defFindMask.png";

// Accepts both slash styles, so a folder ending in a backslash does not get a second separator.
// Empty text gives false, which is why callers that may hold an empty folder test for that first:
// appending "/" to it would name the root.
bool EndsInSeparator(const std::string& text)
{
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

// Compared character by character: no lowered copies on every draw.
bool EqualNoCase(const std::string& a, const char* b)
{
    const std::string_view other(b);
    if (a.size() != other.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (CImageCache::LowerChar(a[k]) != CImageCache::LowerChar(other[k]))
            return false;
    return true;
}

// The error_code overload reports trouble instead of throwing, so a path that cannot be examined
// counts as missing.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

CPanelAccess::CPanelAccess(CFGDocManager* docManager, std::int32_t panelId)
    : m_docManager(docManager), m_panelId(panelId)
{
}

void CPanelAccess::SetInstallFolder(const std::string& folder)
{
    // An empty folder stays empty, which keeps the resource paths relative ("res/...") instead of
    // starting at the root.
    m_installFolder = folder;
    if (!m_installFolder.empty() && !EndsInSeparator(m_installFolder))
        m_installFolder += kSeparator;
}

HRESULT CPanelAccess::GetBorder(const std::string& name, CBorderDef** out)
{
    if (m_borderCache == nullptr)
        return S_OK;
    return m_borderCache->GetBorder(name, out);
}

HRESULT CPanelAccess::GetCursor(const std::string& name, CFGCursorDef** out)
{
    // The cache's own result is dropped, so the caller has to judge by *out, and should set it to
    // null beforehand because nothing is written without a cache.
    if (m_cursorCache != nullptr && out != nullptr)
        m_cursorCache->GetCursor(name, out);
    return S_OK;
}

HRESULT CPanelAccess::GetSlider(const std::string& name, CFGSliderDef** out)
{
    if (m_sliderCache != nullptr && out != nullptr)
        m_sliderCache->GetSlider(name, out);
    return S_OK;
}

HRESULT CPanelAccess::GetImage(const std::string& fullPath, CImageDef** out)
{
    // The local pointer makes a failed load end in a null *out, whatever the cache wrote before
    // failing.
    if (m_imageCache != nullptr && out != nullptr) {
        CImageDef* image = nullptr;
        *out = SUCCEEDED(m_imageCache->GetImage(fullPath, &image)) ? image : nullptr;
    }
    return S_OK;
}

HRESULT CPanelAccess::GetEffectDef(std::int32_t number, const GfEffectDefinition** out)
{
    if (m_docManager == nullptr)
        return E_FAIL;
    return m_docManager->GetEffectDefByNumber(number, out);
}

std::string CPanelAccess::ResolveImagePath(const std::string& folder, const std::string& name, std::int32_t* kind)
{
    // Written before the first return, so an empty input reports ImageFound together with an empty
    // path.
    std::int32_t found = ImageFound;
    if (kind)
        *kind = found;
    // An ordinary or dynamic name needs a folder. The two list images do without one because their
    // directory is replaced below.
    if (name.empty() || (folder.empty() && !EqualNoCase(name, kListImage) && !EqualNoCase(name, kFindMask)))
        return std::string();

    std::string directory = folder;
    std::string file;
    if (EqualNoCase(name, kListImage) || EqualNoCase(name, kFindMask)) {
        // The program's own files carry exactly these names: the shipped
        // support folder's system graphics, else the program's resources.
        file = EqualNoCase(name, kListImage) ? kListImage : kFindMask;
        found = BuiltInListImage;
        directory = m_installFolder + kResourceFolder;
        const std::string system = SystemGraphicsFolder();
        if (!system.empty() && FileExists(system + file))
            directory = system;
    } else if (static_cast<unsigned char>(name[0]) == 0x04) {
        // A first byte of 0x04 marks a dynamic image. The document manager is asked with the rest
        // of the name, from the second character on, and its answer counts only when it is a
        // string.
        found = DynamicPlaceholder;
        VARIANT local;
        if (m_docManager != nullptr
            && m_docManager->GetDynamicImageLocalFileName(m_panelId, name.substr(1), &local) == S_OK
            && local.vt() == VT_BSTR)
            file = local.bstrVal();
        // A fetched file is looked for in the caller's folder; without one the placeholder picture
        // comes from the program's resources, so the directory has to change along with the name.
        if (!file.empty()) {
            found = DynamicFetched;
        } else {
            directory = m_installFolder + kResourceFolder;
            file = "dynResource.png";
        }
    } else {
        file = name;
    }
    if (!EndsInSeparator(directory))
        directory += kSeparator;
    std::string result = directory + file;

    // A name from a project file may only name a file inside its folder.
    if (!IsPlainName(file) || !FileExists(result)) {
        // This replaces whichever kind was chosen above: a dynamic image whose local file is gone
        // reports 4, not 2.
        result = m_installFolder + kResourceFolder + "file_broken.png";
        found = BrokenFile;
    }
    if (kind)
        *kind = found;
    return result;
}

std::string CPanelAccess::GetProgramResourcePath(const std::string& fileName)
{
    if (fileName.empty())
        return std::string();
    return m_installFolder + kResourceFolder + fileName;
}

std::string CPanelAccess::SystemGraphicsFolder()
{
    // An empty answer tells ResolveImagePath to stay with the program's own resources, so failures
    // here are not reported separately.
    if (m_docManager == nullptr)
        return std::string();
    VARIANT support;
    if (FAILED(m_docManager->GetSupportFilesPath(&support)) || support.vt() != VT_BSTR)
        return std::string();
    std::string folder = support.bstrVal();
    // Without this test the separator step would turn an empty folder into "/", and the result
    // would point at the root of the file system.
    if (folder.empty())
        return std::string();
    if (!EndsInSeparator(folder))
        folder += kSeparator;
    return folder + kSystemGraphicsFolder;
}

std::string CPanelAccess::GetPPFPath(const std::string& fileName)
{
    if (m_docManager == nullptr || !IsPlainName(fileName))
        return std::string();
    VARIANT support;
    if (FAILED(m_docManager->GetSupportFilesPath(&support)) || support.vt() != VT_BSTR)
        return std::string();
    // Unlike the system graphics folder, an empty support folder is accepted here and leaves a
    // relative path beginning with "PPFs/".
    std::string folder = support.bstrVal();
    if (!folder.empty() && !EndsInSeparator(folder))
        folder += kSeparator;
    return folder + kPanelTypeFolder + fileName;
}

std::string CPanelAccess::GetAppImagePath(const std::string& fileName)
{
    // A name of the catalogue: plain names joined by "/" (a sub-folder of
    // the catalogue folder), each step checked.
    if (m_docManager == nullptr || fileName.empty())
        return std::string();
    // Walks the name step by step: "icons/a.png" checks "icons", then "a.png". The last step has
    // no slash after it and is taken to the end of the string.
    for (std::size_t start = 0;;) {
        const std::size_t end = fileName.find('/', start);
        if (!IsPlainName(fileName.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return std::string();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    VARIANT support;
    if (FAILED(m_docManager->GetSupportFilesPath(&support)) || support.vt() != VT_BSTR)
        return std::string();
    std::string folder = support.bstrVal();
    if (!folder.empty() && !EndsInSeparator(folder))
        folder += kSeparator;
    char resolved[PATH_MAX];
    // realpath fails for a path that does not exist, so a missing folder or file ends in an empty
    // answer.
    if (::realpath((folder + "Q8Apps").c_str(), resolved) == nullptr)
        return std::string();
    // Copied out before the second realpath call overwrites the same buffer. The closing "/"
    // matters for the prefix test: without it a sibling folder such as "Q8Apps2" would match too.
    const std::string apps = std::string(resolved) + "/";
    if (::realpath((apps + fileName).c_str(), resolved) == nullptr)
        return std::string();
    const std::string path = resolved;
    // Both sides have their links resolved, so a link inside the folder that leads elsewhere no
    // longer begins with the prefix and is refused.
    return path.compare(0, apps.size(), apps) == 0 ? path : std::string();
}

// Takes two lookups: the panel's property gives the name of its panel type, and that name selects
// the type's rendering value. *out is written only on S_OK.
HRESULT CPanelAccess::GetTextRenderingType(std::int32_t* out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    if (m_panelId <= 0 || m_docManager == nullptr)
        return E_FAIL;
    VARIANT type;
    if (m_docManager->GetProperty(kPropPanelPanelType, &type, m_panelId, 0, 0, 0, -1, -1) != S_OK
        || type.vt() != VT_BSTR)
        return E_INVALIDARG;
    VARIANT value;
    if (m_docManager->GetPanelTypeProperty(kPropPanelTypeTextRenderingType, &value, type.bstrVal()) == S_OK
        && value.vt() == VT_I2) {
        *out = value.iVal();
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CPanelAccess::GetSubPageSetSize(std::int32_t setId, std::int32_t* width, std::int32_t* height)
{
    if (m_panelId <= 0 || m_docManager == nullptr)
        return E_FAIL;
    if (setId <= 0)
        return S_FALSE;
    VARIANT value;
    const HRESULT widthResult = m_docManager->GetSubPageSetProperty(m_panelId, setId, kPropSubPageSetWidth, &value);
    // A value of another type leaves *width untouched although the call may still succeed, so
    // callers should initialise both sizes.
    if (widthResult == S_OK && value.vt() == VT_I2 && width != nullptr)
        *width = value.iVal();
    // A failed width ends the call before the height is asked for. A result such as S_FALSE goes
    // on, and the height's result is then the one reported.
    if (FAILED(widthResult))
        return widthResult;
    // Drops the width, so that it cannot be taken for the height if the second lookup writes
    // nothing.
    value.Clear();
    const HRESULT heightResult =
        m_docManager->GetSubPageSetProperty(m_panelId, setId, kPropSubPageSetHeight, &value);
    if (heightResult == S_OK && value.vt() == VT_I2 && height != nullptr)
        *height = value.iVal();
    return heightResult;
}

HRESULT CPanelAccess::GetSubPageSetItemCount(std::int32_t setId, std::int32_t* count)
{
    if (m_panelId <= 0 || m_docManager == nullptr)
        return E_FAIL;
    if (setId <= 0)
        return S_FALSE;
    VARIANT value;
    // The document manager's result is passed on unchanged; *count is written only for S_OK with a
    // 16-bit integer.
    const HRESULT hr = m_docManager->GetSubPageSetItemCount(m_panelId, setId, &value);
    if (hr == S_OK && value.vt() == VT_I2 && count != nullptr)
        *count = value.iVal();
    return hr;
}
