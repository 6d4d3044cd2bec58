// "Choose directory": asks for a target folder (the export folder, for
// instance), typed or picked with the folder browser ("..."). OK trims
// blanks at both ends and closes only on a folder that exists: a missing
// one is created (one level) when the user answers Yes, and the dialog
// stays open on No and on any failure, which is reported with the system's
// reason. The test leaves the process's working folder alone.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;

class CChoosedirDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Choose directory";
    static constexpr const char* kCreateQuestion =
        "The directory you chose does not exist. Do you wish to create it?";
    static constexpr const char* kErrorFormat = "The following error occurred: %1";
    static constexpr int kMaxLength = 256;
    static constexpr std::uint32_t kHelpId = 16;

    explicit CChoosedirDlg(QWidget* parent = nullptr);

    // The folder text (file-system encoding) before the dialog runs, and after.
    void SetDirectory(const std::string& folder);
    std::string GetDirectory() const { return m_folder; }

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* BrowseButton() const { return m_browse; }

public slots:
    void accept() override;
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Browse();
    void Refresh();

    QLineEdit* m_edit = nullptr;
    QPushButton* m_browse = nullptr;
    std::string m_folder;
};
