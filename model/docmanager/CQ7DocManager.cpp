/*
 * Carries the document manager's life from construction, which applies settings and makes the
 * clipboard folders, through loading the system files to the clean-up of panels and targets.
 * Panels live in an owning list, and an index of raw pointers by id speeds lookups, so a change to
 * the list must bring the index along. The application catalogue sits in process-wide state
 * outside the instance and is reached through free functions. The system-file host has to be set
 * before the system files are loaded, and the catalogue factory before the catalogue is.
 * Notification targets are held as plain pointers and told from a copy of their list.
 */
#include "model/docmanager/CQ7DocManager.h"

#include "model/command/Q8Command.h"

#include "model/core/CNotificationTarget.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/core/TextCompare.h"
#include "model/core/XmlDataDictionary.h"
#include "model/resources/IQ7SystemFileHost.h"
#include "model/resources/SystemGraphicsPaths.h"
#include "platform/Trace.h"
#include "platform/settings/CSettingsStore.h"
#include "platform/workdir/CWorkFolder.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Ties a control to its bit in the stored mask and to its value when no mask is stored. The bits
// do not follow the table position: position 3 has 0x200 and position 4 has 0x8, so a shift by
// position cannot replace the table.
struct PasteControlInfo {
    std::uint32_t bit;
    VARIANT_BOOL initial;
};

// In the order the document manager holds the controls.
constexpr PasteControlInfo kPasteControls[CQ7DocManager::PasteControlCount] = {
    {0x1, VARIANT_TRUE},    // retain address codes
    {0x2, VARIANT_TRUE},    // retain channel codes
    {0x4, VARIANT_TRUE},    // retain level codes
    {0x200, VARIANT_TRUE},  // retain page-flip and app-window references
    {0x8, VARIANT_TRUE},    // retain image references
    {0x10, VARIANT_FALSE},  // overwrite utilized image names
    {0x80, VARIANT_TRUE},   // retain sound references
    {0x100, VARIANT_FALSE}, // overwrite utilized sounds
    {0x400, VARIANT_TRUE},  // retain dynamic-data references
    {0x800, VARIANT_FALSE}, // overwrite utilized dynamic data
};

// The invalid-panel-file code: a system file that parsed into nothing.
constexpr HRESULT kInvalidFile = MakeHResult(0xF0000800u);

// Only the provider is dropped on a reload; the factory stays, which is what lets the next load
// make a new provider.
struct AppCatalogueState {
    AppCatalogueProviderFactory factory;
    std::unique_ptr<IAppCatalogueProvider> provider;
    std::vector<std::int32_t> parameterFlags;
};

// A function-local static is built on first use, so a factory can be registered however early the
// caller runs.
AppCatalogueState& Catalogue()
{
    static AppCatalogueState state;
    return state;
}

std::unique_ptr<CQ7DocManager>& InstanceSlot()
{
    static std::unique_ptr<CQ7DocManager> instance;
    return instance;
}

}  // namespace

HRESULT ReadAppCatalogue(const VARIANT& folder)
{
    AppCatalogueState& state = Catalogue();
    if (state.provider) return S_OK;  // loaded once per process unless reloaded
    if (!state.factory) return 1;
    // The provider is stored before it loads, so after a failed load later calls still return S_OK
    // at once; ReloadAppCatalogue is the way to try again.
    state.provider = state.factory();
    if (!state.provider) return 1;
    state.parameterFlags = {0, 1, 2, 4, 8, 16, 32};
    return state.provider->LoadCatalogue(folder);
}

// A provider that already exists is not replaced; the new factory takes effect at the next load
// that has to make one.
void SetAppCatalogueProviderFactory(AppCatalogueProviderFactory factory) { Catalogue().factory = std::move(factory); }

IAppCatalogueProvider* GetAppCatalogueProvider() { return Catalogue().provider.get(); }

// Empty until a load has made a provider.
const std::vector<std::int32_t>& GetAppParameterFlags() { return Catalogue().parameterFlags; }

std::uint32_t CQ7DocManager::PasteControlBit(PasteControl control)
{
    // An index outside the table gives 0, a mask that selects nothing.
    return control >= 0 && control < PasteControlCount ? kPasteControls[control].bit : 0;
}

CQ7DocManager* CQ7DocManager::GetInstance()
{
    auto& slot = InstanceSlot();
    // An empty slot covers both the first call and a call after DeleteInstance; the latter makes a
    // fresh manager that reads the settings again.
    if (!slot) slot = std::make_unique<CQ7DocManager>(CSettingsStore::Instance());
    return slot.get();
}

void CQ7DocManager::DeleteInstance() { InstanceSlot().reset(); }

// Empty definitions and an empty panel-type database are made at once, so the getters that
// dereference them work before any system file is read.
CQ7DocManager::CQ7DocManager(const CSettingsStore& store)
    : m_preferences(store),
      m_drawDefinitions(std::make_unique<CQ7DrawDefinitions>()),
      m_panelTypes(std::make_unique<CQ7PanelTypeDatabase>())
{
    // The initial values go in first because ReadPasteControls leaves the array alone when the
    // settings hold no usable mask.
    for (int i = 0; i < PasteControlCount; ++i) m_pasteControls[i] = kPasteControls[i].initial;
    ReadPasteControls(store);
    LoadXmlValueCipherKey(store);  // the built-in key stays unless the settings name another
    // A failure here does not stop construction; a folder that could not be made keeps an empty
    // path.
    CreateClipboardFolders();
}

CQ7DocManager::~CQ7DocManager()
{
    // The index points at panels owned by the list, so it is emptied before the first of them is
    // deleted.
    ClearPanelIndex();
    // Panels go in the order they were added, while the manager's other members still exist.
    while (!m_panels.empty()) {
        m_panels.pop_front();
        --m_openPanelCount;
    }
    // The targets outlive us; tell each that it is no longer registered.
    for (auto* list : {&m_progressTargets, &m_soundChangeTargets}) {
        for (CNotificationTarget* target : *list) {
            // An exception leaving a destructor would end the program, and one failing target must
            // not keep the rest from being told.
            try {
                target->SetRegistered(0);
            } catch (...) {
            }
        }
    }
    // The provider belongs to the process, so the end of a manager made apart from GetInstance
    // drops it too.
    Catalogue().provider.reset();
}

// ---- System files ----------------------------------------------------------

HRESULT CQ7DocManager::LoadSystemFiles()
{
    VARIANT folder;
    m_preferences.GetSystemFilesPath(&folder);
    HRESULT hr = ReadBorderDefinitions(VARIANT::Bstr(folder.bstrVal() + SystemGraphicsPath::kDrawDefinitions));
    // Compared with S_OK rather than tested for failure, because a positive code such as S_FALSE
    // must also stop the sequence.
    if (hr != S_OK) return hr;
    m_preferences.GetSupportFilesPath(&folder);
    hr = ReadPanelProductFiles(
        VARIANT::Bstr(folder.bstrVal() + CQ7PanelTypeDatabase::kDatabaseFolder + "PPF.xml"));
    if (hr != S_OK) return hr;
    return LoadAppCatalogue();
}

HRESULT CQ7DocManager::ReadBorderDefinitions(const VARIANT& path)
{
    if (path.vt() != VT_BSTR) return S_FALSE;
    if (!m_systemFileHost) return E_UNEXPECTED;
    VARIANT folder;
    m_preferences.GetSystemFilesPath(&folder);
    // The old definitions go before the new file is opened: a failed read does not bring them
    // back, and references taken from GetDrawDefinitions end here.
    m_drawDefinitions = std::make_unique<CQ7DrawDefinitions>(folder.bstrVal());
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = m_systemFileHost->OpenAndParse(path.bstrVal(), &tree);
    // A parse that reports success without a tree is turned into an error, so the reader is not
    // handed null and the user still gets the warning.
    if (hr == S_OK && !tree) hr = kInvalidFile;
    if (hr == S_OK) hr = m_drawDefinitions->ReadDrawDefinitions(tree.get());
    if (hr != S_OK) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: the system graphics definitions could not be read: 0x%08x\n", static_cast<unsigned>(hr));
        m_systemFileHost->ShowWarning(CQ7DrawDefinitions::kLoadWarning);
    }
    return hr;
}

HRESULT CQ7DocManager::ReadPanelProductFiles(const VARIANT& path)
{
    if (!m_systemFileHost) return E_UNEXPECTED;
    VARIANT folder;
    m_preferences.GetSupportFilesPath(&folder);
    // As with the definitions, the replacement comes before the read, so references from
    // GetPanelTypeDatabase do not survive this call.
    m_panelTypes = std::make_unique<CQ7PanelTypeDatabase>(folder.bstrVal(), m_systemFileHost);
    return m_panelTypes->ReadPanelProductFiles(path);
}

HRESULT CQ7DocManager::LoadAppCatalogue()
{
    VARIANT folder;
    m_preferences.GetSupportFilesPath(&folder);
    return ReadAppCatalogue(folder);
}

HRESULT CQ7DocManager::ReloadAppCatalogue()
{
    // Without the reset ReadAppCatalogue would return at once with the old catalogue. Pointers
    // from GetAppCatalogueProvider are invalid from here on.
    Catalogue().provider.reset();
    return LoadAppCatalogue();
}

void CQ7DocManager::ReadPasteControls(const CSettingsStore& store)
{
    CSettingValue value;
    if (store.QueryValue(SettingsHive::CurrentUser, kPasteControlsKey, kPasteControlsValue, &value) != S_OK) return;
    std::uint32_t bits = 0;
    if (!value.GetDword(&bits)) return;  // another type: the initial values stay
    // A stored mask decides all the controls, also those that start switched on: 0x207 leaves
    // address, channel, level and page-flip retention on and turns the rest off. Bits not in the
    // table are ignored.
    for (int i = 0; i < PasteControlCount; ++i)
        m_pasteControls[i] = (bits & kPasteControls[i].bit) ? VARIANT_TRUE : VARIANT_FALSE;
}

// ---- Open panels -----------------------------------------------------------

HRESULT CQ7DocManager::AddPanel(std::unique_ptr<IDocumentPanel>& panel, std::int32_t forcedId)
{
    if (!panel) return E_INVALIDARG;
    HRESULT hr = AssignPanelId(panel.get(), forcedId);
    if (hr != S_OK) {
        panel.reset();
        return hr;
    }
    ++m_openPanelCount;
    // RemovePanel does not lower this counter, so automatic numbering does not go back to a closed
    // panel's number: after automatic ids 1 and 2, closing 2 makes the next one 3.
    ++m_panelIdCounter;
    m_panels.push_back(std::move(panel));
    // Taken from the list because the caller's pointer is null after the move.
    IndexPanel(m_panels.back().get());
    return S_OK;
}

HRESULT CQ7DocManager::AssignPanelId(IDocumentPanel* panel, std::int32_t forcedId)
{
    std::int32_t candidate = m_panelIdCounter + 1;
    if (!panel) return E_INVALIDARG;
    if (forcedId > 0) {
        IDocumentPanel* existing = nullptr;
        if (FindPanel(forcedId, &existing) == S_OK) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: We are trying to force an ID that already exists ->%d<-", forcedId);
            return 1;
        }
        candidate = forcedId;
    }
    // The limit counts panels now open, not ids given out: with 49 open one more is accepted, with
    // 50 it is refused, forced id or not.
    if (m_openPanelCount >= kMaxPanels) {
        RVL_TRACE_WHERE();
        TraceMessage("INFO: Exceeded maximum number of panels for this application");
        return 1;
    }
    // Any other code from the panel is reported as 1. The counter is raised only in AddPanel, so a
    // refusal uses up no id.
    return panel->SetPanelID(VARIANT::I4(candidate)) == S_OK ? S_OK : 1;
}

HRESULT CQ7DocManager::FindPanel(std::int32_t panelId, IDocumentPanel** out) const
{
    if (!out) return E_INVALIDARG;
    // By the id index. A miss walks the list: a panel whose id changed since
    // it was filed is found there and the index is rebuilt.
    const auto found = m_panelIndex.find(panelId);
    if (found != m_panelIndex.end() && found->second.document->GetPanelID() == panelId) {
        *out = found->second.document;
        return S_OK;
    }
    for (const auto& panel : m_panels) {
        if (panel->GetPanelID() == panelId) {
            // The rebuild touches only the index, not the list being walked, so returning the
            // panel from this loop is sound.
            RebuildPanelIndex();
            *out = panel.get();
            return S_OK;
        }
    }
    // On a miss the caller's pointer keeps its earlier value, so the result must be checked first.
    return 1;
}

HRESULT CQ7DocManager::FindPanelByFileName(const VARIANT& path, IDocumentPanel** out) const
{
    if (!out || path.vt() != VT_BSTR) return E_INVALIDARG;
    // Letter case tells files apart here: two paths name the same project
    // when they lead to the same file (links and "." or ".." followed), or,
    // for a file not on disk, when their normalised texts are equal.
    const std::string wanted = path.bstrVal();
    struct stat wantedInfo {};
    // The wanted file is examined once, before the loop; each panel's own file is examined inside
    // it.
    const bool wantedExists = !wanted.empty() && ::stat(wanted.c_str(), &wantedInfo) == 0;
    for (const auto& panel : m_panels) {
        std::string folder;
        std::string name;
        panel->GetProjectFolder(&folder);
        panel->GetFileName(&name);
        // The two texts are joined as they are, so the folder must bring its own trailing
        // separator.
        const std::string own = folder + name;
        bool same = false;
        struct stat ownInfo {};
        // A panel without a file name matches nothing; otherwise its bare folder could equal a
        // wanted directory.
        if (wantedExists && !name.empty() && ::stat(own.c_str(), &ownInfo) == 0) {
            // An inode number is unique only within one file system, so the device must agree as
            // well.
            same = ownInfo.st_dev == wantedInfo.st_dev && ownInfo.st_ino == wantedInfo.st_ino;
        } else if (!name.empty()) {
            // Reached also when just one of the two files exists. The normalising works on text
            // alone: "/p/a/../b" becomes "/p/b" without following links.
            same = std::filesystem::path(own).lexically_normal() == std::filesystem::path(wanted).lexically_normal();
        }
        if (same) {
            *out = panel.get();
            return S_OK;
        }
    }
    return 1;
}

HRESULT CQ7DocManager::RemovePanel(IDocumentPanel* panel, std::int32_t* status)
{
    if (!panel || !status) return E_INVALIDARG;
    *status = -100;
    // Read once up front, because the erase below may delete the very object the caller passed.
    const std::int32_t id = panel->GetPanelID();
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it) {
        if ((*it)->GetPanelID() != id) continue;
        ClearPanelIndex();  // no lookup may reach the panel while it is deleted
        m_panels.erase(it);    // deletes the panel (perhaps the one the caller named)
        --m_openPanelCount;
        // The remaining panels are filed again before returning, so lookups need not fall back to
        // walking the list.
        RebuildPanelIndex();
        *status = 1;
        return S_OK;
    }
    return 1;
}

// ---- Paste controls --------------------------------------------------------

VARIANT_BOOL CQ7DocManager::GetPasteControl(PasteControl control) const
{
    return control >= 0 && control < PasteControlCount ? m_pasteControls[control] : VARIANT_FALSE;
}

std::uint32_t CQ7DocManager::GetPasteControlBits() const
{
    // The reverse of ReadPasteControls: the initial values give 0x68F.
    std::uint32_t bits = 0;
    for (int i = 0; i < PasteControlCount; ++i)
        if (m_pasteControls[i]) bits |= kPasteControls[i].bit;
    return bits;
}

void CQ7DocManager::SetPasteControl(PasteControl control, VARIANT_BOOL on)
{
    // Any non-zero value is stored as VARIANT_TRUE, so callers may compare the stored flag with
    // that constant.
    if (control >= 0 && control < PasteControlCount) m_pasteControls[control] = on ? VARIANT_TRUE : VARIANT_FALSE;
}

// ---- Clipboard working folders ------------------------------------------

HRESULT CQ7DocManager::CreateClipboardFolders()
{
    VARIANT temp;
    m_preferences.GetTempPath(&temp);
    std::string base = temp.bstrVal();
    // Without a private working folder there is nowhere safe for clipboard files.
    if (base.empty()) return E_FAIL;
    // Exactly one separator is ensured: "/tmp" and "/tmp/" both lead to "/tmp/RVL5Clipboard".
    if (base.back() != '/') base += '/';
    base += kClipboardFolderName;
    if (MakePrivateFolder(base) != S_OK) return E_FAIL;
    // Recorded only once the folder exists, which lets other methods read an empty path as a
    // missing folder.
    m_clipboardFolder = base;
    m_preferences.SetClipboardFolder(VARIANT::Bstr(base));

    // Both sub-folders are needed: a failure with one is not hidden by the
    // other's success.
    HRESULT hr = S_OK;
    const std::string internal = base + "/" + kInternalFolderName;
    if (MakePrivateFolder(internal) == S_OK) {
        m_internalClipboardFolder = internal;
    } else {
        hr = E_FAIL;
    }
    const std::string paint = base + "/" + kPaintFolderName;
    if (MakePrivateFolder(paint) == S_OK) {
        m_preferences.SetPaintFolder(VARIANT::Bstr(paint));
    } else {
        hr = E_FAIL;
    }
    return hr;
}

void CQ7DocManager::ClearClipboardFiles(std::int32_t kind, VARIANT_BOOL internalFolder)
{
    if (m_clipboardFolder.empty()) return;
    const std::string& folder = internalFolder == VARIANT_TRUE ? m_internalClipboardFolder : m_clipboardFolder;
    static const char* const kImagePatterns[] = {"*.jpg", "*.png", "*.xmi", nullptr};
    static const char* const kSoundPatterns[] = {"*.wav", "*.mp3", nullptr};
    static const char* const kAllPatterns[] = {"*.*", nullptr};
    const char* const* patterns = kind == CT_Image ? kImagePatterns : kind == CT_Sound ? kSoundPatterns : kAllPatterns;
    for (; *patterns; ++patterns) {
        int deleted = 0;
        // The internal folder may be missing although the main one exists; its empty path is then
        // reported like a missing folder instead of being searched.
        HRESULT hr = folder.empty() ? E_PATH_NOT_FOUND : DeleteMatchingFiles(folder, *patterns, &deleted);
        if (hr == E_PATH_NOT_FOUND) {
            RVL_TRACE_WHERE();
            TraceMessage("Invalid File Handle. Get Last Error reports %d", ENOENT);
        }
    }
}

void CQ7DocManager::DeleteFolderTree(const std::string& folder)
{
    if (folder.empty()) return;
    RemoveFolderTree(folder);
}

// ---- Notification targets -------------------------------------------------

HRESULT CQ7DocManager::AddTarget(std::list<CNotificationTarget*>& list, CNotificationTarget* target)
{
    // The list does not own the target, which must stay alive until removed or until the manager's
    // destructor has told it. A target added twice is told twice and needs two removals.
    if (!target) return 1;
    list.push_back(target);
    return S_OK;
}

HRESULT CQ7DocManager::RemoveTarget(std::list<CNotificationTarget*>& list, CNotificationTarget* target)
{
    if (!target) return 1;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == target) {
            list.erase(it);
            return S_OK;
        }
    }
    return 1;
}

HRESULT CQ7DocManager::AddProgressTarget(CNotificationTarget* target) { return AddTarget(m_progressTargets, target); }
HRESULT CQ7DocManager::AddSoundChangeTarget(CNotificationTarget* target)
{
    return AddTarget(m_soundChangeTargets, target);
}
HRESULT CQ7DocManager::RemoveProgressTarget(CNotificationTarget* target)
{
    return RemoveTarget(m_progressTargets, target);
}
HRESULT CQ7DocManager::RemoveSoundChangeTarget(CNotificationTarget* target)
{
    return RemoveTarget(m_soundChangeTargets, target);
}

void CQ7DocManager::TellTargets(std::list<CNotificationTarget*>& list, std::int32_t firstPosition,
                                std::int32_t firstRange, std::int32_t secondPosition, std::int32_t secondRange,
                                const std::string& text)
{
    ModelNotification notification;
    notification.firstPosition = firstPosition;
    notification.firstRange = firstRange;
    notification.secondPosition = secondPosition;
    notification.secondRange = secondRange;
    notification.text = text;
    // Walk a copy: a target that (against the rules) removes itself while
    // being told must not break the walk. The copy of a short list stays on
    // the stack: progress comes often during long work.
    constexpr std::size_t kOnStack = 8;
    CNotificationTarget* local[kOnStack];
    std::vector<CNotificationTarget*> many;
    CNotificationTarget** targets = local;
    // Counted before anyone is told, so a target added during the walk first hears of the next
    // notification.
    const std::size_t count = list.size();
    // Eight targets still fit the local array; a ninth moves the copy to the vector.
    if (count > kOnStack) {
        many.assign(list.begin(), list.end());
        targets = many.data();
    } else {
        std::copy(list.begin(), list.end(), local);
    }
    for (std::size_t i = 0; i < count; ++i) {
        try {
            targets[i]->Notify(&notification);
        } catch (...) {
            // A failing target does not keep the others from being told.
        }
    }
}

HRESULT CQ7DocManager::NotifyProgress(std::int32_t firstPosition, std::int32_t firstRange,
                                      std::int32_t secondPosition, std::int32_t secondRange, const std::string& text)
{
    // Checked before the list, so an empty text gives 1 even when no target is registered.
    if (text.empty()) return 1;
    if (m_progressTargets.empty()) return S_OK;
    // One missing number discards the others too: 3 of 10 with a second pair of -1 is shown as 50
    // of 100 twice.
    if (firstPosition == -1 || firstRange == -1 || secondPosition == -1 || secondRange == -1) {
        firstPosition = 50;
        firstRange = 100;
        secondPosition = 50;
        secondRange = 100;
    }
    TellTargets(m_progressTargets, firstPosition, firstRange, secondPosition, secondRange, text);
    return S_OK;
}

HRESULT CQ7DocManager::NotifySoundChange(const std::string& soundName)
{
    // Only the text carries information here; the four numbers are fillers. Unlike NotifyProgress,
    // an empty text is passed on.
    TellTargets(m_soundChangeTargets, 0, 0, 0, 0, soundName);
    return S_OK;
}

// ---- Preferences and application -----------------------------------------

HRESULT CQ7DocManager::GetSupportFilesPath(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    VARIANT folder;
    m_preferences.GetSystemFilesPath(&folder);
    *out = folder.bstrVal();
    return S_OK;
}

void CQ7DocManager::SetApplicationInfo(const std::string& name, std::int16_t buildNumber, std::int32_t buildType)
{
    m_applicationName = name;
    m_buildNumber = buildNumber;
    m_buildType = buildType;
}
