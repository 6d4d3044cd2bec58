// The choice of popup pages to show, asked in its dialog.
#include "ui/shell/CQtUserPrompt.h"

#include "ui/common/dialogs/CPopupSelectionDlg.h"

bool CQtUserPrompt::AskPopupPages(const std::vector<std::pair<std::int32_t, std::string>>& pages,
                                  std::vector<std::int32_t>* chosen)
{
    if (chosen == nullptr) return false;
    CPopupSelectionDlg dialog(pages, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    *chosen = dialog.GetSelection();
    return true;
}
