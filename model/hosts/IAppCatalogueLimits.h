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
    // True when the application declares a parameter of this name (compared
    // exactly) with this type (0 boolean, 1 integer, 2 string); such a
    // parameter keeps its type on an application window.
    virtual bool DeclaresAppParameter(const std::string& appId, const std::string& name, std::int16_t type) const
    {
        (void)appId;
        (void)name;
        (void)type;
        return false;
    }
};

// Null removes the registration.
void SetAppCatalogueLimits(const IAppCatalogueLimits* limits);
const IAppCatalogueLimits* GetAppCatalogueLimits();
