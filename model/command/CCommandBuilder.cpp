/*
 * Turns the gathered targets into a command and grows a composite from single commands. The first
 * command appended is itself the root, and later ones become its sub-commands.
 */
#include "model/command/CCommandBuilder.h"

std::unique_ptr<CQ8Command> CCommandBuilder::Make() const
{
    // The members are passed without being moved from, so one builder can make several equal
    // commands. The literal 0 fills a position that has no setter.
    auto command = std::make_unique<CQ8Command>(m_action, m_type, m_property, m_value, m_panelId, m_pageId,
                                                m_buttonId, m_stateId, m_paletteCode, 0, m_dynamicResourceId,
                                                m_subPageSetId, m_itemIndex, m_eventActionIndex, m_dataMappingId,
                                                m_dropGroupId);
    if (!m_undoable) command->SetUndoable(VARIANT_FALSE);
    return command;
}

HRESULT CCommandBuilder::Append(std::unique_ptr<CQ8Command>* root, std::unique_ptr<CQ8Command> command)
{
    // Checked before the root, so a missing command never changes the composite.
    if (!command) return E_INVALIDARG;
    if (!*root) {
        *root = std::move(command);
        return S_OK;
    }
    return (*root)->AddSubCommand(std::move(command));
}
