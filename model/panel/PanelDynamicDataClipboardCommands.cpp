/*
 * Runs copy, cut and import of dynamic data sources on the panel and passes every outcome through
 * Finish. Copy and Cut first check the command's id list, and whether the command is undoable
 * decides if the panel copies to the clipboard. Cut then goes on in a fixed order: copy, undo
 * record, removal of each source.
 */
#include "model/panel/PanelDynamicDataClipboardCommands.h"

#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/panel/DynamicResourceClipboardSteps.h"

#include <memory>
#include <new>

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

namespace {

// Guards the later use of parray: the type must be exactly an array of 32-bit integers and the
// array present. An array without elements passes.
bool IsIdList(const VARIANT* ids) { return ids && ids->vt() == (VT_ARRAY | VT_I4) && ids->parray(); }

}  // namespace

namespace PanelDynamicDataClipboardCommands {

HRESULT Copy(IQ7DynamicDataCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Data Copy");
    const VARIANT* ids = command->ValueList();
    if (!IsIdList(ids)) return Finish(command, S_FALSE);
    const VARIANT list = *ids;
    return Finish(command, panel.CopyDynamicData(list, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE));
}

HRESULT Cut(IQ7DynamicDataCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Data Cut");
    const VARIANT* ids = command->ValueList();
    if (!IsIdList(ids)) return Finish(command, S_FALSE);
    // Taken before RecordCut works on the command; the loop below reads this value, not the
    // command's list.
    const VARIANT list = *ids;
    const bool undoable = command->IsUndoable();
    HRESULT hr = panel.CopyDynamicData(list, undoable ? VARIANT_TRUE : VARIANT_FALSE);
    // Any result but S_OK, S_FALSE included, ends the cut while every source is still in place.
    if (hr != S_OK) return Finish(command, hr);
    // One record for the whole cut: its undo pastes every cut source back
    // (with its id) from the text the copy made, its redo cuts them again.
    if (undoable && !command->Memento()) {
        hr = DynamicResourceClipboardSteps::RecordCut(panel.ResourceClipboard(), command, CT_DynamicData, MCF_DynamicData);
        if (hr != S_OK) return Finish(command, hr);
    }
    command->SetDynamicResource(nullptr);
    const SAFEARRAY& array = *list.parray();
    for (std::size_t i = 0; i < array.ElementCount(); ++i) {
        CQ8DynamicData* source = nullptr;
        // An id the panel does not find is passed over, and the remaining ids are still cut.
        if (panel.FindDynamicData(array.At(i).lVal(), &source) != S_OK || !source) continue;
        // The buttons that show the source let it go as for a removal.
        panel.RemoveDynDataReferences(0, source->ResourceName(), std::string());
        std::int32_t flag = 0;
        // Comes after the references are dropped, since that step reads the name from the source.
        hr = panel.RemoveDynamicData(source, &flag);
    }
    // When the list is empty or no id matched, hr is still the S_OK of the steps before the loop.
    return Finish(command, hr);
}

HRESULT Import(IQ7DynamicDataCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Import Dynamic Data Source(s)");
    return Finish(command, panel.ImportDynamicData());
}

}  // namespace PanelDynamicDataClipboardCommands
