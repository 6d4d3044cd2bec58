// "Rename": shows an object's current name and asks for the new one (at
// most 128 characters; OK only for a name that is not empty). When the
// object is an image or sound resource of a panel, a file of its current
// name in the panel's resource folder may be open in an outside editor: a
// rename would break that link, so OK asks first; No keeps the dialog
// open, Yes removes the link. A rename that only changes the letter case
// asks nothing. Pages, the panel and palettes have no such file and are
// never checked.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class CQ7DocManager;
class IUiPrompt;
class QLineEdit;
class QPushButton;

class CRenameDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Rename";
    static constexpr const char* kBreakLinkText
        = "The current command will break the editing link.\n\nDo you wish to continue?";

    explicit CRenameDlg(QWidget* parent = nullptr);

    // Both empty at first; the caller sets the current name, may preset the
    // new one and reads the new name after IDOK (Windows-1252).
    void SetCurrentName(const std::string& name);
    void SetNewName(const std::string& name);
    const std::string& GetCurrentName() const { return m_currentName; }
    const std::string& GetNewName() const { return m_newName; }

    // The renamed object is an image or sound of the panel: its file's
    // editing link is checked on OK. The question goes through the prompt
    // (the model's message box when there is none).
    void SetResource(CQ7DocManager* docManager, std::int32_t panelId, IUiPrompt* prompt);

    // Runs the dialog: IDOK or IDCANCEL.
    int DoModal();

    QLineEdit* NewNameEdit() const { return m_newEdit; }
    QLineEdit* CurrentNameEdit() const { return m_currentEdit; }
    QPushButton* OkButton() const { return m_ok; }

public slots:
    // OK: nothing for an empty name; the link question when it applies.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnNameChanged(const QString& text);
    // False when the user keeps the dialog open.
    bool ConfirmBreakingLink();

    QLineEdit* m_currentEdit = nullptr;
    QLineEdit* m_newEdit = nullptr;
    QPushButton* m_ok = nullptr;
    std::string m_currentName;
    std::string m_newName;
    CQ7DocManager* m_docManager = nullptr;
    std::int32_t m_panelId = 0;
    IUiPrompt* m_prompt = nullptr;
    bool m_initialised = false;
};
