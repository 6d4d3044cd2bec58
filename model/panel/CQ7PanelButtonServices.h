// What the buttons and states on a panel's pages need of their panel and of
// its document manager, forwarded to the panel's own collections (code
// maps, image and sound records, feature counts, button maps), its flags
// and the document manager's lookups, preferences, paste controls, text
// transport and command queue. The panel owns one and hands it to its pages
// and popup pages; everything runs on the user-interface thread.
#pragma once

#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/CQ7PanelButtonMaps.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// These classes appear below as pointers and references, for which a declaration is enough. Code
// that calls into them or converts them to a base class includes their full headers, as the source
// file does.
class CQ7Button;
class CQ7ColImageMap;
class CQ7ColSoundMap;
class CQ7Panel;
class CQ7PanelFonts;
class CQ7State;
class CQ7DMBase;
class CQ8Command;
class ITextTransport;
class IQ7PagePanel;
class IQ7PanelDocHost;

// What the services ask of the panel they serve: the panel's own
// properties, flags and collections, its code maps, drop groups, fonts,
// feature counts, pastes and rescaling, and its document manager.
class IQ7ButtonServicesHost {
public:
    // ---- The panel ----
    virtual CQ7Panel* PanelObject() = 0;
    virtual IQ7PagePanel* PagePanel() = 0;
    virtual std::int32_t GetPanelID() const = 0;
    // May be null, and the services ask for it anew at each use, so an implementation can return
    // whatever manager it has at the moment.
    virtual IQ7PanelDocHost* DocManager() const = 0;
    // Used when the document manager is missing or has no transport of its own; null here means
    // that text cannot be parsed at all.
    virtual ITextTransport* PanelTransport() const = 0;
    // The running command carries the fix-ups that a paste from a panel of another size leaves
    // behind, so the scaling calls at the end of this interface depend on it.
    virtual CQ8Command* PanelCommand() const = 0;
    virtual Q8DataModel::IQ8ActionPanel* GetActionPanel() = 0;
    // For this getter and the similar ones that fill a VARIANT, the services hand on the caller's
    // pointer without a test, so a null reaches the implementation.
    virtual HRESULT GetPanelType(VARIANT* out) const = 0;
    virtual HRESULT GetScreenWidth(VARIANT* out) const = 0;
    virtual HRESULT GetScreenHeight(VARIANT* out) const = 0;
    virtual HRESULT GetSetupPagesProject(VARIANT* out) const = 0;
    // A plain number where its neighbours fill a VARIANT; the services do the wrapping and the
    // null test for this one.
    virtual std::int32_t GetSetupPortNumber() const = 0;
    virtual HRESULT GetCheckReservedAddresses(VARIANT* out) const = 0;
    virtual HRESULT GetCheckReservedChannels(VARIANT* out) const = 0;
    virtual HRESULT GetCheckReservedLevels(VARIANT* out) const = 0;
    virtual VARIANT_BOOL GetNoSoundFlag() const = 0;
    // ---- Clipboard flags ----
    virtual std::int32_t GetWritingFlag() const = 0;
    // Any value but 0 counts. It raises the clipboard copy mark but not the page copy mark, which
    // depends on the writing flag alone.
    virtual std::int32_t GetStateCopyFlag() const = 0;
    virtual VARIANT_BOOL GetClipboardPasteFlag() const = 0;
    // Receives the value exactly as the button side passed it, and GetClipboardPasteFlag is what
    // that side reads back.
    virtual void SetClipboardPasteFlag(VARIANT_BOOL on) = 0;
    // ---- Resources ----
    virtual CQ7ColImageMap* ImageCollection() = 0;
    // This and the image collection may be null, in which case the services answer S_FALSE to
    // calls that add, remove, move or rename references.
    virtual CQ7ColSoundMap* SoundCollection() = 0;
    virtual VARIANT_BOOL IsImageInProject(const std::string& name) const = 0;
    virtual VARIANT_BOOL IsSoundInProject(const std::string& name) const = 0;
    // Returned by reference, so unlike the image and sound collections the font table has to exist
    // whenever the services are used.
    virtual const CQ7PanelFonts& Fonts() const = 0;
    virtual HRESULT AddFontReference(const std::string& fontFile, std::int32_t count) = 0;
    virtual HRESULT RemoveFontReference(const std::string& fontFile, std::int32_t count) = 0;
    // ---- Code maps, drop groups, features ----
    virtual HRESULT AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                      std::int32_t buttonId, const std::string& holderName,
                                      const std::string& buttonName) = 0;
    virtual HRESULT AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                      std::int32_t buttonId, const std::string& holderName,
                                      const std::string& buttonName) = 0;
    // The services pass their joystick flag in the place of nextCode.
    virtual HRESULT AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                    std::int32_t buttonId, const std::string& holderName,
                                    const std::string& buttonName, VARIANT_BOOL nextCode) = 0;
    // The kind is the last argument here and the first one in RefileCodeMap; all are plain
    // integers, so check the order at each call.
    virtual HRESULT RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind) = 0;
    virtual HRESULT RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t holderId,
                                  std::int32_t buttonId, const std::string& holderName,
                                  const std::string& buttonName, VARIANT_BOOL joystick) = 0;
    virtual HRESULT GetDropGroupIDByName(const std::string& name, std::int32_t* id) const = 0;
    // Concerns the button names inside the panel's drop groups. The names in the drop-target and
    // drop-group maps are changed separately, in the services' own lists.
    virtual HRESULT RenameButtonInGroups(const std::string& oldName, const std::string& newName,
                                         std::int32_t pageId, std::int32_t buttonId) = 0;
    // Returns nothing, and so does RemoveFeatureUse; the services answer S_OK for both.
    virtual void AddFeatureUse(std::int32_t feature, std::int32_t n) = 0;
    virtual void RemoveFeatureUse(std::int32_t feature, std::int32_t n) = 0;
    // ---- Commands, copies, pastes and rescaling ----
    virtual HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) = 0;
    // The command stays with the caller, unlike in QueueCommand, which takes it over.
    virtual HRESULT ExecuteExternalButtonCommand(CQ8Command* command) = 0;
    // The services set toClipboard from the caller's undoable flag by comparing it with
    // VARIANT_TRUE, which is -1. A caller's 1 is not equal to that and arrives here as
    // VARIANT_FALSE.
    virtual HRESULT CopyState(CQ7State* state, VARIANT_BOOL toClipboard, CQ8Command* command,
                              VARIANT_BOOL setupPages) = 0;
    virtual HRESULT PasteImages(VARIANT_BOOL scale, CPastedResources* pasted) = 0;
    virtual HRESULT PasteSounds(CPastedResources* pasted) = 0;
    // Takes buttons and states together; either list may be empty, and the services pass no
    // buttons when states alone were pasted. The images and sounds are the lists that PasteImages
    // and PasteSounds were given before.
    virtual HRESULT RelinkPastedResources(const std::list<CQ7Button*>& buttons, const std::list<CQ7State*>& states,
                                          const CPastedResources& images, const CPastedResources& sounds) = 0;
    virtual HRESULT ScaleBorderStyleName(const std::string& name, CQ7DMBase* object, std::string* out) = 0;
    // The property id tells which of the object's values is being scaled, as one object can have
    // several coordinates.
    virtual HRESULT ScaleCoordinate(std::int32_t value, CQ7DMBase* object, std::int32_t propertyId,
                                    std::int32_t* out) = 0;
    // The object is typed as the common base although the services pass a state, and the name
    // comes by pointer, not by reference as in ScaleBorderStyleName.
    virtual HRESULT ScaleStateImage(const std::string* name, CQ7DMBase* object, std::int32_t stretch,
                                    std::int32_t propertyId, std::string* out) = 0;

protected:
    // Protected and not virtual: nobody can delete the panel through this interface, which fits
    // the services, as they hold a reference and do not own their host.
    ~IQ7ButtonServicesHost() = default;
};

// Besides the reference to its host, an object of this class has state of its own: the four button
// maps and two marks. The rest of what it answers is read from the host or the document manager at
// the time of the call, so there is nothing to refresh when the panel changes.
class CQ7PanelButtonServices : public IQ7ButtonPanel {
public:
    // The host must live longer than the services; nothing is called on it during construction.
    explicit CQ7PanelButtonServices(IQ7ButtonServicesHost& panel);
    // A copy would have its own maps and marks for the same panel, so a record added through one
    // could not be found or removed through the other.
    CQ7PanelButtonServices(const CQ7PanelButtonServices&) = delete;
    CQ7PanelButtonServices& operator=(const CQ7PanelButtonServices&) = delete;

    // The panel's drop-target, drop-group, sub-page view and dynamic-data
    // button maps.
    CQ7PanelButtonMaps& ButtonMaps() { return m_maps; }
    // Lets code with a const services object read the maps, while adding and removing needs the
    // other overload.
    const CQ7PanelButtonMaps& ButtonMaps() const { return m_maps; }
    // Set while the panel deletes a page or popup page, and while whole-page
    // operations run that leave the touch-map references alone.
    void SetPageDeletionMark(VARIANT_BOOL on) { m_pageDeletion = on ? VARIANT_TRUE : VARIANT_FALSE; }
    // Any value but 0 is stored as VARIANT_TRUE, so a caller's 1 works too. Both marks are plain
    // flags and not counters: after on, on and off the mark is off, so an operation inside another
    // one must not clear the mark that the outer one still needs.
    void SetReferenceUpkeepSuspended(VARIANT_BOOL on) { m_upkeepSuspended = on ? VARIANT_TRUE : VARIANT_FALSE; }

    // ---- IQ7ButtonPanel ----
    std::int32_t GetPanelID() const override;
    CQ7Panel* GetPanelObject() override { return m_panel.PanelObject(); }
    IQ7PagePanel* GetPagePanel() override { return m_panel.PagePanel(); }
    HRESULT GetPanelType(VARIANT* out) override;
    HRESULT GetScreenWidth(VARIANT* out) override;
    HRESULT GetScreenHeight(VARIANT* out) override;
    HRESULT GetSetupPagesProject(VARIANT* out) override;
    HRESULT GetSetupPort(VARIANT* out) override;
    HRESULT GetCheckReservedAddresses(VARIANT* out) override;
    HRESULT GetCheckReservedChannels(VARIANT* out) override;
    HRESULT GetCheckReservedLevels(VARIANT* out) override;
    VARIANT_BOOL GetNoSoundFlag() override;
    // Read from the panel at each call, while the next two marks come from members of this class.
    VARIANT_BOOL GetPastingMark() override;
    HRESULT SetPastingMark(VARIANT_BOOL on) override;
    VARIANT_BOOL GetPageDeletionMark() override { return m_pageDeletion; }
    VARIANT_BOOL GetReferenceUpkeepSuspended() override { return m_upkeepSuspended; }
    CQ8Command* GetCurrentCommand() override;
    // Also set while a single state is copied; GetPageCopyMark is the narrower of the two.
    std::int32_t GetClipboardCopyMark() override;
    std::int32_t GetPageCopyMark() override;
    Q8DataModel::IQ8ActionPanel* GetActionPanel() override;

    HRESULT ScaleBorderName(const std::string& name, CQ7DMBase* object, std::string* out) override;
    HRESULT ScaleTextOffset(std::int32_t offset, CQ7DMBase* object, std::int32_t propertyId,
                            std::int32_t* out) override;
    HRESULT ScaleMaskImageForPaste(const std::string& name, CQ7State* state, std::int32_t stretchImage,
                                   std::int32_t propertyId, std::string* out) override;
    // Fills both lists, which the caller keeps and gives to RelinkPastedStates once the new states
    // exist.
    HRESULT PasteStateResources(VARIANT_BOOL scale, CPastedResources* images, CPastedResources* sounds) override;
    HRESULT RelinkPastedStates(const std::list<CQ7State*>& states, const CPastedResources& images,
                               const CPastedResources& sounds) override;

    HRESULT AddFeatureCount(std::int32_t kind, std::int32_t n) override;
    // The same kind and n as in the matching AddFeatureCount keep the panel's count level.
    HRESULT RemoveFeatureCount(std::int32_t kind, std::int32_t n) override;

    HRESULT AddFontReference(const std::string& fontFile, std::int32_t count) override;
    HRESULT RemoveFontReference(const std::string& fontFile, std::int32_t count) override;
    // Searches the project's fonts and is meant to be asked before FindSystemFontByName, which
    // needs a document manager. Both leave the string alone unless they return S_OK.
    HRESULT FindPanelFontFile(const std::string& fullName, std::string* fileName) override;
    HRESULT FindSystemFontByName(const std::string& fullName, std::string* fileName) override;

    VARIANT_BOOL IsImageInProject(const std::string& name) override;
    VARIANT_BOOL IsSoundInProject(const std::string& name) override;
    // The last argument is a count, so one call can file several uses at the same place; the
    // removal takes no count.
    HRESULT AddImageReference(const std::string& name, std::int32_t kind, std::int32_t holderId,
                              std::int32_t buttonId, std::int32_t stateNumber, const std::string& holderName,
                              const std::string& buttonName, std::int32_t count) override;
    HRESULT RemoveImageReference(const std::string& name, std::int32_t kind, std::int32_t holderId,
                                 std::int32_t buttonId, std::int32_t stateNumber) override;
    // The two numbers are the state's number before and after; name, kind, holder and button have
    // to match what was filed.
    HRESULT MoveImageReference(const std::string& name, std::int32_t kind, std::int32_t holderId,
                               std::int32_t buttonId, std::int32_t oldNumber, std::int32_t newNumber) override;
    HRESULT AddSoundReference(const std::string& name, std::int32_t holderId, std::int32_t buttonId,
                              std::int32_t stateNumber, const std::string& holderName,
                              const std::string& buttonName) override;
    HRESULT RemoveSoundReference(const std::string& name, std::int32_t holderId, std::int32_t buttonId,
                                 std::int32_t stateNumber) override;
    HRESULT MoveSoundReference(const std::string& name, std::int32_t holderId, std::int32_t buttonId,
                               std::int32_t oldNumber, std::int32_t newNumber) override;
    // Holder and button ids do not change with a rename, so the records stay where they are and
    // their stored name is what gets replaced.
    HRESULT RenameButtonInImageReferences(const std::string& oldName, const std::string& newName,
                                          std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT RenameButtonInSoundReferences(const std::string& oldName, const std::string& newName,
                                          std::int32_t holderId, std::int32_t buttonId) override;

    HRESULT AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                              const std::string& holderName, const std::string& buttonName) override;
    HRESULT AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                              const std::string& holderName, const std::string& buttonName) override;
    HRESULT AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId, std::int32_t buttonId,
                            const std::string& holderName, const std::string& buttonName,
                            VARIANT_BOOL joystick) override;
    HRESULT RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind) override;
    // Takes everything that the Add calls take, since the entry is filed anew and not just altered
    // in one field.
    HRESULT RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t holderId,
                          std::int32_t buttonId, const std::string& holderName, const std::string& buttonName,
                          VARIANT_BOOL joystick) override;

    HRESULT AddButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId, const std::string& pageName,
                                   const std::string& buttonName) override;
    // Needs the id of the group besides its name; FindDropTargetGroupID supplies it.
    HRESULT AddButtonDropGroupMap(std::int32_t groupId, const std::string& groupName, std::int32_t pageId,
                                  const std::string& pageName, std::int32_t buttonId,
                                  const std::string& buttonName) override;
    HRESULT RemoveButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId) override;
    HRESULT RemoveButtonDropGroupMap(std::int32_t pageId, std::int32_t buttonId) override;
    HRESULT RenameButtonInDropGroupMaps(const std::string& oldName, const std::string& newName,
                                        std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT RenameButtonInDropTargetMaps(const std::string& oldName, const std::string& newName,
                                         std::int32_t holderId, std::int32_t buttonId) override;
    // Reaches the panel's drop groups, while the two renames above it change the maps in this
    // object. A renamed button that takes part in drag and drop may have its name in more than one
    // of these places.
    HRESULT RenameButtonInDropTargetGroups(const std::string& oldName, const std::string& newName,
                                           std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT FindDropTargetGroupID(const std::string& groupName, std::int32_t* id) override;

    HRESULT AddDynDataButtonMap(std::int32_t kind, const std::string& source, const std::string& mapping,
                                std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT RemoveDynDataButtonMap(std::int32_t holderId, std::int32_t buttonId) override;
    // The setId is filed with the record but is not needed to remove it; holder and button find it
    // again.
    HRESULT AddSubPageViewButtonMap(std::int32_t setId, std::int32_t holderId, std::int32_t buttonId) override;
    HRESULT RemoveSubPageViewButtonMap(std::int32_t holderId, std::int32_t buttonId) override;

    HRESULT CopyStateToClipboard(CQ7State* state, VARIANT_BOOL undoable, CQ8Command* command,
                                 VARIANT_BOOL setupPages) override;

    HRESULT ResolveCommandTargets(CQ8Command* command) override;
    HRESULT ExecuteExternalButtonCommand(CQ8Command* command) override;
    // Can return null when neither the document manager nor the panel has a transport.
    ITextTransport* GetTextTransport() override;
    HRESULT ParseText(const std::string& text, std::unique_ptr<CQ7DataModelItem>* tree) override;
    // Takes the command over for good, whatever the result.
    HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) override;
    HRESULT FindPanelType(const std::string& name, CQ7PPF* out) override;
    // Fills the caller's object with a copy of the style, and leaves it untouched on S_FALSE.
    HRESULT FindBorderStyle(const std::string& name, CQ7BorderStyle* out) override;
    HRESULT GetBorderStyleDefs(const std::string& styleName, std::vector<std::string>* names) override;
    // Null without a document manager, so test it before reading a preference.
    const CQ7DMPreferences* GetPreferences() override;
    VARIANT_BOOL GetPasteControl(PasteControl control) override;
    IQ7StateOwner* GetStateOwner(CQ7Page* page, CQ7PopupPage* popupPage) override;

private:
    // Const because it just asks the host; the manager it returns can still be changed through the
    // pointer.
    IQ7PanelDocHost* DocManager() const;

    // A reference and not owned: it cannot be pointed at another panel later, so the services stay
    // with one host for life.
    IQ7ButtonServicesHost& m_panel;
    // Owned here and reached by the panel through ButtonMaps(), which is how it reads, releases
    // and clears the records that the buttons file through the methods above.
    CQ7PanelButtonMaps m_maps;
    // Starts off and is changed by SetPageDeletionMark alone, so the panel has to switch it off
    // again when the deletion is over.
    VARIANT_BOOL m_pageDeletion = VARIANT_FALSE;
    // Separate from the deletion mark: setting one does not set the other, and the buttons read
    // each through its own getter.
    VARIANT_BOOL m_upkeepSuspended = VARIANT_FALSE;
};
