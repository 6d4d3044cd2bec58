/*
 * Translates between event ids, table indices and bit masks. Index n, mask bit n and id
 * kFirstEventId + n stand for the same event, so the rows of kEvents must stay in ascending id
 * order without gaps: one direction reads the table, the other only subtracts. The two owner masks
 * are collected from the columns of the rows.
 */
#include "model/actions/Q8EventTable.h"

#include "model/actions/ActionIds.h"
#include "model/core/PropertyIds.h"

namespace Q8DataModel {

namespace {

constexpr std::uint32_t kGeneral = 0x1003;  // general, multi-state general, external
constexpr std::uint32_t kListView = 0x200;
constexpr std::uint32_t kDrag = 0x3;        // general, multi-state general

const Q8EventInfo kEvents[kEventCount + 1] = {
    {kPropEventShowPage, true, 0},
    {kPropEventHidePage, true, 0},
    {kPropEventButtonPress, false, kGeneral},
    {kPropEventButtonRelease, false, kGeneral},
    {kPropEventGestureAny, true, kGeneral},
    {kPropEventGestureUp, true, kGeneral},
    {kPropEventGestureDown, true, kGeneral},
    {kPropEventGestureRight, true, kGeneral},
    {kPropEventGestureLeft, true, kGeneral},
    {kPropEventGestureDblTap, true, kGeneral},
    {kPropEventGesture2FingerUp, true, kGeneral},
    {kPropEventGesture2FingerDn, true, kGeneral},
    {kPropEventGesture2FingerRt, true, kGeneral},
    {kPropEventGesture2FingerLt, true, kGeneral},
    {kPropEventItemSelected, false, kListView},
    {kPropEventScrollbarBegin, false, kListView},
    {kPropEventScrollbarEnd, false, kListView},
    {kPropEventDragStart, false, kDrag},
    {kPropEventDragCancel, false, kDrag},
    {kPropEventDropEnter, false, kDrag},
    {kPropEventDropExit, false, kDrag},
    {kPropEventDrop, false, kDrag},
    {-1, false, 0},
};

}  // namespace

const Q8EventInfo& EventInfo(std::int32_t index)
{
    // An index out of range yields the sentinel row, so the returned reference is valid for every
    // index.
    if (index < 0 || index >= kEventCount) return kEvents[kEventCount];
    return kEvents[index];
}

std::int32_t EventIndexToPropertyId(std::int32_t index)
{
    // Going through EventInfo would give -1 instead of 0 for an index out of range.
    if (index < 0 || index >= kEventCount) return 0;
    return kEvents[index].propertyId;
}

std::int32_t EventPropertyIdToIndex(std::int32_t propertyId)
{
    // This is the sentinel's index, so the result can be passed to EventInfo unchecked.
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
    // Duplicates set the same bit again: 0x710, 0x712 and 0x712 give 0x5.
    for (std::int32_t id : ids)
        if (IsEventPropertyId(id)) mask |= 1u << (id - kFirstEventId);
    return mask;
}

std::uint32_t PageEventMask()
{
    std::uint32_t mask = 0;
    // With the rows above this gives 0x3FF3.
    for (std::int32_t i = 0; i < kEventCount; ++i)
        if (kEvents[i].pageEvent) mask |= 1u << i;
    return mask;
}

std::uint32_t ButtonEventMask()
{
    std::uint32_t mask = 0;
    // An event counts as soon as one button type takes it; the rows above give 0x3FFFFC.
    for (std::int32_t i = 0; i < kEventCount; ++i)
        if (kEvents[i].buttonTypeMask != 0) mask |= 1u << i;
    return mask;
}

}  // namespace Q8DataModel
