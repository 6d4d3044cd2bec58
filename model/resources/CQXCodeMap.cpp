/*
 * Builds code-map entries, filling in missing names from the panel, and maintains the list of
 * action indexes. The constructor files the first index, and the other methods search or change
 * the same vector. They answer S_FALSE for "listed" or "changed" and S_OK for "not listed" or
 * "unchanged", so SUCCEEDED cannot tell the two apart.
 */
#include "model/resources/CQXCodeMap.h"

#include <algorithm>

namespace {

constexpr std::int32_t kLastPopupPageId = 1001;

}  // namespace

CQXCodeMap::CQXCodeMap(std::int32_t port, std::int32_t code, const IQXCodeMapNameSource* panel, std::int32_t pageId,
                       std::int32_t buttonId, const std::string& pageName, const std::string& buttonName,
                       VARIANT_BOOL auxiliary, std::int16_t secondFlag, std::int32_t eventIndex,
                       std::int32_t actionIndex)
    : m_port(port),
      m_code(code),
      m_pageId(pageId),
      m_buttonId(buttonId),
      m_eventIndex(eventIndex),
      m_pageName(pageName),
      m_buttonName(buttonName),
      m_auxiliary(auxiliary),
      m_secondFlag(secondFlag)
{
    if (panel && (m_pageName.empty() || m_buttonName.empty()) && pageId > 0) {
        std::string name;
        // The second lookup runs only if the first succeeds. For page 5 with an unknown button,
        // the page name is still filled in; for holder 1002 with an unknown button, both names
        // stay as passed.
        if (pageId <= kLastPopupPageId) {
            if (panel->GetHolderName(pageId, &name) == S_OK) {
                m_pageName = name;
                if (panel->GetButtonName(pageId, buttonId, &name) == S_OK) m_buttonName = name;
            }
        } else if (panel->GetButtonName(pageId, buttonId, &name) == S_OK) {
            m_buttonName = name;
            if (panel->GetHolderName(pageId, &name) == S_OK) m_pageName = name;
        }
    }
    // Without a panel the action index is not listed, whatever the event.
    if (panel && eventIndex != kNoEvent) m_actionIndexes.push_back(actionIndex);
}

HRESULT CQXCodeMap::AddActionIndex(std::int32_t index)
{
    if (m_eventIndex == kNoEvent) return S_OK;
    // Nonzero means listed, so a duplicate leaves the list alone.
    if (HasActionIndex(index)) return S_OK;
    m_actionIndexes.push_back(index);
    return S_FALSE;
}

HRESULT CQXCodeMap::HasActionIndex(std::int32_t index) const
{
    return std::find(m_actionIndexes.begin(), m_actionIndexes.end(), index) != m_actionIndexes.end() ? S_FALSE : S_OK;
}

HRESULT CQXCodeMap::RemoveActionIndex(std::int32_t index)
{
    auto found = std::find(m_actionIndexes.begin(), m_actionIndexes.end(), index);
    if (found == m_actionIndexes.end()) return S_OK;
    m_actionIndexes.erase(found);
    return S_FALSE;
}
