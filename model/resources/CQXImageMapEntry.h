// One user of an image: a state's bitmap entry (kind 0), a state's mask
// image (kind 1) or a button's touch map (kind 2), by page, button and state,
// with the names of page and button when the reference was made and the
// number of times this user refers to the image.
#pragma once

#include <cstdint>
#include <string>

class IQ7ResourceHost;

class CQXImageMapEntry {
public:
    static constexpr std::int32_t kBitmapEntry = 0;
    static constexpr std::int32_t kMaskImage = 1;
    static constexpr std::int32_t kTouchMap = 2;

    CQXImageMapEntry() = default;
    // With a host and either name empty, both names are looked up from the ids.
    CQXImageMapEntry(IQ7ResourceHost* host, std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                     std::int32_t stateNumber, const std::string& pageName, const std::string& buttonName,
                     std::int32_t count);
    virtual ~CQXImageMapEntry() = default;

    // Page id above 0 and either a state number above 0 or a touch map
    // (kind 2) of a button id above 0.
    static bool IsValid(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber);
    bool IsValid() const { return IsValid(m_kind, m_pageId, m_buttonId, m_stateNumber); }
    // Equal kind, page id, button id and state number.
    bool Matches(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber) const;
    bool operator==(const CQXImageMapEntry& other) const
    {
        return Matches(other.m_kind, other.m_pageId, other.m_buttonId, other.m_stateNumber);
    }

    std::int32_t Kind() const { return m_kind; }
    std::int32_t PageID() const { return m_pageId; }
    std::int32_t ButtonID() const { return m_buttonId; }
    std::int32_t StateNumber() const { return m_stateNumber; }
    const std::string& PageName() const { return m_pageName; }
    const std::string& ButtonName() const { return m_buttonName; }
    std::int32_t Count() const { return m_count; }
    void SetCount(std::int32_t count) { m_count = count; }
    void SetPageName(const std::string& name) { m_pageName = name; }
    void SetButtonName(const std::string& name) { m_buttonName = name; }

private:
    std::int32_t m_kind = 0;
    std::int32_t m_pageId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_stateNumber = 0;
    std::string m_pageName;
    std::string m_buttonName;
    std::int32_t m_count = 0;
};
