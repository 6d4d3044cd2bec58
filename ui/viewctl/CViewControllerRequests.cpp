// The requests of the windows that are not edits of the model. Each request
// code has its handler in the request table (CViewControllerRequestTable).
#include "ui/viewctl/CViewController.h"

#include "ui/viewctl/CViewControllerRequestTable.h"

HRESULT CViewController::ProcessRequest(std::int32_t hint, const Targets& targets, std::int32_t value1,
                                        std::int32_t value2)
{
    // A window may pass one of the view controller's own lists (the
    // selection, the indicated targets); the request changes those lists
    // while it still reads its targets, so it works on a copy.
    if (&targets == &m_selection || &targets == &m_indicated || &targets == &m_selectedStates) {
        const Targets copy = targets;
        return ProcessRequest(hint, copy, value1, value2);
    }
    const auto handler =
        CViewControllerRequestTable::Find(hint, CViewControllerRequestTable::UsesFirstTable(targets));
    return handler ? handler(*this, {hint, targets, value1, value2}) : S_FALSE;
}
