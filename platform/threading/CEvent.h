// An event object: manual or automatic reset, optionally named.
#pragma once

#include "platform/threading/CThreadSynch.h"
#include "platform/threading/CEventObject.h"

namespace Threading {

class CEvent : public CThreadSynch {
public:
    // Creates the event, or opens the existing event of that name (its reset
    // mode and state stay as they are). A null or empty name makes an
    // unnamed event. Any handle held before is closed first.
    bool Create(const void* securityAttributes, bool manualReset, bool initialState, const char* name);
    // Opens the existing event of that name; false when there is none.
    bool Open(const char* name, unsigned long access, bool inherit);

    bool Set();
    bool Reset();
    bool Pulse();
    // Sets the event.
    bool Release() override;

private:
    CEventObject* Object() const;
};

}  // namespace Threading
