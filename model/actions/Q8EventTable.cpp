#include "model/actions/Q8EventTable.h"

#include "model/actions/ActionIds.h"

namespace Q8DataModel {

namespace {

constexpr std::uint32_t kGeneral = 0x1003;  // general, multi-state general, external
constexpr std::uint32_t kListView = 0x200;
constexpr std::uint32_t kDrag = 0x3;        // general, multi-state general

const Q8EventInfo kEvents[kEventCount + 1] = {
    {0x710, true, 0},         {0x711, true, 0},         {0x712, false, kGeneral}, {0x713, false, kGeneral},
    {0x714, true, kGeneral},  {0x715, true, kGeneral},  {0x716, true, kGeneral},  {0x717, true, kGeneral},
    {0x718, true, kGeneral},  {0x719, true, kGeneral},  {0x71A, true, kGeneral},  {0x71B, true, kGeneral},
    {0x71C, true, kGeneral},  {0x71D, true, kGeneral},  {0x71E, false, kListView}, {0x71F, false, kListView},
    {0x720, false, kListView}, {0x721, false, kDrag},   {0x722, false, kDrag},    {0x723, false, kDrag},
    {0x724, false, kDrag},    {0x725, false, kDrag},    {-1, false, 0},
};

}  // namespace

const Q8EventInfo& EventInfo(std::int32_t index)
{
    if (index < 0 || index >= kEventCount) return kEvents[kEventCount];
    return kEvents[index];
}

std::int32_t EventIndexToPropertyId(std::int32_t index)
{
    if (index < 0 || index >= kEventCount) return 0;
    return kEvents[index].propertyId;
}

std::int32_t EventPropertyIdToIndex(std::int32_t propertyId)
{
    if (!IsEventPropertyId(propertyId)) return kEventCount;
    return propertyId - kFirstEventId;
}

bool IsEventPropertyId(std::int32_t propertyId)
{
    return propertyId >= kFirstEventId && propertyId <= kLastEventId;
}

std::uint32_t EventMaskFromIds(const std::vector<std::int32_t>& ids)
{
    std::uint32_t mask = 0;
    for (std::int32_t id : ids)
        if (IsEventPropertyId(id)) mask |= 1u << (id - kFirstEventId);
    return mask;
}

std::uint32_t PageEventMask()
{
    std::uint32_t mask = 0;
    for (std::int32_t i = 0; i < kEventCount; ++i)
        if (kEvents[i].pageEvent) mask |= 1u << i;
    return mask;
}

std::uint32_t ButtonEventMask()
{
    std::uint32_t mask = 0;
    for (std::int32_t i = 0; i < kEventCount; ++i)
        if (kEvents[i].buttonTypeMask != 0) mask |= 1u << i;
    return mask;
}

}  // namespace Q8DataModel
