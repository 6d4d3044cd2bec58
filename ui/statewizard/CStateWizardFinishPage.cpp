/*
 * Shows the shared data's summary in a read-only box on the wizard's last page, rebuilding the
 * text at each activation so that it follows choices changed after going back.
 */
#include "ui/statewizard/CStateWizardFinishPage.h"

#include "platform/TextCodec.h"
#include "ui/statewizard/CStateWizard.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

CStateWizardFinishPage::CStateWizardFinishPage(CStateWizard& wizard)
    : CStateWizardPage(wizard, "Animation Wizard - Finish (Step 6 of 6)", 9)
{
    setObjectName(QStringLiteral("FinishPage"));
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("Edit1320"));
    m_summary->setReadOnly(true);
    layout->addWidget(m_summary);
}

void CStateWizardFinishPage::Activate()
{
    // The summary is Windows-1252 text, while fromStdString expects UTF-8, so it is converted
    // first.
    QString text = QString::fromStdString(TextCodec::Cp1252ToUtf8(m_wizard.Data().Summary()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_summary->setPlainText(text);
    m_summary->moveCursor(QTextCursor::End);
}
