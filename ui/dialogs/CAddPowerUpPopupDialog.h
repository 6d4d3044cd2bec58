// Chooses popup pages to add to the power-up list: the project's popup
// pages (sub-pages and application windows left out) that are not chosen
// yet, sorted; several may be picked.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

namespace Ravlin5 {

class CAddPowerUpPopupDialog : public QDialog {
    Q_OBJECT
public:
    CAddPowerUpPopupDialog(const CProjectDialogServices& services, std::int32_t panelId,
                           const std::vector<std::string>& chosen, QWidget* parent = nullptr);
    // After OK: the names picked, in list order.
    const std::vector<std::string>& Picked() const { return m_picked; }
    void accept() override;

private:
    QListWidget* m_list = nullptr;
    std::vector<std::string> m_picked;
};

}  // namespace Ravlin5
