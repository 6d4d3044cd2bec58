// The rules of Show Popup Page(s) and of the system page template. Apply
// To All is checked while the view controller's switch is on (with the
// editing aids).
#include "app/CCommandStates.h"
#include "app/MenuCommandIds.h"

void EvaluatePageChoiceCommandStates(const CCommandSnapshot& s, std::map<std::uint32_t, CCommandState>& out)
{
    // Popup pages go onto a page open in a design window; from the project
    // tree, not while a node of kind 5 or 6 is chosen.
    const bool treeNodeOffPage = s.selectionSource == 1 && (s.nodeKind == 5 || s.nodeKind == 6);
    out[ID_PAGE_SHOW_POPUP_PAGES].enabled = s.panelId != 0 && s.firstIndicatedOnPage && s.popupListReadable &&
                                            s.openPages && s.firstIndicatedPageHasView && !treeNodeOffPage;
    out[ID_PAGE_OPEN_SYSTEM_PAGE].enabled = s.panelId != 0 && !s.panelLocked;
}
