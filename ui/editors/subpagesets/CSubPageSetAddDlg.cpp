/*
 * Supplies the checks and actions behind the name dialog for a new sub-page set. ValidateEntry
 * judges the typed name, CommitEntry passes it to the manager reached through the editor, and
 * CloseEntry reports a cancel to the editor. The dialog keeps no state of its own beyond the
 * editor pointer.
 */
#include "ui/editors/subpagesets/CSubPageSetAddDlg.h"

#include "ui/common/dialogs/names/NameField.h"
#include "ui/editors/subpagesets/CSubPageSetEditDlg.h"
#include "ui/editors/subpagesets/CSubPageSetMgr.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QKeyEvent>

namespace Ravlin5 {

namespace {

constexpr std::uint32_t kEmptyNameMessage = 61384;
constexpr std::uint32_t kNotUniqueMessage = 61214;

}  // namespace

CSubPageSetAddDlg::CSubPageSetAddDlg(CSubPageSetEditDlg* editor)
    : CNameEntryDlg(kCaption, kLabel, editor), m_editor(editor)
{
    setObjectName(QStringLiteral("SubPageSetAddDlg"));
}

// Returns 0 for a usable name, the name control's id for a refused one, and -1 when there is no
// editor or manager to ask.
int CSubPageSetAddDlg::ValidateEntry()
{
    if (m_editor == nullptr || m_editor->Manager() == nullptr) return -1;
    const std::string name = NameField::Trimmed(GetEntry());
    if (name.empty()) {
        SetMessage(GetUserMessageText(kEmptyNameMessage));
        QApplication::beep();
        return kNameControl;
    }
    if (m_editor->Manager()->IsNameUsed(name) == 1) {
        SetMessage(GetUserMessageText(kNotUniqueMessage));
        return kNameControl;
    }
    return 0;
}

HRESULT CSubPageSetAddDlg::CommitEntry()
{
    if (m_editor == nullptr || m_editor->Manager() == nullptr) return E_UNEXPECTED;
    // Trims in the same way as ValidateEntry, so the name created is the name that was checked.
    return m_editor->Manager()->CreateSet(NameField::Trimmed(GetEntry()), 0, 0);
}

void CSubPageSetAddDlg::CloseEntry()
{
    if (m_editor != nullptr) m_editor->OnNameDialogCancelled();
}

void CSubPageSetAddDlg::keyPressEvent(QKeyEvent* event)
{
    // Help is not offered from the name dialog.
    if (event->key() == Qt::Key_F1) {
        // F1 is marked as handled and does not reach the base class.
        event->accept();
        return;
    }
    CNameEntryDlg::keyPressEvent(event);
}

}  // namespace Ravlin5
