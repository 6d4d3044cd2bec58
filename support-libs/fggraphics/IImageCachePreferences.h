// What the image cache needs of the user preferences: the saved byte budget
// ("Image Cache Size"). The preferences store implements it; the application
// hands it to the cache it creates at start-up.
#pragma once

#include <cstdint>

class IImageCachePreferences {
public:
    virtual ~IImageCachePreferences() = default;

    // The saved budget in bytes; a negative value means none usable.
    virtual std::int32_t GetImageCacheSize() const = 0;
};
