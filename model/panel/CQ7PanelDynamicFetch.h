// The panel's fetches of its dynamic resources: at most one transfer per
// resource, run on a fetcher the application shares with the panel or on
// one the panel makes on the delivery queue it is given, and the observers
// that hear the outcomes. A resource's fetch is cancelled when it leaves
// the panel and every fetch when the panel closes; a cancelled fetch never
// completes.
#pragma once

#include "model/resources/IQ7DynamicFetchHost.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDeliveryQueue;
class CResourceFetcher;
class IQ7DynamicFetchObserver;

class CQ7PanelDynamicFetch : public IQ7DynamicFetchHost {
public:
    CQ7PanelDynamicFetch();
    ~CQ7PanelDynamicFetch() override;
    CQ7PanelDynamicFetch(const CQ7PanelDynamicFetch&) = delete;
    CQ7PanelDynamicFetch& operator=(const CQ7PanelDynamicFetch&) = delete;

    // A fetcher shared with other panels (it must outlive this panel's
    // fetches); null to stop using it. Running fetches are cancelled.
    void UseFetcher(CResourceFetcher* fetcher);
    // The user-interface thread's queue: without a shared fetcher the panel
    // makes its own on it at the first fetch.
    void UseDeliveryQueue(CDeliveryQueue* queue);
    // Without either, the fetcher the provider gives (the document manager's)
    // is taken at the first fetch and kept while the panel lives.
    void UseFetcherProvider(std::function<std::shared_ptr<CResourceFetcher>()> provider)
    {
        m_provider = std::move(provider);
    }
    // Time limits that replace those of every request (0 keeps them).
    void SetTimeLimits(long connectMs, long totalMs)
    {
        m_connectMs = connectMs;
        m_totalMs = totalMs;
    }
    void AddObserver(IQ7DynamicFetchObserver* observer);
    void RemoveObserver(IQ7DynamicFetchObserver* observer);
    void CancelAll();
    std::size_t PendingCount() const { return m_pending.size(); }

    // IQ7DynamicFetchHost
    bool StartResourceFetch(const CQ7DynamicResource* resource, SFetchRequest request, Done done) override;
    void CancelResourceFetch(const CQ7DynamicResource* resource) override;
    bool IsResourceFetchPending(const CQ7DynamicResource* resource) const override;
    void ReportResourceFetched(std::int16_t listType, std::int32_t resourceId, HRESULT result) override;
    void ReportCleartextCredentials(std::int16_t listType, std::int32_t resourceId,
                                    const std::string& shownUrl) override;

private:
    CResourceFetcher* Fetcher();
    // The fetcher of the running fetches (none made here).
    CResourceFetcher* Current() const;

    CResourceFetcher* m_shared = nullptr;  // not owned
    CDeliveryQueue* m_queue = nullptr;     // not owned
    std::unique_ptr<CResourceFetcher> m_own;
    std::function<std::shared_ptr<CResourceFetcher>()> m_provider;
    std::shared_ptr<CResourceFetcher> m_provided;
    std::map<const CQ7DynamicResource*, std::uint64_t> m_pending;
    std::vector<IQ7DynamicFetchObserver*> m_observers;  // not owned
    long m_connectMs = 0;
    long m_totalMs = 0;
};
