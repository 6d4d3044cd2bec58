#include "model/core/CObservable.h"

#include "model/core/CObserver.h"

void CObservable::Attach(CObserver* observer)
{
    // A null entry would only crash the next Notify.
    if (observer) m_observers.push_back(observer);
}

void CObservable::Detach(CObserver* observer) { m_observers.remove(observer); }

void CObservable::Notify(std::int32_t hint)
{
    for (CObserver* observer : m_observers) observer->Update(this, hint);
}
