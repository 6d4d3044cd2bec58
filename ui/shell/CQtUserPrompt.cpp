#include "ui/shell/CQtUserPrompt.h"

#include "platform/TextCodec.h"
#include "ui/common/controls/CDirDialog.h"
#include "ui/shell/CMissingResourceDlg.h"
#include "ui/shell/CNewProjectForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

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
    return ShowMessage(text, style, {});
}

int CQtUserPrompt::ShowMessage(const std::string& text, unsigned style, const std::string& caption)
{
    QMessageBox box(IconOf(style), caption.empty() ? QStringLiteral("Ravlin5") : ToQt(caption), ToQt(text),
                    QMessageBox::NoButton, m_parent);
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
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == clicked) return c.answer;
    // Closed without a button: the cautious answer.
    const int type = style & MB_TYPEMASK;
    if (type == MB_YESNO) return IDNO;
    if (type == MB_OKCANCEL || type == MB_YESNOCANCEL) return IDCANCEL;
    return IDOK;
}

int CQtUserPrompt::AskProtectedProject(const CProtectedProjectQuestion& question,
                                       const CProtectionPasswordVerifier& verifier)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Protected Project"),
                    QStringLiteral("The project \"%1\" (%2) is protected.")
                        .arg(ToQt(question.jobName), ToQt(question.fileName)),
                    QMessageBox::NoButton, m_parent);
    QPushButton* full = box.addButton(QStringLiteral("Enter Password..."), QMessageBox::AcceptRole);
    QPushButton* readOnly = nullptr;
    if (question.protectionLevel == 1) readOnly = box.addButton(QStringLiteral("Open Read-Only"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    if (readOnly != nullptr && box.clickedButton() == readOnly) return kOpenReadOnly;
    if (box.clickedButton() != full) return kCancel;
    bool ok = false;
    const QString typed = QInputDialog::getText(m_parent, QStringLiteral("Password"), QStringLiteral("Password:"),
                                                QLineEdit::Password, QString(), &ok);
    if (!ok) return kCancel;
    return verifier.Verify(TextCodec::Utf8ToCp1252(typed.toStdString())) ? kOpenFull : kCancel;
}

CMissingResourcesAnswer CQtUserPrompt::AskMissingResources(std::int32_t panelId)
{
    CMissingResourceDlg dialog(m_docManager, panelId, m_parent);
    CMissingResourcesAnswer answer;
    answer.answer = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    answer.imagesListed = dialog.ImagesListed();
    answer.soundsListed = dialog.SoundsListed();
    return answer;
}

bool CQtUserPrompt::AskNewProject(const std::vector<CNewProjectChoice>& choices, CNewProjectAnswer* answer)
{
    CNewProjectForm form(choices, m_parent);
    if (form.exec() != QDialog::Accepted) return false;
    return form.GetAnswer(answer);
}

void CQtUserPrompt::BeginProgress(const std::string& caption)
{
    m_progress = std::make_unique<QProgressDialog>(ToQt(caption), QString(), 0, 0, m_parent);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(500);
}

void CQtUserPrompt::EndProgress() { m_progress.reset(); }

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

bool CQtUserPrompt::AskEditName(const std::string& caption, const std::string& oldName, const std::string& proposal,
                                std::string* name)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(caption)));
    dialog.setLabelText(oldName.empty() ? QStringLiteral("New name:")
                                        : QStringLiteral("Old name: %1\nNew name:")
                                              .arg(QString::fromStdString(TextCodec::Cp1252ToUtf8(oldName))));
    dialog.setTextValue(QString::fromStdString(TextCodec::Cp1252ToUtf8(proposal)));
    if (dialog.exec() != QDialog::Accepted) return false;
    *name = TextCodec::Utf8ToCp1252(dialog.textValue().toStdString());
    return true;
}
