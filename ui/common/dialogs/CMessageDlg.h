// A message with an icon and a scrollable, read-only details text (the
// imported files whose names had to be changed, for instance). Texts are
// Windows-1252; the icon is a system icon named as the Windows resource
// names them ("IDI_INFORMATION", "IDI_WARNING", "IDI_ERROR",
// "IDI_QUESTION"; none until set). Each setter may be called before or
// while the dialog shows.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QTextEdit;

class CMessageDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Ravlin5";

    explicit CMessageDlg(QWidget* parent = nullptr);

    void SetMessage(const std::string& text);
    void SetDetails(const std::string& text);
    void SetIcon(const std::string& systemIconName);

    QLabel* MessageLabel() const { return m_message; }
    QTextEdit* Details() const { return m_details; }
    QLabel* IconLabel() const { return m_icon; }
    const std::string& IconName() const { return m_iconName; }

private:
    void ShowIcon();

    QLabel* m_message = nullptr;
    QTextEdit* m_details = nullptr;
    QLabel* m_icon = nullptr;
    std::string m_iconName;
};
