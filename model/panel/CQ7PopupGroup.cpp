/*
 * Keeps a popup group's member names in a fixed array of slots, where an empty text marks a free
 * slot, together with a count of the taken ones. Adding fills the first free slot and removing
 * closes the gap, so the taken slots form one run from slot 0. Since an empty name would match a
 * free slot, the member methods treat it apart. Changes here touch only the group itself: neither
 * the panel nor an undo record is told, so that is left to the caller.
 */
#include "model/panel/CQ7PopupGroup.h"

#include "model/core/TextCompare.h"

CQ7PopupGroup::CQ7PopupGroup() = default;

CQ7PopupGroup::CQ7PopupGroup(const std::string& name) : m_groupName(name) {}

// The base class is default-constructed, so none of the other object's base state is taken over.
CQ7PopupGroup::CQ7PopupGroup(const CQ7PopupGroup& other)
    : CQ7DMBase(),
      m_groupNumber(other.m_groupNumber),
      m_memberCount(other.m_memberCount),
      m_groupName(other.m_groupName),
      m_members(other.m_members)
{
}

CQ7PopupGroup& CQ7PopupGroup::operator=(const CQ7PopupGroup& other)
{
    // Like the copy constructor, assignment leaves the base part alone.
    if (this == &other) return *this;
    m_groupNumber = other.m_groupNumber;
    m_memberCount = other.m_memberCount;
    m_groupName = other.m_groupName;
    m_members = other.m_members;
    return *this;
}

CQ7PopupGroup::~CQ7PopupGroup() = default;

HRESULT CQ7PopupGroup::GetName(std::string* out) const
{
    if (!out) return S_FALSE;
    *out = m_groupName;
    return S_OK;
}

HRESULT CQ7PopupGroup::GetNameValue(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    if (mode == 1)
        *out = VARIANT::Bstr("");
    else if (mode == 2 && m_groupName.empty())
        *out = VARIANT();
    else
        *out = VARIANT::Bstr(m_groupName);
    return S_OK;
}

HRESULT CQ7PopupGroup::GetGroupNumber(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_groupNumber;
    return S_OK;
}

HRESULT CQ7PopupGroup::SetGroupNumber(std::int32_t number)
{
    m_groupNumber = number;
    return S_OK;
}

bool CQ7PopupGroup::IsSameGroup(const CQ7PopupGroup& other) const
{
    return m_groupNumber == other.m_groupNumber && TextCompare::EqualsNoCase(m_groupName, other.m_groupName);
}

HRESULT CQ7PopupGroup::AddMember(const std::string& name)
{
    // A count of exactly 50 passes: a full group still answers S_OK for a name it lists, and
    // S_FALSE for a new one once no free slot is found.
    if (m_memberCount > kMaxMembers || m_memberCount < 0) return E_INVALIDARG;
    // An empty name matches a free slot: nothing to add.
    for (const std::string& member : m_members)
        if (TextCompare::EqualsNoCase(member, name)) return S_OK;
    for (std::string& member : m_members) {
        if (!member.empty()) continue;
        member = name;
        ++m_memberCount;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PopupGroup::RemoveMember(const std::string& name)
{
    if (m_memberCount <= 0) return E_INVALIDARG;
    // A free slot is no member: removing "" must not lower the count.
    if (name.empty()) return S_FALSE;
    for (std::int32_t slot = 0; slot < kMaxMembers; ++slot) {
        if (!TextCompare::EqualsNoCase(m_members[slot], name)) continue;
        // Closes the gap. Removing slot 47 of a full group moves 48 to 47 and 49 to 48; the last
        // slot, which has no successor, is then cleared.
        for (std::int32_t later = slot; later + 1 < kMaxMembers; ++later)
            m_members[later] = std::move(m_members[later + 1]);
        m_members[kMaxMembers - 1].clear();
        --m_memberCount;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PopupGroup::RenameMember(const std::string& oldName, const std::string& newName)
{
    if (m_memberCount <= 0) return S_FALSE;
    // An empty old name would fill the free slots, an empty new one would
    // leave a gap: either breaks the member count.
    if (oldName.empty() || newName.empty()) return S_FALSE;
    bool renamed = false;
    // Goes through all slots instead of stopping at the first match; the count stays as it is,
    // because a taken slot remains taken.
    for (std::string& member : m_members) {
        if (!TextCompare::EqualsNoCase(member, oldName)) continue;
        member = newName;
        renamed = true;
    }
    return renamed ? S_OK : S_FALSE;
}

const std::string& CQ7PopupGroup::MemberAt(std::int32_t slot) const
{
    // Static, so that the returned reference outlives the call. A reference to a real slot shows
    // whatever later changes put there.
    static const std::string kFree;
    if (slot < 0 || slot >= kMaxMembers) return kFree;
    return m_members[slot];
}

bool CQ7PopupGroup::HasMember(const std::string& name) const
{
    if (name.empty()) return false;
    for (const std::string& member : m_members)
        if (TextCompare::EqualsNoCase(member, name)) return true;
    return false;
}
