// A message above a list with an optional "Don't show me this again." box;
// derived dialogs supply the list's columns and rows. The box stays hidden
// unless the caller clears the hide switch before the dialog runs; its
// state is kept as the don't-show-again answer when the dialog ends with OK
// (IDOK) or Cancel (IDCANCEL).
#pragma once

#include "ui/common/dialogs/CVQListCtrlEx.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;

namespace Ravlin5 {

class CListCtrlDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDontShowText = "Don't show me this again.";

    explicit CListCtrlDialog(QWidget* parent = nullptr);

    // Set before the dialog runs (Windows-1252).
    std::string m_caption;
    std::string m_message;
    bool m_hideCheckBox = true;

    // The box's state when the dialog ended (false until then).
    bool GetDontShowAgain() const { return m_dontShowAgain; }
    Ravlin5::CVQListCtrlEx* List() const { return m_list; }
    QCheckBox* CheckBox() const { return m_check; }
    QLabel* MessageLabel() const { return m_messageLabel; }

    // Shows the box unless hidden, then puts the member texts into the controls.
    virtual void UpdateControls();
    // Sets up the list's columns; a negative answer skips the filling.
    virtual int InitColumns() = 0;
    virtual void FillList() = 0;

public slots:
    void accept() override { done(1); }
    void reject() override { done(2); }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_messageLabel = nullptr;
    Ravlin5::CVQListCtrlEx* m_list = nullptr;
    QCheckBox* m_check = nullptr;
    bool m_dontShowAgain = false;
    bool m_opened = false;
};

}  // namespace Ravlin5
