// The fixed table of the 22 events that pages, popup pages and buttons take,
// with the button types that take each event.
#pragma once

#include <cstdint>
#include <vector>

namespace Q8DataModel {

struct Q8EventInfo {
    std::int32_t propertyId;     // -1 for the sentinel row
    bool pageEvent;              // taken by pages and popup pages
    std::uint32_t buttonTypeMask;  // bit n: buttons of type n take it
};

// Rows 0..21 and the sentinel row 22.
const Q8EventInfo& EventInfo(std::int32_t index);

// The event id of an index 0..21; 0 outside.
std::int32_t EventIndexToPropertyId(std::int32_t index);
// The index of an event id; a value above 21 for any other id.
std::int32_t EventPropertyIdToIndex(std::int32_t propertyId);
bool IsEventPropertyId(std::int32_t propertyId);
// Bit (id - 0x710) for each event id of the list; other ids are ignored.
std::uint32_t EventMaskFromIds(const std::vector<std::int32_t>& ids);

// The masks the owners give their containers.
std::uint32_t PageEventMask();    // indices 0, 1 and 4..13
std::uint32_t ButtonEventMask();  // indices 2..21

}  // namespace Q8DataModel
