// Told on the user-interface thread when a dynamic resource's fetch ends
// and when one is about to send credentials unencrypted.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <string>

class IQ7DynamicFetchObserver {
public:
    virtual ~IQ7DynamicFetchObserver() = default;
    // listType: images 0, data sources 2. result: 0 when a dynamic image is
    // stored, E_NOTIMPL when a data source was downloaded, else the error.
    virtual void OnDynamicResourceFetched(std::int16_t listType, std::int32_t resourceId, HRESULT result) = 0;
    // The shown address never holds the password.
    virtual void OnCleartextCredentials(std::int16_t, std::int32_t, const std::string&) {}
};
