/*
 * Checks a page name against the length the panel type allows, or a general limit, and tells the
 * user when the name is refused.
 */
#include "ui/dialogs/PageNameLength.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/dialogs/ProjectDialogTexts.h"

HRESULT CheckPageNameLength(const CProjectDialogServices& services, const std::string& panelType,
                            const std::string& name)
{
    std::int32_t limit = ProjectDialogTexts::kPageNameLimit;
    bool deviceLimit = false;
    HRESULT lookup = S_OK;
    if (!panelType.empty() && services.docManager != nullptr) {
        VARIANT has;
        lookup = services.docManager->GetPanelTypeProperty(kPropPanelTypeHasFilenameLimit, &has, &panelType);
        if (lookup == S_OK && has.vt() == VT_BOOL && has.boolVal() != VARIANT_FALSE) {
            VARIANT value;
            lookup = services.docManager->GetPanelTypeProperty(kPropPanelTypeFilenameLimit, &value, &panelType);
            // The general limit stays in force unless the type reports a positive VT_I2 limit;
            // with one of 8, eight characters pass and nine do not.
            if (lookup == S_OK && value.vt() == VT_I2 && value.iVal() > 0) {
                limit = value.iVal();
                deviceLimit = true;
            }
        }
    }
    if (name.empty()) {
        services.Message(ProjectDialogTexts::kOneCharacterRequired, MB_OK | MB_ICONWARNING);
        return S_FALSE;
    }
    if (static_cast<std::int32_t>(name.size()) > limit) {
        services.ErrorMessage(static_cast<HRESULT>(deviceLimit ? 0xF0000863u : 0xF000086Au));
        return S_FALSE;
    }
    // A failed property lookup is returned here even though the name passed, so callers must not
    // take every other result for a refusal.
    return lookup;
}
