#include "ui/statewizard/CStateWizardPage.h"

#include "ui/common/CContextHelp.h"
#include "ui/statewizard/CStateWizard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

CStateWizardPage::CStateWizardPage(CStateWizard& wizard, const char* caption, std::uint32_t helpId)
    : QWizardPage(nullptr), m_wizard(wizard), m_caption(caption), m_helpId(helpId)
{
    new CContextHelp(this, helpId);
}

bool CStateWizardPage::validatePage()
{
    if (!Check()) return false;
    Store();
    return true;
}

QWidget* CStateWizardPage::WarningRow(QLabel** text, QLabel** icon, const char* textName, const char* iconName,
                                      const char* caption)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *icon = new QLabel(row);
    (*icon)->setObjectName(QString::fromLatin1(iconName));
    (*icon)->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    *text = new QLabel(QString::fromLatin1(caption), row);
    (*text)->setObjectName(QString::fromLatin1(textName));
    (*text)->setWordWrap(true);
    layout->addWidget(*icon);
    layout->addWidget(*text, 1);
    (*icon)->hide();
    (*text)->hide();
    return row;
}
