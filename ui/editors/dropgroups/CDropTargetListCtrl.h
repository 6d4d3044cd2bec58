// A button list of the drop-target group editor (members, available drop
// targets or the draggable buttons naming the group): page, button, address
// port and address code, in stripes; the address cell of a button without
// an address code is red.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/editors/dropgroups/CDropGroupsMgr.h"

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
    std::int32_t Kind() const { return m_kind; }
    const CDropTargetEntry* EntryOf(int row) const;
    int SelectedRow() const;
    int RowOf(std::int32_t pageId, std::int32_t buttonId) const;
    void SelectRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Paint();
    void PaintRow(QTreeWidgetItem* item, int row, const CDropTargetEntry& entry) const;

    bool m_initialised = false;
    CDropGroupsMgr* m_manager = nullptr;
    std::int32_t m_kind = 0;
    int m_scheme = 0;
    std::vector<CDropTargetEntry> m_entries;
};

}  // namespace Ravlin5
