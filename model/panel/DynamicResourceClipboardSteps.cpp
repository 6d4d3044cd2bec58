/*
 * Carries resource lists between item trees, text, the running command and the clipboard, and
 * builds the undo and redo records that go with them. On the way out, PlaceResourceList has a
 * callback fill a tree, formats it and stores the text; on the way in, PasteResourceList parses
 * such a text and hands the tree to its own callback. The shared state is the running command,
 * with its text, value list and memento, and the clipboard. RecordCut reads the clipboard, so it
 * must run after the copy has placed its text there.
 */
#include "model/panel/DynamicResourceClipboardSteps.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CQ7DMBase.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/DynamicResourceFiles.h"
#include "model/resources/CQ7DynamicResource.h"
#include "platform/Trace.h"

#include <new>

namespace DynamicResourceClipboardSteps {

namespace {
constexpr HRESULT kClipboardOpenFailed = MakeHResult(0xF0000803u);
}  // namespace

ITextTransport* TransportOf(const IQ7ResourceClipboardHost& panel)
{
    if (ITextTransport* transport = panel.PanelTransport()) return transport;
    return panel.DocManager() ? panel.DocManager()->GetTransport() : nullptr;
}

std::unique_ptr<CQ8Command> MakeStep(const IQ7ResourceClipboardHost& panel, std::int32_t type, std::int32_t action,
                                     const std::string& name)
{
    auto step = std::make_unique<CQ8Command>();
    step->SetAction(action);
    step->SetType(type);
    step->SetPanelID(panel.GetPanelID());
    step->SetUndoable(VARIANT_FALSE);
    step->SetName(name);
    return step;
}

void AddPart(std::unique_ptr<CQ8Command>* head, std::unique_ptr<CQ8Command> step)
{
    if (!*head)
        *head = std::move(step);
    else
        (*head)->AddSubCommand(std::move(step));
}

// Undo and redo are chains built by AddPart. For the ids 7, 8 and 9 the undo command destroys 7
// and has two sub-commands that destroy 8 and 9. The redo has one paste step for each text in the
// same way. An empty list leaves its slot with a null command.
std::unique_ptr<CQXMemento> MakeAddRecord(const IQ7ResourceClipboardHost& panel, std::int32_t type, const std::vector<std::int32_t>& ids,
                                          const std::vector<std::string>& texts, const std::string& undoName,
                                          const std::string& redoName)
{
    auto memento = std::make_unique<CQXMemento>();
    std::unique_ptr<CQ8Command> undo;
    for (std::int32_t id : ids) {
        std::unique_ptr<CQ8Command> step = MakeStep(panel, type, CA_Destroy, undoName);
        step->SetDynamicResourceID(id);
        AddPart(&undo, std::move(step));
    }
    memento->SetUndoCommand(std::move(undo));
    if (panel.GetNoRedoFlag() != VARIANT_TRUE) {
        std::unique_ptr<CQ8Command> redo;
        for (const std::string& text : texts) {
            std::unique_ptr<CQ8Command> step = MakeStep(panel, type, CA_Paste, redoName);
            step->SetText(VARIANT::Bstr(text));
            AddPart(&redo, std::move(step));
        }
        memento->SetRedoCommand(std::move(redo));
    }
    return memento;
}

// The first call makes the record and later ones join its undo command, so a paste that adds three
// resources one by one is undone as one command with two sub-commands. The steps carry the running
// command's name; command must not be null.
void AddRemoveStep(const IQ7ResourceClipboardHost& panel, std::int32_t type, CQ8Command* command, std::int32_t id)
{
    std::unique_ptr<CQ8Command> undo = MakeStep(panel, type, CA_Destroy, command->Name());
    undo->SetDynamicResourceID(id);
    if (CQXMemento* memento = command->Memento(); memento && memento->UndoCommand()) {
        memento->UndoCommand()->AddSubCommand(std::move(undo));
    } else {
        auto record = std::make_unique<CQXMemento>();
        record->SetUndoCommand(std::move(undo));
        command->SetMemento(std::move(record));
    }
}

void AttachRecord(CQ8Command* command, std::unique_ptr<CQXMemento> record)
{
    if (!command->Memento()) {
        command->SetMemento(std::move(record));
    } else {
        // MergeMementos works on two commands, so a temporary one carries the new record into the
        // merge.
        CQ8Command holder;
        holder.SetMemento(std::move(record));
        CQ7DMBase::MergeMementos(command, &holder);
    }
}

HRESULT WriteResourcesWithIds(std::int16_t listType, const std::vector<const CQ7DynamicResource*>& resources,
                              CQ7DataModelItem* root)
{
    if (!root) return E_INVALIDARG;
    try {
        // The list is built apart from the root, and the root is changed only after all resources
        // are written, so a resource that fails leaves the root as it was. The type item comes
        // first. Without resources the list is still added, holding just its type.
        auto list = std::make_unique<CQ7DataModelItem>(kPropDynamicResourceList);
        VARIANT type = VARIANT::I2(listType);
        list->AddChild(new CQ7DataModelItem(kPropDynamicType, &type));
        for (const CQ7DynamicResource* resource : resources) {
            if (!resource) continue;
            // Each resource writes its snapshot under a panel item of its own, from which
            // TakeResources fills the shared list.
            CQ7DataModelItem written(kPropPanelPanel);
            HRESULT hr = resource->WriteSnapshot(&written);
            if (FAILED(hr)) return hr;
            hr = DynamicResourceFiles::TakeResources(&written, list.get());
            if (FAILED(hr)) return hr;
        }
        root->SetPropertyID(kPropPanelPanel);
        return root->AddChild(list.release());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Makes a list of one resource and formats it with the transport that PasteResourceList parses
// with, so the text can serve as the text of a paste step. Any result but S_OK is passed on before
// text is touched.
HRESULT DefinitionText(const IQ7ResourceClipboardHost& panel, std::int16_t listType, const CQ7DynamicResource& resource,
                       std::string* text)
{
    CQ7DataModelItem root(kPropPanelPanel);
    const HRESULT hr = WriteResourcesWithIds(listType, {&resource}, &root);
    if (hr != S_OK) return hr;
    return ClipboardTrees::FormatTree(TransportOf(panel), &root, text);
}

HRESULT PasteResourceList(IQ7ResourceClipboardHost& panel, std::int32_t type, std::int32_t format, VARIANT_BOOL fromClipboard,
                          const std::function<HRESULT(CQ7DataModelItem*, VARIANT_BOOL)>& add)
{
    CQ8Command* command = panel.PanelCommand();
    std::string text;
    // Without the clipboard this is a replay, such as the redo made below, whose text travels in
    // the command itself. No text at all is S_FALSE, not an error.
    if (fromClipboard == VARIANT_FALSE) {
        if (!command || command->Text().empty()) return S_FALSE;
        text = command->Text();
    } else if (!ClipboardTrees::ReadClipboardText(format, &text) || text.empty()) {
        return S_FALSE;
    }
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ClipboardTrees::ParseTree(TransportOf(panel), text, &tree);
    // A parser result that is neither S_OK nor a failure becomes E_FAIL, since S_FALSE would tell
    // the caller that there was no text to paste.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    const bool user = fromClipboard != VARIANT_FALSE;
    // The record's address is noted before add runs, so that a new record can be told from one the
    // command already had, even when add returns a failure.
    const CQXMemento* before = command ? command->Memento() : nullptr;
    hr = add(tree.get(), user ? VARIANT_TRUE : VARIANT_FALSE);
    // A paste that skipped a damaged entry but added others has their undo
    // steps; it needs the redo as much as a whole one does.
    const bool added = command && command->Memento() && (hr == S_OK || command->Memento() != before);
    // Only a paste from the clipboard gets a redo; a replay from the command's text does not. The
    // redo holds the whole text, so it no longer depends on what the clipboard contains later. The
    // result returned is still that of add.
    if (user && added) {
        try {
            std::unique_ptr<CQ8Command> redo = MakeStep(panel, type, CA_Paste, command->Name());
            redo->SetText(VARIANT::Bstr(text));
            command->Memento()->SetRedoCommand(std::move(redo));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    return hr;
}

// Works on a copy of the value list and hands it back whole at the end. If the array cannot be
// made or the element not set, the command keeps its old list and no error is reported.
void StoreResourceId(CQ8Command* command, std::int32_t index, std::int32_t count, std::int32_t id)
{
    if (!command || index < 0) return;
    const VARIANT* held = command->ValueList();
    // A single id is replaced whatever the index is; it does not grow into an array.
    if (held && held->vt() == VT_I4) {
        command->SetValueList(VARIANT::I4(id));
        return;
    }
    const SAFEARRAY* ids = held && held->vt() == (VT_ARRAY | VT_I4) && held->parray() && held->parray()->Dims() == 1
                               ? held->parray()
                               : nullptr;
    std::int32_t lower = 0;
    if (ids) ids->GetLBound(1, &lower);
    VARIANT list;
    // An array that already reaches the index is copied as it is. The count is widened so that it
    // can be compared with the signed index.
    if (ids && static_cast<std::int64_t>(ids->ElementCount()) > index) {
        list = *held;
    } else {
        // Grown (or made) large enough for the index, with the ids it held.
        std::size_t size = static_cast<std::size_t>(index) + 1;
        if (count > index) size = static_cast<std::size_t>(count);
        if (ids && ids->ElementCount() > size) size = ids->ElementCount();
        std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_I4, lower, static_cast<std::uint32_t>(size));
        if (!array) return;
        for (std::size_t i = 0; i < array->ElementCount(); ++i)
            array->At(i) = ids && i < ids->ElementCount() ? ids->At(i) : VARIANT::I4(0);
        list = VARIANT::Array(std::move(*array));
    }
    // PutElement counts from the array's own lower bound, while At in the loop above counts from
    // 0. For lower bound 1 and index 2 the element set is number 3.
    const std::int32_t at = lower + index;
    if (list.parray()->PutElement(&at, VARIANT::I4(id)) == S_OK) command->SetValueList(list);
}

// Replaces any record the command had, so it must come before steps that add to that record. The
// command must not be null.
HRESULT RecordCut(const IQ7ResourceClipboardHost& panel, CQ8Command* command, std::int32_t type, std::int32_t format)
{
    std::string text;
    ClipboardTrees::ReadClipboardText(format, &text);
    try {
        auto memento = std::make_unique<CQXMemento>();
        auto redo = std::make_unique<CQ8Command>();
        *redo = *command;
        // The redo is a copy of the cut, so it is stripped of the record and object pointers it
        // took along and keeps the cut's other settings.
        redo->SetMemento(nullptr);
        redo->ClearObjectPointers();
        redo->SetUndoable(VARIANT_FALSE);
        memento->SetRedoCommand(std::move(redo));
        // Without text on the clipboard there is nothing to paste back, and the record holds the
        // redo alone.
        if (!text.empty()) {
            std::unique_ptr<CQ8Command> undo = MakeStep(panel, type, CA_Paste, command->Name());
            undo->SetText(VARIANT::Bstr(std::move(text)));
            memento->SetUndoCommand(std::move(undo));
        }
        command->SetMemento(std::move(memento));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Both ways end early when write gives anything but S_OK, and that result goes to the caller. For
// the clipboard the old contents are gone by then, because it is emptied before write runs.
HRESULT PlaceResourceList(IQ7ResourceClipboardHost& panel, const std::function<HRESULT(CQ7DataModelItem*)>& write,
                          std::int32_t format, bool toClipboard)
{
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(kPropPanelPanel));
    if (!root) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Unable to allocate a DataModelItem\n");
        return E_OUTOFMEMORY;
    }
    ITextTransport* transport = TransportOf(panel);
    if (!toClipboard) {
        HRESULT hr = write(root.get());
        if (hr != S_OK) return hr;
        std::string text;
        hr = ClipboardTrees::FormatTree(transport, root.get(), &text);
        if (hr != S_OK) return hr;
        CQ8Command* command = panel.PanelCommand();
        // The text needs a running command to hold it; without one the call fails, though the list
        // was written.
        return command ? command->SetText(VARIANT::Bstr(std::move(text))) : E_FAIL;
    }
    // Emptying has its own open and close, and a failure to open here is passed over. The second
    // open decides: it must succeed, and the clipboard then stays open while the list is written
    // and formatted.
    if (OpenClipboard() == S_OK) {
        EmptyClipboard();
        CloseClipboard();
    }
    if (OpenClipboard() != S_OK) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Unable to open the clipboard for CA_Copy / CA_Cut operation\n");
        return kClipboardOpenFailed;
    }
    HRESULT hr = write(root.get());
    if (hr == S_OK) {
        std::string text;
        hr = ClipboardTrees::FormatTree(transport, root.get(), &text);
        // A refusal by the clipboard is only traced; hr stays S_OK.
        if (hr == S_OK && SetClipboardText(ClipboardTrees::FormatOf(format), text) != S_OK) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: The clipboard refused the data\n");
        }
    }
    // Reached after a failed write or format too, as there is no return between the second open
    // and this call; a new one would leave the clipboard open.
    CloseClipboard();
    return hr;
}

}  // namespace DynamicResourceClipboardSteps
