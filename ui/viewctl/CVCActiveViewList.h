// The page views in the order they were last activated, oldest first: the
// page view controller closes the front one when too many are open.
#pragma once

#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <deque>
#include <vector>

class CVCActiveViewList {
public:
    // Moves the page to the back (appending it when new): the entry count,
    // or 0 and nothing done for ids below 1 or a kind other than 3 or 4.
    std::int32_t Activate(std::int32_t panelId, std::int32_t pageId, std::int32_t kind);
    // Removes the page's entry: true when there was one.
    bool Remove(std::int32_t panelId, std::int32_t pageId, std::int32_t kind);
    // The oldest entry, removed; false on an empty list.
    bool PopOldest(CTargID* out);
    // Appends, oldest first, the entries of the panel; their number.
    std::int32_t GetEntriesOfPanel(std::int32_t panelId, std::vector<CTargID>* out) const;
    std::size_t Size() const { return m_entries.size(); }

private:
    static bool Valid(std::int32_t panelId, std::int32_t pageId, std::int32_t kind);
    static CTargID PageTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t kind);

    std::deque<CTargID> m_entries;
};
