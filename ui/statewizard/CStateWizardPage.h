// A page of the animation wizard: its caption (the wizard's title while it
// shows), its help id, what it does each time it becomes the current page
// and how it stores its choices into the wizard (on Back without checks, on
// Next after them).
#pragma once

#include <QWizardPage>

#include <cstdint>

class CStateWizard;
class QLabel;

class CStateWizardPage : public QWizardPage {
    Q_OBJECT
public:
    CStateWizardPage(CStateWizard& wizard, const char* caption, std::uint32_t helpId);

    const char* Caption() const { return m_caption; }
    std::uint32_t HelpId() const { return m_helpId; }
    // The page became the current one (also when the user came back to it).
    virtual void Activate() {}
    // Stores the page's choices into the wizard.
    virtual void Store() {}
    // Next: the checks, then Store; false keeps the page.
    bool validatePage() override;
    // Back keeps what the page holds and stores it.
    void cleanupPage() override { Store(); }

protected:
    virtual bool Check() { return true; }
    // A warning text with its icon beside it, both hidden at first.
    QWidget* WarningRow(QLabel** text, QLabel** icon, const char* textName, const char* iconName, const char* caption);

    CStateWizard& m_wizard;

private:
    const char* m_caption;
    std::uint32_t m_helpId;
};
