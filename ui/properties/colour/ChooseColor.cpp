/*
 * Runs the colour dialog modally and writes its text to the caller only after OK and, for a
 * panel's colour, after finding that panel again.
 */
#include "ui/properties/colour/ChooseColor.h"

#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/colour/CQ8ColorDialog.h"

namespace Ravlin5 {

bool ChooseColorText(QWidget* parent, const std::string& current, std::int32_t panelId, bool opacity,
                     std::string* chosen, CQ7DocManager* documents)
{
    if (chosen == nullptr) return false;
    // A colour that does not parse leaves the dialog on its default.
    CQ8ColorDialog dialog(VARIANT::Bstr(current), panelId, opacity, parent, documents);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (panelId > 0) {
        // exec() ran an event loop in which panels can go away, so the id is looked up afresh.
        CQ7DocManager* manager = dialog.GetDocuments();
        IDocumentPanel* panel = nullptr;
        if (manager == nullptr || manager->FindPanel(panelId, &panel) != S_OK || panel == nullptr) return false;
    }
    *chosen = dialog.GetColorString();
    return true;
}

}  // namespace Ravlin5
