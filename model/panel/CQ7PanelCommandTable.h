// The panel's command handlers, one short function per command type and
// action, found through a table filled once from a list of rows. A new
// command the panel answers is a new row; the panel's ExecuteCommand only
// finds the handler and runs it inside the command frame.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>

class CQ7Panel;
class CQ8Command;

class CQ7PanelCommandTable {
public:
    using Handler = HRESULT (*)(CQ7Panel& panel, CQ8Command* command);
    // A row for every action of a type (the forwarding types).
    static constexpr std::int32_t kAnyAction = -1;

    struct Row {
        std::int32_t type;
        std::int32_t action;
        Handler handler;
    };

    // The handler of the type and action: the row of that action, else the
    // type's row for every action; null when the panel has none.
    static Handler Find(std::int32_t type, std::int32_t action);

    // The handlers, defined in the source only; they reach the panel's
    // private command functions through the panel's friendship.
    struct Handlers;
};
