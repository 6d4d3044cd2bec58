// "Name Copy": the name of a pasted page or popup page whose name is used
// already, preset with the name the paste proposes (at most 128
// characters; OK only for a name that is not empty).
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

class CNameCopyDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Name Copy";

    explicit CNameCopyDlg(QWidget* parent = nullptr);

    // Before the dialog runs; the chosen name after IDOK (Windows-1252).
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_name; }

    // Runs the dialog: IDOK or IDCANCEL.
    int DoModal();

    QLineEdit* NameEdit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnNameChanged(const QString& text);

    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    std::string m_name;
    bool m_initialised = false;
};
