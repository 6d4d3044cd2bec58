/*
 * Lets the user choose between a bitmap and a tintmask animation. Activate sets the two radios
 * from the wizard's shared data and Store passes the choice back, so a click alone does not change
 * the data.
 */
#include "ui/statewizard/CStateWizardTypePage.h"

#include "ui/statewizard/CStateWizard.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CStateWizardTypePage::CStateWizardTypePage(CStateWizard& wizard)
    : CStateWizardPage(wizard, "Animation Wizard - Select Type (Step 1 of 6)", 10)
{
    setObjectName(QStringLiteral("TypePage"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("The animation wizard will guide you through the process of creating an "
                                            "animated sequence of images and applying them to the current button."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(new QLabel(QStringLiteral("What type of animation would you like to create?"), this));
    m_bitmap = new QRadioButton(QStringLiteral("&Bitmap"), this);
    m_bitmap->setObjectName(QStringLiteral("Radio1133"));
    m_tintmask = new QRadioButton(QStringLiteral("&Tintmask Image"), this);
    m_tintmask->setObjectName(QStringLiteral("Radio1276"));
    layout->addWidget(m_bitmap);
    layout->addWidget(m_tintmask);
    layout->addStretch(1);
}

void CStateWizardTypePage::Activate()
{
    // A stored kind other than tintmask shows as Bitmap, so one of the radios is always checked.
    const bool tintmask = m_wizard.Data().animationKind == CStateWizardData::kKindTintmask;
    m_tintmask->setChecked(tintmask);
    // Both calls are needed: Qt ignores unchecking the checked radio of an exclusive set, and it
    // goes off only when its sibling is checked.
    m_bitmap->setChecked(!tintmask);
}

void CStateWizardTypePage::Store()
{
    m_wizard.Data().ChooseKind(m_tintmask->isChecked() ? CStateWizardData::kKindTintmask
                                                       : CStateWizardData::kKindBitmap);
}
