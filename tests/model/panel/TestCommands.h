// Commands as the panel and page tests build them: a type and an action
// aimed at a panel, page, button and state, undoable, with one data item
// carrying a value when a property is named; and the result a command
// reports after Execute.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"

#include <cstdint>
#include <memory>

namespace PanelTest {

inline std::unique_ptr<CQ8Command> MakeCommand(std::int32_t type, std::int32_t action, std::int32_t panelId = 0,
                                               std::int32_t pageId = 0, std::int32_t buttonId = 0,
                                               std::int32_t stateId = 0, std::int32_t propertyId = 0,
                                               const VARIANT& value = VARIANT())
{
    auto c = std::make_unique<CQ8Command>();
    c->SetType(type);
    c->SetAction(action);
    c->SetPanelID(panelId);
    c->SetPageID(pageId);
    c->SetButtonID(buttonId);
    c->SetStateID(stateId);
    if (propertyId) {
        VARIANT v(value);
        c->SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &v));
    }
    c->SetUndoable(VARIANT_TRUE);
    return c;
}

inline std::int32_t Result(const CQ8Command& c)
{
    std::int32_t r = 0;
    c.GetResult(&r);
    return r;
}

}  // namespace PanelTest
