// A named group of drop-target buttons of a panel: the buttons that a
// draggable button naming the group may be dropped on. The group's id and
// name are those of the model object base.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/ResultCodes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class ITextTransport;

namespace Q8DataModel {


// What the drop-target groups and their container ask of the panel that
// holds them: its text transport and undo recorder, the address codes of
// its buttons and the draggable buttons that name a group.
class IQ8DropGroupHost {
public:
    virtual ITextTransport* PanelTransport() const = 0;
    // Records the value before a change of the panel's current command.
    virtual HRESULT RecordPanelUndo(const VARIANT* oldValue) = 0;
    // 0 with the port and code of the button's code-map entry of the kind,
    // 1 when it has none.
    virtual HRESULT FindCodeMap(std::int32_t kind, std::int32_t holderId, std::int32_t buttonId, std::int32_t* port,
                                std::int32_t* code) const = 0;
    // The draggable buttons that name the group name none afterwards.
    virtual HRESULT ClearDropGroupButtons(std::int32_t groupId) = 0;

protected:
    ~IQ8DropGroupHost() = default;
};

class CQ8DropTargetGroup;

// Where a group read without an id takes the lowest id its container leaves
// free.
class IQ8DropGroupIdSource {
public:
    virtual HRESULT AssignGroupID(CQ8DropTargetGroup* group) const = 0;

protected:
    ~IQ8DropGroupIdSource() = default;
};

// One member: a button named by its page (or popup page) and button id.
struct CQ8DropGroupItem {
    std::int32_t index = 0;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    std::string pageName;
    std::string buttonName;
};

class CQ8DropTargetGroup : public CQ7DMBase {
public:
    // "Corrupt or invalid drop-target group data."
    static constexpr HRESULT kCorruptData = MakeHResult(0xF0000860u);
    // "The button already exists in the drop-target group."
    static constexpr HRESULT kDuplicateButton = MakeHResult(0xF0000861u);

    CQ8DropTargetGroup();
    CQ8DropTargetGroup(const CQ8DropTargetGroup&) = delete;
    CQ8DropTargetGroup& operator=(const CQ8DropTargetGroup&) = delete;
    ~CQ8DropTargetGroup() override;

    HRESULT SetPanel(IQ8DropGroupHost* panel);
    IQ8DropGroupHost* Panel() const { return m_panel; }

    // E_INVALIDARG for an id below 1 or a null index; kDuplicateButton for
    // a member already there; with useGiven the index in *index (taken:
    // E_INVALIDARG), else the greatest index + 1 (0 for an empty group),
    // written back.
    HRESULT AddMember(std::int32_t pageId, std::int32_t buttonId, const std::string& pageName,
                      const std::string& buttonName, std::int32_t* index, bool useGiven);
    // The member's index, -1 when the button is no member.
    std::int32_t FindMember(std::int32_t pageId, std::int32_t buttonId) const;
    // 0; E_INVALIDARG for an id below 1 or no such member; 1 for an empty group.
    HRESULT RemoveMember(std::int32_t pageId, std::int32_t buttonId);
    // 1 when the group was empty, else 0.
    HRESULT Clear();
    // The members of the page (and button) whose page (button) name equals
    // the old one, letter case ignored, take the new: 0 when any changed, 1
    // when none did or a name is empty.
    HRESULT RenamePage(const std::string& oldName, const std::string& newName, std::int32_t pageId);
    HRESULT RenameButton(const std::string& oldName, const std::string& newName, std::int32_t pageId,
                         std::int32_t buttonId);
    // Equal ids and names equal without regard to case.
    bool IsSameGroup(const CQ8DropTargetGroup& other) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_members.size()); }
    // The n-th member in index order; E_INVALIDARG when there is none.
    HRESULT GetItem(std::int32_t n, const CQ8DropGroupItem** out) const;

    // The snapshot form: a "dropGroup" item under parent with id, name and,
    // when there are members, "dgItems" with each member under its stored
    // index. 0 for a null parent.
    HRESULT WriteData(CQ7DataModelItem* parent) const;
    // One "dgItem" of that member under the "dgItems" item; E_INVALIDARG
    // when it is no member.
    HRESULT WriteMember(CQ7DataModelItem* itemList, std::int32_t pageId, std::int32_t buttonId) const;
    // Reads the first group of root > "dropGroups" > "dropGroup"; the id
    // becomes groupId when that is not 0, else the container's lowest free
    // id. kCorruptData for another shape.
    HRESULT ReadData(const CQ7DataModelItem* root, const IQ8DropGroupIdSource* container, std::int32_t groupId);
    // Adds the member of a "dgItem" (or of the first one below the item)
    // under its index.
    HRESULT ReadMember(const CQ7DataModelItem* item);

private:
    IQ8DropGroupHost* m_panel = nullptr;  // not owned
    std::vector<std::unique_ptr<CQ8DropGroupItem>> m_members;
    std::map<std::int32_t, CQ8DropGroupItem*> m_byIndex;
};

}  // namespace Q8DataModel
