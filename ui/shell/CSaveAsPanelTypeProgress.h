// The results of a conversion to another panel type: the errors-and-warnings
// report filled from the conversion command's two value lists (errors first,
// warnings second), for the command's panel. The command is not owned and
// only read while the lists are filled.
#pragma once

#include "ui/shell/CStatusReportDlg.h"

class CQ8Command;

class CSaveAsPanelTypeProgress : public CStatusReportDlg {
    Q_OBJECT
public:
    CSaveAsPanelTypeProgress(QWidget* owner, const CQ8Command* command);

    // Kind 0 the errors list from the first value list, 1 the warnings list
    // from the second; nothing without a command or for another kind.
    void FillList(int kind) override;

private:
    const CQ8Command* m_command = nullptr;  // not owned
};
