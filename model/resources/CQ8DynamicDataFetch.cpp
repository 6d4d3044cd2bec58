// The data source's fetch: started here, finished on the user-interface
// thread. The body is the data for the panel; this program keeps none of
// it, so a download that succeeded answers E_NOTIMPL to the observers.
#include "model/resources/CQ7DynamicFetch.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/IQ7DynamicFetchHost.h"
#include "model/resources/IQ7DynamicResourceHost.h"

HRESULT CQ8DynamicData::Fetch()
{
    DeleteCacheFile();
    return CQ7DynamicFetch::Start(*this, CQ7DynamicFetch::EKind::Source, [this](HRESULT code, std::string) {
        if (IQ7DynamicFetchHost* host = m_panel ? m_panel->GetFetchHost() : nullptr)
            host->ReportResourceFetched(kListDataSources, ID(), code);
    });
}

void CQ8DynamicData::CancelFetch()
{
    if (IQ7DynamicFetchHost* host = m_panel ? m_panel->GetFetchHost() : nullptr) host->CancelResourceFetch(this);
}
