/*
 * Keeps page targets in a deque from least to most recently activated. Activate and Remove look a
 * page up by value, so a page has at most one entry, and PopOldest takes from the front.
 */
#include "ui/viewctl/CVCActiveViewList.h"

#include <algorithm>

bool CVCActiveViewList::Valid(std::int32_t panelId, std::int32_t pageId, std::int32_t kind)
{
    return panelId >= 1 && pageId >= 1 && (kind == CTargID::kKindPage || kind == CTargID::kKindPopupPage);
}

CTargID CVCActiveViewList::PageTarget(std::int32_t panelId, std::int32_t pageId, std::int32_t kind)
{
    CTargID t(panelId, pageId, 0);
    // The constructor derives the kind from the id range; these two calls make the caller's kind
    // win, so page 502 passed with kind 3 is filed as a page.
    t.SetLevel(kind);
    t.SetPageID(pageId, kind);
    return t;
}

std::int32_t CVCActiveViewList::Activate(std::int32_t panelId, std::int32_t pageId, std::int32_t kind)
{
    if (!Valid(panelId, pageId, kind)) return 0;
    const CTargID page = PageTarget(panelId, pageId, kind);
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const CTargID& e) { return e == page; });
    // Erasing before appending moves the entry: with A, B, C, activating A leaves B, C, A and
    // returns 3.
    if (found != m_entries.end()) m_entries.erase(found);
    m_entries.push_back(page);
    return static_cast<std::int32_t>(m_entries.size());
}

bool CVCActiveViewList::Remove(std::int32_t panelId, std::int32_t pageId, std::int32_t kind)
{
    if (!Valid(panelId, pageId, kind) || m_entries.empty()) return false;
    const CTargID page = PageTarget(panelId, pageId, kind);
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const CTargID& e) { return e == page; });
    if (found == m_entries.end()) return false;
    m_entries.erase(found);
    return true;
}

bool CVCActiveViewList::PopOldest(CTargID* out)
{
    if (m_entries.empty()) return false;
    if (out) *out = m_entries.front();
    m_entries.pop_front();
    return true;
}

std::int32_t CVCActiveViewList::GetEntriesOfPanel(std::int32_t panelId, std::vector<CTargID>* out) const
{
    std::int32_t n = 0;
    for (const CTargID& e : m_entries) {
        if (e.PanelID() != panelId) continue;
        // The vector is not cleared first, and a null one just counts.
        if (out) out->push_back(e);
        ++n;
    }
    return n;
}
