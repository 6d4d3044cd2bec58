/*
 * Reports the selected thumbnails as sorted indexes and passes selection changes on to a hook.
 */
#include "ui/statewizard/CSequenceListCtrl.h"

#include "ui/navigator/CThumbnailBase.h"

#include <algorithm>

CSequenceListCtrl::CSequenceListCtrl(QWidget* parent) : CThumbListCtrl(parent)
{
    setObjectName(QStringLiteral("SequenceList"));
}

std::vector<int> CSequenceListCtrl::SelectedIndexes() const
{
    std::vector<CThumbnailBase*> selected;
    GetSelectedThumbnails(selected);
    std::vector<int> indexes;
    for (const CThumbnailBase* t : selected) indexes.push_back(t->GetIndex());
    // Callers get display order whatever order the selection was collected in.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void CSequenceListCtrl::OnSelectionChanged(const std::vector<CThumbnailBase*>&)
{
    // Calling an empty std::function would throw, so without a hook the change is ignored.
    if (m_selectionHook) m_selectionHook();
}
