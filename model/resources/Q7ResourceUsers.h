// Finding the page, button and state that a resource reference names, for
// the walks of the image and sound records.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <cstdint>
#include <memory>
#include <string>

class IQ7ResourceHost;

// Popup pages have ids from this one up.
constexpr std::int32_t kFirstReferencePopupPageId = 502;

// The page or popup page of the id; when it is not in memory the panel's
// page loader is asked to load it (a CT_Page or CT_PopupPage command naming
// the id) and the lookup is repeated. Null when it cannot be had.
CQ7DMBase* FindReferencePage(IQ7ResourceHost* host, std::int32_t pageId);

// The names of the page (or popup page) and of its button, looked up from
// the ids in memory only; a name stays empty when the object is not found.
void LookUpReferenceNames(IQ7ResourceHost* host, std::int32_t pageId, std::int32_t buttonId,
                          std::string* pageName, std::string* buttonName);

// Folds the undo record of a generated command into the executing one's, or
// drops it when the executing command has none, then hands the command to
// the document manager's queue.
void FoldAndQueueGeneratedCommand(IQ7ResourceHost* host, CQ8Command* executing,
                                  std::unique_ptr<CQ8Command> generated);

// A generated set-value command with the empty text or a name.
std::unique_ptr<CQ8Command> MakeResourceSetValueCommand(std::int32_t type, std::int32_t propertyId, const std::string& value,
                                        std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                        std::int32_t stateId, std::int32_t itemIndex);
