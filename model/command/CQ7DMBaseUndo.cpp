// Undo recording of the model object base: the redo and undo backup commands
// that one change leaves on the command that caused it.
#include "model/command/CQ7DMBase.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/ITextTransport.h"
#include "model/hosts/IUndoTargetAccess.h"
#include "model/core/ModelTrace.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <initializer_list>
#include <memory>
#include <new>

namespace {

// Not owned. While it is null, MakeSnapshot and TargetName fail with E_FAIL, and an undo that
// needs either cannot be recorded.
IUndoTargetAccess* g_targetAccess = nullptr;

// Events and action kinds are recognised as closed id ranges, so an event id added outside these
// two ends would not be treated as an event here.
constexpr std::int32_t kFirstEvent = kPropEventShowPage;
constexpr std::int32_t kLastEvent = kPropEventDrop;
constexpr std::int32_t kFirstActionKind = kPropActionString;
constexpr std::int32_t kLastActionKind = kPropActionLaunch;
constexpr std::int32_t kPopupTypeAppWindow = 3;

bool IsEvent(std::int32_t id) { return id >= kFirstEvent && id <= kLastEvent; }

std::int32_t ItemId(const CQ8Command& c)
{
    return c.DataItem() ? c.DataItem()->PropertyId() : 0;
}

// A positive 32-bit id held by a child item.
bool ChildId(const CQ7DataModelItem* child, std::int32_t expectedId, std::int32_t* out)
{
    // The output is written only when id and type both fit. The test for a positive value is left
    // to the callers.
    if (!child || child->PropertyId() != expectedId || child->Value().vt() != VT_I4) return false;
    *out = child->Value().lVal();
    return true;
}

const CQ7DataModelItem* FindChild(const CQ7DataModelItem* item, std::int32_t id)
{
    // Null is passed through, so a lookup can be nested in ChildId, which takes a null child as
    // not found.
    return item ? item->FindChild(id) : nullptr;
}

// Replaces the command's property item by a new item with that id and value.
HRESULT ReplaceItem(CQ8Command& c, std::int32_t id, const VARIANT& value)
{
    // The whole item is exchanged, children included, so pointers into the command's old item must
    // not be used after this call.
    auto item = std::make_unique<CQ7DataModelItem>(id);
    VARIANT v(value);
    item->SetValue(&v);
    c.SetDataItem(std::move(item));
    return S_OK;
}

// Builds root > chain... , lets the object write itself under the last item
// and turns the tree into text.
HRESULT MakeSnapshot(const CQ8Command& source, ITextTransport* transport, UndoSnapshot kind,
                     const UndoSnapshotArgs& args, std::initializer_list<std::int32_t> chain, std::string* text,
                     CQ7DataModelItem** extraParent = nullptr)
{
    IUndoTargetAccess* access = g_targetAccess;
    // Both helpers are needed: the access writes the object into the tree and the transport turns
    // the tree into text.
    if (!access || !transport) return E_FAIL;
    std::unique_ptr<CQ7DataModelItem> root;
    CQ7DataModelItem* parent = nullptr;
    // The first id becomes the root and each later one a child of the item before it, so parent
    // ends at the deepest item. For a panel and a sub-page set list, the set is written under the
    // list.
    for (std::int32_t id : chain) {
        auto item = std::make_unique<CQ7DataModelItem>(id);
        // The raw pointer is taken before ownership moves into the tree, because the next round
        // still needs it as parent.
        CQ7DataModelItem* raw = item.get();
        if (!root)
            root = std::move(item);
        else
            parent->AddChild(item.release());
        parent = raw;
        if (extraParent && id == kPropDynamicResourceList) *extraParent = raw;
    }
    // Without a chain the object is written directly under a panel item.
    if (!root) {
        root = std::make_unique<CQ7DataModelItem>(kPropPanelPanel);
        parent = root.get();
    }
    // Only a caller that passes extraParent gets this step. The list goes from resource, to
    // resource and type, to type and resource, with the resource taken out and appended again.
    if (extraParent && *extraParent) {
        // The dynamic-resource list names its kind: 2, data sources.
        VARIANT type = VARIANT::I2(2);
        auto typeItem = std::make_unique<CQ7DataModelItem>(kPropDynamicType, &type);
        (*extraParent)->AddChild(typeItem.release());
        // The resource item follows its kind; the chain built it first.
        CQ7DataModelItem* resource = (*extraParent)->ChildAt(0);
        (*extraParent)->RemoveChild(resource, false);
        (*extraParent)->AddChild(resource);
    }
    HRESULT hr = access->WriteSnapshot(source, kind, args, parent);
    if (FAILED(hr)) return hr;
    VARIANT out;
    // The text is made from the root, not from parent, so it includes the enclosing chain.
    hr = transport->FormatText(kTransportFormatXmlText, &out, root.get(), 0);
    if (FAILED(hr)) return hr;
    // The caller's text is assigned only after every step has succeeded.
    if (out.vt() != VT_BSTR) return E_FAIL;
    *text = out.bstrVal();
    return S_OK;
}

HRESULT SetSnapshotText(CQ8Command& backup, const CQ8Command& source, ITextTransport* transport,
                        UndoSnapshot kind, const UndoSnapshotArgs& args = {},
                        std::initializer_list<std::int32_t> chain = {})
{
    std::string text;
    HRESULT hr = MakeSnapshot(source, transport, kind, args, chain, &text);
    // On failure the backup keeps the text it copied from the command.
    if (FAILED(hr)) return hr;
    backup.SetText(VARIANT::Bstr(std::move(text)));
    return S_OK;
}

HRESULT TargetName(const CQ8Command& source, UndoTarget target, std::string* out)
{
    if (!g_targetAccess) return E_FAIL;
    return g_targetAccess->GetTargetName(source, target, out);
}

HRESULT NameItem(CQ8Command& backup, const CQ8Command& source, UndoTarget target, std::int32_t itemId)
{
    std::string name;
    HRESULT hr = TargetName(source, target, &name);
    // A failed name lookup leaves the backup's own data item in place.
    if (FAILED(hr)) return hr;
    return ReplaceItem(backup, itemId, VARIANT::Bstr(std::move(name)));
}

}  // namespace

void SetUndoTargetAccess(IUndoTargetAccess* access) { g_targetAccess = access; }
IUndoTargetAccess* GetUndoTargetAccess() { return g_targetAccess; }

namespace {

// The object side of recording: a backup command shaped from the current one.
class CUndoRecorder {
public:
    // The recorder holds references and a plain pointer only. It lives inside one RecordUndo call,
    // while object and command stay put.
    CUndoRecorder(const CQ7DMBase& object, const CQ8Command& command, ITextTransport* transport)
        : m_object(object), m_cmd(command), m_transport(transport)
    {
    }

    std::unique_ptr<CQ8Command> MakeBackup() const
    {
        auto backup = std::make_unique<CQ8Command>();
        *backup = m_cmd;
        // The copy must not carry an undo record of its own. The target ids are filled in last,
        // because the assignment before would overwrite them.
        backup->SetMemento(nullptr);
        m_object.CopyCommandTargets(backup.get());
        return backup;
    }

    // ShapeRedo reports no result; a failure code that makes RecordUndo drop the record comes from
    // ShapeUndo.
    void ShapeRedo(CQ8Command& redo, const VARIANT* oldValue) const;
    // hasUndo false: the change has no inverse command (replace, edit).
    HRESULT ShapeUndo(CQ8Command& undo, const VARIANT* oldValue, bool* hasUndo) const;

private:
    void RedoCreate(CQ8Command& redo) const;
    HRESULT UndoDestroy(CQ8Command& undo) const;
    HRESULT UndoEventDestroy(CQ8Command& undo) const;

    const CQ7DMBase& m_object;
    const CQ8Command& m_cmd;
    ITextTransport* m_transport;
};

void CUndoRecorder::ShapeRedo(CQ8Command& redo, const VARIANT* oldValue) const
{
    const std::int32_t action = m_cmd.Action();
    const std::int32_t type = m_cmd.Type();
    const std::int32_t itemId = ItemId(m_cmd);
    // This first switch settles the actions whose redo is complete after it. The others, such as
    // destroy, set value and move, go on to the second switch, which mainly gives the redo a
    // display name.
    switch (action) {
    case CA_Create:
        RedoCreate(redo);
        return;
    case CA_Paste:
        // For these two types oldValue carries the pasted text, which the redo needs in order to
        // paste the same content again.
        if ((type == CT_PaletteEntry || type == CT_AppWindow) && oldValue) redo.SetText(*oldValue);
        return;
    case CA_Open:  // only a palette import is recorded
        // The redo pastes the palette from a snapshot under its name, so it does not open the
        // source a second time.
        redo.SetAction(CA_Paste);
        NameItem(redo, m_cmd, UndoTarget::Palette, kPropPaletteListName);
        SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::Palette);
        return;
    // The plain copy of the command already serves as the redo.
    case CA_Replace:
    case CA_Edit:
        return;
    default:
        break;
    }
    switch (type) {
    case CT_SubPageSet:
        if (itemId == kPropSubPageSetName) {
            if (action == CA_Destroy) redo.SetNameIfEmpty("Sub-Page Set Delete");
            if (action == CA_SetValue) redo.SetNameIfEmpty("Sub-Page Set Rename");
        } else if (itemId == kPropSubPageSetItem) {
            if (action == CA_Destroy) redo.SetNameIfEmpty("Sub-Page Item Delete");
            if (action == CA_MoveUp) redo.SetNameIfEmpty("Sub-Page Item Move Up");
            if (action == CA_MoveDown) redo.SetNameIfEmpty("Sub-Page Item Move Down");
        }
        break;
    case CT_EventAction:
        if (IsEvent(itemId) && action == CA_Destroy)
            redo.SetNameIfEmpty(m_cmd.DataItem()->ChildCount() > 0 ? "Action Delete" : "Modify Event");
        break;
    case CT_AppWindow: {
        // This copies the command anew, sub-commands included, so clearing the memento and
        // completing the target ids have to be repeated after it.
        redo.CopyWithSubCommands(&m_cmd);
        redo.SetMemento(nullptr);
        m_object.CopyCommandTargets(&redo);
        if (itemId == kPropPageAppParameters) {
            if (!m_cmd.IsComposite() && (action == CA_Destroy || action == CA_Cut))
                redo.SetNameIfEmpty("App Parameters Delete");
            else if (m_cmd.IsComposite() && action == CA_Destroy)
                redo.SetNameIfEmpty("Modify App Parameters");
        }
        break;
    }
    case CT_DropGroup:
        if (itemId == kPropDropGroupName) {
            if (action == CA_Destroy) redo.SetNameIfEmpty("Drop Target Group Delete");
            if (action == CA_SetValue) redo.SetNameIfEmpty("Drop Target Group Rename");
        } else if (itemId == kPropDropGroupItem && action == CA_Destroy) {
            redo.SetNameIfEmpty("Drop Group Item Delete");
        }
        break;
    default:
        break;
    }
}

// Turns most creations into a paste or insert of a snapshot, so that a redo brings back the object
// with its content. Types without a case keep the copied create command.
void CUndoRecorder::RedoCreate(CQ8Command& redo) const
{
    const std::int32_t type = m_cmd.Type();
    const std::int32_t itemId = ItemId(m_cmd);
    const CQ7DataModelItem* item = m_cmd.DataItem();
    switch (type) {
    case CT_Page:
    case CT_DynSetupPage:
        redo.SetAction(CA_Paste);
        SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::Page);
        NameItem(redo, m_cmd, UndoTarget::Page, kPropPageName);
        return;
    case CT_PopupPage:
    case CT_DynSetupPopupPage:
        redo.SetAction(CA_Paste);
        SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::PopupPage);
        NameItem(redo, m_cmd, UndoTarget::PopupPage, kPropPageName);
        return;
    case CT_Button:
    case CT_ListBox:
    case CT_AddressedButton:
        redo.SetAction(CA_Paste);
        SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::Button);
        return;
    case CT_State:
    case CT_MultiState: {
        // A state is inserted and not pasted, and the data item then carries the number it goes
        // back to. If the number cannot be read, the copied item stays.
        redo.SetAction(CA_Insert);
        SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::State);
        std::int32_t number = 0;
        if (g_targetAccess && g_targetAccess->GetTargetNumber(m_cmd, UndoTarget::State, &number) == S_OK)
            ReplaceItem(redo, kPropStateNumber, VARIANT::I4(number));
        return;
    }
    case CT_BitmapEntry:
    case CT_DynamicImage:
    case CT_DynamicData:
        // The creation runs again, with the ids it gave the new object.
        m_object.CopyCommandTargets(&redo);
        return;
    case CT_DataMapping:
        redo.SetAction(CA_Paste);
        if (itemId == kPropDynamicDynDataMappingName) {
            redo.SetNameIfEmpty("Dyn. Data Map Create");
            std::string text;
            // This pointer is filled only to make MakeSnapshot add the type item. The tree is
            // freed when that call returns, so the pointer must not be followed afterwards.
            CQ7DataModelItem* list = nullptr;
            if (MakeSnapshot(m_cmd, m_transport, UndoSnapshot::DataMappingDefinition, {},
                             {kPropPanelPanel, kPropDynamicResourceList, kPropDynamicResource, kPropDynamicDynDataMappingList}, &text,
                             &list) == S_OK)
                redo.SetText(VARIANT::Bstr(std::move(text)));
        }
        return;
    case CT_SubPageSet:
        redo.SetAction(CA_Paste);
        if (itemId == kPropSubPageSetName) {
            redo.SetNameIfEmpty("Sub-Page Set Create");
            SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::SubPageSet, {}, {kPropPanelPanel, kPropPanelSubPageSetList});
        } else if (itemId == kPropSubPageSetItem) {
            redo.SetNameIfEmpty("Sub-Page Item Delete");
            UndoSnapshotArgs args;
            // The page id is expected in the first child, and a snapshot is taken only for an id
            // of 1 or more.
            if (ChildId(item->ChildAt(0), kPropSubPageSetItemPageId, &args.pageId) && args.pageId >= 1)
                SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::SubPageSetItem, args, {kPropSubPageSetItemList});
        }
        return;
    case CT_EventAction:
        redo.SetAction(CA_Paste);
        if (item && item->ChildCount() > 0) {
            redo.SetNameIfEmpty("Action Paste");
            // The item is the event, its first child the action kind and an optional second child
            // the position. A first child outside the action range ends the shaping without a
            // snapshot.
            const std::int32_t kindId = item->ChildAt(0)->PropertyId();
            if (kindId < kFirstActionKind || kindId > kLastActionKind) return;
            UndoSnapshotArgs args;
            args.eventId = itemId;
            std::int32_t index = 0;
            m_cmd.GetEventActionIndex(&index);
            // A second child with an integer value wins over the command's own index: command
            // index 0 and child value 2 give 2.
            if (item->ChildCount() > 1) {
                std::int64_t v = 0;
                if (item->ChildAt(1)->Value().GetInteger(v)) index = static_cast<std::int32_t>(v);
            }
            args.index = index;
            // The event id is the whole chain here, so the event item itself is the root of the
            // text.
            SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::EventAction, args, {itemId});
        }
        return;
    case CT_DropGroup:
        redo.SetAction(CA_Paste);
        if (itemId == kPropDropGroupName) {
            redo.SetNameIfEmpty("Drop Target Group Create");
            SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::DropGroup, {}, {kPropPanelPanel, kPropPanelDropGroupList});
        } else if (itemId == kPropDropGroupItem) {
            redo.SetNameIfEmpty("Drop Target Item Delete");
            UndoSnapshotArgs args;
            // A drop target is named by page and button together; both ids must be present and at
            // least 1 before a snapshot is taken.
            if (ChildId(FindChild(item, kPropDropGroupItemPageId), kPropDropGroupItemPageId, &args.pageId) &&
                ChildId(FindChild(item, kPropDropGroupItemButtonId), kPropDropGroupItemButtonId, &args.buttonId) &&
                args.pageId >= 1 && args.buttonId >= 1)
                SetSnapshotText(redo, m_cmd, m_transport, UndoSnapshot::DropGroupTarget, args,
                                {kPropDropGroupItemList});
        }
        return;
    default:
        return;  // the creation runs again as it was
    }
}

HRESULT CUndoRecorder::ShapeUndo(CQ8Command& undo, const VARIANT* oldValue, bool* hasUndo) const
{
    *hasUndo = true;
    const std::int32_t type = m_cmd.Type();
    switch (m_cmd.Action()) {
    case CA_SetValue: {
        // The undo starts as a copy of the command, so its item still holds the new value. Putting
        // the old value in its place turns it into the inverse command.
        CQ7DataModelItem* item = undo.DataItem();
        if (!item) {
            TraceText("ERROR: Unable to reference the previous DataModelItem for the memento");
            return E_INVALIDARG;
        }
        CQ7DataModelItem* target = item;
        // An event keeps the value one level down: the first child that is not an action item
        // receives it. If there is no such child, the event item itself does.
        if (IsEvent(item->PropertyId())) {
            for (std::int32_t i = 0; i < item->ChildCount(); ++i)
                if (item->ChildAt(i)->PropertyId() != kPropActionItem) {
                    target = item->ChildAt(i);
                    break;
                }
        }
        // A bitmap entry whose name is cleared leaves the state: setting the
        // old name back would find no entry, so the undo makes the entry
        // again at its place, as the undo of its deletion does (where the
        // entry cannot be copied, the old name is set back as before).
        if (type == CT_BitmapEntry && item->PropertyId() == kPropBitmapBitmap && item->Value().vt() == VT_BSTR &&
            item->Value().bstrVal().empty() && oldValue && oldValue->vt() == VT_BSTR &&
            !oldValue->bstrVal().empty()) {
            UndoSnapshotArgs args;
            args.index = m_cmd.ItemIndex();
            std::string text;
            // If the snapshot fails, control goes on below and the old name is set back instead.
            if (SUCCEEDED(MakeSnapshot(m_cmd, m_transport, UndoSnapshot::BitmapEntry, args, {}, &text))) {
                undo.SetAction(CA_Create);
                undo.SetText(VARIANT::Bstr(std::move(text)));
                // ReplaceItem frees the item that item and target point to, so the function has to
                // return here.
                return ReplaceItem(undo, kPropStateBitmapEntryCount, VARIANT::I4(args.index));
            }
        }
        // Without an old value the undo sets an empty variant.
        VARIANT old = oldValue ? *oldValue : VARIANT();
        HRESULT hr = target->SetValue(&old);
        if (FAILED(hr)) return hr;
        // When the override was on before the change, the flag alone is not enough, so the undo
        // also carries a snapshot of the button's override data.
        if (item->PropertyId() == kPropButtonOverrideGlobalSettings && oldValue && oldValue->vt() == VT_BOOL &&
            oldValue->boolVal() == VARIANT_TRUE)
            return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::ButtonOverride);
        return S_OK;
    }
    case CA_Create: {
        // The undo needs no snapshot, only the target ids that MakeBackup completed.
        undo.SetAction(CA_Destroy);
        switch (type) {
        case CT_Page: undo.SetNameIfEmpty("Page Create"); break;
        case CT_PopupPage: {
            // The type stays 0 when it cannot be asked for, which gives the general popup page
            // name.
            std::int32_t popupType = 0;
            if (g_targetAccess) g_targetAccess->GetPopupType(m_cmd, &popupType);
            undo.SetNameIfEmpty(popupType == kPopupTypeAppWindow ? "Application Window Create"
                                                                 : "Popup Page Create");
            break;
        }
        case CT_Button:
        case CT_AddressedButton: undo.SetNameIfEmpty("Button Create"); break;
        case CT_State: undo.SetNameIfEmpty("State Create"); break;
        case CT_Palette: undo.SetNameIfEmpty("Palette Create"); break;
        case CT_BitmapEntry: undo.SetNameIfEmpty("Bitmap Entry Create"); break;
        case CT_ListBox: undo.SetNameIfEmpty("List Box Create"); break;
        default: break;
        }
        return S_OK;
    }
    case CA_Insert:
        undo.SetAction(CA_Destroy);
        return S_OK;
    case CA_Destroy:
    case CA_Cut:
        return UndoDestroy(undo);
    case CA_Paste:
        // These two pastes are not undone by a destroy: the undo keeps the copied paste action and
        // gets the snapshot as its text.
        if (type == CT_PaletteEntry)
            return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::PaletteEntry);
        if (type == CT_AppWindow)
            return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::AppWindowParameters);
        undo.SetAction(CA_Destroy);
        return S_OK;
    case CA_Open:
        undo.SetAction(CA_Destroy);
        return S_OK;
    case CA_MoveUp:
    case CA_MoveDown: {
        // The opposite move needs the old value in the item, if one was passed, because the copy
        // still describes the forward move.
        undo.SetAction(m_cmd.Action() == CA_MoveUp ? CA_MoveDown : CA_MoveUp);
        CQ7DataModelItem* item = undo.DataItem();
        if (item && oldValue) {
            VARIANT old(*oldValue);
            item->SetValue(&old);
        }
        return S_OK;
    }
    case CA_Replace:
    case CA_Edit:
        *hasUndo = false;
        return S_OK;
    // An action without a case counts as a failure, and RecordUndo then drops the redo command as
    // well.
    default:
        return E_OUTOFMEMORY;
    }
}

// Builds the command that brings a deleted object back. The snapshot reads the live object, so
// RecordUndo has to run before the object is removed.
HRESULT CUndoRecorder::UndoDestroy(CQ8Command& undo) const
{
    const std::int32_t type = m_cmd.Type();
    const std::int32_t itemId = ItemId(m_cmd);
    const CQ7DataModelItem* item = m_cmd.DataItem();
    HRESULT hr = S_OK;
    switch (type) {
    case CT_Page:
    case CT_DynSetupPage:
    case CT_PopupPage:
    case CT_DynSetupPopupPage: {
        // The DynSetup page types share the snapshot kind and name of the plain ones.
        const bool page = type == CT_Page || type == CT_DynSetupPage;
        undo.SetAction(CA_Paste);
        hr = SetSnapshotText(undo, m_cmd, m_transport, page ? UndoSnapshot::Page : UndoSnapshot::PopupPage);
        if (FAILED(hr)) return hr;
        return NameItem(undo, m_cmd, page ? UndoTarget::Page : UndoTarget::PopupPage, kPropPageName);
    }
    case CT_Button:
    case CT_ListBox:
    case CT_AddressedButton:
        undo.SetAction(CA_Paste);
        return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::Button);
    case CT_State:
    case CT_MultiState:
        undo.SetAction(CA_Insert);
        hr = SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::State);
        if (FAILED(hr)) return hr;
        // The insert finds the place for the state in its data item, so the copied item is
        // replaced by the command's state id.
        return ReplaceItem(undo, kPropStateNumber, VARIANT::I4(m_cmd.StateID()));
    case CT_Palette:
        undo.SetAction(CA_Paste);
        hr = NameItem(undo, m_cmd, UndoTarget::Palette, kPropPaletteListName);
        if (FAILED(hr)) return hr;
        return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::Palette);
    case CT_BitmapEntry: {
        // A bitmap entry comes back through create: the text holds the entry and the data item its
        // index. For item index 2, both the snapshot and the item use 2.
        undo.SetAction(CA_Create);
        UndoSnapshotArgs args;
        args.index = m_cmd.ItemIndex();
        hr = SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::BitmapEntry, args);
        if (FAILED(hr)) return hr;
        return ReplaceItem(undo, kPropStateBitmapEntryCount, VARIANT::I4(args.index));
    }
    case CT_DynamicImage:
    case CT_DynamicData:
    case CT_DataMapping: {
        undo.SetAction(CA_Paste);
        const UndoSnapshot kind = type == CT_DynamicImage  ? UndoSnapshot::DynamicImage
                                  : type == CT_DynamicData ? UndoSnapshot::DynamicData
                                                           : UndoSnapshot::DataMapping;
        return SetSnapshotText(undo, m_cmd, m_transport, kind);
    }
    case CT_SubPageSet:
        undo.SetAction(CA_Paste);
        if (itemId == kPropSubPageSetName) {
            undo.SetNameIfEmpty("Sub-Page Set Delete");
            return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::SubPageSet, {},
                                   {kPropPanelPanel, kPropPanelSubPageSetList});
        }
        if (itemId == kPropSubPageSetItem) {
            undo.SetNameIfEmpty("Sub-Page Item Delete");
            UndoSnapshotArgs args;
            // Here an unusable page id is an error, whereas RedoCreate merely goes without the
            // snapshot: an undo that cannot name its page is not kept.
            if (!ChildId(item->ChildAt(0), kPropSubPageSetItemPageId, &args.pageId) || args.pageId <= 0) return E_FAIL;
            return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::SubPageSetItem, args,
                                   {kPropSubPageSetItemList});
        }
        return S_OK;
    case CT_EventAction:
        return UndoEventDestroy(undo);
    case CT_AppWindow:
        undo.SetAction(CA_Paste);
        return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::AppWindowParameters);
    case CT_DropGroup:
        undo.SetAction(CA_Paste);
        if (itemId == kPropDropGroupName) {
            undo.SetNameIfEmpty("Drop Target Group Delete");
            return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::DropGroup);
        }
        if (itemId == kPropDropGroupItem) {
            undo.SetNameIfEmpty("Drop Group Item Delete");
            UndoSnapshotArgs args;
            // The checks run in order and stop at the first id that is absent or not positive, so
            // the snapshot call sees two usable ids.
            if (!ChildId(FindChild(item, kPropDropGroupItemPageId), kPropDropGroupItemPageId, &args.pageId) ||
                !ChildId(FindChild(item, kPropDropGroupItemButtonId), kPropDropGroupItemButtonId, &args.buttonId) ||
                args.pageId <= 0 || args.buttonId <= 0)
                return E_FAIL;
            return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::DropGroupTarget, args);
        }
        return S_OK;
    default:
        // Palette entries, images, sounds and button groups have no record
        // of their own here.
        return E_OUTOFMEMORY;
    }
}

HRESULT CUndoRecorder::UndoEventDestroy(CQ8Command& undo) const
{
    const CQ7DataModelItem* item = m_cmd.DataItem();
    if (!item || !IsEvent(item->PropertyId())) return E_FAIL;
    UndoSnapshotArgs args;
    args.eventId = item->PropertyId();
    // An event item without children stands for the whole event, so all its data is saved under a
    // panel item instead of a single action.
    if (item->ChildCount() == 0) {
        undo.SetNameIfEmpty("Modify Event");
        undo.SetAction(CA_Paste);
        return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::EventData, args, {kPropPanelPanel});
    }
    const CQ7DataModelItem* child = item->ChildAt(0);
    const CQ7DataModelItem* actionItem = nullptr;
    // Two shapes are accepted: event, action kind, then action item as its first child, or the
    // action item directly under the event. Any other shape fails below.
    if (child->PropertyId() >= kFirstActionKind && child->PropertyId() <= kLastActionKind)
        actionItem = child->ChildCount() > 0 ? child->ChildAt(0) : nullptr;
    else if (child->PropertyId() == kPropActionItem)
        actionItem = child;
    if (!actionItem) return E_FAIL;
    undo.SetAction(CA_Paste);
    // The action item's value is its position: a VT_I4 of 2 gives index 2, and a value of another
    // type counts as 0.
    args.index = actionItem->Value().vt() == VT_I4 ? actionItem->Value().lVal() : 0;
    if (args.index < 0) return E_FAIL;
    return SetSnapshotText(undo, m_cmd, m_transport, UndoSnapshot::EventAction, args, {args.eventId});
}

}  // namespace

HRESULT CQ7DMBase::RecordUndo(const VARIANT* oldValue)
{
    CQ8Command* cmd = m_command;
    // Without a current command the change is simply not recorded, and that is a success.
    if (!cmd) return S_OK;
    const std::int32_t action = cmd->Action();
    const std::int32_t type = cmd->Type();
    // Opening is recorded for palettes alone, which is why ShapeRedo can treat every open as a
    // palette import.
    if (!cmd->IsUndoable() || action == CA_Close || (action == CA_Open && type != CT_Palette)) return S_OK;

    HRESULT last = S_OK;
    std::unique_ptr<CQXMemento> memento;
    try {
        memento = std::make_unique<CQXMemento>();
    } catch (const std::bad_alloc&) {
        TraceText("ERROR: Unable to create a memento");
        return E_OUTOFMEMORY;
    }
    // The slot points at the record only while it is being built. Each way out below sets it back
    // to null, because the record then either belongs to the command or is freed.
    m_memento = memento.get();
    try {
        const CUndoRecorder recorder(*this, *cmd, m_transport);

        // The redo has its own handler: if memory runs out here, the undo is still built and
        // recorded without a redo.
        try {
            std::unique_ptr<CQ8Command> redo = recorder.MakeBackup();
            recorder.ShapeRedo(*redo, oldValue);
            // Backups keep ids and not object pointers, since the objects may be gone when they
            // run. MakeBackup has to come first, because it completes the ids from those pointers.
            redo->ClearObjectPointers();
            memento->SetRedoCommand(std::move(redo));
        } catch (const std::bad_alloc&) {
            TraceText("ERROR: Unable to create a redo backup command");
        }

        std::unique_ptr<CQ8Command> undo = recorder.MakeBackup();
        bool hasUndo = true;
        last = recorder.ShapeUndo(*undo, oldValue, &hasUndo);
        // Leaving here frees the local record with the redo already in it, so a failed undo adds
        // nothing to the command.
        if (FAILED(last)) {
            TraceText("ERROR: Unable to create a undo backup command");
            m_memento = nullptr;
            return last;
        }
        // For replace and edit only the redo is stored.
        if (hasUndo) {
            undo->ClearObjectPointers();
            memento->SetUndoCommand(std::move(undo));
        }

        // One command can change several properties. If it sets left and then width, the first
        // call leaves the record and the second adds its undo and redo to it as sub-commands.
        if (CQXMemento* existing = cmd->Memento()) {
            if (existing->RedoCommand() && memento->RedoCommand())
                existing->RedoCommand()->AddSubCommand(memento->ReleaseRedoCommand());
            if (existing->UndoCommand() && memento->UndoCommand())
                existing->UndoCommand()->AddSubCommand(memento->ReleaseUndoCommand());
            // The parts that were taken over now belong to the existing record; the rest is freed
            // here.
            memento.reset();
        } else {
            cmd->SetMemento(std::move(memento));
        }
        m_memento = nullptr;
        return S_OK;
    } catch (...) {
        m_memento = nullptr;
        return last;
    }
}
