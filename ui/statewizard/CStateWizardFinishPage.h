// Step 6: the summary of what Finish will do.
#pragma once

#include "ui/statewizard/CStateWizardPage.h"

class QPlainTextEdit;

class CStateWizardFinishPage : public CStateWizardPage {
    Q_OBJECT
public:
    explicit CStateWizardFinishPage(CStateWizard& wizard);
    void Activate() override;
    QPlainTextEdit* SummaryBox() const { return m_summary; }

private:
    QPlainTextEdit* m_summary = nullptr;
};
