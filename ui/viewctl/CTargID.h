// The address of one thing in the open projects as the user interface sees
// it: a panel, a page or popup page, a holder placed on a page (a popup page
// shown on it, or its external-button set), a button, or one state of a
// button. A small value object: copied freely, compared and ordered as a map
// key.
#pragma once

#include <cstdint>

class CQ8Command;

class CTargID {
public:
    // Levels of an address.
    static constexpr std::int32_t kLevelNone = 0;
    static constexpr std::int32_t kLevelPanel = 2;
    static constexpr std::int32_t kLevelPage = 3;
    static constexpr std::int32_t kLevelPopupPage = 4;
    static constexpr std::int32_t kLevelHolder = 5;
    static constexpr std::int32_t kLevelButton = 6;
    static constexpr std::int32_t kLevelState = 7;
    // Page kinds.
    static constexpr std::int32_t kKindNone = 0;
    static constexpr std::int32_t kKindPage = 3;
    static constexpr std::int32_t kKindPopupPage = 4;
    static constexpr std::int32_t kKindOther = 5;
    // Page ids: pages below 502, popup pages 502 to 1001, external-button
    // holders from 1002 (1002 + page id).
    static constexpr std::int32_t kFirstPopupPageId = 502;
    static constexpr std::int32_t kLastPopupPageId = 1001;
    static constexpr std::int32_t kExternalButtonsBase = 1002;

    // The page kind an id stands for: popup page from 502 to 1001, else page.
    static constexpr std::int32_t KindOfPageId(std::int32_t id)
    {
        return id >= kFirstPopupPageId && id <= kLastPopupPageId ? kKindPopupPage : kKindPage;
    }

    static constexpr bool IsPopupPageId(std::int32_t id) { return KindOfPageId(id) == kKindPopupPage; }

    CTargID() = default;
    CTargID(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId);
    CTargID(const CTargID&) = default;
    CTargID& operator=(const CTargID&) = default;
    virtual ~CTargID() = default;

    // Fills the target from an executed or built command (see the source).
    void SetFromCommand(const CQ8Command& command);

    // Each accessor writes its value and tells whether the level makes it
    // meaningful.
    bool GetLevel(std::int32_t* level) const;
    bool GetPanelID(std::int32_t* id) const;
    bool GetPageAndKind(std::int32_t* id, std::int32_t* kind) const;
    bool GetItemID(std::int32_t* id) const;
    bool GetButtonID(std::int32_t* id) const;
    bool GetStateID(std::int32_t* state) const;
    std::int32_t GetPageID() const { return m_pageId; }

    // Plain reads of the fields, whatever the level.
    std::int32_t Level() const { return m_level; }
    std::int32_t PanelID() const { return m_panelId; }
    std::int32_t PageID() const { return m_pageId; }
    std::int32_t PageKind() const { return m_pageKind; }
    std::int32_t ItemID() const { return m_itemId; }
    std::int32_t ButtonID() const { return m_buttonId; }
    std::int32_t StateID() const { return m_stateId; }
    std::int32_t ExtraTag() const { return m_extraTag; }

    // Stores a level from 0 to 7; anything else is ignored. Returns v.
    std::int32_t SetLevel(std::int32_t v);
    // Kind 0 clears page id and kind; 3, 4 and 5 store both; any other kind
    // changes nothing (and is traced).
    void SetPageID(std::int32_t id, std::int32_t kind);
    void SetPanelID(std::int32_t id) { m_panelId = id; }
    void SetItemID(std::int32_t id) { m_itemId = id; }
    void SetButtonID(std::int32_t id) { m_buttonId = id; }
    void SetStateID(std::int32_t state) { m_stateId = state; }
    void SetExtraTag(std::int32_t tag) { m_extraTag = tag; }

    // Equality is decided by the right-hand operand's level (a button
    // target equals the page target of its page when the page target is on
    // the right); the item id is never compared.
    bool operator==(const CTargID& other) const;
    // Strict order for map keys.
    bool operator<(const CTargID& other) const;
    // Exact identity of every field that the level makes meaningful, plus
    // the level and the item id.
    bool IsSameAs(const CTargID& other) const;

    // The eight fields in their stored order (the drag and clipboard blocks
    // carry them so).
    void GetFields(std::int32_t out[8]) const;
    void SetFields(const std::int32_t in[8]);

private:
    std::int32_t m_level = 0;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    std::int32_t m_pageKind = 0;
    std::int32_t m_itemId = 0;
    std::int32_t m_buttonId = 0;
    std::int32_t m_stateId = 0;
    std::int32_t m_extraTag = 0;
};
