/*
 * Resolves the page and button ids held by resource references through the host, and prepares
 * generated commands for its queue. FindReferencePage may make the host load a page, while
 * LookUpReferenceNames settles for what the host already has. Generated commands pass through
 * FoldAndQueueGeneratedCommand, so that their undo record is merged or dropped before they are
 * queued.
 */
#include "model/resources/Q7ResourceUsers.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/resources/IQ7ResourceHost.h"

#include <memory>

CQ7DMBase* FindReferencePage(IQ7ResourceHost* host, std::int32_t pageId)
{
    if (!host || pageId <= 0)
        return nullptr;
    if (CQ7DMBase* page = host->GetReferencePage(pageId))
        return page;
    // Id 501 is requested as CT_Page, id 502 as CT_PopupPage.
    const std::int32_t type = pageId >= kFirstReferencePopupPageId ? CT_PopupPage : CT_Page;
    CQ8Command load(CA_Open, type, VARIANT::I4(0), VARIANT(), host->GetResourcePanelID(), pageId, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0);
    host->ResolveReference(&load);
    // The second lookup alone decides the result; whatever ResolveReference returns is not
    // consulted.
    return host->GetReferencePage(pageId);
}

void LookUpReferenceNames(IQ7ResourceHost* host, std::int32_t pageId, std::int32_t buttonId,
                          std::string* pageName, std::string* buttonName)
{
    // Cleared before any early return, so a caller never reads names left from an earlier lookup.
    if (pageName) pageName->clear();
    if (buttonName) buttonName->clear();
    if (!host)
        return;
    CQ7DMBase* page = host->GetReferencePage(pageId);
    if (!page)
        return;
    if (pageName) page->GetObjectName(pageName);
    if (buttonId > 0) {
        if (CQ7DMBase* button = host->GetReferenceButton(page, buttonId))
            if (buttonName) button->GetObjectName(buttonName);
    }
}

void FoldAndQueueGeneratedCommand(IQ7ResourceHost* host, CQ8Command* executing,
                                  std::unique_ptr<CQ8Command> generated)
{
    if (!executing || CQ7DMBase::MergeMementos(executing, generated.get()) != S_OK) {
        // The unique_ptr takes the memento over and deletes it at the end of this block, so the
        // command is queued without one.
        std::unique_ptr<CQXMemento> dropped(generated->TakeMemento());
    }
    host->QueueCommand(std::move(generated));
}

std::unique_ptr<CQ8Command> MakeResourceSetValueCommand(std::int32_t type, std::int32_t propertyId, const std::string& value,
                                        std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId,
                                        std::int32_t stateId, std::int32_t itemIndex)
{
    return std::make_unique<CQ8Command>(CA_SetValue, type, VARIANT::I4(propertyId), VARIANT::Bstr(value), panelId, pageId,
                          buttonId, stateId, 0, 0, 0, 0, itemIndex, 0, 0, 0);
}
