#include "model/panel/CQ8DropGroupContainer.h"

#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/hosts/ITextTransport.h"
#include "model/panel/CQ7PanelCodeMaps.h"
#include "platform/Trace.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Q8DataModel {

namespace {

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

bool IntegerOf(const CQ7DataModelItem* item, std::int32_t* out)
{
    std::int64_t v = 0;
    if (!item || !item->Value().GetInteger(v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    *out = static_cast<std::int32_t>(v);
    return true;
}

std::string TextOf(const CQ7DataModelItem* item)
{
    return item && item->Value().vt() == VT_BSTR ? item->Value().bstrVal() : std::string();
}

HRESULT AddChildValue(CQ7DataModelItem* parent, std::int32_t id, const VARIANT& value,
                      CQ7DataModelItem** out = nullptr)
{
    VARIANT v(value);
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(id, &v));
    if (!child) return E_OUTOFMEMORY;
    const HRESULT hr = parent->AddChild(child.get());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    CQ7DataModelItem* raw = child.release();
    if (out) *out = raw;
    return S_OK;
}

// Runs the undo recorder on the panel with the group held by the command.
HRESULT RecordWithGroup(IQ8DropGroupHost* panel, CQ8Command* command, CQ8DropTargetGroup* group, const VARIANT& value)
{
    if (!panel) return S_OK;
    command->SetDropGroup(group);
    const HRESULT hr = panel->RecordPanelUndo(&value);
    command->SetDropGroup(nullptr);
    return hr;
}

}  // namespace

HRESULT CQ8DropGroupContainer::CreateGroup(const std::string& name, std::int32_t id)
{
    if (name.empty()) return S_FALSE;
    return CreateGroupFromVariant(VARIANT::Bstr(name), id);
}

HRESULT CQ8DropGroupContainer::CreateGroupFromVariant(const VARIANT& name, std::int32_t id)
{
    if (name.vt() != VT_BSTR || name.bstrVal().empty()) return E_INVALIDARG;
    if (CheckGroupNameUnique(name) != S_OK) return kNameNotUnique;
    std::unique_ptr<CQ8DropTargetGroup> group(new (std::nothrow) CQ8DropTargetGroup());
    if (!group) return E_OUTOFMEMORY;
    const HRESULT named = group->SetName(name, VARIANT_FALSE);
    if (named != S_OK) return named;
    if (id > 0)
        group->SetID(id);
    else
        AssignGroupID(group.get());
    if (m_owner) group->SetPanel(m_owner);
    try {
        m_groups.push_back(std::move(group));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CQ8DropGroupContainer::FindGroup(std::int32_t id, CQ8DropTargetGroup** out) const
{
    if (id <= 0) return E_INVALIDARG;
    for (const auto& g : m_groups) {
        if (g->ID() != id) continue;
        if (out) *out = g.get();
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ8DropGroupContainer::FindGroupByName(const std::string& name, CQ8DropTargetGroup** out) const
{
    if (name.empty()) return E_INVALIDARG;
    for (const auto& g : m_groups) {
        if (!TextCompare::EqualsNoCase(g->Name(), name)) continue;
        if (out) *out = g.get();
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ8DropGroupContainer::CheckGroupNameUnique(const VARIANT& name) const
{
    if (name.vt() != VT_BSTR || name.bstrVal().empty()) return S_OK;
    return FindGroupByName(name.bstrVal(), nullptr) == S_OK ? kNameNotUnique : S_OK;
}

HRESULT CQ8DropGroupContainer::GroupsContaining(std::int32_t pageId, std::int32_t buttonId,
                                                std::vector<std::int32_t>* out) const
{
    if (!out || pageId <= 0) return E_INVALIDARG;
    for (const auto& g : m_groups)
        if (g->FindMember(pageId, buttonId) >= 0) out->push_back(g->ID());
    return out->empty() ? S_FALSE : S_OK;
}

HRESULT CQ8DropGroupContainer::AddTarget(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId,
                                         const std::string& pageName, const std::string& buttonName,
                                         std::int32_t* index)
{
    if (pageId <= 0 || buttonId <= 0) return E_INVALIDARG;
    CQ8DropTargetGroup* group = nullptr;
    const HRESULT found = FindGroup(groupId, &group);
    if (found != S_OK) return found;
    std::int32_t added = 0;
    const HRESULT hr = group->AddMember(pageId, buttonId, pageName, buttonName, &added, false);
    if (hr == S_OK && index) *index = added;
    return hr;
}

HRESULT CQ8DropGroupContainer::RemoveTarget(std::int32_t groupId, std::int32_t pageId, std::int32_t buttonId)
{
    CQ8DropTargetGroup* group = nullptr;
    const HRESULT found = FindGroup(groupId, &group);
    if (found != S_OK) return found;
    return group->RemoveMember(pageId, buttonId);
}

HRESULT CQ8DropGroupContainer::DeleteGroup(const CQ8DropTargetGroup* group)
{
    if (!group) return S_FALSE;
    // The given group may be one of these: its id and name are taken first.
    const std::int32_t id = group->ID();
    const std::string name = group->Name();
    const auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) {
        return g->ID() == id && TextCompare::EqualsNoCase(g->Name(), name);
    });
    if (it == m_groups.end()) return S_FALSE;
    m_groups.erase(it);
    return S_OK;
}

HRESULT CQ8DropGroupContainer::AssignGroupID(CQ8DropTargetGroup* group) const
{
    if (!group) return E_INVALIDARG;
    // The lowest positive id that no other group holds: one sorted pass.
    std::vector<std::int32_t> taken;
    taken.reserve(m_groups.size());
    for (const auto& g : m_groups)
        if (g.get() != group && g->ID() > 0) taken.push_back(g->ID());
    std::sort(taken.begin(), taken.end());
    std::int32_t id = 1;
    for (const std::int32_t t : taken) {
        if (t == id) ++id;
        else if (t > id) break;
    }
    group->SetID(id);
    return S_OK;
}

HRESULT CQ8DropGroupContainer::SetGroupValue(std::int32_t groupId, const CQ7DataModelItem* item, const VARIANT& value,
                                             CQ8Command* command)
{
    CQ8DropTargetGroup* group = nullptr;
    if (groupId <= 0 || !item || FindGroup(groupId, &group) != S_OK) return E_INVALIDARG;
    CommandHelpers::CCommandScope scope(*group, command);
    switch (item->PropertyId()) {
    case kPropDropGroupId:
        TraceText("ERROR: Invalid command received. Should not modify Drop Group id.\n");
        return E_FAIL;
    case kPropDropGroupName: {
        // Another group's name, in any letter case, would make two groups
        // that the project reader cannot tell apart; the group's own name
        // in other letter case is a rename.
        CQ8DropTargetGroup* holder = nullptr;
        if (value.vt() == VT_BSTR && !value.bstrVal().empty() && FindGroupByName(value.bstrVal(), &holder) == S_OK) {
            for (const auto& g : m_groups)
                if (g.get() != group && TextCompare::EqualsNoCase(g->Name(), value.bstrVal())) return kNameNotUnique;
        }
        const HRESULT hr = group->SetName(value, VARIANT_FALSE);
        return hr == S_FALSE ? kInvalidName : hr;
    }
    default: return E_FAIL;
    }
}

HRESULT CQ8DropGroupContainer::ParseCommandText(const CQ8Command* command,
                                                std::unique_ptr<CQ7DataModelItem>* tree) const
{
    ITextTransport* transport = m_owner ? m_owner->PanelTransport() : nullptr;
    if (!transport) return E_FAIL;
    const VARIANT text = VARIANT::Bstr(command->Text());
    const HRESULT hr = transport->ParseText(&text, tree, 0);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    return *tree ? S_OK : E_FAIL;
}

HRESULT CQ8DropGroupContainer::ExecuteCommand(CQ8Command* command, std::int32_t action)
{
    if (!command) return E_INVALIDARG;
    const CQ7DataModelItem* item = command->DataItem();
    const std::int32_t itemId = item ? item->PropertyId() : 0;
    std::int32_t groupId = 0;
    command->GetDropGroupID(&groupId);
    switch (action) {
    case CA_SetValue:
        NameIfUndoable(command, "Drop Target Group Set Value");
        return Finish(command, SetGroupValue(groupId, item, item ? item->Value() : VARIANT(), command));
    case CA_Create:
        if (itemId == kPropDropGroupName) {
            NameIfUndoable(command, "Drop Group Create");
            return Finish(command, CreateFromCommand(command));
        }
        if (itemId == kPropDropGroupItem) {
            NameIfUndoable(command, "Drop Group Add Target");
            return Finish(command, AddTargetFromCommand(command));
        }
        return Finish(command, S_OK);
    case CA_Destroy:
        if (itemId == kPropDropGroupName) {
            NameIfUndoable(command, "Drop Group Delete");
            return Finish(command, DeleteFromCommand(command));
        }
        if (itemId == kPropDropGroupItem) {
            NameIfUndoable(command, "Drop Group Remove Target");
            return Finish(command, RemoveTargetFromCommand(command));
        }
        return Finish(command, S_OK);
    case CA_Paste:
        if (itemId == kPropDropGroupName) return Finish(command, PasteGroup(command));
        if (itemId == kPropDropGroupItem) return Finish(command, PasteMember(command));
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid DMID received ->%d<-\n", itemId);
        return Finish(command, S_OK);
    default:
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Invalid command action received ->%d<-\n", action);
        return Finish(command, S_FALSE);
    }
}

HRESULT CQ8DropGroupContainer::CreateFromCommand(CQ8Command* command)
{
    const VARIANT& value = command->DataItem()->Value();
    if (value.vt() != VT_BSTR) return S_OK;
    const HRESULT hr = CreateGroupFromVariant(value, 0);
    if (hr != S_OK) return hr;
    CQ8DropTargetGroup* group = nullptr;
    if (FindGroupByName(value.bstrVal(), &group) != S_OK) return E_FAIL;
    command->SetDropGroupID(group->ID());
    return RecordWithGroup(m_owner, command, group, value);
}

HRESULT CQ8DropGroupContainer::AddTargetFromCommand(CQ8Command* command)
{
    std::int32_t groupId = 0;
    command->GetDropGroupID(&groupId);
    if (groupId <= 0) return S_OK;
    const CQ7DataModelItem* item = command->DataItem();
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    IntegerOf(item->FindChild(kPropDropGroupItemPageId), &pageId);
    IntegerOf(item->FindChild(kPropDropGroupItemButtonId), &buttonId);
    if (pageId <= 0 || buttonId <= 0) return S_OK;
    std::int32_t index = 0;
    const HRESULT hr = AddTarget(groupId, pageId, buttonId, TextOf(item->FindChild(kPropDropGroupItemPageName)),
                                 TextOf(item->FindChild(kPropDropGroupItemButtonName)), &index);
    if (hr != S_OK) return hr;
    CQ8DropTargetGroup* group = nullptr;
    FindGroup(groupId, &group);
    return RecordWithGroup(m_owner, command, group, item->Value());
}

HRESULT CQ8DropGroupContainer::DeleteFromCommand(CQ8Command* command)
{
    const VARIANT& value = command->DataItem()->Value();
    CQ8DropTargetGroup* group = nullptr;
    if (value.vt() != VT_BSTR || value.bstrVal().empty() || FindGroupByName(value.bstrVal(), &group) != S_OK)
        return E_INVALIDARG;
    command->SetDropGroupID(group->ID());
    // The snapshot first, then the draggable buttons lose the group.
    const HRESULT recorded = RecordWithGroup(m_owner, command, group, value);
    if (FAILED(recorded)) return recorded;
    if (m_owner) m_owner->ClearDropGroupButtons(group->ID());
    return DeleteGroup(group);
}

HRESULT CQ8DropGroupContainer::RemoveTargetFromCommand(CQ8Command* command)
{
    std::int32_t groupId = 0;
    command->GetDropGroupID(&groupId);
    if (groupId <= 0) return S_OK;
    const CQ7DataModelItem* item = command->DataItem();
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    CQ8DropTargetGroup* group = nullptr;
    if (!IntegerOf(item->FindChild(kPropDropGroupItemPageId), &pageId) ||
        !IntegerOf(item->FindChild(kPropDropGroupItemButtonId), &buttonId) || pageId < 1 || buttonId < 1 ||
        FindGroup(groupId, &group) != S_OK)
        return E_INVALIDARG;
    const HRESULT recorded = RecordWithGroup(m_owner, command, group, item->Value());
    if (FAILED(recorded)) return recorded;
    return RemoveTarget(groupId, pageId, buttonId);
}

HRESULT CQ8DropGroupContainer::PasteGroup(CQ8Command* command)
{
    std::int32_t groupId = 0;
    command->GetDropGroupID(&groupId);
    if (groupId == 0 || command->Text().empty()) return S_OK;
    if (groupId < 0) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseCommandText(command, &tree);
    if (hr != S_OK) return hr;
    std::unique_ptr<CQ8DropTargetGroup> group(new (std::nothrow) CQ8DropTargetGroup());
    if (!group) return E_OUTOFMEMORY;
    if (m_owner) group->SetPanel(m_owner);
    // Read first: a group that fails to read leaves the one it would replace.
    hr = group->ReadData(tree.get(), this, groupId);
    if (hr != S_OK) return hr;
    for (const auto& g : m_groups)
        if (g->ID() != groupId && TextCompare::EqualsNoCase(g->Name(), group->Name())) return kNameNotUnique;
    CQ8DropTargetGroup* pasted = group.get();
    const auto same = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g->ID() == groupId; });
    if (same != m_groups.end()) {
        *same = std::move(group);
    } else {
        try {
            m_groups.push_back(std::move(group));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    command->SetDropGroupID(groupId);
    return RecordWithGroup(m_owner, command, pasted, VARIANT());
}

HRESULT CQ8DropGroupContainer::PasteMember(CQ8Command* command)
{
    std::int32_t groupId = 0;
    command->GetDropGroupID(&groupId);
    if (groupId == 0 || command->Text().empty()) return S_OK;
    CQ8DropTargetGroup* group = nullptr;
    if (groupId < 0 || FindGroup(groupId, &group) != S_OK) return E_INVALIDARG;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ParseCommandText(command, &tree);
    if (hr != S_OK) return hr;
    hr = group->ReadMember(tree.get());
    if (hr != S_OK) return hr;
    command->SetDropGroupID(groupId);
    return RecordWithGroup(m_owner, command, group, VARIANT());
}

HRESULT CQ8DropGroupContainer::ReadData(const CQ7DataModelItem* item)
{
    if (!item || item->PropertyId() != kPropPanelDropGroupList) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* entry = item->ChildAt(i);
        if (entry->PropertyId() != kPropDropGroupEntry) continue;
        CQ8DropTargetGroup* group = nullptr;
        bool tried = false;
        std::int32_t id = 0;
        std::string name;
        for (std::int32_t c = 0; c < entry->ChildCount(); ++c) {
            const CQ7DataModelItem* child = entry->ChildAt(c);
            switch (child->PropertyId()) {
            case kPropDropGroupId: IntegerOf(child, &id); break;
            case kPropDropGroupName: name = TextOf(child); break;
            case kPropDropGroupItemList:
                for (std::int32_t m = 0; group && m < child->ChildCount(); ++m) {
                    const CQ7DataModelItem* member = child->ChildAt(m);
                    if (member->PropertyId() != kPropDropGroupItem) continue;
                    std::int32_t index = -1;
                    std::int32_t pageId = 0;
                    std::int32_t buttonId = 0;
                    IntegerOf(member->FindChild(kPropDropGroupItemIndex), &index);
                    IntegerOf(member->FindChild(kPropDropGroupItemPageId), &pageId);
                    IntegerOf(member->FindChild(kPropDropGroupItemButtonId), &buttonId);
                    if (index < 0 || pageId < 1 || buttonId < 1) {
                        result = CQ8DropTargetGroup::kCorruptData;
                        continue;
                    }
                    result = group->AddMember(pageId, buttonId, TextOf(member->FindChild(kPropDropGroupItemPageName)),
                                              TextOf(member->FindChild(kPropDropGroupItemButtonName)), &index, true);
                }
                break;
            default: break;
            }
            if (!tried && !name.empty() && id > 0) {
                tried = true;
                // The group just made, not the first of its id: ids given
                // by the file are not checked, and a repeated id must not
                // send these members into the earlier group.
                result = CreateGroup(name, id);
                if (result == S_OK) group = m_groups.back().get();
            }
        }
    }
    return result;
}

HRESULT CQ8DropGroupContainer::WriteData(CQ7DataModelItem* parent) const
{
    if (!parent) return E_INVALIDARG;
    if (m_groups.empty()) return S_OK;
    std::unique_ptr<CQ7DataModelItem> list(new (std::nothrow) CQ7DataModelItem(kPropPanelDropGroupList));
    if (!list) return E_OUTOFMEMORY;
    for (const auto& g : m_groups) {
        CQ7DataModelItem* entry = nullptr;
        HRESULT hr = AddChildValue(list.get(), kPropDropGroupEntry, VARIANT(), &entry);
        if (hr == S_OK) hr = AddChildValue(entry, kPropDropGroupId, VARIANT::I4(g->ID()));
        if (hr == S_OK) hr = AddChildValue(entry, kPropDropGroupName, VARIANT::Bstr(g->Name()));
        if (hr == S_OK && g->GetCount() > 0) {
            CQ7DataModelItem* members = nullptr;
            hr = AddChildValue(entry, kPropDropGroupItemList, VARIANT(), &members);
            for (std::int32_t n = 0; hr == S_OK && n < g->GetCount(); ++n) {
                const CQ8DropGroupItem* m = nullptr;
                g->GetItem(n, &m);
                std::int32_t port = 1;
                std::int32_t code = 0;
                if (m_owner) {
                    std::int32_t p = 0;
                    std::int32_t c = 0;
                    if (m_owner->FindCodeMap(CQ7PanelCodeMaps::CodeMapAddress, m->pageId, m->buttonId, &p, &c) == S_OK) {
                        port = p;
                        code = c;
                    }
                }
                CQ7DataModelItem* item = nullptr;
                hr = AddChildValue(members, kPropDropGroupItem, VARIANT(), &item);
                // The position in index order, not the stored index: the
                // gaps of removed members close on the next read.
                if (hr == S_OK)
                    hr = AddChildValue(item, kPropDropGroupItemIndex, VARIANT::I2(static_cast<std::int16_t>(n)));
                if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemPageId, VARIANT::I4(m->pageId));
                if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemPageName, VARIANT::Bstr(m->pageName));
                if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemButtonId, VARIANT::I4(m->buttonId));
                if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemButtonName, VARIANT::Bstr(m->buttonName));
                if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemAddressPort, VARIANT::I4(port));
                if (hr == S_OK) hr = AddChildValue(item, kPropDropGroupItemAddressCode, VARIANT::I4(code));
            }
        }
        if (hr != S_OK) return hr;
    }
    const HRESULT hr = parent->AddChild(list.get());
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    list.release();
    return S_OK;
}

HRESULT MakeDropGroupSnapshotPath(std::int32_t propertyId, CQ7DataModelItem* parent, CQ7DataModelItem** out)
{
    if (!parent || !out) return E_INVALIDARG;
    CQ7DataModelItem* list = nullptr;
    HRESULT hr = AddChildValue(parent, kPropPanelDropGroupList, VARIANT(), &list);
    CQ7DataModelItem* deepest = list;
    if (hr == S_OK && propertyId > kPropPanelDropGroupList)
        hr = AddChildValue(list, kPropDropGroupEntry, VARIANT(), &deepest);
    if (hr == S_OK && propertyId > kPropDropGroupEntry)
        hr = AddChildValue(deepest, kPropDropGroupItemList, VARIANT(), &deepest);
    if (hr != S_OK) return hr;
    *out = deepest;
    return S_OK;
}

}  // namespace Q8DataModel
