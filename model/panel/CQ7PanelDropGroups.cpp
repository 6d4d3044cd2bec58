// The panel's drop groups and drop maps: the lookups of the document
// manager, the removal of a button from every group, and the upkeep of the
// draggable buttons when a group is deleted or renamed. The buttons change
// through ordinary button commands folded into the running command's undo
// record, so one undo step brings group and buttons back; their pages are
// read first when they are not in memory.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PopupPage.h"

#include <new>
#include <set>
#include <utility>
#include <vector>

using Q8DataModel::CQ8DropGroupContainer;
using Q8DataModel::CQ8DropTargetGroup;

namespace {

// Two stores are kept in step here: m_dropGroups holds the groups with their target buttons, while
// the button services hold one record per draggable button with its group's id and name. A change
// made on behalf of another command gets its own CQ8Command, which is made current while the
// change runs, then taken off again and folded into the running command. For draggable buttons the
// order matters: their pages are loaded first, the affected buttons are copied into a list, and
// only then do the commands run. This helper gives null when the panel has no button services, and
// callers treat that like an empty list.
std::vector<CQ8ButtonDropGroupMap>* GroupRecords(CQ7Panel& panel)
{
    CQ7PanelButtonServices* services = panel.ButtonServiceObject();
    return services ? services->ButtonMaps().DropGroupRecords() : nullptr;
}

// Text of blanks only comes back empty. For "  Main " the first kept position is 2 and the last is
// 5, so four characters are taken: "Main".
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

HRESULT CQ7Panel::GetDropGroup(std::int32_t groupId, CQ8DropTargetGroup** out) const
{
    if (!m_dropGroups) return E_FAIL;
    return m_dropGroups->FindGroup(groupId, out);
}

HRESULT CQ7Panel::GetDropGroupByIndex(std::int32_t n, CQ8DropTargetGroup** out) const
{
    if (!m_dropGroups) return E_FAIL;
    // An empty container gives E_FAIL before the index is looked at; E_INVALIDARG for a bad index
    // appears only when there are groups.
    if (m_dropGroups->Count() == 0) return E_FAIL;
    if (n < 0 || n >= m_dropGroups->Count() || !out) return E_INVALIDARG;
    *out = m_dropGroups->At(n);
    return S_OK;
}

HRESULT CQ7Panel::GetDropGroupCount(std::int32_t* out) const
{
    if (!m_dropGroups) return E_FAIL;
    if (!out) return E_INVALIDARG;
    *out = m_dropGroups->Count();
    return S_OK;
}

HRESULT CQ7Panel::GetDropGroupIDByName(const std::string& name, std::int32_t* id) const
{
    if (!m_dropGroups) return E_FAIL;
    if (!id) return E_INVALIDARG;
    *id = 0;
    // The id is already 0 at this point, so a name that is not found leaves 0 behind together with
    // the container's own result.
    CQ8DropTargetGroup* group = nullptr;
    const HRESULT hr = m_dropGroups->FindGroupByName(name, &group);
    if (hr == S_OK) *id = group->ID();
    return hr;
}

HRESULT CQ7Panel::GetDropTargetIndex(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId,
                                     std::int32_t* index) const
{
    if (!m_dropGroups) return E_FAIL;
    if (groupId <= 0 || pageId <= 0 || buttonId <= 0 || !index) return E_INVALIDARG;
    *index = -1;
    // The index already reads -1, so a caller that finds no such group gets E_FAIL and -1
    // together.
    CQ8DropTargetGroup* group = nullptr;
    if (m_dropGroups->FindGroup(groupId, &group) != S_OK) return E_FAIL;
    *index = group->FindMember(pageId, buttonId);
    // S_OK only says that the group exists; whether the button is a member has to be read from the
    // index.
    return S_OK;
}

HRESULT CQ7Panel::GetDropGroupMaps(std::vector<CQ8ButtonDropGroupMap>* out) const
{
    if (!out) return E_INVALIDARG;
    CQ7PanelButtonServices* services = ButtonServiceObject();
    // Without button services the result is S_FALSE and the caller's vector is left as it was.
    return services ? services->ButtonMaps().GetDropGroupMaps(out) : S_FALSE;
}

HRESULT CQ7Panel::GetDropTargetMaps(std::vector<CQ8ButtonDropTargetMap>* out) const
{
    if (!out) return E_INVALIDARG;
    CQ7PanelButtonServices* services = ButtonServiceObject();
    return services ? services->ButtonMaps().GetDropTargetMaps(out) : S_FALSE;
}

// Builds a destroy command that describes the target, makes it the panel's current command while
// the undo data is recorded and the target removed, and then puts the previous command back. The
// caller receives the command only when the removal returns S_OK; otherwise it is destroyed here
// and out is not touched.
HRESULT CQ7Panel::RemoveTargetFromGroup(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId,
                                        std::unique_ptr<CQ8Command>* out)
{
    if (groupId < 1 || pageId < 1 || buttonId < 1 || !out) return E_INVALIDARG;
    if (!m_dropGroups || m_dropGroups->Count() == 0) return E_FAIL;
    CQ8DropTargetGroup* group = nullptr;
    const HRESULT found = m_dropGroups->FindGroup(groupId, &group);
    // A group that does not exist has nothing to remove, so S_FALSE becomes S_OK. out stays unset
    // in that case, which is why callers test the command and not only the result.
    if (found != S_OK) return found == S_FALSE ? S_OK : found;

    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_Destroy, CT_DropGroup, VARIANT::I4(kPropDropGroupItem), VARIANT(), m_id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        groupId));
    if (!command || !command->DataItem()) return E_OUTOFMEMORY;
    // The page id and the button id become children of the command's data item, in this order.
    for (const auto& [id, value] : {std::pair{kPropDropGroupItemPageId, pageId},
                                    std::pair{kPropDropGroupItemButtonId, buttonId}}) {
        VARIANT v = VARIANT::I4(value);
        std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
        if (!child || command->DataItem()->AddChild(child.get()) != S_OK) return E_OUTOFMEMORY;
        // Until AddChild succeeds the unique_ptr owns the child and frees it on the error return;
        // release then leaves it to the data item and prevents a second delete.
        child.release();
    }
    CQ8Command* previous = GetCommand();
    // The new command is undoable only if the one it runs under is; with no running command it is
    // not.
    command->SetUndoable(previous && previous->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    command->SetPanel(this);
    // The panel now points at a command owned by a local, so previous must be set again before
    // this method returns.
    SetCommand(command.get());
    // The group is attached only while RecordUndo runs and is detached straight after, so the
    // command keeps no pointer to it.
    command->SetDropGroup(group);
    const VARIANT page = VARIANT::I4(pageId);
    // Recorded before the removal, while the group still contains the target.
    RecordUndo(&page);
    command->SetDropGroup(nullptr);
    const HRESULT hr = m_dropGroups->RemoveTarget(groupId, pageId, buttonId);
    SetCommand(previous);
    if (hr == S_OK) *out = std::move(command);
    return hr;
}

HRESULT CQ7Panel::RemoveTargetFromAllGroups(std::int32_t pageId, std::int32_t buttonId)
{
    if (!m_dropGroups) return E_FAIL;
    if (pageId <= 0) return E_INVALIDARG;
    if (m_dropGroups->Count() == 0) return S_FALSE;
    // The ids are gathered before the first removal, because each removal changes the membership
    // this list is made from.
    std::vector<std::int32_t> groups;
    // If no group holds the button, the loop does not run and this result is what the caller gets.
    HRESULT result = m_dropGroups->GroupsContaining(pageId, buttonId, &groups);
    CQ8Command* running = GetCommand();
    for (const std::int32_t groupId : groups) {
        if (groupId <= 0) continue;
        std::unique_ptr<CQ8Command> command;
        result = RemoveTargetFromGroup(groupId, pageId, buttonId, &command);
        // Folding needs the command that was running at the start, so it was saved before the
        // loop.
        if (command) FoldGeneratedCommand(std::move(command), result, running);
        // The first failure stops the loop; removals already made stay made, with their commands
        // folded in.
        if (FAILED(result)) break;
    }
    SetCommand(running);
    return result;
}

HRESULT CQ7Panel::RenameButtonInGroups(const std::string& oldName, const std::string& newName, std::int32_t pageId,
                                       std::int32_t buttonId)
{
    if (!m_dropGroups) return E_FAIL;
    HRESULT result = S_FALSE;
    for (std::int32_t n = 0; n < m_dropGroups->Count(); ++n) {
        const HRESULT hr = m_dropGroups->At(n)->RenameButton(oldName, newName, pageId, buttonId);
        // The first result other than S_FALSE is kept, but the remaining groups are still visited.
        // Results of S_FALSE, S_OK, S_FALSE give S_OK; S_FALSE alone means that no group changed.
        if (hr != S_FALSE && result == S_FALSE) result = hr;
    }
    return result;
}

HRESULT CQ7Panel::RenamePageInGroups(const std::string& oldName, const std::string& newName, std::int32_t pageId)
{
    if (!m_dropGroups) return E_FAIL;
    HRESULT result = S_FALSE;
    for (std::int32_t n = 0; n < m_dropGroups->Count(); ++n) {
        const HRESULT hr = m_dropGroups->At(n)->RenamePage(oldName, newName, pageId);
        if (hr != S_FALSE && result == S_FALSE) result = hr;
    }
    return result;
}

HRESULT CQ7Panel::RenamePageInDropMaps(const std::string& oldName, const std::string& newName, std::int32_t pageId)
{
    CQ7PanelButtonServices* services = ButtonServiceObject();
    if (!services) return S_FALSE;
    // Both maps are renamed, and the returned status is that of the group map.
    services->ButtonMaps().RenamePageInDropTargetMap(oldName, newName, pageId);
    return services->ButtonMaps().RenamePageInDropGroupMap(oldName, newName, pageId);
}

HRESULT CQ7Panel::LoadDropGroupHolders(std::int32_t groupId)
{
    if (groupId <= 0) return E_INVALIDARG;
    const std::vector<CQ8ButtonDropGroupMap>* records = GroupRecords(*this);
    if (!records || records->empty()) return S_FALSE;
    // A set, so a page with several buttons of the group is looked up and loaded once.
    std::set<std::int32_t> holders;
    for (const CQ8ButtonDropGroupMap& r : *records)
        if (r.groupId == groupId) holders.insert(r.pageId);
    HRESULT result = S_FALSE;
    for (const std::int32_t holderId : holders) {
        CQ7Page* page = nullptr;
        CQ7PopupPage* popup = nullptr;
        // A page that can be fetched is already in memory and needs no load. Ids up to kMaxPages
        // are tried as pages and ids from kFirstPopupPageID as popups; an id in between goes
        // straight to LoadHolder.
        if (holderId <= kMaxPages && GetPage(holderId, &page) == S_OK) continue;
        if (holderId >= kFirstPopupPageID && GetPopupPage(holderId, &popup) == S_OK) continue;
        result = LoadHolder(holderId);
    }
    // S_FALSE means nothing had to be loaded; otherwise this is the result of the last load.
    return result;
}

HRESULT CQ7Panel::ClearDropGroupButtons(std::int32_t groupId)
{
    if (groupId <= 0) return E_INVALIDARG;
    const std::vector<CQ8ButtonDropGroupMap>* records = GroupRecords(*this);
    if (!records || records->empty()) return S_FALSE;
    // Has to run before the commands, because SetButtonDropGroupByCommand looks for the button
    // only on pages it can fetch and does not load them.
    HRESULT result = LoadDropGroupHolders(groupId);
    // A copy: each command's setter takes its button's record out.
    std::vector<std::pair<std::int32_t, std::int32_t>> buttons;
    for (const CQ8ButtonDropGroupMap& r : *GroupRecords(*this))
        if (r.groupId == groupId) buttons.emplace_back(r.pageId, r.buttonId);
    CQ8Command* running = GetCommand();
    for (const auto& [pageId, buttonId] : buttons) {
        std::unique_ptr<CQ8Command> command;
        result = ClearButtonDropGroupByCommand(pageId, buttonId, &command);
        // A button that fails does not stop the rest; the method returns the last button's result.
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    return result;
}

HRESULT CQ7Panel::ChangeDropGroupName(const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty()) return E_INVALIDARG;
    std::vector<CQ8ButtonDropGroupMap>* records = GroupRecords(*this);
    if (!records || records->empty()) return S_FALSE;
    // The group is known here only by name, so its ids are collected from the matching records,
    // ignoring case. The set loads each group's pages once.
    std::set<std::int32_t> groupIds;
    for (const CQ8ButtonDropGroupMap& r : *records)
        if (TextCompare::EqualsNoCase(r.groupName, oldName)) groupIds.insert(r.groupId);
    HRESULT result = S_FALSE;
    // LoadDropGroupHolders refuses ids below 1, so such an id keeps the earlier result.
    for (const std::int32_t id : groupIds) result = id > 0 ? LoadDropGroupHolders(id) : result;
    const std::string name = Trimmed(newName);
    // A name of blanks passes the first check and is refused here, after pages may have been
    // loaded but before a record is changed.
    if (name.empty()) return E_INVALIDARG;
    std::vector<std::pair<std::int32_t, std::int32_t>> buttons;
    // The button is noted in the same pass that renames its record: afterwards the old name would
    // no longer find it. Renaming "Main" to "MAIN" works as well, since the list is built only
    // once.
    for (CQ8ButtonDropGroupMap& r : *GroupRecords(*this)) {
        if (!TextCompare::EqualsNoCase(r.groupName, oldName)) continue;
        buttons.emplace_back(r.pageId, r.buttonId);
        r.groupName = name;
    }
    CQ8Command* running = GetCommand();
    for (const auto& [pageId, buttonId] : buttons) {
        std::unique_ptr<CQ8Command> command;
        result = SetButtonDropGroupByCommand(name, pageId, buttonId, &command);
        if (command) FoldGeneratedCommand(std::move(command), result, running);
    }
    return result;
}

// An empty name takes the button out of its group, so clearing shares all steps with setting.
HRESULT CQ7Panel::ClearButtonDropGroupByCommand(std::int32_t pageId, std::int32_t buttonId,
                                                std::unique_ptr<CQ8Command>* out)
{
    return SetButtonDropGroupByCommand("", pageId, buttonId, out);
}

// Changes one draggable button through a command of its own and hands that command to the caller
// for folding. The early returns leave out empty: the page is not available, the button is not on
// it, or memory runs out.
HRESULT CQ7Panel::SetButtonDropGroupByCommand(const std::string& name, std::int32_t pageId, std::int32_t buttonId,
                                              std::unique_ptr<CQ8Command>* out)
{
    if (!out) return E_INVALIDARG;
    out->reset();
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    // The id alone decides the kind of page, so exactly one of page and popup is asked for.
    const HRESULT found = pageId < kFirstPopupPageID ? GetPage(pageId, &page) : GetPopupPage(pageId, &popup);
    if (found != S_OK) return found;
    CQ7Page* holder = page ? page : popup;
    CQ7Button* button = nullptr;
    if (!holder || holder->GetButton(buttonId, &button) != S_OK || !button) return S_FALSE;
    const VARIANT value = VARIANT::Bstr(name);
    // Only one of the two page ids is filled. For page 3 the last arguments are 3, 0 and the
    // button id; for a popup the first is 0 and the second is its id.
    auto command = std::unique_ptr<CQ8Command>(new (std::nothrow) CQ8Command(
        CA_SetValue, CT_Button, VARIANT::I4(kPropButtonDropGroup), value, this, page, popup, button, m_id,
        page ? pageId : 0, popup ? pageId : 0, buttonId));
    if (!command) return E_OUTOFMEMORY;
    CQ8Command* current = GetCommand();
    command->SetUndoable(current && current->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    // The command is set on the button, not on the panel, while the setter runs, and the button's
    // previous command is put back right after.
    CQ8Command* previous = button->SetCommand(command.get());
    const HRESULT hr = button->SetDropGroup(value);
    button->SetCommand(previous);
    *out = std::move(command);
    // The command has gone to the caller even when hr is a failure, so callers fold it together
    // with the result.
    return hr;
}

// A rename needs work on the draggable buttons both before and after the container runs it; other
// commands go straight to the container with their own action.
HRESULT CQ7Panel::ExecuteDropGroupCommand(CQ8Command* command)
{
    if (!command || !m_dropGroups) return E_INVALIDARG;
    const CQ7DataModelItem* item = command->DataItem();
    // The item test comes before its use, so a command without a data item counts as no rename. An
    // empty new name does not count as one either.
    const bool rename = command->Action() == CA_SetValue && item && item->PropertyId() == kPropDropGroupName &&
                        item->Value().vt() == VT_BSTR && !item->Value().bstrVal().empty();
    if (!rename) return m_dropGroups->ExecuteCommand(command, command->Action());
    std::int32_t groupId = 0;
    command->GetDropGroupID(&groupId);
    CQ8DropTargetGroup* group = nullptr;
    std::string oldName;
    if (groupId > 0 && m_dropGroups->FindGroup(groupId, &group) == S_OK) {
        // The old name must be copied before the command runs, because the records are later
        // matched by it and the group then has its new name.
        oldName = group->Name();
        LoadDropGroupHolders(groupId);
    }
    const HRESULT hr = m_dropGroups->ExecuteCommand(command, CA_SetValue);
    // The buttons follow only when the group itself was renamed. If the group was not found,
    // oldName is still empty and this step is skipped. The returned result is the container's, not
    // that of the button changes.
    if (hr == S_OK && !oldName.empty()) ChangeDropGroupName(oldName, item->Value().bstrVal());
    return hr;
}
