#include "model/resources/CQXCodeMap.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t kLastPopupPageId = 1001;

// Whether the texts are the same; short ones (names mostly are) are read a
// word at a time, the first and the last word overlapping.
bool SameText(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n > 16) return std::memcmp(x, y, n) == 0;
    if (n >= 8) {
        std::uint64_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 8);
        std::memcpy(&y0, y, 8);
        std::memcpy(&x1, x + n - 8, 8);
        std::memcpy(&y1, y + n - 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    if (n >= 4) {
        std::uint32_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 4);
        std::memcpy(&y0, y, 4);
        std::memcpy(&x1, x + n - 4, 4);
        std::memcpy(&y1, y + n - 4, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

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
    if (panel && eventIndex != kNoEvent) m_actionIndexes.push_back(actionIndex);
}

void CQXCodeMap::SetCodeEntry(std::int32_t port, std::int32_t code, std::int32_t pageId, std::int32_t buttonId,
                              const std::string& pageName, const std::string& buttonName, VARIANT_BOOL auxiliary)
{
    m_port = port;
    m_code = code;
    m_pageId = pageId;
    m_buttonId = buttonId;
    m_eventIndex = kNoEvent;
    m_actionIndexes.clear();
    // A store filed again for its own button most likely has the names
    // already.
    if (!SameText(m_pageName, pageName)) m_pageName = pageName;
    if (!SameText(m_buttonName, buttonName)) m_buttonName = buttonName;
    m_auxiliary = auxiliary;
    m_secondFlag = 0;
    m_actions.clear();
}

HRESULT CQXCodeMap::AddActionIndex(std::int32_t index)
{
    if (m_eventIndex == kNoEvent) return S_OK;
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
