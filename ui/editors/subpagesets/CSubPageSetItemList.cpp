/*
 * Fills and searches the one-column list of a set's pages, keeping the page id in the row's
 * Qt::UserRole data so that PageOf and RowOfPage can translate between rows and ids.
 */
#include "ui/editors/subpagesets/CSubPageSetItemList.h"

#include <QTreeWidgetItem>

namespace Ravlin5 {

CSubPageSetItemList::CSubPageSetItemList(QWidget* parent) : CVQListCtrlEx(parent)
{
    setObjectName(QStringLiteral("SubPageList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CSubPageSetItemList::InitColumn() { SetColumns({QStringLiteral("Page")}); }

int CSubPageSetItemList::AddPage(const std::string& name, std::int32_t pageId)
{
    const int row = AppendRow({name});
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setData(0, Qt::UserRole, pageId);
    return row;
}

// Gives 0 for no page, both for a negative row and for one past the end.
std::int32_t CSubPageSetItemList::PageOf(int row) const
{
    const QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
    return item != nullptr ? item->data(0, Qt::UserRole).toInt() : 0;
}

int CSubPageSetItemList::RowOfPage(std::int32_t pageId) const
{
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (PageOf(row) == pageId) return row;
    return -1;
}

// A row out of range, such as -1, just clears the selection.
void CSubPageSetItemList::SelectRow(int row)
{
    clearSelection();
    if (QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr) {
        setCurrentItem(item);
        item->setSelected(true);
    }
}

}  // namespace Ravlin5
