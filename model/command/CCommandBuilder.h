// Builds a CQ8Command from named targets instead of the constructor's
// sixteen positional arguments. The action and type come first; then only
// what the command has is named, everything else is 0 or empty:
//
//   auto command = CCommandBuilder(CA_SetValue, CT_Button)
//                      .Property(kPropButtonZOrder).Value(VARIANT::I4(3))
//                      .Panel(panelId).Page(pageId).Button(buttonId)
//                      .Make();
//
// Without a property the command carries no data item (the value is then
// not used). Make() throws std::bad_alloc as the command's constructor does.
#pragma once

#include "model/command/Q8Command.h"
#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <utility>

class CCommandBuilder {
public:
    CCommandBuilder(std::int32_t action, std::int32_t type) : m_action(action), m_type(type) {}

    // The property id, as a 32-bit number or as the value a caller holds
    // (an empty one: no data item).
    CCommandBuilder& Property(std::int32_t propertyId)
    {
        m_property = VARIANT::I4(propertyId);
        return *this;
    }
    CCommandBuilder& Property(VARIANT propertyId)
    {
        m_property = std::move(propertyId);
        return *this;
    }
    CCommandBuilder& Value(VARIANT value)
    {
        m_value = std::move(value);
        return *this;
    }
    CCommandBuilder& Panel(std::int32_t panelId)
    {
        m_panelId = panelId;
        return *this;
    }
    // A page, a popup page (502 to 1001) or an external-button holder.
    CCommandBuilder& Page(std::int32_t pageOrPopupId)
    {
        m_pageId = pageOrPopupId;
        return *this;
    }
    CCommandBuilder& Button(std::int32_t buttonId)
    {
        m_buttonId = buttonId;
        return *this;
    }
    CCommandBuilder& State(std::int32_t stateId)
    {
        m_stateId = stateId;
        return *this;
    }
    CCommandBuilder& PaletteCode(std::int32_t paletteCode)
    {
        m_paletteCode = paletteCode;
        return *this;
    }
    CCommandBuilder& DynamicResource(std::int32_t dynamicResourceId)
    {
        m_dynamicResourceId = dynamicResourceId;
        return *this;
    }
    CCommandBuilder& SubPageSet(std::int32_t subPageSetId)
    {
        m_subPageSetId = subPageSetId;
        return *this;
    }
    // The bitmap entry of a state.
    CCommandBuilder& ItemIndex(std::int32_t itemIndex)
    {
        m_itemIndex = itemIndex;
        return *this;
    }
    CCommandBuilder& EventActionIndex(std::int32_t eventActionIndex)
    {
        m_eventActionIndex = eventActionIndex;
        return *this;
    }
    CCommandBuilder& DataMapping(std::int32_t dataMappingId)
    {
        m_dataMappingId = dataMappingId;
        return *this;
    }
    CCommandBuilder& DropGroup(std::int32_t dropGroupId)
    {
        m_dropGroupId = dropGroupId;
        return *this;
    }
    // A command that leaves no undo step (loading, releasing, closing).
    CCommandBuilder& NotUndoable()
    {
        m_undoable = false;
        return *this;
    }

    std::unique_ptr<CQ8Command> Make() const;
    // Makes the command and appends it to the root (Append).
    HRESULT AppendTo(std::unique_ptr<CQ8Command>* root) const { return Append(root, Make()); }

    // A composite grows from its first command: without a root the command
    // becomes the root, else one more of its sub-commands. S_OK for the
    // root, else the result of adding the sub-command (E_INVALIDARG for none).
    static HRESULT Append(std::unique_ptr<CQ8Command>* root, std::unique_ptr<CQ8Command> command);

private:
    std::int32_t m_action;
    std::int32_t m_type;
    VARIANT m_property;
    VARIANT m_value;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_stateId = 0;
    std::int32_t m_paletteCode = 0;
    std::int32_t m_dynamicResourceId = 0;
    std::int32_t m_subPageSetId = 0;
    std::int32_t m_itemIndex = 0;
    std::int32_t m_eventActionIndex = 0;
    std::int32_t m_dataMappingId = 0;
    std::int32_t m_dropGroupId = 0;
    bool m_undoable = true;
};
