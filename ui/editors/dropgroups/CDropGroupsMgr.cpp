/*
 * Turns edits of one panel's drop groups into commands that the view controller runs, and reads
 * the rows of the editor's lists from the document manager. The edit methods check their input,
 * build a CQ8Command and pass it to Run; on success they change neither the group table nor the
 * editor themselves. The outcome comes back through OnHintObject, which brings the table and the
 * enable flags up to date and then calls the editor. Renaming, adding and removing members work on
 * the current group, so SetCurrentGroup has to come before them.
 */
#include "ui/editors/dropgroups/CDropGroupsMgr.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7PanelButtonMaps.h"
#include "model/panel/CQ8DropTargetGroup.h"
#include "ui/editors/dropgroups/CDropGroupsDlg.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>

namespace Ravlin5 {

namespace {

constexpr std::int32_t kAddressKind = 1;

// Compares byte by byte, so "Front" equals "FRONT" but not "Front " with a trailing blank. The
// size test comes first because std::equal would otherwise read past the end of a shorter b.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // The bytes go in as unsigned char because std::tolower is undefined for negative values other
    // than EOF. It folds one byte at a time by the C locale, so letters of several bytes may not
    // match across case.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Common shape of the drop-group commands: the property tells a change of the group itself from
// one of a member, and the last argument is the group. A new group passes 0 there; the member
// commands pass 0 too and set the group afterwards with SetDropGroupID.
std::unique_ptr<CQ8Command> GroupCommand(std::int32_t action, std::int32_t propertyId, const VARIANT& value,
                                         std::int32_t panelId, std::int32_t groupId)
{
    return std::make_unique<CQ8Command>(action, CT_DropGroup, VARIANT::I4(propertyId), value, panelId, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, groupId);
}

// Hangs one more value under the command's data item. Any result but S_OK means the command is
// incomplete, and the callers then return that result without running it.
HRESULT AddChild(CQ8Command& command, std::int32_t propertyId, VARIANT value)
{
    if (command.DataItem() == nullptr) return E_FAIL;
    auto* child = new (std::nothrow) CQ7DataModelItem(propertyId, &value);
    if (child == nullptr) return E_OUTOFMEMORY;
    return command.DataItem()->AddChild(child);
}

// Gives 0 for a child that is absent or not a VT_I4. Valid page and button ids start at 1, so one
// test for values below 1 in OnHintObject drops both cases.
std::int32_t ChildNumber(const CQ7DataModelItem& item, std::int32_t propertyId)
{
    const CQ7DataModelItem* child = item.FindChild(propertyId);
    return child != nullptr && child->Value().vt() == VT_I4 ? child->Value().lVal() : 0;
}

}  // namespace

CDropGroupsMgr::CDropGroupsMgr(CDropGroupsDlg* editor, CQ7DocManager* documents, CViewController* views,
                               std::int32_t panelId)
    : m_editor(editor), m_documents(documents), m_views(views), m_panelId(panelId)
{
    // Hints can reach OnHintObject once this is done. Without a view controller nothing is
    // attached and Run answers E_FAIL.
    if (m_views != nullptr) m_views->Attach(this);
    m_flags.set(kFlagNew);
}

CDropGroupsMgr::~CDropGroupsMgr() = default;

// The command stays with the caller's unique_ptr, which destroys it soon after ProcessCommand
// returns.
HRESULT CDropGroupsMgr::Run(CQ8Command* command)
{
    if (m_views == nullptr) return E_FAIL;
    return m_views->ProcessCommand(command, CViewController::kModeNormal);
}

// Rebuilds the table keyed, and therefore ordered, by group id rather than by index. The returned
// reference is to the member itself, so later hints and reloads change what the caller sees
// through it.
const std::map<std::int32_t, std::string>& CDropGroupsMgr::LoadGroups()
{
    m_groups.clear();
    std::int32_t count = 0;
    if (m_documents == nullptr || m_documents->GetDropGroupCount(m_panelId, &count) != S_OK) return m_groups;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        VARIANT name;
        // Stops at the first group that can't be read and keeps those before it: if index 2 of 4
        // fails, the table holds the groups of index 0 and 1.
        if (m_documents->GetDropGroupIDByIndex(m_panelId, i, &id) != S_OK ||
            m_documents->GetDropGroupName(m_panelId, id, kPropDropGroupName, &name) != S_OK)
            break;
        m_groups[id] = name.vt() == VT_BSTR ? name.bstrVal() : std::string();
    }
    return m_groups;
}

// Asks the document first and the table second, so OnHintObject can use it to refresh a table
// entry that still has the old name. A group known to neither gives an empty string.
std::string CDropGroupsMgr::GroupName(std::int32_t groupId) const
{
    VARIANT name;
    if (m_documents != nullptr && m_documents->GetDropGroupName(m_panelId, groupId, kPropDropGroupName, &name) == S_OK &&
        name.vt() == VT_BSTR)
        return name.bstrVal();
    const auto found = m_groups.find(groupId);
    return found != m_groups.end() ? found->second : std::string();
}

// Passes group id 0, as the group has no id yet; OnHintObject takes the id from the hint's command
// and enters the group in the table. Whether the name is taken isn't tested here: IsNameUsed is a
// separate call.
HRESULT CDropGroupsMgr::CreateGroup(const std::string& name)
{
    try {
        auto command = GroupCommand(CA_Create, kPropDropGroupName, VARIANT::Bstr(name), m_panelId, 0);
        return Run(command.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CDropGroupsMgr::RenameGroup(std::int32_t propertyId, const VARIANT& name)
{
    // Stays the result when the name variant is empty, so a missing name is reported in the same
    // way as a failed command.
    HRESULT hr = E_INVALIDARG;
    if (!name.IsEmpty()) {
        try {
            auto command = GroupCommand(CA_SetValue, propertyId, name, m_panelId, m_currentGroup);
            hr = Run(command.get());
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
    }
    // Reports every result but S_OK, success codes such as S_FALSE included. A rename that worked
    // reaches the editor through the VC_HINT_SETVALUE hint instead.
    if (hr != S_OK && m_editor != nullptr) m_editor->OnRenameFailed(hr, propertyId);
    return hr;
}

HRESULT CDropGroupsMgr::DeleteGroup(std::int32_t groupId)
{
    if (groupId < 1) return E_INVALIDARG;
    VARIANT name;
    if (m_documents == nullptr) return E_FAIL;
    // The present name becomes the value of the destroy command. If it can't be read, the deletion
    // ends here and no command is built.
    const HRESULT hr = m_documents->GetDropGroupName(m_panelId, groupId, kPropDropGroupName, &name);
    if (hr != S_OK) return hr;
    if (name.vt() != VT_BSTR) return E_FAIL;
    try {
        auto command = GroupCommand(CA_Destroy, kPropDropGroupName, name, m_panelId, groupId);
        return Run(command.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Creates a member item in the current group, described by four children: the ids and names of its
// page and button. Whether the button is a member already isn't tested here; GetAvailableTargets
// leaves such buttons out of the list beforehand.
HRESULT CDropGroupsMgr::AddTarget(const CDropTargetEntry& entry)
{
    if (entry.pageId < 1 || entry.buttonId < 1) return E_INVALIDARG;
    if (m_currentGroup < 1) return E_FAIL;
    try {
        auto command = GroupCommand(CA_Create, kPropDropGroupItem, VARIANT(), m_panelId, 0);
        command->SetDropGroupID(m_currentGroup);
        // The first child that fails skips the rest and the run, so a half-filled member is never
        // sent as a command.
        HRESULT hr = AddChild(*command, kPropDropGroupItemPageId, VARIANT::I4(entry.pageId));
        if (hr == S_OK) hr = AddChild(*command, kPropDropGroupItemPageName, VARIANT::Bstr(entry.pageName));
        if (hr == S_OK) hr = AddChild(*command, kPropDropGroupItemButtonId, VARIANT::I4(entry.buttonId));
        if (hr == S_OK) hr = AddChild(*command, kPropDropGroupItemButtonName, VARIANT::Bstr(entry.buttonName));
        return hr == S_OK ? Run(command.get()) : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Sends the page and button ids without the names that AddTarget includes; OnHintObject likewise
// reads just the two ids back from the command.
HRESULT CDropGroupsMgr::RemoveTarget(const CDropTargetEntry& entry)
{
    if (entry.pageId < 1 || entry.buttonId < 1) return E_INVALIDARG;
    if (m_currentGroup < 1) return E_FAIL;
    try {
        auto command = GroupCommand(CA_Destroy, kPropDropGroupItem, VARIANT(), m_panelId, 0);
        command->SetDropGroupID(m_currentGroup);
        HRESULT hr = AddChild(*command, kPropDropGroupItemPageId, VARIANT::I4(entry.pageId));
        if (hr == S_OK) hr = AddChild(*command, kPropDropGroupItemButtonId, VARIANT::I4(entry.buttonId));
        return hr == S_OK ? Run(command.get()) : hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CDropGroupsMgr::Undo()
{
    // S_FALSE says that there was nothing to undo. It is a success code, so FAILED() doesn't catch
    // it.
    if (m_views == nullptr || !CanUndo()) return S_FALSE;
    // The editor's own panel: never a step of another project.
    return m_views->ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(m_panelId, 0, 0)}, 0, 0);
}

HRESULT CDropGroupsMgr::Redo()
{
    if (m_views == nullptr || !CanRedo()) return S_FALSE;
    return m_views->ProcessRequest(VC_HINT_REDO_LAST_COMMAND, {CTargID(m_panelId, 0, 0)}, 0, 0);
}

// Looks at the type of the panel's next undo step. If a different kind of edit was made in the
// panel after the last group change, the answer is false and the editor leaves that edit alone.
bool CDropGroupsMgr::CanUndo() const
{
    std::int32_t type = -1;
    return m_views != nullptr && m_documents != nullptr && m_panelId > 0 &&
           m_documents->GetUndoCommandType(&type, m_panelId) == S_OK && type == CT_DropGroup;
}

bool CDropGroupsMgr::CanRedo() const
{
    std::int32_t type = -1;
    return m_views != nullptr && m_documents != nullptr && m_panelId > 0 &&
           m_documents->GetRedoCommandType(&type, m_panelId) == S_OK && type == CT_DropGroup;
}

// Without a document manager, or when the query fails, the panel counts as unlocked.
bool CDropGroupsMgr::IsPanelLocked() const
{
    VARIANT_BOOL locked = VARIANT_FALSE;
    return m_documents != nullptr && m_documents->GetLockEdits(m_panelId, &locked) == S_OK &&
           locked == VARIANT_TRUE;
}

// Searches the table, not the document, so LoadGroups must have filled it. The 1 equals S_FALSE
// and SUCCEEDED() is true for both answers: compare the number itself.
HRESULT CDropGroupsMgr::IsNameUsed(const std::string& name) const
{
    if (name.empty()) return E_INVALIDARG;
    for (const auto& [id, groupName] : m_groups)
        if (EqualIgnoringCase(groupName, name)) return 1;
    return 0;
}

void CDropGroupsMgr::FillAddress(CDropTargetEntry* entry) const
{
    std::int32_t port = 0, code = 0;
    if (m_documents != nullptr) m_documents->FindCodeMap(m_panelId, kAddressKind, entry->pageId, entry->buttonId, &port, &code);
    // The code alone decides whether there is an address. Port 2 with code 17 is kept as it is,
    // while port 2 with code 0 becomes port 1 and code 0.
    entry->port = code > 0 ? port : 1;
    entry->code = code > 0 ? code : 0;
}

// Rows are appended to out, so the caller empties it first. The kAvailable rows don't depend on
// groupId but on the current group, which must be set before that list is filled.
HRESULT CDropGroupsMgr::GetEntries(std::int32_t kind, std::int32_t groupId, std::vector<CDropTargetEntry>* out) const
{
    switch (kind) {
    case kMembers: return GetMembers(groupId, out);
    case kAvailable: return GetAvailableTargets(out);
    case kDraggable: return GetDraggableButtons(groupId, out);
    default: return E_INVALIDARG;
    }
}

HRESULT CDropGroupsMgr::GetMembers(std::int32_t groupId, std::vector<CDropTargetEntry>* out) const
{
    if (groupId < 1 || out == nullptr) return E_INVALIDARG;
    if (m_documents == nullptr) return E_FAIL;
    Q8DataModel::CQ8DropTargetGroup* group = nullptr;
    const HRESULT hr = m_documents->GetDropGroup(m_panelId, groupId, &group);
    // A success code without S_OK, or S_OK without a group, becomes E_FAIL, so callers never take
    // it for an empty group.
    if (hr != S_OK || group == nullptr) return FAILED(hr) ? hr : E_FAIL;
    if (group->GetCount() == 0) return 1;
    for (std::int32_t i = 0; i < group->GetCount(); ++i) {
        const Q8DataModel::CQ8DropGroupItem* item = nullptr;
        if (group->GetItem(i, &item) != S_OK || item == nullptr) continue;
        CDropTargetEntry entry;
        entry.pageId = item->pageId;
        entry.buttonId = item->buttonId;
        entry.groupId = groupId;
        entry.pageName = item->pageName;
        entry.buttonName = item->buttonName;
        FillAddress(&entry);
        out->push_back(std::move(entry));
    }
    return S_OK;
}

HRESULT CDropGroupsMgr::GetAvailableTargets(std::vector<CDropTargetEntry>* out) const
{
    if (out == nullptr) return E_INVALIDARG;
    if (m_documents == nullptr) return E_FAIL;
    std::vector<CQ8ButtonDropTargetMap> targets;
    const HRESULT hr = m_documents->GetDropTargetMaps(m_panelId, &targets);
    if (hr != S_OK) return hr;
    if (targets.empty()) return 1;
    out->reserve(out->size() + targets.size());
    for (const CQ8ButtonDropTargetMap& t : targets) {
        std::int32_t index = -1;
        // Leaves out targets that are already in the current group: index 2 skips the button, -1
        // keeps it. A failed lookup keeps it too, and without a current group nothing is filtered.
        if (m_currentGroup > 0 &&
            m_documents->GetDropTargetIndex(m_panelId, m_currentGroup, t.pageId, t.buttonId, &index) == S_OK &&
            index != -1)
            continue;
        CDropTargetEntry entry;
        entry.pageId = t.pageId;
        entry.buttonId = t.buttonId;
        entry.pageName = t.pageName;
        entry.buttonName = t.buttonName;
        FillAddress(&entry);
        out->push_back(std::move(entry));
    }
    return S_OK;
}

HRESULT CDropGroupsMgr::GetDraggableButtons(std::int32_t groupId, std::vector<CDropTargetEntry>* out) const
{
    if (out == nullptr) return E_INVALIDARG;
    if (m_documents == nullptr) return E_FAIL;
    std::vector<CQ8ButtonDropGroupMap> buttons;
    const HRESULT hr = m_documents->GetDropGroupMaps(m_panelId, &buttons);
    if (hr != S_OK) return hr;
    for (const CQ8ButtonDropGroupMap& b : buttons) {
        // Group 0 stands for no filter and gives the buttons of all groups.
        if (groupId != 0 && b.groupId != groupId) continue;
        CDropTargetEntry entry;
        entry.pageId = b.pageId;
        entry.buttonId = b.buttonId;
        entry.groupId = b.groupId;
        entry.pageName = b.pageName;
        entry.buttonName = b.buttonName;
        FillAddress(&entry);
        out->push_back(std::move(entry));
    }
    return out->empty() ? 1 : S_OK;
}

// Makes New or Rename available again, whichever opened the dialog, unless the panel is locked by
// now.
void CDropGroupsMgr::OnNameDialogCancelled(bool rename)
{
    m_flags.set(rename ? kFlagRename : kFlagNew, !IsPanelLocked());
    if (m_editor != nullptr) m_editor->OnNameDialogCancelled();
}

void CDropGroupsMgr::OnHintObject(CViewControllerObservable*, std::int32_t hint, const CQ8Command* command,
                                  std::int32_t, std::int32_t)
{
    if (command == nullptr || m_editor == nullptr || command->Type() != CT_DropGroup) return;
    std::int32_t panelId = 0;
    // Hints for other panels arrive here as well and must not touch this table.
    if (command->GetPanelID(&panelId) != S_OK || panelId != m_panelId) return;
    std::int32_t groupId = 0;
    const CQ7DataModelItem* item = command->DataItem();
    if (command->GetDropGroupID(&groupId) != S_OK || groupId < 1 || item == nullptr) return;
    const std::int32_t property = item->PropertyId();
    const bool locked = IsPanelLocked();
    switch (hint) {
    case VC_HINT_SETVALUE:
        if (property != kPropDropGroupName) return;
        m_flags.set(kFlagRename);
        // The table is updated before the editor is called, so an editor that reads Groups() in
        // its handler sees the new name.
        m_groups[groupId] = GroupName(groupId);
        m_editor->OnGroupRenamed(groupId);
        return;
    case VC_HINT_ADD_DROP_GROUP:
        if (property == kPropDropGroupName) {
            // A repeated hint for a group already in the table is dropped, so the editor doesn't
            // get the same group twice.
            if (m_groups.count(groupId) != 0) return;
            m_groups[groupId] = GroupName(groupId);
            m_flags.set(kFlagNew);
            m_flags.set(kFlagDelete, !locked);
            m_editor->OnGroupCreated(groupId);
            // Packs id and flag into one number: group 5 gives 0x10005. This holds for ids up to
            // 65535, since higher ones would run into the flag bits.
            m_editor->OnUpdateGroupList(groupId | kGroupSelect);
        } else if (property == kPropDropGroupItem) {
            const std::int32_t page = ChildNumber(*item, kPropDropGroupItemPageId);
            const std::int32_t button = ChildNumber(*item, kPropDropGroupItemButtonId);
            if (page < 1 || button < 1) return;
            m_flags.reset(kFlagAdd);
            m_editor->OnMemberAdded(groupId, page, button);
        }
        return;
    case VC_HINT_REMOVE_DROP_GROUP:
        if (property == kPropDropGroupName) {
            // Erased before the two calls, so the group is already gone from Groups() when the
            // editor rebuilds its list.
            m_groups.erase(groupId);
            m_editor->OnGroupDeleted(groupId);
            m_editor->OnUpdateGroupList(groupId | kGroupRemoved);
        } else if (property == kPropDropGroupItem) {
            const std::int32_t page = ChildNumber(*item, kPropDropGroupItemPageId);
            const std::int32_t button = ChildNumber(*item, kPropDropGroupItemButtonId);
            if (page < 1 || button < 1) return;
            m_flags.reset(kFlagRemove);
            m_editor->OnMemberRemoved(groupId, page, button);
        }
        return;
    default: return;
    }
}

}  // namespace Ravlin5
