// How an executed command changes one page view, as two tables of short
// handlers filled once from lists of rows: one by hint code (what the
// command did: a panel opened, a button added, a value set, ...) and, for
// set values, one by command type and property (a page renamed, a button's
// z-order, a palette colour, ...). A new update is a new row;
// CPageViewController::ApplyCommandToView only hands the command to Apply,
// which finds the handler and runs it.
#pragma once

#include "platform/Variant.h"
#include "support-libs/fggraphics/CFGRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPageViewController;
class CQ8Command;
class IDesignView;

class CPageViewApplyTable {
public:
    // One command applied to one view (or to none). Popup mode: the
    // command's holder is a popup page shown in this view; external mode: it
    // is an external-button holder drawn around this view's page. A change
    // is reported through the flag and the rectangle (exclusive right and
    // bottom); arrange requests append their expansions to the extra list.
    struct Application {
        IDesignView* view;
        std::int32_t hint;
        const CQ8Command& command;
        bool popupMode;
        bool externalMode;
        std::int32_t panelId;
        std::int32_t holderId;
        std::int32_t buttonId;
        bool* changed;
        RECT* changedRect;
        std::vector<std::unique_ptr<CQ8Command>>* extraCommands;
        // Set values only: the property of the command's data item and its
        // new value (0 and empty without an item).
        std::int32_t property = 0;
        const VARIANT* value = nullptr;

        void Report(const RECT& rect) const
        {
            *changed = true;
            *changedRect = rect;
        }
    };
    using Handler = void (*)(CPageViewController& views, const Application& application);

    // A row for every property of a type (the general case of set values).
    static constexpr std::int32_t kAnyProperty = -1;

    struct HintRow {
        std::int32_t hint;
        Handler handler;
    };
    struct SetValueRow {
        std::int32_t type;
        std::int32_t property;
        Handler handler;
    };

    // Runs the handler of the application's hint; nothing when the hint
    // changes no view.
    static void Apply(CPageViewController& views, const Application& application);

    // The handlers, defined in the source only; they reach the page view
    // controller's views and services through its friendship.
    struct Handlers;
};
