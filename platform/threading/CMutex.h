// A recursive mutex object, optionally named.
#pragma once

#include "platform/threading/CThreadSynch.h"
#include "platform/threading/CMutexObject.h"

namespace Threading {

class CMutex : public CThreadSynch {
public:
    // Creates the mutex (owned by the calling thread when initiallyOwned),
    // or opens the existing mutex of that name, which is then not taken.
    // Any handle held before is closed first.
    bool Create(const void* securityAttributes, bool initiallyOwned, const char* name);
    bool Open(const char* name, unsigned long access, bool inherit);
    // Gives ownership back; false when the calling thread does not own it.
    bool Release() override;
};

}  // namespace Threading
