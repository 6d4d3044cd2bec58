// "Name Entry": the base of the dialogs that add named entries one after
// another (drop-target groups, sub-page sets). OK does not end it: the
// derived dialog checks the name (ValidateEntry) and adds it (CommitEntry),
// and the dialog stays open for the next one, with OK disabled until the
// text differs, ignoring letter case, from the name just accepted. Refusals
// and failures appear in the message line. Cancel and Escape hand the end
// to the derived dialog (CloseEntry).
#pragma once

#include "platform/ResultCodes.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ravlin5 {

class CNameEntryDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDefaultLabel = "&Name:";
    static constexpr const char* kInitialMessage = "Messages go here...";

    CNameEntryDlg(const std::string& caption, const std::string& label, QWidget* parent = nullptr);

    // The entered name (Windows-1252) and the one accepted last.
    std::string GetEntry() const;
    const std::string& GetLastEntry() const { return m_lastEntry; }
    std::string GetMessage() const;
    // The message line (validation and add errors).
    void SetMessage(const std::string& text);

    QLineEdit* Edit() const { return m_edit; }
    QLabel* Label() const { return m_label; }
    QLabel* MessageLine() const { return m_message; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    void accept() override;  // OK
    void reject() override;  // Cancel and Escape

protected:
    void showEvent(QShowEvent* event) override;

    // Caption and label text again, the message line emptied, OK disabled;
    // derived dialogs extend it (to pre-fill the edit, for example).
    virtual void ResetEntry();
    // The id of the control to focus when the name is refused (the derived
    // dialog writes its own message with SetMessage), 0 when accepted, a
    // negative value when nothing can be checked.
    virtual int ValidateEntry() = 0;
    // Adds the entered name: 0 or a result code.
    virtual HRESULT CommitEntry() = 0;
    // Ends the dialog the way the derived dialog needs.
    virtual void CloseEntry() = 0;

private:
    void OnEntryChanged(const QString& text);

    std::string m_caption;
    std::string m_labelText;
    QLineEdit* m_edit = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    std::string m_lastEntry;
    bool m_initialised = false;
};

}  // namespace Ravlin5
