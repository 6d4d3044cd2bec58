// "Confirm": a question with Yes, Yes All, No, No All and Cancel. The
// answer is the button's code (Yes IDOK, Yes All 3, No IDNO, No All 8,
// Cancel IDCANCEL); the Escape key and the frame's close give IDCANCEL.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class CYesNoAllCancelDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Confirm";
    static constexpr int kYes = 1;
    static constexpr int kYesAll = 3;
    static constexpr int kNo = 7;
    static constexpr int kNoAll = 8;
    static constexpr int kCancel = 2;

    explicit CYesNoAllCancelDialog(QWidget* parent = nullptr);

    // An empty caption keeps "Confirm"; texts are Windows-1252.
    void SetTexts(const std::string& caption, const std::string& message);

    QPushButton* Button(int code) const;
    QLabel* MessageLabel() const { return m_message; }

public slots:
    void reject() override { done(kCancel); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_message = nullptr;
    QPushButton* m_buttons[5] = {};
};
