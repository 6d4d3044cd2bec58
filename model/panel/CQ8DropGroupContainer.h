// The panel's drop-target groups, in the order they were added, and the
// commands of type 22 that change them: create, rename, add and remove a
// target, delete, and the pastes that undo and redo use.
#pragma once

#include "model/panel/CQ8DropTargetGroup.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class CQ8Command;

namespace Q8DataModel {

class CQ8DropGroupContainer : public IQ8DropGroupIdSource {
public:
    // A group of that name exists already (letter case ignored).
    static constexpr HRESULT kNameNotUnique = MakeHResult(0xF0000862u);
    // The name setter refused the name.
    static constexpr HRESULT kInvalidName = MakeHResult(0xF000086Au);

    explicit CQ8DropGroupContainer(IQ8DropGroupHost* owner) : m_owner(owner) {}
    CQ8DropGroupContainer(const CQ8DropGroupContainer&) = delete;
    CQ8DropGroupContainer& operator=(const CQ8DropGroupContainer&) = delete;
    virtual ~CQ8DropGroupContainer() = default;

    // 1 for an empty name, else as CreateGroupFromVariant.
    HRESULT CreateGroup(const std::string& name, std::int32_t id);
    // E_INVALIDARG for a value that is no non-empty BSTR; kNameNotUnique;
    // E_OUTOFMEMORY; the name setter's refusal. An id of 0 or less takes
    // the lowest free one. 0 and the group appended.
    HRESULT CreateGroupFromVariant(const VARIANT& name, std::int32_t id);
    // 0 and the first group of the id; 1 when none; E_INVALIDARG for an id
    // below 1. out may be null.
    HRESULT FindGroup(std::int32_t id, CQ8DropTargetGroup** out) const;
    HRESULT FindGroupByName(const std::string& name, CQ8DropTargetGroup** out) const;
    // kNameNotUnique when a group has the name, else 0 (also for no BSTR).
    HRESULT CheckGroupNameUnique(const VARIANT& name) const;
    // Appends the id of every group holding the button; 0 when the vector
    // is not empty afterwards, else 1; E_INVALIDARG for a page id below 1.
    HRESULT GroupsContaining(std::int32_t pageId, std::int32_t buttonId, std::vector<std::int32_t>* out) const;
    HRESULT AddTarget(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId, const std::string& pageName,
                      const std::string& buttonName, std::int32_t* index);
    HRESULT RemoveTarget(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId);
    // Deletes the first group of the same name (case ignored) and id: 0; 1
    // when none.
    HRESULT DeleteGroup(const CQ8DropTargetGroup* group);
    // The lowest positive id no other group holds; E_INVALIDARG for null.
    HRESULT AssignGroupID(CQ8DropTargetGroup* group) const override;
    HRESULT SetGroupValue(std::int32_t groupId, const CQ7DataModelItem* item, const VARIANT& value,
                          CQ8Command* command);
    // Runs a command of type 22 (see the handlers); the result is stored in
    // the command.
    HRESULT ExecuteCommand(CQ8Command* command, std::int32_t action);
    // The groups of a "dropGroups" item (0x16E); E_INVALIDARG for another.
    HRESULT ReadData(const CQ7DataModelItem* item);
    // The project form: "dropGroups" with each group, member indices
    // written as their position (0, 1, 2 ...). Nothing without groups.
    HRESULT WriteData(CQ7DataModelItem* parent) const;
    void Clear() { m_groups.clear(); }

    std::int32_t Count() const { return static_cast<std::int32_t>(m_groups.size()); }
    CQ8DropTargetGroup* At(std::int32_t n) const
    {
        return n >= 0 && n < Count() ? m_groups[static_cast<std::size_t>(n)].get() : nullptr;
    }
    IQ8DropGroupHost* Owner() const { return m_owner; }

private:
    HRESULT CreateFromCommand(CQ8Command* command);
    HRESULT AddTargetFromCommand(CQ8Command* command);
    HRESULT DeleteFromCommand(CQ8Command* command);
    HRESULT RemoveTargetFromCommand(CQ8Command* command);
    HRESULT PasteGroup(CQ8Command* command);
    HRESULT PasteMember(CQ8Command* command);
    HRESULT ParseCommandText(const CQ8Command* command, std::unique_ptr<CQ7DataModelItem>* tree) const;

    IQ8DropGroupHost* m_owner = nullptr;  // not owned
    std::vector<std::unique_ptr<CQ8DropTargetGroup>> m_groups;
};

// Hangs "dropGroups" (0x16E) under parent, with "dropGroup" below it for a
// property id above 0x16E and "dgItems" below that for one above 0x3111;
// the deepest item in out.
HRESULT MakeDropGroupSnapshotPath(std::int32_t propertyId, CQ7DataModelItem* parent, CQ7DataModelItem** out);

}  // namespace Q8DataModel
