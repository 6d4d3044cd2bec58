#include "app/CFetchDeliveryLink.h"

#include "model/docmanager/CQ7DocManager.h"

#include <QSocketNotifier>

CFetchDeliveryLink::CFetchDeliveryLink(CQ7DocManager& documents)
{
    if (!m_queue.IsValid()) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_queue.WakeDescriptor(), QSocketNotifier::Read);
    // Runs the waiting outcomes; the queue clears its descriptor as it drains.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { m_queue.RunPending(); });
    documents.SetDeliveryQueue(&m_queue);
}

// The notifier stops watching the descriptor before the queue closes it.
CFetchDeliveryLink::~CFetchDeliveryLink() { m_notifier.reset(); }
