/*
 * Turns one m_fields record into a form of job texts, protection level and password, and back
 * again. SetUp creates the controls, fills the protection list and copies the record into the
 * controls; ReadControls later copies the editable ones back. CheckPasswords judges the record
 * rather than the controls, so ReadControls has to run before it. The control pointers are null
 * until SetUp has run, and the load, read and focus methods use them without a test.
 */
#include "ui/dialogs/CPanelRevisionPage.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "ui/common/CContextHelp.h"
#include "ui/dialogs/DialogText.h"
#include "ui/dialogs/ProjectDialogTexts.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace ProjectDialogTexts;

namespace Ravlin5 {

CPanelRevisionPage::CPanelRevisionPage(const CProjectDialogServices& services, QWidget* parent)
    : CProjectPropertyPage(services, parent)
{
    setObjectName(QStringLiteral("projectInformationPage"));
    new CContextHelp(this, kHelpId);
}

// Must run once per page: a second call would create a second set of controls, and Qt refuses a
// second layout on the same widget.
void CPanelRevisionPage::BuildControls()
{
    auto* form = new QFormLayout(this);
    const auto edit = [&](const char* label, const char* name, int limit, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(limit);
        e->setReadOnly(readOnly);
        form->addRow(QString::fromLatin1(label), e);
        // textEdited fires for typing but not for setText, so filling the edits in LoadControls
        // doesn't mark the page as modified.
        if (!readOnly) connect(e, &QLineEdit::textEdited, this, [this] { SetModified(); });
        return e;
    };
    m_job = edit("&Job name:", "jobName", kJobNameLimit, false);
    m_designer = edit("&Designer ID:", "designerId", kTextLimit, false);
    m_dealer = edit("Dealer &ID:", "dealerId", kTextLimit, false);
    m_sales = edit("&Sales order:", "salesOrder", kTextLimit, false);
    m_purchase = edit("&Purchase order:", "purchaseOrder", kTextLimit, false);
    m_created = edit("Created:", "created", kTextLimit, true);
    m_modified = edit("Modified:", "modified", kTextLimit, true);
    m_revision = edit("File &Revision:", "fileRevision", kTextLimit, false);
    m_revisionDate = edit("Revision Date:", "revisionDate", kTextLimit, true);
    m_fileName = edit("File name:", "fileName", kTextLimit, true);
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("jobComment"));
    form->addRow(QStringLiteral("Job &comments:"), m_comment);
    // QPlainTextEdit has no signal for user edits alone; textChanged also fires when code sets the
    // text, hence the IsSetUp test here and the signal blocker in LoadControls.
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
        if (IsSetUp()) SetModified();
    });
    m_protection = new QComboBox(this);
    m_protection->setObjectName(QStringLiteral("protection"));
    form->addRow(QStringLiteral("Pr&otection:"), m_protection);
    m_password = edit("Pass&word:", "password", kPasswordLimit, false);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setMaxLength(kPasswordLimit);
    m_confirm->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Confir&m:"), m_confirm);
    m_sgfn = new QCheckBox(QStringLiteral("&Use system generated file name for this project"), this);
    m_sgfn->setObjectName(QStringLiteral("useSgfn"));
    form->addRow(m_sgfn);
    connect(m_sgfn, &QCheckBox::clicked, this, [this] { SetModified(); });
    m_setupPages = new QCheckBox(QStringLiteral("Setup Pa&ges Project"), this);
    m_setupPages->setObjectName(QStringLiteral("setupPagesProject"));
    form->addRow(m_setupPages);
    connect(m_setupPages, &QCheckBox::clicked, this, [this] {
        if (m_designerMode) SetModified();
    });
    // activated reports a choice made by the user, not setCurrentIndex, so SetUp has to call
    // OnProtectionChanged itself after loading.
    connect(m_protection, qOverload<int>(&QComboBox::activated), this, [this](int) { OnProtectionChanged(); });
}

// The order matters: the list must be filled before LoadControls looks up the stored level in it,
// and the level must be selected before OnProtectionChanged enables or disables the password
// edits.
void CPanelRevisionPage::SetUp()
{
    BuildControls();
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    m_protection->clear();
    if (FindPropertyDescriptor(kPropPanelProtection, &descriptor) == 0 && descriptor != nullptr &&
        descriptor->enumeration != nullptr)
        for (const PROPERTYENUMENTRY* e = descriptor->enumeration; e->name != nullptr; ++e)
            if (e->hidden == 0) m_protection->addItem(QString::fromLatin1(e->name), e->value);
    m_designerMode = Services().SetupPageDesigner();
    m_setupPages->setVisible(m_designerMode);
    LoadControls();
    OnProtectionChanged();
}

void CPanelRevisionPage::LoadControls()
{
    const Fields& f = m_fields;
    m_job->setText(ToQt(f.jobName));
    m_designer->setText(ToQt(f.designerId));
    m_dealer->setText(ToQt(f.dealerId));
    m_sales->setText(ToQt(f.salesOrder));
    m_purchase->setText(ToQt(f.purchaseOrder));
    m_created->setText(ToQt(f.created));
    m_modified->setText(ToQt(f.modified));
    m_revision->setText(ToQt(f.fileRevision));
    m_revisionDate->setText(ToQt(f.revisionDate));
    m_fileName->setText(ToQt(f.fileName));
    {
        const QSignalBlocker block(m_comment);
        m_comment->setPlainText(ToQt(f.jobComment));
    }
    // A level that isn't in the list gives findData -1, which leaves nothing selected. currentData
    // is then invalid, and both OnProtectionChanged and ReadControls keep the level already in
    // m_fields.
    m_protection->setCurrentIndex(m_protection->findData(static_cast<int>(f.protection)));
    m_password->clear();
    m_confirm->clear();
    m_sgfn->setChecked(f.generatedFileNames);
    m_setupPages->setChecked(f.setupPagesProject);
}

// Runs at set-up and on each choice by the user. Level 0 takes no password, so typed text is
// dropped from the record and the edits alike; otherwise a leftover entry would still reach
// CheckPasswords through ReadControls.
void CPanelRevisionPage::OnProtectionChanged()
{
    const QVariant level = m_protection->currentData();
    if (level.isValid()) m_fields.protection = static_cast<std::int16_t>(level.toInt());
    const bool none = m_fields.protection == 0;
    if (none) {
        m_fields.password.clear();
        m_fields.confirmation.clear();
        m_password->clear();
        m_confirm->clear();
    }
    m_password->setEnabled(!none);
    m_confirm->setEnabled(!none);
    SetModified();
}

// The read-only texts (created, modified, revision date, file name) are not read back, so their
// fields keep the loaded values. The result is true in every case; the password rules are left to
// CheckPasswords.
bool CPanelRevisionPage::ReadControls()
{
    Fields& f = m_fields;
    f.jobName = FromQt(m_job->text());
    f.designerId = FromQt(m_designer->text());
    f.dealerId = FromQt(m_dealer->text());
    f.salesOrder = FromQt(m_sales->text());
    f.purchaseOrder = FromQt(m_purchase->text());
    f.fileRevision = FromQt(m_revision->text());
    f.jobComment = FromQt(m_comment->toPlainText());
    const QVariant level = m_protection->currentData();
    if (level.isValid()) f.protection = static_cast<std::int16_t>(level.toInt());
    f.password = FromQt(m_password->text());
    f.confirmation = FromQt(m_confirm->text());
    f.generatedFileNames = m_sgfn->isChecked();
    // Outside designer mode the box is hidden but still holds the value set by LoadControls, so
    // reading it returns that value unchanged.
    f.setupPagesProject = m_setupPages->isChecked();
    return true;
}

// A mismatch is tested first. Two empty entries pass at level 0, or when a password is already
// stored; with level 2 and no stored password they are refused with kPasswordEmpty.
bool CPanelRevisionPage::CheckPasswords(bool storedPasswordEmpty)
{
    const char* refusal = nullptr;
    if (!CProtectionPasswordVerifier::EqualInConstantTime(m_fields.password, m_fields.confirmation))
        refusal = kPasswordsDiffer;
    else if (m_fields.password.empty() && m_fields.protection != 0 && storedPasswordEmpty)
        refusal = kPasswordEmpty;
    if (refusal == nullptr) return true;
    // The page is activated and the password selected before the message appears, so the user can
    // retype it once the message is closed.
    emit Activate();
    m_password->setFocus();
    m_password->selectAll();
    Services().Message(refusal, MB_OK | MB_ICONWARNING);
    return false;
}

void CPanelRevisionPage::FocusJobName()
{
    m_job->setFocus();
    m_job->selectAll();
}

}  // namespace Ravlin5
