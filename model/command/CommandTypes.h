// The command types (what kind of object a command targets) and the command
// actions (what it does to it). The numbers are stored in commands, undo
// records and clipboard texts and must not change.
#pragma once

#include <cstdint>

enum Q8CommandType : std::int32_t {
    CT_Panel = 0,
    CT_Page = 1,
    CT_PopupPage = 2,
    CT_Button = 3,
    CT_State = 4,
    CT_Palette = 5,
    CT_PaletteEntry = 6,
    CT_BitmapEntry = 7,
    CT_Image = 8,
    CT_Sound = 9,
    CT_DynamicImage = 10,
    CT_DynamicData = 11,
    CT_DataMapping = 12,
    CT_ListBox = 13,
    CT_AddressedButton = 14,
    CT_DynSetupPage = 15,
    CT_DynSetupPopupPage = 16,
    CT_MultiButton = 17,
    CT_MultiState = 18,
    CT_SubPageSet = 19,
    CT_EventAction = 20,
    CT_AppWindow = 21,
    CT_DropGroup = 22,
    CT_PreviousButtonState = 23,
};
constexpr std::int32_t CT_Last = CT_PreviousButtonState;

enum Q8CommandAction : std::int32_t {
    CA_SetValue = 0,
    CA_Create = 1,
    CA_Destroy = 2,
    CA_Cut = 3,
    CA_Copy = 4,
    CA_Paste = 5,
    CA_Undo = 6,
    CA_Redo = 7,
    CA_Open = 8,
    CA_OpenPartial = 9,
    CA_ProbeProject = 10,
    CA_Save = 11,
    CA_SaveAs = 12,
    CA_TransferSave = 13,
    CA_DeleteFolder = 14,
    CA_OpenRenamed = 15,
    CA_TemplateSave = 16,
    CA_Close = 17,
    CA_Backup = 18,
    CA_MoveUp = 19,
    CA_MoveDown = 20,
    CA_Move = 21,
    CA_Replace = 22,
    CA_Edit = 23,
    CA_OpenSystemPages = 24,
    CA_Migrate = 25,
    CA_Convert = 26,
    CA_Order = 27,
    CA_Size = 28,
    CA_Align = 29,
    CA_Spacing = 30,
    CA_PowerAssign = 31,
    CA_Insert = 32,
    CA_PaintProperties = 33,
    CA_ViewSelectChg = 34,
    CA_ViewSelectAdd = 35,
    CA_ViewSelectRemove = 36,
    CA_ViewEditFocusChg = 37,
    CA_ViewEditFocusAdd = 38,
    CA_RemoveImageReferences = 39,
    CA_RemoveSoundReferences = 40,
    CA_Import = 41,
};
constexpr std::int32_t CA_Last = CA_Import;

// The code names ("CT_Page", "CA_SetValue"), for traces and diagnostics;
// null for a code outside the tables.
const char* CommandTypeName(std::int32_t type);
const char* CommandActionName(std::int32_t action);
