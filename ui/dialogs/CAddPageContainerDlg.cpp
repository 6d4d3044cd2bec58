/*
 * Wraps the add-page form, in its non-wizard mode, in a dialog with OK and Cancel. The form's
 * NameChanged signal enables OK while the name has text. Pressing OK runs the form's OnOK, which
 * does the work and shows its own messages; on false the dialog stays open for another try.
 */
#include "ui/dialogs/CAddPageContainerDlg.h"

#include "ui/common/CContextHelp.h"
#include "ui/dialogs/CAddPageDlg.h"
#include "ui/dialogs/ProjectDialogTexts.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CAddPageContainerDlg::CAddPageContainerDlg(const CProjectDialogServices& services, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("addPageDialog"));
    setWindowTitle(QString::fromLatin1(ProjectDialogTexts::kAddPageCaption));
    new CContextHelp(this, kHelpId);
    auto* layout = new QVBoxLayout(this);
    m_form = new CAddPageDlg(services, false, this);
    layout->addWidget(m_form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setDefault(true);
    // The name box starts empty, and NameChanged is emitted only once its text changes.
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddPageContainerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddPageContainerDlg::reject);
    connect(m_form, &CAddPageDlg::NameChanged, m_ok, &QPushButton::setEnabled);
}

void CAddPageContainerDlg::SetPageName(const std::string& name)
{
    m_form->SetPageName(name);
    // Set here as well, because the line edit emits no change when the new text equals the old
    // one.
    m_ok->setEnabled(!name.empty());
}

void CAddPageContainerDlg::accept()
{
    if (m_form->OnOK()) QDialog::accept();
}
