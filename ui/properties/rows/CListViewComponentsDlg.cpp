/*
 * Turns three checkboxes into a bit mask. SetMask loads the boxes before the dialog runs, accept
 * folds them back into m_mask, and GetMask returns that. Cancel leaves m_mask as SetMask stored
 * it, so a caller must check the dialog result to tell a choice from the starting value.
 */
#include "ui/properties/rows/CListViewComponentsDlg.h"

#include "ui/common/CContextHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace Ravlin5 {

CListViewComponentsDlg::CListViewComponentsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListViewComponentsDlg"));
    setWindowTitle(QStringLiteral("Edit Listview Components"));
    new CContextHelp(this, kHelpContext);
    auto* layout = new QVBoxLayout(this);
    m_primary = new QCheckBox(QStringLiteral("&Primary Text"), this);
    m_primary->setObjectName(QStringLiteral("PrimaryText"));
    m_secondary = new QCheckBox(QStringLiteral("&Secondary Text"), this);
    m_secondary->setObjectName(QStringLiteral("SecondaryText"));
    m_image = new QCheckBox(QStringLiteral("&Image"), this);
    m_image->setObjectName(QStringLiteral("Image"));
    for (QCheckBox* box : {m_primary, m_secondary, m_image}) layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CListViewComponentsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CListViewComponentsDlg::reject);
    // clicked reports the user's clicks but not setChecked, so SetMask has to call
    // ApplySecondaryRule itself.
    connect(m_primary, &QCheckBox::clicked, this, [this] { ApplySecondaryRule(); });
}

void CListViewComponentsDlg::SetMask(std::int32_t mask)
{
    m_mask = mask;
    m_primary->setChecked((mask & kPrimaryText) != 0);
    m_secondary->setChecked((mask & kSecondaryText) != 0);
    m_image->setChecked((mask & kImage) != 0);
    // A mask of 4 has no primary text, so its secondary box is cleared again here, while m_mask
    // still holds 4 until OK.
    ApplySecondaryRule();
}

void CListViewComponentsDlg::ApplySecondaryRule()
{
    // A secondary text goes only with a primary one.
    if (m_primary->isChecked()) {
        m_secondary->setEnabled(true);
        return;
    }
    m_secondary->setChecked(false);
    m_secondary->setEnabled(false);
}

void CListViewComponentsDlg::accept()
{
    // An empty choice keeps the dialog open. Once SetMask has run, OK can yield 1, 2, 3, 6 or 7.
    if (!m_primary->isChecked() && !m_secondary->isChecked() && !m_image->isChecked()) {
        QApplication::beep();
        return;
    }
    std::int32_t mask = 0;
    if (m_primary->isChecked()) mask |= kPrimaryText;
    if (m_secondary->isChecked()) mask |= kSecondaryText;
    if (m_image->isChecked()) mask |= kImage;
    m_mask = mask;
    QDialog::accept();
}

}  // namespace Ravlin5
