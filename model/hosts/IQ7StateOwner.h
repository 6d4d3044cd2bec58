// What a state needs of the page or popup page whose own state it is: the
// owner's id and name (for the state's commands and traces), its own state,
// the paste of states over it, and the run of a command the state generates.
// Pages and popup pages implement it, so states never see the page headers.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7State;
class CQ8Command;

class IQ7StateOwner {
public:
    virtual ~IQ7StateOwner() = default;
    // The page or popup-page id and name.
    virtual std::int32_t GetStateOwnerID() const = 0;
    virtual std::string GetStateOwnerName() const = 0;
    // The owner's own state (never null).
    virtual CQ7State* GetOwnerState() = 0;
    // Pastes the states over the owner's own state, as the owner's paste.
    virtual HRESULT PasteOwnerStates(CQ7State* first, VARIANT_BOOL undoable) = 0;
    // Runs a command the state generates with the parent's undoable flag;
    // on success its undo record joins the parent's and it is queued.
    virtual HRESULT RunGeneratedStateCommand(std::int32_t propertyId, const VARIANT& value, CQ8Command* parent,
                                             CQ7State* state) = 0;
};
