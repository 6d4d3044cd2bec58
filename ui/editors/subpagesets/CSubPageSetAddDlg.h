// "Create SubPage Set": the name dialog of the sub-page set editor. It
// refuses an empty name and a used one (letter case ignored) in its message
// line and has the editor's manager create the set; the editor ends it when
// the set is there or the dialog is cancelled.
#pragma once

#include "ui/common/dialogs/names/CNameEntryDlg.h"

namespace Ravlin5 {

class CSubPageSetEditDlg;

class CSubPageSetAddDlg : public CNameEntryDlg {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Create SubPage Set";
    static constexpr const char* kLabel = "Set &Name:";
    static constexpr int kNameControl = 1021;

    explicit CSubPageSetAddDlg(CSubPageSetEditDlg* editor);

protected:
    int ValidateEntry() override;
    HRESULT CommitEntry() override;
    void CloseEntry() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CSubPageSetEditDlg* m_editor;
};

}  // namespace Ravlin5
