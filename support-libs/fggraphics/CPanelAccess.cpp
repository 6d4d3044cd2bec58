#include "support-libs/fggraphics/CPanelAccess.h"

#include <climits>
#include <cstdlib>

#include <filesystem>
#include <system_error>

namespace {

constexpr char kSeparator = '/';
constexpr const char* kResourceFolder = "res/";
constexpr const char* kPanelTypeFolder = "PPFs/";
constexpr std::int32_t kPropertyPanelType = 0x113;
constexpr std::int32_t kPropertyTextRenderingType = 0x1632;
constexpr std::int32_t kPropertySubPageSetWidth = 0x3104;
constexpr std::int32_t kPropertySubPageSetHeight = 0x3105;

bool EndsInSeparator(const std::string& text)
{
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

bool EqualNoCase(const std::string& a, const char* b)
{
    return CImageCache::LowerCase(a) == CImageCache::LowerCase(b);
}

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
    m_installFolder = folder;
    if (!m_installFolder.empty() && !EndsInSeparator(m_installFolder))
        m_installFolder += kSeparator;
}

bool CPanelAccess::IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\')
            return false;
    }
    return true;
}

HRESULT CPanelAccess::GetBorder(const std::string& name, CBorderDef** out)
{
    if (m_borderCache == nullptr)
        return S_OK;
    return m_borderCache->GetBorder(name, out);
}

HRESULT CPanelAccess::GetCursor(const std::string& name, CFGCursorDef** out)
{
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
    std::int32_t found = ImageFound;
    if (kind)
        *kind = found;
    if (name.empty() || folder.empty())
        return std::string();

    std::string directory = folder;
    std::string file;
    if (static_cast<unsigned char>(name[0]) == 0x04) {
        found = DynamicPlaceholder;
        VARIANT local;
        if (m_docManager != nullptr
            && m_docManager->GetDynamicImageLocalFileName(m_panelId, name.substr(1), &local) == S_OK
            && local.vt() == VT_BSTR)
            file = local.bstrVal();
        if (!file.empty()) {
            found = DynamicFetched;
        } else {
            directory = m_installFolder + kResourceFolder;
            file = "dynResource.png";
        }
    } else if (EqualNoCase(name, "__defListImg.png") || EqualNoCase(name, "__defFindMask.png")) {
        directory = m_installFolder + kResourceFolder;
        // The program's own files carry exactly these names.
        file = EqualNoCase(name, "__defListImg.png") ? "__defListImg.png" : "__defFindMask.png";
        found = BuiltInListImage;
    } else {
        file = name;
    }
    if (!EndsInSeparator(directory))
        directory += kSeparator;
    std::string result = directory + file;

    // A name from a project file may only name a file inside its folder.
    if (!IsPlainFileName(file) || !FileExists(result)) {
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

std::string CPanelAccess::GetPPFPath(const std::string& fileName)
{
    if (m_docManager == nullptr || !IsPlainFileName(fileName))
        return std::string();
    VARIANT support;
    if (FAILED(m_docManager->GetSupportFilesPath(&support)) || support.vt() != VT_BSTR)
        return std::string();
    std::string folder = support.bstrVal();
    if (!folder.empty() && !EndsInSeparator(folder))
        folder += kSeparator;
    return folder + kPanelTypeFolder + fileName;
}

std::string CPanelAccess::GetAppImagePath(const std::string& fileName)
{
    if (m_docManager == nullptr || !IsPlainFileName(fileName))
        return std::string();
    VARIANT support;
    if (FAILED(m_docManager->GetSupportFilesPath(&support)) || support.vt() != VT_BSTR)
        return std::string();
    std::string folder = support.bstrVal();
    if (!folder.empty() && !EndsInSeparator(folder))
        folder += kSeparator;
    char resolved[PATH_MAX];
    if (::realpath((folder + "Q8Apps").c_str(), resolved) == nullptr)
        return std::string();
    const std::string apps = std::string(resolved) + "/";
    if (::realpath((apps + fileName).c_str(), resolved) == nullptr)
        return std::string();
    const std::string path = resolved;
    return path.compare(0, apps.size(), apps) == 0 ? path : std::string();
}

HRESULT CPanelAccess::GetTextRenderingType(std::int32_t* out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    if (m_panelId <= 0 || m_docManager == nullptr)
        return E_FAIL;
    VARIANT type;
    if (m_docManager->GetProperty(kPropertyPanelType, &type, m_panelId, 0, 0, 0, -1, -1) != S_OK
        || type.vt() != VT_BSTR)
        return E_INVALIDARG;
    VARIANT value;
    if (m_docManager->GetPanelTypeProperty(kPropertyTextRenderingType, &value, type.bstrVal()) == S_OK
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
    const HRESULT widthResult = m_docManager->GetSubPageSetProperty(m_panelId, setId, kPropertySubPageSetWidth, &value);
    if (widthResult == S_OK && value.vt() == VT_I2 && width != nullptr)
        *width = value.iVal();
    if (FAILED(widthResult))
        return widthResult;
    value.Clear();
    const HRESULT heightResult =
        m_docManager->GetSubPageSetProperty(m_panelId, setId, kPropertySubPageSetHeight, &value);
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
    const HRESULT hr = m_docManager->GetSubPageSetItemCount(m_panelId, setId, &value);
    if (hr == S_OK && value.vt() == VT_I2 && count != nullptr)
        *count = value.iVal();
    return hr;
}
