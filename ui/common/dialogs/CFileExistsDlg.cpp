/*
 * Asks what to do about a file name that is already taken and answers through the dialog's result
 * code. SetFileName puts the name into the label, the edit and m_newName; only an accepted OK
 * replaces m_newName with the typed text. Names are Windows-1252 outside the dialog and are
 * converted at the edit in both directions.
 */
#include "ui/common/dialogs/CFileExistsDlg.h"

#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

CFileExistsDlg::CFileExistsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FileExistsDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromLatin1(kText), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    m_old = new QLabel(this);
    m_old->setObjectName(QStringLiteral("OldName"));
    form->addRow(QStringLiteral("Old filename:"), m_old);
    m_newEdit = new QLineEdit(this);
    m_newEdit->setObjectName(QStringLiteral("NewName"));
    form->addRow(QStringLiteral("New filename:"), m_newEdit);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    const auto make = [this, row](const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        row->addWidget(button);
        return button;
    };
    m_ok = make("OK");
    m_cancel = make("Cancel");
    m_overwrite = make("&Overwrite");
    m_overwriteAll = make("Overwrite &All");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CFileExistsDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CFileExistsDlg::reject);
    // The overwrite buttons end the dialog without passing through accept, so the typed text is
    // neither checked nor stored, and GetFileName still gives the name from SetFileName.
    connect(m_overwrite, &QPushButton::clicked, this, [this] { done(kOverwrite); });
    connect(m_overwriteAll, &QPushButton::clicked, this, [this] { done(kOverwriteAll); });
    layout->addLayout(row);
}

void CFileExistsDlg::SetFileName(const std::string& name)
{
    const QString text = QString::fromStdString(TextCodec::Cp1252ToUtf8(name));
    m_old->setText(text);
    m_newEdit->setText(text);
    m_newName = name;
}

// Maps a result code to the button that gives it; any other code gives null.
QPushButton* CFileExistsDlg::Button(int code) const
{
    switch (code) {
    case IDOK: return m_ok;
    case IDCANCEL: return m_cancel;
    case kOverwrite: return m_overwrite;
    case kOverwriteAll: return m_overwriteAll;
    default: return nullptr;
    }
}

void CFileExistsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_newEdit->setFocus();
    // With the whole name selected, typing replaces it at once.
    m_newEdit->selectAll();
}

void CFileExistsDlg::accept()
{
    const std::string typed = TextCodec::Utf8ToCp1252(m_newEdit->text().toStdString());
    // The length is measured after the conversion, where a character is one byte: 32 pass, 33 are
    // refused. The test comes before the assignment, so a refused name does not reach m_newName.
    // An empty or unchanged name is not refused here, so the caller has to deal with it.
    if (typed.size() > static_cast<std::size_t>(kMaxNameLength)) {
        QMessageBox::warning(this, QStringLiteral("Ravlin5"), QString::fromLatin1(kTooLongText));
        m_newEdit->setFocus();
        m_newEdit->selectAll();
        return;
    }
    m_newName = typed;
    done(IDOK);
}
