// The time source of the preview (declared for the button preview).
#pragma once

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds of a steady clock.
    virtual std::uint64_t NowMilliseconds() const = 0;
};
