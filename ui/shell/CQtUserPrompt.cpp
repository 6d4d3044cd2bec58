/*
 * Turns the model's questions into modal Qt dialogs and their outcomes back into Windows answer
 * codes, booleans or filled-in answers. Each question builds its dialog on the stack under the
 * current parent, runs it and reads the result before the dialog goes out of scope. The progress
 * window differs: it lives in a member from BeginProgress to EndProgress, so that notifications
 * can reach it in between. Strings handed back through a pointer are written only after the user
 * has accepted.
 */
#include "ui/shell/CQtUserPrompt.h"

#include "ui/common/dialogs/names/CNameCopyDlg.h"
#include "ui/common/dialogs/names/CRenameDlg.h"

#include "platform/TextCodec.h"
#include "ui/common/controls/CDirDialog.h"
#include "ui/shell/CMissingResourceDlg.h"
#include "ui/dialogs/CProjectWizard.h"
#include "ui/common/dialogs/CProtectedPanelDialog.h"
#include "ui/common/dialogs/CQ8StatusDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// fromStdString expects UTF-8, so the text is converted first; without that, accented letters
// would come out garbled.
QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

// The icon bits form one value, not separate flags: MB_ICONWARNING (0x30) contains the bits of
// MB_ICONERROR (0x10) and MB_ICONQUESTION (0x20), so the masked value is compared whole.
QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

CQtUserPrompt::CQtUserPrompt() = default;
CQtUserPrompt::~CQtUserPrompt() = default;

int CQtUserPrompt::ShowMessageBox(const std::string& text, unsigned style)
{
    // The empty caption makes ShowMessage fall back to the program's title.
    return ShowMessage(text, style, {});
}

int CQtUserPrompt::ShowMessage(const std::string& text, unsigned style, const std::string& caption)
{
    QMessageBox box(IconOf(style), caption.empty() ? QStringLiteral("Ravlin5") : ToQt(caption), ToQt(text),
                    QMessageBox::NoButton, m_parent);
    // Pairs each Qt button with its Windows answer, so one table both builds the box and
    // translates the click.
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    for (const Choice& c : choices) box.addButton(c.button);
    box.exec();
    // Without a clicked button this gives NoButton, which matches no choice, and the code goes on
    // to the fallback answers.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == clicked) return c.answer;
    // Closed without a button: the cautious answer.
    const int type = style & MB_TYPEMASK;
    if (type == MB_YESNO) return IDNO;
    if (type == MB_OKCANCEL || type == MB_YESNOCANCEL) return IDCANCEL;
    return IDOK;
}

// Read-only opening is granted only at protection level 1, and full opening only when the dialog
// ended with IDOK and the verifier has accepted a password. Other outcomes count as cancel.
int CQtUserPrompt::AskProtectedProject(const CProtectedProjectQuestion& question,
                                       const CProtectionPasswordVerifier& verifier)
{
    Ravlin5::CProtectedPanelDialog dialog(question, verifier, m_parent);
    const int answer = dialog.exec();
    if (answer == Ravlin5::CProtectedPanelDialog::kReadOnly && question.protectionLevel == 1) return kOpenReadOnly;
    return answer == IDOK && verifier.WasAccepted() ? kOpenFull : kCancel;
}

CMissingResourcesAnswer CQtUserPrompt::AskMissingResources(std::int32_t panelId)
{
    CMissingResourceDlg dialog(m_docManager, panelId, m_parent);
    CMissingResourcesAnswer answer;
    answer.answer = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    // Both flags are read after a cancel as well, so the caller gets them with either answer.
    answer.imagesListed = dialog.ImagesListed();
    answer.soundsListed = dialog.SoundsListed();
    return answer;
}

bool CQtUserPrompt::AskNewProject(const std::vector<CNewProjectChoice>& choices, CNewProjectAnswer* answer)
{
    // The wizard reads the panel types itself.
    (void)choices;
    // Checked before the wizard appears, so the user is not asked for an answer that could not be
    // delivered.
    if (answer == nullptr) return false;
    CProjectWizard wizard(m_projectDialogs, m_parent);
    if (wizard.exec() != QDialog::Accepted) return false;
    // The choices are saved before the project data is fetched, so they are kept even when
    // GetNewProjectInfo fails.
    wizard.SaveLastChoices();
    return wizard.GetNewProjectInfo(answer) == S_OK;
}

void CQtUserPrompt::BeginProgress(const std::string& caption)
{
    (void)caption;  // the notifications bring the status text
    // Assigning alone would construct the new window while the old one still existed, and two
    // would be registered at once.
    m_progress.reset();
    m_progress = std::make_unique<CQ8StatusDlg>(m_docManager, m_parent);
    m_progress->ShowCentred();
}

void CQtUserPrompt::EndProgress() { m_progress.reset(); }

// Null outside BeginProgress and EndProgress; the pointer must not be kept beyond either call,
// since both destroy the window.
CNotificationTarget* CQtUserPrompt::ProgressTarget() { return m_progress.get(); }

bool CQtUserPrompt::AskFolder(const std::string& caption, const std::string& start, std::string* folder)
{
    if (folder == nullptr) return false;
    CDirDialog dialog;
    dialog.SetTitle(caption);
    dialog.SetInitialDir(start);
    if (!dialog.DoBrowse(m_parent)) return false;
    *folder = dialog.GetPath();
    return true;
}

// The caption selects the dialog. The copy dialog is given only the proposal, while the rename
// dialog also gets the old name. On cancel the caller's string is left as it was.
bool CQtUserPrompt::AskEditName(const std::string& caption, const std::string& oldName, const std::string& proposal,
                                std::string* name)
{
    if (name == nullptr) return false;
    // The name of a pasted copy, or a rename of a page or the panel: neither
    // has a resource file whose editing link a rename could break.
    if (caption == CNameCopyDlg::kCaption) {
        CNameCopyDlg dialog(m_parent);
        dialog.SetName(proposal);
        if (dialog.DoModal() != IDOK) return false;
        *name = dialog.GetName();
        return true;
    }
    CRenameDlg dialog(m_parent);
    dialog.setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(caption)));
    dialog.SetCurrentName(oldName);
    dialog.SetNewName(proposal);
    if (dialog.DoModal() != IDOK) return false;
    *name = dialog.GetNewName();
    return true;
}
