// A popup group of a panel: a name under which popup pages are gathered so
// that one "hide popup group" action can act on all of them. Groups are not
// stored as objects of their own; the panel rebuilds them from the group
// names its popup pages and popup-page list entries carry.
//
// A group lists at most 50 members by popup-page name, filling its slots
// from the first without gaps in the order they joined; member names are
// unique within the group, letter case ignored.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <array>
#include <cstdint>
#include <string>

class CQ7PopupGroup : public CQ7DMBase {
public:
    static constexpr std::int32_t kMaxMembers = 50;
    // A group of that name (letter case ignored) exists already.
    static constexpr HRESULT kNameNotUnique = MakeHResult(0xF000080Au);

    // Number 0, no members, an empty name (or the name given).
    CQ7PopupGroup();
    explicit CQ7PopupGroup(const std::string& name);
    // Copies the number, name, member count and member slots.
    CQ7PopupGroup(const CQ7PopupGroup& other);
    CQ7PopupGroup& operator=(const CQ7PopupGroup& other);
    ~CQ7PopupGroup() override;

    // 0 and the group's name; 1 for a null out.
    HRESULT GetName(std::string* out) const;
    // Mode 1 an empty text, mode 2 VT_EMPTY for an empty name, else the name
    // as a VT_BSTR. 1 for a null out, else 0.
    HRESULT GetNameValue(VARIANT* out, std::int32_t mode) const;
    // 0 and the number; 1 for a null out.
    HRESULT GetGroupNumber(std::int32_t* out) const;
    // Always 0.
    HRESULT SetGroupNumber(std::int32_t number);
    // The names are equal (letter case ignored) and the numbers are equal.
    bool IsSameGroup(const CQ7PopupGroup& other) const;

    // 0 when the name is listed afterwards (also when it was listed already,
    // letter case ignored, and for an empty name while a slot is free); 1 when
    // every slot is taken; E_INVALIDARG for a count out of range.
    HRESULT AddMember(const std::string& name);
    // 0 when the first member of that name left and the later ones moved up;
    // 1 when none has the name (an empty name is never a member);
    // E_INVALIDARG for a group without members.
    HRESULT RemoveMember(const std::string& name);
    // Every member of the old name (letter case ignored) takes the new one:
    // 0 when at least one did, else 1. Empty names rename nothing.
    HRESULT RenameMember(const std::string& oldName, const std::string& newName);

    const std::string& GroupName() const { return m_groupName; }
    std::int32_t GroupNumber() const { return m_groupNumber; }
    std::int32_t MemberCount() const { return m_memberCount; }
    // The text of slot 0..49; empty for a free slot or an index out of range.
    const std::string& MemberAt(std::int32_t slot) const;
    // True when a member has the name, letter case ignored.
    bool HasMember(const std::string& name) const;

private:
    std::int32_t m_groupNumber = 0;
    std::int32_t m_memberCount = 0;
    std::string m_groupName;
    std::array<std::string, kMaxMembers> m_members;
};
