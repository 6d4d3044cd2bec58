// What buttons and states need of the panel that owns them, and of the
// document manager reached through it: the panel's cross-reference maps
// (code maps, resource references, drop maps, dynamic-data and sub-page-view
// button maps), its feature counts and font references, its marks and
// flags, the command queue, the panel-type and border-style lookups, the
// preferences and paste controls, and the installed-font catalogue.
// The panel implements it; the operations carry the panel's own names.
#pragma once

#include "model/resources/PastedResources.h"
#include "model/hosts/PasteControl.h"
#include "platform/Variant.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7Panel;
class CQ7Page;
class IQ7PagePanel;
class CQ7PopupPage;
class IQ7StateOwner;
class CQ7PPF;
class CQ7BorderStyle;
class CQ7DMPreferences;
class CQ8Command;
class CQ7State;
class CQ7DMBase;
class CQ7DataModelItem;
class ITextTransport;
namespace Q8DataModel {
class IQ8ActionPanel;
}

// Image reference kinds: bitmap entry of a state, mask image of a state,
// touch map of a button (state 0).
constexpr std::int32_t kImageRefBitmapEntry = 0;
constexpr std::int32_t kImageRefMaskImage = 1;
constexpr std::int32_t kImageRefTouchMap = 2;

// Code-map kinds.
constexpr std::int32_t kCodeMapChannel = 0;
constexpr std::int32_t kCodeMapAddress = 1;
constexpr std::int32_t kCodeMapLevel = 2;

// Firmware feature kinds counted by buttons and states.
constexpr std::int32_t kFeatureButtonsAbovePopups = 2;
constexpr std::int32_t kFeatureButtonTouchStyle = 3;
constexpr std::int32_t kFeatureRemotePort = 4;
constexpr std::int32_t kFeatureScriblet = 7;
constexpr std::int32_t kFeatureMultiBargraphTouchMap = 8;
constexpr std::int32_t kFeatureStateDrawOrder = 10;
constexpr std::int32_t kFeatureStateTintmask = 11;

class IQ7ButtonPanel {
public:
    virtual ~IQ7ButtonPanel() = default;

    // ---- Identity, properties and marks ----
    // The panel id (-1 for a panel without one).
    virtual std::int32_t GetPanelID() const = 0;
    // The panel object itself for the pointers of commands; may be null.
    virtual CQ7Panel* GetPanelObject() = 0;
    // The panel as its pages see it, for the readers of pages; may be null.
    virtual IQ7PagePanel* GetPagePanel() = 0;
    virtual HRESULT GetPanelType(VARIANT* out) = 0;                // BSTR
    virtual HRESULT GetScreenWidth(VARIANT* out) = 0;              // VT_I2
    virtual HRESULT GetScreenHeight(VARIANT* out) = 0;             // VT_I2
    virtual HRESULT GetSetupPagesProject(VARIANT* out) = 0;        // VT_BOOL
    virtual HRESULT GetSetupPort(VARIANT* out) = 0;                // VT_I4
    virtual HRESULT GetCheckReservedAddresses(VARIANT* out) = 0;   // VT_BOOL
    virtual HRESULT GetCheckReservedChannels(VARIANT* out) = 0;    // VT_BOOL
    virtual HRESULT GetCheckReservedLevels(VARIANT* out) = 0;      // VT_BOOL
    // -1 when the panel type has no sounds.
    virtual VARIANT_BOOL GetNoSoundFlag() = 0;
    // -1 while the panel, a page or a button pastes from the clipboard.
    virtual VARIANT_BOOL GetPastingMark() = 0;
    // Sets or clears the pasting mark (a button pasting states sets it for
    // the duration of a user's paste).
    virtual HRESULT SetPastingMark(VARIANT_BOOL on) = 0;
    // -1 while the panel deletes a page or popup page.
    virtual VARIANT_BOOL GetPageDeletionMark() = 0;
    // -1 while whole-page operations run (a destroyed button leaves its
    // touch-map reference alone).
    virtual VARIANT_BOOL GetReferenceUpkeepSuspended() = 0;
    // The command the panel is executing, or null.
    virtual CQ8Command* GetCurrentCommand() = 0;
    // 1 while pages, popup pages, buttons or a state are written for the
    // clipboard (copy ids are written only then), else 0.
    virtual std::int32_t GetClipboardCopyMark() = 0;
    // 1 while pages, popup pages or buttons are copied to the clipboard.
    virtual std::int32_t GetPageCopyMark() = 0;
    // What the event-action containers of buttons need of the panel; null
    // when the panel keeps no action maps.
    virtual Q8DataModel::IQ8ActionPanel* GetActionPanel() = 0;

    // ---- Rescaling pastes from a panel of another size ----
    // The name of the border of the same family sized for the rescaled
    // object; non-zero when no mapping applies.
    virtual HRESULT ScaleBorderName(const std::string& name, CQ7DMBase* object, std::string* out) = 0;
    // A text offset (0x41e, 0x41f) of a state scaled by its holder's
    // fix-up; 1 when there is no fix-up.
    virtual HRESULT ScaleTextOffset(std::int32_t offset, CQ7DMBase* object, std::int32_t propertyId,
                                    std::int32_t* out) = 0;
    // Gives the state a rescaled copy of its mask image through the running
    // command; 1 when nothing applies.
    virtual HRESULT ScaleMaskImageForPaste(const std::string& name, CQ7State* state, std::int32_t stretchImage,
                                           std::int32_t propertyId, std::string* out) = 0;
    // ---- Images and sounds that come with pasted states ----
    // Brings the images and sounds a copy put on the clipboard into the
    // project before pasted states are read; each list gets one row per
    // clipboard entry (copy id, kind, name, name in the project).
    virtual HRESULT PasteStateResources(VARIANT_BOOL scale, CPastedResources* images, CPastedResources* sounds) = 0;
    // Points the pasted states at the names their resources arrived under.
    virtual HRESULT RelinkPastedStates(const std::list<CQ7State*>& states, const CPastedResources& images,
                                       const CPastedResources& sounds) = 0;

    // ---- Feature counts ----
    virtual HRESULT AddFeatureCount(std::int32_t kind, std::int32_t n) = 0;
    virtual HRESULT RemoveFeatureCount(std::int32_t kind, std::int32_t n) = 0;

    // ---- Fonts ----
    virtual HRESULT AddFontReference(const std::string& fontFile, std::int32_t count) = 0;
    virtual HRESULT RemoveFontReference(const std::string& fontFile, std::int32_t count) = 0;
    // The file name the panel's font record of that full name gives; 1 when
    // the panel lists no such font.
    virtual HRESULT FindPanelFontFile(const std::string& fullName, std::string* fileName) = 0;
    // The installed-font catalogue: the file name of the font of that full
    // name; 1 when the catalogue does not know it.
    virtual HRESULT FindSystemFontByName(const std::string& fullName, std::string* fileName) = 0;

    // ---- Images and sounds ----
    // -1 when the panel holds the image (or dynamic image), 0 otherwise.
    virtual VARIANT_BOOL IsImageInProject(const std::string& name) = 0;
    virtual VARIANT_BOOL IsSoundInProject(const std::string& name) = 0;
    virtual HRESULT AddImageReference(const std::string& name, std::int32_t kind, std::int32_t holderId,
                                      std::int32_t buttonId, std::int32_t stateNumber,
                                      const std::string& holderName, const std::string& buttonName,
                                      std::int32_t count) = 0;
    virtual HRESULT RemoveImageReference(const std::string& name, std::int32_t kind, std::int32_t holderId,
                                         std::int32_t buttonId, std::int32_t stateNumber) = 0;
    virtual HRESULT MoveImageReference(const std::string& name, std::int32_t kind, std::int32_t holderId,
                                       std::int32_t buttonId, std::int32_t oldNumber, std::int32_t newNumber) = 0;
    virtual HRESULT AddSoundReference(const std::string& name, std::int32_t holderId, std::int32_t buttonId,
                                      std::int32_t stateNumber, const std::string& holderName,
                                      const std::string& buttonName) = 0;
    virtual HRESULT RemoveSoundReference(const std::string& name, std::int32_t holderId, std::int32_t buttonId,
                                         std::int32_t stateNumber) = 0;
    virtual HRESULT MoveSoundReference(const std::string& name, std::int32_t holderId, std::int32_t buttonId,
                                       std::int32_t oldNumber, std::int32_t newNumber) = 0;
    virtual HRESULT RenameButtonInImageReferences(const std::string& oldName, const std::string& newName,
                                                  std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT RenameButtonInSoundReferences(const std::string& oldName, const std::string& newName,
                                                  std::int32_t holderId, std::int32_t buttonId) = 0;

    // ---- Code maps (codes of 0 or less are not registered) ----
    virtual HRESULT AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                      std::int32_t buttonId, const std::string& holderName,
                                      const std::string& buttonName) = 0;
    virtual HRESULT AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                      std::int32_t buttonId, const std::string& holderName,
                                      const std::string& buttonName) = 0;
    virtual HRESULT AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                    std::int32_t buttonId, const std::string& holderName,
                                    const std::string& buttonName, VARIANT_BOOL joystick) = 0;
    // 0 when entries were removed, else non-zero.
    virtual HRESULT RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind) = 0;
    // A button's code filed anew: its entries of the kind go, then the code
    // is filed as the Add methods do (joystick: the level's next-code flag).
    virtual HRESULT RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t holderId,
                                  std::int32_t buttonId, const std::string& holderName,
                                  const std::string& buttonName, VARIANT_BOOL joystick)
    {
        RemoveCodeMap(holderId, buttonId, kind);
        switch (kind) {
        case kCodeMapAddress: return AddAddressCodeMap(port, code, holderId, buttonId, holderName, buttonName);
        case kCodeMapChannel: return AddChannelCodeMap(port, code, holderId, buttonId, holderName, buttonName);
        default: return AddLevelCodeMap(port, code, holderId, buttonId, holderName, buttonName, joystick);
        }
    }

    // ---- Drop maps ----
    virtual HRESULT AddButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId, const std::string& pageName,
                                           const std::string& buttonName) = 0;
    virtual HRESULT AddButtonDropGroupMap(std::int32_t groupId, const std::string& groupName, std::int32_t pageId,
                                          const std::string& pageName, std::int32_t buttonId,
                                          const std::string& buttonName) = 0;
    virtual HRESULT RemoveButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId) = 0;
    virtual HRESULT RemoveButtonDropGroupMap(std::int32_t pageId, std::int32_t buttonId) = 0;
    virtual HRESULT RenameButtonInDropGroupMaps(const std::string& oldName, const std::string& newName,
                                                std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT RenameButtonInDropTargetMaps(const std::string& oldName, const std::string& newName,
                                                 std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT RenameButtonInDropTargetGroups(const std::string& oldName, const std::string& newName,
                                                   std::int32_t holderId, std::int32_t buttonId) = 0;
    // The id of the group of that name (0 when none); E_FAIL without groups.
    virtual HRESULT FindDropTargetGroupID(const std::string& groupName, std::int32_t* id) = 0;

    // ---- Dynamic-data and sub-page-view button maps ----
    virtual HRESULT AddDynDataButtonMap(std::int32_t kind, const std::string& source, const std::string& mapping,
                                        std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT RemoveDynDataButtonMap(std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT AddSubPageViewButtonMap(std::int32_t setId, std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT RemoveSubPageViewButtonMap(std::int32_t holderId, std::int32_t buttonId) = 0;

    // ---- Clipboard ----
    // Puts the state on the clipboard (or, for a replay, into the command).
    virtual HRESULT CopyStateToClipboard(CQ7State* state, VARIANT_BOOL undoable, CQ8Command* command,
                                         VARIANT_BOOL setupPages) = 0;

    // ---- Document manager services ----
    // Resolves a command's target ids to the objects (the document
    // manager's resolution); 0 when the command may run.
    virtual HRESULT ResolveCommandTargets(CQ8Command* command) = 0;
    // Runs a button command on an external button (holder id above 1001).
    virtual HRESULT ExecuteExternalButtonCommand(CQ8Command* command) = 0;
    // The document manager's text transport, for undo snapshots; may be null.
    virtual ITextTransport* GetTextTransport() = 0;
    // Parses clipboard or command text (the XML text transport) into an
    // item tree; 0 or the transport's failure code.
    virtual HRESULT ParseText(const std::string& text, std::unique_ptr<CQ7DataModelItem>* tree) = 0;
    // Queues a command generated while another executes; takes ownership.
    virtual HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) = 0;
    // A copy of the panel-type record of that name (ignoring case); 1 when none.
    virtual HRESULT FindPanelType(const std::string& name, CQ7PPF* out) = 0;
    // A copy of the border style of that name (ignoring case); 1 when none.
    virtual HRESULT FindBorderStyle(const std::string& name, CQ7BorderStyle* out) = 0;
    // The names of the border definitions of a style (off, on, drag, drop);
    // non-zero when the listing fails.
    virtual HRESULT GetBorderStyleDefs(const std::string& styleName, std::vector<std::string>* names) = 0;
    virtual const CQ7DMPreferences* GetPreferences() = 0;
    virtual VARIANT_BOOL GetPasteControl(PasteControl control) = 0;
    // The page, else the popup page, as the owner of its own state; null
    // when both are null.
    virtual IQ7StateOwner* GetStateOwner(CQ7Page* page, CQ7PopupPage* popupPage) = 0;
};
