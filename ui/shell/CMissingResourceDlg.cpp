/*
 * Builds the list dialog and fills it once, in the constructor, from what the document manager
 * reports for the panel. FillList asks for images and sounds separately and remembers for each
 * whether a row was really added.
 */
#include "ui/shell/CMissingResourceDlg.h"

#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/dialogs/CVQListCtrlEx.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <string>
#include <vector>

CMissingResourceDlg::CMissingResourceDlg(const CQ7DocManager* docManager, std::int32_t panelId, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MissingResourceDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QString::fromLatin1(kPrompt), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    m_list = new CVQListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("Resource"));
    m_list->SetColumns({QStringLiteral("Resource")});
    layout->addWidget(m_list);
    auto* removal = new QLabel(QString::fromLatin1(kRemovalPrompt), this);
    removal->setWordWrap(true);
    layout->addWidget(removal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Must come after m_list is made, since the rows are appended to it directly.
    FillList(docManager, panelId);
}

void CMissingResourceDlg::FillList(const CQ7DocManager* docManager, std::int32_t panelId)
{
    // Without a manager or with a panel id of zero or less the list stays empty and both switches
    // stay false.
    if (docManager == nullptr || panelId <= 0) return;
    // The images first, then the sounds, each non-empty name one row.
    const auto append = [this](const std::vector<std::string>& names) {
        // True only when a row was added: the names "a", "" and "b" give two rows and true, while
        // a single empty name gives none and false.
        bool any = false;
        for (const std::string& name : names) {
            if (name.empty()) continue;
            m_list->AppendRow({name});
            any = true;
        }
        return any;
    };
    std::vector<std::string> names;
    if (docManager->GetMissingImages(panelId, &names) == S_OK) m_imagesListed = append(names);
    // Emptied so that image names cannot turn up again among the sounds. A query that does not
    // return S_OK adds no rows and leaves its switch false.
    names.clear();
    if (docManager->GetMissingSounds(panelId, &names) == S_OK) m_soundsListed = append(names);
}
