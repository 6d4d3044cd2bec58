// Opening and probing a project archive, and the panel's archive binding.
// The save sequence is in CProjectStorageSave.cpp.
#include "storage/CProjectStorage.h"

#include "storage/CMemberWriteQueue.h"

#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7Resolutions.h"
#include "platform/file/FilePaths.h"
#include "storage/CArchiveTransport.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <openssl/crypto.h>

namespace {


// Callers pass their own __LINE__, so the trace names the place of the failure and not this
// helper. The text goes through "%s", which keeps a percent sign in it from being read as a
// format.
void TraceStorage(const char* text, int line)
{
    TraceWhere(TracePlace{"DocManagerSerialization", line});
    TraceMessage("%s", text);
}

// Keeps the trailing slash, so a name can be appended directly: "/a/b.x" gives "/a/", and a bare
// "b.x" gives an empty string.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The counterpart of FolderOf: "/a/b.x" gives "b.x", a path without a slash comes back whole, and
// one that ends in a slash gives an empty name.
std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Puts the document manager's current command back when the operation ends.
class CurrentCommandKeeper {
public:
    // The command is remembered as a bare pointer and not owned. Restoring it in the destructor
    // covers early returns and exceptions alike; it matters because ReadOpenedPanel runs a create
    // command that lives on its own stack and is gone once it returns.
    explicit CurrentCommandKeeper(CQ7DocManager& manager) : m_manager(manager), m_command(manager.GetCommand()) {}
    ~CurrentCommandKeeper() { m_manager.SetCommand(m_command); }
    CQ8Command* Command() const { return m_command; }

private:
    CQ7DocManager& m_manager;
    CQ8Command* m_command;
};

// A value that is not a string, an empty one included, reads as an empty string, which the callers
// take as "no member named".
std::string ValueText(const VARIANT& value)
{
    return value.vt() == VT_BSTR ? value.bstrVal() : std::string();
}

}  // namespace

// The page member store works over the same controller, so the archive keys held by the panels are
// valid for it too.
CProjectStorage::CProjectStorage(CQ7DocManager& manager, CTransportController& controller)
    : m_manager(manager), m_controller(controller), m_pageMembers(controller),
      m_saveThreads(CMemberWriteQueue::SaveThreads())
{
}

CProjectStorage::~CProjectStorage() = default;

// The folder must exist but the file need not, so the target of a first save can be named as well.
// For "/a/b//" the trailing slashes go first, then "/a/" is resolved and "b" is put back behind
// it.
bool CProjectStorage::CanonicalFilePath(const std::string& path, std::string* out)
{
    // A path with a NUL inside would be cut short by the system calls below, which would then act
    // on a different file from the one named.
    if (!out || path.empty() || path.find('\0') != std::string::npos) return false;
    std::string absolute = path;
    if (absolute.front() != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        absolute = std::string(cwd) + "/" + path;
    }
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    // The root alone has no name left, and "." or ".." would name a folder, so none of them can
    // stand for a file.
    const std::string name = NameOf(absolute);
    if (name.empty() || name == "." || name == "..") return false;
    char folder[PATH_MAX];
    const std::string folderText = FolderOf(absolute);
    if (!::realpath(folderText.c_str(), folder)) return false;
    std::string joined = std::string(folder);
    // The resolved folder has no trailing slash unless it is the root itself, where adding another
    // would give "//name".
    if (joined.back() != '/') joined += '/';
    joined += name;
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. When nothing exists under the
    // name yet, the call fails and the joined path stands as it is.
    if (::lstat(joined.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link stands for the file it leads to: that file is written.
        char resolved[PATH_MAX];
        if (!::realpath(joined.c_str(), resolved)) return false;
        joined = resolved;
    }
    *out = joined;
    return true;
}

// Takes an errno value. A used-up quota counts as a full medium, like a full disk. Anything not
// listed gives E_FAIL, and so does 0, so this is to be called once a system call has failed and
// not to test whether it did.
HRESULT CProjectStorage::SaveErrorCode(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return kWriteDenied;
    case EROFS: return kWriteProtected;
    case ENOSPC:
    case EDQUOT: return kMediaFull;
    default: return E_FAIL;
    }
}

// Callers look at the tree as well as the result: a null tree means the member gave nothing to
// read, and several of them decide by that alone.
HRESULT CProjectStorage::ParseMember(std::int32_t key, const std::string& member,
                                     std::unique_ptr<CQ7DataModelItem>* tree)
{
    return m_controller.DoOpenAndParse(key, member, tree, nullptr);
}

// ---------------------------------------------------------------- open

HRESULT CProjectStorage::OpenForReading(const std::string& path, std::string* file, std::int32_t* key)
{
    struct stat st {};
    // The file must exist here, though CanonicalFilePath would accept a new name. stat follows
    // links and fills the structure that the next check for a regular file relies on.
    if (!CanonicalFilePath(path, file) || ::stat(file->c_str(), &st) != 0) {
        m_lastReadFailure = "the file does not exist";
        return kFileNotFound;
    }
    if (!S_ISREG(st.st_mode)) {
        m_lastReadFailure = "the path does not name a regular file";
        return kFileNotFound;
    }
    const CTransportDocument record(0, kArchiveKindContainer, *file, kFormatKindXml);
    *key = -1;
    const HRESULT hr = m_controller.RegisterDocument(&record, true, key);
    // Just S_OK counts as opened. With another result, a key that was handed out all the same is
    // given back, so the caller has nothing to unregister after a failure.
    if (hr == S_OK) return S_OK;
    if (*key != -1) m_controller.UnregisterDocument(*key);
    *key = -1;
    // A file that cannot be read, or one that is no archive of ours.
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    // This open is a probe for the wording of the reason: if the system lets the file be read, the
    // fault lies in its content. The result code still comes from the registration, with
    // kInvalidFile in place of a success code other than S_OK.
    if (fd < 0) {
        m_lastReadFailure = std::string("the file cannot be read (") + std::strerror(errno) + ")";
    } else {
        ::close(fd);
        m_lastReadFailure = "the file is not a project archive";
    }
    return FAILED(hr) ? hr : kInvalidFile;
}

// Called when the header member gave no tree, while the key is still registered, since both the
// listing and the damage check need the archive.
HRESULT CProjectStorage::HeaderMemberFailure(std::int32_t key)
{
    // An archive without its header member is no project: it is reported as
    // an invalid file, not as a missing one.
    std::vector<CArchiveListEntry> found;
    const bool listed = m_controller.ListMembers(key, kPanelMember, &found) == S_OK && !found.empty();
    // The damage check is asked about a listed member alone. An empty answer means it had no
    // detail to give, and the reason then just says that the member is damaged.
    const std::string damage = listed ? m_controller.MemberDamage(key, kPanelMember) : std::string();
    m_lastReadFailure = !listed ? std::string("the archive has no member ") + kPanelMember
                        : damage.empty() ? std::string("the member ") + kPanelMember + " is damaged"
                                         : std::string("the member ") + kPanelMember + " is damaged: " + damage;
    return kInvalidFile;
}

// Registers the archive, lets ReadOpenedPanel build the panel, then decides who holds the key.
// After S_OK or kResourcesMissing the open panel holds it until CloseArchive; after a failure it
// is dropped here. A path that is not a string, or a null out pointer, gives S_FALSE before
// anything is touched.
HRESULT CProjectStorage::ReadPanel(const VARIANT& path, CQ7Panel** panel, VARIANT_BOOL fullRead)
{
    if (path.vt() != VT_BSTR || !panel) return S_FALSE;
    CurrentCommandKeeper keeper(m_manager);
    m_lastReadFailure.clear();
    std::string file;
    std::int32_t key = -1;
    HRESULT hr = OpenForReading(path.bstrVal(), &file, &key);
    if (hr != S_OK) return hr;
    bool keepRegistration = false;
    try {
        hr = ReadOpenedPanel(file, panel, fullRead, key, &keepRegistration);
    } catch (...) {
        // When the call throws, its result was never assigned and hr still holds the S_OK of the
        // open, which must not be returned as a success.
        if (hr == S_OK) hr = E_UNEXPECTED;
    }
    // A panel that stays open keeps its registration whatever its read gave.
    if (!keepRegistration) m_controller.UnregisterDocument(key);
    return hr;
}

// The header member is parsed before a panel is created, so a file that cannot be parsed leaves no
// trace in the manager. The out pointer and the keep flag are set at the very end, once nothing
// can fail any more.
HRESULT CProjectStorage::ReadOpenedPanel(const std::string& file, CQ7Panel** out, VARIANT_BOOL fullRead,
                                         std::int32_t key, bool* keepRegistration)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseMember(key, kPanelMember, &tree);
    // The missing tree is tested ahead of the result code because HeaderMemberFailure can then
    // tell an absent member from a damaged one. A tree that comes with a result other than S_OK is
    // refused too.
    if (!tree) {
        TraceStorage("ERROR: The DataModelItem returned from the transport is NULL\n", __LINE__);
        return HeaderMemberFailure(key);
    }
    if (hr != S_OK) {
        TraceStorage("ERROR: hResult from OpenAndParse was not S_OK\n", __LINE__);
        m_lastReadFailure = std::string("the member ") + kPanelMember + " is damaged";
        return hr;
    }

    // The command being run, taken before the nested create replaces it:
    // the system pages of a panel type open locked.
    const CQ8Command* running = m_manager.GetCommand();
    // Without a running command the file opens as an ordinary project.
    const bool systemPages = running && running->Action() == CA_OpenSystemPages;

    CQ8Command create;
    create.SetType(CT_Panel);
    create.SetAction(CA_Create);
    create.SetUndoable(VARIANT_FALSE);
    VARIANT pathValue = VARIANT::Bstr(file);
    // The create command gets the canonical path as the value of its data item, not the path the
    // caller passed in.
    create.SetDataItem(std::make_unique<CQ7DataModelItem>(0, &pathValue));
    // The earlier value is put back after the call instead of a plain VARIANT_FALSE, so a read
    // that itself runs inside a nested execution leaves the manager nested.
    const VARIANT_BOOL nested = m_manager.GetNestedExecution();
    m_manager.SetNestedExecution(VARIANT_TRUE);
    hr = m_manager.Execute(&create);
    m_manager.SetNestedExecution(nested);
    if (hr != S_OK) {
        TraceStorage("ERROR: Unable to create panel object\n", __LINE__);
        return hr;
    }
    IDocumentPanel* found = nullptr;
    // The command carries the new panel's id once it has been executed, so this lookup has to
    // follow Execute.
    if (m_manager.FindPanel(create.PanelID(), &found) != S_OK) return E_FAIL;
    auto* panel = dynamic_cast<CQ7Panel*>(found);
    if (!panel) return E_FAIL;

    m_manager.NotifyProgress(0, 100, 0, 100, "Reading panel data...");
    // The handle is set before the panel information is read, so the panel is already bound to its
    // archive during that read.
    panel->SetArchiveHandle(key);
    hr = panel->ReadPanelInfo(tree.get(), 0, 100, 0, 100);
    if (hr != S_OK) {
        m_lastReadFailure = std::string("the member ") + kPanelMember + " holds values that cannot be read";
        // The handle is cleared before the panel is removed, so the panel goes without a claim on
        // the key; ReadPanel unregisters it, because the keep flag is still false.
        panel->SetArchiveHandle(-1);
        std::int32_t status = 0;
        m_manager.RemovePanel(panel, &status);
        return hr;
    }
    if (systemPages) {
        // The system pages stay locked and their file cannot be written by
        // others while the panel is open.
        panel->SetLockEdits(VARIANT::Bool(true));
        m_controller.OpenDocument(key, kArchiveAccessRead, kArchiveShareRead);
    }
    panel->SetRevisionChanged(0);
    // Folder and names come from the canonical path. A project opened through a link "/a/p" that
    // leads to "/b/q" gets the folder "/b/" and the name "q".
    panel->SetProjectFolder(FolderOf(file));
    panel->SetFileName(VARIANT::Bstr(NameOf(file)));
    panel->SetSourceFileName(VARIANT::Bstr(NameOf(file)));
    try {
        // An exception is turned into a result here so that the removal below still runs; the
        // handler in ReadPanel would drop the registration but leave the panel with the manager.
        hr = ReadPanelMembers(panel, fullRead, key);
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // kResourcesMissing is the one result besides S_OK that leaves the panel open. Other success
    // codes do not: the S_FALSE of a font that cannot be found ends here as well.
    if (hr != S_OK && hr != kResourcesMissing) {
        // A project that cannot be read whole is not left open half read:
        // the open fails with its reason, and nothing of it stays.
        if (m_lastReadFailure.empty()) m_lastReadFailure = "the project's members cannot be read";
        panel->SetArchiveHandle(-1);
        std::int32_t status = 0;
        m_manager.RemovePanel(panel, &status);
        return hr;
    }
    *out = panel;
    *keepRegistration = true;
    return hr;
}

// Reads the map first, then the external buttons and the fonts. A missing resource is kept in a
// flag and not in hr, so the remaining members are still read, and a real failure among them takes
// precedence over kResourcesMissing.
HRESULT CProjectStorage::ReadPanelMembers(CQ7Panel* panel, VARIANT_BOOL fullRead, std::int32_t key)
{
    HRESULT hr = S_OK;
    bool resourcesMissing = false;
    VARIANT mapFile;
    panel->GetMapFile(&mapFile);
    // A project that names no map member simply has no maps; that is not reported.
    if (!ValueText(mapFile).empty()) {
        std::unique_ptr<CQ7DataModelItem> map;
        ParseMember(key, ValueText(mapFile), &map);
        if (!map) {
            // A named map that cannot be read is reported: the project
            // opens without its maps, and the user is told.
            TraceStorage("ERROR: The DataModelItem returned from the transport is NULL\n", __LINE__);
            panel->NoteMissingMember(ValueText(mapFile));
            panel->NoteUnreadMapMember(ValueText(mapFile), MapMemberFailure(key, ValueText(mapFile)));
            resourcesMissing = true;
        } else {
            // The last argument is the reverse of fullRead: a full read passes VARIANT_FALSE, a
            // partial one VARIANT_TRUE.
            hr = panel->ReadMapData(map.get(), 0, 100, 20, 100, fullRead ? VARIANT_FALSE : VARIANT_TRUE);
            // The result is reset so that the check below does not stop the read; the flag brings
            // kResourcesMissing back at the end.
            if (hr == kResourcesMissing) {
                resourcesMissing = true;
                hr = S_OK;
            }
            if (hr != S_OK) m_lastReadFailure = "the member " + ValueText(mapFile) + " holds values that cannot be read";
        }
    }
    if (hr != S_OK) return hr;
    hr = ReadExternalButtonsAndFonts(panel, key);
    m_manager.NotifyProgress(0, 100, 100, 100, "Panel Read Complete");
    // The flag turns S_OK alone into kResourcesMissing, so a failure of the buttons or fonts
    // reaches the caller as it is.
    if (hr == S_OK && resourcesMissing) hr = kResourcesMissing;
    return hr;
}

// External buttons depend on the panel type: it must be known, have a resolution of exactly the
// panel's width and height, and name a default set under "0". The fonts do not depend on it and
// are read in either case, unless the buttons failed.
HRESULT CProjectStorage::ReadExternalButtonsAndFonts(CQ7Panel* panel, std::int32_t key)
{
    HRESULT hr = S_OK;
    VARIANT typeValue;
    panel->GetPanelType(&typeValue);
    std::string typeName = ValueText(typeValue);
    CQ7PPF record;
    CQ7Resolutions resolution;
    std::pair<std::string, std::string> defaultSet;
    // A panel without a type name skips the lookup, and the resolution is searched just when the
    // type was found, since the record is not filled otherwise.
    const bool typeFound = !typeName.empty() && m_manager.FindPanelType(&typeName, &record, VARIANT_FALSE) == S_OK;
    const bool haveResolution =
        typeFound && record.FindResolution({panel->Width(), panel->Height()}, &resolution) == S_OK;
    if (!haveResolution) {
        // Without its panel type or a resolution of its size the project
        // opens without external buttons.
        TraceStorage("INFO: No panel type resolution for the panel; external buttons are not read\n", __LINE__);
    } else if (resolution.FindExternalButtons("0", &defaultSet) == S_OK && !defaultSet.first.empty()) {
        m_manager.NotifyProgress(0, 100, 40, 100, "Reading External Button Data...");
        VARIANT externalFile;
        panel->GetExternalButtonFile(&externalFile);
        // A panel type with external buttons does not oblige the project to name a member for
        // them. If one is named but gives no tree, that is traced and hr stays S_OK, so the
        // project still opens.
        if (!ValueText(externalFile).empty()) {
            std::unique_ptr<CQ7DataModelItem> external;
            ParseMember(key, ValueText(externalFile), &external);
            if (!external)
                TraceStorage("ERROR: The DataModelItem returned from the transport is NULL\n", __LINE__);
            else
                hr = panel->ReadExternalButtons(external.get(), 0, 100, 40, 100);
            if (hr != S_OK)
                m_lastReadFailure = "the member " + ValueText(externalFile) + " holds values that cannot be read";
        }
        // The first failure stands: the later steps do not replace it, so a
        // project whose external buttons were read half fails to open
        // whether or not it names a fonts member.
        if (hr == S_OK && panel->HasExternalButtons()) {
            // Pages that have no button map of their own after the read get a copy of the
            // template. Pages that already have one are passed over, so what was read from the
            // archive is not replaced.
            std::vector<CPageFileList> pages;
            panel->GetPageFileEntries(&pages);
            for (const CPageFileList& entry : pages) {
                CQ7ExternalButtonMap* map = nullptr;
                if (panel->GetExternalButtonMap(entry.EntryPageID(), &map) == S_OK && map) continue;
                // Without a template (S_FALSE) the page has no external
                // buttons; only a copy that could not be made fails.
                const HRESULT copied = panel->CopyExternalButtonTemplate(entry.EntryPageID(), entry.EntryName());
                if (FAILED(copied)) {
                    m_lastReadFailure = "the external buttons of the page " + entry.EntryName() + " cannot be made";
                    hr = copied;
                    // The first copy that fails ends the loop, so the noted reason names the page
                    // that belongs to the returned result.
                    break;
                }
            }
        }
    }
    if (hr != S_OK) return hr;

    m_manager.NotifyProgress(0, 100, 60, 100, "Reading Font Data...");
    VARIANT fontFile;
    panel->GetFontFile(&fontFile);
    // No named font member means no list to read. A named one that gives no tree is traced and
    // leaves hr at S_OK, unlike a list that is read and then fails.
    if (!ValueText(fontFile).empty()) {
        std::unique_ptr<CQ7DataModelItem> fonts;
        ParseMember(key, ValueText(fontFile), &fonts);
        if (!fonts) {
            TraceStorage("ERROR: The DataModelItem returned from the transport is NULL\n", __LINE__);
        } else {
            // Any result other than S_OK makes ReadOpenedPanel remove the panel; the branches
            // below just choose the wording of the reason.
            hr = panel->ReadFontList(fonts.get(), 0, 100, 60, 100);
            // S_FALSE and E_FAIL are the font the list names that is not on
            // this computer and cannot be taken from the archive; other
            // failures are the list's own.
            if (hr == S_FALSE || hr == E_FAIL)
                m_lastReadFailure = "the member " + ValueText(fontFile) +
                                    " names a font that is neither installed nor in the project file";
            else if (hr != S_OK)
                m_lastReadFailure = "the member " + ValueText(fontFile) + " holds values that cannot be read";
        }
    }
    return hr;
}

// ---------------------------------------------------------------- probe

HRESULT CProjectStorage::ReadProjectData(const VARIANT& path)
{
    // The probe reads the header member and creates no panel. It looks at the direct children of
    // the tree, leaves what it found with the manager, and tells the protection through its
    // result, so a file that was read without trouble can still return a failure code.
    if (path.vt() != VT_BSTR) return S_FALSE;
    try {
        CurrentCommandKeeper keeper(m_manager);
        m_lastReadFailure.clear();
        std::string file;
        std::int32_t key = -1;
        HRESULT hr = OpenForReading(path.bstrVal(), &file, &key);
        if (hr != S_OK) return hr;
        std::unique_ptr<CQ7DataModelItem> tree;
        hr = ParseMember(key, kPanelMember, &tree);
        if (!tree || hr != S_OK) {
            if (!tree) {
                TraceStorage("ERROR: The DataModelItem returned from the transport is NULL\n", __LINE__);
                // The reason is worked out before the key is given up, because HeaderMemberFailure
                // still asks the archive.
                hr = HeaderMemberFailure(key);
                m_controller.UnregisterDocument(key);
                return hr;
            }
            m_controller.UnregisterDocument(key);
            TraceWhere(TracePlace{"DocManagerSerialization", __LINE__});
            TraceMessage("ERROR: hResult from OpenAndParse() on %s was not S_OK\n", kPanelMember);
            m_lastReadFailure = std::string("the member ") + kPanelMember + " is damaged";
            return hr;
        }
        CQ7ProjectFileInfo info;
        // Stays 0, meaning unprotected, when the header has no protection property.
        std::int32_t level = 0;
        hr = S_OK;
        // The loop ends at the first result that is not S_OK. The break statements inside the
        // switch leave just the switch, so a bad value stops the loop through hr. If a property
        // occurs twice, the later value stands.
        for (std::int32_t i = 0; i < tree->ChildCount() && hr == S_OK; ++i) {
            const CQ7DataModelItem* child = tree->ChildAt(i);
            VARIANT value;
            if (child->GetValue(&value) != S_OK) {
                TraceStorage("ERROR: Error retrieving value from DataModelItem\n", __LINE__);
                hr = E_INVALIDARG;
                break;
            }
            // A text property without a value is accepted and read as an empty string.
            const bool empty = value.vt() == VT_EMPTY;
            switch (child->PropertyId()) {
            case kPropPanelProtection:
                // The protection level must be a 16-bit integer. Another type, an empty value
                // included, fails the probe, so an unreadable level is not taken for 0.
                if (value.vt() == VT_I2) level = value.iVal();
                else hr = E_FAIL;
                break;
            case kPropPanelProtectionPassword:
                // A password of the wrong type fails the probe as well, whereas a job name or file
                // name of the wrong type is passed over and leaves its text empty.
                if (value.vt() == VT_BSTR || empty) info.text3 = ValueText(value);
                else hr = E_FAIL;
                break;
            case kPropPanelJobName:
                if (value.vt() == VT_BSTR || empty) info.text2 = ValueText(value);
                break;
            case kPropPanelFileName:
                if (value.vt() == VT_BSTR || empty) info.text1 = ValueText(value);
                break;
            default: break;
            }
        }
        // This check has to come before the protection level is turned into a result:
        // kReadOnlyProject and kLockedProject are failure codes too, and a protected project would
        // be described as damaged.
        if (FAILED(hr)) m_lastReadFailure = std::string("the member ") + kPanelMember + " is damaged";
        if (hr == S_OK) {
            info.number1 = level;
            // Level 1 returns kReadOnlyProject and level 2 kLockedProject. With any other level hr
            // stays S_OK and the two further numbers are set to 1 and 0.
            if (level == 1) hr = kReadOnlyProject;
            else if (level == 2) hr = kLockedProject;
            else {
                info.number2 = 1;
                info.number3 = 0;
            }
            // Reached for protected projects too, since hr changed inside this block. The
            // information is stored under the path as the caller gave it, not the canonical one.
            m_manager.StoreProjectFileInfo(path.bstrVal(), info);
            // The manager keeps the password's digest; its text goes.
            if (!info.text3.empty()) OPENSSL_cleanse(info.text3.data(), info.text3.size());
        }
        m_controller.UnregisterDocument(key);
        return hr;
    } catch (...) {
        TraceStorage("ERROR: Encountered exception in CQ7DocManager::ReadProjectData().\n", __LINE__);
        return E_UNEXPECTED;
    }
}

// ---------------------------------------------------------------- the panel's archive

HRESULT CProjectStorage::CloseArchive(CQ7Panel* panel)
{
    // Ends the panel's hold on its archive in a fixed order: reading ahead stops, damaged members
    // are kept, the key is unregistered, the handle is cleared. A second call finds -1 and returns
    // S_OK without doing more.
    if (!panel) return E_INVALIDARG;
    // Nothing more is read ahead from the file let go of.
    m_pageMembers.EndReads(panel);
    const std::int32_t key = panel->ArchiveHandle();
    if (key != -1) {
        // A panel that lets go of the file it was read from without being
        // its project (opened as a new project) keeps what it could not read.
        if (panel->GetHasFile() == VARIANT_FALSE) KeepDamagedMembers(panel, key);
        m_controller.UnregisterDocument(key);
    }
    panel->SetArchiveHandle(-1);
    return S_OK;
}

// Goes through the possible causes from the outside in: the name, the presence in the archive,
// known damage, the unpacking. A member that passes them all yet gave no tree is put down to its
// XML, so the order of the tests decides which reason is told.
std::string CProjectStorage::MapMemberFailure(std::int32_t key, const std::string& member)
{
    if (!IsPlainName(member)) return "its name is not a plain file name";
    if (m_controller.MemberExists(key, member, 0, nullptr) != S_OK) return "it is missing from the project file";
    const std::string damage = m_controller.MemberDamage(key, member);
    if (!damage.empty()) return damage;
    VARIANT text;
    // The text itself is not used; what counts is whether the member can be unpacked at all.
    if (m_controller.ReadMemberText(key, member, &text) != S_OK)
        return "its bytes cannot be unpacked (damaged compression or cipher)";
    return "it is not well-formed XML";
}

// An edit folder "/w" gives "/w/.damaged/", with or without a slash at its end. This works out the
// path and does not create the folder.
std::string CProjectStorage::KeptMembersFolder(CQ7Panel* panel)
{
    std::string folder = panel->EditFolder();
    if (folder.empty()) return folder;
    if (folder.back() != '/') folder += '/';
    return folder + ".damaged/";
}

// Keeps what it can and reports nothing to the caller, so closing the archive goes on whatever
// happens here.
void CProjectStorage::KeepDamagedMembers(CQ7Panel* panel, std::int32_t key)
{
    const std::string folder = KeptMembersFolder(panel);
    if (folder.empty()) return;
    // The damage list comes from the panel, so it must still hold its entries when the archive is
    // closed.
    for (const CMemberDamage& damage : panel->GetDamagedMembers()) {
        // Page and popup-page members only; the map's references are read.
        if (damage.object.empty() || !IsPlainName(damage.member)) continue;
        // A member recorded as damaged may be absent from the archive altogether, and then there
        // is nothing to extract.
        if (m_controller.MemberExists(key, damage.member, 0, nullptr) != S_OK) continue;
        // The folder is made when the first member to keep turns up, so a project without damage
        // gets none. For later members EEXIST is the normal answer. Mode 0700 leaves the folder to
        // the owner; without a folder the rest is given up.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
        // The extraction gets the folder without its trailing slash: "/w/.damaged/" is passed as
        // "/w/.damaged". A failure is traced and the next member is still tried.
        if (m_controller.ExtractToFolder(key, damage.member, folder.substr(0, folder.size() - 1), nullptr) != S_OK)
            TraceStorage("ERROR: A damaged member could not be kept for the new project\n", __LINE__);
    }
}

// Closes the document but, unlike CloseArchive, neither unregisters it nor clears the panel's
// handle, so ReopenArchive can open it again with the same key.
HRESULT CProjectStorage::SuspendArchive(CQ7Panel* panel)
{
    if (!panel || panel->ArchiveHandle() == -1) return E_INVALIDARG;
    m_controller.CloseDocument(panel->ArchiveHandle());
    return S_OK;
}

// The partner of SuspendArchive. A panel whose handle is -1, as CloseArchive leaves it, is
// refused, and the result of the open goes to the caller, who must check it before reading members
// again.
HRESULT CProjectStorage::ReopenArchive(CQ7Panel* panel)
{
    if (!panel || panel->ArchiveHandle() == -1) return E_INVALIDARG;
    // Read access: nothing writes the project between saves, and a file the
    // user may only read must open again as well.
    return m_controller.OpenDocument(panel->ArchiveHandle(), kArchiveAccessRead, kArchiveShareNone);
}

// ---------------------------------------------------------------- page members

HRESULT CProjectStorage::ReadPageMember(CQ7Panel* panel, const std::string& pageName, const std::string& memberFile,
                                        std::unique_ptr<CQ7Page>* page)
{
    // Page and popup-page requests go to the store that also holds the reading ahead, so single
    // reads and those announced by BeginPageMemberReads meet in one place.
    return m_pageMembers.ReadPageMember(panel, pageName, memberFile, page);
}

HRESULT CProjectStorage::ReadPopupPageMember(CQ7Panel* panel, const std::string& popupName,
                                             const std::string& memberFile, std::unique_ptr<CQ7PopupPage>* popupPage)
{
    return m_pageMembers.ReadPopupPageMember(panel, popupName, memberFile, popupPage);
}

// Reads begun here are ended by EndPageMemberReads, and at the latest by CloseArchive, which must
// stop them before the panel's key goes.
bool CProjectStorage::BeginPageMemberReads(CQ7Panel* panel, const std::vector<std::string>& members)
{
    return m_pageMembers.BeginReads(panel, members);
}

void CProjectStorage::EndPageMemberReads(CQ7Panel* panel) { m_pageMembers.EndReads(panel); }

std::string CProjectStorage::PageMemberFailure(CQ7Panel* panel, const std::string& memberFile, bool popup)
{
    return m_pageMembers.DescribeFailure(panel, memberFile, popup);
}

std::string CProjectStorage::CheckPageMember(CQ7Panel* panel, const std::string& memberFile, bool popup)
{
    return m_pageMembers.CheckMember(panel, memberFile, popup);
}

std::vector<std::string> CProjectStorage::CheckPageMembers(CQ7Panel* panel,
                                                           const std::vector<std::pair<std::string, bool>>& members)
{
    return m_pageMembers.CheckMembers(panel, members);
}

HRESULT CProjectStorage::WritePageMember(CQ7Panel* panel, const VARIANT& target, CQ7Page* page, VARIANT_BOOL flag)
{
    return m_pageMembers.WritePageMember(panel, target, page, flag);
}

HRESULT CProjectStorage::WritePopupPageMember(CQ7Panel* panel, const VARIANT& target, CQ7PopupPage* popupPage,
                                              VARIANT_BOOL flag)
{
    return m_pageMembers.WritePopupPageMember(panel, target, popupPage, flag);
}
