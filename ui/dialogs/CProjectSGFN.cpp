/*
 * Builds the form for the identification texts and hands back what was typed. It does no checking
 * of its own; the wizard reads the values when it collects its answer.
 */
#include "ui/dialogs/CProjectSGFN.h"

#include "ui/common/CContextHelp.h"
#include "ui/dialogs/DialogText.h"
#include "ui/dialogs/ProjectDialogTexts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace ProjectDialogTexts;

CProjectSGFN::CProjectSGFN(QWidget* parent) : QWizardPage(parent)
{
    setObjectName(QStringLiteral("projectSgfnPage"));
    setTitle(QString::fromLatin1(kStep2Title));
    new CContextHelp(this, kHelpId);
    auto* form = new QFormLayout(this);
    // Makes one limited line edit and its row. Passing the label as text lets QFormLayout tie its
    // shortcut to the edit, so the "&I" in "Dealer &ID:" leads to that field.
    const auto edit = [&](const char* label, const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(kTextLimit);
        form->addRow(QString::fromLatin1(label), e);
        return e;
    };
    m_designer = edit("&Designer ID:", "designerId");
    m_dealer = edit("Dealer &ID:", "dealerId");
    m_sales = edit("&Sales order:", "salesOrder");
    m_purchase = edit("&Purchase order:", "purchaseOrder");
    m_revision = edit("File Re&vision:", "fileRevision");
    // A multi-line field, to which kTextLimit is not applied.
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("jobComment"));
    form->addRow(QStringLiteral("Job &comments:"), m_comment);
}

std::string CProjectSGFN::DesignerId() const { return FromQt(m_designer->text()); }
std::string CProjectSGFN::DealerId() const { return FromQt(m_dealer->text()); }
std::string CProjectSGFN::SalesOrder() const { return FromQt(m_sales->text()); }
std::string CProjectSGFN::PurchaseOrder() const { return FromQt(m_purchase->text()); }
std::string CProjectSGFN::FileRevision() const { return FromQt(m_revision->text()); }
// toPlainText joins the lines with newline characters, so the result can span several lines.
std::string CProjectSGFN::JobComment() const { return FromQt(m_comment->toPlainText()); }
