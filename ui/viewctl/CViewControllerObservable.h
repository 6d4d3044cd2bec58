// The sending side of the view controller's hints: the attached observers
// (CObservable's ordered list), plus subscription records for the few codes
// that go only to the observers subscribed to them.
//
// Observers of this observable never outlive their registration: a
// CViewControllerObserver that is attached or subscribed here removes itself
// from the attached list, from every subscription and from any delivery in
// progress when it is destroyed; an observable destroyed first lets its
// observers know.
#pragma once

#include "model/core/CObservable.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <map>
#include <vector>

class CObserver;
class CQ8Command;
class CViewControllerObserver;

class CViewControllerObservable : public CObservable {
public:
    CViewControllerObservable() = default;
    ~CViewControllerObservable() override;

    // Attach and Detach of the ordered list; a view-controller observer is
    // also linked so that it can detach itself when it goes.
    void Attach(CObserver* observer);
    void Detach(CObserver* observer);

    // Creates (or empties) the subscription record of the code.
    void RegisterHint(std::int32_t hint);
    // Appends the observer to the code's record; nothing when the observer
    // is no CViewControllerObserver or the code has no record.
    void Subscribe(CObserver* observer, std::int32_t hint);
    // The code's subscribers, or null when the code has no record.
    const std::vector<CViewControllerObserver*>* Subscribers(std::int32_t hint) const;

    void Notify(std::int32_t hint) override;
    virtual void NotifyHint(std::int32_t hint, const CTargID* target, std::int32_t a, std::int32_t b,
                            std::int32_t c, std::int32_t d);
    virtual void NotifyHintTarget(std::int32_t hint, const CTargID* target, std::int32_t first,
                                  std::int32_t second);
    virtual void NotifyHintTargets(std::int32_t hint, const std::vector<CTargID>* targets, std::int32_t first,
                                   std::int32_t second);
    virtual void NotifyHintObject(std::int32_t hint, const CQ8Command* command, std::int32_t filterIndex,
                                  std::int32_t first, std::int32_t second);

    // The observer holding command focus; null when none.
    CViewControllerObserver* GetCommandObserver() const { return m_commandObserver; }
    void SetCommandObserver(CViewControllerObserver* observer) { m_commandObserver = observer; }

private:
    friend class CViewControllerObserver;

    using Snapshot = std::vector<CViewControllerObserver*>;
    // The receivers of a code: its subscribers when it has a record, else
    // every attached view-controller observer, in attach order.
    Snapshot Receivers(std::int32_t hint) const;
    Snapshot AttachedObservers() const;
    template <typename Call>
    void Deliver(Snapshot receivers, Call&& call);
    // Called by an observer that is being destroyed.
    void ForgetObserver(CViewControllerObserver* observer);
    void Link(CViewControllerObserver* observer);

    std::map<std::int32_t, std::vector<CViewControllerObserver*>> m_subscriptions;
    std::vector<CViewControllerObserver*> m_linked;
    // Deliveries in progress (delivery is re-entrant); an observer that goes
    // meanwhile is blanked out of them.
    std::vector<Snapshot*> m_deliveries;
    CViewControllerObserver* m_commandObserver = nullptr;
};
