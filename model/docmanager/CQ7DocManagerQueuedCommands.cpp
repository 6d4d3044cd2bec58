// The commands queued while a command ran handed over to it once it has
// run, so that the views can look at them: the same sub-commands as copies
// of the queue would give, but the queue is emptied at once, so a queued
// command without sub-commands or fix-ups moves over instead of being
// copied (a property set on a template external button queues one for
// every page copy it reaches). The others are copied, as the copy flattens
// their sub-commands and leaves their fix-ups with the original.
#include "model/docmanager/CQ7DocManager.h"

#include "model/command/Q8Command.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

HRESULT CQ7DocManager::HandOverQueuedCommands(CQ8Command* command)
{
    if (!command) return E_INVALIDARG;
    if (!m_queuedCommands) return S_OK;
    HRESULT hr = S_OK;
    try {
        std::vector<std::unique_ptr<CQ8Command>> queued = m_queuedCommands->TakeSubCommands();
        auto head = std::make_unique<CQ8Command>();
        *head = *m_queuedCommands;
        head->SetQueuedMark(VARIANT_TRUE);
        command->AddSubCommand(std::move(head));
        command->SetHasQueuedCommands(VARIANT_TRUE);
        for (std::unique_ptr<CQ8Command>& sub : queued) {
            const CQ8Command& original = *sub;
            if (original.IsComposite() || original.Fixups().GetCount() > 0) {
                auto copy = std::make_unique<CQ8Command>();
                *copy = original;
                sub = std::move(copy);
            } else {
                // What the copy would clear besides the marks it sets.
                sub->SetHasQueuedCommands(VARIANT_FALSE);
            }
            sub->SetQueuedMark(VARIANT_TRUE);
            command->AddSubCommand(std::move(sub));
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    ClearQueuedCommands();
    return hr;
}
