#include "model/core/CNotificationTarget.h"

// Subclasses override this to handle notifications; the argument is ignored here.
std::int32_t CNotificationTarget::Notify(ModelNotification* /*notification*/) { return 1; }
