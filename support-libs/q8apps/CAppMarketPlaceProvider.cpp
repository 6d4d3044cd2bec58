/*
 * Loads the application catalogue into memory and answers lookups of applications, their
 * parameters, images, size limits and window frames. LoadCatalogue must succeed first; without a
 * catalogue the finders give null and the methods built on them fall back to empty texts, defaults
 * or error codes. Pointers handed out lead into m_catalogue, so they are valid only until the next
 * load or the end of the provider. After a successful load the provider also registers itself as
 * the process-wide source of application limits, and it withdraws before reloading or being
 * destroyed. Image names become paths through ContainedPath, which keeps them below the catalogue
 * folder.
 */
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"

#include "platform/Trace.h"
#include "platform/file/FilePaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& text)
{
    // Blank text has no first character to keep and gives an empty result. Otherwise the last
    // search must succeed too: in " \tab " first is 2 and last is 3, so two characters are taken.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string text)
{
    // Works byte by byte; the cast is needed because tolower is undefined for negative char
    // values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The whole file, or false when it cannot be opened or read or is too large.
bool ReadWholeFile(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
    // failed tellg gives -1 and is refused by the same test.
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > Q8Apps::kMaxCatalogueBytes) return false;
    in.seekg(0, std::ios::beg);
    bytes->assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes->data(), size);
    return static_cast<bool>(in) || in.gcount() == size;
}

}  // namespace

CAppMarketPlaceProvider::~CAppMarketPlaceProvider()
{
    // Unregisters only itself: another provider may have loaded later and taken the place, and
    // that one has to stay. Without this the process-wide pointer would outlive the object.
    if (GetAppCatalogueLimits() == this) SetAppCatalogueLimits(nullptr);
}

HRESULT CAppMarketPlaceProvider::LoadCatalogue(const VARIANT& folder)
{
    // Withdrawn before anything can fail, so that no limits are asked of this provider while its
    // catalogue is being replaced.
    if (GetAppCatalogueLimits() == this) SetAppCatalogueLimits(nullptr);
    // The counter is shared by all providers, so a generation number is unique in the process. It
    // rises for failed loads as well.
    static std::atomic<std::uint64_t> loads{0};
    m_generation = ++loads;
    if (folder.vt() != VT_BSTR) return E_INVALIDARG;
    std::string base = folder.bstrVal();
    if (!base.empty() && base.back() != '/') base += '/';
    m_folder = base + kCatalogueFolderName;
    m_file = m_folder + kCatalogueFileName;
    // From here on a failure leaves no catalogue at all rather than the previous one. Pointers
    // obtained from the finders earlier must no longer be used.
    m_catalogue.reset();
    try {
        std::string bytes;
        if (!ReadWholeFile(m_file, &bytes)) return kCatalogueLoadFailed;
        m_catalogue = Q8Apps::ReadStockRoom(bytes, Q8Apps::kDontValidate);
    } catch (const std::exception& e) {
        TraceMessage("ERROR: the application catalogue could not be read: %s\n", e.what());
        m_catalogue.reset();
        return kCatalogueLoadFailed;
    }
    // Registered only once the catalogue has been read completely.
    SetAppCatalogueLimits(this);
    return S_OK;
}

std::string CAppMarketPlaceProvider::ContainedPath(const std::string& folder, const std::string& name)
{
    // Works on the text alone, so the file need not exist and links are not looked at;
    // GetExistingImagePath does that. The folder must end with a slash, since none is added before
    // the first step.
    if (name.empty() || name.front() == '/' || name.front() == '\\') return {};
    std::string joined = folder;
    std::size_t start = 0;
    // Checks the name step by step and joins it with forward slashes: "Icons\a.png" gives
    // "Icons/a.png" below the folder. A doubled or trailing separator produces an empty step,
    // which refuses the whole name.
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string step = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!IsPlainName(step)) return {};  // also "", "." and ".." and a drive prefix
        joined += step;
        if (end == std::string::npos) break;
        joined += '/';
        start = end + 1;
    }
    return joined;
}

const Q8Apps::App* CAppMarketPlaceProvider::FindApp(const std::string& appID) const
{
    if (!m_catalogue) return nullptr;
    // With duplicate ids the first entry wins here, while FindLastApp takes the last.
    for (const Q8Apps::App& app : m_catalogue->Apps_.App_)
        if (app.appID == appID) return &app;
    return nullptr;
}

const Q8Apps::App* CAppMarketPlaceProvider::FindLastApp(const std::string& appID) const
{
    if (!m_catalogue) return nullptr;
    // Keeps overwriting the match, so the last entry with the id wins. The minimum sizes are read
    // through this, and may thus come from a different entry than the parameters and the image
    // path.
    const Q8Apps::App* found = nullptr;
    for (const Q8Apps::App& app : m_catalogue->Apps_.App_)
        if (app.appID == appID) found = &app;
    return found;
}

const Q8Apps::Parameter* CAppMarketPlaceProvider::FindParameter(const std::string& appID, const std::string& name) const
{
    const Q8Apps::App* app = FindApp(appID);
    if (!app || !app->Parameters_) return nullptr;
    // The name must match exactly, case and blanks included, unlike in GetParameterIndex.
    for (const Q8Apps::Parameter& p : app->Parameters_->Parameter_)
        if (p.name == name) return &p;
    return nullptr;
}

std::string CAppMarketPlaceProvider::GetAppIDFromPackage(const std::string& packageName) const
{
    if (!m_catalogue) return {};
    // Applications without a package name are passed over; the first match decides.
    for (const Q8Apps::App& app : m_catalogue->Apps_.App_)
        if (app.packageName && *app.packageName == packageName) return app.appID;
    return {};
}

std::string CAppMarketPlaceProvider::GetAppImagePath(int kind, const std::string& appID) const
{
    // An exception becomes an empty path, so a caller has one failure value to test. A path that
    // is returned need not exist on disk.
    try {
        const Q8Apps::App* app = FindApp(appID);
        return app ? GetImagePath(*app, kind) : std::string();
    } catch (...) {
        return {};
    }
}

std::string CAppMarketPlaceProvider::GetImagePath(Q8Apps::App app, int kind) const
{
    // An unknown kind leaves the pointer null. The pointer leads into the by-value copy of the
    // application, so it may not be kept beyond this call.
    const std::optional<Q8Apps::Value>* image = kind == kThumbImage    ? &app.Images_.ThumbImage
                                                : kind == kWindowImage ? &app.Images_.WindowImage
                                                                       : nullptr;
    // The order matters: first the kind, then whether the image is given at all, then its text.
    if (!image || !*image || (*image)->Text().empty()) return {};
    return ContainedPath(m_folder, (*image)->Text());
}

std::string CAppMarketPlaceProvider::GetExistingImagePath(const Q8Apps::App& app, int kind) const
{
    const std::string path = GetImagePath(app, kind);
    if (path.empty()) return {};
    char resolved[PATH_MAX];
    // Resolves links in the folder itself, so that both paths are compared in their real form. The
    // result is copied to a string because the second call reuses the buffer.
    if (::realpath(m_folder.c_str(), resolved) == nullptr) return {};
    // The added slash makes the prefix test stop at a folder boundary; without it
    // "/data/Q8Apps2/a.png" would pass as lying in "/data/Q8Apps".
    const std::string folder = std::string(resolved) + "/";
    if (::realpath(path.c_str(), resolved) == nullptr) return {};
    const std::string real = resolved;
    struct stat info {};
    // A link inside the folder that leads out of it fails the prefix test, and a folder or device
    // fails the last one.
    if (real.compare(0, folder.size(), folder) != 0 || ::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return real;
}

std::int32_t CAppMarketPlaceProvider::GetAppMinWidth(const std::string& appID) const
{
    const Q8Apps::App* app = FindLastApp(appID);
    // An unknown id, or no catalogue, gives the default instead of an error; GetAppMinHeight does
    // the same.
    return app ? static_cast<std::int32_t>(app->Window_.AspectRatioLimits_.minWidth) : kDefaultMinWidth;
}

std::int32_t CAppMarketPlaceProvider::GetAppMinHeight(const std::string& appID) const
{
    const Q8Apps::App* app = FindLastApp(appID);
    return app ? static_cast<std::int32_t>(app->Window_.AspectRatioLimits_.minHeight) : kDefaultMinHeight;
}

HRESULT CAppMarketPlaceProvider::GetParameterCount(const std::string& appID, int* count) const
{
    const Q8Apps::App* app = FindApp(appID);
    if (!app || !count) return E_INVALIDARG;
    const std::size_t n = app->Parameters_ ? app->Parameters_->Parameter_.size() : 0;
    *count = static_cast<int>(n);
    // An application without parameters is a success with count 0, told apart by S_FALSE. An
    // unknown id is E_INVALIDARG and leaves the count untouched.
    return n >= 1 ? S_OK : S_FALSE;
}

HRESULT CAppMarketPlaceProvider::GetParameterFields(const std::string& appID, int index, int mask,
                                                    std::map<int, VARIANT>* fields) const
{
    const Q8Apps::App* app = FindApp(appID);
    if (!app || !app->Parameters_ || !fields || index < 0 ||
        static_cast<std::size_t>(index) >= app->Parameters_->Parameter_.size())
        return E_INVALIDARG;
    try {
        const Q8Apps::Parameter& p = app->Parameters_->Parameter_[static_cast<std::size_t>(index)];
        // Each mask bit doubles as the key in the map, so kFieldName | kFieldValue adds two
        // entries under those keys. Optional fields that are absent are stored as an empty text or
        // false, so a requested field always gets an entry.
        if (mask & kFieldName) (*fields)[kFieldName] = VARIANT::Bstr(p.name);
        if (mask & kFieldType) (*fields)[kFieldType] = VARIANT::I2(static_cast<std::int16_t>(p.eDataType_.EnumValue()));
        if (mask & kFieldValue) (*fields)[kFieldValue] = VARIANT::Bstr(p.value);
        if (mask & kFieldInfo) (*fields)[kFieldInfo] = VARIANT::Bstr(p.info.value_or(""));
        if (mask & kFieldValueRequired) (*fields)[kFieldValueRequired] = VARIANT::Bool(p.valueRequired.value_or(false));
        if (mask & kFieldFullName) (*fields)[kFieldFullName] = VARIANT::Bstr(p.fullName.value_or(""));
    } catch (...) {
        return E_UNEXPECTED;
    }
    // The map is not cleared at the start, so entries the caller brought along remain and count
    // here too.
    return fields->empty() ? S_FALSE : S_OK;
}

HRESULT CAppMarketPlaceProvider::GetParameterIndex(const std::string& appID, const std::string& name, int* index) const
{
    // Both sides are trimmed and lowered, so " Url " finds "url". A name of blanks alone becomes
    // empty and is rejected as invalid.
    const std::string wanted = Lower(Trim(name));
    const Q8Apps::App* app = FindApp(appID);
    // A null index is turned away here, which lets the catch below write -1 through it.
    if (wanted.empty() || !app || !index) return E_INVALIDARG;
    try {
        if (!app->Parameters_) return S_FALSE;
        const auto& list = app->Parameters_->Parameter_;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (Lower(Trim(list[i].name)) == wanted) {
                *index = static_cast<int>(i);
                return S_OK;
            }
        }
    } catch (...) {
        *index = -1;
        return E_UNEXPECTED;
    }
    // Nothing matched: the index keeps the value the caller gave it.
    return S_FALSE;
}

std::string CAppMarketPlaceProvider::GetParameterInfo(const std::string& appID, const std::string& name) const
{
    const Q8Apps::Parameter* p = FindParameter(appID, name);
    // An unknown parameter and one without a description get the same standard text.
    return p && p->info ? *p->info : std::string(kCustomParameterInfo);
}

HRESULT CAppMarketPlaceProvider::GetParameterStringValues(const std::string& appID, const std::string& name,
                                                          std::list<std::string>* keys,
                                                          std::map<std::string, std::string>* keyToValue,
                                                          std::map<std::string, std::string>* valueToKey) const
{
    // Missing outputs and unknown parameters are no errors. The outputs are cleared before the
    // lookup, so an unknown parameter leaves them empty rather than stale.
    if (!keys || !keyToValue || !valueToKey) return S_OK;
    keys->clear();
    keyToValue->clear();
    valueToKey->clear();
    const Q8Apps::Parameter* p = FindParameter(appID, name);
    if (!p || !p->StringValues_) return S_OK;
    for (const Q8Apps::Value& v : p->StringValues_->StringValue) {
        // A value without a key serves as its own key. Key "1" with text "On" gives "1" to "On" in
        // one map and "On" to "1" in the other. If a key or text occurs twice, the list keeps both
        // entries but the map only the later one.
        const std::string key = v.Key().value_or(v.Text());
        keys->push_back(key);
        (*keyToValue)[key] = v.Text();
        (*valueToKey)[v.Text()] = key;
    }
    return S_OK;
}

bool CAppMarketPlaceProvider::IsParameterValueRequired(const std::string& appID, const std::string& name) const
{
    const Q8Apps::Parameter* p = FindParameter(appID, name);
    // An unknown parameter counts as not required, and IsParameterOfType likewise answers false
    // for it whatever the type.
    return p && p->valueRequired.value_or(false);
}

bool CAppMarketPlaceProvider::IsParameterOfType(const std::string& appID, const std::string& name, int dataType) const
{
    const Q8Apps::Parameter* p = FindParameter(appID, name);
    return p && p->eDataType_.EnumValue() == dataType;
}

const Q8Apps::WindowFrame* CAppMarketPlaceProvider::GetWindowFrame(const Q8Apps::eType& type) const
{
    if (!m_catalogue) return nullptr;
    // Types are compared by their text, not their number, and the first matching frame is
    // returned.
    for (const Q8Apps::WindowFrame& frame : m_catalogue->WindowFrames_.WindowFrame_)
        if (frame.eType_.Text() == type.Text()) return &frame;
    return nullptr;
}
