/*
 * Sizing requests are filled from the selection by the shared base helper. For the video commands
 * a sub command is then added for each state of each selected button to set its video cropping, so
 * that size and cropping are processed as one request.
 */
#include "ui/viewctl/arrange/CSizeButtonsCmd.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"

#include <new>

bool CSizeButtonsCmd::IsSupported(std::uint32_t commandId) const
{
    const Row* row = FindRow(commandId);
    return row && row->family == Family::Size;
}

// 0 is a real answer and means that the cropping is set to 0; -1 means that cropping is left
// alone. Any new video row in the command table needs a case here.
std::int32_t CSizeButtonsCmd::VideoCropLines(std::uint32_t commandId)
{
    switch (commandId) {
    case 33137:
    case 33139: return 0;
    case 33138: return 60;
    case 33140: return 67;
    case 33141: return 9;
    case 33142: return 104;
    case 33143: return 58;
    default: return -1;
    }
}

// The sizing part is complete after FillFromSelection, and its status is what the method returns.
// Cropping is an addition: a button whose state count cannot be read is still sized but gets no
// cropping commands.
std::int32_t CSizeButtonsCmd::BuildCommand(CQ8Command* command)
{
    if (!command) return kSuccess;
    const Row* row = FindRow(m_commandId);
    if (!row || !IsSupported(m_commandId)) return kNotSupported;
    const std::int32_t status = FillFromSelection(command, *row, nullptr);
    const std::int32_t lines = VideoCropLines(m_commandId);
    if (status != kSuccess || lines < 0) return status;
    // The view controller cannot be null at this point, because FillFromSelection would have
    // returned kException.
    CQ7DocManager* dm = m_viewController->DocumentManager();
    if (!dm) return status;
    const std::int32_t pageId = command->PageID() > 0 ? command->PageID() : command->PopupPageID();
    for (const CVCPageItem* item : m_viewController->GetSelectedItems()) {
        // Holder 0 stands for the page's own buttons, which are addressed through the page of the
        // request.
        const std::int32_t holder = item->holderId > 0 ? item->holderId : pageId;
        VARIANT count;
        std::int64_t states = 0;
        if (item->buttonId <= 0 ||
            dm->GetProperty(kPropButtonStateCount, &count, command->PanelID(), holder, item->buttonId, 0, -1, 0) !=
                S_OK ||
            !count.GetInteger(states))
            continue;
        // States are numbered from 1. Two buttons with 3 and 1 states give four sub commands.
        for (std::int32_t state = 1; state <= states; ++state) {
            auto sub = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command());
            if (!sub) continue;
            sub->SetAction(CA_SetValue);
            sub->SetType(CT_State);
            VARIANT value = VARIANT::I2(static_cast<std::int16_t>(lines));
            sub->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropStateVideoCropping, &value));
            sub->SetPanelID(command->PanelID());
            // The sub command goes to the page that holds the button, which may be a popup page
            // even when the main request is aimed at a page.
            if (CTargID::IsPopupPageId(holder)) sub->SetPopupPageID(holder);
            else sub->SetPageID(holder);
            sub->SetButtonID(item->buttonId);
            sub->SetStateID(state);
            sub->SetUndoable(VARIANT_TRUE);
            command->AddSubCommand(std::move(sub));
        }
    }
    return status;
}
