// Step 5: whether the button's border style and fill colour are cleared.
#pragma once

#include "ui/statewizard/CStateWizardPage.h"

class QRadioButton;

class CStateWizardAppearancePage : public CStateWizardPage {
    Q_OBJECT
public:
    explicit CStateWizardAppearancePage(CStateWizard& wizard);
    void Activate() override;
    void Store() override;

private:
    QRadioButton* m_borderNone = nullptr;
    QRadioButton* m_borderKeep = nullptr;
    QRadioButton* m_fillTransparent = nullptr;
    QRadioButton* m_fillKeep = nullptr;
};
