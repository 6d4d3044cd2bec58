/*
 * Shows one custom action as three number fields and five text fields and takes the edits back
 * when OK is pressed. The dialog works on its own copy: SetEntry fills the copy and the fields,
 * accept checks the fields and writes them to the copy, and GetEntry hands the copy out. SetEntry
 * therefore comes before the dialog is shown and GetEntry after it was accepted. After a cancel or
 * a refused number the copy still holds what SetEntry gave it.
 */
#include "ui/editors/actions/CEditCustomActionDlg.h"

#include "model/core/CUserPrompt.h"
#include "ui/editors/actions/ActionText.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cstdio>

namespace Ravlin5 {

CEditCustomActionDlg::CEditCustomActionDlg(IUiPrompt* prompt, QWidget* parent) : QDialog(parent), m_prompt(prompt)
{
    setObjectName(QStringLiteral("EditCustomAction"));
    setWindowTitle(QStringLiteral("Edit Custom Action"));
    auto* form = new QFormLayout(this);
    const struct {
        const char* label;
        int id;
    } numbers[] = {{"ID:", 1706}, {"Type:", 1707}, {"Flag:", 1708}},
      texts[] = {{"Value 1:", 1709}, {"Value 2:", 1710}, {"Value 3:", 1711}, {"Text:", 1712}, {"Encode:", 1713}};
    for (int i = 0; i < 3; ++i) {
        m_numbers[i] = new QLineEdit(this);
        m_numbers[i]->setProperty("controlId", numbers[i].id);
        form->addRow(QString::fromLatin1(numbers[i].label), m_numbers[i]);
    }
    for (int i = 0; i < 5; ++i) {
        m_texts[i] = new QLineEdit(this);
        m_texts[i]->setProperty("controlId", texts[i].id);
        form->addRow(QString::fromLatin1(texts[i].label), m_texts[i]);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CEditCustomActionDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CEditCustomActionDlg::reject);
    form->addRow(box);
}

void CEditCustomActionDlg::SetEntry(const CCustomActionListEntry& entry)
{
    m_entry = entry;
    m_numbers[0]->setText(QString::number(m_entry.GetId()));
    m_numbers[1]->setText(QString::number(m_entry.GetType()));
    m_numbers[2]->setText(QString::number(m_entry.GetFlag()));
    std::string values[5];
    // The entry counts its values from 1, the array from 0, so values[0] receives value 1.
    for (int i = 0; i < 3; ++i) m_entry.GetValue(i + 1, &values[i]);
    values[3] = m_entry.GetText();
    values[4] = m_entry.GetEncode();
    // A stored "none" shows as a blank field, and accept turns a blank field back into "none", so
    // an untouched field keeps its meaning.
    for (int i = 0; i < 5; ++i) m_texts[i]->setText(values[i] == "none" ? QString() : ToQt(values[i]));
}

void CEditCustomActionDlg::GetEntry(CCustomActionListEntry* entry) const
{
    if (entry != nullptr) *entry = m_entry;
}

void CEditCustomActionDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_numbers[0]->setFocus();
}

// All numbers are checked before anything is written to m_entry, so a refused field leaves the
// copy whole and the dialog open.
void CEditCustomActionDlg::accept()
{
    const struct {
        int low, high;
    } ranges[] = {{1, 65535}, {1, 65535}, {0, 65535}};
    long values[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = m_numbers[i]->text().trimmed().toLong(&ok);
        // Blank or non-decimal text fails through ok. A 0 is refused for the id and the type,
        // whose range starts at 1, but is taken for the flag.
        if (!ok || values[i] < ranges[i].low || values[i] > ranges[i].high) {
            char text[128];
            std::snprintf(text, sizeof text, kRangeText, ranges[i].low, ranges[i].high);
            if (m_prompt != nullptr)
                m_prompt->ShowMessage(text, MB_OK | MB_ICONERROR, {});
            else
                ShowUserMessage(text, MB_OK | MB_ICONERROR);
            m_numbers[i]->setFocus();
            m_numbers[i]->selectAll();
            return;
        }
    }
    m_entry.SetId(static_cast<std::int32_t>(values[0]));
    m_entry.SetType(static_cast<std::int32_t>(values[1]));
    m_entry.SetFlag(static_cast<std::int32_t>(values[2]));
    std::string texts[5];
    for (int i = 0; i < 5; ++i) {
        texts[i] = FromQt(m_texts[i]->text());
        if (texts[i].empty()) texts[i] = "none";
    }
    for (int i = 0; i < 3; ++i) m_entry.SetValue(i + 1, texts[i]);
    m_entry.SetText(texts[3]);
    m_entry.SetEncode(texts[4]);
    QDialog::accept();
}

}  // namespace Ravlin5
