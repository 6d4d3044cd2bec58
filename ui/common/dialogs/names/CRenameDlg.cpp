/*
 * Collects a new name for an object and, for a panel's resource, settles the fate of its linked
 * file before closing. The caller sets the names, and SetResource where it applies, before
 * DoModal. On OK, accept checks for an empty name, then lets ConfirmBreakingLink look up the file
 * and ask; only when that returns true does the dialog end. The new name follows the typing, so it
 * counts only after IDOK.
 */
#include "ui/common/dialogs/names/CRenameDlg.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/dialogs/names/NameField.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // "Logo" equals "LOGO", while "Logo" and "Logo2" already differ in size, which also keeps
    // std::equal within b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

CRenameDlg::CRenameDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RenameDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_currentEdit = new QLineEdit(this);
    m_currentEdit->setObjectName(QStringLiteral("CurrentName"));
    m_currentEdit->setReadOnly(true);
    form->addRow(QStringLiteral("Current name:"), m_currentEdit);
    m_newEdit = new QLineEdit(this);
    m_newEdit->setObjectName(QStringLiteral("NewName"));
    m_newEdit->setMaxLength(NameField::kMaxNameLength);
    form->addRow(QStringLiteral("New name:"), m_newEdit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRenameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRenameDlg::reject);
    connect(m_newEdit, &QLineEdit::textChanged, this, &CRenameDlg::OnNameChanged);
}

void CRenameDlg::SetCurrentName(const std::string& name)
{
    // Kept as passed in, not read back from the edit, because the file path is later built from
    // it.
    m_currentName = name;
    m_currentEdit->setText(NameField::ToQt(name));
}

void CRenameDlg::SetNewName(const std::string& name)
{
    m_newEdit->setText(NameField::ToQt(name));
    // Read back so that m_newName has the edit's length limit applied, even if setText caused no
    // change signal.
    m_newName = NameField::FromQt(m_newEdit->text());
}

void CRenameDlg::SetResource(CQ7DocManager* docManager, std::int32_t panelId, IUiPrompt* prompt)
{
    // The pointers are only stored, so both objects must outlive the dialog's use of them. Without
    // this call the manager stays null and OK never asks about a link.
    m_docManager = docManager;
    m_panelId = panelId;
    m_prompt = prompt;
}

int CRenameDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CRenameDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OnInitDialog();
}

void CRenameDlg::OnInitDialog()
{
    // Keeps a later show from selecting the text again.
    if (m_initialised) return;
    m_initialised = true;
    NameField::Open(m_newEdit, m_ok);
}

void CRenameDlg::OnNameChanged(const QString& text)
{
    m_newName = NameField::FromQt(text);
    m_ok->setEnabled(!m_newName.empty());
}

void CRenameDlg::accept()
{
    m_newName = NameField::FromQt(m_newEdit->text());
    if (m_newName.empty()) return;
    // The order avoids needless work: the lookup and question are reached only with a current name
    // that differs in more than letter case. "Logo" to "LOGO" closes at once, "Logo" to "Logo2"
    // goes through the check.
    if (!m_currentName.empty() && !EqualIgnoringCase(m_currentName, m_newName) && !ConfirmBreakingLink()) return;
    QDialog::accept();
}

bool CRenameDlg::ConfirmBreakingLink()
{
    // True means that the rename may go on, so each case without a link to break returns it.
    if (m_docManager == nullptr || m_panelId < 1) return true;
    VARIANT folder;
    // A failed call, a value that is not a string or an empty folder all mean that there is no
    // path to check.
    if (m_docManager->GetProperty(kPropMapResourceLocation, &folder, m_panelId, 0, 0, 0, -1, 0) != S_OK
        || folder.vt() != VT_BSTR || folder.bstrVal().empty())
        return true;
    std::string path = folder.bstrVal();
    // Exactly one separator is needed: "img" and "img/" both lead to "img/Logo". Calling back is
    // valid because an empty folder has returned already.
    if (path.back() != '/') path += '/';
    path += m_currentName;
    if (!m_docManager->HasResourceFile(m_panelId, path)) return true;
    const unsigned style = MB_YESNO | MB_ICONQUESTION;
    const int answer = m_prompt != nullptr ? m_prompt->ShowMessage(kBreakLinkText, style, {})
                                           : ShowUserMessage(kBreakLinkText, style);
    // Anything but Yes keeps the dialog open and the link in place.
    if (answer != IDYES) return false;
    (void)m_docManager->RemoveResourceFile(m_panelId, path);
    // The rename goes on whatever the removal returned.
    return true;
}
