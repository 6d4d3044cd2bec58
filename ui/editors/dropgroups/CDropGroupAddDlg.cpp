/*
 * Fills in the base name dialog's steps for creating or renaming a group. A new name goes straight
 * to the editor's manager, a rename goes back through the editor. Neither path closes the dialog
 * here; the editor does that in OnGroupCreated or OnGroupRenamed.
 */
#include "ui/editors/dropgroups/CDropGroupAddDlg.h"

#include "ui/common/dialogs/names/NameField.h"
#include "ui/editors/dropgroups/CDropGroupsDlg.h"
#include "ui/editors/dropgroups/CDropGroupsMgr.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace Ravlin5 {

namespace {

constexpr std::uint32_t kEmptyNameMessage = 61384;
constexpr std::uint32_t kNotUniqueMessage = 735;

}  // namespace

CDropGroupAddDlg::CDropGroupAddDlg(CDropGroupsDlg* editor, bool rename)
    : CNameEntryDlg(rename ? kRenameCaption : kCreateCaption, kLabel, editor), m_editor(editor), m_rename(rename)
{
    setObjectName(QStringLiteral("DropGroupAddDlg"));
}

void CDropGroupAddDlg::ResetEntry()
{
    CNameEntryDlg::ResetEntry();
    // The old name is set after the base reset, so that the reset cannot overwrite it.
    if (m_rename && m_editor != nullptr && m_editor->Manager() != nullptr)
        Edit()->setText(NameField::ToQt(m_editor->Manager()->GroupName(m_editor->Manager()->CurrentGroup())));
}

int CDropGroupAddDlg::ValidateEntry()
{
    if (m_editor == nullptr || m_editor->Manager() == nullptr) return -1;
    // CommitEntry trims the same way, so the name checked here is the name sent.
    const std::string name = NameField::Trimmed(GetEntry());
    if (name.empty()) {
        SetMessage(GetUserMessageText(kEmptyNameMessage));
        QApplication::beep();
        return kNameControl;
    }
    // Only a result of exactly 1 refuses the name.
    if (m_editor->Manager()->IsNameUsed(name) == 1) {
        SetMessage(GetUserMessageText(kNotUniqueMessage));
        return kNameControl;
    }
    return 0;
}

HRESULT CDropGroupAddDlg::CommitEntry()
{
    if (m_editor == nullptr || m_editor->Manager() == nullptr) return E_UNEXPECTED;
    const std::string name = NameField::Trimmed(GetEntry());
    if (m_rename) {
        // S_OK means only that the request was passed on; a failure comes back through
        // OnRenameFailed into the message line.
        m_editor->OnRenameRequested(name);
        return S_OK;
    }
    return m_editor->Manager()->CreateGroup(name);
}

void CDropGroupAddDlg::CloseEntry()
{
    if (m_editor != nullptr && m_editor->Manager() != nullptr) m_editor->Manager()->OnNameDialogCancelled(m_rename);
}

void CDropGroupAddDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 is swallowed, so the base class never sees it.
    if (event->key() == Qt::Key_F1) {
        event->accept();
        return;
    }
    CNameEntryDlg::keyPressEvent(event);
}

}  // namespace Ravlin5
