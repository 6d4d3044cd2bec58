// The confirmation of a new password: one password field under the label
// "Password:", no buttons; Enter confirms and Escape cancels. It centres
// itself over the window it is opened for.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

class CPasswordConfirmDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFieldId = 6004;

    explicit CPasswordConfirmDialog(QWidget* parent);
    ~CPasswordConfirmDialog() override;
    // The text typed (after OK); the field is emptied when the dialog goes.
    std::string GetText() const;
    QLineEdit* Field() const { return m_field; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
};
