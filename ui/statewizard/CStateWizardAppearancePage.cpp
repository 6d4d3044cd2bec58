/*
 * Offers two independent choices, one for the button's border and one for its fill. Activate shows
 * the values held in the wizard's data and Store writes the radios back; in both fields 0 means
 * change and any other value means leave alone.
 */
#include "ui/statewizard/CStateWizardAppearancePage.h"

#include "ui/statewizard/CStateWizard.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* Radio(QWidget* parent, const char* text, const char* name)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

}  // namespace

CStateWizardAppearancePage::CStateWizardAppearancePage(CStateWizard& wizard)
    : CStateWizardPage(wizard, "Animation Wizard - Appearance (Step 5 of 6)", 6)
{
    setObjectName(QStringLiteral("AppearancePage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("How should the button border style be treated?"), this));
    m_borderNone = Radio(this, "Set to '&none'", "Radio1464");
    m_borderKeep = Radio(this, "&Leave alone", "Radio1465");
    layout->addWidget(m_borderNone);
    layout->addWidget(m_borderKeep);
    layout->addWidget(new QLabel(QStringLiteral("How should the button fill color be treated?"), this));
    m_fillTransparent = Radio(this, "Set to '&Transparent'", "Radio1466");
    m_fillKeep = Radio(this, "Leave &alone", "Radio1467");
    layout->addWidget(m_fillTransparent);
    layout->addWidget(m_fillKeep);
    layout->addStretch(1);
    // Radio buttons with the same parent exclude each other by default. Without the two groups,
    // picking a fill option would uncheck the border option.
    auto* border = new QButtonGroup(this);
    border->addButton(m_borderNone);
    border->addButton(m_borderKeep);
    auto* fill = new QButtonGroup(this);
    fill->addButton(m_fillTransparent);
    fill->addButton(m_fillKeep);
}

void CStateWizardAppearancePage::Activate()
{
    const CStateWizardData& data = m_wizard.Data();
    // Both radios are set because Qt ignores unchecking the checked button of an exclusive group;
    // checking its partner is what moves the mark.
    m_borderNone->setChecked(data.keepBorder == 0);
    m_borderKeep->setChecked(data.keepBorder != 0);
    // A Tintmask animation always clears the border style.
    const bool bitmap = data.animationKind != CStateWizardData::kKindTintmask;
    // Disabling blocks input but keeps the mark, so Store still writes back the border choice that
    // was shown.
    m_borderNone->setEnabled(bitmap);
    m_borderKeep->setEnabled(bitmap);
    m_fillTransparent->setChecked(data.keepFill == 0);
    m_fillKeep->setChecked(data.keepFill != 0);
}

void CStateWizardAppearancePage::Store()
{
    CStateWizardData& data = m_wizard.Data();
    // Any nonzero value comes back as 1.
    data.keepBorder = m_borderNone->isChecked() ? 0 : 1;
    data.keepFill = m_fillTransparent->isChecked() ? 0 : 1;
}
