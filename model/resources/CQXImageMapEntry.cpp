/*
 * Builds the record of one image user and decides whether its ids are valid and whether two
 * records mean the same user. Names and count take no part in either test.
 */
#include "model/resources/CQXImageMapEntry.h"

#include "model/resources/Q7ResourceUsers.h"

CQXImageMapEntry::CQXImageMapEntry(IQ7ResourceHost* host, std::int32_t kind, std::int32_t pageId,
                                   std::int32_t buttonId, std::int32_t stateNumber, const std::string& pageName,
                                   const std::string& buttonName, std::int32_t count)
    : m_kind(kind), m_pageId(pageId), m_buttonId(buttonId), m_stateNumber(stateNumber), m_pageName(pageName),
      m_buttonName(buttonName), m_count(count)
{
    // One empty name is enough to start the lookup; without a host the names stay as given.
    if (host && (pageName.empty() || buttonName.empty()))
        LookUpReferenceNames(host, pageId, buttonId, &m_pageName, &m_buttonName);
}

bool CQXImageMapEntry::IsValid(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                               std::int32_t stateNumber)
{
    // Kind 2 with page 5, button 3 and state 0 is valid; kind 0 with the same ids is not.
    return pageId > 0 && (stateNumber > 0 || (kind == kTouchMap && buttonId > 0));
}

bool CQXImageMapEntry::Matches(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                               std::int32_t stateNumber) const
{
    return m_kind == kind && m_pageId == pageId && m_buttonId == buttonId && m_stateNumber == stateNumber;
}
