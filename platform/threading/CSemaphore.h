// A counting semaphore object, optionally named.
#pragma once

#include "platform/threading/CThreadSynch.h"
#include "platform/threading/CSemaphoreObject.h"

namespace Threading {

class CSemaphore : public CThreadSynch {
public:
    // Creates the semaphore, or opens the existing one of that name. The
    // counts must satisfy 0 <= initial <= maximum and maximum > 0. Any handle
    // held before is closed first.
    bool Create(const void* securityAttributes, long initialCount, long maximumCount, const char* name);
    bool Open(const char* name, unsigned long access, bool inherit);
    // Adds 1 to the count; false when the count is at its maximum.
    bool Release() override;
};

}  // namespace Threading
