// Runs a command as if the user had given it: through the view controller
// in the program, which executes it undoably and brings the views up to
// date. The model hands it commands that start outside a user action, such
// as the replace of a resource that an outside editor wrote.
#pragma once

#include "platform/ResultCodes.h"

class CQ8Command;

class IQ7CommandRunner {
public:
    virtual ~IQ7CommandRunner() = default;
    // The command stays the caller's; the result of its execution.
    virtual HRESULT RunCommand(CQ8Command* command) = 0;
};
