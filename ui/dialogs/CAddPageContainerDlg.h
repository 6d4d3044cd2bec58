// The Add Page dialog: the add-page form with OK and Cancel. OK closes it
// only when the page was made.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QDialog>

#include <cstdint>

#include <string>

class CAddPageDlg;
class QPushButton;

class CAddPageContainerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 1;
    CAddPageContainerDlg(const CProjectDialogServices& services, QWidget* parent = nullptr);
    void SetPageName(const std::string& name);
    CAddPageDlg* Form() const { return m_form; }

    void accept() override;

private:
    CAddPageDlg* m_form = nullptr;
    QPushButton* m_ok = nullptr;
};
