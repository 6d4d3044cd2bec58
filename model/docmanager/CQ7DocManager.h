// The root of the model: one document manager per process, made on first
// use. It owns the open panels (at most 50, each addressed by its panel id),
// the model preferences, the paste-control options, the clipboard working
// folders and the lists of notification targets. Everything here runs on the
// user-interface thread and takes no locks.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/docmanager/CDocManagerPaletteSource.h"
#include "model/hosts/IAppCatalogueProvider.h"
#include "model/hosts/IDocumentPanel.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/resources/CSystemFontInfo.h"
#include "model/resources/CQ7ResourceFile.h"
#include "model/resources/CQXFont.h"
#include "model/hosts/PasteControl.h"
#include "platform/dynload/CPasswordDigest.h"
#include "model/resources/CQ7DrawDefinitions.h"
#include "model/resources/CQ7PanelTypeDatabase.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNotificationTarget;
class CSettingsStore;
class IQ7SystemFileHost;
class IQ7ReportWriter;
class CQ7Panel;
class CQ7DataModelItem;
class CDeliveryQueue;
class CResourceFetcher;
class CQ8Command;
struct CommandTargets;
class CPageFileList;
class CQ7PopupGroup;
class CQ7Image;
class CQ7Sound;
class CQ7DynamicImage;
class CQ8DynamicData;
class CQ8DynamicDataList;
class CQXCodeMap;
class CQXImageMapEntry;
struct CMemberDamage;
struct CQ8ButtonDropGroupMap;
struct CQ8ButtonDropTargetMap;
namespace Q8DataModel {
class CQ8ActionList;
class CQ8DropTargetGroup;
}

// Loads the application catalogue once per process: 0 at once when the
// process's provider exists; otherwise makes it with the registered factory
// (1 when none is registered), resets the parameter-flag list and returns
// the provider's LoadCatalogue result. The provider is kept even when
// loading failed.
HRESULT ReadAppCatalogue(const VARIANT& folder);
// The factory the application registers at start-up (empty: none).
void SetAppCatalogueProviderFactory(AppCatalogueProviderFactory factory);
// The process's provider, null until ReadAppCatalogue made one.
IAppCatalogueProvider* GetAppCatalogueProvider();
// The application-parameter field flags the provider walks: 0, 1, 2, 4, 8,
// 16, 32 after each load.
const std::vector<std::int32_t>& GetAppParameterFlags();

// The header information of a project file, read when the project is listed
// or opened: three numbers and three texts. For a protected project the
// numbers are the protection level (0 none, 1 locked against writing, 2
// locked against all access), the access-granted and the read-only switch,
// the texts the file name, the job name and the password. The document
// manager keeps no password: when it records a protected project it keeps
// the password's salted digest and cleanses the text (text3 of a fetched
// record is empty).
struct CQ7ProjectFileInfo {
    std::int32_t number1 = 0;
    std::int32_t number2 = 0;
    std::int32_t number3 = 0;
    std::string text1;
    std::string text2;
    std::string text3;
    CPasswordDigest passwordDigest;
};

// The text of a power-assign result code (0..11) as a BSTR; E_INVALIDARG with
// an empty text for any other code or a null out.
HRESULT GetAssignResultText(std::int32_t code, VARIANT* out);

class CQ7DocManager : public CQ7DMBase, public IQ7PanelDocHost {
    // The handler tables of the project-level actions and of the target
    // checks per object kind (CQ7DocManagerPanelActions.cpp,
    // CQ7DocManagerTargetRules.cpp).
    friend class CQ7PanelActions;
    friend class CQ7TargetRules;

public:
    static constexpr std::int32_t kMaxPanels = 50;
    // Where the Paste Controls dialog keeps the options (a REG_DWORD bit mask).
    static constexpr const char* kPasteControlsKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\Paste Controls";
    static constexpr const char* kPasteControlsValue = "Settings";
    // The clipboard working folder inside the working folder, and its parts.
    static constexpr const char* kClipboardFolderName = "RVL5Clipboard";
    static constexpr const char* kInternalFolderName = "Internal";
    static constexpr const char* kPaintFolderName = "Paint";

    // The ten paste controls (model/hosts/PasteControl.h), named here as
    // members too.
    using PasteControl = ::PasteControl;
    using enum ::PasteControl;
    static std::uint32_t PasteControlBit(PasteControl control);

    // The process-wide instance; the first call makes it (reading the
    // process's settings store).
    static CQ7DocManager* GetInstance();
    // Ends the process-wide instance (the application, at exit).
    static void DeleteInstance();

    // A document manager reading its settings from the given store (the
    // process-wide instance uses the process's store).
    explicit CQ7DocManager(const CSettingsStore& store);
    CQ7DocManager(const CQ7DocManager&) = delete;
    CQ7DocManager& operator=(const CQ7DocManager&) = delete;
    ~CQ7DocManager() override;

    ITextTransport* GetTransport() const override { return CQ7DMBase::GetTransport(); }
    CQ7DMPreferences& GetPreferences() { return m_preferences; }
    const CQ7DMPreferences& GetPreferences() const override { return m_preferences; }
    // The answer to palette-index colour texts, for the colour parser; the
    // application registers it at start-up.
    IPaletteColorSource& GetPaletteColors() { return m_paletteSource; }
    const CSystemFontInfo* FindSystemFontByName(const std::string& fullName) const override;
    const CSystemFontInfo* FindSystemFontByFileName(const std::string& fileName) const override;
    void AddSystemFonts(const CSystemFontInfoList& records) override;
    // Rescans the installed fonts: the catalogue becomes the fonts the
    // system lists now, followed by the fonts loaded for this program alone
    // (a project's fonts in its working folder) whose files are still there.
    void BuildSystemFontCatalogue();
    std::size_t SystemFontCount() const { return m_systemFonts.size(); }
    const CSystemFontInfoList& SystemFonts() const { return m_systemFonts; }

    // ---- Open panels ----
    // Files a new panel (forced id 0: the next automatic id). On success the
    // document manager owns it; on failure the panel is deleted, the
    // caller's pointer is null and AssignPanelId's code is returned.
    HRESULT AddPanel(std::unique_ptr<IDocumentPanel>& panel, std::int32_t forcedId);
    // Gives the panel the forced id (when above 0 and free) or the next
    // automatic one; 1 when refused (id in use, 50 panels open).
    HRESULT AssignPanelId(IDocumentPanel* panel, std::int32_t forcedId);
    // 1 when no open panel has the id.
    HRESULT FindPanel(std::int32_t panelId, IDocumentPanel** out) const override;
    // The first open panel whose project file (folder and file name) is the
    // file at the path (a BSTR): the same file on disk, or for a file not on
    // disk the same normalised text. Letter case counts.
    HRESULT FindPanelByFileName(const VARIANT& path, IDocumentPanel** out) const;
    // Deletes the open panel with the given panel's id: status -100, then 1
    // when deleted; result 1 (status -100) when there is none.
    HRESULT RemovePanel(IDocumentPanel* panel, std::int32_t* status);
    std::int32_t GetPanelCount() const { return m_openPanelCount; }

    // ---- System files ----
    // The service that opens and parses the system files and shows the
    // readers' warnings (the storage layer registers it at start-up). Not owned.
    void SetSystemFileHost(IQ7SystemFileHost* host) { m_systemFileHost = host; }

    // ---- Programmer's report ----
    // The report library's writer (registered at start-up). Not owned.
    void SetReportWriter(IQ7ReportWriter* writer) { m_reportWriter = writer; }
    IQ7ReportWriter* ReportWriter() const { return m_reportWriter; }
    // Finds the open panel by its id and has the writer write its report:
    // the writer's result; E_INVALIDARG when no open panel has the id,
    // E_NOTIMPL when no writer is registered.
    HRESULT WriteProgrammersReport(std::int32_t panelId, const std::string& path, std::int32_t form);
    // Reads the system graphics definitions, then the panel-type database,
    // then the application catalogue; each step only when the one before
    // succeeded. 0 or the first failure's code.
    HRESULT LoadSystemFiles();
    // The definitions and the panel-type database read from the file at the
    // path (a BSTR); the readers tell the user of their own failures.
    HRESULT ReadBorderDefinitions(const VARIANT& path);
    HRESULT ReadPanelProductFiles(const VARIANT& path);
    // A file of the "PPFs" folder of the support files (an external-button
    // template), parsed into a tree for the caller: E_INVALIDARG for an
    // empty or not plain name, E_FAIL when the parse throws, else the
    // parse's result.
    HRESULT ReadPanelTypeFile(const std::string& name, std::unique_ptr<CQ7DataModelItem>* out) const override;
    // Loads the catalogue from the support-files folder (ReadAppCatalogue).
    HRESULT LoadAppCatalogue();
    // Drops the process's catalogue provider and loads the catalogue again.
    HRESULT ReloadAppCatalogue();
    const CQ7DrawDefinitions& GetDrawDefinitions() const { return *m_drawDefinitions; }
    const CQ7PanelTypeDatabase& GetPanelTypeDatabase() const { return *m_panelTypes; }

    // ---- System definitions and panel types (tables read at start-up) ----
    // Each list query empties the caller's list and appends copies in the
    // table's order; each Find hands out the document manager's own record.
    HRESULT GetBorderDefs(std::vector<CQ7BorderDef>* out) const;
    HRESULT GetBorderStyles(std::vector<CQ7BorderStyle>* out) const;
    HRESULT GetBorderFamilies(std::vector<CQ7BorderFamily>* out) const;
    HRESULT GetCursorDefs(std::vector<CQ7CursorDef>* out) const;
    HRESULT GetSliderDefs(std::vector<CQ7SliderDef>* out) const;
    HRESULT GetEffectFamilies(std::vector<CQ7EffectFamily>* out) const;
    HRESULT GetEffectDefs(std::vector<CQ7EffectDef>* out) const;
    HRESULT GetPopupEffectDefs(std::vector<CQ7PopupEffectDef>* out) const;
    // Copies of the styles the family lists; 1 when there is no such family.
    HRESULT GetBorderFamilyStyles(const std::string& familyName, std::vector<CQ7BorderStyle>* out) const;
    // Copies of the style's off, on, drag and drop definitions; always 0.
    HRESULT GetBorderStyleDefs(const std::string& styleName, std::vector<CQ7BorderDef>* out) const override;
    // Names compared ignoring case. E_INVALIDARG for a null out, an empty
    // name or no match (FindBorderStyle: 1 for a null out or no match).
    HRESULT FindBorderDef(const std::string& name, const CQ7BorderDef** out) const;
    HRESULT FindBorderStyle(const std::string& name, const CQ7BorderStyle** out) const override;
    HRESULT FindCursorDef(const std::string& name, const CQ7CursorDef** out) const;
    HRESULT FindSliderDef(const std::string& name, const CQ7SliderDef** out) const;
    HRESULT FindEffectDef(const std::string& name, const CQ7EffectDef** out) const;
    // By number (1..63, 1..16): E_INVALIDARG outside, 1 for an empty slot.
    HRESULT GetEffectDef(std::int32_t number, const CQ7EffectDef** out) const;
    HRESULT GetPopupEffectDef(std::int32_t number, const CQ7PopupEffectDef** out) const;
    // 1 for a null out.
    HRESULT GetPanelTypeCount(std::int32_t* out) const;
    // A copy of the record of that type name (ignoring case); with partial,
    // else the first whose name lies in the text or holds it, and the text
    // becomes that name. 1 when none.
    HRESULT FindPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const override;
    bool HasPanelType(const std::string& name) const override;
    // By database index; a private panel type is refused with 1.
    HRESULT FindPanelTypeById(std::int32_t id, CQ7PPF* out) const;
    // The first record listing the device id; 1 when none does.
    HRESULT FindPanelTypeByDeviceId(std::int32_t deviceId, CQ7PPF* out) const;
    // One property of the named panel type, read in mode 0.
    HRESULT GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out, const std::string* name) const override;
    // The "Has Sub-Page View" flag of the open panel's panel type.
    HRESULT PanelTypeHasSubPageView(std::int32_t panelId, VARIANT_BOOL* out) const;
    HRESULT FindSystemCodeGroup(const std::string& name, const CQ7SysCodeGroup** out) const;
    HRESULT FindReservedCodeGroup(const std::string& name, const CQ7ReservedCodeGroup** out) const;

    // ---- Support files and their versions ----
    HRESULT CopySupportFilesPath(std::string* out) const;
    HRESULT GetSupportFilesVersion(VARIANT* out) const;
    // The catalogue file "Q8Apps/Q8Apps.xma" of the support files; always 0.
    HRESULT GetAppsCatalogueFile(std::string* out) const;
    // The number in "Q8Apps/version.xma"; E_INVALIDARG for a null out or a
    // missing file.
    HRESULT GetAppsCatalogueVersion(std::int32_t* out) const override;
    // Kind 1 panel, 2 remote, 3 KWZ: "__system/graphics/version.xma", for
    // kinds 2 and 3 under "__system/remote" or "__system/KWZ" when that
    // folder exists. E_INVALIDARG for another kind, a null out or a missing
    // file.
    HRESULT GetSystemGraphicsVersion(std::int32_t kind, std::int32_t* out) const override;
    // The graphics version of the panel type's device class; 1 for an
    // unknown panel type.
    HRESULT GetPanelTypeGraphicsVersion(const std::string& panelTypeName, std::int32_t* out) const override;

    // ---- Paste controls ----
    VARIANT_BOOL GetPasteControl(PasteControl control) const override;
    // The mask of the set controls, as the Paste Controls dialog stores it.
    std::uint32_t GetPasteControlBits() const;
    void SetRetainAddressCodes(VARIANT_BOOL on) { SetPasteControl(RetainAddressCodes, on); }
    void SetRetainChannelCodes(VARIANT_BOOL on) { SetPasteControl(RetainChannelCodes, on); }
    void SetRetainLevelCodes(VARIANT_BOOL on) { SetPasteControl(RetainLevelCodes, on); }
    void SetRetainPageFlipReferences(VARIANT_BOOL on) { SetPasteControl(RetainPageFlipReferences, on); }
    void SetRetainImageReferences(VARIANT_BOOL on) { SetPasteControl(RetainImageReferences, on); }
    void SetOverwriteImageNames(VARIANT_BOOL on) { SetPasteControl(OverwriteImageNames, on); }
    void SetRetainSoundReferences(VARIANT_BOOL on) { SetPasteControl(RetainSoundReferences, on); }
    void SetOverwriteSounds(VARIANT_BOOL on) { SetPasteControl(OverwriteSounds, on); }
    void SetRetainDynamicDataReferences(VARIANT_BOOL on) { SetPasteControl(RetainDynamicDataReferences, on); }
    void SetOverwriteDynamicData(VARIANT_BOOL on) { SetPasteControl(OverwriteDynamicData, on); }

    // ---- Clipboard working folders ----
    // Makes "RVL5Clipboard" in the preferences' working folder with its
    // "Internal" and "Paint" folders and records them; 0, or E_FAIL when any
    // of the three is missing afterwards.
    HRESULT CreateClipboardFolders();
    // Deletes files of one kind (CT_Image: *.jpg, *.png, *.xmi; CT_Sound:
    // *.wav, *.mp3; any other kind: every file) from the clipboard folder,
    // or from the internal one when the flag is -1. Sub-folders stay.
    void ClearClipboardFiles(std::int32_t kind, VARIANT_BOOL internalFolder) override;
    // The folders' paths without a trailing separator; empty until made.
    const std::string& GetClipboardFolder() const { return m_clipboardFolder; }
    const std::string& GetInternalClipboardFolder() const { return m_internalClipboardFolder; }
    // The path of a clipboard file named in a clipboard entry (which another
    // program may have written): only the entry's last part, after its last
    // "/" or "\", is used; it must be a plain name, and the path must stay
    // inside the clipboard folder (the internal one for -1). E_INVALIDARG for
    // a null out, E_FAIL while the folder is missing, E_ACCESSDENIED for any
    // other name.
    HRESULT MakeClipboardFilePath(const std::string& entry, VARIANT_BOOL internalFolder, std::string* out) const override;
    // The clipboard text of some states of one button: a panel > page >
    // button tree with one state item per number of the VT_ARRAY | VT_I4
    // (states missing from the button are left out; without the button the
    // page's own state stands for each number), formatted by the transport.
    // E_INVALIDARG without the panel or the page, for other value types or a
    // null out (the text is then empty); E_FAIL when a state cannot be
    // written or there is no transport.
    HRESULT GetStatesClipboardText(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                   const VARIANT& stateNumbers, std::string* text);
    // Deletes the folder with everything in it, never following links;
    // nothing for an empty text. Failures are ignored.
    static void DeleteFolderTree(const std::string& folder);

    // ---- Notification targets ----
    // 1 for a null target, else 0 (appended, also when listed already).
    HRESULT AddProgressTarget(CNotificationTarget* target);
    HRESULT AddSoundChangeTarget(CNotificationTarget* target);
    // Removes the first entry of the target: 0, or 1 for null or not listed.
    HRESULT RemoveProgressTarget(CNotificationTarget* target);
    HRESULT RemoveSoundChangeTarget(CNotificationTarget* target);
    // Tells every progress target; any number -1 turns all four into
    // 50, 100, 50, 100. 1 for an empty text (nobody told), else 0.
    HRESULT NotifyProgress(std::int32_t firstPosition, std::int32_t firstRange, std::int32_t secondPosition,
                           std::int32_t secondRange, const std::string& text) override;
    // Tells every sound-change target that the named sound was deleted,
    // pasted or renamed; always 0.
    HRESULT NotifySoundChange(const std::string& soundName) override;

    // ---- Preferences and application ----
    // The support-files folder of the preferences; E_INVALIDARG for null.
    HRESULT GetSupportFilesPath(std::string* out) const override;
    void SetApplicationInfo(const std::string& name, std::int16_t buildNumber, std::int32_t buildType);
    const std::string& GetApplicationName() const { return m_applicationName; }
    std::int16_t GetBuildNumber() const { return m_buildNumber; }
    std::int32_t GetBuildType() const { return m_buildType; }

    // -1 while a command runs through a nested Execute, else 0.
    VARIANT_BOOL GetNestedExecution() const { return m_nestedExecution; }
    void SetNestedExecution(VARIANT_BOOL nested) { m_nestedExecution = nested ? VARIANT_TRUE : VARIANT_FALSE; }

    // ---- Command execution ----
    // Runs a command, a composite as its root followed by its sub-commands:
    // resolves each step's targets, runs the project-level panel actions
    // here and hands the rest to the panel; folds the undo records into one
    // and pushes it, then appends the commands queued meanwhile. Each step's
    // result also stays in the step.
    HRESULT Execute(CQ8Command* command);
    // Takes the command over and marks it queued; E_INVALIDARG for null.
    HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) override;
    // The head of the queued commands; 1 when none are queued.
    HRESULT GetQueuedCommands(CQ8Command** out) const;
    // Appends copies of the queued commands to the command.
    HRESULT AppendQueuedCommands(CQ8Command* command);
    void ClearQueuedCommands();
    // Appends the queued commands to the command and empties the queue, as
    // AppendQueuedCommands then ClearQueuedCommands do, moving the plain
    // queued commands over instead of copying them.
    HRESULT HandOverQueuedCommands(CQ8Command* command);
    void ClearCommandPointers(CQ8Command* command);
    // Pushes the command's undo record onto the history of the open panel.
    HRESULT PushUndo(CQ8Command* command, std::int32_t panelId);

    // ---- Composite cut and copy (CQ7DocManagerCutCopy.cpp) ----
    // A composite cut or copy of several buttons of one page (several states
    // of one button): all objects go into one tree whose text is put on the
    // clipboard; a cut removes them only once every one has been written
    // and records a single paste (insert) as its undo. 0; 1 for a locked
    // panel or an invalid action; E_FAIL; E_OUTOFMEMORY.
    HRESULT ExecuteMultiButtonCutCopy(CQ8Command* command);
    HRESULT ExecuteMultiStateCutCopy(CQ8Command* command);
    // Puts the steps of a multi-button command into the z-order of their
    // buttons (equal z-orders keep their order); steps naming no button are
    // dropped. The result of the last resolution, or E_FAIL.
    HRESULT SortButtonCommandsByZOrder(CQ8Command* command);
    // ---- end of composite cut and copy ----
    // Turns the ids a step carries into the objects they address and checks
    // the step against its type, action and the panel's edit lock; 0 when
    // the step may run.
    HRESULT ResolveCommandTargets(CQ8Command* step, CommandTargets* out) override;

    // ---- Resource files and fonts of a panel (CQ7DocManagerResourceFiles.cpp) ----
    // Each looks the panel up by its id and hands the call on; an unknown
    // panel gives FindPanel's result (1), or false / 0 / nothing as noted.
    HRESULT SetResourceFile(std::int32_t panelId, const std::string& name, const CQ7ResourceFile& record);
    bool HasResourceFile(std::int32_t panelId, const std::string& name) const;            // false
    bool GetResourceFile(std::int32_t panelId, const std::string& name, CQ7ResourceFile* out) const;  // false
    std::int32_t RemoveResourceFile(std::int32_t panelId, const std::string& name);       // 0
    bool IsResourceWatchId(std::int32_t panelId, std::int32_t watchId) const;             // false
    std::int32_t FindResourceFileByWatchId(std::int32_t panelId, std::int32_t watchId,
                                           CQ7ResourceFile* out) const;                   // 0
    // Remembered whatever the panel; an open panel's records all take it.
    void SetResourceNotifyWindow(std::int32_t panelId, std::int32_t window);
    std::int32_t ResourceNotifyWindow() const { return m_resourceNotifyWindow; }
    // The command (type 8 image, 9 sound) that replaces the named resource
    // with the file; none is made for a name the project does not have.
    HRESULT CreateResourceEditCommand(std::int32_t panelId, const std::string& fileName,
                                      const std::string& resourceName, std::int32_t commandType,
                                      std::unique_ptr<CQ8Command>* out) const;
    void GetFontList(std::int32_t panelId, std::vector<CQXFont>* list) const;  // nothing
    HRESULT FindPanelFont(std::int32_t panelId, const std::string& fullName, CQXFont** out) const;
    HRESULT GetPanelFontFileName(std::int32_t panelId, const std::string& fontFile, std::string* out) const;
    // ---- end of resource files and fonts of a panel ----

    // ---- Whole-project checks (CQ7DocManagerVerification.cpp) ----
    // Each looks the panel up by its id; an unknown panel gives the lookup's
    // result and nothing runs. The rebuild of the maps marks the project
    // modified.
    HRESULT VerifyEventActions(std::int32_t panelId);
    HRESULT RebuildFunctionMaps(std::int32_t panelId);
    HRESULT RebuildFontReferences(std::int32_t panelId);
    HRESULT GetResultLists(std::int32_t panelId, VARIANT* errors, VARIANT* warnings) const;
    // ---- end of whole-project checks ----

    // ---- Per-panel queries (CQ7DocManagerPanelQueries.cpp) ----
    // The open panel of the id; FindPanel's result, 1 also for an open
    // document that is no CQ7Panel.
    HRESULT FindPanelObject(std::int32_t panelId, CQ7Panel** out) const;
    // Each looks the panel up by its id and hands the call on to the panel;
    // an unknown panel gives FindPanel's result (1) and nothing else happens.
    // Members noted "nothing" return nothing and do nothing then; those
    // noted "checks" give E_INVALIDARG for a panel id of 0 or less first;
    // those noted "clears" set the out pointer to null before the lookup and
    // give E_INVALIDARG for a null out.
    // Lists: the panel empties the caller's list and fills it with copies.
    HRESULT GetAddressCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const;
    HRESULT GetChannelCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const;
    HRESULT GetLevelCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const;
    HRESULT GetCommandCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const;
    HRESULT GetStringCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const;
    // kind 0 channel, 1 address, 2 level; nothing.
    void FindCodeMap(std::int32_t panelId, std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                     std::int32_t* port, std::int32_t* code) const;
    HRESULT GetPageList(std::int32_t panelId, std::vector<CPageFileList>* list) const;
    HRESULT GetPopupPageList(std::int32_t panelId, std::vector<CPageFileList>* list, VARIANT_BOOL leaveOutSubPages,
                             VARIANT_BOOL leaveOutAppWindows) const;
    void GetAppWindowFileEntries(std::int32_t panelId, std::vector<CPageFileList>* list) const;  // nothing
    HRESULT GetPopupGroupList(std::int32_t panelId, std::vector<CQ7PopupGroup>* list) const;
    void GetPageIDs(std::int32_t panelId, std::vector<std::int32_t>* list) const;       // nothing
    void GetPopupPageIDs(std::int32_t panelId, std::vector<std::int32_t>* list) const;  // nothing
    void GetPaletteIDs(std::int32_t panelId, std::vector<std::int32_t>* list) const;    // nothing
    // Palette number 0 or less: the active palette.
    HRESULT GetPaletteEntries(std::int32_t panelId, std::int32_t number,
                              std::vector<std::pair<std::string, std::uint32_t>>* list) const;
    HRESULT GetImageList(std::int32_t panelId, std::vector<CQ7Image>* list, VARIANT_BOOL includeDynamic) const;
    HRESULT GetSoundList(std::int32_t panelId, std::vector<CQ7Sound>* list) const;
    HRESULT GetMissingImages(std::int32_t panelId, std::vector<std::string>* list) const;
    HRESULT GetMissingSounds(std::int32_t panelId, std::vector<std::string>* list) const;
    // The page and popup-page members of the panel's project that could not
    // be read, each with its reason: 0, 1 when there are none; E_INVALIDARG
    // for a null list.
    HRESULT GetDamagedMembers(std::int32_t panelId, std::vector<CMemberDamage>* list) const;
    HRESULT GetDynamicImageList(std::int32_t panelId, std::vector<CQ7DynamicImage>* list) const;
    HRESULT GetDynamicDataList(std::int32_t panelId, CQ8DynamicDataList* list) const;
    HRESULT GetUsedFeatures(std::int32_t panelId, std::vector<std::int32_t>* list) const;  // checks

    // The drop-group queries of the panel: E_INVALIDARG for a panel id
    // below 1 or a missing out argument, the lookup's code (1) for a panel
    // that is not open, else the panel's answer.
    HRESULT GetDropTargetIndex(std::int32_t panelId, std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId,
                               std::int32_t* index) const;
    HRESULT GetDropGroupMaps(std::int32_t panelId, std::vector<CQ8ButtonDropGroupMap>* list) const;
    HRESULT GetDropTargetMaps(std::int32_t panelId, std::vector<CQ8ButtonDropTargetMap>* list) const;
    HRESULT GetDropGroup(std::int32_t panelId, std::int32_t groupId, Q8DataModel::CQ8DropTargetGroup** out) const;
    HRESULT GetDropGroupCount(std::int32_t panelId, std::int32_t* out) const;
    // The group's name (a BSTR) for the property "Drop Group Name" only;
    // E_INVALIDARG for a group id below 1 or any other property.
    HRESULT GetDropGroupName(std::int32_t panelId, std::int32_t groupId, std::int32_t propertyId, VARIANT* out) const;
    // The id of the group at the index (from 0); E_POINTER when the panel
    // names no group there.
    HRESULT GetDropGroupIDByIndex(std::int32_t panelId, std::int32_t index, std::int32_t* out) const;

    // Lookups.
    HRESULT GetDynamicImage(std::int32_t panelId, std::int32_t id, CQ7DynamicImage** out) const;  // clears
    HRESULT FindDynamicImageByName(std::int32_t panelId, const std::string& name,
                                   CQ7DynamicImage** out) const;                           // clears
    void GetDynamicImageCount(std::int32_t panelId, std::int32_t* out) const;              // nothing
    HRESULT GetDynamicData(std::int32_t panelId, std::int32_t id, CQ8DynamicData** out) const;  // clears
    // Letter case ignored.
    HRESULT FindDynamicDataByName(std::int32_t panelId, const std::string& name,
                                  CQ8DynamicData** out) const;  // clears
    // The id of the page of the name (a BSTR; letter case ignored), else of
    // the popup page of exactly that name. Checks; E_INVALIDARG for a null out.
    HRESULT FindPageIdByName(std::int32_t panelId, const VARIANT& name, std::int32_t* out) const;
    void GetPageFileInfo(std::int32_t panelId, std::int32_t pageId, std::string* name, std::int32_t* id,
                         std::int16_t* isValid) const;  // nothing
    void GetPopupPageFileInfo(std::int32_t panelId, std::int32_t popupId, std::string* name, std::int32_t* id,
                              std::int16_t* isValid) const;  // nothing
    HRESULT FindPopupPageFileEntry(std::int32_t panelId, const std::string& fileName, CPageFileList** out) const;
    // The VARIANT becomes VT_I4 0 before the lookup; E_INVALIDARG for null.
    HRESULT GetUserIRPort(std::int32_t panelId, VARIANT* out, std::int32_t number) const;
    HRESULT GetSubPageViewFlag(std::int32_t panelId, VARIANT_BOOL* out) const;
    // Copies of the map entries of the first image (of the panel's image
    // list with the flag) whose file name is the name, letter case ignored:
    // 1 when none has it; E_INVALIDARG for an empty name or a null list.
    HRESULT GetImageMapEntries(std::int32_t panelId, const std::string& fileName,
                               std::list<std::unique_ptr<CQXImageMapEntry>>* list, VARIANT_BOOL includeDynamic) const;
    // The users of the panel's image of the name (letter case ignored), for
    // the question before images are deleted: 0 with copies of its map
    // entries, 1 when no image has the name, E_INVALIDARG without a name or
    // list. A panel that is not open gives E_FAIL, never 1: a lookup that
    // could not be made must not read as "not in use".
    HRESULT FindResourceUsers(std::int32_t panelId, const std::string& name,
                              std::list<std::unique_ptr<CQXImageMapEntry>>* list, std::int32_t flags) const;
    // E_INVALIDARG for a null out, which becomes 0 and then the panel's flag
    // when it answers VT_BOOL; the panel getter's result.
    HRESULT GetCheckReservedAddresses(std::int32_t panelId, std::int16_t* out) const;
    HRESULT GetCheckReservedChannels(std::int32_t panelId, std::int16_t* out) const;
    HRESULT GetCheckReservedLevels(std::int32_t panelId, std::int16_t* out) const;

    // Undo history (the out text or type before the panel id). The names
    // are appended, the next step first; nothing for an unknown panel.
    void GetUndoNames(std::int32_t panelId, std::vector<std::string>* list, std::int32_t count);
    void GetRedoNames(std::int32_t panelId, std::vector<std::string>* list, std::int32_t count) const;
    HRESULT GetUndoText(std::string* out, std::int32_t panelId) const;
    HRESULT GetRedoText(std::string* out, std::int32_t panelId) const;
    HRESULT GetUndoCommandType(std::int32_t* out, std::int32_t panelId) const;
    HRESULT GetRedoCommandType(std::int32_t* out, std::int32_t panelId) const;

    // Events and actions of a holder and button (all checks).
    HRESULT GetEventActionProperty(std::int32_t panelId, VARIANT* out, std::int32_t actionNumber,
                                   std::int32_t eventIndex, std::int32_t propertyId, std::int32_t holderId,
                                   std::int32_t buttonId) const;
    HRESULT WriteEventData(std::int32_t panelId, std::unique_ptr<CQ7DataModelItem>* out, std::int32_t eventIndex,
                           std::int32_t holderId, std::int32_t buttonId, std::int32_t option) const;
    HRESULT GetEventActionList(std::int32_t panelId, Q8DataModel::CQ8ActionList** out, std::int32_t eventIndex,
                               std::int32_t holderId, std::int32_t buttonId) const;
    HRESULT WriteActionContainerData(std::int32_t panelId, std::unique_ptr<CQ7DataModelItem>* out,
                                     std::int32_t holderId, std::int32_t buttonId) const;
    HRESULT SupportsEvent(std::int32_t panelId, std::int16_t* flag, std::int32_t eventIndex, std::int32_t holderId,
                          std::int32_t buttonId) const;
    HRESULT CheckActionContainer(std::int32_t panelId, std::int32_t holderId, std::int32_t buttonId) const;

    // Sub-page sets (all checks).
    HRESULT GetSubPageSetCount(std::int32_t panelId, std::int32_t* out) const;
    // 0x3103 the name, 0x3104 the width, 0x3105 the height; E_INVALIDARG for
    // another property, a set id of 0 or less or a null VARIANT.
    HRESULT GetSubPageSetProperty(std::int32_t panelId, std::int32_t setId, std::int32_t propertyId,
                                  VARIANT* out) const;
    // E_POINTER when the panel reports success without a set.
    HRESULT GetSubPageSetIdByIndex(std::int32_t panelId, std::int32_t index, std::int32_t* out) const;
    HRESULT GetSubPageSetItemPageID(std::int32_t panelId, std::int32_t setId, std::int32_t index,
                                    VARIANT* out) const;
    HRESULT GetSubPageSetItemCount(std::int32_t panelId, std::int32_t setId, VARIANT* out) const;
    // -1 when a set holds the page and the panel reports success, else 0.
    HRESULT IsPageInSubPageSet(std::int32_t panelId, std::int32_t pageId, std::int16_t* out) const;

    // The image collection builds the command that imports (or, with the
    // overwrite flag -1, replaces by name) the files: one command with
    // sub-commands, or one command per file. kind 8 images, else sounds.
    HRESULT CreateImportCommand(const std::vector<std::string>& files, std::int32_t kind, VARIANT_BOOL overwrite,
                                std::unique_ptr<CQ8Command>* out, std::int32_t panelId) const;
    HRESULT CreateImportFilesCommand(const std::vector<std::string>& files, std::int32_t kind,
                                     VARIANT_BOOL overwrite, std::vector<std::unique_ptr<CQ8Command>>* out,
                                     std::int32_t panelId) const;
    // The image-import commands for files from outside the project (an
    // application's images): every path must be absolute, end in a plain
    // file name and name a regular file (after links are resolved), else
    // E_ACCESSDENIED and nothing is built; then as CreateImportFilesCommand
    // with kind and the overwrite flag (-1 replaces by name). On failure the
    // caller deletes whatever the vector holds.
    HRESULT CreateImageImportCommands(const std::vector<std::string>& files, std::int32_t kind,
                                      std::int32_t overwrite, std::vector<std::unique_ptr<CQ8Command>>* out,
                                      std::int32_t panelId) const;
    // Writes the definition of the dynamic image (its name after the mark
    // character) as "<name>.xmi" into the folder; E_INVALIDARG for a panel
    // that is not open.
    HRESULT WriteDynamicImageFile(std::int32_t panelId, const std::string& markedName,
                                  const std::string& folder) const;
    // ---- end of per-panel queries ----

private:
    std::int32_t m_resourceNotifyWindow = 0;

public:
    // ---- Queries by ids ----
    // The generic getter: finds the object the ids address (panel id 1 or
    // more; page id 1..501 a page, 502..1001 a popup page, 1002 and more an
    // external-button holder; button id; state number, with button id 0 the
    // page's own state; palette key -1 for none, else palette number in bits
    // 8-15 (0: the active one) and entry index in bits 0-7; bitmap index of
    // the state's bitmap entry) and offers the property id to the resolved
    // objects from the most specific outward until one answers. The result
    // tells how far the ids resolved, not whether an object answered: an id
    // nobody knows leaves the VARIANT empty. E_INVALIDARG for a null out.
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                        std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteKey,
                        std::int32_t bitmapIndex) const override;
    // The value a new object's property takes: 0 and the value, or 1 (the
    // VARIANT left as it was) for an id without a default. The page and
    // popup-page names are made free among the pages of the panel (or of the
    // first open panel); 0x21F takes a non-empty BSTR given in the VARIANT
    // as its base name.
    HRESULT GetDefaultPropertyValue(std::int32_t propertyId, VARIANT* value, std::int32_t panelId) const;
    // The popup type (0x204) of a page or popup page; stored when it answers
    // VT_I2. The getter's result.
    HRESULT GetPopupType(std::int32_t panelId, std::int32_t pageId, std::int32_t* out) const;
    // A popup page (id 502 or more) of popup type 3.
    bool IsAppWindow(std::int32_t panelId, std::int32_t pageId) const;
    // A general button (type 0) on a channel port above 1000 with a channel
    // code of 1000 or more.
    bool IsHighChannelGeneralButton(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId) const;
    // The button ids of a page, popup page or holder as VT_ARRAY | VT_I4.
    // 1 for a null out, panel id 0 or less, a holder of a panel without
    // external-button maps and a page without buttons; a popup page without
    // buttons leaves the VARIANT empty with 0.
    HRESULT GetButtonIdArray(std::int32_t panelId, std::int32_t pageId, VARIANT* out) const;
    // Writes one object (panel, page, popup page, own state, button, state,
    // holder or external button) into the item through its own writer.
    HRESULT WriteObjectData(CQ7DataModelItem* item, std::int32_t panelId, std::int32_t pageId,
                            std::int32_t buttonId, std::int32_t stateNumber) const;
    // One property of a button of a page or popup page (stateNumber 0) or
    // of one of its states as WriteObjectData's write of the whole button
    // holds it: 0 with the value, 1 when the write leaves it out, E_NOTIMPL
    // where only the write itself answers (external buttons, ids that are
    // no plain value of the write).
    HRESULT GetWrittenValue(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                            std::int32_t buttonId, std::int32_t stateNumber) const;
    // Whether that write of a button holds exactly its states 1..count, in
    // order.
    HRESULT WritesStatesByNumber(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                 std::int32_t count, VARIANT_BOOL* out) const;
    // Appends an 0x226 item with the application parameters of an
    // application window (popup type 3); 0 without doing anything for page
    // ids up to 501.
    HRESULT GetAppWindowParameters(CQ7DataModelItem* item, std::int32_t panelId, std::int32_t pageId) const;
    // The panel's "Lock Edits" flag; 1 for a null out.
    HRESULT GetLockEdits(std::int32_t panelId, VARIANT_BOOL* out) const;
    // -1 when the panel keeps external-button maps, else 0.
    HRESULT HasExternalButtons(std::int32_t panelId, VARIANT_BOOL* out) const;
    // -1 and 0 while the panel was never saved, else 0 and 1; E_INVALIDARG
    // when the panel is not open.
    HRESULT IsUnsavedPanel(std::int32_t panelId, VARIANT_BOOL* out) const;
    // The id of the open panel whose project file is the path (a BSTR) as
    // VT_I4, or 0. E_INVALIDARG for a null out, a path that is no BSTR
    // (out untouched), an empty path or one that does not exist; 1 when no
    // open panel has that file.
    HRESULT GetPanelIdOfFile(const VARIANT& path, VARIANT* out) const;
    // The number of open panels; 1 for a null out.
    HRESULT GetPanelCount(std::int32_t* out) const;

    // ---- Project-file header records ----
    // Kept under the lower-cased path from the listing or opening of a
    // project until the project is opened.
    // A record of a protected project (level 1 or 2) keeps the digest of its
    // password; the password's text is never kept.
    HRESULT StoreProjectFileInfo(const std::string& path, const CQ7ProjectFileInfo& record);
    HRESULT FetchProjectFileInfo(const std::string& path, CQ7ProjectFileInfo* out, VARIANT_BOOL remove);
    HRESULT UpdateProjectFileInfo(const std::string& path, std::int32_t second, std::int32_t third);

    // ---- Services of the view controller (CQ7DocManagerViewServices.cpp) ----
    // The side command: a further command an execution leaves for the view
    // controller to post-process before the command itself. Owned here until
    // released. GetSideCommand: E_INVALIDARG for a null out, 0 with the
    // command, 1 (out null) when there is none.
    HRESULT GetSideCommand(CQ8Command** out) const;
    void ReleaseSideCommand();
    // Hands the side command over (null when there is none) and leaves the
    // slot empty, so that commands run while it is post-processed neither
    // see it again nor release it under its reader.
    std::unique_ptr<CQ8Command> TakeSideCommand();
    // Leaves a command in the slot (an earlier one is deleted).
    void SetSideCommand(std::unique_ptr<CQ8Command> command);
    // The name of the command undo (redo) would run; 1 with an empty text
    // when there is none or the panel is not open.
    HRESULT GetUndoName(std::string* out, std::int32_t panelId) const;
    HRESULT GetRedoName(std::string* out, std::int32_t panelId) const;
    // Appends at most count descriptions of the panel's undo (redo) steps,
    // the next one first; nothing for a panel that is not open.
    void GetUndoDescriptions(std::int32_t panelId, std::vector<std::string>* list, std::int32_t count);
    void GetRedoDescriptions(std::int32_t panelId, std::vector<std::string>* list, std::int32_t count) const;
    // Nothing to undo (redo) for the panel; true for a panel that is not open.
    bool IsUndoEmpty(std::int32_t panelId) const;
    bool IsRedoEmpty(std::int32_t panelId) const;
    // 1 with out 0 when the panel has a project file, 0 with out -1 when it
    // has none; E_INVALIDARG for a panel that is not open or a null out.
    HRESULT GetUntitledState(std::int32_t panelId, VARIANT_BOOL* out) const;
    // Records the user's answer to the protection prompt for the project
    // file's next open: 1 when no record is kept for the path, E_INVALIDARG
    // for an empty path.
    HRESULT SetProjectAccess(const std::string& path, bool accessGranted, bool readOnly);

    // ---- Undo options pushed to the open panels ----
    // Each open panel whose option differs has its undo history reset and
    // takes the new value; the last reset's result, 1 when none was needed.
    HRESULT SetUndoEnabled(VARIANT_BOOL on);
    HRESULT SetNoRedo(VARIANT_BOOL on);

private:
    // The open panels by panel id, kept with the panel list (the lookups of
    // the queries must not walk the list). The panel object is null for an
    // open panel that is not a CQ7Panel.
    struct OpenPanelEntry {
        IDocumentPanel* document = nullptr;
        CQ7Panel* panel = nullptr;
    };
    mutable std::unordered_map<std::int32_t, OpenPanelEntry> m_panelIndex;
    // The index entry the last lookup found: queries come in runs on one
    // panel. Forgotten with the index.
    mutable const std::pair<const std::int32_t, OpenPanelEntry>* m_lastPanel = nullptr;
    void IndexPanel(IDocumentPanel* panel);
    void RebuildPanelIndex() const;
    void ClearPanelIndex() const
    {
        m_lastPanel = nullptr;
        m_panelIndex.clear();
    }
    // FindPanel's result with the panel object; 1 also for an open panel
    // that is not a CQ7Panel.
    HRESULT LookupPanel(std::int32_t panelId, CQ7Panel** out) const;
    std::unordered_map<std::string, CQ7ProjectFileInfo> m_projectFileInfo;
    // ---- end of queries by ids ----

private:
    void SetPasteControl(PasteControl control, VARIANT_BOOL on);
    void ReadPasteControls(const CSettingsStore& store);
    static HRESULT AddTarget(std::list<CNotificationTarget*>& list, CNotificationTarget* target);
    static HRESULT RemoveTarget(std::list<CNotificationTarget*>& list, CNotificationTarget* target);
    static void TellTargets(std::list<CNotificationTarget*>& list, std::int32_t firstPosition,
                            std::int32_t firstRange, std::int32_t secondPosition, std::int32_t secondRange,
                            const std::string& text);

    CQ7DMPreferences m_preferences;
    CSystemFontInfoList m_systemFonts;  // the installed-font catalogue
    IQ7SystemFileHost* m_systemFileHost = nullptr;
    IQ7ReportWriter* m_reportWriter = nullptr;
    std::unique_ptr<CQ7DrawDefinitions> m_drawDefinitions;
    std::unique_ptr<CQ7PanelTypeDatabase> m_panelTypes;
    VARIANT_BOOL m_nestedExecution = VARIANT_FALSE;
    VARIANT_BOOL m_pasteControls[PasteControlCount] = {};
    std::string m_clipboardFolder;
    std::string m_internalClipboardFolder;
    std::int32_t m_openPanelCount = 0;
    std::int32_t m_panelIdCounter = 0;
    std::list<std::unique_ptr<IDocumentPanel>> m_panels;
    std::list<CNotificationTarget*> m_progressTargets;
    std::list<CNotificationTarget*> m_soundChangeTargets;
    std::string m_applicationName;
    std::int16_t m_buildNumber = 0;
    std::int32_t m_buildType = 0;

    // Command execution.
    CQ7Panel* FindOpenPanelObject(const CQ7Panel* panel) const;
    CQ7Panel* FindOpenPanelById(std::int32_t panelId) const;
    HRESULT ResolvePanelTarget(CQ8Command* step, CQ7Panel** out);
    // The rule of the step's object kind (CQ7DocManagerTargetRules.cpp).
    HRESULT CheckCommandTargets(CQ8Command* step, CQ8Command* previous, CommandTargets* found);
    HRESULT ResolveButtonFromPrevious(CQ8Command* step, CQ8Command* previous);
    HRESULT ResolveStateFromPrevious(CQ8Command* step, CQ8Command* previous);
    HRESULT RunSteps(CQ8Command* root, std::int32_t* lastAction, CQ8Command** rerun, bool* rebuild);
    HRESULT RunStep(CQ8Command* step, const std::string& rootName, std::int32_t* lastAction, CQ8Command** rerun);
    // Runs a project-level step of a panel through its handler
    // (CQ7DocManagerPanelActions.cpp).
    HRESULT ExecutePanelAction(CQ8Command* step, const CommandTargets& targets, CQ8Command** rerun);
    HRESULT EvaluateOpenedFormat(CQ8Command* step, CQ7Panel* panel, HRESULT readResult);
    std::unique_ptr<CQ8Command> m_queuedCommands;
    std::unique_ptr<CQ8Command> m_sideCommand;
    // Palette-index colour texts resolve through the generic getter; made
    // last, so that it is unregistered before anything else goes.
    CDocManagerPaletteSource m_paletteSource{*this};

public:
    // ---- Fetches of dynamic resources ----
    // The user-interface thread's delivery queue: the panels' fetches then
    // share one fetcher made on it (null: none; running fetches go on).
    void SetDeliveryQueue(CDeliveryQueue* queue);
    std::shared_ptr<CResourceFetcher> GetResourceFetcher() override;

private:
    CDeliveryQueue* m_fetchQueue = nullptr;  // not owned
    std::shared_ptr<CResourceFetcher> m_fetcher;
};
