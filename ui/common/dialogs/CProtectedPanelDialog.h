// "Enter Access Password...": the prompt for the password of a protected
// project. It names the job, then the file, tells how the project is
// locked, and checks the typed text with the verifier (it never sees the
// password). The answer: IDOK once the password was right, 5 for
// "Read-Only" (offered only for a project locked against writing), IDCANCEL
// for Cancel. A wrong password warns "Password Incorrect", keeps the dialog
// open with the typed text selected and disables OK for a while: half a
// second after the first wrong try, twice as long after each further one,
// at most 8 seconds.
#pragma once

#include "ui/viewctl/IUiPrompt.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ravlin5 {

class CProtectedPanelDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Enter Access Password...";
    static constexpr const char* kLockedAll =
        "Project %1 (%2) has been locked against all access.  Enter password for full access rights.";
    static constexpr const char* kLockedWrite =
        "Project %1 (%2) has been locked against write access.  Enter password for full access rights.";
    static constexpr const char* kIncorrect = "Password Incorrect";
    static constexpr int kReadOnly = 5;
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kLongestDelayMs = 8000;

    CProtectedPanelDialog(const CProtectedProjectQuestion& question, const CProtectionPasswordVerifier& verifier,
                          QWidget* parent = nullptr);

    QLineEdit* PasswordEdit() const { return m_edit; }
    QLabel* MessageLabel() const { return m_message; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* ReadOnlyButton() const { return m_readOnly; }
    // The time OK stays disabled after the next wrong password.
    int NextDelayMs() const { return m_nextDelayMs; }

public slots:
    void accept() override;
    void reject() override { done(2); }

private:
    const CProtectionPasswordVerifier& m_verifier;
    QLineEdit* m_edit = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_readOnly = nullptr;
    QTimer* m_wait = nullptr;
    int m_nextDelayMs = kFirstDelayMs;
};

}  // namespace Ravlin5
