/*
 * Builds commands only for ids whose table row is in the Align family, leaving the rest to
 * FillFromSelection. A null command reports success with nothing done.
 */
#include "ui/viewctl/arrange/CAlignButtonsCmd.h"

bool CAlignButtonsCmd::IsSupported(std::uint32_t commandId) const
{
    const Row* row = FindRow(commandId);
    return row && row->family == Family::Align;
}

std::int32_t CAlignButtonsCmd::BuildCommand(CQ8Command* command)
{
    if (!command) return kSuccess;
    const Row* row = FindRow(m_commandId);
    if (!row || !IsSupported(m_commandId)) return kNotSupported;
    return FillFromSelection(
        command, *row,
        "###### CAlignButtonsCmd: Encountered unexpected exception when creating CQ7DataModelItem! ###### \n");
}
