// What a page or popup page (and a list entry of one) asks of the panel that
// holds it: the panel's identity and size, the services its buttons and
// states use, the rename service, and the panel's code maps, event maps,
// drop groups, external-button maps, popup groups and list entries as far
// as the page's own edits, clipboard work and reads touch them. The panel
// implements it; pages never see the panel's own header.
#pragma once

#include "model/resources/PastedResources.h"

#include "platform/Variant.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class CPageFileList;
class CQ7Button;
class CQ7ExternalButtonMap;
class CQ7Page;
class CQ7Panel;
class CQ7PopupGroup;
class CQ7PopupPage;
class CQ7State;
class CQ8Command;
class IQ7ButtonPanel;
class IQ7PanelDocHost;
class ITextTransport;

class IQ7PagePanel {
public:
    // ---- The panel ----
    // The panel object, for the target slot of the commands a page makes.
    virtual CQ7Panel* PanelObject() = 0;
    virtual std::int32_t GetPanelID() const = 0;
    // The panel's size, a new page's size and bounds.
    virtual std::int32_t PanelWidth() const = 0;
    virtual std::int32_t PanelHeight() const = 0;
    virtual HRESULT GetScreenWidth(VARIANT* out) const = 0;
    virtual HRESULT GetScreenHeight(VARIANT* out) const = 0;
    virtual HRESULT GetPanelType(VARIANT* out) const = 0;
    virtual HRESULT GetSetupPagesProject(VARIANT* out) const = 0;
    virtual IQ7PanelDocHost* DocManager() const = 0;
    virtual ITextTransport* PanelTransport() const = 0;
    // The services of the buttons and states on the panel's pages.
    virtual IQ7ButtonPanel* ButtonServices() const = 0;
    // The command the panel runs now (null between commands).
    virtual CQ8Command* PanelCommand() const = 0;

    // ---- Renames: the panel's rename service ----
    virtual HRESULT RenamePageObject(CQ7Page& page, const VARIANT& value) = 0;
    virtual HRESULT RenamePopupPageObject(CQ7PopupPage& popup, const VARIANT& value) = 0;
    virtual HRESULT MovePopupPageGroup(CQ7PopupPage& popup, const VARIANT& value) = 0;

    // ---- Code maps, event maps and drop groups of the page's objects ----
    virtual HRESULT AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                      std::int32_t buttonId, const std::string& holderName,
                                      const std::string& buttonName) = 0;
    virtual HRESULT AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                      std::int32_t buttonId, const std::string& holderName,
                                      const std::string& buttonName) = 0;
    virtual HRESULT RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind) = 0;
    virtual HRESULT RemoveButtonCodeMaps(std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT RemoveButtonEventMaps(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId) = 0;
    virtual HRESULT RemoveTargetFromAllGroups(std::int32_t pageId, std::int32_t buttonId) = 0;

    // ---- External-button maps ----
    virtual bool HasExternalButtons() const = 0;
    virtual HRESULT GetExternalButtonMap(std::int32_t mapId, CQ7ExternalButtonMap** out) const = 0;
    virtual HRESULT CopyExternalButtonTemplate(std::int32_t holderId, const std::string& name) = 0;
    virtual HRESULT MergeExternalButtonMaps(const std::vector<CQ7ExternalButtonMap*>* sources,
                                            std::int32_t nameFlag) = 0;

    // ---- List entries and popup groups ----
    virtual HRESULT GetPopupPageFileEntry(std::int32_t id, CPageFileList** out) const = 0;
    virtual void AdjustSubPageCount(std::int32_t delta) = 0;
    virtual HRESULT CreatePopupGroup(const VARIANT& name) = 0;
    virtual HRESULT FindPopupGroup(const VARIANT& name, CQ7PopupGroup** out) const = 0;

    // ---- Clipboard ----
    virtual HRESULT CopyButton(CQ7Button* button, VARIANT_BOOL toClipboard, CQ8Command* command,
                               VARIANT_BOOL setupPages) = 0;
    virtual void SetClipboardWritingFlags(std::int32_t writing, std::int32_t stateCopy) = 0;
    virtual void SetClipboardPasteFlag(VARIANT_BOOL on) = 0;
    // The pasted images, sounds and button data sources, each renamed where
    // its name was taken; the references of the pasted buttons and states
    // then follow the new names.
    virtual HRESULT PasteImages(VARIANT_BOOL scale, CPastedResources* pasted) = 0;
    virtual HRESULT PasteSounds(CPastedResources* pasted) = 0;
    virtual HRESULT PasteButtonDataSources(std::map<std::string, std::string>* renamed) = 0;
    virtual HRESULT RelinkPastedResources(const std::list<CQ7Button*>& buttons, const std::list<CQ7State*>& states,
                                          const CPastedResources& images, const CPastedResources& sounds) = 0;
    virtual HRESULT RemapPastedDataSources(const std::list<CQ7Button*>& buttons,
                                           const std::map<std::string, std::string>& sources) = 0;
    virtual HRESULT DiscardUnusedOriginalImages(CQ8Command* command, const std::list<CQ7State*>& pastedStates) = 0;
    virtual std::int32_t MarkPastedFiles() = 0;
    virtual void TakeBackPastedFiles(std::int32_t mark) = 0;

protected:
    ~IQ7PagePanel() = default;
};
