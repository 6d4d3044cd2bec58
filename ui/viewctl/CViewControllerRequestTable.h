// The handlers of the view controller's requests, one short function per
// request code, found through two tables filled once from lists of rows:
// the first for requests that name targets, the second for requests without
// targets (or whose first target names a page kind but no page). A new
// request is a new row; ProcessRequest only hands the request to Run, which
// chooses the table, finds the handler and runs it.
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

    // Whether the targets choose the first table: a list whose first target
    // is not of a page kind without a page id.
    static bool UsesFirstTable(const std::vector<CTargID>& targets);
    // The handler of the code in the chosen table; null when that table has
    // no row for it (the request then does nothing).
    static Handler Find(std::int32_t hint, bool firstTable);
    // Finds the request's handler and runs it; S_FALSE when it has none.
    static HRESULT Run(CViewController& views, const Request& request);

    // The handlers, defined in the source only; they reach the view
    // controller's records through its friendship.
    struct Handlers;
};
