// The object that holds an action container: the panel, a page, a popup
// page or a button. The owners implement it.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

namespace Q8DataModel {

class IQ8ActionPanel;

enum class Q8ActionOwnerKind : std::int32_t {
    Panel,
    Page,
    PopupPage,
    Button,
    Other,
};

class IQ8ActionOwner {
public:
    virtual ~IQ8ActionOwner() = default;
    virtual Q8ActionOwnerKind GetActionOwnerKind() const = 0;
    // The owner's id (page, popup page or button id; the panel's id).
    virtual HRESULT GetID(std::int32_t* out) const = 0;
    // A button's type property (0x304) with the getter modes; 1 for owners
    // that are no buttons.
    virtual HRESULT GetType(VARIANT* out, std::int32_t mode) const = 0;
    // A button's page or popup page id; 0 when the button is on no page.
    virtual std::int32_t GetHolderID() const = 0;
    // The panel of the owner (the owner itself for the panel); null when
    // there is none.
    virtual IQ8ActionPanel* GetActionPanel() const = 0;
    // A button owner's own name, for the records made while its page is
    // still being read (the page is not yet the panel's to look it up).
    virtual std::string GetOwnerName() const { return std::string(); }
};

}  // namespace Q8DataModel
