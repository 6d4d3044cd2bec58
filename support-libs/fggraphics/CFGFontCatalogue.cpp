/*
 * Keeps one list of font records, filled from fontconfig, by AddFonts and on demand from a private
 * folder, and answers lookups by file name or full name from it. A file name that is not in the
 * list may be loaded from the private folder and is then a record like the others; a full name
 * that is not found is tried once more under a substitute name. One mutex guards the list, the
 * folder and the panel lookup. The process-wide catalogue pointer is separate and atomic.
 */
#include "support-libs/fggraphics/CFGFontCatalogue.h"

#include "platform/TextCodec.h"
#include "platform/fonts/FontConfiguration.h"
#include "platform/workdir/CWorkFolder.h"
#include "support-libs/fggraphics/CGfPrivateFontLoader.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Null until one is registered. The pointer is only stored, not owned, so the catalogue has to
// outlive its use through it.
std::atomic<IFGFontCatalogue*> g_catalogue{nullptr};

// Compares byte by byte. The casts are needed because tolower is undefined for negative char
// values, which bytes above 127 can be.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value with the given index, converted from fontconfig's UTF-8 to Windows-1252. A missing
// property or index gives an empty string, which the listing below uses as its end mark.
std::string StringOf(FcPattern* pattern, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr) return {};
    return TextCodec::Utf8ToCp1252(reinterpret_cast<const char*>(value));
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The canonical form of a path; empty when it does not exist.
std::string Canonical(const std::string& path)
{
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return {};
    return buffer;
}

}  // namespace

void SetRenderFontCatalogue(IFGFontCatalogue* catalogue) { g_catalogue.store(catalogue); }
IFGFontCatalogue* GetRenderFontCatalogue() { return g_catalogue.load(); }

HRESULT CFGFontCatalogue::LoadInstalledFonts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag is set only at the end, so a call that failed for want of a configuration can be
    // repeated, while a finished listing never adds its records twice.
    if (m_installedLoaded) return S_OK;
    // The program's configuration, loaded once for every listing, with a
    // reference of our own that the listing drops again.
    FcConfig* config = AcquireProgramFontConfiguration();
    if (config == nullptr) return E_FAIL;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FULLNAME, FC_FAMILY, FC_STYLE, FC_SCALABLE, nullptr);
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    // The empty pattern matches every font, and the result carries only the properties named in
    // the object set. A property read in the loop must therefore be listed there.
    FcFontSet* set = pattern && objects && system ? FcFontSetList(config, &system, 1, pattern, objects) : nullptr;
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcBool scalable = FcFalse;
            // Only a face that says it is not scalable is skipped; one without the entry is kept.
            if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
            CSystemFontInfo info;
            FcChar8* file = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) continue;
            // The path is stored as fontconfig gives it, without the conversion in StringOf,
            // because changed bytes would no longer name the file.
            info.path = reinterpret_cast<const char*>(file);
            info.fileName = FileNameOf(info.path);
            info.family = StringOf(font, FC_FAMILY, 0);
            info.style = StringOf(font, FC_STYLE, 0);
            info.fullName = StringOf(font, FC_FULLNAME, 0);
            // Index 0 is already the full name; the further names follow until the first empty
            // one.
            for (int k = 1;; ++k) {
                std::string localized = StringOf(font, FC_FULLNAME, k);
                if (localized.empty()) break;
                info.localizedFullNames.push_back(std::move(localized));
            }
            // Family "DejaVu Sans" with style "Bold" becomes "DejaVu Sans Bold"; with "Regular" or
            // no style it stays "DejaVu Sans".
            if (info.fullName.empty())
                info.fullName = info.style.empty() || info.style == "Regular" ? info.family
                                                                               : info.family + " " + info.style;
            m_records.push_back(std::move(info));
        }
        // The listed set was made for this call and is freed here. The system set belongs to the
        // configuration and must not be destroyed.
        FcFontSetDestroy(set);
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    m_installedLoaded = true;
    return S_OK;
}

CSystemFontInfoList CFGFontCatalogue::Records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

// Appends without looking for duplicates. The search by file name takes the first match, so
// records added earlier win.
void CFGFontCatalogue::AddFonts(const CSystemFontInfoList& records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.insert(m_records.end(), records.begin(), records.end());
}

void CFGFontCatalogue::SetPrivateFontFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_privateFolder = folder;
}

void CFGFontCatalogue::SetPanelFontLookup(PanelFontLookup lookup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_panelLookup = std::move(lookup);
}

std::size_t CFGFontCatalogue::RecordCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}

// The caller must hold m_mutex. Locking it again here would deadlock, as std::mutex is not
// recursive.
const CSystemFontInfo* CFGFontCatalogue::FindByFileNameLocked(const std::string& fileName) const
{
    for (const CSystemFontInfo& record : m_records)
        if (EqualIgnoringCase(record.fileName, fileName)) return &record;
    return nullptr;
}

// Also runs with m_mutex held, after the records gave no match. Every face of the file is
// appended, so the next request for this name is answered without touching the disk.
const CSystemFontInfo* CFGFontCatalogue::LoadFromPrivateFolderLocked(const std::string& fileName)
{
    // Only a plain name, and only a regular file that lies inside the folder
    // once links are resolved.
    if (m_privateFolder.empty() || !IsPlainName(fileName)) return nullptr;
    const std::string folder = Canonical(m_privateFolder);
    if (folder.empty()) return nullptr;
    const std::string path = Canonical(folder + "/" + fileName);
    // The separator is part of the comparison: with the folder "/p/fonts", a link that leads to
    // "/p/fonts2/a.ttf" is refused although the plain prefix matches.
    if (path.empty() || path.compare(0, folder.size() + 1, folder + "/") != 0) return nullptr;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    CSystemFontInfoList faces;
    CGfPrivateFontLoader loader;
    if (loader.LoadPrivateFont(path, &faces) != S_OK || faces.empty()) return nullptr;
    // The records carry the name that was asked for, since a link may have resolved to a
    // differently named file and the next search compares with the asked name.
    for (CSystemFontInfo& face : faces) face.fileName = fileName;
    // insert returns the first new record; this can be dereferenced because an empty face list has
    // already returned.
    const auto first = m_records.insert(m_records.end(), faces.begin(), faces.end());
    return &*first;
}

// Search and load share one lock, so two threads asking for the same new file do not both append
// it.
const CSystemFontInfo* CFGFontCatalogue::FindFontByFileName(const std::string& fileName)
{
    if (fileName.empty()) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const CSystemFontInfo* found = FindByFileNameLocked(fileName)) return found;
    return LoadFromPrivateFolderLocked(fileName);
}

// Whole names are compared, ignoring case, so "arial bold" has a substitute but "Times New Roman
// Bold" gives an empty string.
std::string CFGFontCatalogue::SubstituteFullName(const std::string& fullName)
{
    static const struct {
        const char* asked;
        const char* substitute;
    } kRows[] = {
        {"Arial", "Liberation Sans"},
        {"Arial Bold", "Liberation Sans Bold"},
        {"Arial Italic", "Liberation Sans Italic"},
        {"Arial Bold Italic", "Liberation Sans Bold Italic"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& row : kRows)
        if (EqualIgnoringCase(fullName, row.asked)) return row.substitute;
    return {};
}

const CSystemFontInfo* CFGFontCatalogue::FindFontByFullName(const std::string& fullName)
{
    if (fullName.empty()) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const CSystemFontInfo* found = FindSystemFont(m_records, fullName)) return found;
    // Reached only when the requested name has no record, so an installed original takes
    // precedence over its substitute.
    const std::string substitute = SubstituteFullName(fullName);
    return substitute.empty() ? nullptr : FindSystemFont(m_records, substitute);
}

HRESULT CFGFontCatalogue::FindPanelFontFile(std::int32_t panelId, const std::string& name, std::string* fileName)
{
    if (fileName == nullptr) return E_INVALIDARG;
    PanelFontLookup lookup;
    {
        // The function is copied under the lock and called outside it, so that it may itself use
        // this catalogue without deadlocking.
        std::lock_guard<std::mutex> lock(m_mutex);
        lookup = m_panelLookup;
    }
    return lookup ? lookup(panelId, name, fileName) : S_FALSE;
}
