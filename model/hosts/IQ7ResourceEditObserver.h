// Told when a resource open in an outside editor was replaced by the edited
// copy: the window the resource's record names (the resource manager page
// that started the edit), the watch id of the copy and the command that ran,
// valid for the call only.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>

class CQ8Command;

class IQ7ResourceEditObserver {
public:
    virtual ~IQ7ResourceEditObserver() = default;
    virtual void OnResourceReplaced(std::int32_t notifyWindow, std::int32_t watchId, const CQ8Command& command,
                                    HRESULT result) = 0;
};
