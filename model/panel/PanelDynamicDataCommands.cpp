#include "model/panel/PanelDynamicDataCommands.h"

#include "model/clipboard/ClipboardTrees.h"
#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/hosts/ITextTransport.h"
#include "model/resources/CQ8DynamicData.h"

#include <memory>
#include <new>

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

namespace {

CQ8DynamicData* CommandSource(const IQ7DynamicDataCommandsHost& panel, const CQ8Command* command)
{
    std::int32_t id = 0;
    command->GetDynamicResourceID(&id);
    CQ8DynamicData* source = nullptr;
    panel.FindDynamicData(id, &source);
    return source;
}

// True when the value names another source of the panel (letter case
// ignored): two sources never share a name, since buttons name them.
bool NameTakenByOther(const IQ7DynamicDataCommandsHost& panel, const VARIANT& value, const CQ8DynamicData* source)
{
    if (value.vt() != VT_BSTR) return false;
    CQ8DynamicData* holder = nullptr;
    return panel.FindDynamicDataByName(value.bstrVal(), &holder) == S_OK && holder != source;
}

}  // namespace

namespace PanelDynamicDataCommands {

HRESULT ForwardToSource(IQ7DynamicDataCommandsHost& panel, CQ8Command* command)
{
    CQ7DynamicResource* resource = nullptr;
    command->GetDynamicResource(&resource);
    if (!resource) return Finish(command, S_FALSE);
    auto* source = dynamic_cast<CQ8DynamicData*>(resource);
    if (!source || CommandSource(panel, command) != source) return Finish(command, E_FAIL);
    const CQ7DataModelItem* item = command->DataItem();
    const bool rename = command->Type() == CT_DynamicData && command->Action() == CA_SetValue && item &&
                        item->PropertyId() == kPropDynamicName;
    if (rename && NameTakenByOther(panel, item->Value(), source)) return Finish(command, E_INVALIDARG);
    const std::string oldName = source->ResourceName();
    const HRESULT hr = source->ExecuteCommand(command);
    if (command->Type() != CT_DynamicData) return hr;
    // A renamed source takes the buttons that show it along.
    std::int32_t result = 0;
    if (rename && hr == S_OK && command->GetResult(&result) == S_OK && result == S_OK && !oldName.empty() && item->Value().vt() == VT_BSTR &&
        !item->Value().bstrVal().empty())
        panel.RenameDynDataReferences(oldName, item->Value().bstrVal());
    return hr;
}

HRESULT Create(IQ7DynamicDataCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Data Create");
    const CQ7DataModelItem* item = command->DataItem();
    // A create names its source; without the name item nothing is made (a
    // source that is not in the list must not be left in the command).
    if (!item || item->PropertyId() != kPropDynamicName || item->Value().vt() != VT_BSTR)
        return Finish(command, E_INVALIDARG);
    std::unique_ptr<CQ8DynamicData> source(new (std::nothrow) CQ8DynamicData());
    if (!source) return Finish(command, S_FALSE);
    HRESULT hr = source->SetNameText(item->Value().bstrVal());
    if (FAILED(hr)) return Finish(command, hr);
    if (panel.IsDynamicDataNameInUse(source->ResourceName())) return Finish(command, E_INVALIDARG);
    std::int32_t id = 0;
    command->GetDynamicResourceID(&id);
    CQ8DynamicData* added = source.get();
    hr = panel.AddDynamicData(&source, !command->IsUndoable() && id >= 1 ? id : 0);
    if (hr != S_OK) return Finish(command, hr);
    command->SetDynamicResourceID(added->ID());
    command->SetDynamicResource(added);
    panel.RecordPanelUndo(nullptr);
    return Finish(command, S_OK);
}

HRESULT Remove(IQ7DynamicDataCommandsHost& panel, CQ8Command* command)
{
    CQ8DynamicData* source = CommandSource(panel, command);
    if (!source) return Finish(command, S_FALSE);
    command->SetDynamicResource(source);
    if (command->IsUndoable()) {
        NameIfUndoable(command, "Dynamic Data Remove");
        panel.RecordPanelUndo(nullptr);
    }
    command->SetDynamicResource(nullptr);
    panel.RemoveDynDataReferences(0, source->ResourceName(), std::string());
    std::int32_t flag = 0;
    return Finish(command, panel.RemoveDynamicData(source, &flag));
}

HRESULT Paste(IQ7DynamicDataCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Paste Dynamic Data");
    // A user's paste reads the clipboard and records its own undo; a replay
    // (an undo of a removal or cut, a redo) reads the command's text, and a
    // source whose id is taken by then comes in under another id rather
    // than not at all.
    return Finish(command, panel.PasteDynamicData(command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE));
}

}  // namespace PanelDynamicDataCommands
