#include "model/panel/CQ7PanelIdLists.h"

namespace CQ7PanelIdListsDetail {

std::int32_t StepCapacity(std::int32_t slot)
{
    if (slot <= 100) return 100;
    if (slot <= 200) return 200;
    if (slot <= 300) return 300;
    if (slot <= 400) return 400;
    return CQ7PanelIdLists::kMaxSlots;
}

}  // namespace CQ7PanelIdListsDetail

std::int32_t CQ7PanelIdLists::LowestFreeSlot(const IdTable<CPageFileList>& list)
{
    for (std::int32_t slot = 1; slot <= list.capacity; ++slot)
        if (!list.slots[slot]) return slot;
    return list.capacity + 1;
}
