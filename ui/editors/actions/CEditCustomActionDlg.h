// "Edit Custom Action": the id, type and flag and the five texts of one
// custom action, on a copy of the row's entry. The texts are edited in
// plain line edits; an empty text stands for "none".
#pragma once

#include "ui/editors/actions/CCustomActionListEntry.h"

#include <QDialog>

class IUiPrompt;
class QLineEdit;

namespace Ravlin5 {

class CEditCustomActionDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpId = 167;
    static constexpr const char* kRangeText = "You must enter a value in the range %d to %d.";

    explicit CEditCustomActionDlg(IUiPrompt* prompt, QWidget* parent = nullptr);

    void SetEntry(const CCustomActionListEntry& entry);
    void GetEntry(CCustomActionListEntry* entry) const;
    const CCustomActionListEntry& Entry() const { return m_entry; }

    QLineEdit* IdEdit() const { return m_numbers[0]; }
    QLineEdit* TypeEdit() const { return m_numbers[1]; }
    QLineEdit* FlagEdit() const { return m_numbers[2]; }
    QLineEdit* TextEdit(int index) const { return m_texts[index]; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    IUiPrompt* m_prompt = nullptr;
    CCustomActionListEntry m_entry;
    QLineEdit* m_numbers[3] = {};
    QLineEdit* m_texts[5] = {};
};

}  // namespace Ravlin5
