/*
 * Runs the shared part of a dialog that adds one name after another. On OK, accept passes the
 * entry through the derived ValidateEntry and CommitEntry, and shows a failed commit in the
 * message line. It does not call QDialog::accept, so the dialog stays open; reject leaves the
 * ending to CloseEntry. The OK button's enabled state also serves as the guard that lets accept
 * proceed.
 */
#include "ui/common/dialogs/names/CNameEntryDlg.h"

#include "ui/common/dialogs/names/NameField.h"
#include "ui/viewctl/UserMessages.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace Ravlin5 {

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first so that std::equal cannot run past the end of b. The bytes are
    // taken as unsigned char because tolower is undefined for negative values other than EOF,
    // which plain char may give from 0x80 up.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

CNameEntryDlg::CNameEntryDlg(const std::string& caption, const std::string& label, QWidget* parent)
    : QDialog(parent), m_caption(caption), m_labelText(label.empty() ? kDefaultLabel : label)
{
    setObjectName(QStringLiteral("NameEntryDlg"));
    setWindowTitle(NameField::ToQt(m_caption));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(frame);
    auto* row = new QHBoxLayout;
    m_label = new QLabel(NameField::ToQt(m_labelText), frame);
    m_edit = new QLineEdit(frame);
    m_edit->setObjectName(QStringLiteral("Entry"));
    m_edit->setMaxLength(NameField::kMaxNameLength);
    // Lets the label's mnemonic, Alt+N for the default label, move the focus to the edit.
    m_label->setBuddy(m_edit);
    row->addWidget(m_label);
    row->addWidget(m_edit, 1);
    inner->addLayout(row);
    m_message = new QLabel(QString::fromLatin1(kInitialMessage), frame);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->setWordWrap(true);
    inner->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, frame);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    inner->addWidget(buttons);
    layout->addWidget(frame);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNameEntryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNameEntryDlg::reject);
    connect(m_edit, &QLineEdit::textChanged, this, &CNameEntryDlg::OnEntryChanged);
}

std::string CNameEntryDlg::GetEntry() const { return NameField::FromQt(m_edit->text()); }

std::string CNameEntryDlg::GetMessage() const { return NameField::FromQt(m_message->text()); }

void CNameEntryDlg::SetMessage(const std::string& text) { m_message->setText(NameField::ToQt(text)); }

void CNameEntryDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised) return;
    m_initialised = true;
    // Called on the first show and not in the constructor, where a derived override would not be
    // reached yet.
    ResetEntry();
}

void CNameEntryDlg::ResetEntry()
{
    setWindowTitle(NameField::ToQt(m_caption));
    m_label->setText(NameField::ToQt(m_labelText));
    m_message->clear();
    // A derived dialog should pre-fill the edit after calling this version: the text change then
    // enables OK again, while the reverse order would leave it disabled.
    m_ok->setEnabled(false);
}

void CNameEntryDlg::OnEntryChanged(const QString& text)
{
    const std::string entry = NameField::FromQt(text);
    // The test for an empty m_lastEntry matters before the first accepted name: clearing the edit
    // would otherwise count as a match and leave OK enabled.
    if (!m_lastEntry.empty() && EqualIgnoringCase(entry, m_lastEntry)) return;
    m_message->clear();
    m_ok->setEnabled(!entry.empty());
}

void CNameEntryDlg::accept()
{
    // Enter arrives here too, also while OK is disabled: nothing to add then.
    if (!m_ok->isEnabled()) return;
    // Disabled before the derived checks run, so that a second accept arriving meanwhile returns
    // at the test above.
    m_ok->setEnabled(false);
    const std::string entry = GetEntry();
    if (entry.empty()) return;
    const int refused = ValidateEntry();
    if (refused > 0) {
        m_ok->setEnabled(true);
        m_edit->setFocus();
        return;
    }
    // Nothing could be checked: OK stays disabled and nothing is added.
    if (refused < 0) return;
    m_message->clear();
    m_lastEntry = entry;
    const HRESULT hr = CommitEntry();
    // Any code other than S_OK counts as a failure, including other success codes.
    if (hr != S_OK) {
        SetMessage(GetErrorMessageText(hr));
        m_edit->setFocus();
    }
}

void CNameEntryDlg::reject()
{
    // No further name can be accepted while the derived dialog closes.
    m_ok->setEnabled(false);
    CloseEntry();
}

}  // namespace Ravlin5
