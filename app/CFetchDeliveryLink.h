// The program's side of the dynamic resources' fetches: the delivery queue
// the fetch worker posts its outcomes to, handed to the document manager
// (whose shared fetcher the panels take), and drained on the user-interface
// thread whenever its wake-up descriptor turns readable. The application
// ends it only after the document manager and its panels are gone, since
// their fetchers post to the queue until then.
#pragma once

#include "platform/threading/CDeliveryQueue.h"

#include <memory>

class CQ7DocManager;
class QSocketNotifier;

class CFetchDeliveryLink {
public:
    // Hands the queue to the manager when the event loop can watch it.
    explicit CFetchDeliveryLink(CQ7DocManager& documents);
    ~CFetchDeliveryLink();
    CFetchDeliveryLink(const CFetchDeliveryLink&) = delete;
    CFetchDeliveryLink& operator=(const CFetchDeliveryLink&) = delete;

    // Whether the queue's descriptor is watched by the event loop (without
    // it the manager has no queue and a fetch cannot start).
    bool IsDraining() const { return m_notifier != nullptr; }
    CDeliveryQueue& Queue() { return m_queue; }

private:
    CDeliveryQueue m_queue;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
