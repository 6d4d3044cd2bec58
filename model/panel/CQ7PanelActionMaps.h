// What the event-action containers of a panel's pages and buttons need of
// the panel: its id, the page and button names for the code maps, the
// paste controls of its document manager, and the code maps in which
// command and string actions are filed. The panel makes one on first use.
#pragma once

#include "model/actions/IQ8ActionDocManager.h"
#include "model/actions/IQ8ActionPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class CPageFileList;
class CQ7Page;
class CQ7PanelEventMaps;
class CQ7PopupGroup;
class CQ7PopupPage;
class CQ8Command;
class IQ7PanelDocHost;

// What the action maps ask of the panel: its id and document manager, its
// event maps, pages, popup pages, list entries and popup groups by name,
// the code maps of command and string actions and its command queue.
class IQ7PanelActionMapsHost {
public:
    virtual std::int32_t GetPanelID() const = 0;
    virtual IQ7PanelDocHost* DocManager() const = 0;
    virtual CQ7PanelEventMaps& EventMaps() = 0;
    virtual HRESULT AddLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                       std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) = 0;
    virtual HRESULT AddPageFlipActionMap(std::int32_t code, const std::string& target, std::int32_t holderId,
                                         std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) = 0;
    virtual HRESULT RemoveEventMapEntries(std::int32_t actionType, std::int32_t holderId, std::int32_t buttonId,
                                          std::int32_t eventIndex) = 0;
    virtual HRESULT FindPageByName(const VARIANT& name, CQ7Page** out) const = 0;
    virtual HRESULT FindPopupPageByName(const VARIANT& name, CQ7PopupPage** out) const = 0;
    virtual HRESULT FindPageFileEntry(const std::string& name, CPageFileList** out) const = 0;
    virtual HRESULT FindPopupPageFileEntry(const std::string& name, CPageFileList** out) const = 0;
    virtual HRESULT FindPopupGroup(const VARIANT& name, CQ7PopupGroup** out) const = 0;
    virtual HRESULT AddCommandActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                            const std::string& holderName, const std::string& buttonName,
                                            std::int32_t eventIndex, Q8DataModel::CQ8Action* action) = 0;
    virtual HRESULT AddStringActionCodeMap(std::int32_t port, std::int32_t holderId, std::int32_t buttonId,
                                           const std::string& holderName, const std::string& buttonName,
                                           std::int32_t eventIndex, Q8DataModel::CQ8Action* action) = 0;
    virtual HRESULT RemoveActionFromCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                            std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) = 0;
    virtual HRESULT RemoveEventCodeMaps(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind,
                                        std::int32_t eventIndex) = 0;
    virtual HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) = 0;

protected:
    ~IQ7PanelActionMapsHost() = default;
};

class CQ7PanelActionMaps : public Q8DataModel::IQ8ActionPanel, public Q8DataModel::IQ8ActionDocManager {
public:
    explicit CQ7PanelActionMaps(IQ7PanelActionMapsHost& panel) : m_panel(panel) {}
    CQ7PanelActionMaps(const CQ7PanelActionMaps&) = delete;
    CQ7PanelActionMaps& operator=(const CQ7PanelActionMaps&) = delete;

    // ---- IQ8ActionPanel ----
    std::int32_t GetPanelID() const override;
    // Null while the panel is held by no document manager.
    Q8DataModel::IQ8ActionDocManager* GetDocManager() const override;
    // Files the action in the panel's launch or page-flip map.
    HRESULT AddLaunchActionMap(std::int32_t actionCode, const std::string& targetName, std::int32_t pageId,
                               std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) override;
    HRESULT AddPageFlipActionMap(std::int32_t actionCode, const std::string& targetName, std::int32_t pageId,
                                 std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) override;
    HRESULT AddCommandCodeMap(std::int32_t port, std::int32_t pageId, std::int32_t buttonId,
                              const std::string& pageName, const std::string& buttonName, std::int32_t eventIndex,
                              Q8DataModel::CQ8Action* action) override;
    HRESULT AddStringCodeMap(std::int32_t port, std::int32_t pageId, std::int32_t buttonId,
                             const std::string& pageName, const std::string& buttonName, std::int32_t eventIndex,
                             Q8DataModel::CQ8Action* action) override;
    HRESULT RemoveCodeMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t kind, std::int32_t eventIndex,
                               const Q8DataModel::CQ8Action* action) override;
    HRESULT RemoveEventMaps(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                            std::int32_t eventIndex) override;
    HRESULT RemoveActionTargetEntry(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                                    std::int32_t eventIndex, std::int32_t itemId) override;
    HRESULT FindPopupPageType(const std::string& name, std::int32_t* popupType) const override;
    HRESULT FindPopupGroupByName(const std::string& name) const override;
    HRESULT FindPageTarget(const std::string& name) const override;
    HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) override;

    // ---- IQ8ActionDocManager ----
    // The document manager's generic getter for a property of the panel's
    // page, popup page or button (actions ask for the "Name" 0x205 of pages
    // and 0x307 of buttons). E_FAIL without document manager, the getter's
    // failure code, and 1 when the ids name nothing or nothing answered.
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                        std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteIndex,
                        std::int32_t entryIndex) override;
    VARIANT_BOOL GetPasteControl(PasteControl control) const override;

private:
    IQ7PanelActionMapsHost& m_panel;
};
