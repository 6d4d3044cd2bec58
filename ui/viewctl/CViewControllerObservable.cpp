/*
 * Sends hints to observers and keeps both sides free of dangling pointers. Notify walks the
 * attached list, target hints go to a code's subscribers if it has a record and otherwise to the
 * attached observers, and object hints go to the attached ones whose filter bit is set. Deliver
 * walks its own copy of the receivers, listed in m_deliveries so that an observer destroyed
 * meanwhile can be blanked out. Link pairs m_linked here with m_observables in the observer, and
 * whichever side is destroyed first uses that pair to remove itself from the other.
 */
#include "ui/viewctl/CViewControllerObservable.h"

#include "model/core/CObserver.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <algorithm>

CViewControllerObservable::~CViewControllerObservable()
{
    // Without this the observer's destructor would later call ForgetObserver on an observable that
    // is gone.
    for (CViewControllerObserver* observer : m_linked) {
        auto& list = observer->m_observables;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void CViewControllerObservable::Link(CViewControllerObserver* observer)
{
    // One entry per observer, however often it attaches, subscribes or takes command focus.
    if (std::find(m_linked.begin(), m_linked.end(), observer) != m_linked.end()) return;
    m_linked.push_back(observer);
    observer->m_observables.push_back(this);
}

void CViewControllerObservable::Attach(CObserver* observer)
{
    if (!observer) return;
    CObservable::Attach(observer);
    if (auto* viewObserver = dynamic_cast<CViewControllerObserver*>(observer)) Link(viewObserver);
}

void CViewControllerObservable::Detach(CObserver* observer)
{
    // Subscriptions and the link stay: a detached observer still receives the codes it subscribed
    // to, and still removes itself when destroyed.
    CObservable::Detach(observer);
}

void CViewControllerObservable::ForgetObserver(CViewControllerObserver* observer)
{
    CObservable::Detach(observer);
    for (auto& [hint, subscribers] : m_subscriptions)
        subscribers.erase(std::remove(subscribers.begin(), subscribers.end(), observer), subscribers.end());
    // Blanked, not erased: Deliver walks these lists by index, and erasing would shift the next
    // receiver into a slot already passed.
    for (Snapshot* delivery : m_deliveries)
        std::replace(delivery->begin(), delivery->end(), observer, static_cast<CViewControllerObserver*>(nullptr));
    if (m_commandObserver == observer) m_commandObserver = nullptr;
    m_linked.erase(std::remove(m_linked.begin(), m_linked.end(), observer), m_linked.end());
    auto& list = observer->m_observables;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CViewControllerObservable::RegisterHint(std::int32_t hint)
{
    // An empty record still counts as a record: Receivers then returns no one, instead of falling
    // back to all attached observers.
    m_subscriptions[hint].clear();
}

void CViewControllerObservable::Subscribe(CObserver* observer, std::int32_t hint)
{
    auto* viewObserver = dynamic_cast<CViewControllerObserver*>(observer);
    if (!viewObserver) return;
    auto found = m_subscriptions.find(hint);
    if (found == m_subscriptions.end()) return;
    // Duplicates are kept, so an observer subscribed twice to a code is told twice.
    found->second.push_back(viewObserver);
    Link(viewObserver);
}

const std::vector<CViewControllerObserver*>* CViewControllerObservable::Subscribers(std::int32_t hint) const
{
    auto found = m_subscriptions.find(hint);
    return found == m_subscriptions.end() ? nullptr : &found->second;
}

CViewControllerObservable::Snapshot CViewControllerObservable::AttachedObservers() const
{
    Snapshot snapshot;
    snapshot.reserve(Observers().size());
    // An attached observer of another type becomes a null entry, which Deliver skips.
    for (CObserver* observer : Observers()) snapshot.push_back(dynamic_cast<CViewControllerObserver*>(observer));
    return snapshot;
}

CViewControllerObservable::Snapshot CViewControllerObservable::Receivers(std::int32_t hint) const
{
    if (const auto* subscribers = Subscribers(hint)) return *subscribers;
    return AttachedObservers();
}

template <typename Call>
void CViewControllerObservable::Deliver(Snapshot receivers, Call&& call)
{
    // Deliveries nest when a receiver sends a hint itself. The inner one ends first, so pop_back
    // removes the right entry.
    m_deliveries.push_back(&receivers);
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        CViewControllerObserver* observer = receivers[i];
        if (!observer) continue;
        try {
            call(observer);
        } catch (...) {
            // A receiver's failure never reaches the sender or the others.
        }
    }
    m_deliveries.pop_back();
}

void CViewControllerObservable::Notify(std::int32_t hint)
{
    // Walk a copy: an observer may go (and unlink itself) while it or an
    // earlier one is told. One that has left the list meanwhile is skipped.
    const std::vector<CObserver*> observers(Observers().begin(), Observers().end());
    for (CObserver* observer : observers) {
        const auto& attached = Observers();
        if (std::find(attached.begin(), attached.end(), observer) == attached.end()) continue;
        observer->Update(this, hint);
    }
}

void CViewControllerObservable::NotifyHint(std::int32_t hint, const CTargID* target, std::int32_t a,
                                           std::int32_t b, std::int32_t c, std::int32_t d)
{
    if (!target) return;
    Deliver(Receivers(hint), [&](CViewControllerObserver* o) { o->OnHint(this, hint, target, a, b, c, d); });
}

void CViewControllerObservable::NotifyHintTarget(std::int32_t hint, const CTargID* target, std::int32_t first,
                                                 std::int32_t second)
{
    if (!target) return;
    Deliver(Receivers(hint), [&](CViewControllerObserver* o) { o->OnHintTarget(this, hint, target, first, second); });
}

void CViewControllerObservable::NotifyHintTargets(std::int32_t hint, const std::vector<CTargID>* targets,
                                                  std::int32_t first, std::int32_t second)
{
    if (!targets) return;
    Deliver(Receivers(hint),
            [&](CViewControllerObserver* o) { o->OnHintTargets(this, hint, targets, first, second); });
}

void CViewControllerObservable::NotifyHintObject(std::int32_t hint, const CQ8Command* command,
                                                 std::int32_t filterIndex, std::int32_t first, std::int32_t second)
{
    if (!command) return;
    // Index 0 tests bit 0 and every other value tests bit 1, so an index of 5 is treated like 1.
    const std::int32_t bit = filterIndex == 0 ? 0 : 1;
    Deliver(AttachedObservers(), [&](CViewControllerObserver* o) {
        if (o->IsFilterSet(bit)) o->OnHintObject(this, hint, command, first, second);
    });
}
