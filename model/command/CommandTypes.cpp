/*
 * Turns command type and action codes into their code names by indexing two tables, one per enum.
 * The stored number itself is the index, so each table lists its names in enum order without gaps.
 */
#include "model/command/CommandTypes.h"

namespace {

const char* const kTypeNames[] = {
    "CT_Panel",        "CT_Page",          "CT_PopupPage",   "CT_Button",         "CT_State",
    "CT_Palette",      "CT_PaletteEntry",  "CT_BitmapEntry", "CT_Image",          "CT_Sound",
    "CT_DynamicImage", "CT_DynamicData",   "CT_DataMapping", "CT_ListBox",        "CT_AddressedButton",
    "CT_DynSetupPage", "CT_DynSetupPopupPage", "CT_MultiButton", "CT_MultiState", "CT_SubPageSet",
    "CT_EventAction",  "CT_AppWindow",     "CT_DropGroup",   "CT_PreviousButtonState",
};

const char* const kActionNames[] = {
    "CA_SetValue",      "CA_Create",          "CA_Destroy",          "CA_Cut",
    "CA_Copy",          "CA_Paste",           "CA_Undo",             "CA_Redo",
    "CA_Open",          "CA_OpenPartial",     "CA_ProbeProject",     "CA_Save",
    "CA_SaveAs",        "CA_TransferSave",    "CA_DeleteFolder",     "CA_OpenRenamed",
    "CA_TemplateSave",  "CA_Close",           "CA_Backup",           "CA_MoveUp",
    "CA_MoveDown",      "CA_Move",            "CA_Replace",          "CA_Edit",
    "CA_OpenSystemPages", "CA_Migrate",       "CA_Convert",          "CA_Order",
    "CA_Size",          "CA_Align",           "CA_Spacing",          "CA_PowerAssign",
    "CA_Insert",        "CA_PaintProperties", "CA_ViewSelectChg",    "CA_ViewSelectAdd",
    "CA_ViewSelectRemove", "CA_ViewEditFocusChg", "CA_ViewEditFocusAdd", "CA_RemoveImageReferences",
    "CA_RemoveSoundReferences", "CA_Import",
};

// These checks compare only the number of names with the last code: 24 types for CT_Last 23, 42
// actions for CA_Last 41. Two names in the wrong order still compile, so a new code needs its name
// at the matching place.
static_assert(sizeof kTypeNames / sizeof kTypeNames[0] == CT_Last + 1);
static_assert(sizeof kActionNames / sizeof kActionNames[0] == CA_Last + 1);

}  // namespace

// The range test guards the table access: 23 gives the last name, while 24 and -1 give null.
const char* CommandTypeName(std::int32_t type)
{
    return type >= 0 && type <= CT_Last ? kTypeNames[type] : nullptr;
}

const char* CommandActionName(std::int32_t action)
{
    return action >= 0 && action <= CA_Last ? kActionNames[action] : nullptr;
}
