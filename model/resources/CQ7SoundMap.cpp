/*
 * Records which state plays a sound; the constructor fills in missing names from the ids, and a
 * single missing name is enough to look up both.
 */
#include "model/resources/CQ7SoundMap.h"

#include "model/resources/Q7ResourceUsers.h"

CQ7SoundMap::CQ7SoundMap(IQ7ResourceHost* host, std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber,
                         const std::string& pageName, const std::string& buttonName)
    : m_pageId(pageId), m_buttonId(buttonId), m_stateNumber(stateNumber), m_pageName(pageName),
      m_buttonName(buttonName)
{
    if (host && (pageName.empty() || buttonName.empty()))
        LookUpReferenceNames(host, pageId, buttonId, &m_pageName, &m_buttonName);
}
