/*
 * Asks for a replacement name and keeps it in m_name as Windows-1252. SetName presets the edit,
 * OnNameChanged follows the typing, and accept reads the edit once more before closing. Because
 * m_name changes while the user types, it holds the typed text after Cancel too, so callers must
 * check the result of DoModal first.
 */
#include "ui/common/dialogs/names/CNameCopyDlg.h"

#include "model/core/CUserPrompt.h"
#include "ui/common/dialogs/names/NameField.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNameCopyDlg::CNameCopyDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NameCopyDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Name"));
    m_edit->setMaxLength(NameField::kMaxNameLength);
    form->addRow(QStringLiteral("&Name:"), m_edit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNameCopyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNameCopyDlg::reject);
    connect(m_edit, &QLineEdit::textChanged, this, &CNameCopyDlg::OnNameChanged);
}

void CNameCopyDlg::SetName(const std::string& name)
{
    m_edit->setText(NameField::ToQt(name));
    // Read back from the edit, which cuts the text at its limit: of 200 characters 128 remain.
    m_name = NameField::FromQt(m_edit->text());
}

int CNameCopyDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CNameCopyDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come more than once; the focus and selection are set up only for the first.
    if (m_initialised) return;
    m_initialised = true;
    NameField::Open(m_edit, m_ok);
}

void CNameCopyDlg::OnNameChanged(const QString& text)
{
    m_name = NameField::FromQt(text);
    m_ok->setEnabled(!m_name.empty());
}

void CNameCopyDlg::accept()
{
    m_name = NameField::FromQt(m_edit->text());
    // An empty name leaves the dialog open, even when accept is called other than through the
    // button.
    if (m_name.empty()) return;
    QDialog::accept();
}
