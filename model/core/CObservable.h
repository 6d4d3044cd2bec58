// The observed side of the observer pattern: a list of observers, told of a
// change with a hint code. Observers are not owned; whoever destroys an
// observer detaches it first. Observers must not attach or detach observers
// of the same observable from within Update.
#pragma once

#include <cstdint>
#include <list>

class CObserver;

class CObservable {
public:
    CObservable() = default;
    CObservable(const CObservable&) = delete;
    CObservable& operator=(const CObservable&) = delete;
    // The observers are neither told nor deleted.
    virtual ~CObservable() = default;

    // Appends the observer, also when it is in the list already; null is ignored.
    void Attach(CObserver* observer);
    // Removes every entry that holds the observer.
    void Detach(CObserver* observer);
    // Calls each entry's Update (this, hint), first to last.
    virtual void Notify(std::int32_t hint);

    std::size_t ObserverCount() const { return m_observers.size(); }
    // The attached observers, in attach order.
    const std::list<CObserver*>& Observers() const { return m_observers; }

private:
    std::list<CObserver*> m_observers;
};
