// "Create Drop-Target Group" / "Rename Drop-Target Group": the name dialog
// of the drop-target group editor. It refuses an empty name and a used one
// (letter case ignored; in rename mode the group's own name too) in its
// message line; the editor ends it when the change is confirmed.
#pragma once

#include "ui/common/dialogs/names/CNameEntryDlg.h"

namespace Ravlin5 {

class CDropGroupsDlg;

class CDropGroupAddDlg : public CNameEntryDlg {
    Q_OBJECT
public:
    static constexpr const char* kCreateCaption = "Create Drop-Target Group";
    static constexpr const char* kRenameCaption = "Rename Drop-Target Group";
    static constexpr const char* kLabel = "Group &Name";
    static constexpr int kNameControl = 1021;

    CDropGroupAddDlg(CDropGroupsDlg* editor, bool rename);
    bool IsRename() const { return m_rename; }

protected:
    void ResetEntry() override;
    int ValidateEntry() override;
    HRESULT CommitEntry() override;
    void CloseEntry() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDropGroupsDlg* m_editor;
    bool m_rename;
};

}  // namespace Ravlin5
