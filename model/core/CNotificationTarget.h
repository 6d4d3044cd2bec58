// A window that wants the document manager's progress or sound-change
// notifications. It registers itself with the document manager when it is
// made (setting its flag on success) and removes itself when it is
// destroyed; when the document manager ends first it clears every target's
// flag, so the target knows not to call it any more.
#pragma once

#include "model/core/ModelNotification.h"

#include <cstdint>

class CNotificationTarget {
public:
    CNotificationTarget() = default;
    virtual ~CNotificationTarget() = default;

    virtual std::int32_t IsRegistered() const { return m_registered; }
    virtual void SetRegistered(std::int32_t registered) { m_registered = registered; }
    // Handles one notification: 0 when handled; this base handles nothing and gives 1.
    virtual std::int32_t Notify(ModelNotification* notification);

protected:
    std::int32_t m_registered = 0;
};
