// One user of a sound: the state (of a button, or a page's own state) that
// plays it, with the page and button names when the reference was made.
#pragma once

#include <cstdint>
#include <string>

class IQ7ResourceHost;

class CQ7SoundMap {
public:
    CQ7SoundMap() = default;
    // With a host and either name empty, both names are looked up from the ids.
    CQ7SoundMap(IQ7ResourceHost* host, std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber,
                const std::string& pageName, const std::string& buttonName);
    virtual ~CQ7SoundMap() = default;

    // Page id and state number above 0.
    static bool IsValid(std::int32_t pageId, std::int32_t stateNumber) { return pageId > 0 && stateNumber > 0; }
    bool IsValid() const { return IsValid(m_pageId, m_stateNumber); }
    bool Matches(std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber) const
    {
        return m_pageId == pageId && m_buttonId == buttonId && m_stateNumber == stateNumber;
    }

    std::int32_t PageID() const { return m_pageId; }
    std::int32_t ButtonID() const { return m_buttonId; }
    std::int32_t StateNumber() const { return m_stateNumber; }
    const std::string& PageName() const { return m_pageName; }
    const std::string& ButtonName() const { return m_buttonName; }
    void SetPageName(const std::string& name) { m_pageName = name; }
    void SetButtonName(const std::string& name) { m_buttonName = name; }

private:
    std::int32_t m_pageId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_stateNumber = 0;
    std::string m_pageName;
    std::string m_buttonName;
};
