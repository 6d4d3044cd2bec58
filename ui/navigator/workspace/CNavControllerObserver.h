// A receiver of the navigator's notifications: code, flag and the items
// concerned (item1 the project's panel item, item2 the item; either may be
// null).
#pragma once

#include "model/core/CObserver.h"

#include <cstdint>

class CNavControllerObservable;
class CWIBase;

class CNavControllerObserver : public CObserver {
public:
    void Update(CObservable*, std::int32_t) override {}
    virtual void OnNavNotify(CNavControllerObservable* observable, std::int32_t code, std::int32_t flag,
                             CWIBase* item1, CWIBase* item2) = 0;
};
