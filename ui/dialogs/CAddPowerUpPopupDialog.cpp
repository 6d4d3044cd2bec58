/*
 * Fills a sorted multi-selection list with the panel's popup page names, less those already
 * chosen, and turns the selected rows into the result on OK. All loading happens in the
 * constructor, so the list is a snapshot from that moment. The row texts are the only link between
 * the two steps: accept reads the names back from them.
 */
#include "ui/dialogs/CAddPowerUpPopupDialog.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "ui/dialogs/DialogText.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ravlin5 {

CAddPowerUpPopupDialog::CAddPowerUpPopupDialog(const CProjectDialogServices& services, std::int32_t panelId,
                                               const std::vector<std::string>& chosen, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("addPowerUpPopupDialog"));
    setWindowTitle(QStringLiteral("Add Power Up Popup..."));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("popupPages"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddPowerUpPopupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddPowerUpPopupDialog::reject);

    std::vector<CPageFileList> popups;
    // Without a document manager, or on any result but S_OK, the list stays empty and the dialog
    // still opens.
    if (services.docManager != nullptr &&
        services.docManager->GetPopupPageList(panelId, &popups, VARIANT_TRUE, VARIANT_TRUE) == S_OK)
        for (const CPageFileList& entry : popups) {
            std::string name;
            if (entry.GetName(&name) != S_OK || name.empty()) continue;
            const QString text = ToQt(name);
            bool taken = false;
            // Case is ignored, so a page "Main" is left out when "MAIN" is already chosen.
            for (const std::string& c : chosen)
                if (ToQt(c).compare(text, Qt::CaseInsensitive) == 0) taken = true;
            if (!taken) m_list->addItem(text);
        }
}

void CAddPowerUpPopupDialog::accept()
{
    // Cleared first so that a repeated accept cannot add names twice; walking the rows by index
    // keeps the displayed order.
    m_picked.clear();
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected()) m_picked.push_back(FromQt(m_list->item(i)->text()));
    QDialog::accept();
}

}  // namespace Ravlin5
