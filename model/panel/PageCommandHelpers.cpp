/*
 * Sorts command types and actions for the page command handlers and derives the clipboard settings
 * from what the panel and its document manager report.
 */
#include "model/panel/PageCommandHelpers.h"

#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/CommandTypes.h"
#include "model/panel/IQ7PagePanel.h"
#include "model/core/PropertyIds.h"

#include <string>

namespace PageCommandHelpers {

bool IsButtonType(std::int32_t type) { return type == CT_Button || type == CT_ListBox || type == CT_AddressedButton; }

bool IsStateCommandType(std::int32_t type)
{
    return type == CT_State || type == CT_BitmapEntry || type == CT_MultiState;
}

bool ButtonTakesStateCommand(std::int32_t type, std::int32_t action)
{
    // Bitmap entries and multi-states have their own short lists, so CA_Copy is true for CT_State
    // but false for both of these. Any other type falls through to the state list, so this
    // function alone does not tell whether a type is a state command.
    if (type == CT_BitmapEntry) return action == CA_SetValue || action == CA_Create || action == CA_Destroy;
    if (type == CT_MultiState) return action == CA_Destroy || action == CA_Paste || action == CA_Replace;
    switch (action) {
    case CA_SetValue: case CA_Create: case CA_Destroy: case CA_Cut: case CA_Copy: case CA_Paste:
    case CA_MoveUp: case CA_MoveDown: case CA_Move: case CA_Replace: case CA_Edit: case CA_Insert:
        return true;
    default:
        return false;
    }
}

ClipboardSettings ClipboardSettingsOf(IQ7PagePanel* panel)
{
    ClipboardSettings settings;
    if (!panel || !panel->DocManager()) return settings;
    VARIANT typeName;
    panel->GetPanelType(&typeName);
    const std::string name = typeName.vt() == VT_BSTR ? typeName.bstrVal() : std::string();
    VARIANT hasSetupPages;
    // The type name must be fetched first, since the property is looked up by it. An answer that
    // is not a VT_BOOL counts as false, here and for the project below.
    panel->DocManager()->GetPanelTypeProperty(kPropPanelTypeHasDynamicSetupPages, &hasSetupPages, &name);
    const bool dynamic = hasSetupPages.vt() == VT_BOOL && hasSetupPages.boolVal() == VARIANT_TRUE;
    VARIANT setupProject;
    panel->GetSetupPagesProject(&setupProject);
    const bool project = setupProject.vt() == VT_BOOL && setupProject.boolVal() == VARIANT_TRUE;
    settings.setupProject = dynamic && project;
    // The two flags are always opposites: with dynamic pages but no setup project the result
    // equals the defaults.
    settings.ordinaryTarget = !(dynamic && project);
    return settings;
}

}  // namespace PageCommandHelpers
