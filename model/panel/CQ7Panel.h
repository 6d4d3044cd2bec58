// One open project: a touch panel of one panel type and one screen size with
// everything that belongs to it. The document manager makes one panel for
// every project that is created or opened, files it under its panel id,
// hands it every command aimed at the project and deletes it on close.
//
// The panel keeps its pages and popup pages in id-indexed tables: pages have
// ids 1..500 (slot = id), popup pages 502..1001 (slot = id - 501); 501 is
// never given. The page lists know every page of the project while only some
// pages are in memory; pages are read from the project on demand.
//
// Everything here runs on the user-interface thread and takes no locks.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/command/CQ7UndoHistory.h"
#include "model/hosts/IDocumentPanel.h"
#include "model/hosts/IPanelArchiveHost.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/CMemberDamage.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CPageToSave.h"
#include "model/panel/CQ7PanelActionMaps.h"
#include "model/panel/CQ7PanelDeviceFeatures.h"
#include "model/panel/CQ7PanelEventMaps.h"
#include "model/panel/CQ7PanelActionOwner.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ8DropGroupContainer.h"
#include "model/panel/CQ7PanelClipboardState.h"
#include "model/panel/CQ7PanelExternalButtons.h"
#include "model/panel/CQ7PanelFonts.h"
#include "model/resources/CQ7ResourceFile.h"
#include "model/panel/CQ7PanelIdLists.h"
#include "model/panel/CQ7PanelPalettes.h"
#include "model/panel/CQ7PanelMissingResources.h"
#include "model/panel/CQ7PanelResultLists.h"
#include "model/panel/CQ7PanelPopupGroups.h"
#include "model/panel/CQ7PanelSettings.h"
#include "model/panel/CQ7PanelSubPageSets.h"
#include "model/panel/CQ7PanelTemplate.h"
#include "model/panel/CQ7PanelUndoTargetAccess.h"
#include "model/panel/CQ7PanelWorkingFolders.h"
#include "model/panel/DynamicResourceClipboardSteps.h"
#include "model/panel/PanelDynamicDataCommands.h"
#include "model/panel/PanelDynamicImageCommands.h"
#include "model/panel/CQ7PanelDynamicImages.h"
#include "model/panel/CQ7PanelDynamicData.h"
#include "model/panel/CQ7CodeMapList.h"
#include "model/panel/CQ7PanelCodeMaps.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/resources/PastedResources.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQXCodeMap.h"
#include "model/resources/IQ7ResourceHost.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CQ7DataModelItem;
class IProjectStorage;
class IQ7PanelDocHost;
class CQ7PPF;
class CQ7PanelButtonServices;
class CQ7Button;
class IQ7ButtonPanel;
class CQ8Command;
struct CQ8DynDataButtonMap;
struct CQ8ButtonDropGroupMap;
struct CQ8ButtonDropTargetMap;
namespace Q8DataModel {
class CQ8Action;
class CQ8ActionContainer;
class CQ8ActionList;
class IQ8ActionPanel;
}

class CQ7Panel final : public CQ7DMBase,
                 public IDocumentPanel,
                 public IQ7PagePanel,
                 public IQ7ResourceClipboardHost,
                 public IQ7DynamicImageCommandsHost,
                 public IQ7DynamicDataCommandsHost,
                 public IUndoHistoryOwner,
                 public IQ7ResourceHost,
                 public IQXCodeMapNameSource,
                 private IQ7DeviceFeatureHost,
                 private IQ7PanelSettingsHost,
                 private IQ7SubPageSetHost,
                 private Q8DataModel::IQ8DropGroupHost,
                 private IQ7UndoPanel,
                 private IQ7DynamicImagesHost,
                 private IQ7DynamicDataHost,
                 private IQ7PanelFontsHost,
                 private IQ7PanelActionOwnerHost,
                 private IQ7PanelActionMapsHost,
                 private IQ7ButtonServicesHost {
public:
    static constexpr std::int32_t kMaxPages = 500;
    static constexpr std::int32_t kFirstPopupPageID = 502;
    static constexpr std::int32_t kLastPopupPageID = 1001;
    static constexpr std::int32_t kPopupSlotOffset = 501;
    static constexpr std::int32_t kInitialCapacity = 50;
    static constexpr std::int32_t kCurrentFormatVersion = CQ7PanelSettings::kCurrentFormatVersion;

    // Firmware features whose uses the panel counts.
    enum FirmwareFeature : std::int32_t {
        FeatureMinimumVersion = 0,
        FeatureInactivityPageFlip = 1,
        FeatureButtonsAbovePopups = 2,
        FeatureButtonTouchStyle = 3,
        FeatureComputerControlRemotePort = 4,
        FeaturePowerUpPopups = 5,
        FeatureScaleDynamicImages = 6,
        FeatureScriblet = 7,
        FeatureMultiStateBargraphTouchMaps = 8,
        FeatureDragLevelFunction = 9,
        FeatureStateDrawOrder = 10,
        FeatureStateTintmaskImage = 11,
    };

    // ---- Services of buttons and states ----
    // What the buttons and states on the panel's pages need of the panel
    // and its document manager (code maps, resource references, button
    // maps, feature counts, lookups); made with the panel and handed to
    // every page and popup page it holds. Declared before every other
    // member, so that it outlives the buttons the panel's members hold.
    IQ7ButtonPanel* ButtonServices() const override;
    CQ7PanelButtonServices* ButtonServiceObject() const { return m_buttonServices.get(); }

private:
    std::unique_ptr<CQ7PanelButtonServices> m_buttonServices;

public:
    // ---- end of button services block ----

    // Builds and initialises a panel; throws std::bad_alloc when the
    // initialisation cannot allocate its tables. Use Create to get null
    // instead.
    explicit CQ7Panel(IQ7PanelDocHost* docManager);
    CQ7Panel(const CQ7Panel&) = delete;
    CQ7Panel& operator=(const CQ7Panel&) = delete;
    // Releases everything in the close order (ReleaseContents).
    ~CQ7Panel() override;

    // A new panel, or null when it could not be made.
    static std::unique_ptr<CQ7Panel> Create(IQ7PanelDocHost* docManager);

    // ---- The hosts of the pages and facets ----
    // The pages, popup pages and the panel's facets reach the panel through
    // host interfaces of their own (IQ7PagePanel, IQ7SubPageSetHost,
    // IQ8DropGroupHost, IQ7ButtonServicesHost, ...), each the calls it
    // makes; the panel's methods of those names answer them. These are the
    // answers that have names of their own: the panel object and its page
    // host for the commands and readers of pages, the panel as the clipboard
    // steps see it, its size, transport and current command, and the undo
    // record of that command.
    CQ7Panel* PanelObject() override { return this; }
    IQ7PagePanel* PagePanel() override { return this; }
    const IQ7ResourceClipboardHost& ResourceClipboard() const override { return *this; }
    std::int32_t PanelWidth() const override { return Width(); }
    std::int32_t PanelHeight() const override { return Height(); }
    ITextTransport* PanelTransport() const override { return GetTransport(); }
    CQ8Command* PanelCommand() const override { return GetCommand(); }
    HRESULT RecordPanelUndo(const VARIANT* oldValue) override { return RecordUndo(oldValue); }

    // 0 and the owning document manager; 1 for a null out.
    HRESULT GetDocManager(IQ7PanelDocHost** out) const;
    IQ7PanelDocHost* DocManager() const override { return m_docManager; }

    // ---- Conversion geometry ----
    // Used when a project goes to another panel type or screen size; values
    // go through the objects' own getters and setters (16-bit), products are
    // rounded with RoundToInt.
    // The object's width and height and both scaled by the factors.
    void GetScaledSize(const CQ7DMBase* object, float xFactor, float yFactor, std::int32_t* width,
                       std::int32_t* height, std::int32_t* scaledWidth, std::int32_t* scaledHeight) const;
    // A left or top that is not 0 is scaled by its factor.
    void ScalePosition(CQ7Button* button, float xFactor, float yFactor) const;
    // Width first, then height, through the setters.
    void SetObjectSize(CQ7Button* button, std::int32_t width, std::int32_t height) const;
    // E_POINTER for a null button, 1 for a button that is no list box, else
    // 0 with its row heights and paddings that are not 0 scaled.
    HRESULT ScaleListBoxMetrics(CQ7Button* button, float xFactor, float yFactor) const;
    // Moves, then shrinks, the button into a new screen smaller than its
    // holder (whose size is the old screen) in either direction.
    void FitObjectToScreen(const CQ7DMBase* holder, CQ7Button* button, std::int32_t screenWidth,
                           std::int32_t screenHeight) const;

    // ---- IDocumentPanel ----
    std::int32_t GetPanelID() const override { return m_id; }
    // A VT_I4 from 0 to 65535, else 1; a change is recorded for undo.
    HRESULT SetPanelID(const VARIANT& id) override;
    HRESULT GetProjectFolder(std::string* out) const override;
    HRESULT GetFileName(std::string* out) const override;

    // ---- The panel's own rules ----
    // Fills an empty unique id with the panel id, " - " and the creation date.
    void SetDefaultUniqueID();
    // Rebuilds the file name from dealer id, job name, sales order, file
    // revision and designer id; never recorded. Always 0.
    HRESULT GenerateFileName();
    // Writes -1 when the panel changed since the last save, else 0; returns 1.
    HRESULT GetDirty(VARIANT_BOOL* out) const;
    bool IsDirty() const;
    // After a successful save: the saved position becomes the current one.
    void MarkSaved();
    void SetModifiedFlag() override { m_modified = VARIANT_TRUE; }
    VARIANT_BOOL GetModifiedFlag() const { return m_modified; }

    void AddFeatureUse(std::int32_t feature, std::int32_t n) override;
    void RemoveFeatureUse(std::int32_t feature, std::int32_t n) override;
    // The features in use in ascending order; E_INVALIDARG for null.
    HRESULT GetUsedFeatures(std::vector<std::int32_t>* out) const;
    std::int32_t GetFeatureUseCount(std::int32_t feature) const;
    void SetFeatureCounting(VARIANT_BOOL on) { m_featureCounting = on ? VARIANT_TRUE : VARIANT_FALSE; }

    // Brings older project formats to the current one.
    HRESULT UpgradeProjectFormat();
    // Maps the application-window ids of format 21 projects to catalogue ids.
    HRESULT ConvertAppWindowIDs();
    // Brings every page and popup page of the project into memory.
    HRESULT DemandLoadPages();
    // Renames the power-up popup entries equal (letter case ignored) to the old name.
    HRESULT RenamePowerUpPopup(const std::string& oldName, const std::string& newName);

    // For a CT_Page (CT_PopupPage) command with a page (popup-page) id above
    // 0 whose page is not in memory: reads it from the project by its list
    // entry; then stores the object and its id in the command. 0 when the
    // object is in memory afterwards, else a non-zero code (1 for other types).
    HRESULT ResolveReference(CQ8Command* command) override;

    // Recomputes the port, channel, address and level counts from the code
    // maps and the device ports; the counts the designer fixed (specified
    // port and channel counts) stay. Always 0.
    HRESULT RecountCodes();

    // ---- Code maps ----
    // Who uses which port and code: the channel, address and level maps
    // (codes of buttons, pages, sensors and the panel type's reserved
    // codes) and the string-output and command-string maps (actions).
    // Holder ids: pages 1..501, popup pages 502..1001, a page's external
    // controls the page id + 1002, 0 for the panel's own and reserved
    // entries. Results: 0 done, 1 nothing found or done, E_INVALIDARG,
    // E_OUTOFMEMORY.
    // The maps are held by CQ7PanelCodeMaps; these methods forward to it.
    enum CodeMapKind : std::int32_t {
        CodeMapChannel = CQ7PanelCodeMaps::CodeMapChannel,
        CodeMapAddress = CQ7PanelCodeMaps::CodeMapAddress,
        CodeMapLevel = CQ7PanelCodeMaps::CodeMapLevel,
        CodeMapStringOutput = CQ7PanelCodeMaps::CodeMapStringOutput,
        CodeMapCommandString = CQ7PanelCodeMaps::CodeMapCommandString,
    };
    static constexpr std::int32_t kCodeMapKindCount = CQ7PanelCodeMaps::kCodeMapKindCount;
    static constexpr std::int32_t kExternalControlsOffset = CQ7PanelCodeMaps::kExternalControlsOffset;
    static constexpr std::int32_t kHighestChannelCode = CQ7PanelCodeMaps::kHighestChannelCode;
    static constexpr std::int32_t kHighestLevelCode = CQ7PanelCodeMaps::kHighestLevelCode;
    static constexpr std::int32_t kHighestFreeCodePort = CQ7PanelCodeMaps::kHighestFreeCodePort;
    HRESULT AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                              const std::string& holderName, const std::string& buttonName) override;
    HRESULT AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                              const std::string& holderName, const std::string& buttonName) override;
    // nextCode -1: the button also uses the level code above.
    HRESULT AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                            const std::string& holderName, const std::string& buttonName, VARIANT_BOOL nextCode) override;
    // A code of 0 or less files nothing (1); otherwise the holder's and
    // button's old entry of that map makes way for the new one.
    HRESULT AddCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                       std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                       std::int16_t nextCode, std::int16_t reserved);
    // Takes the entry and files it in map order; a reserved entry of a
    // code kind switches that kind's reserved-code check on.
    HRESULT InsertCodeMap(std::int32_t kind, std::unique_ptr<CQXCodeMap> entry);
    HRESULT AddStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                   const std::string& holderName, const std::string& buttonName,
                                   std::int32_t eventIndex, Q8DataModel::CQ8Action* action) override;
    HRESULT AddCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                    const std::string& holderName, const std::string& buttonName,
                                    std::int32_t eventIndex, Q8DataModel::CQ8Action* action) override;
    HRESULT SetStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                   const std::string& holderName, const std::string& buttonName,
                                   std::int32_t eventIndex, const std::vector<Q8DataModel::CQ8Action*>& actions);
    HRESULT SetCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                    const std::string& holderName, const std::string& buttonName,
                                    std::int32_t eventIndex, const std::vector<Q8DataModel::CQ8Action*>& actions);
    // An action filed under another port of the same holder, button and
    // event moves to the entry of this port.
    HRESULT AddActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                             std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                             std::int32_t eventIndex, Q8DataModel::CQ8Action* action);
    HRESULT SetActionCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                             std::int32_t kind, const std::string& holderName, const std::string& buttonName,
                             std::int32_t eventIndex, const std::vector<Q8DataModel::CQ8Action*>& actions);
    HRESULT UpdateCodeMapHolderNames(std::int32_t holderId);
    bool HasCodeMaps() const;
    HRESULT GetChannelCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetAddressCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetLevelCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetStringCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT GetCommandCodeMaps(std::vector<CQXCodeMap>* out) const;
    HRESULT FindCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId, std::int32_t* port,
                        std::int32_t* code) const override;
    CQXCodeMap* FindActionCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                  std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) const;
    CQXCodeMap* FindActionCodeMapByPort(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId,
                                        std::int32_t eventIndex, std::int32_t port) const;
    // The first code from the start code on that no entry of the port
    // uses; when the port is used up, the next ports (not the setup port)
    // with nextPort -1, or the same port from code 1 with wrap -1.
    HRESULT FindFreeCode(std::int32_t kind, std::int32_t port, std::int32_t startCode, std::int16_t wrap,
                         std::int16_t nextPort, std::int32_t* outPort, std::int32_t* outCode) const;
    HRESULT RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind) override;
    // RemoveCodeMap and then the Add method of the kind, in one step.
    HRESULT RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t holderId,
                          std::int32_t buttonId, const std::string& holderName, const std::string& buttonName,
                          VARIANT_BOOL joystick) override;
    // RefileCodeMap for many buttons at once (CQ7PanelCodeMaps::RefileCodeMaps).
    HRESULT RefileCodeMaps(std::int32_t kind, const CQ7CodeMapList::Refiling* rows, std::size_t count);
    HRESULT RemovePanelCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind);
    HRESULT RemoveButtonCodeMaps(std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT RemoveHolderCodeMaps(std::int32_t holderId);
    HRESULT RemoveHolderCodeMapsByName(const std::string& holderName);
    HRESULT RemoveCodeMapsAt(std::int32_t port, std::int32_t code, std::int32_t kind);
    HRESULT RemoveActionFromCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                    std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) override;
    HRESULT DeleteActionCodeMapEntry(std::int32_t kind, const CQXCodeMap* entry);
    HRESULT RemoveEventCodeMaps(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                std::int32_t eventIndex) override;
    // Takes out every port and code of a reserved entry, with all entries
    // on it; 0 when a pair went, 1 when none.
    HRESULT RemoveReservedCodeMaps();
    // The map of a kind; null while it has never had an entry.
    const CQ7CodeMapList* CodeMapList(std::int32_t kind) const;
    // The port of the panel's own set-up pages: a VT_I4 from 0 to 32767
    // (else 1) on which no address (0xF000080E), channel (0xF000080F) or
    // level (0xF0000810) entry stands; a change is recorded.
    HRESULT SetSetupPort(const VARIANT& value);
    std::int32_t GetSetupPortNumber() const override { return m_settings.SetupPort(); }
    // The reserved-code checks of the code setters (VT_BOOL).
    HRESULT GetCheckReservedAddresses(VARIANT* out) const override;
    HRESULT GetCheckReservedChannels(VARIANT* out) const override;
    HRESULT GetCheckReservedLevels(VARIANT* out) const override;
    // Turns the three reserved-code checks off (a new panel type files its own).
    void ClearReservedCodeChecks() { m_codeMaps.ClearReservedCodeChecks(); }

    // ---- IQXCodeMapNameSource ----
    // The loaded page's or popup page's name; for holders from 1002 the
    // display name of the external-button map and its button's name.
    HRESULT GetHolderName(std::int32_t holderId, std::string* out) const override;
    HRESULT GetButtonName(std::int32_t holderId, std::int32_t buttonId, std::string* out) const override;

    // ---- Page collection ----
    // The tables, lists and name checks are held by CQ7PanelIdLists; the
    // collection and list methods forward to it.
    // Takes the page; on failure it is deleted and the pointer nulled.
    HRESULT AddPage(std::unique_ptr<CQ7Page>* page, std::int32_t requestedId);
    HRESULT AssignPageID(CQ7Page* page, std::int32_t requestedId);
    HRESULT GetPage(std::int32_t id, CQ7Page** out) const;
    HRESULT GetPageByIndex(std::int32_t n, CQ7Page** out) const;
    HRESULT FindPageByName(const VARIANT& name, CQ7Page** out) const override;
    HRESULT GetNextFreePageID(std::int32_t* out) const;
    HRESULT RemovePage(CQ7Page* page, std::int32_t* removed);
    HRESULT GrowPageCollection(std::int32_t slotNeeded);

    // ---- Popup-page collection ----
    HRESULT AddPopupPage(std::unique_ptr<CQ7PopupPage>* popupPage, std::int32_t requestedId);
    HRESULT AssignPopupPageID(CQ7PopupPage* popupPage, std::int32_t requestedId);
    HRESULT GetPopupPage(std::int32_t id, CQ7PopupPage** out) const;
    HRESULT GetPopupPageByIndex(std::int32_t n, CQ7PopupPage** out) const;
    HRESULT FindPopupPageByName(const VARIANT& name, CQ7PopupPage** out) const override;
    HRESULT GetNextFreePopupPageID(std::int32_t* out) const;
    HRESULT RemovePopupPage(CQ7PopupPage* popupPage, std::int32_t* removed);
    HRESULT GrowPopupPageCollection(std::int32_t slotNeeded);

    // ---- Page list ----
    HRESULT AddPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId);
    HRESULT AssignPageFileID(CPageFileList* entry, std::int32_t requestedId);
    HRESULT GetPageFileEntry(std::int32_t id, CPageFileList** out) const;
    HRESULT GetPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId, std::int16_t* isValid) const;
    HRESULT GetPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const;
    HRESULT FindPageFileEntry(const std::string& name, CPageFileList** out) const override;
    HRESULT GetFirstFreePageFileID(std::int32_t* out) const;
    HRESULT GetPageFileEntries(std::vector<CPageFileList>* out) const;
    HRESULT RemovePageFileEntry(CPageFileList* entry, std::int32_t* removed);
    HRESULT GrowPageFileList(std::int32_t slotNeeded);

    // ---- Popup-page list ----
    HRESULT AddPopupPageFileEntry(std::unique_ptr<CPageFileList>* entry, std::int32_t requestedId);
    HRESULT AssignPopupPageFileID(CPageFileList* entry, std::int32_t requestedId);
    HRESULT GetPopupPageFileEntry(std::int32_t id, CPageFileList** out) const override;
    HRESULT GetPopupPageFileInfo(std::int32_t id, std::string* name, std::int32_t* pageId,
                                 std::int16_t* isValid) const override;
    HRESULT GetPopupPageFileEntryByIndex(std::int32_t n, CPageFileList** out) const;
    HRESULT FindPopupPageFileEntry(const std::string& name, CPageFileList** out) const override;
    HRESULT GetFirstFreePopupPageFileID(std::int32_t* out) const;
    HRESULT GetPopupPageFileEntries(std::vector<CPageFileList>* out, VARIANT_BOOL leaveOutSubPages,
                                    VARIANT_BOOL leaveOutAppWindows) const;
    HRESULT GetAppWindowFileEntries(std::vector<CPageFileList>* out) const;
    HRESULT RemovePopupPageFileEntry(CPageFileList* entry, std::int32_t* removed);
    HRESULT GrowPopupPageFileList(std::int32_t slotNeeded);

    // ---- Popup groups ----
    // Groups are kept in creation order; names are unique, letter case ignored.
    // E_INVALIDARG for a name that is not a non-empty BSTR; 0xF000080A when a
    // group has the name; E_OUTOFMEMORY; else 0 and the group is appended
    // with the lowest number from 1 that no other group holds.
    HRESULT CreatePopupGroup(const VARIANT& name) override;
    // 0 and the panel's own group of that name (letter case ignored); 1 for
    // a name that is not a non-empty BSTR, a null out or no such group.
    HRESULT FindPopupGroup(const VARIANT& name, CQ7PopupGroup** out) const override;
    // 1 without groups (the list is left as it was); else 0 and the list
    // becomes a copy of every group in creation order. E_INVALIDARG for null.
    HRESULT GetPopupGroups(std::vector<CQ7PopupGroup>* out) const;
    // Deletes the first group that is the same group as the given one: 0,
    // or 1 when none is. The given group may be the panel's own.
    HRESULT RemovePopupGroup(const CQ7PopupGroup* group);
    // Renames the member in every group; always 1.
    HRESULT RenamePopupGroupMember(const std::string& oldName, const std::string& newName);
    // Gives the group the lowest number from 1 that no group of the panel
    // holds; E_INVALIDARG for null.
    HRESULT AssignPopupGroupNumber(CQ7PopupGroup* group);
    // 0xF000080A when a group has the name (letter case ignored); 0 when it is
    // free or the value is not a text.
    HRESULT CheckPopupGroupName(const VARIANT& name) const;
    std::int32_t PopupGroupCount() const { return m_popupGroups.Count(); }
    // Deletes every group in turn, on close.
    void ReleasePopupGroups();

    // Table sizes (for the lists' users and the tests).
    std::int32_t PageCollectionCount() const { return m_idLists.Pages().count; }
    std::int32_t PageCollectionCapacity() const { return m_idLists.Pages().capacity; }
    std::int32_t PageListCapacity() const { return m_idLists.PageList().capacity; }
    std::int32_t PopupCollectionCount() const { return m_idLists.Popups().count; }
    std::int32_t PopupCollectionCapacity() const { return m_idLists.Popups().capacity; }
    std::int32_t PopupListCapacity() const { return m_idLists.PopupList().capacity; }
    HRESULT GetPageCount(std::int32_t* out) const;
    HRESULT GetPopupPageCount(std::int32_t* out) const;
    HRESULT GetSubPageCount(std::int32_t* out) const;
    // A page-list entry's popup type moved into or out of 2 (sub-page).
    void AdjustSubPageCount(std::int32_t delta) override { m_idLists.SubPageCount() += delta; }
    const std::vector<std::string>& PageNameList() const { return m_idLists.PageNames(); }
    const std::vector<std::string>& PopupNameList() const { return m_idLists.PopupNames(); }
    const std::vector<std::string>& RemovedPageFileList() const { return m_idLists.RemovedPageFiles(); }
    const std::vector<std::string>& RemovedPopupFileList() const { return m_idLists.RemovedPopupFiles(); }
    void SetKeepIdHint(VARIANT_BOOL on) { m_idLists.SetKeepIdHint(on); }

    // ---- Working folders ----
    // Makes and empties the resource, thumbnail and edit folders; 0 or E_FAIL.
    HRESULT CreateWorkingFolders();
    // Deletes the entries of the folder whose names are longer than two
    // characters; never follows links.
    void EmptyFolder(const std::string& folder);
    // Empties and removes the three folders; the paths become empty.
    void ReleaseWorkingFiles();
    // Releases everything the panel owns in the close order.
    void ReleaseContents();
    // Replaces the destination by the source in one rename; 0 or E_FAIL.
    HRESULT MoveFileReplacing(const std::string& source, const std::string& destination);
    const std::string& ResourceFolder() const override { return m_folders.ResourceFolder(); }
    const std::string& ThumbnailFolder() const { return m_folders.ThumbnailFolder(); }
    const std::string& EditFolder() const { return m_folders.EditFolder(); }
    HRESULT GetImageFolder(std::string* out) const override;
    HRESULT GetThumbnailFolder(std::string* out) const override;
    HRESULT GetEditFolder(std::string* out) const;

    // ---- Image and sound records ----
    // The panel's image and sound collections; null once the panel released
    // its working files on close.
    CQ7ColImageMap* ImageCollection() override { return m_images.get(); }
    // The dynamic images and their ids.
    CQ7PanelDynamicImages& DynamicImages() override { return m_dynamicImages; }
    const CQ7PanelDynamicImages& DynamicImages() const { return m_dynamicImages; }
    HRESULT AddDynamicImage(std::unique_ptr<CQ7DynamicImage>* image, std::int32_t requestedId);
    HRESULT AssignDynamicImageID(CQ7DynamicImage* image, std::int32_t requestedId) const;
    HRESULT GetDynamicImage(std::int32_t id, CQ7DynamicImage** out) const;
    HRESULT FindDynamicImage(const std::string& name, CQ7DynamicImage** out) const;
    HRESULT FindDynamicImageByLocalFile(const std::string& localFile, CQ7DynamicImage** out) const;
    HRESULT RemoveDynamicImage(const CQ7DynamicImage* image, std::int32_t* flag);
    // A name no dynamic image carries: "Copy of " + name, "Copy (2) of " +
    // name ..., at most 127 characters.
    void MakeCopyNameDynamicImage(std::string* name) const;
    // The buttons and states that show the image (a dynamic image's key: the
    // character 4 and its name) let it go through generated commands folded
    // into the running command's undo record; the record is left excluded.
    HRESULT RemoveImageReferences(const std::string& imageName, std::int32_t count) override;
    // The same for a sound: its record is left excluded.
    HRESULT RemoveSoundReferences(const std::string& soundName, std::int32_t count);
    // The references to the images (sounds) the project load found missing
    // go, each name with its progress, the panel is marked modified and the
    // list emptied: 0 when a name was processed, else 1.
    HRESULT CleanImageReferences();
    HRESULT CleanSoundReferences();
    // The conversion to another panel type or screen size (CA_Convert), run
    // by the registered converter; E_NOTIMPL when none is registered.
    HRESULT ConvertPanelType(CQ8Command* command);
    // The dynamic data sources and their ids.
    CQ7PanelDynamicData& DynamicData() { return m_dynamicData; }
    const CQ7PanelDynamicData& DynamicData() const { return m_dynamicData; }
    HRESULT AddDynamicData(std::unique_ptr<CQ8DynamicData>* source, std::int32_t requestedId) override;
    HRESULT AssignDynamicDataID(CQ8DynamicData* source, std::int32_t requestedId) const;
    HRESULT FindDynamicData(std::int32_t id, CQ8DynamicData** out) const override;
    HRESULT FindDynamicDataByName(const std::string& name, CQ8DynamicData** out) const override;
    std::int32_t GetDynamicDataCount() const;
    HRESULT GetDynamicDataMappingCount(std::int32_t sourceId, std::int32_t mappingType, std::int32_t* out) const;
    HRESULT RemoveDynamicData(const CQ8DynamicData* source, std::int32_t* flag) override;
    HRESULT ReadDynamicDataSources(CQ7DataModelItem* list);
    HRESULT ReadDynamicDataList(CQ8DynamicDataList* list, CQ7DataModelItem* tree);
    bool IsDynamicDataNameInUse(const std::string& name) const override;
    void MakeCopyNameDynamicData(std::string* name) const;
    // The buttons that show a data source (pages need not be in memory).
    HRESULT AddDynDataButtonMap(std::int32_t mappingType, const std::string& sourceName,
                                const std::string& mappingName, std::int32_t pageId, std::int32_t buttonId);
    HRESULT RemoveDynDataButtonMap(std::int32_t pageId, std::int32_t buttonId);
    bool HasDynDataButtonMaps() const;
    HRESULT GetDynDataButtonMaps(std::vector<CQ8DynDataButtonMap>* out) const;
    // A removed or renamed source leaves the buttons that show it, on every
    // page: through generated button commands folded into the running
    // command's undo record.
    HRESULT RemoveDynDataReferences(std::int32_t mappingType, const std::string& sourceName,
                                    const std::string& mappingName) override;
    HRESULT RenameDynDataReferences(const std::string& oldName, const std::string& newName) override;
    HRESULT SetButtonDynDataByCommand(std::int32_t propertyId, std::int32_t holderId, std::int32_t buttonId,
                                      std::unique_ptr<CQ8Command>* out);
    HRESULT SetButtonDataSourceByCommand(const std::string& sourceName, std::int32_t holderId,
                                         std::int32_t buttonId, std::unique_ptr<CQ8Command>* out);
    // The panel information's resource lists: dynamic images (type 0) and
    // data sources (type 2).
    HRESULT ReadResourceList(CQ7DataModelItem* item);
    HRESULT ReadDynamicImages(CQ7DataModelItem* item);
    HRESULT ReadDynamicImageList(CQ7DataModelItem* item, std::vector<std::unique_ptr<CQ7DynamicImage>>* out);
    HRESULT WriteDynamicImageList(const std::vector<const CQ7DynamicImage*>& list, CQ7DataModelItem* parent) const;
    HRESULT WriteDynamicDataList(const CQ8DynamicDataList& list, CQ7DataModelItem* parent) const;
    CQ7ColSoundMap* SoundCollection() override { return m_sounds.get(); }
    VARIANT_BOOL IsImageInProject(const std::string& name) const override;
    VARIANT_BOOL IsSoundInProject(const std::string& name) const override;
    // The record commands; each works on the panel's current command.
    HRESULT RenameImage();
    HRESULT ImportImages();
    HRESULT DeleteImages();
    HRESULT ReplaceImages();
    HRESULT RenameSound();
    HRESULT ImportSounds();
    HRESULT DeleteSounds();
    HRESULT ReplaceSounds();
    // Every record is marked changed, so that the next save writes them all.
    HRESULT MarkAllImagesChanged();
    HRESULT MarkAllSoundsChanged();
    // Member files taken out of the project, for the next save to remove.
    const std::vector<std::string>& RemovedFileList() const { return m_removedFiles; }

    // ---- Resource files open in outside editors ----
    // Keyed by the file's full path (folder, separator, file name), compared
    // exactly; each record carries the id of the file watch on the edited
    // copy and the window told of changes. A file filed already keeps its
    // record.
    void AddResourceFile(const std::string& fileName, const CQ7ResourceFile& record);
    bool HasResourceFile(const std::string& fileName) const;
    // True and a copy of the record filed under the name; false when none.
    bool GetResourceFile(const std::string& fileName, CQ7ResourceFile* out) const;
    bool IsResourceWatchId(std::int32_t watchId) const;
    // 1 and a copy of the first record with the watch id; 0 when none has it.
    std::int32_t FindResourceFileByWatchId(std::int32_t watchId, CQ7ResourceFile* out) const;
    // 1 when the file was filed and its record is removed, else 0. The
    // record's file watch ends with it.
    std::int32_t RemoveResourceFile(const std::string& fileName);
    // Ends the file watch of every record; the records stay filed.
    void StopResourceFileWatches();
    // Every record's notify window becomes the window (0 or more).
    void SetResourceNotifyWindow(std::int32_t window);

    // ---- IQ7ResourceHost ----
    std::int32_t GetResourcePanelID() const override { return m_id; }
    // The undo history's: -1 while it keeps no redo commands.
    VARIANT_BOOL GetNoRedoFlag() const override;
    HRESULT MoveFileORV(const std::string& source, const std::string& target) override;
    void AddRemovedResource(const std::string& name) override;
    HRESULT RemoveRemovedResource(const std::string& name) override;
    HRESULT GetFilenameLimit(std::int32_t* limit) const override;
    HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) override;
    HRESULT NotifySoundChange(const std::string& soundName) override;
    CQ7DMBase* GetReferencePage(std::int32_t pageId) override;
    CQ7DMBase* GetReferenceButton(CQ7DMBase* page, std::int32_t buttonId) override;
    CQ7DMBase* GetReferenceState(CQ7DMBase* page, CQ7DMBase* button, std::int32_t stateNumber) override;
    HRESULT GetTouchMap(CQ7DMBase* button, std::string* out) override;
    HRESULT SetTouchMap(CQ7DMBase* button, const VARIANT& value, bool checkInProject) override;
    std::int32_t GetBitmapEntryCount(CQ7DMBase* state) override;
    HRESULT GetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, std::string* out) override;
    HRESULT SetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, const VARIANT& value,
                                   bool checkInProject) override;
    HRESULT GetMaskImage(CQ7DMBase* state, std::string* out) override;
    HRESULT SetMaskImage(CQ7DMBase* state, const VARIANT& value, bool checkInProject) override;
    HRESULT GetSound(CQ7DMBase* state, std::string* out) override;
    HRESULT SetSound(CQ7DMBase* state, const VARIANT& value, bool checkInProject) override;

    // ---- Dynamic images on the clipboard, in definition files and imports ----
    // Copies the images of the ids (a VT_ARRAY | VT_I4 value; unknown ids
    // are passed over) as one list tree: onto the clipboard under
    // "Q7DynamicImage" (toClipboard -1; 0xF0000803 when it cannot be
    // opened), or into the current command's text.
    HRESULT CopyDynamicImages(const VARIANT& ids, VARIANT_BOOL toClipboard) override;
    // Adds the images of the clipboard's "Q7DynamicImage" text (fromClipboard
    // -1; 1 when there is none) with an undo record whose redo pastes that
    // text again, or of the current command's text (a replay, no record).
    HRESULT PasteDynamicImages(VARIANT_BOOL fromClipboard) override;
    // Adds every image of a list tree: a free name keeps the image's id when
    // that id is free, a taken name gets a copy name and a new id; each gets
    // its image record. The ids go into the current command's value list;
    // with userPaste -1 each gets an undo step that removes it.
    HRESULT AddDynamicImagesFromData(CQ7DataModelItem* tree, VARIANT_BOOL userPaste);
    // Writes the definition of the image named by the text after its first
    // character (the dynamic-image mark) into the folder as "<name>.xmi". 1
    // when there is no such image; E_ACCESSDENIED for a name that is no plain
    // file name or leaves the folder.
    HRESULT WriteDynamicImageFile(const std::string& markedName, const std::string& folder);
    // Brings in the image of the definition file "<name>.xmi" of the internal
    // clipboard folder: an image of the name equal to it is used as it is,
    // else it is added under a copy name. finalName is the name it goes by.
    // ids receives the id of an added image and texts its definition (for the
    // undo record of the paste).
    HRESULT PasteReferencedDynamicImage(const std::string& name, std::string* finalName, std::vector<std::int32_t>* ids,
                                        std::vector<std::string>* texts);
    // The dynamic images that copied objects use (marked names) as definition
    // files in the internal clipboard folder; the names written go into
    // entries. Names that are no plain file names get no file.
    HRESULT CopyReferencedDynamicImages(const std::vector<std::string>& markedNames, std::vector<std::string>* entries);
    // The dynamic images of the clipboard's internal image list (its marked
    // entries) brought into the project; renamed maps each lower-cased marked
    // name that arrived under another name to its new marked name. Added
    // images get one undo record on the current command.
    HRESULT PasteReferencedDynamicImages(CPastedResources* pasted);
    // Imports the definition files that the current command's value list
    // names (VT_ARRAY | VT_BSTR; 1 otherwise); each element becomes the mark
    // and the name the image goes by in the project. An image equal to one
    // of its name is not added again.
    HRESULT ImportDynamicImages() override;
    // The image record of a dynamic image follows the image's new name.
    HRESULT MoveDynamicImageRecord(const std::string& oldName, const std::string& newName);
    // ---- Dynamic data sources on the clipboard, in definition files and imports ----
    // Copies the sources of the ids (VT_ARRAY | VT_I4; unknown ids passed
    // over) with their mappings as one list tree: onto the clipboard under
    // "Q8DynamicData" (toClipboard -1; 0xF0000803 when it cannot be opened),
    // or into the current command's text.
    HRESULT CopyDynamicData(const VARIANT& ids, VARIANT_BOOL toClipboard) override;
    // Adds the sources of the clipboard's "Q8DynamicData" text (fromClipboard
    // -1; 1 when there is none) with an undo record whose redo pastes that
    // text again, or of the current command's text (a replay, no record).
    HRESULT PasteDynamicData(VARIANT_BOOL fromClipboard) override;
    // Adds every source of a list tree: a free name keeps the source's id
    // when that id is free, a taken name gets a copy name and any free id.
    // The ids go into the current command's value; with record -1 each gets
    // an undo step that removes it.
    HRESULT AddDynamicDataFromTree(CQ7DataModelItem* tree, VARIANT_BOOL record);
    // Imports the definition files that the current command's value list
    // names (VT_ARRAY | VT_BSTR; 1 otherwise); each element becomes the mark
    // and the name the source goes by. A source equal to one of its name is
    // not added again.
    HRESULT ImportDynamicData() override;
    // Writes the source of the name as a definition file at the path; 1 when
    // there is no such source.
    HRESULT WriteDynamicDataFile(const std::string& name, const std::string& path) const;
    // The sources that copied buttons show (entries: "<nnnn><0000>" and the
    // name): each as "<name>.xmi" in the clipboard folder, and the entries
    // under "Q8DynDataInternal". E_FAIL without a document manager or when
    // the clipboard refuses the list.
    HRESULT CopyReferencedDynamicData(const std::vector<std::string>& entries);
    // Brings the sources of the clipboard's "Q8DynDataInternal" list into the
    // project while buttons are pasted: numbers gets each entry's button
    // number and names the name its source goes by here (empty when it could
    // not be read). Added sources get one undo record on the current
    // command. 0 and nothing done while dynamic-data references are not
    // retained; E_FAIL for a command that is not undoable or a clipboard
    // that cannot be opened.
    HRESULT PasteReferencedDynamicData(VARIANT* numbers, VARIANT* names);
    // True when a source of the (non-empty) name exists, letter case ignored.
    bool IsDynamicDataNameTaken(const std::string& name) const;
    // The copy side of the button collector: the sources the buttons show
    // (each entry numbered with the button's copy id) go onto the clipboard
    // by CopyReferencedDynamicData. 1 when no button shows one.
    HRESULT CollectReferencedDynamicData(const std::list<CQ7Button*>& buttons);
    // The paste side: the referenced sources are brought in, and renamed
    // maps each lower-cased source name that arrived under another name to
    // that name; RemapPastedDataSources points the pasted buttons at them.
    HRESULT PasteButtonDataSources(std::map<std::string, std::string>* renamed) override;
    HRESULT RemapPastedDataSources(const std::list<CQ7Button*>& buttons,
                                   const std::map<std::string, std::string>& renamed) override;

    // ---- Clipboard: copies and pastes of pages, popup pages, buttons, states ----
    // Copies write the object's item tree as XML text onto the clipboard
    // (toClipboard -1) under its model clipboard format, or into the
    // command's text (toClipboard 0, the undo and redo replays). setupPages
    // -1 picks the dynamic-setup format. The command is the given one or the
    // panel's current command. 0; E_INVALIDARG for a null object;
    // E_OUTOFMEMORY when no tree can be made; 0xF0000803 when the clipboard
    // cannot be opened; else the writer's or formatter's result.
    HRESULT CopyButton(CQ7Button* button, VARIANT_BOOL toClipboard, CQ8Command* command, VARIANT_BOOL setupPages) override;
    HRESULT CopyState(CQ7State* state, VARIANT_BOOL toClipboard, CQ8Command* command, VARIANT_BOOL setupPages) override;
    HRESULT CopyPage(CQ7Page* page, VARIANT_BOOL toClipboard, VARIANT_BOOL setupPages);
    HRESULT CopyPopupPage(CQ7PopupPage* popupPage, VARIANT_BOOL toClipboard, VARIANT_BOOL setupPages);
    // Pastes a page (popup page) from the clipboard (fromClipboard -1) or from
    // the current command's text; 1 when the clipboard cannot be opened or
    // holds no such text. The first argument is not used.
    HRESULT PastePage(CQ7Page* page, VARIANT_BOOL fromClipboard, VARIANT_BOOL setupPages, VARIANT_BOOL scale);
    HRESULT PastePopupPage(CQ7PopupPage* popupPage, VARIANT_BOOL fromClipboard, VARIANT_BOOL setupPages,
                           VARIANT_BOOL scale);
    // Builds a page (popup page) from its clipboard tree, names it by the
    // copy-name rules, adds it with a list entry and makes it the current
    // command's page target. newId -1: the collection gives the next free id.
    HRESULT CreatePageFromData(CQ7DataModelItem* tree, VARIANT_BOOL newId, VARIANT_BOOL scale);
    HRESULT CreatePopupPageFromData(CQ7DataModelItem* tree, VARIANT_BOOL newId, VARIANT_BOOL scale);
    // Gives every listed button and state a copy id and puts the images,
    // sounds and dynamic-data sources they use on the open clipboard in the
    // internal formats, with their files in the clipboard folder.
    HRESULT CollectClipboardResources(const std::list<CQ7Button*>& buttons, const std::list<CQ7State*>& states);
    // Puts the files the keys name (image keys: kind 0 bitmap entry, 1 mask
    // image, 2 touch map; sound keys) into the clipboard folder and the keys
    // on the clipboard under the internal formats. E_FAIL when none got there.
    HRESULT CopyImagesToClipboard(const std::vector<std::string>& keys);
    HRESULT CopySoundsToClipboard(const std::vector<std::string>& keys);
    // Adds the images (sounds) that a copy put on the clipboard to the
    // project; pasted gets one row per clipboard entry: the copy id and kind
    // of its key, its name and the name it has in the project.
    HRESULT PasteImages(VARIANT_BOOL scale, CPastedResources* pasted) override;
    HRESULT PasteSounds(CPastedResources* pasted) override;
    // ---- Rescaling a paste from a panel of another size ----
    // They work on the current command and its fix-ups; a command that is
    // not undoable (a replay from the undo history, which holds the scaled
    // result already) scales nothing and they answer 1.
    // The border style of the family sized for the rescaled object: 0 and
    // the chosen name; 1 and the trimmed name when none applies.
    HRESULT ScaleBorderStyleName(const std::string& name, CQ7DMBase* object, std::string* out) override;
    // A rescaled copy of a state's mask image (property 0x407) sized for its
    // holder, added to the project through sub-commands of the current
    // command: 0 and the copy's name; 1 when nothing is scaled; E_INVALIDARG
    // for a missing name, another property or a holder without size; E_FAIL
    // when the image file cannot be read.
    HRESULT ScaleStateImage(const std::string* name, CQ7DMBase* object, std::int32_t stretch,
                            std::int32_t propertyId, std::string* out) override;
    // A state's text offset (0x41e, 0x41f) by its holder's factors: 0 and
    // the value; 1 without a fix-up or undoable command; E_INVALIDARG without
    // a current command or for another property.
    HRESULT ScaleCoordinate(std::int32_t value, CQ7DMBase* object, std::int32_t propertyId, std::int32_t* out) override;
    // After a scaled paste: a delete sub-command for each pasted original
    // image no pasted state and no other user needs any more. 1; E_POINTER
    // for a null command; E_FAIL for a damaged fix-up. Given the pasted
    // states, it decides from them too: an original goes when masks of pasted
    // states used it and each of them took a scaled copy, while no other
    // pasted state (bitmap entry, unscaled mask) and no object of the project
    // uses it.
    HRESULT DiscardUnusedOriginalImages(CQ8Command* command, const std::list<CQ7State*>& pastedStates = {}) override;
    // ---- The resource manager's image and sound clipboard ----
    // Copy puts the named files (or the current command's value list of
    // names) into the clipboard folder and their paths on the clipboard;
    // cut copies, then deletes. Paste brings the listed files into the
    // project ("Copy of" names for taken ones), names them in the command's
    // value list and gives an undoable command its undo record. E_FAIL when
    // the clipboard cannot be used or nothing was copied (pasted);
    // 0xF000085D when the clipboard holds no such list.
    HRESULT CopyImages(const VARIANT* names);
    HRESULT CutImages();
    HRESULT PasteImages();
    HRESULT CopySounds(const VARIANT* names);
    HRESULT CutSounds();
    HRESULT PasteSounds();
    // Points the pasted buttons and states at the names their resources got
    // in the paste: a keyed row at the object of its copy id (a touch map, a
    // mask image, the bitmap entries of its name, a sound), a row without a
    // key at every pasted state using its name; then the states' copy ids go
    // back to 0. Nothing happens while both Retain paste settings are off.
    HRESULT RelinkPastedResources(const std::list<CQ7Button*>& buttons, const std::list<CQ7State*>& states,
                                  const CPastedResources& images, const CPastedResources& sounds) override;
    void RelinkStateImage(CQ7State& state, std::int32_t kind, const std::string& name, const std::string& finalName);
    void RelinkStateSound(CQ7State& state, const std::string& finalName);
    // The writing flags a copy sets (the state-copy flag alone for a state),
    // and the clipboard-paste flag the code setters relax their checks for.
    // The flags are held by CQ7PanelClipboardState; these forward to it.
    void SetClipboardWritingFlags(std::int32_t writing, std::int32_t stateCopy) override
    {
        m_clipboard.SetWritingFlags(writing, stateCopy);
    }
    std::int32_t GetWritingFlag() const override { return m_clipboard.WritingFlag(); }
    std::int32_t GetStateCopyFlag() const override { return m_clipboard.StateCopyFlag(); }
    void SetClipboardPasteFlag(VARIANT_BOOL on) override { m_clipboard.SetPasteFlag(on); }
    VARIANT_BOOL GetClipboardPasteFlag() const override { return m_clipboard.PasteFlag(); }
    // ---- end of clipboard block ----

    // ---- Page names and page commands ----
    // The name check with its compare mode: the name is lower-cased and
    // looked up in the page-name list (0xF000080B) and the popup-name list
    // (0xF000080C); it equals the job name (0xF000080D) ignoring case for
    // mode -1, else compared exactly. 0 when free.
    HRESULT CheckNameInUse(const std::string& name, std::int16_t compareMode) const;
    // True when a page-list or popup-page-list entry has the member file
    // name (letter case ignored).
    bool IsFileNameInUse(const std::string& fileName) const;
    // The member file of a page or popup page of that name, listed now with
    // the member file own (empty when not listed): the name followed by
    // ".xml". A name that cannot name a member (a control character in it,
    // which only an older project file gives) keeps own, or without one
    // takes the name without its control characters. A member file another
    // entry lists gets a number (" (2)", ...), so that no two pages share a
    // member.
    std::string PageMemberFileName(const std::string& name, const std::string& own) const;
    // The longest page or popup-page name: 128, or the panel type's
    // "Filename Limit" when it has one.
    std::int32_t GetNameLimit() const;
    // Suffix kinds of MakeUniqueName.
    static constexpr std::int16_t kNumberSuffix = 0;
    static constexpr std::int16_t kCopySuffix = 1;
    // Makes the name free and at most the name limit long: a free name is
    // only cut; a taken one gets " - Copy", " - Copy (2)", ... (kCopySuffix)
    // or " (2)", " (3)", ... (kNumberSuffix), the name itself cut so that
    // the suffix fits.
    void MakeUniqueName(std::string* name, std::int16_t suffixKind) const;
    // 0 and the default name of 0x117 (job), 0x205 (page, made free) or
    // 0x21F (popup page, made free); 1 for another id.
    HRESULT GetDefaultName(std::int32_t propertyId, VARIANT* out) const;
    // The name a create command brings in its item of propertyId (0x205 or
    // 0x21F): the value is copied; a text is checked: 0xF0000813 for a
    // forbidden character, 0xF0000811 (page) / 0xF0000812 (popup page) when
    // taken; a free non-empty text sets nameGiven to 1. 0 otherwise.
    HRESULT GetNameForCreate(CQ8Command* command, std::int32_t propertyId, VARIANT* value, std::string* text,
                             std::int32_t* nameGiven) const;
    // Appends the member file name of the page (types 1, 15) or popup page
    // (2, 16) of that name to text; 1 for a null text, another type or an
    // unknown name.
    HRESULT FindPageFileName(std::int32_t commandType, const std::string& name, std::string* text) const;
    // Shortens the name to the limit as its first characters followed by
    // "~1" ... "~499", the first one free: 0; 1 when the name fits already;
    // E_INVALIDARG for an empty name or a limit of 0 or less; E_FAIL when no
    // free short name exists.
    HRESULT ShortenName(std::string* name, std::int32_t limit) const;
    // The renames of the panel's pages and popup pages and the group moves
    // of its popup pages, with everything that follows them in the panel
    // (the rename service, CQ7PanelRenames).
    HRESULT RenamePageObject(CQ7Page& page, const VARIANT& value) override;
    HRESULT RenamePopupPageObject(CQ7PopupPage& popup, const VARIANT& value) override;
    HRESULT MovePopupPageGroup(CQ7PopupPage& popup, const VARIANT& value) override;
    // The page and popup-page tables, their lists, names and name indexes.
    CQ7PanelIdLists& IdLists() { return m_idLists; }
    const CQ7PanelIdLists& IdLists() const { return m_idLists; }
    // Removes the page-list (popup-page-list) entry the command names: by
    // the item's text when no object is resolved, else by the object's name,
    // else by the command's id. 1 for other command types.
    HRESULT RemoveCommandPageListEntry(CQ8Command* command);
    // Reads the page (popup page) of that list entry from the project and
    // loads it under the entry's id.
    HRESULT ReadPageMember(const std::string& name, const std::string& memberFile, CQ7Page** out);
    HRESULT ReadPopupPageMember(const std::string& name, const std::string& memberFile, CQ7PopupPage** out);
    // Writes the object into the member or file the target names.
    HRESULT WritePageMember(const VARIANT& target, CQ7Page* page, VARIANT_BOOL flag);
    HRESULT WritePopupPageMember(const VARIANT& target, CQ7PopupPage* popupPage, VARIANT_BOOL flag);
    // The save of one page (popup page) into the member the name (a BSTR)
    // gives, through the project storage: E_INVALIDARG for a name of
    // another type or a null object; option is the page writer's
    // external-button option (-1 with them). A saved page is stored under
    // its entry's file from then on.
    HRESULT SavePageFile(const VARIANT& memberName, CQ7Page* page, std::int32_t option);
    HRESULT SavePopupPageFile(const VARIANT& memberName, CQ7PopupPage* popupPage, std::int32_t option);
    // Whether WriteMapData would write any section: the project then has a
    // map member, which the panel member names.
    bool HasMapContent() const;
    // Whether WriteMapData would store an image or sound file into the
    // project (a record changed since its file was stored, every record for
    // a folder save); one that stores none only reads the panel.
    bool MapStoresFiles() const;
    // The pages and then the popup pages a project save writes, in the
    // panel's list order: the object of each that is in memory, else the
    // member it lies in.
    HRESULT GetPagesToSave(std::vector<CPageToSave>* out) const;
    // A page (popup page) saved into its entry's file lies there from now on.
    void NotePageSaved(bool popup, const std::string& name);
    // Every page and popup-page member that could not be read, with why, in
    // list order, then every reference of the map member the open could not
    // use.
    std::vector<CMemberDamage> GetDamagedMembers() const;
    // Notes on the entry why its member could not be read; the result, a failure.
    HRESULT NoteUnreadMember(IProjectStorage& storage, CPageFileList& entry, bool popup, HRESULT result);
    // Checks the member of every page and popup page not in memory, without
    // building them (they are read when first needed), and notes why each
    // that cannot be read cannot; the open names them all at once.
    void CheckPageMembers();
    // Notes why the member of the listed page could not be read; the page
    // stays listed, and the save keeps its member as it stands.
    void NotePageMemberDamage(bool popup, const std::string& name, const std::string& reason, HRESULT result);

private:
    // The commands of the page and popup-page types; each works on the
    // panel's current command.
    struct PageCommandFlags {
        bool modifiedBefore = false;
        bool setupProject = false;
        bool ordinaryTarget = false;
    };
    HRESULT SetPageObjectValue(CQ8Command* command, bool popup);
    HRESULT CreatePageObject(CQ8Command* command);
    HRESULT CreatePopupPageObject(CQ8Command* command);
    HRESULT RemovePageObject(CQ8Command* command, bool popup);
    // The id of the popup page a remove command names: by the item's name
    // in the popup list, else the command's popup-page id.
    std::int32_t ListedPopupPageId(const CQ8Command* command) const;
    HRESULT CutPageObject(CQ8Command* command, bool popup, const PageCommandFlags& flags);
    HRESULT PastePageObject(CQ8Command* command, const PageCommandFlags& flags);
    HRESULT OpenPageObject(CQ8Command* command, bool popup);
    HRESULT SavePageObject(CQ8Command* command, bool popup);
    HRESULT ClosePageObject(CQ8Command* command, bool popup, const PageCommandFlags& flags);
    HRESULT RunPageFollowUp(CQ8Command* command, std::int32_t propertyId, const std::string& name);
    bool PanelTypeHasDynamicSetupPages() const;

public:
    // ---- end of page names and page commands ----

    // ---- Commands ----
    // Runs a command that reached the panel: finds the handler of its type
    // and action in the panel's command table (CQ7PanelCommandTable). The
    // panel's current command is restored on every path.
    HRESULT ExecuteCommand(CQ8Command* command);
    // The table's handlers run the panel's private command functions.
    friend class CQ7PanelCommandTable;

    // ---- Undo history ----
    CQ7UndoHistory& UndoHistory() { return *m_undoHistory; }
    const CQ7UndoHistory& UndoHistory() const { return *m_undoHistory; }
    HRESULT PushUndo(CQ8Command* command);
    // Notes on the running paste's root command a file the paste stored in
    // the project under a name it did not have (type CT_Image or CT_Sound).
    void NotePastedFile(std::int32_t type, const std::string& name);
    // Where the notes of files a paste goes on to store will begin.
    std::int32_t MarkPastedFiles() override;
    // A paste that failed after storing files: the files noted since the
    // mark leave the folder, their records are excluded (as the paste's
    // undo would leave them) and the notes are withdrawn.
    void TakeBackPastedFiles(std::int32_t mark) override;
    // Gives the command's undo record the removal of the files noted on it
    // (after everything else the undo does) and its redo record their return
    // (before anything else, so that the pasted objects find them).
    void FoldPastedFilesIntoUndo(CQ8Command* command);
    HRESULT PeekUndoCommand(CQ8Command** out);
    HRESULT PopUndoCommand(CQ8Command** out);
    HRESULT PeekRedoCommand(CQ8Command** out);
    HRESULT PopRedoCommand(CQ8Command** out);

    // ---- IUndoHistoryOwner ----
    HRESULT FindOpenPanel(std::int32_t panelId, CQ7Panel** out) override;
    HRESULT FindPage(CQ7Panel* panel, std::int32_t pageId, CQ7Page** out) override;
    HRESULT FindPopupPage(CQ7Panel* panel, std::int32_t popupPageId, CQ7PopupPage** out) override;
    HRESULT FindButtonOnPage(CQ7Page* page, std::int32_t buttonId, CQ7Button** out) override;
    HRESULT FindButtonOnPopupPage(CQ7PopupPage* popupPage, std::int32_t buttonId, CQ7Button** out) override;

    // ---- Properties ----
    // The values are held by CQ7PanelSettings; these methods forward to it.
    // Text setters: a BSTR of fewer than 260 characters, else 1; a text that
    // differs only in letter case is not taken; a change is recorded.
    HRESULT SetDesignVersion(const VARIANT& value);
    HRESULT SetFileRevision(const VARIANT& value);
    HRESULT SetUserProfile(const VARIANT& value);
    HRESULT SetDealerId(const VARIANT& value);
    HRESULT SetSalesOrder(const VARIANT& value);
    HRESULT SetPurchaseOrder(const VARIANT& value);
    HRESULT SetJobComment(const VARIANT& value);
    HRESULT SetDesignerId(const VARIANT& value);
    HRESULT SetCreationDate(const VARIANT& value);
    HRESULT SetRevisionDate(const VARIANT& value);
    HRESULT SetLastSaveDate(const VARIANT& value);
    HRESULT SetFileName(const VARIANT& value);
    HRESULT SetPowerUpPage(const VARIANT& value);
    HRESULT SetStartupString(const VARIANT& value);
    HRESULT SetWakeupString(const VARIANT& value);
    HRESULT SetSleepString(const VARIANT& value);
    HRESULT SetStandbyString(const VARIANT& value);
    HRESULT SetShutdownString(const VARIANT& value);
    HRESULT SetIdlePage(const VARIANT& value);
    HRESULT SetScreenDescription(const VARIANT& value);
    // At most 20 characters.
    HRESULT SetPassword(const VARIANT& value);
    // A BSTR below 260 characters; a trailing double backslash loses one; plain.
    HRESULT SetProjectDirectory(const VARIANT& value);
    HRESULT SetProjectFolder(const std::string& folder);
    // The job name checks, then the name setter of the model object base.
    HRESULT SetJobName(const VARIANT& value);
    // 0xF000080B / 0xF000080C when a page / popup page has the name (letter
    // case ignored), 0xF000080D when it is the current job name; else 0.
    HRESULT CheckNameInUse(const std::string& name) const;
    // A SAFEARRAY of BSTR (else 1): the list becomes its elements; the old
    // list is recorded; feature 5 counts a panel with power-up popups.
    HRESULT SetPowerUpPopupPages(const VARIANT& value);
    // The list as a SAFEARRAY of BSTR with lower bound 0.
    HRESULT GetPowerUpPopup(VARIANT* out) const;
    // Integer setters: exactly the property's type, in range, else 1.
    HRESULT SetProtection(const VARIANT& value);
    HRESULT SetPortCount(const VARIANT& value);
    HRESULT SetChannelCount(const VARIANT& value);
    // Set by the project reader only (0 to 32767); no command reaches them.
    HRESULT SetAddressCount(const VARIANT& value);
    HRESULT SetLevelCount(const VARIANT& value);
    HRESULT SetFeedbackBlinkRate(const VARIANT& value);
    HRESULT SetIdleTimeout(const VARIANT& value);
    HRESULT SetScreenRefresh(const VARIANT& value);
    HRESULT SetScreenRotate(const VARIANT& value);
    HRESULT SetBrightness(const VARIANT& value);
    HRESULT SetMarqueeSpeed(const VARIANT& value);
    // Boolean setters: VT_BOOL only, else 1.
    HRESULT SetPageTracking(const VARIANT& value);
    HRESULT SetCursor(const VARIANT& value);
    HRESULT SetGeneratedFilenames(const VARIANT& value);
    HRESULT SetLockEdits(const VARIANT& value);
    HRESULT SetSpecifyPortCount(const VARIANT& value);
    HRESULT SetSpecifyChanCount(const VARIANT& value);
    HRESULT SetSetupPagesProject(const VARIANT& value);
    // Plain stamps of the document manager; never recorded.
    void SetAppCreatedText(const std::string& text) { m_settings.SetAppCreatedText(text); }
    void SetAppModifiedText(const std::string& text) { m_settings.SetAppModifiedText(text); }
    HRESULT SetBuildNumberValue(std::int32_t value);
    HRESULT SetBuildNumberModValue(std::int32_t value);
    void SetBuildStatusModValue(std::int16_t value) { m_settings.SetBuildStatusModValue(value); }
    HRESULT SetSourceFileName(const VARIANT& value);
    HRESULT SetSavedFileRevision(const VARIANT& value);
    HRESULT SetRevisionChanged(std::int32_t value);
    VARIANT_BOOL GetRevisionChanged() const { return m_settings.RevisionChanged(); }
    // Plain: any I2.
    HRESULT SetFormatVersion(const VARIANT& value);
    HRESULT GetFormatVersion(VARIANT* out) const;

    // Getters: 1 for a null out, else 0 and the current value.
    HRESULT GetJobName(VARIANT* out) const;
    HRESULT GetJobComment(VARIANT* out) const;
    HRESULT GetBrightness(VARIANT* out) const;
    HRESULT GetProtection(VARIANT* out) const;
    HRESULT GetLockEdits(VARIANT* out) const;
    HRESULT GetFileNameValue(VARIANT* out) const;
    HRESULT GetCreationDate(VARIANT* out) const;
    HRESULT GetRevisionDate(VARIANT* out) const;
    HRESULT GetUniqueID(VARIANT* out) const;
    HRESULT GetColorFile(VARIANT* out) const;
    HRESULT GetActivePalette(VARIANT* out) const;
    HRESULT GetGraphicsVersion(VARIANT* out) const;
    HRESULT GetQ8appsVersion(VARIANT* out) const;
    HRESULT GetPanelType(VARIANT* out) const override;
    HRESULT GetSetupPagesProject(VARIANT* out) const override;
    HRESULT GetScreenWidth(VARIANT* out) const override;
    HRESULT GetScreenHeight(VARIANT* out) const override;
    std::int32_t PortCount() const { return m_settings.Counts().port; }
    std::int32_t ChannelCount() const { return m_settings.Counts().channel; }
    std::int32_t AddressCount() const { return m_settings.Counts().address; }
    std::int32_t LevelCount() const { return m_settings.Counts().level; }
    VARIANT_BOOL GetLockEditsFlag() const { return m_settings.LockEdits(); }
    VARIANT_BOOL GetUndoFlag() const { return m_undoEnabled; }
    VARIANT_BOOL GetRedoFlag() const { return m_noRedo; }

    // ---- Document-manager queries ----
    // The saved-once flag: 1 once the project saving wrote the panel into
    // its archive for the first time, else 0.
    std::int32_t GetSavedOnceFlag() const { return m_savedOnce; }
    void SetSavedOnceFlag(std::int32_t flag) { m_savedOnce = flag; }
    // ---- end of document-manager queries ----

    const std::string& FileNameText() const { return m_settings.FileName(); }
    const std::string& UniqueIDText() const { return m_settings.UniqueID(); }
    const std::string& CreationDateText() const { return m_settings.CreationDate(); }
    const std::string& PowerUpPageText() const { return m_settings.PowerUpPage(); }
    const std::string& IdlePageText() const { return m_settings.IdlePage(); }
    const std::string& FileRevisionText() const { return m_settings.FileRevision(); }
    const std::string& SavedFileRevisionText() const { return m_settings.SavedFileRevision(); }
    const std::string& LastSaveDateText() const { return m_settings.LastSaveDate(); }
    const std::string& RevisionDateText() const { return m_settings.RevisionDate(); }
    const std::string& AppCreatedText() const { return m_settings.AppCreated(); }
    const std::string& AppModifiedText() const { return m_settings.AppModified(); }
    std::int16_t BuildNumber() const { return m_settings.BuildNumber(); }
    std::int16_t BuildNumberMod() const { return m_settings.BuildNumberMod(); }
    std::int16_t BuildStatusMod() const { return m_settings.BuildStatusMod(); }
    std::int16_t FormatVersion() const { return m_settings.FormatVersion(); }
    std::int32_t ActivePalette() const { return m_activePalette; }
    std::vector<std::string>& PowerUpPopupList() { return m_settings.PowerUpPopups(); }

    // The project file the panel was opened from or last saved to.
    VARIANT_BOOL GetHasFile() const { return m_hasFile; }
    void SetHasFile(VARIANT_BOOL on) { m_hasFile = on ? VARIANT_TRUE : VARIANT_FALSE; }
    // The project archive open in the storage layer, -1 when none.
    std::int32_t ArchiveHandle() const override { return m_archiveHandle; }
    void SetArchiveHandle(std::int32_t handle) { m_archiveHandle = handle; }
    // Set while the project is written into a transfer folder.
    void SetWritingForTransfer(VARIANT_BOOL on) { m_writingForTransfer = on ? VARIANT_TRUE : VARIANT_FALSE; }
    VARIANT_BOOL GetWritingForTransfer() const { return m_writingForTransfer; }

    // ---- Properties by id, panel type, device features ----
    // The current value of one of the panel's own properties (the ids of the
    // panel block and the three folder ids): 0 and the value; S_FALSE for a
    // null out; 0 and VT_EMPTY for an id the panel does not answer.
    HRESULT GetPanelProperty(std::int32_t propertyId, VARIANT* out) const;
    // Getters of single properties: 1 for a null out, else 0 and the value
    // in the property's type.
    HRESULT GetPassword(VARIANT* out) const;
    HRESULT GetMapFile(VARIANT* out) const;
    HRESULT GetFontFile(VARIANT* out) const;
    HRESULT GetThemeFile(VARIANT* out) const;
    HRESULT GetExternalButtonFile(VARIANT* out) const;
    HRESULT GetAppFile(VARIANT* out) const;
    HRESULT GetFileVersion(VARIANT* out) const;
    HRESULT GetDesignVersion(VARIANT* out) const;
    HRESULT GetFileRevision(VARIANT* out) const;
    HRESULT GetUserProfile(VARIANT* out) const;
    HRESULT GetDealerId(VARIANT* out) const;
    HRESULT GetSalesOrder(VARIANT* out) const;
    HRESULT GetPurchaseOrder(VARIANT* out) const;
    HRESULT GetDesignerId(VARIANT* out) const;
    HRESULT GetLastSaveDate(VARIANT* out) const;
    HRESULT GetProjectDirectory(VARIANT* out) const;
    HRESULT GetPortCount(VARIANT* out) const;
    HRESULT GetAddressCount(VARIANT* out) const;
    HRESULT GetChannelCount(VARIANT* out) const;
    HRESULT GetLevelCount(VARIANT* out) const;
    HRESULT GetPowerUpPage(VARIANT* out) const;
    HRESULT GetFeedbackBlinkRate(VARIANT* out) const;
    HRESULT GetStartupString(VARIANT* out) const;
    HRESULT GetWakeupString(VARIANT* out) const;
    HRESULT GetSleepString(VARIANT* out) const;
    HRESULT GetStandbyString(VARIANT* out) const;
    HRESULT GetShutdownString(VARIANT* out) const;
    HRESULT GetIdlePage(VARIANT* out) const;
    HRESULT GetIdleTimeout(VARIANT* out) const;
    HRESULT GetExtButtonsKey(VARIANT* out) const;
    HRESULT GetScreenRefresh(VARIANT* out) const;
    HRESULT GetScreenRotate(VARIANT* out) const;
    HRESULT GetScreenDescription(VARIANT* out) const;
    HRESULT GetPageTracking(VARIANT* out) const;
    HRESULT GetCursor(VARIANT* out) const;
    HRESULT GetGeneratedFilenames(VARIANT* out) const;
    HRESULT GetAppCreated(VARIANT* out) const;
    HRESULT GetBuildNumber(VARIANT* out) const;
    HRESULT GetAppModified(VARIANT* out) const;
    HRESULT GetBuildNumberMod(VARIANT* out) const;
    HRESULT GetBuildStatusMod(VARIANT* out) const;
    HRESULT GetColorChoice(VARIANT* out) const;
    HRESULT GetSpecifyPortCount(VARIANT* out) const;
    HRESULT GetSpecifyChanCount(VARIANT* out) const;
    HRESULT GetMarqueeSpeed(VARIANT* out) const;
    // The result of checking the last external-button template read against
    // the screen (I4); the template reader stores it.
    HRESULT GetExternalButtonsValidation(VARIANT* out) const;
    void SetExternalButtonsValidation(std::int32_t result) { m_settings.SetExternalButtonsValidation(result); }

    // Panel type: a BSTR below 260 characters naming a panel type of the
    // database, a part of a name allowed; stored in the database's form. A
    // new type brings its no-sound and sub-page-view flags and files its
    // reserved codes as "[Reserved]" entries. 1 when no type matches.
    HRESULT SetPanelType(const VARIANT& value);
    // Files the panel type's reserved codes (ports 1 to 100) in the channel,
    // address and level maps: 0 when a code was filed, 1 when none was,
    // E_INVALIDARG for an empty name, else the lookup's result.
    HRESULT ReadReservedCodeGroups(const std::string& panelTypeName);
    // An I2 that is a width (height with the current width) of one of the
    // panel type's resolutions; 0 also when none offers it (nothing changes).
    HRESULT SetScreenWidth(const VARIANT& value);
    HRESULT SetScreenHeight(const VARIANT& value);
    // The external-button template member of the resolution that the current
    // size names (the entry of the external-buttons key, else the default
    // entry); empty when there is none.
    HRESULT GetExternalButtonTemplateName(std::string* out) const;
    // A BSTR; taken when one of the panel type's colour selections has the
    // name (letter case ignored). Always 0 for a BSTR.
    HRESULT SetColorChoice(const VARIANT& value);
    HRESULT SetFileVersion(const VARIANT& value);
    // Plain setters (no comparison, no undo).
    HRESULT SetMapFile(const VARIANT& value);
    HRESULT SetFontFile(const VARIANT& value);
    HRESULT SetThemeFile(const VARIANT& value);
    HRESULT SetExternalButtonFile(const VARIANT& value);
    HRESULT SetAppFile(const VARIANT& value);
    HRESULT SetExtButtonsKey(const VARIANT& value);
    HRESULT SetUniqueID(const VARIANT& value);
    HRESULT SetGraphicsVersion(const VARIANT& value);
    HRESULT SetQ8appsVersion(const VARIANT& value);
    HRESULT SetAppCreated(const VARIANT& value);
    HRESULT SetAppModified(const VARIANT& value);
    HRESULT SetBuildNumber(const VARIANT& value);
    HRESULT SetBuildNumberMod(const VARIANT& value);
    HRESULT SetBuildStatusMod(const VARIANT& value);
    // VT_BOOL only; a change is recorded.
    HRESULT SetNoSoundFlag(const VARIANT& value);
    HRESULT SetSubPageViewFlag(const VARIANT& value);
    VARIANT_BOOL GetNoSoundFlag() const override { return m_settings.NoSound(); }
    HRESULT GetSubPageViewFlag(VARIANT_BOOL* out) const;
    HRESULT GetSourceFileName(VARIANT* out) const;
    HRESULT GetPopupGroupCount(std::int32_t* out) const;
    HRESULT GetSubPageSetCount(std::int32_t* out) const;
    const std::string& ExtButtonsKeyText() const { return m_settings.ExtButtonsKey(); }
    const std::string& ColorChoiceText() const { return m_settings.ColorChoice(); }

    // Built-in devices. Sensor ports: VT_I4 from 0 to 100 and not the setup
    // port; sensor codes: VT_I4 from 0 to 600 (levels) or 4000 (channels).
    // Each change re-files the feature's code-map entry. Else 1.
    HRESULT SetLightSensorLevelPort(const VARIANT& value);
    HRESULT SetLightSensorLevelCode(const VARIANT& value);
    HRESULT SetLightSensorChannelPort(const VARIANT& value);
    HRESULT SetLightSensorChannelCode(const VARIANT& value);
    HRESULT SetMotionSensorChannelPort(const VARIANT& value);
    HRESULT SetMotionSensorChannelCode(const VARIANT& value);
    HRESULT SetBatteryLevelPort(const VARIANT& value);
    HRESULT SetBatteryLevelCode(const VARIANT& value);
    HRESULT SetCradleChannelPort(const VARIANT& value);
    HRESULT SetCradleChannelCode(const VARIANT& value);
    // IR ports: VT_I4 from 0 to 100; the VoIP command port from 1 to 100.
    HRESULT SetIrPortORV38Emit(const VARIANT& value);
    HRESULT SetIrPortORV455Emit(const VARIANT& value);
    HRESULT SetIrPortORV38Recv(const VARIANT& value);
    HRESULT SetIrPortORV455Recv(const VARIANT& value);
    HRESULT SetVoipCommandPort(const VARIANT& value);
    // The port of any user IR number: VT_I4 from 0 to 100; a number without
    // an entry reads as 0 and gets one on its first non-zero port.
    HRESULT SetIrPortUser1(std::int32_t number, const VARIANT& value);
    HRESULT GetUserIRPort(std::int32_t number, VARIANT* out) const;
    const std::map<std::int32_t, std::int32_t>& UserIRPorts() const { return m_devices.UserIRPorts(); }
    // An irPortEntry item: children 0x3002 (the number) and 0x3003 (the
    // port), in that order; E_INVALIDARG when they are not there.
    HRESULT SetUserIRPortEntry(const CQ7DataModelItem* item);
    HRESULT GetSetupPort(VARIANT* out) const;
    HRESULT GetLightSensorLevelPort(VARIANT* out) const;
    HRESULT GetLightSensorLevelCode(VARIANT* out) const;
    HRESULT GetLightSensorChannelPort(VARIANT* out) const;
    HRESULT GetLightSensorChannelCode(VARIANT* out) const;
    HRESULT GetMotionSensorChannelPort(VARIANT* out) const;
    HRESULT GetMotionSensorChannelCode(VARIANT* out) const;
    HRESULT GetBatteryLevelPort(VARIANT* out) const;
    HRESULT GetBatteryLevelCode(VARIANT* out) const;
    HRESULT GetCradleChannelPort(VARIANT* out) const;
    HRESULT GetCradleChannelCode(VARIANT* out) const;
    HRESULT GetIrPortORV38Emit(VARIANT* out) const;
    HRESULT GetIrPortORV455Emit(VARIANT* out) const;
    HRESULT GetIrPortORV38Recv(VARIANT* out) const;
    HRESULT GetIrPortORV455Recv(VARIANT* out) const;
    HRESULT GetVoipCommandPort(VARIANT* out) const;
    // The reserved-code check of a kind (0 channel, 1 address, 2 level);
    // E_INVALIDARG for another kind.
    HRESULT GetCheckReservedCodes(std::int32_t kind, VARIANT* out) const;

private:
    // ---- IQ7DeviceFeatureHost ----
    void RecordDeviceChange(const VARIANT& oldValue) override;
    void RefileDeviceCode(std::int32_t kind, std::int32_t codePropertyId, std::int32_t port, std::int32_t code,
                          const std::string& holderName) override;
    std::int32_t DeviceSetupPort() const override { return m_settings.SetupPort(); }
    // ---- IQ7PanelSettingsHost ----
    void RecordSettingChange(const VARIANT& oldValue) override;
    const std::string& SettingsJobName() const override;
    void CountSettingFeature(std::int32_t feature, std::int32_t delta) override;
    HRESULT FindSettingsPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const override;
    void FileReservedCodes(const std::string& panelType) override;
    HRESULT LookUpPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const;

private:
    template <typename T>
    using IdTable = CQ7PanelIdLists::IdTable<T>;

    bool Initialize();

    void NotifyProgress(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, const std::string& text);
    // The walk of CleanImageReferences and CleanSoundReferences.
    HRESULT CleanMissingReferences(const std::vector<std::string>& names, const char* completeText,
                                   const std::function<void(const std::string&)>& remove);
    HRESULT SetPanelProperty(CQ8Command* command);
    HRESULT LoadPageFromProject(std::int32_t pageId, CQ7Page** out);
    HRESULT LoadPopupPageFromProject(std::int32_t popupId, CQ7PopupPage** out);
    // Code maps: the recount's walks, the release stages.
    void RecountCodeMaps(bool countPorts, bool countChannels);
    void ReleaseCodeMaps();

    // Flags of storage, the clipboard and the counting of features.
    std::int32_t m_savedOnce = 0;
    CQ7PanelClipboardState m_clipboard;
    VARIANT_BOOL m_featureCounting = VARIANT_TRUE;
    std::int32_t m_undoStackSize = 500;
    VARIANT_BOOL m_noRedo = VARIANT_FALSE;
    VARIANT_BOOL m_undoEnabled = VARIANT_TRUE;

    // Project-wide settings: texts, numbers and flags by property id; the
    // property setters and getters forward to it.
    CQ7PanelSettings m_settings{*this};
    // The colour file names the active palette.
    std::string m_colorFile;

    IQ7PanelDocHost* m_docManager = nullptr;  // not owned
    VARIANT_BOOL m_modified = VARIANT_FALSE;
    VARIANT_BOOL m_hasFile = VARIANT_FALSE;
    VARIANT_BOOL m_writingForTransfer = VARIANT_FALSE;

    // The page and popup-page tables, their lists, names and name indexes.
    CQ7PanelIdLists m_idLists;
    CQ7PanelPopupGroups m_popupGroups;

    std::unique_ptr<IUndoPreferences> m_undoPreferences;
    std::unique_ptr<CQ7UndoHistory> m_undoHistory;

    // Image and sound records, and the member files taken out of the project.
    std::unique_ptr<CQ7ColImageMap> m_images;
    CQ7PanelDynamicImages m_dynamicImages{*this};
    CQ7PanelDynamicData m_dynamicData{*this};
    std::unique_ptr<CQ7ColSoundMap> m_sounds;
    std::vector<std::string> m_removedFiles;
    // Resource files open in outside editors, by full path.
    std::unordered_map<std::string, CQ7ResourceFile> m_resourceFiles;

    // Working folders.
    CQ7PanelWorkingFolders m_folders;
    std::string m_memberFolder;

    std::int32_t m_archiveHandle = -1;
    VARIANT_BOOL m_memberFolderFlag = VARIANT_FALSE;
    std::int32_t m_activePalette = 0;
    std::map<std::int32_t, std::int32_t> m_featureUse;

    // The built-in devices' ports and codes; the setters above forward to it.
    CQ7PanelDeviceFeatures m_devices{*this};

    // Code maps by kind, each made on its first entry; the reserved-code
    // checks of the channel, address and level codes.
    CQ7PanelCodeMaps m_codeMaps{*this};


    // ---- External-button maps ----
    // The panel type's template of external (hardware) buttons is the map
    // with id 0; each page with external buttons has a map with the page id
    // and name, a copy of the template whose buttons follow it until they
    // override it. Every id taken here may be a holder id: ids of 1002 and
    // more are reduced by 1002 (1002 the template, 1007 the map of page 5).
    // Lookups by id take the first map of that id in list order.
public:
    // Appends the map (the list is made on first use); 1 for null.
    HRESULT AddExternalButtonMap(std::unique_ptr<CQ7ExternalButtonMap> map);
    // 1 for an id of 0 or less or when no map has the id.
    HRESULT SetExternalButtonMapName(std::int32_t mapId, const std::string& name);
    // Adds a copy of the template under the holder's id with the name; 1
    // (traced) without template.
    HRESULT CopyExternalButtonTemplate(std::int32_t holderId, const std::string& name) override;
    // Gives the panel's maps of the same ids the data of the source maps'
    // buttons, paired by class (1..20) and button id: page buttons only
    // when they override the template; a template button also reaches the
    // page copies that follow it. nameFlag -1 also takes the names.
    // E_INVALIDARG for null, 1 when the panel has no maps.
    HRESULT MergeExternalButtonMaps(const std::vector<CQ7ExternalButtonMap*>* sources, std::int32_t nameFlag) override;
    bool HasExternalButtons() const override;
    bool HasExternalButtonMap(std::int32_t mapId) const;
    // 1 when no map has the id or the map lacks the button.
    HRESULT GetExternalButton(std::int32_t mapId, std::int32_t buttonId, CQ7Button** out) const;
    // The buttons of that id on the page copies that follow the global
    // external buttons.
    std::vector<CQ7Button*> ExternalButtonsFollowing(std::int32_t buttonId) const;

    // ---- Power assign ----
    // Runs the power-assign command on the holder page (or, with none, on
    // the external buttons of the holder id 1002 and above): 0; 1 when
    // nothing could be done; E_FAIL when the allocation failed.
    HRESULT ExecutePowerAssign(CQ7Page* holder, std::int32_t holderId, CQ8Command* command);
    // The property painter's paint command, the panel's current command, on
    // the external buttons of its holder (1002 and above).
    HRESULT PaintExternalButtons();
    // One allocation step of kind 0 channel, 1 address, 2 level (the flags
    // -1 for true): 0, or 1 for a failure or a clash.
    HRESULT NextPowerAssignCode(std::int32_t kind, std::vector<std::int32_t>* ports, std::vector<std::int32_t>* codes,
                                std::int32_t* runningPort, std::int32_t* runningCode, std::int16_t wrap,
                                std::int16_t split, std::int16_t contiguous, std::int16_t reuse,
                                std::int32_t startPort, std::int32_t* previousCode, std::int32_t* outPort,
                                std::int32_t* outCode);
    // 0 and the map; 1 (out untouched) when there is none.
    HRESULT GetExternalButtonMap(std::int32_t mapId, CQ7ExternalButtonMap** out) const override;
    // Deletes the first map of the id and the maps of that id right after
    // it; 1 when there is none.
    HRESULT RemoveExternalButtonMap(std::int32_t mapId);
    // 1 when there is no map; else every map goes, 0.
    HRESULT RemoveAllExternalButtonMaps();
    // The whole list of maps handed over, the panel left without any; and a
    // list handed back in place of the present one, whose maps are deleted.
    std::unique_ptr<CQ7PanelExternalButtons::MapList> TakeExternalButtonMaps()
    {
        return m_externalButtons.TakeExternalButtonMaps();
    }
    void RestoreExternalButtonMaps(std::unique_ptr<CQ7PanelExternalButtons::MapList> maps)
    {
        m_externalButtons.RestoreExternalButtonMaps(std::move(maps));
    }
    // The frame around the screen that the external buttons sit in; the
    // setters store without undo and without range check (1 for a value of
    // another type, or an image name of 260 characters or more).
    HRESULT GetExtButtonFrameImage(VARIANT* out) const;
    HRESULT GetExtButtonFrameLeft(VARIANT* out) const;
    HRESULT GetExtButtonFrameTop(VARIANT* out) const;
    HRESULT GetExtButtonFrameWidth(VARIANT* out) const;
    HRESULT GetExtButtonFrameHeight(VARIANT* out) const;
    HRESULT SetExtButtonFrameImage(const VARIANT& value);
    HRESULT SetExtButtonFrameLeft(const VARIANT& value);
    HRESULT SetExtButtonFrameTop(const VARIANT& value);
    HRESULT SetExtButtonFrameWidth(const VARIANT& value);
    HRESULT SetExtButtonFrameHeight(const VARIANT& value);
    // The external-button member: the root (0x101) holds "externalButtons"
    // with one page element per map, every button of the template and the
    // overriding ones of the page maps, without position or size. The
    // numbers go to the progress notes. 0 or the first failing button's
    // code (the later buttons are written all the same); E_INVALIDARG for
    // a null root.
    HRESULT WriteExternalButtons(CQ7DataModelItem* root, std::int32_t itemRange, std::int32_t overallValue,
                                 std::int32_t overallRange);
    // One holder's snapshot: the frame, then every button of the map with
    // its position and size. 0 or the first failure; E_INVALIDARG without
    // maps, for a null item or a negative id.
    HRESULT WriteExternalButtonHolder(CQ7DataModelItem* item, std::int32_t mapId);
    // An external-button tree (the member or a template) into the maps: a
    // button whose id its map holds already updates that button. 0 or the
    // first error; progress only when one of the numbers is above 0.
    HRESULT ReadExternalButtons(const CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                                std::int32_t overallValue, std::int32_t overallRange);
    // Reads the panel type's template file (a plain name in the panel-type
    // folder), stores the frame check's result as the validation value and
    // reads its buttons; width or height 0 take the panel's.
    HRESULT ReadExternalButtonTemplate(const std::string& fileName, std::int32_t pageWidth, std::int32_t pageHeight);
    // 0 or the frame image check's code 0xF000082A to 0xF000082F.
    HRESULT CheckExternalButtonFrame(const CQ7DataModelItem* tree, std::int32_t pageWidth, std::int32_t pageHeight);
    // The template of the panel's current resolution, read again; 1 when
    // the resolution names none.
    HRESULT ReloadExternalButtonTemplate();
    // Reads the named member of the panel type (a plain name) through the
    // project storage, stores the frame check's result as the validation
    // value and reads its external buttons into the panel; width or height
    // 0 take the panel's. E_INVALIDARG for an empty name or without a
    // document manager, E_ACCESSDENIED for a name that is not plain.
    HRESULT ReadProjectPart(const std::string& memberName, std::int32_t pageWidth, std::int32_t pageHeight);
    // A property set (CT_Button, CA_SetValue) on an external button of a
    // holder from 1002; see CQ7PanelExternalButtons.cpp. 1 for other
    // commands.
    HRESULT ExecuteExternalButtonCommand(CQ8Command* command) override;
    // What the event-action containers of the panel's pages and buttons use
    // of the panel (its code maps, names and paste controls); made on first
    // use.
    Q8DataModel::IQ8ActionPanel* GetActionPanel() override;
    // The panel's own event-action container (no events of its own: an
    // empty event mask), made by initialisation; null once released.
    Q8DataModel::CQ8ActionContainer* PanelActionContainer() const { return m_panelActions.get(); }

private:
    HRESULT ReadExternalButtonPage(const CQ7DataModelItem& page);
    HRESULT ReadExternalButton(const CQ7DataModelItem& item, std::int32_t mapId, const std::string& name,
                               CQ7ExternalButtonMap** map);
    HRESULT ReplaceByTemplateButton(CQ7ExternalButtonMap* map, std::int32_t holderId, std::int32_t buttonId);

    // The maps and their frame; the methods above forward to it.
    CQ7PanelExternalButtons m_externalButtons;
    std::unique_ptr<CQ7PanelActionMaps> m_actionMaps;
    // The panel's own event actions and the owner they answer through.
    std::unique_ptr<CQ7PanelActionOwner> m_panelActionOwner;
    std::unique_ptr<Q8DataModel::CQ8ActionContainer> m_panelActions;
    // ---- end of external-button maps block ----

    // ---- Event maps and action-target upkeep ----
    // The launch (kind 3) and page-flip (kind 5) actions that name another
    // object, indexed by holder, button, event and item id (see
    // CQ7PanelEventMaps); the upkeep keeps the actions in step when a page,
    // popup page or popup group goes or is renamed, reading the holders
    // that are not in memory and folding the generated commands into the
    // undo record of the running command.
public:
    CQ7PanelEventMaps& EventMaps() override { return m_eventMaps; }
    const CQ7PanelEventMaps& EventMaps() const { return m_eventMaps; }
    HRESULT GetEventMap(std::int32_t kind, CQ7PanelEventMaps::Map** out, VARIANT_BOOL create);
    HRESULT AddEventMapEntry(std::int32_t kind, std::unique_ptr<CQ8EventMap> entry);
    HRESULT AddLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                               std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) override;
    HRESULT AddPageFlipActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                 std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) override;
    // Action types 1 and 2 reach the command-string and string-output code
    // maps, 3 and 5 the event maps; E_INVALIDARG for another type.
    HRESULT RemoveEventMapEntries(std::int32_t actionType, std::int32_t holderId, std::int32_t buttonId,
                                  std::int32_t eventIndex) override;
    HRESULT RemoveButtonEventMaps(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT RemoveHolderEventMaps(std::int32_t kind, std::int32_t holderId);
    HRESULT EventMapEntryTargets(std::int32_t kind, const CQ8EventMap* entry, const std::string* name) const;
    bool HasPageFlipMap() const { return m_eventMaps.HasPageFlipMap(); }
    // The upkeep operations; each answers the result of its last step.
    HRESULT DeleteActionsTargetingPage(std::int32_t kind, std::int32_t id);
    HRESULT DeletePopupGroupActions(const std::string& groupName);
    HRESULT RenameEventTargets(std::int32_t kind, std::int32_t id, const std::string& oldName,
                               const std::string& newName, CQ7Page* object);
    HRESULT RenamePopupGroupTargets(const std::string& oldName, const std::string& newName);
    // Build and run the command that deletes the action behind the entry,
    // or sets its text; the command stays in out for the caller's folding.
    HRESULT DeleteEventActionOfEntry(const CQ8EventMap* entry, std::unique_ptr<CQ8Command>* out);
    HRESULT SetEventActionTarget(std::int32_t kind, const std::string& oldName, const std::string& newName,
                                 bool popupGroup, const CQ8EventMap* entry, std::unique_ptr<CQ8Command>* out,
                                 CQ7Page* hint);
    // The action container of the panel (holder 0 or less), a page, a popup
    // page or a button on one, and an event's action list of it; 0 with
    // null when the object carries no container.
    HRESULT GetActionContainer(std::int32_t holderId, std::int32_t buttonId,
                               Q8DataModel::CQ8ActionContainer** out) const;
    HRESULT GetEventActionList(Q8DataModel::CQ8ActionList** out, std::int32_t eventIndex, std::int32_t holderId,
                               std::int32_t buttonId) const;
    // ---- Lookups on the action containers (CQ7PanelLookups.cpp) ----
    // The result of GetActionContainer.
    HRESULT CheckActionContainer(std::int32_t holderId, std::int32_t buttonId) const;
    // E_INVALIDARG for a null flag or an event index above 21; the flag
    // becomes -1 when the container supports the event, else 0; 1 when the
    // object has no container.
    HRESULT SupportsEvent(std::int16_t* flag, std::int32_t eventIndex, std::int32_t holderId,
                          std::int32_t buttonId) const;
    // Each finds the container as GetActionContainer does (its failure is
    // the result); an object without container gives 0 and writes nothing;
    // an event the container does not support gives 1; otherwise the
    // container's answer. E_INVALIDARG for a null out.
    HRESULT GetEventActionProperty(VARIANT* out, std::int32_t actionNumber, std::int32_t eventIndex,
                                   std::int32_t propertyId, std::int32_t holderId, std::int32_t buttonId) const;
    // Appends copies of the event's actions of the type.
    HRESULT GetEventActionItems(std::int32_t eventIndex, std::int32_t actionType,
                                std::vector<std::unique_ptr<Q8DataModel::CQ8Action>>* out, std::int32_t holderId,
                                std::int32_t buttonId) const;
    // The event and its actions in a new tree (option not 0: under a root
    // holding the owner's path).
    HRESULT WriteEventData(std::unique_ptr<CQ7DataModelItem>* out, std::int32_t eventIndex, std::int32_t holderId,
                           std::int32_t buttonId, std::int32_t option) const;
    // Every supported event in a new root: 0x101 for the panel, 0x201 for a
    // page or popup page, 0x301 for a button; E_OUTOFMEMORY when it cannot
    // be made; on a failure the root is deleted.
    HRESULT WriteActionContainerData(std::unique_ptr<CQ7DataModelItem>* out, std::int32_t holderId,
                                     std::int32_t buttonId) const;

private:
    // The container of an event: 0 with null for an object without one, 1
    // when the container does not support the event.
    HRESULT FindEventContainer(std::int32_t eventIndex, std::int32_t holderId, std::int32_t buttonId,
                               Q8DataModel::CQ8ActionContainer** out) const;

public:
    // ---- Lists of dynamic images and loaded pages (CQ7PanelLookups.cpp) ----
    // 1 when the panel has no dynamic image or the list is null; else the
    // list is emptied, copies appended in order, 0.
    HRESULT GetDynamicImageList(std::vector<CQ7DynamicImage>* out) const;
    // E_INVALIDARG for a null out.
    HRESULT GetDynamicImageCount(std::int32_t* out) const;
    // 1 when the panel has no dynamic data source or the list is null; else
    // the list is emptied and a copy of every source appended in order; the
    // result of the last append.
    HRESULT GetDynamicDataList(CQ8DynamicDataList* out) const;
    // The list is emptied and the ids of the pages (popup pages) in memory
    // appended in slot order; always 1 (a null list is left alone).
    HRESULT GetPageIDs(std::vector<std::int32_t>* out) const;
    HRESULT GetPopupPageIDs(std::vector<std::int32_t>* out) const;
    // ---- end of lookups ----
    // Folds a command that the running command generated into its undo
    // record and queues it on the document manager; a command that failed
    // (ran is not 0) is deleted. The running command is the given one or
    // the panel's current command.
    HRESULT FoldGeneratedCommand(std::unique_ptr<CQ8Command> generated, HRESULT ran, CQ8Command* running = nullptr);
    // Reads the page (1..500) or popup page (502..1001) into memory when it
    // is not there: 0 when it is in memory afterwards, 1 for other ids.
    HRESULT LoadHolder(std::int32_t holderId);

private:
    // The holders of the entries the test accepts, each read once.
    HRESULT LoadHoldersOf(std::int32_t kind, const std::function<bool(const CQ8EventMap&)>& accept);
    CQ7PanelEventMaps m_eventMaps;
    // ---- end of event maps block ----

    // ---- Drop groups and drop maps ----
    // The drop-target groups (CQ8DropGroupContainer, made with the panel)
    // and the upkeep of the draggable buttons that name them and of the
    // records of both drop maps. The lookups answer E_FAIL without
    // container.
public:
    Q8DataModel::CQ8DropGroupContainer* DropGroups() const { return m_dropGroups.get(); }
    HRESULT GetDropGroup(std::int32_t groupId, Q8DataModel::CQ8DropTargetGroup** out) const;
    HRESULT GetDropGroupByIndex(std::int32_t n, Q8DataModel::CQ8DropTargetGroup** out) const;
    HRESULT GetDropGroupCount(std::int32_t* out) const;
    // The id (0 when none) and the lookup's code.
    HRESULT GetDropGroupIDByName(const std::string& name, std::int32_t* id) const override;
    // -1, then the member's index (-1 when no member); E_FAIL for no group.
    HRESULT GetDropTargetIndex(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId,
                               std::int32_t* index) const;
    // Copies of the drop-group (draggable button) and drop-target records
    // in list order: 0; 1 (vector untouched) without records; E_INVALIDARG
    // for null.
    HRESULT GetDropGroupMaps(std::vector<CQ8ButtonDropGroupMap>* out) const;
    HRESULT GetDropTargetMaps(std::vector<CQ8ButtonDropTargetMap>* out) const;
    // The undoable removal of one target; the command goes to out on success.
    HRESULT RemoveTargetFromGroup(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId,
                                  std::unique_ptr<CQ8Command>* out);
    // Every group's member of the button goes, folded into the running
    // command; 1 without groups.
    HRESULT RemoveTargetFromAllGroups(std::int32_t pageId, std::int32_t buttonId) override;
    HRESULT RenameButtonInGroups(const std::string& oldName, const std::string& newName, std::int32_t pageId,
                                 std::int32_t buttonId) override;
    HRESULT RenamePageInGroups(const std::string& oldName, const std::string& newName, std::int32_t pageId);
    // The records of the page in both drop maps take the new page name.
    HRESULT RenamePageInDropMaps(const std::string& oldName, const std::string& newName, std::int32_t pageId);
    // Reads the holders of the group's draggable buttons into memory.
    HRESULT LoadDropGroupHolders(std::int32_t groupId);
    // The draggable buttons of the group lose it, folded into the running
    // command.
    HRESULT ClearDropGroupButtons(std::int32_t groupId) override;
    // The records and draggable buttons of the old group name take the new.
    HRESULT ChangeDropGroupName(const std::string& oldName, const std::string& newName);
    HRESULT ClearButtonDropGroupByCommand(std::int32_t pageId, std::int32_t buttonId,
                                         std::unique_ptr<CQ8Command>* out);
    HRESULT SetButtonDropGroupByCommand(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                       std::unique_ptr<CQ8Command>* out);
    // A command of type 22: a rename also renames the group in its records
    // and buttons.
    HRESULT ExecuteDropGroupCommand(CQ8Command* command);

private:
    std::unique_ptr<Q8DataModel::CQ8DropGroupContainer> m_dropGroups =
        std::make_unique<Q8DataModel::CQ8DropGroupContainer>(static_cast<Q8DataModel::IQ8DropGroupHost*>(this));
    // ---- end of drop groups block ----

    // ---- Sub-page sets ----
    // The sets (CQ7PanelSubPageSets, made with the panel), the upkeep of
    // the sub-page view buttons that show a deleted set, and the removal of
    // a deleted popup page from every set. The buttons and sets change
    // through commands folded into the running command's undo record.
public:
    CQ7PanelSubPageSets& SubPageSets() { return m_subPageSets; }
    const CQ7PanelSubPageSets& SubPageSets() const { return m_subPageSets; }
    HRESULT GetSubPageSet(std::int32_t setId, CQ7SubPageSet** out) const;
    HRESULT GetSubPageSets(std::map<std::int32_t, CQ7SubPageSet>* out) const;
    // The buttons showing the set are read into memory when they are not
    // there and take the set 0; 1 when no button shows a set.
    HRESULT ClearSubPageSetButtons(std::int32_t setId) override;
    // Sets the button's "Sub-Page Set" to 0 through a command left in out.
    HRESULT ClearButtonSubPageSetByCommand(std::int32_t pageId, std::int32_t buttonId,
                                           std::unique_ptr<CQ8Command>* out);
    // The undoable removal of one page from a set; the command goes to out
    // on success.
    HRESULT RemovePageFromSetByCommand(std::int32_t setId, std::int32_t pageId, std::unique_ptr<CQ8Command>* out);
    // Every set's item of the page goes, folded into the running command;
    // 1 without sets.
    HRESULT RemovePageFromAllSubPageSets(std::int32_t pageId);
    // The sub-page view records: every one goes; 1 when there was none.
    HRESULT DestroySubPageViewButtonMap();
    // A command of type 19.
    HRESULT ExecuteSubPageSetCommand(CQ8Command* command);

private:
    CQ7PanelSubPageSets m_subPageSets{*this};
    // ---- end of sub-page sets block ----

    // ---- Panel information member ----
    // The member "prj.xma": every panel-level property, the page and
    // popup-page lists, the IR port list and the resource lists, built into
    // the given root (its id becomes 0x101). stored 1 marks the listed page
    // and popup-page entries as stored in the archive. 0, E_INVALIDARG for a
    // null root, E_OUTOFMEMORY or the failing list's code; on failure the
    // caller discards the tree.
public:
    HRESULT WritePanelInfo(CQ7DataModelItem* root, std::int32_t stored);
    // The firmware-feature list (nothing when no feature was ever counted)
    // and the palette list; each element is added whole or not at all.
    HRESULT WriteFeatureList(CQ7DataModelItem* parent) const;
    HRESULT WritePaletteList(CQ7DataModelItem* parent) const;
    // Reads the member's tree into this freshly made panel; the four numbers
    // go to the page lists' progress notes. 0, E_INVALIDARG, the page-list
    // reader's code, or the end checks' 0xF0000802 (no named page),
    // 0xF0000828 / 0xF000081C (graphics / applications version above the
    // installed one), 0xF0000842 (no panel type).
    HRESULT ReadPanelInfo(CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                          std::int32_t overallValue, std::int32_t overallRange);
    // One "pageList" element into the page or popup-page list; namedEntry
    // becomes true when an entry carried a name.
    HRESULT ReadPageList(CQ7DataModelItem* list, bool* namedEntry, std::int32_t itemRange,
                         std::int32_t overallValue, std::int32_t overallRange);
    // 0, or E_INVALIDARG for null or another element.
    HRESULT ReadFirmwareFeatureList(CQ7DataModelItem* item);
    // The "irPortList" entries into the user IR port map; E_INVALIDARG when
    // a value cannot be read.
    HRESULT ReadIRPortList(CQ7DataModelItem* item);

    // ---- Template member ----
    // The pages (popup pages) of the panel's list by their name tags: tagged
    // ones into their elements, untagged ones into the list. 0, E_INVALIDARG
    // or E_OUTOFMEMORY.
    HRESULT CollectTemplateElements(std::int32_t kind, TemplateElementMap* elements,
                                    std::vector<TemplatePageRef>* untagged, bool popup) const;
    // The template button records (and, when a list is given, the
    // configuration records) of the listed pages, their external buttons
    // included. E_INVALIDARG for a kind or device class of 0 or a missing
    // list; 1 after a page the panel cannot give; E_OUTOFMEMORY.
    HRESULT CollectTemplateButtons(std::int32_t kind, std::int32_t elementKind, std::int32_t deviceClass,
                                   std::vector<TemplateButtonRecord>* buttons,
                                   std::vector<TemplateConfigRecord>* configs,
                                   const std::vector<TemplatePageRef>* pages);
    // The template of the given kind (1 or 2) into the item (its id becomes
    // 0x2201). E_INVALIDARG for kind 0 or no item; the collections' codes.
    HRESULT WriteTemplateData(std::int32_t kind, CQ7DataModelItem* item);
    // The id of the page or popup page of that name: 0, or 1 when none.
    HRESULT FindTemplatePageId(const std::string& name, std::int32_t* id) const;

private:
    HRESULT WriteTemplateItems(std::int32_t kind, CQ7DataModelItem* item);

public:
    // ---- Archive binding and resource files ----
    // Registers the project's document with the storage layer and keeps its
    // key (-1 when none is given); CloseArchive drops it again.
    HRESULT OpenArchive(std::int32_t formatKind, std::int32_t archiveKind, const std::string& path, bool open);
    HRESULT CloseArchive();
    // Copies the font file of that plain name from the folder it is kept in
    // (the project's private font folder, or the folder of the installed
    // font's file) into the project: into the transfer folder while one is
    // written, else into the archive unless the member is there. A refusal
    // with E_ACCESSDENIED is tried again five times, 50 ms apart.
    HRESULT AddFontFileToProject(const std::string& fontFile, const std::string& sourceFolder);
    // Deletes the file of that plain name in the transfer folder (never a
    // folder, never what a link points to).
    void DeleteTransferFile(const std::string& name);

    // ---- Font member ----
    // The member "fonts.xma": the root (0x101) holds "fontList" with one
    // "font" per record in use, in the order of the lower-cased full names;
    // each font's file is stored with the project, and the project's ".ttf"
    // and ".ttc" files no font in use names are removed (in a transfer save
    // from the transfer folder only). 0 or the first failure (then nothing
    // is removed); E_INVALIDARG for a null root.
    HRESULT WriteFontList(CQ7DataModelItem* root, std::int32_t itemRange, std::int32_t overallValue,
                          std::int32_t overallRange);
    // Reads the member into font records (a retired font is replaced by its
    // successor and the panel marked modified), then sends the font-set and
    // fonts-replaced notices once each when they apply. 0 or the first error.
    HRESULT ReadFontList(CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                         std::int32_t overallValue, std::int32_t overallRange);
    CQ7PanelFonts& Fonts() { return m_fonts; }
    const CQ7PanelFonts& Fonts() const override { return m_fonts; }

    // ---- Font references of the states ----
    // 0 on success; E_INVALIDARG for an empty file name; E_UNEXPECTED when
    // neither the table nor the installed fonts know the file.
    HRESULT AddFontReference(const std::string& fontFile, std::int32_t count) override;
    // 0 when the file is in the table, 1 when not; the count stops at 0 and
    // the record stays.
    HRESULT RemoveFontReference(const std::string& fontFile, std::int32_t count) override;
    // E_INVALIDARG for a null out or an empty name; 1 when no record has the
    // full name (letter case ignored); else the record and 0.
    HRESULT FindFontByName(const std::string& fullName, CQXFont** out) const;
    // The name under which the font of the file is available (the installed
    // file name, else the record's file name); 1 when the file is not filed.
    HRESULT GetFontFileName(const std::string& fontFile, std::string* out) const;
    // 1 when the table is empty; else the list holds a copy of every record
    // in the order of the lower-cased file names, and 0.
    HRESULT GetFontList(std::vector<CQXFont>* list) const;
    void ReleaseFonts();

private:
    CQ7PanelFonts m_fonts{*this};

public:
    // Copies the image of that plain name from the image folder into the
    // project (the archive member is replaced only by a newer file).
    HRESULT AddImageFileToProject(const VARIANT& fileName);
    // The members matching the pattern into the map under their lower-cased
    // names (emptied first with clear): 0 when the map grew, 1 when not,
    // E_POINTER without document or storage, else the listing's code.
    HRESULT ListArchiveMembers(const std::string& pattern, std::map<std::string, ArchiveMemberEntry>* members,
                               bool clear);
    // Deletes the members named in the removed lists from the archive before
    // a save; only members named there, never by pattern. The last page-name
    // lookup's result (1 before any).
    HRESULT PurgeArchiveMembers();
    // The members PurgeArchiveMembers deletes, for a save that deletes them
    // itself; lookup as its result.
    std::vector<std::string> MembersToPurge(HRESULT* lookup = nullptr) const;
    // Deletes the files named in the removed lists from the transfer folder,
    // and the image and sound files no record of the project names. 1.
    HRESULT CleanTransferFolder();
    // The folder a transfer save writes into (while the transfer flag is set).
    void SetTransferFolder(const std::string& folder) { m_transferFolder = folder; }
    const std::string& TransferFolder() const { return m_transferFolder; }

private:
    std::string m_transferFolder;
    HRESULT WritePanelInfoItems(CQ7DataModelItem* root, std::int32_t stored);
    HRESULT WritePageLists(CQ7DataModelItem* root, std::int32_t stored);
    HRESULT WriteIRPortList(CQ7DataModelItem* root) const;
    // ---- end of panel information member block ----

    // ---- Palettes ----
    // Up to 255 palettes of 256 named colours, held by CQ7PanelPalettes;
    // one of them is the active palette (0x162) through which palette-index
    // colours resolve. Names are unique: creation compares them without
    // regard to case, renaming exactly.
public:
    // number in and out (0 or less: the first free slot). 0; 1 for a number
    // of 256 or more or when every slot is taken; 0xF0000845 when another
    // palette has the name; E_OUTOFMEMORY; or the name setter's failure. A
    // palette in the slot is replaced.
    HRESULT CreatePalette(std::int32_t* number, const std::string& name, bool defaultColors);
    // 0; E_INVALIDARG for a number out of range or an empty slot; 1 when it
    // is the only palette. A palette not read from the project leaves its
    // member name on the removed-file list.
    HRESULT DeletePalette(std::int32_t number);
    // 0 (also for the same name); E_INVALIDARG; 0xF0000845 when another
    // palette has exactly the name; or the name setter's failure.
    HRESULT RenamePalette(std::int32_t number, const std::string& name);
    HRESULT GetPaletteIDs(std::vector<std::int32_t>* out) const;
    // The 256 entries (name, colour) of the palette (0 or less: the active
    // one); E_INVALIDARG for a null list or a number naming no palette.
    HRESULT GetPaletteEntries(std::int32_t number, std::vector<std::pair<std::string, std::uint32_t>>* out) const;
    // Writes the palette as a RIFF palette file through a temporary file;
    // E_INVALIDARG, or the file failure's code.
    HRESULT ExportPalette(std::int32_t number, const std::string& path) const;
    // Reads a RIFF or text palette file whole, then makes the palette (as
    // CreatePalette with number and name) with its colours and names it
    // after the file. A file that cannot be read leaves every slot as it was.
    HRESULT ImportPalette(const std::string& path, std::int32_t* number, const std::string& name);
    // 0 and the palette; E_INVALIDARG for a number naming no palette.
    HRESULT GetPalette(std::int32_t number, CQ7Palette** out) const;
    const CQ7PanelPalettes& Palettes() const override { return m_palettes; }
    // Whether a palette of the panel is stored in that member.
    bool IsPaletteMember(const std::string& member) const;
    // The active palette (0x162): a VT_I4 naming an existing palette, else
    // 1. A change is recorded and the colour-file text takes its name.
    HRESULT SetActivePalette(const VARIANT& value);

    // Copies of a palette and of one entry onto the system clipboard
    // ("Q7Palette", "Q7PaletteEntry"): 0; E_INVALIDARG; E_OUTOFMEMORY;
    // E_FAIL when the clipboard cannot be opened or refuses the data.
    HRESULT CopyPalette(std::int32_t number);
    HRESULT CopyPaletteEntry(std::int32_t number, std::int32_t entry);
    // A palette tree text into a new palette (number in and out, 0 the
    // first free slot) named as given; E_INVALIDARG for an empty text or a
    // number outside 0..255; else the parser's or reader's result.
    HRESULT PastePalette(const std::string& text, std::int32_t* number, const std::string& name);
    HRESULT PastePaletteEntry(const std::string& text, std::int32_t number, std::int32_t entry);

    // The palette member's tree ("paletteData" with its 256 colours) and the
    // tree of one entry, into item (its id becomes 0x101). E_INVALIDARG for
    // a null item or a number or entry naming nothing; E_OUTOFMEMORY when
    // an element cannot be made (nothing is added then).
    HRESULT WritePaletteData(std::int32_t number, CQ7DataModelItem* item) const override;
    HRESULT WritePaletteColor(std::int32_t number, std::int32_t entry, CQ7DataModelItem* item) const override;
    // The panel member's "paletteList": each listed palette is read from
    // its member of the project; the result of the last palette tried.
    HRESULT ReadPaletteList(CQ7DataModelItem* item);
    // A palette member's root into the palette of that number (in and out),
    // made anew; a damaged tree changes nothing and gives E_INVALIDARG.
    HRESULT ReadPaletteData(CQ7DataModelItem* root, std::int32_t* number, const std::string& name);
    HRESULT ReadPaletteColor(CQ7DataModelItem* root, std::int32_t number, std::int32_t entry);
    // Gives the unnamed entries of a palette converted from a colour file
    // that hold a default colour at its index that colour's name.
    HRESULT NameDefaultColors(std::int32_t number);

private:
    void InitializePalettes();
    // The active palette's number and the colour-file text, its name; the
    // one place both are stored.
    void NoteActivePalette(std::int32_t number, std::string name) noexcept;
    HRESULT MakePalette(std::int32_t* number, const std::string& name, bool defaultColors,
                        std::unique_ptr<CQ7Palette>* out);
    void InstallPalette(std::unique_ptr<CQ7Palette> palette);
    HRESULT FillPalette(CQ7Palette& palette, CQ7DataModelItem* data, std::string* readName) const;
    HRESULT ReadPaletteMember(const std::string& member, std::int32_t number, const std::string& name);
    void ConvertColorFile(const std::string& colorFile);
    // The palette and palette-entry command handlers.
    HRESULT SetPaletteValue(CQ8Command* command);
    HRESULT CreatePaletteObject(CQ8Command* command);
    HRESULT RemovePaletteObject(CQ8Command* command);
    HRESULT CopyPaletteObject(CQ8Command* command);
    HRESULT PastePaletteObject(CQ8Command* command);
    HRESULT ImportPaletteObject(CQ8Command* command);
    HRESULT ExportPaletteObject(CQ8Command* command);
    HRESULT SetPaletteEntryValue(CQ8Command* command);
    HRESULT CopyPaletteEntryObject(CQ8Command* command);
    HRESULT PastePaletteEntryObject(CQ8Command* command);

    CQ7PanelPalettes m_palettes;
    // ---- end of palettes block ----
    // ---- Result lists and whole-project checks ----
public:
    // The errors and warnings records of the last conversion or verification.
    CQ7PanelResultLists& ResultLists() { return m_results; }
    const CQ7PanelResultLists& ResultLists() const { return m_results; }
    // Both lists as arrays of texts; see CQ7PanelResultLists.
    HRESULT GetResultLists(VARIANT* errors, VARIANT* warnings) const { return m_results.GetResultLists(errors, warnings); }
    // Empties both lists, loads every page and files a warnings record for
    // each event-action container with an invalid action: external buttons,
    // then pages and popup pages in list order. 1 when a record was filed,
    // else 0.
    std::int32_t VerifyEventActions();
    // Throws away the maps derived from pages and buttons (codes, image and
    // sound references, sub-page-view, dynamic-data and drop maps, event
    // maps) and files them again from the objects; the panel's own code
    // entries (reserved codes, sensors) stay. Always 0.
    HRESULT RebuildFunctionMaps();
    // Empties the font registry and counts the fonts of every state again;
    // 0, or the failure of loading the pages.
    HRESULT RebuildFontReferences();

private:
    CQ7PanelResultLists m_results;
    // ---- end of result lists block ----
    // ---- Map member ----
    // The member "map.xma": who uses which codes, images, sounds and button
    // roles, for the whole project.
public:
    // Builds the map tree into the root (its id becomes 0x101): the code
    // maps, images, sounds, event maps and button maps in their fixed order, each
    // section only when it has entries. The image and sound files named are
    // stored into the project once per record: those marked pending, or
    // every one while a folder is written; with clearFlag an archive save
    // clears the mark of each file stored. progressA and progressB pass
    // through to the progress notes, which start at overallStart. 0;
    // E_INVALIDARG for a null root; 1 for a root that takes no id;
    // E_OUTOFMEMORY; or the first failing file store (later sections are
    // then missing and the caller fails the save).
    HRESULT WriteMapData(CQ7DataModelItem* root, std::int32_t overallStart, VARIANT_BOOL clearFlag,
                         std::int32_t progressA, std::int32_t progressB);
    // Rebuilds from the tree the code maps, event maps, button maps and
    // image and sound records, taking each image and sound named out of the
    // archive into the resource folder. With skip set (a project not read
    // fully) the code maps, sub-page views and the references are left out;
    // the files and records, the event, dynamic-data and drop maps are still
    // read. 0; 260 when a
    // named file was missing from the archive (each listed once); or the
    // first error met.
    HRESULT ReadMapData(CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                        std::int32_t overallValue, std::int32_t overallRange, VARIANT_BOOL skip);
    // Copies of the records that are not excluded (dynamic images only with
    // includeDynamic): 1 when the panel has no record or the list is null;
    // else the list is emptied and the copies appended in name order, 0
    // (also when every record was left out).
    HRESULT GetImageList(std::vector<CQ7Image>* out, VARIANT_BOOL includeDynamic) const;
    HRESULT GetSoundList(std::vector<CQ7Sound>* out) const;
    // The record's store-pending mark (-1 pending); 1 when no record has
    // the name.
    HRESULT SetImageStorePending(const std::string& name, std::int16_t mark);
    HRESULT SetSoundStorePending(const std::string& name, std::int16_t mark);
    // The names the map member named but the archive lacked: E_INVALIDARG
    // for null; 1 when there is none; else the list is emptied, the
    // lower-cased names appended and 0.
    HRESULT GetMissingImages(std::vector<std::string>* out) const { return m_missing.GetImages(out); }
    HRESULT GetMissingSounds(std::vector<std::string>* out) const { return m_missing.GetSounds(out); }
    // Lists a member the project names but cannot give (a map member that is
    // missing or damaged) with the missing files, so that the user is told.
    void NoteMissingMember(const std::string& name) { m_missing.AddImage(name); }
    // The map member the project names could not be read, and why: it is
    // named among the damaged members, and a save that has no map of its
    // own to write keeps it as it stands.
    void NoteUnreadMapMember(const std::string& name, const std::string& reason)
    {
        m_unreadMapMember = name;
        m_unusableReferences.push_back({name, std::string(), false, reason});
    }
    const std::string& UnreadMapMember() const { return m_unreadMapMember; }

private:
    class CMapReader;
    CQ7PanelMissingResources m_missing;
    // The map member's damage, named among the damaged members: the member
    // itself when it could not be read, or each image and sound reference of
    // it that the read could not use, with why.
    std::vector<CMemberDamage> m_unusableReferences;
    std::string m_unreadMapMember;
    // ---- end of map member block ----
};
