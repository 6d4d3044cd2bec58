/*
 * Fills the report once, during construction, from the conversion command's two value lists.
 */
#include "ui/shell/CSaveAsPanelTypeProgress.h"

#include "model/command/Q8Command.h"

CSaveAsPanelTypeProgress::CSaveAsPanelTypeProgress(QWidget* owner, const CQ8Command* command)
    : CStatusReportDlg(owner), m_command(command)
{
    setObjectName(QStringLiteral("SaveAsPanelTypeProgress"));
    // Set before the lists are filled, because AddRecord stores the panel id in each item it
    // parses.
    if (m_command) SetPanelId(m_command->PanelID());
    FillList(0);
    FillList(1);
    m_command = nullptr;  // the command lives no longer than its announcement
}

void CSaveAsPanelTypeProgress::FillList(int kind)
{
    // Once the constructor has cleared the command, later calls end here and leave the rows alone.
    if (!m_command || (kind != 0 && kind != 1)) return;
    VARIANT records;
    if (kind == 0)
        m_command->GetValueList(&records);
    else
        m_command->GetSecondValueList(&records);
    FillFrom(kind == 0 ? ErrorsList() : WarningsList(), records);
}
