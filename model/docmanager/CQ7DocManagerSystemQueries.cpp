// The document manager's queries on the system definitions, the panel-type
// records and the version files of the support files.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/VersionFile.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/resources/SystemFontCatalogue.h"

#include <algorithm>
#include <unordered_set>
#include <sys/stat.h>

namespace {

constexpr const char* kAppsFolder = "Q8Apps";
constexpr const char* kAppsCatalogueFile = "Q8Apps.xma";
constexpr const char* kVersionFile = "version.xma";
constexpr const char* kSystemFolder = "__system";
// The name holds a folder of its own; Join appends it as it stands, so it works below any graphics
// root.
constexpr const char* kGraphicsVersionFile = "graphics/version.xma";

// Device classes of the panel types and their graphics kinds.
constexpr std::int32_t kGraphicsPanel = 1;
// GetSystemGraphicsVersion tests its kind as a range from kGraphicsPanel to kGraphicsKWZ, so the
// values must stay consecutive.
constexpr std::int32_t kGraphicsRemote = 2;
constexpr std::int32_t kGraphicsKWZ = 3;

// The folder with exactly one separator before the name.
std::string Join(std::string folder, const std::string& name)
{
    // "/q8" and "/q8/" joined with "Q8Apps" both give "/q8/Q8Apps". An empty folder gives the bare
    // name, without a leading separator, so the path stays relative.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

// stat follows symbolic links, so a link to a folder counts as one. A path that cannot be examined
// answers false, like a missing one.
bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder that happens to bear the file's name is not accepted.
bool IsFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// ---- Definition lists and lookups -------------------------------------------

HRESULT CQ7DocManager::GetBorderDefs(std::vector<CQ7BorderDef>* out) const { return m_drawDefinitions->GetBorderDefs(out); }
// This query and the ones after it pass straight through to m_drawDefinitions, which must be set
// before they are called; its result codes go back unchanged.
HRESULT CQ7DocManager::GetBorderStyles(std::vector<CQ7BorderStyle>* out) const
{
    return m_drawDefinitions->GetBorderStyles(out);
}
HRESULT CQ7DocManager::GetBorderFamilies(std::vector<CQ7BorderFamily>* out) const
{
    return m_drawDefinitions->GetBorderFamilies(out);
}
HRESULT CQ7DocManager::GetCursorDefs(std::vector<CQ7CursorDef>* out) const { return m_drawDefinitions->GetCursorDefs(out); }
HRESULT CQ7DocManager::GetSliderDefs(std::vector<CQ7SliderDef>* out) const { return m_drawDefinitions->GetSliderDefs(out); }
HRESULT CQ7DocManager::GetEffectFamilies(std::vector<CQ7EffectFamily>* out) const
{
    return m_drawDefinitions->GetEffectFamilies(out);
}
HRESULT CQ7DocManager::GetEffectDefs(std::vector<CQ7EffectDef>* out) const { return m_drawDefinitions->GetEffectDefs(out); }
HRESULT CQ7DocManager::GetPopupEffectDefs(std::vector<CQ7PopupEffectDef>* out) const
{
    return m_drawDefinitions->GetPopupEffectDefs(out);
}
HRESULT CQ7DocManager::GetBorderFamilyStyles(const std::string& familyName, std::vector<CQ7BorderStyle>* out) const
{
    return m_drawDefinitions->GetBorderFamilyStyles(familyName, out);
}
HRESULT CQ7DocManager::GetBorderStyleDefs(const std::string& styleName, std::vector<CQ7BorderDef>* out) const
{
    return m_drawDefinitions->GetBorderStyleDefs(styleName, out);
}
// The Find and by-number queries hand back a pointer to const instead of filling a list: the
// caller reads through it and gets no copy of its own.
HRESULT CQ7DocManager::FindBorderDef(const std::string& name, const CQ7BorderDef** out) const
{
    return m_drawDefinitions->FindBorderDef(name, out);
}
HRESULT CQ7DocManager::FindBorderStyle(const std::string& name, const CQ7BorderStyle** out) const
{
    return m_drawDefinitions->FindBorderStyle(name, out);
}
HRESULT CQ7DocManager::FindCursorDef(const std::string& name, const CQ7CursorDef** out) const
{
    return m_drawDefinitions->FindCursorDef(name, out);
}
HRESULT CQ7DocManager::FindSliderDef(const std::string& name, const CQ7SliderDef** out) const
{
    return m_drawDefinitions->FindSliderDef(name, out);
}
HRESULT CQ7DocManager::FindEffectDef(const std::string& name, const CQ7EffectDef** out) const
{
    return m_drawDefinitions->FindEffectDef(name, out);
}
HRESULT CQ7DocManager::GetEffectDef(std::int32_t number, const CQ7EffectDef** out) const
{
    return m_drawDefinitions->GetEffectDef(number, out);
}
HRESULT CQ7DocManager::GetPopupEffectDef(std::int32_t number, const CQ7PopupEffectDef** out) const
{
    return m_drawDefinitions->GetPopupEffectDef(number, out);
}

// ---- Panel types ---------------------------------------------------------------

HRESULT CQ7DocManager::GetPanelTypeCount(std::int32_t* out) const { return m_panelTypes->GetPanelTypeCount(out); }

// The name is passed as a changeable string, so a caller that must keep its text hands in a copy,
// as GetPanelTypeGraphicsVersion does.
HRESULT CQ7DocManager::FindPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const
{
    return m_panelTypes->FindPanelType(name, out, partial);
}

bool CQ7DocManager::HasPanelType(const std::string& name) const { return m_panelTypes->HasPanelType(name); }

HRESULT CQ7DocManager::FindPanelTypeById(std::int32_t id, CQ7PPF* out) const
{
    return m_panelTypes->FindPanelTypeById(id, out);
}

HRESULT CQ7DocManager::FindPanelTypeByDeviceId(std::int32_t deviceId, CQ7PPF* out) const
{
    return m_panelTypes->FindPanelTypeByDeviceId(deviceId, out);
}

HRESULT CQ7DocManager::GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string* name) const
{
    return m_panelTypes->GetPanelTypeProperty(propertyId, out, name);
}

// Works in two steps: the open panel gives the name of its type, then the type records give the
// flag for that name.
HRESULT CQ7DocManager::PanelTypeHasSubPageView(std::int32_t panelId, VARIANT_BOOL* out) const
{
    IDocumentPanel* panel = nullptr;
    HRESULT hr = FindPanel(panelId, &panel);
    if (hr != S_OK) return hr;
    VARIANT type;
    panel->GetPanelType(&type);
    // A type that is not a string gives E_FAIL, while an empty type name gives E_INVALIDARG.
    if (type.vt() != VT_BSTR) return E_FAIL;
    const std::string name = type.bstrVal();
    if (name.empty()) return E_INVALIDARG;
    VARIANT flag;
    hr = m_panelTypes->GetPanelTypeProperty(kPropPanelTypeHasSubPageView, &flag, &name);
    // out may be null. It is written just for a boolean flag, so S_OK can come back with *out
    // unchanged; a caller that reads it should set a start value first.
    if (hr == S_OK && flag.vt() == VT_BOOL && out) *out = flag.boolVal();
    return hr;
}

HRESULT CQ7DocManager::FindSystemCodeGroup(const std::string& name, const CQ7SysCodeGroup** out) const
{
    return m_panelTypes->FindSystemCodeGroup(name, out);
}

HRESULT CQ7DocManager::FindReservedCodeGroup(const std::string& name, const CQ7ReservedCodeGroup** out) const
{
    return m_panelTypes->FindReservedCodeGroup(name, out);
}

// ---- Support files and versions ------------------------------------------------

HRESULT CQ7DocManager::CopySupportFilesPath(std::string* out) const { return GetSupportFilesPath(out); }

HRESULT CQ7DocManager::GetSupportFilesVersion(VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    return m_preferences.GetSupportFilesVersion(out);
}

// Builds the path without looking at the disk, so S_OK does not say that the file exists. With
// support files in "/q8" it gives "/q8/Q8Apps/Q8Apps.xma".
HRESULT CQ7DocManager::GetAppsCatalogueFile(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    std::string folder;
    GetSupportFilesPath(&folder);
    *out = Join(Join(folder, kAppsFolder), kAppsCatalogueFile);
    return S_OK;
}

HRESULT CQ7DocManager::GetAppsCatalogueVersion(std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    std::string folder;
    GetSupportFilesPath(&folder);
    const std::string file = Join(Join(folder, kAppsFolder), kVersionFile);
    // A missing version file is reported as E_INVALIDARG here, before the reader is called.
    if (!IsFile(file)) return E_INVALIDARG;
    return ReadVersionFile(VARIANT::Bstr(file), out);
}

HRESULT CQ7DocManager::GetSystemGraphicsVersion(std::int32_t kind, std::int32_t* out) const
{
    // A kind of 0, which GetPanelTypeGraphicsVersion passes for an unusable device class, is
    // refused here.
    if (!out || kind < kGraphicsPanel || kind > kGraphicsKWZ) return E_INVALIDARG;
    std::string folder;
    GetSupportFilesPath(&folder);
    folder = Join(folder, kSystemFolder);
    // The remote and KWZ graphics have folders of their own on installations
    // that carry them; otherwise they share the panels' graphics.
    if (kind != kGraphicsPanel) {
        const std::string own = Join(folder, kind == kGraphicsRemote ? "remote" : "KWZ");
        // The choice rests on the folder, not on the version file in it. For kind 2 below "/q8",
        // an existing "/q8/__system/remote" leads to "/q8/__system/remote/graphics/version.xma",
        // and a missing one to "/q8/__system/graphics/version.xma". An own folder without a
        // version file ends in E_INVALIDARG, not in the shared version.
        if (IsFolder(own)) folder = own;
    }
    const std::string file = Join(folder, kGraphicsVersionFile);
    if (!IsFile(file)) return E_INVALIDARG;
    return ReadVersionFile(VARIANT::Bstr(file), out);
}

HRESULT CQ7DocManager::GetPanelTypeGraphicsVersion(const std::string& panelTypeName, std::int32_t* out) const
{
    if (panelTypeName.empty() || !out) return E_INVALIDARG;
    // FindPanelType takes a changeable string, so the caller's const name is copied first.
    std::string name = panelTypeName;
    CQ7PPF record;
    HRESULT hr = m_panelTypes->FindPanelType(&name, &record, VARIANT_FALSE);
    if (hr != S_OK) return hr;
    VARIANT deviceClass;
    record.GetDeviceClass(&deviceClass, 0);
    // A device class that is not a VT_I2 becomes 0, which the range check turns into E_INVALIDARG.
    return GetSystemGraphicsVersion(deviceClass.vt() == VT_I2 ? deviceClass.iVal() : 0, out);
}

// ---- Installed fonts ----

const CSystemFontInfo* CQ7DocManager::FindSystemFontByName(const std::string& fullName) const
{
    if (fullName.empty()) return nullptr;
    return FindSystemFont(m_systemFonts, fullName);
}

const CSystemFontInfo* CQ7DocManager::FindSystemFontByFileName(const std::string& fileName) const
{
    // Without this test an empty name would match the first record whose file name is empty.
    if (fileName.empty()) return nullptr;
    // Both sides are lowered, so "Arial.TTF" finds "arial.ttf"; the first match in list order
    // wins. The pointer returned leads into m_systemFonts and must not be kept across
    // AddSystemFonts or BuildSystemFontCatalogue, which change that list.
    const std::string wanted = TextCompare::ToLower(fileName);
    for (const CSystemFontInfo& record : m_systemFonts)
        if (TextCompare::ToLower(record.fileName) == wanted) return &record;
    return nullptr;
}

void CQ7DocManager::AddSystemFonts(const CSystemFontInfoList& records)
{
    // A record of a path and full name held already is passed over; the
    // keys are gathered once, so that a system of thousands of fonts is
    // taken in one pass at start-up.
    const auto key = [](const CSystemFontInfo& record) { return record.path + '\0' + record.fullName; };
    // The zero character in the key keeps path and name apart: without it "ab" with "c" and "a"
    // with "bc" would count as one font.
    std::unordered_set<std::string> held;
    held.reserve(m_systemFonts.size() + records.size());
    // The set starts with the records held and grows with those added, so a duplicate inside the
    // new records is dropped too.
    for (const CSystemFontInfo& record : m_systemFonts) held.insert(key(record));
    for (const CSystemFontInfo& record : records)
        if (held.insert(key(record)).second) m_systemFonts.push_back(record);
}

void CQ7DocManager::BuildSystemFontCatalogue()
{
    CSystemFontInfoList previous;
    // The list is emptied first so that the scanned records go in ahead of the earlier ones. For a
    // path and full name found in both, the fresh record is then the one that stays.
    previous.swap(m_systemFonts);
    CSystemFontInfoList scanned;
    ScanSystemFonts(&scanned, std::string());
    AddSystemFonts(scanned);
    // A record the scan no longer lists stays only while its file exists: a
    // font removed from the system goes, a project's own font stays.
    CSystemFontInfoList kept;
    for (const CSystemFontInfo& record : previous) {
        struct stat info {};
        // A record without a path cannot be checked on disk and is dropped.
        if (!record.path.empty() && ::stat(record.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            kept.push_back(record);
    }
    // Earlier records that the scan listed again are passed over by their key. With A, B and C
    // held, a scan giving A and D, and B's file gone, the list becomes A, D, C.
    AddSystemFonts(kept);
}
