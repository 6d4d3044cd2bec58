// A button list of the drop-target group editor (members, available drop
// targets or the draggable buttons naming the group): page, button, address
// port and address code, in stripes of one of two colour schemes; the
// address cell of a button without an address code is red, and the selected
// row of the list without the focus keeps a highlight of the scheme. The
// colours are worked out when a row is drawn, not stored in the rows.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/editors/dropgroups/CDropGroupsMgr.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

namespace Ravlin5 {

class CDropTargetListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDropTargetListCtrl(QWidget* parent = nullptr);

    // Once only (1 when done already); E_INVALIDARG without a manager.
    HRESULT Initialise(CDropGroupsMgr* manager, std::int32_t kind, int scheme);
    // E_FAIL before Initialise; 1 (nothing shown) for a group of 0 or less.
    HRESULT Fill(std::int32_t groupId);
    int GetScheme() const { return m_scheme; }
    void ToggleScheme();
    // The colours a cell is drawn in outside the unfocused selection.
    void CellColours(int row, int column, QColor* text, QColor* back) const;
    // The fill of the selected row while the list has not the focus.
    QColor UnfocusedSelection() const;
    std::int32_t Kind() const { return m_kind; }
    const CDropTargetEntry* EntryOf(int row) const;
    int SelectedRow() const;
    int RowOf(std::int32_t pageId, std::int32_t buttonId) const;
    void SelectRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The selected row is drawn otherwise with and without the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Brings the row into view; a hidden list does it when it is shown,
    // without laying out its rows for every fill before that.
    void MakeVisible(QTreeWidgetItem* item);


    bool m_initialised = false;
    CDropGroupsMgr* m_manager = nullptr;
    std::int32_t m_kind = 0;
    int m_scheme = 0;
    std::vector<CDropTargetEntry> m_entries;
    QPersistentModelIndex m_pendingScroll;
};

}  // namespace Ravlin5
