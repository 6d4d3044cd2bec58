// The dynamic image's fetch: started here, finished on the user-interface
// thread, where the body becomes the image's working file.
#include "model/resources/CQ7DynamicFetch.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/IQ7DynamicFetchHost.h"
#include "model/resources/IQ7DynamicResourceHost.h"

HRESULT CQ7DynamicImage::Fetch()
{
    DeleteCacheFile();
    return CQ7DynamicFetch::Start(*this, CQ7DynamicFetch::EKind::Image, [this](HRESULT code, std::string body) {
        if (code == S_OK) code = StoreFetchedImage(body);
        if (IQ7DynamicFetchHost* host = m_panel ? m_panel->GetFetchHost() : nullptr)
            host->ReportResourceFetched(kListImages, ID(), code);
    });
}
