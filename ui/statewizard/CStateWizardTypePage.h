// Step 1: bitmap or Tintmask image animation.
#pragma once

#include "ui/statewizard/CStateWizardPage.h"

class QRadioButton;

class CStateWizardTypePage : public CStateWizardPage {
    Q_OBJECT
public:
    explicit CStateWizardTypePage(CStateWizard& wizard);
    void Activate() override;
    void Store() override;
    QRadioButton* BitmapRadio() const { return m_bitmap; }
    QRadioButton* TintmaskRadio() const { return m_tintmask; }

private:
    // Both radios are children of the page, which deletes them; the pointers are null only until
    // the constructor's body has created them.
    QRadioButton* m_bitmap = nullptr;
    QRadioButton* m_tintmask = nullptr;
};
