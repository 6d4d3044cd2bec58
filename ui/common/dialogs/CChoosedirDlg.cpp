/*
 * Lets the user type or browse for a folder and closes with result 1 only once that folder exists.
 * The edit and m_folder hold the same text in turn: Browse and accept read the edit into m_folder,
 * and Refresh writes m_folder back and selects it for retyping. Because both change m_folder
 * before the dialog ends, a caller should use GetDirectory only after result 1.
 */
#include "ui/common/dialogs/CChoosedirDlg.h"

#include "ui/common/CContextHelp.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Cuts blanks and tabs at the ends and keeps those inside: "  /tmp/a b " becomes "/tmp/a b". Text
// of blanks alone gives an empty string.
std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

CChoosedirDlg::CChoosedirDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChoosedirDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Directory:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Directory"));
    m_edit->setMaxLength(kMaxLength);
    m_edit->setMinimumWidth(300);
    label->setBuddy(m_edit);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("Browse"));
    // Without this the button could become the dialog's default, and Enter in the edit would open
    // the folder browser instead of OK.
    m_browse->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(m_edit);
    row->addWidget(m_browse);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CChoosedirDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CChoosedirDlg::reject);
    layout->addWidget(buttons);
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    new CContextHelp(this, kHelpId);
}

// Sets m_folder as well as the edit, since showEvent writes m_folder over whatever the edit holds.
void CChoosedirDlg::SetDirectory(const std::string& folder)
{
    m_folder = folder;
    m_edit->setText(QString::fromStdString(folder));
}

void CChoosedirDlg::Refresh()
{
    m_edit->setText(QString::fromStdString(m_folder));
    const auto select = [this] {
        m_edit->setFocus();
        m_edit->selectAll();
    };
    select();
    // Once a message box has gone the focus comes back from the event loop,
    // which may drop the selection: it is made again after that.
    QMetaObject::invokeMethod(this, select, Qt::QueuedConnection);
}

void CChoosedirDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Refresh();
}

void CChoosedirDlg::Browse()
{
    m_folder = m_edit->text().toStdString();
    const QString picked =
        QFileDialog::getExistingDirectory(this, QStringLiteral(" "), QString::fromStdString(m_folder));
    // A cancelled browser returns an empty string; the typed text then stays.
    if (!picked.isEmpty()) m_folder = picked.toStdString();
    m_edit->setText(QString::fromStdString(m_folder));
}

void CChoosedirDlg::accept()
{
    m_folder = Trimmed(m_edit->text().toStdString());
    // Takes an errno value, shows its text and then puts the trimmed folder back into the edit.
    const auto fail = [this](int code) {
        QMessageBox::critical(this, QStringLiteral("Ravlin5"),
                              QString::fromLatin1(kErrorFormat).arg(QString::fromLocal8Bit(std::strerror(code))));
        Refresh();
    };
    if (m_folder.empty()) {
        fail(ENOENT);
        return;
    }
    std::error_code ec;
    // With the error code argument a failure does not throw. A missing path is told by its own
    // file type, not by ec, which may be set in that case too.
    const std::filesystem::file_status status = std::filesystem::status(m_folder, ec);
    if (std::filesystem::is_directory(status)) {
        done(1);
        return;
    }
    if (status.type() != std::filesystem::file_type::not_found) {
        // There, but no folder; or it cannot be looked at.
        fail(ec ? ec.value() : ENOTDIR);
        return;
    }
    const auto answer = QMessageBox::question(this, QStringLiteral("Ravlin5"), QString::fromLatin1(kCreateQuestion),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        Refresh();
        return;
    }
    // One level only: a missing parent is a failure.
    if (!std::filesystem::create_directory(m_folder, ec) || ec) {
        fail(ec ? ec.value() : EEXIST);
        return;
    }
    done(1);
}
