/*
 * Gives the wizard's pages their shared picture and help, the check-then-store step on Next, and a
 * ready-made warning row.
 */
#include "ui/statewizard/CStateWizardPage.h"

#include "ui/common/CContextHelp.h"
#include "ui/statewizard/CStateWizard.h"
#include "ui/statewizard/CStateWizardPictures.h"

#include <QHBoxLayout>
#include <QLabel>

CStateWizardPage::CStateWizardPage(CStateWizard& wizard, const char* caption, std::uint32_t helpId)
    : QWizardPage(nullptr), m_wizard(wizard), m_caption(caption), m_helpId(helpId)
{
    new CContextHelp(this, helpId);
    // The wizard's picture on the left of every page.
    setPixmap(QWizard::WatermarkPixmap, CStateWizardPictures::PagePicture());
}

// Check comes first so that refused values never reach the shared data by way of Next.
bool CStateWizardPage::validatePage()
{
    if (!Check()) return false;
    Store();
    return true;
}

// Hands the two labels back through text and icon, which must not be null. The row owns both
// labels. They are hidden one by one while the row is not, so a caller shows the labels, not the
// row.
QWidget* CStateWizardPage::WarningRow(QLabel** text, QLabel** icon, const char* textName, const char* iconName,
                                      const char* caption)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *icon = new QLabel(row);
    (*icon)->setObjectName(QString::fromLatin1(iconName));
    (*icon)->setPixmap(CStateWizardPictures::WarningMark());
    *text = new QLabel(QString::fromLatin1(caption), row);
    (*text)->setObjectName(QString::fromLatin1(textName));
    (*text)->setWordWrap(true);
    layout->addWidget(*icon);
    layout->addWidget(*text, 1);
    (*icon)->hide();
    (*text)->hide();
    return row;
}
