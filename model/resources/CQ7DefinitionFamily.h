// What the border, cursor, slider and effect families share: a family name
// and the ordered names of its members.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7DefinitionFamily : public CQ7DMBase {
public:
    static constexpr std::size_t kMaxMemberLength = 259;

    ~CQ7DefinitionFamily() override = default;

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT SetName(const VARIANT& value);
    // One text is appended when not empty; an array of texts replaces the
    // members with those shorter than 260 characters; 1 for other types.
    HRESULT AddMember(const VARIANT& value);
    // Empties the list and copies the members in order: E_INVALIDARG for a
    // null list, 1 when there are no members, else 0.
    HRESULT GetMembers(std::vector<std::string>* out) const;

    const std::string& FamilyName() const { return m_familyName; }
    const std::vector<std::string>& Members() const { return m_members; }

protected:
    CQ7DefinitionFamily() = default;
    CQ7DefinitionFamily(const CQ7DefinitionFamily&) = default;
    CQ7DefinitionFamily& operator=(const CQ7DefinitionFamily&) = default;

    std::string m_familyName;
    std::vector<std::string> m_members;
};
