// What action containers need of the panel that holds their owner: its id,
// its document manager and the event maps in which actions with a target
// are entered. The panel implements it.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class CQ8Command;

namespace Q8DataModel {

class CQ8Action;
class IQ8ActionDocManager;

class IQ8ActionPanel {
public:
    virtual ~IQ8ActionPanel() = default;
    virtual std::int32_t GetPanelID() const = 0;
    // Null when the panel is not held by a document manager.
    virtual IQ8ActionDocManager* GetDocManager() const = 0;
    // Files a launch (event-map kind 3) or page-flip (kind 5) action under
    // its holder, event and item id; E_INVALIDARG for an event index above
    // 21 or a negative item id.
    virtual HRESULT AddLaunchActionMap(std::int32_t actionCode, const std::string& targetName, std::int32_t pageId,
                                       std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) = 0;
    virtual HRESULT AddPageFlipActionMap(std::int32_t actionCode, const std::string& targetName,
                                         std::int32_t pageId, std::int32_t buttonId, std::int32_t eventIndex,
                                         std::int32_t itemId) = 0;

    // The code maps of the ports that command (code-map kind 4) and string
    // (kind 3) actions send to, and the removal of entries when actions or
    // whole events go. A panel that keeps no such maps files nothing and
    // answers 1.
    virtual HRESULT AddCommandCodeMap(std::int32_t /*port*/, std::int32_t /*pageId*/, std::int32_t /*buttonId*/,
                                      const std::string& /*pageName*/, const std::string& /*buttonName*/,
                                      std::int32_t /*eventIndex*/, CQ8Action* /*action*/)
    {
        return S_FALSE;
    }
    virtual HRESULT AddStringCodeMap(std::int32_t /*port*/, std::int32_t /*pageId*/, std::int32_t /*buttonId*/,
                                     const std::string& /*pageName*/, const std::string& /*buttonName*/,
                                     std::int32_t /*eventIndex*/, CQ8Action* /*action*/)
    {
        return S_FALSE;
    }
    // The entry of one action (still alive when called) in the map of kind
    // 3 or 4; 0 when one was removed, 1 when none matched.
    virtual HRESULT RemoveCodeMapEntry(std::int32_t /*pageId*/, std::int32_t /*buttonId*/, std::int32_t /*kind*/,
                                       std::int32_t /*eventIndex*/, const CQ8Action* /*action*/)
    {
        return S_FALSE;
    }
    // Every entry of one event of one object: kind 1 the command code map,
    // 2 the string code map, 3 the launch map, 5 the page-flip map; 0 when
    // entries were removed, 1 when none.
    virtual HRESULT RemoveEventMaps(std::int32_t /*kind*/, std::int32_t /*pageId*/, std::int32_t /*buttonId*/,
                                    std::int32_t /*eventIndex*/)
    {
        return S_FALSE;
    }
    // The launch-map (kind 3) or page-flip-map (kind 5) entry of one action;
    // 0 when it went, 1 when there was none.
    virtual HRESULT RemoveActionTargetEntry(std::int32_t /*kind*/, std::int32_t /*pageId*/,
                                            std::int32_t /*buttonId*/, std::int32_t /*eventIndex*/,
                                            std::int32_t /*itemId*/)
    {
        return S_FALSE;
    }

    // ---- Lookups of the targets that actions name ----
    // The popup type of the popup page of that name: a loaded popup page of
    // exactly that name, else a popup-page list entry (letter case ignored).
    // 0 and the type; 1 when there is none.
    virtual HRESULT FindPopupPageType(const std::string& /*name*/, std::int32_t* /*popupType*/) const
    {
        return S_FALSE;
    }
    // 0 when a popup group has the name (letter case ignored), else 1.
    virtual HRESULT FindPopupGroupByName(const std::string& /*name*/) const { return S_FALSE; }
    // 0 when a page (loaded or listed) or a popup-page list entry has the
    // name (letter case ignored), else 1.
    virtual HRESULT FindPageTarget(const std::string& /*name*/) const { return S_FALSE; }

    // Takes the command over as a generated command of the document
    // manager; without one the command is deleted and the answer is 1.
    virtual HRESULT QueueCommand(std::unique_ptr<CQ8Command> command);
};

}  // namespace Q8DataModel
