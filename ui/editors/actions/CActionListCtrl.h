// The list of the event-actions dialog: one row per action entry, a kind
// column and a description column drawn in the colours of the entry's kind
// (two schemes, toggled with message 3030 / Ctrl+K). The rows borrow the
// dialog's entries. The in-place value and port editors (a line edit and
// an editable combo box standing in for the rich-edit field and the port
// combo box) commit into the row's entry through CommitValueEditor and
// CommitPortEditor.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"

#include <QColor>
#include <QTableWidget>

class QComboBox;
class QLineEdit;

namespace Ravlin5 {

class CActionListCtrl : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1670;
    static constexpr int kToggleSchemeMessage = 3030;

    explicit CActionListCtrl(QWidget* parent = nullptr);

    void Init(QLineEdit* valueEditor, QComboBox* portEditor, bool colourScheme);
    int AddEntry(CActionListEntry* entry);
    int SetRowEntry(int row, CActionListEntry* entry);
    HRESULT FillRows(const CActionEntryList* entries);
    // 1 without a neighbour, E_FAIL when a row has no entry, else 0.
    HRESULT SwapRowWithNext(int row, bool select);
    HRESULT SwapRowWithPrevious(int row, bool select);
    int GetRowKind(int row) const;
    CActionListEntry* EntryAt(int row) const;
    // Refreshes the texts of a row from its entry.
    void UpdateRow(int row);

    bool GetColourScheme() const { return m_colourScheme; }
    void ToggleColourScheme();
    // The row colours of a kind (0 to 5) in a scheme.
    static QColor Background(int kind, bool scheme);
    static QColor TextColour(int kind, bool scheme);

    // The value editor's text becomes the row's value text (an empty text
    // leaves it); the port editor's choice or typed number its port.
    void CommitValueEditor(int row);
    void CommitPortEditor(int row);

signals:
    // After each paint: the number of selected rows and the first (-1).
    void Painted(int selectedCount, int firstSelected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_valueEditor = nullptr;
    QComboBox* m_portEditor = nullptr;
    bool m_colourScheme = true;
};

}  // namespace Ravlin5
