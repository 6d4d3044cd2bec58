// The panel's half of command execution: the frame around every handler
// (the handlers stand in CQ7PanelCommandTable), with the panel's own property
// sets ("Panel Set " + the property's display name in the undo list).
#include "model/panel/CQ7Panel.h"

#include "model/panel/CQ7PanelCommandTable.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandHelpers.h"
#include "model/core/ModelTrace.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <map>

namespace {

using Setter = HRESULT (CQ7Panel::*)(const VARIANT&);

struct SetterRow {
    std::int32_t id;
    Setter setter;
    // The setter's refusal is also the handler's return value, so that the
    // caller learns that the value was not taken.
    bool returnsRefusal;
};

// The panel's own property sets; the settings' sets stand in
// CQ7PanelSettings.
constexpr SetterRow kSetters[] = {
    {kPropPanelSetupPort, &CQ7Panel::SetSetupPort, false},
    {kPropPanelScreenWidth, &CQ7Panel::SetScreenWidth, true},
    {kPropPanelScreenHeight, &CQ7Panel::SetScreenHeight, true},
    {kPropPanelLightSensorLevelPort, &CQ7Panel::SetLightSensorLevelPort, false},
    {kPropPanelLightSensorLevelCode, &CQ7Panel::SetLightSensorLevelCode, false},
    {kPropPanelLightSensorChannelPort, &CQ7Panel::SetLightSensorChannelPort, false},
    {kPropPanelLightSensorChannelCode, &CQ7Panel::SetLightSensorChannelCode, false},
    {kPropPanelMotionSensorChannelPort, &CQ7Panel::SetMotionSensorChannelPort, false},
    {kPropPanelMotionSensorChannelCode, &CQ7Panel::SetMotionSensorChannelCode, false},
    {kPropPanelBatteryLevelPort, &CQ7Panel::SetBatteryLevelPort, false},
    {kPropPanelBatteryLevelCode, &CQ7Panel::SetBatteryLevelCode, false},
    {kPropPanelOrv38KHzIrEmitterPort, &CQ7Panel::SetIrPortORV38Emit, false},
    {kPropPanelOrv455KHzIrEmitterPort, &CQ7Panel::SetIrPortORV455Emit, false},
    {kPropPanelOrv38KHzIrReceiverPort, &CQ7Panel::SetIrPortORV38Recv, false},
    {kPropPanelOrv455KHzIrReceiverPort, &CQ7Panel::SetIrPortORV455Recv, false},
    {kPropPanelCradleChannelPort, &CQ7Panel::SetCradleChannelPort, false},
    {kPropPanelCradleChannelCode, &CQ7Panel::SetCradleChannelCode, false},
    {kPropPanelActivePalette, &CQ7Panel::SetActivePalette, true},
    {kPropPanelVoIPCommandPort, &CQ7Panel::SetVoipCommandPort, false},
};

// The undo command of a user IR port entry repeats the entry item with the
// new port in its port child; that child must carry the port the number had
// before (0 without an entry), or the undo would set the new port again.
void PutOldPortIntoUndoEntry(CQ8Command* command, const std::map<std::int32_t, std::int32_t>& before)
{
    CQXMemento* memento = command->Memento();
    CQ8Command* undo = memento ? memento->UndoCommand() : nullptr;
    CQ7DataModelItem* entry = undo ? undo->DataItem() : nullptr;
    if (!entry || entry->PropertyId() != kPropUserIrPortEntry || entry->ChildCount() < 2) return;
    CQ7DataModelItem* number = entry->ChildAt(0);
    CQ7DataModelItem* port = entry->ChildAt(1);
    if (!number || !port || port->PropertyId() != kPropUserIrPortValue) return;
    VARIANT value;
    if (number->GetValue(&value) != S_OK) return;
    std::int32_t n = 0;
    if (value.vt() == VT_I2)
        n = value.iVal();
    else if (value.vt() == VT_I4)
        n = static_cast<std::int16_t>(value.lVal());
    else
        return;
    const auto found = before.find(n);
    VARIANT old = VARIANT::I4(found == before.end() ? 0 : found->second);
    port->SetValue(&old);
}

const SetterRow* FindSetter(std::int32_t id)
{
    for (const SetterRow& row : kSetters)
        if (row.id == id) return &row;
    return nullptr;
}

using CommandHelpers::CCommandScope;

}  // namespace

HRESULT CQ7Panel::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    const std::int32_t type = command->Type();
    const std::int32_t action = command->Action();
    CCommandScope scope(*this, command);

    if (type > CT_DropGroup || type < CT_Panel) {
        TraceInvalidCommand(type);
        return S_FALSE;
    }
    const CQ7PanelCommandTable::Handler handler = CQ7PanelCommandTable::Find(type, action);
    if (!handler) {
        TraceInvalidCommand(action);
        return S_FALSE;
    }
    const HRESULT hr = handler(*this, command);
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}

HRESULT CQ7Panel::SetPanelProperty(CQ8Command* command)
{
    CQ7DataModelItem* item = command->DataItem();
    std::int32_t propertyId = 0;
    HRESULT hr = CommandHelpers::GetSetPropertyId(command, &propertyId);
    if (FAILED(hr)) return hr;
    VARIANT value;
    hr = item->GetValue(&value);
    if (FAILED(hr)) {
        TraceText("ERROR: Unable to get the Data Value");
        return hr;
    }

    HRESULT code = S_OK;
    bool returnsRefusal = false;
    if (propertyId == kPropPanelJobName) {
        // Only a text is a job name; anything else changes nothing.
        if (value.vt() == VT_BSTR) {
            code = CheckNameInUse(value.bstrVal());
            if (code == S_OK) code = SetJobName(value);
        }
    } else if (propertyId == kPropPanelUserIrEmitter1Port158 || propertyId == kPropPanelUserIrEmitter1Port159) {
        code = SetIrPortUser1(propertyId == kPropPanelUserIrEmitter1Port158 ? 1 : 2, value);
    } else if (propertyId == kPropUserIrPortEntry) {
        const std::map<std::int32_t, std::int32_t> before = UserIRPorts();
        code = SetUserIRPortEntry(item);
        if (code == S_OK) PutOldPortIntoUndoEntry(command, before);
    } else if (m_settings.Sets(propertyId, &returnsRefusal)) {
        code = m_settings.SetProperty(propertyId, value);
    } else if (const SetterRow* row = FindSetter(propertyId)) {
        code = (this->*(row->setter))(value);
        returnsRefusal = row->returnsRefusal;
    } else {
        TraceInvalidProperty(propertyId);
        code = S_FALSE;
    }
    command->SetResult(code);

    if (code == S_OK) CommandHelpers::NamePropertySet(command, "Panel Set ", propertyId);
    return returnsRefusal ? code : S_OK;
}
