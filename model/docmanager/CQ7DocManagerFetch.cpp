// The fetcher that the panels' dynamic resources share, made on the
// user-interface thread's delivery queue.
#include "model/docmanager/CQ7DocManager.h"

#include "platform/fetch/CResourceFetcher.h"

void CQ7DocManager::SetDeliveryQueue(CDeliveryQueue* queue)
{
    if (queue == m_fetchQueue) return;
    // Panels that took the old fetcher keep it until their fetches end.
    m_fetcher.reset();
    m_fetchQueue = queue;
}

std::shared_ptr<CResourceFetcher> CQ7DocManager::GetResourceFetcher()
{
    if (!m_fetcher && m_fetchQueue) m_fetcher = std::make_shared<CResourceFetcher>(*m_fetchQueue);
    return m_fetcher;
}
