// Pasting a copied property value or copied states onto every indicated
// target as one composite command, so that one undo step reverts the paste.
// A copied value travels as a drag-item block naming its source target,
// whose extra tag holds the property id; the value is read from the source
// at paste time, so its project must still be open.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQ7DocManager;
class CQ8Command;
class CTargID;
class CViewController;
class IClipboard;
class IUiPrompt;

class CPropertyValuePaste {
public:
    static constexpr const char* kClosedSourceText =
        "The panel the value is being pasted from has been closed.\nThe operation cannot be completed.";

    CPropertyValuePaste(CViewController& views, const CQ7DocManager& documents, IUiPrompt* prompt)
        : m_views(views), m_documents(documents), m_prompt(prompt)
    {
    }

    // The value of the block on the clipboard onto every indicated target:
    // 0 or the first failing result (E_FAIL without a usable block).
    HRESULT PasteCopiedValue(IClipboard* clipboard);
    // The same with the source target given.
    HRESULT PasteValueFrom(const CTargID& source);
    // Replaces the states of every indicated target by the copied states;
    // the dynamic-setup flag selects the dynamic-setup state commands.
    HRESULT PasteCopiedStates(bool dynamicSetup);

private:
    // Adds the command to the composite: the first one becomes the root.
    HRESULT Add(std::unique_ptr<CQ8Command>* root, std::unique_ptr<CQ8Command> command);
    HRESULT Run(std::unique_ptr<CQ8Command> root);
    // The buttons' "State Count"; 1 for a target without a button.
    HRESULT StateCount(const CTargID& target, std::int32_t* count) const;

    CViewController& m_views;
    const CQ7DocManager& m_documents;
    IUiPrompt* m_prompt;
};
