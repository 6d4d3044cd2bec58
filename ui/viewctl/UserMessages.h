// The user messages of the result codes and of the view controller's own
// prompts, by string id.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

// The text of a string id; empty for an id without a text here.
const char* GetUserMessageText(std::uint32_t stringId);
// The message of a result code (GetErrorMessageId's id, 400 for an unknown code).
std::string GetErrorMessageText(HRESULT code);

// The view controller's prompts of the project-opening flow.
namespace ViewMessages {
constexpr const char* kSetupPagesLocked = "Error: these setup pages have been locked against access.";
constexpr const char* kMigrationCaption = "Panel Project Migration";
constexpr const char* kMigrationPrompt =
    "This project was last modified with an older version of Ravlin5 and must be migrated to the current "
    "version.\n\nAfter migration, the project cannot be opened by prior versions of Ravlin5.\n\nContinue with "
    "migration process?  (Choosing Cancel will abort the open operation.)";
// Followed by the failure's message.
constexpr const char* kMigrationFailed = "An error occurred migrating the project:\n\n";
constexpr const char* kCleanupFailed = "An error occurred when removing resource references from project:\n\n";
}  // namespace ViewMessages
