// The receiving side of the observer pattern used across the program.
#pragma once

#include <cstdint>

class CObservable;

class CObserver {
public:
    virtual ~CObserver() = default;
    // Told of a change by an observable it is attached to; does nothing here.
    virtual void Update(CObservable* observable, std::int32_t hint);
};
