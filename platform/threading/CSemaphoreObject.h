#pragma once

#include "platform/threading/CWaitableObject.h"

namespace Threading {

// A counting semaphore with a maximum count.
class CSemaphoreObject : public CWaitableObject {
public:
    CSemaphoreObject(std::string name, long initialCount, long maximumCount);
    WaitResult Wait(unsigned long milliseconds) override;
    // Adds to the count; false when that would pass the maximum.
    bool Release(long count, long* previous);

private:
    long m_count;
    long m_maximum;
};

}  // namespace Threading
