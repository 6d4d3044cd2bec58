/*
 * Copies the ids once at construction, so later changes to the command leave the tag as it was.
 */
#include "model/command/CQ7IDTag.h"

#include "model/command/Q8Command.h"

CQ7IDTag::CQ7IDTag(const CQ8Command* command)
{
    if (!command) return;
    panelId = command->PanelID();
    pageId = command->PageID();
    popupPageId = command->PopupPageID();
    buttonId = command->ButtonID();
    stateId = command->StateID();
    paletteCode = command->PaletteCode();
}
