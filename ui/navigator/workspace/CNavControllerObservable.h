// The sending side of the navigator's notifications: every attached
// CNavControllerObserver is called in attachment order, synchronously.
#pragma once

#include "model/core/CObservable.h"

#include <cstdint>

class CWIBase;

class CNavControllerObservable : public CObservable {
public:
    virtual void NotifyNav(std::int32_t code, std::int32_t flag, CWIBase* item1, CWIBase* item2);
};
