// "File exists": a file of the name being exported is in the export folder
// already. The answer is IDOK with a new name (at most 32 characters; a
// longer one is refused and the dialog stays open), IDCANCEL, overwrite
// (1272) or overwrite all (1274).
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CFileExistsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "File exists";
    static constexpr const char* kText =
        "The file you are exporting already exists in the export directory. Please choose a new filename and click "
        "ok. If you wish to overwrite the file, choose overwrite.";
    static constexpr const char* kTooLongText = "Please enter no more than 32 characters.";
    static constexpr int kMaxNameLength = 32;
    static constexpr int kOverwrite = 1272;
    static constexpr int kOverwriteAll = 1274;

    explicit CFileExistsDlg(QWidget* parent = nullptr);

    // The old and the new name (Windows-1252).
    void SetFileName(const std::string& name);
    // The new name after IDOK.
    const std::string& GetFileName() const { return m_newName; }

    QLineEdit* NewNameEdit() const { return m_newEdit; }
    QLabel* OldNameLabel() const { return m_old; }
    QPushButton* Button(int code) const;

public slots:
    void accept() override;
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_old = nullptr;
    QLineEdit* m_newEdit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_overwrite = nullptr;
    QPushButton* m_overwriteAll = nullptr;
    std::string m_newName;
};
