/*
 * Shows a message, a list and an optional check box above OK and Cancel. The columns, rows and
 * texts are filled in at the first show, not in the constructor, so the caption and message can be
 * set in between.
 */
#include "ui/common/dialogs/CListCtrlDialog.h"

#include "platform/TextCodec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Ravlin5 {

CListCtrlDialog::CListCtrlDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListCtrlDialog"));
    auto* layout = new QVBoxLayout(this);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("Message"));
    m_messageLabel->setWordWrap(true);
    // Markup characters such as "<" in a message appear as typed.
    m_messageLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_messageLabel);
    m_list = new Ravlin5::CVQListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("List"));
    layout->addWidget(m_list);
    m_check = new QCheckBox(QString::fromLatin1(kDontShowText), this);
    m_check->setObjectName(QStringLiteral("DontShowAgain"));
    m_check->hide();
    layout->addWidget(m_check);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CListCtrlDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CListCtrlDialog::reject);
    layout->addWidget(buttons);
}

void CListCtrlDialog::UpdateControls()
{
    m_check->setVisible(!m_hideCheckBox);
    m_messageLabel->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(m_message)));
}

void CListCtrlDialog::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once; the flag keeps the columns and rows from being added
    // again.
    if (!m_opened) {
        m_opened = true;
        // A negative result from InitColumns leaves the list unfilled, but the dialog still opens.
        if (InitColumns() >= 0) FillList();
        setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(m_caption)));
        UpdateControls();
    }
    QDialog::showEvent(event);
}

void CListCtrlDialog::done(int result)
{
    // QDialog's accept and reject both end in done, so the check box is stored after Cancel too.
    m_dontShowAgain = m_check->isChecked();
    QDialog::done(result);
}

}  // namespace Ravlin5
