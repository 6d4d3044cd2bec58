#include "ui/common/dialogs/CMessageDlg.h"

#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(TextCodec::Cp1252ToUtf8(text)); }

struct IconRow {
    const char* name;
    QStyle::StandardPixmap pixmap;
};

const IconRow kIcons[] = {
    {"IDI_INFORMATION", QStyle::SP_MessageBoxInformation}, {"IDI_ASTERISK", QStyle::SP_MessageBoxInformation},
    {"IDI_WARNING", QStyle::SP_MessageBoxWarning},         {"IDI_EXCLAMATION", QStyle::SP_MessageBoxWarning},
    {"IDI_ERROR", QStyle::SP_MessageBoxCritical},          {"IDI_HAND", QStyle::SP_MessageBoxCritical},
    {"IDI_QUESTION", QStyle::SP_MessageBoxQuestion},
};

}  // namespace

CMessageDlg::CMessageDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QGridLayout(this);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("Icon"));
    m_icon->setFixedSize(32, 32);
    layout->addWidget(m_icon, 0, 0, Qt::AlignTop);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    layout->addWidget(m_message, 0, 1);
    m_details = new QTextEdit(this);
    m_details->setObjectName(QStringLiteral("Details"));
    m_details->setReadOnly(true);
    m_details->setAcceptRichText(false);
    m_details->setLineWrapMode(QTextEdit::NoWrap);
    m_details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_details, 1, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(IDOK); });
    layout->addWidget(buttons, 2, 0, 1, 2);
    resize(420, 300);
}

void CMessageDlg::SetMessage(const std::string& text) { m_message->setText(ToQt(text)); }

void CMessageDlg::SetDetails(const std::string& text) { m_details->setPlainText(ToQt(text)); }

void CMessageDlg::SetIcon(const std::string& systemIconName)
{
    m_iconName = systemIconName;
    ShowIcon();
}

void CMessageDlg::ShowIcon()
{
    for (const IconRow& row : kIcons) {
        if (m_iconName != row.name) continue;
        m_icon->setPixmap(style()->standardIcon(row.pixmap, nullptr, this).pixmap(32, 32));
        return;
    }
    m_icon->clear();
}
