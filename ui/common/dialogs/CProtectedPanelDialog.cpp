/*
 * Builds the password prompt and decides how it ends. The constructor ties three buttons to three
 * result codes, and each try runs through accept(), where the verifier judges the typed text. The
 * enabled state of OK doubles as the lock between tries: accept() clears it after a wrong password
 * and the single-shot timer sets it again.
 */
#include "ui/common/dialogs/CProtectedPanelDialog.h"

#include "platform/TextCodec.h"
#include "ui/common/NativePathText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <openssl/crypto.h>

#include <algorithm>

namespace Ravlin5 {

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

}  // namespace

CProtectedPanelDialog::CProtectedPanelDialog(const CProtectedProjectQuestion& question,
                                             const CProtectionPasswordVerifier& verifier, QWidget* parent)
    : QDialog(parent), m_verifier(verifier)
{
    setObjectName(QStringLiteral("ProtectedPanelDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(48, 48));
    picture->setFixedSize(48, 48);
    layout->addWidget(picture, 0, 0, Qt::AlignTop);
    const bool lockedAll = question.protectionLevel == 2;
    // The two-argument arg() fills both places in one pass, so a job name that itself contains
    // "%2" is shown as it stands and is not replaced by the file name.
    m_message = new QLabel(QString::fromLatin1(lockedAll ? kLockedAll : kLockedWrite)
                               .arg(ToQt(question.jobName), NativePathToQt(question.fileName)),
                           this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setMinimumWidth(300);
    layout->addWidget(m_message, 0, 1, 1, 2);
    auto* label = new QLabel(QStringLiteral("&Password:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Password"));
    m_edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(m_edit);
    layout->addWidget(label, 1, 1);
    layout->addWidget(m_edit, 1, 2);
    auto* row = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_readOnly = new QPushButton(QStringLiteral("Read-Only"), this);
    m_readOnly->setObjectName(QStringLiteral("ReadOnly"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    m_readOnly->setAutoDefault(false);
    cancel->setAutoDefault(false);
    m_readOnly->setEnabled(!lockedAll);
    connect(m_ok, &QPushButton::clicked, this, &CProtectedPanelDialog::accept);
    connect(m_readOnly, &QPushButton::clicked, this, [this] { done(kReadOnly); });
    connect(cancel, &QPushButton::clicked, this, &CProtectedPanelDialog::reject);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_readOnly);
    row->addWidget(cancel);
    layout->addLayout(row, 2, 0, 1, 3);
    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, [this] { m_ok->setEnabled(true); });
    m_edit->setFocus();
}

void CProtectedPanelDialog::accept()
{
    // Enter while OK waits does nothing.
    if (!m_ok->isEnabled()) return;
    std::string typed = TextCodec::Utf8ToCp1252(m_edit->text().toStdString());
    const bool right = m_verifier.Verify(typed);
    // The typed copy is wiped before either outcome is acted on. OPENSSL_cleanse is used because a
    // compiler may drop a plain memset on memory that is not read again. An empty string has no
    // bytes to wipe.
    if (!typed.empty()) OPENSSL_cleanse(typed.data(), typed.size());
    if (right) {
        done(1);
        return;
    }
    // OK goes off before the warning opens and the timer starts only after it closes, so the time
    // spent reading the warning does not count towards the wait.
    m_ok->setEnabled(false);
    QMessageBox::warning(this, QStringLiteral("Ravlin5"), QString::fromLatin1(kIncorrect));
    m_edit->setFocus();
    m_edit->selectAll();
    m_wait->start(m_nextDelayMs);
    // The doubled delay is for the next wrong try: 500, 1000, 2000, 4000 and then 8000 ms from the
    // fifth on, as min() cuts 16000 back.
    m_nextDelayMs = std::min(m_nextDelayMs * 2, kLongestDelayMs);
}

}  // namespace Ravlin5
