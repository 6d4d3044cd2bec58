// The handlers of the view controller's requests, one short function per
// request code, found through two tables built from lists of rows: the
// first for requests that name targets, the second for requests without
// targets (or whose first target names a page kind but no page). A new
// request is a new row; CViewController::ProcessRequest (with the tables in
// the source) only chooses the table, finds the handler and runs it.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <vector>

class CViewController;

class CViewControllerRequestTable {
public:
    // What a window asks for: the request code, its targets and two numbers
    // whose meaning depends on the code.
    struct Request {
        std::int32_t hint;
        const std::vector<CTargID>& targets;
        std::int32_t value1;
        std::int32_t value2;
    };
    using Handler = HRESULT (*)(CViewController& views, const Request& request);

    struct Row {
        std::int32_t hint;
        Handler handler;
    };

    // The handlers, defined in the source only; they reach the view
    // controller's records through its friendship.
    struct Handlers;
};
