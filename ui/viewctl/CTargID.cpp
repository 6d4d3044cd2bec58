/*
 * Keeps one address as eight integers, with the level deciding which of the others the getters
 * vouch for and the comparisons look at. The constructor and SetFromCommand derive the level from
 * the ids they are given. The id setters leave the level alone, so code that changes an id has to
 * set a fitting level itself. GetFields and SetFields carry the raw values without any check.
 */
#include "ui/viewctl/CTargID.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"

// The deepest positive id decides the level: (1, 501, 0) becomes a page at level 3, (1, 502, 0) a
// popup page at level 4, and (1, 502, 7) a button at level 6 whose page kind is still 4.
CTargID::CTargID(std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId)
{
    std::int32_t kind = kKindNone;
    if (buttonId > 0) {
        m_level = kLevelButton;
        kind = KindOfPageId(pageId);
    } else if (pageId > 0) {
        kind = KindOfPageId(pageId);
        // Page kinds 3 and 4 have the same numbers as the page and popup page levels, so the kind
        // serves as the level.
        m_level = kind;
    } else {
        m_level = kLevelPanel;
    }
    m_panelId = panelId;
    SetPageID(pageId, kind);
    m_buttonId = buttonId;
}

void CTargID::SetFromCommand(const CQ8Command& command)
{
    m_level = 0;
    m_pageId = 0;
    m_pageKind = 0;
    m_itemId = 0;
    m_buttonId = 0;
    m_stateId = 0;
    m_extraTag = 0;
    std::int32_t panelId = 0;
    m_panelId = 0;
    // Without a positive panel id the target stays empty at level 0.
    if (command.GetPanelID(&panelId) != S_OK || panelId <= 0) return;
    m_panelId = panelId;
    m_level = kLevelPanel;

    std::int32_t pageId = 0;
    std::int32_t kind = kKindNone;
    if (command.GetPageID(&pageId) == S_OK && pageId > 0) {
        kind = kKindPage;
    } else {
        pageId = 0;
        if (command.GetPopupPageID(&pageId) == S_OK && pageId > 0) kind = kKindPopupPage;
        else pageId = 0;
    }
    if (pageId > 0) {
        m_pageId = pageId;
        m_pageKind = kind;
        m_level = kind;
        std::int32_t buttonId = 0;
        if (command.GetButtonID(&buttonId) == S_OK && buttonId > 0) {
            m_buttonId = buttonId;
            m_level = kLevelButton;
            // The level stays at button, so GetStateID returns false for this number and
            // operator== does not compare it; StateID() reads it.
            if (command.Type() == CT_State) m_stateId = command.StateID();
        }
    }
    if (command.Action() == CA_SetValue) {
        if (const CQ7DataModelItem* item = command.DataItem()) {
            std::int32_t property = 0;
            if (item->GetPropertyID(&property) == S_OK) m_extraTag = property;
        }
    }
}

bool CTargID::GetLevel(std::int32_t* level) const
{
    *level = m_level;
    return true;
}

bool CTargID::GetPanelID(std::int32_t* id) const
{
    *id = m_panelId;
    return m_level > 1;
}

bool CTargID::GetPageAndKind(std::int32_t* id, std::int32_t* kind) const
{
    *id = m_pageId;
    *kind = m_pageKind;
    return m_level > 2;
}

bool CTargID::GetItemID(std::int32_t* id) const
{
    *id = m_itemId;
    return m_level > 4;
}

bool CTargID::GetButtonID(std::int32_t* id) const
{
    *id = m_buttonId;
    return m_level > 5;
}

bool CTargID::GetStateID(std::int32_t* state) const
{
    *state = m_stateId;
    return m_level > 6;
}

std::int32_t CTargID::SetLevel(std::int32_t v)
{
    // A negative v turns into a large unsigned number, so one comparison refuses both ends.
    if (static_cast<std::uint32_t>(v) <= 7u) m_level = v;
    return v;
}

void CTargID::SetPageID(std::int32_t id, std::int32_t kind)
{
    if (kind == kKindNone) {
        m_pageId = 0;
        m_pageKind = 0;
    } else if (kind == kKindPage || kind == kKindPopupPage || kind == kKindOther) {
        m_pageId = id;
        m_pageKind = kind;
    } else {
        TraceText("CTargID: Invalid page type passed to SetPageID().\n");
    }
}

bool CTargID::operator==(const CTargID& b) const
{
    if (m_extraTag != b.m_extraTag) return false;
    // An empty target on the right equals nothing, not even another empty one.
    if (b.m_level <= 1 || m_panelId != b.m_panelId) return false;
    if (b.m_level > 2 && (b.m_pageId != m_pageId || b.m_pageKind != m_pageKind)) return false;
    // Level 4 is included, so a popup page target with button id 0 on the right does not match the
    // buttons of that popup page.
    if (b.m_level > 3 && m_buttonId != b.m_buttonId) return false;
    if (b.m_level > 6 && m_stateId != b.m_stateId) return false;
    return true;
}

bool CTargID::operator<(const CTargID& b) const
{
    if (m_level != b.m_level) return m_level < b.m_level;
    if (m_panelId != b.m_panelId) return m_panelId < b.m_panelId;
    if (m_level > 2) {
        if (m_pageId != b.m_pageId) return m_pageId < b.m_pageId;
        if (m_itemId != b.m_itemId) return m_itemId < b.m_itemId;
    }
    if (m_level > 4 && m_buttonId != b.m_buttonId) return m_buttonId < b.m_buttonId;
    if (m_level > 6 && m_stateId != b.m_stateId) return m_stateId < b.m_stateId;
    return m_extraTag < b.m_extraTag;
}

bool CTargID::IsSameAs(const CTargID& other) const
{
    // Requiring equal levels first removes the one-sidedness of operator==.
    return m_level == other.m_level && m_itemId == other.m_itemId && *this == other;
}

void CTargID::GetFields(std::int32_t out[8]) const
{
    out[0] = m_level;
    out[1] = m_panelId;
    out[2] = m_pageId;
    out[3] = m_pageKind;
    out[4] = m_itemId;
    out[5] = m_buttonId;
    out[6] = m_stateId;
    out[7] = m_extraTag;
}

void CTargID::SetFields(const std::int32_t in[8])
{
    m_level = in[0];
    m_panelId = in[1];
    m_pageId = in[2];
    m_pageKind = in[3];
    m_itemId = in[4];
    m_buttonId = in[5];
    m_stateId = in[6];
    m_extraTag = in[7];
}
