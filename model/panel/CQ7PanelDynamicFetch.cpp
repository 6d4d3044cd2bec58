/*
 * Starts, tracks and cancels transfers, with m_pending holding for each resource the id of its one
 * running transfer. A start first cancels the resource's earlier transfer, then picks a fetcher
 * and wraps the caller's callback, so that a completion counts only while its id is still the
 * pending one. The ids mean something only to the fetcher that issued them, so a change of shared
 * fetcher or queue cancels everything first. The report methods only pass outcomes to the
 * observers.
 */
#include "model/panel/CQ7PanelDynamicFetch.h"

#include "model/resources/IQ7DynamicFetchObserver.h"
#include "platform/fetch/CResourceFetcher.h"

#include <algorithm>
#include <utility>

CQ7PanelDynamicFetch::CQ7PanelDynamicFetch() = default;

// The completion callbacks capture this, so none may still be pending once the object is gone.
CQ7PanelDynamicFetch::~CQ7PanelDynamicFetch() { CancelAll(); }

void CQ7PanelDynamicFetch::UseFetcher(CResourceFetcher* fetcher)
{
    // Must come before the assignment: CancelAll asks Current() for the fetcher, which has to be
    // the one that issued the pending ids.
    CancelAll();
    m_shared = fetcher;
}

void CQ7PanelDynamicFetch::UseDeliveryQueue(CDeliveryQueue* queue)
{
    if (queue == m_queue) return;
    CancelAll();
    // The panel's own fetcher was built on the old queue; Fetcher() makes a new one when it next
    // needs it.
    m_own.reset();
    m_queue = queue;
}

void CQ7PanelDynamicFetch::AddObserver(IQ7DynamicFetchObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CQ7PanelDynamicFetch::RemoveObserver(IQ7DynamicFetchObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

CResourceFetcher* CQ7PanelDynamicFetch::Current() const
{
    if (m_shared) return m_shared;
    if (m_own) return m_own.get();
    return m_provided.get();
}

void CQ7PanelDynamicFetch::CancelAll()
{
    CResourceFetcher* fetcher = Current();
    if (fetcher)
        for (const auto& [resource, id] : m_pending) fetcher->Cancel(id);
    m_pending.clear();
}

CResourceFetcher* CQ7PanelDynamicFetch::Fetcher()
{
    if (m_shared) return m_shared;
    if (!m_own && m_queue) m_own = std::make_unique<CResourceFetcher>(*m_queue);
    if (m_own) return m_own.get();
    if (!m_provided && m_provider) m_provided = m_provider();
    return m_provided.get();
}

bool CQ7PanelDynamicFetch::StartResourceFetch(const CQ7DynamicResource* resource, SFetchRequest request, Done done)
{
    if (!resource) return false;
    CancelResourceFetch(resource);
    CResourceFetcher* fetcher = Fetcher();
    if (!fetcher) return false;
    if (m_connectMs > 0) request.connectTimeoutMs = m_connectMs;
    if (m_totalMs > 0) request.totalTimeoutMs = m_totalMs;
    // Runs on the draining thread; the cancel on removal and on close keeps
    // it from ever seeing a resource or a panel that is gone.
    const std::uint64_t id =
        fetcher->Start(std::move(request), [this, resource, done = std::move(done)](std::uint64_t fetch, SFetchResult r) {
            auto found = m_pending.find(resource);
            if (found == m_pending.end() || found->second != fetch) return;
            // Erased before done runs, so the callback finds nothing pending and may start the
            // next fetch of the same resource.
            m_pending.erase(found);
            done(std::move(r));
        });
    if (id == 0) return false;
    m_pending[resource] = id;
    return true;
}

void CQ7PanelDynamicFetch::CancelResourceFetch(const CQ7DynamicResource* resource)
{
    auto found = m_pending.find(resource);
    if (found == m_pending.end()) return;
    if (CResourceFetcher* fetcher = Current()) fetcher->Cancel(found->second);
    m_pending.erase(found);
}

bool CQ7PanelDynamicFetch::IsResourceFetchPending(const CQ7DynamicResource* resource) const
{
    return m_pending.count(resource) != 0;
}

void CQ7PanelDynamicFetch::ReportResourceFetched(std::int16_t listType, std::int32_t resourceId, HRESULT result)
{
    // Works on a copy, so an observer may add or remove observers during the call; the change
    // counts from the next report.
    const std::vector<IQ7DynamicFetchObserver*> observers = m_observers;
    for (IQ7DynamicFetchObserver* observer : observers) observer->OnDynamicResourceFetched(listType, resourceId, result);
}

void CQ7PanelDynamicFetch::ReportCleartextCredentials(std::int16_t listType, std::int32_t resourceId,
                                                      const std::string& shownUrl)
{
    const std::vector<IQ7DynamicFetchObserver*> observers = m_observers;
    for (IQ7DynamicFetchObserver* observer : observers)
        observer->OnCleartextCredentials(listType, resourceId, shownUrl);
}
