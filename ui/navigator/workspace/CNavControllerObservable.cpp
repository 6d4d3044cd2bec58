/*
 * Delivers one notification to the attached observers that are navigator observers, walking a
 * snapshot but checking the live list before each call.
 */
#include "ui/navigator/workspace/CNavControllerObservable.h"

#include "ui/navigator/workspace/CNavControllerObserver.h"

#include <vector>

void CNavControllerObservable::NotifyNav(std::int32_t code, std::int32_t flag, CWIBase* item1, CWIBase* item2)
{
    // A copy: an observer may detach itself while it is told.
    const std::vector<CObserver*> observers(Observers().begin(), Observers().end());
    for (CObserver* observer : observers) {
        bool stillAttached = false;
        // Compares addresses only, so an observer already gone is never dereferenced.
        for (CObserver* o : Observers()) stillAttached = stillAttached || o == observer;
        if (!stillAttached) continue;
        if (auto* nav = dynamic_cast<CNavControllerObserver*>(observer)) nav->OnNavNotify(this, code, flag, item1, item2);
    }
}
