// What a dynamic resource's fetch needs of the panel that owns it: a place
// to start and cancel its transfers (each resource has at most one running)
// and the observers to tell the outcome. The network part runs elsewhere;
// every completion handed in here runs on the user-interface thread, and
// never after the resource left its panel or the panel was closed.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/fetch/CResourceFetcher.h"

#include <cstdint>
#include <functional>
#include <string>

class CQ7DynamicResource;

class IQ7DynamicFetchHost {
public:
    using Done = std::function<void(SFetchResult result)>;
    virtual ~IQ7DynamicFetchHost() = default;

    // Starts the request on behalf of the resource; a fetch of it still
    // running is cancelled first. False when no transfer could be started.
    virtual bool StartResourceFetch(const CQ7DynamicResource* resource, SFetchRequest request, Done done) = 0;
    virtual void CancelResourceFetch(const CQ7DynamicResource* resource) = 0;
    virtual bool IsResourceFetchPending(const CQ7DynamicResource* resource) const = 0;
    // The outcome of a fetch, for the observers: the list type of the
    // resource (images 0, data sources 2), its id and the result code.
    virtual void ReportResourceFetched(std::int16_t listType, std::int32_t resourceId, HRESULT result) = 0;
    // A fetch sends the user name and password unencrypted; the shown
    // address carries no password.
    virtual void ReportCleartextCredentials(std::int16_t listType, std::int32_t resourceId,
                                            const std::string& shownUrl) = 0;
};
