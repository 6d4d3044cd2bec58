// What action containers need of the panel that holds their owner: its id,
// its document manager and the event maps in which actions with a target
// are entered. The panel implements it.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

namespace Q8DataModel {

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
};

}  // namespace Q8DataModel
