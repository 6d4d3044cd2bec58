// What the model objects need of the application catalogue: the smallest
// window an application may have. The catalogue provider implements it and
// registers itself once it has been loaded; without one, the catalogue counts
// as unavailable.
#pragma once

#include <cstdint>
#include <string>

class IAppCatalogueLimits {
public:
    virtual ~IAppCatalogueLimits() = default;
    // By application id, compared exactly: 300 and 512 when the catalogue has
    // no such application.
    virtual std::int32_t GetAppMinHeight(const std::string& appId) const = 0;
    virtual std::int32_t GetAppMinWidth(const std::string& appId) const = 0;
};

// Null removes the registration.
void SetAppCatalogueLimits(const IAppCatalogueLimits* limits);
const IAppCatalogueLimits* GetAppCatalogueLimits();
