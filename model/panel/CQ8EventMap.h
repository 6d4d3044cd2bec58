// The panel's index entries of event actions that name another object of
// the project by its name: launch actions (kind 3) naming an application
// window, page-flip actions (kind 5) naming a page, popup page or popup
// group. An entry is found again by its holder, button, event and item id;
// it never points at the action itself.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

// The key an entry is filed under: holder id, then button id, then event
// index, then action item id, each ascending. The kind takes no part.
struct CQ8EventMapKey {
    std::int32_t holderId = 0;
    std::int32_t buttonId = 0;
    std::int32_t eventIndex = 0;
    std::int32_t itemId = 0;

    friend bool operator<(const CQ8EventMapKey& a, const CQ8EventMapKey& b)
    {
        return std::tie(a.holderId, a.buttonId, a.eventIndex, a.itemId) <
               std::tie(b.holderId, b.buttonId, b.eventIndex, b.itemId);
    }
    friend bool operator==(const CQ8EventMapKey& a, const CQ8EventMapKey& b) = default;
};

class CQ8EventMap {
public:
    static constexpr std::int32_t kLaunch = 3;
    static constexpr std::int32_t kPageFlip = 5;

    CQ8EventMap() = default;
    CQ8EventMap(std::int32_t kind, std::int32_t eventIndex, std::int32_t holderId, std::int32_t buttonId,
                std::int32_t itemId)
        : m_kind(kind), m_eventIndex(eventIndex), m_holderId(holderId), m_buttonId(buttonId), m_itemId(itemId)
    {
    }
    CQ8EventMap(const CQ8EventMap&) = default;
    CQ8EventMap& operator=(const CQ8EventMap&) = default;
    virtual ~CQ8EventMap() = default;

    std::int32_t Kind() const { return m_kind; }
    std::int32_t EventIndex() const { return m_eventIndex; }
    std::int32_t HolderId() const { return m_holderId; }
    std::int32_t ButtonId() const { return m_buttonId; }
    std::int32_t ItemId() const { return m_itemId; }
    CQ8EventMapKey Key() const { return {m_holderId, m_buttonId, m_eventIndex, m_itemId}; }

    // The action's code and the name it names; both kinds carry them.
    std::int32_t ActionCode() const { return m_code; }
    const std::string& Target() const { return m_target; }
    void SetTarget(const std::string& target) { m_target = target; }

protected:
    CQ8EventMap(std::int32_t kind, std::int32_t code, const std::string& target, std::int32_t holderId,
                std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId)
        : m_kind(kind), m_eventIndex(eventIndex), m_holderId(holderId), m_buttonId(buttonId), m_itemId(itemId),
          m_code(code), m_target(target)
    {
    }

private:
    std::int32_t m_kind = 0;
    std::int32_t m_eventIndex = 0;
    std::int32_t m_holderId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_itemId = 0;
    std::int32_t m_code = 0;
    std::string m_target;
};

// A launch action: codes 1 show and 2 close name an application window.
class CQXLaunchActionMap : public CQ8EventMap {
public:
    CQXLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t holderId, std::int32_t buttonId,
                       std::int32_t eventIndex, std::int32_t itemId)
        : CQ8EventMap(kLaunch, code, target, holderId, buttonId, eventIndex, itemId)
    {
    }
};

// A page-flip action; code 6 names a popup group, the codes of
// PageFlipNamesPage a page or popup page.
class CQXPageFipActionMap : public CQ8EventMap {
public:
    CQXPageFipActionMap(std::int32_t code, const std::string& target, std::int32_t holderId, std::int32_t buttonId,
                        std::int32_t eventIndex, std::int32_t itemId)
        : CQ8EventMap(kPageFlip, code, target, holderId, buttonId, eventIndex, itemId)
    {
    }
};

// Page-flip codes that name a page or popup page: standard, show, hide and
// toggle popup, hide popups on page, forget, standard animated, password.
inline bool PageFlipNamesPage(std::int32_t code)
{
    switch (code) {
    case 1: case 3: case 4: case 5: case 7: case 9: case 10: case 12: return true;
    default: return false;
    }
}
constexpr std::int32_t kPageFlipHidePopupGroup = 6;
